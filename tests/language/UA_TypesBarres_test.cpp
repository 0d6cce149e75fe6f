/*
 * Drives the type commands of the bars block and checks the bar type each builds, or the error
 * code it raises. Cde reads one command through AnalyserCdeType, which leaves its result in
 * TypeBarreCourant; Erreur runs the same path and returns the code. A bar line that follows a
 * command, or bars generated along nodes, go to a replaced dispatcher that validates the current
 * type, freezes it and records the bar in Barres. The current type, the block settings and the
 * type table are global, so the fixture resets them around each test and the looping tests clear
 * what they share between cases. Results are compared in metres whatever unit the text uses.
 */
#include "NoeudsLangageTest.h"

#include "language/UA_Profile.h"
#include "language/UA_TypesBarres.h"
#include "language/mvoANA.h"
#include "model/UO_Noeud.h"
#include "model/UO_Type.h"
#include "model/UProfile.h"
#include "model/UReglesCombiFR.h"
#include "model/UTraVecPro.h"

#include <cmath>
#include <vector>

using namespace UA_TypesBarres;

namespace {

// A bar line as the bars block reads it, reduced to "number origin end": the current type is
// validated, frozen and given to the bar.
struct TBarreLue
{
    qint32 Numero = 0, Origine = 0, Fin = 0;
    TTypeBarre* Type = nullptr;
};

class TypesBarresTest : public NoeudsLangageTest
{
protected:
    void SetUp() override
    {
        NoeudsLangageTest::SetUp();
        UReglesCombiFR::ModeReglementCombi = 0;
        UO_Type::ViderTypesBarres();
        Reglages = TReglagesTypes();
        InitialiserBlocTypes();
        // The dispatch of the bars block: a type command (the second group clears the memory of
        // the PRS along nodes), else a bar line.
        mvoANA::AnalyserLigneBarres = [this](TAnalFic& l) {
            const qint32 p0 = l.PCar;
            if (const qint32 code = l.LireMotReserve(); code != 0) {
                // 227 is PERVAR, which reverses the last PRS along nodes and so needs the memory
                // that other commands clear.
                if (code != 227)
                    EffacerMemoirePRS();
                if (!AnalyserCdeType(code, l))
                    Uerr::SignalerErreur(9);
                return;
            }
            // Looking for a reserved word may have moved the reading position; the bar's number
            // must be read from where the line began.
            l.PCar = p0;
            TBarreLue b;
            if (!l.LireNbr(b.Numero, true) || !l.LireNbr(b.Origine, true) || !l.LireNbr(b.Fin, true))
                Uerr::SignalerErreur(9);
            // A bar cannot carry the arc itself, so a bar read after ARC takes the first segment's
            // type.
            if (TypeArcCourant)
                TypeSegmentArc(1);
            // Validation comes before freezing, because a frozen type is no longer validated.
            ControlerTypeCourant();
            FigerTypeCourant();
            // Taken after the freeze, which may put an earlier identical type in place of the
            // current one.
            b.Type = TypeBarreCourant;
            Barres.push_back(b);
        };
    }

    void TearDown() override
    {
        // The dispatcher holds a pointer to this fixture, so it must not outlive the test.
        mvoANA::AnalyserLigneBarres = nullptr;
        InitialiserBlocTypes();
        Reglages = TReglagesTypes();
        UO_Type::ViderTypesBarres();
        UA_Profile::LibererProfilesAnalyse();
        UReglesCombiFR::ModeReglementCombi = 0;
        NoeudsLangageTest::TearDown();
    }

    // One command line of the block, read to its end.
    void Cde(const QString& ligne)
    {
        TAnalFic& l = Lire(ligne);
        const qint32 code = l.LireMotReserve();
        if (code != 227)
            EffacerMemoirePRS();
        // The exception is caught just to print its text when the environment variable is set; it
        // is thrown on so that Erreur can turn it into a code.
        try {
            ASSERT_TRUE(AnalyserCdeType(code, l)) << ligne.toStdString();
        } catch (const EAbandonSilencieux&) {
            if (qEnvironmentVariableIsSet("TRAMVIK_TRACE_ERREURS"))
                qWarning("%s", qPrintable(UGlobAnalyse::DernierTexteErreur));
            throw;
        }
        // An unread remainder fails the test, so a command that stops too early does not pass
        // unnoticed. A line that raises an error never gets here.
        EXPECT_TRUE(l.FinLigne()) << "reste de la ligne " << ligne.toStdString();
    }

    // The error code that the lines raise, 0 when they are read.
    qint32 Erreur(const QStringList& lignes)
    {
        // The code is global and would otherwise still hold the one from an earlier refused line.
        // Reading stops at the first line that fails.
        UGlobAnalyse::DernierCodeErreur = 0;
        try {
            for (const QString& l : lignes)
                Cde(l);
        } catch (const EAbandonSilencieux&) {
            return UGlobAnalyse::DernierCodeErreur;
        }
        return 0;
    }
    qint32 Erreur(const QString& ligne) { return Erreur(QStringList{ligne}); }

    static TTypeBarre* Courant()
    {
        // The expectation reports a null type but does not stop, and the null is still returned to
        // the caller.
        EXPECT_NE(TypeBarreCourant, nullptr);
        return TypeBarreCourant;
    }

    static void Noeud(qint32 numero, double x, double y = 0, double z = 0)
    {
        TNoeud* nd = TNoeud::Create();
        nd->NumExOXQ = numero;
        // Set directly on the node, without the parser, so the current length unit does not apply.
        nd->Co = TV3R(x, y, z);
        UO_Noeud::AjouterNoeudUtilisateur(nd, false);
    }

    static QStringList Avertissements()
    {
        // The messages pile up during a test, so callers compare growing counts.
        QStringList r;
        for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
            if (m.Texte.startsWith(QStringLiteral("> avertissement")))
                r.append(m.Texte);
        return r;
    }

