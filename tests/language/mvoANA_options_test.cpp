/*
 * Checks the commands that set up a study: OPTIONS with its rules file, structure states, layers
 * and colours, the kind of calculation with its damping, and the header texts. A text is read with
 * Lire, then the globals it filled are compared, or the error number and sometimes its wording.
 * Combination rules live in a shared object that keeps its content from one reading to the next,
 * so the order of the readings inside a test matters: the same OPTIONS line passes or fails
 * according to the rules loaded before.
 */
#include "AnalyseTest.h"
#include "common/Remplacement.h"

#include "foundation/KQZR.StringUtils.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Couches.h"
#include "study/UCalculsTest.h"

#include <QDir>
#include <QFile>

using namespace UGlobAnalyse;

namespace {

// A short rules text that the loader accepts as French rules; its length is also what the study
// section is expected to hold after loading.
const QString TexteReglesFR =
    QStringLiteral("version:2\tFR\tDTU\r\nG\tpermanentes\r\nQ\texploitation\r\n*\r\n"
                   "REG CM66\r\nU 1.33 G 1.5 Q\r\n*\r\n");

class OptionsTest : public AnalyseTest
{
protected:
    static QString TexteReglesEC()
    {
        QString t;
        // A failed load is recorded and the function still returns, with whatever text it has,
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(KQZR::StringUtils::ChargerFichier(QStringLiteral(TRAMVIK_DATA_DIR "/DEFAUT_EC.RGC"),
                                                      KQZR::StringUtils::ModeLecturePartagee, t));
        return t;
    }

    static void Charger(const QString& regles)
    {
        UFichierReglesCombi::FichierReglesCombi->LoadFromString(regles);
        // ASSERT leaves only this helper; the calling test goes on after the failure.
        ASSERT_TRUE(UFichierReglesCombi::FichierReglesCombi->fichierOK);
    }

    // A file of the user's configuration folder.
    QString Fichier(const QString& nom, const QString& texte)
    {
        const QString chemin = Config.path() + u'/' + nom;
        KQZR::StringUtils::RangerFichier(texte, chemin);
        return chemin;
    }
};

const QString IncompatibiliteEC =
    QStringLiteral("** erreur OPTIONS : le mode EC est incompatible avec la règle de combinaison choisie");

} // namespace

TEST_F(OptionsTest, KindOfStructure)
{
    struct Cas
    {
        const char* options;
        qint32 type;
        qint32 axeZ;
    } cas[] = {
        {"OPTIONS PP Y", 1, 0},  {"OPTIONS PP Z", 2, 1},     {"OPTIONS PS", 3, 0},
        {"OPTIONS PP EC", 2, 1}, {"OPTIONS PS Z NOP", 3, 1},
    };
    for (const Cas& c : cas) {
        EXPECT_TRUE(Lire(Entete(c.options))) << c.options;
        EXPECT_EQ(MVOCAGL::TypeStructure, c.type) << c.options;
        EXPECT_EQ(AxeVerticalZ, c.axeZ) << c.options;
    }
    // This holds because the last case of the table carries NOP; a case added after it would
    // change the result.
    EXPECT_TRUE(MVOCAGL::NumerotationSansOptimisation);
    // Neither PP nor PS: the kind the previous reading left.
    EXPECT_TRUE(Lire(Entete("OPTIONS PP")));
    EXPECT_TRUE(Lire(Entete("OPTIONS Z")));
    // PP is kept from the previous text and combined with the new axis Z, which makes 2. The NOP
    // flag is not kept.
    EXPECT_EQ(MVOCAGL::TypeStructure, 2);
    EXPECT_FALSE(MVOCAGL::NumerotationSansOptimisation);

    EXPECT_FALSE(Lire(Entete("OPTIONS PP NOEUDS")));
    EXPECT_EQ(Erreur(), 2);
    EXPECT_FALSE(Lire(Entete("OPTIONS PP PLAN")));
    EXPECT_EQ(Erreur(), 12);
}

