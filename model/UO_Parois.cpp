/*
 * Spreads loads given on walls over the bars that carry them. CalculerParoi comes first: it sets a
 * wall's frame, and for surface walls and slabs the support bars in the wall's (u, v) and the
 * outline. ChargerZone then cuts a zone, shares it between neighbouring bars and puts each share
 * down as a piece through Poser. MorceauxPoses remembers which bar holds a piece, so that
 * LibererMorceaux can take the pieces off before DistribuerChargesZone asks for a new
 * distribution. A load plane turns its zone into one zone per attached wall, in that wall's own
 * coordinates.
 */
#include "model/UO_Parois.h"

#include "model/UO_Barre.h"
#include "model/UO_Chrgt.h"
#include "model/UO_ElChar.h"
#include "model/UO_Groupe.h"
#include "model/UO_Noeud.h"
#include "model/UO_Repere.h"
#include "study/UGlobAnalyse.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

using namespace UO_ElChar;
using namespace KQZR::UtilsVect;

namespace UO_Parois {

// Walls and load planes together, told apart by dynamic_cast. The pointer is null before
// DemarrerModule and after ArreterModule, hence the tests on it in the searches below.
TTblOGXQ* Parois = nullptr;
// Distance in metres under which two points count as one; DemarrerModule and InitialiserParois
// both put it back to 0.001.
double TolPoints = 0.001;

namespace {

// The bar that holds each piece a wall put down, so that a new distribution frees the old one.
std::unordered_map<const TChargeElem*, TBarre*> MorceauxPoses;

} // namespace

// A piece that Poser did not record, or that LibererMorceaux has already released, gives null.
TBarre* BarreDuMorceau(const TChargeElem* morceau)
{
    const auto it = MorceauxPoses.find(morceau);
    return it == MorceauxPoses.end() ? nullptr : it->second;
}

} // namespace UO_Parois

using UO_Parois::TolPoints;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Read at each call, while McbP keeps the convention in force when it was computed: after a change
// of vertical axis the walls need CalculerParoi again, or rows 2 and 3 would be taken for each
// other.
bool VertZ()
{
    return UGlobAnalyse::AxeVerticalZ != 0;
}

// Row of the frame normal to a wall's plane, and of its second in-plane axis.
int AxeNormal()
{
    // With Z vertical, rows 1 and 2 of the frame span the wall and row 3 is its normal; otherwise
    // rows 1 and 3 span it and row 2 is the normal.
    return VertZ() ? 3 : 2;
}

int AxeV()
{
    return VertZ() ? 2 : 3;
}

QString Num(const TObjXQ* o)
{
    return o ? QString::number(o->NumExOXQ) : QStringLiteral("?");
}

// The (u, v) part of a local point.
TV2R UVdeLocal(const TV3R& d)
{
    return TV2R(d.x, VertZ() ? d.y : d.z);
}

// Null both for a null object and for an object that is not a bar; callers that walk mixed lists
// rely on this to skip the rest.
TBarre* Barre(TObjXQ* o)
{
    return dynamic_cast<TBarre*>(o);
}

// i is 0 for the start node and 1 for the end node; fractions along a bar are counted from node 0.
TNoeud* NoeudBarre(const TBarre* b, int i)
{
    return b->Nds[size_t(i)];
}

// A piece of the zone on bar B, remembered for its release.
void Poser(TElCharPM* ECz, TBarre* B, qint32 pru, double kfin, double frfin, double kdeb, double frdeb)
{
    // The end value and its fraction come before the start ones. A point load goes in the start
    // pair, with zeros in the end pair. The clamp absorbs rounding such as 1.0000000002 from the
    // divisions in (u, v).
    TChargeElem* ce =
        ECz->ChargerBarre(B, pru, kfin, std::clamp(frfin, 0.0, 1.0), kdeb, std::clamp(frdeb, 0.0, 1.0));
    // Without this record LibererMorceaux would skip the piece and the bar would keep its load
    // after a new distribution.
    UO_Parois::EnregistrerMorceau(ce, B);
}

// Fparoi of a zone on a wall of frame M: FD, times |normal · axis| when projected, turned from
// the wall's axes to global axes when local.
TV6R FparoiDe(const TElCharPM* ECz, const TV3x3R& M)
{
    // Works on a copy, so FD keeps the user's value and the zone can be distributed again. A
    // normal of (0, 0.6, 0.8) projected on axis index 2 gives a factor 0.8; the index is clamped
    // to 0..2, then made 1-based. Other values of GLP leave the load as it is.
    TV6R f = ECz->FD;
    if (ECz->GLP == glpProjete)
        f = MultV6R(f, std::abs(M(AxeNormal(), std::clamp(ECz->Axe, 0, 2) + 1)));
    else if (ECz->GLP == glpLocal)
        f = TransformerTV6R(M, f, 3);
    return f;
}

// Crossing of segments a1-a2 and b1-b2 strictly inside both (parameters out).
bool Croisement(const TV2R& a1, const TV2R& a2, const TV2R& b1, const TV2R& b2, double& ta, double& tb)
{
    // Solves a1 + ta·da = b1 + tb·db with cross products. For (0,0)-(2,0) and (1,-1)-(1,1), den is
    // 4, and both ta and tb are 2 / 4 = 0.5.
    const TV2R da = DiffV2R(a2, a1), db = DiffV2R(b2, b1);
    const double den = ProdVectV2R(da, db);
    // Parallel segments have no single crossing, so even two that overlap give false.
    if (std::abs(den) < 1e-14)
        return false;
    const TV2R w = DiffV2R(b1, a1);
    ta = ProdVectV2R(w, db) / den;
    tb = ProdVectV2R(w, da) / den;
    // The margin is on the parameters, not on lengths: segments that merely touch at an end do not
    // cross, which lets bars meet at a node.
    const double e = 1e-9;
    return ta > e && ta < 1 - e && tb > e && tb < 1 - e;
}

