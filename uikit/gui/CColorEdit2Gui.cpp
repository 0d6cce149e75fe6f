/*
 * Draws a text editor as a grid of fixed cells and feeds it keyboard, mouse, wheel and scroll bar
 * input. Input events go to the TColorEdit base, which calls back the overrides that invalidate,
 * scroll or move the caret; paintEvent then asks ComposerLigne for each line to show and paints
 * its background, margin and segments. Glyphs are laid out once per style and character and kept
 * in FGlyphes, so a row of cells can go out as one glyph run. FHG, the first visible column and
 * line, is the origin of the drawing and scrolling arithmetic.
 */
#include "uikit/gui/CColorEdit2Gui.h"

#include "foundation/CDoUndo.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

using namespace CColorEdit2;

namespace {

QFont PoliceEditeur()
{
    QFont f(QStringLiteral("Courier New"), 10);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

// A coordinate cut to 1/64 pixel, as the text layout cuts its origin (toward zero).
qreal Soixantequatriemes(qreal v)
{
    // For example 2.3 * 64 = 147.2 is cut to 147, which gives 2.296875.
    return qreal(int(v * 64)) / 64;
}

QGlyphRun SuiteGlyphes(const QRawFont& police, const QList<quint32>& glyphes, const QList<QPointF>& positions)
{
    QGlyphRun run;
    run.setRawFont(police);
    run.setGlyphIndexes(glyphes);
    run.setPositions(positions);
    return run;
}

} // namespace

TColorEditGui::TColorEditGui(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFont(PoliceEditeur());
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // Without an input method, typed characters reach the editor through keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    resize(100, 100);
    FCompDoUndo = new TDoUndo(this);
    FTimWheel = new QTimer(this);
    FTimWheel->setSingleShot(true);
    FTimWheel->setInterval(50);
    connect(FTimWheel, &QTimer::timeout, this, [this] { RouletteMinuterie(); });
    // actionTriggered comes before the bar's value changes, so the new place must be read from
    // sliderPosition(); value() would still give the old one.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (!FMajBarres)
            BarreVerticale(verticalScrollBar()->sliderPosition());
    });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (!FMajBarres)
            BarreHorizontale(horizontalScrollBar()->sliderPosition());
    });
    Metriques();
}

TColorEditGui::~TColorEditGui()
{
    // The editor's hooks must no longer reach the window being destroyed.
    FTimWheel->stop();
}

void TColorEditGui::Metriques()
{
    const QFontMetrics fm(font());
    // A cell is one average character wide and one line high, leading included.
    FixerMetriques(fm.averageCharWidth(), fm.height() + fm.leading(), viewport()->width(),
                   viewport()->height());
    if (FMrgG > 0) {
        const int valeur = FMrgG - FWnum;
        SetMargeGauche(valeur);
        FixerMetriques(fm.averageCharWidth(), fm.height() + fm.leading(), viewport()->width(),
                       viewport()->height());
    }
}

int TColorEditGui::LargeurTexte(const QString& s) const
{
    return QFontMetrics(font()).horizontalAdvance(s);
}

QColor TColorEditGui::Resoudre(qint32 c) const
{
    const QPalette& p = palette();
    switch (c) {
    case clFenetre:
        return p.color(QPalette::Base);
    case clTexteFenetre:
        return p.color(QPalette::Text);
    case clSurbrillance:
        return p.color(QPalette::Highlight);
    case clTexteSurbrillance:
        return p.color(QPalette::HighlightedText);
    case clBordInactif:
        return p.color(QPalette::Window);
    default:
        break;
    }
    // Negative values other than the named colours above carry no RGB bytes to decode, so they are
    // drawn in the text colour.
    if (c < 0)
        return p.color(QPalette::Text);
    // Red is in the low byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool TColorEditGui::CaretAffiche() const
{
    return FCaretVisible && FCaret.x() >= FHG.x();
}

QPoint TColorEditGui::LineOfMouse() const
{
    const QPoint souris = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(souris))
        return QPoint(-1, FHG.y());
    return PixToLC(souris.x(), souris.y());
}

