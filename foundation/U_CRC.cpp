/*
 * Computes table-driven CRC-32 checksums, one byte at a time through MajOctet. CRCInit must come
 * before the first CRCMaj or CRCBuffer, which carry the running value in crc; CRCChaine does the
 * whole sequence itself.
 */
#include "foundation/U_CRC.h"

#include <array>

namespace U_CRC {

namespace {

constexpr std::array<quint32, 256> FaireTable()
{
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[i] = c;
    }
    return t;
}

// Built at compile time: constant data.
constexpr std::array<quint32, 256> TableCRC = FaireTable();
static_assert(TableCRC[1] == 0x77073096u && TableCRC[255] == 0x2D02EF8Du);

// The low byte of crc combined with b picks the table entry; the other three bytes move down.
inline quint32 MajOctet(quint32 crc, quint8 b)
{
    return TableCRC[(crc ^ b) & 0xFFu] ^ (crc >> 8);
}

} // namespace

void CRCInit(quint32& crc)
{
    crc = 0xFFFFFFFFu;
}

void CRCMaj(const void* data, qint32 n, quint32& crc)
{
    const quint8* p = static_cast<const quint8*>(data);
    quint32 c = crc;
    for (qint32 i = 0; i < n; ++i)
        c = MajOctet(c, p[i]);
    crc = c;
}

void CRCBuffer(quint32& crc, const void* data, qint32 n, bool avecLongueur)
{
    CRCMaj(data, n, crc);
    if (avecLongueur) {
        // With n = 0 four zero bytes are still added, whereas CRCChaine returns early on an empty
        // text.
        const quint32 u = quint32(n);
        const quint8 octets[4] = {quint8(u), quint8(u >> 8), quint8(u >> 16), quint8(u >> 24)};
        CRCMaj(octets, 4, crc);
    }
}

quint32 CRCChaine(const QString& texte)
{
    quint32 crc;
    CRCInit(crc);
    if (texte.isEmpty())
        return crc;
    // Low byte then high byte of each code unit, whatever the byte order of the machine.
    for (QChar ch : texte) {
        const char16_t u = ch.unicode();
        crc = MajOctet(crc, quint8(u & 0xFF));
        crc = MajOctet(crc, quint8(u >> 8));
    }
    // The count is in bytes: "A" feeds 41 00, then 02 00 00 00.
    const quint32 n = quint32(texte.size()) * 2;
    const quint8 octets[4] = {quint8(n), quint8(n >> 8), quint8(n >> 16), quint8(n >> 24)};
    CRCMaj(octets, 4, crc);
    return crc;
}

QString CRCVersTexte(quint32 crc)
{
    return QString::number(crc);
}

} // namespace U_CRC