    std::vector<TBarreLue> Barres;
};

// --- TYPE with direct values ---------------------------------------------------------------

struct CasDirect
{
    const char* texte;
    bool plan;
    qint32 axeZ;
    // True sets ModeBloc to 1, where TYPE takes a single area; false sets it to 2.
    bool bielles;
    bool cm;
    // Expected values in m² and m⁴, whatever the unit of the text; left empty when an error is
    // expected.
    TV3R section;
    TV3R inertie;
    qint32 erreur;
};

TEST_F(TypesBarresTest, TypeValeursDirectes)
{
    // The problem fixes how many values TYPE needs: six in space, three in a plane, one with
    // ModeBloc 1. Too few give 23, too many 12, a negative one 51. In a plane the shear area and
    // the second moment go to y and z with Y vertical, to z and y with Z vertical. In cm, 53.8
    // becomes 53.8E-4 = 0.00538 and 8356 becomes 8356E-8 = 8.356E-5.
    const CasDirect cas[] = {
        {"TYPE 0.00538 0.00257 8.356E-5", true, 0, false, false, {0.00538, 0.00257, 0}, {0, 0, 8.356e-5}, 0},
        {"TYPE 0.00538 0.00257 8.356E-5", true, 1, false, false, {0.00538, 0, 0.00257}, {0, 8.356e-5, 0}, 0},
        {"TYPE 53.8 25.7 8356", true, 0, false, true, {0.00538, 0.00257, 0}, {0, 0, 8.356e-5}, 0},
        {"TYPE 1 2 3 4 5 6", false, 0, false, false, {1, 2, 3}, {4, 5, 6}, 0},
        {"TYPE 1 2 3 4 5 6", false, 0, false, true, {1e-4, 2e-4, 3e-4}, {4e-8, 5e-8, 6e-8}, 0},
        {"TYPE 0.01", false, 0, true, false, {0.01, 0, 0}, {}, 0},
        {"TYPE 0.01", false, 0, false, false, {}, {}, 23},
        {"TYPE 0.01 0.002 1E-5", false, 0, false, false, {}, {}, 23},
        {"TYPE 0.01 0.002", true, 0, false, false, {}, {}, 23},
        {"TYPE 0.01 0.002 1E-5 1E-5", true, 0, false, false, {}, {}, 12},
        {"TYPE 0.01 0.002", false, 0, true, false, {}, {}, 12},
        {"TYPE 0.01 -0.002 1E-5", true, 0, false, false, {}, {}, 51},
    };
    for (const CasDirect& c : cas) {
        SCOPED_TRACE(c.texte);
        UO_Type::ViderTypesBarres();
        InitialiserBlocTypes();
        Structure(c.plan, c.axeZ);
        // The unit is global too: without this, the cases after a CM case would be read in cm.
        UUnites::InitUnitesDeBase();
        if (c.cm)
            UUnites::LireCommandeUnites(QStringLiteral("CM"));
        Reglages.ModeBloc = c.bielles ? 1 : 2;
        EXPECT_EQ(Erreur(QString::fromLatin1(c.texte)), c.erreur);
        if (c.erreur != 0)
            continue;
        const TTypeBarre* t = Courant();
        EXPECT_EQ(t->CdType, 216);
        EXPECT_EQ(t->CodeAnaP, 0);
        ExpectV3R(t->Section, c.section.x, c.section.y, c.section.z, 1e-15);
        ExpectV3R(t->Inertie, c.inertie.x, c.inertie.y, c.inertie.z, 1e-19);
    }
}

TEST_F(TypesBarresTest, NumeroEtNomDuType)
{
    Structure(true, 0);
    Cde(QStringLiteral("TYPE 0.01 0.002 1E-5 = 7 poutre principale"));
    EXPECT_EQ(Courant()->NumExOXQ, 7);
    EXPECT_EQ(Courant()->GetNomType(), QStringLiteral("poutre principale"));
    Cde(QStringLiteral("REC 0.1 0.2 == poteau"));
    // "==" introduces a name without a number, and the number stays 0; that is why "= 0" is
    // refused below with the same code as a number already taken.
    EXPECT_EQ(Courant()->NumExOXQ, 0);
    EXPECT_EQ(Courant()->GetNomType(), QStringLiteral("poteau"));
    EXPECT_EQ(Erreur(QStringLiteral("REC 0.1 0.2 = 0 nul")), 34);
    // a number names one type
    EXPECT_EQ(Erreur(QStringLiteral("REC 0.1 0.3 = 7 autre")), 34);
}

TEST_F(TypesBarresTest, TypeXRendCourantUnTypeNumerote)
{
    Structure(true, 0);
    Cde(QStringLiteral("TYPE 0.01 0.002 1E-5 = 5"));
    TTypeBarre* cinq = Courant();
    Cde(QStringLiteral("ARC 0.2 0.5 0.6 = 6"));
    TTypeBarre* arc = Courant();
    // An unrelated type is made current first, so that TYPE X has something to change.
    Cde(QStringLiteral("REC 0.1 0.2"));
    Cde(QStringLiteral("TYPE X 5"));
    EXPECT_EQ(TypeBarreCourant, cinq);
    // Recalling an ordinary type also drops the current arc; recalling number 6 brings it back as
    // both current type and current arc.
    EXPECT_EQ(TypeArcCourant, nullptr);
    EXPECT_FALSE(cinq->EnDefinition);
    Cde(QStringLiteral("TYPE X 6"));
    EXPECT_EQ(TypeBarreCourant, arc);
    EXPECT_EQ(TypeArcCourant, arc);
    EXPECT_EQ(Erreur(QStringLiteral("TYPE X 9")), 52);
    EXPECT_TRUE(UGlobAnalyse::DernierTexteErreur.contains(QStringLiteral("9 : type de barre non défini")))
        << UGlobAnalyse::DernierTexteErreur.toStdString();
}

// --- TYPE C and TYPE E -----------------------------------------------------------------------

TEST_F(TypesBarresTest, OptionsDuType)
{
    Structure(true, 0);
    UUnites::LireCommandeUnites(QStringLiteral("CM"));
    Cde(QStringLiteral("REC 10 20"));
    Cde(QStringLiteral("TYPE C R 0 S 0.9 F 3 G 5 W 100 200 C FIB"));
    const TTypeBarre* t = Courant();
    EXPECT_FALSE(t->InfluenceTranchant);
    EXPECT_DOUBLE_EQ(t->SecNsSecB, 0.9);
    EXPECT_EQ(t->ClasseForcee14, 3);
    // G is a length, 5 cm = 0.05 m, and W holds two moduli: 100 cm³ = 1E-4 m³ and 200 cm³ = 2E-4
    // m³.
    EXPECT_DOUBLE_EQ(t->RGirMax, 0.05);
    EXPECT_NEAR(t->Welas.y, 1e-4, 1e-18);
    EXPECT_NEAR(t->Welas.z, 2e-4, 1e-18);
    EXPECT_TRUE(t->VerifierContraintesSurFibres);
    // C only for the current type; E also for the types to come
    EXPECT_DOUBLE_EQ(Reglages.SecNsSecB, 0.95);
    EXPECT_FALSE(Reglages.VerifierContraintesSurFibres);
    Cde(QStringLiteral("TYPE E S 0.8 C FIB R 1"));
    // t still points to the REC, the current type until the ROND, so TYPE E changes it along with
    // the block settings.
    EXPECT_DOUBLE_EQ(t->SecNsSecB, 0.8);
    EXPECT_TRUE(t->InfluenceTranchant);
    EXPECT_DOUBLE_EQ(Reglages.SecNsSecB, 0.8);
    EXPECT_TRUE(Reglages.VerifierContraintesSurFibres);
    Cde(QStringLiteral("ROND 10"));
    EXPECT_DOUBLE_EQ(Courant()->SecNsSecB, 0.8);
    EXPECT_TRUE(Courant()->VerifierContraintesSurFibres);
}

TEST_F(TypesBarresTest, OptionsRefusees)
{
    Structure(true, 0);
    // S is refused at 0, below 0 and above 1, and a mirror with a zero gap is refused as well. W
    // needs both moduli: one alone gives 23, a negative one 51. An unknown letter is a syntax
    // error, 9.
    const TLigneErreur cas[] = {
        {"TYPE C Q 1", 9},     {"TYPE C S 1.5", 2},      {"TYPE C S 0", 2},        {"TYPE C S -0.5", 2},
        {"TYPE C F 5", 2},     {"TYPE C R 2", 2},        {"TYPE C G 0", 2},        {"TYPE C C XYZ", 9},
        {"TYPE C W 1E-4", 23}, {"TYPE C W -1E-4 1", 51}, {"TYPE C M C X 0.01", 2}, {"TYPE C M C Y 0", 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        // The options need a type still in definition, so each case starts with a new one.
        Cde(QStringLiteral("REC 0.1 0.2"));
        EXPECT_EQ(Erreur(QString::fromLatin1(c.ligne)), c.erreur);
    }
    // without a current type only S and C; a frozen current type refuses them all
    InitialiserBlocTypes();
    EXPECT_EQ(Erreur(QStringLiteral("TYPE E S 0.9 C FIB")), 0);
    EXPECT_DOUBLE_EQ(Reglages.SecNsSecB, 0.9);
    // F belongs to a type and has no block setting to fall back on, hence 88 with no current type.
    EXPECT_EQ(Erreur(QStringLiteral("TYPE C F 2")), 88);
    Cde(QStringLiteral("REC 0.1 0.2"));
    FigerTypeCourant();
    EXPECT_EQ(Erreur(QStringLiteral("TYPE E S 0.9")), 88);
}

struct CasMiroir
{
    const char* type;
    const char* miroir;
    qint32 axeZ;
    // axeYZ is the letter typed, 1 for Y and 2 for Z. axe is the same with Y vertical and swapped
    // with Z vertical, so M C Y gives 1 then 2.
    qint32 axeYZ, axe;
    // True for the letter C after M, false for S.
    bool compose;
    // Distance between the two centroids, then the overall width, with d the size across the
    // mirror: d + gap and 2·d + gap. REC 0.1 0.3 with M C Y 0.02 gives 0.1 + 0.02 = 0.12 and 0.2 +
    // 0.02 = 0.22. The sign of the gap does not count: Z -0.02 gives 0.3 + 0.02 = 0.32.
    double distG, distW;
};

TEST_F(TypesBarresTest, OptionMiroir)
{
    // IPE300 (h 300, b 150) and a PRS of total height 0.32 and width 0.2.
    const CasMiroir cas[] = {
        {"REC 0.1 0.3", "M C Y 0.02", 0, 1, 1, true, 0.12, 0.22},
        {"REC 0.1 0.3", "M S Z -0.02", 0, 2, 2, false, 0.32, 0.62},
        {"REC 0.1 0.3", "M C Y 0.02", 1, 1, 2, true, 0.32, 0.62},
        {"ROND 0.1", "M CZ 0.05", 1, 2, 1, true, 0.15, 0.25},
        {"CAT IPE300", "M C Z 0.01", 0, 2, 2, true, 0.31, 0.61},
        {"CAT IPE300", "M C Y 0.01", 0, 1, 1, true, 0.16, 0.31},
        {"CAT IPE300", "M C Y 0.01", 1, 1, 2, true, 0.31, 0.61},
        {"PRS 0.2 0.01 0.3 0.008", "M C Z 0.01", 0, 2, 2, true, 0.33, 0.65},
        {"PRS 0.2 0.01 0.3 0.008", "M C Y 0.01", 0, 1, 1, true, 0.21, 0.41},
    };
    for (const CasMiroir& c : cas) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.miroir + " axeZ " + std::to_string(c.axeZ));
        UO_Type::ViderTypesBarres();
        InitialiserBlocTypes();
        UA_Profile::LibererProfilesAnalyse();
        Structure(false, c.axeZ);
        Cde(QString::fromLatin1(c.type));
        Cde(QStringLiteral("TYPE C ") + QString::fromLatin1(c.miroir));
        const TTypeBarre* t = Courant();
        EXPECT_EQ(t->SymAxeYZ, c.axeYZ);
        EXPECT_EQ(t->SymAxe, c.axe);
        EXPECT_EQ(t->SymComp, c.compose);
        EXPECT_NEAR(t->SymDistG, c.distG, 1e-12);
        EXPECT_NEAR(t->SymDistW, c.distW, 1e-12);
        // A type takes one mirror; a second is refused.
        EXPECT_EQ(Erreur(QStringLiteral("TYPE C M C Y 0.01")), 162);
    }
    // Direct values give no outline dimensions to place a mirror image from. The double angle on
    // the next line is already a composed section and is refused with the same code.
    EXPECT_EQ(Erreur({QStringLiteral("TYPE 1 2 3 4 5 6"), QStringLiteral("TYPE C M C Y 0.01")}), 162);
    EXPECT_EQ(Erreur({QStringLiteral("CAT LD60X6"), QStringLiteral("TYPE C M C Y 0.01")}), 162);
}

