/*
 * Cuts the text of the main command editor and its tables into logical lines, lexes them, and
 * keeps each line's colour runs and tokens along with a summary. RelancerAnalyseSyntaxe lists the
 * editors and places the reading at the main one; AnalyserLignesSuivantes then takes one slot per
 * logical line, which saves the lexer state and every editor's place before anything is read. An
 * edit goes through OnEditeurChange, which puts such a saved state back and drops the logical
 * lines from there on. Queries such as CodeCommandeLigne pull the analysis forward themselves.
 * DemarrerModule must run first, because it creates the two objects that all these steps share.
 */
#include "language/UAnalSyntaxe.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/U_CRC.h"
#include "language/CodesMots.h"
#include "study/UGlobAnalyse.h"

#include <exception>

namespace UAnalSyntaxe {

TLignesLogiques* LignesLogiques = nullptr;
TEditeursAnalyse* EditeursAnalyse = nullptr;
std::function<void()> ProcSommaireModifie;
qint64 NbLignesLogiquesAnalysees = 0;

namespace {

using namespace CodesMots;

// Applied twice by DefinirTexteSommaire: to the source text, then again once the indent stands in
// front of it.
constexpr qint32 LongueurSommaire = 32;
// The change number whose exception was last shown (one box per change).
qint32 NumchExceptionSignalee = -1;
bool ExceptionSignalee = false;

const void* DocumentCourant()
{
    const auto& f = UGlobAnalyse::LiensDocument.IdentiteDocument;
    return f ? f() : nullptr;
}

// PbAnal is tested for null first because DocumentCourant also gives null when no hook is set, and
// two nulls must not pass for the same document.
bool ProblemeCourant()
{
    return EditeursAnalyse->PbAnal && EditeursAnalyse->PbAnal == DocumentCourant();
}

TLignePhysique* LignePhysique(TColorEdit* ed, qint32 ix)
{
    return ed ? dynamic_cast<TLignePhysique*>(ed->ObjetLigne(ix)) : nullptr;
}

void SignalerException(const QString& texte, qint32 numch)
{
    // The flag covers the state before the first failure, so the test does not depend on the
    // number's starting value.
    if (ExceptionSignalee && NumchExceptionSignalee == numch)
        return;
    ExceptionSignalee = true;
    NumchExceptionSignalee = numch;
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QStringLiteral("analyse syntaxique : ") + texte;
    m.Genre = KQZR::Utils::TGenreMessage::Erreur;
    KQZR::Utils::AfficherMessage(m);
}

void AjouterRuns(QString& runs, qint32 longueur, qint32 couleur)
{
    // A run is two characters, the length then the colour, and a length is held to 255. A fragment
    // of 600 characters gives runs of 255, 255 and 90 in one colour; an empty fragment adds
    // nothing.
    while (longueur > 0) {
        const qint32 n = qMin(longueur, 255);
        runs += QChar(char16_t(n));
        runs += QChar(char16_t(couleur));
        longueur -= n;
    }
}

} // namespace

qint32 CouleurElement(TElementLexicalBase elb)
{
    // Indexed directly by the token kind, with 16 entries and no range test: a kind added to the
    // enum needs its colour at the same rank here.
    static const qint32 couleurs[] = {10, 32, 3, 3, 4, 4, 6, 8, 6, 2, 7, 5, 1, 9, 8, 0};
    return couleurs[elb];
}

} // namespace UAnalSyntaxe

using namespace UAnalSyntaxe;

// ---------------------------------------------------------------------------------------------

TLignePhysique::TLignePhysique(TColorEdit* ced)
    : TObjCEdBip(ced), ELsAff(std::make_unique<TElementsLexicaux>())
{
}

// Spare slots past ixLLact0 are scanned too. LignesLogiques is tested because a line object can be
// destroyed after ArreterModule.
TLignePhysique::~TLignePhysique()
{
    // A logical line may still point at this line: it must not keep a dangling pointer.
    if (LignesLogiques)
        for (auto& ll : LignesLogiques->LigLog) {
            if (ll->LPhy == this)
                ll->LPhy = nullptr;
            if (ll->LPhyDeb == this)
                ll->LPhyDeb = nullptr;
        }
}

