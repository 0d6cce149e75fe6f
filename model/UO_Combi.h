#pragma once

// Combinations of load cases (TCombi). Only the class stands here so far: no combination is
// built yet, and the owners that hold one (mass definitions) keep nil until the load cases
// and their combinations exist.
class TCombi
{
public:
    TCombi() = default;
    TCombi(const TCombi&) = delete;
    TCombi& operator=(const TCombi&) = delete;
    virtual ~TCombi();
};
