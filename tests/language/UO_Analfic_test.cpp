/*
 * Checks the reader TAnalFic from whole lines down to single items. Ligne and LigneUtile load a
 * line into Li and set the one-based position PCar; the item readers then consume Li from PCar,
 * and the tests check the value as well as the place where the reading stops. InitStr gives a
 * reader already placed on its line, while one built from a text needs a first call of Ligne or
 * LigneUtile. Variables, LangageEtendu, the current reader and the function hooks are global, so
 * tests set them before reading.
 */
#include "LangageTest.h"

#include <QStringList>

using namespace UGlobAnalyse;

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString Texte(const QStringList& lignes)
{
    return lignes.join(CRLF);
}

// The logical lines of a text, as LigneUtile gives them.
QStringList LignesUtiles(TAnalFic& a)
{
    // Stops at the first false without looking at Li, so a fragment left there by an unfinished
    // continuation is not collected.
    QStringList r;
    while (a.LigneUtile())
        r.append(a.Li);
    return r;
}

class LecteurTest : public LangageTest
{
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(LecteurTest, AnEmptyTextGivesAnEmptyLine)
{
    TAnalFic a(QString{});
    // Count is one more than the number of lines: the empty text has one line and gives 2, as X
    // and Y give 3 further down.
    EXPECT_EQ(a.Count(), 2);
    EXPECT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "");
    // The zero-based index of the next line to read, and so the one-based number of the line now
    // in Li.
    EXPECT_EQ(a.LigAct0, 1);
    EXPECT_FALSE(a.Ligne());
    EXPECT_FALSE(a.Ligne());
    EXPECT_EQ(a.Li, "");
    // A reader without text has no line at all.
    TAnalFic vide;
    EXPECT_FALSE(vide.Ligne());
}

// The marker ends the text only when it starts in column 1. One blank before it makes it an
// ordinary line, and the B after it is still read.
TEST_F(LecteurTest, TheEndMarkerStopsTheReading)
{
    TAnalFic a(Texte({"A", "FINFICHIERTRAMVIK", "B"}));
    EXPECT_TRUE(a.Ligne());
    EXPECT_FALSE(a.Ligne());
    TAnalFic b(Texte({" FINFICHIERTRAMVIK", "B"}));
    EXPECT_TRUE(b.Ligne());
    EXPECT_EQ(b.Li, " FINFICHIERTRAMVIK");
    EXPECT_EQ(b.PCar, 2);
    EXPECT_TRUE(b.Ligne());
    EXPECT_EQ(b.Li, "B");
    EXPECT_FALSE(b.Ligne());
}

TEST_F(LecteurTest, LinesEndWithCRLFOnly)
{
    TAnalFic a(QStringLiteral("A\nB\rC\r\n\tD\tE"));
    EXPECT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "A\nB\rC");
    EXPECT_TRUE(a.Ligne());
    // Tabs become blanks and the position stands on the first character that is not one.
    EXPECT_EQ(a.Li, " D E");
    EXPECT_EQ(a.PCar, 2);
    EXPECT_EQ(a.LigAct0, 2);
    EXPECT_FALSE(a.Ligne());
    EXPECT_EQ(TAnalFic(QStringList{"X", "Y"}).Count(), 3);
}

// Comments are cut before the continuation sign is looked for. In "A /// ; x" the comment goes
// first, the line then ends with /// and the next one is appended. The blank before the sign is
// kept, as are those on both sides of {y}, which gives "A B  C".
TEST_F(LecteurTest, CommentsAndContinuations)
{
    struct Cas
    {
        const char* nom;
        QString texte;
        QStringList lignes;
    } cas[] = {
        {"point_virgule", "NOEUDS ;commentaire", {"NOEUDS"}},
        {"point_virgule_cite", "TITRE 'a;b' ; c", {"TITRE 'a;b'"}},
        {"citation_non_fermee", "A 'b ; c", {"A 'b"}},
        {"deux_accolades", "A {x} B {y} C", {"A  B  C"}},
        {"accolade_non_fermee", "A {x ; y", {"A {"}},
        {"citation_dans_accolade", "A {l'x} B ; c", {"A  B"}},
        {"accolade_citee", "T '{x}' {y}", {"T '{x}'"}},
        {"point_virgule_en_tete", "   ; tout", {""}},
        {"continuation", "BARRES 1 A 5 ///\r\n   2 A 6\r\nFIN", {"BARRES 1 A 5    2 A 6", "FIN"}},
        {"continuation_commentee", "A /// ; x\r\nB {y} ///\r\nC", {"A B  C"}},
        {"blancs_de_fin", "A   \r\nB", {"A", "B"}},
    };
    for (const Cas& c : cas) {
        // Quotes protect a semicolon or a brace, but an unclosed quote protects nothing, so "A 'b
        // ; c" is cut at the semicolon. Inside braces a quote has no effect. A line holding just a
        // comment comes back empty instead of being skipped.
        TAnalFic a(c.texte);
        EXPECT_EQ(LignesUtiles(a), c.lignes) << c.nom;
    }
}

