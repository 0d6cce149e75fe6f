/*
 * Checks the readers that take words, numbers, lists, dimensions, coordinates and assignments from
 * one line of input, and the look-up that tells whether a bar number is free. A reader test loads
 * a text with Lire, calls the reader, then checks both the value and the position left behind,
 * since the next reader starts there; PCar counts from 1. Failures are caught by ErreurDe, which
 * gives the message to compare. The number tests file objects in the registry and compare the
 * look-up with what the registry holds at that moment.
 */
#include "LangageTest.h"

#include "model/UO_Repere.h"
#include <random>

using namespace UGlobAnalyse;
using namespace MVOANA_G;

namespace {

class LecteursTest : public LangageTest
{
protected:
    // The text of line 1 as the error messages show it.
    static QString Ligne(const QString& li) { return QStringLiteral("\r\n texte ligne : ") + li; }
};

} // namespace

// InitEtatAnalyse clears the active command, the name, the preview flag and the stop flag.
TEST_F(LecteursTest, EtatDeLaLecture)
{
    EtatAnalyse.CdeActive = 3;
    EtatAnalyse.NomEtiq = "E";
    EtatAnalyse.EtiqInfoBloc = {4, 5};
    EtatAnalyse.ModePreVisu = true;
    InitEtatAnalyse();
    EXPECT_EQ(EtatAnalyse.CdeActive, 0);
    EXPECT_EQ(EtatAnalyse.NomEtiq, "");
    EXPECT_FALSE(EtatAnalyse.ModePreVisu);
    // EtiqInfoBloc is the exception: it passes through the reset with its value {4, 5}.
    EXPECT_EQ(EtatAnalyse.EtiqInfoBloc, (TTraceProgramme{4, 5}));
    StopperAnalyse();
    EXPECT_TRUE(EtatAnalyse.StopAnalyse);
    InitEtatAnalyse();
    EXPECT_FALSE(EtatAnalyse.StopAnalyse);
}

// The rank counts from 0, so the third entry gives 2, and -1 means not found. The search compares
// whole entries and respects case: VECCH, the mere start of an entry, is not found, nor is the
// lower-case spelling.
TEST_F(LecteursTest, RangDansUneListe)
{
    EXPECT_EQ(RangMotDansListe(u'*', "VECCHARGT", "MATRIGGEN*MATRIGUN*VECCHARGT"), 2);
    EXPECT_EQ(RangMotDansListe(u'*', "MATRIGGEN", "MATRIGGEN*MATRIGUN*VECCHARGT"), 0);
    EXPECT_EQ(RangMotDansListe(u'*', "VECCH", "MATRIGGEN*MATRIGUN*VECCHARGT"), -1);
    EXPECT_EQ(RangMotDansListe(u'*', "vecchargt", "MATRIGGEN*MATRIGUN*VECCHARGT"), -1);
}

