#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// What the PARAMS analyser reads of a line. The command reader (TAnalFic) gives it through
// language/UO_Analfic's TLecteurParamsAnalFic.
class TLecteurParams
{
public:
    virtual ~TLecteurParams() = default;
    virtual QString LireNom() = 0;
    virtual QChar LireCar(bool arretCommentaire) = 0;
    virtual bool LireNbr(qint32& n, bool nonNul) = 0;
    virtual bool LireNbr(double& x, bool nonNul) = 0;
};

// The calculation parameters (eigenvalue solver settings and the partial factors of the Eurocode
// checks) and the per-bar parameter sets, set by the PARAMS keyword and by the file
// "PARAMS_CALCUL_DEFAUTS.TXT". Errors go through the analysis error routine (Uerr), which stops
// the reading.

// The sixteen partial factors, in the order the section checks read them.
struct TCoefsPartiels
{
    double EC3_SEC_GAMM0 = 1.0;
    double EC3_SEC_GAMM1 = 1.0;
    double EC3_SEC_GAMM2 = 1.25;
    double EC3_ASS_GAMM2 = 1.25;
    double EC5_SEC_GAMMAM_BM = 1.3;
    double EC5_SEC_GAMMAM_LC = 1.25;
    double EC5_SEC_GAMMAM_LVL = 1.2;
    double EC5_ASS_GAMMAM_BOIS = 1.3;
    double EC6_SEC_GAMMAM_MACO = 2.8;
    double EC9_SEC_GAMM1 = 1.1;
    double EC9_SEC_GAMM2 = 1.25;
    double EC9_ASS_GAMM2 = 1.25;
    double EC9_ASS_GAMMP = 1.25;
    double EC9_ASS_GAMMW = 1.25;
    double EC9_ASS_GAMMS = 1.25;
    double EC9_ASS_GAMMA = 3.0;

    static constexpr qint32 Nombre = 16;
    // Factor i (0 .. 15) in the stored order.
    double Coef(qint32 i) const;
    bool operator==(const TCoefsPartiels&) const = default;
};

// The global parameters.
struct TParamsCalcul
{
    qint32 VP_NVL = 2;       // Lanczos vectors per eigenvalue sought
    qint32 VP_SPCTR_DYN = 0; // part of the spectrum sought, dynamic study ("LA" .. "BE")
    qint32 VP_SPCTR_FLB = 2; // part of the spectrum sought, buckling study
    double VP_TOL = 0;       // convergence tolerance of the eigenvalue solver
    TCoefsPartiels Coefs;

    bool operator==(const TParamsCalcul&) const = default;
};

// A per-bar parameter set.
struct TparamsBarres
{
    double RaidVertAmeEAx = 0; // spacing of the vertical web stiffeners, m
    double RaidVertAmeIsb = 0; // second moment of area of those stiffeners, m^4
    qint32 PBclasserv13 = 2;   // service class 1 .. 3
    double KcrSection = 0.67;  // cracking factor of the section

    bool operator==(const TparamsBarres&) const = default;
};

namespace UParams {

// The parameters in force.
extern TParamsCalcul ParamsCalcul;
// The defaults that every analysis starts from: the built-in values, changed by the file of
// defaults at program start.
extern TParamsCalcul ParamsCalculDefaut;
extern TparamsBarres ParamsBarresDefaut;
// The sets of the model; index 0 holds the default set after InitialiserParamsCalcul.
extern std::vector<TparamsBarres> ParamsBarres;
// The set given to bars created from now on.
extern qint32 IxParamsBarresCourant;

// The key tables, in the form of CodeMotCle.
QString TableClesParams();
QString TableClesParamsBarres();
// The spectrum text of a code 0 .. 4 ("LA", "SA", "LM", "SM", "BE"); empty outside.
QString TexteSpectre(qint32 code);

// NAME=value pairs of the current line: mode 1 the global parameters, mode 3 a per-bar set (the
// first identical set becomes current, else the set is appended); any other mode reports
// codeErreur.
void AnalyserParamsCalcul(qint32 mode, TLecteurParams& af, qint32 codeErreur);
// A reader of one line of text for the file of defaults: the command reader's, installed by the
// language folder's start (the model sits below the language).
extern std::function<std::unique_ptr<TLecteurParams>(const QString& ligne)> ProcLecteurLigne;
// Start of an analysis: the defaults, one set, set 0 current.
void InitialiserParamsCalcul();
// Program start: "PARAMS_CALCUL_DEFAUTS.TXT" of the program folder, line 1 the global parameters,
// line 2 the default bar set; what it gives becomes the defaults of every analysis. An error in a
// line is reported and leaves that line's values at their previous defaults.
void LireParamsCalculDefauts();
// One line per set: "P%d : RaidVertAmeEAx (m)= ... - KcrSection= ...", each followed by CR LF.
QString ListerParamsBarres();
// Module end: the built-in defaults back, no set.
void LibererParamsCalcul();

} // namespace UParams
