// Text files, encodings, the Windows-1252 pair, comment lines, embedded texts, packing and Base64.
// Byte fixtures are written out in hexadecimal from the formats themselves, never from our output.
#include "common/FichierInouvrable.h"
#include "common/MessageDe.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace KQZR::StringUtils;

namespace {

// Builds from a zero-terminated string, so a text that holds U+0000 can't come from one literal;
// the decoding cases append QChar(0) for that.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray Hex(const char* h)
{
    return QByteArray::fromHex(QByteArray(h));
}

// ASSERT_* leaves a function with a bare return, hence the void result. A failure here ends only
// this helper: the calling test goes on with whatever the disk holds. WriteOnly truncates, so a
// second call under the same name replaces the content.
void EcrireBrut(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

QByteArray LireBrut(const QString& nom)
{
    QFile f(nom);
    // An unreadable file gives a marker text, not an empty array, so it can't pass for an empty
    // file in a comparison.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(illisible)");
    return f.readAll();
}

// Records every wait instead of sleeping; `pendant` runs at each wait with its rank (from 1).
struct AttentesEnregistrees
{
    // Milliseconds, in the order requested; an empty vector shows that the loader never waited.
    std::vector<int> attentes;
    std::function<void(int)> pendant;
    // The procedure in place before this object, given back by the destructor.
    KQZR::Utils::TProcDormir ancien;

    // The installed lambda captures this, so the object must not be copied or moved while it is
    // active.
    AttentesEnregistrees()
    {
        ancien = KQZR::Utils::FixerProcDormir([this](int ms) {
            // Recorded before the hook runs, so the size passed on is the rank of the current
            // wait: 1 for the first.
            attentes.push_back(ms);
            if (pendant)
                pendant(int(attentes.size()));
        });
    }
    // Without this, later waits would call a lambda whose captured object is gone.
    ~AttentesEnregistrees() { KQZR::Utils::FixerProcDormir(ancien); }
};

} // namespace

// ---------------------------------------------------------------------------
// Windows-1252

TEST(StringUtilsAnsi, DecodesEightyToNinetyFAsWindows1252)
{
    // Windows-1252 at 80-9F; 81, 8D, 8F, 90 and 9D are undefined and keep their value.
    const char16_t attendu[32] = {
        u'€', 0x81, u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š', u'‹', u'Œ', 0x8D, u'Ž', 0x8F,
        0x90, u'‘', u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', 0x9D, u'ž', u'Ÿ',
    };
    // The table is indexed from 80: byte 85 is compared with attendu[5], the ellipsis.
    for (int b = 0x80; b <= 0x9F; ++b) {
        // The count-and-character constructor also makes a one-byte array from 00, which a C
        // string would lose.
        const QString t = AnsiVersTexte(QByteArray(1, char(b)));
        // A fatal check, since at(0) needs at least one character.
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t.at(0).unicode(), attendu[b - 0x80]) << std::hex << b;
    }
    // Outside 80-9F the byte is the code point itself: E9 gives U+00E9.
    for (int b : {0x00, 0x41, 0x7F, 0xA0, 0xE9, 0xFF})
        EXPECT_EQ(AnsiVersTexte(QByteArray(1, char(b))).at(0).unicode(), b) << std::hex << b;
}

TEST(StringUtilsAnsi, EveryByteRoundTrips)
{
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous += char(b);
    // Starts at the value not expected, so the check below fails if the function leaves the flag
    // alone.
    bool perte = true;
    // Holds for the five undefined bytes as well: decoding keeps their value and encoding takes it
    // back, so arbitrary bytes survive a trip through a text.
    EXPECT_EQ(TexteVersAnsi(AnsiVersTexte(tous), &perte), tous);
    EXPECT_FALSE(perte);
}

