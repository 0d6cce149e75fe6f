// The problem document: its sections, its temporary folder under a held lock, the problem file
// written byte for byte, every older layout read back, and the opening of plain command texts.
// Files are written by hand from the layouts, never from our own output.
#include "app/UFichPb.h"

#include "common/FichierInouvrable.h"
#include "common/FichiersBruts.h"
#include "foundation/CDoUndo.h"
#include "foundation/CFileHeader.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "uikit/CColorEdit2.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using KQZR::StringUtils::TexteVersAnsi;

namespace {

// The expected files are spelled with explicit CR LF, since they are compared byte for byte.
const QString CRLF = QStringLiteral("\r\n");
const QString EnTeteVide = QStringLiteral("TFileHeader V1.00 030504 01234qzrolvo43210\r\n\r\n");

// One section of the version-6 layout: name, delimited block, empty line.
QString Section(const QString& nom, const QString& contenu, QChar lettre = u'A')
{
    // The letter is a parameter because a block whose content already holds the line marked A has
    // to be marked B. The closing delimiter follows the content directly, with no line end added
    // between them.
    const QString d = QStringLiteral("< délimstr ") + lettre + QStringLiteral(" >");
    return nom + CRLF + d + CRLF + contenu + d + CRLF + CRLF;
}

// The six sections of a new document with the given contents (empty by default).
QString SixSections(const QString& unites = {}, const QString& editeur = {}, const QString& assemblages = {},
                    const QString& graph = {}, const QString& couleurs = {}, const QString& boutons = {})
{
    // The order is part of the expected bytes: a saved document writes these six first, in this
    // order, and any other section after them.
    return Section(QStringLiteral("UNITES"), unites) + Section(QStringLiteral("EDITEURTEXTE"), editeur) +
           Section(QStringLiteral("ASSEMBLAGES"), assemblages) + Section(QStringLiteral("GRAPHDATA"), graph) +
           Section(QStringLiteral("COULEURSOGL"), couleurs) + Section(QStringLiteral("BOUTONS"), boutons);
}

QString Lg(const QString& s)
{
    // The version 3 layout puts the number of characters and a space before each item. "Tramvik
    // version 3" has 17 characters and is written "17 Tramvik version 3".
    return QString::number(s.size()) + u' ' + s;
}

QString MessageDe(const std::function<void()>& f)
{
    // Gives back the text of the exception so that it can be compared. A fixed text in brackets
    // stands for no exception, so a missing error fails with a readable difference.
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(aucune exception)");
}

// Each test gets a new document and a temporary folder of its own. Files are written raw by Ecrire
// and read raw by Lire, so that no conversion by the tested code hides a difference in the bytes.
class FichPbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // The editor module is started before the document is made, since the document holds an
        // editor. The recorded messages are emptied so that a test can check that no question was
        // asked.
        CColorEdit2::Initialiser();
        KQZR::Utils::EffacerMessagesEnregistres();
        Pb = std::make_unique<TFichPb>();
    }

    void TearDown() override
    {
        // The reverse order of SetUp: the document and its editor go first, and the editor module
        // is released after them.
        Pb.reset();
        KQZR::Utils::FixerProcMessage({});
        CColorEdit2::Liberer();
    }

    QString Chemin(const QString& nom) const { return Dossier.filePath(nom); }

    QString Ecrire(const QString& nom, const QByteArray& octets) const
    {
        const QString f = Chemin(nom);
        EXPECT_TRUE(EcrireOctetsBruts(f, octets));
        return f;
    }

    static QByteArray Lire(const QString& f) { return LireOctetsBruts(f); }

    // Reads the file into a new document and gives back what that document writes.
    QByteArray Relire(const QString& f, bool& ok, bool& modif)
    {
        // Reading into a new document shows that the result comes from the file and not from what
        // an earlier reading left. The document stays in Pb, so the caller can go on to look at
        // its sections.
        Pb = std::make_unique<TFichPb>();
        Pb->LoadFromFile(f, ok, modif);
        const QString sortie = Chemin(QStringLiteral("sortie.tvk"));
        // Saving uses the version 6 layout whatever layout was read, so the returned bytes show
        // how an older file is converted.
        Pb->SaveToFile(sortie);
        return Lire(sortie);
    }

    QTemporaryDir Dossier;
    std::unique_ptr<TFichPb> Pb;
};

} // namespace

