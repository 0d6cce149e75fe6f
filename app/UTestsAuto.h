#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class TFichPb;

// The automatic tests without windows: every problem file of the tests folder read and solved
// in an order drawn from an injectable source, each compared with its control file, and the
// dated report. The test page's memo and its "Abandon" button are this module's Memo and
// AbandonDemande; the main window and the command line show them.
//
// Failures: a file that cannot be loaded is skipped; a calculation failure is counted by the
// test tools; an exception of the reading ends the run after the report has been written and the
// summary shown, and then goes through.
namespace UTestsAuto {

// The memo, one line per file; the last line is the one being written.
extern QStringList Memo;
// Called with each memo line once it is complete (headless: nothing).
extern std::function<void(const QString& ligne)> ProcLigneMemo;
// The "Abandon" button's tag: the stop request, read before each file.
extern bool AbandonDemande;
// The source of the order: the pick is (source) mod n (default: the tick count in milliseconds).
extern std::function<qint64()> SourceOrdre;
// The summary box at the end (default: the message handler at the mouse).
extern std::function<void(const QString& texte)> ProcResume;
// Called once the calculation of a file is over (the main window processes its messages there).
extern std::function<void()> ProcTraiterMessages;

// The run over UGlobAnalyse::RepertoireTests; returns the summary.
QString TestsAutomatiques();
// One file's calculation on the active document. A study without a TEST command is tested on
// its listings: once solved, the text of the result listings of its batch page (132 columns, in
// order) is its result, compared with its control file like any other.
void CalculTest();
void NettoyerApresTest();

// Module start: the memo empty, no abandon, the default source and procedures.
void DemarrerModule();
void ArreterModule();

} // namespace UTestsAuto
