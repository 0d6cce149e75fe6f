/*
 * Reads the lines of a bar block: a line with no leading reserved word creates bars between nodes,
 * and the others change a setting or go to the material, type and edition readers. The settings
 * gather in Reglages, and NouvelleBarre copies them into the bar it creates, so a change there
 * reaches only bars created later. DefinirBarre then checks the bar, registers it and gives it its
 * type. InitialiserBlocBarres must run before the lines of a block, and FinaliserBarres after
 * them, to check that the bars have a type and to settle proportional buckling lengths. Releases
 * follow a separate path: they are read into value and mask bytes, then merged into existing bars.
 * DemarrerModule connects these entry points to mvoANA.
 */
#include "language/UA_BARRES.h"

#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_EditionBarres.h"
#include "language/UA_LIAISONS.h"
#include "language/UA_Materiau.h"
#include "language/UA_TypesBarres.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "model/UBaseDo.h"
#include "model/UDivParEd.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Couches.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Poutre.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UParams.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"
#include "study/Uerr.h"

#include <QStringList>

#include <cmath>
#include <vector>

using mvoANA::TRelaxationsLues;

namespace UA_BARRES {

TReglagesBarres Reglages;

namespace {

using namespace CodesMots;

// The codes of the other reserved words this module reads.
constexpr qint32 CodeKC = 108;
constexpr qint32 CodeMU = 116;
constexpr qint32 CodeNBTRONDEF = 118;
constexpr qint32 CodeORI = 229;
constexpr qint32 CodeBLOCAGELAT = 1086;
constexpr qint32 CodeCV = 1095;
constexpr qint32 CodeALTAN = 1100;
constexpr qint32 CodeALTEC = 1101;
constexpr qint32 CodeXSO = 1110;

// The type commands (read by UA_TypesBarres) that need a material; PERVAR, which continues the
// last PRS, needs none.
constexpr qint32 CodesTypes[] = {215, 216, 217, 218, 220, 221, 222, 223, 228, 325, 1096, 1108};
// Components: bit k-1 for k = 1 TX, 2 TY, 3 TZ, 4 RX, 5 RY, 6 RZ.
constexpr quint8 TousComposants = 63;
// 48 releases RY and RZ at the origin; 56 adds RX at the extremity. RX stays held at the origin
// because its release at both ends is one of the forbidden combinations below.
constexpr quint8 RelaxBiellesOrigine = 48;
constexpr quint8 RelaxBiellesExtremite = 56;

// Released components that no bar may have at once (origin byte high).
constexpr quint16 CombinaisonsInterdites[] = {257, 514, 1028, 2056, 4116, 5136, 8226, 8736};

// The plumb and orientation pairs, ranks 0 to 5.
const QStringList& PairesAxes()
{
    // The order matters: the rank found here is what Aplomb, FixRotX1 and FixRotX2 store, for
    // example "ZX" gives 3.
    static const QStringList paires = {QStringLiteral("YX"), QStringLiteral("YY"), QStringLiteral("YZ"),
                                       QStringLiteral("ZX"), QStringLiteral("ZY"), QStringLiteral("ZZ")};
    return paires;
}

bool EstCdeType(qint32 code)
{
    for (qint32 c : CodesTypes)
        if (c == code)
            return true;
    return false;
}

bool ProblemeSpatial()
{
    return UOptionsEtude::TypeStructure == 3;
}

// Guards the orientation commands: ANGLE, ORI and PROJDEF end in error 36 unless the structure is
// spatial.
void ExigerEspace()
{
    if (!ProblemeSpatial())
        Uerr::SignalerErreur(36);
}

// Guards XRI and XSO, which a block opened in mode 1 refuses.
void ExigerBarres()
{
    if (UA_TypesBarres::Reglages.ModeBloc == 1)
        Uerr::SignalerErreur(36);
}

} // namespace

// Swaps TY with TZ and RY with RZ while TX and RX keep their bits: 2 (TY) becomes 4 (TZ), and 17
// (TX and RY) becomes 33 (TX and RZ). Applying it twice gives the first byte back, so the same
// function converts in both directions.
quint8 EchangerYZ(quint8 octet)
{
    const auto bit = [octet](int k) { return (octet >> (k - 1)) & 1; };
    quint8 r = octet & quint8(1 | 8);
    r |= quint8(bit(2) << 2) | quint8(bit(3) << 1) | quint8(bit(5) << 5) | quint8(bit(6) << 4);
    return r;
}

// Text and model axes differ only when the text is written with Y vertical; otherwise the byte
// passes unchanged.
quint8 OctetTexteEnModele(quint8 octet)
{
    return UOptionsEtude::SaisieAxeYVertical ? EchangerYZ(octet) : octet;
}

namespace {

// The components active for the text's axes.
quint8 MasqueActifTexte()
{
    // The default mask is in model axes. The text-to-model conversion serves here in reverse,
    // which works because the swap is its own inverse.
    const quint8 m = UA_LIAISONS::MasqueDdlDefaut;
    return OctetTexteEnModele(m);
}

// k runs from 1 to 6 in the axes of the text, so this check has to come before any Y/Z swap of the
// component. An inactive component is error 18.
void VerifierComposanteActive(qint32 k)
{
    if ((MasqueActifTexte() & (1u << (k - 1))) == 0)
        Uerr::SignalerErreur(18);
}

// The release reader; sansMot: the releases began with no reserved word at all.
void LireRelaxationsInterne(TAnalFic& l, TRelaxationsLues& r, bool& sansMot)
{
    // The result starts empty: a component absent from the text keeps a zero mask bit, which later
    // means "leave the bar as it is". In Valeurs a set bit means released and a clear bit held.
    r = TRelaxationsLues();
    sansMot = false;
    qint32 p = l.PCar;
    qint32 code = l.LireMotReserve();
    if (code == CodeB || code == CodeN) {
        r.Prefixe = true;
        r.N = code == CodeN;
        // p marks the start of the word held in code, so the reader can step back to it when that
        // word turns out not to belong to the releases.
        p = l.PCar;
        code = l.LireMotReserve();
    } else if (code == 0) {
        sansMot = true;
    }
    bool bouts[2] = {false, false};
    bool motBloc = false;
    for (;;) {
        if (code == CodeD || code == CodeF) {
            const int i = code == CodeD ? 0 : 1;
            // Each end may be given once, and not after BARRES or BIELLES, which already settle
            // both ends.
            if (bouts[i] || motBloc)
                Uerr::SignalerErreur(47);
            bouts[i] = true;
            std::array<qint32, 6> etats{};
            if (LireMasqueComposantes(l, etats)) {
                for (int k = 1; k <= 6; ++k) {
                    // A negative state is the "-" of the mask: neither mask nor value is touched,
                    // so the bar keeps its own state for that component.
                    if (etats[size_t(k - 1)] < 0)
                        continue;
                    VerifierComposanteActive(k);
                    const quint8 bit = quint8(1u << (k - 1));
                    r.Masques[i] |= bit;
                    if (etats[size_t(k - 1)] == 0)
                        r.Valeurs[i] |= bit;
                    else
                        r.Valeurs[i] &= quint8(~bit);
                }
            } else {
                for (;;) {
                    // Without a "*" mask, components follow one by one, such as LRY or BTZ. The
                    // loop takes only the L and B forms; any other word, including a bare or
                    // K-prefixed component, is put back for the outer loop.
                    const qint32 avant = l.PCar;
                    const qint32 c = LirePrefixeComposante(l);
                    const bool libre = c >= 340 && c <= 345;
                    const bool bloque = c >= 360 && c <= 365;
                    if (!libre && !bloque) {
                        l.PCar = avant;
                        break;
                    }
                    // The last digit of the code is the component rank from 0: 344 gives k = 5, so
                    // RY.
                    const qint32 k = c % 10 + 1;
                    VerifierComposanteActive(k);
                    const quint8 bit = quint8(1u << (k - 1));
                    r.Masques[i] |= bit;
                    if (libre)
                        r.Valeurs[i] |= bit;
                    else
                        r.Valeurs[i] &= quint8(~bit);
                }
            }
        } else if (code == CodeBARRES || code == CodeBIELLES) {
            if (motBloc)
                Uerr::SignalerErreur(47);
            motBloc = true;
            // These words define all six components at both ends, so the full mask overwrites
            // every previous state when the releases are applied.
            r.Masques[0] = r.Masques[1] = TousComposants;
            const bool bielles = code == CodeBIELLES;
            r.Valeurs[0] = bielles ? RelaxBiellesOrigine : 0;
            r.Valeurs[1] = bielles ? RelaxBiellesExtremite : 0;
        } else {
            // The first word that is not part of the releases stays for the caller.
            l.PCar = p;
            break;
        }
        p = l.PCar;
        code = l.LireMotReserve();
    }
    // Releases given without any word count as a complete definition with nothing released. The
    // caller that must refuse this case relies on sansMot, because the masks now look filled.
    if (sansMot) {
        r.Masques[0] = r.Masques[1] = TousComposants;
        r.Valeurs[0] = r.Valeurs[1] = 0;
    }
    // Everything above works in text axes; the conversion is made once, here, on values and masks
    // together so that their bits stay paired. With Y vertical, a released TY is read as 2 and
    // leaves as 4.
    if (UOptionsEtude::SaisieAxeYVertical)
        for (int i = 0; i < 2; ++i) {
            r.Valeurs[i] = EchangerYZ(r.Valeurs[i]);
            r.Masques[i] = EchangerYZ(r.Masques[i]);
        }
}

// Replaces only the bits selected by the mask. With 48 on the bar, mask 16 and value 0, RY becomes
// held and RZ stays released: 32. bout is 1 for the origin and 2 for the extremity.
void AppliquerBout(TBarre* b, int bout, const TRelaxationsLues& r)
{
    const int i = bout - 1;
    b->Relax(bout) = quint8((b->Relax(bout) & ~r.Masques[i]) | (r.Valeurs[i] & r.Masques[i]));
}

// --- The bar line ---

TListeSel LireSelection(TAnalFic& l, TTypeGroupe genre, qint32 codeVide)
{
    // An absent list and a list that selects nothing give the same error, whose number the caller
    // chooses, so the returned selection holds at least one item.
    TListeSel sel(genre);
    const QString texte = l.LireListe();
    if (texte.isEmpty())
        Uerr::SignalerErreur(codeVide);
    sel.Init(texte, nullptr);
    if (sel.Taille() == 0)
        Uerr::SignalerErreur(codeVide);
    return sel;
}

// Advances the selection by one number at each call, so callers must call it exactly once per node
// wanted; running past the end is error 22.
TNoeud* NoeudDeBarre(TListeSel& sel)
{
    qint32 n = 0;
    if (!sel.LireNumeroSuivant(n, false))
        Uerr::SignalerErreur(22);
    TNoeud* noeud = UO_Noeud::TrouverNoeud(n, false, 0);
    if (!noeud)
        Uerr::ErreurNoeud(QString::number(n), 22);
    return noeud;
}

void AnalyserLigneDeBarres(TAnalFic& l)
{
    // The order of the lists on the line is fixed: bars, origins, then optional extremities.
    TListeSel barres = LireSelection(l, 2, 31);
    TListeSel origines = LireSelection(l, 1, 22);
    TListeSel extremites(1);
    const QString texteFin = l.LireListe();
    if (!texteFin.isEmpty())
        extremites.Init(texteFin, nullptr);
    const qint32 b = barres.Taille();
    const qint32 o = origines.Taille();
    const qint32 e = extremites.Taille();
    qint32 nombre = 0;
    // Without extremities the nodes form a chain: nodes 1, 2, 3, 4 make the three bars 1-2, 2-3
    // and 3-4, so at least two nodes are needed.
    if (e == 0) {
        if (o < 2)
            Uerr::SignalerErreur(22);
        nombre = o - 1;
    } else if (e == o) {
        // Lists of equal length are paired item by item. If only one list has a single node, that
        // node is shared by all the bars: origin 1 with extremities 5, 6, 7 gives 1-5, 1-6 and
        // 1-7.
        nombre = o;
    } else if (std::min(o, e) == 1) {
        nombre = std::max(o, e);
    } else {
        Uerr::SignalerErreur(5);
    }
    // The node lists decide how many bars there are, and the list of bar numbers must match. This
    // is checked before the first bar is created.
    if (nombre != b)
        Uerr::SignalerErreur(6);

    TNoeud* origine = nullptr;
    TNoeud* extremite = nullptr;
    // Primes the chain: the loop moves this node to the origin of the first bar before reading the
    // next one.
    if (e == 0)
        extremite = NoeudDeBarre(origines);
    for (qint32 k = 0; k < nombre; ++k) {
        if (e == 0) {
            origine = extremite;
            extremite = NoeudDeBarre(origines);
        } else {
            // A single shared node is read on the first pass only; a second read would find its
            // selection exhausted and raise error 22.
            if (o > 1 || k == 0)
                origine = NoeudDeBarre(origines);
            if (e > 1 || k == 0)
                extremite = NoeudDeBarre(extremites);
        }
        qint32 numero = 0;
        if (!barres.LireNumeroSuivant(numero, false))
            Uerr::SignalerErreur(31);
        // Bar k of an arc line takes the type of segment k.
        if (UA_TypesBarres::TypeArcCourant)
            UA_TypesBarres::TypeSegmentArc(k + 1);
        // The type of the arc segment has to be in place by now, since NouvelleBarre and
        // DefinirBarre both take the current type.
        TBarre* barre = NouvelleBarre(numero);
        DefinirBarre(barre, numero, origine, true, extremite);
    }
    // Surplus bars are not tested here, only a shortfall: the line must supply a bar for every
    // segment of the arc.
    if (UA_TypesBarres::TypeArcCourant && nombre < UA_TypesBarres::NombreSegmentsArc())
        Uerr::SignalerErreur(31);
}

// --- The settings ---

void AnalyserNbTron(TAnalFic& l)
{
    qint32 n = 0;
    const qint32 p = l.PCar;
    if (l.LireNbr(n, false)) {
        if (n < 1 || n > 10)
            Uerr::SignalerErreur(2);
        // NbTron packs two counts as b * 100 + a. Multiplying by 101 gives both the same value: 3
        // becomes 303.
        Reglages.NbTron = n * 101;
    } else {
        // NBTRON without a number returns to the default, with the cursor put back where it was.
        l.PCar = p;
        Reglages.NbTron = UO_Barre::NbTronDefaut;
    }
}

void AnalyserNbTronDef(TAnalFic& l)
{
    qint32 a = 0, b = 0;
    if (!l.LireNbr(a, false) || !l.LireNbr(b, false) || a < 0 || b < 0)
        Uerr::SignalerErreur(2);
    // Packs two separate counts, a first: 2 then 5 gives 502. The new default also becomes the
    // current setting at once.
    UO_Barre::NbTronDefaut = b * 100 + a;
    Reglages.NbTron = UO_Barre::NbTronDefaut;
}

void AnalyserMu(TAnalFic& l)
{
    double m = 0;
    if (!l.LireNbr(m, true))
        Uerr::SignalerErreur(51);
    UO_Barre::CoefMuGlobal = m;
}

void AnalyserAngle(TAnalFic& l)
{
    ExigerEspace();
    double a = 0;
    if (!l.LireNbr(a, false))
        Uerr::SignalerErreur(9);
    // The angle is converted before either use, so the setting and the listed bars receive the
    // same unit.
    a *= UUnites::FacteurAngle();
    const QString liste = l.LireListe();
    // Without a list the angle becomes the setting for later bars and cancels any orientation by
    // node or axis. With a list the settings stay as they are and only the bars named are turned.
    if (liste.isEmpty()) {
        Reglages.Angle = a;
        Reglages.TypeOrient = 0;
        return;
    }
    TListeSel sel(2);
    sel.Init(liste, nullptr);
    qint32 n = 0;
    while (sel.LireNumeroSuivant(n, false)) {
        TElt* e = TrouverElementOuSignaler(n, 32);
        // The angle is added to the one the bar already has, so repeating the command accumulates.
        // GenMcb must follow because the bar is already defined. Listed elements of another kind
        // are passed over.
        if (auto* bp = dynamic_cast<TBarrePoutre*>(e)) {
            bp->Angle += a;
            bp->GenMcb(true);
        }
    }
}

void AnalyserOri(TAnalFic& l)
{
    ExigerEspace();
    Reglages.Angle = 0;
    const qint32 code = l.LireMotReserve();
    if (code == CodeX || code == CodeY || code == CodeZ) {
        // Orientation types: 0 none, 1 by node, then 2, 3 and 4 for X, Y and Z. The subtraction
        // relies on the three word codes being consecutive.
        Reglages.TypeOrient = code - CodeX + 2;
        return;
    }
    if (code != 0)
        Uerr::SignalerErreur(9);
    qint32 n = 0;
    const qint32 p = l.PCar;
    if (!l.LireNbr(n, false)) {
        l.PCar = p;
        Reglages.TypeOrient = 0;
        return;
    }
    if (!UO_Noeud::TrouverNoeud(n, true, 0))
        Uerr::ErreurNoeud(QString::number(n), 8);
    // The node is kept by number; AppliquerOptionsBarre looks it up again for each bar created.
    // Checking it here reports a wrong number on the ORI line itself.
    Reglages.TypeOrient = 1;
    Reglages.NdOrient = n;
}

void AnalyserProjDef(TAnalFic& l)
{
    ExigerEspace();
    const QString ab = l.LireNom();
    if (ab.size() != 2)
        Uerr::SignalerErreur(9, ab);
    // The first word is one axis pair, the second two pairs joined: "YXZZ" is cut into "YX" and
    // "ZZ", ranks 0 and 5. Settings are written only once all three are valid.
    const qint32 aplomb = qint32(PairesAxes().indexOf(ab));
    if (aplomb < 0)
        Uerr::SignalerErreur(10);
    const QString cdef = l.LireNom();
    if (cdef.size() != 4)
        Uerr::SignalerErreur(9, cdef);
    const qint32 r1 = qint32(PairesAxes().indexOf(cdef.left(2)));
    const qint32 r2 = qint32(PairesAxes().indexOf(cdef.mid(2)));
    if (r1 < 0 || r2 < 0)
        Uerr::SignalerErreur(9, cdef);
    Reglages.Aplomb = aplomb;
    Reglages.FixRotX1 = r1;
    Reglages.FixRotX2 = r2;
}

void AnalyserXri(TAnalFic& l)
{
    ExigerBarres();
    MVOANA_G::TTamponReels t;
    // The buffer is zeroed first, so an omitted length counts as 0: a single value sets end 1 and
    // clears end 2.
    MVOANA_G::LireReelsSignes(l, t, 0, QStringLiteral("BB"), 2);
    for (int bout = 1; bout <= 2; ++bout) {
        const double lg = t[size_t(bout - 1)] * UUnites::FacteurLongueur();
        qint32& genre = Reglages.TypeExtr(bout);
        if (lg != 0) {
            // An end takes either a length from XRI (type 1) or the values from XSO (type 2), not
            // both. A zero length undoes only type 1 and leaves an end set by XSO in its type.
            if (genre == 2)
                Uerr::SignalerErreur(196);
            genre = 1;
        } else if (genre == 1) {
            genre = 0;
        }
        Reglages.LgXRig(bout) = lg;
    }
}

void AnalyserXso(TAnalFic& l)
{
    ExigerBarres();
    MVOANA_G::TTamponReels t;
    MVOANA_G::LireReelsSignes(l, t, 0, QStringLiteral("BBBBBB"), 6);
    // The values are rotations per unit of moment, hence the angle factor divided by the moment
    // factor.
    const double facteur = UUnites::FacteurAngle() / UUnites::FacteurMoment();
    TV6R s;
    for (int k = 1; k <= 6; ++k)
        s(k) = t[size_t(k - 1)] * facteur;
    for (int bout = 1; bout <= 2; ++bout) {
        const int k0 = bout == 1 ? 1 : 4;
        // Values 1 to 3 belong to the origin and 4 to 6 to the extremity. The sign letters refuse
        // negative values, so a zero sum means that all three are zero and terms cannot cancel
        // out.
        const double somme = s(k0) + s(k0 + 1) + s(k0 + 2);
        qint32& genre = Reglages.TypeExtr(bout);
        if (somme != 0) {
            if (genre == 1)
                Uerr::SignalerErreur(196);
            genre = 2;
            Reglages.LgXRig(bout) = 0;
        } else if (genre == 2) {
            genre = 0;
        }
    }
    Reglages.SplExSpl = s;
}

void AnalyserBlocageLat(TAnalFic& l)
{
    double c = 0;
    // Written as a negated comparison so that a value that is not a number is refused along with
    // those below 1.
    if (!l.LireNbr(c, false) || !(c >= 1))
        Uerr::SignalerErreur(2);
    UA_TypesBarres::Reglages.CoefBlocageLat = c;
}

void AnalyserAmort(TAnalFic& l)
{
    double x = 0;
    if (!l.LireNbr(x, false) || !(x >= 0))
        Uerr::SignalerErreur(2);
    Reglages.IxAmort = UValeursCalcul::IndexAmortissement(x);
}

// The real that follows an option of LFD, with its sign letter.
double ReelOption(TAnalFic& l, const QString& signe)
{
    MVOANA_G::TTamponReels t;
    MVOANA_G::LireReelsSignes(l, t, 1, signe, 1);
    return t[0];
}

void AnalyserLfd(TAnalFic& l)
{
    TReglagesBarres& r = Reglages;
    // Both flags are cleared first, so a new LFD does not inherit P or PP from the previous one.
    r.LfdPropL = false;
    r.LfdPropLPoutre = false;
    const qint32 p = l.PCar;
    const qint32 mot = l.LireMotReserve();
    if (mot == CodeP) {
        r.LfdPropL = true;
    } else if (mot == CodePP) {
        r.LfdPropL = true;
        r.LfdPropLPoutre = true;
    } else {
        l.PCar = p;
    }
    MVOANA_G::TTamponReels t;
    // After P or PP the three reals are compulsory. Without them the line may be empty, which
    // switches the buckling data off; one or two reals are error 23.
    const qint32 n = MVOANA_G::LireReelsSignes(l, t, r.LfdPropL ? 3 : 0, QStringLiteral("XXB"), 3);
    if (n == 0) {
        r.ValLfdOk = false;
        return;
    }
    if (n < 3)
        Uerr::SignalerErreur(23);
    r.ValLfdOk = true;
    // With P or PP the values are ratios and take no length unit; AppliquerProportionsFlambement
    // multiplies them by a length later.
    const double facteur = r.LfdPropL ? 1.0 : UUnites::FacteurLongueur();
    double ly = t[0], lz = t[1];
    // A negative value is accepted only if both are equal: -1 and -1 pass, -1 and 2 do not.
    // Negative values skip the scaling below and are stored as given.
    if ((ly < 0 || lz < 0) && ly != lz)
        Uerr::SignalerErreur(9, QString(), QStringLiteral("les valeurs de mu diffèrent"));
    if (ly > 0)
        ly *= facteur;
    if (lz > 0)
        lz *= facteur;
    // With Z vertical in the model, the two transverse values change places to follow the model's
    // axes.
    if (UGlobAnalyse::AxeVerticalZ) {
        r.LfY = lz;
        r.LfZ = ly;
    } else {
        r.LfY = ly;
        r.LfZ = lz;
    }
    r.Ldev = t[2] * facteur;
    // The options below start from these values on every LFD, so an option given on an earlier
    // line does not carry over.
    r.CoefC = 1;
    r.CoefEC3C2xV = 0;
    r.CoefEC3Kc = 1;
    r.AlphaLTSelonAN = false;
    // The remaining options are read only when Ldev is above zero.
    if (!(r.Ldev > 0))
        return;
    bool coefDonne = false;
    for (;;) {
        const qint32 code = l.LireMotReserve();
        if (code == 0)
            break;
        switch (code) {
        case CodeM: {
            // M and C both set CoefC, so one line may hold only one of them, and only once.
            if (coefDonne)
                Uerr::SignalerErreur(9);
            coefDonne = true;
            MVOANA_G::TTamponReels mm;
            MVOANA_G::LireReelsSignes(l, mm, 2, QStringLiteral("XX"), 2);
            const double m1 = mm[0], m2 = mm[1];
            // Dividing by the moment of larger magnitude keeps the ratio between -1 and 1,
            // whatever the order of the two ends.
            const bool premierPetit = std::abs(m1) <= std::abs(m2);
            const double petit = premierPetit ? m1 : m2;
            const double grand = premierPetit ? m2 : m1;
            if (grand == 0) {
                // No end moment at all: the uniform-moment coefficient.
                r.CoefC = 1;
            } else {
                // Equal moments give m = 1 and 3 / 3, so CoefC = 1. A zero moment at one end gives
                // m = 0 and the root of 3 / 0.848, about 1.88; opposite moments give m = -1 and
                // about 2.77. The denominator stays positive for every m, so the root exists.
                const double m = petit / grand;
                r.CoefC = std::sqrt(3 / (1 + m + m * m - 0.152 * (1 - m) * (1 - m)));
            }
            break;
        }
        case CodeC:
            if (coefDonne)
                Uerr::SignalerErreur(9);
            coefDonne = true;
            r.CoefC = ReelOption(l, QStringLiteral("A"));
            break;
        case CodeKC:
            r.CoefEC3Kc = ReelOption(l, QStringLiteral("A"));
            break;
        case CodeCV:
            r.CoefEC3C2xV = ReelOption(l, QStringLiteral("X")) * UUnites::FacteurLongueur();
            break;
        case CodeALTAN:
            r.AlphaLTSelonAN = true;
            break;
        case CodeALTEC:
            r.AlphaLTSelonAN = false;
            break;
        default:
            Uerr::SignalerErreur(9);
        }
    }
}

void AnalyserRelax(TAnalFic& l)
{
    TRelaxationsLues r;
    LireRelaxations(l, r);
    // The prefix is replaced on each RELAX, even by its absence. The releases change only if some
    // were read, so a prefix alone keeps them, while an empty RELAX clears them because it is read
    // as "all held".
    Reglages.PrefixeRelax = r.Prefixe;
    Reglages.NRelax = r.N;
    if (r.Masques[0] != 0 || r.Masques[1] != 0) {
        // Both ends are replaced together, without the masks: if only D was given, the default for
        // F becomes 0.
        Reglages.RelaxDefaut[0] = r.Valeurs[0];
        Reglages.RelaxDefaut[1] = r.Valeurs[1];
    }
}

// The sub-commands that need no material; false for any other code.
bool AnalyserReglageSansMateriau(qint32 code, TAnalFic& l)
{
    switch (code) {
    case CodeNBTRON:
        AnalyserNbTron(l);
        return true;
    case CodeMU:
        AnalyserMu(l);
        return true;
    case CodeNBTRONDEF:
        AnalyserNbTronDef(l);
        return true;
    case CodeXRI:
        AnalyserXri(l);
        return true;
    case CodeLFD:
        AnalyserLfd(l);
        return true;
    case CodePROJDEF:
        AnalyserProjDef(l);
        return true;
    case CodeRELAX:
        AnalyserRelax(l);
        return true;
    case CodeAMORT:
        AnalyserAmort(l);
        return true;
    case CodeBLOCAGELAT:
        AnalyserBlocageLat(l);
        return true;
    case CodeXSO:
        AnalyserXso(l);
        return true;
    // PERVAR is handled here rather than with the other type commands because that path calls
    // EffacerMemoirePRS, and PERVAR continues the last PRS.
    case CodePERVAR:
        UA_TypesBarres::AnalyserCdeType(code, l);
        return true;
    default:
        return false;
    }
}

// The sub-commands that need a current material; false for any other code.
bool AnalyserReglageAvecMateriau(qint32 code, TAnalFic& l)
{
    // The code is recognised before the material is tested, so an unknown word falls through to
    // error 9 instead of being reported as a missing material.
    const bool type = EstCdeType(code);
    const bool edition = UA_EditionBarres::EstCdeEditionBarres(code);
    if (!type && !edition && code != CodeANGLE && code != CodeORI && code != CodePARAMS)
        return false;
    if (!UA_Materiau::MateriauCourant)
        Uerr::SignalerErreur(187);
    UA_TypesBarres::EffacerMemoirePRS();
    if (type) {
        UA_TypesBarres::AnalyserCdeType(code, l);
        return true;
    }
    if (edition) {
        UA_EditionBarres::AnalyserCdeEditionBarres(code, l);
        return true;
    }
    switch (code) {
    case CodeANGLE:
        AnalyserAngle(l);
        break;
    case CodeORI:
        AnalyserOri(l);
        break;
    default: {
        // Only PARAMS can reach this case, given the filter at the top.
        TLecteurParamsAnalFic lecteur(l);
        UParams::AnalyserParamsCalcul(3, lecteur, 190);
        break;
    }
    }
    return true;
}

// The analysis start: the segment counts back to the settings' default, and the block
// insertion defines its bars through this module.
void InitialiserAnalyseBarres()
{
    // Runs at the start of each analysis through the step registered in DemarrerModule. It takes
    // the default as it stands and does not reset the default itself.
    Reglages.NbTron = UO_Barre::NbTronDefaut;
    UA_EditionBarres::InitialiserEditionBarres();
    // The projection codes outlive a block start, not the study that gave them.
    Reglages.FixRotX1 = 0;
    Reglages.FixRotX2 = 0;
    // The type table was emptied: no current type or arc type may survive from the last study.
    UA_TypesBarres::InitialiserBlocTypes();
    UO_BLOC::ProcDefinirBarre = [](TElt* barre, qint32 numero, TNoeud* n1, TNoeud* n2, bool appliquer) {
        DefinirBarre(barre, numero, n1, appliquer, n2);
    };
}

} // namespace

// ---------------------------------------------------------------------------

void InitialiserBlocBarres(bool dejaOuvert, bool influenceTranchant, qint32 mode,
                           const TRelaxationsLues& relaxationsDefaut)
{
    if (mode == 2 && relaxationsDefaut.Prefixe)
        Uerr::SignalerErreur(47);
    // These three settings survive the reset of the structure that follows; everything else
    // returns to its initial value at each block start.
    const qint32 nbTron = Reglages.NbTron;
    const qint32 fixRot1 = Reglages.FixRotX1;
    const qint32 fixRot2 = Reglages.FixRotX2;
    Reglages = TReglagesBarres();
    Reglages.NbTron = nbTron;
    Reglages.FixRotX1 = fixRot1;
    Reglages.FixRotX2 = fixRot2;
    Reglages.RelaxDefaut = {relaxationsDefaut.Valeurs[0], relaxationsDefaut.Valeurs[1]};
    UA_TypesBarres::TReglagesTypes& t = UA_TypesBarres::Reglages;
    t.ModeBloc = mode;
    t.InfluenceTranchant = influenceTranchant;
    // These type settings are reset only for a block not yet open, so reopening it keeps what was
    // set before.
    if (!dejaOuvert) {
        t.CoefBlocageLat = 1;
        t.VerifierContraintesSurFibres = false;
        t.SecNsSecB = 0.95;
    }
    UA_TypesBarres::InitialiserBlocTypes();
}

void AnalyserLigneBarres(TAnalFic& lecteur)
{
    const qint32 debut = lecteur.PCar;
    const qint32 code = lecteur.LireMotReserve();
    // No reserved word means a line of bars. The cursor returns to the start because the first
    // list begins there.
    if (code == 0) {
        lecteur.PCar = debut;
        AnalyserLigneDeBarres(lecteur);
        return;
    }
    // Each reader returns false for a code that is not its own, so the line passes from one to the
    // next and only a word none of them knows reaches error 9.
    if (UA_Materiau::AnalyserCdeMateriau(code, lecteur))
        return;
    if (AnalyserReglageSansMateriau(code, lecteur))
        return;
    if (AnalyserReglageAvecMateriau(code, lecteur))
        return;
    Uerr::SignalerErreur(9);
}

void AppliquerOptionsBarre(TBarrePoutre* barre, qint32 numero)
{
    const TReglagesBarres& r = Reglages;
    // Without a B or N prefix in the settings, the bar keeps the value it was created with.
    if (r.PrefixeRelax)
        barre->BarRIN = r.NRelax;
    barre->ixParamsBarres0 = UParams::IxParamsBarresCourant;
    barre->Aplomb = r.Aplomb;
    barre->FixRotX1 = r.FixRotX1;
    barre->FixRotX2 = r.FixRotX2;
    barre->Angle = r.Angle;
    barre->RepTrv = UO_Repere::RepereTravailActif() ? UO_Repere::RepereCourant : nullptr;
    barre->Couche = UO_Couches::CoucheCourante;
    barre->TypeOrient = r.TypeOrient;
    barre->NdOrient = nullptr;
    if (r.TypeOrient == 1) {
        barre->NdOrient = UO_Noeud::TrouverNoeud(r.NdOrient, true, 0);
        if (!barre->NdOrient)
            Uerr::ErreurBarreNoeud(QString::number(numero), QString::number(r.NdOrient), 8);
    }
}

TBarre* NouvelleBarre(qint32 numero)
{
    TTypeBarre* type = UA_TypesBarres::TypeBarreCourant;
    // A type still being defined is checked before the bar exists, so a faulty type stops the
    // reading first. The current type is then read again below, after that check.
    if (type && type->EnDefinition)
        UA_TypesBarres::ControlerTypeCourant();
    TBarre* b = TBarre::Create();
    AppliquerOptionsBarre(b, numero);
    const TReglagesBarres& r = Reglages;
    b->NbTronFV = r.NbTron;
    b->Relax.x = r.RelaxDefaut[0];
    b->Relax.y = r.RelaxDefaut[1];
    b->matE = UA_Materiau::MateriauCourant;
    // A type still in definition is frozen when the bar is defined.
    type = UA_TypesBarres::TypeBarreCourant;
    if (type && !type->EnDefinition)
        b->SetTypeB(type);
    b->TypeExtr = r.TypeExtr;
    b->LgXRig = r.LgXRig;
    b->SplExSpl = r.SplExSpl;
    DonnerReglagesFlambement(b);
    return b;
}

// The _p fields keep the lengths as given and the others are the working values. Both start equal;
// for proportional lengths only the working values are recomputed later.
void DonnerReglagesFlambement(TBarre* b)
{
    const TReglagesBarres& r = Reglages;
    b->SetValLfdOk(r.ValLfdOk);
    b->SetLfdPropL(r.LfdPropL);
    b->SetLfdPropLPoutre(r.LfdPropLPoutre);
    b->Lfy_p = b->LfY = r.LfY;
    b->Lfz_p = b->LfZ = r.LfZ;
    b->Ldev_p = b->Ldev = r.Ldev;
    b->CoefC = r.CoefC;
    b->CoefEC3Kc = r.CoefEC3Kc;
    b->CoefEC3C2xV = r.CoefEC3C2xV;
    b->AlphaLTSelonAN = r.AlphaLTSelonAN;
}

// Shared by the bar lines and block insertion. All checks come before registration, so a refused
// bar enters neither the model nor the active groups. With appliquerType false the bar keeps the
// type it already has.
void DefinirBarre(TElt* barre, qint32 numero, TNoeud* origine, bool appliquerType, TNoeud* extremite)
{
    UGlobAnalyse::VerifierNumero(numero);
    if (!origine || !extremite)
        Uerr::SignalerErreur(22);
    const QString texteNumero = QString::number(numero);
    if (!MVOANA_G::NumeroBarreLibre(numero))
        Uerr::ErreurBarre(texteNumero, 20);
    barre->NumExOXQ = numero;
    barre->Nds[0] = origine;
    barre->Nds[1] = extremite;
    barre->nbndselt = 2;
    auto* bp = dynamic_cast<TBarrePoutre*>(barre);
    auto* b = dynamic_cast<TBarre*>(barre);
    if (bp) {
        // The nodes must be set before this call and the length tests that follow. The negated
        // comparison also refuses a length that is not a number.
        bp->GenMcb(false);
        if (!(bp->LongueurBP() >= UDivParEd::LONGUEURMINIBARRE))
            Uerr::ErreurBarre(texteNumero, 38);
    }
    if (b && b->LongueurNulle())
        Uerr::ErreurBarre(texteNumero, 44);
    barre->ixAmort0 = Reglages.IxAmort;
    if (MVOANA_G::ModeLIST) {
        // The type is attached only at the end of the function, so the listing takes the current
        // type when that is the one to be applied.
        const TTypeBarre* type =
            appliquerType ? UA_TypesBarres::TypeBarreCourant : (b ? b->TypeB() : nullptr);
        const QString texte = barre->NumObj(0).rightJustified(10) + origine->NumObj(0).rightJustified(10) +
                              extremite->NumObj(0).rightJustified(10) +
                              (type ? type->NomProfilFichierTVK : QString()).rightJustified(20);
        UGlobAnalyse::ProcInfoCalcul(texte, 0, QChar(u'L'), 0);
    }
    UEltsGlb::EnregistrerElement(barre);
    UO_Groupe::InscrireDansGroupesActifs(barre, false);
    if (appliquerType && b) {
        // A type in definition is frozen by its first bar, and SetTypeB comes after that, so the
        // bar receives the frozen type.
        if (UA_TypesBarres::TypeBarreCourant && UA_TypesBarres::TypeBarreCourant->EnDefinition)
            UA_TypesBarres::FigerTypeCourant();
        b->SetTypeB(UA_TypesBarres::TypeBarreCourant);
    }
}

// Looks the nodes up by number so that a missing one is reported with both the bar and the node,
// which DefinirBarre could not do from a null pointer.
void DefinirBarreNumeros(TElt* barre, qint32 numero, qint32 origine, bool appliquerType, qint32 extremite)
{
    TNoeud* n1 = UO_Noeud::TrouverNoeud(origine, false, 0);
    if (!n1)
        Uerr::ErreurBarreNoeud(QString::number(numero), QString::number(origine), 8);
    TNoeud* n2 = UO_Noeud::TrouverNoeud(extremite, false, 0);
    if (!n2)
        Uerr::ErreurBarreNoeud(QString::number(numero), QString::number(extremite), 8);
    DefinirBarre(barre, numero, n1, appliquerType, n2);
}

// With a code of 0 or less a missing element is returned as null; with a positive code the error
// is raised and the caller can use the result directly.
TElt* TrouverElementOuSignaler(qint32 numero, qint32 code)
{
    TElt* e = UEltsGlb::TrouverElement(numero);
    if (!e && code > 0)
        Uerr::ErreurBarre(QString::number(numero), code);
    return e;
}

// A bar has priority over a beam with the same number. An element of another kind does not count
// as found, and the search goes on among the beams.
TBarrePoutre* TrouverBarreOuPoutre(qint32 numero, qint32 code)
{
    if (auto* b = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(numero)))
        return b;
    if (TPoutre* p = UO_Poutre::TrouverPoutre(numero))
        return p;
    if (code > 0)
        Uerr::SignalerErreur(code, QStringLiteral("barre/poutre ") + QString::number(numero));
    return nullptr;
}

