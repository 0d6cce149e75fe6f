/*
 * Holds a text in which each line ends with an eight-character code, the handle of an object
 * attached to that line, followed by CR LF. TListeStrings stores it in a gap buffer, with the line
 * starts in a second one; TColorEdit adds and strips the codes, converts between positions and
 * coordinates, and owns the line objects. Contents are read in three forms told apart by the first
 * line and saved in the ColorEditV2.2 form. RWSync guards the editor's reads and changes of lines,
 * and CSLS guards each call of the store. Initialiser sets the module's clipboard format, so it
 * comes before any use of it.
 */
#include "uikit/CColorEdit2.h"

#include "foundation/CDoUndo.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/UHandles.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QStringList>
#include <QWriteLocker>

#include <algorithm>
#include <cstring>

using namespace KQZR::StringUtils;

namespace {

constexpr QLatin1StringView CRLF("\r\n");
// Marks a line without an object: ObjetLigne reads it as handle 0 and returns null.
constexpr QLatin1StringView CodeVide("00000000");
constexpr int LgCode = 8;
// Stands between a line's text and its object text in a copied block; TextesCopie writes it and
// TexteAColler splits on it.
constexpr QChar SepObjet(11);

QString EnTeteV22()
{
    return QStringLiteral("ColorEditV2.2");
}

QString EnTeteV2()
{
    return QStringLiteral("ColorEditV2");
}

// Takes off the final code: abc00000000 gives abc. A line shorter than a code has no text.
QString TexteDeLigne(const QString& stockee)
{
    return stockee.size() >= LgCode ? stockee.left(stockee.size() - LgCode) : QString();
}

QString CodeDeLigne(const QString& stockee)
{
    return stockee.right(LgCode);
}

// Replaces one character by one, so lengths and positions stay the same.
QString SansTabs(QString s)
{
    s.replace(u'\t', u' ');
    return s;
}

// Lines of a text separated by CR LF, LF CR, LF or CR; a final break gives no empty line.
QStringList LignesToutesFins(const QString& texte)
{
    QStringList lignes;
    QString courante;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c == u'\r' || c == u'\n') {
            // Two different break characters in a row are one break, two equal ones are two: CR LF
            // ends one line, LF LF ends two.
            const QChar suivant = i + 1 < texte.size() ? texte.at(i + 1) : QChar();
            if ((suivant == u'\r' || suivant == u'\n') && suivant != c)
                ++i;
            lignes << courante;
            courante.clear();
        } else {
            courante += c;
        }
    }
    // An empty text still gives one empty line.
    if (!courante.isEmpty() || lignes.isEmpty())
        lignes << courante;
    return lignes;
}

enum class TForme { V22, V2, Texte };

// One line of a content: its text and its object text ("ColorEditV2.2") or its code
// ("ColorEditV2"); empty for a plain text.
struct TLigneContenu
{
    QString Texte;
    QString Objet;
};

// The lines of a content in any of the three forms, told apart by the first line.
TForme LireContenu(const QString& contenu, std::vector<TLigneContenu>& lignes)
{
    lignes.clear();
    const QStringList brutes = contenu.split(CRLF);
    const QString& entete = brutes.first();
    // Tested before the V2 form, because this header also starts with ColorEditV2.
    if (entete == EnTeteV22()) {
        // Lines go in pairs, text then object; a last text without its partner gets an empty
        // object.
        for (qsizetype i = 1; i < brutes.size(); i += 2)
            lignes.push_back({brutes.at(i), i + 1 < brutes.size() ? brutes.at(i + 1) : QString()});
        return TForme::V22;
    }
    if (entete.startsWith(EnTeteV2())) {
        for (qsizetype i = 1; i < brutes.size(); ++i) {
            const QString& l = brutes.at(i);
            // A line too short to hold a code is taken whole as text.
            if (l.size() >= LgCode)
                lignes.push_back({TexteDeLigne(l), CodeDeLigne(l)});
            else
                lignes.push_back({l, QString()});
        }
        return TForme::V2;
    }
    for (const QString& l : brutes)
        lignes.push_back({l, QString()});
    return TForme::Texte;
}

// A static inside the function is built at the first call, whatever the order in which other
// modules are initialised.
CColorEdit2::TFabriqueEditeur& Fabrique()
{
    static CColorEdit2::TFabriqueEditeur f;
    return f;
}

} // namespace

// ---------------------------------------------------------------------------
// Line objects

TObjCEd::TObjCEd(TColorEdit* ced) : CEd(ced)
{
    if (CEd)
        CEd->EnregistrerObjet(this);
}

TObjCEd::~TObjCEd()
{
    // The editor clears CEd before it deletes its objects, so this runs only for an object deleted
    // on its own.
    if (CEd)
        CEd->OublierObjet(this);
    UHandles::LibererHandle(this);
}

