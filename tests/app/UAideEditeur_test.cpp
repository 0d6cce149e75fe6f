// The editor page's aids and the search page without windows.
#include "app/UAideEditeur.h"

#include "common/ProgrammeTest.h"
#include "foundation/CDoUndo.h"
#include "language/UO_Commandes.h"
#include "uikit/CColorEdit2.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

using namespace UAideEditeur;

namespace {

const QString CRLF = QStringLiteral("\r\n");

class AideEditeurTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        Ed = std::make_unique<TColorEdit>();
        Ed->FCompDoUndo = &Du;
        Ed->OnObjCEdFromText = [](TColorEdit* ced, TObjCEd*& obj, const QString& texte) {
            if (!obj)
                obj = new TObjCEdBip(ced);
            QString t = texte;
            obj->ReadFromString(t);
        };
    }
    void TearDown() override
    {
        Ed->FCompDoUndo = nullptr;
        Du.ClearActions();
        Ed.reset();
        ProgrammeTest::TearDown();
    }
    void Texte(const QString& t)
    {
        Ed->SetJustText(t);
        Ed->FCaret = QPoint(0, 0);
        Ed->FDebSel = Ed->FFinSel = 1;
    }

    TDoUndo Du;
    std::unique_ptr<TColorEdit> Ed;
};

const QStringList Fixture{
    QStringLiteral("; aide de test"),
    QStringLiteral("NOEUDS"),
    QStringLiteral(" NOEUDS n x y z"),
    QStringLiteral(" NOEUDS GENERER n1 n2"),
    QStringLiteral(""),
    QStringLiteral("NOMBRE x"),
    QStringLiteral("CHARGES"),
    QStringLiteral(" CHARGES CAS n = titre"),
    QStringLiteral(" CHARGES N n fx fy fz"),
    QStringLiteral("FIN"),
};

} // namespace

TEST_F(AideEditeurTest, TheFixturesTreeAndSyntaxLines)
{
    const TAideEditeur a = ConstruireAide(Fixture);
    EXPECT_EQ(a.Racine.Legende, QStringLiteral("commandes"));
    ASSERT_EQ(a.Racine.Enfants.size(), 4u);
    const TItemCommande& noeuds = a.Racine.Enfants[0];
    EXPECT_EQ(noeuds.Legende, QStringLiteral("NOEUDS"));
    EXPECT_FALSE(noeuds.Insere); // it opens its sub-menu
    ASSERT_EQ(noeuds.Enfants.size(), 2u);
    EXPECT_EQ(noeuds.Enfants[1].Legende, QStringLiteral("NOEUDS GENERER n1 n2"));
    EXPECT_TRUE(noeuds.Enfants[1].Insere);
    EXPECT_EQ(a.Racine.Enfants[1].Legende, QStringLiteral("NOMBRE x")); // back to "commandes"
    EXPECT_TRUE(a.Racine.Enfants[1].Insere);
    EXPECT_EQ(a.Racine.Enfants[2].Enfants.size(), 2u);
    EXPECT_EQ(a.Racine.Enfants[3].Nom, QStringLiteral("MIcommandes_8"));
    EXPECT_TRUE(a.HintsEdit.startsWith(QStringLiteral("\r\nNOEUDS \r\nNOEUDS n x y z\r\n")));
    // A missing file: no line, no item.
    const TAideEditeur vide = ChargerAideEditeur(QStringLiteral("/nonexistent/aide_editeur.txt"));
    EXPECT_TRUE(vide.Racine.Enfants.empty());
    EXPECT_TRUE(Chercher(vide.HintsEdit, QStringLiteral("NOE"), QStringLiteral("NOE"), 3).isEmpty());
}

TEST_F(AideEditeurTest, TypingLookUps)
{
    const QString h = ConstruireAide(Fixture).HintsEdit;
    struct Cas
    {
        const char* ligne;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"NOE", {"NOEUDS ", "NOEUDS n x y z", "NOEUDS GENERER n1 n2"}},
        {"NOEUDS ", {"NOEUDS ", "NOEUDS n x y z", "NOEUDS GENERER n1 n2"}},
        {"NO", {"NOEUDS ", "NOEUDS n x y z", "NOEUDS GENERER n1 n2", "NOMBRE x"}},
        {"  CHARGES CAS", {"CHARGES CAS n = titre"}}, // CAS begins a reserved word
        {"CHARGES ZZZ", {"CHARGES ", "CHARGES CAS n = titre", "CHARGES N n fx fy fz"}},
        {"BARRES", {}},
    };
    for (const Cas& c : cas) {
        Texte(QString::fromUtf8(c.ligne));
        Ed->FCaret = QPoint(int(strlen(c.ligne)), 0);
        EXPECT_EQ(AideFrappe(h, *Ed, false), c.attendu) << c.ligne;
    }
    EXPECT_TRUE(AideFrappe(h, *Ed, true).isEmpty());
}

