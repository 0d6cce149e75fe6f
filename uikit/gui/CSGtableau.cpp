/*
 * Shows and edits a text grid in which each row is one string holding its cells, cut by a
 * separator character. Grid row 0 is the title row, drawn by the header; the model serves the
 * rest, so model row r is grid row r + 1. Typing in a cell goes from the inline editor to
 * ModifierCellule, which writes through SetCells directly or as an undoable action. Changes of
 * structure go through Rafraichir, which resets the model. The contents can also be coded into a
 * single string, read back, or printed through a replaceable procedure.
 */
#include "uikit/gui/CSGtableau.h"

#include "foundation/CDoUndo.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "foundation/UHandles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

using namespace KQZR::StringUtils;

namespace CSGtableau {

namespace {

// A local static is created at first use, so the order in which static objects start up does not
// matter.
QList<TImpression>& Journal()
{
    static QList<TImpression> journal;
    return journal;
}

TProcImprimer& Proc()
{
    static TProcImprimer proc;
    return proc;
}

} // namespace

// Returns the procedure it replaces so that the caller can put it back. An empty one sends later
// prints to the journal.
TProcImprimer FixerProcImprimer(TProcImprimer proc)
{
    TProcImprimer ancien = Proc();
    Proc() = std::move(proc);
    return ancien;
}

const QList<TImpression>& Impressions()
{
    return Journal();
}

void EffacerImpressions()
{
    Journal().clear();
}

} // namespace CSGtableau

namespace {

// Lets an alignment string be shorter than the number of columns: missing places give the default.
QChar Car(const QString& s, int i, QChar defaut)
{
    return i >= 0 && i < s.size() ? s[i] : defaut;
}

} // namespace

// The grid's rows below the title row, and the title row as the header.
class TModeleSG : public QAbstractTableModel
{
public:
    explicit TModeleSG(TSGtableau* g) : QAbstractTableModel(g), G(g) {}

    int rowCount(const QModelIndex& p = QModelIndex()) const override
    {
        // A table has no child rows, hence 0 under a valid parent. The title row is not counted:
        // FRowCount 2 gives one row.
        return p.isValid() ? 0 : qMax(0, G->FRowCount - 1);
    }
    int columnCount(const QModelIndex& p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : G->FColCount;
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(G->Alignement(Car(G->FCtrgLignes, i.column(), u'G')) |
                                       Qt::AlignVCenter);
        // The editor gets the raw text; the display below gets it trimmed, with a space on each
        // side.
        if (role == Qt::EditRole)
            return G->Cells(i.column(), i.row() + 1);
        // Nothing is displayed until column titles have been set.
        if (role != Qt::DisplayRole || G->_TitresCols.trimmed().isEmpty())
            return {};
        // In virtual mode the stored text is not read, and OnAffiCell is handed an empty string.
        QString t = G->Fvirtuel ? QString()
                                : QStringLiteral(" ") + G->Cells(i.column(), i.row() + 1).trimmed() +
                                      QStringLiteral(" ");
        if (G->OnAffiCell)
            G->OnAffiCell(i.column(), i.row() + 1, G->visualRect(i), t);
        return t;
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal)
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(G->Alignement(Car(G->FCtrgTitres, s, u'C')) | Qt::AlignVCenter);
        if (role == Qt::DisplayRole && !G->_TitresCols.trimmed().isEmpty())
            return G->FTitres.value(s);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Virtual cells are not editable, whatever FModifiable says, as their text is not taken
        // from the grid.
        if (G->FModifiable && !G->Fvirtuel && i.isValid())
            f |= Qt::ItemIsEditable;
        return f;
    }
    // A reset makes the view drop its selection, current cell and open editors, so anything that
    // calls Rafraichir loses them.
    void Tout()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TSGtableau* G;
};

namespace {

class TDelegueSG : public QStyledItemDelegate
{
public:
    explicit TDelegueSG(TSGtableau* g) : QStyledItemDelegate(g), G(g) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        auto* e = new TInplaceEdit1(G, parent);
        const int col = i.column(), row = i.row() + 1;
        // textEdited comes from typing and not from setText, so filling the editor records no
        // change. The column and row are fixed when the editor is created, and each keystroke is
        // written to the grid at once.
        QObject::connect(e, &QLineEdit::textEdited, G,
                         [g = G, col, row](const QString& t) { g->ModifierCellule(col, row, t); });
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        G->ValCellDebut = G->Cells(i.column(), i.row() + 1);
        static_cast<QLineEdit*>(editor)->setText(G->ValCellDebut);
    }
    // Left empty because the typed text is already in the grid when the editor closes.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    TSGtableau* G;
};

} // namespace

