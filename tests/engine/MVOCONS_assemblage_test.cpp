#include "MoteurTest.h"
#include "common/MessageDe.h"

#include "engine/UC_Charges.h"
#include "model/UO_Combi.h"
#include "model/UO_MASSES.h"
#include "study/UCalculsTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MVOCAGL;

namespace {

// An element that adds a given stiffness on the diagonal of every DOF of its nodes.
class TEltRessortTest : public TElt
{
public:
    double k = 0;
    static TEltRessortTest* Create(TNoeud* nd, double raideur, qint32 numero)
    {
        TEltRessortTest* e = Creer<TEltRessortTest>(0);
        e->typeobj = 512;
        e->EltElFi = true;
        e->nbndselt = 1;
        e->Nds[0] = nd;
        e->k = raideur;
        e->NumExOXQ = numero;
        e->CompoActivesE = 63;
        UEltsGlb::EnregistrerElement(e);
        return e;
    }
    TObjXQ* NouvelObjetNu() const override { return new TEltRessortTest; }
    bool CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky*, bool) override
    {
        if (Rig0_Geom1 != 0)
            return true;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d)
            if (const qint32 r = NumeroDdl(Nds[0]->IxNdCal0, d); r > 0)
                *matK->PCellSky(r, 1) += k;
        return true;
    }
    TNomElt NomDuType() const override { return QStringLiteral("TEST"); }
    qint32 NbNdsDuType() const override { return 1; }
};

class AssemblageTest : public BarreSeuleTest
{
protected:
    void TearDown() override
    {
        MVOCONS::FonctionMatricesMasses = nullptr;
        MVOCONS::FonctionDossierTemporaire = nullptr;
        NoeudsLiesPresents = false;
        MassesPresentes = false;
        UCalculsTest::RetablirLiensParDefaut();
        BarreSeuleTest::TearDown();
    }

    static double Cellule(qint32 r, qint32 j = 1) { return *UMatriceFortran2::PCellMatD(MatVecCh, r, j); }
};

} // namespace

// A nodal force on a fully fixed node changes no load row: the reaction rows take the opposite
// values and the resultant still counts the force. An imposed displacement on a blocked DOF is
// stored in its row.
TEST_F(AssemblageTest, NodalLoadsOnFixedNodesAndImposedDisplacements)
{
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    ChargeNoeud(N1, TV6R(100, -200, 0, 0, 0, 30));
    ChargeNoeud(N1, TV6R(0, -0.02, 0, 0, 0, 0), true);
    ChargeNoeud(N2, TV6R(0, 0.005, 0, 0, 0, 0), true);
    Numeroter();
    MVOCONS::AssemblerSysteme();
    ASSERT_EQ(NbInconnues, 3);
    EXPECT_EQ(Cellule(1), 0.0);
    EXPECT_EQ(Cellule(3), 0.0);
    // On a free DOF (N2's FY, equation 2) the imposed value adds to the load row.
    ASSERT_EQ(NumeroDdl(N2->IxNdCal0, 2), 2);
    EXPECT_EQ(Cellule(2), 0.005);
    // Node 1: FX, FY, MZ are equations 6, 5, 4.
    EXPECT_EQ(Cellule(6 + NbDdlBloques), -100.0);
    EXPECT_EQ(Cellule(5 + NbDdlBloques), 200.0);
    EXPECT_EQ(Cellule(4 + NbDdlBloques), -30.0);
    EXPECT_EQ(Cellule(5), -0.02);
    const qint32 ch = LigneResultanteCharges();
    EXPECT_EQ(Cellule(ch), 100.0);
    EXPECT_EQ(Cellule(ch + 1), -200.0);
    EXPECT_EQ(Cellule(ch + 5), 30.0);
    EXPECT_EQ(MatVecCh.nli, NbLignesResultat());
    EXPECT_EQ(MatVecCh.nco, 1);
    // A case without calculation column does nothing.
    TChrgt autre;
    autre.IxCal1 = 0;
    UC_Charges::AjouterChargeNodale(&autre, TV6R(1, 1, 1, 1, 1, 1), true, 1, N2->IxNdCal0);
    EXPECT_EQ(Cellule(1), 0.0);
    EXPECT_EQ(Cellule(2), 0.005);
}

