#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

// The help viewer: one window for the whole run, showing the pages of the help folder.
// No script runs in it, and links leave neither the help folder nor the viewer.
class TFAide : public QWidget
{
public:
    explicit TFAide(QWidget* parent = nullptr);

    // Shows a page ("page.htm" or "page.htm#anchor"; empty: the start page); false, with a
    // notice in the window, when the page is not in the help folder.
    bool AfficherPage(const QString& page);

    QTextBrowser* Navigateur() const { return FNavigateur; }
    QString PageCourante() const { return FPage; }

private:
    void LienClique(const QUrl& lien);

    QTextBrowser* FNavigateur;
    QString FPage;    // the page shown, relative to its help folder
    QString FDossier; // the help folder that holds it
};

namespace HtmlHelpAPIqzGui {

// The start page of the help folder.
inline const QString PageAccueil = QStringLiteral("index.htm");

// Wires the viewer window into the help routines (called once at start-up).
void InstallerVisionneuseAide();

// The viewer window, created on first use.
TFAide* FenetreAide();

} // namespace HtmlHelpAPIqzGui
