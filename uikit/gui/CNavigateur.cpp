/*
 * Moves a window through a list, shows buttons the window describes, and draws a progress level.
 * The navigator builds eleven child buttons; a click or the space bar marks the button as focused,
 * then reports it through OnClick, while list flags decide which buttons are enabled. The button
 * panel keeps no captions: each paint asks OnGetDataButton, works out the layout and stores it,
 * and mouse hits are resolved against that stored layout, so a paint must come before a click. The
 * progress bar turns a value into a whole percent and repaints when that percent changes.
 */
#include "uikit/gui/CNavigateur.h"

#include "uikit/gui/UGlyphesKit.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <vector>

namespace {

// Indexed by TNavigateBtn, so the order must follow the enum. The names serve both as glyph keys
// and as object names, for example nav_FIRST.
const char* const NomsGlyphes[11] = {"FIRST",  "PRIOR", "NEXT", "LAST",   "INSERT", "ADD",
                                     "DELETE", "EDIT",  "POST", "CANCEL", "REFRESH"};

} // namespace

TNavButton::TNavButton(QWidget* parent, TNavigateBtn index) : QToolButton(parent), FIndex(index)
{
    // The navigator itself holds the keyboard focus; a button that took it would stop the arrow
    // keys and the focus frame from working.
    setFocusPolicy(Qt::NoFocus);
}

void TNavButton::SetNavStyle(int s)
{
    FNavStyle = s;
    // With nsAllowTimer set, holding the button down emits clicked again after 400 ms and then
    // every 100 ms, so OnClick runs repeatedly.
    setAutoRepeat(s & nsAllowTimer);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}

void TNavButton::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
    // The dotted frame needs both the mark set by Focaliser and the focus on the parent, so it
    // disappears when the navigator loses the focus.
    if (Focalise && parentWidget() && parentWidget()->hasFocus()) {
        QPainter p(this);
        const int d = isDown() ? 1 : 0;
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // The far edges go in by 4 because a one-pixel pen draws one pixel past the rectangle: on
        // a 20 by 18 button the frame leaves 3 pixels free on each side. While the button is down
        // it shifts by one pixel.
        p.drawRect(rect().adjusted(3 + d, 3 + d, -4 + d, -4 + d));
    }
}

QStringList TNavigator::DefHints()
{
    return {QStringLiteral("Premier enregistrement"),   QStringLiteral("Enregistrement précédent"),
            QStringLiteral("Enregistrement suivant"),   QStringLiteral("Dernier enregistrement"),
            QStringLiteral("Insérer enregistrement"),   QStringLiteral("Ajouter enregistrement"),
            QStringLiteral("Supprimer enregistrement"), QStringLiteral("Modifier enregistrement"),
            QStringLiteral("Valider modifications"),    QStringLiteral("Annuler modifications"),
            QStringLiteral("Rafraîchir données")};
}

TNavigator::TNavigator(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::TabFocus);
    const QStringList hints = DefHints();
    for (int i = 0; i < 11; ++i) {
        auto* b = new TNavButton(this, TNavigateBtn(i));
        b->setObjectName(QStringLiteral("nav_") + QLatin1String(NomsGlyphes[i]));
        b->setIcon(UGlyphesKit::Glyphe(QStringLiteral("nav_") + QLatin1String(NomsGlyphes[i])));
        b->setAutoRaise(FFlat);
        b->setToolTip(hints[i]);
        if (i == nbPrior || i == nbNext)
            b->SetNavStyle(nsAllowTimer);
        // The focus mark moves before the handler runs, so OnClick already sees the new
        // FocusedButton.
        connect(b, &QToolButton::clicked, this, [this, i] {
            Focaliser(TNavigateBtn(i));
            BtnClick(TNavigateBtn(i));
        });
        Buttons[size_t(i)] = b;
    }
    // Must agree with the initial FFocusedButton, which is nbFirst.
    Buttons[0]->Focalise = true;
    // The width is rounded down to a multiple of the button count: 241 becomes 231, or 21 for each
    // of the eleven buttons.
    SetBounds(0, 0, 241, 25);
    MajEtats();
}

