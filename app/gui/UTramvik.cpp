/*
 * Runs the main window: a stack of three pages (editor 0, calculation 1, tests 2) with its menus,
 * file tabs and the wiring between the document manager DF, the settings WR, the syntax analysis
 * and the calculation. Executer shows the window and posts InitAuRepos, which does the start once
 * and afterwards serves as the idle work of a timer. DF creates, reads, writes and removes
 * documents through callbacks; a document is tied to its tab by the tab data and to its editor by
 * FVues. ActiverOnglet makes one of them UFichPb::FichPbCourant, the shared pointer that the
 * commands, the analysis and the calculation page use. During a calculation phase
 * AfficherPageCalcul raises FPhaseEnCours, which holds back tab changes, menu commands, idle
 * analysis and closing.
 */
#include "app/gui/UTramvik.h"

#include "app/gui/UAidePerso.h"
#include "app/gui/UPageEditeur.h"

#include "app/UAideEditeur.h"
#include "app/UCalcul.h"
#include "app/UCheckMaj.h"
#include "app/UConfigXQ.h"
#include "app/UDemarrage.h"
#include "app/UEtatActions.h"
#include "app/UFichPb.h"
#include "app/ULigneCommande.h"
#include "app/UTestsAuto.h"
#include "engine/gui/UCalNonLinGui.h"
#include "engine/gui/UEtudeDynamiqueGui.h"
#include "engine/gui/UEtudeSismiqueGui.h"
#include "foundation/CDoUndo.h"
#include "foundation/CDocFich.h"
#include "foundation/CwinReg.h"
#include "foundation/Exception.h"
#include "foundation/HtmlHelpAPIqz.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "foundation/UEvalExp.h"
#include "foundation/gui/CDocFichGui.h"
#include "foundation/gui/CwinRegGui.h"
#include "foundation/gui/HtmlHelpAPIqzGui.h"
#include "foundation/gui/KQZR.UtilsGui.h"
#include "foundation/gui/KQZR.UtilsInterfaceGui.h"
#include "foundation/gui/UExecModal.h"
#include "language/UAnalSyntaxe.h"
#include "language/UO_Prog.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"
#include "uikit/CColorEdit2.h"
#include "uikit/gui/CColorEdit2Gui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOptionTab>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <clocale>

using namespace KQZR::Utils;

namespace {

// The window that FenetrePrincipale hands out. The constructor sets it and the destructor clears
// it, so it is null before and after the window's life.
TFTramvik* GFenetre = nullptr;

// Two characters long: Indexer steps over a line end by adding 2, so the separator cannot change
// alone.
const QString CRLF = QStringLiteral("\r\n");

void NonImplanteMessage(const QString& nom)
{
    TDemandeMessage m;
    m.Texte = QStringLiteral("spécification non implantée : ") + nom + QStringLiteral(" (erreur 103)");
    m.Genre = TGenreMessage::Erreur;
    AfficherMessage(m);
}

// Every '&' goes, not just the first: "&A propos..." becomes "A propos...".
QString SansEsperluette(const QString& s)
{
    QString r = s;
    return r.remove(QLatin1Char('&'));
}

// The program's screen cursors, drawn (32 x 32, hot spot at the centre), black on a white halo.
QCursor DessinerCurseur(const std::function<void(QPainter&)>& dessin)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The shape is drawn twice, the 3-pixel white pass first, so that the 1-pixel black line lies
    // over it and keeps about a pixel of white on either side. In the other order the white would
    // cover the black.
    for (const QPen& crayon : {QPen(Qt::white, 3), QPen(Qt::black, 1)}) {
        p.setPen(crayon);
        dessin(p);
    }
    // The painter must let go of the pixmap before the cursor is made from it.
    p.end();
    return QCursor(pm, 16, 16);
}

// A sight: a cross open at its centre, with the picking square of that side when there is one.
QCursor Mire(int cote)
{
    return DessinerCurseur([cote](QPainter& p) {
        // 16.5 is the middle of pixel 16, the hot spot. The arms stop at 12 and start again at 21;
        // a picking square of side 5 runs from 14 to 19 inside that gap, while one of 15 runs from
        // 9 to 24 and crosses the arms.
        p.drawLine(QLineF(16.5, 2, 16.5, 12));
        p.drawLine(QLineF(16.5, 21, 16.5, 31));
        p.drawLine(QLineF(2, 16.5, 12, 16.5));
        p.drawLine(QLineF(21, 16.5, 31, 16.5));
        if (cote > 0)
            p.drawRect(QRectF(16.5 - cote / 2.0, 16.5 - cote / 2.0, cote, cote));
        else
            p.drawPoint(QPointF(16.5, 16.5));
    });
}

// The view point: an eye.
QCursor PointVue()
{
    return DessinerCurseur([](QPainter& p) {
        // The lids are two quadratic curves between the same corners, (3, 16.5) and (30, 16.5),
        // one pulled up towards y = 5 and the other down towards y = 28.
        QPainterPath oeil;
        oeil.moveTo(3, 16.5);
        oeil.quadTo(16.5, 5, 30, 16.5);
        oeil.quadTo(16.5, 28, 3, 16.5);
        p.drawPath(oeil);
        p.drawEllipse(QPointF(16.5, 16.5), 4, 4);
        p.drawEllipse(QPointF(16.5, 16.5), 1.5, 1.5);
    });
}

} // namespace

// The default address. WRChargeReg replaces it when the settings hold one that is not blank, and
// the mail entry of the help menu reads it at the click.
QString TFTramvik::AdresseSignalement = QStringLiteral("support@tramvik.fr");

// ===========================================================================
// The information list.

TModeleInfoCalcul::TModeleInfoCalcul(const TRouteCalcul& route, QObject* parent)
    : QAbstractListModel(parent), FRoute(route)
{
}

// Gives the count already announced to the views, not the current number of lines of the
// calculation. It must change only between the begin and end calls of Actualiser, or a view would
// see rows it was never told of. A valid parent has no children, the list being flat.
int TModeleInfoCalcul::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FNombre;
}

// Extends the cache of line starts over the text added since the last call, so that reading a row
// does not search the whole text again. With "Caaa" and "Lbb", each ended by CRLF, FDebuts becomes
// 0, 6 and FIndexe 11. It relies on the text growing at its end.
void TModeleInfoCalcul::Indexer() const
{
    const QString& t = FRoute.CalcTxtInfo;
    // The cache no longer fits when the text is shorter than the part already scanned, or when the
    // starts are gone but the scan position is not at zero; both then restart from the top.
    if (FIndexe > t.size() || (FDebuts.empty() && FIndexe != 0)) {
        FDebuts.clear();
        FIndexe = 0;
    }
    while (FIndexe < t.size()) {
        const qsizetype fin = t.indexOf(CRLF, FIndexe);
        // A last line without its CRLF is not indexed yet: FIndexe stays at its start and the next
        // call takes it up once it is complete.
        if (fin < 0)
            break;
        FDebuts.push_back(FIndexe);
        FIndexe = fin + 2;
    }
}

// Returns the line without its first character, which is the kind that Genre reads. For a start d
// = 6 and a line end f = 9 it takes 2 characters from position 7. The line end is always found,
// since Indexer records only complete lines.
QString TModeleInfoCalcul::Texte(int ligne) const
{
    Indexer();
    // The row count comes from NbLignesInfo and the starts from the text itself, so a row without
    // a start is possible; it reads as empty.
    if (ligne < 0 || ligne >= int(FDebuts.size()))
        return QString();
    const qsizetype d = FDebuts[ligne];
    const qsizetype f = FRoute.CalcTxtInfo.indexOf(CRLF, d);
    return FRoute.CalcTxtInfo.mid(d + 1, f - d - 1);
}

// The kind is the first character of the stored line. A row without a start gives a null
// character, which data shows in plain black.
QChar TModeleInfoCalcul::Genre(int ligne) const
{
    Indexer();
    if (ligne < 0 || ligne >= int(FDebuts.size()))
        return QChar();
    return FRoute.CalcTxtInfo.at(FDebuts[ligne]);
}

QVariant TModeleInfoCalcul::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QChar g = Genre(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return Texte(index.row());
    case Qt::FontRole: {
        QFont f;
        f.setBold(g == QLatin1Char('C') || g == QLatin1Char('E') || g == QLatin1Char('V'));
        f.setItalic(g == QLatin1Char('L'));
        return f;
    }
    case Qt::ForegroundRole:
        if (g == QLatin1Char('C') || g == QLatin1Char('E'))
            return QColor(Qt::red);
        if (g == QLatin1Char('V') || g == QLatin1Char('I'))
            return QColor(128, 0, 0);
        if (g == QLatin1Char('L'))
            return QColor(Qt::blue);
        return QColor(Qt::black);
    default:
        return {};
    }
}

// To be called after the information text has changed. It compares the calculation's line count
// with the announced one and tells the views of the difference; nothing is sent when the count is
// the same.
void TModeleInfoCalcul::Actualiser()
{
    const int n = FRoute.NbLignesInfo;
    if (n == FNombre)
        return;
    // Fewer lines, or a text shorter than the scanned part, mean a new text and not an addition.
    // The cache is dropped inside the reset, so the views never read rows through the old starts.
    if (n < FNombre || FRoute.CalcTxtInfo.size() < FIndexe) {
        beginResetModel();
        FDebuts.clear();
        FIndexe = 0;
        FNombre = n;
        endResetModel();
        return;
    }
    // Only additions are left here. Going from 3 rows to 5 announces rows 3 to 4, and the existing
    // rows stay valid.
    beginInsertRows(QModelIndex(), FNombre, n - 1);
    FNombre = n;
    endInsertRows();
}

// ===========================================================================
// The file tabs.

TOngletsFichiers::TOngletsFichiers(QWidget* parent) : QTabBar(parent)
{
    setMovable(true);
    // Without tracking, move events would come only with a button held, and mouseMoveEvent could
    // not follow the hovered tab.
    setMouseTracking(true);
    setExpanding(false);
    setDocumentMode(true);
}

// While Bloque is set, mouse and keyboard events are swallowed before QTabBar sees them, so the
// user can neither change nor move a tab nor open its menu. Painting still works, and the code can
// still change the current tab.
bool TOngletsFichiers::event(QEvent* e)
{
    if (Bloque) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return QTabBar::event(e);
}

void TOngletsFichiers::mousePressEvent(QMouseEvent* e)
{
    // The right button does not go on to QTabBar, whose press handler would emit tabBarClicked and
    // so activate the tab under the mouse. The menu therefore concerns the active document,
    // wherever the click fell.
    if (e->button() == Qt::RightButton) {
        if (MenuOnglets)
            MenuOnglets(e->globalPosition().toPoint());
        return;
    }
    QTabBar::mousePressEvent(e);
}

void TOngletsFichiers::mouseMoveEvent(QMouseEvent* e)
{
    const int i = tabAt(e->position().toPoint());
    // tabAt gives -1 outside the tabs. The bar is repainted only when the hovered tab changes, not
    // at each move.
    if (i != FSurvol) {
        FSurvol = i;
        update();
    }
    QTabBar::mouseMoveEvent(e);
}

void TOngletsFichiers::mouseReleaseEvent(QMouseEvent* e)
{
    QTabBar::mouseReleaseEvent(e);
}

void TOngletsFichiers::leaveEvent(QEvent* e)
{
    // No further move event comes once the mouse has left, so the highlight must be removed here.
    FSurvol = -1;
    update();
    QTabBar::leaveEvent(e);
}

// Replaces QTabBar's painting: the style draws only the shape of a tab, then the mark and the
// label are drawn here. The current tab is bold red, the hovered one bold dark red, the others
// black.
void TOngletsFichiers::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        const QString texte = opt.text;
        opt.text.clear();
        style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &p, this);
        QFont f = font();
        QColor c = Qt::black;
        if (i == currentIndex()) {
            f.setBold(true);
            c = Qt::red;
        } else if (i == FSurvol) {
            f.setBold(true);
            c = QColor(128, 0, 0);
        }
        const QRect r = tabRect(i);
        // The state is asked at each painting and is not kept in the bar, so whoever changes a
        // document's modified state must call update on the bar.
        if (EstModifie && EstModifie(i)) {
            // The modified mark at 3, 3 in the tab.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 0, 0));
            p.drawEllipse(QRect(r.left() + 3, r.top() + 3, 8, 8));
        }
        p.setFont(f);
        p.setPen(c);
        // The label starts 21 pixels from the left edge, clear of the mark, which ends at 11.
        p.drawText(r.adjusted(16 + 5, 3, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texte);
    }
}

