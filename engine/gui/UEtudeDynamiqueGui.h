#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QTextEdit;

// The window "étude dynamique : validation des masses modales": the modal-mass text of the
// time-history study, for the user to accept before the static solution.
class TFEtudeDynamique : public QDialog
{
public:
    explicit TFEtudeDynamique(QWidget* parent = nullptr);

    // The time-history study without the window (modal masses, exciters, history).
    static void Calculer();
    // Shows the modal-mass text modally, then frees the generalised masses; true on OK.
    bool executer();

    QTextEdit* REd;
    QPushButton* BBOK;
    QPushButton* BBAnnuler;
};

namespace UEtudeDynamiqueGui {

// The buttons "OK" (BBOK, the default) and "Annuler" (BBAnnuler) of a modal-mass window, wired to
// accept and reject.
QDialogButtonBox* BoutonsValidation(QDialog& f, QPushButton*& ok, QPushButton*& annuler);

// What the main window installs as UCalcul::AfficherEtudeDynamique.
bool AfficherEtudeDynamique();

} // namespace UEtudeDynamiqueGui
