/*
 * Makes the space bar act on every selected item of a multi-selection check list. FToggleStatus
 * holds the stage that the next press applies: 0 changes each item from its own state, 1 checks
 * them all, 2 unchecks them all. A mouse press or another key puts it back to 0.
 */
#include "uikit/gui/CCheckListBoxExt.h"

#include <QKeyEvent>

TCheckListBoxExt::TCheckListBoxExt(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QListWidgetItem* TCheckListBoxExt::AjouterItem(const QString& texte, Qt::CheckState etat)
{
    auto* i = new QListWidgetItem(texte, this);
    i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
    i->setCheckState(etat);
    return i;
}

void TCheckListBoxExt::keyPressEvent(QKeyEvent* e)
{
    if (!MultiSelect()) {
        QListWidget::keyPressEvent(e);
        if (OnClickCheck)
            OnClickCheck(this);
        return;
    }
    if (e->key() == Qt::Key_Space) {
        for (QListWidgetItem* i : selectedItems()) {
            Qt::CheckState s = i->checkState();
            if (FToggleStatus == 0) {
                if (s == Qt::Unchecked)
                    s = AllowGrayed ? Qt::PartiallyChecked : Qt::Checked;
                else if (s == Qt::Checked)
                    s = Qt::Unchecked;
                else
                    s = Qt::Checked;
            } else {
                s = FToggleStatus == 1 ? Qt::Checked : Qt::Unchecked;
            }
            i->setCheckState(s);
        }
        // From 0 this gives 1, then 2, 1, 2: after the individual change, presses alternate
        // between all checked and all unchecked.
        FToggleStatus = FToggleStatus == 1 ? 2 : 1;
        e->accept();
    } else {
        FToggleStatus = 0;
        QListWidget::keyPressEvent(e);
    }
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBoxExt::mousePressEvent(QMouseEvent* e)
{
    FToggleStatus = 0;
    QListWidget::mousePressEvent(e);
}
