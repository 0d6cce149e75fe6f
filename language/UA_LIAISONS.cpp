/*
 * Turns each line of the supports block into changes on the model: the first word picks a reader,
 * which takes the rest of the line from the same TAnalFic, looks up the nodes or bars it names and
 * writes the result into the model objects. Components on A and DL lines are swapped to the
 * model's axes first and only then tested against MasqueDdlDefaut, so the mask must be set before
 * such lines are read. Order between lines counts too, as AG accepts only nodes that are already
 * supports. ControlerAppuisAB runs once over all elements, after the block.
 */
#include "language/UA_LIAISONS.h"

#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_BARRES.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "model/UEltsGlb.h"
#include "model/UO_AsSou.h"
#include "model/UO_Barre.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Joint.h"
#include "model/UO_Noeud.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QString>

#include <utility>

namespace UA_LIAISONS {

// A and DL lines are judged against the value held when they are read; until FixerMasqueDdlDefaut
// runs, the 63 set by DemarrerModule lets all six components through.
quint8 MasqueDdlDefaut;

namespace {

using namespace CodesMots;

// Reserved words of the block's lines.
constexpr qint32 CodeJOINT = 233;
constexpr qint32 CodeASSOU = 235;
constexpr qint32 CodeA = 301;
constexpr qint32 CodeDL = 503;
constexpr qint32 CodeAB = 1060;
constexpr qint32 CodeAG = 1088;

// What a line says of each component of a support: not given, or its code and stiffness.
struct TComposantesAppui
{
    std::array<bool, 6> Donnee = {};
    // -1 blocked, 0 free, 1 spring, the same values TypeApp receives; it means something only
    // where Donnee is true.
    std::array<qint8, 6> Type = {};
    // Stays 0 unless the component is a spring.
    std::array<double, 6> Rigidite = {};
};

// The Y-vertical input: the text's TY, RY are the model's TZ, RZ and the other way round.
template <typename T> void EchangerYZ(std::array<T, 6>& v)
{
    std::swap(v[1], v[2]);
    std::swap(v[4], v[5]);
}

bool DansMasque(qint32 composante1)
{
    // With mask 35 (binary 100011), component 3 tests the value 4 and is refused, while component
    // 6 tests 32 and passes. The argument counts from 1, unlike the array indexes, hence the i + 1
    // in the callers.
    return (MasqueDdlDefaut & (1u << (composante1 - 1))) != 0;
}

// The numbers of a list of nodes on the line, expanded; error 22 when fewer than minimum.
KQZR::Utils::ArrayOfInteger LireListeNoeuds(TAnalFic& l, qsizetype minimum)
{
    KQZR::Utils::ArrayOfInteger numeros;
    const QString texte = l.LireListe();
    // An empty list leaves numeros empty and so fails the minimum below, just as a list that is
    // too short does.
    if (!texte.isEmpty()) {
        qint32 nombre = 0;
        UO_Groupe::LireListeNumeros(texte, 1, numeros, nombre);
    }
    if (qsizetype(numeros.size()) < minimum)
        Uerr::SignalerErreur(22);
    return numeros;
}

// An existing node of the calculation (not descriptive); error 8 otherwise.
TNoeud* NoeudCalcul(qint32 numero)
{
    TNoeud* nd = UO_Noeud::TrouverNoeud(numero, false, 0);
    // A node that no bar nor element touches became descriptive: said so, not "not defined".
    if (!nd && UO_Noeud::TrouverNoeud(numero, true, 0))
        Uerr::SignalerErreur(8, QStringLiteral("Noeud ") + QString::number(numero),
                             QStringLiteral("aucune barre ni aucun élément ne touche ce noeud"));
    if (!nd)
        Uerr::ErreurNoeud(QString::number(numero), 8);
    return nd;
}

void ErreurNoeud(qint32 numero, qint32 code)
{
    Uerr::ErreurNoeud(QString::number(numero), code);
}

// False for a node with no support at all, so callers need not test Appui first.
bool AppuiParBarre(const TNoeud* nd)
{
    return nd->Appui && nd->Appui->AppuiAB;
}

// The masked form or the run of prefixed codes of an A line.
TComposantesAppui LireComposantesAppui(TAnalFic& l)
{
    TComposantesAppui c;
    std::array<qint32, 6> etats = {};
    if (UA_BARRES::LireMasqueComposantes(l, etats)) {
        for (int i = 0; i < 6; ++i)
            if (etats[i] >= 0) {
                c.Donnee[i] = true;
                // State 1 becomes blocked and any other non-negative state free; a negative state
                // leaves the component not given. This form cannot describe a spring.
                c.Type[i] = etats[i] == 1 ? -1 : 0;
            }
    } else {
        for (;;) {
            const qint32 code = UA_BARRES::LirePrefixeComposante(l);
            if (code == 0)
                break;
            // Codes 330 to 335, a component without prefix, fall below CodeL and are refused: a
            // support has to say L, K or B.
            if (code < CodeL || code > CodeB + 5)
                Uerr::SignalerErreur(9);
            // The last digit is the component's index: 352 gives 2, a spring on TZ.
            const int i = code % 10;
            if (c.Donnee[i])
                Uerr::SignalerErreur(10029);
            c.Donnee[i] = true;
            // 10029 is only a warning, so the last code given for a component wins. Clearing the
            // stiffness keeps a spring's value from surviving when the same component is then
            // blocked or freed.
            c.Rigidite[i] = 0;
            if (code >= CodeB) {
                c.Type[i] = -1;
            } else if (code >= CodeK) {
                // A spring must be followed by its number. If the text's units give a force factor
                // of 1000 and a length factor of 0.001, a TX spring of 5 is stored as 5 * 1000 /
                // 0.001 = 5000000.
                double k = 0;
                if (!l.LireNbr(k, false))
                    Uerr::SignalerErreur(30);
                // Stored in N/m or N·m/rad whatever the units of the text.
                c.Rigidite[i] = i < 3 ? k * UUnites::FacteurForce() / UUnites::FacteurLongueur()
                                      : k * UUnites::FacteurMoment() / UUnites::FacteurAngle();
                c.Type[i] = 1;
            } else {
                c.Type[i] = 0;
            }
        }
    }
    // Done once for both input forms, after all codes are read, so that the repeat test above
    // works on the text's components and the callers' mask test on the model's.
    if (UOptionsEtude::SaisieAxeYVertical) {
        EchangerYZ(c.Donnee);
        EchangerYZ(c.Type);
        EchangerYZ(c.Rigidite);
    }
    return c;
}

// A list [mask | codes]: supports of nodes.
void LireAppuis(TAnalFic& l)
{
    const KQZR::Utils::ArrayOfInteger numeros = LireListeNoeuds(l, 1);
    const TComposantesAppui c = LireComposantesAppui(l);
    for (qint32 n : numeros) {
        TNoeud* nd = NoeudCalcul(n);
        if (AppuiParBarre(nd))
            ErreurNoeud(n, 152);
        nd->SetNoeudAppui(true);
        for (int i = 0; i < 6; ++i) {
            // A component the line leaves out is not written here, so it is never taken as an
            // explicit "free".
            if (!c.Donnee[i])
                continue;
            if (!DansMasque(i + 1))
                Uerr::SignalerErreur(18);
            nd->Appui->TypeApp(i + 1) = c.Type[i];
            nd->Appui->CoRigApp(i + 1) = c.Rigidite[i];
        }
        UO_Noeud::NoeudsAppuis->AddAppui(nd);
    }
}

// AB list: each node n is supported through bar n, which must start at it.
void LireAppuisAB(TAnalFic& l)
{
    const KQZR::Utils::ArrayOfInteger numeros = LireListeNoeuds(l, 1);
    for (qint32 n : numeros) {
        TNoeud* nd = NoeudCalcul(n);
        if (nd->NoeudAppuiGen())
            ErreurNoeud(n, 152);
        // Must come before the lines below, which write through nd->Appui.
        nd->SetNoeudAppui(true);
        // Node and bar share the number: 4 in the list means node 4 carried by bar 4, whose first
        // end must be node 4. An element that is not a bar makes the cast null and gives error 151
        // as well.
        auto* barre = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(n));
        if (!barre || barre->nbndselt < 1 || barre->Nds[0] != nd)
            Uerr::ErreurBarre(QString::number(n), 151);
        nd->Appui->AppuiAB = true;
        nd->Appui->barreAB = barre;
        UO_Noeud::NoeudsAppuis->AddAppui(nd);
    }
}

// AG n list: the descriptive node n gathers supported nodes.
void LireAppuiGroupe(TAnalFic& l)
{
    const qint32 n = MVOANA_G::LireEntierOblig(true);
    TNoeud* nd = UO_Noeud::TrouverNoeud(n, true, 8);
    if (nd->NoeudAppuiGen())
        ErreurNoeud(n, 152);
    if (!nd->NoeudDes())
        ErreurNoeud(n, 180);
    const KQZR::Utils::ArrayOfInteger numeros = LireListeNoeuds(l, 1);
    std::vector<TNoeud*> noeuds;
    noeuds.reserve(numeros.size());
    // Each member must already be a support, so the lines that support them come before the AG
    // line. All are checked before node n itself is changed.
    for (qint32 m : numeros) {
        TNoeud* s = NoeudCalcul(m);
        if (!s->NoeudAppui())
            ErreurNoeud(m, 179);
        noeuds.push_back(s);
    }
    nd->SetNoeudAppui(true);
    nd->Appui->noeudsAG = std::move(noeuds);
    UO_Noeud::NoeudsAppuis->AddAppui(nd);
}

// DL list component ...: the nodes of the list follow the first one's master.
void LireDependances(TAnalFic& l)
{
    const KQZR::Utils::ArrayOfInteger numeros = LireListeNoeuds(l, 2);
    std::array<bool, 6> nommees = {};
    bool une = false;
    for (;;) {
        const qint32 p0 = l.PCar;
        const qint32 code = l.LireMotReserve();
        if (code < CodeTX || code > CodeTX + 5) {
            // The word that ends the run is not a component, so the reader goes back to its start
            // and leaves it unread.
            l.PCar = p0;
            break;
        }
        nommees[code - CodeTX] = true;
        une = true;
    }
    if (!une)
        Uerr::SignalerErreur(9);
    // The text's components, as the supports read them.
    if (UOptionsEtude::SaisieAxeYVertical)
        EchangerYZ(nommees);
    // The whole set of components is tested before the first node is changed.
    for (int i = 0; i < 6; ++i)
        if (nommees[i] && !DansMasque(i + 1))
            Uerr::SignalerErreur(18);
    for (qint32 c = 1; c <= 6; ++c) {
        if (!nommees[c - 1])
            continue;
        TNoeud* maitre = nullptr;
        for (qint32 n : numeros) {
            TNoeud* nd = NoeudCalcul(n);
            // A component that is blocked or on a spring only raises warning 10050; the dependency
            // is still recorded. The first node of the list is tested like the others.
            if (nd->Appui && nd->Appui->TypeApp(c) != 0)
                ErreurNoeud(n, 10050);
            if (!maitre) {
                // If the first node already follows another for this component, that other node
                // becomes the master, which avoids a chain. With the list 4 5 6 and node 4
                // following 2 in TX, nodes 5 and 6 follow 2 in TX. The choice is made anew for
                // each component.
                if (nd->NoeudDependant(c)) {
                    maitre = nd->NdMaitre[size_t(c - 1)];
                } else {
                    maitre = nd;
                    nd->DefinirMaitre(c, nullptr);
                }
            } else if (nd != maitre) {
                // A node listed twice, or the master itself, must not follow itself.
                nd->DefinirMaitre(c, maitre);
            }
        }
    }
    UOptionsEtude::NoeudsLiesPresents = true;
}

// JOINT type name b1 b2 [b ...].
void LireJoint(TAnalFic& l)
{
    // The letters b, c and p are short forms; any other type is kept as typed, in lower case.
    QString type = l.LireTexte(true).toLower();
    if (type == QLatin1String("b"))
        type = QStringLiteral("brides");
    else if (type == QLatin1String("c"))
        type = QStringLiteral("couvrejoints");
    else if (type == QLatin1String("p"))
        type = QStringLiteral("platines");
    const QString nom = l.LireTexte(true).toUpper();
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    TJoint* joint = TJoint::Create(nom);
    joint->TypeJoint = type;
    qint32 b1 = 0;
    qint32 b2 = 0;
    if (!l.LireNbr(b1, true) || !l.LireNbr(b2, true))
        Uerr::SignalerErreur(9);
    // The first two bars are required and go in as a pair; each further one is added alone, with 0
    // as its partner.
    joint->AjoutBarre(b1, b2);
    qint32 b = 0;
    while (l.LireNbr(b, true))
        joint->AjoutBarre(b, 0);
}

// A bar of the model; error 32 with the bar prefix otherwise.
TBarre* BarreExistante(qint32 numero)
{
    auto* barre = dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(numero));
    if (!barre)
        Uerr::ErreurBarre(QString::number(numero), 32);
    return barre;
}

