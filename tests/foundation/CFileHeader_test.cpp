// The file header in front of a file's payload: its lines, encodings, streams and the checksum
// that tells a change. Byte fixtures are written from the layout itself.
#include "foundation/CFileHeader.h"

#include "common/FichiersBruts.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// First line of a header. It must match in full: the recognition test below refuses a file holding
// only its beginning.
const QByteArray Magique = "TFileHeader V1.00 030504 01234qzrolvo43210";

void EcrireBrut(const QString& nom, const QByteArray& octets)
{
    ASSERT_TRUE(EcrireOctetsBruts(nom, octets));
}

QByteArray LireBrut(const QString& nom)
{
    return LireOctetsBruts(nom);
}

// Puts the FF FE mark first, then a zero byte after each character: 'T' becomes 54 00. Meant for
// 7-bit text, as the magic line is.
QByteArray Utf16LE(const QByteArray& ascii)
{
    QByteArray r("\xFF\xFE", 2);
    for (char c : ascii) {
        r += c;
        r += '\0';
    }
    return r;
}

class FileHeaderTest : public ::testing::Test
{
protected:
    // The message list is shared between tests, so it is emptied first and a count covers this
    // test alone. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::EffacerMessagesEnregistres();
    }

    QString Chemin(const char* nom) const { return Dossier.filePath(QLatin1String(nom)); }

    // The fixture is built anew for each test, so neither files nor properties pass from one to
    // the next.
    QTemporaryDir Dossier;
    TFileHeader FH;
};

} // namespace

TEST_F(FileHeaderTest, SavedHeaderIsMagicLinePropertiesEmptyLineThenPayload)
{
    FH.SetValeur(QStringLiteral("auteur"), QStringLiteral("Élise"));
    // A line break inside a value would end its property line in the file, so it is stored as the
    // single byte 07 and turned back into CR LF on reading.
    FH.SetValeur(QStringLiteral("comments"), QStringLiteral("ligne 1\r\nligne 2"));
    const QString f = Chemin("a.tvk");
    FH.SaveToFile(f, QStringLiteral("contenu"));
    // The accented capital takes one byte, C9: the header lines are written in an 8-bit code page,
    // not in UTF-8.
    EXPECT_EQ(LireBrut(f), Magique + "\r\nauteur=\xC9lise\r\ncomments=ligne 1\x07ligne 2\r\n\r\ncontenu");

    TFileHeader relu;
    QString payload;
    relu.LoadFromFile(f, payload);
    EXPECT_EQ(payload, QStringLiteral("contenu"));
    EXPECT_EQ(relu.NbValeurs(), 2);
    EXPECT_EQ(relu.GetNom(1), QStringLiteral("comments"));
    EXPECT_EQ(relu.GetValeur(QStringLiteral("comments")), QStringLiteral("ligne 1\r\nligne 2"));
    EXPECT_EQ(relu.GetValeur(QStringLiteral("AUTEUR")), QStringLiteral("Élise")); // names ignore case
    EXPECT_EQ(relu.GetValeur(QStringLiteral("absent")), QString());
    EXPECT_FALSE(relu.Modified());
    // Two values have the indexes 0 and 1; index 2 is past the end and throws instead of giving an
    // empty name.
    EXPECT_THROW(relu.GetNom(2), Exception);
}

TEST_F(FileHeaderTest, EveryKindOfLineBreakInAValueBecomesOneBel)
{
    // CR LF counts as one break, so three breaks give three BELs and not four.
    FH.SetValeur(QStringLiteral("v"), QStringLiteral("a\r\nb\rc\nd"));
    // The literal is cut after each \x07 because b, c and d are hexadecimal digits: written
    // together, \x07b would be read as one character code.
    EXPECT_EQ(FH.Strings().at(0), QStringLiteral("v=a\x07"
                                                 "b\x07"
                                                 "c\x07"
                                                 "d"));
    // The name is found whatever its case: the value is replaced in place and the first spelling,
    // v, is kept.
    FH.SetValeur(QStringLiteral("V"), QStringLiteral("x"));
    EXPECT_EQ(FH.Strings(), QStringList{QStringLiteral("v=x")});
    // Only the first = separates name from value, so a value may contain one.
    FH.SetValeur(QStringLiteral("w"), QStringLiteral("y=z"));
    EXPECT_EQ(FH.GetValeur(QStringLiteral("w")), QStringLiteral("y=z"));
    EXPECT_EQ(FH.IndexNom(QStringLiteral("W")), 1);
}

