/*
 * Tests the matrix and vector records whose blocks hold Fortran-ordered data: creation, resizing,
 * element access, file storage and release, plus a few helpers on plain double arrays. Records own
 * raw memory, so a test creates one, works through the 1-based cell accessors and hands it to the
 * matching release call. Expected failures are captured as message text through MessageDe, then
 * the record is checked to be unchanged. The file tests write into a temporary folder and compare
 * raw bytes, which pins the on-disk layout as well as the round trip.
 */
#include "common/MessageDe.h"
#include "foundation/Exception.h"
#include "numeric/UMatriceFortran2.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

using namespace UMatriceFortran2;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers notice
// it through their size or content comparison.
QByteArray LireOctets(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The ASSERT macros need a void function, and a failure here returns from this helper alone: the
// calling test goes on.
void EcrireOctets(const QString& chemin, const QByteArray& b)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(b), b.size());
}

// There is no bounds check: the caller must make sure that four bytes exist at the offset.
qint32 I32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

// A 3 x 2 double matrix holding 10 * i + j at (i, j).
TFMatrix Matrice32()
{
    TFMatrix M;
    CreerMatrice(M, QStringLiteral("MatVecCh"), tmDouble, 3, 2);
    // Each value names its own row and column, so a misplaced cell shows at once. In memory the
    // block reads 11, 21, 31, 12, 22, 32. The caller has to release it with LibererMatrice.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            *PCellMatD(M, i, j) = 10 * i + j;
    return M;
}

} // namespace

TEST(TFMatrix, CreationOfAThreeByTwoDoubleBlock)
{
    TFMatrix M;
    CreerMatrice(M, QStringLiteral("MatVecCh"), tmDouble, 3, 2);
    EXPECT_EQ(M.nomM, "MatVecCh");
    EXPECT_EQ(M.nli, 3);
    EXPECT_EQ(M.nco, 2);
    EXPECT_EQ(M.typelt, 4);
    EXPECT_EQ(M.sizelt, 8);
    // One more than the row count. It fits the cell offset i + j * nli - delta: (1, 1) gives 1 + 3
    // - 4 = 0 and (3, 2) gives 3 + 6 - 4 = 5, hence byte 5 * 8 = 40 below.
    EXPECT_EQ(M.delta, 4);
    EXPECT_EQ(M.sizmat, 6);
    ASSERT_NE(M.mat, nullptr);
    // Of the typed pointers, the one matching the element type aliases the block and the others
    // stay null.
    EXPECT_EQ(static_cast<void*>(M.MxD), M.mat);
    EXPECT_EQ(M.MxI, nullptr);
    EXPECT_EQ(M.MxL, nullptr);
    EXPECT_EQ(M.MxR, nullptr);
    EXPECT_EQ(M.MxC, nullptr);
    EXPECT_EQ(M.MxDC, nullptr);
    const auto* octets = static_cast<const unsigned char*>(M.mat);
    for (int k = 0; k < 48; ++k)
        EXPECT_EQ(octets[k], 0) << k;
    // Column by column, first index fastest.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(PCellMatD(M, 3, 2)) - octets, 40);
    EXPECT_EQ(PCellMatD2(M, 2, 1), PCellMatD(M, 2, 1));
    LibererMatrice(M);
    EXPECT_EQ(M.mat, nullptr);
    // A release also resets the fields, which is what lets the second release below find nothing
    // to do.
    EXPECT_EQ(M.sizelt, 0);
    LibererMatrice(M); // an empty record is left alone
}