TEST_F(AideEditeurTest, ACommentHasNoTypingHelp)
{
    Texte(QStringLiteral("; NOEUDS"));
    Ed->FCaret = QPoint(8, 0);
    EXPECT_TRUE(DansCommentaire(*Ed, Ed->FCaret));
    Texte(QStringLiteral("NOEUDS \"a;b\""));
    EXPECT_FALSE(DansCommentaire(*Ed, QPoint(12, 0)));
}

TEST_F(AideEditeurTest, MouseHintOnTheFirstWordOnly)
{
    const QString h = ConstruireAide(Fixture).HintsEdit;
    Texte(QStringLiteral("  NOEUDS 1 0 0"));
    EXPECT_EQ(AideSouris(h, *Ed, QPoint(4, 0), false),
              QStringLiteral("NOEUDS \r\nNOEUDS n x y z\r\nNOEUDS GENERER n1 n2"));
    EXPECT_TRUE(AideSouris(h, *Ed, QPoint(9, 0), false).isEmpty());
    EXPECT_TRUE(AideSouris(h, *Ed, QPoint(0, 0), false).isEmpty());
}

TEST_F(AideEditeurTest, BookmarksBipsAndNavigation)
{
    Texte(QStringLiteral("OPTIONS\r\n ;>> Portique\r\nNOEUDS\r\n>>fin\r\nBARRES;x"));
    EXPECT_EQ(Signets(*Ed), (QStringList{">> Portique", ">>fin"}));
    EXPECT_EQ(LigneCommencantPar(*Ed, QStringLiteral(">> portique")), 1);
    EXPECT_EQ(LigneCommencantPar(*Ed, QStringLiteral(">>FIN")), 3);
    EXPECT_EQ(LigneCommencantPar(*Ed, QStringLiteral(">>rien")), -1);
    EXPECT_EQ(LigneDuMot(*Ed, QStringLiteral("BARRES")), 4);
    EXPECT_EQ(LigneDuMot(*Ed, QStringLiteral("MAXI")), -1);
    static_cast<TObjCEdBip*>(Ed->GetObject(0))->bip = true;
    static_cast<TObjCEdBip*>(Ed->GetObject(3))->bip = true;
    EXPECT_EQ(BipSuivant(*Ed, 0), 3);
    EXPECT_EQ(BipSuivant(*Ed, 3), -1);
    EXPECT_EQ(BipPrecedent(*Ed, 3), 0);
    EXPECT_EQ(BipPrecedent(*Ed, 0), -1);
}

TEST_F(AideEditeurTest, SearchMovesAndTheNearestPreviousMatch)
{
    Texte(QStringLiteral("a b a\r\nx\r\nb a"));
    Ed->Rechercher(QStringLiteral("a"), true, false, 13);
    EXPECT_EQ(NbOccurrences(*Ed), 3);
    EXPECT_TRUE(OccurrenceSuivante(*Ed));
    EXPECT_EQ(Ed->FCaret, QPoint(0, 0));
    Ed->FCaret = QPoint(1, 0);
    EXPECT_TRUE(OccurrenceSuivante(*Ed));
    EXPECT_EQ(Ed->FCaret, QPoint(4, 0));
    Ed->FCaret = QPoint(1, 2);
    EXPECT_TRUE(OccurrencePrecedente(*Ed));
    EXPECT_EQ(Ed->FCaret, QPoint(4, 0)); // the nearest one before
    Ed->FCaret = QPoint(3, 2);
    EXPECT_TRUE(OccurrencePrecedente(*Ed));
    EXPECT_EQ(Ed->FCaret, QPoint(2, 2));
    EXPECT_TRUE(DerniereOccurrence(*Ed));
    EXPECT_EQ(Ed->FCaret, QPoint(2, 2));
    EXPECT_FALSE(OccurrenceSuivante(*Ed) && Ed->FCaret != QPoint(2, 2));
    Ed->Rechercher(QStringLiteral("zz"), true, false, 13);
    EXPECT_EQ(NbOccurrences(*Ed), 0);
}

