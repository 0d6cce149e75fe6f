/*
 * Checks how parameter text becomes calculation settings, and how a few smaller model units behave
 * at their limits. A line passes through TAnalFic and TLecteurParamsAnalFic to
 * AnalyserParamsCalcul, which fills the global ParamsCalcul or the ParamsBarres list; a refused
 * line is compared by its error text. Defaults and miscellaneous settings are read from files that
 * a test places in the user's folder. Nearly all of this is global state, so the ParamsTest
 * fixture resets it before and after a test.
 */
#include "ModeleTest.h"

#include "foundation/KQZR.StringUtils.h"
#include "language/UO_Analfic.h"
#include "model/UDivParEd.h"
#include "model/UO_MASSES.h"
#include "model/UO_Maxi.h"
#include "model/UParams.h"
#include "study/UUnites.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cfenv>
#include <cmath>
#include <memory>

using namespace UParams;

namespace {

// The error text of a reading of the line, empty when it is read.
QString Analyser(qint32 mode, const QString& ligne, qint32 code = 190)
{
    // The line reader works on *af, so af has to stay alive until the analysis has ended.
    auto af = std::make_unique<TAnalFic>(TAnalFic::InitStr(ligne));
    try {
        TLecteurParamsAnalFic lecteur(*af);
        AnalyserParamsCalcul(mode, lecteur, code);
    } catch (const EAbandonSilencieux&) {
        // The text is picked up from the global that the failed analysis left behind, not from the
        // exception.
        return UGlobAnalyse::DernierTexteErreur;
    }
    return QString();
}

// Builds the whole expected message: Erreur("VP_NVL", 2) is "VP_NVL : ", the text of error 2, then
// " (erreur 2 )". An empty prefix drops the " : " as well, for errors that belong to no key.
QString Erreur(const char* prefixe, qint32 n)
{
    const QString p = QString::fromUtf8(prefixe);
    return (p.isEmpty() ? QString() : p + QStringLiteral(" : ")) + Uerr::TexteErreur(n) +
           QStringLiteral(" (erreur ") + QString::number(n) + QStringLiteral(" )");
}

// A service file of the user's configuration folder (read before the shipped one), removed at the end.
class FichierUtilisateur
{
public:
    // Chemin is set in the initialiser list because the body already writes to it. Tests put the
    // object in a block of its own: the file goes at the closing brace, and the next reading finds
    // the shipped one.
    FichierUtilisateur(const char* nom, const QString& texte)
        : Chemin(KQZR::Utils::CheminFichierDonneesEcriture(QString::fromUtf8(nom)))
    {
        KQZR::StringUtils::RangerFichier(texte, Chemin);
    }
    ~FichierUtilisateur() { QFile::remove(Chemin); }
    const QString Chemin;
};

class ParamsTest : public ModeleTest
{
protected:
    void SetUp() override
    {
        ModeleTest::SetUp();
        // The defaults are reset before InitialiserParamsCalcul, which copies them into the
        // current values; otherwise those of a test that read a defaults file would live on here.
        ParamsCalculDefaut = TParamsCalcul();
        ParamsBarresDefaut = TparamsBarres();
        InitialiserParamsCalcul();
        UUnites::AppliquerUnites(UUnites::UnitesDefaut, UUnites::DecimalesDefaut, 0);
    }
    void TearDown() override
    {
        LibererParamsCalcul();
        UDivParEd::LibererDivParEd();
        UUnites::AppliquerUnites(UUnites::UnitesDefaut, UUnites::DecimalesDefaut, 0);
        ModeleTest::TearDown();
    }
};

} // namespace

TEST_F(ParamsTest, TablesDesCles)
{
    // An entry is a two-digit code, "$", the key and "$$". Codes jump from 04 to 21, so the
    // position in the table cannot stand in for the code.
    EXPECT_TRUE(
        TableClesParams().startsWith(QStringLiteral("01$VP_NVL$$02$VP_SPCTR_DYN$$03$VP_SPCTR_FLB$$04$VP_TOL$$"
                                                    "21$EC3_SEC_GAMM0$$")));
    EXPECT_TRUE(TableClesParams().endsWith(QStringLiteral("47$EC9_ASS_GAMMA$$51$EC6_SEC_GAMMAM_MACO$$")));
    EXPECT_EQ(TableClesParamsBarres(),
              QStringLiteral("11$CLASSERV$$12$KCRSECTION$$13$RAIDVERTAMEEAX$$14$RAIDVERTAMEISB$$"));
    EXPECT_EQ(TexteSpectre(4), QStringLiteral("BE"));
    EXPECT_TRUE(TexteSpectre(5).isEmpty());
}

