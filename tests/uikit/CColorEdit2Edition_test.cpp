// The editor without a window: the gap-buffer store, changes and their undo, keys, typing,
// mouse, blocks, clipboard, colours and search marks.
#include "uikit/CColorEdit2.h"

#include "foundation/CDoUndo.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace CColorEdit2;

namespace {

const QString CRLF = QStringLiteral("\r\n");

class EditionTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Comes before the editor is created, and Liberer after it is destroyed.
        CColorEdit2::Initialiser();
        // Takes the clipboard hook out and keeps the former one, which TearDown puts back.
        AnciennePP = KQZR::Utils::FixerPressePapiers({});
        KQZR::Utils::EcrirePressePapiers(QStringLiteral("text/plain"), QByteArray(), true);
        Ed = std::make_unique<TColorEdit>();
        Ed->FCompDoUndo = &Du;
        // Cell sizes are fixed here so that the mouse and scrolling tests do not depend on a font.
        // The height of 15 gives rows of 16 pixels, which the wheel test relies on.
        Ed->FixerMetriques(6, 15, 800, 400);
    }

    void TearDown() override
    {
        // The history is detached and emptied while the editor still exists; the editor goes next
        // and Liberer comes last, the reverse of SetUp.
        Ed->FCompDoUndo = nullptr;
        Du.ClearActions();
        Ed.reset();
        KQZR::Utils::FixerPressePapiers(AnciennePP);
        CColorEdit2::Liberer();
    }

    // Loads a text and puts the caret back at its start. Positions in the text count from 1, so 1
    // and 1 is an empty selection there, while FCaret counts columns and lines from 0.
    void Texte(const QString& t)
    {
        Ed->SetJustText(t);
        Ed->FCaret = QPoint(0, 0);
        Ed->FDebSel = Ed->FFinSel = 1;
    }

    // Sends characters one by one, as typing does. Tab, Enter and Backspace also go this way, as
    // control characters; Touche is for keys such as the arrows, End and Delete.
    void Taper(const QString& s, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        for (QChar c : s)
            Ed->Frapper(c, m);
    }

    void Touche(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { Ed->ToucheEnfoncee(key, m); }

    // Sets the caret without a key press, so x may lie past the end of the line. It also empties
    // the selection: call it before Selection, not after.
    void Caret(int x, int y)
    {
        Ed->FCaret = QPoint(x, y);
        Ed->FDebSel = Ed->FFinSel = Ed->PosCaret();
    }

    // Takes points as column and line, and leaves the caret where it was.
    void Selection(QPoint d, QPoint f)
    {
        Ed->FDebSel = Ed->XYtoPos(d);
        Ed->FFinSel = Ed->XYtoPos(f);
    }

    // Pixel centre of a cell.
    QPoint Pix(int x, int y) const
    {
        return QPoint(Ed->FMrgG + x * Ed->FCellW + 1, y * Ed->FCellH + Ed->FCellH / 2);
    }

    // Declared before Ed and therefore destroyed after it, so the editor's pointer to it cannot
    // outlive it.
    TDoUndo Du;
    KQZR::Utils::TPressePapiers AnciennePP;
    std::unique_ptr<TColorEdit> Ed;
};

} // namespace

