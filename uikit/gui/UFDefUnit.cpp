/*
 * Lets the user edit the units table and the system of units that UUnites holds as shared data,
 * working directly on them rather than on a private copy. The grid cells hold no text: the
 * delegate asks the form to paint each one from the table. A click sets SelectionJUTU,
 * MajControles fills the lower lists from that cell, and a choice in them is written back by
 * CmBxUDChange and repainted. executer keeps a snapshot to undo these changes when the dialog is
 * not accepted. Constructing the form resets that data, so create it before loading a table.
 */
#include "uikit/gui/UFDefUnit.h"

#include "foundation/CwinReg.h"
#include "foundation/Exception.h"
#include "foundation/HtmlHelpAPIqz.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "study/UUnites.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace UUnites;

namespace {

const QString PageAide = QStringLiteral("fenetre_defunit.htm");
// WRRangeReg and WRChargeReg share this name; a change here would leave settings already stored
// under the old one unread.
const QString ValeurReglages = QStringLiteral("DefinitionUnites");

TFDefUnit::TProcExecModal& ProcExecModal()
{
    static TFDefUnit::TProcExecModal proc;
    return proc;
}

// Every cell is drawn by the form, as the grid's owner-draw event does.
class TDelegueSGU : public QStyledItemDelegate
{
public:
    // The view does not own its delegate, so the parent passed here is what frees it; FFiche is
    // only borrowed.
    TDelegueSGU(const TFDefUnit* fiche, QObject* parent) : QStyledItemDelegate(parent), FFiche(fiche) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FFiche->SGUDrawCell(painter, option.rect, index.column(), index.row());
    }

private:
    const TFDefUnit* FFiche;
};

// Any value outside the two systems reads as metric (as the core does).
int Systeme()
{
    return SystemeUnites == 1 ? 1 : 0;
}

// Turns an exception of the defaults routines into a message box, so that it does not escape from
// a slot into Qt's event loop.
void SignalerErreur(const Exception& e)
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = e.Message();
    m.Genre = KQZR::Utils::TGenreMessage::Erreur;
    KQZR::Utils::AfficherMessage(m);
}

} // namespace

