#pragma once

#include "foundation/CDoUndo.h"

#include <QObject>
#include <QPoint>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QString>
#include <Qt>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class TColorEdit;

// The line object of an editor line: its colours, background and analysis state. Every object
// registers in its editor's object list when created and lives as long as the editor, because
// undo records may bring its line back.
class TObjCEd
{
public:
    explicit TObjCEd(TColorEdit* ced);
    virtual ~TObjCEd();
    TObjCEd(const TObjCEd&) = delete;
    TObjCEd& operator=(const TObjCEd&) = delete;

    // "cf=" + colour + TAB at the front of S sets CoulFond (0 when no number) and is cut off; the
    // rest stays in S for derived classes.
    virtual void ReadFromString(QString& S);
    // "cf=" + CoulFond in decimal + TAB.
    virtual QString SaveToString();
    // Called before the line is drawn; a derived class may colour the line there.
    virtual void AttendreCouleurs();

    TColorEdit* CEd = nullptr;
    qint32 NumChg = 0;
    QString CarClr; // pairs (count 1..255, colour index)
    bool carclrok = false;
    QString MrgImgs; // at most 6 digits, icons of the margin
    qint32 CoulFond = 0;
    qint32 IxCouleurForcee1 = 0;
    qint32 nbmatch = 0;
    QString datamatch;
};

// A line object that also carries the line's bip mark: its text is the base text followed by
// "T" or "F".
class TObjCEdBip : public TObjCEd
{
public:
    using TObjCEd::TObjCEd;

    // After the base text: an integer (non-zero marks the line), else a mark when the rest
    // begins with "T".
    void ReadFromString(QString& S) override;
    QString SaveToString() override;

    bool bip = false;
};

// Makes (Obj null) or re-initialises a line object from its text.
using TObjCEdFromTextEvent = std::function<void(TColorEdit* Ced, TObjCEd*& Obj, const QString& texte)>;
// A change of the text from line NumLi0 on, with the new change counter.
using TChangeEvent = std::function<void(TColorEdit* Sender, qint32 NumLi0, qint32 NumChg)>;
// Fills the line object's CarClr.
using TColorLigne = std::function<void(TColorEdit* Ced, int NumLig0, const QString& lig, TObjCEd* objlig,
                                       TObjCEd* objligprec)>;
// The caret moved (PC) or the insert mode changed (PC = (-1, -1)).
using TCaretInfo = std::function<void(TColorEdit* Sender, QPoint PC, bool Ins)>;
// A click in the margin: the handler may change the object and give its texts before and after.
using TClicMargeEvent = std::function<void(int numli, TObjCEd* obj, QString& olddata, QString& newdata)>;
using TNotifyCEd = std::function<void(TColorEdit* Sender)>;
// Runs before a typed character; a null character cancels it.
using TKeyPressCEd = std::function<void(TColorEdit* Sender, QChar& Key)>;

// Colours are TColor values 0x00BBGGRR; the system colours below (high bit set) are resolved by
// the window side from its palette.
namespace CColorEdit2 {
constexpr qint32 clFenetre = qint32(0x80000005);
constexpr qint32 clTexteFenetre = qint32(0x80000008);
constexpr qint32 clBordInactif = qint32(0x8000000B);
constexpr qint32 clSurbrillance = qint32(0x8000000D);
constexpr qint32 clTexteSurbrillance = qint32(0x8000000E);
constexpr qint32 clNoir = 0;
constexpr qint32 clBlanc = 0xFFFFFF;
// Font styles of a colour entry.
constexpr int fsGras = 1;
constexpr int fsItalique = 2;
constexpr int fsSouligne = 4;
constexpr int fsBarre = 8;
// Options of FindText.
constexpr int stMotEntier = 1;
constexpr int stComparMinusc = 2;
// Lines are at most this many columns wide for display and caret moves.
constexpr int LargeurMaxLigne = 1024;
} // namespace CColorEdit2

struct TTxtColor
{
    qint32 Clr = CColorEdit2::clTexteFenetre;
    qint32 BkClr = 0;
    int style = 0;
};
using TTxtColors = std::array<TTxtColor, 32>; // colour indices 1 to 32
using PTxtColors = TTxtColors*;
using TProcExtraColors = std::function<void(int NumClr, TTxtColor& TTC)>;