// Raising the editor's eanumch makes its lines stale at once, with no need to visit them;
// OnEditeurChange restamps those that stay valid.
bool TLignePhysique::Analysee() const
{
    return EdLP && lpnumch == EdLP->eanumch;
}

void TLignePhysique::AttendreCouleurs()
{
    // With bip set the margin holds "0" alone. Otherwise the digits 0 to 7 are taken out and the
    // other characters stay, so "3a" becomes "a".
    if (bip) {
        MrgImgs = QStringLiteral("0");
    } else {
        QString m;
        for (QChar c : MrgImgs)
            if (!(c >= u'0' && c <= u'7'))
                m += c;
        MrgImgs = m;
    }
    // Ends with the text even when this line was not reached, as for a table that no LIRETABLE
    // names.
    while (!Analysee() && EditeursAnalyse && !EditeursAnalyse->AnalyseTerminee)
        if (!AnalyserLignesSuivantes(1))
            break;
}

// EdLP and TexteSommaire are kept. The zeros put in lpnumch and ixliglog0 are not a valid stamp,
// so AnalyserLignePhysique calls this first and writes the real values afterwards.
void TLignePhysique::Clear()
{
    lpnumch = 0;
    ixliglog0 = 0;
    carclrok = false;
    lignesuite = false;
    CarClr.clear();
    ELsAff->Clear();
}

QString TLignePhysique::SaveToText() const
{
    QStringList runs;
    for (qsizetype i = 0; i + 1 < CarClr.size(); i += 2)
        runs << QString::number(CarClr[i].unicode()) + QStringLiteral(" x ") +
                    QString::number(CarClr[i + 1].unicode());
    return runs.join(QStringLiteral(", ")) + QStringLiteral("\r\n") + ELsAff->SaveToString();
}

// ---------------------------------------------------------------------------------------------

TLigneLogique::TLigneLogique() : ELsAnal(std::make_unique<TElementsLexicaux>()) {}

// VELL_svg is not reset, since AjouterLigLog overwrites it just after. The -1 in ixEditeurDeb0
// keeps OnEditeurChange from taking a cleared slot as a restart point.
void TLigneLogique::Clear()
{
    ixlig0 = 0;
    ixPremLigPh0 = 0;
    LPhy = nullptr;
    LPhyDeb = nullptr;
    LigPhy1 = true;
    ELsAnal->Clear();
    AnalyserComme = QStringLiteral("0");
    ErreurSurLigne = false;
    ixEditeurDeb0 = -1;
    PositionsEditeurs_svg.clear();
}

// LigPhy1 carries the link between calls: true on entry means that this physical line opens the
// logical line, and on exit that the logical line is complete. Tokens go to the line's own ELsAff
// for colouring and are passed on to ELsAnal, which gathers those of all the joined lines.
void TLigneLogique::AnalyserLignePhysique(TEditeurAnalyse* ea, qint32 ix)
{
    TrVariablesEtat& ve = LignesLogiques->VEglb;
    auto* lp = dynamic_cast<TLignePhysique*>(ea->eaCEd->GetObject(ix));
    if (!lp) {
        // A line object of another kind gives way to one of the analysis.
        lp = new TLignePhysique(ea->eaCEd);
        ea->eaCEd->SetObject(ix, lp);
    }
    LPhy = lp;
    lp->Clear();
    lp->EdLP = ea;
    lp->lpnumch = ea->eanumch;
    lp->ixliglog0 = ixlig0;
    lp->lignesuite = !LigPhy1;
    // The line-level lexer state is reset on the first physical line only, so a continuation line
    // starts from the state its predecessor left.
    if (LigPhy1) {
        ixPremLigPh0 = ix;
        LPhyDeb = lp;
        ELsAnal->Clear();
        RazEtatLigne(ve);
        LigPhy1 = false;
    }
    const QString texte = ea->eaCEd->GetItem(ix);
    bool finie = true;
    try {
        // The last argument is true as long as the logical line has no token yet, which can still
        // be the case on a continuation line.
        finie = lp->ELsAff->AnalLexChaine(&ve, texte, ELsAnal->nbEL == 0);
        QString runs;
        for (qint32 k = 0; k < lp->ELsAff->nbEL; ++k) {
            const TElementLexical* el = lp->ELsAff->Element(k);
            AjouterRuns(runs, qint32(el->fragment.size()), CouleurElement(el->ELB()));
        }
        lp->CarClr = runs;
        lp->ELsAff->AjouterELsAnal(*ELsAnal);
    } catch (const std::exception& e) {
        // The whole line becomes one error run and is treated as finished, so a failure cannot
        // draw the following lines into this logical line.
        SignalerException(QString::fromUtf8(e.what()), ea->eanumch);
        lp->ELsAff->Clear();
        lp->CarClr.clear();
        AjouterRuns(lp->CarClr, qint32(texte.size()), CouleurElement(ELBerreur));
        finie = true;
    }
    lp->carclrok = true;
    // The logical line ends unless the physical line ended with "///".
    LigPhy1 = finie;
}

