#include "foundation/UHandles.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace UHandles {

namespace {

struct TableHandles
{
    QMutex verrou;
    QHash<const void*, quint32> parPointeur;
    QHash<quint32, const void*> parHandle;
    quint32 dernier = 0;
};

TableHandles& Table()
{
    static TableHandles t;
    return t;
}

} // namespace

quint32 HandleDe(const void* p)
{
    if (p == nullptr)
        return 0;
    TableHandles& t = Table();
    QMutexLocker lock(&t.verrou);
    auto it = t.parPointeur.constFind(p);
    if (it != t.parPointeur.constEnd())
        return it.value();
    // Handles are not reused while the program runs, so a stale text never names a new object.
    do {
        ++t.dernier;
    } while (t.dernier == 0 || t.parHandle.contains(t.dernier));
    t.parPointeur.insert(p, t.dernier);
    t.parHandle.insert(t.dernier, p);
    return t.dernier;
}

void* PointeurDe(quint32 h)
{
    if (h == 0)
        return nullptr;
    TableHandles& t = Table();
    QMutexLocker lock(&t.verrou);
    return const_cast<void*>(t.parHandle.value(h, nullptr));
}

void LibererHandle(const void* p)
{
    if (p == nullptr)
        return;
    TableHandles& t = Table();
    QMutexLocker lock(&t.verrou);
    const auto it = t.parPointeur.constFind(p);
    if (it == t.parPointeur.constEnd())
        return;
    const quint32 h = it.value();
    // By key: erasing through the iterator looks for the next entry, a walk over the empty
    // buckets of a table that held many objects (an editor freeing its line objects one by one).
    t.parHandle.remove(h);
    t.parPointeur.remove(p);
}

bool AUnHandle(const void* p)
{
    TableHandles& t = Table();
    QMutexLocker lock(&t.verrou);
    return t.parPointeur.contains(p);
}

int NbHandles()
{
    TableHandles& t = Table();
    QMutexLocker lock(&t.verrou);
    return int(t.parPointeur.size());
}

} // namespace UHandles