// The record of one undoable change of the editor.
struct TRecModif
{
    qint32 debut = 0;
    qint32 fin = 0;
    qint32 selD = 0;
    qint32 selF = 0;
    QPoint HG;
    QPoint Caret;
    bool InsMode = true;
    QString insere;
    QString supprime;
    QString data;
    qint32 source = 0; // 0 text, 1 object, 2 colours
};

// One line as it is drawn: background, margin and segments of equal colour (column 0-based).
struct TSegmentAffiche
{
    int Colonne = 0;
    QString Texte;
    TTxtColor Couleurs;
};
struct TLigneAffichee
{
    int Ligne = 0;
    bool Existe = false;
    qint32 Fond = 0;
    QString Numero; // "%4d", empty without a margin
    QString Icones; // the digits of MrgImgs
    std::vector<TSegmentAffiche> Segments;
};

// The line store: the stored text (every line followed by CR LF) and the 1-based start of each
// line plus one entry past the last CR LF. Both are gap buffers: a change costs its own text
// and one move of the gaps to its place, so an edit next to the last one is cheap whatever the
// size of the text. Each operation holds CSLS.
class TListeStrings
{
public:
    TListeStrings();

    int Count() const;
    // The stored line i without its CR LF; empty outside the lines.
    QString Get(int i) const;
    // Stored length of line i without its CR LF; 0 outside the lines.
    int Longueur(int i) const;
    // Replaces stored line i (nothing outside the lines).
    void Put(int i, const QString& ligne);
    void Add(const QString& ligne);
    QString Text() const;
    // A non-empty text that does not end with CR LF gets one.
    void SetText(const QString& texte);
    void Clear();
    // Start of line i (1-based stored position); Debut(Count()) is one past the last CR LF.
    qint32 Debut(int i) const;
    qint32 Taille() const;
    // n stored characters from position pos (1-based), bounded to the text.
    QString Mid(qint32 pos, qint32 n) const;
    // The line holding position pos (bounded to the lines); -1 without lines.
    int LigneDe(qint32 pos) const;
    // Deletes nbsupp characters at pos and inserts insere there.
    void Remplacer(qint32 pos, qint32 nbsupp, const QString& insere);

    mutable QRecursiveMutex CSLS;

private:
    qsizetype Lg() const { return qsizetype(FTexte.size()) - (FFinTrou - FDebTrou); }
    QChar Car(qsizetype k) const;
    void DeplacerTrou(qsizetype k);
    void DeplacerTrouDebuts(qsizetype i);
    qsizetype NbDebuts() const { return qsizetype(FDebuts.size()) - (FFinTrouD - FDebTrouD); }
    qint32 Debut0(qsizetype i) const;
    void InsererDebut(qint32 d0);
    void Reconstruire();

    // Text: [0, FDebTrou) then the gap then [FFinTrou, size).
    std::vector<char16_t> FTexte;
    qsizetype FDebTrou = 0;
    qsizetype FFinTrou = 0;
    // Line starts (0-based): before the gap as they are, after it counted from the end of the
    // text, so that a change before them shifts none.
    std::vector<qint32> FDebuts;
    qsizetype FDebTrouD = 0;
    qsizetype FFinTrouD = 0;
};

// The command editor's text store, its line objects and its content forms. Every line is stored
// as its text followed by 8 code characters: the handle of its line object (UHandles), least
// significant byte first, "00000000" for none. The window (display, keyboard, undo records of the
// text) is built over this class; the repaint and caret hooks do nothing here.
//
// Indices of lines and columns count from 0; stored positions from 1 (each line counting its
// text, its 8 code characters and 2 for its CR LF).
//
// Failures: an index past the lines shows a message box; files raise EErreurFichier.
class TColorEdit
{
public:
    TColorEdit();
    virtual ~TColorEdit();
    TColorEdit(const TColorEdit&) = delete;
    TColorEdit& operator=(const TColorEdit&) = delete;

