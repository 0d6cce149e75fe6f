/*
 * Lets the user pick cases, supports, signs and an output frame, then runs
 * UdescCharges::CalculerDescente on them. Remplir loads the lists from the model, ClickCheck keeps
 * them sorted as ticks change, and Choix turns the widgets into a TChoixDescente for both the
 * display and the copy. In the first two lists a tick means ignored, while in the list of signs it
 * means that the sign is kept. The rows come back through the shared ListeDescenteCharges, which
 * each button handler empties after use.
 */
#include "results/gui/UdescChargesGui.h"

#include "foundation/KQZR.HtmlUtils.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "results/UdescCharges.h"
#include "study/UGlobAnalyse.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each item carries two data: the model object under this role and, under the next one, the full
// text with its marker, which serves as the sort key.
constexpr int RoleObjet = Qt::UserRole;

// An item whose text starts with its marker: " " ticked (ignored), "*" kept; shown without it.
QListWidgetItem* Element(QListWidget* l, const QString& texte, void* objet)
{
    auto* it = new QListWidgetItem(texte.mid(1), l);
    it->setData(Qt::UserRole + 1, texte);
    it->setData(RoleObjet, QVariant::fromValue(objet));
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(texte.startsWith(u' ') ? Qt::Checked : Qt::Unchecked);
    return it;
}

// The list sorted by the full text (marker first): ticked items come first.
void Trier(QListWidget* l)
{
    QList<QListWidgetItem*> items;
    // takeItem removes the item without deleting it, so the same objects, with their ticks and
    // data, go back into the list below.
    while (l->count() > 0)
        items << l->takeItem(0);
    // A space sorts before "*", which puts the ticked items on top.
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return a->data(Qt::UserRole + 1).toString() < b->data(Qt::UserRole + 1).toString();
    });
    for (QListWidgetItem* it : items)
        l->addItem(it);
}

} // namespace

TFdescCharges::TFdescCharges(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FdescCharges"));
    setWindowTitle(QStringLiteral("Descente de charges"));
    resize(528, 334);
    setMinimumSize(519, 346);
    CLBxChrg = new QListWidget(this);
    CLBxChrg->setObjectName(QStringLiteral("CLBxChrg"));
    CLBxAppuis = new QListWidget(this);
    CLBxAppuis->setObjectName(QStringLiteral("CLBxAppuis"));
    CLBxSignes = new QListWidget(this);
    CLBxSignes->setObjectName(QStringLiteral("CLBxSignes"));
    // The order of these six rows matters: Remplir and Choix address them by index from 0 to 5.
    for (const char* t : {"efforts X", "efforts Y", "efforts Z", "moments X", "moments Y", "moments Z"}) {
        auto* it = new QListWidgetItem(QString::fromUtf8(t), CLBxSignes);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    CmBxRepSorties = new QComboBox(this);
    CmBxRepSorties->setObjectName(QStringLiteral("CmBxRepSorties"));
    RGSeparateur = new QButtonGroup(this);
    auto* espaces = new QRadioButton(QStringLiteral("espaces"), this);
    auto* tabs = new QRadioButton(QStringLiteral("tabulations"), this);
    // The button ids are what BBcopierClick passes to CalculerDescente: 0 for spaces, 1 for tabs.
    RGSeparateur->addButton(espaces, 0);
    RGSeparateur->addButton(tabs, 1);
    espaces->setChecked(true);
    BBcalculer = new QPushButton(QStringLiteral("&Calculer"), this);
    BBcopier = new QPushButton(QStringLiteral("&Copier"), this);
    BBfermer = new QPushButton(QStringLiteral("&Fermer"), this);
    MmVisu = new QPlainTextEdit(this);
    MmVisu->setObjectName(QStringLiteral("MmVisu"));
    MmVisu->setReadOnly(true);
    MmVisu->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(BBcalculer, &QPushButton::clicked, this, [this] { BBcalculerClick(); });
    connect(BBcopier, &QPushButton::clicked, this, [this] { BBcopierClick(); });
    connect(BBfermer, &QPushButton::clicked, this, &QDialog::accept);
    // The list of signs is left out, as its rows must not move.
    for (QListWidget* l : {CLBxChrg, CLBxAppuis})
        connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem* it) { ClickCheck(l, it); });

    auto groupe = [this](const QString& titre, QWidget* w) {
        auto* g = new QGroupBox(titre, this);
        auto* v = new QVBoxLayout(g);
        v->addWidget(w);
        return g;
    };
    auto* haut = new QHBoxLayout;
    haut->addWidget(groupe(QStringLiteral("Chargements ignorés"), CLBxChrg), 1);
    haut->addWidget(groupe(QStringLiteral("Appuis ignorés"), CLBxAppuis), 1);
    auto* signes = new QGroupBox(QStringLiteral("Signes"), this);
    auto* vs = new QVBoxLayout(signes);
    vs->addWidget(new QLabel(QStringLiteral("repère des sorties :"), signes));
    vs->addWidget(CmBxRepSorties);
    vs->addWidget(new QLabel(
        QStringLiteral("Les signes des réactions\nd'appui seront inversés,\nsauf pour :"), signes));
    vs->addWidget(CLBxSignes);
    haut->addWidget(signes);
    auto* sep = new QGroupBox(QStringLiteral("Sép. colonnes"), this);
    auto* vsep = new QVBoxLayout(sep);
    vsep->addWidget(espaces);
    vsep->addWidget(tabs);
    auto* boutons = new QVBoxLayout;
    boutons->addWidget(sep);
    boutons->addWidget(BBcalculer);
    boutons->addWidget(BBcopier);
    boutons->addWidget(BBfermer);
    boutons->addStretch();
    haut->addLayout(boutons);
    auto* l = new QVBoxLayout(this);
    l->addLayout(haut, 1);
    l->addWidget(MmVisu, 1);
}

