#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

class TNoeud;

// Working frames: named local coordinate systems, the table of frames, the general and the
// current frame, bases built from points or vectors, and the conversions between global and
// local axes. A frame's matrix holds the local axes as rows in global components: a global
// vector V has the local components Mcb·V, a local vector the global components Mcbᵀ·V.

// The three defining points of a frame, numbered 1 to 3: origin, first point, second point.
struct TPointsRepere
{
    TV3R p[3];

    constexpr TV3R& operator()(int i) { return p[i - 1]; }
    constexpr const TV3R& operator()(int i) const { return p[i - 1]; }
};

class TRepTrav : public TObjXQ
{
public:
    // Kind 4096; all fields zero.
    static TRepTrav* Create();
    // Create, then numbered from the frame counter and added to Reperes.
    static TRepTrav* Create2();
    TObjXQ* NouvelObjetNu() const override;

    QString NomRep; // at most 32 characters
    qint32 NumRep = 0;
    TRepTrav* RepRef = nullptr; // the frame it was derived from
    TPointsRepere CPto;         // the defining points
    TV3R COri;                  // origin
    TV3x3R Mcb;                 // axes (rows)
    QChar Axe;                  // axis relabelling: 'Y', 'Z', or none
    TV3R RotRep;                // rotations about X, Y, Z (rad) applied after the base is built
    qint32 defrep = 0;          // 0 or 301 from its points, 308 copy of its reference frame
    TObjXQ* OWsrc = nullptr;    // the object the frame was derived from
    QString RepTxtCde;          // the command text that defined it

    // Cuts the name to 32 characters.
    void FixerNomRep(const QString& nom);

    // Out of Reperes (and no longer current), then deleted.
    void SupprimerObjet() override;
    // Empty name, number 0, origin 0, defrep 0, points 0, no reference, no axis letter, no
    // rotation, identity axes.
    void Init();
    // RepRef, CPto, COri, Mcb, Axe and RotRep.
    void CopieDe(const TRepTrav* source);
    using TObjXQ::Assign;
    // The name (at most 32 characters) and NumRep, then CopieDe.
    void Assign(const TRepTrav* source);
    void RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau) override;
    // Mcb from the definition; false (Mcb unchanged) for a degenerate definition or an unknown
    // defrep.
    bool CalculerMcb();
    // Both halves (force, moment) in the frame's axes.
    TV6R LocaliserVect(const TV6R& v) const;
    // A torsor about the global origin moved to the frame's origin, in global axes:
    // F, M + F × COri.
    TV6R LocaliserTorseurSurOrigLocale(const TV6R& v) const;
    // Mcbᵀ·P, plus COri unless relative.
    TV3R CooLocEnGen(const TV3R& p, bool relatif) const;
    // Mcb·(P - COri).
    TV3R CooGenEnLoc(const TV3R& p) const;
    // Mcbᵀ·V.
    TV3R EffLocEnGen(const TV3R& v) const;
    // The third local coordinate of a global point.
    double CalZLoc(const TV3R& p) const;
    // The reference frame's name, or "général".
    QString RepereDeReference() const;
    // Tag 1 to 3: "Repère " + name + ", axe " + X, Y or Z.
    QString DessEditInfo(qint32 tagdessin) override;
};

namespace UO_Repere {

// The working frames (the general and the spare frame are not in it).
extern TTblOXQ* Reperes;
// Numbers of new frames; restarts at 1.
extern qint32 CompteurReperes;
// "<général>", number 0, identity axes, origin 0.
extern TRepTrav* RepereGeneral;
// The current frame (used for display and by the readers of coordinates).
extern TRepTrav* RepereCourant;
// Created with the general frame; used by nothing else.
extern TRepTrav* RepereReserve;
// The drawing frame's refresh of its list of frames (TFdessin.MajReperes); headless: nothing.
extern std::function<void(bool reconstruire)> ProcMajReperes;

// Mcbᵀ·P (+ origin unless relative) and M·(P - origin), for any axes and origin.
TV3R ChangerRepereLocEnGen(const TV3R& point, const TV3x3R& axes, const TV3R& origine, bool relatif);
TV3R ChangerRepereGenEnLoc(const TV3R& point, const TV3x3R& axes, const TV3R& origine);
// The unit vector of a × b; false (r unchanged) when a and b are nearly parallel or the
// product cannot be normalised.
bool ProduitVectorielNorme(TV3R& r, const TV3R& a, const TV3R& b);
// Axes from two directions. Mode 1: x along u, y normal to the plane, z in the plane towards v.
// Mode 2: x along u, y in the plane towards v, z normal. Mode 3: x along u, z = (0, 0, 1).
// False (axes unchanged) when degenerate or for another mode.
bool RepereDeDeuxVecteurs(qint32 mode, const TV3R& u, const TV3R& v, TV3x3R& axes);
// The same on u = P1 - O and v = P2 - O.
bool CalculerBaseRepere(qint32 mode, const TV3R& O, const TV3R& P1, TV3x3R& axes, const TV3R& P2);
// The frame of the plane of bar A-B and of the end C or D of a second bar (D when
// dist(A, D)·dist(B, D) > dist(A, C)·dist(B, C)); 0 when degenerate, 1 with D, 2 with C.
qint32 RepereDuPlanDeDeuxBarres(qint32 mode, const TNoeud* A, const TNoeud* B, TV3x3R& axes, const TNoeud* C,
                                const TNoeud* D);
// Lower-case comparison: the general frame for "g", else the first frame of that name.
TRepTrav* TrouverRepere(const QString& nom);
// Start of the module: the table Reperes, counter 1, no frame, the headless refresh. End: no
// frame, the table freed (the frames belong to the registry).
void DemarrerModule();
void ArreterModule();
// Start of an analysis: Reperes emptied, counter 1, the spare and the general frame created,
// the general frame current.
void InitialiserReperes();
// End of an analysis: Reperes emptied, no general, spare or current frame (the registry frees
// them).
void ViderReperes();
// The frame given, else the frame of that name, else the general frame becomes current; then
// the drawing frame refreshes its list.
void ActiverRepere(TRepTrav* repere, const QString& nom = QString());
// The current frame is not the general frame.
bool RepereTravailActif();
// " < repère général >" (the general frame), when asked " <nouveau repère>" (no frame), then
// each frame's name.
void ListerReperesDansListe(std::vector<std::pair<QString, TRepTrav*>>& liste, bool avecNouveau);
// The frames' names, each followed by CR LF.
QString ListerNomsReperes();

} // namespace UO_Repere
