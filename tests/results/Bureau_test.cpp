// What the office library computes by itself: the custom properties over a recorded collection
// (names without regard to case, a blank for an empty new value, a name given twice, an office
// error), the template's code and revision, and the listing markup typed through a recorded
// selection.
#include "app/CaptureMessages.h"
#include "common/ProgrammeTest.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "results/bureau/UPropsPerso.h"
#include "results/bureau/UWinWord.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace UPropsPerso;

// A collection that, like the office's, refuses a second property of one name.
class TProprietesEnregistrees : public TProprietesPerso
{
public:
    qint32 Count() override { return qint32(Items.size()); }
    // Items are numbered from 1, as in an office collection, so item 1 is Items[0]; at() throws on
    // 0 or on a number past Count.
    QString Nom(qint32 item) override { return Items.at(item - 1).first; }
    void FixerValeur(qint32 item, const QString& valeur) override { Items[item - 1].second = valeur; }
    void Ajouter(const QString& nom, const QString& valeur) override
    {
        if (nom == Refuse)
            throw Exception(QStringLiteral("propriété refusée : ") + nom);
        // The comparison ignores case, so adding d after D throws. The case D=1, d=2 therefore
        // passes only if the second line finds the property made by the first and updates it.
        for (const auto& p : Items)
            if (p.first.compare(nom, Qt::CaseInsensitive) == 0)
                throw Exception(QStringLiteral("propriété existante : ") + nom);
        Items.emplace_back(nom, valeur);
    }

    std::vector<std::pair<QString, QString>> Items;
    QString Refuse;
};

class TServeurEnregistre : public TServeurBureau
{
public:
    // The pointer is to a member, so the server keeps ownership and must outlive its use. A target
    // that is neither the text nor the workbook gets nullptr, which the callers have to accept.
    TProprietesPerso* ProprietesPerso(qint32 cible) override
    {
        return cible == CibleTexte ? &Texte : cible == CibleClasseur ? &Classeur : nullptr;
    }
    TProprietesEnregistrees Texte;
    TProprietesEnregistrees Classeur;
};

using TItems = std::vector<std::pair<QString, QString>>;

class TSelectionEnregistree : public UWinWord::TSelectionWord
{
public:
    void TypeText_(const QString& texte) override
    {
        // The font in force is written beside each text, so a font change that comes too late or
        // is not undone shows in the journal.
        Journal << QStringLiteral("texte ") + texte + " [" + Police + ']';
    }
    QString NomPolice() override { return Police; }
    void FixerNomPolice(const QString& nom) override
    {
        // Police changes at once, because the code under test can read it back through NomPolice
        // and the next TypeText_ prints it.
        Police = nom;
        Journal << QStringLiteral("police ") + nom;
    }
    void FixerTaillePolice(qint32 taille) override
    {
        Journal << QStringLiteral("taille ") + QString::number(taille);
    }
    void FixerGras(bool oui) override { Journal << QStringLiteral("gras ") + QString::number(oui); }
    void FixerItalique(bool oui) override { Journal << QStringLiteral("italique ") + QString::number(oui); }
    void FixerSouligne(bool oui) override { Journal << QStringLiteral("souligné ") + QString::number(oui); }

    // The font before any markup; the \s case has to come back to it after its Greek letter.
    QString Police = QStringLiteral("Courier New");
    QStringList Journal;
};

class Bureau : public ProgrammeTest
{
};

} // namespace

TEST_F(Bureau, OnePropertyMatchesItsNameWithoutRegardToCase)
{
    TServeurEnregistre s;
    s.Texte.Items = {{"TITRE_CALCUL", "ancien"}, {"Client", "X"}};
    EcrirePropPersoDoc(QStringLiteral("titre_calcul"), QStringLiteral("Hangar"), s, CibleTexte);
    EcrirePropPersoDoc(QStringLiteral("CLIENT"), QString(), s, CibleTexte);
    EcrirePropPersoDoc(QStringLiteral("LOT"), QString(), s, CibleTexte);
    EcrirePropPersoDoc(QStringLiteral("LOT"), QStringLiteral("3"), s, CibleClasseur);
    // An existing property emptied stays empty; a new one holds one blank.
    EXPECT_EQ(s.Texte.Items, (TItems{{"TITRE_CALCUL", "Hangar"}, {"Client", ""}, {"LOT", " "}}));
    EXPECT_EQ(s.Classeur.Items, (TItems{{"LOT", "3"}}));
    // Another target writes nothing.
    EcrirePropPersoDoc(QStringLiteral("LOT"), QStringLiteral("4"), s, 3);
    EXPECT_EQ(s.Classeur.Items, (TItems{{"LOT", "3"}}));
}

