/*
 * Reads complete study texts and checks what the CHARGES block leaves in the model: loads on
 * nodes, bars, macro-bars and beams, convoys, copied cases, combinations, the MAXI and MAXIDEP
 * commands, and many refused lines. SetUp replaces the readers of the bar and support lines by
 * short ones. A test appends load lines to Portique or Chemin and reads them with LIRE_OK or Lire,
 * then fetches a case with Cas, its elements with Element and the pieces laid on a bar with
 * Morceaux. Model, counters and rule sets are global, and loaded rules can outlive a reading.
 */
#include "AnalyseTest.h"

#include "engine/MVOCAGL.h"
#include "language/mvoANA_Charges.h"
#include "model/UCombinaisonsEC.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_ElChar.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Poutre.h"
#include "model/UO_Repere.h"
#include "model/UReglesCombiFR.h"

#include <algorithm>
#include <cmath>

using namespace UGlobAnalyse;
using namespace UO_ElChar;

// The text reads without error, else the test stops with the message.
#define LIRE_OK(texte) ASSERT_TRUE(Lire(texte)) << TexteErreur().toStdString()

namespace {

// The CHARGES block read over models whose bars and supports come from the model's own API: the
// test's bar line "number node node" makes a real bar (TBarre, frame and length), the support line
// "node mask" blocks the components whose letter is B in a six-letter mask (TX TY TZ RX RY RZ),
// and the line "0 beam bars..." makes a beam over those bars.
class ChargesTest : public AnalyseTest
{
protected:
    // The base SetUp comes first so that the assignments below have the last word. The hooks are
    // global function pointers used for the lines of the BARRES and LIAISONS blocks, and a null
    // one takes its step out.
    void SetUp() override
    {
        AnalyseTest::SetUp();
        // The test's bars have no type: the end check of the bars block is not theirs.
        mvoANA::FinaliserBarres = nullptr;
        mvoANA::AppliquerProportionsFlambement = nullptr;
        // The order of the three readings matters, since each moves the reader on: 2 2 3 is bar 2
        // from node 2 to node 3. The nodes must already exist.
        mvoANA::AnalyserLigneBarres = [](TAnalFic&) {
            const qint32 n = MVOANA_G::LireEntierOblig(true);
            TNoeud* n1 = UO_Noeud::TrouverNoeud(MVOANA_G::LireEntierOblig(true), false, 8);
            TNoeud* n2 = UO_Noeud::TrouverNoeud(MVOANA_G::LireEntierOblig(true), false, 8);
            UO_Barre::DefinirBarre(TBarre::Create(), n, n1, n2, true);
        };
        mvoANA::AnalyserLigneLiaisons = [] {
            TAnalFic& l = MVOANA_G::LecteurEnCours();
            const qint32 numero = MVOANA_G::LireEntierOblig(false);
            // Node numbers start at 1 in these texts, which leaves 0 free to announce a beam: 0 20
            // 1 2 is beam 20 over bars 1 and 2.
            if (numero == 0) {
                // "0 beam bar bar ...": a beam over those bars.
                TPoutre* po = TPoutre::Create();
                po->NumExOXQ = MVOANA_G::LireEntierOblig(true);
                qint32 b = 0;
                // Bars are taken until no number is left on the line, and their order is the order
                // along the beam.
                while (l.LireNbr(b, true))
                    po->BarresPout.push_back(dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(b)));
                UO_Poutre::Poutres->Add(po);
                return;
            }
            TNoeud* nd = UO_Noeud::TrouverNoeud(numero, false, 8);
            const QString masque = l.LireNom();
            // -1 blocks a component and 0 leaves it free. k counts from 1 but mid counts from 0,
            // so BBBLLL blocks the three translations and frees the three rotations, which makes a
            // pinned node.
            auto* a = new TAppui;
            for (qint32 k = 1; k <= 6; ++k)
                a->TypeApp(k) = masque.mid(k - 1, 1) == QLatin1String("B") ? -1 : 0;
            // A node may be named twice in LIAISONS; the support it holds is freed before the new
            // one takes its place.
            delete nd->Appui;
            nd->Appui = a;
            UO_Noeud::NoeudsAppuis->AddAppui(nd);
        };
    }

    // A 6 m × 4 m portal: nodes 1 (0, 0), 2 (0, 4), 3 (6, 4), 4 (6, 0); bars 1 (1-2), 2 (2-3),
    // 3 (3-4); node 1 fixed, node 4 pinned.
    static QStringList Portique(const QString& options = QStringLiteral("OPTIONS PP Y"))
    {
        const QString z = options.contains("PS") ? QStringLiteral(" 0") : QString();
        return Entete(options) << "NOEUDS"
                               << "1 0 0" + z << "2 0 4" + z << "3 6 4" + z << "4 6 0" + z << "BARRES"
                               << "1 1 2"
                               << "2 2 3"
                               << "3 3 4"
                               << "LIAISONS"
                               << "1 BBBBBB"
                               << "4 BBBLLL"
                               << "CHARGES";
    }

    // A straight path of 10 m along X: bars 1 (0 to 4 m) and 2 (4 to 10 m).
    static QStringList Chemin()
    {
        return Entete("OPTIONS PP Y") << "NOEUDS"
                                      << "1 0 0"
                                      << "2 4 0"
                                      << "3 10 0"
                                      << "BARRES"
                                      << "1 1 2"
                                      << "2 2 3"
                                      << "LIAISONS"
                                      << "1 BBBLLL"
                                      << "3 LBBLLL"
                                      << "CHARGES";
    }

    static TChrgt* Cas(qint32 n) { return UO_Chrgt::TrouverChrgt(n, 0); }

    // Element i (from 0) of a case, in the order of creation.
    template <typename T> static T* Element(TChrgt* ch, qint32 i)
    {
        // The container keeps its own order, so the pointers are copied out and sorted by NumEC,
        // the creation number. Null is returned for an unknown case, an index past the end or an
        // element of another class, so an ASSERT_TRUE on the result covers these three.
        if (!ch || i >= ch->ChEltsChar->Count())
            return nullptr;
        std::vector<TCustomElChar*> elements;
        for (qint32 j = 0; j < ch->ChEltsChar->Count(); ++j)
            elements.push_back(static_cast<TCustomElChar*>(
                static_cast<TObjXQ*>(ch->ChEltsChar->TTableauPtrsTrie2::GetItem(j))));
        std::sort(elements.begin(), elements.end(),
                  [](TCustomElChar* a, TCustomElChar* b) { return a->NumEC() < b->NumEC(); });
        return dynamic_cast<T*>(elements[size_t(i)]);
    }

    static TBarre* Barre(qint32 n) { return dynamic_cast<TBarre*>(UEltsGlb::TrouverElement(n)); }

    static std::vector<qint32> NumerosCharges(TCustomElChar* ec)
    {
        std::vector<qint32> r;
        TTblOSXQ* t = ec->ObjetsCharges();
        for (qint32 i = 0; i < t->Count(); ++i)
            r.push_back(static_cast<TObjXQ*>(t->TTableauPtrsTrie2::GetItem(i))->NumExOXQ);
        return r;
    }

    static void ExpectV6R(const TV6R& v, const TV6R& attendu, double tol = 1e-9)
    {
        for (qint32 k = 1; k <= 6; ++k)
            EXPECT_NEAR(v(k), attendu(k), tol) << "composante " << k;
    }