QRect TColorEditGui::RectCaret() const
{
    const QPoint p = CarPosToPixPos(FCaret);
    // The caret is a bar two pixels wide that leaves one pixel free at the top and bottom of the
    // cell: a cell 16 high gives a bar 14 high.
    return QRect(p.x() + 2, p.y() + 1, 2, FCellH - 2);
}

// The result is cached under style and character alone, so style must describe f, and paintEvent
// must empty the cache when the base font, cell size or resolution changes. The reference points
// into the hash, where a later insertion can move entries: use it before calling this method
// again.
const TColorEditGui::TGlypheCellule& TColorEditGui::GlypheCellule(const QFont& f, int style, QChar c,
                                                                  QPaintDevice* d)
{
    // The style sits above the 16 bits of the character: bold (1) with 'A' (0x41) gives 0x10041.
    const quint32 cle = quint32(style) << 16 | c.unicode();
    auto it = FGlyphes.find(cle);
    if (it != FGlyphes.end())
        return *it;
    TGlypheCellule g;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        g.ParTexte = true;
        break;
    default: {
        // The layout drawText makes for the character alone: its line one leading down, rounded.
        QTextLayout tl(QString(c), f, d);
        tl.beginLayout();
        QTextLine l = tl.createLine();
        l.setLineWidth(FCellW);
        qreal hauteur = std::ceil(QFontMetricsF(f, d).leading());
        l.setPosition(QPointF(0, hauteur));
        tl.endLayout();
        hauteur += l.ascent() + l.descent();
        const QList<QGlyphRun> runs = tl.glyphRuns();
        // drawText clips a character that overflows its cell.
        const QRectF bornes((FCellW - l.naturalTextWidth()) / 2, (FCellH - hauteur) / 2, l.naturalTextWidth(),
                            hauteur);
        // A character with no glyph run or several is refused here too, which makes runs[0] valid
        // below. In a cell 8 wide, a character 10 wide would start at -1, so it is left to
        // drawText.
        if (runs.size() != 1 || !QRectF(0, 0, FCellW, FCellH).contains(bornes) ||
            l.horizontalAdvance() > FCellW) {
            g.ParTexte = true;
            break;
        }
        // PeindreNumero steps from one character to the next by Avance, and uses Largeur and
        // Hauteur to find out whether the number needs clipping.
        g.Avance = l.horizontalAdvance();
        g.Largeur = l.naturalTextWidth();
        g.Hauteur = hauteur;
        // Both offsets are positive and a cell's origin is whole: cutting the offset alone cuts
        // the origin the layout draws from.
        g.Decalage = QPointF(Soixantequatriemes((FCellW - g.Avance) / 2), Soixantequatriemes(bornes.y()));
        g.Police = runs[0].rawFont();
        g.Glyphes = runs[0].glyphIndexes();
        g.Positions = runs[0].positions();
        for (qsizetype k = 0; k < g.Glyphes.size(); ++k) {
            // A pixel of margin for antialiasing.
            const qreal droite =
                g.Decalage.x() + g.Positions[k].x() + g.Police.boundingRect(g.Glyphes[k]).right();
            // With a cell 8 wide, an offset of 0.5 and a glyph ending at 7.2, the edge is at 7.7;
            // the margin makes it 8.7, so the glyph counts as overflowing.
            if (droite + 1 > FCellW)
                g.Deborde = true;
        }
    }
    }
    return *FGlyphes.insert(cle, g);
}