// S is shortened as it is read, so that a derived class goes on where this one stopped. Without
// the prefix, both S and the colour stay as they are.
void TObjCEd::ReadFromString(QString& S)
{
    if (!S.startsWith(QLatin1StringView("cf=")))
        return;
    S.remove(0, 3);
    CoulFond = LireTabEntier(S, 0);
}

QString TObjCEd::SaveToString()
{
    return QStringLiteral("cf=") + QString::number(CoulFond) + u'\t';
}

void TObjCEd::AttendreCouleurs() {}

void TObjCEdBip::ReadFromString(QString& S)
{
    TObjCEd::ReadFromString(S);
    qint32 n = 0;
    // Both forms are read: a number, true unless 0, or a letter, true for T.
    bip = TryStrToInt(S, n) ? n != 0 : S.startsWith(u'T');
}

QString TObjCEdBip::SaveToString()
{
    return TObjCEd::SaveToString() + (bip ? u'T' : u'F');
}

// ---------------------------------------------------------------------------
// Line store

TListeStrings::TListeStrings()
{
    FDebuts.assign(16, 0);
    FDebTrouD = 1; // the single start of an empty text
    FFinTrouD = 16;
}

QChar TListeStrings::Car(qsizetype k) const
{
    // The characters after the gap are shifted by its width: with a gap from 3 to 10, character 3
    // is at index 10.
    return QChar(k < FDebTrou ? FTexte[std::size_t(k)] : FTexte[std::size_t(k + (FFinTrou - FDebTrou))]);
}

// Moves only the characters between the old and the new place, so nearby edits are cheap. With a
// gap from 5 to 9 and k = 2, characters 2 to 4 go to 6 to 8 and the gap becomes 2 to 6. memmove is
// needed because the two ranges can overlap.
void TListeStrings::DeplacerTrou(qsizetype k)
{
    char16_t* t = FTexte.data();
    if (k < FDebTrou) {
        const qsizetype n = FDebTrou - k;
        std::memmove(t + FFinTrou - n, t + k, std::size_t(n) * sizeof(char16_t));
        FDebTrou = k;
        FFinTrou -= n;
    } else if (k > FDebTrou) {
        const qsizetype n = k - FDebTrou;
        std::memmove(t + FDebTrou, t + FFinTrou, std::size_t(n) * sizeof(char16_t));
        FDebTrou = k;
        FFinTrou += n;
    }
}

// A start before the gap is stored as it is, one after it as its distance from the end of the
// text. An edit at the gap thus shifts the later starts without touching them: in a text of 30,
// start 20 is stored as 10, and after 5 characters are inserted it reads 35 - 10 = 25.
qint32 TListeStrings::Debut0(qsizetype i) const
{
    if (i < FDebTrouD)
        return FDebuts[std::size_t(i)];
    return qint32(Lg()) - FDebuts[std::size_t(i + (FFinTrouD - FDebTrouD))];
}

void TListeStrings::DeplacerTrouDebuts(qsizetype i)
{
    // Each start that crosses the gap changes form, so the text must keep this length until the
    // move is done.
    const qint32 lg = qint32(Lg());
    while (FDebTrouD > i) {
        --FDebTrouD;
        --FFinTrouD;
        FDebuts[std::size_t(FFinTrouD)] = lg - FDebuts[std::size_t(FDebTrouD)];
    }
    while (FDebTrouD < i) {
        FDebuts[std::size_t(FDebTrouD)] = lg - FDebuts[std::size_t(FFinTrouD)];
        ++FDebTrouD;
        ++FFinTrouD;
    }
}

// Adds a start at the gap in its direct form. Starts must come in rising order, above those before
// the gap and below those after it.
void TListeStrings::InsererDebut(qint32 d0)
{
    if (FDebTrouD == FFinTrouD) {
        // The number of entries after the gap does not change, which gives the new end of the gap
        // once the vector has grown.
        const qsizetype apres = qsizetype(FDebuts.size()) - FFinTrouD;
        const qsizetype ajout = std::max<qsizetype>(64, qsizetype(FDebuts.size()));
        FDebuts.insert(FDebuts.begin() + FDebTrouD, std::size_t(ajout), 0);
        FFinTrouD = qsizetype(FDebuts.size()) - apres;
    }
    FDebuts[std::size_t(FDebTrouD++)] = d0;
}

int TListeStrings::Count() const
{
    // Other methods call this one with CSLS already held, so the lock has to be recursive.
    QMutexLocker l(&CSLS);
    // The end of the text is kept as a start too, so there is one start more than there are lines.
    return int(NbDebuts()) - 1;
}

