/*
 * Reads MAT and CARMAT lines against a small library file and checks the materials left in the
 * model, the text stored in the study and the messages given. An analysis loads the library and
 * the study's own materials, reads the lines and numbers the embedded materials. ViderMateriaux
 * ends it: the embedded materials are written to the MATERIAUX section and the tables are emptied.
 * The next analysis starts from that section, so a test that needs a fresh study must clear
 * Sections first. The combination mode and the library path are globals, which the fixture resets
 * around each test.
 */
#include "EtudeLangageTest.h"

#include "common/FichierInouvrable.h"
#include "common/FichiersBruts.h"
#include "common/Remplacement.h"
#include "language/UA_Materiau.h"
#include "model/UFichierMateriaux.h"
#include "model/UO_Materiau.h"
#include "model/UReglesCombiFR.h"

#include <cmath>

using namespace UA_Materiau;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Three header lines after the joints line of a section.
QString Section(const QString& nom, const QString& joints, const QStringList& materiaux)
{
    // The joints line is written even when joints is empty, so the materials start on the sixth
    // line of a section in every case.
    QString s = QStringLiteral(">>>") + nom + CRLF + QStringLiteral("J ") + joints + CRLF;
    s += QStringLiteral("h1") + CRLF + QStringLiteral("h2") + CRLF + QStringLiteral("h3") + CRLF;
    for (const QString& m : materiaux)
        s += m + CRLF;
    return s;
}

// S235 under the French rules CM66 and under EC3, ACIER under "_" only.
QString Bibliotheque()
{
    // Fields are separated by tabs, and the text after the semicolon is the material's comment.
    // The first number is the modulus E: 210000 becomes the 210000e6 checked below. S235 has the
    // same moduli in both of its sections, so the tests tell the two apart by their regulation or
    // class, not by E.
    return QStringLiteral(";bibliothèque d'essai") + CRLF + QStringLiteral("TRAMVIKMAT V5.01") + CRLF +
           Section(QStringLiteral("_"), QString(),
                   {QStringLiteral("ACIER\t205000\t80000\t7800\t0.000012;acier")}) +
           Section(
               QStringLiteral("CM66"), QString(),
               {QStringLiteral("S235\t210000\t81000\t7850\t0.000012\t235\t235\t235\t135\t0\t0\t0\t0;cm66")}) +
           Section(QStringLiteral("EC3"), QStringLiteral("brides"),
                   {QStringLiteral("S235\t210000\t81000\t7850\t0.000012\t40\t235\t360;ec3")});
}

// Gives each test its own copy of the library file and helpers that run one analysis on a few
// lines.
class MateriauxTest : public EtudeLangageTest
{
protected:
    void SetUp() override
    {
        EtudeLangageTest::SetUp();
        // Mode 0 takes S235 from CM66 and mode 1 from EC3, so a value left by another test would
        // change which material is found.
        UReglesCombiFR::ModeReglementCombi = 0;
        ASSERT_TRUE(EcrireOctetsBruts(Chemin(QStringLiteral("mat.catmat")), Bibliotheque().toUtf8()));
        UGlobAnalyse::CheminCatalogueMateriaux = Chemin(QStringLiteral("mat.catmat"));
    }

    void TearDown() override
    {
        // Emptying comes before the base class is torn down, because ViderMateriaux also writes to
        // the study's sections.
        ViderMateriaux();
        UReglesCombiFR::ModeReglementCombi = 0;
        UGlobAnalyse::CheminCatalogueMateriaux.clear();
        EtudeLangageTest::TearDown();
    }

    // One analysis of the lines: the materials loaded, the lines read, the embedded ones
    // numbered; the end of the analysis is left to the test.
    void Analyser(const QStringList& lignes)
    {
        // Loading comes first since MAT copies from the library, and numbering last since the
        // lines decide which materials are embedded.
        ChargerMateriaux();
        LireLignes(lignes, [](qint32 code, TAnalFic& l) { EXPECT_TRUE(AnalyserCdeMateriau(code, l)); });
        NumeroterMateriauxIncorpores();
    }

    // Gives the text of the error that stopped the analysis, or "<aucune erreur>" when the lines
    // were all read.
    QString ErreurLignes(const QStringList& lignes)
    {
        return ErreurDe([&] { Analyser(lignes); });
    }