TEST_F(LecteurTest, AContinuedLineCarriesTheNumberOfItsLastLine)
{
    TAnalFic& a = Lire(Texte({"BARRES 1 A 5 ///", "   2 A 6", "FIN"}));
    EXPECT_EQ(a.Li, "BARRES 1 A 5    2 A 6");
    EXPECT_EQ(a.PCar, 1);
    EXPECT_EQ(a.LigAct0, 2);
    EXPECT_EQ(a.LigneEnCours1(), 2);
    EXPECT_EQ(ErreurDe([] { Uerr::SignalerErreur(9); }),
              "** arrêt analyse l.2 : erreur de syntaxe (erreur 9 )\r\n texte ligne : BARRES 1 A 5    2 A 6");
    EXPECT_EQ(LigneErreur, 1);
}

TEST_F(LecteurTest, AContinuationAtTheEndOfTheText)
{
    // The continuation asks for a line that does not exist, so LigneUtile answers false although
    // Li already holds the first part. A loop on its result loses that part.
    TAnalFic a(QStringLiteral("A ///"));
    EXPECT_FALSE(a.LigneUtile());
    EXPECT_EQ(a.Li, "A ");
}

TEST_F(LecteurTest, SubstitutedConstants)
{
    UO_Prog::Variables->CreerVar("%#TITRE")->val_S("BETON");
    UO_Prog::Variables->CreerVar("%#A")->val_S("%#B%#B");
    UO_Prog::Variables->CreerVar("%#B")->val_S("x");
    UO_Prog::Variables->CreerVar("%#VIDE");
    UO_Prog::Variables->CreerVar("%#DIESE")->val_S("#TITRE");
    // Replacement starts again on its own result. In "%%#DIESE" the value "#TITRE" lands behind
    // the first %, the two form "%#TITRE", and that becomes BETON. A # right after a name closes
    // it and disappears, so "%#TITRE#S" gives "BETONS". An unknown constant, or one without a
    // value, stays as written.
    struct Cas
    {
        const char* ligne;
        const char* attendu;
    } cas[] = {
        {"MAT %#TITRE", "MAT BETON"},
        {"MAT %#titre S", "MAT BETON S"},
        {"MAT %#TITRE#S", "MAT BETONS"},
        {"MAT %#INCONNU %#TITRE", "MAT %#INCONNU BETON"},
        {"%#A-%#A", "xx-xx"},
        {"%#VIDE", "%#VIDE"},
        {"%%#DIESE", "BETON"},
        {"100 %", "100 %"},
        {"  %#TITRE", "  BETON"},
    };
    for (const Cas& c : cas) {
        TAnalFic a = TAnalFic::InitStr(QString::fromUtf8(c.ligne));
        EXPECT_EQ(a.Li, QString::fromUtf8(c.attendu)) << c.ligne;
        EXPECT_EQ(a.CarPC(), a.Li.trimmed().front()) << c.ligne;
    }
}

TEST_F(LecteurTest, AConstantQuotingItselfIsError15)
{
    // Three ways of never finishing: %#BOUCLE grows by one letter a round, %#LONG more than
    // doubles, and %#P and %#Q turn into each other without growing. A limit on the length alone
    // would not stop that last pair, although the error speaks of a line too long.
    UO_Prog::Variables->CreerVar("%#BOUCLE")->val_S("a%#BOUCLE");
    UO_Prog::Variables->CreerVar("%#P")->val_S("%#Q");
    UO_Prog::Variables->CreerVar("%#Q")->val_S("%#P");
    UO_Prog::Variables->CreerVar("%#LONG")->val_S(QString(200, u'z') + "%#LONG%#LONG");
    for (const char* ligne : {"X %#BOUCLE", "%#P", "%#LONG"}) {
        // Set by hand because Lire already reads the first line; here that reading is what fails,
        // so it has to happen inside ErreurDe.
        Lecteur = std::make_unique<TAnalFic>(QString::fromLatin1(ligne));
        LecteurCourant = Lecteur.get();
        const QString e = ErreurDe([&] { Lecteur->Ligne(); });
        EXPECT_TRUE(e.startsWith("** arrêt analyse l.1 : %#")) << ligne;
        EXPECT_TRUE(e.contains("ligne trop longue (erreur 15 )")) << ligne;
    }
}