    // The pieces of an element that a bar holds, in order.
    static std::vector<TChargeElem*> Morceaux(TBarre* b, const TCustomElChar* parent)
    {
        // ElCharParent ties a piece to the element it was cut from, which separates several loads
        // lying on the same bar.
        std::vector<TChargeElem*> r;
        for (TChargeElem* ce : Morceaux(b))
            if (ce->ElCharParent == parent)
                r.push_back(ce);
        return r;
    }
    // The pieces a bar holds (elementary loads), in order.
    static std::vector<TChargeElem*> Morceaux(TBarre* b)
    {
        // PCharges mixes two kinds of untyped pointers, whole load elements and cut pieces. The
        // elements are registered in TousLesObjets and the pieces are not, so a pointer found
        // there is skipped. Casting before this check would read an element as if it were a piece.
        std::vector<TChargeElem*> r;
        for (qint32 i = 0; i < b->PCharges->Count(); ++i) {
            void* p = b->PCharges->Items(i);
            bool element = false;
            for (TObjXQ* o : UBaseDo::TousLesObjets->ListeDesObjets())
                if (static_cast<void*>(o) == p)
                    element = true;
            if (!element)
                r.push_back(static_cast<TChargeElem*>(p));
        }
        return r;
    }
};

// What the model holds after the portal study.
struct TEtatPortique
{
    // Values are copied rather than pointers kept, because the same text is read a second time
    // before the comparison and the model is rebuilt.
    std::vector<TV3R> Noeuds;
    std::vector<double> Longueurs;
    qint32 NbCas = 0;
    TV6R FNoeud2;
    TV6R FBarre2;
    double MultG = 0;
    std::vector<double> Combi;
};

} // namespace

TEST_F(ChargesTest, PortiqueLuDeBoutEnBout)
{
    const QStringList texte = Portique() << "CAS 1"
                                         << "G"
                                         << "CAS 2"
                                         << "N 2 500 0 0"
                                         << "CAS 3"
                                         << "B 2 U G 0 -300"
                                         << "COMBI 10 : 1 1.35 3 1.5";
    auto lireEtat = [&]() {
        TEtatPortique e;
        for (qint32 n = 1; n <= 4; ++n)
            e.Noeuds.push_back(UO_Noeud::TrouverNoeud(n, false, 0)->Co);
        for (qint32 n = 1; n <= 3; ++n)
            e.Longueurs.push_back(Barre(n)->LBarre());
        e.NbCas = UO_Chrgt::NbChrgts;
        e.FNoeud2 = Element<TElCharN>(Cas(2), 0)->F;
        e.FBarre2 = Element<TElCharBar>(Cas(3), 0)->FD;
        e.MultG = Element<TElCharBar>(Cas(1), 0)->CoMulG;
        e.Combi = Cas(10)->Combi->CMul;
        return e;
    };
    LIRE_OK(texte);
    EXPECT_EQ(MVOCAGL::TypeStructure, 1);
    EXPECT_EQ(DernierCodeErreur, 0);
    EXPECT_EQ(NbAvertissements, 0);
    EXPECT_TRUE(Messages(u'V').isEmpty());

    EXPECT_EQ(Barre(1)->LBarre(), 4.0);
    EXPECT_EQ(Barre(2)->LBarre(), 6.0);
    EXPECT_EQ(Barre(3)->LBarre(), 4.0);
    EXPECT_EQ(UO_Chrgt::NbChrgts, 4);
    // Cases without a name keep their default one: listed and solved.
    for (qint32 k : {1, 2, 3, 10}) {
        EXPECT_TRUE(Cas(k)->ChListable) << k;
        EXPECT_TRUE(Cas(k)->NomChrgt().startsWith("chargement_")) << Cas(k)->NomChrgt().toStdString();
        EXPECT_TRUE(Cas(k)->ChResolu()) << k;
    }

    // Self weight on every bar, multiplier -1 along Y.
    TElCharBar* g = Element<TElCharBar>(Cas(1), 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->TyCh, chPoidsPropre);
    EXPECT_EQ(g->CoMulG, -1.0);
    // Axes count from 0 here: 1 is Y, the vertical named in OPTIONS.
    EXPECT_EQ(g->SensG, 1);
    EXPECT_TRUE(g->ChargeTout());
    EXPECT_EQ(NumerosCharges(g), (std::vector<qint32>{1, 2, 3}));

    // 500 daN along X on node 2.
    TElCharN* n = Element<TElCharN>(Cas(2), 0);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->TyCh, chNoeud);
    ExpectV6R(n->F, {5000, 0, 0, 0, 0, 0});
    EXPECT_EQ(NumerosCharges(n), (std::vector<qint32>{2}));

    // -300 daN/m along Y on bar 2, uniform, global axes.
    TElCharBar* b = Element<TElCharBar>(Cas(3), 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->TyCh, chBarre);
    EXPECT_EQ(b->PRU, pruUniforme);
    EXPECT_EQ(b->GLP, glpGlobal);
    ExpectV6R(b->FD, {0, -3000, 0, 0, 0, 0});
    EXPECT_EQ(NumerosCharges(b), (std::vector<qint32>{2}));

    // The combination: 1.35 × case 1 + 1.5 × case 3, no case current after it.
    TChrgt* c = Cas(10);
    ASSERT_TRUE(c && c->Combi);
    EXPECT_EQ(c->FChKC, 1);
    EXPECT_EQ(c->Combi->CasK, (std::vector<TChrgt*>{Cas(1), Cas(3)}));
    // CasK and CMul run in parallel. CMulGlb, checked below, is indexed by registration number
    // from 1: cases 1, 2, 3 and the combination take slots 1 to 4, so 1.35 stands at 1 and 1.5 at
    // 3, with zeros elsewhere.
    EXPECT_EQ(c->Combi->CMul, (std::vector<double>{1.35, 1.5}));
    EXPECT_EQ(mvoANA_Charges::ChrgtCourant, nullptr);
    // The organisation ran: the combination's global multipliers by registration index.
    EXPECT_EQ(c->Combi->CMulGlb, (std::vector<double>{0, 1.35, 0, 1.5, 0}));

    // Reading the identical text again must give the same model; a coefficient, case or length
    // left over from the first reading would show here.
    const TEtatPortique premier = lireEtat();
    LIRE_OK(texte);
    const TEtatPortique second = lireEtat();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(KQZR::UtilsVect::EgalV3R(premier.Noeuds[i], second.Noeuds[i]));
    EXPECT_EQ(premier.Longueurs, second.Longueurs);
    EXPECT_EQ(premier.NbCas, second.NbCas);
    EXPECT_TRUE(KQZR::UtilsVect::EgalV6R(premier.FNoeud2, second.FNoeud2));
    EXPECT_TRUE(KQZR::UtilsVect::EgalV6R(premier.FBarre2, second.FBarre2));
    EXPECT_EQ(premier.MultG, second.MultG);
    EXPECT_EQ(premier.Combi, second.Combi);
}

TEST_F(ChargesTest, OrdreDesComposantesSelonLaStructure)
{
    struct Cas_
    {
        const char* options;
        const char* ligne;
        TV6R attendu; // daN and daN·m
    };
    // A plane problem takes the two forces of its plane and the moment about its normal. With Y
    // vertical, 1 2 3 goes to Fx, Fy and Mz; with Z vertical, to Fx, Fz and My. In space the six
    // values keep their order. 1 daN is held as 10 N.
    const Cas_ cas[] = {
        {"OPTIONS PP Y", "N 1 1 2 3", {10, 20, 0, 0, 0, 30}},
        {"OPTIONS PP Z", "N 1 1 2 3", {10, 0, 20, 0, 30, 0}},
        {"OPTIONS PS", "N 1 1 2 3 4 5 6", {10, 20, 30, 40, 50, 60}},
        // Fewer values: the others are zero.
        {"OPTIONS PS", "N 1 1 2", {10, 20, 0, 0, 0, 0}},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.options);
        const bool plan = QString(c.options).contains("PP");
        LIRE_OK(Entete(c.options) << "NOEUDS" << (plan ? "1 0 0" : "1 0 0 0") << (plan ? "2 1 0" : "2 1 0 0")
                                  << "BARRES"
                                  << "1 1 2"
                                  << "LIAISONS"
                                  << "CHARGES"
                                  << "CAS 1" << c.ligne);
        ExpectV6R(Element<TElCharN>(Cas(1), 0)->F, c.attendu);
    }
    // A fourth value in a plane problem is not read.
    EXPECT_FALSE(Lire(Entete("OPTIONS PP Y") << "NOEUDS"
                                             << "1 0 0"
                                             << "2 1 0"
                                             << "BARRES"
                                             << "1 1 2"
                                             << "LIAISONS"
                                             << "CHARGES"
                                             << "CAS 1"
                                             << "N 1 1 2 3 4"));
    EXPECT_EQ(Erreur(), 12);
}

