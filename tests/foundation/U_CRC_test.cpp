/*
 * Pins down a CRC-32 whose routines work on a running register: the caller initialises it, feeds
 * bytes into it, and gets it back without the final inversion. A second CRC worked out bit by bit
 * serves as reference, so an error in the tested code cannot hide in the expected value. String
 * checksums are compared with that reference after the text is laid out as UTF-16 bytes, low byte
 * first, followed by its byte count.
 */
#include "foundation/U_CRC.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

using namespace U_CRC;

namespace {

// The standard CRC-32 computed bit by bit, independent of the table.
quint32 CrcBitABit(const QByteArray& octets)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : octets) {
        // The cast stops sign extension where char is signed: 0xFF would otherwise flip all 32
        // bits of the register instead of the low 8.
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    }
    return ~c;
}

QByteArray OctetsUtf16LE(const QString& s)
{
    QByteArray b;
    for (QChar ch : s) {
        b += char(ch.unicode() & 0xFF);
        b += char(ch.unicode() >> 8);
    }
    return b;
}

// Puts the low byte first whatever the host order: 18 gives 12 00 00 00 in hexadecimal.
QByteArray OctetsLongueur(quint32 n)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char((n >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

TEST(U_CRC, CheckValueOfTheStandardThroughTheBufferRoutines)
{
    const QByteArray donnees("123456789");
    quint32 crc = 0;
    CRCInit(crc);
    EXPECT_EQ(crc, 0xFFFFFFFFu);
    CRCMaj(donnees.constData(), donnees.size(), crc);
    // The routines apply no final inversion: the standard value is the complement.
    EXPECT_EQ(~crc, 0xCBF43926u);

    quint32 crc2;
    CRCInit(crc2);
    CRCBuffer(crc2, donnees.constData(), donnees.size(), false);
    EXPECT_EQ(crc2, crc);
}

TEST(U_CRC, BufferWithLengthEqualsUpdateThenTheFourCountBytes)
{
    // The space after \xff ends the hexadecimal escape, which would otherwise swallow the d.
    const QByteArray donnees("Tramvik \x01\xff donnees", 18);
    quint32 a;
    CRCInit(a);
    CRCBuffer(a, donnees.constData(), donnees.size(), true);

    quint32 b;
    CRCInit(b);
    CRCMaj(donnees.constData(), donnees.size(), b);
    const QByteArray n = OctetsLongueur(quint32(donnees.size()));
    CRCMaj(n.constData(), 4, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, ~CrcBitABit(donnees + n));
}

TEST(U_CRC, CRCChaineValues)
{
    struct Cas
    {
        QString texte;
        quint32 attendu;
        const char* decimal;
    };
    const Cas cas[] = {
        {QStringLiteral("abc"), 462781737u, "462781737"},
        {QString(), 4294967295u, "4294967295"},
        {QStringLiteral(""), 4294967295u, "4294967295"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(CRCChaine(c.texte), c.attendu) << c.decimal;
        // The text is unsigned decimal, so 4294967295 must not come out as -1.
        EXPECT_EQ(CRCVersTexte(CRCChaine(c.texte)), QString::fromLatin1(c.decimal));
    }
    EXPECT_EQ(CRCVersTexte(0), "0");
    EXPECT_EQ(CRCVersTexte(7), "7");
}

TEST(U_CRC, CRCChaineIsTheComplementOfTheStandardOverUtf16AndCount)
{
    // The 300 characters make 600 bytes, 0x258, so the count needs more than its lowest byte.
    const QString textes[] = {
        QStringLiteral("a"),
        QStringLiteral("étude sur le fichier "),
        QString::fromUtf8("Ωmega € \xF0\x9F\x98\x80"), // beyond the BMP: a surrogate pair
        QString(300, QChar(u'x')),
    };
    for (const QString& t : textes) {
        const QByteArray b = OctetsUtf16LE(t);
        EXPECT_EQ(CRCChaine(t), ~CrcBitABit(b + OctetsLongueur(quint32(b.size())))) << t.toStdString();
    }
}

TEST(U_CRC, BothBytesOfEveryCodeUnitCount)
{
    // Same low byte, different high byte: U+0141 and U+0241.
    EXPECT_NE(CRCChaine(QString(QChar(0x0141))), CRCChaine(QString(QChar(0x0241))));
    EXPECT_NE(CRCChaine(QStringLiteral("A\u0100")), CRCChaine(QStringLiteral("A\u0200")));
    // The count makes a trailing NUL code unit count too.
    EXPECT_NE(CRCChaine(QStringLiteral("ab")), CRCChaine(QString::fromUtf16(u"ab\0", 3)));
}
