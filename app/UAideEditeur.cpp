/*
 * Answers the editor page's questions without drawing anything: each function works on the editor
 * or the HintsEdit text it is given, and no state is kept here between calls. ConstruireAide turns
 * the indented syntax lines into both a flat text and a menu tree; Chercher then searches the flat
 * text for AideFrappe and AideSouris. The search functions read the matches already stored on the
 * lines' objects and answer by moving the caret, and Remplacer loops over OccurrenceSuivante with
 * the caret as its cursor.
 */
#include "app/UAideEditeur.h"

#include "foundation/KQZR.StringUtils.h"
#include "language/UAnalSyntaxe.h"
#include "language/UO_Commandes.h"

#include <QFile>

#include <algorithm>

namespace UAideEditeur {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The stored columns count from 1 and the caret from 0: a datamatch of "4", TAB, "10" gives 3 and
// 9. A line with no object or no match gives an empty list.
std::vector<int> Positions(const TObjCEd* o)
{
    std::vector<int> r;
    if (!o || o->nbmatch <= 0)
        return r;
    for (const QString& s : o->datamatch.split(u'\t', Qt::SkipEmptyParts))
        r.push_back(s.toInt() - 1);
    return r;
}

void CaretA(TColorEdit& ed, QPoint p)
{
    ed.SetPosCaretXY(p);
}

int Retrait(const QString& t)
{
    int n = 0;
    while (n < t.size() && t.at(n) == u' ')
        ++n;
    return n;
}

} // namespace

TAideEditeur ConstruireAide(const QStringList& lignes)
{
    TAideEditeur a;
    a.Racine.Legende = QStringLiteral("commandes");
    a.Racine.Insere = false;
    std::vector<std::size_t> chemin; // child indices from the root to the current parent
    // The parent is found again from the root by indices each time: a push_back may move a
    // vector's items, so a pointer kept from one line to the next could dangle.
    const auto parent = [&]() -> TItemCommande& {
        TItemCommande* p = &a.Racine;
        for (std::size_t i : chemin)
            p = &p->Enfants[i];
        return *p;
    };
    int profondeur = 0;
    int numero = 0;
    for (const QString& brute : lignes) {
        if (brute.trimmed().isEmpty() || brute.startsWith(u';'))
            continue;
        const int retrait = Retrait(brute);
        const QString L = brute.mid(retrait);
        // Each line is stored with at least one blank after its first word, so that a finished
        // word, looked up with its blank, also finds a syntax line made of that word alone.
        a.HintsEdit += L + (L.contains(u' ') ? QString() : QStringLiteral(" ")) + CRLF;
        TItemCommande item;
        item.Legende = L;
        item.Nom = QStringLiteral("MIcommandes_") + QString::number(++numero);
        if (retrait < profondeur) {
            // One level is left per blank lost, while a deeper line enters one level whatever its
            // blanks, so each menu level must add exactly one blank. With "A", " B", "C", B goes
            // under A, then one pop puts C beside A.
            for (int k = 0; k < profondeur - retrait && !chemin.empty(); ++k)
                chemin.pop_back();
        } else if (retrait > profondeur) {
            TItemCommande& p = parent();
            if (!p.Enfants.empty()) {
                p.Enfants.back().Insere = false;
                chemin.push_back(p.Enfants.size() - 1);
            }
        }
        profondeur = retrait;
        parent().Enfants.push_back(item);
    }
    return a;
}

TAideEditeur ChargerAideEditeur(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return ConstruireAide({});
    QString texte;
    KQZR::StringUtils::DecoderOctets(f.readAll(), texte);
    texte.replace(CRLF, QStringLiteral("\n"));
    return ConstruireAide(texte.split(u'\n'));
}

QStringList Chercher(const QString& HintsEdit, const QString& w, const QString& t, int X)
{
    QStringList candidats;
    if (w.isEmpty())
        return candidats;
    // The leading CR LF ties the word to a line's start. Only the key is put in capitals, so the
    // first words in HintsEdit have to be in capitals already.
    const QString cle = CRLF + w.toUpper();
    qsizetype p = 0;
    while ((p = HintsEdit.indexOf(cle, p)) >= 0) {
        const qsizetype d = p + 2;
        const qsizetype f = HintsEdit.indexOf(CRLF, d);
        candidats << HintsEdit.mid(d, (f < 0 ? HintsEdit.size() : f) - d);
        p = d;
    }
    if (candidats.isEmpty())
        return candidats;
    const QString tape = t.left(X).trimmed().toUpper();
    const QStringList mots = tape.split(u' ', Qt::SkipEmptyParts);
    const int L = mots.isEmpty() ? 0 : int(mots.first().size());
    QStringList gardes;
    for (const QString& c : candidats) {
        const QString C = c.toUpper();
        qsizetype pos = L;
        bool ok = true;
        // Each further word is sought from where the last one was found, which keeps the order.
        // Typed "ABC DE F" against "ABC x DE F", with DE and F both beginning reserved words: pos
        // starts at 3, goes to 6, then 9.
        for (int k = 1; k < mots.size() && ok; ++k) {
            if (!UO_Commandes::DebutDeMotReserve(mots.at(k)))
                continue;
            const qsizetype trouve = C.indexOf(mots.at(k), pos);
            if (trouve < 0)
                ok = false;
            else
                pos = trouve;
        }
        if (ok)
            gardes << c;
    }
    return gardes.isEmpty() ? candidats : gardes;
}

