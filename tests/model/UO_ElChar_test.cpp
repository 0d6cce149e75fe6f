/*
 * Checks how load elements on nodes, bars, macro-bars, beams and wall zones compute their largest
 * value, resultant, texts, equality and copies, and how they act on the objects they load. The
 * tests build elements through Create(), set public fields directly and compare results with
 * hand-computed numbers. Elements reach their load case through AjouterElChar and their supports
 * through AjouterSupport. Wall zones get the widest coverage: point storage, resultant, geometry,
 * information text, pieces on bars and distribution by the walls. Tests also write the shared
 * globals AxeVerticalZ, which changes axes and defaults, and CompteurNumerosInternes, which
 * numbers new objects.
 */
#include "BarresTest.h"

#include "common/MessageDe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KQZR::UtilsVect;
using namespace UO_ElChar;

namespace {

using ElCharTest = BarresTest;

// A wall that records the zone loads it is asked to distribute.
class TParoiEnregistreuse : public TCustomParoi
{
public:
    // Zones in the order of the calls, a repeated call giving a repeated entry. The pointers are
    // borrowed: nothing here deletes them.
    std::vector<TCustomElChar*> Zones;

    static TParoiEnregistreuse* Create(qint32 numero)
    {
        auto* p = Creer<TParoiEnregistreuse>(8);
        p->NumExOXQ = numero;
        return p;
    }
    TObjXQ* NouvelObjetNu() const override { return new TParoiEnregistreuse; }
    // Replaces the real distribution with a record of the call, so a test can count requests
    // without any bars or mesh behind the wall.
    void ChargerZone(TCustomElChar* ECz) override { Zones.push_back(ECz); }
};

// Builds a load with forces only; the three moment components are always zero, so tests that need
// moments construct TV6R directly.
TV6R Vecteur(double x, double y, double z)
{
    return TV6R(x, y, z, 0, 0, 0);
}

// A zone of the given points, coefficients 1 unless given.
void FixerZone(TElCharPM* z, std::initializer_list<TV2R> points, std::initializer_list<double> k = {})
{
    qint32 i = 0;
    for (const TV2R& p : points)
        z->COPAR.Fixeruvzone(i++, p);
    // After the loop i is the number of points, which is what the zone uses to know how far to
    // read.
    z->nbptszone = i;
    i = 0;
    for (double c : k)
        z->COPAR.coefs(i++) = c;
}

} // namespace

TEST_F(ElCharTest, LargestValuesByKind)
{
    TChrgt* cas = Cas(1);
    TElCharBar* barre = TElCharBar::Create();
    // The bar joins the case while its forces are still unset, so the maximum of 5 read from the
    // case below has to reach it after this call.
    cas->AjouterElChar(barre, false);
    barre->PRU = pruLineaire;
    barre->FD = Vecteur(0, -3, 1);
    barre->FF = Vecteur(0, 5, 0);
    EXPECT_EQ(barre->MaxVal(), 5);
    EXPECT_EQ(cas->MaxAffChrgt.MaxAffChar, 5); // the case follows its element
    // Zero marks the stored maximum as not computed. Without this reset MaxVal() would return the
    // earlier 5 and the change of AbsF would go unseen.
    barre->FMaxValEc = 0;
    // With the end abscissa at 0 the end value FF no longer counts, so the largest component is
    // |-3| from FD rather than 5 from FF.
    barre->AbsF = 0;
    EXPECT_EQ(barre->MaxVal(), 3);
    barre->FMaxValEc = 0;
    barre->AbsF = 1;
    // A uniform load takes its maximum from FD alone, even though AbsF is back to 1 and FF still
    // holds 5.
    barre->PRU = pruUniforme;
    EXPECT_EQ(barre->MaxVal(), 3);
    // Stored once computed.
    barre->FD = Vecteur(0, 0, 9);
    // FD now contains 9, but no reset came before this call, so the stored 3 is returned. Code
    // that changes the forces after a first MaxVal() has to clear FMaxValEc itself.
    EXPECT_EQ(barre->MaxVal(), 3);

    for (qint32 kind : {chPoidsPropre, chTemperature}) {
        TElCharBar* e = TElCharBar::Create();
        e->TyCh = kind;
        e->FD = Vecteur(1000, 0, 0);
        // These two kinds report a fixed 50 and ignore FD, here 1000.
        EXPECT_EQ(e->MaxVal(), 50.0) << kind;
    }
    TElCharBar* prec = TElCharBar::Create();
    prec->TyCh = chPrecontrainte;
    prec->Prec = -2e5;
    // Prestress uses the absolute value of Prec, not the force vectors.
    EXPECT_EQ(prec->MaxVal(), 2e5);

    TElCharN* noeud = TElCharN::Create();
    noeud->F = Vecteur(0, 0, -1000);
    EXPECT_EQ(noeud->MaxVal(), 1000);
    TElCharN* depl = TElCharN::Create();
    depl->TyCh = chDeplacement;
    depl->F = Vecteur(0, 0, -1000);
    // An imposed displacement is scaled by 1e4 compared with a force: the same 1000 gives 1e7.
    EXPECT_EQ(depl->MaxVal(), 1e7);

    // Macro-bar and beam loads: the rule of the bar loads.
    TElCharMacBar* mb = TElCharMacBar::Create();
    mb->PRU = pruLineaire;
    mb->FD = Vecteur(2, 0, 0);
    mb->FF = Vecteur(0, -4, 0);
    EXPECT_EQ(mb->MaxVal(), 4);
    TElCharPoutre* po = TElCharPoutre::Create();
    po->FD = Vecteur(0, 6, 0);
    EXPECT_EQ(po->MaxVal(), 6);
    TElCharPM* zone = TElCharPM::Create(chZoneParoi);
    zone->FD = Vecteur(0, 0, -7);
    zone->FF = Vecteur(0, 0, -70);
    // A zone looks at FD only: the 70 in FF is ignored, unlike in the linear macro-bar load above.
    EXPECT_EQ(zone->MaxVal(), 7);
}

