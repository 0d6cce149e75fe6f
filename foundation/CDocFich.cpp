/*
 * Manages documents from opening or creation through saving to closing, together with recent
 * files, automatic saves and the start and end of the application. TDocFich settles paths, locks
 * and questions to the user, and leaves the content itself to hooks such as OnLire, OnNouveau and
 * OnEcrire, which report back through ok and modif. FicActif is the document most operations act
 * on; CtrlFics holds the open documents, except when AppliSDI is set, where FicActif alone owns
 * the document. DebutAppli is meant to run first and FinAppli last, since the latter writes the
 * configuration back and deletes the automatic save files.
 */
#include "foundation/CDocFich.h"

#include "foundation/CDoUndo.h"
#include "foundation/CwinReg.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "foundation/KQZR.UtilsVerrous.h"
#include "foundation/Uprvinst32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace KQZR::Utils;
using namespace CDocFich;

namespace {

// The function-local static is built on first use, so a procedure can be installed even during the
// initialisation of other globals.
TProcDialogueFichier& ProcDialogue()
{
    static TProcDialogueFichier p;
    return p;
}

bool Dialogue(const TDemandeFichier& d, QString& chemin, int& index)
{
    if (ProcDialogue())
        return ProcDialogue()(d, chemin, index);
    return false; // headless: cancelled
}

// Gives paths one comparable form: trimmed, absolute, without "." or "..". With /home/u as current
// directory, " docs/../a.txt " becomes "/home/u/a.txt". Blank input gives an empty string, which
// Path2HF takes as "no document".
QString CheminComplet(const QString& p)
{
    const QString t = p.trimmed();
    return t.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(t).absoluteFilePath());
}

// Any answer other than yes, including a closed dialog, counts as a refusal.
bool Confirmer(const QString& texte)
{
    TDemandeMessage m;
    m.Texte = texte;
    m.Genre = TGenreMessage::Confirmation;
    m.Boutons = bmOui | bmNon;
    return AfficherMessage(m) == mrOui;
}

void Erreur(const QString& texte)
{
    TDemandeMessage m;
    m.Texte = texte;
    m.Genre = TGenreMessage::Erreur;
    AfficherMessage(m);
}

// The integer format of new names: one "%[0][width][.precision]d" taken, other text literal.
QString FormaterNom(const QString& format, int n)
{
    static const QRegularExpression spec(QStringLiteral("%(0?)(\\d*)(?:\\.(\\d+))?d"));
    const QRegularExpressionMatch m = spec.match(format);
    // Without a number specification the number is appended. Nouveau relies on this: its search
    // for a free name ends only if the name changes with n.
    if (!m.hasMatch())
        return format + QString::number(n);
    // Precision is applied before width, as in printf: "%.3d" with 7 gives "007", "%04d" with 12
    // gives "0012", and "%4d" pads with spaces instead.
    QString chiffres = QString::number(n);
    if (!m.captured(3).isEmpty())
        chiffres = chiffres.rightJustified(m.captured(3).toInt(), QLatin1Char('0'));
    if (!m.captured(2).isEmpty())
        chiffres = chiffres.rightJustified(m.captured(2).toInt(),
                                           m.captured(1).isEmpty() ? QLatin1Char(' ') : QLatin1Char('0'));
    QString r = format;
    r.replace(m.capturedStart(), m.capturedLength(), chiffres);
    return r.replace(QLatin1String("%%"), QLatin1String("%"));
}

} // namespace

// Returns the procedure it replaces, so that the caller can put it back later.
TProcDialogueFichier CDocFich::FixerProcDialogueFichier(TProcDialogueFichier proc)
{
    TProcDialogueFichier ancien = ProcDialogue();
    ProcDialogue() = std::move(proc);
    return ancien;
}

// Tells a switch from a path that also begins with a slash: "/CFG:2" matches, while "/home/a.txt"
// does not because a second slash comes before any colon.
bool CDocFich::EstSwitch(const QString& parametre)
{
    static const QRegularExpression forme(QStringLiteral("^/[A-Za-z0-9_]+(:.*)?$"));
    return forme.match(parametre).hasMatch();
}

QStringList CDocFich::ItemsFiltre(const QString& filtre)
{
    return filtre.split(QLatin1Char('|'));
}