TFDefUnit::TFDefUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDefUnit"));
    setWindowTitle(QStringLiteral("Définition des unités et décimales"));

    auto* general = new QHBoxLayout(this);
    auto* gauche = new QVBoxLayout;
    general->addLayout(gauche, 1);

    auto* haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Système :"), this));
    CmBxSysU = new QComboBox(this);
    CmBxSysU->setObjectName(QStringLiteral("CmBxSysU"));
    // The position in the list is the system number itself: CmBxSysUChange stores the index as it
    // is, so the order must stay that of NomsSystemes.
    for (const char* nom : NomsSystemes)
        CmBxSysU->addItem(QString::fromUtf8(nom));
    haut->addWidget(CmBxSysU);
    haut->addStretch(1);
    gauche->addLayout(haut);

    SGU = new QTableWidget(this);
    SGU->setObjectName(QStringLiteral("SGU"));
    SGU->horizontalHeader()->hide();
    SGU->verticalHeader()->hide();
    SGU->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The form draws the selected cell itself (SelectionJUTU); Qt only moves the current cell.
    SGU->setSelectionMode(QAbstractItemView::NoSelection);
    SGU->setShowGrid(true);
    SGU->setItemDelegate(new TDelegueSGU(this, SGU));
    gauche->addWidget(SGU, 1);

    PnUD = new QWidget(this);
    PnUD->setObjectName(QStringLiteral("PnUD"));
    auto* bas = new QHBoxLayout(PnUD);
    bas->setContentsMargins(0, 0, 0, 0);
    bas->addWidget(new QLabel(QStringLiteral("Unité : "), PnUD));
    CmBxUnites = new QComboBox(PnUD);
    CmBxUnites->setObjectName(QStringLiteral("CmBxUnites"));
    bas->addWidget(CmBxUnites);
    bas->addWidget(new QLabel(QStringLiteral("Nb.décimales :"), PnUD));
    CmBxNDec = new QComboBox(PnUD);
    CmBxNDec->setObjectName(QStringLiteral("CmBxNDec"));
    for (int i = 0; i <= 9; ++i)
        CmBxNDec->addItem(QString::number(i));
    bas->addWidget(CmBxNDec);
    bas->addStretch(1);
    gauche->addWidget(PnUD);

    PnBtns = new QWidget(this);
    PnBtns->setObjectName(QStringLiteral("PnBtns"));
    auto* boutons = new QVBoxLayout(PnBtns);
    auto bouton = [&](const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, PnBtns);
        b->setObjectName(QString::fromLatin1(nom));
        // Otherwise the button with the focus would take Enter instead of OK.
        b->setAutoDefault(false);
        boutons->addWidget(b);
        return b;
    };
    BtSaveDefaut = bouton("BtSaveDefaut", QStringLiteral("=> défauts"));
    BtLoadDefaut = bouton("BtLoadDefaut", QStringLiteral("<= défauts"));
    boutons->addStretch(1);
    OKBtn = bouton("OKBtn", QStringLiteral("OK"));
    OKBtn->setDefault(true);
    BBann = bouton("BBann", QStringLiteral("Annuler"));
    BBaide = bouton("BBaide", QStringLiteral("Aide"));
    general->addWidget(PnBtns);

    // activated comes only from a choice by the user, not from clear or setCurrentIndex.
    // MajControles can therefore refill the lists without CmBxUDChange writing half-filled lists
    // into the table.
    connect(CmBxSysU, &QComboBox::activated, this, [this](int) { CmBxSysUChange(); });
    connect(CmBxUnites, &QComboBox::activated, this, [this](int) { CmBxUDChange(); });
    connect(CmBxNDec, &QComboBox::activated, this, [this](int) { CmBxUDChange(); });
    connect(SGU, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { SGUSelectCell(col, row); });
    connect(SGU, &QTableWidget::cellClicked, this, [this](int row, int col) { SGUMouseUp(col, row); });
    connect(BtSaveDefaut, &QPushButton::clicked, this, [this] { BtSaveDefautClick(); });
    connect(BtLoadDefaut, &QPushButton::clicked, this, [this] { BtLoadDefautClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBann, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBaide, &QPushButton::clicked, this, [this] { BBaideClick(); });

    WR = new TWinReg(this);
    WR->OnRangeReg = [this] { WRRangeReg(); };
    WR->OnChargeReg = [this] { WRChargeReg(); };

    resize(720, 239);
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(ecran->availableGeometry().center());
        move(r.topLeft());
    }

    FormCreate();
}

TFDefUnit::~TFDefUnit()
{
    // Clears the global pointer so that CreerFDefUnit can build a new instance after an owner has
    // deleted this one.
    if (UFDefUnit::FDefUnit == this)
        UFDefUnit::FDefUnit = nullptr;
}

void TFDefUnit::FormCreate()
{
    // Shared data, not fields: building the form puts the system to 0 and each section to its
    // default row.
    SystemeUnites = 0;
    // One row and one column more for the headings, so grid cell (row, col) stands for section row
    // - 1 and quantity col - 1.
    SGU->setRowCount(NbRubriques + 1);
    SGU->setColumnCount(NbGrandeurs + 1);
    for (int c = 0; c <= NbGrandeurs; ++c)
        SGU->setColumnWidth(c, 75);
    for (int r = 0; r <= NbRubriques; ++r)
        SGU->setRowHeight(r, 18);
    for (auto& r : TableUnites)
        r = RubriqueParDefaut();
}

TFDefUnit::TProcExecModal TFDefUnit::FixerProcExecModal(TProcExecModal proc)
{
    TProcExecModal ancien = ProcExecModal();
    ProcExecModal() = std::move(proc);
    return ancien;
}

