#pragma once

#include <QString>
#include <QtGlobal>

// 32-bit handles that stand for pointers wherever a pointer is written into a text
// (8 hexadecimal digits). This build is 64-bit, so an address never goes into a text:
// every module asks this one table for the handle of a pointer and for the pointer of a handle.
namespace UHandles {

// Handle of p, allocated on first request; 0 for nullptr. Never 0 otherwise.
quint32 HandleDe(const void* p);

// Pointer of a handle; nullptr for 0 and for a handle that is unknown or was released.
void* PointeurDe(quint32 h);

template <typename T> T* PointeurDe(quint32 h)
{
    return static_cast<T*>(PointeurDe(h));
}

// Forgets p (when an object is freed, so that its handle cannot reach a dead object).
void LibererHandle(const void* p);

// True when p has a handle.
bool AUnHandle(const void* p);

// Number of live handles (tests use it to check that freed objects released theirs).
int NbHandles();

} // namespace UHandles
