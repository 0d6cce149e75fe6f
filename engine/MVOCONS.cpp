/*
 * Turns the model into a linear system: it numbers nodes and equations, shapes the stiffness
 * matrix, then fills matrix, load columns and mass vectors. NumeroterSysteme comes first, because
 * assembly writes into the matrix it creates and finds its rows through the table it fills.
 * AssemblerSysteme then adds element stiffness, loads, elastic supports, masses and finally the
 * penalty terms of linked nodes, working on the MVOCAGL globals that the earlier stages filled.
 * The geometric matrix and the non-linear reassembly rely on the same numbering, and the second
 * clears the matrix and puts supports and links back itself.
 */
#include "engine/MVOCONS.h"

#include "engine/MVOCAGL.h"
#include "engine/UC_Charges.h"
#include "engine/UC_Maillages.h"
#include "engine/UMatTrans.h"
#include "foundation/KQZR.Utils.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Combi.h"
#include "model/UO_ElChar.h"
#include "model/UO_Elts.h"
#include "model/UO_Groupe.h"
#include "model/UO_MASSES.h"
#include "model/UO_Noeud.h"
#include "numeric/UMatCreuse.h"
#include "numeric/UMatSky.h"
#include "study/UCalculsTest.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace MVOCAGL;

namespace MVOCONS {

// Rebuilt by each stiffness assembly, one line per free equation with a zero diagonal; empty when
// there is none.
QString ErreursDiagonale;
std::function<void(const QString& texte)> ProcAfficherErreursDiagonale;
std::function<std::vector<TMatMasses*>()> FonctionMatricesMasses;
std::function<QString()> FonctionDossierTemporaire;

namespace {

// The lists of equation numbers that the numbering found, one after another.
struct TMotif
{
    // List l occupies numeros[debuts[l]] up to, not including, numeros[debuts[l + 1]]: the lists
    // {4, 5} and {5, 6, 7} give debuts 0, 2, 5. The leading 0 spares the first list a special
    // case.
    std::vector<qint32> numeros;
    std::vector<qint64> debuts{0};
};

void Progression(const QString& texte)
{
    if (UGlobAnalyse::ProcInfoCalcul)
        UGlobAnalyse::ProcInfoCalcul(texte, 0, u'_', 0);
}

// A list in which an item is inserted before another or appended, and two items are compared
// by their place in O(1): each item holds a label that grows along the list; an insertion that
// finds no free label between its neighbours spreads the labels of a window around it, the
// window doubling until it is sparse enough (amortised O(log n) per insertion).
class TListeOrdonnee
{
public:
    explicit TListeOrdonnee(qint32 n)
        : etiquette(size_t(n), 0), precedent(size_t(n), -1), suivant(size_t(n), -1)
    {
    }

    void Ajouter(qint32 x)
    {
        if (queue < 0) {
            tete = queue = x;
            etiquette[size_t(x)] = Pas;
            return;
        }
        // Keeps labels below Limite: when the tail comes near the end, its surroundings are spread
        // first, and the new label is the tail plus Pas or half the remaining room, whichever is
        // smaller.
        if (etiquette[size_t(queue)] > Limite - 2 * Pas)
            Etaler(queue);
        precedent[size_t(x)] = queue;
        suivant[size_t(queue)] = x;
        etiquette[size_t(x)] = std::min(etiquette[size_t(queue)] + Pas,
                                        etiquette[size_t(queue)] + (Limite - etiquette[size_t(queue)]) / 2);
        queue = x;
    }

    // Puts x, not yet in the list, before y, which must be there. Between labels 2^32 and 2^33, x
    // gets the middle, 3 x 2^31.
    void InsererAvant(qint32 x, qint32 y)
    {
        // Without a whole number strictly between the two labels the middle would equal the lower
        // one. Spreading must precede the reading of bas, since it rewrites labels.
        if (Borne(precedent[size_t(y)], 0) + 1 >= etiquette[size_t(y)])
            Etaler(y);
        const qint32 p = precedent[size_t(y)];
        const qint64 bas = Borne(p, 0);
        etiquette[size_t(x)] = bas + (etiquette[size_t(y)] - bas) / 2;
        precedent[size_t(x)] = p;
        suivant[size_t(x)] = y;
        precedent[size_t(y)] = x;
        if (p >= 0)
            suivant[size_t(p)] = x;
        else
            tete = x;
    }

    // Only good for comparing two items now: Etaler rewrites labels, so a stored one goes stale.
    qint64 Etiquette(qint32 x) const { return etiquette[size_t(x)]; }
    qint32 Tete() const { return tete; }
    qint32 Suivant(qint32 x) const { return suivant[size_t(x)]; }

private:
    // A gap of 2^32 can be halved about 32 times before a spread is needed, and sums around 2^62
    // stay inside a qint64.
    static constexpr qint64 Pas = qint64(1) << 32;
    static constexpr qint64 Limite = qint64(1) << 62;

    qint64 Borne(qint32 x, qint64 defaut) const { return x >= 0 ? etiquette[size_t(x)] : defaut; }

