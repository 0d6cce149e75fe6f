#pragma once

#include <functional>
#include <utility>

// How a window of the listings is shown modally: exec(), or, in tests, a function that drives the
// window and gives its result without a modal loop.
template <typename TFenetre> class TExecModal
{
public:
    using TProc = std::function<int(TFenetre& fenetre)>;

    // Installs the function (an empty one restores exec()); returns the previous one.
    static TProc Fixer(TProc proc)
    {
        TProc ancienne = FProc ? std::move(*FProc) : TProc();
        delete FProc;
        FProc = proc ? new TProc(std::move(proc)) : nullptr;
        return ancienne;
    }

    static int Executer(TFenetre& fenetre) { return (FProc && *FProc) ? (*FProc)(fenetre) : fenetre.exec(); }

private:
    // Set only by tests.
    inline static TProc* FProc = nullptr;
};
