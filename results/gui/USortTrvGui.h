#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;

// "Sorties en travée": which in-span results to list. The two displacement boxes exclude each
// other: ticking one clears the other.
class TFSortTrv : public QDialog
{
public:
    explicit TFSortTrv(QWidget* parent = nullptr);

    // Modal; on OK true with G, L, E, C as ticked, otherwise false and the outputs untouched.
    bool execute(bool& G, bool& L, bool& E, bool& C);

    using TProcExecModal = std::function<int(TFSortTrv& fenetre)>;
    static TProcExecModal FixerProcExecModal(TProcExecModal proc);

    QCheckBox* CBDeplLocal;
    QCheckBox* CBDeplGeneral;
    QCheckBox* CBContraintes;
    QCheckBox* CBEfforts;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* BtAide;
};

namespace USortTrvGui {

QString PageAide();
// Makes TFSortTrv the choice of Usorttrv::ChoisirSortiesTravee.
void InstallerRoutinesFenetres();

} // namespace USortTrvGui
