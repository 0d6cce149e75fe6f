/*
 * Lets the user choose what to list: objects, groups or a typed text. InstallerRoutinesFenetres
 * makes one window and registers it with UDefList; a request then goes through executer2, where
 * Remplir loads the widgets, the window runs modally, and Reponse turns the widgets and the modal
 * result into a TListeAff. FObjets and FGroupes follow their lists row by row, which links a tick
 * back to its object. The group list's width passes between splitter, FLargeurGroupes and settings
 * through the WR hooks and the show and hide events.
 */
#include "results/gui/UDefListGui.h"

#include "foundation/gui/UExecModal.h"

#include "model/UO_Groupe.h"

#include "foundation/CwinReg.h"
#include "foundation/HtmlHelpAPIqz.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/gui/KQZR.UtilsGui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

// The group list's width: kept under this name, never below this.
const char* const NomSplitter = "Splitter";
constexpr int LargeurGroupesMin = 50;

// The label and the list come back through the reference arguments; both are children of the
// panel, so Qt deletes them with it.
QWidget* Panneau(QWidget* parent, const char* nom, QLabel*& titre, const QString& texte, QListWidget*& liste,
                 const char* nomListe)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(nom));
    titre = new QLabel(texte, p);
    liste = new QListWidget(p);
    liste->setObjectName(QString::fromLatin1(nomListe));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(titre);
    l->addWidget(liste, 1);
    return p;
}

QListWidgetItem* ItemCoche(const QString& texte, bool coche)
{
    auto* item = new QListWidgetItem(texte);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

TFDefList::TFDefList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDefList"));

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Without this a drag could fold the group panel to nothing in spite of its minimum width.
    Splitter->setChildrenCollapsible(false);
    PnGroupes = Panneau(Splitter, "PnGroupes", LbGroupes, QStringLiteral("Groupes"), LBgroupes, "LBgroupes");
    PnGroupes->setMinimumWidth(LargeurGroupesMin);
    PnObjets = Panneau(Splitter, "PnObjets", LbObjets, QStringLiteral("Eléments"), LBObjets, "LBObjets");
    Splitter->addWidget(PnGroupes);
    Splitter->addWidget(PnObjets);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);

    CmBxGE = new QComboBox(this);
    CmBxGE->setObjectName(QStringLiteral("CmBxGE"));
    CmBxGE->setEditable(true);
    // The history is kept by the answer, not by Enter.
    CmBxGE->setInsertPolicy(QComboBox::NoInsert);

    PnSup = new QStackedWidget(this);
    PnSup->setObjectName(QStringLiteral("PnSup"));
    // Made without a parent: PnSup takes ownership when addWidget puts the page in the stack.
    TbSrepere = new QWidget;
    TbSrepere->setObjectName(QStringLiteral("TbSrepere"));
    LbRepere = new QLabel(QStringLiteral("Repère actif "), TbSrepere);
    CmBxReperes = new QComboBox(TbSrepere);
    CmBxReperes->setObjectName(QStringLiteral("CmBxReperes"));
    CmBxReperes->setEditable(false);
    auto* lr = new QHBoxLayout(TbSrepere);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(LbRepere);
    lr->addWidget(CmBxReperes, 1);
    TbSmacbar = new QWidget;
    TbSmacbar->setObjectName(QStringLiteral("TbSmacbar"));
    LbMacbar = new QLabel(
        QStringLiteral(
            "la liste sera traitée comme une macro-barre pour affichage des déplacements relatifs"),
        TbSmacbar);
    LbMacbar->setWordWrap(true);
    auto* lm = new QHBoxLayout(TbSmacbar);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->addWidget(LbMacbar);
    PnSup->addWidget(TbSrepere);
    PnSup->addWidget(TbSmacbar);

    auto bouton = [this](const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        // An auto-default button would become the default on getting the focus, and Enter would no
        // longer follow BoutonParDefaut.
        b->setAutoDefault(false);
        return b;
    };
    BtToutLister = bouton("BtToutLister", QStringLiteral("Tout lister"));
    BtAide = bouton("BtAide", QStringLiteral("Aide"));
    CancelBtn = bouton("CancelBtn", QStringLiteral("Annuler"));
    OKBtn = bouton("OKBtn", QStringLiteral("OK"));
    OKBtn->setToolTip(QStringLiteral("accepte la sélection"));
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BtToutLister);
    boutons->addStretch(1);
    boutons->addWidget(BtAide);
    boutons->addWidget(CancelBtn);
    boutons->addWidget(OKBtn);

    auto* l = new QVBoxLayout(this);
    l->addWidget(Splitter, 1);
    l->addWidget(CmBxGE);
    l->addWidget(PnSup);
    l->addLayout(boutons);

    connect(LBgroupes, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { LBClickCheck(LBgroupes, item); });
    connect(LBObjets, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { LBClickCheck(LBObjets, item); });
    // textEdited comes from the user's typing and not from setEditText, so the text placed by
    // Remplir leaves "Tout lister" as the default.
    connect(CmBxGE->lineEdit(), &QLineEdit::textEdited, this, [this] { BoutonParDefaut(OKBtn); });
    connect(BtToutLister, &QPushButton::clicked, this, [this] { done(ResultatTout); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(ResultatOK); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(ResultatAnnuler); });
    connect(BtAide, &QPushButton::clicked, this,
            [] { HtmlHelpAPIqz::AfficherRubriqueAide(UDefListGui::PageAide()); });

    WR = new TWinReg(this);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };

    FLargeurGroupes = LargeurGroupesMin;
    resize(480, 400);
    AppliquerLargeurGroupes();
}

