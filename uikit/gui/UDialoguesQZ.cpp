/*
 * Runs small input windows: entry of up to ten numbers or texts, ticking in a list, one-line
 * input, text viewing and editing, and a popup list marked from the top down to the mouse. The
 * functions in UDialoguesQZ build a window, fill it from their arguments and run it. The entry and
 * editing functions write to the caller's variable only once accepted, while ChoisirDansListe sets
 * keys on Cancel too. AfficherTexte can also leave a window open, and LibererFenetresTexte later
 * frees those that remain.
 */
#include "uikit/gui/UDialoguesQZ.h"

#include "foundation/CwinReg.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/gui/KQZR.UtilsGui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

using namespace KQZR::StringUtils;

namespace {

QPushButton* BoutonAnnuler(QWidget* parent, const QString& nom)
{
    auto* b = new QPushButton(QStringLiteral("Annuler"), parent);
    b->setObjectName(nom);
    // EstBoutonAnnuler recognises the button by this property, whatever its caption or object
    // name.
    b->setProperty("annuler", true);
    return b;
}

QPushButton* BoutonOK(QWidget* parent, const QString& nom)
{
    auto* b = new QPushButton(QStringLiteral("OK"), parent);
    b->setObjectName(nom);
    b->setDefault(true);
    return b;
}

// A row ending with OK and Cancel, which close the dialog (after the widget avant when given).
QHBoxLayout* RangeeBoutons(QDialog* d, QPushButton* ok, QPushButton* annuler, QWidget* avant = nullptr)
{
    auto* lb = new QHBoxLayout;
    if (avant)
        lb->addWidget(avant);
    // The stretch pushes OK and Cancel to the right, away from avant.
    lb->addStretch();
    lb->addWidget(ok);
    lb->addWidget(annuler);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
    return lb;
}

// The window's panel filling it.
void Remplir(QWidget* fenetre, QWidget* panneau)
{
    auto* lf = new QVBoxLayout(fenetre);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(panneau);
}

QList<QPointer<QWidget>>& FenetresTexte()
{
    // Holds the windows left open by AfficherTexte. They delete themselves on closing, and their
    // QPointer then turns null instead of dangling.
    static QList<QPointer<QWidget>> liste;
    return liste;
}

QRect EcranDe(QPoint p)
{
    // A point outside all screens falls back to the primary one, and a fixed rectangle serves when
    // there is no screen at all.
    QScreen* s = QGuiApplication::screenAt(p);
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// ---------------------------------------------------------------------------
// TFSaisieM

TFSaisieM::TFSaisieM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSaisieM"));
    setWindowTitle(QStringLiteral("Dialogue"));
    setFont(QFont(QStringLiteral("Arial"), 12));
    PnFen = new QWidget(this);
    PnFen->setObjectName(QStringLiteral("PnFen"));
    LTit = new QLabel(PnFen);
    LTit->setObjectName(QStringLiteral("LTit"));
    LTit->move(16, 6);
    OKBtn = BoutonOK(PnFen, QStringLiteral("OKBtn"));
    CancelBtn = BoutonAnnuler(PnFen, QStringLiteral("CancelBtn"));
    // OK does not close the dialog by itself: the lines are checked in order and the first bad one
    // stops it. Ctrl selects the kind of check, numbers for "#valeurs", otherwise flag letters
    // given per line.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        for (int k = 0; k < NbLignes; ++k) {
            if (Ctrl == QLatin1String("#valeurs")) {
                if (!VerifierValeur(k))
                    return;
                continue;
            }
            // The flags of line k are item k + 1 of Ctrl. K trims before the empty test, so a line
            // of blanks then counts as empty; V lets an empty line through. An empty line without
            // V gets the focus back, with no message.
            const QString flags = StrItem(k + 1, Ctrl, QStringLiteral("$"));
            if (flags.contains(u'K'))
                Edits[size_t(k)]->setText(Edits[size_t(k)]->text().trimmed());
            if (!flags.contains(u'V') && Edits[size_t(k)]->text().isEmpty()) {
                Edits[size_t(k)]->setFocus();
                return;
            }
        }
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    WR = new TWinReg(this);
}

