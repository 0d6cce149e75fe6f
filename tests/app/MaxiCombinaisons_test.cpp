// The maxima over the MAXI combinations on a simply supported steel beam under a permanent and a
// variable uniform load: every extreme is the best over the chain's combinations of
// Σ coefficient × the closed-form value of each case (qL²/8 at mid-span, qL/2 at the supports).
#include "common/EtudeResolueTest.h"
#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "listing/UListeurXQ.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElFi.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "results/MvoListR.h"
#include "results/UC_Maxi.h"
#include "results/UDefList.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

// These must agree with the study text below, which writes lengths in metres and loads in daN/m:
// the load -1000 there is G1 = 10000 N/m here. Changing one side alone breaks every closed form.
constexpr double L = 6, G1 = 10000, Q2 = 15000; // m, N/m (1000 and 1500 daN/m)

// Node 2 stands at L, and the case numbers 1 and 2 are the ones Combiner and the tests look for
// through NuCCM. The beam is a single bar between its supports, so its mid-span is an inner result
// section and not a node.
const QStringList Poutre = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                            "TITRE poutre",
                            "NOEUDS",
                            "1 0 0",
                            "2 6 0",
                            "BARRES",
                            "MAT S235",
                            "CAT IPE300",
                            "1 1 2",
                            "LIAISONS",
                            "A 1 *B-B-L-",
                            "A 2 *L-B-L-",
                            "CHARGES",
                            "CAS 1 G 1 = permanente",
                            "B 1 U G 0 -1000",
                            "CAS 2 QB 2 = exploitation",
                            "B 1 U G 0 -1500",
                            "MAXI 1,2"};

// Holds what the tests on the solved beam share; the checks run inside the callback given to
// Resoudre. An ASSERT that fails there leaves the callback alone, not the body of the test.
class MaxiCombinaisons : public EtudeListeeTest
{
protected:
    // Finds the bar by its number in the study, not by its place in the list; the cast skips
    // elements of other kinds. The result is null when no bar has number 1, so the callers assert
    // it before use.
    static TBarre* Barre1()
    {
        for (TElt* e : UEltsGlb::BarresDuModele)
            if (auto* b = dynamic_cast<TBarre*>(e); b && b->NumExOXQ == 1)
                return b;
        return nullptr;
    }
};

// Σ coefficient × value of each case over the terms of a combination.
double Combiner(const TCombiMaxi* c, double v1, double v2)
{
    double s = 0;
    // A combination has 32 term slots, and a slot that gives no case is skipped.
    for (qint32 j = 0; j < 32; ++j)
        if (const TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, j))
            s += c->CMC.CombiMaxiCoefs[size_t(j)] * (ch->NuCCM() == 1 ? v1 : v2);
    return s;
}

} // namespace

