/*
 * Builds line meshes node by node and holds contours as sides made of nodes. Construire marks the
 * end nodes used, then hands over to the builder for the line type; that builder works out the
 * interior node count when it is 0, creates the nodes and leaves the length and shortest segment
 * in MLlgr and minseg. ConstruireParListe fills the same fields from nodes that already exist.
 * Counting, listing, copying and display read NdOE and NdsInt, so a line must be built or filled
 * first. Contours create no nodes of their own here: their methods read cotes, laid end to end as
 * one closed chain.
 */
#include "model/UO_MailLignes.h"

#include "foundation/UtilsGeom.h"
#include "model/UBaseDo.h"
#include "study/Uerr.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KQZR::UtilsVect;
using namespace UtilsGeom;

namespace UO_MailLignes {

// The density is taken to vary linearly from d0 to d1, and node k sits where its running integral
// reaches the share k/(n+1) of the total, hence the root of a quadratic. With n = 1, d0 = 1 and d1
// = 3, s is 0.5 and t = (sqrt(5) - 1) / 2 = 0.618: the segments get shorter towards the denser
// end. An n of 0 or less gives an empty list.
std::vector<double> ParametresGradues(qint32 n, double d0, double d1)
{
    std::vector<double> t;
    const double dd = d1 - d0, dm = (d0 + d1) / 2;
    for (qint32 k = 1; k <= n; ++k) {
        const double s = double(k) / (n + 1);
        // The general formula divides by dd, so densities closer than 1e-10 take its limit, even
        // spacing.
        t.push_back(std::abs(dd) < 1e-10 ? s : (std::sqrt(2 * dd * dm * s + d0 * d0) - d0) / dd);
    }
    return t;
}

} // namespace UO_MailLignes