    // --- store access
    int Count() const;
    QString GetItem(int Index) const;
    void SetItem(int Index, const QString& Value);
    // The line object; a line without one gets one first. Null outside the lines.
    TObjCEd* GetObject(int Index);
    void SetObject(int Index, TObjCEd* Value);
    TObjCEd* CreerObjetLigne(const QString& texte);
    // Attaches another object to the line as the undoable action "modifier objet".
    void ChangerPtr(int index, TObjCEd* ptr);
    int LengthLine(int Index0) const;
    QPoint XYfin() const; // (length of the last line, index of the last line)
    bool EstVide() const;
    qint32 LongueurText() const;
    qint32 XYtoPos(QPoint XY00, bool sanspointeurs = false) const;
    void PosToXY(QPoint& XY, qint32 Cpos, bool possansptr = false) const;
    // The stored position just after the last character of the last line's text.
    qint32 PosFinTxt() const;

    QString TextPtr() const;
    void SetTextPtr(const QString& texte);
    QString JustText() const;
    void SetJustText(const QString& texte);

    // --- life cycle and files
    void Init(bool showthecaret);
    void LoadFromString(const QString& src);
    QString SaveToString();
    void LoadFromFile(const QString& NF);
    void SaveToFile(const QString& NF);
    void LoadTextFromFile(const QString& NF);
    void SaveTextToFile(const QString& NF);
    QString TextPtrV2b(bool razptr) const;

    // --- change counter
    void Changement(qint32 li1, bool chgttexte);
    qint32 NumChgt();

    // --- clipboard texts
    // The two copies of the text from point debut to point fin (column, line): the plain text,
    // and the "ColorEditV2" block (without its final zero character).
    void TextesCopie(QPoint debut, QPoint fin, QString& texte, QString& bloc);
    // The stored text (with codes) that a paste inserts: from a "ColorEditV2" block, or from a
    // plain text cut at LongueurMaxLigneCollee.
    QString TexteAColler(const QString& source, bool blocColorEdit);

    // --- modifications and undo records
    // The single entry of text changes: at stored position pos, nbsupp characters deleted and
    // txt (stored text) inserted; modeSel 0 shifts the selection, 1 empties it at pos, 2 selects
    // the inserted text.
    void ModifierTexte(qint32 pos, qint32 nbsupp, int modeSel, bool grouper, bool fusionner,
                       const QString& txt, const QString& nomAction = QString());
    void InsererTexte(QPoint ou, const QString& Txt, bool grp, qint32 nbsupp, bool caretenfin);
    void InsertText(const QString& S, bool grouper);
    QString SelTexte();
    void SetSelTexte(const QString& Value);
    void SupprimerSelection(bool grouper);
    void SupprimerLigne(int ixl0, bool grouper);
    void SupprimerTexte(QPoint ou, qint32 combien, bool grp);
    void Vider();
    void ColorerFond(int ixligd0, int ixligf0, qint32 cl);
    qint32 PositionFinAjout() const { return FPositionFinAjout; }

    // --- display, colouring and search marks
    void FixerMetriques(int largeurMoyenne, int hauteurCar, int largeurClient, int hauteurClient);
    void SetMargeGauche(int valeur);
    QPoint CarPosToPixPos(QPoint CP) const;
    QPoint PixToLC(int Xpx, int Ypx) const;
    void SetHG(QPoint p);
    void ScrollInView();
    void ChercherCaret();
    void CadrerSurCaret();
    void InvaliderLigne(int l);
    void InvaliderLignes(int ld, int lf);
    void InvaliderDepuisLigne(int l);
    void InvaliderLigneDepuis(int l, int x);
    void Rechercher(const QString& texte, bool MinEqMaj, bool MotEntier, int IndexCouleur);
    void ColorierLigneDuCaret();
    void ColorierLigne(int li, const QString& texte, TObjCEd* objprec, TObjCEd* obj);
    // (column, line) of the next occurrence from PosDepart to PosFin, (-1, -1) when none.
    QPoint FindText(const QString& StrRech, qint32 PosDepart, qint32 PosFin, int Options);
    void SetIxCouleurForcee(int ixligd0, int ixligf0, int ixclr1);
    void SupprimerCouleursForcees();
    std::vector<qint32> RecenserCouleursFond();
    // The colours of an index (0 selection, 1 to 32 the table, above ProcExtraClrs).
    TTxtColor CouleursIndex(int ix) const;
    qint32 FondParDefaut() const;
    TLigneAffichee ComposerLigne(int ligne);
    // Scroll bars: vertical range 0 to MaxScrollY and page PgScrollY, horizontal 0 to MaxScrollX.
    void MajBarresDefilement();
    void BarreVerticale(int position);
    void BarreHorizontale(int position);
    // The wheel: deltas add up until the 50 ms timer fires RouletteMinuterie.
    void Roulette(int delta);
    void RouletteMinuterie();
    int CumulRoulette() const { return FCumulRoulette; }