TEST(StringUtilsAnsi, UnrepresentableCharactersBecomeQuestionMarks)
{
    struct Cas
    {
        QString texte;
        QByteArray octets;
        bool perte;
    };
    // U+0080 can't become byte 80, because that byte decodes to the euro sign and would read back
    // as another character. U+0081 has no such rival and passes. A surrogate pair counts as one
    // lost character, so two code units give a single question mark.
    const Cas cas[] = {
        {S("caf\xC3\xA9 \xE2\x82\xAC"), Hex("636166E92080"), false},
        {S("\xCE\xA9"), QByteArray("?"), true},          // Greek capital omega
        {QString(QChar(0x0080)), QByteArray("?"), true}, // a C1 control that 1252 uses for €
        {QString(QChar(0x0081)), Hex("81"), false},      // undefined byte, kept
        {S("a\xF0\x9F\x98\x80"
           "b"),
         QByteArray("a?b"), true},                               // one character outside the BMP
        {QString(QChar(0xD800)) + u'x', QByteArray("?x"), true}, // an unpaired surrogate
        {S("\xC5\x93\xE2\x80\x94"), Hex("9C97"), false},         // œ —
    };
    for (const Cas& c : cas) {
        // Set to the opposite of the expected flag, so both outcomes must be written by the
        // function.
        bool perte = !c.perte;
        EXPECT_EQ(TexteVersAnsi(c.texte, &perte), c.octets) << c.texte.toStdString();
        EXPECT_EQ(perte, c.perte) << c.texte.toStdString();
    }
}

// ---------------------------------------------------------------------------
// Decoding

TEST(StringUtilsDecodage, MarksUtf8AndCodePage)
{
    struct Cas
    {
        const char* octets;
        QString texte;
        // In these cases false goes with empty or purely 7-bit input. A lone mark already gives
        // true, although its text is empty.
        bool resultat;
    };
    // Input that is not well-formed UTF-8 is read whole in the code page, not repaired. In E2822C,
    // E2 opens a three-byte sequence and 82 continues it, but 2C does not, so the three bytes
    // become â, ‚ and a comma.
    const Cas cas[] = {
        {"EFBBBF", S(""), true},
        {"616263", S("abc"), false}, // 7-bit: code page, false
        {"", S(""), false},
        {"E9", S("\xC3\xA9"), true},   // not UTF-8: é in the code page
        {"C3A9", S("\xC3\xA9"), true}, // UTF-8 without mark
        {"EFBBBFC3A9", S("\xC3\xA9"), true},
        {"EFBBBFEFBBBF41", QString(QChar(0xFEFF)) + u'A', true}, // only the first mark is one
        {"FFFE4100E900", S("A\xC3\xA9"), true},                  // UTF-16 LE
        {"FEFF00410000", S("A") + QChar(0), true},               // UTF-16 BE
        {"80", S("\xE2\x82\xAC"), true},
        {"C080", S("\xC3\x80\xE2\x82\xAC"), true},                         // overlong form: code page
        {"EDA080", S("\xC3\xAD\xC2\xA0\xE2\x82\xAC"), true},               // encoded surrogate: code page
        {"F4908080", S("\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"), true}, // above U+10FFFF
        {"F09F9880", S("\xF0\x9F\x98\x80"), true},                         // four-byte UTF-8
        {"E2822C", S("\xC3\xA2\xE2\x80\x9A,"), true},                      // cut sequence: code page
    };
    for (const Cas& c : cas) {
        // A non-empty start value shows that the output is replaced, even when the result is
        // false.
        QString t = S("avant");
        EXPECT_EQ(DecoderOctets(Hex(c.octets), t), c.resultat) << c.octets;
        EXPECT_EQ(t, c.texte) << c.octets;
    }
}

TEST(StringUtilsDecodage, CoderOctets)
{
    QByteArray o;
    // Mode U writes the mark FFFE, then each code unit with its low byte first: U+00E9 becomes
    // E900.
    CoderOctets(S("A\xC3\xA9"), u'U', o);
    EXPECT_EQ(o, Hex("FFFE4100E900"));
    // The array still holds the UTF-16 bytes; the result shows that they are replaced, not
    // extended, and that mode A writes no mark.
    CoderOctets(S("A\xC3\xA9\xE2\x82\xAC"), u'A', o);
    EXPECT_EQ(o, Hex("41E980"));
    o = "zz";
    // An unknown mode neither raises nor clears: the output keeps its former content.
    CoderOctets(S("abc"), u'X', o);
    EXPECT_EQ(o, QByteArray("zz"));
}

// ---------------------------------------------------------------------------
// Loading and saving

class StringUtilsFichiers : public ::testing::Test
{
protected:
    // Each test gets its own fixture, hence its own folder, deleted with its content at the end.
    // Tests can therefore reuse file names without seeing each other's files.
    QTemporaryDir dossier;
    // Only builds a path; nothing is created, and a subfolder in the name may not exist.
    QString Nom(const char* n) const { return dossier.filePath(QString::fromUtf8(n)); }
};

