/*
 * Draws a section outline to scale in the middle of a W × H area: the extremes of its points set
 * the scale, then the background, the axes, the strokes and the fibres are painted in that order,
 * later ones on top. One scale serves both Y and Z, so the shape keeps its proportions. The
 * painter's state is saved first and restored at the end.
 */
#include "model/gui/UTraVecProGui.h"

#include "foundation/KQZR.Utils.h"
#include "model/UTraVecPro.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace UTraVecProGui {

namespace {

int Pixel(double x)
{
    return int(KQZR::Utils::Arrondi(x));
}

} // namespace

void Tracer(const TTraVecPro& TVP, QPainter& Cv, int W, int H, const TV8x2R* PFib, int nfib)
{
    const int w = W / 2;
    const int h = H / 2;
    double echelle = std::numeric_limits<double>::infinity();
    if (TVP.NbPtsTVP > 0) {
        qint16 gy = TVP.PtsTVP[0].Yp, dy = gy, bz = TVP.PtsTVP[0].Zp, hz = bz;
        for (qint32 i = 1; i < TVP.NbPtsTVP; ++i) {
            gy = std::min(gy, TVP.PtsTVP[i].Yp);
            dy = std::max(dy, TVP.PtsTVP[i].Yp);
            bz = std::min(bz, TVP.PtsTVP[i].Zp);
            hz = std::max(hz, TVP.PtsTVP[i].Zp);
        }
        // a zero extreme gives an infinite ratio, which the others bound
        for (double r : {double(w) / dy, double(w) / gy, double(h) / bz, double(h) / hz})
            echelle = std::min(echelle, std::fabs(r));
        // Leaves a margin at the tightest extreme: with W = 200 and Yp from -50 to 100 the Y
        // ratios are 2 and 1, so if Y governs, the point at 100 lands 70 pixels from the centre.
        echelle *= 0.7;
    }
    // An outline reduced to the origin has no scale: it is drawn as a point.
    if (!std::isfinite(echelle))
        echelle = 0;

    Cv.save();
    Cv.fillRect(0, 0, W, H, Qt::white);
    QFont police(QStringLiteral("Courier New"));
    police.setPixelSize(std::max(1, H / 10));
    Cv.setFont(police);
    const QFontMetrics fm(police);
    const int lY = fm.horizontalAdvance(QStringLiteral("Y"));
    const int hZ = fm.height();

    Cv.setPen(Qt::red);
    Cv.drawLine(lY + 2, h, W - lY - 2, h);
    Cv.drawText(QRect(0, h - hZ / 2, lY, hZ), Qt::AlignCenter, QStringLiteral("Y"));
    Cv.drawText(QRect(W - lY, h - hZ / 2, lY, hZ), Qt::AlignCenter, QStringLiteral("Y"));
    Cv.drawLine(w, hZ + 2, w, H - hZ - 2);
    const int lZ = fm.horizontalAdvance(QStringLiteral("Z"));
    Cv.drawText(QRect(w - lZ / 2, 0, lZ, hZ), Qt::AlignCenter, QStringLiteral("Z"));
    Cv.drawText(QRect(w - lZ / 2, H - hZ, lZ, hZ), Qt::AlignCenter, QStringLiteral("Z"));

    Cv.setPen(Qt::black);
    QPoint courant;
    bool deplacer = true;
    for (qint32 i = 0; i < TVP.NbPtsTVP; ++i) {
        const TPtTraVecPro& p = TVP.PtsTVP[i];
        // Painter rows grow downwards, hence the minus that makes positive Z point up.
        const QPoint q(w + Pixel(echelle * p.Yp), h - Pixel(echelle * p.Zp));
        if (!deplacer)
            Cv.drawLine(courant, q);
        courant = q;
        // The mark of a point acts on the segment leaving it; the point itself is still joined to
        // the one before.
        deplacer = p.penup != 0;
    }

    if (PFib)
        for (int k = 1; k <= std::min(nfib, 8); ++k) {
            const double fy = (*PFib)(k, 1);
            const double fz = (*PFib)(k, 2);
            if (fy == 0 && fz == 0)
                break;
            // The factor 1000 brings the fibres' metres to the outline's unit before the common
            // scale.
            const int x = w + Pixel(echelle * fy * 1000);
            const int y = h - Pixel(echelle * fz * 1000);
            Cv.fillRect(x - 2, y - 2, 5, 5, Qt::red);
        }
    Cv.restore();
}

} // namespace UTraVecProGui
