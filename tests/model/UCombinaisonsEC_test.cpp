/*
 * Checks how load combinations are generated from a set of types and rules, load cases grouped in
 * classes, and lists of classes. A test writes the set as text with Type and Jeu, loads it,
 * declares its cases, hands the class lists to AnalyserListesClasses and then reads the chain that
 * ListeCombisMaxi builds on demand. The order matters: a case looks up its type in the loaded set,
 * and a list refers to classes that must already hold cases. Rules, cases, classes, lists and both
 * generators are global, so a test that runs a second generation has to clear the first. The later
 * tests read a stored list back in place of generating one, and go through refused input.
 */
#include "ChargementsTest.h"

#include "foundation/U_CRC.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace UCombinaisonsEC;

namespace {

// A load-type line: mark, base, psi, duration class, then "letter TAB Gmin TAB Gmax" groups.
QString Type(const char* repere, int base, double psi0, double psi1, double psi2, int classe,
             const QString& gammas)
{
    // The mark is written twice, in the first field and again in the third. The psi factors have
    // two decimals, so a finer value passed here would be rounded.
    return QString::asprintf("%s\t%d\t%s\t%.2f\t%.2f\t%.2f\t%d\t", repere, base, repere, psi0, psi1, psi2,
                             classe) +
           gammas + QStringLiteral("\t\r\n");
}

QString Jeu(const QString& types, const QString& regles)
{
    // A line with a single star closes the types and another closes the rules, so either part may
    // hold any number of lines.
    return QStringLiteral("version:2\tEC\tESSAI\r\n") + types + QStringLiteral("*\r\n") + regles +
           QStringLiteral("*\r\n");
}

// G permanent (A 1.00/1.35), Q exploitation, W wind, S snow (A 0/1.50), AC and AE accidental
// (A 1/1); the STR/GEO rule "STR" (dominant = 1) active, a characteristic rule and an accidental
// rule inactive.
QString JeuStandard(const QString& reglesEnPlus = QString())
{
    const QString g = QStringLiteral("A\t1\t1.35");
    const QString q = QStringLiteral("A\t0\t1.5");
    const QString a = QStringLiteral("A\t1\t1");
    // The duration classes (1, 3, 5, 4, 5, 5) are read back later: a combination is expected to
    // carry that of its variable load, 3 for G with Q and 5 for G with W. W and S have psi2 = 0,
    // which makes their term vanish where psi2 applies.
    return Jeu(Type("G", 0, 0, 0, 0, 1, g) + Type("Q", 2, 0.7, 0.5, 0.3, 3, q) +
                   Type("W", 4, 0.6, 0.2, 0, 5, q) + Type("S", 3, 0.5, 0.2, 0, 4, q) +
                   Type("AC", 6, 0, 0, 0, 5, a) + Type("AE", 7, 0, 0, 0, 5, a),
               QStringLiteral("STR\tT\t2\tA\t1\t0\t0\t\r\n"
                              "ELS\tF\t6\tA\t1\t0\t0\t\r\n"
                              "ACC\tF\t3\tA\t1\t0\t0\t\r\n") +
                   reglesEnPlus);
}

// Adds to ChargementsTest the means to read a chain of combinations: by its terms, by its text, or
// by the message of the error that stopped it.
class CombinaisonsECTest : public ChargementsTest
{
protected:
    // The terms of a combination: (case number, coefficient) of the filled slots, in slot order.
    static std::vector<std::pair<qint32, double>> Termes(const TCombiMaxi* c)
    {
        std::vector<std::pair<qint32, double>> r;
        // All 32 slots are visited instead of stopping at the first empty one, because a class
        // without a load leaves a gap between filled slots.
        for (size_t p = 0; p < 32; ++p)
            if (c->CombiMaxiCh[p] && c->CMC.CombiMaxiCoefs[p] != 0)
                r.emplace_back(c->CombiMaxiCh[p]->ChrgtNum, c->CMC.CombiMaxiCoefs[p]);
        return r;
    }

    static const TCombiMaxi* Trouver(const TCombiMaxi* c, const QString& texte)
    {
        // The whole text must match, rule name and two-decimal coefficients included. Null is
        // returned when no combination has it.
        for (; c; c = c->chn)
            if (c->CMC.CombiMaxiTxt == texte)
                return c;
        return nullptr;
    }