// ===========================================================================
// The main window.

TFTramvik::TFTramvik(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), FArguments(arguments)
{
    GFenetre = this;
    // To be done before the first document exists: CreerDocument expects a TColorEditGui behind
    // doc->Ed and registers a view only then.
    CColorEdit2Gui::Installer();
    // Returns false when the dialog is cancelled and then leaves the caller's colour untouched. As
    // a function member it can be replaced or left empty, which is why MenuEditeur tests it before
    // the call.
    ChoisirCouleur = [this](qint32& c) {
        // Six light custom colours, TColor values (red in the low byte).
        const qint32 perso[] = {0xFFDFDF, 0xDFFFDF, 0xDFDFFF, 0xFFFFDF, 0xFFDFFF, 0xDFFFFF};
        // The low byte is red: 0xFFDFDF gives red DF, green DF and blue FF, a light blue and not a
        // light red.
        for (int i = 0; i < 6; ++i)
            QColorDialog::setCustomColor(
                i, QColor(perso[i] & 0xFF, (perso[i] >> 8) & 0xFF, (perso[i] >> 16) & 0xFF));
        const QColor q = QColorDialog::getColor(Qt::white, this, QStringLiteral("couleur des lignes"));
        if (!q.isValid())
            return false;
        // The reverse packing, red in the low byte: pure red (255, 0, 0) is stored as 0x0000FF.
        c = q.red() | (q.green() << 8) | (q.blue() << 16);
        return true;
    };
    setObjectName(QStringLiteral("FTramvik"));
    setWindowTitle(QStringLiteral("Tramvik"));
    WR = new TWinReg(this);
    WR->SetfichierINI(true);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };

    DF = new TDocFich(this);
    DF->ExtensionFichiers = QStringLiteral("TVK");
    DF->FiltreFichiers = QStringLiteral("fichiers TVK (*.TVK)|*.TVK");
    DF->MaxHisto = 0;
    DF->AppliSDI = false;
    DF->SetDelaiSvgAuto(10);
    DF->NomHisto = QStringLiteral("XQhisto");
    DF->NomFicAide = QStringLiteral("tramvik.chm");
    DF->VerrouillerAcces = TSetVerr::vfNomUtil;
    DF->InstanceUnique = false;
    DF->TransfererParam = true;
    DF->EnregistrerNouveau = false;
    // The same form as the names CreerDocument builds, "MOD" and at least two digits, such as
    // MOD07.
    DF->FormatNouveau = QStringLiteral("MOD%2.2d");
    DF->AutoOuvrirRecent = false;
    DF->CompWinReg = WR;
    // DF decides when a document is made, read or written and calls back here for the work. HF is
    // its handle for the document: it is stored in the document and used by DFEcrire to find it
    // again. The results go back through the reference arguments.
    DF->OnNouveau = [this](const QString& m, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok) {
        DFNouveau(m, PF, HF, DU, ok);
    };
    DF->OnLire = [this](const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool& modif) {
        DFLire(PF, HF, mode, DU, ok, modif);
    };
    DF->OnEcrire = [this](const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool& modif) {
        DFEcrire(PF, HF, mode, DU, ok, modif);
    };
    DF->OnInit = [this] { DFInit(); };
    DF->OnDebutAppli = [this] { DFDebutAppli(); };
    DF->OnMaj = [this] { MajActions(); };
    DF->OnNouveauClic = nullptr; // choosing a template only selects it for the next new document
    // Ferme lets closeEvent accept at once, without closing the documents one by one or asking
    // anything.
    DF->OnFermerFenetre = [this] { Ferme = true; };
    DF->OnAmenerAuPremierPlan = [this] {
        showNormal();
        raise();
        activateWindow();
    };

    CreerPages();
    CreerMenus();
    TimCalcul = new QTimer(this);
    TimCalcul->setInterval(1000);
    connect(TimCalcul, &QTimer::timeout, this, [this] { TimCalculTimer(); });
    // On the application the filter sees the events of every object, which the Ctrl+F1 switch and
    // the blocking of tool tips need. The destructor takes it off first.
    qApp->installEventFilter(this);
    resize(900, 650);
}

TFTramvik::~TFTramvik()
{
    // Deleting the documents below still sends events, and eventFilter would look for the active
    // view through members that are being taken apart.
    qApp->removeEventFilter(this);
    // The procedures emptied here and below capture this window; left in place they would be
    // called on a destroyed object.
    UAnalSyntaxe::ProcSommaireModifie = nullptr;
    Desinstaller();
    UCalcul::AfficherListagesResultats = {};
    UTestsAuto::ProcLigneMemo = {};
    // Cleared before the deletions, so that nothing run by them finds a deleted document as the
    // active one.
    UFichPb::FichPbCourant = nullptr;
    for (int i = NbDocuments() - 1; i >= 0; --i)
        delete Document(i);
    // Comes after the last document is deleted, since their editors are made by what the
    // constructor installed.
    CColorEdit2Gui::Desinstaller();
    if (GFenetre == this)
        GFenetre = nullptr;
}

// Builds the three pages. The order of the addWidget calls on Pages fixes their indexes, 0 editor,
// 1 calculation and 2 tests, which are used as plain numbers elsewhere (ToucheF9, MajActions,
// LancerTests). A page added in between would shift them.
void TFTramvik::CreerPages()
{
    Pages = new QStackedWidget(this);
    setCentralWidget(Pages);

    // --- editor page
    auto* pageEd = new QWidget;
    auto* le = new QVBoxLayout(pageEd);
    le->setContentsMargins(0, 0, 0, 0);
    TCfichiers = new TOngletsFichiers;
    TCfichiers->setObjectName(QStringLiteral("TCfichiers"));
    TCfichiers->EstModifie = [this](int i) {
        TFichPb* d = Document(i);
        // A document can be null for a moment, between the creation of its tab and the setting of
        // its data.
        return d && d->DU && d->DU->Modified();
    };
    TCfichiers->MenuOnglets = [this](const QPoint& g) { MenuOnglets->popup(g); };
    // A click beside the tabs gives -1 and is ignored. Activation hangs on the click and not on
    // the change of current tab, so setCurrentIndex in ActiverOnglet does not call it again.
    connect(TCfichiers, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && !TCfichiers->Bloque)
            ActiverOnglet(i);
    });
    // TrierOnglets blocks this signal while it rearranges the tabs; otherwise each of its moves
    // would activate a document.
    connect(TCfichiers, &QTabBar::tabMoved, this, [this](int, int vers) { ActiverOnglet(vers); });
    PnEd = new QStackedWidget;
    PnEd->setObjectName(QStringLiteral("PnEd"));
    PnInfoReglt = new QLabel;
    PnInfoReglt->setObjectName(QStringLiteral("PnInfoReglt"));
    le->addWidget(TCfichiers);
    Nav = new TNavigationEditeur;
    // The view is looked up at each use and not kept, since the active document changes and its
    // editor is deleted with it. The result is null when no document is active.
    Nav->EditeurActif = [this] { return Vue(UFichPb::FichPbCourant); };
    Nav->ApresDeplacement = [this] { MajActions(); };
    le->addWidget(Nav);
    SplitSomm = new QSplitter(Qt::Horizontal);
    SplitSomm->setObjectName(QStringLiteral("SplitSomm"));
    // The narrowest summary list is 50 pixels, whatever the style's own minimum.
    Nav->LBxSomm->setMinimumWidth(50);
    SplitSomm->addWidget(Nav->LBxSomm);
    SplitSomm->addWidget(PnEd);
    // Only the editor takes up the extra width when the window grows; the summary keeps its own.
    SplitSomm->setStretchFactor(1, 1);
    SplitSomm->setSizes({LrgSommaire, 800});
    // The remembered width follows the splitter.
    connect(SplitSomm, &QSplitter::splitterMoved, this,
            [this] { LrgSommaire = SplitSomm->sizes().value(0); });
    le->addWidget(SplitSomm, 1);
    PCed = new TPageEditeur;
    PCed->EditeurActif = [this] { return Vue(UFichPb::FichPbCourant); };
    PCed->PageEditeurVisible = [this] { return Pages->currentIndex() == 0; };
    le->addWidget(PCed);
    le->addWidget(PnInfoReglt);
    Pages->addWidget(pageEd);

    // --- calculation page
    auto* pageCal = new QWidget;
    auto* lc = new QVBoxLayout(pageCal);
    PnCalH = new QWidget;
    auto* lh = new QHBoxLayout(PnCalH);
    LbTimerCalcul = new QLabel(QStringLiteral("00:00:00"));
    LbAvctCalcul = new QLabel;
    BAvCal = new QProgressBar;
    BAvCal->setTextVisible(false);
    BAvCal->setStyleSheet(
        QStringLiteral("QProgressBar{background:white} QProgressBar::chunk{background:lime}"));
    PnCalH_PAP = new QWidget;
    auto* lp = new QHBoxLayout(PnCalH_PAP);
    lp->setContentsMargins(0, 0, 0, 0);
    BtPAP = new QPushButton(QStringLiteral("pas à pas"));
    BtPAPstopPAP = new QPushButton(QStringLiteral("continuer"));
    BtPAPeval = new QPushButton(QStringLiteral("évaluer"));
    lp->addWidget(BtPAP);
    lp->addWidget(BtPAPstopPAP);
    lp->addWidget(BtPAPeval);
    BbCalcAnn = new QPushButton(QStringLiteral("Stopper"));
    lh->addWidget(LbTimerCalcul);
    lh->addWidget(LbAvctCalcul);
    lh->addWidget(BAvCal, 1);
    lh->addWidget(PnCalH_PAP);
    lh->addWidget(BbCalcAnn);
    connect(BtPAP, &QPushButton::clicked, this, [this] { BtPAPClick(1); });
    connect(BtPAPstopPAP, &QPushButton::clicked, this, [this] { BtPAPClick(2); });
    connect(BtPAPeval, &QPushButton::clicked, this, [this] { BtPAPevalClick(); });
    connect(BbCalcAnn, &QPushButton::clicked, this, [this] { BbCalcAnnClick(); });

    PnCalcul = new QWidget;
    auto* lcal = new QHBoxLayout(PnCalcul);
    CkBxNoVP = new QCheckBox(QStringLiteral("sauter l'affichage des vecteurs propres"));
    CkBxNoMM = new QCheckBox(QStringLiteral("sauter l'affichage des masses modales"));
    BBtCalCont = new QPushButton(QStringLiteral("Continuer"));
    BBtCalCont->setDefault(true);
    BBtCalStop = new QPushButton(QStringLiteral("Arrêter"));
    BBtResul = new QPushButton(QStringLiteral("Résultats <F9>"));
    BtCalDonnees = new QPushButton(QStringLiteral("Données"));
    BtVariables = new QPushButton(QStringLiteral("Variables"));
    auto* cases = new QVBoxLayout;
    cases->addWidget(CkBxNoVP);
    cases->addWidget(CkBxNoMM);
    lcal->addLayout(cases);
    for (QPushButton* b : {BBtCalCont, BBtCalStop, BBtResul, BtCalDonnees, BtVariables})
        lcal->addWidget(b);
    // Tag 1 continues the calculation and tag 2 goes on to the results. ToucheF9 uses the same two
    // values.
    connect(BBtCalCont, &QPushButton::clicked, this, [this] { BBtCalContClickFenetre(1); });
    connect(BBtResul, &QPushButton::clicked, this, [this] { BBtCalContClickFenetre(2); });
    connect(BBtCalStop, &QPushButton::clicked, this, [this] { BBtCalStopClick(); });
    connect(BtCalDonnees, &QPushButton::clicked, this,
            [] { NonImplanteMessage(QStringLiteral("liste des données")); });
    connect(BtVariables, &QPushButton::clicked, this, [this] {
        CalcInfoCalcul(UO_Prog::Variables ? UO_Prog::Variables->ListeVars() : QString(), 0, QChar('_'), 0);
    });
    // The boxes are read when the calculation asks, not when it starts, so a tick made during a
    // pause counts for the questions that follow.
    UCalcul::Liens().SauterVecteursPropres = [this] { return CkBxNoVP->isChecked(); };
    UCalcul::Liens().SauterMassesModales = [this] { return CkBxNoMM->isChecked(); };

    // The window is passed twice: as the calculation route, whose text the model reads by
    // reference, and as the owner that deletes the model.
    ModeleInfo = new TModeleInfoCalcul(*this, this);
    LBCalcInfo = new QListView;
    LBCalcInfo->setObjectName(QStringLiteral("LBCalcInfo"));
    LBCalcInfo->setModel(ModeleInfo);
    // Lets the view measure one row for all of them, which keeps a long, growing list quick. It
    // holds as long as the rows have the same height.
    LBCalcInfo->setUniformItemSizes(true);
    LBCalcInfo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copier = new QAction(QStringLiteral("Copier"), LBCalcInfo);
    connect(copier, &QAction::triggered, this, [this] { MiCopierInfoClick(); });
    LBCalcInfo->addAction(copier);
    LBxErr = new QListWidget;
    LBxErr->setObjectName(QStringLiteral("LBxErr"));
    LBxErr->setToolTip(QStringLiteral("cliquez sur la ligne pour une information détaillée"));
    connect(LBxErr, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { LBxErrClick(LBxErr->row(it)); });
    auto* separateur = new QSplitter(Qt::Vertical);
    separateur->addWidget(LBCalcInfo);
    separateur->addWidget(LBxErr);
    BbCalcErrOK = new QPushButton(QStringLiteral("OK"));
    connect(BbCalcErrOK, &QPushButton::clicked, this, [this] { BbCalcErrOKClick(); });
    lc->addWidget(PnCalH);
    lc->addWidget(PnCalcul);
    lc->addWidget(separateur, 1);
    lc->addWidget(BbCalcErrOK);
    Pages->addWidget(pageCal);

    // --- test page
    auto* pageTests = new QWidget;
    auto* lt = new QVBoxLayout(pageTests);
    lt->addWidget(new QLabel(QStringLiteral("Tests automatiques")));
    MemoTests = new QPlainTextEdit;
    MemoTests->setReadOnly(true);
    lt->addWidget(MemoTests, 1);
    auto* bandeTests = new QHBoxLayout;
    auto* abandon = new QPushButton(QStringLiteral("Abandon"));
    auto* fermer = new QPushButton(QStringLiteral("&Fermer"));
    // Only raises a flag. The click is handled during a run because LancerTests gives the tests a
    // procedure that processes waiting events.
    connect(abandon, &QPushButton::clicked, this, [] { UTestsAuto::AbandonDemande = true; });
    connect(fermer, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(0); });
    bandeTests->addWidget(abandon);
    bandeTests->addWidget(fermer);
    lt->addLayout(bandeTests);
    Pages->addWidget(pageTests);

    // The three status fields are the caret position, the typing mode and the embedded objects;
    // only the last one stretches.
    for (int i = 0; i < 3; ++i) {
        StBar[i] = new QLabel;
        StBar[i]->setMinimumWidth(i == 2 ? 50 : 70);
        statusBar()->addWidget(StBar[i], i == 2 ? 1 : 0);
    }
    // The state before any calculation. DebutPhase, ApresPhase1, MinuterieActive and FinPhaseEchec
    // then show and hide these parts as the phase goes on.
    BbCalcErrOK->hide();
    PnCalcul->hide();
    PnCalH_PAP->hide();
    BAvCal->hide();
}

