/*
 * Keeps one running instance per executable name and passes file paths to it over a local socket.
 * MarquerInstance decides the role: the first process gets a server, whose connections go through
 * NouvelleConnexion and Lire to the reception callback, while a later one keeps a client socket
 * for TransfererFichier. Both roles share the state returned by Etat, which EffacerMarqueInstance
 * resets so that marking can start again.
 */
#include "foundation/Uprvinst32.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QtEndian>

#include <map>
#include <vector>

#include <memory>
#include <unistd.h>

namespace Uprvinst32 {

namespace {

struct EtatModule
{
    // Empty while unmarked; once set, exactly one of serveur and autre is held.
    QString nom;
    std::unique_ptr<QLocalServer> serveur;
    std::unique_ptr<QLocalSocket> autre; // connected to the first instance
    TProcReception reception;
    // Bytes received so far on each connection, since a path may arrive in several pieces.
    std::map<QLocalSocket*, QByteArray> tampons;
};

EtatModule& Etat()
{
    static EtatModule e;
    return e;
}

QString DossierRuntime()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString d = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!d.isEmpty())
            return d;
    }
    // No runtime folder: one of the user's own in the temporary folder, open to the user only.
    const QString d = QDir::tempPath() + QStringLiteral("/tramvik-runtime-") + QString::number(::getuid());
    QDir().mkpath(d);
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return d;
}

// Reads the length-prefixed path once whole; a prefix over the limit drops the connection.
void Lire(QLocalSocket* s)
{
    EtatModule& e = Etat();
    QByteArray& tampon = e.tampons[s];
    tampon += s->readAll();
    if (tampon.size() < 4)
        return;
    const quint32 n = qFromBigEndian<quint32>(tampon.constData());
    // This test precedes the sum 4 + n below, so a huge prefix can neither wrap it around nor make
    // the buffer grow while waiting.
    if (n > quint32(TailleMaxTransfert)) {
        e.tampons.erase(s);
        s->abort();
        return;
    }
    if (tampon.size() < qsizetype(4 + n))
        return;
    const QString chemin = QString::fromUtf8(tampon.mid(4, n));
    // The reference tampon dies with this erase, so the path is extracted first.
    e.tampons.erase(s);
    const bool pris = e.reception ? e.reception(chemin) : false;
    QPointer<QLocalSocket> garde(s);
    if (garde) {
        garde->write(pris ? "1" : "0");
        garde->flush();
        garde->disconnectFromServer();
    }
}

void NouvelleConnexion()
{
    EtatModule& e = Etat();
    while (QLocalSocket* s = e.serveur->nextPendingConnection()) {
        QObject::connect(s, &QLocalSocket::readyRead, s, [s] { Lire(s); });
        QObject::connect(s, &QLocalSocket::disconnected, s, [s] {
            Etat().tampons.erase(s); // a hand-over cut short is dropped
            s->deleteLater();
        });
        // Bytes that came in before readyRead was connected would raise no further signal by
        // themselves.
        if (s->bytesAvailable() > 0)
            Lire(s);
    }
}

} // namespace

QString NomSocket(const QString& nomExe)
{
    return DossierRuntime() + QLatin1Char('/') + nomExe.toUpper() + QLatin1String(".instance");
}

bool MarquerInstance(const QString& nomExe, TProcReception reception)
{
    EtatModule& e = Etat();
    // A repeated call gives the first answer again and ignores its own reception argument.
    if (!e.nom.isEmpty())
        return e.serveur != nullptr;
    const QString nom = nomExe.toUpper();
    const QString socket = NomSocket(nom);
    QLockFile verrou(socket + QLatin1String(".lock"));
    // Zero means that a lock is not judged stale by its age, however slow the other start is. The
    // lock is released when verrou goes out of scope, after listening has begun or another
    // instance has been found.
    verrou.setStaleLockTime(0);
    verrou.lock();
    auto client = std::make_unique<QLocalSocket>();
    client->connectToServer(socket);
    if (client->waitForConnected(2000)) {
        e.nom = nom;
        e.autre = std::move(client);
        return false;
    }
    // Nobody answers: the socket file, if any, is stale.
    QLocalServer::removeServer(socket);
    auto serveur = std::make_unique<QLocalServer>();
    serveur->setSocketOptions(QLocalServer::UserAccessOption);
    // nom stays empty here, so Marque reports false and a later call tries again.
    if (!serveur->listen(socket))
        return true; // the program still runs, only without hand-overs
    QObject::connect(serveur.get(), &QLocalServer::newConnection, serveur.get(), [] { NouvelleConnexion(); });
    e.nom = nom;
    e.serveur = std::move(serveur);
    e.reception = std::move(reception);
    return true;
}

bool ChercherInstancePrecedente()
{
    return Etat().autre != nullptr;
}

bool TransfererFichier(const QString& chemin, int delaiMs)
{
    QLocalSocket* s = Etat().autre.get();
    if (!s)
        return false;
    const QByteArray octets = chemin.toUtf8();
    if (octets.size() > TailleMaxTransfert)
        return false;
    // The same framing as Lire expects: "/a" goes out as 00 00 00 02 2F 61, and an empty path as
    // four zero bytes.
    char longueur[4];
    qToBigEndian<quint32>(quint32(octets.size()), longueur);
    s->write(longueur, 4);
    s->write(octets);
    if (!s->waitForBytesWritten(delaiMs))
        return false;
    // The delay applies to each wait separately, not to the whole exchange. Lire disconnects after
    // its one-character answer, so a connection serves a single hand-over.
    while (s->bytesAvailable() < 1) {
        if (!s->waitForReadyRead(delaiMs))
            return false;
    }
    return s->read(1) == "1";
}

void EffacerMarqueInstance()
{
    EtatModule& e = Etat();
    // abort() signals the disconnection, whose handler edits the map: walk a copy.
    std::vector<QLocalSocket*> ouverts;
    for (const auto& entree : e.tampons)
        ouverts.push_back(entree.first);
    e.tampons.clear();
    // Done before the server is destroyed, because the accepted sockets are its children and would
    // be deleted with it.
    for (QLocalSocket* s : ouverts)
        s->abort();
    if (e.serveur)
        e.serveur->close();
    e.serveur.reset();
    if (e.autre)
        e.autre->abort();
    e.autre.reset();
    e.reception = nullptr;
    e.nom.clear();
}

bool Marque()
{
    return !Etat().nom.isEmpty();
}

void ArreterModule()
{
    EffacerMarqueInstance();
}

} // namespace Uprvinst32
