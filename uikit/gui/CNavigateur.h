/*
 * Declares widgets that keep little data of their own and talk to the window through std::function
 * members. The navigator receives the list's state through MAJetat and sends button presses out
 * through OnClick. The panel pulls its button descriptions through OnGetDataButton at each layout
 * and sends clicks out through OnButtonClick. The progress bar is driven by its limits and by
 * Avancement.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>

class QImage;
class QPainter;

// The navigator (eleven buttons to move through and edit a list), the panel of self-drawn
// buttons asked from the window, and the thin progress bar. Failures: none; non-finite progress
// values count as 0.

enum TNavigateBtn {
    // The values index the button array, the glyph names and the hints, and give the bit positions
    // in TButtonSet, so a change of order or number must be made in all of them.
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbAdd,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
using TButtonSet = quint32; // bit (1 << TNavigateBtn)
// Eleven bits set, 0 to 10, one for each value of TNavigateBtn.
constexpr TButtonSet TousLesBoutons = 0x7FF;
enum TNavButtonStyleBit { nsAllowTimer = 1, nsFocusRect = 2 };
using ENavClick = std::function<void(QObject* Sender, TNavigateBtn Button)>;

class TNavButton : public QToolButton
{
public:
    TNavButton(QWidget* parent, TNavigateBtn index);
    TNavigateBtn Index() const { return FIndex; }
    int NavStyle() const { return FNavStyle; }
    void SetNavStyle(int s);
    // Written by the navigator, which keeps it true on one button at a time.
    bool Focalise = false;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TNavigateBtn FIndex;
    int FNavStyle = 0;
};

class TNavigator : public QWidget
{
public:
    explicit TNavigator(QWidget* parent = nullptr);

    void BtnClick(TNavigateBtn Index);
    void MAJetat(bool deb, bool fin, bool vide);
    bool Flat() const { return FFlat; }
    void SetFlat(bool v);
    QStringList Hints() const { return FHints; }
    void SetHints(const QStringList& h);
    TButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TButtonSet b);
    // Width and height adjusted as the layout asks; then the buttons placed.
    void SetBounds(int x, int y, int w, int h);
    TNavButton* Bouton(TNavigateBtn b) const { return Buttons[size_t(b)]; }
    int ButtonWidth() const { return FButtonWidth; }
    TNavigateBtn FocusedButton() const { return FFocusedButton; }
    static QStringList DefHints();

    // May be left empty; clicks then move the focus mark and nothing more.
    ENavClick OnClick;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Disposer();
    void MajEtats();
    void Focaliser(TNavigateBtn b);

    TButtonSet FVisibleButtons = TousLesBoutons;
    // Empty means that the default hints are in use.
    QStringList FHints;
    int FButtonWidth = 20;
    // Least size of one button; SetBounds multiplies the width by the number of visible buttons.
    QSize MinBtnSize{20, 18};
    TNavigateBtn FFocusedButton = nbFirst;
    bool FFlat = false;
    bool debliste = false;
    bool finliste = false;
    bool listevide = false;
    // True while SetBounds changes the geometry, so that resizeEvent does not start it again.
    bool FAjuste = false;
    // Filled by the constructor with children of the navigator, which Qt deletes along with it.
    std::array<TNavButton*, 11> Buttons{};
};

using TGetDataButtonEvent =
    std::function<void(int ixbt0, QString& BtNom, bool& BtDown, int& BtIxImg, QColor& BtClr)>;
using TButtonClickEvent = std::function<void(QObject* Sender, int ixbt0)>;

class TPnBoutons : public QWidget
{
public:
    explicit TPnBoutons(QWidget* parent = nullptr);

    // -5, -4 first and previous scrolling buttons, -3, -2 next and last, -1 nothing, else the index.
    int MouseToButton(int X) const;
    // The panel keeps a bare pointer and does not delete the list, which must outlive its use
    // here.
    QList<QImage>* IL() const { return FIL; }
    void SetIL(QList<QImage>* il)
    {
        FIL = il;
        Wimg = -1;
    }
    int LrgSep() const { return Wsep; }
    void SetLrgSep(int w)
    {
        Wsep = w;
        update();
    }
    int Bevels = 0; // the number of bevels that are not none
    int BevelWidth = 1;
    bool AffiNavActif() const { return AffiNav; }
    int OfsBtnActif() const { return OfsBtn; }
    int DernierBtAffiche() const { return DernierBtAff; }
    int NombreBoutons() const { return NbBtns; }
    // The panel's layout and drawing; p may be nullptr (layout only).
    void Peindre(QPainter* p);
    // Takes the codes returned by MouseToButton; values other than -5 to -1 are passed to
    // OnButtonClick as an index.
    void Cliquer(int cible);

    // Called with index -1 to get the count in BtIxImg, then with 0, 1 and so on until the name
    // stays empty. The name "#" makes a separator. It is called several times per paint and on
    // mouse hits, so it should answer quickly.
    TGetDataButtonEvent OnGetDataButton;
    TButtonClickEvent OnButtonClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int LargeurBouton(int ix);
    void VueFinissantPar(int ix);
    int LimiteGauche() const;
    int LimiteDroite() const;

    QList<QImage>* FIL = nullptr;
    // Recomputed from the bevels at each layout.
    int PnMrg = 2;
    int Wsep = 20;
    int Wmrg = 2;
    // Width of the first image; -1 until it is measured.
    int Wimg = -1;
    int WbtNav = 0;
    // Index of the first button shown, 0 unless the panel has been scrolled.
    int OfsBtn = 0;
    int NbBtns = 0;
    // Last button that fitted at the latest layout, -1 if none did.
    int DernierBtAff = -1;
    bool AffiNav = false;
    // Target under the last left press, -1 when there is none.
    int NumBoutonDown = -1;
};

class TBarreAvct : public QWidget
{
public:
    explicit TBarreAvct(QWidget* parent = nullptr);
    void Avancement(double value);
    double ValMin() const { return FValMin; }
    void SetValMin(double v);
    double ValMax() const { return FValMax; }
    void SetValMax(double v);
    int Pourcentage() const { return pcAct; }
    // Public and read at paint time; setting a colour does not itself ask for a repaint.
    QColor ColorBarre = Qt::red;
    QColor ColorFond = Qt::white;
    QColor ColorTour = Qt::black;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double FValMin = 0;
    // Equal to the minimum at first, so progress is ignored until a larger maximum is set.
    double FValMax = 0;
    // -1 until a first progress is accepted; nothing is drawn before that.
    int pcAct = -1;
};
