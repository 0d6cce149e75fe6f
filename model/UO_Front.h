#pragma once

#include "model/UO_MailGeneration.h"

#include <memory>
#include <vector>

// The advancing-front triangulation of irregular surfaces: a closed ring of points in the plane
// of a surface, cut into triangles one at a time (MAILLER), and the hole cut in a triangulated
// surface by a contour (DECOUPER). Failures: numbered analysis errors through Uerr (139 with the
// prefixes 1 to 5, 144, 145, 146).

struct TPtFront
{
    TPtFront* pprec = nullptr;
    TPtFront* psvt = nullptr;
    TNoeud* nd = nullptr;
    TV2R copf;
    double lgseg = 0;
    qint32 ntri = 1;
    bool horsfront = false;
};

class TFront
{
public:
    TPtFront* front = nullptr;
    TMailSurface* SurfF = nullptr;
    UO_MailGeneration::TCourantMaille Courant;

    // One point per node, in order, closed; with enregistrernoeuds each node gets its local
    // coordinates and joins the surface's node table.
    TFront(const std::vector<TNoeud*>& Nds, TMailSurface* Su, bool enregistrernoeuds,
           const UO_MailGeneration::TCourantMaille& c);
    ~TFront();
    TFront(const TFront&) = delete;
    TFront& operator=(const TFront&) = delete;

    // Releases every point; "erreur libération %d, i=%d" per point not consumed twice.
    QString Clear();
    TPtFront* CreerSeg(TPtFront* pprec, TPtFront* psvt, TNoeud* nd, const TV2R& copf, double lgseg);
    TPtFront* CreerSegCalCoo(TPtFront* pprec, TPtFront* psvt, TNoeud* nd);
    bool PointEstDansSurfFront(const TV2R& pt) const;
    double DistMinAuxPointsDuFront(const TV2R& pt) const;
    bool PlusProchePointDuFront(TPtFront*& pfrt, double& distmin2, const TV2R& pt) const;
    void TailleFront(qint32& nseg, double& lgtot) const;
    bool TrouverNoeud(TNoeud* nd);
    void JoindreFront(TFront& FrSec);
    // Solves the ring from frontloc (front when nil); sub-rings go on an explicit stack. False
    // when a ring stopped on the relaxation bound.
    bool ResoudreFront(TPtFront* frontloc);
    qint32 NbPoints() const { return qint32(pts.size()); }

private:
    std::vector<std::unique_ptr<TPtFront>> pts; // the allocation chain
    double Xmin, Xmax, Ymin, Ymax;
    void ViderBoite();
    void Etendre(const TV2R& p);
    bool ResoudreAnneau(TPtFront* depart, std::vector<TPtFront*>& pile);
    void AjouterTriangle(TPtFront* a, TPtFront* b, TPtFront* c);
    qint32 IndexNoeud(TNoeud* nd);
};

namespace UO_Front {

// Relaxations in a row without a triangle after which a ring stops.
constexpr qint32 RelaxationsMax = 200;

// The front's solver operations, exposed for their tests.
double AngleFront(const TV2R& A, const TV2R& B, const TV2R& C);
double QualiteTriangle(const TV2R& A, const TV2R& B, const TV2R& C, double amin);
TV2R PointApex(const TV2R& A, const TV2R& B, double l);

// SURFACE … MAILLER <contour>: the triangulation; returns the clearing report (empty when every
// point was consumed).
QString MaillerContour(TMailSurface* S, TObjMail* contour, const UO_MailGeneration::TCourantMaille& c);
// DECOUPER <surface> <contour>.
void DecouperSurface(TObjMail* surface, TObjMail* contour, const UO_MailGeneration::TCourantMaille& c);

} // namespace UO_Front
