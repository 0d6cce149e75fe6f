/*
 * Runs the panels around the text editor: typing help, a help bubble at the mouse, search and
 * replace, and a navigation bar with jumps, bookmarks and a summary. Neither class owns an editor:
 * they ask the EditeurActif callback for the current one at each action, and leave the text alone
 * when it gives none. AideEditeurAuRepos is written for repeated calls and redoes a help only when
 * the mouse or caret position differs from the one saved. The search itself is kept by the editor,
 * while NbTrouve holds the last count to decide which buttons can be used.
 */
#include "app/gui/UPageEditeur.h"

#include "foundation/KQZR.Utils.h"
#include "language/UAnalSyntaxe.h"
#include "uikit/gui/CColorEdit2Gui.h"
#include "uikit/gui/CNavigateur.h"
#include "uikit/gui/CTabsQZ.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

using namespace UAideEditeur;

namespace {

// Line break of the texts exchanged with the editor; it is turned into a single \n before text is
// split into lines or shown in the help bubble.
const QString CRLF = QStringLiteral("\r\n");

// The bookmark list fills itself when it opens.
class TComboSignets : public QComboBox
{
public:
    std::function<void()> AvantOuverture;
    void showPopup() override
    {
        // Called before the base class opens the list, so that the entries added here already show
        // in this opening.
        if (AvantOuverture)
            AvantOuverture();
        QComboBox::showPopup();
    }
};

} // namespace

TPageEditeur::TPageEditeur(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PCed"));
    LBxAideEd = new QListWidget;
    LBxAideEd->setObjectName(QStringLiteral("LBxAideEd"));
    connect(LBxAideEd, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { LBxAideEdClick(LBxAideEd->row(it)); });
    addTab(LBxAideEd, QStringLiteral("aide"));

    TbSedRech = new QWidget;
    TbSedRech->setObjectName(QStringLiteral("TbSedRech"));
    auto* g = new QGridLayout(TbSedRech);
    EdRechTxt = new QLineEdit;
    EdRechTxt->setPlaceholderText(QStringLiteral("Tapez le texte à rechercher"));
    EdRemplTxt = new QLineEdit;
    EdRemplTxt->setPlaceholderText(QStringLiteral("Tapez le texte de remplacement"));
    CkBxMinMaj = new QCheckBox(QStringLiteral("min=MAJ"));
    CkBxMinMaj->setChecked(true);
    CkBxMotEntier = new QCheckBox(QStringLiteral("mot entier"));
    CkBxDepuisCurseur = new QCheckBox(QStringLiteral("depuis le curseur"));
    CkBxRemplTout = new QCheckBox(QStringLiteral("rempl.tout"));
    CkBxDansSel = new QCheckBox(QStringLiteral("dans sélect."));
    BtRechTxt = new QPushButton(QStringLiteral("Rechercher"));
    BtRemplTxt = new QPushButton(QStringLiteral("Remplacer"));
    BtSauterTxt = new QPushButton(QStringLiteral("Sauter"));
    BtFermerRech = new QPushButton(QStringLiteral("Fermer"));
    RechNav = new TNavigator;
    // One bit per button to show, at the position given by its enum value; the handler set further
    // down relies on these four being the only ones.
    RechNav->SetVisibleButtons((1u << nbFirst) | (1u << nbPrior) | (1u << nbNext) | (1u << nbLast));
    LbTxtNbTrouve = new QLabel;
    LbTxtNbRempla = new QLabel;
    g->addWidget(EdRechTxt, 0, 0);
    g->addWidget(BtRechTxt, 0, 1);
    g->addWidget(CkBxMinMaj, 0, 2);
    g->addWidget(CkBxMotEntier, 0, 3);
    g->addWidget(LbTxtNbTrouve, 0, 4);
    g->addWidget(RechNav, 0, 5);
    g->addWidget(EdRemplTxt, 1, 0);
    g->addWidget(BtRemplTxt, 1, 1);
    g->addWidget(BtSauterTxt, 1, 2);
    g->addWidget(CkBxRemplTout, 1, 3);
    g->addWidget(CkBxDepuisCurseur, 1, 4);
    g->addWidget(CkBxDansSel, 1, 5);
    g->addWidget(LbTxtNbRempla, 1, 6);
    g->addWidget(BtFermerRech, 0, 6);
    addTab(TbSedRech, QStringLiteral("rechercher"));

    connect(BtRechTxt, &QPushButton::clicked, this, [this] { BtRechTxtClick(); });
    connect(BtRemplTxt, &QPushButton::clicked, this, [this] { BtRemplTxtClick(false); });
    connect(BtSauterTxt, &QPushButton::clicked, this, [this] { BtRemplTxtClick(true); });
    connect(BtFermerRech, &QPushButton::clicked, this, [this] { FermerRecherche(); });
    // The field changed last gives its button the default role. The signal also comes when code
    // sets the text, as AcEditRechRemplExecute does.
    connect(EdRechTxt, &QLineEdit::textChanged, this, [this] {
        BtRechTxt->setDefault(true);
        MajBoutonsRecherche();
    });
    connect(EdRemplTxt, &QLineEdit::textChanged, this, [this] {
        BtRemplTxt->setDefault(true);
        MajBoutonsRecherche();
    });
    connect(CkBxRemplTout, &QCheckBox::clicked, this, [this] { MajBoutonsRecherche(); });
    RechNav->OnClick = [this](QObject*, TNavigateBtn b) {
        // Turns the button into the 0 to 3 that RechNavClick expects; whatever is not first, prior
        // or next counts as last.
        RechNavClick(b == nbFirst ? 0 : b == nbPrior ? 1 : b == nbNext ? 2 : 3);
    };
    // Limited to the search page and its children, so Escape typed in the editor does not come
    // here.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), TbSedRech, nullptr, nullptr,
                              Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { FermerRecherche(); });

    // The tool tip flag makes this label a window of its own: it can extend beyond the panel, and
    // it is placed in screen coordinates.
    FenetreAideEditeur = new QLabel(this, Qt::ToolTip);
    FenetreAideEditeur->setObjectName(QStringLiteral("FenetreAideEditeur"));
    FenetreAideEditeur->setStyleSheet(QStringLiteral("background: #FFFFC0; color: black; padding: 2px;"));
    FenetreAideEditeur->setWordWrap(true);
    FenetreAideEditeur->hide();

    MajBoutonsRecherche();
}