TEST_F(LecteursTest, ParametresNommes)
{
    // Names and keywords are matched without regard to case: lseg answers to LSEG, abc is returned
    // as ABC, and further down the keyword asked for as pas finds PAS.
    TAnalFic& a = Lire("lseg 3 LSEGX 4 NOM abc PAS 0.5");
    EXPECT_TRUE(MotCleSuivant(a, "LSEG"));
    EXPECT_EQ(a.CarPC(), u'3');
    qint32 n = 0;
    a.LireNbr(n, false);
    // LSEGX starts with LSEG but is another word. The refusal must leave the position on the L, or
    // the next call could not find LSEGX.
    EXPECT_FALSE(MotCleSuivant(a, "LSEG"));
    EXPECT_EQ(a.CarPC(), u'L');
    EXPECT_TRUE(LireParamEntier(a, "LSEGX", n, true));
    EXPECT_EQ(n, 4);
    QString nom;
    // With false as last argument an absent keyword is no error: the call returns false and moves
    // nothing, so that NOM can still be read by the next line.
    EXPECT_FALSE(LireParamNom(a, "AUTRE", nom, false));
    EXPECT_TRUE(LireParamNom(a, "NOM", nom, true));
    EXPECT_EQ(nom, "ABC");
    double x = 0;
    EXPECT_TRUE(LireParamReel(a, "pas", x, false));
    EXPECT_EQ(x, 0.5);
    EXPECT_TRUE(a.FinLigne());

    // Three ways to reach error 106 on the same line; the message ends with the keyword that was
    // asked for.
    const QString li = "NOM ABC KEY 'x' CLE";
    struct Cas
    {
        std::function<void(TAnalFic&)> lire;
        const char* suffixe;
    } cas[] = {
        {[](TAnalFic& l) {
             // The line starts with NOM, so the required KEY is absent at the current position.
             qint32 v;
             LireParamEntier(l, "KEY", v, true);
         },
         "KEY"},
        {[](TAnalFic& l) {
             // KEY is found here but 'x' is not a number. The parameter is optional, yet once its
             // keyword has been read a wrong value stops the reading.
             QString s;
             LireParamNom(l, "NOM", s, true);
             double v;
             LireParamReel(l, "KEY", v, false);
         },
         "KEY"},
        {[](TAnalFic& l) {
             // Walks by hand past ABC, KEY and 'x' to reach CLE, which stands at the end of the
             // line with no value after it.
             QString s;
             LireParamNom(l, "NOM", s, true);
             l.LireNom();
             Tvaleur v;
             l.LireExp(v, true);
             LireParamNom(l, "CLE", s, true);
         },
         "CLE"},
    };
    for (const Cas& c : cas) {
        // The line is loaded anew for each case, as a failed reading leaves the position somewhere
        // inside it.
        TAnalFic& l = Lire(li);
        EXPECT_EQ(ErreurDe([&] { c.lire(l); }),
                  QStringLiteral("** arrêt analyse l.1 : paramètre absent ou erroné :  : ") + c.suffixe +
                      " (erreur 106 )" + Ligne(li));
    }
}

// Arguments after the buffer: the least number of values, one sign letter per value, and the most
// values to take. The count read is returned, here 2 although 3 were allowed.
TEST_F(LecteursTest, ReelsSignes)
{
    TTamponReels t;
    TAnalFic& a = Lire("2 0");
    EXPECT_EQ(LireReelsSignes(a, t, 1, "AB", 3), 2);
    EXPECT_EQ(t[0], 2);
    EXPECT_EQ(t[1], 0);
    // The place for which the line had no value holds 0.
    EXPECT_EQ(t[2], 0);
    EXPECT_TRUE(
        ErreurDe([this, &t] { LireReelsSignes(Lire("-1"), t, 1, "AB", 3); }).contains("(erreur 51 )"));
    EXPECT_EQ(ErreurDe([this, &t] { LireReelsSignes(Lire(""), t, 1, "AB", 3); }),
              "** arrêt analyse l.1 : données manquantes sur la ligne (erreur 23 )" + Ligne(""));
    // The first character is the sign letter and the rest is the line to read: "B-1" reads -1
    // under the letter B. These pairs are refused with error 51.
    for (const char* signe : {"A0", "B-1", "C0", "D1", "E0"}) {
        const QString li = QString::fromLatin1(signe + 1);
        EXPECT_TRUE(ErreurDe([&] {
                        LireReelsSignes(Lire(li), t, 1, QString(QChar(signe[0])), 1);
                    }).contains("(erreur 51 )"))
            << signe;
    }
    // The accepted side of the same letters. Together the two lists show A refusing 0 and B taking
    // it, D taking 0 but not 1, and E refusing 0 but taking -2; X lets -5 through.
    for (const char* signe : {"A1", "B0", "C-1", "D0", "E-2", "X-5"}) {
        const QString li = QString::fromLatin1(signe + 1);
        EXPECT_EQ(LireReelsSignes(Lire(li), t, 1, QString(QChar(signe[0])), 1), 1) << signe;
    }
    // Sixteen at most; the evaluator's own error text when a value fails inside.
    EXPECT_EQ(LireReelsSignes(Lire(QString("1 ").repeated(20)), t, 0, "", 40), 16);
    // TB has two places, so TB[5] fails while the second value is being worked out.
    UO_Prog::Variables->DeclarerVariable("TB", 2, 1, {2, 1, 1});
    InfosCalculEnregistrees.clear();
    ErreurDe([this, &t] { LireReelsSignes(Lire("1 TB[5]"), t, 2, "", 3); });
    EXPECT_EQ(Messages().back().Texte,
              "** erreur erreur d'indiçage : dépassement d'indice sur valeur tableau");
}

