/*
 * Fills a flat contour with triangles by an advancing front, and cuts a contour out of a surface
 * already meshed. A front is a closed ring of doubly linked points in the surface's local
 * coordinates; TFront owns the points, and the triangles go into the surface. ResoudreFront works
 * through a stack of rings, and ResoudreAnneau shrinks each one by cutting a corner, linking to a
 * nearby point or adding a new point, relaxing its criteria when a turn creates nothing.
 * MaillerContour sets the surface's axes, then resolves a single ring. DecouperSurface removes the
 * cells near the contour, joins the border of the hole to the contour by a double bridge and
 * resolves the resulting ring.
 */
#include "model/UO_Front.h"

#include "foundation/KQZR.Utils.h"
#include "foundation/UtilsGeom.h"
#include "model/UO_GrilleNoeuds.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

using namespace KQZR::UtilsVect;
using namespace UtilsGeom;

namespace UO_Front {

double AngleFront(const TV2R& A, const TV2R& B, const TV2R& C)
{
    // A full turn is brought back to 0, so that aligned directions read as a null angle and not as
    // a very open one.
    double a = AngleTroisPoints(A, B, C, true);
    if (a >= 2 * M_PI)
        a -= 2 * M_PI;
    return a;
}

double QualiteTriangle(const TV2R& A, const TV2R& B, const TV2R& C, double amin)
{
    const double a[3] = {AngleFront(C, B, A), AngleFront(B, A, C), AngleFront(A, C, B)};
    double q = 0;
    for (double x : a) {
        // A flat or reflex angle, or one not above amin, refuses the triangle.
        if (x >= M_PI || x <= amin)
            return -1;
        // Sum of the relative gaps to about 60°, so lower is better: a right isosceles triangle
        // gives 0.5 + 0.25 + 0.25 = 1. Three times 1.047 is slightly less than π, so even an
        // equilateral triangle scores just above 0 and callers can test > 0 for validity.
        q += std::abs(x / 1.047 - 1);
    }
    return q;
}

TV2R PointApex(const TV2R& A, const TV2R& B, double l)
{
    const TV2R d = DiffV2R(B, A);
    const double n = NormeV2R(d);
    const TV2R m = MultV2R(SommeV2R(A, B), 0.5);
    // The point lies at distance l to the left of A towards B: A(0,0), B(2,0) and l = 1 give
    // (1,1). Coincident points have no normal, and their midpoint is returned.
    return n > 0 ? TV2R(m.x - l * d.y / n, m.y + l * d.x / n) : m;
}

} // namespace UO_Front

using namespace UO_Front;

