/*
 * Checks how French load-combination rules are read, looked up, applied to load cases, printed and
 * written back. The fixture loads a data set with letters G, Q and N but no rules. A test then
 * either passes rules text straight to AnalyserReglesFR or loads a whole set containing it, and
 * both routes fill the shared list JeuxReglesFR. The generation tests then declare cases, organise
 * them, give the class lists and read each set's linked chain of combinations. The rule sets,
 * mode, cases and recorded messages are global state, so the order of these steps matters.
 */
#include "ChargementsTest.h"

#include "DonneesTest.h"
#include "model/UO_Materiau.h"

#include <gtest/gtest.h>

using namespace UReglesCombiFR;

namespace {

// An FR data set with the letters G, Q and N and the given rules text.
QString JeuFR(const QString& regles)
{
    // The rules go between the two "*" lines, so a non-empty text must end with \r\n or the
    // closing "*" would be glued to its last rule.
    return QStringLiteral("version:2\tFR\tESSAI\r\nG\tpermanentes\r\nQ\texploitation\r\nN\tneige\r\n*\r\n") +
           regles + QStringLiteral("*\r\n");
}

// Mask of one type letter, with A as bit 0: G gives 1 << 6 = 64 and Q gives 1 << 16 = 65536, so a
// rule on G and Q has Combi 65600. Meant for capital letters, whose highest shift is 25.
constexpr qint32 Bit(char c)
{
    return qint32(1u << (c - 'A'));
}

class ReglesFRTest : public ChargementsTest
{
protected:
    void SetUp() override
    {
        ChargementsTest::SetUp();
        UO_Materiau::Initialiser();
        ChargerJeu(JeuFR(QString()));
        // As whoever loads a set does.
        ModeReglementCombi = 0;
    }

    void TearDown() override
    {
        ChargementsTest::TearDown();
        UO_Materiau::Finaliser();
    }

    // The rules text read against the types of the loaded set; the message shown, if any.
    static QString Lire(const QString& texte)
    {
        // Messages accumulate, so they are cleared first; the returned string then holds this
        // reading's messages alone, and an empty one means none was shown.
        KQZR::Utils::EffacerMessagesEnregistres();
        AnalyserReglesFR(texte);
        return MessagesBoites().join(u'|');
    }

    // Cases of letter G in class 1 and of letter Q in class 2 (numbers given), organised.
    static void Cas2Classes(std::initializer_list<qint32> g, std::initializer_list<qint32> q)
    {
        for (qint32 n : g)
            CasType(n, QStringLiteral("G"), 1);
        for (qint32 n : q)
            CasType(n, QStringLiteral("Q"), 2);
        // Organising comes after the last case is declared, because generation finds no case
        // before it (see GenerationBeforeTheOrganisation). An empty list simply leaves its class
        // without cases.
        UO_Chrgt::OrganiserCasDeCharge();
    }
};

} // namespace

TEST_F(ReglesFRTest, TheCM66Set)
{
    // Set to the other value on purpose, so that the 0 expected below can only come from the
    // reading.
    ModeReglementCombi = 1;
    EXPECT_EQ(Lire(QStringLiteral("REG CM66\r\nU 1.33 G 1.5 Q\r\nS 1 G 1 Q\r\n")), QString());
    EXPECT_EQ(ModeReglementCombi, 0);
    // An ASSERT, since the lines below index the list and dereference its first element.
    ASSERT_EQ(JeuxReglesFR.size(), 1u);
    const TReglesCombiFR* j = JeuxReglesFR[0];
    EXPECT_EQ(j->NomRegltCombi, QStringLiteral("CM66"));
    EXPECT_EQ(j->codeReglementCombi, 4113);
    ASSERT_EQ(j->ReglesFR.size(), 2u);
    EXPECT_EQ(j->NbReglesFR, 2);
    const TRegleFR& u = j->ReglesFR[0];
    EXPECT_TRUE(u.Ult);
    EXPECT_DOUBLE_EQ(u.GammasFR['G' - 'A'], 1.33);
    EXPECT_DOUBLE_EQ(u.GammasFR['Q' - 'A'], 1.5);
    // A letter that the rule does not name keeps the factor 0 and has no bit in Combi.
    EXPECT_DOUBLE_EQ(u.GammasFR['N' - 'A'], 0.0);
    EXPECT_EQ(u.Combi, Bit('G') | Bit('Q'));
    const TRegleFR& s = j->ReglesFR[1];
    EXPECT_FALSE(s.Ult);
    EXPECT_DOUBLE_EQ(s.GammasFR['G' - 'A'], 1.0);
    EXPECT_DOUBLE_EQ(s.GammasFR['Q' - 'A'], 1.0);
    // The lookup ignores case and surrounding blanks. For an unknown name, the index form answers
    // -1 and the pointer form null.
    EXPECT_EQ(TrouverRegleCombiFR(QStringLiteral(" cm66 ")), j);
    EXPECT_EQ(IndexRegleCombiFR(QStringLiteral("CB71")), -1);
    EXPECT_EQ(RegleCombiFRParNom(QStringLiteral("CB71")), nullptr);
}

