#pragma once

#include "foundation/Exception.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>

// A file that cannot be opened, read or written (the message names the file and the reason).
class EErreurFichier : public Exception
{
public:
    using Exception::Exception;
};

// The text toolkit of the whole program: delimited lists, field readers, key=value lists, small
// conversions, whole text files and their encodings, embedded texts and packing.
//
// Conventions: positions in a text count from 1, item and line indices from 0. A parameter written
// `QString& texte` in a cutting routine is changed: what the routine returns is cut from its front
// (or back). An empty delimiter never matches. Lines are the items of a list delimited by CR LF.
namespace KQZR::StringUtils {

// ---------------------------------------------------------------------------
// Counting and positions

// Non-overlapping occurrences of d, scanning from position 1, counting those that begin at or
// before the limit (0: the whole text).
int NbOccurrences(const QString& texte, const QString& d, int limite = 0);
int NbOccurrencesC(const QString& texte, QChar c);
int NbCRLF(const QString& texte);
// 0 for the empty text, else the number of delimiters + 1.
int NbItems(const QString& texte, const QString& d);
int NbLignes(const QString& texte);
// Position (from 1) of the start of item n: just after the n-th delimiter, 1 for n = 0; 0 when the
// text is empty or has fewer than n delimiters. A negative n raises "PosNum : index négatif".
int PosNum(int n, const QString& texte, const QString& d);

// ---------------------------------------------------------------------------
// Cutting items off the front or the back

// The text before the first d, cut with the d; the whole text (then emptied) when d does not occur.
QString StrExtraire(QString& texte, const QString& d);
QString StrExtraireC(QString& texte, QChar c);
QString StrExtraireLigne(QString& texte);
// The text after the last d; the text is truncated just before that d.
QString StrExtraireDernier(QString& texte, const QString& d);
QString StrExtraireDernierC(QString& texte, QChar c);
// The first n characters, cut.
QString StrExtraireN(QString& texte, int n);
// Drops the last n characters (all of them when n >= the length).
void StrRaccourcir(QString& texte, int n);

// ---------------------------------------------------------------------------
// Reading items in place

// Item n; empty beyond the last item. A negative n raises "PosNum : index négatif".
QString StrItem(int n, const QString& texte, const QString& d);
QString StrItemC(int n, const QString& texte, QChar c);
QString StrLigne(int n, const QString& texte);
// Index of the first item equal to `item` (case-sensitive), -1 when none. The empty list holds one
// empty item.
int StrIndiceItem(const QString& item, const QString& liste, const QString& d);

// ---------------------------------------------------------------------------
// Editing lists (each returns the new list)

// Inserts (or, with `remplacer`, replaces) item n; beyond the end the list is padded with empty
// items. A negative n raises "StrInserer : index négatif".
QString StrInserer(int n, const QString& item, const QString& liste, bool remplacer, const QString& d);
QString StrModifierC(int n, const QString& item, const QString& liste, QChar c);
QString StrModifierLigne(int n, const QString& item, const QString& liste);
QString StrInsererC(int n, const QString& item, const QString& liste, QChar c);
QString StrInsererLigne(int n, const QString& item, const QString& liste);
// Appends the item; with `unique`, only when no equal item is there.
QString StrAjouter(const QString& item, const QString& liste, const QString& d, bool unique);
QString StrAjouterC(const QString& item, const QString& liste, QChar c, bool unique);
QString StrAjouterLigne(const QString& item, const QString& liste, bool unique);
// The list without item n. Raises "StrSupp : index négatif" or "StrSupp:index après la fin".
QString StrSupp(int n, const QString& liste, const QString& d);
QString StrSuppC(int n, const QString& liste, QChar c);
QString StrSuppLigne(int n, const QString& liste);
// The list without one trailing delimiter (every other item, empty ones included, kept).
QString StrSansDelimFinal(const QString& liste, const QString& d);

// Comparison of two items for StrTrier: negative, 0 or positive. `donnee` is passed through.
using TFonctionCompareStr = std::function<int(const QString& a, const QString& b, void* donnee)>;
// Sorts the items in place (quicksort, middle pivot, not stable); without a comparison the items
// compare by their UTF-16 code units.
void StrTrier(QString& liste, const QString& d, const TFonctionCompareStr& compare = {},
              void* donnee = nullptr);
void StrTrierLignes(QString& texte, const TFonctionCompareStr& compare = {}, void* donnee = nullptr);

// The text without any blank (U+0020) or no-break space (U+00A0).
QString StrSansBlancs(const QString& texte);

// The runtime's trim: characters up to U+0020 (blanks and control characters) cut at both ends, as
// the readers of records expect; QString::trimmed would also take Unicode spaces such as U+00A0.
QString Rogner(const QString& s);

// ---------------------------------------------------------------------------
// Field readers: each cuts the next field off the front of the text and returns it.

QString LireTab(QString& texte);
QString ExtraireTab(QString& texte);
QString LireMot(QString& texte);
// LireMot, then the rest loses its leading blanks and control characters.
QString LireMotTrim(QString& texte);
QString LireLigne(QString& texte);

// Typed readers: the field is trimmed (characters up to U+0020 at both ends) and converted; a real
// that cannot be read gives 0, an integer the caller's default. Reals use "." whatever the locale.
double LireTabReel(QString& texte);
double LireLigneReel(QString& texte);
double LireMotReel(QString& texte);
qint32 LireTabEntier(QString& texte, qint32 defaut);
qint32 LireMotEntier(QString& texte, qint32 defaut);
qint32 LireLigneEntier(QString& texte, qint32 defaut);
qint32 LireMotTrimEntier(QString& texte, qint32 defaut);
// Hexadecimal fields (HexVersEntier, 0 when invalid); a handle is quint32(LireTabHex(texte)).
qint32 LireTabHex(QString& texte);
qint32 LireMotHex(QString& texte);
// The strict integer conversion: the trimmed text must be a decimal 32-bit integer with an
// optional sign. TryStrToInt gives false (value 0) otherwise; StrToInt raises EConvertError.
bool TryStrToInt(const QString& texte, qint32& valeur);
qint32 StrToInt(const QString& texte);
// True when the trimmed field, in capitals, is "T".
bool LireTabBool(QString& texte);
bool LireLigneBool(QString& texte);

// ---------------------------------------------------------------------------
// Walking lines without cutting (a final CR LF ends the last line, it yields no empty line)

// False when pos (from 1) is past the end; otherwise the line starting at pos, and pos moves after
// its CR LF. Start with pos = 1.
bool ParcourirLignes(const QString& texte, QString& ligne, int& pos);
// index := 1, then LigneSuivanteIx.
void PremiereLigneIx(int& index, const QString& texte, QString& ligne);
// The line at index; index moves after its CR LF, or becomes 0 after the last line. Loop while
// index > 0.
void LigneSuivanteIx(int& index, const QString& texte, QString& ligne);

// ---------------------------------------------------------------------------
// Key lists: items "key" + sep + value

// The value of the first item of the key, empty when none. `ignorerCasse` folds A-Z only.
QString StrLireCle(const QString& cle, const QString& liste, const QString& d, bool ignorerCasse,
                   QChar sep = u'=');
QString StrLireCleLigne(const QString& cle, const QString& liste, bool ignorerCasse, QChar sep = u'=');
// The list with the key's value replaced in place, or the item appended. Trailing delimiters are
// dropped first; appending to the empty list gives d + key + sep + value (a leading delimiter).
QString StrEcrireCle(const QString& cle, const QString& liste, const QString& d, const QString& valeur,
                     bool ignorerCasse, QChar sep = u'=');
QString StrEcrireCleLigne(const QString& cle, const QString& liste, const QString& valeur, bool ignorerCasse,
                          QChar sep = u'=');
// The two-character code written just before "$" + key + "$$" in a keyword table; 0 when absent or
// when those two characters are not an integer.
int CodeMotCle(const QString& table, const QString& cle);

// ---------------------------------------------------------------------------
// Conversions

// The 4 bytes of a 32-bit value (a handle of UHandles, never an address), least significant first,
// each as two capital hexadecimal digits.
QString PtrVersHex(quint32 valeur);
// The inverse: pairs of hexadecimal digits (either case) into the bytes, stopping at the first
// invalid pair; the bytes not read stay 0.
quint32 HexVersPtr(const QString& texte);
// A hexadecimal number (no prefix, either case) that fits in 32 bits; 0 when invalid.
qint32 HexVersEntier(const QString& texte);
// 8 capital hexadecimal digits, most significant first.
QString EntierVersHex(qint32 valeur);
QChar MinusculeAscii(QChar c);

// ---------------------------------------------------------------------------
// The system ANSI code page (Windows-1252): the one 8-bit conversion of the program.

// Bytes 80-9F map as Windows-1252 does; its five undefined bytes give the same-valued control
// characters.
QString AnsiVersTexte(const QByteArray& octets);
// A character that Windows-1252 cannot represent becomes "?" (one per code point); `perte`, when
// given, tells whether that happened.
QByteArray TexteVersAnsi(const QString& texte, bool* perte = nullptr);

// ---------------------------------------------------------------------------
// Whole files

// Open modes of the loaders: access in the low bits, sharing in 0x70. Sharing cannot be refused to
// other programs here, so the sharing bits are accepted and ignored.
constexpr quint16 ModeLecture = 0x0000;
constexpr quint16 ModeLectureEcriture = 0x0002;
constexpr quint16 PartageLibre = 0x0040;
constexpr quint16 ModeLecturePartagee = ModeLecture | PartageLibre; // 64: what every caller uses

// The whole file; empty when it does not exist. 10 attempts, 100 ms apart; the failure of the
// last one raises EErreurFichier.
void ChargerOctets(const QString& nomFichier, quint16 mode, QByteArray& octets);
// Replaces the file by the bytes (a temporary file renamed over the old one, so that a failure
// leaves the old file whole). Raises EErreurFichier.
void EcrireOctets(const QByteArray& octets, const QString& nomFichier);
// Decodes a file's bytes: a byte-order mark (UTF-8, UTF-16 LE or BE), else UTF-8 when the bytes
// are valid UTF-8, else the ANSI code page. False only for plain 7-bit text without a mark.
bool DecoderOctets(const QByteArray& octets, QString& texte);
// Mode 'A': the ANSI code page, no mark; 'U': FF FE then UTF-16 LE. Other modes leave the bytes.
void CoderOctets(const QString& texte, QChar mode, QByteArray& octets);
// Loads a text file (DecoderOctets's result; false when the file is missing or empty). A file that
// cannot be opened or read is tried again after attempt x 500 ms; the last failure raises
// EErreurFichier and the text stays empty.
bool ChargerTexteN(const QString& nomFichier, QString& texte, int tentatives,
                   quint16 mode = ModeLecturePartagee);
bool ChargerTexte(const QString& nomFichier, QString& texte, quint16 mode = ModeLecturePartagee);
// The program's ordinary way to read a text file (100 attempts).
bool ChargerFichier(const QString& nomFichier, quint16 mode, QString& texte);
// ChargerFichier, then StrSansCommentaires.
bool ChargerSansCommentaires(const QString& nomFichier, bool sauterVides, QString& texte);
// Saves the text in the ANSI code page without mark; a text that the code page cannot hold whole is
// saved in UTF-8 with its byte-order mark instead, so that nothing is lost.
void RangerFichier(const QString& texte, const QString& nomFichier);
// Writes the 8-bit text byte for byte.
void RangerChaineAnsi(const QByteArray& texte, const QString& nomFichier);

// ---------------------------------------------------------------------------
// Comment lines (first character after leading blanks and control characters is ";")

// Cuts lines off the front until one that is no comment (and, with `sauterVides`, not blank);
// returns whether one was found; `ligne` is that line untrimmed, or empty.
bool LigneUtileSuivante(QString& texte, bool sauterVides, QString& ligne);
// The useful lines, each followed by CR LF.
QString StrSansCommentaires(const QString& texte, bool sauterVides);

// ---------------------------------------------------------------------------
// Embedded texts

// The delimited block: marker "< délimstr X >" (the first letter whose marker is not in the content;
// one more "_" before the letter per pass once all 26 occur), then CR LF, the content, the marker
// and CR LF; on one line: marker, content, marker.
QString EcrireDelimStr(const QString& contenu, bool surUneLigne = false);
// Cuts one delimited block off the front and gives its content. Any first line serves as the
// marker of a multi-line block; without its closing marker the content is the whole rest.
void LireDelimStr(QString& texte, bool surUneLigne, QString& contenu);
// The length-prefixed item: length in code units, one blank, the content.
QString StrFormerLg(const QString& contenu);
void StrExtraireLg(QString& texte, QString& contenu);

// ---------------------------------------------------------------------------
// Packing and encoding of 8-bit texts

// Mode 'C': each byte b of `clair` becomes "A" + (b mod 16), "A" + (b div 16) in `code`; mode 'D':
// the inverse. Any other mode raises "paramètre CD faux dans l'appel à CoderDecoderTexte".
void CoderDecoderTexte(QByteArray& clair, QByteArray& code, QChar mode);
// 'C' returns the packed text, 'D' the plain one; other modes raise as CoderDecoderTexte.
QByteArray CoderDecoder(const QByteArray& texte, QChar mode);
// Standard Base64 with "=" padding and no line breaks.
QString EncoderBase64(const QByteArray& texte);

} // namespace KQZR::StringUtils
