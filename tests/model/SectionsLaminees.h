#pragma once

// Area and second moment of a rolled section computed from its own dimensions: the outline
// with its root fillets and toe radii as arcs, integrated by Green's formula (mm).

#include <cmath>
#include <numbers>
#include <vector>

namespace SectionsLaminees {

struct Sommet
{
    double y, z, r; // a corner and the radius of its arc (0: sharp)
};

struct Proprietes
{
    double A = 0;  // mm²
    double yc = 0; // centroid
    double zc = 0;
    double Iy = 0; // about the horizontal axis through the centroid, mm⁴
    double Iz = 0;
};

// The outline with each rounded corner replaced by its arc, tangent to both edges.
inline std::vector<Sommet> Contour(const std::vector<Sommet>& sommets, int segments = 64)
{
    std::vector<Sommet> pts;
    const std::size_t n = sommets.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Sommet& p = sommets[i];
        if (p.r <= 0) {
            pts.push_back(p);
            continue;
        }
        const Sommet& a = sommets[(i + n - 1) % n];
        const Sommet& b = sommets[(i + 1) % n];
        double ux = a.y - p.y, uz = a.z - p.z, wx = b.y - p.y, wz = b.z - p.z;
        const double lu = std::hypot(ux, uz), lw = std::hypot(wx, wz);
        ux /= lu;
        uz /= lu;
        wx /= lw;
        wz /= lw;
        const double theta = std::acos(ux * wx + uz * wz);
        const double t = p.r / std::tan(theta / 2);
        const double bx = ux + wx, bz = uz + wz, lb = std::hypot(bx, bz);
        const double dc = p.r / std::sin(theta / 2);
        const double cy = p.y + bx / lb * dc, cz = p.z + bz / lb * dc;
        const double a1 = std::atan2(p.z + uz * t - cz, p.y + ux * t - cy);
        const double a2 = std::atan2(p.z + wz * t - cz, p.y + wx * t - cy);
        double da = a2 - a1;
        while (da > std::numbers::pi)
            da -= 2 * std::numbers::pi;
        while (da < -std::numbers::pi)
            da += 2 * std::numbers::pi;
        for (int k = 0; k <= segments; ++k)
            pts.push_back({cy + p.r * std::cos(a1 + da * k / segments),
                           cz + p.r * std::sin(a1 + da * k / segments), 0});
    }
    return pts;
}

inline Proprietes Integrer(const std::vector<Sommet>& pts)
{
    double a = 0, sy = 0, sz = 0, iyy = 0, izz = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Sommet& p = pts[i];
        const Sommet& q = pts[(i + 1) % pts.size()];
        const double c = p.y * q.z - q.y * p.z;
        a += c;
        sy += (p.y + q.y) * c;
        sz += (p.z + q.z) * c;
        izz += (p.y * p.y + p.y * q.y + q.y * q.y) * c;
        iyy += (p.z * p.z + p.z * q.z + q.z * q.z) * c;
    }
    Proprietes r;
    r.A = a / 2;
    r.yc = sy / (3 * a);
    r.zc = sz / (3 * a);
    r.Iy = iyy / 12 - r.A * r.zc * r.zc;
    r.Iz = izz / 12 - r.A * r.yc * r.yc;
    return r;
}

// I and H with parallel flanges.
inline std::vector<Sommet> SectionI(double h, double b, double tw, double tf, double r)
{
    return {{b / 2, -h / 2, 0},        {b / 2, -h / 2 + tf, 0},  {tw / 2, -h / 2 + tf, r},
            {tw / 2, h / 2 - tf, r},   {b / 2, h / 2 - tf, 0},   {b / 2, h / 2, 0},
            {-b / 2, h / 2, 0},        {-b / 2, h / 2 - tf, 0},  {-tw / 2, h / 2 - tf, r},
            {-tw / 2, -h / 2 + tf, r}, {-b / 2, -h / 2 + tf, 0}, {-b / 2, -h / 2, 0}};
}

// I with tapered flanges, tf given at a quarter of the width from the tip.
inline std::vector<Sommet> SectionIPN(double h, double b, double tw, double tf, double r1, double r2,
                                      double pente)
{
    const double tb = tf - pente * b / 4;
    const double ta = tf + pente * (b / 4 - tw / 2);
    return {{b / 2, -h / 2, 0},         {b / 2, -h / 2 + tb, r2},  {tw / 2, -h / 2 + ta, r1},
            {tw / 2, h / 2 - ta, r1},   {b / 2, h / 2 - tb, r2},   {b / 2, h / 2, 0},
            {-b / 2, h / 2, 0},         {-b / 2, h / 2 - tb, r2},  {-tw / 2, h / 2 - ta, r1},
            {-tw / 2, -h / 2 + ta, r1}, {-b / 2, -h / 2 + tb, r2}, {-b / 2, -h / 2, 0}};
}

// Channel, back of the web at y = 0; a tapered flange is given at half the width.
inline std::vector<Sommet> SectionU(double h, double b, double tw, double tf, double r1, double r2,
                                    double pente)
{
    const double tb = tf - pente * b / 2;
    const double ta = tf + pente * (b / 2 - tw);
    return {{0, -h / 2, 0},       {b, -h / 2, 0},      {b, -h / 2 + tb, r2}, {tw, -h / 2 + ta, r1},
            {tw, h / 2 - ta, r1}, {b, h / 2 - tb, r2}, {b, h / 2, 0},        {0, h / 2, 0}};
}

// Angle: heel at the origin, leg a along z, leg b along y.
inline std::vector<Sommet> SectionL(double a, double b, double t, double r1, double r2)
{
    return {{0, 0, 0}, {b, 0, 0}, {b, t, r2}, {t, t, r1}, {t, a, r2}, {0, a, 0}};
}

} // namespace SectionsLaminees