// Creates the action, connects it and records it in Actions under its exact caption, '&' included.
// Action and MajActions look it up by that text, so changing a caption here means changing it
// there too. A second action with the same caption takes the place of the first in the table. A
// null menu is accepted.
QAction* TFTramvik::AjouterAction(QMenu* menu, const QString& caption, std::function<void()> f,
                                  const QKeySequence& touche)
{
    auto* a = new QAction(caption, this);
    if (!touche.isEmpty())
        a->setShortcut(touche);
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    if (menu)
        menu->addAction(a);
    Actions[caption] = a;
    return a;
}

// The message shows the caption without its '&'. The action is recorded like the others, so a real
// command can be connected to it later once this handler is disconnected.
QAction* TFTramvik::NonImplante(QMenu* menu, const QString& caption)
{
    return AjouterAction(menu, caption, [caption] { NonImplanteMessage(SansEsperluette(caption)); });
}

// Null for an unknown caption. The match is exact, accents, '&' and trailing dots included.
QAction* TFTramvik::Action(const QString& caption) const
{
    const auto it = Actions.find(caption);
    return it == Actions.end() ? nullptr : it->second;
}

// Fills the menu bar and the menu of the tabs. The commands are lambdas that look up the active
// document when they run, so the menus can be built before any document exists.
void TFTramvik::CreerMenus()
{
    QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    AjouterAction(
        fichier, QStringLiteral("Nouvel éditeur Texte"), [this] { NouvelEditeurTexte(); }, QKeySequence::New);
    MenuModeles = fichier->addMenu(QStringLiteral("Modèles"));
    CDocFichGui::LierMenuModeles(*DF, MenuModeles);
    AjouterAction(
        fichier, QStringLiteral("&Ouvrir..."), [this] { DF->Ouvrir(QString()); }, QKeySequence::Open);
    AjouterAction(fichier, QStringLiteral("ouvrir &Plusieurs..."),
                  [] { NonImplanteMessage(QStringLiteral("ouvrir plusieurs")); });
    MenuRecents = fichier->addMenu(QStringLiteral("&Récents"));
    CDocFichGui::LierMenuRecents(*DF, MenuRecents);
    AjouterAction(
        fichier, QStringLiteral("&Enregistrer"), [this] { DF->Enregistrer(); }, QKeySequence::Save);
    AjouterAction(fichier, QStringLiteral("enregistrer &Sous..."), [this] { DF->EnregistrerSous(); });
    AjouterAction(fichier, QStringLiteral("Renommer..."), [this] { DF->Renommer(); });
    AjouterAction(fichier, QStringLiteral("tout enregistrer"), [this] { DF->ToutEnregistrer(); });
    AjouterAction(fichier, QStringLiteral("&Fermer"), [this] { DF->Fermer(true); });
    AjouterAction(fichier, QStringLiteral("tout fermer"), [this] { ToutFermer(); });
    fichier->addSeparator();
    AjouterAction(fichier, QStringLiteral("&Imprimer ..."), [this] {
        QPrinter imprimante;
        QPrintDialog dlg(&imprimante, this);
        if (dlg.exec() == QDialog::Accepted)
            Imprimer(imprimante);
    });
    NonImplante(fichier, QStringLiteral("Propriétés ..."));
    NonImplante(fichier, QStringLiteral("décalquer ..."));
    NonImplante(fichier, QStringLiteral("importer DXF ..."));
    // The action is connected to triggered, which setChecked does not emit. SetModeInstance can
    // therefore set the tick without being called again.
    MiInstanceUnique = AjouterAction(fichier, QStringLiteral("ouvrir une seule instance"), [this] {
        SetModeInstance(MiInstanceUnique->isChecked() ? QLatin1Char('U') : QLatin1Char('M'));
    });
    MiInstanceUnique->setCheckable(true);
    fichier->addSeparator();
    AjouterAction(
        fichier, QStringLiteral("&Quitter"), [this] { close(); }, QKeySequence::Quit);

    QMenu* edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    for (const char* c : {"&Défaire", "&Refaire", "copi&Er", "&Couper", "c&Oller", "&Supprimer",
                          "sélectionner &Tout", "rechercher/remplacer (Ctrl F/H)..."})
        NonImplante(edition, QString::fromUtf8(c));
    // The editing commands act on the active document's editor.
    const std::pair<const char*, std::function<void(TColorEditGui*)>> commandesEdition[] = {
        {"&Défaire", [](TColorEditGui* v) { v->FCompDoUndo->UndoAction(); }},
        {"&Refaire", [](TColorEditGui* v) { v->FCompDoUndo->RedoAction(); }},
        {"copi&Er", [](TColorEditGui* v) { v->CopierPP(); }},
        {"&Couper", [](TColorEditGui* v) { v->CouperPP(); }},
        {"c&Oller", [](TColorEditGui* v) { v->CollerPP(); }},
        {"&Supprimer", [](TColorEditGui* v) { v->SupprimerSelection(false); }},
        {"sélectionner &Tout", [](TColorEditGui* v) { v->SelectionnerTout(); }},
    };
    for (const auto& [nom, commande] : commandesEdition) {
        QAction* a = Action(QString::fromUtf8(nom));
        // Removes every connection from this action to the window, that is the message connected
        // by NonImplante; otherwise it would appear along with the command.
        a->disconnect(this);
        // True for "&Défaire" and "&Refaire" only, the two captions ending in "faire". These close
        // the search page before they act.
        const bool historique = QString::fromUtf8(nom).endsWith(QLatin1String("faire"));
        connect(a, &QAction::triggered, this, [this, commande, historique] {
            if (historique)
                PCed->FermerRecherche();
            // Looked up at each click: there may be no document, and then only the states of the
            // actions are refreshed.
            TColorEditGui* v = Vue(UFichPb::FichPbCourant);
            if (v && v->FCompDoUndo)
                commande(v);
            MajActions();
        });
    }

    QAction* rech = Action(QStringLiteral("rechercher/remplacer (Ctrl F/H)..."));
    rech->disconnect(this);
    // setShortcuts takes both keys for the same action; calling setShortcut twice would keep only
    // the last.
    rech->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_H)});
    connect(rech, &QAction::triggered, this, [this] { PCed->AcEditRechRemplExecute(); });

    QMenu* calcul = menuBar()->addMenu(QStringLiteral("&Calcul"));
    AjouterAction(calcul, QStringLiteral("Calculer"), [this] { AcCalculerExecute(); });
    AjouterAction(calcul, QStringLiteral("Panneau d'infos de calcul"), [this] { AfficherInfosDeCalcul(); });
    AjouterAction(calcul, QStringLiteral("revoir le texte de l'erreur"), [this] { AcRevoirErreurExecute(); });
    // The click has nothing to run: the tick itself is the setting, read by RapportCoche and
    // removed by DecocherRapport.
    MiRapport = AjouterAction(calcul, QStringLiteral("Rédiger le rapport d'exécution du calcul"), [] {});
    MiRapport->setCheckable(true);
    AjouterAction(calcul, QStringLiteral("Voir le rapport"), [] {})->setEnabled(false);
    NonImplante(calcul, QStringLiteral("aperçu"));
    AjouterAction(calcul, QStringLiteral("Tests automatiques"),
                  [this] { LancerTests(UGlobAnalyse::RepertoireTests); });

    QMenu* outils = menuBar()->addMenu(QStringLiteral("&Outils"));
    for (const char* c :
         {"P&aramètres...", "Règles...", "Tables", "profil du catalogue ...", "Matériaux du catalogue",
          "Matériaux du modèle", "Profilés du catalogue", "Profilés du modèle", "&Fichiers de service ...",
          "&Réafficher tous les avertissements et conseils", "&Générateurs", "syntaxe"})
        NonImplante(outils, QString::fromUtf8(c));
    Action(QStringLiteral("syntaxe"))->setVisible(false);
    AjouterAction(outils, QStringLiteral("Rafraichir l'affichage"),
                  [this] { RafraichirVue(UFichPb::FichPbCourant); });

    QMenu* aide = menuBar()->addMenu(QStringLiteral("&Aide"));
    AjouterAction(aide, QStringLiteral("&Index de l'aide"), [] { HtmlHelpAPIqz::AfficherAide(); });
    AjouterAction(aide, QStringLiteral("&Nouveautés"),
                  [] { HtmlHelpAPIqz::AfficherRubriqueAide(QStringLiteral("Nouveautes.htm")); });
    AjouterAction(aide, QStringLiteral("Manuel pdf"), [this] { OuvrirManuel(); });
    // Its sub-menu or its click: built at the start from the memo files.
    MiAidePerso = AjouterAction(aide, QStringLiteral("Aide personnalisée"), [] {});
    NonImplante(aide, QStringLiteral("&A propos..."));
    AjouterAction(aide, QStringLiteral("Signaler un dysfonctionnement"), [this] {
        // The dialog starts from the last text entered, which is kept before the mail program is
        // tried, so that a failure does not lose it.
        QString texte = DerniereDescription;
        if (!SaisieTexte(QStringLiteral("Tramvik"), QStringLiteral("décrivez le dysfonctionnement"), texte))
            return;
        DerniereDescription = texte;
        // The subject and the text are percent-encoded: a space becomes %20 and '&' becomes %26. A
        // bare '&' in the description would otherwise end the body field of the mailto address.
        const QString adresse =
            QStringLiteral("mailto:") + AdresseSignalement + QStringLiteral("?subject=") +
            QString::fromLatin1(
                QUrl::toPercentEncoding(QStringLiteral("Tramvik - signalement d'un dysfonctionnement"))) +
            QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(texte));
        KQZR::UtilsInterface::TDemandeOuverture o;
        o.Fichier = adresse;
        // The setter returns the routine that was in place. Exchanging it with an empty one and
        // putting it back at once is the way to read it here.
        KQZR::UtilsInterface::TProcOuvrirDocument p = KQZR::UtilsInterface::FixerProcOuvrirDocument({});
        KQZR::UtilsInterface::FixerProcOuvrirDocument(p);
        // Without a routine the result is 31, which serves only as a non-zero value and leads to
        // the message below.
        const int r = p ? p(o) : 31;
        if (r != 0)
            MessageSouris(
                QStringLiteral("impossible de trouver le client de messagerie pour envoyer l'e-mail"));
    });

    MenuOnglets = new QMenu(this);
    MenuOnglets->addAction(QStringLiteral("ouvrir"), this, [this] { DF->Ouvrir(QString()); });
    MenuOnglets->addAction(QStringLiteral("enregistrer"), this, [this] { DF->Enregistrer(); });
    MenuOnglets->addAction(QStringLiteral("enregistrer sous"), this, [this] { DF->EnregistrerSous(); });
    MenuOnglets->addAction(QStringLiteral("renommer"), this, [this] { DF->Renommer(); });
    MenuOnglets->addAction(QStringLiteral("fermer"), this, [this] { DF->Fermer(true); });
    MenuOnglets->addSeparator();
    MenuOnglets->addAction(QStringLiteral("tri Alphabétique"), this, [this] { TrierOnglets(0); });
    MenuOnglets->addAction(QStringLiteral("tri par Date"), this, [this] { TrierOnglets(1); });
    MenuOnglets->addAction(QStringLiteral("tri Inverse"), this, [this] { TrierOnglets(2); });
}

