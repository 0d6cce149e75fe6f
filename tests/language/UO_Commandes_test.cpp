/*
 * Checks the global table of reserved words: lookup by word and by code, help pages, and the level
 * DecSomm that a summary file gives to a word. InitMotsReserves makes the lookups usable and
 * applies commandesdusommaire.txt from the program folder, so the folder has to be set before it
 * runs. Lookups return pointers into the table itself, which lets the tests compare addresses as
 * well as contents.
 */
#include "foundation/KQZR.Utils.h"
#include "foundation/UPtrArray.h"
#include "language/CodesMots.h"
#include "language/UO_Commandes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace UO_Commandes;

namespace {

// The reserved words set up from the summary file of a folder (the shipped one by default).
class MotsReservesTest : public ::testing::Test
{
protected:
    void SetUp() override { Installer(QStringLiteral(TRAMVIK_DATA_DIR)); }
    // The table outlives the test, so levels taken from a temporary summary are replaced here by
    // those of the shipped one.
    void TearDown() override
    {
        Installer(QStringLiteral(TRAMVIK_DATA_DIR));
        KQZR::Utils::FixerRepertoireProgramme(QString());
    }

    static void Installer(const QString& dossier)
    {
        KQZR::Utils::FixerRepertoireProgramme(dossier);
        InitMotsReserves();
    }