qint32 TListeStrings::Debut(int i) const
{
    QMutexLocker l(&CSLS);
    // Positions given out count from 1; an index outside the table gives the position just past
    // the text.
    if (i < 0 || i >= NbDebuts())
        return qint32(Lg()) + 1;
    return Debut0(i) + 1;
}

qint32 TListeStrings::Taille() const
{
    QMutexLocker l(&CSLS);
    return qint32(Lg());
}

QString TListeStrings::Mid(qint32 pos, qint32 n) const
{
    QMutexLocker l(&CSLS);
    const qsizetype d = std::clamp<qsizetype>(pos - 1, 0, Lg());
    const qsizetype f = std::clamp<qsizetype>(d + std::max(n, 0), d, Lg());
    QString r(f - d, Qt::Uninitialized);
    QChar* out = r.data();
    // The copy is made in two parts around the gap: with the gap at 4, characters 2 to 5 come as
    // two from before it and two from after it.
    const qsizetype ecart = FFinTrou - FDebTrou;
    const qsizetype a1 = std::min(f, FDebTrou);
    if (d < a1)
        std::memcpy(out, FTexte.data() + d, std::size_t(a1 - d) * sizeof(char16_t));
    const qsizetype d2 = std::max(d, FDebTrou);
    if (d2 < f)
        std::memcpy(out + (d2 - d), FTexte.data() + d2 + ecart, std::size_t(f - d2) * sizeof(char16_t));
    return r;
}

int TListeStrings::LigneDe(qint32 pos) const
{
    QMutexLocker l(&CSLS);
    const int n = int(NbDebuts()) - 1;
    if (n <= 0)
        return -1;
    const qint32 k = pos - 1;
    int bas = 0, haut = n - 1; // the last line whose start is at most k
    while (bas < haut) {
        // Rounded up so that the search also moves on when only two lines are left. A position
        // past the end gives the last line, one below 1 the first.
        const int m = (bas + haut + 1) / 2;
        if (Debut0(m) <= k)
            bas = m;
        else
            haut = m - 1;
    }
    return bas;
}

QString TListeStrings::Get(int i) const
{
    QMutexLocker l(&CSLS);
    if (i < 0 || i >= Count())
        return QString();
    const qint32 d = Debut0(i);
    // The start counts from 0 and Mid from 1, hence d + 1; the 2 taken off is the CR LF.
    return Mid(d + 1, Debut0(i + 1) - d - 2);
}

int TListeStrings::Longueur(int i) const
{
    QMutexLocker l(&CSLS);
    if (i < 0 || i >= Count())
        return 0;
    return Debut0(i + 1) - Debut0(i) - 2;
}

// The changes of the store after loading go through here. The order matters: the starts are
// dropped while the old length still holds, then the text changes, then the starts of the inserted
// breaks are added.
void TListeStrings::Remplacer(qint32 pos, qint32 nbsupp, const QString& insere)
{
    QMutexLocker l(&CSLS);
    const qsizetype k = std::clamp<qsizetype>(pos - 1, 0, Lg());
    const qsizetype n = std::clamp<qsizetype>(nbsupp, 0, Lg() - k);
    // A change that splits or joins a CR LF at its edges moves line breaks it does not hold:
    // the starts are then counted again.
    const auto cr = [this](qsizetype j) { return j >= 0 && j < Lg() && Car(j) == u'\r'; };
    const auto lf = [this](qsizetype j) { return j >= 0 && j < Lg() && Car(j) == u'\n'; };
    // For example, an LF inserted just after a lone CR makes a break that the inserted text does
    // not contain by itself.
    bool recompter = (n > 0 && ((lf(k) && cr(k - 1)) || (lf(k + n) && cr(k + n - 1))));
    if (!insere.isEmpty())
        recompter =
            recompter || (insere.front() == u'\n' && cr(k - 1)) || (insere.back() == u'\r' && lf(k + n));

    // Starts after k are those the change may remove or shift: the gap goes just before them.
    if (!recompter) {
        // Halving works because the starts are in rising order on both sides of the gap.
        int bas = 0, haut = int(NbDebuts()); // first start above k
        while (bas < haut) {
            const int m = (bas + haut) / 2;
            if (Debut0(m) <= k)
                bas = m + 1;
            else
                haut = m;
        }
        DeplacerTrouDebuts(bas);
        // Starts above k and up to k + n lose their break. In ab CR LF cd CR LF the starts are 0,
        // 4 and 8: deleting the 2 characters at 2 drops 4, and 8 reads as 6 once the text is
        // shorter.
        while (FFinTrouD < qsizetype(FDebuts.size()) && Debut0(FDebTrouD) <= k + n)
            ++FFinTrouD;
    }

    DeplacerTrou(k);
    // Widening the gap over the characters is enough to delete them.
    FFinTrou += n;
    const qsizetype m = insere.size();
    if (FFinTrou - FDebTrou < m) {
        const qsizetype apres = qsizetype(FTexte.size()) - FFinTrou;
        // Grows by more than needed, by a quarter of the buffer if that is larger, so that steady
        // typing seldom copies the whole text.
        const qsizetype ajout = std::max<qsizetype>({m + 4096, qsizetype(FTexte.size()) / 4});
        FTexte.insert(FTexte.begin() + FFinTrou, std::size_t(ajout), u'\0');
        FFinTrou = qsizetype(FTexte.size()) - apres;
    }
    std::memcpy(FTexte.data() + FDebTrou, insere.utf16(), std::size_t(m) * sizeof(char16_t));
    FDebTrou += m;

    if (recompter) {
        Reconstruire();
        return;
    }
    qsizetype p = 0;
    while ((p = insere.indexOf(CRLF, p)) >= 0) {
        p += 2;
        // The line starts just after its break: x CR LF y inserted at 4 has its break at 1, so p
        // is 3 and the new start is 7.
        InsererDebut(qint32(k + p));
    }
}

