#include "study/UUnites.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace UUnites {

using namespace KQZR::StringUtils;

const char* const NomsGrandeurs[NbGrandeurs] = {"longueurs", "forces", "contraintes", "angles",
                                                "masses",    "temps",  "cycles"};

const char* const NomsRubriques[NbRubriques] = {
    "Défaut",    "Noeuds",    "Barres",       "Types",   "Matériaux",   "Liaisons",     "Charges",
    "Equilibre", "Réactions", "Déplacements", "Efforts", "Contraintes", "Desc.charges", "Dynamique"};

const char* const NomsSystemes[NbSystemes] = {"métrique", "anglo_saxon"};

// The factors are the decimal constants of the original tables, not the exact doubles of the
// conversions (the degree is 0.01745329252, not pi / 180): stored results and listings depend on
// them. The force "kg" is the kilogram-force taken as 10 N.
const TUnite TablesUnites[NbSystemes][NbGrandeurs][NbUnitesMax] = {
    {
        // métrique
        {{"m", 1}, {"cm", 0.01}, {"mm", 0.001}, {"", 0}, {"", 0}, {"", 0}},
        {{"MN", 1000000}, {"kN", 1000}, {"daN", 10}, {"N", 1}, {"kg", 10}, {"T", 10000}},
        {{"daN/mm²", 10000000},
         {"daN/cm²", 100000},
         {"MPa", 1000000},
         {"kPa", 1000},
         {"Pa", 1},
         {"T/m²", 10000}},
        {{"mna", 0.000290888208666},
         {"deg", 0.01745329252},
         {"grad", 0.01570796327},
         {"rad", 1},
         {"mrad", 0.001},
         {"urad", 0.000001}},
        {{"to", 1000}, {"kg", 1}, {"g", 0.001}, {"", 0}, {"", 0}, {"", 0}},
        {{"h", 3600}, {"min", 60}, {"s", 1}, {"ms", 0.001}, {"", 0}, {"", 0}},
        {{"Hz", 1}, {"tr/s", 1}, {"tr/min", 0.01666666666}, {"rad/s", 0.15915494309}, {"", 0}, {"", 0}},
    },
    {
        // anglo_saxon
        {{"yd", 0.9144}, {"ft", 0.3048}, {"in", 0.0254}, {"ln", 0.002116666666666667}, {"", 0}, {"", 0}},
        {{"tnf", 8896.443230521}, {"klbf", 4448.22161526}, {"lbf", 4.44822161526}, {"", 0}, {"", 0}, {"", 0}},
        {{"psi", 6894.757293168}, {"psf", 47.88025898}, {"tnf/sf", 95760.51796}, {"", 0}, {"", 0}, {"", 0}},
        {{"mna", 0.000290888208666},
         {"deg", 0.01745329252},
         {"grad", 0.01570796327},
         {"rad", 1},
         {"mrad", 0.001},
         {"urad", 0.000001}},
        {{"long tn", 1016.0469088},
         {"sh tn", 907.18474},
         {"long cwt", 50.80234544},
         {"sh cwt", 45.359237},
         {"lb", 0.45359237},
         {"oz", 0.028349523125}},
        {{"h", 3600}, {"min", 60}, {"s", 1}, {"ms", 0.001}, {"", 0}, {"", 0}},
        {{"Hz", 1}, {"tr/s", 1}, {"tr/min", 0.01666666666}, {"rad/s", 0.15915494309}, {"", 0}, {"", 0}},
    },
};

const qint8 UnitesDefaut[NbGrandeurs] = {1, 3, 3, 2, 2, 3, 1};
const qint8 DecimalesDefaut[NbGrandeurs] = {3, 0, 1, 3, 0, 3, 3};