TEST_F(AideEditeurTest, ReplaceCases)
{
    struct Cas
    {
        const char* nom;
        const char* remplacement;
        TOptionsRemplacement o;
        QPoint caret;
        bool selection;
        const char* apres;
        int compte;
        // The searched text is plain text, never a pattern.
        const char* texte = "a x a\r\na";
        const char* cherche = "a";
    };
    const Cas cas[] = {
        {"all of three", "b", {false, false, false, true}, {4, 1}, false, "b x b\r\nb", 3},
        {"a into aa ends", "aa", {false, false, false, true}, {0, 0}, false, "aa x aa\r\naa", 3},
        {"one step from the first match whatever the caret",
         "b",
         {false, false, false, false},
         {1, 1},
         false,
         "b x a\r\na",
         -1},
        {"from the caret", "b", {false, false, true, false}, {1, 0}, false, "a x b\r\na", -1},
        {"only inside the selection", "b", {false, true, false, true}, {0, 0}, true, "a x b\r\na", 1},
        {"a dot is a dot",
         "Z",
         {false, false, false, true},
         {0, 0},
         false,
         "Z abc Z\r\naxc",
         2,
         "a.c abc a.c\r\naxc",
         "a.c"},
        {"a parenthesis and a star are characters",
         "_",
         {false, false, false, true},
         {0, 0},
         false,
         "_ ( a*\r\n_",
         2,
         "(a* ( a*\r\n(a*",
         "(a*"},
    };
    for (const Cas& c : cas) {
        Texte(QString::fromUtf8(c.texte));
        Ed->Rechercher(QString::fromUtf8(c.cherche), true, false, 13);
        Ed->FCaret = c.caret;
        if (c.selection) {
            Ed->FDebSel = Ed->XYtoPos(QPoint(2, 0));
            Ed->FFinSel = Ed->XYtoPos(QPoint(5, 0));
        }
        EXPECT_EQ(Remplacer(*Ed, QString::fromUtf8(c.remplacement), c.o), c.compte) << c.nom;
        EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.apres)) << c.nom;
    }
    // A replace-all is one undo step.
    Texte(QStringLiteral("a x a\r\na"));
    Ed->Rechercher(QStringLiteral("a"), true, false, 13);
    Du.ClearActions();
    Remplacer(*Ed, QStringLiteral("b"), {false, false, false, true});
    Du.UndoAction();
    EXPECT_EQ(Ed->JustText(), QStringLiteral("a x a\r\na"));
}

TEST_F(AideEditeurTest, SkippingTheLastMatchLeavesTheCaretOnIt)
{
    Texte(QStringLiteral("a x a"));
    Ed->Rechercher(QStringLiteral("a"), true, false, 13);
    Ed->FCaret = QPoint(4, 0);
    EXPECT_EQ(Remplacer(*Ed, QStringLiteral("b"), {true, false, true, false}), -1);
    EXPECT_EQ(Ed->FCaret, QPoint(4, 0));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("a x a"));
}

namespace {

// The words the readers take by their text rather than as reserved words: the parameters of
// CALDYN and CALSIS and their values, MAXIDEP's KDEF, RK and RQP, RIP of the linear walls, PT of
// DUP, the letters E and W of TYPE, H of the hydrostatic EF load, the directions XYZ of COPIECAS.
const QStringList MotsLusCommeTextes{"NBMODES", "VAL",      "ELT",  "FREQ", "ZS",  "AN",   "TAU",  "GEOL",
                                     "AXEG",    "COMBIREP", "SRSS", "CQC",  "ADD", "DSGN", "ELAS", "KDEF",
                                     "RK",      "RQP",      "RIP",  "PT",   "E",   "W",    "H",    "XYZ"};

// A word of a syntax line that the reader accepts: a reserved word, a word it reads by its text,
// or a component TX..RZ with its prefix letter L, B or K glued.
bool MotAccepte(const QString& mot)
{
    if (UO_Commandes::CodeDuMot(mot) > 0 || MotsLusCommeTextes.contains(mot))
        return true;
    static const QStringList composantes{"TX", "TY", "TZ", "RX", "RY", "RZ"};
    return mot.size() == 3 && QStringLiteral("LBK").contains(mot.at(0)) && composantes.contains(mot.mid(1));
}

} // namespace

