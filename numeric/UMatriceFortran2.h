#pragma once

#include <QString>
#include <QtGlobal>

// Named dense blocks of the calculation, in the manner of the numerical libraries the engine
// works with: a matrix stored column by column (first index fastest) and a vector, both typed by
// an element-type code and addressed from 1. The records are plain: their owner creates and frees
// them explicitly; a record that holds nothing (all fields zero) is an empty block.

// Name of a matrix or vector: at most 16 characters.
using TNomMV = QString;

// Complex elements (types 5 and 6).
struct TComplexe
{
    float cx_r;
    float cx_i;
};

struct TComplexeD
{
    double dcx_r;
    double dcx_i;
};

struct TFMatrix
{
    TNomMV nomM;
    qint32 nli = 0;
    qint32 nco = 0;
    qint32 typelt = 0;
    qint32 sizelt = 0;
    qint32 delta = 0;  // nli + 1: element (i, j) is number i + j * nli - delta from 0
    qint32 sizmat = 0; // nli * nco
    void* mat = nullptr;
    // Typed views of the block; only the one of the element type is set.
    qint32* MxI = nullptr;
    qint32* MxL = nullptr; // 4-byte logicals, non-zero is true
    float* MxR = nullptr;
    double* MxD = nullptr;
    TComplexe* MxC = nullptr;
    TComplexeD* MxDC = nullptr;
};

struct TVector
{
    TNomMV nomV;
    qint32 typelt = 0;
    qint32 sizelt = 0;
    qint32 sizvec = 0;
    void* vec = nullptr; // sizvec * sizelt bytes, then one guard byte
    qint32* VcI = nullptr;
    qint32* VcL = nullptr;
    float* VcR = nullptr;
    double* VcD = nullptr;
    TComplexe* VcC = nullptr;
    TComplexeD* VcDC = nullptr;
    void** VcRc = nullptr; // record pointers (native pointers in memory)
};

namespace UMatriceFortran2 {

// Element-type codes.
constexpr qint32 tmEntier = 1;
constexpr qint32 tmLogique = 2;
constexpr qint32 tmReel = 3;
constexpr qint32 tmDouble = 4;
constexpr qint32 tmComplexe = 5;
constexpr qint32 tmComplexeDouble = 6;
constexpr qint32 tmPtrEnreg = 7; // vectors only

// Size in bytes of an element of the type (record pointers are native pointers); 0 for an unknown code.
qint32 TailleElement(qint32 typelt);

// Size of the record image written by EnregistrerMatrice.
constexpr int TailleImageMatrice = 72;
// Value of the guard byte after the data of a vector.
constexpr quint8 OctetGarde = 0xAA;

// ---------------------------------------------------------------------------
// Matrices

// Fills the record, allocates a zeroed block and sets the typed view of the type.
// Raises "la matrice est de taille nulle" when nli * nco is 0.
void CreerMatrice(TFMatrix& M, const QString& nom, qint32 typelt, qint32 nli, qint32 nco);
// Clears the record without freeing anything.
void RazMatrice(TFMatrix& M);
// Frees the block of a created matrix and clears the record; nothing for an empty record.
void LibererMatrice(TFMatrix& M);
// New shape (0 keeps the current value); the common part is kept, new elements are 0.
void RedimMatrice(TFMatrix& M, qint32 nli, qint32 nco);
// Copies column a onto column b.
void CopierColonneMatrice(TFMatrix& M, qint32 a, qint32 b);
// Address of the double element (i, j), 1-based.
double* PCellMatD(const TFMatrix& M, qint32 i, qint32 j);
double* PCellMatD2(const TFMatrix& M, qint32 i, qint32 j);

// Writes the data block alone; an empty matrix writes nothing and creates no file.
void EcrireBlocMatrice(const TFMatrix& M, const QString& fichier);
// Reads the data block into M's existing block when the file exists (a missing file is no error);
// the file must hold exactly that block. With rafraichirDate the file's date becomes now.
void LireBlocMatrice(TFMatrix& M, const QString& fichier, bool rafraichirDate);
// Writes the 72-byte record image followed by the data block.
void EnregistrerMatrice(const TFMatrix& M, const QString& fichier);
// Reads a matrix written by EnregistrerMatrice; M is freed and replaced once the file is accepted.
void ChargerMatrice(TFMatrix& M, const QString& fichier, bool rafraichirDate);

// ---------------------------------------------------------------------------
// Vectors

// Fills the record, allocates count elements and the guard byte, zeroed unless sansRaz.
// Raises "le vecteur est de taille nulle" for a count of 0.
void CreerVecteur(TVector& V, const QString& nom, qint32 typelt, qint32 nb, bool sansRaz = false);
void RazVecteur(TVector& V);
void RazDonneesVecteur(TVector& V);
// Raises "<nom> : violation mémoire détectée à la libération du vecteur" when the guard was overwritten.
void VerifierGardeVecteur(const TVector& V);
// Checks the guard, frees the data and clears the record; nothing for an empty record.
void LibererVecteur(TVector& V);
void RedimVecteur(TVector& V, qint32 nb);
// Addresses of element i (1-based): 4-byte elements, record pointers, doubles.
qint32* PElemVecI(const TVector& V, qint32 i);
void** PElemVecP(const TVector& V, qint32 i);
double* PElemVecD(const TVector& V, qint32 i);

// ---------------------------------------------------------------------------
// Plain arrays of reals, 1-based at the interface (element 1 is a[0]).

double* PElemD(double* a, qint32 i);
void CopierDoubles(double* destination, const double* source, qint32 n);
void CopierDoubles2(double* destination, const double* source, qint32 n);
// Index of the element of largest absolute value among the first n (the first one wins on ties);
// 0 when n is 0 or all values are 0.
qint32 IndiceMaxAbs(qint32 n, const double* a);

} // namespace UMatriceFortran2
