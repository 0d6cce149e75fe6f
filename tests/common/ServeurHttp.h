/*
 * Serves prepared HTTP replies over a real local socket. A connection passes from Accepter to
 * Lire, which gathers bytes until the head is complete, records it in Requetes, then writes the
 * matching entry of Pages and closes. Everything runs on Qt signals, so the event loop of the
 * test's thread must turn for a request to be answered.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// A small HTTP/1.1 server on 127.0.0.1, in the test's thread: it answers each GET from a
// table of pages and keeps the request heads.
class ServeurHttp
{
public:
    struct Page
    {
        int statut = 200;
        QByteArray motif = "OK";
        QByteArray corps;
        QByteArray type = "text/plain";
        QByteArray entetes; // extra header lines, each ended by CR LF
    };

    ServeurHttp()
    {
        QObject::connect(&Serveur, &QTcpServer::newConnection, &Serveur, [this] { Accepter(); });
        // Port 0 lets the system pick a free port, so test processes running together do not
        // collide; Hote reads it back.
        EXPECT_TRUE(Serveur.listen(QHostAddress::LocalHost, 0));
    }

    QString Hote() const { return QStringLiteral("127.0.0.1:%1").arg(Serveur.serverPort()); }
    QString Adresse(const QString& chemin) const { return QStringLiteral("http://") + Hote() + chemin; }

    // Keyed by the request target exactly as sent, query included: "/a?x=1" and "/a" are two
    // entries.
    QMap<QByteArray, Page> Pages;
    QList<QByteArray> Requetes;

private:
    void Accepter()
    {
        while (QTcpSocket* s = Serveur.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Lire(s); });
        }
    }

    void Lire(QTcpSocket* s)
    {
        QByteArray& tampon = Tampons[s];
        tampon += s->readAll();
        const qsizetype fin = tampon.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        // Copied before the entry is removed: tampon refers into the hash and dangles afterwards.
        const QByteArray tete = tampon.left(fin);
        Tampons.remove(s);
        Requetes << tete;
        const QList<QByteArray> mots = tete.left(tete.indexOf("\r\n")).split(' ');
        const QByteArray chemin = mots.size() > 1 ? mots[1] : QByteArray();
        Page p;
        if (Pages.contains(chemin)) {
            p = Pages.value(chemin);
        } else {
            p.statut = 404;
            p.motif = "Not Found";
            p.corps = "<html>absent</html>";
            p.type = "text/html";
        }
        QByteArray r = "HTTP/1.1 " + QByteArray::number(p.statut) + ' ' + p.motif + "\r\n";
        r += "Content-Type: " + p.type + "\r\n";
        r += "Content-Length: " + QByteArray::number(p.corps.size()) + "\r\n";
        r += p.entetes;
        r += "Connection: close\r\n\r\n";
        r += p.corps;
        s->write(r);
        // Qt closes the socket only after the bytes still queued by write have gone out.
        s->disconnectFromHost();
    }

    QTcpServer Serveur;
    QHash<QTcpSocket*, QByteArray> Tampons;
};