    // Compares addresses, not names: the library's own S235 does not count as embedded when only
    // its copy is in the list.
    static bool Incorpore(const TMateriau* m)
    {
        const auto& v = MateriauxDuProbleme->Matx;
        return std::find(v.begin(), v.end(), m) != v.end();
    }
};

TEST_F(MateriauxTest, MatEmbedsACopyOfTheLibrary)
{
    // The second name is in lower case and must still find ACIER. The material named last is the
    // current one.
    Analyser({"MAT S235", "MAT acier"});
    ASSERT_NE(MateriauCourant, nullptr);
    EXPECT_EQ(MateriauCourant->NomMateriau, "ACIER");
    ASSERT_EQ(MateriauxModele.size(), 2u);
    const TMateriau* s235 = MateriauxModele[0]->MatF;
    EXPECT_EQ(s235->NomMateriau, "S235");
    EXPECT_EQ(s235->RegltMateriau->NomRegltCal, "CM66");
    EXPECT_TRUE(Incorpore(s235));
    EXPECT_TRUE(Incorpore(MateriauCourant));
    // The library keeps its own object; the model points to another one with the same name.
    EXPECT_NE(s235, FichierMateriaux->NomMat2Mat(QStringLiteral("S235"), -1));
    // Numbers start at 0 and follow the order of the lines here: S235 gets 0 and ACIER 1.
    EXPECT_EQ(s235->ixmat0, 0);
    EXPECT_EQ(MateriauCourant->ixmat0, 1);

    // Named again: the embedded one, once in the model's list.
    LireLignes({"MAT S235"}, [](qint32 code, TAnalFic& l) { AnalyserCdeMateriau(code, l); });
    EXPECT_EQ(MateriauCourant, s235);
    EXPECT_EQ(MateriauxModele.size(), 2u);
    EXPECT_EQ(ListerNomsMateriauxReglement(QStringLiteral("CM66")), "S235");

    // Ends the analysis; the section read on the next line exists only after this call.
    ViderMateriaux();
    const QString section = Sections.value(QStringLiteral("MATERIAUX"));
    EXPECT_TRUE(section.startsWith(QStringLiteral("*01 TRAMVIKMAT V5.01\r\n"))) << section.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral(">>>CM66\r\n")));
    EXPECT_TRUE(section.contains(QStringLiteral("\r\nS235\t210000\t")));
    EXPECT_TRUE(section.contains(QStringLiteral("\r\nACIER\t205000\t")));
    EXPECT_EQ(MateriauCourant, nullptr);
    EXPECT_TRUE(MateriauxModele.empty());
    EXPECT_TRUE(FichierMateriaux->Matx.empty());
    EXPECT_TRUE(MateriauxDuProbleme->Matx.empty());
    // The tables are empty by now, so the expected number comes from the stored text. It is the
    // count of line breaks once trimmed, that is, the lines after the first, with the regulation
    // and header lines included.
    EXPECT_EQ(NbMateriauxIncorpores(), qint32(section.trimmed().count(CRLF)));

    // The study carries its materials: without a library they are still found.
    UGlobAnalyse::CheminCatalogueMateriaux.clear();
    Analyser({"MAT S235"});
    EXPECT_EQ(MateriauCourant->RegltMateriau->NomRegltCal, "CM66");
    EXPECT_EQ(MateriauCourant->ModuleE, 210000e6);
}

