// Items, lists, field readers, line walking, key lists and hexadecimal conversions.
#include "common/MessageDe.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/UHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace KQZR::StringUtils;

namespace {

// Non-ASCII literals given as \x escapes must spell UTF-8 bytes, since they are decoded as such
// here.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(StringUtilsComptage, OccurrencesItemsAndLines)
{
    struct Cas
    {
        const char* texte;
        const char* d;
        // Last position, counted from 1, at which an occurrence still counts; 0 means no limit. In
        // "a;b;c" the delimiters stand at 2 and 4, so limit 3 counts one and limit 4 counts both.
        int limite;
        int occurrences;
        int items;
    };
    // Occurrences don't overlap: "aaa" holds "aa" once. A non-empty text has one item more than it
    // has delimiters, while the empty text has none. An empty delimiter never occurs and leaves
    // one item.
    const Cas cas[] = {
        {"a;b;", ";", 0, 2, 3},    {"", ";", 0, 0, 0},      {"aaaa", "aa", 0, 2, 3}, {"aaa", "aa", 0, 1, 2},
        {"a;b;c", ";", 2, 1, 3},   {"a;b;c", ";", 3, 1, 3}, {"a;b;c", ";", 4, 2, 3}, {"abc", "", 0, 0, 1},
        {"a::b::", "::", 0, 2, 3}, {";", ";", 0, 1, 2},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(NbOccurrences(S(c.texte), S(c.d), c.limite), c.occurrences) << c.texte << " / " << c.d;
        // NbItems takes no limit, so it finds three items in "a;b;c" whatever the limit of the
        // case.
        EXPECT_EQ(NbItems(S(c.texte), S(c.d)), c.items) << c.texte << " / " << c.d;
    }
    EXPECT_EQ(NbOccurrencesC(S("a;b;;"), u';'), 3);
    // Only the CR LF pair counts; the lone LF and the lone CR at the end are passed over.
    EXPECT_EQ(NbCRLF(S("a\r\nb\r\n\n\r")), 2);
    EXPECT_EQ(NbLignes(S("a\r\nb\r\n")), 3); // the final CR LF makes an empty last item
    EXPECT_EQ(NbLignes(QString()), 0);
}

TEST(StringUtilsComptage, PosNumGivesTheStartOfItemN)
{
    struct Cas
    {
        // Item indexes start at 0, whereas the positions returned start at 1, which leaves 0 free
        // to mean that there is no such item.
        int n;
        const char* texte;
        const char* d;
        int pos;
    };
    // In "a::b::c", b starts at 4 and c at 7. The empty last item of "a;b;" starts at 5, one past
    // the end of the text, so a caller must not read a character there unchecked.
    const Cas cas[] = {
        {0, "a;b", ";", 1}, {1, "a;b", ";", 3}, {2, "a;b", ";", 0},      {2, "a;b;", ";", 5},
        {0, "", ";", 0},    {1, "", ";", 0},    {2, "a::b::c", "::", 7}, {1, "abc", "", 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PosNum(c.n, S(c.texte), S(c.d)), c.pos) << c.n << " " << c.texte;
    // A negative index raises, while one past the last item merely gives 0.
    EXPECT_EQ(MessageDe([] { PosNum(-1, S("a;b"), S(";")); }), S("PosNum : index négatif"));
}

TEST(StringUtilsDecoupe, CuttingOffTheFront)
{
    struct Cas
    {
        const char* texte;
        const char* d;
        const char* rendu;
        const char* reste;
    };
    // The matched delimiter goes into neither part. If it is not found, the whole text is returned
    // and nothing remains.
    const Cas cas[] = {
        {"a;b;c", ";", "a", "b;c"}, {"abc", ";", "abc", ""},  {"", ";", "", ""},
        {";x", ";", "", "x"},       {"a::b", "::", "a", "b"}, {"abc", "", "abc", ""}, // empty d never matches
    };
    for (const Cas& c : cas) {
        QString t = S(c.texte);
        EXPECT_EQ(StrExtraire(t, S(c.d)), S(c.rendu)) << c.texte;
        EXPECT_EQ(t, S(c.reste)) << c.texte;
    }
    QString t = S("l1\r\nl2");
    EXPECT_EQ(StrExtraireLigne(t), S("l1"));
    // The last line needs no CR LF: it is returned whole and empties the text.
    EXPECT_EQ(StrExtraireLigne(t), S("l2"));
    EXPECT_TRUE(t.isEmpty());
    t = S("x\ty");
    EXPECT_EQ(StrExtraireC(t, u'\t'), S("x"));
    EXPECT_EQ(t, S("y"));
}

TEST(StringUtilsDecoupe, CuttingOffTheBack)
{
    struct Cas
    {
        const char* texte;
        const char* d;
        const char* rendu;
        const char* reste;
    };
    // The result is what follows the last delimiter. In "aaa" the last "aa" starts at 2, so
    // nothing follows it and "a" remains in front.
    const Cas cas[] = {
        {"a;b;c", ";", "c", "a;b"},
        {"abc", ";", "abc", ""},
        {"x;", ";", "", "x"},
        {"aaa", "aa", "", "a"}, // overlapping occurrences: the last one starts at position 2
    };
    for (const Cas& c : cas) {
        QString t = S(c.texte);
        EXPECT_EQ(StrExtraireDernier(t, S(c.d)), S(c.rendu)) << c.texte;
        EXPECT_EQ(t, S(c.reste)) << c.texte;
    }
    QString t = S("p/q/r");
    EXPECT_EQ(StrExtraireDernierC(t, u'/'), S("r"));
    EXPECT_EQ(t, S("p/q"));
}

TEST(StringUtilsDecoupe, CountedCuts)
{
    struct Cas
    {
        int n;
        const char* rendu;
        const char* reste;
        // What StrRaccourcir leaves: it drops n characters from the end, whereas StrExtraireN
        // takes them from the front.
        const char* raccourci;
    };
    // Counts are clamped: 9 acts like the full length 6, and a negative count like 0.
    const Cas cas[] = {
        {2, "ab", "cdef", "abcd"},   {6, "abcdef", "", ""},        {9, "abcdef", "", ""},
        {0, "", "abcdef", "abcdef"}, {-2, "", "abcdef", "abcdef"},
    };
    for (const Cas& c : cas) {
        QString t = S("abcdef");
        EXPECT_EQ(StrExtraireN(t, c.n), S(c.rendu)) << c.n;
        EXPECT_EQ(t, S(c.reste)) << c.n;
        QString r = S("abcdef");
        StrRaccourcir(r, c.n);
        EXPECT_EQ(r, S(c.raccourci)) << c.n;
    }
}

TEST(StringUtilsItems, ReadingItemN)
{
    struct Cas
    {
        int n;
        const char* texte;
        const char* d;
        const char* item;
    };
    // An item past the end reads as empty, just like one that exists and is empty. To tell them
    // apart, a caller needs PosNum, which gives 0 for the missing one.
    const Cas cas[] = {
        {2, "a;b", ";", ""},  {1, "a;;c", ";", ""}, {0, "", ";", ""},    {0, "a;b", ";", "a"},
        {1, "a;b", ";", "b"}, {2, "a;b;", ";", ""}, {9, "a;b", ";", ""}, {1, "a::b::c", "::", "b"},
        {0, ";x", ";", ""},   {1, ";x", ";", "x"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrItem(c.n, S(c.texte), S(c.d)), S(c.item)) << c.n << " " << c.texte;
    EXPECT_EQ(StrItemC(1, S("x\ty\tz"), u'\t'), S("y"));
    EXPECT_EQ(StrLigne(1, S("a\r\nb\r\n")), S("b"));
    EXPECT_EQ(StrLigne(2, S("a\r\nb\r\n")), S(""));
    // The message names PosNum, not StrItem: callers see the same error for a negative index from
    // either.
    EXPECT_EQ(MessageDe([] { StrItem(-1, S("a"), S(";")); }), S("PosNum : index négatif"));
}

TEST(StringUtilsItems, IndexOfAnItem)
{
    struct Cas
    {
        const char* item;
        const char* liste;
        int indice;
    };
    // Comparison is case-sensitive and on whole items, so "a" is not found inside "ab". The first
    // match wins. The empty item is found at 0 in the empty list, although NbItems counts no items
    // there.
    const Cas cas[] = {
        {"b", "a;b;b", 1}, {"B", "a;b;b", -1}, {"", "", 0}, // the empty list holds one empty item
        {"x", "", -1},     {"", "a;;c", 1},    {"c", "a;b;c", 2}, {"a", "ab;a", 1}, {"", "a;b", -1},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrIndiceItem(S(c.item), S(c.liste), S(";")), c.indice) << c.item << " in " << c.liste;
    EXPECT_EQ(StrIndiceItem(S("y"), S("x\r\ny"), S("\r\n")), 1);
}

TEST(StringUtilsEdition, InsertingAndReplacing)
{
    struct Cas
    {
        int n;
        const char* item;
        const char* liste;
        // True overwrites item n, false pushes it and its successors back by one.
        bool remplacer;
        const char* d;
        const char* resultat;
    };
    // Index 3 in "a;b" first needs an empty item 2, hence "a;b;;x". In the empty list index 0
    // gives just "x", while index 2 needs two empty items before it, hence ";;x".
    const Cas cas[] = {
        {3, "x", "a;b", false, ";", "a;b;;x"}, // padded with empty items
        {0, "x", "", false, ";", "x"},         {0, "x", "a;b", false, ";", "x;a;b"},
        {1, "x", "a;b", false, ";", "a;x;b"},  {2, "x", "a;b", false, ";", "a;b;x"},
        {1, "x", "a;b", true, ";", "a;x"},     {0, "x", "a;b", true, ";", "x;b"},
        {3, "x", "a;b", true, ";", "a;b;;x"}, // replacing beyond the end inserts
        {2, "x", "", false, ";", ";;x"},       {1, "", "a;b;c", true, ";", "a;;c"},
        {1, "x", "a::b", true, "::", "a::x"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrInserer(c.n, S(c.item), S(c.liste), c.remplacer, S(c.d)), S(c.resultat))
            << c.n << " " << c.item << " " << c.liste << " " << c.remplacer;
    // The StrModifier variants replace and the StrInserer ones insert, each with a fixed
    // delimiter; both take the index first.
    EXPECT_EQ(StrModifierC(1, S("X"), S("a\tb\tc"), u'\t'), S("a\tX\tc"));
    EXPECT_EQ(StrInsererC(1, S("X"), S("a\tb"), u'\t'), S("a\tX\tb"));
    EXPECT_EQ(StrModifierLigne(0, S("X"), S("a\r\nb")), S("X\r\nb"));
    // An index equal to the number of lines appends, with one CR LF and no padding.
    EXPECT_EQ(StrInsererLigne(2, S("X"), S("a\r\nb")), S("a\r\nb\r\nX"));
    EXPECT_EQ(MessageDe([] { StrInserer(-1, S("x"), S("a"), false, S(";")); }),
              S("StrInserer : index négatif"));
}

TEST(StringUtilsEdition, Appending)
{
    struct Cas
    {
        const char* item;
        const char* liste;
        // When true, an item already in the list leaves it unchanged; when false, duplicates are
        // accepted.
        bool unique;
        const char* resultat;
    };
    // No delimiter is put in front of the first item of an empty list. Adding an empty item to "a"
    // still adds the delimiter, giving "a;", which then counts as two items.
    const Cas cas[] = {
        {"c", "a;b", false, "a;b;c"}, {"x", "", false, "x"},       {"b", "a;b", true, "a;b"},
        {"b", "a;b", false, "a;b;b"}, {"c", "a;b", true, "a;b;c"}, {"", "", true, ""},
        {"", "a", false, "a;"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrAjouter(S(c.item), S(c.liste), S(";"), c.unique), S(c.resultat))
            << c.item << " " << c.liste;
    EXPECT_EQ(StrAjouterC(S("b"), S("a"), u'\t', false), S("a\tb"));
    EXPECT_EQ(StrAjouterLigne(S("b"), S("a\r\nb"), true), S("a\r\nb"));
    EXPECT_EQ(StrAjouterLigne(S("c"), S("a\r\nb"), true), S("a\r\nb\r\nc"));
}

TEST(StringUtilsEdition, Deleting)
{
    struct Cas
    {
        int n;
        const char* liste;
        const char* resultat;
    };
    // One delimiter goes with the item: the one after it for the first item, the one before it for
    // the last. Deleting item 0 of "x;" leaves the empty second item, that is, an empty text.
    // Index 0 is accepted on the empty list.
    const Cas cas[] = {
        {0, "x;", ""},      {0, "a;b", "b"}, {1, "a;b", "a"}, {1, "a;;c", "a;c"},
        {2, "a;b;", "a;b"}, {0, "", ""},     {0, "x", ""},    {0, ";b", "b"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrSupp(c.n, S(c.liste), S(";")), S(c.resultat)) << c.n << " " << c.liste;
    EXPECT_EQ(StrSuppC(0, S("a\tb"), u'\t'), S("b"));
    EXPECT_EQ(StrSuppLigne(1, S("a\r\nb\r\nc")), S("a\r\nc"));
    EXPECT_EQ(MessageDe([] { StrSupp(5, S("a;b"), S(";")); }), S("StrSupp:index après la fin"));
    // Index 2 is just past the two items. Insertion accepts that index, deletion raises, so the
    // two can't share a range check.
    EXPECT_EQ(MessageDe([] { StrSupp(2, S("a;b"), S(";")); }), S("StrSupp:index après la fin"));
    EXPECT_EQ(MessageDe([] { StrSupp(-1, S("a;b"), S(";")); }), S("StrSupp : index négatif"));
}

TEST(StringUtilsEdition, DroppingOneTrailingDelimiter)
{
    // Only one delimiter is removed: "a;b;;" keeps its empty third item. A leading one stays.
    const std::pair<const char*, const char*> cas[] = {
        {"a;b;", "a;b"}, {"a;b;;", "a;b;"}, {"a;b", "a;b"}, {"", ""}, {";", ""}, {";a", ";a"},
    };
    for (const auto& [liste, resultat] : cas)
        EXPECT_EQ(StrSansDelimFinal(S(liste), S(";")), S(resultat)) << liste;
}

TEST(StringUtilsTri, SortsItemsInPlace)
{
    struct Cas
    {
        const char* avant;
        const char* d;
        const char* apres;
    };
    // A trailing delimiter stands for an empty last item, which sorting moves to the front: "b;a;"
    // becomes ";a;b". Capitals come before small letters because code units are compared: B is 42
    // and a is 61 in hexadecimal. Duplicates are kept.
    const Cas cas[] = {
        {"c;a;b", ";", "a;b;c"},
        {"b;a;", ";", ";a;b"}, // the empty item sorts first
        {"x", ";", "x"},
        {"", ";", ""},
        {"B;a;C;b", ";", "B;C;a;b"}, // code units
        {"z::y::x", "::", "x::y::z"},
        {"b;a;b;a", ";", "a;a;b;b"},
    };
    for (const Cas& c : cas) {
        QString t = S(c.avant);
        StrTrier(t, S(c.d));
        EXPECT_EQ(t, S(c.apres)) << c.avant;
    }
    QString lignes = S("z\r\ny\r\nx");
    StrTrierLignes(lignes);
    EXPECT_EQ(lignes, S("x\r\ny\r\nz"));
}

TEST(StringUtilsTri, CallerComparisonReceivesItsData)
{
    // Its address goes through StrTrier as an untyped pointer, so the comparison must cast it back
    // to exactly this type.
    int appels = 0;
    const TFonctionCompareStr decroissant = [](const QString& a, const QString& b, void* donnee) {
        ++*static_cast<int*>(donnee);
        // Swapping the operands reverses the order.
        return b.compare(a);
    };
    QString t = S("2;10;1;3");
    StrTrier(t, S(";"), decroissant, &appels);
    // Compared as texts, "2" comes before "10" in descending order because only the first
    // differing character decides.
    EXPECT_EQ(t, S("3;2;10;1"));
    // The exact number of calls is left open, so another sorting method may be used.
    EXPECT_GT(appels, 0);

    const TFonctionCompareStr numerique = [](const QString& a, const QString& b, void*) {
        // A difference is enough for these small values; numbers of opposite sign near the 32-bit
        // limits would overflow it.
        return a.toInt() - b.toInt();
    };
    t = S("2;10;1;3");
    StrTrier(t, S(";"), numerique);
    EXPECT_EQ(t, S("1;2;3;10"));
}

TEST(StringUtilsTri, LargeShuffledListComesOutInOrder)
{
    std::vector<QString> items;
    // 7919 and 1000 have no common factor, so the 500 values are all different. The zero padding
    // makes text order agree with number order.
    for (int i = 0; i < 500; ++i)
        items.push_back(QString::asprintf("%05d", (i * 7919) % 1000));
    std::vector<QString> attendu = items;
    std::sort(attendu.begin(), attendu.end());
    // A fixed seed gives the same shuffle on each run with a given library, so a failure can be
    // reproduced.
    std::mt19937 gen(12345);
    std::shuffle(items.begin(), items.end(), gen);
    QString liste;
    // The delimiter goes before every item but the first; a trailing one would add an empty item
    // to the list.
    for (size_t i = 0; i < items.size(); ++i)
        liste += (i ? S("\t") : QString()) + items[i];
    StrTrier(liste, S("\t"));
    QString attenduTexte;
    for (size_t i = 0; i < attendu.size(); ++i)
        attenduTexte += (i ? S("\t") : QString()) + attendu[i];
    EXPECT_EQ(liste, attenduTexte);
}

TEST(StringUtilsTri, InconsistentComparisonDoesNotRunOffTheList)
{
    // Always "less": a faulty comparison must not make the sort read outside the items.
    const TFonctionCompareStr faux = [](const QString&, const QString&, void*) { return -1; };
    QString t = S("a;b;c;d;e;f;g");
    // The order that results is not checked, only that the sort returns with the items intact.
    StrTrier(t, S(";"), faux);
    // Sorting again in the default order gives a known sequence, so a lost, repeated or foreign
    // item would show.
    QString trie = t;
    StrTrier(trie, S(";"));
    EXPECT_EQ(trie, S("a;b;c;d;e;f;g")); // same items, whatever their order
}

TEST(StringUtilsItems, NoBlanks)
{
    // Ordinary and no-break spaces are removed, but the tab stays, so fields separated by tabs
    // remain separate.
    EXPECT_EQ(StrSansBlancs(S("a b\u00A0c\td ")), S("abc\td"));
}

TEST(StringUtilsLecteurs, ReadingARecordFieldByField)
{
    // Each reader cuts its field and the following tab off the front, so the calls must come in
    // the order of the fields. A reader that meets the wrong type would still consume its field.
    QString t = S("12\t3.5\t t \tabc\t1F");
    EXPECT_EQ(LireTabEntier(t, -1), 12);
    EXPECT_DOUBLE_EQ(LireTabReel(t), 3.5);
    EXPECT_TRUE(LireTabBool(t));
    EXPECT_EQ(ExtraireTab(t), S("abc"));
    EXPECT_EQ(LireTabHex(t), 0x1F);
    EXPECT_TRUE(t.isEmpty());
    // An exhausted text gives empty fields and the defaults.
    EXPECT_EQ(LireTab(t), S(""));
    EXPECT_EQ(LireTabEntier(t, -7), -7);
    EXPECT_EQ(LireTabReel(t), 0.0);
    EXPECT_FALSE(LireTabBool(t));
}

TEST(StringUtilsLecteurs, IntegerFields)
{
    struct Cas
    {
        const char* champ;
        qint32 valeur;
    };
    // A default that none of the valid cases equals, so a refused field can't be mistaken for a
    // value read.
    const qint32 D = -999;
    // Spaces and control characters around the number are ignored, hence 7 from a field with 01
    // and CR. A value outside 32 bits gives the default and doesn't wrap. Blanks between the sign
    // and the digits are refused.
    const Cas cas[] = {
        {"12a", D},
        {" 42 ", 42},
        {"-5", -5},
        {"+5", 5},
        {"", D},
        {"2147483647", std::numeric_limits<qint32>::max()},
        {"2147483648", D},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"1.0", D},
        {"\xC2\xA0"
         "12",
         D}, // a no-break space is no blank
        {" \x01"
         "7\r",
         7},
        {"- 5", D},
    };
    for (const Cas& c : cas) {
        QString t = S(c.champ);
        EXPECT_EQ(LireTabEntier(t, D), c.valeur) << c.champ;
    }
}

TEST(StringUtilsLecteurs, RealBooleanAndHexFields)
{
    // The decimal separator is the point: "3,25" is not read as 3 but refused whole, giving 0.
    const std::pair<const char*, double> reels[] = {
        {"3.25", 3.25}, {"3,25", 0}, {" 1e3 ", 1000}, {"x", 0}, {"-0.5", -0.5}, {"", 0},
    };
    for (const auto& [champ, v] : reels) {
        QString t = S(champ);
        EXPECT_DOUBLE_EQ(LireTabReel(t), v) << champ;
    }
    // Only the single letter t, small or capital and with blanks allowed around it, is true;
    // "TRUE" and "1" are false.
    const std::pair<const char*, bool> booleens[] = {
        {" t ", true}, {"T", true}, {"TRUE", false}, {"F", false}, {"", false}, {"1", false},
    };
    for (const auto& [champ, v] : booleens) {
        QString t = S(champ);
        EXPECT_EQ(LireTabBool(t), v) << champ;
    }
    // Eight digits fill all 32 bits, so FFFFFFFF comes back as the signed value -1 and not as an
    // error.
    const std::pair<const char*, qint32> hex[] = {
        {" 1f ", 31}, {"zz", 0}, {"FFFFFFFF", -1}, {"", 0}, {"10 ", 16},
    };
    for (const auto& [champ, v] : hex) {
        QString t = S(champ);
        EXPECT_EQ(LireTabHex(t), v) << champ;
    }
    QString t = S("FFFFFFFF\t");
    // The conversion to unsigned recovers the full 32-bit pattern that the signed result carries.
    EXPECT_EQ(quint32(LireTabHex(t)), 0xFFFFFFFFu); // the handle form
    t = S("ff 10");
    EXPECT_EQ(LireMotHex(t), 255);
    EXPECT_EQ(LireMotHex(t), 16);
}

TEST(StringUtilsLecteurs, WordsWithAndWithoutTrimming)
{
    QString t = S("a   b c");
    EXPECT_EQ(LireMot(t), S("a"));
    // Only one of the three blanks is consumed; the next plain read would return an empty word.
    EXPECT_EQ(t, S("  b c"));
    t = S("a \t  b c");
    EXPECT_EQ(LireMotTrim(t), S("a"));
    // The whole run of spaces and tabs after the word is consumed, so the next word starts at
    // once.
    EXPECT_EQ(t, S("b c"));

    // Several blanks: the plain word reader sees empty words, the trimming one does not.
    t = S("12  34");
    EXPECT_EQ(LireMotEntier(t, -1), 12);
    // The second space ends an empty word, which gives the default; 34 is only reached by the
    // third call.
    EXPECT_EQ(LireMotEntier(t, -1), -1);
    EXPECT_EQ(LireMotEntier(t, -1), 34);
    t = S("12  34");
    EXPECT_EQ(LireMotTrimEntier(t, -1), 12);
    EXPECT_EQ(LireMotTrimEntier(t, -1), 34);
    t = S("1.5   2.5");
    // Unlike LireMotEntier, the real reader skips the whole run of blanks, so two calls are enough
    // here.
    EXPECT_DOUBLE_EQ(LireMotReel(t), 1.5);
    EXPECT_DOUBLE_EQ(LireMotReel(t), 2.5);
    EXPECT_TRUE(t.isEmpty());
}

TEST(StringUtilsLecteurs, LineFields)
{
    QString t = S("7\r\n2.5\r\n t\r\nreste");
    EXPECT_EQ(LireLigneEntier(t, 0), 7);
    EXPECT_DOUBLE_EQ(LireLigneReel(t), 2.5);
    EXPECT_TRUE(LireLigneBool(t));
    // The last line has no CR LF; reading it empties the text.
    EXPECT_EQ(LireLigne(t), S("reste"));
    EXPECT_TRUE(t.isEmpty());
}

TEST(StringUtilsLignes, ParcourirLignes)
{
    struct Cas
    {
        const char* texte;
        std::vector<const char*> lignes;
        // Value of pos after each call: the start of the next line, counted from 1. After a last
        // line without CR LF it advances as if there were one: for "xy", 1 + 2 + 2 = 5.
        std::vector<int> positions;
    };
    const Cas cas[] = {
        {"a\r\n\r\nb\r\n", {"a", "", "b"}, {4, 6, 9}},
        {"a\r\nb", {"a", "b"}, {4, 7}},
        {"", {}, {}},
        {"\r\n", {""}, {3}},
        {"xy", {"xy"}, {5}},
    };
    for (const Cas& c : cas) {
        const QString texte = S(c.texte);
        // The walk starts at 1 and the function keeps its whole state in pos; the text itself is
        // not cut.
        int pos = 1;
        QString ligne;
        std::vector<QString> lues;
        std::vector<int> positions;
        // A final CR LF yields no extra empty line, so "\r\n" gives one line. NbLignes counts
        // differently: "a\r\nb\r\n" has three there.
        while (ParcourirLignes(texte, ligne, pos)) {
            lues.push_back(ligne);
            positions.push_back(pos);
        }
        // Fatal, because the loop below indexes both vectors by the number of lines read.
        ASSERT_EQ(lues.size(), c.lignes.size()) << c.texte;
        for (size_t i = 0; i < lues.size(); ++i)
            EXPECT_EQ(lues[i], S(c.lignes[i])) << c.texte << " line " << i;
        EXPECT_EQ(positions, c.positions) << c.texte;
    }
}

TEST(StringUtilsLignes, LigneSuivanteIx)
{
    struct Cas
    {
        const char* texte;
        std::vector<const char*> lignes;
        // Start of the next line, counted from 1, or 0 once the line just returned was the last.
        std::vector<int> index;
    };
    const Cas cas[] = {
        {"a\r\nb", {"a", "b"}, {4, 0}},
        {"a\r\nb\r\n", {"a", "b"}, {4, 0}}, // the final CR LF ends the last line
        {"a\r\n\r\nb", {"a", "", "b"}, {4, 6, 0}},
        {"x", {"x"}, {0}},
        {"", {""}, {0}},
    };
    for (const Cas& c : cas) {
        const QString texte = S(c.texte);
        int ix = 0;
        QString ligne;
        std::vector<QString> lues;
        std::vector<int> index;
        // The first line is returned before any test for the end, so the empty text gives one
        // empty line here, whereas ParcourirLignes gives none.
        PremiereLigneIx(ix, texte, ligne);
        lues.push_back(ligne);
        index.push_back(ix);
        // Zero must be tested before each further call, since it is the only sign that the lines
        // have run out.
        while (ix > 0) {
            LigneSuivanteIx(ix, texte, ligne);
            lues.push_back(ligne);
            index.push_back(ix);
        }
        ASSERT_EQ(lues.size(), c.lignes.size()) << c.texte;
        for (size_t i = 0; i < lues.size(); ++i)
            EXPECT_EQ(lues[i], S(c.lignes[i])) << c.texte << " line " << i;
        EXPECT_EQ(index, c.index) << c.texte;
    }
}

TEST(StringUtilsCles, ReadingAKey)
{
    struct Cas
    {
        const char* cle;
        const char* liste;
        const char* d;
        bool ignorerCasse;
        char sep;
        const char* valeur;
    };
    // The value is everything after the key's separator, so "b:x=y" gives "x=y". An absent key and
    // a key with an empty value both give an empty text. With duplicate keys the first one wins.
    const Cas cas[] = {
        {"Nom", "nom=1", "\r\n", false, '=', ""},
        {"Nom", "nom=1", "\r\n", true, '=', "1"},
        {"b", "a=1;b=2;c=3", ";", false, '=', "2"},
        {"c", "a=1;b=2;c=3", ";", false, '=', "3"},
        {"d", "a=1;b=2;c=3", ";", false, '=', ""},
        {"a", "xa=1;a=2", ";", false, '=', "2"}, // whole keys only
        {"a", "a=;b=2", ";", false, '=', ""},
        {"b", "a:1;b:x=y", ";", false, ':', "x=y"},
        {"\xC3\x89", "\xC3\xA9=1", ";", true, '=', ""}, // only A-Z are folded
        {"k", ";k=v", ";", false, '=', "v"},            // the list that StrEcrireCle gives for an empty one
        {"A", "A=1\r\nA=2", "\r\n", false, '=', "1"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrLireCle(S(c.cle), S(c.liste), S(c.d), c.ignorerCasse, QChar(c.sep)), S(c.valeur))
            << c.cle << " in " << c.liste;
    EXPECT_EQ(StrLireCleLigne(S("B"), S("A=1\r\nB=3\r\n"), false), S("3"));
}

TEST(StringUtilsCles, WritingAKey)
{
    struct Cas
    {
        const char* cle;
        const char* liste;
        const char* d;
        const char* valeur;
        bool ignorerCasse;
        const char* resultat;
    };
    // A key that exists has only its value replaced, in place; otherwise key and value are
    // appended behind a delimiter. Trailing delimiters go first: "a=1;;" becomes "a=1", then
    // "a=1;b=x". The empty list therefore starts with a delimiter, which StrLireCle reads as an
    // empty first item.
    const Cas cas[] = {
        {"A", "A=1\r\nB=3\r\n", "\r\n", "2", false, "A=2\r\nB=3"},
        {"A", "", "\r\n", "2", false, "\r\nA=2"}, // appending to the empty list: a leading delimiter
        {"A", "x", "\r\n", "2", false, "x\r\nA=2"},
        {"a", "A=1\r\nB=3", "\r\n", "9", true, "A=9\r\nB=3"}, // the key keeps its spelling
        {"a", "A=1", "\r\n", "9", false, "A=1\r\na=9"},
        {"b", "a=1;b=2;c=3", ";", "x", false, "a=1;b=x;c=3"},
        {"c", "a=1;b=2;c=3", ";", "", false, "a=1;b=2;c="},
        {"b", "a=1;;", ";", "x", false, "a=1;b=x"}, // every trailing delimiter dropped first
        {"k", "", ";", "v", false, ";k=v"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrEcrireCle(S(c.cle), S(c.liste), S(c.d), S(c.valeur), c.ignorerCasse), S(c.resultat))
            << c.cle << " in " << c.liste;
    EXPECT_EQ(StrEcrireCleLigne(S("B"), S("A=1\r\nB=3"), S("4"), false), S("A=1\r\nB=4"));
    // The separator may be given last; here both the existing line and the appended one use a
    // colon.
    EXPECT_EQ(StrEcrireCleLigne(S("B"), S("A:1"), S("4"), false, u':'), S("A:1\r\nB:4"));
}

TEST(StringUtilsCles, CodeMotCle)
{
    // Each entry is a code, a dollar sign, the key and two dollar signs. The third entry has a
    // code that is not a number, the last one a blank before its code.
    const QString table = S("07$XX$$12$YY$$ab$KK$$ 5$K$$");
    // Zero stands for an unknown key as well as for an unreadable code, so it can't serve as a
    // code of its own. Keys match whole: X is not found in XX.
    const std::pair<const char*, int> cas[] = {
        {"XX", 7}, {"YY", 12}, {"ZZ", 0}, {"KK", 0}, {"K", 5}, {"X", 0},
    };
    for (const auto& [cle, code] : cas)
        EXPECT_EQ(CodeMotCle(table, S(cle)), code) << cle;
    EXPECT_EQ(CodeMotCle(S("$AB$$"), S("AB")), 0); // no code before the first key
}

TEST(StringUtilsConversions, PointerTextsAreLeastSignificantByteFirst)
{
    // The bytes of 0102030A are written from the low end: 0A, 03, 02, 01.
    EXPECT_EQ(PtrVersHex(0x0102030Au), S("0A030201"));
    EXPECT_EQ(PtrVersHex(0u), S("00000000"));
    EXPECT_EQ(PtrVersHex(0xFFFFFFFEu), S("FEFFFFFF"));
    // Reading stops at the first pair that is not hexadecimal: "0A03zz01" keeps 0A and 03, and the
    // 01 behind is not used. An incomplete last pair is ignored, and so is anything after eight
    // digits.
    const std::pair<const char*, quint32> lus[] = {
        {"0A030201", 0x0102030Au},
        {"0a030201", 0x0102030Au},
        {"0A03zz01", 0x0000030Au},
        {"0A0", 0x0000000Au},
        {"", 0u},
        {"FEFFFFFF", 0xFFFFFFFEu},
        {"0A030201FF", 0x0102030Au},
    };
    for (const auto& [texte, v] : lus)
        EXPECT_EQ(HexVersPtr(S(texte)), v) << texte;

    // A handle written and read back reaches the same object.
    int objet = 0;
    const quint32 h = UHandles::HandleDe(&objet);
    EXPECT_EQ(UHandles::PointeurDe<int>(HexVersPtr(PtrVersHex(h))), &objet);
    // The handle refers to a local variable, so it must be released before that variable goes out
    // of scope.
    UHandles::LibererHandle(&objet);
}

TEST(StringUtilsConversions, HexadecimalIntegers)
{
    // The limit is on the value, not the number of digits: "00000000FF" is 255, but "100000000"
    // needs 33 bits and gives 0. Blanks are refused here, whereas LireTabHex trims its field
    // first.
    const std::pair<const char*, qint32> lus[] = {
        {"1F", 31},       {"1f", 31},  {"FFFFFFFF", -1}, {"7FFFFFFF", std::numeric_limits<qint32>::max()},
        {"100000000", 0}, {"0x1F", 0}, {"", 0},          {"00000000FF", 255},
        {" 1F", 0},       {"G", 0},
    };
    for (const auto& [texte, v] : lus)
        EXPECT_EQ(HexVersEntier(S(texte)), v) << texte;
    EXPECT_EQ(EntierVersHex(255), S("000000FF"));
    EXPECT_EQ(EntierVersHex(-1), S("FFFFFFFF"));
    EXPECT_EQ(EntierVersHex(0x12AB), S("000012AB"));
    // A negative number passes through its 32-bit pattern and returns with its sign.
    EXPECT_EQ(HexVersEntier(EntierVersHex(-123456)), -123456);
}

TEST(StringUtilsConversions, MinusculeAscii)
{
    // @ and [ are the characters just before A and just after Z, so they test both ends of the
    // range. É stays as it is, being outside ASCII.
    const std::pair<char16_t, char16_t> cas[] = {
        {u'A', u'a'}, {u'Z', u'z'}, {u'a', u'a'}, {u'@', u'@'}, {u'[', u'['}, {u'\u00C9', u'\u00C9'},
    };
    for (const auto& [c, r] : cas)
        EXPECT_EQ(MinusculeAscii(QChar(c)), QChar(r)) << int(c);
}

TEST(StringUtilsConversions, StrictIntegers)
{
    struct Cas
    {
        const char* texte;
        bool ok;
        qint32 valeur;
    };
    const Cas cas[] = {
        {"12", true, 12},
        {" -3\t", true, -3},
        {"+4", true, 4},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<qint32>::min()},
        {"2147483648", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1 2", false, 0},
        {"6a", false, 0},
        {"0x10", false, 0},
    };
    for (const Cas& c : cas) {
        // Neither a valid result nor the failure value, so the check shows that a failed
        // conversion sets 0.
        qint32 v = 99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.texte), v), c.ok) << c.texte;
        EXPECT_EQ(v, c.valeur) << c.texte;
        if (c.ok) {
            EXPECT_EQ(StrToInt(QString::fromUtf8(c.texte)), c.valeur) << c.texte;
        } else {
            // StrToInt accepts and refuses the same texts as TryStrToInt but raises, so a text
            // that may be wrong needs one form or a handler for the other.
            EXPECT_THROW(StrToInt(QString::fromUtf8(c.texte)), EConvertError) << c.texte;
        }
    }
}