bool TFSaisieM::VerifierValeur(int k)
{
    // Stores line k in Vals only when it is a finite number within its limits. Runs when a field
    // loses the focus, and again for each line when OK is pressed.
    QLineEdit* e = Edits[size_t(k)];
    double v = 0;
    QString msg;
    const QString t = e->text().trimmed();
    // A comma is refused outright, so "1,5" is an error whatever TryStrToFloat accepts. An empty
    // TMinis or TMaxis text means no limit on that side; a value equal to a limit passes.
    if (t.contains(u',') || !KQZR::Utils::TryStrToFloat(t, v) || !std::isfinite(v))
        msg = QStringLiteral("vous n'avez pas tapé un nombre");
    else if (!TMinis[size_t(k)].isEmpty() && v < Minis[size_t(k)])
        msg = QStringLiteral("le nombre doit être > ou = à ") + TMinis[size_t(k)];
    else if (!TMaxis[size_t(k)].isEmpty() && v > Maxis[size_t(k)])
        msg = QStringLiteral("le nombre doit être < ou = à ") + TMaxis[size_t(k)];
    if (msg.isEmpty()) {
        Vals[size_t(k)] = v;
        return true;
    }
    KQZR::Utils::TDemandeMessage m;
    m.Texte = msg;
    m.Genre = KQZR::Utils::TGenreMessage::Erreur;
    KQZR::Utils::AfficherMessage(m);
    // The focus is set from a zero timer because this can run inside a focus change, which would
    // otherwise finish afterwards and take the focus away again. With e as context, the call is
    // dropped if the field is deleted.
    QTimer::singleShot(0, e, [e] { e->setFocus(Qt::OtherFocusReason); });
    return false;
}

bool TFSaisieM::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && Ctrl == QLatin1String("#valeurs")) {
        for (int k = 0; k < NbLignes; ++k)
            if (o == Edits[size_t(k)]) {
                QWidget* vers = QApplication::focusWidget();
                const auto raison = static_cast<QFocusEvent*>(e)->reason();
                // Leaving a field checks it, except when the window is hidden, when another window
                // or a popup takes the focus (as the error message does), or when the user goes to
                // Cancel or to OK, which checks the lines itself.
                if (isVisible() && raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason &&
                    !(vers && UDialoguesQZ::EstBoutonAnnuler(vers)) && vers != OKBtn)
                    VerifierValeur(k);
            }
    }
    if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter moves on to the next widget when the key is released; the event is still passed on
        // below.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(o))
            focusNextChild();
    }
    return QDialog::eventFilter(o, e);
}