TEST_F(MateriauxTest, TheEmbeddedMaterialWinsAndTheModeChoosesTheRule)
{
    // E is 200000 here against 210000 in the library, so the modulus shows which of the two S235
    // was taken.
    Sections[QStringLiteral("MATERIAUX")] =
        QStringLiteral("*01 TRAMVIKMAT V5.01") + CRLF +
        Section(QStringLiteral("CM66"), QString(), {QStringLiteral("S235\t200000\t77000\t7850\t0\t;propre")});
    Analyser({"MAT S235"});
    EXPECT_EQ(MateriauCourant->ModuleE, 200000e6);
    EXPECT_EQ(MateriauCourant->Commentaire, "propre");
    ViderMateriaux();

    const struct
    {
        // S235 exists under both regulations, so the mode decides. ACIER stands only under "_", so
        // both modes must end there.
        quint8 mode;
        const char* ligne;
        const char* reglement;
        bool ec3;
    } cas[] = {
        {1, "MAT S235", "EC3", true},
        {0, "MAT S235", "CM66", false},
        {1, "MAT ACIER", "_", false},
        {0, "MAT ACIER", "_", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        // Without this, the S235 stored by the round before would be found ahead of the library's
        // and the mode would not be tested.
        Sections.clear();
        UReglesCombiFR::ModeReglementCombi = c.mode;
        Analyser({c.ligne});
        ASSERT_NE(MateriauCourant, nullptr);
        EXPECT_EQ(MateriauCourant->RegltMateriau->NomRegltCal, c.reglement);
        // The class of the object follows the regulation: a material of the EC3 section is a
        // TMateriauEC3, the others are not.
        EXPECT_EQ(dynamic_cast<TMateriauEC3*>(MateriauCourant) != nullptr, c.ec3);
        ViderMateriaux();
    }
}

TEST_F(MateriauxTest, CarmatDefinesAMaterialWithoutAWarning)
{
    const QString ligne = QStringLiteral("CARMAT ACIER 210000 81000 7850 0.000012");
    Analyser({ligne});
    const TMateriau* m = MateriauCourant;
    ASSERT_NE(m, nullptr);
    ASSERT_NE(dynamic_cast<const TMateriauFR*>(m), nullptr);
    EXPECT_EQ(m->NomMateriau, "ACIER");
    // Stresses are multiplied by 1e6 in the default units, so 210000 gives 2.1e11, while the
    // density stays 7850.
    EXPECT_EQ(m->ModuleE, 2.1e11);
    EXPECT_EQ(m->ModuleG, 8.1e10);
    EXPECT_EQ(m->MasseVol, 7850);
    EXPECT_EQ(m->CoefDilTh, 0.000012);
    // Poisson's ratio is not on the line. It follows from E / (2G) - 1, here 210000 / 162000 - 1,
    // about 0.296.
    EXPECT_NEAR(m->Nu, 210000.0 / 162000 - 1, 1e-15);
    EXPECT_EQ(m->RegltMateriau->NomRegltCal, "_");
    EXPECT_EQ(m->RegltMateriau->TypeReglt, 0);
    EXPECT_TRUE(m->defcarmat);
    EXPECT_TRUE(Incorpore(m));
    EXPECT_EQ(MateriauxModele.size(), 1u);
    EXPECT_TRUE(Avertissements().isEmpty()) << Avertissements().join(u'\n').toStdString();
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);
    ViderMateriaux();
    // Kept to compare with the section written after the second reading.
    const QString premiere = Sections.value(QStringLiteral("MATERIAUX"));
    EXPECT_TRUE(premiere.contains(QStringLiteral("\r\nACIER\t210000\t81000\t7850\t")));

    // A second reading of the same study: the stored copy is replaced by its line, no error 7.
    Analyser({ligne});
    ASSERT_NE(MateriauCourant, nullptr);
    EXPECT_EQ(MateriauCourant->ModuleE, 2.1e11);
    EXPECT_EQ(MateriauCourant->MasseVol, 7850);
    EXPECT_EQ(MateriauCourant->CoefDilTh, 0.000012);
    EXPECT_EQ(MateriauxDuProbleme->Matx.size(), 1u);
    EXPECT_TRUE(Avertissements().isEmpty());
    ViderMateriaux();
    // Reading and storing the same study again must give the same text, or a study would change
    // with each analysis.
    EXPECT_EQ(Sections.value(QStringLiteral("MATERIAUX")), premiere);
}

TEST_F(MateriauxTest, CarmatInTheCurrentUnits)
{
    // daN/cm², t and cm: the density takes the mass factor only (per cubic metre).
    auto& g = UUnites::UnitesCourantes.Grandeurs;
    // With this factor 110000 gives 1.1e10. The density 0.42 times 1000 gives 420; if the length
    // factor counted too, it would be 4.2e8.
    g[UUnites::guContrainte].Facteur = 1e5;
    g[UUnites::guMasse].Facteur = 1000;
    g[UUnites::guLongueur].Facteur = 0.01;
    Analyser({"CARMAT BOIS 110000 6900 0.42 0.000005 100 90 80 0 200 180 160 0 CB71"});
    const auto* m = dynamic_cast<const TMateriauFR*>(MateriauCourant);
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->ModuleE, 1.1e10);
    EXPECT_DOUBLE_EQ(m->ModuleG, 6.9e8);
    EXPECT_DOUBLE_EQ(m->MasseVol, 420);
    // After the dilatation come four ELS stresses, then four ELU ones, each with the stress
    // factor: 100 gives 1e7 and 200 gives 2e7.
    EXPECT_DOUBLE_EQ(m->SigmaELS[0], 1e7);
    EXPECT_DOUBLE_EQ(m->SigmaELS[2], 8e6);
    EXPECT_DOUBLE_EQ(m->SigmaELU[0], 2e7);
    EXPECT_DOUBLE_EQ(m->SigmaELU[2], 1.6e7);
    EXPECT_EQ(m->SigmaELS[3], 0);
    // A regulation of the code table is created without the library, silently; without its
    // combination rules the material is incompatible (an uncounted warning).
    EXPECT_EQ(m->RegltMateriau->NomRegltCal, "CB71");
    EXPECT_EQ(m->RegltMateriau->TypeReglt, -1);
    EXPECT_EQ(
        Avertissements(),
        QStringList{"V > avertissement : BOIS est un matériau incompatible avec les règles de combinaison "
                    "choisies"});
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 0);
}

