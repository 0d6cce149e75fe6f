#pragma once

#include "MoteurTest.h"

#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UC_Noeud.h"
#include "numeric/UMatriceFortran2.h"

#include <QTemporaryDir>

#include <cmath>

// A numbered model whose system the test fills by hand, as the assembly leaves it: each sub-bar's
// ten global blocks from the closed-form beam stiffness (EA/L, 12EI/L³, 6EI/L², 4EI/L, 2EI/L),
// "matrig" summed from them, elastic supports on the diagonal, the loads in MatVecCh (free rows,
// the reaction rows of blocked DOF, the load resultant), the fixed-end forces in the sub-bars.
class SolutionTest : public MoteurTest
{
protected:
    void SetUp() override
    {
        MoteurTest::SetUp();
        UMatSky::InitialiserMatSky();
        MVORESOL::DemarrerModule();
        UC_Barre::DemarrerModule();
        UGlobAnalyse::ModeResultats = 0;
        UGlobAnalyse::InfosCalculEnregistrees.clear();
    }

    void TearDown() override
    {
        for (TBarre* b : Barres)
            for (TSousBarre& sb : b->SousBarres)
                UO_Barre::LibererChaineEREF(sb.PEREFssbar);
        Barres.clear();
        UGlobAnalyse::ModeResultats = 0;
        UGlobAnalyse::RetablirProceduresParDefaut();
        UC_Barre::ArreterModule();
        MVORESOL::DemarrerModule();
        UMatSky::LibererMatSky();
        MoteurTest::TearDown();
    }

    struct TSection
    {
        double EA = 0, EIy = 0, EIz = 0, GJ = 0;
    };

    TBarre* Poutre(qint32 numero, TNoeud* n1, TNoeud* n2, qint32 segments, const TSection& s)
    {
        TBarre* b = BarreN(numero, n1, n2, segments);
        Barres.push_back(b);
        Sections.push_back(s);
        return b;
    }

    // The 12 x 12 local stiffness of a straight beam of length L (DOF FX FY FZ MX MY MZ per end).
    static UC_Barre::TMat12 RigiditeLocale(const TSection& s, double L)
    {
        UC_Barre::TMat12 k = {};
        auto sym = [&](int i, int j, double v) {
            k[size_t(i)][size_t(j)] = v;
            k[size_t(j)][size_t(i)] = v;
        };
        const double a = s.EA / L, t = s.GJ / L;
        sym(0, 0, a), sym(6, 6, a), sym(0, 6, -a);
        sym(3, 3, t), sym(9, 9, t), sym(3, 9, -t);
        const double z12 = 12 * s.EIz / (L * L * L), z6 = 6 * s.EIz / (L * L), z4 = 4 * s.EIz / L,
                     z2 = 2 * s.EIz / L;
        sym(1, 1, z12), sym(7, 7, z12), sym(1, 7, -z12);
        sym(1, 5, z6), sym(1, 11, z6), sym(5, 7, -z6), sym(7, 11, -z6);
        sym(5, 5, z4), sym(11, 11, z4), sym(5, 11, z2);
        const double y12 = 12 * s.EIy / (L * L * L), y6 = 6 * s.EIy / (L * L), y4 = 4 * s.EIy / L,
                     y2 = 2 * s.EIy / L;
        sym(2, 2, y12), sym(8, 8, y12), sym(2, 8, -y12);
        sym(2, 4, -y6), sym(2, 10, -y6), sym(4, 8, y6), sym(8, 10, y6);
        sym(4, 4, y4), sym(10, 10, y4), sym(4, 10, y2);
        return k;
    }