TEST_F(MaxiCombinaisons, ExtremesAreTheBestCombinationOfTheClosedFormCaseValues)
{
    Resoudre(Poutre, [] {
        TBarre* b = Barre1();
        ASSERT_TRUE(b);
        TReglesCombi* regles = b->matE ? b->matE->ReglementCombi() : nullptr;
        ASSERT_TRUE(regles);
        ASSERT_TRUE(regles->ListeCombisMaxi());
        // The inner section nearest mid-span (M = q x (L - x) / 2 there) and the two ends.
        qint32 milieu = -1;
        // Both end sections are left out of the search. On equal distances the strict comparison
        // keeps the first section, and milieu stays at -1 when the bar has no inner section, which
        // the assertion after the loop catches.
        for (qint32 s = 1; s + 1 < b->NbSecResul; ++s)
            if (milieu < 0 || std::abs(b->PosRS(s, true) - 0.5) < std::abs(b->PosRS(milieu, true) - 0.5))
                milieu = s;
        ASSERT_GE(milieu, 1);
        // PosRS gives a fraction of the length here, hence the product by L. The moment is then
        // taken at the section's real position, so the check holds even if no section falls
        // exactly at 3 m.
        const double x = b->PosRS(milieu, true) * L;
        struct
        {
            // The component is counted from 1 in the order FX, FY, FZ, MX, MY, MZ: 5 is the
            // bending moment and 3 the shear. At x = 3 m the moments are 45000 and 67500 N·m; at
            // the ends the shears are 30000 and 45000 N. Signs are dropped, since magnitudes are
            // compared.
            qint32 section, composante;
            double v1, v2; // the closed-form value of each case
        } cas[] = {
            {milieu, 5, G1 * x * (L - x) / 2, Q2 * x * (L - x) / 2},
            {0, 3, G1 * L / 2, Q2 * L / 2},
            {b->NbSecResul - 1, 3, G1 * L / 2, Q2 * L / 2},
        };
        for (const auto& c : cas) {
            SCOPED_TRACE(c.section);
            UC_Maxi::TSavCompos s;
            UC_Maxi::RazSavCompos(s);
            UC_Maxi::CumulerMaxiBarre(s, b, c.section);
            // The largest magnitude over the chain, and the first combination that reaches it.
            double meilleur = 0;
            const TCombiMaxi* premier = nullptr;
            for (const TCombiMaxi* m = regles->ListeCombisMaxi(); m; m = m->chn) {
                const double v = std::abs(Combiner(m, c.v1, c.v2));
                // The relative margin keeps a rounding difference from counting as an improvement.
                // Without it, a later combination with the same value could replace the first one,
                // and the check on the governing combination would fail.
                if (v > meilleur * (1 + 1e-12)) {
                    meilleur = v;
                    premier = m;
                }
            }
            // The store has twelve slots: the maxima of the six components, then their minima. For
            // component 5 these are s[4] and s[10].
            const TSavCompoMaxEff& mx = s[size_t(c.composante - 1)];
            const TSavCompoMaxEff& mn = s[size_t(c.composante + 5)];
            // The governing extreme may be the negative one, depending on the sign convention of
            // the component, so the larger magnitude of the two is taken; equal magnitudes go to
            // the maximum.
            const TSavCompoMaxEff& r =
                std::abs(mx.ValMaxPM(c.composante)) >= std::abs(mn.ValMaxPM(c.composante)) ? mx : mn;
            EXPECT_NEAR(std::abs(r.ValMaxPM(c.composante)), meilleur, 1e-6 * meilleur);
            EXPECT_EQ(r.PCMPM, premier) << r.PCMPM->CMC.CombiMaxiTxt.toStdString();
            EXPECT_EQ(r.BarMaxPM, b);
            EXPECT_EQ(r.NdMaxPM, b->NomSection(c.section));
        }
    });
}

TEST_F(MaxiCombinaisons, TiesKeepTheFirstCombinationInChainOrder)
{
    Resoudre(Poutre, [] {
        TBarre* b = Barre1();
        ASSERT_TRUE(b);
        TReglesCombi* regles = b->matE->ReglementCombi();
        // Forces given: case 2 gives nothing, so combinations with the same factor on case 1 tie.
        std::vector<TV6R> st(size_t(UO_Chrgt::NbResultats));
        // IxResul1 counts from 1, hence the shift when indexing the table; a case whose index is
        // not positive has no place in it and is passed over.
        for (qint32 i = 0; i < UO_Chrgt::Chargements->Count(); ++i) {
            TChrgt* ch = UO_Chrgt::Chargements->Items(i);
            if (ch->NuCCM() == 1 && ch->IxResul1 > 0)
                st[size_t(ch->IxResul1 - 1)](5) = 100;
        }
        UC_Maxi::TSavCompos s;
        UC_Maxi::RazSavCompos(s);
        // The null argument stands for the table of dynamic steps, so the static forces in st are
        // the whole input and the solved results of the beam play no part.
        UC_Maxi::CumulerMaxiSection(s, b, 0, nullptr, &st);
        double meilleur = 0;
        const TCombiMaxi* premier = nullptr;
        for (const TCombiMaxi* m = regles->ListeCombisMaxi(); m; m = m->chn) {
            const double v = Combiner(m, 100, 0);
            // No margin is needed here: case 2 contributes exactly 0, so combinations with the
            // same factor on case 1 give identical values, and the strict comparison keeps the
            // first of them.
            if (v > meilleur) {
                meilleur = v;
                premier = m;
            }
        }
        ASSERT_TRUE(premier);
        EXPECT_DOUBLE_EQ(s[4].ValMaxPM(5), meilleur);
        EXPECT_EQ(s[4].PCMPM, premier);
    });
}

