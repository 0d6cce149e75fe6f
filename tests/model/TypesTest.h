#pragma once

#include "ModeleTest.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "model/UCarMeca.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "model/Ucarlam58.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"

#include <gtest/gtest.h>

#include <cmath>

// A reading in progress: the registry, the bar-type table emptied, the results folder and the
// materials started, the default units, the French combination mode and Y vertical. The end
// empties the table before the registry frees the types, as the end of an analysis does.
class TypesTest : public ModeleTest
{
protected:
    void SetUp() override
    {
        ModeleTest::SetUp();
        UO_Materiau::Initialiser();
        Ucarlam58::InitialiserLamines();
        UReglesCombiFR::ModeReglementCombi = 0;
        UGlobAnalyse::AxeVerticalZ = 0;
        UUnites::AppliquerUnites(UUnites::UnitesDefaut, UUnites::DecimalesDefaut, 0);
        UO_Type::InitialiserTypesBarres();
        UO_Type::ViderTypesBarres();
    }

    void TearDown() override
    {
        UO_Type::ViderTypesBarres();
        ModeleTest::TearDown();
        UO_Type::LibererTypesBarres();
        UO_Groupe::InstallerRechercheObjet(64, nullptr);
        UO_Type::ProcAfficherInfoType = nullptr;
        UGlobAnalyse::AxeVerticalZ = 0;
        UReglesCombiFR::ModeReglementCombi = 0;
        Ucarlam58::LibererLamines();
        UO_Materiau::Finaliser();
    }

    // A new type of the given analysis code in the table.
    static TTypeBarre* NouveauType(qint32 codeAna)
    {
        TTypeBarre* t = TTypeBarre::Create();
        t->CodeAnaP = codeAna;
        UO_Type::AjouterTypeBarre(t);
        return t;
    }

    static TTypeBarre* Rectangle(double b, double h, double e = 0)
    {
        TTypeBarre* t = NouveauType(1);
        t->Bre = b;
        t->Hre = h;
        t->Ep = e;
        return t;
    }

    // Plates (width, height) from the top, at the origin and, when given, at the end.
    static TTypeBarre* Plaques(qint32 codeAna, std::initializer_list<std::pair<double, double>> origine,
                               std::initializer_list<std::pair<double, double>> fin = {})
    {
        TTypeBarre* t = NouveauType(codeAna);
        int i = 1;
        for (const auto& p : origine) {
            t->BPlatO(i) = p.first;
            t->HPlatO(i) = p.second;
            ++i;
        }
        t->nbrecOE = qint32(origine.size());
        i = 1;
        for (const auto& p : fin) {
            t->BPlatE(i) = p.first;
            t->HPlatE(i) = p.second;
            ++i;
        }
        t->ProfilVar = fin.size() > 0;
        return t;
    }

    // A welded I: flange b × tf, web tw × hw.
    static TTypeBarre* PRS(double b, double tf, double hw, double tw)
    {
        return Plaques(8, {{b, tf}, {tw, hw}, {b, tf}});
    }

    // The record at 0 of the frozen type.
    static const TCarMeca& Figer(TTypeBarre* t)
    {
        t->FigerType();
        return *t->CarMecaSec(0);
    }

    static void Proche(double attendu, double obtenu, const char* quoi, double rel = 1e-9)
    {
        EXPECT_NEAR(obtenu, attendu, std::abs(attendu) * rel + 1e-30) << quoi;
    }
};