// Modified compares the current properties with a reference taken at Init or at a save; it is not
// a flag raised by each change.
TEST_F(FileHeaderTest, ModifiedFollowsTheChecksumOfTheProperties)
{
    FH.Init();
    EXPECT_FALSE(FH.Modified());
    FH.SetValeur(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_TRUE(FH.Modified());
    FH.SaveToFile(Chemin("m.txt"), QString());
    EXPECT_FALSE(FH.Modified());
    FH.SetValeur(QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_TRUE(FH.Modified());
    // Back to the value last saved, so the checksum matches again although two changes were made.
    FH.SetValeur(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_FALSE(FH.Modified()); // set back
    FH.Init();
    EXPECT_FALSE(FH.Modified());
}

TEST_F(FileHeaderTest, ByteOrderMarksAreRecognisedByTheTestAndTheStream)
{
    const QString utf8 = Chemin("u8.txt");
    // The mark announces UTF-8, yet a lone E9 before a CR is not valid UTF-8. Reading it as é
    // shows that the mark does not govern how the property lines are decoded.
    EcrireBrut(utf8, "\xEF\xBB\xBF" + Magique + "\r\nnom=caf\xE9\r\n\r\nreste");
    EXPECT_TRUE(FH.IsAppFH(utf8));
    EXPECT_EQ(FH.Codage(), TCodageTexte::UTF8);

    QFile f(utf8);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray vu;
    // The callback receives the stream placed just after the empty line, so reading to the end
    // gives the payload alone.
    FH.OnLoad = [&vu](QIODevice* FS, void*) { vu = FS->readAll(); };
    FH.LoadFromStream(&f, nullptr);
    EXPECT_EQ(FH.Codage(), TCodageTexte::UTF8);
    // The property lines are read in the 8-bit code page.
    EXPECT_EQ(FH.GetValeur(QStringLiteral("nom")), QStringLiteral("café"));
    EXPECT_EQ(vu, QByteArray("reste"));

    const QString utf16 = Chemin("u16.txt");
    EcrireBrut(utf16, Utf16LE(Magique + "\r\n"));
    EXPECT_TRUE(FH.IsAppFH(utf16));
    EXPECT_EQ(FH.Codage(), TCodageTexte::UTF16LE);

    const QString ansi = Chemin("ansi.txt");
    EcrireBrut(ansi, Magique + "\r\n\r\n");
    EXPECT_TRUE(FH.IsAppFH(ansi));
    EXPECT_EQ(FH.Codage(), TCodageTexte::Ansi);

    const QString autre = Chemin("autre.txt");
    // Starts like the magic line but stops short, so it must not pass for a header.
    EcrireBrut(autre, "TFileHeader V1.00 0305");
    EXPECT_FALSE(FH.IsAppFH(autre));
    EcrireBrut(autre, "x");
    EXPECT_FALSE(FH.IsAppFH(autre));
    // The encoding found for the previous file must not linger after a file that is not
    // recognised.
    EXPECT_EQ(FH.Codage(), TCodageTexte::Aucun);
    EXPECT_FALSE(FH.IsAppFH(Chemin("absent.txt")));
}

TEST_F(FileHeaderTest, AHeaderWithoutItsEmptyLineTakesEveryLineAsProperty)
{
    QBuffer b;
    b.setData(Magique + "\r\na=1\r\nb=2\r\n");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // This marker would remain if OnLoad were not called; an empty result thus proves that it was
    // called with nothing left to read.
    QByteArray vu("(non appelé)");
    FH.OnLoad = [&vu](QIODevice* FS, void*) { vu = FS->readAll(); };
    FH.LoadFromStream(&b, nullptr);
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    EXPECT_EQ(vu, QByteArray());

    const QString f = Chemin("sans-vide.txt");
    // The last line has no line break at all and must still count as a property.
    EcrireBrut(f, Magique + "\r\nc=3\r\nd=4");
    // Starts non-empty to show that loading a header without payload clears it.
    QString payload = QStringLiteral("avant");
    FH.LoadFromFile(f, payload);
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("c=3"), QStringLiteral("d=4")}));
    EXPECT_EQ(payload, QString());
}

