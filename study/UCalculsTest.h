#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

struct TFMatrix;
struct TVector;
class TMatSky;

// Tools of the automatic tests: the TEST trace options of a problem file, the values that the
// calculation appends to the test's result, the comparison with the control file beside the
// problem file, and the dated report of a run.
namespace UCalculsTest {

// The trace options, by index in the option set.
constexpr int OptionMATRIGGEN = 0;
constexpr int OptionMATRIGUN = 1;
constexpr int OptionVECCHARGT = 2;
constexpr int OptionDEPLGEN = 3;
constexpr int OptionEQUIL = 4;
constexpr int OptionREAC = 5;
constexpr int OptionMASSES = 6;
constexpr int OptionVP = 7;
constexpr int OptionTRACE = 8;
// Their words, in index order.
inline constexpr const char* ListeOptionsTrace =
    "MATRIGGEN*MATRIGUN*VECCHARGT*DEPLGEN*EQUIL*REAC*MASSES*VP*TRACE";

// What the tools need of the analysis state and of the main window. The analysis state and the
// error routine belong to the command language, the memo to the main window: they are wired at
// start-up; by default the analysis state and Uerr of the command language, and no memo.
struct TLiensTests
{
    // Program-wide state of an analysis.
    std::function<bool()> ModeTestsAuto;
    std::function<QString()> NomFichierEtude;
    std::function<QString()> RepertoireTests;
    std::function<QString()> DernierTexteErreur;
    std::function<void(const QString&)> FixerDernierTexteErreur;
    std::function<qint32()> LigneErreur;
    // The numbered analysis error (code, prefix, suffix); never returns.
    std::function<void(qint32, const QString&, const QString&)> SignalerErreur;
    // The silent abort of the program; never returns.
    std::function<void()> AbandonSilencieux;
    // The main window's test memo: whole text, replace the last line, add a line.
    std::function<void(const QString&)> MemoTexte;
    std::function<void(const QString&)> MemoDerniereLigne;
    std::function<void(const QString&)> MemoAjouterLigne;
};

TLiensTests& Liens();
// Back to the headless defaults.
void RetablirLiensParDefaut();

// ---------------------------------------------------------------------------
// Trace options

// Called by the reader on the word "TEST": clears the option set, then reads the option names
// up to the end of the line; lireNom gives the next name, empty when none stands on the line.
// An unknown name stops with error 9 and "paramètre inconnu : " + the name.
void LireOptionsTrace(const std::function<QString()>& lireNom);
// True only in test mode when bit n is set.
bool OptionTraceActive(int n);
quint16 OptionsTrace();

// ---------------------------------------------------------------------------
// The result of the current test

// Appends the value formatted by a C format of one real ("%.6e", "%.3f" ...) and CR LF.
// Exponent forms are written by KQZR::Utils::FormatExposant.
void AjouterValeurTest(const QString& format, double valeur);
// Appends the text and CR LF.
void AjouterResultatTest(const QString& texte);

// Dumps, one value per line: every stored value of the skyline matrix, column after column
// from the column's top down to the diagonal, times facteur.
void AjouterMatSkyTest(const TMatSky& M, const QString& format, double facteur);
// Rows premiere..derniere of every column of a double matrix, column after column, times facteur.
void AjouterColonnesTest(const TFMatrix& M, qint32 premiere, qint32 derniere, const QString& format,
                         double facteur);
// The first n values of a double vector, times facteur.
void AjouterVecteurTest(const TVector& V, qint32 n, const QString& format, double facteur);

const QString& ResultatTest();
const QString& ParametresTest();

// ---------------------------------------------------------------------------
// A run of tests

void DebuterTests();
void DebuterTestFichier(qint32 numero);
void EcrireLigneTest(const QString& texte, bool finDeLigne);
// Whether the current file read a TEST command (since DebuterTestFichier), with or without words.
bool CommandeTestLue();
// Stops with "commande TEST sans paramètre" when no TEST parameter was read.
void VerifierCommandeTest();
// Ends the line of the current file: error, validation against its control file, or creation of
// the control file. seuil is the smallest value compared (the setting TestCompMin).
void TerminerTestFichier(double seuil);
// Compares the control text and the result, value by value, line by line.
QString ComparerResultatsTest(const QString& controle, const QString& resultat, double seuil);
// Saves the dated report into the tests folder and gives the summary of the run.
QString TerminerTests();

const QString& RapportTests();
const QString& LigneRapportTest();
qint32 NbNouveauxTests();
qint32 NbErreursResolution();
qint32 NbTestsEchec();

} // namespace UCalculsTest
