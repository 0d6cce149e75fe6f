#pragma once

#include "foundation/KQZR.UtilsTableaux.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QFileInfo;

// General small routines used by every subsystem.
namespace KQZR::Utils {

// ---------------------------------------------------------------------------
// Real numbers as text. Every real written into a text goes through FloatToStr, and every
// real read from a text through TryStrToFloat, whatever the system locale: "." is the
// decimal point of the whole program.

// Shortest general form: at most 15 significant digits, trailing zeros dropped; fixed
// notation when 1E-5 <= |x| < 1E15, else scientific as "1E20", "1.5E-7" (capital E,
// a sign only when negative, no leading zeros in the exponent). NAN, INF, -INF.
QString FloatToStr(double x);

// Reads a real: blanks around it are ignored; accepts fixed and scientific spellings
// ("1e+020", "1.5E-007", ".5", "5."), and the NAN / INF / -INF texts of FloatToStr.
// Returns false (value 0) when the whole text is not one real.
bool TryStrToFloat(const QString& texte, double& valeur);

// The C format "%.*E" with a fixed exponent spelling ("1.234560E+03": capital E, sign,
// at least two digits). Every dump or trace written in exponent notation uses it.
QString FormatExposant(int decimales, double x);

// Round as the program means it: half to even, in the current (default) rounding mode.
double Arrondi(double x);
// NaN and values beyond the 64-bit range give the smallest 64-bit integer.
qint64 ArrondiEntier(double x);
// Saturated at the 32-bit range: a size read from a file or a text may be any number.
qint32 Borne32(qint64 v);

// ---------------------------------------------------------------------------
// The one wait primitive. Waits and retries given in milliseconds call it, so that tests
// replace it and never sleep. The default sleeps the calling thread.
using TProcDormir = std::function<void(int ms)>;
void Dormir(int ms);
// Installs a replacement (an empty function restores the default); returns the previous one.
TProcDormir FixerProcDormir(TProcDormir proc);

// ---------------------------------------------------------------------------
// Start and end of the module (the application calls them once, after its Qt application
// object exists: that object resets the C library's locale, which Initialiser puts back).
// Every routine also works before Initialiser, with an empty cursor stack and the developer
// flag off.
void Initialiser();
void Finaliser();

// Developer flag: set by Initialiser when a file named after the executable with the ".pro"
// extension lies beside it (a developer's build folder). Tests set it directly.
bool ModeDeveloppeur();
void FixerModeDeveloppeur(bool actif);

// ---------------------------------------------------------------------------
// Small value routines.

double AvecSigneDe(double ref, double x); // x negated when ref < 0 (no absolute value taken)
void EchangerOctet(quint8& a, quint8& b);
void EchangerBool(bool& a, bool& b);
void EchangerLong(qint32& a, qint32& b);
void EchangerEntier(qint32& a, qint32& b);
void EchangerReel(double& a, double& b);
void EchangerMem(void* a, void* b, std::size_t n);
// x limited to max, then raised to min: min wins when min > max.
double BornerReel(double min, double x, double max);
qint32 BornerEntier(qint32 min, qint32 x, qint32 max);
// Compares n bytes. Indirect: p and q point to pointer variables; equal pointers (both null
// included) are equal, one null is not, otherwise the blocks they point to are compared.
bool MemEgales(const void* p, const void* q, std::size_t n, bool indirect);
// Cuts off the start of the text the longest run of characters that all occur in jeu.
void ExtrairePrefixe(QString& texte, QString& prefixe, const QString& jeu);
bool BitActif(int n, quint32 v);                      // bit n mod 32
void FixerBit64(qint64& drapeaux, int n, bool actif); // bit n mod 64, others unchanged
void FixerBitsOctet(quint8& octet, quint8 masque, bool actif);
bool BitsCommuns(quint32 a, quint32 b);
double ModuloReel(double x, double m); // m x fractional part of x / m (sign of x)
void* DecalerPtr(void* p, qptrdiff n);
const void* DecalerPtr(const void* p, qptrdiff n);
void GriserRGB(quint8& r, quint8& v, quint8& b); // the three set to their integer average

// ---------------------------------------------------------------------------
// Numbers read off the start of a text. Leading blanks (space, TAB) are skipped; the number
// read is removed from the text; false with 0, the text unchanged, when no number starts it.

// An optional sign and digits; a value outside the 32-bit range is no number.
bool LireEntierDebut(QString& texte, qint32& valeur);
bool LireLongDebut(QString& texte, qint32& valeur);
// An optional sign, digits with one decimal point ("." or the first ","), an optional
// exponent ("E" or "e", only when digits follow it).
bool LireReelDebut(QString& texte, double& valeur);

// ---------------------------------------------------------------------------
// Formatting (always with ".", whatever the locale).

QString FormatDecimales(int n, double x); // "%.*f"
QString FormatChiffres(int n, double x);  // "%.*g"
// Engineering notation of the listings: plain "%*.*f" for 0, for 1 <= |x| < 10000, for
// |x| < 1 when petits is true (and for NaN and infinities); otherwise a mantissa in
// "%*.*f" (width - 4) followed by "E", the sign and the exponent, a multiple of 3, on at
// least two digits: 12340 with 2 decimals gives "12.34E+03", 0.05 "50.00E-03".
QString FormatIngenieurLargeur(int largeur, int decimales, bool petits, double x);
// 1234567 gives "1 234 567"; a negative number keeps its sign in front ("-1 234").
QString EntierSepMilliers(qint64 n);
QString DateCourte(const QDate& d); // "dd/mm/yy"
// 32 hexadecimal digits in capitals, in the order of the fields, no separators.
QString GuidVersTexte(const QUuid& g);
QString NouveauGuidTexte();

// ---------------------------------------------------------------------------
// System: names, error texts, folders.

// In capitals; empty (and a message shown) when they cannot be found.
QString NomUtilisateur();
QString NomOrdinateur();

// The system's text of an error code (errno here), then " (", the code, ")".
QString MessageErreurSysteme(int code);
// The French text of a shell error code (the codes of OperationFichiersShell); other codes
// through MessageErreurSysteme; 0 gives an empty text.
QString MessageErreurShell(int code);
// When ok is false, shows the text of the last system error (errno).
void SignalerErreurSysteme(bool ok);

// Kinds: 0 the system's installation folder ("/usr"), 1 its shared libraries ("/usr/lib"),
// 2 the temporary folder; no trailing separator; empty for any other kind.
QString RepertoireSysteme(int genre);
QString RepertoireTemp();
// The user's downloads folder (XDG), else the home folder + "/Downloads"; empty when the
// home folder is unknown. No trailing separator.
QString RepertoireTelechargements();
// Folder of the executable, with a trailing "/".
QString RepertoireProgramme();
// Overrides the folder of the program (the main window's start-up, tests); empty restores it.
void FixerRepertoireProgramme(const QString& dossier);

// Data and service files "of the program folder": a copy in the user's configuration folder wins
// over the one shipped beside the executable; the program writes them to the user's
// configuration folder, which is always writable.
// The user's configuration folder (QStandardPaths::AppConfigLocation unless overridden), without
// trailing separator.
QString RepertoireConfigUtilisateur();
void FixerRepertoireConfigUtilisateur(const QString& dossier); // empty restores the default
// Where to read the file nom: the user's copy when it exists, else the shipped one.
QString CheminFichierDonnees(const QString& nom);
// Where to write the file nom (the user's configuration folder, created when missing).
QString CheminFichierDonneesEcriture(const QString& nom);

// ---------------------------------------------------------------------------
// Paths. "/" and "\" are both separators, so Windows-style texts ("C:\etudes\pont.tvk",
// "\\serveur\partage\...") split as they did; the parts keep the separators of the input.
// Routines that touch the file system also read "\" as "/".

// Without trailing separators ("/" alone stays: it is the root here).
QString SansBarreFinale(const QString& chemin);
// With exactly one trailing separator: "\" for a Windows-style path (a "\" and no "/", or
// a drive letter), "/" otherwise and for an empty path.
QString AvecBarreFinale(const QString& chemin);
// disque: the letter without ":", or the network part ("\\serveur\partage") without trailing
// separator; rep: the rest up to the name (separators included); ext with its dot; nom
// without extension.
void DecomposerChemin(const QString& chemin, QString& disque, QString& rep, QString& ext, QString& nom);
// A letter gets ":"; a network part gets a separator unless rep starts with one.
QString JoindreDisqueRep(const QString& disque, const QString& rep);
// 0 drive, 1 folder, 2 name without extension, 3 extension, 4 name with extension,
// 5 drive and folder joined; empty for any other part.
QString PartieChemin(const QString& chemin, int partie);

// File attributes, with the bit values of the program's file records.
constexpr quint32 faLectureSeule = 0x01; // the owner may not write it
constexpr quint32 faCache = 0x02;        // name starting with "."
constexpr quint32 faSysteme = 0x04;      // device, socket, pipe
constexpr quint32 faNomVolume = 0x08;    // never set here
constexpr quint32 faRepertoire = 0x10;
constexpr quint32 faArchive = 0x20; // never set here
constexpr quint32 faNormal = 0x80;  // a file with none of the above
constexpr quint32 faTousFichiers = 0x1FF;
constexpr quint32 AttributsInvalides = 0xFFFFFFFF;

quint32 AttributsFichier(const QString& chemin); // AttributsInvalides when it does not exist
bool EstRepertoire(const QString& chemin);
bool EstLectureSeule(const QString& chemin);
// Sets the modification date (now when invalid); errors ignored.
void DaterFichier(const QString& chemin, const QDateTime& date = QDateTime());

// Deletes everything in the folder, recursively (symbolic links are removed, never
// followed), stopping at the first failure (false); with supprimer the folder itself is then
// removed. An empty or blank path and a root are refused with an Exception.
bool ViderRepertoire(const QString& dossier, bool supprimer);

// One entry of a file scan.
struct TFileData
{
    qint64 Time = 0; // local modification time packed: year-1980 << 25, month << 21, day << 16,
                     // hour << 11, minute << 5, second / 2
    qint64 Size = 0;
    qint64 Attr = 0;
    quint32 dwFileAttributes = 0;
    QDateTime ftCreationTime; // the modification time where the file system keeps no birth time
    QDateTime ftLastAccessTime;
    QDateTime ftLastWriteTime;
    qint64 nFileSize = 0;