// Values are taken until something that is not a number, and the position stays on it. The letter
// is the same sign rule as for LireReelsSignes, with a blank for no rule.
TEST_F(LecteursTest, ListesDeReels)
{
    std::vector<double> v;
    TAnalFic& a = Lire("1 2.5 -3 x");
    LireListeReels(a, u' ', v);
    EXPECT_EQ(v, (std::vector<double>{1, 2.5, -3}));
    EXPECT_EQ(a.CarPC(), u'x');
    EXPECT_TRUE(ErreurDe([&] { LireListeReels(Lire("1 -3"), u'B', v); }).contains("(erreur 51 )"));
    TVariable* tab = UO_Prog::Variables->DeclarerVariable("VR", 2, 1, {3, 1, 1});
    // SetVal_D takes the value first, then the place counted from 1. Place 2 is not set, so the
    // table gives {4, 0, 5}; the 0 passes the rule B.
    tab->SetVal_D(4, 1);
    tab->SetVal_D(5, 3);
    LireListeReels(Lire("VR ; c"), u'B', v);
    EXPECT_EQ(v, (std::vector<double>{4, 0, 5}));
    EXPECT_EQ(tab->GetVal_D(1), 4);
    UO_Prog::Variables->DeclarerVariable("VS", 8, 1, {3, 1, 1});
    UO_Prog::Variables->DeclarerVariable("VM", 2, 2, {2, 2, 1});
    // A table of type 8, a table with two dimensions, an unknown name and an empty line give no
    // list. The vector still held {4, 0, 5} from above, so the reader has to empty it, and the
    // position must not move.
    for (const char* li : {"VS", "VM", "INCONNU", ""}) {
        TAnalFic& l = Lire(QString::fromLatin1(li));
        LireListeReels(l, u' ', v);
        EXPECT_TRUE(v.empty()) << li;
        EXPECT_EQ(l.PCar, 1) << li;
    }
}

// Dimensions are counted up to the first zero, and places without a value are 1: [2,0] gives one
// dimension and {2, 1, 1}. Without an opening bracket nothing is read and the position stays.
TEST_F(LecteursTest, Dimensions)
{
    struct Cas
    {
        const char* ligne;
        qint32 nombre;
        TIndTbl indices;
        // Character at the position after the reading, 0 at the end of the line. In "[2x3]" the
        // reading ends past the x, so 3 comes next.
        QChar suivant;
    } cas[] = {
        {"[2,3] x", 2, {2, 3, 1}, u' '}, {"[ 2 , 3 , 4 ]x", 3, {2, 3, 4}, u'x'},
        {"[0]x", 0, {1, 1, 1}, u'x'},    {"[5]", 1, {5, 1, 1}, QChar(0)},
        {"x[1]", 0, {1, 1, 1}, u'x'},    {"[2x3]", 1, {2, 1, 1}, u'3'},
        {"[2,0]y", 1, {2, 1, 1}, u'y'},
    };
    for (const Cas& c : cas) {
        Lire(QString::fromLatin1(c.ligne));
        // Starting values that no case expects, so that an output left unwritten by LireDimensions
        // shows up.
        qint32 n = -1;
        TIndTbl ind = {9, 9, 9};
        LireDimensions(n, ind);
        EXPECT_EQ(n, c.nombre) << c.ligne;
        EXPECT_EQ(ind, c.indices) << c.ligne;
        EXPECT_EQ(Lecteur->CarPC(), c.suivant) << c.ligne;
    }
}

