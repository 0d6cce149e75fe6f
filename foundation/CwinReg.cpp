/*
 * Keeps the settings of the program's windows as texts in a memory store, read from an INI file or
 * from a registry imitated on a QSettings file. ChargeReg fills the store of one component, then
 * lets the first component of each window fetch its values through ChargeFenReg; RangeReg goes the
 * other way, gathering with RangeFenReg before writing the store once. Store keys have the form
 * window, TAB, name, and Magasin finds the component that holds them. FLoadOK must be set before
 * the store is written back. The Async and GLB routines, the INI text and the file associations
 * work outside the store.
 */
#include "foundation/CwinReg.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <set>

using namespace KQZR::StringUtils;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString CleLogiciel = QStringLiteral("\\Software");
const QString CleQZR = QStringLiteral("\\Software\\QZR");
const QString CleOlvo = QStringLiteral("\\Software\\Olvo");
// The per-user classes root, where file types are associated.
const QString CleClasses = QStringLiteral("\\Software\\Classes");

// Both are QPointers, so they turn null by themselves when the object is destroyed.
QPointer<QObject> GFichePrincipale;
// The component that loaded the store last.
QPointer<TWinReg> GMagasin;

// Every live component, in order of creation (the first one of a window is its component).
std::vector<TWinReg*>& Composants()
{
    // Created at the first call, so a component built during static initialisation already finds
    // the list.
    static std::vector<TWinReg*> v;
    return v;
}

CwinReg::TRoutinesFenetres RoutinesSansFenetres()
{
    // The behaviour without windows: an owner counts as a window, no placement is read or applied,
    // and the file choice comes back empty, as if cancelled.
    CwinReg::TRoutinesFenetres r;
    r.EstFenetre = [](QObject*) { return true; };
    r.LirePlacement = [](QObject*, QString&) { return false; };
    r.AppliquerPlacement = [](QObject*, QChar, const QString&) {};
    r.DiffuserRegistre = [](QObject*, TWinReg*, int) {};
    r.CtrlGaucheEnfoncee = [] { return false; };
    r.ReduireApplication = [] {};
    r.ChoisirFichier = [](const QString&, const QString&) { return QString(); };
    return r;
}

CwinReg::TRoutinesFenetres& Routines()
{
    static CwinReg::TRoutinesFenetres r = RoutinesSansFenetres();
    return r;
}

void Signaler(const QString& texte)
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = texte;
    KQZR::Utils::AfficherMessage(m);
}

bool Confirmer(const QString& texte)
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = texte;
    m.Genre = KQZR::Utils::TGenreMessage::Confirmation;
    m.Boutons = KQZR::Utils::bmOui | KQZR::Utils::bmNon;
    // Only a plain Yes confirms; closing the box in another way counts as No.
    return KQZR::Utils::AfficherMessage(m) == KQZR::Utils::mrOui;
}

void TraiterMessages()
{
    // Pending events may run code that destroys windows, which is why callers hold their
    // components in QPointers across this call.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QString SansSeparateurFinal(QString d)
{
    // A lone "/" is kept, as it is the root: "/data//" becomes "/data", "/" stays "/".
    while (d.size() > 1 && (d.endsWith(u'/') || d.endsWith(u'\\')))
        d.chop(1);
    return d;
}

QString NomDe(QObject* o)
{
    return o ? o->objectName() : QString();
}

// A decimal 32-bit integer with an optional sign, blanks around it allowed.
bool LireEntier(const QString& texte, qint32& valeur)
{
    const QString s = texte.trimmed();
    bool ok = false;
    // Read in 64 bits and then checked, so 2147483648 is refused instead of wrapping to a negative
    // number. On failure valeur is left untouched.
    const qlonglong v = s.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    valeur = qint32(v);
    return true;
}

// The first component of every window, in order of creation.
std::vector<QPointer<TWinReg>> PremiersComposants()
{
    // A snapshot of guarded pointers: handlers called while going through it may create or destroy
    // components without upsetting the loop.
    std::vector<QPointer<TWinReg>> r;
    std::set<QObject*> vus;
    for (TWinReg* c : Composants()) {
        QObject* owner = c->parent();
        // A component without an owner belongs to no window, and a second one on the same window
        // is passed over.
        if (!owner || vus.count(owner))
            continue;
        vus.insert(owner);
        if (Routines().EstFenetre(owner))
            r.emplace_back(c);
    }
    return r;
}

// The component of the main window, else the one that loaded the store.
TWinReg* ComposantPrincipal()
{
    // Without a main window, or when it carries no component, the last loader of the store is
    // taken; the result may be null.
    if (QObject* fp = GFichePrincipale.data())
        for (TWinReg* c : Composants())
            if (c->parent() == fp)
                return c;
    return GMagasin.data();
}

// ---------------------------------------------------------------------------
// The registry on QSettings. A key is a path of names; each name is matched to the spelling
// already in the file without regard to case. Names are escaped so that a separator or an
// empty name never reaches QSettings as such.

QString EncoderNom(const QString& nom)
{
    // "@" alone stands for the empty name, the default value of a key. A real "@" is therefore
    // written %40, so that the two cannot be confused.
    if (nom.isEmpty())
        return QStringLiteral("@");
    QString r;
    r.reserve(nom.size());
    for (QChar c : nom) {
        switch (c.unicode()) {
        case u'%':
            r += QLatin1String("%25");
            break;
        case u'/':
            r += QLatin1String("%2F");
            break;
        case u'\\':
            r += QLatin1String("%5C");
            break;
        case u'@':
            r += QLatin1String("%40");
            break;
        default:
            r += c;
        }
    }
    return r;
}

QString DecoderNom(const QString& code)
{
    if (code == QLatin1String("@"))
        return QString();
    QString r;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Two characters must follow the "%". In "50%25" the test holds at index 2 (4 < 5) and the
        // result is "50%"; an unknown code is copied as it stands.
        if (code.at(i) == u'%' && i + 2 < code.size()) {
            const QString h = code.mid(i + 1, 2).toUpper();
            QChar c;
            if (h == QLatin1String("25"))
                c = u'%';
            else if (h == QLatin1String("2F"))
                c = u'/';
            else if (h == QLatin1String("5C"))
                c = u'\\';
            else if (h == QLatin1String("40"))
                c = u'@';
            if (!c.isNull()) {
                r += c;
                i += 2;
                continue;
            }
        }
        r += code.at(i);
    }
    return r;
}

