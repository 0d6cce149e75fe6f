/*
 * Builds, transforms, reads, writes and checks cross-section outlines held as one flat list of
 * points in whole millimetres. Points are appended one by one, and a point with the pen up ends a
 * run; Fermeture then marks where the next run starts, which is what Fermer needs to close it.
 * Fill elements refer to points by index, so code that appends, mirrors or reorders points has to
 * renumber the elements in step. The counts, not the vector sizes, say what is live. The text
 * reader goes through the same appending methods, and the area tests at the end serve CheckTrigo.
 */
#include "model/UTraVecPro.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace KQZR::StringUtils;
using KQZR::Utils::Arrondi;

namespace {

// Saturated at the 16-bit range of the points.
qint16 Borne16(qint64 v)
{
    return qint16(
        std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// Rounded and saturated (a NaN gives the bottom of the range).
qint16 Arrondi16(double x)
{
    return Borne16(KQZR::Utils::ArrondiEntier(x));
}

// A whole coordinate of a text, within the 16-bit range.
bool LireCoordonnee(const QString& mot, qint16& valeur)
{
    bool ok = false;
    const qint32 v = mot.toInt(&ok);
    // -32768 is refused because its opposite does not fit in 16 bits, and the mirrors negate
    // coordinates without clamping.
    if (!ok || v < -32767 || v > 32767)
        return false;
    valeur = qint16(v);
    return true;
}

QStringList Mots(const QString& ligne)
{
    // A run of blanks separates as one, so the double blanks written by SaveToStr give no empty
    // words.
    return ligne.split(u' ', Qt::SkipEmptyParts);
}

// "V3" TAB description TAB "V3" [TAB] cut off the front of S; false (S unchanged) when the
// closing tag is missing.
bool DecouperDescription(QString& S, QString& tag, QString& description)
{
    // With "V3", TAB, "A", TAB, "B", TAB, "V3", TAB, "X", the first TAB is at 2 and the closing
    // one at 6: the description becomes A, CR LF, B, and S is left as "X".
    const qsizetype tab = S.indexOf(u'\t');
    if (tab < 0)
        return false;
    tag = S.left(tab).left(2);
    // The tag is already set here, so a false return for a missing closing tag can still change
    // it. The search starts after the first TAB, so an empty description needs two TABs between
    // its tags.
    const qsizetype fin = S.indexOf(QStringLiteral("\t") + tag, tab + 1);
    if (fin < 0)
        return false;
    description = S.mid(tab + 1, fin - tab - 1).replace(u'\t', QStringLiteral("\r\n"));
    S.remove(0, fin + 1 + tag.size());
    if (S.startsWith(u'\t'))
        S.remove(0, 1);
    return true;
}

void Afficher(const QString& texte)
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = texte;
    KQZR::Utils::AfficherMessage(m);
}

// The sixteen directions of the circle builder, counter-clockwise from the bottom.
constexpr double SinCercle[16] = {0.0, 0.191,  0.354,  0.462,  0.5,  0.462,  0.354,  0.191,
                                  0.0, -0.191, -0.354, -0.462, -0.5, -0.462, -0.354, -0.191};
// The tables hold half the sine and minus half the cosine of k × 22.5°, so they multiply a full
// diameter, not a radius. For a size of 200, direction 1 gives (38, -92) after rounding.
constexpr double CosCercle[16] = {-0.5, -0.462, -0.354, -0.191, 0.0, 0.191,  0.354,  0.462,
                                  0.5,  0.462,  0.354,  0.191,  0.0, -0.191, -0.354, -0.462};

} // namespace

TTraVecPro::TTraVecPro(qint32 nbpoints)
{
    // This only makes room: NbPtsTVP stays 0 and the points still have to come through AjoutPt.
    PtsTVP.resize(std::max(nbpoints, 0));
}

TTraVecPro* TTraVecPro::Create(qint32 nbpoints)
{
    return new TTraVecPro(nbpoints);
}

TTraVecPro* TTraVecPro::CreateFromStr(QString& S)
{
    auto* t = new TTraVecPro;
    // The result is dropped, so text that cannot be read gives an empty outline and not a null
    // pointer. The caller owns the object.
    t->ReadFromStr(S);
    return t;
}

TTraVecPro* TTraVecPro::CreateCopy(const TTraVecPro* TVP)
{
    auto* t = new TTraVecPro;
    t->Assign(TVP);
    return t;
}

void TTraVecPro::Clear()
{
    // The vectors keep their size and old contents, which later appends overwrite; version also
    // keeps its value.
    NbPtsTVP = 0;
    NbEltsAbout = 0;
    Fermeture = 0;
}

void TTraVecPro::Assign(const TTraVecPro* TVPsrc)
{
    // Assigning a vector from its own iterators is not allowed, hence the test for this same
    // outline. A null source leaves the outline as it is.
    if (!TVPsrc || TVPsrc == this)
        return;
    // Only the live points are copied, so the spare room of the source is lost and the next
    // AjoutPt enlarges the vector. The version tag does not follow.
    PtsTVP.assign(TVPsrc->PtsTVP.begin(), TVPsrc->PtsTVP.begin() + TVPsrc->NbPtsTVP);
    NbPtsTVP = TVPsrc->NbPtsTVP;
    Fermeture = TVPsrc->Fermeture;
    AboutOGL.assign(TVPsrc->AboutOGL.begin(), TVPsrc->AboutOGL.begin() + TVPsrc->NbEltsAbout);
    NbEltsAbout = TVPsrc->NbEltsAbout;
}

void TTraVecPro::Reserver(qint32 nbpoints)
{
    // Growing by at least 16 keeps single appends from resizing each time. The resize may move the
    // storage, so no reference into PtsTVP may be held across an append.
    if (NbPtsTVP + nbpoints > qint32(PtsTVP.size()))
        PtsTVP.resize(PtsTVP.size() + std::max(nbpoints, 16));
}

void TTraVecPro::AjoutPt(qint16 Ypt, qint16 Zpt, qint16 penupapres)
{
    Reserver(1);
    TPtTraVecPro& p = PtsTVP[NbPtsTVP];
    // The slot may hold an old point left by Clear, so it is reset first, projected position
    // included.
    p = TPtTraVecPro();
    p.Yp = Ypt;
    p.Zp = Zpt;
    p.penup = penupapres;
    ++NbPtsTVP;
    // After a fifth point with the pen up, Fermeture becomes 5, the index the next point will
    // take.
    if (penupapres != 0)
        Fermeture = NbPtsTVP;
}

void TTraVecPro::Fermer(int sym)
{
    // An empty run has no first point to come back to.
    if (Fermeture >= NbPtsTVP)
        return;
    const qint32 debut = Fermeture;
    if (sym == 1 || sym == 2)
        for (qint32 i = NbPtsTVP - 1; i >= debut; --i) {
            // Copied by value because AjoutPt may move the storage. Going from the last point back
            // to the first makes the mirrored half carry on in the same direction of travel: with
            // six points, point k has its mirror at 11 - k.
            const TPtTraVecPro p = PtsTVP[i];
            if (sym == 1)
                AjoutPt(p.Yp, qint16(-p.Zp), 0);
            else
                AjoutPt(qint16(-p.Yp), p.Zp, 0);
        }
    const TPtTraVecPro premier = PtsTVP[debut];
    // The pen-up point moves Fermeture past itself, so a second Fermer in a row adds nothing.
    AjoutPt(premier.Yp, premier.Zp, 1);
}

void TTraVecPro::AjoutSection(const std::vector<qint16>& YZs, int sym)
{
    // An odd value left at the end is ignored, and an empty list adds no points.
    for (std::size_t i = 0; i + 1 < YZs.size(); i += 2)
        AjoutPt(YZs[i], YZs[i + 1], 0);
    Fermer(sym);
}

void TTraVecPro::AjoutTVP(const TTraVecPro* TVP)
{
    if (!TVP)
        return;
    const TTraVecPro source = *TVP; // the source may be this outline
    const qint32 n0 = NbPtsTVP;
    for (qint32 i = 0; i < source.NbPtsTVP; ++i)
        AjoutPt(source.PtsTVP[i].Yp, source.PtsTVP[i].Zp, source.PtsTVP[i].penup);
    // This adds a point only when the last run of the source was left open; otherwise the run is
    // already closed and Fermer returns at once.
    Fermer(0);
    for (qint32 k = 0; k < source.NbEltsAbout; ++k) {
        TAboutOGL e = source.AboutOGL[k];
        // The closing point comes after the source points, so a plain shift is enough: with 5
        // points already here, source index 2 becomes 7.
        for (quint8& i : e)
            i = quint8(i + n0);
        AjoutEltAbout(e);
    }
}

void TTraVecPro::AjoutEltAbout(const TAboutOGL& elt)
{
    if (NbEltsAbout >= qint32(AboutOGL.size()))
        AboutOGL.resize(AboutOGL.size() + 4);
    AboutOGL[NbEltsAbout] = elt;
    ++NbEltsAbout;
}

void TTraVecPro::SwapYZ()
{
    // Exchanging the coordinates is a mirror about the line Y = Z, so it turns the direction of
    // travel round; the order of points and elements stays as it was.
    for (qint32 i = 0; i < NbPtsTVP; ++i)
        std::swap(PtsTVP[i].Yp, PtsTVP[i].Zp);
}

void TTraVecPro::deplacement(qint32 dy, qint32 dz)
{
    for (qint32 i = 0; i < NbPtsTVP; ++i) {
        // The sum is made in 64 bits and clamped: 32000 moved by 1000 stops at 32767 and does not
        // wrap to a negative value.
        PtsTVP[i].Yp = Borne16(qint64(PtsTVP[i].Yp) + dy);
        PtsTVP[i].Zp = Borne16(qint64(PtsTVP[i].Zp) + dz);
    }
}

void TTraVecPro::rotation(const TV2x2R& Mcb)
{
    for (qint32 i = 0; i < NbPtsTVP; ++i) {
        // Both coordinates are read before either is written, since each result needs the two old
        // values.
        const double y = PtsTVP[i].Yp;
        const double z = PtsTVP[i].Zp;
        PtsTVP[i].Yp = Arrondi16(Mcb(1, 1) * y + Mcb(2, 1) * z);
        PtsTVP[i].Zp = Arrondi16(Mcb(1, 2) * y + Mcb(2, 2) * z);
    }
}

void TTraVecPro::rotation(double angledeg)
{
    const double a = angledeg * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // With the product taken on the transpose, 90° carries (1000, 0) to (0, -1000).
    rotation(TV2x2R(c, -s, s, c));
}

void TTraVecPro::ModifierParSymetrie(bool symy, bool symz)
{
    for (qint32 i = 0; i < NbPtsTVP; ++i) {
        if (symy)
            PtsTVP[i].Zp = qint16(-PtsTVP[i].Zp);
        if (symz)
            PtsTVP[i].Yp = qint16(-PtsTVP[i].Yp);
    }
    // Two mirrors together make a half turn, which keeps the direction of travel, so the order
    // must not change. With fewer than three points nothing lies between the ends.
    if (symy == symz || NbPtsTVP < 3)
        return;
    // One mirror reverses the direction of travel: the points between the first and the last are
    // put back in reverse order, and every fill element follows its corners and is reversed.
    const qint32 n = NbPtsTVP;
    std::reverse(PtsTVP.begin() + 1, PtsTVP.begin() + n - 1);
    for (qint32 k = 0; k < NbEltsAbout; ++k) {
        // In a closed rectangle of five points, corners 1 and 3 trade places while 0 and 2 keep
        // theirs: element {0, 1, 2, 3} becomes {0, 3, 2, 1}, then {1, 2, 3, 0} once reversed.
        TAboutOGL& e = AboutOGL[k];
        for (quint8& i : e)
            if (i > 0 && i < n - 1)
                i = quint8(n - 1 - i);
        std::reverse(e.begin(), e.end());
    }
}

void TTraVecPro::Symetriser(bool symy, QChar DMX, double SymDistG, bool dosAdos)
{
    // Within ±(2^31 - 1): the half gap and the shift are negated below.
    const qint32 d = std::max(KQZR::Utils::Borne32(KQZR::Utils::ArrondiEntier(SymDistG * 1000 / 2)),
                              -std::numeric_limits<qint32>::max());
    // A gap of 0.010 m gives d = 5. Back to back, the original moves by -5 and its mirror lands at
    // +5; otherwise the signs are the other way round.
    const qint32 c = dosAdos ? d : -d;
    // Both counts are taken before anything is appended, as the loops below must cover the
    // original points and elements and not their own additions.
    const qint32 n = NbPtsTVP;
    const qint32 ne = NbEltsAbout;
    const QChar lettre = DMX.toUpper();
    if (lettre == u'M') {
        // Point symmetry is a half turn, so the copy keeps the order of the points, their pens and
        // the order of the indices; only the numbering shifts by n.
        deplacement(-c, -c);
        for (qint32 i = 0; i < n; ++i) {
            const TPtTraVecPro p = PtsTVP[i];
            AjoutPt(qint16(-p.Yp), qint16(-p.Zp), p.penup);
        }
        for (qint32 k = 0; k < ne; ++k) {
            TAboutOGL e = AboutOGL[k];
            for (quint8& i : e)
                i = quint8(i + n);
            AjoutEltAbout(e);
        }
        return;
    }
    if (symy)
        deplacement(0, -c);
    else
        deplacement(-c, 0);
    // Taken after the shift, so the mirrored points carry it too. The copy also keeps references
    // valid while AjoutPt enlarges PtsTVP.
    const std::vector<TPtTraVecPro> origine(PtsTVP.begin(), PtsTVP.begin() + n);
    for (qint32 i = n - 1; i >= 0; --i) {
        // With two runs of five points, original point 5 takes the pen of point 4, which is up, so
        // the first mirrored run fills places 10 to 14.
        const TPtTraVecPro& p = origine[i];
        // the pen of the point that follows it in the original: each mirrored run ends again on
        // its repeated first point
        const qint16 pen = i == 0 ? qint16(1) : origine[i - 1].penup;
        if (symy)
            AjoutPt(p.Yp, qint16(-p.Zp), pen);
        else
            AjoutPt(qint16(-p.Yp), p.Zp, pen);
    }
    for (qint32 k = 0; k < ne; ++k) {
        TAboutOGL e = AboutOGL[k];
        // Original point i is appended at n + (n - 1 - i). With n = 5, element {0, 1, 2, 3} is
        // reversed to {3, 2, 1, 0} and renumbered {6, 7, 8, 9}, so it keeps its direction of
        // travel.
        std::reverse(e.begin(), e.end());
        for (quint8& i : e)
            i = quint8(2 * n - 1 - i);
        AjoutEltAbout(e);
    }
    // The second pass doubles the already doubled outline about the other axis, giving four
    // copies. The letter passed is neither M nor X, so the recursion stops there.
    if (lettre == u'X')
        Symetriser(!symy, u'D', SymDistG, dosAdos);
}

void TTraVecPro::RectangleEnglobant(double& G, double& B, double& D, double& H) const
{
    G = B = D = H = 0;
    if (NbPtsTVP == 0)
        return;
    // Starting from the first point and not from 0 gives the right bounds for an outline lying
    // wholly on one side of an axis.
    qint16 gy = PtsTVP[0].Yp, dy = gy, bz = PtsTVP[0].Zp, hz = bz;
    for (qint32 i = 1; i < NbPtsTVP; ++i) {
        gy = std::min(gy, PtsTVP[i].Yp);
        dy = std::max(dy, PtsTVP[i].Yp);
        bz = std::min(bz, PtsTVP[i].Zp);
        hz = std::max(hz, PtsTVP[i].Zp);
    }
    G = gy / 1000.0;
    B = bz / 1000.0;
    D = dy / 1000.0;
    H = hz / 1000.0;
}

TV8x2R TTraVecPro::CalculerFibres() const
{
    TV8x2R f;
    if (NbPtsTVP == 0)
        return f;
    std::vector<qint32> liste;
    auto ajouter = [&](qint32 i) {
        // Each of the four extreme lines gives at most two points, so the list cannot pass eight.
        // Strict comparisons keep the first of equal points, so the closing point of a rectangle
        // is not added beside its corner and four fibres come out.
        if (std::find(liste.begin(), liste.end(), i) == liste.end())
            liste.push_back(i);
    };
    for (int coord = 0; coord < 2; ++coord) {
        auto premiere = [&](qint32 i) { return coord == 0 ? PtsTVP[i].Yp : PtsTVP[i].Zp; };
        auto autre = [&](qint32 i) { return coord == 0 ? PtsTVP[i].Zp : PtsTVP[i].Yp; };
        for (int extreme = 0; extreme < 2; ++extreme) {
            qint32 k = 0;
            for (qint32 i = 1; i < NbPtsTVP; ++i)
                if (extreme == 0 ? premiere(i) < premiere(k) : premiere(i) > premiere(k))
                    k = i;
            // among the points on that line, the first with the smallest and the first with the
            // largest other coordinate
            qint32 petit = k, grand = k;
            for (qint32 i = 0; i < NbPtsTVP; ++i) {
                if (premiere(i) != premiere(k))
                    continue;
                if (autre(i) < autre(petit))
                    petit = i;
                if (autre(i) > autre(grand))
                    grand = i;
            }
            ajouter(petit);
            ajouter(grand);
        }
    }
    for (std::size_t j = 0; j < liste.size() && j < 8; ++j) {
        f(int(j) + 1, 1) = PtsTVP[liste[j]].Yp / 1000.0;
        f(int(j) + 1, 2) = PtsTVP[liste[j]].Zp / 1000.0;
    }
    return f;
}

TTraVecPro* TTraVecPro::CalProjTVP(const TV2x2R& MCB_sec)
{
    for (qint32 i = 0; i < NbPtsTVP; ++i) {
        const double y = PtsTVP[i].Yp;
        const double z = PtsTVP[i].Zp;
        PtsTVP[i].Xr = float((y * MCB_sec(1, 1) + z * MCB_sec(1, 2)) / 1000);
        PtsTVP[i].Yr = float((y * MCB_sec(2, 1) + z * MCB_sec(2, 2)) / 1000);
    }
    // The pointer returned is this same outline, for chaining; it is not a new object to free.
    return this;
}

bool TTraVecPro::CheckTrigo() const
{
    std::vector<TV2R> points(static_cast<std::size_t>(NbPtsTVP));
    for (qint32 i = 0; i < NbPtsTVP; ++i)
        points[std::size_t(i)] = TV2R(PtsTVP[i].Yp, PtsTVP[i].Zp);
    if (!UTraVecPro::ContourSensTrigo(points)) {
        Afficher(QStringLiteral("le contour n'est pas décrit dans le sens trigo"));
        return false;
    }
    for (qint32 k = 0; k < NbEltsAbout; ++k)
        if (!UTraVecPro::PolygoneSensTrigo(points, AboutOGL[k])) {
            Afficher(
                QStringLiteral("le T/Q de fermeture n° %1 n'est pas décrit dans le sens trigo").arg(k + 1));
            return false;
        }
    return true;
}

void TTraVecPro::CalculerTraVecProAjoutRec(qint32 B, qint32 H, bool inv, bool about, bool avertY)
{
    // In 64 bits and saturated: a dimension read from a file may be any 32-bit number.
    const qint16 a = Borne16((inv ? -qint64(B) : qint64(B)) / 2);
    const qint16 b = Borne16(qint64(H) / 2);
    const qint16 moinsA = Borne16(-qint64(a));
    const qint16 moinsB = Borne16(-qint64(b));
    const qint32 n0 = NbPtsTVP;
    // With B = 200 and H = 100 the corners run (100, 50), (-100, 50), (-100, -50), (100, -50),
    // counter-clockwise. A negated half width swaps left and right and so reverses the direction;
    // exchanging Y and Z reverses it as well.
    const qint16 coins[4][2] = {{a, b}, {moinsA, b}, {moinsA, moinsB}, {a, moinsB}};
    for (const auto& p : coins)
        if (avertY)
            AjoutPt(p[1], p[0], 0);
        else
            AjoutPt(p[0], p[1], 0);
    Fermer(0);
    if (about)
        AjoutEltAbout(UTraVecPro::EltAbout4(quint8(n0), quint8(n0 + 1), quint8(n0 + 2), quint8(n0 + 3)));
}

namespace {

// A dimension less twice the thickness, saturated at the 32-bit range.
qint32 MoinsDeuxEpaisseurs(qint32 d, qint32 ep)
{
    return KQZR::Utils::Borne32(qint64(d) - 2 * qint64(ep));
}

} // namespace

void TTraVecPro::CalculerTraVecProRecRond(int typ, qint32 B, qint32 H, qint32 ep, bool avertY)
{
    Clear();
    if (typ == 1) {
        // Passing avertY as inv cancels the reversal caused by the exchange of axes, so the outer
        // contour is counter-clockwise either way. The hole takes the opposite value and runs
        // clockwise.
        CalculerTraVecProAjoutRec(B, H, avertY, ep == 0, avertY);
        if (ep > 0) {
            CalculerTraVecProAjoutRec(MoinsDeuxEpaisseurs(B, ep), MoinsDeuxEpaisseurs(H, ep), !avertY, false,
                                      avertY);
            using UTraVecPro::EltAbout4;
            // Outer corners are 0 to 3 and point 4 repeats 0; the hole starts at 5, its corner
            // next to outer corner 1. Each quadrilateral covers one wall between two outer corners
            // and the two facing inner ones.
            AjoutEltAbout(EltAbout4(0, 1, 5, 6));
            AjoutEltAbout(EltAbout4(1, 2, 8, 5));
            AjoutEltAbout(EltAbout4(2, 3, 7, 8));
            AjoutEltAbout(EltAbout4(3, 0, 6, 7));
        }
        return;
    }
    if (typ != 2)
        return;
    auto cercle = [&](qint32 b, qint32 h, double signeY) {
        for (int k = 0; k < 16; ++k) {
            const qint16 y = Arrondi16(signeY * b * SinCercle[k]);
            const qint16 z = Arrondi16(h * CosCercle[k]);
            if (avertY)
                AjoutPt(z, y, 0);
            else
                AjoutPt(y, z, 0);
        }
        Fermer(0);
    };
    cercle(B, H, 1);
    if (ep <= 0) {
        TAboutOGL e(16);
        for (int i = 0; i < 16; ++i)
            e[std::size_t(i)] = quint8(i);
        AjoutEltAbout(e);
        return;
    }
    cercle(MoinsDeuxEpaisseurs(B, ep), MoinsDeuxEpaisseurs(H, ep), -1);
    // Points 0 to 16 are the outer circle and 17 to 33 the inner one, run the opposite way, so
    // outer point i faces inner point 33 - i. For i = 0 the element is (0, 1, 32, 33).
    for (int i = 0; i < 16; ++i)
        AjoutEltAbout(UTraVecPro::EltAbout4(quint8(i), quint8(i + 1), quint8(32 - i), quint8(33 - i)));
}

QString TTraVecPro::ExtraireDescription(QString& S)
{
    QString tag, description;
    if (!DecouperDescription(S, tag, description))
        return QString();
    // The tag goes through a local variable so that version keeps its value when nothing could be
    // cut off.
    version = tag;
    return description;
}

bool TTraVecPro::LireDescription(const QString& description)
{
    // version must already hold the tag of this text, as it decides how the third word of a point
    // is read. A false return may leave points behind; ReadFromStr clears them.
    const bool v4 = version == QStringLiteral("V4");
    bool pointsLus = false;
    bool elements = false;
    const QStringList lignes = description.split(QStringLiteral("\r\n"));
    for (const QString& brute : lignes) {
        const QString ligne = Rogner(brute);
        if (ligne.isEmpty()) {
            // Blank lines before the first point are skipped; the first one after a point switches
            // to the fill elements for good.
            if (pointsLus)
                elements = true;
            continue;
        }
        const QStringList mots = Mots(ligne);
        if (!elements) {
            qint16 y = 0, z = 0;
            if (mots.size() < 2 || !LireCoordonnee(mots[0], y) || !LireCoordonnee(mots[1], z))
                return false;
            qint16 pen = 0;
            if (v4) {
                bool ok = false;
                // Here the pen number is compulsory: with no third word ok stays false and the
                // text is refused.
                const qint32 p = mots.size() > 2 ? mots[2].toInt(&ok) : 0;
                if (!ok || p < -32768 || p > 32767)
                    return false;
                pen = qint16(p);
            } else {
                // Only the letter O keeps the pen down; another word, or none, ends the run.
                pen = mots.size() > 2 && mots[2] == QStringLiteral("O") ? 0 : 1;
            }
            AjoutPt(y, z, pen);
            pointsLus = true;
            continue;
        }
        const int nb = mots[0] == QStringLiteral("Q") ? 4 : 3;
        if (mots.size() < nb + 1)
            return false;
        TAboutOGL e;
        for (int j = 1; j <= nb; ++j) {
            bool ok = false;
            const qint32 i = mots[j].toInt(&ok);
            // Indices are 1-based in the text and must name a point already read. The limit of 256
            // keeps i - 1 within a byte.
            if (!ok || i < 1 || i > NbPtsTVP || i > 256)
                return false;
            e.push_back(quint8(i - 1));
        }
        AjoutEltAbout(e);
    }
    return true;
}

bool TTraVecPro::ReadFromStr(QString& S)
{
    Clear();
    if (S.isEmpty())
        return true;
    // The capitals apply to the whole of S, so text following the description comes back in
    // capitals too.
    S = Rogner(S).toUpper();
    bool ok = true;
    if (!S.startsWith(u'V')) {
        auto lirePoint = [&](bool sauterNuls) {
            qint16 y = 0, z = 0;
            if (S.isEmpty() || !LireCoordonnee(Rogner(LireTab(S)), y) ||
                !LireCoordonnee(Rogner(LireTab(S)), z))
                return false;
            const bool stylo = Rogner(LireTab(S)) == QStringLiteral("T");
            // In the bare form, (0, 0) triples are dropped as filler, but all 24 triples must
            // still be readable.
            if (!sauterNuls || y != 0 || z != 0)
                AjoutPt(y, z, stylo ? 0 : 1);
            return true;
        };
        if (S.startsWith(u'N')) {
            S.remove(0, 1);
            // the count follows the letter, with or without a TAB between them
            if (S.startsWith(u'\t'))
                S.remove(0, 1);
            bool lu = false;
            const qint32 n = Rogner(LireTab(S)).toInt(&lu);
            // The element made below holds indices 0 to n - 2, so 257 points is the most a byte
            // index allows. Its last point is left out: five points give {0, 1, 2, 3}.
            ok = lu && n >= 0 && n <= 257;
            for (qint32 i = 0; ok && i < n; ++i)
                ok = lirePoint(false);
            if (ok && n >= 2) {
                TAboutOGL e;
                for (qint32 i = 0; i <= n - 2; ++i)
                    e.push_back(quint8(i));
                AjoutEltAbout(e);
            }
        } else {
            for (int i = 0; ok && i < 24; ++i)
                ok = lirePoint(true);
        }
    } else {
        QString description;
        ok = DecouperDescription(S, version, description);
        ok = ok && (version == QStringLiteral("V3") || version == QStringLiteral("V4"));
        ok = ok && LireDescription(description);
        if (ok && version == QStringLiteral("V3") && NbPtsTVP > 0) {
            const TPtTraVecPro premier = PtsTVP[0];
            const TPtTraVecPro dernier = PtsTVP[NbPtsTVP - 1];
            if (dernier.Yp != premier.Yp && dernier.Zp != premier.Zp)
                AjoutPt(premier.Yp, premier.Zp, 1);
        }
    }
    if (!ok)
        Clear();
    return ok;
}

QString TTraVecPro::EncadrerDescription(const QString& S)
{
    QString d = Rogner(S);
    // The pair is replaced before the single characters; otherwise each line break would give two
    // TABs, and the reader would take the empty line between them as the start of the elements.
    d.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
    d.replace(u'\r', u'\t');
    d.replace(u'\n', u'\t');
    return QStringLiteral("V3\t") + d + QStringLiteral("\tV3");
}

QString TTraVecPro::SaveToStr() const
{
    QStringList lignes;
    for (qint32 i = 0; i < NbPtsTVP; ++i)
        lignes << QStringLiteral("%1  %2  %3")
                      .arg(PtsTVP[i].Yp)
                      .arg(PtsTVP[i].Zp)
                      .arg(PtsTVP[i].penup == 0 ? QStringLiteral("O") : QStringLiteral("N"));
    // This empty line is the separator that LireDescription waits for between points and elements.
    lignes << QString();
    auto element = [&](QChar lettre, std::initializer_list<quint8> indices) {
        QString l(lettre);
        for (quint8 i : indices)
            l += QStringLiteral("  ") + QString::number(int(i) + 1);
        lignes << l;
    };
    for (qint32 k = 0; k < NbEltsAbout; ++k) {
        // A fan of 16 indices gives 14 triangles, from (0, 1, 2) to (0, 14, 15) before the shift
        // to 1-based numbers.
        const TAboutOGL& e = AboutOGL[k];
        if (e.size() == 3)
            element(u'T', {e[0], e[1], e[2]});
        else if (e.size() == 4)
            element(u'Q', {e[0], e[1], e[2], e[3]});
        else
            // a fan is written as its triangles, which every reader reads back
            for (std::size_t j = 1; j + 1 < e.size(); ++j)
                element(u'T', {e[0], e[j], e[j + 1]});
    }
    return EncadrerDescription(lignes.join(QStringLiteral("\r\n"))) + QStringLiteral("\t");
}

namespace UTraVecPro {

void CumulerAireArete(const TV2R& pj, const TV2R& pk, double& S1, double& S2)
{
    // S1 and S2 are two trapezoid sums that each give the signed area of a closed polygon,
    // positive when counter-clockwise. Around a unit square run that way each reaches 1.
    S1 += (pj.x - pk.x) * (pj.y + pk.y) / 2;
    S2 += (pk.y - pj.y) * (pj.x + pk.x) / 2;
}

bool PolygoneSensTrigo(const std::vector<TV2R>& points, const TAboutOGL& indices)
{
    if (indices.empty())
        return false;
    TAboutOGL ferme = indices;
    if (ferme.back() != ferme.front())
        ferme.push_back(ferme.front());
    // Each index is checked before any point is read. A polygon of zero area also fails, the final
    // test being strict.
    for (quint8 i : ferme)
        if (i >= points.size())
            return false;
    double s1 = 0, s2 = 0;
    for (std::size_t j = 0; j + 1 < ferme.size(); ++j)
        CumulerAireArete(points[ferme[j]], points[ferme[j + 1]], s1, s2);
    return s1 + s2 > 0;
}

bool ContourSensTrigo(const std::vector<TV2R>& points)
{
    std::size_t n = points.size();
    if (n > 1 && points[n - 1].x == points[0].x && points[n - 1].y == points[0].y)
        --n;
    double s1 = 0, s2 = 0;
    // With several closed runs, the jumps from one run to the next and back cancel out, so a
    // clockwise hole simply subtracts its area from that of the outer contour.
    for (std::size_t j = 0; j < n; ++j)
        CumulerAireArete(points[j], points[(j + 1) % n], s1, s2);
    return s1 + s2 > 0;
}

void RemplacerParCopie(TTraVecPro*& outline, const TTraVecPro* source)
{
    // The copy is made before the delete because the source may be the very outline being
    // replaced.
    TTraVecPro* copie = source ? TTraVecPro::CreateCopy(source) : nullptr;
    delete outline;
    outline = copie;
}

TAboutOGL EltAbout4(quint8 a, quint8 b, quint8 c, quint8 d)
{
    return TAboutOGL{a, b, c, d};
}

} // namespace UTraVecPro