void TListeStrings::Put(int i, const QString& ligne)
{
    QMutexLocker l(&CSLS);
    if (i < 0 || i >= Count())
        return;
    // Replaces the line without its CR LF, which stays; a break inside ligne would make further
    // lines.
    Remplacer(Debut(i), Longueur(i), ligne);
}

void TListeStrings::Add(const QString& ligne)
{
    QMutexLocker l(&CSLS);
    Remplacer(qint32(Lg()) + 1, 0, ligne + CRLF);
}

QString TListeStrings::Text() const
{
    QMutexLocker l(&CSLS);
    return Mid(1, qint32(Lg()));
}

void TListeStrings::SetText(const QString& texte)
{
    QMutexLocker l(&CSLS);
    // The gap starts at the end, wide enough that the first changes move it without growing.
    const qsizetype lg = texte.size() + (!texte.isEmpty() && !texte.endsWith(CRLF) ? 2 : 0);
    const qsizetype trou = std::max<qsizetype>(4096, lg / 4);
    FTexte.assign(std::size_t(lg + trou), u'\0');
    std::memcpy(FTexte.data(), texte.utf16(), std::size_t(texte.size()) * sizeof(char16_t));
    if (lg > texte.size()) {
        FTexte[std::size_t(lg - 2)] = u'\r';
        FTexte[std::size_t(lg - 1)] = u'\n';
    }
    FDebTrou = lg;
    FFinTrou = lg + trou;
    Reconstruire();
}

void TListeStrings::Clear()
{
    SetText(QString());
}

void TListeStrings::Reconstruire()
{
    // A text whose end lacks CR LF (never written so) still counts its last line.
    if (Lg() > 0 && (Lg() < 2 || !(Car(Lg() - 2) == u'\r' && Car(Lg() - 1) == u'\n'))) {
        DeplacerTrou(Lg());
        FTexte.insert(FTexte.begin() + FDebTrou, {u'\r', u'\n'});
        FDebTrou += 2;
        FFinTrou += 2;
    }
    FDebuts.clear();
    FDebuts.push_back(0);
    const qsizetype lg = Lg();
    // Only CR followed by LF ends a line here; a lone one stays in the text. The LF is skipped
    // once its pair is counted.
    for (qsizetype j = 0; j + 1 < lg; ++j)
        if (Car(j) == u'\r' && Car(j + 1) == u'\n') {
            FDebuts.push_back(qint32(j + 2));
            ++j;
        }
    // The starts were all counted from the front, so the gap goes after the last of them.
    FDebTrouD = qsizetype(FDebuts.size());
    FDebuts.resize(FDebuts.size() + 64);
    FFinTrouD = qsizetype(FDebuts.size());
}

// ---------------------------------------------------------------------------
// The editor

TColorEdit::TColorEdit()
{
    Init(false);
}

TColorEdit::~TColorEdit()
{
    *FVivant = false;
    // Set before the loop: a call that still reaches OublierObjet then leaves the list alone while
    // it is walked.
    FDestruction = true;
    for (TObjCEd* o : APDLE) {
        o->CEd = nullptr;
        delete o;
    }
    APDLE.clear();
    FObjetsConnus.clear();
}

// Called from the constructor of TObjCEd, when a derived object is not complete yet, so only its
// address may be used here.
void TColorEdit::EnregistrerObjet(TObjCEd* o)
{
    // At least 128 more, and doubling: a text of many lines is loaded in linear time.
    if (APDLE.size() == APDLE.capacity())
        APDLE.reserve(APDLE.capacity() + std::max<size_t>(128, APDLE.capacity()));
    APDLE.push_back(o);
    FObjetsConnus.insert(o);
    UHandles::HandleDe(o);
}