TEST(TFMatrix, ElementSizesComeFromTheTypeCode)
{
    const struct
    {
        qint32 code;
        qint32 taille;
    } cas[] = {{tmEntier, 4}, {tmLogique, 4},  {tmReel, 4},
               {tmDouble, 8}, {tmComplexe, 8}, {tmComplexeDouble, 16}};
    for (const auto& c : cas) {
        TFMatrix M;
        CreerMatrice(M, QStringLiteral("m"), c.code, 2, 2);
        EXPECT_EQ(M.sizelt, c.taille) << c.code;
        EXPECT_EQ(TailleElement(c.code), c.taille);
        LibererMatrice(M);
    }
    // The pointer type's size depends on the platform, so it is compared with sizeof and kept out
    // of the table.
    EXPECT_EQ(TailleElement(tmPtrEnreg), qint32(sizeof(void*)));
}

TEST(TFMatrix, ZeroSizeAndBadShapesAreRefusedBeforeAnyAllocation)
{
    TFMatrix M;
    EXPECT_EQ(MessageDe([&] { CreerMatrice(M, QStringLiteral("m"), tmDouble, 0, 5); }),
              "la matrice est de taille nulle");
    EXPECT_EQ(MessageDe([&] { CreerMatrice(M, QStringLiteral("m"), tmDouble, 4, 0); }),
              "la matrice est de taille nulle");
    // A refused creation leaves the record empty, so there is nothing to release after it.
    EXPECT_EQ(M.mat, nullptr);
    EXPECT_EQ(M.sizelt, 0);
    // Both dimensions are negative on purpose: their product is +6, so a check of the product
    // alone would accept them.
    EXPECT_EQ(MessageDe([&] { CreerMatrice(M, QStringLiteral("m"), tmDouble, -2, -3); }),
              "taille de matrice hors limites : m");
    // 70000 * 70000 is 4 900 000 000. Wrapped to 32 bits it would be 605 032 704, a plausible
    // positive count, so the limit must be tested without that wrap.
    EXPECT_EQ(MessageDe([&] { CreerMatrice(M, QStringLiteral("m"), tmDouble, 70000, 70000); }),
              "taille de matrice hors limites : m");
    // One column of 2^31 - 1 rows: its delta would not fit.
    EXPECT_EQ(MessageDe([&] { CreerMatrice(M, QStringLiteral("m"), tmEntier, 2147483647, 1); }),
              "taille de matrice hors limites : m");
    EXPECT_EQ(M.mat, nullptr);
}

TEST(TFMatrix, NamesAreCutToSixteenCharacters)
{
    TFMatrix M;
    CreerMatrice(M, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), tmEntier, 1, 1);
    EXPECT_EQ(M.nomM, "ABCDEFGHIJKLMNOP");
    LibererMatrice(M);
}

TEST(TFMatrix, ResizingKeepsTheCommonPart)
{
    TFMatrix M = Matrice32();
    // A dimension given as 0 keeps its current value: here the rows stay at 3 while the columns go
    // from 2 to 5.
    RedimMatrice(M, 0, 5);
    EXPECT_EQ(M.nli, 3);
    EXPECT_EQ(M.nco, 5);
    EXPECT_EQ(M.sizmat, 15);
    EXPECT_EQ(M.nomM, "MatVecCh");
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(*PCellMatD(M, i, j), 10 * i + j);
        for (int j = 3; j <= 5; ++j)
            EXPECT_EQ(*PCellMatD(M, i, j), 0);
    }
    // Fewer rows, more of them later: the columns are re-cut, not shifted.
    RedimMatrice(M, 2, 0);
    // With two rows the offsets change: cell (2, 2) moves from element 2 + 6 - 4 = 4 to element 2
    // + 4 - 3 = 3. Copying the block as one run would therefore put values in the wrong cells.
    EXPECT_EQ(M.delta, 3);
    EXPECT_EQ(*PCellMatD(M, 2, 2), 22);
    EXPECT_EQ(*PCellMatD(M, 1, 2), 12);
    RedimMatrice(M, 4, 1);
    EXPECT_EQ(*PCellMatD(M, 1, 1), 11);
    EXPECT_EQ(*PCellMatD(M, 2, 1), 21);
    // Row 3 held 31 before the cut to two rows. It must come back as zero, not as the old value.
    EXPECT_EQ(*PCellMatD(M, 3, 1), 0);
    EXPECT_EQ(*PCellMatD(M, 4, 1), 0);
    // Unchanged: the same block.
    void* avant = M.mat;
    // The request resolves to the present 4 x 1 shape, so pointers already taken into the block
    // stay valid.
    RedimMatrice(M, 4, 0);
    EXPECT_EQ(M.mat, avant);
    LibererMatrice(M);
}

