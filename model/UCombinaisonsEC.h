#pragma once

// The generated combinations of the envelope and displacement commands. Only the rule-set class
// and its two program-wide sets stand here so far: both sets are nil until the generation exists,
// and ViderCombinaisonsMaxi has nothing to empty.
class TReglesCombi
{
public:
    TReglesCombi() = default;
    TReglesCombi(const TReglesCombi&) = delete;
    TReglesCombi& operator=(const TReglesCombi&) = delete;
    virtual ~TReglesCombi();

    // Frees the generated combinations (none are generated yet).
    virtual void ClearCombis();
};

namespace UCombinaisonsEC {

// The envelope generation and the displacement generation; nil until they are created.
extern TReglesCombi* ReglesCombi;
extern TReglesCombi* ReglesCombi2;

// Start of an analysis: empties the class lists and the generated combinations (nothing yet).
void ViderCombinaisonsMaxi();

} // namespace UCombinaisonsEC