void TFSaisieM::Disposer(int largeurEdit)
{
    // Puts the fields in one column right of the widest label, with the buttons at the bottom
    // right. Needs at least one line, because Edits[0] and Edits[NbLignes - 1] are used; executer
    // sees to that.
    int lrgLab = 0;
    for (int k = 0; k < NbLignes; ++k) {
        Labs[size_t(k)]->adjustSize();
        lrgLab = qMax(lrgLab, Labs[size_t(k)]->width());
    }
    // The labels start at x = 16, so 21 leaves a gap of 5 before the fields.
    const int gauche = lrgLab + 21;
    for (int k = 0; k < NbLignes; ++k) {
        Edits[size_t(k)]->setGeometry(gauche, 28 + 24 * k, largeurEdit, 22);
        if (k > 0)
            setTabOrder(Edits[size_t(k - 1)], Edits[size_t(k)]);
    }
    LTit->adjustSize();
    OKBtn->adjustSize();
    CancelBtn->adjustSize();
    // With labels of 80, fields of 61 and an OK button of 75, gauche is 101 and the width 101 + 61
    // + 5 + 75 + 4 + 4 = 250. OK then starts at 171, past the end of the fields at 162. A longer
    // title widens the window.
    const int largeur = qMax(LTit->width() + 10, gauche + largeurEdit + 5 + OKBtn->width() + 4) + 4;
    // Two lines give 24 * 2 + 32 = 80, raised to 86 to leave room for both buttons; three lines
    // give 104.
    const int hauteur = qMax(86, 24 * NbLignes + 32);
    PnFen->setGeometry(0, 0, largeur, hauteur);
    OKBtn->move(largeur - OKBtn->width() - 4, hauteur - 62);
    CancelBtn->move(largeur - CancelBtn->width() - 4, hauteur - 31);
    setTabOrder(Edits[size_t(NbLignes - 1)], OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setFixedSize(largeur, hauteur);
    Edits[0]->setFocus();
}

bool TFSaisieM::executer(bool valeurs)
{
    // Without lines there is nothing to ask, and the caller sees the same answer as for a cancel.
    if (NbLignes == 0)
        return false;
    for (int k = 0; k < NbLignes; ++k)
        Edits[size_t(k)]->installEventFilter(this);
    Disposer(valeurs ? 61 : 161);
    WR->ChargeFenReg();
    const bool ok = exec() == QDialog::Accepted;
    WR->RangeFenReg();
    return ok;
}

namespace UDialoguesQZ {

namespace {

// The labels of a "$" list: a trailing "$" adds no line, at most 10.
QStringList Libelles(const QString& Txts)
{
    // An empty text splits into one empty item, which is removed, so it gives no line. Empty
    // labels in the middle are kept: "a$$b" makes three lines.
    QStringList l = Txts.split(u'$');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l.mid(0, 10);
}

void CreerLignes(TFSaisieM& f, const QStringList& libelles, const QStringList& textes)
{
    // Tells the methods of TFSaisieM how many entries of Labs and Edits are filled.
    f.NbLignes = int(libelles.size());
    for (int k = 0; k < f.NbLignes; ++k) {
        auto* l = new QLabel(libelles[k], f.PnFen);
        l->setObjectName(QStringLiteral("Lab%1").arg(k));
        l->move(16, 32 + 24 * k);
        // value(k) gives an empty text when there are fewer texts than labels.
        auto* e = new QLineEdit(textes.value(k), f.PnFen);
        e->setObjectName(QStringLiteral("Edit%1").arg(k));
        f.Labs[size_t(k)] = l;
        f.Edits[size_t(k)] = e;
    }
}

} // namespace

bool SaisirValeurs(const QString& Cap, const QString& Tit, const QString& Txts, const QString& LimsI,
                   const QString& LimsS, const QString& ndec, TFSMresult& Valrs)
{
    TFSaisieM f;
    f.LTit->setText(Tit);
    f.NbDecs = ndec;
    // All ten values are copied, so those beyond the lines shown come back unchanged.
    f.Vals = Valrs;
    f.Ctrl = QStringLiteral("#valeurs");
    QString mins = LimsI, maxs = LimsS;
    QStringList textes;
    for (size_t k = 0; k < 10; ++k) {
        // Character k of ndec gives the decimals of value k, and a missing or non-digit character
        // means none. With ndec "20", the first value is shown with two decimals and the others as
        // whole numbers.
        const int nd = int(k) < ndec.size() && ndec[int(k)].isDigit() ? ndec[int(k)].digitValue() : 0;
        textes << (nd > 0 ? KQZR::Utils::FormatDecimales(nd, Valrs[k]) : QString::asprintf("%.0f", Valrs[k]));
        f.TMinis[k] = LireMotTrim(mins);
        f.TMaxis[k] = LireMotTrim(maxs);
        // A limit that is missing or not a number has its text cleared, which VerifierValeur takes
        // as no limit.
        if (!KQZR::Utils::TryStrToFloat(f.TMinis[k], f.Minis[k]))
            f.Minis[k] = 0, f.TMinis[k].clear();
        if (!KQZR::Utils::TryStrToFloat(f.TMaxis[k], f.Maxis[k]))
            f.Maxis[k] = 0, f.TMaxis[k].clear();
    }
    f.setWindowTitle(Cap);
    CreerLignes(f, Libelles(Txts), textes);
    if (!f.executer(true))
        return false;
    Valrs = f.Vals;
    return true;
}

bool SaisirTextes(const QString& Cap, const QString& Tit, const QString& Txts, const QString& ctrl,
                  QString& data, const QString& sep)
{
    TFSaisieM f;
    f.LTit->setText(Tit);
    f.setWindowTitle(Cap);
    f.Ctrl = ctrl;
    QStringList libelles;
    for (int k = 0; k < 10; ++k) {
        const QString l = StrItem(k, Txts, QStringLiteral("$"));
        // Unlike in SaisirValeurs, the first empty label ends the list.
        if (l.isEmpty())
            break;
        libelles << l;
    }
    QStringList textes;
    for (int k = 0; k < libelles.size(); ++k)
        textes << StrItem(k, data, sep);
    CreerLignes(f, libelles, textes);
    for (int k = 0; k < f.NbLignes; ++k)
        f.Edits[size_t(k)]->setProperty("tag", k + 1);
    if (!f.executer(false))
        return false;
    // The result has one item per line shown, so items of data beyond the labels are dropped.
    QStringList r;
    for (int k = 0; k < f.NbLignes; ++k)
        r << f.Edits[size_t(k)]->text();
    data = r.join(sep);
    return true;
}

bool EstBoutonAnnuler(const QWidget* w)
{
    // Buttons made by BoutonAnnuler carry the property; those of a QDialogButtonBox are known by
    // their role. A null pointer or a widget that is no button gives false.
    auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    if (b->property("annuler").toBool())
        return true;
    if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget()))
        return box->buttonRole(const_cast<QAbstractButton*>(b)) == QDialogButtonBox::RejectRole;
    return false;
}

} // namespace UDialoguesQZ

