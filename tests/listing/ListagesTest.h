#pragma once

#include "common/ProgrammeTest.h"
#include "listing/MvoListG.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// The results folder started fresh for each test, over an empty program folder and an empty user
// folder (the service files a test needs are written there), with no waits, no stop request and an
// empty message journal.
class ListagesTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Programme.isValid() && Config.isValid());
        KQZR::Utils::FixerRepertoireProgramme(Programme.path() + QLatin1Char('/'));
        KQZR::Utils::FixerRepertoireConfigUtilisateur(Config.path());
        AncienDormir = KQZR::Utils::FixerProcDormir([](int) {});
        KQZR::Utils::EffacerMessagesEnregistres();
        MvoListG::ArretListage = false;
        ProgrammeTest::SetUp();
    }

    void TearDown() override
    {
        ProgrammeTest::TearDown();
        MvoListG::ArretListage = false;
        KQZR::Utils::FixerProcDormir(AncienDormir);
        KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
        KQZR::Utils::FixerRepertoireProgramme(QString());
    }

    // Writes a service file into the program folder (UTF-8).
    void EcrireFichierProgramme(const QString& nom, const QString& texte)
    {
        KQZR::StringUtils::EcrireOctets(texte.toUtf8(), Programme.filePath(nom));
    }

    static QStringList TextesMessages()
    {
        QStringList r;
        for (const auto& m : KQZR::Utils::MessagesEnregistres())
            r << m.Texte;
        return r;
    }

    QTemporaryDir Programme;
    QTemporaryDir Config;
    KQZR::Utils::TProcDormir AncienDormir;
};