    // Spreads the labels of a window around y evenly between its outer neighbours.
    void Etaler(qint32 y)
    {
        qint32 a = y, b = y;
        qint64 compte = 1;
        // The window a..b grows by up to 1, 2, 4 and so on items on each side, with compte
        // counting its items.
        for (qint64 k = 1;; k *= 2) {
            for (qint64 i = 0; i < k && precedent[size_t(a)] >= 0; ++i, ++compte)
                a = precedent[size_t(a)];
            for (qint64 i = 0; i < k && suivant[size_t(b)] >= 0; ++i, ++compte)
                b = suivant[size_t(b)];
            const qint64 bas = Borne(precedent[size_t(a)], 0);
            const qint64 haut = Borne(suivant[size_t(b)], Limite);
            const bool tout = precedent[size_t(a)] < 0 && suivant[size_t(b)] < 0;
            // A gap above (compte + 1)^2 makes the step at least compte + 1, hence 2 or more, so a
            // free label remains between neighbours. For 3 items the gap must exceed 16: a gap of
            // 20 gives the step 5. A window that already spans the whole list is accepted in any
            // case, as it can grow no further.
            const double besoin = double(compte + 1) * double(compte + 1);
            if (tout || double(haut - bas) > besoin) {
                const qint64 pas = (haut - bas) / (compte + 1);
                qint64 e = bas;
                for (qint32 x = a;; x = suivant[size_t(x)]) {
                    e += pas;
                    etiquette[size_t(x)] = e;
                    if (x == b)
                        break;
                }
                return;
            }
        }
    }

