/*
 * Exercises the material library by loading texts into a TFichierMateriaux and comparing its
 * sections, materials, header and rewritten texts with literals. A refused text shows up as a
 * recorded message box, which the fixture's Charger clears before a load and returns after it. The
 * tests go from small hand-written libraries, through searches, editing and the conversion of
 * older formats, to the shipped catalogue. Two things are shared beyond a single library object:
 * the header lines kept per kind of regulation, and UReglesCombiFR::ModeReglementCombi, which
 * decides the family of regulations a study's library writes.
 */
#include "DonneesTest.h"

#include "model/UFichierMateriaux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Googletest builds a new fixture for each test, so Bib starts empty every time and a test may
// load several texts into it one after the other.
class FichierMateriauxTest : public DonneesTest
{
protected:
    // With false the library writes all its sections, Eurocode and French alike. The study's
    // library, built with true in a later test, leaves out the family not in use.
    TFichierMateriaux Bib{false};

    // The built-in header lines of a kind, each followed by CR LF.
    static QString Entetes(qint32 genre)
    {
        QString s;
        // Header lines are numbered from 1. In the expected texts below, kind 0 belongs to the
        // generic section "_" and kind 1 to CM66 and CB71.
        for (int n = 1; n <= 3; ++n)
            s += UO_Materiau::EnteteParDefaut(genre, n) + CRLF;
        return s;
    }
    QString Charger(const QString& texte)
    {
        // Messages accumulate from one load to the next, so they are cleared first. The result
        // then holds those of this load alone, and an empty string means that the text was
        // accepted.
        KQZR::Utils::EffacerMessagesEnregistres();
        Bib.ChargerMateriaux(texte);
        return MessagesBoites().join(u'|');
    }
};

} // namespace

TEST_F(FichierMateriauxTest, LibraryWithoutASection)
{
    // A version line with no section behind it is a valid, empty library, so no message is
    // expected.
    EXPECT_EQ(Charger(QStringLiteral(";tête\r\nTRAMVIKMAT V5.01\r\n")), QString());
    EXPECT_TRUE(Bib.RgltsCal.empty());
    EXPECT_EQ(Bib.Entete, QStringLiteral(";tête\r\n"));
    // Without a section FM2Text has nothing to write, not even the header, whereas TexteSource
    // still gives back the text that was read.
    EXPECT_TRUE(Bib.FM2Text().isEmpty());
    EXPECT_EQ(Bib.TexteSource(), QStringLiteral(";tête\r\nTRAMVIKMAT V5.01\r\n"));
}

TEST_F(FichierMateriauxTest, RejectedTexts)
{
    // Each message quotes the offending line, or the regulation's name, before the reason. In the
    // first row the blank after V5.01 is enough for a refusal, hence the two blanks before the
    // colon. The third row shows that regulation names are compared regardless of case: cm66 meets
    // CM66. In the fifth row a comment between the version line and the first section counts as
    // content without a regulation.
    const struct
    {
        const char* texte;
        const char* message;
    } cas[] = {
        {";a\r\nTRAMVIKMAT V5.01 \r\n>>>_\r\n", "TRAMVIKMAT V5.01  : erreur version de fichier"},
        {"TRAMVIKMAT V1.02\r\n", "TRAMVIKMAT V1.02 : erreur version de fichier"},
        {"TRAMVIKMAT V5.01\r\n>>>CM66\r\nJ\r\n>>>cm66\r\n", "CM66 : règlement déjà enregistré"},
        {"TRAMVIKMAT V5.01\r\nS235 210000\r\n", "S235 210000 : manque nom règlement"},
        {"TRAMVIKMAT V5.01\r\n;commentaire\r\n>>>_\r\n", ";commentaire : manque nom règlement"},
        {"TRAMVIKMAT V5.01\r\n>>>EC3\r\nJ\r\na\r\nb\r\nc\r\nS235\t1\r\nS235\t2\r\n",
         "S235\t2 : matériau déjà enregistré"},
        // The same name in small letters or separated by blanks is the same material.
        {"TRAMVIKMAT V5.01\r\n>>>EC3\r\nJ\r\na\r\nb\r\nc\r\nS235\t1\r\ns235  2 ;x\r\n",
         "s235  2 ;x : matériau déjà enregistré"},
        // A name of the generic section is taken for every regulation.
        {"TRAMVIKMAT "
         "V5.01\r\n>>>_\r\nJ\r\na\r\nb\r\nc\r\nACIER\t1\r\n>>>EC3\r\nJ\r\na\r\nb\r\nc\r\nACIER\t2\r\n",
         "ACIER\t2 : matériau déjà enregistré"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Charger(QString::fromUtf8(c.texte)), QString::fromUtf8(c.message)) << c.texte;
        // A refusal must leave nothing half read. The rows with a duplicate material have already
        // gone through a section and its first material when the error is met, yet no part of them
        // may remain.
        EXPECT_TRUE(Bib.RgltsCal.empty()) << c.texte;
        EXPECT_TRUE(Bib.Matx.empty()) << c.texte;
        EXPECT_TRUE(Bib.Entete.isEmpty()) << c.texte;
        EXPECT_TRUE(Bib.TexteSource().isEmpty()) << c.texte;
    }
    // A version line with leading blanks is accepted.
    EXPECT_EQ(Charger(QStringLiteral("  \tTRAMVIKMAT V5.01\r\n")), QString());
}

