/*
 * Drives the combination rule set by loading small texts and checking the load types, the rules
 * and the texts written back. A set is a version line, a table of load types and a block of rules,
 * the last two each closed by a line with a star. A Eurocode set fills typesch and regles, whereas
 * a French one keeps its rules as plain text and passes them to ProcReglesFR. The tests work on
 * the one set behind FichierReglesCombi, and the fixture records what its two hooks receive.
 */
#include "DonneesTest.h"

#include "model/UFichierReglesCombi.h"

#include <gtest/gtest.h>

using namespace UFichierReglesCombi;

namespace {

// A small EC set: two types, two rules; the empty gamma slots as empty fields.
QString JeuEC()
{
    // One unused gamma slot is three empty fields: code, minimum and maximum. A type has eight
    // slots, so G with two in use needs six of these and Q1 with one needs seven.
    const QString vides = QStringLiteral("\t").repeated(3);
    // A type row holds the mark, base type, name, three psi values, duration class, gamma slots
    // and comment. A rule row holds the name, default activity, verification type, gamma code,
    // three coefficient codes and comment. The last rule ends with a tab, which stands for an
    // empty comment.
    return QStringLiteral("version:2\tEC\tESSAI\r\n"
                          "; un commentaire\r\n"
                          "\r\n"
                          "G\t0\tpoids propre\t0\t0\t0\t1\tA\t1\t1.35\tB\t0.9\t1.1\t") +
           vides.repeated(6) +
           QStringLiteral("permanent\r\n"
                          "Q1\t2\tbureaux\t0.7\t0.5\t0.3\t3\tA\t0\t1.5\t") +
           vides.repeated(7) +
           QStringLiteral("cat. B\r\n"
                          "*\r\n"
                          "STR\tt\t2\tA\t1\t2\t2\tfondamentale\r\n"
                          "ELSQP\tF\t8\tA\t4\t4\t4\t\r\n"
                          "*\r\n");
}

// Replaces the two hooks of the module by recorders, so that a test can check which calls a load
// or a clearing makes, and in what order.
class ReglesCombiTest : public DonneesTest
{
protected:
    void SetUp() override
    {
        DonneesTest::SetUp();
        ProcReglesFR = [this](const QString& t) { TextesFR.append(t); };
        ProcMethodeEditeur = [this](bool fr) { Methodes.push_back(fr); };
    }
    void TearDown() override
    {
        // The hooks capture this fixture and would outlive it. They are reset before the base
        // class tears down, so that nothing can call into a fixture that is going away.
        ProcReglesFR = nullptr;
        ProcMethodeEditeur = nullptr;
        DonneesTest::TearDown();
    }

    TFichierReglesCombi& F() { return *FichierReglesCombi; }

    // Texts received by ProcReglesFR in order of arrival. The empty ones are kept too, since an
    // empty text is how a clearing is announced.
    QStringList TextesFR;
    // One entry per call of ProcMethodeEditeur, true for a French set and false for a Eurocode
    // one.
    std::vector<bool> Methodes;
};

} // namespace

