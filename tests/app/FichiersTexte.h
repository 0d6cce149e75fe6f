#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

// The lines of a text file, without their CR.
inline QStringList LignesFichier(const QString& chemin)
{
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
    QStringList l = QString::fromUtf8(f.readAll()).split('\n');
    for (QString& s : l)
        if (s.endsWith('\r'))
            s.chop(1);
    return l;
}

// The text against the golden file of that name of tests/app/golden, line by line (CR LF);
// TRAMVIK_REGENERER_GOLDEN=1 rewrites the file instead.
inline void ComparerOr(const QString& nom, const QString& texte)
{
    const QString chemin = QStringLiteral(TRAMVIK_GOLDEN_DIR "/") + nom;
    if (qEnvironmentVariableIsSet("TRAMVIK_REGENERER_GOLDEN")) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texte.toUtf8());
        return;
    }
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
    const QString attendu = QString::fromUtf8(f.readAll());
    const QStringList a = attendu.split(QStringLiteral("\r\n")), b = texte.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(b[i].toStdString(), a[i].toStdString()) << nom.toStdString() << " line " << i + 1;
    EXPECT_EQ(b.size(), a.size()) << nom.toStdString();
}
