// The combination rules file: the input is the text of a rules set, loaded as a file and as the
// clipboard form, its lists written and the set written back.
#include "FuzzCommun.h"

#include "foundation/Exception.h"
#include "model/UFichierReglesCombi.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    const QString texte = FuzzCommun::TexteAnsi(data, size);
    {
        TFichierReglesCombi f;
        f.LoadFromString(texte);
        if (f.fichierOK) {
            (void)f.RecenserNomsTypesCas();
            (void)f.ListeTexteDesReglesActives();
            (void)f.ListeTexteDesTypesDeCharges();
            (void)f.SaveToString();
        }
        f.ClearAll();
    }
    {
        TFichierReglesCombi f;
        (void)f.LoadFromClipboardString(QStringLiteral("FichierReglesCombi data\r\n") + texte);
        f.ClearAll();
    }
    FuzzCommun::FinEntree();
    return 0;
}