// Mode 1 knows the global keys and mode 3 the bar keys; a key of the other group gives error 191
// like an unknown one, and mode 2 gives the caller's code, 190, without a key. Error 2 covers
// values that are out of range, missing or not computable such as 0/0, and error 9 a missing "=".
// KCRSECTION takes 0.66 and refuses 0.65, which places its lower bound between them.
TEST_F(ParamsTest, ValeursEtBornes)
{
    const struct
    {
        qint32 mode;
        const char* ligne;
        QString erreur;
    } cas[] = {
        {1, "VP_NVL=0", Erreur("VP_NVL", 2)},
        {1, "VP_NVL=1", QString()},
        {1, "VP_NVL=2.5", Erreur("VP_NVL", 2)},
        {1, "VP_SPCTR_DYN=5", Erreur("VP_SPCTR_DYN", 2)},
        {1, "VP_TOL=1", QString()},
        {1, "VP_TOL=-0.1", Erreur("VP_TOL", 2)},
        {1, "EC6_SEC_GAMMAM_MACO=3.3", QString()},
        {1, "EC6_SEC_GAMMAM_MACO=3.4", Erreur("EC6_SEC_GAMMAM_MACO", 2)},
        {1, "EC6_SEC_GAMMAM_MACO=1.5", QString()},
        {1, "EC3_SEC_GAMM0=0.49", Erreur("EC3_SEC_GAMM0", 2)},
        {1, "EC3_SEC_GAMM0=", Erreur("EC3_SEC_GAMM0", 2)},
        {1, "EC3_SEC_GAMM0=0/0", Erreur("EC3_SEC_GAMM0", 2)},
        {3, "KCRSECTION=0.66", QString()},
        {3, "KCRSECTION=1", QString()},
        {3, "KCRSECTION=0.65", Erreur("KCRSECTION", 2)},
        {3, "CLASSERV 2", Erreur("CLASSERV", 9)},
        {3, "CLASSERV=4", Erreur("CLASSERV", 2)},
        {1, "FOO=1", Erreur("FOO", 191)},
        {1, "CLASSERV=1", Erreur("CLASSERV", 191)},
        {3, "VP_NVL=2", Erreur("VP_NVL", 191)},
        {2, "VP_NVL=2", Erreur("", 190)},
    };
    for (const auto& c : cas) {
        // Values accepted by an earlier row would still be in the globals, so each row starts from
        // the defaults.
        InitialiserParamsCalcul();
        EXPECT_EQ(Analyser(c.mode, QString::fromUtf8(c.ligne)), c.erreur) << c.ligne;
    }
}

TEST_F(ParamsTest, ParametresGlobaux)
{
    // One line may hold several settings, with or without blanks round "=", with keys in either
    // case and an expression as value: 2*1.5 is stored as 3.
    ASSERT_EQ(
        Analyser(1, QStringLiteral("VP_NVL=3  VP_TOL = 0.001 ec5_sec_gammam_lc=1.3 EC9_ASS_GAMMA=2*1.5")),
        QString());
    EXPECT_EQ(ParamsCalcul.VP_NVL, 3);
    EXPECT_DOUBLE_EQ(ParamsCalcul.VP_TOL, 0.001);
    EXPECT_DOUBLE_EQ(ParamsCalcul.Coefs.EC5_SEC_GAMMAM_LC, 1.3);
    EXPECT_DOUBLE_EQ(ParamsCalcul.Coefs.EC9_ASS_GAMMA, 3);
    // The stored order of the sixteen factors: EC3 sections, EC3 joints, EC5, EC6, EC9.
    const double ordre[16] = {1.0, 1.0, 1.25, 1.25, 1.3,  1.3,  1.2,  1.3,
                              2.8, 1.1, 1.25, 1.25, 1.25, 1.25, 1.25, 3};
    // Coef(i) reaches the named factors by position, so adding or moving one shifts this list.
    // Entry 15 is EC9_ASS_GAMMA, hence the 3 just read.
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(ParamsCalcul.Coefs.Coef(i), ordre[i]) << i;
    InitialiserParamsCalcul();
    EXPECT_EQ(ParamsCalcul, TParamsCalcul());
}

