#include "MoteurTest.h"

#include <gtest/gtest.h>

#include <list>
#include <random>

using namespace MVOCAGL;

namespace {

class NumerotationTest : public MoteurTest
{
protected:
    void DeuxPortiques();
    void ComparerChaineLitterale(unsigned graine, int nn);
};

} // namespace

// A plane frame with Y vertical and a fixed base: the base node's FX, FY, MZ take N, N - 1, N - 2.
TEST_F(NumerotationTest, FixedBaseTakesTheLastNumbers)
{
    Structure(true, 0);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 0, 3);
    Bloquer(n1);
    BarreN(1, n1, n2);
    Cas(1);
    Numeroter();
    EXPECT_EQ(NbNoeudsCalcul, 2);
    EXPECT_EQ(OrdreNoeuds(), (std::vector<qint32>{1, 2}));
    EXPECT_EQ(NbDdlTotal, 6);
    EXPECT_EQ(NbDdlBloques, 3);
    EXPECT_EQ(NbInconnues, 3);
    EXPECT_EQ(Numeros(n1), (std::vector<qint32>{6, 5, 4}));
    EXPECT_EQ(Numeros(n2), (std::vector<qint32>{1, 2, 3}));
    // Every column reaches the first equation of the bar.
    EXPECT_EQ(Hauteurs(), (std::vector<qint32>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PositionDdl(6), 1);
    EXPECT_EQ(PositionDdl(4), 3);
    EXPECT_EQ(PositionDdl(1), 4);
    EXPECT_EQ(PositionDdl(7), 0);
    EXPECT_EQ(PositionDdl(0), 0);
    qint32 i0 = 0, d = 0;
    ASSERT_TRUE(NoeudEtComposanteDdl(2, i0, d));
    EXPECT_EQ(i0, 1);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(TexteErreurDdl(6), QStringLiteral("erreur au noeud 1, composante FX"));
    EXPECT_EQ(TexteErreurDdl(4), QStringLiteral("erreur au noeud 1, composante MZ"));
    EXPECT_EQ(TexteErreurDdl(2), QStringLiteral("erreur au noeud 2, composante FY"));
    EXPECT_EQ(LibelleNoeudCalcul(1), QStringLiteral("     2  "));
    // Rows of a result column.
    EXPECT_EQ(NbLignesResultat(), 6 + 3 + 12);
    EXPECT_EQ(LigneResultanteReactions(), 10);
    EXPECT_EQ(LigneResultanteCharges(), 16);
    EXPECT_EQ(LigneValeurPropre(), 22);
    EXPECT_EQ(LigneAmortissement(), 23);
    ASSERT_EQ(ResultantesCas.size(), 1u);
}

// Plane with Z vertical: the positions are FX, FZ, MY.
TEST_F(NumerotationTest, PlaneWithZVerticalBlocksItsOwnComponents)
{
    Structure(true, 1);
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 0, 0, 3);
    Bloquer(n1, {3}); // FZ only
    BarreN(1, n1, n2);
    Cas(1);
    Numeroter();
    EXPECT_EQ(Numeros(n1), (std::vector<qint32>{1, 6, 2}));
    EXPECT_EQ(TexteErreurDdl(6), QStringLiteral("erreur au noeud 1, composante FZ"));
    EXPECT_EQ(TexteErreurDdl(2), QStringLiteral("erreur au noeud 1, composante MY"));
}

// Two frames read in interleaved element order.
void NumerotationTest::DeuxPortiques()
{
    TNoeud* a1 = Noeud(1, 0);
    TNoeud* a2 = Noeud(2, 1);
    TNoeud* a3 = Noeud(3, 2);
    TNoeud* b1 = Noeud(10, 0, 5);
    TNoeud* b2 = Noeud(11, 1, 5);
    TNoeud* b3 = Noeud(12, 2, 5);
    BarreN(1, a1, a2);
    BarreN(2, b1, b2);
    BarreN(3, a2, a3);
    BarreN(4, b2, b3);
    Cas(1);
}

// Each element joins the part of the chain it touches: the frames are numbered one after the other.
TEST_F(NumerotationTest, ChainKeepsSeparateFramesApart)
{
    DeuxPortiques();
    Numeroter();
    EXPECT_EQ(OrdreNoeuds(), (std::vector<qint32>{2, 3, 1, 11, 12, 10}));
    // Space frame, nothing blocked: 36 free equations, each bar's columns reach its first.
    EXPECT_EQ(NbInconnues, 36);
    EXPECT_EQ(MatriceRigidite->HtCol(12), 12);
    EXPECT_EQ(MatriceRigidite->HtCol(18), 18);
    EXPECT_EQ(MatriceRigidite->HtCol(30), 12);
}

