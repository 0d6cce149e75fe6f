/*
 * Exercises the numbered output texts, which are loaded from textesndc.txt and looked up by number
 * in the language in force. The first tests write small files of their own to fix the format, the
 * fallbacks, the error messages and the language choice. The later ones load the shipped file and
 * compare its French and English texts with each other and with the numbers that the sources ask
 * for. The loaded texts and the current language are shared state behind free functions, so each
 * test writes or selects its file before it asks for texts.
 */
#include "study/USelLangue.h"

#include "listing/ListagesTest.h"

#include "common/FichierInouvrable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <set>

using namespace USelLangue;

namespace {

// Shape of the file: language names up to the first empty line, then records made of a number and
// one ">text<" line per language, in the order of the names. Text after ";;" is a comment, blanks
// around a number are allowed and an empty line between records is optional. Record 3 comes twice
// on purpose, and both times its English text is empty.
const QString FichierDeuxLangues = QStringLiteral(";; textes d'essai\r\n"
                                                  "Français\r\n"
                                                  ";; un commentaire dans l'en-tête\r\n"
                                                  "English\r\n"
                                                  "\r\n"
                                                  "12\r\n"
                                                  ">douze< ;; le texte 12\r\n"
                                                  ">twelve<\r\n"
                                                  "\r\n"
                                                  "   3   \r\n"
                                                  ">un_deux<\r\n"
                                                  "><\r\n"
                                                  "4\r\n"
                                                  ">ligne 1$$$ligne 2<\r\n"
                                                  ">line 1$$$line 2<\r\n"
                                                  "3\r\n"
                                                  ">trois<\r\n"
                                                  "><\r\n");

class LanguesTest : public ListagesTest
{
protected:
    void Fichier(const QString& texte) { EcrireFichierProgramme(QStringLiteral("textesndc.txt"), texte); }
    QString Chemin() const { return Programme.filePath(QStringLiteral("textesndc.txt")); }
};

TEST_F(LanguesTest, TextsByNumberInTheCurrentLanguage)
{
    Fichier(FichierDeuxLangues);
    ASSERT_TRUE(ChargerTextesNdC(true));
    EXPECT_EQ(NbLanguesNdC(), 2);
    // Names are kept in lower case, although the file spells them "Français" and "English".
    EXPECT_EQ(LanguesNdC(), QStringLiteral("français\r\nenglish\r\n"));
    EXPECT_EQ(NomLangueSorties(), QStringLiteral("français"));
    // The second and third arguments are the blanks before and after the text, and the last one
    // adds " :". Here two blanks, "douze" and " :" give "  douze :".
    EXPECT_EQ(TexteNdC(12, 2, 0, true), QStringLiteral("  douze :"));
    EXPECT_EQ(TexteNdC(12, 0, 3, false), QStringLiteral("douze   "));
    // The name is matched without regard to case and turned into a position in the file's list, so
    // "ENGLISH" gives 1.
    DefinirLangueSorties(QStringLiteral("ENGLISH"));
    EXPECT_EQ(LangueSorties(), 1);
    EXPECT_EQ(TexteNdC(12, 0, 0, false), QStringLiteral("twelve"));
    // An empty English text falls back to the first language; a number given twice keeps its
    // last record; "_" is a TAB, "$$$" a line break.
    EXPECT_EQ(TexteNdC(3, 0, 0, false), QStringLiteral("trois"));
    EXPECT_EQ(TexteNdC(4, 0, 0, false), QStringLiteral("line 1\r\nline 2"));
    DefinirLangueSorties(QStringLiteral("klingon"));
    // An unknown name does not keep English: it selects the first language.
    EXPECT_EQ(LangueSorties(), 0);
    // The leading blank is put before the text as a whole, not before each of its lines.
    EXPECT_EQ(TexteNdC(4, 1, 0, false), QStringLiteral(" ligne 1\r\nligne 2"));
    // Numbers without a text, beyond the table or below 1: only the blanks and the colon.
    EXPECT_EQ(TexteNdC(7, 1, 1, true), QStringLiteral("  : "));
    EXPECT_EQ(TexteNdC(5000, 2, 0, false), QStringLiteral("  "));
    EXPECT_EQ(TexteNdC(-1, 0, 0, false), QString());
    EXPECT_TRUE(TextesMessages().isEmpty());
}

TEST_F(LanguesTest, TabInsideAText)
{
    Fichier(QStringLiteral("français\r\n\r\n1\r\n>un_deux_<\r\n"));
    ASSERT_TRUE(ChargerTextesNdC(false));
    EXPECT_EQ(TexteNdC(1, 0, 0, false), QStringLiteral("un\tdeux\t"));
    // The table is indexed by the text's number, so a single text numbered 1 needs two entries and
    // entry 0 holds no numbered text.
    EXPECT_EQ(TextesNdC().size(), 2u);
    // An entry holds one line per language, each closed by CR LF. The TABs have already replaced
    // the underscores at this stage.
    EXPECT_EQ(TextesNdC()[1], QStringLiteral("un\tdeux\t\r\n"));
}

TEST_F(LanguesTest, LineEndsOfAnySystem)
{
    // Bare LF line ends must still separate the languages from the records and one text line from
    // the next.
    Fichier(QStringLiteral("français\nenglish\n\n1\n>un<\n>one<\n"));
    ASSERT_TRUE(ChargerTextesNdC(false));
    DefinirLangueSorties(QStringLiteral("english"));
    EXPECT_EQ(TexteNdC(1, 0, 0, false), QStringLiteral("one"));
}

TEST_F(LanguesTest, MissingFile)
{
    // Loading with false fails without a message. The report comes when a text is asked for, and
    // the lookup then returns a visible notice instead of an empty string.
    EXPECT_FALSE(ChargerTextesNdC(false));
    EXPECT_TRUE(TextesMessages().isEmpty());
    EXPECT_EQ(TexteNdC(1, 0, 0, false), QStringLiteral("manque textesndc.txt"));
    ASSERT_EQ(TextesMessages().size(), 1);
    EXPECT_EQ(TextesMessages().first(),
              QStringLiteral("pas trouvé le fichier des textes de NdC : ") + Chemin());
    EXPECT_EQ(NomLangueSorties(), QStringLiteral("erreur"));
}

TEST_F(LanguesTest, MalformedFileKeepsTheTextsReadSoFar)
{
    const struct
    {
        // Each ending follows a valid record 1 and breaks the format in one way: a number that is
        // not one, number 0, a missing ">", a missing "<", a missing second language, and a number
        // too large for the table.
        const char* fin;
    } cas[] = {{"x\r\n>a<\r\n>b<\r\n"}, {"0\r\n>a<\r\n>b<\r\n"}, {"2\r\n>a<\r\nb<\r\n"},
               {"2\r\n>a\r\n>b<\r\n"},  {"2\r\n>a<\r\n"},        {"999999\r\n>a<\r\n>b<\r\n"}};
    for (const auto& c : cas) {
        // Messages pile up from one case to the next, and the check below expects exactly one per
        // case.
        KQZR::Utils::EffacerMessagesEnregistres();
        Fichier(QStringLiteral("français\r\nenglish\r\n\r\n1\r\n>un<\r\n>one<\r\n") +
                QString::fromUtf8(c.fin));
        EXPECT_FALSE(ChargerTextesNdC(true)) << c.fin;
        ASSERT_EQ(TextesMessages().size(), 1) << c.fin;
        EXPECT_EQ(TextesMessages().first(),
                  QStringLiteral("fichier des textes de NdC illisible : ") + Chemin());
        // The failed load must not throw away record 1, which was complete before the faulty one.
        EXPECT_EQ(TexteNdC(1, 0, 0, false), QStringLiteral("un")) << c.fin;
    }
}

TEST_F(LanguesTest, UnreadableFile)
{
    // The file is there but cannot be opened, which has to be reported as unreadable and not as
    // missing. It stands in the Config directory, so the loader must look there as well as in the
    // program directory.
    FichierInouvrable f(Config.filePath(QStringLiteral("textesndc.txt")));
    ASSERT_TRUE(f.Ok());
    EXPECT_FALSE(ChargerTextesNdC(true));
    ASSERT_EQ(TextesMessages().size(), 1);
    EXPECT_TRUE(
        TextesMessages().first().startsWith(QStringLiteral("fichier des textes de NdC illisible : ")));
}

TEST_F(LanguesTest, LanguageChoiceThroughTheDialog)
{
    Fichier(FichierDeuxLangues);
    QStringList vues;
    QString actuelleVue;
    // The handler receives the language names and the current one, writes its answer into the last
    // argument and returns true for OK. It captures local variables by reference, so it must be
    // replaced before the test ends, as happens below.
    FixerProcChoisirLangue([&](const QStringList& langues, const QString& actuelle, QString& choix) {
        vues = langues;
        actuelleVue = actuelle;
        choix = QStringLiteral("english");
        return true;
    });
    EXPECT_TRUE(ChoisirLangueSorties());
    EXPECT_EQ(vues, QStringList({QStringLiteral("français"), QStringLiteral("english")}));
    EXPECT_EQ(actuelleVue, QStringLiteral("français"));
    EXPECT_EQ(NomLangueSorties(), QStringLiteral("english"));
    FixerProcChoisirLangue([](const QStringList&, const QString&, QString& choix) {
        // The answer is filled in although the handler returns false: a cancelled dialog must
        // leave English in force whatever it wrote.
        choix = QStringLiteral("français");
        return false;
    });
    EXPECT_FALSE(ChoisirLangueSorties());
    EXPECT_EQ(NomLangueSorties(), QStringLiteral("english"));
    // Headless: OK on the current language.
    FixerProcChoisirLangue({});
    EXPECT_TRUE(ChoisirLangueSorties());
    EXPECT_EQ(NomLangueSorties(), QStringLiteral("english"));
}

// ---------------------------------------------------------------------------
// The shipped file.

// The numbers of the texts that the listings, the checks and the model ask for.
const int NumerosUtilises[] = {
    1,   2,   13,  14,  15,  19,  20,  23,  24,  25,  27,  28,  29,  30,  31,  32,  33,  35,  36,  37,  41,
    42,  43,  50,  51,  52,  53,  54,  55,  56,  57,  58,  60,  61,  70,  71,  74,  75,  76,  77,  78,  79,
    80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  101, 103, 104, 105,
    106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 125, 130, 131, 136, 137,
    138, 139, 140, 141, 142, 143, 144, 145, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162,
    163, 164, 165, 166, 167, 168, 169, 170, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186,
    187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 207, 208,
    209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 224, 225, 226, 227, 228, 229, 230,
    231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251,
    252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272,
    273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293,
    294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 316,
    317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 340, 343, 344, 345,
    346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 362, 363, 364, 365, 366, 367, 368,
    369, 370, 371, 372, 373, 374, 376, 377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390,
    391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410,
};

// The numbers that the program's sources ask for with a literal: TexteNdC(n, ...).
std::set<int> NumerosDesSources()
{
    std::set<int> r;
    const QString racine = QStringLiteral(TRAMVIK_DATA_DIR "/..");
    // Captures the number only when the first argument is a plain literal: "TexteNdC(12, 2" yields
    // 12, while a call with a variable yields nothing. Numbers reached that way have to be listed
    // in NumerosUtilises.
    const QRegularExpression appel(QStringLiteral("TexteNdC\\s*\\(\\s*(\\d+)\\s*,"));
    for (const char* dossier : {"foundation", "uikit", "model", "language", "engine", "results", "graphics",
                                "checks", "app", "plugins"}) {
        // Searches subdirectories too, but only .cpp files, so a call written in a header is not
        // collected.
        QDirIterator it(racine + QLatin1Char('/') + QLatin1String(dossier), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texte = QString::fromUtf8(f.readAll());
            for (auto m = appel.globalMatch(texte); m.hasNext();)
                r.insert(m.next().captured(1).toInt());
        }
    }
    return r;
}

class TextesLivresTest : public ListagesTest
{
protected:
    void SetUp() override
    {
        ListagesTest::SetUp();
        // Set after the base SetUp so that the shipped data directory is the one in force when a
        // test loads its texts.
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
    }
};

TEST_F(TextesLivresTest, ShippedFileLoadsCleanlyInFrenchThenEnglish)
{
    ASSERT_TRUE(ChargerTextesNdC(true));
    EXPECT_TRUE(TextesMessages().isEmpty());
    EXPECT_EQ(LanguesNdC(), QStringLiteral("français\r\nenglish\r\n"));
}

TEST_F(TextesLivresTest, EveryNumberAskedForHasAFrenchAndAnEnglishText)
{
    ASSERT_TRUE(ChargerTextesNdC(true));
    std::set<int> numeros(std::begin(NumerosUtilises), std::end(NumerosUtilises));
    const std::set<int> sources = NumerosDesSources();
    // The set merges both sources, so a number present in the list and in the code is checked
    // once.
    numeros.insert(sources.begin(), sources.end());
    const std::vector<QString>& t = TextesNdC();
    for (int n : numeros) {
        // An ASSERT, because the next lines index the table with n.
        ASSERT_LT(std::size_t(n), t.size()) << "texte " << n;
        const QString fr = KQZR::StringUtils::StrLigne(0, t[std::size_t(n)]);
        // The raw entry is read instead of calling TexteNdC, whose fallback to the first language
        // would hide a missing English text.
        const QString en = KQZR::StringUtils::StrLigne(1, t[std::size_t(n)]);
        EXPECT_FALSE(KQZR::StringUtils::Rogner(fr).isEmpty()) << "texte " << n << " sans français";
        EXPECT_FALSE(KQZR::StringUtils::Rogner(en).isEmpty()) << "texte " << n << " sans anglais";
    }
}

TEST_F(TextesLivresTest, FormatTextsHaveTheSamePlaceholdersInBothLanguages)
{
    ASSERT_TRUE(ChargerTextesNdC(true));
    // Matches a printf conversion: flags, an optional width, an optional precision, then a letter
    // or a second "%".
    const QRegularExpression conversion(QStringLiteral("%[-+ 0#]*(\\*|\\d+)?(\\.(\\*|\\d+))?[a-zA-Z%]"));
    auto conversions = [&](const QString& s) {
        QStringList r;
        for (auto it = conversion.globalMatch(s); it.hasNext();)
            r << it.next().captured(0).right(1);
        return r;
    };
    const std::vector<QString>& t = TextesNdC();
    for (std::size_t n = 1; n < t.size(); ++n) {
        const QString fr = KQZR::StringUtils::StrLigne(0, t[n]);
        const QString en = KQZR::StringUtils::StrLigne(1, t[n]);
        EXPECT_EQ(conversions(fr), conversions(en)) << "texte " << n;
    }
    // The header of a load case and its tail are formats of their own: their texts hold no "%".
    for (int n : {70, 71, 75, 196, 197, 199})
        EXPECT_FALSE(t[std::size_t(n)].contains(u'%')) << "texte " << n;
}

} // namespace
