/*
 * Exercises the settings component TWinReg and the registry functions beside it, with no visible
 * window. A typical test writes settings files with RangerFichier or registry values with
 * RegEcrireChaine, builds a component on a named QObject, and loads it with ChargeReg. It then
 * reads or changes the in-memory store through GetStr and PutStr and writes it out with RangeReg.
 * Loading has to come before saving, and several tests depend on that order. Folders, window
 * routines, the message handler and the sleep procedure are process-wide state, so the fixture
 * sets them before each test and resets them afterwards.
 */
#include "foundation/CwinReg.h"

#include "common/FichierInouvrable.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <stdexcept>

using namespace CwinReg;
using KQZR::StringUtils::ChargerFichier;
using KQZR::StringUtils::EcrireDelimStr;
using KQZR::StringUtils::ModeLecturePartagee;
using KQZR::StringUtils::RangerFichier;

namespace {

// A window for the headless store: any named QObject.
std::unique_ptr<QObject> Fenetre(const QString& nom)
{
    auto o = std::make_unique<QObject>();
    o->setObjectName(nom);
    return o;
}

// The std::map sorts the entries, so the blocks come out in key order whatever order the caller
// lists them in. Each entry is the key on its own line followed by the value as a delimited block.
QString Fichier(const std::map<QString, QString>& entrees)
{
    QString t;
    for (const auto& [cle, valeur] : entrees)
        t += cle + "\r\n" + EcrireDelimStr(valeur);
    return t;
}

// Google Test builds a new fixture object for each test, so each one starts with two empty
// folders. As the emulated registry file also lives in the configuration folder, registry contents
// do not leak from one test to the next either.
class ReglagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folders.
        ASSERT_TRUE(Config.isValid());
        ASSERT_TRUE(Programme.isValid());
        FixerRepertoireConfig(Config.path());
        FixerRepertoireProgramme(Programme.path());
        FixerFichePrincipale(nullptr);
        // The sleep procedure becomes a no-op so that waits going through it cost no time. The
        // previous one is returned here and kept for TearDown, as are the window routines below.
        AncienDormir = KQZR::Utils::FixerProcDormir([](int) {});
        AnciennesRoutines = FixerRoutinesFenetres({});
        // With no handler installed, the tests read what was reported from the recorded messages.
        // The list is cleared as well, so that Messages() holds just what the current test caused.
        KQZR::Utils::FixerProcMessage({});
        KQZR::Utils::EffacerMessagesEnregistres();
        // Suffix of the per-user file names, as in "Tramvik" + Util + ".INI". It is computed at
        // run time because it depends on the account running the tests.
        Util = "_" + KQZR::Utils::NomUtilisateur();
    }

    // These settings outlive the fixture object, so they are put back by hand. The folder paths
    // are reset here, before the QTemporaryDir members are destroyed and delete their directories.
    void TearDown() override
    {
        FixerRoutinesFenetres(AnciennesRoutines);
        KQZR::Utils::FixerProcDormir(AncienDormir);
        KQZR::Utils::FixerProcMessage({});
        KQZR::Utils::EffacerMessagesEnregistres();
        FixerFichePrincipale(nullptr);
        FixerRepertoireConfig(QString());
        FixerRepertoireProgramme(QString());
    }

    // C builds a path in the user's configuration folder and P one in the program folder, which
    // plays the part of the shipped defaults.
    QString C(const QString& nom) const { return Config.path() + "/" + nom; }
    QString P(const QString& nom) const { return Programme.path() + "/" + nom; }

    // The main component as the main window configures it.
    std::unique_ptr<TWinReg> Principal(QObject* fenetre)
    {
        // SetfichierINI(true) selects settings files. Tests that want registry mode build their
        // TWinReg directly and leave that call out. The generic file given last is the fallback
        // tried after the files named after the application.
        auto wr = std::make_unique<TWinReg>(fenetre);
        wr->SetfichierINI(true);
        wr->SetNomAppli("Tramvik");
        wr->SetPathINILecGenerique(P("tramvik.ini"));
        return wr;
    }

    // Keeps just the texts, in the order they were recorded, so a test can compare the whole list
    // at once.
    QStringList Messages() const
    {
        QStringList r;
        for (const auto& m : KQZR::Utils::MessagesEnregistres())
            r << m.Texte;
        return r;
    }

    static QString Lire(const QString& chemin)
    {
        QString t;
        ChargerFichier(chemin, ModeLecturePartagee, t);
        return t;
    }

    // Both directories are deleted with the fixture, along with whatever the test left in them.
    QTemporaryDir Config;
    QTemporaryDir Programme;
    QString Util;
    KQZR::Utils::TProcDormir AncienDormir;
    TRoutinesFenetres AnciennesRoutines;
};

} // namespace

// ---------------------------------------------------------------------------
// Settings files