// Keeps a single button marked: the old one is cleared and repainted before FFocusedButton
// changes. Giving b the value already held is harmless, as the mark is cleared and set again.
void TNavigator::Focaliser(TNavigateBtn b)
{
    Buttons[size_t(FFocusedButton)]->Focalise = false;
    Buttons[size_t(FFocusedButton)]->update();
    FFocusedButton = b;
    Buttons[size_t(b)]->Focalise = true;
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    Buttons[size_t(b)]->update();
}

// Reports without testing whether the button is enabled; a direct call from code reaches OnClick
// in any state.
void TNavigator::BtnClick(TNavigateBtn Index)
{
    if (OnClick)
        OnClick(this, Index);
}

void TNavigator::MAJetat(bool deb, bool fin, bool vide)
{
    debliste = deb;
    finliste = fin;
    listevide = vide;
    MajEtats();
}

// Starts from the navigator's own state, then lets the list flags switch buttons off: at the start
// First and Prior, at the end Next and Last, on an empty list Delete. The other buttons follow the
// navigator alone.
void TNavigator::MajEtats()
{
    for (int i = 0; i < 11; ++i) {
        bool actif = isEnabled();
        if (actif) {
            if (i == nbFirst || i == nbPrior)
                actif = !debliste;
            else if (i == nbNext || i == nbLast)
                actif = !finliste;
            else if (i == nbDelete)
                actif = !listevide;
        }
        Buttons[size_t(i)]->setEnabled(actif);
    }
}

void TNavigator::SetFlat(bool v)
{
    FFlat = v;
    for (TNavButton* b : Buttons)
        b->setAutoRaise(v);
}

void TNavigator::SetHints(const QStringList& h)
{
    const QStringList def = DefHints();
    // A list equal to the defaults is stored as empty, so Hints() then returns an empty list.
    // Missing or empty entries fall back to the default text of the same button.
    FHints = h == def ? QStringList() : h;
    for (int i = 0; i < 11; ++i) {
        const QString t = FHints.value(i);
        Buttons[size_t(i)]->setToolTip(t.isEmpty() ? def[i] : t);
    }
}

void TNavigator::SetVisibleButtons(TButtonSet b)
{
    FVisibleButtons = b & TousLesBoutons;
    // The least width and the rounding depend on how many buttons are visible, so the bounds are
    // worked out again.
    SetBounds(x(), y(), width(), height());
}

void TNavigator::SetBounds(int x, int y, int w, int h)
{
    int n = 0;
    for (int i = 0; i < 11; ++i)
        n += (FVisibleButtons >> i) & 1;
    // With no visible button the count is still 1, which avoids a division by zero here and in
    // Disposer.
    n = qMax(1, n);
    w = qMax(w, n * MinBtnSize.width());
    h = qMax(h, MinBtnSize.height());
    // Rounded down so that all buttons get the same width: three buttons in 100 pixels give 99, or
    // 33 each.
    w -= w % n;
    // setGeometry can call resizeEvent at once; the flag keeps that from entering SetBounds again.
    FAjuste = true;
    setGeometry(x, y, w, h);
    FAjuste = false;
    Disposer();
}

void TNavigator::Disposer()
{
    int n = 0;
    for (int i = 0; i < 11; ++i)
        n += (FVisibleButtons >> i) & 1;
    n = qMax(1, n);
    FButtonWidth = width() / n;
    const int reste = width() - FButtonWidth * n;
    // Spreads leftover pixels evenly over the visible buttons. With width 25 and three buttons the
    // base is 8 and one pixel remains; accu goes 1, 0, then -1, so the second button gets 9 and
    // the widths are 8, 9, 8.
    int accu = n / 2;
    int x = 0;
    for (int i = 0; i < 11; ++i) {
        TNavButton* b = Buttons[size_t(i)];
        if (!((FVisibleButtons >> i) & 1)) {
            b->setVisible(false);
            // Hidden buttons are also parked past the right edge.
            b->setGeometry(width() + 1, 0, FButtonWidth, height());
            continue;
        }
        int w = FButtonWidth;
        if (reste > 0) {
            accu -= reste;
            if (accu < 0) {
                ++w;
                accu += n;
            }
        }
        b->setVisible(true);
        b->setGeometry(x, 0, w, height());
        x += w;
    }
}