TEST_F(MaxiCombinaisons, TheGoverningCombinationsFileHoldsOneLinePerComparison)
{
    Resoudre(Poutre, [this] {
        TBarre* b = Barre1();
        ASSERT_TRUE(b);
        qint32 n = 0;
        // The chain is counted here because the number of combinations comes from the rules file,
        // not from the study text.
        for (const TCombiMaxi* m = b->matE->ReglementCombi()->ListeCombisMaxi(); m; m = m->chn)
            ++n;
        // The order matters: the file must be open while ListerMaxiBarres runs, since the
        // comparisons are written during the listing, and closed before it is read back so that
        // all its lines are on disk.
        UC_Maxi::CreerFichierLstCombi();
        const QString chemin = UC_Maxi::CheminLstCombi();
        TListeAff tout;
        UC_Maxi::ListerMaxiBarres(tout, 0);
        UC_Maxi::FermerFichierLstCombi();
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
        const QStringList lignes =
            QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(lignes.isEmpty());
        EXPECT_EQ(lignes[0],
                  QStringLiteral("combinaison\tbarre\tnoeud\tOriEx (0..1)\tFX\tFY\tFZ\tMX\tMY\tMZ"));
        // One line is the header. The rest is one line per combination and per section: 10
        // combinations on 3 sections would give 30.
        EXPECT_EQ(lignes.size() - 1, n * b->NbSecResul);
        // A line: combination, bar, section, then six cells (plane frame: FY, MX, MZ empty).
        const QStringList c = lignes[1].split(u'\t');
        ASSERT_EQ(c.size(), 9);
        // Cells 3 to 8 hold FX to MZ in that order, so the empty cells 4 and 6 are FY and MX, and
        // cell 5 is FZ, which the vertical load fills at the support.
        EXPECT_EQ(c[1], QStringLiteral("1"));
        EXPECT_EQ(c[2], b->NomSection(0));
        EXPECT_TRUE(c[4].isEmpty());
        EXPECT_TRUE(c[6].isEmpty());
        EXPECT_FALSE(c[5].isEmpty());
        // The listing was shown.
        ASSERT_FALSE(Textes.isEmpty());
    });
}

