#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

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

// The page the program writes for the study, run as a process; its exit code in code.
inline QString PageDuProgramme(const char* nom, int& code)
{
    QTemporaryDir dossier;
    const QString etude = dossier.filePath(QString::fromLatin1(nom) + ".tvk");
    QFile::copy(QStringLiteral(TRAMVIK_ETUDES_DIR "/") + nom + ".tvk", etude);
    const QString page = dossier.filePath(QStringLiteral("page.html"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dossier.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dossier.filePath(QStringLiteral("cache")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TRAMVIK_EXE), {QStringLiteral("--batch"), etude, QStringLiteral("-o"), page});
    EXPECT_TRUE(p.waitForFinished(120000));
    code = p.exitCode();
    QFile f(page);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The printed value is the closed form within one unit of its last digit.
inline ::testing::AssertionResult AuDernierChiffre(const QString& texte, double attendu)
{
    const qsizetype point = texte.indexOf('.');
    const int decimales = point < 0 ? 0 : int(texte.size() - point - 1);
    const double unite = std::pow(10.0, -decimales);
    if (std::abs(texte.toDouble() - attendu) <= unite)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << texte.toStdString() << " vs " << attendu;
}