TEST_F(ElCharTest, KindsDefaultsAndMasses)
{
    // Inside this test the name hides the Cas(1) helper that other tests call.
    struct Cas
    {
        TElChar* ec;
        qint32 tych;
        bool massable;
    };
    TElCharN* d = TElCharN::Create();
    d->TyCh = chDeplacement;
    TElCharBar* t = TElCharBar::Create();
    t->TyCh = chTemperature;
    TElCharBar* p = TElCharBar::Create();
    p->TyCh = chPrecontrainte;
    TElCharBar* g = TElCharBar::Create();
    g->TyCh = chPoidsPropre;
    const Cas cas[] = {{TElCharN::Create(), 1, true},
                       {d, 2, false},
                       {TElCharBar::Create(), 4, true},
                       {g, 8, true},
                       {t, 16, false},
                       {p, 32, false},
                       {TElCharMacBar::Create(), 512, true},
                       {TElCharPoutre::Create(), 1024, true},
                       {TElCharPM::Create(128), 128, true}};
    for (const Cas& c : cas) {
        EXPECT_EQ(c.ec->TyCh, c.tych);
        EXPECT_EQ(c.ec->Massable(), c.massable) << c.tych;
        EXPECT_EQ(c.ec->typeobj, 32768);
        EXPECT_EQ(c.ec->qualif, 2);
    }
    TElCharBar* b = TElCharBar::Create();
    EXPECT_EQ(b->GLP, 0);
    EXPECT_EQ(b->Axe, 1);
    EXPECT_EQ(b->PRU, 2);
    EXPECT_EQ(b->SensG, 1);
    EXPECT_EQ(b->CoMulG, -1.0);
    EXPECT_EQ(b->DifTemp, 30.0);
    EXPECT_EQ(b->AbsF, 1.0);
    EXPECT_TRUE(b->FinDef);
    EXPECT_TRUE(b->Frac);
    EXPECT_FALSE(b->Cef);
    UGlobAnalyse::AxeVerticalZ = 1;
    // SensG is chosen at creation from the vertical axis: 1 for the bar created earlier, 2 once
    // AxeVerticalZ is set. The global must therefore be set before Create().
    EXPECT_EQ(TElCharBar::Create()->SensG, 2);
    TElCharPM* z = TElCharPM::Create(64);
    EXPECT_EQ(z->kori, 1.0);
    EXPECT_EQ(z->GLP, 0);
    EXPECT_EQ(z->Axe, 1);
    EXPECT_EQ(LettreTyCh(0), "N");
    EXPECT_EQ(LettreTyCh(10), "Po");
    EXPECT_EQ(LettreTyCh(11), "??");
    EXPECT_EQ(LettreTyCh(20), "??");
}