    static QString ErreurCombi(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EErreurCalculCombi& e) {
            // Another kind of exception is not caught here and fails the test, so the class of the
            // error is checked along with its message.
            return e.Message();
        }
        return QStringLiteral("<aucune erreur>");
    }
};

} // namespace

TEST_F(CombinaisonsECTest, SixCombinationsOfTwoClassesInOrder)
{
    // The set comes first, since the marks G and Q of the cases below are looked up in it.
    ChargerJeu(JeuStandard());
    TChrgt* g = CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    CasType(2, QStringLiteral("Q"), 2, QStringLiteral("Q1"));
    CasType(3, QStringLiteral("Q"), 2, QStringLiteral("Q2"));
    AnalyserListesClasses(QStringLiteral("1,2"), false);
    const TCombiMaxi* c = ReglesCombi->ListeCombisMaxi();
    // Two gamma values for G times three choices for class 2 (none, Q1, Q2) make six. Q1 and Q2
    // share a class and so never appear together. The factor of G varies fastest, and the Gmin of
    // 0 for Q adds no combination beyond the one without Q.
    EXPECT_EQ(Textes(c), (QStringList{QStringLiteral("STR:1.00*G(1,G)"), QStringLiteral("STR:1.35*G(1,G)"),
                                      QStringLiteral("STR:1.00*G(1,G)+1.50*Q1(2,Q)"),
                                      QStringLiteral("STR:1.35*G(1,G)+1.50*Q1(2,Q)"),
                                      QStringLiteral("STR:1.00*G(1,G)+1.50*Q2(3,Q)"),
                                      QStringLiteral("STR:1.35*G(1,G)+1.50*Q2(3,Q)")}));
    EXPECT_EQ(ReglesCombi->NbCombisMaxi, 6);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CMC.CombiMaxiRegle, UFichierReglesCombi::FichierReglesCombi->regles[0]);
    // The slot is the position of the class in the list, not the number of the case.
    EXPECT_EQ(c->CombiMaxiCh[0], g->ChrgtCmb);
    EXPECT_EQ(c->CombiMaxiCh[1], nullptr);
    EXPECT_EQ(c->CombiMaxiClasseDuree1, 1);
    EXPECT_EQ(ChrgtDuTermeCombi(c, 0), g);
    EXPECT_EQ(ChrgtDuTermeCombi(c, 1), nullptr);
    // 32 is one past the last slot and must give null, not a read outside the array.
    EXPECT_EQ(ChrgtDuTermeCombi(c, 32), nullptr);
    const TCombiMaxi* c6 = c->chn->chn->chn->chn->chn;
    EXPECT_EQ(c6->CombiMaxiClasseDuree1, 3);
    EXPECT_DOUBLE_EQ(c6->CMC.CombiMaxiCoefs[1], 1.5);
    // The generator keeps the tail of the chain, which has to follow the last combination added.
    EXPECT_EQ(ReglesCombi->LCMlast, c6);
    EXPECT_EQ(ReglesCombi->TableDesTorseurs().size(), 6u);

    // Argument 1 asks for the ultimate combinations and 2 for the service ones, which are none
    // here as the ELS rule of the set is inactive.
    EXPECT_EQ(UReglesCombiFR::ListeTexteCombinaisons(1),
              QStringLiteral("Nombre de combinaisons ELU : 6\r\n") + Textes(c).join(QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n"));
    EXPECT_EQ(UReglesCombiFR::ListeTexteCombinaisons(2),
              QStringLiteral("Nombre de combinaisons ELS : 0\r\n"));
}

TEST_F(CombinaisonsECTest, TheTwoDecimalKeyIsShared)
{
    // 1.351 and 1.349 differ but both print as 1.35. The key uses the two-decimal coefficients
    // without the rule's name, so R2 finds its combinations already present and the first rule
    // keeps them: two results, not four.
    ChargerJeu(Jeu(Type("G", 0, 0, 0, 0, 1, QStringLiteral("A\t1\t1.351\tB\t1\t1.349")),
                   QStringLiteral("R1\tT\t2\tA\t1\t0\t0\t\r\nR2\tT\t2\tB\t1\t0\t0\t\r\n")));
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    AnalyserListesClasses(QStringLiteral("1"), false);
    EXPECT_EQ(Textes(ReglesCombi->ListeCombisMaxi()),
              (QStringList{QStringLiteral("R1:1.00*G(1,G)"), QStringLiteral("R1:1.35*G(1,G)")}));
}

TEST(TableClesCombis, ACrcCollisionLosesNoCombination)
{
    // Two distinct key texts with the same CRC-32 (found by a birthday search).
    const QString a = QStringLiteral("1.50*382108+1.05*505210");
    const QString b = QStringLiteral("0.90*51504+1.50*732684");
    // Checks the premise first: without equal checksums the insertions below would prove nothing.
    ASSERT_EQ(U_CRC::CRCChaine(a), U_CRC::CRCChaine(b));
    TTableClesCombis cles;
    EXPECT_TRUE(cles.Ajouter(a));
    EXPECT_TRUE(cles.Ajouter(b));
    // Ajouter returns false for a text already present. Both texts are tried again because the
    // second shares its checksum with the first and must be remembered in its own right.
    EXPECT_FALSE(cles.Ajouter(a));
    EXPECT_FALSE(cles.Ajouter(b));
}

TEST_F(CombinaisonsECTest, RefusedClassLists)
{
    ChargerJeu(JeuStandard());
    CasType(1, QStringLiteral("G"), 1);
    CasType(2, QStringLiteral("Q"), 2);
    CasType(3, QStringLiteral("AC"), 3);
    CasType(4, QStringLiteral("AE"), 4);
    const QString mauvaise = QStringLiteral("mauvaise liste de classes");
    QStringList trente_trois;
    for (int i = 0; i < 33; ++i)
        trente_trois.append(QStringLiteral("1"));
    struct Cas_
    {
        QString liste;
        bool depl;
    };
    // In order: a class that is not a number, a class without cases, a variable class before the
    // permanent one, an accidental class in a displacement list, two accidental classes, 33
    // classes where a combination has 32 slots, and a second list left empty by its leading 0.
    const Cas_ refusees[] = {
        {QStringLiteral("1,x"), false},   {QStringLiteral("1,9"), false},   {QStringLiteral("2,1"), false},
        {QStringLiteral("1,3"), true},    {QStringLiteral("1,3,4"), false}, {trente_trois.join(u','), false},
        {QStringLiteral("1,2 0"), false},
    };
    for (const Cas_& c : refusees) {
        SCOPED_TRACE(c.liste.toStdString());
        EXPECT_EQ(ErreurCombi([&c] { AnalyserListesClasses(c.liste, c.depl); }), mauvaise);
    }

    // Starts from an empty store, so that the count of three below does not depend on what the
    // refused texts left behind.
    ListesMaxi.clear();
    // Three lists separated by spaces, the double space adding none. The 0 stops the first list
    // before the unknown class 9 is looked at, and the last list holds exactly 32 classes, the
    // largest size accepted.
    AnalyserListesClasses(QStringLiteral("1,2,0,9  1,3 ") + trente_trois.mid(1).join(u','), false);
    ASSERT_EQ(ListesMaxi.size(), 3u);
    EXPECT_EQ(ListesMaxi[0].NbClasses, 2); // 0 ends the list
    EXPECT_EQ(ListesMaxi[0].LCL[1]->NumCl, 2);
    EXPECT_EQ(ListesMaxi[1].TypeLCLacc, typebaseA);
    EXPECT_EQ(ListesMaxi[2].NbClasses, 32);
    // The second argument chooses the destination: false fills ListesMaxi, true would fill
    // ListesMaxiDep.
    EXPECT_TRUE(ListesMaxiDep.empty());
}

TEST_F(CombinaisonsECTest, TheAccidentalListHasOnlyTheAccidentalRules)
{
    ChargerJeu(JeuStandard());
    // The rule is named ACC in the set, so the lookup ignores case.
    EXPECT_TRUE(UFichierReglesCombi::ActiverRegleCombi(QStringLiteral("acc")));
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    CasType(2, QStringLiteral("AC"), 4, QStringLiteral("choc"));
    AnalyserListesClasses(QStringLiteral("1,4"), false);
    // STR is still active, yet it gives nothing here: the accidental class in the list limits it
    // to accidental rules. AC has the gammas 1 and 1, which count as one choice, so there are two
    // factors of G times with or without the shock.
    EXPECT_EQ(Textes(ReglesCombi->ListeCombisMaxi()),
              (QStringList{QStringLiteral("ACC:1.00*G(1,G)"), QStringLiteral("ACC:1.35*G(1,G)"),
                           QStringLiteral("ACC:1.00*G(1,G)+1.00*choc(2,AC)"),
                           QStringLiteral("ACC:1.35*G(1,G)+1.00*choc(2,AC)")}));

    // The start of an analysis puts the rules' activity back to its default.
    ViderCombinaisonsMaxi();
    EXPECT_FALSE(
        UFichierReglesCombi::FichierReglesCombi->TrouverRegleParNom(QStringLiteral("ACC"))->RglActive);
    EXPECT_TRUE(
        UFichierReglesCombi::FichierReglesCombi->TrouverRegleParNom(QStringLiteral("STR"))->RglActive);
    // The same call empties the cases, the classes, the lists and the generated chain, while the
    // loaded rules stay.
    EXPECT_TRUE(ChrgtsCmb.empty());
    EXPECT_TRUE(ClassesCh.empty());
    EXPECT_TRUE(ListesMaxi.empty());
    EXPECT_EQ(ReglesCombi->FListeCombisMaxi, nullptr);
}

TEST_F(CombinaisonsECTest, PsiFactorsByPosition)
{
    // Dominant = 1, accompanying = psi0; then dominant falling back to psi1, principal
    // accompanying psi1, the others psi2.
    ChargerJeu(JeuStandard(QStringLiteral("R610\tT\t2\tA\t1\t2\t2\t\r\nRFB\tT\t2\tA\t0\t3\t4\t\r\n")));
    // All three rules STR, R610 and RFB are loaded active, so they are switched off and the one
    // under test switched on alone.
    UFichierReglesCombi::DesactiverReglesCombi();
    UFichierReglesCombi::ActiverRegleCombi(QStringLiteral("R610"));
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    TChrgt* q = CasType(2, QStringLiteral("Q"), 2, QStringLiteral("Q"));
    CasType(3, QStringLiteral("W"), 3, QStringLiteral("W"));
    AnalyserListesClasses(QStringLiteral("1,2,3"), false);
    const TCombiMaxi* c = ReglesCombi->ListeCombisMaxi();
    // With W accompanying, psi0 applies: 1.50 · 0.6 = 0.90. When W dominates on the next line it
    // is Q that is reduced, 1.50 · 0.7 = 1.05.
    EXPECT_NE(Trouver(c, QStringLiteral("R610:1.35*G(1,G)+1.50*Q(2,Q)+0.90*W(3,W)")), nullptr);
    EXPECT_NE(Trouver(c, QStringLiteral("R610:1.35*G(1,G)+1.05*Q(2,Q)+1.50*W(3,W)")), nullptr);

    // The case's own psi factors replace its type's when its psi0 is not 0.
    UFichierReglesCombi::DesactiverReglesCombi();
    UFichierReglesCombi::ActiverRegleCombi(QStringLiteral("RFB"));
    // Without these own factors Q would take the 0.5 of its type as psi1 and give 0.75 instead of
    // the 1.50 · 0.8 = 1.20 expected below.
    q->SetPSI({0.9, 0.8, 0.4});
    CasType(4, QStringLiteral("S"), 4, QStringLiteral("S"));
    // The lists of the first part must go first, or the old list 1,2,3 would stand beside the new
    // one.
    ListesMaxi.clear();
    AnalyserListesClasses(QStringLiteral("1,2,3,4"), false);
    // The chain made with R610 is dropped so that the next request generates again, now with RFB,
    // the new factors and the fourth class.
    ReglesCombi->ClearCombis();
    c = ReglesCombi->ListeCombisMaxi();
    // Q dominant: psi1 (own) 0.8; W principal accompanying: psi1 0.2; S other: psi2 0.
    EXPECT_NE(Trouver(c, QStringLiteral("RFB:1.35*G(1,G)+1.20*Q(2,Q)+0.30*W(3,W)")), nullptr);
    // S dominant: psi1 0.2; Q principal: 0.8; W other: psi2 0.
    EXPECT_NE(Trouver(c, QStringLiteral("RFB:1.35*G(1,G)+1.20*Q(2,Q)+0.30*S(4,S)")), nullptr);
}

TEST_F(CombinaisonsECTest, AnAbsentClassLeavesAGapBeforeTheNextTerms)
{
    ChargerJeu(JeuStandard());
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    CasType(2, QStringLiteral("Q"), 2, QStringLiteral("Q"));
    TChrgt* w = CasType(3, QStringLiteral("W"), 3, QStringLiteral("W"));
    AnalyserListesClasses(QStringLiteral("1,2,3"), false);
    const TCombiMaxi* c =
        Trouver(ReglesCombi->ListeCombisMaxi(), QStringLiteral("STR:1.35*G(1,G)+1.50*W(3,W)"));
    ASSERT_NE(c, nullptr);
    // Class 2 has no load in this combination and its slot stays empty; W keeps slot 2, its place
    // in the list. Code that stops at the first empty slot would lose the wind.
    EXPECT_EQ(c->CombiMaxiCh[1], nullptr);
    EXPECT_EQ(ChrgtDuTermeCombi(c, 2), w);
    EXPECT_EQ(c->CombiMaxiClasseDuree1, 5);
    // Its row of the stored list keeps the wind term.
    const QStringList lignes = ReglesCombi->ListeCombisPourEdition().split(QStringLiteral("\r\n"));
    // A row has one coefficient per load case, with 0.000 for the absent Q, and ends with the
    // verification type of the rule, here 2.
    EXPECT_TRUE(lignes.contains(QStringLiteral("1.350\t0.000\t1.500\t2"))) << lignes.join(u'|').toStdString();
}

TEST_F(CombinaisonsECTest, QuasiPermanentPartnerOfTheDisplacements)
{
    ChargerJeu(JeuStandard());
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    CasType(2, QStringLiteral("Q"), 2, QStringLiteral("Q"));
    TChrgt* q2 = CasType(3, QStringLiteral("Q"), 2, QStringLiteral("Q2"));
    q2->SetPSI({0.5, 0.4, 0.2});
    // With true the list feeds the displacement generator, ReglesCombi2, whose combinations each
    // carry a quasi-permanent partner.
    AnalyserListesClasses(QStringLiteral("1,2"), true);
    // The ELS rule is loaded inactive and is still the one used: the displacement rule is looked
    // up by verification type, not by its activity.
    EXPECT_EQ(RegleDeplEnVigueur(), UFichierReglesCombi::FichierReglesCombi->TrouverRegle(typeverifELScar));
    // The set has no quasi-permanent rule, so the built-in default takes its place.
    EXPECT_EQ(RegleDeplQPEnVigueur(), &UFichierReglesCombi::RegleQPDefaut);
    const TCombiMaxi* tete = ReglesCombi2->ListeCombisMaxi();
    const TCombiMaxi* c = Trouver(tete, QStringLiteral("ELS:1.35*G(1,G)+1.50*Q(2,Q)"));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->CM_QP, nullptr);
    // The partner has the same loads with other factors: G goes back to 1.00 from 1.35, and Q
    // falls from 1.50 to its psi2, 0.30.
    EXPECT_EQ(c->CM_QP->CMC.CombiMaxiTxt, QStringLiteral("règleQPdéfaut:1.00*G(1,G)+0.30*Q(2,Q)"));
    EXPECT_EQ(c->CM_QP->CMC.CombiMaxiRegle, &UFichierReglesCombi::RegleQPDefaut);
    // The partner hangs from its own combination and is not linked into a chain, so walking the
    // main list does not meet it.
    EXPECT_EQ(c->CM_QP->chn, nullptr);
    const TCombiMaxi* c2 = Trouver(tete, QStringLiteral("ELS:1.00*G(1,G)+1.50*Q2(3,Q)"));
    ASSERT_NE(c2, nullptr);
    // Q2 has a psi0 of its own that is not 0, so its own psi2 of 0.2 replaces the 0.3 of the type.
    EXPECT_EQ(c2->CM_QP->CMC.CombiMaxiTxt, QStringLiteral("règleQPdéfaut:1.00*G(1,G)+0.20*Q2(3,Q)"));
    EXPECT_EQ(Trouver(tete, QStringLiteral("ELS:1.00*G(1,G)"))->CM_QP->CMC.CombiMaxiTxt,
              QStringLiteral("règleQPdéfaut:1.00*G(1,G)"));
    // Nothing of the MAXI generation.
    EXPECT_EQ(ReglesCombi->NbCombisMaxi, 0);
    // Two factors of G times three choices for class 2, counted as service combinations although
    // ReglesCombi has generated nothing.
    EXPECT_EQ(UReglesCombiFR::ListeTexteCombinaisons(2).section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("Nombre de combinaisons ELS : 6"));
}