    std::vector<qint64> etiquette;
    std::vector<qint32> precedent;
    std::vector<qint32> suivant;
    qint32 tete = -1;
    qint32 queue = -1;
};

// Calculation numbers are looked up on the source node, so an element's node is first replaced by
// its source; null stays null.
TNoeud* Source(TNoeud* nd)
{
    return nd ? UO_Noeud::NoeudOuSource(nd) : nullptr;
}

// The nodes an element joins the chain by: a finite element's nodes, a bar's two end nodes.
template <typename F> void PourNoeudsElement(TElt* e, F&& f)
{
    const qint32 n = qMin<qint32>(e->nbndselt, qint32(e->Nds.size()));
    for (qint32 k = 0; k < n; ++k)
        if (TNoeud* nd = Source(e->Nds[size_t(k)]))
            f(nd);
}

TBarre* BarreDecoupee(TElt* e)
{
    auto* barre = e->EltElFi ? nullptr : dynamic_cast<TBarre*>(e);
    return barre && !barre->SousBarres.empty() ? barre : nullptr;
}

// The inner calculation points of a bar, start to end.
template <typename F> void PourPointsInternes(TBarre* barre, F&& f)
{
    // The last sub-bar is left out because its end is the bar's own end node: 4 sub-bars give 3
    // inner points. Writing k + 1 < size() also holds for an empty list, where size() - 1 would
    // wrap round.
    for (size_t k = 0; k + 1 < barre->SousBarres.size(); ++k)
        if (TNoeud* nd = barre->SousBarres[k].NoeudsSB[1])
            f(nd);
}

// A node already numbered keeps its number, so it may be met through several elements; IxNdCal0
// must be -1 beforehand or the node is not entered.
void Numeroter(TNoeud* nd)
{
    if (nd->IxNdCal0 != -1)
        return;
    nd->IxNdCal0 = qint32(NoeudsDeCalcul.size());
    NoeudsDeCalcul.push_back(TNoeudCalcul{nd->IxNdCal0 + 1, nd});
}

// The order of the calculation nodes that keeps the profile small.
void OrdonnerParChaine()
{
    TElements& elts = *UO_Elts::ElementsCourants;
    TNoeuds& noeuds = *UO_Noeud::NoeudsCourants;
    const qint32 ne = elts.Count();
    qint32 rangMax = 0;
    for (qint32 i = 0; i < noeuds.Count(); ++i)
        if (TNoeud* nd = noeuds.GetItem(i))
            rangMax = std::max(rangMax, nd->IxNoeud0 + 1);
    // Per node (by rank) its first element in the chain, -1 when none.
    std::vector<qint32> premier(size_t(rangMax), -1);
    TListeOrdonnee chaine(ne);
    for (qint32 i = 0; i < ne; ++i) {
        TElt* e = elts.GetItem(i);
        if (!e || !e->ObjetActif())
            continue;
        qint32 avant = -1;
        PourNoeudsElement(e, [&](TNoeud* nd) {
            if (nd->IxNoeud0 < 0 || nd->IxNoeud0 >= rangMax)
                return;
            const qint32 p = premier[size_t(nd->IxNoeud0)];
            if (p >= 0 && (avant < 0 || chaine.Etiquette(p) < chaine.Etiquette(avant)))
                avant = p;
        });
        if (avant >= 0)
            chaine.InsererAvant(i, avant);
        else
            chaine.Ajouter(i);
        // Inserted before the first element of each of its nodes, it becomes their first.
        PourNoeudsElement(e, [&](TNoeud* nd) {
            if (nd->IxNoeud0 >= 0 && nd->IxNoeud0 < rangMax)
                premier[size_t(nd->IxNoeud0)] = i;
        });
    }
    // Per node (by rank) the bars that start there, in chain order: their inner points are
    // numbered right after that node, wherever the chain reaches the bars themselves, so that a
    // bar's points stay beside its start node and do not push the later nodes apart.
    std::vector<qint32> debuts(size_t(rangMax) + 1, 0), barres;
    const auto rangDebut = [&](TBarre* b) {
        TNoeud* nd = Source(b->Nds[0]);
        return nd && nd->IxNoeud0 >= 0 && nd->IxNoeud0 < rangMax ? nd->IxNoeud0 : -1;
    };
    // Counting sort by start rank: counts go one place up, and the running sum turns them into
    // limits. Counts 2, 0, 1 become debuts 0, 2, 2, 3, so rank 0 owns barres[0..1] and rank 2 owns
    // barres[2].
    for (qint32 i = chaine.Tete(); i >= 0; i = chaine.Suivant(i))
        if (TBarre* b = BarreDecoupee(elts.GetItem(i)); b && rangDebut(b) >= 0)
            ++debuts[size_t(rangDebut(b)) + 1];
    for (size_t r = 1; r < debuts.size(); ++r)
        debuts[r] += debuts[r - 1];
    barres.resize(size_t(debuts.back()));
    {
        // A moving copy of the limits: debuts itself is still needed below to find each node's
        // bars.
        std::vector<qint32> place(debuts.begin(), debuts.end() - 1);
        for (qint32 i = chaine.Tete(); i >= 0; i = chaine.Suivant(i))
            if (TBarre* b = BarreDecoupee(elts.GetItem(i)); b && rangDebut(b) >= 0)
                barres[size_t(place[size_t(rangDebut(b))]++)] = i;
    }
    const auto numeroterAvecPoints = [&](TNoeud* nd) {
        if (nd->IxNdCal0 != -1)
            return;
        Numeroter(nd);
        if (nd->IxNoeud0 < 0 || nd->IxNoeud0 >= rangMax)
            return;
        // barres holds only indices that BarreDecoupee accepted, which is what makes the
        // static_cast valid.
        for (qint32 k = debuts[size_t(nd->IxNoeud0)]; k < debuts[size_t(nd->IxNoeud0) + 1]; ++k)
            PourPointsInternes(static_cast<TBarre*>(elts.GetItem(barres[size_t(k)])), Numeroter);
    };
    for (qint32 i = chaine.Tete(); i >= 0; i = chaine.Suivant(i)) {
        TElt* e = elts.GetItem(i);
        TBarre* b = BarreDecoupee(e);
        if (!b) {
            PourNoeudsElement(e, numeroterAvecPoints);
            continue;
        }
        // A bar gives its start node, its inner points (numbered with that node when it has a
        // rank), its end node.
        if (TNoeud* nd = Source(b->Nds[0]))
            numeroterAvecPoints(nd);
        // Needed for a bar whose start node has no rank; for the others the points already have
        // numbers and nothing happens.
        PourPointsInternes(b, Numeroter);
        if (TNoeud* nd = Source(b->Nds[1]))
            numeroterAvecPoints(nd);
    }
}

// The equation numbers of the given calculation nodes raise the heights of their columns; they
// are appended to motif as one list (the pattern of a compressed matrix).
void HauteursListe(const std::vector<qint32>& noeuds0, std::vector<qint32>& numeros, TMotif& motif)
{
    numeros.clear();
    qint32 smin = std::numeric_limits<qint32>::max();
    for (qint32 i0 : noeuds0) {
        if (i0 < 0)
            continue;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 r = NumeroDdl(i0, d);
            if (r != 0) {
                numeros.push_back(r);
                smin = std::min(smin, r);
            }
        }
    }
    // The column reaches up to the smallest number of the list: for 4, 5 and 10, column 10 gets
    // height 7 (rows 4 to 10) and column 4 only its diagonal, 1.
    for (qint32 r : numeros)
        MatriceRigidite->MinHtCol(r, r - smin + 1);
    motif.numeros.insert(motif.numeros.end(), numeros.begin(), numeros.end());
    motif.debuts.push_back(qint64(motif.numeros.size()));
}

// The skyline, or compressed columns for a large system and whenever the skyline would not fit
// in memory; a forced skyline that cannot fit stops before allocating.
bool StockageCreux(qint64 valeursProfil)
{
    // 8 bytes per value, so 200 million values ask for 1.6 GB. A reported free memory of 0 or less
    // switches the size test off.
    const qint64 octets = 8 * valeursProfil;
    const qint64 disponible = UMatCreuse::MemoireDisponible();
    const bool tropGrand = disponible > 0 && octets > disponible;
    switch (ModeMatrig) {
    case TModeMatrig::Creuse:
        return true;
    case TModeMatrig::Profil:
        if (tropGrand)
            Uerr::LeverErreurAnalyse(
                QStringLiteral("mémoire insuffisante : la matrice de rigidité demande ") +
                UMatCreuse::TexteTaille(octets) + QStringLiteral(", disponibles ") +
                UMatCreuse::TexteTaille(disponible));
        return false;
    case TModeMatrig::Auto:
        break;
    }
    return NbInconnues >= SeuilMatriceCreuse || tropGrand;
}

qint32 IndexCalcul(TNoeud* nd)
{
    nd = Source(nd);
    return nd ? nd->IxNdCal0 : -1;
}

} // namespace