TEST_F(MaxiCombinaisons, DisplacementControlCriteriaFromTheClosedFormDeflection)
{
    constexpr double E = 210000e6, I = 8.356e-5, KDEF = 0.6;
    // Node 3 splits the beam at mid-span so that the largest deflection is a node's displacement.
    // The last two lines ask for two controls on it, one absolute and one relative to nodes 1 and
    // 2.
    const QStringList etude = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                               "TITRE poutre",
                               "NOEUDS",
                               "1 0 0",
                               "2 6 0",
                               "3 3 0",
                               "BARRES",
                               "MAT S235",
                               "TYPE 5.38E-3 100 8.356E-5",
                               "1 1 3",
                               "2 3 2",
                               "LIAISONS",
                               "A 1 *B-B-L-",
                               "A 2 *L-B-L-",
                               "CHARGES",
                               "CAS 1 G 1 = permanente",
                               "B 1,2 U G 0 -1000",
                               "CAS 2 QB 2 = exploitation",
                               "B 1,2 U G 0 -1500",
                               "MAXI 1,2",
                               "MAXIDEP 1,2 KDEF 0.6",
                               "G 3 D Z 0.02 0.01",
                               "L 3 1 2 D Z 0.02 0.01"};
    Resoudre(etude, [] {
        auto& controles = UO_Noeud::ControlesDeplNoeuds;
        ASSERT_EQ(controles.size(), 2u);
        UC_Maxi::CalculerMaxiDeplNoeuds();
        ASSERT_TRUE(UCombinaisonsEC::ReglesCombi2);
        // 5wL⁴/384EI of each case at mid-span.
        const double w1 = 5 * G1 * std::pow(L, 4) / (384 * E * I),
                     w2 = 5 * Q2 * std::pow(L, 4) / (384 * E * I);
        std::array<double, 3> meilleur = {};
        for (const TCombiMaxi* c = UCombinaisonsEC::ReglesCombi2->ListeCombisMaxi(); c; c = c->chn) {
            const double winst = std::abs(Combiner(c, w1, w2));
            // CM_QP links a combination to its quasi-permanent one; without a link that deflection
            // counts as 0.
            const double wqp = c->CM_QP ? std::abs(Combiner(c->CM_QP, w1, w2)) : 0;
            // The three criteria are the final deflection with creep, the part beyond the
            // quasi-permanent one, and that part plus creep. With winst = 24 mm and wqp = 14 mm
            // they are 24 + 8.4 = 32.4, 10 and 18.4 mm.
            const std::array<double, 3> k = {winst + KDEF * wqp, winst - wqp, KDEF * wqp + (winst - wqp)};
            // Each criterion keeps its own maximum, since different combinations may govern them.
            for (size_t n = 0; n < 3; ++n)
                meilleur[n] = std::max(meilleur[n], k[n]);
        }
        ASSERT_GT(meilleur[0], 0);
        for (const TControlDeplNd& ct : controles)
            for (size_t n = 0; n < 3; ++n) {
                SCOPED_TRACE(n);
                // Entry n is the record kept for the combination that governs criterion n, so its
                // own value is on the diagonal. The tolerance is scaled on the first criterion,
                // which is never below the other two.
                EXPECT_NEAR(ct.DepRotMaxAbs[n].criteres[n], meilleur[n], 1e-6 * meilleur[0]);
            }
        // The relative control between the supports is the absolute one.
        for (size_t n = 0; n < 3; ++n)
            EXPECT_EQ(controles[1].DepRotMaxAbs[n].Combi, controles[0].DepRotMaxAbs[n].Combi);
        // Through the node listing's seam.
        MvoListR::TCritereControle r;
        ASSERT_TRUE(MvoListR::ProcCritereControle);
        // The criterion number counts from 1 in this call: 1 is meilleur[0].
        ASSERT_TRUE(MvoListR::ProcCritereControle(controles[0], 1, r));
        EXPECT_NEAR(r.Valeur, meilleur[0], 1e-6 * meilleur[0]);
        EXPECT_NEAR(r.Fluage, KDEF * r.Wqp, 1e-12);
    });
}