// The argument true refuses zero: 0 is read with false, but stops with error 9 under true. A word
// where a number must stand gives the same error.
TEST_F(LecteursTest, NombresObligatoiresEtSeparateurs)
{
    Lire("3 0 2.5 x");
    EXPECT_EQ(LireEntierOblig(true), 3);
    EXPECT_EQ(LireEntierOblig(false), 0);
    EXPECT_EQ(LireReelOblig(true), 2.5);
    EXPECT_EQ(ErreurDe([] { LireReelOblig(false); }),
              "** arrêt analyse l.1 : erreur de syntaxe (erreur 9 )" + Ligne("3 0 2.5 x"));
    Lire("0");
    EXPECT_TRUE(ErreurDe([] { LireEntierOblig(true); }).contains("(erreur 9 )"));
    // Blanks before and after the separator are skipped with it, which leaves the position on x.
    Lire(" ( x");
    LireSeparateur(u'(');
    EXPECT_EQ(Lecteur->CarPC(), u'x');
    // The message shows the character found in upper case, X, while the line quoted at its end
    // keeps its own spelling.
    EXPECT_EQ(ErreurDe([] { LireSeparateur(u','); }),
              "** arrêt analyse l.1 : erreur de syntaxe : séparateur coordonnées incorrect : X (erreur 9 )" +
                  Ligne(" ( x"));
    // A blank as separator asks for no character; it just skips to the next one.
    Lire("  x");
    LireSeparateur(u' ');
    EXPECT_EQ(Lecteur->CarPC(), u'x');
    // With no current reader the call throws instead of reading. This comes last because the
    // checks above need one.
    UGlobAnalyse::LecteurCourant = nullptr;
    EXPECT_THROW(LireEntierOblig(false), Exception);
}

// The problem kind decides how many coordinates are read and where they go. FixerDimensionProbleme
// works it out from ProblemePlan and AxeVerticalZ, so it is called again after each change of
// these.
TEST_F(LecteursTest, Coordonnees)
{
    UUnites::LireCommandeUnites("CM");
    MVOCAGL::ProblemePlan = true;
    UGlobAnalyse::AxeVerticalZ = 1;
    MVOCAGL::FixerDimensionProbleme();
    ASSERT_EQ(MVOCAGL::TypeStructure, 2);
    TV3R p;
    // In a plane with Z vertical two numbers are read and the second goes to z, y being set to 0.
    // In centimetres 3 becomes 0.03; the x after them is left for the caller.
    Lire("3 4 x");
    LireCoordonnees(false, u' ', p);
    EXPECT_DOUBLE_EQ(p.x, 0.03);
    EXPECT_EQ(p.y, 0);
    EXPECT_DOUBLE_EQ(p.z, 0.04);
    EXPECT_EQ(Lecteur->CarPC(), u'x');

    UGlobAnalyse::AxeVerticalZ = 0;
    MVOCAGL::FixerDimensionProbleme();
    // With true the point must stand in brackets, and the separator must be the one given: a slash
    // does not do for a comma.
    Lire("(3 / 4)");
    EXPECT_TRUE(
        ErreurDe([&] { LireCoordonnees(true, u',', p); }).contains("séparateur coordonnées incorrect"));
    Lire("(3,4) x");
    LireCoordonnees(true, u',', p);
    EXPECT_DOUBLE_EQ(p.x, 0.03);
    EXPECT_DOUBLE_EQ(p.y, 0.04);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(Lecteur->CarPC(), u'x');
    // A plane point needs two numbers, so a lone 3 is a syntax error.
    Lire("3");
    EXPECT_TRUE(ErreurDe([&] { LireCoordonnees(false, u' ', p); }).contains("(erreur 9 )"));

    // In space, in a working frame turned a quarter about Z and moved by (10, 0, 0).
    UUnites::InitUnitesDeBase();
    MVOCAGL::ProblemePlan = false;
    MVOCAGL::FixerDimensionProbleme();
    UO_Repere::InitialiserReperes();
    TRepTrav* r = TRepTrav::Create2();
    r->COri = TV3R(10, 0, 0);
    // The rows are the axes of the frame. For 1 2 3: 1 × (0, 1, 0) + 2 × (-1, 0, 0) + 3 × (0, 0,
    // 1) = (-2, 1, 3), and the origin (10, 0, 0) brings it to (8, 1, 3). The base units are back,
    // so no factor applies.
    r->Mcb = TV3x3R(0, 1, 0, -1, 0, 0, 0, 0, 1);
    UO_Repere::ActiverRepere(r);
    Lire("1 2 3");
    LireCoordonnees(false, u' ', p);
    EXPECT_DOUBLE_EQ(p.x, 8);
    EXPECT_DOUBLE_EQ(p.y, 1);
    EXPECT_DOUBLE_EQ(p.z, 3);
    UO_Repere::ViderReperes();
}