void FinaliserBarres()
{
    if (TElements* elements = UO_Elts::ElementsModele) {
        for (qint32 i = 0; i < elements->Count(); ++i) {
            auto* b = dynamic_cast<TBarre*>(elements->GetItem(i));
            if (!b)
                continue;
            // A bar may be created without a type, but it cannot stay so at the end of the block:
            // error 52 names the first one found.
            if (!b->TypeB())
                Uerr::ErreurBarre(b->NumObj(0), 52);
            b->CalculerCourbesFlb();
        }
    }
    UO_Type::NumeroterTypesBarres();
    // A block read after LIAISONS missed that start's conversion of proportional buckling
    // lengths; the conversion works from the given values, so running it again changes nothing
    // for the other bars.
    if (MVOANA_G::EtatAnalyse.cdeLiaisOK)
        AppliquerProportionsFlambement();
}

void AppliquerProportionsFlambement()
{
    TElements* elements = UO_Elts::ElementsModele;
    if (!elements)
        return;
    for (qint32 i = 0; i < elements->Count(); ++i) {
        auto* b = dynamic_cast<TBarre*>(elements->GetItem(i));
        if (!b || !b->ValLfdOk() || !b->LfdPropL())
            continue;
        // The reference is the beam's length when PP was given and the bar belongs to a beam,
        // otherwise the bar's own length. A ratio of 0.7 on a length of 5 gives 3.5.
        const double l = b->LfdPropLPoutre() && b->MaPoutre ? b->MaPoutre->LongueurBP() : b->LBarre();
        // Zero or negative values are not ratios and stay as given. Ldev needs no such test
        // because LFD refuses a negative one.
        if (b->Lfy_p > 0)
            b->LfY = b->Lfy_p * l;
        if (b->Lfz_p > 0)
            b->LfZ = b->Lfz_p * l;
        b->Ldev = b->Ldev_p * l;
    }
}

