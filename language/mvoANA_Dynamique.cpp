/*
 * Reads the input lines of dynamic and seismic studies and stores what they say in the study
 * options or in the load case being filled. The OPTIONS reader is reached through a function
 * pointer that DemarrerModule installs, while the two case readers take the current line from the
 * analysis reader. A dynamic case is built over several calls, one line each, and its Dyn_etat
 * decides whether the line holds calculation times, combination times or an exciter. Times become
 * step indices of the case, so its time step is stored before the first conversion. A wrong line
 * ends through Uerr, and the code after such a call relies on not being reached.
 */
#include "language/mvoANA_Dynamique.h"

#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_MASSES.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include "model/UO_Chrgt.h"
#include "model/UO_MASSES.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace mvoANA_Dynamique {

namespace {

constexpr qint32 CodeCALSIS = 902;

// The rank of the name in the list, error 2 with the name when it is not there.
qint32 Rang(const QString& nom, const QString& liste)
{
    // The name is put in upper case, so the lists must be written in capitals. Rank 0 is a valid
    // answer; only a negative one means the name is absent.
    const qint32 r = MVOANA_G::RangMotDansListe(u'*', nom.toUpper(), liste);
    if (r < 0)
        Uerr::SignalerErreur(2, QString(), QStringLiteral(" : ") + nom);
    return r;
}

qint32 RangParametre(TAnalFic& l, const QString& motCle, const QString& liste)
{
    // The keyword is requested as mandatory (last argument true), unlike AMORT, which passes false
    // and tests the result.
    QString nom;
    MVOANA_G::LireParamNom(l, motCle, nom, true);
    return Rang(nom, liste);
}

constexpr qint32 CodeCOEF = 51;
constexpr qint32 CodeMATMASSES = 908;
constexpr qint32 CodeTEMPSCAL = 1042;
constexpr qint32 CodeTEMPSCOMBI = 1043;
constexpr qint32 CodeROTOR = 1044;
constexpr qint32 CodeFORCE = 1045;
constexpr qint32 CodePULSATION = 1046;
constexpr qint32 CodeHZ = 1047;
constexpr qint32 CodeTRMN = 1048;
constexpr qint32 CodePHASE = 1049;
constexpr qint32 CodeVARCH = 1050;
constexpr qint32 CodeCST = 1051;
constexpr qint32 CodeLIN = 1052;
constexpr qint32 CodeACC = 1053;
constexpr qint32 CodeTEMPS = 1054;
constexpr qint32 CodeDIR = 1055;
constexpr qint32 CodeQ = 1056;
constexpr qint32 CodeMASSEMODMIN = 1057;
constexpr qint32 CodeSEISME = 1079;

// The text of the line under reading, for the suffix of 109 and 110.
QString TexteLigne(const TAnalFic& l)
{
    return l.Li.trimmed();
}

// The noreturn promise lets callers go on without a return or an else. It holds only as long as
// Uerr::SignalerErreur raises.
[[noreturn]] void Erreur(qint32 code, const TAnalFic& l, const QString& detail = QString())
{
    Uerr::SignalerErreur(code, QString(), detail.isEmpty() ? TexteLigne(l) : TexteLigne(l) + u' ' + detail);
}

// Up to n reals (at least one), each read as an expression.
qint32 LireReels(TAnalFic& l, double* v, qint32 n)
{
    // Reading stops at the first item that is not a number, and the count says how many entries
    // are valid, 0 included. Callers must judge by this count and not by the values.
    qint32 k = 0;
    while (k < n && l.LireNbr(v[k], false))
        ++k;
    return k;
}

// A step index of the case from a time in the time unit.
qint32 Pas(const TChrgt* ch, double t)
{
    return ch->DynNormerTemps(t * UUnites::FacteurTemps());
}

// Reads TEMPSCAL with step, start, end and an optional reference time, which must come before the
// other lines of the case because they are converted and checked against what is stored here.
void LireTempsCalcul(TAnalFic& l, TChrgt* ch)
{
    if (!l.LireMotAttendu(CodeTEMPSCAL))
        Erreur(109, l);
    double v[4] = {};
    const qint32 n = LireReels(l, v, 4);
    // Writing the tests as !(a > b) also refuses a value that is not a number, which a plain a <=
    // b would let through.
    if (n < 3 || !(v[0] > 0) || v[1] < 0 || !(v[1] < v[2]))
        Erreur(110, l);
    // The step goes in before the calls to Pas, since a time has no step index until the case
    // knows its step.
    ch->DynPasDeTemps = v[0] * UUnites::FacteurTemps();
    ch->DynPasTempsDebCal = Pas(ch, v[1]);
    ch->DynPasTempsFinCal = Pas(ch, v[2]);
    // Two different times may fall on one step, for example 1 and 1.01 with a step of 0.1, so the
    // order is tested again on the indices.
    if (ch->DynPasTempsDebCal >= ch->DynPasTempsFinCal)
        Erreur(110, l);
    ch->Dyn_etat = 1;
    // -1 stands for no reference step; it is replaced only when a fourth value is given.
    ch->DynPasTempsReference = -1;
    // A reference time reduces the combination to that single step. The state then jumps from 1 to
    // 3, so no TEMPSCOMBI line is read and the next line is taken as an exciter.
    if (n == 4) {
        const qint32 r = Pas(ch, v[3]);
        if (v[3] < v[1] || v[3] > v[2] || r < ch->DynPasTempsDebCal || r > ch->DynPasTempsFinCal)
            Erreur(110, l);
        ch->DynPasTempsReference = r;
        ch->DynPasTempsDebCombi = r;
        ch->DynPasTempsFinCombi = r;
        ch->DynNbVecCombi = 1;
        ch->Dyn_etat = 3;
    }
}

// Reads TEMPSCOMBI with its two times, which must lie inside the calculation range already stored.
// State 3 then opens the exciter lines.
void LireTempsCombi(TAnalFic& l, TChrgt* ch)
{
    if (!l.LireMotAttendu(CodeTEMPSCOMBI))
        Erreur(109, l);
    double v[2] = {};
    if (LireReels(l, v, 2) != 2)
        Erreur(110, l);
    const qint32 a = Pas(ch, v[0]), b = Pas(ch, v[1]);
    // Equal steps are accepted and give a combination of one vector.
    if (a > b || a < ch->DynPasTempsDebCal || b > ch->DynPasTempsFinCal)
        Erreur(110, l);
    ch->DynPasTempsDebCombi = a;
    ch->DynPasTempsFinCombi = b;
    // Both ends count: steps 100 to 150 make 51 vectors.
    ch->DynNbVecCombi = b - a + 1;
    ch->Dyn_etat = 3;
}

// The two values of a start-end pair (the end the start when one is given).
void LirePaire(TAnalFic& l, double& a, double& b, bool nonNuls, const QString& manque)
{
    // nonNuls chooses the rule for both values: true refuses zero but accepts negatives, as for a
    // force coefficient; false refuses negatives but accepts zero, as for a pulsation. A single 5
    // gives the pair 5, 5.
    double v[2] = {};
    const qint32 n = LireReels(l, v, 2);
    if (n == 0)
        Erreur(110, l, manque);
    if (n == 1)
        v[1] = v[0];
    for (double x : v)
        if (nonNuls ? x == 0 : x < 0)
            Erreur(110, l, manque);
    a = v[0];
    b = v[1];
}

// The keywords are expected in the order COEF, PULSATION, PHASE, then VARCH, which alone may be
// left out.
void LireHarmonique(TAnalFic& l, TExcit& e)
{
    if (!l.LireMotAttendu(CodeCOEF))
        Erreur(110, l, QStringLiteral("(manque cde COEF)"));
    LirePaire(l, e.CoefForceDeb, e.CoefForceFin, true, QStringLiteral("(manque cde COEF)"));
    if (!l.LireMotAttendu(CodePULSATION))
        Erreur(110, l, QStringLiteral("(manque cde PULSATION)"));
    // Without a unit word the value is in radians per second, so 62.832 becomes 10 Hz. HZ leaves
    // it as it is, and TRMN counts per minute, so 600 also becomes 10 Hz.
    double facteur = 1 / (2 * std::numbers::pi);
    if (l.LireMotAttendu(CodeHZ))
        facteur = 1;
    else if (l.LireMotAttendu(CodeTRMN))
        facteur = 1.0 / 60;
    double f0 = 0, f1 = 0;
    LirePaire(l, f0, f1, false, QStringLiteral("(manque cde PULSATION)"));
    // Frequencies are stored in hertz (the cycles unit's factor is 1 for HZ).
    e.PulsationFreqDeb = f0 * facteur;
    e.PulsationFreqFin = f1 * facteur;
    // A difference below 1e-5 Hz counts as a constant frequency. This also keeps LireExcitateur
    // from dividing by a zero PulsAlpha.
    e.PulsVar = std::abs(e.PulsationFreqFin - e.PulsationFreqDeb) >= 1e-5;
    if (!l.LireMotAttendu(CodePHASE))
        Erreur(110, l, QStringLiteral("(manque cde PHASE)"));
    // The phase must be written even when it is 0, and a negative one is refused.
    double phase = 0;
    if (!l.LireNbr(phase, false) || phase < 0)
        Erreur(110, l, QStringLiteral("(manque cde PHASE)"));
    e.PulsationPhase = phase * UUnites::FacteurAngle();
    e.PulsationModeVariationEff = 0;
    if (l.LireMotAttendu(CodeVARCH)) {
        const qint32 m = l.LireMotReserve();
        if (m == CodeCST)
            e.PulsationModeVariationEff = 0;
        else if (m == CodeLIN)
            e.PulsationModeVariationEff = 1;
        else if (m == CodeACC)
            e.PulsationModeVariationEff = 2;
        else
            Erreur(110, l, QStringLiteral("(paramètre VARCH inconnu)"));
    }
}

// Reads a table name and a coefficient, then stores the scaled accelerations in the exciter. It
// must run before the end step is worked out, which depends on the number of values.
void LireSeisme(TAnalFic& l, TChrgt* ch, TExcit& e)
{
    const QString nom = l.LireNom().toUpper();
    if (nom.isEmpty())
        Uerr::SignalerErreur(177);
    QString texte;
    // The table's text comes through a link that may not be set, so the link is tested before it
    // is called; either failure gives error 177.
    const auto& table = UGlobAnalyse::LiensDocument.TexteTable;
    if (!table || !table(nom, texte))
        Uerr::SignalerErreur(177, QString(), nom);
    const TAccelerogramme a = LireAccelerogramme(texte);
    if (a.LigneIllisible > 0)
        Uerr::ErreurTexte(QStringLiteral("Accélérogramme ") + nom +
                          QStringLiteral(" : table illisible, ligne ") + QString::number(a.LigneIllisible));
    // The values are applied one per calculation step, without interpolation, so the two steps
    // must agree within 1e-6.
    if (std::abs(a.Pas - ch->DynPasDeTemps) > 1e-6)
        Uerr::ErreurTexte(
            QString::asprintf("Le pas de temps de la table %s (%.3f s) diffère du pas de temps de "
                              "calcul (%.3f s)",
                              nom.toUtf8().constData(), a.Pas, ch->DynPasDeTemps));
    double coef = 0;
    if (!l.LireNbr(coef, true))
        Uerr::ErreurTexte(QStringLiteral("Accélérogramme ") + nom +
                          QStringLiteral(" : coefficient manquant"));
    e.AccelSeisme = a.Valeurs;
    for (double& x : e.AccelSeisme)
        x *= coef;
}

// Reads one exciter: its type, the number of the load case it applies, the data of its type, then
// TEMPS. The exciter is built in a local variable and joins the case only once the whole of it is
// accepted.
void LireExcitateur(TAnalFic& l, TChrgt* ch)
{
    const qint32 mot = l.LireMotReserve();
    TExcit e;
    if (mot == CodeROTOR)
        e.TypeExcit = 0;
    else if (mot == CodeFORCE)
        e.TypeExcit = 1;
    else if (mot == CodeSEISME)
        e.TypeExcit = 2;
    else
        Erreur(110, l);
    qint32 numero = 0;
    const bool lu = l.LireNbr(numero, true);
    // The lookup ignores the sign of the number, while the error message shows it as read.
    TChrgt* cas = lu ? UO_Chrgt::TrouverChrgt(std::abs(numero), 0) : nullptr;
    if (!cas)
        Uerr::SignalerErreur(110, QString(),
                             QStringLiteral("(ROTOR/FORCE/SEISME, chargement inconnu : ") +
                                 (lu ? QString::number(numero) : QString()) + u')');
    // An exciter loads the system with a static case's column.
    if (cas->FChKC == 12 || cas->FChKC == 13 || cas == ch)
        Erreur(110, l);
    e.ChrgtExcit = cas;
    if (e.TypeExcit == 2)
        LireSeisme(l, ch, e);
    else
        LireHarmonique(l, e);
    if (!l.LireMotAttendu(CodeTEMPS))
        Erreur(110, l, QStringLiteral("(manque TEMPS)"));
    double t[2] = {};
    // An earthquake takes only a start time, because its table fixes the duration; the other types
    // need a start and an end.
    const qint32 n = LireReels(l, t, e.TypeExcit == 2 ? 1 : 2);
    if (n < (e.TypeExcit == 2 ? 1 : 2) || t[0] < 0)
        Erreur(110, l, QStringLiteral("(manque TEMPS)"));
    e.PasTempsDeb = Pas(ch, t[0]);
    // With 500 accelerations starting at step 10, the last one falls on step 509.
    e.PasTempsFin = e.TypeExcit == 2 ? e.PasTempsDeb + qint32(e.AccelSeisme.size()) - 1 : Pas(ch, t[1]);
    if (e.PasTempsFin - e.PasTempsDeb <= 0)
        Erreur(110, l, QStringLiteral("durée <= 0 sur excitateur"));
    // For a rotor whose frequency varies, the angular speed is linear in time: PulsAlpha * t +
    // PulsBeta. Its coefficients are prepared once here. The duration check above keeps t1 - t0
    // from being zero.
    if (e.TypeExcit == 0 && e.PulsVar) {
        const double f0 = e.PulsationFreqDeb, f1 = e.PulsationFreqFin;
        const double t0 = ch->PasDeTemps2Temps(e.PasTempsDeb), t1 = ch->PasDeTemps2Temps(e.PasTempsFin);
        // A law in the pulsation's ratio needs a pulsation at the end.
        if (e.PulsationModeVariationEff != 0 && f1 == 0)
            Erreur(110, l, QStringLiteral("(PULSATION finale nulle)"));
        e.PulsAlpha = 2 * std::numbers::pi * (f1 - f0) / (t1 - t0);
        e.PulsBeta = 2 * std::numbers::pi * f0 - e.PulsAlpha * t0;
        // Integrating the speed gives the angle PulsAlpha * t² / 2 + PulsBeta * t + PulsGamma;
        // this constant makes it equal to the given phase at t0.
        e.PulsGamma = e.PulsationPhase - t0 * (e.PulsAlpha * t0 / 2 + e.PulsBeta);
        // The time at which the speed would be zero. From 5 Hz at 0 s to 10 Hz at 5 s it is -5 s
        // and PulsDenT1Tz is 10 s, so at the start (0 + 5) / 10 = 0.5, the ratio of 5 Hz to 10 Hz.
        e.PulsTz = -e.PulsBeta / e.PulsAlpha;
        e.PulsDenT1Tz = t1 - e.PulsTz;
    }
    ch->DynExcitateurs.push_back(std::move(e));
}

} // namespace

