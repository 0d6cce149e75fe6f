#pragma once

#include "results/UDocumentsBureau.h"
#include "results/bureau/UOOoTools.h"
#include "results/bureau/UWinWord.h"

#include <QMap>
#include <QStringList>

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <memory>
#include <vector>

// (name chosen) The text-document layer TWinWord over a Writer document of an office of its own:
// the selection is a text cursor of the document, moved by bookmarks and table cells; units of
// the moves are 1 (a character) and 12 (a table cell).
//
// Failures: ChargerFondDePage shows the office's error and gives false; RunMacro_ ignores the
// macro's errors; every other operation raises EOOoErreur with the office's message.
namespace UWinWord {

class TWinWord : public UDocumentsBureau::TCoucheWord
{
public:
    // Connects to an office (UOOoTools::Connecter), the profile in the document's temporary folder.
    TWinWord();
    // Closes its document; the office ends with the last layer holding it.
    ~TWinWord() override;

    bool ChargerFondDePage(const QString& titre, const QString& chemin) override;
    bool ExisteSignet_(const QString& nom) override;
    bool GotoSignet_(const QString& nom, bool msg) override;
    void MAJSignet(const QString& nom, const QString& valeur, bool msg) override;
    void TypeText_(const QString& texte) override;
    void TypeParagraph_() override;
    void InsertFile(const QString& chemin) override;
    void EcrirePropPersoDoc(const QString& nom, const QString& valeur) override;
    void EcrirePropsPersoTexte(const QString& texte) override;
    void RunMacro_(const QString& nom) override;
    void SaveAs(const QString& fichier) override;
    void AffichagePage() override;
    void VoirWord(bool apercu) override;

    void ReduireSelectionSignet();
    void InsertParagraphAfter_();
    void InsertAfter_(const QString& texte);
    // 0 to the end, 1 to the start.
    void SelectionCollapse_(qint32 direction);
    void SelectionDelete_();
    void SetStyle_(const QString& style);
    void MoveRight_(qint32 unite, qint32 nombre, bool etendre);
    void WRight(qint32 n);
    void ImpLig(const QString& texte, const QString& style, bool paragraphe);
    // TAB-separated cells, CR LF lines, typed into successive cells from the selection's one.
    void EnvoyerLignesTbl(const QString& texte);
    void EnvoyerLignesTbl(const QStringList& lignes, qint32 colonnes, QChar separateur, qint32 nbLignes);
    void AddPicture(const QString& image, qint32 largeurMm, qint32 hauteurMm);
    void TypeTextNoGuill(const QString& texte);
    void TypeTextFmt(const QString& texte);
    void SetStyleGSI(const QString& lettres);
    // 7: a page break.
    void InsertBreak_(qint32 genre);
    void SauterPage();
    void Parachever();
    // The document closed (saved first with the flag, when it has a file); the document the layer
    // left open before it (a merge's main document), if any, is the active one again.
    void CloseDoc(bool sauver);
    qint32 NbDocs_();
    void NouveauDoc();
    bool ChargerDocument(const QString& titre, const QString& chemin);
    qint32 NbSignets_();
    QString NomSignet_(qint32 index);
    void LireSignets(QStringList& liste);
    void Save();
    void SaveAsHTML(const QString& fichier);
    // Name/value lines separated by a TAB.
    void AjouterPropsPerso(const QString& texte);
    // EcrirePropsPersoTexte on a target: 1 the document, 2 the office's spreadsheet (none: nothing).
    void EcrirePropsPersoCible(const QString& texte, qint32 cible);
    // Replaced by a paragraph mark, which is then selected.
    void InsertParagraph_();
    // The selection's start moved one unit on (1, a character).
    void SelectionMoveStart_(qint32 unite);
    void SelectionMoveRight_(qint32 unite, qint32 nombre, bool etendre);
    // Characters start to end of the selection's text.
    void SetRange_(qint32 debut, qint32 fin);
    // To the end of the text (6) or of the paragraph (4, and 5: a line, the paragraph here).
    void SelectionEndKey_(qint32 unite, bool etendre);
    // Rows above the selection's one.
    void InsertRows_(qint32 nombre);
    // The character of that code (a Unicode code point either way) typed at the selection.
    void InsertSymbol(qint32 caractere, bool unicode, qint32 biais);