bool FonctionLongueurBarre(double& resultat, qint32 numero)
{
    auto* bp = dynamic_cast<TBarrePoutre*>(UEltsGlb::TrouverElement(numero));
    if (!bp)
        return false;
    // Dividing by the length factor returns the result in the unit used by the text. For a number
    // that is neither bar nor beam, resultat is left untouched.
    resultat = bp->LongueurBP() / UUnites::FacteurLongueur();
    return true;
}

// ---------------------------------------------------------------------------

qint32 LirePrefixeComposante(TAnalFic& lecteur)
{
    const qint32 p = lecteur.PCar;
    const QString mot = lecteur.LireNom();
    static const QStringList composantes = {QStringLiteral("TX"), QStringLiteral("TY"), QStringLiteral("TZ"),
                                            QStringLiteral("RX"), QStringLiteral("RY"), QStringLiteral("RZ")};
    // The prefix chooses the base and the component adds its rank: TX gives 330, KRX 353, LRY 344
    // and BTZ 362.
    qint32 base = -1;
    QString reste = mot;
    if (mot.size() == 3) {
        switch (mot[0].unicode()) {
        case u'L':
            base = 340;
            break;
        case u'K':
            base = 350;
            break;
        case u'B':
            base = 360;
            break;
        default:
            break;
        }
        reste = mot.mid(1);
    } else if (mot.size() == 2) {
        base = 330;
    }
    const qint32 k = base < 0 ? -1 : qint32(composantes.indexOf(reste));
    // Any other word gives 0 and puts the cursor back, so callers can try a component without
    // losing the word.
    if (k < 0) {
        lecteur.PCar = p;
        return 0;
    }
    return base + k;
}