void TFdescCharges::Remplir()
{
    // Element sets data on items already in their list, and each change would emit itemChanged and
    // run ClickCheck, sorting the list in the middle of the fill.
    const QSignalBlocker b1(CLBxChrg), b2(CLBxAppuis);
    CLBxChrg->clear();
    CLBxAppuis->clear();
    // The number is padded to six places so that sorting by text follows the numbers: case 7 comes
    // before case 12 because a space sorts before "1". The items hold plain pointers to the cases,
    // so the list must be filled again once these are deleted.
    for (TChrgt* ch : UO_Chrgt::CasResolus)
        if (ch->ChListable)
            Element(CLBxChrg, QString::asprintf("*%6d ", int(ch->NuCCM())) + ch->NomChrgt(), ch);
    // A null list of support nodes simply leaves the list of supports empty.
    for (qint32 i = 0; UO_Noeud::NoeudsAppuis && i < UO_Noeud::NoeudsAppuis->Count(); ++i) {
        TNoeud* n = UO_Noeud::NoeudsAppuis->Items(i);
        Element(CLBxAppuis, u'*' + UdescCharges::LibelleAppui(n), n);
    }
    Trier(CLBxChrg);
    Trier(CLBxAppuis);
    CmBxRepSorties->clear();
    // Row 0 must stay the general frame, because Choix looks up a named frame only for the rows
    // after it.
    CmBxRepSorties->addItem(QStringLiteral("rep.général"));
    for (const QString& n : UO_Repere::ListerNomsReperes().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        CmBxRepSorties->addItem(n);
    CmBxRepSorties->setCurrentIndex(0);
    // The vertical force is ticked: row 2, "efforts Z", when Z is the vertical axis, otherwise row
    // 1, "efforts Y".
    for (int i = 0; i < 6; ++i)
        CLBxSignes->item(i)->setCheckState(i == (UGlobAnalyse::AxeVerticalZ ? 2 : 1) ? Qt::Checked
                                                                                     : Qt::Unchecked);
    MmVisu->clear();
}

void TFdescCharges::Executer()
{
    // Each opening starts from the defaults again, except for the column separator, which Remplir
    // does not touch.
    Remplir();
    exec();
}

void TFdescCharges::ClickCheck(QListWidget* liste, QListWidgetItem* item)
{
    // setData below would emit itemChanged again and call this method from within itself.
    const QSignalBlocker b(liste);
    QString t = item->data(Qt::UserRole + 1).toString();
    // Only the marker changes: "*     7 " becomes "      7 " when ticked, and the sort then moves
    // the item up among the ignored ones.
    t[0] = item->checkState() == Qt::Checked ? u' ' : u'*';
    item->setData(Qt::UserRole + 1, t);
    Trier(liste);
    // Sorting took every item out of the list, so the clicked one is made current again at its new
    // row.
    liste->setCurrentItem(item);
}

namespace {

// Gathers what is kept, hence the unticked cases and supports, in the order shown. The pointers
// were stored as void*, so each list must be read back with the type that Remplir put in it.
UdescCharges::TChoixDescente Choix(const TFdescCharges& f)
{
    UdescCharges::TChoixDescente c;
    for (int i = 0; i < f.CLBxChrg->count(); ++i)
        if (f.CLBxChrg->item(i)->checkState() != Qt::Checked)
            c.Cas.push_back(static_cast<TChrgt*>(f.CLBxChrg->item(i)->data(RoleObjet).value<void*>()));
    for (int i = 0; i < f.CLBxAppuis->count(); ++i)
        if (f.CLBxAppuis->item(i)->checkState() != Qt::Checked)
            c.Appuis.push_back(static_cast<TNoeud*>(f.CLBxAppuis->item(i)->data(RoleObjet).value<void*>()));
    // For row 0, Repere keeps its initial value.
    if (f.CmBxRepSorties->currentIndex() > 0)
        c.Repere = UO_Repere::TrouverRepere(f.CmBxRepSorties->currentText());
    for (int i = 0; i < 6; ++i)
        c.SigneGarde[size_t(i)] = f.CLBxSignes->item(i)->checkState() == Qt::Checked;
    return c;
}

} // namespace

void TFdescCharges::BBcalculerClick()
{
    // The display always uses separator 0, whichever button is chosen; that choice only affects
    // the copy.
    UdescCharges::CalculerDescente(Choix(*this), 0);
    MmVisu->setPlainText(UdescCharges::ListeDescenteCharges.join(u'\n'));
    UdescCharges::ListeDescenteCharges.clear();
}

void TFdescCharges::BBcopierClick()
{
    // checkedId gives -1 when no button is checked, which max turns into 0, the spaces.
    UdescCharges::CalculerDescente(Choix(*this), std::max(0, RGSeparateur->checkedId()));
    // The last row also gets a line end: rows A and B give "A\r\nB\r\n".
    KQZR::HtmlUtils::CopierTextePressePapiers(
        UdescCharges::ListeDescenteCharges.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), true);
    UdescCharges::ListeDescenteCharges.clear();
}

namespace UdescChargesGui {

TFdescCharges* FdescCharges = nullptr;

void InstallerRoutinesFenetres()
{
    if (!FdescCharges)
        FdescCharges = new TFdescCharges;
}

void LibererFenetres()
{
    // The window has no parent, so it is deleted here; a second call does nothing, since the
    // pointer is then null.
    delete FdescCharges;
    FdescCharges = nullptr;
}

} // namespace UdescChargesGui
