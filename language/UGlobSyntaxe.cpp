/*
 * Cuts a line, put in capitals, into tokens from left to right. AnalLexChaine wraps Couper, which
 * makes its tokens through Nouveau and AjouterElement; these keep the count and the indexes of the
 * first useful and last tokens. What a character means depends on a stack of reading modes held as
 * a string, top first: a text opened by a command or an "=" is taken whole instead of being cut
 * into words. The state outlives the line, so the caller resets it with RazEtatLigne before a new
 * logical line. Tokens are appended, so a fresh list needs Clear first.
 */
#include "language/UGlobSyntaxe.h"

#include <exception>

namespace {

// Bits tested in a reserved word's TypeCde. BitTexte opens text mode right after the word,
// BitPrincipale makes it the active main command, and BitTitre lets a later "=" or "==" open a
// text. With BitValeurs as well, that choice waits for the first character after the sign.
constexpr qint32 BitTexte = 1;
constexpr qint32 BitPrincipale = 2;
constexpr qint32 BitValeurs = 8;
constexpr qint32 BitTitre = 16;

// Changes a to z alone, so the length stays the same and a position in the result is also valid in
// the line typed by the user. Accented letters keep their case.
QString Majuscules(const QString& ligne)
{
    QString s = ligne;
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}

bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Expects capitals: Couper passes the result of Majuscules, and a small letter would not begin a
// name.
bool DebutNom(QChar c)
{
    return (c >= u'A' && c <= u'Z') || c == u'_';
}

bool SuiteNom(QChar c)
{
    return DebutNom(c) || EstChiffre(c);
}

// An empty stack reads as mode "0", so Depiler may remove the last mode without harm to the
// callers.
QChar Sommet(const TrVariablesEtat& e)
{
    return e.AnalyserComme.isEmpty() ? QChar(u'0') : e.AnalyserComme[0];
}

void Empiler(TrVariablesEtat& e, QChar mode)
{
    e.AnalyserComme.prepend(mode);
}

void Depiler(TrVariablesEtat& e)
{
    if (!e.AnalyserComme.isEmpty())
        e.AnalyserComme.remove(0, 1);
}

void RemplacerSommet(TrVariablesEtat& e, QChar mode)
{
    if (e.AnalyserComme.isEmpty())
        e.AnalyserComme = QString(mode);
    else
        e.AnalyserComme[0] = mode;
}

// The bound is tested at each character, so a tail shorter than the pattern answers false instead
// of reading past the end.
bool Suivi(const QString& s, qsizetype i, const char* texte)
{
    for (qsizetype k = 0; texte[k]; ++k)
        if (i + k >= s.size() || s[i + k] != QLatin1Char(texte[k]))
            return false;
    return true;
}

// The end (exclusive, 0-based) of the name that starts at i, i when none.
qsizetype FinNom(const QString& s, qsizetype i)
{
    if (i >= s.size() || !DebutNom(s[i]))
        return i;
    qsizetype j = i + 1;
    while (j < s.size() && SuiteNom(s[j]))
        ++j;
    return j;
}

} // namespace

void InitVariablesEtat(TrVariablesEtat& etat)
{
    etat = TrVariablesEtat();
    etat.AnalyserComme = QStringLiteral("0");
}

// The depth of null blocks, the active main command, the declared names and the parenthesis count
// are left alone and carry over to the next logical line.
void RazEtatLigne(TrVariablesEtat& etat)
{
    etat.AnalyserComme = QStringLiteral("0");
    etat.ErreurSurLigne = false;
}

// ---------------------------------------------------------------------------------------------

bool TElementLexical::ELutile() const
{
    return FELB != ELBerreur && FELB != ELBespaces && FELB != ELBcomment && FELB != ELBsuite;
}

void TElementLexical::Assign(const TElementLexical& autre)
{
    FELB = autre.FELB;
    posdeblp1 = autre.posdeblp1;
    cde = autre.cde;
    typsymb = autre.typsymb;
    fragment = autre.fragment;
}

QString TElementLexical::SaveToString() const
{
    QString s = UGlobSyntaxe::NomElementLexical(FELB);
    if (FELB == ELBsymbole)
        s += QStringLiteral(" (") + UGlobSyntaxe::NomTypeSymbole(typsymb) + QStringLiteral(")");
    return s + QStringLiteral(" : >") + fragment + QStringLiteral("<");
}

