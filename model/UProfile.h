#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UTraVecPro.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TEltProf;

// Profiles: named cross-sections whose characteristics are stored values, either simple (entered
// or taken from the rolled-steel table) or composite, summed from elements (catalogue sections,
// rectangles, circles or ellipses, solid or hollow) placed, turned and mirrored in the plane of
// the section; their one-line text form (read from "V2.00" to "V2.04", written as "V2.04") and
// the description text of the elements of a composite.
//
// Units: m, m², m³, m⁴; outlines in whole millimetres; element angles in radians. In the plane of
// the section y runs across and z up.
//
// Failures: ReadFromStr never reports (a failure ends the reading, the profile keeps what was
// read); ChargerProfile passes the table's Exception (name + " : laminé inconnu") to its caller;
// StrToElt raises EConvertError on a malformed pair.

class TProfile
{
public:
    // Empty, with an empty outline.
    TProfile();
    ~TProfile();
    TProfile(const TProfile&) = delete;
    TProfile& operator=(const TProfile&) = delete;

    // A new profile read from a line of the given version.
    static TProfile* CreateFromStr(const QString& S, const QString& vers = QStringLiteral("V2.04"));

    QString NomProfile; // at most 32 characters
    QString Commentaire;
    quint8 typeGenP = 0; // 11 simple, 13 composite, 0 a catalogue section made into a profile
    quint8 CLtypeP = 0;  // section class, with the codes of TTypeBarre::CLtype
    TV3R Se;             // A, Ay, Az
    TV3R Inr;            // Ix, Iy, Iz
    TV3R Wel;
    TV3R Wpl;
    TV3R YZs; // extreme fibres, y in the second value and z in the third
    TV3R YZsc;
    double Bs = 0; // flange width, flange thickness, height, web thickness, web height
    double es = 0;
    double Ht = 0;
    double ea = 0;
    double H1 = 0;
    double STy = 0;
    double STz = 0;
    double RGirMax = 0;
    double raywf = 0;               // root radius
    TV8x2R Fib;                     // the text form keeps the first four
    std::unique_ptr<TTraVecPro> TV; // outline about the centroid, owned
    QString description;            // the stored form of the elements
    std::vector<std::unique_ptr<TEltProf>> Elts;
    qint32 IEpro = 0;
    bool IncorporerAuModele = false;
    bool NatifModele = false;
    double WplCistorsStV = 0;
    double WCisTorsG = 0;

    // Reads a profile line; a failure ends the reading silently.
    void ReadFromStr(const QString& data, const QString& vers = QStringLiteral("V2.04"));
    // The profile as one "V2.04" line (every field followed by a TAB).
    QString SaveToStr() const;
    // description := the element lines of Elts.
    void CoderDescription();
    // Elts from description, and the composite's characteristics. Raises what an element line
    // raises (the elements read so far stay, the sums unfinished).
    void DecoderDescription();
    // Everything but Commentaire and Elts; the outline becomes a copy of Pr's.
    void Assign(const TProfile* Pr);
};

class TEltProf
{
public:
    TEltProf();
    ~TEltProf();
    TEltProf(const TEltProf&) = delete;
    TEltProf& operator=(const TEltProf&) = delete;

    qint32 TypeElt = 0;  // 1 catalogue section, 2 rectangle, 3 circle or ellipse; 0 none
    quint8 TypeProf = 0; // section class of the catalogue section
    QString CommentElt;
    QString NomElt;                     // name of the catalogue section
    std::unique_ptr<TProfile> ProfElt;  // made once by ChargerProfile
    std::unique_ptr<TTraVecPro> TVprof; // its outline, bounding rectangle centred on the origin
    std::unique_ptr<TTraVecPro> TVelt;  // the element's outline in the axes of the profile
    TV2R RectElt;                       // B (along y), H (along z) of the bounding rectangle
    double EpElt = 0;                   // wall (0: solid)
    TV2R PosElt;                        // centre of the bounding rectangle
    double AngleElt = 0;
    bool SymYElt = false; // SymYElt negates z, SymZElt negates y
    bool SymZElt = false;
    TV2x2R McbElt;     // rotation of AngleElt
    TV2R Accroches[8]; // snap points: corners and edge midpoints of the turned rectangle
    double yminE = 0;
    double ymaxE = 0;
    double zminE = 0;
    double zmaxE = 0;
    QString TraceRect; // drawing script ("COULEUR", "LIGNE" and points in mm)
    TV2R YZcgProf;     // centroid of the catalogue section from the centre of its rectangle
    TV2R YZcgElt;      // the same after the mirrorings

    // TAB-separated: kind, comment, name, B, H, wall, position, angle, SymZElt, SymYElt.
    QString EltToStr() const;
    void StrToElt(const QString& S);
    // Loads the catalogue section once.
    void ChargerProfile();
    bool EltOK() const;
    // TVelt from the element's shape, mirrorings, angle and position.
    void MajTVP();
    // Snap points, extent, TraceRect and TVelt; eltsel marks the element selected.
    void MettreAJour(bool eltsel);
    // y and z of snap point pt (1 to 8).
    double AccrocheY(qint32 pt) const;
    double AccrocheZ(qint32 pt) const;
};

namespace UProfile {

// The bounding rectangles of catalogue and round elements are drawn (set by the section editor).
extern bool AfficherRectEnglobant;

} // namespace UProfile