namespace {

QString MotCle(qint32 code)
{
    return UO_Maillages::FonctionMotReserve ? UO_Maillages::FonctionMotReserve(code) : QString::number(code);
}

qint32 NumeroNoeud(const TNoeud* nd)
{
    return nd ? nd->NumExOXQ : 0;
}

// A missing node counts as hidden, so a line or contour with a hole in it is not shown.
bool Affiche(const TNoeud* nd)
{
    return nd && nd->MasqueObj == 0;
}

// Local cylindrical coordinates (r, θ in [0, 2π), z) of p in the frame (m, o).
TV3R Cylindrique(const TV3x3R& m, const TV3R& o, const TV3R& p)
{
    const TV3R l = PointGlobEnLoc(m, o, p);
    double th = std::atan2(l.y, l.x);
    if (th < 0)
        th += 2 * M_PI;
    return TV3R(std::hypot(l.x, l.y), th, l.z);
}

// Inverse of Cylindrique. The angle c.y may be negative, as it is on a reversed arc.
TV3R CylindriqueEnGlobal(const TV3x3R& m, const TV3R& o, const TV3R& c)
{
    return PointLocEnGlob(m, o, TV3R(c.x * std::cos(c.y), c.x * std::sin(c.y), c.z));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMailLigne

void TMailLigne::Construire(double lsegdef)
{
    // The ends are marked whatever the type; a type without a builder gets nothing more from this
    // call.
    for (TNoeud* nd : NdOE)
        if (nd)
            nd->SetNoeudUtil(true);
    switch (typlig) {
    case CodeARC:
        ConstruireARC(lsegdef);
        break;
    case CodeDRT:
        ConstruireDRT(lsegdef);
        break;
    case CodeCER:
        ConstruireCER(lsegdef);
        break;
    default:
        break;
    }
}

void TMailLigne::ConstruireDRT(double lsegdef)
{
    const TV3R o = NdOE[0]->Co, e = NdOE[1]->Co;
    MLlgr = DistV3R(o, e);
    // A count of 0 means "not given", so it can't be used to ask for a single segment. For a
    // length of 10, densities of 1 and lsegdef of 3, 10 / 1 / 3 truncates to 3 interior nodes,
    // that is four segments of 2.5.
    if (nbptsint == 0) {
        if (lsegdef == 0)
            Uerr::SignalerErreur(130);
        nbptsint = std::max(0, qint32(std::trunc(MLlgr / ((densOE[0] + densOE[1]) / 2) / lsegdef)));
    }
    const std::vector<double> t = UO_MailLignes::ParametresGradues(nbptsint, densOE[0], densOE[1]);
    NdsInt.clear();
    double pas = 1, prec = 0;
    for (double tk : t) {
        NdsInt.push_back(UO_Noeud::CreerNoeudAuto(SommeV3R(o, MultV3R(DiffV3R(e, o), tk)), this, true));
        // Gaps are measured on the parameter, where the whole line is 1. The loop misses the gap
        // from the last interior node to the end, which is why 1 - prec joins the minimum below.
        // Without interior nodes, minseg equals MLlgr.
        pas = std::min(pas, tk - prec);
        prec = tk;
    }
    minseg = MLlgr * std::min(pas, 1 - prec);
}

// The arc is interpolated in cylindrical coordinates around the centre: r, θ and z all go linearly
// from the origin to the end. If the two ends are not at quite the same distance from the centre,
// the difference is therefore spread along the arc instead of making a jump at one end.
void TMailLigne::ConstruireARC(double lsegdef)
{
    const TV3R c = MLcentre->Co, o = NdOE[0]->Co, e = NdOE[1]->Co;
    const double rm = (DistV3R(c, o) + DistV3R(c, e)) / 2;
    TV3x3R m;
    if (!RepereAxeXPlanXY(m, c, o, e, false))
        Uerr::SignalerErreur(135);
    const TV3R co = Cylindrique(m, c, o), ce = Cylindrique(m, c, e);
    TV3R d = DiffV3R(ce, co);
    // The angle difference describes the forward arc; taking 2π off gives the complementary arc,
    // run the other way. A forward quarter turn, π/2, becomes -3π/2.
    if (MLsensInv)
        d.y -= 2 * M_PI;
    if (nbptsint == 0) {
        if (lsegdef == 0)
            Uerr::SignalerErreur(130);
        // A reversed arc counts on the magnitude of its sweep.
        nbptsint =
            std::max(0, qint32(std::trunc(rm * std::abs(d.y) / ((densOE[0] + densOE[1]) / 2) / lsegdef)));
    }
    const std::vector<double> t = UO_MailLignes::ParametresGradues(nbptsint, densOE[0], densOE[1]);
    NdsInt.clear();
    for (double tk : t)
        NdsInt.push_back(
            UO_Noeud::CreerNoeudAuto(CylindriqueEnGlobal(m, c, SommeV3R(co, MultV3R(d, tk))), this, true));
    MLlgr = 0;
    minseg = std::numeric_limits<double>::max();
    // Length and shortest segment come from the chords between successive nodes, so MLlgr is a
    // little less than the true arc length.
    const std::vector<TNoeud*> nds = ListeDesNoeuds();
    for (size_t i = 0; i + 1 < nds.size(); ++i) {
        const double l = DistV3R(nds[i]->Co, nds[i + 1]->Co);
        MLlgr += l;
        minseg = std::min(minseg, l);
    }
}

void TMailLigne::ConstruireCER(double lsegdef)
{
    const TV3R c = MLcentre->Co, s = NdOE[0]->Co;
    const double R = DistV3R(c, s);
    TV3x3R m;
    if (!MLorient || !RepereAxeXPlanXZ(m, c, s, MLorient->Co, false))
        Uerr::SignalerErreur(135);
    if (nbptsint == 0) {
        if (lsegdef == 0)
            Uerr::SignalerErreur(130);
        // The densities play no part on a circle. With R = 1 and lsegdef = 1, 6.28 truncates to 6
        // interior nodes; with the start node that makes seven equal segments.
        nbptsint = std::max(0, qint32(std::trunc(R * 2 * M_PI / lsegdef)));
    }
    // With fewer than two interior nodes the start node can't close a polygon. The test also
    // guarantees that NdsInt.front() exists below.
    if (nbptsint < 2)
        Uerr::SignalerErreur(136);
    NdsInt.clear();
    for (qint32 k = 1; k <= nbptsint; ++k)
        NdsInt.push_back(UO_Noeud::CreerNoeudAuto(
            CylindriqueEnGlobal(m, c, TV3R(R, 2 * M_PI * k / (nbptsint + 1), 0)), this, true));
    minseg = DistV3R(s, NdsInt.front()->Co);
    // The nodes are evenly spaced, so one chord gives minseg and the perimeter of the polygon.
    MLlgr = (nbptsint + 1) * minseg;
}

// The nodes are taken as they are, none is created or marked used, and typlig is left to the
// caller. An empty list changes nothing. A single node becomes both ends, with no interior node
// and zero length. The list must not contain null, since the coordinates of each neighbour pair
// are read.
void TMailLigne::ConstruireParListe(const std::vector<TNoeud*>& LN)
{
    if (LN.empty())
        return;
    NdOE = {LN.front(), LN.back()};
    NdsInt.assign(LN.begin() + 1, LN.end() - (LN.size() > 1 ? 1 : 0));
    nbptsint = qint32(NdsInt.size());
    MLlgr = 0;
    minseg = LN.size() > 1 ? std::numeric_limits<double>::max() : 0;
    for (size_t i = 0; i + 1 < LN.size(); ++i) {
        const double l = DistV3R(LN[i]->Co, LN[i + 1]->Co);
        MLlgr += l;
        minseg = std::min(minseg, l);
    }
}

TNoeud* TMailLigne::Noeud(qint32 num1, bool sensinv)
{
    if (num1 < 1 || num1 > nbptsint + 2)
        return nullptr;
    // Positions run from 1 (origin) to nbptsint + 2 (end). With 3 interior nodes, position 1 read
    // in reverse becomes 3 + 3 - 1 = 5, the end node.
    const qint32 k = sensinv ? nbptsint + 3 - num1 : num1;
    if (k == 1)
        return NdOE[0];
    if (k == nbptsint + 2)
        return NdOE[1];
    // NdsInt can be shorter than nbptsint when a count was set but the line is not built yet; null
    // is returned then.
    return size_t(k - 2) < NdsInt.size() ? NdsInt[size_t(k - 2)] : nullptr;
}

void TMailLigne::AjouterSeg(TNoeud* N1, TNoeud* N2)
{
    SegsGMSH.push_back({N1, N2});
}

qint32 TMailLigne::nbnds()
{
    // A circle ends on its start node, which is counted once. ListeDesNoeuds follows the same
    // rule.
    return typlig == CodeCER ? nbptsint + 1 : nbptsint + 2;
}

std::vector<TNoeud*> TMailLigne::ListeDesNoeuds()
{
    std::vector<TNoeud*> r{NdOE[0]};
    r.insert(r.end(), NdsInt.begin(), NdsInt.end());
    if (typlig != CodeCER)
        r.push_back(NdOE[1]);
    return r;
}

// Returns a flat list of pairs, two entries per segment: nodes A, B, C give A, B, B, C. A circle
// gets a last segment back to its start node.
std::vector<TNoeud*> TMailLigne::ListeDesAretes()
{
    std::vector<TNoeud*> nds{NdOE[0]};
    nds.insert(nds.end(), NdsInt.begin(), NdsInt.end());
    nds.push_back(typlig == CodeCER ? NdOE[0] : NdOE[1]);
    std::vector<TNoeud*> r;
    for (size_t i = 0; i + 1 < nds.size(); ++i) {
        r.push_back(nds[i]);
        r.push_back(nds[i + 1]);
    }
    return r;
}

TV3R TMailLigne::VecteurU()
{
    // Gives the first segment as a vector, not normalised, or zero when the line has no interior
    // node.
    return NdsInt.empty() || !NdOE[0] ? TV3R{} : DiffV3R(NdsInt.front()->Co, NdOE[0]->Co);
}

std::vector<TNoeud*> TMailLigne::DupliquerNoeuds(const QString& mode, const TV3R& VecDepl)
{
    std::vector<TNoeud*> r{UO_Maillages::Transforme(NdOE[0], mode, VecDepl, this)};
    for (TNoeud* nd : NdsInt)
        r.push_back(UO_Maillages::Transforme(nd, mode, VecDepl, this));
    // The result covers both ends, even on a closed line. There the copy of the first node is used
    // again, so that the duplicate closes on one node and not on two coincident ones.
    r.push_back(LigneFermee() ? r.front() : UO_Maillages::Transforme(NdOE[1], mode, VecDepl, this));
    return r;
}

void TMailLigne::CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl)
{
    auto* s = dynamic_cast<TMailLigne*>(src);
    if (!s)
        return;
    typlig = s->typlig;
    nbptsint = s->nbptsint;
    densOE = s->densOE;
    MLlgr = s->MLlgr;
    minseg = s->minseg;
    MLsensInv = s->MLsensInv;
    auto t = [&](TNoeud* nd) { return nd ? UO_Maillages::Transforme(nd, mode, VecDepl, this) : nullptr; };
    MLcentre = t(s->MLcentre);
    MLorient = t(s->MLorient);
    NdOE[0] = t(s->NdOE[0]);
    // LigneFermee compares pointers, so a closed source needs the same copied node at both ends.
    // NdOE[0] must already be set here.
    NdOE[1] = s->LigneFermee() ? NdOE[0] : t(s->NdOE[1]);
    NdsInt.clear();
    for (TNoeud* nd : s->NdsInt)
        NdsInt.push_back(t(nd));
}

TObjMail* TMailLigne::DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl)
{
    auto* m = TObjMail::CreerMaillage<TMailLigne>(numnv);
    m->CopierSur(this, mode, VecDepl);
    return m;
}