void TNavigator::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!FAjuste)
        SetBounds(x(), y(), width(), height());
}

void TNavigator::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Buttons switched off one by one do not come back by themselves when the navigator is enabled
    // again, so their states are recomputed.
    if (e->type() == QEvent::EnabledChange)
        MajEtats();
}

void TNavigator::keyPressEvent(QKeyEvent* e)
{
    int i = FFocusedButton;
    switch (e->key()) {
    case Qt::Key_Space:
        // click() emits the same signal as the mouse, so the key takes the same path through
        // Focaliser and BtnClick.
        if (Buttons[size_t(i)]->isEnabled())
            Buttons[size_t(i)]->click();
        return;
    case Qt::Key_Left:
        // The arrows skip hidden buttons but stop on disabled ones, and do not wrap at the ends.
        for (int k = i - 1; k >= 0; --k)
            if ((FVisibleButtons >> k) & 1) {
                Focaliser(TNavigateBtn(k));
                break;
            }
        return;
    case Qt::Key_Right:
        for (int k = i + 1; k < 11; ++k)
            if ((FVisibleButtons >> k) & 1) {
                Focaliser(TNavigateBtn(k));
                break;
            }
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------------------

TPnBoutons::TPnBoutons(QWidget* parent) : QWidget(parent) {}

// Asks the window for the caption and image of button ix, then measures. OnGetDataButton must be
// set, as calling an empty std::function throws. A caption 40 wide gives 49, or 66 with an image
// 16 wide; "#" is a separator and takes Wsep + 4.
int TPnBoutons::LargeurBouton(int ix)
{
    QString nom;
    bool bas = false;
    int img = -1;
    QColor clr;
    OnGetDataButton(ix, nom, bas, img, clr);
    if (nom == QLatin1String("#"))
        return Wsep + 4;
    // Measured once from the first image, which stands for the whole list; SetIL puts -1 back to
    // force a new measure.
    if (Wimg < 0)
        Wimg = FIL && !FIL->isEmpty() ? FIL->first().width() : 0;
    const int w = fontMetrics().horizontalAdvance(nom);
    return img >= 0 && Wimg >= 1 ? w + Wimg + 10 : w + 9;
}

// Room for two scrolling buttons when they are shown: with PnMrg 0, WbtNav 20 and Wmrg 2 the first
// button starts at 44.
int TPnBoutons::LimiteGauche() const
{
    return AffiNav ? PnMrg + 2 * (WbtNav + Wmrg) : PnMrg;
}

int TPnBoutons::LimiteDroite() const
{
    return AffiNav ? width() - PnMrg - 2 * (WbtNav + Wmrg) - Wmrg : width() - PnMrg;
}

void TPnBoutons::Peindre(QPainter* p)
{
    if (!OnGetDataButton)
        return;
    // The margin and the size of the scrolling buttons come first, since both limits and
    // MouseToButton use them.
    PnMrg = BevelWidth * Bevels;
    WbtNav = height() - 2 * PnMrg;
    const int haut = PnMrg + 1;
    auto cadre = [&](const QRect& r, bool bas, const QString& texte, const QColor& clr, int img) {
        if (!p)
            return;
        QStyleOptionButton o;
        o.rect = r;
        o.state = QStyle::State_Enabled | (bas ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, p, this);
        int x = r.left() + 2;
        // An image index outside the list draws the text alone, from the left edge.
        if (img >= 0 && FIL && img < FIL->size()) {
            const QImage& im = FIL->at(img);
            p->drawImage(x, r.top() + (r.height() - im.height()) / 2, im);
            x += im.width() + 2;
        }
        p->setPen(clr.isValid() ? clr : palette().color(QPalette::ButtonText));
        p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, texte);
    };
    if (AffiNav) {
        const int d = width() - PnMrg - WbtNav;
        cadre(QRect(PnMrg, haut, WbtNav, WbtNav), false, QStringLiteral("<<"), QColor(), -1);
        cadre(QRect(PnMrg + WbtNav + Wmrg, haut, WbtNav, WbtNav), false, QStringLiteral("<"), QColor(), -1);
        cadre(QRect(d - WbtNav - Wmrg, haut, WbtNav, WbtNav), false, QStringLiteral(">"), QColor(), -1);
        cadre(QRect(d, haut, WbtNav, WbtNav), false, QStringLiteral(">>"), QColor(), -1);
    }
    QString nom;
    bool bas = false;
    int img = 0;
    QColor clr;
    // Index -1 asks for the number of buttons, returned through img. That number stands until the
    // calls below have counted the named buttons.
    OnGetDataButton(-1, nom, bas, img, clr);
    NbBtns = qMax(0, img);
    std::vector<int> largeurs;
    for (int i = 0;; ++i) {
        // An empty name ends the list. Without this clearing, a callback that ignores indexes past
        // the end would leave the previous name and the loop would not stop.
        nom.clear();
        OnGetDataButton(i, nom, bas, img, clr);
        if (nom.isEmpty())
            break;
        largeurs.push_back(LargeurBouton(i));
    }
    NbBtns = int(largeurs.size());
    // The list may have become shorter since the last paint, so the first button shown is brought
    // back into range.
    OfsBtn = qBound(0, OfsBtn, qMax(0, NbBtns - 1));
    int x = LimiteGauche();
    const int limite = LimiteDroite();
    DernierBtAff = -1;
    for (int i = OfsBtn; i < NbBtns && x + largeurs[size_t(i)] < limite; ++i) {
        nom.clear();
        // Reset so that a button whose image or colour is left unset does not take those of the
        // one before.
        img = -1;
        clr = QColor();
        OnGetDataButton(i, nom, bas, img, clr);
        cadre(QRect(x, haut, largeurs[size_t(i)], WbtNav), bas, nom == QLatin1String("#") ? QString() : nom,
              clr, nom == QLatin1String("#") ? -1 : img);
        DernierBtAff = i;
        x += largeurs[size_t(i)] + Wmrg;
    }
    // The scrolling buttons are left out of this sum, so showing them cannot change the answer and
    // make the panel flip back and forth. Three buttons of 60 with no margin need 186 pixels.
    int total = 2 * PnMrg;
    for (int w : largeurs)
        total += w + Wmrg;
    const bool deborde = total > width();
    if (deborde != AffiNav) {
        // The pass just made used the old limits; another paint is requested to lay the buttons
        // out with the new ones.
        AffiNav = deborde;
        OfsBtn = 0;
        update();
    }
}

void TPnBoutons::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Peindre(&p);
}

