#include "model/UO_MASSES.h"

#include "model/UO_Combi.h"

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

TMatMasses::~TMatMasses()
{
    UMatriceFortran2::LibererMatrice(MMMatResulVP);
    delete MMCombiMasses;
    MMCombiMasses = nullptr;
    // Last: the guard check may raise, and the rest is freed by then.
    UMatriceFortran2::LibererVecteur(MMVmasses);
}

TMatMasses* TMatMasses::Create()
{
    return Creer<TMatMasses>(16384);
}

TObjXQ* TMatMasses::NouvelObjetNu() const
{
    return new TMatMasses;
}

void TMatMasses::Assign(const TObjXQ* source)
{
    TObjXQ::Assign(source);
    const auto* m = dynamic_cast<const TMatMasses*>(source);
    if (!m)
        return;
    TxtCombiMasses = m->TxtCombiMasses;
    MassesImposees = m->MassesImposees;
    MMComposanteDesMasses0 = m->MMComposanteDesMasses0;
}

namespace UO_MASSES {

void Initialiser()
{
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
#if defined(__x86_64__) || defined(__i386__)
    // The six masks of the SSE unit, denormal operand included.
    _mm_setcsr(_mm_getcsr() | 0x1F80);
#endif
}

} // namespace UO_MASSES