namespace {

// Internal units: what a unit index that names no unit of the list is shown and computed in.
const char* const UnitesInternes[NbGrandeurs] = {"m", "N", "Pa", "rad", "kg", "s", "Hz"};

// The cells that carry a unit (U) and a number of decimals (D): L F S A M T C.
const char* const MasqueU[NbRubriques] = {"LFSAMTC", "L",  "LA", "LFS", "LFS", "LFA", "LFSA",
                                          "LF",      "LF", "LA", "LF",  "S",   "LF",  "MTC"};
const char* const MasqueD[NbRubriques] = {"LFSAMTC", "L", "LA", "LFS", "LFS", "LFA", "FS",
                                          "F",       "F", "LA", "F",   "S",   "F",   "MTC"};
const char LettresGrandeurs[NbGrandeurs + 1] = "LFSAMTC";

bool DansMasque(const char* const masque[NbRubriques], int rubrique, int grandeur)
{
    if (rubrique < 0 || rubrique >= NbRubriques || grandeur < 0 || grandeur >= NbGrandeurs)
        return false;
    for (const char* p = masque[rubrique]; *p; ++p)
        if (*p == LettresGrandeurs[grandeur])
            return true;
    return false;
}

// Old codes of the first four quantities.
const qint32 IndexVersCode[4][NbUnitesMax] = {
    {1, 2, 3, 0, 0, 0}, {0, 7, 4, 6, 4, 5}, {9, 8, 10, 0, 0, 0}, {0, 11, 12, 13, 14, 0}};
// code 1..14 -> index, 0 none.
const qint32 CodeVersIndex[4][15] = {
    {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 3, 2, 4, 2, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 3, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 5},
};

const char* const NomsConnus = "*m*cm*mm*mn*kn*dan*n*t*deg*grad*rad*mrad*to*kg*h*min*s*ms*hz*trs*trm*rds*";

const QString NomFichierDefaut = QStringLiteral("unitesdef.dat");

// A system number as the tables know it: anything but 1 reads as metric, so that a stray value
// from a text never indexes outside the tables.
int SystemeValide(int systeme)
{
    return systeme == 1 ? 1 : 0;
}

// The rows of a version-2 units text whose first two fields are already cut off.
void LireRubriquesV2(QString& su, TRubriqueUnites rubriques[NbRubriques])
{
    for (int r = 0; r < NbRubriques; ++r) {
        TRubriqueUnites& rub = rubriques[r];
        rub = RubriqueParDefaut();
        int i = 0;
        while (!su.isEmpty()) {
            const qint32 u = LireTabEntier(su, 0);
            if (u == -1)
                break;
            if (i < NbGrandeurs) {
                rub.Unites[i] = qint8(u);
                rub.Decimales[i] = qint8(LireTabEntier(su, 0));
                ++i;
            }
        }
    }
}

// The next three characters of an old block as an integer; an exhausted block reads "1".
qint32 LireCodeV3(QString& su)
{
    const QString champ = su.left(3);
    su.remove(0, champ.size());
    if (su.isEmpty())
        su = QStringLiteral("1");
    return StrToInt(champ);
}

void CalculerCoefsDerives(TUnitesCourantes& uc)
{
    const double L = uc.Grandeurs[guLongueur].Facteur;
    const double F = uc.Grandeurs[guForce].Facteur;
    const double M = uc.Grandeurs[guMasse].Facteur;
    uc.CoefSurface = L * L;
    uc.CoefVolume = L * L * L;
    uc.CoefInertie = L * L * L * L;
    uc.CoefParLongueur = 1.0 / L;
    uc.CoefMoment = F * L;
    uc.CoefForceLineique = F / L;
    uc.CoefPression = F / (L * L);
    uc.CoefMasseVolumique = M / (L * L * L);
}

TUnitesCourantes UnitesInitiales()
{
    TUnitesCourantes uc{};
    for (int q = 0; q < NbGrandeurs; ++q) {
        uc.Choix.Unites[q] = UnitesDefaut[q];
        uc.Choix.Decimales[q] = DecimalesDefaut[q];
        const TUnite& u = TablesUnites[0][q][UnitesDefaut[q] - 1];
        uc.Grandeurs[q] = {QString::fromUtf8(u.Nom), u.Facteur, DecimalesDefaut[q]};
    }
    CalculerCoefsDerives(uc);
    return uc;
}

} // namespace

TRubriqueUnites TableUnites[NbRubriques] = {};
quint8 SystemeUnites = 0;
TUnitesCourantes UnitesCourantes = {};

void DemarrerModule()
{
    // The table starts at the defaults, so that the window-free program has them too.
    for (auto& r : TableUnites)
        r = RubriqueParDefaut();
    SystemeUnites = 0;
    UnitesCourantes = UnitesInitiales();
}

int NbUnites(int systeme, int grandeur)
{
    if (systeme < 0 || systeme >= NbSystemes || grandeur < 0 || grandeur >= NbGrandeurs)
        return 0;
    int n = 0;
    while (n < NbUnitesMax && TablesUnites[systeme][grandeur][n].Nom[0] != '\0')
        ++n;
    return n;
}

bool UniteDe(int systeme, int grandeur, int index, QString& nom, double& facteur)
{
    if (index < 1 || index > NbUnites(systeme, grandeur))
        return false;
    const TUnite& u = TablesUnites[systeme][grandeur][index - 1];
    nom = QString::fromUtf8(u.Nom);
    facteur = u.Facteur;
    return true;
}

