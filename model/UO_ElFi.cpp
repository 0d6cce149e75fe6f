/*
 * Gives the finite elements their common behaviour: elasticity matrix, local frames, loads turned
 * into nodal forces, stress extraction, faces and isoclines for drawing. For loads,
 * AppliquerCharges walks the element's loads and sends nodal forces through
 * ProcAjouterChargeNodale, which must be set beforehand. For stresses of volumes,
 * ExtraireContrainte reads EffortsElfi and fills the fields that the text and drawing methods use
 * afterwards. For faces, InitListerFaces prepares the corners and rewinds the index, then
 * FaceSuivante is called until it returns an empty list. The triangle's loads and thickness
 * offsets need the frame that GenMcb builds.
 */
#include "model/UO_ElFi.h"

#include "foundation/KQZR.Utils.h"
#include "listing/MvoListG.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Maillages.h"
#include "model/UO_Materiau.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>

using namespace KQZR::UtilsVect;
using UUnites::TUniteCourante;

namespace UO_ElFi {

const std::array<QString, 3> NomsPositions = {QStringLiteral("face inf"), QStringLiteral("plan moyen"),
                                              QStringLiteral("face sup")};

std::vector<TElFi*> ElFisDuModele;
std::vector<TSegsIsocline> SegmentsIsoclines;
std::function<void(const TChrgt*, const TV6R&, bool, double, qint32)> ProcAjouterChargeNodale;
std::function<void(double)> ProcAjouterPoidsPropre;
qint64 CalculsElasticite = 0;

namespace {

// A cache of one matrix, recognised by the material's address alone. Changing E or Nu in the same
// material goes unnoticed until ReinitialiserMatriceElasticite is called.
const TMateriau* MateriauCache = nullptr;
std::array<double, 36> MatriceCache{};

} // namespace

void DemarrerModule()
{
    ElFisDuModele.clear();
    SegmentsIsoclines.clear();
    ProcAjouterChargeNodale = nullptr;
    ProcAjouterPoidsPropre = nullptr;
    MateriauCache = nullptr;
    MatriceCache = {};
    CalculsElasticite = 0;
    // UEltsGlb reaches these two functions through its table of routines; ArreterModule takes them
    // out again.
    UEltsGlb::RoutinesElements.ReinitialiserMatriceElasticite = ReinitialiserMatriceElasticite;
    UEltsGlb::RoutinesElements.ViderTableauElFis = ViderTableauElFis;
}

void ArreterModule()
{
    UEltsGlb::RoutinesElements.ReinitialiserMatriceElasticite = nullptr;
    UEltsGlb::RoutinesElements.ViderTableauElFis = nullptr;
    ElFisDuModele.clear();
    SegmentsIsoclines.clear();
    ProcAjouterChargeNodale = nullptr;
    ProcAjouterPoidsPropre = nullptr;
    MateriauCache = nullptr;
}

void MatriceElasticiteIsotrope(const TMateriau* materiau, std::array<double, 36>& D)
{
    // Without a material the matrix is zero, and the cache is dropped so that the next material is
    // computed afresh.
    if (!materiau) {
        MateriauCache = nullptr;
        D = {};
        return;
    }
    if (materiau != MateriauCache) {
        ++CalculsElasticite;
        const double E = materiau->ModuleE, nu = materiau->Nu;
        // Three-dimensional isotropic law, normal components first, then shears. E = 210000 and nu
        // = 0.3 give a = 403846, with 282692 on the normal diagonal, 121154 beside it and 80769
        // for shear, which equals E / (2(1 + nu)). Nu must stay below 0.5, where the denominator
        // becomes 0.
        const double a = E / ((1 + nu) * (1 - 2 * nu));
        MatriceCache = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                MatriceCache[size_t(i * 6 + j)] = i == j ? (1 - nu) * a : nu * a;
        for (int i = 3; i < 6; ++i)
            MatriceCache[size_t(i * 6 + i)] = (0.5 - nu) * a;
        MateriauCache = materiau;
    }
    D = MatriceCache;
}

void ReinitialiserMatriceElasticite()
{
    MateriauCache = nullptr;
}

void ContraintesPrincipales2D(double& PP1, double& PP2, double& angle, double sxx, double syy, double txy)
{
    const double m = (sxx + syy) / 2;
    // R is the radius of Mohr's circle and takes the sign of the mean m, so PP1 is the principal
    // stress of larger absolute value, not the algebraic maximum. With sxx = -10, syy = -2 and txy
    // = 3, m = -6 and R = -5, giving PP1 = -11 and PP2 = -1.
    double R = std::sqrt(4 * txy * txy + (sxx - syy) * (sxx - syy)) / 2;
    if (m * R < 0)
        R = -R;
    PP1 = m + R;
    PP2 = m - R;
    // A zero state has angle 0 (no direction to give).
    if (txy == 0 && PP1 == sxx) {
        angle = 0;
        return;
    }
    // With shear under a thousandth of the mean, the angle is snapped to 0 or a right angle,
    // because atan2 on two nearly zero values would return mostly rounding. For sxx = 2, syy = 10,
    // txy = 0.001, PP1 is close to 10 and the angle is pi/2.
    if (m != 0 && std::abs(txy / m) < 0.001) {
        if (std::abs((PP1 - sxx) / m) < 0.001)
            angle = 0;
        else
            angle = PP1 - sxx > 0 ? M_PI / 2 : -M_PI / 2;
        return;
    }
    // (txy, PP1 - sxx) is an eigenvector of the stress matrix for PP1. In the example above,
    // atan2(-1, 3) gives about -0.32 rad.
    angle = std::atan2(PP1 - sxx, txy);
}

void TournerContraintes2D(double& sx, double& sy, double& t, double s1, double s2, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // sx + sy equals s1 + s2 at any angle. With s1 = 10 and s2 = 2, a 45 degree turn gives sx = sy
    // = 6 and t = -4.
    sx = c * c * s1 + s * s * s2;
    sy = s * s * s1 + c * c * s2;
    t = s * c * (s2 - s1);
}

void ViderTableauElFis()
{
    ElFisDuModele.clear();
}

void InitSegmentsIsoclines(qint32 n)
{
    // Earlier segments and values are discarded, so siValeur has to be set after this call and
    // before CalculerIsocline reads it. A negative n gives an empty table.
    SegmentsIsoclines.assign(size_t(std::max(n, 0)), TSegsIsocline{});
}

void AjouterSegmentIsocline(qint32 ix, const TSegIsocline& segment)
{
    if (ix < 0 || size_t(ix) >= SegmentsIsoclines.size())
        return;
    TSegsIsocline& s = SegmentsIsoclines[size_t(ix)];
    // SIs is storage with spare room, growing 64, 128, 256; nbSI alone tells how many entries are
    // filled, so readers must stop there.
    if (size_t(s.nbSI) >= s.SIs.size())
        s.SIs.resize(s.SIs.size() + std::max<size_t>(64, s.SIs.size())); // geometric: no quadratic copies
    s.SIs[size_t(s.nbSI++)] = segment;
}

} // namespace UO_ElFi

