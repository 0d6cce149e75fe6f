/*
 * Gives the toolkit-free routines of KQZR::Utils their Qt side: message box, text input, clipboard
 * and cursor, installed together by InstallerRoutinesFenetres. A message request becomes a
 * QMessageBox whose buttons carry their answer number as a property, which ReponseBoite reads
 * after the box closes. Cursor numbers are translated by CurseurQt, and AfficherCurseur applies
 * the result to the whole application. The remaining functions are independent helpers for focus,
 * menus, lists, window placement and modifier keys.
 */
#include "foundation/gui/KQZR.UtilsGui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>

using namespace KQZR::Utils;

namespace KQZR::UtilsGui {

namespace {

// The text is UTF-8 and must be converted as such; the role tells Qt where to place the button.
struct TLegende
{
    const char* texte;
    QMessageBox::ButtonRole role;
};

// The role does not decide the answer, so several buttons can share one. An unknown button value
// is shown as OK.
TLegende LegendeBouton(quint32 bouton)
{
    switch (bouton) {
    case bmOui:
        return {"Oui", QMessageBox::YesRole};
    case bmNon:
        return {"Non", QMessageBox::NoRole};
    case bmAnnuler:
        return {"Annuler", QMessageBox::RejectRole};
    case bmAbandonner:
        return {"Abandonner", QMessageBox::RejectRole};
    case bmReessayer:
        return {"Réessayer", QMessageBox::AcceptRole};
    case bmIgnorer:
        return {"Ignorer", QMessageBox::AcceptRole};
    case bmTous:
        return {"Tous", QMessageBox::YesRole};
    case bmNonATous:
        return {"Non à tous", QMessageBox::NoRole};
    case bmOuiATous:
        return {"Oui à tous", QMessageBox::YesRole};
    case bmAide:
        return {"Aide", QMessageBox::HelpRole};
    case bmFermer:
        return {"Fermer", QMessageBox::RejectRole};
    case bmOK:
    default:
        return {"OK", QMessageBox::AcceptRole};
    }
}

int BoiteMessage(const TDemandeMessage& m)
{
    // Only the default position gets a parent, which Qt centres the box on and keeps it above.
    QWidget* parent = m.Position == TPositionMessage::Defaut ? QApplication::activeWindow() : nullptr;
    // The box is deleted here even when it has a parent; otherwise each message would stay in
    // memory until that parent is destroyed. The answer is read before that happens.
    std::unique_ptr<QMessageBox> boite(CreerBoiteMessage(m, parent));
    boite->exec();
    return ReponseBoite(*boite, m);
}

bool BoiteSaisie(const TDemandeSaisie& s, QString& valeur)
{
    QInputDialog d(QApplication::activeWindow());
    d.setWindowTitle(s.Titre);
    d.setLabelText(s.Invite);
    d.setTextValue(valeur);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Annuler"));
    // On cancel, valeur keeps what the caller put in it.
    if (d.exec() != QDialog::Accepted)
        return false;
    valeur = d.textValue();
    return true;
}

QByteArray LireClipboard(const QString& format)
{
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    // An empty array means that the clipboard has no data, that the format is absent, or that its
    // content is empty.
    return d && d->hasFormat(format) ? d->data(format) : QByteArray();
}

void EcrireClipboard(const QString& format, const QByteArray& donnees, bool vider)
{
    QClipboard* cb = QGuiApplication::clipboard();
    // The new content is completed before setMimeData, because that call discards the old object
    // from which the formats are copied.
    auto nouvelles = std::make_unique<QMimeData>();
    // QClipboard replaces the whole content: keeping the other formats means copying them.
    if (!vider) {
        if (const QMimeData* actuelles = cb->mimeData()) {
            const QStringList formats = actuelles->formats();
            for (const QString& f : formats)
                if (f != format)
                    nouvelles->setData(f, actuelles->data(f));
        }
    }
    nouvelles->setData(format, donnees);
    // The clipboard takes ownership, hence release.
    cb->setMimeData(nouvelles.release());
}

// Our stack decides which cursor is shown: Qt's override stack is kept one deep.
void AfficherCurseur(int curseur)
{
    if (curseur == crDefaut) {
        // The whole stack is emptied, including overrides pushed by other code, so that the
        // widgets' own cursors show again.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor c = CurseurQt(curseur);
    // Changing the top entry instead of pushing another keeps the depth at one, however many
    // cursors follow each other.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(c);
    else
        QGuiApplication::setOverrideCursor(c);
}

// Progress cursor k (0 to 9): a dial filled by k tenths.
QCursor DessinerCurseurProgression(int k)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadran(3, 3, 26, 26);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(cadran);
    if (k > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 90, 200));
        // Qt counts in sixteenths of a degree, anticlockwise from three o'clock. The pie therefore
        // starts at 90 degrees, the top, and a negative span runs clockwise: k = 3 gives -1728, or
        // 108 degrees.
        p.drawPie(cadran.adjusted(3, 3, -3, -3), 90 * 16, -k * 36 * 16);
    }
    // Painting must be finished before the pixmap is used for the cursor. The hot spot is the
    // centre of the dial.
    p.end();
    return QCursor(pm, 16, 16);
}

} // namespace