TEST_F(StringUtilsFichiers, LoadsWithTheRightEncodingAndResult)
{
    struct Cas
    {
        const char* octets;
        QString texte;
        bool resultat;
    };
    const Cas cas[] = {
        {"EFBBBF", S(""), true},
        {"6C69676E650D0A", S("ligne\r\n"), false},
        {"E9", S("\xC3\xA9"), true},
        {"", S(""), false}, // an empty file
    };
    // Installed so that an unexpected retry would be recorded instead of slowing the test; the
    // last check requires that there was none.
    AttentesEnregistrees attentes;
    for (const Cas& c : cas) {
        const QString nom = Nom("f.txt");
        EcrireBrut(nom, Hex(c.octets));
        QString t = S("avant");
        EXPECT_EQ(ChargerFichier(nom, ModeLecturePartagee, t), c.resultat) << c.octets;
        EXPECT_EQ(t, c.texte) << c.octets;
        QByteArray o = "avant";
        // The byte loader does not decode: a leading EFBBBF stays in its result, whereas the text
        // loader removes it.
        ChargerOctets(nom, ModeLecturePartagee, o);
        EXPECT_EQ(o, Hex(c.octets));
    }
    EXPECT_TRUE(attentes.attentes.empty());
}

// Absence is told apart from a file that exists but can't be opened: it gives false and an empty
// output at once, without a wait or an exception.
TEST_F(StringUtilsFichiers, MissingFileOrFolderIsNoError)
{
    AttentesEnregistrees attentes;
    QString t = S("avant");
    EXPECT_FALSE(ChargerFichier(Nom("absent.txt"), ModeLecturePartagee, t));
    EXPECT_TRUE(t.isEmpty());
    // The path of a folder is treated like a missing file.
    EXPECT_FALSE(ChargerTexte(dossier.path(), t));
    EXPECT_FALSE(ChargerTexteN(Nom("absent.txt"), t, 0));
    QByteArray o = "avant";
    // The byte loader has no result to report absence, so the caller only sees an emptied array.
    ChargerOctets(Nom("absent.txt"), ModeLecture, o);
    EXPECT_TRUE(o.isEmpty());
    EXPECT_TRUE(attentes.attentes.empty());
}

TEST_F(StringUtilsFichiers, RetriesAfterGrowingWaitsUntilTheFileOpens)
{
    const QString nom = Nom("occupe.txt");
    auto occupe = std::make_unique<FichierInouvrable>(nom);
    ASSERT_TRUE(occupe->Ok());
    AttentesEnregistrees attentes;
    // The file becomes readable during the second wait, so the third attempt succeeds.
    attentes.pendant = [&](int rang) {
        // The hook runs inside the wait, between two attempts. Attempts 1 and 2 have failed by the
        // second wait, and attempt 3 finds the file released and rewritten.
        if (rang == 2) {
            occupe->Liberer();
            EcrireBrut(nom, Hex("E9"));
        }
    };
    QString t;
    EXPECT_TRUE(ChargerFichier(nom, ModeLecturePartagee, t));
    EXPECT_EQ(t, S("\xC3\xA9"));
    // Wait number n lasts n x 500 ms, and a successful attempt is followed by none.
    EXPECT_EQ(attentes.attentes, (std::vector<int>{500, 1000}));
}

TEST_F(StringUtilsFichiers, LastFailedAttemptIsRaised)
{
    const QString nom = Nom("occupe.txt");
    FichierInouvrable occupe(nom);
    ASSERT_TRUE(occupe.Ok());
    AttentesEnregistrees attentes;
    QString t = S("avant");
    // The third argument is the number of attempts. The message is compared whole, so changing its
    // wording or the place of the file name breaks this test.
    EXPECT_EQ(MessageDe([&] { ChargerTexteN(nom, t, 4); }),
              S("Impossible d'ouvrir le fichier \"") + nom +
                  S("\" : le fichier ou son dossier est absent, protégé ou occupé"));
    // The output is already emptied when the exception leaves; the caller's former text is not
    // kept.
    EXPECT_TRUE(t.isEmpty());
    // Four attempts give three waits: after the last failure the loader raises at once.
    EXPECT_EQ(attentes.attentes, (std::vector<int>{500, 1000, 1500}));

    // The ordinary loader: 100 attempts, 99 waits adding up to 2,475 seconds.
    attentes.attentes.clear();
    EXPECT_THROW(ChargerFichier(nom, ModeLecturePartagee, t), EErreurFichier);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_EQ(attentes.attentes.size(), 99u);
    EXPECT_EQ(attentes.attentes.back(), 49500);
    long total = 0;
    for (int ms : attentes.attentes)
        total += ms;
    // 500 x (1 + 2 + ... + 99) = 500 x 4950 = 2,475,000 ms.
    EXPECT_EQ(total, 2475000);

    // The byte loader: 10 attempts, 100 ms apart.
    attentes.attentes.clear();
    QByteArray o;
    EXPECT_THROW(ChargerOctets(nom, ModeLecture, o), EErreurFichier);
    // Here the delay is constant, unlike the growing waits of the text loaders.
    EXPECT_EQ(attentes.attentes, std::vector<int>(9, 100));
}