using namespace UO_ElFi;

namespace {

QString Valeur(double v, const TUniteCourante& u)
{
    // Facteur is the size of the displayed unit: with a factor of 1000000 and two decimals,
    // 2500000 prints as 2.50.
    return MvoListG::SansZeroNegatif(QString::asprintf("%.*f", int(u.Decimales), v / u.Facteur));
}

const TUniteCourante& UniteContrainte()
{
    return UUnites::UnitesCourantes.Grandeurs[UUnites::guContrainte];
}

const TUniteCourante& UniteAngle()
{
    return UUnites::UnitesCourantes.Grandeurs[UUnites::guAngle];
}

void AjouterNodale(const TChrgt* ch, const TV6R& v, TNoeud* nd)
{
    // This callback is required, unlike ProcAjouterPoidsPropre, which is simply passed over when
    // unset.
    if (!ProcAjouterChargeNodale)
        Uerr::SignalerErreur(103, QString(), QStringLiteral(" charges nodales des éléments finis"));
    TNoeud* s = UO_Noeud::NoeudOuSource(nd);
    // The force goes to the node given by NoeudOuSource and not necessarily to nd. A node with a
    // negative calculation index receives nothing.
    if (s && s->IxNdCal0 >= 0)
        ProcAjouterChargeNodale(ch, v, true, 1.0, s->IxNdCal0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TElFi

TElFi::TElFi()
{
    EltElFi = true;
}

TElFi::~TElFi() = default;

void TElFi::CreateObj(qint32 typobj)
{
    TElt::CreateObj(typobj);
    // Set again after the base initialisation, so the flag holds whatever TElt::CreateObj leaves
    // in it.
    EltElFi = true;
}

bool TElFi::CasApplicable(const TChrgt* ch)
{
    // IxCal1 counts from 1, so 0 or less marks a case that is not being calculated.
    return ch && ch->ObjetActif() && ch->IxCal1 > 0;
}

void TElFi::InitElfi(TDataElfi&)
{
    // The base has no general answer for this method nor for the others whose body is only
    // AppelAbstrait; an element type that is asked for one must override it. The call does not
    // come back, which is why the versions with a result have no return statement.
    AppelAbstrait("InitElfi");
}

std::vector<TNoeud*> TElFi::ListeDesAretes()
{
    AppelAbstrait("ListeDesAretes");
}

void TElFi::CalculerEfforts(TTableauVar&, const TTableauVar&)
{
    AppelAbstrait("CalculerEfforts");
}

QString TElFi::DonneesElFiListage()
{
    QStringList nds;
    for (qint32 n : ListeNumNoeuds())
        nds << QString::number(n);
    return QString::number(NumExOXQ) + u'\t' + NomDuTypePourListage() + u'\t' +
           (matE ? matE->NomMateriau : QString()) + u'\t' + nds.join(u' ');
}

QString TElFi::DonneesElFi(bool)
{
    QStringList nds;
    for (qint32 n : ListeNumNoeuds())
        nds << QString::number(n);
    return QStringLiteral("elt.fini ") + NomDuType() + QStringLiteral(" n° ") + QString::number(NumExOXQ) +
           QStringLiteral("\r\n noeuds : ") + nds.join(u',') + QStringLiteral("\r\n matériau: ") +
           (matE ? matE->NomMateriau : QString());
}

QString TElFi::HintCtrElFi()
{
    return DonneesElFi(false) + QStringLiteral("\r\n") + TxtCtrDess;
}

void TElFi::InitListerFaces(double coef, double prm)
{
    prmrendufaces = prm;
    indexface = 0;
    // The shrunken corners are kept between calls and rebuilt when the coefficient or the number
    // of nodes differs from the last ones. The index, in contrast, is rewound each time.
    if (coef != coefreducrendufaces || coondfaces.size() != size_t(nbndselt)) {
        coefreducrendufaces = coef;
        CalculerBarycentre();
        coondfaces.assign(size_t(nbndselt), TV3R{});
        for (qint32 i = 0; i < nbndselt; ++i) {
            const TV3R p = Nds[size_t(i)] ? Nds[size_t(i)]->Co : TV3R{};
            // Moves the corner along the line to the centroid: 0.8 leaves it at 80 % of its
            // distance, which separates neighbouring elements on the drawing. EFcdg must therefore
            // be computed before this loop.
            coondfaces[size_t(i)] = coef != 1 ? SommeMultV3R(EFcdg, DiffV3R(p, EFcdg), coef) : p;
        }
        coofaces = coondfaces;
    }
}

std::vector<TV3R> TElFi::FaceSuivante(double)
{
    AppelAbstrait("FaceSuivante");
}

std::vector<TV3R> TElFi::FeuilletMoyen(double)
{
    AppelAbstrait("FeuilletMoyen");
}

QString TElFi::AfficherEfforts(TChrgt*)
{
    AppelAbstrait("AfficherEfforts");
}

double TElFi::ExtraireContrainte(qint32, qint32, qint32, TChrgt*)
{
    AppelAbstrait("ExtraireContrainte");
}

double TElFi::ExtraireContrainteMaxi(qint32, qint32, qint32)
{
    AppelAbstrait("ExtraireContrainteMaxi");
}

QString TElFi::TxtCtr(QChar, bool)
{
    AppelAbstrait("TxtCtr");
}

TCtPpales TElFi::TraceCtPpales(double)
{
    AppelAbstrait("TraceCtPpales");
}

QString TElFi::ContraintesBrutes(TChrgt*)
{
    AppelAbstrait("ContraintesBrutes");
}

qint32 TElFi::GenMcbElfiMaill(const TV3R&)
{
    AppelAbstrait("GenMcbElfiMaill");
}

void TElFi::CalculerIsocline(qint32)
{
    AppelAbstrait("CalculerIsocline");
}

std::vector<double> TElFi::ChargesDePoidsPropre()
{
    AppelAbstrait("ChargesDePoidsPropre");
}

std::vector<TV3R> TElFi::ChargesDeDilatation(double&)
{
    AppelAbstrait("ChargesDeDilatation");
}

TV6R TElFi::ContraintesPourFlambement(qint32)
{
    AppelAbstrait("ContraintesPourFlambement");
}

void TElFi::AjouterChargeGsurElfi(const TElCharBPM* ec)
{
    const auto* ch = static_cast<const TChrgt*>(ec->FCha);
    const std::vector<double> parts = ChargesDePoidsPropre();
    for (qint32 i = 0; i < nbndselt && size_t(i) < parts.size(); ++i) {
        TV3R f;
        // SensG counts axes from 0 and the vector from 1. With SensG = 2, CoMulG = -1 and a nodal
        // share of 500 N, f is (0, 0, -500), turned afterwards if the load has its own work frame.
        f(ec->SensG + 1) = ec->CoMulG * parts[size_t(i)];
        if (ec->RepTravG)
            f = ec->RepTravG->EffLocEnGen(f);
        AjouterNodale(ch, TV6R(f.x, f.y, f.z, 0, 0, 0), Nds[size_t(i)]);
        // The running total of self-weight adds absolute values, so it does not depend on the
        // direction or sign of the load.
        if (ProcAjouterPoidsPropre)
            ProcAjouterPoidsPropre(std::abs(ec->CoMulG * parts[size_t(i)]));
    }
}

void TElFi::AjouterChargeTsurElfi(const TElCharBPM* ec)
{
    const auto* ch = static_cast<const TChrgt*>(ec->FCha);
    // Allocated on the first temperature load, with one entry per calculated case and at least
    // one; it is enlarged further down if a case index goes beyond it.
    if (CtrThermiques.empty())
        CtrThermiques.assign(size_t(std::max(UO_Chrgt::NbCasCalcules, 1)), 0.0);
    double s = 0;
    // The call also fills s through its reference parameter, so it has to come before s is used.
    // Both s and the forces are per degree, since each is then multiplied by DifTemp.
    const std::vector<TV3R> F = ChargesDeDilatation(s);
    if (ch->IxCal1 >= 1) {
        if (size_t(ch->IxCal1) > CtrThermiques.size())
            CtrThermiques.resize(size_t(ch->IxCal1), 0.0);
        // Added and not assigned, so several temperature loads of one case accumulate: s = 2 with
        // DifTemp = 30 adds 60.
        CtrThermiques[size_t(ch->IxCal1 - 1)] += s * ec->DifTemp;
    }
    for (qint32 i = 0; i < nbndselt && size_t(i) < F.size(); ++i) {
        const TV3R f = MultV3R(F[size_t(i)], -ec->DifTemp);
        AjouterNodale(ch, TV6R(f.x, f.y, f.z, 0, 0, 0), Nds[size_t(i)]);
    }
}

void TElFi::AjouterChargesSurElfi()
{
    AppelAbstrait("AjouterChargesSurElfi");
}

void TElFi::CalculerLesContraintes()
{
    AppelAbstrait("CalculerLesContraintes");
}

void TElFi::MaxiInitCombi()
{
    AppelAbstrait("MaxiInitCombi");
}

void TElFi::MaxiCumuler(qint32, double)
{
    AppelAbstrait("MaxiCumuler");
}

void TElFi::MaxiComparer(TCombiMaxi*)
{
    AppelAbstrait("MaxiComparer");
}

void TElFi::MaxiAjouterDynEtComparer(qint32, double, TCombiMaxi*)
{
    AppelAbstrait("MaxiAjouterDynEtComparer");
}

TV3R TElFi::PointDeReperage() const
{
    TV3R s;
    qint32 n = 0;
    for (qint32 i = 0; i < nbndselt; ++i)
        if (const TNoeud* nd = Nds[size_t(i)]) {
            s = SommeV3R(s, nd->Co);
            ++n;
        }
    // The mean covers only the nodes present: with one empty slot out of four, the sum is divided
    // by 3. Without any node the result is the origin.
    return n > 0 ? MultV3R(s, 1.0 / n) : s;
}

TV3R* TElFi::CoordonneesDeReperage()
{
    // The pointer returned is to a member: it lives as long as the element, and the next call
    // overwrites the point.
    EFreperage = PointDeReperage();
    return &EFreperage;
}

void TElFi::CalculerBarycentre()
{
    EFcdg = PointDeReperage();
}

KQZR::Utils::ArrayOfInteger TElFi::ListeNumNoeuds()
{
    KQZR::Utils::ArrayOfInteger r;
    // A missing node is listed as 0, so that positions still match the slots of Nds.
    for (qint32 i = 0; i < nbndselt; ++i)
        r.push_back(Nds[size_t(i)] ? Nds[size_t(i)]->NumExOXQ : 0);
    return r;
}

std::unique_ptr<TNoeuds> TElFi::ListeNoeuds()
{
    auto r = std::make_unique<TNoeuds>();
    for (qint32 i = 0; i < nbndselt; ++i)
        r->SetItem(i, Nds[size_t(i)]);
    return r;
}

TNoeud* TElFi::ControlerNoeuds()
{
    for (qint32 i = 0; i < nbndselt; ++i) {
        TNoeud* nd = Nds[size_t(i)];
        if (!nd || nd->NoeudDes())
            return nd;
        nd->SetNoeudUtil(true);
    }
    return nullptr;
}

void TElFi::InitialiserPourNonLineaire()
{
    TElt::InitialiserPourNonLineaire();
    // The dimensions are calculation points, load cases and components. There is a single case
    // here, so the volume readers accept only IxResul1 = 1 with this table.
    EffortsElfi =
        std::make_unique<TTableauVar>(QStringLiteral("resuleff") + NomObj(),
                                      std::initializer_list<qint32>{EFNbPtsCalEff, 1, EFNbCompoEff}, 3, 0, 1);
}

// ---------------------------------------------------------------------------------------------
// TElFiPlan

QString TElFiPlan::NomDuTypePourListage() const
{
    return NomDuType() + QString::asprintf(" ép. %.3f", EFep);
}

QString TElFiPlan::DonneesElFi(bool nomail)
{
    QString t = TElFi::DonneesElFi(nomail) + QStringLiteral("\r\n");
    if (!nomail)
        t += QStringLiteral(" surface de maillage : ") +
             (EFmaille && EFmaille->Maillage ? QString::number(EFmaille->Maillage->NumExOXQ)
                                             : QStringLiteral("aucune")) +
             QStringLiteral("\r\n");
    return t + QString::asprintf(" ép: %7.3f", EFep);
}

void TElFiPlan::InitListerFaces(double coef, double prm)
{
    TElFi::InitListerFaces(coef, 0);
    const qint32 n = nbndselt;
    // h is half the drawn thickness along the normal. With EFep = 0.2 and prm = 0.4 the
    // coefficient is 1, so h is 0.2, half of prm. A zero EFep would cancel ep3D, hence the direct
    // computation from the normal just below.
    TV3R h = ep3D((prm != 0 ? prm : EFep) / 2 / (EFep != 0 ? EFep : 1));
    if (prm != 0 && EFep == 0)
        h = MultV3R(McbE.Ligne(3), prm / 2);
    // Layout for n corners: n points of the upper face, n of the lower face, then 4 for each side.
    // TElFiTri::FaceSuivante relies on it, with blocks starting at 0, 3, 6, 10 and 14 for a
    // triangle.
    std::vector<TV3R> c(size_t(6 * n));
    for (qint32 a = 0; a < n; ++a) {
        c[size_t(a)] = SommeV3R(coondfaces[size_t(a)], h);
        // Filled backwards, so the lower face turns the opposite way from the upper one and both
        // face outwards.
        c[size_t(2 * n - 1 - a)] = DiffV3R(coondfaces[size_t(a)], h);
    }
    for (qint32 i = 0; i < n; ++i) {
        // Side i runs from the previous corner to corner i, and side 0 closes the outline from the
        // last corner.
        const qint32 p = i == 0 ? n - 1 : i - 1;
        c[size_t(2 * n + 4 * i)] = SommeV3R(coondfaces[size_t(p)], h);
        c[size_t(2 * n + 4 * i + 1)] = DiffV3R(coondfaces[size_t(p)], h);
        c[size_t(2 * n + 4 * i + 2)] = DiffV3R(coondfaces[size_t(i)], h);
        c[size_t(2 * n + 4 * i + 3)] = SommeV3R(coondfaces[size_t(i)], h);
    }
    // Only coofaces receives the thickness; coondfaces keeps the mid-plane corners, from which the
    // next call starts again.
    coofaces = std::move(c);
}

QString TElFiPlan::TxtCtr(QChar sep, bool avectexte)
{
    const TUniteCourante& s = UniteContrainte();
    const TUniteCourante& a = UniteAngle();
    const QString sp(sep);
    // Codes 1 to 6 show the plane components and 16 the principal stresses with their angle; other
    // codes give an empty text. Without labels, doubled separators keep the empty places, so the
    // value of component 4 or 6 stays in its own column.
    if (EFcodeCtr1 >= 1 && EFcodeCtr1 <= 6) {
        if (avectexte)
            return QStringLiteral("sigX:") + Valeur(EFCtrDess(1), s) + sp + QStringLiteral("sigY:") +
                   Valeur(EFCtrDess(2), s) + sp + QStringLiteral("tau:") + Valeur(EFCtrDess(4), s) +
                   QStringLiteral(" (") + s.Nom + QStringLiteral(")");
        return Valeur(EFCtrDess(1), s) + sp + Valeur(EFCtrDess(2), s) + sp + sp + Valeur(EFCtrDess(4), s);
    }
    if (EFcodeCtr1 == 16) {
        if (avectexte)
            return QStringLiteral("sig1:") + Valeur(EFCtrDess(1), s) + sp + QStringLiteral("sig2:") +
                   Valeur(EFCtrDess(2), s) + sp + QStringLiteral("ang:") + Valeur(EFCtrDess(6), a) +
                   QStringLiteral(" (") + s.Nom + u',' + a.Nom + QStringLiteral(")");
        return Valeur(EFCtrDess(1), s) + sp + Valeur(EFCtrDess(2), s) + sp + sp + sp + sp +
               Valeur(EFCtrDess(6), a);
    }
    return QString();
}

TV3R TElFiPlan::ep3D(double coef) const
{
    return MultV3R(McbE.Ligne(3), EFep * coef);
}

// ---------------------------------------------------------------------------------------------
// TElFiTri

TElFiTri::TElFiTri()
{
    nbndselt = 3;
}

namespace {

// The triangle's normal, false when the three points are (nearly) aligned: the cross product
// is measured against the longest side, so rounding never passes for a plane.
bool NormaleTriangle(const TNdsElt& n, TV3R& normale)
{
    if (!n[0] || !n[1] || !n[2])
        return false;
    const TV3R a = DiffV3R(n[1]->Co, n[0]->Co), b = DiffV3R(n[2]->Co, n[0]->Co),
               c = DiffV3R(n[2]->Co, n[1]->Co);
    normale = ProdVectV3R(a, b);
    // lmax is a squared length, as is the size of the cross product, so the limit does not depend
    // on the scale: for a longest side of 10 m it is 1e-8. Written as !(lmax > 0), the test also
    // rejects coordinates that are not numbers.
    const double lmax = std::max({SommeCarresV3R(a), SommeCarresV3R(b), SommeCarresV3R(c)});
    if (!(lmax > 0) || NormeV3R(normale) <= 1e-10 * lmax)
        return false;
    return NormerV3R(normale);
}

} // namespace

bool TElFiTri::GenMcb(bool)
{
    TV3R n;
    if (!NormaleTriangle(Nds, n))
        return false;
    // CalculerSurface computes the area only while it is 0, and calcooloc keeps its result while
    // the flag is set; both are reset because the nodes or the frame may have changed. When the
    // nodes are aligned the method returns earlier and nothing is altered.
    EFsurf = 0;
    EFcolocCal = false;
    CalculerSurface();
    TV3R x = DiffV3R(Nds[1]->Co, Nds[0]->Co);
    NormerV3R(x);
    // x follows the side from node 0 to node 1, and y = n × x completes a right-handed frame. The
    // rows of McbE are these axes in global coordinates, so Ligne(3) is the normal.
    TV3R y = ProdVectV3R(n, x);
    NormerV3R(y);
    McbE = TV3x3R(x, y, n);
    return true;
}

qint32 TElFiTri::GenMcbElfiMaill(const TV3R& axeX)
{
    TV3R n;
    if (!NormaleTriangle(Nds, n))
        return -1;
    EFcolocCal = false;
    TV3R y = ProdVectV3R(n, axeX);
    qint32 r = 0;
    TV3R x;
    // Returns 0 when axeX could be used, 1 when it is null or parallel to the normal and the first
    // side replaces it, and -1 for aligned nodes. y × n is axeX flattened onto the plane: (1, 0,
    // 1) with normal (0, 0, 1) gives x = (1, 0, 0).
    if (NormeV3R(y) > 1e-9 * std::max(NormeV3R(axeX), 1e-300) && NormerV3R(y)) {
        x = ProdVectV3R(y, n);
        NormerV3R(x);
    } else {
        x = DiffV3R(Nds[1]->Co, Nds[0]->Co);
        NormerV3R(x);
        y = ProdVectV3R(n, x);
        NormerV3R(y);
        r = 1;
    }
    McbE = TV3x3R(x, y, n);
    return r;
}

std::vector<TNoeud*> TElFiTri::ListeDesAretes()
{
    return {Nds[0], Nds[1], Nds[1], Nds[2], Nds[2], Nds[0]};
}

std::vector<TV3R> TElFiTri::FaceSuivante(double)
{
    const qint32 i = indexface++;
    const auto bloc = [this](size_t debut, size_t n) {
        // Returns an empty list when the corners have not been prepared with their thickness by
        // InitListerFaces.
        if (coofaces.size() < debut + n)
            return std::vector<TV3R>{};
        return std::vector<TV3R>(coofaces.begin() + qsizetype(debut),
                                 coofaces.begin() + qsizetype(debut + n));
    };
    switch (i) {
    case 0:
        return bloc(0, 3);
    case 1:
        return bloc(3, 3);
    case 2:
        return bloc(6, 4);
    case 3:
        return bloc(10, 4);
    case 4:
        return bloc(14, 4);
    default:
        // Holds the index at the end, so further calls keep returning an empty list until
        // InitListerFaces rewinds it.
        indexface = 5;
        return {};
    }
}

std::vector<TV3R> TElFiTri::FeuilletMoyen(double coef)
{
    std::vector<TV3R> p;
    for (qint32 i = 0; i < 3; ++i)
        p.push_back(Nds[size_t(i)] ? Nds[size_t(i)]->Co : TV3R{});
    if (coef != 1) {
        const TV3R c = MultV3R(SommeV3R(SommeV3R(p[0], p[1]), p[2]), 1.0 / 3);
        for (TV3R& q : p)
            q = SommeMultV3R(c, DiffV3R(q, c), coef);
    }
    return p;
}

void TElFiTri::CalculerIsocline(qint32 ixisocl0)
{
    if (ixisocl0 < 0 || size_t(ixisocl0) >= SegmentsIsoclines.size())
        return;
    const double v = SegmentsIsoclines[size_t(ixisocl0)].siValeur;
    const qint32 aretes[3][2] = {{2, 0}, {0, 1}, {1, 2}};
    TV3R pts[2];
    qint32 n = 0;
    for (qint32 k = 0; k < 3; ++k) {
        const TNoeud* P = Nds[size_t(aretes[k][0])];
        const TNoeud* Q = Nds[size_t(aretes[k][1])];
        const double vp = P->dessN.IntensClrAff, vq = Q->dessN.IntensClrAff;
        // The value must lie strictly between those of the two nodes. The point is then placed
        // linearly: for 2 and 6 at the ends and v = 3, t is 1 / (1 + 3) = 0.25 from P. The nodes
        // must already hold the displayed values in IntensClrAff.
        if ((v - vp) * (v - vq) < 0) {
            const double t = std::abs(v - vp) / (std::abs(v - vp) + std::abs(v - vq));
            pts[n++] = SommeMultV3R(P->Co, DiffV3R(Q->Co, P->Co), t);
            if (n == 2) {
                AjouterSegmentIsocline(ixisocl0, TSegIsocline{pts[0], pts[1], this});
                return;
            }
        }
        // A segment needs two crossings, so after two sides without any the third cannot complete
        // one.
        if (k == 1 && n == 0)
            return;
    }
}

std::vector<double> TElFiTri::ChargesDePoidsPropre()
{
    const double m = matE ? matE->MasseVol : 0.0;
    // Weight shared equally between the nodes: 2 m² by 0.2 m at 2500 kg/m³ weighs 9810 N, or 3270
    // N per node. Without a material the shares are 0.
    const double part = EFsurf * EFep * m * 9.81 / 3;
    return {part, part, part};
}

void TElFiTri::CalculerSurface()
{
    if (EFsurf == 0 && Nds[0] && Nds[1] && Nds[2])
        EFsurf = NormeV3R(ProdVectV3R(DiffV3R(Nds[2]->Co, Nds[0]->Co), DiffV3R(Nds[1]->Co, Nds[0]->Co))) / 2;
    EDimCaract = std::sqrt(EFsurf);
    CalculerBarycentre();
}

void TElFiTri::calcooloc()
{
    if (EFcolocCal)
        return;
    // Coordinates in the plane of the element, with node 0 as origin. They depend on McbE, so
    // whatever rebuilds the frame must clear EFcolocCal, as both GenMcb and GenMcbElfiMaill do.
    EFcolocE[0] = TV2R(0, 0);
    for (int i = 1; i < 3; ++i) {
        const TV3R d = DiffV3R(Nds[size_t(i)]->Co, Nds[0]->Co);
        EFcolocE[size_t(i)] = TV2R(ProdScalV3R(McbE.Ligne(1), d), ProdScalV3R(McbE.Ligne(2), d));
    }
    EFcolocCal = true;
}

void TElFiTri::AjouterChargesSurElfi()
{
    AppliquerCharges(true);
}

void TElFi::AppliquerCharges(bool surface)
{
    // An element attached to a mesh face takes no loads by this path.
    if (EFmaille)
        return;
    for (qint32 k = 0; PCharges && k < PCharges->Count(); ++k) {
        auto* ec = dynamic_cast<TElCharBPM*>(static_cast<TObjXQ*>(PCharges->Items(k)));
        if (!ec || !CasApplicable(static_cast<const TChrgt*>(ec->FCha)))
            continue;
        switch (ec->TyCh) {
        case UO_ElChar::chPoidsPropre:
            AjouterChargeGsurElfi(ec);
            break;
        case UO_ElChar::chTemperature:
            AjouterChargeTsurElfi(ec);
            break;
        case UO_ElChar::chElementsFinis:
            // surface may be true only when the object is a TElFiTri, because the static_cast is
            // not checked. Volumes pass false, and a surface load on them is ignored.
            if (surface)
                static_cast<TElFiTri*>(this)->AjouterChargeElemTri(ec);
            break;
        default:
            break;
        }
    }
}

void TElFiTri::AjouterChargeElemTri(const TElCharBPM* ec)
{
    const auto* ch = static_cast<const TChrgt*>(ec->FCha);
    TV6R V = ec->FD;
    const TV3R n = McbE.Ligne(3);
    if (ec->GLP == UO_ElChar::glpHydrostatique) {
        // (level - centroid height) x unit weight along the normal.
        const TV3R r = PointDeReperage();
        const qint32 vert = UGlobAnalyse::AxeVerticalZ ? 3 : 2;
        const double d = ec->FD(1) - r(vert);
        // A centroid at or above the level carries nothing. With level 5, centroid height 3 and
        // unit weight 10000, the pressure is 20000, taken on the whole triangle as uniform.
        if (d <= 0)
            return;
        const double p = d * ec->FD(2);
        V = TV6R(n.x * p, n.y * p, n.z * p, 0, 0, 0);
    } else if (ec->GLP == UO_ElChar::glpProjete) {
        TV3R axe;
        axe(ec->Axe + 1) = 1;
        // A load given per projected area is reduced by the slope: for a vertical load on a plane
        // inclined at 60 degrees the factor is 0.5.
        V = MultV6R(V, std::abs(ProdScalV3R(n, axe)));
    } else if (ec->GLP == UO_ElChar::glpLocal) {
        V = TransformerTV6R(McbE, V, 3);
    }
    // Each node takes a third of the total: 3000 per m² on 2 m² gives 2000 per node.
    for (qint32 i = 0; i < 3; ++i)
        AjouterNodale(ch, MultV6R(V, EFsurf / 3), Nds[size_t(i)]);
}

// ---------------------------------------------------------------------------------------------
// Volumes

TV3x3R TElFiVol::ConstruireMatCtr(const TV6R& s)
{
    // Fixes the order of the six components: the three normal stresses xx, yy, zz, then the shears
    // xy, xz, yz.
    return TV3x3R(s(1), s(4), s(5), s(4), s(2), s(6), s(5), s(6), s(3));
}

double TElFiVol::ExtraireContrainte(qint32, qint32 codeCtr1, qint32 mode, TChrgt* ch)
{
    // Besides its result, the method leaves the code, the components, the displayed value and the
    // text in the element, where TxtCtr and TraceCtPpales find them. Without results for the case,
    // the stresses stay at 0.
    EFcodeCtr1 = codeCtr1;
    EFCtrDess = TV6R();
    TV6R S;
    if (EffortsElfi && ch && ch->IxResul1 >= 1 && ch->IxResul1 <= EffortsElfi->LengthInd(1))
        for (qint32 k = 0; k < 6; ++k)
            S(k + 1) = EffortsElfi->GetD({0, ch->IxResul1 - 1, k});
    QString genre;
    if (codeCtr1 >= 1 && codeCtr1 <= 6) {
        EFCtrDess = S;
        EFValAff = S(codeCtr1);
        genre = QStringLiteral("normales");
    } else if (codeCtr1 == 16) {
        genre = QStringLiteral("principales");
        const double sx = S(1), sy = S(2), sz = S(3), txy = S(4), txz = S(5), tyz = S(6);
        // Principal stresses in closed form, from the invariants of the tensor and of its
        // deviator. Uniaxial sx = 300 gives J2 = 30000, r = 141.4 and phi = 0, so the deviators
        // are -100, -100 and 200; adding I1 / 3 = 100 yields 0, 0 and 300.
        const double I1 = sx + sy + sz;
        const double I2 = sx * sy + sx * sz + sy * sz - (txy * txy + txz * txz + tyz * tyz);
        const double I3 =
            sx * sy * sz + 2 * txy * txz * tyz - sx * tyz * tyz - sy * txz * txz - sz * txy * txy;
        const double J2 = I1 * I1 / 3 - I2;
        const double J3 = I3 - I1 * (I2 - 2 * I1 * I1 / 9) / 3;
        const double r = std::sqrt(2 * J2 / 3);
        double p[3] = {0, 0, 0};
        // Near a uniform pressure r tends to 0 and the division by its cube loses meaning; the
        // three principal stresses then all equal I1 / 3.
        if (std::abs(r) >= 1) {
            // Rounding can push the cosine slightly past 1, where acos would not return a number.
            const double c = std::clamp(1.41421356 * J3 / (r * r * r), -1.0, 1.0);
            const double phi = std::acos(c) / 3;
            p[0] = 1.41421356 * r * std::cos(phi - 2.0943951);
            p[1] = 1.41421356 * r * std::cos(phi + 2.0943951);
            p[2] = 1.41421356 * r * std::cos(phi);
        }
        for (int i = 0; i < 3; ++i)
            EFCtrDess(i + 1) = I1 / 3 + p[i];
        EFValAff = EFCtrDess(1);
        EFmatct = ConstruireMatCtr(S);
    }
    // Built only now because TxtCtr reads the code and the components just stored.
    TxtCtrDess =
        QStringLiteral("Contraintes ") + genre + QStringLiteral("\r\nValeurs : ") + TxtCtr(u' ', true);
    // Mode 1 gives the value divided by the element's characteristic size, 600 becoming 300 for a
    // size of 2, and 0 when the size is not known.
    if (mode == 1)
        return EDimCaract != 0 ? EFValAff / EDimCaract : 0.0;
    return EFValAff;
}

QString TElFiVol::TxtCtr(QChar sep, bool avectexte)
{
    const TUniteCourante& s = UniteContrainte();
    const TUniteCourante& a = UniteAngle();
    QStringList v;
    for (int i = 1; i <= 6; ++i) {
        // In principal mode places 4 to 6 are written in the angle unit; ExtraireContrainte leaves
        // them at 0 there.
        const bool angle = EFcodeCtr1 == 16 && i >= 4;
        const TUniteCourante& u = angle ? a : s;
        QString t = Valeur(EFCtrDess(i), u);
        if (avectexte)
            t = angle ? QStringLiteral("angle:") + t + u' ' + u.Nom : t + u' ' + u.Nom;
        v << t;
    }
    return v.join(sep);
}

TCtPpales TElFiVol::TraceCtPpales(double coef)
{
    TCtPpales r{};
    // Needs a previous ExtraireContrainte with code 16; otherwise the three entries come back with
    // calculok false.
    if (EFcodeCtr1 != 16)
        return r;
    for (int i = 0; i < 3; ++i) {
        r[size_t(i)].calculok = true;
        r[size_t(i)].codecoulctp0 = EFCtrDess(i + 1) < 0 ? 2 : 0;
        const TV3R w = MultV3R(EFmatct.Ligne(i + 1), coef / 2);
        r[size_t(i)].TCt = {SommeV3R(EFcdg, w), DiffV3R(EFcdg, w)};
    }
    return r;
}

QString TElFiVol::ContraintesBrutes(TChrgt* ch)
{
    QString t;
    for (qint32 k = 0; k < 6; ++k) {
        double v = 0;
        // A missing result is written as 0, so the line keeps its six fields.
        if (EffortsElfi && ch && ch->IxResul1 >= 1 && ch->IxResul1 <= EffortsElfi->LengthInd(1))
            v = EffortsElfi->GetD({0, ch->IxResul1 - 1, k});
        t += KQZR::Utils::FormatIngenieurLargeur(15, 3, false, v);
    }
    return t;
}

// Isoclines are not traced on volumes; the empty body keeps the call from ending in the base's
// AppelAbstrait.
void TElFiVol::CalculerIsocline(qint32) {}

bool TElFiVol::GenMcb(bool)
{
    // Volumes work in global axes, so the frame is the identity and cannot fail. The centroid is
    // refreshed here because drawing starts from it.
    McbE = TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1);
    CalculerBarycentre();
    return true;
}

void TElFiVol::AjouterChargesSurElfi()
{
    AppliquerCharges(false);
}

std::vector<double> TElFiVol::ChargesDePoidsPropre()
{
    const double m = matE ? matE->MasseVol : 0.0;
    // Equal shares: 0.5 m³ at 2400 kg/m³ on 8 nodes gives 1471.5 N each.
    return std::vector<double>(size_t(nbndselt), nbndselt > 0 ? EFvol * m * 9.81 / nbndselt : 0.0);
}

TV6R TElFiVol::ContraintesPourFlambement(qint32 ixchresul0)
{
    TV6R s;
    // The index counts from 0 here, unlike IxResul1, which counts from 1. An index outside the
    // table gives zero stresses.
    if (EffortsElfi && ixchresul0 >= 0 && ixchresul0 < EffortsElfi->LengthInd(1))
        for (qint32 k = 0; k < 6; ++k)
            s(k + 1) = EffortsElfi->GetD({0, ixchresul0, k});
    return s;
}

namespace {

std::vector<TV3R> FaceVolume(const std::vector<TV3R>& pts, qint32& index,
                             const std::vector<std::vector<int>>& faces)
{
    // index is the element's own indexface, advanced by one per face. Past the last face it is
    // held at the end, and the empty list tells the caller to stop.
    if (index < 0 || size_t(index) >= faces.size()) {
        index = qint32(faces.size());
        return {};
    }
    std::vector<TV3R> f;
    for (int n : faces[size_t(index)])
        if (size_t(n - 1) < pts.size())
            f.push_back(pts[size_t(n - 1)]);
    ++index;
    return f;
}

} // namespace

TElFiTetra::TElFiTetra()
{
    nbndselt = 4;
}

std::vector<TNoeud*> TElFiTetra::ListeDesAretes()
{
    // Nodes in pairs, one pair per edge: the three sides of the base, then the three edges up to
    // node 4.
    return {Nds[0], Nds[1], Nds[1], Nds[2], Nds[2], Nds[0], Nds[0], Nds[3], Nds[1], Nds[3], Nds[2], Nds[3]};
}

std::vector<TV3R> TElFiTetra::FaceSuivante(double)
{
    // The order of the corners turns each face outwards, provided node 4 lies on the side to which
    // the normal of 1, 2, 3 points.
    static const std::vector<std::vector<int>> faces = {{1, 3, 2}, {1, 4, 3}, {1, 2, 4}, {2, 3, 4}};
    return FaceVolume(coofaces, indexface, faces);
}

TElFiCube::TElFiCube()
{
    nbndselt = 8;
}

std::vector<TNoeud*> TElFiCube::ListeDesAretes()
{
    // Four edges around nodes 1 to 4, four around 5 to 8, then the four joining node k to node k +
    // 4.
    const int a[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                          {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    std::vector<TNoeud*> r;
    for (const auto& p : a) {
        r.push_back(Nds[size_t(p[0] - 1)]);
        r.push_back(Nds[size_t(p[1] - 1)]);
    }
    return r;
}

std::vector<TV3R> TElFiCube::FaceSuivante(double)
{
    // Faces turn outwards when 5 to 8 lie on the side of the normal of 1, 2, 3, 4; this is why the
    // first face is listed in reverse.
    static const std::vector<std::vector<int>> faces = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                                        {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
    return FaceVolume(coofaces, indexface, faces);
}