bool LireMasqueComposantes(TAnalFic& lecteur, std::array<qint32, 6>& etats)
{
    const qint32 p = lecteur.PCar;
    lecteur.SautBlancs();
    // Without the star nothing is consumed and etats is unchanged; the caller then tries single
    // components.
    if (lecteur.CarPC() != u'*') {
        lecteur.PCar = p;
        return false;
    }
    lecteur.SautCar();
    // The word is read up to the next blank: "-" is one of its letters.
    QString mot;
    while (!lecteur.FinLigne() && lecteur.CarPC() != u' ' && lecteur.CarPC() != u'\t') {
        mot += lecteur.CarPC().toUpper();
        lecteur.IncPC(false);
    }
    lecteur.SautBlancs();
    // All six positions are compulsory, in the order TX to RZ. "--1-00" leaves TX, TY and RX
    // alone, holds TZ and releases RY and RZ.
    if (mot.size() != 6)
        Uerr::SignalerErreur(9, mot);
    for (int k = 0; k < 6; ++k) {
        switch (mot[k].unicode()) {
        case u'-':
            etats[size_t(k)] = -1;
            break;
        case u'0':
        case u'L':
        case u'O':
            etats[size_t(k)] = 0;
            break;
        case u'1':
        case u'B':
        case u'X':
            etats[size_t(k)] = 1;
            break;
        default:
            Uerr::SignalerErreur(9, mot);
        }
    }
    return true;
}