// The reference strength of each component: EC5 by the sign of FX, EC3 at 16 mm, the French
// reference stresses by ultimate or service combination; none given: the raw component (1).
TEST(ResistanceReference, ByDesignCodeComponentAndSignOfFX)
{
    TReglementMateriau ec3(QStringLiteral("EC3")), ec5(QStringLiteral("EC5")), cm66(QStringLiteral("CM66"));
    QString l3 = QStringLiteral("S235\t210000\t81000\t7850\t0.000012\t16\t235\t360\t40\t225\t360");
    // This line stops after the two moduli, so the material has no strength and the expected
    // reference is 1, as for a null material.
    QString l0 = QStringLiteral("S0\t210000\t81000");
    QString l5 =
        QStringLiteral("gl24\t11500\t650\t420\t0.000005\t12\t9600\t540\t300\t19.2\t21.5\t0.5\t2.5\t24\t3.5");
    QString lf = QStringLiteral("E24\t210000\t81000");
    const std::unique_ptr<TMateriau> acier(TMateriau::Create<TMateriauEC3>(&ec3, l3));
    const std::unique_ptr<TMateriau> sans(TMateriau::Create<TMateriauEC3>(&ec3, l0));
    const std::unique_ptr<TMateriau> bois(TMateriau::Create<TMateriauEC5>(&ec5, l5));
    const std::unique_ptr<TMateriau> fr(TMateriau::Create<TMateriauFR>(&cm66, lf));
    // The typed pointer is needed to fill the reference stresses directly; fr keeps the ownership.
    auto* f = dynamic_cast<TMateriauFR*>(fr.get());
    ASSERT_TRUE(acier && sans && bois && f);
    // Six different values, ten times lower in service, so that a wrong index or a wrong limit
    // state shows as a wrong number. The table below expects the first for components 5 and 6, the
    // second or third for FX by its sign, and the fourth for component 3.
    f->SigmaELU = {1e8, 2e8, 3e8, 4e8, 5e8, 6e8};
    f->SigmaELS = {1e7, 2e7, 3e7, 4e7, 5e7, 6e7};
    // Strengths are in MPa in the material lines and in Pa here: 19.2 becomes 19.2e6. For the
    // timber, a zero FX takes the same strength as a positive one.
    const struct
    {
        const TMateriau* m;
        qint32 i;
        double fx;
        bool ultime;
        double r;
    } cas[] = {
        {bois.get(), 1, -1, true, 19.2e6},
        {bois.get(), 1, 1, true, 21.5e6},
        {bois.get(), 1, 0, true, 21.5e6},
        {bois.get(), 2, -1, true, 3.5e6},
        {bois.get(), 4, 1, true, 3.5e6},
        {bois.get(), 5, 1, true, 24e6},
        {bois.get(), 6, -1, false, 24e6},
        {acier.get(), 1, -1, true, 235e6},
        {acier.get(), 6, 1, false, 235e6},
        {f, 1, -1, true, 3e8},
        {f, 1, 1, true, 2e8},
        {f, 3, 1, true, 4e8},
        {f, 5, 1, true, 1e8},
        {f, 1, -1, false, 3e7},
        {f, 6, 1, false, 1e7},
        {sans.get(), 1, 1, true, 1},
        {nullptr, 5, 1, true, 1},
    };
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(UC_Maxi::ResistanceReference(c.m, c.i, c.fx, c.ultime), c.r)
            << (c.m ? c.m->NomMateriau.toStdString() : "nil") << " " << c.i << " " << c.fx << " " << c.ultime;
}

// A list of bars of different section counts is compared in two passes, the origins then the
// ends; the governing-combinations file shows each comparison's bar and section in order.
TEST_F(MaxiCombinaisons, MixedSectionCountsGiveAPassOfOriginsThenOneOfEnds)
{
    // The two NBTRON values give the bars different numbers of result sections, which is the
    // condition for the two passes; the test asserts it before going on.
    const QStringList etude = {"OPTIONS PP EC RGL DEFAUT_EC.RGC",
                               "TITRE deux travées",
                               "NOEUDS",
                               "1 0 0",
                               "2 6 0",
                               "3 10 0",
                               "BARRES",
                               "MAT S235",
                               "CAT IPE300",
                               "NBTRON 2",
                               "1 1 2",
                               "NBTRON 4",
                               "2 2 3",
                               "LIAISONS",
                               "A 1 *B-B-L-",
                               "A 2,3 *L-B-L-",
                               "CHARGES",
                               "CAS 1 G 1 = permanente",
                               "B 1,2 U G 0 -1000",
                               "CAS 2 QB 2 = exploitation",
                               "B 1,2 U G 0 -1500",
                               "MAXI 1,2"};
    Resoudre(etude, [] {
        std::vector<TBarre*> barres;
        for (TElt* e : UEltsGlb::BarresDuModele)
            if (auto* b = dynamic_cast<TBarre*>(e))
                barres.push_back(b);
        ASSERT_EQ(barres.size(), 2u);
        ASSERT_NE(barres[0]->NbSecResul, barres[1]->NbSecResul);
        qint32 n = 0;
        // One count serves both bars because they share the material S235, hence the same
        // combination rules.
        for (const TCombiMaxi* m = barres[0]->matE->ReglementCombi()->ListeCombisMaxi(); m; m = m->chn)
            ++n;
        ASSERT_GT(n, 0);
        UC_Maxi::CreerFichierLstCombi();
        const QString chemin = UC_Maxi::CheminLstCombi();
        TListeAff tout;
        UC_Maxi::ListerMaxiBarres(tout, 1);
        UC_Maxi::FermerFichierLstCombi();
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
        QStringList lignes =
            QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(lignes.isEmpty());
        lignes.removeFirst();
        QStringList attendu;
        for (bool origine : {true, false})
            for (TBarre* b : barres)
                for (qint32 k = 0; k < n; ++k)
                    attendu << QString::number(b->NumExOXQ) + u'\t' +
                                   b->NomSection(origine ? 0 : b->NbSecResul - 1);
        QStringList lues;
        // Fields 1 and 2 are the bar and the section; the combination's text and the forces are
        // not compared.
        for (const QString& l : lignes)
            lues << l.section(u'\t', 1, 2);
        EXPECT_EQ(lues, attendu);
    });
}

