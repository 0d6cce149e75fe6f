// The main window on the offscreen platform: documents through its document manager, the
// calculation page, the commands' states, the tabs and printing. Questions are scripted through
// the message handler; no dialog is ever shown.
#include "app/gui/UTramvik.h"

#include "app/gui/UPageEditeur.h"

#include "app/UCalcul.h"
#include "app/UCheckMaj.h"
#include "app/UConfigXQ.h"
#include "app/UEtatActions.h"
#include "app/UFichPb.h"
#include "app/ULigneCommande.h"
#include "common/ProgrammeTest.h"
#include "common/ServeurHttp.h"
#include "foundation/CDoUndo.h"
#include "foundation/CDocFich.h"
#include "foundation/CwinReg.h"
#include "foundation/HtmlHelpAPIqz.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "foundation/KQZR.UtilsVerrous.h"
#include "foundation/UEvalExp.h"
#include "foundation/gui/KQZR.UtilsGui.h"
#include "foundation/gui/UExecModal.h"
#include "language/UAnalSyntaxe.h"
#include "language/UO_Commandes.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"
#include "uikit/CColorEdit2.h"
#include "uikit/gui/CColorEdit2Gui.h"
#include "uikit/gui/CTabsQZ.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <clocale>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "common/EtudeRangee.h"

using namespace KQZR::Utils;

namespace {

// Drives the main window without a user. Each Fenetre test gets a window whose settings lie in a
// temporary folder, and a message handler that records questions in Vus and answers them from
// Reponses. Studies are written with CRLF line ends and opened through the window's document
// manager, which makes them UFichPb::FichPbCourant. A calculation either runs through and returns
// to page 0, or stays on page 1 for a wait or an error until a button or F9 moves it on. Hooks and
// flags are global, so the window is closed before TearDown removes the handlers it may still
// call.
QString EcrireFichier(const QString& chemin, const QStringList& lignes)
{
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lignes.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return chemin;
}

// Lets QTextDocument drop the markup, so that listings from the window and from a batch page can
// be compared as text.
QString TexteBrut(const QString& html)
{
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText();
}

// A window with its own settings folder; questions answered from a script (default: the
// default button).
class Fenetre : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        // Set before the window is built, so that its start reads and writes the temporary
        // settings.
        CwinReg::FixerRepertoireConfig(Config.path());
        // The start sleeps in slices; an empty routine makes these waits take no time.
        FixerProcDormir([](int) {});
        // Records the question before answering. Answers are taken from the front and used once,
        // so a test has to queue them in the order in which the questions come.
        FixerProcMessage([this](const TDemandeMessage& m) {
            Vus.push_back(m);
            if (Reponses.empty())
                return ReponseParDefaut(m);
            const int r = Reponses.front();
            Reponses.erase(Reponses.begin());
            return r;
        });
        F = std::make_unique<TFTramvik>();
        // Ends the start by hand, so that a test begins with a window that is ready.
        F->InitAuRepos();
    }
    // Closes and destroys the window while the handlers are still in place, then removes them, and
    // tears down the program state last. A test that resets F must therefore build a new window
    // before it ends.
    void TearDown() override
    {
        UGlobAnalyse::ModeTestsAuto = true; // closes without questions
        F->close();
        F.reset();
        UGlobAnalyse::ModeTestsAuto = false;
        FixerProcMessage({});
        FixerProcDormir({});
        CwinReg::FixerRepertoireConfig(QString());
        ProgrammeTest::TearDown();
    }
    QString Etude(const char* nom, const QStringList& lignes)
    {
        return EcrireFichier(Dossier.filePath(nom), lignes);
    }
    // Compares the beginning only, because messages may go on with details that vary.
    bool Vu(const QString& debut) const
    {
        for (const TDemandeMessage& m : Vus)
            if (m.Texte.startsWith(debut))
                return true;
        return false;
    }

    QTemporaryDir Dossier;
    QTemporaryDir Config;
    std::unique_ptr<TFTramvik> F;
    std::vector<TDemandeMessage> Vus;
    // Assigning a new list also drops answers left over from an earlier step.
    std::vector<int> Reponses;
};

} // namespace

// ---------------------------------------------------------------------------

TEST_F(Fenetre, PortalThroughTheDocumentManagerAndF9)
{
    const QString source = QStringLiteral(TRAMVIK_EXAMPLES_DIR "/portique.tvk");
    const QString etude = Dossier.filePath(QStringLiteral("portique.tvk"));
    // The study is copied because opening it writes a lock file beside it, which must not land in
    // the examples folder.
    ASSERT_TRUE(QFile::copy(source, etude));
    ASSERT_TRUE(F->DF->Ouvrir(etude));
    ASSERT_NE(UFichPb::FichPbCourant, nullptr);
    EXPECT_EQ(F->TCfichiers->tabText(0), QStringLiteral("portique.tvk"));
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Tramvik : ") + etude);
    EXPECT_TRUE(QFile::exists(NomFichierVerrou(etude)));

    QTest::keyClick(F.get(), Qt::Key_F9);
    // Under 100 nodes, no warning: solved at once, back on the editor page, the page view open.
    EXPECT_EQ(F->PageActive(), 0);
    ASSERT_NE(F->PageResultats, nullptr);
    EXPECT_TRUE(F->PageResultats->isVisible());
    EXPECT_TRUE(F->CalcTxtInfo.startsWith(QStringLiteral("Iétude sur le fichier portique.tvk")) ||
                F->CalcTxtInfo.contains(QStringLiteral("étude sur le fichier portique.tvk")));
    // CalcTxtInfo keeps a kind letter at the head of its lines, so this text is looked for
    // anywhere in it.
    EXPECT_TRUE(F->CalcTxtInfo.contains(QStringLiteral("*** fin de la résolution ***")));
    // The information list shows the lines without their kind letter, fonts by kind.
    const int n = F->ModeleInfo->rowCount();
    ASSERT_GT(n, 1);
    EXPECT_EQ(F->ModeleInfo->data(F->ModeleInfo->index(0), Qt::DisplayRole).toString(),
              F->CalcTxtInfo.section(QStringLiteral("\r\n"), 0, 0).mid(1));
    // Kept before the batch run below, which works in the same process and on the same global
    // state.
    const QString fenetreTexte = TexteBrut(F->ResultatsHtml);

    // The batch page of the same study holds the same listing.
    const QString page = Dossier.filePath(QStringLiteral("lot.html"));
    ULigneCommande::TSorties s;
    s.Sortie = [](const QString&) {};
    s.Erreur = [](const QString&) {};
    // The window lets go and the current document is cleared before the batch run takes over the
    // program's globals.
    F->Desinstaller();
    UFichPb::FichPbCourant = nullptr;
    EXPECT_EQ(ULigneCommande::Executer({"Tramvik61", "--batch", source, "--sortie", page}, s), 0);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString lot = TexteBrut(QString::fromLatin1(f.readAll()));
    ASSERT_FALSE(fenetreTexte.trimmed().isEmpty());
    // The batch page may hold more than the listing, so the window's text has to be contained in
    // it, not equal to it.
    EXPECT_TRUE(lot.contains(fenetreTexte.trimmed())) << fenetreTexte.left(400).toStdString();

    // The sway of node 2 under the lateral load: slope-deflection with rigid bars in their axes.
    const double E = 210000e5; // daN/m²
    const double I = 8356e-8, h = 4, L = 6, H = 50000;
    // Inverse lengths of a column and of the beam: a = 0.25 and b = 0.1667.
    const double a = 1 / h, b = 1 / L;
    // Symmetric joint rotation theta = 6a²D/(4a+6b); column shears: 4a²EI(3theta - 6aD) = -H.
    const double c = 6 * a * a / (4 * a + 6 * b);
    // With EI = 1754760 daN·m² the divisor is 0.25 × 1754760 × (1.5 - 0.5625) = 411271.875, so
    // 50000 daN gives a sway of about 0.1216 m.
    const double D = H / (4 * a * a * E * I * (6 * a - 3 * c));
    // Node 2 is listed first; its line of case 2 begins with dX, the sway.
    const qsizetype dep = fenetreTexte.indexOf(QStringLiteral("Déplacements des noeuds"));
    ASSERT_GE(dep, 0);
    EXPECT_TRUE(fenetreTexte.mid(dep, 80).contains(QStringLiteral("(unités : m ")));
    const qsizetype cas2 = fenetreTexte.indexOf(QStringLiteral("charge latérale en tête"), dep);
    ASSERT_GE(cas2, 0);
    // Takes the line that follows the heading of the load case, the search having started at the
    // displacement table so that an earlier mention of the case is not taken.
    const QString valeur = fenetreTexte.mid(cas2).section(QLatin1Char('\n'), 1, 1).trimmed();
    const qsizetype point = valeur.indexOf(QLatin1Char('.'));
    ASSERT_GT(point, 0) << valeur.toStdString();
    // The tolerance is one unit of the last printed digit. For "0.122" the size is 5 and the point
    // is at 1, which leaves 3 decimals and a tolerance of 0.001.
    const double unite = std::pow(10.0, -double(valeur.size() - point - 1));
    const double lu = valeur.toDouble();
    const double attendu = D;
    EXPECT_NEAR(lu, attendu, unite) << valeur.toStdString() << " vs " << attendu;
}