QStringList NomsDeCle(const QString& cle)
{
    // Both slashes separate and empty parts vanish: "\Software\QZR" gives "Software" and "QZR",
    // with or without the leading separator.
    QString c = cle;
    c.replace(u'/', u'\\');
    return c.split(u'\\', Qt::SkipEmptyParts);
}

// Made for one operation or a short series of them. Keys and names come in plain form and are
// turned into the encoded spelling of the file by Groupe and CleValeur; the writing methods need a
// final Valider for a failure to be noticed.
class TRegistre
{
public:
    TRegistre() : S(CwinReg::FichierRegistre(), QSettings::IniFormat) {}

    // The QSettings group of a key (existing spellings kept), or of the key to create.
    QString Groupe(const QString& cle)
    {
        // Goes down one level at a time, comparing the name with the groups found under the path
        // so far. If the file holds "software/Qzr", the key "\Software\QZR" gives "software/Qzr";
        // a name not found is added encoded.
        QString g;
        for (const QString& nom : NomsDeCle(cle)) {
            S.beginGroup(g);
            const QStringList fils = S.childGroups();
            S.endGroup();
            QString code = EncoderNom(nom);
            for (const QString& f : fils)
                if (QString::compare(DecoderNom(f), nom, Qt::CaseInsensitive) == 0) {
                    code = f;
                    break;
                }
            g = g.isEmpty() ? code : g + u'/' + code;
        }
        return g;
    }

    bool Existe(const QString& cle)
    {
        const QString g = Groupe(cle);
        // An empty path is the root, which counts as existing even in an empty file.
        if (g.isEmpty())
            return true;
        S.beginGroup(g);
        // QSettings keeps no empty groups, so a key exists only as long as it holds a value or a
        // subkey.
        const bool r = !S.childKeys().isEmpty() || !S.childGroups().isEmpty();
        S.endGroup();
        return r;
    }

    QStringList Liste(const QString& cle, bool groupes)
    {
        S.beginGroup(Groupe(cle));
        const QStringList codes = groupes ? S.childGroups() : S.childKeys();
        S.endGroup();
        QStringList r;
        for (const QString& c : codes)
            r << DecoderNom(c);
        return r;
    }

    // The full QSettings key of a value (existing spelling kept).
    QString CleValeur(const QString& cle, const QString& nom)
    {
        // The same matching as in Groupe, applied to the value names, so writing "NAME" over an
        // existing "Name" replaces it instead of adding a second value.
        const QString g = Groupe(cle);
        S.beginGroup(g);
        const QStringList codes = S.childKeys();
        S.endGroup();
        QString code = EncoderNom(nom);
        for (const QString& c : codes)
            if (QString::compare(DecoderNom(c), nom, Qt::CaseInsensitive) == 0) {
                code = c;
                break;
            }
        return g.isEmpty() ? code : g + u'/' + code;
    }

    QVariant Lire(const QString& cle, const QString& nom)
    {
        const QString k = CleValeur(cle, nom);
        // An absent value comes back as an invalid QVariant, which EnTexte turns into an empty
        // text.
        return S.contains(k) ? S.value(k) : QVariant();
    }

    QString LireChaine(const QString& cle, const QString& nom) { return EnTexte(Lire(cle, nom)); }

    void Ecrire(const QString& cle, const QString& nom, const QVariant& v)
    {
        S.setValue(CleValeur(cle, nom), v);
    }

    void SupprimerValeur(const QString& cle, const QString& nom)
    {
        const QString k = CleValeur(cle, nom);
        if (S.contains(k))
            S.remove(k);
    }

    void SupprimerCle(const QString& cle)
    {
        const QString g = Groupe(cle);
        // The guard matters: QSettings::remove with an empty key would delete the whole content of
        // the file.
        if (!g.isEmpty())
            S.remove(g);
    }

    // Writes the pending changes; a failure raises.
    void Valider()
    {
        // The folder may not exist at the first write.
        QDir().mkpath(QFileInfo(S.fileName()).absolutePath());
        // QSettings reports no error while values are set; sync forces the writing, and only then
        // does status tell whether it succeeded.
        S.sync();
        if (S.status() != QSettings::NoError)
            throw CwinReg::EErreurRegistre(QStringLiteral("impossible d'écrire le registre ") + S.fileName());
    }

    // A registry value as text by its type: string as is, integer in decimal, 8 bytes as a real.
    static QString EnTexte(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return v.toString();
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // Only a block the size of a double is read as a number; another length gives an empty
            // text. The bytes are copied in the machine's own order.
            if (b.size() != sizeof(double))
                return QString();
            double x = 0;
            memcpy(&x, b.constData(), sizeof x);
            return KQZR::Utils::FloatToStr(x);
        }
        default:
            return QString();
        }
    }