// Rebuilds the numbering, the equation table and the shape of the stiffness matrix from the
// currently active objects. Stops with an analysis error when there is no load case, or no seismic
// one while EtatEtude is 2.
void NumeroterSysteme()
{
    // 1, 2.
    Progression(QStringLiteral(" topologie et renumérotation .  .  ."));
    if (NbCasCalcules <= 0)
        Uerr::LeverErreurAnalyse(QStringLiteral("Aucun chargement n'est défini"));
    if (EtatEtude == 2 && NbCasSismiques <= 0)
        Uerr::LeverErreurAnalyse(QStringLiteral("Aucun chargement sismique n'est défini"));

    TNoeuds& noeuds = *UO_Noeud::NoeudsCourants;
    // 3.
    if (UGlobAnalyse::MasqueEtatsActifs == 1) {
        // Ranks, bar preparation and result slots are handled only for the mask 1; repeating this
        // for another mask would set ResultantesCas back to zero.
        Progression(QStringLiteral("numérote les noeuds (interne)"));
        UEltsGlb::RendreDescriptifsNoeudsLibres();
        qint32 rang = 0;
        for (qint32 i = 0; i < noeuds.Count(); ++i)
            if (TNoeud* nd = noeuds.GetItem(i); nd && nd->NoeudEstSource())
                nd->IxNoeud0 = rang++;
        UO_Barre::PreparerBarresAuCalcul();
        for (TElt* e : UEltsGlb::BarresDuModele)
            if (auto* b = dynamic_cast<TBarre*>(e))
                b->InitResulSec(UO_Chrgt::NbResultats);
        UO_Noeud::PreparerResultatsNoeuds(UO_Chrgt::NbResultats, true);
        ResultantesCas.assign(size_t(std::max(UO_Chrgt::NbResultats, 0)), TResultanteCas{});
    }

    // 4.
    qint32 actifs = 0;
    for (qint32 i = 0; i < noeuds.Count(); ++i) {
        TNoeud* nd = noeuds.GetItem(i);
        if (!nd)
            continue;
        // Numeroter passes over whatever is not -1, so old numbers must go before the chain is
        // built.
        nd->IxNdCal0 = -1;
        if (nd->NoeudEstSource() && nd->ObjetActif())
            ++actifs;
    }
    NoeudsDeCalcul.clear();
    NoeudsDeCalcul.reserve(size_t(actifs));

    // 5.
    if (!NumerotationSansOptimisation)
        OrdonnerParChaine();
    // With NOP every node; otherwise the active nodes that no active element reached, so that
    // none is left without a number (their columns stay empty and the profile reports them).
    for (qint32 i = 0; i < noeuds.Count(); ++i)
        if (TNoeud* nd = noeuds.GetItem(i); nd && nd->NoeudEstSource() && nd->ObjetActif())
            Numeroter(nd);
    NbNoeudsCalcul = qint32(NoeudsDeCalcul.size());

    // 6, 7.
    TableDdl.assign(size_t(NbNoeudsCalcul) * size_t(NbDdlNoeud), 0);
    Progression(QStringLiteral("calcule la topologie de la matrice"));
    // Free DOFs count up from 1 while blocked ones get temporary negative numbers, since their
    // final place depends on the total that is known only after the loop.
    qint32 libre = 1, bloques = 0, ignores = 0;
    NbDdlTotal = 0;
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        const bool interne = nd->typeNdCal != 0;
        const bool appui = !interne && nd->NoeudAppui();
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            qint32& entree = TableDdl[size_t(i0) * size_t(NbDdlNoeud) + size_t(d - 1)];
            if ((nd->CompoActivesN & (1u << (d - 1))) == 0) {
                ++ignores;
                continue;
            }
            // Only a negative support type blocks a DOF; an elastic one stays free and gets its
            // stiffness on the diagonal later. Inner points of a bar are not looked at as
            // supports.
            if (appui && nd->Appui->TypeApp(ComposanteDdl(d)) < 0)
                entree = -(++bloques);
            else
                entree = libre++;
            ++NbDdlTotal;
        }
    }
    // 8.
    if (ignores > 0)
        AjouterRapportExecution(QString::number(ignores) + QStringLiteral(" composantes ignorées"));
    // 9. The first blocked DOF takes the very last number.
    NbDdlBloques = bloques;
    NbInconnues = NbDdlTotal - NbDdlBloques;
    // With 10 equations of which 3 are blocked, -1, -2 and -3 become 10, 9 and 8, leaving 1 to 7
    // free.
    for (qint32& r : TableDdl)
        if (r < 0)
            r = NbDdlTotal + r + 1;
    // The inverse table is filled only now: before the conversion the blocked DOFs would be passed
    // over as negative entries.
    PositionsDdl.assign(size_t(NbDdlTotal) + 1, 0);
    for (size_t p = 0; p < TableDdl.size(); ++p)
        if (TableDdl[p] > 0)
            PositionsDdl[size_t(TableDdl[p])] = qint32(p + 1);

    // 10, 11.
    MatriceRigidite = std::make_unique<TMatSky>(QStringLiteral("matrig"), NbDdlTotal);
    Progression(QStringLiteral("calcul des hauteurs colonnes"));
    TElements& elts = *UO_Elts::ElementsCourants;
    std::vector<qint32> liste, numeros;
    TMotif motif;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TElt* e = elts.GetItem(i);
        if (!e || !e->ObjetActif())
            continue;
        if (TBarre* barre = BarreDecoupee(e)) {
            // Each sub-bar couples its own two nodes only; taking the bar's end nodes together
            // would give taller columns and miss the inner points.
            for (const TSousBarre& sb : barre->SousBarres) {
                liste = {IndexCalcul(sb.NoeudsSB[0]), IndexCalcul(sb.NoeudsSB[1])};
                HauteursListe(liste, numeros, motif);
            }
        } else {
            liste.clear();
            PourNoeudsElement(e, [&](TNoeud* nd) { liste.push_back(nd->IxNdCal0); });
            HauteursListe(liste, numeros, motif);
        }
    }
    // 12.
    if (NoeudsLiesPresents) {
        Progression(QStringLiteral("calcul des dépendances"));
        // The penalty terms of AjouterDependances fall between a node and its master, which no
        // element need connect, so their cells are provided here.
        for (qint32 i = 0; i < noeuds.Count(); ++i) {
            TNoeud* nd = noeuds.GetItem(i);
            if (!nd)
                continue;
            for (qint32 c = 1; c <= 6; ++c)
                if (TNoeud* maitre = nd->NdMaitre[size_t(c - 1)]) {
                    liste = {IndexCalcul(nd), IndexCalcul(maitre)};
                    HauteursListe(liste, numeros, motif);
                }
        }
    }
    // 13.
    const bool creuse = StockageCreux(MatriceRigidite->NbElts());
    if (creuse) {
        // The compressed form needs to know which cells exist, so it gets the same lists that
        // raised the heights, before InitCiel.
        MatriceRigidite->RendreCreuse();
        for (size_t l = 0; l + 1 < motif.debuts.size(); ++l)
            MatriceRigidite->AjouterListeCreuse(motif.numeros.data() + motif.debuts[l],
                                                qint32(motif.debuts[l + 1] - motif.debuts[l]));
    }
    motif = {};
    MatriceRigidite->InitCiel();

    // 14.
    using KQZR::Utils::EntierSepMilliers;
    Progression(QStringLiteral(" nombre de noeuds           : ") + EntierSepMilliers(NbNoeudsCalcul));
    Progression(QStringLiteral(" nombre d'éléments          : ") + EntierSepMilliers(elts.Count()));
    Progression(QStringLiteral(" nombre d'inconnues         : ") + EntierSepMilliers(NbInconnues));
    Progression(QStringLiteral(" nombre de degrés bloqués   : ") + EntierSepMilliers(NbDdlBloques));
    if (EtatEtude == 0) {
        const qint64 nbElts = MatriceRigidite->NbValeursStockees();
        Progression(QStringLiteral(" taille de la matrice       : ") + EntierSepMilliers(8 * nbElts) +
                    QStringLiteral(" octets"));
        const double taux = nbElts > 0 ? double(NbDdlTotal) * double(NbDdlTotal) / double(nbElts) : 0.0;
        Progression(QString::asprintf(" taux de compression        : %.1f", taux));
        if (creuse)
            Progression(QStringLiteral(" stockage creux, profil     : ") +
                        EntierSepMilliers(8 * MatriceRigidite->NbElts()) + QStringLiteral(" octets"));
        Progression(QStringLiteral(" taille des vecteurs charge : ") +
                    EntierSepMilliers(8 * qint64(NbDdlTotal) * NbCasCalcules) + QStringLiteral(" octets"));
    }
}

} // namespace MVOCONS