// Reads physical lines until one does not ask for a continuation. A table that runs out hands over
// to the editor that called it, so a logical line left open at the end of a table goes on in the
// caller.
bool TLigneLogique::AnalyserSyntaxeLigne()
{
    TEditeursAnalyse& eds = *EditeursAnalyse;
    AnalyserComme = QStringLiteral("0");
    ELsAnal->Clear();
    LigPhy1 = true;
    LPhyDeb = nullptr;
    for (;;) {
        qint32 ix = eds.LigneSuivante();
        while (ix < 0) {
            if (!eds.ActiverEditeurPrecedent()) {
                // The end of the main editor: a logical line begun there ends with it.
                return LPhyDeb != nullptr;
            }
            ix = eds.LigneSuivante();
        }
        // Set again until a first line is read: the editor active when the slot was taken may have
        // been a finished table, left by the loop above.
        if (LPhyDeb == nullptr)
            ixEditeurDeb0 = eds.ixEditeurActif0;
        AnalyserLignePhysique(eds.EditeurActif, ix);
        if (LigPhy1)
            break;
    }
    ++NbLignesLogiquesAnalysees;
    DefinirTexteSommaire();
    const TElementLexical* premier = ELsAnal->ELUparIndex(0);
    const TElementLexical* second = ELsAnal->ELUparIndex(1);
    // The table is entered only now that the whole logical line is read, so the next call starts
    // at its first line. The caller's position is already past LIRETABLE, and that is where
    // reading resumes afterwards. An unknown table name changes nothing.
    if (premier && second && premier->ELB() == ELBcommande && premier->cde &&
        premier->cde->CodeMot == CodeLIRETABLE)
        eds.ActiverEditeur(second->fragment);
    return true;
}

void TLigneLogique::DefinirTexteSommaire()
{
    if (!LPhyDeb)
        return;
    // Cleared before any early return, otherwise a line that no longer holds a label or a listed
    // command would keep its former entry.
    LPhyDeb->TexteSommaire.clear();
    const TElementLexical* p = ELsAnal->PremierELU();
    qint32 niveau = -1;
    if (p && p->ELB() == ELBetiquette)
        niveau = 0;
    else if (p && p->ELB() == ELBcommande && p->cde && p->cde->DecSomm >= 0)
        niveau = p->cde->DecSomm;
    if (niveau < 0)
        return;
    const TEditeurAnalyse* ea = LPhyDeb->EdLP;
    const QString ligne = ea->eaCEd->GetItem(ixPremLigPh0).left(LongueurSommaire).trimmed();
    // The indent counts in the limit: at level 2, a text of 32 characters keeps its first 30
    // behind two spaces.
    LPhyDeb->TexteSommaire = (QString(niveau, u' ') + ligne).left(LongueurSommaire);
}

// ---------------------------------------------------------------------------------------------

TLignesLogiques::TLignesLogiques()
{
    InitVariablesEtat(VEglb);
}

