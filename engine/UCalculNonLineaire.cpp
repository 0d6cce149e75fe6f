/*
 * Calculates combinations in load increments on a geometry that follows the displacements.
 * ChaineCombinaisons lists the combinations; CalculerNonLineaire splits each into phases of n
 * equal increments and, for each increment, solves the system, adds the forces and moves the
 * nodes. Node coordinates and the sub-bars' lengths and axes are shared state: they are deformed
 * along the way and set back to the remembered initial geometry before the next combination.
 * SurGeometrieInitiale lends that initial geometry to other work for the time of one call.
 */
#include "engine/UCalculNonLineaire.h"

#include "engine/MVOCAGL.h"
#include "engine/MVOCONS.h"
#include "engine/MVORESOL.h"
#include "engine/UC_Barre.h"
#include "engine/UC_ElFi.h"
#include "engine/UMatTrans.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "model/UCombinaisonsEC.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_Elts.h"
#include "model/UO_Materiau.h"
#include "model/UO_Maxi.h"
#include "model/UO_Noeud.h"
#include "model/UReglesCombiFR.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"
#include "study/UGlobAnalyse.h"
#include "study/UOptionsEtude.h"
#include "study/Uerr.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace MVOCAGL;
using namespace KQZR::UtilsVect;
using UMatriceFortran2::PCellMatD;

namespace UCalculNonLineaire {

// These procedures may be left empty. Messages go to both channels when both are set, while the
// stop request and the progress fall back on those of UGlobAnalyse.
std::function<void(const QString&)> ProcAjouterInfoNL;
std::function<bool()> ProcArretNL;
std::function<void()> ProcEffacerArretNL;
std::function<void(qint32)> ProcNbCombinaisonsNL;
std::function<void(qint32, const QString&)> ProcCombiEnCoursNL;
std::function<void(qint32)> ProcDebutAvctNL;
std::function<void(qint32)> ProcAvctNL;
std::function<void(qint32, const QString&)> ProcApresCombinaisonNL;

namespace {

void AjouterInfoNL(const QString& ligne)
{
    if (ProcAjouterInfoNL)
        ProcAjouterInfoNL(ligne);
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(ligne, 0, u'I', 0);
}

// When a stop procedure is set it alone decides, and the global flag is not looked at.
bool ArretDemande()
{
    return ProcArretNL ? ProcArretNL() : UGlobAnalyse::ArretDemande;
}

void EffacerArret()
{
    if (ProcEffacerArretNL)
        ProcEffacerArretNL();
    else
        UGlobAnalyse::ArretDemande = false;
}

// The question through the message handler (headless: its default answer, Yes).
bool ConfirmerArret()
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QStringLiteral("Arrêter le calcul?");
    m.Genre = KQZR::Utils::TGenreMessage::Confirmation;
    m.Boutons = KQZR::Utils::bmOui | KQZR::Utils::bmNon;
    return KQZR::Utils::AfficherMessage(m) == KQZR::Utils::mrOui;
}

QString TexteCas(const TChrgt* ch)
{
    return QString::number(ch->NuCCM()) + u' ' + ch->NomChrgt();
}

// A combination's cases with their global factors.
std::vector<std::pair<TChrgt*, double>> CasDeCombinaison(const TChrgt& cmb)
{
    // Only cases with a non-zero factor are listed. CMulGlb is indexed by case number, so the scan
    // starts at 1, and a case without a combination record gives an empty list.
    std::vector<std::pair<TChrgt*, double>> t;
    if (!cmb.Combi)
        return t;
    const std::vector<double>& f = cmb.Combi->CMulGlb;
    for (qint32 c = 1; c < qint32(f.size()) && c <= UO_Chrgt::NbChrgts; ++c)
        if (f[size_t(c)] != 0)
            if (TChrgt* cas = UO_Chrgt::IxCh2Chrgt(c))
                t.emplace_back(cas, f[size_t(c)]);
    return t;
}

// Follows the chn links and adds one entry per combination to the end of r, so several chains can
// be gathered in one list. A combination has up to 32 terms; one without a case is skipped, and
// each coefficient keeps its term's index.
void AjouterChaineMaxi(std::vector<TCombiNL>& r, TCombiMaxi* premiere)
{
    for (TCombiMaxi* c = premiere; c; c = c->chn) {
        TCombiNL n;
        n.Texte = c->CMC.CombiMaxiTxt;
        for (qint32 i = 0; i < 32; ++i)
            if (TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, i))
                n.Entrees.emplace_back(ch, c->CMC.CombiMaxiCoefs[size_t(i)]);
        r.push_back(std::move(n));
    }
}