TEST_F(FichPbTest, ANewDocumentSavedAtOnceHoldsTheVersionLineAndSixEmptySections)
{
    EXPECT_EQ(Pb->NumVersionFichier, 6);
    // Creating the six empty sections does not count as a change by the user.
    EXPECT_FALSE(Pb->DU->Modified());
    EXPECT_TRUE(Pb->Ed->EstVide());
    EXPECT_TRUE(Pb->Ed->CurDSansLimite);
    const QString f = Chemin(QStringLiteral("neuf.tvk"));
    Pb->SaveToFile(f);
    EXPECT_EQ(Lire(f), TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") + SixSections()));
}

TEST_F(FichPbTest, AContentBeyondTheCodePageIsSavedWholeInUtf8)
{
    // The Greek letter has no place in the one-byte code page used for the other files, so this
    // content forces the other encoding.
    Pb->SetData(QStringLiteral("TABLES"), QStringLiteral("σ = 2 €"));
    const QString f = Chemin(QStringLiteral("grec.tvk"));
    Pb->SaveToFile(f);
    const QByteArray octets = Lire(f);
    // The file begins with the UTF-8 byte order mark, and the usual header comes right after it.
    // EstFichierProbleme has to look past the mark to recognise the file.
    EXPECT_TRUE(octets.startsWith("\xEF\xBB\xBF"
                                  "TFileHeader V1.00"));
    EXPECT_TRUE(UFichPb::EstFichierProbleme(f));
    bool ok = false, modif = false;
    // A second writing gives the same bytes, so the encoding does not change or lose anything from
    // one save to the next.
    EXPECT_EQ(Relire(f, ok, modif), octets);
    EXPECT_EQ(Pb->GetData(QStringLiteral("TABLES")), QStringLiteral("σ = 2 €"));
}

TEST_F(FichPbTest, SectionsAreLookedUpInCapitalsAndOnlyAChangeMarksTheDocument)
{
    // The section is already empty, so storing an empty text changes nothing and the document
    // stays unmodified. The next call stores a real change.
    Pb->SetData(QStringLiteral("UNITES"), QString());
    EXPECT_FALSE(Pb->DU->Modified());
    Pb->SetData(QStringLiteral("unites"), QStringLiteral("VU02"));
    EXPECT_TRUE(Pb->DU->Modified());
    EXPECT_EQ(Pb->GetData(QStringLiteral("Unites")), QStringLiteral("VU02"));
    // An absent section and a section that exists but is empty both count as without data.
    EXPECT_TRUE(Pb->NoData(QStringLiteral("TABLES")));
    EXPECT_TRUE(Pb->NoData(QStringLiteral("BOUTONS")));
    EXPECT_FALSE(Pb->NoData(QStringLiteral("UNITES")));

    // The mark is taken off so that the next check can only see the effect of the new section.
    Pb->DU->SetModified(false);
    Pb->SetData(QStringLiteral("GENERATEUR KPO"), QStringLiteral("etat"));
    EXPECT_TRUE(Pb->DU->Modified());
    // The generator's name is not stored apart: it is what follows "GENERATEUR " in the name of a
    // section.
    EXPECT_EQ(Pb->NomGenerateur(), QStringLiteral("KPO"));

    // The second writing of the same key replaces its value and leaves the other key alone. Unlike
    // the section names, these keys keep their case, so "reglescombi" finds nothing.
    Pb->SetDivData(QStringLiteral("REGLESCOMBI"), QStringLiteral("a.rgc"));
    Pb->SetDivData(QStringLiteral("AUTRE"), QStringLiteral("1"));
    Pb->SetDivData(QStringLiteral("REGLESCOMBI"), QStringLiteral("b.rgc"));
    EXPECT_EQ(Pb->GetDivData(QStringLiteral("REGLESCOMBI")), QStringLiteral("b.rgc"));
    EXPECT_EQ(Pb->GetDivData(QStringLiteral("reglescombi")), QString()); // exact key
    EXPECT_EQ(Pb->GetDivData(QStringLiteral("AUTRE")), QStringLiteral("1"));
    // An empty key stands for the whole block of lines, both for writing and for reading.
    Pb->SetDivData(QString(), QStringLiteral("X=2"));
    EXPECT_EQ(Pb->GetDivData(QString()), QStringLiteral("X=2"));

    Pb->Ed->SetJustText(QStringLiteral("abc"));
    // Clear empties the contents, the editor and the modified mark but keeps the section names, so
    // the generator can still be told from them.
    Pb->Clear();
    EXPECT_EQ(Pb->GetData(QStringLiteral("UNITES")), QString());
    EXPECT_EQ(Pb->GetData(QStringLiteral("GENERATEUR KPO")), QString());
    EXPECT_EQ(Pb->NomGenerateur(), QStringLiteral("KPO")); // the names stay
    EXPECT_TRUE(Pb->Ed->EstVide());
    EXPECT_FALSE(Pb->DU->Modified());
}

TEST_F(FichPbTest, ADelimiterInsideAContentMovesTheBlockToTheNextLetter)
{
    // The content holds the very line that would close a block marked A. Written under that
    // letter, the section would end after its first line when read back.
    Pb->SetData(QStringLiteral("TABLES"), QStringLiteral("x\r\n< délimstr A >\r\ny"));
    const QString f = Chemin(QStringLiteral("b.tvk"));
    Pb->SaveToFile(f);
    // The choice is made for each section: the six empty ones keep the letter A, and this one
    // alone takes B.
    const QString attendu =
        EnTeteVide + QStringLiteral("Tramvik version 6\r\n") + SixSections() +
        Section(QStringLiteral("TABLES"), QStringLiteral("x\r\n< délimstr A >\r\ny"), u'B');
    EXPECT_EQ(Lire(f), TexteVersAnsi(attendu));

    bool ok = false, modif = false;
    EXPECT_EQ(Relire(f, ok, modif), TexteVersAnsi(attendu));
    EXPECT_EQ(Pb->GetData(QStringLiteral("TABLES")), QStringLiteral("x\r\n< délimstr A >\r\ny"));
}

TEST_F(FichPbTest, AVersion6FileIsWrittenBackByteForByte)
{
    // In the header a property keeps to one line, with character 7 in place of a line break. The
    // value "étude", 7, "test" is read as two lines and written back as it was.
    const QString texte =
        QStringLiteral("TFileHeader V1.00 030504 01234qzrolvo43210\r\n"
                       "comments=étude\x07test\r\n\r\n"
                       "Tramvik version 6\r\n") +
        SixSections(QStringLiteral("VU02\t1"), QStringLiteral("ColorEditV2.2\r\nNOEUDS\r\ncf=0\tF"),
                    QString(), QString(), QString(), QStringLiteral("A\t0\tT\tF")) +
        Section(QStringLiteral("TABLES"), QStringLiteral("t1\r\n"));
    const QString f = Ecrire(QStringLiteral("v6.tvk"), TexteVersAnsi(texte));
    // Set to true on purpose, to see that the reading itself writes false: a file already in the
    // current layout is not changed by being opened.
    bool ok = false, modif = true;
    EXPECT_EQ(Relire(f, ok, modif), TexteVersAnsi(texte));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(modif);
    EXPECT_EQ(Pb->NumVersionFichier, 6);
    EXPECT_EQ(Pb->FH->GetValeur(QStringLiteral("comments")), QStringLiteral("étude\r\ntest"));
    // The report names the file, its encoding and its version line. It is filled by the reading,
    // not by the saving.
    EXPECT_EQ(Pb->InfoDiv, QStringLiteral("fichier : ") + f +
                               QStringLiteral("\r\n\r\nfichier au format Unicode\r\n"
                                              "type fichier : Tramvik version 6\r\n\r\n"));
}

TEST_F(FichPbTest, Version4NamesItsGeneratorOnTheLineAfterGenerateur)
{
    // The oddities are deliberate: a section name in small letters, blanks and an empty line
    // before a name, and two generators. The first has its name on the next line; the second has
    // an empty line there.
    const QString texte =
        QStringLiteral("Tramvik version 4\r\n") + Section(QStringLiteral("unites"), QStringLiteral("VU02")) +
        QStringLiteral("\r\n \t") +
        Section(QStringLiteral("GENERATEUR"), QStringLiteral("x"))
            .replace(QStringLiteral("GENERATEUR\r\n"), QStringLiteral("GENERATEUR\r\nabc\r\n")) +
        Section(QStringLiteral("GENERATEUR"), QStringLiteral("perdu"))
            .replace(QStringLiteral("GENERATEUR\r\n"), QStringLiteral("GENERATEUR\r\n\r\n")) +
        Section(QStringLiteral("EDITEURTEXTE"), QStringLiteral("NOEUDS"));
    const QString f = Ecrire(QStringLiteral("v4.tvk"), TexteVersAnsi(texte));
    bool ok = false, modif = false;
    const QByteArray ecrit = Relire(f, ok, modif);
    EXPECT_EQ(Pb->NumVersionFichier, 4);
    // The name read from its own line is put in capitals and joined to the section name, as
    // version 6 keeps it.
    EXPECT_EQ(Pb->GetData(QStringLiteral("GENERATEUR ABC")), QStringLiteral("x"));
    // The second generator has no name, so its content "perdu" is dropped. The other sections are
    // found by name and come out in the usual order.
    EXPECT_EQ(ecrit, TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") +
                                   SixSections(QStringLiteral("VU02"), QStringLiteral("NOEUDS")) +
                                   Section(QStringLiteral("GENERATEUR ABC"), QStringLiteral("x"))));
}

