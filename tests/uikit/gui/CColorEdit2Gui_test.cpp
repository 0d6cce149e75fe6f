// The command editor's window on the offscreen platform: keys and mouse through QTest, painting
// seen in grabbed images, the wheel's timer fired directly.
#include "OutilsGui.h"

#include "foundation/CDoUndo.h"
#include "foundation/KQZR.Utils.h"
#include "uikit/gui/CColorEdit2Gui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace CColorEdit2;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Gives each test a fresh, focused editor. The tests read and write its fields directly, so a
// value set that way does not trigger what the matching method would do, such as scrolling to the
// caret.
struct EditeurGuiTest : ::testing::Test
{
    // The cast to TColorEditGui is unchecked, so the widget version must be installed before the
    // factory is called. The final processEvents delivers pending events, so that focus and layout
    // are settled before a test reads metrics or sends keys.
    void SetUp() override
    {
        CColorEdit2::Initialiser();
        // The previous clipboard hooks are kept here and put back by TearDown, so that a test does
        // not leave its own in place for the next one.
        AnciennePP = KQZR::Utils::FixerPressePapiers({});
        CColorEdit2Gui::Installer();
        Ed.reset(static_cast<TColorEditGui*>(CColorEdit2::CreerEditeur(nullptr)));
        Ed->resize(600, 300);
        Ed->SetMargeGauche(20);
        OutilsGui::Activer(Ed.get());
        Ed->setFocus();
        QCoreApplication::processEvents();
    }

    // Undoes SetUp in reverse: the editor goes first, while the module it was created from is
    // still initialised.
    void TearDown() override
    {
        Ed.reset();
        CColorEdit2Gui::Desinstaller();
        KQZR::Utils::FixerPressePapiers(AnciennePP);
        CColorEdit2::Liberer();
    }

    QPoint Pix(int x, int y) const
    {
        return QPoint(Ed->FMrgG + x * Ed->FCellW + 3, (y - Ed->FHG.y()) * Ed->FCellH + Ed->FCellH / 2);
    }

    // Sends one mouse event straight to the viewport and returns once it is handled. In Qt the
    // button that caused an event and the buttons held after it are separate: a move has no
    // causing button, and a release of the left button passes NoButton in b.
    void Souris(QEvent::Type t, QPoint p, Qt::MouseButtons b, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const Qt::MouseButton bouton = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(p), Ed->viewport()->mapToGlobal(QPointF(p)), bouton, b, m);
        QApplication::sendEvent(Ed->viewport(), &e);
    }

    KQZR::Utils::TPressePapiers AnciennePP;
    std::unique_ptr<TColorEditGui> Ed;
};

} // namespace

TEST_F(EditeurGuiTest, TheFactoryMakesTheWidgetWithItsMetrics)
{
    const QFontMetrics fm(Ed->font());
    EXPECT_TRUE(QFontInfo(Ed->font()).fixedPitch());
    EXPECT_EQ(Ed->FCellW, fm.averageCharWidth() + 2);
    EXPECT_EQ(Ed->FCellH, fm.height() + fm.leading() + 1);
    // The 20 added to the width of four digits is the left margin requested in SetUp.
    EXPECT_EQ(Ed->FMrgG, fm.horizontalAdvance(QStringLiteral("9999")) + 20);
    // Counts the rows that fit in the viewport: 290 pixels with cells of 17 give 289 / 17 = 17. A
    // partly visible row may follow, which is why the reference page below draws one row more.
    EXPECT_EQ(Ed->PgH, (Ed->viewport()->height() - 1) / Ed->FCellH);
    ASSERT_NE(Ed->FCompDoUndo, nullptr);
}