void TColorEdit::OublierObjet(TObjCEd* o)
{
    if (FDestruction)
        return;
    FObjetsConnus.erase(o);
    APDLE.erase(std::remove(APDLE.begin(), APDLE.end(), o), APDLE.end());
}

QString TColorEdit::CodeObjet(const TObjCEd* o)
{
    return o ? PtrVersHex(UHandles::HandleDe(o)) : QString(CodeVide);
}

int TColorEdit::Count() const
{
    return FLignes.Count();
}

QString TColorEdit::GetItem(int Index) const
{
    // The message is shown before RWSync is taken, so a paint it sets off can read the lines. A
    // negative index gives an empty text without a message.
    if (Index >= Count()) {
        KQZR::Utils::TDemandeMessage m;
        m.Texte = QStringLiteral("ColorEdit : erreur index hors table : ") + QString::number(Index);
        KQZR::Utils::AfficherMessage(m);
    }
    QReadLocker l(&RWSync);
    if (Index < 0 || Index >= FLignes.Count())
        return QString();
    return TexteDeLigne(FLignes.Get(Index));
}

void TColorEdit::SetItem(int Index, const QString& Value)
{
    QWriteLocker l(&RWSync);
    if (Index < 0 || Index >= FLignes.Count())
        return;
    // The code is read and written back under the same write lock, so the line keeps its object.
    FLignes.Put(Index, Value + CodeDeLigne(FLignes.Get(Index)));
}

TObjCEd* TColorEdit::ObjetLigne(int Index) const
{
    QString code;
    {
        QReadLocker l(&RWSync);
        if (Index < 0 || Index >= FLignes.Count())
            return nullptr;
        // Reads only the code: a line holding abc that starts at 1 is 11 long, so the code starts
        // at 1 + 11 - 8 = 4.
        code = FLignes.Mid(FLignes.Debut(Index) + FLignes.Longueur(Index) - LgCode, LgCode);
    }
    const quint32 h = HexVersPtr(code);
    if (h == 0)
        return nullptr;
    // Only an object of this editor: a code from elsewhere names nothing here.
    void* p = UHandles::PointeurDe(h);
    if (!p || !FObjetsConnus.count(p))
        return nullptr;
    return static_cast<TObjCEd*>(p);
}

// Creates and attaches an object if the line has none, so it can change the stored text. SetObject
// takes the write lock: do not call this with RWSync held. ObjetLigne only looks.
TObjCEd* TColorEdit::GetObject(int Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    TObjCEd* o = ObjetLigne(Index);
    if (!o) {
        o = CreerObjetLigne(QString());
        SetObject(Index, o);
    }
    return o;
}

// The object replaced is not deleted: it stays in the editor's list until the editor goes, so an
// undo can attach it again.
void TColorEdit::SetObject(int Index, TObjCEd* Value)
{
    QWriteLocker l(&RWSync);
    if (Index < 0 || Index >= FLignes.Count())
        return;
    FLignes.Put(Index, TexteDeLigne(FLignes.Get(Index)) + CodeObjet(Value));
}

TObjCEd* TColorEdit::CreerObjetLigne(const QString& texte)
{
    TObjCEd* o = nullptr;
    // The handler may supply an object of its own class. It must be built for this editor, or
    // ObjetLigne will not recognise it.
    if (OnObjCEdFromText)
        OnObjCEdFromText(this, o, texte);
    if (!o)
        o = new TObjCEd(this);
    return o;
}

void TColorEdit::ChangerPtr(int index, TObjCEd* ptr)
{
    if (index < 0 || index >= Count())
        return;
    // Do, undo and redo all swap the line's object with the one the action holds.
    auto echanger = [this](TDUAction* a) {
        // GetObject is used rather than ObjetLigne so that there is an object to put back, even if
        // the line had none.
        TObjCEd* actuel = GetObject(a->li1);
        SetObject(a->li1, UHandles::PointeurDe<TObjCEd>(quint32(a->li2)));
        a->li2 = qint32(UHandles::HandleDe(actuel));
        Changement(a->li1, true);
        RepeindreLigne(a->li1);
    };
    const qint32 h = qint32(UHandles::HandleDe(ptr));
    // Without an undo list the same exchange runs once, on a temporary action.
    if (!FCompDoUndo) {
        TDUAction a;
        a.li1 = index;
        a.li2 = h;
        echanger(&a);
        return;
    }
    FCompDoUndo->DoAction(
        QStringLiteral("modifier objet"),
        [echanger](TTypeAction t, TDUAction* a, bool& r) {
            // Nothing to free when the step is dropped: the editor owns both objects.
            if (t == duDELETE)
                return;
            echanger(a);
            r = true;
        },
        false, 1, index, h);
}

