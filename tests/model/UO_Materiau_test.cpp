/*
 * Checks how text lines become materials of a given regulation and how those materials read back:
 * fields in SI units, strengths by thickness, copies, joint lists, combination rules and printed
 * listings. The fixture creates the regulation if needed, has the library build the material from
 * its line, and adds it there, so that materials in one test share regulations and are numbered in
 * order of creation. Expected values are worked by hand from the input line. The header lines of
 * each regulation kind and the output language are shared beyond one test, so a test that changes
 * them can affect others in the same run.
 */
#include "DonneesTest.h"

#include "foundation/U_CRC.h"
#include "listing/MvoListG.h"
#include "model/UCombinaisonsEC.h"
#include "model/UFichierMateriaux.h"
#include "model/UO_Materiau.h"
#include "study/USelLangue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A library with one regulation of each given name, to build materials under them.
class MateriauTest : public DonneesTest
{
protected:
    // Creates the regulation on first use, then reuses it, so several materials of a test point to
    // the same regulation object. The tests go on using the returned pointer after the material is
    // added to Bib and never delete it themselves.
    TMateriau* Creer(const char* reglement, const char* ligne)
    {
        const QString nom = QString::fromUtf8(reglement);
        if (!Bib.NomRgl2Rgl(nom))
            Bib.CreerReglement(nom);
        TMateriau* m = Bib.CreerMateriau(nom, QString::fromUtf8(ligne));
        // A null material is not added, but it is still returned, so the caller has to check it
        // before use.
        if (m)
            Bib.AjouterMat(m);
        return m;
    }
    // Gives null both when no material was created and when its class is not T. In the second case
    // the material is already in Bib and still takes up a number there.
    template <typename T> T* CreerT(const char* reglement, const char* ligne)
    {
        return dynamic_cast<T*>(Creer(reglement, ligne));
    }

    // googletest builds a new fixture for each TEST_F, so every test starts with its own library
    // and material numbering starts again.
    TFichierMateriaux Bib{false};
};

} // namespace

TEST(CodeReglementCombi, TheCodeTable)
{
    const struct
    {
        const char* nom;
        // The Eurocode entries are a smaller number plus 65536: EC3 is 65536 + 4115 = 69651 and
        // EC2 is 65536 + 130 = 65666. A name must match whole and in the same case, so "ec3" and
        // "CM" give 0, as does the empty name.
        qint32 code;
    } cas[] = {{"CM66", 4113}, {"F61T5", 4114}, {"AL", 4129},   {"CB71", 4161}, {"BAEL", 129},
               {"EC2", 65666}, {"EC3", 69651},  {"EC5", 69698}, {"EC6", 69890}, {"EC9", 69666},
               {"_", 0},       {"ec3", 0},      {"EC4", 0},     {"", 0},        {"CM", 0}};
    for (const auto& c : cas) {
        const qint32 code = UReglesCombiFR::CodeReglementCombi(QString::fromUtf8(c.nom));
        // The bit test below also needs a code other than 0, because EC4 begins with "EC" but has
        // no code and therefore no bit 65536.
        EXPECT_EQ(code, c.code) << c.nom;
        // Bit 65536 marks exactly the Eurocodes.
        EXPECT_EQ((code & 65536) != 0, QByteArray(c.nom).startsWith("EC") && code != 0) << c.nom;
    }
}

