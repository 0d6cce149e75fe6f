/*
 * Gathers what a calculation writes during automatic tests and judges it against a control file
 * kept in the tests folder. A run goes from DebuterTests, through DebuterTestFichier and
 * TerminerTestFichier for each problem file, to TerminerTests, which saves the report. In between,
 * the reader fills the options through LireOptionsTrace and the calculation appends lines to the
 * result. Everything is held in one shared TEtat, so two runs cannot overlap. The analysis state,
 * errors and memo are reached only through the replaceable functions of Liens().
 */
#include "study/UCalculsTest.h"

#include "foundation/KQZR.StringUtils.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace UCalculsTest {

namespace {

struct TEtat
{
    // One bit per option index, hence the limit of rank 15 in LireOptionsTrace.
    quint16 options = 0;
    QString parametres;       // the words read after TEST, each preceded by a blank
    bool commandeLue = false; // a TEST command was read, with or without words
    QString resultat;         // result of the current test, lines ended by CR LF
    QString ligne;            // current report line
    QString rapport;          // report of the run
    qint32 nbNouveaux = 0;
    qint32 nbErreurs = 0;
    qint32 nbEchecs = 0;
};

// Built on first use, so it does not depend on the initialisation order of other files.
TEtat& Etat()
{
    static TEtat etat;
    return etat;
}

// The analysis state and the error routine of the command language; the memo of the main window
// is wired at start-up (headless: no memo).
TLiensTests LiensParDefaut()
{
    TLiensTests l;
    // The getters read the globals at each call, so a later change of study or folder is seen
    // without wiring again.
    l.ModeTestsAuto = [] { return UGlobAnalyse::ModeTestsAuto; };
    l.NomFichierEtude = [] { return UGlobAnalyse::NomFichierEtude; };
    l.RepertoireTests = [] { return UGlobAnalyse::RepertoireTests; };
    l.DernierTexteErreur = [] { return UGlobAnalyse::DernierTexteErreur; };
    l.FixerDernierTexteErreur = [](const QString& t) { UGlobAnalyse::DernierTexteErreur = t; };
    l.LigneErreur = [] { return UGlobAnalyse::LigneErreur; };
    l.SignalerErreur = [](qint32 code, const QString& prefixe, const QString& suffixe) {
        Uerr::SignalerErreur(code, prefixe, suffixe);
        Uerr::Abandonner();
    };
    l.AbandonSilencieux = [] { Uerr::Abandonner(); };
    // Empty bodies rather than unset functions: the callers do not test the links, and calling an
    // empty std::function throws.
    l.MemoTexte = [](const QString&) {};
    l.MemoDerniereLigne = [](const QString&) {};
    l.MemoAjouterLigne = [](const QString&) {};
    return l;
}

const QString CRLF = QStringLiteral("\r\n");

// Text files go through the string toolkit: Windows-1252 without mark, or UTF-8 with its mark
// when the text holds a character that code page cannot write, so nothing is lost.
QString ChargerTexte(const QString& fichier)
{
    QString texte;
    KQZR::StringUtils::ChargerFichier(fichier, KQZR::StringUtils::ModeLecturePartagee, texte);
    return texte;
}

void RangerTexte(const QString& texte, const QString& fichier)
{
    KQZR::StringUtils::RangerFichier(texte, fichier);
}

// A file of a folder, with the platform's separator.
QString Chemin(const QString& dossier, const QString& nom)
{
    // Without a folder the bare name is used, which is relative to the current directory.
    if (dossier.isEmpty())
        return nom;
    if (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QDir::separator()))
        return dossier + nom;
    return dossier + QDir::separator() + nom;
}

// ---------------------------------------------------------------------------

[[noreturn]] void ErreurFormat(const QString& format)
{
    throw Exception(QStringLiteral("erreur conception : format de valeur de test incorrect : ") + format);
}

