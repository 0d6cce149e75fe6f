#include "foundation/KQZR.InternetUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

#include <memory>

namespace KQZR::InternetUtils {

namespace {

// The address of the request, or the reason why there is none.
bool ConstruireUrl(const QString& hote, const QString& url, QUrl& resultat, QString& erreur)
{
    const QString chemin = url.trimmed();
    if (chemin.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        resultat = QUrl(chemin, QUrl::StrictMode);
        if (!resultat.isValid() || resultat.host().isEmpty()) {
            erreur = QStringLiteral("Adresse HTTP invalide : \"%1\"").arg(url);
            return false;
        }
        return true;
    }
    if (chemin.contains(QLatin1String("://"))) {
        erreur = QStringLiteral("Seules les adresses http:// sont acceptées : \"%1\"").arg(url);
        return false;
    }

    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setAuthority(hote.trimmed(), QUrl::StrictMode);
    // The host must be a bare name with an optional port; a "user@" part is refused.
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty()) {
        erreur = QStringLiteral("Adresse de serveur HTTP invalide : \"%1\"").arg(hote);
        return false;
    }
    QString p = chemin;
    // The fragment is cut before the "?" is looked for, because a "?" after "#" belongs to the
    // fragment and must not start a query.
    const qsizetype diese = p.indexOf(QLatin1Char('#'));
    if (diese >= 0)
        p.truncate(diese);
    const qsizetype question = p.indexOf(QLatin1Char('?'));
    // The query is split off by hand, since setPath would take a "?" as part of the path and
    // percent-encode it.
    const QString requete = question < 0 ? QString() : p.mid(question + 1);
    if (question >= 0)
        p.truncate(question);
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    u.setPath(p, QUrl::TolerantMode);
    if (question >= 0)
        u.setQuery(requete, QUrl::TolerantMode);
    if (!u.isValid()) {
        erreur = QStringLiteral("Adresse HTTP invalide : \"%1\"").arg(url);
        return false;
    }
    resultat = u;
    return true;
}

QString RaisonReseau(QNetworkReply::NetworkError code, const QString& texteQt)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connexion refusée");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connexion fermée par le serveur");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("serveur introuvable");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer limit aborts the reply
        return QStringLiteral("délai d'attente dépassé");
    default:
        return QStringLiteral("erreur réseau (%1)").arg(texteQt);
    }
}

// Erreur counts only while Reussi is false; an unsuccessful reply may still have left bytes in
// Corps.
struct TReponse
{
    bool Reussi = false;
    QString Erreur;
    QByteArray Corps;     // when no output device was given
    QByteArray TypeCorps; // Content-Type
};