TEST_F(FichPbTest, Version3ItemsGoToTheirSections)
{
    // The items have no names and are told by their place: version, editor text, units,
    // generator's name, generator's state, joint data, graphic data. One item more or less would
    // shift the rest.
    const QString texte = Lg(QStringLiteral("Tramvik version 3")) + Lg(QStringLiteral("NOEUDS\r\n1 0 0")) +
                          Lg(QStringLiteral("VU01")) + Lg(QStringLiteral("kpo")) +
                          Lg(QStringLiteral("état")) + Lg(QStringLiteral("P1")) + Lg(QStringLiteral("G"));
    const QString f = Ecrire(QStringLiteral("v3.tvk"), TexteVersAnsi(texte));
    bool ok = false, modif = false;
    const QByteArray ecrit = Relire(f, ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Pb->NumVersionFichier, 3);
    // The reading adds a line to the editor's text to say that the old graphic data can no longer
    // be read.
    const QString editeur = QStringLiteral("NOEUDS\r\n1 0 0\r\nles données graphiques ne sont plus lisibles");
    // The old joint data become a named block inside the section, "platines" followed by the
    // content between delimiters.
    const QString assemblages = QStringLiteral("< délimstr A >\r\nplatines\r\nP1< délimstr A >\r\n");
    // The joint data hold a block marked A, so their section is marked B.
    EXPECT_EQ(ecrit, TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") +
                                   Section(QStringLiteral("UNITES"), QStringLiteral("VU01")) +
                                   Section(QStringLiteral("EDITEURTEXTE"), editeur) +
                                   Section(QStringLiteral("ASSEMBLAGES"), assemblages, u'B') +
                                   Section(QStringLiteral("GRAPHDATA"), QStringLiteral("G")) +
                                   Section(QStringLiteral("COULEURSOGL"), QString()) +
                                   Section(QStringLiteral("BOUTONS"), QString()) +
                                   Section(QStringLiteral("GENERATEUR KPO"), QStringLiteral("état"))));
    EXPECT_TRUE(Pb->InfoDiv.endsWith(QStringLiteral("type fichier : Tramvik version 3\r\n\r\n")));

    // A file that stops early reads its missing items as empty.
    const QString court =
        Ecrire(QStringLiteral("v3c.tvk"), TexteVersAnsi(Lg(QStringLiteral("Tramvik version 3"))));
    // The file ends after its version item. No error is raised, and the items not found are taken
    // as empty.
    Relire(court, ok, modif);
    EXPECT_EQ(Pb->GetData(QStringLiteral("UNITES")), QString());
    // The notice is added even to an empty text, which is why the result begins with a line end.
    EXPECT_EQ(Pb->GetData(QStringLiteral("EDITEURTEXTE")),
              QStringLiteral("\r\nles données graphiques ne sont plus lisibles"));
}

