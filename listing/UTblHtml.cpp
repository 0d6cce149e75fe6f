/*
 * Turns one listing line, given its style code and column layout, into a row of an HTML table.
 * LigneListageHtml chooses the row builder; each builder opens a row on the shared THtmlTable,
 * adds its cells and closes it, so DebutTableListage must come before the rows and FinTableListage
 * after them. The table, the style sheet and the picture-size function live in one state object,
 * which exists between Initialiser and Liberer. Builders that take html expect text already
 * escaped or converted, while those that take texte do that themselves.
 */
#include "listing/UTblHtml.h"

#include "listing/UColonnesListages.h"

#include "foundation/Exception.h"
#include "foundation/KQZR.HtmlUtils.h"
#include "foundation/KQZR.StringUtils.h"
#include "foundation/KQZR.Utils.h"
#include "foundation/KQZR.UtilsInterface.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using KQZR::StringUtils::LireTab;
using KQZR::StringUtils::Rogner;
using KQZR::UtilsInterface::EchapperHtml;
using KQZR::UtilsInterface::TexteRicheVersHtml;

namespace UTblHtml {

namespace {

// The class names here are the ones the row builders below write into the page, so a renamed class
// must change in both places.
const char* const LignesStyles[] = {
    "<style type=\"text/css\">",
    "* {font-family: monospace; font-size: 8pt}",
    "th { }",
    "td { border: 1px solid black; }",
    ".styltit1 {font-family:Arial; font-size: 16pt; font-style: bold; text-align:center; }",
    ".styltit2 {font-family:Arial; font-size: 12pt; font-style: bold; text-align:center; }",
    ".stylunit {font-style: bold italic; text-align:left;}",
    ".styllig {font-style: italic; text-align:left;}",
    ".stylligg {font-style: bold; text-align:left;}",
    ".stylliggi {font-style: bold italic; text-align:left;}",
    ".styltitcol {border: 1px solid black; font-style: bold; text-align:center;}",
    ".stylcol {  }",
    ".stylcolodd { background:#FCFCFC;  }",
    ".stylimg { background:#FFFFFF; font-family: Arial; font-size: 16pt; font-style: bold; "
    "text-align:center;}",
    "table  {border-collapse:collapse; cellspacing:0; cellpadding:0; width: 95%}",
    "</style>",
};

struct TEtat
{
    QString StylesHtml;
    THtmlTable TableHtml;
    TProcTailleImage ProcTailleImage;
};

TEtat* Etat = nullptr;

// Every access to the state goes through here, so a call before Initialiser or after Liberer
// raises instead of following a null pointer.
TEtat& E()
{
    if (!Etat)
        throw Exception(QStringLiteral("erreur conception : rendu HTML des listages non initialisé"));
    return *Etat;
}

// "STYLESHTML.TXT" of the data folders, its name matched without regard to case.
QString CheminStyles()
{
    const QString nom = QStringLiteral("STYLESHTML.TXT");
    const QString chemin = KQZR::Utils::CheminFichierDonnees(nom);
    if (QFileInfo::exists(chemin))
        return chemin;
    // The user's folder is searched before the program's, so a user's own style sheet wins when
    // both hold one.
    for (const QString& dossier :
         {KQZR::Utils::RepertoireConfigUtilisateur(), KQZR::Utils::RepertoireProgramme()}) {
        // An empty path would make QDir search the current directory.
        if (dossier.isEmpty())
            continue;
        const QDir d(dossier);
        for (const QString& f : d.entryList(QDir::Files)) {
            if (f.compare(nom, Qt::CaseInsensitive) == 0)
                return d.filePath(f);
        }
    }
    // Nothing matched: the plain path is returned all the same, leaving the absent file to the
    // loading step.
    return chemin;
}

// Picture cell content: a centred div holding the picture, and what follows it.
QString DivImage(const QString& fichier, const QString& tailles, const QString& suite)
{
    // Only the file name is escaped here; tailles and suite are inserted as they are, so the
    // caller must pass finished HTML.
    return QStringLiteral("<div class=\"stylimg\" align=\"center\"><img src=\"") + EchapperHtml(fichier) +
           QStringLiteral("\"") + tailles + QStringLiteral(">") + suite + QStringLiteral("</div>");
}

// The first column of a cell when it carries a width: only a one-column cell does. Qt's rich text
// ignores the column group and shares a spanning cell's width evenly over its columns, the first
// row setting them, so a title over the whole table would make every column the same width.
qint32 ColonneLargeur(qint32 colonne, qint32 portee)
{
    // For example, a cell in column 2 spanning 1 column gives 2, while the same cell spanning 4
    // gives 0, meaning no width.
    return portee == 1 ? colonne : 0;
}

qint32 AlignementColonne(qint32 i)
{
    const THtmlTable& t = E().TableHtml;
    // Columns are numbered from 1 while Cols is indexed from 0; a column outside the table gets
    // alignment 0.
    return (i >= 1 && i <= qint32(t.Cols.size())) ? t.Cols[std::size_t(i - 1)].Alignement : 0;
}

void LigneImage(const QString& texte)
{
    QString reste = texte;
    const QString legende = LireTab(reste);
    const QString fichier = reste;
    // Checked before the row is opened, so the failure leaves no half-written row in the table.
    if (!E().ProcTailleImage)
        throw Exception(QStringLiteral("spécification non implantée : taille des dessins imprimés"));
    qint32 l = 0;
    qint32 h = 0;
    E().ProcTailleImage(l, h);
    THtmlTable& t = E().TableHtml;
    t.DebutLigne(QString(), QString());
    t.Cellule(QStringLiteral("stylimg"), 1, t.NbCols(), 0, ColonneLargeur(1, t.NbCols()), QString(),
              DivImage(fichier, QStringLiteral(" width=\"%1\" height=\"%2\"").arg(l).arg(h),
                       QStringLiteral(" <BR> ") + EchapperHtml(legende)),
              false);
    t.FinLigne();
}

void LigneDescriptionImages(const QString& texte)
{
    QString reste = texte;
    const QString image1 = KQZR::StringUtils::StrExtraireLigne(reste);
    const QString image2 = KQZR::StringUtils::StrExtraireLigne(reste);
    const bool deux = !Rogner(image2).isEmpty();
    THtmlTable& t = E().TableHtml;
    t.DebutLigne(QString(), QString());
    // With two pictures the description cell spans both rows, which puts the pictures one above
    // the other in column 2.
    t.Cellule(QStringLiteral("stylcol"), deux ? 2 : 1, 1, AlignementColonne(1), 1, QString(),
              TexteRicheVersHtml(reste), false);
    t.Cellule(QStringLiteral("stylimg"), 1, 1, 0, 2, QString(), DivImage(image1, QString(), QString()),
              false);
    t.FinLigne();
    if (deux) {
        // This row has a single cell, since its first column is already taken by the description
        // cell from the row above.
        t.DebutLigne(QString(), QString());
        t.Cellule(QStringLiteral("stylimg"), 1, 1, 0, 2, QString(), DivImage(image2, QString(), QString()),
                  false);
        t.FinLigne();
    }
}

QString ClasseAlternee()
{
    // Reads the table's current row state, so callers ask for the class before they open the row.
    return E().TableHtml.LigOdd() ? QStringLiteral("stylcolodd") : QStringLiteral("stylcol");
}

} // namespace

QString StylesHtmlDefaut()
{
    QString r;
    for (const char* l : LignesStyles)
        r += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return r;
}

const QString& StylesHtml()
{
    return E().StylesHtml;
}

THtmlTable& TableHtml()
{
    return E().TableHtml;
}

void ChargerStylesHtml()
{
    QString texte;
    try {
        // A failed read is reported and then treated like a blank file: any text already read is
        // dropped and the built-in sheet is used, so the listings always have styles.
        KQZR::StringUtils::ChargerSansCommentaires(CheminStyles(), true, texte);
    } catch (const Exception& e) {
        KQZR::Utils::DialogueSouris(e.Message() + QStringLiteral("\r\nstyles des listages par défaut"),
                                    KQZR::Utils::TGenreMessage::Erreur, KQZR::Utils::bmOK);
        texte.clear();
    }
    E().StylesHtml = Rogner(texte).isEmpty() ? StylesHtmlDefaut() : texte;
}

void DebutTableListage(qint32 styleTable, qint32 nbLignes, qint32 layout)
{
    // Style 95 gives the name "table95". The layout chosen here should be the one passed with the
    // rows, because AlignementColonne reads the table's columns while the row builders take their
    // cell count from the layout.
    E().TableHtml.DebutTable(QStringLiteral("table%1").arg(styleTable), QString(),
                             UColonnesListages::Colonnage(layout).SpecColonnes, nbLignes);
}

QString FinTableListage()
{
    return E().TableHtml.FinTable() + QStringLiteral("<p>&nbsp;</p>");
}

void LigneUneCellule(const QString& classe, const QString& html)
{
    THtmlTable& t = E().TableHtml;
    t.DebutLigne(classe, QString());
    // One cell spans the full width; it carries a column width only when the table has a single
    // column.
    t.Cellule(classe, 1, t.NbCols(), 0, ColonneLargeur(1, t.NbCols()), QString(), html, false);
    t.FinLigne();
}

void LigneColonnes(const QString& classe, bool entete, const QString& html, qint32 layout)
{
    THtmlTable& t = E().TableHtml;
    t.DebutLigne(classe, QString());
    // The number of cells comes from the layout, not from the TABs in the text.
    t.CellulesColonnes(classe, html, UColonnesListages::Colonnage(layout).NbColonnes, entete);
    t.FinLigne();
}

void LigneColPlusTexte(const QString& classe, const QString& html, qint32 layout)
{
    THtmlTable& t = E().TableHtml;
    const qint32 n = UColonnesListages::Colonnage(layout).NbColonnes;
    QString reste = html;
    // LireTab takes the first field off reste, so what remains, with any further TABs, goes whole
    // into the second cell.
    const QString premier = LireTab(reste);
    t.DebutLigne(classe, QString());
    t.Cellule(classe, 1, 1, AlignementColonne(1), 1, QString(), premier, false);
    // With 5 columns this cell spans 4 and sets no width; with 2 columns it spans 1 and carries
    // the width of column 2.
    t.Cellule(classe, 1, n - 1, AlignementColonne(2), ColonneLargeur(2, n - 1), QString(), reste, false);
    t.FinLigne();
}

void LigneColSpans(const QString& texte, qint32 layout)
{
    THtmlTable& t = E().TableHtml;
    QString reste = texte;
    // The first line holds the flags and the spans, the rest the TAB-separated cells. "TA2 1 3"
    // means a title row (T), cells with markup (A), and spans of 2, 1 and 3. T is tested first, so
    // it must come before A.
    QString drapeaux = KQZR::StringUtils::StrExtraireLigne(reste);
    const bool titre = drapeaux.startsWith(QLatin1Char('T'));
    if (titre)
        drapeaux.remove(0, 1);
    if (drapeaux.startsWith(QLatin1Char('A'))) {
        drapeaux.remove(0, 1);
        reste = TexteRicheVersHtml(reste);
    } else {
        reste = EchapperHtml(reste);
    }
    const QString classe = titre ? QStringLiteral("styltitcol") : QStringLiteral("stylcol");
    const qint32 n = UColonnesListages::Colonnage(layout).NbColonnes;
    t.DebutLigne(classe, QString());
    const QStringList portees = drapeaux.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype k = 0;
    // With spans 2, 1, 3 and 8 columns, cells start at columns 1, 3 and 4; the spans then run out,
    // and columns 7 and 8 get one cell each.
    for (qint32 col = 1; col <= n;) {
        bool ok = false;
        qint32 portee = k < portees.size() ? portees.at(k++).toInt(&ok) : 0;
        // A missing, unreadable, zero or negative span counts as 1, so col moves forward on each
        // pass and the loop ends.
        if (!ok || portee < 1)
            portee = 1;
        t.Cellule(classe, 1, portee, AlignementColonne(col), ColonneLargeur(col, portee), QString(),
                  LireTab(reste), titre);
        // The sum is made in 64 bits so that a huge span cannot overflow, and is capped at n + 1,
        // which ends the loop.
        col = qint32(std::min<qint64>(qint64(col) + portee, qint64(n) + 1));
    }
    t.FinLigne();
}

void LigneListageHtml(const QString& texteLigne, qint32 style, qint32 layout)
{
    QString texte = texteLigne;
    // Handled before the blank test below, which would otherwise drop the line, since LstBlanc
    // adds it with an empty text.
    if (style == 13) {
        texte = QStringLiteral("&nbsp;");
        style = 6;
    }
    // Nothing but blanks and control characters (what Rogner removes): no row.
    if (std::all_of(texte.cbegin(), texte.cend(), [](QChar c) { return c.unicode() <= 0x20; }))
        return;
    // Styles without a case, 17 among them, add no row; ProduireHTML changes 17 to 10 before
    // calling.
    switch (style) {
    case 1:
        LigneUneCellule(QStringLiteral("styltit1"), EchapperHtml(texte));
        break;
    case 2:
        LigneUneCellule(QStringLiteral("styltit2"), EchapperHtml(texte));
        break;
    case 3:
        LigneUneCellule(QStringLiteral("stylunit"), EchapperHtml(texte));
        break;
    case 4:
        LigneColonnes(QStringLiteral("styltitcol"), true, EchapperHtml(texte), layout);
        break;
    case 5:
        LigneColonnes(ClasseAlternee(), false, EchapperHtml(texte), layout);
        break;
    case 6:
    case 11:
        LigneUneCellule(QStringLiteral("styllig"), EchapperHtml(texte));
        break;
    case 7:
        LigneUneCellule(QStringLiteral("stylligg"), EchapperHtml(texte));
        break;
    case 8:
        LigneUneCellule(QStringLiteral("stylliggi"), EchapperHtml(texte));
        break;
    case 9:
        LigneColonnes(QStringLiteral("stylcol"), false, EchapperHtml(texte), layout);
        break;
    case 10: {
        const QString html = TexteRicheVersHtml(texte);
        // The test is made on the converted text: a TAB still there makes a row of columns,
        // otherwise one cell across the table.
        if (html.contains(QLatin1Char('\t')))
            LigneColonnes(QStringLiteral("stylcol"), false, html, layout);
        else
            LigneUneCellule(QStringLiteral("styllig"), html);
        break;
    }
    case 12:
        // Passed unescaped, as for styles 14 and 16: these builders first split the text into
        // parts, then treat each part in its own way.
        LigneImage(texte);
        break;
    case 14:
        LigneDescriptionImages(texte);
        break;
    case 15:
        LigneColPlusTexte(ClasseAlternee(), EchapperHtml(texte), layout);
        break;
    case 16:
        LigneColSpans(texte, layout);
        break;
    default:
        break;
    }
}

TProcTailleImage FixerProcTailleImage(TProcTailleImage proc)
{
    // The previous function is handed back so that the caller can restore it once its own output
    // is done.
    TProcTailleImage ancienne = std::move(E().ProcTailleImage);
    E().ProcTailleImage = std::move(proc);
    return ancienne;
}

void Initialiser()
{
    if (!Etat)
        Etat = new TEtat;
    // Runs on every call, so starting again replaces a loaded style sheet with the built-in one,
    // while the table and the picture-size function are kept.
    Etat->StylesHtml = StylesHtmlDefaut();
}

void Liberer()
{
    delete Etat;
    // Back to null, so that E raises from now on and a later Initialiser creates a new state.
    Etat = nullptr;
}

} // namespace UTblHtml
