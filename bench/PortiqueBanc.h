#pragma once

// The regular 3D building frame of the engine's benchmarks (Y vertical, columns and beams in both
// directions, base fixed): n x n bays of 5 m in plan, m storeys of 3 m, each bar of the given
// segment count, one load case of horizontal forces at the top.
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"

#include <memory>
#include <vector>

namespace PortiqueBanc {

inline std::unique_ptr<TReglementMateriau> Reglement;
inline std::unique_ptr<TMateriau> Acier;

std::unique_ptr<TReglementMateriau> Reglement;
std::unique_ptr<TMateriau> Acier;

inline void Portique(qint32 n, qint32 m, qint32 segments)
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
    qint32 nb = 0;
    const auto barre = [&](TNoeud* a, TNoeud* b) {
        TElt* e = UO_Elts::CreerElFiDeType(UO_Elts::IndexTypeElFi(QStringLiteral("biba")));
        UO_BLOC::ProcDefinirBarre(e, ++nb, a, b, true);
        auto* br = static_cast<TBarre*>(e);
        br->NbTronFV = segments;
        br->matE = Acier.get();
        br->SetTypeB(type);
    };
    for (qint32 k = 1; k <= m; ++k)
        for (qint32 j = 0; j <= n; ++j)
            for (qint32 i = 0; i <= n; ++i) {
                barre(nds[size_t(index(i, j, k - 1))], nds[size_t(index(i, j, k))]);
                if (i > 0)
                    barre(nds[size_t(index(i - 1, j, k))], nds[size_t(index(i, j, k))]);
                if (j > 0)
                    barre(nds[size_t(index(i, j - 1, k))], nds[size_t(index(i, j, k))]);
            }
    TChrgt* cas = TChrgt::Create();
    cas->SetNuCCM(1);
    cas->SetNomChrgt(QStringLiteral("vent"));
    cas->SetChKC(10);
    UO_Chrgt::EnregistrerChrgt(cas);
    for (qint32 j = 0; j <= n; ++j) {
        TNoeud* nd = nds[size_t(index(0, j, m))];
        TElCharN* ec = TElCharN::Create();
        ec->TyCh = UO_ElChar::chNoeud;
        ec->F = TV6R(10000, 0, 0, 0, 0, 0);
        cas->AjouterElChar(ec, false);
        ec->AjouterSupport(nd);
        nd->AjouterElChar(ec);
    }
    UEltsGlb::FigerListesElements();
    UO_Chrgt::OrganiserCasDeCharge();
}

// The material and its rules, after the analysis end.
inline void Liberer()
{
    Acier.reset();
    Reglement.reset();
}

} // namespace PortiqueBanc
