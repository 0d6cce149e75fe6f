/*
 * Checks how a line is cut into tokens and what the lexer carries from one line to the next. The
 * tests pass lines to AnalLexChaine together with a state, Etat, then read the resulting list back
 * through its saved text, its indices or its cursor. InitVariablesEtat gives a fresh state,
 * whereas RazEtatLigne prepares for another line and keeps the nesting of NUL blocks, so tests
 * that read several lines in sequence call the latter between them. The last test compares the
 * lexer with the reader, TAnalFic, on study files found on disk.
 */
#include "AnalyseTest.h"

#include "language/UGlobSyntaxe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

class LexiqueTest : public AnalyseTest
{
protected:
    void SetUp() override
    {
        AnalyseTest::SetUp();
        InitVariablesEtat(Etat);
    }

    // The tokens of one line cut from a fresh state, as SaveToString gives them (without the
    // first line).
    QStringList Couper(const QString& ligne, bool* finie = nullptr)
    {
        // Without a fresh state, a text mode or an open NUL block left by one case would change
        // how the next line is cut.
        InitVariablesEtat(Etat);
        TElementsLexicaux els;
        const bool r = els.AnalLexChaine(&Etat, ligne, true);
        if (finie)
            *finie = r;
        // The saved text ends with CR LF, hence the skipped empty part. Its first line names the
        // first useful token, or (néant), and is dropped; the others lose their two-space indent.
        // An empty line therefore gives an empty list.
        QStringList l = els.SaveToString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        l.removeFirst();
        for (QString& s : l)
            s = s.mid(2);
        return l;
    }

    // Carried from line to line: the NUL nesting level, the active main command and the mode in
    // which the next token is read.
    TrVariablesEtat Etat;
};

} // namespace

