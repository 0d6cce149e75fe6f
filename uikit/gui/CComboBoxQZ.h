#pragma once

#include <QComboBox>
#include <QString>

#include <functional>

class QListWidget;

// A combo box that keeps a history of the texts accepted in it (stored in the window's settings
// as its name + "_items" on WMREGISTRE) and offers an incremental search in its list.
// Failures: none.
class TComboBoxQZ : public QComboBox
{
public:
    enum TComboStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

    explicit TComboBoxQZ(QWidget* parent = nullptr);

    TComboStyle Style() const { return FStyle; }
    void SetStyle(TComboStyle s);
    bool AutoHisto() const { return FAutoHisto; }
    void SetAutoHisto(bool v);
    bool PointageProgressif() const { return FPointageProgressif; }
    void SetPointageProgressif(bool v);
    bool AutoReg() const { return FAutoReg; }
    void SetAutoReg(bool v);
    QString CodeRecherche() const { return CodeRech; }

    // The text trimmed, OnAccept, then added to the history when new.
    void Accepter();

    std::function<void(QObject* Sender)> OnAccept;

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AppliquerRegle();
    void Pointer();
    bool TraiterTouche(QKeyEvent* e);

    TComboStyle FStyle = csDropDown;
    bool FAutoHisto = false;
    bool FPointageProgressif = false;
    bool FAutoReg = false;
    QString FsvgText;
    QString CodeRech;
    QListWidget* FLBdrop = nullptr; // never set
    bool FVoulus[3] = {false, false, false};
};