TEST_F(CombinaisonsECTest, AStoredListReadBackGivesTheSameTerms)
{
    // A frequent rule beside the ultimate one: the stored list has two groups.
    ChargerJeu(JeuStandard(QStringLiteral("FREQ\tT\t7\tA\t3\t4\t4\t\r\n")));
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    CasType(2, QStringLiteral("Q"), 2, QStringLiteral("Q"));
    CasType(3, QStringLiteral("W"), 3, QStringLiteral("W"));
    Cas(4); // a case without type has its column too
    UO_Chrgt::OrganiserCasDeCharge();
    AnalyserListesClasses(QStringLiteral("1,2,3"), false);
    // The terms are copied as plain values because reading the stored list back replaces the
    // chain, and pointers into it would no longer hold.
    std::vector<std::vector<std::pair<qint32, double>>> avant;
    std::vector<qint32> typesAvant;
    for (const TCombiMaxi* c = ReglesCombi->ListeCombisMaxi(); c; c = c->chn) {
        avant.push_back(Termes(c));
        typesAvant.push_back(c->CMC.CombiMaxiRegle->TypeVerif);
    }
    ASSERT_FALSE(avant.empty());
    // The stored list holds the ultimate combinations first, then the service ones.
    std::vector<size_t> ordre(avant.size());
    for (size_t i = 0; i < ordre.size(); ++i)
        ordre[i] = i;
    // The sort must be stable: inside a group the stored list keeps the order of generation, and
    // the comparison below goes row by row.
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&](size_t a, size_t b) { return typesAvant[a] < typesAvant[b]; });
    std::vector<std::vector<std::pair<qint32, double>>> avantGroupes;
    std::vector<qint32> typesGroupes;
    for (size_t i : ordre) {
        avantGroupes.push_back(avant[i]);
        typesGroupes.push_back(typesAvant[i]);
    }
    // Makes sure that both an ultimate and a service group exist; with one group the reordering
    // would not be tested.
    ASSERT_NE(typesGroupes.front(), typesGroupes.back());
    UReglesCombiFR::ModeReglementCombi = 0;
    // In mode 0 there is no list to store, and the text is empty.
    EXPECT_EQ(UReglesCombiFR::TexteCombisPourEdition(), QString());
    UReglesCombiFR::ModeReglementCombi = 1;
    const QString liste = UReglesCombiFR::TexteCombisPourEdition();
    const QStringList lignes = liste.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("liste créée le ")));
    EXPECT_EQ(lignes[1], QStringLiteral("    1 (G)\t    2 (Q)\t    3 (W)\t    4 (cas4)\ttype vérif"));
    EXPECT_EQ(lignes[2], QStringLiteral("ELU"));
    // The first row is G alone with its lower factor. The untyped case 4 keeps its column at
    // 0.000, so the columns match the cases in number and order.
    EXPECT_EQ(lignes[3], QStringLiteral("1.000\t0.000\t0.000\t0.000\t2"));
    // Three separators divide four groups. The text ends with the heading of the last one, which
    // is empty here but still written.
    EXPECT_EQ(liste.count(QStringLiteral("###\r\n")), 3);
    EXPECT_TRUE(liste.endsWith(QStringLiteral("ELS quasi-permanente\r\n")));

    // Read back through the study's section, with or without a closing "###".
    for (const QString& texte : {liste, liste + QStringLiteral("###\r\n")}) {
        // With this flag the generation takes its combinations from the text stored in the
        // document and not from class lists.
        UGlobAnalyse::MaxiSansListes = true;
        // The text is captured by value because the function object is kept in a global and is
        // called after this statement.
        UGlobAnalyse::LiensDocument.GetData = [texte](const QString& s) {
            return s == QLatin1String("LISTECOMBIS") ? texte : QString();
        };
        UReglesCombiFR::GenererCombinaisons();
        std::vector<std::vector<std::pair<qint32, double>>> apres;
        std::vector<qint32> typesApres;
        // The member is read directly, not through ListeCombisMaxi, to look at what the reading
        // produced.
        for (const TCombiMaxi* c = ReglesCombi->FListeCombisMaxi; c; c = c->chn) {
            apres.push_back(Termes(c));
            typesApres.push_back(c->CMC.CombiMaxiRegle->TypeVerif);
            // Combinations read back do not point to the rules of the set but to a table of custom
            // rules indexed by verification type, since a row stores the type and not the name of
            // the rule.
            EXPECT_EQ(c->CMC.CombiMaxiRegle,
                      &UFichierReglesCombi::ReglesPerso[size_t(c->CMC.CombiMaxiRegle->TypeVerif)]);
        }
        // The list keeps three decimals.
        ASSERT_EQ(apres.size(), avantGroupes.size());
        for (size_t i = 0; i < apres.size(); ++i) {
            ASSERT_EQ(apres[i].size(), avantGroupes[i].size()) << i;
            for (size_t k = 0; k < apres[i].size(); ++k) {
                EXPECT_EQ(apres[i][k].first, avantGroupes[i][k].first);
                // Half a unit of the third decimal is the most that rounding in the text can
                // change.
                EXPECT_NEAR(apres[i][k].second, avantGroupes[i][k].second, 5e-4);
            }
        }
        EXPECT_EQ(typesApres, typesGroupes);
    }
    EXPECT_TRUE(
        ReglesCombi->FListeCombisMaxi->CMC.CombiMaxiTxt.startsWith(QStringLiteral("STR/GEO (perso):")));
}

