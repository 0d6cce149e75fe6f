/*
 * Keeps the user's choice of load cases and time steps and turns it into
 * UO_Chrgt::ListeChrgtsAListes. Initialiser must run first, then InitialiserChoix after each
 * analysis, which fills the state from the results and builds the default list. ChoisirChargements
 * saves the state as text, lets a window edit it, and either rebuilds the list from the ticks or
 * restores the saved text. Steps are the reference for the time range; times and their texts are
 * derived from them by AfficherTemps.
 */
#include "results/USelCh.h"

#include "model/UO_Chrgt.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <cmath>

using UO_Chrgt::ChrgtDynamique;

namespace USelCh {

namespace {

constexpr qsizetype LongueurLibelle = 64;

// The window procedure lives beside the state, so Initialiser and Liberer discard it too. It has
// to be installed after Initialiser.
struct TModule
{
    TEtatSelCh Etat;
    TProcChoisirChargements ProcChoisir;
};

TModule* Module = nullptr;

TModule& M()
{
    // Every access to the state passes through here, so use before Initialiser or after Liberer
    // raises instead of following a null pointer.
    if (!Module)
        throw Exception(QStringLiteral("erreur conception : choix des chargements à lister non initialisé"));
    return *Module;
}

TChrgtList EntreeStatique(TChrgt* ch)
{
    TChrgtList e;
    e.listchbase = ch;
    // 0 marks a solved case; time-step entries carry their step number plus one.
    e.listixpdt1 = 0;
    e.listnomch = ch->NomAbrege().left(LongueurLibelle);
    return e;
}

} // namespace

TEtatSelCh& Etat()
{
    return M().Etat;
}

void Initialiser()
{
    // A repeated start frees the former state, so references obtained from Etat() before it are no
    // longer valid.
    delete Module;
    Module = new TModule;
}

void Liberer()
{
    delete Module;
    Module = nullptr;
}

void InitialiserChoix()
{
    TEtatSelCh& e = Etat();
    e.Items.clear();
    e.Coches.clear();
    for (TChrgt* ch : UO_Chrgt::CasResolus) {
        e.Items.append(QString::number(ch->NuCCM()) + QStringLiteral(" : ") + ch->NomChrgt());
        e.Coches.push_back(true);
    }
    e.PageTempsActive = ChrgtDynamique != nullptr;
    e.ListerPasDeTemps = false;
    if (ChrgtDynamique) {
        e.pdtdeb = ChrgtDynamique->DynPasTempsDebCal;
        e.pdtfin = ChrgtDynamique->DynPasTempsFinCal;
        // Has to come before InfoLimites, which is put together from the txdeb and txfin filled
        // here.
        AfficherTemps();
        e.InfoNbPas = QStringLiteral("Nombre de vecteurs pas de temps calculés : ") +
                      QString::number(ChrgtDynamique->DynNbPasCalcul);
        e.InfoLimites = QStringLiteral("Limites temporelles du calcul (sec) : de ") + e.txdeb +
                        QStringLiteral(" à ") + e.txfin;
    } else {
        // Nothing left of an earlier analysis's time range.
        e.pdtdeb = e.pdtfin = 0;
        e.tpsdeb = e.tpsfin = 0;
        e.txdeb.clear();
        e.txfin.clear();
        e.InfoNbPas.clear();
        e.InfoLimites.clear();
    }
    ConstruireListe(false);
}

void AfficherTemps()
{
    if (!ChrgtDynamique)
        return;
    TEtatSelCh& e = Etat();
    e.tpsdeb = ChrgtDynamique->PasDeTemps2Temps(e.pdtdeb);
    e.tpsfin = ChrgtDynamique->PasDeTemps2Temps(e.pdtfin);
    e.txdeb = QString::asprintf("%.3f", e.tpsdeb);
    e.txfin = QString::asprintf("%.3f", e.tpsfin);
}

void QuitterTemps(const QString& texteDeb, const QString& texteFin)
{
    if (!ChrgtDynamique)
        return;
    TEtatSelCh& e = Etat();
    const qint32 premier = ChrgtDynamique->DynPasTempsDebCal;
    const qint32 dernier = ChrgtDynamique->DynPasTempsFinCal;
    auto pas = [&](const QString& texte, double actuel) {
        double t = 0;
        // "NAN" and "INF" read as reals but are no time.
        if (!KQZR::Utils::TryStrToFloat(KQZR::StringUtils::Rogner(texte), t) || !std::isfinite(t))
            t = actuel;
        // Clamped into the computed range: with steps 10 to 50, a time that normalises to step 60
        // gives 50, and one giving 3 becomes 10.
        return qMax(premier, qMin(ChrgtDynamique->DynNormerTemps(t), dernier));
    };
    // The two ends are treated separately, so the end may fall before the start; AjouterPasDeTemps
    // then adds nothing.
    e.pdtdeb = pas(texteDeb, e.tpsdeb);
    e.pdtfin = pas(texteFin, e.tpsfin);
    AfficherTemps();
}

void CocherTout(bool coche)
{
    // vector<bool> hands out temporary proxies instead of bool references, which is why the loop
    // variable is auto&&.
    for (auto&& c : Etat().Coches)
        c = coche;
}

void ConstruireListe(bool selection)
{
    const TEtatSelCh& e = Etat();
    std::vector<TChrgtList>& liste = UO_Chrgt::ListeChrgtsAListes;
    const std::vector<TChrgt*>& cas = UO_Chrgt::CasResolus;
    // The shared list is emptied and refilled in place. Its entries point to the cases without
    // owning them, so it must be rebuilt when the results change.
    liste.clear();
    if (!selection) {
        for (TChrgt* ch : cas)
            liste.push_back(EntreeStatique(ch));
        return;
    }
    // The ticks were taken from the results the window was built from; a case that is gone has
    // no tick.
    for (size_t k = 0; k < e.Coches.size() && k < cas.size(); ++k)
        if (e.Coches[k])
            liste.push_back(EntreeStatique(cas[k]));
    if (!ChrgtDynamique || !e.ListerPasDeTemps)
        return;
    AjouterPasDeTemps(e.pdtdeb, e.pdtfin);
}

void AjouterPasDeTemps(qint32 premier, qint32 dernier)
{
    if (!UO_Chrgt::ChrgtDynamique)
        return;
    for (qint32 pas = premier; pas <= dernier; ++pas) {
        TChrgtList t;
        t.listchbase = UO_Chrgt::ChrgtDynamique;
        // Shifted by one because 0 means a solved case: step 0 is stored as 1.
        t.listixpdt1 = pas + 1;
        t.listnomch = LibellePasDeTemps(pas).left(LongueurLibelle);
        UO_Chrgt::ListeChrgtsAListes.push_back(t);
    }
}

QString SauverEtat()
{
    const TEtatSelCh& e = Etat();
    QString texte;
    // With two cases, the first ticked, and steps 3 to 8, the text is T, F, 3, 8 separated by
    // tabs. RestaurerEtat reads one mark per current tick, so the number of cases must not change
    // between saving and restoring.
    for (bool c : e.Coches)
        texte += (c ? QStringLiteral("T") : QStringLiteral("F")) + u'\t';
    return texte + QString::number(e.pdtdeb) + u'\t' + QString::number(e.pdtfin);
}

void RestaurerEtat(const QString& texte)
{
    TEtatSelCh& e = Etat();
    QString reste = texte;
    for (auto&& c : e.Coches)
        c = KQZR::StringUtils::LireTabBool(reste);
    e.pdtdeb = KQZR::StringUtils::LireTabEntier(reste, e.pdtdeb);
    e.pdtfin = KQZR::StringUtils::LireTabEntier(reste, e.pdtfin);
    // Times are not in the saved text; they are worked out again from the restored steps.
    AfficherTemps();
}

QString LibellePasDeTemps(qint32 pas)
{
    const double t = ChrgtDynamique ? ChrgtDynamique->PasDeTemps2Temps(pas) : 0.0;
    // The step is padded to three places: step 5 at 0.05 s reads "pdt   5 - t=0.050s".
    return QString::asprintf("pdt %3d - t=%.3fs", pas, t);
}

bool ChoisirChargements()
{
    // Called through a copy, so the window may replace the installed procedure while it runs.
    const TProcChoisirChargements proc = M().ProcChoisir;
    return ChoisirChargements(proc);
}

bool ChoisirChargements(const std::function<bool()>& fenetre)
{
    const QString sauve = SauverEtat();
    // The emptiness test comes first because calling an empty std::function throws.
    if (fenetre && fenetre()) {
        ConstruireListe(true);
        return true;
    }
    RestaurerEtat(sauve);
    return false;
}

TProcChoisirChargements FixerProcChoisirChargements(TProcChoisirChargements proc)
{
    // The former procedure is handed back so that a caller can put it back later.
    TProcChoisirChargements ancienne = std::move(M().ProcChoisir);
    M().ProcChoisir = std::move(proc);
    return ancienne;
}

} // namespace USelCh
