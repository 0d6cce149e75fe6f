#pragma once

#include <QString>
#include <QtGlobal>

// Column layouts of the listings: 40 layouts (0 to 39) read from "colonnage.txt" or from the
// built-in text. Layouts 38 and 39 (bar-end and in-span fibre stresses: bar or section, end or
// abscissa, case and eight stresses) come after the 37 lines of the file's first form, so a file
// without them keeps their built-in lines. A layout gives the columns of the tabular rows (width in percent
// and alignment letter), their place on a 132-character text line, and may impose the table style.
//
// Failures: a missing file selects the built-in layouts silently; an unreadable one selects them
// with the file's message (message handler). Nothing raises.

// One column: width in percent as written, first and last character positions (1-based) on the
// text line, alignment letter (G left, D right, C centred).
struct TColonneListage
{
    qint16 Largeur = 0;
    qint16 Debut = 0;
    qint16 Fin = 0;
    char16_t Cadrage = 0;
};

constexpr int NbColonnesMaxListage = 15;

struct TColonnage
{
    qint32 StyleTableau = 0; // 0: the listing's own table style
    qint32 NbColonnes = 0;
    QString SpecColonnes; // the column items as written, at most 64 characters
    TColonneListage Colonnes[NbColonnesMaxListage];
};

namespace UColonnesListages {

constexpr int NbColonnages = 40;
// Layouts of the stress rows, which have two columns more than the force rows of 22 and 21.
constexpr int ColonnageContraintesExtremites = 38;
constexpr int ColonnageContraintesTravee = 39;
constexpr int LargeurLigneTexte = 132;

// The built-in layouts 1 to 39, joined by CR LF.
QString ColonnageDefaut();

// Layout n (layout 0 for a number outside 0 .. 39).
const TColonnage& Colonnage(int n);

// Reads one layout line: the table style word, then up to 15 column items (those beyond are
// dropped; a line without any item gets one column "G100").
TColonnage LireLigneColonnage(const QString& ligne);

// Fills the table from the data file "colonnage.txt", or from the built-in text.
void ChargerColonnage();

// The TAB-separated row laid out on the columns of the layout, fields joined by "|" (each field
// centred, or aligned as its column says); layout 0 gives the text unchanged.
QString AlignerColonnes(const QString& texte, bool centre, int layout);

// Module start and end: the table, filled with the built-in layouts.
void Initialiser();
void Liberer();

} // namespace UColonnesListages