TEST_F(ChargesTest, SaisieAxeYVerticalEnEurocode)
{
    // The text's (a, b, c) is the model's (a, -c, b), forces and moments alike.
    // The Eurocode rules loaded by a first reading stay for the next one.
    LIRE_OK(Entete("OPTIONS PS EC RGL DEFAUT_EC.RGC"));
    // OPTIONS names no rules file here and relies on the one loaded just above, so the two
    // readings must keep this order.
    LIRE_OK(Entete("OPTIONS PS EC Y") << "NOEUDS"
                                      << "1 0 0 0"
                                      << "2 1 0 0"
                                      << "BARRES"
                                      << "1 1 2"
                                      << "LIAISONS"
                                      << "CHARGES"
                                      << "CAS 1"
                                      << "N 1 1 2 3 4 5 6"
                                      << "G"
                                      << "G Y"
                                      << "G Z");
    // In numbers, forces 1 2 3 are read as 10 20 30 N and held as (10, -30, 20); moments 4 5 6
    // become (40, -60, 50).
    ASSERT_TRUE(MVOCAGL::SaisieAxeYVertical);
    ExpectV6R(Element<TElCharN>(Cas(1), 0)->F, {10, -30, 20, 40, -60, 50});
    // Self weight: the model's vertical Z by default, and the text's Y is that vertical too.
    EXPECT_EQ(Element<TElCharBar>(Cas(1), 1)->SensG, 2);
    // SensG counts the model's axes from 0, so G Y gives 2, the model's Z, and G Z gives 1, the
    // model's Y.
    EXPECT_EQ(Element<TElCharBar>(Cas(1), 2)->SensG, 2);
    EXPECT_EQ(Element<TElCharBar>(Cas(1), 3)->SensG, 1);
}

TEST_F(ChargesTest, CoefficientsGlobalEtDeCas)
{
    LIRE_OK(Portique() << "COEF 2"
                       << "CAS 1"
                       << "N 2 1 0 0"
                       << "CAS 2"
                       << "COEF 0.5"
                       << "N 2 1 0 0"
                       << "CAS 3"
                       << "N 2 1 0 0");
    // 1 daN is 10 N, and the COEF placed before the first case doubles it to 20 in each case. The
    // COEF inside case 2 multiplies on top, 20 × 0.5 = 10, and ends with that case, so case 3 is
    // back at 20.
    EXPECT_NEAR(Element<TElCharN>(Cas(1), 0)->F(1), 20, 1e-12);
    EXPECT_NEAR(Element<TElCharN>(Cas(2), 0)->F(1), 10, 1e-12);
    EXPECT_NEAR(Element<TElCharN>(Cas(3), 0)->F(1), 20, 1e-12);
}

TEST_F(ChargesTest, ChargesRepartiesSurBarres)
{
    LIRE_OK(Portique() << "CAS 1"
                       // No D: from 0; no F: to the end; equal values: uniform.
                       << "B 2 R G 0 -100"
                       << "B 2 R G D 1 0 -100 : F 4 0 -200"
                       << "B 2 R L F D 0.25 0 -100 F 0.75"
                       << "B 2 P G 2 0 -50 0"
                       << "B 2 Z G 1 0.5 3 0.5 0 -100"
                       << "B 1 R P X 0 -10");
    TChrgt* c = Cas(1);
    TElCharBar* u = Element<TElCharBar>(c, 0);
    EXPECT_EQ(u->PRU, pruUniforme);
    EXPECT_TRUE(u->Frac);
    EXPECT_EQ(u->AbsD, 0.0);
    EXPECT_EQ(u->AbsF, 1.0);
    ExpectV6R(u->FD, {0, -1000, 0, 0, 0, 0});

    TElCharBar* r = Element<TElCharBar>(c, 1);
    // The letter F has two roles told apart by its place: before D it announces fractions of the
    // bar, after the start values it introduces the end abscissa. No F stands before D on this
    // line, so 1 and 4 are metres.
    EXPECT_EQ(r->PRU, pruLineaire);
    EXPECT_FALSE(r->Frac);
    EXPECT_TRUE(r->FinDef);
    EXPECT_EQ(r->AbsD, 1.0);
    EXPECT_EQ(r->AbsF, 4.0);
    ExpectV6R(r->FD, {0, -1000, 0, 0, 0, 0});
    ExpectV6R(r->FF, {0, -2000, 0, 0, 0, 0});

    TElCharBar* f = Element<TElCharBar>(c, 2);
    EXPECT_EQ(f->GLP, glpLocal);
    EXPECT_TRUE(f->Frac);
    EXPECT_EQ(f->AbsD, 0.25);
    EXPECT_EQ(f->AbsF, 0.75);
    // The end values repeat the start ones when the line ends.
    ExpectV6R(f->FF, f->FD);

    TElCharBar* p = Element<TElCharBar>(c, 3);
    EXPECT_EQ(p->PRU, pruPonctuel);
    EXPECT_EQ(p->AbsD, 2.0);
    ExpectV6R(p->FD, {0, -500, 0, 0, 0, 0});

    // Band: start 1 m (width 0.5 m), end 3 m (width 0.5 m), forces only.
    TElCharBar* z = Element<TElCharBar>(c, 4);
    EXPECT_EQ(z->AbsD, 1.0);
    EXPECT_EQ(z->LrgBChD, 0.5);
    EXPECT_EQ(z->AbsF, 3.0);
    EXPECT_EQ(z->LrgBChF, 0.5);
    ExpectV6R(z->FD, {0, -1000, 0, 0, 0, 0});

    // Projected along X.
    TElCharBar* pr = Element<TElCharBar>(c, 5);
    EXPECT_EQ(pr->GLP, glpProjete);
    EXPECT_EQ(pr->Axe, 0);
}