TEST_F(ParamsTest, JeuxDesBarres)
{
    // Set 0, the default set, is there before a line is read, so the first new set gets index 1.
    EXPECT_EQ(ParamsBarres.size(), 1u);
    ASSERT_EQ(Analyser(3, QStringLiteral("CLASSERV=3 KCRSECTION=0.8 RAIDVERTAMEEAX=1.5")), QString());
    EXPECT_EQ(IxParamsBarresCourant, 1);
    // The same values in another order find set 1 again instead of adding a set.
    ASSERT_EQ(Analyser(3, QStringLiteral("RAIDVERTAMEEAX=1.5 CLASSERV=3 KCRSECTION=0.8")), QString());
    EXPECT_EQ(IxParamsBarresCourant, 1);
    ASSERT_EQ(Analyser(3, QStringLiteral("CLASSERV=1")), QString());
    EXPECT_EQ(IxParamsBarresCourant, 2);
    ASSERT_EQ(ParamsBarres.size(), 3u);
    // A line starts from set 0 and not from the current set: CLASSERV=1 alone does not inherit the
    // 1.5 and 0.8 of set 1.
    EXPECT_EQ(ParamsBarres[2].RaidVertAmeEAx, 0);
    EXPECT_EQ(ParamsBarres[2].RaidVertAmeIsb, 0);
    EXPECT_DOUBLE_EQ(ParamsBarres[2].KcrSection, 0.67);
    // The default set again: set 0.
    ASSERT_EQ(Analyser(3, QString()), QString());
    EXPECT_EQ(IxParamsBarresCourant, 0);

    // Spacing and inertia in the current length unit.
    UUnites::LireCommandeUnites(QStringLiteral("cm"));
    // Input follows the chosen unit but storage stays in metres: 150 cm is 1.5 m, and 2000 cm4 is
    // 2000 × 1e-8 = 2e-5 m4.
    ASSERT_EQ(Analyser(3, QStringLiteral("RAIDVERTAMEEAX=150 RAIDVERTAMEISB=2000")), QString());
    EXPECT_DOUBLE_EQ(ParamsBarres[3].RaidVertAmeEAx, 1.5);
    EXPECT_NEAR(ParamsBarres[3].RaidVertAmeIsb, 2e-5, 1e-18);
    // The listing keeps to m and cm4 even with cm as the current unit, so 2e-5 prints as 2000.0.
    EXPECT_EQ(
        ListerParamsBarres(),
        QStringLiteral(
            "P0 : RaidVertAmeEAx (m)= 0.00 - RaidVertAmeIsb (cm4)= 0.0 - ClasServ= 2 - KcrSection= 0.67\r\n"
            "P1 : RaidVertAmeEAx (m)= 1.50 - RaidVertAmeIsb (cm4)= 0.0 - ClasServ= 3 - KcrSection= 0.80\r\n"
            "P2 : RaidVertAmeEAx (m)= 0.00 - RaidVertAmeIsb (cm4)= 0.0 - ClasServ= 1 - KcrSection= 0.67\r\n"
            "P3 : RaidVertAmeEAx (m)= 1.50 - RaidVertAmeIsb (cm4)= 2000.0 - ClasServ= 2 - KcrSection= "
            "0.67\r\n"));
    // The reset leaves only set 0, so indexes handed out before it no longer hold.
    InitialiserParamsCalcul();
    EXPECT_EQ(ParamsBarres.size(), 1u);
    EXPECT_EQ(IxParamsBarresCourant, 0);
}