void TPageEditeur::ChargerAideEditeur(const QString& chemin)
{
    // The namespace must be written out: inside the class the bare name means this method.
    FAide = UAideEditeur::ChargerAideEditeur(chemin);
}

bool TPageEditeur::RechercheVisible() const
{
    return currentWidget() == TbSedRech;
}

void TPageEditeur::LibererFenetreAide()
{
    FenetreAideEditeur->hide();
}

// Handles two helps in turn: the bubble for the character under the mouse, then the list for the
// caret. Each has its own saved position and its own switch, so turning one off does not stop the
// other.
void TPageEditeur::AideEditeurAuRepos()
{
    // With no active window of the program, both helps stay as they are.
    if (!QApplication::activeWindow())
        return;
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed || (PageEditeurVisible && !PageEditeurVisible()) || RechercheVisible()) {
        LibererFenetreAide();
        // Forgets the last places, so that on return a caret or mouse anywhere but at (0, 0)
        // counts as moved and its help is built again.
        SavCarPos = SavMsPos = QPoint(0, 0);
        return;
    }
    if (ed->Dragging())
        return;
    if (DesactiverAideMsEd || !ed->hasFocus()) {
        LibererFenetreAide();
    } else {
        const QPoint p = ed->LineOfMouse();
        if (p != SavMsPos) {
            // Saved even when no help is found, so the same character is not looked up again at
            // each call.
            SavMsPos = p;
            LibererFenetreAide();
            const QString t =
                p.x() < 0 ? QString() : AideSouris(FAide.HintsEdit, *ed, p, DansCommentaire(*ed, p));
            if (!t.isEmpty()) {
                FenetreAideEditeur->setText(QString(t).replace(CRLF, QStringLiteral("\n")));
                // The width limit comes before adjustSize, which wraps the text to it, and
                // adjustSize before the height is used to place the bubble.
                FenetreAideEditeur->setMaximumWidth(ed->width());
                FenetreAideEditeur->adjustSize();
                const QPoint cell = ed->viewport()->mapToGlobal(ed->CarPosToPixPos(p));
                // Puts the bubble above the character with a gap of 2 pixels: for a cell at y =
                // 300 and a bubble 20 high, its top is at 278.
                FenetreAideEditeur->move(cell.x(), cell.y() - 2 - FenetreAideEditeur->height());
                FenetreAideEditeur->show();
            }
        }
    }
    if (DesactiverAideFrappeEd) {
        // The list is folded to a strip rather than hidden. SavCarPos is left alone, so a caret
        // moved in the meantime refreshes the list once the help is on again.
        LBxAideEd->setMaximumHeight(5);
        return;
    }
    LBxAideEd->setMaximumHeight(QWIDGETSIZE_MAX);
    const QPoint c = ed->FCaret;
    if (c == SavCarPos)
        return;
    SavCarPos = c;
    LBxAideEd->clear();
    LBxAideEd->addItems(AideFrappe(FAide.HintsEdit, *ed, DansCommentaire(*ed, c)));
}