TEST_F(NumerotationTest, NopKeepsTheNodeTableOrder)
{
    NumerotationSansOptimisation = true;
    DeuxPortiques();
    Numeroter();
    EXPECT_EQ(OrdreNoeuds(), (std::vector<qint32>{1, 2, 3, 10, 11, 12}));
}

// A bar with two inner calculation points, first in the chain: start, point 1, point 2, end.
TEST_F(NumerotationTest, InnerPointsOfABarFollowItsStart)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 3);
    TBarre* b = BarreN(7, n1, n2, 3);
    Bloquer(n2);
    Cas(1);
    Numeroter();
    ASSERT_EQ(NbNoeudsCalcul, 4);
    EXPECT_EQ(OrdreNoeuds(), (std::vector<qint32>{1, 0, 0, 2}));
    EXPECT_EQ(NoeudsDeCalcul[1].Noeud, b->SousBarres[0].NoeudsSB[1]);
    EXPECT_EQ(NoeudsDeCalcul[2].Noeud, b->SousBarres[1].NoeudsSB[1]);
    EXPECT_EQ(NoeudsDeCalcul[1].NuNdI1, 2);
    EXPECT_EQ(NbInconnues, 18);
    EXPECT_EQ(NbDdlBloques, 6);
    // The columns of point 2 reach back to point 1, not to the start node.
    EXPECT_EQ(MatriceRigidite->HtCol(13), 7);
    EXPECT_EQ(MatriceRigidite->HtCol(18), 12);
    // The end node's blocked numbers 24..19 reach back to point 2's first equation, 13.
    EXPECT_EQ(MatriceRigidite->HtCol(24), 12);
    EXPECT_EQ(MatriceRigidite->HtCol(19), 7);
    EXPECT_EQ(TexteErreurDdl(8), QStringLiteral("erreur dans barre 7/1, composante FY"));
    EXPECT_EQ(LibelleNoeudCalcul(2), QStringLiteral("b     7/2"));
    EXPECT_EQ(LibelleNoeudCalcul(3), QStringLiteral("     2  "));
}

// A bar reached by the chain after its start node was numbered: its inner point follows that
// node at once, before the other element's end node.
TEST_F(NumerotationTest, InnerPointsFollowTheStartNodeWhereverTheChainReachesTheBar)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 4);
    TNoeud* n3 = Noeud(3, 0, 4);
    TBarre* b = BarreN(1, n1, n2, 2);
    BarreN(2, n1, n3); // inserted before bar 1: the chain walks it first
    Cas(1);
    Numeroter();
    ASSERT_EQ(NbNoeudsCalcul, 4);
    EXPECT_EQ(OrdreNoeuds(), (std::vector<qint32>{1, 0, 3, 2}));
    EXPECT_EQ(NoeudsDeCalcul[1].Noeud, b->SousBarres[0].NoeudsSB[1]);
    // The point's columns reach back to node 1 only, node 2's to the point.
    EXPECT_EQ(MatriceRigidite->HtCol(12), 12);
    EXPECT_EQ(MatriceRigidite->HtCol(24), 18);
}

// A component masked out gets number 0 and is counted in the report.
TEST_F(NumerotationTest, MaskedComponentIsIgnoredAndReported)
{
    RapportActif = true;
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 3);
    BarreN(1, n1, n2);
    n2->CompoActivesN = 63 & ~(1 << 3); // MX off
    Cas(1);
    Numeroter();
    EXPECT_EQ(NbDdlTotal, 11);
    EXPECT_EQ(Numeros(n2)[3], 0);
    EXPECT_TRUE(RapportExecution.contains(QStringLiteral("1 composantes ignorées\r\n")));
}

TEST_F(NumerotationTest, NoLoadCaseStopsBeforeNumbering)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 3);
    BarreN(1, n1, n2);
    EXPECT_EQ(ErreurAnalyseDe([] { Numeroter(); }), QStringLiteral("Aucun chargement n'est défini"));
    EXPECT_TRUE(TableDdl.empty());
    Cas(1);
    UGlobAnalyse::EtatEtude = 2;
    EXPECT_EQ(ErreurAnalyseDe([] { Numeroter(); }), QStringLiteral("Aucun chargement sismique n'est défini"));
    UGlobAnalyse::EtatEtude = 0;
}

TEST_F(NumerotationTest, StatisticsAreProgressLines)
{
    TNoeud* n1 = Noeud(1, 0);
    TNoeud* n2 = Noeud(2, 3);
    BarreN(1, n1, n2);
    Bloquer(n1);
    Cas(1);
    UGlobAnalyse::InfosCalculEnregistrees.clear();
    Numeroter();
    QStringList lignes;
    for (const auto& m : UGlobAnalyse::InfosCalculEnregistrees)
        if (m.Type == u'_')
            lignes.append(m.Texte);
    EXPECT_TRUE(lignes.contains(QStringLiteral(" nombre d'inconnues         : 6")));
    EXPECT_TRUE(lignes.contains(QStringLiteral(" nombre de degrés bloqués   : 6")));
    // 12 columns of heights 1..12: 78 stored values.
    EXPECT_TRUE(lignes.contains(QStringLiteral(" taille de la matrice       : 624 octets")));
    EXPECT_TRUE(lignes.contains(QStringLiteral(" taux de compression        : 1.8")));
    EXPECT_TRUE(lignes.contains(QStringLiteral(" taille des vecteurs charge : 96 octets")));
}

