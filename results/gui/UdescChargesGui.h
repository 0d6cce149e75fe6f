#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// "Descente de charges": the cases and supports to ignore (ticked items, shown first), the output
// frame, the reactions that keep their sign, the column separator; Calculer shows the aligned
// rows in the memo, Copier puts the rows on the clipboard.
class TFdescCharges : public QDialog
{
public:
    explicit TFdescCharges(QWidget* parent = nullptr);

    // Fills the lists (nothing ticked but the vertical force) and shows the window modally.
    void Executer();
    // The lists filled as Executer does, without showing the window.
    void Remplir();
    void BBcalculerClick();
    void BBcopierClick();
    // The marker of a clicked item follows its tick; the list is sorted again.
    void ClickCheck(QListWidget* liste, QListWidgetItem* item);

    QListWidget* CLBxChrg;
    QListWidget* CLBxAppuis;
    QListWidget* CLBxSignes;
    QComboBox* CmBxRepSorties;
    QButtonGroup* RGSeparateur;
    QPushButton* BBcalculer;
    QPushButton* BBcopier;
    QPushButton* BBfermer;
    QPlainTextEdit* MmVisu;
};

namespace UdescChargesGui {

// The single window, created by InstallerRoutinesFenetres.
extern TFdescCharges* FdescCharges;
void InstallerRoutinesFenetres();
void LibererFenetres();

} // namespace UdescChargesGui
