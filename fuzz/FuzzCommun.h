#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the whole program started once, headless, in folders of its own,
// and the end of an analysis after each input, so that millions of inputs measure the readers and
// not a leak of state from one input to the next.
namespace FuzzCommun {

// The Qt application object and the whole program, once: home and configuration folders private
// and temporary, the shipped data as the program folder, the automatic-tests mode, no waits, the
// headless message handler, the reserved words read.
void Demarrer();
// The end of an analysis (mvoANA::FinAnalyse), the combination rules of the document dropped
// and the messages recorded by the headless procedures forgotten.
void FinEntree();

// The step hook of the language (mvoANA::ProcPasAPas) counting the commands of one input and
// asking the stop (UGlobAnalyse::ArretDemande) past BudgetPas, so that a loop of the text (TANTQUE,
// ALLERA, recursive functions) ends in error 181 instead of a hang; the count starts again at 0.
constexpr qint32 BudgetPas = 2000;
void DebuterBudgetPas();

// The input as text: UTF-8 (an editor's text), or the ANSI code page (a file read as 8-bit text).
QString TexteUtf8(const uint8_t* data, size_t size);
QString TexteAnsi(const uint8_t* data, size_t size);
// The input written to a file of that name in the private folder; its path.
QString EcrireFichier(const QString& nom, const uint8_t* data, size_t size);
// The private folder (with no trailing separator).
QString Dossier();

} // namespace FuzzCommun