QString TMailLigne::ListerDonnees(bool raccourci)
{
    QString t = TObjMail::ListerDonnees(raccourci) + QStringLiteral("LIGNE :\r\n") +
                QStringLiteral("  type : %1, %2 points intérieurs").arg(MotCle(typlig)).arg(nbptsint) +
                QStringLiteral("\r\n");
    if (typlig == CodeCER) {
        t += QStringLiteral("  nd.centre = %1, nd.orientation = %2, nd.départ = %3")
                 .arg(NumeroNoeud(MLcentre))
                 .arg(NumeroNoeud(MLorient))
                 .arg(NumeroNoeud(NdOE[0])) +
             QStringLiteral("\r\n");
    } else {
        t += QString::asprintf("  noeuds   : %10d %10d", NumeroNoeud(NdOE[0]), NumeroNoeud(NdOE[1])) +
             QStringLiteral("\r\n") + QString::asprintf("  densités : %10.3f %10.3f", densOE[0], densOE[1]) +
             QStringLiteral("\r\n");
        // An arc has no orientation node: 0 is printed.
        if (typlig == CodeARC)
            t += QStringLiteral("  nd.centre = %1, nd.orientation = 0").arg(NumeroNoeud(MLcentre)) +
                 QStringLiteral("\r\n");
    }
    if (!raccourci) {
        KQZR::Utils::ArrayOfInteger n;
        std::vector<TNoeud*> nds{NdOE[0]};
        nds.insert(nds.end(), NdsInt.begin(), NdsInt.end());
        nds.push_back(NdOE[1]);
        for (TNoeud* nd : nds)
            n.push_back(NumeroNoeud(nd));
        t += QStringLiteral("  liste des noeuds : ") +
             UBaseDo::TexteListeEntiers(n, true).replace(u',', u' ') + QStringLiteral("\r\n");
    }
    return t;
}

