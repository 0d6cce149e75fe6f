/*
 * Checks the mapping from object addresses to non-zero 32-bit numbers and back, including null,
 * which maps to 0 both ways. Registrations outlive a single test body, so each test releases the
 * addresses it registered once its checks are done.
 */
#include "foundation/UHandles.h"

#include <gtest/gtest.h>

#include <memory>

TEST(UHandles, StableNonZeroAndReversible)
{
    auto a = std::make_unique<int>(1);
    auto b = std::make_unique<int>(2);
    const quint32 ha = UHandles::HandleDe(a.get());
    const quint32 hb = UHandles::HandleDe(b.get());
    EXPECT_NE(ha, 0u);
    EXPECT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(UHandles::HandleDe(a.get()), ha);
    EXPECT_EQ(UHandles::PointeurDe<int>(ha), a.get());
    EXPECT_EQ(UHandles::HandleDe(nullptr), 0u);
    EXPECT_EQ(UHandles::PointeurDe(0), nullptr);
    UHandles::LibererHandle(a.get());
    UHandles::LibererHandle(b.get());
}

TEST(UHandles, ReleasedHandleNoLongerReachesThePointer)
{
    auto a = std::make_unique<int>(1);
    const quint32 h = UHandles::HandleDe(a.get());
    // The count is compared with its own earlier value, so handles registered elsewhere do not
    // disturb the check.
    const int avant = UHandles::NbHandles();
    UHandles::LibererHandle(a.get());
    EXPECT_EQ(UHandles::NbHandles(), avant - 1);
    EXPECT_EQ(UHandles::PointeurDe(h), nullptr);
    EXPECT_FALSE(UHandles::AUnHandle(a.get()));
    // A new handle for the same address is a new number: old texts cannot name it.
    EXPECT_NE(UHandles::HandleDe(a.get()), h);
    UHandles::LibererHandle(a.get());
}
