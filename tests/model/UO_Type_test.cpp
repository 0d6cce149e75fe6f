/*
 * Checks bar types: how a type is filled, given its calculation code, named, merged with an
 * identical one, numbered, cut into segments, copied and listed as text. A type is created and
 * given its dimensions, then settled either by FigerType or by FinaliserTypeBarre, which takes no
 * argument and handles the type created last. The types share the global table TypesBarres and its
 * sorted list TypesBarresTries, so the order of the creation, finalising, numbering and freezing
 * calls matters to the results. Lengths are in metres, while profile names print millimetres.
 */
#include "TypesTest.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "model/UO_Groupe.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UProfile.h"
#include "study/USelLangue.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

using namespace UO_Type;

namespace {

// Adds two temporary directories and a texts file written by the test itself, so that the expected
// listings do not depend on installed files.
class TypeBarreTest : public TypesTest
{
protected:
    void TearDown() override
    {
        // Both paths are global to the process and may point into directories that vanish with
        // this fixture, so they are reset here; a later test would otherwise look for files in a
        // deleted place.
        KQZR::Utils::FixerRepertoireConfigUtilisateur(QString());
        KQZR::Utils::FixerRepertoireProgramme(QString());
        TypesTest::TearDown();
    }

    // The texts of the notes that the listings use, in one language, from a file of our own.
    void InstallerTextes(const char* texte280 = "jour = %.3f  dist = %.3f")
    {
        // A failed ASSERT returns from this helper only, not from the calling test, which would go
        // on without its texts.
        ASSERT_TRUE(Programme.isValid() && Config.isValid());
        KQZR::Utils::FixerRepertoireProgramme(Programme.path() + QLatin1Char('/'));
        KQZR::Utils::FixerRepertoireConfigUtilisateur(Config.path());
        // The keys are the numbers under which the listing looks up its words. Text 279 ends with
        // a space because the axis letter follows it directly, as in "doublé axe Y".
        const std::pair<int, const char*> textes[] = {{51, "rgmax"},
                                                      {52, "fy :"},
                                                      {53, "fz :"},
                                                      {54, "sans tranchant"},
                                                      {57, "origine :"},
                                                      {58, "fin :"},
                                                      {279, "doublé axe "},
                                                      {280, texte280},
                                                      {281, "doublé tourné axe "},
                                                      {320, "blocage"},
                                                      {321, "poids : "},
                                                      {326, "(At)"},
                                                      {327, "(W)"},
                                                      {328, "pas de fibres"},
                                                      {331, "(A, I)"},
                                                      {357, "Wc plats"},
                                                      {358, "Wc parois"},
                                                      {391, "classe : "},
                                                      {392, "fibres vérifiées"}};
        QString f = QStringLiteral("français\r\n\r\n");
        // Each entry is the number on its own line, then the text between > and <, which mark
        // where leading and trailing spaces end, then a blank line.
        for (const auto& [n, t] : textes)
            f += QString::number(n) + QStringLiteral("\r\n>") + QString::fromUtf8(t) +
                 QStringLiteral("<\r\n\r\n");
        KQZR::StringUtils::EcrireOctets(f.toUtf8(), Programme.filePath(QStringLiteral("textesndc.txt")));
        ASSERT_TRUE(USelLangue::ChargerTextesNdC(true));
    }

    static std::vector<QString> Noms(const std::vector<TTypeBarre*>& types)
    {
        std::vector<QString> r;
        for (const TTypeBarre* t : types)
            r.push_back(t->NomType());
        return r;
    }

    QTemporaryDir Programme;
    QTemporaryDir Config;
};

} // namespace

TEST_F(TypeBarreTest, CreationEtCodes)
{
    TTypeBarre* t = TTypeBarre::Create();
    EXPECT_EQ(t->typeobj, 64);
    EXPECT_EQ(t->SecNsSecB, 0.95);
    EXPECT_TRUE(t->InfluenceTranchant && t->EnDefinition);
    EXPECT_EQ(t->CoefBlocageLat, 1.0);
    EXPECT_EQ(t->nbrecOE, 1);
    ASSERT_NE(t->TraVecProOr, nullptr);
    EXPECT_EQ(t->TraVecProOr->NbPtsTVP, 0);
    EXPECT_EQ(t->TraVecProEx, nullptr);
    EXPECT_TRUE(t->JAppartiensACeTypeDeGroupe(64));
    EXPECT_FALSE(t->JAppartiensACeTypeDeGroupe(2));

    // SetCodeCalP also derives SectionDeversante. In these cases adding 128 or 256 keeps the
    // answer of the low part: 129 and 257 follow 1, 130 follows 2. But 56 = 8 + 16 + 32 gives
    // false although 8 alone gives true, so a test of that single bit would not do. One object
    // serves for all the codes, so the flag must also go back to false.
    const std::pair<qint32, bool> deversement[] = {{0, false},  {1, true},    {2, false},  {4, true},
                                                   {8, true},   {16, false},  {32, false}, {56, false},
                                                   {129, true}, {130, false}, {257, true}};
    for (const auto& [code, dev] : deversement) {
        t->SetCodeCalP(code);
        EXPECT_EQ(t->CodeCalP(), code);
        EXPECT_EQ(t->SectionDeversante, dev) << code;
    }
}