TEST_F(ChargesTest, TemperaturePrecontrainteEtPoidsPropre)
{
    LIRE_OK(Portique() << "CAS 1"
                       << "T Y 30 10 2"
                       << "T 25 G 4 6"
                       << "PREC 100 1,3"
                       << "G 2 X C 2.5");
    // T Y 30 10 2 gives bar 2 a temperature change of 20 and a difference of 20 along y. T 25 G 4
    // 6 states the change and both differences directly and, without a bar list, loads the whole
    // structure.
    TChrgt* c = Cas(1);
    TElCharBar* t1 = Element<TElCharBar>(c, 0);
    EXPECT_EQ(t1->TyCh, chTemperature);
    EXPECT_EQ(t1->DifTemp, 20.0);
    EXPECT_EQ(t1->DifTempY, 20.0);
    EXPECT_EQ(t1->DifTempZ, 0.0);
    EXPECT_EQ(NumerosCharges(t1), (std::vector<qint32>{2}));
    TElCharBar* t2 = Element<TElCharBar>(c, 1);
    EXPECT_EQ(t2->DifTemp, 25.0);
    EXPECT_EQ(t2->DifTempY, 4.0);
    EXPECT_EQ(t2->DifTempZ, 6.0);
    EXPECT_TRUE(t2->ChargeTout());
    TElCharBar* pr = Element<TElCharBar>(c, 2);
    EXPECT_EQ(pr->TyCh, chPrecontrainte);
    // The force is converted from 100 daN to 1000 N, while the multiplier 2.5 given after C for
    // the self weight has no unit and stays as read.
    EXPECT_EQ(pr->Prec, 1000.0);
    EXPECT_EQ(NumerosCharges(pr), (std::vector<qint32>{1, 3}));
    TElCharBar* g = Element<TElCharBar>(c, 3);
    EXPECT_EQ(g->SensG, 0);
    EXPECT_TRUE(g->Cef);
    EXPECT_EQ(g->CoMulG, 2.5);
    EXPECT_EQ(NumerosCharges(g), (std::vector<qint32>{2}));
}

TEST_F(ChargesTest, ChargePonctuelleSurLaBarreDeDroiteDuneMacroBarre)
{
    // The chain 2-3 is 10 m long: 8 m from its start is 2 m along bar 3.
    LIRE_OK(Portique() << "CAS 1"
                       << "M 2,3 P G 8 0 -10"
                       << "L 1A3 G D 3 0 -1 F 5"
                       << "M 1A3 U G 0 -2");
    // M 2,3 runs over 6 m of bar 2 and 4 m of bar 3, so 8 m is 8 - 6 = 2 m into bar 3. A bar that
    // receives no part of the load gets no piece at all, rather than an empty one.
    TChrgt* c = Cas(1);
    auto* m = Element<TElCharMacBar>(c, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TyCh, chMacroBarre);
    EXPECT_EQ(m->MbLgTot, 10.0);
    EXPECT_EQ(m->MbLB, (std::vector<TBarre*>{Barre(2), Barre(3)}));
    EXPECT_TRUE(Morceaux(Barre(2), m).empty());
    const std::vector<TChargeElem*> p3 = Morceaux(Barre(3), m);
    ASSERT_EQ(p3.size(), 1u);
    EXPECT_EQ(p3[0]->PRUe, pruPonctuel);
    EXPECT_NEAR(p3[0]->abDe, 2.0, 1e-12);
    ExpectV6R(p3[0]->FDe, {0, -100, 0, 0, 0, 0});

    // L: distributed from 3 m to 5 m over the chain 1-2-3: 1 m on bar 1, 1 m on bar 2, the values
    // at the cut interpolated (constant here).
    auto* l = Element<TElCharMacBar>(c, 1);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->MbLgTot, 14.0);
    const std::vector<TChargeElem*> l1 = Morceaux(Barre(1), l);
    ASSERT_EQ(l1.size(), 1u);
    EXPECT_EQ(l1[0]->PRUe, pruLineaire);
    EXPECT_NEAR(l1[0]->abDe, 3.0, 1e-12);
    EXPECT_NEAR(l1[0]->abFe, 4.0, 1e-12);
    ExpectV6R(l1[0]->FDe, {0, -10, 0, 0, 0, 0});
    const std::vector<TChargeElem*> l2 = Morceaux(Barre(2), l);
    ASSERT_EQ(l2.size(), 1u);
    EXPECT_NEAR(l2[0]->abDe, 0.0, 1e-12);
    EXPECT_NEAR(l2[0]->abFe, 1.0, 1e-12);
    EXPECT_TRUE(Morceaux(Barre(3), l).empty());

    // The uniform load covers each whole bar.
    auto* u = Element<TElCharMacBar>(c, 2);
    ASSERT_TRUE(u);
    for (qint32 n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::vector<TChargeElem*> p = Morceaux(Barre(n), u);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0]->PRUe, pruUniforme);
        EXPECT_NEAR(p[0]->abDe, 0.0, 1e-12);
        // Even a uniform piece carries its end abscissa as a length, 4, 6 and 4 m for the three
        // bars, not as the fraction 1.
        EXPECT_NEAR(p[0]->abFe, Barre(n)->LBarre(), 1e-12);
        ExpectV6R(p[0]->FDe, {0, -20, 0, 0, 0, 0});
    }
}

TEST_F(ChargesTest, PoutreChargeeBarreParBarre)
{
    // mid(0, 14) keeps the portal's text up to its last support line and drops CHARGES, so that
    // the beam line still falls in the LIAISONS block. The count has to follow any change in the
    // number of lines Portique builds.
    LIRE_OK(Portique().mid(0, 14) << "0 20 1 2"
                                  << "CHARGES"
                                  << "CAS 1"
                                  << "B 20,3 U G 0 -1"
                                  << "PO 20 P G 5 0 -10"
                                  << "G 20,3");
    // The list 20,3 mixes a beam and a bar, and the B line makes two elements from it, 0 and 1. PO
    // makes element 2 and G element 3, which is why four are expected at the end.
    TChrgt* c = Cas(1);
    // The bar load keeps bar 3; the beam has its own element on its bars.
    TElCharBar* b = Element<TElCharBar>(c, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(NumerosCharges(b), (std::vector<qint32>{3}));
    auto* p = Element<TElCharPoutre>(c, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->TyCh, chPoutre);
    EXPECT_EQ(p->PO->NumExOXQ, 20);
    EXPECT_EQ(NumerosCharges(p), (std::vector<qint32>{1, 2}));
    ExpectV6R(p->FD, {0, -10, 0, 0, 0, 0});
    // PO: the point 5 m along the beam is 1 m along its second bar.
    auto* po = Element<TElCharPoutre>(c, 2);
    ASSERT_TRUE(po);
    const std::vector<TChargeElem*> m = Morceaux(Barre(2), po);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NEAR(m[0]->abDe, 1.0, 1e-12);
    // The self weight stays one element of kind 8 on the beam's bars and bar 3.
    auto* g = Element<TElCharBar>(c, 3);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->TyCh, chPoidsPropre);
    EXPECT_EQ(NumerosCharges(g), (std::vector<qint32>{1, 2, 3}));
    EXPECT_EQ(c->ChEltsChar->Count(), 4);
}

