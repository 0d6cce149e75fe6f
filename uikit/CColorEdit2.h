#pragma once

#include <QObject>
#include <QPoint>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <unordered_set>
#include <vector>

class TColorEdit;
class TDoUndo;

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

// The line store: every line is followed by CR LF in Lstr; Debuts holds the 1-based start of
// each line and one entry past the last CR LF. Each operation holds CSLS.
class TListeStrings
{
public:
    TListeStrings();

    int Count() const;
    // The stored line i without its CR LF; empty outside the lines.
    QString Get(int i) const;
    // Replaces stored line i (nothing outside the lines).
    void Put(int i, const QString& ligne);
    void Add(const QString& ligne);
    QString Text() const;
    // A non-empty text that does not end with CR LF gets one.
    void SetText(const QString& texte);
    void Clear();
    qint32 Debut(int i) const;

    QString Lstr;
    std::vector<qint32> Debuts;
    mutable QRecursiveMutex CSLS;

private:
    void Reconstruire();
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

    QPoint FCaret;
    QPoint FHG; // first visible (column, line)
    qint32 FDebSel = 1;
    qint32 FFinSel = 1;
    bool FInsMode = true;
    qint32 Fcodechgt = 1;
    qint32 Flignechgt = 0;

protected:
    // Window hooks (nothing to do without a window).
    virtual void PlacerCaret() {}
    virtual void Repeindre() {}
    virtual void RepeindreLigne(int) {}

private:
    friend class TObjCEd;
    void EnregistrerObjet(TObjCEd* o);
    void OublierObjet(TObjCEd* o);
    static QString CodeObjet(const TObjCEd* o);
    // Reads the file, loads its text with charger; a failure leaves the editor initialised.
    void ChargerFichierPar(const QString& NF, void (TColorEdit::*charger)(const QString&));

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
