/*
 * Turns help requests into calls of an installed viewer function, and resolves page names to files
 * in the help folders. A request has the form "file::/page": AppelHtmlHelp splits it, checks the
 * page name and hands the page to the viewer, or records it when no viewer is installed. The file
 * names, the viewer and the last recorded page sit in one static state without a lock. The lookup
 * of a page's path is a separate entry that applies the same name check.
 */
#include "foundation/HtmlHelpAPIqz.h"

#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtDebug>

namespace HtmlHelpAPIqz {

namespace {

struct TEtatAide
{
    QString FichierAide;
    QString FichierAideApplication;
    TProcAfficherPageAide Proc;
    QString DernierePage;
};

TEtatAide& Etat()
{
    static TEtatAide etat;
    return etat;
}

const QLatin1String SeparateurPage("::/");

QString SansAncre(const QString& page)
{
    const qsizetype diese = page.indexOf(QLatin1Char('#'));
    return diese < 0 ? page : page.left(diese);
}

} // namespace

void FixerFichierAide(const QString& fichier)
{
    Etat().FichierAide = fichier;
}

QString FichierAide()
{
    return Etat().FichierAide.isEmpty() ? Etat().FichierAideApplication : Etat().FichierAide;
}

void FixerFichierAideApplication(const QString& fichier)
{
    Etat().FichierAideApplication = fichier;
}

QString FichierAideApplication()
{
    return Etat().FichierAideApplication;
}

bool NomPageAideValide(const QString& page)
{
    // The anchor is dropped first, so the colon in "a.htm#x:y" does not get the page refused.
    const QString nom = SansAncre(page);
    if (nom.isEmpty())
        return true; // the start page
    if (QDir::isAbsolutePath(nom) || nom.startsWith(QLatin1Char('/')) || nom.startsWith(QLatin1Char('\\')))
        return false;
    // A drive ("C:") or a scheme ("file:") has no place in a page name.
    if (nom.contains(QLatin1Char(':')))
        return false;
    // Splitting at both separators makes ".." count only as a whole part: "a/../b" is refused,
    // "a..b.htm" passes.
    const QStringList parties = nom.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString& p : parties)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

QStringList DossiersAide()
{
    QStringList dossiers;
    const QString config = KQZR::Utils::RepertoireConfigUtilisateur();
    if (!config.isEmpty())
        dossiers << QDir(config).filePath(QStringLiteral("aide"));
    dossiers << QDir(KQZR::Utils::RepertoireProgramme()).filePath(QStringLiteral("aide"));
    return dossiers;
}

QString CheminPageAide(const QString& page)
{
    const QString nom = SansAncre(page);
    if (nom.isEmpty() || !NomPageAideValide(nom))
        return QString();
    for (const QString& dossier : DossiersAide()) {
        const QFileInfo fi(QDir(dossier).filePath(nom));
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return QString();
}

TProcAfficherPageAide FixerProcAfficherPageAide(TProcAfficherPageAide proc)
{
    TProcAfficherPageAide ancien = Etat().Proc;
    Etat().Proc = std::move(proc);
    return ancien;
}

QString DernierePageAide()
{
    return Etat().DernierePage;
}

bool AppelHtmlHelp(QObject* fenetre, const QString& fichier, qint32 commande, qintptr data)
{
    // The help viewer has no owner window, and the only command takes no data.
    Q_UNUSED(fenetre);
    Q_UNUSED(data);
    if (commande != HH_DISPLAY_TOPIC)
        return false;
    const qsizetype sep = fichier.indexOf(SeparateurPage);
    const QString fichierAide = sep < 0 ? fichier : fichier.left(sep);
    // For "x::/p.htm#a" the file is "x" and the page "p.htm#a"; the anchor is left for the viewer.
    const QString page = sep < 0 ? QString() : fichier.mid(sep + SeparateurPage.size());
    if (fichierAide.isEmpty())
        return false;
    if (!NomPageAideValide(page)) {
        qWarning().noquote() << QStringLiteral("page d'aide refusée : \"%1\"").arg(page);
        return false;
    }
    TProcAfficherPageAide proc;
    {
        // A copy is called, so a viewer that installs another one while it runs does not destroy
        // itself.
        proc = Etat().Proc;
        if (!proc) {
            Etat().DernierePage = page;
            return true;
        }
    }
    return proc(page);
}

bool AfficherAide()
{
    return AppelHtmlHelp(nullptr, FichierAide(), HH_DISPLAY_TOPIC, 0);
}

bool AfficherRubriqueAide(const QString& page)
{
    // With no help file set the text starts with "::/", so the file part is empty and the call
    // returns false.
    return AppelHtmlHelp(nullptr, FichierAide() + SeparateurPage + page, HH_DISPLAY_TOPIC, 0);
}

} // namespace HtmlHelpAPIqz