bool DansCommentaire(TColorEdit& ed, QPoint p)
{
    for (int x : {p.x(), p.x() - 1}) {
        if (x < 0 || !UAnalSyntaxe::EditeursAnalyse)
            continue;
        const TElementLexical* el = UAnalSyntaxe::ElementLexicalEnPosition(x, p.y());
        if (el && el->ELB() == ELBcomment)
            return true;
    }
    // Without the analysis: a ";" before the point outside quotes starts a comment.
    const QString t = ed.GetItem(p.y()).left(p.x());
    // Each quote flips the state, so a ";" within a string is passed over. The first one outside
    // quotes settles the answer: true only for an editor the analysis does not follow, since
    // otherwise its verdict above stands.
    bool texte = false;
    for (QChar c : t) {
        if (c == u'"')
            texte = !texte;
        else if (c == u';' && !texte)
            return !UAnalSyntaxe::EditeursAnalyse || !UAnalSyntaxe::EditeursAnalyse->EditeurDe(&ed);
    }
    return false;
}

QStringList AideFrappe(const QString& HintsEdit, TColorEdit& ed, bool dansCommentaire)
{
    if (dansCommentaire)
        return {};
    const QString ligne = ed.GetItem(ed.FCaret.y());
    QString t = ligne.left(ed.FCaret.x());
    t = t.mid(Retrait(t));
    QString w = t.section(u' ', 0, 0);
    // Text after the first word means that word is finished, and the added blank makes the match
    // exact: "BA" finds the lines beginning with BA, "BA " only those whose first word is BA. A
    // caret within the leading blanks gives no help.
    if (w != t)
        w += u' ';
    return Chercher(HintsEdit, w, t, int(t.size()));
}

QString AideSouris(const QString& HintsEdit, TColorEdit& ed, QPoint p, bool dansCommentaire)
{
    if (dansCommentaire || p.y() < 0 || p.y() >= ed.Count())
        return QString();
    const QString ligne = ed.GetItem(p.y());
    const int r = Retrait(ligne);
    const QString t = ligne.mid(r);
    const QString mot = t.section(u' ', 0, 0);
    if (mot.isEmpty() || p.x() < r || p.x() >= r + mot.size())
        return QString();
    return Chercher(HintsEdit, mot + u' ', t, int(t.size())).join(CRLF);
}

int BipPrecedent(TColorEdit& ed, int i)
{
    for (int k = std::min(i, ed.Count()) - 1; k >= 0; --k)
        if (const auto* o = dynamic_cast<const TObjCEdBip*>(ed.ObjetLigne(k)); o && o->bip)
            return k;
    return -1;
}

int BipSuivant(TColorEdit& ed, int i)
{
    for (int k = std::max(i + 1, 0); k < ed.Count(); ++k)
        if (const auto* o = dynamic_cast<const TObjCEdBip*>(ed.ObjetLigne(k)); o && o->bip)
            return k;
    return -1;
}

QStringList Signets(TColorEdit& ed)
{
    QStringList r;
    for (int i = 0; i < ed.Count(); ++i) {
        const QString t = ed.GetItem(i).trimmed();
        if (t.startsWith(QLatin1String(";>>")))
            r << t.mid(1);
        else if (t.startsWith(QLatin1String(">>")))
            r << t;
    }
    return r;
}

int LigneCommencantPar(TColorEdit& ed, const QString& texte)
{
    const auto chercher = [&ed](const QString& cle) {
        const QString C = cle.toUpper();
        for (int i = 0; i < ed.Count(); ++i)
            if (ed.GetItem(i).trimmed().toUpper().startsWith(C))
                return i;
        return -1;
    };
    int l = chercher(texte);
    // Signets drops the ";" of a commented bookmark, so a title taken from its list may only be
    // found with that ";" put back.
    if (l < 0 && texte.startsWith(u'>'))
        l = chercher(u';' + texte);
    return l;
}

int LigneDuMot(TColorEdit& ed, const QString& mot)
{
    // The first word: leading blanks removed, cut before a blank, ";" or "/", in capitals.
    const QString M = mot.toUpper();
    for (int i = 0; i < ed.Count(); ++i) {
        const QString t = ed.GetItem(i).trimmed();
        qsizetype f = 0;
        while (f < t.size() && t.at(f) != u' ' && t.at(f) != u';' && t.at(f) != u'/')
            ++f;
        if (!M.isEmpty() && t.left(f).toUpper() == M)
            return i;
    }
    return -1;
}