// ---------------------------------------------------------------------------------------------

void TElementsLexicaux::Clear()
{
    // The slots stay allocated: a token pointer taken earlier still points to memory, but its
    // content is overwritten by the tokens that follow.
    nbEL = 0;
    IxPremierELU1 = 0;
    IxDernierEL1 = 0;
    ixElALire0 = 0;
}

TElementLexical* TElementsLexicaux::AjouterElement(const TElementLexical* modele)
{
    // Slots are added by 16. The vector holds pointers, so its growth does not move the tokens,
    // and a token obtained before a later addition can still be used.
    if (size_t(nbEL) == ELs.size()) {
        for (int k = 0; k < 16; ++k)
            ELs.push_back(std::make_unique<TElementLexical>());
    }
    TElementLexical* el = ELs[size_t(nbEL)].get();
    if (modele)
        el->Assign(*modele);
    else
        el->Assign(TElementLexical());
    ++nbEL;
    IxDernierEL1 = nbEL;
    // Decided once, by the kind at insertion. Couper later changes a word into a variable, command
    // or function; these kinds are useful as well, so the index stays right.
    if (IxPremierELU1 == 0 && el->ELutile())
        IxPremierELU1 = nbEL;
    return el;
}

void TElementsLexicaux::AjouterELsAnal(TElementsLexicaux& autre) const
{
    for (qint32 i = 0; i < nbEL; ++i)
        if (ELs[size_t(i)]->ELutile())
            autre.AjouterElement(ELs[size_t(i)].get());
}

TElementLexical* TElementsLexicaux::PremierELU() const
{
    return IxPremierELU1 > 0 ? ELs[size_t(IxPremierELU1 - 1)].get() : nullptr;
}

bool TElementsLexicaux::PremierELUestUn(TElementLexicalBase elb) const
{
    const TElementLexical* el = PremierELU();
    return el && el->ELB() == elb;
}

TElementLexical* TElementsLexicaux::dernierEL() const
{
    return nbEL > 0 ? ELs[size_t(nbEL - 1)].get() : nullptr;
}

TElementLexical* TElementsLexicaux::ELUparIndex(qint32 n) const
{
    if (n < 0)
        return nullptr;
    // The counter goes down on useful tokens alone: with blanks, A, blanks, B, index 1 gives B.
    for (qint32 i = 0; i < nbEL; ++i)
        if (ELs[size_t(i)]->ELutile() && n-- == 0)
            return ELs[size_t(i)].get();
    return nullptr;
}

bool TElementsLexicaux::ELactuel(TElementLexical*& el) const
{
    if (ixElALire0 < 0 || ixElALire0 >= nbEL) {
        el = nullptr;
        return false;
    }
    el = ELs[size_t(ixElALire0)].get();
    return true;
}

// Advances, then reads: the first token is obtained with ELactuel, the following ones here. The
// index stops at nbEL, so further calls at the end keep answering false with a null token.
bool TElementsLexicaux::ELsuivant(TElementLexical*& el)
{
    if (ixElALire0 < nbEL)
        ++ixElALire0;
    return ELactuel(el);
}

QString TElementsLexicaux::SaveToString() const
{
    QString s;
    try {
        const TElementLexical* p = PremierELU();
        s = QStringLiteral("premierELU : ") + (p ? p->SaveToString() : QStringLiteral("(néant)")) +
            QStringLiteral("\r\n");
        for (qint32 i = 0; i < nbEL; ++i)
            s += QStringLiteral("  ") + ELs[size_t(i)]->SaveToString() + QStringLiteral("\r\n");
    } catch (const std::exception& e) {
        s += QString::fromUtf8(e.what());
    }
    return s;
}

// Both positions are 1-based and inclusive. Callers hold a 0-based start i and an exclusive end j,
// and pass i + 1 and j: for i = 2 and j = 5 the fragment is mid(2, 3), three characters.
TElementLexical* TElementsLexicaux::Nouveau(TElementLexicalBase elb, qint32 debut1, const QString& up,
                                            qint32 fin1)
{
    TElementLexical modele;
    modele.SetELB(elb);
    modele.posdeblp1 = debut1;
    modele.fragment = up.mid(debut1 - 1, fin1 - debut1 + 1);
    return AjouterElement(&modele);
}