// Looks at X alone and relies on the margins and the last shown button left by Peindre. Gaps
// between buttons give -1.
int TPnBoutons::MouseToButton(int X) const
{
    if (AffiNav) {
        const int d = width() - PnMrg - WbtNav;
        if (X >= PnMrg && X < PnMrg + WbtNav)
            return -5;
        if (X >= PnMrg + WbtNav + Wmrg && X < PnMrg + 2 * WbtNav + Wmrg)
            return -4;
        if (X >= d - WbtNav - Wmrg && X < d - Wmrg)
            return -3;
        if (X >= d && X < d + WbtNav)
            return -2;
    }
    if (!OnGetDataButton)
        return -1;
    int x = LimiteGauche();
    // LargeurBouton is not const because it stores the image width on first use.
    auto* moi = const_cast<TPnBoutons*>(this);
    for (int i = OfsBtn; i <= DernierBtAff; ++i) {
        const int w = moi->LargeurBouton(i);
        if (X >= x && X < x + w)
            return i;
        x += w + Wmrg;
    }
    return -1;
}

// Walks back from ix while the buttons still fit between the scrolling buttons. With 212 pixels
// free and buttons of 60 plus a gap of 2, three fit, so ix 7 gives a view starting at 5. A button
// too wide by itself still becomes the first.
void TPnBoutons::VueFinissantPar(int ix)
{
    if (ix < 0)
        return;
    const int dispo = width() - 2 * (2 * (WbtNav + Wmrg) + PnMrg);
    int somme = 0;
    int premier = ix;
    for (int i = ix; i >= 0; --i) {
        somme += LargeurBouton(i) + Wmrg;
        if (somme > dispo)
            break;
        premier = i;
    }
    OfsBtn = premier;
}