TEST_F(EditeurGuiTest, KeysTypeEditAndUndo)
{
    QTest::keyClicks(Ed.get(), QStringLiteral("NOEUDS"));
    QTest::keyClick(Ed.get(), Qt::Key_Return);
    // Tab at column 0 inserts 8 spaces, so the five characters typed next leave the caret at
    // column 13.
    QTest::keyClick(Ed.get(), Qt::Key_Tab);
    QTest::keyClicks(Ed.get(), QStringLiteral("1 0 0"));
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n        1 0 0"));
    EXPECT_EQ(Ed->FCaret, QPoint(13, 1));
    QTest::keyClick(Ed.get(), Qt::Key_Backspace);
    QTest::keyClick(Ed.get(), Qt::Key_Home);
    // After Home, Delete takes one of the 8 leading spaces and leaves 7. The single Ctrl+Z below
    // brings back that space but not the 0 removed by Backspace, so the two deletions are separate
    // undo steps.
    QTest::keyClick(Ed.get(), Qt::Key_Delete);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n       1 0 "));
    QTest::keyClick(Ed.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n        1 0 "));
    // Ctrl alone types nothing; F9 is left to the window.
    QTest::keyClick(Ed.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("NOEUDS\r\n        1 0 "));
}

TEST_F(EditeurGuiTest, PaintingShowsMarginNumbersForcedAndSelectedColours)
{
    QString t;
    for (int i = 0; i < 14; ++i)
        t += QStringLiteral("abcdef") + CRLF;
    Ed->SetJustText(t);
    TTxtColors table;
    for (auto& c : table)
        c = TTxtColor{0x000000, 0, 0};
    table[2] = TTxtColor{0x0000FF, 0x00FF00, 0}; // entry 2: red on green (TColor)
    Ed->PTableCouleurs = &table;
    Ed->SetIxCouleurForcee(3, 3, 3);
    Ed->FDebSel = Ed->XYtoPos(QPoint(0, 5));
    Ed->FFinSel = Ed->XYtoPos(QPoint(3, 5));
    Ed->viewport()->update();
    const QImage img = Ed->viewport()->grab().toImage();
    const auto couleur = [&](int x, int y) { return img.pixelColor(x, y); };
    // The forced line's background fills its text area.
    const int yForcee = 3 * Ed->FCellH + 1;
    // The sample is taken near the right edge, far beyond the six characters, to show that the
    // fill covers the whole row and not just the text.
    EXPECT_EQ(couleur(Ed->viewport()->width() - 5, yForcee), QColor(0, 255, 0));
    // Selected cells take the highlight.
    const QPoint sel = Pix(1, 5);
    // The pixel is one below the top of the row, where the background should show rather than a
    // letter. Column 1 lies inside the selection, which runs from column 0 to 3.
    EXPECT_EQ(couleur(sel.x(), 5 * Ed->FCellH + 1), Ed->palette().color(QPalette::Highlight));
    // Margin: its own colour, and something drawn (the number) in line 11's row.
    bool encre = false;
    for (int x = 1; x < Ed->FWnum; ++x)
        for (int y = 11 * Ed->FCellH; y < 12 * Ed->FCellH; ++y)
            encre = encre || img.pixelColor(x, y) != Ed->Resoudre(clBordInactif);
    EXPECT_TRUE(encre);
    // Lines are indexed from 0 but numbered from 1, and the number is padded on the left to four
    // characters.
    EXPECT_EQ(Ed->ComposerLigne(11).Numero, QStringLiteral("  12"));
    // The editor holds a pointer to the local table and outlives this function, as TearDown
    // destroys it later. The pointer must therefore be cleared before the table goes out of scope.
    Ed->PTableCouleurs = nullptr;
}

namespace {

// The page drawn the plain way, every character by its own drawText centred in its cell, from the
// window-free composition of each line.
// A blank page at a device pixel ratio: the column between the margin and the text is left as
// the grab finds it, in the window colour.
QImage PageVierge(TColorEditGui& ed, qreal rapport)
{
    // The image is sized in device pixels, while the painter works in logical ones once the ratio
    // is set: a viewport of 600 by 300 at 1.25 gives an image of 750 by 375. Both pages start from
    // this same blank, so untouched pixels compare equal.
    QImage img(ed.viewport()->size() * rapport, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(rapport);
    img.fill(ed.palette().color(QPalette::Window));
    return img;
}

// Builds the expected image for the comparison test. Order matters, since later drawing covers
// earlier drawing: the margin, then each row's background, number, icons and text, and the caret
// last.
QImage PageDeReference(TColorEditGui& ed, qreal rapport)
{
    QImage pm = PageVierge(ed, rapport);
    QPainter p(&pm);
    const int w = ed.viewport()->width(), h = ed.viewport()->height();
    p.fillRect(QRect(0, 0, ed.FMrgG, h), ed.Resoudre(clBordInactif));
    p.setPen(ed.palette().color(QPalette::Shadow));
    p.drawLine(ed.FMrgG - 1, 0, ed.FMrgG - 1, h);
    p.setPen(ed.palette().color(QPalette::Light));
    p.drawLine(ed.FMrgG - 4, 0, ed.FMrgG - 4, h);
    // The bound is inclusive so that the partly visible row under the last full one is drawn too.
    for (int i = 0; i <= ed.PgH; ++i) {
        const int y = i * ed.FCellH;
        const TLigneAffichee L = ed.ComposerLigne(ed.FHG.y() + i);
        p.fillRect(QRect(ed.FMrgG + 1, y, w - ed.FMrgG - 1, ed.FCellH), ed.Resoudre(L.Fond));
        // A row beyond the end of the text has a background but no number, icons or segments.
        if (!L.Existe)
            continue;
        p.setFont(ed.font());
        p.setPen(Qt::black);
        // Qt clips this text to its rectangle, so a five-digit number wider than the margin is cut
        // off here. The widget must cut it at the same place for the pixels to match.
        p.drawText(QRect(1, y, ed.FWnum + 1, ed.FCellH), Qt::AlignLeft | Qt::AlignVCenter, L.Numero);
        int x = ed.FWnum + 2;
        for (QChar c : L.Icones) {
            // The character is the index of the image, so Icones must hold only digits that have
            // an entry in ILmrg. The composition is expected to have dropped other characters,
            // such as the x in the "1x0" used below.
            const QImage& icone = ed.ILmrg[std::size_t(c.digitValue())];
            // The icon is centred in the row. One taller than the cell starts at the top of the
            // row instead of rising into the row above.
            p.drawImage(QPoint(x, y + std::max(0, (ed.FCellH - icone.height()) / 2)), icone);
            x += icone.width();
        }
        for (const TSegmentAffiche& s : L.Segments) {
            QFont f = ed.font();
            f.setBold(s.Couleurs.style & fsGras);
            f.setItalic(s.Couleurs.style & fsItalique);
            f.setUnderline(s.Couleurs.style & fsSouligne);
            f.setStrikeOut(s.Couleurs.style & fsBarre);
            p.setFont(f);
            p.setPen(ed.Resoudre(s.Couleurs.Clr));
            for (int k = 0; k < s.Texte.size(); ++k) {
                // Cells start 2 pixels after the margin, counted from the first visible column:
                // with the view at column 3 and cells 10 wide, column 5 starts at FMrgG + 22. A
                // column left of the view gets a smaller x and may fall in the margin, so the
                // composition has to leave such columns out.
                const QRect cellule((s.Colonne + k - ed.FHG.x()) * ed.FCellW + ed.FMrgG + 2, y, ed.FCellW,
                                    ed.FCellH);
                // Filling and drawing alternate cell by cell, so a filled cell covers what the
                // glyph on its left spilled into it. An unfilled cell leaves that overhang
                // visible. Painting by runs has to reproduce both results, so this order must not
                // be changed to all fills first.
                if (s.Couleurs.BkClr != L.Fond)
                    p.fillRect(cellule, ed.Resoudre(s.Couleurs.BkClr));
                p.drawText(cellule, Qt::AlignHCenter | Qt::AlignVCenter, s.Texte.mid(k, 1));
            }
        }
    }
    if (ed.hasFocus() && ed.CaretAffiche())
        p.fillRect(ed.RectCaret(), ed.palette().color(QPalette::Text));
    // The painter must be finished before the image is returned, because its own destructor would
    // run only after the return value has been made.
    p.end();
    return pm;
}

// The widget's own painting at a device pixel ratio (fractional ones place glyphs between pixels).
QImage PageRendue(TColorEditGui& ed, qreal rapport)
{
    if (rapport == 1)
        return ed.viewport()->grab().toImage();
    QImage img = PageVierge(ed, rapport);
    // DrawChildren alone leaves out the window background, so places the widget does not paint
    // keep the colour of the blank page.
    ed.viewport()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Pixels that differ, with the first one named.
int PixelsDifferents(const QImage& a, const QImage& b, QString& premier)
{
    // Images of different sizes cannot be compared pixel by pixel. The result -1 still fails a
    // test that expects 0.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    // The counter is incremented only for pixels that differ, and premier is filled on the first
    // of them. It stays untouched when the images are equal.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                premier = QStringLiteral("%1,%2 %3 %4")
                              .arg(x)
                              .arg(y)
                              .arg(a.pixel(x, y), 0, 16)
                              .arg(b.pixel(x, y), 0, 16);
    return n;
}

} // namespace

TEST_F(EditeurGuiTest, PaintingByRunsDrawsWhatCellByCellDrawTextDraws)
{
    TTxtColors table;
    for (auto& c : table)
        c = TTxtColor{clTexteFenetre, 0, 0};
    table[1] = TTxtColor{0x0000FF, 0x00FF00, fsGras};              // 2: red on green, bold
    table[2] = TTxtColor{0xFF0000, 0x00FFFF, fsItalique};          // 3: blue on yellow, italic
    table[3] = TTxtColor{0x006000, 0xF0F0F0, fsGras | fsItalique}; // 4: green on light grey
    table[4] = TTxtColor{0xFF00FF, clBlanc, fsSouligne};           // 5: magenta underlined, unfilled
    table[5] = TTxtColor{0x000080, 0xFFFF00, fsBarre};             // 6: struck out on cyan
    table[6] = TTxtColor{clBlanc, 0x800000, 0};                    // 7: forced, white on dark blue
    table[7] = TTxtColor{0x404040, clNoir, 0};                     // 8: grey, unfilled
    Ed->PTableCouleurs = &table;
    // Runs of 1 to 5 characters cycling through the entries 1 to 8, so that cells of every style
    // meet filled and unfilled neighbours.
    Ed->OnColorLigne = [](TColorEdit*, int n, const QString& lig, TObjCEd* o, TObjCEd*) {
        o->CarClr.clear();
        for (int col = 0, k = n; col < lig.size(); ++k) {
            const int lg = 1 + k % 5;
            o->CarClr += QChar(lg);
            o->CarClr += QChar(1 + k % 8);
            col += lg;
        }
    };
    // The two images differ in width and height, so a wrong horizontal advance or vertical
    // centring shows up in the comparison.
    QImage rouge(6, 9, QImage::Format_ARGB32), bleu(4, 12, QImage::Format_ARGB32);
    rouge.fill(Qt::red);
    bleu.fill(Qt::blue);
    Ed->ILmrg = {rouge, bleu};
    // Accents, wide letters, fallback glyphs, a combining mark, control characters and a line
    // separator are mixed on purpose: a run drawn in one call could shape or space them
    // differently from separate cells.
    const QStringList lignes = {
        QStringLiteral("NOEUDS 1 0.5 0 ; noeud"),
        QString::fromUtf8("àâéèëêïîôùûç ÀÉ °²µ€ ßøæœ §±×÷«» ﬁ"),
        QStringLiteral("WWWWmmmm____||||@@@@####%%%%&&&&MMMM"),
        QString::fromUtf8("中文 ωΩ ") + QChar(0x0301) + QChar(9) + QChar(1) + QStringLiteral("x") +
            QChar(0x2028) + QStringLiteral("y"),
        QStringLiteral("ligne forcée W_m"),
        QStringLiteral("  (début)   BARRES 1 2 3 [[1,2]] {a} <b>"),
    };
    QString longue;
    // The line is longer than the 1024 columns that can be shown, so scrolling to the far right
    // meets that limit.
    for (int i = 0; longue.size() < 1100; ++i)
        longue += QStringLiteral("W%1_m ").arg(i);
    // Lines up to 10,010: margin numbers of one to five digits, the last ones wider than the margin.
    QString t = lignes.join(CRLF) + CRLF + longue;
    // The six samples take indexes 0 to 5 and the long line takes 6, so the loop starts at 7 and
    // brings the total to 10,010 lines.
    for (int i = 7; i < 10010; ++i)
        t += CRLF + lignes[i % lignes.size()];
    Ed->SetJustText(t);
    Ed->GetObject(0)->MrgImgs = QStringLiteral("01");
    Ed->GetObject(2)->MrgImgs = QStringLiteral("1x0");
    Ed->SetIxCouleurForcee(4, 4, 7);
    Ed->FDebSel = Ed->XYtoPos(QPoint(5, 1));
    Ed->FFinSel = Ed->XYtoPos(QPoint(9, 2));
    Ed->SetPosCaretXY(QPoint(9, 2));
    // The four views are the origin, a start inside runs at column 3, a request two columns beyond
    // the last possible one, and the end of the text. In the last view index 9999 is numbered
    // 10000, so numbers of four and five digits appear on the same page.
    for (const QPoint hg : {QPoint(0, 0), QPoint(3, 0), QPoint(1024 - Ed->PgW + 2, 0), QPoint(0, 9990)}) {
        SCOPED_TRACE(testing::Message() << hg.x() << ", " << hg.y());
        Ed->SetHG(hg);
        // Ratio 1 goes through grab. The two fractional ratios put cell edges between device
        // pixels, where rounding differences between a run and single cells would appear.
        for (const qreal rapport : {1.0, 110.0 / 96, 1.25}) {
            SCOPED_TRACE(rapport);
            QString premier;
            EXPECT_EQ(PixelsDifferents(PageRendue(*Ed, rapport), PageDeReference(*Ed, rapport), premier), 0)
                << premier.toStdString();
        }
    }
    // Confirms that the last view was not capped at a smaller line; otherwise the five-digit
    // numbers might never have been compared.
    EXPECT_EQ(Ed->FHG.y(), 9990);
    EXPECT_EQ(Ed->ComposerLigne(10005).Numero, QStringLiteral("10006"));
    Ed->OnColorLigne = {};
    Ed->PTableCouleurs = nullptr;
}

TEST_F(EditeurGuiTest, WheelTimerScrollsByTheAccumulatedCells)
{
    QString t;
    for (int i = 0; i < 200; ++i)
        t += QStringLiteral("x") + CRLF;
    Ed->SetJustText(t);
    Ed->SetHG(QPoint(0, 100));
    // One wheel notch upwards: an angle of 120 with no pixel distance.
    QWheelEvent w(QPointF(50, 50), Ed->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Ed->viewport(), &w);
    EXPECT_TRUE(Ed->TimWheel()->isActive());
    // The event only accumulates the movement and starts the timer, so the view has not moved yet.
    EXPECT_EQ(Ed->FHG.y(), 100);
    // The timer is stopped and its handler called by hand, so the result does not depend on
    // elapsed time or on a second tick.
    Ed->TimWheel()->stop();
    Ed->RouletteMinuterie();
    // The angle is divided by the row height in whole numbers: with rows of 17, 120 / 17 = 7 and
    // the top line goes from 100 to 93.
    EXPECT_EQ(Ed->FHG.y(), 100 - 120 / Ed->FCellH);
    EXPECT_EQ(Ed->verticalScrollBar()->value(), Ed->FHG.y());
}

TEST_F(EditeurGuiTest, TheCaretLeftOfTheViewIsHidden)
{
    Ed->SetJustText(QString(300, u'a'));
    Ed->SetPosCaretXY(QPoint(200, 0));
    EXPECT_TRUE(Ed->CaretAffiche());
    EXPECT_GT(Ed->FHG.x(), 100);
    // Written directly so that the view does not follow the caret. Column 10 is then left of the
    // first visible column, which is above 100.
    Ed->FCaret = QPoint(10, 0);
    EXPECT_FALSE(Ed->CaretAffiche());
}

TEST_F(EditeurGuiTest, MouseSelectsAndCtrlDragCopies)
{
    Ed->SetJustText(QStringLiteral("un\r\ndeux\r\ntrois\r\n"));
    QTest::mouseClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, Pix(1, 1));
    EXPECT_EQ(Ed->FCaret, QPoint(1, 1));
    QTest::mouseDClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, Pix(2, 1));
    EXPECT_EQ(Ed->SelTexte(), QStringLiteral("deux"));

    // A selection of the first line dragged to the end with Ctrl: a copy.
    Ed->FDebSel = Ed->XYtoPos(QPoint(0, 0));
    Ed->FFinSel = Ed->XYtoPos(QPoint(0, 1));
    TObjCEd* o0 = Ed->GetObject(0);
    // The press falls inside the selection and so prepares a drag instead of starting a new
    // selection. Ctrl is held only at the release, which shows that the choice between copying and
    // moving is made there.
    Souris(QEvent::MouseButtonPress, Pix(0, 0), Qt::LeftButton);
    Souris(QEvent::MouseMove, Pix(0, 3), Qt::LeftButton);
    EXPECT_TRUE(Ed->Dragging());
    Souris(QEvent::MouseButtonRelease, Pix(0, 3), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("un\r\ndeux\r\ntrois\r\nun\r\n"));
    EXPECT_NE(Ed->GetObject(3), o0);
}

TEST_F(EditeurGuiTest, AMarginClickGoesToTheHandler)
{
    Ed->SetJustText(QStringLiteral("a\r\nb"));
    int vu = -1;
    Ed->OnClicMarge = [&vu](int l, TObjCEd*, QString&, QString&) { vu = l; };
    QTest::mouseClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, Ed->FCellH + 2));
    EXPECT_EQ(vu, 1);
}

