#pragma once

#include <QDialog>

#include <vector>

#include "engine/UCalculNonLineaire.h"

class QLabel;
class QListWidget;
class QPushButton;
class TBarreAvct;

// The window "Calcul non linéaire": the list of the calculation's lines, the count of the
// combinations, the progress over the combinations and within the one in progress, and the
// buttons that start and stop the calculation of its chain.
class TFCalNonLin : public QDialog
{
public:
    explicit TFCalNonLin(QWidget* parent = nullptr);

    // Shows the window modally (the calculation messages are not relayed to the main window while
    // it is open); true when the last calculation ended with "Fin du calcul".
    bool Executer(const std::vector<UCalculNonLineaire::TCombiNL>& chaine);
    void BBgoClick();
    void BBarretClick() { stop = true; }
    void AjouterInfoNL(const QString& texte);

    std::vector<UCalculNonLineaire::TCombiNL> Chaine;
    bool stop = false;
    bool Termine = false;
    QListWidget* LBinfo;
    QLabel* LbNbCombi;
    QLabel* LbCombiAct;
    TBarreAvct* BAvCombis;
    TBarreAvct* BAvCombiAct;
    QPushButton* BBgo;
    QPushButton* BBarret;
    QWidget* PnCalcul;
};

namespace UCalNonLinGui {

// The non-linear calculation in its window over the default chain: what the main window installs
// as UCalcul::CalculNonLineaire.
bool CalculAvecFenetre();

} // namespace UCalNonLinGui