TEST_F(ChargesTest, ConvoiDeQuatorzePositions)
{
    // Step 1 m on a 10 m path, two axles 4 m apart: (10 × 0.9999 + 4) / 1 = 13.9999, 14 positions.
    LIRE_OK(Chemin() << "CONVOI 100 1 1,2 = camion"
                     << "P G 0 0 -10"
                     << "P G 4 0 -20"
                     << "CAS 200"
                     << "N 2 0 -1");
    // Case 100 stands for the convoy itself. Its positions 101 to 114 are separate cases of
    // another kind, 10 instead of 5, and take over the convoy's name.
    TChrgt* convoi = Cas(100);
    ASSERT_TRUE(convoi);
    EXPECT_EQ(convoi->FChKC, 5);
    EXPECT_EQ(convoi->NbPasConvoi, 14);
    EXPECT_EQ(convoi->LgMacBarConvoi, 10.0);
    EXPECT_EQ(convoi->EClistables->Count(), 0);
    for (qint32 k = 1; k <= 14; ++k) {
        TChrgt* c = Cas(100 + k);
        ASSERT_TRUE(c) << k;
        EXPECT_EQ(c->FChKC, 10);
        EXPECT_EQ(c->NomChrgt(), "camion");
    }
    EXPECT_FALSE(Cas(115));
    // Position k puts the first axle at k - 4 m and the second at k m, each kept strictly inside.
    struct Attendu
    {
        qint32 k;
        std::vector<std::pair<qint32, double>> charges; // bar, abscissa on the bar
    };
    // k = 1: the second axle is at 1 m, the first still before the path. k = 4: the first is at 0,
    // which does not count as inside, and the second, on the joint at 4 m, goes to the start of
    // bar 2. k = 7: the axles are at 3 m and 7 m, the latter 3 m along bar 2. k = 13: the second
    // has left and the first is at 9 m. k = 14: both are out, and the case exists without a load.
    const Attendu attendus[] = {
        {1, {{1, 1.0}}}, {4, {{2, 0.0}}}, {7, {{1, 3.0}, {2, 3.0}}}, {13, {{2, 5.0}}}, {14, {}},
    };
    for (const Attendu& a : attendus) {
        SCOPED_TRACE(a.k);
        TChrgt* c = Cas(100 + a.k);
        ASSERT_EQ(c->ChEltsChar->Count(), qint32(a.charges.size()));
        for (size_t i = 0; i < a.charges.size(); ++i) {
            auto* ec = Element<TElCharBar>(c, qint32(i));
            ASSERT_TRUE(ec);
            EXPECT_EQ(ec->PRU, pruPonctuel);
            EXPECT_EQ(NumerosCharges(ec), (std::vector<qint32>{a.charges[i].first}));
            EXPECT_NEAR(ec->AbsD, a.charges[i].second, 1e-12);
        }
    }
    // k = 7: the first axle (-100 N) on bar 1, the second (-200 N) on bar 2.
    EXPECT_NEAR(Element<TElCharBar>(Cas(107), 0)->FD(2), -100, 1e-12);
    EXPECT_NEAR(Element<TElCharBar>(Cas(107), 1)->FD(2), -200, 1e-12);
    // The case after the convoy reads normally.
    EXPECT_TRUE(Element<TElCharN>(Cas(200), 0));
}

TEST_F(ChargesTest, ConvoiReparti)
{
    // A distributed convoy 2 m long, step 5 m: (10 × 0.9999 + 2) / 5 = 2.39998, 2 positions.
    LIRE_OK(Chemin() << "CONVOI 50 5 1,2"
                     << "R G D 0 0 -10 F 2");
    EXPECT_EQ(Cas(50)->NbPasConvoi, 2);
    // Position 1: from 3 m to 5 m, cut by the joint at 4 m.
    TChrgt* c = Cas(51);
    ASSERT_EQ(c->ChEltsChar->Count(), 2);
    EXPECT_EQ(NumerosCharges(Element<TElCharBar>(c, 0)), (std::vector<qint32>{1}));
    EXPECT_NEAR(Element<TElCharBar>(c, 0)->AbsD, 3.0, 1e-12);
    EXPECT_NEAR(Element<TElCharBar>(c, 0)->AbsF, 4.0, 1e-12);
    EXPECT_NEAR(Element<TElCharBar>(c, 1)->AbsD, 0.0, 1e-12);
    EXPECT_NEAR(Element<TElCharBar>(c, 1)->AbsF, 1.0, 1e-12);
    ExpectV6R(Element<TElCharBar>(c, 1)->FD, {0, -100, 0, 0, 0, 0});
}

TEST_F(ChargesTest, CopieDeCasAvecCorrespondanceDesDirections)
{
    LIRE_OK(Portique("OPTIONS PS") << "CAS 1"
                                   << "N 2 1 2 3 4 5 6"
                                   << "B 2 U G 0 0 -1"
                                   << "M 2,3 P G 8 0 -1 0"
                                   << "CAS 2"
                                   << "COPIECAS 1 YZX 2 3 4");
    // Each letter tells where a source axis goes, and the number at the same place multiplies it.
    // From the forces (10, 20, 30): Y = 10 × 2 = 20, Z = 20 × 3 = 60, X = 30 × 4 = 120. The
    // moments (40, 50, 60) follow the same table and give (240, 80, 150).
    TChrgt* c = Cas(2);
    ASSERT_EQ(c->ChEltsChar->Count(), 3);
    // X goes to Y × 2, Y to Z × 3, Z to X × 4.
    TElCharN* n = Element<TElCharN>(c, 0);
    ASSERT_TRUE(n);
    ExpectV6R(n->F, {120, 20, 60, 240, 80, 150});
    EXPECT_EQ(NumerosCharges(n), (std::vector<qint32>{2}));
    TElCharBar* b = Element<TElCharBar>(c, 1);
    ASSERT_TRUE(b);
    ExpectV6R(b->FD, {-40, 0, 0, 0, 0, 0});
    EXPECT_EQ(NumerosCharges(b), (std::vector<qint32>{2}));
    // The macro-bar load keeps its bars and its piece on bar 3 (2 m along it), mapped.
    auto* m = Element<TElCharMacBar>(c, 2);
    ASSERT_TRUE(m);
    // Directions and factors are mapped, positions are not: the copy refers to the same bars and
    // its piece keeps its abscissa.
    EXPECT_EQ(m->MbLB, (std::vector<TBarre*>{Barre(2), Barre(3)}));
    const std::vector<TChargeElem*> p3 = Morceaux(Barre(3), m);
    ASSERT_EQ(p3.size(), 1u);
    EXPECT_NEAR(p3[0]->abDe, 2.0, 1e-12);
    ExpectV6R(p3[0]->FDe, {0, 0, -30, 0, 0, 0});
    EXPECT_TRUE(Morceaux(Barre(2), m).empty());
    // The source case is untouched.
    ExpectV6R(Element<TElCharN>(Cas(1), 0)->F, {10, 20, 30, 40, 50, 60});
}

TEST_F(ChargesTest, ForcesDonneesDansUnRepereDeTravail)
{
    // x along 1-2 (global Y), y towards node 3 (global Z), z = x × y (global X).
    LIRE_OK(Entete("OPTIONS PS Z") << "NOEUDS"
                                   << "1 0 0 0"
                                   << "2 0 1 0"
                                   << "3 0 0 1"
                                   << "BARRES"
                                   << "1 1 2"
                                   << "LIAISONS"
                                   << "CHARGES"
                                   << "CAS 1"
                                   << "REP F 1 2 3"
                                   << "N 1 1 2 3"
                                   << "REP"
                                   << "N 1 1 2 3");
    // REP F 1 2 3 holds for the lines after it until REP alone returns to the global axes, so
    // element 0 is turned and element 1 is not.
    TChrgt* c = Cas(1);
    ExpectV6R(Element<TElCharN>(c, 1)->F, {10, 20, 30, 0, 0, 0});
    const TV6R f = Element<TElCharN>(c, 0)->F;
    // The frame, checked on its own.
    const TRepTrav* r = nullptr;
    for (TObjXQ* o : UO_Repere::Reperes->ListeDesObjets())
        if (static_cast<TRepTrav*>(o)->NomRep == "F")
            r = static_cast<TRepTrav*>(o);
    ASSERT_TRUE(r);
    // The rows of Mcb are the frame's axes and the columns the global ones, so 1 at (1, 2) says
    // that x is the global Y. The components 10, 20, 30 along x, y, z therefore end as Y = 10, Z =
    // 20 and X = 30.
    ASSERT_NEAR(r->Mcb(1, 2), 1, 1e-12);
    ASSERT_NEAR(r->Mcb(2, 3), 1, 1e-12);
    ASSERT_NEAR(r->Mcb(3, 1), 1, 1e-12);
    ExpectV6R(f, {30, 10, 20, 0, 0, 0}, 1e-9);
}

