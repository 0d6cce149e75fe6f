#include "numeric/UMemoireGrande.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Small and large blocks alike: zeros from Calloc (a reused block too), contents kept by every reallocation
// (small to large, large to larger, large to smaller, large to small), large blocks on a 2 MB boundary.
TEST(MemoireGrande, BlocksKeepTheirContents)
{
    constexpr size_t mo = size_t(1) << 20;
    for (size_t octets : {size_t(1), size_t(1000), 2 * mo - 1, 2 * mo, 5 * mo + 3}) {
        SCOPED_TRACE(octets);
        auto* z = static_cast<unsigned char*>(UMemoireGrande::Calloc(octets, 1));
        ASSERT_NE(z, nullptr);
        for (size_t k = 0; k < octets; k += 4093)
            ASSERT_EQ(z[k], 0);
        EXPECT_EQ(z[octets - 1], 0);
        if (octets >= 2 * mo) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(z) % (2 * mo), 0u);
        }
        std::memset(z, 0x5a, octets);
        UMemoireGrande::Liberer(z);
    }
    // A freed large block may serve the next one: zeros again from Calloc.
    for (int k = 0; k < 3; ++k) {
        auto* z = static_cast<unsigned char*>(UMemoireGrande::Calloc(3 * mo, 1));
        ASSERT_NE(z, nullptr);
        for (size_t i = 0; i < 3 * mo; i += 511)
            ASSERT_EQ(z[i], 0) << k << " " << i;
        std::memset(z, 0x5a, 3 * mo);
        UMemoireGrande::Liberer(z);
    }
    size_t taille = 100;
    auto* p = static_cast<unsigned char*>(UMemoireGrande::Allouer(taille));
    ASSERT_NE(p, nullptr);
    for (size_t k = 0; k < taille; ++k)
        p[k] = static_cast<unsigned char>(k * 7);
    for (size_t nouvelle : {3 * mo, 9 * mo, 4 * mo, size_t(50), 3 * mo}) {
        SCOPED_TRACE(nouvelle);
        p = static_cast<unsigned char*>(UMemoireGrande::Reallouer(p, nouvelle));
        ASSERT_NE(p, nullptr);
        const size_t garde = std::min(taille, nouvelle);
        for (size_t k = 0; k < garde; ++k)
            ASSERT_EQ(p[k], static_cast<unsigned char>(k * 7)) << k;
        for (size_t k = garde; k < nouvelle; ++k)
            p[k] = static_cast<unsigned char>(k * 7);
        taille = nouvelle;
    }
    UMemoireGrande::Liberer(p);
    UMemoireGrande::Liberer(nullptr);
    std::vector<double, UMemoireGrande::TAllocateur<double>> v(mo, 1.5);
    v.resize(3 * mo, 2.5);
    EXPECT_EQ(v[mo - 1], 1.5);
    EXPECT_EQ(v[mo], 2.5);
}