TEST_F(ReglesCombiTest, ReadsAnECSet)
{
    F().LoadFromString(JeuEC());
    ASSERT_TRUE(F().fichierOK) << MessagesBoites().join(u'|').toStdString();
    EXPECT_FALSE(F().reglesFR);
    // The name of the source comes from the third field of the version line, not from a path.
    EXPECT_EQ(F().FNomFichSrc, QStringLiteral("ESSAI"));
    ASSERT_EQ(F().typesch.size(), 2u);
    const TTypeCh& g = *F().typesch[0];
    EXPECT_EQ(g.repere_type, QStringLiteral("G"));
    EXPECT_EQ(g.nom_type, QStringLiteral("poids propre"));
    EXPECT_EQ(g.GammasRegles[0].codeGR, u'A');
    // In GaMinMax x is the minimum and y the maximum; the row gives 1 and 1.35 for code A.
    EXPECT_DOUBLE_EQ(g.GammasRegles[0].GaMinMax.y, 1.35);
    EXPECT_EQ(g.GammasRegles[1].codeGR, u'B');
    // An empty code field is read as a blank character, which marks the slot as unused.
    EXPECT_EQ(g.GammasRegles[2].codeGR, u' ');
    EXPECT_EQ(g.Commentaire, QStringLiteral("permanent"));
    const TTypeCh& q = *F().typesch[1];
    EXPECT_EQ(q.type_base0, 2);
    EXPECT_DOUBLE_EQ(q.psi[0], 0.7);
    EXPECT_DOUBLE_EQ(q.psi[2], 0.3);
    // The duration class counts from 1, unlike the base type above, which counts from 0.
    EXPECT_EQ(q.classe_duree1, 3);
    ASSERT_EQ(F().regles.size(), 2u);
    // "t" is compared in capitals.
    EXPECT_TRUE(F().regles[0]->RglDefaut);
    // The file stores only the default. Reading copies it to the activity, so STR starts active
    // and ELSQP does not.
    EXPECT_TRUE(F().regles[0]->RglActive);
    EXPECT_EQ(F().regles[0]->TypeVerif, typeverifSTRGEO);
    EXPECT_EQ(F().regles[0]->IxCoefAVAppale, 2);
    EXPECT_FALSE(F().regles[1]->RglActive);
    EXPECT_EQ(F().regles[1]->IxCoefAVDom, 4);
    // A Eurocode set sends nothing to the French hook but still announces its method, exactly
    // once.
    EXPECT_TRUE(TextesFR.isEmpty());
    ASSERT_EQ(Methodes.size(), 1u);
    EXPECT_FALSE(Methodes[0]);
    EXPECT_TRUE(MessagesBoites().isEmpty());
}

TEST_F(ReglesCombiTest, FiveGammaGroupsLeaveTheLastThreeEmpty)
{
    // The row stops right after the fifth group, without the empty fields or the comment. Fields
    // that are absent must read like empty ones. The rules table is empty as well, which is
    // accepted.
    F().LoadFromString(QStringLiteral("version:2\tEC\tX\r\n"
                                      "G\t0\tg\t0\t0\t0\t1\tA\t1\t1\tB\t1\t1\tC\t1\t1\tD\t1\t1\tE\t1\t2\r\n"
                                      "*\r\n*\r\n"));
    ASSERT_TRUE(F().fichierOK);
    const TTypeCh& t = *F().typesch[0];
    EXPECT_EQ(t.GammasRegles[4].codeGR, u'E');
    EXPECT_DOUBLE_EQ(t.GammasRegles[4].GaMinMax.y, 2);
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_EQ(t.GammasRegles[i].codeGR, u' ') << i;
        EXPECT_EQ(t.GammasRegles[i].GaMinMax.x, 0) << i;
        EXPECT_EQ(t.GammasRegles[i].GaMinMax.y, 0) << i;
    }
    EXPECT_TRUE(t.Commentaire.isEmpty());
}

struct CasErreur
{
    const char* texte;
    const char* message;
};