void TMailLigne::CalculerMasqueAffichage()
{
    bool ok = Affiche(NdOE[0]) && Affiche(NdOE[1]);
    for (TNoeud* nd : NdsInt)
        ok = ok && Affiche(nd);
    // Only the bit of value 4 changes; the other bits of MasqueObj may hide the object for other
    // reasons and are kept.
    MasqueObj = ok ? quint8(MasqueObj | 4) : quint8(MasqueObj & ~4);
}

// ---------------------------------------------------------------------------------------------
// TMailContour

qint32 TMailContour::NbNdsCote(qint32 numcote0) const
{
    // The -1 for an unknown side can't be mistaken for an empty side, which gives 0.
    return numcote0 >= 0 && numcote0 < nbrcotes() ? qint32(cotes[size_t(numcote0)].size()) : -1;
}

TNoeud* TMailContour::NoeudDuCote(qint32 numcote0, qint32 numnoeud0) const
{
    if (numcote0 < 0 || numcote0 >= nbrcotes() || numnoeud0 < 0 || numnoeud0 >= NbNdsCote(numcote0))
        return nullptr;
    return cotes[size_t(numcote0)][size_t(numnoeud0)];
}

std::vector<TNoeud*> TMailContour::NoeudsDuCote(qint32 ix0, bool inverse) const
{
    if (ix0 < 0 || ix0 >= nbrcotes())
        return {};
    std::vector<TNoeud*> r = cotes[size_t(ix0)];
    if (inverse)
        std::reverse(r.begin(), r.end());
    return r;
}