private:
    QSettings S;
};

} // namespace

// ---------------------------------------------------------------------------

TMessageRegistre::TMessageRegistre(TWinReg* winReg, int action)
    : QEvent(TypeEvenement()), FWinReg(winReg), FAction(action)
{
}

// Qt returns the wanted number if it is free, else another one, so receivers must compare with
// this result and not with WMREGISTRE.
QEvent::Type TMessageRegistre::TypeEvenement()
{
    // 32770 lies in the user range of Qt's event types; reserve it once.
    static const int type = QEvent::registerEventType(WMREGISTRE);
    return QEvent::Type(type);
}

namespace CwinReg {

QString RepertoireConfig()
{
    return KQZR::Utils::RepertoireConfigUtilisateur();
}

void FixerRepertoireConfig(const QString& dossier)
{
    KQZR::Utils::FixerRepertoireConfigUtilisateur(dossier);
}

QString RepertoireProgramme()
{
    return SansSeparateurFinal(KQZR::Utils::RepertoireProgramme());
}

void FixerRepertoireProgramme(const QString& dossier)
{
    KQZR::Utils::FixerRepertoireProgramme(dossier);
}

void FixerFichePrincipale(QObject* fiche)
{
    GFichePrincipale = fiche;
}

QObject* FichePrincipale()
{
    return GFichePrincipale.data();
}

TRoutinesFenetres FixerRoutinesFenetres(const TRoutinesFenetres& routines)
{
    // Copied before the table changes, so that the caller can hand it back later to restore the
    // former routines.
    const TRoutinesFenetres ancien = Routines();
    const TRoutinesFenetres defaut = RoutinesSansFenetres();
    TRoutinesFenetres& r = Routines();
    // A routine left empty gets its windowless default, so the calls through Routines() need no
    // test for an empty function.
    r.EstFenetre = routines.EstFenetre ? routines.EstFenetre : defaut.EstFenetre;
    r.LirePlacement = routines.LirePlacement ? routines.LirePlacement : defaut.LirePlacement;
    r.AppliquerPlacement =
        routines.AppliquerPlacement ? routines.AppliquerPlacement : defaut.AppliquerPlacement;
    r.DiffuserRegistre = routines.DiffuserRegistre ? routines.DiffuserRegistre : defaut.DiffuserRegistre;
    r.CtrlGaucheEnfoncee =
        routines.CtrlGaucheEnfoncee ? routines.CtrlGaucheEnfoncee : defaut.CtrlGaucheEnfoncee;
    r.ReduireApplication =
        routines.ReduireApplication ? routines.ReduireApplication : defaut.ReduireApplication;
    r.ChoisirFichier = routines.ChoisirFichier ? routines.ChoisirFichier : defaut.ChoisirFichier;
    return ancien;
}

QString CleDeConfig(qint32 numcfg)
{
    // 3 gives "CONFIG_3"; zero and negative numbers give an empty key, meaning no configuration.
    return numcfg > 0 ? QStringLiteral("CONFIG_") + QString::number(numcfg) : QString();
}

qint32 ConfigLigneCommande(const QStringList& parametres)
{
    for (const QString& p : parametres) {
        // An empty parameter ends the search; what follows it is not looked at.
        if (p.isEmpty())
            break;
        if (!p.startsWith(u'/'))
            continue;
        const qsizetype deuxPoints = p.indexOf(u':');
        // For "/cfg:2" the colon is at 4, so the three characters from 1 give "CFG" and the rest
        // gives 2. "/CFGX:2" is another switch and is passed over.
        const QString nom = (deuxPoints < 0 ? p.mid(1) : p.mid(1, deuxPoints - 1)).toUpper();
        if (nom != QLatin1String("CFG"))
            continue;
        qint32 n = 0;
        // The first CFG switch decides, even without a usable number: "/CFG" and "/CFG:x" both
        // give 0.
        return deuxPoints >= 0 && LireEntier(p.mid(deuxPoints + 1), n) ? n : 0;
    }
    return 0;
}

void DecomposerWinLTWH(const QString& texte, QChar& etat, QString& reste)
{
    // Set first for the case without a letter: a null etat and the whole text in reste. "a10,20"
    // gives "A" and "10,20".
    etat = QChar();
    reste = texte;
    if (texte.isEmpty())
        return;
    const QChar c = texte.at(0).toUpper();
    if (c == u'A' || c == u'I') {
        etat = c;
        reste = texte.mid(1);
    }
}

QString FichierRegistre()
{
    return RepertoireConfig() + QStringLiteral("/registre.ini");
}

bool RegExisteCle(const QString& cle)
{
    TRegistre r;
    return r.Existe(cle);
}

QStringList RegSousCles(const QString& cle)
{
    TRegistre r;
    return r.Liste(cle, true);
}

QStringList RegNomsValeurs(const QString& cle)
{
    TRegistre r;
    return r.Liste(cle, false);
}

QVariant RegLireValeur(const QString& cle, const QString& nom)
{
    TRegistre r;
    return r.Lire(cle, nom);
}

QString RegLireChaine(const QString& cle, const QString& nom)
{
    TRegistre r;
    return r.LireChaine(cle, nom);
}

void RegEcrireValeur(const QString& cle, const QString& nom, const QVariant& valeur)
{
    // Opened, changed and written in one go, so the value is in the file when the routine returns;
    // a failed write raises.
    TRegistre r;
    r.Ecrire(cle, nom, valeur);
    r.Valider();
}

void RegEcrireChaine(const QString& cle, const QString& nom, const QString& valeur)
{
    RegEcrireValeur(cle, nom, QVariant(valeur));
}

void RegSupprimerValeur(const QString& cle, const QString& nom)
{
    TRegistre r;
    r.SupprimerValeur(cle, nom);
    r.Valider();
}

void RegSupprimerCle(const QString& cle)
{
    TRegistre r;
    r.SupprimerCle(cle);
    r.Valider();
}

} // namespace CwinReg

