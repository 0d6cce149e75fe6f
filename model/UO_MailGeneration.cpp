/*
 * Builds regular grids of nodes and cells: a surface ruled between the four sides of a contour,
 * lines or surfaces swept by offsets, radially or about an axis, and surfaces taken from a
 * selection or a volume face. The constructions that own a grid check the source, size the tables
 * with InitTableNoeudsMailles, then store nodes under their (u, v, w) indexes with local
 * coordinates, and create the cells last, since these refer to nodes by index. Source nodes are
 * reused for the starting row or layer. SelectionEnfant differs: it only describes a window on a
 * root mesh.
 */
#include "model/UO_MailGeneration.h"

#include "foundation/UtilsGeom.h"
#include "model/UO_Elts.h"
#include "model/UO_GrilleNoeuds.h"
#include "model/UO_Noeud.h"
#include "study/Uerr.h"

#include <cmath>

using namespace KQZR::UtilsVect;
using namespace UtilsGeom;

namespace UO_MailGeneration {

TFenetreSelection FenetreSelection;

namespace {

constexpr qint32 CodeREGLER = 1018, CodeEXTRUDER = 1022, CodeSELECTION = 1033;

TIdentMaille Ident(qint32 u, qint32 v, qint32 w = 0)
{
    TIdentMaille id;
    id.mailU0 = quint16(u);
    id.mailV0 = quint16(v);
    id.mailW0 = quint16(w);
    return id;
}

TNoeud* NouveauNoeud(const TV3R& p, TObjGraphXQ* parent)
{
    return UO_Noeud::CreerNoeudAuto(p, parent, true);
}

// The origin is o, the X axis goes towards p1 and p2 fixes the XY plane. Points that define no
// frame, such as three in line, end in error 139 before the support is changed.
void FixerRepere(TMailSupportElFis* M, const TV3R& o, const TV3R& p1, const TV3R& p2)
{
    TV3x3R m;
    if (!RepereAxeXPlanXY(m, o, p1, p2, false))
        Uerr::ErreurObjet(M, 139);
    M->MSori = o;
    M->RangerMcb(m);
}

// The nodes of a line or contour as a row: a closed line without its repeated end.
std::vector<TNoeud*> NoeudsDeLigne(TObjMail* ligne, bool& fermee)
{
    std::vector<TNoeud*> l = ligne->ListeDesNoeuds();
    fermee = ligne->LigneFermee();
    // The last node is dropped only when it is the same object as the first; fermee still reports
    // the closure, so the callers add the cell that joins the last node to the first.
    if (fermee && l.size() > 1 && l.front() == l.back())
        l.pop_back();
    return l;
}

// Row 0 of a sweep: the line's nodes, x their distance along it.
void RangerRangeeZero(TMailSurface* S, const std::vector<TNoeud*>& L)
{
    double x = 0;
    for (size_t u = 0; u < L.size(); ++u) {
        // Nodes spaced by 3 and then 4 get x = 0, 3 and 7: the row is stored unrolled, whatever
        // its bends in space.
        if (u > 0)
            x += DistV3R(L[u - 1]->Co, L[u]->Co);
        S->RangerNoeudMaillage(L[u], TV3R(x, 0, 0), qint32(u), 0, 0);
    }
}

TObjMail* LigneSource(TMailSupportElFis* M, TObjMail* src)
{
    // Only mesh types 1 and 2 pass. Without a source, the message names the mesh being built
    // instead.
    if (!src || (src->TypeMaillage() != 1 && src->TypeMaillage() != 2))
        Uerr::SignalerErreur(140, QStringLiteral("Objet ") + (src ? src->NumObj(0) : M->NumObj(0)) +
                                      QStringLiteral("  "));
    return src;
}

// The quadrangles of a surface grid of nbmU × nbmV cells, node (u + 1) wrapping on a closed row.
void CellulesGrille(TMailSurface* S, qint32 nbU, qint32 nbmU, qint32 nbmV, bool inverse, bool ferme,
                    const TCourantMaille& c)
{
    for (qint32 v = 0; v < nbmV; ++v)
        for (qint32 u = 0; u < nbmU; ++u) {
            // A closed row has as many cells as nodes: with 4 nodes, cell 3 joins node 3 to node
            // 0. An open row of 4 nodes has 3 cells, so the modulo never acts.
            const qint32 u1 = (u + 1) % nbU;
            const qint32 v1 = ferme && v + 1 == nbmV ? 0 : v + 1;
            // Both orders use the same four corners; the inverse one runs round them the other
            // way, which turns the face over.
            if (inverse)
                S->CreerMailleQuad(u, v, u, v1, u1, v1, u1, v, Ident(u, v), c.ep, c.elfi, c.mat);
            else
                S->CreerMailleQuad(u, v, u1, v, u1, v1, u, v1, Ident(u, v), c.ep, c.elfi, c.mat);
        }
}

} // namespace

void VerifierTypeElFiMaillage(TMailSupportElFis* M, const QString& lettres, qint32 typeCourant)
{
    if (M->OMSuppDescriptif)
        return;
    // The sign is tested before the conversion to size_t, and both tests come before the table is
    // indexed.
    if (typeCourant < 0 || size_t(typeCourant) >= UO_Elts::TypesElementsFinis.size())
        Uerr::SignalerErreur(142);
    const TTypeElFi& t = UO_Elts::TypesElementsFinis[size_t(typeCourant)];
    // The type has to suit both the support, V for a volume and S otherwise, and one of the cell
    // shapes the caller allows in lettres.
    if (t.LiSuVo != (M->MSVolume ? u'V' : u'S') || !lettres.contains(t.maille))
        Uerr::ErreurMaillageElFi(M->NumObj(0), typeCourant);
}

void FixerElFisParMaille(TMailSupportElFis* M, bool quatre)
{
    M->MSNbElFisParMaille = quatre ? 4 : 2;
}

void StockerContourGrille(TMailSurface* S)
{
    S->ndscontour.clear();
    const qint32 nu = S->MSnbndsU, nv = S->MSnbndsV;
    if (nu < 2 || nv < 2)
        return;
    // Each side leaves its last corner to the next one, so no node is repeated: a grid of 4 by 3
    // nodes gives 3 + 2 + 3 + 2 = 10 contour nodes.
    for (qint32 u = 0; u <= nu - 2; ++u)
        S->ndscontour.push_back(S->NoeudMaillage(u, 0, 0));
    for (qint32 v = 0; v <= nv - 2; ++v)
        S->ndscontour.push_back(S->NoeudMaillage(nu - 1, v, 0));
    for (qint32 u = nu - 1; u >= 1; --u)
        S->ndscontour.push_back(S->NoeudMaillage(u, nv - 1, 0));
    for (qint32 v = nv - 1; v >= 1; --v)
        S->ndscontour.push_back(S->NoeudMaillage(0, v, 0));
}

// ---------------------------------------------------------------------------------------------
// REGLER

void Regler(TMailSurface* S, TObjMail* source, const TCourantMaille& c)
{
    const UO_Noeud::TGrilleConfusion grille;
    auto* C = dynamic_cast<TMailContour*>(source);
    if (!C)
        Uerr::SignalerErreur(144);
    S->typsurf = CodeREGLER;
    S->MSsource = C;
    // Opposite sides must carry equal counts for rows and columns to match. A side's count leaves
    // out its end corner, which belongs to the next side: counts of 4 and 3 give 5 by 4 nodes and
    // 12 cells.
    if (C->nbrcotes() != 4 || C->NbNdsCote(2) != C->NbNdsCote(0) || C->NbNdsCote(3) != C->NbNdsCote(1) ||
        C->NbNdsCote(0) < 1 || C->NbNdsCote(1) < 1)
        Uerr::SignalerErreur(134);
    const qint32 nbU = C->NbNdsCote(0) + 1, nbV = C->NbNdsCote(1) + 1;
    if (nbU < 2 || nbV < 2)
        Uerr::ErreurObjet(S, 139);
    S->InitTableNoeudsMailles(nbU, nbU - 1, nbV, nbV - 1, 1, 1);
    // The second node along side 0: the next side's first when side 0 holds one node.
    TNoeud* second = C->NbNdsCote(0) > 1 ? C->NoeudDuCote(0, 1) : C->NoeudDuCote(1, 0);
    FixerRepere(S, C->NoeudDuCote(0, 0)->Co, second->Co, C->NoeudDuCote(2, 0)->Co);
    const TV3x3R m = S->Mcb();
    // Plane coordinates of the grid, border first.
    std::vector<TV2R> P(size_t(nbU * nbV));
    std::vector<TNoeud*> N(size_t(nbU * nbV), nullptr);
    auto ix = [nbU](qint32 u, qint32 v) { return size_t(v * nbU + u); };
    auto poser = [&](qint32 u, qint32 v, TNoeud* nd) {
        N[ix(u, v)] = nd;
        // The local z is dropped: the ruling is computed in the plane of the frame. Border nodes
        // keep their own position in space, while the new inner nodes are created in that plane.
        const TV3R l = PointGlobEnLoc(m, S->MSori, nd->Co);
        P[ix(u, v)] = TV2R(l.x, l.y);
    };
    // Side 2 runs against side 0, hence the descending index. With 5 nodes per row, side 0 fills u
    // = 0 to 3 and side 2 fills u = 4 to 1; the two corners left come from sides 1 and 3.
    for (qint32 k = 0; k < nbU - 1; ++k) {
        poser(k, 0, C->NoeudDuCote(0, k));
        poser(nbU - 1 - k, nbV - 1, C->NoeudDuCote(2, k));
    }
    for (qint32 k = 0; k < nbV - 1; ++k) {
        poser(nbU - 1, k, C->NoeudDuCote(1, k));
        poser(0, nbV - 1 - k, C->NoeudDuCote(3, k));
    }
    // Cumulative arc lengths along the four borders.
    auto cumul = [&](auto point, qint32 n) {
        std::vector<double> s(size_t(n), 0);
        for (qint32 i = 1; i < n; ++i)
            s[size_t(i)] = s[size_t(i - 1)] + DistV2R(point(i - 1), point(i));
        return s;
    };
    const auto sB = cumul([&](qint32 i) { return P[ix(i, 0)]; }, nbU);
    const auto sT = cumul([&](qint32 i) { return P[ix(i, nbV - 1)]; }, nbU);
    const auto sR = cumul([&](qint32 k) { return P[ix(nbU - 1, k)]; }, nbV);
    const auto sL = cumul([&](qint32 k) { return P[ix(0, k)]; }, nbV);
    // A row's shape in the frame of its own chord, the chord scaled to the length lg.
    auto forme = [&](qint32 v, double lg) {
        const TV2R a = P[ix(0, v)], b = P[ix(nbU - 1, v)];
        const TV2R d = DiffV2R(b, a);
        const double l = NormeV2R(d);
        // The factor f brings the chord to lg: a chord of 10 brought to 5 halves a bulge of 2 to
        // 1. A chord of zero length has no direction, so the whole shape shrinks to the origin
        // instead of dividing by zero.
        const double co = l > 0 ? d.x / l : 1, si = l > 0 ? d.y / l : 0, f = l > 0 ? lg / l : 0;
        std::vector<TV2R> r;
        for (qint32 i = 0; i < nbU; ++i) {
            const TV2R q = DiffV2R(P[ix(i, v)], a);
            r.emplace_back(f * (co * q.x + si * q.y), f * (-si * q.x + co * q.y));
        }
        return r;
    };
    const double totL = sL.back(), totR = sR.back();
    // Only inner rows are computed. Rows 0 and nbV - 1 and the two side columns stay as given, so
    // the shapes and arc lengths read here do not change during the loop.
    for (qint32 k = 1; k <= nbV - 2; ++k) {
        const TV2R A = P[ix(0, k)], B = P[ix(nbU - 1, k)];
        const TV2R d = DiffV2R(B, A);
        const double lab = NormeV2R(d);
        const double co = lab > 0 ? d.x / lab : 1, si = lab > 0 ? d.y / lab : 0;
        const auto fB = forme(0, lab), fT = forme(nbV - 1, lab);
        // Progress is measured by arc length along each side, so rows follow the spacing of the
        // border nodes even when the left and right sides are divided differently.
        const double sl = totL > 0 ? sL[size_t(k)] / totL : 0, sr = totR > 0 ? sR[size_t(k)] / totR : 0;
        const double p = 1 - sl, e = 1 - sr;
        const double g = totL + totR > 0 ? (sL[size_t(k)] + sR[size_t(k)]) / (totL + totR) : 0;
        for (qint32 i = 1; i < nbU - 1; ++i) {
            const double tB = sB.back() > 0 ? sB[size_t(i)] / sB.back() : 0;
            const double tT = sT.back() > 0 ? sT[size_t(i)] / sT.back() : 0;
            // The weight w is the share of the bottom shape. With sides of length 10, reached at 2
            // on the left and 4 on the right, p = 0.8, e = 0.6 and g = 0.3; halfway along both
            // borders w = 0.7, so the top shape counts for 0.3.
            const double w = (1 - g) * ((1 - tB) * p + tB * e) + g * ((1 - tT) * p + tT * e);
            const TV2R q = CombiLinV2R(fB[size_t(i)], fT[size_t(i)], w, 1 - w);
            // Turns the blended shape from the chord's frame back to the direction from A to B and
            // moves it to A, so that it meets both side nodes.
            P[ix(i, k)] = TV2R(A.x + co * q.x - si * q.y, A.y + si * q.x + co * q.y);
            N[ix(i, k)] = NouveauNoeud(PointLocEnGlob(m, S->MSori, TV3R(P[ix(i, k)].x, P[ix(i, k)].y, 0)), S);
        }
    }
    for (qint32 v = 0; v < nbV; ++v)
        for (qint32 u = 0; u < nbU; ++u)
            S->RangerNoeudMaillage(N[ix(u, v)], TV3R(P[ix(u, v)].x, P[ix(u, v)].y, 0), u, v, 0);
    CellulesGrille(S, nbU, nbU - 1, nbV - 1, false, false, c);
}

// ---------------------------------------------------------------------------------------------
// EXTRUDER

std::vector<TV3R> DecalagesSur(TObjMail* ligne)
{
    auto* L = dynamic_cast<TMailLigne*>(ligne);
    if (!L)
        Uerr::SignalerErreur(143);
    // A closed line is refused: its end would bring the sweep back onto the starting row.
    if (L->LigneFermee())
        Uerr::ErreurObjet(L, 140);
    std::vector<TV3R> r;
    // Offsets are all measured from the line's first node, which is itself left out: nodes at 0, 2
    // and 5 give 2 and 5. The end node is always added, so the result is never empty.
    const TV3R o = L->NdOE[0]->Co;
    for (TNoeud* nd : L->NdsInt)
        r.push_back(DiffV3R(nd->Co, o));
    r.push_back(DiffV3R(L->NdOE[1]->Co, o));
    return r;
}

namespace {

void BalayerLigne(TMailSurface* S, TObjMail* src, const std::vector<TV3R>& r, const TCourantMaille& c)
{
    bool ferme = false;
    const std::vector<TNoeud*> L = NoeudsDeLigne(LigneSource(S, src), ferme);
    const qint32 nbU = qint32(L.size()), s = qint32(r.size());
    if (nbU < 2)
        Uerr::ErreurObjet(S, 139);
    const qint32 nbmU = ferme ? nbU : nbU - 1;
    S->InitTableNoeudsMailles(nbU, nbmU, s + 1, s, 1, 1);
    // The first offset fixes the plane of the frame, so it must not be parallel to the first
    // segment of the line.
    FixerRepere(S, L[0]->Co, L[1]->Co, SommeV3R(L[0]->Co, r[0]));
    RangerRangeeZero(S, L);
    for (qint32 v = 1; v <= s; ++v) {
        // The offsets are totals from the source row, so the step is the distance between two of
        // them: 2 and then 5 give steps of 2 and 3, and local y values of 2 and 5.
        const double h = DistV3R(r[size_t(v - 1)], v > 1 ? r[size_t(v - 2)] : TV3R{});
        for (qint32 u = 0; u < nbU; ++u) {
            // Local x comes from row 0 and y builds on the row before, so rows have to be filled
            // in ascending order.
            const TV3R l0 = S->GetColocNoeudMaillage(u, 0, 0), lp = S->GetColocNoeudMaillage(u, v - 1, 0);
            TNoeud* nd = NouveauNoeud(SommeV3R(L[size_t(u)]->Co, r[size_t(v - 1)]), S);
            S->RangerNoeudMaillage(nd, TV3R(l0.x, lp.y + h, 0), u, v, 0);
        }
    }
    CellulesGrille(S, nbU, nbmU, s, false, false, c);
    StockerContourGrille(S);
}

void BalayerSurface(TMailVolume* V, TObjMail* src, const std::vector<TV3R>& r, const TCourantMaille& c)
{
    auto* S = dynamic_cast<TMailSurface*>(src);
    if (!S)
        Uerr::SignalerErreur(140, (src ? src->NumObj(0) : QString()) + QStringLiteral(" : "));
    // An irregular surface has no grid to sweep.
    if (!S->MSSuppRegulier)
        Uerr::ErreurObjet(S, 140);
    const qint32 nbU = S->MSnbndsU, nbV = S->MSnbndsV, s = qint32(r.size());
    if (nbU < 2 || nbV < 1)
        Uerr::ErreurObjet(V, 139);
    V->InitTableNoeudsMailles(nbU, S->MSnbmU, nbV, S->MSnbmV, s + 1, s);
    V->RangerMcb(S->Mcb());
    const TV3R o = S->NoeudMaillage(0, 0, 0)->Co;
    FixerRepere(V, o, S->NoeudMaillage(1, 0, 0)->Co, SommeV3R(o, r[0]));
    const TV3x3R m = V->Mcb();
    for (qint32 v = 0; v < nbV; ++v)
        for (qint32 u = 0; u < nbU; ++u) {
            TNoeud* nd = S->NoeudMaillage(u, v, 0);
            // Layer 0 takes the surface's own nodes, so the volume and its source share them; only
            // the layers above get new ones.
            V->RangerNoeudMaillage(nd, PointGlobEnLoc(m, o, nd->Co), u, v, 0);
        }
    double z = 0;
    for (qint32 w = 1; w <= s; ++w) {
        z += DistV3R(r[size_t(w - 1)], w > 1 ? r[size_t(w - 2)] : TV3R{});
        for (qint32 v = 0; v < nbV; ++v)
            for (qint32 u = 0; u < nbU; ++u) {
                const TV3R l0 = V->GetColocNoeudMaillage(u, v, 0);
                // Each layer is offset from the source surface, not from the layer below, as the
                // offsets are totals.
                TNoeud* nd = NouveauNoeud(SommeV3R(S->NoeudMaillage(u, v, 0)->Co, r[size_t(w - 1)]), V);
                V->RangerNoeudMaillage(nd, TV3R(l0.x, l0.y, z), u, v, w);
            }
    }
    for (qint32 k = 0; k < s; ++k)
        for (qint32 j = 0; j < S->MSnbmV; ++j)
            for (qint32 i = 0; i < S->MSnbmU; ++i) {
                // The wrap matters for a source surface closed in u or v, where the last cell
                // returns to index 0.
                const qint32 i1 = (i + 1) % nbU, j1 = (j + 1) % nbV;
                // Four corners in layer k, then the same four in the same order in layer k + 1.
                const std::array<qint32, 24> uvw = {i, j, k,     i, j1, k,     i1, j1, k,     i1, j, k,
                                                    i, j, k + 1, i, j1, k + 1, i1, j1, k + 1, i1, j, k + 1};
                V->CreerMailleCube(uvw, Ident(i, j, k), c.elfi, c.mat);
            }
}

} // namespace

void ExtruderDecalages(TMailSupportElFis* M, TObjMail* source, const std::vector<TV3R>& r,
                       const TCourantMaille& c)
{
    const UO_Noeud::TGrilleConfusion grille;
    M->typsurf = CodeEXTRUDER;
    M->MSsource = source;
    // Tested before the dispatch, because both sweeps read r[0] to set their frame.
    if (r.empty())
        Uerr::SignalerErreur(178);
    if (auto* V = dynamic_cast<TMailVolume*>(M))
        BalayerSurface(V, source, r, c);
    else
        BalayerLigne(static_cast<TMailSurface*>(M), source, r, c);
}

void ExtruderRadial(TMailSurface* S, TObjMail* ligne, const TV3R& P, const TV3R* Q, bool homo,
                    const std::vector<double>& coefs, const TCourantMaille& c)
{
    const UO_Noeud::TGrilleConfusion grille;
    S->typsurf = CodeEXTRUDER;
    S->MSsource = ligne;
    bool ferme = false;
    const std::vector<TNoeud*> L = NoeudsDeLigne(LigneSource(S, ligne), ferme);
    const qint32 nbU = qint32(L.size()), s = qint32(coefs.size());
    if (nbU < 2 || s < 1)
        Uerr::ErreurObjet(S, 139);
    const qint32 nbmU = ferme ? nbU : nbU - 1;
    S->InitTableNoeudsMailles(nbU, nbmU, s + 1, s, 1, 1);
    RangerRangeeZero(S, L);
    for (qint32 v = 1; v <= s; ++v) {
        const double cv = coefs[size_t(v - 1)];
        for (qint32 u = 0; u < nbU; ++u) {
            // With homo each row is scaled from row 0; otherwise it grows from the row before, so
            // the coefficients add up.
            const TV3R b = S->NoeudMaillage(u, homo ? 0 : v - 1, 0)->Co;
            // The centre is P, or with an axis the foot of the perpendicular from b; when P and Q
            // coincide, P is kept.
            TV3R t = P;
            if (Q) {
                const TV3R ax = DiffV3R(*Q, P);
                const double l2 = ProdScalV3R(ax, ax);
                if (l2 > 0)
                    t = SommeV3R(P, MultV3R(ax, ProdScalV3R(DiffV3R(b, P), ax) / l2));
            }
            const TV3R d = DiffV3R(b, t);
            const double h = NormeV3R(d);
            if (!homo && h == 0)
                Uerr::ErreurObjet(S, 139);
            // HOMO: the ratio of the distance to the axis.
            const TV3R p = homo ? SommeV3R(t, MultV3R(d, cv)) : SommeV3R(b, MultV3R(d, cv / h));
            TNoeud* nd = NouveauNoeud(p, S);
            // Both coordinates are running lengths, along the row and along the column, so the
            // neighbours at u - 1 and v - 1 have to be stored first.
            const double lx = u == 0 ? 0
                                     : S->GetColocNoeudMaillage(u - 1, v, 0).x +
                                           DistV3R(p, S->NoeudMaillage(u - 1, v, 0)->Co);
            const double ly =
                S->GetColocNoeudMaillage(u, v - 1, 0).y + DistV3R(p, S->NoeudMaillage(u, v - 1, 0)->Co);
            S->RangerNoeudMaillage(nd, TV3R(lx, ly, 0), u, v, 0);
        }
        // The frame has to wait for row 1, whose first node gives its third point.
        if (v == 1)
            FixerRepere(S, L[0]->Co, L[1]->Co, S->NoeudMaillage(0, 1, 0)->Co);
    }
    CellulesGrille(S, nbU, nbmU, s, true, false, c);
    StockerContourGrille(S);
}

void ExtruderRotation(TMailSurface* S, TObjMail* ligne, const TV3R& P, const TV3R& Q, qint32 n, double angle,
                      const TCourantMaille& c)
{
    const UO_Noeud::TGrilleConfusion grille;
    S->typsurf = CodeEXTRUDER;
    S->MSsource = ligne;
    bool ferme = false;
    const std::vector<TNoeud*> L = NoeudsDeLigne(LigneSource(S, ligne), ferme);
    if (DistV3R(P, Q) <= UO_Noeud::ToleranceConfusion)
        Uerr::SignalerErreur(125);
    // Angle 0 asks for a full turn closed on itself: n = 8 gives steps of an eighth of a turn, 8
    // rows and 8 bands of cells. Otherwise angle is the step of one band, in radians, and n bands
    // need n + 1 rows.
    const bool boucle = angle == 0;
    const double pas = boucle ? 2 * M_PI / n : angle;
    const qint32 nbU = qint32(L.size());
    if (nbU < 2 || n < 1)
        Uerr::ErreurObjet(S, 139);
    // z along P→Q, x towards the first node of the line.
    TV3R z, xv;
    const TV3R d0 = DiffV3R(L[0]->Co, P);
    // Taking the axial part out of d0 leaves the direction square to the axis. It vanishes when
    // the first node lies on the axis, which ends in error 139.
    if (!UnitaireV3R(DiffV3R(Q, P), z) || !UnitaireV3R(DiffV3R(d0, MultV3R(z, ProdScalV3R(d0, z))), xv))
        Uerr::ErreurObjet(S, 139);
    const TV3x3R m(xv, ProdVectV3R(z, xv), z);
    S->MSori = P;
    S->RangerMcb(m);
    const qint32 nbV = boucle ? n : n + 1;
    const qint32 nbmU = ferme ? nbU : nbU - 1;
    S->InitTableNoeudsMailles(nbU, nbmU, nbV, n, 1, 1);
    RangerRangeeZero(S, L);
    for (qint32 v = 1; v < nbV; ++v)
        for (qint32 u = 0; u < nbU; ++u) {
            // Each row is the one before turned by one step about z, so the height along the axis
            // is kept.
            const TV3R l = PointGlobEnLoc(m, P, S->NoeudMaillage(u, v - 1, 0)->Co);
            const double co = std::cos(pas), si = std::sin(pas);
            const TV3R p = PointLocEnGlob(m, P, TV3R(co * l.x - si * l.y, si * l.x + co * l.y, l.z));
            // Here the local y is the angle turned, v times the step, not a length.
            S->RangerNoeudMaillage(NouveauNoeud(p, S),
                                   TV3R(S->GetColocNoeudMaillage(u, v - 1, 0).x, v * pas, 0), u, v, 0);
        }
    for (qint32 v = 1; v <= n; ++v) {
        // On a full turn the last band closes on row 0 instead of a row of its own.
        const qint32 vp = boucle && v == n ? 0 : v;
        for (qint32 u = 0; u < nbmU; ++u) {
            const qint32 u1 = (u + 1) % nbU;
            S->CreerMailleQuad(u, v - 1, u, vp, u1, vp, u1, v - 1, Ident(u, v - 1), c.ep, c.elfi, c.mat);
        }
    }
    StockerContourGrille(S);
}

// ---------------------------------------------------------------------------------------------
// SELECTION

void SelectionEnfant(TMailSurface* S)
{
    auto* sel = dynamic_cast<TMailSurface*>(UO_Maillages::MaillageSelection);
    const TFenetreSelection& f = FenetreSelection;
    if (!sel || !sel->MSSuppRegulier || UO_Maillages::MaillesSelectionnees.empty() || f.nu < 1 || f.nv < 1)
        Uerr::SignalerErreur(149);
    qint32 ou = f.u0, ov = f.v0, ow = 0;
    TMailSupportElFis* racine = sel->CalerSurSource(ou, ov, ow, false);
    // The limits are those of the root mesh, in cells: on a root 10 cells wide, a window of 3
    // starting at 7 fits and one of 4 does not.
    if (ou < 0 || ov < 0 || ou + f.nu > racine->MSnbmU || ov + f.nv > racine->MSnbmV)
        Uerr::SignalerErreur(149);
    S->typsurf = CodeSELECTION;
    S->MSsource = sel;
    racine->EnregistrerEnfant(S);
    S->MSSuppRegulier = true;
    S->MSofsU0 = ou;
    S->MSofsV0 = ov;
    S->MSofsW0 = 0;
    // Nodes exceed cells by one in each direction: a window of 3 by 2 cells has 4 by 3 nodes, 12
    // in all.
    S->MSnbndsU = f.nu + 1;
    S->MSnbndsV = f.nv + 1;
    S->MSnbndsW = 1;
    S->MSnbmU = f.nu;
    S->MSnbmV = f.nv;
    S->MSnbmW = 1;
    S->MSNbNoeuds = S->MSnbndsU * S->MSnbndsV;
    S->MSNbMailles = f.nu * f.nv;
    S->RangerMcb(sel->Mcb());
    // Read only once the link to the root, the offsets and the sizes are set, since this function
    // stores no nodes in S.
    S->MSori = S->NoeudMaillage(0, 0, 0)->Co;
    StockerContourGrille(S);
}

void SelectionFace(TMailSurface* S, TObjMail* volume, qint32 face, const TCourantMaille& c)
{
    auto* V = dynamic_cast<TMailVolume*>(volume);
    if (!V || !V->MSSuppRegulier || V->MSparent || face < 0 || face > 4)
        Uerr::SignalerErreur(149);
    S->typsurf = CodeSELECTION;
    S->MSsource = V;
    const qint32 nU = V->MSnbndsU, nV = V->MSnbndsV, nW = std::max(V->MSnbndsW, 1);
    qint32 na = 0, nb = 0;
    switch (face) {
    case 0:
        na = nU, nb = nV;
        break;
    case 1:
    case 3:
        na = nU, nb = nW;
        break;
    default:
        na = nV, nb = nW;
    }
    if (na < 2 || nb < 2)
        Uerr::SignalerErreur(149);
    // Maps a face's (a, b) to the volume's grid. Face 0 is the last layer; faces 1 to 4 go round
    // the sides, each starting at the corner where the one before ends, which is why 3 and 4 count
    // backwards.
    auto noeud = [&](qint32 a, qint32 b) -> TNoeudMaillage& {
        switch (face) {
        case 0:
            return V->PointeurTempNoeudMaillage(a, b, nW - 1);
        case 1:
            return V->PointeurTempNoeudMaillage(a, 0, b);
        case 2:
            return V->PointeurTempNoeudMaillage(nU - 1, a, b);
        case 3:
            return V->PointeurTempNoeudMaillage(nU - 1 - a, nV - 1, b);
        default:
            return V->PointeurTempNoeudMaillage(0, nV - 1 - a, b);
        }
    };
    // Corners where faces 3 and 4 start: with ref3.x = 10, a node at x = 7 gets 3, so the
    // coordinate grows from 0 along the reversed side.
    const TV3R ref3 = V->GetColocNoeudMaillage(nU - 1, nV - 1, 0),
               ref4 = V->GetColocNoeudMaillage(0, nV - 1, 0);
    S->InitTableNoeudsMailles(na, na - 1, nb, nb - 1, 1, 1);
    for (qint32 b = 0; b < nb; ++b)
        for (qint32 a = 0; a < na; ++a) {
            const TNoeudMaillage& n = noeud(a, b);
            const TV3R l = n.CoUvw;
            TV3R co;
            switch (face) {
            case 0:
                co = l;
                break;
            case 1:
                co = TV3R(l.x, l.z, 0);
                break;
            case 2:
                co = TV3R(l.y, l.z, 0);
                break;
            case 3:
                co = TV3R(ref3.x - l.x, l.z, 0);
                break;
            default:
                co = TV3R(ref4.y - l.y, l.z, 0);
            }
            // The face stores the volume's own nodes, so the two meshes stay joined.
            S->RangerNoeudMaillage(n.NdMa, co, a, b, 0);
        }
    // Follows the storing loop because it reads the nodes back from S.
    FixerRepere(S, S->NoeudMaillage(0, 0, 0)->Co, S->NoeudMaillage(1, 0, 0)->Co,
                S->NoeudMaillage(0, 1, 0)->Co);
    CellulesGrille(S, na, na - 1, nb - 1, false, false, c);
    StockerContourGrille(S);
}

} // namespace UO_MailGeneration
