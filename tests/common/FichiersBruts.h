#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes written and read as they stand, for fixtures that the code under test must not
// write itself.
inline bool EcrireOctetsBruts(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

inline QByteArray LireOctetsBruts(const QString& nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(illisible)");
    return f.readAll();
}