TEST_F(Bureau, TheLinesOfATextAndTheirFaults)
{
    const struct
    {
        const char* texte;
        const char* refuse;
        TItems attendu;
        QStringList messages;
    } cas[] = {
        {"  \r\n", "", {}, {}},
        {" A=1\r\nB\r\nC=x=y \r\n", "", {{"A", "1"}, {"B", " "}, {"C", "x=y"}}, {}},
        // A name given twice that did not exist: the second line updates what the first made, and
        // the lines after it are written.
        {"D=1\r\nd=2\r\nE=3", "", {{"D", "2"}, {"E", "3"}}, {}},
        // An empty line and a line without a name are passed over.
        {"F=1\r\n\r\n=2\r\nG=3", "", {{"F", "1"}, {"G", "3"}}, {}},
        // An office error ends the writing with its message.
        {"H=1\r\nI=2\r\nJ=3", "I", {{"H", "1"}}, {"propriété refusée : I"}},
    };
    for (const auto& c : cas) {
        TServeurEnregistre s;
        // The refused name must be in place before the text is written; the server is new on each
        // pass, so no property carries over to the next case.
        s.Texte.Refuse = QString::fromUtf8(c.refuse);
        TCaptureMessages m;
        EcrirePropsPersoTexte(QString::fromUtf8(c.texte), s, CibleTexte);
        EXPECT_EQ(s.Texte.Items, c.attendu) << c.texte;
        EXPECT_EQ(m.Textes, c.messages) << c.texte;
    }
    TServeurEnregistre s;
    const QStringList liste{"K=1", "L=2"};
    EcrirePropsPersoDoc(&liste, s, CibleClasseur);
    // A null list is accepted and writes nothing: the workbook still holds just K and L from the
    // call before.
    EcrirePropsPersoDoc(nullptr, s, CibleClasseur);
    EXPECT_EQ(s.Classeur.Items, (TItems{{"K", "1"}, {"L", "2"}}));
}

TEST_F(Bureau, TemplateCodeFromTheFileName)
{
    // The expected code is the six characters before the first dot of the file name. Thus
    // NDC-XYZ789.v2.dot gives XYZ789 and tramvik.dot gives ramvik, while five characters or no
    // extension give an empty code. Dots in folder names do not count, and both kinds of slash
    // separate folders.
    const struct
    {
        const char* chemin;
        const char* code;
    } cas[] = {
        {"/modeles/NDC-ABC123.ott", "ABC123"},
        {"/modeles/ABC123.ott", "ABC123"},
        {"/modeles/AB123.ott", ""},
        {"/modeles/tramvik.dot", "ramvik"},
        {"/mes.modeles/sansextension", ""},
        {"/mes.modeles.2024/court.dot", ""},
        {"C:\\mes.modeles\\NDC-XYZ789.v2.dot", "XYZ789"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(UWinWord::CodeModele(QString::fromUtf8(c.chemin)), QString::fromUtf8(c.code)) << c.chemin;
}

TEST_F(Bureau, TemplateRevisionFromTheHourOfItsTime)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("modele.ott"));
    // The file has to exist before the loop, which only changes its modification time.
    KQZR::StringUtils::RangerFichier(QStringLiteral("m"), f);
    const struct
    {
        int heure;
        // Hour 0 means out of date, hour 1 gives revision 0, and from hour 2 the letters run from
        // A: hour 23 is 21 places after A, hence V. The minutes, 25 throughout, play no part in
        // the expected values.
        const char* revision;
    } cas[] = {{0, "périmé"}, {1, "0"}, {2, "A"}, {3, "B"}, {23, "V"}};
    for (const auto& c : cas) {
        QFile fichier(f);
        // QFile sets a time only on an open file, and ReadWrite opens it without emptying it.
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        ASSERT_TRUE(fichier.setFileTime(QDateTime(QDate(2026, 3, 14), QTime(c.heure, 25)),
                                        QFileDevice::FileModificationTime));
        fichier.close();
        EXPECT_EQ(UWinWord::RevisionModele(f), QString::fromUtf8(c.revision)) << c.heure;
    }
    // A missing file has its own answer, distinct from the one for an out-of-date template.
    EXPECT_EQ(UWinWord::RevisionModele(d.filePath(QStringLiteral("absent.ott"))), QStringLiteral("erreur"));
}

TEST_F(Bureau, TheListingMarkupThroughTheSelection)
{
    // A command starts at &&, its next character selects the kind, and its argument runs to the
    // following & or to the end of the text. With a&&#Arial&b, a is typed in the old font, Arial
    // is set, then b is typed in Arial. A size that is not a number, an unknown kind or a bare &&
    // at the end logs nothing, and the text after it is still typed.
    const struct
    {
        const char* texte;
        QStringList journal;
    } cas[] = {
        {"sans marque", {"texte sans marque [Courier New]"}},
        {"a&&#Arial&b", {"texte a [Courier New]", "police Arial", "texte b [Arial]"}},
        {"&&%12&x&&%douze&y", {"taille 12", "texte x [Courier New]", "texte y [Courier New]"}},
        {"&&@GiSq&z", {"gras 1", "italique 0", "souligné 1", "texte z [Courier New]"}},
        {"&&@CGI&z", {"texte z [Courier New]"}},
        {"s = &&\\s&.",
         {"texte s =  [Courier New]", "police greekc", "texte s [greekc]", "police Courier New",
          "texte . [Courier New]"}},
        {"fin&&#Times", {"texte fin [Courier New]", "police Times"}},
        {"fin&&", {"texte fin [Courier New]"}},
        {"&&?x&y", {"texte y [Courier New]"}},
    };
    for (const auto& c : cas) {
        // A new selection for each case restores the starting font and an empty journal.
        TSelectionEnregistree s;
        UWinWord::TypeTextFmt(s, QString::fromUtf8(c.texte));
        EXPECT_EQ(s.Journal, c.journal) << c.texte;
    }
}