TEST_F(ReglagesTest, CandidatesAreReadInOrderUserFolderBeforeShippedDefaults)
{
    // The expected search order for configuration 2. Within a folder, the files of that
    // configuration come first, then the user's file, then the common one. Tramvik.INI and
    // tramvik.ini have to be two distinct files, so the list needs a case-sensitive file system.
    const QStringList ordre = {
        C("Tramvik_CONFIG_2.INI"),
        C("Tramvik" + Util + "_CONFIG_2.INI"),
        C("Tramvik" + Util + ".INI"),
        C("Tramvik.INI"),
        P("Tramvik_CONFIG_2.INI"),
        P("Tramvik" + Util + "_CONFIG_2.INI"),
        P("Tramvik" + Util + ".INI"),
        P("Tramvik.INI"),
        C("tramvik.ini"),
        P("tramvik.ini"),
    };
    // Each file stores its own absolute path under "source", so the value read back tells which
    // file was chosen.
    for (const QString& f : ordre)
        RangerFichier(Fichier({{"FMain\tsource", QFileInfo(f).absoluteFilePath()}}), f);

    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    // Each round loads, checks the winner and deletes it, so the next round must fall through to
    // the next candidate. The removal is an ASSERT because a file left behind would make the later
    // rounds fail for a misleading reason. Reusing one component also shows that a load replaces
    // the previous values.
    for (const QString& f : ordre) {
        wr->ChargeReg(2);
        EXPECT_EQ(wr->GetStr("source"), QFileInfo(f).absoluteFilePath());
        ASSERT_TRUE(QFile::remove(f));
    }
    // No file left: the registry, empty here.
    wr->ChargeReg(2);
    EXPECT_EQ(wr->GetStr("source"), "");
    // Finding no file at all counts as a good load, unlike a file that exists but cannot be
    // opened.
    EXPECT_TRUE(wr->LoadOK());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ReglagesTest, APlainAsciiFileWithOtherMarkerLinesIsRead)
{
    // Any first line serves as a block's marker: a hand-written shipped file may be pure 7-bit
    // text, which is still a non-empty text to read.
    RangerFichier("FMain\tx\r\n<<>>\r\nlivre<<>>\r\nFMain\ty\r\n<<>>\r\n2<<>>\r\n", P("tramvik.ini"));
    // The application's own file comes before the generic one, so "autre" hides "livre" until this
    // file is removed.
    RangerFichier("FMain\tx\r\n<<>>\r\nautre<<>>\r\n", P("Tramvik.INI"));
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    EXPECT_EQ(wr->GetStr("x"), "autre");
    ASSERT_TRUE(QFile::remove(P("Tramvik.INI")));
    wr->ChargeReg(0);
    // The closing marker follows the value directly, so "livre<<>>" gives "livre" with no line
    // break. Reading y as 2 then shows that parsing resumes properly at the next key.
    EXPECT_EQ(wr->GetStr("x"), "livre");
    EXPECT_EQ(wr->GetLong("y", 0), 2);
}

TEST_F(ReglagesTest, SettingsAreWrittenToThePerApplicationFileWhicheverWasRead)
{
    RangerFichier(Fichier({{"FMain\tx", "utilisateur"}}), P("Tramvik" + Util + ".INI"));
    auto fen = Fenetre("FMain");
    {
        auto wr = Principal(fen.get());
        wr->ChargeReg(0);
        EXPECT_EQ(wr->GetStr("x"), "utilisateur");
        // PathINI gives the file that a save will write, which here differs from the shipped file
        // the values came from.
        EXPECT_EQ(wr->PathINI(), C("Tramvik.INI"));
        wr->PutStr("x", "modifié");
        wr->RangeReg(0);
    }
    // The shipped file must keep its exact text, since the change belongs in the user's folder.
    EXPECT_EQ(Lire(P("Tramvik" + Util + ".INI")), Fichier({{"FMain\tx", "utilisateur"}}));
    EXPECT_TRUE(Lire(C("Tramvik.INI")).contains("modifié"));

    // A second component has nothing in memory, so "modifié" can come only from the saved file,
    // which now precedes the shipped one in the search order.
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    EXPECT_EQ(wr->GetStr("x"), "modifié");
}

TEST_F(ReglagesTest, ASettingsFileOfPlainSevenBitTextIsRead)
{
    // Older files mark their blocks with other lines; without an accented marker the whole file is
    // 7-bit text, which the loader reports as not encoded: it must be read all the same.
    QFile f(P("tramvik.ini"));
    // Written as raw bytes through QFile, so the content is exactly this 7-bit text.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("FMain\tsource\r\nFIN\r\ngenerique\r\nFIN\r\n");
    f.close();
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    // The closing FIN stands on its own line, so the line break before it belongs to the value.
    EXPECT_EQ(wr->GetStr("source"), QStringLiteral("generique\r\n"));
}

