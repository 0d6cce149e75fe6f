#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QString>

#include <array>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TWinReg;

// Generic dialogs opened through one routine each: several values or texts, a check list, an
// input placed at a point, the expression pop-up of the typed boxes, a text viewer and editor,
// and the pop-up list of undo steps. Each routine creates its window, runs it and frees it
// (except the non-modal text window, which lives until it is closed or the program ends).
// Failures: none; a refused value is said in a message box (the message handler) and the
// value's box takes the focus again.

using TFSMresult = std::array<double, 10>;

namespace UDialoguesQZ {

bool SaisirValeurs(const QString& Cap, const QString& Tit, const QString& Txts, const QString& LimsI,
                   const QString& LimsS, const QString& ndec, TFSMresult& Valrs);
bool SaisirTextes(const QString& Cap, const QString& Tit, const QString& Txts, const QString& ctrl,
                  QString& data, const QString& sep);
// After OK the keys of the ticked lines, after Cancel those flagged exactly "T", each + CR LF.
void ChoisirDansListe(const QString& lines, const QString& caption, QString& keys);
// The same, telling whether OK was pressed.
bool ChoisirDansListe(const QString& lines, const QString& caption, QString& keys, bool& ok);
bool DemanderTexteEnPosition(const QString& caption, const QString& prompt, QPoint point, QString& text);
bool SaisirExpression(int X, int Y, int width, QString& text, const QString& hint);
bool EditerTexte(QString& text, bool commaList, bool editable, const QString& caption);
bool EditerTexteAvecInfo(QString& text, const QString& note, const QString& caption);
// The window when not modal (it then belongs to the application), nullptr when modal.
QWidget* AfficherTexte(const QString& caption, const QString& text, bool atMouse, bool modal);
bool AfficherTexteModal(const QString& caption, const QString& text, bool atMouse);
int ChoisirEtapesUR(QWidget* control, int X, int Y, int maxWidth, int minWidth, int height,
                    const QString& lines);

// A button that cancels its window (a Cancel button of these dialogs, a button box's reject
// button, a button marked with the property "annuler"): typed boxes let the focus go to it.
bool EstBoutonAnnuler(const QWidget* w);
// Frees the non-modal text windows still open.
void LibererFenetresTexte();

} // namespace UDialoguesQZ

// Values or texts, up to 10 lines.
class TFSaisieM : public QDialog
{
public:
    explicit TFSaisieM(QWidget* parent = nullptr);
    // Mode values (true) or texts; false when there is no line.
    bool executer(bool valeurs);
    // The check of a value's box; true when the value is stored.
    bool VerifierValeur(int k);

    QWidget* PnFen;
    QLabel* LTit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TWinReg* WR;
    std::array<QLabel*, 10> Labs{};
    std::array<QLineEdit*, 10> Edits{};
    int NbLignes = 0;
    QString NbDecs;
    std::array<QString, 10> TVals, TMinis, TMaxis;
    TFSMresult Vals{}, Minis{}, Maxis{};
    QString Ctrl;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void Disposer(int largeurEdit);
};

class TFSelListe2 : public QDialog
{
public:
    explicit TFSelListe2(QWidget* parent = nullptr);
    void BtCochDecochClick();
    void MajLibelle();

    QWidget* PnFen;
    QPushButton* BtCochDecoch;
    QListWidget* LBx;
    QWidget* PnBtns;
    QPushButton* BBok;
    QPushButton* BBann;
    TWinReg* WR;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TFInputQueryPos : public QDialog
{
public:
    explicit TFInputQueryPos(QWidget* parent = nullptr);
    // The window's top-left corner, kept on the screen once its size is known.
    void Placer(QPoint point);
    QWidget* PnGlb;
    QLabel* LbPrompt;
    QLineEdit* Ed;
    QPushButton* BBOK;
    QPushButton* BBann;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPoint FPoint;
    bool FPlacer = false;
};

class TFMiniInput : public QDialog
{
public:
    explicit TFMiniInput(QWidget* parent = nullptr);
    QWidget* Pn;
    QLabel* Label1;
    QLineEdit* Ed;
};

class TFMemoEdit : public QDialog
{
public:
    explicit TFMemoEdit(QWidget* parent = nullptr);
    void BtCopyPPClick();
    QString TexteMemo(bool commaList) const;
    void PlacerSousSouris();

    QWidget* PnFen;
    QPlainTextEdit* MmInfo;
    QPlainTextEdit* Memo;
    QWidget* PnBtns;
    QPushButton* BtCopyPP;
    QPushButton* BBok;
    QPushButton* BBann;
    TWinReg* WR;
};

class TFSelUR : public QWidget
{
public:
    explicit TFSelUR(QWidget* parent = nullptr);
    int executer();
    void Surligner(int n);
    void Choisir(int ix);
    void Quitter();

    QListWidget* LB;
    QWidget* PnMrg;
    QTimer* TimRpt;
    int LBactW = 0;
    int Fsavix = 0;
    int Fnbsel = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;
};
