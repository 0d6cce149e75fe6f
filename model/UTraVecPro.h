#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Vector outlines of cross-sections: polylines in whole millimetres made of closed runs (outer
// contour, holes, separate parts), with fill elements (point indices) for the drawing, their
// text forms, the rectangle and circle builders, the doubling by symmetry, the extreme fibres,
// and the counter-clockwise tests that check outlines typed by the user.
//
// Failures: reading returns false and never raises; CheckTrigo reports through the message
// handler (KQZR::Utils::AfficherMessage) and returns false. Coordinates are 16-bit: the callers
// keep them within ±32767 mm.

// A point of an outline.
struct TPtTraVecPro
{
    qint16 Yp = 0;
    qint16 Zp = 0;
    qint16 penup = 0; // 1: the run ends here (the pen lifts after the point)
    float Xr = 0;     // projected position (m), filled by CalProjTVP
    float Yr = 0;
};

// A fill element: 0-based point indices (3 a triangle, 4 a quadrilateral, more a fan).
using TAboutOGL = std::vector<quint8>;

class TTraVecPro
{
public:
    explicit TTraVecPro(qint32 nbpoints = 0);

    static TTraVecPro* Create(qint32 nbpoints);
    // A new outline read from the front of S (ReadFromStr; its result is not kept).
    static TTraVecPro* CreateFromStr(QString& S);
    static TTraVecPro* CreateCopy(const TTraVecPro* TVP);

    QString version;      // tag of the text last read ("V3", "V4")
    qint32 Fermeture = 0; // index of the first point of the current run
    qint32 NbPtsTVP = 0;
    std::vector<TPtTraVecPro> PtsTVP; // room for at least NbPtsTVP points
    qint32 NbEltsAbout = 0;
    std::vector<TAboutOGL> AboutOGL; // room for at least NbEltsAbout elements

    // No points, no elements, Fermeture 0.
    void Clear();
    // Points, counts, Fermeture and elements of the source.
    void Assign(const TTraVecPro* TVPsrc);

    // Appends a point; a non-zero penupapres ends the run there.
    void AjoutPt(qint16 Ypt, qint16 Zpt, qint16 penupapres);
    // Closes the current run: sym 1 appends its points from the last back to Fermeture mirrored
    // as (Y, -Z), sym 2 as (-Y, Z), 0 none; then the run's first point with the pen up.
    void Fermer(int sym);
    // Appends the (Y, Z) pairs with the pen down, then Fermer (sym).
    void AjoutSection(const std::vector<qint16>& YZs, int sym);
    // Appends another outline's points as they are, Fermer (0), then its elements renumbered.
    void AjoutTVP(const TTraVecPro* TVP);
    void AjoutEltAbout(const TAboutOGL& elt);

    void SwapYZ();
    void deplacement(qint32 dy, qint32 dz);
    // Every point becomes the rounded product of the transpose of Mcb with (Y, Z).
    void rotation(const TV2x2R& Mcb);
    // Y' = round(c·Y + s·Z), Z' = round(-s·Y + c·Z): a positive angle turns clockwise.
    void rotation(double angledeg);
    // symy negates every Z, symz every Y; with exactly one of them the points between the first
    // and the last are reversed and the fill elements follow them, still counter-clockwise.
    void ModifierParSymetrie(bool symy, bool symz);
    // Doubles the outline: DMX 'M' by point symmetry, 'X' about both axes, any other letter about
    // one axis (Z negated when symy, else Y); SymDistG is the gap in m, dosAdos back to back.
    void Symetriser(bool symy, QChar DMX, double SymDistG, bool dosAdos);

    // Smallest Y, smallest Z, largest Y, largest Z in m; all 0 for an empty outline.
    void RectangleEnglobant(double& G, double& B, double& D, double& H) const;
    // Up to eight extreme points (y, z) in m; the others stay (0, 0).
    TV8x2R CalculerFibres() const;
    // Xr, Yr of every point: (Y·m11 + Z·m12)/1000 and (Y·m21 + Z·m22)/1000.
    TTraVecPro* CalProjTVP(const TV2x2R& MCB_sec);
    // The outline and every fill element run counter-clockwise; else a message and false.
    bool CheckTrigo() const;

    // Rectangle B × H (mm) about the origin, its direction reversed by inv, Y and Z exchanged by
    // avertY; with about its quadrilateral fill element.
    void CalculerTraVecProAjoutRec(qint32 B, qint32 H, bool inv, bool about, bool avertY);
    // Cleared, then typ 1 a rectangle or typ 2 a circle of sizes B × H (mm), hollow with the wall
    // ep > 0.
    void CalculerTraVecProRecRond(int typ, qint32 B, qint32 H, qint32 ep, bool avertY);

    // Cuts one framed description off the front of S ("V3" TAB description TAB "V3" TAB) and
    // gives it with its TABs turned back into line breaks; version takes the tag.
    QString ExtraireDescription(QString& S);
    // Reads the outline from the front of S (forms "V3", "V4", "N" and the bare triples); S
    // keeps what follows a framed form. False on any fault, the outline then empty.
    bool ReadFromStr(QString& S);
    // "V3", TAB, S trimmed with its line breaks as TABs, TAB, "V3".
    static QString EncadrerDescription(const QString& S);
    // The "V3" form followed by a TAB.
    QString SaveToStr() const;

private:
    void Reserver(qint32 nbpoints);
    bool LireDescription(const QString& description);
};

namespace UTraVecPro {

// One edge from pj to pk of the counter-clockwise test.
void CumulerAireArete(const TV2R& pj, const TV2R& pk, double& S1, double& S2);
// The polygon of the points named by the indices (closed if need be) runs counter-clockwise;
// false also for an index beyond the points.
bool PolygoneSensTrigo(const std::vector<TV2R>& points, const TAboutOGL& indices);
// All the points in order, the last dropped when it repeats the first.
bool ContourSensTrigo(const std::vector<TV2R>& points);
// Frees the outline held and replaces it by a copy of the source (nil for a nil source).
void RemplacerParCopie(TTraVecPro*& outline, const TTraVecPro* source);
TAboutOGL EltAbout4(quint8 a, quint8 b, quint8 c, quint8 d);

} // namespace UTraVecPro