TEST_F(FichPbTest, Version2TakesItsDataLinesBetweenTheLinesOne)
{
    // Between the two lines "1" the place gives the meaning: generator's state, units, a line
    // skipped, generator's name, and whatever is left up to the second "1". The command text
    // follows it up to the end of the file.
    const QString texte = QStringLiteral("1\r\nETAT\r\nVU02x\r\nignorée\r\nkpo\r\nignorée aussi\r\n1\r\n"
                                         "NOEUDS\r\nA:=1\r\n");
    const QString f = Ecrire(QStringLiteral("v2.tvk"), TexteVersAnsi(texte));
    bool ok = false, modif = true;
    const QByteArray ecrit = Relire(f, ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(modif);
    EXPECT_EQ(Pb->NumVersionFichier, 2);
    // The text loses its last line end. The "A:=1" stays as it was, since this version is read
    // without exchanging the two signs.
    EXPECT_EQ(ecrit, TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") +
                                   SixSections(QStringLiteral("VU02x"), QStringLiteral("NOEUDS\r\nA:=1")) +
                                   Section(QStringLiteral("GENERATEUR KPO"), QStringLiteral("ETAT"))));
    EXPECT_TRUE(Pb->InfoDiv.contains(QStringLiteral("type fichier : fichier Tramvik version 2\r\n\r\n")));
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
}

TEST_F(FichPbTest, Version1WithoutUnitsSwapsWithoutAsking)
{
    // The signs ":" and "=" are exchanged one by one, not as a pair: "A:=1 B=2" becomes "A=:1
    // B:2". With no units line in the file, the exchange is made without a question.
    const QString texte = QStringLiteral("NOEUDS\r\nA:=1 B=2\r\n<générateur>ETAT\r\n");
    const QString f = Ecrire(QStringLiteral("v1.tvk"), TexteVersAnsi(texte));
    bool ok = false, modif = false;
    const QByteArray ecrit = Relire(f, ok, modif);
    EXPECT_TRUE(ok);
    // The text in memory is no longer the text of the file, so the reading reports a change to be
    // saved.
    EXPECT_TRUE(modif);
    EXPECT_EQ(Pb->NumVersionFichier, 1);
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());
    // This layout gives the generator a state but no name, so the section name ends with a space.
    EXPECT_EQ(ecrit, TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") +
                                   SixSections(QString(), QStringLiteral("NOEUDS\r\nA=:1 B:2")) +
                                   Section(QStringLiteral("GENERATEUR "), QStringLiteral("ETAT"))));
}