int TColorEdit::LengthLine(int Index0) const
{
    QReadLocker l(&RWSync);
    if (Index0 < 0 || Index0 >= FLignes.Count())
        return 0;
    return std::max(FLignes.Longueur(Index0) - LgCode, 0);
}

QPoint TColorEdit::XYfin() const
{
    const int dernier = Count() - 1;
    // Without any line this gives (0, -1).
    return QPoint(LengthLine(dernier), dernier);
}

bool TColorEdit::EstVide() const
{
    const int n = Count();
    // A single line with no text but with an object does not count as empty.
    return n == 0 || (n == 1 && FLignes.Get(0) == CodeVide);
}

qint32 TColorEdit::LongueurText() const
{
    return FLignes.Taille();
}

qint32 TColorEdit::XYtoPos(QPoint XY00, bool sanspointeurs) const
{
    const int n = Count();
    if (n == 0)
        return 1;
    // Coordinates outside the text are brought back to the nearest line and column.
    const int y = std::clamp(XY00.y(), 0, n - 1);
    const int x = std::clamp(XY00.x(), 0, LengthLine(y));
    if (!sanspointeurs)
        return FLignes.Debut(y) + x;
    // Every line above counts its 8 code characters in the stored start.
    return FLignes.Debut(y) - LgCode * y + x;
}

// XY is left unchanged when the position is outside the text, so the caller must give it a value
// first.
void TColorEdit::PosToXY(QPoint& XY, qint32 Cpos, bool possansptr) const
{
    if (Cpos < 1)
        return;
    const int n = Count();
    if (n == 0)
        return;
    if (!possansptr) {
        if (Cpos > LongueurText())
            return;
        const int y = FLignes.LigneDe(Cpos);
        // A position inside the code or the break is brought back to the end of the line's text.
        XY = QPoint(std::min(int(Cpos - FLignes.Debut(y)), LengthLine(y)), y);
        return;
    }
    // Starts without codes grow with the lines: the last one at most Cpos holds it.
    const auto debut = [this](int y) { return FLignes.Debut(y) - LgCode * y; };
    // For y = n this is the end of the text without its codes, so the position is past it.
    if (Cpos >= debut(n))
        return;
    int bas = 0, haut = n - 1;
    while (bas < haut) {
        const int m = (bas + haut + 1) / 2;
        if (debut(m) <= Cpos)
            bas = m;
        else
            haut = m - 1;
    }
    XY = QPoint(std::min(int(Cpos - debut(bas)), LengthLine(bas)), bas);
}

qint32 TColorEdit::PosFinTxt() const
{
    return XYtoPos(XYfin());
}

QString TColorEdit::TextPtr() const
{
    QReadLocker l(&RWSync);
    return FLignes.Text();
}

void TColorEdit::SetTextPtr(const QString& texte)
{
    QWriteLocker l(&RWSync);
    FLignes.SetText(SansTabs(texte));
}

QString TColorEdit::JustText() const
{
    const int n = Count();
    QString r;
    r.reserve(qsizetype(LongueurText()));
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            r += CRLF;
        r += TexteDeLigne(FLignes.Get(i));
    }
    return r;
}

void TColorEdit::SetJustText(const QString& texte)
{
    const QString sans = SansTabs(texte);
    const QStringView t(sans);
    const QLatin1StringView fin("\r\n");
    QString stocke;
    // Each line takes 10 characters more at most, its code and its break, so the text is built
    // without growing again.
    stocke.reserve(t.size() + (t.count(fin) + 1) * (LgCode + 2));
    for (qsizetype d = 0;;) {
        const qsizetype f = t.indexOf(fin, d);
        stocke += t.mid(d, (f < 0 ? t.size() : f) - d);
        stocke += CodeObjet(CreerObjetLigne(QString()));
        stocke += fin;
        // The test comes after the line is written, so a text that ends with a break gets a last
        // empty line.
        if (f < 0)
            break;
        d = f + 2;
    }
    // Taken only now: OnObjCEdFromText has already run for each line and was free to read the
    // editor.
    QWriteLocker l(&RWSync);
    FLignes.SetText(stocke);
}

void TColorEdit::Init(bool showthecaret)
{
    {
        QWriteLocker l(&RWSync);
        // Leaves one empty line, which gives the caret a line to stand on. The former objects stay
        // in the editor's list.
        FLignes.SetText(QString(CodeVide) + CRLF);
    }
    FCaret = QPoint(0, 0);
    FHG = QPoint(0, 0);
    // Positions count from 1; equal ends mean that nothing is selected.
    FDebSel = 1;
    FFinSel = 1;
    FInsMode = true;
    FDebMsSel = 1;
    ClicNormal = ClicDansSelection = clicmarge = FDragging = false;
    ctrlK = 0;
    if (showthecaret)
        PositionnerCaret();
}

