#pragma once

#include "language/UGlobAnalyse.h"
#include "language/Uerr.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

// Fresh error state for each test, as InitAnalyse leaves it, with the headless message
// procedures and a recorder of the reading's stop flag.
class EtatErreursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace UGlobAnalyse;
        RetablirProceduresParDefaut();
        InfosCalculEnregistrees.clear();
        ArretDemande = false;
        DernierCodeErreur = 0;
        LigneErreur = -1;
        ColonneErreur = 0;
        DernierTexteErreur.clear();
        NbAvertissements = 0;
        ModeTestsAuto = false;
        Uerr::FonctionPositionLecteur = nullptr;
        Uerr::FonctionNomTypeElFi = nullptr;
        StopAnalyse = false;
        Uerr::ProcStopAnalyse = [this] { StopAnalyse = true; };
    }

    void TearDown() override
    {
        Uerr::FonctionPositionLecteur = nullptr;
        Uerr::ProcStopAnalyse = nullptr;
        Uerr::FonctionNomTypeElFi = nullptr;
        UGlobAnalyse::ModeTestsAuto = false;
        UGlobAnalyse::ArretDemande = false;
        UGlobAnalyse::RetablirProceduresParDefaut();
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