TEST(TFMatrix, ColumnCopyAndIndexChecks)
{
    TFMatrix M = Matrice32();
    // The source column comes first, then the destination: column 1 becomes 12, 22, 32.
    CopierColonneMatrice(M, 2, 1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(*PCellMatD(M, i, 1), 10 * i + 2);
    EXPECT_EQ(MessageDe([&] { CopierColonneMatrice(M, 3, 1); }), "MatVecCh : indice hors limites");
    // Row 4 of column 1 has offset 4 + 3 - 4 = 3, which is inside the block and is really cell (1,
    // 2). Each index has to be checked against its own bound, not just the final offset.
    EXPECT_EQ(MessageDe([&] { PCellMatD(M, 4, 1); }), "MatVecCh : indice hors limites");
    EXPECT_EQ(MessageDe([&] { PCellMatD(M, 1, 0); }), "MatVecCh : indice hors limites");
    LibererMatrice(M);
    TFMatrix E;
    CreerMatrice(E, QStringLiteral("ent"), tmEntier, 2, 2);
    // The cells of this matrix are 4 bytes wide, so access as doubles is refused even though the
    // indices are valid.
    EXPECT_EQ(MessageDe([&] { PCellMatD(E, 1, 1); }),
              "ent : erreur conception, la matrice n'est pas de type double");
    LibererMatrice(E);
}

TEST(TFMatrix, RecordFileKeepsTheSeventyTwoByteLayout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chemin = dir.filePath(QStringLiteral("m.res"));
    TFMatrix M = Matrice32();
    EnregistrerMatrice(M, chemin);
    const QByteArray b = LireOctets(chemin);
    ASSERT_EQ(b.size(), 72 + 48);
    // The name is stored as a length byte followed by its characters. The unused bytes up to
    // offset 20, where the integers start, must be zero so that equal matrices give equal files.
    EXPECT_EQ(quint8(b[0]), 8);
    EXPECT_EQ(b.mid(1, 8), "MatVecCh");
    for (int k = 9; k < 20; ++k)
        EXPECT_EQ(b[k], 0) << k;
    // From here the fields follow in steps of four bytes: nli, nco, typelt, sizelt, delta, sizmat.
    EXPECT_EQ(I32(b, 20), 3);
    EXPECT_EQ(I32(b, 24), 2);
    EXPECT_EQ(I32(b, 28), 4);
    EXPECT_EQ(I32(b, 32), 8);
    EXPECT_EQ(I32(b, 36), 4);
    EXPECT_EQ(I32(b, 40), 6);
    EXPECT_NE(I32(b, 44), 0); // a block follows
    for (int k = 48; k < 72; k += 4)
        EXPECT_EQ(I32(b, k), 0) << k; // no address of this run is written
    // Element (3, 2) is the sixth double of the block, little-endian.
    EXPECT_EQ(qFromLittleEndian<double>(b.constData() + 72 + 40), 32.0);

    TFMatrix L;
    // The target starts with another name, type and shape, so the checks below show that loading
    // replaces them all, including the typed pointer that was set for integers.
    CreerMatrice(L, QStringLiteral("ancien"), tmEntier, 5, 5);
    ChargerMatrice(L, chemin, false);
    EXPECT_EQ(L.nomM, "MatVecCh");
    EXPECT_EQ(L.nli, 3);
    EXPECT_EQ(L.nco, 2);
    EXPECT_EQ(L.typelt, tmDouble);
    EXPECT_EQ(L.delta, 4);
    EXPECT_EQ(L.sizmat, 6);
    EXPECT_EQ(static_cast<void*>(L.MxD), L.mat);
    EXPECT_EQ(L.MxI, nullptr);
    EXPECT_EQ(std::memcmp(L.mat, M.mat, 48), 0);
    // Written again, the file is the same byte for byte.
    const QString chemin2 = dir.filePath(QStringLiteral("m2.res"));
    EnregistrerMatrice(L, chemin2);
    EXPECT_EQ(LireOctets(chemin2), b);

    // Reading refreshes the date when asked, as for the data blocks.
    {
        // ReadWrite gives the access needed to set the time without truncating the file, as
        // WriteOnly alone would. The inner scope closes it before the matrix is loaded.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-100), QFileDevice::FileModificationTime));
    }
    ChargerMatrice(L, chemin, false);
    EXPECT_LT(QFileInfo(chemin).lastModified(), QDateTime::currentDateTime().addDays(-99));
    ChargerMatrice(L, chemin, true);
    EXPECT_GT(QFileInfo(chemin).lastModified(), QDateTime::currentDateTime().addDays(-1));
    LibererMatrice(L);
    LibererMatrice(M);
}

TEST(TFMatrix, AnEmptyRecordIsStoredAndReadBackEmpty)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("vide.res"));
    TFMatrix V;
    EnregistrerMatrice(V, chemin);
    // The zero at offset 44 means that no block follows, so the 72-byte record is the whole file.
    EXPECT_EQ(LireOctets(chemin), QByteArray(72, '\0'));
    TFMatrix L = Matrice32();
    ChargerMatrice(L, chemin, false);
    EXPECT_EQ(L.mat, nullptr);
    EXPECT_EQ(L.sizelt, 0);
    EXPECT_TRUE(L.nomM.isEmpty());
}

