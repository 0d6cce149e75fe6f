#pragma once

#include "results/UDefList.h"

#include <QChar>
#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QWidget;
class TWinReg;

// The choice of the objects to list: the objects of one kind as a check list, the groups of that
// kind, a typed list text with its history, "Tout lister", and on request the working frame of
// node results or the note that the list forms one macro-bar. The answers are built by UDefList.
class TFDefList : public QDialog
{
public:
    explicit TFDefList(QWidget* parent = nullptr);

    TListeAff executer2(QChar NBACTP, const QString& tit, bool UnSeul, quint8 selSup, bool GrpSeul,
                        const QString& liste);
    TListeAff executer3(QChar NBACTP, const QString& tit, const QString& liste, bool UnSeul, quint8 selSup,
                        bool GrpSeul);
    // The width of the group list that the settings keep ("Splitter").
    int LargeurGroupes() const;
    // A tick in either list: with UnSeul_, the object ticked before is cleared.
    void LBClickCheck(QListWidget* liste, QListWidgetItem* item);

    // The modal results: OK, Cancel and "Tout lister".
    static constexpr int ResultatOK = QDialog::Accepted;
    static constexpr int ResultatAnnuler = QDialog::Rejected;
    static constexpr int ResultatTout = 12;

    // How the window is shown modally; tests replace it to drive the window without a modal loop.
    // An empty function restores exec().
    using TProcExecModal = std::function<int(TFDefList& fenetre)>;
    static TProcExecModal FixerProcExecModal(TProcExecModal proc);

    bool grpvis = false;
    bool UnSeul_ = false;
    qint32 typgrp = 0;

    QSplitter* Splitter;
    QWidget* PnGroupes;
    QLabel* LbGroupes;
    QListWidget* LBgroupes;
    QWidget* PnObjets;
    QLabel* LbObjets;
    QListWidget* LBObjets;
    QComboBox* CmBxGE;
    QStackedWidget* PnSup;
    QWidget* TbSrepere;
    QLabel* LbRepere;
    QComboBox* CmBxReperes;
    QWidget* TbSmacbar;
    QLabel* LbMacbar;
    QPushButton* BtToutLister;
    QPushButton* BtAide;
    QPushButton* CancelBtn;
    QPushButton* OKBtn;
    TWinReg* WR;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Remplir(const UDefList::TDemandeListe& demande);
    TListeAff Reponse(const UDefList::TDemandeListe& demande, int resultat);
    void BoutonParDefaut(QPushButton* bouton);
    void WRChargeReg();
    void WRRangeReg();

    // The objects and groups behind the items shown.
    std::vector<TObjXQ*> FObjets;
    std::vector<TGroupe*> FGroupes;
    // The group list's width, kept in the settings and given back to the splitter when shown.
    int FLargeurGroupes;
    void AppliquerLargeurGroupes();
    // The object list's remembered tick (the item ticked last, -1 none).
    int FCocheRetenue = -1;
};

namespace UDefListGui {

// The help page of the window.
QString PageAide();

// The window, created by InstallerRoutinesFenetres (before the settings are loaded, so that its
// splitter and place are read with them) and living for the whole run; none before.
extern TFDefList* FDefList;

// Creates the window and makes it the one of UDefList::DemanderListe2 / 3 (once, at start-up,
// after the application object exists). LibererFenetres undoes it.
void InstallerRoutinesFenetres();
void LibererFenetres();

} // namespace UDefListGui