// --- Sections --------------------------------------------------------------------------------

TEST_F(TypesBarresTest, RectanglesRondsEtPlaques)
{
    Structure(true, 0);
    // 189 marks dimensions that do not fit together: a wall of 0.1 fills a side of 0.2 and leaves
    // no hollow, and likewise a wall of 0.05 in a diameter of 0.1. COMP reads pairs, so five
    // values fall short, and VAR must give as many plates as the first section.
    const TLigneErreur erreurs[] = {
        {"REC 0.2 0.4 0.1", 189},
        {"REC 0.4 0.2 0.1", 189},
        {"REC 0.2", 23},
        {"REC 0.2 -0.4", 51},
        {"ROND 0.1 0.05", 189},
        {"COMP 0.2 0.01 0.01 0.3 0.2", 23},
        {"COMP 0.2 0.01 0.01 0.3 VAR 0.2 0.01", 23},
        {"CAISSON 0.3 0.02 0.5 0.01 0.3", 189},
        {"CAISSON 0.4 0.02 0.5 0.01 0.3 VAR 0.3 0.02 0.5 0.01 0.3", 189},
        {"PRS 0.2 0.01 0.6", 23},
        {"UPRS 0.2 0.01 0.6 0", 51},
    };
    for (const auto& c : erreurs) {
        SCOPED_TRACE(c.ligne);
        EXPECT_EQ(Erreur(QString::fromLatin1(c.ligne)), c.erreur);
    }

    UUnites::LireCommandeUnites(QStringLiteral("CM"));
    Cde(QStringLiteral("REC 20 40 5"));
    const TTypeBarre* t = Courant();
    EXPECT_EQ(t->CdType, 222);
    EXPECT_EQ(t->CodeAnaP, 1);
    EXPECT_DOUBLE_EQ(t->Bre, 0.2);
    EXPECT_DOUBLE_EQ(t->Hre, 0.4);
    EXPECT_DOUBLE_EQ(t->Ep, 0.05);
    Cde(QStringLiteral("ROND 10"));
    EXPECT_EQ(Courant()->CdType, 223);
    EXPECT_EQ(Courant()->CodeAnaP, 2);
    EXPECT_DOUBLE_EQ(Courant()->Diam, 0.1);
    // Without a second value the round is solid, which a thickness of 0 stands for.
    EXPECT_EQ(Courant()->Ep, 0);
    UUnites::InitUnitesDeBase();

    Cde(QStringLiteral("COMP 0.2 0.4"));
    EXPECT_EQ(Courant()->CdType, 220);
    // A single plate is analysed as a rectangle, code 1 with Bre and Hre filled, although CdType
    // stays that of COMP.
    EXPECT_EQ(Courant()->CodeAnaP, 1);
    EXPECT_DOUBLE_EQ(Courant()->Bre, 0.2);
    EXPECT_DOUBLE_EQ(Courant()->Hre, 0.4);

    Cde(QStringLiteral("COMP 0.2 0.01 0.01 0.3 VAR 0.3 0.02 0.01 0.5"));
    t = Courant();
    EXPECT_EQ(t->CodeAnaP, 16);
    // The pairs are width then height: (0.2, 0.01) and (0.01, 0.3) at the origin, (0.3, 0.02) and
    // (0.01, 0.5) at the end, hence two plates.
    EXPECT_EQ(t->nbrecOE, 2);
    EXPECT_TRUE(t->ProfilVar);
    EXPECT_DOUBLE_EQ(t->BPlatO(1), 0.2);
    EXPECT_DOUBLE_EQ(t->HPlatO(2), 0.3);
    EXPECT_DOUBLE_EQ(t->BPlatE(1), 0.3);
    EXPECT_DOUBLE_EQ(t->HPlatE(1), 0.02);
    EXPECT_DOUBLE_EQ(t->HPlatE(2), 0.5);

    Cde(QStringLiteral("PRS 0.2 0.01 0.6 0.008"));
    t = Courant();
    EXPECT_EQ(t->CdType, 221);
    EXPECT_EQ(t->CodeAnaP, 8);
    EXPECT_EQ(t->nbrecOE, 3);
    EXPECT_FALSE(t->ProfilVar);
    // The four values bf, tf, hw, tw become three plates: 1 and 3 are the flanges, 2 is the web,
    // whose width is tw and whose height is hw.
    for (int i : {1, 3}) {
        EXPECT_DOUBLE_EQ(t->BPlatO(i), 0.2);
        EXPECT_DOUBLE_EQ(t->HPlatO(i), 0.01);
    }
    EXPECT_DOUBLE_EQ(t->BPlatO(2), 0.008);
    EXPECT_DOUBLE_EQ(t->HPlatO(2), 0.6);

    Cde(QStringLiteral("CAISSON 0.4 0.02 0.5 0.01 0.3 VAR 0.4 0.02 0.8 0.01 0.2"));
    t = Courant();
    EXPECT_EQ(t->CdType, 1096);
    EXPECT_EQ(t->CodeAnaP, 32);
    EXPECT_TRUE(t->ProfilVar);
    // The fifth value of a CAISSON is kept apart from the plates, one for the origin and one for
    // the end.
    EXPECT_DOUBLE_EQ(t->eaacaissO, 0.3);
    EXPECT_DOUBLE_EQ(t->eaacaissE, 0.2);
    EXPECT_DOUBLE_EQ(t->HPlatE(2), 0.8);

    Cde(QStringLiteral("UPRS 0.2 0.01 0.6 0.008"));
    EXPECT_EQ(Courant()->CdType, 1108);
    // UPRS shares the analysis code 8 of PRS; CdType is what tells them apart.
    EXPECT_EQ(Courant()->CodeAnaP, 8);

    // In this mode variable sections and arcs are refused with 36, even though their values are
    // valid.
    Reglages.ModeBloc = 1;
    EXPECT_EQ(Erreur(QStringLiteral("COMP 0.2 0.4 VAR 0.2 0.5")), 36);
    EXPECT_EQ(Erreur(QStringLiteral("PRS 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008")), 36);
    EXPECT_EQ(Erreur(QStringLiteral("ARC 0.2 0.5 0.6")), 36);
}

