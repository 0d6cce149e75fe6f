// The windows of the listings' progress and of LISTVAR on studies solved by the batch road.
#include "app/ULigneCommande.h"

#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "engine/MVOCONS.h"
#include "foundation/KQZR.Utils.h"
#include "language/UO_Prog.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UO_Barre.h"
#include "model/UO_Elts.h"
#include "results/UDefList.h"
#include "results/USelCh.h"
#include "results/USortiesBarres.h"
#include "results/gui/USuiviGui.h"
#include "uikit/gui/OutilsGui.h"
#include "uikit/gui/UDialoguesQZ.h"
#include "uikit/gui/UFinfo.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Solves a small portal frame by the batch road and drives the listing windows while that run
// still holds its results. The fixture installs the window routines before a test and frees them
// afterwards. The listing code reports to an installed progress object, and the spy wraps that
// object, so real calls pass through it to the window and are recorded on the way. Tests that
// solve register the click on the LISTVAR window first, because that window appears during the
// run, and start the bar listing from the callback given to the run. The zero-diagonal test calls
// its routine directly, with no solve.
const QStringList Portique = {"OPTIONS PP Z",
                              "LISTVAR",
                              "TITRE portique",
                              "NOEUDS",
                              "1 0 0",
                              "2 0 4",
                              "3 6 4",
                              "4 6 0",
                              "BARRES",
                              "CARMAT ACIER 210000 81000 7850",
                              "TYPE 100 100 8356E-8 = 1 IPE300",
                              "1A3 1A4",
                              "LIAISONS",
                              "A 1,4 *B-B-B-",
                              "CHARGES",
                              "CAS 1 = latérale",
                              "N 2 50000 0 0"};

// Passes the calls on to the window's progress; the test acts once the window is open.
class TProgressionEspion : public USortiesBarres::TProgressionListage
{
public:
    // p is the progress object to forward to and must not be null, since the calls are passed on
    // without a check. ouvert may be empty.
    TProgressionEspion(std::shared_ptr<USortiesBarres::TProgressionListage> p, std::function<void()> ouvert)
        : P(std::move(p)), Ouvert(std::move(ouvert))
    {
    }
    void Ouvrir(const QString& titre, qint32 maximum) override
    {
        Titre = titre;
        // The window is opened before Ouvert is called, so that the callback can click its
        // buttons.
        P->Ouvrir(titre, maximum);
        if (Ouvert)
            Ouvert();
    }
    bool Avancer(qint32 position) override
    {
        // The value before the call is stored first and then overwritten by the value after it. If
        // P->Avancer leaves by an exception, the entry stays with the earlier value.
        Pourcentages << USuiviGui::FenetreProgression()->Gg->value();
        const bool r = P->Avancer(position);
        Pourcentages.back() = USuiviGui::FenetreProgression()->Gg->value();
        return r;
    }
    void Fermer() override { P->Fermer(); }
    std::shared_ptr<USortiesBarres::TProgressionListage> P;
    std::function<void()> Ouvert;
    QString Titre;
    QList<int> Pourcentages;
};

class SuiviGui : public ProgrammeTest
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it must cope with a
    // partly done setup.
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        KQZR::Utils::EffacerMessagesEnregistres();
        // The routine is global and captures this fixture, so TearDown has to empty it before the
        // fixture is destroyed.
        UListeurXQ::ProcTexteAffiche = [this](const QString& t) { Textes << t; };
        USuiviGui::InstallerRoutinesFenetres();
    }
    void TearDown() override
    {
        USuiviGui::LibererFenetres();
        UDialoguesQZ::LibererFenetresTexte();
        KQZR::Utils::FixerProcMessage({});
        UListeurXQ::ProcTexteAffiche = {};
        // ArretListage is a global flag; left set by a cancelled listing, it would carry over into
        // the next test.
        MvoListG::ArretListage = false;
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }
    // Runs the study and calls listages from within the run, where the variables and elements it
    // reads are available. The expected exit code stays SortieResolu even when a listing is
    // cancelled, because that test catches the exception inside its callback.
    void Resoudre(const std::function<void()>& listages)
    {
        EXPECT_EQ(ResoudreEtude(Dossier, Portique, listages, &Erreurs), ULigneCommande::SortieResolu);
    }
    // Starts from the list made for no object and adds the elements that are TBarre, the
    // dynamic_cast passing over other kinds. Without current elements nothing is added.
    static TListeAff ToutesLesBarres()
    {
        TListeAff l = UDefList::ListeAffUnObjet(nullptr);
        TElements* e = UO_Elts::ElementsCourants;
        for (qint32 i = 0; e && i < e->Count(); ++i)
            if (auto* b = dynamic_cast<TBarre*>(e->Items(i)))
                l.objets->Add(b);
        return l;
    }
    QStringList Textes;
    QStringList Erreurs;
    QTemporaryDir Dossier;
};

} // namespace

