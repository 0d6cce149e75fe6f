/*
 * Checks how error and warning codes turn into recorded messages, global state and exceptions, and
 * how the explanations of the errors are loaded and looked up. Tables of cases feed the
 * parameterised suites: a case is raised through Uerr, then Messages() and globals such as
 * DernierTexteErreur, DernierCodeErreur, LigneErreur and StopAnalyse are compared with it.
 * Recorded messages pile up within a test, so tests that count them again first clear
 * InfosCalculEnregistrees. The help tests work on a temporary program folder and Qt's test-mode
 * settings folder, and write the file before calling ChargerAideErreurs.
 */
#include "study/EtatErreursTest.h"

#include "common/FichierInouvrable.h"
#include "foundation/KQZR.Utils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <type_traits>

using namespace UGlobAnalyse;

namespace {

const QString CRLF = QStringLiteral("\r\n");

struct CasErreur
{
    // Also becomes the test's name in the suite, so it must be unique and made of ASCII letters,
    // digits and underscores.
    const char* nom;
    // The code as passed to SignalerErreur; DernierCodeErreur must keep it unreduced.
    qint32 code;
    QString prefixe;
    QString suffixe;
    bool lecteur; // a text is being read: line 12, position 7, text "NOEUD 4 1 2"
    QString message;
    // The number recorded with the message, without the thousands: 1009 gives 9 and 2000 gives 0,
    // while -3 stays -3.
    qint32 numero;
    // False outside a reading, and also for the stop code 181 even though a line is being read.
    bool positionGardee; // LigneErreur/ColonneErreur move to the reader's position
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasErreur. Without it a failing case is printed as raw bytes.
void PrintTo(const CasErreur& c, std::ostream* os)
{
    *os << c.nom;
}

// The same words end TexteLigne below; the two must change together.
const QString LigneLue = QStringLiteral("NOEUD 4 1 2");
const QString TexteLigne = QStringLiteral("\r\n texte ligne : NOEUD 4 1 2");

// A message is prefix, " : ", table text, " : ", suffix, then the number in brackets. "Barre 3  "
// already ends with two blanks, so three stand before its colon. While reading, "** arrêt analyse
// l.12 : " goes in front and the line's text follows on a second row.
std::vector<CasErreur> CasErreurs()
{
    // With number 0 the prefix is the whole text: the suffix "suite", the bracketed number and the
    // line read are left out. Code 181 keeps the line number but has neither the "arrêt analyse"
    // opening nor the line's text.
    return {
        {"prefixe_avec_ligne", 8, "Noeud 4  ", "", true,
         "** arrêt analyse l.12 : Noeud 4   : noeud non défini ou descriptif (erreur 8 )" + TexteLigne, 8,
         true},
        {"sans_prefixe", 9, "", "", true,
         "** arrêt analyse l.12 : erreur de syntaxe (erreur 9 )" + TexteLigne, 9, true},
        {"code_1000_plus_n", 1009, "", "", true,
         "** arrêt analyse l.12 : erreur de syntaxe (erreur 9 )" + TexteLigne, 9, true},
        {"suffixe_seul", 106, "", "LSEG", true,
         "** arrêt analyse l.12 : paramètre absent ou erroné : LSEG (erreur 106 )" + TexteLigne, 106, true},
        {"prefixe_et_suffixe", 2, "Barre 3  ", "valeur", true,
         "** arrêt analyse l.12 : Barre 3   : paramètre inconnu, hors limites, ou erroné : valeur (erreur 2 "
         ")" +
             TexteLigne,
         2, true},
        {"numero_0_prefixe_seul", 0, "Abandon", "suite", true, "** arrêt analyse l.12 : Abandon", 0, true},
        {"code_2000_numero_0", 2000, "Abandon", "", true, "** arrêt analyse l.12 : Abandon", 0, true},
        {"hors_lecture", 32, "Barre 7  ", "", false, "Barre 7   : barre non définie (erreur 32 )", 32, false},
        {"hors_lecture_suffixe", 12, "", "FIN", false,
         "données en excédent ou erreur de syntaxe ou d'expression : FIN (erreur 12 )", 12, false},
        {"hors_lecture_numero_0", 0, "Abandon", "", false, "Abandon", 0, false},
        {"arret_operateur_en_lecture", 181, "", "", true,
         "l.12 : interruption par l'utilisateur (erreur 181 )", 181, false},
        {"code_negatif", -3, "", "", false, "INTERNE (erreur -3 )", -3, false},
    };
}

} // namespace

class SignalerErreurCas : public EtatErreursTest, public ::testing::WithParamInterface<CasErreur>
{
};

TEST_P(SignalerErreurCas, MessagePositionAndAbort)
{
    // SignalerErreur leaves by an exception, so everything checked after it must have been set
    // before the throw.
    const CasErreur& c = GetParam();
    // 99 and 42 match no reader position used here, so finding them again proves that the position
    // was left alone.
    LigneErreur = 99;
    ColonneErreur = 42;
    if (c.lecteur)
        LecteurSur(12, 7, LigneLue);

    EXPECT_THROW(Uerr::SignalerErreur(c.code, c.prefixe, c.suffixe), EAbandonSilencieux);

    // Fatal on purpose: Messages()[0] below would be out of range if nothing had been recorded.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, c.message);
    EXPECT_EQ(Messages()[0].Type, QChar('E'));
    EXPECT_EQ(Messages()[0].Numero, c.numero);
    EXPECT_EQ(Messages()[0].Avct, 0.0);
    EXPECT_EQ(DernierTexteErreur, c.message);
    // The raw code is kept here while Numero holds the reduced one: 1009 against 9.
    EXPECT_EQ(DernierCodeErreur, c.code);
    EXPECT_TRUE(StopAnalyse);
    EXPECT_EQ(NbAvertissements, 0);
    if (c.positionGardee) {
        EXPECT_EQ(LigneErreur, 11);
        EXPECT_EQ(ColonneErreur, 7);
    } else {
        EXPECT_EQ(LigneErreur, 99);
        EXPECT_EQ(ColonneErreur, 42);
    }
}

INSTANTIATE_TEST_SUITE_P(Uerr, SignalerErreurCas, ::testing::ValuesIn(CasErreurs()),
                         [](const ::testing::TestParamInfo<CasErreur>& i) {
                             // Names the tests after the cases instead of by index, so a failure
                             // can be found in the table directly.
                             return std::string(i.param.nom);
                         });

TEST_F(EtatErreursTest, Codes1000PlusNAndNGiveTheSameText)
{
    for (qint32 n = 1; n <= 201; ++n) {
        // Leaves exactly two messages per turn, one for n and one for 1000 + n.
        InfosCalculEnregistrees.clear();
        // No reader is set here, so no line number or line text enters the message. StopAnalyse
        // stays set after the first error, and the following errors must still be recorded.
        EXPECT_THROW(Uerr::SignalerErreur(n, "P", "S"), EAbandonSilencieux);
        EXPECT_THROW(Uerr::SignalerErreur(1000 + n, "P", "S"), EAbandonSilencieux);
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[0].Texte, Messages()[1].Texte) << n;
        EXPECT_EQ(Messages()[1].Numero, n);
        // Built from the table itself: n = 9 gives "P : erreur de syntaxe : S (erreur 9 )". The
        // separators stay even where the table text is empty.
        EXPECT_EQ(Messages()[0].Texte,
                  "P : " + Uerr::TexteErreur(n) + " : S (erreur " + QString::number(n) + " )");
    }
}