TEST_F(ElCharTest, TextsOfTheElements)
{
    TElCharBar* b = TElCharBar::Create();
    b->comment = QStringLiteral("c");
    for (qint32 i = 1; i <= 3; ++i)
        b->AjouterSupport(Barre(i, Noeud(2 * i, 0), Noeud(2 * i + 1, 1)));
    // Set after the three bars and their nodes exist, so that the next object created gets number
    // 7. The numbers expected below depend on the exact order of creation.
    UBaseDo::CompteurNumerosInternes = 7;
    TElCharBar* septieme = TElCharBar::Create();
    septieme->comment = QStringLiteral("c");
    septieme->SetObjetsCharges(b->ObjetsCharges());
    EXPECT_EQ(septieme->TexteElChar(), QStringLiteral("   7 : charge B (3 b) - c"));
    // Self-weight on every bar; a bar load loses the flag.
    TElCharBar* g = TElCharBar::Create();
    g->TyCh = chPoidsPropre;
    g->TousObjets = true;
    g->comment = QStringLiteral("pp");
    EXPECT_EQ(g->TexteElChar(), QStringLiteral("   8 : charge G (toutes barres) - pp"));
    EXPECT_TRUE(g->ChargeTout());
    septieme->TousObjets = true;
    // Building the text has a side effect: it clears TousObjets on a load that is not self-weight.
    // The flag check must therefore come after this call.
    EXPECT_EQ(septieme->TexteElChar(), QStringLiteral("   7 : charge B (3 b) - c"));
    EXPECT_FALSE(septieme->TousObjets);
    // Several kind bits, no object.
    TElChar* mixte = TElChar::Create();
    mixte->TyCh = chBarre | chPoidsPropre | 4096;
    EXPECT_EQ(mixte->TexteElChar(), QStringLiteral("   9 : charge B G ?? (inutilisé)"));

    TElCharN* n = TElCharN::Create();
    n->comment = QStringLiteral("vent");
    n->AjouterSupport(Noeud(50, 0));
    n->AjouterSupport(Noeud(51, 1));
    EXPECT_EQ(n->TexteElChar(), QStringLiteral("  10 : charge N (2 n) - vent"));
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->comment = QStringLiteral("neige");
    z->AjouterSupport(TParoiEnregistreuse::Create(1));
    // The zone is number 13 because the nodes 50 and 51, created after element 10, took 11 and 12.
    // Its wall is created later and does not shift it.
    EXPECT_EQ(z->TexteElChar(), QStringLiteral("  13 : charge Pa (paroi (1 p.) - neige"));
}

TEST_F(ElCharTest, IdenticalElements)
{
    TElCharN* a = TElCharN::Create();
    TElCharN* b = TElCharN::Create();
    a->F = Vecteur(0, 0, -10);
    b->F = Vecteur(0, 0, -10);
    EXPECT_TRUE(a->IdentiqueA(b));
    // An ordinary == on doubles would call these vectors equal, so the comparison must tell the
    // sign of zero apart.
    b->F = Vecteur(-0.0, 0, -10);
    EXPECT_FALSE(a->IdentiqueA(b)); // 0.0 and -0.0 differ
    b->F = a->F;
    b->TyCh = chDeplacement;
    EXPECT_FALSE(a->IdentiqueA(b));
    EXPECT_FALSE(a->IdentiqueA(TElCharBar::Create()));

    // Two fresh loads of the same kind with equal defaults; each case below then changes one field
    // to see whether it counts.
    const auto paire = [](qint32 kind) {
        TElCharBar* x = TElCharBar::Create();
        TElCharBar* y = TElCharBar::Create();
        x->TyCh = y->TyCh = kind;
        return std::pair{x, y};
    };
    auto [p1, p2] = paire(chBarre);
    p1->PRU = p2->PRU = pruPonctuel;
    p1->FD = p2->FD = Vecteur(0, -5, 0);
    p2->FF = Vecteur(1, 1, 1); // not looked at for a point load
    EXPECT_TRUE(p1->IdentiqueA(p2));
    p2->AbsD = 0.5;
    EXPECT_FALSE(p1->IdentiqueA(p2));
    p2->AbsD = 0;
    p2->Cef = true;
    EXPECT_FALSE(p1->IdentiqueA(p2));
    p2->Cef = false;
    p2->GLP = 1;
    EXPECT_FALSE(p1->IdentiqueA(p2));
    p2->GLP = 0;
    p1->PRU = p2->PRU = pruLineaire;
    EXPECT_FALSE(p1->IdentiqueA(p2)); // FF now counts
    p1->FF = p2->FF;
    EXPECT_TRUE(p1->IdentiqueA(p2));
    p1->PRU = p2->PRU = pruUniforme;
    // The end abscissa is not compared for a uniform load, just as MaxVal() ignores FF for one.
    p2->AbsF = 0.3;
    EXPECT_TRUE(p1->IdentiqueA(p2));

    auto [g1, g2] = paire(chPoidsPropre);
    EXPECT_TRUE(g1->IdentiqueA(g2));
    g2->CoMulG = -1.1;
    EXPECT_FALSE(g1->IdentiqueA(g2));
    auto [t1, t2] = paire(chTemperature);
    t2->DifTemp = 20;
    EXPECT_FALSE(t1->IdentiqueA(t2));
    t2->DifTemp = 30;
    EXPECT_TRUE(t1->IdentiqueA(t2));
    auto [r1, r2] = paire(chPrecontrainte);
    r1->Prec = 3;
    EXPECT_FALSE(r1->IdentiqueA(r2));
    auto [x1, x2] = paire(4096);
    // A kind with no comparison rule is never identical, even when both elements hold the same
    // defaults.
    EXPECT_FALSE(x1->IdentiqueA(x2));
}