TEST_F(MateriauxTest, CarmatUnderAnUnknownRule)
{
    Analyser({"CARMAT X 1 1 0 0 INCONNU1"});
    EXPECT_EQ(MateriauCourant->RegltMateriau->NomRegltCal, "INCONNU1");
    // Two messages are listed but only one is counted: the numbered warning 86 about the
    // regulation.
    ASSERT_EQ(Avertissements().size(), 2);
    EXPECT_EQ(Avertissements()[0], "C > avertissement 86 l.1 : INCONNU1 : règlement inconnu");
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 1);
    ViderMateriaux();

    // A regulation of the library is copied with its joints.
    Analyser({"CARMAT Y 1 1 0 0 EC3"});
    // The library writes "brides"; the material holds it with a space on either side.
    EXPECT_EQ(MateriauCourant->RegltMateriau->JointsAcceptes, " brides ");
    // The count carries over from the first analysis, so 1 here means that the EC3 line added
    // none.
    EXPECT_EQ(UGlobAnalyse::NbAvertissements, 1);
}

TEST_F(MateriauxTest, ErrorsOfTheCommands)
{
    const struct
    {
        // Mode 1 refuses CARMAT with error 188, so the rows that test its values and duplicates
        // run in mode 0. CM66 and CB71 differ in name, yet X under both is still a duplicate.
        quint8 mode;
        QStringList lignes;
        const char* erreur;
    } cas[] = {
        {0, {"CARMAT X 210000"}, "** arrêt analyse l.1 : données manquantes sur la ligne (erreur 23 )"},
        {0,
         {"CARMAT X -210000 81000"},
         "** arrêt analyse l.1 : mauvaise valeur numérique ou variable inconnue (erreur 51 )"},
        {0,
         {"CARMAT X 210000 81000 7850 0 -1"},
         "** arrêt analyse l.1 : mauvaise valeur numérique ou variable inconnue (erreur 51 )"},
        {0,
         {"CARMAT X 210000 81000", "CARMAT X 200000 80000"},
         "** arrêt analyse l.2 : matériau X : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
        {0,
         {"CARMAT X 1 1 0 0 CM66", "CARMAT X 2 2 0 0 CB71"},
         "** arrêt analyse l.2 : matériau X : n° ou nom déjà utilisé pour ce type d'objet (erreur 7 )"},
        {1,
         {"CARMAT X 210000 81000"},
         "** arrêt analyse l.1 : commande, paramètre ou option refusé en calcul EuroCodes (erreur 188 )"},
        {0, {"MAT"}, "** arrêt analyse l.1 : données manquantes sur la ligne (erreur 23 )"},
        {0, {"CARMAT"}, "** arrêt analyse l.1 : données manquantes sur la ligne (erreur 23 )"},
        {0, {"MAT S999"}, "** arrêt analyse l.1 : pas trouvé le matériau dans le catalogue (erreur 25 )"},
        {1,
         {"MAT S235", "MAT BOIS"},
         "** arrêt analyse l.2 : pas trouvé le matériau dans le catalogue (erreur 25 )"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lignes.join(u'|').toStdString());
        // Drops what the case before stored, so each case begins with the library alone.
        Sections.clear();
        UReglesCombiFR::ModeReglementCombi = c.mode;
        const QString e = ErreurLignes(c.lignes);
        // Only the start is compared, because the full message goes on with the text of the
        // failing line.
        EXPECT_TRUE(e.startsWith(QString::fromUtf8(c.erreur))) << e.toStdString();
        ViderMateriaux();
    }
    // The same name under regulations of different types is no duplicate.
    Sections.clear();
    // The last case left mode 1, in which both CARMAT lines below would be refused.
    UReglesCombiFR::ModeReglementCombi = 0;
    EXPECT_EQ(ErreurLignes({"CARMAT X 1 1", "CARMAT X 2 2 0 0 CM66"}), "<aucune erreur>");
    EXPECT_EQ(MateriauxDuProbleme->Matx.size(), 2u);
}

TEST_F(MateriauxTest, AReplacedMaterialStaysValidForTheModel)
{
    // S235 of the library is used, then CARMAT replaces it under the same type of regulation: the
    // model's first material stays a live object.
    Analyser({"MAT S235", "CARMAT S235 100000 40000 0 0 CM66"});
    // Both objects stay in the model's list although they have the same name.
    ASSERT_EQ(MateriauxModele.size(), 2u);
    // This pointer was taken by the model before the CARMAT line. The checks below read through
    // it, so the replaced material must leave the embedded list without being destroyed.
    const TMateriau* ancien = MateriauxModele[0]->MatF;
    EXPECT_EQ(ancien->NomMateriau, "S235");
    EXPECT_EQ(ancien->ModuleE, 210000e6);
    EXPECT_FALSE(Incorpore(ancien));
    EXPECT_EQ(MateriauCourant->ModuleE, 100000e6);
    // A search by name now finds the new material only, so later lines cannot get the old one.
    EXPECT_EQ(MateriauxDuProbleme->NomMat2Mat(QStringLiteral("S235"), -1), MateriauCourant);
    QList<QPair<QString, TMatOXQ*>> utilises;
    ListerMateriauxUtilises(utilises);
    ASSERT_EQ(utilises.size(), 2);
    EXPECT_EQ(utilises[1].first, "S235");
    EXPECT_EQ(utilises[1].second->MatF, MateriauCourant);
}

TEST_F(MateriauxTest, OldSectionsAndUnreadableLibraries)
{
    // This text has no "*01 " mark at its start, which is what makes it the old form.
    const QString ancienne = QStringLiteral("TRAMVIKMAT V5.01\r\n>>>_\r\n");
    Sections[QStringLiteral("MATERIAUX")] = ancienne;
    Analyser({});
    EXPECT_EQ(MessagesBoites(),
              QStringList{"les matériaux incorporés sont d'une version trop ancienne et ont été supprimés"});
    ViderMateriaux();
    // What is stored afterwards is the mark alone, so the next analysis finds no old form and
    // gives no message.
    EXPECT_EQ(Sections.value(QStringLiteral("MATERIAUX")), "*01 ");
    // Clears the first message, so the check below sees only those of the second analysis.
    KQZR::Utils::EffacerMessagesEnregistres();
    Analyser({});
    EXPECT_TRUE(MessagesBoites().isEmpty());
    ViderMateriaux();

    // In the automatic tests nothing is shown; a blank section is no old form.
    for (const auto& [section, auto_] :
         {std::pair{ancienne, true}, std::pair{QStringLiteral("  \r\n"), false}}) {
        // The old text is tried with the automatic tests on and the blank one with them off, so in
        // the second round the silence comes from the section itself.
        TRemplacement tests(UGlobAnalyse::ModeTestsAuto, auto_);
        Sections[QStringLiteral("MATERIAUX")] = section;
        Analyser({});
        EXPECT_TRUE(MessagesBoites().isEmpty());
        ViderMateriaux();
    }

    // A library of another version: its own message, no materials, the reading goes on.
    ASSERT_TRUE(EcrireOctetsBruts(Chemin(QStringLiteral("v9.catmat")), "TRAMVIKMAT V9.99\r\n"));
    UGlobAnalyse::CheminCatalogueMateriaux = Chemin(QStringLiteral("v9.catmat"));
    EXPECT_EQ(
        ErreurLignes({"MAT S235"}),
        "** arrêt analyse l.1 : pas trouvé le matériau dans le catalogue (erreur 25 )\r\n texte ligne : MAT "
        "S235");
    EXPECT_EQ(MessagesBoites(), QStringList{"TRAMVIKMAT V9.99 : erreur version de fichier"});
    ViderMateriaux();

    // A library that cannot be opened.
    KQZR::Utils::EffacerMessagesEnregistres();
    const QString chemin = Chemin(QStringLiteral("tenu.catmat"));
    FichierInouvrable tenu(chemin);
    // If the file could still be opened, the message expected below would prove nothing.
    ASSERT_TRUE(tenu.Ok());
    UGlobAnalyse::CheminCatalogueMateriaux = chemin;
    Analyser({"CARMAT X 1 1"});
    EXPECT_EQ(MessagesBoites(), QStringList{"erreur à la lecture du fichier matériaux : " + chemin});
    // CARMAT carries its own values, so it works although no library was read.
    EXPECT_EQ(MateriauCourant->NomMateriau, "X");
}

TEST_F(MateriauxTest, WithoutAnOpenStudy)
{
    FermerEtude();
    Analyser({"MAT S235"});
    // The library still supplies S235, but with no study open there is no section to count from.
    EXPECT_EQ(NbMateriauxIncorpores(), 0);
    ViderMateriaux();
    // Nothing is written at the end of the analysis either, yet the tables are emptied as usual.
    EXPECT_TRUE(Sections.isEmpty());
    EXPECT_TRUE(MateriauxDuProbleme->Matx.empty());

    // A document given by its writer.
    OuvrirEtude();
    Analyser({"MAT ACIER"});
    QString ecrit;
    // The function given here receives the section's name and text and returns true. The text goes
    // to it alone, so Sections stays empty, and the tables are emptied as after ViderMateriaux.
    EnregistrerMateriauxIncorpores([&ecrit](const QString& s, const QString& t) {
        EXPECT_EQ(s, "MATERIAUX");
        ecrit = t;
        return true;
    });
    EXPECT_TRUE(ecrit.startsWith(QStringLiteral("*01 TRAMVIKMAT V5.01\r\n>>>_\r\n")));
    EXPECT_TRUE(Sections.isEmpty());
    EXPECT_EQ(MateriauCourant, nullptr);
}

TEST_F(MateriauxTest, ListsForTheWindows)
{
    // The library is loaded for the regulation names when it is empty.
    EXPECT_EQ(ListerNomsReglements(), "_\r\nCM66\r\nEC3");
    QList<QPair<QString, TMateriau*>> liste;
    const TReglementMateriau* ec3 = FichierMateriaux->NomRgl2Rgl(QStringLiteral("EC3"));
    ListerMateriauxReglement(liste, FichierMateriaux, ec3);
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].first, "S235");
    // The material points to the very regulation object passed to the list, not to one of equal
    // name.
    EXPECT_EQ(liste[0].second->RegltMateriau, ec3);
    ViderMateriaux();

    Analyser({"CARMAT Z 1 1 0 0 CM66", "MAT S235"});
    // The list joins the library's S235 with the study's Z. S235 is in both but appears once.
    EXPECT_EQ(ListerNomsMateriauxReglement(QStringLiteral("CM66")), "S235\r\nZ");
    // The library's EC3 material is listed although no line used it.
    EXPECT_EQ(ListerNomsMateriauxReglement(QStringLiteral("EC3")), "S235");

    // Asked while the model of a reading is alive, with the library emptied meanwhile: the
    // library comes back, the model's materials stay where they are.
    TMateriau* courant = MateriauCourant;
    // Empties the library only; the current material's address was kept above to show that the
    // model is not rebuilt.
    ViderFichierMateriaux();
    EXPECT_EQ(ListerNomsReglements(), "_\r\nCM66\r\nEC3");
    EXPECT_EQ(MateriauCourant, courant);
    EXPECT_TRUE(Incorpore(courant));
    EXPECT_EQ(MateriauxDuProbleme->Matx.size(), 2u);
    // Writes Z and S235 to the section. Z is not in the library, so the last list can find it only
    // there.
    ViderMateriaux();

    // Between analyses the study's materials come with the library.
    ViderFichierMateriaux();
    EXPECT_EQ(ListerNomsReglements(), "_\r\nCM66\r\nEC3");
    EXPECT_EQ(ListerNomsMateriauxReglement(QStringLiteral("CM66")), "S235\r\nZ");
}

TEST_F(MateriauxTest, OtherCommands)
{
    Lire(QStringLiteral("NOEUDS"));
    // A word that is no material command gives false and leaves the reading position at 1, so the
    // line can still be read by another block.
    EXPECT_FALSE(AnalyserCdeMateriau(UO_Commandes::CodeDuMot(QStringLiteral("NOEUDS")), *Lecteur));
    EXPECT_EQ(Lecteur->PCar, 1);
}

} // namespace