TEST_F(EtatErreursTest, AnErrorOutsideAReadingDoesNotTakeTheLastWarningsText)
{
    // The main window writes every warning it shows into DernierTexteErreur.
    DernierTexteErreur =
        "> avertissement 97 l.34 : Barre 12   : ce type de barre n'accepte pas ce type de joint";
    EXPECT_THROW(Uerr::SignalerErreur(115), EAbandonSilencieux);
    // The warning's text must be replaced as a whole, with nothing of it carried into the new
    // message.
    EXPECT_EQ(DernierTexteErreur, "masse totale = 0 dans matrice des masses (erreur 115 )");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, DernierTexteErreur);
}

TEST_F(EtatErreursTest, TableTexts)
{
    // Pins entries at both ends of the table and some with unusual forms: 85 starts with a blank,
    // 92 is empty. Numbers outside 1 to 201 give "INTERNE". That includes 1009: TexteErreur does
    // not take the thousands off, so a caller must reduce the code first.
    struct
    {
        qint32 n;
        const char* texte;
    } const cas[] = {
        {1, "séquencement NUL/FNUL"},
        {7, "n° ou nom déjà utilisé pour ce type d'objet"},
        {34, "numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou manquant"},
        {85, " est le noeud maître déjà défini pour cette composante"},
        {92, ""},
        {110, "cas dynamique : erreur commande "},
        {157, "états indéfinis :"},
        {181, "interruption par l'utilisateur"},
        {182, "orientation paroi à vérifier"},
        {201, "le type de barre ne supporte pas la charge de gradient thermique dans le sens demandé"},
        {0, "INTERNE"},
        {202, "INTERNE"},
        {-1, "INTERNE"},
        {1009, "INTERNE"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Uerr::TexteErreur(c.n), QString::fromUtf8(c.texte)) << c.n;

    // Counts the empty entries, so a text lost from the table, or one added to an empty entry, is
    // noticed.
    int vides = 0;
    for (qint32 n = 1; n <= 201; ++n) {
        // The array is indexed by the error number itself. A null entry stops the test here,
        // before TexteErreur is asked for it.
        ASSERT_NE(Uerr::TextesErreurs[n], nullptr);
        EXPECT_NE(Uerr::TexteErreur(n), "INTERNE");
        vides += Uerr::TexteErreur(n).isEmpty() ? 1 : 0;
    }
    EXPECT_EQ(vides, 2); // 89 and 92
}

namespace {

struct CasAvertissement
{
    const char* nom;
    // The ten thousands give the class and the last three digits the number: 20097 is class 2,
    // number 97, and 31095 is class 3, number 95.
    qint32 code;
    QString prefixe;
    QString suffixe;
    bool lecteur; // line 40
    QString message;
    // 'I' for class 1, 'V' for class 2, 'C' for class 3, and a null QChar for class 4.
    QChar type;
    qint32 numero;
};

// Has to stay beside CasAvertissement for the same lookup reason as the printer of CasErreur.
void PrintTo(const CasAvertissement& c, std::ostream* os)
{
    *os << c.nom;
}

// While reading, " l.40 : " stands between the number and the text. Outside a reading nothing
// does, so the expected texts run together, as in "37Noeud 4". These strings are compared exactly.
std::vector<CasAvertissement> CasAvertissements()
{
    // The last case uses class 4: it still gives a counted message with the text of entry 1, but
    // its type is the null character.
    return {
        {"warning_en_lecture", 20097, "Barre 3  ", "", true,
         "> avertissement 97 l.40 : Barre 3   : ce type de barre n'accepte pas ce type de joint", 'V', 97},
        {"information", 10050, "", "", true,
         "> avertissement 50 l.40 : effort ou dépendance sur composante appui", 'I', 50},
        {"critique", 30086, "", "EC9", true, "> avertissement 86 l.40 : règlement inconnu : EC9", 'C', 86},
        {"hors_lecture_prefixe_colle", 20037, "Noeud 4  ", "", false,
         "> avertissement 37Noeud 4   : ce noeud n'est lié à aucune barre", 'V', 37},
        {"critique_code_1000_en_plus", 31095, "", "", false,
         "> avertissement 95abscisse fractionnelle (F) incompatible avec charge U", 'C', 95},
        {"classe_inutilisee", 40001, "", "", false, "> avertissement 1séquencement NUL/FNUL", QChar(), 1},
    };
}

} // namespace

class AvertissementCas : public EtatErreursTest, public ::testing::WithParamInterface<CasAvertissement>
{
};

TEST_P(AvertissementCas, CountsAndReturns)
{
    const CasAvertissement& c = GetParam();
    if (c.lecteur)
        LecteurSur(40, 3, "BARRE 3 JOINT");
    // A warning must leave the last error's text as it was; this marker shows whether it did.
    DernierTexteErreur = "inchangé";

    // Returns normally for the four classes tried, critical ones included, so the caller goes on
    // after a warning.
    Uerr::SignalerErreur(c.code, c.prefixe, c.suffixe);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, c.message);
    EXPECT_EQ(Messages()[0].Type, c.type);
    EXPECT_EQ(Messages()[0].Numero, c.numero);
    EXPECT_EQ(NbAvertissements, 1);
    EXPECT_EQ(DernierCodeErreur, c.code);
    EXPECT_EQ(DernierTexteErreur, "inchangé");
    EXPECT_EQ(LigneErreur, -1);
    EXPECT_EQ(ColonneErreur, 0);
    EXPECT_FALSE(StopAnalyse);
}