// ---------------------------------------------------------------------------
// TFSelListe2

TFSelListe2::TFSelListe2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelListe2"));
    setFont(QFont(QStringLiteral("Arial"), 12));
    PnFen = new QWidget(this);
    BtCochDecoch = new QPushButton(QStringLiteral("Tout cocher / décocher"), PnFen);
    BtCochDecoch->setObjectName(QStringLiteral("BtCochDecoch"));
    LBx = new QListWidget(PnFen);
    LBx->setObjectName(QStringLiteral("LBx"));
    LBx->installEventFilter(this);
    PnBtns = new QWidget(PnFen);
    BBok = BoutonOK(PnBtns, QStringLiteral("BBok"));
    BBann = BoutonAnnuler(PnBtns, QStringLiteral("BBann"));
    PnBtns->setLayout(RangeeBoutons(this, BBok, BBann));
    auto* l = new QVBoxLayout(PnFen);
    l->addWidget(BtCochDecoch);
    l->addWidget(LBx);
    l->addWidget(PnBtns);
    Remplir(this, PnFen);
    connect(BtCochDecoch, &QPushButton::clicked, this, [this] { BtCochDecochClick(); });
    // Fires for ticks by the user and for those set by code, so the count in the caption follows
    // both.
    connect(LBx, &QListWidget::itemChanged, this, [this] { MajLibelle(); });
    WR = new TWinReg(this);
}

void TFSelListe2::MajLibelle()
{
    int n = 0;
    for (int i = 0; i < LBx->count(); ++i)
        n += LBx->item(i)->checkState() == Qt::Checked;
    BtCochDecoch->setText(QStringLiteral("Tout cocher / décocher (") + QString::number(n) +
                          QStringLiteral(" sél.)"));
}

void TFSelListe2::BtCochDecochClick()
{
    // The first item decides for all: if it is unticked, everything gets ticked, otherwise
    // everything is unticked, even in a mixed list. The count test keeps item 0 from being read in
    // an empty list.
    const bool cocher = LBx->count() > 0 && LBx->item(0)->checkState() != Qt::Checked;
    for (int i = 0; i < LBx->count(); ++i)
        LBx->item(i)->setCheckState(cocher ? Qt::Checked : Qt::Unchecked);
    MajLibelle();
}

