/*
 * Checks a timber bar under one combination to Eurocode 5, writing criteria and detail lines into
 * the working record calc. The work has two stages that share calc.EC5: ConstantesMateriauEC5
 * fills in the design strengths without k mod, then VerifBarreEC5 multiplies them by k mod and
 * runs the section and stability checks. The section check comes before buckling and
 * lateral-torsional buckling, which reuse its stresses, bending ratios and compression flag.
 * Because k mod is applied in place, the constants must be computed afresh before each
 * verification. Stresses are computed in Pa and converted to MPa for the texts.
 */
#include "checks/UCalCtrEC5.h"

#include "checks/UCalCtrECglb.h"
#include "checks/Uversec.h"
#include "model/UCarMeca.h"
#include "model/UCombinaisonsEC.h"
#include "model/UFichierReglesCombi.h"
#include "model/UO_Materiau.h"
#include "model/UO_Type.h"
#include "model/UParams.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace UCalCtrECglb;

namespace UCalCtrEC5 {

namespace {

constexpr double Pi = std::numbers::pi;

double MPa(double x)
{
    return x * 1e-6;
}

double Carre(double x)
{
    return x * x;
}

// A section without a type counts as not rectangular, so CoefKh then gives 1.
bool RectanglePlein(const TCarMeca& cm)
{
    return cm.typebarre && cm.typebarre->CodeCalP() == 1;
}

// An index outside the table, negative included, falls back to the default parameters, so callers
// get a usable reference in either case.
const TparamsBarres& ParamsDe(const TBarre& barre)
{
    const qint32 ix = barre.ixParamsBarres0;
    if (ix >= 0 && size_t(ix) < UParams::ParamsBarres.size())
        return UParams::ParamsBarres[size_t(ix)];
    return UParams::ParamsBarresDefaut;
}

// k = 0.5 (1 + β (λ - 0.3) + λ²) and kc of (6.25) to (6.28).
void CoefsFlambement(double beta, double lambda, double& k, double& kc)
{
    // With β = 0.2 and λ = 1, k = 0.5 (1 + 0.14 + 1) = 1.07 and kc = 1 / (1.07 + √0.1449) ≈ 0.69.
    // At λ = 0.3 the result is exactly 1. The root stays real because k - λ = 0.5 ((1 - λ)² + β (λ
    // - 0.3)) is positive for the β values used here.
    k = 0.5 * (1 + beta * (lambda - 0.3) + lambda * lambda);
    kc = 1 / (k + std::sqrt(k * k - lambda * lambda));
}

} // namespace

// Types other than 2 and 3 take the BM coefficient, so an unexpected type still gets a factor.
double GammaMBois(qint32 typeBois)
{
    const TCoefsPartiels& c = UParams::ParamsCalcul.Coefs;
    switch (typeBois) {
    case 2:
        return c.EC5_SEC_GAMMAM_LC;
    case 3:
        return c.EC5_SEC_GAMMAM_LVL;
    default:
        return c.EC5_SEC_GAMMAM_BM;
    }
}

// Size factor applied to a characteristic strength; h is in metres and must not be zero. Sections
// other than the solid rectangle get 1. For type 1 with h = 0.10, (0.15 / 0.10)^0.2 ≈ 1.08, under
// the cap of 1.3.
double CoefKh(const TMateriauEC5& mat, const TCarMeca& cm, bool flexion, double h)
{
    if (!RectanglePlein(cm))
        return 1;
    qint32 t = mat.TypeBois;
    // With flexion set, type 2 follows the type 1 rule, including its density limit of 700.
    // ConstantesMateriauEC5 sets the flag just for bending about z, where the size is the
    // horizontal side; bending about y keeps the type 2 rule.
    if (flexion && t == 2)
        t = 1;
    switch (t) {
    case 1:
        if (mat.MasseVol <= 700 && h < 0.15)
            return std::min(std::pow(0.15 / h, 0.2), 1.3);
        return 1;
    case 2:
        if (h < 0.6)
            return std::min(std::pow(0.6 / h, 0.1), 1.1);
        return 1;
    case 3:
        // No size threshold here, so the factor drops below 1 for pieces deeper than 0.3 m: h =
        // 0.6 gives 0.5^0.15 ≈ 0.90.
        return std::min(std::pow(0.3 / h, 0.15), 1.2);
    default:
        return 1;
    }
}

double CoefKmod(qint32 classeService, qint32 classeDuree)
{
    static const double k[3][5] = {
        {0.6, 0.7, 0.8, 0.9, 1.1}, {0.6, 0.7, 0.8, 0.9, 1.1}, {0.5, 0.55, 0.65, 0.7, 0.9}};
    // Classes count from 1. Clamping keeps the table access in bounds, so service class 0 is read
    // as 1 and duration class 7 as 5.
    const qint32 s = std::clamp<qint32>(classeService, 1, 3), d = std::clamp<qint32>(classeDuree, 1, 5);
    return k[s - 1][d - 1];
}

// First stage: strengths are characteristic value × size factor / γM, with k mod still to come.
// For a material that is not EC5 timber it returns with calc untouched. Compression and shear take
// no size factor.
void ConstantesMateriauEC5(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc)
{
    auto* m = dynamic_cast<TMateriauEC5*>(materiau);
    if (!m)
        return;
    TCalculNTec5& e = calc.EC5;
    e.gammaM = GammaMBois(m->TypeBois);
    // An accidental combination replaces the material coefficient by 1; this must precede the
    // divisions by gammaM below.
    if (calc.PCmbMax && UFichierReglesCombi::RegleAccidentelle(calc.PCmbMax->CMC.CombiMaxiRegle))
        e.gammaM = 1;
    const TTypeBarre* type = cm.typebarre;
    // 0.7 reduces the secondary bending ratio for solid rectangles of types 1 to 3. The value 1
    // also serves later as the sign that the paired criteria coincide and are written once.
    e.k_m = m->TypeBois <= 3 && type && type->SectionPleineRectangulaire() ? 0.7 : 1;
    // Tension takes the larger side as its size, whereas bending takes the side lying in the plane
    // of bending.
    e.k_h_tr = CoefKh(*m, cm, false, std::max(cm.Bho, cm.Bve));
    e.f_td = m->f_t0k * e.k_h_tr / e.gammaM;
    e.f_cd = m->f_c0k / e.gammaM;
    e.k_h_my = CoefKh(*m, cm, false, cm.Bve);
    e.f_myd = m->f_mk * e.k_h_my / e.gammaM;
    e.k_h_mz = CoefKh(*m, cm, true, cm.Bho);
    e.f_mzd = m->f_mk * e.k_h_mz / e.gammaM;
    e.f_vd = m->f_vk / e.gammaM;
    calc.Acal = cm.ASec;
    calc.Wcal = cm.Wel;
}

// Returns 1, with nothing written, when the bar, its EC5 material or the section properties are
// missing. Otherwise it returns 0 even if a ratio exceeds 1: the outcome is in the criteria, not
// in the return value. The envelopes are updated last, once the criteria are in calc.
qint32 VerifBarreEC5(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)
{
    TBarre* barre = rctm.BarSec;
    auto* mat = barre ? dynamic_cast<TMateriauEC5*>(barre->matE) : nullptr;
    if (!barre || !mat || !rctm.CarMeca)
        return 1;
    VerifStabiliteEC5(rctm, calc, *barre, *mat);
    GarderEnveloppes(calc, env0, env1);
    return 0;
}

// Second stage: applies k mod, runs the section check, then adds the stability criteria for the
// buckling lengths that the bar defines.
void VerifStabiliteEC5(TResulCtMax& rctm, TCalculNT& calc, const TBarre& barre, const TMateriauEC5& mat)
{
    const TCarMeca& cm = *rctm.CarMeca;
    TCalculNTec5& e = calc.EC5;
    const QString vide, kh = QStringLiteral("k&&-h&"), rkh = QStringLiteral("3.2,3.3,3.4");
    const TparamsBarres& pb = ParamsDe(barre);
    const double kcr = pb.KcrSection;
    AjouterDetail(calc, QStringLiteral("Kh traction"), kh, rkh, 0, e.k_h_tr);
    AjouterDetail(calc, QStringLiteral("Kh flexion my"), kh, rkh, 0, e.k_h_my);
    AjouterDetail(calc, QStringLiteral("Kh flexion mz"), kh, rkh, 0, e.k_h_mz);
    AjouterDetail(calc, QStringLiteral("Facteur de réduction de largeur efficace"), QStringLiteral("k&&-cr&"),
                  QStringLiteral("6.1.7"), 0, kcr);
    AjouterDetail(calc, QStringLiteral("gamma M"), QStringLiteral("&&\\g&&&-m&"), vide, 0, e.gammaM);

    // Without a combination, duration class 1 is used, which has the lowest k mod in each row of
    // the table.
    e.k_mod = CoefKmod(pb.PBclasserv13, calc.PCmbMax ? calc.PCmbMax->CombiMaxiClasseDuree1 : 1);
    calc.ECgeneralites = QString::asprintf("k mod = %.2f", e.k_mod);
    AjouterDetail(calc, QStringLiteral("facteur de modification"), QStringLiteral("k&&-mod&"), vide, 0,
                  e.k_mod);
    // These products overwrite the strengths from the first stage. They must come before
    // VerifSectionEC5, which divides by them, and must run once per computation of the constants,
    // or k mod would count twice.
    e.f_td *= e.k_mod;
    e.f_cd *= e.k_mod;
    e.f_myd *= e.k_mod;
    e.f_mzd *= e.k_mod;
    e.f_vd *= e.k_mod;

    VerifSectionEC5(cm, mat, calc, barre);

    // With the three lengths at zero the bar gets no stability criterion at all, not even the zero
    // one written further down for Ldev = 0.
    if (barre.LfY == 0 && barre.LfZ == 0 && barre.Ldev == 0)
        return;

    // 6.3.2 buckling, in compression only.
    double c = 0;
    // SecComp was set by VerifSectionEC5 from the sign of FX.
    if (calc.SecComp) {
        const double r = std::sqrt(mat.f_c0k / mat.ModuleE005) / Pi;
        // The axes cross over: LfY is the length for buckling in plane xOy, which bends the bar
        // about z, hence the z radius of gyration. LfZ goes with y in the same way.
        e.Lambda_rel_z = barre.LfY / cm.Rgir.z * r;
        e.Lambda_rel_y = barre.LfZ / cm.Rgir.y * r;
        // One slenderness above 0.3 is enough to bring in both planes.
        if (e.Lambda_rel_y > 0.3 || e.Lambda_rel_z > 0.3) {
            e.beta_c = mat.TypeBois == 1 ? 0.2 : 0.1;
            AjouterDetail(calc, QStringLiteral("facteur de rectitude"), QStringLiteral("&&\\b&&&-c&"),
                          QStringLiteral("(6.29)"), 0, e.beta_c);
            const double s = MPa(e.sig_ct0d), fc = MPa(e.f_cd);
            CoefsFlambement(e.beta_c, e.Lambda_rel_y, e.k_y, e.k_c_y);
            // The axial ratio enters linearly here, unlike the squared term of the section check.
            // The factor k_m falls on the moment that does not bend the bar in the buckling plane.
            const double ty = e.sig_ct0d / (e.k_c_y * e.f_cd) + e.tx_myd + e.k_m * e.tx_mzd;
            AjouterCritere(calc, 1, QStringLiteral("6.3.2(flambement dans plan xOz)"),
                           QString::asprintf("lfz=%.2fm : (%.1f / (%.2f x %.1f)) + %.2f x %.2f + %.2f ",
                                             barre.LfZ, s, e.k_c_y, fc, e.k_m, e.tx_mzd, e.tx_myd) +
                               TexteTaux(ty),
                           0, ty);
            AjouterDetailTexte(calc, QStringLiteral("flambement dans plan xOz"), vide,
                               QStringLiteral("6.3.2"), vide);
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élancement"), QStringLiteral("&&\\l&&&-rel,y&"),
                          QStringLiteral("6.3.2 (6.21)"), 0, e.Lambda_rel_y);
            AjouterDetail(calc, vide, QStringLiteral("k&&-y&"), QStringLiteral("(6.27)"), 0, e.k_y);
            AjouterDetail(calc, vide, QStringLiteral("k&&-c,y&"), QStringLiteral("(6.25)"), 0, e.k_c_y);

            CoefsFlambement(e.beta_c, e.Lambda_rel_z, e.k_z, e.k_c_z);
            const double tz = e.sig_ct0d / (e.k_c_z * e.f_cd) + e.k_m * e.tx_myd + e.tx_mzd;
            AjouterCritere(calc, 1, QStringLiteral("6.3.2(flambement dans plan xOy)"),
                           QString::asprintf("lfy=%.2fm : (%.1f / (%.2f x %.1f)) + %.2f + %.2f x %.2f ",
                                             barre.LfY, s, e.k_c_z, fc, e.tx_mzd, e.k_m, e.tx_myd) +
                               TexteTaux(tz),
                           0, tz);
            AjouterDetailTexte(calc, QStringLiteral("flambement dans plan xOy"), vide,
                               QStringLiteral("6.3.2"), vide);
            AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élancement"), QStringLiteral("&&\\l&&&-rel,z&"),
                          QStringLiteral("6.3.2 (6.22)"), 0, e.Lambda_rel_z);
            AjouterDetail(calc, vide, QStringLiteral("k&&-z&"), QStringLiteral("(6.28)"), 0, e.k_z);
            AjouterDetail(calc, vide, QStringLiteral("k&&-c,z&"), QStringLiteral("(6.26)"), 0, e.k_c_z);
            // Axial share kept for the lateral-torsional check: the z value, since that
            // instability also moves the bar sideways, out of plane xOz.
            c = e.sig_ct0d / (e.k_c_z * e.f_cd);
        }
    }

    // 6.3.3 lateral-torsional buckling.
    double taux = 0;
    QString texte;
    // This branch also keeps the zero length out of the divisions below; the criterion is still
    // written, with a ratio of 0.
    if (barre.Ldev == 0) {
        texte = QStringLiteral("néant, Ldev = 0");
    } else {
        AjouterDetailTexte(calc, QStringLiteral("déversement"), vide, QStringLiteral("6.3.3"), vide);
        // The softwood rule of (6.32) with h the vertical and b the horizontal side.
        if (mat.BoisClasseCxx())
            e.sig_m_crit = mat.ModuleE005 * 0.78 * Carre(cm.Bho) / (cm.Bve * barre.Ldev);
        else
            e.sig_m_crit = Pi * std::sqrt(mat.ModuleE005 * cm.ISec.z * mat.ModuleG005 * cm.ISec.x) /
                           (barre.Ldev * calc.Wcal.y);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;ctr.flex.crit."), QStringLiteral("&&\\s&&&-m,crit&"),
                      QStringLiteral("(6.31)"), 2, e.sig_m_crit);
        // Uses the characteristic bending strength, without size factor, γM or k mod.
        e.Lambda_rel_m = std::sqrt(mat.f_mk / e.sig_m_crit);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;élanct.rel.flex."), QStringLiteral("&&\\l&&&-rel,m&"),
                      QStringLiteral("(6.30)"), 0, e.Lambda_rel_m);
        // Three ranges that nearly join: the line gives 0.9975 at 0.75, and at 1.4 it gives 0.51
        // like 1 / 1.4². A slenderness of 1 gives 0.81.
        if (e.Lambda_rel_m <= 0.75)
            e.k_crit = 1;
        else if (e.Lambda_rel_m <= 1.4)
            e.k_crit = 1.56 - 0.75 * e.Lambda_rel_m;
        else
            e.k_crit = 1 / Carre(e.Lambda_rel_m);
        AjouterDetail(calc, QStringLiteral("&nbsp;&nbsp;réduc.résist.dévt."), QStringLiteral("k&&-crit&"),
                      QStringLiteral("(6.34)"), 0, e.k_crit);
        // Only bending about y is amplified. With a ratio of 0.6 and k crit = 0.81, d ≈ 0.74; in
        // compression its square, 0.55, is added to c.
        const double d = e.tx_myd / e.k_crit;
        if (calc.SecComp) {
            taux = d * d + c;
            texte = QString::asprintf("(%.1f / (%.2f x %.1f))² + %.1f / (%.2f x %.1f) ", MPa(e.sig_myd),
                                      e.k_crit, MPa(e.f_myd), MPa(e.sig_ct0d), e.k_c_z, MPa(e.f_cd)) +
                    TexteTaux(taux);
        } else {
            taux = d;
            texte = QString::asprintf("%.1f / (%.2f x %.1f) ", MPa(e.sig_myd), e.k_crit, MPa(e.f_myd)) +
                    TexteTaux(taux);
        }
    }
    AjouterCritere(calc, 1, QStringLiteral("6.3.3(déversement hors plan xOz)"), texte, 0, taux);
}