// Without the numbering there is no matrix: every assembly refuses instead of using none.
TEST_F(AssemblageTest, AssemblingWithoutTheNumberingIsRefused)
{
    Structure(true, 0);
    Construire(2.0);
    MatriceRigidite.reset();
    const QString attendu = QStringLiteral("erreur conception : assemblage sans numérotation du système");
    EXPECT_EQ(MessageDe([] { MVOCONS::AssemblerSysteme(); }), attendu);
    EXPECT_EQ(MessageDe([] { MVOCONS::ConstruireMatriceGeometrique(); }), attendu);
    EXPECT_EQ(MessageDe([] { MVOCONS::ReassemblerNonLineaire(); }), attendu);
}

// Two linked nodes with diagonals 1000 and 2000: a penalty of 2e8 on both diagonals and -2e8
// between them; the matrix before coupling is saved; the link loads are the loads' opposites.
TEST_F(AssemblageTest, DependenciesArePenalties)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    MVOCONS::FonctionDossierTemporaire = [&dossier] { return dossier.path(); };
    Structure(true, 0);
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TEltRessortTest::Create(a, 1000, 1);
    TEltRessortTest::Create(b, 2000, 2);
    a->NdLie = 2; // FY
    a->NdMaitre[1] = b;
    NoeudsLiesPresents = true;
    Ch = Cas(1);
    ChargeNoeud(a, TV6R(0, 50, 0, 0, 0, 0));
    Numeroter();
    const qint32 ra = NumeroDdl(a->IxNdCal0, 2), rb = NumeroDdl(b->IxNdCal0, 2);
    MVOCONS::AssemblerSysteme();
    const TMatSky& K = *MatriceRigidite;
    EXPECT_DOUBLE_EQ(K.GetCellStd0(ra, ra), 1000 + 2e8);
    EXPECT_DOUBLE_EQ(K.GetCellStd0(rb, rb), 2000 + 2e8);
    EXPECT_DOUBLE_EQ(K.GetCellStd0(std::min(ra, rb), std::max(ra, rb)), -2e8);
    EXPECT_DOUBLE_EQ(K.GetCellStd0(ra - 1, ra - 1), 1000);
    EXPECT_EQ(NbNoeudsLies, 2);
    EXPECT_EQ(a->PosDepLie1, a->IxNdCal0 + 1);
    EXPECT_EQ(*UMatriceFortran2::PCellMatD(MatVecChDepLies, (a->PosDepLie1 - 1) * 3 + 2, 1), -50.0);
    EXPECT_TRUE(QFile::exists(MVOCONS::FichierMatriceDependances()));
    TMatSky avant(QStringLiteral("matrig"), NbDdlTotal);
    for (qint32 c = 1; c <= NbDdlTotal; ++c)
        avant.MinHtCol(c, K.HtCol(c));
    avant.InitCiel();
    RechargerMatriceRigidite(avant, MVOCONS::FichierMatriceDependances());
    EXPECT_DOUBLE_EQ(avant.GetCellStd0(ra, ra), 1000);
    EXPECT_DOUBLE_EQ(avant.GetCellStd0(std::min(ra, rb), std::max(ra, rb)), 0);
}

// A free DOF with nothing on its diagonal is listed (the calculation goes on).
TEST_F(AssemblageTest, ZeroDiagonalIsListed)
{
    Structure(true, 0);
    TNoeud* a = Noeud(1, 0);
    TNoeud* b = Noeud(2, 1);
    TEltRessortTest::Create(a, 1000, 1);
    TEltRessortTest::Create(b, 0, 2);
    Ch = Cas(1);
    Numeroter();
    KQZR::Utils::EffacerMessagesEnregistres();
    MVOCONS::AssemblerSysteme();
    EXPECT_EQ(MVOCONS::ErreursDiagonale, QStringLiteral("erreur au noeud 2, composante FX\r\n"
                                                        "erreur au noeud 2, composante FY\r\n"
                                                        "erreur au noeud 2, composante MZ\r\n"));
    ASSERT_FALSE(KQZR::Utils::MessagesEnregistres().empty());
    EXPECT_EQ(KQZR::Utils::MessagesEnregistres().back().Titre,
              QStringLiteral("Erreurs relevées dans la constitution de la matrice de rigidité"));
}