namespace MVOCONS {

namespace {

void Rapport(const QString& ligne)
{
    if (RapportActif)
        AjouterRapportExecution(ligne);
}

void Avancer(double v)
{
    if (UGlobAnalyse::ProcAvct)
        UGlobAnalyse::ProcAvct(v);
}

void DebutAvancement(double maxi)
{
    if (UGlobAnalyse::ProcDebutAvct)
        UGlobAnalyse::ProcDebutAvct(maxi);
}

void FinAvancement()
{
    if (UGlobAnalyse::ProcFinAvct)
        UGlobAnalyse::ProcFinAvct();
}

// Every mass vector's first NbInconnues values, for the dump.
std::vector<TMatMasses*> DefinitionsMasses()
{
    // A missing provider is signalled as error 103 and counts as no mass definitions, so the
    // callers' loops simply do not run.
    if (!FonctionMatricesMasses) {
        Uerr::SignalerErreur(103, QStringLiteral("MASSES :  "), QStringLiteral(" liste des matrices masses"));
        return {};
    }
    return FonctionMatricesMasses();
}

} // namespace

QString FichierMatriceDependances()
{
    const QString dossier = FonctionDossierTemporaire ? FonctionDossierTemporaire() : QDir::tempPath();
    return QDir(dossier).filePath(QStringLiteral("matrigdep.tmp"));
}

// Adds the elastic matrix, the geometric one or both to matrice without clearing it first. caleff
// is handed on to the elements and decides whether the UMatTrans assembly is opened.
void ConstruireMatrice(bool rigidite, bool geometrique, TMatSky& matrice, bool caleff)
{
    QString quoi;
    if (rigidite && geometrique)
        quoi = QStringLiteral("de rigidité+géométrique");
    else if (geometrique)
        quoi = QStringLiteral("géométrique");
    else
        quoi = QStringLiteral("de rigidité");
    Progression(QStringLiteral(">>>construction de la matrice ") + quoi);
    TElements& elts = *UO_Elts::ElementsCourants;
    const qint32 ne = elts.Count();
    if (caleff)
        UMatTrans::DebuterAssemblage();
    DebutAvancement(ne);
    qint32 ignores = 0;
    try {
        for (qint32 i = 0; i < ne; ++i) {
            Avancer(i + 1);
            TElt* e = elts.GetItem(i);
            if (!e)
                continue;
            if (!e->ObjetActif()) {
                ++ignores;
                continue;
            }
            if (rigidite) {
                TMatSky* amort = nullptr;
                // An ixAmort0 that is negative or past the list means no damping matrix for this
                // element; the stiffness is assembled either way.
                if (e->ixAmort0 >= 0 && size_t(e->ixAmort0) < MatricesRigidite.size())
                    amort = MatricesRigidite[size_t(e->ixAmort0)].get();
                e->CalculerEtAssembler(0, &matrice, amort, caleff);
            }
            if (geometrique)
                e->CalculerEtAssembler(1, &matrice, nullptr, caleff);
        }
    } catch (...) {
        // The assembly and the progress display must be closed on an error too, before it goes on
        // to the caller.
        UMatTrans::TerminerAssemblage();
        FinAvancement();
        throw;
    }
    UMatTrans::TerminerAssemblage();
    FinAvancement();
    if (ignores > 0)
        Progression(QStringLiteral("   ( ") + QString::number(ignores) +
                    QStringLiteral(" éléments ignorés )"));
    if (!rigidite)
        return;
    ErreursDiagonale.clear();
    // Cell 1 of a column is its diagonal. Exactly zero leaves the free DOF without element
    // stiffness; springs and penalties are added later and do not count here. Errors are shown,
    // not thrown, so the caller goes on.
    for (qint32 r = 1; r <= NbInconnues && r <= matrice.NbCols(); ++r)
        if (matrice.GetCellSky(r, 1) == 0)
            ErreursDiagonale += TexteErreurDdl(r) + QStringLiteral("\r\n");
    if (!ErreursDiagonale.isEmpty()) {
        if (ProcAfficherErreursDiagonale) {
            ProcAfficherErreursDiagonale(ErreursDiagonale);
        } else {
            KQZR::Utils::TDemandeMessage m;
            m.Titre = QStringLiteral("Erreurs relevées dans la constitution de la matrice de rigidité");
            m.Texte = ErreursDiagonale;
            KQZR::Utils::AfficherMessage(m);
        }
    }
}

void AjouterChargesNoeuds()
{
    Progression(QStringLiteral(">>>ajoute charges aux noeuds"));
    DebutAvancement(NbNoeudsCalcul);
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        Avancer(i0 + 1);
        TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd || nd->typeNdCal != 0)
            continue;
        for (qint32 k = 0; k < nd->PCharges->Count(); ++k) {
            auto* ec = dynamic_cast<TElCharN*>(static_cast<TObjXQ*>(nd->PCharges->Items(k)));
            if (!ec || (ec->TyCh != UO_ElChar::chNoeud && ec->TyCh != UO_ElChar::chDeplacement))
                continue;
            UC_Charges::AjouterChargeNodale(static_cast<const TChrgt*>(ec->FCha), ec->F,
                                            ec->TyCh == UO_ElChar::chNoeud, 1.0, i0);
        }
    }
    FinAvancement();
}

