#pragma once

#include "ChargementsTest.h"

#include "model/UO_AsSou.h"
#include "model/UO_Barre.h"
#include "model/UO_ElChar.h"
#include "model/UO_Joint.h"
#include "model/UO_Materiau.h"
#include "model/UO_Poutre.h"
#include "model/UO_Type.h"
#include "study/UUnites.h"

#include <cmath>
#include <memory>

// A reading in progress with the real bars: the node, element, load-case and type tables
// started as an analysis starts them, the bar module's own factory behind "biba", Y vertical.
// The end empties the joint, welded-connection and type tables before the registry frees the
// objects, as the end of an analysis does.
class BarresTest : public ChargementsTest
{
protected:
    void SetUp() override
    {
        ChargementsTest::SetUp();
        UGlobAnalyse::AxeVerticalZ = 0;
        UUnites::AppliquerUnites(UUnites::UnitesDefaut, UUnites::DecimalesDefaut, 0);
        UO_Type::ViderTypesBarres();
        UO_Joint::ViderJoints();
        UO_AsSou::ViderAssemblagesSoudes();
        const TTypeElFi& biba = UO_Elts::TypesElementsFinis[0];
        UO_Elts::EnregistrerTypeElFi(biba.nomdutype, UO_Barre::CreerBarre, biba.nnds, biba.descriptif,
                                     biba.maille, biba.LiSuVo, biba.TECompoActives);
        Ec3 = std::make_unique<TReglementMateriau>(QStringLiteral("EC3"));
        Ec3->JointsAcceptes = QStringLiteral(" brides couvrejoints platines ");
    }

    void TerminerAnalyse() override
    {
        UO_Joint::ViderJoints();
        UO_AsSou::ViderAssemblagesSoudes();
        UO_Type::ViderTypesBarres();
        ChargementsTest::TerminerAnalyse();
    }

    void TearDown() override
    {
        ChargementsTest::TearDown();
        Materiaux.clear();
        Ec3.reset();
    }

    // A steel of EN 1993-1-1: one row of the thickness table up to 250 mm.
    TMateriau* Acier(double fyMPa = 235, double masseVol = 7850)
    {
        QString ligne =
            QStringLiteral("S%1\t210000\t81000\t%2\t0.000012\t250\t%1\t500").arg(fyMPa).arg(masseVol);
        Materiaux.emplace_back(TMateriau::Create<TMateriauEC3>(Ec3.get(), ligne));
        return Materiaux.back().get();
    }

    // A bar of the language's definition.
    static TBarre* NouvelleBarre(qint32 numero, TNoeud* n1, TNoeud* n2)
    {
        TElt* e = UO_Elts::CreerElFiDeType(UO_Elts::IndexTypeElFi(QStringLiteral("biba")));
        UO_BLOC::ProcDefinirBarre(e, numero, n1, n2, true);
        return static_cast<TBarre*>(e);
    }

    // A frozen type in the table: a full rectangle (or a hollow one with a wall).
    static TTypeBarre* Rectangle(double b, double h, double e = 0)
    {
        TTypeBarre* t = TTypeBarre::Create();
        t->CodeAnaP = 1;
        t->Bre = b;
        t->Hre = h;
        t->Ep = e;
        UO_Type::AjouterTypeBarre(t);
        t->FigerType();
        return t;
    }

    // A type of that calculation code, not frozen (the data the tests look at only).
    static TTypeBarre* TypeDeCode(qint32 code)
    {
        TTypeBarre* t = TTypeBarre::Create();
        t->CodeAnaP = code & 127;
        t->SetCodeCalP(code);
        UO_Type::AjouterTypeBarre(t);
        return t;
    }

    static void ExpectV6R(const TV6R& v, std::initializer_list<double> attendu, double tol = 1e-9)
    {
        int i = 1;
        for (double a : attendu)
            EXPECT_NEAR(v(i++), a, tol) << "composante " << i - 1;
    }

    std::unique_ptr<TReglementMateriau> Ec3;
    std::vector<std::unique_ptr<TMateriau>> Materiaux;
};