// The store against a plain text taking the same random changes.
TEST(ListeStrings, GapBuffersFollowAPlainTextThroughRandomChanges)
{
    TListeStrings s;
    QString ref;
    s.SetText(ref);
    // A fixed seed: a failing turn comes back with the same number at the next run.
    std::mt19937 gen(12345);
    const QString morceaux[] = {QStringLiteral("ab"), QStringLiteral("x\r\n"), QStringLiteral("\r\n"),
                                QStringLiteral("uvw\r\nyz\r\n"), QString()};
    for (int tour = 0; tour < 3000; ++tour) {
        const int lg = int(ref.size());
        // Positions at line starts, line ends or anywhere but inside a CR LF.
        int pos = int(gen() % std::uint32_t(lg + 1));
        // Steps back from between a CR and its LF. Splitting a pair has its own test below.
        while (pos > 0 && pos < lg && ref.at(pos) == u'\n')
            --pos;
        // Removes 12 characters at most, and no more than remain after pos.
        int n = lg - pos > 0 ? int(gen() % std::uint32_t(std::min(lg - pos, 12) + 1)) : 0;
        // Keeps the end of the removed part out of a CR LF too. n cannot fall below 0, because pos
        // itself does not stand on an LF.
        while (pos + n > 0 && pos + n < lg && ref.at(pos + n) == u'\n')
            --n;
        const QString& ins = morceaux[gen() % 5];
        // The store counts from 1 and QString from 0, hence pos + 1.
        s.Remplacer(pos + 1, n, ins);
        ref.replace(pos, n, ins);
        ASSERT_EQ(s.Text(), ref) << tour;
        const int nbl = int(ref.count(CRLF));
        // A tail without its line break is not counted as a line until SetText completes it.
        ASSERT_EQ(s.Count(), nbl) << tour; // lines end with their CR LF
        if (!ref.endsWith(CRLF) && !ref.isEmpty()) {
            // The store always keeps a final line break: bring the plain text along.
            ref += CRLF;
            s.SetText(s.Text());
            ASSERT_EQ(s.Text(), ref);
        }
        // Walks the plain text by line breaks and checks the start, content and number of each
        // line. Debut and LigneDe must be each other's inverse at line starts.
        qsizetype d = 0;
        for (int i = 0; i < s.Count(); ++i) {
            ASSERT_EQ(s.Debut(i), d + 1) << tour << " " << i;
            const qsizetype f = ref.indexOf(CRLF, d);
            ASSERT_EQ(s.Get(i), ref.mid(d, f - d));
            ASSERT_EQ(s.LigneDe(qint32(d + 1)), i);
            d = f + 2;
        }
    }
}

TEST(ListeStrings, AChangeSplittingALineBreakRecountsTheLines)
{
    TListeStrings s;
    s.SetText(QStringLiteral("ab\r\ncd\r\n"));
    // An LF alone is not a line break, so the two lines become one that contains it.
    s.Remplacer(3, 1, QString()); // the CR alone: "ab\ncd"
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.Get(0), QStringLiteral("ab\ncd"));
    // Putting the CR back in front of the LF makes a pair again, and the second line reappears.
    s.Remplacer(3, 0, QStringLiteral("\r"));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Get(1), QStringLiteral("cd"));
}

TEST_F(EditionTest, UndoCases)
{
    // A case is done, undone once and redone once; apresUndo is thus the text after a single step
    // back, which shows how edits are grouped.
    struct Cas
    {
        const char* nom;
        std::function<void(EditionTest&)> faire;
        const char* apres;
        const char* apresUndo;
    };
    // Typing in a row is one step, but moving the caret closes it: after "ab", End, "c", one undo
    // removes the "c" alone. Replacing a selection by typing is undone as a whole.
    const std::vector<Cas> cas = {
        {"typing abc is one step", [](EditionTest& t) { t.Taper(QStringLiteral("abc")); }, "abcxy", "xy"},
        {"typing after a caret move is a step of its own",
         [](EditionTest& t) {
             t.Taper(QStringLiteral("ab"));
             t.Touche(Qt::Key_End);
             t.Taper(QStringLiteral("c"));
         },
         "abxyc", "abxy"},
        {"typing over a selection",
         [](EditionTest& t) {
             t.Selection(QPoint(0, 0), QPoint(1, 0));
             t.Taper(QStringLiteral("Q"));
         },
         "Qy", "xy"},
        {"read-only ignores typing",
         [](EditionTest& t) {
             t.Ed->LectureSeule = true;
             t.Taper(QStringLiteral("a\b"));
             t.Ed->LectureSeule = false;
         },
         "xy", "xy"},
        {"deleting the last line leaves it empty", [](EditionTest& t) { t.Ed->SupprimerLigne(0, false); }, "",
         "xy"},
    };
    for (const Cas& c : cas) {
        // The read-only case records nothing, so its undo would otherwise reach into the steps of
        // the case before it.
        Du.ClearActions();
        Texte(QStringLiteral("xy"));
        c.faire(*this);
        EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.apres)) << c.nom;
        // Redo is held to the stored text and not just to the visible characters that JustText
        // gives.
        const QString stocke = Ed->TextPtr();
        Du.UndoAction();
        EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.apresUndo)) << c.nom;
        Du.RedoAction();
        EXPECT_EQ(Ed->TextPtr(), stocke) << c.nom;
    }
    // After the last case the text is empty but one line remains.
    EXPECT_EQ(Ed->Count(), 1);
}

