/*
 * Reads NAME=value pairs against two key tables, checks each value against its range and stores it
 * in the global parameters or in a bar set. The key tables supply a numeric code, and the code
 * selects the row with the bounds and then the field to write. The defaults file goes through the
 * same parser: LireParamsCalculDefauts starts from the built-in values, reads two lines and keeps
 * the result as the defaults. InitialiserParamsCalcul then copies those defaults into the working
 * globals at the start of an analysis, so the reader hook must be installed and the defaults read
 * before the first one.
 */
#include "model/UParams.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <cmath>
#include <memory>

using namespace KQZR::StringUtils;

double TCoefsPartiels::Coef(qint32 i) const
{
    // The position in this array is the index callers pass, and it differs from the order of the
    // key codes: Coef(8) is the EC6 masonry factor, placed before the EC9 ones although its key
    // code, 51, is the highest. Keep exactly Nombre entries, since a missing one would be a null
    // member pointer.
    static constexpr double TCoefsPartiels::*ordre[Nombre] = {
        &TCoefsPartiels::EC3_SEC_GAMM0,       &TCoefsPartiels::EC3_SEC_GAMM1,
        &TCoefsPartiels::EC3_SEC_GAMM2,       &TCoefsPartiels::EC3_ASS_GAMM2,
        &TCoefsPartiels::EC5_SEC_GAMMAM_BM,   &TCoefsPartiels::EC5_SEC_GAMMAM_LC,
        &TCoefsPartiels::EC5_SEC_GAMMAM_LVL,  &TCoefsPartiels::EC5_ASS_GAMMAM_BOIS,
        &TCoefsPartiels::EC6_SEC_GAMMAM_MACO, &TCoefsPartiels::EC9_SEC_GAMM1,
        &TCoefsPartiels::EC9_SEC_GAMM2,       &TCoefsPartiels::EC9_ASS_GAMM2,
        &TCoefsPartiels::EC9_ASS_GAMMP,       &TCoefsPartiels::EC9_ASS_GAMMW,
        &TCoefsPartiels::EC9_ASS_GAMMS,       &TCoefsPartiels::EC9_ASS_GAMMA};
    return i >= 0 && i < Nombre ? this->*ordre[i] : 0;
}