TEST_F(TypeBarreTest, NomsDesProfils)
{
    TTypeBarre* tube = Rectangle(0.1, 0.2, 0.01);
    tube->NumExOXQ = 7;
    tube->FigerType();
    // The wall thickness adds 128 to the rectangle code 1 and gives two webs, whose mid-planes are
    // 0.1 - 0.01 = 0.09 apart.
    EXPECT_EQ(tube->CodeCalP(), 129);
    EXPECT_EQ(tube->NbAmes, 2);
    EXPECT_DOUBLE_EQ(tube->eaacaissO, 0.09);
    EXPECT_EQ(tube->NomProfilFichierTVK, QStringLiteral("TUBE_RECT."));

    TTypeBarre* carre = Rectangle(0.1, 0.1, 0.005);
    TTypeBarre* rond = NouveauType(2);
    rond->Diam = 0.05;
    TTypeBarre* prs = PRS(0.2, 0.01, 0.4, 0.008);
    TTypeBarre* tourne = Rectangle(0.1, 0.2);
    tourne->RotQuart = 1;
    tourne->CoefBlocageLat = 2;
    tourne->SymAxeYZ = 2;
    TTypeBarre* comp = Plaques(16, {{0.2, 0.02}, {0.02, 0.2}}, {{0.2, 0.02}, {0.02, 0.3}});
    TTypeBarre* caisson = Plaques(32, {{0.3, 0.02}, {0.01, 0.5}, {0.3, 0.02}});
    caisson->eaacaissO = 0.29;
    TTypeBarre* lamine = NouveauType(4);
    lamine->NomProfilFichierTVK = QStringLiteral("HE100A");
    TTypeBarre* quelconque = NouveauType(0);
    quelconque->Section = TV3R(0.01, 0, 0);
    for (TTypeBarre* t : {carre, rond, prs, tourne, comp, caisson, lamine, quelconque})
        t->FigerType();

    const struct
    {
        TTypeBarre* type;
        const char* long_;
        const char* court;
    } cas[] = {
        {tube, "TUBE_RECT.100.0 x 200.0 x 10.0 mm", "TUBE_RECT.100.0x200.0x10.0"},
        {carre, "TUBE_CARRE100.0 x 100.0 x 5.0 mm", "TUBE_CARRE100.0x100.0x5.0"},
        {rond, "ROND50.0 mm", "ROND50.0"},
        {prs, "PRS 200x10, 400x8 mm", "PRS 200x10, 400x8"},
        {tourne, "2 x RECT.100.0 x 200.0 mm + Rotation 1/4 de tour-blat symZ",
         "2 x RECT.100.0x200.0+rot1/4-blat symZ"},
        {comp, "COMP 200x20/20x200 VAR COMP 200x20/20x300 mm", "COMP 200x20/20x200 V COMP 200x20/20x300"},
        {caisson, "CAISSON 300x20, 500x10, ea ames= 290 mm", "CAISSON 300x20, 500x10, ea ames= 290"},
        {lamine, "HE100A", "HE100A"},
        {quelconque, "QUELCONQUE mm", "QUELCONQUE"},
    };
    // Form 0 is the long name with its unit, form 1 the short one without; HE100A, a name set
    // directly on the type, gets no unit in either.
    for (const auto& c : cas) {
        EXPECT_EQ(c.type->NomDuProfil(0), QString::fromUtf8(c.long_));
        EXPECT_EQ(c.type->NomDuProfil(1), QString::fromUtf8(c.court));
    }
    EXPECT_EQ(tube->NomDuProfil(2), QStringLiteral("T7"));
    EXPECT_EQ(tube->RepType(), QStringLiteral("T7"));
}

