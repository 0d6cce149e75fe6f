/*
 * Draws a strip of tabs and turns mouse presses and drags into a selection and a drop index, both
 * reported through callbacks. Names, object handles and FSelTabs are parallel and share one index,
 * so inserting or deleting a tab must touch all three. In FSelTabs a space is an unselected tab,
 * 'x' a selected one and 'X' the current one. Painting, hit testing and drag tracking each lay
 * tabs out from FPremierTab at x = 0 using LargeurTab, and must keep doing so alike to agree on
 * positions. Disposer refits heights and buttons after a change of size or layout.
 */
#include "uikit/gui/CTabsQZ.h"

#include "foundation/UHandles.h"
#include "uikit/gui/UGlyphesKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

TTabsNavButton::TTabsNavButton(QWidget* parent, int index) : QToolButton(parent), FIndex(index)
{
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
    setAutoRaise(true);
    // A click on a scrolling button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

TCustomTabsQZ::TCustomTabsQZ(QWidget* parent) : QWidget(parent)
{
    FRptTimer = new QTimer(this);
    connect(FRptTimer, &QTimer::timeout, this, [this] { TickGlisser(); });
    static const char* const noms[4] = {"DEB", "PREC", "SVT", "FIN"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TTabsNavButton(this, i + 1);
        b->setObjectName(QStringLiteral("TABSNAVBUTTON_") + QLatin1String(noms[i]));
        b->setIcon(UGlyphesKit::Glyphe(QStringLiteral("TABSQZ_") + QLatin1String(noms[i])));
        b->setIconSize(QSize(15, 15));
        connect(b, &QToolButton::clicked, this, [this, i] { Naviguer(i + 1); });
        Fbtns[size_t(i)] = b;
    }
    resize(241, FMargeHaute + 23);
    // Qt holds back the resize event of a widget not yet shown, so the first layout is asked for
    // here.
    Disposer();
}

TCustomTabsQZ::~TCustomTabsQZ() = default;

QString TCustomTabsQZ::GetTab(int index) const
{
    return index >= 0 && index < TabsCount() ? FTabs[index] : QString();
}

void TCustomTabsQZ::SetTab(int index, const QString& value)
{
    if (index < 0 || index >= TabsCount())
        return;
    FTabs[index] = value;
    update();
}

void* TCustomTabsQZ::GetObjet(int index) const
{
    return index >= 0 && index < TabsCount() ? UHandles::PointeurDe(Fobjets[size_t(index)]) : nullptr;
}

void TCustomTabsQZ::SetObjet(int index, void* value)
{
    if (index >= 0 && index < TabsCount())
        Fobjets[size_t(index)] = UHandles::HandleDe(value);
}

bool TCustomTabsQZ::GetSelection(int index) const
{
    return index >= 0 && index < FSelTabs.size() && FSelTabs[index] != u' ';
}

// Changes the selection directly: neither CanChangeSel nor OnSelectTab is asked, and OnChangeSel
// is not fired.
void TCustomTabsQZ::SetSelection(int index, bool value)
{
    if (TabsCount() == 0 || index < 0 || index >= TabsCount())
        return;
    // Pads or cuts the string to exactly one character per tab, which makes the indexed writes
    // below valid.
    FSelTabs = FSelTabs.leftJustified(TabsCount(), u' ', true);
    if (value) {
        // Only one tab may be current, so the former one is demoted to plain selected.
        FSelTabs.replace(u'X', u'x');
        FSelTabs[index] = u'X';
    } else {
        FSelTabs[index] = u' ';
    }
    update();
}

int TCustomTabsQZ::AddTab(const QString& value)
{
    return AddTabObjet(value, nullptr);
}

int TCustomTabsQZ::AddTabObjet(const QString& value, void* Obj)
{
    return InsertTabObjet(TabsCount(), value, Obj);
}

int TCustomTabsQZ::InsertTab(int index, const QString& value)
{
    return InsertTabObjet(index, value, nullptr);
}

int TCustomTabsQZ::InsertTabObjet(int index, const QString& value, void* Obj)
{
    // An index out of range is brought to the nearest end; the caller gets the index really used.
    index = qBound(0, index, TabsCount());
    // Done before FTabs grows, while TabsCount() is still the old count; the new tab's character
    // is then inserted at its place.
    FSelTabs = FSelTabs.leftJustified(TabsCount(), u' ', true);
    FTabs.insert(index, value);
    Fobjets.insert(Fobjets.begin() + index, UHandles::HandleDe(Obj));
    FSelTabs.insert(index, u' ');
    RendreVisibleTab(index);
    Change();
    update();
    return index;
}

void TCustomTabsQZ::DeleteTab(int index)
{
    if (index < 0 || index >= TabsCount())
        return;
    FSelTabs = FSelTabs.leftJustified(TabsCount(), u' ', true);
    FTabs.removeAt(index);
    Fobjets.erase(Fobjets.begin() + index);
    FSelTabs.remove(index, 1);
    // When the first shown tab goes, the one before it is shown in its place; the bound below
    // covers deletion at the end and an emptied strip.
    if (index == FPremierTab && index > 0)
        --FPremierTab;
    FPremierTab = qBound(0, FPremierTab, qMax(0, TabsCount() - 1));
    Change();
    update();
}

// Exact, case-sensitive match, unlike ExisteTab: a name differing only in case exists there yet
// gives -1 here.
int TCustomTabsQZ::IndexTab(const QString& nom) const
{
    return int(FTabs.indexOf(nom));
}

int TCustomTabsQZ::IndexObjet(const void* Obj) const
{
    // An object that has no handle matches no tab, so HandleDe is not called for it; null never
    // finds the tabs without an object.
    if (!Obj || !UHandles::AUnHandle(Obj))
        return -1;
    const quint32 h = UHandles::HandleDe(Obj);
    for (size_t i = 0; i < Fobjets.size(); ++i)
        if (Fobjets[i] == h)
            return int(i);
    return -1;
}

bool TCustomTabsQZ::ExisteTab(const QString& nom) const
{
    for (const QString& t : FTabs)
        if (t.compare(nom, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// For " xX x" gives first index 1, count 3 and not contiguous, since 4 does not follow 2. With
// nothing selected: -1, 0 and contiguous.
void TCustomTabsQZ::InfoSelection(int& ixdebsel0, int& nbsel, bool& selcontigue) const
{
    ixdebsel0 = -1;
    nbsel = 0;
    selcontigue = true;
    int dernier = -1;
    for (int i = 0; i < qMin(int(FSelTabs.size()), TabsCount()); ++i) {
        if (FSelTabs[i] == u' ')
            continue;
        if (ixdebsel0 < 0)
            ixdebsel0 = i;
        else if (i != dernier + 1)
            selcontigue = false;
        dernier = i;
        ++nbsel;
    }
}

void TCustomTabsQZ::SelectTab(int ix, Qt::KeyboardModifiers Shift)
{
    if (ix < 0 || ix >= TabsCount())
        return;
    // Works on a copy, so that a refusal further down leaves the selection untouched.
    QString sel = FSelTabs.leftJustified(TabsCount(), u' ', true);
    // Is -1 when no tab is current, for instance after a Ctrl click removed it; a Shift click then
    // acts as a plain one.
    const int courant = int(sel.indexOf(u'X'));
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool maj = Shift & Qt::ShiftModifier;
    if (ctrl) {
        if (sel[ix] == u' ') {
            sel.replace(u'X', u'x');
            sel[ix] = u'X';
        } else {
            sel[ix] = u' ';
        }
    } else if (maj && courant >= 0) {
        // The current tab stays the anchor of the range: with five tabs and "  X  ", Shift on tab
        // 4 gives "  Xxx", and Shift on tab 0 then gives "xxX  ".
        sel.fill(u' ');
        for (int k = qMin(courant, ix); k <= qMax(courant, ix); ++k)
            if (k != courant)
                sel[k] = u'x';
        sel[courant] = u'X';
    } else {
        sel.fill(u' ');
        sel[ix] = u'X';
    }
    if (!FMultiSelect)
        sel.replace(u'x', u' ');
    if (!CanChangeSel(ix, sel))
        return;
    // Each tab of the new selection is submitted, not just the clicked one; a single refusal
    // cancels the whole change.
    if (OnSelectTab)
        for (int k = 0; k < sel.size(); ++k)
            if (sel[k] != u' ') {
                bool peut = true;
                OnSelectTab(k, peut);
                if (!peut)
                    return;
            }
    FSelTabs = sel;
    RendreVisibleTab(ix);
    ChangeSel();
    update();
}

// Names are separated by CR LF, then come a TAB and the handles separated by spaces; ycsel adds
// the first shown tab and FSelTabs, each after a TAB.
QString TCustomTabsQZ::TCtoStr(bool ycsel) const
{
    QStringList objets;
    for (quint32 h : Fobjets)
        objets << QString::number(h);
    QString s = FTabs.join(QStringLiteral("\r\n")) + u'\t' + objets.join(u' ');
    if (ycsel)
        s += u'\t' + QString::number(FPremierTab) + u'\t' + FSelTabs;
    return s;
}

// Counts from 0, whereas FIndex and Naviguer count the same buttons from 1.
TTabsNavButton* TCustomTabsQZ::GetBtn(int index) const
{
    return index >= 0 && index < 4 ? Fbtns[size_t(index)] : nullptr;
}

int TCustomTabsQZ::LargeurTab(int ix) const
{
    if (ix < 0 || ix >= TabsCount())
        return 50;
    return fontMetrics().horizontalAdvance(FTabs[ix]) + 20;
}

int TCustomTabsQZ::TabSousX(int x) const
{
    int g = 0;
    for (int i = FPremierTab; i < TabsCount() && g < ZoneTabsWidth(); ++i) {
        const int w = LargeurTab(i);
        if (x >= g && x < g + w)
            return i;
        g += w;
    }
    return -1;
}

// Does not repaint: callers follow it with update().
void TCustomTabsQZ::RendreVisibleTab(int a)
{
    if (a < 0 || a >= TabsCount())
        return;
    if (a < FPremierTab) {
        FPremierTab = a;
        return;
    }
    auto largeur = [this](int de, int a_) {
        int w = 0;
        for (int i = de; i <= a_; ++i)
            w += LargeurTab(i);
        return w;
    };
    // Drops tabs on the left until FPremierTab to a fit. With a zone of 171 and tabs 60 wide,
    // going from 0 to tab 4 tries 300, 240 and 180, then stops at 120 with tab 3 first. A tab
    // wider than the zone ends up first.
    while (FPremierTab < a && largeur(FPremierTab, a) > ZoneTabsWidth())
        ++FPremierTab;
}

void TCustomTabsQZ::Naviguer(int index)
{
    switch (index) {
    case 1:
        FPremierTab = 0;
        break;
    case 2:
        FPremierTab = qMax(0, FPremierTab - 1);
        break;
    case 3:
        FPremierTab = qMin(qMax(0, TabsCount() - 1), FPremierTab + 1);
        break;
    case 4:
        // Scrolls only as far as needed to show the last tab, and does nothing if it already fits.
        RendreVisibleTab(TabsCount() - 1);
        break;
    default:
        return;
    }
    update();
}

void TCustomTabsQZ::SetMargeHaute(int v)
{
    FMargeHaute = qMax(0, v);
    Disposer();
    update();
}

void TCustomTabsQZ::SetTabsHeight(int v)
{
    // The minimum of 21 wins over the widget's height when the two conflict.
    FTabsHeight = qMax(21, qMin(v, height() - 2));
    update();
}

void TCustomTabsQZ::SetTabsBoutons(bool v)
{
    FTabsBoutons = v;
    Disposer();
    update();
}

bool TCustomTabsQZ::CanChangeSel(int, const QString&)
{
    return true;
}

void TCustomTabsQZ::Change()
{
    if (OnChange)
        OnChange();
}

void TCustomTabsQZ::ChangeSel()
{
    if (OnChangeSel)
        OnChangeSel();
}

void TCustomTabsQZ::DeSelect()
{
    FSelTabs.fill(u' ');
    update();
}

void TCustomTabsQZ::Disposer()
{
    const int minH = FTabsBoutons ? qMax(24, FMargeHaute + 23) : FMargeHaute + 23;
    // Comes first because Qt enlarges a widget smaller than its new minimum, and the lines below
    // read width() and height(). With no tabs, LargeurTab gives 50, hence a minimum width of 138.
    setMinimumSize(LargeurTab(FPremierTab) + 88, minH);
    // Keeps room for the 22 pixels of buttons and border: at height 24 the margin is at most 1.
    // The reduced value replaces the one that was set.
    if (FTabsBoutons)
        FMargeHaute = qMin(FMargeHaute, qMax(0, (height() - 22) / 2));
    FZoneTabsWidth = width() - 70;
    FTabsHeight = qMax(21, qMin(FTabsHeight, height() - 2));
    // Four buttons of 17 take 68 pixels from width() - 69, inside the 70 that ZoneTabsWidth leaves
    // free.
    for (int i = 0; i < 4; ++i)
        Fbtns[size_t(i)]->setGeometry(width() - 69 + 17 * i, FMargeHaute + 3, 17, 17);
}

void TCustomTabsQZ::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Disposer();
}

void TCustomTabsQZ::PeindreTab(QPainter& p, int ix, int x, int w)
{
    const QPalette& pal = palette();
    const bool sel = GetSelection(ix);
    bool fond = false;
    p.setBrush(pal.button());
    // The handler may change the painter's brush; it is used for the background only if the
    // handler sets fond to true.
    if (OnDrawTab)
        OnDrawTab(ix, p, fond);
    if (FTabsBoutons) {
        const QRect r(x + 2, FMargeHaute + 2, w - 4, FTabsHeight - 4);
        if (fond)
            p.fillRect(r, p.brush());
        p.setPen(QPen(pal.color(QPalette::WindowText), sel ? 3 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    } else {
        // Tabs hang from the top line. With margin 0 and height 21, an unselected tab spans 2 to
        // 19 and a selected one 0 to 21.
        const int haut = FMargeHaute + (sel ? 0 : 2);
        const int bas = FMargeHaute + FTabsHeight - 2 + (sel ? 2 : 0);
        const QRect r(x, haut, w - 1, bas - haut);
        if (fond)
            p.fillRect(r, p.brush());
        else if (sel)
            p.fillRect(QRect(x, FMargeHaute, w - 1, 2), pal.window());
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(x + w - 1, haut, x + w - 1, bas - 3);
        p.drawLine(x + w - 4, bas, x + 3, bas);
        p.drawLine(x + w - 1, bas - 3, x + w - 4, bas);
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(x + w - 2, haut, x + w - 2, bas - 3);
        p.drawLine(x + w - 4, bas - 1, x + 3, bas - 1);
        if (sel) {
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(x, haut, x, bas - 3);
        }
    }
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(x + 4, FMargeHaute + 4, w - 8, FTabsHeight - 8), Qt::AlignVCenter | Qt::AlignLeft,
               FTabs[ix]);
}

void TCustomTabsQZ::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    if (!FTabsBoutons) {
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(0, FMargeHaute, width(), FMargeHaute);
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(0, FMargeHaute + 1, width(), FMargeHaute + 1);
    }
    // Set after the top lines, which run the full width; from here on, a tab too long for the zone
    // is cut at its edge.
    p.setClipRect(QRect(0, 0, ZoneTabsWidth(), height()));
    FDernierTab = -1;
    int x = 0;
    int xDrop = -1;
    for (int i = FPremierTab; i < TabsCount() && x < ZoneTabsWidth(); ++i) {
        const int w = LargeurTab(i);
        if (i == FdraggingTabsIndex)
            xDrop = x;
        PeindreTab(p, i, x, w);
        // Counts only tabs shown whole; FDernierTab stays -1 if not even the first one fits.
        if (x + w <= ZoneTabsWidth())
            FDernierTab = i;
        x += w;
    }
    // A drop after the last tab is marked at its right end. On an empty strip this gives -3, so
    // nothing is drawn.
    if (FdraggingTabsIndex == TabsCount())
        xDrop = x - 3;
    if (xDrop >= 0)
        p.fillRect(QRect(xDrop, FMargeHaute, 3, FTabsHeight), Qt::black);
}

void TCustomTabsQZ::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        FBoutonGaucheBas = true;
        XmsDown = int(e->position().x());
        SelectTab(TabSousX(XmsDown), e->modifiers());
    }
    QWidget::mousePressEvent(e);
}

void TCustomTabsQZ::mouseMoveEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    // A drag starts beyond 10 pixels, so a slightly shaky click stays a click. Outside the zone
    // the last drop index is kept, and a release there still uses it.
    if (FBoutonGaucheBas && (e->buttons() & Qt::LeftButton) && qAbs(x - XmsDown) > 10 && x >= 0 &&
        x < ZoneTabsWidth()) {
        // The running timer also serves as the sign that a drag is under way, which
        // mouseReleaseEvent tests. Restarting it at each move would put off the scrolling.
        if (!FRptTimer->isActive())
            FRptTimer->start(400);
        FdraggingTabsIndex = TabsCount();
        int g = 0;
        for (int i = FPremierTab; i < TabsCount(); ++i) {
            const int w = LargeurTab(i);
            // The middle of a tab decides: with tabs 60 wide, x = 25 drops before the first shown
            // tab and x = 40 before the second. Past all the middles, the index stays TabsCount().
            if (g + w / 2 > x) {
                FdraggingTabsIndex = i;
                break;
            }
            g += w;
        }
        // Scrolls left while the pointer is in the left quarter of the first shown tab and others
        // precede it.
        FMoveTabs = (FPremierTab > 0 && x < LargeurTab(FPremierTab) / 4) ? -1 : 0;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void TCustomTabsQZ::TickGlisser()
{
    // The first tick comes after 400 ms, the following ones every 100.
    FRptTimer->setInterval(100);
    FPremierTab = qBound(0, FPremierTab + FMoveTabs, qMax(0, TabsCount() - 1));
    update();
}

void TCustomTabsQZ::FinGlisser()
{
    FRptTimer->stop();
    FdraggingTabsIndex = -1;
    FMoveTabs = 0;
    update();
}

void TCustomTabsQZ::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        FBoutonGaucheBas = false;
        if (FRptTimer->isActive()) {
            // Read before FinGlisser resets it to -1. The handler runs once the drag state is
            // cleared, and moving the tabs is left to it.
            const int ix = FdraggingTabsIndex;
            FinGlisser();
            if (OnDropTabs && ix >= 0)
                OnDropTabs(ix);
        }
    }
    QWidget::mouseReleaseEvent(e);
}
