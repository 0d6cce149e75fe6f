#pragma once

#include "LangageTest.h"

#include "foundation/KQZR.Utils.h"
#include "study/UGlobAnalyse.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// The start of a reading with an open study: its data sections held here (names in capitals, as
// the document looks them up), a temporary folder for the catalogue files, and no waits between
// the attempts of the file loaders.
class EtudeLangageTest : public LangageTest
{
protected:
    void SetUp() override
    {
        LangageTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        DormirAvant = KQZR::Utils::FixerProcDormir([](int) {});
        OuvrirEtude();
    }

    void TearDown() override
    {
        UGlobAnalyse::LiensDocument = UGlobAnalyse::LiensDocumentParDefaut();
        KQZR::Utils::FixerProcDormir(DormirAvant);
        LangageTest::TearDown();
    }

    void OuvrirEtude()
    {
        UGlobAnalyse::LiensDocument.GetData = [this](const QString& s) {
            return Sections.value(s.toUpper());
        };
        UGlobAnalyse::LiensDocument.SetData = [this](const QString& s, const QString& t) {
            Sections[s.toUpper()] = t;
            return true;
        };
    }

    // No study open: the sections read empty and cannot be written.
    static void FermerEtude()
    {
        UGlobAnalyse::LiensDocument.GetData = [](const QString&) { return QString(); };
        UGlobAnalyse::LiensDocument.SetData = [](const QString&, const QString&) { return false; };
    }

    QString Chemin(const QString& nom) const { return Dossier.filePath(nom); }

    // The lines of a command text read one after the other by the routine given each line's
    // reserved-word code, the word read; each line must be read to its end.
    template <typename F> void LireLignes(const QStringList& lignes, F&& analyser)
    {
        TAnalFic& l = Lire(lignes.join(QStringLiteral("\r\n")));
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            if (i > 0)
                l.LigneUtile();
            analyser(l.LireMotReserve(), l);
            EXPECT_TRUE(l.FinLigne()) << "reste de la ligne " << lignes[i].toStdString();
        }
    }

    // The messages of the reading that are warnings ("> avertissement").
    static QStringList Avertissements()
    {
        QStringList r;
        for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
            if (m.Texte.startsWith(QStringLiteral("> avertissement")))
                r.append(QString(m.Type) + QLatin1Char(' ') + m.Texte);
        return r;
    }

    QMap<QString, QString> Sections;
    QTemporaryDir Dossier;
    KQZR::Utils::TProcDormir DormirAvant;
};