// Each refused text: the message after "données EC0 : ", the set left empty and not loaded.
TEST_F(ReglesCombiTest, RefusedTexts)
{
    // The rows mostly sit just outside a limit. A French mark must be a single capital, base type
    // 13 is one too many, and duration classes 0 and 6 surround the valid 1 to 5. Coefficient
    // codes 5 and -1 are refused in different columns, while 4 is accepted in JeuEC. In the second
    // row the rules are not closed by a star. Errors in a Eurocode row end with the name of the
    // type or rule concerned.
    const CasErreur cas[] = {
        {"version:3\tEC\tX\r\n*\r\n*\r\n", "n° version incorrect"},
        {"version:2\tEC\tX\r\nG\t0\tg\t0\t0\t0\t1\r\n*\r\nR\tT\t2\tA\t1\t1\t1\r\n", "séparateur * manquant"},
        {"version:2\tFR\tX\r\na\tminuscule\r\n*\r\n*\r\n",
         "le repère de type pour règlement FR doit être une lettre entre A et Z"},
        {"version:2\tFR\tX\r\nGQ\tdeux lettres\r\n*\r\n*\r\n",
         "le repère de type pour règlement FR doit être une lettre entre A et Z"},
        {"version:2\tEC\tX\r\nG\t13\tg\t0\t0\t0\t1\r\n*\r\n*\r\n", "type de base incorrect : G"},
        {"version:2\tEC\tX\r\nG\t0\tg\t0\t0\t0\t6\r\n*\r\n*\r\n", "classe durée incorrecte : G"},
        {"version:2\tEC\tX\r\nG\t0\tg\t0\t0\t0\t0\r\n*\r\n*\r\n", "classe durée incorrecte : G"},
        {"version:2\tEC\tX\r\n*\r\nR\tT\t10\tA\t1\t1\t1\r\n*\r\n", "type de vérification incorrect : R"},
        {"version:2\tEC\tX\r\n*\r\nR\tT\t2\tA\t1\t5\t1\r\n*\r\n", "code de coefficient incorrect : R"},
        {"version:2\tEC\tX\r\n*\r\nR\tT\t2\tA\t1\t1\t-1\r\n*\r\n", "code de coefficient incorrect : R"},
    };
    for (const CasErreur& c : cas) {
        // Without this the messages of the previous rows would add up, and the comparison with a
        // single message would fail from the second row on.
        KQZR::Utils::EffacerMessagesEnregistres();
        // A loaded set first: a refused text must not leave it, nor half of the new one.
        F().LoadFromString(JeuEC());
        ASSERT_TRUE(F().fichierOK);
        F().LoadFromString(QString::fromUtf8(c.texte));
        // The whole list is compared, so a second message for the same text would also fail.
        EXPECT_EQ(MessagesBoites(),
                  QStringList{QStringLiteral("données EC0 : ") + QString::fromUtf8(c.message)})
            << c.texte;
        EXPECT_FALSE(F().fichierOK) << c.texte;
        EXPECT_TRUE(F().typesch.empty()) << c.texte;
        EXPECT_TRUE(F().regles.empty()) << c.texte;
        EXPECT_TRUE(F().FNomFichSrc.isEmpty()) << c.texte;
        // The position is not part of the text returned by MessagesBoites, so it is read from the
        // recorded message itself.
        EXPECT_EQ(KQZR::Utils::MessagesEnregistres().back().Position, KQZR::Utils::TPositionMessage::Souris);
    }
}