TEST_F(TypeBarreTest, NomsUniques)
{
    TTypeBarre* a = NouveauType(1);
    TTypeBarre* b = NouveauType(1);
    TTypeBarre* c = NouveauType(1);
    TTypeBarre* d = NouveauType(1);
    // Everything up to the last colon is dropped, so a list entry such as "T1:poteau" would give
    // back the plain name.
    a->SetNomType(QStringLiteral("x:y:poutre"));
    EXPECT_EQ(a->NomType(), QStringLiteral("poutre"));
    b->SetNomType(QStringLiteral("poutre"));
    c->SetNomObj(QStringLiteral("poutre"));
    EXPECT_EQ(b->NomType(), QStringLiteral("poutre_1"));
    EXPECT_EQ(c->NomObj(), QStringLiteral("poutre_2"));
    // a type keeps its own name; no name is no name
    a->SetNomType(QStringLiteral("poutre"));
    EXPECT_EQ(a->NomType(), QStringLiteral("poutre"));
    d->SetNomType(QString());
    EXPECT_TRUE(d->NomType().isEmpty());

    // The search ignores case and skips the type given as second argument, which lets a type look
    // for a namesake other than itself. With a excluded, "Poutre" finds nothing, since b and c
    // carry suffixes.
    EXPECT_EQ(TypeBarreDeNom(QStringLiteral("POUTRE"), nullptr), a);
    EXPECT_EQ(TypeBarreDeNom(QStringLiteral("Poutre"), a), nullptr);
    EXPECT_EQ(TypeBarreDeNom(QStringLiteral("POUTRE_2"), a), c);
}

TEST_F(TypeBarreTest, TypesIdentiquesEtNumerotation)
{
    TTypeBarre* un = Rectangle(0.1, 0.2);
    // An identical earlier type is returned when there is one, otherwise the new type itself.
    // Callers must go on with the returned pointer, since their own type may have left the table.
    EXPECT_EQ(FinaliserTypeBarre(), un);
    EXPECT_FALSE(un->EnDefinition);
    TTypeBarre* deux = Rectangle(0.1, 0.2);
    EXPECT_EQ(FinaliserTypeBarre(), un);
    EXPECT_FALSE(TypesBarres->Contient(deux));
    EXPECT_TRUE(DansRegistre(deux));
    // a numbered type stays, even identical; another section stays
    TTypeBarre* trois = Rectangle(0.1, 0.2);
    // The number has to be set before finalising: it is what keeps this duplicate of un in the
    // table.
    trois->NumExOXQ = 3;
    EXPECT_EQ(FinaliserTypeBarre(), trois);
    TTypeBarre* autre = Rectangle(0.1, 0.25);
    EXPECT_EQ(FinaliserTypeBarre(), autre);
    EXPECT_NE(un->TexteDescriptionType(), autre->TexteDescriptionType());
    EXPECT_EQ(un->TexteDescriptionType(), deux->TexteDescriptionType());

    TTypeBarre* nomme = Rectangle(0.3, 0.4);
    nomme->NumExOXQ = 1;
    nomme->SetNomType(QStringLiteral("poteau"));
    FinaliserTypeBarre();
    // table: un (0), trois (3), autre (0), nomme (1)
    NumeroterTypesBarres();
    // Numbers 1 and 3 are already taken, so un and autre fill the gaps with 2 and 4, in table
    // order.
    EXPECT_EQ(un->NumType(), 2);
    EXPECT_EQ(autre->NumType(), 4);
    EXPECT_EQ(un->NomType(), QStringLiteral("RECT.100.0x200.0"));
    EXPECT_EQ(trois->NomType(), QStringLiteral("RECT.100.0x200.0_1"));
    EXPECT_EQ(nomme->NomType(), QStringLiteral("poteau"));
    EXPECT_TRUE(TypesBarres->TableauTrie());
    std::vector<qint32> ordre;
    for (qint32 i = 0; i < TypesBarres->Count(); ++i)
        ordre.push_back(TypesBarres->GetItem(i)->NumExOXQ);
    EXPECT_EQ(ordre, (std::vector<qint32>{1, 2, 3, 4}));

    // Called after numbering, so type n ends up at index n - 1; autre, number 4, gets index 3 and
    // the colour 3.
    FigerListeTypesBarres();
    ASSERT_EQ(TypesBarresTries.size(), 4u);
    EXPECT_EQ(TypesBarresTries[0], nomme);
    EXPECT_EQ(TypesBarresTries[3], autre);
    EXPECT_EQ(autre->CouleurOXQ, 3);
    EXPECT_EQ(TrouverTypeBarre(3), trois);
    EXPECT_EQ(TrouverTypeBarre(9), nullptr);
    EXPECT_EQ(UO_Groupe::TrouverObjetDuType(64, 2), un);
    std::vector<std::pair<QString, TTypeBarre*>> liste;
    ListerTypesBarres(liste);
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(liste[0].first, QStringLiteral("T1:poteau"));
    EXPECT_EQ(liste[0].second, nomme);

    // a new reading starts from an empty, unsorted table
    ViderTypesBarres();
    EXPECT_EQ(TypesBarres->Count(), 0);
    EXPECT_FALSE(TypesBarres->TableauTrie());
    EXPECT_TRUE(TypesBarresTries.empty());
}