TEST_F(Fenetre, AnErrorAtLine40ShowsOKTheErrorAndColour11)
{
    // Three heading lines and the nodes 4 to 39 put the faulty line at 40, which is index 39 in
    // the editor. A single arg(i) fills both %1 marks, so a node's number is also its x.
    QStringList l{"OPTIONS", "TITRE essai", "NOEUDS"};
    for (int i = 4; i <= 39; ++i)
        l << QStringLiteral("%1 %1 0 0").arg(i);
    l << "40 1 2 3 4 5 <b>";
    ASSERT_TRUE(F->DF->Ouvrir(Etude("ligne40.tvk", l)));
    F->AcCalculerExecute();
    EXPECT_EQ(F->PageActive(), 1);
    // isHidden is used rather than isVisible because the main window is not shown in this test,
    // and a child of an unshown window is never visible.
    EXPECT_FALSE(F->BbCalcErrOK->isHidden());
    EXPECT_TRUE(F->PnCalcul->isHidden());
    ASSERT_GE(F->LBxErr->count(), 1);
    // The list item carries its error number as user data, which the help message must quote.
    const int code = F->LBxErr->item(0)->data(Qt::UserRole).toInt();
    EXPECT_GT(code, 0);
    // Emptied so that the one message counted below comes from the click on the error.
    Vus.clear();
    F->LBxErrClick(0);
    ASSERT_EQ(Vus.size(), 1u);
    EXPECT_TRUE(Vus[0].Texte.startsWith(QStringLiteral("Erreur %1 : ").arg(code)));
    EXPECT_TRUE(Vus[0].Texte.endsWith(
        QStringLiteral("(modifiez le fichier AIDE_ERREURS.TXT si cette aide vous semble incomplète)")));
    TFichPb* doc = UFichPb::FichPbCourant;
    EXPECT_EQ(doc->LigErr0, 39);
    EXPECT_EQ(doc->Ed->GetObject(39)->IxCouleurForcee1, 11);
    // During the failed phase every command is off.
    EXPECT_FALSE(F->Action(QStringLiteral("Calculer"))->isEnabled());
    // OK leaves the error page, gives the commands back and puts the caret on the faulty line.
    F->BbCalcErrOK->click();
    EXPECT_EQ(F->PageActive(), 0);
    EXPECT_TRUE(F->Action(QStringLiteral("Calculer"))->isEnabled());
    EXPECT_EQ(static_cast<TColorEdit*>(F->Vue(doc)), doc->Ed);
    EXPECT_EQ(F->Vue(doc)->FCaret.y(), 39);
    EXPECT_FALSE(F->DF->Occupe);
}

TEST_F(Fenetre, NinetyNineNodesGoOnAHundredWait)
{
    // A number of nodes and the page expected after "Calculer": 99 nodes run through to page 0,
    // while 100 stop in the wait on page 1.
    struct Cas
    {
        int noeuds;
        int page;
    };
    for (const Cas c : {Cas{99, 0}, Cas{100, 1}}) {
        ASSERT_TRUE(F->DF->Ouvrir(Etude(c.noeuds == 99 ? "n99.tvk" : "n100.tvk", EtudeRangee(c.noeuds))));
        F->AcCalculerExecute();
        EXPECT_EQ(F->PageActive(), c.page) << c.noeuds;
        if (c.page == 1) {
            EXPECT_FALSE(F->PnCalcul->isHidden());
            EXPECT_TRUE(F->BBtCalCont->isEnabled());
            EXPECT_EQ(F->BBtCalCont->text(), QStringLiteral("Continuer <F9>"));
            EXPECT_FALSE(F->BBtResul->isEnabled());
            // Occupe is what refuses the hand-over below while the study is held.
            EXPECT_TRUE(F->DF->Occupe);
            // While it calculates, a file handed over by a second start opens nothing.
            const QString autre = Etude("autre.tvk", EtudeRangee(2));
            const int ouverts = F->NbDocuments();
            EXPECT_FALSE(F->DF->RecevoirTransfert(autre));
            EXPECT_EQ(F->NbDocuments(), ouverts);
            // F9 presses "Continuer" since no results are stored.
            QTest::keyClick(F.get(), Qt::Key_F9);
            EXPECT_EQ(F->PageActive(), 0);
            // Again with stored results: the caption has no " <F9>" and F9 presses "Résultats <F9>".
            QDir().mkpath(UGlobAnalyse::RepertoireResultats);
            // An empty file of this name is enough for the window to offer the stored results.
            QFile stocke(UGlobAnalyse::RepertoireResultats + UGlobAnalyse::PrefixeResultats + "mvc");
            ASSERT_TRUE(stocke.open(QIODevice::WriteOnly));
            stocke.close();
            F->AcCalculerExecute();
            EXPECT_EQ(F->PageActive(), 1);
            EXPECT_TRUE(F->BBtResul->isEnabled());
            EXPECT_EQ(F->BBtCalCont->text(), QStringLiteral("Continuer"));
            // "Résultats" is enabled now, so the same key takes the other road than in the first
            // wait; ModeResultats below tells which one was taken.
            QTest::keyClick(F.get(), Qt::Key_F9);
            EXPECT_EQ(F->PageActive(), 0);
            EXPECT_EQ(UGlobAnalyse::ModeResultats, 2);
            // The run over, the hand-over opens the file.
            EXPECT_FALSE(F->DF->Occupe);
            // The same file that was refused during the wait, so the end of the run is what makes
            // the difference.
            EXPECT_TRUE(F->DF->RecevoirTransfert(Dossier.filePath("autre.tvk")));
            EXPECT_EQ(F->NbDocuments(), ouverts + 1);
        }
    }
}

TEST_F(Fenetre, CriticalWarningBlocksContinuer)
{
    // Raises the warning from a step of the calculation itself. With three nodes the study is far
    // below the hundred that cause a wait, so the stop on page 1 comes from the warning.
    UCalcul::PreparerListagesModele = [] { Uerr::SignalerErreur(30095); };
    ASSERT_TRUE(F->DF->Ouvrir(Etude("critique.tvk", EtudeRangee(3))));
    Vus.clear();
    F->AcCalculerExecute();
    EXPECT_EQ(F->PageActive(), 1);
    EXPECT_TRUE(Vu(QStringLiteral("Avertissement(s) critique(s) :\r\n")));
    EXPECT_FALSE(F->BBtCalCont->isEnabled());
    // Stopping remains possible, otherwise the page could not be left.
    EXPECT_TRUE(F->BBtCalStop->isEnabled());
    // F9 with both buttons off does nothing.
    QTest::keyClick(F.get(), Qt::Key_F9);
    EXPECT_EQ(F->PageActive(), 1);
    F->BBtCalStop->click();
    EXPECT_EQ(F->PageActive(), 0);
    EXPECT_TRUE(F->CalcTxtInfo.contains(QStringLiteral("calcul interrompu par l'opérateur")));
}