TEST_F(EditionTest, UndoOfTypingOverASelectionBringsTheSelectionBack)
{
    Texte(QStringLiteral("hello world"));
    Selection(QPoint(0, 0), QPoint(5, 0));
    // Undo has to restore these two positions as well as the characters, so that the user finds
    // the replaced words selected again.
    const qint32 d = Ed->FDebSel, f = Ed->FFinSel;
    Taper(QStringLiteral("HI"));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("HI world"));
    Du.UndoAction();
    EXPECT_EQ(Ed->JustText(), QStringLiteral("hello world"));
    EXPECT_EQ(Ed->FDebSel, d);
    EXPECT_EQ(Ed->FFinSel, f);
}

TEST_F(EditionTest, DeletingALineInTheMiddleRemovesIt)
{
    Texte(QStringLiteral("a\r\nb\r\nc"));
    // A line with others after it goes together with its line break, whereas the last line is just
    // emptied.
    Ed->SupprimerLigne(1, false);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("a\r\nc"));
}

TEST_F(EditionTest, UndoAndRedoOfAPasteBringTheSameLineObjects)
{
    Texte(QStringLiteral("un\r\ndeux\r\ntrois"));
    Selection(QPoint(0, 0), QPoint(0, 2));
    Ed->CopierPP();
    // The last 8 characters of a stored line are the code of its object, so comparing them tells
    // whether a line has the same object.
    const QString codes = Ed->FLignes.Get(0).right(8) + Ed->FLignes.Get(1).right(8);
    Caret(5, 2);
    Ed->CollerPP();
    // Pasting "un", "deux" and a final break after "trois" gives un, deux, troisun, deux and an
    // empty line.
    ASSERT_EQ(Ed->Count(), 5);
    const QString colles = Ed->FLignes.Get(2).right(8) + Ed->FLignes.Get(3).right(8);
    EXPECT_NE(colles, codes); // new objects for the pasted lines
    Du.UndoAction();
    EXPECT_EQ(Ed->JustText(), QStringLiteral("un\r\ndeux\r\ntrois"));
    Du.RedoAction();
    // Redo must bring back the objects made by the first paste and not create others, or whatever
    // was attached to them would be lost.
    EXPECT_EQ(Ed->FLignes.Get(2).right(8) + Ed->FLignes.Get(3).right(8), colles);
}

TEST_F(EditionTest, BackgroundColoursUndoneLineByLine)
{
    Texte(QStringLiteral("0\r\n1\r\n2\r\n3\r\n4"));
    // Five different colours, so undo passes only if it kept the former colour of each line and
    // not one for the whole block.
    for (int i = 0; i < 5; ++i)
        Ed->GetObject(i)->CoulFond = 10 + i;
    Ed->ColorerFond(2, 4, 99);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(Ed->GetObject(i)->CoulFond, 99);
    Du.UndoAction();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Ed->GetObject(i)->CoulFond, 10 + i) << i;
    Du.RedoAction();
    EXPECT_EQ(Ed->GetObject(3)->CoulFond, 99);
    EXPECT_EQ(Ed->GetObject(1)->CoulFond, 11);
}

TEST_F(EditionTest, AChangeAtLineFiveStampsLinesZeroToThree)
{
    Texte(QStringLiteral("0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6"));
    Caret(1, 5);
    Taper(QStringLiteral("z"));
    const qint32 n = Ed->NumChgt();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Ed->GetObject(i)->NumChg == n, i <= 3) << i;
}

