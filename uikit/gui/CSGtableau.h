#pragma once

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

class TDoUndo;
class TSGtableau;

// A grid of text cells with one title row (the header), columns described by one text
// ("|50GDA|25CCB|25DDC"), data held as one line per row with cells separated by CodeSep, a coded
// text form, undoable cell edits (TDoUndo) and column sort requests. Failures: none; cells and
// rows outside the grid read empty and are not written.

using TAffiCellEvent = std::function<void(int ACol, int ARow, const QRect& ARect, QString& Txt)>;
using TSelectCellEvent = std::function<void(int ACol, int ARow, bool& CanSelect)>;
using TExitEditorEvent = std::function<void(QObject* Sender, int ACol, int ARow, const QString& Text)>;
using TSortEvent = std::function<void(int ixcol, QChar triAD)>;

namespace CSGtableau {
// The office-document layer: types a TAB text into the table at a bookmark. Headless: the
// bookmark and the text are recorded in Impressions.
using TProcImprimer = std::function<void(const QString& NomSignet, const QString& Texte)>;
TProcImprimer FixerProcImprimer(TProcImprimer proc);
struct TImpression
{
    QString Signet;
    QString Texte;
};
const QList<TImpression>& Impressions();
void EffacerImpressions();
} // namespace CSGtableau

// The cell editor: leaving it fires the grid's OnExitEditor.
class TInplaceEdit1 : public QLineEdit
{
public:
    TInplaceEdit1(TSGtableau* grille, QWidget* parent);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    TSGtableau* FGrille;
};

class TSGtableau : public QTableView
{
public:
    explicit TSGtableau(QWidget* AOwner = nullptr);
    ~TSGtableau() override;

    void Init();
    // Grid rows, the title row included.
    int RowCount() const { return FRowCount; }
    void SetRowCount(int n);
    int ColCount() const { return FColCount; }

    QString TitresCols() const { return FTitresCols; }
    void SetTitresCols(const QString& v);
    int CodeSep() const { return FCodeSep; }
    void SetCodeSep(int c) { FCodeSep = quint8(c); }
    TDoUndo* CompDoUndo() const { return FCompDoUndo; }
    void SetCompDoUndo(TDoUndo* d) { FCompDoUndo = d; }
    bool virtuel() const { return Fvirtuel; }
    void SetVirtuel(bool v);
    bool Modifiable() const { return FModifiable; }
    void SetModifiable(bool v);
    bool SelectionLigne() const { return FSelectionLigne; }
    void SetSelectionLigne(bool v);

    QString AsLigText() const;
    void SetAsLigText(const QString& t);
    // Cell ACol of grid row ARow (row 0 is the title row: its title).
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& v);

    void Decoder(const QString& S, bool RowsMode, bool crlf);
    QString Coder(bool crlf) const;
    void Lire(QStringList& SL, bool RowsMode);
    void Ecrire(QStringList& SL) const;
    void Imprimer(const QString& NomSignet) const;
    QString MaxOfCol(int col) const;
    QString MinOfCol(int col) const;
    QString LastOfCol(int col) const;
    int FindRow(int col, const QString& S) const;

    QString LrgColsPc() const { return FLrgColsPc; }
    QString CtrgTitres() const { return FCtrgTitres; }
    QString CtrgLignes() const { return FCtrgLignes; }
    QString SensTri() const { return FSensTri; }
    QStringList Titres() const { return FTitres; }
    // Can grid row ARow (from 1) be selected.
    bool PeutSelectionner(int ACol, int ARow) const;
    // A text typed into a cell (the editor's changes go through it).
    void ModifierCellule(int ACol, int ARow, const QString& texte);
    // Column widths from the relative widths and the client width.
    void CalculerLargeurs();
    // A release on the title of a column: toggles its direction and fires OnSort.
    void ClicTitre(int col);

    TAffiCellEvent OnAffiCell;
    TSelectCellEvent OnSelectCell;
    TExitEditorEvent OnExitEditor;
    TSortEvent OnSort;

    // The text of a cell at the start of its edit.
    QString ValCellDebut;

protected:
    void resizeEvent(QResizeEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class TModeleSG;
    friend class TInplaceEdit1;
    QString Ligne(int r) const;
    void Rafraichir();
    Qt::Alignment Alignement(QChar c) const;

    QStringList Lignes;
    QString FTitresCols;
    QString _TitresCols;
    QStringList FTitres;
    QString FLrgColsPc;
    QString FCtrgTitres;
    QString FCtrgLignes;
    QString FSensTri;
    quint8 FCodeSep = 9;
    QChar SepTit;
    TDoUndo* FCompDoUndo = nullptr;
    QString ValCellOrig;
    int OldClientWidth = -1;
    bool Fvirtuel = false;
    bool FModifiable = true;
    bool FSelectionLigne = false;
    int FRowCount = 2;
    int FColCount = 2;
    QAbstractTableModel* FModele;
};