TEST_F(ParamsTest, FichierDesDefauts)
{
    {
        FichierUtilisateur f("PARAMS_CALCUL_DEFAUTS.TXT",
                             QStringLiteral(";défauts\r\nVP_NVL=4 EC3_SEC_GAMM0=1.05\r\n; jeu des barres\r\n"
                                            "CLASSERV=1 KCRSECTION=0.9\r\n"));
        LireParamsCalculDefauts();
        EXPECT_TRUE(Messages().empty());
    }
    // They are the defaults of every analysis, the bar set as set 0.
    ParamsCalcul.VP_NVL = 9;
    // The 9 gives way to the 4 of the file, which shows that the defaults themselves were changed
    // and not just the current values.
    InitialiserParamsCalcul();
    EXPECT_EQ(ParamsCalcul.VP_NVL, 4);
    EXPECT_DOUBLE_EQ(ParamsCalcul.Coefs.EC3_SEC_GAMM0, 1.05);
    EXPECT_EQ(ParamsCalcul.VP_SPCTR_FLB, 2);
    ASSERT_EQ(ParamsBarres.size(), 1u);
    EXPECT_EQ(ParamsBarres[0].PBclasserv13, 1);
    EXPECT_DOUBLE_EQ(ParamsBarres[0].KcrSection, 0.9);
    // The new set starts from the file's set 0 and so takes class 1 from it.
    ASSERT_EQ(Analyser(3, QStringLiteral("RAIDVERTAMEEAX=2")), QString());
    EXPECT_EQ(ParamsBarres[1].PBclasserv13, 1);

    // An error is reported with its key; that line gives nothing, the other one is kept.
    {
        FichierUtilisateur f("PARAMS_CALCUL_DEFAUTS.TXT",
                             QStringLiteral("VP_NVL=5 VP_TOL=2\r\nCLASSERV=3\r\n"));
        LireParamsCalculDefauts();
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, Erreur("VP_TOL", 2));
    EXPECT_EQ(Messages()[0].Type, u'E');
    // Neither the 5 of the refused line, although VP_NVL stood before the faulty key, nor the 4 of
    // the previous file. A reading starts again from the built-in values, and it refreshes the
    // current ones without a call to InitialiserParamsCalcul.
    EXPECT_EQ(ParamsCalcul.VP_NVL, 2);
    EXPECT_EQ(ParamsBarres[0].PBclasserv13, 3);

    // The shipped file gives the built-in values.
    LireParamsCalculDefauts();
    // Still the one message from the block above, so the shipped file added none.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(ParamsCalculDefaut, TParamsCalcul());
    EXPECT_EQ(ParamsBarresDefaut, TparamsBarres());
}

TEST_F(ParamsTest, ParametresDivers)
{
    {
        // The text holds what the reader must get over: a value that is no number, an unknown key,
        // a line without "=", a key given twice and a key in lower case.
        FichierUtilisateur f("divpared.txt", QStringLiteral("; commentaire\r\n"
                                                            "nbtronconsdef = abc\r\n"
                                                            "INCONNU=3\r\n"
                                                            "sans égal\r\n"
                                                            "TXSIGNCREF=2.5\r\n"
                                                            "TXSIGNCREF=3.5\r\n"
                                                            "INFODESSINDELAIAFFHINT=250\r\n"
                                                            ">>>Vues\r\n"
                                                            "face\r\n"
                                                            "; ignoré\r\n"
                                                            "\r\n"
                                                            "LONGUEURMINIBARRE=1\r\n"
                                                            ">>>nbtrondef\r\n"
                                                            " 304 \r\n"));
        UDivParEd::LireDivParEd();
    }
    // "abc" gives no number; the 304 comes from the section nbtrondef, where the blanks round the
    // value do no harm.
    EXPECT_EQ(UDivParEd::NBTRONCONSDEF, 304);
    EXPECT_DOUBLE_EQ(UDivParEd::TXSIGNCREF, 3.5);
    EXPECT_EQ(UDivParEd::INFODESSINDELAIAFFHINT, 250);
    EXPECT_EQ(UDivParEd::INFODESSINDUREEAFFHINT, 5000);
    // Setting lines after the first section header are part of the section.
    EXPECT_DOUBLE_EQ(UDivParEd::LONGUEURMINIBARRE, 0.0001);
    // The name is found whatever its case, here ">>>Vues" by "vues". Comment lines are left out of
    // the stored text, blank lines are kept.
    EXPECT_EQ(UDivParEd::SectionDivParEd(QStringLiteral("vues")),
              QStringLiteral("face\r\n\r\nLONGUEURMINIBARRE=1\r\n"));
    EXPECT_EQ(UDivParEd::SectionDivParEd(QStringLiteral("NBTRONDEF")), QStringLiteral(" 304 \r\n"));
    EXPECT_TRUE(UDivParEd::SectionDivParEd(QStringLiteral("VUE")).isEmpty());

    {
        FichierUtilisateur f("divpared.txt", QStringLiteral("NBTRONCONSDEF=abc\r\n>>>NBTRONDEF\r\ndeux\r\n"));
        UDivParEd::LireDivParEd();
    }
    // Neither "abc" nor "deux" is a number, and the result is 0, not the 304 of the reading
    // before.
    EXPECT_EQ(UDivParEd::NBTRONCONSDEF, 0);

    // The shipped file: the initial values and the drawing's seven view names.
    UDivParEd::LibererDivParEd();
    UDivParEd::LireDivParEd();
    EXPECT_EQ(UDivParEd::NBTRONCONSDEF, 505);
    EXPECT_DOUBLE_EQ(UDivParEd::TXSIGNCREF, 1e9);
    EXPECT_DOUBLE_EQ(UDivParEd::LONGUEURMINIBARRE, 0.0001);
    EXPECT_EQ(UDivParEd::NBPIXHWIMAGESECTIONPROFILELISTAGETYPE, 100);
    EXPECT_EQ(
        UDivParEd::SectionDivParEd(QStringLiteral("textestraces")),
        QStringLiteral(
            "perspective\r\nbarres\r\nnoeuds\r\nchargements\r\ndéplacements\r\nefforts\r\ncontraintes\r\n"));

    // No file: nothing changes.
    QTemporaryDir vide;
    // An empty folder takes the place of the program's, so no shipped file is found. The "/" is
    // added because QTemporaryDir::path() ends without one.
    KQZR::Utils::FixerRepertoireProgramme(vide.path() + QLatin1Char('/'));
    UDivParEd::NBTRONCONSDEF = 12;
    UDivParEd::LireDivParEd();
    // The setting outlives the temporary folder, so it must not go on pointing there.
    KQZR::Utils::FixerRepertoireProgramme(QString());
    EXPECT_EQ(UDivParEd::NBTRONCONSDEF, 12);
    // The numbers stay but the sections do not: textestraces, found after the previous reading, is
    // gone.
    EXPECT_TRUE(UDivParEd::SectionsDivParEd.isEmpty());
}