    // Kg = Tᵀ Kl T, T = the sub-bar's axes on each triple; stored as its ten blocks.
    static void FixerBlocs(TSousBarre& sb, const UC_Barre::TMat12& kl)
    {
        UC_Barre::TMat12 T = {}, kg = {};
        for (int h = 0; h < 4; ++h)
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j)
                    T[size_t(3 * h + i - 1)][size_t(3 * h + j - 1)] = sb.mcbSB(i, j);
        for (size_t i = 0; i < 12; ++i)
            for (size_t j = 0; j < 12; ++j) {
                double v = 0;
                for (size_t a = 0; a < 12; ++a)
                    for (size_t c = 0; c < 12; ++c)
                        v += T[a][i] * kl[a][c] * T[c][j];
                kg[i][j] = v;
            }
        static constexpr int P[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3};
        static constexpr int Q[10] = {0, 1, 2, 3, 1, 2, 3, 2, 3, 3};
        for (int k = 0; k < 10; ++k)
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 3; ++c)
                    sb.RigElSsB[size_t(9 * k + 3 * a + c)] = kg[size_t(3 * P[k] + a)][size_t(3 * Q[k] + c)];
    }

    // The numbering, the blocks of every sub-bar, "matrig" summed from them and the springs, an empty
    // MatVecCh.
    void Assembler()
    {
        Numeroter();
        UO_Chrgt::IndexerCasCalcules();
        TMatSky& K = *MVOCAGL::MatriceRigidite;
        for (size_t i = 0; i < Barres.size(); ++i)
            for (TSousBarre& sb : Barres[i]->SousBarres) {
                FixerBlocs(sb, RigiditeLocale(Sections[i], sb.LgSsBar));
                UC_Barre::TMat12 kg;
                UC_Barre::RigiditeGlobaleSousBarre(sb, kg);
                const auto eq = UC_Barre::EquationsSousBarre(sb);
                for (size_t g = 0; g < 12; ++g)
                    for (size_t h = 0; h < 12; ++h)
                        if (eq[g] > 0 && eq[h] > 0 && eq[g] <= eq[h] && kg[g][h] != 0)
                            K.CellStd(eq[g], eq[h]) += kg[g][h];
            }
        for (qint32 i0 = 0; i0 < MVOCAGL::NbNoeudsCalcul; ++i0) {
            const TNoeud* nd = MVOCAGL::NoeudsDeCalcul[size_t(i0)].Noeud;
            if (nd->typeNdCal != 0 || !nd->NoeudAppui())
                continue;
            for (qint32 d = 1; d <= MVOCAGL::NbDdlNoeud; ++d) {
                const qint32 c = MVOCAGL::ComposanteDdl(d), r = MVOCAGL::NumeroDdl(i0, d);
                if (nd->Appui->TypeApp(c) > 0)
                    K.CellStd(r, r) += nd->Appui->CoRigApp(c);
            }
        }
        UMatriceFortran2::LibererMatrice(MVOCAGL::MatVecCh);
        UMatriceFortran2::CreerMatrice(MVOCAGL::MatVecCh, QStringLiteral("MatVecCh"),
                                       UMatriceFortran2::tmDouble, MVOCAGL::NbLignesResultat(),
                                       MVOCAGL::NbCasCalcules);
    }

    static qint32 Equation(const TNoeud* nd, qint32 composante)
    {
        for (qint32 d = 1; d <= MVOCAGL::NbDdlNoeud; ++d)
            if (MVOCAGL::ComposanteDdl(d) == composante)
                return MVOCAGL::NumeroDdl(UO_Noeud::NoeudOuSource(const_cast<TNoeud*>(nd))->IxNdCal0, d);
        return 0;
    }

    static double& Ligne(qint32 r, qint32 colonne = 1)
    {
        return *UMatriceFortran2::PCellMatD(MVOCAGL::MatVecCh, r, colonne);
    }

    // A nodal load (global axes) of a case: its free row, or minus it in the reaction row of a blocked
    // DOF; and the load resultant.
    static void ChargeNoeud(const TNoeud* nd, const TV6R& F, const TChrgt* cas)
    {
        const qint32 j = cas->IxCal1;
        for (qint32 c = 1; c <= 6; ++c) {
            const qint32 r = Equation(nd, c);
            if (r == 0 || F(c) == 0)
                continue;
            if (r <= MVOCAGL::NbInconnues)
                Ligne(r, j) += F(c);
            else
                Ligne(r + MVOCAGL::NbDdlBloques, j) -= F(c);
        }
        MVOCAGL::AjouterTorseurResultante(true, j, UO_Noeud::NoeudOuSource(const_cast<TNoeud*>(nd))->IxNdCal0,
                                          false, F);
    }

    // A uniform load q (N/m) along local y (negative: toward -y) or z on every sub-bar of the bar:
    // fixed-end forces chained in the sub-bars, their opposites on the nodes.
    static void ChargeRepartie(TBarre* b, double qy, double qz, TChrgt* cas)
    {
        for (TSousBarre& sb : b->SousBarres) {
            const double l = sb.LgSsBar;
            auto* e = new TElEREF;
            e->Cha = cas;
            e->ER0 = TV6R(0, -qy * l / 2, -qz * l / 2, 0, qz * l * l / 12, -qy * l * l / 12);
            e->ER1 = TV6R(0, -qy * l / 2, -qz * l / 2, 0, -qz * l * l / 12, qy * l * l / 12);
            e->Chn = sb.PEREFssbar;
            sb.PEREFssbar = e;
            for (int k = 0; k < 2; ++k) {
                const TV6R& er = k == 0 ? e->ER0 : e->ER1;
                TV6R F;
                for (int h = 0; h < 2; ++h)
                    for (int j = 1; j <= 3; ++j)
                        for (int i = 1; i <= 3; ++i)
                            F(3 * h + j) -= sb.mcbSB(i, j) * er(3 * h + i);
                ChargeNoeud(sb.NoeudsSB[size_t(k)], F, cas);
            }
        }
    }

    static double Deplacement(const TNoeud* nd, qint32 composante, qint32 colonne = 1)
    {
        const qint32 r = Equation(nd, composante);
        return r == 0 ? 0.0 : Ligne(r, colonne);
    }

    static double Reaction(const TNoeud* nd, qint32 composante, qint32 colonne = 1)
    {
        const qint32 r = Equation(nd, composante);
        return r > MVOCAGL::NbInconnues ? Ligne(r + MVOCAGL::NbDdlBloques, colonne) : 0.0;
    }

    static qint32 NbMessages(QChar type, const QString& contenu = QString())
    {
        qint32 n = 0;
        for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
            if (m.Type == type && (contenu.isEmpty() || m.Texte.contains(contenu)))
                ++n;
        return n;
    }

    std::vector<TBarre*> Barres;
    std::vector<TSection> Sections;
};