TEST_F(ReglesFRTest, FormsOfTheLines)
{
    // No blank before the letter, lower case, comments, blanks inside the name.
    EXPECT_EQ(Lire(QStringLiteral("reg c b 71 ; le bois\r\n; une ligne\r\n\r\nu 1.35G+1.5q\r\nS 1 G\r\n")),
              QString());
    ASSERT_EQ(JeuxReglesFR.size(), 1u);
    EXPECT_EQ(JeuxReglesFR[0]->NomRegltCombi, QStringLiteral("CB71"));
    EXPECT_EQ(JeuxReglesFR[0]->codeReglementCombi, 4161);
    ASSERT_EQ(JeuxReglesFR[0]->ReglesFR.size(), 2u);
    EXPECT_DOUBLE_EQ(JeuxReglesFR[0]->ReglesFR[0].GammasFR['G' - 'A'], 1.35);
    EXPECT_DOUBLE_EQ(JeuxReglesFR[0]->ReglesFR[0].GammasFR['Q' - 'A'], 1.5);
    EXPECT_EQ(JeuxReglesFR[0]->ReglesFR[1].Combi, Bit('G'));
    // A name outside the regulations' list is kept with code 0; an empty text frees every set.
    EXPECT_EQ(Lire(QStringLiteral("REG MAISON\r\nU 1 G\r\n")), QString());
    // Index 0 is now MAISON and no longer CB71: a new reading replaces the earlier sets instead of
    // adding to them.
    EXPECT_EQ(JeuxReglesFR[0]->codeReglementCombi, 0);
    ModeReglementCombi = 1;
    AnalyserReglesFR(QString());
    EXPECT_TRUE(JeuxReglesFR.empty());
    // Reading a set puts the mode back to 0, as TheCM66Set shows, but an empty text leaves it as
    // it was.
    EXPECT_EQ(ModeReglementCombi, 1);
}

TEST_F(ReglesFRTest, ReadingErrors)
{
    // One faulty text, the end of the message it must give after the common prefix, and the number
    // of sets left in the list afterwards.
    struct Cas_
    {
        const char* texte;
        const char* message;
        size_t jeux;
    };
    // Line numbers start at 1 and count comment and blank lines: in the fourth text the X line is
    // the 4th, after REG, a comment and a blank. The count of sets includes one whose REG line was
    // accepted before a later line failed, hence 2 for REG A, REG B and then the unknown QQ. A
    // duplicate REG adds nothing.
    const Cas_ cas[] = {
        {"REG CM66\r\nU 1 G\r\nREG CM66\r\nU 1 Q\r\n", "3 : \r  CM66 : ce nom de règlement existe déjà", 1},
        {"U 1 G\r\n", "1 : \r  manque cde REG", 0},
        {"REG A\r\n; rien\r\n\r\nX 1 G\r\n", "4 : \r  la ligne doit commencer par S ou U", 1},
        {"REG A\r\nU G\r\n", "2 : \r  coefficient absent ou faux", 1},
        {"REG A\r\nU\r\n", "2 : \r  coefficient absent ou faux", 1},
        {"REG A\r\nU 1..5 G\r\n", "2 : \r  coefficient absent ou faux", 1},
        {"REG A\r\nU 1.5 1.5\r\n", "2 : \r  manque nom du type de charge", 1},
        {"REG A\r\nU 1 G 1.5\r\n", "2 : \r  manque nom du type de charge", 1},
        {"REG A\r\nU 1.5 Z\r\n", "2 : \r  Z : nom de type inconnu", 1},
        {"REG A\r\nREG B\r\nS 1 G 2 QQ\r\n", "3 : \r  QQ : nom de type inconnu", 2},
    };
    for (const Cas_& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Lire(QString::fromUtf8(c.texte)),
                  QStringLiteral("lecture fichier combi : erreur en ligne ") + QString::fromUtf8(c.message));
        // The sets read before the error stay.
        EXPECT_EQ(JeuxReglesFR.size(), c.jeux);
    }
    // Through the data set: the set loads, the rules error is shown once.
    KQZR::Utils::EffacerMessagesEnregistres();
    UFichierReglesCombi::FichierReglesCombi->LoadFromString(JeuFR(QStringLiteral("REG A\r\nX\r\n")));
    // A fault in the rules does not make the whole file count as unreadable, and set A, opened
    // before the bad line, is kept.
    EXPECT_TRUE(UFichierReglesCombi::FichierReglesCombi->fichierOK);
    EXPECT_EQ(MessagesBoites().size(), 1);
    EXPECT_EQ(JeuxReglesFR.size(), 1u);
}