// ---------------------------------------------------------------------------
// TWinReg

TWinReg::TWinReg(QObject* owner) : QObject(owner)
{
    // Joining the list here fixes the creation order that PremiersComposants relies on. A
    // component whose owner is no window is reported but stays in the list.
    Composants().push_back(this);
    if (owner && !Routines().EstFenetre(owner))
        Signaler(QStringLiteral("WinReg : Owner <> TForm : ") + owner->objectName());
}

TWinReg::~TWinReg()
{
    auto& v = Composants();
    // The list holds plain pointers, so a component must leave it before it disappears.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

QString TWinReg::CleFiche() const
{
    // The window's object name serves as key as long as none has been set or forced.
    return FCleFiche.isEmpty() ? NomDe(parent()) : FCleFiche;
}

TWinReg* TWinReg::Magasin()
{
    // The result is never null: the store assigned by a load, else that of the main component,
    // else this component's own. The choice is not remembered here, so a later main component is
    // still found.
    if (FMainWR)
        return FMainWR.data();
    if (TWinReg* p = ComposantPrincipal())
        return p;
    return this;
}

const TWinReg* TWinReg::Magasin() const
{
    return const_cast<TWinReg*>(this)->Magasin();
}

void TWinReg::FixerConfig(qint32 numcfg)
{
    // Key and number change together, and a number of zero or less clears both.
    FCleConfig = CwinReg::CleDeConfig(numcfg);
    FNumConfig = numcfg > 0 ? numcfg : 0;
    // The file written follows the configuration, so that saving as another configuration never
    // overwrites the file of the one that was loaded.
    if (!FPathINI.isEmpty())
        FPathINI = FDirINI + u'/' + FNomAppli + (FCleConfig.isEmpty() ? QString() : u'_' + FCleConfig) +
                   QStringLiteral(".INI");
}

QString TWinReg::CheminAppli(bool repli)
{
    // Fills FNomAppli as a side effect, which some callers want more than the path. The name comes
    // from the store's component when it has one, else from the executable: "abc.exe" gives "abc".
    if (FNomAppli.trimmed().isEmpty()) {
        const TWinReg* m = Magasin();
        if (m != this && !m->FNomAppli.trimmed().isEmpty())
            FNomAppli = m->FNomAppli;
        else
            FNomAppli = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    }
    const QString qzr = CleQZR + u'\\' + FNomAppli;
    if (repli) {
        TRegistre r;
        const QString olvo = CleOlvo + u'\\' + FNomAppli;
        // The Olvo key is read only while the QZR key does not exist. Writers pass false and go to
        // QZR, so a first write there ends the fallback.
        if (!r.Existe(qzr) && r.Existe(olvo))
            return olvo;
    }
    return qzr;
}

bool TWinReg::ExisteCleAppli()
{
    // Called only to have FNomAppli filled in before the two keys are built.
    CheminAppli(false);
    TRegistre r;
    return r.Existe(CleQZR + u'\\' + FNomAppli) || r.Existe(CleOlvo + u'\\' + FNomAppli);
}

// --- store entries

QStringList TWinReg::ClesStore() const
{
    QStringList r;
    for (const auto& e : Data)
        r << e.first;
    return r;
}

QString TWinReg::LireStore(const QString& cle) const
{
    const auto it = Data.find(cle);
    // An absent key and an empty value give the same empty text, so callers cannot tell them
    // apart.
    return it == Data.end() ? QString() : Strings[it->second];
}

void TWinReg::EcrireStore(const QString& cle, const QString& valeur)
{
    if (cle.isEmpty())
        return;
    // Data maps a key to its place in Strings. A known key reuses its place, and a new one goes to
    // the end, so the places already given out stay valid; the first key gets 0.
    const auto it = Data.find(cle);
    if (it != Data.end()) {
        Strings[it->second] = valeur;
        return;
    }
    Strings.push_back(valeur);
    Data.emplace(cle, qsizetype(Strings.size() - 1));
}

// --- loading and saving the whole store

void TWinReg::ChargerLeRegistre()
{
    // Starting with the left Ctrl key held makes ChargeFenReg leave the saved window positions
    // aside.
    if (Routines().CtrlGaucheEnfoncee())
        FInitAlign = true;
    // Both are emptied together, because the numbers in Data point into Strings.
    Data.clear();
    Strings.clear();

    if (FfichierINI) {
        // Only FNomAppli is wanted here; the returned path is not used.
        CheminAppli(true);
        const QString utilisateur = KQZR::Utils::NomUtilisateur();
        const QString U = utilisateur.isEmpty() ? QString() : u'_' + utilisateur;
        const QString C = FCleConfig.isEmpty() ? QString() : u'_' + FCleConfig;
        if (FDirINI.isEmpty())
            FDirINI = CwinReg::RepertoireConfig();
        FDirINI = SansSeparateurFinal(FDirINI);
        QDir().mkpath(FDirINI);
        // The file to write is fixed here, whichever candidate is read below. Defaults found
        // beside the executable are thus saved in FDirINI, under the name without the user.
        FPathINI = FDirINI + u'/' + FNomAppli + C + QStringLiteral(".INI");

        // The user's folder first, then the shipped defaults beside the executable; in each,
        // per application, per user with and without configuration, generic.
        QStringList noms;
        const auto ajouter = [&noms](const QString& n) {
            if (!noms.contains(n))
                noms << n;
        };
        // For the application Abc, the user u and configuration 2 the order is Abc_CONFIG_2,
        // Abc_u_CONFIG_2, Abc_u, Abc. Without a configuration the repeats drop out and leave Abc,
        // Abc_u.
        ajouter(FNomAppli + C);
        if (!U.isEmpty()) {
            ajouter(FNomAppli + U + C);
            ajouter(FNomAppli + U);
        }
        ajouter(FNomAppli);
        QStringList candidats;
        for (const QString& dossier : {FDirINI, CwinReg::RepertoireProgramme()})
            for (const QString& n : noms) {
                const QString f = dossier + u'/' + n + QStringLiteral(".INI");
                if (!candidats.contains(f))
                    candidats << f;
            }
        if (!FPathINILecGenerique.isEmpty()) {
            const QFileInfo g(FPathINILecGenerique);
            const QString dossierG = SansSeparateurFinal(g.absolutePath());
            // A generic file given by a relative path, or lying in the program's folder, is first
            // looked for under the same name in FDirINI, so that the user's copy wins.
            if (g.isRelative() || QFileInfo(dossierG) == QFileInfo(CwinReg::RepertoireProgramme()))
                candidats << FDirINI + u'/' + g.fileName();
            // A relative path starts from the program's folder, not from the current directory,
            // which depends on how the program was launched.
            candidats << (g.isRelative() ? CwinReg::RepertoireProgramme() + u'/' + FPathINILecGenerique
                                         : FPathINILecGenerique);
        }

        // The first candidate with any text supplies the whole store; the files are not merged.
        for (const QString& f : candidats) {
            QString texte;
            // The loader says false for plain 7-bit text too: only an empty text moves on.
            ChargerFichier(f, ModeLecturePartagee, texte);
            if (texte.isEmpty())
                continue;
            while (!texte.isEmpty()) {
                const QString cle = StrExtraireLigne(texte);
                // Blank lines between entries are skipped. An entry is a key line followed by a
                // delimited value, the form RangerLeRegistre writes.
                if (cle.isEmpty())
                    continue;
                QString valeur;
                LireDelimStr(texte, false, valeur);
                EcrireStore(cle, valeur);
            }
            // When no candidate held any text, control goes on to the registry below.
            return;
        }
    }

    {
        TRegistre r;
        const QString appli = CheminAppli(true);
        QString cle = FCleConfig.isEmpty() ? appli : appli + u'\\' + FCleConfig;
        // A configuration that was never saved starts from the application's own key.
        if (!r.Existe(cle))
            cle = appli;
        if (r.Existe(cle)) {
            for (const QString& nom : r.Liste(cle, false)) {
                const QString v = r.LireChaine(cle, nom);
                // Empty values need no entry, since LireStore answers with an empty text for a
                // missing key as well.
                if (!nom.isEmpty() && !v.isEmpty())
                    EcrireStore(nom, v);
            }
            for (const QString& sous : r.Liste(cle, true)) {
                const QString cs = cle + u'\\' + sous;
                for (const QString& nom : r.Liste(cs, false)) {
                    const QString v = r.LireChaine(cs, nom);
                    // A subkey and a value name joined by a TAB make the same key as GetStr
                    // builds. Only one level of subkeys is read.
                    if (!nom.isEmpty() && !v.isEmpty())
                        EcrireStore(sous + u'\t' + nom, v);
                }
            }
        }
    }
    FLoadOK = true;
    if (FInitAlign)
        Signaler(QStringLiteral("réinitialisation des positions de fenêtres ; redémarrez ") + FNomAppli);
}

void TWinReg::RangerLeRegistre()
{
    CheminAppli(false);
    const QString C = FCleConfig.isEmpty() ? QString() : u'_' + FCleConfig;
    if (FfichierINI) {
        QString chemin = FPathINI;
        // No INI load has set the path yet, so one is built here, this time with the user's name
        // in it.
        if (chemin.isEmpty()) {
            const QString dossier =
                FDirINI.isEmpty() ? CwinReg::RepertoireConfig() : SansSeparateurFinal(FDirINI);
            chemin = dossier + u'/' + FNomAppli + u'_' + KQZR::Utils::NomUtilisateur() + C +
                     QStringLiteral(".INI");
        }
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QString texte;
        // Mirrors the reading loop of ChargerLeRegistre; a change of format must be made in both
        // places.
        for (const auto& e : Data)
            texte += e.first + CRLF + EcrireDelimStr(Strings[e.second]);
        RangerFichier(texte, chemin);
        return;
    }
    // Writing goes under QZR even when the values were read from the Olvo key.
    QString base = CleQZR + u'\\' + FNomAppli;
    if (!FCleConfig.isEmpty())
        base += u'\\' + FCleConfig;
    TRegistre r;
    for (const auto& e : Data) {
        // "Main", TAB, "WinLTWH" goes to the subkey Main as the value WinLTWH; a key without a TAB
        // goes directly under base. Values in the registry that the store does not hold are left
        // alone.
        const qsizetype tab = e.first.indexOf(u'\t');
        if (tab < 0)
            r.Ecrire(base, e.first, Strings[e.second]);
        else
            r.Ecrire(base + u'\\' + e.first.left(tab), e.first.mid(tab + 1), Strings[e.second]);
    }
    // One write for the whole series, and the place where a failure shows up.
    r.Valider();
}

void TWinReg::ChargeReg(qint32 numcfg)
{
    // Only a warning: the load goes on with this component as the store.
    if (QObject* fp = CwinReg::FichePrincipale(); fp && parent() != fp)
        Signaler(QStringLiteral("erreur CWinReg : seule MainForm peut appeler ChargeReg"));
    // Must come before the load, because GetStr and PutStr find the store through these two.
    FMainWR = this;
    GMagasin = this;
    // Stays false until the windows are served: ChargeFenReg lets events run, and a RangeReg
    // called from one of them must not write a half-loaded store.
    FLoadOK = false;
    FixerConfig(numcfg);

    // A store that could not be read stays unloaded, so that the exit never writes over it.
    bool charge = false;
    QString erreur;
    try {
        ChargerLeRegistre();
        charge = true;
    } catch (const Exception& e) {
        erreur = e.Message();
    }

    for (const QPointer<TWinReg>& c : PremiersComposants()) {
        // The component may have been destroyed by a handler of a window served earlier.
        if (!c)
            continue;
        // From here the window reads and writes in this store.
        c->FMainWR = this;
        try {
            c->ChargeFenReg(QString());
        } catch (const Exception& e) {
            Signaler(e.Message() + QStringLiteral(" dans ") + NomDe(c->parent()) +
                     QStringLiteral(",TWinReg.ChargeFenReg"));
        } catch (const std::exception& e) {
            Signaler(QString::fromUtf8(e.what()) + QStringLiteral(" dans ") + NomDe(c->parent()) +
                     QStringLiteral(",TWinReg.ChargeFenReg"));
        }
    }

    FLoadOK = charge;
    if (!FLoadOK)
        Signaler(QStringLiteral("erreur au chargement du registre") +
                 (erreur.isEmpty() ? QString() : u'\n' + erreur));
    if (FOuvrirReduit)
        Routines().ReduireApplication();
}

void TWinReg::RangeReg(qint32 numcfg)
{
    // Without a complete load the store may be empty or partial, and writing it would replace good
    // settings.
    if (!FLoadOK)
        return;
    if (QObject* fp = CwinReg::FichePrincipale(); fp && parent() != fp)
        Signaler(QStringLiteral("erreur CWinReg : seule MainForm peut appeler RangeReg"));
    // A negative number keeps the current configuration; zero goes back to none.
    if (numcfg >= 0)
        FixerConfig(numcfg);
    for (const QPointer<TWinReg>& c : PremiersComposants()) {
        if (!c)
            continue;
        c->FMainWR = this;
        // Only fills the memory store; the file is written once, after all the windows have added
        // their values.
        c->RangeFenReg();
    }
    try {
        RangerLeRegistre();
    } catch (const Exception& e) {
        // Shown and not passed on, so that a failed save does not stop the caller, for instance at
        // closing.
        Signaler(e.Message());
    }
}

// --- one window

void TWinReg::ChargeRegLocal(qint32 numcfg)
{
    // Nothing is read from disk: the window fetches its values again from the store already in
    // memory.
    FixerConfig(numcfg);
    try {
        ChargeFenReg(QString());
    } catch (...) {
        Signaler(QStringLiteral("erreur au chargement du registre"));
    }
}

void TWinReg::RangeRegLocal(qint32 numcfg)
{
    if (numcfg >= 0)
        FixerConfig(numcfg);
    RangeFenReg();
    // The window's values went into the shared store, so the whole store is written by the
    // component that owns it, and only if that one was loaded.
    TWinReg* m = Magasin();
    if (!m->FLoadOK)
        return;
    try {
        m->RangerLeRegistre();
    } catch (const Exception& e) {
        Signaler(e.Message());
    }
}

void TWinReg::ChargeFenReg(const QString& CleFicheForcee)
{
    try {
        TraiterMessages();
        if (!FMainWR) {
            FMainWR = ComposantPrincipal();
            // With no store in sight there is nothing to read, and the window keeps its present
            // state.
            if (!FMainWR)
                return;
        }
        QObject* fenetre = parent();
        // A key set by SetCleFiche holds for loading as for saving; empty follows the window's name.
        FCleFiche = CleFicheForcee.isEmpty() ? FCleFixee : CleFicheForcee;

        // When positions are being reset, both the placement and the pixel density saved with it
        // are ignored.
        if (!FMainWR->FInitAlign) {
            const qint32 ppi = GetLong(QStringLiteral("PixelsPerInchDsgn"), 0);
            // Zero means absent or unreadable; the current density is then kept.
            if (ppi != 0)
                FPixelsPerInchDsgn = ppi;
            const QString ltwh = GetStr(QStringLiteral("WinLTWH"));
            if (!ltwh.isEmpty()) {
                QChar etat;
                QString reste;
                CwinReg::DecomposerWinLTWH(ltwh, etat, reste);
                Routines().AppliquerPlacement(fenetre, etat, reste);
            }
        }
        TraiterMessages();
        // The padding guarantees three characters to read: nothing saved gives "FFF", all false,
        // and "T" gives "TFFF", true for the first type only.
        const QString na = GetStr(QStringLiteral("NoAutoAssociation")) + QStringLiteral("FFF");
        for (int i = 0; i < 3; ++i)
            FAutoFile[i].FNoAutoAssoc = na.at(i) == u'T';
        // Runs after the standard values are in place, so the window's own handler can rely on
        // them or override them; the broadcast comes last.
        if (OnChargeReg)
            OnChargeReg();
        Routines().DiffuserRegistre(fenetre, this, WMREGISTRE_CHARGER);
    } catch (...) {
        // One window's trouble never stops the others.
    }
}

void TWinReg::RangeFenReg()
{
    try {
        if (!FMainWR) {
            FMainWR = ComposantPrincipal();
            if (!FMainWR)
                return;
        }
        QObject* fenetre = parent();
        PutLong(QStringLiteral("PixelsPerInchDsgn"), FPixelsPerInchDsgn);
        QString ltwh;
        // A placement that cannot be read leaves the one saved before in the store.
        if (Routines().LirePlacement(fenetre, ltwh))
            PutStr(QStringLiteral("WinLTWH"), ltwh);
        // Without any declared extension the value is not written. The letters follow the order of
        // FAutoFile, as ChargeFenReg expects.
        if (!(FAutoFile[0].Fext + FAutoFile[1].Fext + FAutoFile[2].Fext).trimmed().isEmpty()) {
            QString na;
            for (const TAutoFile& af : FAutoFile)
                na += af.FNoAutoAssoc ? u'T' : u'F';
            PutStr(QStringLiteral("NoAutoAssociation"), na);
        }
        if (OnRangeReg)
            OnRangeReg();
        Routines().DiffuserRegistre(fenetre, this, WMREGISTRE_RANGER);
    } catch (...) {
        // One window's trouble never stops the others.
    }
}

void TWinReg::SetCleFiche(const QString& cle)
{
    // Kept apart from FCleFiche, which ChargeFenReg overwrites on each load: the fixed key
    // survives there, a forced one lasts until the next load.
    FCleFixee = StrSansBlancs(cle);
    FCleFiche = FCleFixee;
}

QString TWinReg::GetStr(const QString& NomValeur)
{
    // The key is this window's, the store is the shared one. In the window "Main", "WinLTWH" is
    // looked up as "Main", TAB, "WinLTWH".
    return Magasin()->LireStore(CleFiche() + u'\t' + NomValeur);
}

void TWinReg::PutStr(const QString& NomValeur, const QString& DonneesValeur)
{
    Magasin()->EcrireStore(CleFiche() + u'\t' + NomValeur, DonneesValeur);
}

qint32 TWinReg::GetLong(const QString& NomValeur, qint32 defaut)
{
    qint32 v = 0;
    // The default covers a missing value as well as a text that is no 32-bit integer.
    return LireEntier(GetStr(NomValeur), v) ? v : defaut;
}

void TWinReg::PutLong(const QString& NomValeur, qint32 DonneesValeur)
{
    PutStr(NomValeur, QString::number(DonneesValeur));
}

double TWinReg::GetDouble(const QString& NomValeur, double defaut)
{
    double v = 0;
    return KQZR::Utils::TryStrToFloat(GetStr(NomValeur), v) ? v : defaut;
}

void TWinReg::PutDouble(const QString& NomValeur, double DonneesValeur)
{
    PutStr(NomValeur, KQZR::Utils::FloatToStr(DonneesValeur));
}

void TWinReg::MettreAJourFiches(qint32 index, void* pdata)
{
    for (const QPointer<TWinReg>& c : PremiersComposants()) {
        // Tested at each turn, since a handler called just before may have closed this window.
        if (!c || !c->OnMajFiche)
            continue;
        try {
            c->OnMajFiche(index, pdata);
        } catch (const Exception& e) {
            // A window that fails is named in a message, and the next ones are still updated.
            Signaler(NomDe(c->parent()) + QStringLiteral(" : ") + e.Message());
        } catch (const std::exception& e) {
            Signaler(NomDe(c->parent()) + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
        }
    }
}

// --- outside the store

QString TWinReg::GetAsyncStr(const QString& NomValeur)
{
    // Goes straight to the registry file, past the store, so it also sees what another instance
    // has written, and it works before ChargeReg.
    return CwinReg::RegLireChaine(CheminAppli(true), NomValeur);
}

void TWinReg::PutAsyncStr(const QString& NomValeur, const QString& DonneesValeur)
{
    CwinReg::RegEcrireChaine(CheminAppli(false), NomValeur, DonneesValeur);
}

QString TWinReg::GetGLBStr(const QString& NomValeur)
{
    // Read directly under the QZR key and not under the application's, so the applications that
    // use this key share the value.
    return CwinReg::RegLireChaine(CleQZR, NomValeur);
}

void TWinReg::PutGLBStr(const QString& NomValeur, const QString& DonneesValeur)
{
    CwinReg::RegEcrireChaine(CleQZR, NomValeur, DonneesValeur);
}

void TWinReg::UpdateGLB(bool verbose)
{
    const QString nomChemin = QStringLiteral("path_fichier_environnement_glb");
    const QString nomDate = QStringLiteral("date_fichier_environnement_glb");
    QString chemin = GetGLBStr(nomChemin);
    // The remembered file may have been moved or deleted. In silent mode the import is then given
    // up; otherwise the user picks a file, and its path is kept for the next time.
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) {
        if (!verbose)
            return;
        chemin = Routines().ChoisirFichier(
            QStringLiteral("recherche fichier d'environnement"),
            QStringLiteral("fichier d'environnement (EnvironnementGlb.txt)|(EnvironnementGlb.txt)"));
        if (chemin.isEmpty())
            return;
        PutGLBStr(nomChemin, chemin);
    }
    const QString date = QString::number(QFileInfo(chemin).lastModified().toMSecsSinceEpoch());
    // Any difference starts an import, so replacing the file by an older copy counts as a change
    // too.
    if (date == GetGLBStr(nomDate))
        return;
    QString texte;
    ChargerFichier(chemin, ModeLecturePartagee, texte);

    TRegistre r;
    // Set in the same object as the values and written by the one Valider at the end, so a reading
    // error before that call raises no doubt about its place in the sequence.
    r.Ecrire(CleQZR, nomDate, date);
    QString ligne;
    for (int pos = 1; ParcourirLignes(texte, ligne, pos);) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u';'))
            continue;
        const qsizetype egal = ligne.indexOf(u'=');
        // A line without "=" is a name with an empty value. Names that have left the file keep
        // their former value in the registry.
        const QString nom = (egal < 0 ? ligne : ligne.left(egal)).trimmed();
        const QString valeur = egal < 0 ? QString() : ligne.mid(egal + 1).trimmed();
        // The file never redirects the import itself.
        if (nom.isEmpty() || QString::compare(nom, nomChemin, Qt::CaseInsensitive) == 0 ||
            QString::compare(nom, nomDate, Qt::CaseInsensitive) == 0)
            continue;
        r.Ecrire(CleQZR, nom, valeur);
    }
    r.Valider();
}

