#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

// The load cases and time steps that the result listings of nodes, supports and bars show, one
// row per entry of UO_Chrgt::ListeChrgtsAListes: by default every solved case; on request a
// selection of them, followed, when the model has a dynamic case, by a range of its time steps.
// This module holds the state of that choice (the ticks and the time range, kept between uses
// until the next initialisation) and builds the list; the window TFSelCh (gui/USelChGui) shows
// and edits the state.
//
// Failures: none raised; a time text that is not a number keeps the previous time.
namespace USelCh {

// The state of the choice, as the window shows it.
struct TEtatSelCh
{
    QStringList Items;             // one per solved case: its number, " : ", its name
    std::vector<bool> Coches;      // the ticks, in the order of CasResolus
    bool PageTempsActive = false;  // the page "pas de temps" (only with a dynamic case)
    bool ListerPasDeTemps = false; // the box "lister les pas de temps ..."
    QString InfoNbPas;             // "Nombre de vecteurs pas de temps calculés : " + count
    QString InfoLimites;           // "Limites temporelles du calcul (sec) : de " ... " à " ...
    double tpsdeb = 0;             // start and end time (s)
    double tpsfin = 0;
    QString txdeb; // their texts, "%.3f"
    QString txfin;
    qint32 pdtdeb = 0; // start and end step
    qint32 pdtfin = 0;
};

// The state; an Exception before the module's start.
TEtatSelCh& Etat();

// Module start and end: an empty state.
void Initialiser();
void Liberer();

// From the current results: one ticked item per solved case, the page of the time steps enabled
// only with a dynamic case, the computed time range shown and its box cleared; then the list
// in default mode.
void InitialiserChoix();
// The times and their texts from pdtdeb and pdtfin; nothing without a dynamic case.
void AfficherTemps();
// Leaving either time box: each text, trimmed, read as a time (the box's current time when it is
// not a number), turned into the nearest step and kept inside the computed range; then the
// times are shown again. Nothing without a dynamic case.
void QuitterTemps(const QString& texteDeb, const QString& texteFin);
// Ticks or clears every item.
void CocherTout(bool coche);
// Default mode: every solved case. Selection mode: the ticked cases, then, when the box is ticked
// and pdtfin >= pdtdeb, one entry per step pdtdeb .. pdtfin of the dynamic case.
void ConstruireListe(bool selection);
// Appends the time steps premier..dernier of the dynamic case (nothing without one).
void AjouterPasDeTemps(qint32 premier, qint32 dernier);
// The ticks and the time range as one text: "T" or "F" and a TAB per item, then pdtdeb, TAB,
// pdtfin; and back (the times shown again).
QString SauverEtat();
void RestaurerEtat(const QString& texte);
// The label of a time-step entry: "pdt %3d - t=%.3fs".
QString LibellePasDeTemps(qint32 pas);

// The choice of a selection: the window edits the state and answers true on OK; then the list is
// built in selection mode. On Cancel, or headless, the ticks and the time range are put back as
// they were and the list is left as it was (false).
bool ChoisirChargements();
// The same through the given window.
bool ChoisirChargements(const std::function<bool()>& fenetre);
// The window behind ChoisirChargements; the headless default (empty) answers Cancel, so the
// listings keep the default list.
using TProcChoisirChargements = std::function<bool()>;
TProcChoisirChargements FixerProcChoisirChargements(TProcChoisirChargements proc);

} // namespace USelCh