TEST_F(TypeBarreTest, TypesDerives)
{
    TTypeBarre* v =
        Plaques(8, {{0.2, 0.01}, {0.008, 0.4}, {0.2, 0.01}}, {{0.2, 0.01}, {0.008, 0.61237}, {0.2, 0.01}});
    v->NumExOXQ = 3;
    FinaliserTypeBarre();
    // Cuts are fractions of the length, and the name carries both ends in percent on two digits: 0
    // to 50 gives D0050, while the far end, 100, is written 00 as in D5000.
    const std::vector<TTypeBarre*> moities = v->DeriverType2({0.5});
    EXPECT_EQ(Noms(moities), (std::vector<QString>{QStringLiteral("*D0050"), QStringLiteral("*D5000")}));
    const std::vector<TTypeBarre*> tiers = v->DeriverType2({0.3, 0.6});
    EXPECT_EQ(Noms(tiers), (std::vector<QString>{QStringLiteral("*D0030"), QStringLiteral("*D3060"),
                                                 QStringLiteral("*D6000")}));
    const TTypeBarre* s = tiers[0];
    EXPECT_EQ(s->TypeSource, v);
    EXPECT_TRUE(s->TypeDerive());
    EXPECT_DOUBLE_EQ(s->HPlatO(2), 0.4);
    // The height is linear between the ends: 0.4 + 0.3 × 0.21237 = 0.463711. The next segment must
    // start with the same rounded height, or the bar would have a step at the cut; the last one
    // keeps the unrounded 0.61237 of the source.
    EXPECT_DOUBLE_EQ(s->HPlatE(2), 0.4637); // 0.463711 to 0.1 mm
    EXPECT_DOUBLE_EQ(tiers[1]->HPlatO(2), 0.4637);
    EXPECT_DOUBLE_EQ(tiers[2]->HPlatE(2), 0.61237);
    EXPECT_FALSE(s->EnDefinition);
    TTypeBarre* premier = tiers[0];
    Proche(2 * 0.2 * 0.01 + 0.008 * 0.4637, premier->SecFin(), "A at the end");
    // the same cut again finds them
    EXPECT_EQ(v->DeriverType2({0.5}), moities);

    // an identical source gives back the segments already made
    TTypeBarre* w =
        Plaques(8, {{0.2, 0.01}, {0.008, 0.4}, {0.2, 0.01}}, {{0.2, 0.01}, {0.008, 0.61237}, {0.2, 0.01}});
    // The number 5 keeps w from being merged into v, so the search for existing segments really
    // runs from a second source object.
    w->NumExOXQ = 5;
    FinaliserTypeBarre();
    EXPECT_EQ(w->DeriverType2({0.5}), moities);

    TTypeBarre* constant = Rectangle(0.1, 0.2);
    FinaliserTypeBarre();
    // A constant section has nothing to derive: the type itself is returned once per segment, so
    // three times for two cuts.
    EXPECT_EQ(constant->DeriverType2({0.3, 0.6}), (std::vector<TTypeBarre*>(3, constant)));

    NumeroterTypesBarres();
    EXPECT_EQ(moities[0]->NomType(), QStringLiteral("T3*D0050"));
    EXPECT_EQ(tiers[2]->NomType(), QStringLiteral("T3*D6000"));
    EXPECT_NE(moities[0]->NumType(), 0);
    EXPECT_NE(moities[0]->NumType(), moities[1]->NumType());
}