TEST_F(EditionTest, TabEnterDeleteAndBackspace)
{
    struct Cas
    {
        const char* nom;
        const char* texte;
        QPoint caret;
        int touche; // a key, or 0 for the character
        QChar car;
        const char* apres;
        QPoint caretApres;
    };
    // Tab goes to the next multiple of 8 by inserting blanks: 5 from column 3, 8 from column 8.
    // Past the end of the line the gap is filled too, so "abcd" with the caret at 10 gets 12
    // blanks and the caret goes to 16. Backspace past the end just moves the caret.
    const Cas cas[] = {
        {"tab from 3",
         "abcdefghij",
         {3, 0},
         0,
         QChar(9),
         "abc"
         "     "
         "defghij",
         {8, 0}},
        {"tab from 8",
         "abcdefghij",
         {8, 0},
         0,
         QChar(9),
         "abcdefgh"
         "        "
         "ij",
         {16, 0}},
        {"tab past the end",
         "abcd",
         {10, 0},
         0,
         QChar(9),
         "abcd"
         "        "
         "    ",
         {16, 0}},
        {"delete joins", "ab\r\ncd", {2, 0}, Qt::Key_Delete, QChar(), "abcd", {2, 0}},
        {"delete at the end of the last line",
         "ab\r\ncd",
         {2, 1},
         Qt::Key_Delete,
         QChar(),
         "ab\r\ncd",
         {2, 1}},
        {"delete in the line", "abc", {1, 0}, Qt::Key_Delete, QChar(), "ac", {1, 0}},
        {"backspace at the start", "ab", {0, 0}, 0, QChar(8), "ab", {0, 0}},
        {"backspace joins", "ab\r\ncd", {0, 1}, 0, QChar(8), "abcd", {2, 0}},
        {"backspace past the end moves only", "ab", {5, 0}, 0, QChar(8), "ab", {4, 0}},
        {"typing past the end fills with blanks", "ab", {4, 0}, 0, QChar(u'x'), "ab  x", {5, 0}},
        {"a character above 255 is not typed", "ab", {1, 0}, 0, QChar(0x20AC), "ab", {1, 0}},
    };
    for (const Cas& c : cas) {
        Texte(QString::fromUtf8(c.texte));
        // Several cases put the caret beyond the last character, which the editor allows; the text
        // grows when something is typed there.
        Caret(c.caret.x(), c.caret.y());
        if (c.touche)
            Touche(c.touche);
        else
            Ed->Frapper(c.car, Qt::NoModifier);
        EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.apres)) << c.nom;
        EXPECT_EQ(Ed->FCaret, c.caretApres) << c.nom;
    }
}

TEST_F(EditionTest, BackspaceDoesNotJoinLinesReaching1024)
{
    // 600 and 424 characters would make a line of 1024, which is refused: Backspace leaves both
    // lines as they are.
    Texte(QString(600, u'a') + CRLF + QString(424, u'b'));
    Caret(0, 1);
    Taper(QStringLiteral("\b"));
    EXPECT_EQ(Ed->Count(), 2);
}

TEST_F(EditionTest, EnterKeepsTheIndentAndTheLowerHalfKeepsTheObject)
{
    Texte(QStringLiteral("    abcd"));
    Ed->IndenterTexte = true;
    TObjCEd* avant = Ed->GetObject(0);
    // Column 6 is after "ab"; the new line copies the indent of 4 blanks, and the caret lands
    // behind it.
    Caret(6, 0);
    Taper(QStringLiteral("\r"));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("    ab\r\n    cd"));
    EXPECT_EQ(Ed->FCaret, QPoint(4, 1));
    // The object follows the lower half and the upper half gets a new one. Code holding a line's
    // object across an Enter finds it one line down.
    EXPECT_EQ(Ed->GetObject(1), avant);
    EXPECT_NE(Ed->GetObject(0), avant);
}

TEST_F(EditionTest, ShiftArrowsSelectAndUnselect)
{
    Texte(QStringLiteral("abc"));
    Caret(1, 0);
    Touche(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Ed->LongueurSelection(), 1);
    EXPECT_EQ(Ed->SelTexte(), QStringLiteral("b"));
    // Going back to where the selection began leaves it empty and not reversed.
    Touche(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Ed->LongueurSelection(), 0);
}

TEST_F(EditionTest, CtrlWordMovesAndHome)
{
    Texte(QStringLiteral("ab, cd\r\nef"));
    Caret(0, 0);
    Touche(Qt::Key_Right, Qt::ControlModifier);
    // Skips the rest of the word, the comma and the blank. The end of the line is a stop of its
    // own before the next line, in both directions.
    EXPECT_EQ(Ed->FCaret, QPoint(4, 0));
    Touche(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Ed->FCaret, QPoint(6, 0));
    Touche(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Ed->FCaret, QPoint(0, 1));
    Touche(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Ed->FCaret, QPoint(6, 0));
    Touche(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Ed->FCaret, QPoint(4, 0));
    Touche(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Ed->FCaret, QPoint(0, 0));
}

TEST_F(EditionTest, CharactersWithCtrlAloneAreIgnoredAndAltGrTypes)
{
    Texte(QString());
    // Ctrl alone marks a command and types nothing. Ctrl with Alt is how AltGr arrives on Windows,
    // and GroupSwitchModifier how it can arrive on X11; characters such as "[" need them on many
    // keyboards.
    Ed->Frapper(QChar(u'a'), Qt::ControlModifier);
    Ed->Frapper(QChar(u'['), Qt::ControlModifier | Qt::AltModifier);
    Ed->Frapper(QChar(u'#'), Qt::GroupSwitchModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("[#"));
}