TEST_F(FichPbTest, Version1WithUnitsAsksBeforeSwapping)
{
    // The units line is what makes the reading ask: with it, the file alone does not tell which
    // way the two signs are meant.
    const QString texte = QStringLiteral("NOEUDS\r\nA:1\r\n<unités>VU02y");
    const QString f = Ecrire(QStringLiteral("v1u.tvk"), TexteVersAnsi(texte));
    // The same file is read twice, once for each answer, into a new document each time.
    for (const bool oui : {true, false}) {
        QStringList questions;
        KQZR::Utils::FixerProcMessage([&](const KQZR::Utils::TDemandeMessage& m) {
            questions << m.Texte;
            return oui ? KQZR::Utils::mrOui : KQZR::Utils::mrNon;
        });
        bool ok = false, modif = false;
        Relire(f, ok, modif);
        // Compared as a whole list, so the question has to be asked exactly once for a reading.
        EXPECT_EQ(questions, QStringList{QStringLiteral("inverser : et = ?")});
        // A refusal leaves the text as it was, but the document is still reported as changed.
        EXPECT_TRUE(modif);
        EXPECT_EQ(Pb->GetData(QStringLiteral("UNITES")), QStringLiteral("VU02y"));
        EXPECT_EQ(Pb->GetData(QStringLiteral("EDITEURTEXTE")),
                  oui ? QStringLiteral("NOEUDS\r\nA=1") : QStringLiteral("NOEUDS\r\nA:1"));
    }
}

TEST_F(FichPbTest, Version0OfTheDosProgramHasItsLinesEndedByCharacter17)
{
    // The literal is cut after each \x11 because C++ takes as many hexadecimal digits as follow an
    // escape: "\x11A" would be read as one number and swallow the A. The CR LF in the middle of
    // "NOEUDS" does not end a line here and must vanish.
    const QByteArray octets("NOEU\r\nDS\x11"
                            "A=1\x11"
                            "<unit\xE9s>VU\x11");
    const QString f = Ecrire(QStringLiteral("ANCIEN.MVO"), octets);
    bool ok = false, modif = false;
    const QByteArray ecrit = Relire(f, ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(modif);
    EXPECT_EQ(Pb->NumVersionFichier, 1); // the line tests that follow set it
    EXPECT_TRUE(Pb->InfoDiv.contains(QStringLiteral("type fichier : fichier Mavo Ms-Dos\r\n\r\n")));
    // The exchange of signs has been made, "A=1" giving "A:1", and the generator section is
    // written even with nothing in it.
    EXPECT_EQ(ecrit, TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") +
                                   SixSections(QStringLiteral("VU"), QStringLiteral("NOEUDS\r\nA:1")) +
                                   Section(QStringLiteral("GENERATEUR "), QString())));
}

TEST_F(FichPbTest, ASectionNameIsCutTo32Characters)
{
    const QString long40 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");
    // Guards the literal: if it were not longer than 32 characters, the test would show no cut at
    // all.
    ASSERT_EQ(long40.size(), 40);
    const QString texte = QStringLiteral("Tramvik version 6\r\n") + Section(long40, QStringLiteral("c"));
    const QString f = Ecrire(QStringLiteral("long.tvk"), TexteVersAnsi(texte));
    bool ok = false, modif = false;
    const QByteArray ecrit = Relire(f, ok, modif);
    // The cut is made when the file is read, not when a section is looked up. The full name
    // therefore finds nothing, and the content is under its first 32 characters, which end with
    // "012345".
    EXPECT_EQ(Pb->GetData(long40), QString());
    EXPECT_EQ(Pb->GetData(long40.left(32)), QStringLiteral("c"));
    EXPECT_EQ(ecrit, TexteVersAnsi(EnTeteVide + QStringLiteral("Tramvik version 6\r\n") + SixSections() +
                                   Section(long40.left(32), QStringLiteral("c"))));
}

TEST_F(FichPbTest, BadFilesGiveFrenchErrors)
{
    bool ok = false, modif = false;
    const QString absent = Chemin(QStringLiteral("absent.tvk"));
    EXPECT_EQ(MessageDe([&] { Pb->LoadFromFile(absent, ok, modif); }),
              QStringLiteral("fichier introuvable : ") + absent);
    const QString vide = Ecrire(QStringLiteral("vide.tvk"), QByteArray());
    EXPECT_EQ(MessageDe([&] { Pb->LoadFromFile(vide, ok, modif); }),
              QStringLiteral("fichier vide : ") + vide);
    // The flag is true although both readings threw. A caller has to go by the exception, and
    // cannot take this flag as proof that a file was read.
    EXPECT_TRUE(ok);

    const QString occupe = Chemin(QStringLiteral("occupe.tvk"));
    // Puts something under this name that exists but cannot be opened, to tell "illisible" from
    // "introuvable". The comparison stops after the path, so it does not depend on what the
    // message adds.
    FichierInouvrable socket(occupe);
    ASSERT_TRUE(socket.Ok());
    EXPECT_TRUE(MessageDe([&] {
                    Pb->LoadFromFile(occupe, ok, modif);
                }).startsWith(QStringLiteral("fichier illisible : ") + occupe));

    // The line begins like a version line but "x6" is not a number. The conversion error reaches
    // the caller with its own text and class.
    const QString version = Ecrire(QStringLiteral("version.tvk"), "Tramvik version x6\r\n");
    ok = false;
    EXPECT_THROW(Pb->LoadFromFile(version, ok, modif), EConvertError);
    EXPECT_TRUE(ok);
    EXPECT_EQ(MessageDe([&] { Pb->LoadFromFile(version, ok, modif); }),
              QStringLiteral("« x6 » n'est pas une valeur entière correcte"));
}

