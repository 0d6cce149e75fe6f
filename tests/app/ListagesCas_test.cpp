// Edge cases of the result listings, on studies solved by the batch road: the listings run while
// the results exist (the page's slot) and their text is taken from the writer.
#include "app/ULigneCommande.h"

#include "common/ProgrammeTest.h"
#include "common/ResoudreEtude.h"
#include "engine/MVOCAGL.h"
#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "listing/UListeurXQ.h"
#include "model/UCarMeca.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Elts.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "numeric/UMatriceFortran2.h"
#include "results/MvoListR.h"
#include "results/UDefList.h"
#include "results/USelCh.h"
#include "results/USortiesBarres.h"
#include "results/Usorttrv.h"
#include "study/UGlobAnalyse.h"
#include "study/USelLangue.h"
#include "study/Uerr.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

const QStringList Portique = {"OPTIONS PP Z",
                              "TITRE portique",
                              "NOEUDS",
                              "1 0 0",
                              "2 0 4",
                              "3 6 4",
                              "4 6 0",
                              "BARRES",
                              "CARMAT ACIER 210000 81000 7850",
                              "TYPE 100 100 8356E-8 = 1 IPE300",
                              "1A3 1A4",
                              "LIAISONS",
                              "A 1,4 *B-B-B-",
                              "CHARGES",
                              "CAS 1 = latérale",
                              "N 2 50000 0 0",
                              "CAS 2 = non listé <&>",
                              "N 3 0 0 -1000"};

class ListagesCas : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR "/"));
        KQZR::Utils::EffacerMessagesEnregistres();
        UListeurXQ::ProcTexteAffiche = [this](const QString& t) { Textes << t; };
    }
    void TearDown() override
    {
        UListeurXQ::ProcTexteAffiche = {};
        UListeurXQ::SortiesTabulees = false;
        MvoListG::ArretListage = false;
        UDefList::FixerProcDemanderListe({});
        KQZR::Utils::FixerRepertoireProgramme(QString());
        ProgrammeTest::TearDown();
    }

    // Solves the study and runs the listings while its results exist.
    void Resoudre(const QStringList& etude, const std::function<void()>& listages)
    {
        EXPECT_EQ(ResoudreEtude(Dossier, etude, listages, &Erreurs), ULigneCommande::SortieResolu);
    }

    static TBarre* Barre(qint32 numero)
    {
        TElements* e = UO_Elts::ElementsCourants;
        for (qint32 i = 0; e && i < e->Count(); ++i)
            if (auto* b = dynamic_cast<TBarre*>(e->Items(i)); b && b->NumExOXQ == numero)
                return b;
        return nullptr;
    }

    QStringList Textes;
    QStringList Erreurs;
    QTemporaryDir Dossier;
};

QStringList Champs(const QString& ligne)
{
    QStringList r;
    for (const QString& c : ligne.split(QLatin1Char('|')))
        r << c.trimmed();
    return r;
}

QList<QStringList> Rangees(const QString& listage)
{
    QList<QStringList> r;
    for (const QString& l : listage.split(QStringLiteral("\r\n")))
        if (const QStringList c = Champs(l); c.size() >= 8 && !l.contains(QLatin1String("FX")) &&
                                             !l.contains(QLatin1String("dX")) &&
                                             !l.contains(QLatin1String("sig1")))
            r << c;
    return r;
}

TListeAff Barres(std::initializer_list<TBarre*> barres)
{
    TListeAff l = UDefList::ListeAffUnObjet(nullptr);
    for (TBarre* b : barres)
        l.objets->Add(b);
    return l;
}

} // namespace