// The dumps of a one-bar cantilever, against its closed-form entries.
TEST_F(AssemblageTest, DumpsOfAOneBarModel)
{
    UCalculsTest::Liens().ModeTestsAuto = [] { return true; };
    QStringList noms = {QStringLiteral("MATRIGGEN"), QStringLiteral("VECCHARGT")};
    UCalculsTest::LireOptionsTrace([&noms] { return noms.isEmpty() ? QString() : noms.takeFirst(); });
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    const double P = -1000;
    ChargeNoeud(N2, TV6R(0, P, 0, 0, 0, 0));
    Numeroter();
    const qint32 avant = UCalculsTest::ResultatTest().count(QStringLiteral("\r\n"));
    MVOCONS::AssemblerSysteme();
    QStringList lignes = UCalculsTest::ResultatTest().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lignes = lignes.mid(avant);
    // Closed form by equation: 1 u2, 2 v2, 3 θ2, 4 θ1, 5 v1, 6 u1.
    const double L = Long, a = E * A / L, k = E * Iz / (L * L * L);
    const double Kf[6][6] = {{a, 0, 0, 0, 0, -a},
                             {0, 12 * k, -6 * k * L, -6 * k * L, -12 * k, 0},
                             {0, -6 * k * L, 4 * k * L * L, 2 * k * L * L, 6 * k * L, 0},
                             {0, -6 * k * L, 2 * k * L * L, 4 * k * L * L, 6 * k * L, 0},
                             {0, -12 * k, 6 * k * L, 6 * k * L, 12 * k, 0},
                             {-a, 0, 0, 0, 0, a}};
    std::vector<double> attendu;
    for (qint32 c = 1; c <= 6; ++c)
        for (qint32 r = c - MatriceRigidite->HtCol(c) + 1; r <= c; ++r)
            attendu.push_back(0.1 * Kf[r - 1][c - 1]);
    for (qint32 r = 1; r <= NbInconnues; ++r)
        attendu.push_back(0.1 * (r == 2 ? P : 0.0));
    ASSERT_EQ(lignes.size(), qsizetype(attendu.size()));
    for (size_t i = 0; i < attendu.size(); ++i) {
        const double v = lignes[qsizetype(i)].toDouble();
        EXPECT_NEAR(v, attendu[i], 1e-6 * std::max(std::abs(attendu[i]), 1e-3 * a))
            << i << " " << lignes[qsizetype(i)].toStdString();
    }
    // MASSES without masses is refused.
    QStringList masses = {QStringLiteral("MASSES")};
    UCalculsTest::LireOptionsTrace([&masses] { return masses.isEmpty() ? QString() : masses.takeFirst(); });
    EXPECT_EQ(ErreurAnalyseDe([] { MVOCONS::AssemblerSysteme(); }),
              QStringLiteral("le TEST \"MASSES\" n'a pas de sens dans un pb non dynamique"));
}

// Masses from a load combination: the reference DOF's mass on every translation of the node, MI
// and IGNORE lines, the total.
TEST_F(AssemblageTest, MassesFromLoadsAndImposedLines)
{
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    TNoeud* n3 = Noeud(3, 4.0);
    TBarre* b2 = BarreN(2, N2, n3);
    b2->matE = Mat;
    b2->SetTypeB(Type);
    ChargeNoeud(N2, TV6R(0, -9810, 0, 0, 0, 0));
    ChargeNoeud(n3, TV6R(0, -4905, 0, 0, 0, 0));
    TMatMasses* mm = TMatMasses::Create();
    mm->NumExOXQ = 1;
    mm->MMComposanteDesMasses0 = 1;
    mm->MMCombiMasses = new TCombi(nullptr);
    mm->MMCombiMasses->CasK = {Ch};
    mm->MMCombiMasses->CMul = {1.0};
    TMasseImposee mi;
    mi.cde = 1066;
    mi.LNds = QStringLiteral("3");
    mi.CompI(1) = true;
    mi.MasseI(1) = 77;
    mm->MMMassesImposees.push_back(mi);
    MVOCONS::FonctionMatricesMasses = [mm] { return std::vector<TMatMasses*>{mm}; };
    MassesPresentes = true;
    Numeroter();
    MVOCONS::AssemblerSysteme();
    ASSERT_NE(mm->MMVmasses.VcD, nullptr);
    const auto masse = [mm](const TNoeud* nd, qint32 d) {
        return mm->MMVmasses.VcD[NumeroDdl(nd->IxNdCal0, d) - 1];
    };
    EXPECT_NEAR(masse(N2, 1), 1000, 1e-9);
    EXPECT_NEAR(masse(N2, 2), 1000, 1e-9);
    EXPECT_EQ(masse(N2, 3), 0.0);
    EXPECT_NEAR(masse(n3, 1), 77, 1e-9);
    EXPECT_NEAR(masse(n3, 2), 500, 1e-9);
    EXPECT_NEAR(mm->MasseTotale, 2577, 1e-9);
    // An empty MI list, a missing node, a zero total.
    mm->MMMassesImposees[0].LNds = QStringLiteral("99");
    EXPECT_EQ(ErreurAnalyseDe([] { MVOCONS::CalculerMatricesMasses(); }).left(22),
              QStringLiteral("MASSES :  commande MI "));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 8);
    mm->MMMassesImposees.clear();
    mm->MMCombiMasses->CMul = {0.0};
    mm->MMCombiMasses->CMulGlb.clear();
    EXPECT_NE(ErreurAnalyseDe([] { MVOCONS::CalculerMatricesMasses(); }), QStringLiteral("<aucune erreur>"));
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 115);
}