bool TFSelListe2::eventFilter(QObject* o, QEvent* e)
{
    if (o == LBx && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(e)->text().toUpper();
        // A letter goes to the first item starting with it, in either case. The search restarts
        // from row 0, so pressing it again stays on the same item. The key is consumed even
        // without a match, which keeps the list's own search out.
        if (t.size() == 1 && t[0].isLetter()) {
            for (int i = 0; i < LBx->count(); ++i)
                if (LBx->item(i)->text().toUpper().startsWith(t)) {
                    LBx->setCurrentRow(i);
                    break;
                }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

namespace UDialoguesQZ {

bool ChoisirDansListe(const QString& lines, const QString& caption, QString& keys, bool& ok)
{
    TFSelListe2 f;
    f.setWindowTitle(caption.isEmpty() ? QStringLiteral("Cochez pour sélectionner") : caption);
    QStringList cles;
    QString reste = lines;
    QString ligne;
    int pos = 0;
    QList<bool> flagsT;
    while (ParcourirLignes(reste, ligne, pos)) {
        if (ligne.isEmpty())
            continue;
        // A line holds label, flag and key, separated by tabs. From "Red\tT\tR1" and
        // "Blue\tF\tB1", Red starts ticked and Blue does not.
        QString l = ligne;
        const QString libelle = LireTab(l);
        const QString flag = LireTab(l);
        auto* item = new QListWidgetItem(libelle, f.LBx);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(flag.compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0 ? Qt::Checked
                                                                                        : Qt::Unchecked);
        // flagsT and cles are indexed by row, so each item has to add one entry to both.
        flagsT << (flag == QLatin1String("T"));
        cles << LireTab(l);
    }
    f.MajLibelle();
    f.WR->ChargeFenReg();
    const int hItem = 15;
    // Keeps the width in force after ChargeFenReg and fits the height to the list: nine items give
    // 10 * 15 = 150 pixels, plus the heights of the buttons and 24.
    f.resize(f.width(), (f.LBx->count() + 1) * hItem + f.BtCochDecoch->sizeHint().height() +
                            f.PnBtns->sizeHint().height() + 24);
    KQZR::UtilsGui::PlacerFicheSouris(&f);
    ok = f.exec() == QDialog::Accepted;
    f.WR->RangeFenReg();
    // After a cancel the answer is rebuilt from the flags in lines, not from the user's ticks.
    // Each key ends with CR LF, the last one too.
    keys.clear();
    for (int i = 0; i < f.LBx->count(); ++i)
        if (ok ? f.LBx->item(i)->checkState() == Qt::Checked : flagsT.value(i))
            keys += cles.value(i) + QStringLiteral("\r\n");
    return ok;
}

void ChoisirDansListe(const QString& lines, const QString& caption, QString& keys)
{
    // The answer is dropped: after a cancel the caller gets the keys of the initial flags and
    // cannot tell the difference.
    bool ok = false;
    ChoisirDansListe(lines, caption, keys, ok);
}

} // namespace UDialoguesQZ

// ---------------------------------------------------------------------------
// TFInputQueryPos, TFMiniInput

TFInputQueryPos::TFInputQueryPos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FInputQueryPos"));
    setFont(QFont(QStringLiteral("Arial"), 12));
    PnGlb = new QWidget(this);
    PnGlb->setMinimumSize(306, 75);
    LbPrompt = new QLabel(PnGlb);
    LbPrompt->setObjectName(QStringLiteral("LbPrompt"));
    Ed = new QLineEdit(PnGlb);
    Ed->setObjectName(QStringLiteral("Ed"));
    BBOK = BoutonOK(PnGlb, QStringLiteral("BBOK"));
    BBann = BoutonAnnuler(PnGlb, QStringLiteral("BBann"));
    auto* l = new QVBoxLayout(PnGlb);
    l->addWidget(LbPrompt);
    l->addWidget(Ed);
    l->addLayout(RangeeBoutons(this, BBOK, BBann));
    Remplir(this, PnGlb);
    resize(306, 75);
}

// Has no buttons: Enter in the field accepts, while Escape or a click outside closes the popup,
// which counts as a cancel.
TFMiniInput::TFMiniInput(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Popup)
{
    setObjectName(QStringLiteral("FMiniInput"));
    setFont(QFont(QStringLiteral("Arial"), 14));
    Pn = new QWidget(this);
    Pn->setObjectName(QStringLiteral("Pn"));
    // Without autofill the palette colour set below would not be painted.
    Pn->setAutoFillBackground(true);
    QPalette p = Pn->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    Pn->setPalette(p);
    Pn->setMinimumWidth(98);
    Label1 = new QLabel(QStringLiteral("expression ?"), Pn);
    Label1->setAlignment(Qt::AlignHCenter);
    QFont petit = font();
    petit.setPointSize(8);
    Label1->setFont(petit);
    Ed = new QLineEdit(Pn);
    Ed->setObjectName(QStringLiteral("Ed"));
    Ed->setToolTip(QStringLiteral("entrez une expression ; accepte +-*/()^\net les fonctions sin cos tan "
                                  "arcsin,cos,tan, sinh, ..., log10, ln"));
    auto* l = new QVBoxLayout(Pn);
    l->setContentsMargins(3, 1, 3, 3);
    l->setSpacing(1);
    l->addWidget(Label1);
    l->addWidget(Ed);
    Remplir(this, Pn);
    connect(Ed, &QLineEdit::returnPressed, this, &QDialog::accept);
}

void TFInputQueryPos::Placer(QPoint point)
{
    // Only notes the point; showEvent does the move, once the window is shown and its frame can be
    // measured.
    FPoint = point;
    FPlacer = true;
}

void TFInputQueryPos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!FPlacer)
        return;
    const QRect ecran = EcranDe(FPoint);
    const QSize t = frameGeometry().size().expandedTo(size());
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, a window of
    // 306 asked for at x = 1800 goes to min(1800, 1920 - 306) = 1614.
    move(qMax(0, qMin(FPoint.x(), ecran.right() + 1 - t.width())),
         qMax(0, qMin(FPoint.y(), ecran.bottom() + 1 - t.height())));
}