TEST_F(SuiviGui, ListageDesBarresJusquACent)
{
    QString listvar;
    OutilsGui::QuandVisible<TFMemoEdit>(
        [&listvar](TFMemoEdit* m) {
            // The text is copied before the click on OK, which ends the window's use.
            listvar = m->Memo->toPlainText();
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Tramvik : listage des variables"));
            m->BBok->click();
        },
        1000000);
    QString attendu;
    std::shared_ptr<TProgressionEspion> espion;
    Resoudre([&] {
        // Taken inside the run, then compared after it with the text the window showed.
        attendu = UO_Prog::Variables->ListeVars();
        // Installing nullptr hands back the progress object in place, which the spy takes over
        // before it is installed in turn.
        espion = std::make_shared<TProgressionEspion>(USortiesBarres::FixerProgression(nullptr), nullptr);
        USortiesBarres::FixerProgression(espion);
        TListeAff l = ToutesLesBarres();
        USortiesBarres::ListerResultatsBarres(l, false, false, false, false, false, false);
    });
    ASSERT_TRUE(espion);
    EXPECT_EQ(espion->Titre, QStringLiteral("résultats par barre"));
    EXPECT_EQ(USuiviGui::FenetreProgression()->windowTitle(), QStringLiteral("résultats par barre"));
    // The ASSERT protects back(), which needs a list with at least one entry.
    ASSERT_FALSE(espion->Pourcentages.isEmpty());
    EXPECT_EQ(espion->Pourcentages.back(), 100);
    EXPECT_FALSE(USuiviGui::FenetreProgression()->isVisible());
    EXPECT_FALSE(Textes.isEmpty());
    EXPECT_FALSE(attendu.isEmpty());
    // A QPlainTextEdit returns its text with plain line feeds, so the expected CRLF text is
    // converted before comparing.
    attendu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(listvar, attendu);
}

TEST_F(SuiviGui, AnnulationConfirmeeInterrompt)
{
    // The batch road answers every question with its default button (Yes) and writes it out.
    QString message;
    // Starts at a value no size can take, so the later check for 0 also proves that the callback
    // ran to its end.
    int lignesApres = -1;
    OutilsGui::QuandVisible<TFMemoEdit>([](TFMemoEdit* m) { m->BBok->click(); }, 1000000);
    Resoudre([&] {
        // The click on Cancel comes from Ouvrir, before the first Avancer, so the listing is
        // stopped with no text shown.
        auto espion = std::make_shared<TProgressionEspion>(USortiesBarres::FixerProgression(nullptr), [] {
            USuiviGui::FenetreProgression()->BBAnn->click();
        });
        USortiesBarres::FixerProgression(espion);
        TListeAff l = ToutesLesBarres();
        // Drops the texts shown earlier in the run, leaving the count to the cancelled listing
        // alone.
        Textes.clear();
        try {
            USortiesBarres::ListerResultatsBarres(l, false, false, false, false, false, false);
        } catch (const EListageInterrompu& e) {
            message = e.Message();
        }
        lignesApres = int(Textes.size());
    });
    EXPECT_EQ(Erreurs.filter(QStringLiteral("êtes-vous certain de vouloir abandonner?")).size(), 1);
    EXPECT_EQ(message, QStringLiteral("interrompu"));
    EXPECT_EQ(lignesApres, 0);
    EXPECT_FALSE(USuiviGui::FenetreProgression()->isVisible());
}

TEST_F(SuiviGui, DiagonalesNullesNonModales)
{
    // SetUp installed this routine through InstallerRoutinesFenetres; calling it while empty would
    // throw.
    ASSERT_TRUE(MVOCONS::ProcAfficherErreursDiagonale);
    MVOCONS::ProcAfficherErreursDiagonale(QStringLiteral("ddl 3 du noeud 2\r\n"));
    TFMemoEdit* fenetre = nullptr;
    // Reaching this loop with the window still visible already shows that the call did not wait
    // for it to be closed. The window is found among the top-level widgets because the routine
    // returns no pointer.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<TFMemoEdit*>(w); m && m->isVisible())
            fenetre = m;
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->windowTitle(),
              QStringLiteral("Erreurs relevées dans la constitution de la matrice de rigidité"));
    EXPECT_FALSE(fenetre->isModal());
    EXPECT_TRUE(fenetre->Memo->toPlainText().startsWith(QStringLiteral("ddl 3 du noeud 2")));
}