TEST_F(ReglesCombiTest, ASetWrittenReadAndRewrittenIsIdentical)
{
    F().LoadFromString(JeuEC());
    F().regles[1]->RglActive = true; // the study's activity is not stored
    // JeuEC itself is not the reference, because writing normalises it: 0.7 becomes 0.70 and t
    // becomes T. What must stay the same is the written text once it is read and written again.
    const QString ecrit = F().SaveToString();
    ASSERT_FALSE(ecrit.isEmpty());
    F().LoadFromString(ecrit);
    ASSERT_TRUE(F().fichierOK);
    EXPECT_EQ(F().SaveToString(), ecrit);
    ASSERT_EQ(F().typesch.size(), 2u);
    EXPECT_DOUBLE_EQ(F().typesch[1]->psi[1], 0.5);
    EXPECT_EQ(F().typesch[0]->GammasRegles[2].codeGR, u' ');
    // ELSQP was switched on before writing and comes back inactive, since only RglDefaut went into
    // the text.
    for (const TRegle* r : F().regles)
        EXPECT_EQ(r->RglActive, r->RglDefaut) << r->NomRegle.toStdString();

    // Every fixed line, the types' eight gamma slots and the rules' columns.
    const QStringList lignes = ecrit.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lignes[0], QStringLiteral("version:2\tEC\tESSAI"));
    EXPECT_EQ(lignes[1],
              QStringLiteral(";données au format texte&tabs, les lignes commençant par \";\" sont des "
                             "commentaires, lignes blanches ignorées"));
    EXPECT_EQ(lignes[2], QStringLiteral(";pour éditer les zones tabulées, collez les dans un tableur"));
    EXPECT_TRUE(lignes[7].startsWith(
        QStringLiteral(";repere\ttype\tnom\tpsi0\tpsi1\tpsi2\tcl_duree\tcode1\tGmin1\t")));
    EXPECT_TRUE(lignes[7].endsWith(QStringLiteral("code8\tGmin8\tGmax8\tcomm.")));
    // Numbers are written with two decimals. An unused slot becomes a blank code with two zeros
    // rather than three empty fields, and it reads back as unused.
    EXPECT_EQ(lignes[9], QStringLiteral("Q1\t2\tbureaux\t0.70\t0.50\t0.30\t3\tA\t0.00\t1.50\t") +
                             QStringLiteral(" \t0.00\t0.00\t").repeated(7) + QStringLiteral("cat. B"));
    EXPECT_EQ(lignes[10], QStringLiteral(";fin par une ligne contenant \"*\""));
    EXPECT_EQ(lignes[11], QStringLiteral("*"));
    EXPECT_EQ(lignes[15], QStringLiteral(";nom_rgl\tactive\ttypeVerif\tcodesG\tAVDom\tAVAPr\tAVAAc\tComm."));
    EXPECT_EQ(lignes[16], QStringLiteral("STR\tT\t2\tA\t1\t2\t2\tfondamentale"));
    // Still F although the rule was active when the text was written: the column called active
    // holds the default.
    EXPECT_EQ(lignes[17], QStringLiteral("ELSQP\tF\t8\tA\t4\t4\t4\t"));
    EXPECT_EQ(lignes[19], QStringLiteral("*"));
    EXPECT_EQ(lignes.size(), 21); // the last CR LF leaves an empty item
}

TEST_F(ReglesCombiTest, FrenchSet)
{
    // A French type has just a letter and a comment, and its rules are free text up to the closing
    // star. The small fr is accepted and written back in capitals.
    const QString texte = QStringLiteral("version:2\tfr\tDTU\r\n"
                                         "G\tpermanentes\r\n"
                                         "Q\texploitation\r\n"
                                         "*\r\n"
                                         "REG CM66\r\n"
                                         "; ignoré\r\n"
                                         "U 1.33 G 1.5 Q\r\n"
                                         "*\r\n");
    F().LoadFromString(texte);
    ASSERT_TRUE(F().fichierOK);
    EXPECT_TRUE(F().reglesFR);
    ASSERT_EQ(F().typesch.size(), 2u);
    // Q is the seventeenth letter of the alphabet. CodeType gives each letter its own bit, counted
    // from zero, hence a shift of 16 for Q.
    EXPECT_EQ(F().typesch[1]->IxType1, 17);
    EXPECT_EQ(F().typesch[1]->CodeType, 1 << 16);
    // Comment lines are left out of the rules text, and each line kept ends with CR LF.
    EXPECT_EQ(F().rglfr, QStringLiteral("REG CM66\r\nU 1.33 G 1.5 Q\r\n"));
    // The hook receives the whole text in one call. No empty text comes before it, as there was no
    // French set to clear.
    EXPECT_EQ(TextesFR, QStringList{F().rglfr});
    ASSERT_EQ(Methodes.size(), 1u);
    EXPECT_TRUE(Methodes[0]);
    // The comment inside the rules is lost, while the fixed comment lines and the column titles of
    // the French form are added.
    EXPECT_EQ(F().SaveToString(),
              QStringLiteral("version:2\tFR\tDTU\r\n"
                             ";données au format texte&tabs, les lignes commençant par \";\" "
                             "sont des commentaires, lignes blanches ignorées\r\n"
                             ";pour éditer les zones tabulées, collez les dans un tableur\r\n"
                             ";repere (1 car.)\tcomm.\r\n"
                             "G\tpermanentes\r\n"
                             "Q\texploitation\r\n"
                             ";fin par une ligne contenant \"*\"\r\n"
                             "*\r\n"
                             "REG CM66\r\nU 1.33 G 1.5 Q\r\n"
                             ";fin par une ligne contenant \"*\"\r\n"
                             "*\r\n"));
    // A second reading starts from an empty rules text.
    F().LoadFromString(texte);
    EXPECT_EQ(F().rglfr, QStringLiteral("REG CM66\r\nU 1.33 G 1.5 Q\r\n"));
    // The three texts are the first load, the clearing of that French set by the second load, and
    // the second load itself.
    ASSERT_EQ(TextesFR.size(), 3);
    EXPECT_TRUE(TextesFR[1].isEmpty());
    // Removing index 1 twice takes out the empty text and then the second load, which has moved
    // into its place. One text is left, so the ClearAll below must bring the count to two.
    TextesFR.removeAt(1);
    TextesFR.removeAt(1);
    // Clearing a French set frees the French rule sets.
    F().ClearAll();
    EXPECT_EQ(TextesFR.size(), 2);
    EXPECT_TRUE(TextesFR.last().isEmpty());
    EXPECT_TRUE(F().rglfr.isEmpty());
    EXPECT_FALSE(F().fichierOK);
    EXPECT_TRUE(F().ListeTexteDesTypesDeCharges().isEmpty());
}