namespace UDialoguesQZ {

bool DemanderTexteEnPosition(const QString& caption, const QString& prompt, QPoint point, QString& text)
{
    TFInputQueryPos f;
    f.setWindowTitle(caption);
    f.LbPrompt->setText(prompt);
    f.Ed->setText(text);
    f.Placer(point);
    if (f.exec() != QDialog::Accepted)
        return false;
    text = f.Ed->text();
    return true;
}

bool SaisirExpression(int X, int Y, int width, QString& text, const QString& hint)
{
    TFMiniInput f;
    const QString h = hint.isEmpty() ? QStringLiteral("tapez une expression à calculer") : hint;
    f.Pn->setToolTip(h);
    f.Label1->setToolTip(h);
    f.Ed->setMinimumWidth(width);
    // The 6 covers the left and right margins of 3 in Pn's layout, so the field gets exactly
    // width. This also replaces the minimum width of 98 set in the constructor.
    f.Pn->setFixedWidth(width + 6);
    f.adjustSize();
    // The field begins 3 pixels inside the popup, so its left edge falls at X - 1. The shift
    // upwards allows for the small label above the field.
    f.move(X - 4, Y - 14);
    f.Ed->setText(text);
    f.Ed->selectAll();
    f.Ed->setFocus();
    if (f.exec() != QDialog::Accepted)
        return false;
    text = f.Ed->text();
    return true;
}

} // namespace UDialoguesQZ

// ---------------------------------------------------------------------------
// TFMemoEdit

TFMemoEdit::TFMemoEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMemoEdit"));
    setWindowTitle(QStringLiteral("Editeur de chaines"));
    setFont(QFont(QStringLiteral("Arial"), 12));
    PnFen = new QWidget(this);
    MmInfo = new QPlainTextEdit(PnFen);
    MmInfo->setObjectName(QStringLiteral("MmInfo"));
    MmInfo->setReadOnly(true);
    MmInfo->setBackgroundRole(QPalette::Button);
    Memo = new QPlainTextEdit(PnFen);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(QFont(QStringLiteral("Courier New"), 12));
    Memo->setMinimumHeight(32);
    // Without wrapping, one line on screen is one line of the text, which matters when each line
    // is a list item.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    PnBtns = new QWidget(PnFen);
    BtCopyPP = new QPushButton(QStringLiteral("Copier dans le presse-papier"), PnBtns);
    BtCopyPP->setObjectName(QStringLiteral("BtCopyPP"));
    BtCopyPP->setFixedWidth(200);
    BBok = BoutonOK(PnBtns, QStringLiteral("BBok"));
    BBann = BoutonAnnuler(PnBtns, QStringLiteral("BBann"));
    PnBtns->setLayout(RangeeBoutons(this, BBok, BBann, BtCopyPP));
    auto* l = new QVBoxLayout(PnFen);
    l->addWidget(MmInfo);
    l->addWidget(Memo, 1);
    l->addWidget(PnBtns);
    Remplir(this, PnFen);
    connect(BtCopyPP, &QPushButton::clicked, this, [this] { BtCopyPPClick(); });
    WR = new TWinReg(this);
    resize(500, 400);
}

void TFMemoEdit::BtCopyPPClick()
{
    // Takes the whole text, not just the selection.
    KQZR::HtmlUtils::CopierTextePressePapiers(Memo->toPlainText(), true);
}

QString TFMemoEdit::TexteMemo(bool commaList) const
{
    // Reverses MettreTexte. QPlainTextEdit separates lines by \n, so the lines a and b give "a,b"
    // with commaList and "a\r\nb" without.
    const QString t = Memo->toPlainText();
    if (commaList)
        return t.split(u'\n').join(u',');
    return t.split(u'\n').join(QStringLiteral("\r\n"));
}

void TFMemoEdit::PlacerSousSouris()
{
    const QPoint souris = QCursor::pos();
    const QPoint ok = BBok->mapTo(this, QPoint(BBok->width() / 2, BBok->height() / 2));
    // With the mouse at (500, 400) and the centre of OK at (420, 380) in the window, the values
    // passed are (85, 25). A window starting there has its OK button under the mouse, centred at
    // (505, 405).
    KQZR::UtilsGui::PlacerFicheSouris(this, souris.x() - ok.x() + 5, souris.y() - ok.y() + 5);
}

namespace UDialoguesQZ {

namespace {

void MettreTexte(TFMemoEdit& f, const QString& text, bool commaList)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each comma starts a new line in this mode, so "a,b" is edited as two lines.
    if (commaList)
        t.replace(u',', u'\n');
    f.Memo->setPlainText(t);
}

bool Executer(TFMemoEdit& f)
{
    f.WR->ChargeFenReg();
    const bool ok = f.exec() == QDialog::Accepted;
    f.WR->RangeFenReg();
    return ok;
}

} // namespace

bool EditerTexte(QString& text, bool commaList, bool editable, const QString& caption)
{
    TFMemoEdit f;
    f.setWindowTitle(caption);
    // There is no note here, so its box is squeezed to one pixel.
    f.MmInfo->setFixedHeight(1);
    MettreTexte(f, text, commaList);
    f.Memo->setReadOnly(!editable);
    // Tab cannot be typed into a read-only text, so it moves the focus instead.
    f.Memo->setTabChangesFocus(!editable);
    f.BBann->setVisible(editable);
    if (editable)
        f.Memo->setFocus();
    else
        f.BBok->setFocus();
    if (!Executer(f))
        return false;
    // A text opened for reading only is left untouched, although OK still returns true.
    if (editable)
        text = f.TexteMemo(commaList);
    return true;
}

