#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
class TWinReg;

// "Définir les chargements à lister": the load cases and the time steps that the result listings
// show. The state and the list belong to USelCh; the window shows the state and edits it.
class TFSelCh : public QDialog
{
public:
    explicit TFSelCh(QWidget* parent = nullptr);

    // init: the window rebuilt from the current results and the list reset to every solved case
    // (true). Otherwise shown modally at the mouse: OK builds the selection (true); Cancel puts
    // back the ticks and the time range it had when it opened (false).
    bool executer(bool init);
    // Leaving either time box.
    void EdExit();
    // "tout sélectionner" (tag 1) and "tout désélectionner" (tag 0).
    void BtTtSelDeselClick(int tag);
    // Shows the state, modally at the mouse; true on OK (the window side of the choice).
    bool MontrerModal();

    // How the window is shown modally; tests replace it to drive the window without a modal loop.
    // An empty function restores exec().
    using TProcExecModal = std::function<int(TFSelCh& fenetre)>;
    static TProcExecModal FixerProcExecModal(TProcExecModal proc);

    QTabWidget* PageControl;
    QWidget* TbSChrgts;
    QWidget* TbSPdt;
    QListWidget* CkLBxChrgts;
    QPushButton* BtTtSel;
    QPushButton* BtTtDesel;
    QCheckBox* CkBxPdt;
    QLabel* LbInfoNbPas;
    QLabel* LbInfoLimites;
    QLabel* LbDeb;
    QLineEdit* EdDeb;
    QLabel* LbFin;
    QLineEdit* EdFin;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TWinReg* WR;

private:
    // The widgets from USelCh's state.
    void Remplir();
    void AfficherTemps();
};

namespace USelChGui {

// The window, created by InstallerRoutinesFenetres (before the settings are loaded, so that its
// place is read with them) and living for the whole run; none before.
extern TFSelCh* FSelCh;

// Creates the window and makes it the one of USelCh::ChoisirChargements (once, at start-up, after
// the application object exists). LibererFenetres undoes it.
void InstallerRoutinesFenetres();
void LibererFenetres();

} // namespace USelChGui