// AffecterVariable reads "name = values" and returns true when done. Its argument decides what
// happens to a line that is no assignment: true returns false, false stops with error 83.
TEST_F(LecteursTest, Affectations)
{
    UO_Prog::Variables->DeclarerVariable("TB", 2, 1, {3, 1, 1});
    UO_Prog::Variables->DeclarerVariable("MB", 1, 2, {2, 2, 1});
    UO_Prog::Variables->DeclarerVariable("BB", 4);
    auto tb = [] { return Var("TB")->formattxt(); };

    // TB needs three values. The two that were read are stored before the lack is noticed, hence
    // 1,2,0 after the error.
    Lire("TB = 1 2");
    EXPECT_TRUE(
        ErreurDe([] { AffecterVariable(false); }).contains("données manquantes sur la ligne (erreur 23 )"));
    EXPECT_EQ(tb(), "1,2,0");
    // With an index, one value is enough and the other places keep theirs.
    Lire("TB[2] = 7");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_EQ(tb(), "1,7,0");
    // Without an index the table takes as many values as it has places; the 9 is left on the line.
    Lire("tb = 4 5 6 9");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_EQ(tb(), "4,5,6");
    EXPECT_EQ(Lecteur->CarPC(), u'9');
    Lire("TB[3]=-1");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_EQ(tb(), "4,5,-1");
    // One index on a table with two dimensions is a place in storage: places 2, 3 and 4 receive 1,
    // 2 and 3. The text lists the places in the order 1, 3, 2, 4, which gives 0,2,1,3.
    Lire("MB[2] = 1 2 3");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_EQ(Var("MB")->formattxt(), "0,2,1,3");
    Lire("BB = 1<2");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_TRUE(Var("BB")->val_B());

    // Values end at a blank, scalars too: what follows is for the end-of-line check.
    Lire("%N = 3 * 4");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_EQ(Var("%N")->val_I(), 3);
    EXPECT_EQ(Lecteur->CarPC(), u'*');
    // A text value runs up to the semicolon, keeps its quotes and loses the blank at its end.
    Lire("%#C = 'x' y ; z");
    EXPECT_TRUE(AffecterVariable(false));
    EXPECT_EQ(Var("%#C")->val_S(), "'x' y");

    struct Cas
    {
        const char* ligne;
        // 61 is a wrong index: past the end, one too many, or on a name that is no table. 51 is a
        // value missing or of the wrong kind, and 23 a list that breaks off.
        qint32 erreur; // 0: not an assignment
    } cas[] = {
        {"TB[4] = 1", 61}, {"TB[1,1] = 1", 61}, {"%NEUF[2] = 1", 61}, {"%N[1] = 2", 61},
        {"%N =", 51},      {"%N = 'a'", 51},    {"%&B = 3", 51},      {"BB = 1", 51},
        {"%:S = 2", 51},   {"%#V =", 51},       {"TB = 1 'a'", 23},   {"XX = 3", 0},
        {"TB 3", 0},       {"1 = 2", 0},        {"NOEUDS 1", 0},      {"%N + 1", 0},
    };
    // The cases use the variables left by the lines above, such as %N, which exists by now as a
    // scalar.
    for (const Cas& c : cas) {
        const QString li = QString::fromLatin1(c.ligne);
        Lire(li);
        if (c.erreur == 0) {
            // The position must be back at 1, so that the line can be offered to another reader.
            // The second call below relies on it too, as it reads the line without loading it
            // again.
            EXPECT_FALSE(AffecterVariable(true)) << c.ligne;
            EXPECT_EQ(Lecteur->PCar, 1) << c.ligne;
            EXPECT_EQ(
                ErreurDe([] { AffecterVariable(false); }),
                "** arrêt analyse l.1 : mauvaise définition de variable ou erreur de calcul (erreur 83 )" +
                    Ligne(li))
                << c.ligne;
        } else {
            // The argument true excuses a line that is no assignment, not a faulty one: these
            // still stop.
            EXPECT_TRUE(ErreurDe([] {
                            AffecterVariable(true);
                        }).contains(QStringLiteral("(erreur %1 )").arg(c.erreur)))
                << c.ligne;
        }
    }
    // The refused "%NEUF[2] = 1" must not have created the variable.
    EXPECT_EQ(Var("%NEUF"), nullptr);
}

