/*
 * Shows help pages in a single QTextBrowser window that is reached through a callback. A page
 * name, typed or taken from a clicked link, ends up in AfficherPage, which checks it, looks for it
 * in the help folders and loads it. FPage and FDossier remember what was found, and LienClique
 * needs them to turn the next link into a page name.
 */
#include "foundation/gui/HtmlHelpAPIqzGui.h"

#include "foundation/HtmlHelpAPIqz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace HtmlHelpAPIqz;

TFAide::TFAide(QWidget* parent) : QWidget(parent, Qt::Window), FNavigateur(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Aide"));
    resize(800, 600);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(FNavigateur);
    // Every link goes through AfficherPage, so that none leads out of the help folder.
    FNavigateur->setOpenLinks(false);
    FNavigateur->setOpenExternalLinks(false);
    connect(FNavigateur, &QTextBrowser::anchorClicked, this, [this](const QUrl& lien) { LienClique(lien); });
}

bool TFAide::AfficherPage(const QString& page)
{
    // "page.htm#a" splits into "page.htm" and "a"; "#a" alone leaves an empty name and so opens
    // the start page at that anchor.
    const qsizetype diese = page.indexOf(QLatin1Char('#'));
    QString nom = diese < 0 ? page : page.left(diese);
    const QString ancre = diese < 0 ? QString() : page.mid(diese + 1);
    if (nom.isEmpty())
        nom = HtmlHelpAPIqzGui::PageAccueil;

    QString chemin;
    // The name is checked before any path is built from it. Folders are tried in order and the
    // first one holding the file wins.
    if (NomPageAideValide(nom)) {
        for (const QString& dossier : DossiersAide()) {
            const QFileInfo fi(QDir(dossier).filePath(nom));
            if (fi.isFile()) {
                chemin = fi.absoluteFilePath();
                FDossier = QDir(dossier).absolutePath();
                break;
            }
        }
    }

    // The window comes up before the outcome is tested, so the notice of a missing page is seen
    // too.
    show();
    raise();
    activateWindow();
    if (chemin.isEmpty()) {
        FNavigateur->setHtml(
            QStringLiteral("<p>Page d'aide introuvable : <b>%1</b></p>").arg(nom.toHtmlEscaped()));
        FPage.clear();
        return false;
    }
    // fromLocalFile treats # as part of the file name, so the anchor has to be set separately.
    QUrl url = QUrl::fromLocalFile(chemin);
    if (!ancre.isEmpty())
        url.setFragment(ancre);
    FNavigateur->setSource(url);
    FPage = QDir::cleanPath(nom);
    return true;
}

void TFAide::LienClique(const QUrl& lien)
{
    QString cible;
    if (lien.isRelative()) {
        // A link is relative to the folder of the current page: from "a/b.htm", "../c.htm" gives
        // "a/../c.htm", cleaned to "c.htm".
        cible = QDir::cleanPath(QFileInfo(FPage).path() + QLatin1Char('/') + lien.path());
        if (lien.path().isEmpty())
            cible = FPage; // an anchor of the page shown
    } else if (lien.isLocalFile() && !FDossier.isEmpty()) {
        // Made relative again, so that it passes through the same name check and folder search as
        // the other links.
        cible = QDir(FDossier).relativeFilePath(lien.toLocalFile());
    } else {
        return; // no page of the help
    }
    if (lien.hasFragment())
        cible += QLatin1Char('#') + lien.fragment();
    AfficherPage(cible);
}

namespace HtmlHelpAPIqzGui {

TFAide* FenetreAide()
{
    // If the window is destroyed, the pointer becomes null and the next call creates a new one.
    static QPointer<TFAide> fenetre;
    if (!fenetre)
        fenetre = new TFAide();
    return fenetre;
}

void InstallerVisionneuseAide()
{
    FixerProcAfficherPageAide([](const QString& page) { return FenetreAide()->AfficherPage(page); });
}

} // namespace HtmlHelpAPIqzGui
