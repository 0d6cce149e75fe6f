#pragma once

#include <utility>

// Replaces a variable (a procedure variable most of the time) for the life of the guard and
// puts the previous value back when the guard goes, whatever way the test leaves the scope.
template <typename T> class TRemplacement
{
public:
    template <typename V>
    TRemplacement(T& variable, V&& valeur) : FVariable(variable), FAncienne(std::move(variable))
    {
        FVariable = std::forward<V>(valeur);
    }
    ~TRemplacement() { FVariable = std::move(FAncienne); }
    TRemplacement(const TRemplacement&) = delete;
    TRemplacement& operator=(const TRemplacement&) = delete;

private:
    T& FVariable;
    T FAncienne;
};

template <typename T, typename V> TRemplacement(T&, V&&) -> TRemplacement<T>;
