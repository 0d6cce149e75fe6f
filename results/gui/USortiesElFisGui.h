#pragma once

#include "results/USortiesElFis.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Listage des contraintes dans les éléments finis": which elements, which stresses, at which
// position through the thickness, in which frame.
class TFSortiesElFis : public QDialog
{
public:
    explicit TFSortiesElFis(QWidget* parent = nullptr);

    // Modal; on OK true with the choices set from the controls, otherwise false and the choices
    // untouched.
    bool ChoisirSortiesElFis(USortiesElFis::TChoixSortiesElFis& choix);

    QLineEdit* EdNums;
    QComboBox* CBxEltAff;
    QComboBox* CBxPosiCtr;
    QComboBox* CBxRepCtr;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

namespace USortiesElFisGui {

// Makes TFSortiesElFis the choice of USortiesElFis::ListerElFis.
void InstallerRoutinesFenetres();

} // namespace USortiesElFisGui