TLigneLogique* TLignesLogiques::AjouterLigLog()
{
    // ixLLact0 is -1 when there is no line, so the first slot is 0. Slots are made 64 at a time:
    // with 64 of them and ixLLact0 at 63, slot 64 brings the total to 128. They are held by
    // pointer, so growing the vector does not move a line already handed out.
    const qint32 ix = ixLLact0 + 1;
    if (size_t(ix) >= LigLog.size()) {
        LigLog.reserve(LigLog.size() + 64);
        for (int k = 0; k < 64; ++k)
            LigLog.push_back(std::make_unique<TLigneLogique>());
    }
    TLigneLogique* ll = LigLog[size_t(ix)].get();
    ll->Clear();
    // State and positions are copied before the line is read, as OnEditeurChange needs them to
    // read this same line again.
    ll->VELL_svg = VEglb;
    for (const auto& ea : EditeursAnalyse->Editeurs)
        ll->PositionsEditeurs_svg.emplace_back(ea->eaixlp0, ea->eaixEditeurPrecedent0);
    ll->ixEditeurDeb0 = EditeursAnalyse->ixEditeurActif0;
    ll->ixlig0 = ix;
    ixLLact0 = ix;
    LLact = ll;
    return ll;
}

// The slots stay allocated for reuse; with ixLLact0 at -1, Ligne answers null for each of them.
void TLignesLogiques::Vider()
{
    InitVariablesEtat(VEglb);
    for (auto& ll : LigLog)
        ll->Clear();
    LLact = nullptr;
    ixLLact0 = -1;
}

TLigneLogique* TLignesLogiques::Ligne(qint32 ix0) const
{
    return ix0 >= 0 && ix0 <= ixLLact0 && size_t(ix0) < LigLog.size() ? LigLog[size_t(ix0)].get() : nullptr;
}

void TLignesLogiques::RecenserVariables()
{
    // Names are kept between tabs, with one in front: A and BC give "\tA\tBC\t". EstUneVariable
    // searches for the name with both its tabs, so B is not found inside BC. The match is
    // case-sensitive.
    QString v = QStringLiteral("\t");
    for (qint32 i = 0; i <= ixLLact0; ++i) {
        const TElementsLexicaux& els = *LigLog[size_t(i)]->ELsAnal;
        const TElementLexical* p = els.ELUparIndex(0);
        if (!p || p->ELB() != ELBcommande || !p->cde || p->cde->TypeCde != 32)
            continue;
        for (qint32 k = 1; const TElementLexical* el = els.ELUparIndex(k); ++k)
            v += el->fragment + QStringLiteral("\t");
    }
    VEglb.Variables = v;
}

bool TLignesLogiques::EstUneVariable(const TElementLexical* el) const
{
    return el && !el->fragment.isEmpty() &&
           VEglb.Variables.contains(QStringLiteral("\t") + el->fragment + QStringLiteral("\t"));
}

// ---------------------------------------------------------------------------------------------

void TEditeursAnalyse::DetacherEditeurs()
{
    // The line objects outlive the analysis: none may keep pointing at a freed editor analysis.
    for (const auto& ea : Editeurs)
        for (TObjCEd* o : ea->eaCEd->Objets())
            if (auto* lp = dynamic_cast<TLignePhysique*>(o); lp && lp->EdLP == ea.get())
                lp->EdLP = nullptr;
}

// The line objects are detached while the editor analyses still exist, since the comparison needs
// their addresses. Somm is kept, so that the next ConstruireSommaire can tell whether the summary
// really changed.
void TEditeursAnalyse::Vider()
{
    DetacherEditeurs();
    Editeurs.clear();
    ixEditeurActif0 = -1;
    EditeurActif = nullptr;
    EditeurVisu = nullptr;
    PbAnal = nullptr;
    AnalyseTerminee = false;
}

