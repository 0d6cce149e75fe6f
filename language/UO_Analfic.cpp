/*
 * Reads a command text line by line and takes typed items from the current line. DoInit stores the
 * text with an end marker and a table of line starts; Ligne or LigneUtile then loads the line into
 * Li, and the reading methods move PCar, a 1-based position, along it. Numbers, texts and
 * conditions pass through LireExpType, which hands them to the evaluator together with the two
 * resolvers for variables and functions defined at the end. A nested text is read by setting the
 * outer reader aside in SvgAnalFic until the inner text is used up. The function hooks are filled
 * by other modules and tested before use.
 */
#include "language/UO_Analfic.h"

#include "language/UNonFinisAdmis.h"
#include "language/UO_Commandes.h"
#include "language/UO_Prog.h"
#include "model/UO_Groupe.h"
#include "study/UGlobAnalyse.h"

#include <cmath>
#include <limits>

namespace {

// Added by DoInit as the last line. Ligne compares whole lines with it, so a line of the text that
// equals it would also end the reading.
QString MarqueFin()
{
    return QStringLiteral("FINFICHIERTRAMVIK");
}

// Bounds for the saved positions of a line and for the replacement of constants, then the codes
// used for a comma and for the word that introduces exceptions in a list.
constexpr qsizetype LongueurMaxStk = 255;
constexpr qint32 MaxSubstitutions = 1000;
constexpr qsizetype LongueurMaxLigneSubstituee = 100000;
constexpr qint32 CodeVirgule = 320;
constexpr qint32 CodeSauf = 1107;

bool EstLettre(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool EstChiffre(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t Maj(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// The character after position pc (1-based) is a letter or "_": the one at pc begins a word
// ("1 ANGLE": the A after a list is no range letter).
bool LettreDeMotSuit(const QString& li, qint32 pc)
{
    if (pc < 1 || pc >= li.size())
        return false;
    const char16_t c = Maj(li[pc].unicode());
    return (c >= u'A' && c <= u'Z') || c == u'_';
}

// Includes tabs and control characters, while SautBlancs passes over plain spaces alone.
bool EstBlanc(QChar c)
{
    return c.unicode() <= 32;
}

void RognerDroite(QString& s)
{
    qsizetype fin = s.size();
    while (fin > 0 && EstBlanc(s[fin - 1]))
        --fin;
    s.truncate(fin);
}

// The prefixed variable name that begins with the "%" at index i (0-based) of s: "%", an optional
// type character, then letters, digits and "_", in capitals. Gives the number of characters read.
qsizetype NomVarPreA(const QString& s, qsizetype i, QString& nom)
{
    nom = QStringLiteral("%");
    qsizetype k = i + 1;
    if (k < s.size()) {
        const char16_t c = s[k].unicode();
        if (c == u'%' || c == u'#' || c == u'&' || c == u':') {
            nom += QChar(c);
            ++k;
        }
    }
    while (k < s.size()) {
        const char16_t c = s[k].unicode();
        if (!(EstLettre(c) || EstChiffre(c) || c == u'_'))
            break;
        nom += QChar(Maj(c));
        ++k;
    }
    return k - i;
}

// The physical line without its ";" and "{...}" comments: a quoted text protects what it holds;
// an unclosed quote protects nothing; a "{" without its "}" stays and loses what follows it.
// Each search position is kept while it lies ahead, so a line costs one pass.
QString SansCommentaires(const QString& l)
{
    constexpr qsizetype Aucun = std::numeric_limits<qsizetype>::max();
    QString r;
    r.reserve(l.size());
    qsizetype i = 0;
    qsizetype pv = -2;
    qsizetype pa = -2;
    qsizetype pq = -2;
    // In a cache, -2 means not searched yet and -1 none left; a position already behind i is
    // searched again.
    auto suivant = [&](qsizetype& cache, QChar c) {
        if (cache == -2 || (cache >= 0 && cache < i))
            cache = l.indexOf(c, i);
        return cache < 0 ? Aucun : cache;
    };
    for (;;) {
        const qsizetype v = suivant(pv, u';');
        const qsizetype a = suivant(pa, u'{');
        const qsizetype q = suivant(pq, u'\'');
        const qsizetype premier = qMin(v, a);
        // A quote ahead of the next comment sign: the text is copied up to its closing quote, so
        // signs inside it are not seen.
        if (q < premier) {
            const qsizetype f = l.indexOf(u'\'', q + 1);
            if (f >= 0) {
                r += QStringView(l).mid(i, f + 1 - i);
                i = f + 1;
                continue;
            }
            pq = -1; // unclosed: no further quote either
        }
        if (premier == Aucun) {
            r += QStringView(l).mid(i);
            break;
        }
        if (v < a) {
            r += QStringView(l).mid(i, v - i);
            break;
        }
        const qsizetype f = l.indexOf(u'}', a + 1);
        if (f < 0) {
            r += QStringView(l).mid(i, a + 1 - i);
            break;
        }
        r += QStringView(l).mid(i, a - i);
        i = f + 1;
    }
    return r;
}

} // namespace

// =============================================================================================
// Construction

TAnalFic::TAnalFic() = default;

TAnalFic::TAnalFic(const QString& texte)
{
    DoInit(texte);
}

TAnalFic::TAnalFic(const QStringList& lignes)
{
    DoInit(lignes.join(QStringLiteral("\r\n")));
}

TAnalFic::TAnalFic(const TAnalFic& autre)
{
    CopierDepuis(autre);
}

TAnalFic::TAnalFic(TAnalFic&& autre) noexcept = default;

TAnalFic& TAnalFic::operator=(const TAnalFic& autre)
{
    if (this != &autre)
        CopierDepuis(autre);
    return *this;
}

TAnalFic& TAnalFic::operator=(TAnalFic&& autre) noexcept = default;

TAnalFic::~TAnalFic() = default;

TAnalFic TAnalFic::Init(const QString& texte)
{
    return TAnalFic(texte);
}

TAnalFic TAnalFic::Init(const QStringList& lignes)
{
    return TAnalFic(lignes);
}

// Loads the first line at once, so that items can be read without a call to Ligne.
TAnalFic TAnalFic::InitStr(const QString& texte)
{
    TAnalFic a(texte);
    a.Ligne();
    return a;
}

// Lines are separated by CR LF; a lone LF stays inside its line. For "AB", CR LF, "C" the table
// holds 1, 5 and 8, the last being the marker's line, and NbLignes is 3. No line is loaded yet.
void TAnalFic::DoInit(const QString& texte)
{
    Tx = texte + QStringLiteral("\r\n") + MarqueFin();
    TableLignes.clear();
    TableLignes.push_back(1);
    const QString crlf = QStringLiteral("\r\n");
    for (qsizetype p = Tx.indexOf(crlf); p >= 0; p = Tx.indexOf(crlf, p + 2))
        TableLignes.push_back(qint32(p + 3));
    NbLignes = qint32(TableLignes.size());
    // A new map rather than a cleared one: copies of this reader share the old map and still use
    // it for their own text.
    FFinsBlocs = std::make_shared<std::unordered_map<qint32, TFinBloc>>();
    FLigneSimple = false;
    NoterRupture();
    LigAct0 = 0;
    Li.clear();
    Stk.clear();
    FinFic = false;
    PCar = 1;
}

// The outer reader is duplicated, while the map of block ends is shared, since both readers hold
// the same text. FLignesLues is not copied, so the count of lines read stays that of this object.
void TAnalFic::CopierDepuis(const TAnalFic& autre)
{
    Tx = autre.Tx;
    FFoncResult = autre.FFoncResult;
    FinFic = autre.FinFic;
    Stk = autre.Stk;
    PileAF = autre.PileAF;
    SvgAnalFic = autre.SvgAnalFic ? std::make_unique<TAnalFic>(*autre.SvgAnalFic) : nullptr;
    TableLignes = autre.TableLignes;
    NbLignes = autre.NbLignes;
    FFinsBlocs = autre.FFinsBlocs;
    FLigneSimple = autre.FLigneSimple;
    NoterRupture();
    LigneAInserer = autre.LigneAInserer;
    Li = autre.Li;
    LigAct0 = autre.LigAct0;
    PCar = autre.PCar;
    ModeAnalysePAP = autre.ModeAnalysePAP;
}

void TAnalFic::Assign(const TAnalFic& autre)
{
    if (this != &autre)
        CopierDepuis(autre);
}

// Returns to the state before the first line; Ligne must be called to load it. The text, its line
// table and the known block ends are kept.
void TAnalFic::PcDebutTexte()
{
    NoterRupture();
    LigAct0 = 0;
    Li.clear();
    Stk.clear();
    FinFic = false;
    PCar = 1;
}

// Column and line from 0. LigAct0 is the index of the next line to read, so the current line is
// one less. Inside a nested text the position is that of the outer reader, the place where the
// user's text stands.
QPoint TAnalFic::PosPCxy00() const
{
    const TAnalFic& a = SvgAnalFic ? *SvgAnalFic : *this;
    return QPoint(a.PCar - 1, a.LigAct0 - 1);
}

// The same counter taken as a number from 1: after the first line is read it is 1.
qint32 TAnalFic::LigneEnCours1() const
{
    return SvgAnalFic ? SvgAnalFic->LigAct0 : LigAct0;
}

// =============================================================================================
// Lines

QString TAnalFic::TexteLigne(qint32 index0) const
{
    // A line index outside the text (a jump gone wrong) reads as the end of the text.
    if (index0 < 0 || index0 >= NbLignes)
        return MarqueFin();
    const qint32 debut = TableLignes[size_t(index0)];
    // The next start minus this one, minus the two characters of CR LF: with starts 1 and 5 the
    // length is 2.
    if (index0 + 1 < NbLignes)
        return Tx.mid(debut - 1, TableLignes[size_t(index0) + 1] - debut - 2);
    return Tx.mid(debut - 1);
}

// Loads the next line, from three sources in turn: a line to insert, the current text, then the
// outer text when a nested one has ended. Saved positions are dropped first, as they belong to the
// previous line.
bool TAnalFic::Ligne()
{
    if (FinFic)
        return false;
    Stk.clear();
    FLigneSimple = false;
    ++FLignesLues;
    // Served once, without advancing LigAct0, and taken as it stands: tabs are kept and constants
    // are not replaced.
    if (!LigneAInserer.isEmpty()) {
        NoterRupture();
        Li = LigneAInserer;
        LigneAInserer.clear();
        PCar = 1;
        return true;
    }
    Li = TexteLigne(LigAct0);
    if (Li == MarqueFin() && SvgAnalFic) {
        // Moved out of the member first: CopierDepuis replaces SvgAnalFic, which would destroy the
        // reader it is copying from. Reading then goes on with the outer line that follows.
        const std::unique_ptr<TAnalFic> exterieur = std::move(SvgAnalFic);
        CopierDepuis(*exterieur);
        Li = TexteLigne(LigAct0);
    }
    if (Li == MarqueFin()) {
        Li.clear();
        // Further calls stop at the first test until DoInit or PcDebutTexte clears the flag.
        FinFic = true;
        return false;
    }
    ++LigAct0;
    PCar = 1;
    Li.replace(u'\t', u' ');
    // Must be noted before the replacement of constants, which removes the references from the
    // line.
    FLigneSimple = !Li.contains(QStringLiteral("%#"));
    if (!FLigneSimple)
        NoterRupture();
    SautBlancs();
    SubstituerConstantes();
    return true;
}

// Replaces each reference by the constant's text within Li. With A worth 12, "X%#A#B" becomes
// "X12B": the closing "#" is optional and serves to separate the name from what follows.
void TAnalFic::SubstituerConstantes()
{
    qint32 nombre = 0;
    qsizetype debut = 0;
    if (UO_Prog::Variables) {
        for (;;) {
            const qsizetype i = Li.indexOf(QStringLiteral("%#"), debut);
            if (i < 0)
                break;
            QString nom;
            qsizetype lg = NomVarPreA(Li, i, nom);
            if (i + lg < Li.size() && Li[i + lg] == u'#')
                ++lg;
            const QString texte = UO_Prog::Variables->ValVarConstStr(nom);
            if (texte.isEmpty()) {
                debut = i + 1; // passed, as a masked "%"
                continue;
            }
            Li.replace(i, lg, texte);
            // The text put in is searched too, so a constant that refers to itself would go on for
            // ever; error 15 names it once either limit is passed.
            if (++nombre > MaxSubstitutions || Li.size() > LongueurMaxLigneSubstituee)
                Uerr::SignalerErreur(15, nom);
            // Everything before holds no reference; one character back, a "%" may now meet a "#"
            // of the text put in.
            debut = i > 0 ? i - 1 : 0;
        }
    }
    PCar = 1;
    SautBlancs();
}

// Joins physical lines into one logical line: "A ///" then "B" gives "A B". Comments go first, so
// "A /// ; note" also continues. If the text ends after a continuation the result is false, though
// Li holds what was gathered.
bool TAnalFic::LigneUtile()
{
    QString logique;
    bool jointe = false;
    bool lue;
    for (;;) {
        lue = Ligne();
        if (!lue)
            break;
        QString l = SansCommentaires(Li);
        RognerDroite(l);
        if (l.endsWith(QStringLiteral("///"))) {
            NoterRupture();
            l.chop(3);
            logique += l;
            jointe = true;
            continue;
        }
        logique += l;
        break;
    }
    Li = logique;
    // A joined line is not simple, even if its last physical line was.
    FLigneSimple = FLigneSimple && !jointe;
    if (jointe) {
        PCar = 1;
        // The start is computed again because Li was rebuilt; without a join, the position set by
        // Ligne still holds.
        SautBlancs();
    } else if (PCar > Li.size() + 1) {
        PCar = qint32(Li.size()) + 1; // a line that was only blanks and a comment
    }
    return lue;
}

// Refuses a second level: false means that a nested text is already being read and nothing has
// changed. Otherwise the next call to Ligne gives the first line of the new text.
bool TAnalFic::AnalyserTable(const QString& texte)
{
    if (SvgAnalFic)
        return false;
    // Copied before DoInit, which overwrites the text, the line and the position to be restored
    // later.
    auto exterieur = std::make_unique<TAnalFic>(*this);
    DoInit(texte);
    SvgAnalFic = std::move(exterieur);
    return true;
}

// Saves the place in the text, the line itself and its saved positions, but not the text: a push
// and its pop must happen within the same text, or the line index would apply to another table.
void TAnalFic::PushEtat()
{
    NoterRupture();
    PileAF.push_back(TEtatLecture{LigAct0, PCar, Li, Stk});
}

void TAnalFic::PopEtat()
{
    NoterRupture();
    if (PileAF.empty())
        return;
    TEtatLecture e = std::move(PileAF.back());
    PileAF.pop_back();
    LigAct0 = e.LigAct0;
    PCar = e.PCar;
    Li = std::move(e.Li);
    Stk = std::move(e.Stk);
}

// Sets the index, from 0, of the line that the next Ligne will read; the current line stays in Li
// until then.
void TAnalFic::GotoFonc(qint32 ligne, bool avecResultat)
{
    NoterRupture();
    LigAct0 = ligne;
    FFoncResult = avecResultat;
}

// Remembers where the block beginning at debut ends, for FinBlocConnue. The map is shared with
// copies, so what one reader learns serves the others.
void TAnalFic::NoterFinBloc(qint32 debut, qint32 fin, bool avecSinon)
{
    if (FFinsBlocs)
        (*FFinsBlocs)[debut] = TFinBloc{fin, avecSinon};
}

// When the end is unknown the two output parameters are left untouched.
bool TAnalFic::FinBlocConnue(qint32 debut, qint32& fin, bool& avecSinon) const
{
    if (!FFinsBlocs)
        return false;
    const auto i = FFinsBlocs->find(debut);
    if (i == FFinsBlocs->end())
        return false;
    fin = i->second.Fin;
    avecSinon = i->second.AvecSinon;
    return true;
}

// =============================================================================================
// Positions

void TAnalFic::PushPC()
{
    // The positions are decimal texts, each followed by a TAB, the newest first: pushing 7 on "3"
    // + TAB gives "7" + TAB + "3" + TAB.
    QString s = QString::number(PCar) + u'\t' + Stk;
    if (s.size() > LongueurMaxStk)
        s.truncate(s.lastIndexOf(u'\t', LongueurMaxStk - 1) + 1);
    Stk = std::move(s);
}

// Takes the newest position; justeEffacer drops it without moving. An empty stack changes nothing.
void TAnalFic::PopPC(bool justeEffacer)
{
    if (Stk.isEmpty())
        return;
    qsizetype k = Stk.indexOf(u'\t');
    if (k < 0)
        k = Stk.size();
    const qint32 p = Stk.left(k).toInt();
    Stk.remove(0, k + 1);
    if (!justeEffacer)
        PCar = p;
}

void TAnalFic::IncPC(bool sauterBlancs)
{
    // Does not step over a ";" or beyond one place past the end, so a loop built on it must test
    // for the end itself.
    if (PCar > Li.size() || (PCar >= 1 && Li[PCar - 1] == u';'))
        return;
    ++PCar;
    if (sauterBlancs)
        SautBlancs();
}

void TAnalFic::DecPC()
{
    if (PCar > 1)
        --PCar;
}

void TAnalFic::SautBlancs()
{
    if (PCar < 1)
        PCar = 1;
    while (PCar <= Li.size() && Li[PCar - 1] == u' ')
        ++PCar;
}

void TAnalFic::SautCar()
{
    IncPC(false);
    SautBlancs();
}

QChar TAnalFic::CarPC() const
{
    if (PCar < 1 || PCar > Li.size())
        return QChar(0);
    return Li[PCar - 1];
}

QChar TAnalFic::UpCarPC() const
{
    return QChar(Maj(CarPC().unicode()));
}

// Returns the null character at the end, or at a ";" when asked to, and then leaves PCar where it
// is.
QChar TAnalFic::LireCar(bool arretCommentaire)
{
    const QChar c = CarPC();
    if (c.isNull() || (arretCommentaire && c == u';'))
        return QChar(0);
    ++PCar;
    return c;
}

QChar TAnalFic::LireUpCar()
{
    return QChar(Maj(LireCar(true).unicode()));
}

// Looks past the blanks without moving PCar, so a test for the end has no effect on the reading.
bool TAnalFic::FinLigne() const
{
    qint32 p = qMax(PCar, 1);
    while (p <= Li.size() && Li[p - 1] == u' ')
        ++p;
    return p > Li.size() || Li[p - 1] == u';';
}

// =============================================================================================
// Items

QString TAnalFic::LireFinLigne(bool saufCommentaire)
{
    SautBlancs();
    qsizetype fin = Li.size();
    if (saufCommentaire) {
        const qsizetype v = Li.indexOf(u';', PCar - 1);
        if (v >= 0)
            fin = v;
    }
    const QString r = Li.mid(PCar - 1, fin - (PCar - 1));
    PCar = qint32(fin) + 1;
    return r.trimmed();
}

// Letters alone make the word: "A12" gives "A" and leaves PCar on the 1. An empty result means
// that no letter was there; the blanks have been passed all the same.
QString TAnalFic::LireCde()
{
    SautBlancs();
    QString mot;
    while (PCar <= Li.size() && EstLettre(Li[PCar - 1].unicode())) {
        mot += QChar(Maj(Li[PCar - 1].unicode()));
        ++PCar;
    }
    SautBlancs();
    return mot;
}

// Reads a written name, or one computed by ":(...)". A written name begins with a letter or "_";
// the extra characters in carsSupp are admitted after that. The result is in capitals, and empty
// when there is no name.
QString TAnalFic::LireNom(const QString& carsSupp)
{
    SautBlancs();
    const QString supp = carsSupp.toUpper();
    auto admis = [&](char16_t c) {
        return EstLettre(c) || EstChiffre(c) || c == u'_' || supp.contains(QChar(c));
    };
    const qint32 p0 = PCar;
    if (CarPC() == u':' && PCar < Li.size() && Li[PCar] == u'(') {
        // Passes the ":" alone, so that the expression begins at its parenthesis. The value must
        // be a text made of admitted characters; if not, the position goes back to the ":".
        ++PCar;
        Tvaleur v;
        if (LireExpType(v, true) && v.valstr()) {
            const QString nom = v.val_S().toUpper();
            bool ok = true;
            for (QChar c : nom)
                ok = ok && admis(c.unicode());
            if (ok) {
                SautBlancs();
                return nom;
            }
        }
        PCar = p0;
        return QString();
    }
    const char16_t c0 = Maj(CarPC().unicode());
    if (!((c0 >= u'A' && c0 <= u'Z') || c0 == u'_'))
        return QString();
    QString nom;
    while (PCar <= Li.size()) {
        const char16_t c = Maj(Li[PCar - 1].unicode());
        if (!admis(c))
            break;
        nom += QChar(c);
        ++PCar;
    }
    SautBlancs();
    return nom;
}

// Takes the characters up to the ";" or, on request, up to the first blank; quotes have no special
// role here. A ":(...)" gives the value of its expression instead, which must be a text.
QString TAnalFic::LireTexte(bool arretBlanc)
{
    SautBlancs();
    const qint32 p0 = PCar;
    if (CarPC() == u':' && PCar < Li.size() && Li[PCar] == u'(') {
        ++PCar;
        Tvaleur v;
        if (LireExpType(v, true) && v.valstr())
            return v.val_S().trimmed();
        PCar = p0;
        return QString();
    }
    qint32 p = PCar;
    while (p <= Li.size()) {
        const QChar c = Li[p - 1];
        if (c == u';' || (arretBlanc && c == u' '))
            break;
        ++p;
    }
    const QString r = Li.mid(PCar - 1, p - PCar);
    PCar = p;
    return r.trimmed();
}

QString TAnalFic::LireNomVarPre()
{
    SautBlancs();
    if (CarPC() != u'%')
        return QString();
    QString nom;
    PCar += qint32(NomVarPreA(Li, PCar - 1, nom));
    SautBlancs();
    return nom;
}

QString TAnalFic::LireNomVar()
{
    SautBlancs();
    if (CarPC() == u'%')
        return LireNomVarPre();
    const qint32 p0 = PCar;
    const QString nom = LireNom();
    if (nom.isEmpty())
        PCar = p0;
    return nom;
}

// The same reading, with the outcome given as a character: 1 for success, 255 for failure.
QChar TAnalFic::LireExp(Tvaleur& V, bool arretBlanc)
{
    return LireExpType(V, arretBlanc) ? QChar(1) : QChar(255);
}

// The way to the evaluator for the readers below. On failure PCar returns to where it was. The
// evaluator works on its own copy of the position, so a partial reading does not show.
bool TAnalFic::LireExpType(Tvaleur& V, bool arretBlanc)
{
    const qint32 p0 = PCar;
    qint32 pos = qMax(PCar, 1);
    bool lu = false;
    const TFonctionEval fonctions = &UO_Analfic::EvaluerFonctionPredefinie;
    const TVariableEval variables = &UO_Analfic::ResoudreVariable;
    try {
        lu = UEvalExp::EvaluerExpression(V, Li, pos, arretBlanc, fonctions, variables);
    } catch (const EAbandonSilencieux&) {
        // The first error wins: a user function's error has been reported and ends the reading.
        PCar = p0;
        throw;
    } catch (...) {
        // Other errors mean that no expression stands here; the caller decides whether that
        // deserves a report.
        lu = false;
    }
    PCar = lu ? pos : p0;
    return lu;
}

// An expression that was read but is refused (not an integer, out of 32 bits, or 0 with nonNul)
// leaves PCar after it and n unchanged. A caller that wants to try something else must save the
// position, as LireNumObj does.
bool TAnalFic::LireNbr(qint32& n, bool nonNul)
{
    Tvaleur v;
    if (!LireExpType(v, true) || !v.valint())
        return false;
    const qint64 x = v.val_I();
    if (x < std::numeric_limits<qint32>::min() || x > std::numeric_limits<qint32>::max())
        return false;
    if (nonNul && x == 0)
        return false;
    n = qint32(x);
    return true;
}

bool TAnalFic::LireNbr(qint32& n, qint32 mini, qint32 maxi)
{
    qint32 x = 0;
    if (!LireNbr(x, false))
        return false;
    // Equal bounds mean no limits: with 0 and 0 an integer of 32 bits is accepted whatever its
    // value.
    if (mini != maxi && (x < mini || x > maxi))
        return false;
    n = x;
    return true;
}

bool TAnalFic::LireNbr(double& x, bool nonNul)
{
    const qint32 p0 = PCar;
    Tvaleur v;
    if (!LireExpType(v, true) || !v.valnum())
        return false;
    const double d = v.val_D();
    // An infinity or a NaN (an overflow, a division by zero) is no number: the caller reports its
    // own error at the line, the expression left unread so that no check passes over it.
    if (!std::isfinite(d) && UNonFinisAdmis::Niveau == 0) {
        PCar = p0;
        return false;
    }
    if (nonNul && d == 0)
        return false;
    x = d;
    return true;
}

bool TAnalFic::LireBool(bool& b, bool arretBlanc)
{
    Tvaleur v;
    if (!LireExpType(v, arretBlanc) || !v.valbool())
        return false;
    b = v.val_B();
    return true;
}

bool TAnalFic::LireStr(QString& s, bool arretBlanc)
{
    Tvaleur v;
    if (!LireExpType(v, arretBlanc) || !v.valstr())
        return false;
    s = v.val_S();
    return true;
}

// 0 stands for no number, which is why 0 itself is refused; the position is restored in that case.
qint32 TAnalFic::LireNumObj(bool accepterNegatif)
{
    const qint32 p0 = PCar;
    qint32 n = 0;
    if (!LireNbr(n, true) || (!accepterNegatif && n < 0)) {
        PCar = p0;
        return 0;
    }
    return n;
}

// Checks a list and rewrites it without blanks: "1A10I2,15 SAUF 4" becomes "1A10I2,15SAUF4". An
// item is a number, a range with an optional step, or a name. A fault gives an empty text with
// PCar back at the start.
QString TAnalFic::LireListe()
{
    const qint32 p0 = PCar;
    QString liste;
    auto echec = [&]() {
        PCar = p0;
        return QString();
    };
    for (;;) {
        qint32 n = 0;
        if (LireNbr(n, false)) {
            liste += QString::number(n);
            SautBlancs();
            if (UpCarPC() == u'A' && !LettreDeMotSuit(Li, PCar)) {
                ++PCar;
                if (!LireNbr(n, false))
                    return echec();
                liste += u'A' + QString::number(n);
                SautBlancs();
                if (UpCarPC() == u'I' && !LettreDeMotSuit(Li, PCar)) {
                    // A step of 0 is refused by nonNul.
                    ++PCar;
                    if (!LireNbr(n, true))
                        return echec();
                    liste += u'I' + QString::number(n);
                }
            }
        } else {
            const QString nom = LireNom();
            // A reserved word cannot be a name here; otherwise the command that follows a dangling
            // comma would be taken into the list.
            if (nom.isEmpty() || UO_Commandes::ChercherMotReserve(nom))
                return echec();
            liste += nom;
        }
        SautBlancs();
        if (CarPC() == u',') {
            ++PCar;
            liste += u',';
            continue;
        }
        // The next word is read on trial: if it is not the one for exceptions, the list is
        // complete and the word is left for the caller.
        const qint32 avantMot = PCar;
        if (UO_Commandes::CodeDuMot(LireCde()) == CodeSauf) {
            liste += QStringLiteral("SAUF");
            continue;
        }
        PCar = avantMot;
        return liste;
    }
}

// Returns the code of the next reserved word, or 0 with the position restored. A comma counts as a
// word and has its own code.
qint32 TAnalFic::LireMotReserve()
{
    const qint32 p0 = PCar;
    SautBlancs();
    if (CarPC() == u',') {
        ++PCar;
        SautBlancs();
        return CodeVirgule;
    }
    QString mot;
    // In the extended language a variable that holds a text may stand for the word: its value is
    // then looked up instead of its name.
    if (UGlobAnalyse::LangageEtendu) {
        mot = LireNomVar();
        if (!mot.isEmpty() && UO_Prog::Variables)
            if (TVariable* v = UO_Prog::Variables->TrouverVar(mot); v && v->valstr())
                mot = v->val_S();
    } else {
        mot = LireCde();
    }
    const qint32 code = UO_Commandes::CodeDuMot(mot);
    if (code < 1) {
        PCar = p0;
        return 0;
    }
    return code;
}

// Passes over the word if it is the expected one; another word stays unread, so several candidates
// can be tried in turn.
bool TAnalFic::LireMotAttendu(qint32 code)
{
    const qint32 p0 = PCar;
    if (LireMotReserve() != code) {
        PCar = p0;
        return false;
    }
    return true;
}

// =============================================================================================
// Resolvers

namespace UO_Analfic {

// An empty hook makes the function that needs it fail as it would with wrong arguments.
// FonctionInterpolCe is set by UINTERPOLCE::DemarrerModule.
TFonctionAppelFonction FonctionAppelFonction;
std::function<bool(double& resultat, qint32 index, qint32 numero)> FonctionCoordNoeud;
std::function<double(qint32 n1, qint32 n2)> FonctionDistNoeuds;
std::function<bool(double& resultat, qint32 numero)> FonctionLgBarre;
std::function<double(const QString& table1, const QString& table2, double angle, double valeur)>
    FonctionInterpolCe;

namespace {

// Reads argument i as a 32-bit integer; an absent argument, another type or a larger value answers
// false.
bool Entier(const TValArray& a, size_t i, qint32& n)
{
    if (i >= a.size() || !a[i].valint())
        return false;
    const qint64 x = a[i].val_I();
    if (x < std::numeric_limits<qint32>::min() || x > std::numeric_limits<qint32>::max())
        return false;
    n = qint32(x);
    return true;
}

std::unique_ptr<Tvaleur> Valeur(const Tvaleur& v)
{
    return std::make_unique<Tvaleur>(v);
}

// The codes are those of the list in EvaluerFonctionPredefinie. A null result means a wrong number
// or type of arguments, a hook that is not set, or a value that the hook could not give.
std::unique_ptr<Tvaleur> FonctionInterne(int code, const TValArray& a)
{
    qint32 n1 = 0;
    qint32 n2 = 0;
    double r = 0;
    switch (code) {
    case 1:
    case 2:
    case 3:
        // The code itself, 1 to 3, is passed to the hook as the index of the coordinate, so X, Y
        // and Z must keep these numbers.
        if (a.size() != 1 || !Entier(a, 0, n1) || !FonctionCoordNoeud || !FonctionCoordNoeud(r, code, n1))
            return nullptr;
        return Valeur(Tvaleur::CreateVal(r));
    case 4:
        if (a.size() != 1 || !Entier(a, 0, n1) || !FonctionLgBarre || !FonctionLgBarre(r, n1))
            return nullptr;
        return Valeur(Tvaleur::CreateVal(r));
    case 5:
        if (a.size() != 1)
            return nullptr;
        return Valeur(Tvaleur::CreateVal(a[0].formattxt()));
    case 6:
        if (a.size() != 2 || !Entier(a, 0, n1) || !Entier(a, 1, n2) || !FonctionDistNoeuds)
            return nullptr;
        return Valeur(Tvaleur::CreateVal(FonctionDistNoeuds(n1, n2)));
    case 7:
        if (a.size() != 4 || !a[0].valstr() || !a[1].valstr() || !a[2].valnum() || !a[3].valnum() ||
            !FonctionInterpolCe)
            return nullptr;
        return Valeur(
            Tvaleur::CreateVal(FonctionInterpolCe(a[0].val_S(), a[1].val_S(), a[2].val_D(), a[3].val_D())));
    case 8: {
        if (a.size() != 2 || !Entier(a, 0, n1) || !a[1].valstr())
            return nullptr;
        // The list comes as a text, so a reader of its own checks and rewrites it; the reader of
        // the current line is not disturbed.
        TAnalFic lecteur = TAnalFic::InitStr(a[1].val_S());
        const QString liste = lecteur.LireListe();
        if (liste.isEmpty())
            return nullptr;
        // Numbers of any kind: a group is expanded as it stands, its type neither checked nor set.
        TListeSel selection(-1);
        selection.Init(liste, nullptr);
        return Valeur(Tvaleur::CreateVal(selection.Contient(n1)));
    }
    default:
        return nullptr;
    }
}

} // namespace

// Returns a copy of the value part of the variable, so the evaluator can change its result without
// touching the variable. Null when the name is unknown or no variables exist.
std::unique_ptr<Tvaleur> ResoudreVariable(const QString& nom)
{
    if (!UO_Prog::Variables)
        return nullptr;
    const TVariable* v = UO_Prog::Variables->ValVar(nom);
    if (!v)
        return nullptr;
    return std::make_unique<Tvaleur>(static_cast<const Tvaleur&>(*v));
}

// Predefined functions are tried first, so a user function with one of their names is not reached.
std::unique_ptr<Tvaleur> EvaluerFonctionPredefinie(const QString& nom, const TValArray& arguments)
{
    const QString liste = QStringLiteral("01*X 02*Y 03*Z 04*LB 05*FORMAT 06*DIST 07*INTERPOLCE 08*PARMI ");
    // Looks for the name between "*" and a blank, which rules out partial matches: "FORM" does not
    // find "FORMAT". The two characters before the "*" are the code, 06 for DIST. The comparison
    // expects capitals.
    const qsizetype p = liste.indexOf(u'*' + nom + u' ');
    if (!nom.isEmpty() && p >= 2) {
        try {
            return FonctionInterne(liste.mid(p - 2, 2).toInt(), arguments);
        } catch (const EAbandonSilencieux&) {
            throw;
        } catch (...) {
            return nullptr;
        }
    }
    if (!UO_Prog::Variables)
        return nullptr;
    TFonction* f = UO_Prog::Variables->TrouverFoncRes(nom);
    if (!f)
        return nullptr;
    // FONCTION works on a copy, since the arguments received here are constant.
    TValArray args = arguments;
    return std::make_unique<Tvaleur>(f->FONCTION(args));
}

// Gives the error report the place of the current reader. The line number is that of the outer
// text when a nested one is being read, while the position and the line are those of the reader
// itself. False when no reader is at work.
bool PositionLecteurCourant(Uerr::TPositionLecteur& position)
{
    const TAnalFic* l = UGlobAnalyse::LecteurCourant;
    if (!l)
        return false;
    position.LigneEnCours1 = l->LigneEnCours1();
    position.PCar = l->PCar;
    position.Li = l->Li;
    return true;
}

} // namespace UO_Analfic
