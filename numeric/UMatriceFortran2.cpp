/*
 * Manages untyped heap blocks that serve as matrices and vectors of a run-time element type, and
 * stores matrices in little-endian files. A creation routine allocates the block, records its
 * shape and sets the one typed pointer that matches the element type; resizing, loading and
 * freeing then work on the raw block from the recorded sizes. Matrices are stored column after
 * column, and indices count from 1. Each record holds a raw pointer that must be released
 * explicitly, and copying a record does not copy its block. Vectors carry one extra guard byte,
 * checked before they are resized or freed.
 */
#include "numeric/UMatriceFortran2.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include "foundation/Exception.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace UMatriceFortran2 {

namespace {

// Offsets of the 72-byte record image.
constexpr int ofNom = 0;
// The name takes a length byte at 0 and up to 16 bytes at 1 to 16; bytes 17 to 19 stay zero, so
// the integers start on a multiple of 4.
constexpr int ofNli = 20;
constexpr int ofNco = 24;
constexpr int ofTypelt = 28;
constexpr int ofSizelt = 32;
constexpr int ofDelta = 36;
constexpr int ofSizmat = 40;
// Written as a 0 or 1 flag. The remaining bytes up to 72 are left zero on writing and are not
// examined on reading.
constexpr int ofMat = 44;
constexpr int LongueurNomMax = 16;

QString NomCourt(const QString& nom)
{
    return nom.left(LongueurNomMax);
}

QString Natif(const QString& chemin)
{
    return QDir::toNativeSeparators(chemin);
}

[[noreturn]] void ErreurFichierIncorrect(const QString& fichier)
{
    throw Exception(QStringLiteral("fichier de matrice incorrect ou tronqué : ") + Natif(fichier));
}

[[noreturn]] void ErreurOuverture(const QString& fichier)
{
    throw Exception(QStringLiteral("impossible d'ouvrir le fichier ") + Natif(fichier));
}

[[noreturn]] void ErreurEcriture(const QString& fichier)
{
    throw Exception(QStringLiteral("erreur d'écriture du fichier ") + Natif(fichier));
}

[[noreturn]] void ErreurLecture(const QString& fichier)
{
    throw Exception(QStringLiteral("erreur de lecture du fichier ") + Natif(fichier));
}

// The block comes from calloc or malloc, so it must be released with std::free. With zero false
// its contents are undefined until the caller fills them.
void* Allouer(qint64 octets, bool zero, const QString& nom)
{
    void* p = zero ? std::calloc(size_t(octets), 1) : std::malloc(size_t(octets));
    if (!p)
        throw Exception(QStringLiteral("mémoire insuffisante pour ") + nom);
    return p;
}

// Size of one scalar component of an element, for the byte order of the files.
int TailleComposante(qint32 typelt)
{
    // A complex element is two scalars that must be swapped separately: a tmComplexe element has 8
    // bytes but components of 4. Swapping all 8 at once would also exchange the two parts.
    switch (typelt) {
    case tmDouble:
    case tmComplexeDouble:
        return 8;
    default:
        return 4;
    }
}

// Files hold little-endian values; in memory the host's order. Swaps in place on big-endian hosts.
void BasculerOrdre(void* data, qint64 octets, int composante)
{
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        auto* p = static_cast<unsigned char*>(data);
        // The bound leaves a trailing piece shorter than one component untouched, so nothing is
        // accessed past octets.
        for (qint64 i = 0; i + composante <= octets; i += composante)
            std::reverse(p + i, p + i + composante);
    } else {
        Q_UNUSED(data);
        Q_UNUSED(octets);
        Q_UNUSED(composante);
    }
}