// The main editor takes index 0 and the empty name, and ConstruireSommaire relies on its being
// first. Without a main editor the list stays empty and PbAnal null.
void TEditeursAnalyse::RecenserEditeurs()
{
    Vider();
    const UGlobAnalyse::TLiensDocument& liens = UGlobAnalyse::LiensDocument;
    TColorEdit* principal = liens.EditeurCommandes ? liens.EditeurCommandes() : nullptr;
    PbAnal = principal ? DocumentCourant() : nullptr;
    if (!principal)
        return;
    auto ajouter = [this](const QString& nom, TColorEdit* ed) {
        auto ea = std::make_unique<TEditeurAnalyse>();
        ea->eanomtbl = nom;
        ea->eaCEd = ed;
        // A provisional link to the entry before, -1 for the main editor; ActiverEditeur replaces
        // it with the editor that is really being left.
        ea->eaixEditeurPrecedent0 = qint32(Editeurs.size()) - 1;
        Editeurs.push_back(std::move(ea));
    };
    ajouter(QString(), principal);
    if (!liens.LireTable)
        return;
    for (qint32 i = 0;; ++i) {
        TColorEdit* ed = nullptr;
        const QString nom = liens.LireTable(i, ed);
        // An empty name ends the list, while a named table without an editor is merely skipped.
        if (nom.isEmpty())
            break;
        if (ed)
            ajouter(nom, ed);
    }
}

qint32 TEditeursAnalyse::IndexDe(const TEditeurAnalyse* ea) const
{
    for (size_t i = 0; i < Editeurs.size(); ++i)
        if (Editeurs[i].get() == ea)
            return qint32(i);
    return -1;
}

TEditeurAnalyse* TEditeursAnalyse::EditeurDe(const TColorEdit* ed) const
{
    for (const auto& ea : Editeurs)
        if (ea->eaCEd == ed)
            return ea.get();
    return nullptr;
}

// The name is compared without regard to case and the first match wins; the empty name selects the
// main editor. An unknown name leaves the active editor in place.
void TEditeursAnalyse::ActiverEditeur(const QString& nom)
{
    qint32 ix = -1;
    for (size_t i = 0; i < Editeurs.size() && ix < 0; ++i)
        if (Editeurs[i]->eanomtbl.compare(nom, Qt::CaseInsensitive) == 0)
            ix = qint32(i);
    if (ix < 0)
        return;
    // An editor already on the activation chain is not entered again (no endless analysis).
    for (qint32 k = ixEditeurActif0, garde = 0; k >= 0 && garde <= qint32(Editeurs.size());
         k = Editeurs[size_t(k)]->eaixEditeurPrecedent0, ++garde)
        if (k == ix)
            return;
    TEditeurAnalyse* ea = Editeurs[size_t(ix)].get();
    // On a fresh start ixEditeurActif0 is -1, which leaves the main editor without a predecessor
    // and so marks the end of the chain.
    ea->eaixEditeurPrecedent0 = ixEditeurActif0;
    ixEditeurActif0 = ix;
    EditeurActif = ea;
    ea->eaixlp0 = 0;
    // A table named by two LIRETABLE commands is read twice. Dropping the old stamps makes its
    // lines count as not analysed until the new pass reaches them.
    for (TObjCEd* o : ea->eaCEd->Objets())
        if (auto* lp = dynamic_cast<TLignePhysique*>(o))
            lp->lpnumch = -1;
    ea->eanumch = ea->eaCEd->NumChgt();
}

// The caller's eaixlp0 is not touched, so reading resumes on the line after the one that opened
// the table.
bool TEditeursAnalyse::ActiverEditeurPrecedent()
{
    if (!EditeurActif || ixEditeurActif0 <= 0 || EditeurActif->eaixEditeurPrecedent0 < 0)
        return false;
    ixEditeurActif0 = EditeurActif->eaixEditeurPrecedent0;
    EditeurActif = Editeurs[size_t(ixEditeurActif0)].get();
    return true;
}

qint32 TEditeursAnalyse::LigneSuivante()
{
    if (!EditeurActif || EditeurActif->eaixlp0 >= EditeurActif->eaCEd->Count())
        return -1;
    return EditeurActif->eaixlp0++;
}