TEST_F(TypesBarresTest, NouveauTypePrendLesReglagesDuBloc)
{
    Structure(true, 0);
    // Set before the command, because a type takes the block settings when it is created; SetUp
    // has put the defaults back.
    Reglages.InfluenceTranchant = false;
    Reglages.CoefBlocageLat = 1.5;
    Reglages.SecNsSecB = 0.85;
    Reglages.VerifierContraintesSurFibres = true;
    Cde(QStringLiteral("REC 0.1 0.2"));
    TTypeBarre* premier = Courant();
    EXPECT_FALSE(premier->InfluenceTranchant);
    EXPECT_DOUBLE_EQ(premier->CoefBlocageLat, 1.5);
    EXPECT_DOUBLE_EQ(premier->SecNsSecB, 0.85);
    EXPECT_TRUE(premier->VerifierContraintesSurFibres);
    EXPECT_TRUE(premier->EnDefinition);
    // the next type freezes it; an identical unnumbered type gives way to the first
    Cde(QStringLiteral("REC 0.1 0.2"));
    EXPECT_FALSE(premier->EnDefinition);
    FigerTypeCourant();
    EXPECT_EQ(TypeBarreCourant, premier);
    // The duplicate is gone from the table and not merely replaced as current type, so pointers to
    // it must not be kept across the freeze.
    EXPECT_EQ(UO_Type::TypesBarres->Count(), 1);
    // but not one whose options the identity leaves out
    Cde(QStringLiteral("REC 0.1 0.2"));
    Cde(QStringLiteral("TYPE C F 3 C FIB"));
    FigerTypeCourant();
    EXPECT_NE(TypeBarreCourant, premier);
    EXPECT_EQ(TypeBarreCourant->ClasseForcee14, 3);
    EXPECT_FALSE(TypeBarreCourant->EnDefinition);
    EXPECT_EQ(UO_Type::TypesBarres->Count(), 2);
    TAnalFic& l = Lire(QStringLiteral("X"));
    // For a code that is not a type command the result is false and no error is raised; the caller
    // decides what to do, as the dispatcher above does with error 9.
    EXPECT_FALSE(AnalyserCdeType(219, l));
}

TEST_F(TypesBarresTest, TypeSuiviDUneLigneDeBarres)
{
    Structure(true, 0);
    Cde(QStringLiteral("CAT IPE300 = 3 traverse"));
    // After "=" the rest of the line is the type's number and name, so no bar is read from it.
    EXPECT_TRUE(Barres.empty());
    // Without "=", what follows the profile name is a bar line: bar 1 from node 1 to node 2.
    Cde(QStringLiteral("CAT IPE300 1 1 2"));
    ASSERT_EQ(Barres.size(), 1u);
    EXPECT_EQ(Barres[0].Numero, 1);
    EXPECT_EQ(Barres[0].Fin, 2);
    EXPECT_EQ(Barres[0].Type, TypeBarreCourant);
    EXPECT_FALSE(TypeBarreCourant->EnDefinition);
    EXPECT_EQ(TypeBarreCourant->NomProfilFichierTVK, QStringLiteral("IPE300"));
    EXPECT_NEAR(TypeBarreCourant->Inertie.z, 8356e-8, 1e-15);
    // exactly four values, then the bar line
    Cde(QStringLiteral("PRS 0.2 0.01 0.6 0.008 2 2 3"));
    ASSERT_EQ(Barres.size(), 2u);
    EXPECT_EQ(Barres[1].Type->CdType, 221);
    // An unknown profile gives 24, a missing name 23.
    EXPECT_EQ(Erreur(QStringLiteral("CAT HEB999")), 24);
    EXPECT_EQ(Erreur(QStringLiteral("CAT")), 23);
}