TEST_F(MateriauTest, RulesByName)
{
    const struct
    {
        const char* nom;
        // 0 for "_", 1 for a name beginning with EC, even EC4, and -1 for the others, including an
        // unknown name such as XYZ.
        qint32 type;
        qint32 nbLigAff;
        // Index into the shared header table. EC4 falls back to kind 0, like "_", whereas the
        // unknown XYZ takes kind 1, like the French regulations.
        qint32 genre;
    } cas[] = {{"_", 0, 12, 0},   {"CM66", -1, 12, 1}, {"BAEL", -1, 12, 1}, {"EC2", 1, 19, 2},
               {"EC3", 1, 31, 3}, {"EC5", 1, 14, 4},   {"EC6", 1, 8, 5},    {"EC9", 1, 8, 6},
               {"EC4", 1, 12, 0}, {"XYZ", -1, 12, 1}};
    for (const auto& c : cas) {
        TReglementMateriau r(QString::fromUtf8(c.nom));
        EXPECT_EQ(r.TypeReglt, c.type) << c.nom;
        EXPECT_EQ(r.NbLigAffMat(), c.nbLigAff) << c.nom;
        EXPECT_EQ(r.NUS, &UO_Materiau::EntetesParGenre[c.genre]) << c.nom;
    }
    // Names are cut to eight characters: ten letters go in and ABCDEFGH remains.
    TReglementMateriau longNom(QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(longNom.NomRegltCal, QStringLiteral("ABCDEFGH"));

    TReglementMateriau ec3(QStringLiteral("EC3"));
    // The first argument picks the header line and the second the field, both from 0. EC3 has 31
    // fields, so field 30 is the last one and field 31 gives an empty text.
    EXPECT_EQ(ec3.GetTextVal(0, 0), QStringLiteral("ModuleE"));
    EXPECT_EQ(ec3.GetTextVal(1, 4), QStringLiteral("mm"));
    EXPECT_EQ(ec3.GetTextVal(2, 30), QStringLiteral("fu"));
    EXPECT_TRUE(ec3.GetTextVal(2, 31).isEmpty());
    // EntetesMat counts its lines from 1 while the Lignes array counts from 0, hence 3 against
    // index 2.
    EXPECT_EQ(ec3.EntetesMat(3), ec3.NUS->Lignes[2]);
    // The header lines of a kind are shared: replacing them for one regulation replaces them for all.
    TReglementMateriau cm66(QStringLiteral("CM66"));
    TReglementMateriau cb71(QStringLiteral("CB71"));
    // The text goes into the table entry that NUS points to, not into cm66 itself. CM66 and CB71
    // are both of kind 1, so cb71 sees it; EC3 is of kind 3 and keeps its own line.
    cm66.FixerEnteteMat(2, QStringLiteral("unités"));
    EXPECT_EQ(cb71.EntetesMat(2), QStringLiteral("unités"));
    EXPECT_NE(ec3.EntetesMat(2), QStringLiteral("unités"));

    ec3.JointsAcceptes = QStringLiteral(" brides platines ");
    ec3.CommentairesRegl = QStringLiteral("  note 1\r\nnote 2  \r\n");
    // The copy takes the name, the joint list and the header pointer, but not the comments. The
    // caller owns it.
    std::unique_ptr<TReglementMateriau> copie(ec3.CreateCopy());
    EXPECT_EQ(copie->NomRegltCal, QStringLiteral("EC3"));
    EXPECT_EQ(copie->JointsAcceptes, ec3.JointsAcceptes);
    EXPECT_TRUE(copie->CommentairesRegl.isEmpty());
    EXPECT_EQ(copie->NUS, ec3.NUS);
    // The joint list is written as it stands after "J" and a space, so its own leading blank makes
    // two. Each comment line is trimmed and prefixed with a semicolon, and the empty piece after
    // the last line break gives no line.
    EXPECT_EQ(ec3.SaveToStr(), Lignes({QStringLiteral(">>>EC3"), QStringLiteral("J  brides platines "),
                                       QStringLiteral(";note 1"), QStringLiteral(";note 2"),
                                       ec3.EntetesMat(1), ec3.EntetesMat(2), ec3.EntetesMat(3)}));
}

TEST_F(MateriauTest, CommonReadingAndNu)
{
    // Fields may be separated by blanks as well as tabs, and what follows the semicolon is the
    // comment. Moduli are given in MPa and stored in Pa: 210000 becomes 2.1e11.
    auto* m = CreerT<TMateriauEC3>("EC3", "S235 210000 81000 7850 0.000012 ; acier courant ");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NomMateriau, QStringLiteral("S235"));
    EXPECT_DOUBLE_EQ(m->ModuleE, 2.1e11);
    EXPECT_DOUBLE_EQ(m->ModuleG, 8.1e10);
    EXPECT_DOUBLE_EQ(m->MasseVol, 7850);
    EXPECT_DOUBLE_EQ(m->CoefDilTh, 1.2e-5);
    EXPECT_EQ(m->Commentaire, QStringLiteral("acier courant"));
    // The kept text is rewritten with tabs and a trimmed comment, and the CRC is taken on this
    // form, not on the line as typed.
    EXPECT_EQ(m->TxtMat, QStringLiteral("S235\t210000\t81000\t7850\t0.000012;acier courant"));
    EXPECT_EQ(m->CRCmat, U_CRC::CRCChaine(m->TxtMat));
    EXPECT_EQ(m->CodeReglement, 69651);
    // This line stops before any thickness group, so the maximum thickness is 0 and fy returns 1
    // rather than 0.
    EXPECT_EQ(m->EpMaxM(), 0);
    EXPECT_EQ(m->fy(0.01), 1);
    // Nu is E / (2G) - 1, here about 0.296.
    EXPECT_NEAR(m->Nu, 210.0 / 162.0 - 1, 1e-12);

    const struct
    {
        const char* ligne;
        // Nu falls back to 0 when G is 0 or the result is out of range: A gives 100/80 - 1 = 0.25,
        // C gives about 0.5015 and D about -0.167, so both become 0. Missing fields read as 0, as
        // in F.
        double nu;
    } cas[] = {{"A 100 40", 0.25}, {"B 100 0", 0}, {"C 100 33.3", 0},
               {"D 100 60", 0},    {"E 0 10", 0},  {"F", 0}};
    for (const auto& c : cas) {
        TMateriau* x = Creer("_", c.ligne);
        ASSERT_NE(x, nullptr) << c.ligne;
        EXPECT_NEAR(x->Nu, c.nu, 1e-12) << c.ligne;
    }
}