// An element of another structure state is counted out; its own node is not numbered.
TEST_F(AssemblageTest, InactiveElementsAreCounted)
{
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    TNoeud* n3 = Noeud(3, 4.0);
    UGlobAnalyse::EtatsStrucCourants = 2;
    TBarre* b2 = BarreN(2, N2, n3);
    UGlobAnalyse::EtatsStrucCourants = 1;
    n3->EtatsStruc = 2;
    b2->matE = Mat;
    b2->SetTypeB(Type);
    Numeroter();
    EXPECT_EQ(NbNoeudsCalcul, 2);
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    MVOCONS::AssemblerSysteme();
    bool vu = false;
    for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
        vu = vu || m.Texte == QStringLiteral("   ( 1 éléments ignorés )");
    EXPECT_TRUE(vu);
    EXPECT_TRUE(MVOCONS::ErreursDiagonale.isEmpty());
}

// The non-linear reassembly: stiffness and geometric terms together, the springs again.
TEST_F(AssemblageTest, NonLinearReassemblyAddsBothParts)
{
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    Bloquer(N2, {});
    N2->Appui->TypeApp(1) = 1;
    N2->Appui->CoRigApp(1) = 5e6;
    Numeroter();
    MVOCONS::AssemblerSysteme();
    const double k11 = MatriceRigidite->GetCellStd0(1, 1), k22 = MatriceRigidite->GetCellStd0(2, 2);
    B->TorsFlb(1) = -10000;
    UMatriceFortran2::CreerMatrice(MatVecChNL, QStringLiteral("MatVecChNL"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), 1);
    MVOCONS::ReassemblerNonLineaire();
    EXPECT_DOUBLE_EQ(MatriceRigidite->GetCellStd0(1, 1), k11);
    EXPECT_NEAR(MatriceRigidite->GetCellStd0(2, 2), k22 + 1.2 * 10000 / Long, 1e-9 * k22);
    EXPECT_NEAR(k11, E * A / Long + 5e6, 1e-9 * k11);
}

// The force vector of an exciter: the excited case's loads, or a combination's by its factors.
TEST_F(AssemblageTest, ExciterForceVectors)
{
    Structure(true, 0);
    Construire(2.0);
    Bloquer(N1);
    ChargeNoeud(N2, TV6R(0, -100, 0, 0, 0, 0));
    TChrgt* cas2 = Cas(2);
    Ch = cas2;
    ChargeNoeud(N2, TV6R(40, 0, 0, 0, 0, 0));
    TChrgt* combi = Combi(3, {{cas2, 2.0}});
    TChrgt* dyn = Cas(4, 12);
    TExcit e1;
    e1.ChrgtExcit = UO_Chrgt::TrouverChrgt(1, 0);
    TExcit e2;
    e2.ChrgtExcit = combi;
    dyn->DynExcitateurs = {e1, e2};
    Numeroter();
    UO_Chrgt::ChrgtDynamique = dyn;
    MVOCONS::AssemblerSysteme();
    UO_Chrgt::ChrgtDynamique = nullptr;
    const std::vector<double>& f1 = e1.ChrgtExcit->DynForcesExcit;
    ASSERT_EQ(f1.size(), size_t(NbInconnues));
    EXPECT_EQ(f1[1], -100.0);
    EXPECT_EQ(f1[0], 0.0);
    const std::vector<double>& f3 = combi->DynForcesExcit;
    ASSERT_EQ(f3.size(), size_t(NbInconnues));
    EXPECT_EQ(f3[0], 80.0);
    EXPECT_EQ(f3[1], 0.0);
}