// The sub-bars' lengths and axes on the initial geometry, bar by bar.
struct TGeometrieSousBarre
{
    double Longueur = 0;
    TV3x3R Axes;
};
// Filled once the system of a calculation is assembled. Empty means that there is no initial
// geometry to go back to, which SurGeometrieInitiale tests. It holds plain pointers to the bars,
// so it must be cleared before they are destroyed.
std::vector<std::pair<TBarre*, std::vector<TGeometrieSousBarre>>> GeometrieInitiale;

// Calls f on each active element that is a bar and not a finite element. ElementsCourants must be
// set, as it is dereferenced without a test.
template <typename F> void PourChaqueBarre(F&& f)
{
    TElements& elts = *UO_Elts::ElementsCourants;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TElt* e = elts.GetItem(i);
        if (e && !e->EltElFi && e->ObjetActif())
            if (auto* b = dynamic_cast<TBarre*>(e))
                f(b);
    }
}

void MemoriserGeometrieSousBarres()
{
    GeometrieInitiale.clear();
    PourChaqueBarre([](TBarre* b) {
        std::vector<TGeometrieSousBarre> g;
        for (const TSousBarre& sb : b->SousBarres)
            g.push_back({sb.LgSsBar, sb.mcbSB});
        GeometrieInitiale.emplace_back(b, std::move(g));
    });
}

// Stops at the shorter of the two lists, so a bar whose number of sub-bars has changed is not
// written past its end.
void RestaurerGeometrieSousBarres()
{
    for (auto& [b, g] : GeometrieInitiale)
        for (size_t i = 0; i < g.size() && i < b->SousBarres.size(); ++i) {
            b->SousBarres[i].LgSsBar = g[i].Longueur;
            b->SousBarres[i].mcbSB = g[i].Axes;
        }
}

} // namespace

// Runs f on the initial geometry and then puts the present one back, also when f throws, in which
// case the exception goes on to the caller. Without a remembered geometry f simply runs on the
// current state.
void SurGeometrieInitiale(const std::function<void()>& f)
{
    std::vector<TV3R> coordonnees;
    for (const TNoeudCalcul& nc : NoeudsDeCalcul)
        coordonnees.push_back(nc.Noeud ? nc.Noeud->Co : TV3R());
    // A flat list over all bars. It is filled in the same order and with the same bounds as rendre
    // reads it back with k; change one loop and the other must follow.
    std::vector<TGeometrieSousBarre> presente;
    for (const auto& [b, g] : GeometrieInitiale)
        for (size_t i = 0; i < g.size() && i < b->SousBarres.size(); ++i)
            presente.push_back({b->SousBarres[i].LgSsBar, b->SousBarres[i].mcbSB});
    const bool calculee = !GeometrieInitiale.empty();
    if (calculee) {
        // The argument false puts the remembered coordinates back; true, used at the start of a
        // calculation, remembers them. The present ones were copied above because this call
        // overwrites them.
        UO_Noeud::MemoriserCoordonneesNoeuds(false);
        RestaurerGeometrieSousBarres();
    }
    const auto rendre = [&] {
        if (!calculee)
            return;
        for (size_t i = 0; i < NoeudsDeCalcul.size() && i < coordonnees.size(); ++i)
            if (NoeudsDeCalcul[i].Noeud)
                NoeudsDeCalcul[i].Noeud->Co = coordonnees[i];
        size_t k = 0;
        for (auto& [b, g] : GeometrieInitiale)
            for (size_t i = 0; i < g.size() && i < b->SousBarres.size() && k < presente.size(); ++i, ++k) {
                b->SousBarres[i].LgSsBar = presente[k].Longueur;
                b->SousBarres[i].mcbSB = presente[k].Axes;
            }
    };
    try {
        f();
    } catch (...) {
        rendre();
        throw;
    }
    rendre();
}

