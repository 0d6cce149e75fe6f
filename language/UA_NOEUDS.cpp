/*
 * Reads the lines that define, move, rename or repeat nodes, and creates or changes the nodes
 * accordingly. Coordinates read in the current mode (Cartesian, cylindrical or spherical) become a
 * Cartesian point in the text's axes, then one in the working frame, then the global position kept
 * in the node; functions that need a node's coordinates go back the same way. The forms that
 * create or move nodes end in CreerNoeudDefini. The mode, the imposed coordinates and the move
 * flag are module state shared by these steps, so a line's meaning depends on the commands before
 * it. InitialiserModeCoordonnees puts that state back to its start.
 */
#include "language/UA_NOEUDS.h"

#include "foundation/Exception.h"
#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_Repere.h"
#include "language/UNonFinisAdmis.h"
#include "language/UO_Analfic.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "study/UGlobAnalyse.h"
#include "study/ULignesNoeuds.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace KQZR::UtilsVect;
using KQZR::Utils::ArrayOfInteger;
using MVOANA_G::LecteurEnCours;

namespace UA_NOEUDS {

// 0 is Cartesian, 1 to 3 cylindrical about X, Y, Z, and 4 to 6 spherical about X, Y, Z, the axes
// being those of the text.
quint8 ModeCoordonnees = 0;
TCoordonneesImposees CoordonneesImposees;
TEncombrementModele EncombrementModele;

namespace {

using namespace CodesMots;

constexpr double Pi = std::numbers::pi;
constexpr double DeuxPi = 2 * std::numbers::pi;

// Reserved-word codes of the node lines.
constexpr qint32 CodeDE = 303;
constexpr qint32 CodeSA = 309;
constexpr qint32 CodeSP = 310;
constexpr qint32 CodeDefcoo = 329;
constexpr qint32 CodeDeplacer = 1080;
constexpr qint32 CodeGroupes = 1081;
constexpr qint32 CodeCoond = 1099;
constexpr qint32 CodeTV = 1111;
constexpr qint32 CodeNF = 1112;

// The most nodes one repeated generation may create (the limit of a list).
constexpr qint64 MaxNoeudsGeneration = 100000;

// The text is written with Y up: the model's own vertical, or the Y-vertical input of EC.
bool TexteAxeYVertical()
{
    return UGlobAnalyse::AxeVerticalZ == 0 || SaisieAxeYVertical();
}

// The text's Cartesian point in working-frame axes, and back.
TV3R TexteEnModele(const TV3R& p)
{
    // With the Y-vertical input, text (1, 2, 3) becomes model (1, -3, 2), and ModeleEnTexte turns
    // that back into (1, 2, 3). The two must stay exact inverses, since positions go both ways.
    return SaisieAxeYVertical() ? TV3R(p.x, -p.z, p.y) : p;
}

TV3R ModeleEnTexte(const TV3R& p)
{
    return SaisieAxeYVertical() ? TV3R(p.x, p.z, -p.y) : p;
}

// 0-based index of the axis of a mode (modes 1 to 6).
qint32 IndiceAxeMode(qint32 mode)
{
    // Mode 5 gives (5 - 1) % 3 = 1, the Y axis, as mode 2 does.
    return (mode - 1) % 3;
}

// 0-based index of an axis letter, -1 for another character.
qint32 IndiceAxeLettre(QChar c)
{
    switch (c.unicode()) {
    case u'X':
    case u'x':
        return 0;
    case u'Y':
    case u'y':
        return 1;
    case u'Z':
    case u'z':
        return 2;
    default:
        return -1;
    }
}

double& Composante(TV3R& v, qint32 i0)
{
    // TV3R counts its components from 1, the indices here from 0.
    return v(i0 + 1);
}

double Composante(const TV3R& v, qint32 i0)
{
    return v(i0 + 1);
}

// What may follow a node definition.
struct TOptionsNoeud
{
    bool Descriptif = false;
    bool NonFusionnable = false;
    QStringList Groupes;
    QString Nom;
};

// One of D and NF.
void LireDescriptifOuNF(TAnalFic& l, TOptionsNoeud& o)
{
    // At most one of the two words is taken here, whereas DefinirNoeudsParCoordonnees accepts
    // both, D before NF.
    if (l.LireMotAttendu(CodeD))
        o.Descriptif = true;
    else if (l.LireMotAttendu(CodeNF))
        o.NonFusionnable = true;
}

// "= name"; error 9 when the name is missing.
bool LireNomEgal(TAnalFic& l, QString& nom)
{
    l.SautBlancs();
    // Without the sign only blanks are passed and nom keeps its value, so the option can simply be
    // tried.
    if (l.CarPC() != u'=')
        return false;
    l.IncPC(true);
    nom = l.LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    return true;
}

// The names after GROUPES, up to the first thing that is not a name.
void LireGroupes(TAnalFic& l, QStringList& groupes)
{
    for (;;) {
        const QString nom = l.LireNom();
        if (nom.isEmpty())
            break;
        groupes.append(nom);
    }
    if (groupes.isEmpty())
        Uerr::SignalerErreur(9);
}

// A list of nodes on the line, expanded; error 9 when it is empty.
ArrayOfInteger LireListeNoeuds(TAnalFic& l)
{
    const QString texte = l.LireListe();
    if (texte.isEmpty())
        Uerr::SignalerErreur(9);
    ArrayOfInteger numeros;
    qint32 nombre = 0;
    UO_Groupe::LireListeNumeros(texte, 1, numeros, nombre);
    // A text may be there and still expand to nothing. Callers count on at least one number, for
    // they take the first and the last without a test.
    if (numeros.empty())
        Uerr::SignalerErreur(9);
    return numeros;
}

TNoeud* NoeudExistant(qint32 numero)
{
    // The last argument 0 asks for no error, so a missing node comes back null; the other searches
    // here pass 8.
    return UO_Noeud::TrouverNoeud(numero, true, 0);
}

// The node of each number (error 8 with the node prefix for one that does not exist).
std::vector<TNoeud*> NoeudsSources(const ArrayOfInteger& numeros)
{
    // Same order and length as the numbers, duplicates included, so that index i means the same
    // node in both lists.
    std::vector<TNoeud*> r;
    r.reserve(numeros.size());
    for (qint32 n : numeros)
        r.push_back(UO_Noeud::TrouverNoeud(n, true, 8));
    return r;
}

// A transformation's node and real: error 6 when missing, 8 for a node that does not exist.
TNoeud* LireNoeudTransformation(TAnalFic& l)
{
    qint32 n = 0;
    if (!l.LireNbr(n, false))
        Uerr::SignalerErreur(6);
    return UO_Noeud::TrouverNoeud(n, true, 8);
}

double LireReelTransformation(TAnalFic& l)
{
    double x = 0;
    if (!l.LireNbr(x, false))
        Uerr::SignalerErreur(6);
    return x;
}

// The image of a point of the working frame; the repeated generation chains these.
TV3R AppliquerEnRepTrav(qint32 genre, const TV3R& p, const TV3R& donnees, double facteur, QChar axe)
{
    switch (genre) {
    case TrTranslation:
        // The addition is made in the coordinates of the mode, so a translation can turn: in
        // cylindrical mode about Z, (2, 0, 0) moved by an angle of π/2 becomes (0, 2, 0).
        return PointDeCooMode(SommeV3R(CooModeDePoint(p), donnees));
    case TrSymetrie:
        // The image is centre - factor × (point - centre). With the centre at 2 and the point at
        // 5, a factor of 1 gives -1, and 0.5 gives 0.5.
        return SommeMultV3R(donnees, DiffV3R(p, donnees), -facteur);
    case TrAxe:
    case TrPlan: {
        // Axis letters are the text's.
        const qint32 a = IndiceAxeLettre(axe);
        if (a < 0)
            break;
        TV3R t = ModeleEnTexte(p);
        const TV3R c = ModeleEnTexte(donnees);
        // An axis symmetry changes the two components across the axis, a plane symmetry only the
        // one along the letter. With letter Z, centre (1, 1, 1), factor 1 and point (3, 4, 5), the
        // axis gives (-1, -2, 5) and the plane (3, 4, -3).
        for (qint32 i = 0; i < 3; ++i)
            if ((i == a) == (genre == TrPlan))
                Composante(t, i) = Composante(c, i) - facteur * (Composante(t, i) - Composante(c, i));
        return TexteEnModele(t);
    }
    default:
        break;
    }
    // Reached by a kind without a case above or by a bad axis letter; LireTransformation refuses
    // such letters and the callers here keep TrVecteurNoeuds away, so this marks a programming
    // error.
    throw Exception(QStringLiteral("erreur conception : transformation de noeud %1 (axe '%2') non applicable")
                        .arg(genre)
                        .arg(axe));
}

// Every node of the list exists and the line only renames it or changes its kind.
void ModifierNoeudsExistants(TAnalFic& l, const ArrayOfInteger& numeros)
{
    // Anything but D, NF or a name is refused, so a list of nodes that all exist cannot be given
    // new coordinates unless DEPLACER is used.
    const qint32 code = l.LireMotReserve();
    QString nom;
    if (code == CodeD || code == CodeNF) {
        for (qint32 n : numeros)
            UO_Noeud::RetirerNoeudNonReference(NoeudExistant(n), code);
    } else if (code == 0 && LireNomEgal(l, nom)) {
        for (qint32 n : numeros)
            NoeudExistant(n)->SetNomObj(nom);
    } else {
        Uerr::SignalerErreur(7, QStringLiteral("liste de noeuds"));
    }
}

// R count increment transformation DE list [D|NF] [= name].
void GenererRepetition(TAnalFic& l)
{
    qint32 nombre = 0;
    qint32 increment = 0;
    if (!l.LireNbr(nombre, true) || !l.LireNbr(increment, true) || nombre < 0)
        Uerr::SignalerErreur(4);
    TV3R donnees;
    qint32 genre = 0;
    QChar axe;
    TNoeud* origine = nullptr;
    double facteur = 1;
    // A vector between nodes is refused because AppliquerEnRepTrav, used below, cannot apply it.
    if (!LireTransformation(donnees, genre, axe, origine, facteur) || genre == TrVecteurNoeuds)
        Uerr::SignalerErreur(6);
    if (!l.LireMotAttendu(CodeDE))
        Uerr::SignalerErreur(9);
    const ArrayOfInteger numeros = LireListeNoeuds(l);
    const std::vector<TNoeud*> sources = NoeudsSources(numeros);
    // Counted in 64 bits, as the product of two large counts would not fit in 32. A list of 400
    // nodes may be repeated 250 times, giving exactly 100000, but not 251 times.
    if (qint64(nombre) * qint64(sources.size()) > MaxNoeudsGeneration)
        Uerr::SignalerErreur(17);
    // Numbers checked before any node is created (and before they could overflow).
    for (qint32 s : numeros)
        for (const qint64 v : {qint64(s) + increment, qint64(s) + qint64(nombre) * increment})
            if (v < 1 || v > 999999999)
                Uerr::ErreurNoeud(QString::number(v), 34);
    TOptionsNoeud o;
    LireDescriptifOuNF(l, o);
    LireNomEgal(l, o.Nom);
    for (size_t i = 0; i < sources.size(); ++i) {
        TV3R p = UA_Repere::CooGenEnRepTrav(sources[i]->Co);
        qint32 numero = numeros[i];
        for (qint32 k = 0; k < nombre; ++k) {
            // Source 10 with an increment of 5 and a count of 3 gives 15, 20 and 25. The check on
            // the first and last numbers covers those between, since the step is constant.
            numero += increment;
            // Each image is made from the one before, not from the source: translations add up,
            // and a symmetry of factor 1 applied twice comes back to the source's position.
            p = AppliquerEnRepTrav(genre, p, donnees, facteur, axe);
            CreerNoeudDefini(numero, p, o.Descriptif, false, o.Nom, o.NonFusionnable);
        }
    }
}

// L TV [F] n1 n2 d [D|NF] [= name]: node i at Co(n1) + i·v.
void GenererLeLongDuVecteur(TAnalFic& l, const ArrayOfInteger& numeros, const TV3R& vecteur,
                            const TNoeud* origine)
{
    // The vector is a straight Cartesian one, so the other modes are refused.
    if (ModeCoordonnees != 0)
        Uerr::SignalerErreur(9, QString(), QStringLiteral("le mode doit être COR"));
    TOptionsNoeud o;
    LireDescriptifOuNF(l, o);
    LireNomEgal(l, o.Nom);
    // The origin's Co and the vector are both global, hence the true passed for pointGlobal below:
    // no frame conversion takes place.
    const TV3R base = origine->Co;
    // The origin itself is not counted: from x = 1 with a vector of 2 along X, the nodes fall at
    // 3, 5 and 7.
    for (size_t i = 0; i < numeros.size(); ++i)
        CreerNoeudDefini(numeros[i], SommeMultV3R(base, vecteur, double(i + 1)), o.Descriptif, true, o.Nom,
                         o.NonFusionnable);
}

// L transformation [DE list2] [D|NF] [= name].
void GenererParTransformation(TAnalFic& l, const ArrayOfInteger& numeros, qint32 genre, const TV3R& donnees,
                              double facteur, QChar axe)
{
    // The sources are a list after DE or, under DEPLACER, the moved nodes themselves. Without
    // either, there is nothing to transform.
    ArrayOfInteger numSources;
    if (l.LireMotAttendu(CodeDE))
        numSources = LireListeNoeuds(l);
    else if (CoordonneesImposees.Deplacer)
        numSources = numeros;
    else
        Uerr::SignalerErreur(9);
    // Sources and results are paired by their rank in the lists.
    if (numSources.size() != numeros.size())
        Uerr::SignalerErreur(5);
    // The sources' positions before any of them moves.
    std::vector<TV3R> positions;
    positions.reserve(numSources.size());
    for (const TNoeud* s : NoeudsSources(numSources))
        positions.push_back(s->Co);
    TOptionsNoeud o;
    LireDescriptifOuNF(l, o);
    LireNomEgal(l, o.Nom);
    for (size_t i = 0; i < numeros.size(); ++i)
        CreerNoeudDefini(numeros[i], AppliquerTransformation(genre, positions[i], donnees, facteur, axe),
                         o.Descriptif, false, o.Nom, o.NonFusionnable);
}

// L [point1] [point2] [D] [NF] [GROUPES name ...] [= name], or DEPLACER L point.
void DefinirNoeudsParCoordonnees(TAnalFic& l, const ArrayOfInteger& numeros)
{
    const size_t m = numeros.size();
    // Every node of the list goes to the one point read.
    if (CoordonneesImposees.Deplacer) {
        const TV3R p = PointDeCooMode(LirePointNoeud());
        for (qint32 n : numeros)
            CreerNoeudDefini(n, p, false, false, QString(), false);
        return;
    }
    // An end of the list that already exists supplies its own position, and no point is read for
    // it.
    const TNoeud* premier = NoeudExistant(numeros.front());
    const TNoeud* dernier = m > 1 ? NoeudExistant(numeros.back()) : nullptr;
    if (premier && m == 1)
        Uerr::SignalerErreur(4);
    // Both ends are brought into the mode's coordinates so that the interpolation follows them: in
    // cylindrical mode, between angles 0 and π/2 at one radius, the middle of three nodes lies at
    // π/4 on the arc, not on the chord.
    const TV3R p1 = premier ? CooModeDePoint(UA_Repere::CooGenEnRepTrav(premier->Co)) : LirePointNoeud();
    TV3R pas;
    if (m > 1) {
        const TV3R pm = dernier ? CooModeDePoint(UA_Repere::CooGenEnRepTrav(dernier->Co)) : LirePointNoeud();
        TV3R d = DiffV3R(pm, p1);
        // Equal end angles go round a full turn.
        if (ModeCoordonnees >= 1 && d.y == 0)
            d.y = DeuxPi;
        // Only the spherical modes hold an angle in the third value; in the cylindrical ones it is
        // a height, where equal ends are simply equal.
        if (ModeCoordonnees >= 4 && d.z == 0)
            d.z = DeuxPi;
        // m nodes span m - 1 intervals, ends included: on a full turn five nodes stand a quarter
        // turn apart and the fifth falls where the first is. The test on m keeps the divisor above
        // zero.
        pas = MultV3R(d, 1.0 / double(m - 1));
    }
    TOptionsNoeud o;
    // The options are tried in this fixed order, so D must be written before NF, then GROUPES,
    // then the name.
    o.Descriptif = l.LireMotAttendu(CodeD);
    o.NonFusionnable = l.LireMotAttendu(CodeNF);
    if (l.LireMotAttendu(CodeGroupes))
        LireGroupes(l, o.Groupes);
    LireNomEgal(l, o.Nom);
    for (size_t i = 0; i < m; ++i) {
        // An existing end is left untouched: it takes neither the options, the groups nor the name
        // of the line.
        if ((i == 0 && premier) || (i == m - 1 && dernier))
            continue;
        TNoeud* nd = CreerNoeudDefini(numeros[i], PointDeCooMode(SommeMultV3R(p1, pas, double(i))),
                                      o.Descriptif, false, o.Nom, o.NonFusionnable);
        for (const QString& g : o.Groupes)
            UO_Groupe::AjouterAuGroupeNomme(nd, g);
    }
}

// DEFCOO [k [v]].
void AnalyserDefcoo(TAnalFic& l)
{
    // With nothing after it, the command frees the coordinates; with a position alone it frees
    // that one; with a value it imposes it.
    if (l.FinLigne()) {
        ImposerCoordonnee(0, false, 0);
        return;
    }
    qint32 k = 0;
    if (!l.LireNbr(k, 1, 3))
        Uerr::SignalerErreur(9);
    // In a plane problem the coordinate across the plane is fixed by the program and cannot be set
    // here.
    if (UOptionsEtude::ProblemePlan && k == PositionPlan())
        Uerr::SignalerErreur(198);
    if (l.FinLigne()) {
        ImposerCoordonnee(k, false, 0);
        return;
    }
    double v = 0;
    if (!l.LireNbr(v, false))
        Uerr::SignalerErreur(9);
    // The value is kept as written, in the user's units: LireCoordonneesMode converts it together
    // with the values it reads.
    ImposerCoordonnee(k, true, v);
}

} // namespace

// =============================================================================================

void DemarrerModule()
{
    InitialiserModeCoordonnees();
    // Through these pointers the line reader reaches node positions without depending on this
    // module; ArreterModule takes them away again.
    UO_Analfic::FonctionCoordNoeud = FonctionCoordonneeNoeud;
    UO_Analfic::FonctionDistNoeuds = FonctionDistanceNoeuds;
}

void ArreterModule()
{
    UO_Analfic::FonctionCoordNoeud = nullptr;
    UO_Analfic::FonctionDistNoeuds = nullptr;
}

void InitialiserModeCoordonnees()
{
    ModeCoordonnees = 0;
    // This frees the coordinate across the plane as well. A plane problem gets it back at the next
    // ImposerCoordonnee, which the start of a node block and a change of mode both call.
    CoordonneesImposees = TCoordonneesImposees();
    EncombrementModele = TEncombrementModele();
    ULignesNoeuds::Vider();
}

bool SaisieAxeYVertical()
{
    return UOptionsEtude::SaisieAxeYVertical;
}

void AnalyserModeCoordonnees(qint32 code)
{
    TAnalFic& l = LecteurEnCours();
    if (code == CodeCOR) {
        ModeCoordonnees = 0;
    } else if (code == CodeCOP || code == CodeCOS) {
        const bool cos = code == CodeCOS;
        qint32 axe = 0;
        l.SautBlancs();
        if (l.FinLigne()) {
            // Without a letter the cylindrical axis is Z, while the spherical one is the vertical
            // of the text, Y or Z.
            axe = cos ? (TexteAxeYVertical() ? 1 : 2) : 2;
        } else {
            axe = IndiceAxeLettre(l.UpCarPC());
            if (axe < 0)
                Uerr::SignalerErreur(9);
            l.IncPC(true);
        }
        // COP about Z gives 1 + 2 = 3 and COS about Y gives 4 + 1 = 5, the numbering that
        // IndiceAxeMode undoes.
        ModeCoordonnees = quint8((cos ? 4 : 1) + axe);
    } else {
        throw Exception(QStringLiteral("erreur conception : mode de coordonnées %1").arg(code));
    }
    // A position changes meaning with the mode, the second being a length in one and an angle in
    // another, so imposed values cannot be carried over. The coordinate fixed by a plane problem
    // is worked out again too.
    ImposerCoordonnee(0, false, 0);
}

void AnalyserLigneNoeuds(bool debut)
{
    // The start of a block reads nothing: it only drops imposed coordinates left by an earlier
    // one.
    if (debut) {
        ImposerCoordonnee(0, false, 0);
        return;
    }
    // A point that is not finite is refused as a bad node definition (error 4), below.
    const UNonFinisAdmis::TGarde admis;
    TAnalFic& l = LecteurEnCours();
    // Read before the other words, and set before any node is handled, since CreerNoeudDefini
    // looks at this flag to choose between moving and creating.
    CoordonneesImposees.Deplacer = l.LireMotAttendu(CodeDeplacer);
    // The flag is the line's own: no later creation of a node may find it set.
    struct TFinDeLigne
    {
        // Done in a destructor, so that the flag falls on each return and also when an error
        // leaves by an exception.
        ~TFinDeLigne() { CoordonneesImposees.Deplacer = false; }
    } finDeLigne;
    const qint32 code = l.LireMotReserve();
    if (code == CodeDefcoo) {
        AnalyserDefcoo(l);
        return;
    }
    if (code == CodeR) {
        GenererRepetition(l);
        return;
    }
    if (code != 0)
        Uerr::SignalerErreur(13);

    const ArrayOfInteger numeros = LireListeNoeuds(l);
    // Only a list whose nodes all exist is taken as a change. As soon as one is missing, the line
    // is read as a definition.
    if (!CoordonneesImposees.Deplacer && NoeudsTousDefinis(numeros)) {
        ModifierNoeudsExistants(l, numeros);
        return;
    }
    TV3R donnees;
    qint32 genre = 0;
    QChar axe;
    TNoeud* origine = nullptr;
    double facteur = 1;
    // On false the reader is back where it was, so the coordinates are read from the same place.
    if (LireTransformation(donnees, genre, axe, origine, facteur)) {
        if (genre == TrVecteurNoeuds)
            GenererLeLongDuVecteur(l, numeros, donnees, origine);
        else
            GenererParTransformation(l, numeros, genre, donnees, facteur, axe);
        return;
    }
    DefinirNoeudsParCoordonnees(l, numeros);
}

qint32 PositionPlan()
{
    if (!UOptionsEtude::ProblemePlan)
        return 0;
    // Cartesian: Z when the text has Y up, Y otherwise. Cylindrical about Y or Z: the height along
    // the axis. In the other modes no single coordinate is fixed, hence 0.
    switch (ModeCoordonnees) {
    case 0:
        return TexteAxeYVertical() ? 3 : 2;
    case 2:
    case 3:
        return 3;
    default:
        return 0;
    }
}

void ImposerCoordonnee(qint32 position, bool imposee, double valeur)
{
    TCoordonneesImposees& c = CoordonneesImposees;
    if (position == 0) {
        for (qint32 i = 0; i < 3; ++i) {
            c.Imposee[i] = false;
            c.Valeur[i] = 0;
        }
    } else if (position >= 1 && position <= 3) {
        c.Imposee[position - 1] = imposee;
        c.Valeur[position - 1] = imposee ? valeur : 0;
    }
    // Applied last, whatever was asked, so that no call can free the coordinate across the plane.
    // This needs the mode to be up to date.
    if (const qint32 p = PositionPlan()) {
        c.Imposee[p - 1] = true;
        c.Valeur[p - 1] = 0;
    }
}

TV3R CooModeDeCartesien(const TV3R& point)
{
    const qint32 mode = ModeCoordonnees;
    if (mode < 1 || mode > 6)
        return point;
    const qint32 a = IndiceAxeMode(mode);
    // The two other axes follow in cyclic order, so the angle turns the same way about each axis.
    // About Y, the angle goes from Z towards X: point (1, 5, 0) gives radius 1, angle π/2, height
    // 5.
    const double u = Composante(point, (a + 1) % 3);
    const double v = Composante(point, (a + 2) % 3);
    const double h = Composante(point, a);
    const double r = std::hypot(u, v);
    double theta = 0;
    // On the axis the angle has no meaning and stays 0.
    if (r != 0) {
        // Close to a right angle the quotient v / u could overflow, so the angle is set directly.
        // Elsewhere the result runs from -π/2 to 3π/2: u = v = -1 gives 5π/4, not -3π/4.
        if (std::fabs(u / r) < 1e-20)
            theta = v < 0 ? -Pi / 2 : Pi / 2;
        else
            theta = std::atan(v / u) + (u < 0 ? Pi : 0);
    }
    if (mode <= 3)
        return TV3R(r, theta, h);
    // The third value becomes the elevation above the plane across the axis, from -π/2 to π/2 with
    // the sign of h, not the angle from the axis. For r = 3 and h = 4 the distance is 5 and the
    // elevation asin(0.8).
    const double rs = std::hypot(r, h);
    // A rounded |h| / R may pass 1 by an ulp: read it as 1, never as NaN.
    const double phi = rs == 0 ? 0 : std::copysign(std::asin(std::min(1.0, std::fabs(h) / rs)), h);
    return TV3R(rs, theta, phi);
}

TV3R CartesienDeCooMode(const TV3R& valeurs)
{
    const qint32 mode = ModeCoordonnees;
    if (mode < 1 || mode > 6)
        return valeurs;
    double r = valeurs.x;
    double h = valeurs.z;
    // A spherical point is first brought to a radius and a height: distance 2 and elevation π/6
    // give r ≈ 1.732 and h = 1. The rest is then common with the cylindrical modes.
    if (mode >= 4) {
        r = valeurs.x * std::cos(valeurs.z);
        h = valeurs.x * std::sin(valeurs.z);
    }
    const qint32 a = IndiceAxeMode(mode);
    TV3R p;
    // The same cyclic order as in CooModeDeCartesien; changed in one alone, points would no longer
    // come back to themselves.
    Composante(p, a) = h;
    Composante(p, (a + 1) % 3) = r * std::cos(valeurs.y);
    Composante(p, (a + 2) % 3) = r * std::sin(valeurs.y);
    return p;
}

TV3R CooModeDePoint(const TV3R& pointRepTrav)
{
    return CooModeDeCartesien(ModeleEnTexte(pointRepTrav));
}

TV3R PointDeCooMode(const TV3R& valeurs)
{
    return TexteEnModele(CartesienDeCooMode(valeurs));
}

namespace {

void MultiplierUnitesCoo(TV3R& v, bool appliquer)
{
    const double l = UUnites::FacteurLongueur();
    const double a = UUnites::FacteurAngle();
    auto f = [appliquer](double& x, double facteur) { x = appliquer ? x * facteur : x / facteur; };
    f(v.x, l);
    // The second value is a length only in Cartesian mode, and the third is an angle only in the
    // spherical ones.
    if (ModeCoordonnees != 0)
        f(v.y, a);
    else
        f(v.y, l);
    f(v.z, ModeCoordonnees >= 4 ? a : l);
}

} // namespace

void AppliquerUnitesCoo(TV3R& valeurs)
{
    MultiplierUnitesCoo(valeurs, true);
}

void RetirerUnitesCoo(TV3R& valeurs)
{
    MultiplierUnitesCoo(valeurs, false);
}

TV3R LireCoordonneesMode()
{
    TAnalFic& l = LecteurEnCours();
    const TCoordonneesImposees& c = CoordonneesImposees;
    // Only the coordinates that are not imposed are expected on the line; with all three imposed
    // nothing is read.
    const qint32 libres = qint32(std::count(std::begin(c.Imposee), std::end(c.Imposee), false));
    MVOANA_G::TTamponReels lus{};
    if (libres > 0)
        MVOANA_G::LireReelsSignes(l, lus, libres, QString(), libres);
    TV3R v;
    qint32 j = 0;
    // The values read fill the free places in order: with the second imposed at 5, the text 1 2
    // gives (1, 5, 2).
    for (qint32 i = 0; i < 3; ++i)
        Composante(v, i) = c.Imposee[i] ? c.Valeur[i] : lus[size_t(j++)];
    // Comes after the merge because the imposed values are also in the user's units.
    AppliquerUnitesCoo(v);
    return v;
}

TV3R LirePointNoeud()
{
    TAnalFic& l = LecteurEnCours();
    // The node's position is already in the calculation's units and so skips the conversion; it
    // only passes to the working frame and the current mode.
    if (l.LireMotAttendu(CodeCoond))
        return CooModeDePoint(UA_Repere::CooGenEnRepTrav(LireNoeudOblig()->Co));
    return LireCoordonneesMode();
}

TNoeud* LireNoeudOblig()
{
    qint32 n = 0;
    if (!LecteurEnCours().LireNbr(n, false))
        Uerr::SignalerErreur(9);
    return UO_Noeud::TrouverNoeud(n, true, 8);
}

bool LireTransformation(TV3R& donnees, qint32& genre, QChar& axe, TNoeud*& noeudOrigine, double& facteur)
{
    TAnalFic& l = LecteurEnCours();
    // Kept so that a word which is no transformation can be given back to the next reader.
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    axe = QChar();
    noeudOrigine = nullptr;
    facteur = 1;
    switch (code) {
    case CodeT:
        genre = TrTranslation;
        // Stays in the coordinates of the mode, as the translation in AppliquerEnRepTrav adds it
        // there. Coordinates imposed by DEFCOO count here too.
        donnees = LirePointNoeud();
        return true;
    case CodeS:
    case CodeSA:
    case CodeSP:
        genre = code == CodeS ? TrSymetrie : code == CodeSA ? TrAxe : TrPlan;
        if (code != CodeS) {
            l.SautBlancs();
            axe = l.UpCarPC();
            if (IndiceAxeLettre(axe) < 0)
                Uerr::SignalerErreur(6);
            l.IncPC(true);
        }
        noeudOrigine = LireNoeudTransformation(l);
        // The centre is needed in the working frame, where AppliquerEnRepTrav computes the image.
        donnees = UA_Repere::CooGenEnRepTrav(noeudOrigine->Co);
        facteur = LireReelTransformation(l);
        return true;
    case CodeTV: {
        genre = TrVecteurNoeuds;
        const bool facteurSeul = l.LireMotAttendu(CodeF);
        qint32 n1 = 0;
        qint32 n2 = 0;
        if (!l.LireNbr(n1, false) || !l.LireNbr(n2, false) || n1 == n2)
            Uerr::SignalerErreur(6);
        noeudOrigine = UO_Noeud::TrouverNoeud(n1, true, 8);
        const TNoeud* fin = UO_Noeud::TrouverNoeud(n2, true, 8);
        const double d = LireReelTransformation(l);
        if (d == 0)
            Uerr::SignalerErreur(6);
        // A difference of global positions, to suit GenererLeLongDuVecteur, which works on global
        // points.
        TV3R v = DiffV3R(fin->Co, noeudOrigine->Co);
        // Without F the vector is reduced to length 1, so d is the spacing; with F, d multiplies
        // the vector itself. For n1 to n2 = (3, 4, 0) and d = 10, the step is (6, 8, 0) without F
        // and (30, 40, 0) with it.
        if (!facteurSeul && !NormerV3R(v))
            Uerr::SignalerErreur(6);
        donnees = MultV3R(v, d);
        return true;
    }
    default:
        l.PCar = p0;
        return false;
    }
}

TV3R AppliquerTransformation(qint32 genre, const TV3R& point, const TV3R& donnees, double facteur, QChar axe)
{
    // Takes a global point but returns one of the working frame, so the result goes to
    // CreerNoeudDefini with pointGlobal false.
    return AppliquerEnRepTrav(genre, UA_Repere::CooGenEnRepTrav(point), donnees, facteur, axe);
}

bool NoeudsTousDefinis(const ArrayOfInteger& numeros)
{
    return std::all_of(numeros.begin(), numeros.end(), [](qint32 n) { return NoeudExistant(n) != nullptr; });
}

TNoeud* CreerNoeudDefini(qint32 numero, const TV3R& point, bool descriptif, bool pointGlobal,
                         const QString& nom, bool nonFusionnable)
{
    const TV3R co = pointGlobal ? point : UA_Repere::CooRepTravEnGen(point);
    // An expression may give an infinity (a division by zero), an interpolation then a NaN.
    if (!std::isfinite(co.x) || !std::isfinite(co.y) || !std::isfinite(co.z))
        Uerr::ErreurNoeud(QString::number(numero), 4);
    TNoeud* nd = nullptr;
    // A move changes the position alone: the node must exist (error 8), and the name and the kind
    // passed are not used.
    if (CoordonneesImposees.Deplacer) {
        nd = UO_Noeud::TrouverNoeud(numero, true, 8);
        nd->Co = co;
    } else {
        nd = TNoeud::Create();
        nd->NumExOXQ = numero;
        if (!nom.isEmpty())
            nd->SetNomObj(nom);
        if (descriptif)
            nd->SetNoeudDes(true);
        nd->Co = co;
        if (nonFusionnable)
            nd->SetNoeudFusionnable(false);
        // Kept for the messages of the solution (a mechanism names where the node was defined).
        if (Uerr::TPositionLecteur position;
            Uerr::FonctionPositionLecteur && Uerr::FonctionPositionLecteur(position))
            ULignesNoeuds::Noter(numero, position.LigneEnCours1);
        // The node joins the model only once its number, name, position and kinds are set.
        UO_Noeud::AjouterNoeudUtilisateur(nd, descriptif);
        UO_Groupe::InscrireDansGroupesActifs(nd, false);
    }
    // The listing shows the point as it was passed, which is in the working frame unless
    // pointGlobal is set, not the global position stored.
    if (MVOANA_G::ModeLIST && UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(
            QString::asprintf("%10d%15.3f%15.3f%15.3f", int(numero), point.x, point.y, point.z), 0,
            QChar(u'L'), 0);
    return nd;
}

bool FonctionCoordonneeNoeud(double& resultat, qint32 index, qint32 numero)
{
    const TNoeud* nd = NoeudExistant(numero);
    if (!nd || index < 1 || index > 3)
        return false;
    // The reading path backwards, units included: the result is the value one would write for this
    // node in the mode in force at the time of the call, so the same index may give a length or an
    // angle.
    TV3R v = CooModeDePoint(UA_Repere::CooGenEnRepTrav(nd->Co));
    RetirerUnitesCoo(v);
    resultat = v(index);
    return true;
}

double FonctionDistanceNoeuds(qint32 n1, qint32 n2)
{
    const TNoeud* a = NoeudExistant(n1);
    const TNoeud* b = NoeudExistant(n2);
    // A missing node gives 0, the same result as two nodes at one place.
    if (!a || !b)
        return 0;
    return DistV3R(a->Co, b->Co) / UUnites::FacteurLongueur();
}

TV3R TransformerPoint(const TV3R& point, const QString& mode, const TV3R& vecteur)
{
    QString m = mode;
    // Padded to three characters so that the second and third can be read below without a test,
    // and so that "TR" matches.
    while (m.size() < 3)
        m += u' ';
    TV3R p = UA_Repere::CooGenEnRepTrav(point);
    if (m == QStringLiteral("TR ")) {
        p = SommeV3R(p, vecteur);
    } else {
        const QChar op = m[1];
        const qint32 a = IndiceAxeLettre(m[2]);
        // The second character chooses the operation and the third the axis. These are axes of the
        // working frame, not of the text as in AppliquerEnRepTrav. With Z, (1, 2, 3) becomes (-1,
        // -2, 3) for A and (1, 2, -3) for P; O reverses all three.
        if (op == u'O') {
            p = OpposeV3R(p);
        } else if ((op == u'A' || op == u'P') && a >= 0) {
            for (qint32 i = 0; i < 3; ++i)
                if ((i == a) == (op == u'P'))
                    Composante(p, i) = -Composante(p, i);
        } else {
            throw Exception(QStringLiteral("erreur conception : mode de transformation inconnu : ") + mode);
        }
    }
    return UA_Repere::CooRepTravEnGen(p);
}

TNoeud* DupliquerNoeudTransforme(TNoeud* noeud, const QString& mode, const TV3R& vecteur,
                                 TObjGraphXQ* maillage)
{
    TNoeud* nd = UO_Noeud::CreerNoeudAuto(TransformerPoint(noeud->Co, mode, vecteur), maillage, true);
    // The copy takes over these values from its source, so none of them tells the two nodes apart.
    nd->IxNoeud0 = noeud->IxNoeud0;
    nd->InterneA = noeud->InterneA;
    nd->tempdata = noeud->tempdata;
    return nd;
}

void CalculerEncombrementModele()
{
    TNoeuds* table = UO_Noeud::NoeudsModele;
    // Without nodes the previous extent is kept, not reset.
    if (!table || table->Count() == 0)
        return;
    TEncombrementModele e;
    bool premier = true;
    for (qint32 i = 0; i < table->Count(); ++i) {
        const TNoeud* nd = table->GetItem(i);
        if (!nd)
            continue;
        // The first node found sets both corners; starting from zero would draw the origin into
        // the box.
        e.Mini = premier ? nd->Co : MinV3R(nd->Co, e.Mini);
        e.Maxi = premier ? nd->Co : MaxV3R(nd->Co, e.Maxi);
        premier = false;
    }
    if (premier)
        return;
    // For corners (0, 0, 0) and (4, 2, 6) the centre is (2, 1, 3), the diagonal about 7.48 long,
    // and the largest half extent 3.
    e.Diagonale = DiffV3R(e.Maxi, e.Mini);
    e.LgDiagonale = NormeV3R(e.Diagonale);
    e.Centre = MultV3R(SommeV3R(e.Mini, e.Maxi), 0.5);
    e.DemiEtendueMax = 0.5 * std::max({e.Diagonale.x, e.Diagonale.y, e.Diagonale.z});
    // Stored in one go at the end, so the shared value is never seen half computed.
    EncombrementModele = e;
}

} // namespace UA_NOEUDS