TEST_F(ReglesFRTest, WalkingTheClasses)
{
    ChargerJeu(JeuFR(QStringLiteral("REG T\r\nU 1.33 G 1.5 Q\r\nU 1.33 G\r\nU 1.5 Q\r\n")));
    Cas2Classes({1, 2}, {3, 4});
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1,2"), false);
    TReglesCombiFR* j = JeuxReglesFR[0];
    const TCombiMaxi* c = j->ListeCombisMaxi();
    // The walk takes a case of class 1, gives it alone, then adds each case of class 2 in turn: 2
    // × (1 + 2) = 6 combinations. The third rule allows Q alone, yet no such combination appears,
    // since each one starts from a class 1 case.
    EXPECT_EQ(Textes(c), (QStringList{QStringLiteral("1.33*G(=1)"), QStringLiteral("1.33*G(=1)+1.50*Q(=3)"),
                                      QStringLiteral("1.33*G(=1)+1.50*Q(=4)"), QStringLiteral("1.33*G(=2)"),
                                      QStringLiteral("1.33*G(=2)+1.50*Q(=3)"),
                                      QStringLiteral("1.33*G(=2)+1.50*Q(=4)")}));
    ASSERT_NE(c, nullptr);
    // Second link of the chain, G(=1)+Q(=3), whose term of index 1 is the Q one. CMC carries the
    // factored coefficients (1.5 here), while CMCFR carries the same terms with coefficient 1 and
    // a text without factors.
    const TCombiMaxi* c2 = c->chn;
    EXPECT_TRUE(c2->CombiMaxiUlt);
    EXPECT_EQ(c2->CMCFR.CombiMaxiTxt, QStringLiteral("G(=1)+Q(=3)"));
    EXPECT_DOUBLE_EQ(c2->CMC.CombiMaxiCoefs[1], 1.5);
    EXPECT_DOUBLE_EQ(c2->CMCFR.CombiMaxiCoefs[1], 1.0);
    EXPECT_EQ(UCombinaisonsEC::ChrgtDuTermeCombi(c2, 1), UO_Chrgt::TrouverChrgt(3, 0));
    EXPECT_EQ(c2->CMC.CombiMaxiRegle, nullptr);
    EXPECT_EQ(j->NbCombisMaxi, 6);
}

TEST_F(ReglesFRTest, TwoCasesOfTheSameLetterInTwoClasses)
{
    ChargerJeu(JeuFR(QStringLiteral("REG T\r\nU 1.33 G\r\n")));
    CasType(1, QStringLiteral("G"), 1);
    CasType(2, QStringLiteral("G"), 2);
    UO_Chrgt::OrganiserCasDeCharge();
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1,2"), false);
    // The rule names G once but also serves the pair: the letters present decide, not the number
    // of cases, and each case takes the 1.33 factor.
    EXPECT_EQ(Textes(JeuxReglesFR[0]->ListeCombisMaxi()),
              (QStringList{QStringLiteral("1.33*G(=1)"), QStringLiteral("1.33*G(=1)+1.33*G(=2)")}));
}