// The C format of one real: literal text around one %[flags][width][.precision] f, e or E.
QString FormaterReel(const QString& format, double valeur)
{
    QString res;
    // Set once a real has been written; a second conversion is then refused, since there is only
    // one value. A format with no conversion gives its literal text alone.
    bool fait = false;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = format.at(i);
        if (ch != QLatin1Char('%')) {
            res += ch;
            ++i;
            continue;
        }
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            res += QLatin1Char('%');
            i += 2;
            continue;
        }
        if (fait)
            ErreurFormat(format);
        qsizetype j = i + 1;
        QString drapeaux;
        while (j < n && QStringLiteral("-+ 0#").contains(format.at(j)))
            drapeaux += format.at(j++);
        int largeur = 0;
        // The bound is tested before each digit, so the width stops at four digits: in "%12345f"
        // it becomes 1234, then the 5 is taken as the conversion letter and refused.
        while (j < n && format.at(j).isDigit() && largeur < 1000)
            largeur = largeur * 10 + format.at(j++).digitValue();
        // -1 means no precision given, while a dot without digits means 0, as in C.
        int precision = -1;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            precision = 0;
            while (j < n && format.at(j).isDigit() && precision < 100)
                precision = precision * 10 + format.at(j++).digitValue();
        }
        if (j >= n)
            ErreurFormat(format);
        const QChar conv = format.at(j);
        QString s;
        if (conv == QLatin1Char('e') || conv == QLatin1Char('E')) {
            s = KQZR::Utils::FormatExposant(precision < 0 ? 6 : precision, valeur);
            // FormatExposant receives only the precision and the value, so the sign flags are
            // applied here, before the padding, to count in the width. Padding is done with
            // blanks: the flags 0 and # have no effect on exponent forms.
            if (drapeaux.contains(QLatin1Char('+')) && !s.startsWith(QLatin1Char('-')))
                s.prepend(QLatin1Char('+'));
            else if (drapeaux.contains(QLatin1Char(' ')) && !s.startsWith(QLatin1Char('-')))
                s.prepend(QLatin1Char(' '));
            if (s.size() < largeur)
                s = drapeaux.contains(QLatin1Char('-')) ? s.leftJustified(largeur)
                                                        : s.rightJustified(largeur);
        } else if (conv == QLatin1Char('f')) {
            // Rebuilt from parsed parts only, so that the text handed to asprintf holds one real.
            QByteArray conversion = "%" + drapeaux.toLatin1();
            if (largeur > 0)
                conversion += QByteArray::number(largeur);
            if (precision >= 0)
                conversion += "." + QByteArray::number(precision);
            conversion += 'f';
            s = QString::asprintf(conversion.constData(), valeur);
        } else {
            ErreurFormat(format);
        }
        res += s;
        fait = true;
        i = j + 1;
    }
    return res;
}

// Next line of a text from position pos (CR LF, or LF alone), read as a number (0 when not one).
double LigneReelSuivante(const QString& texte, qsizetype& pos)
{
    qsizetype fin = texte.indexOf(QLatin1Char('\n'), pos);
    if (fin < 0)
        fin = texte.size();
    // For "1.5\r\n2" from 0, fin is 4 and the length drops from 4 to 3 without the CR, giving 1.5
    // and pos 5. The last line then ends at the text size, 6, and pos becomes 7, beyond the end,
    // so callers must test pos before calling again.
    qsizetype lg = fin - pos;
    if (lg > 0 && texte.at(pos + lg - 1) == QLatin1Char('\r'))
        --lg;
    double v = 0;
    if (!KQZR::Utils::TryStrToFloat(texte.mid(pos, lg), v))
        v = 0;
    pos = fin + 1;
    return v;
}

} // namespace

TLiensTests& Liens()
{
    static TLiensTests liens = LiensParDefaut();
    return liens;
}

// Drops every link wired by the application, the memo included.
void RetablirLiensParDefaut()
{
    Liens() = LiensParDefaut();
}

// ---------------------------------------------------------------------------

void LireOptionsTrace(const std::function<QString()>& lireNom)
{
    // Only the bits are cleared: a second TEST line in the same file replaces the options but adds
    // its words to parametres.
    TEtat& e = Etat();
    e.options = 0;
    e.commandeLue = true;
    const QStringList mots = QString::fromLatin1(ListeOptionsTrace).split(QLatin1Char('*'));
    while (lireNom) {
        const QString nom = lireNom();
        if (nom.isEmpty())
            break;
        // The rank in the list is the bit number: "reac" is found as REAC at rank 5, so bit 32 is
        // set, and parametres keeps the word as typed.
        const qsizetype rang = mots.indexOf(nom.toUpper());
        if (rang < 0 || rang > 15) {
            Liens().SignalerErreur(9, QString(), QStringLiteral("paramètre inconnu : ") + nom);
            return;
        }
        e.options |= quint16(1u << rang);
        e.parametres += QLatin1Char(' ') + nom;
    }
}

// Outside test mode the answer is false even when bits are set, so an ordinary calculation writes
// no trace.
bool OptionTraceActive(int n)
{
    if (n < 0 || n > 15 || !Liens().ModeTestsAuto())
        return false;
    return (Etat().options >> n) & 1u;
}