TEST_F(LecteurTest, InsertedLineAndInsertedTable)
{
    TAnalFic a(Texte({"UN", "DEUX", "TROIS"}));
    ASSERT_TRUE(a.Ligne());
    a.LigneAInserer = "IN\tSEREE";
    ASSERT_TRUE(a.Ligne());
    // No tab replacement, no substitution, the line number stays.
    EXPECT_EQ(a.Li, "IN\tSEREE");
    EXPECT_EQ(a.LigAct0, 1);

    ASSERT_TRUE(a.AnalyserTable(Texte({"T1", "T2"})));
    EXPECT_TRUE(a.LectureTable());
    EXPECT_FALSE(a.AnalyserTable("AUTRE"));
    ASSERT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "T1");
    ASSERT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "T2");
    a.PCar = 2;
    EXPECT_EQ(a.LigneEnCours1(), 1);
    EXPECT_EQ(a.PosPCxy00(), QPoint(0, 0));
    // A copy carries the saved outer text too.
    TAnalFic copie(a);
    // No call closes the table. The Ligne that finds it exhausted goes back to the outer text and
    // returns DEUX at once. The copy does the same on its own, unaffected by the progress of the
    // original.
    ASSERT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "DEUX");
    EXPECT_FALSE(a.LectureTable());
    EXPECT_EQ(a.LigAct0, 2);
    ASSERT_TRUE(copie.Ligne());
    EXPECT_EQ(copie.Li, "DEUX");
    ASSERT_TRUE(a.Ligne());
    EXPECT_FALSE(a.Ligne());
}

TEST_F(LecteurTest, StatesOfCallsAndJumps)
{
    TAnalFic a(Texte({"L0", "L1", "L2", "L3"}));
    a.Ligne();
    a.LigneAInserer = "A\tB C";
    a.Ligne();
    a.PCar = 3;
    a.PushPC();
    a.PushEtat();
    EXPECT_TRUE(a.ProcFoncEnCours());
    a.GotoFonc(2, true);
    EXPECT_TRUE(a.FonctionEnCours());
    ASSERT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "L2");
    a.PopEtat();
    EXPECT_FALSE(a.ProcFoncEnCours());
    EXPECT_FALSE(a.FonctionEnCours());
    EXPECT_EQ(a.Li, "A\tB C");
    EXPECT_EQ(a.PCar, 3);
    EXPECT_EQ(a.LigAct0, 1);
    a.PCar = 5;
    // Reading L2 dropped the pushed positions, as PositionStacks shows for Ligne, so finding 3
    // again means that PopEtat restored the stack of positions along with the line.
    a.PopPC();
    EXPECT_EQ(a.PCar, 3);
    a.GotoLA(3);
    ASSERT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "L3");
    a.PcDebutTexte();
    ASSERT_TRUE(a.Ligne());
    EXPECT_EQ(a.Li, "L0");
    a.GotoLA(99);
    EXPECT_FALSE(a.Ligne());
}

// ---------------------------------------------------------------------------------------------
// Positions

TEST_F(LecteurTest, PositionStacks)
{
    TAnalFic a = TAnalFic::InitStr("ABC");
    // Five-digit positions: 42 of them fit in 255 characters.
    for (qint32 i = 0; i < 100; ++i) {
        a.PCar = 10000 + i;
        a.PushPC();
    }
    // An entry takes six characters, and 42 * 6 = 252 while a 43rd would need 258. The oldest
    // entries give way, so 10058 to 10099 remain; the next PopPC finds nothing and leaves PCar at
    // 7.
    for (qint32 i = 99; i >= 58; --i) {
        a.PCar = 1;
        a.PopPC();
        EXPECT_EQ(a.PCar, 10000 + i);
    }
    a.PCar = 7;
    a.PopPC();
    EXPECT_EQ(a.PCar, 7);
    a.PCar = 2;
    a.PushPC();
    a.PCar = 3;
    a.PopPC(true);
    EXPECT_EQ(a.PCar, 3);
    a.PushPC();
    // Positions belong to one line, so Ligne forgets them; otherwise PopPC would put the 3 into a
    // line it was not taken from.
    a.Ligne();
    a.PCar = 1;
    a.PopPC();
    EXPECT_EQ(a.PCar, 1);
}