TEST_F(FichierMateriauxTest, ReadingTheSections)
{
    // The text mixes the tolerated irregularities: indented comments, a blank line in the header,
    // a regulation name in small letters, comments between the header lines, and columns separated
    // by mixed blanks and tabs. It also opens the generic section twice, which is allowed for "_"
    // but refused for a named regulation.
    const QString texte = QStringLiteral(";en-tête 1\r\n"
                                         "   ;en-tête 2\r\n"
                                         "\r\n"
                                         "TRAMVIKMAT V5.01\r\n"
                                         ">>>ec3\r\n"
                                         "J  Brides  platines  \r\n"
                                         ";note du règlement\r\n"
                                         "noms\r\n"
                                         "  ;commentaire entre deux lignes d'en-tête\r\n"
                                         "unités\r\n"
                                         "symboles\r\n"
                                         "S235 \t 210000   81000\t\t7850 0.000012   ;  acier courant  \r\n"
                                         "S275\t210000\t81000\t\t7850\r\n"
                                         ">>>_\r\n"
                                         "J\r\n"
                                         ">>>CM66\r\n"
                                         "J\r\n"
                                         ">>>_\r\n"
                                         "J\r\n"
                                         "1\r\n2\r\n3\r\n"
                                         "ACIER 210000 81000\r\n");
    ASSERT_EQ(Charger(texte), QString());
    EXPECT_EQ(Bib.Entete, QStringLiteral(";en-tête 1\r\n;en-tête 2\r\n"));
    EXPECT_EQ(Bib.ListeNomsRgls(), QStringLiteral("EC3\r\n_\r\nCM66\r\n_"));
    const TReglementMateriau* ec3 = Bib.RgltsCal[0];
    // The list after J is trimmed and then framed by one blank on each side, while blanks inside
    // it are kept. A bare J therefore gives two blanks, which FM2Text writes below as J followed
    // by three.
    EXPECT_EQ(ec3->JointsAcceptes, QStringLiteral(" Brides  platines "));
    // Comments are gathered without indentation or semicolon, each ended by CR LF. The one
    // standing between two header lines does not take the place of a header line, as the next
    // three checks show.
    EXPECT_EQ(ec3->CommentairesRegl,
              QStringLiteral("note du règlement\r\ncommentaire entre deux lignes d'en-tête\r\n"));
    EXPECT_EQ(ec3->EntetesMat(1), QStringLiteral("noms"));
    EXPECT_EQ(ec3->EntetesMat(2), QStringLiteral("unités"));
    EXPECT_EQ(ec3->EntetesMat(3), QStringLiteral("symboles"));
    // The second "_" section replaced the header lines of its kind.
    EXPECT_EQ(Bib.RgltsCal[1]->EntetesMat(2), QStringLiteral("2"));
    ASSERT_EQ(Bib.Matx.size(), 3u);
    // TxtMat is the normal form of the line: one tab between columns, and the comment trimmed and
    // attached directly to its semicolon.
    EXPECT_EQ(Bib.Matx[0]->TxtMat, QStringLiteral("S235\t210000\t81000\t7850\t0.000012;acier courant"));
    // Runs of tabs alone are one separator too.
    EXPECT_EQ(Bib.Matx[1]->TxtMat, QStringLiteral("S275\t210000\t81000\t7850"));
    // The density is the fourth column. The doubled tab in front of it must not count as an empty
    // column, or the value would shift by one place.
    EXPECT_DOUBLE_EQ(Bib.Matx[1]->MasseVol, 7850);
    // ixmat0 runs from zero through the whole library and does not restart with each section.
    for (size_t i = 0; i < Bib.Matx.size(); ++i)
        EXPECT_EQ(Bib.Matx[i]->ixmat0, qint32(i));
    // ACIER belongs to the second "_" section. The two sections share a name and header lines but
    // remain separate objects with their own materials.
    EXPECT_EQ(Bib.Matx[2]->RegltMateriau, Bib.RgltsCal[3]);
    // With materials 0, 1 and 2 read, the next free index is 3.
    EXPECT_EQ(Bib.ixlibre0, 3);

    // FM2Text writes the normal form, not the text as read. The comments of EC3 move up behind its
    // J line, the first "_" section shows the 1, 2, 3 lines given in the second one, and CM66,
    // which came without header lines, receives the built-in ones of its kind.
    EXPECT_EQ(Bib.FM2Text(), QStringLiteral(";en-tête 1\r\n;en-tête 2\r\n\r\nTRAMVIKMAT V5.01\r\n"
                                            ">>>EC3\r\nJ  Brides  platines \r\n;note du règlement\r\n"
                                            ";commentaire entre deux lignes d'en-tête\r\n"
                                            "noms\r\nunités\r\nsymboles\r\n"
                                            "S235\t210000\t81000\t7850\t0.000012;acier courant\r\n"
                                            "S275\t210000\t81000\t7850\r\n"
                                            ">>>_\r\nJ   \r\n1\r\n2\r\n3\r\n"
                                            ">>>CM66\r\nJ   \r\n") +
                                 Entetes(1) +
                                 QStringLiteral(">>>_\r\nJ   \r\n1\r\n2\r\n3\r\nACIER\t210000\t81000\r\n"));
    // TexteSource keeps the original spacing and order that FM2Text has just normalised.
    EXPECT_EQ(Bib.TexteSource(), texte);
}