TEST_F(MateriauTest, SteelThicknesses)
{
    // After the five common fields come groups of three: thickness in mm, then fy and fu in MPa.
    auto* m = CreerT<TMateriauEC3>("EC3", "S235\t210000\t81000\t7850\t0.000012\t16\t235\t360\t40\t225\t360");
    ASSERT_NE(m, nullptr);
    // The first group whose thickness is not below the one asked for applies, limit included:
    // 0.016 m takes 235 MPa and 0.02 m takes 225 MPa from the 40 mm group. Above 40 mm the result
    // is 1, and thickness 0 takes the first group.
    EXPECT_DOUBLE_EQ(m->fy(0.016), 235e6);
    EXPECT_DOUBLE_EQ(m->fy(0.02), 225e6);
    EXPECT_DOUBLE_EQ(m->fu(0.02), 360e6);
    EXPECT_DOUBLE_EQ(m->fy(0.05), 1);
    EXPECT_DOUBLE_EQ(m->fu(0.05), 1);
    EXPECT_DOUBLE_EQ(m->fy(0), 235e6);
    EXPECT_DOUBLE_EQ(m->EpMaxM(), 0.04);
    // epsilon is the square root of 235 / fy, with fy in MPa. The calls go back and forth between
    // thicknesses, so a value kept from the previous call would show: after 0.02 m, 0.016 m must
    // give 1 again.
    EXPECT_DOUBLE_EQ(m->epsilon(0.016), 1);
    EXPECT_DOUBLE_EQ(m->fy(0.02), 225e6);
    EXPECT_DOUBLE_EQ(m->epsilon(0.02), std::sqrt(235.0 / 225.0));
    EXPECT_DOUBLE_EQ(m->epsilon(0.016), 1);

    TMateriau* copie = nullptr;
    // The copy comes back through the argument and has the same class as the source. The caller
    // owns it, but it points to the regulation in Bib, which must therefore outlive it.
    m->CreateCopy(copie);
    std::unique_ptr<TMateriau> garde(copie);
    auto* c3 = dynamic_cast<TMateriauEC3*>(copie);
    ASSERT_NE(c3, nullptr);
    EXPECT_EQ(c3->TxtMat, m->TxtMat);
    EXPECT_EQ(c3->RegltMateriau, m->RegltMateriau);
    EXPECT_DOUBLE_EQ(c3->fy(0.03), 225e6);
}