TEST_F(LecteurTest, MovesAndCharacters)
{
    // Columns: a 1, b 2, blanks 3 and 4, semicolon 5, c 6, so 7 is one past the end. With true the
    // semicolon counts as the end and the position stays on 5; with false it goes on to 7 and
    // stops there.
    TAnalFic a = TAnalFic::InitStr("ab  ;c");
    EXPECT_EQ(a.CarPC(), u'a');
    EXPECT_EQ(a.UpCarPC(), u'A');
    EXPECT_EQ(a.LireUpCar(), u'A');
    EXPECT_EQ(a.LireCar(true), u'b');
    a.SautBlancs();
    EXPECT_EQ(a.PCar, 5);
    EXPECT_TRUE(a.FinLigne());
    EXPECT_EQ(a.LireCar(true), QChar(0));
    EXPECT_EQ(a.PCar, 5);
    a.IncPC(true);
    EXPECT_EQ(a.PCar, 5);
    EXPECT_EQ(a.LireCar(false), u';');
    EXPECT_EQ(a.LireCar(false), u'c');
    EXPECT_EQ(a.LireCar(false), QChar(0));
    EXPECT_EQ(a.PCar, 7);
    a.IncPC(false);
    EXPECT_EQ(a.PCar, 7);
    a.PcDebutLigne();
    a.IncPC(true);
    EXPECT_EQ(a.PC(), 2);
    // Drops the character under the position and the blanks behind it, from 2 to 5.
    a.SautCar();
    EXPECT_EQ(a.PC(), 5);
    a.DecPC();
    a.DecPC();
    a.DecPC();
    a.DecPC();
    a.DecPC();
    EXPECT_EQ(a.PC(), 1);
    a.PCar = 0;
    EXPECT_EQ(a.CarPC(), QChar(0));
    EXPECT_FALSE(TAnalFic::InitStr("a b").FinLigne());
    EXPECT_TRUE(TAnalFic::InitStr("   ").FinLigne());
}

// ---------------------------------------------------------------------------------------------
// Items

TEST_F(LecteurTest, WordsNamesAndTexts)
{
    TAnalFic a = TAnalFic::InitStr("  noeuds2 _n1-x ; c");
    EXPECT_EQ(a.LireCde(), "NOEUDS");
    EXPECT_EQ(a.CarPC(), u'2');
    EXPECT_EQ(a.LireCde(), "");
    a.IncPC(true);
    EXPECT_EQ(a.LireNom("-"), "_N1-X");
    EXPECT_EQ(a.CarPC(), u';');
    EXPECT_EQ(a.LireFinLigne(true), "");
    EXPECT_EQ(a.LireFinLigne(false), "; c");

    struct Cas
    {
        const char* ligne;
        const char* nom;
        qint32 pcar; // after the reading
    } noms[] = {
        {"abc_1-x", "ABC_1", 6},      {"1abc", "", 1},     {"  é", "", 3},
        {":('no'&'m') x", "NOM", 13}, {":('a b')", "", 1}, {":(1)", "", 1},
    };
    // A name can come from an expression in :( ) if its value is a string that forms a name:
    // 'no'&'m' gives NOM and leaves PCar on the x in column 13, while 'a b' and 1 put PCar back on
    // the colon. Leading blanks stay skipped after a failure, hence 3 for é.
    for (const Cas& c : noms) {
        TAnalFic l = TAnalFic::InitStr(QString::fromUtf8(c.ligne));
        EXPECT_EQ(l.LireNom(), QString::fromUtf8(c.nom)) << c.ligne;
        EXPECT_EQ(l.PCar, c.pcar) << c.ligne;
    }

    TAnalFic t = TAnalFic::InitStr("  mon texte ; c");
    EXPECT_EQ(t.LireTexte(true), "mon");
    EXPECT_EQ(t.LireTexte(false), "texte");
    EXPECT_EQ(t.CarPC(), u';');
    EXPECT_EQ(TAnalFic::InitStr(":('x'&'y') z").LireNomMemo(), "xy");
}

