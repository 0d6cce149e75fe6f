#pragma once

#include "ModeleTest.h"

#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Couches.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"

#include <cmath>

// A two-node element standing for a bar: its local x axis runs from the first node to the
// second, and its assignment copies the nodes as a bar's does.
class TBarreTest : public TElt
{
public:
    static TBarreTest* Create()
    {
        TBarreTest* b = Creer<TBarreTest>(0);
        b->typeobj = 2;
        b->nbndselt = 2;
        return b;
    }
    TObjXQ* NouvelObjetNu() const override { return new TBarreTest; }
    bool GenMcb(bool) override
    {
        TV3R d = KQZR::UtilsVect::DiffV3R(Nds[1]->Co, Nds[0]->Co);
        if (!KQZR::UtilsVect::NormerV3R(d))
            return false;
        McbE.Ligne(1) = d;
        return true;
    }
    KQZR::Utils::ArrayOfInteger ListeNumNoeuds() override
    {
        KQZR::Utils::ArrayOfInteger r;
        for (qint32 i = 0; i < nbndselt; ++i)
            r.push_back(Nds[size_t(i)] ? Nds[size_t(i)]->NumExOXQ : 0);
        return r;
    }
    TNomElt NomDuType() const override { return QStringLiteral("biba"); }
    qint32 NbNdsDuType() const override { return 2; }
    using TElt::Assign;
    void Assign(const TObjStrucXQ* source) override
    {
        TElt::Assign(source);
        if (const auto* b = dynamic_cast<const TBarreTest*>(source)) {
            Nds = b->Nds;
            nbndselt = b->nbndselt;
        }
    }
};

// The analysis start of the group, block, layer, element, frame and node modules, in the order
// of the analysis start (the registry already started).
inline void DebuterModulesNoeudsElts()
{
    UO_Groupe::InitialiserGroupes();
    UO_BLOC::InitialiserBlocs();
    UO_Couches::InitialiserCouches();
    UEltsGlb::InitialiserElements();
    UO_Repere::InitialiserReperes();
    UO_Noeud::InitialiserNoeuds();
    // The bar type's factory slot is the bar module's; these tests fill it with their own
    // (the restart at the end of the test gives the registry back its own state).
    const TTypeElFi& biba = UO_Elts::TypesElementsFinis[0];
    UO_Elts::EnregistrerTypeElFi(
        biba.nomdutype, [] { return TBarreTest::Create(); }, biba.nnds, biba.descriptif, biba.maille,
        biba.LiSuVo, biba.TECompoActives);
}

// The module side of the end of an analysis (the registry frees the objects afterwards).
inline void TerminerModulesNoeudsElts()
{
    UO_BLOC::ViderBlocs();
    UO_Noeud::LibererNoeuds();
    UEltsGlb::LibererElements();
    UO_Repere::ViderReperes();
}

// The analysis start of the node, element, frame, layer, block and group modules (in the
// order of the analysis start) and, at the end, their release in the order of the analysis end.
class NoeudsEltsTest : public ModeleTest
{
protected:
    void SetUp() override
    {
        ModeleTest::SetUp();
        DebuterModulesNoeudsElts();
    }

    void TerminerAnalyse() override
    {
        FinModules();
        ModeleTest::TerminerAnalyse();
        UO_Couches::ViderCouches();
    }

    static void FinModules() { TerminerModulesNoeudsElts(); }

    // A user node of the current table.
    static TNoeud* Noeud(qint32 numero, double x, double y = 0, double z = 0)
    {
        TNoeud* nd = TNoeud::Create();
        nd->NumExOXQ = numero;
        nd->Co = TV3R(x, y, z);
        UO_Noeud::AjouterNoeudUtilisateur(nd, false);
        return nd;
    }

    // A bar between two nodes, registered among the current elements (number 0: automatic).
    static TBarreTest* Barre(qint32 numero, TNoeud* n1, TNoeud* n2)
    {
        TBarreTest* b = TBarreTest::Create();
        b->Nds[0] = n1;
        b->Nds[1] = n2;
        b->NumExOXQ = numero;
        UEltsGlb::EnregistrerElement(b);
        return b;
    }

    static void ExpectV3R(const TV3R& v, double x, double y, double z, double tol = 1e-12)
    {
        EXPECT_NEAR(v.x, x, tol);
        EXPECT_NEAR(v.y, y, tol);
        EXPECT_NEAR(v.z, z, tol);
    }
};
