#pragma once

// Small dense eigenproblems solved in the tests, as oracles of the engine's extraction.
#include <algorithm>
#include <cmath>
#include <vector>

// The eigenvalues of the symmetric matrix a (n x n, row by row) by cyclic Jacobi rotations.
inline std::vector<double> ValeursPropresJacobi(std::vector<double> a, int n)
{
    for (int balayage = 0; balayage < 100; ++balayage) {
        double hors = 0, diag = 0;
        for (int p = 0; p < n; ++p) {
            diag += a[p * n + p] * a[p * n + p];
            for (int q = p + 1; q < n; ++q)
                hors += a[p * n + q] * a[p * n + q];
        }
        if (hors <= 1e-32 * diag)
            break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double apq = a[p * n + q];
                if (apq == 0)
                    continue;
                const double theta = (a[q * n + q] - a[p * n + p]) / (2 * apq);
                const double t = (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < n; ++k) {
                    const double akp = a[k * n + p], akq = a[k * n + q];
                    a[k * n + p] = c * akp - s * akq;
                    a[k * n + q] = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = a[p * n + k], aqk = a[q * n + k];
                    a[p * n + k] = c * apk - s * aqk;
                    a[q * n + k] = s * apk + c * aqk;
                }
            }
    }
    std::vector<double> d(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        d[size_t(i)] = a[i * n + i];
    std::sort(d.begin(), d.end());
    return d;
}

// Solves a x = b in place by Gauss elimination with partial pivoting (n small).
inline void ResoudreDense(std::vector<double> a, std::vector<double>& b, int n, int m)
{
    for (int k = 0; k < n; ++k) {
        int piv = k;
        for (int i = k + 1; i < n; ++i)
            if (std::abs(a[i * n + k]) > std::abs(a[piv * n + k]))
                piv = i;
        for (int j = 0; j < n; ++j)
            std::swap(a[k * n + j], a[piv * n + j]);
        for (int j = 0; j < m; ++j)
            std::swap(b[k * m + j], b[piv * m + j]);
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i * n + k] / a[k * n + k];
            for (int j = k; j < n; ++j)
                a[i * n + j] -= f * a[k * n + j];
            for (int j = 0; j < m; ++j)
                b[i * m + j] -= f * b[k * m + j];
        }
    }
    for (int k = n - 1; k >= 0; --k)
        for (int j = 0; j < m; ++j) {
            double s = b[k * m + j];
            for (int i = k + 1; i < n; ++i)
                s -= a[k * n + i] * b[i * m + j];
            b[k * m + j] = s / a[k * n + k];
        }
}

// The squared pulsations of a cantilever of ns cubic segments whose masses are lumped on the
// deflections (m at every inner node, m/2 at the tip), the rotations condensed out.
inline std::vector<double> ChaineCondensee(double EI, double L, double masseLineique, int ns)
{
    const int nd = 2 * ns; // w1, θ1 .. wns, θns (node 0 fixed)
    const double l = L / ns;
    std::vector<double> K(size_t(nd * nd), 0.0);
    const double k[4][4] = {{12, 6 * l, -12, 6 * l},
                            {6 * l, 4 * l * l, -6 * l, 2 * l * l},
                            {-12, -6 * l, 12, -6 * l},
                            {6 * l, 2 * l * l, -6 * l, 4 * l * l}};
    for (int e = 0; e < ns; ++e)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                const int ia = 2 * e + a - 2, ib = 2 * e + b - 2;
                if (ia >= 0 && ib >= 0)
                    K[size_t(ia * nd + ib)] += EI / (l * l * l) * k[a][b];
            }
    // Kc = Kww - Kwθ Kθθ⁻¹ Kθw.
    std::vector<double> Ktt(size_t(ns * ns)), Ktw(size_t(ns * ns)), Kww(size_t(ns * ns));
    for (int i = 0; i < ns; ++i)
        for (int j = 0; j < ns; ++j) {
            Kww[size_t(i * ns + j)] = K[size_t((2 * i) * nd + 2 * j)];
            Ktt[size_t(i * ns + j)] = K[size_t((2 * i + 1) * nd + 2 * j + 1)];
            Ktw[size_t(i * ns + j)] = K[size_t((2 * i + 1) * nd + 2 * j)];
        }
    std::vector<double> X = Ktw;
    ResoudreDense(Ktt, X, ns, ns);
    std::vector<double> A(size_t(ns * ns));
    std::vector<double> m(size_t(ns), masseLineique * l);
    m.back() /= 2;
    for (int i = 0; i < ns; ++i)
        for (int j = 0; j < ns; ++j) {
            double s = Kww[size_t(i * ns + j)];
            for (int k2 = 0; k2 < ns; ++k2)
                s -= Ktw[size_t(k2 * ns + i)] * X[size_t(k2 * ns + j)];
            A[size_t(i * ns + j)] = s / std::sqrt(m[size_t(i)] * m[size_t(j)]);
        }
    // Symmetric to rounding: the exact symmetric part.
    for (int i = 0; i < ns; ++i)
        for (int j = i + 1; j < ns; ++j) {
            const double s = (A[size_t(i * ns + j)] + A[size_t(j * ns + i)]) / 2;
            A[size_t(i * ns + j)] = A[size_t(j * ns + i)] = s;
        }
    return ValeursPropresJacobi(A, ns);
}
