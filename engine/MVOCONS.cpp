#include "engine/MVOCONS.h"

#include "engine/MVOCAGL.h"
#include "engine/UMatSky.h"
#include "foundation/KQZR.Utils.h"
#include "language/UGlobAnalyse.h"
#include "language/Uerr.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Elts.h"
#include "model/UO_Noeud.h"

#include <algorithm>
#include <limits>

using namespace MVOCAGL;

namespace MVOCONS {

QString ErreursDiagonale;

namespace {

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
        if (etiquette[size_t(queue)] > Limite - 2 * Pas)
            Etaler(queue);
        precedent[size_t(x)] = queue;
        suivant[size_t(queue)] = x;
        etiquette[size_t(x)] = std::min(etiquette[size_t(queue)] + Pas,
                                        etiquette[size_t(queue)] + (Limite - etiquette[size_t(queue)]) / 2);
        queue = x;
    }

    void InsererAvant(qint32 x, qint32 y)
    {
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

    qint64 Etiquette(qint32 x) const { return etiquette[size_t(x)]; }
    qint32 Tete() const { return tete; }
    qint32 Suivant(qint32 x) const { return suivant[size_t(x)]; }

private:
    static constexpr qint64 Pas = qint64(1) << 32;
    static constexpr qint64 Limite = qint64(1) << 62;

    qint64 Borne(qint32 x, qint64 defaut) const { return x >= 0 ? etiquette[size_t(x)] : defaut; }

    // Spreads the labels of a window around y evenly between its outer neighbours.
    void Etaler(qint32 y)
    {
        qint32 a = y, b = y;
        qint64 compte = 1;
        for (qint64 k = 1;; k *= 2) {
            for (qint64 i = 0; i < k && precedent[size_t(a)] >= 0; ++i, ++compte)
                a = precedent[size_t(a)];
            for (qint64 i = 0; i < k && suivant[size_t(b)] >= 0; ++i, ++compte)
                b = suivant[size_t(b)];
            const qint64 bas = Borne(precedent[size_t(a)], 0);
            const qint64 haut = Borne(suivant[size_t(b)], Limite);
            const bool tout = precedent[size_t(a)] < 0 && suivant[size_t(b)] < 0;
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

// The nodes of an element in numbering order: a bar's start node, its inner calculation points,
// its end node.
template <typename F> void PourNoeudsNumerotation(TElt* e, F&& f)
{
    auto* barre = e->EltElFi ? nullptr : dynamic_cast<TBarre*>(e);
    if (!barre || barre->SousBarres.empty()) {
        PourNoeudsElement(e, f);
        return;
    }
    if (TNoeud* nd = Source(barre->Nds[0]))
        f(nd);
    for (size_t k = 0; k + 1 < barre->SousBarres.size(); ++k)
        if (TNoeud* nd = barre->SousBarres[k].NoeudsSB[1])
            f(nd);
    if (TNoeud* nd = Source(barre->Nds[1]))
        f(nd);
}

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
    for (qint32 i = chaine.Tete(); i >= 0; i = chaine.Suivant(i))
        PourNoeudsNumerotation(elts.GetItem(i), Numeroter);
}

// The equation numbers of the given calculation nodes raise the heights of their columns.
void HauteursListe(const std::vector<qint32>& noeuds0, std::vector<qint32>& numeros)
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
    for (qint32 r : numeros)
        MatriceRigidite->MinHtCol(r, r - smin + 1);
}

qint32 IndexCalcul(TNoeud* nd)
{
    nd = Source(nd);
    return nd ? nd->IxNdCal0 : -1;
}

} // namespace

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
    for (qint32& r : TableDdl)
        if (r < 0)
            r = NbDdlTotal + r + 1;
    PositionsDdl.assign(size_t(NbDdlTotal) + 1, 0);
    for (size_t p = 0; p < TableDdl.size(); ++p)
        if (TableDdl[p] > 0)
            PositionsDdl[size_t(TableDdl[p])] = qint32(p + 1);