TEST_F(ReglagesTest, RecordFormatIsKeyLineThenDelimitedBlockInKeyOrder)
{
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    // PutStr puts the window's key and a tab before the name, giving "FMain\tb", while EcrireStore
    // takes the full key as it is.
    wr->PutStr("b", "2");
    wr->EcrireStore("Alpha", "1");
    wr->SetPixelsPerInchDsgn(96);
    wr->RangeReg(-1);
    // The order ignores case: "b" comes before "PixelsPerInchDsgn", although a plain character
    // comparison would put the capital P (0x50) before b (0x62). Alpha was stored after b and
    // still comes first.
    const QString attendu =
        QStringLiteral("Alpha\r\n< délimstr A >\r\n1< délimstr A >\r\n"
                       "FMain\tb\r\n< délimstr A >\r\n2< délimstr A >\r\n"
                       "FMain\tPixelsPerInchDsgn\r\n< délimstr A >\r\n96< délimstr A >\r\n");
    QFile f(C("Tramvik.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 8-bit, no byte-order mark.
    EXPECT_EQ(f.readAll(), KQZR::StringUtils::TexteVersAnsi(attendu));
}

TEST_F(ReglagesTest, ValuesSurviveASaveAndALoad)
{
    // Several values contain the delimiter text itself, and the third holds both the A and the B
    // form, so a block closed by either of these would be cut short. The others check that an
    // empty text, outer blanks, tabs and characters beyond Western 8-bit text come back unchanged.
    const QStringList valeurs = {
        "ligne 1\r\nligne 2\r\n",
        "< délimstr A >\r\n",
        "avant < délimstr A > < délimstr B >\r\naprès",
        "",
        "   blancs   ",
        "\tTAB\t",
        "grec ω et €",
    };
    auto fen = Fenetre("FMain");
    {
        auto wr = Principal(fen.get());
        wr->ChargeReg(0);
        for (int i = 0; i < valeurs.size(); ++i)
            wr->PutStr(QString("v%1").arg(i), valeurs[i]);
        wr->RangeReg(0);
    }
    // A new component forces the values to come from the file and not from the first one's memory.
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    for (int i = 0; i < valeurs.size(); ++i)
        EXPECT_EQ(wr->GetStr(QString("v%1").arg(i)), valeurs[i]) << i;
}

TEST_F(ReglagesTest, KeysCompareWithoutRegardToCase)
{
    RangerFichier(Fichier({{"FListages\tWinLTWH", "1 2 3 4"}}), C("Tramvik.INI"));
    auto fen = Fenetre("flistages");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    EXPECT_EQ(wr->GetStr("winltwh"), "1 2 3 4");
    // Writing under another spelling must update the existing entry. The key list checked next
    // still holds one key, spelled as in the file.
    wr->PutStr("WINLTWH", "5 6 7 8");
    EXPECT_EQ(wr->ClesStore(), QStringList{"FListages\tWinLTWH"});
    EXPECT_EQ(wr->GetStr("WinLTWH"), "5 6 7 8");
}

TEST_F(ReglagesTest, WithoutFileTheRegistryIsReadAndTheExitWritesTheFile)
{
    // A value directly under the application key enters the store under its bare name, while one
    // in the FMain subkey becomes "FMain\tx".
    RegEcrireChaine("\\Software\\QZR\\Tramvik", "Global", "g");
    RegEcrireChaine("\\Software\\QZR\\Tramvik\\FMain", "x", "du registre");
    RegEcrireValeur("\\Software\\QZR\\Tramvik\\FMain", "entier", 42);
    double reel = 2.5;
    // The real number is stored as the raw bytes of a double, and GetDouble must still give 2.5.
    RegEcrireValeur("\\Software\\QZR\\Tramvik\\FMain", "reel",
                    QByteArray(reinterpret_cast<const char*>(&reel), sizeof reel));
    RegEcrireChaine("\\Software\\QZR\\Tramvik\\FMain", "vide", "");

    auto fen = Fenetre("FMain");
    {
        auto wr = Principal(fen.get());
        wr->ChargeReg(0);
        EXPECT_EQ(wr->LireStore("Global"), "g");
        EXPECT_EQ(wr->GetStr("x"), "du registre");
        EXPECT_EQ(wr->GetLong("entier", 0), 42);
        EXPECT_EQ(wr->GetDouble("reel", 0), 2.5);
        // An empty registry value gets no entry in the store. GetStr cannot show this, as it gives
        // an empty text for a missing key too, so the key list is checked.
        EXPECT_FALSE(wr->ClesStore().contains("FMain\tvide"));
        wr->RangeReg(0);
    }
    EXPECT_TRUE(QFileInfo(C("Tramvik.INI")).isFile());
    // With the registry key gone, the second load can find the value only in the file written by
    // RangeReg.
    RegSupprimerCle("\\Software\\QZR\\Tramvik");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    EXPECT_EQ(wr->GetStr("x"), "du registre");
}

TEST_F(ReglagesTest, RegistryModeReadsTheConfigurationKeyAndWritesBack)
{
    RegEcrireChaine("\\Software\\Olvo\\Tramvik\\CONFIG_3\\FMain", "x", "ancien");
    auto fen = Fenetre("FMain");
    // SetfichierINI is not called, so this component works on the registry. The value exists only
    // under the Olvo key, which the load must fall back to.
    auto wr = std::make_unique<TWinReg>(fen.get());
    wr->SetNomAppli("Tramvik");
    wr->ChargeReg(3);
    EXPECT_EQ(wr->GetStr("x"), "ancien");
    wr->PutStr("x", "nouveau");
    wr->RangeReg(-1);
    // Written under the QZR key, never the old one.
    EXPECT_EQ(RegLireChaine("\\Software\\QZR\\Tramvik\\CONFIG_3\\FMain", "x"), "nouveau");
    EXPECT_EQ(RegLireChaine("\\Software\\Olvo\\Tramvik\\CONFIG_3\\FMain", "x"), "ancien");
    EXPECT_FALSE(QFileInfo(C("Tramvik_CONFIG_3.INI")).exists());
}

// ---------------------------------------------------------------------------
// Configurations

TEST_F(ReglagesTest, ConfigurationFromTheCommandLine)
{
    // The switch ignores case, leading zeros are accepted, and the first /CFG wins, so 5 is kept
    // over 6. Other parameters before it are skipped, but an empty one ends the search, which is
    // why "/CFG:7" after "" gives 0. A missing or non-numeric number gives 0, the default
    // configuration.
    const std::vector<std::pair<QStringList, qint32>> cas = {
        {{}, 0},
        {{"/CFG:2"}, 2},
        {{"/cfg:03"}, 3},
        {{"etude.tvk", "/Cfg:4"}, 4},
        {{"/AUTRE:1", "/CFG:5", "/CFG:6"}, 5},
        {{"/CFG:x"}, 0},
        {{"/CFG"}, 0},
        {{"/CFG:"}, 0},
        {{"", "/CFG:7"}, 0},
    };
    for (const auto& [params, n] : cas)
        EXPECT_EQ(ConfigLigneCommande(params), n) << params.join(' ').toStdString();
    EXPECT_EQ(CleDeConfig(2), "CONFIG_2");
    // Zero and negative numbers have no key name, so they lead to the default configuration's
    // file.
    EXPECT_EQ(CleDeConfig(0), "");
    EXPECT_EQ(CleDeConfig(-1), "");
}

TEST_F(ReglagesTest, NamedConfigurationLoadsAndSavesItsOwnFile)
{
    RangerFichier(Fichier({{"FMain\tx", "défaut"}}), C("Tramvik.INI"));
    RangerFichier(Fichier({{"FMain\tx", "trois"}}), C("Tramvik_CONFIG_3.INI"));
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(ConfigLigneCommande({"/CFG:3"}));
    EXPECT_EQ(wr->CleConfig(), "CONFIG_3");
    EXPECT_EQ(wr->NumConfig(), 3);
    EXPECT_EQ(wr->GetStr("x"), "trois");
    wr->PutStr("x", "trois bis");
    wr->RangeReg(-1); // keeps the active configuration
    EXPECT_TRUE(Lire(C("Tramvik_CONFIG_3.INI")).contains("trois bis"));
    EXPECT_FALSE(Lire(C("Tramvik.INI")).contains("trois"));
    // The number passed becomes the active configuration and the whole store goes to its file, so
    // the values loaded from configuration 3 now replace "défaut".
    wr->RangeReg(0); // the default configuration
    EXPECT_EQ(wr->CleConfig(), "");
    EXPECT_TRUE(Lire(C("Tramvik.INI")).contains("trois bis"));
}

TEST_F(ReglagesTest, SavingAsAnotherConfigurationLeavesTheLoadedFileAlone)
{
    RangerFichier(Fichier({{"FMain\tx", "défaut"}}), C("Tramvik.INI"));
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    wr->PutStr("x", "copie");
    // Saving under 5 moves the component to that configuration. The file it was loaded from must
    // keep its old text.
    wr->RangeReg(5);
    EXPECT_EQ(wr->CleConfig(), "CONFIG_5");
    EXPECT_TRUE(Lire(C("Tramvik_CONFIG_5.INI")).contains("copie"));
    EXPECT_EQ(Lire(C("Tramvik.INI")), Fichier({{"FMain\tx", "défaut"}}));
}

// ---------------------------------------------------------------------------
// Nothing saved before a good load

TEST_F(ReglagesTest, NothingIsSavedBeforeTheStoreIsLoaded)
{
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    // The value is accepted in memory, but with no earlier ChargeReg the save writes nothing.
    // Otherwise a store holding just this one value could replace a user's complete settings.
    wr->PutStr("x", "1");
    wr->RangeReg(0);
    EXPECT_FALSE(QFileInfo(C("Tramvik.INI")).exists());
}

TEST_F(ReglagesTest, AnUnreadableSettingsFileIsNeverOverwritten)
{
    // The path must really be impossible to open, otherwise the load would simply find no file and
    // succeed.
    FichierInouvrable inouvrable(C("Tramvik.INI"));
    ASSERT_TRUE(inouvrable.Ok());
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    EXPECT_FALSE(wr->LoadOK());
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().startsWith("erreur au chargement du registre"))
        << Messages().last().toStdString();
    wr->PutStr("x", "1");
    // After a failed load both the full save and the one-window save must refuse to write, since
    // the store does not reflect what the file contains.
    wr->RangeReg(0);
    wr->RangeRegLocal(0);
    // The obstacle is removed before the check, so a file found at that path would have come from
    // one of the saves.
    inouvrable.Liberer();
    EXPECT_FALSE(QFileInfo(C("Tramvik.INI")).exists());
}

// ---------------------------------------------------------------------------
// Values of a window

TEST_F(ReglagesTest, NumbersReadTheirDefaultOnBadText)
{
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    // The default of -1 marks a rejected text. Outer blanks are ignored, and a comma is not a
    // decimal separator. An integer read does not truncate "1.5" or take "2E3", and 99999999999
    // exceeds the 32-bit limit of 2147483647 while still being a valid double.
    const std::vector<std::tuple<QString, qint32, double>> cas = {
        {"12", 12, 12},
        {" -7 ", -7, -7},
        {"1.5", -1, 1.5},
        {"1,5", -1, -1},
        {"abc", -1, -1},
        {"", -1, -1},
        {"99999999999", -1, 99999999999.0},
        {"2E3", -1, 2000},
    };
    for (const auto& [texte, entier, reel] : cas) {
        wr->PutStr("v", texte);
        EXPECT_EQ(wr->GetLong("v", -1), entier) << texte.toStdString();
        EXPECT_EQ(wr->GetDouble("v", -1), reel) << texte.toStdString();
    }
    EXPECT_EQ(wr->GetLong("absent", 33), 33);
    // The text is the short "0.1", not the long expansion of the nearest binary value.
    wr->PutDouble("d", 0.1);
    EXPECT_EQ(wr->GetStr("d"), "0.1");
    wr->PutLong("l", -5);
    EXPECT_EQ(wr->GetStr("l"), "-5");
}

TEST_F(ReglagesTest, EveryWindowReadsAndWritesUnderItsOwnKey)
{
    auto principale = Fenetre("FMain");
    auto autre = Fenetre("FListages");
    auto wr = Principal(principale.get());
    TWinReg wrAutre(autre.get());
    QString lu;
    // The main component's ChargeReg and RangeReg run these handlers of the other window. GetStr
    // and PutStr inside them work on the same store, under "FListages\t".
    wrAutre.OnChargeReg = [&] { lu = wrAutre.GetStr("Langue"); };
    wrAutre.OnRangeReg = [&] { wrAutre.PutStr("Langue", "anglais"); };
    RangerFichier(Fichier({{"FListages\tLangue", "français"}}), C("Tramvik.INI"));

    wr->ChargeReg(0);
    EXPECT_EQ(lu, "français");
    EXPECT_EQ(wrAutre.mainWR(), wr.get());
    wr->RangeReg(0);
    // The handler runs before the file is written, so what it stores with PutStr is part of the
    // same save.
    EXPECT_EQ(wr->LireStore("FListages\tLangue"), "anglais");
    EXPECT_TRUE(Lire(C("Tramvik.INI")).contains("FListages\tLangue\r\n< délimstr A >\r\nanglais"));
}

TEST_F(ReglagesTest, SetCleFicheRemovesBlanksAndHoldsForLoadAndSave)
{
    auto fen = Fenetre("FDetails");
    auto wr = Principal(fen.get());
    EXPECT_EQ(wr->CleFiche(), "FDetails");
    // Both the no-break space (U+00A0) and the ordinary one are removed, giving "MesRéglages".
    wr->SetCleFiche(QString("Mes\u00A0 Réglages"));
    EXPECT_EQ(wr->CleFiche(), "MesRéglages");
    // A load must keep the key that was set and not go back to the object name, or values would be
    // looked up under another prefix.
    wr->ChargeReg(0);
    EXPECT_EQ(wr->CleFiche(), "MesRéglages");
    wr->PutStr("a", "1");
    EXPECT_EQ(wr->LireStore("MesRéglages\ta"), "1");
    // A name passed to ChargeFenReg replaces the key in turn. Setting an empty key afterwards
    // returns to the window's object name.
    wr->ChargeFenReg("Forcee");
    EXPECT_EQ(wr->CleFiche(), "Forcee");
    wr->SetCleFiche("");
    EXPECT_EQ(wr->CleFiche(), "FDetails");
}

TEST_F(ReglagesTest, PlacementAndDesignResolutionGoThroughTheWindowRoutines)
{
    std::vector<std::pair<QChar, QString>> appliques;
    TRoutinesFenetres r;
    r.AppliquerPlacement = [&](QObject*, QChar etat, const QString& ltwh) {
        appliques.emplace_back(etat, ltwh);
    };
    r.LirePlacement = [](QObject*, QString& t) {
        t = "I1 2 3 4";
        return true;
    };
    FixerRoutinesFenetres(r);
    // The state letter is in lower case here: "a10 20 300 200" must reach the routine as 'A' and
    // "10 20 300 200".
    RangerFichier(Fichier({{"FMain\tWinLTWH", "a10 20 300 200"}, {"FMain\tPixelsPerInchDsgn", "120"}}),
                  C("Tramvik.INI"));
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->ChargeReg(0);
    ASSERT_EQ(appliques.size(), 1u);
    EXPECT_EQ(appliques[0].first, QChar('A'));
    EXPECT_EQ(appliques[0].second, "10 20 300 200");
    EXPECT_EQ(wr->PixelsPerInchDsgn(), 120);
    // On saving, the text supplied by LirePlacement is stored as it is, state letter included.
    wr->RangeReg(0);
    EXPECT_EQ(wr->GetStr("WinLTWH"), "I1 2 3 4");

    // Only a recognised first letter is split off. "i5 5 5 5" gives 'I' and "5 5 5 5", "A" alone
    // leaves an empty rest, and "x1" stays whole with a null state.
    const std::vector<std::tuple<QString, QChar, QString>> cas = {
        {"10 20 30 40", QChar(), "10 20 30 40"},
        {"i5 5 5 5", QChar('I'), "5 5 5 5"},
        {"A", QChar('A'), ""},
        {"x1", QChar(), "x1"},
        {"", QChar(), ""},
    };
    for (const auto& [texte, etat, reste] : cas) {
        // Starts with a character that is not an expected result, so the function must itself
        // reset the state to null when there is no letter.
        QChar e('?');
        QString s;
        DecomposerWinLTWH(texte, e, s);
        EXPECT_EQ(e, etat) << texte.toStdString();
        EXPECT_EQ(s, reste) << texte.toStdString();
    }
}

TEST_F(ReglagesTest, LeftCtrlAtLoadKeepsDesignedPositions)
{
    int appliques = 0;
    TRoutinesFenetres r;
    r.AppliquerPlacement = [&](QObject*, QChar, const QString&) { ++appliques; };
    r.CtrlGaucheEnfoncee = [] { return true; };
    FixerRoutinesFenetres(r);
    auto fen = Fenetre("FMain");
    auto wr = std::make_unique<TWinReg>(fen.get());
    wr->SetNomAppli("Tramvik");
    // A stored placement is needed here, otherwise the zero count of applied placements would
    // prove nothing.
    RegEcrireChaine("\\Software\\QZR\\Tramvik\\FMain", "WinLTWH", "1 2 3 4");
    wr->ChargeReg(0);
    EXPECT_TRUE(wr->InitAlign());
    EXPECT_EQ(appliques, 0);
    EXPECT_EQ(Messages(), QStringList{"réinitialisation des positions de fenêtres ; redémarrez Tramvik"});
}

TEST_F(ReglagesTest, LoadAndSaveAreToldToTheControlsAfterTheWindowsHandler)
{
    std::vector<QString> ordre;
    TRoutinesFenetres r;
    // The last argument is 0 after a load and 1 after a save. Recording it in the same list as the
    // window's handlers shows that the handler comes first each time.
    r.DiffuserRegistre = [&](QObject* f, TWinReg* w, int action) {
        ordre.push_back(QString("%1 %2 %3").arg(f->objectName(), w->CleFiche()).arg(action));
    };
    FixerRoutinesFenetres(r);
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->OnChargeReg = [&] { ordre.push_back("charge"); };
    wr->OnRangeReg = [&] { ordre.push_back("range"); };
    wr->ChargeReg(0);
    wr->RangeReg(0);
    EXPECT_EQ(ordre, (std::vector<QString>{"charge", "FMain FMain 0", "range", "FMain FMain 1"}));
}

TEST_F(ReglagesTest, OnlyTheMainWindowLoadsAndOneWindowsErrorDoesNotStopTheOthers)
{
    // Overrides the per-window load to throw, standing for a window whose loading fails.
    class TWinRegFautif : public TWinReg
    {
    public:
        using TWinReg::TWinReg;
        void ChargeFenReg(const QString&) override { throw Exception("panne"); }
    };
    auto principale = Fenetre("FMain");
    auto fautive = Fenetre("FFautive");
    auto derniere = Fenetre("FDerniere");
    auto wr = Principal(principale.get());
    TWinRegFautif wrFautif(fautive.get());
    TWinReg wrDernier(derniere.get());
    bool charge = false;
    wrDernier.OnChargeReg = [&] { charge = true; };
    // Naming another window as the principal one makes wr's call irregular. The call is reported
    // but still carried out, since FDerniere's handler runs and FFautive's error is recorded after
    // the warning.
    FixerFichePrincipale(derniere.get());
    wr->ChargeReg(0);
    EXPECT_TRUE(charge);
    EXPECT_EQ(Messages(), (QStringList{"erreur CWinReg : seule MainForm peut appeler ChargeReg",
                                       "panne dans FFautive,TWinReg.ChargeFenReg"}));
    KQZR::Utils::EffacerMessagesEnregistres();
    // The faulty override concerns loading alone, so the save reports nothing but the wrong
    // caller.
    wr->RangeReg(0);
    EXPECT_EQ(Messages(), QStringList{"erreur CWinReg : seule MainForm peut appeler RangeReg"});
}

TEST_F(ReglagesTest, UpdateNotificationReachesEveryWindowAndReportsFailures)
{
    auto a = Fenetre("FA");
    auto b = Fenetre("FB");
    auto c = Fenetre("FC");
    TWinReg wa(a.get()), wb(b.get()), wc(c.get());
    // The window already has a component, so this one is not notified and "second" must not appear
    // in the list.
    TWinReg secondDeA(a.get()); // not the window's component
    std::vector<QString> recus;
    // The text joins the number and whether a pointer arrived: 7 with a non-null pointer gives
    // "A71".
    wa.OnMajFiche = [&](qint32 i, void* p) { recus.push_back(QString("A%1%2").arg(i).arg(p != nullptr)); };
    // The exception is reported with the window's name, and FC must still be notified after it.
    wb.OnMajFiche = [](qint32, void*) { throw Exception("occupée"); };
    wc.OnMajFiche = [&](qint32 i, void*) { recus.push_back(QString("C%1").arg(i)); };
    secondDeA.OnMajFiche = [&](qint32, void*) { recus.push_back("second"); };
    int donnee = 0;
    wa.MettreAJourFiches(7, &donnee);
    EXPECT_EQ(recus, (std::vector<QString>{"A71", "C7"}));
    EXPECT_EQ(Messages(), QStringList{"FB : occupée"});
}

TEST_F(ReglagesTest, ALocalLoadAndSaveTouchOnlyTheirWindow)
{
    auto principale = Fenetre("FMain");
    auto wr = Principal(principale.get());
    wr->ChargeReg(0);
    auto tardive = Fenetre("FTardive");
    // Created after the general load, this component has had no handler called yet. It can save at
    // once because the store it shares is already loaded.
    TWinReg w(tardive.get());
    // The question mark tells a handler that did not run from one that read an empty value.
    QString lu = "?";
    w.OnChargeReg = [&] { lu = w.GetStr("v"); };
    w.OnRangeReg = [&] { w.PutStr("v", "tard"); };
    w.RangeRegLocal(-1);
    EXPECT_TRUE(Lire(C("Tramvik.INI")).contains("FTardive\tv"));
    wr->PutStr("v", "autre"); // the main window's own value stays in memory only
    // The local load reads the value back under FTardive, so the main window's "autre", stored
    // under the same name v, does not interfere.
    w.ChargeRegLocal(0);
    EXPECT_EQ(lu, "tard");
}

// ---------------------------------------------------------------------------
// Outside the store

TEST_F(ReglagesTest, RegistryKeysAndValuesIgnoreCaseAndNamesStayFlat)
{
    RegEcrireChaine("\\Software\\QZR\\Tramvik\\FMain", "Valeur", "1");
    EXPECT_EQ(RegLireChaine("\\software\\qzr\\TRAMVIK\\fmain", "VALEUR"), "1");
    // Slashes separate keys as backslashes do, and case is ignored. The write therefore reaches
    // the existing value, which keeps its first spelling, "Valeur".
    RegEcrireChaine("/SOFTWARE/QZR/tramvik/FMAIN", "valeur", "2");
    EXPECT_EQ(RegNomsValeurs("\\Software\\QZR\\Tramvik\\FMain"), QStringList{"Valeur"});
    EXPECT_EQ(RegLireChaine("\\Software\\QZR\\Tramvik\\FMain", "Valeur"), "2");
    EXPECT_TRUE(RegExisteCle("\\Software\\QZR\\Tramvik"));
    EXPECT_FALSE(RegExisteCle("\\Software\\QZR\\Autre"));
    EXPECT_EQ(RegSousCles("\\Software\\QZR"), QStringList{"Tramvik"});

    // Separators in a value name are ordinary characters. The name must not create a subkey a\b,
    // which the two checks further down confirm. An empty name designates the key's default value.
    RegEcrireChaine("\\Software\\QZR", "a/b\\c%d@", "plat");
    RegEcrireChaine("\\Software\\QZR", "", "défaut");
    EXPECT_EQ(RegLireChaine("\\Software\\QZR", "a/b\\c%d@"), "plat");
    EXPECT_EQ(RegLireChaine("\\Software\\QZR\\a\\b", "c%d@"), "");
    EXPECT_EQ(RegLireChaine("\\Software\\QZR", ""), "défaut");
    EXPECT_EQ(RegSousCles("\\Software\\QZR"), QStringList{"Tramvik"});

    // A list is not a text, so reading it as one gives an empty text although the value exists.
    // Its removal is then checked with RegLireValeur, which can tell an absent value from an empty
    // one.
    RegEcrireValeur("\\Software\\QZR", "liste", QStringList{"x", "y"});
    EXPECT_EQ(RegLireChaine("\\Software\\QZR", "liste"), "");
    RegSupprimerValeur("\\Software\\QZR", "LISTE");
    EXPECT_FALSE(RegLireValeur("\\Software\\QZR", "liste").isValid());
    RegSupprimerCle("\\Software\\QZR\\Tramvik");
    EXPECT_FALSE(RegExisteCle("\\Software\\QZR\\Tramvik"));
    // The registry is kept in a file in the configuration folder, which is what isolates the tests
    // from each other.
    EXPECT_EQ(QFileInfo(FichierRegistre()).absolutePath(), QFileInfo(Config.path()).absoluteFilePath());
}

TEST_F(ReglagesTest, ApplicationAndSharedValuesBypassTheStore)
{
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    EXPECT_FALSE(wr->ExisteCleAppli());
    // A value under the older Olvo key is enough for the application to be found and for the value
    // to be read. Once PutAsyncStr has written "M" under QZR, that one takes precedence.
    RegEcrireChaine("\\Software\\Olvo\\Tramvik", "ModeInstance", "U");
    EXPECT_TRUE(wr->ExisteCleAppli());
    EXPECT_EQ(wr->GetAsyncStr("ModeInstance"), "U");
    wr->PutAsyncStr("ModeInstance", "M");
    EXPECT_EQ(RegLireChaine("\\Software\\QZR\\Tramvik", "ModeInstance"), "M");
    EXPECT_EQ(wr->GetAsyncStr("modeinstance"), "M");
    wr->PutGLBStr("partage", "p");
    EXPECT_EQ(RegLireChaine("\\Software\\QZR", "partage"), "p");
    EXPECT_EQ(wr->GetGLBStr("PARTAGE"), "p");
    // Neither the application values nor the shared ones passed through the store, and they needed
    // no earlier ChargeReg.
    EXPECT_TRUE(wr->ClesStore().isEmpty());

    // Another window's component uses the main window's application name.
    auto autre = Fenetre("FAutre");
    // No application name is set on this component, so the right value can come only through the
    // main one.
    TWinReg wrAutre(autre.get());
    wr->ChargeReg(0);
    EXPECT_EQ(wrAutre.GetAsyncStr("ModeInstance"), "M");
}

TEST_F(ReglagesTest, EnvironmentFileIsImportedOnceIntoThisProgramsSharedKey)
{
    const QString env = Programme.path() + "/EnvironnementGlb.txt";
    // Covers the line forms: a comment, a blank line, blanks around name and value, a name without
    // "=", a value without a name, and "x=a=b", which splits at the first "=". The line giving
    // another path must not replace the path of the file actually read.
    RangerFichier("; commentaire\r\n\r\n  Chemin_Biblio = /données/biblio  \r\nsansvaleur\r\n=orphelin\r\n"
                  "Tramvik/ModeInstance=U\r\npath_fichier_environnement_glb=/ailleurs\r\nx=a=b\r\n",
                  env);
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());

    QStringList demandes;
    TRoutinesFenetres r;
    // Records the title and filter it was asked with, then answers with the prepared file as a
    // user would.
    r.ChoisirFichier = [&](const QString& titre, const QString& filtre) {
        demandes << titre << filtre;
        return env;
    };
    FixerRoutinesFenetres(r);
    wr->UpdateGLB(false); // no file known and not verbose: nothing
    EXPECT_TRUE(demandes.isEmpty());
    EXPECT_EQ(wr->GetGLBStr("chemin_biblio"), "");

    wr->UpdateGLB(true);
    EXPECT_EQ(demandes,
              (QStringList{"recherche fichier d'environnement",
                           "fichier d'environnement (EnvironnementGlb.txt)|(EnvironnementGlb.txt)"}));
    EXPECT_EQ(wr->GetGLBStr("path_fichier_environnement_glb"), env);
    EXPECT_EQ(wr->GetGLBStr("CHEMIN_BIBLIO"), "/données/biblio");
    EXPECT_EQ(wr->GetGLBStr("sansvaleur"), "");
    EXPECT_TRUE(RegNomsValeurs("\\Software\\QZR").contains("sansvaleur"));
    EXPECT_EQ(wr->GetGLBStr("x"), "a=b");
    // A name is one value name: it never reaches the program's own key.
    EXPECT_EQ(wr->GetGLBStr("Tramvik/ModeInstance"), "U");
    EXPECT_EQ(wr->GetAsyncStr("ModeInstance"), "");
    EXPECT_FALSE(wr->GetGLBStr("date_fichier_environnement_glb").isEmpty());

    // Same date: not read again.
    demandes.clear();
    // Changes the imported value by hand, so that a second import would show by overwriting it.
    wr->PutGLBStr("Chemin_Biblio", "changé");
    wr->UpdateGLB(true);
    EXPECT_TRUE(demandes.isEmpty());
    EXPECT_EQ(wr->GetGLBStr("Chemin_Biblio"), "changé");
    // A new date: read again.
    wr->PutGLBStr("date_fichier_environnement_glb", "0");
    // The path is known by now, so even the non-verbose call imports the file once the stored date
    // no longer matches.
    wr->UpdateGLB(false);
    EXPECT_EQ(wr->GetGLBStr("Chemin_Biblio"), "/données/biblio");
}

