/*
 * Shows a box with a drop-down list whose lines are drawn by the owner's OnDrawLine. A click on
 * the box or its button calls Deroulee, which builds the popup on first use and then refreshes and
 * places it; eventFilter watches the list and hands a mouse release to RelacherSurListe, which
 * calls OnClickItem and may close the popup. Model and delegate hold no data: they read the line
 * count and height from the box, and paintEvent sets that height.
 */
#include "uikit/gui/CComboIcon.h"

#include "uikit/gui/UGlyphesKit.h"

#include <QAbstractListModel>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

class TModeleLignes : public QAbstractListModel
{
public:
    explicit TModeleLignes(TComboIcon* c) : QAbstractListModel(c), C(c) {}
    int rowCount(const QModelIndex& p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : C->LineCount();
    }
    // No text is supplied because the delegate has OnDrawLine paint each row.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The reset makes the view ask again for the row count and row height.
    void Tout()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TComboIcon* C;
};

class TDelegueLignes : public QStyledItemDelegate
{
public:
    explicit TDelegueLignes(TComboIcon* c) : QStyledItemDelegate(c), C(c) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (o.state & QStyle::State_Selected)
            p->fillRect(o.rect, o.palette.highlight());
        if (C->OnDrawLine)
            C->OnDrawLine(C, *p, i.row(), o.rect, o.state);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(10, C->LineHeight());
    }

private:
    TComboIcon* C;
};

} // namespace

TComboIcon::TComboIcon(QWidget* parent) : QWidget(parent)
{
    resize(100, 24);
    setAutoFillBackground(true);
    SB = new QToolButton(this);
    SB->setObjectName(QStringLiteral("ComboIconSB"));
    SB->setIcon(UGlyphesKit::Glyphe(QStringLiteral("DOWNLIST")));
    SB->setFocusPolicy(Qt::NoFocus);
    connect(SB, &QToolButton::clicked, this, [this] { Deroulee(); });
}

TComboIcon::~TComboIcon()
{
    // The popup has no parent widget, so it must be deleted here; the list view inside goes with
    // it, while the model and delegate are children of the box.
    delete FLB;
}

void TComboIcon::SetLineCount(int n)
{
    // The count is set first because SetLineIndex limits itself by it: going from 5 lines to 3
    // with index 4 selects 2, and going to 0 lines gives -1.
    FLineCount = qMax(0, n);
    if (FLineIndex >= FLineCount)
        SetLineIndex(FLineCount - 1);
    if (LB)
        static_cast<TModeleLignes*>(LB->model())->Tout();
}

void TComboIcon::SetLineIndex(int i)
{
    i = qMin(i, FLineCount - 1);
    if (i < -1)
        i = -1;
    if (i == FLineIndex)
        return;
    FLineIndex = i;
    update();
}

bool TComboIcon::EstDeroulee() const
{
    return FLB && FLB->isVisible();
}

void TComboIcon::Deroulee()
{
    if (!FLB) {
        FLB = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        FLB->setObjectName(QStringLiteral("ComboIconListe"));
        LB = new QListView(FLB);
        LB->setFrameShape(QFrame::NoFrame);
        LB->setModel(new TModeleLignes(this));
        LB->setItemDelegate(new TDelegueLignes(this));
        LB->setUniformItemSizes(true);
        LB->setMouseTracking(true);
        LB->viewport()->installEventFilter(this);
        FLB->installEventFilter(this);
        auto* l = new QVBoxLayout(FLB);
        l->setContentsMargins(1, 1, 1, 1);
        l->addWidget(LB);
    }
    // The reset also drops the view's current row, so the index is set again further down.
    static_cast<TModeleLignes*>(LB->model())->Tout();
    int largeur = width();
    if (OnGetMaxWidth)
        OnGetMaxWidth(this, nullptr, largeur);
    // The 2 extra pixels are the layout's margins above and below the list: 8 lines of 21 make a
    // height of 170.
    FLB->setGeometry(
        QRect(mapToGlobal(QPoint(0, height())), QSize(largeur, FVisibleLines * FLineHeight + 2)));
    if (FLineIndex >= 0)
        LB->setCurrentIndex(LB->model()->index(FLineIndex, 0));
    FLB->show();
}

void TComboIcon::Fermer()
{
    if (FLB)
        FLB->hide();
}

// Does nothing when the point is on no row. If the list stays open, the mouse is put back where it
// was before the handler ran, and the rows are redrawn.
void TComboIcon::RelacherSurListe(const QPoint& p)
{
    const QModelIndex i = LB ? LB->indexAt(p) : QModelIndex();
    if (!OnClickItem || !i.isValid())
        return;
    bool doclose = !NoAutoClose;
    const QPoint souris = QCursor::pos();
    OnClickItem(this, i.row(), p.x(), doclose);
    if (doclose) {
        Fermer();
    } else {
        QCursor::setPos(souris);
        LB->viewport()->update();
    }
}

bool TComboIcon::eventFilter(QObject* o, QEvent* e)
{
    if (LB && o == LB->viewport()) {
        if (e->type() == QEvent::MouseButtonRelease) {
            RelacherSurListe(static_cast<QMouseEvent*>(e)->position().toPoint());
            // The release ends here and does not reach the list view's own handling.
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            // Moving the mouse out of the list closes it.
            if (!LB->viewport()->rect().contains(p))
                Fermer();
        }
    }
    if (o == FLB && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        Fermer();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TComboIcon::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Deroulee();
    QWidget::mousePressEvent(e);
}

void TComboIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int b = 2;
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    const QRect inner(b, b, width() - 2 * b, height() - 2 * b);
    // The list's line height follows the box: a height of 24 leaves 20 inside the border, so lines
    // are 21 high.
    FLineHeight = inner.height() + 1;
    // The button is a square at the right: in a box of 100 by 24 it starts at x = 78, and the line
    // is drawn in the 76 pixels before it.
    SB->setGeometry(inner.right() - inner.height() + 1, inner.top(), inner.height(), inner.height());
    if (OnDrawLine)
        OnDrawLine(this, p, -1,
                   QRect(inner.left(), inner.top(), inner.width() - inner.height(), inner.height()),
                   QStyle::State_None);
}
