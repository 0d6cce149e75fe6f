#pragma once

#include "model/BarresTest.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/UMatTrans.h"
#include "model/UCarMeca.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UGlobAnalyse.h"
#include "study/UValeursCalcul.h"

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

// A cantilever or a single bar along global X from the origin, steel, a full rectangle; the
// sections' values are the model's (CarMecaSec), the engine's results are checked against them.
class BarreSeuleTest : public MoteurTest
{
protected:
    void Construire(double L, qint32 segments = 1, bool tranchant = false, double rigideDebut = 0,
                    double rigideFin = 0)
    {
        Mat = Acier();
        Type = Rectangle(0.2, 0.3);
        Type->InfluenceTranchant = tranchant;
        N1 = Noeud(1, 0);
        N2 = Noeud(2, L);
        B = BarreN(1, N1, N2, segments);
        B->matE = Mat;
        B->SetTypeB(Type);
        B->LgXRig = TV2R(rigideDebut, rigideFin);
        Ch = Cas(1);
        const TCarMeca* cm = Type->CarMecaSec(0);
        E = Mat->ModuleE;
        G = Mat->ModuleG;
        A = cm->ASec.x;
        Ay = cm->ASec.y;
        Az = cm->ASec.z;
        It = cm->ISec.x;
        Iy = cm->ISec.y;
        Iz = cm->ISec.z;
        Long = L;
    }

    // A load element of the case on the bar.
    TElCharBar* ChargeBarre(qint32 pru, const TV6R& fd, const TV6R& ff = TV6R(), double absD = 0,
                            double absF = 1, qint32 glp = UO_ElChar::glpLocal)
    {
        TElCharBar* ec = TElCharBar::Create();
        ec->TyCh = UO_ElChar::chBarre;
        ec->GLP = glp;
        ec->PRU = pru;
        ec->FD = fd;
        ec->FF = ff;
        ec->AbsD = absD;
        ec->AbsF = absF;
        ec->Frac = true;
        Ch->AjouterElChar(ec, false);
        ec->AjouterSupport(B);
        B->AjouterElChar(ec);
        return ec;
    }

    TElCharN* ChargeNoeud(TNoeud* nd, const TV6R& f, bool deplacement = false)
    {
        TElCharN* ec = TElCharN::Create();
        ec->TyCh = deplacement ? UO_ElChar::chDeplacement : UO_ElChar::chNoeud;
        ec->F = f;
        Ch->AjouterElChar(ec, false);
        ec->AjouterSupport(nd);
        nd->AjouterElChar(ec);
        return ec;
    }

    // Numbering and assembly, then the solution of the free block for every case (the imposed
    // displacements moved to the right-hand side first).
    void Resoudre()
    {
        Numeroter();
        MVOCONS::AssemblerSysteme();
        TMatSky& K = *MVOCAGL::MatriceRigidite;
        const qint32 n = MVOCAGL::NbInconnues;
        for (qint32 j = 1; j <= MVOCAGL::NbCasCalcules; ++j) {
            double* col = UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, 1, j);
            for (qint32 s = n + 1; s <= MVOCAGL::NbDdlTotal; ++s)
                if (col[s - 1] != 0)
                    for (qint32 r = 1; r <= n; ++r)
                        col[r - 1] -= K.GetCellStd0(r, s) * col[s - 1];
        }
        ASSERT_EQ(K.Cholesky_tri(n, {}, 0), 0);
        for (qint32 j = 1; j <= MVOCAGL::NbCasCalcules; ++j)
            ASSERT_EQ(K.Cholesky_solve(UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, 1, j), n, {}, 0), 0);
    }

    // Displacement of a node's component (1..6) in the case's column after Resoudre.
    static double Deplacement(const TNoeud* nd, qint32 composante, qint32 colonne = 1)
    {
        for (qint32 d = 1; d <= MVOCAGL::NbDdlNoeud; ++d)
            if (MVOCAGL::ComposanteDdl(d) == composante) {
                const qint32 r = MVOCAGL::NumeroDdl(nd->IxNdCal0, d);
                return r > 0 ? *UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, r, colonne) : 0.0;
            }
        return 0;
    }

    TMateriau* Mat = nullptr;
    TTypeBarre* Type = nullptr;
    TNoeud* N1 = nullptr;
    TNoeud* N2 = nullptr;
    TBarre* B = nullptr;
    TChrgt* Ch = nullptr;
    double E = 0, G = 0, A = 0, Ay = 0, Az = 0, It = 0, Iy = 0, Iz = 0, Long = 0;
};