// Joins items into one line that DepuisTexteVirgules can split again. Items holding a space, comma
// or quote, and empty ones, are quoted with inner quotes doubled: the items a b and c become "a
// b",c.
QString CDocFich::VersTexteVirgules(const QStringList& l)
{
    QStringList items;
    for (const QString& s : l) {
        if (s.contains(QLatin1Char(' ')) || s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) ||
            s.isEmpty()) {
            QString q = s;
            items << QLatin1Char('"') + q.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                         QLatin1Char('"');
        } else {
            items << s;
        }
    }
    return items.join(QLatin1Char(','));
}

// Reverse of VersTexteVirgules. Empty text gives an empty list, and a comma at the very end adds
// no empty item, which is why the writer quotes empty strings.
QStringList CDocFich::DepuisTexteVirgules(const QString& t)
{
    QStringList l;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        QString item;
        if (t[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (t[i] == QLatin1Char('"')) {
                    // A doubled quote inside a quoted item stands for one quote character; a
                    // single one closes the item.
                    if (i + 1 < n && t[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += t[i++];
            }
            // Text between the closing quote and the next comma is dropped.
            while (i < n && t[i] != QLatin1Char(','))
                ++i;
        } else {
            while (i < n && t[i] != QLatin1Char(','))
                item += t[i++];
        }
        l << item;
        if (i < n)
            ++i; // the comma
    }
    return l;
}

// ---------------------------------------------------------------------------

bool TCtrlFic::Modified()
{
    // When a history is attached it alone decides, and FModified is ignored. Otherwise
    // OnCheckModified runs first, which lets the owner bring FModified up to date before it is
    // read.
    if (FCompDoUndo)
        return FCompDoUndo->Modified();
    if (OnCheckModified)
        OnCheckModified();
    return FModified;
}

void TCtrlFic::SetModified(bool v)
{
    // Clearing the flag also aligns NbModifsFichierSvg with the history's cumulative count, so
    // SvgAutoDoc sees nothing to save until that count moves again.
    if (FCompDoUndo) {
        FCompDoUndo->SetModified(v);
        if (!v)
            NbModifsFichierSvg = FCompDoUndo->NbModifsFichierCumulees(); // the history restarts at 0
    } else
        FModified = v;
}

// ---------------------------------------------------------------------------

TDocFich::TDocFich(QObject* owner) : QObject(owner)
{
    // The timer is connected but not started; SetDelaiSvgAuto starts it once a positive delay is
    // given.
    DirSvgNonEnregistres = RepertoireConfigUtilisateur();
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, [this] { TimerSvgAuto(); });
}

TDocFich::~TDocFich()
{
    // The active document is skipped here and deleted once afterwards: it may be in CtrlFics,
    // where a plain loop would delete it twice, or, with AppliSDI, in no list at all.
    for (TCtrlFic* f : CtrlFics)
        if (f != FicActif)
            delete f;
    delete FicActif;
    CtrlFics.clear();
}

void TDocFich::SetDirDossDefaut(const QString& d)
{
    // Keeps the folder either empty or ending in a slash, because Nouveau puts the file name
    // straight after it. The replacement below removes the double slash that arises when the
    // normalised folder already ends in one.
    FDirDossDefaut =
        d.trimmed().isEmpty() ? QString() : KQZR::UtilsInterface::NormaliserRepertoire(d) + QLatin1Char('/');
    FDirDossDefaut.replace(QLatin1String("//"), QLatin1String("/"));
}

void TDocFich::SetFiltreModeles(const QString& f)
{
    FFiltreModeles = f.trimmed().isEmpty() ? QString() : QFileInfo(f.trimmed()).absoluteFilePath();
}

void TDocFich::SetDelaiSvgAuto(qint32 minutes)
{
    // Minutes become milliseconds, so 5 gives 300000. Zero or a negative value leaves the timer
    // stopped and turns automatic saving off.
    FDelaiMs = std::max(0, minutes) * 60000;
    FTimer.stop();
    FTimer.setInterval(FDelaiMs);
    if (FDelaiMs > 0)
        FTimer.start();
}

QString TDocFich::PathFichier()
{
    return FicActif ? FicActif->FPathF : QString();
}

bool TDocFich::DocNouveau()
{
    return FicActif && FicActif->FDocNouveau;
}

bool TDocFich::LectureSeule()
{
    return FicActif && FicActif->FLectureSeule;
}

void TDocFich::SetLectureSeule(bool v)
{
    if (FicActif)
        FicActif->FLectureSeule = v;
}

bool TDocFich::Modified()
{
    return FicActif && FicActif->Modified();
}

void TDocFich::SetModified(bool v)
{
    if (FicActif)
        FicActif->SetModified(v);
}

void TDocFich::Maj()
{
    if (OnMaj)
        OnMaj();
}

// Succeeds without locking when locking is disabled, so callers can treat true as permission to go
// on.
bool TDocFich::Verrouiller(const QString& chemin)
{
    if (VerrouillerAcces == TSetVerr::vfAucun)
        return true;
    return VerrouillerAccesAuFichier(chemin, VerrouillerAcces == TSetVerr::vfNomPC ? 1 : 2);
}

void TDocFich::Deverrouiller(const QString& chemin)
{
    if (VerrouillerAcces != TSetVerr::vfAucun && !chemin.isEmpty())
        DeverrouillerAccesAuFichier(chemin);
}

// Finds an open document by path, ignoring case and differences such as "a/../b". New documents
// have no FPathF yet and are never found. With AppliSDI only FicActif is examined, as CtrlFics is
// not filled.
TCtrlFic* TDocFich::Path2HF(const QString& PF)
{
    const QString cherche = CheminComplet(PF).toUpper();
    if (cherche.isEmpty())
        return nullptr;
    if (AppliSDI)
        return FicActif && CheminComplet(FicActif->FPathF).toUpper() == cherche ? FicActif : nullptr;
    for (TCtrlFic* f : CtrlFics)
        if (!f->FPathF.isEmpty() && CheminComplet(f->FPathF).toUpper() == cherche)
            return f;
    return nullptr;
}

void TDocFich::MDIchange(TCtrlFic* P)
{
    FicActif = P;
}

// ---------------------------------------------------------------------------
// Opening.

void TDocFich::OuvrirFichier(const QString& PF)
{
    // A path that is not an existing file, or a missing OnLire hook, ends the call silently,
    // without even Maj.
    if (!QFileInfo(PF).isFile() || !OnLire)
        return;
    auto* f = new TCtrlFic;
    bool ok = true;
    qint32 mode = ModeLecture;
    bool verrouPris = false;
    // The read-only attribute: the mode bits, whoever runs the program (root may write anyway).
    if (!(QFileInfo(PF).permissions() & QFileDevice::WriteOwner)) {
        if (!Confirmer(QStringLiteral("le fichier est en lecture seule, ouvrir quand même?"))) {
            delete f;
            Maj();
            return;
        }
        f->FLectureSeule = true;
        // The document is opened without a lock. FLectureSeule records this, and
        // FermerSansDemander later relies on it to leave locks alone.
        mode = ModeLectureSeule;
    } else if (Path2HF(PF)) {
        // The copy already open may hold the lock, so the second one takes none and is read-only.
        // A refusal sets ok to false and leads to the common cleanup below.
        ok = ConfirmerSouris(PF + QStringLiteral(" :\r") + QStringLiteral("document déjà ouvert\r") +
                             QStringLiteral("voulez-vous l'ouvrir en double?"));
        f->FLectureSeule = true;
        mode = ModeLectureSeule;
    } else if (VerrouillerAcces != TSetVerr::vfAucun) {
        // verrouPris remembers that this call took the lock, so a failed read gives back that lock
        // and not one held by somebody else.
        if (Verrouiller(PF)) {
            verrouPris = true;
        } else {
            ok = ConfirmerSouris(PF + QStringLiteral(" :\r") +
                                 QStringLiteral("document en cours d'utilisation, ne peut être ouvert\r") +
                                 QStringLiteral("voulez-vous l'ouvrir en lecture seule?\r") +
                                 QStringLiteral("Remarque : vos modifications ne seront pas enregistrées"));
            f->FLectureSeule = true;
            mode = ModeLectureSeule;
        }
    }
    if (ok) {
        bool modif = false;
        try {
            // OnLire receives ok and modif to report on the read: ok set to false, or an
            // exception, discards the document, while modif becomes its initial modified state.
            OnLire(PF, f, mode, f->FCompDoUndo, ok, modif);
        } catch (const Exception&) {
            ok = false;
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok) {
            f->FDocNouveau = false;
            f->FDocActif = true;
            // The document is registered only after a successful read, so Path2HF cannot find one
            // that is half loaded.
            f->FPathF = PF;
            f->SetModified(modif);
            FicActif = f;
            if (!AppliSDI)
                CtrlFics.push_back(f);
            AjouterRecent(PF);
        }
    }
    if (!ok) {
        if (verrouPris)
            Deverrouiller(PF);
        // OnLire may have made f active through MDIchange, so the pointer is cleared before f is
        // deleted.
        if (FicActif == f)
            FicActif = nullptr;
        delete f;
    }
    if (ok && OnAfterLire)
        OnAfterLire();
    Maj();
}

void TDocFich::AutoOuvrir(const QString& PF)
{
    OuvrirFichier(CheminComplet(PF));
}

bool TDocFich::Ouvrir(const QString& Nom)
{
    // With AppliSDI the current document must be closed first, because OuvrirFichier overwrites
    // FicActif without deleting the old object. A cancelled question stops the whole opening.
    if (AppliSDI && FicActif) {
        if (!DemanderEnregistrement())
            return false;
        FermerSansDemander();
    }
    if (!Nom.trimmed().isEmpty()) {
        OuvrirFichier(CheminComplet(Nom));
    } else {
        TDemandeFichier d;
        d.Titre = TitDialOuv;
        d.Dossier = FDirDossDefaut;
        d.Filtre = FiltreFichiers;
        d.ExtensionDefaut = ExtensionFichiers;
        QString choisi;
        int index = 1;
        if (Dialogue(d, choisi, index) && !choisi.isEmpty()) {
            OuvrirFichier(CheminComplet(choisi));
            // If no default folder is set, that of the chosen file becomes it, provided a document
            // is active afterwards.
            if (FicActif && FDirDossDefaut.isEmpty())
                SetDirDossDefaut(QFileInfo(choisi).absolutePath());
        }
    }
    Maj();
    return DocActif();
}

// ---------------------------------------------------------------------------
// New documents.

bool TDocFich::Nouveau()
{
    if (AppliSDI && FicActif) {
        if (!DemanderEnregistrement())
            return false;
        FermerSansDemander();
    }
    auto* f = new TCtrlFic;
    QString modele;
    if (!ModeleNouveau.trimmed().isEmpty() && !FFiltreModeles.isEmpty())
        modele = QFileInfo(FFiltreModeles).absolutePath() + QLatin1Char('/') + ModeleNouveau.trimmed();
    const QString format = FormatNouveau.isEmpty() ? QStringLiteral("Nouveau%d") : FormatNouveau;
    QString PF;
    // The number grows before each try and names of existing files are skipped. With the counter
    // at 0, format "Nouveau%d" and extension "txt", an existing Nouveau1.txt leads to
    // Nouveau2.txt. Numbers are not given back, even when creation fails.
    do {
        ++NumNouveau;
        PF = FDirDossDefaut + FormaterNom(format, NumNouveau) + QLatin1Char('.') + ExtensionFichiers;
    } while (QFileInfo::exists(PF));
    bool ok = false;
    if (OnNouveau) {
        ok = true;
        try {
            OnNouveau(modele, PF, f, f->FCompDoUndo, ok);
        } catch (const Exception&) {
            ok = false;
        }
    }
    bool resultat = false;
    if (ok) {
        f->FDocNouveau = true;
        f->FLectureSeule = false;
        // The proposed name goes to PathNv while FPathF is left unset here, which makes the first
        // save go through EnregistrerSous.
        f->PathNv = PF;
        f->SetModified(false);
        FicActif = f;
        if (!AppliSDI)
            CtrlFics.push_back(f);
        // With EnregistrerNouveau the result is that of the save, so it can be false while the new
        // document stays open.
        resultat = EnregistrerNouveau ? EnregistrerDoc(f) : true;
    } else {
        delete f;
    }
    Maj();
    return resultat;
}

// ---------------------------------------------------------------------------
// Closing.

bool TDocFich::DemanderEnregistrement()
{
    if (!FicActif || !FicActif->Modified())
        return true;
    const QString nom = FicActif->FDocNouveau ? FicActif->PathNv : FicActif->FPathF;
    TDemandeMessage m;
    m.Texte = nom + QStringLiteral(" : \r") +
              QStringLiteral("  les modifications de ce document ne sont pas enregistrées ;\r\n") +
              QStringLiteral("  faut-il les enregistrer ?");
    m.Genre = TGenreMessage::Avertissement;
    m.Boutons = bmOui | bmNon | bmAnnuler;
    m.Defaut = mrOui;
    switch (AfficherMessage(m)) {
    case mrOui:
        // A read-only document has no right to its own path, so it is saved under another name.
        return FicActif->FLectureSeule ? EnregistrerSous() : Enregistrer();
    case mrNon:
        return true;
    default:
        return false;
    }
}

void TDocFich::FermerSansDemander()
{
    // The pointer is kept locally because OnInit may change FicActif; the steps below must still
    // deal with the document being closed.
    TCtrlFic* f = FicActif;
    if (!f)
        return;
    f->SetModified(false);
    // The owner releases the content it shows and may make another document active (MDIchange).
    if (OnInit)
        OnInit();
    if (FicActif == f)
        FicActif = nullptr;
    // Read-only and new documents were opened without a lock, so there is none to release for
    // them. This must come before the delete, which destroys the path.
    if (!f->FLectureSeule && !f->FDocNouveau)
        Deverrouiller(f->FPathF);
    CtrlFics.erase(std::remove(CtrlFics.begin(), CtrlFics.end(), f), CtrlFics.end());
    delete f;
    Maj();
}

bool TDocFich::Fermer(bool CheckSiModifie)
{
    if (!FicActif)
        return true;
    if (CheckSiModifie && !DemanderEnregistrement())
        return false;
    FermerSansDemander();
    return true;
}

// ---------------------------------------------------------------------------
// Saving.

void TDocFich::FaireBak(const QString& chemin)
{
    QString x = FExtBak;
    const bool ajouter = x.startsWith(QLatin1Char('+'));
    if (ajouter)
        x.remove(0, 1);
    while (x.startsWith(QLatin1Char('.')))
        x.remove(0, 1);
    x = x.trimmed();
    const QFileInfo fi(chemin);
    QString nom;
    if (ajouter) {
        nom = chemin + QLatin1Char('.') + x;
    } else {
        const QString base = fi.fileName();
        const qsizetype point = base.lastIndexOf(QLatin1Char('.'));
        nom = fi.path() + QLatin1Char('/') + (point < 0 ? base : base.left(point)) + QLatin1Char('.') + x;
    }
    if (!DirBackUpBS.isEmpty())
        nom = DirBackUpBS + QFileInfo(nom).fileName();
    // A copy, never a rename: a failed save then still has the document's own file.
    QFile::remove(nom);
    // QFile::copy refuses to overwrite, hence the removal of the previous backup first.
    if (!QFile::copy(chemin, nom))
        Erreur(QStringLiteral("erreur à la création du bak de ") + chemin);
}

// Common writing step of both kinds of save. An empty PF means the document's own path. The lock
// on a "save as" target is taken before OnEcrire runs, so a file in use is refused before anything
// is written.
bool TDocFich::EcrireDoc(TCtrlFic* f, const QString& PF, qint32 mode)
{
    if (!OnEcrire)
        return false;
    const QString cible = PF.isEmpty() ? f->FPathF : PF;
    const bool nouveauChemin = !PF.isEmpty() && CheminComplet(PF) != CheminComplet(f->FPathF);
    bool verrouNouveau = false;
    if (mode == ModeEnregistrerSous && VerrouillerAcces != TSetVerr::vfAucun) {
        if (!Verrouiller(cible)) {
            Erreur(QStringLiteral("document en cours d'utilisation, ne peut être remplacé"));
            Maj();
            return false;
        }
        verrouNouveau = true;
    }
    bool modif = false;
    bool ok = true;
    try {
        OnEcrire(cible, f, mode, f->FCompDoUndo, ok, modif);
    } catch (const Exception&) {
        ok = false;
    }
    if (ok) {
        // The old path's lock goes only once the new one holds the document.
        if (verrouNouveau && !f->FLectureSeule && !f->FDocNouveau && nouveauChemin)
            Deverrouiller(f->FPathF);
        f->FDocNouveau = false;
        f->SetModified(modif);
        AjouterRecent(cible);
        if (nouveauChemin || f->FPathF.isEmpty())
            f->FPathF = cible;
        if (mode == ModeEnregistrerSous)
            f->FLectureSeule = false; // it holds the lock of its new path
    } else if (verrouNouveau) {
        // The write failed, so the lock just taken on the target is returned and the document
        // keeps its former path and state.
        Deverrouiller(cible);
    }
    Maj();
    return ok;
}

bool TDocFich::EnregistrerDoc(TCtrlFic* f)
{
    if (f->FPathF.trimmed().isEmpty() || f->FLectureSeule) {
        // EnregistrerSous works on FicActif, so f is made active for the duration of the call. The
        // former document is restored only if it is still listed, since hooks may have closed it
        // meanwhile.
        TCtrlFic* ancien = FicActif;
        FicActif = f;
        const bool r = EnregistrerSous();
        if (ancien != f && std::find(CtrlFics.begin(), CtrlFics.end(), ancien) != CtrlFics.end())
            FicActif = ancien;
        return r;
    }
    if (!FExtBak.isEmpty() && QFileInfo::exists(f->FPathF))
        FaireBak(f->FPathF);
    return EcrireDoc(f, QString(), ModeEnregistrer);
}

bool TDocFich::Enregistrer()
{
    // Nothing to save counts as success here, whereas EnregistrerSous returns false without a
    // document.
    if (!FicActif)
        return true;
    return EnregistrerDoc(FicActif);
}

bool TDocFich::ToutEnregistrer()
{
    // Works on a copy of the list, as the save hooks may change CtrlFics. With AppliSDI the single
    // entry may be null, hence the test in the loop. The first failed or cancelled save stops the
    // rest.
    const std::vector<TCtrlFic*> docs = AppliSDI ? std::vector<TCtrlFic*>{FicActif} : CtrlFics;
    for (TCtrlFic* f : docs)
        if (f && !EnregistrerDoc(f))
            return false;
    return true;
}

bool TDocFich::EnregistrerSous()
{
    TCtrlFic* f = FicActif;
    if (!f)
        return false;
    const QString base = f->FPathF.isEmpty() ? f->PathNv : f->FPathF;
    TDemandeFichier d;
    d.Enregistrer = true;
    d.Titre = TitDialEnr;
    d.Dossier = QFileInfo(base).absolutePath();
    d.Nom = QFileInfo(base).fileName();
    d.Filtre = FiltreFichiersEcriture.isEmpty() ? FiltreFichiers : FiltreFichiersEcriture;
    d.IndexFiltre = f->TypeFichier;
    d.ExtensionDefaut = ExtensionFichiers;
    QString choisi;
    int index = f->TypeFichier;
    if (!Dialogue(d, choisi, index) || choisi.trimmed().isEmpty()) {
        Maj();
        return false;
    }
    const QFileInfo fc(choisi.trimmed());
    QString nom = fc.fileName().toLower();
    const QString filtre = d.Filtre.toLower();
    // An extension known to the filter is removed so that the selected mask can supply its own.
    // With filter "Text|*.txt" and index 1, "Doc.TXT" becomes "doc", then "doc.txt".
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    if (point >= 0 && filtre.contains(QLatin1Char('*') + nom.mid(point)))
        nom = nom.left(point);
    const QStringList items = ItemsFiltre(filtre);
    // Filters alternate label and mask, and index counts from 1, so index 1 reads item 1 and index
    // 2 reads item 3. Index 0 gives -1 and adds no extension.
    const int ixMasque = 2 * index - 1;
    if (ixMasque >= 0 && ixMasque < items.size()) {
        QString masque = items[ixMasque].section(QLatin1Char(';'), 0, 0).trimmed();
        if (masque.startsWith(QLatin1Char('*')))
            masque.remove(0, 1);
        // A mask such as "*.*" leaves ".*", which is no real extension and is not appended.
        if (masque.startsWith(QLatin1Char('.')) && !masque.contains(QLatin1Char('*')))
            nom += masque;
    }
    const QString PF = CheminComplet(fc.absolutePath() + QLatin1Char('/') + nom);
    if (QFileInfo::exists(PF) &&
        !Confirmer(PF + QStringLiteral(" :\r") +
                   QStringLiteral(" ce fichier existe déjà ; voulez-vous le remplacer?"))) {
        Maj();
        return false;
    }
    // Set before the write so that OnEcrire can read the chosen type from f; it also preselects
    // the filter of the next dialog.
    f->TypeFichier = index;
    const bool ok = EcrireDoc(f, PF, ModeEnregistrerSous);
    // EcrireDoc leaves FPathF alone when the target resolves to the same path; this stores the
    // cleaned form in that case too.
    if (ok)
        f->FPathF = PF;
    Maj();
    return ok;
}

bool TDocFich::Renommer()
{
    if (!FicActif)
        return false;
    const QString ancien = FicActif->FPathF;
    if (!EnregistrerSous())
        return false;
    // The old file goes only after the new one was written. If both paths compare equal, it is the
    // file just saved and stays.
    if (!ancien.isEmpty() && CheminComplet(ancien) != CheminComplet(FicActif->FPathF))
        QFile::remove(ancien);
    return true;
}

// ---------------------------------------------------------------------------
// Recent files and templates.

void TDocFich::AjouterRecent(const QString& chemin)
{
    const QString bas = chemin.toLower();
    // An entry already present, whatever its case, is removed and comes back at the front, so the
    // list does not grow. Otherwise a full list loses its oldest entry; MaxHisto of 0 or less sets
    // no limit.
    const auto it =
        std::find_if(FRecents.begin(), FRecents.end(), [&](const QString& r) { return r.toLower() == bas; });
    if (it != FRecents.end())
        FRecents.erase(it);
    else if (MaxHisto > 0 && FRecents.size() >= MaxHisto)
        FRecents.removeLast();
    FRecents.prepend(chemin);
    if (OnRecentsModifies)
        OnRecentsModifies();
}

void TDocFich::OuvrirRecent(const QString& chemin)
{
    if (AppliSDI && FicActif) {
        if (!DemanderEnregistrement())
            return;
        FermerSansDemander();
    }
    OuvrirFichier(CheminComplet(chemin));
}

void TDocFich::GetHistoF()
{
    if (!CompWinReg || NomHisto.isEmpty())
        return;
    const QStringList l = DepuisTexteVirgules(CompWinReg->GetStr(NomHisto));
    // Read from the end because AjouterRecent inserts at the front: a stored "a,b,c" is added as
    // c, b, a and ends as a, b, c. Files that no longer exist are left out.
    for (qsizetype i = l.size() - 1; i >= 0; --i)
        if (!l[i].trimmed().isEmpty() && QFileInfo::exists(l[i]))
            AjouterRecent(l[i]);
}

void TDocFich::PutHistoF()
{
    if (!CompWinReg || NomHisto.isEmpty())
        return;
    // At most the 17 most recent entries are stored, whatever MaxHisto allows in memory.
    CompWinReg->PutStr(NomHisto, VersTexteVirgules(FRecents.mid(0, 17)));
}

QStringList TDocFich::Modeles() const
{
    if (FFiltreModeles.isEmpty())
        return {};
    const QFileInfo fi(FFiltreModeles);
    QDir d(fi.absolutePath());
    return d.entryList(QStringList{fi.fileName()}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void TDocFich::ChoisirModele(const QString& modele)
{
    // Set before the hook so that a Nouveau started from OnNouveauClic uses this template.
    ModeleNouveau = modele;
    if (OnNouveauClic)
        OnNouveauClic();
    Maj();
}

// ---------------------------------------------------------------------------
// Automatic save.

void TDocFich::TimerSvgAuto()
{
    NeedSvg = true;
    // FSvgPrevue keeps a single pass pending, even if the timer fires again before the queue is
    // empty.
    if (!FSvgPrevue) {
        FSvgPrevue = true;
        // A zero timer runs once the event queue is empty: the idle moment.
        QTimer::singleShot(0, this, [this] { SvgAuRepos(); });
    }
}

QString TDocFich::FichierSvgAuto(TCtrlFic* f) const
{
    if (!f->FPathF.isEmpty())
        return f->FPathF + QStringLiteral(".SVG");
    // One name per new document: a shared one would keep only the last.
    return DirSvgNonEnregistres + QStringLiteral("/non enregistré.") + QFileInfo(f->PathNv).fileName() +
           QStringLiteral(".SVG");
}

bool TDocFich::SvgAutoDoc(TCtrlFic* f)
{
    // Skips documents without a history and those whose cumulative count has not moved since the
    // last automatic save. False therefore also means that there was nothing to do.
    if (!OnEcrire || !f->FCompDoUndo || f->FCompDoUndo->NbModifsFichierCumulees() == f->NbModifsFichierSvg)
        return false;
    const QString nom = FichierSvgAuto(f);
    // The name is noted before writing, so FinAppli also removes a file left incomplete by a
    // failed write.
    if (!SLSVG.contains(nom))
        SLSVG << nom;
    bool ok = true;
    bool modif = false;
    try {
        OnEcrire(nom, f, ModeSvgAuto, f->FCompDoUndo, ok, modif);
    } catch (const Exception&) {
        Erreur(QStringLiteral("erreur à la sauvegarde automatique"));
        return false;
    }
    // Updated only on success; after a failure the counts still differ and the next pass tries
    // again.
    if (ok)
        f->NbModifsFichierSvg = f->FCompDoUndo->NbModifsFichierCumulees();
    return ok;
}

void TDocFich::SvgAuRepos()
{
    // The timer is stopped during the saves so that it cannot fire while a hook or an error
    // message runs the event loop. FSvgPrevue is cleared first, which lets a later tick plan a new
    // pass.
    const bool actif = FTimer.isActive();
    FTimer.stop();
    FSvgPrevue = false;
    if (NeedSvg) {
        if (AppliSDI) {
            if (FicActif)
                SvgAutoDoc(FicActif);
        } else {
            for (TCtrlFic* f : std::vector<TCtrlFic*>(CtrlFics))
                SvgAutoDoc(f);
        }
        NeedSvg = false;
    }
    // A timer switched off with a zero delay while the pass was waiting stays off.
    if (actif || FDelaiMs > 0)
        FTimer.start();
}

// ---------------------------------------------------------------------------
// Start and end of the application.

void TDocFich::LireLigneCommande(const QStringList& args)
{
    ParamsLC.clear();
    FichiersAOuvrir.clear();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& p = args[i];
        if (p.isEmpty())
            break;
        if (EstSwitch(p)) {
            const qsizetype deux = p.indexOf(QLatin1Char(':'));
            // "/cfg:2" is stored as "CFG=2" and "/x" as "X=". The name is upper-cased while the
            // value keeps its case and any further colons.
            const QString nom = (deux < 0 ? p.mid(1) : p.mid(1, deux - 1)).toUpper();
            ParamsLC << nom + QLatin1Char('=') + (deux < 0 ? QString() : p.mid(deux + 1));
        } else if (i == 0) {
            FichiersAOuvrir = CheminComplet(p);
        }
    }
}

bool TDocFich::Switch(const QString& nom) const
{
    // Matches switches given without a value: "/X" is stored as "X=" and found, whereas "/CFG:2"
    // is stored as "CFG=2" and is not.
    return ParamsLC.contains(nom.toUpper() + QLatin1Char('='));
}

// Called with the path sent by another instance. It refuses while Occupe is set, before touching
// the window; an empty path just brings the window forward.
bool TDocFich::RecevoirTransfert(const QString& chemin)
{
    if (Occupe)
        return false;
    if (OnAmenerAuPremierPlan)
        OnAmenerAuPremierPlan();
    if (!chemin.isEmpty())
        OuvrirFichier(CheminComplet(chemin));
    return true;
}

bool TDocFich::DebutAppli(QChar modeInstance, const QStringList& args)
{
    LireLigneCommande(args);
    // A space keeps InstanceUnique as configured; 'U' turns it on and any other character turns it
    // off.
    if (modeInstance != QLatin1Char(' '))
        InstanceUnique = modeInstance == QLatin1Char('U');
    if (InstanceUnique) {
        const QString exe = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                : QStringLiteral("Tramvik61");
        // When the mark cannot be taken, the file is handed over and start-up ends here with
        // false, before any configuration is loaded. Clearing CompWinReg also keeps FinAppli from
        // writing one back.
        if (!Uprvinst32::MarquerInstance(exe, [this](const QString& c) { return RecevoirTransfert(c); })) {
            Uprvinst32::TransfererFichier(TransfererParam ? FichiersAOuvrir : QString());
            Uprvinst32::EffacerMarqueInstance();
            CompWinReg = nullptr; // nothing saved at exit
            if (OnFermerFenetre)
                OnFermerFenetre();
            return false;
        }
    }
    DirAppli = RepertoireProgramme();
    DirInitial = QDir::currentPath() + QLatin1Char('/');
    DirWin = QDir::rootPath();
    DirWinTemp = QDir::tempPath() + QLatin1Char('/');
    if (!NomFicAide.trimmed().isEmpty())
        FichierAide = DirAppli + NomFicAide;
    ConfigActive = 0;
    // The last CFG switch wins, and a value that is not a number gives 0. FinAppli writes to this
    // same configuration.
    for (const QString& l : ParamsLC)
        if (l.startsWith(QLatin1String("CFG=")))
            ConfigActive = l.mid(4).trimmed().toInt();
    if (CompWinReg)
        CompWinReg->ChargeReg(ConfigActive);
    // Runs once the configuration is loaded and before any document opens. GetHistoF is not called
    // here, so the recent list must be filled by this point for AutoOuvrirRecent to have an
    // effect.
    if (OnDebutAppli)
        OnDebutAppli();
    if (!FichiersAOuvrir.isEmpty())
        OuvrirFichier(FichiersAOuvrir);
    else if (AutoOuvrirRecent && !FRecents.isEmpty())
        OuvrirRecent(FRecents.first());
    Maj();
    return true;
}

void TDocFich::FinAppli()
{
    if (CompWinReg)
        CompWinReg->RangeReg(ConfigActive);
    // A normal end makes the automatic saves useless; a session that stops without reaching this
    // point leaves them on disk.
    for (const QString& f : SLSVG)
        QFile::remove(f);
    SLSVG.clear();
    Uprvinst32::EffacerMarqueInstance();
}
