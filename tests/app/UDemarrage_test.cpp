/*
 * Checks that stopping and starting the program brings the model, study and unit modules back to a
 * known state. One test spoils globals in many modules and leaves objects in the model, then looks
 * at them after the stop, when lists are null and objects freed, and again after the start, when
 * the defaults are back. The others check the order of calls: a second start is refused, and an
 * element type can be registered only while the model is running. ProgrammeTest gives each test a
 * started program, so a test that stops it starts it again before it ends.
 */
#include "app/UDemarrage.h"
#include "common/MessageDe.h"
#include "common/ProgrammeTest.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Couches.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A model object that counts the living instances of its class.
class TObjCompte : public TObjXQ
{
public:
    // The constructor and the destructor keep Vivants equal to the number of living objects. The
    // stop can then be checked for having destroyed the objects and not just forgotten the list
    // that held them.
    TObjCompte() { ++Vivants; }
    ~TObjCompte() override { --Vivants; }
    // Passes through the constructor, so an object made this way is counted too.
    TObjXQ* NouvelObjetNu() const override { return new TObjCompte; }
    static inline int Vivants = 0;
};

} // namespace

using DemarrageTest = ProgrammeTest;

TEST_F(DemarrageTest, ASecondStartIsAFaultOfUseAndLeavesTheProgramRunning)
{
    EXPECT_EQ(MessageDe([] { UDemarrage::DemarrerProgramme(); }),
              "erreur conception : programme déjà démarré");
    // The refused start must not have damaged the running program: the object list is still there
    // and the element types were not registered a second time.
    ASSERT_NE(UBaseDo::TousLesObjets, nullptr);
    EXPECT_EQ(UO_Elts::TypesElementsFinis.size(), 4u);
}