TEST_F(ChargesTest, AvertissementSurUnAppuiBloque)
{
    LIRE_OK(Portique() << "CAS 1"
                       << "N 1 100 0 0"
                       << "N 4 0 0 0"
                       << "D 4 0 0.01 0");
    // The force on the fixed node is warned; zero components are not looked at.
    EXPECT_EQ(NbAvertissements, 1);
    ASSERT_EQ(Messages(u'I').size(), 1);
    EXPECT_TRUE(Messages(u'I')[0].contains("avertissement 50")) << Messages(u'I')[0].toStdString();
    EXPECT_TRUE(Messages(u'I')[0].contains("Noeud 1")) << Messages(u'I')[0].toStdString();
}

TEST_F(ChargesTest, CasSpeciaux)
{
    LIRE_OK(Portique("OPTIONS PP Y RGL DEFAUT_FR.RGC") << "CAS -5 G 1 PSI 0.7 0.5 0.3 2 == permanente"
                                                       << "N 2 1 0 0"
                                                       << "CAS POIDS 6 Q 2"
                                                       << "CAS 7 FLB 4"
                                                       << "CAS 8 STATIQUE = exploitation");
    // Case -5 is stored as 5 and marked as not listed, but ChrgtNum keeps the sign. Its line
    // carries in order the load type, the class, three PSI factors, the value of NonLinOrdre and
    // the name. When that value is not given NonLinOrdre is 1, as case 6 shows.
    TChrgt* c5 = Cas(5);
    ASSERT_TRUE(c5);
    EXPECT_FALSE(c5->ChListable);
    EXPECT_EQ(c5->ChrgtCmb->ChrgtNum, -5);
    EXPECT_EQ(c5->ClasseChrgt(), 1);
    EXPECT_EQ(c5->ChrgtCmb->ChrgtRepType(), "G");
    EXPECT_EQ(c5->PSI(), (TV3R0{0.7, 0.5, 0.3}));
    EXPECT_EQ(c5->NonLinOrdre, 2);
    EXPECT_EQ(c5->NomChrgt(), "permanente");
    TChrgt* c6 = Cas(6);
    EXPECT_EQ(c6->NomAbrege(), "POIDS");
    EXPECT_EQ(c6->ClasseChrgt(), 2);
    EXPECT_EQ(c6->NonLinOrdre, 1);
    TChrgt* c7 = Cas(7);
    // FLB 4 marks the case for buckling and asks for four eigenvalues. The case number and the
    // count are held in globals, room for one such case; a second FLB case is refused with error
    // 126.
    EXPECT_TRUE(c7->FlbCh);
    EXPECT_EQ(c7->NomChrgt(), "(FLB)");
    EXPECT_EQ(mvoANA_Charges::CasFlambement, 7);
    EXPECT_EQ(mvoANA_Charges::NbValeursPropresFlambement, 4);
    EXPECT_EQ(UGlobAnalyse::EtatEtude, 3);
    EXPECT_EQ(Cas(8)->NomChrgt(), "exploitation");
}

TEST_F(ChargesTest, ErreursDesCharges)
{
    // A row gives the lines, the error number and a part of the message. Some limits are tried on
    // both sides: on the chain 1A3 of 4 + 6 + 4 = 14 m, an abscissa of 15 is refused and an end at
    // 14 accepted; on bar 2, 6 m long, a convoy of 7 m is refused and one of 6 m accepted. CAS 90
    // ends the convoy, which is when its length is compared with the path.
    const TCasErreur cas[] = {
        {{"CAS 3", "CAS 3"}, 34, "3"},
        {{"CAS 0"}, 34, ""},
        {{"CAS flb 3"}, 9, ""},
        {{"CAS POIDS"}, 34, ""},
        {{"N 2 1 0 0"}, 13, ""},
        {{"CAS 1", "COMBI 4 1 1.5"}, 54, ""},
        {{"CAS 1", "COMBI 4 : 1 1.5 9 2"}, 41, "9"},
        {{"CAS 1", "COMBI 4 : 1 x"}, 9, ""},
        {{"CAS 1 DYNAMIQUE"}, 116, ""},
        {{"CAS 1 = a", "CAS 2 STATIQUE DYNAMIQUE"}, 9, ""},
        {{"CAS 1 BARRES"}, 12, ""},
        {{"CAS 1", "P 1 G P 0 -1"}, 104, ""},
        {{"CAS 1", "MS 1 G P 0 -1"}, 145, ""},
        {{"CAS 1", "ML 1 U G 0 -1"}, 131, ""},
        {{"CAS 1", "EF 1 U G 0 -1"}, 142, ""},
        {{"CAS 1", "X 1"}, 3, ""},
        {{"CAS 1", "N 9 1 0 0"}, 8, "Noeud 9"},
        {{"CAS 1", "N 1,2"}, 0, ""},
        {{"CAS 1", "N"}, 22, ""},
        {{"CAS 1", "D 2 0.01 0 0"}, 42, "Noeud 2"},
        {{"CAS 1", "B 2 Q G 0 -1"}, 2, "PRU"},
        {{"CAS 1", "B 2 U Q 0 -1"}, 2, "GLP"},
        {{"CAS 1", "B 2 P P X 1 0 -1"}, 49, ""},
        {{"CAS 1", "B 2 U P Z 0 -1"}, 48, ""},
        {{"CAS 1", "B 2 R G D 3 0 -1 F 2"}, 43, "absc.fin < début"},
        {{"CAS 1", "B 2 P G"}, 30, ""},
        {{"CAS 1", "B U G 0 -1"}, 11, ""},
        {{"CAS 1", "B 9 U G 0 -1"}, 32, "9"},
        {{"CAS 1", "B 2 Z G 1 0 3 0.5 0 -1"}, 30, ""},
        {{"CAS 1", "T X 10 20"}, 9, ""},
        {{"CAS 1", "PREC 0"}, 30, ""},
        // Bars that do not follow each other end to end: the first one left out of the chain.
        {{"CAS 1", "M 1,3 P G 1 0 -1"}, 99, "Barre 3"},
        {{"CAS 1", "M 3,1,2 P G 1 0 -1"}, 0, ""},
        {{"CAS 1", "M 2 P G 7 0 -1"}, 43, "barre/poutre 2"},
        {{"CAS 1", "M 1A3 P G 15 0 -1"}, 43, "macro-barre"},
        {{"CAS 1", "M 1A3 R G D 10 0 -1 F 15"}, 43, "macro-barre"},
        {{"CAS 1", "L 1A3 G D 10 0 -1 F 14"}, 0, ""},
        {{"CAS 1", "M 1,2 P G F 1.5 0 -1"}, 43, "macro-barre"},
        {{"CAS 1", "COPIECAS 9 XYZ 1 1 1"}, 34, "9"},
        {{"CAS 1", "CAS 2", "COPIECAS 1 XY 1 1 1"}, 9, "XYZ incorrect ; il faut 3 caractères"},
        {{"CAS 1", "CAS 2", "COPIECAS 1 XYZ 1 1"}, 9, "coef incorrect"},
        {{"CAS 1", "COPIECAS 1 XYZ 1 1 1"}, 34, "1"},
        {{"CONVOI 1 0 2"}, 9, "mauvais pas de convoi"},
        {{"CONVOI 1 0.00001 2"}, 9, "mauvais pas de convoi"},
        {{"CONVOI 1 1 2", "U G 0 -1"}, 2, "PRU"},
        {{"CONVOI 1 1 2", "R G 0 -1 F 2"}, 43, "manque absc.début"},
        {{"CONVOI 1 1 2", "R G D 0 0 -1"}, 43, "manque absc.fin"},
        {{"CONVOI 1 1 2", "R G F D 0 0 -1 F 1"}, 2, ""},
        {{"CONVOI 1 1 2", "P G 1 0 -1"}, 43, "absc.début <> 0"},
        {{"CONVOI 1 1 2", "P G 0 0 -1", "P G 7 0 -1", "CAS 90"}, 43, "convoi plus long que son chemin"},
        {{"CONVOI 1 1 2", "P G 0 0 -1", "P G 6 0 -1", "CAS 90"}, 0, ""},
        {{"CONVOI 1 1 1,3"}, 99, "Barre 3"},
        {{"CONVOI 1 1 2 FLB 2"}, 12, ""},
        {{"CONVOI 1 FLB 2 1 2"}, 127, ""},
        {{"MAXI 1A33"}, 16, ""},
        {{"CAS 1 G 1 PSI -0.1 0 0"}, 9, ""},
        {{"CAS 1 G 1 5"}, 170, ""},
        {{"CAS 1 G"}, 53, "1"},
        {{"CAS 1 FLB 0"}, 51, "(nb. valeurs propres)"},
        {{"CAS 1 FLB 2", "CAS 2 FLB 2"}, 126, ""},
        {{"COEF"}, 30, ""},
        {{"COEF 0"}, 30, ""},
        {{"CAS 1", "COEF"}, 30, ""},
        {{"MAXI", "REGLES U"}, 200, ""},
        {{"MAXI", "MAXI"}, 55, ""},
        {{"REGLES"}, 199, ""},
        {{"REGLES INCONNUE"}, 199, "INCONNUE"},
        {{"MAXIDEP"}, 0, "la commande MAXIDEP n'est disponible que pour les EUROCODES"},
        // A load type the rules do not know stops with the model's text.
        {{"CAS 1 K 1"}, 0, "K"},
    };
    for (const TCasErreur& c : cas) {
        SCOPED_TRACE(c.lignes.join(" | ").toStdString());
        // Every row is read with the French rules: MAXI would stop at error 91 without them,
        // before reaching the fault that its row is about.
        QStringList texte = Portique("OPTIONS PP Y RGL DEFAUT_FR.RGC");
        texte << c.lignes;
        const bool ok = Lire(texte);
        // A zero code has two meanings: with a text it is a stop that carries no error number, as
        // for MAXIDEP outside the Eurocodes; without one the lines must be accepted.
        if (c.erreur == 0 && c.texte.isEmpty()) {
            EXPECT_TRUE(ok) << TexteErreur().toStdString();
            continue;
        }
        EXPECT_TRUE(ErreurLue(ok, c.erreur, c.texte));
    }
}