// Lists the main editor only; the lines of tables do not appear.
void TEditeursAnalyse::ConstruireSommaire()
{
    const quint32 ancien = Somm.CrcSomm;
    QString s = QStringLiteral("0000\t(déclarations)\r\n");
    if (!Editeurs.empty()) {
        const TEditeurAnalyse* ea = Editeurs.front().get();
        const qint32 n = ea->eaCEd->Count();
        for (qint32 i = 0; i < n; ++i) {
            // The last condition leaves out lines still pointing at a logical line that a restart
            // has dropped.
            const TLignePhysique* lp = LignePhysique(ea->eaCEd, i);
            if (!lp || lp->lignesuite || lp->TexteSommaire.isEmpty() || lp->EdLP != ea ||
                lp->ixliglog0 > LignesLogiques->ixLLact0)
                continue;
            // Numbers are 1-based with at least four digits: index 11 is written "0012".
            s += QString::asprintf("%4.4d", int(i + 1)) + QStringLiteral("\t") + lp->TexteSommaire +
                 QStringLiteral("\r\n");
        }
    }
    Somm.LigSomm = s;
    Somm.CrcSomm = U_CRC::CRCChaine(s);
    // Called once the new text and CRC are in place, so a listener that reads SommaireAnalyse gets
    // the new summary.
    if (Somm.CrcSomm != ancien && ProcSommaireModifie)
        ProcSommaireModifie();
}

// Works in three steps: the lines above the change keep their analysis under the new number, the
// logical line to restart from is found, then the state saved before it is put back. Nothing is
// analysed here; later calls of AnalyserLignesSuivantes do that.
void TEditeursAnalyse::OnEditeurChange(TColorEdit* ed, qint32 premiereLigne1, qint32 numch)
{
    if (!EditeurVisu)
        return;
    TEditeurAnalyse* ea = EditeurDe(ed);
    if (!ea)
        return;
    AnalyseTerminee = false;
    const qint32 l0 = qMax(premiereLigne1 - 1, 0);
    const qint32 ancien = ea->eanumch;
    for (qint32 i = 0; i < l0 && i < ed->Count(); ++i) {
        TLignePhysique* lp = LignePhysique(ed, i);
        if (!lp || lp->EdLP != ea || lp->lpnumch != ancien)
            break;
        lp->lpnumch = numch;
    }
    ea->eanumch = numch;

    qint32 ix = -1;
    if (const TLignePhysique* lp = LignePhysique(ed, l0); lp && lp->EdLP == ea)
        ix = lp->ixliglog0;
    if (ix < 0 && l0 > 0)
        if (const TLignePhysique* lp = LignePhysique(ed, l0 - 1); lp && lp->EdLP == ea)
            ix = lp->ixliglog0;
    const qint32 iea = IndexDe(ea);
    if (ix < 0 && l0 == 0)
        for (qint32 k = 0; k <= LignesLogiques->ixLLact0 && ix < 0; ++k) {
            const TLigneLogique* ll = LignesLogiques->Ligne(k);
            if (ll->ixEditeurDeb0 == iea && ll->ixPremLigPh0 == 0)
                ix = k;
        }
    // The restart point must have begun in this editor, at or above the change, with one saved
    // position per listed editor. Otherwise the reading position stays where it was.
    const TLigneLogique* ll = LignesLogiques->Ligne(ix);
    if (!ll || ll->ixEditeurDeb0 != iea || ll->ixPremLigPh0 > l0 ||
        ll->PositionsEditeurs_svg.size() != Editeurs.size())
        return;
    // Back to the state before that logical line: the lexer state and every editor's place.
    LignesLogiques->VEglb = ll->VELL_svg;
    for (size_t k = 0; k < Editeurs.size(); ++k) {
        Editeurs[k]->eaixlp0 = ll->PositionsEditeurs_svg[k].first;
        Editeurs[k]->eaixEditeurPrecedent0 = ll->PositionsEditeurs_svg[k].second;
    }
    // The saved positions do not tell which editor was active, so it is set from the place where
    // the logical line began.
    ixEditeurActif0 = iea;
    EditeurActif = ea;
    ea->eaixlp0 = ll->ixPremLigPh0;
    // Cleared last, because clearing empties the saved positions read above. With ix at 7 and
    // ixLLact0 at 20, slots 7 to 20 are emptied and ixLLact0 becomes 6, so AjouterLigLog hands out
    // slot 7 next.
    for (qint32 k = ix; k <= LignesLogiques->ixLLact0; ++k)
        LignesLogiques->LigLog[size_t(k)]->Clear();
    LignesLogiques->ixLLact0 = ix - 1;
}