// A positive support type is the elastic counterpart of the negative one that NumeroterSysteme
// blocks, so r is a free equation and k belongs on its diagonal.
void PourChaqueAppuiElastique(const std::function<void(qint32 r, double k)>& appui)
{
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd || nd->typeNdCal != 0 || !nd->NoeudAppui())
            continue;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 c = ComposanteDdl(d), r = NumeroDdl(i0, d);
            if (r > 0 && nd->Appui->TypeApp(c) > 0)
                appui(r, nd->Appui->CoRigApp(c));
        }
    }
}

void AjouterAppuisElastiques(TMatSky& matrice)
{
    Progression(QStringLiteral(">>>ajoute appuis élastiques . . ."));
    PourChaqueAppuiElastique([&](qint32 r, double k) { *matrice.PCellSky(r, 1) += k; });
}

double PenaliteDependances = 0;

// Ties each linked DOF to its master by a very stiff spring. L holds the loads, in m columns; the
// matrix must already hold elements and supports, since its diagonal sets the penalty.
void AjouterDependances(TFMatrix& L, qint32 m)
{
    NbNoeudsLies = 0;
    PenaliteDependances = 0;
    if (!NoeudsLiesPresents)
        return;
    Progression(QStringLiteral(">>>ajoute dépendances . . . "));
    TMatSky& K = *MatriceRigidite;
    // Saved before the penalties go in, so the file holds the matrix without them.
    EnregistrerMatriceRigidite(K, FichierMatriceDependances());
    double dmax = 0;
    for (qint32 r = 1; r <= NbInconnues; ++r)
        dmax = std::max(dmax, K.GetCellSky(r, 1));
    // Large against the free diagonals, so linked displacements come out almost equal: a largest
    // diagonal of 2e6 gives p = 2e11.
    const double p = 1e5 * dmax;
    PenaliteDependances = p;
    // Each node gets a block of NbDdlNoeud rows, linked or not: with 6 DOFs per node, PosDepLie1 =
    // 3 and d = 2 land on row 2 x 6 + 2 = 14.
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0)
        NoeudsDeCalcul[size_t(i0)].Noeud->PosDepLie1 = i0 + 1;
    NbNoeudsLies = NbNoeudsCalcul;
    UMatriceFortran2::LibererMatrice(MatVecChDepLies);
    UMatriceFortran2::CreerMatrice(MatVecChDepLies, QStringLiteral("MatVecChDepLies"),
                                   UMatriceFortran2::tmDouble, NbNoeudsLies * NbDdlNoeud, std::max(m, 1));
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd->NdLie)
            continue;
        for (qint32 j = 1; j <= m; ++j)
            for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                const qint32 r = NumeroDdl(i0, d);
                if (r >= 1 && r <= L.nli)
                    *UMatriceFortran2::PCellMatD(MatVecChDepLies, (nd->PosDepLie1 - 1) * NbDdlNoeud + d, j) =
                        -*UMatriceFortran2::PCellMatD(L, r, j);
            }
    }
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        // Slots are created only while the list is empty, so results already stored there survive
        // a repeated call.
        if (nd && nd->NdLie && nd->DRN && nd->DRN->ResulLies.empty())
            nd->DRN->ResulLies.assign(size_t(std::max(UO_Chrgt::NbResultats, 0)), TV6R{});
    }
    // A spring between r and s: p on both diagonals and -p off the diagonal, so it resists only
    // their difference. The smaller number is the row, as only the upper triangle is addressed.
    PourChaqueCouplageLie([&](qint32 r, qint32 s) {
        *K.PCellSky(r, 1) += p;
        *K.PCellSky(s, 1) += p;
        *K.PCellStd(std::min(r, s), std::max(r, s)) -= p;
    });
}