TV2R InterpolerV2R(const TV2R& a, const TV2R& b, double t)
{
    return TV2R(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

} // namespace

namespace UO_Parois {

// The address of the piece is the key; recording the same piece again replaces its bar. Neither
// object is owned here.
void EnregistrerMorceau(const TChargeElem* morceau, TBarre* barre)
{
    MorceauxPoses[morceau] = barre;
}

} // namespace UO_Parois

// =============================================================================================
// TParoiBase

TObjXQ* TParoiBase::NouvelObjetNu() const
{
    return new TParoiBase;
}

// The rows of McbP are orthonormal axes, so its transpose is its inverse and takes wall axes back
// to global ones.
TV3R TParoiBase::UVtoGen(const TV2R& uv) const
{
    return SommeV3R(OriP, ProdTMatVecV3x3R(McbP, TElCharPM::PointZoneEnRepereParoi(uv.x, uv.y)));
}

// Drops the distance to the wall's plane: a point off the plane gets the (u, v) of its foot, and
// UVtoGen will not give the point back.
TV2R TParoiBase::GenToUV(const TV3R& p) const
{
    return UVdeLocal(ProdMatVecV3x3R(McbP, DiffV3R(p, OriP)));
}

// 8 is also the number under which DemarrerModule installs the search by number for groups.
bool TParoiBase::JAppartiensACeTypeDeGroupe(TTypeGroupe tg)
{
    return tg == 8;
}

void TParoiBase::SupprimerObjet()
{
    // Leaves the table before the base class carries on with the removal, so that searches no
    // longer meet this wall. The test covers a removal after ArreterModule.
    if (UO_Parois::Parois)
        UO_Parois::Parois->Supp(this);
    TCustomParoi::SupprimerObjet();
}

// =============================================================================================
// TParoiSurf

TParoiSurf::TParoiSurf() : Supports(std::make_shared<TTblOXQ>()) {}

TParoiSurf::~TParoiSurf() = default;

TObjXQ* TParoiSurf::NouvelObjetNu() const
{
    return new TParoiSurf;
}

void TParoiSurf::Assign(const TObjStrucXQ* source)
{
    TCustomParoi::Assign(source);
    if (const auto* p = dynamic_cast<const TParoiSurf*>(source)) {
        CoX = p->CoX;
        NdOrientPar = p->NdOrientPar;
        projy = p->projy;
        AngleRep = p->AngleRep;
        // Copies the shared pointer, not the list: both walls then use the same support table, and
        // a bar added through one appears in the other. The outline and the support bars are not
        // copied here; they come from CalculerParoi.
        Supports = p->Supports;
    }
}

std::vector<TV3R> TParoiSurf::PtsContour()
{
    std::vector<TV3R> r;
    // The last point of uvperim repeats the first and is left out. Writing i + 1 < size rather
    // than i < size - 1 also keeps an empty outline from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < uvperim.size(); ++i)
        r.push_back(UVtoGen(uvperim[i]));
    return r;
}

// Needs OriP, CoX and NdOrientPar. Builds x from the first two, the second in-plane axis from the
// orientation node, and the normal by a cross product that keeps the frame right-handed.
void TParoiSurf::CalculerRepereParoi()
{
    const QString nom = QStringLiteral("paroi ") + Num(this);
    TV3R x = DiffV3R(CoX, OriP);
    if (!NormerV3R(x) || !NdOrientPar)
        throw EParoiError(nom + QStringLiteral(" : axe x du repère nul"));
    const TV3R p = DiffV3R(NdOrientPar->Co, OriP);
    // Takes out of p its part along x, leaving the perpendicular from the x axis to the node. With
    // x = (1,0,0) and p = (3,0,2), w is (0,0,2), then (0,0,1) once normed.
    TV3R w = SommeMultV3R(p, x, -ProdScalV3R(p, x));
    // The length must be tested before NormerV3R brings it to 1: here it is still the distance
    // from the node to the x axis, and under TolPoints the direction would be mere rounding.
    if (NormeV3R(w) < TolPoints || !NormerV3R(w))
        throw EParoiError(nom + QStringLiteral(" : points du repère alignés"));
    TV3R y, z;
    if (!VertZ()) {
        z = w;
        y = ProdVectV3R(z, x);
    } else {
        y = w;
        z = ProdVectV3R(x, y);
    }
    // Reversing two axes at once is a half turn about x, so the frame stays right-handed;
    // reversing one would mirror it.
    if (projy == u'-') {
        y = OpposeV3R(y);
        z = OpposeV3R(z);
    }
    // A turn by AngleRep (radians) about the normal, which therefore does not change. The sign of
    // s differs between the two branches because a positive turn about y takes z towards x, while
    // one about z takes x towards y.
    if (AngleRep != 0) {
        const double c = std::cos(AngleRep), s = std::sin(AngleRep);
        if (!VertZ()) {
            // Both new axes need the old x, so they are computed together before x is overwritten.
            const TV3R x2 = CombiLinV3R(x, z, c, -s), z2 = CombiLinV3R(x, z, s, c);
            x = x2;
            z = z2;
        } else {
            const TV3R x2 = CombiLinV3R(x, y, c, s), y2 = CombiLinV3R(x, y, -s, c);
            x = x2;
            y = y2;
        }
    }
    McbP = TV3x3R(x, y, z);
}

// Fills barres_ in order of first appearance, opening groups one level deep. A bar listed twice,
// directly or through a group, is kept once; otherwise it would give two coincident segments and
// Trier would refuse the wall.
void TParoiSurf::RecenserBarres()
{
    barres_.clear();
    std::unordered_set<const TBarre*> vues;
    const auto ajouter = [&](TObjXQ* o) {
        if (TBarre* b = Barre(o); b && vues.insert(b).second)
            barres_.push_back(b);
    };
    for (qint32 i = 0; Supports && i < Supports->Count(); ++i) {
        TObjXQ* o = Supports->GetItem(i);
        if (auto* g = dynamic_cast<TGroupe*>(o)) {
            for (TObjXQ* m : g->ObjetsDuGroupe())
                ajouter(m);
        } else {
            ajouter(o);
        }
    }
}

// Rebuilds the support bars in the order of barres_, which CalculerParoi relies on to match its
// coefficients by index. Also finds the extreme nodes: comparisons are strict, so among equals the
// first node met is kept.
void TParoiSurf::PreparerBarresSupport()
{
    BarresSupport.clear();
    NdsPD.clear();
    std::unordered_map<const TNoeud*, TV2R> uvNoeud;
    // Starts from an inverted box that the first node replaces on all four sides; without bars it
    // stays inverted.
    reBG = TV2R(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    reHD = TV2R(-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max());
    for (TBarre* b : barres_) {
        TBarreSupport bs;
        bs.Bar = b;
        bs.BSbordparoi = b->BordDeParoi;
        bs.coefproj = 1.0;
        for (int e = 0; e < 2; ++e) {
            TNoeud* n = NoeudBarre(b, e);
            // A node shared by several bars is projected once and enters NdsPD once, so bars that
            // meet there get exactly equal (u, v) ends.
            auto it = uvNoeud.find(n);
            if (it == uvNoeud.end()) {
                it = uvNoeud.emplace(n, GenToUV(n->Co)).first;
                NdsPD.push_back(n);
            }
            bs.CoOE[e] = it->second;
            const TV2R& uv = it->second;
            if (uv.x < reBG.x) {
                reBG.x = uv.x;
                ndBG[0] = n;
            }
            if (uv.y < reBG.y) {
                reBG.y = uv.y;
                ndBG[1] = n;
            }
            if (uv.x > reHD.x) {
                reHD.x = uv.x;
                ndHD[0] = n;
            }
            if (uv.y > reHD.y) {
                reHD.y = uv.y;
                ndHD[1] = n;
            }
        }
        // Direction from start node to end node, brought into 0..360 degrees. A bar going straight
        // down, (0,0) to (0,-1), gives -90 and then 270.
        double a = std::atan2(bs.CoOE[1].y - bs.CoOE[0].y, bs.CoOE[1].x - bs.CoOE[0].x) * 180 / M_PI;
        if (a < 0)
            a += 360;
        bs.angBS360 = a;
        BarresSupport.push_back(bs);
    }
}

// Needs a closed outline, its last point equal to its first. Sets the box, turns the outline
// counter-clockwise and detects concavity, in that order, since the concavity test depends on the
// direction.
void TParoiSurf::AnalyserPerimetre()
{
    if (uvperim.size() < 2)
        return;
    double a1 = 0, a2 = 0;
    uvmin = uvperim[0];
    uvmax = uvperim[0];
    for (size_t i = 0; i + 1 < uvperim.size(); ++i) {
        const TV2R& p = uvperim[i];
        const TV2R& q = uvperim[i + 1];
        // Each sum is minus the signed area. The unit square taken counter-clockwise gives a1 = -1
        // and a2 = -1; clockwise gives +1 and +1, so a positive total means the order must be
        // reversed.
        a1 += (q.x - p.x) * (p.y + q.y) / 2;
        a2 += (p.y - q.y) * (p.x + q.x) / 2;
        uvmin = TV2R(std::min(uvmin.x, q.x), std::min(uvmin.y, q.y));
        uvmax = TV2R(std::max(uvmax.x, q.x), std::max(uvmax.y, q.y));
    }
    // Widened by 2 mm so that the corners of the box lie strictly outside the outline.
    // PointDansParoi starts its segment from uvmin and would miscount from a point on the edge.
    uvmin = TV2R(uvmin.x - 2 * TolPoints, uvmin.y - 2 * TolPoints);
    uvmax = TV2R(uvmax.x + 2 * TolPoints, uvmax.y + 2 * TolPoints);
    if (a1 + a2 > 0)
        std::reverse(uvperim.begin(), uvperim.end());
    ParoiConcave = false;
    const size_t n = uvperim.size() - 1; // the closing point repeats the first
    for (size_t i = 0; i < n && n >= 3; ++i) {
        const TV2R& s = uvperim[i];
        const TV2R& prec = uvperim[(i + n - 1) % n];
        const TV2R& suiv = uvperim[(i + 1) % n];
        // With a counter-clockwise outline a convex corner gives a negative product: for (0,0),
        // (1,0), (1,1) the vectors (-1,0) and (0,1) give -1. A positive one marks a re-entrant
        // corner, and 1e-12 lets aligned points pass.
        if (ProdVectV2R(DiffV2R(prec, s), DiffV2R(suiv, s)) > 1e-12)
            ParoiConcave = true;
    }
}

// Bars that cross without a common node would leave the outline and cell walks of a slab with no
// node to turn at. Pairs sharing a node are skipped, and the first crossing found stops the
// calculation.
void TParoiSurf::ControlerCroisements()
{
    for (size_t i = 0; i < BarresSupport.size(); ++i)
        for (size_t j = i + 1; j < BarresSupport.size(); ++j) {
            const TBarreSupport& a = BarresSupport[i];
            const TBarreSupport& b = BarresSupport[j];
            bool commun = false;
            for (int e = 0; e < 2; ++e)
                for (int f = 0; f < 2; ++f)
                    commun = commun || NoeudBarre(a.Bar, e) == NoeudBarre(b.Bar, f);
            double ta = 0, tb = 0;
            if (!commun && Croisement(a.CoOE[0], a.CoOE[1], b.CoOE[0], b.CoOE[1], ta, tb))
                throw EParoiError(QStringLiteral("croisement des barres ") + Num(a.Bar) +
                                  QStringLiteral(" et ") + Num(b.Bar));
        }
}

// Returns the index of the first side crossed in outline order, from side debut on, which need not
// be the crossing nearest to o. A caller wanting the next one starts again from the result plus 1.
// On -1, pt and k are left untouched.
qint32 TParoiSurf::IntersectionPerimetre(qint32 debut, const TV2R& o, const TV2R& e, double ko, double ke,
                                         TV2R& pt, double& k) const
{
    const double L = DistV2R(o, e);
    for (qint32 i = std::max(0, debut); i + 1 < qint32(uvperim.size()); ++i) {
        double ta = 0, tb = 0;
        if (Croisement(o, e, uvperim[size_t(i)], uvperim[size_t(i) + 1], ta, tb)) {
            pt = InterpolerV2R(o, e, ta);
            // Linear in the distance from o: with ko = 10, ke = 20 and L = 4, a crossing at 1
            // gives 12.5.
            k = L > 0 ? ko + (ke - ko) * DistV2R(o, pt) / L : ko;
            return i;
        }
    }
    return -1;
}

qint32 TParoiSurf::IntersectionPerimetre2(qint32 debut, const TV2R& o, const TV2R& e, TV2R& pt) const
{
    double k = 0;
    return IntersectionPerimetre(debut, o, e, 0, 0, pt, k);
}

std::vector<TV2R> TParoiSurf::IntersectionsPerimetre(qint32 debut, const TV2R& o, const TV2R& e) const
{
    std::vector<TV2R> r;
    for (qint32 i = std::max(0, debut); i + 1 < qint32(uvperim.size()); ++i) {
        double ta = 0, tb = 0;
        if (Croisement(o, e, uvperim[size_t(i)], uvperim[size_t(i) + 1], ta, tb))
            r.push_back(InterpolerV2R(o, e, ta));
    }
    // Sides are met in outline order, so the points are sorted by distance from o; the first two
    // then bound the first stretch inside the outline.
    std::sort(r.begin(), r.end(),
              [&](const TV2R& a, const TV2R& b) { return DistV2R(o, a) < DistV2R(o, b); });
    return r;
}

// Parity test: the segment from uvmin, outside the outline, crosses it an odd number of times to
// reach an inside point. AnalyserPerimetre must have set uvmin; without an outline the answer is
// false.
bool TParoiSurf::PointDansParoi(double u, double v) const
{
    return IntersectionsPerimetre(0, uvmin, TV2R(u, v)).size() % 2 == 1;
}

// =============================================================================================
// The transfer lines and strips of an oriented wall.

namespace {

struct TSegz
{
    // For a vertical zone segment these are instead its lower and upper v on a single line, with
    // ko and ke the values at those two ends.
    double vo = 0, ve = 0;   // v at the strip's two lines
    double ko = 0, ke = 0;   // zone boundary: k at the two lines
    double kmoe[2] = {0, 0}; // bar: the surface load gathered at the two lines
    // Fractions of the bar's length from its start node, debfr the smaller whichever way the bar
    // runs.
    double debfr = 0, finfr = 0;
    // For a bar, true when its start node is on the side of lower u. For a vertical zone segment,
    // true when it lies on the first line of the strip that holds it, false on the second.
    bool gd = true;
    qint32 bs = -1; // support bar index, -1 for a zone boundary
    bool segvert = false;
    double longueur = 0; // zone boundary: its length inside the strip
};

struct TLigRappel
{
    double ulig = 0, vlig = 0;
    // 0 for a bar end, 1 for a point of the zone, 2 for a crossing of a zone side with a bar.
    qint32 typsrc = 0;
    double travee = 0;
    std::vector<TSegz> segtsz; // segments of the strip from this line to the next
    // Highest first-line v of the bars in the strip. The lowest double means no bar yet, so
    // FinMarche then stops before any segment.
    double finparoiv = -std::numeric_limits<double>::max();
};

class TRappels
{
public:
    // Sorted by u without duplicates: strip i lies between L[i] and L[i + 1]. CalculerTravees must
    // follow the last Ajouter, as Bandes uses the distance it sets.
    std::vector<TLigRappel> L;
    double DistMinRappS2 = 0;

    // The line at u (merging bar ends within TolPoints); u is moved onto it.
    void Ajouter(double& u, double v, qint32 typsrc)
    {
        for (const TLigRappel& l : L) {
            if (typsrc == 0 && l.typsrc == 0 && std::abs(l.ulig - u) <= TolPoints) {
                u = l.ulig;
                return;
            }
            if (l.ulig == u)
                return;
        }
        TLigRappel n;
        n.ulig = u;
        n.vlig = v;
        n.typsrc = typsrc;
        L.insert(
            std::upper_bound(L.begin(), L.end(), u, [](double x, const TLigRappel& l) { return x < l.ulig; }),
            n);
    }
    void CalculerTravees()
    {
        // Half the narrowest strip is the largest margin with which a u can be matched to a line
        // without reaching the neighbouring one.
        DistMinRappS2 = std::numeric_limits<double>::max();
        for (size_t i = 0; i + 1 < L.size(); ++i) {
            L[i].travee = L[i + 1].ulig - L[i].ulig;
            DistMinRappS2 = std::min(DistMinRappS2, L[i].travee / 2);
        }
        if (L.size() < 2)
            DistMinRappS2 = TolPoints;
        if (!L.empty())
            L.back().travee = 0;
    }
    // -1 when there is no line. The cast comes before the subtraction because the unsigned size
    // would wrap.
    qint32 NbBandes() const { return qint32(L.size()) - 1; }
    // The strips a span a..b (a < b) covers, by the rule of bar ends.
    void Bandes(double a, double b, qint32& i0, qint32& i1) const
    {
        // Gives strips i0 to i1 - 1. With lines at 0, 1 and 3 the margin is 0.5, and a bar from 1
        // to 3 gets i0 = 1 and i1 = 2, hence the second strip alone.
        i0 = 0;
        while (i0 < NbBandes() && !(L[size_t(i0)].ulig + DistMinRappS2 > a))
            ++i0;
        i1 = i0;
        while (i1 < NbBandes() && L[size_t(i1) + 1].ulig < b + DistMinRappS2)
            ++i1;
    }
};

// A support bar in the wall's (u, v), ends ordered by u.
struct TBarreUV
{
    TV2R A, B;   // A: the end of lower u
    bool gd;     // A is the start node
    double lgfr; // (u, v) length
    bool utile;  // its u span is wider than TolPoints
    // Follows the bar's straight line, even beyond its ends; for a bar along v it returns the v of
    // A, avoiding a division by zero.
    double V(double u) const { return B.x == A.x ? A.y : A.y + (B.y - A.y) * (u - A.x) / (B.x - A.x); }
    // The fraction of the bar's length from its start node at u.
    double Fraction(double u) const
    {
        // t runs from A, the end of lower u. When the start node is B, a point a quarter of the
        // way from A is at fraction 0.75.
        const double t = B.x == A.x ? 0 : (u - A.x) / (B.x - A.x);
        return gd ? t : 1 - t;
    }
};

std::vector<TBarreUV> BarresUV(const std::vector<TBarreSupport>& bs, TRappels& R)
{
    // One entry per support bar, in the same order and including those not utile: SegmentsBarres
    // uses the index k to go back to BarresSupport.
    std::vector<TBarreUV> r;
    for (const TBarreSupport& b : bs) {
        TBarreUV x;
        x.gd = b.CoOE[0].x <= b.CoOE[1].x;
        x.A = x.gd ? b.CoOE[0] : b.CoOE[1];
        x.B = x.gd ? b.CoOE[1] : b.CoOE[0];
        // Judged on the true ends, before Ajouter may move them onto a shared line.
        x.utile = x.B.x - x.A.x > TolPoints;
        R.Ajouter(x.A.x, x.A.y, 0);
        R.Ajouter(x.B.x, x.B.y, 0);
        // Taken after Ajouter, so it is the length between the ends as placed on their lines.
        x.lgfr = DistV2R(x.A, x.B);
        r.push_back(x);
    }
    return r;
}

} // namespace

// =============================================================================================
// TParoi

TParoi* TParoi::Create()
{
    return Creer<TParoi>(8);
}

TObjXQ* TParoi::NouvelObjetNu() const
{
    return new TParoi;
}

void TParoi::Assign(const TObjStrucXQ* source)
{
    TParoiSurf::Assign(source);
    if (const auto* p = dynamic_cast<const TParoi*>(source)) {
        directrice = p->directrice;
        NdChOri = p->NdChOri;
    }
}

// Returns -1 when the directrice or one of the two nodes is missing, 1 when the wall leans away
// from the directrice's own axis, otherwise 0. A frame that cannot be built or a wall in several
// parts raises EParoiError.
qint32 TParoi::CalculerParoi()
{
    if (!directrice || !NdChOri || !NdOrientPar)
        return -1;
    const QString nom = QStringLiteral("paroi ") + Num(this);
    OriP = NdChOri->Co;
    // A point one directrice vector away from the origin node, so x is parallel to the directrice
    // even when the origin is not on it.
    CoX = SommeV3R(OriP, DiffV3R(NoeudBarre(directrice, 1)->Co, NoeudBarre(directrice, 0)->Co));
    qint32 resultat = 0;
    try {
        CalculerRepereParoi();
    } catch (const EParoiError&) {
        Uerr::Avertir(
            nom + QStringLiteral(" : mauvaise définition de l'orientation ou alignement directrice/origine"),
            u'V');
        throw;
    }
    const int e = AxeNormal();
    // The absolute cosine between the two normals; under 0.9, about 26 degrees, the result is 1
    // but the calculation goes on.
    if (std::abs(ProdScalV3R(directrice->McbE.Ligne(e), McbP.Ligne(e))) < 0.9)
        resultat = 1;
    // The supports that run along the directrice.
    RecenserBarres();
    std::vector<double> coefs;
    std::vector<TBarre*> gardees;
    qint32 eliminees = 0;
    for (TBarre* b : barres_) {
        const TV3R d = DiffV3R(NoeudBarre(b, 1)->Co, NoeudBarre(b, 0)->Co);
        const double L = NormeV3R(d);
        // Cosine between the bar and the wall's x axis, later coefproj: it turns a load per metre
        // of u into a load per metre of bar. A bar at 60 degrees has 2 m of length per metre of u,
        // hence 0.5. A bar of zero length gets 0 and is dropped.
        const double c = L > 0 ? std::abs(ProdScalV3R(McbP.Ligne(1), d)) / L : 0;
        // Within about 0.02 degrees of the perpendicular a bar covers practically no u and could
        // not receive a distributed load.
        if (c <= 4e-4) {
            ++eliminees;
            continue;
        }
        gardees.push_back(b);
        coefs.push_back(c);
    }
    if (eliminees > 0)
        Uerr::Avertir(QString::asprintf(
                          "paroi %s : %d barre(s) éliminée(s) car trop perpendiculaire(s) à la directrice",
                          qUtf8Printable(NomObj().trimmed()), eliminees),
                      u'V');
    barres_ = gardees;
    // Sets coefproj to 1 for each bar, so the true coefficients must be written after it; gardees
    // and coefs were filled side by side and match by index.
    PreparerBarresSupport();
    for (size_t i = 0; i < BarresSupport.size(); ++i)
        BarresSupport[i].coefproj = coefs[i];
    // The outline along the lowest and highest bars of each strip.
    uvperim.clear();
    TRappels R;
    const std::vector<TBarreUV> bu = BarresUV(BarresSupport, R);
    R.CalculerTravees();
    const qint32 nb = R.NbBandes();
    std::vector<qint32> bas(size_t(std::max(nb, 0)), -1), haut(size_t(std::max(nb, 0)), -1);
    std::vector<double> vbas(bas.size(), std::numeric_limits<double>::max()),
        vhaut(bas.size(), -std::numeric_limits<double>::max());
    for (size_t k = 0; k < bu.size(); ++k) {
        if (!bu[k].utile)
            continue;
        qint32 i0 = 0, i1 = 0;
        R.Bandes(bu[k].A.x, bu[k].B.x, i0, i1);
        for (qint32 i = i0; i < i1; ++i) {
            // The v of the bar in the middle of the strip decides which bar is lowest and which
            // highest.
            const double vm = (bu[k].V(R.L[size_t(i)].ulig) + bu[k].V(R.L[size_t(i) + 1].ulig)) / 2;
            if (vm < vbas[size_t(i)]) {
                vbas[size_t(i)] = vm;
                bas[size_t(i)] = qint32(k);
            }
            if (vm > vhaut[size_t(i)]) {
                vhaut[size_t(i)] = vm;
                haut[size_t(i)] = qint32(k);
            }
        }
    }
    std::vector<TV2R> dessous, dessus;
    bool commencee = false, interrompue = false;
    // Strips that share a bar would repeat its point on their common line; a point within
    // TolPoints of the last is skipped.
    const auto ajouter = [](std::vector<TV2R>& pts, const TV2R& p) {
        if (pts.empty() || DistV2R(pts.back(), p) > TolPoints)
            pts.push_back(p);
    };
    for (qint32 i = 0; i < nb; ++i) {
        // A strip belongs to the wall when it has two different bars to span between; one bar
        // alone encloses nothing.
        const bool dedans = bas[size_t(i)] >= 0 && haut[size_t(i)] >= 0 && bas[size_t(i)] != haut[size_t(i)];
        if (!dedans) {
            // An empty strip before the wall begins or after it ends is accepted. Only a filled
            // strip coming after such a gap raises the error just below.
            interrompue = commencee;
            continue;
        }
        if (interrompue)
            throw EParoiError(QStringLiteral("paroi discontinue : ") + Num(this));
        commencee = true;
        const double u0 = R.L[size_t(i)].ulig, u1 = R.L[size_t(i) + 1].ulig;
        ajouter(dessous, TV2R(u0, bu[size_t(bas[size_t(i)])].V(u0)));
        ajouter(dessous, TV2R(u1, bu[size_t(bas[size_t(i)])].V(u1)));
        ajouter(dessus, TV2R(u0, bu[size_t(haut[size_t(i)])].V(u0)));
        ajouter(dessus, TV2R(u1, bu[size_t(haut[size_t(i)])].V(u1)));
    }
    if (commencee) {
        // The lower points from left to right, then the upper ones from right to left, go round
        // the wall counter-clockwise.
        uvperim = dessous;
        for (auto it = dessus.rbegin(); it != dessus.rend(); ++it)
            ajouter(uvperim, *it);
        // The closing point must equal the first exactly, as AnalyserPerimetre and PtsContour
        // assume; a last point within TolPoints is moved onto it rather than followed by a tiny
        // side.
        if (DistV2R(uvperim.back(), uvperim.front()) <= TolPoints)
            uvperim.back() = uvperim.front();
        else
            uvperim.push_back(uvperim.front());
        AnalyserPerimetre();
        // Looks for an interior point: the middle of the first stretch that a diagonal of the box
        // spends inside the outline. The other diagonal is tried when the first one misses, and
        // ptint stays as it was when both do.
        std::vector<TV2R> x = IntersectionsPerimetre(0, uvmin, uvmax);
        if (x.size() < 2)
            x = IntersectionsPerimetre(0, TV2R(uvmin.x, uvmax.y), TV2R(uvmax.x, uvmin.y));
        if (x.size() >= 2)
            ptint = InterpolerV2R(x[0], x[1], 0.5);
    }
    return resultat;
}

namespace {

// The distribution of one zone on an oriented wall.
class TDistribution
{
public:
    // One object serves one zone: the lines, bars and points it gathers are not cleared between
    // runs. The wall and the zone are held by reference and must outlive it.
    TDistribution(TParoi& P, TElCharPM& E) : Pa(P), ECz(E) {}
    void Executer();

private:
    TParoi& Pa;
    TElCharPM& ECz;
    TRappels R;
    std::vector<TBarreUV> bu;
    struct TPointZone
    {
        double u, v, k;
    };
    std::vector<TPointZone> pts;
    // The zone comes from a load plane: it may overrun this wall, and what lies outside is dropped
    // instead of being refused.
    bool plan = false;
    qint32 mode = 0;

    QString Genre() const
    {
        return mode == mcPonctuel
                   ? QStringLiteral("ponctuelle")
                   : (mode == mcLineaire ? QStringLiteral("linéaire") : QStringLiteral("surfacique"));
    }
    QString NomParoi() const { return QStringLiteral("paroi ") + Num(&Pa); }
    void Trier(std::vector<TSegz>& s);
    void SegmentsBarres();
    void SegmentsZone();
    void ControlerHorsParoi();
    // The segments walked, up to the last under finparoiv.
    qint32 FinMarche(qint32 i) const;
    qint32 BarreVoisine(const std::vector<TSegz>& s, qint32 from, qint32 pas, qint32 fin) const;
    // Valid for a bar segment only: a zone boundary has bs = -1, which is no index.
    TBarre* B(const TSegz& s) const { return Pa.BarresSupport[size_t(s.bs)].Bar; }
    double Coef(const TSegz& s) const { return Pa.BarresSupport[size_t(s.bs)].coefproj; }
    double FractionLigne(const TSegz& s, int j) const { return (s.gd == (j == 0)) ? s.debfr : s.finfr; }
    void Surface();
    void Ponctuel();
    void Lineaire();
    void Vertical(const TSegz& z, qint32 i, int j);
    double KSurf(double u, double v) const { return ECz.kori + ECz.dku * u + ECz.dkv * v; }
};

void TDistribution::Executer()
{
    plan = ECz.ECplan;
    // Mode 0 stands for a surface load over the whole wall, as does a surface zone without points.
    mode = ECz.modechrgt == 0 ? mcSurfacique : ECz.modechrgt;
    ECz.Fparoi = FparoiDe(&ECz, Pa.McbP);
    bu = BarresUV(Pa.BarresSupport, R);
    // The zone's points, snapped onto each other and onto the lines.
    const bool entiere = ECz.modechrgt == 0 || (ECz.modechrgt == mcSurfacique && ECz.nbptszone == 0);
    if (!entiere) {
        for (qint32 i = 0; i < ECz.nbptszone; ++i) {
            const TV2R uv = ECz.COPAR.uvzone(i);
            pts.push_back({uv.x, uv.y, ECz.CoefPoint(i)});
        }
        if (pts.empty())
            return;
        // Repeats the first point so that the loops over consecutive pairs also cover the last
        // side.
        if (mode == mcSurfacique)
            pts.push_back(pts.front());
        // A side that is almost vertical becomes exactly so. Otherwise its two ends would make a
        // line each, and such a sliver would also shrink the margin DistMinRappS2 used for the
        // whole wall.
        for (size_t i = 1; i < pts.size(); ++i)
            if (std::abs(pts[i].u - pts[i - 1].u) <= 2 * TolPoints)
                pts[i].u = pts[i - 1].u;
        for (TPointZone& p : pts)
            for (const TLigRappel& l : R.L)
                if (std::abs(p.u - l.ulig) <= 2 * TolPoints) {
                    p.u = l.ulig;
                    break;
                }
        for (TPointZone& p : pts)
            R.Ajouter(p.u, p.v, 1);
        // A line at each crossing ensures that, inside a strip, a zone side stays on one side of a
        // bar. The vertical order found by Trier then holds across the whole strip.
        for (size_t i = 0; mode != mcPonctuel && i + 1 < pts.size(); ++i)
            for (const TBarreUV& b : bu) {
                double ta = 0, tb = 0;
                const TV2R p(pts[i].u, pts[i].v), q(pts[i + 1].u, pts[i + 1].v);
                if (Croisement(p, q, b.A, b.B, ta, tb)) {
                    double u = p.x + (q.x - p.x) * ta;
                    R.Ajouter(u, p.y + (q.y - p.y) * ta, 2);
                }
            }
    }
    // Only now are the lines complete; the strip widths and the matching margin depend on all of
    // them.
    R.CalculerTravees();
    if (R.NbBandes() < 1)
        return;
    SegmentsBarres();
    if (!entiere)
        SegmentsZone();
    // The walks and BarreVoisine below read neighbours from the order in the list, so this must
    // come before them.
    for (TLigRappel& l : R.L)
        Trier(l.segtsz);
    if (!plan)
        ControlerHorsParoi();
    if (mode == mcPonctuel)
        Ponctuel();
    else if (mode == mcLineaire)
        Lineaire();
    else
        Surface();
}

void TDistribution::SegmentsBarres()
{
    for (size_t k = 0; k < bu.size(); ++k) {
        const TBarreUV& b = bu[k];
        // A bar along v spans no strip and makes no segment; its ends have still added their line.
        if (!b.utile)
            continue;
        qint32 i0 = 0, i1 = 0;
        R.Bandes(b.A.x, b.B.x, i0, i1);
        for (qint32 i = i0; i < i1; ++i) {
            const double u0 = R.L[size_t(i)].ulig, u1 = R.L[size_t(i) + 1].ulig;
            TSegz s;
            s.bs = qint32(k);
            s.vo = b.V(u0);
            s.ve = b.V(u1);
            const double f0 = b.Fraction(u0), f1 = b.Fraction(u1);
            s.debfr = std::min(f0, f1);
            s.finfr = std::max(f0, f1);
            s.gd = b.gd;
            R.L[size_t(i)].segtsz.push_back(s);
            // FinMarche uses this height to stop at the wall's upper edge.
            R.L[size_t(i)].finparoiv = std::max(R.L[size_t(i)].finparoiv, s.vo);
        }
    }
}

void TDistribution::SegmentsZone()
{
    const qint32 nb = R.NbBandes();
    // The walls of a load plane: nothing before the first bar line nor from the last one on.
    double umin = -std::numeric_limits<double>::max(), umax = std::numeric_limits<double>::max();
    // The range of u covered by the bars; with a margin of TolPoints, strips reaching beyond it
    // get no zone segment.
    if (plan && !bu.empty()) {
        umin = std::numeric_limits<double>::max();
        umax = -umin;
        for (const TBarreUV& b : bu) {
            umin = std::min(umin, b.A.x);
            umax = std::max(umax, b.B.x);
        }
    }
    const auto dansParoi = [&](qint32 i) {
        return R.L[size_t(i)].ulig >= umin - TolPoints && R.L[size_t(i) + 1].ulig <= umax + TolPoints;
    };
    if (mode == mcPonctuel) {
        const TPointZone& p = pts.front();
        for (qint32 i = 0; i <= nb; ++i)
            if (R.L[size_t(i)].ulig == p.u) {
                // A point on the last line loads the strip that ends there.
                TSegz s;
                s.vo = s.ve = p.v;
                s.ko = s.ke = p.k;
                const qint32 b = i < nb ? i : i - 1;
                if (b >= 0 && dansParoi(b))
                    R.L[size_t(b)].segtsz.push_back(s);
                break;
            }
        return;
    }
    for (size_t e = 0; e + 1 < pts.size(); ++e) {
        const TPointZone& p = pts[e];
        const TPointZone& q = pts[e + 1];
        // A vertical side of a surface zone bounds nothing from below or above, so the strips do
        // without it. For a line load it carries load and is kept.
        if (std::abs(q.u - p.u) <= TolPoints) {
            if (mode != mcLineaire)
                continue;
            qint32 i = 0;
            while (i <= nb && !(R.L[size_t(i)].ulig + R.DistMinRappS2 > p.u))
                ++i;
            if (i > nb)
                throw EParoiError(QStringLiteral("charge ") + Genre() + QStringLiteral(" : zone hors paroi"));
            TSegz s;
            s.segvert = true;
            // Turned so that vo is the lower end, the values of k following their ends; Vertical
            // intersects it with the bar spans on that assumption.
            const bool monte = p.v <= q.v;
            s.vo = monte ? p.v : q.v;
            s.ve = monte ? q.v : p.v;
            s.ko = monte ? p.k : q.k;
            s.ke = monte ? q.k : p.k;
            // Kept on the line itself: the strip that begins there, else the one that ends there.
            s.gd = i < nb;
            const qint32 b = i < nb ? i : i - 1;
            if (b >= 0)
                R.L[size_t(b)].segtsz.push_back(s);
            continue;
        }
        const double ua = std::min(p.u, q.u), ub = std::max(p.u, q.u);
        for (qint32 i = 0; i < nb; ++i) {
            const double u0 = R.L[size_t(i)].ulig, u1 = R.L[size_t(i) + 1].ulig;
            // The zone's points lie on lines, so a side covers a strip entirely or not at all;
            // 1e-12 only absorbs rounding.
            if (u0 < ua - 1e-12 || u1 > ub + 1e-12 || (plan && !dansParoi(i)))
                continue;
            // Linear along the side: from k = 10 at u = 0 to k = 30 at u = 4, the strip 1..2 gets
            // ko = 15 and ke = 20.
            const auto interp = [&](double u, double a, double b) {
                return a + (b - a) * (u - p.u) / (q.u - p.u);
            };
            TSegz s;
            s.vo = interp(u0, p.v, q.v);
            s.ve = interp(u1, p.v, q.v);
            s.ko = interp(u0, p.k, q.k);
            s.ke = interp(u1, p.k, q.k);
            s.gd = q.u > p.u;
            s.longueur = std::hypot(u1 - u0, s.ve - s.vo);
            R.L[size_t(i)].segtsz.push_back(s);
        }
    }
}

void TDistribution::Trier(std::vector<TSegz>& s)
{
    // Orders by mid-height, vo + ve being twice that. At equal height a bar goes before a zone
    // boundary, so a boundary lying on a bar finds that bar below it.
    std::stable_sort(s.begin(), s.end(), [](const TSegz& a, const TSegz& b) {
        const double ha = a.vo + a.ve, hb = b.vo + b.ve;
        if (ha != hb)
            return ha < hb;
        return a.bs >= 0 && b.bs < 0;
    });
    QStringList erreurs;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const TSegz& a = s[i];
        const TSegz& b = s[i + 1];
        // Compares neighbours exactly. A vertical segment is left out, since its vo and ve are not
        // heights at two lines.
        if (a.vo + a.ve != b.vo + b.ve || a.segvert || b.segvert)
            continue;
        // The walk in Surface switches between inside and outside at each boundary, and two at the
        // same height would leave that order undefined.
        if (a.bs < 0 && b.bs < 0)
            throw EParoiError(NomParoi() + QStringLiteral(" : 2 frontières de zone confondues"));
        if (a.bs >= 0 && b.bs >= 0) {
            erreurs << QStringLiteral("erreur compsegrapp: ") + QString::number(a.vo) + QStringLiteral(" ") +
                           QString::number(a.ve) + QStringLiteral(" ") + QString::number(b.vo) +
                           QStringLiteral(" ") + QString::number(b.ve);
            const QString texte = QStringLiteral("paroi ") + Num(&Pa) + QStringLiteral(", barres ") +
                                  Num(B(a)) + QStringLiteral(" - ") + Num(B(b)) +
                                  QStringLiteral(" : 2 barres confondues");
            for (const QString& m : erreurs)
                KQZR::Utils::MessageSouris(m);
            throw EParoiError(texte);
        }
    }
}

// Number of leading segments to walk: stops at the first whose v on the first line is above the
// highest bar, 1e-9 being for rounding. With bars at 0 and 3 and a boundary at 3.005, the result
// is 2.
qint32 TDistribution::FinMarche(qint32 i) const
{
    const TLigRappel& l = R.L[size_t(i)];
    qint32 n = 0;
    while (n < qint32(l.segtsz.size()) && !(l.segtsz[size_t(n)].vo > l.finparoiv + 1e-9))
        ++n;
    return n;
}

// Looks at the lowest and the highest segment of each strip. When one of them is a zone boundary
// rather than a bar, the zone sticks out of the wall; up to 0.01 m at both lines is tolerated, so
// 5 mm passes and 2 cm is refused.
void TDistribution::ControlerHorsParoi()
{
    for (qint32 i = 0; i < R.NbBandes(); ++i) {
        const std::vector<TSegz>& s = R.L[size_t(i)].segtsz;
        const auto ecart = [](const TSegz& z, const TSegz& b) {
            return std::abs(z.vo - b.vo) > 0.01 || std::abs(z.ve - b.ve) > 0.01;
        };
        const auto refuser = [&] {
            throw EParoiError(QStringLiteral("charge ") + Genre() + QStringLiteral(" : zone hors paroi"));
        };
        if (s.empty())
            continue;
        const qint32 n = qint32(s.size());
        if (s.front().bs < 0 && !s.front().segvert) {
            const qint32 b = BarreVoisine(s, 0, 1, n);
            if (b < 0 || ecart(s.front(), s[size_t(b)]))
                refuser();
        }
        if (s.back().bs < 0 && !s.back().segvert) {
            const qint32 b = BarreVoisine(s, n - 1, -1, -1);
            if (b < 0 || ecart(s.back(), s[size_t(b)]))
                refuser();
        }
    }
}

// Searches from the index from, included, to fin, excluded, upwards or downwards according to pas.
// A start already at the limit gives -1, so callers may pass k - 1 or k + 1 without testing the
// ends of the list.
qint32 TDistribution::BarreVoisine(const std::vector<TSegz>& s, qint32 from, qint32 pas, qint32 fin) const
{
    for (qint32 k = from; pas > 0 ? k < fin : k > fin; k += pas)
        if (s[size_t(k)].bs >= 0)
            return k;
    return -1;
}

// At both lines of each strip, walks up the segments and shares the load between consecutive bars
// as on simple spans. The two values gathered per bar then make one linear piece along the strip.
void TDistribution::Surface()
{
    const bool entiere = ECz.modechrgt == 0 || ECz.nbptszone == 0;
    for (qint32 i = 0; i < R.NbBandes(); ++i) {
        std::vector<TSegz>& s = R.L[size_t(i)].segtsz;
        const qint32 n = FinMarche(i);
        for (int j = 0; j < 2; ++j) {
            const double u = R.L[size_t(i) + size_t(j)].ulig;
            const auto V = [&](const TSegz& z) { return j == 0 ? z.vo : z.ve; };
            const auto bande = [&](qint32 lo, qint32 hi, double a, double b) {
                TSegz& slo = s[size_t(lo)];
                TSegz& shi = s[size_t(hi)];
                // A span between two bars that are both marked as wall edges receives nothing.
                if (Pa.BarresSupport[size_t(slo.bs)].BSbordparoi &&
                    Pa.BarresSupport[size_t(shi.bs)].BSbordparoi)
                    return;
                const double vlo = V(slo), L = V(shi) - vlo;
                if (!(L > 1e-12))
                    return;
                // Heights counted from the lower bar and cut to the span, so load beyond either
                // bar is not counted in this span.
                const double x1 = std::clamp(a - vlo, 0.0, L), x2 = std::clamp(b - vlo, 0.0, L);
                if (!(x2 > x1))
                    return;
                const TV2R r = UO_Chrgt::ReactionsTrapeze(L, x1, KSurf(u, vlo + x1), x2, KSurf(u, vlo + x2));
                // Reactions add up, because a bar receives from the span below and from the one
                // above. Coef then turns the sum into a load per metre of bar. An even intensity
                // of 1 over a span of 4 gives 2 to each bar.
                slo.kmoe[j] += r.x * Coef(slo);
                shi.kmoe[j] += r.y * Coef(shi);
            };
            // Over the whole wall the walk starts inside; otherwise it starts outside and the
            // first boundary opens the zone.
            bool dedans = entiere;
            qint32 prec = -1;
            double cur = 0;
            for (qint32 k = 0; k < n; ++k) {
                const TSegz& z = s[size_t(k)];
                if (z.bs < 0) {
                    // Leaving the zone between two bars: the part from cur to the boundary goes to
                    // the bar below and to the next one above. With bars at 0 and 4 and a zone
                    // from 1 to 3, this gives the band 1..3 on the span 0..4.
                    if (dedans && prec >= 0) {
                        const qint32 suiv = BarreVoisine(s, k + 1, 1, n);
                        if (suiv >= 0)
                            bande(prec, suiv, cur, V(z));
                    }
                    dedans = !dedans;
                } else {
                    // A bar met inside the zone closes the span, and the next one starts from it.
                    // Load under the first bar has no bar below and is left out.
                    if (dedans && prec >= 0)
                        bande(prec, k, cur, V(z));
                    prec = k;
                }
                cur = V(z);
            }
        }
        for (qint32 k = 0; k < qint32(s.size()); ++k) {
            const TSegz& z = s[size_t(k)];
            if (z.bs < 0 || (z.kmoe[0] == 0 && z.kmoe[1] == 0))
                continue;
            TBarre* b = B(z);
            // No piece on a stretch of bar of 1 mm or less.
            if ((z.finfr - z.debfr) * b->LBarre() <= TolPoints)
                continue;
            // kmoe follows increasing u, whereas a piece is described from the bar's start node;
            // the two values are exchanged when the bar runs the other way.
            const double kdeb = z.gd ? z.kmoe[0] : z.kmoe[1];
            const double kfin = z.gd ? z.kmoe[1] : z.kmoe[0];
            Poser(&ECz, b, pruLineaire, kfin, z.finfr, kdeb, z.debfr);
        }
    }
}

// The point is one segment in one strip: finds it, shares it between the bar below and the bar
// above, and returns.
void TDistribution::Ponctuel()
{
    for (qint32 i = 0; i < R.NbBandes(); ++i) {
        const std::vector<TSegz>& s = R.L[size_t(i)].segtsz;
        const qint32 n = FinMarche(i);
        for (qint32 k = 0; k < qint32(s.size()); ++k) {
            if (s[size_t(k)].bs >= 0)
                continue;
            // Past the highest bar: the out-of-wall test let it through within 0.01 m, it goes to
            // that bar; a plane's zone there lies outside this wall.
            if (plan && (k >= n || BarreVoisine(s, k - 1, -1, -1) < 0))
                return;
            if (!plan && s.size() < 4)
                throw EParoiError(
                    QStringLiteral("charge ponctuelle : pas assez de barres dans la zone chargée"));
            const TSegz& z = s[size_t(k)];
            // On the strip's first line, or on its second for a point on the last line.
            const int j = R.L[size_t(i)].ulig == pts.front().u ? 0 : 1;
            const qint32 bas = BarreVoisine(s, k - 1, -1, -1), haut = BarreVoisine(s, k + 1, 1, n);
            const auto V = [&](const TSegz& x) { return j == 0 ? x.vo : x.ve; };
            double t = 0;
            // t is the share of the upper bar, by the lever rule: bars at 0 and 4 with the point
            // at 1 give t = 0.25, so 0.75 goes to the lower bar. With a bar on one side only, that
            // bar takes everything; two bars at the same height take half each.
            if (bas < 0)
                t = 1;
            else if (haut < 0)
                t = 0;
            else if (std::abs(V(s[size_t(haut)]) - V(s[size_t(bas)])) < 1e-30)
                t = 0.5;
            else
                t = (z.vo - V(s[size_t(bas)])) / (V(s[size_t(haut)]) - V(s[size_t(bas)]));
            // A point load is a force, not a load per metre, so coefproj plays no part in its
            // shares.
            const double k0 = ECz.kori;
            // A zero share, such as that of the far bar when the point lies on the other, makes no
            // piece.
            if (bas >= 0 && 1 - t != 0)
                Poser(&ECz, B(s[size_t(bas)]), pruPonctuel, 0, 0, (1 - t) * k0,
                      FractionLigne(s[size_t(bas)], j));
            if (haut >= 0 && t != 0)
                Poser(&ECz, B(s[size_t(haut)]), pruPonctuel, 0, 0, t * k0, FractionLigne(s[size_t(haut)], j));
            return;
        }
    }
}

// A line load running along v on line j of strip i: it crosses the bars instead of following them,
// so each span between bars turns it into two point loads. Parts below the lowest bar or above the
// highest are not carried.
void TDistribution::Vertical(const TSegz& z, qint32 i, int j)
{
    const std::vector<TSegz>& s = R.L[size_t(i)].segtsz;
    std::vector<const TSegz*> barres;
    for (const TSegz& x : s)
        if (x.bs >= 0)
            barres.push_back(&x);
    const auto V = [&](const TSegz* x) { return j == 0 ? x->vo : x->ve; };
    // The strip is sorted by mid-height, while the spans here are measured on one line, so the
    // order is made again at that line.
    std::sort(barres.begin(), barres.end(), [&](const TSegz* a, const TSegz* b) { return V(a) < V(b); });
    const auto k = [&](double v) {
        return z.ve == z.vo ? z.ko : z.ko + (z.ke - z.ko) * (v - z.vo) / (z.ve - z.vo);
    };
    for (size_t m = 0; m + 1 < barres.size(); ++m) {
        const double vlo = V(barres[m]), vhi = V(barres[m + 1]);
        // The part of the load within this span. A load from 1 to 5 on bars at 0, 3 and 6 gives
        // 1..3 and then 3..5, and the middle bar receives one piece from each span.
        const double a = std::max(z.vo, vlo), b = std::min(z.ve, vhi);
        if (!(b > a) || !(vhi > vlo))
            continue;
        const TV2R r = UO_Chrgt::ReactionsTrapeze(vhi - vlo, a - vlo, k(a), b - vlo, k(b));
        if (r.x != 0)
            Poser(&ECz, B(*barres[m]), pruPonctuel, 0, 0, r.x, FractionLigne(*barres[m], j));
        if (r.y != 0)
            Poser(&ECz, B(*barres[m + 1]), pruPonctuel, 0, 0, r.y, FractionLigne(*barres[m + 1], j));
    }
}

// Shares each zone segment of a strip between the bar below and the bar above, by the lever rule
// at both lines, giving up to two linear pieces. Segments along v go to Vertical.
void TDistribution::Lineaire()
{
    for (qint32 i = 0; i < R.NbBandes(); ++i) {
        const std::vector<TSegz>& s = R.L[size_t(i)].segtsz;
        const qint32 n = FinMarche(i);
        const double travee = R.L[size_t(i)].travee;
        for (qint32 k = 0; k < qint32(s.size()); ++k) {
            const TSegz& z = s[size_t(k)];
            if (z.bs >= 0)
                continue;
            if (!plan && s.size() < 4)
                throw EParoiError(
                    QStringLiteral("charge linéaire : pas assez de barres dans la zone chargée"));
            if (z.segvert) {
                Vertical(z, i, z.gd ? 0 : 1);
                continue;
            }
            if (plan && (k >= n || BarreVoisine(s, k - 1, -1, -1) < 0))
                continue;
            const qint32 bas = BarreVoisine(s, k - 1, -1, -1), haut = BarreVoisine(s, k + 1, 1, n);
            double parts[2][2] = {{0, 0}, {0, 0}}; // [bar below, bar above][line]
            for (int j = 0; j < 2; ++j) {
                const auto V = [&](const TSegz& x) { return j == 0 ? x.vo : x.ve; };
                const double kz = j == 0 ? z.ko : z.ke;
                double t = 0;
                if (bas < 0)
                    t = 1;
                else if (haut < 0)
                    t = 0;
                else if (std::abs(V(s[size_t(haut)]) - V(s[size_t(bas)])) < 1e-30)
                    t = 0.5;
                else
                    t = (V(z) - V(s[size_t(bas)])) / (V(s[size_t(haut)]) - V(s[size_t(bas)]));
                parts[0][j] = (1 - t) * kz;
                parts[1][j] = t * kz;
            }
            const qint32 cote[2] = {bas, haut};
            for (int c = 0; c < 2; ++c) {
                if (cote[c] < 0)
                    continue;
                const TSegz& sb = s[size_t(cote[c])];
                // From load per metre of zone line to load per metre of u, then to load per metre
                // of bar. A line rising 3 over a strip of 4 has length 5, and a parallel bar has
                // Coef 0.8: 5 / 4 × 0.8 = 1, so the load passes unchanged.
                const double f = z.longueur / travee * Coef(sb);
                const double k0 = parts[c][0] * f, k1 = parts[c][1] * f;
                TBarre* b = B(sb);
                const double lg = (sb.finfr - sb.debfr) * b->LBarre();
                // Nothing for a negligible part (of either sign).
                if (std::abs((k0 + k1) / 2 * lg) < 1e-6)
                    continue;
                // On less than 2 mm of bar, a linear piece is replaced by its resultant as a point
                // load.
                if (lg < 2 * TolPoints) {
                    Poser(&ECz, b, pruPonctuel, 0, 0, (k0 + k1) / 2 * lg, FractionLigne(sb, 0));
                    continue;
                }
                const double kdeb = sb.gd ? k0 : k1, kfin = sb.gd ? k1 : k0;
                Poser(&ECz, b, pruLineaire, kfin, sb.finfr, kdeb, sb.debfr);
            }
        }
    }
}

} // namespace

// A zone of the wrong class raises an error to the caller, whereas a fault found during
// distribution is reported here and goes no further. The zone's characteristics are computed in
// both the successful and the faulty case, but not when the wall has no bars.
void TParoi::ChargerZone(TCustomElChar* ECz)
{
    auto* z = dynamic_cast<TElCharPM*>(ECz);
    if (!z)
        throw EParoiError(QStringLiteral("elchar non PM dans ChargerZone"));
    if (BarresSupport.empty() || !directrice)
        return;
    try {
        TDistribution d(*this, *z);
        d.Executer();
    } catch (const EParoiError& e) {
        UO_Parois::SignalerDefautDistribution(e.Message());
    }
    z->CaracteristiquesChargeZone();
}

// The angle is kept in radians and divided by the factor of the current unit; a factor of 0 is
// replaced by 1.
QString TParoi::DessEditInfo(qint32)
{
    const UUnites::TUniteCourante& a = UUnites::UnitesCourantes.Grandeurs[UUnites::guAngle];
    KQZR::Utils::ArrayOfInteger nums;
    for (qint32 i = 0; Supports && i < Supports->Count(); ++i)
        nums.push_back(Supports->GetItem(i)->NumExOXQ);
    QString s = QString::asprintf("Paroi surfacique orientée n° %4.4d", NumExOXQ) + CRLF +
                QStringLiteral("barre directrice : ") + Num(directrice) + CRLF +
                QStringLiteral("noeud origine : ") + Num(NdChOri) + CRLF +
                QStringLiteral("noeud d'orientation : ") + Num(NdOrientPar) + CRLF;
    if (projy == u'-')
        s += QStringLiteral("rotation de 180°sur l'axe X") + CRLF;
    s += QString::asprintf("angle de rotation du repère (dans le plan) : %.*f", int(a.Decimales),
                           AngleRep / (a.Facteur != 0 ? a.Facteur : 1)) +
         CRLF + QStringLiteral("barres chargées : ") + UBaseDo::TexteListeEntiersTriee(nums, true);
    return s;
}

// =============================================================================================
// TParoiDalle

TParoiDalle* TParoiDalle::Create()
{
    return Creer<TParoiDalle>(8);
}

TObjXQ* TParoiDalle::NouvelObjetNu() const
{
    return new TParoiDalle;
}

// A slab builds its outline and cells but takes no zone load; the call raises an error instead of
// losing the load silently.
void TParoiDalle::ChargerZone(TCustomElChar*)
{
    throw EParoiError(QStringLiteral("paroi ") + Num(this) +
                      QStringLiteral(" : pas de charge de zone sur une dalle"));
}

// Treats the bars as a plane graph. At each node the bars are sorted by angle; taking the next one
// at each arrival follows the outline, taking the previous one goes round a cell. Missing nodes,
// crossings, no bars or an open outline raise EParoiError.
void TParoiDalle::CalculerParoi()
{
    const QString nom = QStringLiteral("paroi ") + Num(this);
    if (!NdChOri || !NdAxeX || !NdOrientPar)
        throw EParoiError(nom + QStringLiteral(" : noeuds du repère manquants"));
    OriP = NdChOri->Co;
    CoX = NdAxeX->Co;
    CalculerRepereParoi();
    RecenserBarres();
    PreparerBarresSupport();
    ControlerCroisements();
    // The cells hold pointers into BarresSupport, which has just been rebuilt, so the old ones
    // must go. For the same reason that vector must not grow once the walks have begun.
    Perimetre.cellBS.clear();
    Cellules.clear();
    uvperim.clear();
    if (BarresSupport.empty())
        throw EParoiError(nom + QStringLiteral(" : aucune barre"));
    // The bars leaving each node, by angle (counter-clockwise from u).
    struct TBarreNd
    {
        double angle;
        qint32 bs;
    };
    std::unordered_map<const TNoeud*, std::vector<TBarreNd>> liste;
    std::unordered_map<const TNoeud*, TV2R> uv;
    for (size_t k = 0; k < BarresSupport.size(); ++k) {
        TBarreSupport& b = BarresSupport[k];
        b.coefproj = 1;
        for (int e = 0; e < 2; ++e) {
            const TNoeud* n = NoeudBarre(b.Bar, e);
            uv[n] = b.CoOE[e];
            // The angle as seen when leaving this node: from the end node the bar points the
            // opposite way, so 270 becomes 450 and then 90.
            double a = b.angBS360 + (e == 0 ? 0 : 180);
            if (a >= 360)
                a -= 360;
            std::vector<TBarreNd>& l = liste[n];
            // Inserted before the first angle larger by more than 0.01 degree, so nearly equal
            // angles keep their order of arrival.
            auto it = std::find_if(l.begin(), l.end(), [a](const TBarreNd& x) { return x.angle - a > 0.01; });
            l.insert(it, TBarreNd{a, qint32(k)});
        }
    }
    const auto autre = [&](qint32 bs, const TNoeud* n) {
        const TBarre* b = BarresSupport[size_t(bs)].Bar;
        return NoeudBarre(b, 0) == n ? NoeudBarre(b, 1) : NoeudBarre(b, 0);
    };
    const auto rang = [&](const std::vector<TBarreNd>& l, qint32 bs) {
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].bs == bs)
                return qint32(i);
        return qint32(-1);
    };
    const qint32 nbBarres = qint32(BarresSupport.size());
    // Outline: from the lowest node, each time the bar after the arrived-by one.
    const TNoeud* depart = ndBG[1];
    const TNoeud* n = depart;
    qint32 arrivee = liste[n].back().bs;
    bool ferme = false;
    // The limit on steps ends a walk that never returns to its start, reported below as an open
    // outline.
    for (qint32 pas = 0; pas <= nbBarres && !ferme; ++pas) {
        const std::vector<TBarreNd>& l = liste[n];
        const qint32 r = rang(l, arrivee);
        // At the corner (1,0) of a unit square with a diagonal, the bars leave at 90, 135 and 180.
        // Arriving by the one at 180, the next wraps round to 90, the outer side.
        const qint32 suiv = l[size_t((r + 1) % qint32(l.size()))].bs;
        TBarreSupport& b = BarresSupport[size_t(suiv)];
        Perimetre.cellBS.push_back(&b);
        // A bar has two sides: an edge bar serves the outline and one cell, an inner bar two
        // cells. At 2 it is used up.
        ++b.nbutil;
        b.BSbordparoi = true;
        uvperim.push_back(uv[n]);
        n = autre(suiv, n);
        arrivee = suiv;
        ferme = n == depart;
    }
    if (!ferme)
        throw EParoiError(nom + QStringLiteral(" : contour non fermé"));
    uvperim.push_back(uvperim.front());
    AnalyserPerimetre();
    // Cells: each time the bar before the arrived-by one.
    for (const TNoeud* s : NdsPD) {
        const std::vector<TBarreNd> l0 = liste[s];
        for (const TBarreNd& d : l0) {
            if (BarresSupport[size_t(d.bs)].nbutil >= 2)
                continue;
            std::vector<qint32> chemin{d.bs};
            const TNoeud* c = autre(d.bs, s);
            qint32 prec = d.bs;
            // A bar with the same node at both ends closes on itself at once.
            bool ok = c == s;
            for (qint32 pas = 0; pas < nbBarres && !ok; ++pas) {
                const std::vector<TBarreNd>& l = liste[c];
                const qint32 r = rang(l, prec);
                // At the corner described for the outline, the bar before the one at 180 is the
                // diagonal at 135, which closes a triangle. Adding the size keeps the index from
                // going negative.
                const qint32 suiv = l[size_t((r - 1 + qint32(l.size())) % qint32(l.size()))].bs;
                if (BarresSupport[size_t(suiv)].nbutil >= 2)
                    break;
                chemin.push_back(suiv);
                c = autre(suiv, c);
                prec = suiv;
                ok = c == s;
            }
            if (!ok)
                continue;
            TCellule cell;
            // Uses are counted only once the path has closed; an abandoned path leaves the bars
            // available for another cell.
            for (qint32 bs : chemin) {
                ++BarresSupport[size_t(bs)].nbutil;
                cell.cellBS.push_back(&BarresSupport[size_t(bs)]);
            }
            Cellules.push_back(cell);
        }
    }
}