TEST_F(EditeurGuiTest, CopyAndPasteThroughTheKeys)
{
    Ed->SetJustText(QStringLiteral("abc\r\ndef"));
    QTest::keyClick(Ed.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Ed.get(), Qt::Key_C, Qt::ControlModifier);
    // Moving to the end also drops the selection made by Ctrl+A; otherwise Return would replace
    // the whole text.
    QTest::keyClick(Ed.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Ed.get(), Qt::Key_Return);
    QTest::keyClick(Ed.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Ed->JustText(), QStringLiteral("abc\r\ndef\r\nabc\r\ndef"));
}

namespace {

// One key pressed and released on the widget: a key code, or a character with its text.
struct Frappe
{
    int Touche = 0;
    // A non-zero character takes priority over Touche when the key is sent.
    char Car = 0;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
};

Frappe T(int touche, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return Frappe{touche, 0, m};
}

Frappe C(char c, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return Frappe{0, c, m};
}

// Makes one keystroke per byte, so the word must be plain ASCII: an accented letter in UTF-8 would
// become two keystrokes.
std::vector<Frappe> Mot(const char* s)
{
    std::vector<Frappe> f;
    for (; *s; ++s)
        f.push_back(C(*s));
    return f;
}

// Joins words and single keys in order, so that a case can mix typing with caret moves.
std::vector<Frappe> Suite(std::initializer_list<std::vector<Frappe>> parts)
{
    std::vector<Frappe> f;
    for (const auto& p : parts)
        f.insert(f.end(), p.begin(), p.end());
    return f;
}

// Marks a position as not given. Real columns and lines start at 0, so it cannot be confused with
// one.
const QPoint Aucun(-1, -1);

// One row of the key table: the starting state, the keys, and what is expected afterwards.
// Designated initialisers must follow the declaration order, so moving a field here breaks the
// rows that use it.
struct CasClavier
{
    const char* Nom;
    const char* Texte;
    QPoint Caret;
    QPoint SelDeb = Aucun; // a selection set after the caret
    QPoint SelFin = Aucun;
    bool Persistants = false;
    bool Indenter = false;
    bool LectureSeule = false;
    std::vector<Frappe> Frappes;
    const char* Apres = nullptr;
    QPoint CaretApres = Aucun;
    // Null means that the selection is not checked, while an empty string requires it to be empty.
    const char* SelApres = nullptr;
    // Ctrl+Z pressed this many times, then the text is ApresAnnulation, or without it the
    // starting stored text byte for byte (codes of the line objects included).
    int Annulations = 0;
    const char* ApresAnnulation = nullptr;
};

} // namespace