// Characters are gathered into one glyph run as long as possible. The run is flushed early when a
// cell needs drawText, when the raw font changes, or after each cell when backgrounds are filled
// one by one. Expects paintEvent to have filled the line with fondLigne already.
void TColorEditGui::PeindreSegment(QPainter& p, const TSegmentAffiche& s, qint32 fondLigne, int y)
{
    const TTxtColor& cc = s.Couleurs;
    QFont f = font();
    f.setBold(cc.style & fsGras);
    f.setItalic(cc.style & fsItalique);
    f.setUnderline(cc.style & fsSouligne);
    f.setStrikeOut(cc.style & fsBarre);
    p.setFont(f);
    p.setPen(Resoudre(cc.Clr));
    // The line's background is already painted, so a segment of the same colour needs no fill.
    const bool remplir = cc.BkClr != fondLigne;
    const QColor fond = Resoudre(cc.BkClr);
    // Only bold and italic enter the cache key: underlined or struck-out cells never consult the
    // cache.
    const int style = (cc.style & fsGras ? 1 : 0) | (cc.style & fsItalique ? 2 : 0);
    // Underlines and strike-outs are drawn cell by cell by the text layout, each of its glyph's
    // width.
    const bool decor = cc.style & (fsSouligne | fsBarre);
    const int n = int(s.Texte.size());
    // With first visible column 2, cells 8 wide and a margin of 30, a segment at column 5 starts
    // at (5 - 2) * 8 + 30 + 2 = 56.
    const int x0 = (s.Colonne - FHG.x()) * FCellW + FMrgG + 2;
    // A filled cell covers what its left neighbour's glyph put over it: the segment is filled at
    // once only when no glyph but the last reaches past its cell.
    bool parCellule = decor;
    for (int k = 0; remplir && !parCellule && k + 1 < n; ++k) {
        const TGlypheCellule& g = GlypheCellule(f, style, s.Texte.at(k), p.device());
        parCellule = g.ParTexte || g.Deborde;
    }
    if (remplir && !parCellule)
        p.fillRect(QRect(x0, y, n * FCellW, FCellH), fond);
    QRawFont police;
    QList<quint32> glyphes;
    QList<QPointF> positions;
    // Draws the glyphs gathered so far and empties the lists; with nothing gathered it does
    // nothing, so it can be called at any point.
    const auto vider = [&] {
        if (glyphes.isEmpty())
            return;
        p.drawGlyphRun(QPointF(0, 0), SuiteGlyphes(police, glyphes, positions));
        glyphes.clear();
        positions.clear();
    };
    for (int k = 0; k < n; ++k) {
        const int x = x0 + k * FCellW;
        const QRect cellule(x, y, FCellW, FCellH);
        if (remplir && parCellule)
            p.fillRect(cellule, fond);
        const TGlypheCellule* g = decor ? nullptr : &GlypheCellule(f, style, s.Texte.at(k), p.device());
        if (!g || g->ParTexte) {
            // The pending glyphs belong to cells further left and are drawn first, which keeps the
            // painting order from left to right.
            vider();
            p.drawText(cellule, Qt::AlignHCenter | Qt::AlignVCenter, QString(s.Texte.at(k)));
            continue;
        }
        // A glyph run carries a single raw font, and glyph indexes mean nothing in another one, so
        // a character found in a different font starts a new run.
        if (!glyphes.isEmpty() && !(police == g->Police))
            vider();
        police = g->Police;
        glyphes.append(g->Glyphes);
        // The run is drawn at (0, 0), so each position must be complete: place in the layout,
        // offset in the cell, then the cell's corner.
        for (QPointF q : g->Positions)
            positions.append(q + g->Decalage + QPointF(x, y));
        // The next cell's fill must come after this glyph, to cover whatever reaches past the
        // right edge.
        if (parCellule)
            vider();
    }
    vider();
}

// Nothing is painted until the loop has seen every character, so the fallback to drawText can take
// over the whole number without drawing any part twice.
void TColorEditGui::PeindreNumero(QPainter& p, const QString& numero, int y)
{
    const QRect r(1, y, FWnum + 1, FCellH);
    // The characters' glyphs side by side, where the layout of the whole number puts them.
    QRawFont police;
    QList<quint32> glyphes;
    QList<QPointF> positions;
    qreal x = 0, largeur = 0, hauteur = 0, haut = 0;
    for (QChar c : numero) {
        const TGlypheCellule& g = GlypheCellule(font(), 0, c, p.device());
        if (g.ParTexte || (!glyphes.isEmpty() && !(police == g.Police))) {
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, numero);
            return;
        }
        police = g.Police;
        glyphes.append(g.Glyphes);
        // The number is left aligned: only the vertical offset of the cell is used, and x grows by
        // the characters' advances instead of by cell widths.
        for (QPointF q : g.Positions)
            positions.append(q + QPointF(r.x() + x, y + g.Decalage.y()));
        largeur = std::max(largeur, x + g.Largeur);
        hauteur = g.Hauteur;
        haut = g.Decalage.y();
        x += g.Avance;
    }
    if (glyphes.isEmpty())
        return;
    const QGlyphRun run = SuiteGlyphes(police, glyphes, positions);
    // drawText clips a number wider than its rectangle.
    const bool clip = !QRectF(r).contains(QRectF(r.x(), y + haut, largeur, hauteur));
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.drawGlyphRun(QPointF(0, 0), run);
    if (clip)
        p.restore();
}