TEST_F(OptionsTest, EurocodeModeAgainstTheRules)
{
    // With no rules loaded, nothing to compare.
    EXPECT_TRUE(Lire(Entete("OPTIONS PS EC")));
    // The word EC alone does not switch the mode on; without rules it stays off.
    EXPECT_FALSE(MVOCAGL::ModeEC);

    Charger(TexteReglesFR);
    EXPECT_FALSE(Lire(Entete("OPTIONS PS Z EC")));
    EXPECT_EQ(TexteErreur(), IncompatibiliteEC);
    EXPECT_TRUE(Lire(Entete("OPTIONS PS Z")));

    Charger(TexteReglesEC());
    // The check works both ways: European rules without EC are refused just like French rules with
    // it.
    EXPECT_FALSE(Lire(Entete("OPTIONS PS Z")));
    EXPECT_EQ(TexteErreur(), IncompatibiliteEC);
    QList<qint32> avertissements;
    LiensDocument.AfficherAvert = [&](qint32 n) { avertissements.append(n); };
    EXPECT_TRUE(Lire(Entete("OPTIONS PS EC Y")));
    EXPECT_TRUE(MVOCAGL::ModeEC);
    // Under EC the vertical axis stays Z. Asking for Y is taken as a way of entering the data,
    // flagged here and announced by warning 8.
    EXPECT_TRUE(MVOCAGL::SaisieAxeYVertical);
    EXPECT_EQ(AxeVerticalZ, 1);
    EXPECT_EQ(avertissements, QList<qint32>{8});
    // A later OPTIONS starts without the Y conversion.
    EXPECT_TRUE(Lire(Entete("OPTIONS PS EC Y") << "OPTIONS PS EC"));
    EXPECT_FALSE(MVOCAGL::SaisieAxeYVertical);
}

TEST_F(OptionsTest, RulesFile)
{
    QStringList sections;
    qint32 affichages = 0;
    // Guards: the end of the analysis (after the test body) still writes the study's sections.
    TRemplacement donnees(LiensDocument.SetData, [&](const QString& section, const QString& texte) {
        // Other sections are written too, so only the rules are recorded. The list is declared
        // before the guards and therefore outlives them.
        if (section == "REGLESCOMBI")
            sections.append(section + u'=' + QString::number(texte.size()));
        return true;
    });
    TRemplacement affichage(LiensDocument.MajAffRGL, [&] { ++affichages; });
    // The user's copy first, then the program folder.
    Fichier("MESREGLES.RGC", TexteReglesFR);
    EXPECT_TRUE(Lire(Entete("OPTIONS PS RGL MESREGLES.RGC")));
    EXPECT_TRUE(UFichierReglesCombi::FichierReglesCombi->reglesFR);
    EXPECT_FALSE(MVOCAGL::ModeEC);
    EXPECT_EQ(sections, QStringList{"REGLESCOMBI=" + QString::number(TexteReglesFR.size())});
    EXPECT_EQ(affichages, 1);
    // The French rules are still loaded at this point. EC passes only because the file named by
    // RGL replaces them before the compatibility is judged.
    EXPECT_TRUE(Lire(Entete("OPTIONS PS EC RGL DEFAUT_EC.RGC")));
    EXPECT_TRUE(MVOCAGL::ModeEC);
    EXPECT_FALSE(UFichierReglesCombi::FichierReglesCombi->reglesFR);

    // Only a plain file name is taken; a missing or empty file is refused the same way.
    Fichier("VIDE.RGC", "  \r\n");
    Fichier("DEFECTUEUX.RGC", "pas des règles\r\n");
    // This file exists and is valid, so the refusal of its full path comes from the form of the
    // name and not from its content.
    const QString chemin = Fichier("AILLEURS.RGC", TexteReglesFR);
    const QString refuses[] = {"../AILLEURS.RGC", chemin,     "sous/AILLEURS.RGC", "C:AILLEURS.RGC",
                               "ABSENT.RGC",      "VIDE.RGC", "DEFECTUEUX.RGC"};
    for (const QString& nom : refuses) {
        EXPECT_FALSE(Lire(Entete("OPTIONS PS EC RGL " + nom))) << nom.toStdString();
        EXPECT_EQ(Erreur(), 91) << nom.toStdString();
        // The defective file is held to the error number only, its wording being left open.
        if (nom != "DEFECTUEUX.RGC") {
            EXPECT_TRUE(TexteErreur().contains("fichier de règles inconnu ou défectueux : " + nom))
                << TexteErreur().toStdString();
        }
    }
}

