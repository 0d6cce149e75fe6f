/*
 * Connects the settings store to real windows by filling CwinReg's table of routines with Qt
 * versions. Placement travels as one text: an optional state letter followed by the normal
 * rectangle, written by TexteWinLTWH and read back by AppliquerWinLTWH. Loading and saving are
 * broadcast as an event sent to the window's controls one after the other. The table's entries
 * take plain QObject pointers, which are checked here before they are used as widgets.
 */
#include "foundation/gui/CwinRegGui.h"

#include "foundation/gui/KQZR.UtilsInterfaceGui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace CwinRegGui {

namespace {

// Null for a null object, for one that is not a widget, and for a widget embedded in another.
QWidget* Fiche(QObject* o)
{
    QWidget* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow() ? w : nullptr;
}

} // namespace

QString TexteWinLTWH(QWidget* fiche)
{
    if (!fiche)
        return QString();
    // The normal rectangle is stored even while the window is maximised, so that restoring it
    // later gives back the former size.
    QRect n = fiche->normalGeometry();
    if (!n.isValid())
        n = fiche->geometry();
    // A window minimised from the maximised state keeps both flags; it is minimised.
    const QString etat = fiche->isMinimized()   ? QStringLiteral("I")
                         : fiche->isMaximized() ? QStringLiteral("A")
                                                : QString();
    // The letter touches the first number: a maximised window at 100, 50 sized 800 by 600 gives
    // "A100 50 800 600".
    return etat + QString::asprintf("%d %d %d %d", n.left(), n.top(), n.width(), n.height());
}

void AppliquerWinLTWH(QWidget* fiche, QChar etat, const QString& ltwh)
{
    if (!fiche)
        return;
    // Both flags are cleared first so that the rectangle applies to the normal state; other state
    // flags, such as full screen, are kept.
    fiche->setWindowState(fiche->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    KQZR::UtilsInterfaceGui::AppliquerPositionFiche(ltwh, fiche);
    if (etat == u'A')
        fiche->setWindowState((fiche->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else if (etat == u'I')
        fiche->setWindowState((fiche->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    else
        KQZR::UtilsInterfaceGui::RamenerFicheEcran(fiche);
}

void AppliquerWinLTWH(QWidget* fiche, const QString& texte)
{
    if (texte.isEmpty())
        return;
    QChar etat;
    QString reste;
    CwinReg::DecomposerWinLTWH(texte, etat, reste);
    AppliquerWinLTWH(fiche, etat, reste);
}

void DiffuserRegistre(QWidget* fiche, TWinReg* winReg, int action)
{
    if (!fiche)
        return;
    // A control's handler may destroy other controls, so the list holds guarded pointers and skips
    // those that have become null.
    QList<QPointer<QWidget>> controles;
    for (QWidget* c : KQZR::UtilsInterfaceGui::ComposantsFiche(fiche))
        controles << c;
    for (const QPointer<QWidget>& c : controles) {
        if (!c)
            continue;
        // sendEvent delivers at once and takes no ownership, so the message can live on the stack;
        // a new one for each control keeps the accepted flag from carrying over.
        TMessageRegistre m(winReg, action);
        QCoreApplication::sendEvent(c.data(), &m);
    }
}

QString FiltreQt(const QString& filtre)
{
    // "Textes (*.txt)|(*.txt;*.log)" becomes "Textes (*.txt *.log)": the pattern loses its own
    // parentheses and the description its old mask.
    const QStringList parties = filtre.split(u'|');
    QStringList r;
    for (qsizetype i = 0; i + 1 < parties.size(); i += 2) {
        QString motif = parties[i + 1].trimmed();
        if (motif.startsWith(u'(') && motif.endsWith(u')'))
            motif = motif.mid(1, motif.size() - 2);
        motif.replace(u';', u' ');
        QString description = parties[i].trimmed();
        // Qt reads the patterns from the last parentheses of the description.
        const qsizetype p = description.lastIndexOf(u'(');
        // With p > 0, a description made up of nothing but parentheses is kept rather than
        // emptied.
        if (p > 0 && description.endsWith(u')'))
            description = description.left(p).trimmed();
        r << description + QStringLiteral(" (") + motif + u')';
    }
    return r.join(QStringLiteral(";;"));
}

void InstallerRoutinesFenetres()
{
    CwinReg::TRoutinesFenetres r;
    r.EstFenetre = [](QObject* o) { return Fiche(o) != nullptr; };
    r.LirePlacement = [](QObject* o, QString& texte) {
        QWidget* f = Fiche(o);
        if (!f)
            return false;
        texte = TexteWinLTWH(f);
        return true;
    };
    r.AppliquerPlacement = [](QObject* o, QChar etat, const QString& ltwh) {
        if (QWidget* f = Fiche(o))
            AppliquerWinLTWH(f, etat, ltwh);
    };
    // Unlike the placement routines, this one accepts any widget, not just a window.
    r.DiffuserRegistre = [](QObject* o, TWinReg* wr, int action) {
        if (QWidget* w = qobject_cast<QWidget*>(o))
            DiffuserRegistre(w, wr, action);
    };
    // Qt does not tell the left Ctrl key from the right one.
    r.CtrlGaucheEnfoncee = [] {
        return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    };
    r.ReduireApplication = [] {
        if (QWidget* f = Fiche(CwinReg::FichePrincipale())) {
            f->showMinimized();
            return;
        }
        // Without a main window, the visible top-level windows are minimised one by one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->showMinimized();
    };
    r.ChoisirFichier = [](const QString& titre, const QString& filtre) {
        return QFileDialog::getOpenFileName(nullptr, titre, QString(), FiltreQt(filtre));
    };
    CwinReg::FixerRoutinesFenetres(r);
}

} // namespace CwinRegGui