TEST_F(FileHeaderTest, AFileWithoutHeaderIsAllPayloadAndKeepsTheProperties)
{
    // Set beforehand: a file without header has no properties to offer, so loading it must not
    // wipe those already there.
    FH.SetValeur(QStringLiteral("garde"), QStringLiteral("oui"));
    const QString f = Chemin("nu.txt");
    EcrireBrut(f, "NOEUDS\r\n1 0 0\r\n");

    QString payload;
    FH.LoadFromFile(f, payload);
    EXPECT_EQ(payload, QStringLiteral("NOEUDS\r\n1 0 0\r\n"));
    EXPECT_EQ(FH.GetValeur(QStringLiteral("garde")), QStringLiteral("oui"));
    EXPECT_FALSE(FH.AU); // 7-bit text

    QFile flux(f);
    ASSERT_TRUE(flux.open(QIODevice::ReadOnly));
    // Starts at -1, so 0 proves both that the callback ran and that the stream was put back to its
    // start after the search for a header.
    qint64 position = -1;
    FH.OnLoad = [&position](QIODevice* FS, void*) { position = FS->pos(); };
    FH.LoadFromStream(&flux, nullptr);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(FH.GetValeur(QStringLiteral("garde")), QStringLiteral("oui"));
}

TEST_F(FileHeaderTest, AStreamNotAtItsStartIsRefusedWithTheMessage)
{
    QBuffer b;
    b.setData(Magique + "\r\na=1\r\n\r\n");
    // Opened for writing too, so the unchanged bytes checked below come from the refusal and not
    // from a stream that could not be written.
    ASSERT_TRUE(b.open(QIODevice::ReadWrite));
    b.seek(3);
    bool appele = false;
    FH.OnLoad = [&appele](QIODevice*, void*) { appele = true; };
    FH.OnSave = FH.OnLoad;
    FH.LoadFromStream(&b, nullptr);
    FH.SaveToStream(&b, nullptr);
    EXPECT_FALSE(appele);
    EXPECT_EQ(FH.NbValeurs(), 0);
    EXPECT_EQ(b.data(), Magique + "\r\na=1\r\n\r\n");
    const auto& m = KQZR::Utils::MessagesEnregistres();
    // One message for the refused load and one for the refused save.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].Texte, QStringLiteral("erreur TFileHeader : le flux n'est pas en début (Position>0)"));
}

TEST_F(FileHeaderTest, StreamSaveWritesTheHeaderThenHandsTheStreamToTheOwner)
{
    FH.SetValeur(QStringLiteral("p"), QStringLiteral("é"));
    int donnee = 42;
    FH.OnSave = [](QIODevice* FS, void* data) { FS->write(QByteArray::number(*static_cast<int*>(data))); };
    const QString f = Chemin("flux.bin");
    // The address passes unchanged to OnSave as its data argument, so the owner must cast it back
    // to the type it gave; the value must live until the call returns.
    FH.SaveToFile(f, &donnee);
    EXPECT_EQ(LireBrut(f), Magique + "\r\np=\xE9\r\n\r\n42");
    EXPECT_FALSE(FH.Modified());

    TFileHeader relu;
    QByteArray vu;
    relu.OnLoad = [&vu](QIODevice* FS, void*) { vu = FS->readAll(); };
    relu.LoadFromFile(f, static_cast<void*>(nullptr));
    EXPECT_EQ(relu.GetValeur(QStringLiteral("p")), QStringLiteral("é"));
    EXPECT_EQ(vu, QByteArray("42"));
}

TEST_F(FileHeaderTest, UpdateFileReplacesOnlyTheHeader)
{
    const QString nu = Chemin("nu.bin");
    // The length is given because the text holds a zero byte, where a plain conversion would stop
    // after "ab". The bytes are a, b, 00, FF, CR, LF, c, d: eight.
    const QByteArray binaire("ab\x00\xFF\r\ncd", 8);
    EcrireBrut(nu, binaire);
    FH.SetValeur(QStringLiteral("k"), QStringLiteral("v"));
    FH.UpdateFile(nu);
    // The payload must come back byte for byte, its zero byte and its own CR LF included.
    EXPECT_EQ(LireBrut(nu), Magique + "\r\nk=v\r\n\r\n" + binaire);

    FH.SetValeur(QStringLiteral("k"), QStringLiteral("w"));
    FH.UpdateFile(nu);
    // A second update takes the place of the first header instead of adding another one in front.
    EXPECT_EQ(LireBrut(nu), Magique + "\r\nk=w\r\n\r\n" + binaire);

    const QString absent = Chemin("absent.bin");
    FH.UpdateFile(absent);
    EXPECT_FALSE(QFile::exists(absent));
    QString payload = QStringLiteral("inchangé");
    // A missing file leaves the caller's text alone, whereas an existing file without payload
    // empties it.
    FH.LoadFromFile(absent, payload);
    EXPECT_EQ(payload, QStringLiteral("inchangé"));
}