TEST_F(ReglesFRTest, TheTwoKindsOfCB71AndTheKeyWithoutARule)
{
    ChargerJeu(
        JeuFR(QStringLiteral("REG CB71\r\nS 1 G\r\nU 1 G\r\nU 1.5 G\r\nREG CM66\r\nS 1 G\r\nU 1 G\r\n")));
    Cas2Classes({1}, {});
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1"), false);
    GenererCombinaisons();
    const TReglesCombiFR* cb = JeuxReglesFR[0];
    // For CB71 the text is prefixed with 1 for a service rule and 2 for an ultimate one. The two
    // combinations with factor 1.00 therefore differ in text and both stay.
    EXPECT_EQ(Textes(cb->FListeCombisMaxi),
              (QStringList{QStringLiteral("1G: 1.00*G(=1)"), QStringLiteral("2G: 1.00*G(=1)"),
                           QStringLiteral("2G: 1.50*G(=1)")}));
    // The text without coefficients is kept once.
    EXPECT_EQ(cb->FListeCombisMaxi->CMCFR.CombiMaxiTxt, QStringLiteral("G(=1)"));
    EXPECT_EQ(cb->FListeCombisMaxi->chn->CMCFR.CombiMaxiTxt, QString());
    // Without the prefix, the ultimate combination equal to a service one is dropped.
    EXPECT_EQ(Textes(JeuxReglesFR[1]->FListeCombisMaxi), QStringList{QStringLiteral("1.00*G(=1)")});
    EXPECT_FALSE(JeuxReglesFR[1]->FListeCombisMaxi->CombiMaxiUlt);

    // The count adds the factored combinations, 3 for CB71 and 1 for CM66, although the list below
    // it shows the single unfactored text of each set.
    EXPECT_EQ(ListeTexteCombinaisons(3), QStringLiteral("Nombre de combinaisons depl : 4\r\n"
                                                        "CB71\r\nG(=1)\r\n"
                                                        "CM66\r\nG(=1)\r\n"));
    qint32 n = 0;
    QString t;
    JeuxReglesFR[0]->ListeTexteDesCombis(n, false, t);
    EXPECT_EQ(t, QStringLiteral("CB71\r\n1G: 1.00*G(=1)\r\n2G: 1.00*G(=1)\r\n2G: 1.50*G(=1)\r\n"));
    EXPECT_EQ(n, 3);

    // The start of an analysis clears the French chains as well.
    EffacerCombinaisons();
    // The field is read directly because ListeCombisMaxi() would generate the chain again on
    // request. The set and its rules remain; only the combinations are gone.
    EXPECT_EQ(JeuxReglesFR[0]->FListeCombisMaxi, nullptr);
    EXPECT_EQ(ListeTexteCombinaisons(3), QStringLiteral("Nombre de combinaisons depl : 0\r\n"));
}

TEST_F(ReglesFRTest, GenerationBeforeTheOrganisation)
{
    ChargerJeu(JeuFR(QStringLiteral("REG T\r\nU 1.33 G\r\n")));
    CasType(1, QStringLiteral("G"), 1);
    UCombinaisonsEC::AnalyserListesClasses(QStringLiteral("1"), false);
    // Before the organisation no case is known: nothing yet, and the next request generates.
    EXPECT_EQ(JeuxReglesFR[0]->ListeCombisMaxi(), nullptr);
    UO_Chrgt::OrganiserCasDeCharge();
    // The earlier empty answer was not kept as a final result, so the same call now succeeds
    // without any explicit regeneration.
    EXPECT_NE(JeuxReglesFR[0]->ListeCombisMaxi(), nullptr);
    // Without class lists the French method generates nothing.
    EffacerCombinaisons();
    UGlobAnalyse::MaxiSansListes = true;
    GenererCombinaisons();
    EXPECT_EQ(JeuxReglesFR[0]->FListeCombisMaxi, nullptr);
    EXPECT_EQ(TexteCombisPourEdition(), QString());
}

TEST_F(ReglesFRTest, HeaderOfTheRule)
{
    EXPECT_EQ(TexteReglementCombis(), QStringLiteral("règlement des combinaisons : FRANCE (DTU)\r\n"));
    ChargerJeu(QStringLiteral("version:2\tEC\tX\r\nG\t0\tG\t0\t0\t0\t1\tA\t1\t1.35\r\n*\r\n"
                              "STR\tT\t2\tA\t1\t0\t0\tfondamentale\r\n*\r\n"));
    ModeReglementCombi = 1;
    EXPECT_EQ(TexteReglementCombis(),
              QStringLiteral("règlement des combinaisons : EUROCODES\r\n") +
                  UFichierReglesCombi::FichierReglesCombi->ListeTexteDesReglesActives());
    EXPECT_TRUE(TexteReglementCombis().contains(QStringLiteral("Nom de la règle : STR\r\n")));
    // Loading an EC set freed the French sets.
    EXPECT_TRUE(JeuxReglesFR.empty());
}