namespace {

// R·v for the smallest rotation R taking the unit vector a to the unit vector e.
TV3R Tourner(const TV3R& a, const TV3R& e, const TV3R& v)
{
    // w is the cross product of a and e, the rotation axis scaled by the sine, and c is the
    // cosine. Turning x to y sends v = (0, 1, 0) to (-1, 0, 0): w = (0, 0, 1), c = 0 and k = 0
    // leave just w × v.
    const TV3R w(a.y * e.z - a.z * e.y, a.z * e.x - a.x * e.z, a.x * e.y - a.y * e.x);
    const double c = a.x * e.x + a.y * e.y + a.z * e.z;
    // For opposite vectors the smallest rotation has no single axis and 1 + c would divide by
    // zero, so v is returned unchanged.
    if (1 + c <= 1e-12)
        return v;
    // v cos + (w × v) + w (w·v) / (1 + c), with |w| = sin.
    const TV3R wv(w.y * v.z - w.z * v.y, w.z * v.x - w.x * v.z, w.x * v.y - w.y * v.x);
    const double k = (w.x * v.x + w.y * v.y + w.z * v.z) / (1 + c);
    return TV3R(c * v.x + wv.x + k * w.x, c * v.y + wv.y + k * w.y, c * v.z + wv.z + k * w.z);
}

// Each sub-bar takes its length and axes from its two calculation nodes' present coordinates,
// the roll carried by the smallest rotation from its initial axis to the chord.
void ActualiserGeometrieSousBarres()
{
    // The axes are derived from the initial ones at every increment, not from those of the
    // increment before, so rounding errors do not pile up over the increments.
    for (auto& [b, g] : GeometrieInitiale)
        for (size_t i = 0; i < g.size() && i < b->SousBarres.size(); ++i) {
            TSousBarre& sb = b->SousBarres[i];
            const TNoeud* n0 = UO_Noeud::NoeudOuSource(sb.NoeudsSB[0]);
            const TNoeud* n1 = UO_Noeud::NoeudOuSource(sb.NoeudsSB[1]);
            if (!n0 || !n1)
                continue;
            const TV3R d(n1->Co.x - n0->Co.x, n1->Co.y - n0->Co.y, n1->Co.z - n0->Co.z);
            const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Written this way the test also stops a length that is not a number. The sub-bar then
            // keeps the length and axes it had.
            if (!(L > 0))
                continue;
            const TV3R e(d.x / L, d.y / L, d.z / L);
            const TV3R a = g[i].Axes.Ligne(1);
            sb.LgSsBar = L;
            sb.mcbSB = TV3x3R(e, Tourner(a, e, g[i].Axes.Ligne(2)), Tourner(a, e, g[i].Axes.Ligne(3)));
        }
}

// Components 1 to 3 are translations, 4 to 6 rotations.
bool EstTranslation(qint32 d)
{
    return ComposanteDdl(d) <= 3;
}

// What one combination leaves in the nodes, summed over its increments.
struct TCumulNoeuds
{
    // Both lists are indexed by the calculation node's index from 0. Only components 4 to 6 of
    // Rotations are filled: translations are not summed here, as the moved coordinates already
    // hold them.
    std::vector<TV6R> Rotations;
    std::vector<TV6R> Reactions;
    TV6R Charges;
};

// Reads column 1 of MatVecChNL, so it must run after the reactions of the increment are calculated
// and before the next load is copied over them.
void CumulerIncrementNoeuds(TCumulNoeuds& cumul)
{
    const qint32 b = NbDdlBloques;
    const double* v = PCellMatD(MatVecChNL, 1, 1);
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd)
            continue;
        TV6R& rot = cumul.Rotations[size_t(i0)];
        TV6R& reac = cumul.Reactions[size_t(i0)];
        const bool appui = nd->typeNdCal == 0 && nd->NoeudAppui() && nd->Appui;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 r = NumeroDdl(i0, d), c = ComposanteDdl(d);
            if (r == 0)
                continue;
            if (!EstTranslation(d))
                rot(c) += v[r - 1];
            if (appui) {
                const qint32 t = nd->Appui->TypeApp(c);
                if (t < 0)
                    reac(c) += v[r + b - 1];
                else if (t > 0)
                    reac(c) -= nd->Appui->CoRigApp(c) * v[r - 1];
            }
        }
    }
    for (qint32 k = 0; k < 6; ++k)
        cumul.Charges(k + 1) += v[LigneResultanteCharges() + k - 1];
}

