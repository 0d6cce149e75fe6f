#pragma once

#include <QFile>
#include <QString>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix socket in place of a file: it exists, is no folder, and cannot be opened as a file,
// which is what a file held by another program looks like to the loaders (even for root).
class FichierInouvrable
{
public:
    explicit FichierInouvrable(const QString& nom) : FNom(nom)
    {
        FFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray chemin = QFile::encodeName(nom);
        qstrncpy(a.sun_path, chemin.constData(), sizeof(a.sun_path));
        FOk = FFd >= 0 && ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~FichierInouvrable() { Liberer(); }
    FichierInouvrable(const FichierInouvrable&) = delete;
    FichierInouvrable& operator=(const FichierInouvrable&) = delete;

    bool Ok() const { return FOk; }
    void Liberer()
    {
        if (FFd >= 0) {
            ::close(FFd);
            ::unlink(QFile::encodeName(FNom).constData());
            FFd = -1;
        }
    }

private:
    QString FNom;
    int FFd = -1;
    bool FOk = false;
};
