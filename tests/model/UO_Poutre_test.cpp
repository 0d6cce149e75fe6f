/*
 * Checks beams made of chained bars, then takes a small portal frame through the model's side of a
 * calculation. The helper PoutreDe puts the bars in order, gives the beam its end nodes, enters it
 * in Poutres and links the bars back to it. The portal test follows the order a calculation needs:
 * build and load the model, freeze the lists, organise the load cases, prepare the bars, and
 * finally release everything. Bars, beams, nodes and load cases live in global tables, which the
 * closing checks expect to find empty.
 */
#include "BarresTest.h"

#include <gtest/gtest.h>

using namespace UO_Poutre;

namespace {

using PoutreTest = BarresTest;

// A beam of the chained bars, between the chain's end nodes.
TPoutre* PoutreDe(ArrayOfBarres barres, qint32 numero = 0)
{
    TPoutre* p = TPoutre::Create();
    double longueur = 0;
    // The chaining reorders this local copy of the list, so it must come before BarresPout and the
    // end nodes are set: only then do front and back give the ends of the beam. A return of 0
    // means the bars form a chain.
    EXPECT_EQ(UO_Barre::ChainerBarres(barres, longueur), 0);
    p->BarresPout = barres;
    p->Nds[0] = barres.front()->Nds[0];
    p->Nds[1] = barres.back()->Nds[1];
    p->nbndselt = 2;
    // With 0 the beam gets an automatic number.
    p->NumExOXQ = numero;
    EXPECT_TRUE(p->GenMcb(true));
    Poutres->Add(p);
    for (TBarre* b : barres)
        b->MaPoutre = p;
    return p;
}

} // namespace

TEST_F(PoutreTest, BeamsOfChainedBars)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 2);
    TNoeud* n3 = Noeud(3, 5);
    TBarre* b1 = NouvelleBarre(1, n1, n2);
    TBarre* b2 = NouvelleBarre(2, n2, n3);
    // The two values are the rigid lengths at the start and at the end of the bar. The beam takes
    // the first from its first bar and the second from its last, hence 0.1 and 0.3 below.
    b1->LgXRig = TV2R(0.1, 0);
    b2->LgXRig = TV2R(0, 0.3);
    // Passed in reverse on purpose: the beam must still list b1 before b2.
    TPoutre* p = PoutreDe({b2, b1});
    EXPECT_EQ(p->typeobj, 32);
    EXPECT_EQ(p->BarresPout, (ArrayOfBarres{b1, b2}));
    EXPECT_EQ(p->ListeBarres(), p->BarresPout);
    // 2 + 3, measured between the nodes: the rigid ends are not deducted. The reference point is
    // the middle, at 2.5.
    EXPECT_DOUBLE_EQ(p->LPoutre(), 5);
    EXPECT_DOUBLE_EQ(p->LgExRig(1), 0.1);
    EXPECT_DOUBLE_EQ(p->LgExRig(2), 0.3);
    ExpectV3R(*p->CoordonneesDeReperage(), 2.5, 0, 0);
    ExpectV3R(p->McbE.Ligne(2), 0, 1, 0);
    // Its number follows the bars'; its name is the number until it has one.
    EXPECT_EQ(p->NuPoutreX(), 3);
    EXPECT_EQ(p->NomObj(), QStringLiteral("3"));
    p->SetNomObj(QStringLiteral("TRAVEE"));
    EXPECT_EQ(p->NomObj(), QStringLiteral("TRAVEE"));
    EXPECT_EQ(TrouverPoutre(3), p);
    // 1 is the number of a bar, and a search among beams must not return it, although bars and
    // beams draw on one sequence of numbers.
    EXPECT_EQ(TrouverPoutre(1), nullptr);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(32, 3), p);
    // The next bar does not take the beam's number.
    EXPECT_EQ(UEltsGlb::NumeroElementSuivant(), 4);
    // Selecting the beam selects its bars.
    p->SetObjSel(true);
    EXPECT_TRUE(b1->ObjSel());
    EXPECT_TRUE(b2->ObjSel());
    p->SetObjSel(false);
    EXPECT_FALSE(b2->ObjSel());

    // A number already used by a beam.
    TBarre* b3 = NouvelleBarre(10, n1, n3);
    TPoutre* doublon = TPoutre::Create();
    doublon->NumExOXQ = 3;
    doublon->BarresPout = {b3};
    // The duplicate is refused and the table keeps its single beam.
    EXPECT_EQ(ErreurDe([&] { Poutres->Add(doublon); }),
              QStringLiteral("Barre 3   : n° d'identification déjà utilisé (erreur 20 )"));
    EXPECT_EQ(Poutres->Count(), 1);
    // Copies the table into the array PoutresDuModele; releasing the elements must empty both.
    FigerListePoutres();
    EXPECT_EQ(PoutresDuModele, ArrayOfPoutres{p});
    EXPECT_EQ(Poutres->GetItem(0), p);
    // The end of the analysis empties the table and the frozen array.
    UEltsGlb::LibererElements();
    EXPECT_EQ(Poutres->Count(), 0);
    EXPECT_TRUE(PoutresDuModele.empty());
}

