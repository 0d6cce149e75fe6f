/*
 * Builds the geometry of two-node bars and cuts them into the pieces used by the calculation. The
 * frame comes first: GenMcb measures the bar and sets its local axes, one per row of McbE, from an
 * orientation point or from the plumb rule. PreparerBarreAuCalcul then reads that length and frame
 * to create the inner nodes, sub-bars and result sections, so it must run after GenMcb; the result
 * vectors are sized later by InitResulSec and read by load case. The UO_Barre functions register
 * the bar type, define bars from the command language, and work on the current element table or on
 * the model's list of bars. Assembly, stiffness product and display go through replaceable hooks.
 */
#include "model/UO_Barre.h"

#include "foundation/UtilsGeom.h"
#include "model/UCarMeca.h"
#include "model/UDivParEd.h"
#include "model/UEltsGlb.h"
#include "model/UO_BLOC.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Materiau.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "model/UO_Type.h"
#include "model/UParams.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>

using namespace KQZR::UtilsVect;
using namespace UtilsGeom;

namespace {

// Below it the bar lies along the plumb's reference axis.
constexpr double EpsilonAplomb = 1e-10;
// NbTronFV packs two counts as hundreds and units, so the constant-section count cannot exceed two
// digits; NbTron applies the same ceiling to the other one.
constexpr qint32 NbTronMax = 99;

// The component of the local axes that an orientation code designates: 0 y·X ... 5 z·Z.
double CompoCode(const TV3x3R& axes, qint32 code)
{
    // Code 1 reads row 2, column 2 (y·Y); code 5 reads row 3, column 3 (z·Z).
    return axes(code < 3 ? 2 : 3, code % 3 + 1);
}

// The entry of the table of bars along the reference axis r (0 X, 1 Y, 2 Z) for a code, e the
// axis component (±1); false when the code has none.
bool EntreeAxeDeReference(qint32 r, qint32 code, double e, TV3R& y, TV3R& z)
{
    // The absent codes (0 and 3 for X, 7 and 10 for Y, 14 and 17 for Z) ask y or z for a component
    // along the bar itself, which is zero for a perpendicular axis. The sign e keeps the frame
    // right-handed: with x = -X and code 1, y = Y and z = -Z.
    const TV3R X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    switch (r * 6 + code) {
    // X
    case 1:
        y = Y, z = TV3R(0, 0, e);
        return true;
    case 2:
        y = Z, z = TV3R(0, -e, 0);
        return true;
    case 4:
        y = TV3R(0, 0, -e), z = Y;
        return true;
    case 5:
        y = TV3R(0, e, 0), z = Z;
        return true;
    // Y
    case 6:
        y = X, z = TV3R(0, 0, -e);
        return true;
    case 8:
        y = TV3R(0, 0, e), z = X;
        return true;
    case 9:
        y = Z, z = TV3R(e, 0, 0);
        return true;
    case 11:
        y = TV3R(-e, 0, 0), z = Z;
        return true;
    // Z
    case 12:
        y = X, z = TV3R(0, e, 0);
        return true;
    case 13:
        y = Y, z = TV3R(-e, 0, 0);
        return true;
    case 15:
        y = TV3R(0, -e, 0), z = X;
        return true;
    case 16:
        y = TV3R(e, 0, 0), z = Y;
        return true;
    default:
        return false;
    }
}

TBarre* EnBarre(TObjXQ* o)
{
    return dynamic_cast<TBarre*>(o);
}

// Every bar of the current element table.
template <typename F> void PourChaqueBarreCourante(F f)
{
    if (!UO_Elts::ElementsCourants)
        return;
    // The count is read once, so f must not add elements to the table or remove any. The table is
    // the current one: while a block is being described, its own bars are visited.
    const qint32 n = UO_Elts::ElementsCourants->Count();
    for (qint32 i = 0; i < n; ++i)
        if (TBarre* b = EnBarre(UO_Elts::ElementsCourants->Objet(i)))
            f(b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBarrePoutre

ArrayOfBarres TBarrePoutre::ListeBarres()
{
    AppelAbstrait("ListeBarres");
}

double TBarrePoutre::LgExRig(qint32)
{
    AppelAbstrait("LgExRig");
}

// Recomputes length and frame from the node coordinates. With raiseerr false a refused bar returns
// false and McbE is no longer its former frame, so the caller must test the result.
bool TBarrePoutre::GenMcb(bool raiseerr)
{
    calaffok = false;
    McbE = TV3x3R();
    TNoeud* n1 = Nds[0];
    TNoeud* n2 = Nds[1];
    TV3R d = n1 && n2 ? DiffV3R(n2->Co, n1->Co) : TV3R();
    LBarrePout = NormeV3R(d);
    // Written so that a NaN length is refused too.
    if (!(LBarrePout >= UDivParEd::LONGUEURMINIBARRE)) {
        if (!raiseerr)
            return false;
        // The code below divides by the length and reads both nodes, so it counts on this call not
        // returning.
        Uerr::ErreurBarre(NumObj(0), 38);
    }
    EDimCaract = LBarrePout;
    if (TypeOrient > 0) {
        TV3R p = n1->Co;
        if (TypeOrient == 1) {
            p = NdOrient ? NdOrient->Co : n1->Co;
        } else if (TypeOrient <= 4) {
            // Types 2, 3 and 4 move the point one unit from the first node along X, Y or Z: type 4
            // adds 1 to the third coordinate.
            p(TypeOrient - 1) += 1;
        }
        TV3x3R m;
        const bool ok = UGlobAnalyse::AxeVerticalZ ? RepereAxeXPlanXZ(m, n1->Co, n2->Co, p, false)
                                                   : RepereAxeXPlanXY(m, n1->Co, n2->Co, p, false);
        if (!ok) {
            if (!raiseerr)
                return false;
            Uerr::SignalerErreur(62, NomOuNumObj());
        }
        McbE = m;
    } else {
        // Type 0 takes the plumb rule, which needs a unit bar axis, hence the division by the
        // length already checked above.
        if (!RepereAplombGlobal(MultV3R(d, 1 / LBarrePout), McbE, raiseerr, true))
            return false;
    }
    // AngleRot turns the finished frame about the bar whichever way it was obtained, whereas Angle
    // acts inside the plumb rule alone.
    if (AngleRot != 0)
        McbE = ProdMatV3x3R(MatriceRotation(TV3R(AngleRot, 0, 0)), McbE);
    return true;
}

// Carries the bar axis into the working frame RepTrv when there is one, applies the plumb rule
// there, then returns to global axes. The output is written last, so a failure leaves repere
// untouched. AngleX passes avecAngle false to get the frame before Angle.
bool TBarrePoutre::RepereAplombGlobal(const TV3R& axeGlobal, TV3x3R& repere, bool raiseerr, bool avecAngle)
{
    TV3x3R axes;
    axes.Ligne(1) = RepTrv ? ProdMatVecV3x3R(RepTrv->Mcb, axeGlobal) : axeGlobal;
    if (!ConstruireRepereAplomb(axes, raiseerr))
        return false;
    if (avecAngle && Angle != 0) {
        const double c = std::cos(Angle), s = std::sin(Angle);
        // Both old axes are copied first because each new one needs the two of them. For Angle =
        // π/2, y becomes the old z and z becomes minus the old y.
        const TV3R y = axes.Ligne(2), z = axes.Ligne(3);
        axes.Ligne(2) = CombiLinV3R(y, z, c, s);
        axes.Ligne(3) = CombiLinV3R(z, y, c, -s);
    }
    // The rows are vectors expressed in the working frame, so multiplying by its matrix on the
    // right brings them back to global axes.
    if (RepTrv)
        axes = ProdMatV3x3R(axes, RepTrv->Mcb);
    repere = axes;
    return true;
}

// Expects a unit x in row 1 and fills rows 2 and 3. Aplomb modulo 3 gives the reference axis and
// its quotient the follower: 1 makes y follow Y, 5 makes z follow Z.
bool TBarrePoutre::ConstruireRepereAplomb(TV3x3R& axes, bool raiseerr)
{
    const TV3R x = axes.Ligne(1);
    // -1 means not chosen yet. The choice is stored in the bar, so later calls keep the same rule
    // even if the nodes have moved and the bar has crossed the 0.7 limit.
    if (Aplomb == -1) {
        if (UGlobAnalyse::AxeVerticalZ) {
            Aplomb = 5;
            FixRotX1 = std::abs(x.z) > 0.7 ? 1 : 5;
        } else {
            Aplomb = 1;
            FixRotX1 = std::abs(x.y) > 0.7 ? 5 : 1;
        }
        FixRotX2 = FixRotX1 == 1 ? 5 : 1;
    }
    // Adding 3 before the second modulo keeps r within 0 to 2 for a negative code, since % keeps
    // the sign of its left operand in C++.
    const qint32 r = ((Aplomb % 3) + 3) % 3;
    const bool suitZ = Aplomb / 3 == 1;
    const double ex = x.x, ey = x.y, ez = x.z;
    TV3R y, z;
    double a = 0;
    switch (r) {
    case 0:
        a = std::sqrt(ey * ey + ez * ez);
        break;
    case 1:
        a = std::sqrt(ex * ex + ez * ez);
        break;
    default:
        a = std::sqrt(ex * ex + ey * ey);
        break;
    }
    // For a unit x, a is the sine of the angle between the bar and the reference axis. The
    // formulas divide by it, so a bar almost along that axis goes to the table below. With Aplomb
    // 5 and x = X, a is 1, the follower is Z and the other axis Y, giving y = Y and z = Z.
    if (a > EpsilonAplomb) {
        // The follower in the plane of x and the reference, the other perpendicular to it.
        TV3R suiveur, autre;
        switch (r) {
        case 0:
            suiveur = TV3R(a, -ex * ey / a, -ex * ez / a);
            autre = suitZ ? TV3R(0, -ez / a, ey / a) : TV3R(0, ez / a, -ey / a);
            break;
        case 1:
            suiveur = TV3R(-ex * ey / a, a, -ey * ez / a);
            autre = suitZ ? TV3R(ez / a, 0, -ex / a) : TV3R(-ez / a, 0, ex / a);
            break;
        default:
            suiveur = TV3R(-ex * ez / a, -ey * ez / a, a);
            autre = suitZ ? TV3R(-ey / a, ex / a, 0) : TV3R(ey / a, -ex / a, 0);
            break;
        }
        y = suitZ ? autre : suiveur;
        z = suitZ ? suiveur : autre;
        axes.Ligne(2) = y;
        axes.Ligne(3) = z;
        // The component named by FixRotX1 must not be negative. Reversing y and z together is a
        // half turn about x, so the frame stays right-handed; reversing one alone would break
        // that.
        if (CompoCode(axes, FixRotX1) < 0) {
            axes.Ligne(2) = OpposeV3R(y);
            axes.Ligne(3) = OpposeV3R(z);
        }
        return true;
    }
    // A bar along the reference axis leaves y and z undetermined, so the codes decide. FixRotX2
    // serves when FixRotX1 names a component along the bar: on Y, code 1 has no entry and code 5
    // gives z = Z. A vertical bar on Z with code 1 and e = 1 gets y = Y, z = -X.
    const double e = x(r + 1) < 0 ? -1.0 : 1.0;
    if (EntreeAxeDeReference(r, FixRotX1, e, y, z) || EntreeAxeDeReference(r, FixRotX2, e, y, z)) {
        axes.Ligne(2) = y;
        axes.Ligne(3) = z;
        return true;
    }
    if (raiseerr)
        Uerr::ErreurBarre(NumObj(0), 125);
    return false;
}

// Angle in radians from the plumb frame, taken without Angle, to the actual frame. It therefore
// includes the effect of Angle, AngleRot or an orientation point. Returns 0 when no plumb frame
// can be built.
double TBarrePoutre::AngleX()
{
    TV3x3R aplomb;
    if (!RepereAplombGlobal(McbE.Ligne(1), aplomb, false, false))
        return 0;
    const TV3x3R R = ProdMatTV3x3R(McbE, aplomb);
    // Averaging the two diagonal terms evens out rounding, and the clamp keeps acos from returning
    // NaN on a value just above 1.
    const double cosinus = std::clamp((R(2, 2) + R(3, 3)) / 2, -1.0, 1.0);
    const double sinus = (R(2, 3) - R(3, 2)) / 2;
    const double a = std::acos(cosinus);
    // acos covers 0 to π, so the sign of the sine selects the other half: a turn of -30° has
    // cosine 0.866 and sine -0.5, and is returned as 330°.
    return sinus < 0 ? 2 * M_PI - a : a;
}

void TBarrePoutre::Assign(const TObjStrucXQ* source)
{
    TElt::Assign(source);
    const auto* bp = dynamic_cast<const TBarrePoutre*>(source);
    if (!bp)
        return;
    RepTrv = bp->RepTrv;
    TypeOrient = bp->TypeOrient;
    NdOrient = bp->NdOrient;
    Aplomb = bp->Aplomb;
    FixRotX1 = bp->FixRotX1;
    FixRotX2 = bp->FixRotX2;
    Angle = bp->Angle;
    ixParamsBarres0 = bp->ixParamsBarres0;
}

// ---------------------------------------------------------------------------------------------
// TBarre

TBarre::TBarre() : segdess(std::make_unique<TSeg2D>()), DCB(nullptr, nullptr)
{
    nbndselt = 2;
    CompoActivesE = 63;
    // Makes ConstruireRepereAplomb choose the plumb rule from the bar's direction at its first
    // use.
    Aplomb = -1;
    NbTronFV = UO_Barre::NbTronDefaut;
}

TBarre::~TBarre()
{
    // The type is just forgotten, not deleted. The sub-bars hold raw chain pointers that must be
    // freed explicitly.
    ClearResulSec();
    FTypeB = nullptr;
    LibererSousBarres();
}

TBarre* TBarre::Create()
{
    return Creer<TBarre>(2);
}

void TBarre::CreateObj(qint32 typobj)
{
    TBarrePoutre::CreateObj(typobj);
    // Created once: a repeated call keeps the existing object. The hook may also return an empty
    // pointer, as the default one does.
    if (!DCB && UO_Barre::ProcCreerDessChrgtBar)
        DCB = UO_Barre::ProcCreerDessChrgtBar(this);
}

TObjXQ* TBarre::NouvelObjetNu() const
{
    return new TBarre;
}

void TBarre::SetTypeB(TTypeBarre* type)
{
    // The check comes before the assignment and needs both a type and a material; a bar without
    // material takes the type unchecked.
    if (type && matE)
        type->VerifierCompatibiliteMateriau(matE);
    FTypeB = type;
}

qint32 TBarre::NbTron() const
{
    // The hundreds count the segments of a variable profile, the last two digits those of a
    // constant one: 804 gives 8 or 4. A zero count becomes 1, which keeps the divisions by NbTron
    // valid.
    const qint32 n = FTypeB && FTypeB->ProfilVar ? NbTronFV / 100 : NbTronFV % 100;
    return std::clamp(n, 1, NbTronMax);
}

// Copies the definition of the bar. The sub-bars and section results are not copied here, so a
// copy has to be prepared for calculation itself.
void TBarre::Assign(const TObjStrucXQ* source)
{
    TBarrePoutre::Assign(source);
    const auto* b = dynamic_cast<const TBarre*>(source);
    if (!b)
        return;
    Nds[0] = b->Nds[0];
    Nds[1] = b->Nds[1];
    nbndselt = 2;
    LBarrePout = b->LBarrePout;
    LgXRig = b->LgXRig;
    SetTypeB(b->FTypeB);
    Relax = b->Relax;
    SetValLfdOk(b->ValLfdOk());
    SetLfdPropL(b->LfdPropL());
    LfY = b->LfY;
    LfZ = b->LfZ;
    Ldev = b->Ldev;
    Lfy_p = b->Lfy_p;
    Lfz_p = b->Lfz_p;
    Ldev_p = b->Ldev_p;
    CoefC = b->CoefC;
    CoefEC3Kc = b->CoefEC3Kc;
    CoefEC3C2xV = b->CoefEC3C2xV;
    AlphaLTSelonAN = b->AlphaLTSelonAN;
    CourbeFlbGiPiForcee = b->CourbeFlbGiPiForcee;
}

void TBarre::Copier(const TBarre* source, bool)
{
    Assign(static_cast<const TObjStrucXQ*>(source));
}

void TBarre::RemplacerObjet(TObjXQ* ancien, TObjXQ* nouveau)
{
    // Without this test a null ancien would match the empty references and fill them. A null
    // nouveau clears the matching references; otherwise it must be of the same kind as ancien,
    // because the casts are unchecked. The type is replaced without the material check of
    // SetTypeB.
    if (!ancien)
        return;
    for (qint32 i = 0; i < 2; ++i)
        if (Nds[size_t(i)] == ancien)
            Nds[size_t(i)] = static_cast<TNoeud*>(nouveau);
    if (NdOrient == ancien)
        NdOrient = static_cast<TNoeud*>(nouveau);
    if (FTypeB == ancien)
        FTypeB = static_cast<TTypeBarre*>(nouveau);
}

bool TBarre::JAppartiensACeTypeDeGroupe(TTypeGroupe tg)
{
    return tg == 2;
}

bool TBarre::EstUneBielle() const
{
    return (Relax.x == 7 && Relax.y == 15) || (Relax.x == 15 && Relax.y == 7);
}

TNomElt TBarre::NomDuType() const
{
    return QStringLiteral("biba");
}

qint32 TBarre::NbNdsDuType() const
{
    return 2;
}

KQZR::Utils::ArrayOfInteger TBarre::ListeNumNoeuds()
{
    return {Nds[0] ? Nds[0]->NumExOXQ : 0, Nds[1] ? Nds[1]->NumExOXQ : 0};
}

std::unique_ptr<TNoeuds> TBarre::ListeNoeuds()
{
    auto r = std::make_unique<TNoeuds>();
    // The calculation points in their order along the bar, from the sub-bars (the node table
    // is ordered by number, so the inner nodes are not necessarily consecutive there).
    std::vector<TNoeud*> points;
    // Before PreparerBarreAuCalcul there are no sub-bars and the list is reduced to the two end
    // nodes.
    if (!SousBarres.empty()) {
        points.push_back(SousBarres.front().NoeudsSB[0]);
        for (const TSousBarre& sb : SousBarres)
            points.push_back(sb.NoeudsSB[1]);
    } else {
        points = {Nds[0], Nds[1]};
    }
    for (size_t i = 0; i < points.size(); ++i)
        r->SetItem(qint32(i), points[i]);
    return r;
}

TNoeud* TBarre::ControlerNoeuds()
{
    for (qint32 i = 0; i < 2; ++i) {
        TNoeud* nd = Nds[size_t(i)];
        if (!nd || nd->NoeudDes())
            return nd;
        nd->SetNoeudUtil(true);
    }
    return nullptr;
}

ArrayOfBarres TBarre::ListeBarres()
{
    return {this};
}

double TBarre::LgExRig(qint32 bout)
{
    return LgXRig(bout == 2 ? 2 : 1);
}

bool TBarre::CalculerEtAssembler(qint32 Rig0_Geom1, TMatSky* matK, TMatSky* matKamo, bool caleff)
{
    if (!UO_Barre::ProcAssemblerBarre)
        return false;
    return UO_Barre::ProcAssemblerBarre(this, Rig0_Geom1, matK, caleff, matKamo);
}

void TBarre::AjouterProduitRigidite(const double* u, double* ku) const
{
    // This hook is null from DemarrerModule until the engine installs its own, and calling an
    // empty std::function would throw; the error tells the user which part is absent.
    if (!UO_Barre::ProcProduitRigiditeBarre)
        Uerr::SignalerErreur(103, QStringLiteral("produit de rigidité des barres  "));
    UO_Barre::ProcProduitRigiditeBarre(this, u, ku);
}

void TBarre::InitialiserPourNonLineaire()
{
    TBarrePoutre::InitialiserPourNonLineaire();
    InitResulSec(1);
}

// Refreshes the length alone: McbE keeps the frame of the last GenMcb. Missing nodes give 0.
double TBarre::CalLgBarre()
{
    LBarrePout = Nds[0] && Nds[1] ? DistV3R(Nds[0]->Co, Nds[1]->Co) : 0;
    return LBarrePout;
}

bool TBarre::LongueurNulle() const
{
    // Tests what remains between the rigid ends, not the whole bar: a length of 3 with rigid ends
    // of 1.5 each counts as null.
    return LBarrePout - LgXRig.x - LgXRig.y < 1e-4;
}

bool TBarre::CalBarre()
{
    // The order matters: GenMcb refreshes LBarrePout, which LongueurNulle then reads.
    return GenMcb(false) && !LongueurNulle();
}

bool TBarre::AjouterBarreG()
{
    // The number is assigned even when the geometry is then refused. The bar is not entered in the
    // element table here.
    NumExOXQ = UEltsGlb::NumeroElementSuivant();
    return CalBarre();
}

bool TBarre::AccepteJoint(const QString& nomJoint) const
{
    if (!matE || !matE->AccepteJoint(nomJoint))
        return false;
    const QString nom = nomJoint.trimmed().toLower();
    // These two joints also depend on the shape of the section; for the other names the material's
    // agreement is enough.
    if (nom == QLatin1String("couvrejoints") || nom == QLatin1String("platines")) {
        if (!FTypeB)
            return false;
        const qint32 code = FTypeB->CodeCalP();
        return code == 8 || (code == 4 && (FTypeB->CLtype == 1 || FTypeB->CLtype == 2));
    }
    return true;
}

double TBarre::PoidsBarre()
{
    if (!FTypeB || !matE)
        return 0;
    // Mean of the two end areas over the length between the rigid ends, which add nothing. Areas
    // of 0.01 and 0.03 on a bar of 5 with rigid ends of 0.5 give 0.02 × 4 = 0.08, times MasseVol.
    const double aire = (FTypeB->SecDeb() + FTypeB->SecFin()) / 2;
    return aire * (LBarrePout - LgXRig.x - LgXRig.y) * matE->MasseVol;
}

void TBarre::LocaliserCharge(qint32 mode, qint32 axe, TV6R& charge) const
{
    // Mode 2 is a load given per projected length: it is multiplied by the sine of the angle
    // between the bar and the axis. At 60° the cosine is 0.5 and the factor 0.866; a bar parallel
    // to the axis receives nothing. The max guards the root against a cosine rounded above 1.
    if (mode == 2) {
        const double x = McbE(1, std::clamp(axe, 0, 2) + 1);
        charge = MultV6R(charge, std::sqrt(std::max(0.0, 1 - x * x)));
    }
    charge = TransformerV6R(McbE, charge, 3);
}

// IxResul1 counts from 1, so 0 gives slot -1 and a null result. The pointer aims inside the
// section's vector and must not be kept across InitResulSec or ClearResulSec.
const TEffDep* TBarre::SlotResultat(qint32 ixSection0, const TChrgt* cas) const
{
    if (!cas || ixSection0 < 0 || size_t(ixSection0) >= ResulSecs.size())
        return nullptr;
    const TVecResul& r = ResulSecs[size_t(ixSection0)].ResulED;
    const qint32 slot = cas->IxResul1 - 1;
    return slot >= 0 && size_t(slot) < r.size() ? &r[size_t(slot)] : nullptr;
}

TV6R TBarre::ExtraireEfforts(qint32 ixSection0, const TChrgt* cas) const
{
    const TEffDep* r = SlotResultat(ixSection0, cas);
    return r ? r->Eff : TV6R();
}

TV6R TBarre::ExtraireDeplacements(qint32 ixSection0, const TChrgt* cas) const
{
    const TEffDep* r = SlotResultat(ixSection0, cas);
    return r ? r->Dep : TV6R();
}

double TBarre::PosRS(qint32 ixSection0, bool relatif) const
{
    const double L = LBarrePout;
    // The sections divide the part between the rigid ends equally. With L = 6, rigid ends of 0.5
    // and 5 segments, section 2 lies at 0.5 + 2 × 1 = 2.5.
    const double x = LgXRig.x + ixSection0 * (L - LgXRig.x - LgXRig.y) / NbTron();
    return relatif ? x / L : x;
}

double TBarre::DistRelPtCal(qint32 ixSection0) const
{
    return PosRS(ixSection0, true);
}

qint32 TBarre::IxRsProche(double pourcentage) const
{
    const double p = pourcentage / 100;
    const qint32 n = NbTron() + 1;
    qint32 ix = 0;
    double d = std::abs(DistRelPtCal(0) - p);
    for (qint32 i = 1; i < n; ++i) {
        const double di = std::abs(DistRelPtCal(i) - p);
        // The positions increase along the bar, so the distance falls then rises and the search
        // can stop at the first one that is not smaller. On a tie the earlier section wins: with 4
        // segments and no rigid ends, 37.5 gives section 1.
        if (!(di < d))
            break;
        d = di;
        ix = i;
    }
    return ix;
}

void TBarre::CalCooInt(TV3R& point, qint32 ixSection0) const
{
    if (!Nds[0] || !Nds[1])
        return;
    point = InterpolerV3R(Nds[0]->Co, Nds[1]->Co, DistRelPtCal(ixSection0));
}

// Needs the indices ixxr1 and ixex set by PreparerBarreAuCalcul. The result numbers the sub-bars,
// a rigid start being 0, and is -1 outside the bar.
qint32 TBarre::IxTronconSupport(double abscisse, qint32& troncon, double& finAbs) const
{
    const double L = LBarrePout, r1 = LgXRig.x, r2 = LgXRig.y;
    finAbs = 0;
    if (abscisse < 0 || abscisse > L) {
        troncon = -1;
        return troncon;
    }
    if (r1 > 0 && abscisse <= r1) {
        troncon = 0;
        finAbs = r1;
        return troncon;
    }
    const double s = (L - r1 - r2) / NbTron();
    // The last sub-bar is the default, so an abscissa at the very end still finds its place if
    // rounding leaves the last sum slightly short.
    troncon = ixex - 1;
    for (qint32 k = ixxr1; k <= ixex - 1; ++k) {
        // With r1 = 1, s = 1 and ixxr1 = 1, abscissa 2.5 passes sub-bar 1, ending at 2, and stops
        // at sub-bar 2, ending at 3. A point on a boundary belongs to the sub-bar before it.
        finAbs = r1 + (k - ixxr1 + 1) * s;
        if (finAbs >= abscisse) {
            troncon = k;
            break;
        }
    }
    return troncon;
}

QString TBarre::NomSection(qint32 ixSection0) const
{
    const auto bout = [](const TNoeud* nd, bool rigide) {
        return (rigide ? QStringLiteral("R") : QStringLiteral("N")) + (nd ? nd->NumObj(0) : QString());
    };
    if (ixSection0 == 0)
        return bout(Nds[0], LgXRig.x > 0);
    if (ixSection0 == NbTron())
        return bout(Nds[1], LgXRig.y > 0);
    return QStringLiteral("S") + QString::number(ixSection0 - ixxr1);
}

namespace {

// A relative position on the bar in hundredths, saturated at the bar's ends: rigid ends longer
// than the bar put sections beyond it, and a bar of no length gives NaN (its origin).
qint32 PositionCentiemes(double relatif)
{
    if (!(relatif > 0))
        return 0;
    if (relatif >= 1)
        return 100;
    // In the default rounding mode nearbyint sends halves to the even integer: 0.125 gives 12, not
    // 13.
    return qint32(std::nearbyint(relatif * 100));
}

} // namespace

QString TBarre::CalCarSec(qint32 ixSection0)
{
    if (!FTypeB || ixSection0 < 0 || size_t(ixSection0) >= ResulSecs.size())
        return QString();
    // A constant profile has the same section everywhere, so position 0 serves for the whole bar.
    const qint32 pos = FTypeB->ProfilVar ? PositionCentiemes(PosRS(ixSection0, true)) : 0;
    TCarMeca* cm = FTypeB->CarMecaSec(pos);
    ResulSecs[size_t(ixSection0)].RCTM.CarMeca = cm;
    return cm->TexteAv;
}

TNoeud* TBarre::NoeudInterne(qint32 ixSousBarre0) const
{
    if (ixSousBarre0 < 0 || size_t(ixSousBarre0) >= SousBarres.size())
        return nullptr;
    // The end node of the sub-bar; for the last one this is the bar's own second node, not an
    // inner one.
    return SousBarres[size_t(ixSousBarre0)].NoeudsSB[1];
}

void TBarre::ClearResulSec()
{
    // Empties the sections but keeps them in place, so their number and their nodes remain for a
    // later InitResulSec.
    for (TResulSection& s : ResulSecs)
        UO_Barre::LibererResulSection(s);
}

// Gives the existing sections their result slots; it creates no section, so it has no effect
// before PreparerBarreAuCalcul.
void TBarre::InitResulSec(qint32 nbResultats)
{
    for (TResulSection& s : ResulSecs)
        UO_Barre::InitResulSection(s, nbResultats);
}

double TBarre::AngleAvec(const TBarre* autre) const
{
    if (!autre)
        return 0;
    // The direction of the bars counts: two parallel bars described in opposite directions give π,
    // not 0.
    return std::acos(std::clamp(ProdScalV3R(McbE.Ligne(1), autre->McbE.Ligne(1)), -1.0, 1.0));
}

TV3R* TBarre::CoordonneesDeReperage()
{
    if (Nds[0] && Nds[1])
        FMilieu = InterpolerV3R(Nds[0]->Co, Nds[1]->Co, 0.5);
    // The address of a member, rewritten by the next call and valid as long as the bar.
    return &FMilieu;
}

QString TBarre::HintInfo(qint32 tagdessin)
{
    // The tag holds the kind from bit 16 up, the index plus one in the next eight bits down, and
    // the sub-kind in the low eight: 0x00020305 gives 2, 2 and 5. A zero tag stands for the bar as
    // a whole, read as 0, 0 and 1.
    const quint32 t = quint32(tagdessin);
    const qint32 genre = qint32(t >> 16);
    const qint32 index = t == 0 ? 0 : qint32((t >> 8) & 0xFF) - 1;
    const qint32 sousGenre = t == 0 ? 1 : qint32(t & 0xFF);
    return UO_Barre::ProcTexteInfoBarre ? UO_Barre::ProcTexteInfoBarre(this, genre, index, sousGenre)
                                        : QString();
}

void TBarre::VoirFenetreInfo()
{
    if (UO_Barre::ProcAfficherInfoBarre)
        UO_Barre::ProcAfficherInfoBarre(this);
}

void TBarre::MajVisu(qint32) {}

void TBarre::DessinerObjetSel(QPainter*) {}

void TBarre::LibererSousBarres()
{
    for (TSousBarre& sb : SousBarres)
        UO_Barre::LibererChaineEREF(sb.PEREFssbar);
    SousBarres.clear();
}

TNoeud* TBarre::CreerNoeudInterneBarre(double x, qint32 rang)
{
    const double L = DistV3R(Nds[0]->Co, Nds[1]->Co);
    TNoeud* nd = UO_Noeud::CreerNoeudAuto(InterpolerV3R(Nds[0]->Co, Nds[1]->Co, x / L), this, false);
    nd->SetNoeudInterneBarre(true);
    nd->typeNdCal = rang;
    nd->CompoActivesN = CompoActivesE;
    nd->InterneA = this;
    nd->EtatsStruc = EtatsStruc;
    return nd;
}

// Both nodes must be set, and LBarrePout and McbE up to date. A rigid end adds one calculation
// point but no result section: 4 segments with two rigid ends give 5 sections, 7 points and 6
// sub-bars, with ixxr1 = 1, ixxr2 = 5 and ixex = 6.
void TBarre::PreparerBarreAuCalcul()
{
    const qint32 n = NbTron();
    const double L = LBarrePout, r1 = LgXRig.x, r2 = LgXRig.y;
    NbSecResul = n + 1;
    NbPtsCal = n + 1;
    ixxr1 = 0;
    ixxr2 = 0;
    if (r1 > 0) {
        ++NbPtsCal;
        ixxr1 = 1;
    }
    if (r2 > 0) {
        ixxr2 = NbPtsCal - 1;
        ++NbPtsCal;
    }
    ixex = NbPtsCal - 1;
    if (ixxr2 == 0)
        ixxr2 = ixex;

    // The old chains must be freed before assign overwrites the sub-bars, which hold the pointers
    // to them.
    LibererSousBarres();
    ClearResulSec();
    SousBarres.assign(size_t(NbPtsCal - 1), TSousBarre{});
    ResulSecs.assign(size_t(NbSecResul), TResulSection{});
    // Read before the inner nodes are created, so that the count does not include them.
    IxNoeudIntG = UO_Noeud::NoeudsCourants->Count();
    const double s = (L - r1 - r2) / n;

    std::vector<TNoeud*> points;
    points.reserve(size_t(NbPtsCal));
    qint32 rang = 0;
    points.push_back(Nds[0]);
    if (r1 > 0) {
        // Section 0 sits where the rigid end stops, on a new node; without a rigid end it shares
        // the bar's first node. The far end works likewise.
        ResulSecs[0].NoeudRS = CreerNoeudInterneBarre(r1, ++rang);
        points.push_back(ResulSecs[0].NoeudRS);
    } else {
        ResulSecs[0].NoeudRS = Nds[0];
    }
    for (qint32 i = 1; i < n; ++i) {
        ResulSecs[size_t(i)].NoeudRS = CreerNoeudInterneBarre(r1 + i * s, ++rang);
        points.push_back(ResulSecs[size_t(i)].NoeudRS);
    }
    if (r2 > 0) {
        ResulSecs[size_t(n)].NoeudRS = CreerNoeudInterneBarre(L - r2, ++rang);
        points.push_back(ResulSecs[size_t(n)].NoeudRS);
    } else {
        ResulSecs[size_t(n)].NoeudRS = Nds[1];
    }
    points.push_back(Nds[1]);

    double debut = 0;
    const size_t nsb = SousBarres.size();
    for (size_t i = 0; i < nsb; ++i) {
        TSousBarre& sb = SousBarres[i];
        sb.NoeudsSB = {points[i], points[i + 1]};
        if (i == 0 && r1 > 0)
            sb.LgSsBar = r1;
        else if (i == nsb - 1 && r2 > 0)
            sb.LgSsBar = r2;
        else
            sb.LgSsBar = s;
        // Abscissa of the middle, measured from the first node: with r1 = 1 and s = 1 the centres
        // are 0.5, 1.5, 2.5 and so on.
        sb.CtrSsBar = debut + sb.LgSsBar / 2;
        debut += sb.LgSsBar;
        // A copy of the frame: a later GenMcb does not update the sub-bars.
        sb.mcbSB = McbE;
    }
}

// Chooses one curve per axis from the section's shape, for a single design code. Other codes, or a
// bar without material or type, leave CourbeFlbGiPiCalc as it was.
void TBarre::CalculerCourbesFlb()
{
    if (!matE || matE->CodeReglement != 69651 || !FTypeB)
        return;
    TTypeBarre& t = *FTypeB;
    qint32 y = CourbeD, z = CourbeD;
    const auto fixer = [&](qint32 cy, qint32 cz) {
        y = cy;
        z = cz;
    };
    switch (t.CodeCalP()) {
    case 1:
    case 2:
    case 32:
    case 129:
    case 130:
        fixer(CourbeC, CourbeC);
        break;
    case 4:
        if (t.CLtype == 255) {
            fixer(CourbeA, CourbeA);
        } else if (t.CLtype == 1 || t.CLtype == 2) {
            auto* acier = dynamic_cast<TMateriauEC3*>(matE);
            // fy is divided by 1e6 before the grade limits are compared. A material that is not
            // TMateriauEC3 gives 0 and so the first column, k = 0.
            const double fy = acier ? acier->fy(t.es) / 1e6 : 0;
            const qint32 k = fy < 356 ? 0 : (fy < 421 ? 1 : 2);
            // Per grade k: the curves about y and about z.
            static constexpr qint32 elanceMince[2][3] = {{CourbeA, CourbeA, CourbeA0},
                                                         {CourbeB, CourbeA, CourbeA0}};
            static constexpr qint32 elanceEpais[2][3] = {{CourbeB, CourbeB, CourbeA},
                                                         {CourbeC, CourbeB, CourbeA}};
            static constexpr qint32 trapuMince[2][3] = {{CourbeB, CourbeB, CourbeA},
                                                        {CourbeC, CourbeB, CourbeA}};
            static constexpr qint32 trapuEpais[2][3] = {{CourbeD, CourbeD, CourbeC},
                                                        {CourbeD, CourbeD, CourbeC}};
            const qint32(*table)[3] = nullptr;
            // The proportions choose the pair of tables, the thickness es the table. For Ht =
            // 0.30, Bs = 0.15, es = 0.01 and a scaled fy of 235, the ratio is 2 and k is 0: curve
            // A about y and B about z.
            if (t.Ht / t.Bs > 1.2)
                table = t.es <= 0.04 ? elanceMince : elanceEpais;
            else
                table = t.es <= 0.1 ? trapuMince : trapuEpais;
            fixer(table[0][k], table[1][k]);
        } else {
            const qint32 c = t.ProfilCorniere() ? CourbeB : CourbeC;
            fixer(c, c);
        }
        break;
    case 8:
        if (t.es <= 0.04)
            fixer(CourbeB, CourbeC);
        else
            fixer(CourbeC, CourbeD);
        break;
    case 16:
        fixer(CourbeC, CourbeD);
        break;
    default:
        fixer(CourbeD, CourbeD);
        break;
    }
    // An odd number of quarter turns exchanges the section's axes relative to the bar's. The
    // forced curves come after the swap, so they refer to the bar's axes; 0 means not forced.
    if (t.RotQuart & 1)
        std::swap(y, z);
    if (CourbeFlbGiPiForcee.x != 0)
        y = CourbeFlbGiPiForcee.x;
    if (CourbeFlbGiPiForcee.y != 0)
        z = CourbeFlbGiPiForcee.y;
    CourbeFlbGiPiCalc = TV2I(y, z);
}

// ---------------------------------------------------------------------------------------------
namespace UO_Barre {

qint32 NbTronDefaut = 0;
double CoefMuGlobal = 0;
TProcAssemblerBarre ProcAssemblerBarre;
TProcProduitRigiditeBarre ProcProduitRigiditeBarre;
std::function<void(TBarre*)> ProcAfficherInfoBarre;
std::function<QString(TBarre*, qint32, qint32, qint32)> ProcTexteInfoBarre;
std::function<TDessChrgtBarPtr(TBarre*)> ProcCreerDessChrgtBar;

QString TexteCourt(const QString& texte, qint32 max)
{
    return texte.size() > max ? texte.left(max) : texte;
}

void DemarrerModule()
{
    // The bar constructor copies this value, so the module must start before bars are created for
    // them to get the intended default.
    NbTronDefaut = UDivParEd::NBTRONCONSDEF;
    CoefMuGlobal = 0;
    // Neutral hooks let the rest of the program run without engine or windows: nothing is
    // assembled, shown or drawn.
    ProcAssemblerBarre = [](TBarre*, qint32, TMatSky*, bool, TMatSky*) { return false; };
    ProcProduitRigiditeBarre = nullptr; // the engine's, installed by its start
    ProcAfficherInfoBarre = [](TBarre*) {};
    ProcTexteInfoBarre = [](TBarre*, qint32, qint32, qint32) { return QString(); };
    ProcCreerDessChrgtBar = [](TBarre*) { return TDessChrgtBarPtr(nullptr, nullptr); };
    UO_Elts::EnregistrerTypeElFi(QStringLiteral("biba"), CreerBarre, 2, QStringLiteral("barre ou bielle"),
                                 u'_', u'L', 63);
    UEltsGlb::RoutinesElements.InitialiserBarres = InitialiserBarres;
    UEltsGlb::RoutinesElements.LibererBarres = LibererBarres;
    UO_BLOC::ProcDefinirBarre = DefinirBarre;
    UO_Chrgt::FonctionMaxAffBarres = MaxAffBarres;
}

void ArreterModule()
{
    UEltsGlb::BarresDuModele.clear();
    UO_Chrgt::FonctionMaxAffBarres = nullptr;
    UO_BLOC::ProcDefinirBarre = nullptr;
    UEltsGlb::RoutinesElements.InitialiserBarres = nullptr;
    UEltsGlb::RoutinesElements.LibererBarres = nullptr;
    ProcAssemblerBarre = nullptr;
    ProcProduitRigiditeBarre = nullptr;
    ProcAfficherInfoBarre = nullptr;
    ProcTexteInfoBarre = nullptr;
    ProcCreerDessChrgtBar = nullptr;
}

TElt* CreerBarre()
{
    return TBarre::Create();
}

void DefinirBarre(TElt* barre, qint32 numero, TNoeud* n1, TNoeud* n2, bool nouvelle)
{
    // The number is checked before the bar is modified.
    UGlobAnalyse::VerifierNumero(numero);
    barre->Nds[0] = n1;
    barre->Nds[1] = n2;
    barre->nbndselt = 2;
    barre->NumExOXQ = numero;
    // A bar copied from a block arrives with the flag false and keeps the parameter index it
    // received through Assign; a new one takes the current index.
    if (auto* b = dynamic_cast<TBarre*>(barre); b && nouvelle)
        b->ixParamsBarres0 = UParams::IxParamsBarresCourant;
    // The geometry is computed with errors raised before the registration, so that a refused bar
    // does not enter the element table.
    barre->GenMcb(true);
    UEltsGlb::EnregistrerElement(barre);
}

void InitialiserBarres()
{
    NbTronDefaut = UDivParEd::NBTRONCONSDEF;
    CoefMuGlobal = 0;
}

void LibererBarres()
{
    UEltsGlb::BarresDuModele.clear();
    LibererResultatsBarres();
}

void PreparerBarresAuCalcul()
{
    PourChaqueBarreCourante([](TBarre* b) { b->PreparerBarreAuCalcul(); });
}

ArrayOfBarres BarresDuMateriau(const TMateriau* materiau)
{
    // Searches the model's list, not the current element table, so the answer does not depend on a
    // block being described. A null materiau returns the bars without material.
    ArrayOfBarres r;
    for (TElt* e : UEltsGlb::BarresDuModele)
        if (auto* b = dynamic_cast<TBarre*>(e); b && b->matE == materiau)
            r.push_back(b);
    return r;
}

ArrayOfBarres BarresDuType(const TTypeBarre* type)
{
    ArrayOfBarres r;
    for (TElt* e : UEltsGlb::BarresDuModele)
        if (auto* b = dynamic_cast<TBarre*>(e); b && b->TypeB() == type)
            r.push_back(b);
    return r;
}

std::unique_ptr<TTblOGXQ> TableDesBarres()
{
    auto r = std::make_unique<TTblOGXQ>();
    PourChaqueBarreCourante([&r](TBarre* b) { b->AjouterA(r.get()); });
    return r;
}

void LibererResultatsBarres()
{
    PourChaqueBarreCourante([](TBarre* b) { b->ClearResulSec(); });
}

// Orders the bars so that each one starts at the node where the previous one ends; bars are not
// turned round. Returns 0, or 31 for an empty list, a null bar, a bar that cannot be attached or a
// closed loop. On failure barres keeps its order and longueur stays 0.
qint32 ChainerBarres(ArrayOfBarres& barres, double& longueur, TBarre** horsChaine)
{
    longueur = 0;
    if (horsChaine)
        *horsChaine = nullptr;
    if (barres.empty() || std::find(barres.begin(), barres.end(), nullptr) != barres.end())
        return 31;
    std::vector<TBarre*> chaine = {barres.front()};
    std::vector<TBarre*> reste(barres.begin() + 1, barres.end());
    while (!reste.empty()) {
        bool attachee = false;
        // The search restarts from the front after each attachment, since a bar passed over may
        // now fit: from 1-2, 3-4, 2-3 it takes 2-3, then 3-4.
        for (auto it = reste.begin(); it != reste.end(); ++it) {
            TBarre* b = *it;
            if (b->Nds[0] == chaine.back()->Nds[1]) {
                chaine.push_back(b);
            } else if (b->Nds[1] == chaine.front()->Nds[0]) {
                chaine.insert(chaine.begin(), b);
            } else {
                continue;
            }
            // erase invalidates the iterator, hence the break that follows.
            reste.erase(it);
            attachee = true;
            break;
        }
        if (!attachee) {
            // Names one bar that fits neither end of the chain; for the other failures the pointer
            // stays null.
            if (horsChaine)
                *horsChaine = reste.front();
            return 31;
        }
    }
    if (chaine.back()->Nds[1] == chaine.front()->Nds[0])
        return 31;
    barres = chaine;
    for (const TBarre* b : barres)
        longueur += b->LBarre();
    return 0;
}

bool CoordonneesLocalesNoeud(TV3R& v, const TBarre* barre, const TNoeud* noeud, bool normer)
{
    if (!barre || !noeud || !barre->Nds[0])
        return false;
    // The origin is the bar's first node and the components follow x, y, z of the local frame.
    // With normer the result is the direction to the node, and false means it could not be
    // normalised.
    v = ProdMatVecV3x3R(barre->McbE, DiffV3R(noeud->Co, barre->Nds[0]->Co));
    return !normer || NormerV3R(v);
}

void MaxAffBarres(TChrgt* cas, TV2R& carresMax)
{
    if (!cas)
        return;
    const qint32 slot = cas->IxResul1 - 1;
    if (slot < 0)
        return;
    // Raises the maxima already in carresMax without resetting them, so the caller sets the
    // starting values. They are squares, which avoids a root per section: components 3, 4, 0 give
    // 25.
    PourChaqueBarreCourante([&](TBarre* b) {
        for (const TResulSection& s : b->ResulSecs) {
            if (size_t(slot) >= s.ResulED.size())
                continue;
            const TV6R& f = s.ResulED[size_t(slot)].Eff;
            carresMax.x = std::max(carresMax.x, f(1) * f(1) + f(2) * f(2) + f(3) * f(3));
            carresMax.y = std::max(carresMax.y, f(4) * f(4) + f(5) * f(5) + f(6) * f(6));
        }
    });
}

void LibererResulSection(TResulSection& section)
{
    // Swapping with an empty temporary gives the memory back, whereas clear would keep the
    // capacity.
    TVecResul().swap(section.ResulED);
    TVecDepEffDynTmp().swap(section.DepDynTmp);
    TVecDepEffDynTmp().swap(section.EffDynTmp);
}

void InitResulSection(TResulSection& section, qint32 nbResultats)
{
    // A negative count is taken as zero slots.
    section.ResulED.assign(size_t(std::max(nbResultats, 0)), TEffDep{});
    section.TxCtr = {};
    TVecDepEffDynTmp().swap(section.DepDynTmp);
    TVecDepEffDynTmp().swap(section.EffDynTmp);
}

void RazResulSection(TResulSection& section, qint32 nbResultats)
{
    // Resets slots in place, without resizing: a count beyond the vector is cut to its size, and
    // pointers from SlotResultat stay valid.
    const size_t n = std::min(size_t(std::max(nbResultats, 0)), section.ResulED.size());
    std::fill_n(section.ResulED.begin(), n, TEffDep{});
    section.TxCtr = {};
}

void InitCalculNT(TCalculNT& calcul)
{
    calcul = TCalculNT{};
    // The factors are set after the general reset, which would overwrite them.
    calcul.FR.K1 = 1.0;
    calcul.FR.KfY = 1.0;
    calcul.FR.KfZ = 1.0;
    calcul.FR.KD = 1.0;
}

void LibererChaineEREF(TElEREF*& tete)
{
    while (tete) {
        // The next link is read before the deletion. The head is passed by reference and ends
        // null, so a second call does nothing.
        TElEREF* suivant = tete->Chn;
        delete tete;
        tete = suivant;
    }
}

} // namespace UO_Barre