TEST_F(FichierMateriauxTest, SearchesAndEditing)
{
    // The indexes used below follow from the order of reading: 0 is ACIER, 1 the S235 of EC3, 2
    // the S235 of CM66 and 3 is E24.
    ASSERT_EQ(Charger(QStringLiteral("TRAMVIKMAT V5.01\r\n>>>_\r\nJ\r\na\r\nb\r\nc\r\nACIER 1 1\r\n"
                                     ">>>EC3\r\nJ\r\na\r\nb\r\nc\r\nS235 1 1\r\n"
                                     ">>>CM66\r\nJ\r\na\r\nb\r\nc\r\nS235 2 2\r\nE24 1 1\r\n")),
              QString());
    // The second argument chooses the family when a name exists in both: 1 finds the S235 of EC3,
    // -1 that of CM66. The generic ACIER is found with 1 as well, while E24, known to CM66 alone,
    // is not.
    EXPECT_EQ(Bib.NomMat2Mat(QStringLiteral("S235"), 1), Bib.Matx[1]);
    EXPECT_EQ(Bib.NomMat2Mat(QStringLiteral("S235"), -1), Bib.Matx[2]);
    EXPECT_EQ(Bib.NomMat2Mat(QStringLiteral("ACIER"), 1), Bib.Matx[0]);
    EXPECT_EQ(Bib.NomMat2Mat(QStringLiteral("E24"), 1), nullptr);
    // The search respects case, although reading treats s235 and S235 as the same material when it
    // looks for duplicates.
    EXPECT_EQ(Bib.NomMat2Mat(QStringLiteral("s235"), 1), nullptr);
    EXPECT_EQ(Bib.IxMat2Mat(3), Bib.Matx[3]);
    EXPECT_EQ(Bib.IxMat2Mat(4), nullptr);
    EXPECT_EQ(Bib.ListeNomsMatx(Bib.RgltsCal[2]), QStringLiteral("S235\r\nE24"));
    // A null regulation means no filter, so S235 is listed twice, once for each section that has
    // it.
    EXPECT_EQ(Bib.ListeNomsMatx(nullptr), QStringLiteral("ACIER\r\nS235\r\nS235\r\nE24"));
    EXPECT_EQ(Bib.TableMorak2(), QStringLiteral("_\tACIER\r\nEC3\tS235\r\nCM66\tS235\r\nCM66\tE24"));

    // A material can only be created for a regulation the library already holds; EC9 has no
    // section here.
    EXPECT_EQ(Bib.CreerMateriau(QStringLiteral("EC9"), QStringLiteral("X 1")), nullptr);
    // CreerMateriau builds the object without adding it to Matx. AjouterMat refuses this one
    // because EC3 already has an S235, so it still belongs to the test, and the unique_ptr frees
    // it.
    std::unique_ptr<TMateriau> doublon(Bib.CreerMateriau(QStringLiteral("EC3"), QStringLiteral("S235 3 3")));
    ASSERT_NE(doublon, nullptr);
    EXPECT_FALSE(Bib.AjouterMat(doublon.get()));
    EXPECT_EQ(Bib.Matx.size(), 4u);
    // A comment made of blanks is dropped together with its semicolon. No unique_ptr here, because
    // the object joins the library just below.
    TMateriau* s355 = Bib.CreerMateriau(QStringLiteral("EC3"), QStringLiteral("S355 3 3 ; "));
    EXPECT_EQ(s355->TxtMat, QStringLiteral("S355\t3\t3"));
    ASSERT_TRUE(Bib.AjouterMat(s355));
    EXPECT_EQ(s355->ixmat0, 4);
    // Five materials less one leaves four. Matx closes the gap, so positions in it no longer match
    // ixmat0 after a removal.
    Bib.SupprimerMat(Bib.Matx[1]);
    EXPECT_EQ(Bib.Matx.size(), 4u);
    EXPECT_EQ(Bib.NomMat2Mat(QStringLiteral("S235"), 1), nullptr);

    // A material without regulation goes under "_".
    QString ligne = QStringLiteral("LIBRE\t5\t5");
    // The null regulation is filled in by AjouterMat, which attaches the material to the existing
    // "_" section.
    TMateriauFR* libre = TMateriau::Create<TMateriauFR>(nullptr, ligne);
    ASSERT_TRUE(Bib.AjouterMat(libre));
    EXPECT_EQ(libre->RegltMateriau, Bib.RgltsCal[0]);
    // Indexes are not reused: the four materials left hold 0, 2, 3 and 4, and the new one takes 5
    // rather than the freed 1.
    EXPECT_EQ(libre->ixmat0, 5);

    // Handed over: nothing is freed.
    std::vector<TReglementMateriau*> rgls = Bib.RgltsCal;
    // The pointers are copied before SupprimerTout empties both vectors, since it deletes no
    // object and they could not be reached afterwards.
    std::vector<TMateriau*> mats = Bib.Matx;
    Bib.SupprimerTout();
    EXPECT_TRUE(Bib.Matx.empty());
    EXPECT_TRUE(Bib.RgltsCal.empty());
    // Materials go before regulations because they point to them through RegltMateriau, so no
    // material is left with a dangling pointer.
    for (TMateriau* m : mats)
        delete m;
    for (TReglementMateriau* r : rgls)
        delete r;
}