// The increment's translations added to every calculation node's coordinates.
void CumulerDeplacementsNL()
{
    // Called last in an increment: the bar and finite element forces are calculated while the
    // nodes are still where the stiffness was assembled.
    const double* v = PCellMatD(MatVecChNL, 1, 1);
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd)
            continue;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 r = NumeroDdl(i0, d);
            // Rotations are left out, as they have no place in the coordinates;
            // CumulerIncrementNoeuds keeps their sum.
            if (r != 0 && EstTranslation(d))
                nd->Co(ComposanteDdl(d)) += v[r - 1];
        }
    }
}

// The non-linear calculation writes its node results to the first slot only, so each combination
// replaces the one before.
TV6R& Slot1(std::vector<TV6R>& v)
{
    if (v.empty())
        v.resize(1);
    return v[0];
}

// The combination's node results into slot 1: translations Co - CoGeo, rotations and
// reactions summed, and the resultants.
void ResultatsNoeuds(const TCumulNoeuds& cumul)
{
    TV6R reactions;
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd || !nd->DRN)
            continue;
        TV6R& dep = Slot1(nd->DRN->ResulDep);
        // The rotations are copied whole and the translations written over them: a node at 5.03
        // that started at 5 gets 0.03. A translation without a degree of freedom keeps the zero of
        // the copy.
        dep = cumul.Rotations[size_t(i0)];
        for (qint32 d = 1; d <= NbDdlNoeud; ++d)
            if (EstTranslation(d) && NumeroDdl(i0, d) != 0) {
                const qint32 c = ComposanteDdl(d);
                dep(c) = nd->Co(c) - nd->CoGeo(c);
            }
        if (nd->typeNdCal == 0 && nd->NoeudAppui()) {
            Slot1(nd->DRN->ResulReac) = cumul.Reactions[size_t(i0)];
            // Reactions act at different points, so each is moved to the origin, from the node's
            // deformed position, before the moments can be added.
            const TV6R t = TransporterTorseur(nd->Co, TV3R(), cumul.Reactions[size_t(i0)]);
            for (int k = 1; k <= 6; ++k)
                reactions(k) += t(k);
        }
    }
    if (ResultantesCas.empty())
        ResultantesCas.resize(1);
    for (int k = 0; k < 6; ++k) {
        ResultantesCas[0][size_t(k)] = cumul.Charges(k + 1);
        ResultantesCas[0][size_t(k + 6)] = reactions(k + 1);
    }
}

// Checks all rows of column 1, the displacements and reactions of the current increment.
bool ValeursFinies(const TFMatrix& M)
{
    const double* v = PCellMatD(M, 1, 1);
    for (qint32 r = 0; r < M.nli; ++r)
        if (!std::isfinite(v[r]))
            return false;
    return true;
}

struct TGeometrieSuivie
{
    // Switches the flag on for the object's lifetime, so that it goes off again on each way out of
    // the calculation, early return and exception included. The destructor sets it to false
    // whatever it was before, so two must not be nested.
    TGeometrieSuivie() { UMatTrans::GeometrieSuivie = true; }
    ~TGeometrieSuivie() { UMatTrans::GeometrieSuivie = false; }
};

} // namespace

QString FichierMatrigNL()
{
    const QString d = UGlobAnalyse::DossierTemporaireEtude;
    // The study's folder is joined to the name without a separator, so it must end with one.
    return d.isEmpty() ? QDir(QDir::tempPath()).filePath(QStringLiteral("matrig.tmp"))
                       : d + QStringLiteral("matrig.tmp");
}