TEST_F(ReglesCombiTest, SearchesAndActivations)
{
    F().LoadFromString(JeuEC());
    EXPECT_EQ(F().IndexTyCh(QStringLiteral("Q1")), 1);
    // Marks are compared whole and with their case: Q does not find Q1, and g does not find G.
    EXPECT_EQ(F().IndexTyCh(QStringLiteral("Q")), -1);
    EXPECT_EQ(F().IndexTyCh(QStringLiteral("g")), -1);
    EXPECT_EQ(F().Rep2TyCh(QStringLiteral("G")), F().typesch[0]);
    F().LoadFromString(QStringLiteral("version:2\tEC\tX\r\nG1\t0\tg\t0\t0\t0\t1\r\n*\r\n*\r\n"));
    // G must not be found through G1, even though that is the only type in the set.
    EXPECT_EQ(F().IndexTyCh(QStringLiteral("G")), -1);
    EXPECT_EQ(F().IndexTyCh(QStringLiteral("G1")), 0);

    // Each load builds the types and rules anew, so pointers taken from an earlier set must not be
    // used after this line.
    F().LoadFromString(JeuEC());
    EXPECT_EQ(F().TrouverRegle(typeverifELSquasiperm), F().regles[1]);
    // There is no default rule to fall back on: a verification type without a rule gives a null
    // pointer, which callers have to test.
    EXPECT_EQ(F().TrouverRegle(typeverifEQU), nullptr);
    // Unlike the marks of the types, rule names are compared without regard to case.
    EXPECT_EQ(F().TrouverRegleParNom(QStringLiteral("elsqp")), F().regles[1]);
    // This free function works on the same set as F(). It also switches off STR, which is active
    // by default.
    DesactiverReglesCombi();
    EXPECT_FALSE(F().regles[0]->RglActive);
    EXPECT_TRUE(ActiverRegleCombi(QStringLiteral("elsQP")));
    EXPECT_TRUE(F().regles[1]->RglActive);
    // An unknown name is reported by the return value.
    EXPECT_FALSE(ActiverRegleCombi(QStringLiteral("AUTRE")));
    // Goes back to the defaults from the file, undoing both changes: STR is active again and ELSQP
    // is not.
    F().InitialiserReglesActives(false);
    EXPECT_TRUE(F().regles[0]->RglActive);
    EXPECT_FALSE(F().regles[1]->RglActive);
}