    // --- keyboard, mouse, selection and blocks
    void SetDebutSelection(QPoint p);
    void SetFinSelection(QPoint p);
    QPoint DebutSelectionXY() const;
    QPoint FinSelectionXY() const;
    qint32 LongueurSelection() const { return std::max(FFinSel - FDebSel, 0); }
    void SetLongueurSelection(qint32 n);
    void ClearSelection() { SetLongueurSelection(0); }
    void SelectionnerTout();
    void SelectionnerLignes(int ld0, int lf0);
    qint32 PosCaret() const;
    void SetPosCaret(qint32 p);
    void SetPosCaretXY(QPoint p);
    void PousserCaret(qint32 delta);
    void DeplacerCaretXY(int dX, int dY);
    QString MotSousCurseur(const QString& carsep, bool invcarsep) const;
    bool Dragging() const { return FDragging; }
    void CopierPP();
    void CouperPP();
    void CollerPP();
    bool PeutColler() const;
    void CopierBlocPersistant();
    void DeplacerBlocPersistant();
    void CopierDeplacerBloc(bool copier);
    void BlocDecalerLignes(int nbdec);
    void SetNbEspacesDecalageBloc(int n);
    // Qt key codes; true when the key was consumed.
    bool ToucheEnfoncee(int key, Qt::KeyboardModifiers mods);
    void ToucheRelachee(int key);
    // A typed character (8 backspace, 9 tab, 13 enter).
    void Frapper(QChar c, Qt::KeyboardModifiers mods);
    // Mouse in pixels of the editor's client area.
    void SourisEnfoncee(QPoint px, Qt::MouseButton bouton, bool doubleClic, Qt::KeyboardModifiers mods);
    void SourisDeplacee(QPoint px, Qt::MouseButtons boutons);
    void SourisRelachee(QPoint px, Qt::MouseButton bouton, Qt::KeyboardModifiers mods, bool surEditeur);
    int EtatCtrlK() const { return ctrlK; }

    // The line's object when it has one; never creates one.
    TObjCEd* ObjetLigne(int Index) const;
    int APDLEnbr() const { return int(APDLE.size()); }
    const std::vector<TObjCEd*>& Objets() const { return APDLE; }

    TListeStrings FLignes;
    mutable QReadWriteLock RWSync;
    TDoUndo* FCompDoUndo = nullptr;
    bool LectureSeule = false;
    bool CurDSansLimite = false;
    QString TagData;
    TObjCEdFromTextEvent OnObjCEdFromText;
    TChangeEvent OnChange;

    TColorLigne OnColorLigne;
    TCaretInfo OnCaretChanged;
    TClicMargeEvent OnClicMarge;
    TNotifyCEd OnHelpRequest;
    TNotifyCEd OnAfterPaste;
    TKeyPressCEd OnKeyPress;

    QPoint FCaret;
    QPoint FHG; // first visible (column, line)
    qint32 FDebSel = 1;
    qint32 FFinSel = 1;
    qint32 FDebMsSel = 1;
    bool FInsMode = true;
    qint32 Fcodechgt = 1;
    qint32 Flignechgt = 0;
    qint32 FPositionFinAjout = 1;

    int FPgWpix = 100;
    int FPgHpix = 100;
    int PgW = 1;
    int PgH = 1;
    int PgScrollX = 0;
    int PgScrollY = 0;
    int MaxScrollX = 0;
    int MaxScrollY = 0;
    int FWnum = 0;
    int FMrgG = 0;
    int FOffsetClicCarX = 4;
    int FCellW = 8;
    int FCellH = 16;
    bool FCaretVisible = false;
    int FIndexCouleurRecherche = 0;
    PTxtColors PTableCouleurs = nullptr;
    const qint32* PCouleurFond = nullptr;
    TProcExtraColors ProcExtraClrs;
    QString RechercherTexte;
    bool RechercherMinEqMaj = false;
    bool RechercherMotEntier = false;
    // Colours of an index above 32 without ProcExtraClrs.
    qint32 CouleurPolice = CColorEdit2::clTexteFenetre;
    qint32 CouleurBrosse = CColorEdit2::clFenetre;