TEST_F(LecteurTest, VariableNames)
{
    struct Cas
    {
        const char* ligne;
        const char* pre;
        const char* var;
        QChar suivant;
    } cas[] = {
        {"%#abc+1", "%#ABC", "%#ABC", u'+'}, {"%%x 1", "%%X", "%%X", u'1'}, {"%&b", "%&B", "%&B", QChar(0)},
        {"%:t=", "%:T", "%:T", u'='},        {"% =", "%", "%", u'='},       {"%#%a", "%#", "%#", u'%'},
        {"nom[2]", "", "NOM", u'['},         {"1", "", "", u'1'},
    };
    // LireNomVarPre wants a leading %, so nom[2] gives it nothing, whereas LireNomVar accepts NOM.
    // A bare % or %# is returned as it stands, so a result that is not empty may still lack a
    // name.
    for (const Cas& c : cas) {
        TAnalFic a = TAnalFic::InitStr(QString::fromLatin1(c.ligne));
        EXPECT_EQ(a.LireNomVarPre(), QString::fromLatin1(c.pre)) << c.ligne;
        a.PcDebutLigne();
        EXPECT_EQ(a.LireNomVar(), QString::fromLatin1(c.var)) << c.ligne;
        EXPECT_EQ(a.CarPC(), c.suivant) << c.ligne;
    }
}

TEST_F(LecteurTest, Expressions)
{
    TAnalFic a = TAnalFic::InitStr("2+3 x");
    Tvaleur v;
    // LireExp answers 1 for a value and 255 for none. With true a blank ends the expression: " 2
    // +3" gives 2 and leaves the +, while false gives 5.
    EXPECT_EQ(a.LireExp(v, true), QChar(1));
    EXPECT_EQ(v.val_I(), 5);
    EXPECT_EQ(a.CarPC(), u'x');
    TAnalFic b = TAnalFic::InitStr(" 2 +3");
    EXPECT_EQ(b.LireExp(v, true), QChar(1));
    EXPECT_EQ(v.val_I(), 2);
    EXPECT_EQ(b.CarPC(), u'+');
    b.PcDebutLigne();
    EXPECT_EQ(b.LireExp(v, false), QChar(1));
    EXPECT_EQ(v.val_I(), 5);
    TAnalFic c = TAnalFic::InitStr("  ) 1");
    EXPECT_EQ(c.LireExp(v, true), QChar(255));
    // After a failure the position is on the first character that is not a blank, so another
    // reader can try the same item.
    EXPECT_EQ(c.PCar, 3);
    // An exception inside the evaluation is no expression.
    TAnalFic d = TAnalFic::InitStr("5 DIV 0");
    EXPECT_EQ(d.LireExp(v, false), QChar(255));
    EXPECT_EQ(d.PCar, 1);
}