INSTANTIATE_TEST_SUITE_P(Uerr, AvertissementCas, ::testing::ValuesIn(CasAvertissements()),
                         [](const ::testing::TestParamInfo<CasAvertissement>& i) {
                             return std::string(i.param.nom);
                         });

TEST_F(EtatErreursTest, WarningsCountedByClass)
{
    // Three codes of class 1, three of class 2 and two of class 3, in that order, which is the
    // order of the letters expected below.
    const qint32 codes[] = {10029, 10037, 10050, 20097, 20161, 20182, 30086, 30095};
    for (qint32 code : codes)
        Uerr::SignalerErreur(code);
    // One total for the three classes; the class can be told from the type of the recorded message
    // alone.
    EXPECT_EQ(NbAvertissements, 8);
    QString types;
    for (const auto& m : Messages())
        types += m.Type;
    EXPECT_EQ(types, "IIIVVVCC");
}

// Blocking is a wider notion than throwing: 30086 is blocking here, yet SignalerErreur returns
// normally for it. A caller that must stop on critical warnings has to ask CodeBloquant.
TEST_F(EtatErreursTest, CodeBloquant)
{
    // The values sit on the edges of the ranges: 0 does not block, -1 and 9999 do, 10000 to 30000
    // do not, and 30001 does.
    struct
    {
        qint32 code;
        bool bloquant;
    } const cas[] = {{0, false},     {9, true},      {1009, true},   {9999, true},   {-1, true},
                     {10000, false}, {10050, false}, {20097, false}, {29999, false}, {30000, false},
                     {30001, true},  {30086, true},  {45000, true}};
    for (const auto& c : cas)
        EXPECT_EQ(Uerr::CodeBloquant(c.code), c.bloquant) << c.code;
}