// The edge cases of the keys, typed through the widget's key events.
TEST_F(EditeurGuiTest, KeyTable)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Tab stops are 8 columns apart: from column 3 Tab adds 5 spaces, and from column 10 on a line
    // of 4 it first fills the line up to the caret and then on to 16. Block cases end their
    // selection at column 0 of the following line, so whole lines are taken. Ctrl+K U removes at
    // most the spaces a line has, so indents of 1 and 3 become 0 and 1.
    const std::vector<CasClavier> cas = {
        {.Nom = "tab from 3",
         .Texte = "abcdefghij",
         .Caret = {3, 0},
         .Frappes = {T(Qt::Key_Tab)},
         .Apres = "abc     defghij",
         .CaretApres = {8, 0}},
        {.Nom = "tab from 8",
         .Texte = "abcdefghij",
         .Caret = {8, 0},
         .Frappes = {T(Qt::Key_Tab)},
         .Apres = "abcdefgh        ij",
         .CaretApres = {16, 0}},
        {.Nom = "tab past the end of a line of 4",
         .Texte = "abcd",
         .Caret = {10, 0},
         .Frappes = {T(Qt::Key_Tab)},
         .Apres = "abcd            ",
         .CaretApres = {16, 0}},
        {.Nom = "enter keeps the indent",
         .Texte = "    abcd",
         .Caret = {6, 0},
         .Indenter = true,
         .Frappes = {T(Qt::Key_Return)},
         .Apres = "    ab\r\n    cd",
         .CaretApres = {4, 1}},
        {.Nom = "enter without indenting",
         .Texte = "    abcd",
         .Caret = {6, 0},
         .Frappes = {T(Qt::Key_Return)},
         .Apres = "    ab\r\ncd",
         .CaretApres = {0, 1}},
        {.Nom = "delete at the end of a line joins the next",
         .Texte = "ab\r\ncd",
         .Caret = {2, 0},
         .Frappes = {T(Qt::Key_Delete)},
         .Apres = "abcd",
         .CaretApres = {2, 0}},
        {.Nom = "delete at the end of the last line",
         .Texte = "ab\r\ncd",
         .Caret = {2, 1},
         .Frappes = {T(Qt::Key_Delete)},
         .Apres = "ab\r\ncd",
         .CaretApres = {2, 1}},
        {.Nom = "backspace at the start of the text",
         .Texte = "ab",
         .Caret = {0, 0},
         .Frappes = {T(Qt::Key_Backspace)},
         .Apres = "ab",
         .CaretApres = {0, 0}},
        {.Nom = "backspace at column 0 joins the lines",
         .Texte = "ab\r\ncd",
         .Caret = {0, 1},
         .Frappes = {T(Qt::Key_Backspace)},
         .Apres = "abcd",
         .CaretApres = {2, 0}},
        {.Nom = "a character with Ctrl alone is not typed",
         .Texte = "",
         .Caret = {0, 0},
         .Frappes = {C('a', ctrl), C('q', ctrl)},
         .Apres = ""},
        {.Nom = "AltGr characters are typed",
         .Texte = "",
         .Caret = {0, 0},
         .Frappes = {C('[', ctrl | Qt::AltModifier), C('#', Qt::GroupSwitchModifier)},
         .Apres = "[#",
         .CaretApres = {2, 0}},
        {.Nom = "shift right selects one character, shift left empties it",
         .Texte = "abc",
         .Caret = {1, 0},
         .Frappes = {T(Qt::Key_Right, Qt::ShiftModifier)},
         .Apres = "abc",
         .SelApres = "b"},
        {.Nom = "shift right then shift left",
         .Texte = "abc",
         .Caret = {1, 0},
         .Frappes = {T(Qt::Key_Right, Qt::ShiftModifier), T(Qt::Key_Left, Qt::ShiftModifier)},
         .Apres = "abc",
         .CaretApres = {1, 0},
         .SelApres = ""},
        {.Nom = "typing abc is undone in one step",
         .Texte = "",
         .Caret = {0, 0},
         .Frappes = Mot("abc"),
         .Apres = "abc",
         .Annulations = 1},
        {.Nom = "typing after a caret move is a step of its own",
         .Texte = "",
         .Caret = {0, 0},
         .Frappes = Suite({Mot("ab"), {T(Qt::Key_Home)}, Mot("c")}),
         .Apres = "cab",
         .Annulations = 1,
         .ApresAnnulation = "ab"},
        {.Nom = "typing over a selection and its undo",
         .Texte = "abcd",
         .Caret = {1, 0},
         .SelDeb = {1, 0},
         .SelFin = {3, 0},
         .Frappes = {C('x')},
         .Apres = "axd",
         .CaretApres = {2, 0},
         .Annulations = 1},
        {.Nom = "End's trim, then the typing before it, undone",
         .Texte = "ab\r\ncd",
         .Caret = {2, 0},
         .Frappes = Suite({Mot("x   "), {T(Qt::Key_End)}}),
         .Apres = "abx\r\ncd",
         .CaretApres = {3, 0},
         .Annulations = 2},
        {.Nom = "End's trim undone alone",
         .Texte = "ab\r\ncd",
         .Caret = {2, 0},
         .Frappes = Suite({Mot("x   "), {T(Qt::Key_End)}}),
         .Apres = "abx\r\ncd",
         .Annulations = 1,
         .ApresAnnulation = "abx   \r\ncd"},
        {.Nom = "a read-only editor types nothing",
         .Texte = "ab",
         .Caret = {1, 0},
         .LectureSeule = true,
         .Frappes = {C('x'), T(Qt::Key_Delete), T(Qt::Key_Backspace), T(Qt::Key_Return)},
         .Apres = "ab"},
        {.Nom = "Ctrl+K C copies the block to the caret",
         .Texte = "ab\r\ncd\r\n",
         .Caret = {0, 2},
         .SelDeb = {0, 0},
         .SelFin = {0, 1},
         .Persistants = true,
         .Frappes = {T(Qt::Key_K, ctrl), C('c')},
         .Apres = "ab\r\ncd\r\nab\r\n",
         .Annulations = 1},
        {.Nom = "Ctrl+K V moves it",
         .Texte = "ab\r\ncd\r\n",
         .Caret = {0, 2},
         .SelDeb = {0, 0},
         .SelFin = {0, 1},
         .Persistants = true,
         .Frappes = {T(Qt::Key_K, ctrl), C('v', ctrl)},
         .Apres = "cd\r\nab\r\n",
         .Annulations = 1},
        {.Nom = "Ctrl+K I shifts right by 2",
         .Texte = "ab\r\ncd\r\n",
         .Caret = {0, 2},
         .SelDeb = {0, 0},
         .SelFin = {0, 1},
         .Persistants = true,
         .Frappes = {T(Qt::Key_K, ctrl), C('i')},
         .Apres = "  ab\r\ncd\r\n"},
        {.Nom = "Ctrl+K U by -2 on indents 1 and 3, undone in one step",
         .Texte = " a\r\n   b\r\nc",
         .Caret = {0, 2},
         .SelDeb = {0, 0},
         .SelFin = {0, 2},
         .Persistants = true,
         .Frappes = {T(Qt::Key_K, ctrl), C('u')},
         .Apres = "a\r\n b\r\nc",
         .SelApres = "a\r\n b",
         .Annulations = 1},
        {.Nom = "Ctrl+K Y deletes the block",
         .Texte = "ab\r\ncd\r\n",
         .Caret = {0, 2},
         .SelDeb = {0, 0},
         .SelFin = {0, 1},
         .Persistants = true,
         .Frappes = {T(Qt::Key_K, ctrl), C('y')},
         .Apres = "cd\r\n",
         .Annulations = 1},
        {.Nom = "Ctrl+K and another key does nothing",
         .Texte = "ab\r\ncd\r\n",
         .Caret = {0, 2},
         .SelDeb = {0, 0},
         .SelFin = {0, 1},
         .Persistants = true,
         .Frappes = {T(Qt::Key_K, ctrl), C('q')},
         .Apres = "ab\r\ncd\r\n"},
        {.Nom = "Ctrl+Shift+Right shifts the selected lines by 1",
         .Texte = "a\r\nb\r\nc",
         .Caret = {0, 0},
         .SelDeb = {0, 0},
         .SelFin = {1, 1},
         .Frappes = {T(Qt::Key_Right, ctrl | Qt::ShiftModifier)},
         .Apres = " a\r\n b\r\nc",
         .Annulations = 1},
    };
    for (const CasClavier& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The editor is shared by all the cases, so the flag left by the preceding one is cleared
        // before loading, and this case's own value is set after the text is in.
        Ed->LectureSeule = false;
        Ed->SetJustText(QString::fromUtf8(c.Texte));
        // Loading must not count as an undo step: the read-only case expects an empty history, and
        // the others count Ctrl+Z from here.
        Ed->FCompDoUndo->ClearActions();
        Ed->BlocPersistant = c.Persistants;
        Ed->IndenterTexte = c.Indenter;
        Ed->LectureSeule = c.LectureSeule;
        Ed->FCaret = c.Caret;
        // Both ends are placed at the caret, which makes the selection empty. This has to follow
        // the caret assignment, because PosCaret is computed from it.
        Ed->FDebSel = Ed->FFinSel = Ed->PosCaret();
        if (c.SelDeb != Aucun) {
            Ed->FDebSel = Ed->XYtoPos(c.SelDeb);
            Ed->FFinSel = Ed->XYtoPos(c.SelFin);
        }
        // The stored text is kept rather than JustText, because it also holds the codes of the
        // line objects. Comparing it after the undo shows that the same objects are back, and not
        // just the same characters.
        const QString origine = Ed->TextPtr();
        for (const Frappe& f : c.Frappes) {
            if (f.Car)
                QTest::keyClick(Ed.get(), f.Car, f.Mods);
            else
                QTest::keyClick(Ed.get(), Qt::Key(f.Touche), f.Mods);
        }
        EXPECT_NE(Ed->EtatCtrlK(), 1); // no prefix left waiting
        EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.Apres));
        if (c.CaretApres != Aucun)
            EXPECT_EQ(Ed->FCaret, c.CaretApres);
        if (c.SelApres)
            EXPECT_EQ(Ed->SelTexte(), QString::fromUtf8(c.SelApres));
        // An unchanged text is not enough here: a refused key must not leave an action in the
        // history either.
        if (c.LectureSeule)
            EXPECT_TRUE(Ed->FCompDoUndo->DoneActions().isEmpty());
        // Undo runs after the checks on the typed result. In the case of End's trim, the first
        // Ctrl+Z gives back the three spaces and the second removes the typing, which is why the
        // two rows expect different texts.
        for (int i = 0; i < c.Annulations; ++i)
            QTest::keyClick(Ed.get(), Qt::Key_Z, ctrl);
        if (c.ApresAnnulation)
            EXPECT_EQ(Ed->JustText(), QString::fromUtf8(c.ApresAnnulation));
        else if (c.Annulations > 0)
            EXPECT_EQ(Ed->TextPtr(), origine);
    }
    Ed->LectureSeule = false;
    Ed->BlocPersistant = false;
    Ed->IndenterTexte = false;
}

