#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

class QFileDevice;
class TFluxHtml;

// HTML output: the table writer of the listings, the "HTML Format" clipboard text, the MHT form
// of a page with pictures, and the routines that drive the page shown in the program's HTML view.
//
// Failures: the page routines ignore a page that is not ready (they report it by their result
// where they have one); file failures of EnregistrerNavigateur and clipboard failures raise.

// One declared column of a table: alignment code (1 left, 2 centre, 3 right) and width in percent.
struct TColonneHtml
{
    qint32 Alignement = 2;
    qint32 Largeur = 10;
};

// Writes one HTML table at a time: DebutTable, then per row DebutLigne, Cellule ..., FinLigne,
// then FinTable. Texts are HTML already: the caller escapes what is not markup.
class THtmlTable
{
public:
    // <TABLE border="B" cellpadding="P" cellspacing="S" width="W%">, CR LF, the column group.
    void DebutTable(qint32 pclrg, qint32 bordure, qint32 espcell, qint32 mrgcell, const QString& colswpctbl);
    // <TABLE class="nomclasse" params>, CR LF, the column group; nlig > 0 announces the rows (more
    // are still accepted).
    void DebutTable(const QString& nomclasse, const QString& params, const QString& colswpctbl, qint32 nlig);
    // <TR class="nomclasse" params>, CR LF.
    void DebutLigne(const QString& nomclasse, const QString& params);
    // Appends a TD (TH with header) cell: attributes class, rowspan, colspan (each above 1), width
    // (the declared columns pos1 .. pos1 + colspan - 1, when pos1 >= 1), align (GCD1 1, 2, 3),
    // then params; a blank text becomes "&nbsp;".
    void Cellule(const QString& nomclasse, qint32 rowspan, qint32 colspan, qint32 GCD1, qint32 pos1,
                 const QString& params, QStringView texte, bool header);
    // The cells of columns 1 .. n from a row whose fields are separated by TABs (missing ones
    // blank): each as Cellule(nomclasse, 1, 1, the column's alignment, its number, no params).
    void CellulesColonnes(const QString& nomclasse, QStringView champs, qint32 n, bool header);
    // "</TR>" and CR LF; the row is stored, followed by one more CR LF.
    void FinLigne();
    // The head, the stored rows in order, "</TABLE>".
    QString FinTable() const;
    // With a stream, the table is written as it is made (head at DebutTable, each row at FinLigne,
    // "</TABLE>" at FinTable, which then returns nothing) and no row is kept; nil keeps the rows.
    void FixerFlux(TFluxHtml* flux) { FFlux = flux; }
    TFluxHtml* Flux() const { return FFlux; }
    // True when the number of stored rows is odd.
    bool LigOdd() const { return (FLigLibre & 1) != 0; }
    qint32 NbCols() const { return Fnbcols; }
    qint32 NbLignesStockees() const { return FLigLibre; }

    // The declared columns.
    std::vector<TColonneHtml> Cols;

private:
    void Commencer(const QString& ouverture, const QString& colswpctbl, qint32 nlig);
    QString GroupeColonnes(const QString& colswpctbl);

    qint32 FLigLibre = 0;
    qint32 Fnbcols = 0;
    std::vector<QString> lignesHtml;
    bool LignesFixees = false;
    QString EnTete;
    // The row being made; it keeps its capacity from row to row.
    std::u16string FLig;
    TFluxHtml* FFlux = nullptr;
    // The two opening tags last made for each first column, with what they were made from: the
    // rows of a listing repeat their cells' attributes, the classes of every other row alternating.
    struct TDebutCellule
    {
        bool Fait = false;
        bool Entete = false;
        qint32 Rowspan = 0, Colspan = 0, Largeur = 0, Alignement = 0;
        QString Classe, Params, Debut;
    };
    struct TDebutsColonne
    {
        TDebutCellule Debuts[2];
        qint32 Suivant = 0; // the one a new tag replaces
    };
    std::vector<TDebutsColonne> FDebuts;
};

// Where a page's HTML goes as it is made: each fragment is converted to Windows-1252 at once (the
// characters it cannot hold as numeric references, as a saved page) and written to the file
// through a buffer, so that no copy of the page stays in memory. Write failures raise
// EErreurFichier naming the file.
class TFluxHtml
{
public:
    explicit TFluxHtml(QFileDevice& fichier);
    TFluxHtml(const TFluxHtml&) = delete;
    TFluxHtml& operator=(const TFluxHtml&) = delete;

    void Ecrire(QStringView html);
    void EcrireOctets(const QByteArray& octets);
    // The bytes written so far.
    qint64 Position() const { return FEcrits + FTampon.size(); }
    // Forgets what was written from that position on (a listing stopped half-way).
    void Tronquer(qint64 position);
    // Writes the buffer out to the file.
    void Vider();

private:
    QFileDevice& FFichier;
    QByteArray FTampon;
    qint64 FEcrits = 0;
};

// An event object of the page: Invoke with the default dispatch identifier 0 calls OnEvent.
class TEventObject
{
public:
    static constexpr qint32 S_OK_ = 0;
    static constexpr qint32 E_NOTIMPL_ = qint32(0x80004001u);

    explicit TEventObject(std::function<void()> OnEvent = {}) : FOnEvent(std::move(OnEvent)) {}
    qint32 Invoke(qint32 dispid) const;
    std::function<void()> FOnEvent;
};