TEST_F(FichierMateriauxTest, TheStudysLibraryWithoutTheInactiveFamily)
{
    TFichierMateriaux pb(true);
    pb.ChargerMateriaux(QStringLiteral(";tête\r\nTRAMVIKMAT V5.01\r\n"
                                       ">>>_\r\nJ\r\nACIER 1 1\r\n"
                                       ">>>EC3\r\nJ\r\nS235 1 1\r\n"
                                       ">>>CM66\r\nJ\r\nE24 1 1\r\n"));
    ASSERT_TRUE(MessagesBoites().isEmpty());
    // Without its three header lines a section's first materials stood in their place.
    ASSERT_TRUE(pb.Matx.empty());
    // Loading again replaces the former content. If the EC3 and CM66 sections of the first text
    // were still there, this one would be refused as a duplicate.
    pb.ChargerMateriaux(QStringLiteral("TRAMVIKMAT V5.01\r\n"
                                       ">>>_\r\nJ\r\na\r\nb\r\nc\r\nACIER 1 1\r\n"
                                       ">>>EC3\r\nJ\r\na\r\nb\r\nc\r\nS235 1 1\r\n"
                                       ">>>CM66\r\nJ\r\na\r\nb\r\nc\r\nE24 1 1\r\n"));
    ASSERT_EQ(pb.Matx.size(), 3u);
    // Mode 1 keeps the Eurocode family and mode 0 the French one. The filter applies when the text
    // is written: Matx held all three materials beforehand, and the same object gives both
    // results.
    UReglesCombiFR::ModeReglementCombi = 1;
    const QString ec = pb.TexteSource();
    EXPECT_TRUE(ec.startsWith(QStringLiteral("TRAMVIKMAT V5.01\r\n>>>_\r\n")));
    EXPECT_TRUE(ec.contains(QStringLiteral(">>>EC3\r\n")));
    EXPECT_FALSE(ec.contains(QStringLiteral("CM66")));
    EXPECT_FALSE(ec.contains(QStringLiteral("E24")));
    UReglesCombiFR::ModeReglementCombi = 0;
    const QString fr = pb.FM2Text();
    EXPECT_TRUE(fr.contains(QStringLiteral(">>>CM66\r\n")));
    EXPECT_FALSE(fr.contains(QStringLiteral("S235")));
    // The generic section belongs to neither family, so its material is still written here.
    EXPECT_TRUE(fr.contains(QStringLiteral("ACIER\t1\t1\r\n")));
}