TEST_F(TypeBarreTest, RectangleEquivalentDUneSectionQuelconque)
{
    // The strong inertia goes in the z slot when Y is vertical and in the y slot when Z is, so
    // both settings must give the same upright rectangle.
    for (qint32 axe : {0, 1}) {
        UGlobAnalyse::AxeVerticalZ = axe;
        // These are b·h³/12 and h·b³/12 for b = 0.1 and h = 0.2, with 0.2³ = 0.008 and 0.1³ =
        // 0.001. Going back, √(12·I/A) is √0.04 = 0.2 for the strong one and 0.1 for the weak one.
        const double fort = 0.1 * 0.008 / 12, faible = 0.2 * 0.001 / 12;
        TTypeBarre* t = NouveauType(0);
        t->Section = TV3R(0.02, 0, 0);
        t->Inertie = axe ? TV3R(0, fort, faible) : TV3R(0, faible, fort);
        t->ProfilVar = true;
        t->FigerType();
        EXPECT_NEAR(t->Bre, 0.1, 1e-12) << axe;
        EXPECT_NEAR(t->Hre, 0.2, 1e-12) << axe;
        EXPECT_FALSE(t->ProfilVar);
    }
    // The loop leaves Z vertical; the next case puts the strong inertia in z, which needs Y
    // vertical again.
    UGlobAnalyse::AxeVerticalZ = 0;
    TTypeBarre* iz = NouveauType(0);
    iz->Section = TV3R(0.02, 0, 0);
    // With a single inertia, the height agrees with √(12·I/A) = 0.2 and the width with what the
    // area leaves, 0.02 / 0.2 = 0.1.
    iz->Inertie = TV3R(0, 0, 0.1 * 0.008 / 12);
    iz->FigerType();
    EXPECT_NEAR(iz->Hre, 0.2, 1e-12);
    EXPECT_NEAR(iz->Bre, 0.1, 1e-12);
    TTypeBarre* aire = NouveauType(0);
    aire->Section = TV3R(0.04, 0, 0);
    aire->FigerType();
    EXPECT_DOUBLE_EQ(aire->Bre, 0.2);
    EXPECT_DOUBLE_EQ(aire->Hre, 0.2);
}

TEST_F(TypeBarreTest, EpaisseursEtMateriauEC3)
{
    TTypeBarre* rect = Rectangle(0.1, 0.2);
    TTypeBarre* tube = Rectangle(0.1, 0.2, 0.008);
    TTypeBarre* rond = NouveauType(2);
    rond->Diam = 0.06;
    TTypeBarre* comp = Plaques(16, {{0.2, 0.02}, {0.03, 0.2}}, {{0.2, 0.025}, {0.02, 0.3}});
    TTypeBarre* quel = NouveauType(0);
    quel->Section = TV3R(0.01, 0, 0);
    TTypeBarre* fort = PRS(0.3, 0.05, 0.6, 0.012);
    TTypeBarre* mince = PRS(0.3, 0.02, 0.6, 0.012);
    for (TTypeBarre* t : {rect, tube, rond, comp, quel, fort, mince})
        t->FigerType();
    // The smaller side counts for a solid rectangle, the wall for a tube and the diameter for a
    // solid round. For plates it is the largest thickness over both ends: comp has 0.02, 0.03,
    // 0.025 and 0.02, so 0.03. A section known only by its area gives 0.
    const std::pair<TTypeBarre*, double> cas[] = {{rect, 0.1}, {tube, 0.008}, {rond, 0.06}, {comp, 0.03},
                                                  {quel, 0},   {fort, 0.05},  {mince, 0.02}};
    for (const auto& [t, e] : cas)
        EXPECT_DOUBLE_EQ(t->CalculerEpMaxType(), e) << t->CodeCalP();

    TReglementMateriau ec3(QStringLiteral("EC3"));
    TReglementMateriau cm66(QStringLiteral("CM66"));
    // l1 carries more columns than l2 and l3. With it the 20 mm flanges are accepted and the 50 mm
    // ones refused, while the short EC3 line refuses even the 20 mm ones.
    QString l1 = QStringLiteral("S235\t210000\t81000\t7850\t0.000012\t16\t235\t360\t40\t225\t360");
    QString l2 = QStringLiteral("S0\t210000\t81000");
    QString l3 = QStringLiteral("E24\t210000\t81000");
    std::unique_ptr<TMateriau> acier(TMateriau::Create<TMateriauEC3>(&ec3, l1));
    std::unique_ptr<TMateriau> sansTable(TMateriau::Create<TMateriauEC3>(&ec3, l2));
    std::unique_ptr<TMateriau> francais(TMateriau::Create<TMateriauFR>(&cm66, l3));
    EXPECT_EQ(ErreurDe([&] { mince->VerifierCompatibiliteMateriau(acier.get()); }),
              QStringLiteral("<aucune erreur>"));
    const QString e = ErreurDe([&] { fort->VerifierCompatibiliteMateriau(acier.get()); });
    EXPECT_TRUE(e.contains(QStringLiteral("l'épaisseur d'acier est incompatible avec le matériau choisi")))
        << e.toStdString();
    EXPECT_EQ(UGlobAnalyse::DernierCodeErreur, 194);
    EXPECT_NE(ErreurDe([&] { mince->VerifierCompatibiliteMateriau(sansTable.get()); }),
              QStringLiteral("<aucune erreur>"));
    // The same 50 mm type passes with a TMateriauFR, so the thickness limit depends on the kind of
    // material; a null material is accepted too.
    EXPECT_EQ(ErreurDe([&] { fort->VerifierCompatibiliteMateriau(francais.get()); }),
              QStringLiteral("<aucune erreur>"));
    EXPECT_EQ(ErreurDe([&] { fort->VerifierCompatibiliteMateriau(nullptr); }),
              QStringLiteral("<aucune erreur>"));
}

