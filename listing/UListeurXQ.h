#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TFluxHtml;
class TNavigateurHtml;

// The listing writer: every listing, data or results, is a list of styled lines (columns separated
// by TAB) kept until the listing is complete, then rendered at once as an HTML table appended to
// the destination page, as 132-column text, or as raw TAB text on the clipboard.
//
// Failures: the stop request ("interrompu", EListageInterrompu) and the failures of the clipboard
// go through to the caller, the lines being cleared first; a layout number outside 0 .. 39 is a
// design error reported through the message handler (layout 0 is used).

// One line: its style code (1 to 17), its text and the column layout its columns follow.
class TLigneListage
{
public:
    qint32 StyleLig = 0;
    QString TexteLigne;
    qint32 Colonnage = 0;
};

class TListeur
{
public:
    TListeur() = default;
    ~TListeur();
    TListeur(const TListeur&) = delete;
    TListeur& operator=(const TListeur&) = delete;

    // Starts a listing: the table style is the layout's own when it imposes one, else the given
    // one; the lines are cleared.
    void Init(qint32 DataType, qint32 StyleTable25_50_75_95);
    void AjouterLigne(qint32 style, const QString& ligneseptabs);
    // The layout of the lines added from now on (Init gives the listing's own): a block whose rows
    // have another number of columns. In HTML each run of lines of one layout is its own table.
    void FixerColonnageLignes(qint32 layout);
    // Outputs the listing (HTML to the destination page, or the clipboard in tabulated mode) and
    // clears the lines, even when the output raises.
    void Afficher();
    // The text rendering of all lines (markup removed, column rows aligned); clears.
    QString AfficherTxt();
    // The same text, the lines kept.
    QString TexteListage() const;
    // The HTML of the listing (one table). The lines stay. A destination page with a stream
    // receives the same HTML row by row, never held whole.
    QString ContenuHTML() const;
    // Makes the page the destination (and the default one); init starts a new page headed by the
    // style sheet.
    void DefinirWB(TNavigateurHtml* WB, bool init, bool defaut);
    // Back to the default destination.
    void WBdefaut();
    void Clear();

    qint32 DataType() const { return FDataType; }
    qint32 StyleTable() const { return FStyleTable; }
    qint32 NbLignes() const { return FNbLignes; }
    const TLigneListage& Ligne(qint32 i) const { return FLignes[std::size_t(i)]; }
    qint32 Capacite() const { return qint32(FLignes.size()); }
    TNavigateurHtml* DestWB() const { return FDestWB; }
    TNavigateurHtml* DestWBdefaut() const { return FDestWBdefaut; }

private:
    void AgrandirLignes();
    void AfficherHTML();
    // ContenuHTML, or with a stream the same HTML written to it (and nothing returned).
    QString ProduireHTML(TFluxHtml* flux) const;
    void CopierTexte();

    qint32 FDataType = 0;
    qint32 FNbLignes = 0;
    std::vector<TLigneListage> FLignes;
    TNavigateurHtml* FDestWBdefaut = nullptr;
    TNavigateurHtml* FDestWB = nullptr;
    qint32 FStyleTable = 95;
    qint32 FColonnageLignes = 0;
};

namespace UListeurXQ {

// The writer of the listings window, the writer of the information windows of objects, and the
// one every listing writes to (ListeurPrincipal at start). Created by Initialiser.
extern TListeur* ListeurPrincipal;
extern TListeur* ListeurInfo;
extern TListeur* ListeurCourant;
// Tabulated mode of the listings window: listings go to the clipboard as raw text.
extern bool SortiesTabulees;
// When set, Afficher first gives it the 132-column text of the listing (golden listings of the
// tests, a text copy of the page); empty by default.
extern std::function<void(const QString& texte)> ProcTexteAffiche;

// ListeurCourant (a design error raised when the module was not started).
TListeur& Courant();

// ListeurCourant := ListeurInfo, which is cleared.
void ActiverListeurInfo();
// The column layouts, then the style sheet.
void ChargerParamsListages();

// One line of a fixed style added to ListeurCourant.
void LstTitre1(const QString& texte);                          // 1 main title
void LstTitre2(const QString& texte);                          // 2 second-level title
void LstUnites(const QString& texte);                          // 3 units
void LstTitresCol(const QString& texte);                       // 4 column titles
void LstCol(const QString& texte);                             // 5 data row, alternating
void LstLig(const QString& texte);                             // 6 plain line
void LstLigGras(const QString& texte);                         // 7 bold line
void LstAuto(const QString& texte);                            // 10 markup: a data row when it holds a TAB
void LstImage(const QString& legende, const QString& fichier); // 12 picture
void LstBlanc();                                               // 13 visible blank row
void LstColPlusTexte(const QString& texte);                    // 15 first column, then the rest in one cell
void LstColSpans(const QString& texte);                        // 16 row with column spans
void LstAutoSansMarques(const QString& texte);                 // 17 as 10, "$" markers removed
void LstLignes(const QString& texte);                          // each CR LF line as a style-6 line
void LstLigVide();                                             // empty style-6 line (no HTML row)

// Module start and end: the two writers, ListeurCourant the main one, tabulated mode off.
void Initialiser();
void Liberer();

} // namespace UListeurXQ
