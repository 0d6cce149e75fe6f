/*
 * Keeps an open study as a chain of named text sections beside its editor, undo history and
 * temporary folder, and moves it to and from disk. ChargerEtude picks the way in: a problem file
 * goes through LoadFromFile, which recognises the layout and stores its parts with SetData, and
 * the editor is then filled from section EDITEURTEXTE; a plain text goes to the editor first and
 * is copied into that section. SaveToFile writes the sections alone. Each document keeps a lock on
 * a file in its folder, by which SupprimerDossiersMorts tells abandoned folders from live ones.
 */
#include "app/UFichPb.h"

#include "app/UPropEdit.h"
#include "foundation/CDoUndo.h"
#include "foundation/CFileHeader.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "language/UAnalSyntaxe.h"
#include "uikit/CColorEdit2.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/file.h>

using namespace KQZR::StringUtils;

namespace UFichPb {
TFichPb* FichPbCourant = nullptr;
}

namespace {

constexpr QLatin1StringView CRLF("\r\n");
constexpr QLatin1StringView LigneVersion("Tramvik version ");
constexpr QLatin1StringView NomBlocage("blocage.txt");
constexpr int LgNomSection = 32;

// The chain keeps creation order, so SaveToFile writes these first, in this order, ahead of any
// section added later.
const char* const SectionsInitiales[] = {"UNITES",    "EDITEURTEXTE", "ASSEMBLAGES",
                                         "GRAPHDATA", "COULEURSOGL",  "BOUTONS"};

QString ParentTemporaires()
{
    return KQZR::Utils::RepertoireTemp() + QStringLiteral("/tramvik");
}

// A folder that a document made: a GUID of 32 capital hexadecimal digits under the program's
// temporary folder.
bool EstDossierDocument(const QString& dossier)
{
    // Guards the recursive deletions of FDossier: the whole name must match and the parent must be
    // the program's own folder. The final separator is taken off first, because with it fileName()
    // would be empty and no folder would match.
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
    const QFileInfo fi(KQZR::Utils::SansBarreFinale(dossier));
    return guid.match(fi.fileName()).hasMatch() &&
           QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(ParentTemporaires());
}

// Lines as the old layouts meant them: CR LF, CR or LF end a line; a final break gives no empty
// line; an empty text has no line.
QStringList LignesAnciennes(const QString& texte)
{
    // CR LF stands first among the alternatives so that the pair counts as one end. A text "a", CR
    // LF, "b", CR LF splits into "a", "b" and an empty string, which is dropped below.
    const QRegularExpression fin(QStringLiteral("\r\n|\r|\n"));
    if (texte.isEmpty())
        return {};
    QStringList lignes = texte.split(fin);
    if (lignes.size() > 1 && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

// The file can be read: it exists, is no folder, opens and is not empty.
void VerifierFichierLisible(const QString& NF)
{
    const QFileInfo fi(NF);
    if (!fi.exists())
        throw EErreurFichier(QStringLiteral("fichier introuvable : %1").arg(NF));
    if (fi.isDir())
        throw EErreurFichier(QStringLiteral("%1 est un dossier, pas un fichier").arg(NF));
    QFile f(NF);
    if (!f.open(QIODevice::ReadOnly))
        throw EErreurFichier(QStringLiteral("fichier illisible : %1 (%2)").arg(NF, f.errorString()));
    if (f.size() == 0)
        throw EErreurFichier(QStringLiteral("fichier vide : %1").arg(NF));
}

} // namespace

// ---------------------------------------------------------------------------

TFichPb::TFichPb(QObject* AOwner)
{
    FDossier = ParentTemporaires() + u'/' + KQZR::Utils::NouveauGuidTexte() + u'/';
    if (!QDir().mkpath(FDossier))
        throw EErreurFichier(QStringLiteral("le dossier temporaire %1 ne peut pas être créé").arg(FDossier));
    FBlocage = std::make_unique<QFile>(FDossier + NomBlocage);
    // Other instances tell a live document's folder by the lock held on this file.
    if (!FBlocage->open(QIODevice::ReadWrite) || ::flock(FBlocage->handle(), LOCK_EX | LOCK_NB) != 0) {
        // The message is copied before the reset destroys the file object that holds it. The
        // folder is removed here because a constructor that throws never has its destructor run.
        const QString erreur = FBlocage->errorString();
        FBlocage.reset();
        KQZR::Utils::ViderRepertoire(FDossier, true);
        throw EErreurFichier(QStringLiteral("le fichier de blocage %1 ne peut pas être créé (%2)")
                                 .arg(FDossier + NomBlocage, erreur));
    }
    FicBlocage = FBlocage.get();
    DirFichiersTemporaires = FDossier;
    // For the same reason Liberer is called by hand: the unique_ptr members would clean up after
    // themselves, but the section chain and the folder would stay behind.
    try {
        Construire(AOwner);
    } catch (...) {
        Liberer();
        throw;
    }
}

void TFichPb::Construire(QObject* AOwner)
{
    // Ajouter and not SetData, which reports to DU, still null at this point.
    for (const char* nom : SectionsInitiales)
        Ajouter(QLatin1StringView(nom), QString());

    // FEd, FDU and FFH own the objects; Ed, DU and FH are plain pointers to them for the rest of
    // the program, which must not delete them.
    FEd.reset(CColorEdit2::CreerEditeur(AOwner));
    Ed = FEd.get();
    Ed->CurDSansLimite = true;
    // The lines are objects of the syntax analysis, which hears of every change.
    UAnalSyntaxe::BrancherEditeur(Ed);
    FDU = std::make_unique<TDoUndo>();
    DU = FDU.get();
    Ed->FCompDoUndo = DU;
    FFH = std::make_unique<TFileHeader>();
    FH = FFH.get();
    // Here and in OnSave, data must point to a QStringList or be null: the cast checks nothing.
    FH->OnLoad = [](QIODevice* FS, void* data) {
        if (!data)
            return;
        QString texte;
        DecoderOctets(FS->readAll(), texte);
        *static_cast<QStringList*>(data) = LignesAnciennes(texte);
    };
    FH->OnSave = [](QIODevice* FS, void* data) {
        if (!data)
            return;
        QString texte;
        // Every line gets a CR LF, the last one too; LignesAnciennes drops that final break on
        // reading, so the number of lines is kept.
        for (const QString& l : *static_cast<const QStringList*>(data))
            texte += l + CRLF;
        FS->write(TexteVersAnsi(texte));
    };
    NumVersionFichier = 6;
}

TFichPb::~TFichPb()
{
    Liberer();
}

// fin walks over the links, not the sections, and stops on the null one: Data itself for an empty
// chain, else the chn of the last section. A name already present is not looked for, so SetData
// does that first.
void TFichPb::Ajouter(const QString& nom, const QString& texte)
{
    auto* c = new TCompoFichPb;
    c->NomCompoFPB = nom.left(LgNomSection);
    c->TxtCompoFPB = texte;
    TCompoFichPb** fin = &Data;
    while (*fin)
        fin = &(*fin)->chn;
    *fin = c;
}

// Serves the destructor and a constructor that failed half-way, so some members may still be null.
// The study stops being the current one first, so that nobody reaches it through FichPbCourant
// while it is taken apart.
void TFichPb::Liberer()
{
    if (UFichPb::FichPbCourant == this)
        UFichPb::FichPbCourant = nullptr;
    // The analysis must not go on in an editor that is going away.
    UAnalSyntaxe::OublierEditeur(Ed);
    // Closes the file, which drops the lock, before the folder that contains it is deleted.
    FBlocage.reset();
    FicBlocage = nullptr;
    // An exception leaving a destructor would end the program, so a failed deletion stops here.
    try {
        if (EstDossierDocument(FDossier))
            KQZR::Utils::ViderRepertoire(FDossier, true);
    } catch (const Exception&) {
        // A folder that cannot be removed is left to the next start's clean-up.
    }
    while (Data) {
        TCompoFichPb* c = Data;
        Data = c->chn;
        delete c;
    }
    // The editor holds a plain pointer to the undo history (FCompDoUndo), so it goes first. Left
    // to themselves, the members would be destroyed in reverse order of declaration, the history
    // before the editor.
    FEd.reset();
    FDU.reset();
    FFH.reset();
}

void TFichPb::ClearTemp()
{
    if (!EstDossierDocument(FDossier))
        return;
    const QDir dossier(FDossier);
    const QFileInfoList entrees =
        dossier.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entrees) {
        // Without its lock file, the folder would pass for a dead one in BlocageLibre once it had
        // gone unchanged for more than a minute.
        if (fi.fileName() == NomBlocage)
            continue;
        // A link to a folder is removed as a link, like a file, so that what it points to is left
        // alone.
        if (fi.isDir() && !fi.isSymLink())
            KQZR::Utils::ViderRepertoire(fi.filePath(), true);
        else
            QFile::remove(fi.filePath());
    }
}

// Empties the document but keeps its folder, its lock and the names of its sections. pathFic,
// InfoDiv and Boutons are not touched.
void TFichPb::Clear()
{
    ClearTemp();
    ClearData();
    Ed->Init(false);
    DU->ClearActions();
}

// Only the key is put in capitals; stored names are compared as they stand, hence the rule that
// sections are created under capital names. The section returned still belongs to the chain.
TCompoFichPb* TFichPb::Trouver(const QString& motcle) const
{
    const QString cle = motcle.toUpper();
    for (TCompoFichPb* c = Data; c; c = c->chn)
        if (c->NomCompoFPB == cle)
            return c;
    return nullptr;
}

// A missing section and an empty one both give an empty text, so NoData does not tell them apart
// either.
QString TFichPb::GetData(const QString& motcle) const
{
    const TCompoFichPb* c = Trouver(motcle);
    return c ? c->TxtCompoFPB : QString();
}

bool TFichPb::NoData(const QString& motcle) const
{
    return GetData(motcle).isEmpty();
}

// Storing the same text again leaves the modified mark alone, but creating a section sets it, even
// with an empty text. The mark is never taken off here.
void TFichPb::SetData(const QString& motcle, const QString& texte)
{
    if (TCompoFichPb* c = Trouver(motcle)) {
        if (c->TxtCompoFPB != texte)
            DU->SetModified(true);
        c->TxtCompoFPB = texte;
        return;
    }
    Ajouter(motcle, texte);
    DU->SetModified(true);
}

// The names stay in the chain, so NomGenerateur still answers and SaveToFile still writes each
// section. The modified mark is not set.
void TFichPb::ClearData()
{
    for (TCompoFichPb* c = Data; c; c = c->chn)
        c->TxtCompoFPB.clear();
}

// The generator's name is part of the section's name: "GENERATEUR ABC" gives "ABC". The prefix
// takes 11 of the 32 characters allowed, which leaves 21 at most. With several such sections, the
// first created wins.
QString TFichPb::NomGenerateur() const
{
    static constexpr QLatin1StringView Prefixe("GENERATEUR ");
    for (const TCompoFichPb* c = Data; c; c = c->chn)
        if (c->NomCompoFPB.startsWith(Prefixe))
            return c->NomCompoFPB.mid(Prefixe.size());
    return QString();
}

QString TFichPb::GetDivData(const QString& nom) const
{
    const QString div = GetData(QStringLiteral("DIVDATA"));
    return nom.isEmpty() ? div : StrLireCleLigne(nom, div, false);
}

// Rewrites the whole DIVDATA section with one value changed, through SetData, so the modified mark
// follows the same rule as for other sections. An empty nom replaces the whole section.
void TFichPb::SetDivData(const QString& nom, const QString& valeur)
{
    const QString cle = QStringLiteral("DIVDATA");
    SetData(cle, nom.isEmpty() ? valeur : StrEcrireCleLigne(nom, GetData(cle), valeur, false));
}

// The command text comes from section EDITEURTEXTE, not from the editor, so the caller must store
// the editor's text there beforehand. The version written is 6 whatever NumVersionFichier holds.
void TFichPb::SaveToFile(const QString& PF)
{
    QString contenu = LigneVersion + QStringLiteral("6") + CRLF;
    for (const TCompoFichPb* c = Data; c; c = c->chn)
        contenu += c->NomCompoFPB + CRLF + EcrireDelimStr(c->TxtCompoFPB) + CRLF;
    FH->SaveToFile(PF, contenu);
}

// Tries three layouts in turn: named sections after a version line, the unnamed items of version
// 3, then LireAncienFormat for the rest. Sections that the file lacks keep what they held, so the
// document should be new or cleared.
void TFichPb::LoadFromFile(const QString& NF, bool& ok, bool& modif)
{
    ok = false;
    modif = false;
    try {
        InfoDiv = QStringLiteral("fichier : ") + NF + CRLF + CRLF;
        VerifierFichierLisible(NF);
        QString reste;
        FH->LoadFromFile(NF, reste);
        if (FH->AU)
            InfoDiv += QStringLiteral("fichier au format Unicode") + CRLF;
        NumVersionFichier = 0;
        QString premier;
        if (reste.startsWith(LigneVersion)) {
            premier = StrExtraireLigne(reste);
            // The prefix is 16 characters long, so "Tramvik version 6" gives "6"; a second digit
            // would be taken too.
            NumVersionFichier = StrToInt(premier.mid(LigneVersion.size(), 2));
            while (!reste.isEmpty()) {
                qsizetype n = 0;
                // Codes below 33 are blanks and control characters, among them the CR LF that
                // SaveToFile puts after each content.
                while (n < reste.size() && reste.at(n).unicode() < 33)
                    ++n;
                reste.remove(0, n);
                if (reste.isEmpty())
                    break;
                const QString nom = Rogner(StrExtraireLigne(reste)).toUpper();
                QString contenu;
                // Version 4 has the generator's name on a line of its own after the section name.
                // Both are joined into one key, "GENERATEUR" and "ABC" giving the "GENERATEUR ABC"
                // that NomGenerateur looks for.
                if (NumVersionFichier == 4 && nom == QLatin1StringView("GENERATEUR")) {
                    const QString generateur = Rogner(StrExtraireLigne(reste)).toUpper();
                    // Read even when the generator has no name: left in reste, the content would
                    // be taken for the next section.
                    LireDelimStr(reste, false, contenu);
                    if (!generateur.isEmpty())
                        SetData(QStringLiteral("GENERATEUR ") + generateur, contenu);
                } else if (!nom.isEmpty()) {
                    LireDelimStr(reste, false, contenu);
                    SetData(nom, contenu);
                }
            }
        } else {
            // Version 3 puts its length before each item: "17 Tramvik version 3" announces the 17
            // characters of "Tramvik version 3".
            StrExtraireLg(reste, premier);
            if (premier == QLatin1StringView("Tramvik version 3")) {
                NumVersionFichier = 3;
                QString item;
                // The items have no names, so the order of these reads alone tells what each one
                // is; one skipped or added would shift all those after it.
                StrExtraireLg(reste, item);
                SetData(QStringLiteral("EDITEURTEXTE"),
                        item + CRLF + QStringLiteral("les données graphiques ne sont plus lisibles"));
                StrExtraireLg(reste, item);
                SetData(QStringLiteral("UNITES"), item);
                QString generateur;
                StrExtraireLg(reste, generateur);
                StrExtraireLg(reste, item);
                SetData(QStringLiteral("GENERATEUR ") + generateur.toUpper(), item);
                StrExtraireLg(reste, item);
                SetData(QStringLiteral("ASSEMBLAGES"),
                        EcrireDelimStr(QStringLiteral("platines") + CRLF + item));
                StrExtraireLg(reste, item);
                SetData(QStringLiteral("GRAPHDATA"), item);
            } else {
                // The file is read again from its start there, since reste has already been
                // through StrExtraireLg.
                LireAncienFormat(NF, ok, modif);
            }
        }
        if (!premier.isEmpty())
            InfoDiv += QStringLiteral("type fichier : ") + premier + CRLF + CRLF;
        ok = true;
    } catch (...) {
        ok = true;
        throw;
    }
}

void TFichPb::LireAncienFormat(const QString& NF, bool& ok, bool& modif)
{
    QString unites;
    QString nomGenerateur;
    QString etatGenerateur;
    QString lignesRestantes;
    // Whatever happens, the document ends with these four sections.
    auto ranger = [&] {
        SetData(QStringLiteral("UNITES"), unites);
        SetData(QStringLiteral("GENERATEUR ") + nomGenerateur.toUpper(), etatGenerateur);
        SetData(QStringLiteral("EDITEURTEXTE"), lignesRestantes);
        SetData(QStringLiteral("BOUTONS"), QString());
    };
    try {
        QString texte;
        FH->LoadFromFile(NF, texte);
        if (QFileInfo(NF).suffix().toUpper() == QLatin1StringView("MVO")) {
            NumVersionFichier = 0;
            // The order matters: the existing CR LF go first, then each character 17 becomes a
            // line end. The other way round, the new line ends would be removed as well.
            texte.remove(CRLF);
            texte.replace(QChar(17), CRLF);
            InfoDiv += QStringLiteral("type fichier : fichier Mavo Ms-Dos") + CRLF + CRLF;
        }
        QStringList lignes = LignesAnciennes(texte);
        const QString un = QStringLiteral("1");
        bool inverser = false;
        // A first line that is exactly "1" means version 2; anything else, no line at all
        // included, is taken as version 1.
        if (lignes.isEmpty() || lignes.first() != un) {
            NumVersionFichier = 1;
            modif = true;
            const QString generateur = QStringLiteral("<générateur>");
            const QString unitesMarque = QStringLiteral("<unités>");
            // The marked lines are taken from the end, generator then units, so the units line is
            // found only if it is last once the generator's is gone.
            if (!lignes.isEmpty() && lignes.last().startsWith(generateur))
                etatGenerateur = lignes.takeLast().mid(generateur.size());
            if (!lignes.isEmpty() && lignes.last().startsWith(unitesMarque)) {
                unites = lignes.takeLast().mid(unitesMarque.size());
                inverser = KQZR::Utils::ConfirmerSouris(QStringLiteral("inverser : et = ?"));
            } else {
                inverser = true;
            }
        } else {
            InfoDiv += QStringLiteral("type fichier : fichier Tramvik version 2") + CRLF + CRLF;
            NumVersionFichier = 2;
            lignes.removeFirst();
            // Between the two "1" lines, position tells the meaning: 0 is the generator's state, 1
            // the units, 3 its name; the others are dropped. Without a second "1" all lines are
            // used up and the command text is empty.
            for (int k = 0; !lignes.isEmpty() && lignes.first() != un; ++k) {
                const QString l = lignes.takeFirst();
                if (k == 0)
                    etatGenerateur = l;
                else if (k == 1)
                    unites = l;
                else if (k == 3)
                    nomGenerateur = l;
            }
            if (!lignes.isEmpty())
                lignes.removeFirst();
        }
        lignesRestantes = lignes.join(CRLF);
        if (inverser) {
            // One pass, so that no character is changed twice: "a:b=c" becomes "a=b:c", where two
            // replacements in a row would leave only one of the signs.
            for (QChar& c : lignesRestantes) {
                if (c == u':')
                    c = u'=';
                else if (c == u'=')
                    c = u':';
            }
            modif = true;
        }
        ok = true;
    } catch (...) {
        ranger();
        throw;
    }
    ranger();
}

// ---------------------------------------------------------------------------

namespace UFichPb {

// "  poutre/12" gives "POUTRE"; a blank line, or one that starts with ";" or "/", gives an empty
// word. A tab is skipped at the start but does not end the word.
QString PremierMotLigne(int Index)
{
    if (!FichPbCourant)
        return QString();
    const QString ligne = FichPbCourant->Ed->GetItem(Index);
    qsizetype a = 0;
    while (a < ligne.size() && ligne.at(a).unicode() <= 0x20)
        ++a;
    qsizetype b = a;
    while (b < ligne.size() && ligne.at(b) != u' ' && ligne.at(b) != u';' && ligne.at(b) != u'/')
        ++b;
    return ligne.mid(a, b - a).toUpper();
}

// The comparison is exact, so mot must already be in capitals; an empty mot finds the first line
// without a word.
int ChercherLigneMot(const QString& mot)
{
    if (!FichPbCourant)
        return -1;
    const int n = FichPbCourant->Ed->Count();
    for (int i = 0; i < n; ++i)
        if (PremierMotLigne(i) == mot)
            return i;
    return -1;
}

bool EstFichierProbleme(const QString& NF)
{
    // The three headers are ASCII: whatever the file's encoding, the start tells.
    QByteArray octets;
    QFile f(NF);
    // The start is enough, so a large file is not read whole; a character cut at the last byte
    // does no harm, as only the beginning is compared.
    if (f.open(QIODevice::ReadOnly))
        octets = f.read(512);
    if (octets.isEmpty())
        ChargerOctets(NF, ModeLecturePartagee, octets);
    QString texte;
    DecoderOctets(octets, texte);
    return texte.startsWith(TFileHeader::MagicLine()) || texte.startsWith(LigneVersion) ||
           texte.startsWith(QLatin1StringView("17 Tramvik version 3"));
}

// Each line end (CR LF, LF CR, LF or CR, the first that matches from the left) made CR LF; a text
// whose ends are all CR LF is returned as it is.
QString FinsDeLigneCrLf(QString texte)
{
    const qsizetype n = texte.size();
    const QChar* c = texte.constData();
    qsizetype i = 0;
    // Looks for the first line end that is not CR LF. Everything before it is already right and is
    // copied in one piece below.
    for (; i < n; ++i) {
        if (c[i] == u'\r' && i + 1 < n && c[i + 1] == u'\n')
            ++i;
        else if (c[i] == u'\r' || c[i] == u'\n')
            break;
    }
    if (i >= n)
        return texte;
    QString r;
    r.reserve(n + n / 16 + 2);
    r.append(c, i);
    while (i < n) {
        const QChar x = c[i];
        if (x != u'\r' && x != u'\n') {
            r.append(x);
            ++i;
            continue;
        }
        r.append(QLatin1StringView("\r\n"));
        // Two different characters in a row make one line end, two equal ones make two: LF CR
        // gives one CR LF, LF LF gives two.
        if (i + 1 < n && ((x == u'\r' && c[i + 1] == u'\n') || (x == u'\n' && c[i + 1] == u'\r')))
            i += 2;
        else
            ++i;
    }
    return r;
}

void ChargerEtude(TFichPb& pb, const QString& NF, bool ancienFormat, bool& modif)
{
    modif = false;
    // Checked before anything is stored, so a missing or empty file leaves the document as it was.
    VerifierFichierLisible(NF);
    pb.pathFic = NF;
    // Such a file need not start with a known header, so its name decides; versions 1 and 2 are
    // reached through ancienFormat.
    const bool mvo = QFileInfo(NF).suffix().compare(QLatin1StringView("mvo"), Qt::CaseInsensitive) == 0;
    if (ancienFormat || mvo || EstFichierProbleme(NF)) {
        bool ok = false;
        pb.LoadFromFile(NF, ok, modif);
        // The properties are expanded line by line, so that a value of several lines makes
        // lines of its own and the editor's form stays whole.
        pb.Ed->LoadFromString(CColorEdit2::TransformerLignesContenu(
            pb.GetData(QStringLiteral("EDITEURTEXTE")),
            [&pb](const QString& t) { return UPropEdit::DevelopperProprietes(t, *pb.FH, false); }));
        pb.Boutons = Rogner(pb.GetData(QStringLiteral("BOUTONS")));
        return;
    }
    QString texte;
    ChargerFichier(NF, ModeLecturePartagee, texte);
    // A command text written elsewhere may end its lines with LF or CR alone.
    texte = FinsDeLigneCrLf(std::move(texte));
    pb.NumVersionFichier = 6;
    pb.InfoDiv = QStringLiteral("fichier : ") + NF + CRLF + CRLF;
    pb.Ed->SetJustText(texte);
    // Taken back from the editor, so that the section holds the text in the editor's own saved
    // form.
    pb.SetData(QStringLiteral("EDITEURTEXTE"), pb.Ed->SaveToString());
    pb.Boutons.clear();
    // Comes last because SetData may just have set the mark, and a text freshly opened has no
    // change to save.
    pb.DU->SetModified(false);
}

namespace {

qint64 TailleDossier(const QString& dossier)
{
    qint64 total = 0;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            total += it.fileInfo().size();
    }
    return total;
}

// True when no process holds the folder's lock file; the probe's own lock goes with the file.
bool BlocageLibre(const QString& dossier)
{
    const QString chemin = dossier + u'/' + NomBlocage;
    const QFileInfo fi(chemin);
    // A folder without a lock file may belong to a document whose constructor is between mkpath
    // and the lock, so it counts as free only after more than 60 seconds without change.
    if (!fi.exists())
        return fi.dir().exists() &&
               QFileInfo(dossier).lastModified().secsTo(QDateTime::currentDateTime()) > 60;
    QFile f(chemin);
    // A lock file that cannot be opened proves nothing, so the folder is taken as in use.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // flock belongs to the opened file, not to the process, so the folders of documents open in
    // this same program are refused too. LOCK_NB answers at once instead of waiting.
    return ::flock(f.handle(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

TDossiersLiberes SupprimerDossiersMorts()
{
    TDossiersLiberes r;
    const QDir parent(ParentTemporaires());
    if (!parent.exists())
        return r;
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
    const QFileInfoList dossiers = parent.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& fi : dossiers) {
        if (fi.isSymLink() || !guid.match(fi.fileName()).hasMatch())
            continue;
        const QString chemin = fi.absoluteFilePath();
        if (!BlocageLibre(chemin))
            continue;
        // Measured before the deletion, and added to the total only if the folder is really gone
        // afterwards.
        const qint64 taille = TailleDossier(chemin);
        try {
            KQZR::Utils::ViderRepertoire(chemin, true);
        } catch (const Exception&) {
            continue;
        }
        if (!QFileInfo::exists(chemin)) {
            ++r.Dossiers;
            r.Octets += taille;
        }
    }
    return r;
}

} // namespace UFichPb