namespace {

// The nearest ring point to P from R1 up to the one before R2, points at distance 0 ignored.
TPtFront* PointLePlusProche(const TV2R& P, TPtFront* R1, TPtFront* R2, double& dist)
{
    TPtFront* best = nullptr;
    dist = std::numeric_limits<double>::max();
    // When R1 is R2 the range is empty: the result is null and dist keeps the largest double. This
    // is the case of a ring of three in ResoudreAnneau.
    for (TPtFront* q = R1; q && q != R2; q = q->psvt) {
        const double d = DistV2R(P, q->copf);
        if (d > 0 && d < dist) {
            dist = d;
            best = q;
        }
        if (q->psvt == R1)
            break;
    }
    return best;
}

bool SegmentCoupeFront(const TV2R& A, const TV2R& B, TPtFront* R1, TPtFront* R2)
{
    // The last segment tested ends at R2. With a null R2 the whole ring is tested, the closing
    // segment included.
    for (TPtFront* q = R1; q && q != R2; q = q->psvt) {
        if (CroisementSegments(A, B, q->copf, q->psvt->copf))
            return true;
        if (q->psvt == R1)
            break;
    }
    return false;
}

double DistanceDroite(const TV2R& P, const TV2R& A, const TV2R& B)
{
    const TV2R d = DiffV2R(B, A);
    const double n = NormeV2R(d);
    // Distance to the infinite line, not to the segment: callers first check that the foot of the
    // perpendicular falls between A and B.
    return n > 0 ? std::abs(ProdVectV2R(d, DiffV2R(P, A))) / n : DistV2R(P, A);
}

double EcartAuFront(const TV2R& M, TPtFront* R1, TPtFront* R2)
{
    double e = std::numeric_limits<double>::max();
    for (TPtFront* q = R1; q && q != R2; q = q->psvt) {
        e = std::min(e, DistV2R(M, q->copf));
        const double b = DistV2R(q->copf, q->psvt->copf);
        // Both distances below the segment length put the foot of the perpendicular inside the
        // segment. For (0,0)-(4,0) and M(2,1) both are 2.24 < 4, and the distance 1 to the line is
        // used.
        if (DistV2R(q->copf, M) < b && DistV2R(q->psvt->copf, M) < b)
            e = std::min(e, DistanceDroite(M, q->copf, q->psvt->copf));
        if (q->psvt == R1)
            break;
    }
    return e;
}

double EcartCorde(TPtFront* prev, TPtFront* next)
{
    const double c = DistV2R(prev->copf, next->copf);
    double e = std::numeric_limits<double>::max();
    // Walks the ring outside the corner. The -1 for a crossing falls below the caller's corde / 2
    // limit and so refuses the cut; the largest double, when no point is near the chord, accepts
    // it.
    for (TPtFront* q = next->psvt; q && q != prev; q = q->psvt) {
        if (CroisementSegments(prev->copf, next->copf, q->copf, q->psvt->copf))
            return -1;
        if (DistV2R(prev->copf, q->copf) < c && DistV2R(next->copf, q->copf) < c)
            e = std::min(e, DistanceDroite(q->copf, prev->copf, next->copf));
    }
    return e;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFront

TFront::TFront(const std::vector<TNoeud*>& Nds, TMailSurface* Su, bool enregistrernoeuds,
               const UO_MailGeneration::TCourantMaille& c)
    : SurfF(Su), Courant(c)
{
    ViderBoite();
    TPtFront* premier = nullptr;
    TPtFront* dernier = nullptr;
    for (TNoeud* nd : Nds) {
        const TV3R l = Su->CooLocSurf3(nd);
        // AjouterTriangle finds nodes by their index in the surface's table, so each one must be
        // there before the first triangle. A caller that passes false vouches that they are.
        if (enregistrernoeuds && IndexNoeud(nd) < 0)
            Su->RangerNoeudMaillage(nd, TV3R(l.x, l.y, 0), 0, 0, 0);
        TPtFront* p = CreerSeg(dernier, nullptr, nd, TV2R(l.x, l.y), 0);
        if (dernier)
            dernier->psvt = p;
        else
            premier = p;
        dernier = p;
    }
    // Closes the ring. A single node becomes its own neighbour; an empty list leaves front null.
    if (premier) {
        premier->pprec = dernier;
        dernier->psvt = premier;
    }
    front = premier;
}

TFront::~TFront()
{
    // The report is dropped here; a caller that wants it must call Clear itself beforehand.
    Clear();
}

void TFront::ViderBoite()
{
    Xmin = Ymin = std::numeric_limits<double>::max();
    Xmax = Ymax = std::numeric_limits<double>::min();
}

void TFront::Etendre(const TV2R& p)
{
    Xmin = std::min(Xmin, p.x);
    Xmax = std::max(Xmax, p.x);
    Ymin = std::min(Ymin, p.y);
    Ymax = std::max(Ymax, p.y);
}

QString TFront::Clear()
{
    QString r;
    for (const auto& p : pts)
        if (p->ntri != 2)
            r += QString::asprintf("erreur libération %d, i=%d", p->nd ? p->nd->NumExOXQ : 0, p->ntri) +
                 QStringLiteral("\r\n");
    pts.clear();
    front = nullptr;
    ViderBoite();
    return r;
}

qint32 TFront::IndexNoeud(TNoeud* nd)
{
    // The index stored in the node is a hint, trusted only if the table really holds this node
    // there; otherwise the table is searched.
    const qint32 i = nd->IxNoeud0;
    if (i >= 0 && i < SurfF->MSNbNoeuds && SurfF->NoeudDeTable(i).NdMa == nd)
        return i;
    for (qint32 k = 0; k < SurfF->MSNbNoeuds; ++k)
        if (SurfF->NoeudDeTable(k).NdMa == nd)
            return k;
    return -1;
}

TPtFront* TFront::CreerSeg(TPtFront* pprec, TPtFront* psvt, TNoeud* nd, const TV2R& copf, double lgseg)
{
    // Sets the links of the new point alone: the caller must redirect its two neighbours, or the
    // ring stays broken.
    auto p = std::make_unique<TPtFront>();
    p->pprec = pprec;
    p->psvt = psvt;
    p->copf = copf;
    p->lgseg = lgseg;
    if (!nd) {
        const qint32 avant = UO_Noeud::NoeudsCourants->Count();
        nd = UO_Noeud::CreerNoeudAuto(PointLocEnGlob(SurfF->Mcb(), SurfF->MSori, TV3R(copf.x, copf.y, 0)),
                                      SurfF, true);
        // A node just made is in no mesh yet: no search of the surface's table for it.
        const bool nouveau = UO_Noeud::NoeudsCourants->Count() > avant;
        // An existing node may have been returned; it is recorded only if the surface does not
        // have it yet.
        if (nouveau || IndexNoeud(nd) < 0)
            SurfF->RangerNoeudMaillage(nd, TV3R(copf.x, copf.y, 0), 0, 0, 0);
    }
    p->nd = nd;
    Etendre(copf);
    // The vector holds pointers, so its growth does not move the points and the raw links of the
    // ring stay valid.
    pts.push_back(std::move(p));
    return pts.back().get();
}

TPtFront* TFront::CreerSegCalCoo(TPtFront* pprec, TPtFront* psvt, TNoeud* nd)
{
    // The length 0 is provisional: ResoudreAnneau measures each segment before using it.
    return CreerSeg(pprec, psvt, nd, SurfF->CooLocSurf(nd), 0);
}

bool TFront::PointEstDansSurfFront(const TV2R& pt) const
{
    if (pt.x < Xmin || pt.x > Xmax || pt.y < Ymin || pt.y > Ymax || !front)
        return false;
    double s = 0;
    TPtFront* p = front;
    do {
        const TV2R a = DiffV2R(p->copf, pt), b = DiffV2R(p->psvt->copf, pt);
        if (NormeV2R(a) == 0 || NormeV2R(b) == 0)
            return false;
        // Adds the signed angles under which the segments are seen: about ±2π from inside,
        // whichever way the ring runs, and about 0 from outside. The centre of a square gives 4 ×
        // π/2 = 6.28, well above the threshold of 1. A point placed on a ring point counts as
        // outside.
        s += std::atan2(ProdVectV2R(a, b), ProdScalV2R(a, b));
        p = p->psvt;
    } while (p != front);
    return std::abs(s) > 1;
}

double TFront::DistMinAuxPointsDuFront(const TV2R& pt) const
{
    double d = std::numeric_limits<double>::max();
    TPtFront* p = front;
    if (p)
        do {
            // Measures to the points, not to the segments between them; an empty front gives the
            // largest double.
            d = std::min(d, DistV2R(pt, p->copf));
            p = p->psvt;
        } while (p != front);
    return d;
}

bool TFront::PlusProchePointDuFront(TPtFront*& pfrt, double& distmin2, const TV2R& pt) const
{
    pfrt = nullptr;
    distmin2 = std::numeric_limits<double>::max();
    TPtFront* p = front;
    if (p)
        do {
            const double d = Dist2XY(pt, p->copf);
            if (d < distmin2) {
                distmin2 = d;
                pfrt = p;
            }
            p = p->psvt;
        } while (p != front);
    return pfrt != nullptr;
}

void TFront::TailleFront(qint32& nseg, double& lgtot) const
{
    nseg = 0;
    lgtot = 0;
    TPtFront* p = front;
    if (p)
        do {
            ++nseg;
            lgtot += DistV2R(p->copf, p->psvt->copf);
            p = p->psvt;
        } while (p != front);
}

bool TFront::TrouverNoeud(TNoeud* nd)
{
    TPtFront* p = front;
    if (p)
        do {
            if (p->nd == nd) {
                // On success the front now starts at the point found; on failure it is unchanged.
                front = p;
                return true;
            }
            p = p->psvt;
        } while (p != front);
    return false;
}

void TFront::AjouterTriangle(TPtFront* a, TPtFront* b, TPtFront* c)
{
    SurfF->CreerMailleTri(IndexNoeud(a->nd), IndexNoeud(b->nd), IndexNoeud(c->nd), Courant.ep, Courant.elfi,
                          Courant.mat);
}

void TFront::JoindreFront(TFront& FrSec)
{
    if (FrSec.SurfF != SurfF)
        Uerr::SignalerErreur(139, QStringLiteral("5"));
    TPtFront* Ps = nullptr;
    TPtFront* Qs = nullptr;
    double s2 = std::numeric_limits<double>::max();
    TPtFront* p = front;
    if (p)
        do {
            TPtFront* q = nullptr;
            double d2 = 0;
            if (FrSec.PlusProchePointDuFront(q, d2, p->copf) && d2 < s2) {
                s2 = d2;
                Ps = p;
                Qs = q;
            }
            p = p->psvt;
        } while (p != front);
    // Ps and Qs are dereferenced just below, so this relies on SignalerErreur not returning.
    if (!Ps)
        Uerr::SignalerErreur(139, QStringLiteral("4"));
    const double l1 = (DistV2R(Ps->pprec->copf, Ps->copf) + DistV2R(Ps->copf, Ps->psvt->copf)) / 2;
    const double l2 = (DistV2R(Qs->pprec->copf, Qs->copf) + DistV2R(Qs->copf, Qs->psvt->copf)) / 2;
    // The second ring reversed, its points moved to this chain.
    for (auto& q : FrSec.pts) {
        // Reversing the second ring puts the zone between the two contours on the same side of
        // both, provided that they ran in the same direction.
        std::swap(q->pprec, q->psvt);
        Etendre(q->copf);
        pts.push_back(std::move(q));
    }
    // The moved pointers are now null and Clear dereferences each entry, so the list must be
    // emptied before the other front is destroyed.
    FrSec.pts.clear();
    FrSec.front = nullptr;
    // Number of segments in the bridge, at least 2: s2 = 5 with a mean length of 2 gives 2 + 2 =
    // 4, hence three new points at 1/4, 1/2 and 3/4 of the way.
    const qint32 m = qint32(std::trunc(s2 / ((l1 + l2) / 2))) + 2;
    const TV2R pas = MultV2R(DiffV2R(Qs->copf, Ps->copf), 1.0 / m);
    // Kept before the links change: Qs->pprec is overwritten by the outward bridge, while the
    // return bridge has to start from the former neighbour.
    TPtFront* avantP = Ps->pprec;
    TPtFront* avantQ = Qs->pprec;
    // Outward bridge: a copy of P*, then the new points, the last linked to Q*.
    std::vector<TPtFront*> pont;
    TPtFront* prec = avantP;
    for (qint32 i = 0; i < m; ++i) {
        TPtFront* b = i == 0
                          ? CreerSeg(prec, nullptr, Ps->nd, Ps->copf, Ps->lgseg)
                          : CreerSeg(prec, nullptr, nullptr, SommeV2R(Ps->copf, MultV2R(pas, i)), Ps->lgseg);
        prec->psvt = b;
        pont.push_back(b);
        prec = b;
    }
    prec->psvt = Qs;
    Qs->pprec = prec;
    // Return bridge: copies of Q* and of the bridge points walked back, the last linked to P*.
    prec = avantQ;
    for (qint32 i = 0; i < m; ++i) {
        // With m = 4 the order is Q*, then bridge points 3, 2 and 1. The copies reuse the same
        // nodes, so the triangles on both sides of the bridge will share them.
        TPtFront* src = i == 0 ? Qs : pont[size_t(m - i)];
        TPtFront* b = CreerSeg(prec, nullptr, src->nd, src->copf, src->lgseg);
        prec->psvt = b;
        prec = b;
    }
    prec->psvt = Ps;
    Ps->pprec = prec;
    front = Ps;
}

bool TFront::ResoudreFront(TPtFront* frontloc)
{
    // An explicit stack replaces recursion: a ring that splits pushes its two halves. The member
    // front does not follow the shrinking rings and no longer describes the outline afterwards.
    std::vector<TPtFront*> pile{frontloc ? frontloc : front};
    while (!pile.empty()) {
        TPtFront* depart = pile.back();
        pile.pop_back();
        if (!ResoudreAnneau(depart, pile))
            return false;
    }
    return true;
}

bool TFront::ResoudreAnneau(TPtFront* depart, std::vector<TPtFront*>& pile)
{
    if (!depart)
        return true;
    qint32 n = 0;
    double lt = 0;
    TPtFront* p = depart;
    do {
        p->lgseg = DistV2R(p->copf, p->psvt->copf);
        lt += p->lgseg;
        ++n;
        p = p->psvt;
    } while (p != depart);
    // Two points or fewer enclose no area, so nothing remains to be meshed.
    if (n <= 2)
        return true;
    const double Lm = lt / n;
    // A rough number of cells for the ring, used to grade sizes: 40 points give 200.
    const qint32 N = n * n / 8;
    double amin = M_PI / 6, k = 1;
    TPtFront* P = nullptr;
    double best = std::numeric_limits<double>::max();
    p = depart;
    do {
        const double a = AngleFront(p->psvt->copf, p->copf, p->pprec->copf);
        // Starts from the sharpest corner, leaving out angles that are null or nearly so.
        if (a > 0.01 && a < best) {
            best = a;
            P = p;
        }
        p = p->psvt;
    } while (p != depart);
    qint32 relaxations = 0;
    // A ring stops in any case after this many triangles (far more than it can need).
    const qint64 plafond = 100 * qint64(N) + 10000;
    qint64 crees = 0;
    while (P) {
        const qint32 c0 = SurfF->NbMailles();
        TPtFront* next = P->psvt;
        TPtFront* prev = P->pprec;
        // Falls from 1 to 0 as the surface fills, c0 being the cell count of the whole surface.
        // With N = 200 and c0 = 50, t is 0.75: the target size h takes 75% of the mean of the two
        // neighbouring segments and 25% of the ring's mean Lm.
        double t = N > 0 ? double(N - c0) / N : 0;
        if (t < 0)
            t = 0;
        const double base = (1 - t) * Lm;
        const double theta = AngleFront(next->copf, P->copf, prev->copf);
        const double h = (prev->lgseg + P->lgseg) * t / 2 + base;
        // The last three points close the ring if their mean side is under 2·h·k; k grows with
        // each fruitless turn, so larger triangles become acceptable.
        if (n == 3 &&
            DistV2R(P->copf, next->copf) + DistV2R(next->copf, prev->copf) + DistV2R(prev->copf, P->copf) <
                6 * h * k) {
            AjouterTriangle(P, next, next->psvt);
            ++P->ntri;
            ++next->ntri;
            ++next->psvt->ntri;
            return true;
        }
        bool fait = false;
        const double corde = DistV2R(prev->copf, next->copf);
        // Cuts the corner at P if the triangle is valid, the chord is at most 1.5·h·k and no other
        // part of the ring comes within half a chord of it.
        if (theta < 3.2986722862692828 && QualiteTriangle(prev->copf, P->copf, next->copf, amin) != -1 &&
            !(1.5 * h * k < corde) && !(EcartCorde(prev, next) < corde / 2)) {
            AjouterTriangle(prev, P, next);
            ++prev->ntri;
            ++P->ntri;
            // P and prev both leave the ring; a copy of prev on the same node takes their place,
            // so the ring loses one point and the ntri count of each object stays separate.
            TPtFront* cp = CreerSeg(prev->pprec, next, prev->nd, prev->copf, (prev->lgseg + P->lgseg) / 2);
            prev->pprec->psvt = cp;
            next->pprec = cp;
            --n;
            P = cp;
            fait = true;
            // A ring of three is used up by that triangle: its two remaining points too.
            if (n < 3) {
                ++cp->ntri;
                ++next->ntri;
                return true;
            }
        }
        if (!fait) {
            double dQ = 0;
            TPtFront* Q = PointLePlusProche(P->copf, next->psvt, prev, dQ);
            // Links the segment P-next to a point Q already on the ring. Q must not be a copy of
            // next's node, as happens along a bridge, and neither new side may cross the ring. If
            // Q precedes prev, the triangle actually built is Q-prev-P, so its quality is checked
            // too.
            if (Q && dQ < h && Q->nd != next->nd && DistV2R(next->copf, Q->copf) < h &&
                QualiteTriangle(P->copf, next->copf, Q->copf, amin) > 0 &&
                !SegmentCoupeFront(P->copf, Q->copf, next, prev) &&
                !SegmentCoupeFront(next->copf, Q->copf, next->psvt, prev) &&
                (Q != prev->pprec || QualiteTriangle(Q->copf, prev->copf, P->copf, amin) > 0)) {
                // Q directly follows next: the triangle encloses next, which leaves the ring.
                if (Q == next->psvt) {
                    AjouterTriangle(P, next, Q);
                    ++next->ntri;
                    P->psvt = Q;
                    Q->pprec = P;
                    --n;
                } else if (Q == prev->pprec) {
                    AjouterTriangle(Q, prev, P);
                    ++prev->ntri;
                    Q->psvt = P;
                    P->pprec = Q;
                    --n;
                } else {
                    AjouterTriangle(P, next, Q);
                    ++P->ntri;
                    // Q is farther along, so the triangle P-next-Q splits the ring in two: A, Q …
                    // prev on one side and B, next … Qp on the other. A and B are copies of P and
                    // Q, since each node is needed in both rings.
                    TPtFront* Qp = Q->pprec;
                    TPtFront* A = CreerSeg(prev, Q, P->nd, P->copf, (prev->lgseg + Q->lgseg) * t / 2 + base);
                    TPtFront* B =
                        CreerSeg(Qp, next, Q->nd, Q->copf, (Qp->lgseg + next->lgseg) * t / 2 + base);
                    prev->psvt = A;
                    Q->pprec = A;
                    Qp->psvt = B;
                    next->pprec = B;
                    pile.push_back(B);
                    pile.push_back(A);
                    return true;
                }
                fait = true;
            }
        }
        if (!fait) {
            // Tries a new point M facing P-next. Its height shrinks as k grows, which lets it fit
            // into narrower places after fruitless turns.
            const double l = 0.8 * h / k;
            const TV2R M = PointApex(P->copf, next->copf, l);
            const double aM = AngleFront(M, P->copf, prev->copf);
            const double th2 = AngleFront(next->psvt->copf, next->copf, P->copf);
            const double aM2 = AngleFront(next->psvt->copf, next->copf, M);
            // Unless the corner is reflex, M must stay inside it and leave more than amin on each
            // side. M must also be farther than l from the rest of the ring.
            if ((theta > M_PI || (aM > amin && aM < theta)) && (th2 > M_PI || (aM2 > amin && aM2 < th2)) &&
                !SegmentCoupeFront(P->copf, M, next, P) && !SegmentCoupeFront(next->copf, M, next, P) &&
                l < EcartAuFront(M, next->psvt, prev) && QualiteTriangle(P->copf, next->copf, M, amin) > 0) {
                // A takes the place of P and B carries the new node, so the ring gains one point.
                // This branch alone restores the strict criteria.
                TPtFront* A = CreerSeg(prev, nullptr, P->nd, P->copf, P->lgseg);
                TPtFront* B = CreerSeg(A, next, nullptr, M, P->lgseg);
                A->psvt = B;
                prev->psvt = A;
                next->pprec = B;
                AjouterTriangle(P, next, B);
                ++P->ntri;
                ++n;
                amin = M_PI / 6;
                k = 1;
            }
            // Moves on even when M was refused, so that the next turn tries another segment.
            P = next;
        }
        if (SurfF->NbMailles() == c0) {
            // Nothing was created: criteria are loosened by 5% a turn. Ten in a row give k = 1.63
            // and a minimum angle of 18.4° instead of 30°. The counter returns to 0 as soon as a
            // triangle is made.
            k *= 1.05;
            amin = (M_PI / 6) / k;
            if (++relaxations >= UO_Front::RelaxationsMax)
                return false;
        } else {
            relaxations = 0;
            if (++crees > plafond)
                return false;
        }
        if (n < 3 || !P)
            return true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

namespace UO_Front {

QString MaillerContour(TMailSurface* S, TObjMail* contour, const UO_MailGeneration::TCourantMaille& c)
{
    const UO_Noeud::TGrilleConfusion grille;
    S->typsurf = 1025;
    auto* C = dynamic_cast<TMailContour*>(contour);
    if (!C)
        Uerr::SignalerErreur(144);
    S->MSsource = C;
    const std::vector<TNoeud*> nds = C->ListeDesNoeuds();
    if (nds.size() < 3)
        Uerr::ErreurObjet(S, 139);
    TV3x3R m;
    if (!RepereAxeXPlanXY(m, nds.front()->Co, nds[1]->Co, nds.back()->Co, false))
        Uerr::ErreurObjet(S, 139);
    // Origin and axes must be set before the front is built, because its constructor takes the
    // nodes' local coordinates in them.
    S->MSori = nds.front()->Co;
    S->RangerMcb(m);
    QString rapport;
    {
        TFront F(nds, S, true, c);
        // The result is not read here: points left unconsumed show up in the report that Clear
        // returns.
        F.ResoudreFront(F.front);
        if (UGlobAnalyse::ProcInfoCalcul)
            UGlobAnalyse::ProcInfoCalcul(QString::number(S->NbMailles()) + QStringLiteral(" éléments créés"),
                                         0, u'_', 0);
        rapport = F.Clear();
    }
    if (!rapport.isEmpty()) {
        KQZR::Utils::TDemandeMessage msg;
        msg.Texte =
            C->NumObj(0) + QStringLiteral(" erreur(s) de triangulation :") + QStringLiteral("\r\n") + rapport;
        msg.Position = KQZR::Utils::TPositionMessage::Souris;
        KQZR::Utils::AfficherMessage(msg);
    }
    return rapport;
}

void DecouperSurface(TObjMail* surface, TObjMail* contour, const UO_MailGeneration::TCourantMaille& c)
{
    const UO_Noeud::TGrilleConfusion grille;
    auto* S = dynamic_cast<TMailSurface*>(surface);
    if (!S)
        Uerr::SignalerErreur(145);
    UO_MailGeneration::VerifierTypeElFiMaillage(S, QStringLiteral("T"), c.elfi);
    auto* C = dynamic_cast<TMailContour*>(contour);
    if (!C)
        Uerr::SignalerErreur(144);
    const std::vector<TNoeud*> nds = C->ListeDesNoeuds();
    // The surface's own outline cannot cut it, and the first, second and last nodes must lie in
    // its plane.
    if (C == S->MSsource || nds.size() < 3 || S->PointEstHorsPlan(nds[0]->Co) ||
        S->PointEstHorsPlan(nds[1]->Co) || S->PointEstHorsPlan(nds.back()->Co))
        Uerr::SignalerErreur(146);
    // Cutting again with the same contour does not list it twice.
    if (std::find(S->decoupeurs.begin(), S->decoupeurs.end(), C) == S->decoupeurs.end())
        S->decoupeurs.push_back(C);
    TFront F1(nds, S, true, c);
    qint32 nseg = 0;
    double lg = 0;
    F1.TailleFront(nseg, lg);
    const double lm = nseg > 0 ? lg / nseg : 0;
    // Marks: 1 met, 2 in the removed zone, 4 on its border.
    std::unordered_map<TNoeud*, qint32> marque;
    std::vector<TMaille*> cellules;
    for (qint32 i = 0; i < S->NbMailles(); ++i)
        if (!S->Maille(i).supp)
            cellules.push_back(&S->Maille(i));
    auto noeud = [&](TMaille* M, qint32 i) { return S->NoeudDeTable(M->ndsm[size_t(i)]).NdMa; };
    for (TMaille* M : cellules) {
        M->chk = 0;
        for (qint32 i = 0; i < M->nbnm; ++i) {
            TNoeud* nd = noeud(M, i);
            if (!marque.count(nd)) {
                const TV2R l = S->CooLocSurf(nd);
                // Marked 2 if inside the contour or closer than two mean segments to one of its
                // points, which leaves room for well-shaped triangles: with lm = 0.5, a node
                // outside at 0.9 is marked and one at 1.1 is not.
                marque[nd] = F1.PointEstDansSurfFront(l) || F1.DistMinAuxPointsDuFront(l) < 2 * lm ? 2 : 1;
            }
            if (marque[nd] == 2)
                M->chk = 1;
        }
    }
    qint32 nbord = 0;
    for (TMaille* M : cellules)
        if (M->chk == 1)
            for (qint32 i = 0; i < M->nbnm; ++i)
                if (qint32& mk = marque[noeud(M, i)]; mk == 1) {
                    // The mark changes at the first visit, so a border node shared by several
                    // removed cells is counted once.
                    mk = 4;
                    ++nbord;
                }
    std::vector<std::pair<TNoeud*, TNoeud*>> aretes;
    for (TMaille* M : cellules) {
        if (M->chk != 1 || M->nbnm != 3)
            continue;
        const bool b1 = marque[noeud(M, 0)] == 4, b2 = marque[noeud(M, 1)] == 4,
                   b3 = marque[noeud(M, 2)] == 4;
        // A removed cell has at least one node marked 2, so it has at most two on the border. With
        // exactly two it supplies an edge, kept in the cell's own node order so that the edges
        // chain in one direction.
        if (qint32(b1) + qint32(b2) + qint32(b3) != 2)
            continue;
        if (!b2)
            aretes.emplace_back(noeud(M, 2), noeud(M, 0));
        else if (b1)
            aretes.emplace_back(noeud(M, 0), noeud(M, 1));
        else
            aretes.emplace_back(noeud(M, 1), noeud(M, 2));
    }
    // A closed ring has as many edges as nodes; a different count means that the border is not a
    // simple loop around the zone.
    if (qint32(aretes.size()) != nbord || aretes.empty())
        Uerr::SignalerErreur(139, QStringLiteral("1"));
    std::vector<TNoeud*> anneau{aretes[0].first};
    std::vector<bool> pris(aretes.size(), false);
    pris[0] = true;
    TNoeud* dernier = aretes[0].second;
    for (size_t k = 1; k < aretes.size(); ++k) {
        size_t j = 0;
        while (j < aretes.size() && (pris[j] || aretes[j].first != dernier))
            ++j;
        // No free edge continues the chain: this happens for instance when the border forms two
        // separate loops.
        if (j == aretes.size())
            Uerr::SignalerErreur(139, QStringLiteral("2"));
        pris[j] = true;
        anneau.push_back(dernier);
        dernier = aretes[j].second;
    }
    TFront F2(anneau, S, false, c);
    for (TMaille* M : cellules)
        if (M->chk == 1)
            M->supp = true;
    // Segments of the border that cross the contour take the third node of their outer cell.
    for (bool encore = true; encore;) {
        encore = false;
        TPtFront* g = F2.front;
        do {
            if (SegmentCoupeFront(g->copf, g->psvt->copf, F1.front, nullptr)) {
                TMaille* trouve = nullptr;
                TNoeud* tiers = nullptr;
                for (qint32 i = 0; i < S->NbMailles() && !trouve; ++i) {
                    TMaille& M = S->Maille(i);
                    // The inner cell of the segment is already flagged, so the one found is the
                    // outer neighbour.
                    if (M.supp || M.nbnm != 3)
                        continue;
                    qint32 a = -1, b = -1;
                    for (qint32 j = 0; j < 3; ++j) {
                        if (noeud(&M, j) == g->nd)
                            a = j;
                        if (noeud(&M, j) == g->psvt->nd)
                            b = j;
                    }
                    if (a >= 0 && b >= 0) {
                        trouve = &M;
                        // The three indices add up to 3: a = 0 and b = 2 leave 1.
                        tiers = noeud(&M, 3 - a - b);
                    }
                }
                if (!trouve)
                    Uerr::SignalerErreur(139, QStringLiteral("3"));
                TPtFront* suivant = g->psvt;
                TPtFront* nv = F2.CreerSegCalCoo(g, suivant, tiers);
                g->psvt = nv;
                suivant->pprec = nv;
                trouve->supp = true;
                // The ring has changed, so the scan starts again from its front. Each repeat flags
                // one more cell, which guarantees an end.
                encore = true;
                break;
            }
            g = g->psvt;
        } while (g != F2.front);
    }
    // Comes after the crossing tests, which still need F1's ring: this call moves F1's points into
    // F2 and leaves F1 empty.
    F2.JoindreFront(F1);
    F2.ResoudreFront(nullptr);
}

} // namespace UO_Front
