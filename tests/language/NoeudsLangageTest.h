#pragma once

#include "LangageTest.h"

#include "language/UA_NOEUDS.h"
#include "language/UA_Repere.h"
#include "model/NoeudsEltsTest.h"

#include <QStringList>

#include <cmath>
#include <numbers>

// The start of a reading for the node and frame analysers: the reading's start (LangageTest),
// the analysis start of the groups, blocks, layers, elements, frames and nodes, the coordinate
// mode COR, and at the end their release in the order of the analysis end. The lines are fed to
// the analysers as the reader of the whole file hands them over: COR, COP, COS and REP to their
// routines, every other line of the NOEUDS block to AnalyserLigneNoeuds.
class NoeudsLangageTest : public LangageTest
{
protected:
    void SetUp() override
    {
        LangageTest::SetUp();
        MVOCAGL::SaisieAxeYVertical = false;
        DebuterModulesNoeudsElts();
        UA_NOEUDS::InitialiserModeCoordonnees();
    }

    void TearDown() override
    {
        LangageTest::TearDown();
        MVOCAGL::SaisieAxeYVertical = false;
    }

    void TerminerAnalyse() override
    {
        TerminerModulesNoeudsElts();
        LangageTest::TerminerAnalyse();
        UO_Couches::ViderCouches();
    }

    // A new reading of a structure of that kind, its NOEUDS block started.
    void NouvelleLecture(bool plan, qint32 axeVerticalZ, bool yVerticalEC = false)
    {
        TerminerAnalyse();
        NoeudsLangageTest::SetUp();
        StopAnalyse = false;
        Structure(plan, axeVerticalZ, yVerticalEC);
        DebutBlocNoeuds();
    }

    // The structure kind as OPTIONS leaves it.
    static void Structure(bool plan, qint32 axeVerticalZ, bool yVerticalEC = false)
    {
        MVOCAGL::ProblemePlan = plan;
        UGlobAnalyse::AxeVerticalZ = axeVerticalZ;
        MVOCAGL::SaisieAxeYVertical = yVerticalEC;
        MVOCAGL::FixerDimensionProbleme();
    }

    // What the start of the NOEUDS block sets for its lines.
    static void DebutBlocNoeuds()
    {
        MVOANA_G::EtatAnalyse.CdeActive = 2;
        MVOANA_G::EtatAnalyse.TypeGrpDef = 1;
        UA_Repere::RevenirAuRepereGeneral();
        UA_NOEUDS::AnalyserLigneNoeuds(true);
    }

    // The lines read one after the other in the NOEUDS block; each must be read to its end.
    void Analyser(const QStringList& lignes)
    {
        TAnalFic& l = Lire(lignes.join(QStringLiteral("\r\n")));
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            if (i > 0)
                l.LigneUtile();
            const qint32 p0 = l.PCar;
            const qint32 code = l.LireMotReserve();
            if (code == 311 || code == 312 || code == 313) {
                UA_NOEUDS::AnalyserModeCoordonnees(code);
            } else if (code == 324) {
                UA_Repere::AnalyserCdeRepere();
            } else {
                l.PCar = p0;
                UA_NOEUDS::AnalyserLigneNoeuds(false);
            }
            EXPECT_TRUE(l.FinLigne()) << "reste de la ligne " << lignes[i].toStdString() << " : "
                                      << l.Li.mid(l.PCar - 1).toStdString();
        }
    }

    // The error text of the reading of the lines, "<aucune erreur>" when they are read.
    QString ErreurLignes(const QStringList& lignes)
    {
        return ErreurDe([&] { Analyser(lignes); });
    }

    static TNoeud* Nd(qint32 numero) { return UO_Noeud::TrouverNoeud(numero, true, 0); }

    static void ExpectCo(qint32 numero, double x, double y, double z, double tol = 1e-12)
    {
        const TNoeud* nd = Nd(numero);
        ASSERT_NE(nd, nullptr) << "noeud " << numero;
        EXPECT_NEAR(nd->Co.x, x, tol) << "noeud " << numero;
        EXPECT_NEAR(nd->Co.y, y, tol) << "noeud " << numero;
        EXPECT_NEAR(nd->Co.z, z, tol) << "noeud " << numero;
    }

    static void ExpectV3R(const TV3R& v, double x, double y, double z, double tol = 1e-12)
    {
        EXPECT_NEAR(v.x, x, tol);
        EXPECT_NEAR(v.y, y, tol);
        EXPECT_NEAR(v.z, z, tol);
    }

    static constexpr double Pi = std::numbers::pi;
};
