#pragma once

// Helpers shared by the container tests.

#include "common/MessageDe.h"
#include "foundation/UPtrArray.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>

namespace aides {

// A pointer value that is never dereferenced.
inline void* P(std::uintptr_t v)
{
    return reinterpret_cast<void*>(v);
}

inline QString U8(const char* s)
{
    return QString::fromUtf8(s);
}

// An object sorted by key; the letter tells equal keys apart.
struct Obj
{
    int cle;
    char nom;
};

// Comparisons of Obj entries by key; a nil entry is a fault of the container.
inline qint32 ComparerObj(void* a, void* b)
{
    if (a == nullptr || b == nullptr) {
        ADD_FAILURE() << "nil entry passed to a comparison";
        return 0;
    }
    const int x = static_cast<Obj*>(a)->cle;
    const int y = static_cast<Obj*>(b)->cle;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// An entry against a searched key (an int passed by reference).
inline qint32 ComparerCle(void* a, const void* prm)
{
    if (a == nullptr) {
        ADD_FAILURE() << "nil entry passed to a find callback";
        return 0;
    }
    const int x = static_cast<Obj*>(a)->cle;
    const int y = *static_cast<const int*>(prm);
    return x < y ? -1 : (x > y ? 1 : 0);
}

inline std::string Noms(const KQZR::Utils::ArrayOfPointer& a)
{
    std::string s;
    for (void* p : a)
        s += p ? static_cast<Obj*>(p)->nom : '-';
    return s;
}

} // namespace aides
