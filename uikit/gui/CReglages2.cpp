/*
 * Lets the user tune a row of values with the mouse. Hovering over a cell makes it current:
 * Activer fetches its record through OnData into PV, and MajInfo shows its range and value in a
 * tooltip and an optional label. A mouse release or the wheel then changes that record through
 * UDataVal and repaints. Painting asks OnData again for every cell, so the window's records remain
 * the single source of what is shown.
 */
#include "uikit/gui/CReglages2.h"

#include "uikit/UFormatNombre.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

TReglages2::TReglages2(QWidget* parent) : QFrame(parent)
{
    TimMs = new QTimer(this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Dimensionner();
}

void TReglages2::InitDataVal(TDataVal& PV_, const QString& txtaff, const QString& txthint, qint32 index0,
                             double pas, double valmincal, double valmaxcal, double valaff,
                             double coefglobcal)
{
    UDataVal::InitDataVal(PV_, this, txtaff, txthint, index0, pas, valmincal, valmaxcal, valaff, coefglobcal);
}

// Passes the change on to the window; false tells the caller that no handler was set.
bool TReglages2::ChangerDataVal(qint32 index0, PDataVal PV_)
{
    if (!OnChange)
        return false;
    OnChange(index0, PV_);
    return true;
}

void TReglages2::SetNbCases(int n)
{
    FNbCases = qMax(1, n);
    Dimensionner();
    update();
}

void TReglages2::SetLargeurCase(int w)
{
    // The lower bound also keeps the divisions by the cell width valid in the mouse and wheel
    // handlers.
    FLargeurCase = qMax(10, w);
    Dimensionner();
    update();
}

void TReglages2::Dimensionner()
{
    bordW = frameWidth() + lineWidth() * 0;
    // Four cells of 30 with a border of 2 give a width of 124. The height is kept unless it is
    // below the least usable one.
    resize(FLargeurCase * FNbCases + 2 * bordW, qMax(height(), 2 * bordW + 10));
}

void TReglages2::Activer(int ix)
{
    ixrgl0 = ix;
    // Cleared first, so an index outside the cells, or a handler that gives no record, leaves no
    // current record. A record whose pas is 0 counts as an inactive cell.
    PV = nullptr;
    if (OnData && ix >= 0 && ix < FNbCases)
        OnData(ix, PV);
    MajInfo();
    if (PV && PV->pas != 0)
        update();
}

QString TReglages2::MajInfo()
{
    QToolTip::hideText();
    // Lets the old tooltip go before the new one is shown. Other pending events run here too, so
    // PV is read after this call and not before.
    QCoreApplication::processEvents();
    QString t;
    if (PV && PV->pas != 0) {
        const QString f = FChnFrmt + QStringLiteral(" < ") + FChnFrmt + QStringLiteral(" < ") + FChnFrmt;
        const double v[3] = {PV->valmincal, PV->valcal, PV->valmaxcal};
        t = UFormatNombre::FormatReels(f, v, 3);
        setToolTip(PV->txthint + QStringLiteral(" : ") + t);
        if (isVisible())
            QToolTip::showText(QCursor::pos(), toolTip(), this);
    }
    // With no active record the text is empty, which clears the label.
    if (FLabInfo)
        FLabInfo->setText(t);
    return t;
}

void TReglages2::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (!rect().contains(p)) {
        releaseMouse();
        return;
    }
    // The grab lets moves outside the widget arrive here, where the test above releases the mouse.
    if (isVisible() && QWidget::mouseGrabber() != this)
        grabMouse();
    const int ix = (p.x() - bordW) / FLargeurCase;
    // The border test is needed because integer division rounds towards zero: with a border of 2,
    // x = 1 would give cell 0.
    if (p.x() >= bordW && ix < FNbCases && ix != ixrgl0) {
        Activer(ix);
        setFocus();
    }
}

void TReglages2::leaveEvent(QEvent* e)
{
    QFrame::leaveEvent(e);
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void TReglages2::mouseReleaseEvent(QMouseEvent* e)
{
    if (!OnData || !PV)
        return;
    // The height of the release becomes the level: at y = 25 in a height of 100 the fraction is
    // 0.75. It applies to the current cell, whatever x is.
    UDataVal::AffecterValAff(*PV, double(height() - e->position().y()) / height());
    update();
    MajInfo();
}

void TReglages2::wheelEvent(QWheelEvent* e)
{
    const QPoint p = e->position().toPoint();
    const int ix = p.x() >= bordW ? (p.x() - bordW) / FLargeurCase : -1;
    if (!OnData || ix < 0 || ix >= FNbCases) {
        QFrame::wheelEvent(e);
        return;
    }
    // The cell under the pointer becomes current even if another one was, and its record is
    // fetched afresh.
    ixrgl0 = ix;
    PV = nullptr;
    OnData(ix, PV);
    if (PV && PV->pas != 0) {
        const int delta = e->angleDelta().y();
        up = delta > 0;
        // One step of pas for each full 120 of wheel angle: 240 with a pas of 0.05 moves the level
        // by 0.10.
        const double pas = (std::abs(delta) / 120) * PV->pas;
        UDataVal::AffecterValAff(*PV, PV->valaff + (up ? pas : -pas));
        update();
        MajInfo();
        if (isVisible())
            grabMouse();
        setFocus();
    }
    e->accept();
}

void TReglages2::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    // When the focus arrives with no current cell, for instance by the Tab key, the first cell is
    // taken.
    if (ixrgl0 < 0)
        Activer(0);
}

void TReglages2::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    ixrgl0 = -1;
    // Without a record, a mouse release changes nothing until a cell is activated again.
    PV = nullptr;
    update();
}

void TReglages2::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    bordW = frameWidth();
    // The cells have a fixed width, so the widget goes back to the size they need before anything
    // is drawn.
    if (width() != FLargeurCase * FNbCases + 2 * bordW) {
        Dimensionner();
        return;
    }
    QPainter p(this);
    const QRect inner = contentsRect();
    p.fillRect(inner, palette().window());
    p.setPen(Qt::black);
    for (int i = 1; i < FNbCases; ++i)
        p.drawLine(FLargeurCase * i + bordW, inner.top(), FLargeurCase * i + bordW, inner.bottom());
    if (!OnData)
        return;
    const int hInner = inner.height();
    const int hTexte = fontMetrics().boundingRect(QStringLiteral("bp")).height();
    for (int i = 0; i < FNbCases; ++i) {
        PDataVal pv = nullptr;
        OnData(i, pv);
        if (!pv || pv->pas == 0)
            continue;
        const int g = FLargeurCase * i + bordW;
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(g + 2, inner.top() + (hInner - hTexte) / 2, FLargeurCase - 4, hTexte),
                   Qt::AlignCenter, pv->txtaff);
        // Level 1 is at the top and 0 at the bottom: with an inner height of 41, a level of 0.25
        // lies 30 pixels below the top.
        const int y = bordW + int(std::nearbyint((1 - pv->valaff) * (hInner - 1)));
        p.setPen(QPen(Qt::red, (i == ixrgl0 && hasFocus()) ? 3 : 1));
        p.drawLine(g + 2, y, g + FLargeurCase - 2, y);
    }
}