// --- Groups of angles ----------------------------------------------------------------------

// A single angle of the table: area, second moment about either leg axis, the distance from the
// back of a leg to the centroid (cm), leg and thickness (mm).
struct Corniere
{
    double A, I, ys, a, t;
};
constexpr Corniere L60X6{6.91, 22.79, 1.69, 60, 6};
constexpr Corniere L100X10{19.2, 176.7, 2.82, 100, 10};

TEST_F(TypesBarresTest, DoubleCorniereDosADos)
{
    // Both vertical axes are tried because the pair's strong and weak directions change places
    // with them.
    for (qint32 axeZ : {0, 1}) {
        SCOPED_TRACE(axeZ);
        UO_Type::ViderTypesBarres();
        UA_Profile::LibererProfilesAnalyse();
        InitialiserBlocTypes();
        Structure(false, axeZ);
        // the single angle as the table gives it
        Cde(QStringLiteral("CAT L60X6"));
        const TTypeBarre* simple = Courant();
        EXPECT_NEAR(simple->Section.x, L60X6.A * 1e-4, 1e-15);
        EXPECT_NEAR(simple->Inertie.y, L60X6.I * 1e-8, 1e-18);

        Cde(QStringLiteral("CAT LD60X6E10"));
        const TTypeBarre* t = Courant();
        // The table's cm², cm⁴, cm and mm are brought to metres.
        const double A = L60X6.A * 1e-4, I = L60X6.I * 1e-8, ys = L60X6.ys / 100, a = L60X6.a / 1000;
        // g is the distance between the two centroids, 2·0.0169 + 0.010 = 0.0438, and w the
        // overall width, 2·0.0431 + 0.0438 = 0.13, that is two legs of 60 mm and the gap.
        const double e = 0.010, g = 2 * ys + e, w = 2 * (a - ys) + g;
        // Parallel axis theorem, each angle lying g/2 from the middle: 2·22.79 + 2·6.91·2.19² =
        // 111.9 cm⁴. About the other axis the centroids are not shifted and the moments simply
        // add.
        const double Ih = 2 * I + 2 * A * (g / 2) * (g / 2), Il = 2 * I;
        // h and l are positions in a vector counted from 1, 2 for y and 3 for z; they sum to 5, so
        // l is the one h leaves.
        const int h = axeZ ? 3 : 2, l = 5 - h;
        EXPECT_EQ(t->CdType, 218);
        EXPECT_EQ(t->CodeAnaP, 4);
        EXPECT_TRUE(t->SymComp);
        EXPECT_EQ(t->SymAxe, 0);
        EXPECT_EQ(t->NomProfilFichierTVK, QStringLiteral("LD60X6E10"));
        EXPECT_NEAR(t->Section.x, 2 * A, 1e-15);
        EXPECT_NEAR(t->Inertie(h), Ih, 1e-18);
        EXPECT_NEAR(t->Inertie(l), Il, 1e-18);
        // The torsion constants of the two angles add up, each taken as 2.2·a·t³ with t = 6 mm.
        EXPECT_NEAR(t->Inertie.x, 2 * 2.2 * a * 0.006 * 0.006 * 0.006, 1e-18);
        EXPECT_NEAR(t->Welas(h), Ih / (w / 2), 1e-15);
        // The farthest point about this axis is the tip of the leg, a - ys = 43.1 mm from the
        // centroid, not the back at 16.9 mm.
        EXPECT_NEAR(t->Welas(l), Il / (a - ys), 1e-15);
        EXPECT_EQ(t->Wplas.y, 0);
        EXPECT_EQ(t->Wplas.z, 0);
        EXPECT_EQ(t->RGirMax, 0);
        // the outline: two angles back to back 10 mm apart, 130 mm wide across the vertical plane
        double G = 0, B = 0, D = 0, H = 0;
        ASSERT_TRUE(t->TraVecProOr);
        t->TraVecProOr->RectangleEnglobant(G, B, D, H);
        // The rectangle is measured across the pair: horizontally with Z vertical, vertically with
        // Y vertical.
        const double demi = axeZ ? (D - G) / 2 : (H - B) / 2;
        EXPECT_NEAR(demi, w / 2, 1e-3);
        EXPECT_NEAR(axeZ ? H - B : D - G, a, 1e-3);
        // The largest distance among the eight fibres must reach the edge of the section, or
        // stresses would be checked short of it.
        double travers = 0;
        for (int k = 1; k <= 8; ++k)
            travers = std::max(travers, std::abs(t->Fibres(k, axeZ ? 1 : 2)));
        EXPECT_NEAR(travers, w / 2, 1e-3);

        // without a gap, the angle's thickness
        Cde(QStringLiteral("CAT LD60X6"));
        EXPECT_EQ(Courant()->NomProfilFichierTVK, QStringLiteral("LD60X6E6"));
        // The gap falls back to t = 6 mm, so g6 = 0.0338 + 0.006 = 0.0398, and the stored name
        // spells out the gap that was left implicit.
        const double g6 = 2 * ys + 0.006;
        EXPECT_NEAR(Courant()->Inertie(h), 2 * I + 2 * A * (g6 / 2) * (g6 / 2), 1e-18);
    }
}

TEST_F(TypesBarresTest, CornieresEnCroixEtQuadruples)
{
    Structure(false, 0);
    const double A = L100X10.A * 1e-4, I = L100X10.I * 1e-8, ys = L100X10.ys / 100, a = L100X10.a / 1000;
    Cde(QStringLiteral("CAT LX100X10E12"));
    const TTypeBarre* t = Courant();
    const double g = 2 * ys + 0.012, w = 2 * (a - ys) + g;
    // All four angles lie g/2 from both axes, so the result is twice that of a pair and equal
    // about y and z. Here g = 2·0.0282 + 0.012 = 0.0684 and w = 0.212, two legs of 100 mm and the
    // gap.
    const double Ix4 = 2 * (2 * I + 2 * A * (g / 2) * (g / 2));
    EXPECT_EQ(t->NomProfilFichierTVK, QStringLiteral("LX100X10E12"));
    EXPECT_NEAR(t->Section.x, 4 * A, 1e-15);
    EXPECT_NEAR(t->Inertie.y, Ix4, 1e-17);
    EXPECT_NEAR(t->Inertie.z, Ix4, 1e-17);
    EXPECT_NEAR(t->Welas.y, Ix4 / (w / 2), 1e-14);
    EXPECT_NEAR(t->Welas.z, Ix4 / (w / 2), 1e-14);
    // a gap of 11.95 mm becomes 12 mm; "*" stands for "X"
    Cde(QStringLiteral("CAT LM100*10E11.95"));
    t = Courant();
    // Two angles in opposite corners: half the value of LX, still the same about both axes.
    const double Ix2 = 2 * I + 2 * A * (g / 2) * (g / 2);
    EXPECT_EQ(t->NomProfilFichierTVK, QStringLiteral("LM100X10E12"));
    EXPECT_NEAR(t->Section.x, 2 * A, 1e-15);
    EXPECT_NEAR(t->Inertie.y, Ix2, 1e-17);
    EXPECT_NEAR(t->Inertie.z, Ix2, 1e-17);
    // the outline of the pair: two angles of seven points
    EXPECT_EQ(t->TraVecProOr->NbPtsTVP, 2 * 7);
    // LM and LX need an equal angle; LD takes any
    EXPECT_EQ(Erreur(QStringLiteral("CAT LM120X80X8")), 24);
    EXPECT_EQ(Erreur(QStringLiteral("CAT LX120X80X8E10")), 24);
    EXPECT_EQ(Erreur(QStringLiteral("CAT LD120X80X8E10")), 0);
    EXPECT_EQ(Erreur(QStringLiteral("CAT LD61X6")), 24);
    EXPECT_EQ(Erreur(QStringLiteral("CAT LD60X6EAB")), 24);
}

