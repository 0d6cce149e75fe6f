/*
 * Runs an outside joint library on two texts and brings its answer back into the study and the
 * listings. A launcher gathers the force text, PostProcesseur calls the library and splits the
 * answer into new data and listings, and the joint launcher stores the data under the type's name.
 * Both launchers run under SousCadre, which turns exceptions into messages. The two hooks are
 * shared state that DemarrerModule clears, so they have to be set after it.
 */
#include "results/UPostProcesseurs.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "results/UResultatsJoints.h"
#include "study/UGlobAnalyse.h"

#include <QFileInfo>
#include <QLibrary>

#include <cstring>
#include <exception>

namespace UPostProcesseurs {

std::function<void*()> ProcFenetreApplication;
std::function<void()> ProcPremierPlan;
const char* const NomBibliothequeSoudes = "pproc_kelvane.so";

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString Section = QStringLiteral("ASSEMBLAGES");

using TExport = void (*)(void*, char**, char**);

void Message(const QString& texte)
{
    KQZR::Utils::MessageSouris(texte);
}

// Cuts one delimited block off the text; false when its closing delimiter is missing.
bool LireBloc(QString& texte, QString& contenu)
{
    // The block's first line is its delimiter, and the same text followed by CR LF has to come
    // again. For "X", CR LF, "abc", CR LF, "X", CR LF, fin is 1 and the search for the closing X
    // starts at 3.
    const qsizetype fin = texte.indexOf(CRLF);
    const QString marque = fin < 0 ? texte : texte.left(fin);
    if (fin < 0 || texte.indexOf(marque + CRLF, fin + 2) < 0) {
        // Without a closing delimiter the rest goes to contenu and the text is emptied, so no
        // later read starts on the same block.
        contenu = texte.mid(fin < 0 ? texte.size() : fin + 2);
        texte.clear();
        return false;
    }
    KQZR::StringUtils::LireDelimStr(texte, false, contenu);
    return true;
}

// Leading line ends between blocks.
void SauterFinsDeLigne(QString& texte)
{
    qsizetype i = 0;
    while (i < texte.size() && (texte[i] == u'\r' || texte[i] == u'\n'))
        ++i;
    texte.remove(0, i);
}

// A closing delimiter at the very end counts as one followed by CR LF.
QString Complete(const QString& texte)
{
    return texte.endsWith(CRLF) ? texte : texte + CRLF;
}

// Its destructor runs on each way out of AppelerPostProcesseur once the object exists, a failed
// load or an exception included. A missing file returns earlier and does not bring the program to
// the front.
struct TBibliotheque
{
    QLibrary lib;
    ~TBibliotheque()
    {
        if (lib.isLoaded())
            lib.unload();
        if (ProcPremierPlan)
            ProcPremierPlan();
    }
};

QString TexteReponse(const char* p)
{
    if (!p)
        return QString();
    // The search is bounded, so an answer without its NUL ends in an exception, not in an
    // open-ended read. The NUL counts in the limit: the longest text is one byte shorter.
    const void* nul = std::memchr(p, 0, size_t(TailleMaxReponse));
    if (!nul)
        throw Exception(QStringLiteral("réponse du processeur de plus de 64 Mio"));
    const qsizetype n = static_cast<const char*>(nul) - p;
    return KQZR::StringUtils::AnsiVersTexte(QByteArray(p, n));
}

// A run whose exceptions of the general kind become "erreur dll : " and their message; a
// listing's stop goes through.
template <typename F> void SousCadre(F f)
{
    try {
        f();
    } catch (const EListageInterrompu&) {
        // This handler comes first because handlers are tried in order, and a later one could turn
        // the stop into a message.
        throw;
    } catch (const Exception& x) {
        Message(QStringLiteral("erreur dll : ") + x.Message());
    } catch (const std::exception& x) {
        Message(QStringLiteral("erreur dll : ") + QString::fromLocal8Bit(x.what()));
    }
}

} // namespace

bool NomTypeSur(const QString& type)
{
    if (type.isEmpty())
        return false;
    for (QChar c : type)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    return true;
}

QString NomBibliotheque(const QString& type)
{
    return QStringLiteral("pproc_assemblages_") + type + QStringLiteral(".so");
}

QStringList LireItemsAssemblages(const QString& section, bool& entier)
{
    entier = true;
    QStringList items;
    QString texte = section.trimmed().isEmpty() ? QString() : Complete(section);
    // Line ends left after a block have to go before the next read, or an empty line would be
    // taken for a delimiter.
    for (SauterFinsDeLigne(texte); !texte.trimmed().isEmpty(); SauterFinsDeLigne(texte)) {
        QString contenu;
        if (!LireBloc(texte, contenu)) {
            entier = false;
            break;
        }
        if (!contenu.trimmed().isEmpty())
            items << contenu;
    }
    return items;
}