// The sides are joined without removing duplicates, so a corner node must be stored in one side
// only, or it would appear twice here and yield an edge of no length.
std::vector<TNoeud*> TMailContour::ListeDesNoeuds()
{
    std::vector<TNoeud*> r;
    for (const auto& c : cotes)
        r.insert(r.end(), c.begin(), c.end());
    return r;
}

std::vector<TNoeud*> TMailContour::ListeDesAretes()
{
    const std::vector<TNoeud*> nds = ListeDesNoeuds();
    std::vector<TNoeud*> r;
    for (size_t i = 0; i < nds.size(); ++i) {
        r.push_back(nds[i]);
        // The modulo ties the last node back to the first. Sides {1, 2} and {3, 4} give the edges
        // 1-2, 2-3, 3-4 and 4-1.
        r.push_back(nds[(i + 1) % nds.size()]);
    }
    return r;
}

qint32 TMailContour::nbnds()
{
    qint32 n = 0;
    for (const auto& c : cotes)
        n += qint32(c.size());
    return n;
}

TNoeud* TMailContour::NoeudOrig()
{
    return NoeudDuCote(0, 0);
}

TNoeud* TMailContour::NoeudExtr()
{
    return NoeudOrig();
}

TV3R TMailContour::VecteurU()
{
    TNoeud* a = NoeudDuCote(0, 0);
    TNoeud* b = NoeudDuCote(0, 1);
    // Both nodes are looked up in side 0; when that side has a single node the result is zero,
    // even if other sides follow.
    return a && b ? DiffV3R(b->Co, a->Co) : TV3R{};
}

std::vector<TNoeud*> TMailContour::DupliquerNoeuds(const QString& mode, const TV3R& VecDepl)
{
    std::vector<TNoeud*> r;
    for (TNoeud* nd : ListeDesNoeuds())
        r.push_back(UO_Maillages::Transforme(nd, mode, VecDepl, this));
    return r;
}

void TMailContour::CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl)
{
    auto* s = dynamic_cast<TMailContour*>(src);
    if (!s)
        return;
    cotes.clear();
    for (const auto& c : s->cotes) {
        cotes.emplace_back();
        for (TNoeud* nd : c)
            cotes.back().push_back(UO_Maillages::Transforme(nd, mode, VecDepl, this));
    }
    cdg = SommeV3R(s->cdg, VecDepl);
    minseg = s->minseg;
}

TObjMail* TMailContour::DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl)
{
    auto* m = TObjMail::CreerMaillage<TMailContour>(numnv);
    m->CopierSur(this, mode, VecDepl);
    return m;
}

QString TMailContour::ListerDonnees(bool raccourci)
{
    QString t = TObjMail::ListerDonnees(raccourci) + QStringLiteral("CONTOUR :\r\n");
    for (size_t i = 0; i < cotes.size(); ++i) {
        t += QStringLiteral("  côté ") + QString::number(i) + QStringLiteral(" :");
        for (TNoeud* nd : cotes[i])
            t += u' ' + QString::number(NumeroNoeud(nd));
        t += QStringLiteral("\r\n");
    }
    return t;
}

void TMailContour::CalculerMasqueAffichage()
{
    bool ok = true;
    for (TNoeud* nd : ListeDesNoeuds())
        ok = ok && Affiche(nd);
    MasqueObj = ok ? quint8(MasqueObj | 4) : quint8(MasqueObj & ~4);
}