bool EditerTexteAvecInfo(QString& text, const QString& note, const QString& caption)
{
    TFMemoEdit f;
    f.setWindowTitle(caption);
    f.MmInfo->setPlainText(note);
    const int lignes = int(note.count(u'\n')) + 1;
    // Each line of the note counts as the font height plus a scroll bar: two lines with 16 and 18
    // give 2 * 34 = 68. Only line breaks are counted, so a wrapped line gets no extra height.
    const int h = lignes * (f.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                            QFontMetrics(f.MmInfo->font()).height());
    f.MmInfo->setFixedHeight(h);
    f.BtCopyPP->hide();
    MettreTexte(f, text, false);
    f.Memo->setFocus();
    if (!Executer(f))
        return false;
    text = f.TexteMemo(false);
    return true;
}

QWidget* AfficherTexte(const QString& caption, const QString& text, bool atMouse, bool modal)
{
    if (modal) {
        TFMemoEdit f;
        f.setWindowTitle(caption);
        f.MmInfo->setFixedHeight(1);
        MettreTexte(f, text, false);
        f.Memo->setReadOnly(true);
        f.BBann->hide();
        if (atMouse)
            f.PlacerSousSouris();
        Executer(f);
        // The modal window lives on the stack and ends here, so there is none to give back.
        return nullptr;
    }
    auto* f = new TFMemoEdit(nullptr);
    // Nothing waits for this window, so it frees itself on closing. The returned pointer is dead
    // from then on; a caller who keeps it needs a QPointer.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->setWindowTitle(caption);
    f->MmInfo->setFixedHeight(1);
    MettreTexte(*f, text, false);
    f->Memo->setReadOnly(true);
    // OK and Cancel are hidden because no answer is read; the copy button stays.
    f->BBok->hide();
    f->BBann->hide();
    if (atMouse)
        f->PlacerSousSouris();
    f->show();
    FenetresTexte().append(f);
    return f;
}

bool AfficherTexteModal(const QString& caption, const QString& text, bool atMouse)
{
    TFMemoEdit f;
    f.setWindowTitle(caption);
    f.MmInfo->setFixedHeight(1);
    MettreTexte(f, text, false);
    f.Memo->setReadOnly(true);
    f.BtCopyPP->hide();
    const int lignes = f.Memo->document()->blockCount();
    f.Memo->setMinimumHeight(lignes * (f.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                       QFontMetrics(f.Memo->font()).height()));
    // Asks for less height than the layout allows, so the window shrinks to its minimum, which the
    // memo's line count above determines.
    f.resize(f.width(), 10);
    if (atMouse)
        f.PlacerSousSouris();
    return Executer(f);
}

void LibererFenetresTexte()
{
    // Entries of windows already closed are null, and deleting null does nothing. Has to run while
    // the QApplication still exists, as widgets cannot outlive it.
    for (const QPointer<QWidget>& w : FenetresTexte())
        delete w.data();
    FenetresTexte().clear();
}

} // namespace UDialoguesQZ

// ---------------------------------------------------------------------------
// TFSelUR

namespace {

// Draws the rows with an index below Fsavix in bold italic and hides the list's own selection, so
// that these rows are the only highlight. Fsavix is read at each paint, so a change needs no more
// than a repaint.
class TDelegueUR : public QStyledItemDelegate
{
public:
    explicit TDelegueUR(TFSelUR* f) : QStyledItemDelegate(f), F(f) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QStyleOptionViewItem opt = o;
        opt.state &= ~QStyle::State_Selected;
        if (i.row() < F->Fsavix) {
            opt.font.setBold(true);
            opt.font.setItalic(true);
        }
        QStyledItemDelegate::paint(p, opt, i);
    }

private:
    TFSelUR* F;
};

} // namespace