// ===========================================================================
// Start-up.

QChar TFTramvik::GetModeInstance() const
{
    // The added space makes position 0 exist even for an empty setting. The result is then a
    // space, which is neither 'U' (one instance) nor 'M' (several).
    const QString v = WR->GetAsyncStr(QStringLiteral("ModeInstance")) + QLatin1Char(' ');
    return v.at(0);
}

// Stores the choice through the direct access of WR and brings the menu tick in line. The menu
// entry may not exist yet.
void TFTramvik::SetModeInstance(QChar c)
{
    WR->PutAsyncStr(QStringLiteral("ModeInstance"), QString(c));
    if (MiInstanceUnique)
        MiInstanceUnique->setChecked(c == QLatin1Char('U'));
}

// Plays two parts: the first call, posted by Executer, does the start; the following ones, from
// the TimRepos timer, only do a slice of idle work.
void TFTramvik::InitAuRepos()
{
    if (FInitOK) {
        TravailAuRepos();
        return;
    }
    // Set before the start does anything, since the start handles events on its way (DFDebutAppli
    // waits with Patienter) and must not run twice.
    FInitOK = true;
    // File names are appended directly to this folder here and in other methods, so it must end
    // with a slash.
    QString dossier = RepertoireProgramme();
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    UGlobAnalyse::RepertoireAppli = dossier;
    PCed->ChargerAideEditeur(dossier + QStringLiteral("aide_editeur.txt"));
    // The analysis tells of a new summary; the list follows once the current event is done.
    UAnalSyntaxe::ProcSommaireModifie = [this] {
        QMetaObject::invokeMethod(
            this, [this] { Nav->MajSommaire(UAnalSyntaxe::SommaireAnalyse()); }, Qt::QueuedConnection);
    };
    // The counterpart of Desinstaller in the destructor.
    Installer();
    UCalcul::AfficherListagesResultats = [this] {
        TNavigateurHtml page;
        ULigneCommande::ListerResultatsDans(page);
        ResultatsHtml = page.Corps;
        // The results window is made at the first use and then reused with the new text. It is a
        // separate window, yet still a child of this one and so deleted with it.
        if (!PageResultats) {
            PageResultats = new QTextBrowser(this);
            PageResultats->setWindowFlag(Qt::Window);
            PageResultats->setWindowTitle(QStringLiteral("Résultats"));
            PageResultats->resize(800, 600);
        }
        PageResultats->setHtml(page.HtmlDocument());
        PageResultats->show();
    };
    Pages->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Tramvik"));
    WR->SetNomAppli(QStringLiteral("Tramvik"));
    WR->SetPathINILecGenerique(dossier + QStringLiteral("tramvik.ini"));
    // The update check runs while the start goes on; its server is read directly, the settings
    // being loaded later.
    UCheckMaj::ServeurMaj = WR->GetAsyncStr(QStringLiteral("ServeurMaj"));
    UCheckMaj::LancerVerifMaj(QStringLiteral("TRAMVIK"));
    DesactiverAideMsEd = false;
    DesactiverAideFrappeEd = false;
    if (!DF->DebutAppli(GetModeInstance(), FArguments)) {
        Ferme = true;
        // The close is posted rather than made here, so that this method is finished when
        // closeEvent runs. Ferme is already true, so nothing is asked, and no idle timer has been
        // made.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    CColorEdit2::LongueurMaxLigneCollee = 80;
    CColorEdit2::SuiteLigneCollee = QStringLiteral("///");
    // Offered only when the check has ended by now.
    UCheckMaj::ProposerMaj(UTramvik::VersionCourante(), QStringLiteral("tramvik.zip"),
                           QStringLiteral("tramvik"));
    MajActions();
    // Later idle moments: a zero timer fires once the loop has handled what waits; it slows down
    // while the analysis has nothing to do.
    TimRepos = new QTimer(this);
    TimRepos->setInterval(0);
    connect(TimRepos, &QTimer::timeout, this, [this] { InitAuRepos(); });
    TimRepos->start();
}

// Does one slice of idle work and returns true when no line is left to analyse. The lines are
// analysed one at a time so that typing stays fluid on a long text; what is left waits for the
// next pass.
bool TFTramvik::TravailAuRepos()
{
    // Stays true when the analysis is held back, by a phase for example, so the timer then runs at
    // its slow pace.
    bool fini = true;
    // The reading of a phase shares the language's state: no analysis while one runs.
    if (!UGlobAnalyse::ModeTestsAuto && UFichPb::FichPbCourant && !FPhaseEnCours && !UCalcul::CalculEnCours) {
        QElapsedTimer tranche;
        tranche.start();
        // Without an EntreeEnAttente test the slice is limited to 15 ms. The default lambda refers
        // to the local timer and must not outlive this block.
        const std::function<bool()> attente =
            EntreeEnAttente ? EntreeEnAttente
                            : std::function<bool()>([&tranche] { return tranche.elapsed() >= 15; });
        // The waiting test comes after a line is done, so even a test that is always true lets
        // each pass advance by one line.
        while (UAnalSyntaxe::AnalyserLignesSuivantes(1))
            if (attente()) {
                fini = false;
                break;
            }
        PCed->AideEditeurAuRepos();
    }
    // With lines left the timer fires again as soon as the loop is free; with none it comes every
    // 150 ms, still often enough for the help that follows the mouse and caret. A change in the
    // editor sets it back to 0.
    if (TimRepos)
        TimRepos->setInterval(fini ? 150 : 0);
    return fini;
}

// The part of the start that DF calls for. Its order matters: the number format is set before the
// session starts, and the documents are reopened after the session, the cursors and the cleaning
// are done.
void TFTramvik::DFDebutAppli()
{
    KQZR::UtilsInterfaceGui::ChargerHints(UGlobAnalyse::RepertoireAppli + QStringLiteral("aide_ctx.txt"));
    // Number texts use "." whatever the user's locale, before any reference data are read: the C
    // library's (outside libraries) and Qt's default one (number fields of the windows). The
    // clipboard keeps what the user copied elsewhere.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    ULigneCommande::DemarrerSession();
    HtmlHelpAPIqz::FixerFichierAideApplication(UGlobAnalyse::RepertoireAppli + QStringLiteral("tramvik.chm"));
    UAidePerso::ListerAidePerso(MiAidePerso, QStringLiteral("*.*"));
    // The screen cursors of the drawing: 1 "MIRE", 2 to 4 its picking squares of 5, 10 and 15
    // pixels ("MIRE05", "MIRE10", "MIRE15"), 5 "POINTVUE".
    KQZR::UtilsGui::FixerCurseurEcran(1, Mire(0));
    KQZR::UtilsGui::FixerCurseurEcran(2, Mire(5));
    KQZR::UtilsGui::FixerCurseurEcran(3, Mire(10));
    KQZR::UtilsGui::FixerCurseurEcran(4, Mire(15));
    KQZR::UtilsGui::FixerCurseurEcran(5, PointVue());
    // Folders of documents whose lock no process holds any more.
    UFichPb::SupprimerDossiersMorts();
    UCalcul::PurgerResultats();
    // The list is the one closeEvent joined with '|' and WRChargeReg read back. Each path goes
    // through DF->Ouvrir, as if the user had opened it.
    if (!FicOuverts.isEmpty())
        for (const QString& chemin : FicOuverts.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            DF->Ouvrir(chemin);
    if (MiInstanceUnique)
        MiInstanceUnique->setChecked(GetModeInstance() == QLatin1Char('U'));
    // Half a second for the reopened documents and the window to settle, handling what comes.
    Patienter(500);
}

// Reads back the keys written by WRRangeReg, and also the report address, which is never written
// here. An empty value counts as 0 or false.
void TFTramvik::WRChargeReg()
{
    DF->GetHistoF();
    FicOuverts = WR->GetStr(QStringLiteral("FichiersOuverts"));
    // A value that is missing or not a number converts to 0 and becomes 50, the minimum width
    // given to the list in CreerPages.
    LrgSommaire = std::max(50, WR->GetStr(QStringLiteral("lrgsommaire")).toInt());
    const QList<int> tailles = SplitSomm->sizes();
    // The total width stays the same: with 200 and 800 shown and 300 remembered, the parts become
    // 300 and 700. The editor is given at least 1.
    SplitSomm->setSizes({LrgSommaire, std::max(1, tailles.value(0) + tailles.value(1) - LrgSommaire)});
    DesactiverAideMsEd = WR->GetStr(QStringLiteral("DesactiverAideMSEd")) == QLatin1String("1");
    DesactiverAideFrappeEd = WR->GetStr(QStringLiteral("DesactiverAideFrappeEd")) == QLatin1String("1");
    BlocsPersistants = WR->GetStr(QStringLiteral("BlocsPersistants")) == QLatin1String("1");
    IndenterTextes = WR->GetStr(QStringLiteral("IndenterTextes")) == QLatin1String("1");
    AvertNoAff = WR->GetStr(QStringLiteral("AvertNoAff"));
    PCedHeight = WR->GetStr(QStringLiteral("PCedHeight")).toInt();
    // PCed works from its own copies of these two choices, so they must be passed on each time the
    // window's change.
    PCed->DesactiverAideMsEd = DesactiverAideMsEd;
    PCed->DesactiverAideFrappeEd = DesactiverAideFrappeEd;
    // A blank setting leaves the default address in place.
    if (const QString a = WR->GetStr(QStringLiteral("AdresseSignalement")).trimmed(); !a.isEmpty())
        AdresseSignalement = a;
}

// Writes the current choices under the keys read by WRChargeReg; a new setting needs a line in
// both. FicOuverts is prepared by closeEvent and must be ready before this runs.
void TFTramvik::WRRangeReg()
{
    DF->PutHistoF();
    WR->PutStr(QStringLiteral("FichiersOuverts"), FicOuverts);
    WR->PutStr(QStringLiteral("lrgsommaire"), QString::number(LrgSommaire));
    WR->PutStr(QStringLiteral("DesactiverAideMSEd"),
               DesactiverAideMsEd ? QStringLiteral("1") : QStringLiteral("0"));
    WR->PutStr(QStringLiteral("DesactiverAideFrappeEd"),
               DesactiverAideFrappeEd ? QStringLiteral("1") : QStringLiteral("0"));
    WR->PutStr(QStringLiteral("BlocsPersistants"),
               BlocsPersistants ? QStringLiteral("1") : QStringLiteral("0"));
    WR->PutStr(QStringLiteral("IndenterTextes"), IndenterTextes ? QStringLiteral("1") : QStringLiteral("0"));
    WR->PutStr(QStringLiteral("AvertNoAff"), AvertNoAff);
    WR->PutStr(QStringLiteral("PCedHeight"), QString::number(PCedHeight));
}

bool TFTramvik::eventFilter(QObject* o, QEvent* e)
{
    // Ctrl+F1 anywhere switches the hints off and on.
    if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Acts on the release and ignores those of automatic repetition, so holding the keys down
        // switches the hints once.
        if (k->key() == Qt::Key_F1 && (k->modifiers() & Qt::ControlModifier) && !k->isAutoRepeat()) {
            AffichageAideCtx = !AffichageAideCtx;
            return true;
        }
    }
    // Returning true stops the tool tip for whatever object was about to show it.
    if (e->type() == QEvent::ToolTip && !AffichageAideCtx)
        return true;
    // The active editor: F2 switches the mouse hints; the mouse over it gives it the focus.
    TColorEditGui* v = Vue(UFichPb::FichPbCourant);
    if (v && (o == v || o == v->viewport())) {
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 &&
            !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
            DesactiverAideMsEd = !DesactiverAideMsEd;
            PCed->DesactiverAideMsEd = DesactiverAideMsEd;
        } else if (e->type() == QEvent::MouseMove && isActiveWindow() && !PCed->RechercheVisible() &&
                   !v->hasFocus()) {
            // Not while the search page is open, where crossing the text with the mouse would take
            // the focus from the search field, and not when another window is active.
            v->setFocus(Qt::MouseFocusReason);
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void TFTramvik::keyPressEvent(QKeyEvent* e)
{
    // F9 reaches the window from any control that does not take it.
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
        ToucheF9();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Accepts at once when Ferme is set or tests run, refuses while a calculation runs, and otherwise
// closes the documents one by one, any of which can stop the closing.
void TFTramvik::closeEvent(QCloseEvent* e)
{
    if (Ferme || UGlobAnalyse::ModeTestsAuto) {
        TopTimCalcul(false);
        e->accept();
        return;
    }
    // The calculation handles events while it runs, so a click on the close button can arrive in
    // the middle of it; the window must outlive the methods still under way.
    if (UCalcul::CalculEnCours || FPhaseEnCours) {
        e->ignore();
        return;
    }
    // The list is made before the documents are closed, since afterwards there is none to name.
    // Without ReouvrirAuto it stays empty and nothing is reopened at the next start.
    FicOuverts.clear();
    if (ReouvrirAuto) {
        QStringList chemins;
        // A document never saved has no path and is left out.
        for (int i = 0; i < NbDocuments(); ++i)
            if (!Document(i)->pathFic.isEmpty())
                chemins << Document(i)->pathFic;
        FicOuverts = chemins.join(QLatin1Char('|'));
    }
    while (DF->DocActif()) {
        // A refusal keeps the window open, but the documents already closed stay closed.
        if (!DF->Fermer(true)) {
            e->ignore();
            return;
        }
    }
    TopTimCalcul(false);
    DF->FinAppli();
    e->accept();
}

// ===========================================================================
// Documents.

TFichPb* TFTramvik::Document(int index) const
{
    // An index outside the tabs gives null, so callers can pass currentIndex() even when it is -1.
    if (index < 0 || index >= TCfichiers->count())
        return nullptr;
    // The pointer travels with the tab as its data, so moving or sorting the tabs keeps the link.
    // The tab does not own the document.
    return reinterpret_cast<TFichPb*>(TCfichiers->tabData(index).value<quintptr>());
}

int TFTramvik::NbDocuments() const
{
    return TCfichiers->count();
}

// Null for a null document or one without a registered view. The entry must be erased before the
// document is deleted, as DFLire and DFInit do, or the map would hold a dead editor.
TColorEditGui* TFTramvik::Vue(TFichPb* doc) const
{
    const auto it = FVues.find(doc);
    return it == FVues.end() ? nullptr : it->second;
}

void TFTramvik::RafraichirVue(TFichPb* doc)
{
    TColorEditGui* v = Vue(doc);
    if (!v)
        return;
    // The forced colours (error 11, step 12) are the editor's own; the caret is brought into view.
    v->CadrerSurCaret();
    v->viewport()->update();
}

// Builds the context menu for the line of the caret, afresh at each request, since its entries
// depend on the line, the current choices and the colours in the text. The caller sees to its
// deletion.
QMenu* TFTramvik::MenuEditeur(TColorEditGui* v)
{
    auto* m = new QMenu(this);
    const int y = v->FCaret.y();
    TObjCEd* o = v->GetObject(y);
    // 11 is the forced colour of an error line. Such a line gets a short menu about the error
    // instead of the editing one.
    if (o && o->IxCouleurForcee1 == 11) {
        m->setObjectName(QStringLiteral("PPMerr"));
        m->addAction(QStringLiteral("masquer l'erreur"), this, [this] { RetirerCouleursForcees(); });
        m->addAction(QStringLiteral("revoir le texte de l'erreur"), this,
                     [this] { AcRevoirErreurExecute(); });
        return m;
    }
    m->setObjectName(QStringLiteral("PPMedit"));
    // The ready-made command lines of "aide_editeur.txt".
    std::function<void(QMenu*, const UAideEditeur::TItemCommande&)> ajouter =
        [&](QMenu* parent, const UAideEditeur::TItemCommande& it) {
            // Walks the command tree: an item that can be inserted and has no children becomes an
            // action, any other a submenu filled by the same function. The function refers to
            // itself and is used only within this method.
            for (const UAideEditeur::TItemCommande& e : it.Enfants) {
                if (e.Insere && e.Enfants.empty()) {
                    // The caption itself is the line inserted, with CRLF added. It is copied into
                    // the lambda, which therefore does not depend on the tree.
                    QAction* a = parent->addAction(
                        e.Legende, this, [this, l = e.Legende] { PCed->InsererLigneTexte(l + CRLF); });
                    a->setObjectName(e.Nom);
                } else {
                    ajouter(parent->addMenu(e.Legende), e);
                }
            }
        };
    ajouter(m->addMenu(QStringLiteral("commandes")), PCed->Aide().Racine);
    for (const char* c :
         {"matériau du catalogue ...", "profil du catalogue ...", "CAS/COMBI/CONVOI", "Commande PROJDEF",
          "générer une requête ...", "générer les commandes sismiques ..."}) {
        const QString nom = QString::fromUtf8(c);
        m->addAction(nom, this, [nom] { NonImplanteMessage(nom); });
    }
    m->addSeparator();
    m->addAction(Action(QStringLiteral("rechercher/remplacer (Ctrl F/H)...")));
    const auto bascule = [m](const QString& nom, bool etat, std::function<void(bool)> f) {
        QAction* a = m->addAction(nom);
        a->setCheckable(true);
        // The state is set before toggled is connected, so that building the menu does not count
        // as a change of the option.
        a->setChecked(etat);
        QObject::connect(a, &QAction::toggled, m, f);
    };
    bascule(QStringLiteral("désactiver les infos souris (F2)"), DesactiverAideMsEd,
            [this](bool b) { DesactiverAideMsEd = PCed->DesactiverAideMsEd = b; });
    bascule(QStringLiteral("masquer la zone d'aide à la frappe"), DesactiverAideFrappeEd,
            [this](bool b) { DesactiverAideFrappeEd = PCed->DesactiverAideFrappeEd = b; });
    // The choice goes to this editor and to the member that CreerDocument reads for later ones;
    // editors already open keep their own setting.
    bascule(QStringLiteral("blocs persistants"), BlocsPersistants, [this, v](bool b) {
        BlocsPersistants = v->BlocPersistant = b;
        if (b)
            NonImplanteMessage(QStringLiteral("conseil 4"));
    });
    bascule(QStringLiteral("indenter les textes"), IndenterTextes,
            [this, v](bool b) { IndenterTextes = v->IndenterTexte = b; });
    QMenu* couleurs = m->addMenu(QStringLiteral("colorer les lignes"));
    couleurs->setObjectName(QStringLiteral("MIColorerLignes"));
    // Colour 0 takes the background colour off, as the two removal entries show. The selection is
    // cleared after the colouring.
    const auto colorer = [v](qint32 c) {
        v->ColorerFond(-1, -1, c);
        v->ClearSelection();
    };
    couleurs->addAction(QStringLiteral("colorer ..."), this, [this, colorer] {
        qint32 c = 0;
        if (ChoisirCouleur && ChoisirCouleur(c))
            colorer(c);
    });
    couleurs->addAction(QStringLiteral("décolorer"), this, [colorer] { colorer(0); });
    couleurs->addAction(QStringLiteral("décolorer tout"), this, [v] {
        v->ColorerFond(0, v->Count() - 1, 0);
        v->ClearSelection();
    });
    couleurs->addSeparator();
    // One entry for each background colour found in the text, so that a colour already in use can
    // be applied again. The swatch shows the stored value turned into a drawable colour by
    // Resoudre.
    for (qint32 c : v->RecenserCouleursFond()) {
        QPixmap pm(24, 12);
        pm.fill(v->Resoudre(c));
        couleurs->addAction(QIcon(pm), QStringLiteral("couleur"), this, [colorer, c] { colorer(c); });
    }
    return m;
}

// Makes the document, sets up its editor, registers the view and adds the tab, whose index it
// returns. An empty PF comes back with a made-up name such as MOD07. With activer false the
// document is not made active, which DFLire needs until the reading has succeeded.
int TFTramvik::CreerDocument(QString& PF, bool activer, qint32 mode, TCtrlFic* HF, TFichPb*& doc)
{
    doc = new TFichPb(this);
    // Counts each document made, opened ones and failed readings included, so a number is never
    // used twice in a session.
    ++NumNV;
    // Padded to two digits: 7 gives "07", while 123 stays as it is.
    const QString n = QString::number(NumNV).rightJustified(2, QLatin1Char('0'));
    // The document's editor is the editor's widget (its factory is installed with the window).
    auto* vue = dynamic_cast<TColorEditGui*>(doc->Ed);
    if (vue) {
        vue->setObjectName(QStringLiteral("CEdPb") + n);
        vue->SetMargeGauche(20);
        // The editor gets the addresses of the shared colour settings and not copies, so a change
        // there shows at the next painting.
        vue->PTableCouleurs = &UConfigXQ::TableCouleursSyntaxe;
        vue->PCouleurFond = &UConfigXQ::CouleurFondEditeur;
        vue->LectureSeule = mode == CDocFich::ModeLectureSeule;
        vue->BlocPersistant = BlocsPersistants;
        vue->IndenterTexte = IndenterTextes;
        // A click in the margin switches the bip of a line. The line's saved form before and after
        // goes back to the editor through avant and apres, which stay untouched when the document
        // is read-only or the line cannot carry a bip.
        vue->OnClicMarge = [vue](int, TObjCEd* obj, QString& avant, QString& apres) {
            auto* b = dynamic_cast<TObjCEdBip*>(obj);
            if (vue->LectureSeule || !b)
                return;
            avant = b->SaveToString();
            b->bip = !b->bip;
            apres = b->SaveToString();
            vue->viewport()->update();
        };
        vue->OnCaretChanged = [this, doc](TColorEdit*, QPoint p, bool ins) {
            // Other documents also move their carets, while being read for example, and must not
            // write to the status bar.
            if (doc != UFichPb::FichPbCourant)
                return;
            // The line is shown from 1 and the column as it is: position (4, 0) gives "L 1 - C 4".
            // A negative column leaves the last position on display.
            if (p.x() >= 0)
                StBar[0]->setText(QStringLiteral("L %1 - C %2").arg(p.y() + 1).arg(p.x()));
            StBar[1]->setText(ins ? QStringLiteral("Insertion") : QStringLiteral("Remplacement"));
        };
        vue->OnHelpRequest = [](TColorEdit* e) {
            const qint32 code = UAnalSyntaxe::CodeCommandeLigne(e->FCaret.y());
            HtmlHelpAPIqz::AfficherRubriqueAide(UAideEditeur::PageAideCommande(*e, code));
        };
        // Line i from 0 goes to the analysis as the 1-based line before the change; a change
        // of line 0 restarts it from the top and refreshes the window's view.
        vue->OnChange = [this](TColorEdit* e, qint32 i, qint32 n) {
            try {
                UAnalSyntaxe::SignalerModifEditeur(e, std::max(i, 1), n);
            } catch (...) {
            }
            if (i == 0)
                MajAffEditeur();
            // The idle work resumes at once.
            if (TimRepos)
                TimRepos->start(0);
        };
        vue->OnAfterPaste = [this](TColorEdit*) { RafraichirVue(UFichPb::FichPbCourant); };
        vue->installEventFilter(this);
        vue->viewport()->installEventFilter(this);
        // Makes move events arrive without a button held; eventFilter needs them to give the focus
        // to the editor under the mouse.
        vue->viewport()->setMouseTracking(true);
        vue->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(vue, &QWidget::customContextMenuRequested, this, [this, vue](const QPoint& p) {
            // Only right of the margin, and not on a read-only document.
            if (vue->LectureSeule || p.x() < vue->FMrgG)
                return;
            QMenu* m = MenuEditeur(vue);
            // The menu deletes itself on closing; a new one is built at each request, so they
            // would otherwise pile up as children of the window.
            m->setAttribute(Qt::WA_DeleteOnClose);
            // It opens at the caret and not at the mouse, since its commands act on the caret's
            // line.
            m->popup(vue->viewport()->mapToGlobal(vue->CarPosToPixPos(vue->FCaret)));
        });
        PnEd->addWidget(vue);
        FVues[doc] = vue;
    }
    if (doc->DU) {
        doc->DU->setObjectName(QStringLiteral("DU") + n);
        // Only the active document drives the menu states, but the tabs are repainted for any of
        // them, as a document in the background may gain or lose its modified mark.
        doc->DU->OnChgEtat = [this, doc](bool f, bool u, bool r) {
            if (doc == UFichPb::FichPbCourant)
                DUChgEtat(f, u, r);
            TCfichiers->update();
        };
    }
    // pathFic is set only for a name that was given. The made-up one serves as tab title and
    // returns through PF without passing for a file.
    if (!PF.isEmpty())
        doc->pathFic = PF;
    else
        PF = QStringLiteral("MOD") + n;
    doc->HF = HF;
    doc->LigErr0 = -1;
    doc->LigPAP0 = -1;
    doc->DernLigCalculee = -1;
    doc->NulActif = false;
    doc->TitreLu = false;
    QString titre = QFileInfo(PF).fileName();
    if (mode == CDocFich::ModeLectureSeule)
        titre += QStringLiteral("(lect.seule)");
    // QTabBar makes the first tab current by itself, but that does not activate the document:
    // FichPbCourant changes only in ActiverOnglet.
    const int index = TCfichiers->addTab(titre);
    TCfichiers->setTabData(index, QVariant::fromValue(quintptr(doc)));
    TCfichiers->setTabToolTip(index, PF);
    if (activer)
        ActiverOnglet(index);
    return index;
}

// ok becomes true only after the loading, so an exception leaves it false for the caller, who must
// catch it. During a phase the display is left alone.
void TFTramvik::LireDocument(const QString& PF, TFichPb* doc, bool& modif, bool& ok)
{
    ok = false;
    UFichPb::ChargerEtude(*doc, PF, false, modif);
    ok = true;
    if (!FPhaseEnCours)
        MajAffEditeur();
}

void TFTramvik::EcrireDocument(const QString& PF, TFichPb* doc)
{
    // The editor holds the live text, so it is copied into the document's section before saving;
    // without this the file would get the text of the last copy.
    doc->SetData(QStringLiteral("EDITEURTEXTE"), doc->Ed->SaveToString());
    doc->SetData(QStringLiteral("BOUTONS"), doc->Boutons);
    doc->SaveToFile(PF);
}

// Makes an empty document, or one filled from a template. A template that cannot be read is not a
// failure: the document is created all the same, with an empty text.
void TFTramvik::DFNouveau(const QString& PathModele, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok)
{
    TFichPb* doc = nullptr;
    // CreerDocument writes the made-up name into this copy, so the name held by DF is not changed.
    QString nom = PF;
    const int index = CreerDocument(nom, true, CDocFich::ModeLecture, HF, doc);
    doc->pathFic.clear(); // a new document has no file yet
    if (!PathModele.isEmpty()) {
        bool modif = false, lu = false;
        try {
            LireDocument(PathModele, doc, modif, lu);
        } catch (const Exception&) {
            lu = false;
        }
        // Cleared again after the reading: a path left by the template would make the new document
        // pass for the template's own file.
        doc->pathFic.clear();
        if (!lu)
            doc->Ed->SetJustText(QString());
        // The first activation came before the template's text was there; this one restarts the
        // analysis and takes the combination rules from the content.
        ActiverOnglet(index);
    }
    DU = doc->DU;
    ok = true;
}

// Reads a file into a new document that is activated only once the reading has succeeded. On
// failure every trace of it is removed, DU goes back as null and ok as false.
void TFTramvik::DFLire(const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*& DU, bool& ok, bool& modif)
{
    QWidget* focus = QApplication::focusWidget();
    TFichPb* doc = nullptr;
    QString nom = PF;
    const int index = CreerDocument(nom, false, mode, HF, doc);
    ok = false;
    DU = doc->DU;
    QString erreur;
    try {
        LireDocument(PF, doc, modif, ok);
    } catch (const Exception& e) {
        erreur = e.Message();
        ok = false;
    }
    if (!ok) {
        // The tab goes without a question; the reading's message is shown.
        TCfichiers->removeTab(index);
        // The tab and the view entry go before the document itself, and the shared pointer is
        // cleared if it names it; after the deletion nothing must lead to it.
        FVues.erase(doc);
        if (UFichPb::FichPbCourant == doc)
            UFichPb::FichPbCourant = nullptr;
        delete doc;
        DU = nullptr;
        if (!erreur.isEmpty()) {
            TDemandeMessage m;
            m.Texte = erreur;
            m.Genre = TGenreMessage::Erreur;
            AfficherMessage(m);
        }
        // Removing a tab may have changed the current one, so the active document, the editor
        // shown and the menu states are brought back in line with it.
        ActiverOnglet(TCfichiers->currentIndex());
        return;
    }
    // A running calculation works on the active document, which must not be replaced under it.
    if (!UCalcul::CalculEnCours)
        ActiverOnglet(index);
    // The activation may have added a section (the default combination rules).
    if (doc->DU && doc->DU->Modified())
        modif = true;
    if (focus)
        focus->setFocus();
}

// Finds the document by its handle HF, writes it and, for a save under another name only, takes
// over the new path. ok stays false when no document has that handle or when the writing throws.
void TFTramvik::DFEcrire(const QString& PF, TCtrlFic* HF, qint32 mode, TDoUndo*&, bool& ok, bool&)
{
    ok = false;
    TFichPb* doc = nullptr;
    int index = -1;
    for (int i = 0; i < NbDocuments(); ++i)
        if (Document(i)->HF == HF) {
            doc = Document(i);
            index = i;
        }
    if (UFichPb::FichPbCourant && UFichPb::FichPbCourant->HF == HF)
        doc = UFichPb::FichPbCourant;
    if (!doc)
        return;
    EcrireDocument(PF, doc);
    if (mode == CDocFich::ModeEnregistrerSous) {
        doc->pathFic = PF;
        // The index is searched again because the document may have been taken from FichPbCourant
        // rather than found by the loop above.
        for (int i = 0; i < NbDocuments(); ++i)
            if (Document(i) == doc)
                index = i;
        if (index >= 0) {
            TCfichiers->setTabText(index, QFileInfo(PF).fileName());
            TCfichiers->setTabToolTip(index, PF);
        }
        MajTitre();
    }
    ok = true;
}

// Removes the document of the current tab, without a question of its own. The order counts: the
// shared pointer is cleared first, then the tab and the view entry go, and the document is deleted
// last.
void TFTramvik::DFInit()
{
    const int index = TCfichiers->currentIndex();
    if (index < 0)
        return;
    TFichPb* doc = Document(index);
    UFichPb::FichPbCourant = nullptr;
    TCfichiers->removeTab(index);
    FVues.erase(doc);
    delete doc;
    // The tab that moved into the freed place is activated. After closing index 2 of three tabs, 2
    // is past the end and ActiverOnglet takes the last one, index 1.
    ActiverOnglet(index);
}

// Makes the document of a tab the active one and brings everything that depends on it in line:
// shared pointer, analysis, rules, DF, editor shown, menu states, status bar and title. It does
// nothing during a phase, since the calculation relies on the active document. An exception ends
// in a message and does not reach the caller.
void TFTramvik::ActiverOnglet(int index)
{
    if (FPhaseEnCours)
        return;
    try {
        for (int i = 0; i < PnEd->count(); ++i)
            PnEd->widget(i)->hide();
        const int n = TCfichiers->count();
        // An index outside the tabs, -1 included, stands for the last one. Without any tab it
        // becomes -1 and doc is null, which leads to the empty state of the window.
        if (index >= n || (index < 0 && n > 0))
            index = n - 1;
        TFichPb* doc = n == 0 ? nullptr : Document(index);
        UFichPb::FichPbCourant = doc;
        // The analysis that colours the editor follows the active document.
        UAnalSyntaxe::RelancerAnalyseSyntaxe();
        if (doc) {
            // The progress of an earlier calculation does not count for a document that has just
            // been activated.
            doc->DernLigCalculee = -1;
            doc->NulActif = false;
            doc->TitreLu = false;
            MajAffEditeur();
        }
        MajRGL();
        if (doc)
            TCfichiers->setCurrentIndex(index);
        PnEd->setEnabled(doc != nullptr);
        if (doc) {
            // DF has to know the new active document before its commands, such as save or close,
            // are used again.
            DF->MDIchange(doc->HF);
            if (TColorEditGui* v = Vue(doc)) {
                PnEd->setCurrentWidget(v);
                v->show();
            }
            bool f = false, u = false, r = false;
            // The state is asked for here because changes reported while the document was in the
            // background were not passed on to the menus.
            doc->DU->GetEtat(f, u, r);
            DUChgEtat(f, u, r);
            StBar[0]->setText(
                QStringLiteral("L %1 - C %2").arg(doc->Ed->FCaret.y() + 1).arg(doc->Ed->FCaret.x()));
            StBar[1]->setText(doc->Ed->FInsMode ? QStringLiteral("Insertion")
                                                : QStringLiteral("Remplacement"));
        } else {
            DF->MDIchange(nullptr);
            for (QLabel* l : StBar)
                l->clear();
            DUChgEtat(false, false, false);
        }
        MajTitre();
    } catch (const Exception& e) {
        MessageSouris(QStringLiteral(">>> ") + e.Message() + QStringLiteral(" w "));
    }
}

void TFTramvik::MajTitre()
{
    TFichPb* doc = UFichPb::FichPbCourant;
    if (doc) {
        // A new document has no path yet, so its title stops after the colon.
        setWindowTitle(QStringLiteral("Tramvik : ") + doc->pathFic);
        if (GetModeInstance() == QLatin1Char('M'))
            QApplication::setApplicationDisplayName(QStringLiteral("Tramvik:") +
                                                    QFileInfo(doc->pathFic).fileName());
    } else {
        setWindowTitle(QStringLiteral("Tramvik"));
    }
}

void TFTramvik::MajAffEditeur()
{
    MajAffRGL();
    TFichPb* doc = UFichPb::FichPbCourant;
    if (!doc)
        return;
    // Each figure is 1 when the document holds that section and 0 when it does not; it is no count
    // of materials or profiles.
    StBar[2]->setText(QStringLiteral("objets incorporés : - matx = %1, - profs = %2, - %3")
                          .arg(doc->NoData(QStringLiteral("MATERIAUX")) ? 0 : 1)
                          .arg(doc->NoData(QStringLiteral("PROFILES")) ? 0 : 1)
                          .arg(QString()));
    RafraichirVue(doc);
}

// Finds the combination rules of the active document: first its own section, else the file it
// names, else the default file. A file that is read is stored in the document, which can so become
// modified merely by being activated.
void TFTramvik::MajRGL()
{
    TFichPb* doc = UFichPb::FichPbCourant;
    if (doc) {
        QString texte = doc->GetData(QStringLiteral("REGLESCOMBI"));
        if (texte.trimmed().isEmpty()) {
            // The name always ends in .RGC: "EC3.TXT" and "EC3" both give "EC3.RGC". A name with
            // nothing before its only dot is kept as it stands.
            QString nom = doc->GetDivData(QStringLiteral("REGLESCOMBI")).trimmed();
            if (nom.isEmpty())
                nom = QStringLiteral("DEFAUT_FR.RGC");
            else
                nom = QFileInfo(nom).completeBaseName().isEmpty()
                          ? nom
                          : nom.left(nom.lastIndexOf(QLatin1Char('.')) < 0
                                         ? nom.size()
                                         : nom.lastIndexOf(QLatin1Char('.'))) +
                                QStringLiteral(".RGC");
            // A name with a folder part never reaches outside the program folder.
            const bool dossier = nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\'));
            const QString chemin = CheminFichierDonnees(nom);
            if (!dossier && QFileInfo(chemin).isFile()) {
                try {
                    KQZR::StringUtils::ChargerFichier(chemin, KQZR::StringUtils::ModeLecturePartagee, texte);
                    doc->SetData(QStringLiteral("REGLESCOMBI"), texte);
                } catch (const Exception&) {
                    texte.clear();
                }
            }
            if (texte.isEmpty())
                MessageSouris(QStringLiteral("introuvable : ") + nom);
        }
        // The second tab-separated field of the first line decides: "EC" gives 1 and anything else
        // 0, an empty text included. The trimming also removes the carriage return left by
        // splitting at the line feed.
        const QString entete = texte.section(QLatin1Char('\n'), 0, 0);
        UReglesCombiFR::ModeReglementCombi =
            entete.section(QLatin1Char('\t'), 1, 1).trimmed() == QLatin1String("EC") ? 1 : 0;
    }
    MajAffRGL();
}

void TFTramvik::MajAffRGL()
{
    PnInfoReglt->setText(QStringLiteral("Règles : ") + (UReglesCombiFR::ModeReglementCombi == 1
                                                            ? QStringLiteral("Eurocodes")
                                                            : QStringLiteral("FR (DTU)")));
}

// The three flags are kept because MajActions is also called by events that know nothing of the
// undo state, such as a caret move.
void TFTramvik::DUChgEtat(bool ChgFich, bool CanUndo, bool CanRedo)
{
    FChgFich = ChgFich;
    FCanUndo = CanUndo;
    FCanRedo = CanRedo;
    MajActions();
    TCfichiers->update();
}

// Gathers the state of the window and the active document, lets UEtatActions decide, and applies
// the answer to the menus. It can be called at any time; without a document the fields take their
// empty values.
void TFTramvik::MajActions()
{
    UEtatActions::TEtatFenetre e;
    e.PageCalcul = Pages && Pages->currentIndex() == 1;
    e.ModeTests = UGlobAnalyse::ModeTestsAuto;
    TFichPb* doc = UFichPb::FichPbCourant;
    e.Document = doc != nullptr;
    TColorEditGui* v = Vue(doc);
    e.Selection = v && v->LongueurSelection() > 0;
    e.PeutColler = v && !v->LectureSeule && v->PeutColler();
    e.ChgFich = FChgFich;
    e.CanUndo = FCanUndo;
    e.CanRedo = FCanRedo;
    e.CheminDocument = doc ? doc->pathFic : QString();
    e.ErreurConnue = !UGlobAnalyse::DernierTexteErreur.isEmpty();
    e.BipAvant = e.BipApres = doc && doc->Ed && CColorEdit2::NbLignesBip(*doc->Ed) > 0;
    e.GraphDataVide = doc ? doc->GetData(QStringLiteral("GRAPHDATA")).isEmpty() : true;
    // May come back empty, which means that the actions are to be left as they are.
    const auto etats = UEtatActions::MajActions(e);
    if (!etats)
        return;
    // The names are the captions recorded by AjouterAction; one that has no action is passed over.
    for (const auto& [nom, actif] : *etats)
        if (QAction* a = Action(nom))
            a->setEnabled(actif);
}

void TFTramvik::OuvrirManuel()
{
    const QString dossier = UGlobAnalyse::RepertoireAppli;
    QStringList manuels =
        QDir(dossier).entryList({QStringLiteral("manuel_*.pdf")}, QDir::Files | QDir::Readable, QDir::Name);
    // Name order: the highest version or the latest date in the name comes last.
    const QString fichier = manuels.isEmpty() ? QStringLiteral("manuel_*.pdf") : manuels.last();
    // With no manual in the folder the search pattern itself is passed as the file name.
    KQZR::UtilsInterface::OuvrirDocument(dossier, dossier + fichier, QString(), false);
}

// Stops at the first document whose closing is refused, leaving that one and the rest open.
void TFTramvik::ToutFermer()
{
    while (TCfichiers->count() > 0 && DF->DocActif())
        if (!DF->Fermer(true))
            return;
}

void TFTramvik::NouvelEditeurTexte()
{
    // DF->Nouveau goes through DFNouveau, which activates the document it makes; that is why
    // FichPbCourant is the new one below.
    if (!DF->Nouveau())
        return;
    TFichPb* doc = UFichPb::FichPbCourant;
    if (!doc)
        return;
    // Replaces the whole text, including what a chosen template may have brought.
    doc->Ed->SetJustText(QStringList{
        QStringLiteral("OPTIONS PS EC"), QStringLiteral("TITRE"), QStringLiteral("NOEUDS"),
        QStringLiteral("BARRES"), QStringLiteral("MAT ACIER"), QStringLiteral("CAT "), QStringLiteral("LFD "),
        QStringLiteral(";MAILLAGES"), QStringLiteral("LIAISONS"), QStringLiteral(";PAROIS"),
        QStringLiteral(";MASSES"), QStringLiteral("CHARGES"), QStringLiteral("CAS 1 G 1 = cp"),
        QStringLiteral("G"), QStringLiteral(";MAXI 1"), QStringLiteral("FIN")}
                             .join(CRLF));
    MajAffEditeur();
}

// Mode 0 sorts by title without regard to case, mode 1 by file date with the oldest first, and
// mode 2 reverses the present order. The order is worked out on a list of documents first and then
// applied to the tabs.
void TFTramvik::TrierOnglets(int mode)
{
    std::vector<TFichPb*> ordre;
    for (int i = 0; i < NbDocuments(); ++i)
        ordre.push_back(Document(i));
    if (mode == 2) {
        std::reverse(ordre.begin(), ordre.end());
    } else {
        const auto titre = [this](TFichPb* d) {
            for (int i = 0; i < NbDocuments(); ++i)
                if (Document(i) == d)
                    return TCfichiers->tabText(i).toLower();
            return QString();
        };
        for (size_t i = 0; i < ordre.size(); ++i)
            for (size_t j = i + 1; j < ordre.size(); ++j) {
                const bool echanger = mode == 0 ? titre(ordre[i]) > titre(ordre[j])
                                                : QFileInfo(ordre[j]->pathFic).lastModified() <
                                                      QFileInfo(ordre[i]->pathFic).lastModified();
                if (echanger)
                    std::swap(ordre[i], ordre[j]);
            }
    }
    // Places the tabs from the left; those before cible are settled, so the search starts there.
    // To turn A, B, C into C, A, B, the move from 2 to 0 is enough and the two others are already
    // in place.
    for (int cible = 0; cible < int(ordre.size()); ++cible)
        for (int i = cible; i < NbDocuments(); ++i)
            if (Document(i) == ordre[cible]) {
                if (i != cible) {
                    // Without this, each move would emit tabMoved and activate a document halfway
                    // through the sorting.
                    const QSignalBlocker b(TCfichiers);
                    TCfichiers->moveTab(i, cible);
                }
                break;
            }
    // -1 makes ActiverOnglet take the last tab.
    ActiverOnglet(-1);
}

// Whole lines only: 1000 pixels at 30 a line give 33. The result is at least 1, even for a zero
// line height, so that the printing loop has a line to put on each page.
int TFTramvik::LignesParPage(int hauteurPage, int hauteurLigne)
{
    return hauteurLigne > 0 ? std::max(1, hauteurPage / hauteurLigne) : 1;
}

// Prints the active document's text and returns the number of lines per page, or 0 when there is
// no document or the printer cannot be started. A line wider than the page is not wrapped.
int TFTramvik::Imprimer(QPrinter& imprimante)
{
    TFichPb* doc = UFichPb::FichPbCourant;
    if (!doc || !doc->Ed)
        return 0;
    QPainter p;
    if (!p.begin(&imprimante))
        return 0;
    const QFont police(QStringLiteral("Courier New"), 10);
    p.setFont(police);
    const QFontMetrics fm(police, &imprimante);
    const int hLigne = fm.height() + fm.leading();
    const QRect page = imprimante.pageLayout().fullRectPixels(imprimante.resolution());
    const bool portrait = imprimante.pageLayout().orientation() == QPageLayout::Portrait;
    // The height is the longer side in portrait and the shorter in landscape, whichever way round
    // the page rectangle gives them.
    const int hPage =
        portrait ? std::max(page.width(), page.height()) : std::min(page.width(), page.height());
    const int parPage = LignesParPage(hPage, hLigne);
    int y = 0, surPage = 0;
    for (int i = 0; i < doc->Ed->Count(); ++i) {
        // The page is changed only when another line is waiting, so a text that exactly fills a
        // page is not followed by a blank one.
        if (surPage == parPage) {
            imprimante.newPage();
            y = 0;
            surPage = 0;
        }
        // drawText places the baseline, hence the ascent added to the top of the line.
        p.drawText(0, y + fm.ascent(), doc->Ed->GetItem(i));
        y += hLigne;
        ++surPage;
    }
    p.end();
    return parPage;
}

// ===========================================================================
// The calculation page.

int TFTramvik::PageActive() const
{
    return Pages->currentIndex();
}

// Clears the page for a new phase: only the upper strip is left, without its step buttons and
// progress bar.
void TFTramvik::DebutPhase()
{
    PnCalH->show();
    PnCalH_PAP->hide();
    BAvCal->hide();
    BbCalcErrOK->hide();
    PnCalcul->hide();
    LBxErr->clear();
    ModeleInfo->Actualiser();
}

// Leaves the calculation page on show with the error list and the OK button. The return is made by
// BbCalcErrOKClick, when the user has read the errors.
void TFTramvik::FinPhaseEchec()
{
    PnCalH->hide();
    BbCalcErrOK->show();
    BbCalcErrOK->setFocus();
    DF->Occupe = false;
}

void TFTramvik::AcCalculerExecute()
{
    // Refused without a document, during a phase or away from the editor page; since events are
    // handled while a phase runs, a second request could arrive inside the first.
    if (!UFichPb::FichPbCourant || FPhaseEnCours || Pages->currentIndex() != 0)
        return;
    // Tells DF that work is under way. It is lowered on each way out: by the refusal below, by
    // FinPhaseEchec, or when AfficherPageCalcul leaves the page.
    DF->Occupe = true;
    DebutPhase();
    const TFinPhase1 fin = DemarrerCalcul();
    ApresPhase1(fin);
}

// Shows the outcome of the first phase: a refusal frees DF, a failure leaves the OK button, a
// solved calculation needs nothing more, and a pause shows the panel with its continue and results
// buttons.
void TFTramvik::ApresPhase1(TFinPhase1 fin)
{
    // The error list, newest first, each item with its number.
    LBxErr->clear();
    for (const TErreurListe& e : ErreursListe) {
        // Giving the list as parent appends the item and makes the list its owner. The code kept
        // in the item is what LBxErrClick turns into an explanation.
        auto* it = new QListWidgetItem(e.Texte, LBxErr);
        it->setData(Qt::UserRole, e.Code);
    }
    ModeleInfo->Actualiser();
    switch (fin) {
    case TFinPhase1::Refus:
        DF->Occupe = false;
        PnCalH->hide();
        return;
    case TFinPhase1::EchecLecture:
    case TFinPhase1::EchecResolution:
        FinPhaseEchec();
        return;
    case TFinPhase1::Resolu:
        return;
    case TFinPhase1::Bloque:
    case TFinPhase1::Attente:
        // The panel never gets smaller than its contents need. The two boxes are shown only for a
        // height of exactly 60, which serves here as the sign that they apply.
        PnCalcul->setFixedHeight(std::max(HauteurPnCalcul, PnCalcul->sizeHint().height()));
        CkBxNoVP->setVisible(HauteurPnCalcul == 60);
        CkBxNoMM->setVisible(HauteurPnCalcul == 60);
        PnCalcul->show();
        PnCalH->hide();
        BBtCalCont->setText(LegendeContinuer);
        QFont f = BBtCalCont->font();
        f.setBold(LegendeAlerte);
        BBtCalCont->setFont(f);
        BBtCalCont->setStyleSheet(LegendeAlerte ? QStringLiteral("color: red") : QString());
        BBtCalCont->setEnabled(BtContActif);
        BBtResul->setEnabled(BtResulActif);
        if (BtContActif)
            BBtCalCont->setFocus();
        return;
    }
}

void TFTramvik::BBtCalContClickFenetre(qint32 tag)
{
    // Each tag has its own permission, 2 the results and any other value the continuation. It is
    // checked here as well as on the buttons.
    if (tag == 2 ? !BtResulActif : !BtContActif)
        return;
    // The panel goes before the call because the next phase runs inside it, handling events; its
    // buttons must not be clicked again meanwhile.
    PnCalcul->hide();
    PnCalH->show();
    const bool ok = BBtCalContClick(tag);
    LBxErr->clear();
    for (const TErreurListe& e : ErreursListe) {
        auto* it = new QListWidgetItem(e.Texte, LBxErr);
        it->setData(Qt::UserRole, e.Code);
    }
    // Success needs nothing more here: what is displayed was set during the call by the hooks
    // below.
    if (!ok)
        FinPhaseEchec();
}

// On the editor page F9 starts the calculation. On the calculation page it works only while the
// pause panel is open, and prefers the results to the continuation when both are possible.
void TFTramvik::ToucheF9()
{
    if (Pages->currentIndex() == 0) {
        AcCalculerExecute();
        return;
    }
    if (Pages->currentIndex() != 1 || PnCalcul->isHidden())
        return;
    if (BBtResul->isEnabled())
        BBtCalContClickFenetre(2);
    else if (BBtCalCont->isEnabled())
        BBtCalContClickFenetre(1);
}

void TFTramvik::BbCalcErrOKClick()
{
    // Ends the failed calculation first; the editor is then refreshed so that the caret's line is
    // in view.
    FinDuCalcul(true);
    if (TFichPb* doc = UFichPb::FichPbCourant)
        RafraichirVue(doc);
}

void TFTramvik::LBxErrClick(int ligne)
{
    QListWidgetItem* it = LBxErr->item(ligne);
    // A row outside the list has no item.
    if (!it)
        return;
    MessageSouris(URouteCalcul::TexteAideErreurListe(it->data(Qt::UserRole).toInt()));
}

void TFTramvik::MiCopierInfoClick()
{
    KQZR::HtmlUtils::CopierTextePressePapiers(CalcTxtInfo, true);
}

// Lends the list of the calculation page to a dialog, so that both show the same model and the
// same view. The list has to be put back before the dialog is destroyed, since it would be deleted
// with it as a child.
void TFTramvik::AfficherInfosDeCalcul()
{
    QDialog fenetre(this);
    fenetre.setWindowTitle(QStringLiteral("Informations de calcul"));
    QWidget* parent = LBCalcInfo->parentWidget();
    auto* separateur = qobject_cast<QSplitter*>(parent);
    const QSize taille = LBCalcInfo->size();
    auto* l = new QVBoxLayout(&fenetre);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(LBCalcInfo);
    fenetre.resize(taille);
    TExecModal<QDialog>::Executer(fenetre);
    // Position 0 puts it back above the error list.
    if (separateur)
        separateur->insertWidget(0, LBCalcInfo);
    // A widget that changes parent is hidden, so it must be shown again.
    LBCalcInfo->show();
}

void TFTramvik::AcRevoirErreurExecute()
{
    MessageSouris(URouteCalcul::TexteRevoirErreur());
}

void TFTramvik::TimCalculTimer()
{
    LbTimerCalcul->setText(TexteDureeCalcul());
    TraiterMessages();
}

// --- the road's hooks

void TFTramvik::TraiterMessages()
{
    // Lets the window repaint and its buttons and timers work while a calculation occupies this
    // thread. Any event can therefore run in the middle of a phase, which is why so many methods
    // test FPhaseEnCours.
    QCoreApplication::processEvents();
}

// Page 1 opens a phase and locks the window; any other value closes it, shows the editor and
// restores the commands. The entries of the tab menu are not in Actions, but a locked tab bar does
// not open that menu.
void TFTramvik::AfficherPageCalcul(qint32 page)
{
    Pages->setCurrentIndex(page == 1 ? 1 : 0);
    // The commands enabled when the phase begins come back at its end (those of the state table
    // are then set by MajActions).
    if (page == 1 && !FPhaseEnCours) {
        // Recorded at the first entry only. A second call with page 1 would find everything
        // disabled and replace the list with an empty one.
        FActifsAvantPhase.clear();
        for (auto& [nom, a] : Actions)
            if (a->isEnabled())
                FActifsAvantPhase.push_back(a);
    }
    FPhaseEnCours = page == 1;
    for (auto& [nom, a] : Actions)
        if (page == 1)
            a->setEnabled(false);
    TCfichiers->Bloque = page == 1;
    TFichPb* doc = UFichPb::FichPbCourant;
    if (page != 1) {
        // The recorded actions come back first, then MajActions corrects those whose state depends
        // on the document; the other way round, the record would undo its decisions.
        for (QAction* a : FActifsAvantPhase)
            a->setEnabled(true);
        FActifsAvantPhase.clear();
        DF->Occupe = false;
        if (TColorEditGui* v = Vue(doc)) {
            RafraichirVue(doc);
            v->setFocus();
        }
        MajActions();
        if (QAction* a = Action(QStringLiteral("Voir le rapport")))
            a->setEnabled(false);
    }
}

void TFTramvik::LigneInfoAjoutee(QChar, const QString&)
{
    // The arguments are not needed: the new line is already in the text that the model reads.
    ModeleInfo->Actualiser();
    LBCalcInfo->scrollToBottom();
}

void TFTramvik::AfficherAvancement(const QString& pourcent)
{
    LbAvctCalcul->setText(pourcent);
}

void TFTramvik::AfficherBarreAvancement(bool visible, double maxi)
{
    // The maximum is cut to a whole number. With 0, QProgressBar shows a busy indicator instead of
    // a proportion.
    BAvCal->setRange(0, int(maxi));
    BAvCal->setVisible(visible);
}

void TFTramvik::MinuterieActive(bool active)
{
    // The last duration is wiped at the start and at the stop; the next one appears at the first
    // tick, a second after the start.
    LbTimerCalcul->clear();
    if (active) {
        TimCalcul->start();
        PnCalH->show();
        PnCalcul->hide();
    } else {
        TimCalcul->stop();
    }
}

void TFTramvik::RetirerCouleursForcees()
{
    TFichPb* doc = UFichPb::FichPbCourant;
    if (!doc || !doc->Ed)
        return;
    // Removes the mark of every line, the error one (11) as well as the step one (12). A line may
    // have no object.
    for (int i = 0; i < doc->Ed->Count(); ++i)
        if (TObjCEd* o = doc->Ed->GetObject(i))
            o->IxCouleurForcee1 = 0;
    RafraichirVue(doc);
}

void TFTramvik::MarquerLignePasAPas(qint32 ligne0)
{
    TFichPb* doc = UFichPb::FichPbCourant;
    // A line outside the text is ignored, so a caller may pass -1 when there is none to mark.
    if (!doc || !doc->Ed || ligne0 < 0 || ligne0 >= doc->Ed->Count())
        return;
    if (TObjCEd* o = doc->Ed->GetObject(ligne0))
        o->IxCouleurForcee1 = 12;
    // The caret is moved to the marked line because RafraichirVue scrolls to the caret. Earlier
    // marks are not removed here.
    doc->Ed->FCaret = QPoint(0, ligne0);
    RafraichirVue(doc);
}

void TFTramvik::AfficherBandePasAPas(bool visible)
{
    PnCalH_PAP->setVisible(visible);
}

QString TFTramvik::VisuDonn() const
{
    return QStringLiteral("non");
}

bool TFTramvik::RapportCoche() const
{
    return MiRapport && MiRapport->isChecked();
}

void TFTramvik::DecocherRapport()
{
    if (MiRapport)
        MiRapport->setChecked(false);
}

// ===========================================================================
// The test page.

void TFTramvik::LancerTests(const QString& dossier)
{
    // Remembered so that the menu entry runs the tests in the same folder next time.
    UGlobAnalyse::RepertoireTests = dossier;
    Pages->setCurrentIndex(2);
    MemoTests->clear();
    UTestsAuto::ProcLigneMemo = [this](const QString& l) { MemoTests->appendPlainText(l); };
    UTestsAuto::ProcTraiterMessages = [] { QCoreApplication::processEvents(); };
    // Lowered before each run, or an earlier click on the button would end the new one at once.
    UTestsAuto::AbandonDemande = false;
    UTestsAuto::TestsAutomatiques();
}

// ===========================================================================

namespace UTramvik {

// Null when no main window exists, so the caller must test it.
TFTramvik* FenetrePrincipale()
{
    return GFenetre;
}

// Returns four numbers in every case. The version given at build time counts only if it has
// exactly four parts; otherwise 6, 1, 0, 0 is used. A part that is not a number becomes 0.
QList<int> NumerosVersion()
{
#ifdef TRAMVIK_VERSION_FICHIER
    const QStringList p = QStringLiteral(TRAMVIK_VERSION_FICHIER).split(QLatin1Char('.'));
#else
    const QStringList p;
#endif
    if (p.size() != 4)
        return {6, 1, 0, 0};
    QList<int> n;
    for (const QString& x : p)
        n << x.toInt();
    return n;
}

// Tells whether the build gave a well-formed version. NumerosVersion cannot tell, since it
// replaces a missing one with its default.
bool BlocVersion()
{
#ifdef TRAMVIK_VERSION_FICHIER
    return QStringLiteral(TRAMVIK_VERSION_FICHIER).split(QLatin1Char('.')).size() == 4;
#else
    return false;
#endif
}

QString VersionCourante()
{
    QStringList t;
    for (int x : NumerosVersion())
        t << QString::number(x);
    return t.join(QLatin1Char('.'));
}

// Empty rather than showing the default numbers when the build gave no version.
QString TexteRevision()
{
    return BlocVersion() ? QStringLiteral("Rév. ") + VersionCourante() : QString();
}

// The date of the last change of the program file on disk, in local time.
QString DateExecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath())
        .lastModified()
        .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

void InitInfoRev()
{
    const QList<int> n = NumerosVersion();
    UEvalExp::FixerNumVersion(n[0] * 100 + n[1] * 10 + n[2]);
}

// Installs the window versions of the message, file and help routines before the window exists,
// because its start already uses them, then runs the event loop and returns its exit code.
int Executer(const QStringList& arguments)
{
    InitInfoRev();
    KQZR::UtilsGui::InstallerRoutinesFenetres();
    KQZR::UtilsInterfaceGui::InstallerRoutinesFenetres();
    CwinRegGui::InstallerRoutinesFenetres();
    CDocFichGui::InstallerRoutinesFenetres();
    // The modal-mass windows of the dynamic and seismic studies.
    UCalcul::AfficherEtudeDynamique = UEtudeDynamiqueGui::AfficherEtudeDynamique;
    UCalcul::AfficherEtudeSismique = UEtudeSismiqueGui::AfficherEtudeSismique;
    // The non-linear calculation in its window.
    UCalcul::CalculNonLineaire = UCalNonLinGui::CalculAvecFenetre;
    HtmlHelpAPIqzGui::InstallerVisionneuseAide();
    TFTramvik fenetre(arguments);
    CwinReg::FixerFichePrincipale(&fenetre);
    // With a zero delay the start runs in the first turn of the event loop, once the window has
    // been shown, and not before exec.
    QTimer::singleShot(0, &fenetre, [&fenetre] { fenetre.InitAuRepos(); });
    fenetre.show();
    const int code = QApplication::exec();
    // The window is a local variable destroyed on return, so the registered pointer is taken back
    // first.
    CwinReg::FixerFichePrincipale(nullptr);
    return code;
}

} // namespace UTramvik
