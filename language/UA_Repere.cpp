/*
 * Interprets the REP command, which returns to the general frame, reselects a named frame or
 * builds a new one, and converts points and vectors between the current frame and general
 * coordinates. AnalyserCdeRepere picks the case from what is left on the line; DefinirRepere then
 * fills a TRepTrav, with its axes in Mcb and its origin in COri, and makes it current. The current
 * frame is shared state held in UO_Repere, null standing for the general one. Wall and mesh frames
 * come through two replaceable functions that DemarrerModule sets to defaults. The text functions
 * print the stored values back in the current units.
 */
#include "language/UA_Repere.h"

#include "foundation/UtilsGeom.h"
#include "language/MVOANA_G.h"
#include "language/UNonFinisAdmis.h"
#include "language/UO_Analfic.h"
#include "listing/UListeurXQ.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Elts.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/USelLangue.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <cmath>

using namespace KQZR::UtilsVect;

namespace UA_Repere {

std::function<bool(qint32 numero, TSourceRepere& source)> FonctionParoiRepere;
std::function<void(TSourceRepere& source)> FonctionMaillageRepere;

namespace {

// Reserved-word codes of the REP command.
constexpr qint32 CodePoints = 301; // A
constexpr qint32 CodeD = 326;
constexpr qint32 CodeO = 328;
constexpr qint32 CodeCopie = 308; // R
// RX, RY and RZ must stay consecutive: LireRepereCompose computes the axis as code - CodeRX + 1,
// so 334 gives 2, the Y axis.
constexpr qint32 CodeRX = 333;
constexpr qint32 CodeRY = 334;
constexpr qint32 CodeRZ = 335;
constexpr qint32 CodeParoi = 336;     // P
constexpr qint32 CodeBarre = 431;     // B
constexpr qint32 CodeCompose = 432;   // C
constexpr qint32 CodeMaillage = 1039; // MS
constexpr qint32 CodeEuler = 1075;    // EU

// The kind bit of bars.
constexpr qint32 TypeBarre = 2;

const TV3x3R Identite(1, 0, 0, 0, 1, 0, 0, 0, 1);

bool RepereTravailActif()
{
    // The pointer is tested along with the flag because the conversions dereference RepereCourant
    // as soon as this is true.
    return UO_Repere::RepereTravailActif() && UO_Repere::RepereCourant;
}

bool AucuneParoi(qint32, TSourceRepere&)
{
    return false;
}

// Until the meshes exist no name names one.
void AucunMaillage(TSourceRepere&)
{
    const QString nom = MVOANA_G::LecteurEnCours().LireNom();
    if (nom.isEmpty())
        Uerr::SignalerErreur(129);
    Uerr::SignalerErreur(131, QString(), nom);
}

// A node number of the command: error 9 without one, 8 for a node that does not exist.
TNoeud* LireNoeudRepere(TAnalFic& l, const QString& nom)
{
    qint32 n = 0;
    if (!l.LireNbr(n, false))
        Uerr::ErreurRepere(nom, 9);
    // Callers use the returned node without testing it, so the error calls must not return.
    TNoeud* nd = UO_Noeud::TrouverNoeud(n, true, 0);
    if (!nd)
        Uerr::ErreurRepere(nom, 8);
    return nd;
}

qint32 LireNumeroRepere(TAnalFic& l, const QString& nom)
{
    qint32 n = 0;
    if (!l.LireNbr(n, false))
        Uerr::ErreurRepere(nom, 9);
    return n;
}

// Three reals (error 23 when one is missing), times the factor.
TV3R LireTroisReels(TAnalFic& l, double facteur)
{
    MVOANA_G::TTamponReels t{};
    MVOANA_G::LireReelsSignes(l, t, 3, QString(), 3);
    return TV3R(t[0] * facteur, t[1] * facteur, t[2] * facteur);
}

// The frame starts as the current one (copy and composed frames).
void PartirDuRepereCourant(TRepTrav* r)
{
    // RepRef keeps the frame this one starts from, null for the general frame, so that the listing
    // can name it.
    r->RepRef = UO_Repere::RepereCourant;
    if (RepereTravailActif()) {
        r->Mcb = UO_Repere::RepereCourant->Mcb;
        r->COri = UO_Repere::RepereCourant->COri;
    } else {
        r->Mcb = Identite;
    }
}

// The axis letter, up to three angles, O n, then the axes (copy and points).
void LireFinDefinition(TAnalFic& l, TRepTrav* r, const QString& nom)
{
    r->Axe = u' ';
    l.SautBlancs();
    const QChar c = l.CarPC();
    if (c == u'X' || c == u'Y' || c == u'Z') {
        r->Axe = c;
        l.IncPC(true);
    }
    r->RotRep = TV3R();
    // The angles are optional. At the end of the line or at an O the remaining turns do nothing,
    // so "30 O 5" gives 30 for the first angle, 0 for the other two and node 5 as origin. Anything
    // else that is not a number ends the loop.
    for (qint32 i = 1; i <= 3; ++i) {
        l.SautBlancs();
        if (l.FinLigne() || l.UpCarPC() == u'O')
            continue;
        double a = 0;
        if (!l.LireNbr(a, false))
            break;
        r->RotRep(i) = a * UUnites::FacteurAngle();
    }
    r->COri = l.LireMotAttendu(CodeO) ? LireNoeudRepere(l, nom)->Co : TV3R();
    if (!r->CalculerMcb())
        Uerr::SignalerErreur(38);
}

// C: origin moves and rotations in turn, up to the first word that is not reserved.
void LireRepereCompose(TAnalFic& l, TRepTrav* r, const QString& nom)
{
    // PCar counts from 1, hence the - 1. This copies the definition for the listing without moving
    // the reader, and cuts it at "=" because the comment that follows is read later by
    // DefinirRepere.
    QString texte = l.Li.mid(l.PCar - 1);
    if (const qsizetype egal = texte.indexOf(u'='); egal >= 0)
        texte.truncate(egal);
    r->RepTxtCde = texte.trimmed();
    PartirDuRepereCourant(r);
    const double fl = UUnites::FacteurLongueur();
    const double fa = UUnites::FacteurAngle();
    for (;;) {
        const qint32 code = l.LireMotReserve();
        if (code == 0)
            break;
        switch (code) {
        case CodePoints:
            // A replaces the origin and D adds to it, both along the frame's axes as turned so
            // far, which makes the order of the words matter. With unturned axes, a length factor
            // of 1 and an origin at (1,0,0), "D 0 2 0" gives (1,2,0) and "A 0 2 0" gives (0,2,0).
            r->COri = ProdTMatVecV3x3R(r->Mcb, LireTroisReels(l, fl));
            break;
        case CodeD:
            r->COri = SommeV3R(r->COri, ProdTMatVecV3x3R(r->Mcb, LireTroisReels(l, fl)));
            break;
        case CodeO:
            r->COri = LireNoeudRepere(l, nom)->Co;
            break;
        case CodeRX:
        case CodeRY:
        case CodeRZ: {
            double a = 0;
            if (!l.LireNbr(a, false))
                Uerr::ErreurRepere(nom, 9);
            TV3R angles;
            angles(code - CodeRX + 1) = a * fa;
            UtilsGeom::TournerV3x3R(r->Mcb, angles);
            break;
        }
        case CodeEuler:
            // The new rotation multiplies on the left, so it acts in the frame's own axes as they
            // stand after the earlier words.
            r->Mcb = ProdMatV3x3R(UtilsGeom::MatRotationCardan(LireTroisReels(l, fa)), r->Mcb);
            break;
        default:
            break; // any other reserved word is passed over
        }
    }
}

// Two nodes and the built third point in a plane problem, three nodes in space.
void LireRepereParPoints(TAnalFic& l, TRepTrav* r, const QString& nom)
{
    r->defrep = CodePoints;
    const qint32 n = qBound(2, UOptionsEtude::NbTranslations, 3);
    for (qint32 i = 1; i <= n; ++i)
        r->CPto(i) = LireNoeudRepere(l, nom)->Co;
    // With Z vertical, a first node at (2,0,3) gives the third point (2,1,3); otherwise the shift
    // is one along minus Z, and the same node gives (2,0,2).
    if (n == 2)
        r->CPto(3) = SommeV3R(r->CPto(1), UGlobAnalyse::AxeVerticalZ != 0 ? TV3R(0, 1, 0) : TV3R(0, 0, -1));
    LireFinDefinition(l, r, nom);
}

void PrendreSource(TRepTrav* r, const TSourceRepere& source)
{
    r->Mcb = source.Axes;
    r->COri = source.Origine;
    // The object is kept so that the listing can name it. Axes and origin are copied, so later
    // changes to the object do not move the frame.
    r->OWsrc = source.Objet;
}

// REP name definition [= comment].
void DefinirRepere(TAnalFic& l, const QString& nom)
{
    if (UO_Repere::TrouverRepere(nom))
        Uerr::ErreurRepere(nom, 20);
    TRepTrav* r = TRepTrav::Create2();
    // Init runs after Create2, so the number given at creation is held here and put back once Init
    // is done.
    const qint32 numero = r->NumRep;
    r->Init();
    r->NumRep = numero;
    r->FixerNomRep(nom);

    // The position is kept because a definition may start directly with a node number: the default
    // case returns here and reads that number as the first point.
    const qint32 p0 = l.PCar;
    const qint32 code = l.LireMotReserve();
    r->defrep = code;
    switch (code) {
    case CodeCopie:
        PartirDuRepereCourant(r);
        LireFinDefinition(l, r, nom);
        break;
    case CodeParoi: {
        const qint32 n = LireNumeroRepere(l, nom);
        TSourceRepere source;
        if (!FonctionParoiRepere || !FonctionParoiRepere(n, source))
            Uerr::ErreurNumero(n, 104);
        PrendreSource(r, source);
        break;
    }
    case CodeBarre: {
        TElt* e = UEltsGlb::TrouverElement(LireNumeroRepere(l, nom));
        if (!e || (e->typeobj & TypeBarre) == 0 || e->EltElFi || !e->Nds[0])
            Uerr::SignalerErreur(39);
        PrendreSource(r, TSourceRepere{e, e->McbE, e->Nds[0]->Co});
        break;
    }
    case CodeMaillage: {
        TSourceRepere source;
        if (FonctionMaillageRepere)
            FonctionMaillageRepere(source);
        else
            AucunMaillage(source);
        if (!source.Surface)
            Uerr::SignalerErreur(145);
        PrendreSource(r, source);
        break;
    }
    case CodeCompose:
        LireRepereCompose(l, r, nom);
        break;
    case CodePoints:
        LireRepereParPoints(l, r, nom);
        break;
    default:
        // Anything else starts the first point.
        l.PCar = p0;
        LireRepereParPoints(l, r, nom);
        break;
    }
    // Values given by expressions may be infinite: such a frame is no frame.
    bool fini = std::isfinite(r->COri.x) && std::isfinite(r->COri.y) && std::isfinite(r->COri.z);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            fini = fini && std::isfinite(r->Mcb(i, j));
    if (!fini)
        Uerr::SignalerErreur(38);

    l.SautBlancs();
    if (l.CarPC() == u'=') {
        l.IncPC(false);
        if (l.CarPC() == u'=')
            l.IncPC(false);
        r->comment = l.LireFinLigne(false);
    }
    // Activation comes last, so a definition refused above does not become the current frame.
    UO_Repere::ActiverRepere(r);
}

} // namespace

void DemarrerModule()
{
    FonctionParoiRepere = AucuneParoi;
    FonctionMaillageRepere = AucunMaillage;
    UO_BLOC::ProcCooRepTravEnGen = CooRepTravEnGen;
}

void ArreterModule()
{
    FonctionParoiRepere = nullptr;
    FonctionMaillageRepere = nullptr;
    UO_BLOC::ProcCooRepTravEnGen = nullptr;
}

void AnalyserCdeRepere()
{
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    // A frame that is not finite is refused as a bad frame (error 38), below.
    const UNonFinisAdmis::TGarde admis;
    if (l.FinLigne()) {
        RevenirAuRepereGeneral();
        return;
    }
    // The name is cut to 32 characters for the lookup as well as the definition, so longer names
    // that agree on the first 32 mean the same frame.
    const QString nom = l.LireNom().left(32);
    if (nom.isEmpty())
        Uerr::SignalerErreur(9, QString(), QStringLiteral("manque nom du repère"));
    // Text after the name means a definition, so giving one for an existing name is error 20,
    // while a bare name must already exist.
    if (!l.FinLigne()) {
        DefinirRepere(l, nom);
        return;
    }
    TRepTrav* r = UO_Repere::TrouverRepere(nom);
    if (!r)
        Uerr::ErreurRepere(nom, 58);
    UO_Repere::ActiverRepere(r);
}

void RevenirAuRepereGeneral()
{
    UO_Repere::ActiverRepere(nullptr);
}

TV3R CooGenEnRepTrav(const TV3R& point)
{
    return RepereTravailActif() ? UO_Repere::RepereCourant->CooGenEnLoc(point) : point;
}

TV3R CooRepTravEnGen(const TV3R& point)
{
    return RepereTravailActif() ? UO_Repere::RepereCourant->CooLocEnGen(point, false) : point;
}

TV3R EffRepTravEnGen(const TV3R& vecteur)
{
    // A vector is turned to the general axes without adding the origin, unlike CooRepTravEnGen, so
    // points must not go through here.
    return RepereTravailActif() ? UO_Repere::RepereCourant->EffLocEnGen(vecteur) : vecteur;
}

TV3R CooRepEnGen(const TRepTrav* repere, const TV3R& point)
{
    return repere ? repere->CooLocEnGen(point, false) : point;
}

namespace {

// The pattern needs one %s, then three "*" precisions, each taking an int just before its double.
// Values are divided by the unit factor, the reverse of the multiplication at reading: 0.5 stored
// with a factor of 0.01 prints as 50.
QString XYZ(const char* motif, const QString& texte, const TV3R& v, double facteur, qint32 decimales)
{
    return QString::asprintf(motif, texte.toUtf8().constData(), int(decimales), v(1) / facteur,
                             int(decimales), v(2) / facteur, int(decimales), v(3) / facteur) +
           QStringLiteral("\r\n");
}

} // namespace

QString TexteAxesRepere(const TRepTrav* r)
{
    using USelLangue::TexteNdC;
    const auto& g = UUnites::UnitesCourantes.Grandeurs;
    const double fl = UUnites::FacteurLongueur(), fa = UUnites::FacteurAngle();
    QString s = XYZ("  %s : X=%.*f  Y=%.*f  Z=%.*f", TexteNdC(203, 0, 0, false), r->COri, fl,
                    g[UUnites::guLongueur].Decimales);
    // These angles are worked out from the final matrix, while the last line gives the rotation
    // angles as they were read, so the two can differ.
    s += XYZ("  %s : X=%8.*f  Y=%8.*f  Z=%8.*f", TexteNdC(293, 0, 0, false),
             UtilsGeom::AnglesCardanDeMat(r->Mcb), fa, g[UUnites::guAngle].Decimales);
    if (r->Axe == u'X' || r->Axe == u'Y' || r->Axe == u'Z')
        s += QStringLiteral("  - ") + TexteNdC(204, 0, 0, false) + u' ' + r->Axe + QStringLiteral("\r\n");
    s += XYZ("  %s : X=%8.*f  Y=%8.*f  Z=%8.*f", TexteNdC(205, 0, 0, false), r->RotRep, fa,
             g[UUnites::guAngle].Decimales);
    return s;
}

QString TexteRepere(const TRepTrav* r)
{
    using USelLangue::TexteNdC;
    QString s = r->NomRep + u'\t';
    if (!r->comment.isEmpty())
        s += QStringLiteral("( ") + r->comment + QStringLiteral(" )\r\n");
    switch (r->defrep) {
    case 301: {
        s += TexteNdC(207, 0, 0, false) + QStringLiteral(":\r\n");
        const qint32 d = UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Decimales;
        const double fl = UUnites::FacteurLongueur();
        // In a plane problem two points are listed, without the built third one. CPto.p counts
        // from 0 where CPto(i) counts from 1.
        for (int i = 1; i <= UOptionsEtude::NbTranslations; ++i) {
            const TV3R& p = r->CPto.p[i - 1];
            s += QString::asprintf("  %s %d : X=%10.*f  Y=%10.*f  Z=%10.*f",
                                   TexteNdC(208, 0, 0, false).toUtf8().constData(), i, int(d), p(1) / fl,
                                   int(d), p(2) / fl, int(d), p(3) / fl) +
                 QStringLiteral("\r\n");
        }
        s += TexteAxesRepere(r);
        break;
    }
    case 308:
        s += (r->RepRef ? TexteNdC(210, 0, 0, false) + r->RepRef->NomRep : TexteNdC(209, 0, 0, false)) +
             QStringLiteral("\r\n") + TexteAxesRepere(r);
        break;
    case 431:
    case 1039:
        s += QStringLiteral(" :") + TexteNdC(r->defrep == 431 ? 211 : 212, 0, 0, false) +
             (r->OWsrc ? r->OWsrc->NomOuNumObj() : QString());
        break;
    case 432:
        s += QString(TexteNdC(292, 0, 0, false)).replace(QStringLiteral("%s"), r->RepereDeReference()) +
             r->RepTxtCde + QStringLiteral("\r\n") + TexteAxesRepere(r);
        break;
    default:
        break;
    }
    return s;
}

void ListerReperes()
{
    using namespace UListeurXQ;
    using USelLangue::TexteNdC;
    TTblOXQ* t = UO_Repere::Reperes;
    if (!t || t->Count() == 0)
        return;
    // The units are switched before any text is made, because the factors and decimals used by
    // TexteRepere are those of the current units.
    UUnites::ActiverUnitesRubrique(UUnites::ruBarres);
    TListeur& l = Courant();
    l.Init(1, 75);
    try {
        LstTitre1(TexteNdC(202, 0, 0, false));
        LstUnites(QStringLiteral("  (") + TexteNdC(1, 0, 0, false) + QStringLiteral(": ") +
                  UUnites::UnitesCourantes.Grandeurs[UUnites::guLongueur].Nom.trimmed() +
                  QStringLiteral(" , ") + UUnites::UnitesCourantes.Grandeurs[UUnites::guAngle].Nom.trimmed() +
                  QStringLiteral(" )"));
        LstLigVide();
        for (qint32 i = 0; i < t->Count(); ++i) {
            LstAuto(TexteRepere(static_cast<const TRepTrav*>(t->Items(i))));
            LstLigVide();
        }
    } catch (...) {
        // On a failure the half-filled listing is emptied before the exception goes on, so that
        // its remains are not left in the shared lister.
        l.Clear();
        throw;
    }
    l.Afficher();
}

} // namespace UA_Repere