// Writes the section criteria and leaves in calc.EC5 the stresses and ratios that the stability
// check reads. It expects strengths already multiplied by k mod.
void VerifSectionEC5(const TCarMeca& cm, const TMateriauEC5& mat, TCalculNT& calc, const TBarre& barre)
{
    Q_UNUSED(mat);
    TCalculNTec5& e = calc.EC5;
    // FX keeps its sign to tell compression from tension; the other efforts are taken as absolute
    // values so that their ratios add up unfavourably.
    const double FX = calc.ValMax(1), FY = std::abs(calc.ValMax(2)), FZ = std::abs(calc.ValMax(3));
    const double MX = std::abs(calc.ValMax(4)), MY = std::abs(calc.ValMax(5)), MZ = std::abs(calc.ValMax(6));
    const double A = cm.ASec.x;
    // A zero FX counts as tension: the axial ratio is then 0 and buckling is skipped.
    calc.SecComp = FX > 0;
    e.sig_ct0d = std::abs(FX) / A;

    // 6.1.2 and 6.1.4.
    const double fN = calc.SecComp ? e.f_cd : e.f_td;
    const double rN = e.sig_ct0d / fN;
    AjouterCritere(calc, 1,
                   calc.SecComp ? QStringLiteral("6.1.4(compression)") : QStringLiteral("6.1.2(traction)"),
                   QString::asprintf("(%.0f / %.1f (=%.1fMPa)) / %.1f ", std::abs(FX) * 1e-3, A * 1e4,
                                     MPa(e.sig_ct0d), MPa(fN)) +
                       TexteTaux(rN),
                   0, rN);

    // 6.1.6 bending.
    e.sig_myd = MY / cm.Wel.y;
    e.sig_mzd = MZ / cm.Wel.z;
    e.tx_myd = e.sig_myd / e.f_myd;
    e.tx_mzd = e.sig_mzd / e.f_mzd;
    // Each moment in turn is the main one, the other being reduced by k_m. With ratios 0.5 and 0.2
    // and k_m = 0.7, r11 = 0.64 and r12 = 0.55.
    const double r11 = e.tx_myd + e.k_m * e.tx_mzd, r12 = e.k_m * e.tx_myd + e.tx_mzd;
    const QString t11 = QString::asprintf("(%.1f / %.1f) + %.1f * (%.1f / %.1f) ", MPa(e.sig_myd),
                                          MPa(e.f_myd), e.k_m, MPa(e.sig_mzd), MPa(e.f_mzd));
    // When k_m is 1 the two sums are equal, so a single criterion carries both references.
    if (e.k_m != 1) {
        AjouterCritere(calc, 1, QStringLiteral("6.1.6(flexion, 6.11)"), t11 + TexteTaux(r11), 0, r11);
        AjouterCritere(calc, 1, QStringLiteral("6.1.6(flexion, 6.12)"),
                       QString::asprintf("%.1f * (%.1f / %.1f) + (%.1f / %.1f) ", e.k_m, MPa(e.sig_myd),
                                         MPa(e.f_myd), MPa(e.sig_mzd), MPa(e.f_mzd)) +
                           TexteTaux(r12),
                       0, r12);
    } else {
        AjouterCritere(calc, 1, QStringLiteral("6.1.6(flexion, 6.11&6.12)"), t11 + TexteTaux(r11), 0, r11);
    }

    // 6.1.7 shear, with the crack factor.
    const double kcr = ParamsDe(barre).KcrSection;
    // Dividing by the crack factor is the same as reducing the shear area: 0.67 raises the stress
    // by about half. The two directions are compared and the larger kept, not combined.
    const double ty = FY / cm.SecTy / kcr, tz = FZ / cm.SecTz / kcr;
    e.tau_d = std::max(ty, tz);
    const double rv = e.tau_d / e.f_vd;
    AjouterCritere(calc, 1, QStringLiteral("6.1.7(cisaillement)"),
                   QString::asprintf("MAX( %.1f , %.1f ) / %.1f ", MPa(ty), MPa(tz), MPa(e.f_vd)) +
                       TexteTaux(rv),
                   1, rv);

    // 6.1.8 torsion.
    const TTypeBarre* type = cm.typebarre;
    double kshape = 1;
    // For a rectangle the factor grows with height over width up to 2: a 0.20 by 0.10 section
    // gives 1 + 0.15 × 2 = 1.3. Types with neither code keep 1.
    if (type && type->CodeCalP() == 1)
        kshape = std::min(1 + 0.15 * cm.Bve / cm.Bho, 2.0);
    else if (type && type->CodeCalP() == 2)
        kshape = 1.2;
    e.tau_tord = MX / cm.Wel.x;
    const double rt = e.tau_tord / (kshape * e.f_vd);
    AjouterCritere(calc, 1, QStringLiteral("6.1.8(torsion)"),
                   QString::asprintf("(%.0f / %.1f) / (%.2f * %.1f) ", MX, cm.Wel.x, kshape, MPa(e.f_vd)) +
                       TexteTaux(rt),
                   1, rt);

    // 6.2.3 and 6.2.4; the criterion names stay without their closing parenthesis.
    if (rN != 0 && r11 != 0) {
        const bool comp = calc.SecComp;
        // Compression enters squared and tension linearly: rN = 0.5 with r11 = 0.6 gives 0.85 in
        // compression but 1.10 in tension.
        const double a = comp ? rN * rN : rN;
        const QString t0 = comp ? QString::asprintf("(%.2f)²", rN) : QString::asprintf("%.2f", rN);
        const QString prefixe =
            comp ? QStringLiteral("6.2.4(flexion+compression,") : QStringLiteral("6.2.3(flexion+traction,");
        const QString x1 = t0 + QString::asprintf(" + %.2f + %.1f * %.2f ", e.tx_myd, e.k_m, e.tx_mzd);
        if (e.k_m != 1) {
            AjouterCritere(calc, 1, prefixe + (comp ? QStringLiteral("6.19") : QStringLiteral("6.17")),
                           x1 + TexteTaux(a + r11), 0, a + r11);
            AjouterCritere(calc, 1, prefixe + (comp ? QStringLiteral("6.20") : QStringLiteral("6.18")),
                           t0 + QString::asprintf(" + %.1f * %.2f + %.2f ", e.k_m, e.tx_myd, e.tx_mzd) +
                               TexteTaux(a + r12),
                           0, a + r12);
        } else {
            AjouterCritere(calc, 1,
                           prefixe + (comp ? QStringLiteral("6.19&6.20") : QStringLiteral("6.17&6.18")),
                           x1 + TexteTaux(a + r11), 0, a + r11);
        }
    }
}

// Registers both stages under rule code 69698; ArreterModule must withdraw the same code.
void DemarrerModule()
{
    Uversec::EnregistrerVerification(69698, ConstantesMateriauEC5, VerifBarreEC5);
}

void ArreterModule()
{
    Uversec::RetirerVerification(69698);
}

} // namespace UCalCtrEC5
