#pragma once

#include "uikit/CColorEdit2.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

// The editor page's aids without windows: the syntax lines of "aide_editeur.txt" and their menu
// tree, the look-ups of the typing help and of the mouse hint, bips and bookmarks, the help page of
// the caret's command, and the search page's moves and replace loop.
namespace UAideEditeur {

// One item of the "commandes" menu: a syntax line; an item with sub-items inserts nothing.
struct TItemCommande
{
    QString Legende;
    QString Nom; // "MIcommandes_" + running number
    bool Insere = true;
    std::vector<TItemCommande> Enfants;
};

struct TAideEditeur
{
    QString HintsEdit = QStringLiteral("\r\n"); // every syntax line after a CR LF
    TItemCommande Racine;                       // "commandes"
};

// The aids from the file's lines (";" comment lines and empty lines skipped; one leading blank per
// menu level). A missing file gives no line and no item.
TAideEditeur ConstruireAide(const QStringList& lignes);
TAideEditeur ChargerAideEditeur(const QString& chemin);

// The syntax lines of word w (in capitals, a finished word with its blank) for the typed line t,
// kept to those holding every further typed word that begins a reserved word, in order.
QStringList Chercher(const QString& HintsEdit, const QString& w, const QString& t, int X);

// The typing help at the caret: none inside a comment.
QStringList AideFrappe(const QString& HintsEdit, TColorEdit& ed, bool dansCommentaire);
// The mouse hint on point p (column, line): the lines of the line's first word when p is on it.
QString AideSouris(const QString& HintsEdit, TColorEdit& ed, QPoint p, bool dansCommentaire);
// Point p lies in a comment of the analysed text (or just after one).
bool DansCommentaire(TColorEdit& ed, QPoint p);

// Nearest line before (after) i with a bip mark, -1 when none.
int BipPrecedent(TColorEdit& ed, int i);
int BipSuivant(TColorEdit& ed, int i);
// The lines that, trimmed, begin ";>>" or ">>", without their leading ";".
QStringList Signets(TColorEdit& ed);
// The first line whose trimmed text in capitals begins with texte in capitals (then with ";" +
// texte for a text beginning ">"); -1 when none.
int LigneCommencantPar(TColorEdit& ed, const QString& texte);
// The first line whose first word is mot; -1 when none.
int LigneDuMot(TColorEdit& ed, const QString& mot);
// The help page of the command at the caret, "fenetre_tramvik.htm" when none.
QString PageAideCommande(TColorEdit& ed, qint32 codeCommande);

// --- search page
int NbOccurrences(TColorEdit& ed);
bool OccurrenceSuivante(TColorEdit& ed);
// The nearest match before the caret.
bool OccurrencePrecedente(TColorEdit& ed);
bool DerniereOccurrence(TColorEdit& ed);

struct TOptionsRemplacement
{
    bool Sauter = false;
    bool DansSelection = false;
    bool DepuisCurseur = false;
    bool RemplTout = false;
};
// The replace loop; -1 when it stopped without its message (no match, or a single step), else
// the count to show.
int Remplacer(TColorEdit& ed, const QString& R, const TOptionsRemplacement& o);

} // namespace UAideEditeur
