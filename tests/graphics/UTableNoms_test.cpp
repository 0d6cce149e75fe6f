#include "engine/EtudeTexteTest.h"

#include "graphics/UTableNoms.h"
#include "model/ModeleTest.h"
#include "model/UBaseDo.h"
#include "model/UO_Noeud.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KQZR::UtilsVect;

namespace {

using namespace UTableNoms;

class TableNomsTest : public EtudeTexteTest
{
protected:
    // A hit record: one name, the two depths.
    static void Record(std::vector<quint32>& b, quint32 nom, quint32 zmin, quint32 zmax)
    {
        b.insert(b.end(), {1u, zmin, zmax, nom});
    }
};

TEST_F(TableNomsTest, NamesMapBackToTheirObjects)
{
    TObjXQ* a = TNoeud::Create();
    TObjXQ* b = TNoeud::Create();
    ChoisirTableNoms(2);
    std::vector<quint32> charges;
    ProcChargerNom = [&](quint32 nom) { charges.push_back(nom); };
    const quint32 na = NommerObjet(a), nb = NommerObjet(b);
    NommerRien();
    EXPECT_EQ(na, (2u << 24) | 1u);
    EXPECT_EQ(nb, (2u << 24) | 2u);
    EXPECT_EQ(charges, (std::vector<quint32>{na, nb, 0}));
    EXPECT_EQ(ObjetDuNom(na), a);
    EXPECT_EQ(ObjetDuNom(nb), b);
    for (quint32 nom : {0u, (2u << 24) | 3u, 2u << 24, (4u << 24) | 1u, (1u << 24) | 1u})
        EXPECT_EQ(ObjetDuNom(nom), nullptr) << std::hex << nom;
    // Activating keeps the names, choosing empties the table.
    ChoisirTableNoms(1);
    ActiverTableNoms(2);
    EXPECT_EQ(ObjetDuNom(na), a);
    ChoisirTableNoms(2);
    EXPECT_EQ(ObjetDuNom(na), nullptr);
    // A full table names 0.
    TTableNoms pleine(3);
    pleine.NbNamesObj = IndexMaxi;
    EXPECT_EQ(pleine.AjouterObj(a), 0u);
    ProcChargerNom = nullptr;
}

TEST_F(TableNomsTest, TheHitChoiceFollowsDepthAndRank)
{
    TNoeud* nd = TNoeud::Create();
    TObjXQ* barre = TObjTest::Create(2, 1); // a model object that is no node
    // A drawing object standing for the bar, as the drawing units make them.
    auto* dessin = new TObjXQDessinQQ(1, barre);
    ChoisirTableNoms(2);
    const quint32 nNd = NommerObjet(nd), nBarre = NommerObjet(barre), nDessin = NommerObjet(dessin);
    struct Cas
    {
        const char* nom;
        std::vector<std::array<quint32, 3>> records; // name, zmin, zmax
        qint32 mode;
        TCustomObjXQ* attendu;
    };
    const std::vector<Cas> cas = {
        {"mid-bar", {{nBarre, 10, 20}}, ModeObjet, barre},
        {"a drawing object over a bar, deeper", {{nBarre, 10, 20}, {nDessin, 20, 30}}, ModeObjet, barre},
        {"a drawing object over a bar, not deeper", {{nBarre, 10, 20}, {nDessin, 10, 20}}, ModeObjet, dessin},
        {"two model objects: the first in the buffer", {{nBarre, 50, 50}, {nNd, 10, 10}}, ModeObjet, barre},
        {"node mode, a node behind a bar", {{nBarre, 1, 1}, {nNd, 90, 90}}, ModeNoeud, nd},
        {"node mode, a bar alone", {{nBarre, 1, 1}}, ModeNoeud, nullptr},
        {"name 0 only", {{0, 1, 1}}, ModeObjet, nullptr},
        {"empty", std::vector<std::array<quint32, 3>>{}, ModeObjet, nullptr},
    };
    for (const Cas& c : cas) {
        std::vector<quint32> buffer;
        for (const auto& r : c.records)
            Record(buffer, r[0], r[1], r[2]);
        EXPECT_EQ(ChoisirObjetTouche(buffer.data(), qint32(buffer.size()), qint32(c.records.size()), c.mode),
                  c.attendu)
            << c.nom;
        EXPECT_EQ(ObjetFrole, c.attendu) << c.nom;
    }
    // Depths are unsigned 32-bit: the largest ones are summed as reals, without wrapping.
    std::vector<quint32> buffer;
    Record(buffer, nBarre, 0xFFFFFFFFu, 0xFFFFFFFFu);
    Record(buffer, nDessin, 0x7FFFFFFFu, 0x7FFFFFFFu);
    EXPECT_EQ(ChoisirObjetTouche(buffer.data(), qint32(buffer.size()), 2, ModeObjet), dessin);
    // An overflowed buffer (negative count) or records past its end find nothing.
    EXPECT_EQ(ChoisirObjetTouche(buffer.data(), qint32(buffer.size()), -1, ModeObjet), nullptr);
    EXPECT_EQ(ChoisirObjetTouche(buffer.data(), qint32(buffer.size()), 3, ModeObjet), nullptr);
    buffer[4] = 9; // the second record claims nine names
    EXPECT_EQ(ChoisirObjetTouche(buffer.data(), qint32(buffer.size()), 2, ModeObjet), nullptr);
    UBaseDo::LibererObjetsDessin();
}

// A portal in the XZ plane and a diagonal, drawn 20 px per metre from (100, 100).
class SelectionTest : public TableNomsTest
{
protected:
    void SetUp() override
    {
        TableNomsTest::SetUp();
        ASSERT_TRUE(Lire({"OPTIONS PP Z", "TITRE selection", "NOEUDS", "1 0 0", "2 0 4", "3 6 4", "4 6 0",
                          "BARRES", "CARMAT ACIER 210000 81000 7850", "TYPE 1E-2 1E-2 1E-5", "1A3 1A4",
                          "4 1 3", "LIAISONS", "A 1,4 *B-B-B-"}))
            << Messages.join(u'\n').toStdString();
    }

