#pragma once

// The points of an outline as (Y, Z) pairs, for comparisons in the tests.

#include "model/UTraVecPro.h"

#include <utility>
#include <vector>

using Points = std::vector<std::pair<int, int>>;

inline Points PointsDe(const TTraVecPro& t)
{
    Points r;
    for (qint32 i = 0; i < t.NbPtsTVP; ++i)
        r.emplace_back(t.PtsTVP[i].Yp, t.PtsTVP[i].Zp);
    return r;
}