TEST_F(ChargesTest, UneLectureArreteeDansUnConvoiNeLaissePasDeCasCourant)
{
    // Inside a convoy the line X stops the reading with error 2 while the convoy's case is still
    // current. That case must not survive into the next text, which has no loads that would
    // replace it.
    EXPECT_FALSE(Lire(Chemin() << "CONVOI 1 1 1,2"
                               << "P G 0 0 -1"
                               << "X"));
    EXPECT_EQ(Erreur(), 2);
    // The next reading has no CHARGES block: nothing is left to close.
    LIRE_OK(Entete("OPTIONS PP Y") << "NOEUDS"
                                   << "1 0 0");
    EXPECT_EQ(mvoANA_Charges::ChrgtCourant, nullptr);
    EXPECT_EQ(UO_Chrgt::NbChrgts, 0);
}

TEST_F(ChargesTest, ConvoyLongerThanItsPathMakesNoCase)
{
    // Axles 12 m apart on a 10 m path.
    EXPECT_TRUE(ErreurLue(Lire(Chemin() << "CONVOI 100 1 1,2"
                                        << "P G 0 0 -1"
                                        << "P G 12 0 -1"),
                          43, "convoi plus long que son chemin"));
    // The length is checked before the positions are generated, so case 101 was never made and the
    // one case counted is the convoy itself. Here the end of the text closes the convoy, not a
    // following CAS.
    EXPECT_EQ(Cas(101), nullptr);
    EXPECT_EQ(UO_Chrgt::NbChrgts, 1);
}

TEST_F(ChargesTest, ReglesActivees)
{
    // This first reading loads the rules so that the name of one of them can be taken for the
    // REGLES line of the second.
    LIRE_OK(Entete("OPTIONS PS EC RGL DEFAUT_EC.RGC"));
    // With a single rule, finding one active would not show that REGLES leaves the others out.
    ASSERT_GE(UFichierReglesCombi::FichierReglesCombi->regles.size(), 2u);
    const QString nom = UFichierReglesCombi::FichierReglesCombi->regles.front()->NomRegle;
    LIRE_OK(Portique("OPTIONS PP EC RGL DEFAUT_EC.RGC") << "CAS 1 G 1"
                                                        << "REGLES \"" + nom + "\"");
    qint32 actives = 0;
    for (const TRegle* r : UFichierReglesCombi::FichierReglesCombi->regles)
        actives += r->RglActive ? 1 : 0;
    EXPECT_EQ(actives, 1);
    EXPECT_TRUE(UFichierReglesCombi::FichierReglesCombi->regles.front()->RglActive);
}

TEST_F(ChargesTest, ErreursDeMaxiDep)
{
    // Limit lines come in two forms. The landed one joins D or R to the components and ends with
    // the nodes, as in G DY 1 1 2; the generator's puts the node first, as in G 2 D Y 0.02 0.01.
    // Both must report an unknown node with error 8.
    const TCasErreur cas[] = {
        {{"MAXIDEP 1 KDEF"}, 0, "KDEF doit être suivi d'une valeur"},
        {{"MAXIDEP 1 RK INCONNUE"}, 0, "INCONNUE : règle inconnue"},
        {{"MAXIDEP 1 XX"}, 9, "paramètre inconnu sur la ligne"},
        // After MAXIDEP every line is a limit line.
        {{"MAXIDEP 1", "MAXIDEP 1"}, 9, ""},
        {{"MAXIDEP 1", "X DY 1 1 2"}, 9, ""},
        {{"MAXIDEP 1", "G X 1 1 2"}, 9, "D ou R attendu"},
        {{"MAXIDEP 1", "G DXYZX 1 1 2"}, 9, "trop de composantes"},
        {{"MAXIDEP 1", "G DW 1 1 2"}, 9, "composante erronée"},
        {{"MAXIDEP 1", "G DY A 1 2"}, 9, "valeur limite max ou Q erronée"},
        {{"MAXIDEP 1", "G DY 1 A 2"}, 9, "valeur limite fragile erronée"},
        {{"MAXIDEP 1", "G DY 1 1"}, 22, ""},
        {{"MAXIDEP 1", "G DY 1 1 9"}, 8, "Noeud 9"},
        // A relative control needs its chord: the landed form has none.
        {{"MAXIDEP 1", "L DY 1 1 2"}, 22, ""},
        // The generator's form: node (and chord), D or R, components, limits [case, brittle limit].
        {{"MAXIDEP 1", "G 9 D Y 0.02 0.01"}, 8, "Noeud 9"},
        {{"MAXIDEP 1", "L 2 1 9 D Y 0.02 0.01"}, 8, "Noeud 9"},
        {{"MAXIDEP 1", "G 2 D Y 0.02"}, 9, "valeur limite max ou Q erronée"},
        {{"MAXIDEP 1", "G 2 D Y 0.02 0.01 1"}, 9, "valeur limite fragile erronée"},
        {{"MAXIDEP 1", "G 2 D Y 0.02 0.01 7 0.01"}, 9, "chargement inconnu"},
    };
    for (const TCasErreur& c : cas) {
        SCOPED_TRACE(c.lignes.join(" | ").toStdString());
        EXPECT_TRUE(ErreurLue(Lire(Portique("OPTIONS PP EC RGL DEFAUT_EC.RGC") << "CAS 1 G 1" << c.lignes),
                              c.erreur, c.texte));
    }
}

