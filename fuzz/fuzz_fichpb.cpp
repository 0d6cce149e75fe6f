// The problem file: the input is a file opened as a study (every layout, the editor loaded with
// its properties expanded), then read again as the old layouts 0, 1 and 2. One document serves
// every input, emptied after each as a new study empties it.
#include "FuzzCommun.h"

#include "app/UFichPb.h"
#include "foundation/Exception.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    // Never freed: it would outlive the program's end among the static objects.
    static TFichPb* const Pb = new TFichPb;
    const QString fichier = FuzzCommun::EcrireFichier(QStringLiteral("etude.tvk"), data, size);
    bool ok = false;
    bool modif = false;
    try {
        UFichPb::ChargerEtude(*Pb, fichier, true, modif);
    } catch (const Exception&) {
        // EErreurFichier, EConvertError: the documented refusals of a file.
    }
    Pb->Clear();
    try {
        Pb->LireAncienFormat(fichier, ok, modif);
    } catch (const Exception&) {
    }
    Pb->Clear();
    FuzzCommun::FinEntree();
    return 0;
}