bool TElementsLexicaux::AnalLexChaine(PVariablesEtat etat, const QString& ligne, bool verifierNul)
{
    bool suite = false;
    try {
        Couper(*etat, ligne, verifierNul, suite);
    } catch (const std::exception&) {
        // After an exception the caller sees an empty list and no continuation; changes already
        // made to the state are not undone.
        Clear();
        return true;
    }
    return !suite;
}

// Works in three steps: null blocks, which may turn the whole line into one comment; the loop that
// makes one or more tokens per turn; the return from a continued text. The order of the tests in
// the loop matters, since several patterns begin with the same character.
void TElementsLexicaux::Couper(TrVariablesEtat& e, const QString& ligne, bool verifierNul, bool& suite)
{
    const QString s = Majuscules(ligne);
    const qint32 n = qint32(s.size());
    if (e.AnalyserComme.isEmpty())
        e.AnalyserComme = QStringLiteral("0");

    // 1. Null blocks.
    bool dedans = e.NivNul > 0;
    if (verifierNul) {
        qint32 i = 0;
        while (i < n && s[i] == u' ')
            ++i;
        const qint32 j = qint32(FinNom(s, i));
        // The word must stand alone: "NUL ; text" opens a block, "NUL=3" does not.
        const bool separe = j >= n || s[j] == u' ' || s[j] == u';';
        const QString mot = s.mid(i, j - i);
        if (separe && mot == QStringLiteral("FNUL")) {
            if (e.NivNul > 0)
                --e.NivNul;
            dedans = e.NivNul > 0;
        } else if (separe && mot == QStringLiteral("NUL")) {
            dedans = e.NivNul > 0;
            ++e.NivNul;
        }
    }
    if (dedans) {
        if (n > 0)
            Nouveau(ELBcomment, 1, s, n);
        return;
    }

    // The flag lives in the state, so outside null blocks the remaining physical lines of this
    // logical line give no tokens until RazEtatLigne.
    auto erreurFinLigne = [&](qint32 i) {
        Nouveau(ELBerreur, i + 1, s, n);
        e.ErreurSurLigne = true;
    };

    qint32 i = 0;
    // A token from i whose name starts at debutNom; without a name, the error token to the end.
    auto tokenNomme = [&](qint32 debutNom, TElementLexicalBase elb) {
        const qint32 f = qint32(FinNom(s, debutNom));
        if (f == debutNom) {
            erreurFinLigne(i);
            return false;
        }
        Nouveau(elb, i + 1, s, f);
        i = f;
        return true;
    };
    while (i < n && !e.ErreurSurLigne) {
        const QChar c = s[i];
        // 2.1 blanks
        if (c == u' ') {
            qint32 j = i;
            while (j < n && s[j] == u' ')
                ++j;
            Nouveau(ELBespaces, i + 1, s, j);
            i = j;
            continue;
        }
        // 2.2 text or values settled by the first character
        if (Sommet(e) == u'2') {
            // Blanks were consumed above, so the first visible character decides: "= 12" or "= ("
            // puts mode 3 over the text mode, "= ABC" leaves the text mode on top.
            RemplacerSommet(e, u'1');
            if (EstChiffre(c) || c == u'(')
                Empiler(e, u'3');
        }
        // 2.3 text mode
        if (Sommet(e) == u'1') {
            // A text that begins with ":(" is a computed one. Mode 5 hides the text mode, and
            // control falls through to the symbol branch, which makes the ":(" token; the rest is
            // cut as an expression.
            if (Suivi(s, i, ":(")) {
                Empiler(e, u'5');
            } else {
                const qsizetype pv = s.indexOf(u';', i);
                const qsizetype ps = s.indexOf(QStringLiteral("///"), i);
                // A "///" after the ";" belongs to the comment and does not continue the text.
                if (ps >= 0 && (pv < 0 || ps < pv)) {
                    if (ps > i)
                        Nouveau(ELBconstTexte, i + 1, s, qint32(ps));
                    // Mode 7 covers the text mode for the rest of this line, so the next turn
                    // reaches the continuation branch. Without it the same "///" would be found at
                    // i again and the loop would not advance.
                    Empiler(e, u'7');
                    i = qint32(ps);
                    continue;
                }
                if (pv >= 0) {
                    if (pv > i)
                        Nouveau(ELBconstTexte, i + 1, s, qint32(pv));
                    // Leaving text mode lets the next turn take the ";" as a comment; otherwise it
                    // would stop on the same position for ever.
                    Depiler(e);
                    i = qint32(pv);
                    continue;
                }
                Nouveau(ELBconstTexte, i + 1, s, n);
                break;
            }
        }
        // 2.4 comment
        if (c == u';') {
            Nouveau(ELBcomment, i + 1, s, n);
            break;
        }
        // 2.5 braces
        if (c == u'{') {
            const qsizetype f = s.indexOf(u'}', i + 1);
            if (f < 0) {
                erreurFinLigne(i);
                break;
            }
            Nouveau(ELBcomment, i + 1, s, qint32(f) + 1);
            i = qint32(f) + 1;
            continue;
        }
        // 2.6 numbers
        if (EstChiffre(c) || c == u'.') {
            qint32 j = i;
            bool reel = false;
            // Dots are not counted: "1.2.3" is one real token.
            while (j < n && (EstChiffre(s[j]) || s[j] == u'.')) {
                reel = reel || s[j] == u'.';
                ++j;
            }
            if (j < n && s[j] == u'E') {
                qint32 k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                // The exponent is taken if a digit follows: "12E+5" is one real, while "12E" gives
                // the integer 12 and the word E.
                if (k < n && EstChiffre(s[k])) {
                    while (k < n && EstChiffre(s[k]))
                        ++k;
                    j = k;
                    reel = true;
                }
            }
            Nouveau(reel ? ELBvalReelle : ELBvalNum, i + 1, s, j);
            i = j;
            continue;
        }
        // 2.7 quoted text
        if (c == u'\'') {
            qint32 j = i + 1;
            for (;;) {
                if (j >= n)
                    break;
                if (s[j] == u'\'') {
                    // A doubled quote is part of the text: 'L''AXE' is one token. Without a
                    // closing quote the text runs to the end of the line, with no error.
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            Nouveau(ELBvalTexte, i + 1, s, j);
            i = j;
            continue;
        }
        // 2.8 variables
        if (c == u'%') {
            qint32 j = i + 1;
            bool refTexte = false;
            if (j < n && (s[j] == u'%' || s[j] == u'&' || s[j] == u':' || s[j] == u'#')) {
                refTexte = s[j] == u'#';
                ++j;
            }
            if (!tokenNomme(j, refTexte ? ELBrefConstTexte : ELBvariable))
                break;
            continue;
        }
        // 2.9 continuation mark
        if (Suivi(s, i, "///")) {
            Nouveau(ELBsuite, i + 1, s, i + 3);
            suite = true;
            i += 3;
            continue;
        }
        // 2.10 labels
        if (Suivi(s, i, ">>")) {
            if (!tokenNomme(i + 2, ELBetiquette))
                break;
            continue;
        }
        // 2.11 symbols
        if (QStringLiteral(",%#&:+-*/^<>=()[]").contains(c)) {
            TTypeSymbole ts = TSsymbGen;
            qint32 lg = 2;
            // Two-character operators come first, or "<=" would become "<" then "=". For the
            // others, lg = 1.
            if (Suivi(s, i, "=="))
                ts = TSsepEgEg;
            else if (Suivi(s, i, "<=") || Suivi(s, i, ">=") || Suivi(s, i, "<>"))
                ts = TSoperCompar;
            else if (Suivi(s, i, ":("))
                ts = TSoperTrsTyp;
            else {
                lg = 1;
                switch (c.unicode()) {
                case u'+':
                case u'-':
                case u'*':
                case u'/':
                case u'^':
                    ts = TSoperNum;
                    break;
                case u'&':
                    ts = TSoperTxt;
                    break;
                case u'<':
                case u'>':
                    ts = TSoperCompar;
                    break;
                case u'=':
                    ts = TSsepEg;
                    break;
                case u'(':
                    ts = TSparO;
                    break;
                case u')':
                    ts = TSparF;
                    break;
                default:
                    ts = TSsymbGen;
                    break;
                }
            }
            TElementLexical* el = Nouveau(ELBsymbole, i + 1, s, i + lg);
            el->typsymb = ts;
            // The first useful token tells what follows the sign. A title command opens a text, or
            // mode 2 when values are also possible. Elsewhere "==" changes nothing, and "=" opens
            // mode 3 if the line begins with a plain word or a variable, as in "X=3", and a text
            // otherwise.
            if (ts == TSsepEg || ts == TSsepEgEg) {
                const TElementLexical* p = PremierELU();
                if (p && p->ELB() == ELBcommande && p->cde && (p->cde->TypeCde & BitTitre))
                    Empiler(e, (p->cde->TypeCde & BitValeurs) ? u'2' : u'1');
                else if (ts == TSsepEg)
                    Empiler(e, p && p != el && (p->ELB() == ELBmot || p->ELB() == ELBvariable) ? u'3' : u'1');
            } else if (ts == TSparO) {
                ++e.NivParentheses;
                if (Sommet(e) == u'2') {
                    RemplacerSommet(e, u'1');
                    Empiler(e, u'4');
                }
            } else if (ts == TSparF) {
                --e.NivParentheses;
            }
            i += lg;
            continue;
        }
        // 2.12 function calls
        if (c == u'?') {
            if (!tokenNomme(i + 1, ELBfonction))
                break;
            continue;
        }
        // 2.13 words
        const TElementLexical* precedent = dernierEL();
        if (precedent && precedent->ELB() == ELBvalNum && (c == u'A' || c == u'I') && i + 1 < n &&
            EstChiffre(s[i + 1])) {
            TElementLexical* el = Nouveau(ELBcommande, i + 1, s, i + 1);
            el->cde = UO_Commandes::ChercherMotReserve(QString(c));
            ++i;
            continue;
        }
        const qint32 f = qint32(FinNom(s, i));
        if (f == i) {
            erreurFinLigne(i);
            break;
        }
        TElementLexical* el = Nouveau(ELBmot, i + 1, s, f);
        // The TABs on both sides make the match a whole name: AB is not found in a list that holds
        // ABC. This test precedes the reserved words, so a declared name hides a command of the
        // same spelling.
        if (!e.Variables.isEmpty() &&
            e.Variables.contains(QLatin1Char('\t') + el->fragment + QLatin1Char('\t'))) {
            el->SetELB(ELBvariable);
        } else if (PMotReserve m = UO_Commandes::ChercherMotReserve(el->fragment)) {
            el->SetELB(ELBcommande);
            el->cde = m;
            if (m->TypeCde & BitTexte)
                Empiler(e, u'1');
            if (m->TypeCde & BitPrincipale)
                e.CdePpaleActive = m;
        } else if (f < n && s[f] == u'(') {
            el->SetELB(ELBfonction);
        } else if (Sommet(e) == u'1' || Sommet(e) == u'2') {
            el->SetELB(ELBconstTexte);
            el->fragment = s.mid(i);
            break;
        }
        i = f;
    }
    // 3. A text continued by "///" goes on in text mode on the next physical line.
    if (Sommet(e) == u'7')
        Depiler(e);
}

namespace UGlobSyntaxe {

QString NomElementLexical(TElementLexicalBase elb)
{
    // Indexed by the ordinal without a bounds check: the names must follow the order of the enum,
    // and a new kind needs its name here.
    static const char* const noms[] = {"ELBerreur",   "ELBespaces",    "ELBvalNum",        "ELBvalReelle",
                                       "ELBvalTexte", "ELBconstTexte", "ELBrefConstTexte", "ELBsymbole",
                                       "ELBvariable", "ELBcommande",   "ELBfonction",      "ELBmot",
                                       "ELBcomment",  "ELBetiquette",  "ELBsuite",         "ELBfinLL"};
    return QLatin1String(noms[elb]);
}

QString NomTypeSymbole(TTypeSymbole ts)
{
    // Same rule as above, with the order of TTypeSymbole.
    static const char* const noms[] = {"TSoperNum",   "TSoperTxt",         "TSoperCompar", "TSsep=",
                                       "TSsep==",     "TSoperTranstypage", "TSpar(",       "TSpar)",
                                       "TSetiquette", "TSsymbGen"};
    return QLatin1String(noms[ts]);
}

} // namespace UGlobSyntaxe