TEST(TFMatrix, CorruptOrTruncatedRecordFilesAreRefusedAndLeaveTheMatrix)
{
    QTemporaryDir dir;
    const QString bon = dir.filePath(QStringLiteral("bon.res"));
    TFMatrix M = Matrice32();
    EnregistrerMatrice(M, bon);
    const QByteArray b = LireOctets(bon);

    // Works on a copy, so each bad file differs from the good one in a single respect and b stays
    // intact for the next case.
    auto varier = [&](auto modifier) {
        QByteArray c = b;
        modifier(c);
        return c;
    };
    const QByteArray fichiers[] = {
        b.left(b.size() - 1),                                                           // block cut short
        b.left(40),                                                                     // record cut short
        b + QByteArray(8, '\0'),                                                        // trailing bytes
        varier([](QByteArray& c) { qToLittleEndian<qint32>(1 << 30, c.data() + 20); }), // huge row count
        varier([](QByteArray& c) { qToLittleEndian<qint32>(9, c.data() + 28); }),       // unknown type
        varier([](QByteArray& c) { qToLittleEndian<qint32>(4, c.data() + 32); }),       // wrong element size
        varier([](QByteArray& c) { qToLittleEndian<qint32>(7, c.data() + 40); }),       // sizmat <> nli * nco
        varier([](QByteArray& c) { c[0] = char(40); }),                                 // name longer than 16
    };
    const QString chemin = dir.filePath(QStringLiteral("mauvais.res"));
    int n = 0;
    for (const QByteArray& f : fichiers) {
        EcrireOctets(chemin, f);
        TFMatrix L = Matrice32();
        // Finding this same address after the refusal shows that the file is checked before the
        // old block is given up.
        void* bloc = L.mat;
        EXPECT_EQ(MessageDe([&] { ChargerMatrice(L, chemin, false); }),
                  QStringLiteral("fichier de matrice incorrect ou tronqué : ") +
                      QDir::toNativeSeparators(chemin))
            << n;
        EXPECT_EQ(L.mat, bloc) << n;
        EXPECT_EQ(*PCellMatD(L, 3, 2), 32) << n;
        LibererMatrice(L);
        ++n;
    }
    // Here a missing file is an error, whereas LireBlocMatrice further down accepts one silently.
    EXPECT_EQ(MessageDe([&] { ChargerMatrice(M, dir.filePath(QStringLiteral("absent.res")), false); }),
              QStringLiteral("impossible d'ouvrir le fichier ") +
                  QDir::toNativeSeparators(dir.filePath(QStringLiteral("absent.res"))));
    LibererMatrice(M);
}

