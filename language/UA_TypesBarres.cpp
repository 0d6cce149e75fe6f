/*
 * Reads the commands that define bar types (sections) in a model text and builds the matching
 * TTypeBarre objects. AnalyserCdeType picks a handler from the command code; the handler creates
 * the type, converts the user's values to model units, then takes an optional number and name and
 * passes what is left of the line to the bar line reader. One type at a time is in definition: it
 * can still take options until FigerTypeCourant freezes it, which happens before another is
 * created. TypeBarreCourant, TypeArcCourant, Reglages and MemoirePRS carry the state from one
 * command to the next, so the order of commands matters. Haunches and sections varying along nodes
 * are rewritten as PRS text and read again as ordinary lines. The code following a SignalerErreur
 * call counts on that call not returning.
 */
#include "language/UA_TypesBarres.h"

#include "foundation/KQZR.Utils.h"
#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_Materiau.h"
#include "language/UA_Profile.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"
#include "model/UProfile.h"
#include "model/UReglesCombiFR.h"
#include "model/UTraVecPro.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <cmath>
#include <utility>
#include <vector>

namespace UA_TypesBarres {

// Defaults copied into each type by CreerType. TYPE E changes some of them for the types still to
// come; types already created keep their own values.
TReglagesTypes Reglages;
// Points into the table of UO_Type and may be in definition or already frozen, so test
// EnDefinition before changing the type. It can be null at the start of a block.
TTypeBarre* TypeBarreCourant;
// The arc whose segments TypeSegmentArc derives. It stays set while the segment types are being
// created and is cleared as soon as NouveauTypeBarre starts an unrelated type.
TTypeBarre* TypeArcCourant;

namespace {

using namespace CodesMots;

using MVOANA_G::TTamponReels;

constexpr qint32 CodeARC = 215;
constexpr qint32 CodeFIBRES = 217;
constexpr qint32 CodeCAT = 218;
constexpr qint32 CodeCOMP = 220;
constexpr qint32 CodePRS = 221;
constexpr qint32 CodeREC = 222;
constexpr qint32 CodeROND = 223;
constexpr qint32 CodeJARRET = 228;
constexpr qint32 CodeCAISSON = 1096;
constexpr qint32 CodeUPRS = 1108;

// The last PRS along nodes, for PERVAR.
struct TMemoirePRS
{
    // While false, PERVAR can only reverse the current type, since there is no series along nodes
    // to repeat.
    bool Valide = false;
    qint32 Code = 0;
    // 'D' when the first bar of the series is constant, 'F' when the last one is, a blank when all
    // of them vary.
    QChar Lettre = u' ';
    qint32 NbBarres = 0;
    qint32 NbValeurs = 0;
    // Both ends are kept in the user's units, because they are written back as PRS text and
    // converted when that text is read.
    TValeursPRS Debut{};
    TValeursPRS Fin{};
};
TMemoirePRS MemoirePRS;

// In this mode a type given by values has an area and nothing else, and VAR, ARC and FIBRES are
// refused.
bool ModeBielles()
{
    return Reglages.ModeBloc == 1;
}

bool AxeZ()
{
    return UGlobAnalyse::AxeVerticalZ != 0;
}

// Multiplies a length typed by the user to give a model length; dividing by it goes the other way,
// as the haunch does to write its text.
double L()
{
    return UUnites::FacteurLongueur();
}

// The word stands alone at the position (followed by a blank or the end): read, true; otherwise
// the position is left as it was.
bool MotSeul(TAnalFic& lecteur, const QString& mot)
{
    // Saved before the blanks are skipped, so that a failed try leaves the reader exactly where it
    // was and several words can be tried in turn.
    const qint32 p0 = lecteur.PCar;
    lecteur.SautBlancs();
    const qint32 debut = lecteur.PCar;
    if (lecteur.LireNom().compare(mot, Qt::CaseInsensitive) == 0) {
        // PCar counts from 1 and Li from 0, so apres - 1 is the index of the character just after
        // the word. With "VAR 3" read from position 1, apres is 4 and Li[3] is the blank. A word
        // ending the line gives apres beyond the size, which is tested first to avoid reading past
        // the end.
        const qint32 apres = debut + qint32(mot.size());
        if (apres > lecteur.Li.size() || lecteur.Li[apres - 1] == u' ' || lecteur.Li[apres - 1] == u';')
            return true;
    }
    lecteur.PCar = p0;
    return false;
}

// The rest of the line, when there is one, is a bar line of the block.
void LigneBarres(TAnalFic& lecteur)
{
    // The line reader is a hook that has to be installed before any bar line can be read; calling
    // it while empty must be avoided.
    if (!mvoANA::AnalyserLigneBarres)
        Uerr::SignalerErreur(103, QString(), QStringLiteral(" : BARRES"));
    mvoANA::AnalyserLigneBarres(lecteur);
}

void SuiteLigneBarres(TAnalFic& lecteur)
{
    if (!lecteur.FinLigne())
        LigneBarres(lecteur);
}

// A command text of the block read as one of its lines, to its end.
void LireTexteBarres(const QString& texte)
{
    TAnalFic lecteur = TAnalFic::InitStr(texte);
    LigneBarres(lecteur);
    // Generated text must be consumed entirely; anything left over is reported rather than
    // dropped.
    if (!lecteur.FinLigne())
        Uerr::SignalerErreur(12);
}

void NumeroNom(TAnalFic& lecteur)
{
    qint32 numero = 0;
    QString nom;
    if (LireNumeroNomType(lecteur, numero, nom))
        NommerTypeEnDefinition(numero, nom);
}

// Takes the most telling label available: the name given by the user, then the catalogue profile,
// then the type's own representation.
QString NomPourMessage(const TTypeBarre* t)
{
    if (!t->GetNomType().isEmpty())
        return t->GetNomType();
    if (!t->NomProfilFichierTVK.isEmpty())
        return t->NomProfilFichierTVK;
    return t->RepType();
}

// A new type that keeps the arc type being used (the segments of an arc).
TTypeBarre* CreerType(qint32 code)
{
    TTypeBarre* t = TTypeBarre::Create();
    // The type enters the table while still in definition. FigerTypeCourant later checks that it
    // is still the last entry before trying to merge it.
    UO_Type::AjouterTypeBarre(t);
    t->CdType = code;
    t->InfluenceTranchant = Reglages.InfluenceTranchant;
    t->SecNsSecB = Reglages.SecNsSecB;
    t->CoefBlocageLat = Reglages.CoefBlocageLat;
    t->VerifierContraintesSurFibres = Reglages.VerifierContraintesSurFibres;
    // The material is the one current at creation; a later change of material does not reach this
    // type through here.
    t->Materiau_tmp = UA_Materiau::MateriauCourant;
    TypeBarreCourant = t;
    return t;
}

// The current type, which must still be in definition (error 88).
TTypeBarre* TypeEnDefinition()
{
    TTypeBarre* t = TypeBarreCourant;
    if (!t || !t->EnDefinition)
        Uerr::SignalerErreur(88);
    return t;
}

// --- TYPE ----------------------------------------------------------------------------------

void ValeursDirectes(TAnalFic& lecteur)
{
    // The previous type is frozen here, before the values are read.
    TTypeBarre* t = NouveauTypeBarre(CodeTYPE);
    t->CodeAnaP = 0;
    TTamponReels v;
    const qint32 n = MVOANA_G::LireReelsSignes(lecteur, v, 1, QStringLiteral("BBBBBB"), 6);
    const double S = UUnites::FacteurSurface();
    const double I = UUnites::FacteurInertie();
    // A truss bar carries axial force alone, so a second value is an error instead of being
    // ignored.
    if (ModeBielles()) {
        if (n > 1)
            Uerr::SignalerErreur(12);
        t->Section.x = v[0] * S;
    } else if (n == 6) {
        t->Section = TV3R(v[0] * S, v[1] * S, v[2] * S);
        t->Inertie = TV3R(v[3] * I, v[4] * I, v[5] * I);
    } else {
        // Short form, for plane problems: area, shear area and bending inertia in the plane. Fewer
        // than three values, or a short list in a space problem, is refused; four or five values
        // are refused as well.
        if (!UOptionsEtude::ProblemePlan || n < 3)
            Uerr::SignalerErreur(23);
        if (n > 3)
            Uerr::SignalerErreur(12);
        t->Section.x = v[0] * S;
        // The bending plane contains the vertical axis: with Z vertical the shear area goes to z
        // and the inertia to y, otherwise to y and z respectively.
        if (AxeZ()) {
            t->Section.z = v[1] * S;
            t->Inertie.y = v[2] * I;
        } else {
            t->Section.y = v[1] * S;
            t->Inertie.z = v[2] * I;
        }
    }
    // Read before the zero checks so that their message can quote the user's name.
    NumeroNom(lecteur);
    // A zero stays a tiny substitute in the section, which solves to a mechanism-like giant
    // displacement: the study must not pass for solved.
    QString nul;
    if (t->Section.x == 0)
        nul = QStringLiteral("aire nulle");
    else if (!ModeBielles() &&
             (n == 6 ? t->Inertie.y == 0 || t->Inertie.z == 0 : (AxeZ() ? t->Inertie.y : t->Inertie.z) == 0))
        nul = QStringLiteral("inertie de flexion nulle");
    if (!nul.isEmpty())
        Uerr::ErreurAvecDetail(NomPourMessage(t), nul, 30161);
}

void TypeExistant(TAnalFic& lecteur)
{
    qint32 n = 0;
    if (!lecteur.LireNbr(n, false))
        Uerr::SignalerErreur(23);
    // Done before the pointer moves, otherwise the type in definition would be left unfrozen in
    // the table with nothing pointing at it.
    FigerTypeCourant();
    TypeArcCourant = nullptr;
    // Zero and negative numbers are not searched for and end in error 52, as an unknown number
    // does.
    TTypeBarre* t = n > 0 ? UO_Type::TrouverTypeBarre(n) : nullptr;
    if (!t)
        Uerr::SignalerErreur(52, QString::number(n));
    TypeBarreCourant = t;
    // Coming back to an arc makes its segments available again to TypeSegmentArc.
    if (t->CdType == CodeARC)
        TypeArcCourant = t;
}

// Half the width and half the height of a welded I section, in the model's (y, z).
void DemiDimensionsPRS(const TTypeBarre& t, TV3R& demi)
{
    double largeur = 0, hauteur = 0;
    for (int i = 1; i <= 3; ++i) {
        // The plates are stacked, so heights add up while the widest one sets the width. Flanges
        // of 200 x 10 and a web of 6 x 280 give 200 by 300, hence halves of 100 and 150. The
        // plates are those of the origin end.
        largeur = std::max(largeur, t.BPlatO(i));
        hauteur += t.HPlatO(i);
    }
    demi = AxeZ() ? TV3R(0, largeur / 2, hauteur / 2) : TV3R(0, hauteur / 2, largeur / 2);
}

void OptionMiroir(TAnalFic& lecteur, TTypeBarre& t)
{
    // A type is mirrored once at most. A composed catalogue profile already has SymComp set and is
    // refused too.
    if (t.SymAxe != 0 || t.SymComp)
        Uerr::SignalerErreur(162);
    // "C Y" or "CY"
    QString lettres = lecteur.LireNom();
    if (lettres.size() == 1)
        lettres += lecteur.LireNom();
    if (lettres.size() != 2)
        Uerr::SignalerErreur(2);
    const QChar cs = lettres[0].toUpper(), yz = lettres[1].toUpper();
    if ((cs != u'C' && cs != u'S') || (yz != u'Y' && yz != u'Z'))
        Uerr::SignalerErreur(2);
    double c = 0;
    if (!lecteur.LireNbr(c, true))
        Uerr::SignalerErreur(2);
    const qint32 axeYZ = yz == u'Y' ? 1 : 2;
    // axe is 1 when the letter names the vertical axis and 2 otherwise, whichever axis the model
    // takes as vertical. Value 1 works with widths and value 2 with heights.
    const qint32 axe = axeYZ == 1 + (AxeZ() ? 1 : 0) ? 1 : 2;
    const double clair = c * L();
    // The sign of the clearance only chooses which sides face each other; the distances use its
    // size.
    const double f = std::abs(clair);
    double distG = 0, distW = 0;
    switch (t.CodeAnaP) {
    case 1: {
        // The two centres are one clearance plus one dimension apart, and the overall size adds
        // one more dimension. With d = 0.20 and a clearance of 0.05, distG is 0.25 and distW is
        // 0.45.
        const double d = axe == 1 ? t.Bre : t.Hre;
        distG = f + d;
        distW = distG + d;
        break;
    }
    case 2:
        distG = f + t.Diam;
        distW = distG + t.Diam;
        break;
    case 4:
    case 8: {
        // Index of the vector component across which the copies are set apart: for axe 1, the
        // width, it is 2 (y) with Z vertical and 3 (z) with Y vertical.
        const int r = AxeZ() ? axe + 1 : 4 - axe;
        TV3R ys = t.YZs, ysc = t.YZsc;
        // a welded I section has no stored fibre distances before it is frozen
        if (t.CodeAnaP == 8) {
            DemiDimensionsPRS(t, ys);
            ysc = ys;
        }
        // YZs and YZsc are the distances from the centroid to the two opposite sides. With ys =
        // 0.02, ysc = 0.08 and a clearance of 0.01, the centroids are 0.05 apart; a clearance of
        // -0.01 turns the other sides inward and gives 0.17. The overall size is 0.21 both ways.
        // Zero follows the negative branch.
        if (clair > 0) {
            distG = f + 2 * ys(r);
            distW = distG + 2 * ysc(r);
        } else {
            distG = f + 2 * ysc(r);
            distW = distG + 2 * ys(r);
        }
        break;
    }
    default:
        Uerr::SignalerErreur(162);
    }
    t.SymComp = cs == u'C';
    t.SymAxeYZ = axeYZ;
    t.SymAxe = axe;
    t.SymClair = clair;
    t.SymDistG = distG;
    t.SymDistW = distW;
}

// Reads a series of one-letter options, each followed by its value, up to the end of the line.
// They apply to the type in definition; with pourLaSuite, the options C and S are also stored in
// Reglages for later types.
void OptionsType(TAnalFic& lecteur, bool pourLaSuite)
{
    TTypeBarre* t = TypeBarreCourant;
    // A frozen type may already have been merged with an identical one, so changing it now could
    // alter bars defined earlier.
    if (t && !t->EnDefinition)
        Uerr::SignalerErreur(88);
    if (lecteur.FinLigne())
        Uerr::SignalerErreur(23);
    while (!lecteur.FinLigne()) {
        const QString lettre = lecteur.LireNom().toUpper();
        if (lettre.size() != 1 || !QStringLiteral("RSWMGCF").contains(lettre))
            Uerr::SignalerErreur(9);
        const QChar c = lettre[0];
        // S and C have a default in Reglages and make sense before any type exists. The other
        // letters write straight to the type, and the cases below dereference t without testing
        // it.
        if (!t && c != u'S' && c != u'C')
            Uerr::SignalerErreur(88);
        switch (c.unicode()) {
        case u'C': {
            const QString mot = lecteur.LireNom().toUpper();
            if (mot != QLatin1String("FIB") && mot != QLatin1String("STD"))
                Uerr::SignalerErreur(9);
            const bool fibres = mot == QLatin1String("FIB");
            if (t)
                t->VerifierContraintesSurFibres = fibres;
            if (pourLaSuite)
                Reglages.VerifierContraintesSurFibres = fibres;
            break;
        }
        case u'S': {
            double r = 0;
            // a ratio of the net area to the gross one
            if (!lecteur.LireNbr(r, true) || r <= 0 || r > 1)
                Uerr::SignalerErreur(2);
            if (t)
                t->SecNsSecB = r;
            if (pourLaSuite)
                Reglages.SecNsSecB = r;
            break;
        }
        case u'F': {
            qint32 k = 0;
            if (!lecteur.LireNbr(k, 1, 4))
                Uerr::SignalerErreur(2);
            t->ClasseForcee14 = k;
            break;
        }
        case u'G': {
            double r = 0;
            if (!lecteur.LireNbr(r, true) || r < 0)
                Uerr::SignalerErreur(2);
            t->RGirMax = r * L();
            break;
        }
        case u'R': {
            qint32 n = 0;
            if (!lecteur.LireNbr(n, 0, 1))
                Uerr::SignalerErreur(2);
            t->InfluenceTranchant = n == 1;
            break;
        }
        case u'W': {
            TTamponReels v;
            MVOANA_G::LireReelsSignes(lecteur, v, 2, QStringLiteral("BB"), 2);
            t->Welas.y = v[0] * UUnites::FacteurModule();
            t->Welas.z = v[1] * UUnites::FacteurModule();
            break;
        }
        case u'M':
            OptionMiroir(lecteur, *t);
            break;
        default:
            break;
        }
    }
}

void AnalyserTYPE(TAnalFic& lecteur)
{
    // The three words are tried first, each failed try restoring the position, so that values are
    // read from their first character.
    if (MotSeul(lecteur, QStringLiteral("X")))
        TypeExistant(lecteur);
    else if (MotSeul(lecteur, QStringLiteral("C")))
        OptionsType(lecteur, false);
    else if (MotSeul(lecteur, QStringLiteral("E")))
        OptionsType(lecteur, true);
    else
        ValeursDirectes(lecteur);
}

// --- Sections ------------------------------------------------------------------------------

void AnalyserCAT(TAnalFic& lecteur)
{
    TTypeBarre* t = NouveauTypeBarre(CodeCAT);
    t->CodeAnaP = 4;
    TProfile profil;
    QString nom;
    const bool compose = LireProfilCatalogue(lecteur, profil, nom);
    t->NomProfilFichierTVK = nom.left(64);
    UO_Type::CopierProfilDansType(t, &profil);
    // The profile already stands for several angles, which marks the type as composed and rules
    // out the mirror option M.
    if (compose)
        t->SymComp = true;
    NumeroNom(lecteur);
    SuiteLigneBarres(lecteur);
}

void AnalyserREC(TAnalFic& lecteur)
{
    TTypeBarre* t = NouveauTypeBarre(CodeREC);
    t->CodeAnaP = 1;
    TTamponReels v;
    MVOANA_G::LireReelsSignes(lecteur, v, 2, QStringLiteral("AAA"), 3);
    t->Bre = v[0] * L();
    t->Hre = v[1] * L();
    t->Ep = v[2] * L();
    // Two walls must leave an opening in both directions: 100 x 50 with a thickness of 25 is
    // refused because 2 x 25 reaches 50. A zero thickness passes.
    if (2 * t->Ep >= t->Bre || 2 * t->Ep >= t->Hre)
        Uerr::SignalerErreur(189);
    NumeroNom(lecteur);
    SuiteLigneBarres(lecteur);
}

void AnalyserROND(TAnalFic& lecteur)
{
    TTypeBarre* t = NouveauTypeBarre(CodeROND);
    t->CodeAnaP = 2;
    TTamponReels v;
    MVOANA_G::LireReelsSignes(lecteur, v, 1, QStringLiteral("AA"), 2);
    t->Diam = v[0] * L();
    t->Ep = v[1] * L();
    // Same rule as for the rectangle: twice the wall must stay below the diameter.
    if (2 * t->Ep >= t->Diam)
        Uerr::SignalerErreur(189);
    NumeroNom(lecteur);
    SuiteLigneBarres(lecteur);
}

// VAR, refused for a truss block.
bool LireVAR(TAnalFic& lecteur)
{
    if (!MotSeul(lecteur, QStringLiteral("VAR")))
        return false;
    if (ModeBielles())
        Uerr::SignalerErreur(36);
    return true;
}

void AnalyserCOMP(TAnalFic& lecteur)
{
    TTypeBarre* t = NouveauTypeBarre(CodeCOMP);
    t->CodeAnaP = 16;
    const QString signes(16, u'A');
    TTamponReels v;
    const qint32 n = MVOANA_G::LireReelsSignes(lecteur, v, 2, signes, 16);
    // Values come in width and height pairs, at most 8 rectangles for 16 values; an odd count
    // means that a dimension is missing.
    if (n % 2 != 0)
        Uerr::SignalerErreur(23);
    const qint32 nbrec = n / 2;
    for (int k = 1; k <= nbrec; ++k) {
        t->BPlatO(k) = v[size_t(2 * k - 2)] * L();
        t->HPlatO(k) = v[size_t(2 * k - 1)] * L();
    }
    t->nbrecOE = nbrec;
    if (LireVAR(lecteur)) {
        TTamponReels w;
        // The far end must describe the same number of rectangles, since they are matched one to
        // one between the two ends.
        if (MVOANA_G::LireReelsSignes(lecteur, w, n, signes, 16) != n)
            Uerr::SignalerErreur(23);
        for (int k = 1; k <= nbrec; ++k) {
            t->BPlatE(k) = w[size_t(2 * k - 2)] * L();
            t->HPlatE(k) = w[size_t(2 * k - 1)] * L();
        }
        t->ProfilVar = true;
    } else if (nbrec == 1) {
        t->CodeAnaP = 1;
        t->Bre = t->BPlatO(1);
        t->Hre = t->HPlatO(1);
        t->BPlatO(1) = t->HPlatO(1) = 0;
    }
    NumeroNom(lecteur);
    SuiteLigneBarres(lecteur);
}

QString MotPRS(qint32 code)
{
    return code == CodeCAISSON ? QStringLiteral("CAISSON")
           : code == CodeUPRS  ? QStringLiteral("UPRS")
                               : QStringLiteral("PRS");
}

// The three plates of one end (b, tf, hw, tw and the web spacing of a box) in metres.
void PlaquesPRS(const TTamponReels& v, bool caisson, TV8R& B, TV8R& H, double& ea)
{
    const double f = L();
    // Plates 1 and 3 are the equal flanges, plate 2 the web. The values come as height before
    // thickness for the web but as width before thickness for the flanges, hence the crossed
    // indexes.
    B(1) = v[0] * f;
    H(1) = v[1] * f;
    B(2) = v[3] * f;
    H(2) = v[2] * f;
    B(3) = v[0] * f;
    H(3) = v[1] * f;
    ea = caisson ? v[4] * f : 0;
    // The webs must fit under the flange: with webs of 10 spaced at 280, a flange narrower than
    // 290 is refused.
    if (caisson && B(1) < B(2) + ea)
        Uerr::SignalerErreur(189);
}

void PRSLeLongDesNoeuds(qint32 code, TAnalFic& lecteur)
{
    QChar lettre = u' ';
    if (MotSeul(lecteur, QStringLiteral("FD")))
        lettre = u'D';
    else if (MotSeul(lecteur, QStringLiteral("FF")))
        lettre = u'F';
    const qint32 n = code == CodeCAISSON ? 5 : 4;
    const QString signes = QStringLiteral("AAAAB");
    TTamponReels v0, v1;
    MVOANA_G::LireReelsSignes(lecteur, v0, n, signes, n);
    // Here VAR is compulsory: a series along nodes makes sense only between two different ends.
    if (!MotSeul(lecteur, QStringLiteral("VAR")))
        Uerr::SignalerErreur(94);
    MVOANA_G::LireReelsSignes(lecteur, v1, n, signes, n);
    TValeursPRS debut{}, fin{};
    // No conversion to model units at this point: DefinirTypesVariables writes the values as text,
    // and reading that text applies the factor. Converting here would apply it twice.
    for (qint32 i = 0; i < n; ++i) {
        debut[size_t(i)] = v0[size_t(i)];
        fin[size_t(i)] = v1[size_t(i)];
    }
    DefinirTypesVariables(lecteur, code, lettre, debut, n, fin);
}

void AnalyserPRS(qint32 code, TAnalFic& lecteur)
{
    // The word L sends the command to the form along nodes before any type is created; that form
    // creates its types through the lines it generates.
    if (MotSeul(lecteur, QStringLiteral("L"))) {
        PRSLeLongDesNoeuds(code, lecteur);
        return;
    }
    const bool caisson = code == CodeCAISSON;
    const qint32 n = caisson ? 5 : 4;
    TTypeBarre* t = NouveauTypeBarre(code);
    t->CodeAnaP = caisson ? 32 : 8;
    const QString signes(n, u'A');
    TTamponReels v;
    MVOANA_G::LireReelsSignes(lecteur, v, n, signes, n);
    PlaquesPRS(v, caisson, t->BPlatO, t->HPlatO, t->eaacaissO);
    t->nbrecOE = 3;
    if (LireVAR(lecteur)) {
        // The buffer can be reused because PlaquesPRS has already copied the origin end into the
        // type.
        MVOANA_G::LireReelsSignes(lecteur, v, n, signes, n);
        PlaquesPRS(v, caisson, t->BPlatE, t->HPlatE, t->eaacaissE);
        t->ProfilVar = true;
    }
    NumeroNom(lecteur);
    SuiteLigneBarres(lecteur);
}

void AnalyserJARRET(TAnalFic& lecteur)
{
    bool leLong = false;
    QChar fixe = u' ';
    if (MotSeul(lecteur, QStringLiteral("L"))) {
        leLong = true;
        if (MotSeul(lecteur, QStringLiteral("FD")))
            fixe = u'D';
        else if (MotSeul(lecteur, QStringLiteral("FF")))
            fixe = u'F';
    }
    bool origine = false;
    if (MotSeul(lecteur, QStringLiteral("D")))
        origine = true;
    else if (!MotSeul(lecteur, QStringLiteral("C")))
        Uerr::SignalerErreur(9);
    TProfile profil;
    QString nom;
    LireProfilCatalogue(lecteur, profil, nom);
    if (profil.CLtypeP != 1)
        Uerr::SignalerErreur(163);
    const double f = L();
    // The profile is in model units and the text must be in the user's, so the factor is taken out
    // here and applied again on reading.
    const double b = profil.Bs / f, tf = profil.es / f, hw = profil.Ht / f - 2 * tf, tw = profil.ea / f;
    // The deep web is two webs plus one flange thickness. A profile of height 300 with flanges of
    // 10 has a web of 280, and the deep end gets 280 + 280 + 10 = 570.
    const double profond = hw + hw + tf;
    const double hwO = origine ? profond : hw, hwE = origine ? hw : profond;
    using KQZR::Utils::FloatToStr;
    QString texte = QStringLiteral("PRS ") + (leLong ? QStringLiteral("L") : QStringLiteral(" "));
    if (fixe != u' ')
        texte += QStringLiteral(" F") + fixe;
    for (double x : {b, tf, hwO, tw})
        texte += u' ' + FloatToStr(x);
    texte += QStringLiteral(" VAR");
    for (double x : {b, tf, hwE, tw})
        texte += u' ' + FloatToStr(x);
    // Whatever follows the profile (name, bars, nodes) is carried over to the PRS text and
    // interpreted there.
    texte += u' ' + lecteur.LireFinLigne(true);
    LireTexteBarres(texte);
}

void AnalyserPERVAR(TAnalFic& lecteur)
{
    lecteur.SautBlancs();
    // Text that does not begin with "=" is taken as new lists of bars and nodes for the remembered
    // series. An empty line, or a lone number or name, reverses the current type instead.
    if (MemoirePRS.Valide && !lecteur.FinLigne() && lecteur.CarPC() != u'=') {
        // The copy is essential. DefinirTypesVariables receives the ends by reference and finally
        // writes them, swapped, into MemoirePRS; with references into MemoirePRS itself, Debut
        // would be overwritten before being saved as Fin.
        const TMemoirePRS m = MemoirePRS;
        // Seen from the other end, the constant first bar becomes the constant last one.
        const QChar lettre = m.Lettre == u'D' ? u'F' : m.Lettre == u'F' ? u'D' : u' ';
        DefinirTypesVariables(lecteur, m.Code, lettre, m.Fin, m.NbValeurs, m.Debut);
        return;
    }
    // Kept before NouveauTypeBarre moves TypeBarreCourant to the new type.
    TTypeBarre* source = TypeBarreCourant;
    if (!source || source->EnDefinition || !source->ProfilVar)
        Uerr::SignalerErreur(27);
    TTypeBarre* t = NouveauTypeBarre(CodePERVAR);
    // Assign comes first so that the lines below have the last word on the code, the number and
    // the exchanged plates.
    t->Assign(source);
    t->CdType = CodePERVAR;
    // the copy has no number of its own
    t->NumExOXQ = 0;
    t->VerifierContraintesSurFibres = source->VerifierContraintesSurFibres;
    t->Materiau_tmp = source->Materiau_tmp;
    t->SymComp = source->SymComp;
    t->SymAxeYZ = source->SymAxeYZ;
    t->SymAxe = source->SymAxe;
    t->SymClair = source->SymClair;
    t->SymDistG = source->SymDistG;
    t->SymDistW = source->SymDistW;
    t->BPlatO = source->BPlatE;
    t->HPlatO = source->HPlatE;
    t->BPlatE = source->BPlatO;
    t->HPlatE = source->HPlatO;
    t->eaacaissO = source->eaacaissE;
    t->eaacaissE = source->eaacaissO;
    // the outlines are traced again from the exchanged plates
    if (t->TraVecProOr)
        t->TraVecProOr->Clear();
    t->TraVecProEx.reset();
    NumeroNom(lecteur);
}

void AnalyserARC(TAnalFic& lecteur)
{
    if (ModeBielles())
        Uerr::SignalerErreur(36);
    TTypeBarre* t = NouveauTypeBarre(CodeARC);
    t->CodeAnaP = 64;
    TTamponReels v;
    const qint32 n = MVOANA_G::LireReelsSignes(lecteur, v, 3, QString(16, u'A'), 16);
    // The width comes first, then the depths at the successive section points, all in the user's
    // units. Sixteen values make 15 depths, hence at most 14 segments.
    t->dataARC.assign(v.begin(), v.begin() + n);
    // Must follow NouveauTypeBarre, which clears this pointer.
    TypeArcCourant = t;
    NumeroNom(lecteur);
    SuiteLigneBarres(lecteur);
}

void AnalyserFIBRES(TAnalFic& lecteur)
{
    TTypeBarre* t = TypeEnDefinition();
    // Fibre points can be given only to a type defined by direct values; the shapes with their own
    // CodeAnaP are refused.
    if (t->CodeAnaP != 0)
        Uerr::SignalerErreur(26);
    if (ModeBielles())
        Uerr::SignalerErreur(36);
    TTamponReels v;
    const qint32 n = MVOANA_G::LireReelsSignes(lecteur, v, 2, QString(), 8);
    // The values are (y, z) style pairs stored in components 1 and 2, at most four points.
    if (n % 2 != 0)
        Uerr::SignalerErreur(23);
    for (int i = 1; i <= n / 2; ++i) {
        t->Fibres(i, 1) = v[size_t(2 * i - 2)] * L();
        t->Fibres(i, 2) = v[size_t(2 * i - 1)] * L();
    }
    t->deffibrestype = true;
}

void AnalyserROT(TAnalFic& lecteur)
{
    if (UReglesCombiFR::ModeReglementCombi == 1)
        Uerr::SignalerErreur(188);
    TTypeBarre* t = TypeEnDefinition();
    qint32 n = 0;
    if (!lecteur.LireNbr(n, 0, 3))
        Uerr::SignalerErreur(46);
    // A type given by values has no shape to turn.
    if (t->CodeAnaP == 0)
        Uerr::SignalerErreur(13);
    t->RotQuart = quint8(n);
}

} // namespace

// -------------------------------------------------------------------------------------------

void InitialiserBlocTypes()
{
    // The pointers are dropped without freezing anything, and Reglages is left alone, so the
    // defaults set by TYPE E survive from one block to the next.
    TypeBarreCourant = nullptr;
    TypeArcCourant = nullptr;
    EffacerMemoirePRS();
}

// Ends the definition of the current type and, where possible, merges it with an identical earlier
// one. Does nothing when there is no type in definition, so it can be called repeatedly.
// Afterwards TypeBarreCourant may point to another object; a pointer taken before the call should
// be read again.
void FigerTypeCourant()
{
    TTypeBarre* t = TypeBarreCourant;
    if (!t || !t->EnDefinition)
        return;
    const qint32 n = UO_Type::TypesBarres ? UO_Type::TypesBarres->Count() : 0;
    // An arc keeps its data, which identical-looking types do not compare; a type that is not the
    // last of the table is frozen where it stands.
    if (t->CodeAnaP == 64 || n == 0 || UO_Type::TypesBarres->GetItem(n - 1) != t) {
        t->FigerType();
        return;
    }
    // The table's identity text leaves out a few options: a type that matches an earlier one but
    // for them is kept, rather than lose them.
    t->FigerType();
    // Taken after FigerType, so that the text compared is that of the completed type, as for the
    // earlier entries.
    const QString description = t->TexteDescriptionType();
    // The last entry is the type itself and is left out. The first earlier type with the same text
    // decides, and the search stops there either way.
    for (qint32 i = 0; i + 1 < n; ++i) {
        const auto* autre = static_cast<const TTypeBarre*>(UO_Type::TypesBarres->GetItem(i));
        if (!autre || autre->TexteDescriptionType() != description)
            continue;
        if (autre->ClasseForcee14 != t->ClasseForcee14 ||
            autre->VerifierContraintesSurFibres != t->VerifierContraintesSurFibres ||
            (autre->CdType == CodeUPRS) != (t->CdType == CodeUPRS))
            return;
        break;
    }
    TTypeBarre* fige = UO_Type::FinaliserTypeBarre();
    // Both pointers must follow the object that the table returns, which may not be t.
    if (TypeArcCourant == t)
        TypeArcCourant = fige;
    TypeBarreCourant = fige;
}

void ControlerTypeCourant()
{
    const TTypeBarre* t = TypeBarreCourant;
    // Types given by values are excluded, since ValeursDirectes makes its own zero checks. The
    // test needs a type still in definition, so it has to come before the freezing.
    if (!t || !t->EnDefinition || t->CodeAnaP == 0)
        return;
    QString detail;
    if (t->SecNsSecB < 1e-20)
        detail = QStringLiteral("net/brut");
    else if (t->CodeAnaP == 4 && t->Section.x < 1e-20)
        detail = QStringLiteral("section");
    else if (t->CodeAnaP == 4 && (t->Inertie.y < 1e-20 || t->Inertie.z < 1e-20))
        detail = QStringLiteral("inertie");
    if (!detail.isEmpty())
        Uerr::ErreurAvecDetail(NomPourMessage(t), detail, 20161);
}

void EffacerMemoirePRS()
{
    MemoirePRS = TMemoirePRS();
}

// Returns false for a code that does not belong here, without touching the reader, so the caller
// can try elsewhere.
bool AnalyserCdeType(qint32 code, TAnalFic& lecteur)
{
    switch (code) {
    case CodeTYPE:
        AnalyserTYPE(lecteur);
        return true;
    case CodeCAT:
        AnalyserCAT(lecteur);
        return true;
    case CodeREC:
        AnalyserREC(lecteur);
        return true;
    case CodeROND:
        AnalyserROND(lecteur);
        return true;
    case CodeCOMP:
        AnalyserCOMP(lecteur);
        return true;
    case CodePRS:
    case CodeUPRS:
    case CodeCAISSON:
        AnalyserPRS(code, lecteur);
        return true;
    case CodeJARRET:
        AnalyserJARRET(lecteur);
        return true;
    case CodePERVAR:
        AnalyserPERVAR(lecteur);
        return true;
    case CodeARC:
        AnalyserARC(lecteur);
        return true;
    case CodeFIBRES:
        AnalyserFIBRES(lecteur);
        return true;
    case CodeROT:
        AnalyserROT(lecteur);
        return true;
    default:
        return false;
    }
}

// Gives the type of segment k of the current arc, counted from 1, or null when there is no arc.
// Segment k runs from depth d[k] to d[k + 1].
TTypeBarre* TypeSegmentArc(qint32 k)
{
    TTypeBarre* arc = TypeArcCourant;
    if (!arc)
        return nullptr;
    const std::vector<double>& d = arc->dataARC;
    // Segment k needs the depth after it. With data of one width and three depths (size 4), k = 2
    // is accepted and k = 3 is refused.
    if (k < 1 || k >= 15 || std::size_t(k) + 1 >= d.size())
        Uerr::SignalerErreur(31);
    FigerTypeCourant();
    // Read again because the freezing just done may have replaced the pointer.
    arc = TypeArcCourant;
    // an unnumbered arc would find the types numbered 1 to 14
    if (arc->NumExOXQ > 0)
        if (TTypeBarre* t = UO_Type::TrouverTypeBarre(100 * arc->NumExOXQ + k)) {
            TypeBarreCourant = t;
            return t;
        }
    // CreerType and not NouveauTypeBarre, which would forget the arc and leave the next segment
    // without its data.
    TTypeBarre* t = CreerType(0);
    const double f = L();
    const double b = d[0] * f, h0 = d[size_t(k)] * f, h1 = d[size_t(k) + 1] * f;
    t->nbrecOE = 1;
    // Equal depths make a plain rectangle; otherwise one variable plate. Depths 0.5, 0.6, 0.6 give
    // a first segment varying from 0.5 to 0.6 and a constant second one.
    if (h0 == h1) {
        t->CodeAnaP = 1;
        t->Bre = b;
        t->Hre = h0;
    } else {
        t->CodeAnaP = 16;
        t->BPlatO(1) = b;
        t->HPlatO(1) = h0;
        t->BPlatE(1) = b;
        t->HPlatE(1) = h1;
        t->ProfilVar = true;
    }
    // the options given to the arc
    t->InfluenceTranchant = arc->InfluenceTranchant;
    t->SecNsSecB = arc->SecNsSecB;
    t->CoefBlocageLat = arc->CoefBlocageLat;
    t->VerifierContraintesSurFibres = arc->VerifierContraintesSurFibres;
    t->ClasseForcee14 = arc->ClasseForcee14;
    t->RGirMax = arc->RGirMax;
    t->Materiau_tmp = arc->Materiau_tmp;
    return t;
}

qint32 NombreSegmentsArc()
{
    if (!TypeArcCourant || TypeArcCourant->dataARC.size() < 2)
        return 0;
    // One value is the width, and n depths bound n - 1 segments, hence the size less 2.
    return qint32(TypeArcCourant->dataARC.size()) - 2;
}

TTypeBarre* NouveauTypeBarre(qint32 code)
{
    // Freezing must come first: once CreerType has moved TypeBarreCourant, the previous type could
    // no longer be reached from here.
    FigerTypeCourant();
    TypeArcCourant = nullptr;
    return CreerType(code);
}

// Reads "=" or "==", then an optional number and an optional name: "= 12 Poteau" gives 12 and
// Poteau, "= Poteau" gives 0 and Poteau. Without "=" it returns false with both outputs cleared
// and only blanks skipped.
bool LireNumeroNomType(TAnalFic& lecteur, qint32& numero, QString& nom)
{
    numero = 0;
    nom.clear();
    lecteur.SautBlancs();
    if (lecteur.CarPC() != u'=')
        return false;
    lecteur.IncPC(false);
    if (lecteur.CarPC() == u'=')
        lecteur.IncPC(false);
    lecteur.SautBlancs();
    const qint32 p0 = lecteur.PCar;
    qint32 n = 0;
    if (lecteur.LireNbr(n, false)) {
        UGlobAnalyse::VerifierNumero(n);
        numero = n;
    } else {
        // What follows is not a number, so the position goes back for the name to be read in full.
        lecteur.PCar = p0;
    }
    nom = lecteur.LireNomMemo();
    return true;
}

void NommerTypeEnDefinition(qint32 numero, const QString& nom)
{
    TTypeBarre* t = TypeBarreCourant;
    if (!t || !t->EnDefinition)
        return;
    // Zero means that no number was given and leaves the type's present number unchanged.
    if (numero != 0) {
        // a number names one type, so that TYPE X and the arcs find it
        if (const TTypeBarre* autre = UO_Type::TrouverTypeBarre(numero); autre && autre != t)
            Uerr::ErreurNumero(numero, 34);
        t->NumExOXQ = numero;
    }
    if (!nom.isEmpty())
        t->SetNomType(nom);
}

// Reads a profile name and fills profil in model units. Returns true for a group of angles (LD, LM
// or LX followed by a digit), whose properties are computed here from the single angle, and false
// for a plain profile copied from the catalogue.
bool LireProfilCatalogue(TAnalFic& lecteur, TProfile& profil, QString& nom)
{
    QString n = lecteur.LireNom(QStringLiteral("*.")).toUpper();
    if (n.isEmpty())
        Uerr::SignalerErreur(23);
    n.replace(u'*', u'X');
    const bool groupe =
        n.size() > 2 && n[0] == u'L' && QStringLiteral("DMX").contains(n[1]) && n[2] >= u'1' && n[2] <= u'9';
    if (!groupe) {
        const TProfile* p = UA_Profile::ProfilModele(n);
        if (!p)
            Uerr::SignalerErreur(24);
        profil.Assign(p);
        nom = profil.NomProfile;
        return false;
    }
    const QChar lettre = n[1];
    // "LD80*80*8E10" has become "LD80X80X8E10": the part after E is the gap, 10, and removing the
    // second letter leaves L80X80X8, the single angle to look up.
    QString angle = n, texteEcart;
    if (const qsizetype e = n.indexOf(u'E'); e >= 0) {
        texteEcart = n.mid(e + 1);
        angle = n.left(e);
    }
    angle.remove(1, 1);
    const TProfile* p = UA_Profile::ProfilModele(angle);
    // The M and X groups take equal inertias about both axes, so they require an angle of type 5;
    // D accepts others.
    if (!p || (lettre != u'D' && p->CLtypeP != 5))
        Uerr::SignalerErreur(24);
    double ecartmm = -1;
    if (!texteEcart.isEmpty() && !KQZR::Utils::TryStrToFloat(texteEcart, ecartmm))
        Uerr::SignalerErreur(24);
    // With no gap, or a negative one, the thickness es of the angle is used, brought from metres
    // to millimetres.
    if (ecartmm < 0)
        ecartmm = p->es * 1000;
    // The gap is cut to whole millimetres, the 0.1 absorbing rounding noise: 7.9999 gives 8, while
    // 9.5 gives 9.
    const double mm = std::trunc(ecartmm + 0.1);
    const double e = mm / 1000;
    profil.Assign(p);

    // h: the axis whose second moment gains the pieces' offsets; l: the other.
    const int h = AxeZ() ? 3 : 2, l = 5 - h;
    // g is the distance between the two centroids and w the overall width. With YZs = 0.02, YZsc =
    // 0.06 and a gap of 0.01, g is 0.05 and w is 0.17.
    const double g = 2 * profil.YZs(l) + e;
    const double w = 2 * profil.YZsc(l) + g;
    TV3R& I = profil.Inr;
    I = TV3R(2 * I.x, 2 * I.y, 2 * I.z);
    // Parallel axis theorem: each of the two angles adds its area times (g / 2) squared. Se.x must
    // still be the area of one angle, so the sections are multiplied further down.
    I(h) += 2 * profil.Se.x * (g / 2) * (g / 2);
    if (lettre != u'D')
        I(l) = I(h);
    // Four angles are two such pairs, so the pair's inertias, offsets included, are doubled.
    if (lettre == u'X')
        I = TV3R(2 * I.x, 2 * I.y, 2 * I.z);
    const double a = lettre == u'X' ? 4 : 2;
    profil.Se = TV3R(a * profil.Se.x, a * profil.Se.y, a * profil.Se.z);
    profil.STy *= a;
    profil.STz *= a;
    // The values of the single angle no longer apply to the group and are cleared.
    profil.RGirMax = 0;
    profil.Wpl.y = profil.Wpl.z = 0;
    profil.Wel(h) = I(h) / (w / 2);
    // For D the far fibre along the other direction is still that of one angle; for M and X the
    // group is as wide both ways, hence w / 2 again.
    profil.Wel(l) = lettre == u'D' ? I(l) / profil.YZsc(h) : I(l) / (w / 2);
    profil.NomProfile =
        (QStringLiteral("L") + lettre + angle.mid(1) + u'E' + QString::number(qint64(mm))).toUpper().left(32);
    if (profil.TV) {
        // back to back, side by side across the vertical plane of the model
        profil.TV->Symetriser(!AxeZ(), lettre, g, true);
        // The fibres are derived again, since those copied from the catalogue describe one angle.
        profil.Fib = profil.TV->CalculerFibres();
    }
    nom = profil.NomProfile;
    return true;
}

// Defines one PRS type per bar along a chain of nodes, so that the section passes linearly from
// debut to fin over the length. Expects a list of bars, then a list of nodes with one more entry,
// then an optional name. The values are in the user's units.
void DefinirTypesVariables(TAnalFic& lecteur, qint32 code, QChar lettre, const TValeursPRS& debut,
                           qint32 nombre, const TValeursPRS& fin)
{
    const QString texteBarres = lecteur.LireListe();
    if (texteBarres.isEmpty())
        Uerr::SignalerErreur(31);
    TListeSel barres(2);
    barres.Init(texteBarres, nullptr);
    const qint32 nb = barres.Taille();
    // A constant end bar needs at least one other bar to carry the variation.
    if (nb < 1 || (lettre != u' ' && nb < 2))
        Uerr::SignalerErreur(31);
    const QString texteNoeuds = lecteur.LireListe();
    if (texteNoeuds.isEmpty())
        Uerr::SignalerErreur(22);
    TListeSel noeuds(1);
    noeuds.Init(texteNoeuds, nullptr);
    if (noeuds.Taille() != nb + 1)
        Uerr::SignalerErreur(22);
    qint32 numero = 0;
    QString nom;
    LireNumeroNomType(lecteur, numero, nom);

    const auto& nds = noeuds.ListeDesNumeros();
    std::vector<double> longueurs;
    double total = 0;
    for (qint32 k = 0; k < nb; ++k) {
        const TNoeud* a = UO_Noeud::TrouverNoeud(nds[size_t(k)], false, 8);
        const TNoeud* b = UO_Noeud::TrouverNoeud(nds[size_t(k) + 1], false, 8);
        const double lg = std::hypot(b->Co.x - a->Co.x, b->Co.y - a->Co.y, b->Co.z - a->Co.z);
        longueurs.push_back(lg);
        // The constant bar is left out of the total, so the whole variation takes place over the
        // others.
        if (!(lettre == u'D' && k == 0) && !(lettre == u'F' && k == nb - 1))
            total += lg;
    }

    const QString mot = MotPRS(code);
    const auto valeurs = [nombre](const TValeursPRS& v) {
        QString s;
        for (qint32 i = 0; i < nombre; ++i)
            s += KQZR::Utils::FloatToStr(v[size_t(i)]) + u' ';
        return s;
    };
    TValeursPRS courant = debut;
    double cumul = 0;
    const auto& nbs = barres.ListeDesNumeros();
    for (qint32 k = 0; k < nb; ++k) {
        const bool constant = (lettre == u'D' && k == 0) || (lettre == u'F' && k == nb - 1);
        QString texte = mot + u' ' + valeurs(courant);
        if (!constant) {
            cumul += longueurs[size_t(k)];
            // Bars of 2, 3 and 5 and a web going from 200 to 500 give t = 0.2, 0.5 and 1, so 260,
            // 350 and 500. With 'D' the first bar stays at 200 and the others reach 312.5 and 500.
            // A zero total goes straight to the end values instead of dividing by zero.
            const double t = total > 0 ? cumul / total : 1;
            TValeursPRS atteint = courant;
            for (int i = 0; i < 4; ++i)
                atteint[size_t(i)] = debut[size_t(i)] + t * (fin[size_t(i)] - debut[size_t(i)]);
            texte += QStringLiteral("VAR ") + valeurs(atteint);
            // The next bar starts where this one ends, which keeps the section continuous at the
            // node.
            courant = atteint;
        }
        if (!nom.isEmpty())
            texte += QStringLiteral(" =") + nom + QStringLiteral(" (") + QString::number(k + 1) + u')';
        // The section line must come before the bar line, which attaches the bar and its two nodes
        // to the type just made current.
        LireTexteBarres(texte);
        LireTexteBarres(QString::asprintf("%d %d %d", nbs[size_t(k)], nds[size_t(k)], nds[size_t(k) + 1]));
    }

    // Stored once the series is complete, with the ends as they were given, ready for PERVAR to
    // run it backwards.
    MemoirePRS.Valide = true;
    MemoirePRS.Code = code;
    MemoirePRS.Lettre = lettre;
    MemoirePRS.NbBarres = nb;
    MemoirePRS.NbValeurs = nombre;
    MemoirePRS.Debut = debut;
    MemoirePRS.Fin = fin;
}

void DemarrerModule()
{
    // The general defaults return to their initial values here, unlike at the start of a block.
    Reglages = TReglagesTypes();
    InitialiserBlocTypes();
}

void ArreterModule()
{
    TypeBarreCourant = nullptr;
    TypeArcCourant = nullptr;
    EffacerMemoirePRS();
}

} // namespace UA_TypesBarres