// One GET, blocking on an event loop of the calling thread. With a device, the body is
// written to it as it arrives.
TReponse Executer(const QUrl& url, QIODevice* sortie)
{
    TReponse r;
    const QString adresse = url.toString();
    auto echec = [&r, &adresse](const QString& raison) {
        r.Reussi = false;
        r.Erreur = QStringLiteral("Échec de la requête %1 : %2").arg(adresse, raison);
        return r;
    };
    if (!QCoreApplication::instance())
        return echec(QStringLiteral("pas d'application Qt"));

    QEventLoop boucle; // also gives a worker thread its event dispatcher
    QNetworkAccessManager gestionnaire;
    // A plain GET of that address: no redirection is followed.
    gestionnaire.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest requete(url);
    requete.setTransferTimeout(DelaiHttpMs);
    std::unique_ptr<QNetworkReply> reponse(gestionnaire.get(requete));

    bool echecEcriture = false;
    auto ecrire = [&]() {
        // The block is read even after a failed write, which empties the reply's buffer; the test
        // that follows then drops it.
        const QByteArray bloc = reponse->readAll();
        if (echecEcriture || bloc.isEmpty())
            return;
        if (sortie) {
            if (sortie->write(bloc) != bloc.size()) {
                echecEcriture = true;
                // abort makes the reply emit finished, which ends the loop. The flag is set before
                // it because that signal can arrive during the call.
                reponse->abort();
            }
        } else {
            r.Corps += bloc;
        }
    };
    QObject::connect(reponse.get(), &QNetworkReply::readyRead, &boucle, ecrire);
    QObject::connect(reponse.get(), &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    // A reply that is already finished will not emit finished again, so entering the loop would
    // then wait for a quit that never comes.
    if (!reponse->isFinished())
        boucle.exec(QEventLoop::ExcludeUserInputEvents);
    // Takes the bytes that arrived without a readyRead of their own before the loop ended.
    ecrire();

    // Tested before the reply's error: the abort above leaves OperationCanceledError, which
    // RaisonReseau would report as a time-out.
    if (echecEcriture)
        return echec(QStringLiteral("écriture impossible"));
    const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString motif = reponse->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QString erreurHttp = QStringLiteral("erreur HTTP %1 %2").arg(statut).arg(motif).trimmed();
    // Qt also reports statuses such as 404 as errors; when the server did answer, its status is
    // reported instead of Qt's text.
    if (reponse->error() != QNetworkReply::NoError) {
        if (statut > 0)
            return echec(erreurHttp);
        return echec(RaisonReseau(reponse->error(), reponse->errorString()));
    }
    // Redirections arrive here without a Qt error, as they are not followed: a 302 is thus
    // reported as a failure.
    if (statut < 200 || statut > 299)
        return echec(erreurHttp);
    r.Reussi = true;
    r.TypeCorps = reponse->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return r;
}

// The body as text: the charset the server gives, else UTF-8 when it is valid, else Latin-1.
QString DecoderCorps(const QByteArray& corps, const QByteArray& typeCorps)
{
    // Only the search uses the lower-case copy; the name is cut from the original. From
    // 'text/html; charset="ISO-8859-1"; x=y' the steps below leave ISO-8859-1.
    const qsizetype k = typeCorps.toLower().indexOf("charset=");
    if (k >= 0) {
        QByteArray nom = typeCorps.mid(k + 8);
        const qsizetype fin = nom.indexOf(';');
        if (fin >= 0)
            nom.truncate(fin);
        nom = nom.trimmed();
        if (nom.startsWith('"') && nom.endsWith('"') && nom.size() >= 2)
            nom = nom.mid(1, nom.size() - 2);
        QStringDecoder decodeur(nom.constData());
        // A charset Qt does not know, or one that the bytes contradict, falls through to the
        // guesses below.
        if (decodeur.isValid()) {
            QString s = decodeur.decode(corps);
            if (!decodeur.hasError())
                return s;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8.decode(corps);
    if (!utf8.hasError())
        return s;
    // Latin-1 gives every byte a character, so this last resort cannot fail.
    return QString::fromLatin1(corps);
}

} // namespace

QString HttpGetFichier(const QString& hote, const QString& url, const QString& fichier)
{
    try {
        QUrl adresse;
        QString erreur;
        if (!ConstruireUrl(hote, url, adresse, erreur))
            return erreur;
        // The file is opened only once the address is accepted, so a bad address touches nothing
        // on disk.
        QSaveFile f(fichier);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("Impossible de créer le fichier \"%1\"").arg(fichier);
        const TReponse r = Executer(adresse, &f);
        if (!r.Reussi) {
            // The body of an HTTP error page has been written like any other; dropping the
            // temporary file keeps it away from the target.
            f.cancelWriting();
            return r.Erreur;
        }
        if (!f.commit())
            return QStringLiteral("Impossible d'écrire le fichier \"%1\"").arg(fichier);
        return QString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Échec de la requête HTTP");
    }
}

QString HttpGetTexte(const QString& hote, const QString& url, bool* reussi)
{
    // Set first, so that the early returns below leave it false and their text is known to be a
    // message.
    if (reussi)
        *reussi = false;
    try {
        QUrl adresse;
        QString erreur;
        if (!ConstruireUrl(hote, url, adresse, erreur))
            return erreur;
        const TReponse r = Executer(adresse, nullptr);
        if (!r.Reussi)
            return r.Erreur;
        if (reussi)
            *reussi = true;
        return DecoderCorps(r.Corps, r.TypeCorps);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Échec de la requête HTTP");
    }
}

} // namespace KQZR::InternetUtils