void TPnBoutons::Cliquer(int cible)
{
    switch (cible) {
    case -5:
        OfsBtn = 0;
        break;
    case -4:
        OfsBtn = qMax(0, OfsBtn - 1);
        break;
    case -3:
        // Brings in the next hidden button on the right, or keeps the last one when there is none;
        // with no buttons the index is -1 and nothing moves.
        VueFinissantPar(qMin(DernierBtAff + 1, NbBtns - 1));
        break;
    case -2:
        VueFinissantPar(NbBtns - 1);
        break;
    case -1:
        break;
    default:
        if (OnButtonClick)
            OnButtonClick(this, cible);
    }
    update();
}

void TPnBoutons::mousePressEvent(QMouseEvent* e)
{
    NumBoutonDown = e->button() == Qt::LeftButton ? MouseToButton(int(e->position().x())) : -1;
}

void TPnBoutons::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int cible = MouseToButton(int(e->position().x()));
    // Counts as a click when press and release fall on the same target, so sliding off a button
    // cancels it.
    if (cible == NumBoutonDown && cible != -1)
        Cliquer(cible);
    NumBoutonDown = -1;
}

// ---------------------------------------------------------------------------

TBarreAvct::TBarreAvct(QWidget* parent) : QWidget(parent)
{
    resize(100, 5);
    setFixedHeight(5);
}

// Does nothing until the maximum exceeds the minimum. From 0 to 200, the value 50 gives 25
// percent; results are held between 0 and 100, and an infinite or NaN value counts as 0 percent.
void TBarreAvct::Avancement(double value)
{
    if (!(FValMax > FValMin))
        return;
    double pc = std::isfinite(value) ? (value - FValMin) * 100 / (FValMax - FValMin) : 0;
    pc = std::isfinite(pc) ? qBound(0.0, std::nearbyint(pc), 100.0) : 0;
    if (int(pc) == pcAct)
        return;
    pcAct = int(pc);
    update();
}

void TBarreAvct::SetValMin(double v)
{
    FValMin = std::isfinite(v) ? v : 0;
    // Passing the minimum as the value puts the bar back to 0 percent, provided the range is
    // valid; otherwise the old percent stays.
    Avancement(FValMin);
}

void TBarreAvct::SetValMax(double v)
{
    FValMax = std::isfinite(v) ? v : 0;
    Avancement(FValMin);
}

void TBarreAvct::paintEvent(QPaintEvent*)
{
    if (pcAct < 0)
        return;
    QPainter p(this);
    const int w = width();
    // Integer pixels from the whole percent: 33 percent of a width of 50 gives 16.
    const int s = pcAct * w / 100;
    p.fillRect(QRect(0, 0, s, 5), ColorBarre);
    p.fillRect(QRect(s + 1, 0, w - s - 1, 5), ColorFond);
    p.setPen(ColorTour);
    p.drawPolyline(QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(w, 5), QPoint(0, 5), QPoint(0, 0)}));
}
