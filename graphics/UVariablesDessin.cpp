/*
 * Holds the display state shared by the drawing code and turns the sizes of loads and results into
 * drawing coefficients. CalculerMaxiEchellesDessin fills MaxiEchelles; the Coef functions then
 * divide by the model length either those overall maxima or, with the per-case option set, the
 * maxima of the case passed in. The overall maxima are not refreshed on reading, so they have to
 * be recalculated after loads or results change. DemarrerModule sets the starting values.
 */
#include "graphics/UVariablesDessin.h"

#include "model/UO_Chrgt.h"

#include <algorithm>

namespace UVariablesDessin {

Tzoom VueCourante;
qint32 TypeAffichage;
quint32 ObjetsAffiches;
quint32 ModeSelection;
quint32 EtatsStructureAffiches;
TChrgt* ChargementCourant;
qint32 ComposanteChargesAffichee;
bool ModePage, RotationPage, Monochrome;
bool AfficherEchelle;
bool AfficherReperesTravail;
qint32 PositionRepereGeneral, TailleRepereGeneralPC, TailleRepereTravailPC;
qint32 PositionLegendeContraintes;
qint32 CouleurFond;
QString TitreDessin2;
qint32 JeuEchelles;
std::array<std::array<TDataVal, 5>, 2> EchellesAffichage;
std::array<double, 8> MaxiEchelles;
qint32 PhaseAnimation;
double FacteurPhase;
quint32 MasqueSansFenInfo;
TNoeud* NoeudDist1;
TNoeud* NoeudDist2;
TChrgt* ChargementAffiche;
double EchelleCharges, EchelleDeformees, EchelleEfforts;
quint32 PrmsAff;
qint32 PositionProjecteur;
double EclAmbiance;
qint32 DistAccroPixels;

namespace {

// The names of the five scales of a set.
const char* const NomsEchelles[5] = {"échelle des textes", "échelle des symboles", "échelle des charges",
                                     "échelle des déplacements", "échelle des efforts"};

void ViderEchelles()
{
    for (auto& jeu : EchellesAffichage)
        for (size_t k = 0; k < jeu.size(); ++k) {
            // The whole entry is replaced first, so the index and label must be set after it.
            jeu[k] = TDataVal();
            jeu[k].index0 = qint32(k);
            jeu[k].txtaff = QString::fromUtf8(NomsEchelles[k]);
        }
}

bool ParChargement(const TChrgt* ch)
{
    // A null case falls back on the overall maxima, so the Coef functions use ch only when it is
    // not null.
    return ch && (PrmsAff & paEchelleParChargement) != 0;
}

} // namespace

void CalculerMaxiEchellesDessin(bool avecResultats)
{
    MaxiEchelles.fill(0);
    double& charges = MaxiEchelles[1];
    for (qint32 i = 1; i <= UO_Chrgt::NbChrgts; ++i)
        if (TChrgt* ch = UO_Chrgt::IxCh2Chrgt(i))
            charges = std::max(charges, ch->MaxValCh());
    // Entries 2 to 7 stay 0 here, and the coefficients drawn from them rest on their lower limits.
    if (!avecResultats)
        return;
    for (TChrgt* ch : UO_Chrgt::CasResolus) {
        if (!ch)
            continue;
        // Has to come before the MaxEff, MaxReac and MaxDepl readings, which take the display
        // maxima.
        ch->CalMaxAff();
        for (qint32 k = 1; k <= 2; ++k) {
            // The pass k = 1 feeds entries 2, 4 and 6, the pass k = 2 entries 3, 5 and 7.
            MaxiEchelles[size_t(1 + k)] = std::max(MaxiEchelles[size_t(1 + k)], ch->MaxEff(k));
            MaxiEchelles[size_t(3 + k)] = std::max(MaxiEchelles[size_t(3 + k)], ch->MaxReac(k));
            MaxiEchelles[size_t(5 + k)] = std::max(MaxiEchelles[size_t(5 + k)], ch->MaxDepl(k));
        }
    }
}

double EchelleAffichage(TEchelleAffichage k)
{
    const size_t jeu = JeuEchelles == 1 ? 1 : 0;
    // A scale number outside the five gives 0 instead of reading past the array.
    return k >= 0 && size_t(k) < 5 ? EchellesAffichage[jeu][size_t(k)].valcal : 0.0;
}

double CoefEchelle(double v)
{
    // With v = 50 and a model length of 10 the result is 100, so 50 is drawn 0.5 long, a twentieth
    // of 10. LongueurModele is never 0, and the lower limit of 1 keeps the result above 0.
    return std::max(v, 1.0) * 20 / UZoom::LongueurModele();
}

double CoefCharges(TChrgt* ch)
{
    return CoefEchelle(ParChargement(ch) ? ch->MaxValCh() : MaxiEchelles[1]);
}

double CoefEfforts(TChrgt* ch, qint32 composante)
{
    const qint32 k = composante <= 3 ? 1 : 2;
    return CoefEchelle(ParChargement(ch) ? ch->MaxEff(k) : MaxiEchelles[size_t(1 + k)]);
}

double CoefReactions(TChrgt* ch, qint32 i)
{
    // Any value other than 2 is read as forces.
    const qint32 k = i == 2 ? 2 : 1;
    return CoefEchelle(ParChargement(ch) ? ch->MaxReac(k) : MaxiEchelles[size_t(3 + k)]);
}

double CoefDeplacements(TChrgt* ch, qint32 i)
{
    const qint32 k = i == 2 ? 2 : 1;
    const double v = ParChargement(ch) ? ch->MaxDepl(k) : MaxiEchelles[size_t(5 + k)];
    // The limit is far lower than in CoefEchelle because displacements are often much smaller than
    // 1: 0.01 in a model of length 10 gives 0.02 and is still drawn 0.5 long.
    return std::max(v, 1e-8) * 20 / UZoom::LongueurModele();
}

TV3R VecteurAffiche(std::span<const double> valeurs, qsizetype i, double x)
{
    // Checks both ends, so a negative index also reads 0.
    auto valeur = [&](qsizetype j) {
        return j >= 0 && size_t(j) < valeurs.size() ? valeurs[size_t(j)] * x : 0.0;
    };
    const qint32 k = ComposanteChargesAffichee;
    if (k == 0)
        return TV3R(valeur(i), valeur(i + 1), valeur(i + 2));
    // The chosen component keeps its own axis: with k = 2 and i = 6, valeurs[7] goes to y and the
    // rest is 0. A k outside 0 to 3 gives a null vector.
    TV3R r(0, 0, 0);
    if (k == 1)
        r.x = valeur(i);
    else if (k == 2)
        r.y = valeur(i + 1);
    else if (k == 3)
        r.z = valeur(i + 2);
    return r;
}

TV3R VecteurAfficheBrut(std::span<const double> valeurs, qsizetype i)
{
    return VecteurAffiche(valeurs, i, 1);
}

void DemarrerModule()
{
    VueCourante = Tzoom();
    TypeAffichage = 0;
    ObjetsAffiches = 0;
    ModeSelection = 0;
    EtatsStructureAffiches = 0;
    ChargementCourant = nullptr;
    ComposanteChargesAffichee = 0;
    ModePage = RotationPage = Monochrome = false;
    AfficherEchelle = false;
    AfficherReperesTravail = false;
    PositionRepereGeneral = TailleRepereGeneralPC = TailleRepereTravailPC = 0;
    PositionLegendeContraintes = 0;
    CouleurFond = 0;
    TitreDessin2.clear();
    JeuEchelles = 0;
    ViderEchelles();
    MaxiEchelles.fill(0);
    PhaseAnimation = -1;
    FacteurPhase = 1;
    MasqueSansFenInfo = 0;
    NoeudDist1 = NoeudDist2 = nullptr;
    ChargementAffiche = nullptr;
    EchelleCharges = EchelleDeformees = EchelleEfforts = 0;
    PrmsAff = 0;
    PositionProjecteur = 0;
    EclAmbiance = 0;
    DistAccroPixels = 3;
}

void ArreterModule()
{
    TitreDessin2.clear();
    ViderEchelles();
    // The pointers are only forgotten, not deleted; the plain settings keep their values until the
    // next DemarrerModule.
    ChargementCourant = ChargementAffiche = nullptr;
    NoeudDist1 = NoeudDist2 = nullptr;
}

} // namespace UVariablesDessin
