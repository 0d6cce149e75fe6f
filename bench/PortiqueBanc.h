/*
 * Builds a parametric frame model directly in the global lists of the model units. Portique makes
 * the material and bar type first, then nodes, bars, load cases and loads, since each step points
 * to objects made before it. Acier and Reglement own the material here, while the bars keep only
 * raw pointers to it, so Liberer belongs after the last use of the bars.
 */
#pragma once

// The regular 3D building frame of the engine's benchmarks (Y vertical, columns and beams in both
// directions, base fixed): n x n bays of 5 m in plan, m storeys of 3 m, a steel section 0.2 x 0.4 m,
// a wind case on one facade's top nodes, and optionally the frame's self weight as nodal loads of
// a second case (half of each bar at each end).
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"

#include <map>
#include <memory>
#include <vector>

namespace PortiqueBanc {

// Must agree with Bre and Hre set in Portique: the self weight uses this product, not the bar
// type.
constexpr double Section = 0.2 * 0.4;
// Repeats the density written in the material line of Portique; change both together.
constexpr double MasseVolumique = 7850;

inline std::unique_ptr<TReglementMateriau> Reglement;
inline std::unique_ptr<TMateriau> Acier;

// The load is linked both ways: the case and the node each receive it, and it receives the node as
// its support.
inline void AjouterChargeNodale(TChrgt* cas, TNoeud* nd, const TV6R& f)
{
    TElCharN* ec = TElCharN::Create();
    ec->TyCh = UO_ElChar::chNoeud;
    ec->F = f;
    cas->AjouterElChar(ec, false);
    ec->AjouterSupport(nd);
    nd->AjouterElChar(ec);
}

inline TChrgt* NouveauCas(qint32 numero, const QString& nom)
{
    TChrgt* cas = TChrgt::Create();
    cas->SetNuCCM(numero);
    cas->SetNomChrgt(nom);
    cas->SetChKC(10);
    UO_Chrgt::EnregistrerChrgt(cas);
    return cas;
}

// Returns the self-weight case (case 2) when asked, else none.
inline TChrgt* Portique(qint32 n, qint32 m, qint32 segments, bool poidsPropre = false)
{
    Reglement = std::make_unique<TReglementMateriau>(QStringLiteral("EC3"));
    QString ligne = QStringLiteral("S235\t210000\t81000\t7850\t0.000012\t250\t235\t500");
    Acier.reset(TMateriau::Create<TMateriauEC3>(Reglement.get(), ligne));
    TTypeBarre* type = TTypeBarre::Create();
    type->CodeAnaP = 1;
    type->Bre = 0.2;
    type->Hre = 0.4;
    UO_Type::AjouterTypeBarre(type);
    type->FigerType();
    const TTypeElFi& biba = UO_Elts::TypesElementsFinis[0];
    UO_Elts::EnregistrerTypeElFi(biba.nomdutype, UO_Barre::CreerBarre, biba.nnds, biba.descriptif,
                                 biba.maille, biba.LiSuVo, biba.TECompoActives);
    std::vector<TNoeud*> nds;
    // Position in nds, valid only while the node loops run k, then j, then i innermost. With n =
    // 2, i = 1, j = 2, k = 1 gives (1 * 3 + 2) * 3 + 1 = 16, the node numbered 17.
    const auto index = [n](qint32 i, qint32 j, qint32 k) { return (k * (n + 1) + j) * (n + 1) + i; };
    qint32 numero = 0;
    for (qint32 k = 0; k <= m; ++k)
        for (qint32 j = 0; j <= n; ++j)
            for (qint32 i = 0; i <= n; ++i) {
                TNoeud* nd = TNoeud::Create();
                nd->NumExOXQ = ++numero;
                nd->Co = TV3R(5.0 * i, 3.0 * k, 5.0 * j);
                UO_Noeud::AjouterNoeudUtilisateur(nd, false);
                if (k == 0) {
                    nd->SetNoeudAppui(true);
                    UO_Noeud::NoeudsAppuis->AddAppui(nd);
                }
                nds.push_back(nd);
            }
    std::map<TNoeud*, double> poids;
    qint32 nb = 0;
    const auto barre = [&](TNoeud* a, TNoeud* b, double longueur) {
        TElt* e = UO_Elts::CreerElFiDeType(UO_Elts::IndexTypeElFi(QStringLiteral("biba")));
        UO_BLOC::ProcDefinirBarre(e, ++nb, a, b, true);
        auto* br = static_cast<TBarre*>(e);
        br->NbTronFV = segments;
        br->matE = Acier.get();
        br->SetTypeB(type);
        // Half the bar's weight in newtons: 9241.02 for a 3 m column, 15401.7 for a 5 m beam.
        const double w = MasseVolumique * 9.81 * Section * longueur / 2;
        poids[a] += w;
        poids[b] += w;
    };
    for (qint32 k = 1; k <= m; ++k)
        for (qint32 j = 0; j <= n; ++j)
            for (qint32 i = 0; i <= n; ++i) {
                barre(nds[size_t(index(i, j, k - 1))], nds[size_t(index(i, j, k))], 3);
                // Linking back to the previous node creates each beam once and keeps the index
                // inside the grid.
                if (i > 0)
                    barre(nds[size_t(index(i - 1, j, k))], nds[size_t(index(i, j, k))], 5);
                if (j > 0)
                    barre(nds[size_t(index(i, j - 1, k))], nds[size_t(index(i, j, k))], 5);
            }
    TChrgt* vent = NouveauCas(1, QStringLiteral("vent"));
    for (qint32 j = 0; j <= n; ++j)
        AjouterChargeNodale(vent, nds[size_t(index(0, j, m))], TV6R(10000, 0, 0, 0, 0, 0));
    TChrgt* pp = nullptr;
    if (poidsPropre) {
        pp = NouveauCas(2, QStringLiteral("poids propre"));
        // Support nodes are skipped, so the lower half of the ground columns is not applied. A top
        // corner node carries one column and two beams: 9241.02 + 2 * 15401.7 = 40044.42 N
        // downwards.
        for (TNoeud* nd : nds)
            if (!nd->NoeudAppui() && poids[nd] > 0)
                AjouterChargeNodale(pp, nd, TV6R(0, -poids[nd], 0, 0, 0, 0));
    }
    UEltsGlb::FigerListesElements();
    UO_Chrgt::OrganiserCasDeCharge();
    return pp;
}

inline void Liberer()
{
    // The material goes first because it was created with a pointer to Reglement.
    Acier.reset();
    Reglement.reset();
}

} // namespace PortiqueBanc