TEST_F(ParamsTest, EtatMaxi)
{
    UO_Maxi::EtatMaxi = false;
    // The argument says whether a missing maxi command is reported: false only answers, true also
    // shows a message box.
    EXPECT_FALSE(UO_Maxi::MaxiDefini(false));
    EXPECT_TRUE(MessagesBoites().isEmpty());
    EXPECT_FALSE(UO_Maxi::MaxiDefini(true));
    EXPECT_EQ(MessagesBoites(), QStringList{QStringLiteral("pas de commande maxi dans le modèle")});
    UO_Maxi::EtatMaxi = true;
    UO_Maxi::EtatMaxiDep = true;
    EXPECT_TRUE(UO_Maxi::MaxiDefini(true));
    EXPECT_EQ(MessagesBoites().size(), 1);
    UO_Maxi::InitialiserMaxi();
    EXPECT_FALSE(UO_Maxi::EtatMaxi);
    EXPECT_FALSE(UO_Maxi::EtatMaxiDep);
    // Set again because InitialiserMaxi has just cleared it, so that LibererMaxi is seen to clear
    // it by itself.
    UO_Maxi::EtatMaxi = true;
    UO_Maxi::LibererMaxi();
    EXPECT_FALSE(UO_Maxi::EtatMaxi);
    TSavCompoMaxEff s;
    EXPECT_EQ(s.tauxRef, 0);
    EXPECT_EQ(s.chn, nullptr);
}