// What a dead process left (its lock free) goes, whatever its size; a live document's folder, a
// folder of another name and a fresh folder without its lock file stay.
TEST_F(FichPbTest, DeadTemporaryFoldersAreRemovedAndLiveOnesKept)
{
    const QString parent = KQZR::Utils::RepertoireTemp() + QStringLiteral("/tramvik/");
    // The name has the form of a document's folder, 32 hexadecimal digits in capitals. The form is
    // tested besides the lock, which is why the folder "autre" is not touched.
    const QString mort = parent + QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QString autre = parent + QStringLiteral("autre");
    const QString naissant = parent + QStringLiteral("FEDCBA9876543210FEDCBA9876543210");
    ASSERT_TRUE(QDir().mkpath(mort + QStringLiteral("/sous")));
    ASSERT_TRUE(QDir().mkpath(autre));
    ASSERT_TRUE(QDir().mkpath(naissant));
    const auto ecrire = [](const QString& f, qint64 taille) {
        QFile fichier(f);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(QByteArray(taille, 'x'));
    };
    // The lock file exists but no process holds a lock on it, which is the sign of a folder left
    // behind. Its size is 0, so it adds nothing to the total below.
    ecrire(mort + QStringLiteral("/blocage.txt"), 0);
    ecrire(mort + QStringLiteral("/matrice.tmp"), 3000000);
    ecrire(mort + QStringLiteral("/sous/y"), 7);
    const UFichPb::TDossiersLiberes r = UFichPb::SupprimerDossiersMorts();
    EXPECT_EQ(r.Dossiers, 1);
    // The sizes are added through the subfolders too: 0 + 3000000 + 7.
    EXPECT_EQ(r.Octets, 3000007);
    EXPECT_FALSE(QFileInfo::exists(mort));
    EXPECT_TRUE(QFileInfo::exists(autre));
    EXPECT_TRUE(QFileInfo::exists(naissant));
    // The fixture's own document is alive during the cleaning and holds its lock, so its folder
    // stands for the live one.
    EXPECT_TRUE(QFileInfo::exists(Pb->DirFichiersTemporaires + QStringLiteral("blocage.txt")));
    // These two folders are in the shared temporary directory, outside the fixture's own, and the
    // cleaning leaves them alone by design. The test has to remove them itself.
    QDir(autre).removeRecursively();
    QDir(naissant).removeRecursively();
}

TEST_F(FichPbTest, TheTemporaryFolderIsHeldByItsLockAndOnlyItIsDeleted)
{
    const QString dossier = Pb->DirFichiersTemporaires;
    EXPECT_TRUE(dossier.endsWith(u'/'));
    // The final slash is taken off, as QFileInfo would otherwise give an empty file name for the
    // folder.
    const QFileInfo fi(dossier.chopped(1));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(fi.fileName()).hasMatch());
    EXPECT_EQ(fi.absolutePath(), KQZR::Utils::RepertoireTemp() + QStringLiteral("/tramvik"));
    const QString blocage = dossier + QStringLiteral("blocage.txt");
    ASSERT_TRUE(QFile::exists(blocage));

    // Another open of the lock file cannot take the lock while the document lives.
    const int fd = ::open(QFile::encodeName(blocage).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Locks taken by flock belong to an opening of the file, not to a process. A second opening is
    // therefore refused even inside this one process. LOCK_NB makes it fail at once with
    // EWOULDBLOCK instead of waiting for the document to go.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);

    // Emptying keeps the folder and its lock file.
    QDir().mkpath(dossier + QStringLiteral("sous/dossier"));
    Ecrire(QStringLiteral("x"), "x");
    QFile::copy(Chemin(QStringLiteral("x")), dossier + QStringLiteral("matrice.tmp"));
    QFile::copy(Chemin(QStringLiteral("x")), dossier + QStringLiteral("sous/dossier/y"));
    // Files and subfolders go, at whatever depth. The lock file must stay, as without it another
    // process could no longer see that the document is alive.
    Pb->ClearTemp();
    EXPECT_EQ(QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("blocage.txt")});

    // A folder put in the field by someone else is never deleted.
    Pb->DirFichiersTemporaires = Dossier.path() + u'/';
    // The document deletes the folder that it made itself, even though the public field now names
    // another one. The fixture's folder and its file are still there afterwards.
    Pb.reset();
    EXPECT_FALSE(QFileInfo::exists(dossier));
    EXPECT_TRUE(QFileInfo::exists(Chemin(QStringLiteral("x"))));

    // Two documents open at once each get a folder of their own, so their temporary files cannot
    // overwrite each other.
    TFichPb a, b;
    EXPECT_NE(a.DirFichiersTemporaires, b.DirFichiersTemporaires);
}