TEST_F(EtatErreursTest, TheStopRequestRaisesError181WithoutMovingThePosition)
{
    LecteurSur(12, 5, "NOEUDS");
    LigneErreur = 3;

    ProcCheckArret(); // nothing asked: nothing happens
    ProcAvct(1);
    EXPECT_TRUE(Messages().empty());

    ArretDemande = true;
    EXPECT_THROW(ProcAvct(2), EAbandonSilencieux);
    // The request is used up by the throw. Left set, it would raise the stop again at the next
    // check.
    EXPECT_FALSE(ArretDemande);
    ASSERT_EQ(Messages().size(), 1u);
    // The stop names the line it came at, without marking it as the error's.
    EXPECT_EQ(Messages()[0].Texte, "l.12 : interruption par l'utilisateur (erreur 181 )");
    EXPECT_EQ(Messages()[0].Type, QChar('E'));
    EXPECT_EQ(Messages()[0].Numero, 181);
    EXPECT_EQ(DernierCodeErreur, 181);
    EXPECT_EQ(LigneErreur, 3);
    EXPECT_TRUE(StopAnalyse);

    // A message sent while the stop is pending raises it too, before being shown.
    InfosCalculEnregistrees.clear();
    // ProcInfoCalcul checks the request before recording its own text, so the single message found
    // afterwards is the stop and "lecture des NOEUDS" is absent.
    ArretDemande = true;
    EXPECT_THROW(ProcInfoCalcul("lecture des NOEUDS", 0, '_', 0), EAbandonSilencieux);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Numero, 181);
}

TEST_F(EtatErreursTest, ErreurTexte)
{
    LecteurSur(8, 4, "CAS 1");
    // Markers for the last code and text: an error given as free text has no number and must leave
    // both alone.
    DernierCodeErreur = 20097;
    DernierTexteErreur = "précédent";

    EXPECT_THROW(Uerr::ErreurTexte("expression incorrecte"), EAbandonSilencieux);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, "** erreur expression incorrecte");
    EXPECT_EQ(Messages()[0].Type, QChar('E'));
    EXPECT_EQ(Messages()[0].Numero, 0);
    EXPECT_EQ(LigneErreur, 0);
    EXPECT_EQ(ColonneErreur, 1);
    EXPECT_EQ(DernierCodeErreur, 20097);
    EXPECT_EQ(DernierTexteErreur, "précédent");
    EXPECT_TRUE(StopAnalyse);

    InfosCalculEnregistrees.clear();
    // A null text means no error: the call returns and records nothing. This lets callers pass on
    // the result of a check without testing it first.
    Uerr::ErreurSiTexte(QString());
    EXPECT_TRUE(Messages().empty());
    EXPECT_THROW(Uerr::ErreurSiTexte("division par zéro"), EAbandonSilencieux);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, "** erreur division par zéro");
}