TEST_F(ElCharTest, ElementsShownForAnObject)
{
    TNoeud* nd = Noeud(1, 0);
    TElCharN* n = TElCharN::Create();
    n->AjouterSupport(nd);
    EXPECT_EQ(n->ECaffichables(nd)->Count(), 1);
    EXPECT_EQ(n->ECaffichables(Noeud(2, 1))->Count(), 0);
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->AjouterSupport(nd);
    // A zone is not listed even for an object that is among its own supports, unlike the node load
    // above.
    EXPECT_EQ(z->ECaffichables(nd)->Count(), 0);
}

TEST_F(ElCharTest, SurfaceZones)
{
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->modechrgt = mcSurfacique;
    z->Fparoi = Vecteur(0, 0, -100);
    z->dku = 0.5;
    FixerZone(z, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    z->CaracteristiquesChargeZone();
    EXPECT_DOUBLE_EQ(z->LinSurfZone, 1);
    // The coefficient varies over the plane as kori + dku*u + dkv*v. At the centre of the unit
    // square it is 1 + 0.5*0.5 = 1.25, so -100 over an area of 1 gives -125.
    ExpectV6R(z->Resultante, {0, 0, -125, 0, 0, 0});

    // A triangle of area 1 and centroid (2/3, 1/3), in both senses: k 1.4 at the centroid.
    const TV6R F(1, -2, 3, 0.5, 0, -1);
    z->Fparoi = F;
    z->kori = 1;
    z->dku = 0.3;
    z->dkv = 0.6;
    for (bool inverse : {false, true}) {
        SCOPED_TRACE(inverse);
        if (inverse)
            FixerZone(z, {{0, 1}, {2, 0}, {0, 0}});
        else
            FixerZone(z, {{0, 0}, {2, 0}, {0, 1}});
        z->CaracteristiquesChargeZone();
        EXPECT_NEAR(z->LinSurfZone, 1, 1e-12);
        // At the centroid k = 1 + 0.3*2/3 + 0.6*1/3 = 1.4. All six components take the same
        // factor, so the moments gain no lever arm from the position of the zone, and reversing
        // the points changes no sign.
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(z->Resultante(i), 1.4 * F(i), 1e-12) << i;
    }
    // No area: nothing.
    FixerZone(z, {{0, 0}, {1, 1}, {2, 2}});
    z->CaracteristiquesChargeZone();
    EXPECT_EQ(z->LinSurfZone, 0);
    ExpectV6R(z->Resultante, {0, 0, 0, 0, 0, 0});
    // A point zone leaves both alone.
    z->modechrgt = mcPonctuel;
    z->LinSurfZone = 3;
    z->CaracteristiquesChargeZone();
    // The 3 written just above must survive, since a point zone has neither length nor area to
    // compute.
    EXPECT_EQ(z->LinSurfZone, 3);
}

TEST_F(ElCharTest, LinearZones)
{
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->modechrgt = mcLineaire;
    const TV6R F(0, -1, 0, 0, 0, 2);
    z->Fparoi = F;
    FixerZone(z, {{0, 0}, {3, 4}}, {1, 3});
    z->CaracteristiquesChargeZone();
    EXPECT_DOUBLE_EQ(z->LinSurfZone, 5);
    // The segment is 5 long (3-4-5 triangle) and its coefficient runs from 1 to 3, mean 2, hence
    // the factor 5*2 = 10.
    for (int i = 1; i <= 6; ++i)
        EXPECT_DOUBLE_EQ(z->Resultante(i), 10 * F(i)) << i;
}

TEST_F(ElCharTest, ZonePointsShareTheirStorage)
{
    TCoefsParois c;
    // 32 is the last valid index: the storage holds 33 points.
    c.Fixeruvzone(32, TV2R(1, 2));
    c.coefs(32) = 3;
    EXPECT_EQ(c.uvzone(32).y, 2);
    EXPECT_EQ(c.coefs(32), 3);
    c.Fixeruvzone(0, TV2R(5, 6));
    EXPECT_EQ(c.coefsParoiLin(0), 5);
    EXPECT_EQ(c.coefsParoiLin(1), 6);
    // The flat view holds the 33 (u, v) pairs first, in slots 0 to 65, then the coefficients from
    // slot 66. Coefficient 32 is therefore slot 98, and point 0 fills slots 0 and 1.
    EXPECT_EQ(c.coefsParoiLin(66 + 32), 3);
    c.coefsParoiLin(128) = 7;
    EXPECT_EQ(c.Valeurs[128], 7);
    EXPECT_EQ(MessageDe([&] { c.uvzone(33); }),
              QStringLiteral("charge de zone : point 33 hors limites (0 à 32)"));
    EXPECT_NE(MessageDe([&] { c.coefs(-1); }), QStringLiteral("<aucune exception>"));
    EXPECT_EQ(MessageDe([&] { c.coefsParoiLin(129); }),
              QStringLiteral("charge de zone : point 129 hors limites (0 à 128)"));
    // A zone that claims more points than the storage holds.
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->modechrgt = mcSurfacique;
    z->nbptszone = 40;
    // Forty points exceed the 33 available; the calculation must raise an exception instead of
    // reading past the storage.
    EXPECT_NE(MessageDe([&] { z->CaracteristiquesChargeZone(); }), QStringLiteral("<aucune exception>"));
}

TEST_F(ElCharTest, ZonePiecesOnABar)
{
    UGlobAnalyse::AxeVerticalZ = 1;
    TBarre* b = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 0.6, 0, 0.8));
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->GLP = glpProjete;
    z->Axe = 2;
    z->Fparoi = Vecteur(0, 0, -1000);
    // Fparoi already holds the wall's projection factor: the bar's slope does not scale it again.
    TChargeElem* ce = z->ChargerBarre(b, pruUniforme, 0, 0.75, 1, 0.25);
    // The bar runs along (0.6, 0, 0.8), so -1000 on global Z gives -1000*0.8 = -800 along the bar
    // and -1000*0.6 = -600 across it. The length of the vector is still 1000: it was turned, not
    // reduced.
    ExpectV6R(ce->FDe, {-800, 0, -600, 0, 0, 0});
    ExpectV6R(ce->FFe, {-800, 0, -600, 0, 0, 0});
    EXPECT_EQ(ce->PRUe, pruUniforme);
    EXPECT_DOUBLE_EQ(ce->abDe, 0.25);
    EXPECT_DOUBLE_EQ(ce->abFe, 0.75);
    EXPECT_EQ(ce->ElCharParent, z);
    EXPECT_EQ(b->PCharges->Count(), 1);
    EXPECT_EQ(b->PCharges->Items(0), ce);
    EXPECT_EQ(z->ChElems->Count(), 1);

    // Global values: no projection; a linear piece scales its end by kfin.
    z->GLP = glpGlobal;
    // The arguments after the kind are end coefficient, end abscissa, start coefficient, start
    // abscissa. Here the start is 0.5*(-800, -600) and the end 2*(-800, -600). The uniform piece
    // above ignored its end coefficient of 0.
    TChargeElem* lin = z->ChargerBarre(b, pruLineaire, 2, 1, 0.5, 0);
    ExpectV6R(lin->FDe, {-400, 0, -300, 0, 0, 0});
    ExpectV6R(lin->FFe, {-1600, 0, -1200, 0, 0, 0});
    TChargeElem* point = z->ChargerBarre(b, pruPonctuel, 2, 0.5, 1, 0.5);
    // A point piece has no end value, although an end coefficient of 2 was passed.
    ExpectV6R(point->FFe, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(b->PCharges->Count(), 3);
}