TEST_F(ReglagesTest, FreeNameValueTextLoadsAndSaves)
{
    auto fen = Fenetre("FMain");
    TWinReg wr(fen.get());
    EXPECT_EQ(wr.GetINIStr("a"), "");
    wr.PutINIStr("a", "1");
    wr.PutINIStr("B", "2");
    // Names ignore case, so "A" updates the entry made as "a". That entry keeps its spelling and
    // place, and the saved lines are joined by CRLF with none after the last.
    wr.PutINIStr("A", "3");
    EXPECT_EQ(wr.GetINIStr("a"), "3");
    EXPECT_EQ(wr.GetINIStr("b"), "2");
    wr.SaveINI(C("prm.txt"));
    EXPECT_EQ(Lire(C("prm.txt")), "a=3\r\nB=2");
    TWinReg autre(fen.get());
    autre.LoadINI(C("prm.txt"));
    EXPECT_EQ(autre.GetINIStr("B"), "2");
    // Loading a missing file empties the list, so the B read before is gone.
    autre.LoadINI(C("absent.txt"));
    EXPECT_EQ(autre.GetINIStr("B"), "");
}

TEST_F(ReglagesTest, FileTypesAreAssociatedAndARefusalIsKept)
{
    const QString racine = "\\Software\\Classes";
    auto fen = Fenetre("FMain");
    auto wr = Principal(fen.get());
    wr->AutoFile1().Fext = "tvk";
    wr->AutoFile1().Ftitre = "fichier Tramvik";
    wr->AutoFile1().Fparam = "\"%1\"";
    wr->AutoFile1().FTestAssoc = true;
    // The blanks around the extension are dropped, and as no title is given "fichier mvo" is made
    // up from it.
    wr->AutoFile2().Fext = " mvo ";
    wr->Associer();
    // The expected command is the program's path in quotes, then the Fparam text.
    const QString commande = "\"" + QCoreApplication::applicationFilePath() + "\" \"%1\"";
    EXPECT_EQ(RegLireChaine(racine + "\\.tvk", ""), "tvk_auto_file");
    EXPECT_EQ(RegLireChaine(racine + "\\tvk_auto_file", ""), "fichier Tramvik");
    EXPECT_EQ(RegLireChaine(racine + "\\tvk_auto_file\\shell\\open\\command", ""), commande);
    EXPECT_EQ(RegLireChaine(racine + "\\mvo_auto_file", ""), "fichier mvo");
    EXPECT_TRUE(Messages().isEmpty());

    // Ours: no question.
    wr->Associer();
    EXPECT_TRUE(Messages().isEmpty());

    // Another program took it: the user says no, for good.
    RegEcrireChaine(racine + "\\.tvk", "", "autre_programme");
    QStringList questions;
    KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
        // The question is added before the count is tested, so the first one, on associating, gets
        // no and the second, on making that final, gets yes. This sets FNoAutoAssoc, and the next
        // Associer asks nothing.
        questions << m.Texte;
        return questions.size() == 1 ? KQZR::Utils::mrNon : KQZR::Utils::mrOui;
    });
    wr->Associer();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "les fichiers de type tvk ne sont pas associés\nà l'application " +
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                                " ;\nVoulez-vous qu'ils le deviennent?");
    EXPECT_EQ(questions[1], "ce choix est il définitif?");
    EXPECT_TRUE(wr->AutoFile1().FNoAutoAssoc);
    EXPECT_EQ(RegLireChaine(racine + "\\.tvk", ""), "autre_programme");
    wr->Associer();
    EXPECT_EQ(questions.size(), 2);

    wr->ChargeReg(0);
    wr->AutoFile1().FNoAutoAssoc = true;
    wr->RangeReg(0);
    // One letter is saved for each file type: the leading T is AutoFile1's refusal and the F after
    // it is AutoFile2's.
    EXPECT_EQ(wr->GetStr("NoAutoAssociation"), "TFF");
    wr->ChargeReg(0);
    EXPECT_TRUE(wr->AutoFile1().FNoAutoAssoc);
    EXPECT_FALSE(wr->AutoFile2().FNoAutoAssoc);

    // Yes: the association is written again, the other program's type key removed.
    wr->AutoFile1().FNoAutoAssoc = false;
    // The other program's type key has to exist first, so that its removal by Associer can be
    // observed.
    RegEcrireChaine(racine + "\\autre_programme", "", "x");
    KQZR::Utils::FixerProcMessage([](const KQZR::Utils::TDemandeMessage&) { return KQZR::Utils::mrOui; });
    wr->Associer();
    EXPECT_EQ(RegLireChaine(racine + "\\.tvk", ""), "tvk_auto_file");
    EXPECT_FALSE(RegExisteCle(racine + "\\autre_programme"));
}