TEST_F(OptionsTest, StructureStates)
{
    InstallerNoeudsEtBarres();
    const QStringList modele = {"ETATSACTIFS 3", "NOEUDS", "1 0 0 0", "2 1 0 0", "BARRES"};
    EXPECT_TRUE(Lire(Entete() << modele << "ETATSACTIFS 1 A 2"));
    // States are kept as bits, state n being worth 2^(n-1): "1 A 2" gives 1 + 2 = 3.
    EXPECT_EQ(EtatsStrucCourants, 3);
    // Three states are declared but the highest one used is 2.
    EXPECT_EQ(MVOCAGL::DernierEtatStructure, 2);
    EXPECT_TRUE(MVOCAGL::PlusieursEtatsStructure);
    EXPECT_EQ(MVOCAGL::EtatsUtilises, 3);

    // Before the blocks the command takes one number, how many states there are, and 33 is too
    // many. In BARRES it takes state numbers, from 1 up to that count. Several states exclude the
    // calculations that end in error 155.
    const TCasErreur cas[] = {
        {QStringList(modele) << "ETATSACTIFS 4", 2},
        {QStringList(modele) << "ETATSACTIFS 0", 2},
        {{"ETATSACTIFS 1,2"}, 2},
        {{"ETATSACTIFS"}, 2},
        {{"ETATSACTIFS 33"}, 2},
        {{"NOEUDS", "ETATSACTIFS 1"}, 13},
        {{"ETATSACTIFS 2", "CALFLB"}, 155},
        {{"ETATSACTIFS 2", "CALNONLIN X 5"}, 155},
        {{"ETATSACTIFS 2", "CALSIS"}, 155},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(Lire(Entete() << c.lignes), c.erreur)) << c.lignes.join('/').toStdString();
    }
    // In BARRES a list of states, none given meaning the first one.
    EXPECT_TRUE(Lire(Entete() << modele << "ETATSACTIFS"));
    EXPECT_EQ(EtatsStrucCourants, 1);
}

TEST_F(OptionsTest, LayersAndColours)
{
    EXPECT_TRUE(Lire(Entete() << "COULEUR 20"));
    // A colour beyond the small palette numbers carries the top bit: 20 is 0x14 and becomes
    // 0x80000014, while 16 is stored as it is.
    EXPECT_EQ(UBaseDo::CouleurCourante, qint32(0x80000014u));
    EXPECT_TRUE(Lire(Entete() << "COULEUR 16"));
    EXPECT_EQ(UBaseDo::CouleurCourante, 16);
    EXPECT_TRUE(Lire(Entete() << "COULEUR 5"
                              << "COULEUR"));
    // Without a number the command returns to -1, the value for no current colour.
    EXPECT_EQ(UBaseDo::CouleurCourante, -1);

    // The third line finds the layer MUR whatever the case, makes it current again and leaves its
    // colour 3 alone.
    EXPECT_TRUE(Lire(Entete() << "COUCHE MUR 3"
                              << "COUCHE DALLE 300"
                              << "COUCHE mur"));
    const TCouche* mur = UO_Couches::TrouverCouche("MUR");
    const TCouche* dalle = UO_Couches::TrouverCouche("DALLE");
    ASSERT_TRUE(mur && dalle);
    EXPECT_EQ(mur->CouleurOXQ, 3);
    EXPECT_EQ(dalle->CouleurOXQ, qint32(300u | 0x80000000u));
    EXPECT_EQ(UO_Couches::CoucheCourante, mur);
    EXPECT_TRUE(Lire(Entete() << "COUCHE _"));
    EXPECT_EQ(UO_Couches::CoucheCourante->NomObj(), "_");

    const TLigneErreur cas[] = {
        {"COULEUR rouge", 153},
        {"COUCHE C rouge", 2},
        {"COUCHE 1A", 87},
        {"COUCHE", 87},
    };
    for (const TLigneErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(Lire(Entete() << c.ligne), c.erreur)) << c.ligne;
    }
}