TEST_F(EditionTest, EndTrimIsAnUndoStepAndUndoGivesTheTextBackByteForByte)
{
    Texte(QStringLiteral("ab\r\ncd"));
    // Taken from the stored text, so the last undo must restore it exactly.
    const QString origine = Ed->TextPtr();
    Caret(2, 0);
    Taper(QStringLiteral("x   "));
    // End removes the blanks at the end of the line and stops after "abx". The removal is a step
    // between the two typings, hence three undos below.
    Touche(Qt::Key_End);
    EXPECT_EQ(Ed->GetItem(0), QStringLiteral("abx"));
    EXPECT_EQ(Ed->FCaret, QPoint(3, 0));
    Taper(QStringLiteral("y"));
    EXPECT_EQ(Ed->GetItem(0), QStringLiteral("abxy"));
    Du.UndoAction(); // y
    EXPECT_EQ(Ed->GetItem(0), QStringLiteral("abx"));
    Du.UndoAction(); // the trim
    EXPECT_EQ(Ed->GetItem(0), QStringLiteral("abx   "));
    Du.UndoAction(); // the typing
    EXPECT_EQ(Ed->TextPtr(), origine);

    // Nothing to trim, no step.
    Du.ClearActions();
    Caret(0, 1);
    Touche(Qt::Key_End);
    EXPECT_TRUE(Du.DoneActions().isEmpty());
}

TEST_F(EditionTest, CtrlEndMovesToTheTrimmedEndAndCtrlUpScrollsKeepingTheCaret)
{
    QString t;
    for (int i = 0; i < 100; ++i)
        t += QStringLiteral("ligne") + CRLF;
    Texte(t + QStringLiteral("fin  "));
    Touche(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Ed->FCaret, QPoint(3, 100));
    EXPECT_EQ(Ed->GetItem(100), QStringLiteral("fin"));
    EXPECT_EQ(Ed->FHG.y(), 100 - Ed->PgH + 1);
    const QPoint c = Ed->FCaret;
    Touche(Qt::Key_Up, Qt::ControlModifier);
    // One line up puts the caret's line just below the page; the caret must not be pulled back
    // into view.
    EXPECT_EQ(Ed->FHG.y(), 100 - Ed->PgH);
    EXPECT_EQ(Ed->FCaret, c);
}

TEST_F(EditionTest, DoubleClickSelectsTheWholeWord)
{
    Texte(QStringLiteral("abc_d.e"));
    // Column 3 is the underscore: it and the dot count as parts of the word.
    Ed->SourisEnfoncee(Pix(3, 0), Qt::LeftButton, true, Qt::NoModifier);
    EXPECT_EQ(Ed->SelTexte(), QStringLiteral("abc_d.e"));
}

TEST_F(EditionTest, CtrlDragCopiesWithNewObjectsAndPlainDragMoves)
{
    Texte(QStringLiteral("un\r\ndeux\r\ntrois\r\n"));
    TObjCEd* o0 = Ed->GetObject(0);
    Selection(QPoint(0, 0), QPoint(0, 1));
    // Pressing inside the selection prepares a drag and must not replace the selection; the drag
    // begins with the move.
    Ed->SourisEnfoncee(Pix(1, 0), Qt::LeftButton, false, Qt::NoModifier);
    Ed->SourisDeplacee(Pix(0, 3), Qt::LeftButton);
    EXPECT_TRUE(Ed->Dragging());
    // Ctrl is given at the release, and this alone makes the drag a copy. The copied line needs
    // its own object, as two lines cannot share one.
    Ed->SourisRelachee(Pix(0, 3), Qt::LeftButton, Qt::ControlModifier, true);
    EXPECT_FALSE(Ed->Dragging());
    EXPECT_EQ(Ed->JustText(), QStringLiteral("un\r\ndeux\r\ntrois\r\nun\r\n"));
    EXPECT_NE(Ed->GetObject(3), o0);
    EXPECT_EQ(Ed->GetObject(0), o0);

    // A move keeps the objects.
    Texte(QStringLiteral("un\r\ndeux\r\ntrois\r\n"));
    o0 = Ed->GetObject(0);
    Selection(QPoint(0, 0), QPoint(0, 1));
    Ed->SourisEnfoncee(Pix(1, 0), Qt::LeftButton, false, Qt::NoModifier);
    Ed->SourisDeplacee(Pix(0, 3), Qt::LeftButton);
    Ed->SourisRelachee(Pix(0, 3), Qt::LeftButton, Qt::NoModifier, true);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("deux\r\ntrois\r\nun\r\n"));
    EXPECT_EQ(Ed->GetObject(2), o0);
    Du.UndoAction();
    EXPECT_EQ(Ed->JustText(), QStringLiteral("un\r\ndeux\r\ntrois\r\n"));
}