void LireRelaxations(TAnalFic& lecteur, TRelaxationsLues& relaxations)
{
    bool sansMot = false;
    LireRelaxationsInterne(lecteur, relaxations, sansMot);
}

void AppliquerRelaxations(TBarrePoutre* barre, const TRelaxationsLues& relaxations)
{
    if (auto* b = dynamic_cast<TBarre*>(barre)) {
        if (relaxations.Prefixe)
            b->BarRIN = relaxations.N;
        AppliquerBout(b, 1, relaxations);
        AppliquerBout(b, 2, relaxations);
        ControlerRelaxBarre(b);
        return;
    }
    auto* p = dynamic_cast<TPoutre*>(barre);
    if (!p || p->BarresPout.empty())
        return;
    // A beam is released at its own two ends: the origin of its first bar and the extremity of its
    // last. The inner joints are untouched, while the prefix goes to every bar.
    AppliquerBout(p->BarresPout.front(), 1, relaxations);
    ControlerRelaxBarre(p->BarresPout.front());
    AppliquerBout(p->BarresPout.back(), 2, relaxations);
    ControlerRelaxBarre(p->BarresPout.back());
    if (relaxations.Prefixe)
        for (TBarre* b : p->BarresPout)
            b->BarRIN = relaxations.N;
}