TEST_F(FichierMateriauxTest, ConversionOfTheOldFormat)
{
    // The old format is a single table without sections. Its columns are the name, E, G, the
    // density, the dilatation, four allowable stresses, four limit stresses, the regulation and
    // the comment. The second Alu repeats a name and is dropped without a message, where the
    // current format would refuse the whole text. The line behind the blank one gives no material.
    const QString ancien = QStringLiteral(
        "TRAMVIKMAT V1.01 ; ancien catalogue\r\n"
        "; commentaire ancien\r\n"
        "Acier24\t21000000000\t8100000000\t7850\t0.000012\t16000000\t16000000\t16000000\t10000000\t"
        "24000000\t24000000\t24000000\t15400000\tcm66\tacier courant\r\n"
        "Bois\t1000000000\t50000000\t500\t0."
        "000005\t800000\t700000\t600000\t100000\t1200000\t1050000\t900000\t"
        "150000\tCB71\tsapin\r\n"
        "Alu\t7000000000\t2700000000\t2700\t0.000023\t0\t0\t0\t0\t0\t0\t0\t0\tEC9\t\r\n"
        "Alu\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t\tdoublon\r\n"
        "\r\n"
        "Apres\t1\t1\t1\t1\r\n");
    ASSERT_EQ(Charger(ancien), QString());
    EXPECT_TRUE(Bib.version1);
    // Values divided by 0.1 by hand: E 2.1e11 Pa, stresses 1.6e8 / 1e8 (allowable), 2.4e8 / 1.54e8 (limits).
    QString attendu;
    // The converted file opens with a built-in explanatory header. The comment line of the old
    // file is added after it, while the comment on the old version line is not taken over.
    for (const char* l :
         {";le fichier des matériaux est un fichier texte contenant un en-tête explicatif",
          ";à partir du début, toutes les lignes commençant par ; sont préservées",
          ";la 1ère ligne sans ; marque la fin de l'en-tête : c'est l'identificateur de version",
          ";Le fichier est constitué en sections, une section correspond à un règlement",
          ";La section est organisée comme une table, 1 matériau = 1 ligne, 1 colonne = 1 "
          "caractéristique",
          ";Le séparateur de colonnes est un groupe d'espaces ou tabulations (au minimum 1 esp. ou "
          "tab.)",
          ";chaque matériau peut avoir un commentaire, qui se trouve après le 1er ; rencontré sur la "
          "ligne",
          ";les lignes vides sont ignorées",
          ";Contenu d'une section :",
          ";Ligne 1 : >>>nom du règlement sans blanc (ex : CM66, EC3, ..) (\">>>\" marque le début de "
          "section)",
          ";Ligne 2 : J + les noms des joints acceptés, cad les noms des types d'assemblages "
          "compatibles avec le règlement, et donc avec le matériau",
          ";          (c'est le nom qui apparait dans le nom du fichier DLL : "
          "pproc_assemblage_NOM.dll) ; ex : J brides platines",
          ";Ligne 3 : noms explicite des colonnes",
          ";Ligne 4 : unité de la caractéristique",
          ";Ligne 5 : symbole de la caractéristique",
          ";les lignes 3 à 5 sont là pour info à l'édition du fichier texte ; les modifications du "
          "texte seront préservées pour mémoire, mais ne sont pas exploitées pour le calcul",
          ";par conséquent, il est inutile de les modifier, par exemple pour changer les unités",
          ";Lignes suivantes : les matériaux du règlement",
          ";après la ligne 2, toute ligne commençant par ; est considérée comme un commentaire pour le "
          "règlement",
          "; à l'écriture, toutes ces lignes seront rapatriées après la ligne 2, quelle que soit leur "
          "position",
          "; commentaire ancien",
          "",
          "TRAMVIKMAT V5.01",
          ">>>_",
          "J "})
        attendu += QString::fromUtf8(l) + CRLF;
    // Moduli and stresses end up in MPa: 21000000000 / 0.1 is 2.1e11 Pa, written 210000, and
    // 16000000 / 0.1 is 1.6e8 Pa, written 160. The two groups of stresses change places, so the
    // limits 240 and 154 now come before the allowable 160 and 100. Alu named EC9, yet it goes
    // under "_". The semicolon is written even when no comment follows.
    attendu += Entetes(0) +
               QStringLiteral("Alu\t70000\t27000\t2700\t2.3E-05\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t;"
                              "\r\n>>>CM66\r\nJ \r\n") +
               Entetes(1) +
               QStringLiteral(
                   "Acier24\t210000\t81000\t7850\t1.2E-05\t240\t240\t240\t154\t160\t160\t160\t100\t;acier "
                   "courant\r\n>>>CB71\r\nJ \r\n") +
               Entetes(1) +
               QStringLiteral("Bois\t10000\t500\t500\t5E-06\t12.0\t10.5\t9.0\t1.5\t8.0\t7.0\t6.0\t1.0\t;"
                              "sapin\r\n");
    // After a conversion the source text is the converted one, not the text that was loaded, hence
    // the same result from both methods.
    EXPECT_EQ(Bib.TexteSource(), attendu);
    EXPECT_EQ(Bib.FM2Text(), attendu);
    // Matx keeps the order of the old table, so Alu comes last here although its "_" section is
    // written first.
    ASSERT_EQ(Bib.Matx.size(), 3u);
    auto* acier = dynamic_cast<TMateriauFR*>(Bib.Matx[0]);
    ASSERT_NE(acier, nullptr);
    EXPECT_EQ(acier->NomMateriau, QStringLiteral("Acier24"));
    EXPECT_EQ(acier->NomReglementObso, QStringLiteral("CM66"));
    EXPECT_EQ(acier->RegltMateriau->NomRegltCal, QStringLiteral("CM66"));
    EXPECT_EQ(acier->CodeReglement, 4113);
    // In memory the stresses are in Pa: the fourth limit column, 154 in the text, is read as
    // 1.54e8.
    EXPECT_NEAR(acier->SigmaELU[3], 1.54e8, 1);
    EXPECT_NEAR(acier->SigmaELS[0], 1.6e8, 1);
    // Poisson's ratio follows from the two moduli as E / (2 G) - 1, here 210000 / 162000 - 1 =
    // 0.2963.
    EXPECT_NEAR(acier->Nu, 0.2963, 1e-4);
    EXPECT_EQ(Bib.Matx[2]->RegltMateriau->NomRegltCal, QStringLiteral("_"));

    // The converted text is a library of the current format.
    TFichierMateriaux relu(false);
    relu.ChargerMateriaux(Bib.TexteSource());
    EXPECT_TRUE(MessagesBoites().isEmpty());
    EXPECT_EQ(relu.Matx.size(), 3u);
}