// Replaces the whole caret line with the help line clicked; a read-only text is left unchanged.
void TPageEditeur::LBxAideEdClick(int ligne)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    QListWidgetItem* it = LBxAideEd->item(ligne);
    if (!ed || !it || ed->LectureSeule)
        return;
    const int y = ed->FCaret.y();
    // Must be read before the deletion, which can change the line count. With 10 lines, only y = 9
    // is the last.
    const bool derniere = y == ed->Count() - 1;
    ed->SupprimerLigne(y, false);
    ed->FCaret = QPoint(0, y);
    // The last line stays as an empty line: the help line takes its place without a new one.
    ed->InsertText(it->text() + (derniere ? QString() : CRLF), true);
    ed->ClearSelection();
}

// Inserts at the start of the caret line, whatever the caret's column. No line break is added:
// without one at its end, the text runs into the current line.
void TPageEditeur::InsererLigneTexte(const QString& texte)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    ed->FCaret.setX(0);
    ed->InsertText(texte, false);
    ed->ClearSelection();
}

// To be called after each change of the search text, of NbTrouve or of the "rempl.tout" box. With
// 3 found and that box ticked, Replace is enabled but Skip is hidden, as there is no single
// occurrence to pass over.
void TPageEditeur::MajBoutonsRecherche()
{
    BtRechTxt->setEnabled(!EdRechTxt->text().isEmpty());
    BtRemplTxt->setEnabled(NbTrouve > 0);
    BtSauterTxt->setVisible(BtRemplTxt->isEnabled() && !CkBxRemplTout->isChecked());
}

void TPageEditeur::AcEditRechRemplExecute()
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    setCurrentWidget(TbSedRech);
    LbTxtNbTrouve->clear();
    // The old count does not belong to the new word: Replace and the arrows stay off until a
    // search has run.
    NbTrouve = 0;
    RechNav->setEnabled(false);
    const QString mot = ed->MotSousCurseur(QStringLiteral(" ()/\\*-+."), false);
    EdRechTxt->setText(mot);
    EdRechTxt->setFocus();
    // Needed even though the text field refreshes the buttons: setText sends no signal when the
    // word is the same as before, yet the count has just been reset.
    MajBoutonsRecherche();
}

void TPageEditeur::BtRechTxtClick()
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    ed->Rechercher(EdRechTxt->text(), CkBxMinMaj->isChecked(), CkBxMotEntier->isChecked(), 13);
    NbTrouve = NbOccurrences(*ed);
    LbTxtNbTrouve->setText(QString::number(NbTrouve) + QStringLiteral(" trouvé(s)"));
    RechNav->setEnabled(NbTrouve > 0);
    if (NbTrouve > 0) {
        // Starting from the top leads to the first occurrence of the text instead of the next one
        // after the caret.
        ed->SetPosCaretXY(QPoint(0, 0));
        OccurrenceSuivante(*ed);
    }
    MajBoutonsRecherche();
    ed->viewport()->update();
}

