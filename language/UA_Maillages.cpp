/*
 * Reads the MAILLAGES block one line at a time. AnalyserCommandeMaillages looks at the first word,
 * handles the element and GMSH commands here and hands the other words to AnalyserCommandeObjets.
 * ELFI and AMORT only change the current state, which later element lines and mesh commands pick
 * up, so the order of the lines matters. FigerElementsFinis closes the block: it records the
 * elements read from lines before the meshes create theirs. DemarrerModule connects all this to
 * the reader and the model through function slots, which ArreterModule empties.
 */
#include "language/UA_Maillages.h"

#include "language/MVOANA_G.h"
#include "language/UA_Materiau.h"
#include "language/UA_NOEUDS.h"
#include "language/UA_Repere.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA.h"
#include "model/UEltsGlb.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "study/UUnites.h"
#include "study/UValeursCalcul.h"
#include "study/Uerr.h"

using namespace KQZR::UtilsVect;

namespace UA_Maillages {

double LongueurSegmentDefaut = 0;
// -1 until a valid ELFI line; an element line read before that raises 142.
qint32 TypeElFiCourant = -1;
qint32 NbNdsTypeCourant = 0;
double EpaisseurCourante = 0;
qint32 AmortCourant = -1;
bool ModeGMSH = false;
QString TexteRegionsGMSH;

namespace {

constexpr qint32 CodeELFI = 1027;
constexpr qint32 CodeINITNUM = 1040;
constexpr qint32 CodeFUSION = 1068;
constexpr qint32 CodeGMSH = 1070;
constexpr qint32 CodeAMORT = 1076;

QString PrefixeElement(qint32 n)
{
    return QStringLiteral("élt. ") + QString::number(n) + QStringLiteral("  ");
}

// The type and its node count are set together at the very end, once the type name and the
// material have been accepted.
void LireElfi(TAnalFic& l)
{
    const QString nom = l.LireNom();
    const qint32 type = UO_Elts::IndexTypeElFi(nom);
    // The bar type is no finite element.
    if (nom.isEmpty() || type < 0 || UO_Elts::TypesElementsFinis[size_t(type)].maille == u'_')
        Uerr::SignalerErreur(141, QString(), nom.isEmpty() ? QString() : QStringLiteral(" : ") + nom);
    const QString materiau = l.LireNom();
    if (materiau.isEmpty())
        Uerr::SignalerErreur(187);
    UA_Materiau::TrouverMateriau(materiau, UA_Materiau::TypeRegltPrefere(), true);
    // The thickness is optional: without it the one from the preceding ELFI line stays in force.
    double ep = 0;
    if (l.LireNbr(ep, false))
        EpaisseurCourante = ep * UUnites::FacteurLongueur();
    TypeElFiCourant = type;
    NbNdsTypeCourant = UO_Elts::TypesElementsFinis[size_t(type)].nnds;
}

// Builds one element from its number and its nodes, using the type, material, thickness and
// damping left by the preceding commands.
void LireLigneElement(TAnalFic& l)
{
    if (TypeElFiCourant < 0)
        Uerr::SignalerErreur(142);
    qint32 num = 0;
    if (!l.LireNbr(num, true) || num == 0)
        Uerr::SignalerErreur(9);
    TDataElfi d;
    d.DE_num = num;
    d.DE_mat = UA_Materiau::MateriauCourant;
    d.DE_ep = EpaisseurCourante;
    // The type decides how many nodes the line must hold; 16 is the upper bound for filling
    // DE_nds.
    for (qint32 i = 0; i < NbNdsTypeCourant && i < 16; ++i)
        d.DE_nds[size_t(i)] = LireNoeudMaillage(l, false, true);
    if (!d.DE_mat)
        Uerr::SignalerErreur(187, PrefixeElement(num));
    auto* e = dynamic_cast<TElFi*>(UO_Elts::CreerElFiDeType(TypeElFiCourant));
    if (!e)
        Uerr::SignalerErreur(141);
    e->InitElfi(d);
    e->ixAmort0 = AmortCourant;
    const bool plan = dynamic_cast<TElFiPlan*>(e) != nullptr;
    // Poisson's ratio must lie in [0, 0.5): 0.3 passes, 0.5 is refused, as is a modulus that is
    // zero or negative.
    const bool materiauOk = d.DE_mat->ModuleE > 0 && d.DE_mat->Nu >= 0 && d.DE_mat->Nu < 0.5;
    // Only a TElFiPlan needs a thickness. Writing !(ep > 0) also refuses a NaN.
    if (!e->GenMcb(false) || (plan && !(d.DE_ep > 0)) || !materiauOk)
        Uerr::SignalerErreur(195, PrefixeElement(num));
    // Registration comes after every check, so a refused element reaches neither the model nor the
    // active groups.
    UEltsGlb::EnregistrerElement(e);
    UO_Groupe::InscrireDansGroupesActifs(e, false);
}

// Two forms share the command: a number sets the merging tolerance in the length unit, while a
// yes/no value followed by a node list sets whether those nodes may be merged.
void LireFusion(TAnalFic& l)
{
    double x = 0;
    const qint32 p0 = l.PCar;
    if (l.LireNbr(x, false)) {
        UO_Noeud::ToleranceConfusion = x * UUnites::FacteurLongueur();
        return;
    }
    l.PCar = p0;
    bool b = false;
    if (!l.LireBool(b, true))
        Uerr::SignalerErreur(9);
    const QString liste = l.LireListe();
    KQZR::Utils::ArrayOfInteger numeros;
    if (!liste.isEmpty())
        UO_Groupe::DevelopperListe(true, liste, 1, numeros, nullptr);
    if (numeros.empty())
        Uerr::SignalerErreur(9);
    for (qint32 n : numeros)
        UO_Noeud::TrouverNoeud(n, true, 8)->NdConfusionnable = b;
}

} // namespace

void InitialiserBloc()
{
    LongueurSegmentDefaut = 0;
    TypeElFiCourant = -1;
    NbNdsTypeCourant = 0;
    EpaisseurCourante = 0;
    AmortCourant = -1;
    ModeGMSH = false;
    TexteRegionsGMSH.clear();
    InitialiserObjets();
}

void AnalyserCommandeMaillages()
{
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    // Kept because an element line starts with its number: when no reserved word is found, the
    // reader goes back here and the number is read again.
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    if (ModeGMSH) {
        // Region definitions until the second GMSH, which names the file.
        if (code == CodeGMSH) {
            const QString fichier = l.LireFinLigne(true).trimmed();
            const QString regions = TexteRegionsGMSH;
            // The mode and the text are reset before the import, hence the copy in regions; an
            // import that fails does not leave the block collecting regions.
            ModeGMSH = false;
            TexteRegionsGMSH.clear();
            ImporterGMSH(fichier, regions);
            return;
        }
        // A region line must start with a number, not a reserved word. Number 4 followed by "abc"
        // is stored as "4 abc" and a CR LF.
        qint32 n = 0;
        if (code != 0 || !l.LireNbr(n, false))
            Uerr::SignalerErreur(9);
        TexteRegionsGMSH +=
            QString::number(n) + u' ' + l.LireFinLigne(true).trimmed() + QStringLiteral("\r\n");
        return;
    }
    switch (code) {
    case 0:
        l.PCar = p0;
        LireLigneElement(l);
        return;
    case CodeELFI:
        LireElfi(l);
        return;
    case CodeAMORT: {
        double x = 0;
        if (!l.LireNbr(x, false) || !(x >= 0))
            Uerr::SignalerErreur(2);
        // Only the index is kept; elements and meshes defined from here on copy it into ixAmort0.
        AmortCourant = UValeursCalcul::IndexAmortissement(x);
        return;
    }
    case CodeINITNUM: {
        qint32 n = 0;
        if (!l.LireNbr(n, true) || n == 0)
            Uerr::SignalerErreur(9);
        UO_Noeud::FixerNumeroNoeudAuto(n);
        return;
    }
    case CodeFUSION:
        LireFusion(l);
        return;
    case CodeGMSH:
        ModeGMSH = true;
        TexteRegionsGMSH.clear();
        return;
    default:
        // A reserved word that is no command of the block does nothing here.
        AnalyserCommandeObjets(l, code);
        return;
    }
}

void FigerElementsFinis()
{
    using namespace UO_Maillages;
    // Rebuilt from the model's elements before the loop over the meshes below, so the elements
    // those meshes create are not in this list.
    ElFisDefinis.clear();
    TElements* t = UO_Elts::ElementsModele;
    for (qint32 i = 0; t && i < t->Count(); ++i)
        if (auto* e = dynamic_cast<TElFi*>(t->GetItem(i)); e && e->EltElFi) {
            // Grows by 256 places at a time.
            if (ElFisDefinis.capacity() == ElFisDefinis.size())
                ElFisDefinis.reserve(ElFisDefinis.size() + 256);
            ElFisDefinis.push_back(e);
        }
    ElFisDefinisPresents = !ElFisDefinis.empty();
    UO_Groupe::DesactiverGroupes();
    for (qint32 i = 0; Maillages && i < Maillages->Count(); ++i)
        if (auto* m = dynamic_cast<TMailSupportElFis*>(Maillages->GetItem(i)))
            m->CreerLesElfi();
}

// The state is reset first, then the slots are filled; InitialiserBloc is also handed to the model
// so that it can reset this state itself.
void DemarrerModule()
{
    InitialiserBloc();
    mvoANA::AnalyserCdeMaillage = AnalyserCommandeMaillages;
    mvoANA::FigerElementsFinis = FigerElementsFinis;
    mvoANA::FixerEtape(mvoANA::EtapesInitAnalyse, QStringLiteral("InitialiserMaillages"),
                       UO_Maillages::InitialiserMaillages);
    mvoANA::FixerEtape(mvoANA::EtapesFinAnalyse, QStringLiteral("LibererMaillages"),
                       UO_Maillages::LibererMaillages);
    UO_Maillages::ProcInitialiserBloc = InitialiserBloc;
    UO_Maillages::ProcDupliquerNoeudTransforme = UA_NOEUDS::DupliquerNoeudTransforme;
    UO_Maillages::ProcTransformerPoint = UA_NOEUDS::TransformerPoint;
    UO_Maillages::FonctionMotReserve = UO_Commandes::MotDuCode;
}

void ArreterModule()
{
    mvoANA::AnalyserCdeMaillage = nullptr;
    mvoANA::FigerElementsFinis = nullptr;
    UO_Maillages::ProcInitialiserBloc = nullptr;
    UO_Maillages::ProcDupliquerNoeudTransforme = nullptr;
    UO_Maillages::ProcTransformerPoint = nullptr;
    UO_Maillages::FonctionMotReserve = nullptr;
}

} // namespace UA_Maillages