// ASSOU name chord [w1 [w2 [w3]]].
void LireAssemblageSoude(TAnalFic& l)
{
    const QString nom = l.LireTexte(true).toUpper();
    if (nom.isEmpty())
        Uerr::SignalerErreur(9);
    TAsSou* a = TAsSou::Create();
    a->SetNomObj(nom);
    qint32 n = 0;
    if (!l.LireNbr(n, true))
        Uerr::SignalerErreur(9);
    a->Membrure = BarreExistante(n);
    size_t k = 0;
    while (l.LireNbr(n, true)) {
        // Tested before the store, so one bar too many gives error 21 instead of a write past the
        // end of Treillis. No web bar at all is accepted.
        if (k == a->Treillis.size())
            Uerr::SignalerErreur(21);
        a->Treillis[k++].Barre = BarreExistante(n);
    }
    // Called last, once the chord and all web bars are in place.
    a->Normaliser();
}

} // namespace

void FixerMasqueDdlDefaut()
{
    // Each mask is a sum of component bits: 35 = 1 + 2 + 32 (TX, TY, RZ), 21 = 1 + 4 + 16 (TX, TZ,
    // RY), 63 = all six.
    switch (UOptionsEtude::TypeStructure) {
    case 1:
        MasqueDdlDefaut = 35;
        break;
    case 2:
        MasqueDdlDefaut = 21;
        break;
    default:
        MasqueDdlDefaut = 63;
        break;
    }
}

