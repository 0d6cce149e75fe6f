#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class TTableauPtrsTrie2;

// The reserved words of the command language: one fixed table of 256 words, each with its code
// (by which every analyser, the dispatcher and the editor's analysis recognise it), its help page,
// its level in the summary of a study and the class bits read by the lexer.
//
// Module state: MotsReserves is initialised data; the sorted index is created by Initialiser and
// filled by InitMotsReserves (the main window's start event, before any analysis); Finaliser frees
// it. The lookups never raise: an unknown word gives nil, 0 or an empty text.

// The word, in capitals, at most 16 characters ("," for the comma).
using TMotMotReserve = char[17];

struct TMotReserve
{
    TMotMotReserve Mot;
    qint32 CodeMot; // unique over the table, 1 to 1115
    qint32
        CodeAide;   // 0: the word's own page; > 0: the page of the word of that code; -1 .. -3: special pages
    qint32 DecSomm; // level of a line beginning with the word in the summary; -1: not in the summary
    qint32 TypeCde; // class bits of the lexer (1 free text, 2 main command, 4, 8, 16 title, 32 type word)
};

// Points into MotsReserves: valid for the whole run.
using PMotReserve = TMotReserve*;

namespace UO_Commandes {

constexpr qint32 NbMotsReserves = 256;

// The table, in its fixed order. Only DecSomm changes at run time (InitMotsReserves).
extern TMotReserve MotsReserves[NbMotsReserves];

// Pointers to the entries, sorted by word without regard to case (ASCII letters folded); growth
// step 32. Nil before Initialiser and after Finaliser.
extern TTableauPtrsTrie2* IndexMotsReserves;
// Slot c: the 1-based position in MotsReserves of the word of code c, 0 when no word has it
// (largest code + 1 slots once InitMotsReserves has run).
extern std::vector<qint32> IndexCodesMots;
// The last entry ChercherMotReserve returned; nil at start.
extern PMotReserve DernierMotTrouve;

// Help pages of the codes -1, -2, -3 (blank-separated).
extern const char* const PagesSpeciales;
// Three lines, each "*NAME*NAME*...* page" and CR LF: the built-in functions of expressions.
extern const char* const PagesFonctions;

// The two comparisons of the index: two entries; a searched word (a QString*) against an entry.
qint32 ComparerMotsReserves(void* p1, void* p2);
qint32 ComparerCleMotReserve(void* p, const void* cle);

// Module start: creates the empty index. Module end: frees the index and the code table.
void Initialiser();
void Finaliser();

// Start-up set-up: fills the index and the code table, then reads the summary levels from
// "commandesdusommaire.txt" (the user's copy first, then the one beside the program). Each call
// starts again from the table's own levels; a missing, empty or comment-only file keeps them.
void InitMotsReserves();

// The entry of the word, nil when the word is empty or not reserved. A word equal (with its case)
// to the last one found costs one comparison; otherwise its first 16 characters are searched by
// bisection without regard to case.
PMotReserve ChercherMotReserve(const QString& mot);
// The code of the word, 0 when it is not reserved.
qint32 CodeDuMot(const QString& mot);
// The word of a code; empty below 1, above the largest code or for a code without a word.
QString MotDuCode(qint32 code);
// The help page of a word of the editor ("CDE_" + word + ".htm", a special page, or the page of a
// built-in function); empty when there is none.
QString PageAideMot(const QString& mot);
// Some reserved word begins with the text (case-sensitive; callers pass capitals); false when
// the text is empty.
bool DebutDeMotReserve(const QString& texte);
// TypeCde of the entry and the mask share a bit (false for nil).
bool MotReserveDeType(PMotReserve mot, qint32 masque);

// The word of an entry as text.
QString TexteMot(const TMotReserve& mot);

} // namespace UO_Commandes