TEST_F(LecteurTest, Numbers)
{
    struct Cas
    {
        const char* ligne;
        bool nonNul;
        bool lu;
        qint32 valeur;
    } entiers[] = {
        {"0", true, false, 0},
        {"0", false, true, 0},
        {"-7", true, true, -7},
        {"2.5", false, false, 0},
        {"2147483647", false, true, 2147483647},
        {"2147483647+1", false, false, 0},
        {"'a'", false, false, 0},
        {"", false, false, 0},
        {"(3", false, false, 0},
        {"2*3", false, true, 6},
    };
    // The -99 shows that a refused reading leaves the variable alone. The sum 2147483647+1 is
    // refused rather than wrapped to a negative number, and 2.5 rather than rounded.
    for (const Cas& c : entiers) {
        TAnalFic a = TAnalFic::InitStr(QString::fromLatin1(c.ligne));
        qint32 n = -99;
        EXPECT_EQ(a.LireNbr(n, c.nonNul), c.lu) << c.ligne;
        EXPECT_EQ(n, c.lu ? c.valeur : -99) << c.ligne;
    }
    qint32 n = 0;
    EXPECT_FALSE(TAnalFic::InitStr("5").LireNbr(n, 1, 4));
    EXPECT_TRUE(TAnalFic::InitStr("5").LireNbr(n, 1, 10));
    // Equal bounds set no range: with 3 and 3, -5 is still accepted, while 5 is refused between 1
    // and 4.
    EXPECT_TRUE(TAnalFic::InitStr("-5").LireNbr(n, 3, 3));
    EXPECT_EQ(n, -5);
    double x = 0;
    EXPECT_TRUE(TAnalFic::InitStr("2").LireNbr(x, true));
    EXPECT_EQ(x, 2.0);
    EXPECT_TRUE(TAnalFic::InitStr("1.5E-3").LireNbr(x, true));
    EXPECT_EQ(x, 1.5E-3);
    EXPECT_FALSE(TAnalFic::InitStr("0.0").LireNbr(x, true));
    EXPECT_FALSE(TAnalFic::InitStr("VRAI").LireNbr(x, false));

    TAnalFic m = TAnalFic::InitStr(" -3 x");
    EXPECT_EQ(m.LireNumObj(false), 0);
    EXPECT_EQ(m.PCar, 2);
    EXPECT_EQ(m.LireNumObj(true), -3);
    EXPECT_EQ(m.CarPC(), u'x');
    EXPECT_EQ(TAnalFic::InitStr("0").LireNumObj(true), 0);

    bool b = false;
    EXPECT_TRUE(TAnalFic::InitStr("1<2").LireBool(b, true));
    EXPECT_TRUE(b);
    // With true the reading stops at the blank and finds the number 1, which is no boolean. Blanks
    // inside quotes do not end an expression, as 'a b'&'c' shows.
    EXPECT_FALSE(TAnalFic::InitStr("1 < 2").LireBool(b, true));
    EXPECT_TRUE(TAnalFic::InitStr("1 < 2").LireBool(b, false));
    QString s;
    EXPECT_TRUE(TAnalFic::InitStr("'a b'&'c' d").LireStr(s, true));
    EXPECT_EQ(s, "a bc");
    EXPECT_FALSE(TAnalFic::InitStr("12").LireStr(s, true));
}

TEST_F(LecteurTest, Lists)
{
    UO_Prog::Variables->CreerVar("%N")->val_I(7);
    struct Cas
    {
        const char* ligne;
        const char* liste;
        QChar suivant; // where the reading stops
    } cas[] = {
        {"1 A 10 I 2, 15, POTEAUX SAUF 5", "1A10I2,15,POTEAUXSAUF5", QChar(0)},
        {"1,2 , 4A8 I2", "1,2,4A8I2", QChar(0)},
        {"1,NOEUDS", "", u'1'},
        {"1,2 TOUT", "1,2", u'T'},
        {"1a5i2 sauf 3 ; c", "1A5I2SAUF3", u';'},
        {"%N,%N+1", "7,8", QChar(0)},
        {"1 A", "", u'1'},
        {"1 A 5 I 0", "", u'1'},
        {"poteaux,", "", u'p'},
        {"", "", QChar(0)},
        {"-3 A -1", "-3A-1", QChar(0)},
        {"g_1 2", "G_1", u'2'},
        // A word after the list is no range or step letter.
        {"1 ANGLE", "1", u'A'},
        {"1 A 3 INERTIE", "1A3", u'I'},
    };
    // LireListe returns the list as compact upper-case text without expanding its ranges, but
    // expressions are evaluated: %N+1 becomes 8. A range without an end, a step of 0, a reserved
    // word after a comma or a comma at the end spoils the whole list, and the position returns to
    // its start. A word after a complete list just ends it.
    for (const Cas& c : cas) {
        TAnalFic a = TAnalFic::InitStr(QString::fromLatin1(c.ligne));
        EXPECT_EQ(a.LireListe(), QString::fromLatin1(c.liste)) << c.ligne;
        EXPECT_EQ(a.CarPC(), c.suivant) << c.ligne;
    }
}