TEST_F(EtatErreursTest, AvertirNeitherCountsNorStops)
{
    LecteurSur(20, 1, "PAROI 3");
    Uerr::Avertir("une étude dynamique doit comporter un chargement dynamique", 'I');
    Uerr::Avertir("paroi 3 mal orientée", 'V');
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].Texte,
              "> avertissement : une étude dynamique doit comporter un chargement dynamique");
    EXPECT_EQ(Messages()[0].Type, QChar('I'));
    EXPECT_EQ(Messages()[1].Texte, "> avertissement : paroi 3 mal orientée");
    EXPECT_EQ(Messages()[1].Type, QChar('V'));
    EXPECT_EQ(Messages()[1].Numero, 0);
    // Unlike a coded warning from SignalerErreur, this one adds nothing to the count and leaves
    // the last code at 0.
    EXPECT_EQ(NbAvertissements, 0);
    EXPECT_EQ(DernierCodeErreur, 0);
    EXPECT_FALSE(StopAnalyse);
}

TEST_F(EtatErreursTest, AnalysisErrorOutsideAReader)
{
    // Checked at compile time: the first two types can be caught as Exception, while the silent
    // abort belongs to neither hierarchy and so passes through general handlers.
    static_assert(std::is_base_of_v<Exception, EErreurAnalyse>);
    static_assert(std::is_base_of_v<Exception, EArretCalcul>);
    static_assert(!std::is_base_of_v<Exception, EAbandonSilencieux>);
    static_assert(!std::is_base_of_v<std::exception, EAbandonSilencieux>);

    try {
        Uerr::LeverErreurAnalyse("matrice de rigidité non définie positive");
        // Reached if nothing was thrown; FAIL then leaves the test at once.
        FAIL();
    } catch (const Exception& e) {
        // The handler takes the base class, so the cast is what proves the real type of the
        // exception.
        EXPECT_NE(dynamic_cast<const EErreurAnalyse*>(&e), nullptr);
        EXPECT_EQ(e.Message(), "matrice de rigidité non définie positive");
    }
    EXPECT_EQ(DernierTexteErreur, "matrice de rigidité non définie positive");
    // This kind of error travels in the exception and in DernierTexteErreur; no message is
    // recorded for it.
    EXPECT_TRUE(Messages().empty());

    // In this mode the same call throws the silent abort instead, so a handler for Exception no
    // longer sees it. The text is still kept in DernierTexteErreur.
    ModeTestsAuto = true;
    EXPECT_THROW(Uerr::LeverErreurAnalyse("masses nulles"), EAbandonSilencieux);
    EXPECT_EQ(DernierTexteErreur, "masses nulles");

    EXPECT_EQ(EArretCalcul().Message(), "calcul interrompu par l'opérateur");
}

TEST_F(EtatErreursTest, TheSilentAbortEscapesExceptionHandlers)
{
    bool prisParException = false;
    bool prisParSonType = false;
    try {
        // The inner handlers would stop the exception if it derived from Exception or
        // std::exception. Reaching the outer one shows that cleanup code written with those two
        // handlers cannot swallow an abort.
        try {
            Uerr::SignalerErreur(9);
        } catch (const Exception&) {
            prisParException = true;
        } catch (const std::exception&) {
            prisParException = true;
        }
    } catch (const EAbandonSilencieux&) {
        prisParSonType = true;
    }
    EXPECT_FALSE(prisParException);
    EXPECT_TRUE(prisParSonType);
}