void AnalyserLigneLiaisons()
{
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    const qint32 code = l.LireMotReserve();
    switch (code) {
    case CodeJOINT:
        LireJoint(l);
        break;
    case CodeASSOU:
        LireAssemblageSoude(l);
        break;
    case CodeA:
        LireAppuis(l);
        break;
    case CodeR:
    // Both words share one reader, which receives the code to tell them apart.
    case CodeRELAX:
        UA_BARRES::AnalyserRelaxations(code, l);
        break;
    case CodeDL:
        LireDependances(l);
        break;
    case CodeAB:
        LireAppuisAB(l);
        break;
    case CodeAG:
        LireAppuiGroupe(l);
        break;
    default:
        Uerr::SignalerErreur(3);
    }
}

void ControlerAppuisAB()
{
    TElements* elements = UO_Elts::ElementsModele;
    const qint32 nb = elements ? elements->Count() : 0;
    for (qint32 i = 0; i < nb; ++i) {
        TElt* e = elements->GetItem(i);
        if (!e)
            continue;
        // Null for an element that is not a bar; it then differs from any barreAB, so such an
        // element on the node is an error too.
        const void* barre = dynamic_cast<TBarre*>(e);
        for (qint32 k = 0; k < e->nbndselt; ++k) {
            const TNoeud* nd = e->Nds[size_t(k)];
            // The carrying bar itself passes. If node 4 is carried by bar 4 and bar 7 also ends
            // there, error 150 names bar 7 and node 4.
            if (nd && AppuiParBarre(nd) && nd->Appui->barreAB != barre)
                Uerr::ErreurBarreNoeud(e->NumObj(0), QString::number(nd->NumExOXQ), 150);
        }
    }
}

void DemarrerModule()
{
    MasqueDdlDefaut = 63;
    mvoANA::AnalyserLigneLiaisons = AnalyserLigneLiaisons;
    mvoANA::FixerMasqueDdlDefaut = FixerMasqueDdlDefaut;
    mvoANA::ControlerAppuisAB = ControlerAppuisAB;
}

} // namespace UA_LIAISONS