TEST_F(ListagesCas, ANonListableCaseGivesNoRowAndTabulatedRowsRepeatBarAndEnd)
{
    Resoudre(Portique, [this] {
        // Case 2 in the list of cases to list, but not listable.
        UO_Chrgt::CasResolus.at(1)->ChListable = false;
        TListeAff l = Barres({Barre(2)});
        USortiesBarres::ListerResultatsBarres(l, false, false, false, true, false, false);
        UListeurXQ::SortiesTabulees = true;
        TListeAff l2 = Barres({Barre(2)});
        USortiesBarres::ListerResultatsBarres(l2, false, false, false, true, false, false);
        UListeurXQ::SortiesTabulees = false;
        MvoListR::ListerValidite();
    });
    ASSERT_EQ(Textes.size(), 4); // three listings, then the messages
    EXPECT_FALSE(Textes[0].contains(QLatin1String("non listé")));
    const QList<QStringList> html = Rangees(Textes[0]);
    ASSERT_EQ(html.size(), 2);
    EXPECT_EQ(html[0].mid(0, 2), (QStringList{"2", "or"}));
    EXPECT_EQ(html[1].mid(0, 2), (QStringList{"", "ex"}));
    const QList<QStringList> tab = Rangees(Textes[1]);
    ASSERT_EQ(tab.size(), 2);
    EXPECT_EQ(tab[1].mid(0, 2), (QStringList{"2", "ex"}));
    // A plane structure: inactive components are empty cells.
    EXPECT_EQ(html[0][4], "");
    EXPECT_EQ(html[0][6], "");
    EXPECT_EQ(html[0][8], "");
    // The validity lists every solved case, the non-listable one too, all six components.
    EXPECT_TRUE(Textes[2].contains(QStringLiteral("non listé <&>"))) << Textes[2].toStdString();
    // On the page the name is escaped.
    QFile page(Dossier.filePath(QStringLiteral("cas.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray octets = page.readAll();
    EXPECT_TRUE(octets.contains("non list\xe9 &lt;&amp;&gt;")) << octets.toStdString();
    EXPECT_FALSE(octets.contains("non list\xe9 <&>"));
}

TEST_F(ListagesCas, RelativeDisplacementsAreZeroAtBothEndsOfTheChain)
{
    Resoudre(Portique, [] {
        UDefList::FixerProcDemanderListe([](const UDefList::TDemandeListe&) { return Barres({Barre(2)}); });
        MvoListR::ListerDeplRelatifs();
    });
    ASSERT_GE(Textes.size(), 1);
    const QList<QStringList> r = Rangees(Textes[0]);
    ASSERT_EQ(r.size(), 4) << Textes[0].toStdString();
    for (const QStringList& n : r) {
        // The beam's shortening is below the shown digits: "0.000" or "-0.000".
        EXPECT_EQ(n[3].toDouble(), 0.0) << n.join('|').toStdString();
        EXPECT_EQ(n[5].toDouble(), 0.0) << n.join('|').toStdString();
    }
    // The rotations stay as they are (the sway rotates both joints).
    EXPECT_NE(r[0][7], "0.000");
}

TEST_F(ListagesCas, BarsThatDoNotFormOneChainShowErrorThirtyOne)
{
    Resoudre(Portique, [] {
        UDefList::FixerProcDemanderListe([](const UDefList::TDemandeListe&) {
            return Barres({Barre(1), Barre(3)});
        });
        MvoListR::ListerDeplRelatifs();
    });
    EXPECT_EQ(Textes.size(), 1); // the messages only
    EXPECT_TRUE(Erreurs.join('\n').contains(Uerr::TexteErreur(31))) << Erreurs.join('\n').toStdString();
}

TEST_F(ListagesCas, InSpanSectionsRunFromZeroToOne)
{
    Resoudre(Portique, [] {
        TListeAff l = Barres({Barre(2)});
        USortiesBarres::ListerResultatsBarres(l, true, true, false, false, true, false);
    });
    ASSERT_GE(Textes.size(), 1);
    const QList<QStringList> r = Rangees(Textes[0]);
    TBarre* b = nullptr;
    ASSERT_GE(r.size(), 4);
    // Forces, then local displacements: each block starts at "1|0.00" and ends at "n|1.00".
    QStringList premieres, dernieres;
    for (const QStringList& c : r) {
        if (c[1] == "0.00")
            premieres << c[0];
        if (c[1] == "1.00")
            dernieres << c[0];
    }
    EXPECT_EQ(premieres, (QStringList{"1", "1"}));
    ASSERT_EQ(dernieres.size(), 2);
    EXPECT_EQ(dernieres[0], dernieres[1]);
    EXPECT_GT(dernieres[0].toInt(), 1);
    (void)b;
}

TEST_F(ListagesCas, NothingIsWrittenWithoutResultsOrWhenStopped)
{
    Resoudre(Portique, [] {
        MvoListG::ArretListage = true;
        EXPECT_THROW(MvoListR::ListerValidite(), EListageInterrompu);
        TListeAff l = Barres({Barre(2)});
        EXPECT_THROW(USortiesBarres::ListerResultatsBarres(l, false, false, false, true, false, false),
                     EListageInterrompu);
        MvoListG::ArretListage = false;
        EXPECT_EQ(UListeurXQ::Courant().NbLignes(), 0);
    });
    EXPECT_EQ(Textes.size(), 1); // the messages only
    Textes.clear();
    UGlobAnalyse::ResultatsDisponibles = false;
    MvoListR::ListerValidite();
    MvoListR::ListerReactions();
    MvoListR::ListerDeplacements();
    TListeAff vide;
    USortiesBarres::ListerResultatsBarres(vide, false, false, false, true, false, false);
    EXPECT_TRUE(Textes.isEmpty());
}

TEST_F(ListagesCas, MaximaOfDisplacementsAreComputedByTheMaximaModule)
{
    // The maxima module is installed at start: a model without controls lists its maxima
    // without failing.
    Resoudre(Portique, [] {
        ASSERT_TRUE(MvoListR::ProcCalculerMaxiDeplNoeuds);
        EXPECT_NO_THROW(MvoListR::ListerMaxiDeplacements());
        EXPECT_EQ(UListeurXQ::Courant().NbLignes(), 0);
    });
}

TEST_F(ListagesCas, ACriterionEqualToItsLimitIsNotExceeded)
{
    Resoudre(Portique, [] {
        TNoeud* n = UO_Noeud::TrouverNoeud(2, false, 0);
        ASSERT_NE(n, nullptr);
        TControlDeplNd c;
        c.Nd = n;
        c.TxtComposantes = QStringLiteral("X");
        c.limites_def = TV3R(0.02, 0.01, 0);
        UO_Noeud::ControlesDeplNoeuds = {c};
        n->ixCDN1 = 1;
        MvoListR::ProcCritereControle = [](const TControlDeplNd&, qint32 k, MvoListR::TCritereControle& r) {
            r.Valeur = k == 1 ? 0.02 : 0.015; // at the limit, then above it
            r.Combinaison = QStringLiteral("ELS");
            return true;
        };
        UListeurXQ::Courant().Init(0, 95);
        MvoListR::ListerControlesNoeud(n);
        TListeur& l = UListeurXQ::Courant();
        QStringList lignes;
        for (qint32 i = 0; i < l.NbLignes(); ++i)
            lignes << l.Ligne(i).TexteLigne;
        l.Clear();
        UO_Noeud::ControlesDeplNoeuds.clear();
        n->ixCDN1 = 0;
        MvoListR::ProcCritereControle = {};
        ASSERT_EQ(lignes.size(), 6) << lignes.join('\n').toStdString();
        EXPECT_EQ(lignes[0], "noeud 2 : contrôle du déplacement X absolu");
        EXPECT_TRUE(lignes[1].contains("$1&&@GCV&0.020 < 0.020&&@gCN&$0 - combinaison : ELS"))
            << lignes[1].toStdString();
        EXPECT_TRUE(lignes[3].contains("$2&&@GCR&0.015 > 0.010")) << lignes[3].toStdString();
    });
}

TEST(FormatValeurUniteArrondie, BelowOneHundredthInOutputUnitsIsZero)
{
    struct
    {
        double x;
        const char* attendu;
    } cas[] = {{0.004, "0.000"}, {-0.0099, "0.000"}, {0.01, "0.010"}, {-0.5, "-0.500"}};
    for (const auto& c : cas)
        EXPECT_EQ(MvoListR::FormatValeurUniteArrondie(false, 3, 3, c.x), c.attendu) << c.x;
}

TEST_F(ListagesCas, ATimeStepEntryListsTheStepItsLabelNames)
{
    Resoudre(Portique, [] {
        TBarre* b = Barre(2);
        ASSERT_NE(b, nullptr);
        ASSERT_GE(b->NbSecResul, 2);
        // A time-history block of three steps (0, 1, 2) at the origin section, FX = 100, 200, 300 daN.
        b->ResulSecs[0].EffDynTmp = {TV6R(1000, 0, 0, 0, 0, 0), TV6R(2000, 0, 0, 0, 0, 0),
                                     TV6R(3000, 0, 0, 0, 0, 0)};
        TChrgtList pas;
        pas.listchbase = UO_Chrgt::CasResolus.at(0);
        pas.listixpdt1 = 2 + 1;
        pas.listnomch = USelCh::LibellePasDeTemps(2);
        UO_Chrgt::ListeChrgtsAListes = {pas};
        TListeAff l = Barres({b});
        USortiesBarres::ListerResultatsBarres(l, false, false, false, true, false, false);
    });
    ASSERT_GE(Textes.size(), 1);
    const QList<QStringList> r = Rangees(Textes[0]);
    ASSERT_EQ(r.size(), 2) << Textes[0].toStdString();
    EXPECT_TRUE(r[0][2].startsWith(QStringLiteral("1 : pdt   2 - t="))) << r[0][2].toStdString();
    EXPECT_EQ(r[0][3], "300");
    // No time-history block at the end section: zero, never out of range.
    EXPECT_EQ(r[1][3], "0");
}

TEST_F(ListagesCas, ForcesProjectedOnAWorkingFrame)
{
    Resoudre(Portique, [&] {
        TBarre* b = Barre(2);
        ASSERT_NE(b, nullptr);
        // Axes x' = Z, y' = Y, z' = -X.
        TRepTrav* f = UO_Repere::RepereReserve;
        ASSERT_NE(f, nullptr);
        f->FixerNomRep(QStringLiteral("R1"));
        f->Mcb = TV3x3R(0, 0, 1, 0, 1, 0, -1, 0, 0);
        UO_Repere::RepereCourant = f;
        USortiesBarres::ProjeterSurRepereActif = true;
        TListeAff l = Barres({b});
        USortiesBarres::ListerResultatsBarres(l, false, false, false, true, false, false);
        USortiesBarres::ProjeterSurRepereActif = false;
        UO_Repere::RepereCourant = UO_Repere::RepereGeneral;
    });
    ASSERT_GE(Textes.size(), 1);
    EXPECT_TRUE(Textes[0].contains(QStringLiteral("efforts projetés dans le repère R1")))
        << Textes[0].toStdString();
    const QList<QStringList> r = Rangees(Textes[0]);
    ASSERT_FALSE(r.isEmpty());

    // Case 1: the fixed-base portal (columns h = 4 m, beam L = 6 m, one inertia, areas of 100 m²:
    // no axial or shear strain) under H = 50000 daN at the head of column 1-2. Slope-deflection
    // with the sway D and the joint rotation t (both heads turn alike, EI = 1):
    //   joint 2:  (2/h)(2t - 3D/h) + (6/L)t = 0;  each column carries H/2 = -(M12 + M21)/h.
    // Solved for D = 1, then scaled to the load.
    constexpr double h = 4, L = 6, H = 50000; // m, daN
    constexpr double D = 1;
    const double t = 6 * D / h / h / (4 / h + 6 / L);
    const double m21 = 2 / h * (2 * t - 3 * D / h), m12 = 2 / h * (t - 3 * D / h);
    const double echelle = (H / 2) / (-(m12 + m21) / h);
    const double mPoutre = 6 / L * t * echelle; // clockwise on the beam at both ends
    EXPECT_NEAR(mPoutre, 0.8 * H, 1e-9 * H);
    // On the beam at node 2, in global axes (X along the beam, Z up, MY clockwise in the X-Z
    // view): FX = H/2 (the beam carries half the load to column 3-4, in compression),
    // FZ = -2 M / L (the shear that balances the two end moments), MY = M.
    const double fx = H / 2, fz = -2 * mPoutre / L, my = mPoutre;
    // Plane Z: FX', FZ' and MY' are listed (daN, daN.m): FX' = FZ, FZ' = -FX, MY' = MY.
    EXPECT_NEAR(r[0][3].toDouble(), fz, 0.5) << r[0].join('|').toStdString();
    EXPECT_NEAR(r[0][5].toDouble(), -fx, 0.5) << r[0].join('|').toStdString();
    EXPECT_NEAR(r[0][7].toDouble(), my, 0.5) << r[0].join('|').toStdString();
}

TEST_F(ListagesCas, StressesAtBarEndsAreNeverProjected)
{
    Resoudre(Portique, [] {
        USortiesBarres::ProjeterSurRepereActif = true;
        TListeAff l = Barres({Barre(2)});
        USortiesBarres::ListerResultatsBarres(l, false, false, true, true, false, false);
        USortiesBarres::ProjeterSurRepereActif = false;
    });
    ASSERT_GE(Textes.size(), 1);
    EXPECT_TRUE(Textes[0].contains(QStringLiteral("Contraintes aux extrémités des barres")));
    EXPECT_TRUE(Textes[0].contains(QStringLiteral(" ( unités des contraintes : MPa )")))
        << Textes[0].toStdString();
    EXPECT_FALSE(Textes[0].contains(QStringLiteral("projetés")));
}

TEST_F(ListagesCas, OneNodeListingsFillTheirLayout)
{
    Resoudre(Portique, [] {
        MvoListR::ListerReactionsNoeud(UO_Noeud::TrouverNoeud(1, false, 0));
        MvoListR::ListerDeplacementsNoeud(UO_Noeud::TrouverNoeud(2, false, 0), true);
        // A node without support has no reaction listing.
        MvoListR::ListerReactionsNoeud(UO_Noeud::TrouverNoeud(2, false, 0));
        // The whole chain 1-2-3-4: its fixed ends are "bloqué".
        MvoListR::ListerDeplRelatifs();
    });
    ASSERT_EQ(Textes.size(), 4); // three listings, then the messages
    for (int k = 0; k < 2; ++k) {
        int titres = 0, lignes = 0;
        for (const QString& l : Textes[k].split(QStringLiteral("\r\n"))) {
            const QStringList c = Champs(l);
            if (c.contains(QStringLiteral("FX")) || c.contains(QStringLiteral("dX"))) {
                EXPECT_EQ(c.size(), 8) << l.toStdString();
                ++titres;
            } else if (c.size() > 1) {
                EXPECT_EQ(c.size(), 8) << l.toStdString();
                ++lignes;
            }
        }
        EXPECT_EQ(titres, 1);
        EXPECT_EQ(lignes, 2); // the two cases
    }
    const QList<QStringList> r = Rangees(Textes[2]);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.front()[0], "1");
    EXPECT_EQ(r.front()[3], "bloqué");
    EXPECT_EQ(r.back()[7], "bloqué");
}

TEST_F(ListagesCas, ATimeStepEntryOfANodeListsItsStep)
{
    Resoudre(Portique, [] {
        using namespace MVOCAGL;
        using namespace UMatriceFortran2;
        TNoeud* n = UO_Noeud::TrouverNoeud(2, false, 0);
        ASSERT_NE(n, nullptr);
        const qint32 r = NumeroDdl(n->IxNdCal0, 1); // FX of a plane Z node
        ASSERT_GE(r, 1);
        // A time-history block of steps 0, 1, 2: dX of node 2 = 0.1, 0.2, 0.3 m.
        CreerMatrice(MatDynVecD, QStringLiteral("dyn"), tmDouble, NbInconnues, 3);
        for (qint32 p = 1; p <= 3; ++p)
            *PCellMatD(MatDynVecD, r, p) = 0.1 * p;
        TChrgtList pas;
        pas.listchbase = UO_Chrgt::CasResolus.at(0);
        pas.listixpdt1 = 1 + 1;
        pas.listnomch = USelCh::LibellePasDeTemps(1);
        UO_Chrgt::ListeChrgtsAListes = {pas};
        UDefList::FixerProcDemanderListe(
            [n](const UDefList::TDemandeListe&) { return UDefList::ListeAffUnObjet(n); });
        MvoListR::ListerDeplacements();
        LibererMatrice(MatDynVecD);
    });
    ASSERT_GE(Textes.size(), 1);
    const QList<QStringList> r = Rangees(Textes[0]);
    ASSERT_EQ(r.size(), 1) << Textes[0].toStdString();
    EXPECT_TRUE(r[0][2].startsWith(QStringLiteral("pdt   1 - t="))) << r[0][2].toStdString();
    EXPECT_EQ(r[0][3], "0.200");
}

namespace {

// Three cantilevers along X fixed at their origin, each with the same tip load: 100000 daN towards
// the support (compression) and 20000 daN.m about Y, so every section carries N = 1 MN and
// M = 0.2 MN.m whatever the stiffness. Bar 1: a rectangle 0.1 × 0.2 m; bar 2: the same rectangle
// at its origin, tapering to 0.1 × 0.4 m at its end; bar 3: that rectangle by its values, with two
// fibres at z = -0.1 and 0.1 m. A shape without fibres of its own keeps the one fibre at its
// centroid, so bars 1 and 2 show N/A there.
const QStringList Consoles = {"OPTIONS PP Z",
                              "TITRE consoles",
                              "NOEUDS",
                              "1 0 0",
                              "2 4 0",
                              "3 0 2",
                              "4 4 2",
                              "5 0 4",
                              "6 4 4",
                              "BARRES",
                              "CARMAT ACIER 210000 81000 7850",
                              "REC 0.1 0.2",
                              "1 1 2",
                              "COMP 0.1 0.2 VAR 0.1 0.4",
                              "2 3 4",
                              "TYPE 0.02 100 6.666666666667E-5",
                              "FIBRES 0 -0.1 0 0.1",
                              "3 5 6",
                              "LIAISONS",
                              "A 1,3,5 *B-B-B-",
                              "CHARGES",
                              "CAS 1 = bout",
                              "N 2,4,6 -100000 0 20000"};

constexpr double NConsole = 1e6, MConsole = 2e5, BConsole = 0.1; // N, N.m, m

// Height of the tapered rectangle at the relative position x.
double HauteurConsole(double x)
{
    return 0.2 + 0.2 * x;
}

// One unit of the last digit the cell shows.
double UniteDernierChiffre(const QString& cellule)
{
    const qsizetype p = cellule.indexOf(QLatin1Char('.'));
    return p < 0 ? 1.0 : std::pow(10.0, -double(cellule.size() - p - 1));
}

void VerifierValeur(const QString& cellule, double attendu, const char* quoi)
{
    bool ok = false;
    const double v = cellule.toDouble(&ok);
    ASSERT_TRUE(ok) << quoi << " '" << cellule.toStdString() << "'";
    EXPECT_NEAR(v, attendu, UniteDernierChiffre(cellule)) << quoi;
}

// The magnitude a cell shows (where the sign follows a convention pinned elsewhere).
QString SansSigne(QString cellule)
{
    return cellule.remove(QLatin1Char('-'));
}

// The rows under each stress heading of a listing, block by block.
QList<QList<QStringList>> BlocsContraintes(const QString& listage)
{
    QList<QList<QStringList>> blocs;
    bool dans = false;
    for (const QString& l : listage.split(QStringLiteral("\r\n"))) {
        const QStringList c = Champs(l);
        if (c.contains(QStringLiteral("sig1"))) {
            blocs.append(QList<QStringList>());
            dans = true;
        } else if (dans && c.size() == 11) {
            blocs.back().append(c);
        } else if (dans && !l.trimmed().isEmpty()) {
            dans = false;
        }
    }
    return blocs;
}

// Every column heading of the listing has as many fields as its kind of row: 11 for stresses,
// 9 for forces; column rows stay on the 132-character line.
void VerifierTitres(const QString& listage)
{
    for (const QString& l : listage.split(QStringLiteral("\r\n"))) {
        const QStringList c = Champs(l);
        if (c.contains(QStringLiteral("sig1"))) {
            EXPECT_EQ(c.size(), 11) << l.toStdString();
            EXPECT_EQ(c.mid(3),
                      (QStringList{"sig1", "sig2", "sig3", "sig4", "sig5", "sig6", "sig7", "sig8"}));
        } else if (c.contains(QStringLiteral("FX"))) {
            EXPECT_EQ(c.size(), 9) << l.toStdString();
        }
        if (c.size() > 1) {
            EXPECT_LE(l.size(), 132) << l.toStdString();
        }
    }
}

} // namespace

TEST_F(ListagesCas, StressRowsShowAllEightFibresUnderTheirHeadings)
{
    std::array<double, 8> z{};
    for (int k = 0; k < 8; ++k)
        z[size_t(k)] = -0.1 + 0.2 * k / 7;
    Resoudre(Consoles, [&] {
        TListeAff l = Barres({Barre(3)});
        USortiesBarres::ListerResultatsBarres(l, false, false, true, true, false, false);
        // A section with eight fibres across its depth, as a catalogue profile may give.
        TCarMeca* c = Barre(3)->TypeB()->CarMecaSec(0);
        ASSERT_NE(c, nullptr);
        for (int k = 1; k <= 8; ++k) {
            c->CMfib(k, 1) = 0.01 * k;
            c->CMfib(k, 2) = z[size_t(k - 1)];
        }
        c->CMnbfib = 8;
        TListeAff l2 = Barres({Barre(3)});
        USortiesBarres::ListerResultatsBarres(l2, false, false, true, true, false, false);
        // In span too, beside the forces of the same listing.
        TListeAff l3 = Barres({Barre(3)});
        USortiesBarres::ListerResultatsBarres(l3, true, false, false, false, true, true);
    });
    ASSERT_EQ(Textes.size(), 4) << Erreurs.join('\n').toStdString();          // three listings, the messages
    const double A = 0.02, I = BConsole * 0.008 / 12, s = NConsole / A / 1e6; // MPa
    for (int k = 0; k < 3; ++k)
        VerifierTitres(Textes[k]);
    // Two fibres: N/A + M·z/I at z = -0.1 and 0.1 (the sign of M is the engine's own convention:
    // one sign for every fibre), then zeros.
    const QList<QList<QStringList>> deux = BlocsContraintes(Textes[0]);
    ASSERT_EQ(deux.size(), 1);
    ASSERT_EQ(deux[0].size(), 2); // origin and end
    const double m = MConsole * 0.1 / I / 1e6;
    const double signe = deux[0][0][3].toDouble() > s ? 1 : -1;
    for (const QStringList& r : deux[0]) {
        VerifierValeur(r[3], s + signe * m, "sig1");
        VerifierValeur(r[4], s - signe * m, "sig2");
        for (int k = 5; k < 11; ++k)
            VerifierValeur(r[k], 0, "fibre absente");
    }
    // Eight fibres: every one under its heading, sig7 and sig8 included.
    for (int t : {1, 2}) {
        const QList<QList<QStringList>> huit = BlocsContraintes(Textes[t]);
        ASSERT_EQ(huit.size(), 1);
        ASSERT_GE(huit[0].size(), 2);
        for (const QStringList& r : huit[0])
            for (int k = 0; k < 8; ++k) {
                SCOPED_TRACE(k + 1);
                VerifierValeur(r[3 + k], s - signe * MConsole * z[size_t(k)] / I / 1e6, "sig");
            }
    }
    EXPECT_EQ(BlocsContraintes(Textes[1])[0][0].mid(0, 2), (QStringList{"3", "or"}));
    EXPECT_EQ(BlocsContraintes(Textes[2])[0][0].mid(0, 2), (QStringList{"1", "0.00"}));
    // The forces of the in-span listing keep their own nine columns.
    EXPECT_TRUE(Textes[2].contains(QStringLiteral("FX"))) << Textes[2].toStdString();
}

TEST_F(ListagesCas, ATaperedTypeGivesOtherStressesForTheSameForces)
{
    Resoudre(Consoles, [] {
        TListeAff l = Barres({Barre(1), Barre(2)});
        USortiesBarres::ListerResultatsBarres(l, false, false, true, true, false, false);
        TListeAff l2 = Barres({Barre(1), Barre(2)});
        USortiesBarres::ListerResultatsBarres(l2, true, false, false, false, false, true);
        TListeAff l3 = Barres({Barre(1), Barre(2)});
        USortiesBarres::ListerResultatsBarres(l3, false, false, false, true, false, false);
    });
    ASSERT_EQ(Textes.size(), 4) << Erreurs.join('\n').toStdString();
    auto sigma = [](double x) { return NConsole / (BConsole * HauteurConsole(x)) / 1e6; };
    // The same forces in both bars.
    const QList<QStringList> efforts = Rangees(Textes[2]);
    ASSERT_EQ(efforts.size(), 4);
    for (const QStringList& r : efforts) {
        VerifierValeur(r[3], NConsole / 10, "FX"); // daN
        VerifierValeur(r[7], -MConsole / 10, "MY");
    }
    // Ends: the sections coincide at the origin, not at the end.
    const QList<QList<QStringList>> bouts = BlocsContraintes(Textes[0]);
    ASSERT_EQ(bouts.size(), 1);
    ASSERT_EQ(bouts[0].size(), 4);
    VerifierValeur(bouts[0][0][3], sigma(0), "constante, origine");
    VerifierValeur(bouts[0][1][3], sigma(0), "constante, extrémité");
    EXPECT_EQ(bouts[0][2][3], bouts[0][0][3]);
    VerifierValeur(bouts[0][3][3], sigma(1), "variable, extrémité");
    EXPECT_NE(bouts[0][3][3], bouts[0][1][3]);
    // In span: each section of the tapered bar at its own height.
    const QList<QList<QStringList>> travee = BlocsContraintes(Textes[1]);
    ASSERT_EQ(travee.size(), 2);
    ASSERT_EQ(travee[0].size(), travee[1].size());
    ASSERT_GE(travee[1].size(), 3);
    for (qsizetype i = 0; i < travee[1].size(); ++i) {
        const QStringList& c = travee[0][i];
        const QStringList& v = travee[1][i];
        const double x = v[1].toDouble();
        SCOPED_TRACE(x);
        VerifierValeur(c[3], sigma(0), "constante");
        VerifierValeur(v[3], sigma(x), "variable");
        if (x == 0)
            EXPECT_EQ(v[3], c[3]);
        else
            EXPECT_NE(v[3], c[3]);
    }
}

namespace {

// A beam fixed at both ends, L = 8 m, P = 1000 daN at mid-span: node 1 by a support, node 3 by a
// support given by bar 3, which starts there. Reactions P/2 and end moments PL/8 at both ends.
const QStringList AppuiBarre = {"OPTIONS PP Z",
                                "TITRE appui AB",
                                "NOEUDS",
                                "1 0 0",
                                "2 4 0",
                                "3 8 0",
                                "BARRES",
                                "CARMAT ACIER 210000 81000 7850",
                                "TYPE 53.8E-4 100 8356E-8",
                                "1 1 2",
                                "3 3 2",
                                "LIAISONS",
                                "A 1 *B-B-B-",
                                "AB 3",
                                "CHARGES",
                                "CAS 1 = milieu",
                                "N 2 0 -1000 0"};

// Two equal cantilevers of L = 4 m whose tips move together in Z, P = 1000 daN on the tip of the
// first: each carries P/2, root moments P·L/2, and the link holds P/2 at both tips.
const QStringList Lies = {"OPTIONS PP Z",
                          "TITRE lies",
                          "NOEUDS",
                          "1 0 0",
                          "2 4 0",
                          "3 0 1",
                          "4 4 1",
                          "BARRES",
                          "CARMAT ACIER 210000 81000 7850",
                          "TYPE 53.8E-4 100 8356E-8",
                          "1 1 2",
                          "2 3 4",
                          "LIAISONS",
                          "A 1,3 *B-B-B-",
                          "DL 2,4 TZ",
                          "CHARGES",
                          "CAS 1 = bout",
                          "N 2 0 -1000 0"};

constexpr double PAppuis = 1000; // daN

} // namespace

TEST_F(ListagesCas, ASupportGivenByABarShowsTheForcesAtTheBarOrigin)
{
    Resoudre(AppuiBarre, [] {
        MvoListR::ListerReactions();
        MvoListR::ListerReactionsNoeud(UO_Noeud::TrouverNoeud(3, false, 0));
    });
    ASSERT_EQ(Textes.size(), 3) << Erreurs.join('\n').toStdString();
    const double L = 8;
    const QList<QStringList> r = Rangees(Textes[0]);
    ASSERT_EQ(r.size(), 2) << Textes[0].toStdString();
    // Node 1, a support: its active components, no mark.
    EXPECT_EQ(r[0].mid(0, 3), (QStringList{"1", "1", "milieu"}));
    VerifierValeur(r[0][3], 0, "FX");
    VerifierValeur(r[0][5], PAppuis / 2, "FZ");
    VerifierValeur(SansSigne(r[0][7]), PAppuis * L / 8, "|MY|");
    EXPECT_EQ(r[0][4], "");
    // Node 3: the forces at the origin of bar 3, all six, and the mark after the label.
    EXPECT_EQ(r[1].mid(0, 3), (QStringList{"3", "1", "milieu  (*)"}));
    VerifierValeur(r[1][3], 0, "FX");
    VerifierValeur(SansSigne(r[1][5]), PAppuis / 2, "|FZ|");
    VerifierValeur(SansSigne(r[1][7]), PAppuis * L / 8, "|MY|");
    for (int k : {4, 6, 8})
        VerifierValeur(r[1][k], 0, "composante inactive");
    const QString note = QStringLiteral("(*) : ") + USelLangue::TexteNdC(192, 0, 1, true);
    EXPECT_EQ(Textes[0].count(note), 1) << Textes[0].toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("appui défini par une barre")));
    // The one-node listing marks it too, within its columns.
    const QList<QStringList> un = Rangees(Textes[1]);
    ASSERT_EQ(un.size(), 1) << Textes[1].toStdString();
    EXPECT_EQ(un[0].mid(0, 2), (QStringList{"1", "milieu  (*)"}));
    EXPECT_EQ(un[0].size(), 8);
}