namespace {

// Stands in for a model object: it has no base class, so ErreurObjet can rely on nothing but
// NumObj.
struct ObjetFactice
{
    // Pads on the left and never cuts: a width of 5 gives three blanks and 42, a width of 0 still
    // gives 42.
    QString NumObj(qint32 ncar) const { return QString::number(42).rightJustified(ncar, ' '); }
};

struct CasFamille
{
    const char* nom;
    // The call is stored and not made, so its exception comes out inside EXPECT_THROW and not
    // while the table is being built.
    std::function<void()> appel;
    QString message;
    qint32 numero;
};

void PrintTo(const CasFamille& c, std::ostream* os)
{
    *os << c.nom;
}

// Pins the openings put together by the helpers, such as "Barre 5 - Noeud 8  ", before the usual "
// : " and table text. ErreurAvecDetail with two empty strings drops the opening but keeps the
// colon after the text.
std::vector<CasFamille> CasFamilles()
{
    return {
        {"ErreurBarre", [] { Uerr::ErreurBarre("12", 32); }, "Barre 12   : barre non définie (erreur 32 )",
         32},
        {"ErreurBarreNoeud", [] { Uerr::ErreurBarreNoeud("5", "8", 98); },
         "Barre 5 - Noeud 8   : le noeud n'appartient pas à la barre (erreur 98 )", 98},
        {"ErreurNoeud", [] { Uerr::ErreurNoeud("4", 8); },
         "Noeud 4   : noeud non défini ou descriptif (erreur 8 )", 8},
        {"ErreurRepere", [] { Uerr::ErreurRepere("R1", 58); }, "Repère R1   : repère indéfini (erreur 58 )",
         58},
        {"ErreurAvecDetail", [] { Uerr::ErreurAvecDetail("VAR", "%X", 117); },
         "VAR : nom de variable illégal ou déjà défini :  %X (erreur 117 )", 117},
        {"ErreurAvecDetail_vide", [] { Uerr::ErreurAvecDetail("", "", 117); },
         "nom de variable illégal ou déjà défini :   (erreur 117 )", 117},
        {"ErreurNumero", [] { Uerr::ErreurNumero(-15, 34); },
         "-15 : numéro de repérage (noeud, barre, type, chargement, ...) invalide, déjà utilisé ou manquant "
         "(erreur 34 )",
         34},
        {"ErreurObjet",
         [] {
             // A local object is enough: its number has been copied into the message before the
             // exception destroys it.
             ObjetFactice o;
             Uerr::ErreurObjet(&o, 139);
         },
         "Objet 42   : erreur à la construction du maillage (erreur 139 )", 139},
        {"ErreurNoeudsSiFaux", [] { Uerr::ErreurNoeudsSiFaux(false); },
         "mauvaise liste de noeuds (erreur 22 )", 22},
        {"ErreurListeSiFaux", [] { Uerr::ErreurListeSiFaux(false); },
         "mauvaise liste de barres, parois ou maillages (erreur 31 )", 31},
        {"ErreurMaillageElFi",
         [] {
             // The element's name comes through a replaceable function. This one knows type 2
             // alone, so "DKT18" in the message proves that the type number was handed over. The
             // error is a free text, hence its number 0.
             Uerr::FonctionNomTypeElFi = [](qint32 i) { return i == 2 ? QString("DKT18") : QString("?"); };
             Uerr::ErreurMaillageElFi("12", 2);
         },
         "** erreur maillage 12 incompatible avec l'élément fini DKT18", 0},
    };
}

} // namespace

class FamilleCas : public EtatErreursTest, public ::testing::WithParamInterface<CasFamille>
{
};

TEST_P(FamilleCas, Message)
{
    const CasFamille& c = GetParam();
    // No reader is set in this suite, which is why the expected messages have no line number.
    EXPECT_THROW(c.appel(), EAbandonSilencieux);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Texte, c.message);
    EXPECT_EQ(Messages()[0].Numero, c.numero);
    EXPECT_TRUE(StopAnalyse);
}

INSTANTIATE_TEST_SUITE_P(Uerr, FamilleCas, ::testing::ValuesIn(CasFamilles()),
                         [](const ::testing::TestParamInfo<CasFamille>& i) {
                             return std::string(i.param.nom);
                         });

TEST_F(EtatErreursTest, TrueChecksReportNothing)
{
    // A true argument must return normally; the false counterparts, errors 22 and 31, are in
    // CasFamilles.
    Uerr::ErreurNoeudsSiFaux(true);
    Uerr::ErreurListeSiFaux(true);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(StopAnalyse);
}