QString EcrireItemsAssemblages(const QStringList& items)
{
    QString r;
    for (const QString& item : items)
        r += KQZR::StringUtils::EcrireDelimStr(item) + CRLF;
    return r;
}

bool AppelerPostProcesseur(const QString& fichier, const QString& donnees, const QString& forces,
                           QString& reponse)
{
    reponse.clear();
    const QString chemin = KQZR::Utils::RepertoireProgramme() + fichier;
    if (!QFileInfo(chemin).isFile()) {
        Message(QStringLiteral("le processeur ") + fichier + QStringLiteral(" est absent"));
        return false;
    }
    TBibliotheque b;
    // An absolute path: the library is never searched for elsewhere.
    b.lib.setFileName(QFileInfo(chemin).absoluteFilePath());
    if (!b.lib.load()) {
        Message(QStringLiteral("erreur au chargement du processeur"));
        return false;
    }
    const auto appel = reinterpret_cast<TExport>(b.lib.resolve("postprocesseur"));
    if (!appel)
        return false;
    // Private NUL-terminated copies; the library may point p1 at a buffer of its own.
    QByteArray t1 = KQZR::StringUtils::TexteVersAnsi(donnees);
    QByteArray t2 = KQZR::StringUtils::TexteVersAnsi(forces);
    // The library may change both pointers. t1 has to live until the answer is read: if p1 is left
    // alone it still points there, and the answer is the text sent.
    char* p1 = t1.data();
    char* p2 = t2.data();
    appel(ProcFenetreApplication ? ProcFenetreApplication() : nullptr, &p1, &p2);
    // Copied before the library is freed.
    reponse = TexteReponse(p1);
    return true;
}

void PostProcesseur(const QString& fichier, QString& donnees, QString& forces)
{
    QString reponse;
    if (!AppelerPostProcesseur(fichier, donnees, forces, reponse))
        return;
    QString reste = reponse;
    QString listage;
    SauterFinsDeLigne(reste);
    KQZR::StringUtils::LireDelimStr(reste, false, donnees);
    SauterFinsDeLigne(reste);
    if (!reste.isEmpty())
        KQZR::StringUtils::LireDelimStr(reste, false, listage);
    // A form feed at the very end leaves an empty last part, which the blank test keeps out of the
    // listings.
    for (const QString& partie : listage.split(QChar(12)))
        if (!partie.trimmed().isEmpty())
            MvoListG::ListerTexte(partie);
}

void LancerPostProcesseurs(const QString& legende)
{
    SousCadre([&] {
        QString nom = legende;
        // "&tubes" becomes "tubes"; "Tubes" would be refused below for its capital.
        nom.remove(u'&');
        if (!NomTypeSur(nom)) {
            Message(QStringLiteral("nom de processeur incorrect : ") + nom);
            return;
        }
        bool entier = true;
        QStringList items = LireItemsAssemblages(UGlobAnalyse::DonneeEtude(Section), entier);
        qsizetype ix = -1;
        for (qsizetype i = 0; i < items.size() && ix < 0; ++i)
            if (KQZR::StringUtils::StrLigne(0, items[i]).toLower() == nom)
                ix = i;
        // A type without stored data gets a blank item at the end, so that the code below treats
        // it like the others. It reaches the study only if the run gets as far as the final write.
        if (ix < 0) {
            items << QString();
            ix = items.size() - 1;
        }
        QString donnees = items[ix];
        KQZR::StringUtils::StrExtraireLigne(donnees);
        const QString anciennes = donnees;
        QString forces;
        {
            KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
            forces = UResultatsJoints::DonneesJointsPostProcesseur(nom);
        }
        if (forces.isEmpty())
            return;
        PostProcesseur(NomBibliotheque(nom), donnees, forces);
        if (donnees.isEmpty() || donnees == anciennes)
            return;
        // Tested after the run, so its listings are still given. Writing the section here would
        // drop the blocks that could not be read.
        if (!entier) {
            Message(QStringLiteral("section ASSEMBLAGES illisible : les données du processeur ") + nom +
                    QStringLiteral(" ne sont pas enregistrées"));
            return;
        }
        items[ix] = nom + CRLF + donnees;
        UGlobAnalyse::EcrireDonneeEtude(Section, EcrireItemsAssemblages(items));
    });
}

void LancerPostProcesseurSoudes()
{
    SousCadre([&] {
        QString forces;
        {
            KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
            forces = UResultatsJoints::DonneesAssemblagesSoudes();
        }
        // Nothing is stored for this library: donnees starts as "_", and what comes back ends with
        // the local variable.
        QString donnees = QStringLiteral("_");
        PostProcesseur(QString::fromLatin1(NomBibliothequeSoudes), donnees, forces);
    });
}

void DemarrerModule()
{
    ProcFenetreApplication = {};
    ProcPremierPlan = {};
}

void ArreterModule()
{
    DemarrerModule();
}

} // namespace UPostProcesseurs
