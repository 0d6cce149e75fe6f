#pragma once

#include "common/ProgrammeTest.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

// A freshly started program for each test (the error state as InitAnalyse leaves it, the
// headless message procedures), with a recorder of the reading's stop flag.
class EtatErreursTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        Uerr::ProcStopAnalyse = [this] { StopAnalyse = true; };
    }

    // A reader stands on this line (1-based), at this character position.
    static void LecteurSur(qint32 ligne1, qint32 pcar, const QString& li)
    {
        Uerr::FonctionPositionLecteur = [=](Uerr::TPositionLecteur& p) {
            p.LigneEnCours1 = ligne1;
            p.PCar = pcar;
            p.Li = li;
            return true;
        };
    }

    static const std::vector<UGlobAnalyse::TInfoCalcul>& Messages()
    {
        return UGlobAnalyse::InfosCalculEnregistrees;
    }

    bool StopAnalyse = false;
};
