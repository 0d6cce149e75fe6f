#include "engine/MVOCAGL.h"
#include "language/UGlobAnalyse.h"

#include <gtest/gtest.h>

TEST(MVOCAGL, DimensionsDuProbleme)
{
    struct Cas
    {
        bool plan;
        qint32 axeZ;
        qint32 type;
        qint32 ddl;
        qint32 translations;
    } cas[] = {
        {true, 0, 1, 3, 2},
        {true, 1, 2, 3, 2},
        {false, 0, 3, 6, 3},
        {false, 1, 3, 6, 3},
    };
    for (const Cas& c : cas) {
        MVOCAGL::ProblemePlan = c.plan;
        UGlobAnalyse::AxeVerticalZ = c.axeZ;
        MVOCAGL::FixerDimensionProbleme();
        EXPECT_EQ(MVOCAGL::TypeStructure, c.type) << c.plan << c.axeZ;
        EXPECT_EQ(MVOCAGL::NbDdlNoeud, c.ddl) << c.plan << c.axeZ;
        EXPECT_EQ(MVOCAGL::NbTranslations, c.translations) << c.plan << c.axeZ;
    }
    MVOCAGL::ProblemePlan = false;
    UGlobAnalyse::AxeVerticalZ = 0;
    MVOCAGL::FixerDimensionProbleme();
}
