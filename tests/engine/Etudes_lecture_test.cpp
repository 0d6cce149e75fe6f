// A small complete study read end to end by the real readers in the driver's order (phase 1 of
// the headless calculation): the model it leaves, checked value by value in SI units, and the
// same model from a second reading.
#include "EtudeTexteTest.h"

#include "model/UO_Combi.h"
#include "model/UO_ElChar.h"

#include <cmath>

namespace {

// The six components, to compare with a table of expected values.
std::vector<double> V(const TV6R& v)
{
    return {v(1), v(2), v(3), v(4), v(5), v(6)};
}

class LectureEtude : public EtudeTexteTest
{
protected:
    void LireSansErreur(const QStringList& l)
    {
        ASSERT_TRUE(Lire(l)) << Messages.join('\n').toStdString();
        EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 0);
        EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0) << Messages.join('\n').toStdString();
        EXPECT_TRUE(UGlobAnalyse::AvertissementsCritiques.isEmpty());
        EXPECT_TRUE(MessagesDe('E').isEmpty()) << Messages.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('V').isEmpty()) << Messages.join('\n').toStdString();
        EXPECT_TRUE(MessagesDe('C').isEmpty()) << Messages.join('\n').toStdString();
    }

    // The load elements of a case, in order.
    static std::vector<TElChar*> Elements(qint32 cas)
    {
        std::vector<TElChar*> r;
        const TChrgt* c = Cas(cas);
        if (!c || !c->ChEltsChar)
            return r;
        for (qint32 i = 0; i < c->ChEltsChar->Count(); ++i)
            r.push_back(dynamic_cast<TElChar*>(c->ChEltsChar->Items(i)));
        return r;
    }

    // A text form of the model read, for comparing two readings.
    static QString Empreinte()
    {
        QString s;
        for (qint32 n = 1; n <= 4; ++n) {
            const TNoeud* nd = Noeud(n);
            s += QString::asprintf("N%d %.17g %.17g %.17g|", n, nd->Co.x, nd->Co.y, nd->Co.z);
            if (nd->Appui)
                s += nd->Appui->SaveToStr() + '|';
        }
        for (qint32 b = 1; b <= 3; ++b) {
            const TBarre* br = Barre(b);
            s += QString::asprintf("B%d %d %d %.17g %.17g %.17g %.17g %d %d|", b, br->Nds[0]->NumExOXQ,
                                   br->Nds[1]->NumExOXQ, br->LongueurBP(), br->TypeB()->Section.x,
                                   br->TypeB()->Inertie.z, br->TypeB()->Inertie.y, br->Relax.x, br->Relax.y);
        }
        for (qint32 c : {1, 2, 3, 10})
            for (TElChar* e : Elements(c)) {
                s += QString::asprintf("C%d %d|", c, e->TyCh);
                if (auto* n = dynamic_cast<TElCharN*>(e))
                    for (qint32 k = 1; k <= 6; ++k)
                        s += QString::asprintf("%.17g ", n->F(k));
                if (auto* b = dynamic_cast<TElCharBPM*>(e))
                    for (qint32 k = 1; k <= 6; ++k)
                        s += QString::asprintf("%.17g %.17g ", b->FD(k), b->CoMulG);
            }
        return s;
    }
};

const QStringList Portique = {"OPTIONS PP Y",
                              "TITRE portique",
                              "NOEUDS",
                              "1 0 0",
                              "2 0 4",
                              "3 6 4",
                              "4 6 0",
                              "BARRES",
                              "CARMAT ACIER 210000 81000 7850",
                              "TYPE 0.00538 0.00257 8.356E-5",
                              "1A3 1A4",
                              "LIAISONS",
                              "A 1 *BB---B",
                              "A 4 *BB---L",
                              "CHARGES",
                              "CAS 1",
                              "G",
                              "CAS 2",
                              "N 2 500 0 0",
                              "CAS 3",
                              "B 2 U G 0 -300",
                              "COMBI 10 : 1 1.35 3 1.5"};

} // namespace

