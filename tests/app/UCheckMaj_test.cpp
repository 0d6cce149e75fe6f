// The update check against a small HTTP server of the test.
#include "app/UCheckMaj.h"

#include "common/ProgrammeTest.h"
#include "common/ServeurHttp.h"
#include "foundation/KQZR.Utils.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <vector>

using namespace KQZR::Utils;

namespace {

// Message boxes are replaced by a recorder that keeps each request in Vus and answers with
// Reponse. The downloads folder is answered from a field, so a test can point it at a temporary or
// a missing folder.
class VerifMaj : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        FixerProcMessage([this](const TDemandeMessage& m) {
            Vus.push_back(m);
            return Reponse;
        });
        UCheckMaj::DossierTelechargements = [this] { return Telechargements; };
        Telechargements = Dossier.path();
    }
    // The callbacks set above hold this, so they are replaced before the fixture goes away. The
    // base class is torn down last, after the module has its usual settings back.
    void TearDown() override
    {
        UCheckMaj::ServeurMaj.clear();
        UCheckMaj::DossierTelechargements = [] { return RepertoireTelechargements(); };
        FixerProcMessage({});
        ProgrammeTest::TearDown();
    }
    // The check of "TRAMVIK" on the server, then the offer for the running version 6.1.0.0.
    void VerifierPuisProposer(const QString& serveur)
    {
        UCheckMaj::ServeurMaj = serveur;
        // The check is called directly, not through LancerVerifMaj. It has finished when it
        // returns, so the offer on the next line already sees its result.
        UCheckMaj::VerifierMaj(serveur, QStringLiteral("TRAMVIK"));
        UCheckMaj::ProposerMaj(QStringLiteral("6.1.0.0"), QStringLiteral("tramvik.zip"),
                               QStringLiteral("tramvik"));
    }

    QTemporaryDir Dossier;
    QString Telechargements;
    std::vector<TDemandeMessage> Vus;
    int Reponse = mrOui;
};

const QString Question = QStringLiteral("Une mise à jour est disponible, voulez-vous la télécharger?");

} // namespace