// A name starts with a letter or an underscore. The extra characters given as second argument
// count from the second place on, so -AB is refused even when the hyphen is allowed.
TEST_F(LecteursTest, NomsValidesEtNomsNumerotes)
{
    EXPECT_TRUE(EstNomValide("S235", ""));
    EXPECT_TRUE(EstNomValide("_a1", ""));
    EXPECT_FALSE(EstNomValide("235", ""));
    EXPECT_FALSE(EstNomValide("", ""));
    EXPECT_FALSE(EstNomValide("A-B", ""));
    EXPECT_TRUE(EstNomValide("A-B.c", "-."));
    EXPECT_FALSE(EstNomValide("-AB", "-"));
    EXPECT_FALSE(EstNomValide("Aé", ""));

    QString nom;
    Lire("12 x");
    EXPECT_EQ(LireNomEtNumObj(nom, false), 12);
    EXPECT_EQ(nom, "");
    Lire("pot 5");
    EXPECT_EQ(LireNomEtNumObj(nom, false), 5);
    EXPECT_EQ(nom, "POT");
    // Negative numbers are taken only when the argument is true. Here the name is read, the number
    // comes back as 0, and the position waits on the minus sign.
    Lire("POT -2");
    EXPECT_EQ(LireNomEtNumObj(nom, false), 0);
    EXPECT_EQ(nom, "POT");
    EXPECT_EQ(Lecteur->CarPC(), u'-');
    Lire("-2");
    EXPECT_EQ(LireNomEtNumObj(nom, true), -2);
}

namespace {

// Adds the release of the blocks, done before that of the base class, since the tests create one.
class NumerosObjetsTest : public LangageTest
{
protected:
    void TearDown() override
    {
        UO_BLOC::ViderBlocs();
        LangageTest::TearDown();
    }
};

} // namespace