// The model side of a calculation: a portal built through the model's routines only, its load
// case organised and its bars prepared for the engine; the analysis end then empties every table.
TEST_F(PoutreTest, APortalIsReadyForTheEngine)
{
    TMateriau* acier = Acier(235, 7850);
    TTypeBarre* type = Rectangle(0.2, 0.3);
    // Two columns 3 high at x = 0 and x = 4, joined by a crosspiece of two bars, each 2 long.
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 0, 3);
    TNoeud* n3 = Noeud(3, 2, 3);
    TNoeud* n4 = Noeud(4, 4, 3);
    TNoeud* n5 = Noeud(5, 4);
    for (TNoeud* appui : {n1, n5}) {
        // Two separate steps: the first creates the node's support conditions, the second enters
        // the node in the table of supports.
        appui->SetNoeudAppui(true);
        UO_Noeud::NoeudsAppuis->AddAppui(appui);
    }
    ArrayOfBarres barres = {NouvelleBarre(1, n1, n2), NouvelleBarre(2, n2, n3), NouvelleBarre(3, n3, n4),
                            NouvelleBarre(4, n4, n5)};
    for (TBarre* b : barres) {
        b->matE = acier;
        b->SetTypeB(type);
    }
    // Leaves a flexible length of 1.8 on bar 2, which the weight check at the end relies on.
    barres[1]->LgXRig = TV2R(0.2, 0);
    TPoutre* traverse = PoutreDe({barres[2], barres[1]});

    TChrgt* cas = Cas(1);
    TChrgt* combi = Combi(2, {{cas, 1.35}});
    // A load is linked both ways: it knows the objects it acts on, and each object lists it in
    // PCharges. The case must hold it too.
    const auto charger = [cas](TElChar* ec, std::initializer_list<TObjStrucXQ*> objets) {
        cas->AjouterElChar(ec, false);
        for (TObjStrucXQ* o : objets) {
            ec->AjouterSupport(o);
            o->AjouterElChar(ec);
        }
    };
    TElCharN* nodale = TElCharN::Create();
    nodale->F = TV6R(10000, 0, 0, 0, 0, 0);
    charger(nodale, {n2});
    TElCharBar* repartie = TElCharBar::Create();
    repartie->FD = TV6R(0, -5000, 0, 0, 0, 0);
    charger(repartie, {barres[1]});
    TElCharBar* poids = TElCharBar::Create();
    poids->TyCh = UO_ElChar::chPoidsPropre;
    // The self-weight acts on the whole structure, so no object is linked to it and it does not
    // appear in the bars' own lists.
    poids->TousObjets = true;
    charger(poids, {});
    TElCharMacBar* macro = TElCharMacBar::Create();
    // The load is described over the whole beam, with its bars in chain order and their total
    // length of 4, but it is attached to each of the two bars.
    macro->MbLB = traverse->BarresPout;
    macro->MbLgTot = traverse->LPoutre();
    macro->FD = TV6R(0, -2000, 0, 0, 0, 0);
    charger(macro, {barres[1], barres[2]});
    TJoint* joint = TJoint::Create(QStringLiteral("ANGLE"));
    joint->TypeJoint = QStringLiteral("brides");
    joint->AjoutBarre(1, 2);
    joint->AjoutBarre(2, 0);
    // No pointer to this assembly is kept here; the final object count shows that the end of the
    // analysis frees it.
    TAsSou::Create()->Membrure = barres[1];

    // After the reading.
    UEltsGlb::FigerListesElements();
    UO_Type::NumeroterTypesBarres();
    UO_Type::FigerListeTypesBarres();
    UO_Poutre::FigerListePoutres();
    UO_Chrgt::OrganiserCasDeCharge();
    EXPECT_EQ(UO_Chrgt::NbResultats, 2);
    // Results are numbered from 1: the case takes 1 and the combination 2, which makes two results
    // per section.
    EXPECT_EQ(cas->IxResul1, 1);
    EXPECT_EQ(combi->IxResul1, 2);
    EXPECT_EQ(UEltsGlb::BarresDuModele.size(), 4u);
    // The nodal force of 10000 is the largest, ahead of 5000 and 2000.
    EXPECT_EQ(cas->MaxValCh(), 10000);

    // Before the solution.
    const qint32 noeuds = UO_Noeud::NoeudsCourants->Count();
    UO_Barre::PreparerBarresAuCalcul();
    qint32 interieurs = 0;
    for (TBarre* b : barres) {
        b->InitResulSec(UO_Chrgt::NbResultats);
        b->CalculerCourbesFlb();
        EXPECT_EQ(b->NbTron(), 5);
        // Five segments have six end sections.
        ASSERT_EQ(b->ResulSecs.size(), 6u);
        for (const TResulSection& s : b->ResulSecs) {
            EXPECT_EQ(s.ResulED.size(), 2u);
            EXPECT_NE(s.NoeudRS, nullptr);
        }
        EXPECT_EQ(b->SousBarres.front().NoeudsSB[0], b->Nds[0]);
        EXPECT_EQ(b->SousBarres.back().NoeudsSB[1], b->Nds[1]);
        EXPECT_EQ(b->CourbeFlbGiPiCalc.x, TBarre::CourbeC);
        interieurs += b->NbPtsCal - 2;
    }
    // The interior points of the four bars account exactly for the nodes added, so the existing
    // end nodes are reused and not doubled.
    EXPECT_EQ(interieurs, 17);
    EXPECT_EQ(UO_Noeud::NoeudsCourants->Count(), noeuds + 17);
    // The loads are on the objects they load.
    ASSERT_EQ(n2->PCharges->Count(), 1);
    EXPECT_EQ(n2->PCharges->Items(0), static_cast<TObjXQ*>(nodale));
    // The distributed load and the beam load; bar 3 carries the beam load alone.
    EXPECT_EQ(barres[1]->PCharges->Count(), 2);
    EXPECT_EQ(barres[2]->PCharges->Count(), 1);
    EXPECT_TRUE(poids->ChargeTout());
    EXPECT_EQ(poids->MaxVal(), 50);
    // The display maxima read the (still zero) results of the bars.
    EXPECT_NO_THROW(cas->CalMaxAff());
    EXPECT_EQ(cas->MaxEff(1), 0);
    UO_Type::CalculerPoidsTypesBarres();
    // Section 0.2 × 0.3 = 0.06, lengths 3 + 1.8 + 2 + 3 = 9.8 and density 7850 make 4615.8. The
    // rigid 0.2 of bar 2 is not weighed.
    EXPECT_NEAR(type->PoidsDesBarres, 0.06 * (3 + 1.8 + 2 + 3) * 7850, 1e-9);
    EXPECT_EQ(joint->NomJoint(), QStringLiteral("1 / 2 (E)"));

    // The end of the analysis leaves every table empty and frees every object.
    TerminerAnalyse();
    EXPECT_EQ(UBaseDo::NombreObjets(), 0);
    EXPECT_EQ(UO_Elts::ElementsModele->Count(), 0);
    // The current table must point to the model's again, ready for a further analysis.
    EXPECT_EQ(UO_Elts::ElementsCourants, UO_Elts::ElementsModele);
    EXPECT_TRUE(UEltsGlb::BarresDuModele.empty());
    EXPECT_EQ(UO_Poutre::Poutres->Count(), 0);
    EXPECT_TRUE(UO_Poutre::PoutresDuModele.empty());
    EXPECT_EQ(UO_Joint::Joints->Count(), 0);
    EXPECT_EQ(UO_AsSou::AssemblagesSoudes->Count(), 0);
    EXPECT_EQ(UO_Noeud::NoeudsModele->Count(), 0);
    EXPECT_EQ(UO_Noeud::NoeudsAppuis->Count(), 0);
    EXPECT_EQ(UO_Type::TypesBarres->Count(), 0);
    EXPECT_EQ(UO_Chrgt::Chargements->Count(), 0);
    EXPECT_TRUE(UO_Chrgt::CasResolus.empty());
}