TEST_F(FichierMateriauxTest, ConversionOfVersion100WithoutStresses)
{
    // Version 1.00 has no stress columns, so the regulation directly follows the dilatation. The
    // conversion fills the eight missing columns with 0.0.
    ASSERT_EQ(Charger(QStringLiteral(
                  "TRAMVIKMAT V1.00\r\nX\t21000000000\t8100000000\t7850\t0.000012\tCM66\tc\r\n")),
              QString());
    ASSERT_EQ(Bib.Matx.size(), 1u);
    EXPECT_EQ(Bib.Matx[0]->TxtMat,
              QStringLiteral("X\t210000\t81000\t7850\t1.2E-05\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t;c"));
    EXPECT_EQ(Bib.Matx[0]->RegltMateriau->NomRegltCal, QStringLiteral("CM66"));
}

// The shipped catalogue.
TEST_F(FichierMateriauxTest, TheShippedCatalogue)
{
    const QByteArray octets = OctetsDonnee("MATERIAUX.CATMAT");
    QString texte;
    KQZR::StringUtils::DecoderOctets(octets, texte);
    ASSERT_FALSE(texte.isEmpty());
    ASSERT_EQ(Charger(texte), QString());
    // The comparison holds because the catalogue is already stored in the normal form, with single
    // tabs and each section's comments behind its J line.
    EXPECT_EQ(Bib.FM2Text(), texte);
    // Written back as the program writes its files: the same bytes.
    EXPECT_EQ(KQZR::StringUtils::TexteVersAnsi(Bib.FM2Text()), octets);
    // Its header lines are the built-in ones.
    for (qint32 g = 0; g < UO_Materiau::NbGenresReglement; ++g)
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(UO_Materiau::EntetesParGenre[g].Lignes[n - 1], UO_Materiau::EnteteParDefaut(g, n))
                << g << n;

    // A section per regulation of the code table, and the generic one.
    EXPECT_EQ(Bib.ListeNomsRgls(),
              QStringLiteral("_\r\nEC2\r\nEC3\r\nEC5\r\nEC6\r\nEC9\r\nCM66\r\nF61T5\r\nAL\r\nCB71\r\nBAEL"));
    for (const TReglementMateriau* r : Bib.RgltsCal) {
        const bool assemblages = r->NomRegltCal == QLatin1String("EC3") ||
                                 r->NomRegltCal == QLatin1String("CM66") ||
                                 r->NomRegltCal == QLatin1String("F61T5");
        // Two blanks are the framed form of an empty list, as in the reading test above.
        EXPECT_EQ(r->JointsAcceptes,
                  assemblages ? QStringLiteral(" brides couvrejoints platines ") : QStringLiteral("  "))
            << r->NomRegltCal.toStdString();
        EXPECT_FALSE(Bib.ListeNomsMatx(r).isEmpty()) << r->NomRegltCal.toStdString();
    }
    for (const TMateriau* m : Bib.Matx)
        EXPECT_FALSE(m->Commentaire.isEmpty()) << m->NomMateriau.toStdString();

    auto* s355 = dynamic_cast<TMateriauEC3*>(Bib.NomMat2Mat(QStringLiteral("S355"), 1));
    ASSERT_NE(s355, nullptr);
    // The yield strength falls with the thickness, given in metres. The bound belongs to the
    // thinner range: 40 mm still gives 345 MPa and 41 mm gives 335.
    EXPECT_DOUBLE_EQ(s355->fy(0.04), 345e6);
    EXPECT_DOUBLE_EQ(s355->fy(0.041), 335e6);
    EXPECT_DOUBLE_EQ(s355->EpMaxM(), 0.4);
    EXPECT_NEAR(s355->Nu, 0.296, 5e-4);
    auto* c30 = dynamic_cast<TMateriauEC2*>(Bib.NomMat2Mat(QStringLiteral("C30/37"), 1));
    ASSERT_NE(c30, nullptr);
    // The mean strength of concrete is the characteristic one plus 8 MPa, here 30 + 8 = 38.
    EXPECT_DOUBLE_EQ(c30->fcm_Pa, 38e6);
    EXPECT_DOUBLE_EQ(c30->Ecm_Pa, 33000e6);
    EXPECT_NEAR(c30->Nu, 0.2, 1e-9);
    auto* c24 = dynamic_cast<TMateriauEC5*>(Bib.NomMat2Mat(QStringLiteral("C24"), 1));
    ASSERT_NE(c24, nullptr);
    EXPECT_DOUBLE_EQ(c24->f_mk, 24e6);
    EXPECT_EQ(c24->TypeBois, 1);
    auto* d30 = dynamic_cast<TMateriauEC5*>(Bib.NomMat2Mat(QStringLiteral("D30"), 1));
    ASSERT_NE(d30, nullptr);
    EXPECT_FALSE(d30->Resineux);
    auto* gl = dynamic_cast<TMateriauEC5*>(Bib.NomMat2Mat(QStringLiteral("GL24H"), 1));
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->TypeBois, 2);
    EXPECT_DOUBLE_EQ(gl->f_c0k, 24e6);
    auto* al = dynamic_cast<TMateriauEC9*>(Bib.NomMat2Mat(QStringLiteral("AW6082T6_EP5"), 1));
    ASSERT_NE(al, nullptr);
    EXPECT_DOUBLE_EQ(al->fo(), 250e6);
    EXPECT_EQ(al->ClasseAB01(), 0);
    // The formula below gives about 8.935 MPa; the tolerance of 0.006 MPa leaves room for a
    // catalogue value rounded to two decimals.
    auto* ma = dynamic_cast<TMateriauEC6*>(Bib.NomMat2Mat(QStringLiteral("TC1_B20_M10"), 1));
    ASSERT_NE(ma, nullptr);
    // fk = 0.55 x 20^0.7 x 10^0.3 (EN 1996-1-1 (3.1)).
    EXPECT_NEAR(ma->f_ck, 0.55 * std::pow(20.0, 0.7) * std::pow(10.0, 0.3) * 1e6, 0.006e6);
    EXPECT_DOUBLE_EQ(ma->f_vk0, 0.3e6);
    auto* e24 = dynamic_cast<TMateriauFR*>(Bib.NomMat2Mat(QStringLiteral("E24"), -1));
    ASSERT_NE(e24, nullptr);
    EXPECT_EQ(e24->RegltMateriau->NomRegltCal, QStringLiteral("CM66"));
    EXPECT_DOUBLE_EQ(e24->SigmaELU[0], 240e6);
    // The fourth limit is the first divided by 1.54, about 155.84 MPa, compared within the
    // rounding to two decimals.
    EXPECT_NEAR(e24->SigmaELU[3], 240e6 / 1.54, 0.01e6);
    auto* b25 = dynamic_cast<TMateriauFR*>(Bib.NomMat2Mat(QStringLiteral("B25"), -1));
    ASSERT_NE(b25, nullptr);
    // This material carries no stresses, and they are read as exact zeros, so a plain equality is
    // enough.
    EXPECT_EQ(b25->SigmaELU[0], 0);
    EXPECT_EQ(b25->SigmaELS[0], 0);
}