// The file's name: REFDOC as a plain file name, the study's name when it has none or holds path
// characters; a file that cannot be created stops with a message naming it.
TEST_F(MaxiCombinaisons, TheGoverningCombinationsFileIsNamedInTheStudyFolder)
{
    Resoudre(Poutre, [this] {
        // RefDocEtude is global to the program, so its value is kept here and put back at the end.
        const QString ancien = UOptionsEtude::RefDocEtude;
        // A slash, a backslash, a colon or the name ".." falls back on the study's name, "cas";
        // inner spaces are kept and outer ones trimmed.
        const struct
        {
            const char* refdoc;
            const char* nom;
        } cas[] = {{"", "cas"},    {"note 12", "note 12"}, {"../x", "cas"}, {"a\\b", "cas"},
                   {"c:x", "cas"}, {"..", "cas"},          {"  n1 ", "n1"}};
        for (const auto& c : cas) {
            UOptionsEtude::RefDocEtude = QString::fromUtf8(c.refdoc);
            EXPECT_EQ(
                QDir::cleanPath(UC_Maxi::CheminLstCombi()),
                QDir::cleanPath(Dossier.filePath(QString::fromUtf8(c.nom) + QStringLiteral(".lstcombi.txt"))))
                << c.refdoc;
        }
        UOptionsEtude::RefDocEtude = QStringLiteral("bloque");
        const QString chemin = UC_Maxi::CheminLstCombi();
        // A folder of that name cannot be opened as a file for writing, which forces the failure
        // without relying on access rights.
        ASSERT_TRUE(QDir().mkpath(chemin)); // a folder in the file's place
        try {
            UC_Maxi::CreerFichierLstCombi();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(chemin)) << e.Message().toStdString();
        }
        // After the failure no file may count as open, or later comparisons would be written to
        // it.
        EXPECT_FALSE(UC_Maxi::FichierLstCombiOuvert());
        UOptionsEtude::RefDocEtude = ancien;
    });
}