TEST_F(ElCharTest, RefreshingAZoneHasItsWallsDistributeIt)
{
    TParoiEnregistreuse* p1 = TParoiEnregistreuse::Create(1);
    TParoiEnregistreuse* p2 = TParoiEnregistreuse::Create(2);
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->AjouterSupport(p1);
    z->AjouterSupport(Noeud(1, 0)); // not a wall
    z->AjouterSupport(p2);
    z->Actualiser();
    EXPECT_EQ(p1->Zones, std::vector<TCustomElChar*>{z});
    EXPECT_EQ(p2->Zones, std::vector<TCustomElChar*>{z});
    // Any other element does nothing.
    TElCharBar* b = TElCharBar::Create();
    b->AjouterSupport(p1);
    b->Actualiser();
    // The bar load also has p1 as a support, yet the count stays at the one call made by the zone.
    EXPECT_EQ(p1->Zones.size(), 1u);
}

TEST_F(ElCharTest, ZoneGeometryAndInformationTexts)
{
    TParoiEnregistreuse* p = TParoiEnregistreuse::Create(1);
    p->OriP = TV3R(10, 0, 0);
    p->McbP = TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1); // x = Y, y = -X, z = Z
    TElCharPM* z = TElCharPM::Create(chZoneParoi);
    z->modechrgt = mcLineaire;
    z->Fparoi = Vecteur(0, -1000, 0);
    FixerZone(z, {{1, 2}, {3, 2}}, {1, 0.5});
    std::vector<TV3R> points;
    std::vector<double> k;
    z->GeometrieChargeZone(points, k, p); // Y vertical: (u, 0, v)
    ASSERT_EQ(points.size(), 2u);
    // The wall turns (1, 0, 2) into 1 along global Y and 2 along Z, then adds its origin at X =
    // 10, which gives (10, 1, 2).
    ExpectV3R(points[0], 10, 1, 2);
    ExpectV3R(points[1], 10, 3, 2);
    EXPECT_EQ(k, (std::vector<double>{1, 0.5}));
    UGlobAnalyse::AxeVerticalZ = 1; // (u, v, 0)
    z->GeometrieChargeZone(points, k, p);
    // The vectors are refilled, not extended: index 1 holds the new point. (3, 2, 0) becomes 3
    // along Y and 2 along -X, so X = 10 - 2 = 8.
    ExpectV3R(points[1], 8, 3, 0);
    UGlobAnalyse::AxeVerticalZ = 0;

    // The number selects an edge counted from 1: edge 1 joins points 0 and 1. Forces are divided
    // by 10 for daN and multiplied by the coefficient of the point, so -1000 shows as -100 at k =
    // 1 and -50 at k = 0.5.
    EXPECT_EQ(z->DessEditInfo(1), QStringLiteral("Zone linéaire\r\n"
                                                 "pt.0 u=1.00m v=2.00m k=1.00\r\n"
                                                 "Fxyz= 0 / -100 / 0  -  Mxyz= 0 / 0 / 0\r\n"
                                                 "pt.1 u=3.00m v=2.00m k=0.50\r\n"
                                                 "Fxyz= 0 / -50 / 0  -  Mxyz= 0 / 0 / 0\r\n"
                                                 "( daN, m )"));
    z->modechrgt = mcPonctuel;
    EXPECT_TRUE(z->DessEditInfo(5).startsWith(QStringLiteral("Zone ponctuelle\r\npt.0 u=1.00m")));
    // A surface zone: its coefficient from the plane of k; the last edge closes on point 0.
    z->modechrgt = mcSurfacique;
    z->kori = 2;
    z->dku = 1;
    FixerZone(z, {{0, 0}, {1, 0}, {1, 1}});
    // Edge 3 starts at point 2 and returns to point 0. The coefficients come from the plane, not
    // from the stored list: 2 + 1*1 = 3 at u = 1, and 2 at the origin.
    const QString s = z->DessEditInfo(3);
    EXPECT_TRUE(s.startsWith(QStringLiteral("Zone surfacique\r\npt.2 u=1.00m v=1.00m k=3.00\r\n")))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("pt.0 u=0.00m v=0.00m k=2.00"))) << s.toStdString();
}