QString PageAideCommande(TColorEdit& ed, qint32 code)
{
    QString mot;
    if (code == 0) {
        const QString t = ed.GetItem(ed.FCaret.y());
        const auto lettre = [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        };
        // The caret may stand past the line's end, hence the cut to t.size(). Both ends then
        // spread over letters and "_": in "BARRE 12" with the caret at 3, d goes to 0 and f to 5.
        int d = std::min(ed.FCaret.x(), int(t.size()));
        int f = d;
        while (d > 0 && lettre(t.at(d - 1)))
            --d;
        while (f < t.size() && lettre(t.at(f)))
            ++f;
        mot = t.mid(d, f - d);
    } else {
        mot = UO_Commandes::MotDuCode(code);
    }
    const QString page = mot.isEmpty() ? QString() : UO_Commandes::PageAideMot(mot);
    return page.isEmpty() ? QStringLiteral("fenetre_tramvik.htm") : page;
}

int NbOccurrences(TColorEdit& ed)
{
    int n = 0;
    for (int i = 0; i < ed.Count(); ++i)
        if (const TObjCEd* o = ed.ObjetLigne(i))
            n += o->nbmatch;
    return n;
}

bool OccurrenceSuivante(TColorEdit& ed)
{
    const int y = ed.FCaret.y();
    // A match right at the caret counts, so a caller stepping through the matches has to move the
    // caret first, as Remplacer does.
    for (int p : Positions(ed.ObjetLigne(y)))
        if (p >= ed.FCaret.x()) {
            CaretA(ed, QPoint(p, y));
            return true;
        }
    for (int l = y + 1; l < ed.Count(); ++l) {
        const std::vector<int> ps = Positions(ed.ObjetLigne(l));
        if (!ps.empty()) {
            CaretA(ed, QPoint(ps.front(), l));
            return true;
        }
    }
    return false;
}

bool OccurrencePrecedente(TColorEdit& ed)
{
    const int y = std::min(ed.FCaret.y(), ed.Count() - 1);
    const std::vector<int> ici = Positions(ed.ObjetLigne(y));
    for (auto it = ici.rbegin(); it != ici.rend(); ++it)
        if (*it < ed.FCaret.x()) {
            CaretA(ed, QPoint(*it, y));
            return true;
        }
    for (int l = y - 1; l >= 0; --l) {
        const std::vector<int> ps = Positions(ed.ObjetLigne(l));
        if (!ps.empty()) {
            CaretA(ed, QPoint(ps.back(), l));
            return true;
        }
    }
    return false;
}

bool DerniereOccurrence(TColorEdit& ed)
{
    for (int l = ed.Count() - 1; l >= 0; --l) {
        const std::vector<int> ps = Positions(ed.ObjetLigne(l));
        if (!ps.empty()) {
            CaretA(ed, QPoint(ps.back(), l));
            return true;
        }
    }
    return false;
}

int Remplacer(TColorEdit& ed, const QString& R, const TOptionsRemplacement& o)
{
    const qint32 L = qint32(ed.RechercherTexte.size());
    if (L == 0)
        return -1;
    qint32 debut = 1, fin = ed.LongueurText();
    if (o.DansSelection) {
        debut = ed.FDebSel;
        fin = ed.FFinSel;
    }
    // The search starts at the top even for a selection: matches before debut are stepped over one
    // by one, and the first one past fin ends the loop.
    if (!o.DepuisCurseur)
        CaretA(ed, QPoint(0, 0));
    if (!OccurrenceSuivante(ed))
        return -1;
    int n = 0;
    for (;;) {
        const qint32 p = ed.PosCaret();
        if (p > fin)
            break;
        if (o.Sauter || p < debut) {
            ed.PousserCaret(1);
        } else {
            // Every replacement after the first joins the first one's undo step.
            ed.ModifierTexte(p, L, 0, n > 0, false, R);
            // The caret goes past the inserted text, or a replacement holding the searched text
            // would be replaced again without end. The upper bound follows the change of length:
            // fin 20 with 3 characters replaced by 5 becomes 22.
            ed.SetPosCaret(p + qint32(R.size()));
            fin += qint32(R.size()) - L;
            ed.ColorierLigneDuCaret();
            ++n;
        }
        // A single step leaves the caret on the next match, ready for another call. When a skip
        // finds none, the caret goes back by the one place it had moved.
        if (!o.RemplTout) {
            if (!OccurrenceSuivante(ed) && o.Sauter)
                ed.PousserCaret(-1);
            return -1;
        }
        if (!OccurrenceSuivante(ed))
            break;
    }
    return n;
}

} // namespace UAideEditeur