bool TFDefUnit::executer()
{
    TRubriqueUnites copie[NbRubriques];
    std::copy(std::begin(TableUnites), std::end(TableUnites), copie);
    const quint8 systeme = SystemeUnites;

    SelectionJUTU = -1;
    SGU->setColumnWidth(0, 100);
    // No data cell is current when the dialog opens.
    SGU->setCurrentCell(-1, -1);
    SelectionJUTU = -1;
    MajControles();

    const int resultat = ProcExecModal() ? ProcExecModal()(*this) : exec();
    const bool ok = resultat == QDialog::Accepted;
    // Cancel, Esc and closing the window end up here alike. Only the table and the system are put
    // back.
    if (!ok) {
        std::copy(std::begin(copie), std::end(copie), TableUnites);
        SystemeUnites = systeme;
    }
    return ok;
}

void TFDefUnit::Str2Unites(const QString& su)
{
    // The prefix is needed: the bare name would find this method and call itself without end.
    UUnites::Str2Unites(su);
}

QString TFDefUnit::Unites2Str() const
{
    return UUnites::Unites2Str();
}

bool TFDefUnit::CaseAUnite(int section, int grandeur)
{
    return UUnites::CaseAUnite(section, grandeur);
}

bool TFDefUnit::CaseADecimales(int section, int grandeur)
{
    return UUnites::CaseADecimales(section, grandeur);
}

QString TFDefUnit::TexteCase(int col, int row) const
{
    if (row == 0 && col == 0)
        return QString();
    if (row == 0)
        return col <= NbGrandeurs ? QString::fromUtf8(NomsGrandeurs[col - 1]) : QString();
    if (col == 0)
        return row <= NbRubriques ? QString::fromUtf8(NomsRubriques[row - 1]) : QString();
    const int s = row - 1, q = col - 1;
    if (s >= NbRubriques || q >= NbGrandeurs)
        return QString();
    const TRubriqueUnites& r = TableUnites[s];
    QString texte;
    QString nom;
    double facteur = 0;
    // An index that names no unit of the current system shows nothing.
    if (r.Unites[q] > 0 && CaseAUnite(s, q) && UniteDe(Systeme(), q, r.Unites[q], nom, facteur)) {
        // Unit m with 3 decimals gives "m : 3" before StrSansBlancs; a cell without decimals gives
        // just the unit.
        texte = nom;
        if (CaseADecimales(s, q))
            texte += QStringLiteral(" : ") + QString::number(r.Decimales[q]);
    }
    return KQZR::StringUtils::StrSansBlancs(texte);
}

void TFDefUnit::SGUDrawCell(QPainter* painter, const QRect& rect, int col, int row) const
{
    const QPalette& p = palette();
    const bool fixe = row == 0 || col == 0;
    // The test for headings matters: row 1, column 0 gives 0 * 100 - 1 = -1, the same as no
    // selection, and would be highlighted.
    const bool choisie = !fixe && SelectionJUTU == (row - 1) * 100 + (col - 1);
    painter->save();
    painter->fillRect(rect, fixe ? p.button() : choisie ? p.highlight() : p.base());
    painter->setPen(choisie ? p.highlightedText().color() : p.text().color());
    painter->drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, TexteCase(col, row));
    painter->restore();
}

bool TFDefUnit::SelectionnerCase(int col, int row)
{
    const bool ok =
        col >= 1 && col <= NbGrandeurs && row >= 1 && row <= NbRubriques && CaseAUnite(row - 1, col - 1);
    // Row 3, column 4 gives 2 * 100 + 3 = 203, which / 100 and % 100 split back into section 2 and
    // quantity 3; this needs at most 100 quantities. A refused cell clears the selection.
    SelectionJUTU = ok ? (row - 1) * 100 + (col - 1) : -1;
    return ok;
}

void TFDefUnit::SGUSelectCell(int col, int row)
{
    // A keyboard move changes the selection only; the lower panel follows a mouse click.
    SelectionnerCase(col, row);
}

void TFDefUnit::SGUMouseUp(int col, int row)
{
    // Repeated for a click on the cell that is already current, for which Qt sends no
    // currentCellChanged.
    SelectionnerCase(col, row);
    SGU->viewport()->update();
    MajControles();
}