TEST(Uerr, EstNomMajValide)
{
    // Accepted are ASCII capitals, digits and underscores: "É", lower case, blanks and hyphens are
    // refused, and so is the empty name. Mode 2 also refuses a digit or an underscore in first
    // place, so "1ABC" passes in mode 1 only.
    struct
    {
        const char* nom;
        qint32 mode;
        bool valide;
    } const cas[] = {
        {"ABC_1", 1, true},  {"ABC_1", 2, true}, {"1ABC", 1, true}, {"1ABC", 2, false}, {"_A", 1, true},
        {"_A", 2, false},    {"", 1, false},     {"", 2, false},    {"AbC", 1, false},  {"AbC", 2, false},
        {"ÉTAGE", 1, false}, {"A B", 1, false},  {"A-B", 1, false}, {"Z9", 2, true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Uerr::EstNomMajValide(QString::fromUtf8(c.nom), c.mode), c.valide)
            << c.nom << " " << c.mode;
}

// ---------------------------------------------------------------------------
// Explanations of the errors.

class AideErreursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before CheminPerso() is used: it moves the settings folder to a test location.
        // Otherwise the removal below would delete the user's own help file.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dossier.isValid());
        KQZR::Utils::FixerRepertoireProgramme(dossier.path());
        // A copy left by an interrupted run would be read in preference to the file the test
        // writes.
        QFile::remove(CheminPerso());
    }
    void TearDown() override
    {
        // Done while test mode is still on, for the same reason as in SetUp.
        QFile::remove(CheminPerso());
        KQZR::Utils::FixerRepertoireProgramme(QString());
        // The loaded text is global and would otherwise stay for the next test.
        Uerr::TexteAideErreurs.clear();
        QStandardPaths::setTestModeEnabled(false);
    }
    // The path depends on test mode at the moment of the call, so it is worked out each time and
    // not stored.
    static QString CheminPerso()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/aide_erreurs.txt";
    }
    static void Ecrire(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        // On failure this leaves the helper but not the calling test, which then goes on without
        // the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    void EcrireAide(const QByteArray& octets) { Ecrire(dossier.path() + "/aide_erreurs.txt", octets); }

    QTemporaryDir dossier;
};

TEST_F(AideErreursTest, LoadingWithoutCommentsOrEmptyLines)
{
    // Mixes LF and CR LF line ends, indented comments, lines of blanks, a heading given twice and
    // a heading with blanks round its number.
    EcrireAide("; explications des erreurs\n"
               "   ; commentaire indenté\n"
               "$$$12\n"
               "première aide du 12\n"
               "\n"
               "   \t \n"
               "  suite indentée\n"
               "$$$12\n"
               "seconde aide du 12\n"
               "$$$ 7 \r\n"
               "aide du 7\r\n");
    Uerr::ChargerAideErreurs();
    // The loaded form: comments and blank lines dropped, indents kept, line ends made CR LF, and a
    // closing "$$$" added so that the last section ends like the others.
    EXPECT_EQ(Uerr::TexteAideErreurs, "$$$12" + CRLF + "première aide du 12" + CRLF + "  suite indentée" +
                                          CRLF + "$$$12" + CRLF + "seconde aide du 12" + CRLF + "$$$ 7 " +
                                          CRLF + "aide du 7" + CRLF + "$$$");
    // The first of two sections with the same number wins, and the text comes without its heading.
    EXPECT_EQ(Uerr::TexteAideErreur(12), "première aide du 12" + CRLF + "  suite indentée" + CRLF);
    EXPECT_EQ(Uerr::TexteAideErreur(7), "aide du 7" + CRLF);
    EXPECT_EQ(Uerr::TexteAideErreur(8), "aucune autre aide n'est disponible");
    EXPECT_EQ(Uerr::TexteAideErreur(0), "aucune autre aide n'est disponible");
}

TEST_F(AideErreursTest, AnUnreadableNumberCountsAsZero)
{
    // Neither "$$$douze" nor a bare "$$$" has a usable number; they must not disturb the lookup of
    // section 3 after them.
    EcrireAide("$$$douze\nrien\n$$$\nvide\n$$$3\naide du 3\n");
    Uerr::ChargerAideErreurs();
    EXPECT_EQ(Uerr::TexteAideErreur(3), "aide du 3" + CRLF);
    EXPECT_EQ(Uerr::TexteAideErreur(0), "aucune autre aide n'est disponible");
}