void TWinReg::LoadINI(const QString& NF)
{
    // Cleared first, so that nothing of the former parameters survives when the new file cannot be
    // read.
    FPrmIni.clear();
    ChargerFichier(NF, ModeLecturePartagee, FPrmIni);
}

void TWinReg::SaveINI(const QString& NF)
{
    RangerFichier(FPrmIni, NF);
}

QString TWinReg::GetINIStr(const QString& NomValeur) const
{
    return StrLireCleLigne(NomValeur, FPrmIni, true);
}

void TWinReg::PutINIStr(const QString& NomValeur, const QString& DonneesValeur)
{
    // The first parameter makes the text by itself; later ones are replaced or added by name.
    if (FPrmIni.isEmpty())
        FPrmIni = NomValeur + u'=' + DonneesValeur;
    else
        FPrmIni = StrEcrireCleLigne(NomValeur, FPrmIni, DonneesValeur, true);
}

// --- file types

void TWinReg::Associer()
{
    for (TAutoFile& af : FAutoFile)
        AssocierType(af);
}

void TWinReg::AssocierType(TAutoFile& af)
{
    const QString E = af.Fext.trimmed();
    if (E.isEmpty())
        return;
    // Two keys are involved: for "abc", the key ".abc" names the type "abc_auto_file", whose
    // shell\open\command holds the command line K.
    const QString P = E + QStringLiteral("_auto_file");
    const QString T = af.Ftitre.trimmed().isEmpty() ? QStringLiteral("fichier ") + E : af.Ftitre;
    QString A = af.Fappli.trimmed();
    // A pair of quotes with nothing inside counts as no application. The path is quoted so that
    // blanks in it do not split the command.
    if (A.isEmpty() || A == QLatin1String("\"\""))
        A = u'"' + QCoreApplication::applicationFilePath() + u'"';
    const QString K = A + u' ' + af.Fparam.trimmed();
    const QString cleExt = CleClasses + QStringLiteral("\\.") + E;
    const QString cleType = CleClasses + u'\\' + P;

    const auto ecrire = [&] {
        try {
            TRegistre r;
            // Both keys are deleted before being written, so no subkey of a former association
            // remains. The empty names below address the default value of each key.
            r.SupprimerCle(cleExt);
            r.SupprimerCle(cleType);
            r.Ecrire(cleExt, QString(), P);
            r.Ecrire(cleType, QString(), T);
            r.Ecrire(cleType + QStringLiteral("\\shell\\open\\command"), QString(), K);
            r.Valider();
        } catch (const Exception&) {
            Signaler(QStringLiteral("erreur registre pour .") + E);
        }
    };

    // An extension that nobody has claimed is taken without asking.
    if (!CwinReg::RegExisteCle(cleExt)) {
        ecrire();
        return;
    }
    if (!af.FTestAssoc)
        return;
    QString nomType;
    bool notre = false;
    try {
        TRegistre r;
        nomType = r.LireChaine(cleExt, QString());
        // Type name, title and command must all agree, so a program that has been moved no longer
        // counts as associated and asks again.
        notre = QString::compare(nomType, P, Qt::CaseInsensitive) == 0 &&
                QString::compare(r.LireChaine(cleType, QString()), T, Qt::CaseInsensitive) == 0 &&
                QString::compare(r.LireChaine(cleType + QStringLiteral("\\shell\\open\\command"), QString()),
                                 K, Qt::CaseInsensitive) == 0;
    } catch (const Exception&) {
        // An association that cannot be read is left as it is, without a question.
        return;
    }
    if (notre || af.FNoAutoAssoc)
        return;
    const QString question = QStringLiteral("les fichiers de type ") + E +
                             QStringLiteral(" ne sont pas associés\n") + QStringLiteral("à l'application ") +
                             QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                             QStringLiteral(" ;\n") + QStringLiteral("Voulez-vous qu'ils le deviennent?");
    if (Confirmer(question)) {
        try {
            TRegistre r;
            // The test is vital: with an empty type name the key would be CleClasses itself, and
            // all the associations would be deleted.
            if (!nomType.trimmed().isEmpty())
                r.SupprimerCle(CleClasses + u'\\' + nomType);
            r.SupprimerCle(cleExt);
            r.Valider();
        } catch (const Exception&) {
        }
        // Runs even if the removal above failed, because it deletes its own keys again and reports
        // its own errors.
        ecrire();
    } else if (Confirmer(QStringLiteral("ce choix est il définitif?"))) {
        // RangeFenReg saves this as a "T", which keeps the question from coming back in later
        // sessions.
        af.FNoAutoAssoc = true;
    }
}
