// The program with its window as processes, on the offscreen platform: one instance ("ModeInstance"
// 'U') answers on its socket, a second one hands its file over and exits; a hand-over that comes
// while the first one calculates is lost.
#include "foundation/CwinReg.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/Uprvinst32.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include "common/EtudeRangee.h"

namespace {

class Instances : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(Racine.filePath("cfg/QZR/Tramvik61"));
        QDir().mkpath(Racine.filePath("run"));
        QFile::setPermissions(Racine.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(Racine.filePath("tmp"));
        // The stored instance mode of the program's own settings folder.
        KQZR::Utils::FixerRepertoireConfigUtilisateur(Racine.filePath("cfg/QZR/Tramvik61"));
        QObject proprietaire;
        TWinReg wr(&proprietaire);
        wr.SetNomAppli(QStringLiteral("Tramvik"));
        wr.PutAsyncStr(QStringLiteral("ModeInstance"), QStringLiteral("U"));
        KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
    }
    void Preparer(QProcess& p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", Racine.filePath("cfg"));
        env.insert("XDG_RUNTIME_DIR", Racine.filePath("run"));
        env.insert("TMPDIR", Racine.filePath("tmp"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(Racine.path());
    }
    QString Socket() const { return Racine.filePath("run/TRAMVIK61.instance"); }
    // Waits for the socket through the folder's change events (never a sleep); a guard timer only
    // bounds a broken run.
    bool AttendreSocket(QProcess& p) const
    {
        QFileSystemWatcher veille({Racine.filePath("run")});
        QEventLoop boucle;
        QObject::connect(&veille, &QFileSystemWatcher::directoryChanged, &boucle, [&] {
            if (QFile::exists(Socket()))
                boucle.quit();
        });
        QObject::connect(&p, &QProcess::finished, &boucle, &QEventLoop::quit);
        QTimer garde;
        garde.setSingleShot(true);
        QObject::connect(&garde, &QTimer::timeout, &boucle, &QEventLoop::quit);
        garde.start(60000);
        if (!QFile::exists(Socket()))
            boucle.exec();
        return QFile::exists(Socket());
    }
    static QByteArray Envoyer(const QString& socket, const QByteArray& chemin)
    {
        QLocalSocket s;
        s.connectToServer(socket);
        if (!s.waitForConnected(10000))
            return "<pas de connexion>";
        char l[4];
        qToBigEndian<quint32>(quint32(chemin.size()), l);
        s.write(l, 4);
        s.write(chemin);
        s.waitForBytesWritten(10000);
        while (s.bytesAvailable() < 1 && s.waitForReadyRead(30000)) {
        }
        return s.read(1);
    }
    void TearDown() override
    {
        if (Premier.state() == QProcess::Running) {
            Premier.kill();
            Premier.waitForFinished(10000);
        }
    }

    // The next line of the process's output, waited for through its output events.
    static QByteArray LigneLue(QProcess& p)
    {
        while (!p.canReadLine() && p.state() == QProcess::Running && p.waitForReadyRead(60000)) {
        }
        return p.readLine().trimmed();
    }
    static QByteArray Ordre(QProcess& p, const QByteArray& ordre)
    {
        p.write(ordre + '\n');
        p.waitForBytesWritten(10000);
        return LigneLue(p);
    }
    QString Ecrire(const char* nom, const QStringList& lignes) const
    {
        const QString chemin = Racine.filePath(QString::fromUtf8(nom));
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(lignes.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return chemin;
    }
    int SecondeInstance(const QString& fichier) const
    {
        QProcess p;
        Preparer(p);
        p.start(QStringLiteral(TRAMVIK_EXE), {fichier});
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitCode();
    }

    QTemporaryDir Racine;
    QProcess Premier;
};

} // namespace

TEST_F(Instances, TheFirstStaysUpAnswersAndTheSecondHandsItsFileOver)
{
    Preparer(Premier);
    Premier.start(QStringLiteral(TRAMVIK_EXE), {});
    ASSERT_TRUE(AttendreSocket(Premier)) << Premier.readAllStandardError().toStdString() << " code "
                                         << Premier.exitCode() << " " << Premier.errorString().toStdString();
    // Only raised: answered.
    EXPECT_EQ(Envoyer(Socket(), {}), QByteArray("1"));
    EXPECT_EQ(Premier.state(), QProcess::Running);

    const QString etude = Racine.filePath("etude.tvk");
    QFile f(etude);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("OPTIONS\r\nTITRE essai\r\nNOEUDS\r\n1 0 0 0\r\n");
    f.close();
    QProcess second;
    Preparer(second);
    second.start(QStringLiteral(TRAMVIK_EXE), {etude});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The hand-over is answered once the file is open: its lock file is there.
    EXPECT_TRUE(QFile::exists(Racine.filePath("etude.~tvk")));
    EXPECT_EQ(Premier.state(), QProcess::Running);
}

TEST_F(Instances, TheHeadlessOptionsNeedNoDisplay)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TRAMVIK_EXE), {"--version"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // The window without a display: refused with a message, never a crash.
    QProcess w;
    w.setProcessEnvironment(env);
    w.start(QStringLiteral(TRAMVIK_EXE), {});
    ASSERT_TRUE(w.waitForFinished(60000));
    EXPECT_EQ(w.exitCode(), 2);
    EXPECT_TRUE(w.readAllStandardError().startsWith("** erreur"));
}

TEST_F(Instances, AFileHandedOverWhileTheFirstCalculatesIsLost)
{
    // The first instance holds a study of 100 nodes in the calculation wait.
    const QString longue = Ecrire("longue.tvk", EtudeRangee(100));
    Preparer(Premier);
    Premier.start(QStringLiteral(TRAMVIK_INSTANCE_CALCUL), {longue});
    ASSERT_TRUE(Premier.waitForStarted(60000));
    ASSERT_EQ(LigneLue(Premier), QByteArray("attente")) << Premier.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(Socket()));
    EXPECT_TRUE(QFile::exists(Racine.filePath("longue.~tvk")));

    const QString autre = Ecrire("autre.tvk", EtudeRangee(2));
    const QString verrou = Racine.filePath("autre.~tvk");
    // The second start closes; nothing opens during the run, nor after it.
    EXPECT_EQ(SecondeInstance(autre), 0);
    EXPECT_FALSE(QFile::exists(verrou));
    EXPECT_EQ(Ordre(Premier, "compter"), QByteArray("documents 1"));
    EXPECT_EQ(Ordre(Premier, "continuer"), QByteArray("fini 1"));
    EXPECT_FALSE(QFile::exists(verrou));
    // Handed over again once the run is over, the file opens.
    EXPECT_EQ(SecondeInstance(autre), 0);
    EXPECT_TRUE(QFile::exists(verrou));
    EXPECT_EQ(Ordre(Premier, "compter"), QByteArray("documents 2"));
    EXPECT_EQ(Premier.state(), QProcess::Running);
}