void TPageEditeur::RechNavClick(int bouton)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    switch (bouton) {
    case 0:
        ed->SetPosCaretXY(QPoint(0, 0));
        OccurrenceSuivante(*ed);
        break;
    case 1:
        OccurrencePrecedente(*ed);
        break;
    case 2:
        // Steps off the current place first, otherwise an occurrence starting at the caret would
        // be found again. When none follows, the step is taken back.
        ed->PousserCaret(1);
        if (!OccurrenceSuivante(*ed))
            ed->PousserCaret(-1);
        break;
    default:
        DerniereOccurrence(*ed);
        break;
    }
    ed->viewport()->update();
}

// Serves both Replace and Skip: they differ only by the Sauter option, and the boxes are read at
// each click.
void TPageEditeur::BtRemplTxtClick(bool sauter)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    LbTxtNbRempla->clear();
    TOptionsRemplacement o;
    o.Sauter = sauter;
    o.DansSelection = CkBxDansSel->isChecked();
    o.DepuisCurseur = CkBxDepuisCurseur->isChecked();
    o.RemplTout = CkBxRemplTout->isChecked();
    const int n = Remplacer(*ed, EdRemplTxt->text(), o);
    // A negative result shows no message, whereas zero is reported as "0 remplacé(s)".
    if (n >= 0)
        KQZR::Utils::MessageSouris(QString::number(n) + QStringLiteral(" remplacé(s)"));
    ed->viewport()->update();
}

void TPageEditeur::FermerRecherche()
{
    if (!RechercheVisible())
        return;
    // Done before the editor is asked for, so the page closes even when there is none.
    setCurrentWidget(LBxAideEd);
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    ed->Rechercher(QString(), false, false, 13);
    ed->Changement(0, true);
    UAnalSyntaxe::RelancerAnalyseSyntaxe();
    ed->viewport()->update();
}

// ---------------------------------------------------------------------------
// Navigation

TNavigationEditeur::TNavigationEditeur(QWidget* parent) : QWidget(parent)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    TCNav = new TCustomTabsQZ;
    TCNav->setObjectName(QStringLiteral("TCNav"));
    TCNav->SetMultiSelect(false);
    // The captions are also the words TCNavClick looks for in the text, so renaming a tab changes
    // its jump. The first is the exception: it is recognised by its index 0.
    for (const char* c : {"(début)", "OPTIONS", "NOEUDS", "BARRES", "MAILLAGES", "LIAISONS", "PAROIS",
                          "MASSES", "CHARGES", "MAXI"})
        TCNav->AddTab(QString::fromUtf8(c));
    // The tabs are jumps, not pages: the tab clicked does not stay selected.
    TCNav->OnChangeSel = [this] {
        // The selection is a string with an X at each selected tab: an X in third place gives 2,
        // "NOEUDS". Without an X, as once the tab is released, nothing is done.
        const int i = int(TCNav->SelTabs().indexOf(u'X'));
        if (i < 0)
            return;
        // Released at once, so a second click on the same tab is again a change of selection and
        // jumps again.
        TCNav->SetSelection(i, false);
        TCNavClick(i);
    };
    auto* signets = new TComboSignets;
    signets->AvantOuverture = [this] { RemplirSignets(); };
    CmBxRech = signets;
    CmBxRech->setObjectName(QStringLiteral("CmBxRech"));
    CmBxRech->setMaxVisibleItems(20);
    CmBxRech->setMinimumContentsLength(20);
    // This signal comes from a choice by the user, not from code, so refilling the list does not
    // move the caret.
    connect(CmBxRech, &QComboBox::textActivated, this, [this](const QString& t) { SignetChoisi(t); });
    TBtBipP = new QToolButton;
    TBtBipP->setObjectName(QStringLiteral("TBtBipP"));
    TBtBipP->setText(QStringLiteral("<"));
    TBtBipP->setToolTip(QStringLiteral("bip précédent"));
    TBtBipS = new QToolButton;
    TBtBipS->setObjectName(QStringLiteral("TBtBipS"));
    TBtBipS->setText(QStringLiteral(">"));
    TBtBipS->setToolTip(QStringLiteral("bip suivant"));
    connect(TBtBipP, &QToolButton::clicked, this, [this] { TBtBipClick(false); });
    connect(TBtBipS, &QToolButton::clicked, this, [this] { TBtBipClick(true); });
    l->addWidget(TCNav, 1);
    l->addWidget(CmBxRech);
    l->addWidget(TBtBipP);
    l->addWidget(TBtBipS);
    // Neither given a parent nor added to this layout: the code that uses the bar must place the
    // list, which then gives it an owner.
    LBxSomm = new QListWidget;
    LBxSomm->setObjectName(QStringLiteral("LBxSomm"));
    connect(LBxSomm, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { LBxSommClick(LBxSomm->row(it)); });
}