    bool ClicNormal = false;
    bool ClicDansSelection = false;
    bool GarderSelection = false;
    bool clicmarge = false;
    int FNbEspacesDecalageBloc = 2;
    int ctrlK = 0;
    QPoint LCMouseDown;
    bool BlocPersistant = false;
    bool IndenterTexte = false;

protected:
    // Window hooks (nothing to do without a window).
    virtual void PlacerCaret() {}
    virtual void Repeindre() {}
    virtual void RepeindreLigne(int) {}
    // The first visible point moved from ancien to FHG.
    virtual void DefilerVue(QPoint ancien) { (void)ancien; }
    virtual void MajBarres() {}
    virtual void CurseurGlisser(bool) {}
    virtual void PrendreFocus() {}
    virtual bool PeutPrendreFocus() const { return true; }
    virtual int LargeurTexte(const QString& s) const { return int(s.size()) * (FCellW - 2); }
    // Fires OnCaretChanged and places the window's caret.
    void PositionnerCaret();

private:
    friend class TObjCEd;
    void EnregistrerObjet(TObjCEd* o);
    void OublierObjet(TObjCEd* o);
    static QString CodeObjet(const TObjCEd* o);
    // Reads the file, loads its text with charger; a failure leaves the editor initialised.
    void ChargerFichierPar(const QString& NF, void (TColorEdit::*charger)(const QString&));

    void ExecuterTexte(TTypeAction t, TDUAction* a, const std::shared_ptr<TRecModif>& rec, qint32 pos,
                       qint32 nbsupp, int modeSel, const QString& txt);
    void ExecuterObjet(TTypeAction t, TDUAction* a, const std::shared_ptr<TRecModif>& rec);
    void ExecuterCouleurs(TTypeAction t, TDUAction* a, const std::shared_ptr<TRecModif>& rec);
    std::shared_ptr<TRecModif> NouveauRecord(qint32 debut, qint32 source) const;
    void EchangerEtat(TRecModif& r);
    void ApresDefaire(const TRecModif& r);
    void AppliquerDeplacement(QPoint cible, bool shift);
    void RognerFinLigne(int ligne);
    QPoint MotPrecedent() const;
    QPoint MotSuivant() const;
    void SelectionnerMotDoubleClic();
    QPoint BornerPoint(QPoint p) const;

    std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
    std::weak_ptr<TRecModif> FDernierRec;
    qint32 FNumChgtEstampille = 0;
    int FCumulRoulette = 0;
    bool FDragging = false;
    bool FFrappeEnCours = false;
    std::vector<TObjCEd*> APDLE;
    std::unordered_set<const void*> FObjetsConnus;
    bool FDestruction = false;
};

namespace CColorEdit2 {

// The plain text of a content in any of the three forms, lines joined by CR LF.
QString ExtraireTexteColorEdit(const QString& text);

// The content with f applied to the text of every line, in the content's own form; a line break
// in a result makes further lines, with no object.
QString TransformerLignesContenu(const QString& contenu, const std::function<QString(const QString&)>& f);

// Lines of the editor whose object carries a bip mark.
int NbLignesBip(TColorEdit& ed);

// The program-wide values of the editors: the clipboard format "ColorEditV2", the longest line
// accepted from a plain paste (80) and the text written after each cut piece (empty). The
// application sets 80 and "///".
extern QString FormatPPColorEdit;
extern qint32 LongueurMaxLigneCollee;
extern QString SuiteLigneCollee;

// The editors of documents: the window side installs a factory of its widget; the headless
// default makes a plain TColorEdit.
using TFabriqueEditeur = std::function<TColorEdit*(QObject* owner)>;
TFabriqueEditeur FixerFabriqueEditeur(TFabriqueEditeur fabrique);
TColorEdit* CreerEditeur(QObject* owner);

// Start and end of the module: the clipboard format, the paste values and the factory.
void Initialiser();
void Liberer();

} // namespace CColorEdit2