TEST_F(LexiqueTest, TokensOfLines)
{
    struct Cas
    {
        const char* ligne;
        QStringList jetons;
    };
    // Fragments come back in upper case, and a text keeps the blanks before a comment. What
    // follows "=" depends on the command: CAS takes a text, while TYPE looks at the content, so 12
    // is a number and IPE200 a text. An error token swallows the rest of the line, a final "///"
    // included.
    const Cas cas[] = {
        {"TITRE Portique 1 ; note",
         {"ELBcommande : >TITRE<", "ELBespaces : > <", "ELBconstTexte : >PORTIQUE 1 <",
          "ELBcomment : >; NOTE<"}},
        {"CAS 1 = Poids propre",
         {"ELBcommande : >CAS<", "ELBespaces : > <", "ELBvalNum : >1<", "ELBespaces : > <",
          "ELBsymbole (TSsep=) : >=<", "ELBespaces : > <", "ELBconstTexte : >POIDS PROPRE<"}},
        {"TYPE 3 = 12",
         {"ELBcommande : >TYPE<", "ELBespaces : > <", "ELBvalNum : >3<", "ELBespaces : > <",
          "ELBsymbole (TSsep=) : >=<", "ELBespaces : > <", "ELBvalNum : >12<"}},
        {"TYPE 3 = IPE200",
         {"ELBcommande : >TYPE<", "ELBespaces : > <", "ELBvalNum : >3<", "ELBespaces : > <",
          "ELBsymbole (TSsep=) : >=<", "ELBespaces : > <", "ELBconstTexte : >IPE200<"}},
        // Mode "2": a parenthesis settles it as values.
        {"TYPE 3=(2.5E-3)*2",
         {"ELBcommande : >TYPE<", "ELBespaces : > <", "ELBvalNum : >3<", "ELBsymbole (TSsep=) : >=<",
          "ELBsymbole (TSpar() : >(<", "ELBvalReelle : >2.5E-3<", "ELBsymbole (TSpar)) : >)<",
          "ELBsymbole (TSoperNum) : >*<", "ELBvalNum : >2<"}},
        {"1A10I2",
         {"ELBvalNum : >1<", "ELBcommande : >A<", "ELBvalNum : >10<", "ELBcommande : >I<",
          "ELBvalNum : >2<"}},
        // An expression in a text: ":(" keeps the rest out of text mode.
        {"TITRE :(1+2) zz",
         {"ELBcommande : >TITRE<", "ELBespaces : > <", "ELBsymbole (TSoperTranstypage) : >:(<",
          "ELBvalNum : >1<", "ELBsymbole (TSoperNum) : >+<", "ELBvalNum : >2<", "ELBsymbole (TSpar)) : >)<",
          "ELBespaces : > <", "ELBmot : >ZZ<"}},
        {"zz == 2 <> 3 <= %a & %#t",
         {"ELBmot : >ZZ<", "ELBespaces : > <", "ELBsymbole (TSsep==) : >==<", "ELBespaces : > <",
          "ELBvalNum : >2<", "ELBespaces : > <", "ELBsymbole (TSoperCompar) : ><><", "ELBespaces : > <",
          "ELBvalNum : >3<", "ELBespaces : > <", "ELBsymbole (TSoperCompar) : ><=<", "ELBespaces : > <",
          "ELBvariable : >%A<", "ELBespaces : > <", "ELBsymbole (TSoperTxt) : >&<", "ELBespaces : > <",
          "ELBrefConstTexte : >%#T<"}},
        {"zz = 2",
         {"ELBmot : >ZZ<", "ELBespaces : > <", "ELBsymbole (TSsep=) : >=<", "ELBespaces : > <",
          "ELBvalNum : >2<"}},
        {">>suite ?f(1)",
         {"ELBetiquette : >>>SUITE<", "ELBespaces : > <", "ELBfonction : >?F<", "ELBsymbole (TSpar() : >(<",
          "ELBvalNum : >1<", "ELBsymbole (TSpar)) : >)<"}},
        {"sin(1)",
         {"ELBfonction : >SIN<", "ELBsymbole (TSpar() : >(<", "ELBvalNum : >1<",
          "ELBsymbole (TSpar)) : >)<"}},
        {"'l''eau", {"ELBvalTexte : >'L''EAU<"}},
        {"'a' zz", {"ELBvalTexte : >'A'<", "ELBespaces : > <", "ELBmot : >ZZ<"}},
        {"{note} 1", {"ELBcomment : >{NOTE}<", "ELBespaces : > <", "ELBvalNum : >1<"}},
        {"1 {note", {"ELBvalNum : >1<", "ELBespaces : > <", "ELBerreur : >{NOTE<"}},
        {"$ ///", {"ELBerreur : >$ ///<"}},
        {"zz ! yy ///", {"ELBmot : >ZZ<", "ELBespaces : > <", "ELBerreur : >! YY ///<"}},
        {"% 1", {"ELBerreur : >% 1<"}},
        {"? 1", {"ELBerreur : >? 1<"}},
        {">> 1", {"ELBerreur : >>> 1<"}},
        {"%", {"ELBerreur : >%<"}},
        {"", {}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Couper(QString::fromUtf8(c.ligne)), c.jetons) << c.ligne;
}

TEST_F(LexiqueTest, ListTextAndQueries)
{
    TElementsLexicaux els;
    EXPECT_EQ(els.SaveToString(), "premierELU : (néant)\r\n");
    // Blanks and comments are not useful tokens, so this line has tokens but no first useful one,
    // and the index stays 0.
    ASSERT_TRUE(els.AnalLexChaine(&Etat, QStringLiteral(" ; rien"), true));
    EXPECT_EQ(els.PremierELU(), nullptr);
    EXPECT_EQ(els.IxPremierELU1, 0);
    els.Clear();
    ASSERT_TRUE(els.AnalLexChaine(&Etat, QStringLiteral("  NOEUDS 1"), true));
    EXPECT_EQ(els.SaveToString(), "premierELU : ELBcommande : >NOEUDS<\r\n  ELBespaces : >  <\r\n"
                                  "  ELBcommande : >NOEUDS<\r\n  ELBespaces : > <\r\n  ELBvalNum : >1<\r\n");
    // This index counts from 1, which leaves 0 free to mean none: the blanks are token 1 and
    // NOEUDS token 2. posdeblp1 also counts from 1, so two blanks put NOEUDS at 3.
    EXPECT_EQ(els.IxPremierELU1, 2);
    EXPECT_TRUE(els.PremierELUestUn(ELBcommande));
    EXPECT_EQ(els.PremierELU()->cde->CodeMot, 2);
    EXPECT_EQ(els.PremierELU()->posdeblp1, 3);
    // ELUparIndex counts from 0 and skips blanks: 0 is NOEUDS, 1 is the number, 2 is past the end
    // and gives null.
    EXPECT_EQ(els.ELUparIndex(1)->fragment, "1");
    EXPECT_EQ(els.ELUparIndex(2), nullptr);
    EXPECT_EQ(els.dernierEL()->fragment, "1");
    EXPECT_EQ(Etat.CdePpaleActive->CodeMot, 2);
    TElementLexical* el = nullptr;
    // The cursor stands on the first token after the analysis and, unlike ELUparIndex, stops on
    // blanks too. With four tokens, three steps succeed and the fourth returns false.
    ASSERT_TRUE(els.ELactuel(el));
    EXPECT_EQ(el->ELB(), ELBespaces);
    ASSERT_TRUE(els.ELsuivant(el));
    EXPECT_EQ(el->fragment, "NOEUDS");
    ASSERT_TRUE(els.ELsuivant(el));
    ASSERT_TRUE(els.ELsuivant(el));
    EXPECT_FALSE(els.ELsuivant(el));
    TElementsLexicaux utiles;
    // Only the two useful tokens are added, so the first useful index drops from 2 to 1.
    els.AjouterELsAnal(utiles);
    EXPECT_EQ(utiles.nbEL, 2);
    EXPECT_EQ(utiles.IxPremierELU1, 1);
}

TEST_F(LexiqueTest, NullBlocksNestAndCount)
{
    const char* lignes[] = {"NUL",  "  1 2 3", "  NUL ; dedans", "x", "  FNUL", "y",
                            "FNUL", "zz",      "FNUL",           "ww"};
    // Inside a block a whole line becomes one comment, even the inner NUL and FNUL that move the
    // level. Only the FNUL that brings the level back to 0 is a command again.
    const QStringList attendus = {"ELBcommande : >NUL<",           "ELBcomment : >  1 2 3<",
                                  "ELBcomment : >  NUL ; DEDANS<", "ELBcomment : >X<",
                                  "ELBcomment : >  FNUL<",         "ELBcomment : >Y<",
                                  "ELBcommande : >FNUL<",          "ELBmot : >ZZ<",
                                  "ELBcommande : >FNUL<",          "ELBmot : >WW<"};
    // Level after each line: the indented NUL raises it to 2, two FNUL bring it back to 0, and the
    // surplus FNUL leaves it at 0 rather than going negative.
    const qint32 niveaux[] = {1, 1, 2, 2, 1, 1, 0, 0, 0, 0};
    for (size_t i = 0; i < std::size(lignes); ++i) {
        TElementsLexicaux els;
        // Resets the line's state but must leave NivNul alone, otherwise the second line would
        // already be outside the block.
        RazEtatLigne(Etat);
        els.AnalLexChaine(&Etat, QString::fromLatin1(lignes[i]), true);
        ASSERT_GE(els.nbEL, 1) << lignes[i];
        EXPECT_EQ(els.Element(0)->SaveToString(), attendus[qsizetype(i)]) << lignes[i];
        EXPECT_EQ(Etat.NivNul, niveaux[i]) << lignes[i];
    }
    // NULX is not NUL.
    TElementsLexicaux els;
    els.AnalLexChaine(&Etat, QStringLiteral("NULX"), true);
    EXPECT_EQ(Etat.NivNul, 0);
}

TEST_F(LexiqueTest, ContinuedTextGoesOnInTextMode)
{
    TElementsLexicaux l1, l2;
    // False means that the logical line goes on. The state then keeps the text mode, and passing
    // false as the last argument for the next line makes "suite" a text instead of a word.
    EXPECT_FALSE(l1.AnalLexChaine(&Etat, QStringLiteral("TITRE abc ///"), true));
    EXPECT_EQ(l1.dernierEL()->ELB(), ELBsuite);
    EXPECT_EQ(l1.ELUparIndex(1)->SaveToString(), "ELBconstTexte : >ABC <");
    EXPECT_EQ(Etat.AnalyserComme, "10");
    EXPECT_TRUE(l2.AnalLexChaine(&Etat, QStringLiteral("suite ; c"), false));
    EXPECT_EQ(l2.Element(0)->SaveToString(), "ELBconstTexte : >SUITE <");
    RazEtatLigne(Etat);
    EXPECT_EQ(Etat.AnalyserComme, "0");
    EXPECT_FALSE(Etat.ErreurSurLigne);
}

// A line of 10^5 characters is cut whole and never read past its end.
TEST_F(LexiqueTest, LongLines)
{
    TElementsLexicaux els;
    // 50000 pairs of a digit and a blank give 100000 tokens. The sum of the fragment lengths shows
    // that no character is lost or taken twice.
    const QString ligne = QStringLiteral("1 ").repeated(50000);
    ASSERT_TRUE(els.AnalLexChaine(&Etat, ligne, true));
    EXPECT_EQ(els.nbEL, 100000);
    qint32 somme = 0;
    for (qint32 i = 0; i < els.nbEL; ++i)
        somme += qint32(els.Element(i)->fragment.size());
    EXPECT_EQ(somme, ligne.size());
    // Neither the quote nor the brace is ever closed, the second and third quotes being a doubled
    // one inside the text, so a single token must run to the end of the line.
    for (const QString& l : {QStringLiteral("'").repeated(3) + QStringLiteral("x").repeated(100000),
                             QStringLiteral("{") + QStringLiteral("x").repeated(100000)}) {
        TElementsLexicaux t;
        ASSERT_TRUE(t.AnalLexChaine(&Etat, l, true));
        EXPECT_EQ(t.nbEL, 1);
        EXPECT_EQ(t.Element(0)->fragment.size(), l.size());
    }
}

// A command token that opens a line of a shipped or tested study names the word the reader reads
// there.
TEST_F(LexiqueTest, CommandTokensAgreeWithTheReader)
{
    QStringList fichiers;
    for (const QString& dossier :
         {QStringLiteral(TRAMVIK_EXAMPLES_DIR), QStringLiteral(TRAMVIK_SOURCE_DIR "/tests")}) {
        QDirIterator it(dossier, {QStringLiteral("*.tvk")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            fichiers << it.next();
    }
    // An empty file list would let the test pass without comparing anything; the count at the end
    // guards against the same for lines.
    ASSERT_FALSE(fichiers.isEmpty());
    qint32 vus = 0;
    for (const QString& f : fichiers) {
        QFile fichier(f);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << f.toStdString();
        // A NUL block left open at the end of one file must not hide the lines of the next.
        InitVariablesEtat(Etat);
        for (QString ligne : QString::fromUtf8(fichier.readAll()).split(u'\n')) {
            if (ligne.endsWith(u'\r'))
                ligne.chop(1);
            RazEtatLigne(Etat);
            TElementsLexicaux els;
            els.AnalLexChaine(&Etat, ligne, true);
            const TElementLexical* p = els.PremierELU();
            // NivNul is read after the line is cut, so the NUL that opens a block is skipped too,
            // while the FNUL that closes the outermost one is compared.
            if (!p || p->ELB() != ELBcommande || Etat.NivNul > 0)
                continue;
            TAnalFic l = TAnalFic::InitStr(ligne);
            EXPECT_EQ(l.LireMotReserve(), p->cde->CodeMot) << f.toStdString() << " : " << ligne.toStdString();
            ++vus;
        }
    }
    EXPECT_GT(vus, 20);
}
