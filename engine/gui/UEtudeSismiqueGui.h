#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

// The window "Calcul des chargements modaux": the listings of the modal masses (WBMM) and of the
// kept vectors (WBVM) of the seismic study, for the user to accept; OK adds the modal load
// columns.
class TFEtudeSismique : public QDialog
{
public:
    explicit TFEtudeSismique(QWidget* parent = nullptr);

    // The modal masses and their texts, without the window.
    static void Calculer();
    // Both listings into their pages, the window shown modally; on OK the modal load columns and
    // the correlation matrices. The per-mode ratios and the vector list are emptied and the
    // listing writer given back its default page in every case. True on OK.
    bool executer();

    QTextBrowser* WBMM;
    QTextBrowser* WBVM;
    QPushButton* BBOK;
    QPushButton* BBAnnuler;
};

namespace UEtudeSismiqueGui {

// What the main window installs as UCalcul::AfficherEtudeSismique.
bool AfficherEtudeSismique();

} // namespace UEtudeSismiqueGui
