/*
 * Reads the lines that define load cases and turns each one into load elements attached to nodes,
 * bars, beams, finite elements or meshes. LireLigneCharges takes one line at a time: command words
 * open or close a case, and other lines go to a reader chosen by the kind of the current case. A
 * reader parses its objects and values, scales them by units and coefficients, adds a load element
 * to ChrgtCourant and links it to its objects. Closing a case matters, because that is when a
 * convoy becomes a series of ordinary cases. After MAXIDEP, lines are read as displacement limits
 * instead.
 */
#include "language/mvoANA_Charges.h"

#include "foundation/KQZR.Utils.h"
#include "foundation/UPtrArray.h"
#include "language/CodesMots.h"
#include "language/MVOANA_G.h"
#include "language/UA_Parois.h"
#include "language/UA_Repere.h"
#include "language/UO_Analfic.h"
#include "language/UO_Commandes.h"
#include "language/mvoANA_Dynamique.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_ElChar.h"
#include "model/UO_ElFi.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_MailLignes.h"
#include "model/UO_Maillages.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UO_Poutre.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UReglesCombiFR.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace MVOANA_G;
using namespace UO_ElChar;

namespace mvoANA_Charges {

// The case that load lines are added to. It is null before the first case, after
// TerminerChargementCourant and after a COMBI line; a load line read while it is null is error 13.
TChrgt* ChrgtCourant;
// Multiplier given by a COEF line inside a case. DebuterCas puts it back to 1, so it does not
// carry over to the next case.
double CoefCas;
// Set by MAXIDEP. While it is true LireLigneCharges sends whole lines to LireLigneLimitesMaxi
// before looking at their first word, so CAS or COEF is no longer recognised until a reset.
bool ModeLimitesMaxi;
// The number after KDEF, stored without a unit factor. Each MAXIDEP line puts it back to 0 before
// reading its parameters, so 0 also stands for an absent KDEF.
double KDefMaxiDep;
// The displacement limits as written, in the text's units, with one entry per node. The values
// scaled to the calculation's units go to UO_Noeud::ControlesDeplNoeuds instead.
std::vector<TLimiteDeplacement> LimitesDeplacements;

namespace {

using namespace CodesMots;

// The codes of the other reserved words this module reads.
constexpr qint32 CodeCOEF = 51;
constexpr qint32 CodeREGLES = 115;
constexpr qint32 CodeCAS = 401;
constexpr qint32 CodeCOMBI = 402;
constexpr qint32 CodeMAXI = 403;
constexpr qint32 CodePREC = 434;
constexpr qint32 CodeL = 435;
constexpr qint32 CodeDYNAMIQUE = 905;
constexpr qint32 CodeSISMIQUE = 906;
constexpr qint32 CodeSTATIQUE = 907;
constexpr qint32 CodeU = 1030;
constexpr qint32 CodeML = 1038;
constexpr qint32 CodeMS = 1039;
constexpr qint32 CodePO = 1087;
constexpr qint32 CodeCONVOI = 1090;
constexpr qint32 CodeCOPIECAS = 1091;
constexpr qint32 CodePSI = 1093;
constexpr qint32 CodeEF = 1109;
constexpr qint32 CodeMAXIDEP = 1115;

// Band loads keep their shape apart from the model's three.
constexpr qint32 pruBande = 3;
// Positions of a convoy beyond which the step is refused.
constexpr double NbMaxPositionsConvoi = 100000;

void Progression(const QString& texte)
{
    UGlobAnalyse::ProcInfoCalcul(texte, 0, u'_', 0);
}

// The two coefficients multiply. With COEF 1.5 read outside a case and COEF 2 inside one, values
// in that case are multiplied by 3, and in the next case by 1.5 until it has its own COEF.
double CoefLu()
{
    return CoefCas * UOptionsEtude::CoefGlobalCharges;
}

bool LireReel(double& x)
{
    return LecteurEnCours().LireNbr(x, false);
}

// Callers use the result at once, so a missing number relies on the error call not returning. The
// same holds elsewhere here: a pointer just found null is often used right after its error call.
double LireReelOuErreur(qint32 code, const QString& suffixe = QString())
{
    double x = 0;
    if (!LireReel(x))
        Uerr::SignalerErreur(code, QString(), suffixe);
    return x;
}

// Moves the reader past blanks as a side effect, so the caller can look at CarPC straight after a
// false result. A ';' ends the useful part of a line just as its real end does.
bool FinDeLigne()
{
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    return l.FinLigne() || l.CarPC() == u';';
}

// The numbers of a list (none: empty).
KQZR::Utils::ArrayOfInteger LireNumeros(qint32 typeGroupe)
{
    // An empty result is no error here, because its meaning depends on the load: for some it is a
    // missing list, for others it means that the whole model is loaded. Each caller tests for it.
    KQZR::Utils::ArrayOfInteger numeros;
    const QString liste = LecteurEnCours().LireListe();
    if (!liste.isEmpty())
        UO_Groupe::DevelopperListe(true, liste, typeGroupe, numeros, nullptr);
    return numeros;
}

// Gives null both for a number that does not exist and for an element that is not a bar, so
// callers can go on to try the number as a beam.
TBarre* BarreDeNumero(qint32 n)
{
    TElt* e = UEltsGlb::TrouverElement(n);
    return (e && e->typeobj == 2) ? dynamic_cast<TBarre*>(e) : nullptr;
}

// Every bar of the model (in the element table's order).
std::vector<TBarre*> ToutesLesBarres()
{
    std::vector<TBarre*> barres;
    TElements* t = UO_Elts::ElementsModele;
    if (!t)
        return barres;
    for (qint32 i = 0; i < t->Count(); ++i)
        if (TElt* e = t->Items(i); e && e->typeobj == 2)
            if (auto* b = dynamic_cast<TBarre*>(e))
                barres.push_back(b);
    return barres;
}

// Bars and beams of a list: error 11 when empty, 32 (the number as prefix) for a number that is
// neither.
std::vector<TObjStrucXQ*> LireBarresEtPoutres(bool obligatoire)
{
    // The number is tried as a bar first, so a bar hides a beam of the same number. Without
    // obligatoire an empty result is allowed, and AppliquerChargeObjets then takes it as every bar
    // of the model.
    const KQZR::Utils::ArrayOfInteger numeros = LireNumeros(2);
    if (numeros.empty() && obligatoire)
        Uerr::SignalerErreur(11);
    std::vector<TObjStrucXQ*> objets;
    for (qint32 n : numeros) {
        if (TBarre* b = BarreDeNumero(n))
            objets.push_back(b);
        else if (TPoutre* p = UO_Poutre::TrouverPoutre(n))
            objets.push_back(p);
        else
            Uerr::ErreurNumero(n, 32);
    }
    return objets;
}

// Bars, beams and stand-alone finite elements of a list (G and T): error 32 (the number as
// prefix) for a number that is none of them, 31 for an element that a mesh owns (its mesh
// carries its loads).
std::vector<TObjStrucXQ*> LireBarresPoutresEtElFis()
{
    // The list is optional: an empty result goes on to AppliquerChargeObjets, which reads it as
    // the whole model. The finite element test comes before the bar and beam lookups, so such an
    // element is never looked up as a beam.
    const KQZR::Utils::ArrayOfInteger numeros = LireNumeros(2);
    std::vector<TObjStrucXQ*> objets;
    for (qint32 n : numeros) {
        TElt* e = UEltsGlb::TrouverElement(n);
        if (auto* ef = dynamic_cast<TElFi*>(e)) {
            if (ef->EFmaille)
                Uerr::SignalerErreur(31, QStringLiteral("élt. ") + QString::number(n) + QStringLiteral("  "));
            objets.push_back(ef);
        } else if (TBarre* b = BarreDeNumero(n)) {
            objets.push_back(b);
        } else if (TPoutre* p = UO_Poutre::TrouverPoutre(n)) {
            objets.push_back(p);
        } else {
            Uerr::ErreurNumero(n, 32);
        }
    }
    return objets;
}

// Every finite element that no mesh owns (in the element table's order).
std::vector<TElFi*> ElFisIsoles()
{
    std::vector<TElFi*> r;
    TElements* t = UO_Elts::ElementsModele;
    for (qint32 i = 0; t && i < t->Count(); ++i)
        if (auto* e = dynamic_cast<TElFi*>(t->Items(i)); e && !e->EFmaille)
            r.push_back(e);
    return r;
}

// The ordered chain of bars of a macro-bar and its length (a beam stands for its bars).
std::vector<TBarre*> LireMacroBarre(double& longueur, std::vector<TObjStrucXQ*>* objetsLus = nullptr)
{
    // The objects are read once and kept in two forms. The caller may want them as written, to
    // tell one beam from several bars, while the returned chain holds bars alone.
    const std::vector<TObjStrucXQ*> objets = LireBarresEtPoutres(true);
    if (objetsLus)
        *objetsLus = objets;
    ArrayOfBarres barres;
    for (TObjStrucXQ* o : objets) {
        // LireBarresEtPoutres returns nothing but bars and beams, so whatever is not a beam can be
        // cast to a bar without a test. A new kind of object added there would break this cast.
        if (auto* p = dynamic_cast<TPoutre*>(o))
            barres.insert(barres.end(), p->BarresPout.begin(), p->BarresPout.end());
        else
            barres.push_back(static_cast<TBarre*>(o));
    }
    TBarre* horsChaine = nullptr;
    // ChainerBarres works on the vector in place and gives the total length. Later abscissae are
    // measured along this vector, so its order must not be changed afterwards.
    if (const qint32 code = UO_Barre::ChainerBarres(barres, longueur, &horsChaine); code != 0) {
        // A bar that follows none of the others end to end (reversed, apart, or twice).
        if (horsChaine)
            Uerr::ErreurBarre(horsChaine->NumObj(0), 99);
        Uerr::SignalerErreur(code);
    }
    return barres;
}

// The case of the element, the element and its object attached both ways.
void Attacher(TCustomElChar* ec, TObjStrucXQ* objet)
{
    // A surface mesh under a zone load also gets the descriptor of its contour's drawn loads.
    auto* pm = dynamic_cast<TElCharPM*>(ec);
    if (pm && pm->TyCh == UO_ElChar::chZoneMaillage && dynamic_cast<TMailSurface*>(objet))
        pm->AjouterSupportMaill(objet);
    else
        ec->AjouterSupport(objet);
    // The link has to exist on both sides. The element lists its supports, which LireCopieCas
    // walks through ObjetsCharges, and the object lists the loads that it carries.
    objet->AjouterElChar(ec);
}

void AjouterAuCas(TCustomElChar* ec)
{
    ChrgtCourant->AjouterElChar(ec, ChrgtCourant->Convoi());
}

// Components of a TV6R count from 1: 1 to 3 are the force, or the translation for an imposed
// displacement, and 4 to 6 are the moment or rotation.
TV3R Force(const TV6R& v)
{
    return {v(1), v(2), v(3)};
}
TV3R Moment(const TV6R& v)
{
    return {v(4), v(5), v(6)};
}
TV6R Torseur(const TV3R& f, const TV3R& m)
{
    return {f.x, f.y, f.z, m.x, m.y, m.z};
}

// The Y-vertical input of the Eurocode mode: the text's (a, b, c) is the model's (a, -c, b).
TV3R DepuisSaisieYVerticale(const TV3R& v)
{
    // This is a quarter turn about X, so lengths are kept. For example (1, 2, 3) as written
    // becomes (1, -3, 2), and a vector along the text's vertical Y ends up along the model's Z.
    return {v.x, -v.z, v.y};
}

// ---------------------------------------------------------------------------------------------
// Nodes

void LireChargeNoeuds(bool deplacement)
{
    // One load element is shared by the whole list of nodes. The nodes are looked up before it is
    // created, so an unknown number raises error 8 before anything is added to the case.
    const KQZR::Utils::ArrayOfInteger numeros = LireNumeros(1);
    if (numeros.empty())
        Uerr::SignalerErreur(22);
    std::vector<TNoeud*> noeuds;
    for (qint32 n : numeros)
        noeuds.push_back(UO_Noeud::TrouverNoeud(n, false, 8));
    TElCharN* ec = TElCharN::Create();
    ec->TyCh = deplacement ? chDeplacement : chNoeud;
    // The two kinds of load differ in their unit factors alone: lengths and angles for a
    // displacement, forces and moments for a load. The components are turned from the working
    // frame in both cases.
    if (deplacement)
        LireComposantesCharge(UUnites::FacteurDeplacement(), UUnites::FacteurRotation(), true, ec->F);
    else
        LireComposantesCharge(UUnites::FacteurForce(), UUnites::FacteurMoment(), true, ec->F);
    AjouterAuCas(ec);
    for (TNoeud* nd : noeuds) {
        for (qint32 k = 1; k <= 6; ++k) {
            // A zero component is taken as not given, so it needs no support when a displacement
            // is imposed and raises no warning when a force is applied.
            if (ec->F(k) == 0)
                continue;
            // A node without support counts as type 0 in each direction, so imposing a
            // displacement on it is error 42. A displacement can be imposed only where a support
            // has a nonzero type.
            const qint32 type = nd->Appui ? nd->Appui->TypeApp(k) : 0;
            if (deplacement && type == 0)
                Uerr::ErreurNoeud(nd->NumObj(0), 42);
            // One warning per node: its text names the node only.
            if (!deplacement && type == -1) {
                Uerr::SignalerErreur(10050, QStringLiteral("Noeud ") + nd->NumObj(0) + QStringLiteral("  "));
                // Leaves the loop over components only. The node is still attached below, since a
                // force on a direction of type -1 is warned about but accepted.
                break;
            }
        }
        Attacher(ec, nd);
    }
}

// ---------------------------------------------------------------------------------------------
// Self weight, temperature, prestress

void LireChargePoidsPropre()
{
    // The line is read in a fixed order: optional list, T for the working frame, axis, C, then the
    // multiplier. Each part may be absent.
    TAnalFic& l = LecteurEnCours();
    const std::vector<TObjStrucXQ*> objets = LireBarresPoutresEtElFis();
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = chPoidsPropre;
    if (l.LireMotAttendu(CodeT) && UO_Repere::RepereCourant != UO_Repere::RepereGeneral)
        ec->RepTravG = UO_Repere::RepereCourant;
    // Directions count from 0 for X, so a flag of 0 gives 1 (Y) and a flag of 1 gives 2 (Z). This
    // default holds unless an axis letter follows.
    ec->SensG = UGlobAnalyse::AxeVerticalZ + 1;
    // The position is kept so that a word which is not an axis can be given back. This save, try
    // and restore pattern is used for the optional words throughout the module.
    const qint32 p0 = l.PCar;
    const qint32 sens = l.LireMotReserve();
    if (sens >= CodeX && sens <= CodeZ) {
        // The subtraction relies on the codes of X, Y and Z following each other. With Y-vertical
        // input, 3 - SensG then exchanges 1 and 2 and leaves X alone; the sign is not changed,
        // unlike in DepuisSaisieYVerticale.
        ec->SensG = sens - CodeX;
        // The text's Y is the model's Z with the Y-vertical input, and its Z the model's Y.
        if (UOptionsEtude::SaisieAxeYVertical && ec->SensG > 0)
            ec->SensG = 3 - ec->SensG;
    } else {
        l.PCar = p0;
    }
    if (l.LireMotAttendu(CodeC))
        ec->Cef = true;
    // The default of -1 points against the chosen axis, which is downwards for the vertical one.
    // The result of the read is ignored because the number is optional, so the default depends on
    // a failed read leaving mult alone.
    double mult = -1.0;
    LireReel(mult);
    ec->CoMulG = mult * CoefLu();
    AppliquerChargeObjets(ec, objets);
}

// Each loaded bar's type must carry the gradients given (error 201); a bar without a type has
// no section to check.
void ControlerGradients(const TElCharBar* ec, const std::vector<TObjStrucXQ*>& objets)
{
    // Uniform temperature needs nothing from the section, so the walk over the bars is skipped
    // when both gradients are zero.
    if (ec->DifTempY == 0 && ec->DifTempZ == 0)
        return;
    std::vector<TBarre*> barres;
    // An empty list means every bar, the same convention as in AppliquerChargeObjets. The two must
    // stay in step, or bars would be loaded without having been checked.
    if (objets.empty())
        barres = ToutesLesBarres();
    for (TObjStrucXQ* o : objets) {
        if (auto* p = dynamic_cast<TPoutre*>(o))
            barres.insert(barres.end(), p->BarresPout.begin(), p->BarresPout.end());
        else if (auto* b = dynamic_cast<TBarre*>(o))
            barres.push_back(b);
    }
    // Beams have been replaced by their bars at this point and finite elements dropped, since
    // neither matches the bar test above and only bars have a TTypeBarre to ask.
    for (TBarre* b : barres) {
        TTypeBarre* t = b->TypeB();
        if (!t)
            continue;
        // The flags come with the section's characteristics.
        t->CarMecaSec(0);
        if ((ec->DifTempY != 0 && !t->AccepteGradientThSurY()) ||
            (ec->DifTempZ != 0 && !t->AccepteGradientThSurZ()))
            Uerr::ErreurBarre(b->NumObj(0), 201);
    }
}

void LireChargeThermique()
{
    // Unlike self weight, the values come first and the list of objects last. There are two forms:
    // Y or Z with two temperatures, or one temperature with G and two gradients as an option.
    TAnalFic& l = LecteurEnCours();
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = chTemperature;
    const double f = UUnites::FacteurTemperature() * CoefLu();
    const qint32 p0 = l.PCar;
    // A result of 0 means that no reserved word was found, so the number form is tried from the
    // saved position. Any reserved word other than Y or Z is refused.
    const qint32 mot = l.LireMotReserve();
    if (mot == CodeY || mot == CodeZ) {
        const double t1 = LireReelOuErreur(30);
        const double t2 = LireReelOuErreur(30);
        // The two face temperatures are split into a mean and a difference. For example Y 30 10
        // with factors of 1 gives a uniform change of 20 and a gradient of 20 on Y.
        ec->DifTemp = (t1 + t2) / 2 * f;
        (mot == CodeY ? ec->DifTempY : ec->DifTempZ) = (t1 - t2) * f;
    } else if (mot != 0) {
        Uerr::SignalerErreur(9);
    } else {
        l.PCar = p0;
        ec->DifTemp = LireReelOuErreur(30) * f;
        ec->DifTempY = 0;
        ec->DifTempZ = 0;
        // The gradients in this form are written directly as differences, Y then Z, and both are
        // required once G is present.
        if (l.LireMotAttendu(CodeG)) {
            ec->DifTempY = LireReelOuErreur(30) * f;
            ec->DifTempZ = LireReelOuErreur(30) * f;
        }
    }
    const std::vector<TObjStrucXQ*> objets = LireBarresPoutresEtElFis();
    // Checked before the element is added to the case, so a section that cannot take the gradient
    // stops the line before any bar is loaded.
    ControlerGradients(ec, objets);
    AppliquerChargeObjets(ec, objets);
}

void LireChargePrec()
{
    // The force comes before the list, and the list may be left out, in which case every bar
    // receives it. The value is a force, scaled by its unit and by both coefficients.
    double x = 0;
    if (!LecteurEnCours().LireNbr(x, true))
        Uerr::SignalerErreur(30);
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = chPrecontrainte;
    ec->Prec = x * CoefLu() * UUnites::FacteurForce();
    AppliquerChargeObjets(ec, LireBarresEtPoutres(false));
}

// ---------------------------------------------------------------------------------------------
// Bars, macro-bars and beams

// EF: a list of stand-alone plane finite elements, then U and the axis G, L, P (with X, Y or Z)
// or H (a level and a unit weight), then the values per area.
void LireChargeElementsFinis()
{
    TAnalFic& l = LecteurEnCours();
    const KQZR::Utils::ArrayOfInteger numeros = LireNumeros(512);
    if (numeros.empty())
        Uerr::SignalerErreur(11);
    std::vector<TObjStrucXQ*> objets;
    // Only plane finite elements that no mesh owns are accepted, and an unknown number and a wrong
    // kind both give error 142. The second test uses the pointer, so it relies on the first error
    // stopping the reading.
    for (qint32 n : numeros) {
        auto* e = dynamic_cast<TElFiPlan*>(UEltsGlb::TrouverElement(n));
        if (!e)
            Uerr::SignalerErreur(142, QStringLiteral("n° ") + QString::number(n));
        if (e->EFmaille)
            Uerr::SignalerErreur(31, QStringLiteral("élt. ") + QString::number(n) + QStringLiteral("  "));
        objets.push_back(e);
    }
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = chElementsFinis;
    // U is the only distribution accepted, yet it must be written, because the axis word is read
    // from what follows it.
    if (l.LireMotReserve() != CodeU)
        Uerr::SignalerErreur(2, QString(), QStringLiteral("PRU"));
    ec->PRU = pruUniforme;
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    if (code == 0) {
        // H, the water level, is no reserved word.
        l.PCar = p0;
        if (l.LireNom().compare(QStringLiteral("H"), Qt::CaseInsensitive) != 0)
            Uerr::SignalerErreur(2, QString(), QStringLiteral("GLP"));
        ec->GLP = glpHydrostatique;
    } else if (!LireAxesCharge(ec, code)) {
        Uerr::SignalerErreur(2, QString(), QStringLiteral("GLP"));
    }
    const double fl = UUnites::FacteurLongueur(), ff = UUnites::FacteurForce();
    if (ec->GLP == glpHydrostatique) {
        // For H the six components are reused: the first holds the water level and the second the
        // unit weight, a force per cubic length. The coefficients apply to the weight alone, since
        // multiplying the level would move the water surface.
        const double niveau = LireReelOuErreur(30) * fl;
        const double poids = LireReelOuErreur(30) * ff / (fl * fl * fl) * CoefLu();
        ec->FD = TV6R(niveau, poids, 0, 0, 0, 0);
    } else {
        // The moment factor of 0 tells LireComposantesCharge to read forces only: two values in a
        // plane problem, three otherwise.
        LireComposantesCharge(ff / (fl * fl), 0, ec->GLP == glpGlobal, ec->FD);
    }
    ec->FF = ec->FD;
    AppliquerChargeObjets(ec, objets);
}

void LireChargeBarres()
{
    // The list is compulsory here. Beams in it need no care at this point, as
    // AppliquerChargeObjets gives each one its own element.
    const std::vector<TObjStrucXQ*> objets = LireBarresEtPoutres(true);
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = chBarre;
    LireRepartitionCharge(ec, false, false);
    AppliquerChargeObjets(ec, objets);
}

// The pieces of a macro-bar or beam load on its bars (abscissae along the chain). A load that
// does not lie whole on the chain is error 43 with the prefix given.
void AppliquerChargeBarre(TElCharBPM* ec, const std::vector<TBarre*>& chaine, double longueur,
                          const QString& prefixe)
{
    // Fractions are turned into lengths first. On a chain of 10, a fraction of 0.2 becomes
    // abscissa 2, and a load without a defined end runs to 10.
    const double f = ec->Frac ? longueur : 1.0;
    double x1 = ec->AbsD * f;
    double x2 = ec->FinDef ? ec->AbsF * f : longueur;
    if (ec->PRU == pruUniforme) {
        x1 = 0;
        x2 = longueur;
    }
    // What would lie off the chain would be lost.
    const double tolerance = 1e-9 * std::max(longueur, 1.0);
    // The end is not tested for a point load. For linear and band loads, an end before the start
    // is refused together with an end past the chain.
    const bool dehors = x1 < -tolerance || x1 > longueur + tolerance ||
                        (ec->PRU != pruPonctuel && (x2 > longueur + tolerance || x2 < x1));
    const std::vector<TMorceauCharge> morceaux =
        dehors ? std::vector<TMorceauCharge>() : RepartirSurChaine(chaine, ec->PRU, x1, x2, ec->FD, ec->FF);
    // Also catches a linear or band load of zero length: it lies on the chain, but
    // RepartirSurChaine finds no piece with a positive length.
    if (morceaux.empty())
        Uerr::SignalerErreur(43, prefixe, QStringLiteral(" erreur"));
    // Each piece is made by the load element and then given to its bar, with abscissae counted
    // from the start of that bar and not from the start of the chain.
    for (const TMorceauCharge& m : morceaux) {
        TChargeElem* ce = ec->CreateChElem();
        ce->PRUe = m.PRU;
        ce->FDe = m.FD;
        ce->FFe = m.FF;
        ce->abDe = m.AbsD;
        ce->abFe = m.AbsF;
        m.Barre->AjouterECelemBar(ce);
    }
}

void LireChargeMacroBarre(qint32 code)
{
    // Serves the words M, L and PO. The whole load is kept on one element, while the pieces hung
    // on the bars carry the part that falls on each of them.
    double longueur = 0;
    std::vector<TObjStrucXQ*> objets;
    const std::vector<TBarre*> chaine = LireMacroBarre(longueur, &objets);
    TElCharBPM* ec = nullptr;
    // A beam element is made only when PO names exactly one object and that object is a beam. PO
    // with several objects, or with a single bar, is handled as a macro-bar.
    auto* poutre = (code == CodePO && objets.size() == 1) ? dynamic_cast<TPoutre*>(objets.front()) : nullptr;
    if (poutre) {
        TElCharPoutre* ep = TElCharPoutre::Create();
        ep->PO = poutre;
        ec = ep;
    } else {
        TElCharMacBar* em = TElCharMacBar::Create();
        em->MbLB = chaine;
        em->MbLgTot = longueur;
        ec = em;
    }
    // The word L already says that the load is linear, so the distribution letter is not read
    // again. With M and PO it must be present.
    LireRepartitionCharge(ec, code == CodeL, false);
    AjouterAuCas(ec);
    for (TBarre* b : chaine)
        Attacher(ec, b);
    // A single bar or beam is named; a chain of several is the macro-bar.
    const QString prefixe = objets.size() == 1 ? QStringLiteral("barre/poutre ") + objets.front()->NumObj(0)
                                               : QStringLiteral("macro-barre");
    AppliquerChargeBarre(ec, chaine, longueur, prefixe);
}

// ---------------------------------------------------------------------------------------------
// Copies of cases

// The elements of a case in the order they were made (the case's table sorts them by number).
std::vector<TElChar*> ElementsDansLOrdre(TChrgt* ch)
{
    // Returns a separate vector of pointers, so the caller can add elements to cases while going
    // through it. Entries of the table that are not a TElChar are left out.
    std::vector<TElChar*> r;
    for (qint32 i = 0; i < ch->ChEltsChar->Count(); ++i)
        if (auto* ec =
                dynamic_cast<TElChar*>(static_cast<TObjXQ*>(ch->ChEltsChar->TTableauPtrsTrie2::GetItem(i))))
            r.push_back(ec);
    std::sort(r.begin(), r.end(), [](const TElChar* a, const TElChar* b) { return a->NumEC() < b->NumEC(); });
    return r;
}

QString LettresDirections()
{
    // The three letters may be glued or separated by blanks. Repeats are accepted, so XXZ passes.
    // A digit may follow directly, as in XZY1, because the coefficients come next, but a fourth
    // letter is refused.
    TAnalFic& l = LecteurEnCours();
    QString lettres;
    while (lettres.size() < 3) {
        l.SautBlancs();
        const QChar c = l.UpCarPC();
        if (c != u'X' && c != u'Y' && c != u'Z')
            break;
        lettres += c;
        l.SautCar();
    }
    if (lettres.size() != 3 || (!l.FinLigne() && l.CarPC().isLetterOrNumber() && !l.CarPC().isDigit()))
        Uerr::SignalerErreur(9, QString(), QStringLiteral("XYZ incorrect ; il faut 3 caractères"));
    return lettres;
}

// Component i goes to axis dest[i] after being multiplied by coef[i]. For example YXZ with 1, -1,
// 1 turns (5, 7, 9) into (-7, 5, 9). The sum matters when a letter is repeated: XXZ with
// coefficients of 1 turns (1, 2, 3) into (3, 0, 3).
TV3R MapperVecteur(const TV3R& v, const qint32 dest[3], const double coef[3])
{
    TV3R r;
    for (qint32 i = 0; i < 3; ++i)
        r(dest[i] + 1) += v(i + 1) * coef[i];
    return r;
}

TV6R MapperTorseur(const TV6R& v, const qint32 dest[3], const double coef[3])
{
    return Torseur(MapperVecteur(Force(v), dest, coef), MapperVecteur(Moment(v), dest, coef));
}

// Each element of the source is duplicated, its components are sent to other axes, and the copy is
// added to the current case and linked to the objects of the source. The source itself is not
// changed.
void LireCopieCas()
{
    TAnalFic& l = LecteurEnCours();
    qint32 n = 0;
    if (!l.LireNbr(n, true))
        Uerr::SignalerErreur(34);
    // The sign of the number is dropped for the search, as in the other places that look up a case
    // by its number.
    TChrgt* source = UO_Chrgt::TrouverChrgt(std::abs(n), 0);
    if (!source)
        Uerr::ErreurNumero(n, 34);
    const QString lettres = LettresDirections();
    qint32 dest[3];
    // Turns the letters into axis numbers from 0, so ZXY gives 2, 0, 1. LettresDirections has
    // already made sure that there are three letters between X and Z.
    for (qint32 i = 0; i < 3; ++i)
        dest[i] = lettres[i].unicode() - u'X';
    double coef[3];
    for (double& c : coef)
        if (!LireReel(c))
            Uerr::SignalerErreur(9, QString(), QStringLiteral("coef incorrect"));
    // A case is not copied into itself.
    if (source == ChrgtCourant)
        Uerr::ErreurNumero(n, 34);
    for (TElChar* ecs : ElementsDansLOrdre(source)) {
        auto* ec = static_cast<TElChar*>(TObjXQ::CreerDuplicata(static_cast<const TObjXQ*>(ecs)));
        if (auto* en = dynamic_cast<TElCharN*>(ec)) {
            en->F = MapperTorseur(en->F, dest, coef);
        } else if (auto* eb = dynamic_cast<TElCharBPM*>(ec)) {
            eb->FD = MapperTorseur(eb->FD, dest, coef);
            eb->FF = MapperTorseur(eb->FF, dest, coef);
            // Self weight has a direction and a multiplier rather than components, so both are
            // mapped. With XZY and coefficients 1, 1, -2, a weight along Z (2) becomes one along Y
            // (1) with its multiplier times -2. The clamp keeps the index inside the arrays.
            const qint32 sens = std::clamp(eb->SensG, 0, 2);
            eb->CoMulG *= coef[sens];
            eb->SensG = dest[sens];
            // The axis has a meaning for projected loads only; it must follow the components to
            // their new direction.
            if (eb->GLP == glpProjete)
                eb->Axe = dest[std::clamp(eb->Axe, 0, 2)];
            // A prestress is a single number with no global direction, so the first coefficient is
            // used for it whatever the letters are.
            eb->Prec *= coef[0];
            // Pieces of a macro-bar load, on the same bars.
            if (ecs->ChElems) {
                // The pieces are made anew because they hold their own components, which need the
                // same mapping. Abscissae and distribution are kept, since they are measured along
                // the bars.
                for (void* p = ecs->ChElems->First(); p; p = ecs->ChElems->Next()) {
                    const auto* cs = static_cast<const TChargeElem*>(p);
                    TChargeElem* ce = ec->CreateChElem();
                    ce->PRUe = cs->PRUe;
                    ce->FDe = MapperTorseur(cs->FDe, dest, coef);
                    ce->FFe = MapperTorseur(cs->FFe, dest, coef);
                    ce->abDe = cs->abDe;
                    ce->abFe = cs->abFe;
                    // The piece's bar is the one that holds the source piece.
                    for (TBarre* b : ToutesLesBarres())
                        for (qint32 j = 0; b->PCharges && j < b->PCharges->Count(); ++j)
                            if (b->PCharges->Items(j) == p) {
                                b->AjouterECelemBar(ce);
                                break;
                            }
                }
            }
        }
        ec->FMaxValEc = 0;
        AjouterAuCas(ec);
        // The links are rebuilt through Attacher, so that the loaded objects know the new element
        // as well as the old one.
        TTblOSXQ* objets = ecs->ObjetsCharges();
        for (qint32 j = 0; objets && j < objets->Count(); ++j)
            Attacher(ec,
                     static_cast<TObjStrucXQ*>(static_cast<TObjXQ*>(objets->TTableauPtrsTrie2::GetItem(j))));
    }
}

// ---------------------------------------------------------------------------------------------
// Convoys

void LireLigneConvoi()
{
    // The loads of a convoy are added to its case but attached to no bar. They are patterns, with
    // abscissae measured from the rear of the convoy, which CreerCasConvoi later moves along the
    // path. The word B is optional.
    TAnalFic& l = LecteurEnCours();
    l.LireMotAttendu(CodeB);
    TElCharBar* ec = TElCharBar::Create();
    ec->TyCh = chBarre;
    LireRepartitionCharge(ec, false, true);
    AjouterAuCas(ec);
}

// Makes one ordinary case for each position of the convoy on its path. It runs when the convoy
// case is closed, because the length of the convoy is known only after its last load line. A
// convoy without loads makes no case.
void CreerCasConvoi(TChrgt* convoi)
{
    std::vector<TElCharBar*> charges;
    for (TElChar* ec : ElementsDansLOrdre(convoi))
        if (auto* eb = dynamic_cast<TElCharBar*>(ec))
            charges.push_back(eb);
    if (charges.empty())
        return;
    double lgConvoi = 0;
    double debutMin = charges.front()->AbsD;
    for (TElCharBar* ec : charges) {
        // The length of the convoy is its furthest abscissa: the position of a point load, or the
        // end of a spread one. This equals the real length only because a start other than 0 is
        // refused just below.
        lgConvoi = std::max(lgConvoi, ec->PRU == pruPonctuel ? ec->AbsD : ec->AbsF);
        debutMin = std::min(debutMin, ec->AbsD);
    }
    if (debutMin != 0)
        Uerr::SignalerErreur(43, QString(), QStringLiteral("absc.début <> 0"));
    const double lgChemin = convoi->LgMacBarConvoi;
    if (lgConvoi > lgChemin)
        Uerr::SignalerErreur(43, QString(), QStringLiteral("convoi plus long que son chemin"));
    // The convoy goes from entering the path to leaving it. With a path of 10, a convoy of 3 and a
    // step of 1 this gives 12.999, which is rounded to 13 positions.
    const double positions = (lgChemin * 0.9999 + lgConvoi) / convoi->PasConvoi;
    // Written as a negated comparison so that a NaN is refused as well. The bound also keeps the
    // conversion to qint32 below within range.
    if (!(positions <= NbMaxPositionsConvoi))
        Uerr::SignalerErreur(9, QString(), QStringLiteral("mauvais pas de convoi"));
    convoi->NbPasConvoi = qint32(std::nearbyint(positions));
    // The load type is copied now because the convoy's own record loses it at the end of this
    // method.
    const TChrgtCmb* rec = convoi->ChrgtCmb;
    const QString type = rec && rec->ChrgtType ? rec->ChrgtRepType() : QString();
    for (qint32 k = 1; k <= convoi->NbPasConvoi; ++k) {
        TChrgt* ch = TChrgt::Create();
        // The new cases take the numbers that follow the convoy's: convoy 20 with 13 positions
        // makes cases 21 to 33. They have kind 10, the kind of an ordinary case.
        ch->SetNuCCM(qint32(convoi->NuCCM()) + k);
        ch->SetChKC(10);
        ch->SetNomAbrege(convoi->NomAbregeBrut);
        ch->SetNomChrgt(convoi->NomChrgt());
        ch->NonLinOrdre = convoi->NonLinOrdre;
        UO_Chrgt::EnregistrerChrgt(ch);
        if (!type.isEmpty())
            ch->SetChrgtRepType(type);
        Progression(QStringLiteral("crée cas convoi n° ") + QString::number(ch->NuCCM()));
        // Shift of the convoy's rear, so its front stands at k steps from the start of the path.
        // With a length of 3 and a step of 1, the first position has a shift of -2 and only the
        // front unit is on the path.
        const double decalage = k * convoi->PasConvoi - lgConvoi;
        for (TElCharBar* src : charges) {
            double x1 = src->AbsD + decalage;
            double x2 = src->AbsF + decalage;
            TV6R fd = src->FD;
            TV6R ff = src->FF;
            if (src->PRU == pruPonctuel) {
                // Both ends are excluded: a point load standing exactly at the start or at the end
                // of the path is left out of that position.
                if (!(x1 > 0 && x1 < lgChemin))
                    continue;
            } else {
                // Cut to the path, the values interpolated at the cuts.
                const double a = std::max(x1, 0.0);
                const double b = std::min(x2, lgChemin);
                // Slivers shorter than a ten-thousandth of the convoy are dropped. For a convoy of
                // 3 that is 0.0003 or less, including the negative lengths of loads wholly off the
                // path.
                if (b - a <= lgConvoi / 10000)
                    continue;
                // Interpolation uses the uncut length. A load going from 0 to 30 over 3, placed
                // from -2 to 1, is cut at 0 where t is 2/3, so the part kept goes from 20 to 30.
                const double lg = x2 - x1;
                auto interp = [&](double x) {
                    TV6R r;
                    const double t = lg > 0 ? (x - x1) / lg : 0;
                    for (qint32 c = 1; c <= 6; ++c)
                        r(c) = src->FD(c) + (src->FF(c) - src->FD(c)) * t;
                    return r;
                };
                fd = interp(a);
                ff = interp(b);
                x1 = a;
                x2 = b;
            }
            for (const TMorceauCharge& m :
                 RepartirSurChaine(convoi->MacBarConvoi, src->PRU, x1, x2, fd, ff)) {
                // The pattern is duplicated once per bar touched, which carries over the settings
                // that are not overwritten below. The pattern keeps its own abscissae for the next
                // position.
                auto* ec = static_cast<TElCharBar*>(TObjXQ::CreerDuplicata(static_cast<const TObjXQ*>(src)));
                ec->FMaxValEc = 0;
                ec->PRU = m.PRU;
                // RepartirSurChaine gives lengths measured from the start of the bar, with both
                // ends known, so the flags are set to match whatever the pattern had.
                ec->Frac = false;
                ec->FinDef = true;
                ec->AbsD = m.AbsD;
                ec->AbsF = m.AbsF;
                ec->FD = m.FD;
                ec->FF = m.FF;
                // Added to the new case directly. AjouterAuCas cannot be used, since ChrgtCourant
                // is already null when a case is being closed.
                ch->AjouterElChar(ec, false);
                Attacher(ec, m.Barre);
            }
        }
    }
    // The convoy itself enters no combination.
    if (convoi->ChrgtCmb) {
        UCombinaisonsEC::RetirerDeClasse(convoi->ChrgtCmb);
        convoi->ChrgtCmb->ChrgtClasse = 0;
        convoi->ChrgtCmb->ChrgtType = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Case starts

void LireTypeEtClasse(TChrgt* ch, qint32 numero)
{
    // Reads an optional load type, then its class, three PSI values after the word PSI, and a
    // nonlinear order. Once a type is given the class is compulsory; the PSI values and the order
    // may be missing.
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    const qint32 p0 = l.PCar;
    QString repere;
    if (UGlobAnalyse::LangageEtendu || UOptionsEtude::ModeEC) {
        repere = l.LireNom();
        // A command word of several letters is no load type.
        if (repere.size() > 1 && UO_Commandes::ChercherMotReserve(repere))
            repere.clear();
    } else if (l.CarPC().isLetter()) {
        // PCar counts from 1 and Li from 0, so Li[PCar] is the character after the current one.
        // Outside the extended and Eurocode modes a type is a single letter standing alone, which
        // keeps the first letter of a longer word from being taken.
        const QChar suivant = l.PCar < l.Li.size() ? l.Li[l.PCar] : QChar(u' ');
        if (!suivant.isLetterOrNumber()) {
            repere = l.CarPC();
            l.SautCar();
        }
    }
    const QChar c0 = repere.isEmpty() ? QChar() : repere[0].toUpper();
    // An empty name gives a null character, which is below 'A', so this one test covers both no
    // type and a name that starts otherwise. The position is given back for the rest of the line.
    if (c0 < u'A' || c0 > u'Z') {
        l.PCar = p0;
        return;
    }
    ch->SetChrgtRepType(repere.toUpper());
    qint32 classe = 0;
    if (!l.LireNbr(classe, true))
        Uerr::ErreurNumero(numero, 53);
    ch->SetClasseChrgt(classe);
    if (l.LireMotAttendu(CodePSI)) {
        TV3R0 psi;
        for (double& p : psi)
            p = LireReelOuErreur(9, QStringLiteral(" PSI"));
        // The sign is checked for the first value only; the other two are stored as read.
        if (psi[0] < 0)
            Uerr::SignalerErreur(9, QString(), QStringLiteral(" PSI"));
        ch->SetPSI(psi);
    }
    qint32 ordre = 1;
    // The order is optional and must lie between 0 and 4. If it is absent the case keeps the value
    // it was created with.
    if (l.LireNbr(ordre, false)) {
        if (ordre < 0 || ordre > 4)
            Uerr::SignalerErreur(170);
        ch->NonLinOrdre = ordre;
    }
}

void LireCombinaison(TChrgt* ch)
{
    // Reads what follows a ':' as pairs of a case number and a coefficient, up to the end of the
    // line, '=' or ';'. The case must still be of the ordinary kind 10, and it becomes kind 1.
    TAnalFic& l = LecteurEnCours();
    if (ch->FChKC != 10)
        Uerr::SignalerErreur(9);
    ch->FChKC = 1;
    l.SautBlancs();
    if (l.CarPC() != u':')
        Uerr::SignalerErreur(54);
    l.SautCar();
    QStringList champs;
    for (;;) {
        l.SautBlancs();
        if (l.FinLigne() || l.CarPC() == u'=' || l.CarPC() == u';')
            break;
        qint32 n = 0;
        if (!l.LireNbr(n, true))
            break;
        // Each case named must already be registered, so a combination has to come after the cases
        // it uses. The sign of the number is ignored.
        if (!UO_Chrgt::TrouverChrgt(std::abs(n), 0))
            Uerr::ErreurNumero(n, 41);
        double coef = 0;
        if (!LireReel(coef))
            Uerr::SignalerErreur(9);
        // The pairs are flattened into one list joined by tabs, which is the form handed to
        // ReadFromStr: two cases give four fields, number and coefficient in turn.
        champs << QString::number(std::abs(n)) << KQZR::Utils::FloatToStr(coef);
    }
    delete ch->Combi;
    ch->Combi = new TCombi(ch);
    ch->Combi->ReadFromStr(champs.join(u'\t'));
}

void LireConvoi(TChrgt* ch)
{
    // Reads the step, then the list of bars that forms the path, and keeps the chained bars and
    // their length on the case for CreerCasConvoi.
    if (ch->FlbCh)
        Uerr::SignalerErreur(127);
    ch->FChKC = 5;
    double pas = 0;
    // The step must be above 0 because it is a divisor here and in CreerCasConvoi. The negated
    // comparison also refuses a NaN.
    if (!LireReel(pas) || !(pas > 0))
        Uerr::SignalerErreur(9, QString(), QStringLiteral("mauvais pas de convoi"));
    ch->PasConvoi = pas * UUnites::FacteurLongueur();
    double longueur = 0;
    ch->MacBarConvoi = LireMacroBarre(longueur);
    ch->LgMacBarConvoi = longueur;
    // Bounded before any case is made: the convoy's own length only adds to this.
    if (!(longueur * 0.9999 / ch->PasConvoi <= NbMaxPositionsConvoi))
        Uerr::SignalerErreur(9, QString(), QStringLiteral("mauvais pas de convoi"));
}

// Opens a case for CAS, COMBI and CONVOI. The order follows the text: name and number, kind word,
// convoy path, type and class, combination, then a long name after '='. The case is registered and
// made current before its kind is known.
void DebuterCas(qint32 code)
{
    TAnalFic& l = LecteurEnCours();
    // The reader's state mask, 0 in CHARGES until ETATSACTIFS when several states are declared.
    if (UGlobAnalyse::EtatsStrucCourants == 0)
        Uerr::SignalerErreur(156);
    QString nom;
    const qint32 numero = LireNomEtNumObj(nom, true);
    // 0 is refused, and the search ignores the sign, so -5 cannot be used once case 5 exists.
    if (numero == 0 || UO_Chrgt::TrouverChrgt(std::abs(numero), 0))
        Uerr::ErreurNumero(numero, 34);
    // These words give the kind of a case. When one is written where the name belongs it would be
    // taken as the name and the kind lost, so it is refused.
    for (const char* mot : {"DYNAMIQUE", "SISMIQUE", "STATIQUE", "FLB"})
        if (nom.compare(QLatin1String(mot), Qt::CaseInsensitive) == 0)
            Uerr::SignalerErreur(9);
    TChrgt* ch = TChrgt::Create();
    ch->SetNuCCM(numero);
    // The default name of the table (its prefix and a number), which a long name replaces.
    const QString nomDefaut = UO_Chrgt::Chargements->NouveauNom();
    if (!nom.isEmpty()) {
        ch->SetNomAbrege(nom);
        ch->SetNomObj(nomDefaut);
    } else {
        ch->SetNomChrgt(nomDefaut);
    }
    UO_Chrgt::EnregistrerChrgt(ch);
    ChrgtCourant = ch;
    UO_Chrgt::ChrgtEnCours = ch;
    Progression(QStringLiteral("lecture chargement n° ") + QString::number(numero));
    ch->FlbCh = false;
    // Starts as kind 10, an ordinary case. Other kinds replace it further on: 1 for a combination,
    // 5 for a convoy, 12 for a time history and 13 for a seismic case. LireLigneCharges chooses
    // its reader by this number.
    ch->FChKC = 10;

    // The kind words.
    const qint32 p0 = l.PCar;
    const qint32 mot = l.LireMotReserve();
    if (mot == CodeDYNAMIQUE || mot == CodeSISMIQUE) {
        // A time-history case under CALDYN with damping, seismic cases under CALSIS.
        const bool dynamique = mot == CodeDYNAMIQUE;
        // The study must already be in the matching state, 1 for a time history or 2 for seismic
        // cases, and the line must start with CAS, so neither a combination nor a convoy can be of
        // these kinds.
        if (!UOptionsEtude::OptionDynamique || UOptionsEtude::AmortissementAbsent ||
            UOptionsEtude::EtatEtude != (dynamique ? 1 : 2) || code != CodeCAS)
            Uerr::SignalerErreur(116, QString(), QStringLiteral(" : ") + ch->NomAbrege());
        ch->SetChKC(dynamique ? 12 : 13);
    } else if (mot == CodeFLB) {
        if (UOptionsEtude::OptionDynamique || code == CodeCONVOI)
            Uerr::SignalerErreur(127);
        // A study has one buckling case at most; CasFlambement keeps its number, and 0 means that
        // there is none yet.
        if (CasFlambement != 0)
            Uerr::SignalerErreur(126);
        qint32 nb = 0;
        // The number of eigenvalues is compulsory and must be at least 1.
        if (!l.LireNbr(nb, true) || nb <= 0)
            Uerr::SignalerErreur(51, QString(), QStringLiteral("(nb. valeurs propres)"));
        NbValeursPropresFlambement = nb;
        CasFlambement = std::abs(numero);
        UGlobAnalyse::EtatEtude = 3;
        ch->FlbCh = true;
    } else if (mot != CodeSTATIQUE) {
        l.PCar = p0;
    }

    if (code == CodeCONVOI)
        LireConvoi(ch);
    LireTypeEtClasse(ch, numero);
    // Reset before any load line of this case is read, so the previous case's COEF has no effect
    // on it.
    CoefCas = 1;
    if (code == CodeCOMBI)
        LireCombinaison(ch);

    l.SautBlancs();
    // What is left must be the end of the line, a long name after '=' or a ';'. A kind word found
    // here came too late and gets error 9, and other leftovers get error 12.
    if (!l.FinLigne() && l.CarPC() != u'=' && l.CarPC() != u';') {
        const qint32 reste = l.LireMotReserve();
        if (reste == CodeDYNAMIQUE || reste == CodeSISMIQUE || reste == CodeSTATIQUE)
            Uerr::SignalerErreur(9);
        Uerr::SignalerErreur(12);
    }
    bool nomLong = false;
    if (l.CarPC() == u'=') {
        l.SautCar();
        // Both '=' and '==' introduce the long name.
        if (l.CarPC() == u'=')
            l.SautCar();
        const QString texte = l.LireFinLigne(true).trimmed();
        if (!texte.isEmpty()) {
            ch->SetNomChrgt(texte);
            nomLong = true;
        }
    }
    if (ch->FlbCh && !nomLong)
        ch->SetNomChrgt(QStringLiteral("(FLB)"));
    // A case with neither a long nor a short name is kept but marked as not listable.
    if (ch->NomChrgt().isEmpty() && ch->NomAbregeBrut.isEmpty())
        ch->ChListable = false;
    // A combination takes no load lines, so nothing stays current after it. A COEF line that
    // follows therefore changes the global coefficient, and a load line is error 13.
    if (code == CodeCOMBI) {
        ChrgtCourant = nullptr;
        UO_Chrgt::ChrgtEnCours = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// REGLES, MAXI, MAXIDEP and the limit lines

bool ReglesValides()
{
    return UFichierReglesCombi::FichierReglesCombi && UFichierReglesCombi::FichierReglesCombi->fichierOK;
}

// A rule name: a quoted text (names may hold blanks) or a word.
QString LireNomDeRegle()
{
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    if (l.CarPC() == u'"') {
        // PCar counts from 1, so index PCar is the character after the opening quote. With "AB" at
        // the start of a line, PCar is 1 and the closing quote is at index 3; two characters are
        // taken from index 1, and PCar becomes 5, just past the quote.
        const qint32 fin = l.Li.indexOf(u'"', l.PCar);
        if (fin >= 0) {
            const QString nom = l.Li.mid(l.PCar, fin - l.PCar).trimmed();
            l.PCar = fin + 2;
            return nom;
        }
    }
    // Also reached when the closing quote is missing; the text is then read as an ordinary word.
    return l.LireTexte(true);
}

// Has to come before MAXI, which uses the active rules to generate its combinations; afterwards it
// is refused with error 200. At least one rule must be named.
void AnalyserCdeRegles()
{
    if (UO_Maxi::EtatMaxi)
        Uerr::SignalerErreur(200);
    // Done before the names are read, so that the rules activated by this line are not switched
    // off again.
    UFichierReglesCombi::DesactiverReglesCombi();
    bool lu = false;
    for (;;) {
        if (FinDeLigne())
            break;
        const QString nom = LireNomDeRegle();
        if (nom.isEmpty())
            break;
        lu = true;
        if (!UFichierReglesCombi::ActiverRegleCombi(nom))
            Uerr::SignalerErreur(199, nom);
    }
    if (!lu)
        Uerr::SignalerErreur(199);
}

// Lists of cases (classes), each of at most 32, joined with blanks; empty when none.
QString LireListesCas()
{
    TAnalFic& l = LecteurEnCours();
    QStringList listes;
    for (;;) {
        if (FinDeLigne())
            break;
        const qint32 p0 = l.PCar;
        // Lists of numbers only: the words that follow are parameters.
        if (!l.CarPC().isDigit())
            break;
        const QString liste = l.LireListe();
        if (liste.isEmpty()) {
            l.PCar = p0;
            break;
        }
        KQZR::Utils::ArrayOfInteger numeros;
        UO_Groupe::DevelopperListe(true, liste, 4, numeros, nullptr);
        // The limit applies to each list after expansion, not to the number of lists.
        if (numeros.size() > 32)
            Uerr::SignalerErreur(16);
        QStringList t;
        for (qint32 n : numeros)
            t << QString::number(n);
        // Commas join the numbers of one list and blanks separate the lists: two lists that expand
        // to 1, 2, 3 and to 7 give "1,2,3 7".
        listes << t.join(u',');
    }
    return listes.join(u' ');
}

void AnalyserListes(const QString& texte, bool depl)
{
    // The combination code reports its problems with an exception; it is turned into a reading
    // error here. An empty text is skipped, since the lists are optional.
    try {
        if (!texte.isEmpty())
            UCombinaisonsEC::AnalyserListesClasses(texte, depl);
    } catch (const EErreurCalculCombi& e) {
        Uerr::ErreurTexte(e.Message());
    }
}

// Accepted once, and only with a valid rules file. It reads an optional list of bars and optional
// lists of cases, then generates the combinations at once, so the cases to combine must already
// have been read.
void AnalyserCdeMaxi()
{
    TAnalFic& l = LecteurEnCours();
    if (UO_Maxi::EtatMaxi)
        Uerr::SignalerErreur(55);
    if (!ReglesValides())
        Uerr::SignalerErreur(91);
    // An optional list of bars followed by ':' restricts the checks.
    const qint32 p0 = l.PCar;
    const QString barres = l.LireListe();
    l.SautBlancs();
    if (!barres.isEmpty() && l.CarPC() == u':') {
        l.SautCar();
        KQZR::Utils::ArrayOfInteger numeros;
        UO_Groupe::DevelopperListe(true, barres, 2, numeros, nullptr);
        // Bit 2 of ctrlE marks what is checked. It is cleared on the whole model and then set on
        // the bars listed, leaving the other bits alone: 3 becomes 1, then 3 again for a listed
        // bar. Without a bar list the marks stay as they are.
        if (TElements* t = UO_Elts::ElementsModele)
            for (qint32 i = 0; i < t->Count(); ++i)
                if (TElt* e = t->Items(i))
                    e->ctrlE = quint8(e->ctrlE & ~2);
        for (qint32 n : numeros)
            if (TBarre* b = BarreDeNumero(n))
                b->ctrlE = quint8(b->ctrlE | 2);
    } else {
        // With no ':' after it, the list just read is one of cases and not of bars, so it is given
        // back for LireListesCas.
        l.PCar = p0;
    }
    const QString listes = LireListesCas();
    UO_Maxi::EtatMaxi = true;
    UGlobAnalyse::MaxiSansListes = listes.isEmpty();
    AnalyserListes(listes, false);
    try {
        UReglesCombiFR::GenererCombinaisons();
    } catch (const EErreurCalculCombi& e) {
        Uerr::ErreurTexte(e.Message());
    }
}

// Limited to the Eurocode mode and accepted once. The case lists come first, then KDEF, RK and RQP
// in any order. At the end the module switches to reading limit lines.
void AnalyserCdeMaxiDep()
{
    TAnalFic& l = LecteurEnCours();
    if (!UOptionsEtude::ModeEC)
        Uerr::ErreurTexte(QStringLiteral("la commande MAXIDEP n'est disponible que pour les EUROCODES"));
    LimitesDeplacements.clear();
    KDefMaxiDep = 0;
    if (UO_Maxi::EtatMaxiDep)
        Uerr::SignalerErreur(55);
    if (!ReglesValides())
        Uerr::SignalerErreur(91);
    TFichierReglesCombi* fichier = UFichierReglesCombi::FichierReglesCombi;
    const QString listes = LireListesCas();
    for (;;) {
        if (FinDeLigne())
            break;
        const QString mot = l.LireNom().toUpper();
        if (mot == QLatin1String("KDEF")) {
            double k = 0;
            if (!LireReel(k))
                Uerr::ErreurTexte(QStringLiteral("KDEF doit être suivi d'une valeur"));
            KDefMaxiDep = k;
        } else if (mot == QLatin1String("RK") || mot == QLatin1String("RQP")) {
            const QString nom = LireNomDeRegle();
            TRegle* r = fichier->TrouverRegleParNom(nom);
            if (!r)
                Uerr::ErreurTexte(nom + QStringLiteral(" : règle inconnue"));
            // The rule named must have the same verification type as the one it replaces: the
            // characteristic rule for RK, the quasi-permanent one in force for RQP. When there is
            // nothing to compare with, the rule is accepted as it is.
            const TRegle* attendue = mot == QLatin1String("RK") ? fichier->TrouverRegle(TTypeVerif(6))
                                                                : UCombinaisonsEC::RegleDeplQPEnVigueur();
            if (attendue && r->TypeVerif != attendue->TypeVerif)
                Uerr::ErreurTexte(nom + QStringLiteral(" : le type ne correspond pas"));
            (mot == QLatin1String("RK") ? UCombinaisonsEC::RegleDepl : UCombinaisonsEC::RegleDeplQP) = r;
        } else {
            Uerr::SignalerErreur(9, QStringLiteral("paramètre inconnu sur la ligne"));
        }
    }
    if (!UCombinaisonsEC::RegleDeplEnVigueur())
        Uerr::ErreurTexte(
            QStringLiteral("Aucune règle Caractéristique pour pouvoir exécuter la commande MAXIDEP"));
    UO_Maxi::EtatMaxiDep = true;
    // From here on the following lines are read by LireLigneLimitesMaxi. The flag is set before
    // the combinations are generated.
    ModeLimitesMaxi = true;
    AnalyserListes(listes, true);
    try {
        if (UCombinaisonsEC::ReglesCombi2)
            UCombinaisonsEC::ReglesCombi2->GenererCombis();
    } catch (const EErreurCalculCombi& e) {
        Uerr::ErreurTexte(e.Message());
    }
}

// The node of a number read as a real; error 8 for a node that does not exist.
TNoeud* LireNoeudControle()
{
    double x = 0;
    // The number is read as a real so that 3.5 is refused as a whole instead of being read as 3
    // with something left over.
    if (!LireReel(x) || x != std::floor(x))
        Uerr::SignalerErreur(9, QStringLiteral("numéro de noeud attendu"));
    return UO_Noeud::TrouverNoeud(qint32(x), false, 8);
}

// D or R, then the components X, Y, Z (glued to the letter in the landed form, after a blank in
// the generator's).
void LireComposantesControle(TAnalFic& l, TLimiteDeplacement& lim, bool blanc)
{
    l.SautBlancs();
    lim.DR = l.UpCarPC();
    if (lim.DR != u'D' && lim.DR != u'R')
        Uerr::SignalerErreur(9, QStringLiteral("D ou R attendu"));
    ++l.PCar;
    if (blanc)
        l.SautBlancs();
    while (l.CarPC().isLetter()) {
        const QChar c = l.UpCarPC();
        // Letters become component numbers from 1, so DXZ gives D with components 1 and 3. Between
        // one and three letters are required.
        if (c < u'X' || c > u'Z')
            Uerr::SignalerErreur(9, QStringLiteral("composante erronée"));
        if (lim.Composantes.size() == 3)
            Uerr::SignalerErreur(9, QStringLiteral("trop de composantes"));
        lim.Composantes.push_back(c.unicode() - u'X' + 1);
        ++l.PCar;
    }
    if (lim.Composantes.empty())
        Uerr::SignalerErreur(9, QStringLiteral("composante erronée"));
}

// A control record of node n (relative to the chord n1-n2 when given) appended to the node's
// chain.
void AjouterControle(const TLimiteDeplacement& lim, TNoeud* n1, TNoeud* n2, const TV3R& limites, TObjXQ* cas)
{
    // Builds one record in the calculation's units, adds it to the common table and links it
    // behind the node's earlier records.
    TControlDeplNd c;
    c.Nd = lim.Noeud;
    c.Nd1 = n1;
    c.Nd2 = n2;
    c.DR12 = lim.DR == u'R' ? 2 : 1;
    for (qint32 k : lim.Composantes) {
        c.Composantes(k) = 1;
        c.TxtComposantes += QChar(u'X' + (k - 1));
    }
    c.limites_def = limites;
    c.CasCombiG2 = cas;
    if (n1 && n2) {
        TV3R d, p;
        double dd = 0, dp = 0;
        for (int k = 1; k <= 3; ++k) {
            d(k) = n2->Co(k) - n1->Co(k);
            p(k) = lim.Noeud->Co(k) - n1->Co(k);
            dd += d(k) * d(k);
            dp += d(k) * p(k);
        }
        // Position of the node along the chord, from 0 at n1 to 1 at n2, by projection. With n1 at
        // (0, 0, 0), n2 at (10, 0, 0) and the node at (4, 1, 0) it is 40 / 100 = 0.4. Two chord
        // nodes at the same place give 0 instead of a division by zero.
        c.dRelN1 = dd > 0 ? dp / dd : 0;
    }
    auto& table = UO_Noeud::ControlesDeplNoeuds;
    table.push_back(c);
    // Links are indices counted from 1, so the size after the insertion is the index of the new
    // record, and a value below 1 means no record. Indices stay valid when the vector grows, where
    // pointers would not.
    const qint32 ix = qint32(table.size());
    if (lim.Noeud->ixCDN1 < 1) {
        lim.Noeud->ixCDN1 = ix;
        return;
    }
    // Walks to the last record of the node, so its records stay in the order in which they were
    // read.
    qint32 k = lim.Noeud->ixCDN1;
    while (table[size_t(k - 1)].ixchn1 >= 1)
        k = table[size_t(k - 1)].ixchn1;
    table[size_t(k - 1)].ixchn1 = ix;
}

// Tells two forms apart by what follows the letter L or G: a digit starts the form with the node
// first, and anything else starts the one with the limits first and a list of nodes last.
void LireLigneLimitesMaxi()
{
    TAnalFic& l = LecteurEnCours();
    l.SautBlancs();
    TLimiteDeplacement lim;
    lim.Genre = l.UpCarPC();
    if (lim.Genre != u'L' && lim.Genre != u'G')
        Uerr::SignalerErreur(9);
    l.SautCar();
    l.SautBlancs();
    const double fl = UUnites::FacteurLongueur();
    if (l.CarPC().isDigit()) {
        // The generator's form: G n D|R comps lmax lq [case lfrag], L n n1 n2 D|R comps ...
        lim.Noeud = LireNoeudControle();
        TNoeud* n1 = nullptr;
        TNoeud* n2 = nullptr;
        if (lim.Genre == u'L') {
            n1 = LireNoeudControle();
            n2 = LireNoeudControle();
        }
        LireComposantesControle(l, lim, true);
        if (!LireReel(lim.LimiteMaxOuQ))
            Uerr::SignalerErreur(9, QStringLiteral("valeur limite max ou Q erronée"));
        double lq = 0;
        if (!LireReel(lq))
            Uerr::SignalerErreur(9, QStringLiteral("valeur limite max ou Q erronée"));
        TObjXQ* cas = nullptr;
        double numCas = 0;
        // The case is optional, but once its number is present the brittle limit must follow it.
        // Here the number is compared exactly, with its sign.
        if (LireReel(numCas)) {
            if (!LireReel(lim.LimiteFragile))
                Uerr::SignalerErreur(9, QStringLiteral("valeur limite fragile erronée"));
            TChrgt* ch = nullptr;
            for (qint32 i = 0; UO_Chrgt::Chargements && i < UO_Chrgt::Chargements->Count(); ++i)
                if (UO_Chrgt::Chargements->Items(i)->NuCCM() == qint32(numCas))
                    ch = UO_Chrgt::Chargements->Items(i);
            if (!ch)
                Uerr::SignalerErreur(9, QStringLiteral("chargement inconnu"));
            cas = ch;
        }
        // Limits are angles for R and lengths for D. The entry kept in LimitesDeplacements stays
        // as written; only the control record is scaled.
        const double f = lim.DR == u'R' ? UUnites::FacteurAngle() : fl;
        LimitesDeplacements.push_back(lim);
        AjouterControle(lim, n1, n2, TV3R(lim.LimiteMaxOuQ * f, lq * f, lim.LimiteFragile * f), cas);
        return;
    }
    // The landed form: limits, then the nodes; only for global controls.
    if (lim.Genre == u'L')
        Uerr::SignalerErreur(22);
    LireComposantesControle(l, lim, false);
    if (!LireReel(lim.LimiteMaxOuQ))
        Uerr::SignalerErreur(9, QStringLiteral("valeur limite max ou Q erronée"));
    if (!LireReel(lim.LimiteFragile))
        Uerr::SignalerErreur(9, QStringLiteral("valeur limite fragile erronée"));
    const KQZR::Utils::ArrayOfInteger numeros = LireNumeros(1);
    if (numeros.empty())
        Uerr::SignalerErreur(22);
    const double f = lim.DR == u'R' ? UUnites::FacteurAngle() : fl;
    // The same limits are repeated for each node of the list. This form has no second limit, chord
    // or case, so these are passed as 0 and null.
    for (qint32 n : numeros) {
        lim.Noeud = UO_Noeud::TrouverNoeud(n, false, 8);
        LimitesDeplacements.push_back(lim);
        AjouterControle(lim, nullptr, nullptr, TV3R(lim.LimiteMaxOuQ * f, 0, lim.LimiteFragile * f), nullptr);
    }
}

} // namespace

// =============================================================================================

qint32 LireComposantesCharge(double b, double a, bool tourner, TV6R& valeurs)
{
    // Here b scales forces and a scales moments; an a of 0 means that no moments are read. Missing
    // numbers count as 0, and the number of values read is returned so that a caller can tell
    // nothing written from zeros.
    const bool plan = UOptionsEtude::ProblemePlan;
    const qint32 maxi = plan ? (a == 0 ? 2 : 3) : (a == 0 ? 3 : 6);
    double lus[6] = {};
    qint32 n = 0;
    while (n < maxi && LireReel(lus[n]))
        ++n;
    // The problem's own order of components.
    static const qint32 ordre1[3] = {1, 2, 6};
    static const qint32 ordre2[3] = {1, 3, 5};
    static const qint32 ordre3[6] = {1, 2, 3, 4, 5, 6};
    const qint32* ordre =
        UOptionsEtude::TypeStructure == 1 ? ordre1 : (UOptionsEtude::TypeStructure == 2 ? ordre2 : ordre3);
    valeurs = TV6R();
    const double c = CoefLu();
    for (qint32 i = 0; i < maxi; ++i) {
        valeurs(ordre[i]) = lus[i] * (ordre[i] <= 3 ? b : a) * c;
        // A value finite as written may overflow in the calculation's units or by the case's
        // coefficient.
        if (!std::isfinite(valeurs(ordre[i])))
            Uerr::SignalerErreur(2, QString(), QStringLiteral("valeur non finie dans les unités du calcul"));
    }
    TV3R f = Force(valeurs);
    TV3R m = Moment(valeurs);
    // The text's Y-vertical axes first, as for points, then the working frame.
    if (UOptionsEtude::SaisieAxeYVertical) {
        f = DepuisSaisieYVerticale(f);
        m = DepuisSaisieYVerticale(m);
    }
    if (tourner && UO_Repere::RepereCourant && UO_Repere::RepereCourant != UO_Repere::RepereGeneral) {
        f = UA_Repere::EffRepTravEnGen(f);
        m = UA_Repere::EffRepTravEnGen(m);
    }
    valeurs = Torseur(f, m);
    return n;
}

// Stores the axis from 0 for X and refuses the direction normal to a plane structure: Z for type
// 1, Y for type 2.
void VerifierAxeProjection(TElCharBPM* ec)
{
    const qint32 mot = LecteurEnCours().LireMotReserve();
    if (mot < CodeX || mot > CodeZ)
        Uerr::SignalerErreur(2, QString(), QStringLiteral("XYZ"));
    ec->Axe = mot - CodeX;
    if ((UOptionsEtude::TypeStructure == 1 && ec->Axe == 2) ||
        (UOptionsEtude::TypeStructure == 2 && ec->Axe == 1))
        Uerr::SignalerErreur(48);
}

// Reports an unknown word by returning false and leaves the error to the caller. With axeDeSuite
// false, the axis after P is left unread so that the caller can make other checks first.
bool LireAxesCharge(TElCharBPM* ec, qint32 code, bool axeDeSuite)
{
    switch (code) {
    case CodeG:
        ec->GLP = glpGlobal;
        return true;
    case CodeL:
        ec->GLP = glpLocal;
        return true;
    case CodeP:
        ec->GLP = glpProjete;
        if (axeDeSuite)
            VerifierAxeProjection(ec);
        return true;
    default:
        return false;
    }
}

// Reads distribution, axes, option letters and then the values, whose layout depends on the
// distribution. A convoy load must have explicit lengths, because it is moved along a path, so U,
// fractions and open ends are refused for it.
void LireRepartitionCharge(TElCharBPM* ec, bool repartitionImpliquee, bool convoi)
{
    TAnalFic& l = LecteurEnCours();
    const double fl = UUnites::FacteurLongueur();
    qint32 forme = pruLineaire;
    if (!repartitionImpliquee) {
        switch (l.LireMotReserve()) {
        case CodeP:
            forme = pruPonctuel;
            break;
        case CodeR:
            forme = pruLineaire;
            break;
        case CodeU:
            if (convoi)
                Uerr::SignalerErreur(2, QString(), QStringLiteral("PRU"));
            forme = pruUniforme;
            break;
        case CodeZ:
            forme = pruBande;
            break;
        default:
            Uerr::SignalerErreur(2, QString(), QStringLiteral("PRU"));
        }
    }
    ec->PRU = forme;
    // The projection axis comes after the check of the load's form.
    if (!LireAxesCharge(ec, l.LireMotReserve(), false))
        Uerr::SignalerErreur(2, QString(), QStringLiteral("GLP"));
    // A projected load is spread over a projected length, which a point load does not have.
    if (ec->GLP == glpProjete) {
        if (forme == pruPonctuel)
            Uerr::SignalerErreur(49);
        VerifierAxeProjection(ec);
    }
    // Abscissae are lengths unless F makes them fractions.
    ec->Frac = false;
    // The letters F, C and N may come in any order. The first word that is none of them is given
    // back, since it may be the D of a linear load.
    for (;;) {
        const qint32 p0 = l.PCar;
        const qint32 mot = l.LireMotReserve();
        if (mot == CodeF) {
            if (convoi)
                Uerr::SignalerErreur(2);
            ec->Frac = true;
            if (forme == pruUniforme)
                Uerr::SignalerErreur(30095);
        } else if (mot == CodeC) {
            if (convoi)
                Uerr::SignalerErreur(2);
            ec->Cef = true;
        } else if (mot == CodeN) {
            ec->RIN = true;
        } else {
            l.PCar = p0;
            break;
        }
    }
    // Fractions have no unit, so they are stored as written, while lengths are converted.
    const double fa = ec->Frac ? 1.0 : fl;
    const double ff = UUnites::FacteurForce() / fl; // per length
    const bool global = ec->GLP == glpGlobal;
    switch (forme) {
    case pruPonctuel:
        ec->AbsD = LireReelOuErreur(30) * fa;
        // The end is set equal to the start, so code that reads AbsF finds a valid position for a
        // point load too.
        ec->AbsF = ec->AbsD;
        LireComposantesCharge(UUnites::FacteurForce(), UUnites::FacteurMoment(), global, ec->FD);
        ec->FF = ec->FD;
        break;
    case pruLineaire: {
        ec->AbsD = 0;
        if (l.LireMotAttendu(CodeD))
            ec->AbsD = LireReelOuErreur(30) * fa;
        else if (convoi)
            Uerr::SignalerErreur(43, QString(), QStringLiteral("manque absc.début"));
        LireComposantesCharge(ff, UUnites::FacteurForce(), global, ec->FD);
        l.SautBlancs();
        if (l.CarPC() == u':')
            l.SautCar();
        // F has two meanings on one line: among the options, before the values, it announces
        // fractions; here, after the start values, it announces the end abscissa.
        ec->FinDef = l.LireMotAttendu(CodeF);
        if (ec->FinDef) {
            ec->AbsF = LireReelOuErreur(30) * fa;
            if (ec->AbsD > ec->AbsF)
                Uerr::SignalerErreur(43, QString(), QStringLiteral("absc.fin < début"));
        } else {
            if (convoi)
                Uerr::SignalerErreur(43, QString(), QStringLiteral("manque absc.fin"));
            // Runs to the end of each loaded object.
            ec->AbsF = ec->Frac ? 1.0 : 0;
        }
        // With no end values written the load is constant. The count is tested rather than the
        // values, so that zeros written out still give a load falling to zero.
        if (LireComposantesCharge(ff, UUnites::FacteurForce(), global, ec->FF) == 0)
            ec->FF = ec->FD;
        // A constant load that covers the whole object is stored as uniform. An end given as a
        // length is not recognised, even if it equals the length of the bar, because objects of
        // other lengths may share the element.
        const bool jusquAuBout = !ec->FinDef || (ec->Frac && ec->AbsF == 1.0);
        if (!convoi && ec->AbsD == 0 && jusquAuBout && KQZR::UtilsVect::EgalV6R(ec->FD, ec->FF)) {
            // As if read with U.
            ec->PRU = pruUniforme;
            ec->FinDef = true;
            ec->Frac = true;
            ec->AbsF = 1.0;
        }
        break;
    }
    case pruUniforme:
        LireComposantesCharge(ff, UUnites::FacteurForce(), global, ec->FD);
        ec->FF = ec->FD;
        ec->AbsD = 0;
        ec->AbsF = 1.0;
        ec->Frac = true;
        break;
    default: { // band
        // The text gives start, width at the start, end and width at the end. Widths are lengths
        // even when F makes the abscissae fractions, hence the two different factors.
        ec->AbsD = LireReelOuErreur(30) * fa;
        double lrg = 0;
        if (!l.LireNbr(lrg, true))
            Uerr::SignalerErreur(30);
        ec->LrgBChD = lrg * fl;
        ec->AbsF = LireReelOuErreur(30) * fa;
        if (!l.LireNbr(lrg, true))
            Uerr::SignalerErreur(30);
        ec->LrgBChF = lrg * fl;
        if (ec->AbsD > ec->AbsF)
            Uerr::SignalerErreur(43, QString(), QStringLiteral("absc.fin < début"));
        LireComposantesCharge(ff, 0, global, ec->FD);
        ec->FF = ec->FD;
        break;
    }
    }
}

// Adds the element to the case and links it to its objects. The element must be complete by now,
// because for beams a copy is made from it.
void AppliquerChargeObjets(TElCharBPM* ec, const std::vector<TObjStrucXQ*>& objets)
{
    AjouterAuCas(ec);
    if (objets.empty()) {
        // Records that the load was given without a list, in addition to the links made now to the
        // objects that exist at this moment.
        ec->TousObjets = true;
        for (TBarre* b : ToutesLesBarres())
            Attacher(ec, b);
        // Self weight and temperature also load every stand-alone finite element.
        if (ec->TyCh == chPoidsPropre || ec->TyCh == chTemperature) {
            for (TElFi* e : ElFisIsoles())
                Attacher(ec, e);
            // And every mesh that carries elements, through the mesh.
            for (qint32 i = 0; UO_Maillages::Maillages && i < UO_Maillages::Maillages->Count(); ++i)
                if (auto* m = dynamic_cast<TMailSupportElFis*>(UO_Maillages::Maillages->GetItem(i)))
                    Attacher(ec, m);
        }
        return;
    }
    for (TObjStrucXQ* o : objets) {
        auto* p = dynamic_cast<TPoutre*>(o);
        if (p && ec->TyCh != chBarre) {
            // Self weight, temperature, prestress: the beam stands for its bars.
            for (TBarre* b : p->BarresPout)
                Attacher(ec, b);
        } else if (p) {
            // A load on bars: the beam gets its own element, which loads each of its bars.
            auto* ep = TElCharPoutre::Create();
            // Assign copies the content of the bar load, so the type and the beam must be set
            // after it or they would be overwritten.
            ep->Assign(static_cast<const TObjXQ*>(ec));
            ep->TyCh = chPoutre;
            ep->PO = p;
            AjouterAuCas(ep);
            for (TBarre* b : p->BarresPout)
                Attacher(ep, b);
        } else {
            Attacher(ec, o);
        }
    }
}

// Cuts a load given along a chain into one piece per bar. With bars of 4 and 6, a load from 2 to 7
// rising from 0 to 50 gives 2 to 4 on the first, from 0 to 20, and 0 to 3 on the second, from 20
// to 50. Nothing on the chain gives an empty result.
std::vector<TMorceauCharge> RepartirSurChaine(const std::vector<TBarre*>& chaine, qint32 PRU, double x1,
                                              double x2, const TV6R& FD, const TV6R& FF)
{
    std::vector<TMorceauCharge> morceaux;
    double debut = 0;
    for (size_t i = 0; i < chaine.size(); ++i) {
        TBarre* b = chaine[i];
        const double lg = b->LBarre();
        const double fin = debut + lg;
        const bool dernier = i + 1 == chaine.size();
        if (PRU == pruPonctuel) {
            // A point on a joint goes to the bar that starts there.
            if (x1 >= debut && (x1 < fin || (dernier && x1 <= fin))) {
                TMorceauCharge m{b, pruPonctuel, x1 - debut, x1 - debut, FD, FD};
                morceaux.push_back(m);
                return morceaux;
            }
        } else {
            const double a = std::max(x1, debut);
            const double c = std::min(x2, fin);
            // Bars that the load merely touches at one end are skipped, so no piece has zero
            // length.
            if (c > a) {
                const double lgCharge = x2 - x1;
                auto interp = [&](double x) {
                    TV6R r;
                    const double t = lgCharge > 0 ? (x - x1) / lgCharge : 0;
                    for (qint32 k = 1; k <= 6; ++k)
                        r(k) = FD(k) + (FF(k) - FD(k)) * t;
                    return r;
                };
                const bool entiere = a <= debut && c >= fin;
                TMorceauCharge m{b, PRU, a - debut, c - debut, interp(a), interp(c)};
                if (PRU == pruUniforme || PRU == pruBande) {
                    m.FD = FD;
                    m.FF = FD;
                    // Uniform means over the whole bar, so a part covered only in places must
                    // become linear, with equal values at both ends and its own abscissae.
                    if (PRU == pruUniforme && !entiere)
                        m.PRU = pruLineaire;
                }
                morceaux.push_back(m);
            }
        }
        debut = fin;
    }
    return morceaux;
}

// A list of meshes of class T (error 11 when empty, the code given with the number as prefix
// for another object).
template <typename T> std::vector<T*> LireMaillages(qint32 code)
{
    // The cast refuses a number that does not exist and a mesh of another class in the same way,
    // so both give the code passed by the caller.
    const KQZR::Utils::ArrayOfInteger numeros = LireNumeros(16);
    if (numeros.empty())
        Uerr::SignalerErreur(11);
    std::vector<T*> r;
    for (qint32 n : numeros) {
        auto* m = dynamic_cast<T*>(UO_Maillages::TrouverMaillage(n));
        if (!m)
            Uerr::SignalerErreur(code, QString::number(n) + QStringLiteral(" "));
        r.push_back(m);
    }
    return r;
}

// ML: point, linear or uniform loads along line meshes, global axes; a point beyond its line's
// end is refused here rather than lost later.
void LireChargeMaillageLigne()
{
    // The checks on axes, distribution and position come before the element is added to the case,
    // so a refused line leaves no load behind.
    const std::vector<TMailLigne*> lignes = LireMaillages<TMailLigne>(131);
    TElCharPM* ec = TElCharPM::Create(chMaillage);
    LireRepartitionCharge(ec, false, false);
    if (ec->GLP != glpGlobal)
        Uerr::SignalerErreur(2, QString(), QStringLiteral("GLP"));
    if (ec->PRU == pruBande)
        Uerr::SignalerErreur(2, QString(), QStringLiteral("PRU"));
    for (TMailLigne* L : lignes) {
        // Checked for each line mesh, as the same abscissa may fit one length and not another.
        // Fractions are multiplied by the length first, and an open end stands for the length
        // itself.
        const double f = ec->Frac ? L->MLlgr : 1.0, tol = 1e-9 * std::max(L->MLlgr, 1.0);
        const double a = ec->AbsD * f, b = ec->FinDef ? ec->AbsF * f : L->MLlgr;
        // A uniform load covers the whole line, so it has no position to check. A point load is
        // checked at its start alone.
        if (ec->PRU != pruUniforme &&
            (a < -tol || a > L->MLlgr + tol || (ec->PRU == pruLineaire && (b > L->MLlgr + tol || b < a))))
            Uerr::SignalerErreur(43, QStringLiteral("maillage ") + L->NumObj(0) + QStringLiteral(" "));
    }
    AjouterAuCas(ec);
    for (TMailLigne* L : lignes)
        Attacher(ec, L);
}

// MS: a load per area on the whole of surface meshes, axes G, L or P (with its axis), then
// optionally ":" and 1 to 3 load points "u v [C] k" in the mesh's plane (the factor's plane).
void LireChargeMaillageSurface()
{
    TAnalFic& l = LecteurEnCours();
    const std::vector<TMailSurface*> surfaces = LireMaillages<TMailSurface>(145);
    TElCharPM* ec = TElCharPM::Create(chZoneMaillage);
    ec->PRU = pruUniforme;
    ec->modechrgt = mcSurfacique;
    if (!LireAxesCharge(ec, l.LireMotReserve()))
        Uerr::SignalerErreur(2, QString(), QStringLiteral("GLP"));
    l.LireMotAttendu(CodeS);
    const double fl = UUnites::FacteurLongueur();
    // The components are forces per area; the moment factor of 0 keeps moments from being read.
    LireComposantesCharge(UUnites::FacteurForce() / (fl * fl), 0, ec->GLP == glpGlobal, ec->FD);
    ec->FF = ec->FD;
    l.SautBlancs();
    if (l.CarPC() == u':') {
        l.LireCar(true);
        std::vector<TV3R> pts;
        for (;;) {
            // Points are read until something that is not a number. Once u is read, v and the
            // factor must follow, or the line is refused with error 172.
            const qint32 p0 = l.PCar;
            double u = 0, v = 0, k = 0;
            if (l.FinLigne() || !l.LireNbr(u, false)) {
                l.PCar = p0;
                break;
            }
            if (!l.LireNbr(v, false))
                Uerr::SignalerErreur(172);
            l.LireMotAttendu(CodeC);
            if (!l.LireNbr(k, false))
                Uerr::SignalerErreur(172);
            // The coordinates are converted to the calculation's length unit, while the factor has
            // no unit and is kept as written in the z place.
            pts.emplace_back(u * fl, v * fl, k);
        }
        if (pts.empty() || pts.size() > 3)
            Uerr::SignalerErreur(172);
        // The factor is a plane, kori + dku * u + dkv * v. One point gives a constant, two give a
        // slope along the line joining them, and three fix the whole plane.
        ec->kori = pts[0].z;
        if (pts.size() == 2) {
            const double dx = pts[1].x - pts[0].x, dy = pts[1].y - pts[0].y, d2 = dx * dx + dy * dy;
            if (d2 == 0)
                Uerr::SignalerErreur(173);
            // The slope has no part across the line between the points. With (2, 0, 1) and (6, 0,
            // 3), d2 is 16 and dku is 2 * 4 / 16 = 0.5, while dkv is 0.
            ec->dku = (pts[1].z - pts[0].z) * dx / d2;
            ec->dkv = (pts[1].z - pts[0].z) * dy / d2;
        } else if (pts.size() == 3) {
            const double ax = pts[1].x - pts[0].x, ay = pts[1].y - pts[0].y, bx = pts[2].x - pts[0].x,
                         by = pts[2].y - pts[0].y, det = ax * by - ay * bx;
            // The three points must not be aligned. The limit is relative to the squared
            // distances, so the test does not depend on the unit of length.
            if (std::abs(det) < 1e-12 * std::max(ax * ax + ay * ay, bx * bx + by * by))
                Uerr::SignalerErreur(173);
            const double ka = pts[1].z - pts[0].z, kb = pts[2].z - pts[0].z;
            // Solves the two equations that give the factor differences ka and kb. With (0, 0, 1),
            // (2, 0, 2) and (0, 4, 3), det is 8, dku is 4 / 8 = 0.5 and dkv is 4 / 8 = 0.5, which
            // gives back 3 at the third point.
            ec->dku = (ka * by - kb * ay) / det;
            ec->dkv = (ax * kb - bx * ka) / det;
        }
        // Moves the reference from the first point to the origin of the mesh's plane. With (2, 0,
        // 1) and a dku of 0.5, kori is 1 - 0.5 * 2 = 0.
        ec->kori = pts[0].z - ec->dku * pts[0].x - ec->dkv * pts[0].y;
    }
    AjouterAuCas(ec);
    for (TMailSurface* S : surfaces)
        Attacher(ec, S);
}

// Reads the word that names the load and hands the rest of the line to its reader. Used for cases
// of kind 10; the other kinds have their own line formats.
void LireElementCharge()
{
    TAnalFic& l = LecteurEnCours();
    const qint32 code = l.LireMotReserve();
    switch (code) {
    case CodeM:
    case CodeL:
    case CodePO:
        LireChargeMacroBarre(code);
        break;
    case CodeN:
    case CodeD:
        LireChargeNoeuds(code == CodeD);
        break;
    case CodeT:
        LireChargeThermique();
        break;
    case CodeP:
        UA_Parois::LireChargeParoi();
        break;
    case CodeMS:
        LireChargeMaillageSurface();
        break;
    case CodeG:
        LireChargePoidsPropre();
        break;
    case CodeB:
        LireChargeBarres();
        break;
    case CodePREC:
        LireChargePrec();
        break;
    case CodeML:
        LireChargeMaillageLigne();
        break;
    case CodeCOPIECAS:
        LireCopieCas();
        break;
    case CodeEF:
        LireChargeElementsFinis();
        break;
    default:
        Uerr::SignalerErreur(3);
    }
}

// Entry point for one line. Command words are tried first and work with or without a current case;
// other lines need a case and are read again from their start by the reader for its kind.
void LireLigneCharges()
{
    if (ModeLimitesMaxi) {
        LireLigneLimitesMaxi();
        return;
    }
    TAnalFic& l = LecteurEnCours();
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    switch (code) {
    case CodeCOEF: {
        double x = 0;
        // The same word sets the case's coefficient inside a case and the global one outside.
        // Neither changes values already read, because CoefLu is applied while a value is being
        // read.
        if (ChrgtCourant) {
            if (!LireReel(x))
                Uerr::SignalerErreur(30);
            CoefCas = x;
        } else {
            if (!l.LireNbr(x, true))
                Uerr::SignalerErreur(30);
            UOptionsEtude::CoefGlobalCharges = x;
        }
        return;
    }
    case CodeCAS:
    case CodeCOMBI:
    case CodeCONVOI:
        // The previous case is closed first. If it is a convoy this creates its numbered cases,
        // which the new case's number is then checked against.
        TerminerChargementCourant();
        DebuterCas(code);
        return;
    case CodeMAXI:
        TerminerChargementCourant();
        AnalyserCdeMaxi();
        return;
    case CodeMAXIDEP:
        TerminerChargementCourant();
        AnalyserCdeMaxiDep();
        return;
    case CodeREGLES:
        TerminerChargementCourant();
        AnalyserCdeRegles();
        return;
    default:
        break;
    }
    l.PCar = p0;
    if (!ChrgtCourant)
        Uerr::SignalerErreur(13);
    switch (ChrgtCourant->FChKC) {
    case 10:
        LireElementCharge();
        return;
    case 5:
        LireLigneConvoi();
        return;
    case 12:
        l.PCar = p0;
        mvoANA_Dynamique::LireExcitationDynamique(ChrgtCourant);
        return;
    case 13:
        l.PCar = p0;
        mvoANA_Dynamique::LireLigneMatMasses(ChrgtCourant);
        return;
    default:
        Uerr::SignalerErreur(3);
    }
}

// Resets what belongs to the reading in progress. The buckling case, the displacement limits and
// the global coefficient are left as they are.
void InitialiserLectureCharges()
{
    ModeLimitesMaxi = false;
    ChrgtCourant = nullptr;
    UO_Chrgt::ChrgtEnCours = nullptr;
    CoefCas = 1;
}

// Must run after the last line of a case, since a convoy gets its cases here and an incomplete
// time history is reported here. Without a current case it does nothing.
void TerminerChargementCourant()
{
    TChrgt* ch = ChrgtCourant;
    // Cleared before the work below, so an error raised there does not leave a closed case as the
    // current one.
    ChrgtCourant = nullptr;
    UO_Chrgt::ChrgtEnCours = nullptr;
    if (!ch)
        return;
    if (ch->Convoi())
        CreerCasConvoi(ch);
    if (ch->FChKC == 12 && ch->Dyn_etat < 3)
        Uerr::SignalerErreur(128);
}

namespace {

// What a study keeps of its CHARGES block beyond the reading: the buckling case, the displacement
// limits and their factor.
void ViderEtatEtude()
{
    CasFlambement = 0;
    NbValeursPropresFlambement = 0;
    KDefMaxiDep = 0;
    LimitesDeplacements.clear();
}

} // namespace

void EffacerReferenceFlambement()
{
    // A reading stopped inside a case leaves no current case behind it.
    InitialiserLectureCharges();
    ViderEtatEtude();
}

// Puts the module's variables in their starting state. UO_Chrgt::ChrgtEnCours is not touched,
// unlike in InitialiserLectureCharges.
void DemarrerModule()
{
    ChrgtCourant = nullptr;
    CoefCas = 1;
    ModeLimitesMaxi = false;
    ViderEtatEtude();
}

void ArreterModule()
{
    DemarrerModule();
    // Clearing a vector keeps its storage, so the memory is asked back separately.
    LimitesDeplacements.shrink_to_fit();
}

} // namespace mvoANA_Charges