TEST_F(LectureEtude, PlanePortalReadEndToEnd)
{
    LireSansErreur(Portique);
    if (HasFatalFailure())
        return;
    struct TNd
    {
        qint32 n;
        double x, y;
    };
    for (const TNd& t : {TNd{1, 0, 0}, TNd{2, 0, 4}, TNd{3, 6, 4}, TNd{4, 6, 0}}) {
        SCOPED_TRACE(t.n);
        ASSERT_NE(Noeud(t.n), nullptr);
        EXPECT_EQ(Noeud(t.n)->Co.x, t.x);
        EXPECT_EQ(Noeud(t.n)->Co.y, t.y);
        EXPECT_EQ(Noeud(t.n)->Co.z, 0.0);
    }
    struct TBr
    {
        qint32 b, o, e;
        double L;
    };
    for (const TBr& t : {TBr{1, 1, 2, 4}, TBr{2, 2, 3, 6}, TBr{3, 3, 4, 4}}) {
        SCOPED_TRACE(t.b);
        const TBarre* b = Barre(t.b);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Nds[0]->NumExOXQ, t.o);
        EXPECT_EQ(b->Nds[1]->NumExOXQ, t.e);
        EXPECT_NEAR(b->LongueurBP(), t.L, 1e-12);
        EXPECT_DOUBLE_EQ(b->matE->ModuleE, 2.1e11);
        EXPECT_DOUBLE_EQ(b->matE->ModuleG, 8.1e10);
        EXPECT_DOUBLE_EQ(b->TypeB()->Section.x, 0.00538);
        EXPECT_DOUBLE_EQ(b->TypeB()->Section.y, 0.00257);
        EXPECT_DOUBLE_EQ(b->TypeB()->Inertie.z, 8.356e-5);
    }
    // Fixed base: TX TY RZ blocked; pinned base: RZ free.
    ASSERT_TRUE(Noeud(1)->Appui && Noeud(4)->Appui);
    for (qint32 c : {1, 2, 6})
        EXPECT_EQ(Noeud(1)->Appui->TypeApp(c), -1) << c;
    EXPECT_EQ(Noeud(4)->Appui->TypeApp(1), -1);
    EXPECT_EQ(Noeud(4)->Appui->TypeApp(2), -1);
    EXPECT_EQ(Noeud(4)->Appui->TypeApp(6), 0);
    EXPECT_EQ(Noeud(2)->Appui, nullptr);

    // Case 1: self weight of every bar, multiplier -1 along Y.
    const auto g = Elements(1);
    ASSERT_EQ(g.size(), 1u);
    auto* pp = dynamic_cast<TElCharBar*>(g[0]);
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->TyCh, 8);
    EXPECT_EQ(pp->SensG, 1);
    EXPECT_EQ(pp->CoMulG, -1.0);
    EXPECT_TRUE(pp->TousObjets);
    // Case 2: 500 daN along X on node 2, 5000 N.
    const auto n = Elements(2);
    ASSERT_EQ(n.size(), 1u);
    auto* fn = dynamic_cast<TElCharN*>(n[0]);
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn->TyCh, 1);
    EXPECT_EQ(V(fn->F), (std::vector<double>{5000, 0, 0, 0, 0, 0}));
    // Case 3: uniform -300 daN/m along global Y on bar 2, -3000 N/m.
    const auto b = Elements(3);
    ASSERT_EQ(b.size(), 1u);
    auto* fb = dynamic_cast<TElCharBar*>(b[0]);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->TyCh, 4);
    EXPECT_EQ(fb->PRU, UO_ElChar::pruUniforme);
    EXPECT_EQ(fb->GLP, UO_ElChar::glpGlobal);
    EXPECT_EQ(V(fb->FD), (std::vector<double>{0, -3000, 0, 0, 0, 0}));
    // Combination 10 = 1.35 × case 1 + 1.5 × case 3.
    const TChrgt* c = Cas(10);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FChKC, 1);
    ASSERT_NE(c->Combi, nullptr);
    ASSERT_EQ(c->Combi->CasK.size(), 2u);
    EXPECT_EQ(c->Combi->CasK[0], Cas(1));
    EXPECT_EQ(c->Combi->CasK[1], Cas(3));
    EXPECT_EQ(c->Combi->CMul, (std::vector<double>{1.35, 1.5}));
    for (qint32 k : {1, 2, 3})
        EXPECT_EQ(Cas(k)->FChKC, 10) << k;

    // A second reading gives the same model.
    const QString premiere = Empreinte();
    LireSansErreur(Portique);
    EXPECT_EQ(Empreinte(), premiere);
}