TInplaceEdit1::TInplaceEdit1(TSGtableau* grille, QWidget* parent) : QLineEdit(parent), FGrille(grille)
{
    setFrame(false);
}

void TInplaceEdit1::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    const QModelIndex i = FGrille->currentIndex();
    // The cell reported is the grid's current one at that moment; with no current cell it is
    // column -1, row 0.
    if (FGrille->OnExitEditor)
        FGrille->OnExitEditor(FGrille, i.column(), i.row() + 1, text());
}

TSGtableau::TSGtableau(QWidget* AOwner) : QTableView(AOwner)
{
    // The model comes first, since SetRowCount below resets it through Rafraichir.
    FModele = new TModeleSG(this);
    setModel(FModele);
    setItemDelegate(new TDelegueSG(this));
    verticalHeader()->hide();
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ClicTitre(c); });
    SetRowCount(2);
    setCurrentIndex(FModele->index(0, qMin(1, FColCount - 1)));
}

TSGtableau::~TSGtableau() = default;

// Letters other than G and C align right.
Qt::Alignment TSGtableau::Alignement(QChar c) const
{
    if (c == u'G')
        return Qt::AlignLeft;
    if (c == u'C')
        return Qt::AlignHCenter;
    return Qt::AlignRight;
}

void TSGtableau::Rafraichir()
{
    static_cast<TModeleSG*>(FModele)->Tout();
}

// Empties the text of the rows but keeps their number.
void TSGtableau::Init()
{
    for (QString& l : Lignes)
        l.clear();
    Rafraichir();
}

// n includes the title row, and Lignes is kept at FRowCount - 1 entries: n = 5 keeps four. Rows
// are removed or added at the end, so the remaining ones keep their text.
void TSGtableau::SetRowCount(int n)
{
    FRowCount = qMax(1, n);
    while (Lignes.size() > FRowCount - 1)
        Lignes.removeLast();
    while (Lignes.size() < FRowCount - 1)
        Lignes.append(QString());
    Rafraichir();
}

void TSGtableau::SetVirtuel(bool v)
{
    Fvirtuel = v;
    Rafraichir();
}