// QSaveFile writes to a temporary file and replaces the target only at commit, so an exception on
// the way leaves an existing file as it was. The header is optional: a tailleEntete of 0 gives a
// file of bare values.
void EcrireFichier(const QString& fichier, const unsigned char* entete, qint64 tailleEntete, const void* data,
                   qint64 octets, int composante)
{
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("impossible de créer le fichier ") + Natif(fichier));
    if (tailleEntete > 0 && f.write(reinterpret_cast<const char*>(entete), tailleEntete) != tailleEntete)
        ErreurEcriture(fichier);
    if (octets > 0) {
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            // The caller's data is const and stays in use after saving, so the swap is done on a
            // copy.
            QByteArray copie(static_cast<const char*>(data), octets);
            BasculerOrdre(copie.data(), octets, composante);
            if (f.write(copie) != octets)
                ErreurEcriture(fichier);
        } else {
            Q_UNUSED(composante);
            if (f.write(static_cast<const char*>(data), octets) != octets)
                ErreurEcriture(fichier);
        }
    }
    if (!f.commit())
        ErreurEcriture(fichier);
}

// Loops because one read may return fewer bytes than asked. A return of 0, the end of the file,
// counts as an error too; otherwise the loop would never finish.
void LireExactement(QFile& f, void* data, qint64 octets, const QString& fichier)
{
    auto* p = static_cast<char*>(data);
    qint64 lus = 0;
    while (lus < octets) {
        const qint64 n = f.read(p + lus, octets - lus);
        if (n <= 0)
            ErreurLecture(fichier);
        lus += n;
    }
}

// The record image, written and read byte by byte.
using TImage = std::array<unsigned char, TailleImageMatrice>;

qint32 LireI32(const TImage& b, int offset)
{
    return qFromLittleEndian<qint32>(b.data() + offset);
}

quint32 LireU32(const TImage& b, int offset)
{
    return qFromLittleEndian<quint32>(b.data() + offset);
}

void EcrireI32(TImage& b, int offset, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + offset);
}

// Only the view matching typelt points to mat and the others are null, so a view of the wrong type
// can be recognised by its null pointer. The views own nothing and must be set again whenever mat
// or typelt changes.
void FixerVueMatrice(TFMatrix& M)
{
    M.MxI = nullptr;
    M.MxL = nullptr;
    M.MxR = nullptr;
    M.MxD = nullptr;
    M.MxC = nullptr;
    M.MxDC = nullptr;
    switch (M.typelt) {
    case tmEntier:
        M.MxI = static_cast<qint32*>(M.mat);
        break;
    case tmLogique:
        M.MxL = static_cast<qint32*>(M.mat);
        break;
    case tmReel:
        M.MxR = static_cast<float*>(M.mat);
        break;
    case tmDouble:
        M.MxD = static_cast<double*>(M.mat);
        break;
    case tmComplexe:
        M.MxC = static_cast<TComplexe*>(M.mat);
        break;
    case tmComplexeDouble:
        M.MxDC = static_cast<TComplexeD*>(M.mat);
        break;
    default:
        break;
    }
}

void FixerVueVecteur(TVector& V)
{
    V.VcI = nullptr;
    V.VcL = nullptr;
    V.VcR = nullptr;
    V.VcD = nullptr;
    V.VcC = nullptr;
    V.VcDC = nullptr;
    V.VcRc = nullptr;
    switch (V.typelt) {
    case tmEntier:
        V.VcI = static_cast<qint32*>(V.vec);
        break;
    case tmLogique:
        V.VcL = static_cast<qint32*>(V.vec);
        break;
    case tmReel:
        V.VcR = static_cast<float*>(V.vec);
        break;
    case tmDouble:
        V.VcD = static_cast<double*>(V.vec);
        break;
    case tmComplexe:
        V.VcC = static_cast<TComplexe*>(V.vec);
        break;
    case tmComplexeDouble:
        V.VcDC = static_cast<TComplexeD*>(V.vec);
        break;
    case tmPtrEnreg:
        V.VcRc = static_cast<void**>(V.vec);
        break;
    default:
        break;
    }
}

// Gives 0 for a matrix without a block even if its dimensions are set, so the writers then emit no
// data. The product is taken in 64 bits because sizmat alone may come close to the int32 limit.
qint64 OctetsMatrice(const TFMatrix& M)
{
    return M.mat ? qint64(M.sizmat) * M.sizelt : 0;
}

// The guard sits just after the last element: for 3 doubles it is byte 24 of a 25-byte block.
// V.vec must not be null.
quint8& OctetGardeDe(const TVector& V)
{
    return static_cast<quint8*>(V.vec)[qint64(V.sizvec) * V.sizelt];
}