TEST_F(TypeBarreTest, Predicats)
{
    TTypeBarre* he = NouveauType(4);
    he->CLtype = 1;
    TTypeBarre* upn = NouveauType(4);
    upn->CLtype = 3;
    TTypeBarre* corniere = NouveauType(4);
    corniere->CLtype = 15;
    TTypeBarre* prs = PRS(0.2, 0.01, 0.4, 0.008);
    TTypeBarre* caisson = Plaques(32, {{0.3, 0.02}, {0.01, 0.5}, {0.3, 0.02}});
    caisson->eaacaissO = 0.29;
    TTypeBarre* rect = Rectangle(0.1, 0.2);
    TTypeBarre* tubeRect = Rectangle(0.1, 0.2, 0.01);
    TTypeBarre* rond = NouveauType(2);
    rond->Diam = 0.1;
    TTypeBarre* tube = NouveauType(2);
    tube->Diam = 0.1;
    tube->Ep = 0.005;
    for (TTypeBarre* t : {prs, caisson, rect, tubeRect, rond, tube})
        t->FigerType();
    he->SetCodeCalP(4);
    upn->SetCodeCalP(4);
    corniere->SetCodeCalP(4);

    // LamIH, Caisson, Corniere, Bisym, PleineRect, CreuseRect, Pleine, Creuse, Ouverte, Circ, IUT, Ame
    const struct
    {
        TTypeBarre* t;
        const char* drapeaux;
        qint32 forme;
    } cas[] = {{he, "T..T....T.", 1},       {upn, "........T.", 2},     {corniere, "..T.....T.", 0},
               {prs, "...T....T.", 1},      {caisson, ".T...T.T..", 3}, {rect, "....T.T...", 0},
               {tubeRect, ".T...T.T..", 3}, {rond, "......T..T", 0},    {tube, ".......T.T", 3}};
    // The characters of drapeaux follow the order of v, so the two must change together. In each
    // case exactly one of SectionPleine, SectionCreuse and SectionOuverte is true.
    for (const auto& c : cas) {
        const bool v[10] = {c.t->ProfilLamIH(),
                            c.t->ProfilCaisson(),
                            c.t->ProfilCorniere(),
                            c.t->SectionBisymASemelles(),
                            c.t->SectionPleineRectangulaire(),
                            c.t->SectionCreuseRectangulaire(),
                            c.t->SectionPleine(),
                            c.t->SectionCreuse(),
                            c.t->SectionOuverte(),
                            c.t->SectionCirculaire()};
        QString obtenu;
        for (bool b : v)
            obtenu += b ? u'T' : u'.';
        EXPECT_EQ(obtenu, QString::fromLatin1(c.drapeaux)) << c.t->CodeCalP();
        EXPECT_EQ(c.t->FormeProfilIUT1(), c.forme) << c.t->CodeCalP();
        // The round tube has form 3 like the rectangular one but no web, hence the extra
        // condition.
        EXPECT_EQ(c.t->ExisteAme(), c.forme != 0 && !c.t->SectionCirculaire()) << c.t->CodeCalP();
    }
    EXPECT_TRUE(rect->TypeSimple());
    rect->CoefBlocageLat = 2;
    EXPECT_FALSE(rect->TypeSimple());
    EXPECT_FALSE(rect->TypeCombine());
    rect->TypesCombines.push_back(prs);
    EXPECT_TRUE(rect->TypeCombine());
}

