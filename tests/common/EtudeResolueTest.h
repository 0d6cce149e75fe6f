#pragma once

// A fixture for the listings run while a study's results exist: a fresh program with the data
// folder as its program folder, a temporary folder for the study, and Resoudre, which solves a
// study written as lines by the batch road and runs the given routine while its results exist.
#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

class EtudeResolueTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
    }
    void TearDown() override
    {
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }
    // The errors of the run in Erreurs.
    void Resoudre(const QStringList& etude, const std::function<void()>& f)
    {
        Erreurs.clear();
        EXPECT_EQ(ResoudreEtude(Dossier, etude, f, &Erreurs), ULigneCommande::SortieResolu)
            << Erreurs.join('\n').toStdString();
    }

    QStringList Erreurs;
    QTemporaryDir Dossier;
};

// The same, with the text of every listing shown kept in Textes (tabulated output off at the end).
class EtudeListeeTest : public EtudeResolueTest
{
protected:
    void SetUp() override
    {
        EtudeResolueTest::SetUp();
        UListeurXQ::ProcTexteAffiche = [this](const QString& t) { Textes << t; };
    }
    void TearDown() override
    {
        UListeurXQ::ProcTexteAffiche = {};
        UListeurXQ::SortiesTabulees = false;
        EtudeResolueTest::TearDown();
    }

    QStringList Textes;
};
