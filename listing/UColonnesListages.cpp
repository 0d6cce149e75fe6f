/*
 * Holds the column layouts of the listings and uses them to align tab-separated text. A layout is
 * written as a style number followed by columns, each a letter for the alignment and a width in
 * percent, and is turned into character positions on a line of fixed width. Initialiser must come
 * first: it creates the table and fills it with the built-in lines, which ChargerColonnage can
 * then replace from a data file. Looking up a layout before Initialiser or after Liberer raises an
 * exception.
 */
#include "listing/UColonnesListages.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace UColonnesListages {

namespace {

// Entry i describes layout i + 1, since layout 0 is not listed. "75 G15 G85" is style 75 with two
// left-aligned columns of 15 and 85 percent. A new layout needs NbColonnages raised along with its
// line, at the end so that existing numbers keep their meaning.
const char* const LignesDefaut[NbColonnages - 1] = {
    "75 G15 G85",
    "00 G15 C10 G75",
    "75 D10 D10 D10 D10 C5 C5 D10 G40",
    "00 G100",
    "00 G80 C20",
    "00 D08 D08 D08 G20 C05 G11 D10 D10 D10 D10",
    "00 D10 D30 D30 D30",
    "00 D10 G90",
    "00 D10 G90",
    "00 D16 G28 G56",
    "00 G10 C10 G10 G10 G60",
    "00 G10 G10 D10 G70",
    "00 D10 D10 D10 D10 D10 G50",
    "00 D10 G15 G75",
    "00 G29 G11 D10 D10 D10 D10 D10 D10",
    "00 G52 D08 D08 D08 D08 D08 D08",
    "00 D06 G44 C02 D08 D08 D08 D08 D08 D08",
    "00 D06 D06 G40 D08 D08 D08 D08 D08 D08",
    "00 D06 D06 G40 D08 D08 D08 D08 D08 D08",
    "00 D06 G40 D09 D09 D09 D09 D09 D09",
    "00 D05 D05 G36 D09 D09 D09 D09 D09 D09",
    "00 D05 D05 G36 D09 D09 D09 D09 D09 D09",
    "00 D07 D07 D06 D13 D13 D13 D13 D13 D13",
    "00 D05 D05 G32 G05 D05 D08 D08 D08 D08 D08 D08",
    "00 D05 G35 D10 D10 D10 D10 D10 D10",
    "25 D25 D75",
    "00 D10 D15 D15 D15 D15 D15 D15",
    "00 D08 D08 D14 D14 D14 D14 D14 D14",
    "00 G10 G30 D10 D10 D10 D10 D10 D10",
    "00 D05 G40 G15 G20 D20",
    "00 D08 D10 D08 D08 D08 D08 G50",
    "00 G20 D20 D15 D15 D15 C15",
    "00 D10 D10 C20 D20 D20 D20",
    "50 D20 D40 D40",
    "00 G15 G85",
    "00 D04 D04 G30 G04 D04 D04 D04 D04 D07 D07 D07 D07 D07 D07",
    "00 D08 G15 G12 G65",
    "00 D05 D05 G26 D08 D08 D08 D08 D08 D08 D08 D08",
    "00 D05 D05 G26 D08 D08 D08 D08 D08 D08 D08 D08",
};

// Layouts from here on were added after files of 37 lines were written: such a file keeps their
// built-in lines, not one whole-width column.
constexpr int PremierColonnageAjoute = 38;

const QLatin1String LigneVide("00 G100");

// The table, created by Initialiser.
TColonnage* Colonnages = nullptr;

TColonnage* Table()
{
    // Turns a forgotten Initialiser into a clear error instead of a null pointer access.
    if (!Colonnages)
        throw Exception(QStringLiteral("erreur conception : colonnages des listages non initialisés"));
    return Colonnages;
}

qint16 Borne16(double x)
{
    // Converting a double outside the 16-bit range is undefined, so it is limited first: 40000
    // becomes 32767.
    return qint16(std::clamp(x, -32768.0, 32767.0));
}

// Layout 0, then one layout per line of the text.
void Remplir(QString texte)
{
    TColonnage* t = Table();
    // The added first line makes the line number equal to the layout number in the loop.
    texte = LigneVide + QStringLiteral("\r\n") + texte;
    for (int n = 0; n < NbColonnages; ++n) {
        QString ligne = KQZR::StringUtils::StrExtraireLigne(texte);
        if (n == 0)
            ligne = LigneVide; // layout 0 is always one whole-width column
        else if (KQZR::StringUtils::Rogner(ligne).isEmpty())
            ligne = n >= PremierColonnageAjoute ? QLatin1String(LignesDefaut[n - 1]) : LigneVide;
        // Entries are overwritten in place, so a reference obtained earlier from Colonnage shows
        // the new layout.
        t[n] = LireLigneColonnage(ligne);
    }
}

} // namespace

QString ColonnageDefaut()
{
    QStringList l;
    for (const char* s : LignesDefaut)
        l << QLatin1String(s);
    return l.join(QStringLiteral("\r\n"));
}

const TColonnage& Colonnage(int n)
{
    const TColonnage* t = Table();
    // A number outside the table gives layout 0, the single full-width column.
    return (n >= 0 && n < NbColonnages) ? t[n] : t[0];
}