// A double click in "abc_d.e" selects it whole; a line over 1024 characters loads whole and
// shows no column past 1024.
TEST_F(EditeurGuiTest, DoubleClickWordAndALineOver1024Characters)
{
    Ed->SetJustText(QStringLiteral("abc_d.e"));
    // The click lands on the underscore, and the selection must extend over both the underscore
    // and the dot as parts of the word.
    QTest::mouseDClick(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, Pix(3, 0));
    EXPECT_EQ(Ed->SelTexte(), QStringLiteral("abc_d.e"));

    const QString longue = QString(1000, u'a') + QString(500, u'b');
    Ed->LoadFromString(longue + CRLF + QStringLiteral("x"));
    EXPECT_EQ(Ed->GetItem(0), longue);
    Ed->SetHG(QPoint(1000, 0));
    // The requested column 1000 is reduced so that the page ends by column 1024: with 50 columns
    // visible, the view starts at 974 at most.
    EXPECT_LE(Ed->FHG.x() + Ed->PgW, 1024);
    // Finds the column just after the last composed character: a segment of 24 characters at
    // column 1000 ends at 1024. The stored line keeps all its 1500 characters, so the limit
    // applies to display only.
    int fin = 0;
    for (const TSegmentAffiche& s : Ed->ComposerLigne(0).Segments)
        fin = std::max(fin, s.Colonne + int(s.Texte.size()));
    EXPECT_EQ(fin, 1024);
}