TEST_F(ParamsTest, MatricesDesMasses)
{
    // The registry owns the object from its creation; deleting it here would free it twice.
    TMatMasses* m = TMatMasses::Create();
    EXPECT_EQ(m->typeobj, 16384);
    EXPECT_EQ(m->NomTypeObjet(), QStringLiteral("mat.masses"));
    EXPECT_TRUE(DansRegistre(m));
    EXPECT_EQ(m->MMCombiMasses, nullptr);
    m->NumExOXQ = 3;
    m->TxtCombiMasses = QStringLiteral("1 1.0 2 0.5");
    m->MassesImposees = QStringLiteral("MI 1 TX 10\r\n");
    m->MMComposanteDesMasses0 = 2;
    m->MMNbrVPextraits = 6;
    m->MasseTotale = 12;
    // These two blocks give the duplicate something it must not share.
    UMatriceFortran2::CreerVecteur(m->MMVmasses, QStringLiteral("masses"), UMatriceFortran2::tmDouble, 4);
    UMatriceFortran2::CreerMatrice(m->MMMatResulVP, QStringLiteral("VP"), UMatriceFortran2::tmDouble, 4, 2);
    // The duplicate takes over the inputs, such as the mass texts and the component, but no
    // results: the 6 extracted values and the mass of 12 become 0.
    TMatMasses* d = TObjXQ::CreerDuplicata(m);
    EXPECT_EQ(d->NumExOXQ, 3);
    EXPECT_EQ(d->TxtCombiMasses, m->TxtCombiMasses);
    EXPECT_EQ(d->MassesImposees, m->MassesImposees);
    EXPECT_EQ(d->MMComposanteDesMasses0, 2);
    EXPECT_EQ(d->MMNbrVPextraits, 0);
    EXPECT_EQ(d->MasseTotale, 0);
    // A shared block would be freed once for each of the two objects.
    EXPECT_EQ(d->MMVmasses.vec, nullptr);
    // The registry frees both, with their blocks, at the end of the test.
}

TEST(UO_MASSES, ExceptionsFlottantesMasquees)
{
    UO_MASSES::Initialiser();
#if defined(__GLIBC__)
    // fegetexcept is a glibc extension, hence the condition. It returns the enabled traps, and 0
    // means that none is left.
    EXPECT_EQ(fegetexcept(), 0);
#endif
    // volatile keeps the compiler from working out the divisions itself, in which case the trap
    // setting would play no part.
    volatile double zero = 0;
    EXPECT_TRUE(std::isinf(1 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
}

// The reader of short texts, as the parameter lines use it.
TEST(TAnalFic, LectureDUneLigne)
{
    auto af = std::make_unique<TAnalFic>(TAnalFic::InitStr(QStringLiteral("  nom_1,x\tZ  =  2.5 0 ;fin")));
    EXPECT_EQ(af->LigAct0, 1);
    // Positions count from 1 and the leading blanks are already passed over: "n" is the third
    // character.
    EXPECT_EQ(af->PCar, 3);
    EXPECT_EQ(af->LireNom(), QStringLiteral("NOM_1"));
    EXPECT_EQ(af->CarPC(), u',');
    // No name begins at the comma, so the result is empty and the cursor stays: the next call
    // still reads the comma.
    EXPECT_TRUE(af->LireNom().isEmpty());
    EXPECT_EQ(af->LireCar(true), u',');
    EXPECT_EQ(af->LireNom(QStringLiteral("z")), QStringLiteral("X"));
    EXPECT_EQ(af->LireNom(), QStringLiteral("Z"));
    EXPECT_EQ(af->LireCar(true), u'=');
    const qint32 avant = af->PCar;
    double x = 0;
    EXPECT_TRUE(af->LireNbr(x, true));
    EXPECT_DOUBLE_EQ(x, 2.5);
    // Back to the place after "=", to read the same 2.5 once more, this time as an integer.
    af->PCar = avant;
    qint32 n = 7;
    EXPECT_FALSE(af->LireNbr(n, false)); // 2.5 is no integer: passed over all the same
    EXPECT_FALSE(af->LireNbr(n, true));  // 0 with non-zero
    // The refused 0 was passed over as well, together with the blank behind it.
    EXPECT_EQ(af->CarPC(), u';');
    // With true, ";" counts as the end of the line and is not consumed; with false, the same ";"
    // is returned like an ordinary character.
    EXPECT_EQ(af->LireCar(true), QChar(0));
    EXPECT_EQ(af->LireCar(false), u';');
    af->PCar = 100;
    EXPECT_EQ(af->CarPC(), QChar(0));
    EXPECT_EQ(af->LireCar(false), QChar(0));
    EXPECT_EQ(af->PCar, 100);

    auto b = std::make_unique<TAnalFic>(TAnalFic::InitStr(QStringLiteral("2 3000000000")));
    EXPECT_TRUE(b->LireNbr(x, false));
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_FALSE(b->LireNbr(n, false)); // beyond 32 bits
    // An empty text still gives a working reader, whose reads come back empty or false.
    auto c = std::make_unique<TAnalFic>(TAnalFic::InitStr(QString()));
    EXPECT_TRUE(c->Li.isEmpty());
    EXPECT_TRUE(c->LireNom().isEmpty());
    EXPECT_FALSE(c->LireNbr(n, false));
}
