/*
 * Runs a combo box whose accepted texts can join its list, be saved and reloaded through a
 * registry message, and be searched by typing. Accepter does the accepting, after a choice in the
 * list or when focus leaves; TraiterTouche builds the search code from keys that come either from
 * the box or, through eventFilter, from the open list. AppliquerRegle decides from the style which
 * of these functions are active.
 */
#include "uikit/gui/CComboBoxQZ.h"

#include "foundation/CwinReg.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.UtilsInterface.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

TComboBoxQZ::TComboBoxQZ(QWidget* parent) : QComboBox(parent)
{
    SetStyle(csDropDown);
    view()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, [this] { Accepter(); });
}

void TComboBoxQZ::SetStyle(TComboStyle s)
{
    FStyle = s;
    setEditable(s == csDropDown || s == csSimple);
    // Making the box editable again can create a new line edit, so the filter is installed at each
    // change of style.
    if (lineEdit())
        lineEdit()->installEventFilter(this);
    AppliquerRegle();
}

void TComboBoxQZ::SetAutoHisto(bool v)
{
    FVoulus[0] = v;
    AppliquerRegle();
}

void TComboBoxQZ::SetPointageProgressif(bool v)
{
    FVoulus[1] = v;
    AppliquerRegle();
}

void TComboBoxQZ::SetAutoReg(bool v)
{
    FVoulus[2] = v;
    AppliquerRegle();
}

// FVoulus keeps what was asked for, and the active flags are worked out again from it.
// SetAutoHisto(true) under csDropDownList leaves AutoHisto() false, but a later
// SetStyle(csDropDown) turns it on.
void TComboBoxQZ::AppliquerRegle()
{
    const bool sansHisto = FStyle == csSimple || FStyle == csDropDownList;
    FAutoHisto = FVoulus[0] && !sansHisto;
    FAutoReg = FVoulus[2] && !sansHisto;
    FPointageProgressif = FVoulus[1] && sansHisto;
}

void TComboBoxQZ::Accepter()
{
    const QString t = currentText().trimmed();
    if (OnAccept)
        OnAccept(this);
    if (!FAutoHisto || t.isEmpty()) {
        if (isEditable())
            setEditText(t);
        return;
    }
    // The comparison ignores case: with "Paris" in the list, "PARIS" is not added.
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(t, Qt::CaseInsensitive) == 0)
            return;
    addItem(t);
    if (isEditable())
        setEditText(t);
}

bool TComboBoxQZ::event(QEvent* e)
{
    if (e->type() == TMessageRegistre::TypeEvenement()) {
        auto* m = static_cast<TMessageRegistre*>(e);
        if (FAutoReg && m->WinReg()) {
            const QString nom = objectName() + QStringLiteral("_items");
            // Action 0 reloads the list from one comma-separated string; any other action writes
            // it. Blank items are dropped both ways.
            if (m->Action() == 0) {
                const QString v = m->WinReg()->GetStr(nom);
                clear();
                for (const QString& item : v.split(u','))
                    if (!item.trimmed().isEmpty())
                        addItem(item);
            } else {
                QStringList items;
                for (int i = 0; i < count(); ++i)
                    if (!itemText(i).trimmed().isEmpty())
                        items << itemText(i);
                m->WinReg()->PutStr(nom, items.join(u','));
            }
        }
        return true;
    }
    return QComboBox::event(e);
}

void TComboBoxQZ::focusInEvent(QFocusEvent* e)
{
    FsvgText = currentText();
    QComboBox::focusInEvent(e);
}

void TComboBoxQZ::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // Opening the list also takes the focus away, which is not yet an acceptance.
    if (!view()->isVisible())
        Accepter();
}

bool TComboBoxQZ::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Escape brings back the text the box had when it gained focus.
        setEditText(FsvgText);
        return true;
    }
    if (o == view() && e->type() == QEvent::KeyPress && FPointageProgressif)
        return TraiterTouche(static_cast<QKeyEvent*>(e));
    return QComboBox::eventFilter(o, e);
}

void TComboBoxQZ::Pointer()
{
    if (CodeRech.isEmpty())
        return;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(CodeRech, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            view()->scrollTo(model()->index(i, modelColumn()), QAbstractItemView::PositionAtTop);
            return;
        }
}

void TComboBoxQZ::keyPressEvent(QKeyEvent* e)
{
    if (!FPointageProgressif || !TraiterTouche(e))
        QComboBox::keyPressEvent(e);
}

// Returns true when the key is used up. Typing "p" then "a" makes the code "pa", and Pointer
// selects the first item that starts with it, whatever the case.
bool TComboBoxQZ::TraiterTouche(QKeyEvent* e)
{
    if (!view()->isVisible()) {
        CodeRech.clear();
        showPopup();
    }
    const QString t = e->text();
    const int k = e->key();
    if (k == Qt::Key_Backspace) {
        KQZR::UtilsInterface::Raccourcir(CodeRech, 1);
    } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // swallowed
    } else if (k == Qt::Key_Escape) {
        hidePopup();
        setCurrentIndex(-1);
        // Pointer does nothing with an empty code, so the cleared selection stands.
        CodeRech.clear();
    } else if (!t.isEmpty() && t[0].unicode() >= 32) {
        CodeRech += t;
    } else {
        return false;
    }
    Pointer();
    e->accept();
    return true;
}
