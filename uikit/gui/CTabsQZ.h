#pragma once

#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QPainter;
class QTimer;

// A strip of named tabs with multiple selection, four scrolling buttons, drag and drop of tabs
// and an object attached to each tab (kept as its UHandles handle, so that a freed object reads
// as none). Failures: none; an index outside the tabs does nothing and reads empty.

// A scrolling button: clicks again after 400 ms, then every 100 ms, while held.
class TTabsNavButton : public QToolButton
{
public:
    TTabsNavButton(QWidget* parent, int index);
    int FIndex; // 1 first, 2 previous, 3 next, 4 last
};

using TDrawTabEvent = std::function<void(int ix, QPainter& Cv, bool& PeindreFond)>;
using TDropTabsEvent = std::function<void(int ix)>;
using TSelectTabEvent = std::function<void(int ix, bool& CanSelect)>;

class TCustomTabsQZ : public QWidget
{
public:
    explicit TCustomTabsQZ(QWidget* parent = nullptr);
    ~TCustomTabsQZ() override;

    int TabsCount() const { return int(FTabs.size()); }
    QString GetTab(int index) const;
    void SetTab(int index, const QString& value);
    void* GetObjet(int index) const;
    void SetObjet(int index, void* value);
    bool GetSelection(int index) const;
    void SetSelection(int index, bool value);

    int AddTab(const QString& value);
    int AddTabObjet(const QString& value, void* Obj);
    int InsertTab(int index, const QString& value);
    int InsertTabObjet(int index, const QString& value, void* Obj);
    void DeleteTab(int index);

    int IndexTab(const QString& nom) const;
    int IndexObjet(const void* Obj) const;
    bool ExisteTab(const QString& nom) const;
    void InfoSelection(int& ixdebsel0, int& nbsel, bool& selcontigue) const;
    void SelectTab(int ix, Qt::KeyboardModifiers Shift);
    QString TCtoStr(bool ycsel) const;
    TTabsNavButton* GetBtn(int index) const;

    // Scrolls so that tab a is shown.
    void RendreVisibleTab(int a);
    // Width of a tab: its name's text width + 20 (50 for an index outside the tabs).
    int LargeurTab(int ix) const;
    // The tab under x, -1 when none.
    int TabSousX(int x) const;
    int PremierTab() const { return FPremierTab; }
    int DernierTab() const { return FDernierTab; }
    QString SelTabs() const { return FSelTabs; }
    int IndexGlisse() const { return FdraggingTabsIndex; }

    int MargeHaute() const { return FMargeHaute; }
    void SetMargeHaute(int v);
    int TabsHeight() const { return FTabsHeight; }
    void SetTabsHeight(int v);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool v) { FMultiSelect = v; }
    bool TabsBoutons() const { return FTabsBoutons; }
    void SetTabsBoutons(bool v);
    // The zone where tabs are drawn: the width - 70 (followed even before the strip is shown).
    int ZoneTabsWidth() const { return width() - 70; }

    // The navigation buttons' actions (1 first, 2 previous, 3 next, 4 last).
    void Naviguer(int index);

    TDrawTabEvent OnDrawTab;
    std::function<void()> OnChange;
    std::function<void()> OnChangeSel;
    TDropTabsEvent OnDropTabs;
    TSelectTabEvent OnSelectTab;

protected:
    virtual bool CanChangeSel(int ixNvTab, const QString& SelSrt);
    virtual void Change();
    virtual void ChangeSel();
    virtual void DeSelect();

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Disposer();
    void TickGlisser();
    void FinGlisser();
    void PeindreTab(QPainter& p, int ix, int x, int w);

    QTimer* FRptTimer;
    std::array<TTabsNavButton*, 4> Fbtns{};
    QStringList FTabs;
    std::vector<quint32> Fobjets;
    QString FSelTabs;
    int XmsDown = 0;
    int FMoveTabs = 0;
    int FdraggingTabsIndex = -1;
    int FMargeHaute = 0;
    int FTabsHeight = 21;
    int FZoneTabsWidth = 0;
    int FDernierTab = -1;
    int FPremierTab = 0;
    bool FMultiSelect = true;
    bool FTabsBoutons = false;
    bool FBoutonGaucheBas = false;
};