void TColorEditGui::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    const int w = viewport()->width();
    const QFont base = font();
    // Both resolutions are packed into one integer to compare at once: 96 by 96 gives 0x600060.
    const int dpi = p.device()->logicalDpiX() << 16 | p.device()->logicalDpiY();
    // The cache key holds neither the base font, the cell size nor the resolution, so a change in
    // one of them makes every stored glyph placement stale.
    if (FGlyphesPolice != base || FGlyphesCellule != QSize(FCellW, FCellH) || FGlyphesDpi != dpi) {
        FGlyphes.clear();
        FGlyphesPolice = base;
        FGlyphesCellule = QSize(FCellW, FCellH);
        FGlyphesDpi = dpi;
    }
    if (FMrgG > 0) {
        p.fillRect(QRect(0, 0, FMrgG, viewport()->height()), Resoudre(clBordInactif));
        p.setPen(palette().color(QPalette::Shadow));
        p.drawLine(FMrgG - 1, 0, FMrgG - 1, viewport()->height());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(FMrgG - 4, 0, FMrgG - 4, viewport()->height());
    }
    for (int i = 0; i <= PgH; ++i) {
        const int ligne = FHG.y() + i;
        const int y = i * FCellH;
        // Lines outside the area to repaint are skipped before ComposerLigne is called for them.
        if (!e->rect().intersects(QRect(0, y, w, FCellH)))
            continue;
        const TLigneAffichee L = ComposerLigne(ligne);
        p.fillRect(QRect(FMrgG + 1, y, w - FMrgG - 1, FCellH), Resoudre(L.Fond));
        // A line that does not exist gets its background only, which wipes what was shown there
        // before.
        if (!L.Existe)
            continue;
        if (FMrgG > 0) {
            p.setFont(base);
            p.setPen(Qt::black);
            PeindreNumero(p, L.Numero, y);
            int x = FWnum + 2;
            for (QChar c : L.Icones) {
                // A character that is not a digit has the value -1, which becomes a huge unsigned
                // number and fails the bound test. Thus "02" draws picture 0 and then picture 2 to
                // its right, and an unknown icon takes no room.
                const std::size_t k = std::size_t(c.digitValue());
                if (k < ILmrg.size()) {
                    p.drawImage(QPoint(x, y + std::max(0, (FCellH - ILmrg[k].height()) / 2)), ILmrg[k]);
                    x += ILmrg[k].width();
                }
            }
        }
        for (const TSegmentAffiche& s : L.Segments)
            PeindreSegment(p, s, L.Fond, y);
    }
    if (hasFocus() && CaretAffiche())
        p.fillRect(RectCaret(), palette().color(QPalette::Text));
    // Kept so that PlacerCaret, DefilerVue and focusOutEvent can invalidate the place where the
    // caret was last drawn.
    FAncienCaret = RectCaret();
}

void TColorEditGui::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    Metriques();
}

void TColorEditGui::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        Metriques();
}

void TColorEditGui::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers m = e->modifiers();
    // The editor sees the raw key first; only a key it does not take is then typed as a character.
    if (ToucheEnfoncee(key, m)) {
        e->accept();
        return;
    }
    // These three are sent as the codes 8, 9 and 13 because the test on the event's text below
    // only lets through codes from 32 up.
    if (key == Qt::Key_Backspace)
        Frapper(QChar(8), m);
    else if (key == Qt::Key_Tab)
        Frapper(QChar(9), m);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Frapper(QChar(13), m);
    else if (!e->text().isEmpty() && e->text().at(0).unicode() >= 32) {
        for (QChar c : e->text())
            Frapper(c, m);
    } else {
        // An ignored key goes on to the parent widget.
        e->ignore();
        return;
    }
    e->accept();
}

void TColorEditGui::keyReleaseEvent(QKeyEvent* e)
{
    // A key held down also produces release events marked as repeats; the editor is told of the
    // real release only.
    if (!e->isAutoRepeat())
        ToucheRelachee(e->key());
    QAbstractScrollArea::keyReleaseEvent(e);
}

