#pragma once

#include "app/UAideEditeur.h"

#include <QPoint>
#include <QTabWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QToolButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TColorEditGui;
class TCustomTabsQZ;
class TNavigator;

// The aids below the editor of the main window: the typing-help page (the syntax lines matching
// the caret's line), the search page, and the hint window over the editor. The idle pass
// (AideEditeurAuRepos) updates them when the mouse or the caret has moved.
class TPageEditeur : public QTabWidget
{
public:
    explicit TPageEditeur(QWidget* parent = nullptr);

    // The active document's editor; none when no document is open.
    std::function<TColorEditGui*()> EditeurActif;
    // The editor page is the one shown (not the calculation or test page).
    std::function<bool()> PageEditeurVisible;

    void ChargerAideEditeur(const QString& chemin);
    const UAideEditeur::TAideEditeur& Aide() const { return FAide; }
    void AideEditeurAuRepos();
    void LBxAideEdClick(int ligne);
    void InsererLigneTexte(const QString& texte);

    // --- search page
    void AcEditRechRemplExecute();
    void BtRechTxtClick();
    void BtRemplTxtClick(bool sauter);
    void RechNavClick(int bouton); // 0 first, 1 previous, 2 next, 3 last
    void FermerRecherche();
    void MajBoutonsRecherche();
    bool RechercheVisible() const;

    bool DesactiverAideMsEd = false;
    bool DesactiverAideFrappeEd = false;
    QPoint SavMsPos;
    QPoint SavCarPos;

    QListWidget* LBxAideEd = nullptr;
    QLabel* FenetreAideEditeur = nullptr;
    QWidget* TbSedRech = nullptr;
    QLineEdit* EdRechTxt = nullptr;
    QLineEdit* EdRemplTxt = nullptr;
    QCheckBox* CkBxMinMaj = nullptr;
    QCheckBox* CkBxMotEntier = nullptr;
    QCheckBox* CkBxDepuisCurseur = nullptr;
    QCheckBox* CkBxRemplTout = nullptr;
    QCheckBox* CkBxDansSel = nullptr;
    QPushButton* BtRechTxt = nullptr;
    QPushButton* BtRemplTxt = nullptr;
    QPushButton* BtSauterTxt = nullptr;
    QPushButton* BtFermerRech = nullptr;
    TNavigator* RechNav = nullptr;
    QLabel* LbTxtNbTrouve = nullptr;
    QLabel* LbTxtNbRempla = nullptr;
    int NbTrouve = 0; // the count label's Tag

private:
    void LibererFenetreAide();
    UAideEditeur::TAideEditeur FAide;
};

// The navigation above the editor: the tabs to the blocks, the bookmark list, the previous and
// next bip buttons; and the summary list beside it. Each acts on the active editor.
class TNavigationEditeur : public QWidget
{
public:
    explicit TNavigationEditeur(QWidget* parent = nullptr);

    std::function<TColorEditGui*()> EditeurActif;
    // Told after a move (the commands' states follow the caret).
    std::function<void()> ApresDeplacement;

    void AllerALigne(int i);
    void TCNavClick(int onglet);
    void RemplirSignets();
    void SignetChoisi(const QString& texte);
    void TBtBipClick(bool suivant);
    // The summary from the analysis: line i shows its line i without its first 5 characters.
    void MajSommaire(const QString& texte);
    void LBxSommClick(int ligne);

    TCustomTabsQZ* TCNav = nullptr;
    QComboBox* CmBxRech = nullptr;
    QToolButton* TBtBipP = nullptr;
    QToolButton* TBtBipS = nullptr;
    QListWidget* LBxSomm = nullptr;
    QString TexteSommaire;
};