TColonnage LireLigneColonnage(const QString& ligne)
{
    TColonnage c;
    QString reste = KQZR::StringUtils::Rogner(ligne);
    // The first word is taken as the style whatever it is; if it is not a number the style is 0.
    const QString motStyle = KQZR::StringUtils::LireMotTrim(reste);
    bool ok = false;
    const qint32 style = motStyle.toInt(&ok);
    c.StyleTableau = ok ? style : 0;
    QStringList items = reste.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (items.isEmpty()) {
        // Every layout has at least one column.
        items << QStringLiteral("G100");
        reste = items.first();
    } else if (items.size() > NbColonnesMaxListage) {
        // Surplus columns are dropped, and the kept text is rebuilt to match the columns really
        // used.
        items = items.mid(0, NbColonnesMaxListage);
        reste = items.join(QLatin1Char(' '));
    }
    c.SpecColonnes = reste.left(64);
    for (const QString& w : items) {
        TColonneListage& col = c.Colonnes[c.NbColonnes++];
        col.Cadrage = w.at(0).unicode();
        const qint32 l = w.mid(1).toInt(&ok);
        // An unreadable width counts as 10 percent.
        col.Largeur = ok ? Borne16(l) : 10;
    }
    // Each column takes its share of the room still free, in proportion to its share of the
    // percentages still free; the last one takes the rest of the line.
    const int n = c.NbColonnes;
    // One character is set aside between neighbouring columns. On a line of 101 characters, "G15
    // G85" leaves 100 to share: the first column runs from 1 to 15 and the second from 17 to 101.
    double place = LargeurLigneTexte + 1 - n;
    double pourcent = 100;
    double position = 1;
    for (int i = 0; i < n - 1; ++i) {
        TColonneListage& col = c.Colonnes[i];
        // When earlier columns have used up the 100 percent, the width is 0, which avoids a
        // division by zero.
        const double car = pourcent == 0 ? 0 : std::nearbyint(place * col.Largeur / pourcent);
        col.Debut = Borne16(position);
        col.Fin = Borne16(position + car - 1);
        pourcent = std::max(0.0, pourcent - col.Largeur);
        place -= car;
        position = position + car + 1;
    }
    // Ending the last column at the line's end absorbs the rounding of the others.
    c.Colonnes[n - 1].Debut = Borne16(position);
    c.Colonnes[n - 1].Fin = LargeurLigneTexte;
    return c;
}

void ChargerColonnage()
{
    QString texte;
    try {
        KQZR::StringUtils::ChargerSansCommentaires(
            KQZR::Utils::CheminFichierDonnees(QStringLiteral("colonnage.txt")), true, texte);
    } catch (const Exception& e) {
        KQZR::Utils::DialogueSouris(e.Message() + QStringLiteral("\r\ncolonnage des listages par défaut"),
                                    KQZR::Utils::TGenreMessage::Erreur, KQZR::Utils::bmOK);
        // Drops whatever was read before the failure, so that the test below falls back to the
        // built-in lines, as it does for an empty file.
        texte.clear();
    }
    if (KQZR::StringUtils::Rogner(texte).isEmpty())
        texte = ColonnageDefaut();
    Remplir(texte);
}

QString AlignerColonnes(const QString& texte, bool centre, int layout)
{
    // Layout 0 and unknown numbers leave the text as it is, tabs included.
    if (layout <= 0 || layout >= NbColonnages)
        return texte;
    const TColonnage& c = Colonnage(layout);
    QString reste = texte;
    QString r;
    for (int i = 0; i < c.NbColonnes; ++i) {
        // Fields beyond the layout's last column are not copied to the result.
        const QString champ = KQZR::StringUtils::LireTab(reste);
        const char16_t lettre = centre ? u'C' : c.Colonnes[i].Cadrage;
        // r already holds a bar before each earlier cell, and the one at the front makes up for
        // the separator about to be added. A field that is too long is not cut; the next cell gets
        // fewer blanks, which brings the columns back into line where there is room.
        const qsizetype pad = c.Colonnes[i].Fin - r.size() - champ.size();
        QString cellule = champ;
        if (pad > 0) {
            switch (lettre) {
            case u'C':
                // An odd blank goes to the right: 5 blanks are split into 2 and 3.
                cellule =
                    QString(pad / 2, QLatin1Char(' ')) + champ + QString(pad - pad / 2, QLatin1Char(' '));
                break;
            case u'D':
                cellule = QString(pad, QLatin1Char(' ')) + champ;
                break;
            case u'G':
                cellule = champ + QString(pad, QLatin1Char(' '));
                break;
            default:
                break;
            }
        }
        r += QLatin1Char('|') + cellule;
    }
    // Removes the bar placed before the first cell.
    return r.mid(1);
}

void Initialiser()
{
    // A second call keeps the same table and only restores the built-in layouts.
    if (!Colonnages)
        Colonnages = new TColonnage[NbColonnages];
    Remplir(ColonnageDefaut());
}

void Liberer()
{
    delete[] Colonnages;
    // The null pointer makes a second call harmless and lets Table detect later use. References
    // given out by Colonnage are no longer valid.
    Colonnages = nullptr;
}

} // namespace UColonnesListages