// The chain of the numbering against a literal transcription (a list scanned from its head for
// each element) on a random table of two-node elements.
void NumerotationTest::ComparerChaineLitterale(unsigned graine, int nn)
{
    std::mt19937 alea(graine);
    std::vector<TNoeud*> nds;
    for (int i = 0; i < nn; ++i)
        nds.push_back(Noeud(i + 1, i * 1.0, (i * 7 % 13) * 1.0));
    // Mostly near neighbours, some far links: long chains that insertions keep splitting.
    std::uniform_int_distribution<int> tirage(0, nn - 1), proche(1, 4), genre(0, 9);
    std::vector<std::pair<int, int>> elts;
    for (int e = 0; e < nn * 2; ++e) {
        const int a = tirage(alea);
        int b = genre(alea) < 7 ? (a + proche(alea)) % nn : tirage(alea);
        if (b == a)
            b = (a + 1) % nn;
        elts.emplace_back(a, b);
        BarreN(e + 1, nds[size_t(a)], nds[size_t(b)]);
    }
    Cas(1);
    Numeroter();
    std::list<int> chaine;
    for (int e = 0; e < int(elts.size()); ++e) {
        const auto& g = elts[size_t(e)];
        auto it = chaine.begin();
        for (; it != chaine.end(); ++it) {
            const auto& f = elts[size_t(*it)];
            if (f.first == g.first || f.first == g.second || f.second == g.first || f.second == g.second)
                break;
        }
        chaine.insert(it, e);
    }
    std::vector<qint32> attendu;
    std::vector<bool> vu(size_t(nn), false);
    for (int e : chaine)
        for (int n : {elts[size_t(e)].first, elts[size_t(e)].second})
            if (!vu[size_t(n)]) {
                vu[size_t(n)] = true;
                attendu.push_back(n + 1);
            }
    EXPECT_EQ(OrdreNoeuds(), attendu);
}

TEST_F(NumerotationTest, ChainOrderMatchesLiteralTranscription)
{
    ComparerChaineLitterale(12345, 300);
}

TEST_F(NumerotationTest, ChainOrderMatchesLiteralTranscriptionOnAnotherTable)
{
    ComparerChaineLitterale(777, 1000);
}

TEST(UValeursCalcul, RoundNumbersAndDampingIndex)
{
    struct
    {
        const char* texte;
        qint32 attendu;
    } cas[] = {{"347", 400}, {"95", 100},         {"9", 10},       {"1000", 2000},
               {"1", 2},     {"abc", 1000000000}, {"", 1000000000}};
    for (const auto& c : cas)
        EXPECT_EQ(UValeursCalcul::NombreRondSuperieur(QString::fromLatin1(c.texte)), c.attendu) << c.texte;
    UValeursCalcul::Initialiser();
    EXPECT_EQ(UValeursCalcul::IndexAmortissement(0.05), 0);
    EXPECT_EQ(UValeursCalcul::IndexAmortissement(0.02), 1);
    EXPECT_EQ(UValeursCalcul::IndexAmortissement(0.05), 0);
    EXPECT_EQ(UValeursCalcul::TauxAmortissement.size(), 2u);
    UValeursCalcul::Initialiser();
}

// A dependency raises the column heights like a two-node element.
TEST_F(NumerotationTest, DependenciesRaiseColumnHeights)
{
    Structure(true, 0);
    TNoeud* a1 = Noeud(1, 0);
    TNoeud* a2 = Noeud(2, 1);
    TNoeud* b1 = Noeud(3, 0, 5);
    TNoeud* b2 = Noeud(4, 1, 5);
    BarreN(1, a1, a2);
    BarreN(2, b1, b2);
    Cas(1);
    a1->NdLie = 2;
    a1->NdMaitre[1] = b2;
    NoeudsLiesPresents = true;
    Numeroter();
    NoeudsLiesPresents = false;
    EXPECT_EQ(OrdreNoeuds(), (std::vector<qint32>{1, 2, 3, 4}));
    // Node 4's columns (10..12) reach node 1's first equation.
    EXPECT_EQ(MatriceRigidite->HtCol(12), 12);
    EXPECT_EQ(MatriceRigidite->HtCol(10), 10);
    // Node 3's do not.
    EXPECT_EQ(MatriceRigidite->HtCol(9), 3);
}