void InstallerRoutinesFenetres()
{
    FixerProcMessage(BoiteMessage);
    FixerProcSaisie(BoiteSaisie);
    TPressePapiers pp;
    pp.Lire = LireClipboard;
    pp.Ecrire = EcrireClipboard;
    FixerPressePapiers(pp);
    FixerProcCurseur(AfficherCurseur);
}

QPoint PositionDansEcran(QPoint souris, QSize taille, const QRect& ecran)
{
    // With a screen from 0 to 1920 wide and a box of 400, a mouse at 1800 gives x = 1520. left +
    // width is used because QRect::right() is one less.
    int x = std::min(souris.x(), ecran.left() + ecran.width() - taille.width());
    int y = std::min(souris.y(), ecran.top() + ecran.height() - taille.height());
    // The left and top limits are applied last, so a box larger than the screen still shows its
    // top left corner.
    x = std::max(x, ecran.left());
    y = std::max(y, ecran.top());
    return {x, y};
}

// The box is returned without being shown. The caller must delete it when there is no parent, and
// reads the answer with ReponseBoite.
QMessageBox* CreerBoiteMessage(const TDemandeMessage& m, QWidget* parent)
{
    auto* boite = new QMessageBox(parent);
    // Plain text keeps Qt from interpreting angle brackets in a message as markup.
    boite->setTextFormat(Qt::PlainText);
    boite->setText(m.Texte);
    boite->setWindowTitle(m.Titre.isEmpty() ? QGuiApplication::applicationDisplayName() : m.Titre);
    switch (m.Genre) {
    case TGenreMessage::Aucun:
        boite->setIcon(QMessageBox::NoIcon);
        break;
    case TGenreMessage::Information:
        boite->setIcon(QMessageBox::Information);
        break;
    case TGenreMessage::Avertissement:
        boite->setIcon(QMessageBox::Warning);
        break;
    case TGenreMessage::Erreur:
        boite->setIcon(QMessageBox::Critical);
        break;
    case TGenreMessage::Confirmation:
        boite->setIcon(QMessageBox::Question);
        break;
    }
    const int defaut = ReponseParDefaut(m);
    const int echappement = ReponseEchappement(m);
    for (quint32 b : BoutonsDe(m.Boutons)) {
        const TLegende l = LegendeBouton(b);
        QPushButton* bouton = boite->addButton(QString::fromUtf8(l.texte), l.role);
        const int reponse = ReponseBouton(b);
        // The buttons are custom ones, for which exec() returns no standard code, so the answer
        // number travels with the button itself.
        bouton->setProperty("reponse", reponse);
        if (reponse == defaut)
            boite->setDefaultButton(bouton);
        // Escape and the window's close box then act as a click on this button.
        if (reponse == echappement)
            boite->setEscapeButton(bouton);
    }
    boite->setWindowModality(Qt::ApplicationModal);
    if (m.Position == TPositionMessage::Systeme)
        boite->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (m.Position == TPositionMessage::Souris) {
        // The box has not been shown yet, so its size must be settled before it can be kept inside
        // the screen.
        boite->adjustSize();
        const QPoint souris = QCursor::pos();
        QScreen* ecran = QGuiApplication::screenAt(souris);
        // No screen contains the point when it falls in a gap between monitors.
        if (!ecran)
            ecran = QGuiApplication::primaryScreen();
        if (ecran)
            boite->move(PositionDansEcran(souris, boite->size(), ecran->geometry()));
    }
    return boite;
}