TEST(TFMatrix, DataBlockFiles)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("etude_123.res.mvc"));
    // An empty matrix writes nothing.
    TFMatrix vide;
    EcrireBlocMatrice(vide, chemin);
    EXPECT_FALSE(QFile::exists(chemin));

    TFMatrix M = Matrice32();
    EcrireBlocMatrice(M, chemin);
    // The data alone, 6 * 8 bytes, with no record in front. The matrix read into must already have
    // its type and shape.
    EXPECT_EQ(LireOctets(chemin).size(), 48);

    // A missing file leaves the matrix as it was.
    TFMatrix L;
    CreerMatrice(L, QStringLiteral("MatVecCh"), tmDouble, 3, 2);
    *PCellMatD(L, 1, 1) = -1;
    LireBlocMatrice(L, dir.filePath(QStringLiteral("absent.mvc")), true);
    EXPECT_EQ(*PCellMatD(L, 1, 1), -1);

    // Reading refreshes the date when asked, so that the purge of old results spares the file.
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-100), QFileDevice::FileModificationTime));
    }
    LireBlocMatrice(L, chemin, false);
    EXPECT_LT(QFileInfo(chemin).lastModified(), QDateTime::currentDateTime().addDays(-99));
    EXPECT_EQ(std::memcmp(L.mat, M.mat, 48), 0);
    LireBlocMatrice(L, chemin, true);
    EXPECT_GT(QFileInfo(chemin).lastModified(), QDateTime::currentDateTime().addDays(-1));

    // A block of another shape is refused.
    TFMatrix A;
    // A 2 x 2 double matrix needs 32 bytes and the file has 48.
    CreerMatrice(A, QStringLiteral("autre"), tmDouble, 2, 2);
    EXPECT_EQ(MessageDe([&] { LireBlocMatrice(A, chemin, false); }),
              QStringLiteral("la taille du fichier ") + QDir::toNativeSeparators(chemin) +
                  QStringLiteral(" ne correspond pas à la matrice autre"));
    LibererMatrice(A);
    LibererMatrice(L);
    LibererMatrice(M);
}

TEST(TVector, GuardByteAfterTheData)
{
    TVector V;
    CreerVecteur(V, QStringLiteral("MMVmasses"), tmDouble, 10);
    EXPECT_EQ(V.sizelt, 8);
    EXPECT_EQ(V.sizvec, 10);
    EXPECT_EQ(static_cast<void*>(V.VcD), V.vec);
    auto* octets = static_cast<unsigned char*>(V.vec);
    // 10 doubles and the guard: 81 bytes.
    EXPECT_EQ(octets[80], 0xAA);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(*PElemVecD(V, i), 0);
    EXPECT_EQ(MessageDe([&] { PElemVecD(V, 11); }), "MMVmasses : indice hors limites");
    // Clearing covers the 80 data bytes and must stop short of the guard.
    RazDonneesVecteur(V);
    EXPECT_EQ(octets[80], 0xAA);

    // What an eleventh element would do.
    octets[80] = 0;
    const QString violation =
        QStringLiteral("MMVmasses : violation mémoire détectée à la libération du vecteur");
    // The guard is tested before the block is freed, and resizing makes the same test, so both
    // calls leave the vector in place.
    EXPECT_EQ(MessageDe([&] { LibererVecteur(V); }), violation);
    EXPECT_EQ(V.vec, octets); // not freed
    EXPECT_EQ(MessageDe([&] { RedimVecteur(V, 20); }), violation);
    EXPECT_EQ(V.vec, octets);
    // Without the guard put back, the release that follows would be refused too.
    octets[80] = 0xAA;
    LibererVecteur(V);
    EXPECT_EQ(V.vec, nullptr);
    EXPECT_EQ(V.sizelt, 0);
    LibererVecteur(V);
}