TEST_F(Fenetre, RepeatedLinesClockAndCopy)
{
    // A line equal to the one before it is dropped, even across two calls and with another kind:
    // the second "a" goes, and so does the "b" that opens the next call, although it comes as 'E'.
    // Three lines remain.
    F->CalcInfoCalcul(QStringLiteral("a\r\na\r\nb"), 0, QChar('I'), 0);
    F->CalcInfoCalcul(QStringLiteral("b\r\nc"), 0, QChar('E'), 7);
    EXPECT_EQ(F->CalcTxtInfo, QStringLiteral("Ia\r\nIb\r\nEc\r\n"));
    ASSERT_EQ(F->ModeleInfo->rowCount(), 3);
    const QModelIndex e = F->ModeleInfo->index(2);
    // The letter is removed for display but still decides the font and colour: 'E' gives bold red,
    // 'I' dark red.
    EXPECT_EQ(F->ModeleInfo->data(e, Qt::DisplayRole).toString(), QStringLiteral("c"));
    EXPECT_TRUE(F->ModeleInfo->data(e, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(F->ModeleInfo->data(e, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(F->ModeleInfo->data(F->ModeleInfo->index(0), Qt::ForegroundRole).value<QColor>(),
              QColor(128, 0, 0));

    // The clock is replaced by a fixed time in milliseconds: 3725 s from a start at 0 is 1 h, 2
    // min and 5 s.
    F->Horloge = [] { return qint64(3725) * 1000; };
    F->TickDebutCalcul = 0;
    F->TimCalculTimer();
    EXPECT_EQ(F->LbTimerCalcul->text(), QStringLiteral("01:02:05"));

    F->MiCopierInfoClick();
    // The copy takes the stored text as it is, kind letters included.
    EXPECT_EQ(QString::fromUtf8(LirePressePapiers(QStringLiteral("text/plain"))), F->CalcTxtInfo);

    // "Informations de calcul": the list moves into the window and comes back.
    QString titre;
    // The routine stands in for showing the dialog, so the check runs at the moment when the list
    // belongs to it. The former routine is put back straight after.
    auto ancien = TExecModal<QDialog>::Fixer([&](QDialog& d) {
        titre = d.windowTitle();
        EXPECT_TRUE(d.isAncestorOf(F->LBCalcInfo));
        return 0;
    });
    F->AfficherInfosDeCalcul();
    TExecModal<QDialog>::Fixer(ancien);
    EXPECT_EQ(titre, QStringLiteral("Informations de calcul"));
    EXPECT_TRUE(F->isAncestorOf(F->LBCalcInfo));
}

TEST_F(Fenetre, StopperInAStepWaitMarksNoLine)
{
    // The PAP line makes the calculation halt in a step wait, during which the sleep routine is
    // called repeatedly. The test acts from inside that routine, since AcCalculerExecute does not
    // return before the wait is over.
    QStringList l = EtudeRangee(3);
    l.insert(3, QStringLiteral("PAP"));
    ASSERT_TRUE(F->DF->Ouvrir(Etude("pap.tvk", l)));
    int attentes = 0;
    bool evalue = false;
    FixerProcDormir([&](int) {
        ++attentes;
        // The first pass evaluates the variables while the wait goes on; the second cancels, which
        // ends it.
        if (attentes == 1) {
            EXPECT_FALSE(F->PnCalH_PAP->isHidden());
            F->BtPAPeval->click();
            evalue = F->CalcTxtInfo.contains(QStringLiteral("Evaluation des variables :"));
        }
        if (attentes == 2)
            F->BbCalcAnn->click();
    });
    F->AcCalculerExecute();
    EXPECT_TRUE(evalue);
    EXPECT_EQ(F->PageActive(), 1);
    EXPECT_FALSE(F->BbCalcErrOK->isHidden());
    TFichPb* doc = UFichPb::FichPbCourant;
    // A cancelled wait is no fault of a line: no line number is kept and no line is coloured,
    // though the error list has an entry.
    EXPECT_EQ(doc->LigErr0, -1);
    for (int i = 0; i < doc->Ed->Count(); ++i)
        EXPECT_EQ(doc->Ed->GetObject(i)->IxCouleurForcee1, 0) << i;
    ASSERT_GE(F->LBxErr->count(), 1);
    // Compares the last three digits alone, whatever thousands the code carries.
    EXPECT_EQ(F->LBxErr->item(0)->data(Qt::UserRole).toInt() % 1000, 181);
}

TEST_F(Fenetre, ReadOnlyCaptionLastTabClosedAndActions)
{
    const QString a = Etude("a.tvk", EtudeRangee(2));
    // Takes away the right to write, which leads to the read-only opening.
    QFile::setPermissions(a, QFileDevice::ReadOwner);
    // Queued before the opening because the question is asked inside Ouvrir.
    Reponses = {mrOui};
    ASSERT_TRUE(F->DF->Ouvrir(a));
    EXPECT_EQ(F->TCfichiers->tabText(0), QStringLiteral("a.tvk(lect.seule)"));
    EXPECT_TRUE(F->Action(QStringLiteral("Calculer"))->isEnabled());
    EXPECT_TRUE(F->Action(QStringLiteral("ouvrir &Plusieurs..."))->isEnabled());
    EXPECT_FALSE(F->StBar[0]->text().isEmpty());
    // Activating a document without rules loads the French defaults and marks it modified.
    EXPECT_FALSE(UFichPb::FichPbCourant->GetData(QStringLiteral("REGLESCOMBI")).isEmpty());
    EXPECT_TRUE(F->DF->Modified());
    EXPECT_TRUE(F->Action(QStringLiteral("&Enregistrer"))->isEnabled()); // follows the undo state
    EXPECT_EQ(F->PnInfoReglt->text(), QStringLiteral("Règles : FR (DTU)"));
    // The document was marked modified by the loaded rules, so closing it asks a question; No
    // closes it without saving.
    Reponses = {mrNon};
    F->Action(QStringLiteral("&Fermer"))->trigger();
    EXPECT_EQ(F->NbDocuments(), 0);
    EXPECT_EQ(UFichPb::FichPbCourant, nullptr);
    for (QLabel* l : F->StBar)
        EXPECT_TRUE(l->text().isEmpty());
    // The commands that depend on a document must all be off. A name for which the window has no
    // action passes the check.
    for (const QString& c : UEtatActions::CommandesDocument())
        EXPECT_FALSE(F->Action(c) && F->Action(c)->isEnabled()) << c.toStdString();
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Tramvik"));
}

TEST(UEtatActions, TableOfTheCommands)
{
    UEtatActions::TEtatFenetre e;
    // While the calculation page is up the function returns no table at all, so a caller has to
    // test the result before using it.
    EXPECT_FALSE(UEtatActions::MajActions([] {
                     UEtatActions::TEtatFenetre p;
                     p.PageCalcul = true;
                     return p;
                 }())
                     .has_value());
    // An empty state, with no document, turns off each command of the table.
    auto r = *UEtatActions::MajActions(e);
    for (const auto& [nom, actif] : r)
        EXPECT_EQ(actif, nom == QStringLiteral("revoir le texte de l'erreur") ? false : false)
            << nom.toStdString();
    e.Document = true;
    // The capital extension is deliberate: ".TVK" must count as a study just as ".tvk" does.
    e.CheminDocument = QStringLiteral("/x/p.TVK");
    e.ChgFich = true;
    e.ErreurConnue = true;
    r = *UEtatActions::MajActions(e);
    EXPECT_TRUE(r["&Fermer"]);
    EXPECT_TRUE(r["&Enregistrer"]);
    // Modified file and undo state are separate inputs: ChgFich enables saving without enabling
    // undo.
    EXPECT_FALSE(r["&Défaire"]);
    EXPECT_FALSE(r["copi&Er"]);
    EXPECT_TRUE(r["ouvrir &Plusieurs..."]);
    EXPECT_TRUE(r["revoir le texte de l'erreur"]);
    EXPECT_FALSE(r["&Générateurs"]);
    EXPECT_TRUE(r["CmBxRech"]);
    // Four inputs change together. The path is no longer a study's, which takes "ouvrir
    // &Plusieurs..." away, while the selection and the generators turn on their own commands.
    e.CheminDocument = QStringLiteral("/x/p.txt");
    e.Selection = true;
    e.NbGenerateurs = 2;
    e.GraphDataVide = false;
    r = *UEtatActions::MajActions(e);
    EXPECT_FALSE(r["ouvrir &Plusieurs..."]);
    EXPECT_TRUE(r["copi&Er"]);
    EXPECT_TRUE(r["&Générateurs"]);
    EXPECT_FALSE(r["CmBxRech"]);
}

TEST_F(Fenetre, SortsAndCloseAll)
{
    const QString b = Etude("b.tvk", EtudeRangee(2));
    const QString a = Etude("A.tvk", EtudeRangee(2));
    const QString c = Etude("c.tvk", EtudeRangee(2));
    // Sets a file's modification time back by a number of days. The file has to be open for
    // setFileTime to work.
    const auto dater = [](const QString& p, int jours) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-jours), QFileDevice::FileModificationTime));
    };
    // The ages are 3 days for b, 1 for A and 2 for c, and the files are opened as c, A, b, an
    // order that none of the three sorts gives.
    dater(b, 3);
    dater(a, 1);
    dater(c, 2);
    for (const QString& p : {c, a, b})
        ASSERT_TRUE(F->DF->Ouvrir(p));
    const auto titres = [this] {
        QStringList t;
        for (int i = 0; i < F->NbDocuments(); ++i)
            t << F->TCfichiers->tabText(i);
        return t;
    };
    // Order 0 sorts by name, 1 from the oldest file to the newest, and 2 from the newest to the
    // oldest.
    F->TrierOnglets(0);
    EXPECT_EQ(titres(), (QStringList{"A.tvk", "b.tvk", "c.tvk"}));
    // Position 2 held b before the sort and holds c after it, so the current document has to be
    // brought in line with the selected tab.
    EXPECT_EQ(F->TCfichiers->currentIndex(), 2);
    EXPECT_EQ(UFichPb::FichPbCourant, F->Document(2));
    F->TrierOnglets(1);
    EXPECT_EQ(titres(), (QStringList{"b.tvk", "c.tvk", "A.tvk"}));
    F->TrierOnglets(2);
    EXPECT_EQ(titres(), (QStringList{"A.tvk", "c.tvk", "b.tvk"}));
    // "tout fermer" with modified documents: cancelling the first question keeps them all.
    for (int i = 0; i < F->NbDocuments(); ++i)
        F->Document(i)->DU->SetModified(true);
    // One answer is enough, because cancelling the first question ends the whole command before a
    // document is closed.
    Reponses = {mrAnnuler};
    F->ToutFermer();
    EXPECT_EQ(F->NbDocuments(), 3);
    // One No for each of the three modified documents.
    Reponses = {mrNon, mrNon, mrNon};
    F->ToutFermer();
    EXPECT_EQ(F->NbDocuments(), 0);
}