// Blocks until the window is answered. The widgets must be filled before the modal run; Reponse
// can still read them after it because closing the window hides it without destroying it.
TListeAff TFDefList::executer2(QChar NBACTP, const QString& tit, bool UnSeul, quint8 selSup, bool GrpSeul,
                               const QString& liste)
{
    const UDefList::TDemandeListe d = UDefList::DemandeListe(NBACTP, tit, UnSeul, selSup, GrpSeul, liste);
    Remplir(d);
    KQZR::UtilsGui::PlacerFicheSouris(this);
    CmBxGE->setFocus();
    const int r = TExecModal<TFDefList>::Executer(*this);
    return Reponse(d, r);
}

TListeAff TFDefList::executer3(QChar NBACTP, const QString& tit, const QString& liste, bool UnSeul,
                               quint8 selSup, bool GrpSeul)
{
    return executer2(NBACTP, tit, UnSeul, selSup, GrpSeul, liste);
}

// Resets what the last request left, since the same window serves each one; the history of CmBxGE
// is kept.
void TFDefList::Remplir(const UDefList::TDemandeListe& d)
{
    UnSeul_ = d.UnSeul;
    grpvis = UDefList::GroupesVisibles(d);
    typgrp = UDefList::TypeGroupeListe(d.NBACTP);
    setWindowTitle(d.tit);
    BoutonParDefaut(BtToutLister);

    FObjets.clear();
    FGroupes.clear();
    FCocheRetenue = -1;
    {
        const QSignalBlocker bo(LBObjets);
        LBObjets->clear();
        for (const UDefList::TObjetOffert& o : UDefList::ObjetsOfferts(d.NBACTP)) {
            LBObjets->addItem(ItemCoche(o.Texte, o.Objet->ObjSel()));
            // Pushed in the same step as the item: row i must stay FObjets[i], so the list must
            // not be sorted apart from the vector.
            FObjets.push_back(o.Objet);
            // Keeps the first ticked row: with two unticked objects and then a ticked one, count()
            // is 3 and row 2 is kept.
            if (FCocheRetenue < 0 && o.Objet->ObjSel())
                FCocheRetenue = LBObjets->count() - 1;
        }
    }
    PnObjets->setVisible(!d.GrpSeul);
    {
        const QSignalBlocker bg(LBgroupes);
        LBgroupes->clear();
        for (const auto& [texte, g] : UDefList::GroupesOfferts(d)) {
            LBgroupes->addItem(ItemCoche(texte, g->ObjSel()));
            FGroupes.push_back(g);
        }
    }

    PnSup->setVisible(d.selSup != 0);
    if (d.selSup == 1) {
        CmBxReperes->clear();
        CmBxReperes->addItems(UDefList::ReperesOfferts());
        // findText gives -1 for a frame that is not offered; qMax turns that into row 0.
        CmBxReperes->setCurrentIndex(qMax(0, CmBxReperes->findText(UDefList::RepereActuel())));
        PnSup->setCurrentWidget(TbSrepere);
    } else if (d.selSup == 2) {
        PnSup->setCurrentWidget(TbSmacbar);
    }
    CmBxGE->setEditText(d.liste);
}

// ResultatTout asks UDefList for the full listing, ResultatOK collects ticks and text, and any
// other result, such as that of Escape, gives the answer for a null object.
TListeAff TFDefList::Reponse(const UDefList::TDemandeListe& d, int resultat)
{
    const QString repere = d.selSup == 1 ? CmBxReperes->currentText() : QString();
    if (resultat == ResultatTout)
        return UDefList::ReponseToutLister(d, FObjets, repere);
    if (resultat != ResultatOK)
        return UDefList::ListeAffUnObjet(nullptr);

    std::vector<TObjXQ*> coches;
    for (int i = 0; i < LBObjets->count() && size_t(i) < FObjets.size(); ++i)
        if (LBObjets->item(i)->checkState() == Qt::Checked)
            coches.push_back(FObjets[size_t(i)]);
    std::vector<TGroupe*> groupes;
    for (int i = 0; i < LBgroupes->count() && size_t(i) < FGroupes.size(); ++i)
        if (LBgroupes->item(i)->checkState() == Qt::Checked)
            groupes.push_back(FGroupes[size_t(i)]);
    const QString texte = CmBxGE->currentText();
    bool erreur = false;
    TListeAff r = UDefList::ReponseOK(d, coches, groupes, texte, repere, &erreur);
    const QString historique = KQZR::StringUtils::Rogner(texte).toUpper();
    // A text is remembered when ReponseOK reports no error. The match ignores case, and an entry
    // already there is neither doubled nor moved to the top.
    if (!erreur && !historique.isEmpty() && CmBxGE->findText(historique, Qt::MatchFixedString) < 0) {
        CmBxGE->insertItem(0, historique);
        // Inserting into an empty combo box selects the new entry and overwrites the edit line, so
        // the text is put back as typed.
        CmBxGE->setEditText(texte);
    }
    return r;
}

