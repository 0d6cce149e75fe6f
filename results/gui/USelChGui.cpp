/*
 * Shows and edits the choice of load cases and time range that USelCh holds; the dialog keeps no
 * copy of it. Remplir and AfficherTemps copy USelCh::Etat() into the widgets, while the handlers
 * connected in the constructor write each edit back to it. USelCh opens the window through the
 * routine set by InstallerRoutinesFenetres, or through the one that executer passes, and both end
 * in MontrerModal. The window must exist before anything uses FSelCh, and LibererFenetres takes
 * the routine away before deleting it.
 */
#include "results/gui/USelChGui.h"

#include "foundation/gui/UExecModal.h"

#include "results/USelCh.h"

#include "foundation/CwinReg.h"
#include "foundation/gui/KQZR.UtilsGui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TFSelCh::TFSelCh(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelCh"));
    setWindowTitle(QStringLiteral("Définir les chargements à lister"));
    QFont police(QStringLiteral("Arial"));
    police.setPointSize(12);
    setFont(police);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    TbSChrgts = new QWidget;
    TbSChrgts->setObjectName(QStringLiteral("TbSChrgts"));
    CkLBxChrgts = new QListWidget(TbSChrgts);
    CkLBxChrgts->setObjectName(QStringLiteral("CkLBxChrgts"));
    BtTtSel = new QPushButton(QStringLiteral("tout sélectionner"), TbSChrgts);
    BtTtSel->setObjectName(QStringLiteral("BtTtSel"));
    // Without auto-default, this button does not take over the Enter key when it has the focus, so
    // Enter stays with OK.
    BtTtSel->setAutoDefault(false);
    BtTtDesel = new QPushButton(QStringLiteral("tout désélectionner"), TbSChrgts);
    BtTtDesel->setObjectName(QStringLiteral("BtTtDesel"));
    BtTtDesel->setAutoDefault(false);
    auto* boutonsCas = new QHBoxLayout;
    boutonsCas->addWidget(BtTtSel);
    boutonsCas->addStretch(1);
    boutonsCas->addWidget(BtTtDesel);
    auto* pageCas = new QVBoxLayout(TbSChrgts);
    pageCas->setContentsMargins(4, 4, 4, 4);
    pageCas->setSpacing(4);
    pageCas->addWidget(CkLBxChrgts, 1);
    pageCas->addLayout(boutonsCas);
    PageControl->addTab(TbSChrgts, QStringLiteral("chargements"));

    TbSPdt = new QWidget;
    TbSPdt->setObjectName(QStringLiteral("TbSPdt"));
    CkBxPdt = new QCheckBox(QStringLiteral("lister les pas de temps (sorties tabulées conseillées)"), TbSPdt);
    CkBxPdt->setObjectName(QStringLiteral("CkBxPdt"));
    // The window keeps its size: a long caption is cut rather than widening it.
    CkBxPdt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    LbInfoNbPas = new QLabel(TbSPdt);
    LbInfoNbPas->setObjectName(QStringLiteral("LbInfoNbPas"));
    LbInfoLimites = new QLabel(TbSPdt);
    LbInfoLimites->setObjectName(QStringLiteral("LbInfoLimites"));
    LbInfoLimites->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LbDeb = new QLabel(QStringLiteral("Temps du début de listage (en sec) :"), TbSPdt);
    EdDeb = new QLineEdit(TbSPdt);
    EdDeb->setObjectName(QStringLiteral("EdDeb"));
    LbFin = new QLabel(QStringLiteral("Temps de fin de listage (en sec) :"), TbSPdt);
    EdFin = new QLineEdit(TbSPdt);
    EdFin->setObjectName(QStringLiteral("EdFin"));
    auto* temps = new QGridLayout;
    temps->addWidget(LbDeb, 0, 0);
    temps->addWidget(EdDeb, 0, 1);
    temps->addWidget(LbFin, 1, 0);
    temps->addWidget(EdFin, 1, 1);
    auto* pagePdt = new QVBoxLayout(TbSPdt);
    pagePdt->setContentsMargins(4, 4, 4, 4);
    pagePdt->setSpacing(2);
    pagePdt->addWidget(CkBxPdt);
    pagePdt->addWidget(LbInfoNbPas);
    pagePdt->addWidget(LbInfoLimites);
    pagePdt->addLayout(temps);
    pagePdt->addStretch(1);
    // This page must stay the second one added: Remplir enables or disables it by its index, 1.
    PageControl->addTab(TbSPdt, QStringLiteral("pas de temps"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(OKBtn);
    boutons->addWidget(CancelBtn);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    l->addWidget(PageControl, 1);
    l->addLayout(boutons);

    // The state follows the window at once, so that Cancel finds it to put back.
    connect(CkLBxChrgts, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Row k of the list stands for Coches[k], so the rows must keep the order of Items. row()
        // gives -1 for an item that is not in the list, and a row beyond the end of Coches leaves
        // the state alone.
        std::vector<bool>& coches = USelCh::Etat().Coches;
        const int k = CkLBxChrgts->row(item);
        if (k >= 0 && size_t(k) < coches.size())
            coches[size_t(k)] = item->checkState() == Qt::Checked;
    });
    connect(CkBxPdt, &QCheckBox::toggled, this, [](bool coche) { USelCh::Etat().ListerPasDeTemps = coche; });
    connect(EdDeb, &QLineEdit::editingFinished, this, [this] { EdExit(); });
    connect(EdFin, &QLineEdit::editingFinished, this, [this] { EdExit(); });
    connect(BtTtSel, &QPushButton::clicked, this, [this] { BtTtSelDeselClick(1); });
    connect(BtTtDesel, &QPushButton::clicked, this, [this] { BtTtSelDeselClick(0); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // A time typed and not yet left counts.
        EdExit();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    WR = new TWinReg(this);
    resize(401, 199);
}

bool TFSelCh::executer(bool init)
{
    // The reset refills the widgets without showing the window, so it cannot be cancelled.
    if (init) {
        USelCh::InitialiserChoix();
        Remplir();
        return true;
    }
    const bool ok = USelCh::ChoisirChargements([this] { return MontrerModal(); });
    // The widgets are filled again because the state may no longer be what the dialog last showed,
    // for instance after Cancel.
    Remplir();
    return ok;
}

// The widgets are refilled at each opening, since the state can change while the window is hidden.
// Closing by any way other than acceptance gives false.
bool TFSelCh::MontrerModal()
{
    Remplir();
    KQZR::UtilsGui::PlacerFicheSouris(this);
    const int r = TExecModal<TFSelCh>::Executer(*this);
    return r == QDialog::Accepted;
}

void TFSelCh::EdExit()
{
    // Both texts are handed over together, whichever box was left. The boxes are then rewritten
    // from the state, so they show what USelCh kept and not necessarily what was typed.
    USelCh::QuitterTemps(EdDeb->text(), EdFin->text());
    AfficherTemps();
}

void TFSelCh::BtTtSelDeselClick(int tag)
{
    // The ticks are changed in the state first and the list is rebuilt from it, so the itemChanged
    // handler plays no part here.
    USelCh::CocherTout(tag == 1);
    Remplir();
}

void TFSelCh::Remplir()
{
    const USelCh::TEtatSelCh& e = USelCh::Etat();
    {
        // The handler of itemChanged writes into Coches, which this loop reads; blocking the
        // list's signals keeps the rebuild from changing its own source.
        const QSignalBlocker bloque(CkLBxChrgts);
        CkLBxChrgts->clear();
        for (qsizetype k = 0; k < e.Items.size(); ++k) {
            auto* item = new QListWidgetItem(e.Items[k]);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A case without an entry in Coches shows as unticked: with 5 items and 3 ticks, rows
            // 3 and 4 are unticked.
            const bool coche = size_t(k) < e.Coches.size() && e.Coches[size_t(k)];
            item->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
            CkLBxChrgts->addItem(item);
        }
    }
    PageControl->setTabEnabled(1, e.PageTempsActive);
    TbSPdt->setEnabled(e.PageTempsActive);
    // Each refill returns to the page of the cases, which also avoids staying on the time page
    // when it has just been disabled.
    PageControl->setCurrentIndex(0);
    {
        // Only a click of the user should write ListerPasDeTemps, so toggled is held back while
        // the box is set from it.
        const QSignalBlocker bloque(CkBxPdt);
        CkBxPdt->setChecked(e.ListerPasDeTemps);
    }
    LbInfoNbPas->setText(e.InfoNbPas);
    LbInfoLimites->setText(e.InfoLimites);
    AfficherTemps();
}

// Kept apart from Remplir so that leaving a time box refreshes the two texts without rebuilding
// the list or changing the page.
void TFSelCh::AfficherTemps()
{
    const USelCh::TEtatSelCh& e = USelCh::Etat();
    const QSignalBlocker bd(EdDeb);
    const QSignalBlocker bf(EdFin);
    EdDeb->setText(e.txdeb);
    EdFin->setText(e.txfin);
}

TFSelCh::TProcExecModal TFSelCh::FixerProcExecModal(TProcExecModal proc)
{
    return TExecModal<TFSelCh>::Fixer(std::move(proc));
}

namespace USelChGui {

TFSelCh* FSelCh = nullptr;

void InstallerRoutinesFenetres()
{
    // A second call keeps the existing window and only sets the routine again.
    if (!FSelCh)
        FSelCh = new TFSelCh;
    // The window is looked up at the time of the call; with none, the answer is false, as for
    // Cancel.
    USelCh::FixerProcChoisirChargements([] { return FSelCh && FSelCh->MontrerModal(); });
}

void LibererFenetres()
{
    // The routine goes first, so that USelCh can no longer reach the window being deleted. The
    // window has no parent to delete it, and the pointer is cleared so that a later installation
    // creates a new one.
    USelCh::FixerProcChoisirChargements({});
    delete FSelCh;
    FSelCh = nullptr;
}

} // namespace USelChGui