TEST_F(Fenetre, ReopenedInTabOrderAndCloseRefusedDuringAPhase)
{
    const QString a = Etude("A.tvk", EtudeRangee(2)), b = Etude("B.tvk", EtudeRangee(2)),
                  c = Etude("C.tvk", EtudeRangee(2));
    // Opened out of alphabetical order, so that a reopening in name order would be noticed.
    for (const QString& p : {a, c, b})
        ASSERT_TRUE(F->DF->Ouvrir(p));
    // Activating a document can load default rules and mark it modified; clearing the mark lets
    // the window close without a question.
    for (int i = 0; i < F->NbDocuments(); ++i)
        F->Document(i)->DU->SetModified(false);
    F->ReouvrirAuto = true;
    // During a phase close() is refused, and the same call succeeds once the flag is down.
    UCalcul::CalculEnCours = true;
    EXPECT_FALSE(F->close());
    UCalcul::CalculEnCours = false;
    EXPECT_TRUE(F->close());
    EXPECT_EQ(F->FicOuverts, a + "|" + c + "|" + b);
    F.reset();
    // The new window reads the settings folder the first one wrote, so the list of files passes
    // from one to the other.
    F = std::make_unique<TFTramvik>();
    F->InitAuRepos();
    ASSERT_EQ(F->NbDocuments(), 3);
    EXPECT_EQ(F->Document(0)->pathFic, a);
    EXPECT_EQ(F->Document(1)->pathFic, c);
    EXPECT_EQ(F->Document(2)->pathFic, b);
}

TEST_F(Fenetre, NumbersUseThePointWhateverTheUsersLocale)
{
    // The user's locale writes a decimal comma, for Qt and for the C library.
    const std::string ancienne = std::setlocale(LC_NUMERIC, nullptr);
    // The locale has two usual spellings and may not be installed; the C library check further
    // down is made only if one of them was accepted.
    const bool virgule =
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.utf8");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ASSERT_EQ(QLocale().toString(2.5), QStringLiteral("2,5"));
    // The window is built again under the French locale, since it is the start that has to bring
    // back the decimal point.
    EXPECT_TRUE(F->close());
    F.reset();
    F = std::make_unique<TFTramvik>();
    F->InitAuRepos();
    char texte[16];
    std::snprintf(texte, sizeof texte, "%.2f", 2.5);
    const QString c = QString::fromLatin1(texte);
    const QString qt = QLocale().toString(1234.5);
    QDoubleSpinBox champ;
    champ.setValue(2.5);
    const QString affiche = champ.text();
    // A solved row of nodes: its displacements are listed with the point.
    ASSERT_TRUE(F->DF->Ouvrir(Etude("rangee.tvk", EtudeRangee(3))));
    F->AcCalculerExecute();
    const QString listage = TexteBrut(F->ResultatsHtml);
    // The samples are all taken by now, so both locales go back before the comparisons.
    std::setlocale(LC_NUMERIC, ancienne.c_str());
    QLocale::setDefault(QLocale::c());
    if (virgule)
        EXPECT_EQ(c, QStringLiteral("2.50"));
    // The point is expected, and also no separator between the thousands.
    EXPECT_EQ(qt, QStringLiteral("1234.5"));
    EXPECT_EQ(affiche, QStringLiteral("2.50"));
    const qsizetype dep = listage.indexOf(QStringLiteral("Déplacements des noeuds"));
    ASSERT_GE(dep, 0) << listage.left(400).toStdString();
    EXPECT_TRUE(listage.mid(dep).contains(QRegularExpression(QStringLiteral("\\d\\.\\d{3}"))));
    // Searches the whole listing, not just the displacements: no digit may be followed by a comma
    // and another digit.
    EXPECT_FALSE(listage.contains(QRegularExpression(QStringLiteral("\\d,\\d"))));
}

TEST_F(Fenetre, TheStartEndsWithHalfASecondHandlingEvents)
{
    EXPECT_TRUE(F->close());
    F.reset();
    std::vector<int> tranches;
    int traiteApres = -1;
    F = std::make_unique<TFTramvik>();
    // An event posted in the first slice is handled before the second one.
    FixerProcDormir([&](int ms) {
        tranches.push_back(ms);
        // The zero timer set in slice 1 notes how many slices had begun when it was handled. A
        // value of 1 means that events ran between the first slice and the second.
        if (tranches.size() == 1)
            QTimer::singleShot(0, F.get(), [&] { traiteApres = int(tranches.size()); });
    });
    F->InitAuRepos();
    // The routine above refers to local variables, so it is replaced before they go out of scope.
    FixerProcDormir([](int) {});
    // Ten slices of 50 ms make the half second.
    EXPECT_EQ(tranches, std::vector<int>(10, 50));
    EXPECT_EQ(traiteApres, 1);
}

TEST_F(Fenetre, TheStartSetsTheDrawingsScreenCursors)
{
    // Cursors 1 to 5 are the program's pictures, pointing at their centre, all different.
    std::vector<QImage> images;
    for (int n = 1; n <= 5; ++n) {
        const QCursor c = KQZR::UtilsGui::CurseurQt(n);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << n;
        EXPECT_EQ(c.hotSpot(), QPoint(16, 16)) << n;
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << n;
        // Compared as images, since two pixmaps have no comparison of their content; the earlier
        // pictures are kept for this.
        for (const QImage& autre : images)
            EXPECT_NE(c.pixmap().toImage(), autre) << n;
        images.push_back(c.pixmap().toImage());
    }
    // A number just past the program's own cursors falls back to the arrow, while the system
    // cursors keep their shapes.
    EXPECT_EQ(KQZR::UtilsGui::CurseurQt(6).shape(), Qt::ArrowCursor);
    EXPECT_EQ(KQZR::UtilsGui::CurseurQt(crSablier).shape(), Qt::WaitCursor);
}

TEST_F(Fenetre, TheStartChecksForAnUpdateOnTheStoredServer)
{
    ServeurHttp serveur;
    // The local server announces the very version that is running, which lets the check succeed
    // without leading to an offer.
    serveur.Pages["/img/catalogue.txt"].corps = "TRAMVIK " + UTramvik::VersionCourante().toUtf8() + "\r\n";
    // Written to the settings before the close, so that the next window finds the server when it
    // starts.
    F->WR->PutAsyncStr(QStringLiteral("ServeurMaj"), serveur.Hote());
    EXPECT_TRUE(F->close());
    F.reset();
    // Gives the second window a program state started afresh, as in a new run.
    RedemarrerProgramme();
    Vus.clear();
    F = std::make_unique<TFTramvik>();
    F->InitAuRepos();
    // The check runs beside the start, so the test waits for its end, for at most 30 s, before
    // looking at the request.
    EXPECT_TRUE(UCheckMaj::AttendreVerification(30000));
    ASSERT_EQ(serveur.Requetes.size(), 1);
    EXPECT_TRUE(serveur.Requetes[0].startsWith("GET /img/catalogue.txt "));
    EXPECT_EQ(UCheckMaj::VersionDisponible(), UTramvik::VersionCourante());
    // The running version: nothing offered.
    UCheckMaj::ProposerMaj(UTramvik::VersionCourante(), QStringLiteral("tramvik.zip"),
                           QStringLiteral("tramvik"));
    EXPECT_TRUE(Vus.empty());
    // The server name is global and this server ends with the test, so it is cleared for the tests
    // that follow.
    UCheckMaj::ServeurMaj.clear();
}