TEST_F(DemarrageTest, TheEndFreesWhatIsLeftAndTheStartGivesEveryModuleItsInitialState)
{
    // State left behind as an interrupted analysis would leave it, in every started folder.
    TObjXQ::Creer<TObjCompte>(0);
    TObjXQ::Creer<TObjCompte>(0);
    // Makes sure that the two objects exist before the stop. Without it, the count of 0 checked
    // later would prove nothing.
    ASSERT_EQ(TObjCompte::Vivants, 2);
    // Each value set from here on differs from the one that the start must give back, so a module
    // missed by the start shows up in the checks at the end.
    UGlobAnalyse::AxeVerticalZ = 1;
    UGlobAnalyse::LigneErreur = 12;
    UGlobAnalyse::DernierTexteErreur = "ancienne erreur";
    UGlobAnalyse::ProcInfoCalcul = nullptr;
    Uerr::FonctionNomTypeElFi = [](qint32) { return QString("x"); };
    UBaseDo::CouleurCourante = 5;
    UO_Noeud::ToleranceConfusion = 3;
    UO_Noeud::ModeNumAuto = 2;
    UO_Repere::CompteurReperes = 9;
    UO_BLOC::ProcDefinirBarre = nullptr;
    UEltsGlb::RoutinesElements.ViderTableauElFis = [] {};
    // Registers an extra type while the program runs, which is allowed. It must be gone after the
    // restart, where looking it up gives -1.
    UO_Elts::EnregistrerTypeElFi("ESSAI", nullptr, 2, "essai", u'_', u'L', 7);
    UUnites::SystemeUnites = 1;
    UUnites::TableUnites[3].Decimales[0] = 9;
    UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Facteur = 0.01;

    UDemarrage::ArreterProgramme();
    EXPECT_EQ(TObjCompte::Vivants, 0);
    EXPECT_EQ(UBaseDo::TousLesObjets, nullptr);
    EXPECT_EQ(UO_Noeud::NoeudsModele, nullptr);
    EXPECT_EQ(UO_Noeud::NoeudsCourants, nullptr);
    EXPECT_EQ(UO_Groupe::Groupes, nullptr);
    EXPECT_EQ(UO_BLOC::Blocs, nullptr);
    EXPECT_EQ(UO_Couches::ListeCouches, nullptr);
    EXPECT_EQ(UO_Repere::Reperes, nullptr);
    EXPECT_EQ(UO_Elts::ElementsModele, nullptr);
    EXPECT_TRUE(UO_Elts::TypesElementsFinis.empty());
    // Stopping twice does nothing.
    UDemarrage::ArreterProgramme();

    // From here the checks read the values given by the start. Callbacks set to null above must be
    // filled again, except FonctionNomTypeElFi, which is empty in the initial state.
    UDemarrage::DemarrerProgramme();
    EXPECT_EQ(UBaseDo::NombreObjets(), 0);
    EXPECT_EQ(UBaseDo::CompteurNumerosInternes, 1);
    EXPECT_EQ(UBaseDo::CouleurCourante, -1);
    EXPECT_EQ(UGlobAnalyse::AxeVerticalZ, 0);
    EXPECT_EQ(UGlobAnalyse::LigneErreur, -1);
    EXPECT_EQ(UGlobAnalyse::DernierTexteErreur, "");
    EXPECT_EQ(UGlobAnalyse::TestCompMin, 1E-10);
    EXPECT_EQ(UGlobAnalyse::EtatsStrucCourants, 1);
    EXPECT_EQ(UGlobAnalyse::MasqueEtatsActifs, 1);
    ASSERT_TRUE(UGlobAnalyse::ProcInfoCalcul);
    EXPECT_FALSE(Uerr::FonctionNomTypeElFi);
    EXPECT_EQ(UO_Noeud::ToleranceConfusion, 0.01);
    EXPECT_EQ(UO_Noeud::ModeNumAuto, 0);
    // The current list is the model's own list again, not a separate one. The groups and the
    // elements follow the same rule below.
    EXPECT_EQ(UO_Noeud::NoeudsCourants, UO_Noeud::NoeudsModele);
    EXPECT_EQ(UO_Noeud::NumerotationNoeuds.TexteNumerosUtilises(), " ");
    EXPECT_EQ(UO_Repere::CompteurReperes, 1);
    EXPECT_EQ(UO_Groupe::GroupesCourants, UO_Groupe::Groupes);
    EXPECT_EQ(UO_Elts::ElementsCourants, UO_Elts::ElementsModele);
    ASSERT_TRUE(UO_BLOC::ProcDefinirBarre);
    EXPECT_TRUE(UEltsGlb::RoutinesElements.ViderTableauElFis);
    EXPECT_TRUE(UEltsGlb::RoutinesElements.LibererBarres);
    EXPECT_EQ(UO_Elts::IndexTypeElFi("ESSAI"), -1);
    EXPECT_EQ(UUnites::SystemeUnites, 0);
    EXPECT_EQ(UUnites::TableUnites[3], UUnites::RubriqueParDefaut());
    EXPECT_EQ(UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Facteur, 1);
    EXPECT_EQ(UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Nom, "m");
}

TEST_F(DemarrageTest, EveryElementTypeHasItsFactoryAfterStartUp)
{
    // The types whose formulation module has not landed yet (none now). A module that lands
    // takes its type out of this list; one that registers from a static initialiser, or nowhere,
    // fails here.
    const QStringList sansFormulation = {};
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(UO_Elts::TypesElementsFinis.empty());
    // A type must have its factory exactly when it is not named in the list above. A type wrongly
    // left in that list fails as well.
    for (const TTypeElFi& t : UO_Elts::TypesElementsFinis)
        EXPECT_EQ(bool(t.createfunc), !sansFormulation.contains(t.nomdutype)) << t.nomdutype.toStdString();
}

TEST_F(DemarrageTest, RegisteringAnElementTypeOutsideTheModelsLifeIsAFaultOfUse)
{
    // The message is caught while the program is stopped and compared after the restart, so that
    // the fixture ends with a running program even if a comparison fails.
    UDemarrage::ArreterProgramme();
    const QString message =
        MessageDe([] { UO_Elts::EnregistrerTypeElFi("TRI3", nullptr, 3, "", u'T', u'S', 7); });
    UDemarrage::DemarrerProgramme();
    EXPECT_EQ(message,
              "erreur conception : type d'élément fini TRI3 enregistré avant le démarrage du modèle");
    // The refused registration left no trace: the name is still unknown after the restart.
    EXPECT_EQ(UO_Elts::IndexTypeElFi("TRI3"), -1);
}