TEST_F(MateriauTest, TimberCodesAndClasses)
{
    // The sixth field is the timber code: 12 reads as type 2, hardwood, while a plain 3 is type 3,
    // softwood.
    auto* lc = CreerT<TMateriauEC5>(
        "EC5", "gl24\t11500\t650\t420\t0.000005\t12\t9600\t540\t300\t19.2\t24\t0.5\t2.5\t24\t3.5");
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->TypeBois, 2);
    EXPECT_FALSE(lc->Resineux);
    EXPECT_DOUBLE_EQ(lc->f_t0k, 19.2e6);
    EXPECT_DOUBLE_EQ(lc->f_vk, 3.5e6);
    EXPECT_FALSE(lc->BoisClasseCxx());
    // The name is stored in capitals, so c24 counts as a C class. Fields missing after the timber
    // code stay at 0.
    auto* lvl = CreerT<TMateriauEC5>("EC5", "c24\t11000\t690\t420\t0.000005\t3");
    ASSERT_NE(lvl, nullptr);
    EXPECT_EQ(lvl->NomMateriau, QStringLiteral("C24"));
    EXPECT_TRUE(lvl->BoisClasseCxx());
    EXPECT_EQ(lvl->TypeBois, 3);
    EXPECT_TRUE(lvl->Resineux);
    EXPECT_EQ(lvl->f_mk, 0);
    // No timber code: 0, softwood.
    auto* sans = CreerT<TMateriauEC5>("EC5", "X\t1\t1\t1\t0");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->TypeBois, 0);
    EXPECT_TRUE(sans->Resineux);

    auto* al = CreerT<TMateriauEC9>("EC9", "AW6082\t70000\t27000\t2700\t0.000023\t5\t250\t290\t1");
    ASSERT_NE(al, nullptr);
    EXPECT_DOUBLE_EQ(al->EpMaxM(), 0.005);
    EXPECT_DOUBLE_EQ(al->fo(), 250e6);
    EXPECT_DOUBLE_EQ(al->fu(), 290e6);
    EXPECT_EQ(al->ClasseAB01(), 1);
    auto* ma = CreerT<TMateriauEC6>("EC6", "TC\t8930\t3572\t1800\t0.000006\t8.93\t0.3\t0.1\t0.4");
    ASSERT_NE(ma, nullptr);
    EXPECT_DOUBLE_EQ(ma->f_ck, 8.93e6);
    EXPECT_DOUBLE_EQ(ma->f_vk0, 0.3e6);
    EXPECT_DOUBLE_EQ(ma->f_xk1, 0.1e6);
    EXPECT_DOUBLE_EQ(ma->f_xk2, 0.4e6);
    // The name is C30/37; the literal is merely split across source lines. Strengths and moduli
    // are scaled from MPa to Pa, but strains such as 2.2 and the exponent n are kept as written.
    auto* b = CreerT<TMateriauEC2>("EC2", "C30/"
                                          "37\t33000\t13750\t2500\t0.00001\t30\t37\t38\t2.9\t2\t1.33\t3."
                                          "8\t33000\t2.2\t3.5\t2\t3.5\t2\t1.75\t3.5");
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->fcm_Pa, 38e6);
    EXPECT_DOUBLE_EQ(b->Ecm_Pa, 33000e6);
    EXPECT_DOUBLE_EQ(b->eps_c1_pm, 2.2);
    EXPECT_DOUBLE_EQ(b->n, 2);
    EXPECT_DOUBLE_EQ(b->eps_cu3_pm, 3.5);
    // The eight stresses fill SigmaELU[0..3] first, then SigmaELS[0..3]; SigmaELU[4] is not read
    // from the line and stays 0.
    auto* fr =
        CreerT<TMateriauFR>("CB71", "R\t11000\t690\t500\t0.000005\t18\t15.3\t14.4\t1.8\t12\t10.2\t9.6\t1.2");
    ASSERT_NE(fr, nullptr);
    EXPECT_DOUBLE_EQ(fr->SigmaELU[1], 15.3e6);
    EXPECT_DOUBLE_EQ(fr->SigmaELS[3], 1.2e6);
    EXPECT_EQ(fr->SigmaELU[4], 0);
}