TEST_F(TypeBarreTest, CopieEtFenetre)
{
    TTypeBarre* s = PRS(0.2, 0.01, 0.4, 0.008);
    s->NumExOXQ = 4;
    s->SetNomType(QStringLiteral("poutre"));
    s->comment = QStringLiteral("note");
    s->RotQuart = 2;
    s->IEpro = 2;
    s->FigerType();
    TTypeBarre* c = NouveauType(1);
    // The number is copied unchanged, but the name goes through the uniqueness rule, hence
    // poutre_1, and the comment is left behind.
    c->Assign(s);
    EXPECT_EQ(c->NumType(), 4);
    EXPECT_EQ(c->NomType(), QStringLiteral("poutre_1"));
    EXPECT_TRUE(c->comment.isEmpty());
    EXPECT_EQ(c->CodeAnaP, 8);
    EXPECT_EQ(c->CodeCalP(), 8);
    EXPECT_EQ(c->HPlatO(2), 0.4);
    EXPECT_EQ(c->nbrecOE, 3);
    EXPECT_EQ(c->RotQuart, 2);
    EXPECT_EQ(c->IEpro, 2);
    // The copy has its own TraVecProOr with equal contents; sharing one object would let a change
    // to the copy reach the source.
    ASSERT_NE(c->TraVecProOr.get(), s->TraVecProOr.get());
    EXPECT_EQ(c->TraVecProOr->SaveToStr(), s->TraVecProOr->SaveToStr());
    EXPECT_EQ(c->TexteDescriptionType(), s->TexteDescriptionType());

    s->VoirFenetreInfo(); // headless: nothing
    TTypeBarre* montre = nullptr;
    ProcAfficherInfoType = [&montre](TTypeBarre* t) { montre = t; };
    s->VoirFenetreInfo();
    EXPECT_EQ(montre, s);
}