quint16 OptionsTrace()
{
    return Etat().options;
}

void AjouterValeurTest(const QString& format, double valeur)
{
    Etat().resultat += FormaterReel(format, valeur) + CRLF;
}

void AjouterResultatTest(const QString& texte)
{
    Etat().resultat += texte + CRLF;
}

// The order of the values matters, as the comparison pairs lines by position. With column heights
// 1 and 2, three lines come out: the first diagonal, then the top and the diagonal of column 2.
void AjouterMatSkyTest(const TMatSky& M, const QString& format, double facteur)
{
    for (qint32 c = 1; c <= M.NbCols(); ++c)
        for (qint32 p = M.HtCol(c); p >= 1; --p)
            AjouterValeurTest(format, facteur * M.GetCellSky(c, p));
}

// Indices start at 1 and the row bounds are not checked here; derniere below premiere writes
// nothing.
void AjouterColonnesTest(const TFMatrix& M, qint32 premiere, qint32 derniere, const QString& format,
                         double facteur)
{
    for (qint32 j = 1; j <= M.nco; ++j)
        for (qint32 i = premiere; i <= derniere; ++i)
            AjouterValeurTest(format, facteur * *UMatriceFortran2::PCellMatD(M, i, j));
}

void AjouterVecteurTest(const TVector& V, qint32 n, const QString& format, double facteur)
{
    for (qint32 i = 1; i <= n; ++i)
        AjouterValeurTest(format, facteur * *UMatriceFortran2::PElemVecD(V, i));
}

// Gives the live text, which grows with each value and is emptied by DebuterTestFichier; copy it
// to keep it.
const QString& ResultatTest()
{
    return Etat().resultat;
}

const QString& ParametresTest()
{
    return Etat().parametres;
}

// ---------------------------------------------------------------------------

void DebuterTests()
{
    // Resets only what belongs to the run; the result, words and options are reset for each file
    // by DebuterTestFichier.
    TEtat& e = Etat();
    e.rapport = QStringLiteral("NB : ce fichier est colonné par des tabulations") + CRLF;
    e.ligne.clear();
    e.nbNouveaux = 0;
    e.nbErreurs = 0;
    e.nbEchecs = 0;
    Liens().MemoTexte(QString());
}

void DebuterTestFichier(qint32 numero)
{
    TEtat& e = Etat();
    e.resultat.clear();
    e.parametres.clear();
    e.commandeLue = false;
    e.ligne.clear();
    // Options of the previous file never leak into one whose TEST line was not reached.
    e.options = 0;
    // The study name must be set before this call. Number 7 and study "poutre" give "   7 ::
    // poutre :: ", left open for TerminerTestFichier to complete.
    EcrireLigneTest(QString::asprintf("%4d :: ", numero) + Liens().NomFichierEtude() + QStringLiteral(" :: "),
                    false);
}

void EcrireLigneTest(const QString& texte, bool finDeLigne)
{
    TEtat& e = Etat();
    e.ligne += texte;
    Liens().MemoDerniereLigne(e.ligne);
    if (finDeLigne) {
        // The tabs go into a copy for the report; the memo has already received the line with its
        // "::".
        QString l = e.ligne;
        l.replace(QStringLiteral("::"), QStringLiteral("\t"));
        e.rapport += l + CRLF;
        e.ligne.clear();
        // The next piece of text replaces the memo's last line, so an empty one is added to keep
        // the finished line from being overwritten.
        Liens().MemoAjouterLigne(QString());
    }
}

bool CommandeTestLue()
{
    return Etat().commandeLue;
}

void VerifierCommandeTest()
{
    if (!Etat().parametres.isEmpty())
        return;
    // The text is stored before the abort, which reports nothing itself; TerminerTestFichier finds
    // it there and counts the file as an error.
    Liens().FixerDernierTexteErreur(QStringLiteral("commande TEST sans paramètre"));
    Liens().AbandonSilencieux();
}