TEST_F(Fenetre, ThePersonalHelpMenuListsTheMemoFiles)
{
    QTemporaryDir programme;
    // The window needs the program's data files to start, and the copy lets AIDE_PERSO be created
    // without touching the real data folder.
    for (const QFileInfo& fi : QDir(QStringLiteral(TRAMVIK_DATA_DIR)).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fi.absoluteFilePath(), programme.filePath(fi.fileName())));
    const QString aides = programme.filePath("AIDE_PERSO");
    // Restarts the window on the temporary program folder, which is in force during the start
    // alone. Vus is emptied after the close, so that it holds the messages of the new start.
    const auto redemarrer = [&] {
        EXPECT_TRUE(F->close());
        F.reset();
        Vus.clear();
        FixerRepertoireProgramme(programme.path() + "/");
        F = std::make_unique<TFTramvik>();
        F->InitAuRepos();
        FixerRepertoireProgramme(QString());
    };
    // No folder: it is made; the item has no sub-menu and its click tells where to put the files.
    redemarrer();
    EXPECT_TRUE(QFileInfo(aides).isDir());
    EXPECT_TRUE(Vus.empty());
    EXPECT_EQ(F->MiAidePerso->menu(), nullptr);
    F->MiAidePerso->trigger();
    ASSERT_EQ(Vus.size(), 1u);
    EXPECT_EQ(Vus[0].Texte, QStringLiteral("Placez vos aides-mémoire dans le répertoire AIDE_PERSO de "
                                           "l'application.\r\nVous y accéderez par ce menu"));
    EXPECT_EQ(Vus[0].Position, TPositionMessage::Souris);

    // Every file but those named with "&", each refused once; folders are not listed.
    for (const char* nom : {"b.txt", "a.pdf", "x&y.txt", "sansext", "z&.doc"})
        EcrireFichier(QDir(aides).filePath(QString::fromUtf8(nom)), {"memo"});
    ASSERT_TRUE(QDir(aides).mkdir("dossier"));
    redemarrer();
    ASSERT_EQ(Vus.size(), 2u);
    for (const TDemandeMessage& m : Vus)
        EXPECT_EQ(m.Texte, QStringLiteral("le caractère & est interdit dans un nom de fichier AIDE_PERSO"));
    QMenu* sous = F->MiAidePerso->menu();
    ASSERT_NE(sous, nullptr);
    QStringList titres;
    for (QAction* a : sous->actions())
        titres << a->text();
    EXPECT_EQ(titres, QStringList({"a.pdf", "b.txt", "sansext"}));
    std::vector<KQZR::UtilsInterface::TDemandeOuverture> ouverts;
    // Records the opening instead of launching a viewer; returning 0 reports success.
    auto ancienOuvreur =
        KQZR::UtilsInterface::FixerProcOuvrirDocument([&](const KQZR::UtilsInterface::TDemandeOuverture& o) {
            ouverts.push_back(o);
            return 0;
        });
    Vus.clear();
    sous->actions().at(1)->trigger();
    // With a sub-menu present the item itself does nothing more: still one opening and no message.
    F->MiAidePerso->trigger();
    KQZR::UtilsInterface::FixerProcOuvrirDocument(ancienOuvreur);
    ASSERT_EQ(ouverts.size(), 1u);
    // Canonical paths are compared because the two may spell the same file differently, for
    // example through a symbolic link.
    EXPECT_EQ(QFileInfo(ouverts[0].Fichier).canonicalFilePath(),
              QFileInfo(QDir(aides).filePath("b.txt")).canonicalFilePath());
    EXPECT_TRUE(Vus.empty());
}