TEST_F(MateriauTest, TheEC4RuleIsReadAsTheFrenchRules)
{
    // The name alone makes it type 1 like the other Eurocodes, yet the code is 0 and the material
    // class is the French one, so the class cannot be deduced from TypeReglt.
    TMateriau* m = Creer("EC4", "MIXTE\t210000\t81000\t7850\t0.000012\t235\t235\t235\t135");
    ASSERT_NE(dynamic_cast<TMateriauFR*>(m), nullptr);
    EXPECT_EQ(m->RegltMateriau->TypeReglt, 1);
    EXPECT_EQ(m->RegltMateriau->codeReglementCalcul, 0);
    EXPECT_EQ(m->RegltMateriau->NUS, &UO_Materiau::EntetesParGenre[0]);
    EXPECT_EQ(m->RegltMateriau->EntetesMat(1), QStringLiteral("nom\tModuleE\tModuleG\tMasseVol\tCoefDilTh"));
}

TEST_F(MateriauTest, JointsAndRules)
{
    Bib.ChargerMateriaux(
        QStringLiteral("TRAMVIKMAT V5.01\r\n>>>EC3\r\nJ brides platines\r\n>>>CM66\r\nJ BRIDES\r\n"));
    const TReglementMateriau* ec3 = Bib.NomRgl2Rgl(QStringLiteral("EC3"));
    const TReglementMateriau* cm66 = Bib.NomRgl2Rgl(QStringLiteral("CM66"));
    ASSERT_TRUE(ec3 && cm66);
    // The name asked for is trimmed and put in lower case, then compared with whole words of the
    // list, so "bride" does not match "brides". The list itself is compared as loaded, which is
    // why CM66's BRIDES does not accept "brides".
    EXPECT_TRUE(ec3->AccepteJoint(QStringLiteral(" PLATINES ")));
    EXPECT_TRUE(ec3->AccepteJoint(QStringLiteral("brides")));
    EXPECT_FALSE(ec3->AccepteJoint(QStringLiteral("bride")));
    EXPECT_FALSE(cm66->AccepteJoint(QStringLiteral("brides")));
    // A material without a regulation accepts no joint and reports no missing rules.
    TMateriau sans;
    EXPECT_FALSE(sans.AccepteJoint(QStringLiteral("brides")));
    EXPECT_FALSE(sans.ErreurCompatReglements());

    // The Eurocode generation exists from the program's start; no French set is loaded, so a
    // French regulation lacks its rules; "_" never needs any.
    TMateriau* m = Creer("CM66", "E24\t210000\t81000");
    TMateriau* g = Creer("_", "ACIER\t210000\t81000");
    TMateriau* s = Creer("EC3", "S235\t210000\t81000");
    EXPECT_EQ(m->ReglementCombi(), nullptr);
    EXPECT_TRUE(m->ErreurCompatReglements());
    EXPECT_EQ(s->ReglementCombi(), UCombinaisonsEC::ReglesCombi);
    EXPECT_FALSE(s->ErreurCompatReglements());
    EXPECT_FALSE(g->ErreurCompatReglements());
}