TEST(VersionAuCatalogue, FirstLineNamingTheProgram)
{
    struct Cas
    {
        const char* catalogue;
        const char* version;
    };
    // The name is matched as a whole word whatever its case, and the rest of the line is the
    // version, trimmed and in capitals. In the third row "6.2 beta" gives "6.2 BETA", and the
    // later "TRAMVIK 7" is not reached. A name with a letter before or after it does not match.
    const Cas cas[] = {
        {"tramvik 6.2\r\n", "6.2"},
        {"AUTRE 1.0\r\nTramvik \t 6.1.0.0", "6.1.0.0"}, // the last line has no end
        {"\r\n  TRAMVIK   6.2 beta  \r\nTRAMVIK 7\r\n", "6.2 BETA"},
        {"TRAMVIKX 6.2\nXTRAMVIK 6.3\n", ""},
        {"", ""},
        {"<html>absent</html>", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(UCheckMaj::VersionAuCatalogue(QString::fromUtf8(c.catalogue), QStringLiteral("TRAMVIK")),
                  QString::fromUtf8(c.version))
            << c.catalogue;
}

TEST_F(VerifMaj, AnOtherVersionIsOfferedAndDownloaded)
{
    ServeurHttp serveur;
    // The program's line is the second one and has no line end, so the search has to go past the
    // other program and stop at the end of the text.
    serveur.Pages["/img/catalogue.txt"].corps = "GENERATEUR 2.0\r\ntramvik 6.2";
    serveur.Pages["/img/tramvik.zip"].corps = "PK archive";
    VerifierPuisProposer(serveur.Hote());
    EXPECT_EQ(UCheckMaj::VersionDisponible(), QStringLiteral("6.2"));
    // Two boxes: the question, then the notice of where the archive was put. The ASSERT protects
    // the indexing that follows.
    ASSERT_EQ(Vus.size(), 2u);
    EXPECT_EQ(Vus[0].Texte, Question);
    EXPECT_EQ(Vus[0].Boutons, bmOui | bmNon);
    EXPECT_EQ(Vus[0].Position, TPositionMessage::Souris);
    EXPECT_EQ(Vus[1].Texte, QStringLiteral("tramvik.zip a été téléchargé dans le dossier ") + Dossier.path() +
                                QStringLiteral(", installez tramvik à l'emplacement de votre choix"));
    QFile f(Dossier.filePath("tramvik.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("PK archive"));
}

TEST_F(VerifMaj, NothingIsShownWithoutAnOffer)
{
    struct Cas
    {
        const char* nom;
        QByteArray catalogue; // empty: the server is gone
        int reponse;
        bool archive;        // the archive is on the server
        bool telechargement; // the downloads folder exists
        std::size_t messages;
    };
    // Each row spoils one condition of the offer. The last two get as far as the question, so one
    // message is expected there; the others stop before it.
    const Cas cas[] = {
        {"the running version", "TRAMVIK 6.1.0.0\r\n", mrOui, true, true, 0},
        {"not in the catalogue", "AUTRE 6.2\r\n", mrOui, true, true, 0},
        {"no network", "", mrOui, true, true, 0},
        {"no downloads folder", "TRAMVIK 6.2\r\n", mrOui, true, false, 0},
        {"declined", "TRAMVIK 6.2\r\n", mrNon, true, true, 1},
        {"failed download", "TRAMVIK 6.2\r\n", mrOui, false, true, 1},
    };
    for (const Cas& c : cas) {
        // The rows share one fixture, and the check is remembered for a whole run of the program.
        // Restarting keeps a row from starting with what the row before it found.
        RedemarrerProgramme();
        Vus.clear();
        Reponse = c.reponse;
        Telechargements = c.telechargement ? Dossier.path() : Dossier.filePath("absent");
        QString hote;
        ServeurHttp serveur;
        if (c.catalogue.isEmpty()) {
            // Listening on port 0 gets a free port from the system. The server is destroyed at the
            // end of this block, so the address kept in hote has nobody listening on it.
            QTcpServer ferme;
            ASSERT_TRUE(ferme.listen(QHostAddress::LocalHost, 0));
            hote = QStringLiteral("127.0.0.1:%1").arg(ferme.serverPort());
        } else {
            serveur.Pages["/img/catalogue.txt"].corps = c.catalogue;
            if (c.archive)
                serveur.Pages["/img/tramvik.zip"].corps = "PK";
            hote = serveur.Hote();
        }
        VerifierPuisProposer(hote);
        ASSERT_EQ(Vus.size(), c.messages) << c.nom;
        // The one message is the question itself. A refusal or a failed download adds no further
        // box.
        if (c.messages == 1)
            EXPECT_EQ(Vus[0].Texte, Question) << c.nom;
        // No archive may be left behind, not even by the row where the download was accepted and
        // failed.
        EXPECT_FALSE(QFile::exists(Dossier.filePath("tramvik.zip"))) << c.nom;
    }
}

TEST_F(VerifMaj, OneCheckARunInItsOwnThread)
{
    ServeurHttp serveur;
    serveur.Pages["/img/catalogue.txt"].corps = "TRAMVIK 6.2\r\n";
    // Without a server nothing is asked, and the run has had its check.
    UCheckMaj::LancerVerifMaj(QStringLiteral("TRAMVIK"));
    EXPECT_TRUE(UCheckMaj::AttendreVerification(0));
    UCheckMaj::ServeurMaj = serveur.Hote();
    // The server is known by now, but the launch above has already used up the run's one check. No
    // request may reach the server, and no version becomes available.
    UCheckMaj::LancerVerifMaj(QStringLiteral("TRAMVIK"));
    EXPECT_TRUE(UCheckMaj::AttendreVerification(30000));
    EXPECT_TRUE(serveur.Requetes.isEmpty());
    EXPECT_EQ(UCheckMaj::VersionDisponible(), QString());
    // A new run checks once: the main thread serves the thread's request while it waits.
    RedemarrerProgramme();
    // The server's address was not set again, so it survives the restart. The second launch below
    // must add nothing, which is why exactly one request is expected in the end.
    UCheckMaj::LancerVerifMaj(QStringLiteral("TRAMVIK"));
    EXPECT_TRUE(UCheckMaj::AttendreVerification(30000));
    UCheckMaj::LancerVerifMaj(QStringLiteral("TRAMVIK"));
    EXPECT_TRUE(UCheckMaj::AttendreVerification(30000));
    ASSERT_EQ(serveur.Requetes.size(), 1);
    EXPECT_TRUE(serveur.Requetes[0].startsWith("GET /img/catalogue.txt "));
    EXPECT_EQ(UCheckMaj::VersionDisponible(), QStringLiteral("6.2"));
}