    // A folder whose summary file holds these bytes.
    void AvecSommaire(const QByteArray& contenu)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(dossier.isValid());
        QFile f(dossier.path() + QStringLiteral("/commandesdusommaire.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        // Closing writes the buffered bytes out before Installer has the same file read.
        f.close();
        Installer(dossier.path());
    }

    // Dereferences the result of the lookup untested, so the word must be in the table and the
    // index must exist.
    static qint32 Niveau(const char* mot) { return ChercherMotReserve(QString::fromLatin1(mot))->DecSomm; }

    QTemporaryDir dossier;
};

} // namespace

TEST_F(MotsReservesTest, LaTableEtSesCodes)
{
    QSet<qint32> codes;
    qint32 maxi = 0;
    for (const TMotReserve& m : MotsReserves) {
        codes.insert(m.CodeMot);
        maxi = qMax(maxi, m.CodeMot);
        EXPECT_LE(qstrlen(m.Mot), 16u) << m.Mot;
        // Every entry is found through the index, under its own word.
        EXPECT_EQ(ChercherMotReserve(TexteMot(m)), &m) << m.Mot;
        EXPECT_EQ(MotDuCode(m.CodeMot), TexteMot(m));
    }
    EXPECT_EQ(NbMotsReserves, 256);
    // As many distinct codes as entries means that no code is used twice. The codes have gaps,
    // 1029 among them, and the index by code has a place for every number from 0 to 1115, hence
    // 1116.
    EXPECT_EQ(codes.size(), 256);
    EXPECT_EQ(maxi, 1115);
    EXPECT_FALSE(codes.contains(1029));
    EXPECT_EQ(IndexCodesMots.size(), 1116u);
    EXPECT_EQ(IndexMotsReserves->Count(), 256);
    // A few entries, every field.
    const TMotReserve* cas = ChercherMotReserve("CAS");
    EXPECT_EQ(cas->CodeMot, 401);
    EXPECT_EQ(cas->CodeAide, 0);
    EXPECT_EQ(cas->TypeCde, 16);
    EXPECT_EQ(ChercherMotReserve("MAT")->TypeCde, 20);
    EXPECT_EQ(ChercherMotReserve("JARRET")->TypeCde, 24);
    EXPECT_EQ(ChercherMotReserve("TEXTE")->TypeCde, 32);
    EXPECT_EQ(ChercherMotReserve("TEXTE")->CodeAide, -3);
    EXPECT_EQ(ChercherMotReserve("TV")->TypeCde, 2);
    EXPECT_EQ(ChercherMotReserve("OBS")->TypeCde, 1);
    EXPECT_EQ(ChercherMotReserve("MAXIDEP")->CodeAide, 1115);
    EXPECT_EQ(ChercherMotReserve("DYNAMIQUE")->CodeAide, 401);
    EXPECT_EQ(QString::fromLatin1(MotsReserves[0].Mot), "FLAMBEMENT");
    EXPECT_EQ(QString::fromLatin1(MotsReserves[255].Mot), "MAXIDEP");
}

TEST_F(MotsReservesTest, Recherche)
{
    // Case is ignored but the whole word must match: NOEUD has its own code, 1024, and NOEUDSX has
    // none. Zero means not found.
    struct Cas
    {
        const char* mot;
        qint32 code;
    } cas[] = {
        {"NOEUDS", 2},  {"noeuds", 2},  {"NoEuDs", 2}, {"NOEUD", 1024},
        {"NOEUDSX", 0}, {"NOEUDSA", 0}, {",", 320},    {"FD", 340},
        {"FF", 341},    {"RN", 342},    {"LTX", 0},    {"", 0},
        {"PAP", 1063},  {"SAUF", 1107}, {"é", 0},      {"NOEUDSNOEUDSNOEUDSNOEUDS", 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CodeDuMot(QString::fromUtf8(c.mot)), c.code) << c.mot;
}

TEST_F(MotsReservesTest, LeDernierMotTrouveSertDeCache)
{
    const PMotReserve noeuds = ChercherMotReserve("NOEUDS");
    EXPECT_EQ(DernierMotTrouve, noeuds);
    // A miss leaves the cache; another case is searched again and found.
    EXPECT_EQ(ChercherMotReserve("XYZ"), nullptr);
    // After a miss this still points to the previous word, so only the returned pointer tells
    // whether a word was found.
    EXPECT_EQ(DernierMotTrouve, noeuds);
    EXPECT_EQ(ChercherMotReserve("noeuds"), noeuds);
    EXPECT_EQ(ChercherMotReserve("BARRES")->CodeMot, 3);
    EXPECT_EQ(DernierMotTrouve->CodeMot, 3);
}

TEST_F(MotsReservesTest, MotDuCode)
{
    // Zero, a negative number, the gap 1029 and 1116, one past the last code, give an empty word
    // instead of a read outside the index.
    EXPECT_EQ(MotDuCode(0), "");
    EXPECT_EQ(MotDuCode(-4), "");
    EXPECT_EQ(MotDuCode(1029), "");
    EXPECT_EQ(MotDuCode(1116), "");
    EXPECT_EQ(MotDuCode(1063), "PAP");
    EXPECT_EQ(MotDuCode(320), ",");
    EXPECT_EQ(MotDuCode(1115), "MAXIDEP");
}

// The codes the readers share name the words of the table.
TEST_F(MotsReservesTest, CodesPartagesDesLecteurs)
{
    using namespace CodesMots;
    // The constants repeat numbers held by the table. A code changed on one side only would make a
    // reader take one word for another, and shows up here as the wrong text.
    const struct
    {
        qint32 code;
        const char* mot;
    } cas[] = {
        {CodeBARRES, "BARRES"},
        {CodePP, "PP"},
        {CodeBIELLES, "BIELLES"},
        {CodePOUR, "POUR"},
        {CodeM, "M"},
        {CodeN, "N"},
        {CodePERVAR, "PERVAR"},
        {CodeT, "T"},
        {CodeS, "S"},
        {CodeR, "R"},
        {CodeCOR, "COR"},
        {CodeCOP, "COP"},
        {CodeCOS, "COS"},
        {CodeX, "X"},
        {CodeY, "Y"},
        {CodeZ, "Z"},
        {CodeROT, "ROT"},
        {CodeD, "D"},
        {CodeF, "F"},
        {CodeP, "P"},
        {CodeB, "B"},
        {CodeC, "C"},
        {CodeFONCTION, "FONCTION"},
        {CodePARAMS, "PARAMS"},
        {CodeRELAX, "RELAX"},
        {CodeAMORT, "AMORT"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(MotDuCode(c.code), c.mot) << c.code;
}

TEST_F(MotsReservesTest, PagesAide)
{
    // Case and the blanks around a word do not count. Words can share a page: SIIM leads to that
    // of SI, CV to that of LFD. An unknown word gives an empty name.
    struct Cas
    {
        const char* mot;
        const char* page;
    } cas[] = {
        {"LFD", "CDE_LFD.htm"},
        {"lfd", "CDE_LFD.htm"},
        {" CV ", "CDE_LFD.htm"},
        {"TEMPS", "cde_casdyn.htm"},
        {"Q", "cde_cassis.htm"},
        {"REEL", "les_variables.htm"},
        {"ARRONDIR", "les_fonctions.htm"},
        {"parmi", "les_fonctions.htm"},
        {"INTERPOLCE", "cde_interpolce.htm"},
        {"DIST", "CDE_MAILLAGES.htm"},
        {"INSERER", "CDE_INSERER.htm"},
        {"NOEUDS", "CDE_NOEUDS.htm"},
        {"BLOC", "CDE_BLOC.htm"},
        {"INCONNU", ""},
        {"", ""},
        {"   ", ""},
        {"SI", "CDE_SI.htm"},
        {"SIIM", "CDE_SI.htm"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PageAideMot(QString::fromLatin1(c.mot)), QString::fromLatin1(c.page)) << c.mot;
}

TEST_F(MotsReservesTest, DebutsEtTypes)
{
    // Unlike the lookup of whole words, this test of beginnings respects case. A complete word
    // counts as its own beginning, an empty text does not.
    EXPECT_TRUE(DebutDeMotReserve("NOE"));
    EXPECT_TRUE(DebutDeMotReserve("MAXIDEP"));
    EXPECT_FALSE(DebutDeMotReserve(""));
    EXPECT_FALSE(DebutDeMotReserve("noe"));
    EXPECT_FALSE(DebutDeMotReserve("QX"));
    EXPECT_TRUE(MotReserveDeType(ChercherMotReserve("CARMAT"), 4));
    EXPECT_TRUE(MotReserveDeType(ChercherMotReserve("CARMAT"), 16 | 1));
    EXPECT_FALSE(MotReserveDeType(ChercherMotReserve("CARMAT"), 8));
    // All bits of -1 are set, so the refusal comes from the null entry and not from the mask.
    EXPECT_FALSE(MotReserveDeType(nullptr, -1));
}

TEST_F(MotsReservesTest, LeSommaireLivreDonneLesNiveauxDeLaTable)
{
    // The shipped file lists exactly the levels the table holds.
    KQZR::Utils::FixerRepertoireProgramme(dossier.path()); // no file: the table's own levels
    InitMotsReserves();
    // Copied out because Installer rewrites DecSomm in the very table being compared.
    qint32 niveaux[NbMotsReserves];
    for (qint32 i = 0; i < NbMotsReserves; ++i)
        niveaux[i] = MotsReserves[i].DecSomm;
    Installer(QStringLiteral(TRAMVIK_DATA_DIR));
    for (qint32 i = 0; i < NbMotsReserves; ++i)
        EXPECT_EQ(MotsReserves[i].DecSomm, niveaux[i]) << MotsReserves[i].Mot;
    EXPECT_EQ(Niveau("CAS"), 2);
    EXPECT_EQ(Niveau("NOEUDS"), 1);
    EXPECT_EQ(Niveau("TANTQUE"), 0);
    EXPECT_EQ(Niveau("MAXIDEP"), -1);
}

TEST_F(MotsReservesTest, UnSommaireDUneLigne)
{
    AvecSommaire("; sommaire réduit\r\n  cas  \r\n\r\n");
    // The level is the number of blanks before the word, 2 for cas. Words the file leaves out get
    // -1, so NOEUDS loses its usual 1.
    EXPECT_EQ(Niveau("CAS"), 2);
    EXPECT_EQ(Niveau("NOEUDS"), -1);
    EXPECT_EQ(Niveau("FIN"), -1);
    // Lines ending with LF alone, tabs counted as blanks, unknown words and two-word lines skipped.
    AvecSommaire("NOEUDS\n\tBARRES\n  INCONNU\n COMBI CAS\n");
    EXPECT_EQ(Niveau("NOEUDS"), 0);
    EXPECT_EQ(Niveau("BARRES"), 1);
    EXPECT_EQ(Niveau("COMBI"), -1);
    // Down from 2: a new file replaces the earlier levels instead of adding to them.
    EXPECT_EQ(Niveau("CAS"), -1);
}

TEST_F(MotsReservesTest, UnSommaireSansLigneUtileGardeLesNiveaux)
{
    AvecSommaire("; rien\r\n   ; toujours rien\r\n");
    // A file without a usable line is ignored; taken as a list without words, it would set these
    // levels to -1.
    EXPECT_EQ(Niveau("CAS"), 2);
    EXPECT_EQ(Niveau("NOEUDS"), 1);
    EXPECT_EQ(Niveau("SI"), 0);
    EXPECT_EQ(Niveau("MAXIDEP"), -1);
    AvecSommaire("");
    EXPECT_EQ(Niveau("CAS"), 2);
}

TEST_F(MotsReservesTest, FinEtRedemarrageDuModule)
{
    Finaliser();
    EXPECT_EQ(IndexMotsReserves, nullptr);
    EXPECT_EQ(ChercherMotReserve("NOEUDS"), nullptr);
    EXPECT_EQ(MotDuCode(2), "");
    // Initialiser alone does not bring the words back; the lookup works again after
    // InitMotsReserves.
    Initialiser();
    EXPECT_EQ(ChercherMotReserve("NOEUDS"), nullptr);
    InitMotsReserves();
    EXPECT_EQ(CodeDuMot("NOEUDS"), 2);
    EXPECT_EQ(MotDuCode(2), "NOEUDS");
}