TEST(FormatIngenieur, Examples)
{
    const struct
    {
        // Number of decimals of the mantissa; with 0 there is no decimal point, as in 1E+9.
        qint32 decimales;
        // From 1 up to below 100000 the number is written plainly, as is 0. Otherwise the exponent
        // is a multiple of 3. Below 1 the mantissa lies above 1 and goes up to 1000, so 0.001 is
        // written 1000.00E-6 and not 1.00E-3. The sign plays no part in the choice.
        double x;
        const char* texte;
    } cas[] = {{2, 123456, "123.46E+3"},  {2, 0.5, "500.00E-3"},    {2, 0.05, "50.00E-3"},
               {2, 0.001, "1000.00E-6"},  {2, 0.00002, "20.00E-6"}, {2, 1e-12, "1000.00E-15"},
               {2, 2.5e6, "2.50E+6"},     {2, 99999.5, "99999.50"}, {2, -0.25, "-250.00E-3"},
               {3, 100000, "100.000E+3"}, {3, 0, "0.000"},          {1, 1, "1.0"},
               {1, -1234.56, "-1234.6"},  {3, 1.2e-5, "12.000E-6"}, {0, 1e9, "1E+9"}};
    for (const auto& c : cas)
        EXPECT_EQ(MvoListG::FormatIngenieur(c.decimales, c.x), QString::fromUtf8(c.texte)) << c.x;
}

TEST_F(MateriauTest, TextsOfTheNotes)
{
    ASSERT_TRUE(USelLangue::ChargerTextesNdC(true)) << MessagesBoites().join(u'|').toStdString();
    // After the text number come the count of blanks before, the count of blanks after, and
    // whether " :" is appended. An unknown number gives an empty text, so 1000 with one blank on
    // each side yields two blanks.
    EXPECT_EQ(USelLangue::TexteNdC(41, 2, 0, true), QStringLiteral("  masse volumique :"));
    EXPECT_EQ(USelLangue::TexteNdC(43, 0, 1, false), QStringLiteral("règlement "));
    USelLangue::DefinirLangueSorties(QStringLiteral("english"));
    EXPECT_EQ(USelLangue::TexteNdC(42, 0, 0, false), QStringLiteral("thermal expansion coef."));
    EXPECT_EQ(USelLangue::TexteNdC(1000, 1, 1, false), QStringLiteral("  "));
    // The output language is global. Left in English, it would change the French listings expected
    // by the next test.
    USelLangue::DefinirLangueSorties(QStringLiteral("français"));
}