TEST_F(Fenetre, CtrlF1TogglesTheHints)
{
    EXPECT_TRUE(F->AffichageAideCtx);
    // The switch reacts to the release of the key. It must work from the window and also from a
    // widget inside it, which is why the second release goes to PnEd.
    QTest::keyRelease(F.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_FALSE(F->AffichageAideCtx);
    QTest::keyRelease(F->PnEd, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(F->AffichageAideCtx);
    // A hint shows only while they are on.
    F->show();
    F->PnInfoReglt->setToolTip(QStringLiteral("règles"));
    // Hides an earlier hint, sends the tooltip event straight to the widget and returns the text
    // shown, or an empty string if none appeared.
    const auto demander = [this] {
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), F->PnInfoReglt->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(F->PnInfoReglt, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QTest::keyRelease(F.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(demander(), QString());
    QTest::keyRelease(F.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(demander(), QStringLiteral("règles"));
    QToolTip::hideText();
}

TEST_F(Fenetre, NewTextAndPrintingToPdfWithTheLinesPerPageRule)
{
    F->NouvelEditeurTexte();
    ASSERT_NE(UFichPb::FichPbCourant, nullptr);
    EXPECT_EQ(F->TCfichiers->tabText(0), QStringLiteral("MOD01.TVK"));
    TColorEdit* ed = UFichPb::FichPbCourant->Ed;
    EXPECT_EQ(ed->GetItem(0), QStringLiteral("OPTIONS PS EC"));
    EXPECT_EQ(ed->GetItem(5), QStringLiteral("CAT "));
    EXPECT_EQ(ed->Count(), 16);
    QStringList lignes;
    for (int i = 0; i < 130; ++i)
        lignes << QStringLiteral("; ligne %1").arg(i + 1);
    // Replaces the template's lines by 130 known ones, so that the number of printed pages can be
    // computed.
    ed->SetJustText(lignes.join("\r\n"));
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Dossier.filePath("p.pdf");
    imprimante.setOutputFileName(pdf);
    const int parPage = F->Imprimer(imprimante);
    ASSERT_GT(parPage, 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    // Counts the page objects in the raw PDF. The character after "/Page" is part of the search so
    // that the page tree, "/Pages", is not counted.
    const int pages =
        int(octets.count("/Type /Page\n") + octets.count("/Type /Page\r") + octets.count("/Type /Page ") +
            octets.count("/Type /Page>") + octets.count("/Type /Page/"));
    // Division rounded up: with 60 lines per page, 130 lines would give (130 + 59) / 60 = 3 pages.
    EXPECT_EQ(pages, (130 + parPage - 1) / parPage);
    // Whole lines only, 1000 / 30 giving 33; a line height of 0 gives 1 instead of a division by
    // zero.
    EXPECT_EQ(TFTramvik::LignesParPage(1000, 30), 33);
    EXPECT_EQ(TFTramvik::LignesParPage(1000, 0), 1);
}

TEST_F(Fenetre, TheDocumentsEditorEditsAndTheMenuUndoes)
{
    F->NouvelEditeurTexte();
    TFichPb* doc = UFichPb::FichPbCourant;
    ASSERT_NE(doc, nullptr);
    TColorEditGui* v = F->Vue(doc);
    ASSERT_NE(v, nullptr);
    // The view points to the shared colour table and holds no copy, so a change of the table
    // reaches it.
    EXPECT_EQ(v->PTableCouleurs, &UConfigXQ::TableCouleursSyntaxe);
    EXPECT_EQ(v->FMrgG, v->FWnum + 20);
    // x is the column and y the line, both counted from 0, so this is the start of the third line.
    v->SetPosCaretXY(QPoint(0, 2));
    QTest::keyClicks(v, QStringLiteral("; vu"));
    EXPECT_EQ(doc->Ed->GetItem(2), QStringLiteral("; vuNOEUDS"));
    EXPECT_TRUE(doc->DU->Modified());
    EXPECT_TRUE(F->Action(QStringLiteral("&Défaire"))->isEnabled());
    // The line is shown counted from 1 and the column from 0: after four typed characters on index
    // 2 the bar reads L 3 and C 4.
    EXPECT_EQ(F->StBar[0]->text(), QStringLiteral("L 3 - C 4"));
    F->Action(QStringLiteral("&Défaire"))->trigger();
    EXPECT_EQ(doc->Ed->GetItem(2), QStringLiteral("NOEUDS"));
    // trigger() has no effect on a disabled action, so the command is enabled by hand first.
    F->Action(QStringLiteral("&Refaire"))->setEnabled(true);
    F->Action(QStringLiteral("&Refaire"))->trigger();
    EXPECT_EQ(doc->Ed->GetItem(2), QStringLiteral("; vuNOEUDS"));
    // A margin click marks the line, undoably.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, v->FCellH / 2));
    EXPECT_EQ(CColorEdit2::NbLignesBip(*doc->Ed), 1);
    doc->DU->UndoAction();
    EXPECT_EQ(CColorEdit2::NbLignesBip(*doc->Ed), 0);
}

TEST_F(Fenetre, TypingHelpSearchAndReplaceBelowTheEditor)
{
    EcrireFichier(Dossier.filePath("aide_editeur.txt"),
                  {"; essai", "NOEUDS", " NOEUDS n x y z", " NOEUDS GENERER n1 n2", "NOMBRE x", "BARRES"});
    // Loads a small help file whose entries are known, in place of the program's own.
    F->PCed->ChargerAideEditeur(Dossier.filePath("aide_editeur.txt"));
    F->NouvelEditeurTexte();
    TFichPb* doc = UFichPb::FichPbCourant;
    TColorEditGui* v = F->Vue(doc);
    doc->Ed->LoadFromString(
        QStringLiteral("OPTIONS PP Z\r\n\r\nNOEUDS\r\n1 0 0\r\nBARRES\r\nNOEUDS ; encore\r\nFIN"));
    F->show();
    F->activateWindow();
    // The offscreen platform has no user to activate the window, and the view needs the focus for
    // the typing.
    QApplication::setActiveWindow(F.get());
    v->setFocus();
    v->SetPosCaretXY(QPoint(0, 1));
    QTest::keyClicks(v, QStringLiteral("NOE"));
    // Calls the idle step directly instead of waiting for it. "NOE" matches the three NOEUDS
    // entries and leaves out NOMBRE, and the leading space of the sub-entries is not shown.
    F->PCed->AideEditeurAuRepos();
    ASSERT_EQ(F->PCed->LBxAideEd->count(), 3);
    EXPECT_EQ(F->PCed->LBxAideEd->item(1)->text(), QStringLiteral("NOEUDS n x y z"));
    // The chosen entry replaces the typed "NOE" on that line and leaves the next line as it was.
    F->PCed->LBxAideEdClick(1);
    EXPECT_EQ(doc->Ed->GetItem(1), QStringLiteral("NOEUDS n x y z"));
    EXPECT_EQ(doc->Ed->GetItem(2), QStringLiteral("NOEUDS"));

    // With the analysis, a command word is drawn in the colours of entry 1 ("commande").
    const TLigneAffichee l = v->ComposerLigne(2);
    ASSERT_FALSE(l.Segments.empty());
    EXPECT_EQ(l.Segments[0].Couleurs.Clr, UConfigXQ::TableCouleursSyntaxe[1].Clr);
    EXPECT_EQ(l.Segments[0].Couleurs.style, UConfigXQ::TableCouleursSyntaxe[1].style);

    // The search page: nothing found, then three replaced.
    F->Action(QStringLiteral("rechercher/remplacer (Ctrl F/H)..."))->trigger();
    EXPECT_TRUE(F->PCed->RechercheVisible());
    // A search without a result must leave the replace button off, so it is tried before the one
    // that succeeds.
    F->PCed->EdRechTxt->setText(QStringLiteral("absent"));
    F->PCed->BtRechTxtClick();
    EXPECT_EQ(F->PCed->LbTxtNbTrouve->text(), QStringLiteral("0 trouvé(s)"));
    EXPECT_FALSE(F->PCed->BtRemplTxt->isEnabled());
    F->PCed->EdRechTxt->setText(QStringLiteral("NOEUDS"));
    F->PCed->CkBxMotEntier->setChecked(true);
    // The word stands on three lines by now, one of them put there by the typing help above.
    F->PCed->BtRechTxtClick();
    EXPECT_EQ(F->PCed->LbTxtNbTrouve->text(), QStringLiteral("3 trouvé(s)"));
    EXPECT_TRUE(F->PCed->BtRemplTxt->isEnabled());
    F->PCed->EdRemplTxt->setText(QStringLiteral("NOEUD"));
    F->PCed->CkBxRemplTout->setChecked(true);
    Vus.clear();
    F->PCed->BtRemplTxt->click();
    ASSERT_EQ(Vus.size(), 1u);
    EXPECT_EQ(Vus[0].Texte, QStringLiteral("3 remplacé(s)"));
    EXPECT_EQ(doc->Ed->GetItem(2), QStringLiteral("NOEUD"));
    // Closing the page also empties the editor's own search text.
    F->PCed->FermerRecherche();
    EXPECT_FALSE(F->PCed->RechercheVisible());
    EXPECT_TRUE(doc->Ed->RechercherTexte.isEmpty());
}

TEST_F(Fenetre, NavigationTabsBookmarksBipsAndSummary)
{
    F->NouvelEditeurTexte();
    TFichPb* doc = UFichPb::FichPbCourant;
    TColorEditGui* v = F->Vue(doc);
    doc->Ed->LoadFromString(
        QStringLiteral("OPTIONS PP Z\r\n;>> Portique\r\nNOEUDS\r\n1 0 0\r\n2 1 0\r\nBARRES\r\n1 1 2\r\nFIN"));
    F->Nav->TCNavClick(3); // BARRES
    EXPECT_EQ(v->FCaret, QPoint(0, 5));
    F->Nav->TCNavClick(0);
    EXPECT_EQ(v->FCaret, QPoint(0, 0));
    // A click on the strip's "NOEUDS" tab jumps there, and the tab does not stay selected.
    TCustomTabsQZ* onglets = F->Nav->TCNav;
    ASSERT_EQ(onglets->GetTab(2), QStringLiteral("NOEUDS"));
    // The strip scrolls, so the tab is brought into view before its position is looked for.
    onglets->RendreVisibleTab(2);
    int x = 0;
    // Walks along the strip to the first x that belongs to tab 2; the click then goes 3 pixels
    // further in, clear of the edge.
    while (x < onglets->ZoneTabsWidth() && onglets->TabSousX(x) != 2)
        ++x;
    ASSERT_LT(x, onglets->ZoneTabsWidth());
    QTest::mouseClick(onglets, Qt::LeftButton, Qt::NoModifier, QPoint(x + 3, onglets->MargeHaute() + 5));
    EXPECT_EQ(v->FCaret, QPoint(0, 2));
    EXPECT_FALSE(onglets->GetSelection(2));
    EXPECT_EQ(onglets->SelTabs().trimmed(), QString());
    // A comment line that begins with ";>>" becomes a bookmark, listed without its semicolon.
    F->Nav->RemplirSignets();
    ASSERT_EQ(F->Nav->CmBxRech->count(), 1);
    EXPECT_EQ(F->Nav->CmBxRech->itemText(0), QStringLiteral(">> Portique"));
    F->Nav->SignetChoisi(F->Nav->CmBxRech->itemText(0));
    EXPECT_EQ(v->FCaret.y(), 1);
    static_cast<TObjCEdBip*>(doc->Ed->GetObject(4))->bip = true;
    F->Nav->TBtBipS->click();
    EXPECT_EQ(v->FCaret.y(), 4);
    F->Nav->TBtBipP->click();
    EXPECT_EQ(v->FCaret.y(), 4); // none before: the caret stays
    // A summary line is a line number counted from 1 and a title. The title alone is displayed,
    // and a click on "3 NOEUDS" goes to index 2.
    F->Nav->MajSommaire(QStringLiteral("   6 BARRES\r\n   3 NOEUDS"));
    ASSERT_EQ(F->Nav->LBxSomm->count(), 2);
    EXPECT_EQ(F->Nav->LBxSomm->item(1)->text(), QStringLiteral("NOEUDS"));
    F->Nav->LBxSommClick(1);
    EXPECT_EQ(v->FCaret.y(), 2);
    EXPECT_EQ(v->FHG.y(), 2);
}

TEST_F(Fenetre, TheEditorsPopupColoursLinesAndItsAssistantsFailWith103)
{
    F->NouvelEditeurTexte();
    TFichPb* doc = UFichPb::FichPbCourant;
    TColorEditGui* v = F->Vue(doc);
    // Searches the sub-menus as well, since findChildren goes through all descendants; returns
    // null when no action has that text.
    const auto action = [](QMenu* m, const QString& nom) -> QAction* {
        for (QAction* a : m->findChildren<QAction*>())
            if (a->text() == nom)
                return a;
        return nullptr;
    };
    // Takes the place of the colour dialog; returning true means a colour was chosen.
    F->ChoisirCouleur = [](qint32& c) {
        c = 0xFFDFDF;
        return true;
    };
    v->SelectionnerLignes(1, 2);
    // The caller owns the returned menu, hence the unique_ptr.
    std::unique_ptr<QMenu> m(F->MenuEditeur(v));
    EXPECT_EQ(m->objectName(), QStringLiteral("PPMedit"));
    QAction* colorer = action(m.get(), QStringLiteral("colorer ..."));
    ASSERT_NE(colorer, nullptr);
    colorer->trigger();
    EXPECT_EQ(doc->Ed->GetObject(1)->CoulFond, 0xFFDFDF);
    EXPECT_EQ(doc->Ed->GetObject(2)->CoulFond, 0xFFDFDF);
    EXPECT_EQ(v->LongueurSelection(), 0);
    // One undo takes the colour off again, and the redo that follows puts it back for the next
    // menu.
    doc->DU->UndoAction();
    EXPECT_EQ(doc->Ed->GetObject(1)->CoulFond, 0);
    doc->DU->RedoAction();
    // A new menu is built because its entries depend on the document at the time it is made.
    m.reset(F->MenuEditeur(v));
    EXPECT_NE(action(m.get(), QStringLiteral("couleur")), nullptr); // the colour in use is offered
    Vus.clear();
    action(m.get(), QStringLiteral("CAS/COMBI/CONVOI"))->trigger();
    ASSERT_EQ(Vus.size(), 1u);
    EXPECT_EQ(Vus[0].Texte, QStringLiteral("spécification non implantée : CAS/COMBI/CONVOI (erreur 103)"));
    // On the error line the popup is PPMerr.
    doc->Ed->SetIxCouleurForcee(0, 0, 11);
    v->FCaret = QPoint(0, 0);
    m.reset(F->MenuEditeur(v));
    EXPECT_EQ(m->objectName(), QStringLiteral("PPMerr"));
    action(m.get(), QStringLiteral("masquer l'erreur"))->trigger();
    // Hiding the error removes the forced colour, which is 0 when there is none.
    EXPECT_EQ(doc->Ed->GetObject(0)->IxCouleurForcee1, 0);
}

TEST_F(Fenetre, AChangeReachesTheAnalysisThatColoursTheLine)
{
    F->NouvelEditeurTexte();
    TFichPb* doc = UFichPb::FichPbCourant;
    TColorEditGui* v = F->Vue(doc);
    doc->Ed->LoadFromString(QStringLiteral("OPTIONS PP Z\r\nNOEUDS\r\n1 0 0\r\nFIN"));
    // The colour of the first segment is enough here, since the word or the comment begins the
    // line.
    const auto couleur = [v](int ligne) { return v->ComposerLigne(ligne).Segments.at(0).Couleurs.Clr; };
    EXPECT_EQ(couleur(1), UConfigXQ::TableCouleursSyntaxe[1].Clr); // a command
    v->setFocus();
    v->SetPosCaretXY(QPoint(0, 1));
    // One typed character changes the meaning of the whole line, so the earlier analysis must not
    // be used again when the line is drawn.
    QTest::keyClick(v, Qt::Key_Semicolon, Qt::NoModifier);
    EXPECT_EQ(doc->Ed->GetItem(1), QStringLiteral(";NOEUDS"));
    EXPECT_EQ(couleur(1), UConfigXQ::TableCouleursSyntaxe[0].Clr); // now a comment
}

TEST_F(Fenetre, LaterWindowsFailWith103)
{
    // The settings window, the revision window.
    for (const char* commande : {"P&aramètres...", "&A propos..."}) {
        Vus.clear();
        QAction* a = F->Action(QString::fromUtf8(commande));
        ASSERT_NE(a, nullptr) << commande;
        // Enabled by hand because trigger() does nothing on a disabled action.
        a->setEnabled(true);
        a->trigger();
        ASSERT_EQ(Vus.size(), 1u) << commande;
        // The message quotes the command without its "&" mark: "P&aramètres..." becomes
        // "Paramètres...".
        EXPECT_EQ(Vus[0].Texte, QStringLiteral("spécification non implantée : ") +
                                    QString::fromUtf8(commande).remove(QLatin1Char('&')) +
                                    QStringLiteral(" (erreur 103)"));
        EXPECT_EQ(Vus[0].Genre, TGenreMessage::Erreur) << commande;
    }
}

TEST_F(Fenetre, AStudyThatFailsToReadClosesItsTab)
{
    // A file of zero bytes exists but cannot be read as a study. The opening has to undo what it
    // began: the tab is gone, the lock file too, and one error is told.
    const QString vide = Dossier.filePath("vide.tvk");
    QFile f(vide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Vus.clear();
    EXPECT_FALSE(F->DF->Ouvrir(vide));
    EXPECT_EQ(F->NbDocuments(), 0);
    ASSERT_EQ(Vus.size(), 1u);
    EXPECT_EQ(Vus[0].Genre, TGenreMessage::Erreur);
    EXPECT_FALSE(QFile::exists(NomFichierVerrou(vide)));
    // A file that does not exist fails as well, and again without leaving a tab.
    EXPECT_FALSE(F->DF->Ouvrir(Dossier.filePath("absente.tvk")));
    EXPECT_EQ(F->NbDocuments(), 0);
}

TEST_F(Fenetre, ProblemReportMailIsPercentEncoded)
{
    // Answers the input box in place of the user with characters that have a meaning in a mail
    // address line.
    auto ancienneSaisie = FixerProcSaisie([](const TDemandeSaisie& d, QString& v) {
        EXPECT_EQ(d.Titre, QStringLiteral("Tramvik"));
        EXPECT_EQ(d.Invite, QStringLiteral("décrivez le dysfonctionnement"));
        v = QStringLiteral("a & b=c é");
        return true;
    });
    QString adresse;
    auto ancienOuvreur =
        KQZR::UtilsInterface::FixerProcOuvrirDocument([&](const KQZR::UtilsInterface::TDemandeOuverture& o) {
            adresse = o.Fichier;
            return 0;
        });
    F->Action(QStringLiteral("Signaler un dysfonctionnement"))->trigger();
    FixerProcSaisie(ancienneSaisie);
    KQZR::UtilsInterface::FixerProcOuvrirDocument(ancienOuvreur);
    // An unencoded "&" would end the body field, so it becomes %26 and "=" becomes %3D, while "é"
    // is written as its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(adresse, QStringLiteral("mailto:") + TFTramvik::AdresseSignalement +
                           QStringLiteral("?subject=Tramvik%20-%20signalement%20d%27un%20dysfonctionnement"
                                          "&body=a%20%26%20b%3Dc%20%C3%A9"));
    EXPECT_EQ(F->DerniereDescription, QStringLiteral("a & b=c é"));
}

TEST_F(Fenetre, TheIdleWorkAnalysesLineByLineAndGivesWayToInput)
{
    F->NouvelEditeurTexte();
    TFichPb* doc = UFichPb::FichPbCourant;
    QStringList l{"OPTIONS PP Z", "NOEUDS"};
    for (int i = 1; i <= 30; ++i)
        l << QStringLiteral("%1 %2 0").arg(i).arg(i - 1);
    l << "BARRES"
      << "1 1 2"
      << "FIN";
    doc->Ed->LoadFromString(l.join(QStringLiteral("\r\n")));
    // Starts the analysis over and checks that it is really unfinished, without which the counts
    // below would prove nothing.
    const auto relancer = [] {
        UAnalSyntaxe::RelancerAnalyseSyntaxe();
        ASSERT_FALSE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
    };
    relancer();
    // Input waits at the third question: three logical lines, and the pass is not done.
    int questions = 0;
    // The idle work asks this between lines; answering yes at the third question stops the pass
    // after three.
    F->EntreeEnAttente = [&questions] { return ++questions == 3; };
    // The counter is global and keeps growing, so differences are compared.
    const qint64 avant = UAnalSyntaxe::NbLignesLogiquesAnalysees;
    EXPECT_FALSE(F->TravailAuRepos());
    EXPECT_EQ(UAnalSyntaxe::NbLignesLogiquesAnalysees - avant, 3);
    EXPECT_FALSE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
    EXPECT_EQ(F->TimRepos->interval(), 0); // called again at once
    // Nothing waits: the analysis runs to its end and the summary list follows.
    F->EntreeEnAttente = [] { return false; };
    EXPECT_TRUE(F->TravailAuRepos());
    EXPECT_TRUE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
    EXPECT_GT(UAnalSyntaxe::NbLignesLogiquesAnalysees - avant, 30);
    // With nothing left to do the timer slows down from its interval of 0, so that an idle window
    // does not keep the processor busy.
    EXPECT_GT(F->TimRepos->interval(), 0);
    // Lets pending events run before the summary list is read.
    QCoreApplication::processEvents();
    QStringList sommaire;
    for (int i = 0; i < F->Nav->LBxSomm->count(); ++i)
        sommaire << F->Nav->LBxSomm->item(i)->text().trimmed();
    EXPECT_TRUE(sommaire.contains(QStringLiteral("NOEUDS"))) << sommaire.join(',').toStdString();
    EXPECT_TRUE(sommaire.contains(QStringLiteral("BARRES"))) << sommaire.join(',').toStdString();

    // Not in test mode, not during a phase.
    for (bool* etat : {&UGlobAnalyse::ModeTestsAuto, &UCalcul::CalculEnCours}) {
        relancer();
        *etat = true;
        const qint64 n = UAnalSyntaxe::NbLignesLogiquesAnalysees;
        EXPECT_TRUE(F->TravailAuRepos());
        *etat = false;
        EXPECT_EQ(UAnalSyntaxe::NbLignesLogiquesAnalysees, n);
    }

    // The window's idle timer does the same from the event loop; a change wakes it at once.
    F->EntreeEnAttente = nullptr;
    ASSERT_TRUE(F->TimRepos->isActive());
    // Finishes the analysis first, so that the timer is slow and the wake-up caused by the change
    // can be seen.
    F->TravailAuRepos();
    EXPECT_GT(F->TimRepos->interval(), 0);
    doc->Ed->LoadFromString(l.join(QStringLiteral("\r\n")));
    EXPECT_EQ(F->TimRepos->interval(), 0);
    ASSERT_FALSE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
    // The number of passes is bounded, so a timer that never finishes fails the test and does not
    // hang it.
    for (int i = 0; i < 10000 && !UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(UAnalSyntaxe::EditeursAnalyse->AnalyseTerminee);
}

TEST_F(Fenetre, HelpCommandsShowTheirPagesAndTheManualGoesToTheDesktop)
{
    EXPECT_EQ(HtmlHelpAPIqz::FichierAideApplication(), UGlobAnalyse::RepertoireAppli + "tramvik.chm");
    // Shows some other page first, so that the empty name afterwards proves that the index command
    // changed it.
    HtmlHelpAPIqz::AfficherRubriqueAide(QStringLiteral("autre.htm"));
    F->Action(QStringLiteral("&Index de l'aide"))->trigger();
    EXPECT_EQ(HtmlHelpAPIqz::DernierePageAide(), QString()); // the start page
    F->Action(QStringLiteral("&Nouveautés"))->trigger();
    EXPECT_EQ(HtmlHelpAPIqz::DernierePageAide(), QStringLiteral("Nouveautes.htm"));

    // F1 in the editor: the page of the caret's command.
    F->NouvelEditeurTexte();
    TColorEditGui* v = F->Vue(UFichPb::FichPbCourant);
    // The expected page comes from the command table itself, so the test holds if the page is
    // renamed.
    const QString page = UO_Commandes::PageAideMot(QStringLiteral("NOEUDS"));
    ASSERT_FALSE(page.isEmpty());
    v->setFocus();
    v->SetPosCaretXY(QPoint(2, 2)); // in NOEUDS
    QTest::keyClick(v, Qt::Key_F1);
    EXPECT_EQ(HtmlHelpAPIqz::DernierePageAide(), page);

    // "Manuel pdf": the last manual in name order of the program folder.
    QTemporaryDir programme;
    // Two of the four names do not fit "manuel_*.pdf", one by its beginning and one by its
    // extension, which leaves 6.1 as the last manual in name order.
    for (const char* n : {"manuel_6.0.pdf", "manuel_6.1.pdf", "notice.pdf", "manuel_6.2.txt"})
        EcrireFichier(programme.filePath(n), {"%PDF"});
    const QString dossier = programme.path() + "/";
    // The program folder is a global, kept here and put back before the comparisons.
    const QString ancien = UGlobAnalyse::RepertoireAppli;
    UGlobAnalyse::RepertoireAppli = dossier;
    std::vector<KQZR::UtilsInterface::TDemandeOuverture> ouverts;
    int reponse = 0;
    auto ancienOuvreur =
        KQZR::UtilsInterface::FixerProcOuvrirDocument([&](const KQZR::UtilsInterface::TDemandeOuverture& o) {
            ouverts.push_back(o);
            // reponse is captured by reference, so the second opening can be made to fail by
            // changing it.
            return reponse;
        });
    F->Action(QStringLiteral("Manuel pdf"))->trigger();
    // None: the pattern itself, whose failure the opener tells.
    for (const char* n : {"manuel_6.0.pdf", "manuel_6.1.pdf"})
        QFile::remove(programme.filePath(n));
    // A value other than 0 reports a failure, which the window must tell in a message that begins
    // with the pattern.
    reponse = 2;
    Vus.clear();
    F->Action(QStringLiteral("Manuel pdf"))->trigger();
    KQZR::UtilsInterface::FixerProcOuvrirDocument(ancienOuvreur);
    UGlobAnalyse::RepertoireAppli = ancien;
    ASSERT_EQ(ouverts.size(), 2u);
    EXPECT_EQ(ouverts[0].Fichier, dossier + "manuel_6.1.pdf");
    EXPECT_EQ(ouverts[1].Fichier, dossier + "manuel_*.pdf");
    ASSERT_EQ(Vus.size(), 1u);
    EXPECT_TRUE(Vus[0].Texte.startsWith(dossier + "manuel_*.pdf :\n")) << Vus[0].Texte.toStdString();
}

TEST_F(Fenetre, TheStartAppliesTheHintFileAndTheStoredSummaryWidth)
{
    // A program folder with a hint file.
    QTemporaryDir programme;
    for (const QFileInfo& fi : QDir(QStringLiteral(TRAMVIK_DATA_DIR)).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fi.absoluteFilePath(), programme.filePath(fi.fileName())));
    // A window name, then lines with a component and its text between tabs; "$$" stands for a line
    // break in the hint.
    EcrireFichier(programme.filePath("aide_ctx.txt"),
                  {"; aide contextuelle", "FTramvik", "\tPnInfoReglt\trègles$$de combinaison"});
    // The remembered width stored at the close, and the width of the next start.
    const int cas[][2] = {{10, 50}, {120, 120}};
    for (const auto& [stockee, attendue] : cas) {
        F->LrgSommaire = stockee;
        EXPECT_TRUE(F->close());
        F.reset();
        FixerRepertoireProgramme(programme.path() + "/");
        F = std::make_unique<TFTramvik>();
        F->InitAuRepos();
        FixerRepertoireProgramme(QString());
        EXPECT_EQ(F->PnInfoReglt->toolTip(), QStringLiteral("règles\nde combinaison"));
        EXPECT_EQ(F->LrgSommaire, attendue) << stockee;
        EXPECT_EQ(F->SplitSomm->sizes().value(0), attendue) << stockee;
    }
    // The remembered width follows the splitter.
    F->SplitSomm->setSizes({90, 700});
    // setSizes does not emit splitterMoved, which comes from a handle being dragged, so the signal
    // is sent by hand.
    emit F->SplitSomm->splitterMoved(90, 1);
    EXPECT_EQ(F->LrgSommaire, 90);
}

TEST(UTramvik, TheVersionBlockIsTheBuildsVersion)
{
    const QList<int> n = UTramvik::NumerosVersion();
    ASSERT_EQ(n.size(), 4);
    EXPECT_EQ(UTramvik::VersionCourante(),
              QStringLiteral("%1.%2.%3.%4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]));
    EXPECT_EQ(UTramvik::TexteRevision(), QStringLiteral("Rév. ") + UTramvik::VersionCourante());
    // The build's version and the program's own stay in step.
    EXPECT_EQ(QStringLiteral("%1.%2").arg(n[0]).arg(n[1]), ULigneCommande::VersionProgramme());
    const qint32 ancien = UEvalExp::NumVersion();
    // Set to 0 first, so that the value read afterwards can only come from InitInfoRev.
    UEvalExp::FixerNumVersion(0);
    UTramvik::InitInfoRev();
    // The fourth number is left out: 6, 1 and 2 would give 600 + 10 + 2 = 612.
    EXPECT_EQ(UEvalExp::NumVersion(), n[0] * 100 + n[1] * 10 + n[2]);
    // The number is global to the expression evaluator and is put back for the other tests.
    UEvalExp::FixerNumVersion(ancien);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(UTramvik::DateExecutable())
                    .hasMatch())
        << UTramvik::DateExecutable().toStdString();
}
TEST_F(Fenetre, TheCommandsComeBackAfterAPhase)
{
    // With 100 nodes the calculation stops in its wait, which lets the commands be looked at in
    // the middle of a phase.
    ASSERT_TRUE(F->DF->Ouvrir(Etude("r.tvk", EtudeRangee(100))));
    const QStringList commandes{"&Ouvrir...",       "Nouvel éditeur Texte", "&Quitter", "Manuel pdf",
                                "&Index de l'aide", "Tests automatiques",   "Calculer"};
    // Checked before the run as well, because a command that was off from the start would prove
    // nothing by being off during it.
    for (const QString& c : commandes)
        ASSERT_TRUE(F->Action(c)->isEnabled()) << c.toStdString();
    // Held in the wait, then continued: off during the phase, back at its end.
    F->AcCalculerExecute();
    ASSERT_EQ(F->PageActive(), 1);
    for (const QString& c : commandes)
        EXPECT_FALSE(F->Action(c)->isEnabled()) << c.toStdString();
    F->BBtCalContClickFenetre(1);
    EXPECT_EQ(F->PageActive(), 0);
    for (const QString& c : commandes)
        EXPECT_TRUE(F->Action(c)->isEnabled()) << c.toStdString();
    // The end of a phase does not simply turn everything on: this command has to stay off.
    EXPECT_FALSE(F->Action(QStringLiteral("Voir le rapport"))->isEnabled());
}
