// The materials file: the input is the text of a materials library, read into the program's
// library and into the problem's one, which is then written back as text.
#include "FuzzCommun.h"

#include "foundation/Exception.h"
#include "model/UFichierMateriaux.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    const QString texte = FuzzCommun::TexteAnsi(data, size);
    {
        TFichierMateriaux bibliotheque(false);
        bibliotheque.ChargerMateriaux(texte);
        (void)bibliotheque.TexteSource();
    }
    {
        TFichierMateriaux duModele(true);
        duModele.ChargerMateriaux(texte);
        (void)duModele.FM2Text();
    }
    FuzzCommun::FinEntree();
    return 0;
}
