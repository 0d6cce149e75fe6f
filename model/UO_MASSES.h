#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"
#include "numeric/UMatriceFortran2.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class TChrgt;
class TCombi;

// Six flags, numbered 1 to 6 (TX, TY, TZ, RX, RY, RZ).
struct TV6BO
{
    constexpr bool& operator()(int i) { return c[i - 1]; }
    constexpr bool operator()(int i) const { return c[i - 1]; }

private:
    bool c[6] = {};
};

// One imposed-mass sub-command of a mass definition, expanded.
struct TMasseImposee
{
    qint32 cde = 0;        // keyword code of the sub-command (IGNORE or MI)
    QString LNds;          // the node list (compact list text)
    TV6BO CompI;           // the components that carry a mass
    TV6R MasseI;           // the mass of each component, internal units
    qint32 AxeIgnore1 = 0; // ignored axis of IGNORE: 1 X, 2 Y, 3 Z
};

// One definition of the masses of a dynamic study (the MASSES command), with the modal results
// that the engine stores in it. Kind 16384, "mat.masses".
class TMatMasses : public TObjXQ
{
public:
    TMatMasses() = default;
    // Frees the vector of masses, the matrix of modal results and the combination.
    ~TMatMasses() override;

    QString TxtCombiMasses; // the combination whose loads become masses (rest of the MASSES line)
    QString MassesImposees; // the imposed-mass lines, each followed by CR LF, until expanded
    std::vector<TMasseImposee> MMMassesImposees;
    qint32 MMNbrVPextraits = 0;
    qint32 MMNbrVPsel = 0;
    qint32 MMIndexVPextrait0 = 0;      // first eigenvector of this definition among all of them
    qint32 MMComposanteDesMasses0 = 0; // direction of the masses: 0 X, 1 Y, 2 Z
    double MasseTotale = 0;
    TVector MMVmasses;                   // owned
    TFMatrix MMMatResulVP;               // owned
    TCombi* MMCombiMasses = nullptr;     // owned; nil until combinations of load cases exist
    std::array<TChrgt*, 3> MMChSis = {}; // the seismic case of each direction X, Y, Z; not owned
    std::vector<TV3R> MMMassesModVP;     // modal mass of each extracted vector in the three directions
    TV3R MMCumulMassMod;
    TV3R MMCumulMassModR;
    QString MMTxtMassesMod; // the text of the modal masses, written by the engine

    // A registered definition of kind 16384.
    static TMatMasses* Create();
    TObjXQ* NouvelObjetNu() const override;
    // The model-object assignment, then TxtCombiMasses, MassesImposees and MMComposanteDesMasses0.
    void Assign(const TObjXQ* source) override;
};

namespace UO_MASSES {

// Module start: masks every floating-point exception of the processor for the whole program
// (faults give infinities and NaN instead of traps).
void Initialiser();

} // namespace UO_MASSES
