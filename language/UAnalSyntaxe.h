#pragma once

#include "language/UGlobSyntaxe.h"
#include "uikit/CColorEdit2.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The background syntax analysis of a study's editors: it follows the command text as the reader
// would (continued lines joined into logical lines, the lexer state carried, a LIRETABLE going on in
// that table's editor), colours each physical line, knows the command each line holds and keeps
// the summary of the text with its CRC-32. It works in small steps and restarts at the changed
// logical line. Window-free: the open document comes through UGlobAnalyse::LiensDocument, the
// summary change through ProcSommaireModifie.
//
// Failures: an exception while a line is analysed is shown once per change number through the one
// message handler (KQZR::Utils::AfficherMessage) and the line gets an error run; nothing raises.

class TEditeurAnalyse;

// The line object of an editor line taking part in the analysis.
class TLignePhysique : public TObjCEdBip
{
public:
    explicit TLignePhysique(TColorEdit* ced);
    ~TLignePhysique() override;

    // Marks the margin, then pulls the analysis forward until this line is analysed.
    void AttendreCouleurs() override;
    void Clear();
    // The colour runs as "length x colour" pairs separated by ", ", then the tokens.
    QString SaveToText() const;
    // Analysed for its editor's current change number.
    bool Analysee() const;

    TEditeurAnalyse* EdLP = nullptr;
    qint32 lpnumch = 0;
    qint32 ixliglog0 = -1; // -1: in no logical line yet
    std::unique_ptr<TElementsLexicaux> ELsAff;
    bool lignesuite = false;
    bool errlig = false;
    QString TexteSommaire; // at most 32 characters
};

// One editor taking part in the analysis.
class TEditeurAnalyse
{
public:
    qint32 eaixlp0 = 0;
    QString eanomtbl; // empty for the main command editor
    TColorEdit* eaCEd = nullptr;
    qint32 eanumch = 0;
    qint32 eaixEditeurPrecedent0 = -1;
};

// One logical line.
class TLigneLogique
{
public:
    TLigneLogique();
    void Clear();
    // False when no line is left.
    bool AnalyserSyntaxeLigne();

    qint32 ixlig0 = 0;
    qint32 ixPremLigPh0 = 0;
    TLignePhysique* LPhy = nullptr;
    TLignePhysique* LPhyDeb = nullptr;
    bool LigPhy1 = true;
    std::unique_ptr<TElementsLexicaux> ELsAnal;
    TrVariablesEtat VELL_svg;
    QString AnalyserComme;
    bool ErreurSurLigne = false;
    // Where the line began (name chosen): its editor's index, and every editor's position and
    // return index before it, to restart there.
    qint32 ixEditeurDeb0 = -1;
    std::vector<std::pair<qint32, qint32>> PositionsEditeurs_svg;

private:
    void DefinirTexteSommaire();
    void AnalyserLignePhysique(TEditeurAnalyse* ea, qint32 ix);
};

class TLignesLogiques
{
public:
    TLignesLogiques();
    // The next slot, cleared, the running state saved into it.
    TLigneLogique* AjouterLigLog();
    void Vider();
    void RecenserVariables();
    bool EstUneVariable(const TElementLexical* el) const;
    TLigneLogique* Ligne(qint32 ix0) const;

    TrVariablesEtat VEglb;
    std::vector<std::unique_ptr<TLigneLogique>> LigLog;
    TLigneLogique* LLact = nullptr;
    qint32 ixLLact0 = -1;
};

struct TSommaire
{
    QString LigSomm;
    quint32 CrcSomm = 0;
};

class TEditeursAnalyse
{
public:
    void Vider();
    void RecenserEditeurs();
    void ActiverEditeur(const QString& nom);
    bool ActiverEditeurPrecedent();
    void ConstruireSommaire();
    void OnEditeurChange(TColorEdit* ed, qint32 premiereLigne1, qint32 numch);
    TEditeurAnalyse* EditeurDe(const TColorEdit* ed) const;
    qint32 IndexDe(const TEditeurAnalyse* ea) const;
    // The next physical line of the active editor, -1 past its last one.
    qint32 LigneSuivante();

    std::vector<std::unique_ptr<TEditeurAnalyse>> Editeurs;

private:
    void DetacherEditeurs();

public:
    qint32 ixEditeurActif0 = -1;
    TEditeurAnalyse* EditeurActif = nullptr;
    TEditeurAnalyse* EditeurVisu = nullptr;
    const void* PbAnal = nullptr;
    TSommaire Somm;
    bool AnalyseTerminee = false;
};

namespace UAnalSyntaxe {

extern TLignesLogiques* LignesLogiques;
extern TEditeursAnalyse* EditeursAnalyse;

// Told when the summary changed (the main window reads SommaireAnalyse); headless nothing.
extern std::function<void()> ProcSommaireModifie;
// Logical lines analysed since the start (counted for the tests and the bench).
extern qint64 NbLignesLogiquesAnalysees;

void ViderAnalyseSyntaxe();
void RelancerAnalyseSyntaxe();
void ActualiserAnalyseSyntaxe();
void RecenserEditeursAnalyse();
bool AnalyserLignesSuivantes(qint32 n);
// The editor's change event: the 1-based first changed line and the new change number.
void SignalerModifEditeur(TColorEdit* ed, qint32 premiereLigne1, qint32 numch);
void DefinirEditeurVisuelCourant(const QString& nomTable);
QString SommaireAnalyse();
qint32 ChercherLigneCommande(qint32 code, bool premiere);
qint32 CodeCommandeLigne(qint32 ix0);
TElementLexical* ElementLexicalEnPosition(qint32 colonne0, qint32 ix0);
// An editor being destroyed: the analysis that refers to it is emptied.
void OublierEditeur(const TColorEdit* ed);
// The line-object factory of the editors that take part.
void FabriquerLigne(TColorEdit* ced, TObjCEd*& obj, const QString& texte);
// The editor's line objects made by FabriquerLigne and its change event sent to
// SignalerModifEditeur.
void BrancherEditeur(TColorEdit* ed);

// The colour index of a token kind.
qint32 CouleurElement(TElementLexicalBase elb);

void DemarrerModule();
void ArreterModule();

} // namespace UAnalSyntaxe
