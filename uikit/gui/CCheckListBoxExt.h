#pragma once

#include <QListWidget>

#include <functional>

// A check-list box in which the space bar changes all selected items at once: each by itself,
// then all checked, then all unchecked, and so on. Failures: none.
class TCheckListBoxExt : public QListWidget
{
public:
    explicit TCheckListBoxExt(QWidget* parent = nullptr);

    bool AllowGrayed = false;
    bool MultiSelect() const
    {
        return selectionMode() == QAbstractItemView::ExtendedSelection ||
               selectionMode() == QAbstractItemView::MultiSelection;
    }
    int ToggleStatus() const { return FToggleStatus; }
    // An item with a check box.
    QListWidgetItem* AjouterItem(const QString& texte, Qt::CheckState etat = Qt::Unchecked);

    std::function<void(QObject* Sender)> OnClickCheck;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int FToggleStatus = 0;
};