TEST_F(ListagesCas, LinkedNodesListTheForcesOfTheirLink)
{
    Resoudre(Lies, [] { MvoListR::ListerReactions(); });
    ASSERT_EQ(Textes.size(), 2) << Erreurs.join('\n').toStdString();
    const double L = 4;
    const QStringList lignes = Textes[0].split(QStringLiteral("\r\n"));
    const QString titre = QStringLiteral("**   ") + USelLangue::TexteNdC(213, 0, 0, false);
    const qsizetype t = lignes.indexOf(titre);
    ASSERT_GE(t, 0) << Textes[0].toStdString();
    // The supports above the title: P/2 and P·L/2 at each root.
    const QList<QStringList> appuis = Rangees(lignes.mid(0, t).join(QStringLiteral("\r\n")));
    ASSERT_EQ(appuis.size(), 2);
    for (const QStringList& a : appuis) {
        VerifierValeur(a[5], PAppuis / 2, "FZ");
        VerifierValeur(SansSigne(a[7]), PAppuis * L / 2, "|MY|");
    }
    // The linked nodes below it: node, case, label and six forces, inactive ones written 0.
    const QList<QStringList> lies = Rangees(lignes.mid(t + 1).join(QStringLiteral("\r\n")));
    ASSERT_EQ(lies.size(), 2) << Textes[0].toStdString();
    EXPECT_EQ(lies[0].mid(0, 3), (QStringList{"2", "1", "bout"}));
    EXPECT_EQ(lies[1].mid(0, 3), (QStringList{"4", "1", "bout"}));
    for (const QStringList& n : lies) {
        ASSERT_EQ(n.size(), 9);
        for (int k : {3, 4, 6, 7, 8})
            VerifierValeur(n[k], 0, "sans lien");
        VerifierValeur(SansSigne(n[5]), PAppuis / 2, "|FZ|");
    }
    // The link pulls the two tips towards each other.
    EXPECT_NEAR(lies[0][5].toDouble() + lies[1][5].toDouble(), 0.0, 1.0);
}