TEST_F(ReglesFRTest, TheDefaultFrenchSets)
{
    UFichierReglesCombi::FichierReglesCombi->LoadFromString(TexteDonnee("DEFAUT_FR.RGC"));
    ASSERT_TRUE(UFichierReglesCombi::FichierReglesCombi->fichierOK);
    EXPECT_TRUE(MessagesBoites().isEmpty()) << MessagesBoites().join(u'|').toStdString();
    EXPECT_TRUE(UFichierReglesCombi::FichierReglesCombi->reglesFR);
    EXPECT_EQ(ModeReglementCombi, 0);
    QStringList noms;
    for (const TReglesCombiFR* j : JeuxReglesFR) {
        noms.append(j->NomRegltCombi);
        // A name outside the known regulations would get code 0, so the positive code checked next
        // proves that each shipped name is recognised.
        EXPECT_EQ(j->codeReglementCombi, CodeReglementCombi(j->NomRegltCombi));
        EXPECT_GT(j->codeReglementCombi, 0);
        bool ult = false, service = false;
        for (const TRegleFR& r : j->ReglesFR) {
            EXPECT_NE(r.Combi & Bit('G'), 0) << j->NomRegltCombi.toStdString();
            (r.Ult ? ult : service) = true;
        }
        EXPECT_TRUE(ult && service) << j->NomRegltCombi.toStdString();
    }
    EXPECT_EQ(noms, (QStringList{QStringLiteral("CM66"), QStringLiteral("F61T5"), QStringLiteral("AL"),
                                 QStringLiteral("CB71"), QStringLiteral("BAEL")}));

    // Every French regulation of the shipped materials finds its set.
    QString catalogue = TexteDonnee("MATERIAUX.CATMAT");
    ASSERT_FALSE(catalogue.isEmpty());
    qint32 francais = 0;
    // StrExtraireLigne takes the first line off the text, which is what ends this loop.
    while (!catalogue.isEmpty()) {
        const QString l = KQZR::StringUtils::StrExtraireLigne(catalogue);
        // Regulations are on the lines starting with ">>>"; the rest of such a line, trimmed,
        // describes one. Those whose TypeReglt is not -1 are passed over.
        if (!l.startsWith(QLatin1String(">>>")))
            continue;
        TReglementMateriau r(l.mid(3).trimmed());
        if (r.TypeReglt != -1)
            continue;
        ++francais;
        EXPECT_EQ(r.ReglementCombi(), TrouverRegleCombiFR(r.NomRegltCal)) << r.NomRegltCal.toStdString();
        // Needed besides the equality above, which would also hold if both sides were null.
        EXPECT_NE(r.ReglementCombi(), nullptr) << r.NomRegltCal.toStdString();
    }
    // Guards against a loop that passes while skipping every line.
    EXPECT_EQ(francais, 5);

    // Written and read again, the sets are the same.
    const QString texte = UFichierReglesCombi::FichierReglesCombi->SaveToString();
    // The rules are copied by value, because the reload below replaces the sets and pointers into
    // the old ones would no longer be valid.
    std::vector<std::vector<TRegleFR>> avant;
    for (const TReglesCombiFR* j : JeuxReglesFR)
        avant.push_back(j->ReglesFR);
    UFichierReglesCombi::FichierReglesCombi->LoadFromString(texte);
    // The sizes are asserted before the loops, which use the old sizes to index the new lists.
    ASSERT_EQ(JeuxReglesFR.size(), avant.size());
    for (size_t i = 0; i < avant.size(); ++i) {
        ASSERT_EQ(JeuxReglesFR[i]->ReglesFR.size(), avant[i].size());
        for (size_t k = 0; k < avant[i].size(); ++k) {
            EXPECT_EQ(JeuxReglesFR[i]->ReglesFR[k].Combi, avant[i][k].Combi);
            EXPECT_EQ(JeuxReglesFR[i]->ReglesFR[k].GammasFR, avant[i][k].GammasFR);
        }
    }

    // Clearing the data set frees the French sets.
    UFichierReglesCombi::FichierReglesCombi->ClearAll();
    EXPECT_TRUE(JeuxReglesFR.empty());
}
