/*
 * Runs both ends of a single-instance channel in one process: the tests register a callback under
 * a name, then connect to its local socket as a client. A request is a four-byte big-endian length
 * followed by that many bytes of UTF-8 path, and the reply is 1 or 0 according to what the
 * callback returns. The mark is queried and cleared without a name, so both tests clear it before
 * they end.
 */
#include "foundation/Uprvinst32.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>
#include <QtEndian>

namespace {

QString NomUnique()
{
    return QStringLiteral("essai-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// The length is passed apart from the bytes so that a frame can announce more than it carries.
QByteArray Trame(const QByteArray& octets, quint32 longueur)
{
    char l[4];
    qToBigEndian<quint32>(longueur, l);
    return QByteArray(l, 4) + octets;
}

// Sends bytes to the listening instance of this process and runs the event loop until the
// server answers or drops the connection (a guard timer only bounds a broken run).
QByteArray Envoyer(const QString& nom, const QByteArray& trame, bool couper = false)
{
    QLocalSocket s;
    s.connectToServer(Uprvinst32::NomSocket(nom));
    if (!s.waitForConnected(5000))
        return "<pas de connexion>";
    QByteArray reponse;
    QEventLoop boucle;
    QObject::connect(&s, &QLocalSocket::readyRead, &boucle, [&] { reponse += s.readAll(); });
    // Only the disconnection or the guard ends the wait; a reply by itself is just collected.
    QObject::connect(&s, &QLocalSocket::disconnected, &boucle, &QEventLoop::quit);
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, &boucle, &QEventLoop::quit);
    garde.start(20000);
    s.write(trame);
    s.flush();
    if (couper) {
        s.disconnectFromServer();
        QCoreApplication::processEvents();
        return reponse;
    }
    boucle.exec();
    reponse += s.readAll();
    return reponse;
}

} // namespace

TEST(Uprvinst32, FirstInstanceReceivesPathsAndDropsBadOnes)
{
    const QString nom = NomUnique();
    QStringList recus;
    bool occupe = false;
    // The callback holds references to locals of this test, so the mark must be cleared before
    // they go out of scope.
    ASSERT_TRUE(Uprvinst32::MarquerInstance(nom, [&](const QString& c) {
        if (occupe)
            return false;
        recus << c;
        return true;
    }));
    EXPECT_TRUE(Uprvinst32::Marque());
    EXPECT_FALSE(Uprvinst32::ChercherInstancePrecedente());
    EXPECT_TRUE(QFile::exists(Uprvinst32::NomSocket(nom)));
    EXPECT_EQ(QFile::permissions(Uprvinst32::NomSocket(nom)) &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    const QByteArray chemin = QStringLiteral("/tmp/études/pont.tvk").toUtf8();
    EXPECT_EQ(Envoyer(nom, Trame(chemin, chemin.size())), QByteArray("1"));
    EXPECT_EQ(Envoyer(nom, Trame({}, 0)), QByteArray("1")); // only raised
    occupe = true;
    EXPECT_EQ(Envoyer(nom, Trame(chemin, chemin.size())), QByteArray("0"));
    occupe = false;
    // One byte over the limit is announced but only 16 are sent, and the connection must drop with
    // no reply.
    EXPECT_EQ(Envoyer(nom, Trame(QByteArray(16, 'x'), Uprvinst32::TailleMaxTransfert + 1)), QByteArray());
    EXPECT_EQ(Envoyer(nom, Trame("/tmp/co", 50), true), QByteArray()); // cut short
    QCoreApplication::processEvents();
    // Two entries remain: the accepted path and the empty one from the zero-length frame. The
    // refused, oversized and cut frames leave no trace.
    EXPECT_EQ(recus, (QStringList{QStringLiteral("/tmp/études/pont.tvk"), QString()}));

    Uprvinst32::EffacerMarqueInstance();
    EXPECT_FALSE(Uprvinst32::Marque());
    EXPECT_FALSE(QFile::exists(Uprvinst32::NomSocket(nom)));
}

TEST(Uprvinst32, StaleSocketIsReplaced)
{
    const QString nom = NomUnique();
    // A socket file left by a crashed instance: nobody answers on it.
    QFile f(Uprvinst32::NomSocket(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(Uprvinst32::MarquerInstance(nom, [](const QString&) { return true; }));
    EXPECT_EQ(Envoyer(nom, Trame({}, 0)), QByteArray("1"));
    Uprvinst32::EffacerMarqueInstance();
}
