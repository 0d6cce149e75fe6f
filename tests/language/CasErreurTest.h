#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A row of a table of bad texts: the lines, the error that stops their reading and a part of its
// message (any message when empty).
struct TCasErreur
{
    QStringList lignes;
    qint32 erreur = 0;
    QString texte = QString();
};

// A row of a table of bad lines: the line and the error that stops its reading.
struct TLigneErreur
{
    const char* ligne;
    qint32 erreur;
};
