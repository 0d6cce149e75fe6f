/*
 * Checks the two HTTP downloads, one into a string and one into a file, against a small local
 * server whose Pages table gives the answers and whose Requetes list shows what was really asked.
 * HttpGetTexte returns either the body or the error message, and only its flag tells them apart.
 * HttpGetFichier returns an empty string on success and the message otherwise. The failure tests
 * therefore check both the exact message and what was left untouched: the target file, its folder,
 * or the server's request list.
 */
#include "foundation/KQZR.InternetUtils.h"

#include "common/ServeurHttp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace KQZR::InternetUtils;

namespace {

// A port on which nothing listens.
quint16 PortFerme()
{
    // Port 0 lets the system choose a free port. The number is read before closing, because a
    // closed QTcpServer reports 0.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

QByteArray Lire(const QString& chemin)
{
    QFile f(chemin);
    // The marker tells a missing file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void Ecrire(const QString& chemin, const QByteArray& contenu)
{
    QFile f(chemin);
    // ASSERT_TRUE returns from the function it stands in, so it needs a void function and ends
    // only this helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

const QByteArray Catalogue = "Tramvik61\t6.1.2\r\nGenerateur\t2.0\r\n";

} // namespace

TEST(HttpGetTexte, FetchesTheBodyWithAPlainGet)
{
    ServeurHttp serveur;
    serveur.Pages["/img/catalogue.txt"].corps = Catalogue;
    // The same page as a rooted path, a path without its slash and a full address. All three must
    // produce the same request line, with the host only in the Host header.
    for (const QString& url : {QStringLiteral("/img/catalogue.txt"), QStringLiteral("img/catalogue.txt"),
                               serveur.Adresse("/img/catalogue.txt")}) {
        bool ok = false;
        EXPECT_EQ(HttpGetTexte(serveur.Hote(), url, &ok), QString::fromLatin1(Catalogue))
            << url.toStdString();
        EXPECT_TRUE(ok);
    }
    ASSERT_EQ(serveur.Requetes.size(), 3);
    for (const QByteArray& r : serveur.Requetes) {
        EXPECT_TRUE(r.startsWith("GET /img/catalogue.txt HTTP/1.1\r\n")) << r.constData();
        EXPECT_TRUE(r.contains("\r\nHost: " + serveur.Hote().toLatin1())) << r.constData();
    }
}

TEST(HttpGetTexte, QueryIsKept)
{
    ServeurHttp serveur;
    serveur.Pages["/version?app=Tramvik61"].corps = "6.1";
    EXPECT_EQ(HttpGetTexte(serveur.Hote(), "/version?app=Tramvik61"), "6.1");
}

TEST(HttpGetTexte, BodyIsDecodedByItsCharset)
{
    ServeurHttp serveur;
    // The fields are status, reason, body, content type and extra header lines.
    serveur.Pages["/utf8"] = {200, "OK",
                              "poutre \xC3\xA9"
                              "paisse",
                              "text/plain; charset=utf-8", ""};
    serveur.Pages["/latin1"] = {200, "OK",
                                "poutre \xE9"
                                "paisse",
                                "text/plain; charset=ISO-8859-1", ""};
    serveur.Pages["/sans"] = {200, "OK",
                              "poutre \xC3\xA9"
                              "paisse",
                              "text/plain", ""};
    // No charset is given and E9 followed by "p" is not valid UTF-8, so the body is read as one
    // byte per character. "/sans" above has no charset either, but its bytes are valid UTF-8 and
    // are read that way.
    serveur.Pages["/sans8bits"] = {200, "OK",
                                   "poutre \xE9"
                                   "paisse",
                                   "text/plain", ""};
    for (const char* chemin : {"/utf8", "/latin1", "/sans", "/sans8bits"})
        EXPECT_EQ(HttpGetTexte(serveur.Hote(), chemin), QString::fromUtf8("poutre épaisse")) << chemin;
}

TEST(HttpGetTexte, MissingPageGivesTheErrorsMessage)
{
    ServeurHttp serveur;
    // Starts at true so that the call has to write the failure itself.
    bool ok = true;
    EXPECT_EQ(HttpGetTexte(serveur.Hote(), "/absent.txt", &ok),
              QStringLiteral("Échec de la requête %1 : erreur HTTP 404 Not Found")
                  .arg(serveur.Adresse("/absent.txt")));
    EXPECT_FALSE(ok);
}

TEST(HttpGetTexte, RedirectionIsNotFollowed)
{
    ServeurHttp serveur;
    serveur.Pages["/ancien"] = {301, "Moved Permanently", "", "text/plain",
                                "Location: " + serveur.Adresse("/nouveau").toLatin1() + "\r\n"};
    serveur.Pages["/nouveau"].corps = "ailleurs";
    EXPECT_EQ(HttpGetTexte(serveur.Hote(), "/ancien"),
              QStringLiteral("Échec de la requête %1 : erreur HTTP 301 Moved Permanently")
                  .arg(serveur.Adresse("/ancien")));
    // A single request proves that the new address was not asked for, even though it has a page
    // ready.
    EXPECT_EQ(serveur.Requetes.size(), 1);
}

TEST(HttpGetTexte, RefusedConnectionGivesTheErrorsMessage)
{
    const QString hote = QStringLiteral("127.0.0.1:%1").arg(PortFerme());
    bool ok = true;
    EXPECT_EQ(
        HttpGetTexte(hote, "/img/catalogue.txt", &ok),
        QStringLiteral("Échec de la requête http://%1/img/catalogue.txt : connexion refusée").arg(hote));
    EXPECT_FALSE(ok);
}

TEST(HttpGetTexte, OnlyHttpAddressesAndValidHostsAreUsed)
{
    struct Cas
    {
        const char* hote;
        const char* url;
        const char* message;
    };
    // The first three are refused for their scheme although the host is valid. The next three have
    // a bad host: empty, a port that is not a number, a user name. The last has the right scheme
    // but no host after it.
    const Cas cas[] = {
        {"127.0.0.1", "https://exemple.org/x",
         "Seules les adresses http:// sont acceptées : \"https://exemple.org/x\""},
        {"127.0.0.1", "file:///etc/passwd",
         "Seules les adresses http:// sont acceptées : \"file:///etc/passwd\""},
        {"127.0.0.1", "ftp://exemple.org/x",
         "Seules les adresses http:// sont acceptées : \"ftp://exemple.org/x\""},
        {"", "/x", "Adresse de serveur HTTP invalide : \"\""},
        {"serveur:abc", "/x", "Adresse de serveur HTTP invalide : \"serveur:abc\""},
        {"moi@serveur", "/x", "Adresse de serveur HTTP invalide : \"moi@serveur\""},
        {"127.0.0.1", "http://", "Adresse HTTP invalide : \"http://\""},
    };
    for (const Cas& c : cas) {
        bool ok = true;
        EXPECT_EQ(HttpGetTexte(QString::fromUtf8(c.hote), QString::fromUtf8(c.url), &ok),
                  QString::fromUtf8(c.message))
            << c.url;
        EXPECT_FALSE(ok);
    }
}

TEST(HttpGetTexte, WorksFromAWorkerThread)
{
    ServeurHttp serveur;
    serveur.Pages["/img/catalogue.txt"].corps = Catalogue;
    QString texte;
    bool ok = false;
    bool autreThread = false;
    std::unique_ptr<QThread> t(QThread::create([&] {
        // Confirms that the download really ran outside the application's thread.
        autreThread = QThread::currentThread() != qApp->thread();
        texte = HttpGetTexte(serveur.Hote(), "/img/catalogue.txt", &ok);
    }));
    // The server answers on this thread's event loop while the worker blocks.
    QEventLoop boucle;
    // Connected before the start: a worker that finished first would otherwise leave the loop
    // below with nothing to end it.
    QObject::connect(t.get(), &QThread::finished, &boucle, &QEventLoop::quit);
    t->start();
    // The loop must run before wait(). Waiting first would block this thread, the server could not
    // answer and the worker would never finish.
    boucle.exec();
    t->wait();
    EXPECT_TRUE(autreThread);
    EXPECT_TRUE(ok);
    EXPECT_EQ(texte, QString::fromLatin1(Catalogue));
}

TEST(HttpGetFichier, DownloadsIntoTheFileReplacingTheOldOne)
{
    ServeurHttp serveur;
    QByteArray archive;
    // The multiplier alone would repeat every 256 bytes; adding i / 251 shifts the pattern so that
    // a misplaced block shows. The product is unsigned because 299999 * 7919 is about 2.38
    // billion, beyond a signed 32-bit int.
    for (int i = 0; i < 300000; ++i)
        archive += char((unsigned(i) * 7919u + unsigned(i) / 251u) & 0xFFu);
    serveur.Pages["/img/Tramvik61_6.1.2.zip"] = {200, "OK", archive, "application/zip", ""};
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString cible = dossier.filePath("Tramvik61_6.1.2.zip");
    Ecrire(cible, "ancienne version");

    EXPECT_EQ(HttpGetFichier(serveur.Hote(), "/img/Tramvik61_6.1.2.zip", cible), "");
    EXPECT_EQ(Lire(cible), archive);
    // Hidden files are listed too, so a temporary file left beside the target would be seen.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Tramvik61_6.1.2.zip"}));
}

TEST(HttpGetFichier, FailedDownloadLeavesTheFileAsItWas)
{
    ServeurHttp serveur;
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString cible = dossier.filePath("archive.zip");
    const QString neuf = dossier.filePath("neuf.zip");
    Ecrire(cible, "ancienne version");

    EXPECT_EQ(HttpGetFichier(serveur.Hote(), "/img/absente.zip", cible),
              QStringLiteral("Échec de la requête %1 : erreur HTTP 404 Not Found")
                  .arg(serveur.Adresse("/img/absente.zip")));
    EXPECT_EQ(Lire(cible), "ancienne version");

    const QString ferme = QStringLiteral("127.0.0.1:%1").arg(PortFerme());
    EXPECT_EQ(HttpGetFichier(ferme, "/img/archive.zip", cible),
              QStringLiteral("Échec de la requête http://%1/img/archive.zip : connexion refusée").arg(ferme));
    EXPECT_EQ(Lire(cible), "ancienne version");
    // The target does not exist this time, and a failed download must not leave an empty or
    // partial file in its place.
    EXPECT_NE(HttpGetFichier(ferme, "/img/archive.zip", neuf), "");
    EXPECT_FALSE(QFile::exists(neuf));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"archive.zip"}));
}

TEST(HttpGetFichier, FileThatCannotBeCreatedIsReported)
{
    ServeurHttp serveur;
    serveur.Pages["/x"].corps = "x";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // The folder "manque" does not exist, so the file cannot be created.
    const QString cible = dossier.filePath("manque/x.txt");
    EXPECT_EQ(HttpGetFichier(serveur.Hote(), "/x", cible),
              QStringLiteral("Impossible de créer le fichier \"%1\"").arg(cible));
    // The file is tried before the network: without a place to write, no request is sent.
    EXPECT_TRUE(serveur.Requetes.isEmpty());
}