TEST_F(StringUtilsFichiers, WrittenBytesReadBackIdentical)
{
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous += char(b);
    // Doubled to 512 bytes, so that zero, CR, LF and FF also occur well inside the data, where a
    // stop at zero or a line-end conversion would show.
    tous += tous;
    const QString nom = Nom("octets.bin");
    RangerChaineAnsi(tous, nom);
    EXPECT_EQ(LireBrut(nom), tous);
    QByteArray o;
    ChargerOctets(nom, ModeLecturePartagee, o);
    EXPECT_EQ(o, tous);
    EcrireOctets(QByteArray("court"), nom); // replaces, never appends
    EXPECT_EQ(LireBrut(nom), QByteArray("court"));
}

TEST_F(StringUtilsFichiers, TextsAreSavedInTheCodePage)
{
    struct Cas
    {
        QString texte;
        const char* octets;
    };
    // One character outside the code page moves the whole text to UTF-8: in the last case the euro
    // sign is written E282AC, although the code page has it as 80.
    const Cas cas[] = {
        {S("abc\r\n"), "6162630D0A"},
        {S("caf\xC3\xA9 \xE2\x82\xAC\r\n\xC5\x93"), "636166E920800D0A9C"},
        {S(""), ""},
        // Characters outside the code page: UTF-8 with its mark, so that nothing is lost.
        {S("\xCE\xA9 \xE2\x82\xAC"), "EFBBBFCEA920E282AC"},
    };
    for (const Cas& c : cas) {
        const QString nom = Nom("texte.txt");
        RangerFichier(c.texte, nom);
        const QByteArray ecrits = LireBrut(nom);
        EXPECT_EQ(ecrits, Hex(c.octets)) << c.octets;
        QString lu;
        // The result is ignored because it depends on the content: false for the 7-bit cases, even
        // though loading worked.
        ChargerFichier(nom, ModeLecturePartagee, lu);
        EXPECT_EQ(lu, c.texte) << c.octets;
        // Loading strips the UTF-8 mark and saving must put it back, so opening and saving a file
        // unchanged leaves its bytes alone.
        RangerFichier(lu, nom);
        EXPECT_EQ(LireBrut(nom), ecrits) << c.octets; // saved again: the same bytes
    }
}

TEST_F(StringUtilsFichiers, FailedSaveLeavesTheOldFileWhole)
{
    const QString nom = Nom("etude.txt");
    EcrireBrut(nom, QByteArray("ancien contenu"));

    // A file-size limit makes the write fail midway, as a full disk would.
    struct rlimit avant
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
    // Copying keeps the hard limit; only the soft one is lowered, which a process may raise again
    // without privileges.
    struct rlimit limite = avant;
    // 4096 bytes is well below both saves, 100,000 bytes and 50,000 one-byte characters, yet
    // leaves room for the write to begin.
    limite.rlim_cur = 4096;
    // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write
    // return an error that the save can report.
    auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    // Messages are collected first and checked once the limit is lifted, because the limit applies
    // to every file the process writes, including a test report.
    const QString message = MessageDe([&] { RangerChaineAnsi(QByteArray(100000, 'x'), nom); });
    const QString message2 = MessageDe([&] { RangerFichier(QString(50000, u'y'), nom); });
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, ancienSignal);

    EXPECT_TRUE(message.startsWith(S("Impossible d'écrire le fichier \"") + nom + S("\" : ")))
        << message.toStdString();
    EXPECT_TRUE(message2.startsWith(S("Impossible d'écrire le fichier \""))) << message2.toStdString();
    // The old bytes must survive both failed saves, so the target may not be truncated before the
    // new content is completely written.
    EXPECT_EQ(LireBrut(nom), QByteArray("ancien contenu"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList{S("etude.txt")});
}

