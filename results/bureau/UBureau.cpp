#include "results/bureau/UBureau.h"

#include "results/UDocumentsBureau.h"

#ifdef TRAMVIK_UNO
#include "results/bureau/UOOoTools.h"
#include "results/bureau/UWinWordOOo.h"
#endif

namespace UBureau {

bool OfficeDisponible()
{
#ifdef TRAMVIK_UNO
    return !UOOoTools::ProgrammeOffice().isEmpty();
#else
    return false;
#endif
}

void Installer()
{
#ifdef TRAMVIK_UNO
    if (OfficeDisponible())
        UDocumentsBureau::ProcCreerWinWord = [] { return std::make_unique<UWinWord::TWinWord>(); };
#endif
}

} // namespace UBureau
