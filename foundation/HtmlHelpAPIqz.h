#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Help access. The help is a folder of HTML pages, "aide", looked up in the user's
// configuration folder first, then beside the executable; a page is opened by name in the
// program's help viewer (gui/HtmlHelpAPIqzGui wires it at start). The help file name is kept
// as the callers set it: "file::/page" asks for a page, the file alone for the start page.
// Main thread only.
namespace HtmlHelpAPIqz {

// The one command: show a topic.
constexpr qint32 HH_DISPLAY_TOPIC = 0;

void FixerFichierAide(const QString& fichier);
// The help file set, else the application's help file.
QString FichierAide();

// The application's help file (set by the document component at start).
void FixerFichierAideApplication(const QString& fichier);
QString FichierAideApplication();

// Asks the viewer for "file::/page" (or the start page for the file alone). Refused, with
// false, when the help file part is empty, the command is not HH_DISPLAY_TOPIC or the page
// name would leave the help folder. Otherwise returns what the viewer returns.
bool AppelHtmlHelp(QObject* fenetre, const QString& fichier, qint32 commande, qintptr data);
// The start page of the help.
bool AfficherAide();
// One page, such as "fenetre_listages.htm" or "fenetres_assistants.htm#requete".
bool AfficherRubriqueAide(const QString& page);

// The viewer: shows a page of the help folder (an empty name: the start page), anchor
// included; true when shown. The headless default records the page and returns true.
using TProcAfficherPageAide = std::function<bool(const QString& page)>;
// Installs a viewer (an empty function restores the headless default); returns the previous one.
TProcAfficherPageAide FixerProcAfficherPageAide(TProcAfficherPageAide proc);
// The last page handed to the headless default.
QString DernierePageAide();

// A page name stays inside the help folder: relative, without "..", drive or scheme.
bool NomPageAideValide(const QString& page);
// The help folders, the user's one first.
QStringList DossiersAide();
// Full path of a page file (anchor dropped) in the first help folder that holds it; empty
// when none does or the name is refused.
QString CheminPageAide(const QString& page);

} // namespace HtmlHelpAPIqz
