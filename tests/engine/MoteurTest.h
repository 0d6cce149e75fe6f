#pragma once

#include "model/BarresTest.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UValeursCalcul.h"
#include "language/UGlobAnalyse.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"

#include <vector>

// A model built through the model's routines, ready for the numbering: the structure kind, the
// first structure state, a static study; the calculation globals freed at the end.
class MoteurTest : public BarresTest
{
protected:
    void SetUp() override
    {
        BarresTest::SetUp();
        UGlobAnalyse::MasqueEtatsActifs = 1;
        UGlobAnalyse::EtatEtude = 0;
        MVOCAGL::NumerotationSansOptimisation = false;
        MVOCAGL::RapportActif = false;
        MVOCAGL::RapportExecution.clear();
        UValeursCalcul::Initialiser();
        Structure(false, 0);
    }

    void TearDown() override
    {
        MVOCAGL::LibererGlobauxCalcul();
        MVOCAGL::NumerotationSansOptimisation = false;
        Structure(false, 0);
        BarresTest::TearDown();
    }

    static void Structure(bool plan, qint32 axeZ)
    {
        MVOCAGL::ProblemePlan = plan;
        UGlobAnalyse::AxeVerticalZ = axeZ;
        MVOCAGL::FixerDimensionProbleme();
    }

    // A bar of n segments between two nodes (number 0: automatic).
    static TBarre* BarreN(qint32 numero, TNoeud* n1, TNoeud* n2, qint32 segments = 1)
    {
        TBarre* b = NouvelleBarre(numero, n1, n2);
        b->NbTronFV = segments;
        return b;
    }

    static void Bloquer(TNoeud* nd, std::initializer_list<qint32> composantes = {1, 2, 3, 4, 5, 6})
    {
        nd->SetNoeudAppui(true);
        for (qint32 c = 1; c <= 6; ++c)
            nd->Appui->TypeApp(c) = 0;
        for (qint32 c : composantes)
            nd->Appui->TypeApp(c) = -1;
        UO_Noeud::NoeudsAppuis->AddAppui(nd);
    }

    // The end of the reading and the case organisation, then the numbering.
    static void Numeroter()
    {
        UEltsGlb::FigerListesElements();
        UO_Chrgt::OrganiserCasDeCharge();
        MVOCONS::NumeroterSysteme();
    }

    // The user numbers of the calculation nodes in order (0 for a point inside a bar).
    static std::vector<qint32> OrdreNoeuds()
    {
        std::vector<qint32> r;
        for (const TNoeudCalcul& nc : MVOCAGL::NoeudsDeCalcul)
            r.push_back(nc.Noeud->typeNdCal != 0 ? 0 : nc.Noeud->NumExOXQ);
        return r;
    }

    static std::vector<qint32> Numeros(const TNoeud* nd)
    {
        std::vector<qint32> r;
        for (qint32 d = 1; d <= MVOCAGL::NbDdlNoeud; ++d)
            r.push_back(MVOCAGL::NumeroDdl(nd->IxNdCal0, d));
        return r;
    }

    // The text of the analysis error that f raises, in or out of the automatic-test mode.
    static QString ErreurAnalyseDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EAbandonSilencieux&) {
            return UGlobAnalyse::DernierTexteErreur;
        } catch (const EErreurAnalyse& e) {
            return e.Message();
        }
        return QStringLiteral("<aucune erreur>");
    }

    static std::vector<qint32> Hauteurs()
    {
        std::vector<qint32> r;
        for (qint32 c = 1; c <= MVOCAGL::MatriceRigidite->NbCols(); ++c)
            r.push_back(MVOCAGL::MatriceRigidite->HtCol(c));
        return r;
    }
};