bool CaseAUnite(int rubrique, int grandeur)
{
    return DansMasque(MasqueU, rubrique, grandeur);
}

bool CaseADecimales(int rubrique, int grandeur)
{
    return DansMasque(MasqueD, rubrique, grandeur);
}

qint32 CodeV3DeIndex(int grandeur, int index)
{
    if (grandeur < 0 || grandeur >= 4 || index < 1 || index > NbUnitesMax)
        return 0;
    return IndexVersCode[grandeur][index - 1];
}

qint32 IndexDeCodeV3(int grandeur, qint32 code)
{
    if (grandeur < 0 || grandeur >= 4 || code < 1 || code > 14)
        return 0;
    return CodeVersIndex[grandeur][code];
}

TRubriqueUnites RubriqueParDefaut()
{
    TRubriqueUnites r{};
    for (int q = 0; q < NbGrandeurs; ++q) {
        r.Unites[q] = UnitesDefaut[q];
        r.Decimales[q] = DecimalesDefaut[q];
    }
    return r;
}

// ---------------------------------------------------------------------------

double FacteurLongueur()
{
    return UnitesCourantes.Grandeurs[guLongueur].Facteur;
}
double FacteurForce()
{
    return UnitesCourantes.Grandeurs[guForce].Facteur;
}
double FacteurContrainte()
{
    return UnitesCourantes.Grandeurs[guContrainte].Facteur;
}
double FacteurAngle()
{
    return UnitesCourantes.Grandeurs[guAngle].Facteur;
}
double FacteurMasse()
{
    return UnitesCourantes.Grandeurs[guMasse].Facteur;
}
double FacteurTemps()
{
    return UnitesCourantes.Grandeurs[guTemps].Facteur;
}
double FacteurPulsation()
{
    return UnitesCourantes.Grandeurs[guCycle].Facteur;
}
double FacteurMoment()
{
    return UnitesCourantes.CoefMoment;
}
double FacteurMasseVolumique()
{
    return UnitesCourantes.CoefMasseVolumique;
}
double FacteurDeplacement()
{
    return FacteurLongueur();
}
double FacteurRotation()
{
    return FacteurAngle();
}
double FacteurTemperature()
{
    return 1.0;
}
double FacteurSurface()
{
    return UnitesCourantes.CoefSurface;
}
double FacteurModule()
{
    return UnitesCourantes.CoefVolume;
}
double FacteurInertie()
{
    return UnitesCourantes.CoefInertie;
}
double FacteurRessort()
{
    return UnitesCourantes.CoefForceLineique;
}

void InitUnitesDeBase()
{
    // SystemeUnites stays: it belongs to the table, which the calculation reads from the document
    // before the reading and writes back after it; resetting it here would turn an imperial choice
    // into metric for the listings and store that in the document.
    TUnitesCourantes& uc = UnitesCourantes;
    // "MPa" padded to six characters, as the listings have always received it.
    static const char* const Noms[NbGrandeurs] = {"m", "daN", "MPa   ", "deg", "kg", "s", "Hz"};
    static const double Facteurs[NbGrandeurs] = {1, 10, 1000000, 0.01745329252, 1, 1, 1};
    for (int q = 0; q < NbGrandeurs; ++q) {
        uc.Choix.Unites[q] = UnitesDefaut[q];
        uc.Grandeurs[q].Nom = QString::fromLatin1(Noms[q]);
        uc.Grandeurs[q].Facteur = Facteurs[q];
    }
    CalculerCoefsDerives(uc);
}

void AppliquerUnites(const qint8 unites[NbGrandeurs], const qint8 decimales[NbGrandeurs])
{
    AppliquerUnites(unites, decimales, SystemeUnites);
}

void AppliquerUnites(const qint8 unites[NbGrandeurs], const qint8 decimales[NbGrandeurs], int systemeChoisi)
{
    TUnitesCourantes& uc = UnitesCourantes;
    // Copy first: the arguments may be the current choice itself.
    qint8 u[NbGrandeurs], d[NbGrandeurs];
    std::copy(unites, unites + NbGrandeurs, u);
    std::copy(decimales, decimales + NbGrandeurs, d);
    const int systeme = SystemeValide(systemeChoisi);
    for (int q = 0; q < NbGrandeurs; ++q) {
        uc.Choix.Unites[q] = u[q];
        uc.Choix.Decimales[q] = d[q];
        TUniteCourante& g = uc.Grandeurs[q];
        // An index that names no unit of the list (a text of another system, or damaged) is
        // shown in internal units: its name and factor stay consistent, never a zero factor.
        if (!UniteDe(systeme, q, u[q], g.Nom, g.Facteur)) {
            g.Nom = QString::fromLatin1(UnitesInternes[q]);
            g.Facteur = 1.0;
        }
        g.Decimales = d[q];
    }
    CalculerCoefsDerives(uc);
}

