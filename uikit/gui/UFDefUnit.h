#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class TWinReg;
class QPainter;
class QPushButton;
class QRect;
class QTableWidget;
class QWidget;

// "Définition des unités et décimales": edits the units table (a unit and a number of decimals
// per quantity and listing section, and the system of units). The logic of the units lives in
// UUnites; this window only shows and changes the table.
class TFDefUnit : public QDialog
{
public:
    explicit TFDefUnit(QWidget* parent = nullptr);
    ~TFDefUnit() override;

    // Runs the dialog modally over the units table; unless it closes with OK, the table and the
    // system are put back as they were. True for OK.
    bool executer();

    // The units text of the table (the core routines, reachable from the single instance).
    void Str2Unites(const QString& su);
    QString Unites2Str() const;

    // How executer shows the dialog modally; tests replace it to drive the dialog without a
    // modal loop. An empty function restores exec().
    using TProcExecModal = std::function<int(TFDefUnit& dialogue)>;
    static TProcExecModal FixerProcExecModal(TProcExecModal proc);

    // The text shown in a cell of the grid.
    QString TexteCase(int col, int row) const;
    // The selected cell as section × 100 + quantity, or -1.
    int Selection() const { return SelectionJUTU; }

    // Controls.
    QWidget* PnBtns;
    QPushButton* BtSaveDefaut;
    QPushButton* BtLoadDefaut;
    QPushButton* OKBtn;
    QPushButton* BBann;
    QPushButton* BBaide;
    QComboBox* CmBxSysU;
    QTableWidget* SGU;
    QWidget* PnUD;
    QComboBox* CmBxUnites;
    QComboBox* CmBxNDec;
    TWinReg* WR; // settings: the units text as "DefinitionUnites"

    // Events.
    void FormCreate();
    void SGUDrawCell(QPainter* painter, const QRect& rect, int col, int row) const;
    void SGUSelectCell(int col, int row);
    void SGUMouseUp(int col, int row);
    void CmBxSysUChange();
    void CmBxUDChange();
    void BtSaveDefautClick();
    void BtLoadDefautClick();
    void BBaideClick();
    void WRRangeReg();
    void WRChargeReg();

protected:
    void showEvent(QShowEvent* event) override;      // FormShow
    void keyReleaseEvent(QKeyEvent* event) override; // FormKeyUp
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MajControles();
    bool SelectionnerCase(int col, int row);
    static bool CaseAUnite(int section, int grandeur);
    static bool CaseADecimales(int section, int grandeur);

    int SelectionJUTU = -1;
};

namespace UFDefUnit {

// The single instance, created among the program's windows at start-up.
extern TFDefUnit* FDefUnit;
// Creates the single instance when it does not exist yet; returns it.
TFDefUnit* CreerFDefUnit(QWidget* proprietaire = nullptr);

} // namespace UFDefUnit