TEST_F(FichPbTest, FirstWordOfAnEditorLine)
{
    EXPECT_EQ(UFichPb::ChercherLigneMot(QStringLiteral("NOEUDS")), -1); // no study open
    // Covers the ways a word is bounded: blanks before it are skipped, and a space, "/" or ";"
    // ends it. A line that starts with ";" has no first word. The result is in capitals.
    Pb->Ed->SetJustText(QStringLiteral("  noeuds 1 2\r\n;note\r\nbarres/x\r\nfin;\r\n"));
    // The search works on the current document, not on a parameter. Before this line there is
    // none, and the search above answered -1.
    UFichPb::FichPbCourant = Pb.get();
    EXPECT_EQ(UFichPb::PremierMotLigne(0), QStringLiteral("NOEUDS"));
    EXPECT_EQ(UFichPb::PremierMotLigne(1), QString());
    EXPECT_EQ(UFichPb::PremierMotLigne(2), QStringLiteral("BARRES"));
    // Lines count from 0, so the fourth line is 3. The same -1 means both a word not found and no
    // study open.
    EXPECT_EQ(UFichPb::ChercherLigneMot(QStringLiteral("FIN")), 3);
    EXPECT_EQ(UFichPb::ChercherLigneMot(QStringLiteral("BARRES")), 2);
    EXPECT_EQ(UFichPb::ChercherLigneMot(QStringLiteral("CHARGES")), -1);
    // The document clears the global pointer when it is destroyed, so no later search can follow
    // it to freed memory.
    Pb.reset();
    EXPECT_EQ(UFichPb::FichPbCourant, nullptr);
}