[[noreturn]] void ErreurIndice(const QString& nom)
{
    throw Exception(nom + QStringLiteral(" : indice hors limites"));
}

} // namespace

// Returns 0 for an unknown type. The pointer size depends on the host; matrices refuse that type,
// so it does not reach their files.
qint32 TailleElement(qint32 typelt)
{
    switch (typelt) {
    case tmEntier:
    case tmLogique:
    case tmReel:
        return 4;
    case tmDouble:
    case tmComplexe:
        return 8;
    case tmComplexeDouble:
        return 16;
    case tmPtrEnreg:
        return qint32(sizeof(void*));
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Matrices

void CreerMatrice(TFMatrix& M, const QString& nom, qint32 typelt, qint32 nli, qint32 nco)
{
    // Relies on the matrix types being numbered from tmEntier to tmComplexeDouble, with tmPtrEnreg
    // beyond them.
    if (typelt < tmEntier || typelt > tmComplexeDouble)
        throw Exception(
            QStringLiteral("erreur conception : type d'élément de matrice inconnu (%1)").arg(typelt));
    if (qint64(nli) * nco == 0)
        throw Exception(QStringLiteral("la matrice est de taille nulle"));
    const qint64 nb = qint64(nli) * nco;
    // delta = nli + 1 must hold in its int32 too.
    constexpr qint32 Maxi = std::numeric_limits<qint32>::max();
    // Two negative dimensions have a positive product, so the signs are tested separately.
    if (nli < 0 || nco < 0 || nli == Maxi || nb > Maxi)
        throw Exception(QStringLiteral("taille de matrice hors limites : ") + NomCourt(nom));
    // The record is built in N and assigned last, so a failure leaves M unchanged. M's former
    // block is not freed here: M must not be the sole holder of one.
    TFMatrix N;
    N.nomM = NomCourt(nom);
    N.nli = nli;
    N.nco = nco;
    N.typelt = typelt;
    N.sizelt = TailleElement(typelt);
    N.delta = nli + 1;
    N.sizmat = qint32(nb);
    N.mat = Allouer(nb * N.sizelt, true, N.nomM);
    FixerVueMatrice(N);
    M = N;
}

// Forgets the block without freeing it, unlike LibererMatrice; use it only when the block is held
// or released elsewhere.
void RazMatrice(TFMatrix& M)
{
    M = TFMatrix();
}

void LibererMatrice(TFMatrix& M)
{
    // A sizelt of 0 marks an empty record, for which nothing is done.
    if (M.sizelt == 0)
        return;
    std::free(M.mat);
    M = TFMatrix();
}

// A dimension of 0 means "keep the current one". Cells present in both shapes keep their row and
// column, and new cells are zero. The old block is freed only once the new one is filled, so a
// failed allocation leaves M intact. Pointers into the old block become invalid.
void RedimMatrice(TFMatrix& M, qint32 nli, qint32 nco)
{
    if (nli == 0)
        nli = M.nli;
    if (nco == 0)
        nco = M.nco;
    if (nli == M.nli && nco == M.nco)
        return;
    TFMatrix N;
    CreerMatrice(N, M.nomM, M.typelt, nli, nco);
    if (M.mat) {
        const qint32 li = std::min(M.nli, nli);
        const qint32 co = std::min(M.nco, nco);
        const auto* src = static_cast<const char*>(M.mat);
        auto* dst = static_cast<char*>(N.mat);
        // Copied column by column because the column stride changes with nli: from 2 to 3 rows,
        // the second column moves from element 2 to element 3. The zeroed allocation already
        // covers the added cells.
        for (qint32 j = 0; j < co; ++j)
            std::memcpy(dst + qint64(j) * nli * N.sizelt, src + qint64(j) * M.nli * M.sizelt,
                        size_t(li) * N.sizelt);
    }
    LibererMatrice(M);
    M = N;
}

// Copies column a over column b, both counted from 1.
void CopierColonneMatrice(TFMatrix& M, qint32 a, qint32 b)
{
    if (!M.mat || a < 1 || a > M.nco || b < 1 || b > M.nco)
        ErreurIndice(M.nomM);
    // Besides saving work, this keeps memcpy from being given overlapping ranges.
    if (a == b)
        return;
    auto* p = static_cast<char*>(M.mat);
    const qint64 col = qint64(M.nli) * M.sizelt;
    std::memcpy(p + (b - 1) * col, p + (a - 1) * col, size_t(col));
}

double* PCellMatD(const TFMatrix& M, qint32 i, qint32 j)
{
    if (M.typelt != tmDouble || !M.MxD)
        throw Exception(M.nomM + QStringLiteral(" : erreur conception, la matrice n'est pas de type double"));
    if (i < 1 || i > M.nli || j < 1 || j > M.nco)
        ErreurIndice(M.nomM);
    // delta = nli + 1 turns the 1-based pair into a 0-based offset, columns first. With nli = 4,
    // cell (2, 3) gives 2 + 12 - 5 = 9, that is two full columns of 4 plus one row.
    return M.MxD + (i + qint64(j) * M.nli - M.delta);
}

double* PCellMatD2(const TFMatrix& M, qint32 i, qint32 j)
{
    return PCellMatD(M, i, j);
}

// Writes the bare values without shape or type; nothing is written for a matrix without a block.
void EcrireBlocMatrice(const TFMatrix& M, const QString& fichier)
{
    const qint64 octets = OctetsMatrice(M);
    if (octets == 0)
        return;
    EcrireFichier(fichier, nullptr, 0, M.mat, octets, TailleComposante(M.typelt));
}

// M must already have the shape and type of the saved block, as the file holds values only. A
// missing file is not an error and leaves M as it was, so the caller cannot tell from this
// function whether anything was read. A read error midway leaves M partly overwritten.
void LireBlocMatrice(TFMatrix& M, const QString& fichier, bool rafraichirDate)
{
    if (!QFile::exists(fichier))
        return;
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        ErreurOuverture(fichier);
    const qint64 octets = OctetsMatrice(M);
    // A block of another shape (or a cut file) would silently give wrong results.
    if (f.size() != octets)
        throw Exception(QStringLiteral("la taille du fichier ") + Natif(fichier) +
                        QStringLiteral(" ne correspond pas à la matrice ") + M.nomM);
    if (octets > 0) {
        LireExactement(f, M.mat, octets, fichier);
        BasculerOrdre(M.mat, octets, TailleComposante(M.typelt));
    }
    // The purge of the results cache spares files that are still read; failures are ignored.
    if (rafraichirDate) {
        f.close();
        KQZR::Utils::DaterFichier(fichier);
    }
}

void EnregistrerMatrice(const TFMatrix& M, const QString& fichier)
{
    // Zero-initialised so that name padding and unused slots have fixed contents in the file.
    TImage e{};
    // The name in the system code page (Windows-1252), at most 16 bytes.
    const QByteArray nom = KQZR::StringUtils::TexteVersAnsi(NomCourt(M.nomM)).left(LongueurNomMax);
    e[ofNom] = quint8(nom.size());
    for (int i = 0; i < nom.size(); ++i)
        e[ofNom + 1 + i] = quint8(nom.at(i));
    EcrireI32(e, ofNli, M.nli);
    EcrireI32(e, ofNco, M.nco);
    EcrireI32(e, ofTypelt, M.typelt);
    EcrireI32(e, ofSizelt, M.sizelt);
    EcrireI32(e, ofDelta, M.delta);
    EcrireI32(e, ofSizmat, M.sizmat);
    // Pointers are not written: the data slot only says whether a block follows, the typed views stay 0.
    EcrireI32(e, ofMat, M.mat ? 1 : 0);
    EcrireFichier(fichier, e.data(), TailleImageMatrice, M.mat, OctetsMatrice(M), TailleComposante(M.typelt));
}

// Reads the image, checks it, then loads the block into a separate record. M is released and
// replaced only after everything has succeeded, so an exception leaves its previous contents in
// place.
void ChargerMatrice(TFMatrix& M, const QString& fichier, bool rafraichirDate)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        ErreurOuverture(fichier);
    const qint64 taille = f.size();
    if (taille < TailleImageMatrice)
        ErreurFichierIncorrect(fichier);
    TImage e{};
    LireExactement(f, e.data(), TailleImageMatrice, fichier);

    TFMatrix N;
    // This byte can be as high as 255; the limit of 16 is tested below, before it is used to
    // extract the name.
    const int lg = e[ofNom];
    N.nli = LireI32(e, ofNli);
    N.nco = LireI32(e, ofNco);
    N.typelt = LireI32(e, ofTypelt);
    N.sizelt = LireI32(e, ofSizelt);
    N.delta = LireI32(e, ofDelta);
    N.sizmat = LireI32(e, ofSizmat);
    const bool avecBloc = LireU32(e, ofMat) != 0;

    // Everything is checked against the file before anything is allocated.
    const bool vide = lg == 0 && N.nli == 0 && N.nco == 0 && N.typelt == 0 && N.sizelt == 0 && N.delta == 0 &&
                      N.sizmat == 0 && !avecBloc;
    qint64 octets = 0;
    if (!vide) {
        // The products and nli + 1 are computed in 64 bits, so extreme values from the file cannot
        // overflow and match by accident.
        if (lg > LongueurNomMax || N.typelt < tmEntier || N.typelt > tmComplexeDouble ||
            N.sizelt != TailleElement(N.typelt) || N.nli < 0 || N.nco < 0 ||
            qint64(N.nli) * N.nco != N.sizmat || qint64(N.nli) + 1 != N.delta)
            ErreurFichierIncorrect(fichier);
        if (avecBloc) {
            if (N.sizmat == 0)
                ErreurFichierIncorrect(fichier);
            octets = qint64(N.sizmat) * N.sizelt;
        }
    }
    // The exact size is required: a 10 by 3 matrix of doubles takes 72 + 240 = 312 bytes. This
    // also bounds the allocation below by what the file really contains.
    if (taille != TailleImageMatrice + octets)
        ErreurFichierIncorrect(fichier);
    N.nomM =
        KQZR::StringUtils::AnsiVersTexte(QByteArray(reinterpret_cast<const char*>(e.data()) + ofNom + 1, lg));

    if (octets > 0) {
        N.mat = Allouer(octets, false, N.nomM);
        try {
            LireExactement(f, N.mat, octets, fichier);
        } catch (...) {
            // N's block is not yet held by M, so it has to be freed here before the exception goes
            // on.
            std::free(N.mat);
            throw;
        }
        BasculerOrdre(N.mat, octets, TailleComposante(N.typelt));
        FixerVueMatrice(N);
    }
    LibererMatrice(M);
    M = N;
    // The purge of the results cache spares files that are still read; failures are ignored.
    if (rafraichirDate) {
        f.close();
        KQZR::Utils::DaterFichier(fichier);
    }
}

// ---------------------------------------------------------------------------
// Vectors

void CreerVecteur(TVector& V, const QString& nom, qint32 typelt, qint32 nb, bool sansRaz)
{
    if (typelt < tmEntier || typelt > tmPtrEnreg)
        throw Exception(
            QStringLiteral("erreur conception : type d'élément de vecteur inconnu (%1)").arg(typelt));
    if (nb == 0)
        throw Exception(QStringLiteral("le vecteur est de taille nulle"));
    if (nb < 0)
        throw Exception(QStringLiteral("taille de vecteur hors limites : ") + NomCourt(nom));
    TVector N;
    N.nomV = NomCourt(nom);
    N.typelt = typelt;
    N.sizelt = TailleElement(typelt);
    N.sizvec = nb;
    const qint64 octets = qint64(nb) * N.sizelt;
    // One byte more than the data, for the guard, which is written afterwards because the
    // allocation leaves it zero or undefined.
    N.vec = Allouer(octets + 1, !sansRaz, N.nomV);
    OctetGardeDe(N) = OctetGarde;
    FixerVueVecteur(N);
    V = N;
}

void RazVecteur(TVector& V)
{
    V = TVector();
}

// Clears the elements only; the guard byte just after them must keep its value.
void RazDonneesVecteur(TVector& V)
{
    if (V.vec)
        std::memset(V.vec, 0, size_t(qint64(V.sizvec) * V.sizelt));
}

// Detects a write just past the last element, provided it changed the guard byte. Writes further
// away or before the block go unnoticed.
void VerifierGardeVecteur(const TVector& V)
{
    if (V.vec && OctetGardeDe(V) != OctetGarde)
        throw Exception(V.nomV + QStringLiteral(" : violation mémoire détectée à la libération du vecteur"));
}

void LibererVecteur(TVector& V)
{
    if (V.sizelt == 0)
        return;
    // Checked while the block still exists; if it throws, V is neither freed nor reset.
    VerifierGardeVecteur(V);
    std::free(V.vec);
    V = TVector();
}

void RedimVecteur(TVector& V, qint32 nb)
{
    if (nb == V.sizvec)
        return;
    // Checked before N is allocated: LibererVecteur repeats the test below, and a failure first
    // found there would lose N's block.
    VerifierGardeVecteur(V);
    TVector N;
    CreerVecteur(N, V.nomV, V.typelt, nb, true);
    const qint32 communs = V.vec ? std::min(V.sizvec, nb) : 0;
    if (communs > 0)
        std::memcpy(N.vec, V.vec, size_t(qint64(communs) * N.sizelt));
    // The new block was not cleared, so the added tail is zeroed here. Growing from 3 to 5
    // elements copies 3 and clears 2; shrinking from 5 to 3 copies 3 and clears none.
    std::memset(static_cast<char*>(N.vec) + qint64(communs) * N.sizelt, 0,
                size_t(qint64(nb - communs) * N.sizelt));
    LibererVecteur(V);
    V = N;
}

qint32* PElemVecI(const TVector& V, qint32 i)
{
    // Tests the element size, not the type, so integer, logical and float vectors are all
    // accepted; for floats the pointer gives access to the raw 32 bits.
    if (V.sizelt != 4 || !V.vec)
        throw Exception(V.nomV +
                        QStringLiteral(" : erreur conception, le vecteur n'a pas d'éléments de 4 octets"));
    if (i < 1 || i > V.sizvec)
        ErreurIndice(V.nomV);
    return static_cast<qint32*>(V.vec) + (i - 1);
}

void** PElemVecP(const TVector& V, qint32 i)
{
    if (V.typelt != tmPtrEnreg || !V.vec)
        throw Exception(V.nomV +
                        QStringLiteral(" : erreur conception, le vecteur n'est pas un vecteur de pointeurs"));
    if (i < 1 || i > V.sizvec)
        ErreurIndice(V.nomV);
    return static_cast<void**>(V.vec) + (i - 1);
}

double* PElemVecD(const TVector& V, qint32 i)
{
    if (V.typelt != tmDouble || !V.vec)
        throw Exception(V.nomV + QStringLiteral(" : erreur conception, le vecteur n'est pas de type double"));
    if (i < 1 || i > V.sizvec)
        ErreurIndice(V.nomV);
    return static_cast<double*>(V.vec) + (i - 1);
}

// ---------------------------------------------------------------------------
// Plain arrays

double* PElemD(double* a, qint32 i)
{
    // No bounds are known for a plain array, so i must be at least 1 and within what the caller
    // allocated.
    return a + (i - 1);
}

void CopierDoubles(double* destination, const double* source, qint32 n)
{
    // memmove allows the two ranges to overlap, as when shifting values within one array. A zero
    // or negative n copies nothing.
    if (n > 0)
        std::memmove(destination, source, size_t(n) * sizeof(double));
}

void CopierDoubles2(double* destination, const double* source, qint32 n)
{
    CopierDoubles(destination, source, n);
}

// Returns a 1-based position, or 0 when n is not positive or no element exceeds zero in magnitude;
// callers must test for 0 before indexing.
qint32 IndiceMaxAbs(qint32 n, const double* a)
{
    qint32 indice = 0;
    double maxi = 0;
    for (qint32 i = 0; i < n; ++i) {
        const double v = std::fabs(a[i]);
        // The strict comparison keeps the first of equal magnitudes: -3, 2, 3 gives 1. It is false
        // for a NaN, which is therefore skipped.
        if (v > maxi) {
            maxi = v;
            indice = i + 1;
        }
    }
    return indice;
}

} // namespace UMatriceFortran2
