// The command editor's changes and their undo records, its display without a window (colours,
// search marks, scrolling, caret) and its keyboard, mouse, selection and block commands.
#include "uikit/CColorEdit2.h"

#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"

#include <QStringList>

#include <algorithm>

using namespace CColorEdit2;

namespace {

// In stored text a line is its characters, then an eight-character code, then CR LF. Positions
// count all of these from 1, so the step from the end of one line's text to the start of the next
// is ten positions.
constexpr QLatin1StringView CRLF("\r\n");
// The code of a line without an object of its own yet. Its length must stay equal to LgCode,
// because CodesVides overwrites codes in place and Frapper computes the size of a line join from
// LgCode.
constexpr QLatin1StringView CodeVide("00000000");
constexpr int LgCode = 8;
constexpr int LgMax = LargeurMaxLigne;

QString NomModifierTexte()
{
    return QStringLiteral("modifier texte");
}

// Separators of word moves and of whole-word searches.
bool EstSeparateur(QChar c)
{
    // Control characters and codes above 127 are not separators, so accented letters belong to
    // words. The underscore (95) and the dot (46) do separate here, while EstCarMot accepts both
    // inside a double-clicked word.
    const ushort u = c.unicode();
    return (u >= 32 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 127);
}

// Characters of a double-clicked word.
bool EstCarMot(QChar c)
{
    const QChar m = c.toUpper();
    if ((m >= u'A' && m <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringLiteral("_.àâéèëêïîôùû").contains(c);
}

// Colour runs (count, index) to one index per character, and back (runs of at most 255).
std::vector<int> DeplierRuns(const QString& runs)
{
    std::vector<int> ix;
    // Reads the string two characters at a time, so a lone last character is ignored. The pairs
    // (3, 5)(2, 1) give 5 5 5 1 1.
    for (qsizetype i = 0; i + 1 < runs.size(); i += 2)
        ix.insert(ix.end(), std::size_t(runs.at(i).unicode()), int(runs.at(i + 1).unicode()));
    return ix;
}

QString PlierRuns(const std::vector<int>& ix)
{
    QString r;
    std::size_t i = 0;
    while (i < ix.size()) {
        std::size_t j = i;
        // A run is cut at 255 even when the index goes on: 300 equal characters become a run of
        // 255 and one of 45. DeplierRuns joins them again.
        while (j < ix.size() && ix[j] == ix[i] && j - i < 255)
            ++j;
        r += QChar(ushort(j - i));
        r += QChar(ushort(ix[i]));
        i = j;
    }
    return r;
}

// Every line break gets the empty code before it.
QString AvecCodesVides(const QString& texte)
{
    // Expects text without codes, since stored text would get a second code on each line.
    // Characters after the last CR LF get none: inserted in a line, they take the code already at
    // that line's end.
    QString r = texte;
    r.replace(CRLF, QString(CodeVide) + CRLF);
    return r;
}

// Every line end made CR LF.
QString FinsCRLF(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\r' || c == u'\n') {
            const QChar suivant = i + 1 < s.size() ? s.at(i + 1) : QChar();
            // Two different end characters in a row make one line end, two equal ones make two. So
            // CR LF gives one break and LF LF keeps its empty line.
            if ((suivant == u'\r' || suivant == u'\n') && suivant != c)
                ++i;
            r += CRLF;
        } else {
            r += c;
        }
    }
    return r;
}

// The code of every line break of a stored text made empty.
QString CodesVides(const QString& stocke)
{
    QString r = stocke;
    qsizetype p = 0;
    while ((p = r.indexOf(CRLF, p)) >= 0) {
        // A block can start inside a code, which leaves fewer than eight characters before its
        // first break; that piece is left as it is. The replacement has the same length, so p
        // still points at the break afterwards.
        if (p >= LgCode)
            r.replace(p - LgCode, LgCode, CodeVide);
        p += 2;
    }
    return r;
}

int BlancsDeTete(const QString& t)
{
    int n = 0;
    while (n < t.size() && t.at(n) == u' ')
        ++n;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------
// Modifications and undo records

std::shared_ptr<TRecModif> TColorEdit::NouveauRecord(qint32 debut, qint32 source) const
{
    // Takes the selection, scroll origin, caret and insert mode as they are before the change, so
    // it has to run before any of them moves. The inserted range starts empty, with fin equal to
    // debut.
    auto r = std::make_shared<TRecModif>();
    r->debut = debut;
    r->fin = debut;
    r->selD = FDebSel;
    r->selF = FFinSel;
    r->HG = FHG;
    r->Caret = FCaret;
    r->InsMode = FInsMode;
    r->source = source;
    return r;
}

// Entry point of the text changes: it hands a closure to the undo manager, and ExecuterTexte does
// the work when that closure runs. The closure holds the record, so the record lives as long as
// the action. Nothing happens when the editor is read-only or has no undo manager, so callers
// can't assume that the text has changed.
void TColorEdit::ModifierTexte(qint32 pos, qint32 nbsupp, int modeSel, bool grouper, bool fusionner,
                               const QString& txt, const QString& nomAction)
{
    if (LectureSeule || !FCompDoUndo)
        return;
    // The undo manager may outlive the editor. The closure tests this weak pointer before it
    // touches the editor, and an expired one turns the action into a no-op.
    const std::weak_ptr<bool> vivant = FVivant;
    const auto proc = [this, vivant, pos, nbsupp, modeSel, txt](const std::shared_ptr<TRecModif>& rec) {
        return [this, vivant, rec, pos, nbsupp, modeSel, txt](TTypeAction t, TDUAction* a, bool& r) {
            r = true;
            if (t == duDELETE || vivant.expired())
                return;
            ExecuterTexte(t, a, rec, pos, nbsupp, modeSel, txt);
        };
    };
    if (fusionner) {
        QString nom;
        TDUAction* ac = nullptr;
        FCompDoUndo->PrecedenteAction(nom, ac);
        const std::shared_ptr<TRecModif> rec = FDernierRec.lock();
        // Typing joins the previous step only if that step is the latest action, owns the latest
        // record and ends exactly where the new change starts. Typing at 10 leaves fin at 11, so
        // the next character at 11 joins. A Backspace then works at 10 and opens a new step, while
        // repeated Delete keys stay at one position and join.
        if (ac && nom == NomModifierTexte() && rec && ac->li1 == qint32(UHandles::HandleDe(rec.get())) &&
            rec->fin == pos) {
            FCompDoUndo->MAJAction(proc(rec), ac->grp, 1, ac->li1, pos, nbsupp, modeSel, 0, txt);
            return;
        }
        // Typing that can't continue the last record opens a step of its own rather than joining
        // the group before it.
        grouper = false;
    }
    auto rec = std::make_shared<TRecModif>();
    rec->source = -1; // made on the first execution
    // Only typing continues a record: a change of another kind stays a step of its own.
    FDernierRec = fusionner || FFrappeEnCours ? rec : std::weak_ptr<TRecModif>();
    FCompDoUndo->DoAction(nomAction.isEmpty() ? NomModifierTexte() : nomAction, proc(rec), grouper, 1,
                          qint32(UHandles::HandleDe(rec.get())), pos, nbsupp, modeSel, 0, txt);
}

void TColorEdit::ExecuterTexte(TTypeAction t, TDUAction* a, const std::shared_ptr<TRecModif>& rec, qint32 pos,
                               qint32 nbsupp, int modeSel, const QString& txt)
{
    (void)a;
    TRecModif& r = *rec;
    if (t == duDO) {
        // A negative source marks a record that has not run yet. When typing continues a record,
        // this step is skipped, so the caret and selection from before the first character are
        // kept.
        if (r.source < 0) {
            const auto neuf = NouveauRecord(pos, 0);
            r = *neuf;
        }
        QString ins = txt;
        // One tab becomes one blank, so the length is unchanged. Tab stops are worked out in
        // Frapper, not here.
        ins.replace(u'\t', u' ');
        const qint32 lgAvant = LongueurText();
        // Limits the removal to what the text holds after pos: with a length of 20 and pos 18, at
        // most 3 characters go. A negative count removes nothing.
        const qint32 n = std::clamp(nbsupp, 0, std::max(lgAvant - pos + 1, 0));
        const QString supprime = FLignes.Mid(pos, n);
        {
            QWriteLocker l(&RWSync);
            FLignes.Remplacer(pos, n, ins);
            if (FLignes.Taille() == 0) {
                // An empty text is one empty line; its line is part of what the change inserted.
                ins += QString(CodeVide) + CRLF;
                FLignes.Remplacer(1, 0, QString(CodeVide) + CRLF);
            }
        }
        // Both strings can simply be appended because a continued change always starts at fin:
        // what it removes lay directly after what was removed before, and what it inserts follows
        // the earlier insertion. The record thus stays a single replacement at debut.
        r.supprime += supprime;
        r.insere += ins;
        r.fin = r.debut + qint32(r.insere.size());
        FPositionFinAjout = pos + qint32(ins.size());
        const qint32 ecart = qint32(ins.size()) - n;
        // Keeps a selection end on the same character. With pos 10, 3 characters removed and 5
        // inserted, an end at 13 moves to 15, one at 12 falls back to 10 and one at 9 stays. In a
        // pure insertion, an end exactly at pos moves behind the new text.
        const auto decaler = [&](qint32& p) {
            if (p >= pos + n)
                p += ecart;
            else if (p > pos)
                p = pos;
        };
        // Mode 1 leaves an empty selection at pos, mode 2 selects the inserted text, and any other
        // value carries the old selection along. Callers of mode 2 then read FFinSel to put the
        // caret behind the insertion.
        switch (modeSel) {
        case 1:
            FDebSel = FFinSel = pos;
            break;
        case 2:
            FDebSel = pos;
            FFinSel = pos + qint32(ins.size());
            break;
        default:
            decaler(FDebSel);
            decaler(FFinSel);
            break;
        }
        const int ref = std::max(FLignes.LigneDe(pos), 0);
        Changement(ref, true);
        InvaliderDepuisLigne(ref);
        MajBarresDefilement();
        return;
    }
    {
        QWriteLocker l(&RWSync);
        // Undo and redo trust the recorded start and lengths without searching the text. This
        // holds only while every change of length passes through the history and steps are undone
        // in reverse order.
        if (t == duUNDO)
            FLignes.Remplacer(r.debut, qint32(r.insere.size()), r.supprime);
        else
            FLignes.Remplacer(r.debut, qint32(r.supprime.size()), r.insere);
    }
    ApresDefaire(r);
}

// Swapping lets one record serve both ways: after an undo it holds the state that a redo must
// bring back, and the reverse.
void TColorEdit::EchangerEtat(TRecModif& r)
{
    std::swap(FDebSel, r.selD);
    std::swap(FFinSel, r.selF);
    std::swap(FInsMode, r.InsMode);
    std::swap(FHG, r.HG);
    std::swap(FCaret, r.Caret);
    // The text has already been replaced here, so the ends are limited by its new length. The
    // start is limited first because it is the lower bound for the end.
    const qint32 lg = LongueurText();
    FDebSel = std::clamp(FDebSel, 1, std::max(lg, 1));
    FFinSel = std::clamp(FFinSel, FDebSel, std::max(lg, 1));
}

// Common end of undo and redo, to be called once the content is back. Despite the const parameter,
// the record is changed by the exchange of state. The caret has to be restored before
// CadrerSurCaret, which scrolls to it.
void TColorEdit::ApresDefaire(const TRecModif& r)
{
    EchangerEtat(const_cast<TRecModif&>(r));
    const int ligne = std::max(FLignes.LigneDe(r.debut), 0);
    Changement(ligne, true);
    InvaliderDepuisLigne(ligne);
    MajBarresDefilement();
    CadrerSurCaret();
    PositionnerCaret();
}

void TColorEdit::ExecuterObjet(TTypeAction t, TDUAction* a, const std::shared_ptr<TRecModif>& rec)
{
    TRecModif& r = *rec;
    if (t == duDO) {
        // The row comes from the caret, so the caller must set it to the clicked line before it
        // starts the action, as SourisRelachee does.
        const auto neuf = NouveauRecord(XYtoPos(QPoint(0, FCaret.y())), 1);
        r = *neuf;
        // Three parts separated by CR LF: the object's handle in hexadecimal, its text before and
        // its text after. Doing the action only records them; undo applies the second part and
        // redo the third. Neither text may contain CR LF, or the parts would shift.
        r.data = a->str;
        const int ref = std::max(FCaret.y(), 0);
        Changement(ref, true);
        InvaliderDepuisLigne(ref);
        MajBarresDefilement();
        return;
    }
    const QStringList l = r.data.split(CRLF);
    TObjCEd* o = UHandles::PointeurDe<TObjCEd>(KQZR::StringUtils::HexVersPtr(l.value(0)));
    // The handle is compared with the editor's present objects before the pointer is used. If the
    // object is no longer among them, only the caret, selection and scrolling are restored.
    if (o && std::find(Objets().begin(), Objets().end(), o) != Objets().end()) {
        const QString texte = l.value(t == duUNDO ? 1 : 2);
        if (OnObjCEdFromText) {
            OnObjCEdFromText(this, o, texte);
        } else {
            QString s = texte;
            o->ReadFromString(s);
        }
    }
    ApresDefaire(r);
}

void TColorEdit::ExecuterCouleurs(TTypeAction t, TDUAction* a, const std::shared_ptr<TRecModif>& rec)
{
    TRecModif& r = *rec;
    // The action carries the first line in li2, the last in li3 and the colour in li4. The bounds
    // are cut to existing lines on each run, and the saved colours are numbered from d, so the
    // list and the range must match.
    const int d = std::max(a->li2, 0);
    const int f = std::min(a->li3, Count() - 1);
    if (t == duDO) {
        const auto neuf = NouveauRecord(XYtoPos(QPoint(0, d)), 2);
        r = *neuf;
        for (int i = d; i <= f; ++i) {
            TObjCEd* o = GetObject(i);
            // Saves each old colour before it is overwritten, one field per line in line order.
            r.data += QString::number(o->CoulFond) + u'\t';
            o->CoulFond = a->li4;
        }
        Changement(0, true);
        InvaliderDepuisLigne(0);
        MajBarresDefilement();
        return;
    }
    // Undo and redo both put the saved colours back and save the current ones in their place.
    const QStringList c = r.data.split(u'\t');
    QString actuelles;
    for (int i = d; i <= f; ++i) {
        TObjCEd* o = GetObject(i);
        actuelles += QString::number(o->CoulFond) + u'\t';
        o->CoulFond = c.value(i - d).toInt();
    }
    r.data = actuelles;
    ApresDefaire(r);
}

// Txt goes in as given, without the line-end conversion and codes that InsertText adds, so its
// breaks must already be in stored form. The selection is carried along with the text.
void TColorEdit::InsererTexte(QPoint ou, const QString& Txt, bool grp, qint32 nbsupp, bool caretenfin)
{
    ModifierTexte(XYtoPos(ou), nbsupp, 0, grp, false, Txt);
    // ExecuterTexte left the end of the insertion in FPositionFinAjout.
    if (caretenfin)
        PosToXY(FCaret, FPositionFinAjout);
}

void TColorEdit::InsertText(const QString& S, bool grouper)
{
    FFinSel = FDebSel = PosCaret();
    const QString stocke = AvecCodesVides(FinsCRLF(S));
    // As the selection's text is written, inserted at the caret.
    const int lg = LengthLine(FCaret.y());
    QString txt = stocke;
    qint32 pos = PosCaret();
    // The caret may stand to the right of the line's end. The gap is filled with blanks so that
    // the text lands in the caret's column: caret at 12 on a line of 9 characters gives 3 blanks.
    if (FCaret.x() > lg)
        txt = QString(FCaret.x() - lg, u' ') + txt;
    ModifierTexte(pos, 0, 2, grouper, false, txt);
    PosToXY(FCaret, FFinSel);
    CadrerSurCaret();
    PositionnerCaret();
}

QString TColorEdit::SelTexte()
{
    QString texte, bloc;
    TextesCopie(DebutSelectionXY(), FinSelectionXY(), texte, bloc);
    return texte;
}

// Value must already use CR LF, since only the codes are added here. With a persistent block the
// selection is not replaced and the text goes in at the caret.
void TColorEdit::SetSelTexte(const QString& Value)
{
    const QString stocke = AvecCodesVides(Value);
    if (LongueurSelection() == 0 || BlocPersistant) {
        QString txt = stocke;
        const int lg = LengthLine(FCaret.y());
        if (FCaret.x() > lg)
            txt = QString(FCaret.x() - lg, u' ') + txt;
        ModifierTexte(PosCaret(), 0, 2, false, false, txt);
    } else {
        ModifierTexte(FDebSel, FFinSel - FDebSel, 2, false, false, stocke);
    }
    PosToXY(FCaret, FFinSel);
    CadrerSurCaret();
    PositionnerCaret();
}

void TColorEdit::SupprimerSelection(bool grouper)
{
    // The start is kept because it is also where the caret belongs once the text is gone.
    const qint32 d = FDebSel;
    ModifierTexte(FDebSel, FFinSel - FDebSel, 1, grouper, false, QString());
    PosToXY(FCaret, d);
    CadrerSurCaret();
    PositionnerCaret();
}

void TColorEdit::SupprimerLigne(int ixl0, bool grouper)
{
    // A negative number stands for the line where the selection starts.
    const int l = ixl0 < 0 ? DebutSelectionXY().y() : ixl0;
    if (l < 0 || l >= Count())
        return;
    FDebSel = XYtoPos(QPoint(0, l));
    // An ordinary line goes up to the start of the next one, with its code and break. The last
    // line loses only its characters, so its line remains, empty.
    FFinSel = l + 1 < Count() ? FLignes.Debut(l + 1) : XYtoPos(QPoint(LengthLine(l), l));
    SupprimerSelection(grouper);
}

void TColorEdit::SupprimerTexte(QPoint ou, qint32 combien, bool grp)
{
    ModifierTexte(XYtoPos(ou), combien, 0, grp, false, QString());
}

// Removes everything as one undoable change. ExecuterTexte then puts back the single empty line
// that an empty text consists of.
void TColorEdit::Vider()
{
    ModifierTexte(1, LongueurText(), 0, false, false, QString());
    FCaret = QPoint(0, 0);
}

void TColorEdit::ColorerFond(int ixligd0, int ixligf0, qint32 cl)
{
    if (LectureSeule || !FCompDoUndo)
        return;
    int d = ixligd0, f = ixligf0;
    // Minus one as the first line means the lines touched by the selection.
    if (ixligd0 == -1) {
        d = DebutSelectionXY().y();
        f = std::max(FinSelectionXY().y(), d);
    }
    const auto rec = std::make_shared<TRecModif>();
    const std::weak_ptr<bool> vivant = FVivant;
    FCompDoUndo->DoAction(
        QStringLiteral("ColorerFond"),
        [this, vivant, rec](TTypeAction t, TDUAction* a, bool& r) {
            r = true;
            if (t != duDELETE && !vivant.expired())
                ExecuterCouleurs(t, a, rec);
        },
        false, 1, qint32(UHandles::HandleDe(rec.get())), d, f, cl, 2);
}

// ---------------------------------------------------------------------------
// Display

void TColorEdit::PositionnerCaret()
{
    if (OnCaretChanged)
        OnCaretChanged(this, FCaret, FInsMode);
    PlacerCaret();
}

void TColorEdit::FixerMetriques(int largeurMoyenne, int hauteurCar, int largeurClient, int hauteurClient)
{
    FCellW = std::max(largeurMoyenne + 2, 1);
    FCellH = std::max(hauteurCar + 1, 1);
    // Half a cell is added to a click, so it goes to the nearest gap between characters instead of
    // the cell it falls in.
    FOffsetClicCarX = FCellW / 2;
    FPgWpix = largeurClient - FMrgG;
    FPgHpix = hauteurClient;
    // A partly visible column counts: with cells of 10, a width of 100 gives 10 columns and 101
    // gives 11.
    PgW = std::max((FPgWpix - 1) / FCellW + 1, 1);
    // Rows are counted more strictly, without a partly visible one: with cells of 10, a height of
    // 101 gives 10 rows and 100 gives 9. InvaliderLignes repaints one row more to make up for it.
    PgH = std::max((hauteurClient - 1) / FCellH, 1);
    MajBarresDefilement();
}

void TColorEdit::SetMargeGauche(int valeur)
{
    FWnum = LargeurTexte(QStringLiteral("9999"));
    // There is always room for a four-digit line number; a value below 20 adds nothing to it.
    FMrgG = valeur >= 20 ? FWnum + valeur : FWnum;
    Repeindre();
}

QPoint TColorEdit::CarPosToPixPos(QPoint CP) const
{
    return QPoint((CP.x() - FHG.x()) * FCellW + FMrgG, (CP.y() - FHG.y()) * FCellH);
}

QPoint TColorEdit::PixToLC(int Xpx, int Ypx) const
{
    // With cells of 10, a margin of 40 and no scrolling, a click at 64 gives column 2 and one at
    // 66 gives column 3. The column may lie beyond the line's end, while the row is kept on an
    // existing line.
    const int x = std::max((Xpx + FOffsetClicCarX - FMrgG) / FCellW + FHG.x(), 0);
    const int y = std::clamp(Ypx / FCellH + FHG.y(), 0, std::max(Count() - 1, 0));
    return QPoint(x, y);
}

QPoint TColorEdit::BornerPoint(QPoint p) const
{
    // Uses the limit set by MajBarresDefilement, so that must have run for the current size.
    return QPoint(std::clamp(p.x(), 0, std::max(MaxScrollX, 0)),
                  std::clamp(p.y(), 0, std::max(Count() - 1, 0)));
}

void TColorEdit::SetHG(QPoint p)
{
    const QPoint ancien = FHG;
    FHG = BornerPoint(p);
    if (FHG != ancien)
        DefilerVue(ancien);
    MajBarresDefilement();
    // An empty selection follows the caret whenever the view is set, even if it did not scroll.
    // Code that moves the caret must therefore set FCaret before it comes here, or the selection
    // is pulled to the old place.
    if (FDebSel == FFinSel)
        FDebSel = FFinSel = PosCaret();
    PositionnerCaret();
}

// Limits the caret to existing rows and to LgMax columns, then scrolls just enough to show it. The
// notification and the placing of the caret come from SetHG at the end.
void TColorEdit::CadrerSurCaret()
{
    const int dernier = std::max(Count() - 1, 0);
    FCaret.setY(std::clamp(FCaret.y(), 0, dernier));
    FCaret.setX(std::clamp(FCaret.x(), 0, LgMax));
    QPoint hg = FHG;
    hg.setY(std::clamp(hg.y(), 0, dernier));
    while (FCaret.x() < hg.x())
        hg.rx() = std::max(hg.x() - 8, 0);
    // Sideways the view moves in steps of 8: with 40 columns and the caret at 50, the origin goes
    // from 0 to 8 and then 16. The test against LgMax ends the loop on very narrow windows.
    while (FCaret.x() >= hg.x() + PgW && hg.x() < LgMax)
        hg.rx() += 8;
    hg.setY(std::min(hg.y(), FCaret.y()));
    // Brings the caret to the last whole row when it is below the view: caret row 30 with 20 rows
    // gives origin 11.
    hg.setY(std::max(hg.y(), FCaret.y() - PgH + 1));
    SetHG(hg);
}

// Puts the caret's line at the top of the view, unlike CadrerSurCaret, which moves as little as
// possible.
void TColorEdit::ScrollInView()
{
    SetHG(QPoint(FHG.x(), FCaret.y()));
    PositionnerCaret();
    Repeindre();
}

void TColorEdit::ChercherCaret()
{
    CadrerSurCaret();
}

void TColorEdit::InvaliderLigne(int l)
{
    InvaliderLignes(l, l);
}

void TColorEdit::InvaliderLignes(int ld, int lf)
{
    Changement(ld, false);
    const int d = std::max(ld, FHG.y());
    // Includes the row below the PgH whole ones, which can be partly visible. Lines out of view
    // are not repainted.
    const int f = std::min(lf, FHG.y() + PgH);
    for (int i = d; i <= f; ++i)
        RepeindreLigne(i);
}

void TColorEdit::InvaliderDepuisLigne(int l)
{
    InvaliderLignes(l, FHG.y() + PgH);
}

void TColorEdit::InvaliderLigneDepuis(int l, int x)
{
    (void)x;
    InvaliderLigne(l);
}

// Gets the line's colours from the handler, or waits for them if there is none, then lays the
// search marks over them. The marks must come last, because they are written into the same colour
// runs.
void TColorEdit::ColorierLigne(int li, const QString& texte, TObjCEd* objprec, TObjCEd* obj)
{
    if (!obj)
        return;
    if (OnColorLigne)
        OnColorLigne(this, li, texte, obj, objprec);
    else
        obj->AttendreCouleurs();
    // The old matches are cleared even when no search is active, so a line never keeps marks data
    // from an earlier search.
    obj->nbmatch = 0;
    obj->datamatch.clear();
    if (RechercherTexte.isEmpty() || texte.trimmed().isEmpty())
        return;
    // RechercherTexte was already put in capitals by Rechercher, so only the line needs
    // converting.
    const QString ligne = RechercherMinEqMaj ? texte.toUpper() : texte;
    const qsizetype lg = RechercherTexte.size();
    std::vector<qsizetype> positions;
    qsizetype p = 0;
    while ((p = ligne.indexOf(RechercherTexte, p)) >= 0) {
        // A whole word is bounded here by blanks or the ends of the line only, not by the wider
        // set of EstSeparateur.
        const bool avantOk = p == 0 || ligne.at(p - 1) == u' ';
        const bool apresOk = p + lg >= ligne.size() || ligne.at(p + lg) == u' ';
        if (!RechercherMotEntier || (avantOk && apresOk)) {
            positions.push_back(p);
            ++obj->nbmatch;
            // Columns are noted from 1, each followed by a tab. Searching whole words for "ab" in
            // "ab cab ab" gives two matches and the columns 1 and 8.
            obj->datamatch += QString::number(p + 1) + u'\t';
            // Matches do not overlap: after a hit the search goes on behind it, after a refused
            // one only a character further.
            p += lg;
        } else {
            ++p;
        }
    }
    if (positions.empty())
        return;
    std::vector<int> ix = DeplierRuns(obj->CarClr);
    // Characters without a colour run get index 32, so that a mark can be set anywhere on the
    // line.
    if (ix.size() < std::size_t(texte.size()))
        ix.resize(std::size_t(texte.size()), 32);
    for (qsizetype d : positions)
        for (qsizetype k = d; k < d + lg && k < qsizetype(ix.size()); ++k)
            ix[std::size_t(k)] = FIndexCouleurRecherche;
    obj->CarClr = PlierRuns(ix);
}

// Stores the search for later repaints and marks all lines at once. An empty text removes the
// match lists, since ColorierLigne clears them before it looks at the text.
void TColorEdit::Rechercher(const QString& texte, bool MinEqMaj, bool MotEntier, int IndexCouleur)
{
    RechercherTexte = MinEqMaj ? texte.toUpper() : texte;
    RechercherMinEqMaj = MinEqMaj;
    RechercherMotEntier = MotEntier;
    FIndexCouleurRecherche = IndexCouleur;
    TObjCEd* prec = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TObjCEd* o = GetObject(i);
        ColorierLigne(i, GetItem(i), prec, o);
        prec = o;
    }
    Repeindre();
}

void TColorEdit::ColorierLigneDuCaret()
{
    const int y = FCaret.y();
    if (y < 0 || y >= Count())
        return;
    ColorierLigne(y, GetItem(y), y > 0 ? GetObject(y - 1) : nullptr, GetObject(y));
    RepeindreLigne(y);
}

QPoint TColorEdit::FindText(const QString& StrRech, qint32 PosDepart, qint32 PosFin, int Options)
{
    if (StrRech.isEmpty() || Count() == 0)
        return QPoint(-1, -1);
    // Equal positions mean a search to the end of the text.
    if (PosDepart == PosFin)
        PosFin = PosFinTxt();
    QPoint d(0, 0), f = XYfin();
    PosToXY(d, PosDepart);
    PosToXY(f, PosFin);
    const bool sensible = Options & stComparMinusc;
    const QString cherche = sensible ? StrRech : StrRech.toUpper();
    for (int y = d.y(); y <= f.y() && y < Count(); ++y) {
        const QString ligne = GetItem(y);
        // The end is cut before the start is removed, because f.x() counts columns of the whole
        // line. The start offset is added back to the hit later. Each line is searched alone, so a
        // match can't span a line break.
        QString t = y == f.y() ? ligne.left(f.x()) : ligne;
        const int decal = y == d.y() ? d.x() : 0;
        t = t.mid(decal);
        if (!sensible)
            t = t.toUpper();
        const qsizetype p = t.indexOf(cherche);
        if (p < 0)
            continue;
        if (Options & stMotEntier) {
            const qsizetype apres = decal + p + cherche.size();
            // Read from the whole line and not from the cut text, so a word that runs on past
            // PosFin is not taken for complete. The line's end counts as a blank.
            const QChar c = apres < ligne.size() ? ligne.at(apres) : QChar(u' ');
            if (!EstSeparateur(c))
                continue;
        }
        return QPoint(int(decal + p), y);
    }
    return QPoint(-1, -1);
}

void TColorEdit::SetIxCouleurForcee(int ixligd0, int ixligf0, int ixclr1)
{
    // Minus one as the last line means the end of the text. Index 0 is the value that
    // ComposerLigne reads as no forced colour.
    const int f = ixligf0 == -1 ? Count() - 1 : std::min(ixligf0, Count() - 1);
    if (f < ixligd0)
        return;
    for (int i = std::max(ixligd0, 0); i <= f; ++i)
        GetObject(i)->IxCouleurForcee1 = ixclr1;
    Repeindre();
}

void TColorEdit::SupprimerCouleursForcees()
{
    for (int i = 0; i < Count(); ++i)
        if (TObjCEd* o = ObjetLigne(i))
            o->IxCouleurForcee1 = 0;
    Repeindre();
}

std::vector<qint32> TColorEdit::RecenserCouleursFond()
{
    std::vector<qint32> r;
    for (int i = 0; i < Count(); ++i)
        if (TObjCEd* o = ObjetLigne(i);
            o && o->CoulFond != 0 && std::find(r.begin(), r.end(), o->CoulFond) == r.end())
            r.push_back(o->CoulFond);
    return r;
}

// Index 0 is the selection and 1 to 32 are entries of the colour table, stored from 0, so index 32
// reads entry 31. Other values go to the extra colour function if there is one, otherwise to the
// editor's font and brush colours.
TTxtColor TColorEdit::CouleursIndex(int ix) const
{
    TTxtColor c;
    if (ix == 0) {
        c.Clr = clTexteSurbrillance;
        c.BkClr = clSurbrillance;
    } else if (ix >= 1 && ix <= 32) {
        if (PTableCouleurs)
            return (*PTableCouleurs)[std::size_t(ix - 1)];
        c.Clr = clTexteFenetre;
        c.BkClr = 0;
    } else if (ProcExtraClrs) {
        ProcExtraClrs(ix, c);
    } else {
        c.Clr = CouleurPolice;
        c.BkClr = CouleurBrosse;
    }
    return c;
}

qint32 TColorEdit::FondParDefaut() const
{
    return PCouleurFond ? *PCouleurFond : clFenetre;
}

// Builds what has to be drawn for one line: background, margin and runs of equal colour within the
// view. It may be called for a row beyond the text, which yields only the default background.
TLigneAffichee TColorEdit::ComposerLigne(int ligne)
{
    TLigneAffichee L;
    L.Ligne = ligne;
    L.Existe = ligne >= 0 && ligne < Count();
    L.Fond = FondParDefaut();
    if (!L.Existe)
        return L;
    TObjCEd* o = GetObject(ligne);
    const int force = o->IxCouleurForcee1;
    // A forced colour wins over the line's own background, which wins over the default.
    if (force)
        L.Fond = CouleursIndex(force).BkClr;
    else if (o->CoulFond != 0)
        L.Fond = o->CoulFond;
    if (FMrgG > 0) {
        L.Numero = QString::asprintf("%4d", ligne + 1);
        for (QChar c : o->MrgImgs)
            if (c.isDigit())
                L.Icones += c;
    }
    const QString texte = GetItem(ligne);
    // Only the columns the line reaches are drawn.
    const int n = std::min(LgMax, int(texte.size()));
    // Columns count from 1 in this table, so entry 0 is unused. Every column starts with index 1,
    // which stays where the colour runs are too short.
    std::vector<int> ix(std::size_t(n) + 1, 1);
    // A forced line skips both its character colours and the selection, so selected text on it
    // looks like the rest.
    if (!force) {
        if (OnColorLigne)
            ColorierLigne(ligne, texte, ligne > 0 ? GetObject(ligne - 1) : nullptr, o);
        else
            o->AttendreCouleurs();
        o->NumChg = Fcodechgt;
        int col = 1;
        for (qsizetype i = 0; i + 1 < o->CarClr.size() && col <= n; i += 2) {
            const int lg = o->CarClr.at(i).unicode();
            const int c = o->CarClr.at(i + 1).unicode();
            for (int k = 0; k < lg && col <= n; ++k, ++col)
                if (ix[std::size_t(col)] == 1)
                    ix[std::size_t(col)] = c;
        }
        // Selection over the colours: index 0.
        const QPoint sd = DebutSelectionXY(), sf = FinSelectionXY();
        if (FFinSel > FDebSel && ligne >= sd.y() && ligne <= sf.y()) {
            const int c0 = ligne == sd.y() ? sd.x() : 0;
            // On the lines inside the selection the whole width is taken; the loop below stops at
            // the last character. The end column itself is not selected.
            const int c1 = ligne == sf.y() ? sf.x() : LgMax;
            for (int c = c0; c < c1 && c < n; ++c)
                ix[std::size_t(c + 1)] = 0;
        }
    }
    const TTxtColor entreeForcee = force ? CouleursIndex(force) : TTxtColor();
    // Never exceeds the length of the line, which keeps the reads of ix within its bounds.
    const int c1 = std::min({FHG.x() + PgW, LgMax, int(texte.size())});
    for (int col = FHG.x() + 1; col <= c1;) {
        const int k = ix[std::size_t(col)];
        int fin = col;
        while (fin + 1 <= c1 && ix[std::size_t(fin + 1)] == k)
            ++fin;
        TSegmentAffiche s;
        s.Colonne = col - 1;
        s.Texte = texte.mid(col - 1, fin - col + 1);
        s.Couleurs = force ? entreeForcee : CouleursIndex(k);
        const qint32 bk = s.Couleurs.BkClr;
        // Black, white and the window colour count as no background of their own, so the line's
        // background shows through.
        if (bk == clNoir || bk == clBlanc || bk == clFenetre)
            s.Couleurs.BkClr = L.Fond;
        L.Segments.push_back(s);
        col = fin + 1;
    }
    return L;
}

void TColorEdit::MajBarresDefilement()
{
    // A page is one row less than the view, so one row of context stays visible. Sideways the
    // range depends on LgMax and not on the longest line.
    PgScrollY = std::max(PgH - 1, 1);
    MaxScrollY = std::max(Count() - 1, 0);
    PgScrollX = std::max(PgW - 1, 1);
    MaxScrollX = std::max(LgMax - PgW, 0);
    MajBarres();
}

void TColorEdit::BarreVerticale(int position)
{
    SetHG(QPoint(FHG.x(), position));
    Repeindre();
}

void TColorEdit::BarreHorizontale(int position)
{
    SetHG(QPoint(position, FHG.y()));
    Repeindre();
}

void TColorEdit::Roulette(int delta)
{
    FCumulRoulette += delta;
}

void TColorEdit::RouletteMinuterie()
{
    // Wheel movement adds up in Roulette until it makes a whole row. With rows of 16, a total of
    // 120 scrolls 7 rows up, and the rest is dropped.
    const int n = FCumulRoulette / FCellH;
    if (n == 0)
        return;
    FCumulRoulette = 0;
    SetHG(QPoint(FHG.x(), FHG.y() - n));
    Repeindre();
}

// ---------------------------------------------------------------------------
// Selection and caret

QPoint TColorEdit::DebutSelectionXY() const
{
    QPoint p(0, 0);
    PosToXY(p, FDebSel);
    return p;
}

QPoint TColorEdit::FinSelectionXY() const
{
    QPoint p = DebutSelectionXY();
    PosToXY(p, FFinSel);
    return p;
}

void TColorEdit::SetDebutSelection(QPoint p)
{
    // The caret is the fixed end. A point behind it leaves an empty selection at that point rather
    // than a reversed one; SetFinSelection does the same for a point before it.
    FDebSel = FFinSel = PosCaret();
    FDebSel = XYtoPos(p);
    if (FFinSel < FDebSel)
        FFinSel = FDebSel;
    Repeindre();
}

void TColorEdit::SetFinSelection(QPoint p)
{
    FDebSel = FFinSel = PosCaret();
    FFinSel = XYtoPos(p);
    if (FDebSel > FFinSel)
        FDebSel = FFinSel;
    Repeindre();
}

void TColorEdit::SetLongueurSelection(qint32 n)
{
    // A negative length counts as zero, and the end stays within the text unless the start is
    // already beyond it.
    FFinSel = std::clamp(FDebSel + std::max(n, 0), FDebSel, std::max(LongueurText(), FDebSel));
    Repeindre();
}

void TColorEdit::SelectionnerTout()
{
    FDebSel = 1;
    FFinSel = XYtoPos(XYfin());
    Repeindre();
}

void TColorEdit::SelectionnerLignes(int ld0, int lf0)
{
    FDebSel = XYtoPos(QPoint(0, ld0));
    // Stops at the last line's characters, without its code and break. The maximum keeps the end
    // from falling before the start if the lines are given in reverse.
    FFinSel = std::max(XYtoPos(QPoint(LengthLine(lf0), lf0)), FDebSel);
    Repeindre();
}

qint32 TColorEdit::PosCaret() const
{
    return XYtoPos(FCaret);
}

void TColorEdit::SetPosCaret(qint32 p)
{
    // The first position is 1, so anything lower also goes to the top.
    if (p < 2)
        FCaret = QPoint(0, 0);
    else
        PosToXY(FCaret, p);
    PositionnerCaret();
}

void TColorEdit::SetPosCaretXY(QPoint p)
{
    FCaret = p;
    CadrerSurCaret();
    PositionnerCaret();
}

void TColorEdit::PousserCaret(qint32 delta)
{
    SetPosCaret(PosCaret() + delta);
}

void TColorEdit::DeplacerCaretXY(int dX, int dY)
{
    SetPosCaretXY(FCaret + QPoint(dX, dY));
}

QString TColorEdit::MotSousCurseur(const QString& carsep, bool invcarsep) const
{
    const QString t = GetItem(FCaret.y());
    // With invcarsep false, carsep lists the characters that end a word; with true, it lists the
    // only ones allowed in it. Blanks and control characters are outside in both cases.
    const auto dans = [&](QChar c) { return c.unicode() >= 33 && (carsep.contains(c) == invcarsep); };
    const int x = FCaret.x();
    if (x >= t.size() || !dans(t.at(x)))
        return QString();
    int d = x, f = x;
    while (d > 0 && dans(t.at(d - 1)))
        --d;
    while (f + 1 < t.size() && dans(t.at(f + 1)))
        ++f;
    return t.mid(d, f - d + 1);
}

void TColorEdit::SetNbEspacesDecalageBloc(int n)
{
    if (n >= 1 && n <= 49)
        FNbEspacesDecalageBloc = n;
}

// ---------------------------------------------------------------------------
// Clipboard and blocks

void TColorEdit::CopierPP()
{
    // After Ctrl+K, a copy command applies to the persistent block: the selection is duplicated at
    // the caret and the clipboard is left alone. CollerPP has the matching case, which moves the
    // block.
    if (ctrlK == 1) {
        ctrlK = 0;
        CopierBlocPersistant();
        return;
    }
    if (LongueurSelection() == 0)
        return;
    QString texte, bloc;
    TextesCopie(DebutSelectionXY(), FinSelectionXY(), texte, bloc);
    // The selection is offered as plain text and in the editor's own format, which CollerPP
    // prefers when it is present.
    KQZR::Utils::EcrirePressePapiers(QStringLiteral("text/plain"), texte.toUtf8(), true);
    KQZR::Utils::EcrirePressePapiers(FormatPPColorEdit, bloc.toUtf8(), false);
}

void TColorEdit::CouperPP()
{
    if (LectureSeule || LongueurSelection() == 0)
        return;
    CopierPP();
    SupprimerSelection(false);
}

bool TColorEdit::PeutColler() const
{
    return !KQZR::Utils::LirePressePapiers(FormatPPColorEdit).isEmpty() ||
           !KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain")).isEmpty();
}

void TColorEdit::CollerPP()
{
    if (ctrlK == 1) {
        ctrlK = 0;
        DeplacerBlocPersistant();
        return;
    }
    if (LectureSeule)
        return;
    const QString bloc = QString::fromUtf8(KQZR::Utils::LirePressePapiers(FormatPPColorEdit));
    QString stocke;
    if (!bloc.isEmpty())
        stocke = TexteAColler(bloc, true);
    else
        stocke = TexteAColler(QString::fromUtf8(KQZR::Utils::LirePressePapiers(QStringLiteral("text/plain"))),
                              false);
    if (stocke.isEmpty())
        return;
    FDebSel = FFinSel = PosCaret();
    const int lg = LengthLine(FCaret.y());
    // Same filling with blanks as in InsertText when the caret is beyond the line's end.
    if (FCaret.x() > lg)
        stocke = QString(FCaret.x() - lg, u' ') + stocke;
    ModifierTexte(PosCaret(), 0, 2, false, false, stocke);
    PosToXY(FCaret, FFinSel);
    CadrerSurCaret();
    PositionnerCaret();
    if (OnAfterPaste)
        OnAfterPaste(this);
}

void TColorEdit::CopierBlocPersistant()
{
    CopierDeplacerBloc(true);
}

void TColorEdit::DeplacerBlocPersistant()
{
    CopierDeplacerBloc(false);
}

void TColorEdit::CopierDeplacerBloc(bool copier)
{
    if (LectureSeule || LongueurSelection() == 0)
        return;
    const qint32 d = FDebSel, n = FFinSel - FDebSel;
    const qint32 caret = PosCaret();
    // A block moved into itself stays where it is.
    if (!copier && caret > d && caret < d + n)
        return;
    QString bloc = FLignes.Mid(d, n);
    // A copy gets empty codes, as two lines must not refer to the same object. A moved block keeps
    // its codes, so its lines keep their objects.
    if (copier)
        bloc = CodesVides(bloc);
    const int lg = LengthLine(FCaret.y());
    bool grp = false;
    qint32 pos = caret;
    if (FCaret.x() > lg) {
        ModifierTexte(caret, 0, 0, false, false, QString(FCaret.x() - lg, u' '));
        // The blanks just inserted move the insertion point from the line's end to the caret's
        // column. The block then joins this change, so a single undo removes both.
        pos = caret + (FCaret.x() - lg);
        grp = true;
    }
    const QPoint caretAvant = FCaret;
    ModifierTexte(pos, 0, 2, grp, false, bloc);
    if (!copier) {
        const int lignesBloc = int(bloc.count(CRLF));
        // The block is inserted first and its original removed after, both in one undo step. An
        // original before the insertion point is still at d, and removing it raises the caret's
        // row by as many lines as the block has breaks.
        if (d < pos) {
            ModifierTexte(d, n, 0, true, false, QString());
            FCaret = QPoint(caretAvant.x(), caretAvant.y() - lignesBloc);
        } else {
            ModifierTexte(d + qint32(bloc.size()), n, 0, true, false, QString());
        }
    }
    Changement(0, true);
    CadrerSurCaret();
    PositionnerCaret();
}

void TColorEdit::BlocDecalerLignes(int nbdec)
{
    if (LectureSeule || !FCompDoUndo || nbdec == 0)
        return;
    const QPoint sd = DebutSelectionXY(), sf = FinSelectionXY();
    const int ld = sd.y();
    int lf = sf.y();
    // A selection that ends at the start of a line does not include that line.
    if (lf > ld && sf.x() == 0)
        --lf;
    // Only the first real change opens an undo step and the others join it. Lines without leading
    // blanks are skipped without using up this flag.
    bool premier = true;
    for (int l = ld; l <= lf; ++l) {
        // Asked again for every line, because each shift moves the lines below.
        const qint32 p = FLignes.Debut(l);
        if (nbdec > 0) {
            ModifierTexte(p, 0, 1, !premier, false, QString(nbdec, u' '), QStringLiteral("décaler bloc"));
        } else {
            // Takes only blanks: a shift of -4 on a line with 2 leading blanks removes 2.
            const int n = std::min(BlancsDeTete(GetItem(l)), -nbdec);
            if (n == 0)
                continue;
            ModifierTexte(p, n, 1, !premier, false, QString(), QStringLiteral("décaler bloc"));
        }
        premier = false;
    }
    // Each change emptied the selection, so the lines are selected again and the command can be
    // repeated.
    SelectionnerLignes(ld, lf);
}

// ---------------------------------------------------------------------------
// Keyboard

void TColorEdit::RognerFinLigne(int ligne)
{
    const QString t = GetItem(ligne);
    int n = int(t.size());
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    if (n == t.size())
        return;
    // An undo step of its own: left out of the history it would shift the later records.
    ModifierTexte(XYtoPos(QPoint(n, ligne)), qint32(t.size()) - n, 0, false, false, QString());
}

QPoint TColorEdit::MotPrecedent() const
{
    const int y = std::min(FCaret.y(), Count() - 1);
    if (FCaret.x() == 0)
        return y > 0 ? QPoint(LengthLine(y - 1), y - 1) : QPoint(0, 0);
    const QString t = GetItem(y);
    int x = std::min(FCaret.x(), int(t.size()));
    // Goes back over separators, then over the word: in "ab, cd" column 4 leads to column 0. From
    // the start of a line it goes to the end of the previous one.
    while (x > 0 && EstSeparateur(t.at(x - 1)))
        --x;
    while (x > 0 && !EstSeparateur(t.at(x - 1)))
        --x;
    return QPoint(x, y);
}

QPoint TColorEdit::MotSuivant() const
{
    const int y = FCaret.y();
    const QString t = GetItem(y);
    if (FCaret.x() >= t.size())
        return y + 1 < Count() ? QPoint(0, y + 1) : FCaret;
    int x = FCaret.x();
    // Finishes the current word, then skips the separators: in "ab, cd" column 0 leads to column
    // 4. At the end of the last line the caret stays.
    while (x < t.size() && !EstSeparateur(t.at(x)))
        ++x;
    while (x < t.size() && EstSeparateur(t.at(x)))
        ++x;
    return QPoint(x, y);
}

// Last step of the keyboard moves. The old caret position tells which end of the selection is
// being extended, so FCaret may only change after the selection is done.
void TColorEdit::AppliquerDeplacement(QPoint cible, bool shift)
{
    cible.setY(std::clamp(cible.y(), 0, std::max(Count() - 1, 0)));
    cible.setX(std::clamp(cible.x(), 0, LgMax));
    const qint32 pc = PosCaret();
    const qint32 pt = XYtoPos(cible);
    if (shift) {
        // A caret at neither end has no fixed end opposite it, so the selection starts again from
        // the caret.
        if (pc != FDebSel && pc != FFinSel)
            FDebSel = FFinSel = pc;
        if (FDebSel == FFinSel) {
            if (pt > pc)
                FFinSel = pt;
            else
                FDebSel = pt;
        } else {
            if (pc == FFinSel)
                FFinSel = pt;
            else
                FDebSel = pt;
            // The moving end may cross the fixed one: with 10 to 15 selected and the caret at 15,
            // a move to 8 gives 8 to 10.
            if (FDebSel > FFinSel)
                std::swap(FDebSel, FFinSel);
        }
    } else if (!BlocPersistant) {
        FDebSel = FFinSel = pt;
    }
    FCaret = cible;
    CadrerSurCaret();
    MajBarresDefilement();
    Repeindre();
    PositionnerCaret();
}

// Returns true if the key was dealt with here. Character keys without Ctrl return false and are
// entered through Frapper.
bool TColorEdit::ToucheEnfoncee(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool modificateur = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
                              key == Qt::Key_AltGr || key == Qt::Key_Meta;
    if (key == Qt::Key_Control)
        return false;
    // ctrlK is 0 at rest, 1 after Ctrl+K while the second key is awaited, and 2 once that key has
    // been used. The value 2 makes Frapper swallow the key's character; if none came, the next key
    // clears it here.
    if (ctrlK == 2)
        ctrlK = 0;
    if (ctrlK == 1) {
        if (modificateur)
            return false;
        switch (key) {
        case Qt::Key_C:
            CopierBlocPersistant();
            break;
        case Qt::Key_V:
            DeplacerBlocPersistant();
            break;
        case Qt::Key_I:
            BlocDecalerLignes(FNbEspacesDecalageBloc);
            break;
        case Qt::Key_U:
            BlocDecalerLignes(-FNbEspacesDecalageBloc);
            break;
        case Qt::Key_Y:
            SupprimerSelection(false);
            break;
        default:
            break;
        }
        ctrlK = 2;
        return true;
    }
    QPoint cible = FCaret;
    const int y = FCaret.y();
    if (ctrl) {
        switch (key) {
        case Qt::Key_Home:
            cible = QPoint(0, 0);
            SetHG(QPoint(0, 0));
            break;
        case Qt::Key_End: {
            const int dernier = Count() - 1;
            // Trailing blanks go before the length is read, or the caret would end up beyond the
            // trimmed line.
            RognerFinLigne(dernier);
            const int lg = LengthLine(dernier);
            cible = QPoint(lg, dernier);
            // Set before the view, because SetHG reports the caret and pulls an empty selection to
            // it.
            FCaret = cible;
            SetHG(QPoint(lg - PgW + 1, dernier - PgH + 1));
            break;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            SetHG(QPoint(FHG.x(), FHG.y() + (key == Qt::Key_Up ? -1 : 1)));
            Repeindre();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (shift) {
                BlocDecalerLignes(key == Qt::Key_Left ? -1 : 1);
                return true;
            }
            cible = key == Qt::Key_Left ? MotPrecedent() : MotSuivant();
            break;
        case Qt::Key_Insert:
        case Qt::Key_C:
            CopierPP();
            return true;
        case Qt::Key_A:
            SelectionnerTout();
            return true;
        case Qt::Key_K:
            if (BlocPersistant)
                ctrlK = 1;
            return true;
        case Qt::Key_V:
            CollerPP();
            return true;
        case Qt::Key_X:
            CouperPP();
            return true;
        case Qt::Key_Z:
            if (FCompDoUndo && !LectureSeule)
                FCompDoUndo->UndoAction();
            return true;
        default:
            return false;
        }
        AppliquerDeplacement(cible, false);
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        FFinSel = FDebSel;
        Repeindre();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int d = key == Qt::Key_PageUp ? -PgScrollY : PgScrollY;
        // Caret and view move by the same number of rows, so the caret keeps its place in the
        // window unless a limit is met.
        cible.ry() += d;
        SetHG(QPoint(FHG.x(), FHG.y() + d));
        break;
    }
    case Qt::Key_Home:
        cible.setX(0);
        break;
    case Qt::Key_End:
        RognerFinLigne(y);
        cible.setX(LengthLine(y));
        break;
    case Qt::Key_Left:
        if (FCaret.x() > 0)
            cible.rx() -= 1;
        else if (y > 0)
            cible = QPoint(LengthLine(y - 1), y - 1);
        break;
    case Qt::Key_Right:
        // With CurDSansLimite the caret runs on beyond the line's end, up to the limit in
        // AppliquerDeplacement. Otherwise it wraps to the next line.
        if (CurDSansLimite)
            cible.rx() += 1;
        else if (FCaret.x() >= LengthLine(y) || FCaret.x() >= LgMax) {
            if (y + 1 < Count())
                cible = QPoint(0, y + 1);
        } else {
            cible.rx() += 1;
        }
        break;
    case Qt::Key_Up:
        cible.ry() -= 1;
        break;
    case Qt::Key_Down:
        cible.ry() += 1;
        break;
    case Qt::Key_Insert:
        if (shift) {
            CollerPP();
        } else {
            FInsMode = !FInsMode;
            // The point (-1, -1) tells the handler that only the insert mode has changed.
            if (OnCaretChanged)
                OnCaretChanged(this, QPoint(-1, -1), FInsMode);
        }
        return true;
    case Qt::Key_Delete:
        if (shift) {
            CouperPP();
            return true;
        }
        // Delete is done as a step to the right followed by a Backspace, so it shares Frapper's
        // rules. At a line's end the step goes to the next line, which makes the Backspace join
        // the two. At the end of the text there is nothing to remove.
        if (FCaret.x() == LengthLine(y) && y + 1 < Count()) {
            FCaret = QPoint(0, y + 1);
        } else if (FCaret.x() >= LengthLine(y) && y + 1 >= Count()) {
            return true;
        } else {
            FCaret.rx() += 1;
        }
        Frapper(QChar(8), Qt::NoModifier);
        return true;
    case Qt::Key_F1:
        if (OnHelpRequest)
            OnHelpRequest(this);
        return true;
    default:
        return false;
    }
    AppliquerDeplacement(cible, shift);
    return true;
}

void TColorEdit::ToucheRelachee(int key)
{
    if (key == Qt::Key_F1 && OnHelpRequest)
        OnHelpRequest(this);
}

void TColorEdit::Frapper(QChar c, Qt::KeyboardModifiers mods)
{
    // Ctrl alone belongs to the commands of ToucheEnfoncee. Ctrl with Alt passes, because AltGr
    // characters can arrive that way.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return;
    if (ctrlK != 0) {
        if (ctrlK == 2)
            ctrlK = 0;
        return;
    }
    // Called before the read-only test, so the handler is also told of characters that are not
    // entered.
    if (OnKeyPress)
        OnKeyPress(this, c);
    if (c.isNull() || LectureSeule || !FCompDoUndo)
        return;
    bool grp = false;
    if (LongueurSelection() > 0 && !BlocPersistant) {
        // Typing over a selection is two changes. The removal opens the step and grp makes the
        // next change join it, so one undo brings the old text back. For Backspace the removal is
        // all there is to do.
        SupprimerSelection(false);
        grp = true;
        if (c.unicode() == 8) {
            CadrerSurCaret();
            PositionnerCaret();
            return;
        }
    }
    const int y = FCaret.y();
    const int lg = LengthLine(y);
    const ushort u = c.unicode();
    // Marks the changes made below as typing, which lets the following character continue the
    // record even after a replaced selection. The destructor clears the mark on the early returns
    // too.
    struct TFrappe
    {
        bool& f;
        explicit TFrappe(bool& b) : f(b) { f = true; }
        ~TFrappe() { f = false; }
    } frappe(FFrappeEnCours);
    if (u == 8) {
        if (FCaret.x() > 0) {
            // Beyond the line's end there is no character to remove, so the caret just moves left.
            if (FCaret.x() <= lg)
                ModifierTexte(XYtoPos(QPoint(FCaret.x() - 1, y)), 1, 0, grp, !grp, QString());
            FCaret.rx() -= 1;
        } else if (y > 0 && LengthLine(y - 1) + lg < LgMax) {
            const int lgPrec = LengthLine(y - 1);
            // The previous line's code and line break go: the joined line keeps the lower object.
            ModifierTexte(FLignes.Debut(y) - LgCode - 2, LgCode + 2, 0, grp, !grp, QString());
            FCaret = QPoint(lgPrec, y - 1);
        }
    } else if (u == 9) {
        int n, pos;
        if (FCaret.x() <= lg) {
            // Fills up to the next multiple of 8: 3 blanks from column 5, 8 from column 8. Beyond
            // the end the gap is included: a line of 6 with the caret at 10 gets 10 blanks and
            // ends at 16.
            n = 8 - FCaret.x() % 8;
            pos = FCaret.x();
        } else {
            n = (FCaret.x() / 8 + 1) * 8 - lg;
            pos = lg;
        }
        if (lg + n > LgMax)
            return;
        ModifierTexte(XYtoPos(QPoint(pos, y)), 0, 0, grp, !grp, QString(n, u' '));
        FCaret.setX(pos + n);
    } else if (u == 13) {
        TObjCEd* o = GetObject(y);
        // The inserted code and break close the upper part, while the lower part keeps the code
        // already at the line's end. So the upper part gets this new object, made from the saved
        // text of the old one, and the lower part keeps the old object.
        TObjCEd* nouveau = CreerObjetLigne(o->SaveToString());
        // With IndenterTexte the new line starts with as many blanks as the current one, and the
        // caret is placed behind them.
        const int retrait = IndenterTexte ? BlancsDeTete(GetItem(y)) : 0;
        const QString code = KQZR::StringUtils::PtrVersHex(UHandles::HandleDe(nouveau));
        ModifierTexte(XYtoPos(QPoint(std::min(FCaret.x(), lg), y)), 0, 0, grp, !grp,
                      code + CRLF + QString(retrait, u' '));
        FCaret = QPoint(retrait, y + 1);
    } else if (u >= 32 && u <= 255) {
        QString piece;
        int nbsupp = 0;
        int pos = FCaret.x();
        if (FCaret.x() > lg) {
            piece = QString(FCaret.x() - lg, u' ');
            pos = lg;
        } else if (!FInsMode && FCaret.x() < lg) {
            nbsupp = 1;
        }
        piece += c;
        if (pos + piece.size() > LgMax)
            return;
        ModifierTexte(XYtoPos(QPoint(pos, y)), nbsupp, 0, grp, !grp, piece);
        FCaret.rx() += 1;
    } else {
        return;
    }
    // The end positions are recomputed after the caret has moved, so the next character finds no
    // selection to replace.
    if (!BlocPersistant)
        FDebSel = FFinSel = PosCaret();
    CadrerSurCaret();
    MajBarresDefilement();
    PositionnerCaret();
}

// ---------------------------------------------------------------------------
// Mouse

void TColorEdit::SelectionnerMotDoubleClic()
{
    const QString t = GetItem(FCaret.y());
    const int x = std::min(FCaret.x(), int(t.size()));
    // Looks at the character left of the caret, as a click goes to the nearest gap between
    // characters. A double click at the very start of a line selects nothing.
    if (x == 0 || !EstCarMot(t.at(x - 1)))
        return;
    int d = x - 1;
    while (d > 0 && EstCarMot(t.at(d - 1)))
        --d;
    int f = x;
    while (f < t.size() && EstCarMot(t.at(f)))
        ++f;
    FDebSel = XYtoPos(QPoint(d, FCaret.y()));
    FFinSel = XYtoPos(QPoint(f, FCaret.y()));
    Repeindre();
}

void TColorEdit::SourisEnfoncee(QPoint px, Qt::MouseButton bouton, bool doubleClic,
                                Qt::KeyboardModifiers mods)
{
    (void)mods;
    if (!PeutPrendreFocus())
        return;
    // A press in the margin is only noted; the action follows in SourisRelachee if the button is
    // also released there. The 5 pixels next to the text count as text.
    if (px.x() < FMrgG - 5) {
        clicmarge = true;
        return;
    }
    clicmarge = false;
    PrendreFocus();
    FCaret = PixToLC(px.x(), px.y());
    CadrerSurCaret();
    PositionnerCaret();
    if (bouton == Qt::RightButton)
        return;
    if (doubleClic) {
        SelectionnerMotDoubleClic();
        return;
    }
    const qint32 p = PosCaret();
    FDebMsSel = p;
    LCMouseDown = FCaret;
    // A press inside the selection may start a drag, so the selection has to stay. Elsewhere it
    // starts a new one, with FDebMsSel as its fixed end.
    if (FFinSel > FDebSel && p >= FDebSel && p < FFinSel) {
        ClicDansSelection = true;
    } else {
        ClicNormal = true;
        FDebSel = FFinSel = p;
    }
    Repeindre();
}

void TColorEdit::SourisDeplacee(QPoint px, Qt::MouseButtons boutons)
{
    if (!(boutons & Qt::LeftButton) || clicmarge)
        return;
    const QPoint cell = PixToLC(px.x(), px.y());
    // Movement within one cell is ignored, so a slightly shaky click does not become a drag.
    if (cell == FCaret)
        return;
    if (ClicDansSelection) {
        if (!FDragging) {
            FDragging = true;
            CurseurGlisser(true);
        }
    } else if (ClicNormal) {
        const qint32 p = XYtoPos(cell);
        // The fixed end and the mouse are put in order, so selecting backwards works as well as
        // forwards.
        FDebSel = std::min(FDebMsSel, p);
        FFinSel = std::max(FDebMsSel, p);
    }
    FCaret = cell;
    CadrerSurCaret();
    Repeindre();
    PositionnerCaret();
}

void TColorEdit::SourisRelachee(QPoint px, Qt::MouseButton bouton, Qt::KeyboardModifiers mods,
                                bool surEditeur)
{
    (void)bouton;
    if (clicmarge && px.x() < FMrgG - 5) {
        const int ligne = PixToLC(px.x(), px.y()).y();
        TObjCEd* o = GetObject(ligne);
        QString avant, apres;
        if (OnClicMarge && o)
            OnClicMarge(ligne, o, avant, apres);
        // Only a click that changed the object's text becomes an undo step.
        if (avant != apres && FCompDoUndo && !LectureSeule) {
            const auto rec = std::make_shared<TRecModif>();
            const std::weak_ptr<bool> vivant = FVivant;
            // ExecuterObjet takes the line from the caret when the action runs, so this must come
            // first.
            FCaret.setY(ligne);
            FCompDoUndo->DoAction(
                QStringLiteral("clic marge"),
                [this, vivant, rec](TTypeAction t, TDUAction* a, bool& r) {
                    r = true;
                    if (t != duDELETE && !vivant.expired())
                        ExecuterObjet(t, a, rec);
                },
                false, 1, qint32(UHandles::HandleDe(rec.get())), 0, 0, 0, 1,
                KQZR::StringUtils::PtrVersHex(UHandles::HandleDe(o)) + CRLF + avant + CRLF + apres);
        }
    } else if (FDragging) {
        const QPoint cell = PixToLC(px.x(), px.y());
        const qint32 p = XYtoPos(cell);
        // A drop counts only outside the dragged selection and on an existing line. Ctrl makes it
        // a copy; otherwise the block moves.
        if (surEditeur && cell.y() < Count() && (p < FDebSel || p >= FFinSel)) {
            FCaret = cell;
            CopierDeplacerBloc(mods & Qt::ControlModifier);
        }
    }
    if (FDragging)
        CurseurGlisser(false);
    // All the mouse flags are cleared whatever happened, so the next press starts afresh.
    clicmarge = ClicNormal = ClicDansSelection = FDragging = false;
    Repeindre();
}