TEST_F(LecteurTest, ReservedWordsInBothLanguages)
{
    UO_Prog::Variables->CreerVar("%:C")->val_S("BARRES");
    UO_Prog::Variables->DeclarerVariable("MOT", 8)->val_S("NOEUDS");
    struct Cas
    {
        const char* ligne;
        bool etendu;
        qint32 code;
        QChar suivant;
    } cas[] = {
        {"NOEUDS2", false, 2, u'2'}, {"NOEUDS2", true, 0, u'N'}, {" noeuds  x", true, 2, u'x'},
        {", x", false, 320, u'x'},   {", x", true, 320, u'x'},   {"XYZ 1", false, 0, u'X'},
        {"%:C 1", true, 3, u'1'},    {"%:C 1", false, 0, u'%'},  {"MOT", true, 2, QChar(0)},
        {"MOT", false, 0, u'M'},     {"1 A 3", false, 0, u'1'},
    };
    for (const Cas& c : cas) {
        // In the extended language NOEUDS2 is one name and matches nothing; otherwise the word
        // ends at the 2 and gives code 2. Extended reading also looks into variables: %:C holds
        // BARRES and gives 3. With code 0 the position stays on the item.
        LangageEtendu = c.etendu;
        TAnalFic a = TAnalFic::InitStr(QString::fromLatin1(c.ligne));
        EXPECT_EQ(a.LireMotReserve(), c.code) << c.ligne << " " << c.etendu;
        EXPECT_EQ(a.CarPC(), c.suivant) << c.ligne << " " << c.etendu;
    }
    LangageEtendu = false;
    TAnalFic a = TAnalFic::InitStr("SUR 1");
    EXPECT_FALSE(a.LireMotAttendu(71));
    EXPECT_EQ(a.PCar, 1);
    EXPECT_TRUE(a.LireMotAttendu(72));
    EXPECT_EQ(a.CarPC(), u'1');
}

// ---------------------------------------------------------------------------------------------
// Resolvers

TEST_F(LecteurTest, VariablesCopiedForTheEvaluator)
{
    TVariable* v = UO_Prog::Variables->DeclarerVariable("TB", 2, 1, {3, 1, 1});
    v->SetVal_D(1.5, 2);
    std::unique_ptr<Tvaleur> copie = UO_Analfic::ResoudreVariable("TB");
    ASSERT_TRUE(copie);
    copie->SetVal_D(9, 2);
    EXPECT_EQ(v->GetVal_D(2), 1.5);
    // The resolver compares names exactly, so it needs upper case. The evaluator still accepts
    // tb[2], and 1.5 * 2 gives 3.
    EXPECT_EQ(UO_Analfic::ResoudreVariable("tb"), nullptr);
    EXPECT_EQ(Evaluer("tb[2]*2").val_D(), 3.0);
}