void ActiverUnitesRubrique(int k)
{
    if (k < 0 || k >= NbRubriques)
        return;
    AppliquerUnites(TableUnites[k].Unites, TableUnites[k].Decimales);
}

bool ChercherUnite(const QString& nom)
{
    const QString n = nom.toLower();
    if (!QString::fromLatin1(NomsConnus).contains(u'*' + n + u'*'))
        return false;
    for (int s = 0; s < NbSystemes; ++s)
        for (int q = 0; q < NbGrandeurs; ++q)
            for (int i = 0; i < NbUnites(s, q); ++i)
                if (QString::fromUtf8(TablesUnites[s][q][i].Nom).toLower() == n) {
                    UnitesCourantes.Choix.Unites[q] = qint8(i + 1);
                    return true;
                }
    return false;
}

void LireCommandeUnites(const QString& texte)
{
    static const QRegularExpression blancs(QStringLiteral("[\\x00-\\x20]+"));
    // Runs of blanks separate words; they never make an empty unit name.
    const QStringList mots = texte.toLower().split(blancs, Qt::SkipEmptyParts);
    for (const QString& mot : mots)
        if (!ChercherUnite(mot))
            Uerr::SignalerErreur(14, mot.toUpper());
    // Every unit the command can name is metric (ChercherUnite finds them in the metric lists),
    // whatever system the table is in.
    AppliquerUnites(UnitesCourantes.Choix.Unites, UnitesCourantes.Choix.Decimales, 0);
}

QString FormaterLongueur(double x)
{
    const TUniteCourante& l = UnitesCourantes.Grandeurs[guLongueur];
    return QString::asprintf("%.*f", std::max<int>(0, l.Decimales), x / l.Facteur);
}

// ---------------------------------------------------------------------------

QString Unites2Str()
{
    QString s = QStringLiteral("VU02\t") + QString::number(SystemeUnites);
    for (const TRubriqueUnites& r : TableUnites) {
        for (int q = 0; q < NbGrandeurs; ++q)
            s += u'\t' + QString::number(r.Unites[q]) + u'\t' + QString::number(r.Decimales[q]);
        s += QStringLiteral("\t-1");
    }
    return s;
}

void Str2Unites(const QString& texte)
{
    QString su = Rogner(texte);
    if (su.isEmpty())
        return;
    qint32 version = 0;
    if (su.startsWith(QStringLiteral("VU")))
        version = StrToInt(LireTab(su).mid(2));

    if (version == 2) {
        SystemeUnites = quint8(SystemeValide(LireTabEntier(su, 0)));
        LireRubriquesV2(su, TableUnites);
    } else if (version == 0) {
        for (int r = 0; r < NbRubriques - 1; ++r) {
            TRubriqueUnites& rub = TableUnites[r];
            rub = RubriqueParDefaut();
            for (int q = 0; q < 4; ++q) {
                const qint32 index = IndexDeCodeV3(q, LireCodeV3(su));
                if (index > 0)
                    rub.Unites[q] = qint8(index);
            }
            for (int q = 0; q < 4; ++q)
                rub.Decimales[q] = qint8(LireCodeV3(su));
        }
        TableUnites[NbRubriques - 1] = RubriqueParDefaut();
    }
}

QString UnitesEnFormatV3(const QString& texte)
{
    QString su = texte;
    LireTab(su);
    LireTab(su);
    TRubriqueUnites rubriques[NbRubriques];
    LireRubriquesV2(su, rubriques);
    QString bloc;
    for (int r = 0; r < NbRubriques - 1; ++r) {
        for (int q = 0; q < 4; ++q)
            bloc += QString::asprintf("%3.3d", CodeV3DeIndex(q, rubriques[r].Unites[q]));
        // A negative number would take four characters and shift every later field.
        for (int q = 0; q < 4; ++q)
            bloc += QString::asprintf("%3.3d", std::max<int>(0, rubriques[r].Decimales[q]));
    }
    return bloc;
}

void ChargerUnitesParDefaut()
{
    QString texte;
    ChargerFichier(KQZR::Utils::CheminFichierDonnees(NomFichierDefaut), ModeLecturePartagee, texte);
    if (!texte.isEmpty())
        Str2Unites(texte);
}

void RangerUnitesParDefaut()
{
    RangerFichier(Unites2Str(), KQZR::Utils::CheminFichierDonneesEcriture(NomFichierDefaut));
}

} // namespace UUnites
