#pragma once

#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"

#include <vector>

class TMateriau;

// Regular surfaces and volumes: ruled surfaces on four-sided contours, sweeps of lines and
// surfaces (offsets, radial, rotation), child windows of a cell selection and faces of volumes.
// Failures: numbered analysis errors through Uerr (134, 139, 140, 142, 144, 149, 178, 125) and
// the free text of ErreurMaillageElFi.
namespace UO_MailGeneration {

// The current element type, thickness and material that every new cell receives.
struct TCourantMaille
{
    qint32 elfi = -1;
    double ep = 0;
    TMateriau* mat = nullptr;
};

// The window of the last cell selection (0-based starts, counts) and whether it was made.
struct TFenetreSelection
{
    qint32 u0 = 0, v0 = 0, w0 = 0, nu = 0, nv = 0, nw = 0;
};
extern TFenetreSelection FenetreSelection;

// Unless descriptive: a current type whose dimension letter suits the mesh and whose mesh
// letter is one of lettres (142 without type, else the incompatibility stop).
void VerifierTypeElFiMaillage(TMailSupportElFis* M, const QString& lettres, qint32 typeCourant);
// C read: 4 triangles per quadrangle, else 2.
void FixerElFisParMaille(TMailSupportElFis* M, bool quatre);

void Regler(TMailSurface* S, TObjMail* source, const TCourantMaille& c);
// The offsets of a sweep along the shape of an open line.
std::vector<TV3R> DecalagesSur(TObjMail* ligne);
// A line (or contour) swept into a surface, or a regular surface into a volume, by offsets.
void ExtruderDecalages(TMailSupportElFis* M, TObjMail* source, const std::vector<TV3R>& r,
                       const TCourantMaille& c);
void ExtruderRadial(TMailSurface* S, TObjMail* ligne, const TV3R& P, const TV3R* Q, bool homo,
                    const std::vector<double>& coefs, const TCourantMaille& c);
// angle 0: the step is 2π/n and the surface closes on itself.
void ExtruderRotation(TMailSurface* S, TObjMail* ligne, const TV3R& P, const TV3R& Q, qint32 n, double angle,
                      const TCourantMaille& c);
// A child window of the current cell selection.
void SelectionEnfant(TMailSurface* S);
// A face (0 to 4) of a regular volume.
void SelectionFace(TMailSurface* S, TObjMail* volume, qint32 face, const TCourantMaille& c);
// The grid border of a regular surface (read in the root grid for a child).
void StockerContourGrille(TMailSurface* S);

} // namespace UO_MailGeneration
