/*
 * Checks the bar sections against the combinations of their material's rules and keeps the highest
 * ratios. LancerVersec starts a thread that runs ExecuterPasse; the pass takes each section
 * through SectionVerifiable, then VerifSectionBarre, which sums the forces of a combination and
 * hands them to VerifSectionSelonReglement, where the function registered for the rule code is
 * called. Results stay in the bar's ResulSecs, while totals, messages and the VersecFaite flag are
 * shared globals. DemarrerModule must run before checks are registered or a pass is launched, as
 * it empties the table and creates the object that receives the thread's end.
 */
#include "checks/Uversec.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"
#include "foundation/UHandles.h"
#include "listing/MvoListG.h"
#include "model/UCarMeca.h"
#include "model/UCombinaisonsEC.h"
#include "model/UDivParEd.h"
#include "model/UEltsGlb.h"
#include "model/UO_Chrgt.h"
#include "model/UO_Materiau.h"
#include "model/UO_Maxi.h"
#include "model/UO_Type.h"
#include "study/UGlobAnalyse.h"
#include "study/Uerr.h"

#include <QCoreApplication>
#include <QObject>

#include <cmath>
#include <exception>
#include <map>
#include <memory>

void TThreadVersec::run()
{
    // The thread's interruption flag is the stop test, so a request takes effect at the next bar
    // or finite element, not in the middle of one.
    Uversec::ExecuterPasse([this] { return isInterruptionRequested(); }, &TauxAvct);
}