TEST_F(ReglesCombiTest, ListingTexts)
{
    // This holds only while no set is loaded, so the test relies on starting from an empty one.
    EXPECT_TRUE(F().RecenserNomsTypesCas().isEmpty());
    F().LoadFromString(JeuEC());
    EXPECT_EQ(F().RecenserNomsTypesCas(),
              QStringLiteral("G : poids propre (permanent)\r\nQ1 : bureaux (cat. B)"));
    // ELSQP is inactive and does not appear. The coefficient codes are spelled out: 1 gives a
    // factor of 1 and 2 gives psi_0.
    EXPECT_EQ(F().ListeTexteDesReglesActives(),
              Lignes({
                  QStringLiteral("Nom de la règle : STR"),
                  QStringLiteral("Type de vérification : STR/GEO"),
                  QStringLiteral("Code des coefficients Gamma : A"),
                  QStringLiteral("Coef. pour l'action variable dominante : = 1"),
                  QStringLiteral("Coef. pour l'action variable d'accompagnement "
                                 "ppale : = psi_0"),
                  QStringLiteral("Coef. pour l'action variable d'accompagnement "
                                 "autre : = psi_0"),
                  QStringLiteral("Commentaire : fondamentale"),
              }));
    // Unused gamma slots are skipped, so G shows two groups and Q1 one out of eight. The base
    // types 0 and 2 of the file appear as perm. and expl.
    EXPECT_EQ(
        F().ListeTexteDesTypesDeCharges(),
        Lignes({
            QStringLiteral(" repère : G,  nom : poids propre,  type de base : perm.,  classe durée : 1,  "
                           "psis0/1/2 = 0.00/0.00/0.00"),
            QStringLiteral(" coefs.gamma (code gamma:valeur min.//valeur max.) : "),
            QStringLiteral(" A:1.00//1.35 B:0.90//1.10"),
            QStringLiteral(" commentaire : permanent"),
            QStringLiteral(" repère : Q1,  nom : bureaux,  type de base : expl.,  classe durée : 3,  "
                           "psis0/1/2 = 0.70/0.50/0.30"),
            QStringLiteral(" coefs.gamma (code gamma:valeur min.//valeur max.) : "),
            QStringLiteral(" A:0.00//1.50"),
            QStringLiteral(" commentaire : cat. B"),
            QStringLiteral("NB : les codes gamma sont référencés dans les règles de combinaison ci-après"),
        }));
}

TEST_F(ReglesCombiTest, ClipboardForm)
{
    F().LoadFromString(JeuEC());
    const QString pp = F().SaveToClipboardString();
    EXPECT_TRUE(pp.startsWith(QStringLiteral("FichierReglesCombi data\r\nversion:2\tEC\tESSAI\r\n")));
    // The set is emptied first, so that the failed paste below can be told from one that left the
    // old set in place.
    F().ClearAll();
    // The first line acts as a marker. With another line there nothing is loaded, although a valid
    // set follows it.
    EXPECT_FALSE(F().LoadFromClipboardString(QStringLiteral("autre chose\r\n") + JeuEC()));
    EXPECT_FALSE(F().fichierOK);
    EXPECT_TRUE(F().LoadFromClipboardString(pp));
    EXPECT_TRUE(F().fichierOK);
    EXPECT_EQ(F().regles.size(), 2u);
}