TFSelUR::TFSelUR(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FSelUR"));
    setFont(QFont(QStringLiteral("Arial"), 14));
    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setFrameShape(QFrame::NoFrame);
    LB->setItemDelegate(new TDelegueUR(this));
    LB->setMouseTracking(true);
    // Mouse events in the list go to its viewport, so the filter has to sit there and not on LB.
    LB->viewport()->installEventFilter(this);
    PnMrg = new QWidget(this);
    PnMrg->setObjectName(QStringLiteral("PnMrg"));
    PnMrg->setFixedHeight(19);
    PnMrg->setAutoFillBackground(true);
    PnMrg->setBackgroundRole(QPalette::Base);
    PnMrg->setMouseTracking(true);
    PnMrg->installEventFilter(this);
    TimRpt = new QTimer(this);
    TimRpt->setInterval(200);
    // While the mouse is on the strip under the list, one more row is marked every 200 ms and the
    // last marked row is scrolled into view. This reaches rows that are out of sight.
    connect(TimRpt, &QTimer::timeout, this, [this] {
        Surligner(qMin(LB->count(), Fsavix + 1));
        LB->scrollToItem(LB->item(qMax(0, Fsavix - 1)));
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(LB);
    l->addWidget(PnMrg);
    setMouseTracking(true);
}

void TFSelUR::Surligner(int n)
{
    // n is a number of rows counted from the top, not a row index. Returning early saves a repaint
    // for each mouse move within the same row.
    if (n == Fsavix)
        return;
    Fsavix = n;
    LB->viewport()->update();
}

void TFSelUR::Choisir(int ix)
{
    // Quitter hides the window, which ends the loop in executer; that loop's caller then gets
    // Fnbsel.
    Fnbsel = ix;
    Quitter();
}

void TFSelUR::Quitter()
{
    TimRpt->stop();
    hide();
}

bool TFSelUR::eventFilter(QObject* o, QEvent* e)
{
    if (o == LB->viewport()) {
        if (e->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            TimRpt->stop();
            const QModelIndex i = LB->indexAt(p);
            // Row i marks i + 1 rows, itself included: the third row, index 2, marks three. Away
            // from any row the marking stays as it is.
            Surligner(i.isValid() ? i.row() + 1 : Fsavix);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            // Clicks to the right of the longest text choose nothing; the release is consumed
            // either way.
            if (p.x() <= LBactW) {
                const QModelIndex i = LB->indexAt(p);
                Choisir(i.isValid() ? i.row() : LB->count());
            }
            return true;
        }
    } else if (o == PnMrg && e->type() == QEvent::MouseMove) {
        // Restarting a running timer at each move would keep putting off its timeout.
        if (!TimRpt->isActive())
            TimRpt->start();
    }
    return QWidget::eventFilter(o, e);
}

bool TFSelUR::event(QEvent* e)
{
    if (e->type() == QEvent::Leave) {
        Quitter();
        return true;
    }
    if (e->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        // executer grabs the mouse, so moves outside the window can arrive here as well, and they
        // close it.
        if (!rect().contains(p))
            Quitter();
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        Quitter();
        return true;
    }
    return QWidget::event(e);
}

int TFSelUR::executer()
{
    // Only a visible widget can grab the mouse, so show comes first.
    show();
    grabMouse();
    QEventLoop boucle;
    QPointer<TFSelUR> moi(this);
    // Waits like a modal dialog until Quitter hides the window, sleeping between events. The
    // QPointer notices if the window is destroyed meanwhile; its members can then no longer be
    // read, and the answer is -1.
    while (moi && isVisible())
        boucle.processEvents(QEventLoop::WaitForMoreEvents);
    if (moi)
        releaseMouse();
    return moi ? Fnbsel : -1;
}

namespace UDialoguesQZ {

int ChoisirEtapesUR(QWidget* control, int X, int Y, int maxWidth, int minWidth, int height,
                    const QString& lines)
{
    TFSelUR f;
    if (control)
        f.LB->setFont(control->font());
    QString reste = lines, ligne;
    int pos = 0;
    while (ParcourirLignes(reste, ligne, pos))
        f.LB->addItem(ligne);
    const QFontMetrics fm(f.LB->font());
    int w = 0;
    for (int i = 0; i < f.LB->count(); ++i)
        w = qMax(w, fm.horizontalAdvance(f.LB->item(i)->text()) + 8);
    f.LBactW = w;
    // The cap is applied last and wins over minWidth: a widest text of 120 gives w = 128 and 133
    // here, minWidth 150 raises that to 150, and maxWidth 140 brings it down to 140.
    int largeur = qMax(minWidth, w + 5);
    if (maxWidth > 0)
        largeur = qMin(largeur, maxWidth);
    f.move(X - 1, Y - 1);
    f.resize(largeur, height > 0 ? height : f.sizeHint().height());
    // Puts the pointer inside the window, near its top, because the popup closes once the mouse is
    // found outside it.
    QCursor::setPos(X + largeur / 2, Y + 5);
    return f.executer();
}

} // namespace UDialoguesQZ
