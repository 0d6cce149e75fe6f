#include "foundation/UPtrArray32.h"

#include "foundation/UHandles.h"

namespace UPtrArray32 {

namespace {

// The next blank-separated word; the word and its blank leave the text.
QString LireMot(QString& texte)
{
    const qsizetype k = texte.indexOf(QLatin1Char(' '));
    if (k < 0) {
        QString mot = texte;
        texte.clear();
        return mot;
    }
    QString mot = texte.left(k);
    texte.remove(0, k + 1);
    return mot;
}

// A hexadecimal number of at most 32 bits (no prefix, either case); 0 when invalid.
quint32 HexVersEntier(const QString& texte)
{
    if (texte.isEmpty())
        return 0;
    quint64 v = 0;
    for (QChar ch : texte) {
        const char16_t u = ch.unicode();
        int d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else
            return 0;
        v = v * 16 + quint64(d);
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    return quint32(v);
}

} // namespace

qint32 IndicePtr(const void* p, const ArrayOfPointer& a)
{
    return UPtrArray::IndexDansAP(p, a);
}

ArrayOfPointer AjouterPtr(void* p, const ArrayOfPointer& a, bool unique)
{
    return UPtrArray::AjouterDansAP(p, a, unique);
}

ArrayOfPointer SupprimerIxPtr(qint32 index, const ArrayOfPointer& a)
{
    return UPtrArray::SupprimerDansAP(index, a);
}

ArrayOfPointer SupprimerPtr(const void* p, const ArrayOfPointer& a)
{
    return UPtrArray::OterDeAP(p, a);
}

QString PtrsVersTexte(const ArrayOfPointer& a, bool filtrerNil)
{
    QString s;
    s.reserve(qsizetype(a.size()) * 9);
    for (void* p : a) {
        if (filtrerNil && p == nullptr)
            continue;
        if (!s.isEmpty())
            s += QLatin1Char(' ');
        s += QString::asprintf("%08X", unsigned(UHandles::HandleDe(p)));
    }
    return s;
}

ArrayOfPointer TexteVersPtrs(const QString& texte, bool filtrerZero)
{
    ArrayOfPointer r;
    QString reste = texte;
    while (!reste.isEmpty()) {
        void* p = UHandles::PointeurDe(HexVersEntier(LireMot(reste)));
        if (filtrerZero && p == nullptr)
            continue;
        r.push_back(p);
    }
    return r;
}

qint32 IndiceEntier(qint32 valeur, const ArrayOfInteger& a)
{
    return UPtrArray::IndexDansAI(a, qint32(a.size()), valeur);
}

ArrayOfInteger AjouterEntier(qint32 valeur, const ArrayOfInteger& a)
{
    ArrayOfInteger r = a;
    r.push_back(valeur);
    return r;
}

} // namespace UPtrArray32