// Kinds 2, 8 and 16 share one set of numbers. Kind 1 does not count, and neither does kind 32 for
// NumeroBarreLibre, so 10 is free although an object of kind 32 carries it.
TEST_F(NumerosObjetsTest, NumerosDeBarresParoisEtMaillages)
{
    TObjTest::Create(1, 5);
    TObjTest* barre = TObjTest::Create(2, 7);
    TObjTest* poutre = TObjTest::Create(32, 10);
    TObjTest* paroi = TObjTest::Create(8, 11);
    TObjTest* maillage = TObjTest::Create(16, 12);
    EXPECT_TRUE(NumeroBarreLibre(5));
    EXPECT_FALSE(NumeroBarreLibre(7));
    EXPECT_TRUE(NumeroBarreLibre(10));
    EXPECT_FALSE(NumeroBarreLibre(11));
    EXPECT_FALSE(NumeroBarreLibre(12));
    EXPECT_TRUE(NumeroBarreLibre(13));

    // Numbers are counted per block: 7 is free again inside B, and 20, taken inside, is free once
    // B is no longer current.
    UO_BLOC::CreerBloc("B", true);
    EXPECT_TRUE(NumeroBarreLibre(7));
    TObjTest::Create(2, 20);
    EXPECT_FALSE(NumeroBarreLibre(20));
    UO_BLOC::DesactiverBloc();
    EXPECT_TRUE(NumeroBarreLibre(20));

    // ObjetPorteurDeNumero is asked after the registry has been copied. Unlike NumeroBarreLibre it
    // also finds kind 32, but still not kind 1.
    UBaseDo::CopierRegistre();
    EXPECT_EQ(ObjetPorteurDeNumero(5), nullptr);
    EXPECT_EQ(ObjetPorteurDeNumero(7), barre);
    EXPECT_EQ(ObjetPorteurDeNumero(10), poutre);
    EXPECT_EQ(ObjetPorteurDeNumero(11), paroi);
    EXPECT_EQ(ObjetPorteurDeNumero(12), maillage);
    EXPECT_EQ(ObjetPorteurDeNumero(99), nullptr);
}

// The look-up answers as a scan of the registry would, whatever happened to the objects between
// two questions: numbered just after asking, renumbered, unnumbered, removed.
TEST_F(NumerosObjetsTest, NumeroLibreSuitLesObjetsEntreDeuxQuestions)
{
    // Created without number, asked about, then numbered: the next question sees it.
    TObjTest* a = TObjTest::Create(2, 0);
    EXPECT_TRUE(NumeroBarreLibre(30));
    // The number is written straight into the field, with no call that could warn the look-up.
    a->NumExOXQ = 30;
    EXPECT_FALSE(NumeroBarreLibre(30));
    // A copy filed under its model's number, renumbered right after the question.
    TObjTest* b = TObjTest::Create(2, 30);
    EXPECT_TRUE(NumeroBarreLibre(31));
    b->NumExOXQ = 31;
    EXPECT_FALSE(NumeroBarreLibre(31));
    // b was made with 30 as well and has moved to 31; a still carries 30, so it stays taken.
    EXPECT_FALSE(NumeroBarreLibre(30));
    // Unnumbered again (a bar taken out of the element table): its number is free.
    a->NumExOXQ = 0;
    EXPECT_TRUE(NumeroBarreLibre(30));
    a->NumExOXQ = 32;
    EXPECT_FALSE(NumeroBarreLibre(32));
    // Removed from the registry: the entries after it are still found, its number is free.
    TObjTest* c = TObjTest::Create(16, 33);
    EXPECT_FALSE(NumeroBarreLibre(33));
    a->SupprimerObjet();
    EXPECT_TRUE(NumeroBarreLibre(32));
    EXPECT_FALSE(NumeroBarreLibre(31));
    EXPECT_FALSE(NumeroBarreLibre(33));
    c->SupprimerObjet();
    EXPECT_TRUE(NumeroBarreLibre(33));
    // A long reading: each bar asks for its number, then is made.
    for (qint32 n = 100; n < 3100; ++n) {
        ASSERT_TRUE(NumeroBarreLibre(n)) << n;
        TObjTest::Create(1, n); // a node of the same number takes no bar number
        TObjTest::Create(2, n);
        ASSERT_FALSE(NumeroBarreLibre(n)) << n;
    }
    EXPECT_FALSE(NumeroBarreLibre(1234));
    EXPECT_TRUE(NumeroBarreLibre(3100));
}