// Callers must look at LigneIllisible first: after a failure, Valeurs still holds the pairs read
// before the bad line.
TAccelerogramme LireAccelerogramme(const QString& texte)
{
    TAccelerogramme a;
    std::vector<double> temps;
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (qint32 i = 0; i < lignes.size(); ++i) {
        QString ligne = lignes[i];
        // A semicolon starts a comment. Lines left empty are skipped but still counted, so the
        // reported number matches the text.
        const qsizetype c = ligne.indexOf(QLatin1Char(';'));
        if (c >= 0)
            ligne.truncate(c);
        ligne = ligne.trimmed();
        if (ligne.isEmpty())
            continue;
        const QStringList champs = ligne.split(QRegularExpression(QStringLiteral("[\\s\\t]+")));
        bool ok1 = false, ok2 = false;
        // Exactly two fields are required; with any other count both flags stay false and the line
        // is refused. The decimal sign must be a point.
        const double t = champs.size() == 2 ? champs[0].toDouble(&ok1) : 0;
        const double v = champs.size() == 2 ? champs[1].toDouble(&ok2) : 0;
        // The first two times set the step and each later gap is compared with it: 0, 0.01, 0.03
        // fails at the third line.
        const bool pasRegulier = temps.size() < 2 || std::abs((t - temps.back()) - a.Pas) <= 1e-6;
        if (!ok1 || !ok2 || !std::isfinite(t) || !std::isfinite(v) ||
            (!temps.empty() && !(t > temps.back())) || !pasRegulier) {
            a.LigneIllisible = i + 1;
            return a;
        }
        if (temps.size() == 1)
            a.Pas = t - temps[0];
        temps.push_back(t);
        a.Valeurs.push_back(v);
    }
    // One pair gives no step. Even an empty text splits into one line, so the number stored here
    // is at least 1 and reads as a failure.
    if (temps.size() < 2)
        a.LigneIllisible = qint32(lignes.size());
    return a;
}