// The same portal in space, Z vertical: a catalogue profile, a release, a vertical spring and a
// nodal load given in a working frame turned a quarter about Z.
TEST_F(LectureEtude, SpacePortalReadEndToEnd)
{
    const QStringList l = {"OPTIONS PS Z",
                           "TITRE portique spatial",
                           "NOEUDS",
                           "1 0 0 0",
                           "2 0 0 4",
                           "3 6 0 4",
                           "4 6 0 0",
                           "BARRES",
                           "CARMAT ACIER 210000 81000 7850",
                           "CAT IPE300",
                           "1A3 1A4",
                           "LIAISONS",
                           "A 1 *BBBBBB",
                           "A 4 *BBBLLL",
                           "A 3 LTX LTY KTZ 1000 LRX LRY LRZ",
                           "RELAX 2 D LRY",
                           "CHARGES",
                           "CAS 1",
                           "G",
                           "CAS 2",
                           "REP F1 C RZ 90",
                           "N 2 500 0 0",
                           "CAS 3",
                           "B 2 U G 0 0 -300",
                           "COMBI 10 : 1 1.35 3 1.5"};
    LireSansErreur(l);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Noeud(3)->Co.x, 6.0);
    EXPECT_EQ(Noeud(3)->Co.z, 4.0);
    for (qint32 b = 1; b <= 3; ++b) {
        SCOPED_TRACE(b);
        const TTypeBarre* t = Barre(b)->TypeB();
        EXPECT_EQ(t->NomProfilFichierTVK, "IPE300");
        // The catalogue's IPE 300: 53.8 cm², 8356 cm⁴ about its strong axis.
        EXPECT_NEAR(t->Section.x, 53.8e-4, 1e-3 * 53.8e-4);
        EXPECT_NEAR(std::max(t->Inertie.y, t->Inertie.z), 8356e-8, 1e-3 * 8356e-8);
    }
    EXPECT_NEAR(Barre(2)->LongueurBP(), 6, 1e-12);
    // RY released at the origin of bar 2 only.
    EXPECT_EQ(Barre(2)->Relax.x, 16);
    EXPECT_EQ(Barre(2)->Relax.y, 0);
    EXPECT_EQ(Barre(1)->Relax.x, 0);
    for (qint32 c = 1; c <= 6; ++c)
        EXPECT_EQ(Noeud(1)->Appui->TypeApp(c), -1) << c;
    EXPECT_EQ(Noeud(4)->Appui->TypeApp(3), -1);
    EXPECT_EQ(Noeud(4)->Appui->TypeApp(5), 0);
    // KTZ 1000 daN/m: an elastic TZ of 10000 N/m, the rest free.
    const TAppui* r = Noeud(3)->Appui;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->TypeApp(3), 1);
    EXPECT_DOUBLE_EQ(r->CoRigApp(3), 10000.0);
    for (qint32 c : {1, 2, 4, 5, 6})
        EXPECT_EQ(r->TypeApp(c), 0) << c;
    // 500 daN along the frame's x, turned +90° about Z: +Y of the general axes (the program's
    // degree, 0.01745329252 rad, leaves 5e-12 of it along X).
    const auto n = Elements(2);
    ASSERT_EQ(n.size(), 1u);
    auto* fn = dynamic_cast<TElCharN*>(n[0]);
    ASSERT_NE(fn, nullptr);
    EXPECT_NEAR(fn->F(1), 0.0, 1e-9 * 5000);
    EXPECT_NEAR(fn->F(2), 5000.0, 1e-9 * 5000);
    EXPECT_EQ(fn->F(3), 0.0);
    auto* fb = dynamic_cast<TElCharBar*>(Elements(3).at(0));
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(V(fb->FD), (std::vector<double>{0, 0, -3000, 0, 0, 0}));
    auto* pp = dynamic_cast<TElCharBar*>(Elements(1).at(0));
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->SensG, 2);
    EXPECT_EQ(pp->CoMulG, -1.0);
    ASSERT_NE(Cas(10)->Combi, nullptr);
    EXPECT_EQ(Cas(10)->Combi->CMul, (std::vector<double>{1.35, 1.5}));

    const QString premiere = Empreinte();
    LireSansErreur(l);
    EXPECT_EQ(Empreinte(), premiere);
}