TEST_F(StringUtilsFichiers, SaveIntoAMissingFolderRaises)
{
    const QString nom = Nom("absent/etude.txt");
    EXPECT_THROW(RangerFichier(S("x"), nom), EErreurFichier);
    // The save doesn't create the missing folder, nor leave a file in it.
    EXPECT_FALSE(QFile::exists(nom));
}

TEST_F(StringUtilsFichiers, LoadingWithoutComments)
{
    const QString nom = Nom("service.txt");
    // EA is ê in the code page and makes the bytes invalid as UTF-8, so the file is decoded in the
    // code page before its comments are removed.
    EcrireBrut(nom, QByteArray("; en-t\xEAte\r\nA\t1\r\n\r\n  ;x\r\nB\t2"));
    QString t;
    EXPECT_TRUE(ChargerSansCommentaires(nom, true, t));
    // With true the empty line goes along with the comments. The last line, which had no CR LF,
    // gains one.
    EXPECT_EQ(t, S("A\t1\r\nB\t2\r\n"));
    EXPECT_TRUE(ChargerSansCommentaires(nom, false, t));
    EXPECT_EQ(t, S("A\t1\r\n\r\nB\t2\r\n"));
}

// ---------------------------------------------------------------------------
// Comment lines

TEST(StringUtilsCommentaires, StrSansCommentaires)
{
    struct Cas
    {
        const char* texte;
        bool sauterVides;
        const char* resultat;
    };
    // A semicolon opens a comment only as the first non-blank character, so "a;b" is kept. Each
    // kept line is written with CR LF, even if the source lacked it. Lines of blanks count as
    // empty when sauterVides is true; otherwise their blanks are kept.
    const Cas cas[] = {
        {"a\r\n;c", false, "a\r\n\r\n"}, // trailing comments yield one final empty line
        {"  ;x\r\nb", false, "b\r\n"},
        {"\t;x", false, "\r\n"},
        {"a\r\n\r\nb", false, "a\r\n\r\nb\r\n"},
        {"a\r\n  \r\nb", true, "a\r\nb\r\n"},
        {"a\r\n  \r\nb", false, "a\r\n  \r\nb\r\n"},
        {"a;b", false, "a;b\r\n"},
        {"", false, ""},
        {"a\r\n", false, "a\r\n"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrSansCommentaires(S(c.texte), c.sauterVides), S(c.resultat)) << c.texte;
}

TEST(StringUtilsCommentaires, LigneUtileSuivante)
{
    QString t = S(";c\r\n   \r\n x \r\nfin");
    QString ligne;
    EXPECT_TRUE(LigneUtileSuivante(t, true, ligne));
    EXPECT_EQ(ligne, S(" x ")); // returned untrimmed
    // The skipped comment and blank line are consumed along with the returned one, so repeated
    // calls walk through the text.
    EXPECT_EQ(t, S("fin"));

    t = S(";c\r\n   \r\nfin");
    // With false a blank line counts as useful; only the comment is skipped.
    EXPECT_TRUE(LigneUtileSuivante(t, false, ligne));
    EXPECT_EQ(ligne, S("   "));

    t = S(";a\r\n;b");
    // When only comments remain, the result is false and both the line and the text end up empty.
    EXPECT_FALSE(LigneUtileSuivante(t, false, ligne));
    EXPECT_TRUE(ligne.isEmpty());
    EXPECT_TRUE(t.isEmpty());
}

// ---------------------------------------------------------------------------
// Delimited blocks and length-prefixed items

TEST(StringUtilsBlocs, ChoosesTheFirstFreeMarker)
{
    const QString marqueA = S("< délimstr A >");
    // Both markers are followed by CR LF, but nothing is added between content and closing marker,
    // so "abc" can be read back without a line end.
    EXPECT_EQ(EcrireDelimStr(S("abc")), S("< délimstr A >\r\nabc< délimstr A >\r\n"));
    EXPECT_EQ(EcrireDelimStr(S("abc"), true), S("< délimstr A >abc< délimstr A >"));
    // Marker A occurs in the content and would close the block too early, so B is taken.
    EXPECT_EQ(EcrireDelimStr(S("x") + marqueA + S("y")),
              S("< délimstr B >\r\nx< délimstr A >y< délimstr B >\r\n"));

    QString tous;
    for (char16_t l = u'A'; l <= u'Z'; ++l)
        tous += S("< délimstr ") + QChar(l) + S(" >\r\n");
    // Once A to Z are all taken, the letters start again behind an underscore, and each further
    // exhausted pass adds one more: _A, then __A.
    EXPECT_TRUE(EcrireDelimStr(tous).startsWith(S("< délimstr _A >\r\n")));
    EXPECT_TRUE(
        EcrireDelimStr(tous + S("< délimstr _A >"), true).startsWith(S("< délimstr _B >< délimstr A >")));
    QString deuxPasses = tous;
    for (char16_t l = u'A'; l <= u'Z'; ++l)
        deuxPasses += S("< délimstr _") + QChar(l) + S(" >");
    EXPECT_TRUE(EcrireDelimStr(deuxPasses).startsWith(S("< délimstr __A >\r\n")));
}

TEST(StringUtilsBlocs, BlockBytesOnDisk)
{
    // The marker's é is one byte E9 in the code page.
    QTemporaryDir dossier;
    const QString nom = dossier.filePath(S("bloc.txt"));
    RangerFichier(EcrireDelimStr(S("abc")), nom);
    EXPECT_EQ(LireBrut(nom), Hex("3C2064E96C696D7374722041203E0D0A"
                                 "616263"
                                 "3C2064E96C696D7374722041203E0D0A"));
    RangerFichier(StrFormerLg(S("a b\r\n")), nom);
    // The length 5 counts a, space, b, CR and LF; no line end follows the item.
    EXPECT_EQ(LireBrut(nom), Hex("35206120620D0A"));
}

TEST(StringUtilsBlocs, ReadingCutsExactlyTheBlock)
{
    QString t = S("< délimstr A >\r\nl1\r\nl2\r\n< délimstr A >\r\nreste");
    QString contenu;
    LireDelimStr(t, false, contenu);
    // The CR LF after the opening marker belongs to the marker, the one before the closing marker
    // to the content, and the one after it is consumed.
    EXPECT_EQ(contenu, S("l1\r\nl2\r\n"));
    EXPECT_EQ(t, S("reste"));

    // Any first line serves as the marker of a multi-line block.
    t = S("DEBUT\r\nxyz\r\nDEBUT\r\nreste");
    LireDelimStr(t, true, contenu);
    EXPECT_EQ(contenu, S("xyz\r\n"));
    EXPECT_EQ(t, S("reste"));

    // Without its closing marker the content is the whole rest.
    t = S("< délimstr A >\r\nabc");
    LireDelimStr(t, false, contenu);
    EXPECT_EQ(contenu, S("abc"));
    EXPECT_TRUE(t.isEmpty());

    t = S("< délimstr A >< délimstr A >suite");
    LireDelimStr(t, true, contenu);
    EXPECT_EQ(contenu, S(""));
    EXPECT_EQ(t, S("suite"));
}

TEST(StringUtilsBlocs, WrittenBlocksReadBack)
{
    // The awkward contents are a marker A, which forces another letter, a lone ">", the character
    // that ends a marker, and texts with and without a final line end.
    const QString contenus[] = {
        S(""), S("abc"), S("l1\r\nl2\r\n"), S("< délimstr A >\r\nx"), S("a > b"), S("sans fin de ligne"),
    };
    for (bool uneLigne : {false, true}) {
        for (const QString& c : contenus) {
            // The text placed behind the block shows whether the reader takes a character too many
            // or too few.
            QString t = EcrireDelimStr(c, uneLigne) + S("suite\r\n");
            QString lu;
            LireDelimStr(t, uneLigne, lu);
            EXPECT_EQ(lu, c) << c.toStdString() << " " << uneLigne;
            EXPECT_EQ(t, S("suite\r\n")) << c.toStdString() << " " << uneLigne;
        }
    }
}

TEST(StringUtilsBlocs, LengthPrefixedItems)
{
    EXPECT_EQ(StrFormerLg(S("abc")), S("3 abc"));
    EXPECT_EQ(StrFormerLg(S("")), S("0 "));
    EXPECT_EQ(StrFormerLg(S("\xF0\x9F\x98\x80")), S("2 \xF0\x9F\x98\x80")); // code units
    struct Cas
    {
        const char* texte;
        const char* contenu;
        const char* reste;
    };
    // An unreadable or negative length counts as 0, yet the prefix and its space are consumed: "x
    // abc" leaves "abc". A length beyond the end takes what there is. In "4 a b\r\nc" the four
    // units are a, space, b and CR, so the cut falls inside the CR LF.
    const Cas cas[] = {
        {"3 abcdef", "abc", "def"}, {"x abc", "", "abc"}, {"10 abc", "abc", ""},
        {"-1 abc", "", "abc"},      {"", "", ""},         {"4 a b\r\nc", "a b\r", "\nc"},
    };
    for (const Cas& c : cas) {
        QString t = S(c.texte);
        QString contenu = S("avant");
        StrExtraireLg(t, contenu);
        EXPECT_EQ(contenu, S(c.contenu)) << c.texte;
        EXPECT_EQ(t, S(c.reste)) << c.texte;
    }
    // Items follow each other without a separator: "6 x y\r\nz" is directly followed by "1 2". The
    // length alone finds the boundary, so contents may hold digits, blanks and line ends.
    QString t = StrFormerLg(S("x y\r\nz")) + StrFormerLg(S("2"));
    QString a, b;
    StrExtraireLg(t, a);
    StrExtraireLg(t, b);
    EXPECT_EQ(a, S("x y\r\nz"));
    EXPECT_EQ(b, S("2"));
    EXPECT_TRUE(t.isEmpty());
}

// ---------------------------------------------------------------------------
// Packing and Base64

TEST(StringUtilsCodage, PackingIntoCapitalLetters)
{
    QByteArray clair = Hex("4D");
    QByteArray code;
    CoderDecoderTexte(clair, code, u'C');
    // The low half comes first: 4D gives D = 13, letter N, then 4, letter E.
    EXPECT_EQ(code, QByteArray("NE"));
    clair.clear();
    CoderDecoderTexte(clair, code, u'D');
    EXPECT_EQ(clair, Hex("4D"));

    // Letters beyond P are accepted. Z is 25, hex 19, in the low place; in the high place 25 x 16
    // = 400 is cut to one byte, hex 90. For ZZ, 19 or 90 gives 99, where a sum would give A9.
    const std::pair<const char*, const char*> decodages[] = {
        {"NEA", "4D"},                             // a last odd letter is ignored
        {"", ""},      {"ZA", "19"}, {"AZ", "90"}, // (25 x 16) mod 256
        {"ZZ", "99"},                              // the two halves are or-ed, not added
        {"PP", "FF"},
    };
    for (const auto& [lettres, octets] : decodages)
        EXPECT_EQ(CoderDecoder(QByteArray(lettres), u'D'), Hex(octets)) << lettres;

    EXPECT_EQ(CoderDecoder(QByteArray("abc"), u'C'), QByteArray("BGCGDG"));
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous += char(b);
    const QByteArray emballe = CoderDecoder(tous, u'C');
    // Two letters for each byte, with P standing for the largest half, 15.
    EXPECT_EQ(emballe.size(), 512);
    for (char c : emballe)
        EXPECT_TRUE(c >= 'A' && c <= 'P');
    EXPECT_EQ(CoderDecoder(emballe, u'D'), tous);
}

TEST(StringUtilsCodage, WrongPackingModeRaises)
{
    const QString attendu = S("paramètre CD faux dans l'appel à CoderDecoderTexte");
    QByteArray a = "x", b;
    EXPECT_EQ(MessageDe([&] { CoderDecoderTexte(a, b, u'X'); }), attendu);
    // The mode is case-sensitive: a small c is refused like an unknown letter.
    EXPECT_EQ(MessageDe([&] { CoderDecoder(QByteArray("AB"), u'c'); }), attendu);
    // The source is unchanged after the exception.
    EXPECT_EQ(a, QByteArray("x"));
}

TEST(StringUtilsCodage, Base64)
{
    const std::pair<const char*, const char*> cas[] = {
        {"616263", "YWJj"}, {"6162", "YWI="}, {"61", "YQ=="}, {"", ""}, {"FFFEFD", "//79"},
    };
    for (const auto& [octets, texte] : cas)
        EXPECT_EQ(EncoderBase64(Hex(octets)), S(texte)) << octets;
    const QString long100 = EncoderBase64(QByteArray(100, 'z'));
    // 100 bytes make 34 groups of three, the last one padded, and 34 x 4 = 136 characters, with no
    // line breaks inserted.
    EXPECT_EQ(long100.size(), 136);
    EXPECT_FALSE(long100.contains(u'\n'));
}