void LireExcitationDynamique(TChrgt* ch)
{
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    if (ch->Dyn_etat == 0)
        LireTempsCalcul(l, ch);
    else if (ch->Dyn_etat == 1)
        LireTempsCombi(l, ch);
    else
        LireExcitateur(l, ch);
    // Only blanks or a comment may follow the data.
    l.SautBlancs();
    if (!l.FinLigne() && l.CarPC() != u';')
        Uerr::SignalerErreur(12);
}

void LireLigneMatMasses(TChrgt* ch)
{
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    // The pointer doubles as the mark that the line was read. It is set only after all the checks,
    // so a refused line leaves the case unchanged.
    if (ch->SisMatMasses)
        Uerr::SignalerErreur(108);
    auto manque = [](const char* partie) { Uerr::SignalerErreur(107, QString(), QString::fromUtf8(partie)); };
    if (!l.LireMotAttendu(CodeMATMASSES))
        manque("prm MATMASSES");
    qint32 n = 0;
    if (!l.LireNbr(n, true))
        manque("n° MATMASSES");
    TMatMasses* mm = UA_MASSES::MatMassesDeNumero(n);
    if (!mm)
        Uerr::SignalerErreur(107, QString(), QString::number(n) + QStringLiteral(" : n° MATMASSES inconnu"));
    if (!l.LireMotAttendu(CodeDIR))
        manque("prm DIR");
    const qint32 axe = l.LireMotReserve();
    if (axe != CodesMots::CodeX && axe != CodesMots::CodeY && axe != CodesMots::CodeZ)
        manque("axe DIR");
    // A plane problem has X and its vertical axis.
    if (UOptionsEtude::ProblemePlan && axe != CodesMots::CodeX &&
        axe != (UOptionsEtude::TypeStructure == 2 ? CodesMots::CodeZ : CodesMots::CodeY))
        manque("axe DIR");
    if (!l.LireMotAttendu(CodeQ))
        manque("prm Q");
    double q = 0;
    // The negated test also refuses a value that is not a number.
    if (!l.LireNbr(q, false) || !(q >= 0.01))
        manque("valeur prm Q");
    if (!l.LireMotAttendu(CodeMASSEMODMIN))
        manque("prm MASSEMODMIN");
    double r = 0;
    // A fraction like the ratios it is compared with: a percent would keep no mode.
    if (!l.LireNbr(r, false) || !(r >= 0) || r > 1)
        manque("valeur prm MASSEMODMIN");
    l.SautBlancs();
    if (!l.FinLigne() && l.CarPC() != u';')
        Uerr::SignalerErreur(12);
    ch->SisMatMasses = mm;
    // Gives 0, 1 or 2, which requires the codes of X, Y and Z to follow one another.
    ch->SisDir0 = axe - CodesMots::CodeX;
    ch->SisQ = q;
    ch->SisMassModMin = r;
}