TEST_F(FichPbTest, ProblemFilesAreToldFromPlainCommandTexts)
{
    struct Cas
    {
        const char* nom;
        QByteArray octets;
        bool probleme;
    };
    // A problem file is told by its header, by its version line, or by that line behind its
    // character count. "Tramvik versions" fails because another letter follows the word. The last
    // row, in the version 2 layout, counts as plain text, since its first line is a bare "1".
    const Cas cas[] = {
        {"entete.tvk", "TFileHeader V1.00 030504 01234qzrolvo43210\r\n\r\nx", true},
        {"bom.tvk", "\xEF\xBB\xBFTramvik version 6\r\n", true},
        {"v5.tvk", "Tramvik version 5\r\n", true},
        {"v3.tvk", "17 Tramvik version 3", true},
        {"texte.tvk", "NOEUDS\r\n1 0 0\r\n", false},
        {"tramvik.tvk", "Tramvik versions\r\n", false},
        {"v1.tvk", "1\r\netat\r\n1\r\n", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(UFichPb::EstFichierProbleme(Ecrire(QLatin1String(c.nom), c.octets)), c.probleme) << c.nom;
}

// Every mix of line ends, against the rule "CR LF, LF CR, LF or CR, the first that matches from
// the left" written as a regular expression.
TEST(FinsDeLigne, EachLineEndBecomesCrLfAsTheFirstMatchFromTheLeft)
{
    // The order of the alternatives is the rule itself: the two-character ends come before the
    // single ones, so a CR LF gives one line end and not two.
    const QRegularExpression fins(QStringLiteral("\r\n|\n\r|\n|\r"));
    const QString pieces[] = {"a", "\r", "\n", "\r\n", "\n\r", "", "é"};
    int faits = 0;
    // Every text of up to five pieces.
    for (int n = 0; n <= 5; ++n) {
        int total = 1;
        for (int k = 0; k < n; ++k)
            total *= 7;
        // The number code is read in base 7, and each digit picks a piece, lowest first. With n =
        // 2, code 9 gives 9 % 7 = 2, then 1, so the text is LF then CR, which must come out as one
        // line end.
        for (int code = 0; code < total; ++code) {
            QString t;
            for (int k = 0, c = code; k < n; ++k, c /= 7)
                t += pieces[c % 7];
            QString attendu = t;
            attendu.replace(fins, QStringLiteral("\r\n"));
            ASSERT_EQ(UFichPb::FinsDeLigneCrLf(t), attendu) << t.toStdString();
            ++faits;
        }
    }
    // Counts the texts tried, 19608 in all, so that a mistake in the loops cannot quietly skip a
    // part of them.
    EXPECT_EQ(faits, 1 + 7 + 49 + 343 + 2401 + 16807);
}

TEST_F(FichPbTest, APlainCommandTextBecomesANewVersion6DocumentUnswapped)
{
    // The text mixes LF and CR LF ends, and holds both "=" and ":" to show that they are not
    // exchanged on this road.
    const QString f = Ecrire(QStringLiteral("portique.tvk"), "NOEUDS\n1 0 0 ; x = 2 : y\r\nFIN\n");
    bool modif = true;
    UFichPb::ChargerEtude(*Pb, f, false, modif);
    EXPECT_FALSE(modif);
    EXPECT_EQ(Pb->NumVersionFichier, 6);
    EXPECT_EQ(Pb->pathFic, f);
    EXPECT_EQ(Pb->Ed->JustText(), QStringLiteral("NOEUDS\r\n1 0 0 ; x = 2 : y\r\nFIN\r\n"));
    // The section holds the editor's own format, from which the plain text must come back the
    // same. The section and the editor thus agree from the moment the file is opened.
    EXPECT_EQ(CColorEdit2::ExtraireTexteColorEdit(Pb->GetData(QStringLiteral("EDITEURTEXTE"))),
              Pb->Ed->JustText());
    EXPECT_FALSE(Pb->DU->Modified());
    EXPECT_TRUE(KQZR::Utils::MessagesEnregistres().empty());

    // The old-format reading is there when asked for, or for a ".mvo" name.
    const QString mvo = Ecrire(QStringLiteral("ancien.mvo"), "NOEUDS\x11"
                                                             "A=1\x11");
    Pb = std::make_unique<TFichPb>();
    // The third argument is false, so it is the file's extension that chooses the old reading. The
    // signs are exchanged, and the document is reported as changed.
    UFichPb::ChargerEtude(*Pb, mvo, false, modif);
    EXPECT_TRUE(modif);
    EXPECT_EQ(Pb->Ed->JustText(), QStringLiteral("NOEUDS\r\nA:1"));
    Pb = std::make_unique<TFichPb>();
    // The same file as at the start, now read as an old one on request: the signs change places,
    // "x = 2 : y" giving "x : 2 = y", and the last line end is lost.
    UFichPb::ChargerEtude(*Pb, f, true, modif);
    EXPECT_EQ(Pb->NumVersionFichier, 1);
    EXPECT_EQ(Pb->Ed->JustText(), QStringLiteral("NOEUDS\r\n1 0 0 ; x : 2 = y\r\nFIN"));
}

TEST_F(FichPbTest, AProblemFileOpensWithItsPropertiesExpandedAndItsButtons)
{
    // The mark {#$#name} calls up a property of the header. Three cases are mixed: a simple value,
    // a value with character 7 inside, and a name that the header does not have.
    const QString texte =
        QStringLiteral("TFileHeader V1.00 030504 01234qzrolvo43210\r\nportee=12\r\nnote=l1\x07l2\r\n\r\n"
                       "Tramvik version 6\r\n") +
        SixSections(QString(),
                    QStringLiteral("ColorEditV2.2\r\nL = {#$#portee}\r\ncf=4\tT\r\n; {#$#note}\r\ncf=0\tF\r\n"
                                   "{#$#absent}\r\ncf=0\tF"),
                    QString(), QString(), QString(), QStringLiteral("  A\t0\tT\tF\r\n"));
    const QString f = Ecrire(QStringLiteral("etude.tvk"), TexteVersAnsi(texte));
    bool modif = true;
    UFichPb::ChargerEtude(*Pb, f, false, modif);
    EXPECT_FALSE(modif);
    // "portee" becomes 12, the value of "note" splits its line in two, and the unknown name is
    // left as it was typed. The four formatted lines thus come from three in the file.
    EXPECT_EQ(Pb->Ed->JustText(), QStringLiteral("L = 12\r\n; l1\r\nl2\r\n{#$#absent}"));
    // The settings in the "cf=" line after a text line go with that line: colour 4 for the first,
    // and a "T" that makes it the one line counted as marked.
    EXPECT_EQ(Pb->Ed->GetObject(0)->CoulFond, 4);
    EXPECT_EQ(CColorEdit2::NbLignesBip(*Pb->Ed), 1);
    // The blanks before the buttons' text and its line end are taken off, while the tabs between
    // the fields stay.
    EXPECT_EQ(Pb->Boutons, QStringLiteral("A\t0\tT\tF"));
}

TEST_F(FichPbTest, AStudyThatCannotBeReadIsRefusedBeforeAnyReading)
{
    bool modif = false;
    const QString absent = Chemin(QStringLiteral("absent.tvk"));
    EXPECT_EQ(MessageDe([&] { UFichPb::ChargerEtude(*Pb, absent, false, modif); }),
              QStringLiteral("fichier introuvable : ") + absent);
    const QString vide = Ecrire(QStringLiteral("vide.tvk"), QByteArray());
    EXPECT_EQ(MessageDe([&] { UFichPb::ChargerEtude(*Pb, vide, false, modif); }),
              QStringLiteral("fichier vide : ") + vide);
    // A folder has its own message, so it is not taken for an unreadable file.
    EXPECT_EQ(MessageDe([&] { UFichPb::ChargerEtude(*Pb, Dossier.path(), false, modif); }),
              Dossier.path() + QStringLiteral(" est un dossier, pas un fichier"));
    // The path is still empty after three refusals: the document is not tied to a study that could
    // not be opened.
    EXPECT_EQ(Pb->pathFic, QString());
}
