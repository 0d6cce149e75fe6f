/*
 * Looks up rolled sections by name in a text table and turns the chosen row into section
 * properties, extreme fibres and a drawn outline. The chosen name, type and row are shared module
 * state: a section has to be selected before a value is read or a profile calculated, or an
 * exception is raised. Each type orders its row differently, and a map built at compile time gives
 * the place of a column for a type. Both profile calculations go through one builder that works in
 * the z-axis layout and exchanges the results at the end for the y axis.
 */
#include "model/Ucarlam58.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "model/UTraVecPro.h"

#include <cmath>
#include <numbers>

using namespace KQZR::StringUtils;
using KQZR::Utils::Arrondi;

namespace Ucarlam58 {

const char* const NomsColonnesLamines[NbColonnesLamines] = {
    "clm_G",      "clmc_Ab",    "clm_Al",     "clmm_h",     "clmm_b",     "clmm_tw",   "clmm_tf",
    "clmm_r",     "clmm_d",     "clmc_Iy",    "clmc_Wel_y", "clmc_Wpl_y", "clmc_rg_y", "clmc_Av_z",
    "clmc_Iz",    "clmc_Wel_z", "clmc_Wpl_z", "clmc_rg_z",  "clmc_It",    "clmc_Iw",   "clmm_r1",
    "clmm_r2",    "clmc_ys",    "clmc_ym",    "clmm_a",     "clmm_t",     "clmc_u1",   "clmc_Iu",
    "clmc_Wel_u", "clmc_rg_u",  "clmc_v1",    "clmc_Iv",    "clmc_Wel_v", "clmc_rg_v", "clmc_v2",
    "clm_alpha",  "clmc_zs",    "clmc_v",     "clmc_u2",    "clmc_u3",    "clmc_Iyz"};

namespace {

// The values of a row after its type code, by type.
constexpr TColonneLamine Disposition1[] = {clm_G,      clmc_Ab,    clm_Al,    clmm_h,    clmm_b,
                                           clmm_tw,    clmm_tf,    clmm_r,    clmm_d,    clmc_Iy,
                                           clmc_Wel_y, clmc_Wpl_y, clmc_rg_y, clmc_Av_z, clmc_Iz,
                                           clmc_Wel_z, clmc_Wpl_z, clmc_rg_z, clmc_It,   clmc_Iw};
// Differs from the first layout by two radii in place of one, so each value after them sits one
// place further on.
constexpr TColonneLamine Disposition2[] = {clm_G,      clmc_Ab,   clm_Al,    clmm_h,  clmm_b,     clmm_tw,
                                           clmm_tf,    clmm_r1,   clmm_r2,   clmm_d,  clmc_Iy,    clmc_Wel_y,
                                           clmc_Wpl_y, clmc_rg_y, clmc_Av_z, clmc_Iz, clmc_Wel_z, clmc_Wpl_z,
                                           clmc_rg_z,  clmc_It,   clmc_Iw};
// A single leg length and one set of y values serve both axes here; ConstruireCarte points the
// missing z columns at them.
constexpr TColonneLamine Disposition5[] = {clm_G,      clmc_Ab,   clm_Al,  clmm_a,     clmm_t,    clmm_r1,
                                           clmm_r2,    clmc_ys,   clmc_v,  clmc_u1,    clmc_u2,   clmc_Iy,
                                           clmc_Wel_y, clmc_rg_y, clmc_Iu, clmc_Wel_u, clmc_rg_u, clmc_Iv,
                                           clmc_Wel_v, clmc_rg_v, clmc_Iyz};
constexpr TColonneLamine Disposition6[] = {clm_G,   clmc_Ab,    clm_Al,    clmm_a,   clmm_b,     clmm_t,
                                           clmm_r1, clmm_r2,    clmc_zs,   clmc_ys,  clmc_v1,    clmc_v2,
                                           clmc_u1, clmc_u2,    clmc_u3,   clmc_Iy,  clmc_Wel_y, clmc_rg_y,
                                           clmc_Iz, clmc_Wel_z, clmc_rg_z, clmc_Iu,  clmc_Wel_u, clmc_rg_u,
                                           clmc_Iv, clmc_Wel_v, clmc_rg_v, clmc_Iyz, clm_alpha};

constexpr TCarteColonnesLamines ConstruireCarte()
{
    TCarteColonnesLamines m;
    auto poser = [&m](int type, const TColonneLamine* colonnes, int n, int decalage) {
        // Positions are 1-based because 0 stands for a column the type lacks. For type 1, clmm_h
        // is the fourth value and gets 4.
        for (int i = 0; i < n; ++i)
            m.p[type - 1][colonnes[i] - 1] = qint8(decalage + i + 1);
    };
    auto lire = [&m](int type, TColonneLamine colonne, TColonneLamine source) {
        // Copies a position already placed, so it has to come after the poser call for the same
        // type. For type 5, clmm_h thus reads place 4, the one of clmm_a.
        m.p[type - 1][colonne - 1] = m.p[type - 1][source - 1];
    };
    constexpr TColonneLamine centres[] = {clmc_ys, clmc_ym};
    poser(1, Disposition1, 20, 0);
    poser(2, Disposition2, 21, 0);
    poser(3, Disposition1, 20, 0);
    // The two extra values follow the common layout: places 21 and 22 for type 3, 22 and 23 for
    // type 4, whose layout is one value longer.
    poser(3, centres, 2, 20);
    poser(4, Disposition2, 21, 0);
    poser(4, centres, 2, 21);
    poser(5, Disposition5, 21, 0);
    lire(5, clmm_h, clmm_a);
    lire(5, clmm_b, clmm_a);
    lire(5, clmc_zs, clmc_ys);
    lire(5, clmc_Iz, clmc_Iy);
    lire(5, clmc_Wel_z, clmc_Wel_y);
    lire(5, clmc_rg_z, clmc_rg_y);
    poser(6, Disposition6, 29, 0);
    lire(6, clmm_h, clmm_a);
    return m;
}

double v(int colonne)
{
    return ValeurColonneLamine(colonne);
}

qint16 Mm(double x)
{
    return qint16(Arrondi(x));
}

// The values of a section in the axes of models whose vertical axis is z; the Y builder gives
// them with y and z exchanged.
struct TValeursAxes
{
    // Everything starts at 0, so a value that a type does not supply comes out as 0, as Wply and
    // Wplz do for types 5 and 6.
    double Ay = 0, Az = 0, Iy = 0, Iz = 0, Wely = 0, Welz = 0, Wply = 0, Wplz = 0, STy = 0, STz = 0;
    TV2R YZs, YZsc;
};

void AjouterElements(TTraVecPro* tv, std::initializer_list<TAboutOGL> elements)
{
    for (const TAboutOGL& e : elements)
        tv->AjoutEltAbout(e);
}

// Fills the outputs from the current row, converted to metres. The scalar properties are worked
// out for the z layout and exchanged near the end when axeY is set, while the outline and fibres
// are built directly in the requested layout. TV must be null or point to a live outline: an
// existing one is emptied and reused, otherwise a new one is handed to the caller. raywf is
// written for types 1 to 4 and left alone for the others.
void Construire(bool axeY, quint8& CLtype, TV3R& Se, TV3R& Inr, TV3R& Wel, TV3R& Wpl, TV3R& YZs, TV3R& YZsc,
                double& Bs, double& es, double& Ht, double& ea, double& H1, double& STy, double& STz,
                double& RGirMax, double& raywf, TV8x2R& Fib, TTraVecPro*& TV)
{
    using UTraVecPro::EltAbout4;
    // Checked before any output is touched, so with no section chosen the arguments of the caller
    // stay as they were.
    ExigerLamineCourant();
    const int type = TypeLamineCourant;
    CLtype = quint8(type);
    Se.x = v(clmc_Ab) * 1e-4;
    RGirMax = 0;
    if (TV)
        TV->Clear();
    else
        TV = new TTraVecPro;
    TValeursAxes z;
    auto fibre = [&Fib](int k, double y, double zz) {
        Fib(k, 1) = y;
        Fib(k, 2) = zz;
    };
    if (type >= 1 && type <= 4) {
        Bs = v(clmm_b) / 1000;
        es = v(clmm_tf) / 1000;
        Ht = v(clmm_h) / 1000;
        ea = v(clmm_tw) / 1000;
        H1 = v(clmm_d) / 1000;
        // Rows of types 2 and 4 have no clmm_r column, which would read as 0, so the first of
        // their two radii is used.
        raywf = (type == 2 || type == 4 ? v(clmm_r1) : v(clmm_r)) / 1000;
        z.Ay = Bs * es / 0.6;
        z.Az = v(clmc_Av_z) * 1e-4;
        Inr.x = v(clmc_It) * 1e-8;
        z.Iy = v(clmc_Iy) * 1e-8;
        z.Iz = v(clmc_Iz) * 1e-8;
        z.Wely = v(clmc_Wel_y) * 1e-6;
        z.Welz = v(clmc_Wel_z) * 1e-6;
        z.Wply = v(clmc_Wpl_y) * 1e-6;
        z.Wplz = v(clmc_Wpl_z) * 1e-6;
        z.STz = H1 * ea;
        z.STy = Bs * es * 1.3333;
        // Half dimensions in whole millimetres, as the outline is centred on the origin. A section
        // 200 high and 100 wide, with flanges of 10 and a web of 6, gives H = 100, B = 50, T = 90
        // and W = 3.
        const qint16 B = Mm(500 * Bs);
        const qint16 H = Mm(500 * Ht);
        const qint16 T = qint16(H - Mm(1000 * es));
        const qint16 W = Mm(500 * ea);
        if (type <= 2) {
            z.YZs = z.YZsc = TV2R(Bs / 2, Ht / 2);
            // Only six points of one side are listed; AjoutSection mirrors them back to front,
            // which gives twelve corners and a closing point. The two lists start at matching
            // corners, so one set of fill elements below serves both layouts.
            if (axeY) {
                TV->AjoutSection({H, B, T, B, T, W, qint16(-T), W, qint16(-T), B, qint16(-H), B}, 1);
                fibre(1, Ht / 2, -Bs / 2);
                fibre(2, Ht / 2, Bs / 2);
                fibre(3, -Ht / 2, Bs / 2);
                fibre(4, -Ht / 2, -Bs / 2);
            } else {
                TV->AjoutSection({B, qint16(-H), B, qint16(-T), W, qint16(-T), W, T, B, T, B, H}, 2);
                fibre(1, Bs / 2, Ht / 2);
                fibre(2, Bs / 2, -Ht / 2);
                fibre(3, -Bs / 2, -Ht / 2);
                fibre(4, -Bs / 2, Ht / 2);
            }
            // Point k has its mirror at 11 - k, so each quadrilateral joins an edge to its mirror:
            // a flange, the web, then the other flange.
            AjouterElements(TV, {EltAbout4(0, 1, 10, 11), EltAbout4(2, 3, 8, 9), EltAbout4(4, 5, 6, 7)});
        } else {
            const double ys = v(clmc_ys) / 100;
            z.YZs = TV2R(ys, Ht / 2);
            z.YZsc = TV2R(Bs - ys, Ht / 2);
            // S is the outer face of the web, U its inner face and E the tips of the flanges. With
            // clmc_ys at 2 cm, a width of 80 mm and a web of 6 mm, they are 20, 14 and -60.
            const qint16 S = Mm(10 * v(clmc_ys));
            const qint16 E = qint16(S - Mm(1000 * Bs));
            const qint16 U = qint16(S - Mm(1000 * ea));
            const qint16 nH = qint16(-H), nT = qint16(-T);
            if (axeY) {
                TV->AjoutSection({H, S, nH, S, nH, E, nT, E, nT, U, T, U, T, E, H, E}, 0);
                // The flanges and the web meet along slanted edges from outer to inner corner, so
                // they share corners and do not overlap. The numbers differ from the other layout
                // because this outline starts at another corner.
                AjouterElements(TV, {EltAbout4(0, 5, 6, 7), EltAbout4(0, 1, 4, 5), EltAbout4(1, 2, 3, 4)});
                // The fibres use the rounded S and E so that they fall exactly on the corners of
                // the outline.
                fibre(1, Ht / 2, S / 1000.0);
                fibre(2, Ht / 2, E / 1000.0);
                fibre(3, -Ht / 2, E / 1000.0);
                fibre(4, -Ht / 2, S / 1000.0);
            } else {
                TV->AjoutSection({E, nH, S, nH, S, H, E, H, E, T, U, T, U, nT, E, nT}, 0);
                AjouterElements(TV, {EltAbout4(0, 1, 6, 7), EltAbout4(1, 2, 5, 6), EltAbout4(2, 3, 4, 5)});
                fibre(1, S / 1000.0, Ht / 2);
                fibre(2, S / 1000.0, -Ht / 2);
                fibre(3, E / 1000.0, -Ht / 2);
                fibre(4, E / 1000.0, Ht / 2);
            }
        }
    } else if (type == 5 || type == 6 || type == 15 || type == 16) {
        // Types 15 and 16 read the same columns and draw the same shape as 5 and 6; the shape is
        // turned afterwards.
        const int base = type % 10;
        const qint16 a = Mm(v(clmm_a));
        const qint16 t = Mm(v(clmm_t));
        const qint16 b = base == 6 ? Mm(v(clmm_b)) : a;
        es = ea = t / 1000.0;
        H1 = 0;
        if (type == 5) {
            Bs = Ht = a / 1000.0;
            z.Iy = z.Iz = v(clmc_Iy) * 1e-8;
            z.Ay = z.Az = 0.9 * es * (Bs - es);
            Inr.x = 2.2 * Bs * es * es * es;
            z.Wely = z.Welz = v(clmc_Wel_y) * 1e-6;
            z.STy = z.STz = es * Bs / 1.5;
        } else if (type == 6) {
            Bs = b / 1000.0;
            Ht = a / 1000.0;
            z.Iy = v(clmc_Iy) * 1e-8;
            z.Iz = v(clmc_Iz) * 1e-8;
            z.Ay = 0.9 * es * (Bs - es);
            z.Az = 0.9 * es * (Ht - es);
            Inr.x = 1.1 * (Ht + Bs) * es * es * es;
            z.Wely = v(clmc_Wel_y) * 1e-6;
            z.Welz = v(clmc_Wel_z) * 1e-6;
            z.STy = es * Bs / 1.5;
            z.STz = es * Ht / 1.5;
        } else {
            if (type == 15) {
                Bs = 0.000707 * a;
                Ht = 0.002 * a;
            } else {
                Bs = (v(clmc_u1) + v(clmc_u2)) / 100;
                Ht = (v(clmc_v1) + v(clmc_v2)) / 100;
            }
            z.Ay = z.Az = 5 * Se.x / 6;
            Inr.x = 2 * (a / 1000.0) * es * es * es / 3;
            // For the turned types, the u and v values of the row take the place of y and z.
            z.Iy = v(clmc_Iu) * 1e-8;
            z.Iz = v(clmc_Iv) * 1e-8;
            z.Wely = v(clmc_Wel_u) * 1e-6;
            z.Welz = v(clmc_Wel_v) * 1e-6;
            // These rows carry no plastic moduli, so they are taken as 1.5 times the elastic ones:
            // 20 cm³ gives 30 cm³.
            z.Wply = 1.5 * z.Wely;
            z.Wplz = 1.5 * z.Welz;
            z.STy = z.STz = Se.x / 1.5;
        }
        if (type == 5 || type == 6) {
            // For type 5 the map sends clmc_zs to clmc_ys, so both distances are equal.
            z.YZs = TV2R(v(clmc_ys) / 100, v(clmc_zs) / 100);
            z.YZsc = TV2R(Bs - z.YZs.x, Ht - z.YZs.y);
            RGirMax = v(clmc_rg_v) / 100;
        } else if (type == 15) {
            z.YZs = TV2R(v(clmc_u1) / 100, v(clmc_v) / 100);
            z.YZsc = TV2R(v(clmc_u2) / 100, z.YZs.y);
        } else {
            z.YZs = TV2R(v(clmc_u1) / 100, v(clmc_v2) / 100);
            z.YZsc = TV2R(v(clmc_u2) / 100, v(clmc_v1) / 100);
        }
        // The heel, the leg of length b along -y and the leg of length a along -z.
        const qint16 Sy = Mm(10 * v(clmc_ys));
        // The origin is set from the distances in the row. With legs of 100, a thickness of 10 and
        // clmc_ys at 2.82 cm, the heel is at (28, 28), the inner corner at (18, 18) and the legs
        // end at -72.
        const qint16 Sz = base == 5 ? Sy : Mm(10 * v(clmc_zs));
        if (axeY)
            TV->AjoutSection({Sz, Sy, qint16(Sz - a), Sy, qint16(Sz - a), qint16(Sy - t), qint16(Sz - t),
                              qint16(Sy - t), qint16(Sz - t), qint16(Sy - b), Sz, qint16(Sy - b)},
                             0);
        else
            TV->AjoutSection({Sy, Sz, qint16(Sy - b), Sz, qint16(Sy - b), qint16(Sz - t), qint16(Sy - t),
                              qint16(Sz - t), qint16(Sy - t), qint16(Sz - a), Sy, qint16(Sz - a)},
                             0);
        // The two legs share the edge from the heel, point 0, to the inner corner, point 3, so the
        // heel square is split between them and not filled twice.
        AjouterElements(TV, {EltAbout4(0, 1, 2, 3), EltAbout4(3, 4, 5, 0)});
        if (axeY) {
            fibre(1, Sz / 1000.0, Sy / 1000.0);
            fibre(2, (Sz - a) / 1000.0, Sy / 1000.0);
            fibre(3, Sz / 1000.0, (Sy - b) / 1000.0);
        } else {
            fibre(1, Sy / 1000.0, Sz / 1000.0);
            fibre(2, Sy / 1000.0, (Sz - a) / 1000.0);
            fibre(3, (Sy - b) / 1000.0, Sz / 1000.0);
        }
        // An angle has three fibres; the fourth is set to the origin so that no value from an
        // earlier section stays there.
        fibre(4, 0, 0);
        // A negative angle turns counter-clockwise: at -45 a heel at (28, 28) goes to (0, 40) in
        // the outline, on the vertical axis. This must follow the outline and fibres, which are
        // built with the legs along the axes.
        if (type == 15)
            TournerLaminePrincipal(TV, Fib, -45);
        else if (type == 16)
            TournerLaminePrincipal(TV, Fib, -v(clm_alpha));
    }
    // The outline and fibres are not exchanged here, having been built for axeY already;
    // exchanging them again would undo it. Se.x and Inr.x do not depend on the choice of axes.
    if (axeY) {
        std::swap(z.Ay, z.Az);
        std::swap(z.Iy, z.Iz);
        std::swap(z.Wely, z.Welz);
        std::swap(z.Wply, z.Wplz);
        std::swap(z.STy, z.STz);
        std::swap(z.YZs.x, z.YZs.y);
        std::swap(z.YZsc.x, z.YZsc.y);
    }
    Se.y = z.Ay;
    Se.z = z.Az;
    Inr.y = z.Iy;
    Inr.z = z.Iz;
    Wel.y = z.Wely;
    Wel.z = z.Welz;
    Wpl.y = z.Wply;
    Wpl.z = z.Wplz;
    STy = z.STy;
    STz = z.STz;
    // The two-component vectors keep y in x and z in y, hence the shift of letters.
    YZs.y = z.YZs.x;
    YZs.z = z.YZs.y;
    YZsc.y = z.YZsc.x;
    YZsc.z = z.YZsc.y;
}

// The row of a name in the table (from its name to the next CR LF), empty when absent.
QString LigneDeLaTable(const QString& table, const QString& nom)
{
    // The line break before and the blank after make the match exact, so a search for "IPE10" does
    // not stop at "IPE100". A row on the very first line, with no line break before it, is not
    // found.
    const qsizetype debut = table.indexOf(QStringLiteral("\r\n") + nom + u' ');
    if (debut < 0)
        return QString();
    qsizetype fin = table.indexOf(QStringLiteral("\r\n"), debut + 2);
    if (fin < 0)
        fin = table.size();
    return table.mid(debut + 2, fin - debut - 2);
}

} // namespace

// Being a compile-time constant, the map is ready even for code that runs during start-up.
constinit const TCarteColonnesLamines CarteColonnesLamines = ConstruireCarte();

// TrouverLamine sets these three together. The row is only readable with its own type, since the
// type decides which word is which column.
QString NomLamineCourant;
qint32 TypeLamineCourant = 0;
QString LigneLamineCourante;

void InitialiserLamines()
{
    NomLamineCourant.clear();
    TypeLamineCourant = 0;
    LigneLamineCourante.clear();
}

void LibererLamines()
{
    InitialiserLamines();
}

void SelectionnerLamine(const QString& nom, bool etoile)
{
    // An empty name means the section already chosen, which must then exist.
    if (nom.isEmpty()) {
        ExigerLamineCourant();
        return;
    }
    QString n = StrSansBlancs(nom).toUpper();
    if (etoile)
        n.replace(u'*', u'x');
    // The table search is case-sensitive and the names use a small x between dimensions, so it is
    // restored after the capitals: "100x50" and "100X50" then give the same name.
    n.replace(u'X', u'x');
    // The row is searched only when the name changes. An unknown name raises an exception and
    // leaves the earlier section selected.
    if (n != NomLamineCourant && !TrouverLamine(n))
        throw Exception(n + QStringLiteral(" : laminé inconnu"));
}

bool TrouverLamine(const QString& nom)
{
    // A name in LP is looked up under L: "LP50x5" searches for "L50x5", and the type is raised by
    // 10 further down to remember the difference.
    const bool principal = nom.startsWith(QStringLiteral("LP"));
    QString cherche = nom;
    if (principal)
        cherche.remove(1, 1);
    const QString table = TexteTableLamines();
    QString ligne;
    qint32 type = 0;
    // Another name leads to its section; the state changes only once the section is found.
    for (int renvois = 0; renvois < 8; ++renvois) {
        ligne = LigneDeLaTable(table, cherche);
        if (ligne.isEmpty())
            return false;
        LireMot(ligne);
        type = LireMotEntier(ligne, 0);
        if (type != 0)
            break;
        cherche = Rogner(ligne);
    }
    if (type == 0)
        return false;
    // The name kept is the one asked for and not the one it led to, so that SelectionnerLamine
    // recognises it next time.
    NomLamineCourant = nom;
    TypeLamineCourant = principal ? type + 10 : type;
    LigneLamineCourante = ligne;
    return true;
}

void ExigerLamineCourant()
{
    if (NomLamineCourant.isEmpty())
        throw Exception(QStringLiteral("UCarlam : aucun profil par défaut"));
}

double ValeurColonneLamine(int c)
{
    // The remainder brings 15 and 16 back to the layouts of 5 and 6. A column the type lacks gives
    // 0 and not an error, whereas a word that is not a number raises an exception.
    const int position = CarteColonnesLamines(TypeLamineCourant % 10, c);
    if (position == 0)
        return 0;
    // The name and type were taken off the row when it was found, so map position 1 is item 0.
    const QString mot = StrItemC(position - 1, LigneLamineCourante, u' ');
    double x = 0;
    if (!KQZR::Utils::TryStrToFloat(mot, x))
        throw EConvertError(QStringLiteral("« %1 » n'est pas une valeur réelle correcte").arg(mot));
    return x;
}

QString ListerLaminesFamille(const QString& prefixe, bool sansPrefixe)
{
    const QString table = TexteTableLamines();
    QString r;
    qsizetype i = table.indexOf(QStringLiteral("\r\n"));
    while (i >= 0) {
        const qsizetype debut = i + 2;
        qsizetype blanc = table.indexOf(u' ', debut);
        if (blanc < 0)
            break;
        const QStringView nom = QStringView(table).mid(debut, blanc - debut);
        // The prefix must be followed by a digit: "IPE" keeps "IPE100" but not "IPEA100". The
        // length is tested first because the character after the prefix is then read.
        if (nom.size() > prefixe.size() && nom.startsWith(prefixe) && nom.at(prefixe.size()).isDigit()) {
            r += sansPrefixe ? nom.mid(prefixe.size()) : nom;
            r += QStringLiteral("\r\n");
        }
        i = table.indexOf(QStringLiteral("\r\n"), blanc);
    }
    return r;
}

void CalculerProfilLamineAxeZ(quint8& CLtype, TV3R& Se, TV3R& Inr, TV3R& Wel, TV3R& Wpl, TV3R& YZs,
                              TV3R& YZsc, double& Bs, double& es, double& Ht, double& ea, double& H1,
                              double& STy, double& STz, double& RGirMax, double& raywf, TV8x2R& Fib,
                              TTraVecPro*& TV)
{
    Construire(false, CLtype, Se, Inr, Wel, Wpl, YZs, YZsc, Bs, es, Ht, ea, H1, STy, STz, RGirMax, raywf, Fib,
               TV);
}

void CalculerProfilLamineAxeY(quint8& CLtype, TV3R& Se, TV3R& Inr, TV3R& Wel, TV3R& Wpl, TV3R& YZs,
                              TV3R& YZsc, double& Bs, double& es, double& Ht, double& ea, double& H1,
                              double& STy, double& STz, double& RGirMax, double& raywf, TV8x2R& Fib,
                              TTraVecPro*& TV)
{
    Construire(true, CLtype, Se, Inr, Wel, Wpl, YZs, YZsc, Bs, es, Ht, ea, H1, STy, STz, RGirMax, raywf, Fib,
               TV);
}

void TournerLaminePrincipal(TTraVecPro* outline, TV8x2R& fibres, double angle)
{
    if (outline)
        outline->rotation(angle);
    const double a = angle * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The outline is rounded to whole millimetres but these fibres are not, so the two may differ
    // by a fraction of a millimetre. The fourth row is not turned.
    for (int k = 1; k <= 3; ++k) {
        const double y = fibres(k, 1);
        const double z = fibres(k, 2);
        fibres(k, 1) = c * y + s * z;
        fibres(k, 2) = -s * y + c * z;
    }
}

} // namespace Ucarlam58
