/*
 * Passes a version string from a background catalogue request to a later download offer.
 * LancerVerifMaj starts the thread, VerifierMaj publishes what VersionAuCatalogue extracts, and
 * ProposerMaj reads it back in its caller's thread. An empty string means there is nothing to
 * offer, so an offer made before the thread has published ends silently. AttendreVerification can
 * be called in between to give the request time.
 */
#include "app/UCheckMaj.h"

#include "foundation/KQZR.InternetUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

namespace UCheckMaj {

QString ServeurMaj;
std::function<QString()> DossierTelechargements = [] { return KQZR::Utils::RepertoireTelechargements(); };

namespace {

QMutex VerrouVersion;
QString GVersionDisponible; // under VerrouVersion
bool GLancee = false;       // a check thread was created in this run
// Becomes null by itself when the thread object is deleted, so the wait and the stop can test it
// after deleteLater has run.
QPointer<QThread> GFil;

void PublierVersion(const QString& v)
{
    const QMutexLocker garde(&VerrouVersion);
    GVersionDisponible = v;
}

} // namespace

QString VersionDisponible()
{
    const QMutexLocker garde(&VerrouVersion);
    return GVersionDisponible;
}

QString VersionAuCatalogue(const QString& catalogue, const QString& nom)
{
    static const QRegularExpression blancs(QStringLiteral("[ \\t]+"));
    const QString cherche = nom.toUpper();
    for (const QString& brute :
         catalogue.trimmed().split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")))) {
        const QString ligne = brute.trimmed().toUpper();
        const QRegularExpressionMatch m = blancs.match(ligne);
        const QString premier = m.hasMatch() ? ligne.left(m.capturedStart()) : ligne;
        // The first line naming the program decides, even without a version. For "Abc  1.2b" and
        // nom "abc", premier is "ABC" and the result "1.2B".
        if (premier == cherche)
            return m.hasMatch() ? ligne.mid(m.capturedEnd()) : QString();
    }
    return QString();
}

void VerifierMaj(const QString& serveur, const QString& nom)
{
    bool reussi = false;
    const QString texte =
        KQZR::InternetUtils::HttpGetTexte(serveur, QStringLiteral("/img/catalogue.txt"), &reussi);
    if (!reussi)
        return;
    const QString v = VersionAuCatalogue(texte, nom);
    if (!v.isEmpty())
        PublierVersion(v);
}

void LancerVerifMaj(const QString& nom)
{
    if (GLancee)
        return;
    // Set before the server is tested, so a run with an empty ServeurMaj counts as launched too.
    GLancee = true;
    PublierVersion(QString());
    const QString serveur = ServeurMaj.trimmed();
    if (serveur.isEmpty())
        return;
    // The lambda holds copies, so the thread does not read ServeurMaj while the main thread may
    // change it.
    QThread* fil = QThread::create([serveur, nom] { VerifierMaj(serveur, nom); });
    QObject::connect(fil, &QThread::finished, fil, &QObject::deleteLater);
    GFil = fil;
    fil->start();
}

void ProposerMaj(const QString& versionCourante, const QString& archive, const QString& produit)
{
    const QString v = VersionDisponible();
    if (v.isEmpty() || v == versionCourante)
        return;
    const QString dossier = DossierTelechargements ? DossierTelechargements() : QString();
    if (dossier.isEmpty() || !QDir(dossier).exists())
        return;
    if (!KQZR::Utils::ConfirmerSouris(
            QStringLiteral("Une mise à jour est disponible, voulez-vous la télécharger?")))
        return;
    const QString erreur = KQZR::InternetUtils::HttpGetFichier(
        ServeurMaj.trimmed(), QStringLiteral("/img/") + archive, dossier + QLatin1Char('/') + archive);
    if (!erreur.isEmpty())
        return;
    KQZR::Utils::MessageSouris(archive + QStringLiteral(" a été téléchargé dans le dossier ") + dossier +
                               QStringLiteral(", installez ") + produit +
                               QStringLiteral(" à l'emplacement de votre choix"));
}

bool AttendreVerification(int delaiMs)
{
    const QDeadlineTimer limite(delaiMs);
    while (GFil && !GFil->isFinished() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A deleted thread and a finished one not yet deleted both count as ended.
    return !GFil || GFil->isFinished();
}

void DemarrerModule() {}

void ArreterModule()
{
    if (GFil) {
        GFil->wait(KQZR::InternetUtils::DelaiHttpMs + 5000);
        // Deleting the object also drops a deleteLater still pending for it, and resets GFil to
        // null.
        delete GFil.data();
    }
    GLancee = false;
    // Emptied after the wait, so that a version published during it does not stay for the next
    // start.
    PublierVersion(QString());
}

} // namespace UCheckMaj