    // Cell ranges: made by MoveRight_ in cells with extend, or SelectRow_ (the selection's text stays
    // in one cell). MergeCells_ merges the range (nothing for one cell); MergeCells moves n cells
    // on with extend, merges, then sets the style when given; ColumnsCount_ counts the range's
    // columns (1 without one).
    void MergeCells_();
    void MergeCells(qint32 n, const QString& style);
    qint32 ColumnsCount_();
    void SelectRow_();

    // The fields: a SET (Word type 6) is a hidden string variable of the document, named by the
    // bookmark; the other Word types known are 3 REF, 12 SEQ, 26 NUMPAGES, 31 DATE, 32 TIME,
    // 33 PAGE, 64 DOCVARIABLE (a user field) and 85 DOCPROPERTY; any other field has none.
    void FieldsDelete();
    void SupprimerChampsDefinir();
    void FieldsAddSet_(const QString& signet, const QString& valeur);
    void AffecterSignet(const QString& signet, const QString& valeur);
    bool ExisteChamp(qint32 type);

    // Of the selection: 1 and 3 the page of its end, 4 the document's pages, 12 in a table (-1
    // true, 0 false), 13 and 14 the row of its first and last cell, 16 and 17 their column, 15
    // and 18 the table's rows and columns (-1 out of a table); another: EOOoErreur.
    qint32 Information_(qint32 quoi);
    // The selection to the start of a page (1) or a table (2): which 1 the count-th, -1 the last,
    // 2 count on from the selection's, 3 count back; another item: EOOoErreur.
    void Goto_(qint32 quoi, qint32 lequel, qint32 nombre);

    // The program's clipboard at the selection, which it replaces: its "Rich Text Format", else its
    // "HTML Format", else its text; an empty clipboard pastes nothing.
    void SelectionPaste_();
    // The document to the office's printer, waiting for it; with the flag, the document is then
    // closed unsaved and the office let go, even when printing failed (its error then raised).
    void PrintAndQuit(bool quitter);

    // Spelling and grammar checked while typing (the office's linguistic settings), the screen
    // updated (the document's views unlocked, else locked), and the view's draft flag: pictures
    // shown as frames only.
    void DefOptionsAccel(bool orthographe, bool grammaire, bool ecran, bool brouillon);

    // Mail merge. CreerSourceDonnees: the text's lines (CR LF, cells split at TAB) as the table of
    // a new document, saved as fusion.doc (Word 97) in the system's temporary folder, then closed;
    // the active document is not changed.
    void CreerSourceDonnees(const QString& texte);
    // A new document, which becomes the active one: one copy of the active document per record of
    // fusion.doc (its first table: the first row names the fields, each further row a record),
    // the copies separated by page breaks, each merge field replaced by its record's value (an
    // unknown name by an empty text). The active document stays open and unchanged. A missing
    // data source, one without a table or without a record: EOOoErreur, and nothing made.
    void Fusionner();
    // The data source's file.
    static QString SourceDonnees();

    // The layer alive (one at a time), or none.
    static TWinWord* Actif();

    // The office's objects (for the kit's users).
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> Document() const { return fDocument; }
    UOOoTools::TConnexion& Connexion() { return *fConnexion; }

private:
    class TSelection;
    friend class TSelection;
    bool Charger(const QString& chemin, bool modele, bool lectureSeule);
    bool CheminOuvrable(const QString& chemin, QString& absolu) const;
    com::sun::star::uno::Reference<com::sun::star::text::XTextTable> TableSelection(QString& cellule);
    void AttacherDocument();
    // Closes the document unsaved and lets the office go, as the application quitting.
    void Quitter();
    void Taper(const QString& texte);
    bool PlageCourante(const QString& cellule) const;
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> ChargerCache(const QString& chemin,
                                                                                  bool modele);

    std::shared_ptr<UOOoTools::TConnexion> fConnexion;
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> fDocument;
    com::sun::star::uno::Reference<com::sun::star::text::XText> fTexte;
    com::sun::star::uno::Reference<com::sun::star::text::XTextCursor> fSelection;
    // The character properties set through the markup, applied to what is typed next.
    QMap<QString, com::sun::star::uno::Any> fCaracteres;
    // The first and last cells of the selection's cell range; empty: none.
    QPair<QString, QString> fPlageCellules;
    bool fMacros = false;
    QString fFichier;
    // Documents the layer made and left open (a merge's main document), closed with it.
    std::vector<com::sun::star::uno::Reference<com::sun::star::lang::XComponent>> fLaisses;
};

} // namespace UWinWord