TEST_F(OptionsTest, StudyKindAndDamping)
{
    // This reader sets the state that later commands rely on: AMORT is accepted after FREQ, which
    // sets the damping mode, and gives error 13 after VAL or without CALDYN.
    mvoANA::LireOptionsDynamiques = [](qint32 code) {
        MVOCAGL::OptionDynamique = true;
        MVOCAGL::EtatEtude = code == 901 ? 1 : 2;
        if (UGlobAnalyse::LecteurCourant->LireNom() == "FREQ")
            MVOCAGL::ModeAmortissement = 2;
    };
    EXPECT_TRUE(Lire(Entete() << "CALDYN FREQ"
                              << "AMORT 0.02 5 0.05 10"));
    // The input is pairs of damping and upper bound; a leading 0 is added as the start of the
    // first range, so 0.02 applies from 0 to 5 and 0.05 from 5 to 10.
    EXPECT_EQ(MVOCAGL::TableAmortissement, (std::vector<double>{0, 0.02, 5, 0.05, 10}));
    EXPECT_EQ(MVOCAGL::EtatEtude, 1);
    EXPECT_TRUE(Lire(Entete() << "CALFLB"));
    EXPECT_EQ(MVOCAGL::EtatEtude, 3);
    EXPECT_TRUE(MVOCAGL::OptionFlambement);
    EXPECT_TRUE(Lire(Entete() << "CALNONLIN NEWTON 7"));
    EXPECT_EQ(MVOCAGL::EtatEtude, 4);
    EXPECT_EQ(MVOCAGL::NbIterNonLineaire, 7);
    EXPECT_TRUE(MVOCAGL::OptionNonLineaire);

    // Bounds must be positive and rising, so 4 after 5 is refused, and the message ends with the
    // offending value. An iteration count of 7 passed above; 10 is refused.
    const TCasErreur cas[] = {
        {{"CALDYN FREQ", "AMORT 0.02 5 0.05 4"}, 2, " :  : 4 (erreur 2 )"},
        {{"CALDYN FREQ", "AMORT -0.1 5"}, 2, " :  : -0.1 (erreur 2 )"},
        {{"CALDYN FREQ", "AMORT 0.02 0"}, 2, " :  : 0 (erreur 2 )"},
        {{"CALDYN FREQ", "AMORT"}, 2, " :  : aucun amortissement défini (erreur 2 )"},
        {{"CALDYN VAL", "AMORT 0.02 5"}, 13, ""},
        {{"AMORT 0.02 5"}, 13, ""},
        {{"CALNONLIN NEWTON 10"}, 2, ""},
        {{"CALNONLIN NEWTON"}, 2, ""},
        {{"PARAMS INCONNU=3"}, 191, ""},
        {{"CALFLB 3"}, 12, ""},
    };
    for (const TCasErreur& c : cas) {
        EXPECT_TRUE(ErreurLue(Lire(Entete() << c.lignes), c.erreur, c.texte))
            << c.lignes.join('/').toStdString();
    }
    EXPECT_TRUE(Lire(Entete() << "PARAMS VP_NVL=3"));
}

TEST_F(OptionsTest, HeaderCommands)
{
    // The final slash is needed: the file name is simply appended to this folder.
    RepertoireAppli = Config.path() + u'/';
    const QString modele = Fichier("MODELE.DOT", "x");
    EXPECT_TRUE(Lire({"OPTIONS", "TITRE Pont sur la Loire", "SSTITRE travée 2", "REFDOC R-12", "COMMENT rien",
                      "DEFIPROP A=1", "DEFIPROP", "IND a", "IND", "IND b", "DOT MODELE.DOT", "TEST TRACE"}));
    EXPECT_EQ(MVOCAGL::TitreEtude, "Pont sur la Loire");
    EXPECT_EQ(MVOCAGL::SousTitreEtude, "travée 2");
    EXPECT_EQ(MVOCAGL::RefDocEtude, "R-12");
    EXPECT_EQ(MVOCAGL::CommentaireEtude, "rien");
    // An empty DEFIPROP adds a blank line, whereas an empty IND adds nothing.
    EXPECT_EQ(ProprietesDefinies, "A=1\r\n\r\n");
    EXPECT_EQ(IndicesEtude, "a\r\nb\r\n");
    EXPECT_EQ(CheminModeleWord, modele);
    EXPECT_EQ(UCalculsTest::OptionsTrace(), 1u << UCalculsTest::OptionTRACE);

    // A name with a folder is taken as it is.
    EXPECT_TRUE(Lire(Entete() << "DOT " + modele));
    EXPECT_EQ(CheminModeleWord, modele);
    EXPECT_FALSE(Lire(Entete() << "DOT ABSENT.DOT"));
    EXPECT_EQ(TexteErreur(), "** erreur fichier inconnu : " + RepertoireAppli + "ABSENT.DOT");
    // The reading failed, yet the number is 0: an unknown file is reported by text alone, so a
    // test on the number would miss it.
    EXPECT_EQ(Erreur(), 0);
    EXPECT_FALSE(Lire(Entete() << "TEST INCONNU"));
    EXPECT_EQ(Erreur(), 9);
}