TEST_F(CombinaisonsECTest, AStoredListThatDoesNotFit)
{
    ChargerJeu(JeuStandard());
    CasType(1, QStringLiteral("G"), 1, QStringLiteral("G"));
    CasType(2, QStringLiteral("Q"), 2, QStringLiteral("Q"));
    UGlobAnalyse::MaxiSansListes = true;
    QString texte;
    // Captured by reference, so assigning texte below changes what the next generation reads
    // without installing the function again.
    UGlobAnalyse::LiensDocument.GetData = [&texte](const QString&) { return texte; };
    struct Cas_
    {
        const char* quoi;
        QString liste;
        qint32 nombre;
    };
    // The first line is a free heading. Columns that do not match the cases, by number or by
    // count, reject the whole list. A row with type 9 is dropped alone, while the type 8 row after
    // it is kept. A blank line does not end the group, and a repeated row counts once.
    const Cas_ cas[] = {
        {"bonne", QStringLiteral("c\r\n1 (G)\t2 (Q)\ttype vérif\r\nELU\r\n1\t1.5\t2\r\n"), 1},
        {"autres numéros", QStringLiteral("c\r\n1 (G)\t3 (Q)\ttype vérif\r\nELU\r\n1\t1.5\t2\r\n"), 0},
        {"une colonne de trop",
         QStringLiteral("c\r\n1 (G)\t2 (Q)\t3 (W)\ttype vérif\r\nELU\r\n1\t1.5\t0\t2\r\n"), 0},
        {"type hors des règles",
         QStringLiteral("c\r\n1 (G)\t2 (Q)\ttype vérif\r\nELU\r\n1\t1.5\t9\r\n1\t0\t8\r\n"), 1},
        {"ligne vide et doublon",
         QStringLiteral("c\r\n1 (G)\t2 (Q)\ttype vérif\r\nELU\r\n1\t0\t2\r\n\r\n1\t0\t2\r\n"), 1},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.quoi);
        texte = c.liste;
        UReglesCombiFR::GenererCombinaisons();
        EXPECT_EQ(ReglesCombi->NbCombisMaxi, c.nombre);
    }
    // An empty or blank text raises an error, unlike a list that does not fit, which just gives
    // zero combinations.
    for (const QString& vide : {QString(), QStringLiteral(" \r\n")}) {
        texte = vide;
        const QString e = ErreurDe([] { UReglesCombiFR::GenererCombinaisons(); });
        EXPECT_TRUE(e.contains(QStringLiteral("aucune liste de combinaisons n'est enregistrée")))
            << e.toStdString();
    }
}

