/*
 * Offers the user's own files as entries of a menu item and hands the one clicked to the desktop
 * to open. ListerAidePerso can be run again at will: it reuses the sub-menu already attached, and
 * leaves the item either with a filled sub-menu or with a click that shows a hint.
 */
#include "app/gui/UAidePerso.h"

#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "study/UGlobAnalyse.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace UAidePerso {

QString DossierAidePerso()
{
    return UGlobAnalyse::RepertoireAppli + QStringLiteral("AIDE_PERSO/");
}

void ListerAidePerso(QAction* element, const QString& masque)
{
    if (!element)
        return;
    const QString dossier = DossierAidePerso();
    QDir().mkpath(dossier);
    QString texte;
    KQZR::Utils::ListerFichiersTexte(dossier + masque, KQZR::Utils::faLectureSeule | KQZR::Utils::faArchive,
                                     false, texte);
    auto* sous = element->menu<QMenu*>();
    if (!sous) {
        sous = new QMenu;
        // setMenu does not take ownership, and this menu has no parent: its deletion is tied to
        // the item's.
        QObject::connect(element, &QObject::destroyed, sous, &QObject::deleteLater);
    }
    sous->clear();
    for (const QString& nom : texte.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (nom.contains(QLatin1Char('&'))) {
            KQZR::Utils::MessageSouris(
                QStringLiteral("le caractère & est interdit dans un nom de fichier AIDE_PERSO"));
            continue;
        }
        // The name is copied into the lambda, since the list it comes from is gone when the user
        // clicks.
        sous->addAction(nom, sous, [nom] { APClick(nom); });
    }
    // Drops every connection of the signal, including those made elsewhere; otherwise each run on
    // an empty folder would add one more message per click.
    element->disconnect(element, &QAction::triggered, nullptr, nullptr);
    if (sous->isEmpty()) {
        // Detached before its deferred deletion, so a later run finds no menu and creates a new
        // one.
        element->setMenu(static_cast<QMenu*>(nullptr));
        sous->deleteLater();
        QObject::connect(element, &QAction::triggered, element, [] { APClickVide(); });
    } else {
        element->setMenu(sous);
    }
}

void APClick(const QString& caption)
{
    KQZR::UtilsInterface::OuvrirDocumentParams(
        QString(), DossierAidePerso() + QString(caption).remove(QLatin1Char('&')), QString(), false);
}

void APClickVide()
{
    KQZR::Utils::MessageSouris(QStringLiteral("Placez vos aides-mémoire dans le répertoire AIDE_PERSO de "
                                              "l'application.\r\nVous y accéderez par ce menu"));
}

} // namespace UAidePerso