TEST_F(ReglesCombiTest, BuiltInRules)
{
    // One built-in rule per verification type, stored at the index of its type, so ReglesPerso[i]
    // can be looked up with the type's number. Changing the order of either would break that.
    ASSERT_EQ(ReglesPerso.size(), 9u);
    EXPECT_EQ(ReglesPerso[6].NomRegle, QStringLiteral("ELS caract. (perso)"));
    EXPECT_EQ(ReglesPerso[1].NomRegle, QStringLiteral("combinée EQU/STR (perso)"));
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(ReglesPerso[i].TypeVerif, TTypeVerif(i));
        EXPECT_TRUE(ReglesPerso[i].RglDefaut);
        // Built-in rules start inactive despite their default of true, whereas a rule read from a
        // file takes its activity from the default.
        EXPECT_FALSE(ReglesPerso[i].RglActive);
        EXPECT_EQ(ReglesPerso[i].CodeCoefsGamma, u'A');
        EXPECT_EQ(ReglesPerso[i].Commentaire, QStringLiteral("règle personnalisée"));
    }
    // This rule stands apart from the nine above and differs from them: its gamma code is G rather
    // than A, and its default is false.
    EXPECT_EQ(RegleQPDefaut.NomRegle, QStringLiteral("règleQPdéfaut"));
    EXPECT_EQ(RegleQPDefaut.TypeVerif, typeverifELSquasiperm);
    EXPECT_EQ(RegleQPDefaut.CodeCoefsGamma, u'G');
    EXPECT_EQ(RegleQPDefaut.IxCoefAVAautre, 4);
    EXPECT_FALSE(RegleQPDefaut.RglDefaut);
    // Only the first of these three rules is accidental; the other two are the STR/GEO and
    // characteristic ones.
    EXPECT_TRUE(RegleAccidentelle(&ReglesPerso[4]));
    EXPECT_FALSE(RegleAccidentelle(&ReglesPerso[2]));
    EXPECT_FALSE(RegleAccidentelle(&ReglesPerso[6]));
    EXPECT_EQ(LettreClasseTypeBase(7), u'A');
    EXPECT_EQ(LettreClasseTypeBase(12), u'Q');
    EXPECT_EQ(NomClasseDuree(5), QStringLiteral("instantané (5)"));
    // Base types end at 12. The name of 13 is empty, in line with the refusal of 13 when a set is
    // read.
    EXPECT_TRUE(NomTypeBase(13).isEmpty());
}

// The shipped model set of EN 1990 Annex A1 (buildings).
TEST_F(ReglesCombiTest, TheShippedDefaultECSet)
{
    const QString texte = TexteDonnee("DEFAUT_EC.RGC");
    ASSERT_FALSE(texte.isEmpty());
    F().LoadFromString(texte);
    ASSERT_TRUE(F().fichierOK) << MessagesBoites().join(u'|').toStdString();
    EXPECT_TRUE(MessagesBoites().isEmpty());
    // The file must be stored exactly as SaveToString writes it, down to the decimals and the
    // fixed comment lines.
    EXPECT_EQ(F().SaveToString(), texte);
    // A rule for each verification type.
    for (int v = 0; v <= 8; ++v)
        EXPECT_NE(F().TrouverRegle(TTypeVerif(v)), nullptr) << v;
    const TTypeCh* qb = F().Rep2TyCh(QStringLiteral("QB"));
    ASSERT_NE(qb, nullptr);
    EXPECT_DOUBLE_EQ(qb->psi[0], 0.7);
    EXPECT_DOUBLE_EQ(qb->psi[1], 0.5);
    EXPECT_DOUBLE_EQ(qb->psi[2], 0.3);
    const TTypeCh* g = F().Rep2TyCh(QStringLiteral("G"));
    ASSERT_NE(g, nullptr);
    const TRegle* str = F().TrouverRegle(typeverifSTRGEO);
    ASSERT_NE(str, nullptr);
    EXPECT_TRUE(str->RglDefaut);
    // The code of the rule selects the gamma group inside each type, so the group is found by its
    // letter and not by its position. For a permanent load the STR group runs from 1.0 when
    // favourable to 1.35 when unfavourable.
    for (const TGammasRegle& gr : g->GammasRegles)
        if (gr.codeGR == str->CodeCoefsGamma) {
            EXPECT_DOUBLE_EQ(gr.GaMinMax.x, 1.0);
            EXPECT_DOUBLE_EQ(gr.GaMinMax.y, 1.35);
        }
    const TTypeCh* neige = F().Rep2TyCh(QStringLiteral("S"));
    ASSERT_NE(neige, nullptr);
    EXPECT_EQ(neige->type_base0, typebaseS);
    EXPECT_DOUBLE_EQ(neige->psi[0], 0.5);
}
