// The command language: the input is a study's editor text, read whole (AnalyserFichier) into the
// model. A step budget asks for the stop after a number of commands, so that a loop of the text
// (TANTQUE, ALLERA, recursive functions) ends in error 181 instead of a hang.
#include "FuzzCommun.h"

#include "language/mvoANA.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    UGlobAnalyse::ModeTestsAuto = true;
    FuzzCommun::DebuterBudgetPas();
    UGlobAnalyse::TexteEtude = FuzzCommun::TexteUtf8(data, size);
    try {
        mvoANA::InitAnalyse();
        mvoANA::AnalyserFichier(false);
    } catch (const EAbandonSilencieux&) {
        // A numbered error of the text: the expected end of bad input.
    } catch (const Exception& e) {
        // Every fault of a text must be a numbered error, never another exception.
        std::fprintf(stderr, "exception hors erreur numérotée : %s\n", qPrintable(e.Message()));
        std::abort();
    }
    FuzzCommun::FinEntree();
    UGlobAnalyse::TexteEtude.clear();
    return 0;
}