// ---------------------------------------------------------------------------------------------

namespace UAnalSyntaxe {

void ViderAnalyseSyntaxe()
{
    LignesLogiques->Vider();
    EditeursAnalyse->Vider();
}

// Only prepares the reading: no line is analysed yet. The main editor is both the active and the
// visible one until DefinirEditeurVisuelCourant chooses another.
void RelancerAnalyseSyntaxe()
{
    ViderAnalyseSyntaxe();
    EditeursAnalyse->RecenserEditeurs();
    if (EditeursAnalyse->Editeurs.empty())
        return;
    EditeursAnalyse->ActiverEditeur(QString());
    EditeursAnalyse->EditeurVisu = EditeursAnalyse->EditeurActif;
}

void ActualiserAnalyseSyntaxe()
{
    RelancerAnalyseSyntaxe();
}

void RecenserEditeursAnalyse()
{
    RelancerAnalyseSyntaxe();
}

// True when n logical lines were analysed, false once the text is used up.
bool AnalyserLignesSuivantes(qint32 n)
{
    TEditeursAnalyse& eds = *EditeursAnalyse;
    if (eds.AnalyseTerminee || eds.Editeurs.empty())
        return false;
    for (qint32 k = 0; k < n; ++k) {
        TLigneLogique* ll = LignesLogiques->AjouterLigLog();
        if (!ll->AnalyserSyntaxeLigne()) {
            // The slot was taken before the end was known, so it is given back. The summary is
            // rebuilt here, once per complete pass, not at each line.
            ll->Clear();
            --LignesLogiques->ixLLact0;
            eds.AnalyseTerminee = true;
            eds.ConstruireSommaire();
            return false;
        }
    }
    return true;
}

void SignalerModifEditeur(TColorEdit* ed, qint32 premiereLigne1, qint32 numch)
{
    if (EditeursAnalyse->EditeurVisu && ProblemeCourant())
        EditeursAnalyse->OnEditeurChange(ed, premiereLigne1, numch);
}

// The name must match exactly, case included; an unknown one keeps the present visible editor, and
// the empty one selects the main editor.
void DefinirEditeurVisuelCourant(const QString& nomTable)
{
    if (!ProblemeCourant())
        return;
    for (const auto& ea : EditeursAnalyse->Editeurs)
        if (ea->eanomtbl == nomTable) {
            EditeursAnalyse->EditeurVisu = ea.get();
            return;
        }
}

QString SommaireAnalyse()
{
    return EditeursAnalyse->Somm.LigSomm;
}

namespace {

// The first useful token of the logical line of a line of the visible editor, nil when none.
const TElementLexical* PremierDeLigne(qint32 ix0)
{
    const TEditeurAnalyse* ea = EditeursAnalyse->EditeurVisu;
    const TLignePhysique* lp = ea ? LignePhysique(ea->eaCEd, ix0) : nullptr;
    if (!lp || !lp->Analysee() || lp->EdLP != ea)
        return nullptr;
    const TLigneLogique* ll = LignesLogiques->Ligne(lp->ixliglog0);
    return ll ? ll->ELsAnal->PremierELU() : nullptr;
}

} // namespace

// Gives -1 for a continuation line, a label, a line without a command or an index out of range.
// Lines not yet reached are analysed first, which can run through to the end of the text.
qint32 CodeCommandeLigne(qint32 ix0)
{
    TEditeurAnalyse* ea = EditeursAnalyse->EditeurVisu;
    if (!ea || ix0 < 0 || ix0 >= ea->eaCEd->Count())
        return -1;
    for (;;) {
        const TLignePhysique* lp = LignePhysique(ea->eaCEd, ix0);
        if ((lp && lp->Analysee() && lp->EdLP == ea) || EditeursAnalyse->AnalyseTerminee)
            break;
        if (!AnalyserLignesSuivantes(1))
            break;
    }
    const TLignePhysique* lp = LignePhysique(ea->eaCEd, ix0);
    if (!lp || lp->lignesuite)
        return -1;
    const TElementLexical* p = PremierDeLigne(ix0);
    return p && p->ELB() == ELBcommande && p->cde ? p->cde->CodeMot : -1;
}

qint32 ChercherLigneCommande(qint32 code, bool premiere)
{
    TEditeurAnalyse* ea = EditeursAnalyse->EditeurVisu;
    if (!ea || !ProblemeCourant())
        return -1;
    while (!EditeursAnalyse->AnalyseTerminee)
        if (!AnalyserLignesSuivantes(1))
            break;
    qint32 trouvee = -1;
    const qint32 n = ea->eaCEd->Count();
    for (qint32 i = 0; i < n; ++i) {
        const TLignePhysique* lp = LignePhysique(ea->eaCEd, i);
        // A continuation line leads to the same logical line as its first line, so without this
        // test it would be reported as holding the command.
        if (!lp || lp->lignesuite)
            continue;
        const TElementLexical* p = PremierDeLigne(i);
        if (p && p->ELB() == ELBcommande && p->cde && p->cde->CodeMot == code) {
            trouvee = i;
            if (premiere)
                return i;
        }
    }
    return trouvee;
}

TElementLexical* ElementLexicalEnPosition(qint32 colonne0, qint32 ix0)
{
    const TEditeurAnalyse* ea = EditeursAnalyse->EditeurVisu;
    const TLignePhysique* lp = ea ? LignePhysique(ea->eaCEd, ix0) : nullptr;
    if (!lp || colonne0 < 0)
        return nullptr;
    qint32 fin = 0;
    for (qint32 k = 0; k < lp->ELsAff->nbEL; ++k) {
        TElementLexical* el = lp->ELsAff->Element(k);
        fin += qint32(el->fragment.size());
        // fin is the column just past the token: with fragments of 4, 1 and 3 characters, column 4
        // falls in the second and column 8 in none.
        if (colonne0 < fin)
            return el;
    }
    return nullptr;
}

// To be called while the editor can still list its line objects, since emptying the analysis walks
// through them. The null test allows a call after ArreterModule.
void OublierEditeur(const TColorEdit* ed)
{
    if (EditeursAnalyse && EditeursAnalyse->EditeurDe(ed))
        ViderAnalyseSyntaxe();
}

void FabriquerLigne(TColorEdit* ced, TObjCEd*& obj, const QString& texte)
{
    // An existing object is reused, so it keeps its editor and logical line, from which
    // OnEditeurChange finds the restart point.
    if (!obj)
        obj = new TLignePhysique(ced);
    QString t = texte;
    obj->ReadFromString(t);
}

void BrancherEditeur(TColorEdit* ed)
{
    ed->OnObjCEdFromText = FabriquerLigne;
    // The editor gives the 0-based first changed line.
    ed->OnChange = [](TColorEdit* e, qint32 ligne0, qint32 numch) {
        SignalerModifEditeur(e, ligne0 + 1, numch);
    };
}

// Stopping first lets a second start replace the objects without leaking them. ProcSommaireModifie
// is reset too, so a listener must be set after this call.
void DemarrerModule()
{
    ArreterModule();
    LignesLogiques = new TLignesLogiques;
    EditeursAnalyse = new TEditeursAnalyse;
    ProcSommaireModifie = nullptr;
    NbLignesLogiquesAnalysees = 0;
    NumchExceptionSignalee = -1;
    ExceptionSignalee = false;
}

void ArreterModule()
{
    // Detaches the line objects before the editor analyses they point to are freed. Calling this
    // again finds null pointers and does nothing more.
    if (EditeursAnalyse)
        EditeursAnalyse->Vider();
    delete EditeursAnalyse;
    EditeursAnalyse = nullptr;
    delete LignesLogiques;
    LignesLogiques = nullptr;
    ProcSommaireModifie = nullptr;
}

} // namespace UAnalSyntaxe