void ControlerRelaxBarre(TBarre* barre)
{
    // Origin in the high byte, extremity in the low one. A combination is refused when all its
    // bits are present: 257 is TX at both ends, and 4116 is RY at both ends plus TZ at the
    // extremity. The BIELLES pair 48 and 56 contains none of them and passes.
    const quint16 v = quint16((quint16(barre->Relax.x) << 8) | barre->Relax.y);
    for (quint16 m : CombinaisonsInterdites)
        if ((v & m) == m)
            Uerr::ErreurBarre(barre->NumObj(0), 47);
}

void AnalyserRelaxations(qint32, TAnalFic& lecteur)
{
    const QString liste = lecteur.LireListe();
    if (liste.isEmpty())
        Uerr::SignalerErreur(31);
    TListeSel sel(2);
    sel.Init(liste, nullptr);
    if (sel.Taille() == 0)
        Uerr::SignalerErreur(31);
    TRelaxationsLues r;
    bool sansMot = false;
    LireRelaxationsInterne(lecteur, r, sansMot);
    // A prefix alone is enough, otherwise at least one component must be given. sansMot is tested
    // separately because the reader fills the masks when no word is present, so the mask test
    // would miss that case.
    if (!r.Prefixe && (sansMot || (r.Masques[0] == 0 && r.Masques[1] == 0)))
        Uerr::SignalerErreur(9);
    qint32 n = 0;
    // The releases are read once, then applied to each number of the list. An unknown number
    // raises error 32, so no null pointer reaches AppliquerRelaxations.
    while (sel.LireNumeroSuivant(n, false))
        AppliquerRelaxations(TrouverBarreOuPoutre(n, 32), r);
}