int ReponseBoite(const QMessageBox& boite, const TDemandeMessage& m)
{
    if (const QAbstractButton* b = boite.clickedButton()) {
        const QVariant r = b->property("reponse");
        if (r.isValid())
            return r.toInt();
    }
    // Reached when no button was clicked, or when the clicked one carries no answer number.
    return ReponseEchappement(m);
}

namespace {
// The program's screen cursors, by number.
std::map<int, QCursor>& CurseursEcran()
{
    static std::map<int, QCursor> c;
    return c;
}
} // namespace

void FixerCurseurEcran(int numero, const QCursor& curseur)
{
    // A number that is already registered gets the new cursor in place of the old one.
    CurseursEcran()[numero] = curseur;
}

QCursor CurseurQt(int curseur)
{
    // Registered cursors come first, so a program can replace a standard or progress cursor by
    // reusing its number. Next come the ten progress numbers, then the standard shapes; any other
    // number gives the arrow.
    if (const auto it = CurseursEcran().find(curseur); it != CurseursEcran().end())
        return it->second;
    if (curseur >= crProgression && curseur < crProgression + 10)
        return DessinerCurseurProgression(curseur - crProgression);
    switch (curseur) {
    case crAucun:
        return QCursor(Qt::BlankCursor);
    case crCroix:
        return QCursor(Qt::CrossCursor);
    case crTexte:
        return QCursor(Qt::IBeamCursor);
    case crTailleNESO:
        return QCursor(Qt::SizeBDiagCursor);
    case crTailleNS:
        return QCursor(Qt::SizeVerCursor);
    case crTailleNOSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crTailleOE:
        return QCursor(Qt::SizeHorCursor);
    case crFlecheHaut:
        return QCursor(Qt::UpArrowCursor);
    case crSablier:
        return QCursor(Qt::WaitCursor);
    case crGlisser:
        return QCursor(Qt::DragMoveCursor);
    case crInterdit:
        return QCursor(Qt::ForbiddenCursor);
    case crDemarrage:
        return QCursor(Qt::BusyCursor);
    case crAide:
        return QCursor(Qt::WhatsThisCursor);
    case crMain:
        return QCursor(Qt::PointingHandCursor);
    case crTailleTout:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void EntreeVersTab(QWidget* fenetre, int& touche)
{
    if (touche != Qt::Key_Return && touche != Qt::Key_Enter && touche != '\r')
        return;
    // The key is consumed even when there is no window or no next field, so Enter has no further
    // effect in the caller.
    touche = 0;
    if (!fenetre)
        return;
    QWidget* w = fenetre->window();
    QWidget* courant = w->focusWidget() ? w->focusWidget() : w;
    // The focus chain is a ring, so the search ends when it is back at the starting widget, and
    // the focus then stays where it was.
    for (QWidget* p = courant->nextInFocusChain(); p && p != courant; p = p->nextInFocusChain()) {
        // isVisibleTo ignores whether the window itself is shown, so this also works before it
        // appears. The window test leaves out widgets belonging to another window.
        if (p->window() == w && (p->focusPolicy() & Qt::TabFocus) && p->isEnabled() && p->isVisibleTo(w)) {
            p->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void RemplirSousMenu(QMenu* menu, const QString& texte, const std::function<void(QAction*)>& gestionnaire)
{
    if (!menu)
        return;
    menu->clear();
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    int n = 0;
    // The first empty line ends the menu: "A", "B", an empty line and "C" give two items. For a
    // menu named "m" they are called "mssmenu1" and "mssmenu2", with data 1 and 2.
    for (QString ligne : lignes) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        if (ligne.isEmpty())
            break;
        ++n;
        QAction* a = menu->addAction(ligne);
        a->setObjectName(menu->objectName() + QLatin1String("ssmenu") + QString::number(n));
        a->setData(n);
        // The action is the context object, so clearing the menu also removes the connection.
        if (gestionnaire)
            QObject::connect(a, &QAction::triggered, a, [a, gestionnaire]() { gestionnaire(a); });
    }
}

void CocherTout(QListWidget* liste, bool coche)
{
    if (!liste)
        return;
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
}

QWidget* FicheParente(QWidget* controle)
{
    // A widget without a parent is its own window, so the result is null only for a null argument.
    return controle ? controle->window() : nullptr;
}

QWidget* FicheProprietaire(QObject* composant)
{
    // Walks up through QObject parents, so it also serves objects that are not widgets, such as a
    // timer or an action owned by a window.
    for (QObject* o = composant; o; o = o->parent()) {
        QWidget* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow())
            return w;
    }
    return nullptr;
}

void PlacerFicheSouris(QWidget* controle, int x, int y)
{
    if (!controle)
        return;
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect bureau = ecran->virtualGeometry();
    // The height taken by bars along the top or bottom of the primary screen; a bar at the side
    // counts for nothing.
    const int barreTaches = ecran->geometry().height() - ecran->availableGeometry().height();
    // An x of -1 asks for the mouse position, and y is then ignored.
    QPoint cible = x == -1 ? QCursor::pos() : QPoint(x, y);
    QWidget* fenetre = controle->window();
    if (fenetre != controle) {
        // For a control inside a window, it is the window that moves, so that the point (5, 5) of
        // the control lands on the target.
        cible -= controle->mapTo(fenetre, QPoint(5, 5));
        cible.setX(std::max(cible.x(), bureau.left()));
        cible.setY(std::max(cible.y(), bureau.top()));
    }
    const QSize taille = fenetre->frameGeometry().size();
    const int gauche = std::min(cible.x(), bureau.left() + bureau.width() - taille.width());
    // With a desktop 1080 high starting at 0, a bar of 40 and a window of 300, the top is at most
    // 740.
    const int haut = std::min(cible.y(), bureau.top() + bureau.height() - barreTaches - taille.height());
    fenetre->move(gauche, haut);
    // Lets the pending move and paint events run before returning; other handlers may run here as
    // well.
    QCoreApplication::processEvents();
}

void LibererTimer(QTimer*& timer)
{
    // Deleting null does nothing and the caller's pointer is reset, so a second call is harmless.
    delete timer;
    timer = nullptr;
}

int EtatTouches()
{
    // Asks the system for the present state instead of the one at the last event handled. The bits
    // add up: Shift and Ctrl together give 1 + 4 = 5.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    int etat = 0;
    if (m & Qt::ShiftModifier)
        etat |= 1;
    if (m & Qt::AltModifier)
        etat |= 2;
    if (m & Qt::ControlModifier)
        etat |= 4;
    return etat;
}

bool ToucheMajEnfoncee()
{
    return EtatTouches() & 1;
}

bool ToucheCtrlEnfoncee()
{
    return EtatTouches() & 4;
}

} // namespace KQZR::UtilsGui