void TColorEditGui::mousePressEvent(QMouseEvent* e)
{
    SourisEnfoncee(e->position().toPoint(), e->button(), false, e->modifiers());
}

void TColorEditGui::mouseDoubleClickEvent(QMouseEvent* e)
{
    SourisEnfoncee(e->position().toPoint(), e->button(), true, e->modifiers());
}

void TColorEditGui::mouseMoveEvent(QMouseEvent* e)
{
    SourisDeplacee(e->position().toPoint(), e->buttons());
}

void TColorEditGui::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The last argument tells the editor whether the button came up inside the viewport.
    SourisRelachee(p, e->button(), e->modifiers(), viewport()->rect().contains(p));
}

void TColorEditGui::wheelEvent(QWheelEvent* e)
{
    Roulette(e->angleDelta().y());
    // Each wheel event restarts the 50 ms wait, so RouletteMinuterie runs once the wheel rests:
    // events at 0, 30 and 60 ms make it run at about 110 ms.
    FTimWheel->start();
    e->accept();
}

void TColorEditGui::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    FCaretVisible = true;
    Metriques();
    PlacerCaret();
}

void TColorEditGui::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    FCaretVisible = false;
    viewport()->update(FAncienCaret);
}

void TColorEditGui::scrollContentsBy(int, int)
{
    // The first visible point is the editor's; the bars only report to it.
}

bool TColorEditGui::focusNextPrevChild(bool)
{
    return false; // Tab is typed
}

void TColorEditGui::PlacerCaret()
{
    // Both places are invalidated: the old one to erase the caret, the new one to draw it.
    viewport()->update(FAncienCaret);
    FAncienCaret = RectCaret();
    viewport()->update(FAncienCaret);
}

void TColorEditGui::Repeindre()
{
    viewport()->update();
}

void TColorEditGui::RepeindreLigne(int l)
{
    viewport()->update(QRect(0, (l - FHG.y()) * FCellH, viewport()->width(), FCellH));
}

void TColorEditGui::DefilerVue(QPoint ancien)
{
    const int dy = ancien.y() - FHG.y();
    const int dx = ancien.x() - FHG.x();
    viewport()->update(FAncienCaret);
    // Less than a page: the content moves and only the uncovered cells are painted.
    if (dx == 0 && std::abs(dy) < PgH) {
        viewport()->scroll(0, dy * FCellH);
    } else if (dy == 0 && std::abs(dx) < PgW) {
        // A sideways scroll leaves the margin in place, whereas a vertical one moves it along with
        // its line numbers.
        const QRect texte(FMrgG, 0, viewport()->width() - FMrgG, viewport()->height());
        viewport()->scroll(dx * FCellW, 0, texte);
    } else {
        viewport()->update();
    }
}

void TColorEditGui::MajBarres()
{
    // While this is set, the handlers connected in the constructor do not send the bars' positions
    // back to the editor they come from.
    FMajBarres = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, MaxScrollY);
    v->setPageStep(PgScrollY);
    v->setValue(FHG.y());
    // With 20 lines and PgH at 30 the bar is disabled, yet it stays visible because of its
    // always-on policy.
    v->setEnabled(Count() > PgH);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, MaxScrollX);
    h->setPageStep(PgScrollX);
    h->setValue(FHG.x());
    FMajBarres = false;
}

void TColorEditGui::CurseurGlisser(bool glisse)
{
    viewport()->setCursor(glisse ? Qt::DragMoveCursor : Qt::IBeamCursor);
}

void TColorEditGui::PrendreFocus()
{
    setFocus(Qt::MouseFocusReason);
}

bool TColorEditGui::PeutPrendreFocus() const
{
    return isEnabled() && focusPolicy() != Qt::NoFocus;
}

namespace CColorEdit2Gui {

void Installer()
{
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    // The factory ignores its argument and makes the editor without a parent, so no parent widget
    // deletes it.
    CColorEdit2::FixerFabriqueEditeur([](QObject*) -> TColorEdit* { return new TColorEditGui(nullptr); });
}

void Desinstaller()
{
    // An empty function takes the place of the one set by Installer.
    CColorEdit2::FixerFabriqueEditeur({});
}

} // namespace CColorEdit2Gui