// ---------------------------------------------------------------------------

void DemarrerModule()
{
    Reglages = TReglagesBarres();
    Reglages.NbTron = UDivParEd::NBTRONCONSDEF;
    mvoANA::AnalyserLigneBarres = AnalyserLigneBarres;
    mvoANA::LireRelaxations = LireRelaxations;
    mvoANA::InitialiserBlocBarres = InitialiserBlocBarres;
    mvoANA::FinaliserBarres = FinaliserBarres;
    mvoANA::AppliquerProportionsFlambement = AppliquerProportionsFlambement;
    // A function already installed is kept; this one only fills an empty place.
    if (!mvoANA::FixerMasqueDdlDefaut)
        mvoANA::FixerMasqueDdlDefaut = UA_LIAISONS::FixerMasqueDdlDefaut;
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitialiserReglagesBarres"),
                       InitialiserAnalyseBarres);
    UO_Analfic::FonctionLgBarre = FonctionLongueurBarre;
    mvoANA::CiblesRappels.FonctionLgBarre = FonctionLongueurBarre;
}

void ArreterModule()
{
    // An empty function under the same step name takes the place of InitialiserAnalyseBarres.
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitialiserReglagesBarres"), {});
    mvoANA::AnalyserLigneBarres = nullptr;
    mvoANA::LireRelaxations = nullptr;
    mvoANA::InitialiserBlocBarres = nullptr;
    mvoANA::FinaliserBarres = nullptr;
    mvoANA::AppliquerProportionsFlambement = nullptr;
    UO_Analfic::FonctionLgBarre = nullptr;
    Reglages = TReglagesBarres();
}

} // namespace UA_BARRES