void TColorEdit::LoadFromString(const QString& src)
{
    Init(false);
    std::vector<TLigneContenu> lignes;
    LireContenu(src, lignes);
    QString stocke;
    for (const TLigneContenu& l : lignes)
        stocke += SansTabs(l.Texte) + CodeObjet(CreerObjetLigne(l.Objet)) + CRLF;
    // A content with a header alone has no lines; the empty line set by Init then stays.
    if (!stocke.isEmpty()) {
        QWriteLocker verrou(&RWSync);
        FLignes.SetText(stocke);
    }
    Changement(1, true);
}

QString TColorEdit::SaveToString()
{
    QString r = EnTeteV22();
    r.reserve(qsizetype(LongueurText()) * 2);
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        r += CRLF;
        r += GetItem(i);
        r += CRLF;
        // GetObject creates the missing objects, so each line has its object text and the pairs
        // read by LireContenu stay in step. This is why the method is not const.
        r += GetObject(i)->SaveToString();
    }
    return r;
}

void TColorEdit::ChargerFichierPar(const QString& NF, void (TColorEdit::*charger)(const QString&))
{
    try {
        QString s;
        ChargerFichier(NF, ModeLecturePartagee, s);
        (this->*charger)(s);
    } catch (...) {
        // A failed load leaves an empty editor, not half a text, and the error goes on to the
        // caller.
        Init(false);
        throw;
    }
    PositionnerCaret();
    Repeindre();
}

void TColorEdit::LoadFromFile(const QString& NF)
{
    ChargerFichierPar(NF, &TColorEdit::LoadFromString);
}

void TColorEdit::SaveToFile(const QString& NF)
{
    RangerFichier(SaveToString(), NF);
}

void TColorEdit::LoadTextFromFile(const QString& NF)
{
    ChargerFichierPar(NF, &TColorEdit::SetJustText);
}

void TColorEdit::SaveTextToFile(const QString& NF)
{
    RangerFichier(JustText(), NF);
}

QString TColorEdit::TextPtrV2b(bool razptr) const
{
    QStringList lignes{EnTeteV2()};
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const QString l = FLignes.Get(i);
        // With razptr the codes are cleared, since a handle names an object only within this
        // editor.
        lignes << (razptr ? TexteDeLigne(l) + CodeVide : l);
    }
    return lignes.join(CRLF);
}

void TColorEdit::Changement(qint32 li1, bool chgttexte)
{
    if (chgttexte) {
        ++Fcodechgt;
        Flignechgt = li1;
        if (OnChange) {
            // li1 counts from 1 here. The line's colours are marked as out of date before the
            // handler runs, so that it can see it.
            if (TObjCEd* avant = ObjetLigne(li1 - 1))
                avant->carclrok = false;
            OnChange(this, li1, Fcodechgt);
        }
    }
    Repeindre();
}

qint32 TColorEdit::NumChgt()
{
    // Lines above the last change keep valid colours; they are stamped once per change.
    if (FNumChgtEstampille != Fcodechgt) {
        FNumChgtEstampille = Fcodechgt;
        for (int i = 0; i <= Flignechgt - 2; ++i)
            if (TObjCEd* o = ObjetLigne(i))
                o->NumChg = Fcodechgt;
    }
    return Fcodechgt;
}

// Builds the plain text and, beside it, a block in which each line left with its break also
// carries its object text. The last line, cut at the end of the selection, carries none.
void TColorEdit::TextesCopie(QPoint debut, QPoint fin, QString& texte, QString& bloc)
{
    texte.clear();
    bloc.clear();
    // The ends may come in either order, as after a selection made backwards.
    if (fin.y() < debut.y() || (fin.y() == debut.y() && fin.x() < debut.x()))
        std::swap(debut, fin);
    const int dernier = std::min(fin.y(), Count() - 1);
    for (int y = std::max(debut.y(), 0); y <= dernier; ++y) {
        const QString t = GetItem(y);
        const int c0 = y == debut.y() ? std::max(debut.x(), 0) : 0;
        if (y < fin.y()) {
            const QString part = t.mid(c0);
            TObjCEd* o = ObjetLigne(y);
            texte += part + CRLF;
            bloc += part + SepObjet + (o ? o->SaveToString() : QString()) + CRLF;
        } else {
            // A selection within one line from column 2 to 5 gives 3 characters from column 2.
            const QString part = t.mid(c0, std::max(fin.x() - c0, 0));
            texte += part;
            bloc += part;
        }
    }
}