void TSGtableau::SetModifiable(bool v)
{
    FModifiable = v;
    setEditTriggers(v ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TSGtableau::SetSelectionLigne(bool v)
{
    FSelectionLigne = v;
    setSelectionBehavior(v ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Whole-row selection turns editing off; leaving that mode does not turn it on again.
    if (v)
        SetModifiable(false);
}

// The first character is the separator; each column then has two characters of width, a title
// alignment, a cell alignment and the title. "|20CGNom|10DDPrix" gives Nom, width 20, centred
// title and left cells, then Prix, width 10, both aligned right. An empty string changes nothing,
// and a lone separator hides the texts but keeps the columns.
void TSGtableau::SetTitresCols(const QString& v)
{
    if (v.isEmpty())
        return;
    FTitresCols = v;
    _TitresCols = v.mid(1);
    if (v.size() == 1)
        return;
    SepTit = v[0];
    const QStringList defs = _TitresCols.split(SepTit);
    FColCount = int(defs.size());
    FLrgColsPc.clear();
    FCtrgTitres.clear();
    FCtrgLignes.clear();
    FTitres.clear();
    for (const QString& d : defs) {
        // Padded to two characters so that the width of column c stays at position 2 * c, where
        // CalculerLargeurs reads it.
        FLrgColsPc += d.left(2).leftJustified(2, u' ');
        FCtrgTitres += d.size() > 2 ? d[2].toUpper() : QChar(u'C');
        FCtrgLignes += d.size() > 3 ? d[3].toUpper() : QChar(u'G');
        FTitres << d.mid(4);
    }
    FSensTri = QString(FColCount, u'A');
    Rafraichir();
    // Comes after the reset, because the header must already know the new columns before their
    // widths can be set.
    CalculerLargeurs();
}

// r counts from 1, as row 0 is the title row; a row outside the grid gives an empty string.
QString TSGtableau::Ligne(int r) const
{
    return r >= 1 && r <= Lignes.size() ? Lignes[r - 1] : QString();
}

QString TSGtableau::AsLigText() const
{
    return Lignes.join(QStringLiteral("\r\n"));
}

void TSGtableau::SetAsLigText(const QString& t)
{
    Lignes = t.split(QStringLiteral("\r\n"));
    // Called for its reset and to bring FRowCount into line with the new rows; no row is cut, as
    // the count is their number plus one.
    SetRowCount(int(Lignes.size()) + 1);
}

QString TSGtableau::Cells(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount)
        return QString();
    if (ARow == 0)
        return FTitres.value(ACol);
    return StrItemC(ACol, Ligne(ARow), QChar(FCodeSep));
}

void TSGtableau::SetCells(int ACol, int ARow, const QString& v)
{
    // The title row cannot be written here, and a cell outside the grid is ignored.
    if (ACol < 0 || ACol >= FColCount || ARow < 1 || ARow > Lignes.size())
        return;
    Lignes[ARow - 1] = StrModifierC(ACol, v, Lignes[ARow - 1], QChar(FCodeSep));
    const QModelIndex i = FModele->index(ARow - 1, ACol);
    emit FModele->dataChanged(i, i);
}

// Without an undo manager the text is written directly. With one, successive edits of the same
// cell are merged into one action, so a single undo goes back to the text before typing began.
void TSGtableau::ModifierCellule(int ACol, int ARow, const QString& texte)
{
    if (texte == Cells(ACol, ARow))
        return;
    if (!FCompDoUndo) {
        SetCells(ACol, ARow, texte);
        return;
    }
    const qint32 h = qint32(UHandles::HandleDe(this));
    // The action may outlive the grid; the guarded pointer turns null when the grid is destroyed
    // and the action then does nothing.
    QPointer<TSGtableau> moi(this);
    const TDudAction proc = [moi](TTypeAction t, TDUAction* a, bool& r) {
        if (!moi)
            return;
        if (t == duDO) {
            moi->SetCells(a->li1, a->li2, a->str);
            // After writing the new text the action keeps the old one, and undo and redo then swap
            // it with the cell. For a cell "a" typed into "abc", undo writes "a" and keeps "abc"
            // for redo.
            a->str = moi->ValCellOrig;
            r = true;
        } else if (t == duUNDO || t == duREDO) {
            const QString avant = moi->Cells(a->li1, a->li2);
            moi->SetCells(a->li1, a->li2, a->str);
            a->str = avant;
        }
    };
    QString nom;
    TDUAction* ac = nullptr;
    FCompDoUndo->PrecedenteAction(nom, ac);
    const QString libelle = QStringLiteral("modif texte cellule");
    // Merging needs the same label, column, row and grid handle, so the same cell of another grid
    // starts a new action. ValCellOrig is left alone here and still holds the text from before the
    // first edit.
    if (ac && nom == libelle && ac->li1 == ACol && ac->li2 == ARow && ac->li3 == h) {
        FCompDoUndo->MAJAction(proc, false, 1, ACol, ARow, h, 0, 0, texte);
    } else {
        // Must be set before DoAction, since the action reads it on duDO.
        ValCellOrig = Cells(ACol, ARow);
        FCompDoUndo->DoAction(libelle, proc, false, 1, ACol, ARow, h, 0, 0, texte);
    }
}

// Without crlf, the first character of S is the separator: "|a|b" gives rows "a" and "b". RowsMode
// fits the number of rows to the text; otherwise the count stays, extra rows are dropped and
// missing ones become empty. An empty S clears the rows.
void TSGtableau::Decoder(const QString& S, bool RowsMode, bool crlf)
{
    if (S.isEmpty()) {
        Init();
        return;
    }
    const QString sep = crlf ? QStringLiteral("\r\n") : QString(S[0]);
    QString corps = S.startsWith(sep) ? S.mid(sep.size()) : S;
    QStringList lignes = corps.split(sep);
    if (RowsMode) {
        Lignes = lignes;
        SetRowCount(int(lignes.size()) + 1);
    } else {
        for (int i = 0; i < Lignes.size(); ++i)
            Lignes[i] = lignes.value(i);
        Rafraichir();
    }
}

QString TSGtableau::Coder(bool crlf) const
{
    // Rows are separated by character 1, or by 2 when 1 already separates the cells. The leading
    // separator written below is what lets Decoder recognise it.
    const QString sep = crlf ? QStringLiteral("\r\n") : QString(QChar(FCodeSep == 1 ? 2 : 1));
    return sep + Lignes.join(sep);
}

void TSGtableau::Lire(QStringList& SL, bool RowsMode)
{
    Decoder(KQZR::UtilsInterface::DepilerChaine(SL), RowsMode, false);
}

// Adds one string for the whole grid, in the form that Lire decodes.
void TSGtableau::Ecrire(QStringList& SL) const
{
    SL.append(Coder(false));
}

void TSGtableau::Imprimer(const QString& NomSignet) const
{
    QString texte;
    for (int r = 1; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c)
            texte += u'\t' + Cells(c, r);
    // Removes the tab before the first cell. Rows have no mark of their own: two rows of two cells
    // give four texts separated by tabs.
    texte.remove(0, 1);
    if (CSGtableau::Proc())
        CSGtableau::Proc()(NomSignet, texte);
    else
        CSGtableau::Journal().append({NomSignet, texte});
}

// Compares as text, not as numbers, so "9" is above "10". Blank cells are skipped, and a blank
// column gives an empty string.
QString TSGtableau::MaxOfCol(int col) const
{
    QString m;
    bool premier = true;
    for (int r = 1; r < FRowCount; ++r) {
        const QString t = Cells(col, r).trimmed();
        if (!t.isEmpty() && (premier || t > m)) {
            m = t;
            premier = false;
        }
    }
    return m;
}

QString TSGtableau::MinOfCol(int col) const
{
    QString m;
    bool premier = true;
    for (int r = 1; r < FRowCount; ++r) {
        const QString t = Cells(col, r).trimmed();
        // The premier flag is needed because the initial empty string sorts before any text and
        // would otherwise never be replaced.
        if (!t.isEmpty() && (premier || t < m)) {
            m = t;
            premier = false;
        }
    }
    return m;
}

QString TSGtableau::LastOfCol(int col) const
{
    for (int r = FRowCount - 1; r >= 1; --r) {
        const QString t = Cells(col, r).trimmed();
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

// Returns an index counted from 0 below the title row, one less than the row Cells expects, or -1.
// Cells are trimmed but S is not, and case matters.
int TSGtableau::FindRow(int col, const QString& S) const
{
    for (int r = 1; r < FRowCount; ++r)
        if (Cells(col, r).trimmed() == S)
            return r - 1;
    return -1;
}

// A row can be entered if the one above has some text, so rows are filled without gaps; the first
// row and virtual grids are exempt. OnSelectCell is asked last, with the row counted from 0.
bool TSGtableau::PeutSelectionner(int ACol, int ARow) const
{
    if (ARow < 1 || ARow >= FRowCount)
        return false;
    bool peut = Fvirtuel || ARow == 1;
    if (!peut)
        for (int c = 0; c < FColCount && !peut; ++c)
            peut = !Cells(c, ARow - 1).isEmpty();
    if (peut && OnSelectCell)
        OnSelectCell(ACol, ARow - 1, peut);
    return peut;
}

void TSGtableau::CalculerLargeurs()
{
    const int client = viewport()->width();
    OldClientWidth = client;
    // Starting at 1 avoids a division by zero and keeps the sum of the columns within the view.
    // Widths 20 and 10 in 310 pixels give a total of 31, so 200 and 100.
    int total = 1;
    std::vector<int> lrg;
    for (int c = 0; c < FColCount; ++c) {
        bool ok = false;
        int w = FLrgColsPc.mid(2 * c, 2).trimmed().toInt(&ok);
        // A width that is not a number counts as 20.
        if (!ok)
            w = 20;
        lrg.push_back(w);
        total += w;
    }
    for (int c = 0; c < FColCount; ++c)
        setColumnWidth(c, lrg[size_t(c)] * client / total);
}

// Flips the direction and reports it; the rows are not sorted here. Columns start at A, so the
// first click gives D.
void TSGtableau::ClicTitre(int col)
{
    if (col < 0 || col >= FSensTri.size())
        return;
    FSensTri[col] = FSensTri[col] == u'A' ? u'D' : u'A';
    if (OnSort)
        OnSort(col, FSensTri[col]);
}

void TSGtableau::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    // A change of height alone leaves the widths as the user dragged them.
    if (viewport()->width() != OldClientWidth)
        CalculerLargeurs();
}

QModelIndex TSGtableau::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex r = QTableView::moveCursor(action, modifiers);
    // A refused move stays on the current cell. Staying in place is not checked, so OnSelectCell
    // is not called for it.
    if (r.isValid() && r != currentIndex() && !PeutSelectionner(r.column(), r.row() + 1))
        return currentIndex();
    return r;
}

void TSGtableau::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // A refused press is swallowed before the base class can select the cell or open its editor.
    if (i.isValid() && !PeutSelectionner(i.column(), i.row() + 1)) {
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void TSGtableau::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Rows get one and a half times the font height, 24 for a height of 16. They grow with the
        // font but do not shrink.
        const int h = QFontMetrics(font()).height() * 3 / 2;
        if (verticalHeader()->defaultSectionSize() < h)
            verticalHeader()->setDefaultSectionSize(h);
    }
}