// The page of an HTML view. This base is the headless page: always ready, never busy, it keeps
// the head and the body it was given and gives them back as its document. The window side
// derives from it for its view (QTextBrowser) and overrides the platform operations.
class TNavigateurHtml
{
public:
    virtual ~TNavigateurHtml() = default;

    // Platform operations.
    virtual bool Pret() const { return true; }    // ready state at least "interactive"
    virtual bool Occupe() const { return false; } // still loading
    virtual bool ADocument() const { return true; }
    virtual bool Visible() const { return false; }
    virtual void PageVide();                           // "about:blank"
    virtual void ChargerPage(const QString& page);     // a whole new page, editable
    virtual void InsererFinCorps(const QString& html); // at the end of the body ("beforeEnd")
    virtual void AllerALaFin() {}                      // scroll to the end
    virtual void DonnerFocus() {}                      // focus to the document
    virtual QString HtmlDocument() const;              // outer HTML, from <html>, without document type
    virtual QString TexteDocument() const;             // the document's outer text
    // The stream the page's body goes to when it is written to a file as it grows, else nil.
    virtual TFluxHtml* Flux() { return nullptr; }

    // What the page routines stored: the head of the page and every fragment appended since.
    QString Tete;
    QString Corps;

    // The headless page as it was last loaded (document type line included).
    const QString& Page() const { return FPage; }

private:
    QString FPage;
    QString FInsere;
};

// A headless page whose body goes straight to a stream: nothing appended is kept in memory (Corps
// stays empty); the head and the end of the page are the writer's to put around it.
class TPageFlux : public TNavigateurHtml
{
public:
    explicit TPageFlux(TFluxHtml& flux) : FFlux(flux) {}
    void InsererFinCorps(const QString& html) override;
    TFluxHtml* Flux() override { return &FFlux; }

private:
    TFluxHtml& FFlux;
};

namespace KQZR::StringUtils {
// The message of a failed write: "Impossible d'écrire le fichier" with the file's name and the
// French reason of its error (with the file routines).
QString MessageEcritureFichier(const QFileDevice& fichier);
} // namespace KQZR::StringUtils

namespace KQZR::HtmlUtils {

// Alignment words by code: 1 "left", 2 "center", 3 "right"; empty for any other code.
QString MotAlignement(qint32 code);
// The code of a letter: G 1, C 2, D 3; 0 for any other.
qint32 CodeAlignement(QChar lettre);

// The document type line of the pages (HTML 4.01 Transitional); dated: the system identifier of
// the recommendation's dated loose DTD.
QString DeclarationHtml(bool datee);

// Puts the fragment on the clipboard in "HTML Format": header with the UTF-8 byte offsets, the text
// before, the markers around the fragment, the text after.
void CopierHtmlPressePapiers(const QString& fragment, const QString& avant, const QString& apres, bool vider);
// The text of the "HTML Format" data (what CopierHtmlPressePapiers puts, without its NUL).
QByteArray TexteHtmlPressePapiers(const QString& fragment, const QString& avant, const QString& apres);
// Plain text on the clipboard (UTF-8 "text/plain").
void CopierTextePressePapiers(const QString& texte, bool vider);

// The MHT text (MIME multipart/related) of an 8-bit page whose pictures are files: each picture
// becomes a Base64 part referenced by "cid:".
QByteArray HtmlVersMht(const QByteArray& page);
// The 8-bit form of a saved page: Windows-1252, characters it cannot hold written as numeric
// character references.
QByteArray HtmlVersAnsi(const QString& html);

// Page routines. A null page does nothing.
// Waits 50 ms at a time (processing events) until the page is ready, at most 5 s; true when ready.
bool AttendreNavigateurPret(TNavigateurHtml* nav);
// Ready and holding a document.
bool NavigateurPret(TNavigateurHtml* nav);
// Ten looks: each time the page is busy, waits 500 ms (processing events).
void AttendreNavigateurLibre(TNavigateurHtml* nav);
// Starts a new page: document type, "<html>", the head, "<body>&nbsp;</body>", "</html>"; the head
// is stored and the stored body emptied.
void InitNavigateurHtml(TNavigateurHtml* nav, const QString& tete);
// Appends to the stored body (not for a page with a stream) and at the end of the page's body.
void AjouterHtmlNavigateur(TNavigateurHtml* nav, const QString& html);
// Saves the page (the stored head and body, or the document itself) as HTML or MHT, Windows-1252
// with a charset line. False when the page is not ready; file failures raise EErreurFichier.
bool EnregistrerNavigateur(TNavigateurHtml* nav, const QString& fichier, bool mht, bool depuisDocument);
// The HTML bytes EnregistrerNavigateur writes (depuisDocument true, not MHT); empty when the page
// is not ready.
QByteArray OctetsPage(TNavigateurHtml* nav);
// The document's text as plain text, then its HTML as "HTML Format" (a blank before and after).
void CopierNavigateur(TNavigateurHtml* nav);
// Blank page; stored head and body forgotten.
void ViderNavigateur(TNavigateurHtml* nav);
void FocusNavigateur(TNavigateurHtml* nav);
void DefilerNavigateurFin(TNavigateurHtml* nav);

// The address written after "Content-Location: " in the picture parts of an MHT text.
extern const char* const AdresseMht;

} // namespace KQZR::HtmlUtils