QString TColorEdit::TexteAColler(const QString& source, bool blocColorEdit)
{
    QString stocke;
    if (blocColorEdit) {
        QString b = source;
        // Clipboard data can end with a zero and padding; what follows the zero is dropped.
        const qsizetype zero = b.indexOf(QChar(0));
        if (zero >= 0)
            b.truncate(zero);
        const QStringList lignes = b.split(CRLF);
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            const QString& ligne = lignes.at(i);
            const qsizetype p = ligne.indexOf(SepObjet);
            if (p < 0) {
                // A whole line without its object text is pasted as text; its object comes when
                // the line is reached.
                stocke += ligne;
                // The last piece gets neither code nor break, so it joins the line it is pasted
                // into.
                if (i + 1 < lignes.size()) {
                    stocke += CodeVide;
                    stocke += CRLF;
                }
                continue;
            }
            stocke += ligne.left(p) + CodeObjet(CreerObjetLigne(ligne.mid(p + 1))) + CRLF;
        }
        return stocke;
    }
    // At least 1, or the loop below would take nothing off the line and never end.
    const int lgMax = std::max(CColorEdit2::LongueurMaxLigneCollee, 1);
    for (QString ligne : LignesToutesFins(source)) {
        while (ligne.size() > lgMax) {
            // With the limit at 80, a line of 200 characters becomes three, of 80, 80 and 40.
            stocke += ligne.left(lgMax) + CColorEdit2::SuiteLigneCollee + CodeVide + CRLF;
            ligne.remove(0, lgMax);
        }
        stocke += ligne + CodeVide + CRLF;
    }
    return stocke;
}

// ---------------------------------------------------------------------------
// Module

namespace CColorEdit2 {

QString FormatPPColorEdit;
qint32 LongueurMaxLigneCollee = 80;
QString SuiteLigneCollee;

QString ExtraireTexteColorEdit(const QString& text)
{
    std::vector<TLigneContenu> lignes;
    // Without a known header the text goes back exactly as it came, whatever its line ends.
    if (LireContenu(text, lignes) == TForme::Texte)
        return text;
    QStringList r;
    for (const TLigneContenu& l : lignes)
        r << l.Texte;
    return r.join(CRLF);
}

// Applies f to the texts only and leaves header and objects in place. If f returns several lines,
// the first keeps the object; the others get an empty object text, or the empty code in the older
// form.
QString TransformerLignesContenu(const QString& contenu, const std::function<QString(const QString&)>& f)
{
    std::vector<TLigneContenu> lignes;
    const TForme forme = LireContenu(contenu, lignes);
    if (forme == TForme::Texte)
        return f(contenu);
    QStringList r{contenu.left(contenu.indexOf(CRLF) < 0 ? contenu.size() : contenu.indexOf(CRLF))};
    for (const TLigneContenu& l : lignes) {
        const QStringList morceaux = f(l.Texte).split(CRLF);
        for (qsizetype k = 0; k < morceaux.size(); ++k) {
            const QString objet = k == 0 ? l.Objet : QString();
            if (forme == TForme::V22)
                r << morceaux.at(k) << objet;
            else
                r << morceaux.at(k) + (k == 0 ? objet : QString(CodeVide));
        }
    }
    return r.join(CRLF);
}

int NbLignesBip(TColorEdit& ed)
{
    int n = 0;
    // ObjetLigne is used so that counting does not create objects on lines that have none.
    for (int i = 0; i < ed.Count(); ++i)
        if (const auto* o = dynamic_cast<const TObjCEdBip*>(ed.ObjetLigne(i)); o && o->bip)
            ++n;
    return n;
}

// Returns the factory in place before, so that the caller can restore it.
TFabriqueEditeur FixerFabriqueEditeur(TFabriqueEditeur fabrique)
{
    TFabriqueEditeur ancienne = std::move(Fabrique());
    Fabrique() = std::move(fabrique);
    return ancienne;
}

TColorEdit* CreerEditeur(QObject* owner)
{
    if (Fabrique())
        return Fabrique()(owner);
    // Without a factory the owner is not used, and the caller must delete the editor.
    return new TColorEdit();
}

void Initialiser()
{
    FormatPPColorEdit = KQZR::Utils::FormatPressePapiers(QStringLiteral("ColorEditV2"));
    LongueurMaxLigneCollee = 80;
    SuiteLigneCollee.clear();
    // Forgets any factory set earlier, so FixerFabriqueEditeur must be called after this.
    Fabrique() = {};
}

void Liberer()
{
    FormatPPColorEdit.clear();
    Fabrique() = {};
}

} // namespace CColorEdit2
