// Matrix files: the input is a file read as a matrix saved with its record (ChargerMatrice), as
// the data block of a known matrix (LireBlocMatrice), and as the values file of a skyline matrix
// (TMatSky::LoadData). What is accepted is then walked from its first element to its last.
#include "FuzzCommun.h"

#include "foundation/Exception.h"
#include "numeric/UMatSky.h"
#include "numeric/UMatriceFortran2.h"

#include <cstdint>
#include <cstring>

using namespace UMatriceFortran2;

namespace {

// Every byte of an accepted block is read, so that a block shorter than its record is a finding.
volatile quint8 Puits = 0;

void Parcourir(const TFMatrix& M)
{
    if (!M.mat || M.sizmat <= 0 || M.sizelt <= 0)
        return;
    const quint8* p = static_cast<const quint8*>(M.mat);
    const qint64 n = qint64(M.sizmat) * M.sizelt;
    quint8 x = 0;
    for (qint64 k = 0; k < n; ++k)
        x ^= p[k];
    Puits = x;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    const QString fichier = FuzzCommun::EcrireFichier(QStringLiteral("matrice.mat"), data, size);
    {
        TFMatrix M;
        try {
            ChargerMatrice(M, fichier, false);
            Parcourir(M);
        } catch (const Exception&) {
            // A file that is no matrix: its named refusal.
        }
        LibererMatrice(M);
    }
    {
        TFMatrix M;
        CreerMatrice(M, QStringLiteral("bloc"), tmDouble, 3, 2);
        try {
            LireBlocMatrice(M, fichier, false);
            Parcourir(M);
        } catch (const Exception&) {
        }
        LibererMatrice(M);
    }
    {
        TMatSky K(QStringLiteral("K"), 3);
        K.MinHtCol(1, 1);
        K.MinHtCol(2, 2);
        K.MinHtCol(3, 2);
        K.InitCiel();
        if (K.LoadData(fichier).isEmpty())
            for (qint32 c = 1; c <= 3; ++c)
                (void)K.GetCellStd0(c, c);
    }
    FuzzCommun::FinEntree();
    return 0;
}