TEST(TVector, ZeroSizeIsRefused)
{
    TVector V;
    EXPECT_EQ(MessageDe([&] { CreerVecteur(V, QStringLiteral("v"), tmEntier, 0); }),
              "le vecteur est de taille nulle");
    EXPECT_EQ(V.vec, nullptr);
}

TEST(TVector, ResizingKeepsTheCommonElements)
{
    TVector V;
    CreerVecteur(V, QStringLiteral("VecChrgts"), tmEntier, 3);
    for (int i = 1; i <= 3; ++i)
        *PElemVecI(V, i) = 7 * i;
    // The guard moves with the size: byte 5 * 4 = 20 here, then byte 2 * 4 = 8 after the cut to
    // two elements, where the third one used to start.
    RedimVecteur(V, 5);
    EXPECT_EQ(V.nomV, "VecChrgts");
    EXPECT_EQ(V.sizvec, 5);
    EXPECT_EQ(static_cast<unsigned char*>(V.vec)[20], 0xAA);
    const qint32 attendu[] = {7, 14, 21, 0, 0};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(*PElemVecI(V, i), attendu[i - 1]);
    RedimVecteur(V, 2);
    EXPECT_EQ(static_cast<unsigned char*>(V.vec)[8], 0xAA);
    EXPECT_EQ(*PElemVecI(V, 2), 14);
    LibererVecteur(V);
}

TEST(TVector, RecordPointersAreNative)
{
    TVector V;
    CreerVecteur(V, QStringLiteral("VecChrgts"), tmPtrEnreg, 2);
    int a = 0;
    *PElemVecP(V, 2) = &a;
    // The typed pointer counts from 0 and the accessor from 1, so element 2 is VcRc[1].
    EXPECT_EQ(V.VcRc[1], &a);
    EXPECT_EQ(static_cast<unsigned char*>(V.vec)[2 * sizeof(void*)], 0xAA);
    EXPECT_EQ(MessageDe([&] { PElemVecI(V, 1); }),
              "VecChrgts : erreur conception, le vecteur n'a pas d'éléments de 4 octets");
    // Frees the array of pointers but not what they point at: a lives on the stack.
    LibererVecteur(V);
}

TEST(PlainArrays, IndexOfLargestAbsoluteValue)
{
    // The index counts from 1 and the first of equal magnitudes wins: {1, -5, 5, 2} gives 2. Zero
    // means that no nonzero element was found, either because all are zero or because n is 0. Only
    // the first n elements count, so {1, 2, 9} with n = 2 gives 2.
    const struct
    {
        std::vector<double> v;
        qint32 n;
        qint32 indice;
    } cas[] = {
        {{-3, 3, 1}, 3, 1}, {{0, 0, 0}, 3, 0}, {{5}, 0, 0}, {{1, -5, 5, 2}, 4, 2}, {{1, 2, 9}, 2, 2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(IndiceMaxAbs(c.n, c.v.data()), c.indice);
    double a[4] = {1, 2, 3, 4};
    EXPECT_EQ(PElemD(a, 3), &a[2]);
    double b[4] = {};
    // The counts are in elements, not bytes: three here, then the fourth through the second
    // routine, so the comparison needs both copies to be right.
    CopierDoubles(b, a, 3);
    CopierDoubles2(b + 3, a + 3, 1);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}