void PourChaqueCouplageLie(const std::function<void(qint32 r, qint32 s)>& couplage)
{
    for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
        const TNoeud* nd = NoeudsDeCalcul[size_t(i0)].Noeud;
        if (!nd || !nd->NdLie)
            continue;
        for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
            const qint32 c = ComposanteDdl(d), r = NumeroDdl(i0, d);
            TNoeud* maitre = nd->NdMaitre[size_t(c - 1)];
            if (r <= 0 || !maitre)
                continue;
            maitre = UO_Noeud::NoeudOuSource(maitre);
            if (maitre->IxNdCal0 < 0)
                continue;
            const qint32 s = NumeroDdl(maitre->IxNdCal0, d);
            // With s equal to r the three penalty terms would leave +p on the diagonal and hold
            // the DOF to the ground.
            if (s > 0 && s != r)
                couplage(r, s);
        }
    }
}

void AjouterChargeMasse(double* masses, const TChrgt* cas, double facteur)
{
    if (!cas || cas->IxCal1 < 1 || cas->IxCal1 > MatVecCh.nco)
        return;
    const double* col = UMatriceFortran2::PCellMatD(MatVecCh, 1, cas->IxCal1);
    for (qint32 r = 0; r < NbDdlTotal; ++r)
        masses[r] += facteur / 9.81 * col[r];
}

// Works from the finished load columns, then applies imposed values in the order of the
// definition's list, so a later entry overrides an earlier one.
void CalculerMatricesMasses()
{
    Progression(QStringLiteral(">>>calcul des matrices masses . . ."));
    for (TMatMasses* mm : DefinitionsMasses()) {
        if (!mm)
            continue;
        Progression(QStringLiteral("  matrice n° ") + QString::number(mm->NumExOXQ));
        UMatriceFortran2::LibererVecteur(mm->MMVmasses);
        UMatriceFortran2::CreerVecteur(mm->MMVmasses, QStringLiteral("MMVmasses"), UMatriceFortran2::tmDouble,
                                       std::max(NbDdlTotal, 1));
        double* masses = mm->MMVmasses.VcD;
        if (TCombi* cmb = mm->MMCombiMasses) {
            // CalVecCombi runs before CMulGlb is read. CMulGlb is used from index 1; if it is
            // empty, the case and factor pairs of the combination are taken instead.
            cmb->CalVecCombi();
            const std::vector<double>& g = cmb->CMulGlb;
            if (!g.empty()) {
                for (size_t j = 1; j < g.size(); ++j)
                    if (g[j] != 0)
                        AjouterChargeMasse(masses, UO_Chrgt::IxCh2Chrgt(qint32(j)), g[j]);
            } else {
                for (size_t j = 0; j < cmb->CasK.size() && j < cmb->CMul.size(); ++j)
                    if (cmb->CMul[j] != 0)
                        AjouterChargeMasse(masses, cmb->CasK[j], cmb->CMul[j]);
            }
        }
        // The mass of the reference DOF goes to every translation of the node.
        qint32 ref = mm->MMComposanteDesMasses0 + 1;
        // The setting counts from 0. A structure kind other than 3 uses position 2 for any setting
        // from 0 up; the result is then brought into 1..NbDdlNoeud.
        if (TypeStructure != 3 && ref > 0)
            ref = 2;
        ref = std::clamp(ref, 1, NbDdlNoeud);
        for (qint32 i0 = 0; i0 < NbNoeudsCalcul; ++i0) {
            const qint32 b = NumeroDdl(i0, ref);
            if (b <= 0)
                continue;
            // Read before the inner loop overwrites that entry. With two translations, the values
            // 0, 5, 0.2 and position 2 give 5, 5, 0.
            const double m = masses[b - 1];
            for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                const qint32 c = NumeroDdl(i0, d);
                if (c >= 1)
                    masses[c - 1] = d <= NbTranslations ? m : 0.0;
            }
        }
        for (const TMasseImposee& mi : mm->MMMassesImposees) {
            if (mi.AxeIgnore1 > 0 && mi.cde == 213) {
                // The axis (1 X, 2 Y, 3 Z) at its DOF position: Z is position 2 of a plane with Z up.
                qint32 d = 0;
                for (qint32 k = 1; k <= NbDdlNoeud; ++k)
                    if (ComposanteDdl(k) == mi.AxeIgnore1)
                        d = k;
                for (qint32 i0 = 0; d > 0 && i0 < NbNoeudsCalcul; ++i0)
                    if (const qint32 r = NumeroDdl(i0, d); r >= 1)
                        masses[r - 1] = 0;
                continue;
            }
            if (mi.cde != 1066)
                continue;
            KQZR::Utils::ArrayOfInteger numeros;
            UO_Groupe::DevelopperListe(false, mi.LNds, 1, numeros, nullptr);
            const qint32 nombre = qint32(numeros.size());
            if (nombre <= 0)
                Uerr::SignalerErreur(9, QStringLiteral("MASSES :  commande MI "));
            for (qint32 k = 0; k < nombre; ++k) {
                TNoeud* nd = UO_Noeud::TrouverNoeud(numeros[size_t(k)], false, 0);
                if (!nd || nd->NoeudDes() || nd->IxNdCal0 < 0) {
                    Uerr::SignalerErreur(8, QStringLiteral("MASSES :  commande MI "));
                    continue;
                }
                for (qint32 d = 1; d <= NbDdlNoeud; ++d) {
                    const qint32 c = ComposanteDdl(d), r = NumeroDdl(nd->IxNdCal0, d);
                    if (r >= 1 && mi.CompI(c))
                        masses[r - 1] = mi.MasseI(c);
                }
            }
        }
        double total = 0;
        // Blocked equations keep their sign and stay out of the total. The sum runs over DOFs: a
        // mass of 5 on three free translations counts 15.
        for (qint32 r = 0; r < NbInconnues; ++r) {
            masses[r] = std::abs(masses[r]);
            total += masses[r];
        }
        mm->MasseTotale = total;
        if (total == 0)
            Uerr::SignalerErreur(115);
    }
}