// When a maximum set is defined its chains are the whole list, even if they are empty. Otherwise
// each solved combination (1) and plain case (10) makes one entry, in case order, a plain case
// with factor 1.
std::vector<TCombiNL> ChaineCombinaisons()
{
    std::vector<TCombiNL> r;
    if (UO_Maxi::MaxiDefini(false)) {
        if (UReglesCombiFR::ModeReglementCombi == 1) {
            if (UCombinaisonsEC::ReglesCombi)
                AjouterChaineMaxi(r, UCombinaisonsEC::ReglesCombi->ListeCombisMaxi());
        } else {
            // The French sets of the bars' materials, in order of first use; all of them when no
            // material names one.
            std::vector<TReglesCombi*> jeux;
            PourChaqueBarre([&jeux](TBarre* b) {
                // Each set is kept once, at its first use: bars using sets B, A and B give B, A. A
                // bar without a material names none.
                TReglesCombi* j = b->matE ? b->matE->ReglementCombi() : nullptr;
                if (j && std::find(jeux.begin(), jeux.end(), j) == jeux.end())
                    jeux.push_back(j);
            });
            if (jeux.empty())
                jeux.assign(UReglesCombiFR::JeuxReglesFR.begin(), UReglesCombiFR::JeuxReglesFR.end());
            for (TReglesCombi* j : jeux)
                if (j)
                    AjouterChaineMaxi(r, j->ListeCombisMaxi());
        }
        return r;
    }
    for (qint32 i = 1; i <= UO_Chrgt::NbChrgts; ++i) {
        TChrgt* ch = UO_Chrgt::IxCh2Chrgt(i);
        if (!ch || !ch->FChResolu)
            continue;
        TCombiNL n;
        n.Texte = TexteCas(ch);
        if (ch->FChKC == 1)
            n.Entrees = CasDeCombinaison(*ch);
        else if (ch->FChKC == 10)
            n.Entrees.emplace_back(ch, 1.0);
        else
            continue;
        r.push_back(std::move(n));
    }
    return r;
}