// Runs on itemChanged of either list. Example in single choice: row 0 is ticked and the user ticks
// row 3; row 0 is cleared and FCocheRetenue becomes 3. Unticking row 3 then leaves no tick and -1.
void TFDefList::LBClickCheck(QListWidget* liste, QListWidgetItem* item)
{
    if (!UnSeul_ || !liste || !item)
        return;
    // Each setCheckState below would otherwise raise itemChanged and call this method again from
    // within the loop. The view still repaints, as it listens to the model, whose signals are not
    // blocked.
    const QSignalBlocker bloque(liste);
    const int ligne = liste->row(item);
    if (item->checkState() == Qt::Checked) {
        // The one just ticked stays; any other goes, the one remembered first of all.
        for (int i = 0; i < liste->count(); ++i)
            if (i != ligne)
                liste->item(i)->setCheckState(Qt::Unchecked);
        FCocheRetenue = ligne;
        return;
    }
    FCocheRetenue = -1;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->checkState() == Qt::Checked) {
            FCocheRetenue = i;
            break;
        }
}

void TFDefList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HtmlHelpAPIqz::AfficherRubriqueAide(UDefListGui::PageAide());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFDefList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A hidden splitter rescales the sizes it was given when it is laid out: the width is set
    // again once it has its own.
    AppliquerLargeurGroupes();
}

void TFDefList::hideEvent(QHideEvent* event)
{
    // Read before the children are hidden: from then on LargeurGroupes returns this stored value,
    // which the next show applies.
    FLargeurGroupes = LargeurGroupes();
    QDialog::hideEvent(event);
}

// Gives the groups FLargeurGroupes and the objects the rest. With a splitter of 460, a handle of 4
// and 50 kept, the sizes are 50 and 406; with a splitter of 30, total is raised to 51 and the
// objects get 1, not a negative size.
void TFDefList::AppliquerLargeurGroupes()
{
    const int total = qMax(Splitter->width() - Splitter->handleWidth(), FLargeurGroupes + 1);
    Splitter->setSizes({FLargeurGroupes, total - FLargeurGroupes});
}

void TFDefList::BoutonParDefaut(QPushButton* bouton)
{
    for (QPushButton* b : {BtToutLister, OKBtn})
        b->setDefault(b == bouton);
}

// A stored width below the minimum is raised to it: 20 becomes 50, 180 stays 180.
void TFDefList::WRChargeReg()
{
    FLargeurGroupes =
        qMax(LargeurGroupesMin, int(WR->GetLong(QString::fromLatin1(NomSplitter), LargeurGroupesMin)));
    AppliquerLargeurGroupes();
}

void TFDefList::WRRangeReg()
{
    WR->PutLong(QString::fromLatin1(NomSplitter), LargeurGroupes());
}

// The splitter's sizes count while it is visible; otherwise the last width kept is given, so
// WRRangeReg also works with the window hidden.
int TFDefList::LargeurGroupes() const
{
    const QList<int> tailles = Splitter->sizes();
    return Splitter->isVisible() && !tailles.isEmpty() ? qMax(LargeurGroupesMin, tailles[0])
                                                       : FLargeurGroupes;
}

TFDefList::TProcExecModal TFDefList::FixerProcExecModal(TProcExecModal proc)
{
    return TExecModal<TFDefList>::Fixer(std::move(proc));
}

namespace UDefListGui {

TFDefList* FDefList = nullptr;

QString PageAide()
{
    return QStringLiteral("fenetre_deflist.htm");
}

void InstallerRoutinesFenetres()
{
    if (!FDefList)
        FDefList = new TFDefList;
    // The lambda captures nothing and reads FDefList at each call, so a window made anew later is
    // found; with none, the answer is that for a null object.
    UDefList::FixerProcDemanderListe([](const UDefList::TDemandeListe& d) {
        if (!FDefList)
            return UDefList::ListeAffUnObjet(nullptr);
        return FDefList->executer2(d.NBACTP, d.tit, d.UnSeul, d.selSup, d.GrpSeul, d.liste);
    });
}

void LibererFenetres()
{
    // The routine goes first, so that no request can reach the deleted window; the null pointer
    // lets a later InstallerRoutinesFenetres create another.
    UDefList::FixerProcDemanderListe({});
    delete FDefList;
    FDefList = nullptr;
}

} // namespace UDefListGui