// Against a scan of the registry, on random sequences of creations (seen or not yet seen by a
// question, some unnumbered), removals anywhere, renumberings as a reader does them (of an object
// made since the question before the last) and questions; some runs remove more objects between
// two questions than the registry holds, which starts the registry's journal anew.
TEST_F(NumerosObjetsTest, NumeroLibreSuitLesRetraitsDuRegistre)
{
    // The reference answer: a plain walk through the registry for an object of kind 2, 8 or 16
    // with that number in the current block.
    const auto parBalayage = [](qint32 n) {
        for (qint32 i = 0; i < UBaseDo::TousLesObjets->Count(); ++i)
            if (const TObjXQ* o = UBaseDo::TousLesObjets->GetItem(i); o && (o->typeobj & (2 | 8 | 16)) != 0 &&
                                                                      o->NumExOXQ == n &&
                                                                      o->RefBloc() == UO_BLOC::BlocCourant)
                return false;
        return true;
    };
    // Fixed seeds let a failing run be repeated. The third removes up to 1500 objects at a time,
    // the others up to 3.
    for (unsigned graine : {1u, 2u, 3u}) {
        SCOPED_TRACE(graine);
        std::mt19937 alea(graine);
        // The objects alive, those made since the last question, and those that may still be
        // renumbered.
        std::vector<TObjTest*> objets, recents, renumerotables;
        const qint32 kinds[] = {1, 2, 8, 16, 32};
        const int rafale = graine == 3 ? 1500 : 3;
        // Numbers go from 0 to 199, where 0 stands for an object without number.
        const auto creer = [&] {
            objets.push_back(TObjTest::Create(kinds[alea() % 5], qint32(alea() % 200)));
            recents.push_back(objets.back());
            renumerotables.push_back(objets.back());
        };
        // Takes a removed object out of a list, so that no later step renumbers it.
        const auto oublier = [](std::vector<TObjTest*>& v, TObjTest* o) {
            v.erase(std::remove(v.begin(), v.end(), o), v.end());
        };
        for (int pas = 0; pas < 3000; ++pas) {
            // Out of ten draws, four create, two remove, one renumbers and three ask. With nothing
            // alive, the step creates whatever was drawn.
            const unsigned op = alea() % 10;
            if (op < 4 || objets.empty()) {
                creer();
            } else if (op < 6) {
                for (int k = 0; k < rafale && !objets.empty(); ++k) {
                    const size_t i = alea() % objets.size();
                    oublier(recents, objets[i]);
                    oublier(renumerotables, objets[i]);
                    objets[i]->SupprimerObjet();
                    objets.erase(objets.begin() + qint64(i));
                }
                // After a large removal as many objects are made again, so the next one has
                // something to remove.
                if (rafale > 3)
                    for (int k = 0; k < rafale; ++k)
                        creer();
            } else if (op < 7) {
                if (!renumerotables.empty())
                    renumerotables[alea() % renumerotables.size()]->NumExOXQ = qint32(alea() % 200);
            } else {
                // Asks for 1 to 199; 0 is left out because it means no number.
                const qint32 n = 1 + qint32(alea() % 199);
                ASSERT_EQ(NumeroBarreLibre(n), parBalayage(n)) << pas << " " << n;
                // Objects made before the previous question drop out here; those made since stay
                // open to renumbering until the next one.
                renumerotables = recents;
                recents.clear();
            }
        }
        // Empties the registry of this run's objects before the next seed starts.
        for (TObjTest* o : objets)
            o->SupprimerObjet();
    }
}