// =============================================================================================
// TParoiLin

TParoiLin::TParoiLin() : BarresChargees(std::make_shared<TTblOXQ>()) {}

TParoiLin::~TParoiLin() = default;

TParoiLin* TParoiLin::Create()
{
    return Creer<TParoiLin>(8);
}

TObjXQ* TParoiLin::NouvelObjetNu() const
{
    return new TParoiLin;
}

void TParoiLin::Assign(const TObjStrucXQ* source)
{
    TCustomParoi::Assign(source);
    if (const auto* p = dynamic_cast<const TParoiLin*>(source)) {
        lgparoi = p->lgparoi;
        RepTrv = p->RepTrv;
        ParOr = p->ParOr;
        ParEx = p->ParEx;
        // As for the supports of a surface wall, the table of loaded bars becomes common to both
        // walls.
        BarresChargees = p->BarresChargees;
        AbsPtsRepart = p->AbsPtsRepart;
    }
}

// Needs ParOr and ParEx, given in the coordinates of RepTrv or in global ones without it. Sets the
// length first, since CooU2XYZ divides by it to find the origin.
void TParoiLin::CalculerParoi()
{
    const TV2R d = DiffV2R(ParEx, ParOr);
    lgparoi = NormeV2R(d);
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (!(lgparoi >= TolPoints))
        throw EParoiError(QStringLiteral("paroi ") + Num(this) + QStringLiteral(" : longueur nulle"));
    const double c = d.x / lgparoi, s = d.y / lgparoi;
    // The line's direction turns the frame in the plane of its two coordinates.
    TV3x3R R(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const int a = AxeNormal();
    // Turns x onto the line and leaves the axis perpendicular to its two coordinates alone. From
    // (0,0) to (3,4) the length is 5, c = 0.6 and s = 0.8.
    R(1, 1) = c;
    R(1, a) = s;
    R(a, 1) = -s;
    R(a, a) = c;
    const TV3x3R F = RepTrv ? RepTrv->Mcb : TV3x3R(1, 0, 0, 0, 1, 0, 0, 0, 1);
    McbP = ProdMatV3x3R(R, F);
    OriP = CooU2XYZ(0);
}

// u is a distance in metres from ParOr and is not limited to the wall, so values outside
// 0..lgparoi give points on its extension. While the length is 0, the result is the origin.
TV3R TParoiLin::CooU2XYZ(double u) const
{
    const TV2R p = lgparoi > 0 ? SommeV2R(ParOr, MultV2R(DiffV2R(ParEx, ParOr), u / lgparoi)) : ParOr;
    const TV3R loc = VertZ() ? TV3R(p.x, 0, p.y) : TV3R(p.x, p.y, 0);
    if (!RepTrv)
        return loc;
    return SommeV3R(RepTrv->COri, ProdTMatVecV3x3R(RepTrv->Mcb, loc));
}

// Gives the zone as (u, k) points with u in metres. nbptszone counts values, two per point, and an
// odd last one is ignored. With Frac, 0.25 on a wall of 8 m becomes 2. A line load without points
// covers the whole wall with k = 1.
std::vector<TV2R> TParoiLin::CalculerUK(const TElCharPM* ECz) const
{
    std::vector<TV2R> r;
    if (ECz->modechrgt == mcLineaire && ECz->nbptszone == 0) {
        r.push_back(TV2R(0, 1));
        r.push_back(TV2R(lgparoi, 1));
        return r;
    }
    for (qint32 i = 0; i + 1 < ECz->nbptszone; i += 2) {
        const double u = ECz->COPAR.coefsParoiLin(i);
        r.push_back(TV2R(ECz->Frac ? u * lgparoi : u, ECz->COPAR.coefsParoiLin(i + 1)));
    }
    return r;
}

std::vector<TV3R> TParoiLin::PtsContour()
{
    return {UVtoGen(TV2R(0, 0)), UVtoGen(TV2R(lgparoi, 0))};
}

QString TParoiLin::DessEditInfo(qint32)
{
    KQZR::Utils::ArrayOfInteger nums;
    for (qint32 i = 0; BarresChargees && i < BarresChargees->Count(); ++i)
        nums.push_back(BarresChargees->GetItem(i)->NumExOXQ);
    return QString::asprintf("Paroi linéaire n° %4.4d", NumExOXQ) + CRLF +
           QStringLiteral("repère de référence : ") + (RepTrv ? RepTrv->NomRep : QString()) + CRLF +
           QString::asprintf("coord. origine   : %6.2f / %6.2f", ParOr.x, ParOr.y) + CRLF +
           QString::asprintf("coord. extrémité : %6.2f / %6.2f", ParEx.x, ParEx.y) + CRLF +
           QStringLiteral("barres chargées : ") + UBaseDo::TexteListeEntiersTriee(nums, true);
}

void TParoiLin::ChargerZone(TCustomElChar* ECz_)
{
    auto* ECz = dynamic_cast<TElCharPM*>(ECz_);
    if (!ECz)
        throw EParoiError(QStringLiteral("elchar non PM dans ChargerZone"));
    if (!BarresChargees || BarresChargees->Count() == 0)
        return;
    // With distribution abscissas the zone is first gathered on them; RepartirSurPoints then calls
    // this method again for the direct distribution, which computes the characteristics itself.
    // Only a fault needs that call here.
    if (!AbsPtsRepart.empty() && !ECz->RIN) {
        // Its faults are the distribution's, as those of the points it hands on.
        try {
            RepartirSurPoints(ECz);
        } catch (const EParoiError& e) {
            UO_Parois::SignalerDefautDistribution(e.Message());
            ECz->CaracteristiquesChargeZone();
        }
        return;
    }
    try {
        ECz->Fparoi = FparoiDe(ECz, McbP);
        const int a = AxeNormal();
        // Direction, as (x, normal), along which bar ends are brought onto the wall's line: square
        // to it by default, along the load when it is Suiveuse.
        TV2R r(0, 1);
        if (ECz->Suiveuse) {
            TV3R f = ProdMatVecV3x3R(McbP, TV3R(ECz->Fparoi(1), ECz->Fparoi(2), ECz->Fparoi(3)));
            if (!NormerV3R(f))
                throw EParoiError(QStringLiteral("la charge ne peut être suiveuse"));
            r = TV2R(f.x, f(a));
            // r.y divides below; a load almost parallel to the line would throw the bars' images
            // far away.
            if (std::abs(r.y) < 0.01)
                throw EParoiError(QStringLiteral("charge trop parallèle à la paroi linéaire"));
        }
        std::vector<TV2R> uk = CalculerUK(ECz);
        for (qint32 ib = 0; ib < BarresChargees->Count(); ++ib) {
            TBarre* b = Barre(BarresChargees->GetItem(ib));
            if (!b)
                continue;
            double us[2];
            for (int e = 0; e < 2; ++e) {
                const TV3R d = ProdMatVecV3x3R(McbP, DiffV3R(NoeudBarre(b, e)->Co, OriP));
                // Slides the node along r to the line. With r = (0.6, 0.8), a node at x = 5 and 4
                // off the line lands at 5 - 4 × 0.75 = 2.
                us[e] = d.x - d(a) * r.x / r.y;
            }
            const bool arriere = us[1] < us[0];
            const double u1 = std::min(us[0], us[1]), u2 = std::max(us[0], us[1]);
            // A bar seen end-on from the load's direction covers less than 2 mm of the wall and
            // takes nothing.
            if (u2 - u1 < 2 * TolPoints)
                continue;
            // From load per metre of wall to load per metre of bar: a bar 5 m long covering 3 m of
            // the line receives 0.6 of the intensity.
            const double ratio = (u2 - u1) / b->LBarre();
            const auto fr = [&](double u) {
                const double f = std::clamp((u - u1) / (u2 - u1), 0.0, 1.0);
                return arriere ? 1 - f : f;
            };
            if (ECz->modechrgt == mcPonctuel) {
                // By reference, because a point that has been placed gets p.y = 0: when two bars
                // meet at that u, the second would otherwise load it again. The points are
                // expected by increasing u, as the loop stops at the first one beyond the bar.
                for (TV2R& p : uk) {
                    double u = p.x;
                    if (u > u2)
                        break;
                    // A point at a bar end is moved 1 mm inside, so that the load falls on the bar
                    // and not on its node.
                    if (u > u2 - TolPoints)
                        u = u2 - TolPoints;
                    if (p.y != 0 && u >= u1 - TolPoints) {
                        if (u < u1 + TolPoints)
                            u = u1 + TolPoints;
                        Poser(ECz, b, pruPonctuel, 0, 0, p.y, fr(u));
                        p.y = 0;
                    }
                }
            } else {
                // Points go in pairs, each pair being an independent stretch of load, hence the
                // step of 2.
                for (size_t i = 0; i + 1 < uk.size(); i += 2) {
                    TV2R A = uk[i], B = uk[i + 1];
                    if (B.x < A.x)
                        std::swap(A, B);
                    if (A.x > u2 - TolPoints || B.x < u1 + TolPoints || !(B.x > A.x))
                        continue;
                    const auto k = [&](double u) { return A.y + (B.y - A.y) * (u - A.x) / (B.x - A.x); };
                    // The stretch is cut to the bar: k from 0 to 100 over 0..10, on a bar covering
                    // 2..4, gives 20 and 40 before the ratio. If the bar runs backwards, both
                    // pairs are exchanged so that the fractions increase from its start node.
                    const double ua = std::max(A.x, u1), ub = std::min(B.x, u2);
                    double fa = fr(ua), fb = fr(ub), ka = k(ua) * ratio, kb = k(ub) * ratio;
                    if (arriere) {
                        std::swap(fa, fb);
                        std::swap(ka, kb);
                    }
                    Poser(ECz, b, pruLineaire, kb, fb, ka, fa);
                }
            }
        }
    } catch (const EParoiError& e) {
        UO_Parois::SignalerDefautDistribution(e.Message());
    }
    ECz->CaracteristiquesChargeZone();
}

// Replaces the zone by point loads at the distribution abscissas, equivalent for the pieces lying
// between them, then distributes these points as an ordinary zone.
void TParoiLin::RepartirSurPoints(TElCharPM* ECz)
{
    // The abscissas must be increasing. One is added 1 cm inside each end of the wall, so that
    // loads outside the given ones still have a neighbour to go to.
    std::vector<double> x{0.01};
    x.insert(x.end(), AbsPtsRepart.begin(), AbsPtsRepart.end());
    x.push_back(lgparoi - 0.01);
    // Each abscissa takes two coefficients, u and k; the test comes before anything is written.
    if (2 * qint32(x.size()) > TCoefsParois::NbCoefsLinMax)
        throw EParoiError(QStringLiteral("paroi ") + Num(this) +
                          QStringLiteral(" : trop de points de répartition"));
    std::vector<double> val(x.size(), 0.0);
    // A value at u shared by the two distribution abscissas around it.
    const auto partager = [&](double u, double k) {
        if (u <= x.front()) {
            val.front() += k;
            return;
        }
        // Lever rule: 100 at u = 3 between abscissas 2 and 6 gives 75 to the first and 25 to the
        // second. Before the first abscissa or past the last, that one takes everything.
        for (size_t m = 0; m + 1 < x.size(); ++m)
            if (u <= x[m + 1]) {
                const double a = x[m], b = x[m + 1];
                const double t = b > a ? (u - a) / (b - a) : 0;
                val[m] += (1 - t) * k;
                val[m + 1] += t * k;
                return;
            }
        val.back() += k;
    };
    const std::vector<TV2R> uk = CalculerUK(ECz);
    if (ECz->modechrgt == mcPonctuel) {
        for (const TV2R& p : uk)
            partager(p.x, p.y);
    } else {
        for (size_t i = 0; i + 1 < uk.size(); i += 2) {
            TV2R A = uk[i], B = uk[i + 1];
            if (B.x < A.x)
                std::swap(A, B);
            if (!(B.x > A.x))
                continue;
            // Cut at each abscissa inside the stretch, so that a resultant depends only on load
            // between the two abscissas that will share it.
            std::vector<double> coupes{A.x};
            for (double c : x)
                if (c > A.x && c < B.x)
                    coupes.push_back(c);
            coupes.push_back(B.x);
            const auto k = [&](double u) { return A.y + (B.y - A.y) * (u - A.x) / (B.x - A.x); };
            for (size_t m = 0; m + 1 < coupes.size(); ++m) {
                const double a = coupes[m], b = coupes[m + 1], ka = k(a), kb = k(b);
                // Resultant and centre of gravity of the trapezoid: from 0 to 30 over 0..3, R = 45
                // at u = 3 × 60 / 90 = 2. When ka + kb is 0 the resultant is zero too, and the
                // middle only avoids the division.
                const double R = (ka + kb) / 2 * (b - a);
                const double xg = ka + kb != 0 ? a + (b - a) * (ka + 2 * kb) / (3 * (ka + kb)) : (a + b) / 2;
                partager(xg, R);
            }
        }
    }
    // The zone as points at the distribution abscissas, put back whatever happens.
    struct TGarde
    {
        TElCharPM* E;
        TParoiLin* P;
        qint32 mode, nb;
        bool frac;
        TCoefsParois copar;
        std::vector<double> abs;
        // Runs on the way out, even when ChargerZone raises an error, so the user's zone and the
        // wall's abscissas come back intact. The copies must be taken before the changes that
        // follow.
        ~TGarde()
        {
            E->modechrgt = mode;
            E->nbptszone = nb;
            E->Frac = frac;
            E->COPAR = copar;
            P->AbsPtsRepart = abs;
        }
    } garde{ECz, this, ECz->modechrgt, ECz->nbptszone, ECz->Frac, ECz->COPAR, AbsPtsRepart};
    ECz->modechrgt = mcPonctuel;
    // The abscissas written below are already in metres.
    ECz->Frac = false;
    ECz->nbptszone = 2 * qint32(x.size());
    for (size_t m = 0; m < x.size(); ++m) {
        ECz->COPAR.coefsParoiLin(2 * qint32(m)) = x[m];
        ECz->COPAR.coefsParoiLin(2 * qint32(m) + 1) = val[m];
    }
    // Without this, ChargerZone would see the abscissas and call this method again without end.
    AbsPtsRepart.clear();
    ChargerZone(ECz);
}

// =============================================================================================
// TPlanChar

TPlanChar* TPlanChar::Create()
{
    return Creer<TPlanChar>(8);
}

TObjXQ* TPlanChar::NouvelObjetNu() const
{
    return new TPlanChar;
}

void TPlanChar::SupprimerObjet()
{
    if (UO_Parois::Parois)
        UO_Parois::Parois->Supp(this);
    TCustomParoi::SupprimerObjet();
}

// A plane holds no bars of its own; its zones go through DecomposerSurParois.
void TPlanChar::ChargerZone(TCustomElChar*) {}

// Stores the wall's position relative to the plane, so both frames must already be computed; if
// either changes, the stored transfer is out of date.
void TPlanChar::AjouterParoi(TParoi* paroi)
{
    const int e = AxeNormal();
    // The length of the product is the sine of the angle between the normals: more than about 3
    // degrees is refused, while opposite normals are accepted.
    if (NormeV3R(ProdVectV3R(McbP.Ligne(e), paroi->McbP.Ligne(e))) > 0.05)
        throw EParoiError(QStringLiteral("plan ") + Num(this) + QStringLiteral(" : la paroi ") + Num(paroi) +
                          QStringLiteral(" est trop inclinée"));
    TParoiDePlCh p;
    p.ParPlCh = paroi;
    p.CoriLocP = UVdeLocal(ProdMatVecV3x3R(McbP, DiffV3R(paroi->OriP, OriP)));
    // Goes from plane axes to wall axes: back to global by the transpose, then into the wall's
    // frame. The 2×2 part keeps only the in-plane rows and columns.
    p.MCBlocP3 = ProdMatTV3x3R(paroi->McbP, McbP);
    const int v = AxeV();
    p.MCBlocP2 = TV2x2R(p.MCBlocP3(1, 1), p.MCBlocP3(1, v), p.MCBlocP3(v, 1), p.MCBlocP3(v, v));
    ParoisPlCh.push_back(p);
}

// Makes one new zone per attached wall, with the load, its points and its gradient expressed for
// that wall, and distributes it at once. Returns the new zones.
std::vector<TElCharPM*> TPlanChar::DecomposerSurParois(TElCharPM* ECz)
{
    std::vector<TElCharPM*> r;
    for (const TParoiDePlCh& p : ParoisPlCh) {
        TElCharPM* z = TElCharPM::Create(chZoneParoi);
        z->Assign(ECz);
        // The projection or local turn is applied below with the plane's own frame. Global here
        // stops FparoiDe from applying it a second time with the wall's.
        z->GLP = glpGlobal;
        z->Axe = ECz->Axe;
        // Measured from the wall's origin, then turned. With parallel axes and a wall origin at
        // (2, 1), the point (5, 1) becomes (3, 0).
        for (qint32 i = 0; i < ECz->nbptszone; ++i)
            z->COPAR.Fixeruvzone(i, ProdMatVecV2x2R(p.MCBlocP2, DiffV2R(ECz->COPAR.uvzone(i), p.CoriLocP)));
        TV6R f = ECz->FD;
        if (ECz->GLP == glpProjete)
            f = MultV6R(f, std::abs(McbP(AxeNormal(), std::clamp(ECz->Axe, 0, 2) + 1)));
        else if (ECz->GLP == glpLocal)
            f = TransformerTV6R(McbP, f, 3);
        z->FD = f;
        // Value at the wall's origin, so that the intensity stays the same at each physical point:
        // kori = 10 and dku = 2 with the origin at u = 3 give 16. The gradient is turned but not
        // shifted.
        z->kori = ECz->kori + ECz->dku * p.CoriLocP.x + ECz->dkv * p.CoriLocP.y;
        const TV2R g = ProdMatVecV2x2R(p.MCBlocP2, TV2R(ECz->dku, ECz->dkv));
        z->dku = g.x;
        z->dkv = g.y;
        z->PlanChar = this;
        // Must be set before ChargerZone: it allows the zone to overrun the wall, and it makes
        // DistribuerChargesZone pass over this zone later.
        z->ECplan = true;
        z->AjouterSupport(p.ParPlCh);
        p.ParPlCh->AjouterElChar(z);
        if (auto* cas = dynamic_cast<TChrgt*>(ECz->FCha))
            cas->AjouterElChar(z, false);
        p.ParPlCh->ChargerZone(z);
        r.push_back(z);
    }
    return r;
}

QString TPlanChar::ListeDesParois() const
{
    KQZR::Utils::ArrayOfInteger nums;
    for (const TParoiDePlCh& p : ParoisPlCh)
        nums.push_back(p.ParPlCh->NumExOXQ);
    return UBaseDo::TexteListeEntiersTriee(nums, true);
}

QString TPlanChar::DessEditInfo(qint32)
{
    return QString::asprintf("Plan de chargement n° %4.4d", NumExOXQ) + CRLF +
           QStringLiteral("repère de référence : ") + (RepPlCh ? RepPlCh->NomRep : QString()) + CRLF +
           QStringLiteral("parois chargées par le plan : ") + CRLF + ListeDesParois();
}

// =============================================================================================
// Module

namespace UO_Parois {

namespace {

TObjXQ* TrouverParoiObjet(qint32 numero)
{
    // Code 0, so a group naming an unknown number gets null without an error.
    return TrouverParoiOuPlan(numero, 0);
}

} // namespace

// Creates a new table without looking at the old pointer, so ArreterModule must come between two
// starts.
void DemarrerModule()
{
    Parois = new TTblOGXQ;
    Parois->SetPrefixeNom(QStringLiteral("paroi_"));
    TolPoints = 0.001;
    MorceauxPoses.clear();
    UO_Groupe::InstallerRechercheObjet(8, TrouverParoiObjet);
}

void ArreterModule()
{
    // The search by number reads Parois, so it is withdrawn before the table is destroyed.
    UO_Groupe::InstallerRechercheObjet(8, nullptr);
    MorceauxPoses.clear();
    delete Parois;
    Parois = nullptr;
}

void InitialiserParois()
{
    if (Parois)
        Parois->Clear();
    // The keys are addresses: one kept from a former analysis could match a new piece and point to
    // a bar that is gone.
    MorceauxPoses.clear();
    TolPoints = 0.001;
}

void LibererParois()
{
    InitialiserParois();
}

// Gives the first wall or plane with that number, whatever its class. Without a match, errcode
// above 0 signals that error, and 0 returns null quietly.
TCustomParoi* TrouverParoiOuPlan(qint32 numero, qint32 errcode)
{
    for (qint32 i = 0; Parois && i < Parois->Count(); ++i)
        if (auto* p = dynamic_cast<TCustomParoi*>(Parois->Objet(i)); p && p->NumExOXQ == numero)
            return p;
    if (errcode > 0)
        Uerr::SignalerErreur(errcode, QStringLiteral("Paroi/Plan ") + QString::number(numero));
    return nullptr;
}

// Accepts oriented surface walls only: a slab, a linear wall or a plane bearing the number counts
// as not found.
TParoi* TrouverParoi(qint32 numero, qint32 errcode)
{
    for (qint32 i = 0; Parois && i < Parois->Count(); ++i)
        if (auto* p = dynamic_cast<TParoi*>(Parois->Objet(i)); p && p->NumExOXQ == numero)
            return p;
    if (errcode > 0)
        Uerr::SignalerErreur(errcode, QStringLiteral("Paroi ") + QString::number(numero));
    return nullptr;
}

// Compares the entries of Supports with the bar directly, without opening groups; each wall
// appears once, its numbers separated by commas.
QString ParoisDeLaBarre(const TBarre* barre)
{
    QStringList r;
    for (qint32 i = 0; Parois && i < Parois->Count(); ++i) {
        auto* p = dynamic_cast<TParoiSurf*>(Parois->Objet(i));
        if (!p || !p->Supports)
            continue;
        for (qint32 k = 0; k < p->Supports->Count(); ++k)
            if (p->Supports->GetItem(k) == barre) {
                r << QString::number(p->NumExOXQ);
                break;
            }
    }
    return r.join(u',');
}

// index is the 0-based position in the table, not the wall's number; a negative one shows them all
// again.
void AfficherParoiSeule(qint32 index)
{
    for (qint32 i = 0; Parois && i < Parois->Count(); ++i)
        if (auto* p = dynamic_cast<TCustomParoi*>(Parois->Objet(i)))
            p->Paff = index < 0 || i == index;
}

QString ListerNomsParois()
{
    QString r;
    for (qint32 i = 0; Parois && i < Parois->Count(); ++i)
        r += Parois->Objet(i)->NomObj().trimmed() + QStringLiteral("\r\n");
    return r;
}

// Takes the zone's pieces off the bars that hold them, then empties the zone's own list. That list
// is cleared last because the loop reads the pieces from it.
void LibererMorceaux(TElCharPM* ECz)
{
    if (!ECz || !ECz->ChElems)
        return;
    for (void* p = ECz->ChElems->First(); p; p = ECz->ChElems->Next()) {
        auto* ce = static_cast<TChargeElem*>(p);
        const auto it = MorceauxPoses.find(ce);
        // A piece without a record was not put down by a wall and has no bar to be removed from
        // here.
        if (it == MorceauxPoses.end())
            continue;
        TTableauPtrs& t = *it->second->PCharges;
        // From the end, since removing an entry shifts those after it.
        for (qint32 i = t.Count() - 1; i >= 0; --i)
            if (t.Items(i) == ce)
                t.SuppIx0(i);
        MorceauxPoses.erase(it);
    }
    ECz->ChElems->Clear();
}

// Reports twice: a warning for the reader, then error 30176 with the same text. The distribution
// catches its own exceptions and ends here.
void SignalerDefautDistribution(const QString& texte)
{
    Uerr::Avertir(texte, u'C');
    Uerr::SignalerErreur(30176, QString(), texte);
}

// Goes through the wall zones of each load case. The old pieces must come off before Actualiser,
// otherwise the bars would carry the load twice. Zones made from a load plane are passed over,
// DecomposerSurParois having distributed them.
void DistribuerChargesZone()
{
    TChrgts* cas = UO_Chrgt::Chargements;
    for (qint32 i = 0; cas && i < cas->Count(); ++i) {
        TChrgt* ch = cas->GetItem(i);
        if (!ch)
            continue;
        // A local list, so the loop does not depend on changes made to the load case's own table
        // while zones are updated.
        const TArrayOXQ elts = ch->ChEltsChar->ListeDesObjets();
        for (TObjXQ* o : elts) {
            auto* z = dynamic_cast<TElCharPM*>(o);
            if (!z || z->TyCh != chZoneParoi || z->ECplan)
                continue;
            LibererMorceaux(z);
            z->Actualiser();
        }
    }
}

} // namespace UO_Parois
