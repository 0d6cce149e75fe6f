// The problem file: the input is a file opened as a study (every layout, the editor loaded with
// its properties expanded), then read again as the old layouts 0, 1 and 2. Each input gets a
// document of its own: an editor frees its line objects only when it is destroyed (undo may bring
// a line back), so one document serving every input grew by a line object per line read.
#include "FuzzCommun.h"

#include "app/UFichPb.h"
#include "foundation/Exception.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    const auto Pb = std::make_unique<TFichPb>();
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