TEST_F(CombinaisonsECTest, RefusedClassesAndTypes)
{
    ChargerJeu(JeuStandard());
    CasType(1, QStringLiteral("G"), 1);
    // A class holds a single base type: G has base 0 and Q base 2, so Q cannot join class 1.
    EXPECT_EQ(
        MessageErreurDe([] { CasType(2, QStringLiteral("Q"), 1); }),
        QStringLiteral("** erreur le \"type de base\" du chargement 2 est incompatible avec avec celui des "
                       "autres chargements de la classe"));
    EXPECT_EQ(MessageErreurDe([] { CasType(-5, QStringLiteral("ZZ"), 1); }),
              QStringLiteral("** erreur Repère de type inconnu : ZZ dans le chargement n° -5"));
    // Another class number takes the record out of its first class.
    TChrgt* g = CasType(6, QStringLiteral("G"), 1);
    g->SetClasseChrgt(7);
    // One case is left in class 1: case 6 has moved to class 7, and the two refused cases were not
    // filed there.
    EXPECT_EQ(ClassesCh[size_t(TrouverClasse(1))]->ChrgtsDeLaClasse.size(), 1u);
    EXPECT_EQ(ClassesCh[size_t(TrouverClasse(7))]->ChrgtsDeLaClasse.front(), g->ChrgtCmb);
    EXPECT_EQ(g->ChrgtCmb->ChrgtRepType(), QStringLiteral("G"));

    // A new data set frees the types: no record keeps one.
    ChargerJeu(JeuStandard());
    // The record outlives the set it was typed from. Its pointer must be null, not left on a freed
    // type, and the mark then reads as an underscore.
    EXPECT_EQ(g->ChrgtCmb->ChrgtType, nullptr);
    EXPECT_EQ(g->ChrgtCmb->ChrgtRepType(), QStringLiteral("_"));
}