// Common jump of the tabs, bookmarks and summary. Lines count from 0; one outside the text is
// ignored, so callers may pass on a failed search's negative result.
void TNavigationEditeur::AllerALigne(int i)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed || i < 0 || i >= ed->Count())
        return;
    ed->FCaret = QPoint(0, i);
    // Both ends of the selection go to the caret, which leaves it empty. The caret must be set
    // first, since PosCaret is read from it.
    ed->FDebSel = ed->FFinSel = ed->PosCaret();
    ed->ScrollInView();
    if (ApresDeplacement)
        ApresDeplacement();
}

void TNavigationEditeur::TCNavClick(int onglet)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    if (onglet == 0) {
        AllerALigne(0);
        return;
    }
    const int l = LigneDuMot(*ed, TCNav->GetTab(onglet));
    if (l >= 0)
        AllerALigne(l);
}

void TNavigationEditeur::RemplirSignets()
{
    // Cleared before the editor is asked for, so no bookmark of a former text remains when there
    // is none.
    CmBxRech->clear();
    if (TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr)
        CmBxRech->addItems(Signets(*ed));
}

void TNavigationEditeur::SignetChoisi(const QString& texte)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    // The line is looked up from the entry's text, as the list keeps no line numbers; two entries
    // with the same text therefore lead to the same line.
    if (ed)
        AllerALigne(LigneCommencantPar(*ed, texte));
}

void TNavigationEditeur::TBtBipClick(bool suivant)
{
    TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr;
    if (!ed)
        return;
    const int l = suivant ? BipSuivant(*ed, ed->FCaret.y()) : BipPrecedent(*ed, ed->FCaret.y());
    if (l >= 0) {
        ed->SetPosCaretXY(QPoint(0, l));
        ed->FDebSel = ed->FFinSel = ed->PosCaret();
    }
    // Called even when no bip was found, unlike AllerALigne, which reports only a jump made.
    if (ApresDeplacement)
        ApresDeplacement();
}

void TNavigationEditeur::MajSommaire(const QString& texte)
{
    // The full text is kept because the list shows it without the line numbers, which LBxSommClick
    // needs.
    TexteSommaire = texte;
    LBxSomm->clear();
    QString t = texte;
    t.replace(CRLF, QStringLiteral("\n"));
    // Each line holds a number in its first 4 characters, a separator, then the label: "  12
    // NOEUDS" is listed as "NOEUDS".
    for (const QString& l : t.split(u'\n', Qt::SkipEmptyParts))
        LBxSomm->addItem(l.mid(5));
    if (TColorEditGui* ed = EditeurActif ? EditeurActif() : nullptr)
        ed->viewport()->update();
}

void TNavigationEditeur::LBxSommClick(int ligne)
{
    QString t = TexteSommaire;
    t.replace(CRLF, QStringLiteral("\n"));
    // Must split exactly as MajSommaire does, empty lines skipped, or the row clicked would no
    // longer match its line.
    const QStringList l = t.split(u'\n', Qt::SkipEmptyParts);
    if (ligne < 0 || ligne >= l.size())
        return;
    const int n = l.at(ligne).left(4).trimmed().toInt();
    if (n > 0)
        AllerALigne(n - 1);
}