// With a dynamic case in the combinations, each of them gives one torsor per time step of its
// range (an index below 0 counts as 0; an empty range gives none): the static sum plus the
// dynamic factor times the forces of that step. Case 2 stands for the dynamic case here.
TEST_F(MaxiCombinaisons, DynamicCombinationsGiveOneTorsorPerTimeStepOfTheirRange)
{
    Resoudre(Poutre, [] {
        TBarre* b = Barre1();
        ASSERT_TRUE(b);
        TChrgt* dyn = nullptr;
        std::vector<TV6R> st(size_t(UO_Chrgt::NbResultats));
        for (qint32 i = 0; i < UO_Chrgt::Chargements->Count(); ++i) {
            TChrgt* ch = UO_Chrgt::Chargements->Items(i);
            if (ch->NuCCM() == 2)
                dyn = ch;
            else if (ch->NuCCM() == 1 && ch->IxResul1 > 0)
                st[size_t(ch->IxResul1 - 1)](5) = 100;
        }
        ASSERT_TRUE(dyn);
        // The values rise, fall far below zero and rise again, so each range of steps gives its
        // own extremes and a shift by one step is seen.
        const std::vector<double> pas = {10, 50, -300, 20};
        std::vector<TV6R> dy(pas.size());
        for (size_t k = 0; k < pas.size(); ++k)
            dy[k](5) = pas[k];
        // The dynamic case is a global pointer: it is replaced for the test and restored after the
        // loop.
        TChrgt* ancien = UO_Chrgt::ChrgtDynamique;
        UO_Chrgt::ChrgtDynamique = dyn;
        // A step's index is its time step less the origin. 11 to 13 with origin 10 gives 1 to 3; 8
        // to 11 gives -2 to 1, cut to 0 to 1; 13 to 12 is empty; 12 to 20 gives 2 to 10, cut to 3,
        // the last of the four steps.
        const struct
        {
            qint32 debut, fin, origine;
            qint32 k0, k1; // the steps used
        } cas[] = {{11, 13, 10, 1, 3}, {8, 11, 10, 0, 1}, {13, 12, 10, 3, 2}, {12, 20, 10, 2, 3}};
        for (const auto& c : cas) {
            SCOPED_TRACE(c.debut);
            dyn->DynPasTempsDebCombi = c.debut;
            dyn->DynPasTempsFinCombi = c.fin;
            dyn->DynOrigineTableauTemps = c.origine;
            // Both extremes start from 0, so the maximum is never negative nor the minimum
            // positive, even when no torsor is compared.
            double plus = 0, moins = 0;
            for (const TCombiMaxi* m = b->matE->ReglementCombi()->ListeCombisMaxi(); m; m = m->chn) {
                double c1 = 0, c2 = 0;
                bool dynamique = false;
                for (qint32 j = 0; j < 32; ++j)
                    if (const TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(m, j)) {
                        if (ch == dyn) {
                            dynamique = true;
                            c2 = m->CMC.CombiMaxiCoefs[size_t(j)];
                        } else {
                            c1 += m->CMC.CombiMaxiCoefs[size_t(j)];
                        }
                    }
                std::vector<double> w;
                if (!dynamique)
                    w.push_back(c1 * 100);
                // A combination with the dynamic case adds nothing for an empty range, not even
                // its static part. With factors 1.35 and 1.5, step 1 gives 135 + 75 = 210 and step
                // 2 gives 135 - 450 = -315.
                for (qint32 k = c.k0; dynamique && k <= c.k1; ++k)
                    w.push_back(c1 * 100 + c2 * pas[size_t(k)]);
                for (double v : w) {
                    plus = std::max(plus, v);
                    moins = std::min(moins, v);
                }
            }
            UC_Maxi::TSavCompos s;
            UC_Maxi::RazSavCompos(s);
            UC_Maxi::CumulerMaxiSection(s, b, 0, &dy, &st);
            EXPECT_DOUBLE_EQ(s[4].ValMaxPM(5), plus);
            EXPECT_DOUBLE_EQ(s[10].ValMaxPM(5), moins);
        }
        UO_Chrgt::ChrgtDynamique = ancien;
    });
}

namespace {

// A finite element that records the MAXI operations it is given.
class TElFiEspion : public TElFi
{
public:
    QStringList Appels;
    void MaxiInitCombi() override { Appels << QStringLiteral("I"); }
    void MaxiCumuler(qint32 ixch0, double coef) override
    {
        Appels << QStringLiteral("C %1 %2").arg(ixch0).arg(coef);
    }
    void MaxiComparer(TCombiMaxi*) override { Appels << QStringLiteral("M"); }
    void MaxiAjouterDynEtComparer(qint32 ixdyn, double coef, TCombiMaxi*) override
    {
        Appels << QStringLiteral("D %1 %2").arg(ixdyn).arg(coef);
    }
};

} // namespace