TEST_F(AideErreursTest, MissingFile)
{
    // A missing file is no error: loading returns normally and the default text is given for every
    // number from 0 to 202.
    Uerr::ChargerAideErreurs();
    for (qint32 n = 0; n <= 202; ++n)
        EXPECT_EQ(Uerr::TexteAideErreur(n), "aucune autre aide n'est disponible") << n;
}

TEST_F(AideErreursTest, EncodingsDetected)
{
    // Windows-1252: "é" is E9, the typographic apostrophe 92.
    EcrireAide("$$$5\r\ng\xE9n\xE9ration \x92trop\x92 longue\r\n");
    Uerr::ChargerAideErreurs();
    EXPECT_EQ(Uerr::TexteAideErreur(5), QString::fromUtf8("génération ’trop’ longue") + CRLF);

    // The UTF-8 byte order mark must be removed: left in front of "$$$5" it would hide the heading
    // at the start of the line.
    EcrireAide("\xEF\xBB\xBF$$$5\nrep\xC3\xA8re\n");
    Uerr::ChargerAideErreurs();
    EXPECT_EQ(Uerr::TexteAideErreur(5), QString::fromUtf8("repère") + CRLF);

    const QString texte = QString::fromUtf8("$$$5\r\nmatériau\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    // Two bytes for each UTF-16 unit, in the machine's own order. They agree with the
    // little-endian mark FF FE on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(texte.utf16()), texte.size() * 2);
    EcrireAide(utf16);
    Uerr::ChargerAideErreurs();
    EXPECT_EQ(Uerr::TexteAideErreur(5), QString::fromUtf8("matériau") + CRLF);
}

TEST_F(AideErreursTest, TheUsersCopyComesFirst)
{
    EcrireAide("$$$9\nlivrée\n");
    // QFile creates the file but not its folders, and the test settings folder may not exist yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    Ecrire(CheminPerso(), "$$$9\npersonnelle\n");
    Uerr::ChargerAideErreurs();
    EXPECT_EQ(Uerr::TexteAideErreur(9), QString::fromUtf8("personnelle") + CRLF);
}

TEST_F(AideErreursTest, AnUnreadableFileGivesAnErrorAfterTheRetries)
{
    // Keeps the file present but impossible to open, which is treated differently from a missing
    // file.
    FichierInouvrable occupe(dossier.path() + "/aide_erreurs.txt");
    ASSERT_TRUE(occupe.Ok());
    int attentes = 0;
    qint64 totalMs = 0;
    // Replaces the real waiting, which would add up to 2475 seconds, by a count. The lambda refers
    // to locals of this test, so the former function must be put back before they go.
    auto ancien = KQZR::Utils::FixerProcDormir([&](int ms) {
        ++attentes;
        totalMs += ms;
    });
    try {
        Uerr::ChargerAideErreurs();
        // ADD_FAILURE and not FAIL: the test has to go on to the line that restores the waiting
        // function.
        ADD_FAILURE() << "pas d'erreur";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Impossible d'ouvrir le fichier \"" + dossier.path() +
                                           "/aide_erreurs.txt\""))
            << e.Message().toStdString();
    }
    KQZR::Utils::FixerProcDormir(ancien);
    EXPECT_EQ(attentes, 99);
    // The total of 99 waits growing by 500 ms, from 500 to 49500: 500 x 4950 = 2475000 ms.
    EXPECT_EQ(totalMs, 500LL * 99 * 100 / 2);
}

TEST_F(AideErreursTest, TheShippedFileExplainsEveryError)
{
    KQZR::Utils::FixerRepertoireProgramme(QStringLiteral(TRAMVIK_DATA_DIR));
    Uerr::ChargerAideErreurs();
    EXPECT_TRUE(Uerr::TexteAideErreurs.endsWith("$$$"));
    // After loading, no line may start with the comment sign; a first line starting with it would
    // not be seen by this check.
    EXPECT_FALSE(Uerr::TexteAideErreurs.contains("\r\n;"));
    for (qint32 n = 1; n <= 201; ++n) {
        // Numbers 89 and 92 have no message in the table, so no explanation is asked for them.
        if (Uerr::TexteErreur(n).isEmpty())
            continue;
        const QString aide = Uerr::TexteAideErreur(n);
        EXPECT_NE(aide, "aucune autre aide n'est disponible") << n;
        EXPECT_GT(aide.trimmed().size(), 10) << n;
    }
    EXPECT_TRUE(Uerr::TexteAideErreur(181).contains("Stopper"));
}