// --- PRS along nodes, JARRET and PERVAR ----------------------------------------------------

class PRSLeLongTest : public TypesBarresTest
{
protected:
    void SetUp() override
    {
        TypesBarresTest::SetUp();
        Structure(true, 0);
        // spans 2, 3 and 1 along x
        Noeud(1, 0);
        Noeud(2, 2);
        Noeud(3, 5);
        Noeud(4, 6);
        // A second row with the spans 1, 3 and 2, those of the first in reverse, so that PERVAR
        // must give back the same intermediate sections.
        Noeud(5, 0, 3);
        Noeud(6, 1, 3);
        Noeud(7, 4, 3);
        Noeud(8, 6, 3);
    }

    // The plates of bar k (from 0): tf and hw at the origin and at the end.
    void ExpectBarre(size_t k, qint32 numero, double tfO, double hwO, double tfE, double hwE, bool var)
    {
        SCOPED_TRACE(numero);
        ASSERT_GT(Barres.size(), k);
        const TTypeBarre* t = Barres[k].Type;
        EXPECT_EQ(Barres[k].Numero, numero);
        EXPECT_EQ(t->ProfilVar, var);
        EXPECT_NEAR(t->HPlatO(1), tfO, 1e-12);
        EXPECT_NEAR(t->HPlatO(2), hwO, 1e-12);
        // A constant bar has no end section to compare; callers pass zeros for it.
        if (var) {
            EXPECT_NEAR(t->HPlatE(1), tfE, 1e-12);
            EXPECT_NEAR(t->HPlatE(2), hwE, 1e-12);
        }
    }
};

TEST_F(PRSLeLongTest, HauteurProportionnelleAuxLongueurs)
{
    Cde(QStringLiteral("PRS L 0.2 0.0085 0.6 0.008 VAR 0.2 0.0115 0.3 0.008 1A3 1A4 = rampant"));
    ASSERT_EQ(Barres.size(), 3u);
    // hw falls by 0.3 over 6 m, tf grows by 0.003
    ExpectBarre(0, 1, 0.0085, 0.6, 0.0095, 0.5, true);
    // The section is interpolated by distance along the run, not by bar count. After 2 m of 6, hw
    // = 0.6 - 0.3·2/6 = 0.5 and tf = 0.0085 + 0.003·2/6 = 0.0095; after 5 m, hw = 0.35.
    // Neighbouring bars share the section at their common node.
    ExpectBarre(1, 2, 0.0095, 0.5, 0.011, 0.35, true);
    ExpectBarre(2, 3, 0.011, 0.35, 0.0115, 0.3, true);
    EXPECT_EQ(Barres[0].Origine, 1);
    EXPECT_EQ(Barres[2].Fin, 4);
    // Each bar has its own type, and the rank in the run is added to the name given after "=".
    EXPECT_EQ(Barres[1].Type->GetNomType(), QStringLiteral("rampant (2)"));
    EXPECT_DOUBLE_EQ(Barres[1].Type->BPlatO(2), 0.008);

    // PERVAR right after: the reversed taper over nodes 5 to 8 (spans 1, 3, 2)
    Cde(QStringLiteral("PERVAR 4A6 5A8"));
    ASSERT_EQ(Barres.size(), 6u);
    ExpectBarre(3, 4, 0.0115, 0.3, 0.011, 0.35, true);
    ExpectBarre(4, 5, 0.011, 0.35, 0.0095, 0.5, true);
    ExpectBarre(5, 6, 0.0095, 0.5, 0.0085, 0.6, true);
}

TEST_F(PRSLeLongTest, PremiereOuDerniereBarreConstante)
{
    Cde(QStringLiteral("PRS L FD 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 1A3 1A4"));
    ASSERT_EQ(Barres.size(), 3u);
    // the first span out of the sum: 4 m
    ExpectBarre(0, 1, 0.01, 0.6, 0, 0, false);
    // The taper now starts at node 2 and runs over 3 + 1 m: hw = 0.6 - 0.3·3/4 = 0.375 at node 3.
    ExpectBarre(1, 2, 0.01, 0.6, 0.01, 0.375, true);
    ExpectBarre(2, 3, 0.01, 0.375, 0.01, 0.3, true);
    Barres.clear();
    Cde(QStringLiteral("UPRS L FF 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 11A13 1A4"));
    ASSERT_EQ(Barres.size(), 3u);
    // the last span out: 5 m
    ExpectBarre(0, 11, 0.01, 0.6, 0.01, 0.48, true);
    ExpectBarre(1, 12, 0.01, 0.48, 0.01, 0.3, true);
    ExpectBarre(2, 13, 0.01, 0.3, 0, 0, false);
    EXPECT_EQ(Barres[2].Type->CdType, 1108);
    // PERVAR swaps FD and FF: the first bar constant at the old end section
    Barres.clear();
    Cde(QStringLiteral("PERVAR 21A23 1A4"));
    ASSERT_EQ(Barres.size(), 3u);
    ExpectBarre(0, 21, 0.01, 0.3, 0, 0, false);
    // From 0.3 back to 0.6 over the 4 m left: 0.3 + 0.3·3/4 = 0.525 at node 3.
    ExpectBarre(1, 22, 0.01, 0.3, 0.01, 0.525, true);
    ExpectBarre(2, 23, 0.01, 0.525, 0.01, 0.6, true);
}

TEST_F(PRSLeLongTest, CaissonLeLongDesNoeuds)
{
    Cde(QStringLiteral("CAISSON L 0.5 0.02 0.6 0.01 0.3 VAR 0.5 0.02 0.3 0.01 0.3 1A3 1A4"));
    ASSERT_EQ(Barres.size(), 3u);
    ExpectBarre(0, 1, 0.02, 0.6, 0.02, 0.5, true);
    EXPECT_EQ(Barres[0].Type->CodeAnaP, 32);
    // The fifth value is the same in both sections, so it must come through the interpolation
    // unchanged.
    EXPECT_DOUBLE_EQ(Barres[0].Type->eaacaissO, 0.3);
    EXPECT_DOUBLE_EQ(Barres[2].Type->eaacaissE, 0.3);
}