TEST_F(ChargesTest, MaxiSansReglesDeCombinaison)
{
    // Portique's default options name no rules file, so MAXI has nothing to combine with and stops
    // with error 91.
    EXPECT_FALSE(Lire(Portique() << "MAXI"));
    EXPECT_EQ(Erreur(), 91);
}

TEST_F(ChargesTest, AvertissementCritiqueFAvecU)
{
    // F announces fractional abscissas, and a uniform load is given none. The line is still
    // accepted, as LIRE_OK requires, and leaves one message under the letter C instead of an
    // error.
    LIRE_OK(Portique() << "CAS 1"
                       << "B 2 U G F 0 -1");
    EXPECT_EQ(Messages(u'C').size(), 1);
}

TEST_F(ChargesTest, MaxiEtReglesFR)
{
    // In MAXI 2 : 1,2 the bars stand before the colon and the cases after it. Both cases give a
    // class after their load type, because CAS 1 G without one stops with error 53.
    LIRE_OK(Portique("OPTIONS PP Y RGL DEFAUT_FR.RGC") << "CAS 1 G 1"
                                                       << "N 2 1 0 0"
                                                       << "CAS 2 Q 2"
                                                       << "N 2 0 -1 0"
                                                       << "MAXI 2 : 1,2");
    EXPECT_TRUE(UO_Maxi::EtatMaxi);
    EXPECT_FALSE(UGlobAnalyse::MaxiSansListes);
    // Only bar 2 keeps its check mark.
    EXPECT_TRUE(Barre(1)->ExclueDesMaxi());
    EXPECT_FALSE(Barre(2)->ExclueDesMaxi());
    EXPECT_TRUE(Barre(3)->ExclueDesMaxi());
    // The French sets generated their combinations.
    // The French sets generate from the organised cases: CM66 gives 1.33 G, 1.33 G + 1.5 Q, G and
    // G + Q over the classes 1 (G) and 2 (Q).
    TReglesCombiFR* cm66 = UReglesCombiFR::RegleCombiFRParNom("CM66");
    ASSERT_TRUE(cm66);
    ASSERT_TRUE(cm66->GetListeCombisMaxi());
    EXPECT_EQ(cm66->NbCombisMaxi, 4);
}

TEST_F(ChargesTest, DisplacementLimitLinesBecomeControlRecords)
{
    LIRE_OK(Portique("OPTIONS PP EC RGL DEFAUT_EC.RGC") << "CAS 1 G 1"
                                                        << "N 2 1 0 0"
                                                        << "MAXIDEP 1 KDEF 0.6"
                                                        << "L 3 2 4 D Y 0.02 0.01 1 0.005"
                                                        << "G 3 R XY 0.001 0.002"
                                                        << "G DY 0.03 0.04 2");
    // Records follow the order of the lines. On the L line, 3 is the controlled node, 2 and 4 are
    // the ends of its chord, 0.02 and 0.01 the limits; the trailing 1 0.005 names a case and the
    // brittle limit that goes with it, held as CasCombiG2 and as the third value of limites_def.
    const auto& c = UO_Noeud::ControlesDeplNoeuds;
    ASSERT_EQ(c.size(), 3u);
    // Node 3 (6, 4) on the chord from node 2 (0, 4) to node 4 (6, 0): t = (6·6 + 0·-4) / 52.
    EXPECT_EQ(c[0].Nd->NuNdX(), 3);
    EXPECT_EQ(c[0].Nd1->NuNdX(), 2);
    EXPECT_EQ(c[0].Nd2->NuNdX(), 4);
    EXPECT_DOUBLE_EQ(c[0].dRelN1, 36.0 / 52.0);
    EXPECT_EQ(c[0].DR12, 1);
    // Composantes holds 0 or 1 per axis, counted from 1, so Y alone sets the second.
    EXPECT_EQ(c[0].Composantes(1), 0);
    EXPECT_EQ(c[0].Composantes(2), 1);
    EXPECT_EQ(c[0].TxtComposantes, QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(c[0].limites_def(1), 0.02);
    EXPECT_DOUBLE_EQ(c[0].limites_def(2), 0.01);
    EXPECT_DOUBLE_EQ(c[0].limites_def(3), 0.005);
    ASSERT_TRUE(c[0].CasCombiG2);
    EXPECT_EQ(static_cast<TChrgt*>(c[0].CasCombiG2)->NuCCM(), 1);
    // A global rotation control, in degrees read, radians held.
    EXPECT_EQ(c[1].Nd1, nullptr);
    EXPECT_EQ(c[1].DR12, 2);
    EXPECT_EQ(c[1].TxtComposantes, QStringLiteral("XY"));
    // The limit of 0.001 degree becomes about 1.75e-5 radian, hence the very small tolerance.
    EXPECT_NEAR(c[1].limites_def(1), 0.001 * 3.14159265358979323846 / 180, 1e-15);
    // The two controls of node 3 are chained from it; the landed form still gives one per node.
    EXPECT_EQ(c[0].Nd->ixCDN1, 1);
    // The links count records from 1, and 0 ends the chain: node 3 points to record 1, record 1 to
    // record 2, and record 2 to nothing. They are one more than the index in the vector c.
    EXPECT_EQ(c[0].ixchn1, 2);
    EXPECT_EQ(c[1].ixchn1, 0);
    EXPECT_EQ(c[2].Nd->NuNdX(), 2);
    EXPECT_DOUBLE_EQ(c[2].limites_def(1), 0.03);
}

TEST_F(ChargesTest, LimitesDeDeplacementEnEurocode)
{
    LIRE_OK(Portique("OPTIONS PP EC RGL DEFAUT_EC.RGC") << "CAS 1 G 1"
                                                        << "N 2 1 0 0"
                                                        << "MAXIDEP 1 KDEF 0.6"
                                                        << "G DY 300 250 2,3"
                                                        << "G RXZ 0.01 0.02 4");
    EXPECT_TRUE(mvoANA_Charges::ModeLimitesMaxi);
    EXPECT_TRUE(UO_Maxi::EtatMaxiDep);
    ASSERT_TRUE(UCombinaisonsEC::ReglesCombi2);
    EXPECT_GT(UCombinaisonsEC::ReglesCombi2->NbCombisMaxi, 0);
    EXPECT_EQ(mvoANA_Charges::KDefMaxiDep, 0.6);
    // The first limit line names nodes 2 and 3 and gives one entry for each; the second names node
    // 4, which makes three. Entries follow the order of the lines and of their node lists.
    ASSERT_EQ(mvoANA_Charges::LimitesDeplacements.size(), 3u);
    const auto& l0 = mvoANA_Charges::LimitesDeplacements[0];
    EXPECT_EQ(l0.Genre, u'G');
    EXPECT_EQ(l0.DR, u'D');
    // Components are kept as axis numbers from 1, Y as 2 and XZ as 1 and 3, not as the 0 or 1
    // flags of the control records.
    EXPECT_EQ(l0.Composantes, (std::vector<qint32>{2}));
    EXPECT_EQ(l0.LimiteMaxOuQ, 300.0);
    EXPECT_EQ(l0.LimiteFragile, 250.0);
    EXPECT_EQ(l0.Noeud->NumExOXQ, 2);
    const auto& l2 = mvoANA_Charges::LimitesDeplacements[2];
    EXPECT_EQ(l2.Composantes, (std::vector<qint32>{1, 3}));
    EXPECT_EQ(l2.Noeud->NumExOXQ, 4);
}
