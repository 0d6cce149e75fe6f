#include "uikit/gui/CColorEdit2Gui.h"

#include "foundation/CDoUndo.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

using namespace CColorEdit2;

namespace {

QFont PoliceEditeur()
{
    QFont f(QStringLiteral("Courier New"), 10);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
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
    setAttribute(Qt::WA_InputMethodEnabled, false);
    resize(100, 100);
    FCompDoUndo = new TDoUndo(this);
    FTimWheel = new QTimer(this);
    FTimWheel->setSingleShot(true);
    FTimWheel->setInterval(50);
    connect(FTimWheel, &QTimer::timeout, this, [this] { RouletteMinuterie(); });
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
    if (c < 0)
        return p.color(QPalette::Text);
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
    return QRect(p.x() + 2, p.y() + 1, 2, FCellH - 2);
}

void TColorEditGui::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    const int w = viewport()->width();
    const QFont base = font();
    if (FMrgG > 0) {
        p.fillRect(QRect(0, 0, FMrgG, viewport()->height()), Resoudre(clBordInactif));
        p.setPen(palette().color(QPalette::Shadow));
        p.drawLine(FMrgG - 1, 0, FMrgG - 1, viewport()->height());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(FMrgG - 4, 0, FMrgG - 4, viewport()->height());
    }
    const QFontMetrics fm(base);
    for (int i = 0; i <= PgH; ++i) {
        const int ligne = FHG.y() + i;
        const int y = i * FCellH;
        if (!e->rect().intersects(QRect(0, y, w, FCellH)))
            continue;
        const TLigneAffichee L = ComposerLigne(ligne);
        p.fillRect(QRect(FMrgG + 1, y, w - FMrgG - 1, FCellH), Resoudre(L.Fond));
        if (!L.Existe)
            continue;
        if (FMrgG > 0) {
            p.setFont(base);
            p.setPen(Qt::black);
            p.drawText(QRect(1, y, FWnum + 1, FCellH), Qt::AlignLeft | Qt::AlignVCenter, L.Numero);
            int x = FWnum + 2;
            for (QChar c : L.Icones) {
                const std::size_t k = std::size_t(c.digitValue());
                if (k < ILmrg.size()) {
                    p.drawImage(QPoint(x, y + std::max(0, (FCellH - ILmrg[k].height()) / 2)), ILmrg[k]);
                    x += ILmrg[k].width();
                }
            }
        }
        for (const TSegmentAffiche& s : L.Segments) {
            QFont f = base;
            f.setBold(s.Couleurs.style & fsGras);
            f.setItalic(s.Couleurs.style & fsItalique);
            f.setUnderline(s.Couleurs.style & fsSouligne);
            f.setStrikeOut(s.Couleurs.style & fsBarre);
            p.setFont(f);
            const QColor fond = Resoudre(s.Couleurs.BkClr);
            const QColor texte = Resoudre(s.Couleurs.Clr);
            for (int k = 0; k < s.Texte.size(); ++k) {
                const int x = (s.Colonne + k - FHG.x()) * FCellW + FMrgG + 2;
                const QRect cellule(x, y, FCellW, FCellH);
                if (s.Couleurs.BkClr != L.Fond)
                    p.fillRect(cellule, fond);
                p.setPen(texte);
                p.drawText(cellule, Qt::AlignHCenter | Qt::AlignVCenter, s.Texte.mid(k, 1));
            }
        }
    }
    if (hasFocus() && CaretAffiche())
        p.fillRect(RectCaret(), palette().color(QPalette::Text));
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
    if (ToucheEnfoncee(key, m)) {
        e->accept();
        return;
    }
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
        e->ignore();
        return;
    }
    e->accept();
}

void TColorEditGui::keyReleaseEvent(QKeyEvent* e)
{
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
    SourisRelachee(p, e->button(), e->modifiers(), viewport()->rect().contains(p));
}

void TColorEditGui::wheelEvent(QWheelEvent* e)
{
    Roulette(e->angleDelta().y());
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
        const QRect texte(FMrgG, 0, viewport()->width() - FMrgG, viewport()->height());
        viewport()->scroll(dx * FCellW, 0, texte);
    } else {
        viewport()->update();
    }
}

void TColorEditGui::MajBarres()
{
    FMajBarres = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, MaxScrollY);
    v->setPageStep(PgScrollY);
    v->setValue(FHG.y());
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
    CColorEdit2::FixerFabriqueEditeur([](QObject*) -> TColorEdit* { return new TColorEditGui(nullptr); });
}

void Desinstaller()
{
    CColorEdit2::FixerFabriqueEditeur({});
}

} // namespace CColorEdit2Gui
