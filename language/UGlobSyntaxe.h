#pragma once

#include "language/UO_Commandes.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// The lexer of command lines for the editor's colouring and context help: it cuts one physical
// line into tokens and carries a small state from line to line (null blocks, the main command,
// declared names, the stack of reading modes). It interprets nothing and never reads past the
// line.
//
// Failures: AnalLexChaine catches everything (the list is then emptied); SaveToString ends its
// text with the message of an exception.

// The token kinds, in this order (the editor reads the ordinals).
enum TElementLexicalBase {
    ELBerreur,
    ELBespaces,
    ELBvalNum,
    ELBvalReelle,
    ELBvalTexte,
    ELBconstTexte,
    ELBrefConstTexte,
    ELBsymbole,
    ELBvariable,
    ELBcommande,
    ELBfonction,
    ELBmot,
    ELBcomment,
    ELBetiquette,
    ELBsuite,
    ELBfinLL
};

// The kinds of symbol, in this order.
enum TTypeSymbole {
    TSoperNum,
    TSoperTxt,
    TSoperCompar,
    TSsepEg,
    TSsepEgEg,
    TSoperTrsTyp,
    TSparO,
    TSparF,
    TSetiq,
    TSsymbGen
};

// The lexer state shared by the lines of a text.
struct TrVariablesEtat
{
    qint32 NivNul = 0;                    // depth of NUL blocks
    PMotReserve CdePpaleActive = nullptr; // the last main command met
    bool ErreurSurLigne = false;          // an error token ends the cut of the logical line
    qint32 NivParentheses = 0;
    qint32 NivCrochets = 0;
    QString ConstantesTexte;
    QString Variables;     // declared names, each between TABs
    QString AnalyserComme; // the stack of reading modes, top first
};
using PVariablesEtat = TrVariablesEtat*;

// Every field emptied, mode "0".
void InitVariablesEtat(TrVariablesEtat& etat);
// Start of a logical line: mode "0", no error.
void RazEtatLigne(TrVariablesEtat& etat);

// One token.
class TElementLexical
{
public:
    TElementLexicalBase ELB() const { return FELB; }
    void SetELB(TElementLexicalBase elb) { FELB = elb; }
    // Not an error, blanks, comment or continuation mark.
    bool ELutile() const;
    void Assign(const TElementLexical& autre);
    // The kind's name, the symbol kind's for a symbol, then " : >" + fragment + "<".
    QString SaveToString() const;

    qint32 posdeblp1 = 1; // 1-based position of its first character
    PMotReserve cde = nullptr;
    TTypeSymbole typsymb = TSsymbGen;
    QString fragment; // its characters, in capitals

private:
    TElementLexicalBase FELB = ELBerreur;
};

// The tokens of a line; owns them.
class TElementsLexicaux
{
public:
    // Appends the tokens of the line and updates the state; false when the line ends with the
    // continuation mark "///".
    bool AnalLexChaine(PVariablesEtat etat, const QString& ligne, bool verifierNul);
    void Clear();
    // A new token, a copy of the model's fields (nil: a blank token).
    TElementLexical* AjouterElement(const TElementLexical* modele);
    // Copies of the useful tokens appended to the other list.
    void AjouterELsAnal(TElementsLexicaux& autre) const;
    TElementLexical* PremierELU() const;
    bool PremierELUestUn(TElementLexicalBase elb) const;
    TElementLexical* dernierEL() const;
    // The n-th useful token from 0, nil when none.
    TElementLexical* ELUparIndex(qint32 n) const;
    bool ELactuel(TElementLexical*& el) const;
    bool ELsuivant(TElementLexical*& el);
    TElementLexical* Element(qint32 index0) const { return ELs[size_t(index0)].get(); }
    QString SaveToString() const;

    qint32 nbEL = 0;
    qint32 IxPremierELU1 = 0;
    qint32 IxDernierEL1 = 0;
    qint32 ixElALire0 = 0;

private:
    // Slots are kept when the list is emptied and reused.
    std::vector<std::unique_ptr<TElementLexical>> ELs;
    void Couper(TrVariablesEtat& e, const QString& ligne, bool verifierNul, bool& suite);
    TElementLexical* Nouveau(TElementLexicalBase elb, qint32 debut1, const QString& up, qint32 fin1);
};

namespace UGlobSyntaxe {

// Names used by SaveToString.
QString NomElementLexical(TElementLexicalBase elb);
QString NomTypeSymbole(TTypeSymbole ts);

} // namespace UGlobSyntaxe