namespace Uversec {

TThreadVersec* ThreadVersec;
// Atomic because the pass writes it in its own thread while LancerVersec reads it from the
// caller's.
std::atomic<bool> VersecFaite;
QString MessagesVersec;
std::array<double, 3> TauxMaxiCalcules;
std::array<qint32, 3> NbNonCalculables;
double TauxInfini;

std::function<void(int ms)> ProcTemporiser;
std::function<void(const QString& titre, const QString& texte)> ProcAfficherTexte;
std::function<void()> ProcMajAffCtr;
std::function<void(TElt* element)> ProcVerifierElementFini;

namespace {

const QString CrLf = QStringLiteral("\r\n");

struct TEntreeVerif
{
    // Either function may be empty: without Constantes the step is skipped, without Verifier the
    // check raises EErreurAnalyse.
    TConstantesMateriau Constantes;
    TVerifBarre Verifier;
};

// The dispatch table, written at start only.
std::map<qint32, TEntreeVerif>* TableVerifs;
// The messages collected by the running pass (touched by the pass only).
QString MessagesPasse;
// The main-thread object that receives the end of the thread.
QObject* Recepteur;

void FinThreadVersec(TThreadVersec* t)
{
    // Setting this to null is what ends the waiting loops of LancerVersec and ArreterVersec.
    if (ThreadVersec == t)
        ThreadVersec = nullptr;
    // Qt emits finished shortly before the thread has really ended, and destroying a QThread that
    // still runs is fatal, hence the wait before the delete.
    t->wait();
    delete t;
}

void TraiterMessages()
{
    // Delivers the queued call to FinThreadVersec while the caller is blocked in a waiting loop.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void Temporiser(int ms)
{
    if (ProcTemporiser)
        ProcTemporiser(ms);
    else
        KQZR::UtilsInterface::Temporiser(ms);
}

} // namespace

QString MessageDe(const std::exception_ptr& e)
{
    // Rethrowing is the way to recover the type held by the pointer, which must not be null. The
    // program's own types are tried before std::exception; anything else falls through to the last
    // return.
    try {
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.Message();
    } catch (const EAbandonSilencieux&) {
        return QStringLiteral("erreur d'analyse");
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
    }
    return QStringLiteral("exception inconnue");
}

namespace {

const TEntreeVerif* Entree(qint32 code)
{
    if (!TableVerifs)
        return nullptr;
    // The address of a map entry survives other insertions, so the result holds until this code is
    // erased or the table is deleted.
    auto it = TableVerifs->find(code);
    return it == TableVerifs->end() ? nullptr : &it->second;
}

} // namespace

double TauxPlafond()
{
    const double t = UDivParEd::TXSIGNCREF;
    // Zero, negative, infinite and NaN references all give 1.0e9; NaN fails the first comparison.
    return t > 0 && std::isfinite(t) ? t : 1.0e9;
}

void EnregistrerVerification(qint32 codeReglement, TConstantesMateriau constantes, TVerifBarre verifier)
{
    if (!TableVerifs)
        TableVerifs = new std::map<qint32, TEntreeVerif>;
    (*TableVerifs)[codeReglement] = TEntreeVerif{std::move(constantes), std::move(verifier)};
}

void RetirerVerification(qint32 codeReglement)
{
    if (TableVerifs)
        TableVerifs->erase(codeReglement);
}

void AjouterMessagePasse(const TBarre* barre, const QString& message)
{
    MessagesPasse += QStringLiteral("barre ") + (barre ? QString::number(barre->NumExOXQ) : QString()) +
                     QStringLiteral(" : ") + message + CrLf;
}

// ---------------------------------------------------------------------------------------------
// Start, wait, stop

void LancerVersec(bool enArrierePlan)
{
    // A running pass is waited for whatever the argument. With none running, a new one starts if
    // the background is asked for or no pass has completed; otherwise only pending messages are
    // shown.
    if (!UO_Maxi::MaxiDefini(false))
        return;
    if (ThreadVersec) {
        KQZR::Utils::CurseurSablier();
        while (ThreadVersec) {
            KQZR::Utils::CurseurProgression(ThreadVersec->TauxAvct);
            Temporiser(500);
            TraiterMessages();
        }
        if (ProcMajAffCtr)
            ProcMajAffCtr();
        KQZR::Utils::RestaurerCurseur();
    } else if (enArrierePlan || !VersecFaite) {
        MessagesVersec.clear();
        auto* t = new TThreadVersec;
        ThreadVersec = t;
        // With Recepteur as context and a queued connection, FinThreadVersec runs in Recepteur's
        // thread and not in the ending one, which could not wait for itself.
        QObject::connect(
            t, &QThread::finished, Recepteur, [t] { FinThreadVersec(t); }, Qt::QueuedConnection);
        t->start();
        if (enArrierePlan)
            return;
        // The nested call finds ThreadVersec set, so it waits and shows the messages. Back here
        // they have been cleared and the block below does nothing.
        LancerVersec(false);
    }
    if (!MessagesVersec.isEmpty()) {
        // Taken out before the display, so that a call made while the text is on screen does not
        // show it again.
        const QString texte = MessagesVersec;
        MessagesVersec.clear();
        if (ProcAfficherTexte)
            ProcAfficherTexte(QStringLiteral("Vérif.Sections"), texte);
        else {
            KQZR::Utils::TDemandeMessage m;
            m.Texte = texte;
            m.Titre = QStringLiteral("Vérif.Sections");
            KQZR::Utils::AfficherMessage(m);
        }
    }
}

void ArreterVersec()
{
    // The request only raises a flag; the loop then lasts until the pass has returned and
    // FinThreadVersec has run.
    if (ThreadVersec)
        ThreadVersec->requestInterruption();
    while (ThreadVersec) {
        Temporiser(100);
        TraiterMessages();
    }
}

QString LigneRequeteTauxSection(TBarre* barre, qint32 ixSection0)
{
    if (!UO_Maxi::MaxiDefini(false) || !barre)
        return QString();
    // The pass writes the ratios read below, so it has to be finished first. Bar 12, section S,
    // with ratios 85.4 and 40.2 gives "12-S", 85 and 40 separated by tabs.
    LancerVersec(false);
    if (ixSection0 < 0 || size_t(ixSection0) >= barre->ResulSecs.size())
        return QString();
    const std::array<double, 3>& t = barre->ResulSecs[size_t(ixSection0)].TxCtr;
    return QString::number(barre->NumExOXQ) + QStringLiteral("-") + barre->NomSection(ixSection0) +
           QString::asprintf("\t%.0f\t%.0f", t[1], t[2]) + CrLf;
}

// ---------------------------------------------------------------------------------------------
// The pass

void ExecuterPasse(const std::function<bool()>& arret, std::atomic<double>* avancement)
{
    // Lowered first and raised only after both loops complete, so a stopped pass leaves it false
    // and the next foreground call runs the pass again.
    VersecFaite = false;
    const double plafond = TauxPlafond();
    // Lies above the cap (1.1e10 for a cap of 1.0e9), so a ratio set to it is counted as not
    // calculable and stays out of the maxima.
    TauxInfini = 11 * plafond;
    TauxMaxiCalcules = {0, 0, 0};
    NbNonCalculables = {0, 0, 0};
    MessagesPasse.clear();
    const auto avancer = [&](double f) {
        if (avancement)
            *avancement = f;
    };
    bool complet = false;
    // The lambda lets a return leave both loops while the closing steps after it still run.
    [&] {
        const std::vector<TElt*>& barres = UEltsGlb::BarresDuModele;
        const size_t nb = barres.size();
        for (size_t i = 1; i <= nb; ++i) {
            if (arret && arret()) {
                MessagesPasse.clear();
                return;
            }
            // Unlike the interruption above, a stopped listing keeps the messages collected so
            // far.
            if (MvoListG::ArretListage)
                return;
            avancer(double(i) / double(nb));
            auto* b = dynamic_cast<TBarre*>(barres[i - 1]);
            if (!b || b->ExclueDesMaxi())
                continue;
            TTypeBarre* type = b->TypeB();
            const TCarMeca* cm0 = type ? type->CarMecaSec(0) : nullptr;
            if (!cm0 || !cm0->CMdeffib) {
                AjouterMessagePasse(b, QStringLiteral("fibres indéfinies"));
                continue;
            }
            const QString cle = KQZR::StringUtils::PtrVersHex(UHandles::HandleDe(type));
            // Takes the smaller of the declared count and the records really present, so the index
            // n stays inside ResulSecs.
            const qint32 nbSec = std::min<qint32>(b->NbSecResul, qint32(b->ResulSecs.size()));
            for (qint32 n = 0; n < nbSec; ++n) {
                QString message;
                const bool ok = SectionVerifiable(b, n, message);
                // Tested apart from ok, because a section that can be checked may still bring a
                // message from CalCarSec.
                if (!message.isEmpty())
                    AjouterMessagePasse(b, message);
                if (!ok)
                    continue;
                // A failure becomes a message and the other sections go on. The ratios below are
                // then read from whatever the records hold, -1 where no check has written.
                try {
                    VerifSectionBarre(b, n);
                } catch (...) {
                    AjouterMessagePasse(b, MessageDe(std::current_exception()));
                }
                TResulSection& s = b->ResulSecs[size_t(n)];
                QString ref = cle;
                // For n = 2 and NbTron 3 the suffix is "BC", added only when the profile varies,
                // where the type alone does not identify the section.
                if (type->ProfilVar)
                    ref += QChar(64 + n) + QString(QChar(64 + b->NbTron()));
                s.RCTM.RefSec = UO_Barre::TexteCourt(ref, 10);
                s.TxCtr[1] = s.RCTM.CalculNT[0].tauxSig;
                s.TxCtr[2] = s.RCTM.CalculNT[1].TxTrtMaxi;
                s.TxCtr[0] = std::max(s.TxCtr[1], s.TxCtr[2]);
                // With a cap of 1.0e9, a ratio of 120 may raise the maximum, while one of 1.1e10
                // is only counted below. That section also counts in entry 0, once even if both
                // its ratios reach the cap.
                for (size_t e = 1; e <= 2; ++e)
                    if (s.TxCtr[e] < plafond && s.TxCtr[e] > TauxMaxiCalcules[e])
                        TauxMaxiCalcules[e] = s.TxCtr[e];
                for (size_t e = 0; e <= 2; ++e)
                    if (s.TxCtr[e] >= plafond)
                        ++NbNonCalculables[e];
                b->NonCalc = s.RCTM.SecNonCalc;
            }
        }
        const std::vector<TElt*>& elements = UEltsGlb::ElementsFinisDuModele;
        const size_t nbe = elements.size();
        if (nbe > 0 && !ProcVerifierElementFini)
            MessagesPasse +=
                QStringLiteral(
                    "vérification des éléments finis : spécification non implantée (erreur 103 )") +
                CrLf;
        for (size_t i = 1; i <= nbe; ++i) {
            if (arret && arret()) {
                MessagesPasse.clear();
                return;
            }
            if (MvoListG::ArretListage)
                return;
            // The progress starts again from near 0 here, since bars and finite elements each run
            // up to 1 separately.
            avancer(double(i) / double(nbe));
            if (ProcVerifierElementFini)
                ProcVerifierElementFini(elements[i - 1]);
        }
        complet = true;
    }();
    TauxMaxiCalcules[0] = std::max(TauxMaxiCalcules[1], TauxMaxiCalcules[2]);
    MessagesPasse.replace(QChar(0), QStringLiteral("!#0!"));
    // Messages are published in one step at the end; LancerVersec reads them once the thread is
    // gone.
    MessagesVersec = MessagesPasse;
    MessagesPasse.clear();
    if (complet)
        VersecFaite = true;
}

void InitResulCtMax(TResulCtMax& r)
{
    r.AImprimer = false;
    r.Titre.clear();
    r.BarSec = nullptr;
    r.IxSec0 = -1;
    r.LambdaY = 0;
    r.LambdaZ = 0;
    r.CarMeca = nullptr;
    r.AmeSurZ = UGlobAnalyse::AxeVerticalZ != 0;
    // Not calculable is the starting state; SectionVerifiable lowers the flag, and raises it again
    // on each of its refusals.
    r.SecNonCalc = true;
    r.MatLC = false;
    r.RScodereglt = 0;
    r.tauxEnv = 0;
    r.NTenv = -1;
    r.CalculNT = {};
}

qint32 IndexCalculAffiche(const TResulCtMax& rctm, qint32 k)
{
    // Choice 0 follows the governing record, still -1 if VerifSectionBarre has not reached its
    // end; choices 1 and 2 map to records 0 and 1.
    if (k == 0)
        return rctm.NTenv;
    if (k == 1 || k == 2)
        return k - 1;
    return -1;
}

bool SectionVerifiable(TBarre* barre, qint32 n, QString& message)
{
    TResulCtMax& r = barre->ResulSecs[size_t(n)].RCTM;
    InitResulCtMax(r);
    message.clear();
    TMateriau* mat = barre->matE;
    const TReglementMateriau* reg = mat ? mat->RegltMateriau : nullptr;
    // Bit 4096 of the rule code must be set, otherwise the section is refused before its bar and
    // index are recorded.
    if (!reg || (reg->codeReglementCalcul & 4096) == 0) {
        r.SecNonCalc = true;
        message = QStringLiteral("règlement non supporté");
        return false;
    }
    r.SecNonCalc = false;
    r.BarSec = barre;
    r.IxSec0 = n;
    const QString debut = mat->NomMateriau.left(2).toUpper();
    r.MatLC = debut == QLatin1String("LC") || debut == QLatin1String("GL");
    r.RScodereglt = reg->codeReglementCalcul;
    const TTypeBarre* type = barre->TypeB();
    // An odd total of quarter turns and vertical axis choice gives true: RotQuart 1 with
    // AxeVerticalZ 0 does, 1 with 1 makes 2 and does not.
    r.AmeSurZ = ((type ? type->RotQuart : 0) + (UGlobAnalyse::AxeVerticalZ != 0 ? 1 : 0)) % 2 == 1;
    if (!barre->ValLfdOk() && UO_Barre::CoefMuGlobal == 0) {
        message = QStringLiteral("aucun paramètre flb/dévt dans le fichier");
        r.SecNonCalc = true;
        return false;
    }
    message = barre->CalCarSec(n);
    // InitResulCtMax set CarMeca to null, so a null here means that CalCarSec supplied no
    // characteristics.
    if (!r.CarMeca) {
        r.SecNonCalc = true;
        if (message.isEmpty())
            message = QStringLiteral("fibres indéfinies");
        return false;
    }
    r.lfcalY = barre->LfY;
    r.lfcalZ = barre->LfZ;
    // -1 lies below every ratio from 0 up, which keeps an untouched record distinct from a
    // computed zero.
    r.CalculNT[0].tauxSig = -1;
    r.CalculNT[1].TxTrtMaxi = -1;
    return true;
}

void VerifSectionBarre(TBarre* barre, qint32 n)
{
    TResulSection& s = barre->ResulSecs[size_t(n)];
    TResulCtMax& r = s.RCTM;
    r.nbchk = 0;
    r.nberr = 0;
    // Prepared once and copied for each combination, so nothing written for one combination leaks
    // into the next.
    TCalculNT base;
    UO_Barre::InitCalculNT(base);
    TMateriau* mat = barre->matE;
    TReglesCombi* regles = mat ? mat->ReglementCombi() : nullptr;
    // Without combination rules NTenv stays -1 and both ratios stay at -1.
    if (!regles)
        return;
    const TEntreeVerif* entree = Entree(mat->RegltMateriau ? mat->RegltMateriau->codeReglementCalcul : 0);
    TChrgt* dyn = UO_Chrgt::ChrgtDynamique;
    for (TCombiMaxi* c = regles->ListeCombisMaxi(); c; c = c->chn) {
        TV6R somme;
        bool avecDyn = false;
        double coefDyn = 0;
        TCalculNT calc = base;
        calc.PCmbMax = c;
        if (entree && entree->Constantes)
            entree->Constantes(mat, *r.CarMeca, calc);
        for (qint32 i = 0; i < 32; ++i) {
            TChrgt* ch = UCombinaisonsEC::ChrgtDuTermeCombi(c, i);
            if (!ch)
                continue;
            const double coef = c->CMC.CombiMaxiCoefs[size_t(i)];
            // The dynamic load has no single force to add: its coefficient is set aside and
            // applied at each time step below.
            if (ch == dyn) {
                coefDyn = coef;
                avecDyn = true;
                continue;
            }
            // IxResul1 counts from 1; a value of 0 gives slot -1 and the load is left out of the
            // sum.
            const qint32 slot = ch->IxResul1 - 1;
            if (slot < 0 || size_t(slot) >= s.ResulED.size())
                continue;
            const TV6R& f = s.ResulED[size_t(slot)].Eff;
            for (int k = 1; k <= 6; ++k)
                somme(k) += coef * f(k);
        }
        if (!avecDyn) {
            calc.ValMax = somme;
            VerifSectionSelonReglement(r, calc, 0);
        } else {
            // Converts step numbers to rows of EffDynTmp. With origin 10, start 12, end 15 and 5
            // rows, the rows are 2 to min(5, 4) = 4, passed on as steps 3 to 5.
            const qint32 premier = dyn->DynPasTempsDebCombi - dyn->DynOrigineTableauTemps;
            const qint32 dernier = std::min<qint32>(dyn->DynPasTempsFinCombi - dyn->DynOrigineTableauTemps,
                                                    qint32(s.EffDynTmp.size()) - 1);
            const TCalculNT copie = calc;
            for (qint32 k = std::max(premier, 0); k <= dernier; ++k) {
                const TV6R& f = s.EffDynTmp[size_t(k)];
                for (int j = 1; j <= 6; ++j)
                    calc.ValMax(j) = somme(j) + coefDyn * f(j);
                VerifSectionSelonReglement(r, calc, k + 1);
                // The check receives calc by reference and may alter it, so each time step starts
                // again from the copy.
                calc = copie;
            }
        }
    }
    // Runs once the combinations are done, so the text names the combination and instant each
    // record finally holds, or says that none applied.
    for (TCalculNT& e : r.CalculNT) {
        QString t = e.PCmbMax ? e.PCmbMax->CMC.CombiMaxiTxt + UO_Chrgt::TexteInstantDyn(e.DynTemps1)
                              : QStringLiteral("<aucune combi applicable>");
        t += QStringLiteral(" (B ") + QString::number(barre->NumExOXQ) + QStringLiteral("/") +
             barre->NomSection(n) + QStringLiteral(")");
        e.CombiActions = UO_Barre::TexteCourt(t, UO_Barre::LgMaxCombiActions);
    }
    // With 80 in normal and 95 in shear, record 1 governs at 95. On a tie, including both at -1,
    // record 1 is taken as well.
    if (r.CalculNT[0].tauxSig > r.CalculNT[1].TxTrtMaxi) {
        r.NTenv = 0;
        r.tauxEnv = r.CalculNT[0].tauxSig;
    } else {
        r.NTenv = 1;
        r.tauxEnv = r.CalculNT[1].TxTrtMaxi;
    }
}

bool VerifSectionSelonReglement(TResulCtMax& rctm, TCalculNT& calc, qint32 pas)
{
    // Step 0 means no dynamic load, which is why the callers number time steps from 1.
    calc.DynTemps1 = pas;
    const double arrondi = UDivParEd::VERSECARRONDIVALMAX;
    // Forces strictly below the threshold become exactly zero: with 0.01, a value of -0.004 is
    // cleared and 0.01 is kept.
    for (int k = 1; k <= 6; ++k)
        if (std::abs(calc.ValMax(k)) < arrondi)
            calc.ValMax(k) = 0;
    ++rctm.nbchk;
    const TCarMeca* cm = rctm.CarMeca;
    TBarre* barre = rctm.BarSec;
    // The product is zero as soon as one of the three is. The exception abandons the remaining
    // combinations of this section and is turned into a message by ExecuterPasse.
    if (!cm || cm->ASec.x * cm->SecTy * cm->SecTz == 0) {
        const TTypeBarre* type = barre ? barre->TypeB() : nullptr;
        throw EErreurAnalyse((type ? type->NomDuProfil(1) : QString()) +
                             QStringLiteral(" : A ou At est = 0"));
    }
    const qint32 code = barre && barre->matE ? barre->matE->CodeReglement : 0;
    qint32 r = 0;
    // Code 65666 is counted in nbchk but calls no check, so the records stay as they are; any
    // other code without a registered check raises.
    if (code != 65666) {
        const TEntreeVerif* e = Entree(code);
        if (!e || !e->Verifier)
            throw EErreurAnalyse(QStringLiteral("dbgversec_maxctbar2"));
        // Both records are passed along with the current forces, so the check itself can replace
        // either when its ratio governs.
        r = e->Verifier(rctm, calc, rctm.CalculNT[0], rctm.CalculNT[1]);
    }
    if (r != 0)
        ++rctm.nberr;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Module

void DemarrerModule()
{
    ThreadVersec = nullptr;
    VersecFaite = false;
    MessagesVersec.clear();
    MessagesPasse.clear();
    TauxMaxiCalcules = {0, 0, 0};
    NbNonCalculables = {0, 0, 0};
    TauxInfini = 11 * 1.0e9;
    // The hooks are emptied here, so they have to be set after the start.
    ProcTemporiser = {};
    ProcAfficherTexte = {};
    ProcMajAffCtr = {};
    ProcVerifierElementFini = {};
    delete TableVerifs;
    TableVerifs = new std::map<qint32, TEntreeVerif>;
    delete Recepteur;
    // The object belongs to the thread that calls this function, so that thread must process
    // events for the end of a pass to be handled.
    Recepteur = new QObject;
}

void ArreterModule()
{
    // Comes before the deletions because a running pass still reads the table, and its end is
    // delivered through Recepteur; without that object ThreadVersec would not return to null.
    ArreterVersec();
    MessagesVersec.clear();
    MessagesPasse.clear();
    delete TableVerifs;
    TableVerifs = nullptr;
    delete Recepteur;
    Recepteur = nullptr;
}

} // namespace Uversec