TEST_F(EditionTest, ShiftingByMinusTwoIsUndoneInOneStep)
{
    Texte(QStringLiteral(" a\r\n   b\r\nc"));
    Selection(QPoint(0, 0), QPoint(0, 2)); // the last line reached at column 0 is left out
    Ed->BlocDecalerLignes(-2);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("a\r\n b\r\nc"));
    EXPECT_EQ(Ed->SelTexte(), QStringLiteral("a\r\n b"));
    Du.UndoAction();
    EXPECT_EQ(Ed->JustText(), QStringLiteral(" a\r\n   b\r\nc"));
    EXPECT_TRUE(Du.DoneActions().isEmpty());
}

TEST_F(EditionTest, CtrlKCommands)
{
    struct Cas
    {
        int touche;
        const char* apres;
    };
    const Cas cas[] = {
        {Qt::Key_C, "ab\r\ncd\r\nab\r\n"}, {Qt::Key_V, "cd\r\nab\r\n"}, {Qt::Key_I, "  ab\r\ncd\r\n"},
        {Qt::Key_U, "ab\r\ncd\r\n"},       {Qt::Key_Y, "cd\r\n"},       {Qt::Key_Q, "ab\r\ncd\r\n"},
    };
    for (const Cas& c : cas) {
        Texte(QStringLiteral("ab\r\ncd\r\n"));
        Ed->BlocPersistant = true;
        // Shifting left needs blanks to remove, so this case starts from an indented text.
        if (c.touche == Qt::Key_U)
            Ed->SetJustText(QStringLiteral("  ab\r\ncd\r\n"));
        Caret(0, 2);
        Selection(QPoint(0, 0), QPoint(0, 1));
        Touche(Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(Ed->EtatCtrlK(), 1);
        Touche(c.touche);
        // A key press is followed by its character. State 1 must last until that character has
        // been swallowed, or the letter would land in the text.
        Ed->Frapper(QChar(u'x'), Qt::NoModifier); // the second key's character is not typed
        EXPECT_EQ(Ed->EtatCtrlK(), 0);
        EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.apres)) << c.touche;
    }
    // Without persistent blocks Ctrl+K is no prefix.
    Ed->BlocPersistant = false;
    Touche(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Ed->EtatCtrlK(), 0);
}

TEST_F(EditionTest, PastingTwoHundredCharactersMakesThreeLines)
{
    // Put at the end of the lines that the paste cuts, and not after the last piece.
    CColorEdit2::SuiteLigneCollee = QStringLiteral("///");
    KQZR::Utils::EcrirePressePapiers(QStringLiteral("text/plain"), QByteArray(200, 'a'), true);
    Texte(QString());
    Ed->CollerPP();
    const QString a80(80, u'a');
    // 200 characters are cut at 80: 80, 80 and 40, with a line break after the last piece as well,
    // so the caret ends on an empty fourth line.
    EXPECT_EQ(Ed->JustText(),
              a80 + QStringLiteral("///\r\n") + a80 + QStringLiteral("///\r\n") + QString(40, u'a') + CRLF);
    EXPECT_EQ(Ed->FCaret, QPoint(0, 3));
    // The pasted text stays selected. The 10 characters left out are the stored form of the empty
    // last line: its 8-character object code and its CR LF.
    EXPECT_EQ(Ed->LongueurSelection(), Ed->LongueurText() - 10);
}