namespace UParams {

TParamsCalcul ParamsCalcul;
TParamsCalcul ParamsCalculDefaut;
TparamsBarres ParamsBarresDefaut;
std::vector<TparamsBarres> ParamsBarres;
qint32 IxParamsBarresCourant = 0;
std::function<std::unique_ptr<TLecteurParams>(const QString& ligne)> ProcLecteurLigne;

namespace {

// One key: its code, whether it is read as an integer, and its accepted range (bounds included).
struct TDefParam
{
    qint32 code;
    const char* cle;
    bool entier;
    double mini;
    double maxi;
};

// A code ties three places together: this row, the key text built from it, and the case in
// EntierParams or ChampParams. The parser dereferences the returned pointer without a test, so a
// new row needs its case in the function that matches its entier flag.
constexpr TDefParam DefsParams[] = {
    {1, "VP_NVL", true, 1, 2147483647},
    {2, "VP_SPCTR_DYN", true, 0, 4},
    {3, "VP_SPCTR_FLB", true, 0, 4},
    {4, "VP_TOL", false, 0, 1},
    {21, "EC3_SEC_GAMM0", false, 0.5, 10},
    {22, "EC3_SEC_GAMM1", false, 0.5, 10},
    {23, "EC3_SEC_GAMM2", false, 0.5, 10},
    {24, "EC3_ASS_GAMM2", false, 0.5, 10},
    {31, "EC5_SEC_GAMMAM_BM", false, 0.5, 10},
    {32, "EC5_SEC_GAMMAM_LC", false, 0.5, 10},
    {33, "EC5_SEC_GAMMAM_LVL", false, 0.5, 10},
    {34, "EC5_ASS_GAMMAM_BOIS", false, 0.5, 10},
    {41, "EC9_SEC_GAMM1", false, 0.5, 10},
    {42, "EC9_SEC_GAMM2", false, 0.5, 10},
    {43, "EC9_ASS_GAMM2", false, 0.5, 10},
    {44, "EC9_ASS_GAMMP", false, 0.5, 10},
    {45, "EC9_ASS_GAMMW", false, 0.5, 10},
    {46, "EC9_ASS_GAMMS", false, 0.5, 10},
    {47, "EC9_ASS_GAMMA", false, 0.5, 10},
    {51, "EC6_SEC_GAMMAM_MACO", false, 1.5, 3.3},
};

// Code 11 is the one integer row, which lets the parser store an integer straight into
// PBclasserv13. Bounds apply to the number as typed, before the conversion of 13 and 14 to metres.
constexpr TDefParam DefsParamsBarres[] = {
    {11, "CLASSERV", true, 1, 3},
    {12, "KCRSECTION", false, 0.66, 1},
    {13, "RAIDVERTAMEEAX", false, 0, 1e9},
    {14, "RAIDVERTAMEISB", false, 0, 1e9},
};

template <size_t N> QString TableCles(const TDefParam (&defs)[N])
{
    QString s;
    // Builds the text CodeMotCle searches, for example "01$VP_NVL$$02$VP_SPCTR_DYN$$"; codes are
    // padded to two digits.
    for (const TDefParam& d : defs)
        s += QString::asprintf("%02d", int(d.code)) + QLatin1Char('$') + QLatin1String(d.cle) +
             QLatin1String("$$");
    return s;
}

template <size_t N> const TDefParam* Definition(const TDefParam (&defs)[N], qint32 code)
{
    for (const TDefParam& d : defs)
        if (d.code == code)
            return &d;
    return nullptr;
}

double* ChampParams(TParamsCalcul& p, qint32 code)
{
    // Returns an address inside p, so a write through it changes the caller's object. The integer
    // codes 1 to 3 give nullptr here and belong to EntierParams.
    TCoefsPartiels& c = p.Coefs;
    switch (code) {
    case 4:
        return &p.VP_TOL;
    case 21:
        return &c.EC3_SEC_GAMM0;
    case 22:
        return &c.EC3_SEC_GAMM1;
    case 23:
        return &c.EC3_SEC_GAMM2;
    case 24:
        return &c.EC3_ASS_GAMM2;
    case 31:
        return &c.EC5_SEC_GAMMAM_BM;
    case 32:
        return &c.EC5_SEC_GAMMAM_LC;
    case 33:
        return &c.EC5_SEC_GAMMAM_LVL;
    case 34:
        return &c.EC5_ASS_GAMMAM_BOIS;
    case 41:
        return &c.EC9_SEC_GAMM1;
    case 42:
        return &c.EC9_SEC_GAMM2;
    case 43:
        return &c.EC9_ASS_GAMM2;
    case 44:
        return &c.EC9_ASS_GAMMP;
    case 45:
        return &c.EC9_ASS_GAMMW;
    case 46:
        return &c.EC9_ASS_GAMMS;
    case 47:
        return &c.EC9_ASS_GAMMA;
    case 51:
        return &c.EC6_SEC_GAMMAM_MACO;
    default:
        return nullptr;
    }
}

qint32* EntierParams(TParamsCalcul& p, qint32 code)
{
    switch (code) {
    case 1:
        return &p.VP_NVL;
    case 2:
        return &p.VP_SPCTR_DYN;
    case 3:
        return &p.VP_SPCTR_FLB;
    default:
        return nullptr;
    }
}

// Reads one line of the file of defaults; an error is reported (by the error routine) and the
// values of that line are dropped.
void LireLigneDefauts(const QString& ligne, qint32 mode)
{
    // The parser writes global values as it meets them, so a line whose second pair is bad has
    // already changed the first. These copies let the catch put the whole state back.
    const TParamsCalcul params = ParamsCalcul;
    const std::vector<TparamsBarres> jeux = ParamsBarres;
    const qint32 ix = IxParamsBarresCourant;
    try {
        if (!ProcLecteurLigne)
            throw Exception(QStringLiteral("erreur conception : lecteur de lignes non installé"));
        const std::unique_ptr<TLecteurParams> af = ProcLecteurLigne(ligne);
        AnalyserParamsCalcul(mode, *af, 190);
    } catch (const EAbandonSilencieux&) {
        ParamsCalcul = params;
        ParamsBarres = jeux;
        IxParamsBarresCourant = ix;
    }
}

} // namespace

QString TableClesParams()
{
    return TableCles(DefsParams);
}

QString TableClesParamsBarres()
{
    return TableCles(DefsParamsBarres);
}

QString TexteSpectre(qint32 code)
{
    static const char* const textes[5] = {"LA", "SA", "LM", "SM", "BE"};
    // The limits match the 0 to 4 range of the two spectrum keys; the buckling default, 2, gives
    // "LM".
    return code >= 0 && code < 5 ? QString::fromLatin1(textes[code]) : QString();
}

void AnalyserParamsCalcul(qint32 mode, TLecteurParams& af, qint32 codeErreur)
{
    if (mode != 1 && mode != 3) {
        Uerr::SignalerErreur(codeErreur);
        return;
    }
    // A bar set starts from the defaults, not from the current set, so keys left out of the line
    // return to their default values.
    TparamsBarres jeu = ParamsBarresDefaut;
    const QString table = mode == 1 ? TableClesParams() : TableClesParamsBarres();
    for (;;) {
        const QString nom = af.LireNom();
        if (nom.isEmpty())
            break;
        const qint32 code = CodeMotCle(table, nom);
        const TDefParam* def = mode == 1 ? Definition(DefsParams, code) : Definition(DefsParamsBarres, code);
        if (!def) {
            Uerr::SignalerErreur(191, nom);
            return;
        }
        if (af.LireCar(true) != u'=')
            Uerr::SignalerErreur(9, nom);
        if (def->entier) {
            qint32 v = 0;
            if (!af.LireNbr(v, false) || v < def->mini || v > def->maxi)
                Uerr::SignalerErreur(2, nom);
            if (mode == 1)
                *EntierParams(ParamsCalcul, code) = v;
            else
                jeu.PBclasserv13 = v;
        } else {
            double v = 0;
            // Written so that NaN is refused too.
            if (!af.LireNbr(v, false) || !(v >= def->mini && v <= def->maxi))
                Uerr::SignalerErreur(2, nom);
            // Global values take effect at once, pair by pair, whereas a bar set stays local until
            // the line has been read to its end.
            if (mode == 1) {
                *ChampParams(ParamsCalcul, code) = v;
            } else if (code == 12) {
                jeu.KcrSection = v;
            } else if (code == 13) {
                jeu.RaidVertAmeEAx = v * UUnites::FacteurLongueur();
            } else {
                // A second moment of area scales with the fourth power of the length unit: with a
                // factor of 0.01, 250 becomes 250 × 1e-8 = 2.5e-6 m^4.
                jeu.RaidVertAmeIsb = v * std::pow(UUnites::FacteurLongueur(), 4);
            }
        }
    }
    if (mode != 3)
        return;
    // Comparison is exact on all fields. Sets are appended and never reordered here, so an index
    // already given to a bar keeps its meaning.
    for (size_t i = 0; i < ParamsBarres.size(); ++i)
        if (ParamsBarres[i] == jeu) {
            IxParamsBarresCourant = qint32(i);
            return;
        }
    ParamsBarres.push_back(jeu);
    IxParamsBarresCourant = qint32(ParamsBarres.size()) - 1;
}

void InitialiserParamsCalcul()
{
    ParamsCalcul = ParamsCalculDefaut;
    // Leaves a single set, so indexes above 0 from an earlier analysis no longer refer to
    // anything.
    ParamsBarres.assign(1, ParamsBarresDefaut);
    IxParamsBarresCourant = 0;
}

void LireParamsCalculDefauts()
{
    ParamsCalculDefaut = TParamsCalcul();
    ParamsBarresDefaut = TparamsBarres();
    // Must precede the parsing: it fills set 0 and gives LireLigneDefauts a valid state to return
    // to on error.
    InitialiserParamsCalcul();
    QString texte;
    try {
        ChargerFichier(KQZR::Utils::CheminFichierDonnees(QStringLiteral("PARAMS_CALCUL_DEFAUTS.TXT")),
                       ModeLecturePartagee, texte);
    } catch (const EErreurFichier& e) {
        KQZR::Utils::MessageSouris(e.Message());
        // After the message, the same steps go on with an empty text.
        texte.clear();
    }
    texte = StrSansCommentaires(texte, false);
    LireLigneDefauts(Rogner(StrLigne(0, texte)), 1);
    // Saved now because the final InitialiserParamsCalcul overwrites ParamsCalcul from this
    // default.
    ParamsCalculDefaut = ParamsCalcul;
    LireLigneDefauts(Rogner(StrLigne(1, texte)), 3);
    // Every analysis starts again from what the file gave, its bar set as set 0.
    ParamsBarresDefaut = ParamsBarres[size_t(IxParamsBarresCourant)];
    InitialiserParamsCalcul();
}

QString ListerParamsBarres()
{
    QString s;
    for (size_t i = 0; i < ParamsBarres.size(); ++i) {
        const TparamsBarres& p = ParamsBarres[i];
        // The factor 1e8 turns m^4 into cm^4, so 2.5e-6 is listed as 250.0.
        s += QString::asprintf("P%d : RaidVertAmeEAx (m)= %.2f - RaidVertAmeIsb (cm4)= %.1f - ClasServ= %d - "
                               "KcrSection= %.2f",
                               int(i), p.RaidVertAmeEAx, p.RaidVertAmeIsb * 1e8, int(p.PBclasserv13),
                               p.KcrSection) +
             QStringLiteral("\r\n");
    }
    return s;
}

void LibererParamsCalcul()
{
    ParamsCalcul = TParamsCalcul();
    ParamsCalculDefaut = TParamsCalcul();
    ParamsBarresDefaut = TparamsBarres();
    ParamsBarres.clear();
    ParamsBarres.shrink_to_fit();
    // Index 0 has no set behind it after this, so InitialiserParamsCalcul must run again before
    // ParamsBarres is indexed.
    IxParamsBarresCourant = 0;
}

} // namespace UParams
