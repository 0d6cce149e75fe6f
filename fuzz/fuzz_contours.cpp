// Section outlines: the input is the stored text of an outline, read from its front as often as
// outlines follow, each written back, checked and transformed as the profiles editor does.
#include "FuzzCommun.h"

#include "model/UTraVecPro.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCommun::Demarrer();
    QString reste = FuzzCommun::TexteUtf8(data, size);
    for (int k = 0; k < 8 && !reste.isEmpty(); ++k) {
        const qsizetype avant = reste.size();
        TTraVecPro t;
        const bool lu = t.ReadFromStr(reste);
        (void)t.SaveToStr();
        if (lu) {
            (void)t.CheckTrigo();
            double g = 0, b = 0, d = 0, h = 0;
            t.RectangleEnglobant(g, b, d, h);
            (void)t.CalculerFibres();
            t.ModifierParSymetrie(true, false);
            t.SwapYZ();
            t.rotation(30.0);
        }
        if (reste.size() >= avant)
            break;
    }
    FuzzCommun::FinEntree();
    return 0;
}