TEST_F(PRSLeLongTest, UnitesDuTexte)
{
    UUnites::LireCommandeUnites(QStringLiteral("CM"));
    Cde(QStringLiteral("PRS L 20 0.85 60 0.8 VAR 20 1.15 30 0.8 1A3 1A4"));
    ASSERT_EQ(Barres.size(), 3u);
    // The same taper as the one typed in metres above, so the plates must come out identical.
    ExpectBarre(0, 1, 0.0085, 0.6, 0.0095, 0.5, true);
    ExpectBarre(2, 3, 0.011, 0.35, 0.0115, 0.3, true);
}

TEST_F(PRSLeLongTest, Erreurs)
{
    // Without VAR there is no taper to spread, 94. A run needs a range of bars, 31, and one node
    // more than bars: 1A3 with nodes 1A3 gives 22. Node 9 does not exist, 8.
    const TLigneErreur cas[] = {
        {"PRS L 0.2 0.01 0.6 0.008 1A3 1A4", 94},
        {"PRS L FD 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 1 1A2", 31},
        {"PRS L 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008", 31},
        {"PRS L 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 1A3", 22},
        {"PRS L 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 1A3 1A3", 22},
        {"PRS L 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 1A2 7A9", 8},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        EXPECT_EQ(Erreur(QString::fromLatin1(c.ligne)), c.erreur);
    }
}

TEST_F(PRSLeLongTest, JarretDansUnIPE)
{
    // IPE300: b 150, tf 10.7, h 300, tw 7.1; the web deeper by hw + tf at the origin
    UUnites::LireCommandeUnites(QStringLiteral("CM"));
    Cde(QStringLiteral("JARRET D IPE300 1 1 2"));
    ASSERT_EQ(Barres.size(), 1u);
    // Web height between the flanges, 0.3 - 0.0214 = 0.2786. At the deep end it is 2·0.2786 +
    // 0.0107 = 0.5679: the haunch adds a second web and one flange.
    const double hw = 0.3 - 2 * 0.0107;
    const TTypeBarre* t = Barres[0].Type;
    EXPECT_EQ(t->CodeAnaP, 8);
    EXPECT_TRUE(t->ProfilVar);
    EXPECT_NEAR(t->BPlatO(1), 0.15, 1e-12);
    EXPECT_NEAR(t->HPlatO(1), 0.0107, 1e-12);
    EXPECT_NEAR(t->BPlatO(2), 0.0071, 1e-12);
    EXPECT_NEAR(t->HPlatO(2), 2 * hw + 0.0107, 1e-12);
    EXPECT_NEAR(t->HPlatE(2), hw, 1e-12);
    // C along nodes: deeper at the far end of the run
    Barres.clear();
    UUnites::InitUnitesDeBase();
    Cde(QStringLiteral("JARRET L C IPE300 1A3 1A4"));
    ASSERT_EQ(Barres.size(), 3u);
    EXPECT_NEAR(Barres[0].Type->HPlatO(2), hw, 1e-12);
    EXPECT_NEAR(Barres[2].Type->HPlatE(2), 2 * hw + 0.0107, 1e-12);
    // The added depth, hw + tf = 0.2893, grows with distance: a third of it after 2 m of 6, so
    // 0.2786 + 0.0964 = 0.375.
    EXPECT_NEAR(Barres[0].Type->HPlatE(2), hw + (hw + 0.0107) * 2 / 6, 1e-12);

    // The side, D or C, is required. An angle and a channel are refused below, with 163.
    EXPECT_EQ(Erreur(QStringLiteral("JARRET IPE300 1 1 2")), 9);
    EXPECT_EQ(Erreur(QStringLiteral("JARRET D L60X6 1 1 2")), 163);
    EXPECT_EQ(Erreur(QStringLiteral("JARRET D UPN200 1 1 2")), 163);
}

TEST_F(PRSLeLongTest, PervarCopieUnTypeVariable)
{
    Cde(QStringLiteral("PRS 0.2 0.01 0.6 0.008 VAR 0.3 0.02 0.4 0.01 1 1 2"));
    // The bar line at the end of the command froze this type, which PERVAR requires of the type it
    // reverses.
    const TTypeBarre* source = Barres[0].Type;
    Cde(QStringLiteral("PERVAR = 9 inverse"));
    const TTypeBarre* t = Courant();
    EXPECT_NE(t, source);
    EXPECT_EQ(t->CdType, 227);
    EXPECT_EQ(t->NumExOXQ, 9);
    EXPECT_EQ(t->GetNomType(), QStringLiteral("inverse"));
    EXPECT_TRUE(t->EnDefinition);
    // Origin and end change places for all three plates; the source itself is left as it was.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t->BPlatO(i), source->BPlatE(i));
        EXPECT_EQ(t->HPlatO(i), source->HPlatE(i));
        EXPECT_EQ(t->BPlatE(i), source->BPlatO(i));
        EXPECT_EQ(t->HPlatE(i), source->HPlatO(i));
    }
    // a type in definition, or a constant one, is refused
    EXPECT_EQ(Erreur(QStringLiteral("PERVAR")), 27);
    Cde(QStringLiteral("PRS 0.2 0.01 0.6 0.008 2 2 3"));
    EXPECT_EQ(Erreur(QStringLiteral("PERVAR")), 27);
    // after another command the memory of the PRS along nodes is gone
    Cde(QStringLiteral("PRS L 0.2 0.01 0.6 0.008 VAR 0.2 0.01 0.3 0.008 11A13 1A4"));
    Cde(QStringLiteral("CAT IPE300 5 5 6"));
    EXPECT_EQ(Erreur(QStringLiteral("PERVAR 21A23 1A4")), 27);
}

// --- ARC ---------------------------------------------------------------------------------------

TEST_F(TypesBarresTest, SegmentsDArc)
{
    Structure(true, 0);
    UUnites::LireCommandeUnites(QStringLiteral("CM"));
    Cde(QStringLiteral("ARC 20 50 60 60 = 3 arc"));
    TTypeBarre* arc = Courant();
    EXPECT_EQ(arc->CdType, 215);
    EXPECT_EQ(arc->CodeAnaP, 64);
    EXPECT_EQ(TypeArcCourant, arc);
    // One width and three heights, kept as typed: 50 and not 0.5. Two segments lie between three
    // heights.
    ASSERT_EQ(arc->dataARC.size(), 4u);
    EXPECT_EQ(arc->dataARC[1], 50);
    EXPECT_EQ(NombreSegmentsArc(), 2);

    TTypeBarre* s1 = TypeSegmentArc(1);
    EXPECT_EQ(TypeBarreCourant, s1);
    // Asking for a segment freezes the arc and makes the segment the current type; asking for the
    // next one freezes this segment in turn.
    EXPECT_FALSE(arc->EnDefinition);
    EXPECT_EQ(s1->CdType, 0);
    EXPECT_EQ(s1->CodeAnaP, 16);
    EXPECT_TRUE(s1->ProfilVar);
    EXPECT_EQ(s1->nbrecOE, 1);
    EXPECT_DOUBLE_EQ(s1->BPlatO(1), 0.2);
    EXPECT_DOUBLE_EQ(s1->HPlatO(1), 0.5);
    EXPECT_DOUBLE_EQ(s1->BPlatE(1), 0.2);
    EXPECT_DOUBLE_EQ(s1->HPlatE(1), 0.6);
    TTypeBarre* s2 = TypeSegmentArc(2);
    EXPECT_FALSE(s1->EnDefinition);
    // Both ends of segment 2 have the height 60, so it becomes a plain rectangle and not a
    // variable section.
    EXPECT_EQ(s2->CodeAnaP, 1);
    EXPECT_DOUBLE_EQ(s2->Bre, 0.2);
    EXPECT_DOUBLE_EQ(s2->Hre, 0.6);
    UGlobAnalyse::DernierCodeErreur = 0;
    EXPECT_EQ(ErreurDe([] { TypeSegmentArc(3); }).contains(QStringLiteral("mauvaise liste de barres")), true);

    // a type numbered 100·N + k stands for segment k
    UUnites::InitUnitesDeBase();
    Cde(QStringLiteral("REC 0.3 0.3 = 302"));
    TTypeBarre* remplacant = Courant();
    // REC has dropped the arc, so it must be recalled before its segments are asked for. 302 =
    // 100·3 + 2 replaces segment 2 and leaves segment 1 alone.
    Cde(QStringLiteral("TYPE X 3"));
    EXPECT_EQ(TypeSegmentArc(2), remplacant);
    EXPECT_NE(TypeSegmentArc(1), remplacant);
}