    // 10, 11.
    MatriceRigidite = std::make_unique<TMatSky>(QStringLiteral("matrig"), NbDdlTotal);
    Progression(QStringLiteral("calcul des hauteurs colonnes"));
    TElements& elts = *UO_Elts::ElementsCourants;
    std::vector<qint32> liste, numeros;
    for (qint32 i = 0; i < elts.Count(); ++i) {
        TElt* e = elts.GetItem(i);
        if (!e || !e->ObjetActif())
            continue;
        auto* barre = e->EltElFi ? nullptr : dynamic_cast<TBarre*>(e);
        if (barre && !barre->SousBarres.empty()) {
            for (const TSousBarre& sb : barre->SousBarres) {
                liste = {IndexCalcul(sb.NoeudsSB[0]), IndexCalcul(sb.NoeudsSB[1])};
                HauteursListe(liste, numeros);
            }
        } else {
            liste.clear();
            PourNoeudsElement(e, [&](TNoeud* nd) { liste.push_back(nd->IxNdCal0); });
            HauteursListe(liste, numeros);
        }
    }
    // 12.
    if (NoeudsLiesPresents) {
        Progression(QStringLiteral("calcul des dépendances"));
        for (qint32 i = 0; i < noeuds.Count(); ++i) {
            TNoeud* nd = noeuds.GetItem(i);
            if (!nd)
                continue;
            for (qint32 c = 1; c <= 6; ++c)
                if (TNoeud* maitre = nd->NdMaitre[size_t(c - 1)]) {
                    liste = {IndexCalcul(nd), IndexCalcul(maitre)};
                    HauteursListe(liste, numeros);
                }
        }
    }
    // 13.
    MatriceRigidite->InitCiel();

    // 14.
    using KQZR::Utils::EntierSepMilliers;
    Progression(QStringLiteral(" nombre de noeuds           : ") + EntierSepMilliers(NbNoeudsCalcul));
    Progression(QStringLiteral(" nombre d'éléments          : ") + EntierSepMilliers(elts.Count()));
    Progression(QStringLiteral(" nombre d'inconnues         : ") + EntierSepMilliers(NbInconnues));
    Progression(QStringLiteral(" nombre de degrés bloqués   : ") + EntierSepMilliers(NbDdlBloques));
    if (EtatEtude == 0) {
        const qint64 nbElts = MatriceRigidite->NbElts();
        Progression(QStringLiteral(" taille de la matrice       : ") + EntierSepMilliers(8 * nbElts) +
                    QStringLiteral(" octets"));
        const double taux = nbElts > 0 ? double(NbDdlTotal) * double(NbDdlTotal) / double(nbElts) : 0.0;
        Progression(QString::asprintf(" taux de compression        : %.1f", taux));
        Progression(QStringLiteral(" taille des vecteurs charge : ") +
                    EntierSepMilliers(8 * qint64(NbDdlTotal) * NbCasCalcules) + QStringLiteral(" octets"));
    }
}

} // namespace MVOCONS

// Stand-ins until the assembly lands in this module.
namespace MVOCONS {
namespace {
[[noreturn]] void NonImplante(const char* routine)
{
    Uerr::SignalerErreur(103,
                         QStringLiteral("MVOCONS::") + QString::fromLatin1(routine) + QStringLiteral("  "));
    Uerr::Abandonner();
}
} // namespace
void AssemblerSysteme()
{
    NonImplante("AssemblerSysteme");
}
void ConstruireMatrice(bool, bool, TMatSky&, bool)
{
    NonImplante("ConstruireMatrice");
}
void ConstruireMatriceGeometrique()
{
    NonImplante("ConstruireMatriceGeometrique");
}
void ReassemblerNonLineaire()
{
    NonImplante("ReassemblerNonLineaire");
}
void AjouterChargesNoeuds()
{
    NonImplante("AjouterChargesNoeuds");
}
void AjouterAppuisElastiques(TMatSky&)
{
    NonImplante("AjouterAppuisElastiques");
}
void AjouterDependances(TFMatrix&, qint32)
{
    NonImplante("AjouterDependances");
}
void CalculerMatricesMasses()
{
    NonImplante("CalculerMatricesMasses");
}
void AjouterChargeMasse(double*, const TChrgt*, double)
{
    NonImplante("AjouterChargeMasse");
}
} // namespace MVOCONS