void LireOptionsDynamiques(qint32 code)
{
    using namespace UOptionsEtude;
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    // 1.
    OptionDynamique = true;
    EtatEtude = code == CodeCALSIS ? 2 : 1;
    // 2.
    qint32 modes = 0;
    MVOANA_G::LireParamEntier(l, QStringLiteral("NBMODES"), modes, true);
    if (modes < 1)
        Uerr::SignalerErreur(106, QString(), QStringLiteral(" : NBMODES"));
    NbModes = modes;
    // 3. Without AMORT the modes stand undamped (a constant ratio of 0).
    QString nom;
    AmortissementAbsent = !MVOANA_G::LireParamNom(l, QStringLiteral("AMORT"), nom, false);
    // The options are global, so mode and value are reset before reading and nothing remains from
    // earlier lines.
    ModeAmortissement = 0;
    ValeurAmortissement = 0;
    if (!AmortissementAbsent) {
        const qint32 rang = MVOANA_G::RangMotDansListe(u'*', nom.toUpper(), QStringLiteral("VAL*ELT*FREQ"));
        if (rang < 0)
            Uerr::SignalerErreur(106, QString(), QStringLiteral(" : AMORT : ") + nom);
        ModeAmortissement = rang;
        // Only the first mode, VAL, is followed by a number on this line.
        if (rang == 0 && !l.LireNbr(ValeurAmortissement, true))
            Uerr::SignalerErreur(106, QString(), QStringLiteral(" : AMORT : ") + nom);
    }
    // 4.
    if (EtatEtude != 2)
        return;
    // Damping is optional for CALDYN but required for a seismic study.
    if (AmortissementAbsent)
        Uerr::SignalerErreur(106, QString(), QStringLiteral(" : AMORT : "));
    // 5.
    TParametresSismiques& p = ParametresSismiques;
    // p refers to the global parameters, so each value takes effect as soon as it is read.
    MVOANA_G::LireParamEntier(l, QStringLiteral("ZS"), p.ZS, true);
    MVOANA_G::LireParamReel(l, QStringLiteral("AN"), p.AN, true);
    const double t = UUnites::FacteurTemps();
    // An acceleration is a length over a time squared: with a length factor of 0.01 and a time
    // factor of 1, 250 is stored as 2.5.
    p.AN *= UUnites::FacteurLongueur() / (t * t);
    MVOANA_G::LireParamReel(l, QStringLiteral("TAU"), p.TAU, true);
    // The rank has a meaning only together with ModeEC, since the same rank stands for B in one
    // list and S1 in the other.
    p.GEOL = RangParametre(l, QStringLiteral("GEOL"),
                           ModeEC ? QStringLiteral("A*B*C*D*E") : QStringLiteral("S0*S1*S2*S3"));
    p.AXEG = RangParametre(l, QStringLiteral("AXEG"), QStringLiteral("X*Y*Z"));
    p.COMBIREP = RangParametre(l, QStringLiteral("COMBIREP"), QStringLiteral("SRSS*CQC*ADD"));
    p.TYPESPECTRE = RangParametre(l, QStringLiteral("TYPESPECTRE"), QStringLiteral("DSGN*ELAS"));
}

void DemarrerModule()
{
    mvoANA::LireOptionsDynamiques = LireOptionsDynamiques;
}

void ArreterModule()
{
    mvoANA::LireOptionsDynamiques = nullptr;
}

} // namespace mvoANA_Dynamique