void TFDefUnit::MajControles()
{
    CmBxSysU->setCurrentIndex(Systeme());
    PnUD->setVisible(SelectionJUTU >= 0);
    if (SelectionJUTU >= 0) {
        const int s = SelectionJUTU / 100, q = SelectionJUTU % 100;
        CmBxUnites->clear();
        for (int i = 1; i <= NbUnites(Systeme(), q); ++i) {
            QString nom;
            double facteur = 0;
            UniteDe(Systeme(), q, i, nom, facteur);
            CmBxUnites->addItem(nom);
        }
        // Stored units start at 1 and list entries at 0: 3 becomes entry 2, and 0 becomes -1, an
        // empty choice. An index past the end of this system's list also shows empty.
        const int u = TableUnites[s].Unites[q] - 1;
        CmBxUnites->setCurrentIndex(u < CmBxUnites->count() ? u : -1);
        const bool decimales = CaseADecimales(s, q);
        CmBxNDec->setEnabled(decimales);
        const int d = TableUnites[s].Decimales[q];
        CmBxNDec->setCurrentIndex(decimales && d >= 0 && d < CmBxNDec->count() ? d : -1);
    }
    SGU->viewport()->update();
}

void TFDefUnit::CmBxSysUChange()
{
    // An empty list has index -1, which quint8 would turn into 255. The unit indexes in the table
    // are kept and read against the new system's list.
    SystemeUnites = quint8(std::max(0, CmBxSysU->currentIndex()));
    MajControles();
}

void TFDefUnit::CmBxUDChange()
{
    if (SelectionJUTU < 0)
        return;
    TRubriqueUnites& r = TableUnites[SelectionJUTU / 100];
    const int q = SelectionJUTU % 100;
    // A list that shows nothing leaves its value as it is.
    if (CmBxUnites->currentIndex() >= 0)
        r.Unites[q] = qint8(CmBxUnites->currentIndex() + 1);
    // Decimals are stored only when MajControles enabled the list for this cell.
    if (CmBxNDec->isEnabled() && CmBxNDec->currentIndex() >= 0)
        r.Decimales[q] = qint8(CmBxNDec->currentIndex());
    SGU->viewport()->update();
}

void TFDefUnit::BtSaveDefautClick()
{
    try {
        RangerUnitesParDefaut();
    } catch (const Exception& e) {
        SignalerErreur(e);
    }
}

// A failed load is reported, yet the lists are refreshed all the same, since MajControles stands
// outside the try.
void TFDefUnit::BtLoadDefautClick()
{
    try {
        ChargerUnitesParDefaut();
    } catch (const Exception& e) {
        SignalerErreur(e);
    }
    // The file may change the system and the selected cell: the lists follow the grid.
    MajControles();
}

void TFDefUnit::BBaideClick()
{
    HtmlHelpAPIqz::AfficherRubriqueAide(PageAide);
}

void TFDefUnit::WRRangeReg()
{
    WR->PutStr(ValeurReglages, Unites2Str());
}

void TFDefUnit::WRChargeReg()
{
    // Writes straight into the shared table without touching the lists; the next executer
    // refreshes them through MajControles.
    Str2Unites(WR->GetStr(ValeurReglages));
}

void TFDefUnit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SGU->setFocus();
}

void TFDefUnit::keyPressEvent(QKeyEvent* event)
{
    // The press is only swallowed, keeping it from the parent window; the help opens on release.
    if (event->key() == Qt::Key_F1) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFDefUnit::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        event->accept();
        BBaideClick();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

namespace UFDefUnit {

TFDefUnit* FDefUnit = nullptr;

TFDefUnit* CreerFDefUnit(QWidget* proprietaire)
{
    // The owner counts only at the first call; later calls return the existing window and ignore
    // it.
    if (!FDefUnit)
        FDefUnit = new TFDefUnit(proprietaire);
    return FDefUnit;
}

} // namespace UFDefUnit