// Returns true once every combination has been calculated, an empty list included. A stop, a
// failed factorization, non-finite values or an exception give false after a message; combinations
// finished earlier have already been handed to ProcApresCombinaisonNL.
bool CalculerNonLineaire(const std::vector<TCombiNL>& chaine)
{
    // At least one increment and at most nine per phase: an option of 0 gives 1, and 20 gives 9.
    const qint32 n = std::clamp(UOptionsEtude::NbIterNonLineaire, 1, 9);
    // Left empty at first, so that the initial assembly runs with the flag off; it is switched on
    // below.
    std::optional<TGeometrieSuivie> suivie;
    qint32 k = 0, increment = 0;
    // Places a message in the run; before the first combination k is 0 and there is nothing to
    // name.
    const auto prefixe = [&] {
        return k > 0 ? QStringLiteral("combinaison %1, incrément %2 : ").arg(k).arg(increment) : QString();
    };
    try {
        // 1. and 2.
        UGlobAnalyse::ArretDemande = false;
        if (ProcEffacerArretNL)
            ProcEffacerArretNL();
        MVOCONS::NumeroterSysteme();
        // The coordinates must be remembered here, before any increment moves them; each
        // combination starts from them.
        UO_Noeud::MemoriserCoordonneesNoeuds(true);
        MVOCONS::AssemblerSysteme();
        if (!MatriceRigidite)
            throw Exception(QStringLiteral("erreur conception : calcul non linéaire sans système assemblé"));
        TMatSky& K = *MatriceRigidite;
        const QString fichier = FichierMatrigNL();
        // K is factored and reassembled during the increments, so the initial stiffness is kept on
        // file and reloaded for each combination.
        EnregistrerMatriceRigidite(K, fichier);
        // From here each sub-bar keeps the axes of its chord.
        suivie.emplace();
        MemoriserGeometrieSousBarres();
        const qint32 lignes = NbLignesResultat();
        // Column 1 holds the increment being solved, columns 2 to 5 the load per increment of up
        // to four phases.
        UMatriceFortran2::CreerMatrice(MatVecChNL, QStringLiteral("MatVecChNL"), UMatriceFortran2::tmDouble,
                                       lignes, 5);
        const qint32 nInc = NbInconnues;
        const bool elementsFinis = !UEltsGlb::ElementsFinisDuModele.empty();
        if (ProcNbCombinaisonsNL)
            ProcNbCombinaisonsNL(qint32(chaine.size()));

        // 3.
        for (const TCombiNL& combi : chaine) {
            ++k;
            increment = 0;
            // a.
            if (ProcCombiEnCoursNL)
                ProcCombiEnCoursNL(k, combi.Texte);
            // b. The phases: the orders present, in increasing order.
            std::array<qint32, 5> phaseDeOrdre = {};
            // Orders that are not used leave no gap: with cases of orders 1 and 3, ordres is {1,
            // 3}, phaseDeOrdre gives 1 and 2, and the loads go to columns 2 and 3.
            std::vector<qint32> ordres;
            for (qint32 o = 1; o <= 4; ++o)
                for (const auto& [ch, coef] : combi.Entrees)
                    if (ch && ch->NonLinOrdre == o) {
                        ordres.push_back(o);
                        phaseDeOrdre[size_t(o)] = qint32(ordres.size());
                        // One case is enough to open the phase; going on would list the order
                        // twice.
                        break;
                    }
            const qint32 q = qint32(ordres.size());
            // c. The loads of each phase, a phase sum over n per column.
            for (qint32 i = 1; i <= UO_Chrgt::NbChrgts; ++i)
                if (TChrgt* ch = UO_Chrgt::IxCh2Chrgt(i))
                    ch->NonLinCoef = 0;
            // Columns left over from the last combination would otherwise add to this one. The
            // count is made in 64 bits so that a large system does not overflow it.
            std::fill_n(PCellMatD(MatVecChNL, 1, 1), qint64(lignes) * 5, 0.0);
            for (const auto& [ch, coef] : combi.Entrees) {
                if (!ch)
                    continue;
                if (ch->NonLinOrdre < 1 || ch->NonLinOrdre > 4) {
                    AjouterInfoNL(QStringLiteral("cas %1 : ordre non linéaire %2, non appliqué")
                                      .arg(ch->NuCCM())
                                      .arg(ch->NonLinOrdre));
                    continue;
                }
                // Adds up, as a case may appear more than once in the list; hence the reset of all
                // cases above.
                ch->NonLinCoef += coef;
                double* somme = PCellMatD(MatVecChNL, 1, phaseDeOrdre[size_t(ch->NonLinOrdre)] + 1);
                const auto ajouter = [&](const TChrgt* cas, double f) {
                    // A case without a column in MatVecCh has no load vector to add and is passed
                    // over.
                    if (cas->IxCal1 < 1 || cas->IxCal1 > MatVecCh.nco)
                        return;
                    const double* c = PCellMatD(MatVecCh, 1, cas->IxCal1);
                    for (qint32 b = 0; b < lignes && b < MatVecCh.nli; ++b)
                        somme[b] += f * c[b];
                };
                if (ch->FChKC == 1)
                    for (const auto& [cas, f] : CasDeCombinaison(*ch))
                        ajouter(cas, f * coef);
                else
                    ajouter(ch, coef);
            }
            for (qint32 p = 1; p <= q; ++p) {
                double* c = PCellMatD(MatVecChNL, 1, p + 1);
                // Each phase is applied in n equal steps: a load of 90 with n = 3 becomes three
                // times 30.
                for (qint32 b = 0; b < lignes; ++b)
                    c[b] /= n;
            }
            // d. The initial geometry again, the elements ready.
            UO_Noeud::MemoriserCoordonneesNoeuds(false);
            // Coordinates and sub-bars go back together, before the elements and the bars' blocks
            // are prepared from them.
            RestaurerGeometrieSousBarres();
            UEltsGlb::InitialiserElementsNonLineaire();
            PourChaqueBarre([k](TBarre* b) {
                for (TSousBarre& sb : b->SousBarres)
                    sb.ResulSsbNL = {};
                // The blocks of the last combination's final geometry give way to the initial ones.
                if (k > 1)
                    UMatTrans::RecalculerBlocsBarre(b);
            });
            TCumulNoeuds cumul;
            cumul.Rotations.assign(size_t(NbNoeudsCalcul), TV6R());
            cumul.Reactions.assign(size_t(NbNoeudsCalcul), TV6R());
            // e.
            RechargerMatriceRigidite(K, fichier);
            if (ProcDebutAvctNL)
                ProcDebutAvctNL(n * q);
            else if (UGlobAnalyse::ProcDebutAvct)
                UGlobAnalyse::ProcDebutAvct(n * q);
            // f.
            for (qint32 p = 1; p <= q; ++p)
                for (qint32 rep = 1; rep <= n; ++rep) {
                    // Counts through all phases of the combination, so it ends at n times q, the
                    // length given to the progress display.
                    ++increment;
                    // 1.
                    if (ArretDemande()) {
                        // On yes the current combination is left without node results, as these
                        // are written after its last increment. On no the request is cleared, or
                        // the question would come back at the next increment.
                        if (ConfirmerArret()) {
                            AjouterInfoNL(QStringLiteral("Calcul interrompu"));
                            return false;
                        }
                        EffacerArret();
                    }
                    // 2.
                    if (ProcAvctNL)
                        ProcAvctNL(increment);
                    else if (UGlobAnalyse::ProcAvct)
                        UGlobAnalyse::ProcAvct(increment);
                    // 3.
                    double* v = PCellMatD(MatVecChNL, 1, 1);
                    // The solution replaces the load in column 1, so the phase's load is copied
                    // from its own column each time.
                    std::copy_n(PCellMatD(MatVecChNL, 1, p + 1), lignes, v);
                    // 4.
                    if (increment > 1) {
                        // The first increment uses the matrix just reloaded, which already belongs
                        // to the initial geometry. Later ones need the sub-bars brought up to date
                        // first, as the reassembly relies on them.
                        ActualiserGeometrieSousBarres();
                        MVOCONS::ReassemblerNonLineaire();
                    }
                    // 5.
                    if (nInc > 0) {
                        const qint32 statut = K.Cholesky_tri(nInc, {}, 10);
                        // A positive status is the number of the degree of freedom where the
                        // factorization failed and is put into words; any other non-zero one is
                        // reported as an interruption.
                        if (statut != 0) {
                            AjouterInfoNL(prefixe() + (statut > 0 ? TexteErreurDdl(statut)
                                                                  : QStringLiteral("calcul interrompu")));
                            return false;
                        }
                    }
                    // 6.
                    MVORESOL::TransfererDeplacementsImposes(K, v);
                    // 7.
                    if (nInc > 0 && K.Cholesky_solve(v, nInc, {}, 10) != 0) {
                        AjouterInfoNL(prefixe() + QStringLiteral("calcul interrompu"));
                        return false;
                    }
                    // 8.
                    MVORESOL::CalculerReactions(MatVecChNL, 1, true, true);
                    // Tested before anything is added up, so that a value that is not finite
                    // cannot reach the node coordinates or the sums.
                    if (!ValeursFinies(MatVecChNL)) {
                        AjouterInfoNL(
                            prefixe() +
                            QStringLiteral("valeurs non finies dans les déplacements ou les réactions"));
                        return false;
                    }
                    CumulerIncrementNoeuds(cumul);
                    // 9.
                    UC_Barre::EffortsBarresNonLineaire(n, ordres[size_t(p - 1)]);
                    // 10.
                    if (elementsFinis)
                        UC_ElFi::CalculerEffortsElfisDirects(n, ordres[size_t(p - 1)]);
                    // 11.
                    CumulerDeplacementsNL();
                }
            // Closes the general progress display only if it was the one in use.
            if (!ProcAvctNL && UGlobAnalyse::ProcFinAvct)
                UGlobAnalyse::ProcFinAvct();
            // Must wait for the last increment, when Co holds the total movement. The procedure
            // called next has to use the results at once, as the next combination overwrites them.
            ResultatsNoeuds(cumul);
            UGlobAnalyse::ResultatsDisponibles = true;
            if (ProcApresCombinaisonNL)
                ProcApresCombinaisonNL(k, combi.Texte);
        }
        // 4.
        AjouterInfoNL(QStringLiteral("Fin du calcul"));
        return true;
    } catch (const EAbandonSilencieux&) {
        AjouterInfoNL(prefixe() + UGlobAnalyse::DernierTexteErreur);
    } catch (const Exception& e) {
        AjouterInfoNL(prefixe() + e.Message());
    } catch (const std::exception& e) {
        AjouterInfoNL(prefixe() + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// Detaches the window's procedures. ProcApresCombinaisonNL is not among them and stays set until
// DemarrerModule.
void ViderProceduresFenetreNL()
{
    ProcAjouterInfoNL = {};
    ProcArretNL = {};
    ProcEffacerArretNL = {};
    ProcNbCombinaisonsNL = {};
    ProcCombiEnCoursNL = {};
    ProcDebutAvctNL = {};
    ProcAvctNL = {};
}

void DemarrerModule()
{
    ViderProceduresFenetreNL();
    ProcApresCombinaisonNL = {};
    // Drops the pointers to bars along with the geometry, so SurGeometrieInitiale has nothing to
    // restore until the next calculation.
    GeometrieInitiale.clear();
}

// Stopping leaves the same empty state as starting, so the module can be started again afterwards.
void ArreterModule()
{
    DemarrerModule();
}

} // namespace UCalculNonLineaire