TEST_F(ElCharTest, DrawingDescriptorsOfMeshObjects)
{
    TElCharPM* z = TElCharPM::Create(chZoneMaillage);
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TDescripteurDessin* da = z->AjouterSupportMaill(a);
    z->AjouterSupportMaill(b);
    EXPECT_EQ(da->MS, a);
    EXPECT_EQ(z->TrouverDD(a), da);
    EXPECT_EQ(z->TrouverDD(Noeud(3, 2)), nullptr);
    EXPECT_TRUE(z->JeChargeLObjet(b));
    // The descriptor is not a registered object, so its element alone is responsible for freeing
    // it.
    EXPECT_FALSE(DansRegistre(da));
    da->ChargesDessin = {1, 2, 3};
    // The element frees them (ASan checks); a copy takes the zone, not the descriptors.
    FixerZone(z, {{0, 0}, {1, 0}}, {1, 2});
    z->modechrgt = mcLineaire;
    z->kori = 0.5;
    z->ECplan = true;
    TElCharPM* copie = TObjXQ::CreerDuplicata(z);
    EXPECT_EQ(copie->TyCh, chZoneMaillage);
    EXPECT_EQ(copie->nbptszone, 2);
    EXPECT_EQ(copie->COPAR.coefs(1), 2);
    EXPECT_EQ(copie->modechrgt, mcLineaire);
    EXPECT_EQ(copie->kori, 0.5);
    EXPECT_TRUE(copie->ECplan);
    // Sharing descriptors with the copy would have both elements free the same memory.
    EXPECT_TRUE(copie->DesDes.empty());
    EXPECT_EQ(copie->qualif, 2);
}