    static TComptesSelection Selectionner(bool fenetre, bool valeur, double x1, double x2, double y1,
                                          double y2, qint32 mode = 1 | 2)
    {
        return SelectionnerDansRectangle(fenetre, valeur, x1, x2, y1, y2, mode,
                                         [](const TNoeud* nd, TV2R& f) {
                                             f = TV2R(100 + 20 * nd->Co.x, 100 + 20 * nd->Co.z);
                                             return true;
                                         });
    }

    static std::vector<bool> Barres()
    {
        std::vector<bool> r;
        for (qint32 n = 1; n <= 4; ++n)
            r.push_back(Barre(n)->ObjSel());
        return r;
    }
};

TEST_F(SelectionTest, LeftToRightTakesWhatLiesInsideRightToLeftWhatCrosses)
{
    // No node inside; bars 2 (2-3) and 4 (1-3) cross the band.
    TComptesSelection c = Selectionner(true, true, 150, 170, 90, 200);
    EXPECT_EQ(c.Barres, 0);
    EXPECT_EQ(Barres(), (std::vector<bool>{false, false, false, false}));
    c = Selectionner(false, true, 150, 170, 90, 200);
    EXPECT_EQ(c.Barres, 2);
    EXPECT_EQ(Barres(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(c.Texte(), QStringLiteral("sélection : 0 noeuds, 2 barres/poutres, 0 élts finis, 0 maillages"));
    // Shift deselects.
    c = Selectionner(false, false, 150, 170, 90, 200);
    EXPECT_EQ(Barres(), (std::vector<bool>{false, false, false, false}));
    // The nodes' window positions are kept.
    EXPECT_DOUBLE_EQ(Noeud(3)->dessN.xyogl.x, 220);
    EXPECT_DOUBLE_EQ(Noeud(3)->dessN.xyogl.y, 180);
}

TEST_F(SelectionTest, ABarWithOneNodeInsideACrossingRectangleCountsOnce)
{
    TComptesSelection c = Selectionner(false, true, 90, 110, 90, 110);
    EXPECT_EQ(c.Noeuds, 1);
    EXPECT_EQ(c.Barres, 2); // bars 1 (1-2) and 4 (1-3)
    EXPECT_TRUE(Noeud(1)->ObjSel());
    EXPECT_EQ(Barres(), (std::vector<bool>{true, false, false, true}));
    // Window mode: no bar has all its nodes inside; bars not selectable: none counted.
    c = Selectionner(true, false, 90, 110, 90, 110);
    EXPECT_EQ(c.Barres, 0);
    EXPECT_FALSE(Noeud(1)->ObjSel());
    c = Selectionner(false, true, 90, 110, 90, 110, 1);
    EXPECT_EQ(c.Barres, 0);
    EXPECT_EQ(c.Noeuds, 1);
    // A rectangle wholly around the portal takes everything in window mode.
    c = Selectionner(true, true, 0, 400, 0, 400);
    EXPECT_EQ(c.Noeuds, 4);
    EXPECT_EQ(c.Barres, 4);
}

} // namespace