TEST_F(EditionTest, CopyPutsBothFormats)
{
    Texte(QStringLiteral("ab\r\ncd\r\nef"));
    Selection(QPoint(0, 0), QPoint(0, 2));
    Ed->CopierPP();
    EXPECT_EQ(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")), QByteArray("ab\r\ncd\r\n"));
    // The editor's own format adds to each line a 0B separator and the object's data. The literal
    // is split after \x0b because "c" and "f" are hexadecimal digits and would be taken into the
    // escape.
    EXPECT_EQ(KQZR::Utils::LirePressePapiers(FormatPPColorEdit), QByteArray("ab\x0b"
                                                                            "cf=0\t\r\ncd\x0b"
                                                                            "cf=0\t\r\n"));
    Ed->CouperPP();
    EXPECT_EQ(Ed->JustText(), QStringLiteral("ef"));
}

TEST_F(EditionTest, MarginNumbersAndColoursOfTheCells)
{
    QString t;
    for (int i = 0; i < 14; ++i)
        t += QStringLiteral("abcdef") + CRLF;
    Texte(t);
    Ed->SetMargeGauche(20);
    EXPECT_EQ(Ed->FMrgG, Ed->FWnum + 20);
    TTxtColors table;
    for (int i = 0; i < 32; ++i)
        table[std::size_t(i)] = TTxtColor{100 + i, 200 + i, 0};
    Ed->PTableCouleurs = &table;
    TObjCEd* o = Ed->GetObject(11);
    // Runs stored as pairs of length and colour index: two characters in colour 5. Indexes count
    // from 1, so entry 4 is used.
    o->CarClr = QString(QChar(2)) + QChar(5);
    TLigneAffichee l = Ed->ComposerLigne(11);
    EXPECT_EQ(l.Numero, QStringLiteral("  12"));
    ASSERT_EQ(l.Segments.size(), 2u);
    EXPECT_EQ(l.Segments[0].Texte, QStringLiteral("ab"));
    EXPECT_EQ(l.Segments[0].Couleurs.Clr, 104); // index 5: entry 4
    EXPECT_EQ(l.Segments[1].Texte, QStringLiteral("cdef"));
    EXPECT_EQ(l.Segments[1].Couleurs.Clr, 100); // past the runs: index 1

    Selection(QPoint(1, 11), QPoint(3, 11));
    l = Ed->ComposerLigne(11);
    // The selection cuts across the colour runs: "a", "bc" and "def". Its own colour replaces both
    // runs beneath it.
    ASSERT_EQ(l.Segments.size(), 3u);
    EXPECT_EQ(l.Segments[1].Texte, QStringLiteral("bc"));
    EXPECT_EQ(l.Segments[1].Couleurs.Clr, clTexteSurbrillance);
    EXPECT_EQ(l.Segments[2].Texte, QStringLiteral("def"));

    // Index 3 is entry 2, giving 102 and 202. The selection is still set, yet one segment comes
    // out: a forced colour wins over the highlight.
    Ed->SetIxCouleurForcee(11, 11, 3);
    l = Ed->ComposerLigne(11);
    ASSERT_EQ(l.Segments.size(), 1u);
    EXPECT_EQ(l.Segments[0].Couleurs.Clr, 102);
    EXPECT_EQ(l.Fond, 202);
    Ed->SupprimerCouleursForcees();
    EXPECT_EQ(Ed->GetObject(11)->IxCouleurForcee1, 0);
    // The table is a local of this test, so the editor must let go of it before it disappears.
    Ed->PTableCouleurs = nullptr;
}

TEST_F(EditionTest, SearchMarksWithAndWithoutWholeWords)
{
    Texte(QStringLiteral("ab cab ab"));
    Ed->Rechercher(QStringLiteral("ab"), false, true, 7);
    // Columns of the matches, counted from 1 and each followed by a tab. The "ab" inside "cab", at
    // 5, is not a whole word.
    EXPECT_EQ(Ed->GetObject(0)->datamatch, QStringLiteral("1\t8\t"));
    // The second argument makes the search ignore case, so "AB" finds the three places.
    Ed->Rechercher(QStringLiteral("AB"), true, false, 7);
    TObjCEd* o = Ed->GetObject(0);
    EXPECT_EQ(o->nbmatch, 3);
    EXPECT_EQ(o->datamatch, QStringLiteral("1\t5\t8\t"));
    // ab, blank, c, ab, blank, ab: runs 7 7, 32, 32, 7 7, 32, 7 7
    EXPECT_EQ(o->CarClr, QString(QChar(2)) + QChar(7) + QChar(2) + QChar(32) + QChar(2) + QChar(7) +
                             QChar(1) + QChar(32) + QChar(2) + QChar(7));
    // An empty search text clears the marks.
    Ed->Rechercher(QString(), false, false, 7);
    EXPECT_EQ(Ed->GetObject(0)->nbmatch, 0);
}

TEST_F(EditionTest, FindTextCases)
{
    struct Cas
    {
        const char* texte;
        int options;
        QPoint attendu;
    };
    // For whole words, the first occurrence in a line decides: "xy x;" gives nothing, although an
    // x on the next line is found. Without options case is ignored; stComparMinusc makes it count.
    // Not found is (-1, -1).
    const Cas cas[] = {
        {"x;", stMotEntier, {0, 0}},
        {"xy", stMotEntier, {-1, -1}},
        {"xy x;", stMotEntier, {-1, -1}},
        {"xy\r\n x;", stMotEntier, {1, 1}},
        {"aX", 0, {1, 0}},
        {"aX", stComparMinusc, {-1, -1}},
        {"zzz", 0, {-1, -1}},
    };
    for (const Cas& c : cas) {
        Texte(QString::fromUtf8(c.texte));
        EXPECT_EQ(Ed->FindText(QStringLiteral("x"), 1, 1, c.options), c.attendu) << c.texte;
    }
    Texte(QStringLiteral("x x x"));
    EXPECT_EQ(Ed->FindText(QStringLiteral("x"), 2, 2, 0), QPoint(2, 0));
}

TEST_F(EditionTest, WheelOf120OverCellsOf16ScrollsSevenLines)
{
    QString t;
    for (int i = 0; i < 50; ++i)
        t += QStringLiteral("l") + CRLF;
    Texte(t);
    ASSERT_EQ(Ed->FCellH, 16);
    Ed->SetHG(QPoint(0, 20));
    // The two movements are added up to 120 and applied by the timer: 120 / 16 gives 7 whole
    // lines, so the top goes from 20 to 13 and the remainder is dropped.
    Ed->Roulette(60);
    Ed->Roulette(60);
    Ed->RouletteMinuterie();
    EXPECT_EQ(Ed->FHG.y(), 13);
    EXPECT_EQ(Ed->CumulRoulette(), 0);
    Ed->Roulette(10);
    Ed->RouletteMinuterie();
    EXPECT_EQ(Ed->FHG.y(), 13);
    // Less than one row: nothing scrolls, and the 10 is kept for the next movement.
    EXPECT_EQ(Ed->CumulRoulette(), 10);
}

TEST_F(EditionTest, MarginClickIsUndoable)
{
    // Must be set before Texte(), which creates the line objects; the casts to TObjCEdBip below
    // depend on it.
    Ed->OnObjCEdFromText = [](TColorEdit* ced, TObjCEd*& obj, const QString& texte) {
        if (!obj)
            obj = new TObjCEdBip(ced);
        // ReadFromString needs a string it can change, hence the copy.
        QString t = texte;
        obj->ReadFromString(t);
    };
    Texte(QStringLiteral("a\r\nb"));
    Ed->SetMargeGauche(20);
    Ed->OnClicMarge = [](int, TObjCEd* o, QString& avant, QString& apres) {
        auto* b = static_cast<TObjCEdBip*>(o);
        // Saved before the flag is flipped: undo and redo work from these two strings.
        avant = b->SaveToString();
        b->bip = !b->bip;
        apres = b->SaveToString();
    };
    const QPoint marge(2, Ed->FCellH + 3);
    Ed->SourisEnfoncee(marge, Qt::LeftButton, false, Qt::NoModifier);
    Ed->SourisRelachee(marge, Qt::LeftButton, Qt::NoModifier, true);
    // The same pointer is read after undo and redo, so both must change the object in place and
    // not replace it.
    auto* o = static_cast<TObjCEdBip*>(Ed->GetObject(1));
    EXPECT_TRUE(o->bip);
    EXPECT_EQ(NbLignesBip(*Ed), 1);
    Du.UndoAction();
    EXPECT_FALSE(o->bip);
    Du.RedoAction();
    EXPECT_TRUE(o->bip);
}

TEST_F(EditionTest, WordUnderTheCursor)
{
    Texte(QStringLiteral("NOEUDS 1,2;x"));
    Caret(2, 0);
    EXPECT_EQ(Ed->MotSousCurseur(QStringLiteral(",;"), false), QStringLiteral("NOEUDS"));
    Caret(7, 0);
    EXPECT_EQ(Ed->MotSousCurseur(QStringLiteral(",;"), false), QStringLiteral("1"));
    // On the blank between two words there is no word, even though "NOEUDS" ends right before it;
    // past the end of the line there is none either.
    Caret(6, 0);
    EXPECT_EQ(Ed->MotSousCurseur(QStringLiteral(",;"), false), QString());
    Caret(40, 0);
    EXPECT_EQ(Ed->MotSousCurseur(QString(), false), QString());
}