TEST_F(ElCharTest, AnElementLeavesItsCaseWhenDeleted)
{
    TChrgt* cas = Cas(1);
    TElCharN* n = TElCharN::Create();
    n->F = Vecteur(1, 0, 0);
    cas->AjouterElChar(n, false);
    TElCharBar* b = TElCharBar::Create();
    cas->AjouterElChar(b, false);
    EXPECT_EQ(cas->ChEltsChar->Count(), 2);
    n->SupprimerObjet();
    EXPECT_EQ(cas->ChEltsChar->Count(), 1);
    // Deletion has to take the element out of both lists of the case, otherwise EClistables would
    // keep a pointer to a deleted object.
    EXPECT_EQ(cas->EClistables->Count(), 1);
    // Deleting the case deletes the rest.
    cas->SupprimerObjet();
    // The case has deleted b by now, so the pointer serves only for the lookup and must not be
    // used to reach the element.
    EXPECT_FALSE(DansRegistre(b));
}

TEST_F(ElCharTest, MacroBarAndBeamLoadsKeepTheirMembers)
{
    TBarre* b1 = NouvelleBarre(1, Noeud(1, 0), Noeud(2, 1));
    TBarre* b2 = NouvelleBarre(2, Noeud(3, 1), Noeud(4, 3));
    TElCharMacBar* mb = TElCharMacBar::Create();
    mb->MbLB = {b1, b2};
    mb->MbLgTot = 3;
    mb->FD = Vecteur(0, -2, 0);
    TElCharMacBar* copie = TObjXQ::CreerDuplicata(mb);
    // The copy refers to the very same bars: the pointers are equal and the bars themselves are
    // not duplicated.
    EXPECT_EQ(copie->MbLB, mb->MbLB);
    EXPECT_EQ(copie->MbLgTot, 3);
    ExpectV6R(copie->FD, {0, -2, 0, 0, 0, 0});
    TPoutre* p = TPoutre::Create();
    TElCharPoutre* po = TElCharPoutre::Create();
    po->PO = p;
    // As with the bars, the copied load points to the original beam.
    EXPECT_EQ(TObjXQ::CreerDuplicata(po)->PO, p);
}