// The shipped file: every word in capitals of its syntax lines is one the reader accepts (so a
// misspelt or refused keyword fails), every block of the reader has its lines, and the blocks
// are menus of their own.
TEST_F(AideEditeurTest, TheShippedSyntaxLinesStartWithReservedWords)
{
    UO_Commandes::InitMotsReserves();
    const TAideEditeur a = ChargerAideEditeur(QStringLiteral(TRAMVIK_DATA_DIR "/aide_editeur.txt"));
    static const QRegularExpression separateurs(QStringLiteral("[\\s\\[\\]|:=()+,*-]+"));
    static const QRegularExpression capitales(QStringLiteral("^[A-Z][A-Z0-9]*$"));
    int lignes = 0;
    for (const QString& l : a.HintsEdit.split(CRLF, Qt::SkipEmptyParts)) {
        for (const QString& mot : l.split(separateurs, Qt::SkipEmptyParts)) {
            if (capitales.match(mot).hasMatch()) {
                EXPECT_TRUE(MotAccepte(mot)) << qPrintable(mot) << " : " << qPrintable(l);
            }
        }
        // The first word, optional or with its choices, is a command of the reader.
        QString premier = l.section(u' ', 0, 0);
        premier.remove(u'[').remove(u']');
        if (premier.isEmpty() || !premier.at(0).isUpper())
            continue;
        for (const QString& mot : premier.split(u'|'))
            EXPECT_GT(UO_Commandes::CodeDuMot(mot), 0) << qPrintable(l);
        ++lignes;
    }
    EXPECT_GT(lignes, 200);
    // Every block of the reader (the words of the summary's first level) has its lines.
    for (const TMotReserve& m : UO_Commandes::MotsReserves)
        if (m.DecSomm == 1) {
            const QString mot = UO_Commandes::TexteMot(m) + u' ';
            EXPECT_FALSE(Chercher(a.HintsEdit, mot, mot, int(mot.size())).isEmpty()) << m.Mot;
        }
    QStringList menus;
    for (const TItemCommande& i : a.Racine.Enfants)
        if (!i.Enfants.empty())
            menus << i.Legende;
    EXPECT_EQ(menus, (QStringList{"NOEUDS", "REP", "OPTIONS", "programmation", "BARRES", "MAILLAGES",
                                  "LIAISONS", "PAROIS", "GROUPE", "MASSES", "CHARGES"}));
    // A complete word lists its command's lines only.
    struct Cas
    {
        const char* mot;
        qsizetype nombre;
    };
    const Cas cas[] = {{"FGROUPE ", 1}, {"DL ", 1}, {"PO ", 4}, {"EF ", 2}, {"TYPE ", 3}, {"COPISYM ", 2}};
    for (const Cas& c : cas) {
        const QString mot = QString::fromLatin1(c.mot);
        const QStringList trouvees = Chercher(a.HintsEdit, mot, mot, int(mot.size()));
        EXPECT_EQ(trouvees.size(), c.nombre) << c.mot;
        for (const QString& t : trouvees)
            EXPECT_TRUE(t.startsWith(mot)) << qPrintable(t);
    }
}

// F1: the page of the caret line's command, of the word under the caret for code 0, else the
// window's page.
TEST_F(AideEditeurTest, HelpPageOfTheCaretsCommand)
{
    UO_Commandes::InitMotsReserves();
    Texte(QStringLiteral("1 0 0 ; BARRES\r\n  bidule_x 3"));
    Ed->FCaret = QPoint(10, 0);
    EXPECT_EQ(PageAideCommande(*Ed, 0), QStringLiteral("CDE_BARRES.htm"));
    EXPECT_EQ(PageAideCommande(*Ed, 2), QStringLiteral("CDE_NOEUDS.htm"));
    EXPECT_EQ(PageAideCommande(*Ed, 1029), QStringLiteral("fenetre_tramvik.htm")); // a code without a word
    Ed->FCaret = QPoint(5, 1);
    EXPECT_EQ(PageAideCommande(*Ed, 0), QStringLiteral("fenetre_tramvik.htm")); // bidule_x has no page
    Ed->FCaret = QPoint(40, 1);
    EXPECT_EQ(PageAideCommande(*Ed, 0), QStringLiteral("fenetre_tramvik.htm")); // past the end
}