// Closes the file's line with one outcome: error, validated, failed or new. An error text takes
// precedence, and the result is then neither compared nor stored. The text must therefore be empty
// for a file that went well, and DebuterTestFichier does not empty it.
void TerminerTestFichier(double seuil)
{
    TEtat& e = Etat();
    EcrireLigneTest(e.parametres + QStringLiteral(" :: "), false);
    const QString erreur = Liens().DernierTexteErreur();
    if (!erreur.isEmpty()) {
        ++e.nbErreurs;
        const qint32 ligne = Liens().LigneErreur();
        if (ligne < 0)
            EcrireLigneTest(QStringLiteral("*** erreur = ") + erreur, true);
        else
            EcrireLigneTest(QStringLiteral("*** erreur ligne ") + QString::number(qint64(ligne) + 1) +
                                QStringLiteral(" = ") + erreur,
                            true);
        return;
    }
    const QString controle =
        Chemin(Liens().RepertoireTests(), Liens().NomFichierEtude() + QStringLiteral("tst"));
    if (QFile::exists(controle)) {
        const QString attendu = ChargerTexte(controle);
        // Validation needs identical texts. The threshold serves only to describe a gap, so a
        // difference below it still counts as a failure.
        if (attendu == e.resultat) {
            EcrireLigneTest(QStringLiteral("* validé *"), true);
        } else {
            const QString ecart = ComparerResultatsTest(attendu, e.resultat, seuil);
            // The control file stays untouched; the new result goes beside it, under the same name
            // followed by "err".
            RangerTexte(e.resultat, controle + QStringLiteral("err"));
            ++e.nbEchecs;
            EcrireLigneTest(QStringLiteral("*** erreur à la comparaison : ") + ecart, true);
        }
    } else {
        // The first result becomes the reference for later runs, and is counted as new, not as a
        // failure.
        RangerTexte(e.resultat, controle);
        ++e.nbNouveaux;
        EcrireLigneTest(QStringLiteral("!!! fichier de contrôle absent, créé"), true);
    }
}

QString ComparerResultatsTest(const QString& controle, const QString& resultat, double seuil)
{
    const QString nonMesurable = QStringLiteral("différence non mesurable");
    double maxi = 0;
    qsizetype pa = 0;
    qsizetype pb = 0;
    // Runs to the end of the longer text; the shorter one supplies 0 for its missing lines.
    while (pa < controle.size() || pb < resultat.size()) {
        const double a = pa < controle.size() ? LigneReelSuivante(controle, pa) : 0.0;
        const double b = pb < resultat.size() ? LigneReelSuivante(resultat, pb) : 0.0;
        const bool petitA = std::fabs(a) < seuil;
        const bool petitB = std::fabs(b) < seuil;
        // With only one of the two values below the threshold, a relative gap would mean nothing,
        // so the comparison stops there.
        if (petitA != petitB)
            return nonMesurable;
        if (petitA)
            continue;
        // Relative to the control value: 2.0 against 2.1 gives about 0.05, reported as about 5 %.
        // With a threshold of 0, two zeros get this far and give NaN, caught just below.
        const double ecart = std::fabs((b - a) / a);
        if (std::isnan(ecart))
            return nonMesurable;
        if (ecart > maxi)
            maxi = ecart;
    }
    if (maxi != 0)
        return QStringLiteral("différence maxi = ") + KQZR::Utils::FloatToStr(maxi * 100) +
               QStringLiteral(" %");
    // Reached when the texts differ but no compared number does, for example in a line of words,
    // which reads as 0 on both sides.
    return nonMesurable;
}

QString TerminerTests()
{
    TEtat& e = Etat();
    const QString nom = QStringLiteral("rapport_") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd__HH_mm_ss")) +
                        QStringLiteral(".txt");
    const QString rapport = Chemin(Liens().RepertoireTests(), nom);
    // The state is not reset, so the report and counters stay readable until the next
    // DebuterTests.
    RangerTexte(e.rapport, rapport);
    return QStringLiteral("fin des tests :\r\n- nb de nouveaux tests = ") + QString::number(e.nbNouveaux) +
           CRLF + QStringLiteral("- nb d'erreurs de résolution = ") + QString::number(e.nbErreurs) + CRLF +
           QStringLiteral("- nb de tests en échec = ") + QString::number(e.nbEchecs) + CRLF +
           QStringLiteral("consultez le rapport ") + rapport;
}

const QString& RapportTests()
{
    return Etat().rapport;
}

// Empty once a line has been ended, since EcrireLigneTest has moved it to the report.
const QString& LigneRapportTest()
{
    return Etat().ligne;
}

qint32 NbNouveauxTests()
{
    return Etat().nbNouveaux;
}

// A file raises at most one of the three counters, and a validated file raises none.
qint32 NbErreursResolution()
{
    return Etat().nbErreurs;
}

qint32 NbTestsEchec()
{
    return Etat().nbEchecs;
}

} // namespace UCalculsTest