// A rectangle 0.1 wide and 0.2 high, Y vertical, in m with three decimals, worked by hand.
TEST_F(TypeBarreTest, ListageEtBulle)
{
    InstallerTextes();
    TTypeBarre* t = Rectangle(0.1, 0.2);
    t->NumExOXQ = 3;
    t->SetNomType(QStringLiteral("poteau"));
    t->PoidsDesBarres = 1234.4;
    t->FigerType();
    // This prefix marks the lines below the title; the tooltip shows the same text with five
    // spaces in its place.
    const QString d = QStringLiteral("&&P     &");
    // For b = 0.1 and h = 0.2: Ax = 0.02, Ay = 5/6·Ax, Iz = b·h³/12 = 66.667E-6, Welz = Iz / 0.1
    // and Wplz = b·h²/4 = 0.001. The weight 1234.4 is printed without decimals, as 1234.
    const QStringList lignes = {
        QStringLiteral("T3 : poteau  (RECT.100.0 x 200.0 mm)"),
        d + QStringLiteral(" Ax = 20.000E-3"),
        d + QStringLiteral(" Ay = 16.667E-3"),
        d + QStringLiteral(" Az = 16.667E-3"),
        d + QStringLiteral(" Ix = 47.800E-6"),
        d + QStringLiteral(" Iy = 16.667E-6"),
        d + QStringLiteral(" Iz = 66.667E-6"),
        d + QStringLiteral("(A, I)"),
        d + QStringLiteral(" Aty = 13.333E-3"),
        d + QStringLiteral(" Atz = 13.333E-3"),
        d + QStringLiteral("(At)"),
        d + QStringLiteral(" Welx = 504.000E-6"),
        d + QStringLiteral(" Wely = 333.333E-6"),
        d + QStringLiteral(" Welz = 666.667E-6"),
        d + QStringLiteral(" Wplx = 504.000E-6"),
        d + QStringLiteral(" Wply = 500.000E-6"),
        d + QStringLiteral(" Wplz = 1000.000E-6"), // 0.001, as the engineering format writes it
        d + QStringLiteral("(W)"),
        d + QStringLiteral("fy :&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;0.000"),
        d + QStringLiteral("fz :&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;0.000"),
        d + QStringLiteral("Wc plats = 833.333E-6"),
        d + QStringLiteral("Wc parois = 0.000"),
        d + QStringLiteral("poids : 1234 kg"),
    };
    const QString attendu = lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    EXPECT_EQ(t->ListerLeType(), attendu);

    QString bulle = attendu;
    bulle.replace(QStringLiteral("&&P     &"), QStringLiteral("     "));
    EXPECT_EQ(t->HintInfo(0), bulle + QStringLiteral("\r\n( m , daN , MPa )"));

    // The options, a doubled type and the ends of a variable one.
    TTypeBarre* o = Rectangle(0.1, 0.2);
    o->NumExOXQ = 5;
    o->InfluenceTranchant = false;
    o->SymAxe = 1;
    o->SymAxeYZ = 1;
    o->SymComp = true;
    o->SymClair = 0.02;
    // 0.12 is the width 0.1 plus the gap 0.02. The "dist" line prints this value and not SymDistW.
    o->SymDistG = 0.12;
    o->SymDistW = 0.22;
    o->CoefBlocageLat = 2;
    o->VerifierContraintesSurFibres = true;
    o->ClasseForcee14 = 3;
    o->IEpro = 2;
    o->comment = QStringLiteral("note");
    o->FigerType();
    const QString lo = o->ListerLeType();
    const QStringList suite = {QStringLiteral("T5 :   (2 x RECT.100.0 x 200.0 mm-blat symY)   (ext)\r\n"),
                               d + QStringLiteral("sans tranchant\r\n"),
                               d + QStringLiteral("doublé axe Y\r\n"),
                               d + QStringLiteral("jour = 0.020  dist = 0.120\r\n"),
                               d + QStringLiteral(" Ax = 40.000E-3\r\n"),
                               d + QStringLiteral("blocage = 2.0\r\n"),
                               d + QStringLiteral("fibres vérifiées\r\n"),
                               d + QStringLiteral("classe : 3\r\n"),
                               d + QStringLiteral("( note )\r\n"),
                               d + QStringLiteral("poids : 0 kg\r\n")};
    // Each line is searched for after the end of the previous one, which checks the order but lets
    // other lines stand between. When a line is missing, pos does not move, so the following ones
    // are still checked.
    qsizetype pos = 0;
    for (const QString& l : suite) {
        const qsizetype p = lo.indexOf(l, pos);
        EXPECT_GE(p, pos) << l.toStdString() << "\n" << lo.toStdString();
        if (p >= 0)
            pos = p + l.size();
    }
    EXPECT_FALSE(lo.contains(QStringLiteral("rgmax")));

    TTypeBarre* v = Plaques(16, {{0.2, 0.02}, {0.02, 0.2}}, {{0.2, 0.02}, {0.02, 0.3}});
    v->NumExOXQ = 6;
    v->FigerType();
    const QString lv = v->ListerLeType();
    const QString plaquesO =
        QStringLiteral("&&P       &B=   0.200   0.020\r\n&&P       &H=   0.020   0.200\r\n");
    const QString plaquesE =
        QStringLiteral("&&P       &B=   0.200   0.020\r\n&&P       &H=   0.020   0.300\r\n");
    const qsizetype p57 = lv.indexOf(d + QStringLiteral("origine :\r\n"));
    const qsizetype pO = lv.indexOf(plaquesO);
    const qsizetype p58 = lv.indexOf(d + QStringLiteral("fin :\r\n"));
    const qsizetype pE = lv.indexOf(plaquesE);
    // The order must be the origin heading, its plates, the end heading, its plates. The
    // properties are listed once per end, hence the two Ax lines.
    EXPECT_TRUE(p57 >= 0 && p57 < pO && pO < p58 && p58 < pE) << lv.toStdString();
    EXPECT_EQ(lv.count(QStringLiteral(" Ax = ")), 2);
    EXPECT_FALSE(lv.contains(QStringLiteral("pas de fibres")));

    TTypeBarre* arc = NouveauType(64);
    arc->CdType = 215;
    EXPECT_TRUE(arc->ListerLeType().isEmpty());
}

// A text of the notes used as a format takes only its real conversions: anything else an edited
// file puts there is written as it stands.
TEST_F(TypeBarreTest, TexteDeFormatSansDanger)
{
    // Two values are supplied, SymClair then SymDistG. %8.2f and %.3e take them in that order and
    // %% becomes a single %; %s, %n and %d stay as text, and so does the last %.1f, for which no
    // value is left.
    InstallerTextes("%s%n jour = %8.2f%% dist = %.3e %d %.1f");
    TTypeBarre* o = Rectangle(0.1, 0.2);
    o->SymAxe = 2;
    o->SymAxeYZ = 2;
    o->SymClair = 0.02;
    o->SymDistG = 0.3;
    o->SymDistW = 0.5;
    o->FigerType();
    const QString l = o->ListerLeType();
    EXPECT_TRUE(l.contains(QStringLiteral("&&P     &%s%n jour =     0.02% dist = 3.000e-01 %d %.1f\r\n")))
        << l.toStdString();
}
