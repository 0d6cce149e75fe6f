#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// "Sélection de la langue pour les sorties": the output language of the listings, chosen among
// the languages of "textesndc.txt". The logic lives in USelLangue; this window only shows the
// list.
class TFSelLangue : public QDialog
{
public:
    explicit TFSelLangue(QWidget* parent = nullptr);

    // Fills the list (sorted) and selects the current language.
    void Remplir(const QStringList& langues, const QString& actuelle);
    // Shows the dialog modally at the mouse; true on OK.
    bool executer();

    // How executer shows the dialog modally; tests replace it to drive the dialog without a modal
    // loop. An empty function restores exec().
    using TProcExecModal = std::function<int(TFSelLangue& fenetre)>;
    static TProcExecModal FixerProcExecModal(TProcExecModal proc);

    QLabel* LbLangue;
    QComboBox* CBxLng;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

namespace USelLangueGui {

// Installs TFSelLangue as the dialog of USelLangue::ChoisirLangueSorties (once, at start-up, after
// the application object exists).
void InstallerRoutinesFenetres();

} // namespace USelLangueGui