TEST_F(ReglagesTest, LoadSaveMessageIsAUserEventType)
{
    // A null component is enough, as just the event type and the action are examined.
    TWinReg* wr = nullptr;
    TMessageRegistre m(wr, WMREGISTRE_RANGER);
    EXPECT_EQ(int(TMessageRegistre::TypeEvenement()), WMREGISTRE);
    EXPECT_EQ(m.type(), TMessageRegistre::TypeEvenement());
    EXPECT_EQ(m.Action(), 1);
}

TEST_F(ReglagesTest, RegistryModeValuesSurviveASaveAndALoad)
{
    // Texts that INI-style storage could take for syntax: commas that look like a list, a leading
    // @, comment signs, quotes and outer blanks. "a,b,c" must come back as one text, since a list
    // would be read as empty.
    const QStringList valeurs = {"a,b,c", " x ", "l1\r\nl2", "@x", "=;#[]", "\"q\"", "é€ω", "1, 2", "true"};
    auto fen = Fenetre("FMain");
    {
        auto wr = std::make_unique<TWinReg>(fen.get());
        wr->SetNomAppli("Tramvik");
        wr->ChargeReg(0);
        for (int i = 0; i < valeurs.size(); ++i)
            wr->PutStr(QString("v%1").arg(i), valeurs[i]);
        wr->EcrireStore("General", "g");
        wr->RangeReg(0);
    }
    // A new component, again in registry mode, so the values have to come from the registry.
    auto wr = std::make_unique<TWinReg>(fen.get());
    wr->SetNomAppli("Tramvik");
    wr->ChargeReg(0);
    for (int i = 0; i < valeurs.size(); ++i)
        EXPECT_EQ(wr->GetStr(QString("v%1").arg(i)), valeurs[i]) << i;
    EXPECT_EQ(wr->LireStore("General"), "g");
}