// Listings in the default units (MPa with one decimal, kg, m), worked by hand.
TEST_F(MateriauTest, ListingAMaterialByClass)
{
    const QString e = QStringLiteral("&&P     &");
    // Builds the five lines common to all classes. The %1 is kept for the material number, filled
    // in by arg() once the lines are joined. E and G are passed as already formatted text: 210000
    // MPa reaches the 100000 limit and becomes 210.0E+3, while 81000 stays plain.
    const auto debut = [&](const char* nom, const char* E, const char* G, const char* mv, const char* alpha) {
        return QStringList{QStringLiteral("M%1&&P : &") + QString::fromUtf8(nom) + QStringLiteral(" (int)"),
                           e + QStringLiteral("E = ") + QString::fromUtf8(E) + QStringLiteral(" MPa"),
                           e + QStringLiteral("   G = ") + QString::fromUtf8(G) + QStringLiteral(" MPa"),
                           e + QStringLiteral("masse volumique = ") + QString::fromUtf8(mv) +
                               QStringLiteral(" kg/m3"),
                           e + QStringLiteral("coef. de dilatation thermique = ") + QString::fromUtf8(alpha) +
                               QStringLiteral(" °-1")};
    };
    const auto avec = [](QStringList l, const QStringList& suite) {
        l += suite;
        return l;
    };

    // The numbers given to arg(), from 1 to 8, follow the order of creation in Bib. A material
    // inserted between two of these shifts all the later ones.
    TMateriau* s235 = Creer("EC3", "S235\t210000\t81000\t7850\t0.000012\t16\t235\t360\t40\t225\t360;acier");
    EXPECT_EQ(s235->ListerMateriau(),
              Lignes(avec(debut("S235", "210.0E+3", "81000.0", "7850.00", "12.000E-6"),
                          {QStringLiteral("&&P     t (mm) <=        fy (MPa)        fu (MPa)&"),
                           QStringLiteral("&&P            16             235             360&"),
                           QStringLiteral("&&P            40             225             360&"),
                           e + QStringLiteral("règlement : EC3"), e + QStringLiteral("( acier )")}))
                  .arg(1));

    // Timber code 1 is printed with its short name and "résineux"; the values after it come out in
    // reading order with one decimal.
    TMateriau* c24 =
        Creer("EC5", "C24\t11000\t690\t420\t0.000005\t1\t7400\t464\t370\t14\t21\t0.4\t2.5\t24\t4");
    EXPECT_EQ(c24->ListerMateriau(), Lignes(avec(debut("C24", "11000.0", "690.0", "420.00", "5.000E-6"),
                                                 {QStringLiteral("&&P     type de bois : BM (résineux)&"),
                                                  QStringLiteral("&&P     E 0.05   =     7400.0 MPa&"),
                                                  QStringLiteral("&&P     G 0.05   =      464.0 MPa&"),
                                                  QStringLiteral("&&P     E 90,moy =      370.0 MPa&"),
                                                  QStringLiteral("&&P     f t,0,k  =       14.0 MPa&"),
                                                  QStringLiteral("&&P     f c,0,k  =       21.0 MPa&"),
                                                  QStringLiteral("&&P     f t,90,k =        0.4 MPa&"),
                                                  QStringLiteral("&&P     f c,90,k =        2.5 MPa&"),
                                                  QStringLiteral("&&P     f m,k    =       24.0 MPa&"),
                                                  QStringLiteral("&&P     f v,k    =        4.0 MPa&"),
                                                  e + QStringLiteral("règlement : EC5")}))
                                         .arg(2));

    // For EC2 the listing goes straight from the common lines to the regulation; the strengths and
    // strains read are not printed.
    TMateriau* b = Creer("EC2", "C30/"
                                "37\t33000\t13750\t2500\t0.00001\t30\t37\t38\t2.9\t2\t1.33\t3.8\t33000\t2."
                                "2\t3.5\t2\t3.5\t2\t1.75\t3.5");
    EXPECT_EQ(b->ListerMateriau(), Lignes(avec(debut("C30/37", "33000.0", "13750.0", "2500.00", "10.000E-6"),
                                               {e + QStringLiteral("règlement : EC2")}))
                                       .arg(3));

    TMateriau* ma = Creer("EC6", "TC1\t8930\t3572\t1800\t0.000006\t8.93\t0.3\t0.1\t0.4");
    EXPECT_EQ(ma->ListerMateriau(), Lignes(avec(debut("TC1", "8930.0", "3572.0", "1800.00", "6.000E-6"),
                                                {QStringLiteral("&&P     f ck  =        8.9 MPa&"),
                                                 QStringLiteral("&&P     f vk,0 =        0.3 MPa&"),
                                                 QStringLiteral("&&P     f xk,1 =        0.1 MPa&"),
                                                 QStringLiteral("&&P     f xk,2 =        0.4 MPa&"),
                                                 e + QStringLiteral("règlement : EC6")}))
                                        .arg(4));

    // Class 0 is printed as A. The comment, when there is one, comes last in brackets, after the
    // regulation.
    TMateriau* al = Creer("EC9", "AW6082\t70000\t27000\t2700\t0.000023\t5\t250\t290\t0;EN AW-6082 T6");
    EXPECT_EQ(al->ListerMateriau(),
              Lignes(avec(debut("AW6082", "70000.0", "27000.0", "2700.00", "23.000E-6"),
                          {QStringLiteral("&&P     ép maxi (mm) : 5.0&"),
                           QStringLiteral("&&P     fo =      250 MPa&"),
                           QStringLiteral("&&P     fu =      290 MPa&"),
                           QStringLiteral("&&P     classe de flambement : A&"),
                           e + QStringLiteral("règlement : EC9"), e + QStringLiteral("( EN AW-6082 T6 )")}))
                  .arg(5));

    TMateriau* cb = Creer("CB71", "R\t11000\t690\t500\t0.000005\t18\t15.3\t14.4\t1.8\t12\t10.2\t9.6\t1.2");
    // IE switches the mark in the first line from (int) to (ext), and the expected text is patched
    // in the same way.
    cb->IE = true;
    QStringList lcb = debut("R", "11000.0", "690.0", "500.00", "5.000E-6");
    lcb[0].replace(QStringLiteral("(int)"), QStringLiteral("(ext)"));
    // The second group of four stresses, SigmaELS, is printed first as the admissible ones; the
    // first group follows as elastic limits. This is the reverse of the reading order.
    EXPECT_EQ(
        cb->ListerMateriau(),
        Lignes(
            avec(lcb, {e + QStringLiteral("contraintes admissibles (MPa) : flexion     12.0 - compression  "
                                          "   10.2 - traction      9.6 - cisaillement      1.2"),
                       e + QStringLiteral("limites élastiques (MPa) : flexion     18.0 - compression     "
                                          "15.3 - traction     14.4 - cisaillement      1.8"),
                       e + QStringLiteral("règlement : CB71")}))
            .arg(6));

    // French steel: the elastic limits only; "_": no regulation line.
    TMateriau* e24 = Creer("CM66", "E24\t210000\t81000\t7850\t0.000011\t240\t240\t240\t155.84");
    EXPECT_EQ(e24->ListerMateriau(),
              Lignes(avec(debut("E24", "210.0E+3", "81000.0", "7850.00", "11.000E-6"),
                          {e + QStringLiteral(
                                   "limites élastiques (MPa) : flexion    240.0 - compression    240.0 - "
                                   "traction    240.0 - cisaillement    155.8"),
                           e + QStringLiteral("règlement : CM66")}))
                  .arg(7));
    // No stresses are given, so the elastic limits are still printed, as 0.0.
    TMateriau* acier = Creer("_", "ACIER\t210000\t81000\t7850\t0.000012");
    EXPECT_EQ(acier->ListerMateriau(),
              Lignes(avec(debut("ACIER", "210.0E+3", "81000.0", "7850.00", "12.000E-6"),
                          {e + QStringLiteral(
                                   "limites élastiques (MPa) : flexion      0.0 - compression      0.0 - "
                                   "traction      0.0 - cisaillement      0.0")}))
                  .arg(8));

    // Codes and classes without a name are listed as numbers.
    auto* t5 = CreerT<TMateriauEC5>("EC5", "T5\t1\t1\t1\t0\t15");
    EXPECT_TRUE(t5->ListerMateriau().contains(QStringLiteral("type de bois : 5 (feuillu)")));
    auto* a2 = CreerT<TMateriauEC9>("EC9", "A2\t1\t1\t1\t0\t1\t1\t1\t2");
    EXPECT_TRUE(a2->ListerMateriau().contains(QStringLiteral("classe de flambement : 2&")));
}

TEST(MatOXQ, TemporaryObject)
{
    // The temporary object is flagged by ObjTemp and starts with no material attached.
    TMatOXQ* o = TObjXQ::CreateTemp<TMatOXQ>();
    EXPECT_TRUE(o->ObjTemp);
    EXPECT_EQ(o->MatF, nullptr);
    // Called through the base class, this still returns a new object of the derived class.
    std::unique_ptr<TObjXQ> nu(o->NouvelObjetNu());
    EXPECT_NE(dynamic_cast<TMatOXQ*>(nu.get()), nullptr);
    // Ownership is given up before Free_, so that the unique_ptr does not delete the object again
    // at the end of the test.
    nu.release()->Free_();
    o->SupprimerObjet();
}