TEST_F(CombinaisonsECTest, ARuleWithoutTheGammaFactorOfAType)
{
    // The rule asks for the gamma letter Z, while the types of the set offer A alone.
    ChargerJeu(JeuStandard(QStringLiteral("RZ\tT\t2\tZ\t1\t0\t0\t\r\n")));
    CasType(1, QStringLiteral("G"), 1);
    AnalyserListesClasses(QStringLiteral("1"), false);
    // Loading and list analysis accept such a rule; the error comes when the combinations are
    // generated, and it names the rule, the letter and the type.
    EXPECT_EQ(ErreurCombi([] { ReglesCombi->ListeCombisMaxi(); }),
              QStringLiteral("règle RZ : pas de coefficient gamma Z pour le type G"));
}

TEST_F(CombinaisonsECTest, TooManyCombinations)
{
    ChargerJeu(Jeu(Type("G", 0, 0, 0, 0, 1, QStringLiteral("A\t1\t1")) +
                       Type("Q", 2, 0.7, 0.5, 0.3, 3, QStringLiteral("A\t0\t1.5")),
                   QStringLiteral("STR\tT\t2\tA\t1\t0\t0\t\r\n")));
    // 1000 permanent cases times 201 choices of the variable class: more than the limit.
    auto enregistrement = [](qint32 numero, const char* repere, qint32 classe) {
        // The records are created without a load case behind them, which is enough for the
        // generator and avoids building 1200 full cases.
        TChrgtCmb* rec = AjouterChrgtCmb(nullptr);
        rec->ChrgtNum = numero;
        rec->ChrgtNom = QString::fromLatin1(repere);
        rec->SetChrgtRepType(QString::fromLatin1(repere));
        rec->ChrgtClasse = classe;
        // Comes last, because the record is filed under the class number and type given just
        // above.
        InscrireChrgtCmbDansClasse(rec);
    };
    for (qint32 i = 1; i <= 1000; ++i)
        enregistrement(i, "G", 1);
    for (qint32 i = 1001; i <= 1200; ++i)
        enregistrement(i, "Q", 2);
    AnalyserListesClasses(QStringLiteral("1,2"), false);
    // Each G counts once, as its gammas are 1 and 1, so 1000 · (200 + 1) = 201000 combinations
    // would be needed.
    EXPECT_EQ(ErreurCombi([] { ReglesCombi->GenererCombis(); }),
              QStringLiteral("trop de combinaisons générées"));
    // Nothing partial is left after the failure: the chain is gone and the count is back to zero.
    EXPECT_EQ(ReglesCombi->FListeCombisMaxi, nullptr);
    EXPECT_EQ(ReglesCombi->NbCombisMaxi, 0);
}
