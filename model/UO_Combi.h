#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class TChrgt;

// A linear combination of load cases, each with a multiplier: the definition of a combination
// case (COMBI), or, without an owning case, the combination whose loads make a mass matrix.
// Nested combinations are expanded into one total multiplier per basic case (CMulGlb), which the
// engine uses to build the combined load vector or to add results.
//
// Errors go through the analysis error routine (Uerr): error 105 for a reference cycle.
class TCombi
{
public:
    // ch: the combination case that owns the definition (nil for a mass combination).
    explicit TCombi(TChrgt* ch = nullptr);
    TCombi(const TCombi&) = delete;
    TCombi& operator=(const TCombi&) = delete;
    virtual ~TCombi();

    TChrgt* chsrc = nullptr;
    std::vector<TChrgt*> CasK; // the component cases
    std::vector<double> CMul;  // the multiplier of each component
    // Indexed 1 .. NbChrgts by the cases' IxCh1 (index 0 unused): the total multiplier of every
    // basic case once nested combinations are expanded; empty until computed.
    std::vector<double> CMulGlb;
    // Superposes cases of different structure states: obtained by adding results rather than by
    // solving a combined load vector.
    bool CombiSuperp = false;

    // Copies CasK and CMul (not chsrc, not CMulGlb).
    void Assign(const TCombi* source);
    // Pairs "case number TAB multiplier", TAB-separated; (TABs + 1) div 2 pairs, a dangling number
    // ignored; a number naming no case is skipped; an unreadable multiplier reads 0.
    void ReadFromStr(const QString& texte);
    // Removes every occurrence of the case with its multiplier.
    void SupprimerChargement(TChrgt* ch);
    bool Utilise(const TChrgt* ch) const;
    // Every component can become masses (stops at the first that cannot, whose message its
    // CheckMassable shows).
    bool CheckCmbMassable();
    // Error 105 when a component, directly or through nested combinations, is the combination c.
    void CheckCirculaire(const TCombi* c);
    // Computes CMulGlb once.
    void CalVecCombi();

private:
    void VerifierCirculaire(const TCombi* c, qint32 profondeur) const;
    void CalculerVecCombi(qint32 profondeur);
    bool VerifierMassable(qint32 profondeur);
};