// The element's own MAXI operations for every combination: the cases cumulated, then one
// comparison; a dynamic case without a reference time step by its steps, one comparison per step;
// with a reference step it is cumulated like a static case. Only an element the MAXI covers.
TEST_F(MaxiCombinaisons, TheFiniteElementsOwnMaxiOperationsPerCombination)
{
    Resoudre(Poutre, [] {
        TBarre* b = Barre1();
        ASSERT_TRUE(b);
        TChrgt* dyn = nullptr;
        for (qint32 i = 0; i < UO_Chrgt::Chargements->Count(); ++i)
            if (UO_Chrgt::Chargements->Items(i)->NuCCM() == 2)
                dyn = UO_Chrgt::Chargements->Items(i);
        ASSERT_TRUE(dyn);
        TChrgt* ancien = UO_Chrgt::ChrgtDynamique;
        UO_Chrgt::ChrgtDynamique = dyn;
        // The first index, 9 - 10 = -1, counts as 0, and the last is 12 - 10 = 2.
        dyn->DynPasTempsDebCombi = 9;
        dyn->DynPasTempsFinCombi = 12;
        dyn->DynOrigineTableauTemps = 10; // steps 0 to 2
        // -1 means no reference step, so the dynamic case goes step by step; with 5 it is
        // cumulated like the others.
        for (qint32 reference : {-1, 5}) {
            SCOPED_TRACE(reference);
            dyn->DynPasTempsReference = reference;
            QStringList attendu;
            for (const TCombiMaxi* m = b->matE->ReglementCombi()->ListeCombisMaxi(); m; m = m->chn) {
                attendu << QStringLiteral("I");
                double coefDyn = 0;
                bool parPas = false;
                for (qint32 j = 0; j < 32; ++j)
                    if (const TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(m, j)) {
                        const double coef = m->CMC.CombiMaxiCoefs[size_t(j)];
                        if (ch == dyn && reference == -1) {
                            parPas = true;
                            coefDyn = coef;
                        } else {
                            // The element receives result indices counted from 0, in the order of
                            // the term slots, hence the shift of IxResul1.
                            attendu << QStringLiteral("C %1 %2").arg(ch->IxResul1 - 1).arg(coef);
                        }
                    }
                if (!parPas)
                    attendu << QStringLiteral("M");
                // The D calls come after all the C calls, wherever the dynamic term stands, and
                // take the place of M. With case 1 at index 0, factors 1.35 and 1.5 give I, C 0
                // 1.35, D 0 1.5, D 1 1.5, D 2 1.5.
                for (qint32 k = 0; parPas && k <= 2; ++k)
                    attendu << QStringLiteral("D %1 %2").arg(k).arg(coefDyn);
            }
            TElFiEspion e;
            // The combinations are reached through the material, so the spy borrows the bar's to
            // go through the same chain.
            e.matE = b->matE;
            // The bit of value 2 in ctrlE marks an element the MAXI covers. It is cleared first to
            // show that no operation is called, then set for the real comparison.
            e.ctrlE &= ~2;
            UC_Maxi::CalculerMaxiElFi(&e);
            EXPECT_TRUE(e.Appels.isEmpty()); // not covered by the MAXI command
            e.ctrlE |= 2;
            UC_Maxi::CalculerMaxiElFi(&e);
            EXPECT_EQ(e.Appels, attendu);
            // Makes sure the expected list really exercises the path under test: a last step with
            // the factor 1.5, or a plain comparison when a reference step is set.
            EXPECT_TRUE(
                attendu.contains(reference == -1 ? QStringLiteral("D 2 %1").arg(1.5) : QStringLiteral("M")));
        }
        UO_Chrgt::ChrgtDynamique = ancien;
    });
}