    TFileData() = default;
    explicit TFileData(const QFileInfo& SR);
};

struct TFichierListe
{
    QString Nom;
    std::optional<TFileData> Donnees; // when asked for
};
using TListeFichiers = std::vector<TFichierListe>;
// Filter of a scan: false rejects the entry.
using TFiltreFichier = std::function<bool(const QString& nom, const TFileData& donnees)>;

// Scans the mask's folder ("*" and "?" match without regard to case; "x.*" also matches "x").
// Entries with the hidden, system or folder attribute are found only when attributs holds
// it; entries lacking one of attributsRequis are skipped; a mask extension without
// wildcards must match exactly (in capitals). Names are sorted without regard to case;
// cheminsComplets prefixes them with the mask's drive and folder. Fills liste (emptied
// first) and returns the count.
qint32 ListerFichiers(const QString& masque, quint32 attributs, quint32 attributsRequis,
                      const TFiltreFichier& filtre, bool cheminsComplets, bool avecDonnees,
                      TListeFichiers& liste);
// ListerFichiers in which, with data, the searched attributes are also required.
qint32 ListerFichiersAttr(const QString& masque, quint32 attributs, bool cheminsComplets, bool avecDonnees,
                          TListeFichiers& liste);
// The names as one trimmed text, CR LF between names.
qint32 ListerFichiersTexte(const QString& masque, quint32 attributs, bool cheminsComplets, QString& texte);

// File operations in place of the Windows shell's. Sources and targets are lists of paths;
// with one target for several sources, or a target that is an existing folder, the
// sources go into that folder (created when missing), else each source goes to the target
// of the same rank (fofDestinationsMultiples) or to the single target. Returns 0, or the
// code of the first failure (texts of MessageErreurShell); the items before it are done.
constexpr int foDeplacer = 1;
constexpr int foCopier = 2;
constexpr int foSupprimer = 3;
constexpr int foRenommer = 4;
constexpr quint32 fofDestinationsMultiples = 0x0001;
constexpr quint32 fofSilencieux = 0x0004;            // nothing is ever shown here
constexpr quint32 fofSansConfirmation = 0x0010;      // an existing target file is replaced
constexpr quint32 fofCorbeille = 0x0040;             // deletions go to the trash
constexpr quint32 fofSansConfirmerCreation = 0x0200; // folders are always created here
int OperationFichiersShell(const QStringList& source, const QStringList& cible, quint32 drapeaux,
                           int operation);
// Rename or move, silent, replacing an existing target file.
int RenommerShell(const QString& source, const QString& cible);

// ---------------------------------------------------------------------------
// Message boxes and input: the one handler through which the whole program asks the user.
// Every box of every module is a TDemandeMessage given to AfficherMessage, which hands it to
// the installed handler and returns its answer. The window side (KQZR::UtilsGui) installs
// QMessageBox; the headless default (tests, automatic runs) records the request and returns
// the answer of its default button, as pressing Enter would.

enum class TGenreMessage { Aucun, Information, Avertissement, Erreur, Confirmation };
enum class TPositionMessage {
    Defaut,  // the toolkit's place (over the active window)
    Souris,  // top-left corner at the mouse, kept inside the screen
    Systeme, // modal for the whole application and above every other window
};

// Buttons, combined with |.
constexpr quint32 bmOK = 0x001;
constexpr quint32 bmOui = 0x002;
constexpr quint32 bmNon = 0x004;
constexpr quint32 bmAnnuler = 0x008;
constexpr quint32 bmAbandonner = 0x010;
constexpr quint32 bmReessayer = 0x020;
constexpr quint32 bmIgnorer = 0x040;
constexpr quint32 bmTous = 0x080;
constexpr quint32 bmNonATous = 0x100;
constexpr quint32 bmOuiATous = 0x200;
constexpr quint32 bmAide = 0x400;
constexpr quint32 bmFermer = 0x800;

// Answers (modal results: Yes is 6).
constexpr int mrAucune = 0;
constexpr int mrOK = 1;
constexpr int mrAnnuler = 2;
constexpr int mrAbandonner = 3;
constexpr int mrReessayer = 4;
constexpr int mrIgnorer = 5;
constexpr int mrOui = 6;
constexpr int mrNon = 7;
constexpr int mrFermer = 8;
constexpr int mrAide = 9;
constexpr int mrTous = 12;
constexpr int mrNonATous = 13;
constexpr int mrOuiATous = 14;

struct TDemandeMessage
{
    QString Texte;
    QString Titre; // empty: the application's title
    TGenreMessage Genre = TGenreMessage::Aucun;
    quint32 Boutons = bmOK; // 0 counts as bmOK
    int Defaut = mrAucune;  // answer of the default button; mrAucune: see ReponseParDefaut
    TPositionMessage Position = TPositionMessage::Defaut;
};

// The answer of a button, and the buttons in their display order.
int ReponseBouton(quint32 bouton);
std::vector<quint32> BoutonsDe(quint32 boutons);
// The default button's answer: Defaut when set, else OK, Yes, Retry when present, else the
// first button.
int ReponseParDefaut(const TDemandeMessage& m);
// The answer when the box is closed without a button: Cancel, No, OK when present, else
// the default answer.
int ReponseEchappement(const TDemandeMessage& m);

using TProcMessage = std::function<int(const TDemandeMessage& m)>;
// Installs a handler (an empty function restores the headless default); returns the previous.
TProcMessage FixerProcMessage(TProcMessage proc);
// Shows a box through the handler and returns the answer.
int AfficherMessage(const TDemandeMessage& m);

struct TDemandeSaisie
{
    QString Titre;
    QString Invite;
};
// Returns true on OK with the value entered; false leaves the value as it was.
using TProcSaisie = std::function<bool(const TDemandeSaisie& s, QString& valeur)>;
TProcSaisie FixerProcSaisie(TProcSaisie proc);

// What the headless defaults recorded, oldest first (the last 1000); an input box is
// recorded as its prompt with OK and Cancel.
const std::vector<TDemandeMessage>& MessagesEnregistres();
void EffacerMessagesEnregistres();

// Information box captioned with the application's title, above every window.
void MessageInfoSysteme(const QString& texte);
// Box at the mouse, with the arrow cursor while it is shown; returns the answer.
int DialogueSouris(const QString& texte, TGenreMessage genre, quint32 boutons);
void MessageSouris(const QString& texte);   // no icon, OK
bool ConfirmerSouris(const QString& texte); // Yes and No; true for Yes
bool SaisieTexte(const QString& titre, const QString& invite, QString& valeur);

// ---------------------------------------------------------------------------
// Clipboard. Formats are MIME types; a format registered by name (Windows style) is
// FormatPressePapiers(name). Texts are 8-bit and stored with a terminating NUL.

QString FormatPressePapiers(const QString& nom);
QString FormatPressePapiersHtml();       // "HTML Format"
QString FormatPressePapiersEffetDepot(); // "Preferred DropEffect"

// The data of that format up to its NUL; empty when absent.
QByteArray LirePressePapiers(const QString& format);
// Puts the text and a NUL under the format; the other formats stay unless vider is true.
void EcrirePressePapiers(const QString& format, const QByteArray& texte, bool vider);

// The clipboard behind both routines: the window side installs QClipboard; the headless
// default keeps the formats in memory.
struct TPressePapiers
{
    std::function<QByteArray(const QString& format)> Lire; // raw data, empty when absent
    std::function<void(const QString& format, const QByteArray& donnees, bool vider)> Ecrire;
};
// Installs a clipboard (empty functions restore the headless one); returns the previous.
TPressePapiers FixerPressePapiers(TPressePapiers pp);

// ---------------------------------------------------------------------------
// Cursor stack. Cursors are numbers; the window side shows them (FixerProcCurseur), the
// headless default only keeps the number.

constexpr int crDefaut = 0;
constexpr int crAucun = -1;
constexpr int crFleche = -2;
constexpr int crCroix = -3;
constexpr int crTexte = -4;
constexpr int crTailleNESO = -6;
constexpr int crTailleNS = -7;
constexpr int crTailleNOSE = -8;
constexpr int crTailleOE = -9;
constexpr int crFlecheHaut = -10;
constexpr int crSablier = -11;
constexpr int crGlisser = -12;
constexpr int crInterdit = -18;
constexpr int crDemarrage = -19;
constexpr int crAide = -20;
constexpr int crMain = -21;
constexpr int crTailleTout = -22;
constexpr int crProgression = 100; // 100 to 109, one per tenth

using TProcCurseur = std::function<void(int curseur)>;
TProcCurseur FixerProcCurseur(TProcCurseur proc);

int CurseurEcran();     // the cursor shown now
QString PileCurseurs(); // the stack: numbers separated by blanks, the most recent first

void EmpilerCurseur(int curseur); // push the shown cursor, show this one
void DepilerCurseur();            // nothing when the stack is empty
void CurseurSablier();
void CurseurFleche();
void RestaurerCurseur();
void ReinitCurseur(int curseur); // empty the stack, show this one

// Shows a cursor while it lives and pops it at its end, whatever happens in between.
class TGardeCurseur
{
public:
    explicit TGardeCurseur(int curseur) { EmpilerCurseur(curseur); }
    ~TGardeCurseur() { RestaurerCurseur(); }
    TGardeCurseur(const TGardeCurseur&) = delete;
    TGardeCurseur& operator=(const TGardeCurseur&) = delete;
};
// Shows cursor 100 + whole part of 10 x fraction, the product limited to 0 .. 9.9.
void CurseurProgression(double fraction);

// ---------------------------------------------------------------------------
// Waits n milliseconds in slices of at most 50 ms (through Dormir), processing the
// application's events after each slice.
void Patienter(int ms);

} // namespace KQZR::Utils