// The system's matrix comes from the numbering: assembling without it is a fault of the caller.
static TMatSky& MatriceNumerotee()
{
    if (!MatriceRigidite)
        throw Exception(QStringLiteral("erreur conception : assemblage sans numérotation du système"));
    return *MatriceRigidite;
}

// Needs a fresh numbering: the element stiffness is added to whatever the matrix holds, so a
// second call without NumeroterSysteme would add it twice.
void AssemblerSysteme()
{
    TMatSky& K = MatriceNumerotee();
    if (RapportActif)
        Rapport(QStringLiteral("réservations mémoire"));
    UMatriceFortran2::LibererMatrice(MatVecCh);
    UMatriceFortran2::CreerMatrice(MatVecCh, QStringLiteral("MatVecCh"), UMatriceFortran2::tmDouble,
                                   NbLignesResultat(), std::max(NbCasCalcules, 1));
    ConstruireMatrice(true, false, K, true);
    AjouterChargesNoeuds();
    UC_Maillages::ChargesSurMaillages();
    AjouterAppuisElastiques(K);
    // Masses are drawn from the load columns, so nodal and mesh loads have to be in MatVecCh by
    // now.
    if (MassesPresentes)
        CalculerMatricesMasses();
    if (UO_Chrgt::ChrgtDynamique)
        UC_Charges::VecteursExcitation();
    UMatriceFortran2::RedimMatrice(MatVecCh, NbLignesResultat(), std::max(NbCasCalcules, 1));
    UO_Chrgt::IndexerCasCalcules();
    // Last, because the saved matrix must include the supports, the penalty scale reads the final
    // diagonal, and the loads of linked nodes are copied from the finished columns.
    AjouterDependances(MatVecCh, NbCasCalcules);
    Progression(QStringLiteral(">>>fin construction"));
    using namespace UCalculsTest;
    if (OptionTraceActive(OptionMATRIGGEN))
        AjouterMatSkyTest(K, QStringLiteral("%.6e"), 0.1);
    if (OptionTraceActive(OptionVECCHARGT))
        AjouterColonnesTest(MatVecCh, 1, NbInconnues, QStringLiteral("%.3f"), 0.1);
    if (OptionTraceActive(OptionMASSES)) {
        if (!MassesPresentes)
            Uerr::LeverErreurAnalyse(
                QStringLiteral("le TEST \"MASSES\" n'a pas de sens dans un pb non dynamique"));
        for (TMatMasses* mm : DefinitionsMasses())
            if (mm && mm->MMVmasses.VcD)
                AjouterVecteurTest(mm->MMVmasses, NbInconnues, QStringLiteral("%.3f"), 0.1);
    }
}

// Built from the numbered stiffness matrix, so the same equation numbers apply. The zero-diagonal
// check is made for stiffness only and does not run here.
void ConstruireMatriceGeometrique()
{
    MatriceGeometrique = std::make_unique<TMatSky>(QStringLiteral("matgeom"), MatriceNumerotee(), true);
    ConstruireMatrice(false, true, *MatriceGeometrique, false);
}

// Clearing removes supports and penalties along with the element terms, so both are added again
// after the elastic and geometric parts. As one load column is passed, MatVecChDepLies is
// recreated with one column as well.
void ReassemblerNonLineaire()
{
    TMatSky& K = MatriceNumerotee();
    K.ClearData();
    ConstruireMatrice(true, true, K, false);
    AjouterAppuisElastiques(K);
    AjouterDependances(MatVecChNL, 1);
}

} // namespace MVOCONS
