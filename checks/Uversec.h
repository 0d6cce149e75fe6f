#pragma once

#include "model/UO_Barre.h"

#include <QString>
#include <QThread>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <exception>
#include <functional>

class TMateriau;
struct TCarMeca;

// The section verification: after a solution, every bar that takes part in the maxima is
// verified section by section against the design code of its material under every MAXI
// combination of that material's rules, in one worker thread; per section one check record with
// the governing result for normal stresses and for shear, then three ratios per section and the
// model's largest ratios. Each design code plugs in through one dispatch entry per rule code
// (material constants and check routine), registered from the code's module start.
//
// Threads: only the main thread starts, waits for and stops the pass. The pass writes the check
// records, TxCtr, the bars' NonCalc and the module's results; the main thread reads them only
// after LancerVersec or ArreterVersec has waited. The end of the thread is queued to a main-thread
// object that runs FinThreadVersec.
//
// Failures: the messages of a pass ("barre n : ..." lines) are collected in MessagesVersec and
// shown once by LancerVersec; an exception of a section's check becomes its message. A rule code
// without a check is the internal error "dbgversec_maxctbar2" (EErreurAnalyse).

// The worker thread of a pass.
class TThreadVersec : public QThread
{
public:
    // Fraction of the current part of the pass already done.
    std::atomic<double> TauxAvct{0};

protected:
    void run() override;
};

namespace Uversec {

// Ratios at or above it are not computable (TXSIGNCREF of the miscellaneous parameters, 1E9).
double TauxPlafond();

extern TThreadVersec* ThreadVersec;   // the running thread, or none
extern std::atomic<bool> VersecFaite; // a complete pass stands
extern QString MessagesVersec;        // the messages of the last pass
// The largest section ratios (0 the larger of 1 and 2, 1 normal, 2 shear), and per entry the
// count of section ratios at or above the ceiling, which stay out of the largest.
extern std::array<double, 3> TauxMaxiCalcules;
extern std::array<qint32, 3> NbNonCalculables;
extern double TauxInfini; // 11 × the ceiling, set at each pass

// A design code: the material constants of a combination's working record, and its check
// (check record, working record, the two envelopes; 0 when the combination passed).
using TConstantesMateriau = std::function<void(TMateriau* materiau, const TCarMeca& cm, TCalculNT& calc)>;
using TVerifBarre =
    std::function<qint32(TResulCtMax& rctm, TCalculNT& calc, TCalculNT& env0, TCalculNT& env1)>;
// Registers (or replaces) the entry of a rule code; an empty constants routine is allowed.
void EnregistrerVerification(qint32 codeReglement, TConstantesMateriau constantes, TVerifBarre verifier);
void RetirerVerification(qint32 codeReglement);

// Adds "barre n : message" to the messages of the pass (a check's own report of its failure).
void AjouterMessagePasse(const TBarre* barre, const QString& message);
// The message of a caught exception, as a pass reports it.
QString MessageDe(const std::exception_ptr& e);

// Starts or awaits a pass; nothing without a MAXI command.
void LancerVersec(bool enArrierePlan);
// Asks the running thread to end and waits for it.
void ArreterVersec();
// The bar's number, "-", the section's name, TAB, TxCtr 1 and 2 ("%.0f", TAB between), CR LF,
// after waiting for the pass; empty without a MAXI command.
QString LigneRequeteTauxSection(TBarre* barre, qint32 ixSection0);

// The three steps of one section.
bool SectionVerifiable(TBarre* barre, qint32 ixSection0, QString& message);
void VerifSectionBarre(TBarre* barre, qint32 ixSection0);
bool VerifSectionSelonReglement(TResulCtMax& rctm, TCalculNT& calc, qint32 pas);

void InitResulCtMax(TResulCtMax& rctm);
// The record that a display shows for choice k (0 envelope, 1 normal, 2 shear); -1 for none.
qint32 IndexCalculAffiche(const TResulCtMax& rctm, qint32 k);

// One whole pass on the calling thread (the thread's body); arret is polled between items.
void ExecuterPasse(const std::function<bool()>& arret, std::atomic<double>* avancement);

// Hooks filled by the windows; headless defaults in brackets.
// The wait of n ms while processing messages (KQZR::UtilsInterface::Temporiser).
extern std::function<void(int ms)> ProcTemporiser;
// The text viewer, modal (the message handler).
extern std::function<void(const QString& titre, const QString& texte)> ProcAfficherTexte;
// The drawing frame's ratio display refreshed after a wait (nothing).
extern std::function<void()> ProcMajAffCtr;
// The verification of one finite element of the frozen list: its stresses, then its MAXI
// envelope when flagged (none: one 103 message per pass when the model has finite elements).
extern std::function<void(TElt* element)> ProcVerifierElementFini;

// Module start: every value at its initial state, the main-thread receiver, an empty table of
// checks (each code's module registers its own). End: a running pass stopped, the messages emptied.
void DemarrerModule();
void ArreterModule();

} // namespace Uversec