TEST_F(LecteurTest, PredefinedFunctions)
{
    Tvaleur v;
    // Until their modules install them, the model's functions give no value (the nodes module
    // installs X, Y, Z and DIST at its start, the coefficient tables INTERPOLCE: emptied here).
    UO_Analfic::FonctionCoordNoeud = nullptr;
    UO_Analfic::FonctionDistNoeuds = nullptr;
    UO_Analfic::FonctionInterpolCe = nullptr;
    for (const char* e : {"X(1)", "LB(1)", "DIST(1,2)", "?INTERPOLCE('A','',0,0)"})
        EXPECT_EQ(TAnalFic::InitStr(e).LireExp(v, false), QChar(255)) << e;

    // The result encodes the arguments: X(3) gives 3 * 10 + 1 = 31, Y gives 32 and Z 33, which
    // shows the index passed for the axis. Returning false, as for 99, means no value.
    UO_Analfic::FonctionCoordNoeud = [](double& r, qint32 index, qint32 numero) {
        r = numero * 10 + index;
        return numero != 99;
    };
    UO_Analfic::FonctionDistNoeuds = [](qint32 a, qint32 b) { return double(a + b); };
    UO_Analfic::FonctionLgBarre = [](double& r, qint32 numero) {
        // An exception from a hook must end like a false return: LB(13) and LB(60) both give no
        // value.
        if (numero == 13)
            throw Exception("barre inutilisable");
        r = 2.5;
        return numero < 50;
    };
    UO_Analfic::FonctionInterpolCe = [](const QString& t1, const QString& t2, double a, double x) {
        // For ('AB','C',1,2) this makes 200 + 10 + 1 + 2 = 213, so swapped texts would show.
        return t1.size() * 100 + t2.size() * 10 + a + x;
    };
    struct Cas
    {
        const char* expression;
        bool valeur;
        double attendu;
    } cas[] = {
        {"X(3)", true, 31},
        {"Y(3)", true, 32},
        {"?Z(3)", true, 33},
        {"X(99)", false, 0},
        {"X(3.5)", false, 0},
        {"X(1,2)", false, 0},
        {"LB(4)", true, 2.5},
        {"LB(60)", false, 0},
        {"LB(13)", false, 0},
        {"DIST(2,5)", true, 7},
        {"DIST(2)", false, 0},
        {"?INTERPOLCE('AB','C',1,2)", true, 213},
        {"?INTERPOLCE(1,'C',1,2)", false, 0},
    };
    for (const Cas& c : cas) {
        TAnalFic a = TAnalFic::InitStr(QString::fromLatin1(c.expression));
        EXPECT_EQ(a.LireExp(v, false), c.valeur ? QChar(1) : QChar(255)) << c.expression;
        if (c.valeur) {
            EXPECT_EQ(v.val_D(), c.attendu) << c.expression;
        }
    }
    EXPECT_EQ(Evaluer("FORMAT(2.5)").val_S(), "2.5");
    EXPECT_EQ(Evaluer("FORMAT(1<2)").val_S(), "TRUE");
    // The list 1A9I2,12 stands for 1, 3, 5, 7, 9 and 12, so 4 is out and 12 is in.
    EXPECT_TRUE(Evaluer("PARMI(3,'1A5')").val_B());
    EXPECT_FALSE(Evaluer("PARMI(4,'1A9I2,12')").val_B());
    EXPECT_TRUE(Evaluer("PARMI(12,'1A9I2,12')").val_B());
    EXPECT_FALSE(Evaluer("PARMI(3,'1A5 SAUF 3')").val_B());
    EXPECT_EQ(TAnalFic::InitStr("PARMI(1,'NOEUDS')").LireExp(v, false), QChar(255));
    EXPECT_EQ(TAnalFic::InitStr("PARMI('1','1')").LireExp(v, false), QChar(255));
    UO_Groupe::InitialiserGroupes();
    TGroupe* poteaux = UO_Groupe::CreerGroupe("POTEAUX", 2);
    poteaux->TypeGroupe = 2;
    poteaux->Ajouter(3);
    poteaux->Ajouter(5);
    TGroupe* libre = UO_Groupe::CreerGroupe("LIBRE", 1);
    libre->Ajouter(8);
    EXPECT_TRUE(Evaluer("PARMI(5,'POTEAUX')").val_B());
    EXPECT_FALSE(Evaluer("PARMI(4,'POTEAUX,LIBRE')").val_B());
    EXPECT_TRUE(Evaluer("PARMI(8,'POTEAUX,LIBRE')").val_B());
    EXPECT_EQ(poteaux->TypeGroupe, 2);
    EXPECT_EQ(libre->TypeGroupe, -1);
    TAnalFic& g = Lire("PARMI(1,'INCONNU')");
    EXPECT_TRUE(ErreurDe([&] { g.LireExp(v, false); }).contains("INCONNU : groupe inconnu (erreur 76 )"));

    // The first error wins: an analysis error inside a built-in ends the reading through LireExp.
    UO_Analfic::FonctionLgBarre = [](double&, qint32) -> bool { Uerr::ErreurTexte("table inconnue : T"); };
    // Cleared so that the checks below can be met only by this reading, not by the error 76 just
    // raised.
    DernierTexteErreur.clear();
    StopAnalyse = false;
    TAnalFic& l = Lire("LB(1)");
    EXPECT_EQ(ErreurDe([&] { l.LireExp(v, false); }), "");
    EXPECT_EQ(Messages().back().Texte, "** erreur table inconnue : T");
    EXPECT_TRUE(StopAnalyse);

    // The hooks are global pointers, and the stubs would otherwise answer in tests that run later.
    UO_Analfic::FonctionCoordNoeud = nullptr;
    UO_Analfic::FonctionDistNoeuds = nullptr;
    UO_Analfic::FonctionLgBarre = nullptr;
    UO_Analfic::FonctionInterpolCe = nullptr;
}

TEST_F(LecteurTest, ReaderPositionForTheErrors)
{
    Uerr::TPositionLecteur p;
    EXPECT_FALSE(UO_Analfic::PositionLecteurCourant(p));
    TAnalFic& a = Lire(Texte({"UN", "  DEUX X"}));
    a.Ligne();
    a.LireCde();
    ASSERT_TRUE(UO_Analfic::PositionLecteurCourant(p));
    EXPECT_EQ(p.LigneEnCours1, 2);
    EXPECT_EQ(p.PCar, 8);
    EXPECT_EQ(p.Li, "  DEUX X");
    a.AnalyserTable("T");
    a.Ligne();
    ASSERT_TRUE(UO_Analfic::PositionLecteurCourant(p));
    // An error inside a table shows the table's own text but the line number of the outer text.
    EXPECT_EQ(p.LigneEnCours1, 2);
    EXPECT_EQ(p.Li, "T");
}