TEST_F(TypesBarresTest, ArcDeQuatorzeSegmentsAuPlus)
{
    Structure(true, 0);
    QString ligne = QStringLiteral("ARC 0.2");
    // Fifteen heights make fourteen segments, the most an arc can have; asking for a fifteenth is
    // an error.
    for (int i = 0; i < 15; ++i)
        ligne += QStringLiteral(" 0.5");
    Cde(ligne);
    EXPECT_EQ(NombreSegmentsArc(), 14);
    EXPECT_EQ(TypeSegmentArc(14)->CodeAnaP, 1);
    EXPECT_NE(ErreurDe([] { TypeSegmentArc(15); }), QStringLiteral("<aucune erreur>"));
    // A single height does not make a segment.
    EXPECT_EQ(Erreur(QStringLiteral("ARC 0.2 0.5")), 23);
    // a new type command forgets the arc
    Cde(QStringLiteral("ARC 0.2 0.5 0.6"));
    Cde(QStringLiteral("REC 0.1 0.2"));
    EXPECT_EQ(TypeArcCourant, nullptr);
    // With no current arc the result is null and no error is raised, so callers have to test
    // TypeArcCourant or the result.
    EXPECT_EQ(TypeSegmentArc(1), nullptr);
}

// --- FIBRES, ROT and the validation ------------------------------------------------------------

TEST_F(TypesBarresTest, FibresDUnTypeAValeursDirectes)
{
    Structure(true, 0);
    UUnites::LireCommandeUnites(QStringLiteral("CM"));
    Cde(QStringLiteral("TYPE 50 20 8000"));
    // Pairs of coordinates in the current length unit: (10, -5) cm is fibre 1 at (0.1, -0.05), and
    // (-10, 5) is fibre 2. An odd count leaves a pair incomplete and gives 23.
    Cde(QStringLiteral("FIBRES 10 -5 -10 5"));
    const TTypeBarre* t = Courant();
    EXPECT_TRUE(t->deffibrestype);
    EXPECT_DOUBLE_EQ(t->Fibres(1, 1), 0.1);
    EXPECT_DOUBLE_EQ(t->Fibres(1, 2), -0.05);
    EXPECT_DOUBLE_EQ(t->Fibres(2, 1), -0.1);
    EXPECT_DOUBLE_EQ(t->Fibres(2, 2), 0.05);
    EXPECT_EQ(Erreur(QStringLiteral("FIBRES 10 -5 -10")), 23);
    // Fibres are typed for a type with direct values; a rectangle is refused with 26, a frozen
    // type with 88.
    EXPECT_EQ(Erreur({QStringLiteral("REC 10 20"), QStringLiteral("FIBRES 1 2")}), 26);
    Cde(QStringLiteral("TYPE 50 20 8000 = 4"));
    FigerTypeCourant();
    EXPECT_EQ(Erreur(QStringLiteral("FIBRES 1 2")), 88);
    Reglages.ModeBloc = 1;
    EXPECT_EQ(Erreur({QStringLiteral("TYPE 50"), QStringLiteral("FIBRES 1 2")}), 36);
}

TEST_F(TypesBarresTest, QuartsDeTour)
{
    Structure(true, 0);
    Cde(QStringLiteral("REC 0.1 0.2"));
    Cde(QStringLiteral("ROT 3"));
    // The argument counts quarter turns: 3 is accepted, while 4 and -1 are out of range.
    EXPECT_EQ(Courant()->RotQuart, 3);
    EXPECT_EQ(Erreur(QStringLiteral("ROT 4")), 46);
    EXPECT_EQ(Erreur(QStringLiteral("ROT -1")), 46);
    // A type with direct values has no shape to turn, hence 13.
    EXPECT_EQ(Erreur({QStringLiteral("TYPE 0.01 0.002 1E-5"), QStringLiteral("ROT 1")}), 13);
    Cde(QStringLiteral("REC 0.1 0.2"));
    FigerTypeCourant();
    EXPECT_EQ(Erreur(QStringLiteral("ROT 1")), 88);
    // The same command that passed above is refused under this setting; TearDown puts the global
    // back to 0.
    UReglesCombiFR::ModeReglementCombi = 1;
    EXPECT_EQ(Erreur({QStringLiteral("REC 0.1 0.2"), QStringLiteral("ROT 1")}), 188);
}

TEST_F(TypesBarresTest, ControleDuTypeEnDefinition)
{
    Structure(true, 0);
    Cde(QStringLiteral("TYPE 0.01 0.002 1E-5"));
    ControlerTypeCourant();
    Cde(QStringLiteral("REC 0.1 0.2 = 5 poutre"));
    ControlerTypeCourant();
    EXPECT_TRUE(Avertissements().isEmpty());
    // The option accepts this ratio because it is above 0, but it is too small for the validation,
    // which warns and does not raise an error.
    Cde(QStringLiteral("TYPE C S 1E-21"));
    ControlerTypeCourant();
    ASSERT_EQ(Avertissements().size(), 1);
    EXPECT_TRUE(Avertissements()[0].contains(QStringLiteral("poutre : section, inertie, net/brut")))
        << Avertissements()[0].toStdString();
    // a catalogue type with no second moment
    Cde(QStringLiteral("CAT IPE300"));
    // Zeroed by hand to reach the check on a catalogue type; having no name of its own, it is
    // reported by its profile.
    TypeBarreCourant->Inertie.y = 0;
    ControlerTypeCourant();
    ASSERT_EQ(Avertissements().size(), 2);
    EXPECT_TRUE(Avertissements()[1].contains(QStringLiteral("IPE300"))) << Avertissements()[1].toStdString();
    // a frozen type is not validated again
    FigerTypeCourant();
    ControlerTypeCourant();
    // The second moment is still zero, yet the count stays at 2, so the freeze alone silences the
    // warning.
    EXPECT_EQ(Avertissements().size(), 2);
}

} // namespace
