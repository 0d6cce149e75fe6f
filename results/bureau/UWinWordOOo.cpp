/*
 * Drives a word processor's text documents over UNO while offering Word-like calls and numeric
 * codes. A load sets the active document, and AttacherDocument then derives the current text and a
 * cursor that stands for Word's selection; the editing methods act on that pair, so a document
 * must be attached first. Character settings wait in a map until Taper applies them to typed text.
 * A selection of several table cells is kept apart, as the names of its two end cells. A mail
 * merge builds a new document and stacks the old one, which CloseDoc brings back.
 */
#include "results/bureau/UWinWordOOo.h"

#include "foundation/CwinReg.h"
#include "foundation/KQZR.Utils.h"
#include "results/bureau/UPropsPerso.h"
#include "results/bureau/UPropsPersoOOo.h"
#include "study/UGlobAnalyse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/XStorageBasedLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/XScriptProviderSupplier.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/SetVariableType.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XDependentTextField.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTableCursor.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/view/XViewSettingsSupplier.hpp>

#include <cstdio>
#include <vector>

namespace UWinWord {

using namespace com::sun::star;
using UOOoTools::AppelUno;
using UOOoTools::EOOoErreur;
using UOOoTools::Texte;
using UOOoTools::Uno;
using UOOoTools::UrlFichier;
namespace uno = com::sun::star::uno;

namespace {

// The study's own temporary folder wins when one is set. The connection, the pasted clipboard
// files and the intermediate copy of a merge use this folder, while the merge's data source does
// not.
QString DossierTemp()
{
    if (!UGlobAnalyse::DossierTemporaireEtude.isEmpty())
        return UGlobAnalyse::DossierTemporaireEtude;
    return KQZR::Utils::RepertoireTemp();
}

// Links and relative parts are resolved, so two spellings of one folder compare equal. A folder
// that does not exist gives an empty string, which callers must rule out before comparing, or two
// missing folders would match.
QString Canonique(const QString& dossier)
{
    const QFileInfo f(dossier);
    return f.exists() ? f.canonicalFilePath() : QString();
}

// Macros run only from a template of the program's folder or of the configuration folders, and
// only an office one: a Word macro does not run.
bool MacrosPermises(const QString& chemin)
{
    // An empty path has no suffix, so a new blank document ends here with macros off.
    const QString ext = QFileInfo(chemin).suffix().toLower();
    if (ext != QStringLiteral("ott") && ext != QStringLiteral("odt"))
        return false;
    const QString dossier = Canonique(QFileInfo(chemin).absolutePath());
    if (dossier.isEmpty())
        return false;
    for (const QString& sur : {KQZR::Utils::RepertoireProgramme(), KQZR::Utils::RepertoireConfigUtilisateur(),
                               CwinReg::RepertoireConfig()}) {
        const QString c = Canonique(sur);
        // The folders must be equal: a template in a subfolder of one of them does not qualify.
        if (!c.isEmpty() && c == dossier)
            return true;
    }
    return false;
}

// The save filter of an output name.
QString FiltreSortie(const QString& fichier)
{
    const QString ext = QFileInfo(fichier).suffix().toLower();
    if (ext == QStringLiteral("pdf"))
        return QStringLiteral("writer_pdf_Export");
    if (ext == QStringLiteral("docx"))
        return QStringLiteral("MS Word 2007 XML");
    if (ext == QStringLiteral("odt"))
        return QStringLiteral("writer8");
    if (ext == QStringLiteral("html") || ext == QStringLiteral("htm"))
        return QStringLiteral("HTML (StarWriter)");
    if (ext == QStringLiteral("ott"))
        return QStringLiteral("writer8_template");
    if (ext == QStringLiteral("dotx"))
        return QStringLiteral("MS Word 2007 XML Template");
    if (ext == QStringLiteral("dot"))
        return QStringLiteral("MS Word 97 Vorlage");
    // "doc" lands here, and so does any other or missing extension. The name given is kept, so it
    // may not show that the content is in Word 97 format.
    return QStringLiteral("MS Word 97");
}

// UNO exceptions stop here, so a caller can close a document inside its own catch block and then
// rethrow the first error. A null document is accepted, which Fusionner relies on when its new
// document was never loaded.
void Fermer(const uno::Reference<lang::XComponent>& doc)
{
    if (!doc.is() || UOOoTools::OfficePerdue())
        return;
    try {
        UOOoTools::TSurveillance surveillance;
        uno::Reference<util::XCloseable> c(doc, uno::UNO_QUERY);
        // With true, a party that refuses the close takes over the duty of closing the document
        // later.
        if (c.is())
            c->close(true);
    } catch (const uno::Exception&) {
        // The office may be gone already, or the document closed by another route.
    }
}

// Gives a null reference when there is no document or it has no bookmark support, so callers test
// it or query it with a throw.
uno::Reference<container::XNameAccess> Signets(const uno::Reference<lang::XComponent>& doc)
{
    uno::Reference<text::XBookmarksSupplier> s(doc, uno::UNO_QUERY);
    if (!s.is())
        return {};
    return s->getBookmarks();
}

} // namespace

// The selection as the listing markup drives it.
class TWinWord::TSelection : public TSelectionWord
{
public:
    explicit TSelection(TWinWord& w) : W(w) {}
    void TypeText_(const QString& texte) override { W.TypeText_(texte); }
    // A font still waiting in the map wins over the one at the cursor, because the setters below
    // write only to the map. TypeTextFmt relies on this to put back the right font after a piece
    // in "greekc".
    QString NomPolice() override
    {
        if (W.fCaracteres.contains(QStringLiteral("CharFontName"))) {
            rtl::OUString n;
            W.fCaracteres[QStringLiteral("CharFontName")] >>= n;
            return Texte(n);
        }
        return AppelUno([&] {
            rtl::OUString n;
            uno::Reference<beans::XPropertySet>(W.fSelection, uno::UNO_QUERY_THROW)
                ->getPropertyValue(rtl::OUString("CharFontName")) >>= n;
            return Texte(n);
        });
    }
    void FixerNomPolice(const QString& nom) override
    {
        // Nothing goes to the office here. The setting applies to each text Taper inserts from now
        // on, until another value replaces it or AttacherDocument empties the map.
        W.fCaracteres[QStringLiteral("CharFontName")] <<= Uno(nom);
    }
    void FixerTaillePolice(qint32 taille) override
    {
        // CharHeight is a float in points, hence the conversion from the whole number.
        W.fCaracteres[QStringLiteral("CharHeight")] <<= float(taille);
    }
    void FixerGras(bool oui) override
    {
        // UNO's font weights are floats in percent: 150 is bold and 100 is normal.
        W.fCaracteres[QStringLiteral("CharWeight")] <<= float(oui ? 150 : 100);
    }
    void FixerItalique(bool oui) override
    {
        W.fCaracteres[QStringLiteral("CharPosture")] <<= (oui ? awt::FontSlant_ITALIC : awt::FontSlant_NONE);
    }
    void FixerSouligne(bool oui) override
    {
        // The property is a 16-bit value, where 1 is a single underline and 0 is none.
        W.fCaracteres[QStringLiteral("CharUnderline")] <<= sal_Int16(oui ? 1 : 0);
    }

private:
    TWinWord& W;
};

namespace {

// Holds the address of the layer constructed last and does not own it. The static sits in a
// function, so it is ready whenever the first layer is built.
TWinWord*& LayerActif()
{
    static TWinWord* w = nullptr;
    return w;
}

} // namespace

// Null before the first layer and after the active one is destroyed. An older layer that is still
// alive does not become active again by itself.
TWinWord* TWinWord::Actif()
{
    return LayerActif();
}

// The connection is opened before the body runs. If that throws, the body is skipped and the
// previous active layer stays registered.
TWinWord::TWinWord() : fConnexion(UOOoTools::Connecter(DossierTemp()))
{
    LayerActif() = this;
}

TWinWord::~TWinWord()
{
    // The office may be gone already; it ends with the connection anyway.
    Quitter();
    // Only the registered layer clears the pointer, so destroying an older one leaves a newer one
    // active.
    if (LayerActif() == this)
        LayerActif() = nullptr;
}

// Points the layer at the start of the body text of fDocument, which must be set beforehand. The
// UNO calls are bare, so the callers wrap this method in AppelUno. A document that is not a text,
// such as a spreadsheet, throws before the current text and cursor change.
void TWinWord::AttacherDocument()
{
    uno::Reference<text::XTextDocument> t(fDocument, uno::UNO_QUERY);
    if (!t.is())
        throw EOOoErreur(QStringLiteral("le document n'est pas un texte"));
    fTexte = t->getText();
    fSelection = fTexte->createTextCursor();
    fSelection->gotoStart(false);
    // Waiting character settings belong to the typing done in the previous document and must not
    // colour the new one.
    fCaracteres.clear();
}

// Loads a document hidden and makes it the active one. The result is true or an exception, never
// false. The macro mode comes from fMacros, so callers must set that first. An empty path opens a
// blank text, for which the template flag is switched off.
bool TWinWord::Charger(const QString& chemin, bool modele, bool lectureSeule)
{
    const rtl::OUString url =
        chemin.isEmpty() ? rtl::OUString("private:factory/swriter") : UrlFichier(chemin);
    const sal_Int16 macros =
        fMacros ? document::MacroExecMode::ALWAYS_EXECUTE_NO_WARN : document::MacroExecMode::NEVER_EXECUTE;
    // AsTemplate opens an untitled copy, so the template file itself is not the document being
    // edited. ReadOnly opens the file itself and bars writing to it.
    const auto args = UOOoTools::ProprietesValeurs(
        {uno::Any(rtl::OUString("Hidden")), uno::Any(true), uno::Any(rtl::OUString("AsTemplate")),
         uno::Any(modele && !chemin.isEmpty()), uno::Any(rtl::OUString("ReadOnly")), uno::Any(lectureSeule),
         uno::Any(rtl::OUString("MacroExecutionMode")), uno::Any(macros)});
    return AppelUno([&] {
        fDocument = fConnexion->Desktop->loadComponentFromURL(url, rtl::OUString("_blank"), 0, args);
        if (!fDocument.is())
            throw EOOoErreur(QStringLiteral("document illisible : ") + chemin);
        AttacherDocument();
        return true;
    });
}

// A connection and, unless the path is empty (a new document), an existing file: its absolute path.
bool TWinWord::CheminOuvrable(const QString& chemin, QString& absolu) const
{
    // The connection is null once Quitter has run, and the loaders then answer false instead of
    // using it.
    if (!fConnexion)
        return false;
    absolu = chemin.isEmpty() ? QString() : QFileInfo(chemin).absoluteFilePath();
    // Only a regular file passes: a folder or a missing file gives false. The empty path passes,
    // as the sign for a new document.
    return absolu.isEmpty() || QFileInfo(absolu).isFile();
}

// Two ways in: a "doc" file is opened as it is, read-only, beside whatever is open, while anything
// else is taken as a template after the desktop has been emptied. Failures are shown to the user
// and become false, so the caller need not catch them.
bool TWinWord::ChargerFondDePage(const QString&, const QString& chemin)
{
    QString c;
    if (!CheminOuvrable(chemin, c))
        return false;
    KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
    try {
        if (QFileInfo(c).suffix().toUpper() != QStringLiteral("DOC")) {
            AppelUno([&] {
                // Every document of the office closed unsaved.
                uno::Reference<container::XEnumeration> e =
                    fConnexion->Desktop->getComponents()->createEnumeration();
                // The enumeration covers the whole desktop, not just the documents this object
                // loaded. A component that cannot be closed through XCloseable is passed over.
                while (e->hasMoreElements()) {
                    uno::Reference<util::XCloseable> d(e->nextElement(), uno::UNO_QUERY);
                    if (d.is())
                        d->close(true);
                }
            });
            // The references named documents that have just been closed; keeping them would let
            // CloseDoc or Quitter act on dead objects.
            fDocument.clear();
            fLaisses.clear();
            // Must come before Charger, which turns fMacros into the office's macro mode.
            fMacros = MacrosPermises(c);
            if (!c.isEmpty() && !fMacros)
                KQZR::Utils::MessageInfoSysteme(QStringLiteral("macros désactivées pour le modèle ") + c);
            Charger(c, true, false);
            // Written after the load, since it goes into the new document and not the template.
            // For "NOTE01.ott" last modified at 14 h the value is "NOTE01-M", as 14 - 2 = 12 steps
            // from "A" give "M".
            EcrirePropPersoDoc(QStringLiteral("AUTOCode_enr"),
                               CodeModele(c) + QStringLiteral("-") + RevisionModele(c));
        } else {
            // This path loads without macros whatever folder the file is in.
            fMacros = false;
            Charger(c, false, true);
        }
        return true;
    } catch (const Exception& e) {
        KQZR::Utils::MessageSouris(e.Message());
        return false;
    }
}

// Opens the file itself, writable and not as a template, so Save writes back to it. As in
// ChargerFondDePage, an error is shown and turned into false.
bool TWinWord::ChargerDocument(const QString&, const QString& chemin)
{
    QString c;
    if (!CheminOuvrable(chemin, c))
        return false;
    KQZR::Utils::TGardeCurseur sablier(KQZR::Utils::crSablier);
    try {
        fMacros = MacrosPermises(c);
        return Charger(c, false, false);
    } catch (const Exception& e) {
        KQZR::Utils::MessageSouris(e.Message());
        return false;
    }
}

// Unlike the two loaders above, a failure here reaches the caller as an exception.
void TWinWord::NouveauDoc()
{
    fMacros = false;
    Charger(QString(), false, false);
}

bool TWinWord::ExisteSignet_(const QString& nom)
{
    return AppelUno([&] {
        const auto s = Signets(fDocument);
        return s.is() && s->hasByName(Uno(nom));
    });
}

// Selects what the bookmark spans. When the bookmark is missing the selection stays where it was,
// and msg decides whether the user is told.
bool TWinWord::GotoSignet_(const QString& nom, bool msg)
{
    if (!ExisteSignet_(nom)) {
        if (msg)
            KQZR::Utils::MessageSouris(nom + QStringLiteral(" : signet introuvable"));
        return false;
    }
    AppelUno([&] {
        uno::Reference<text::XTextContent> s(Signets(fDocument)->getByName(Uno(nom)), uno::UNO_QUERY_THROW);
        const uno::Reference<text::XTextRange> ancre = s->getAnchor();
        // The bookmark may sit in a table cell, a header or a frame, each with a text of its own.
        // A cursor can be made only by the text that holds the range, so fTexte has to follow.
        fTexte = ancre->getText();
        fSelection = fTexte->createTextCursorByRange(ancre);
    });
    return true;
}

// Replaces the inside of a bookmark and keeps its first and last characters. Over "[old]" the
// selection shrinks to "old" and only that is typed over, so the two outer characters go on
// carrying the bookmark for the next update.
void TWinWord::MAJSignet(const QString& nom, const QString& valeur, bool msg)
{
    if (!GotoSignet_(nom, msg))
        return;
    ReduireSelectionSignet();
    TypeText_(valeur);
}

void TWinWord::ReduireSelectionSignet()
{
    AppelUno([&] {
        const uno::Reference<text::XTextRange> fin = fSelection->getEnd();
        // The new cursor starts one character after the start, stretches to the old end, then
        // gives back one character. From "[old]" it keeps "old"; from "[]" it is an empty cursor
        // between the two.
        uno::Reference<text::XTextCursor> c = fTexte->createTextCursorByRange(fSelection->getStart());
        c->goRight(1, false);
        c->gotoRange(fin, true);
        c->goLeft(1, true);
        fSelection = c;
    });
}

// Replaces the selection with the text and leaves the cursor after it. The waiting character
// settings are then laid on the new text alone: the cursor goes back over what was just inserted,
// sets each property, and collapses to the end again. An empty text still deletes what was
// selected, but sets no property.
void TWinWord::Taper(const QString& texte)
{
    AppelUno([&] {
        fTexte->insertString(fSelection.get(), Uno(texte), true);
        fSelection->collapseToEnd();
        if (!fCaracteres.isEmpty() && !texte.isEmpty()) {
            // goLeft counts in a signed 16-bit number, hence the bound of 32767.
            fSelection->goLeft(sal_Int16(qMin<qsizetype>(texte.size(), 32767)), true);
            uno::Reference<beans::XPropertySet> p(fSelection, uno::UNO_QUERY_THROW);
            for (auto i = fCaracteres.cbegin(); i != fCaracteres.cend(); ++i)
                p->setPropertyValue(Uno(i.key()), i.value());
            fSelection->collapseToEnd();
        }
    });
}

void TWinWord::TypeText_(const QString& texte)
{
    Taper(texte);
}

void TWinWord::TypeTextNoGuill(const QString& texte)
{
    QString t = texte;
    // Every straight double quote goes, those inside the text included.
    TypeText_(t.remove(u'"'));
}

// Replaces the selection with a paragraph break and leaves the cursor at the start of the next
// paragraph, ready for typing.
void TWinWord::TypeParagraph_()
{
    AppelUno([&] {
        fTexte->insertControlCharacter(fSelection.get(), text::ControlCharacter::PARAGRAPH_BREAK, true);
        fSelection->collapseToEnd();
    });
}

// Adds a paragraph break after the selection without replacing it, and takes the break into the
// selection. With nothing selected, the break alone ends up selected.
void TWinWord::InsertParagraphAfter_()
{
    AppelUno([&] {
        uno::Reference<text::XTextCursor> debut = fTexte->createTextCursorByRange(fSelection->getStart());
        uno::Reference<text::XTextCursor> c = fTexte->createTextCursorByRange(fSelection->getEnd());
        // Read before the insertion, which could stretch or move the current cursor.
        const bool vide = fSelection->isCollapsed();
        fTexte->insertControlCharacter(c.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
        if (vide) {
            c->goLeft(1, true);
            fSelection = c;
        } else {
            debut->gotoRange(c->getEnd(), true);
            fSelection = debut;
        }
    });
}

// Adds a text after the selection and selects both: with "AB" selected, inserting "CD" leaves
// "ABCD" selected. From a bare cursor only the new text is selected. It does not pass through
// Taper, so the waiting character settings are not applied.
void TWinWord::InsertAfter_(const QString& texte)
{
    AppelUno([&] {
        uno::Reference<text::XTextCursor> debut = fTexte->createTextCursorByRange(fSelection->getStart());
        uno::Reference<text::XTextCursor> c = fTexte->createTextCursorByRange(fSelection->getEnd());
        const bool vide = fSelection->isCollapsed();
        fTexte->insertString(c.get(), Uno(texte), false);
        c->collapseToEnd();
        if (vide) {
            c->goLeft(sal_Int16(qMin<qsizetype>(texte.size(), 32767)), true);
            fSelection = c;
        } else {
            debut->gotoRange(c->getEnd(), true);
            fSelection = debut;
        }
    });
}

// 1 goes to the start and any other value to the end; ImpLig uses 1 and 0.
void TWinWord::SelectionCollapse_(qint32 direction)
{
    AppelUno([&] {
        if (direction == 1)
            fSelection->collapseToStart();
        else
            fSelection->collapseToEnd();
    });
}

void TWinWord::SelectionDelete_()
{
    AppelUno([&] {
        // With nothing selected, the next character is taken first, as the Delete key does.
        if (fSelection->isCollapsed())
            fSelection->goRight(1, true);
        fSelection->setString(rtl::OUString());
    });
}

// A paragraph property: each paragraph the selection touches takes the style as a whole, even when
// only part of it is selected.
void TWinWord::SetStyle_(const QString& style)
{
    AppelUno([&] {
        uno::Reference<beans::XPropertySet>(fSelection, uno::UNO_QUERY_THROW)
            ->setPropertyValue(rtl::OUString("ParaStyleName"), uno::Any(Uno(style)));
    });
}

// Unit 12 moves by table cells and every other unit by characters. A negative count moves by no
// character, while among cells it goes backwards.
void TWinWord::MoveRight_(qint32 unite, qint32 nombre, bool etendre)
{
    AppelUno([&] {
        if (unite != 12) {
            fSelection->goRight(sal_Int16(qBound(0, nombre, 32767)), etendre);
            return;
        }
        // A cell: the one n places on in the table's order, its whole text selected.
        QString ici;
        const uno::Reference<text::XTextTable> table = TableSelection(ici);
        const rtl::OUString nom = Uno(ici);
        const uno::Sequence<rtl::OUString> noms = table->getCellNames();
        sal_Int32 i = 0;
        // Cells are found by name in the table's own list, which runs along each row and then on
        // to the next. One place after the last cell of a row is therefore the first cell of the
        // following row.
        while (i < noms.getLength() && noms[i] != nom)
            ++i;
        // The target is held within the table: moving past the last cell stays on it, and no row
        // is added. Two extended moves of 1 from A1 give the range A1 to B1, then A1 to C1,
        // because the second move starts at the range's end and so keeps its first cell. An
        // extended move from elsewhere starts a new range, and a plain move drops it.
        const sal_Int32 cible = qBound<sal_Int32>(0, i + nombre, noms.getLength() - 1);
        // Extended, the cells from the first one to this one make the selection's range.
        if (etendre)
            fPlageCellules = {
                fPlageCellules.first.isEmpty() || fPlageCellules.second != ici ? ici : fPlageCellules.first,
                Texte(noms[cible])};
        else
            fPlageCellules = {};
        // A cell is a text of its own, so fTexte switches to it before the cursor is made.
        // Selecting the whole content means the next TypeText_ replaces what the cell held.
        uno::Reference<text::XText> t(table->getCellByName(noms[cible]), uno::UNO_QUERY_THROW);
        fTexte = t;
        fSelection = t->createTextCursor();
        fSelection->gotoStart(false);
        fSelection->gotoEnd(true);
    });
}

// Goes n cells on without extending, crossing to the next row where one ends.
void TWinWord::WRight(qint32 n)
{
    MoveRight_(12, n, false);
}

// With a style, the text goes in front of the current selection, which is not replaced, then takes
// the style. Without one it is typed over the selection with the waiting character settings. The
// cursor ends after the text either way, and the optional paragraph break follows it.
void TWinWord::ImpLig(const QString& texte, const QString& style, bool paragraphe)
{
    if (!style.isEmpty()) {
        SelectionCollapse_(1);
        InsertAfter_(texte);
        SetStyle_(style);
        // InsertAfter_ left the text selected so that SetStyle_ could reach it. Without this
        // collapse the paragraph break below would replace it.
        SelectionCollapse_(0);
    } else {
        TypeText_(texte);
    }
    if (paragraphe)
        TypeParagraph_();
}

// Fills cells from the current one on: tabs part the cells and CR LF the lines. The move between
// two lines is also a single cell, so each line needs as many items as the table has columns. In a
// table of three, "a", "b", "c" are followed by the next line in the first column, whereas a line
// of two items would let the next one start in the third.
void TWinWord::EnvoyerLignesTbl(const QString& texte)
{
    if (texte.isEmpty())
        return;
    QStringList lignes = texte.split(QStringLiteral("\r\n"));
    // The CR LF that ends the last line opens no line of its own.
    if (lignes.size() > 1 && lignes.last().isEmpty())
        lignes.removeLast();
    for (qsizetype l = 0; l < lignes.size(); ++l) {
        if (l > 0)
            WRight(1);
        const QStringList cellules = lignes[l].split(u'\t');
        for (qsizetype c = 0; c < cellules.size(); ++c) {
            if (c > 0)
                WRight(1);
            TypeText_(cellules[c]);
        }
    }
}

// Fills a block of fixed size: short or missing lines are padded with empty texts, and items
// beyond the last column are dropped. With the single line "1;2", three columns and two lines, the
// cells receive "1", "2" and "", then three empty texts.
void TWinWord::EnvoyerLignesTbl(const QStringList& lignes, qint32 colonnes, QChar separateur, qint32 nbLignes)
{
    for (qint32 l = 0; l < nbLignes; ++l) {
        if (l > 0)
            WRight(1);
        const QStringList items = l < lignes.size() ? lignes[l].split(separateur) : QStringList();
        for (qint32 c = 0; c < colonnes; ++c) {
            TypeText_(c < items.size() ? items[c] : QString());
            // No move after the last column: the one at the start of the next line makes that
            // step. The selection so ends in the last cell written.
            if (c < colonnes - 1)
                WRight(1);
        }
    }
}

// Puts a picture in place of the selection, anchored as a character, so it flows with the line
// like a letter. The size is forced to the given width and height, whatever the proportions of the
// image.
void TWinWord::AddPicture(const QString& image, qint32 largeurMm, qint32 hauteurMm)
{
    AppelUno([&] {
        uno::Reference<lang::XMultiServiceFactory> fabrique(fDocument, uno::UNO_QUERY_THROW);
        uno::Reference<text::XTextContent> objet(
            fabrique->createInstance(rtl::OUString("com.sun.star.text.TextGraphicObject")),
            uno::UNO_QUERY_THROW);
        const uno::Reference<graphic::XGraphicProvider> fournisseur =
            graphic::GraphicProvider::create(fConnexion->Contexte);
        const uno::Reference<graphic::XGraphic> g = fournisseur->queryGraphic(
            UOOoTools::ProprietesValeurs({uno::Any(rtl::OUString("URL")), uno::Any(UrlFichier(image))}));
        uno::Reference<beans::XPropertySet> p(objet, uno::UNO_QUERY_THROW);
        p->setPropertyValue(rtl::OUString("AnchorType"), uno::Any(text::TextContentAnchorType_AS_CHARACTER));
        p->setPropertyValue(rtl::OUString("Graphic"), uno::Any(g));
        // A second cursor holds the range to replace, so that fSelection can first step to its end
        // and stay out of the replacement.
        uno::Reference<text::XTextCursor> plage = fTexte->createTextCursorByRange(fSelection.get());
        fSelection->collapseToEnd();
        fTexte->insertTextContent(plage.get(), objet, true);
        // Sizes in hundredths of a millimetre.
        p->setPropertyValue(rtl::OUString("Width"), uno::Any(sal_Int32(largeurMm) * 100));
        p->setPropertyValue(rtl::OUString("Height"), uno::Any(sal_Int32(hauteurMm) * 100));
    });
}

// 6 is a line break inside the paragraph, 8 a column break, and any other value a page break.
void TWinWord::InsertBreak_(qint32 genre)
{
    AppelUno([&] {
        if (genre == 6) {
            fTexte->insertControlCharacter(fSelection.get(), text::ControlCharacter::LINE_BREAK, true);
            fSelection->collapseToEnd();
            return;
        }
        // Page and column breaks are properties of the paragraph that follows them, so a new
        // paragraph is opened first and the property set on it.
        fTexte->insertControlCharacter(fSelection.get(), text::ControlCharacter::PARAGRAPH_BREAK, true);
        fSelection->collapseToEnd();
        uno::Reference<beans::XPropertySet>(fSelection, uno::UNO_QUERY_THROW)
            ->setPropertyValue(
                rtl::OUString("BreakType"),
                uno::Any(genre == 8 ? style::BreakType_COLUMN_BEFORE : style::BreakType_PAGE_BEFORE));
    });
}

void TWinWord::SauterPage()
{
    // 7 is neither 6 nor 8, so InsertBreak_ makes a page break.
    InsertBreak_(7);
    MoveRight_(1, 1, false);
}

void TWinWord::InsertFile(const QString& chemin)
{
    // HTML gets its filter by name so that it is read as a text document; for other files the
    // empty argument list leaves the format to the office's own detection.
    const QString ext = QFileInfo(chemin).suffix().toLower();
    // The office reads no MHT: pages come as HTML with their pictures beside them.
    const auto args = ext == QStringLiteral("html") || ext == QStringLiteral("htm")
                          ? UOOoTools::ProprietesValeurs({uno::Any(rtl::OUString("FilterName")),
                                                          uno::Any(rtl::OUString("HTML (StarWriter)"))})
                          : uno::Sequence<beans::PropertyValue>();
    AppelUno([&] {
        uno::Reference<document::XDocumentInsertable>(fSelection, uno::UNO_QUERY_THROW)
            ->insertDocumentFromURL(UrlFichier(chemin), args);
    });
}

// The property server is a short-lived wrapper around the connection and the active document. Both
// must exist, so this is for use after a load and before Quitter.
void TWinWord::EcrirePropPersoDoc(const QString& nom, const QString& valeur)
{
    UPropsPersoOOo::TServeurOffice s(*fConnexion, fDocument);
    UPropsPerso::EcrirePropPersoDoc(nom, valeur, s, UPropsPerso::CibleTexte);
}

void TWinWord::EcrirePropsPersoTexte(const QString& texte)
{
    UPropsPersoOOo::TServeurOffice s(*fConnexion, fDocument);
    UPropsPerso::EcrirePropsPersoTexte(texte, s, UPropsPerso::CibleTexte);
}

// Adds one property per line, written as name, tab, value. Lines end in CR LF or LF. An empty line
// or one that starts with a tab has no name and is skipped.
void TWinWord::AjouterPropsPerso(const QString& texte)
{
    UPropsPersoOOo::TServeurOffice s(*fConnexion, fDocument);
    for (const QString& l :
         QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        // The first tab alone separates: "Ref", tab, "A", tab, "B" gives the property "Ref" a
        // value that still contains a tab. A line without a tab is a name with an empty value.
        const qsizetype tab = l.indexOf(u'\t');
        if (l.isEmpty() || tab == 0)
            continue;
        UPropsPerso::EcrirePropPersoDoc(tab < 0 ? l : l.left(tab), tab < 0 ? QString() : l.mid(tab + 1), s,
                                        UPropsPerso::CibleTexte);
    }
}

// Runs a Basic macro stored in the document, found by looking for its declaration in the source of
// each module. Nothing happens when macros were not allowed at load time, when there is no
// document or when no module declares the name.
void TWinWord::RunMacro_(const QString& nom)
{
    if (!fMacros || !fDocument.is())
        return;
    if (UOOoTools::OfficePerdue())
        UOOoTools::ConnexionPerdue();
    try {
        UOOoTools::TSurveillance surveillance;
        uno::Reference<document::XEmbeddedScripts> es(fDocument, uno::UNO_QUERY);
        if (!es.is())
            return;
        uno::Reference<script::XLibraryContainer> bib(es->getBasicLibraries(), uno::UNO_QUERY);
        uno::Reference<container::XNameAccess> noms(bib, uno::UNO_QUERY);
        if (!bib.is() || !noms.is())
            return;
        // The declaration must open its line, blanks aside, in any letter case. The word boundary
        // keeps a search for "PARACHEVER" from stopping at "PARACHEVER2".
        const QRegularExpression declaration(QStringLiteral("^\\s*(sub|function)\\s+") +
                                                 QRegularExpression::escape(nom) + QStringLiteral("\\b"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::MultilineOption);
        QString url;
        for (const rtl::OUString& b : noms->getElementNames()) {
            // A library has to be loaded before its modules can be read.
            bib->loadLibrary(b);
            uno::Reference<container::XNameAccess> modules(noms->getByName(b), uno::UNO_QUERY);
            if (!modules.is())
                continue;
            for (const rtl::OUString& m : modules->getElementNames()) {
                rtl::OUString source;
                modules->getByName(m) >>= source;
                if (declaration.match(Texte(source)).hasMatch()) {
                    // The address names library, module and macro, as in
                    // "Standard.Module1.PARACHEVER". The first module that declares the macro
                    // wins, and the two breaks end both loops.
                    url = QStringLiteral("vnd.sun.star.script:%1.%2.%3?language=Basic&location=document")
                              .arg(Texte(b), Texte(m), nom);
                    break;
                }
            }
            if (!url.isEmpty())
                break;
        }
        if (url.isEmpty())
            return;
        uno::Reference<script::provider::XScriptProviderSupplier> fournisseur(fDocument,
                                                                              uno::UNO_QUERY_THROW);
        uno::Sequence<sal_Int16> indices;
        uno::Sequence<uno::Any> sorties;
        fournisseur->getScriptProvider()->getScript(Uno(url))->invoke({}, indices, sorties);
    } catch (const uno::Exception&) {
        // A macro that fails still leaves a document.
    }
    // The catch above hides the errors of a macro, but a lost office must not pass for one, so the
    // connection is checked once more.
    if (UOOoTools::OfficePerdue())
        UOOoTools::ConnexionPerdue();
}

void TWinWord::Parachever()
{
    RunMacro_(QStringLiteral("PARACHEVER"));
}

namespace {

// A copy of the document written beside the target, then moved over it: nothing half-written.
void EcrireDocument(const uno::Reference<lang::XComponent>& doc, const QString& fichier)
{
    const QFileInfo cible(fichier);
    // The provisional file sits in the target's folder because a rename cannot move a file across
    // file systems. The GUID keeps two saves to the same name apart.
    const QString provisoire =
        cible.absoluteDir().filePath(QStringLiteral(".") + cible.fileName() + QStringLiteral(".") +
                                     KQZR::Utils::NouveauGuidTexte().remove(u'{').remove(u'}'));
    try {
        AppelUno([&] {
            // The filter is chosen from the final name, since the provisional one ends in a GUID.
            // storeToURL writes a copy and leaves the document's own location unchanged, so Save
            // does not follow it.
            uno::Reference<frame::XStorable>(doc, uno::UNO_QUERY_THROW)
                ->storeToURL(UrlFichier(provisoire),
                             UOOoTools::ProprietesValeurs(
                                 {uno::Any(rtl::OUString("FilterName")), uno::Any(Uno(FiltreSortie(fichier))),
                                  uno::Any(rtl::OUString("Overwrite")), uno::Any(true)}));
        });
    } catch (...) {
        QFile::remove(provisoire);
        throw;
    }
    // On POSIX systems the rename replaces an existing target in one step, so a reader finds the
    // old file or the new one.
    if (std::rename(QFile::encodeName(provisoire).constData(),
                    QFile::encodeName(cible.absoluteFilePath()).constData()) != 0) {
        QFile::remove(provisoire);
        throw EOOoErreur(QStringLiteral("impossible d'écrire ") + fichier);
    }
}

} // namespace

void TWinWord::SaveAs(const QString& fichier)
{
    EcrireDocument(fDocument, fichier);
    // Recorded after the write has succeeded; VoirWord opens this file.
    fFichier = QFileInfo(fichier).absoluteFilePath();
}

void TWinWord::SaveAsHTML(const QString& fichier)
{
    // ".html" is added only to a name without a suffix. A suffix that is present stays, and it
    // chooses the format in FiltreSortie.
    SaveAs(QFileInfo(fichier).suffix().isEmpty() ? fichier + QStringLiteral(".html") : fichier);
}

void TWinWord::Save()
{
    // store() writes to the place the document was loaded from. A new document or one made from a
    // template has no such place, and the call then fails.
    AppelUno([&] { uno::Reference<frame::XStorable>(fDocument, uno::UNO_QUERY_THROW)->store(); });
}

void TWinWord::AffichagePage()
{
    AppelUno([&] {
        uno::Reference<frame::XModel> m(fDocument, uno::UNO_QUERY);
        if (!m.is() || !m->getCurrentController().is())
            return;
        uno::Reference<view::XViewSettingsSupplier> v(m->getCurrentController(), uno::UNO_QUERY);
        if (v.is())
            v->getViewSettings()->setPropertyValue(rtl::OUString("ShowOnlineLayout"), uno::Any(false));
    });
}

// The document is loaded hidden, so the user is shown the file last written by SaveAs. While no
// file is recorded, nothing happens.
void TWinWord::VoirWord(bool)
{
    if (!fFichier.isEmpty())
        VoirDocument(fFichier);
}

// Closes the active document and brings back the one stacked last, if there is one. After a merge,
// this closes the result and leaves the cursor at the start of the main document.
void TWinWord::CloseDoc(bool sauver)
{
    if (!fDocument.is())
        return;
    AppelUno([&] {
        uno::Reference<frame::XStorable> s(fDocument, uno::UNO_QUERY);
        // Without a location or on a read-only document store() would throw, so such a document
        // closes unsaved even when sauver is true.
        if (sauver && s.is() && s->hasLocation() && !s->isReadonly())
            s->store();
        uno::Reference<util::XCloseable>(fDocument, uno::UNO_QUERY_THROW)->close(true);
    });
    fDocument.clear();
    fTexte.clear();
    fSelection.clear();
    // As in Word, the document left open before it (a merge's main document) is the active one again.
    if (!fLaisses.empty()) {
        fDocument = fLaisses.back();
        fLaisses.pop_back();
        // The recorded file belonged to the document just closed.
        fFichier.clear();
        try {
            AppelUno([&] { AttacherDocument(); });
        } catch (const EOOoErreur&) {
            // Closed meanwhile by another route: no document.
            fDocument.clear();
        }
    }
}

// Counts the documents of the whole desktop, whoever opened them. Components that are no model,
// such as a help window, are left out.
qint32 TWinWord::NbDocs_()
{
    if (!fConnexion)
        return 0;
    return AppelUno([&] {
        qint32 n = 0;
        uno::Reference<container::XEnumeration> e = fConnexion->Desktop->getComponents()->createEnumeration();
        while (e->hasMoreElements())
            if (uno::Reference<frame::XModel>(e->nextElement(), uno::UNO_QUERY).is())
                ++n;
        return n;
    });
}

qint32 TWinWord::NbSignets_()
{
    return AppelUno([&] {
        const auto s = Signets(fDocument);
        return s.is() ? qint32(s->getElementNames().getLength()) : 0;
    });
}

QString TWinWord::NomSignet_(qint32 index)
{
    return AppelUno([&] {
        uno::Reference<container::XIndexAccess> s(Signets(fDocument), uno::UNO_QUERY_THROW);
        // Callers count from 1, as in Word, and UNO from 0. An index out of range makes getByIndex
        // throw.
        uno::Reference<container::XNamed> n(s->getByIndex(index - 1), uno::UNO_QUERY_THROW);
        return Texte(n->getName());
    });
}

// Appends to the list without emptying it first.
void TWinWord::LireSignets(QStringList& liste)
{
    const qint32 n = NbSignets_();
    for (qint32 i = 1; i <= n; ++i)
        liste << NomSignet_(i);
}

// The adapter lives for this call alone, but the fonts and styles it sets stay in fCaracteres. A
// bold left on by the markup therefore still applies to the next TypeText_.
void TWinWord::TypeTextFmt(const QString& texte)
{
    TSelection s(*this);
    // The namespace must be written out: inside the class the plain name means this method.
    UWinWord::TypeTextFmt(s, texte);
}

void TWinWord::SetStyleGSI(const QString& lettres)
{
    TSelection s(*this);
    UWinWord::SetStyleGSI(s, lettres);
}

// Finds the table and the name of the cell that hold the cursor. Outside a table both properties
// come back empty and the method throws; Information_ and Goto_ catch that as the answer "not in a
// table". The name is written only on success.
uno::Reference<text::XTextTable> TWinWord::TableSelection(QString& cellule)
{
    return AppelUno([&] {
        uno::Reference<beans::XPropertySet> p(fSelection, uno::UNO_QUERY_THROW);
        uno::Reference<text::XTextTable> table;
        uno::Reference<table::XCell> c;
        p->getPropertyValue(rtl::OUString("TextTable")) >>= table;
        p->getPropertyValue(rtl::OUString("Cell")) >>= c;
        if (!table.is() || !c.is())
            throw EOOoErreur(QStringLiteral("la sélection n'est pas dans un tableau"));
        rtl::OUString nom;
        uno::Reference<beans::XPropertySet>(c, uno::UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("CellName")) >>= nom;
        cellule = Texte(nom);
        return table;
    });
}

void TWinWord::EcrirePropsPersoCible(const QString& texte, qint32 cible)
{
    UPropsPersoOOo::TServeurOffice s(*fConnexion, fDocument);
    UPropsPerso::EcrirePropsPersoTexte(texte, s, cible);
}

void TWinWord::InsertParagraph_()
{
    AppelUno([&] {
        fTexte->insertControlCharacter(fSelection.get(), text::ControlCharacter::PARAGRAPH_BREAK, true);
        fSelection->collapseToEnd();
        // The new break stays selected, unlike in TypeParagraph_, so a text typed next takes its
        // place.
        fSelection->goLeft(1, true);
    });
}

void TWinWord::SelectionMoveStart_(qint32 unite)
{
    // One character is the single unit handled; any other is refused rather than moved by a wrong
    // distance.
    if (unite != 1)
        throw EOOoErreur(QStringLiteral("unité de déplacement non prise en charge : %1").arg(unite));
    AppelUno([&] {
        const uno::Reference<text::XTextRange> fin = fSelection->getEnd();
        uno::Reference<text::XTextCursor> c = fTexte->createTextCursorByRange(fSelection->getStart());
        // The start goes forward by one and the end stays: "ABC" becomes "BC".
        c->goRight(1, false);
        c->gotoRange(fin, true);
        fSelection = c;
    });
}

void TWinWord::SelectionMoveRight_(qint32 unite, qint32 nombre, bool etendre)
{
    MoveRight_(unite, nombre, etendre);
}

// Selects by character offsets from the start of fTexte, which is a cell's text when the selection
// is in a cell. For 3 and 7 the cursor skips three characters and selects four. An end before the
// start gives an empty cursor at the start offset.
void TWinWord::SetRange_(qint32 debut, qint32 fin)
{
    AppelUno([&] {
        uno::Reference<text::XTextCursor> c = fTexte->createTextCursor();
        c->gotoStart(false);
        c->goRight(sal_Int16(qBound(0, debut, 32767)), false);
        c->goRight(sal_Int16(qBound(0, fin - debut, 32767)), true);
        fSelection = c;
    });
}

void TWinWord::SelectionEndKey_(qint32 unite, bool etendre)
{
    AppelUno([&] {
        // 6 goes to the end of the current text; any other unit stops at the end of the paragraph.
        if (unite == 6) {
            fSelection->gotoEnd(etendre);
            return;
        }
        uno::Reference<text::XParagraphCursor>(fSelection, uno::UNO_QUERY_THROW)->gotoEndOfParagraph(etendre);
    });
}

void TWinWord::InsertRows_(qint32 nombre)
{
    QString cellule;
    const uno::Reference<text::XTextTable> table = TableSelection(cellule);
    // The row of a cell named by its column letters and its row number from 1.
    const qsizetype chiffres = cellule.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    // Rows are inserted above the current one: from "B3" the row is 3, so the index is 2, and with
    // a count of two the old cell becomes B5.
    const int ligne = chiffres < 0 ? 1 : cellule.mid(chiffres).toInt();
    AppelUno([&] { table->getRows()->insertByIndex(sal_Int32(ligne - 1), sal_Int32(nombre)); });
}

void TWinWord::InsertSymbol(qint32 caractere, bool, qint32)
{
    // Taken as a Unicode code point, so a value above 0xFFFF becomes a surrogate pair in the
    // string. The font and the flag are not used.
    const char32_t c = char32_t(caractere);
    TypeText_(QString::fromUcs4(&c, 1));
}

namespace {

// The column letters and the row number of a cell's name ("B3").
QPair<QString, int> PartiesCellule(const QString& nom)
{
    const qsizetype chiffres = nom.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    if (chiffres < 0)
        return {nom, 1};
    // A cell inside a split one has a longer name: "B3.1.2" still gives column "B" and row 3,
    // because the number is cut at the first dot.
    return {nom.left(chiffres), nom.mid(chiffres).section(u'.', 0, 0).toInt()};
}

int NumeroColonne(const QString& lettres)
{
    int n = 0;
    for (const QChar c : lettres)
        n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    return n;
}

} // namespace

// The stored range counts only while the cursor is in one of its two end cells. After a move
// elsewhere it is a leftover, which this test makes the callers ignore.
bool TWinWord::PlageCourante(const QString& cellule) const
{
    return !fPlageCellules.first.isEmpty() &&
           (fPlageCellules.second == cellule || fPlageCellules.first == cellule);
}

// Merges the cells of the stored range. A range left over from another place, or one of a single
// cell, is dropped and nothing is merged.
void TWinWord::MergeCells_()
{
    QString cellule;
    const uno::Reference<text::XTextTable> table = TableSelection(cellule);
    if (!PlageCourante(cellule) || fPlageCellules.first == fPlageCellules.second) {
        fPlageCellules = {};
        return;
    }
    // Copied before the range is cleared: the names of the cells change with the merge, so the
    // stored range must not outlive it.
    const auto [debut, fin] = fPlageCellules;
    fPlageCellules = {};
    AppelUno([&] {
        uno::Reference<text::XTextTableCursor> c = table->createCursorByCellName(Uno(debut));
        c->gotoCellByName(Uno(fin), true);
        c->mergeRange();
        // The merged cell is looked up afresh by the range's first name and its whole text
        // selected, so a style set next covers all of it.
        uno::Reference<text::XText> t(table->getCellByName(Uno(debut)), uno::UNO_QUERY_THROW);
        fTexte = t;
        fSelection = t->createTextCursor();
        fSelection->gotoStart(false);
        fSelection->gotoEnd(true);
    });
}

// Merges the current cell with the n that follow it: from B2 with n = 2, the cells B2 to D2 become
// one. An empty style leaves the paragraphs as they are.
void TWinWord::MergeCells(qint32 n, const QString& style)
{
    MoveRight_(12, n, true);
    MergeCells_();
    if (!style.isEmpty())
        SetStyle_(style);
}

qint32 TWinWord::ColumnsCount_()
{
    QString cellule;
    TableSelection(cellule);
    // The answer is for the selection, not the table: without a current range it is the single
    // cell of the cursor. For B2 to D2 it is 4 - 2 + 1 = 3.
    if (!PlageCourante(cellule))
        return 1;
    return qAbs(NumeroColonne(PartiesCellule(fPlageCellules.second).first) -
                NumeroColonne(PartiesCellule(fPlageCellules.first).first)) +
           1;
}

// Stores the first and last cell of the cursor's row as the range and leaves the text cursor where
// it is. Parts of split cells, whose names contain a dot, are not taken as ends.
void TWinWord::SelectRow_()
{
    QString cellule;
    const uno::Reference<text::XTextTable> table = TableSelection(cellule);
    const int ligne = PartiesCellule(cellule).second;
    QStringList rangee;
    for (const rtl::OUString& n : AppelUno([&] { return table->getCellNames(); }))
        if (PartiesCellule(Texte(n)).second == ligne && !Texte(n).contains(u'.'))
            rangee << Texte(n);
    if (!rangee.isEmpty())
        fPlageCellules = {rangee.first(), rangee.last()};
}

namespace {

// The Word type of a field of the document, -1 for one Word has no type for.
qint32 TypeChamp(const uno::Reference<text::XTextField>& champ)
{
    uno::Reference<lang::XServiceInfo> i(champ, uno::UNO_QUERY);
    if (!i.is())
        return -1;
    auto est = [&](const char* service) {
        return i->supportsService(rtl::OUString::createFromAscii(service));
    };
    uno::Reference<beans::XPropertySet> p(champ, uno::UNO_QUERY);
    if (est("com.sun.star.text.textfield.SetExpression")) {
        sal_Int16 genre = 0;
        p->getPropertyValue(rtl::OUString("SubType")) >>= genre;
        // One service covers both numbering sequences and plain variables, and the subtype tells
        // them apart. The fields FieldsAddSet_ makes are of subtype STRING and so count as 6.
        return genre == text::SetVariableType::SEQUENCE ? 12 : 6;
    }
    if (est("com.sun.star.text.textfield.DateTime")) {
        bool date = false;
        p->getPropertyValue(rtl::OUString("IsDate")) >>= date;
        // Date and time share one service too, hence the second property.
        return date ? 31 : 32;
    }
    const struct
    {
        const char* service;
        qint32 type;
    } types[] = {
        {"com.sun.star.text.textfield.GetReference", 3},    {"com.sun.star.text.textfield.PageCount", 26},
        {"com.sun.star.text.textfield.PageNumber", 33},     {"com.sun.star.text.textfield.User", 64},
        {"com.sun.star.text.textfield.docinfo.Custom", 85},
    };
    for (const auto& t : types)
        if (est(t.service))
            return t.type;
    return -1;
}

// The fields are gathered in a vector first, so that callers can delete them while walking the
// list without disturbing the office's enumeration. A missing document throws.
std::vector<uno::Reference<text::XTextField>> Champs(const uno::Reference<lang::XComponent>& doc)
{
    std::vector<uno::Reference<text::XTextField>> r;
    uno::Reference<text::XTextFieldsSupplier> s(doc, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> e = s->getTextFields()->createEnumeration();
    while (e->hasMoreElements()) {
        uno::Reference<text::XTextField> c(e->nextElement(), uno::UNO_QUERY);
        if (c.is())
            r.push_back(c);
    }
    return r;
}

// The office drops a point bookmark with the field's character it sits by: it is put back where
// the field was.
void SupprimerChamp(const uno::Reference<lang::XComponent>& doc,
                    const uno::Reference<text::XTextField>& champ)
{
    const uno::Reference<text::XTextRange> ancre = champ->getAnchor();
    const uno::Reference<text::XText> texte = ancre->getText();
    // The place must be taken before the field is disposed of, since its anchor goes with it.
    const uno::Reference<text::XTextCursor> place = texte->createTextCursorByRange(ancre->getStart());
    const auto signets = Signets(doc);
    // The names present beforehand are compared with those left afterwards. Without bookmark
    // support the list is empty, and the loop below never touches the null reference.
    const uno::Sequence<rtl::OUString> avant =
        signets.is() ? signets->getElementNames() : uno::Sequence<rtl::OUString>();
    champ->dispose();
    uno::Reference<lang::XMultiServiceFactory> fabrique(doc, uno::UNO_QUERY_THROW);
    for (const rtl::OUString& n : avant)
        if (!signets->hasByName(n)) {
            // A lost bookmark comes back under its old name as a point at the field's place.
            uno::Reference<text::XTextContent> s(
                fabrique->createInstance(rtl::OUString("com.sun.star.text.Bookmark")), uno::UNO_QUERY_THROW);
            uno::Reference<container::XNamed>(s, uno::UNO_QUERY_THROW)->setName(n);
            texte->insertTextContent(place.get(), s, false);
        }
}

} // namespace

// Removes the fields of every type along with the text they show; nothing is put in their place.
void TWinWord::FieldsDelete()
{
    AppelUno([&] {
        for (const auto& c : Champs(fDocument))
            SupprimerChamp(fDocument, c);
    });
}

void TWinWord::SupprimerChampsDefinir()
{
    AppelUno([&] {
        const auto champs = Champs(fDocument);
        for (auto c = champs.rbegin(); c != champs.rend(); ++c)
            if (TypeChamp(*c) == 6)
                SupprimerChamp(fDocument, *c);
    });
}

// Adds an invisible field that gives the variable named signet a value, in place of the selection.
// In UNO the name belongs to a shared master and the value to the field, so a second call with the
// same name adds a field to the existing master.
void TWinWord::FieldsAddSet_(const QString& signet, const QString& valeur)
{
    AppelUno([&] {
        uno::Reference<lang::XMultiServiceFactory> fabrique(fDocument, uno::UNO_QUERY_THROW);
        uno::Reference<text::XTextFieldsSupplier> s(fDocument, uno::UNO_QUERY_THROW);
        const uno::Reference<container::XNameAccess> maitres = s->getTextFieldMasters();
        // Masters are listed under their full service name: for "Client" the key ends in
        // ".SetExpression.Client".
        const rtl::OUString nomMaitre =
            Uno(QStringLiteral("com.sun.star.text.fieldmaster.SetExpression.") + signet);
        uno::Reference<beans::XPropertySet> maitre;
        if (maitres->hasByName(nomMaitre)) {
            maitres->getByName(nomMaitre) >>= maitre;
        } else {
            maitre.set(fabrique->createInstance(rtl::OUString("com.sun.star.text.fieldmaster.SetExpression")),
                       uno::UNO_QUERY_THROW);
            maitre->setPropertyValue(rtl::OUString("Name"), uno::Any(Uno(signet)));
            maitre->setPropertyValue(rtl::OUString("SubType"), uno::Any(text::SetVariableType::STRING));
        }
        uno::Reference<text::XDependentTextField> champ(
            fabrique->createInstance(rtl::OUString("com.sun.star.text.textfield.SetExpression")),
            uno::UNO_QUERY_THROW);
        uno::Reference<beans::XPropertySet> p(champ, uno::UNO_QUERY_THROW);
        p->setPropertyValue(rtl::OUString("SubType"), uno::Any(text::SetVariableType::STRING));
        // The value as it stands: the quotes of Word's field code are syntax, not value.
        p->setPropertyValue(rtl::OUString("Content"), uno::Any(Uno(valeur)));
        // Word's SET shows nothing.
        p->setPropertyValue(rtl::OUString("IsVisible"), uno::Any(false));
        // The master has to be attached before the field goes into the text, as the field has no
        // variable until then.
        champ->attachTextFieldMaster(maitre);
        fTexte->insertTextContent(fSelection.get(),
                                  uno::Reference<text::XTextContent>(champ, uno::UNO_QUERY_THROW), true);
        fSelection->collapseToEnd();
    });
}

void TWinWord::AffecterSignet(const QString& signet, const QString& valeur)
{
    // The field goes to the very start of the current text, so it precedes the rest of that text.
    // The selection is moved there and stays just after the field.
    SetRange_(0, 0);
    FieldsAddSet_(signet, valeur);
}

bool TWinWord::ExisteChamp(qint32 type)
{
    // TypeChamp answers -1 for a field without a Word type, so a search for -1 would match any
    // such field.
    if (type < 0)
        return false;
    return AppelUno([&] {
        for (const auto& c : Champs(fDocument))
            if (TypeChamp(c) == type)
                return true;
        return false;
    });
}

namespace {

// A text cursor knows nothing of the layout; page numbers come from the view's cursor, which the
// document has only through its controller. A document without one makes this throw.
uno::Reference<text::XTextViewCursor> CurseurVue(const uno::Reference<lang::XComponent>& doc)
{
    uno::Reference<frame::XModel> m(doc, uno::UNO_QUERY_THROW);
    uno::Reference<text::XTextViewCursorSupplier> v(m->getCurrentController(), uno::UNO_QUERY_THROW);
    return v->getViewCursor();
}

} // namespace

// Answers a question about the selection by number: 1 and 3 the page where it ends, 4 the number
// of pages, 12 whether it is in a table, 13 to 18 its rows and columns. Any other number throws.
qint32 TWinWord::Information_(qint32 quoi)
{
    switch (quoi) {
    case 1:
    case 3:
    case 4:
        return AppelUno([&] {
            const uno::Reference<text::XTextViewCursor> v = CurseurVue(fDocument);
            uno::Reference<text::XPageCursor> p(v, uno::UNO_QUERY_THROW);
            // The number of the last page serves as the page count. The view's cursor moves for
            // this, but fSelection does not.
            if (quoi == 4)
                p->jumpToLastPage();
            else
                v->gotoRange(fSelection->getEnd(), false);
            return qint32(p->getPage());
        });
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: {
        QString cellule;
        uno::Reference<text::XTextTable> table;
        try {
            table = TableSelection(cellule);
        } catch (const EOOoErreur&) {
            // Outside a table, 12 answers 0 for no; the questions on rows and columns answer -1.
            return quoi == 12 ? 0 : -1;
        }
        // With a current range from B2 to D3, 13 and 14 give rows 2 and 3, and 16 and 17 give
        // columns 2 and 4. Without a range both ends are the cursor's cell.
        const QString premiere = PlageCourante(cellule) ? fPlageCellules.first : cellule;
        const QString derniere = PlageCourante(cellule) ? fPlageCellules.second : cellule;
        switch (quoi) {
        case 12:
            // -1 is the "true" of Word's automation, so test it against 0 and not against 1.
            return -1;
        case 13:
            return PartiesCellule(premiere).second;
        case 14:
            return PartiesCellule(derniere).second;
        case 16:
            return NumeroColonne(PartiesCellule(premiere).first);
        case 17:
            return NumeroColonne(PartiesCellule(derniere).first);
        case 15:
            return AppelUno([&] { return qint32(table->getRows()->getCount()); });
        // Only 18 arrives here, the number of columns; 15 above is the number of rows.
        default:
            return AppelUno([&] { return qint32(table->getColumns()->getCount()); });
        }
    }
    default:
        throw EOOoErreur(QStringLiteral("information non prise en charge : %1").arg(quoi));
    }
}

// Moves the selection to a page (1) or a table (2). The second number gives the way to count: 1
// from the start, -1 the last, 2 forward and 3 backward from the current one. Other codes throw
// before anything moves.
void TWinWord::Goto_(qint32 quoi, qint32 lequel, qint32 nombre)
{
    if (quoi != 1 && quoi != 2)
        throw EOOoErreur(QStringLiteral("destination non prise en charge : %1").arg(quoi));
    if (lequel != 1 && lequel != -1 && lequel != 2 && lequel != 3)
        throw EOOoErreur(QStringLiteral("direction non prise en charge : %1").arg(lequel));
    // The count-th from 1, the last, or count on or back from the current one.
    auto choisir = [&](qint32 courant, qint32 dernier) {
        const qint32 n = lequel == 1    ? nombre
                         : lequel == -1 ? dernier
                         : lequel == 2  ? courant + nombre
                                        : courant - nombre;
        // Held between the first and the last: from page 3 of 5, ten pages forward gives 5 and
        // four back gives 1.
        return qBound(1, n, dernier);
    };
    if (quoi == 1) {
        AppelUno([&] {
            const uno::Reference<text::XTextViewCursor> v = CurseurVue(fDocument);
            uno::Reference<text::XPageCursor> p(v, uno::UNO_QUERY_THROW);
            // The view's cursor is first brought to the selection, since the current page is read
            // from it.
            v->gotoRange(fSelection->getEnd(), false);
            const qint32 courante = p->getPage();
            p->jumpToLastPage();
            const qint32 page = choisir(courante, p->getPage());
            p->jumpToPage(sal_Int16(page));
            p->jumpToStartOfPage();
            // The top of a page may lie in a table cell, so the text is taken from the place
            // reached.
            fTexte = v->getStart()->getText();
            fSelection = fTexte->createTextCursorByRange(v->getStart());
        });
        fPlageCellules = {};
        return;
    }
    QString cellule;
    // 0 stands for a selection outside any table. Moving forward by one from there gives table 1,
    // wherever the cursor is in the body.
    qint32 courante = 0;
    uno::Reference<text::XTextTable> ici;
    try {
        ici = TableSelection(cellule);
    } catch (const EOOoErreur&) {
    }
    AppelUno([&] {
        uno::Reference<text::XTextTablesSupplier> s(fDocument, uno::UNO_QUERY_THROW);
        uno::Reference<container::XIndexAccess> tables(s->getTextTables(), uno::UNO_QUERY_THROW);
        const qint32 n = tables->getCount();
        if (n == 0)
            throw EOOoErreur(QStringLiteral("le document n'a pas de tableau"));
        // Skipped when the selection is in no table. The position is kept from 1, to match
        // choisir.
        for (qint32 i = 0; i < n && ici.is(); ++i)
            if (uno::Reference<text::XTextTable>(tables->getByIndex(i), uno::UNO_QUERY) == ici)
                courante = i + 1;
        uno::Reference<text::XTextTable> table(tables->getByIndex(choisir(courante, n) - 1),
                                               uno::UNO_QUERY_THROW);
        uno::Reference<text::XText> t(table->getCellByName(table->getCellNames()[0]), uno::UNO_QUERY_THROW);
        fTexte = t;
        // The cursor is left at the start of the first cell with nothing selected, unlike after
        // MoveRight_, so typing adds to the cell's text.
        fSelection = t->createTextCursor();
        fSelection->gotoStart(false);
    });
    fPlageCellules = {};
}

// Pastes the system clipboard, trying RTF, then HTML, then plain text. The first two go through a
// temporary file, because the office inserts a document from an address. Plain text is typed, so
// it takes the waiting character settings.
void TWinWord::SelectionPaste_()
{
    using namespace KQZR::Utils;
    QByteArray donnees = LirePressePapiers(FormatPressePapiers(QStringLiteral("Rich Text Format")));
    QString filtre = QStringLiteral("Rich Text Format");
    QString extension = QStringLiteral(".rtf");
    if (donnees.isEmpty()) {
        // "HTML Format": the page between the offsets its header gives.
        const QByteArray html = LirePressePapiers(FormatPressePapiersHtml());
        const QRegularExpression debut(QStringLiteral("StartHTML:(\\d+)"));
        const QRegularExpression fin(QStringLiteral("EndHTML:(\\d+)"));
        const auto d = debut.match(QString::fromLatin1(html.left(200)));
        const auto f = fin.match(QString::fromLatin1(html.left(200)));
        if (d.hasMatch()) {
            // The offsets count bytes from the start of the block, so the cut is made on the raw
            // bytes: 105 and 300 give the 195 bytes from 105. Without an end offset the page runs
            // to the end of the data. A start of -1 does not match the digits and leads on to
            // plain text.
            const qsizetype a = d.captured(1).toLongLong();
            const qsizetype b = f.hasMatch() ? f.captured(1).toLongLong() : html.size();
            donnees = html.mid(a, qMax<qsizetype>(0, b - a));
        }
        filtre = QStringLiteral("HTML (StarWriter)");
        extension = QStringLiteral(".html");
    }
    if (donnees.isEmpty()) {
        const QByteArray texte = LirePressePapiers(QStringLiteral("text/plain"));
        if (!texte.isEmpty())
            TypeText_(QString::fromUtf8(texte));
        return;
    }
    const QString fichier =
        QDir(DossierTemp())
            .filePath(QStringLiteral("colle-") + NouveauGuidTexte().remove(u'{').remove(u'}') + extension);
    {
        // The inner block closes the file, and so writes out its buffer, before the office opens
        // it.
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(donnees) != donnees.size())
            throw EOOoErreur(QStringLiteral("impossible d'écrire ") + fichier);
    }
    try {
        AppelUno([&] {
            // insertDocumentFromURL does not replace a selection by itself in this code, so the
            // selected text is removed first.
            if (!fSelection->isCollapsed())
                fSelection->setString(rtl::OUString());
            uno::Reference<document::XDocumentInsertable>(fSelection, uno::UNO_QUERY_THROW)
                ->insertDocumentFromURL(UrlFichier(fichier),
                                        UOOoTools::ProprietesValeurs(
                                            {uno::Any(rtl::OUString("FilterName")), uno::Any(Uno(filtre))}));
        });
    } catch (...) {
        // The temporary file goes on failure as well as on success.
        QFile::remove(fichier);
        throw;
    }
    QFile::remove(fichier);
}

// Wait makes the print call return only once the job has been handed over, so leaving right after
// does not cut it short. If printing fails and quitter is set, the office is still left before the
// error goes on.
void TWinWord::PrintAndQuit(bool quitter)
{
    try {
        AppelUno([&] {
            uno::Reference<view::XPrintable>(fDocument, uno::UNO_QUERY_THROW)
                ->print(UOOoTools::ProprietesValeurs({uno::Any(rtl::OUString("Wait")), uno::Any(true)}));
        });
    } catch (...) {
        if (quitter)
            Quitter();
        throw;
    }
    if (quitter)
        Quitter();
}

// Documents are closed while the connection still lives, then the references are released, and the
// connection goes last. A second call does no harm, as null references are skipped; the destructor
// makes one after PrintAndQuit.
void TWinWord::Quitter()
{
    Fermer(fDocument);
    for (const auto& d : fLaisses)
        Fermer(d);
    fLaisses.clear();
    fSelection.clear();
    fTexte.clear();
    fDocument.clear();
    fConnexion.reset();
}

// The two checking options belong to the office and outlast the document. The other two concern
// the active document: brouillon hides the pictures, and ecran set to false freezes its display.
void TWinWord::DefOptionsAccel(bool orthographe, bool grammaire, bool ecran, bool brouillon)
{
    AppelUno([&] {
        uno::Reference<beans::XPropertySet> l(
            fConnexion->CreerService(QStringLiteral("com.sun.star.linguistic2.LinguProperties")),
            uno::UNO_QUERY_THROW);
        l->setPropertyValue(rtl::OUString("IsSpellAuto"), uno::Any(orthographe));
        l->setPropertyValue(rtl::OUString("IsGrammarAuto"), uno::Any(grammaire));
        uno::Reference<frame::XModel> m(fDocument, uno::UNO_QUERY_THROW);
        if (m->getCurrentController().is()) {
            uno::Reference<view::XViewSettingsSupplier> v(m->getCurrentController(), uno::UNO_QUERY);
            if (v.is())
                v->getViewSettings()->setPropertyValue(rtl::OUString("ShowGraphics"), uno::Any(!brouillon));
        }
        // Locks are counted, so one is taken only when none is held, and they are all released
        // when the display is wanted again.
        if (!ecran && !m->hasControllersLocked())
            m->lockControllers();
        else if (ecran)
            while (m->hasControllersLocked())
                m->unlockControllers();
    });
}

// ---------------------------------------------------------------------------
// Mail merge, made over the text itself: the office's own merge needs its database packages.

QString TWinWord::SourceDonnees()
{
    // A fixed name shared by CreerSourceDonnees, which writes the file, and Fusionner, which reads
    // it. A new source replaces the one before.
    return QDir(KQZR::Utils::RepertoireTemp()).filePath(QStringLiteral("fusion.doc"));
}

// Loads a document beside the active one, without touching the current document, text or cursor,
// and with macros off. A path with modele gives an untitled copy, a path without it the file
// read-only, and an empty path a blank text. The caller owns the result and must close it.
uno::Reference<lang::XComponent> TWinWord::ChargerCache(const QString& chemin, bool modele)
{
    const rtl::OUString url =
        chemin.isEmpty() ? rtl::OUString("private:factory/swriter") : UrlFichier(chemin);
    return AppelUno([&] {
        uno::Reference<lang::XComponent> d = fConnexion->Desktop->loadComponentFromURL(
            url, rtl::OUString("_blank"), 0,
            UOOoTools::ProprietesValeurs(
                {uno::Any(rtl::OUString("Hidden")), uno::Any(true), uno::Any(rtl::OUString("AsTemplate")),
                 uno::Any(modele), uno::Any(rtl::OUString("ReadOnly")),
                 uno::Any(!modele && !chemin.isEmpty()), uno::Any(rtl::OUString("MacroExecutionMode")),
                 uno::Any(document::MacroExecMode::NEVER_EXECUTE)}));
        if (!uno::Reference<text::XTextDocument>(d, uno::UNO_QUERY).is()) {
            // Something may have been loaded that is no text, and it would stay open unseen.
            Fermer(d);
            throw EOOoErreur(QStringLiteral("document illisible : ") + chemin);
        }
        return d;
    });
}

// Writes the data of a merge as a one-table document: the first line holds the column names and
// each further line a record, with tabs between the cells. The hidden document is closed whether
// the write succeeds or not.
void TWinWord::CreerSourceDonnees(const QString& texte)
{
    QStringList lignes = QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    // The CR LF that ends the last line opens no line of its own.
    if (lignes.size() > 1 && lignes.last().isEmpty())
        lignes.removeLast();
    QList<QStringList> cellules;
    qsizetype colonnes = 1;
    for (const QString& l : lignes) {
        cellules << l.split(u'\t');
        // The table is as wide as the widest line; shorter lines leave their last cells empty.
        colonnes = qMax(colonnes, cellules.last().size());
    }
    const uno::Reference<lang::XComponent> doc = ChargerCache(QString(), false);
    try {
        AppelUno([&] {
            uno::Reference<lang::XMultiServiceFactory> fabrique(doc, uno::UNO_QUERY_THROW);
            uno::Reference<text::XTextTable> table(
                fabrique->createInstance(rtl::OUString("com.sun.star.text.TextTable")), uno::UNO_QUERY_THROW);
            // The size has to be given before the table goes into the text.
            table->initialize(sal_Int32(cellules.size()), sal_Int32(colonnes));
            const uno::Reference<text::XText> t =
                uno::Reference<text::XTextDocument>(doc, uno::UNO_QUERY_THROW)->getText();
            t->insertTextContent(t->getEnd(), uno::Reference<text::XTextContent>(table, uno::UNO_QUERY_THROW),
                                 false);
            uno::Reference<table::XCellRange> plage(table, uno::UNO_QUERY_THROW);
            for (qsizetype r = 0; r < cellules.size(); ++r)
                for (qsizetype c = 0; c < cellules[r].size(); ++c)
                    uno::Reference<text::XText>(plage->getCellByPosition(sal_Int32(c), sal_Int32(r)),
                                                uno::UNO_QUERY_THROW)
                        ->setString(Uno(cellules[r][c]));
        });
        // The source's name ends in ".doc", so it is saved in Word 97 format.
        EcrireDocument(doc, SourceDonnees());
    } catch (...) {
        Fermer(doc);
        throw;
    }
    Fermer(doc);
}

namespace {

// The cells of a document's first table, row by row.
QList<QStringList> LireTableau(const uno::Reference<lang::XComponent>& doc, const QString& chemin)
{
    return AppelUno([&] {
        uno::Reference<text::XTextTablesSupplier> s(doc, uno::UNO_QUERY_THROW);
        uno::Reference<container::XIndexAccess> tables(s->getTextTables(), uno::UNO_QUERY_THROW);
        if (tables->getCount() == 0)
            throw EOOoErreur(QStringLiteral("la source de données n'a pas de tableau : ") + chemin);
        // Only the first table is read; any other content of the source is ignored.
        uno::Reference<text::XTextTable> table(tables->getByIndex(0), uno::UNO_QUERY_THROW);
        uno::Reference<table::XCellRange> plage(table, uno::UNO_QUERY_THROW);
        const sal_Int32 lignes = table->getRows()->getCount();
        const sal_Int32 colonnes = table->getColumns()->getCount();
        QList<QStringList> r;
        for (sal_Int32 l = 0; l < lignes; ++l) {
            QStringList ligne;
            for (sal_Int32 c = 0; c < colonnes; ++c) {
                // A row of merged or split cells has fewer or more positions: what is missing is empty.
                try {
                    ligne << Texte(
                        uno::Reference<text::XText>(plage->getCellByPosition(c, l), uno::UNO_QUERY_THROW)
                            ->getString());
                } catch (const lang::IndexOutOfBoundsException&) {
                    ligne << QString();
                }
            }
            r << ligne;
        }
        return r;
    });
}

// The value of a merge field's column in a record: its name as it stands, else without regard to
// case as Word matches it, else an empty text.
QString ValeurChamp(const QStringList& noms, const QStringList& valeurs, const QString& colonne)
{
    qsizetype i = noms.indexOf(colonne);
    if (i < 0)
        i = noms.indexOf(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(colonne) +
                                                QStringLiteral("$"),
                                            QRegularExpression::CaseInsensitiveOption));
    // A record shorter than the list of names gives an empty text: with the names "Nom" and
    // "Ville" and the single value "X", the field "ville" finds index 1 and nothing there.
    return i >= 0 && i < valeurs.size() ? valeurs[i] : QString();
}

// Every merge field of the document (Word's MERGEFIELD as the office imports it: a database field)
// replaced by its record's value.
void RemplacerChamps(const uno::Reference<lang::XComponent>& doc, const QStringList& noms,
                     const QStringList& valeurs)
{
    // Other kinds of field, such as page numbers, are passed over and keep working in the result.
    for (const auto& champ : Champs(doc)) {
        uno::Reference<lang::XServiceInfo> i(champ, uno::UNO_QUERY);
        uno::Reference<text::XDependentTextField> d(champ, uno::UNO_QUERY);
        if (!i.is() || !d.is() || !i->supportsService(rtl::OUString("com.sun.star.text.textfield.Database")))
            continue;
        rtl::OUString colonne;
        uno::Reference<beans::XPropertySet> maitre = d->getTextFieldMaster();
        if (maitre.is())
            maitre->getPropertyValue(rtl::OUString("DataColumnName")) >>= colonne;
        const uno::Reference<text::XTextRange> ancre = champ->getAnchor();
        const uno::Reference<text::XText> texte = ancre->getText();
        // The column name and the place are both read before the field is deleted; the value then
        // goes in at that place as plain text.
        const uno::Reference<text::XTextCursor> place = texte->createTextCursorByRange(ancre->getStart());
        SupprimerChamp(doc, champ);
        texte->insertString(place.get(), Uno(ValeurChamp(noms, valeurs, Texte(colonne))), false);
    }
}

// The paragraphs and tables of a text, in order.
std::vector<uno::Reference<uno::XInterface>> Paragraphes(const uno::Reference<text::XText>& t)
{
    std::vector<uno::Reference<uno::XInterface>> r;
    const uno::Reference<container::XEnumeration> e =
        uno::Reference<container::XEnumerationAccess>(t, uno::UNO_QUERY_THROW)->createEnumeration();
    while (e->hasMoreElements())
        r.push_back(uno::Reference<uno::XInterface>(e->nextElement(), uno::UNO_QUERY));
    return r;
}

// The office's own copy of a document's whole text, its fields kept whole.
uno::Reference<datatransfer::XTransferable> CopierTexte(const uno::Reference<lang::XComponent>& doc)
{
    // The copy is made through the view, by selecting the whole body text and asking for what a
    // copy command would take. Headers and footers are not part of it. The view's former selection
    // is put back afterwards.
    const uno::Reference<frame::XController> vue =
        uno::Reference<frame::XModel>(doc, uno::UNO_QUERY_THROW)->getCurrentController();
    uno::Reference<view::XSelectionSupplier> selection(vue, uno::UNO_QUERY_THROW);
    const uno::Any avant = selection->getSelection();
    const uno::Reference<text::XText> t =
        uno::Reference<text::XTextDocument>(doc, uno::UNO_QUERY_THROW)->getText();
    const uno::Reference<text::XTextCursor> tout = t->createTextCursor();
    tout->gotoStart(false);
    tout->gotoEnd(true);
    selection->select(uno::Any(uno::Reference<text::XTextRange>(tout, uno::UNO_QUERY_THROW)));
    const uno::Reference<datatransfer::XTransferable> r =
        uno::Reference<datatransfer::XTransferableSupplier>(vue, uno::UNO_QUERY_THROW)->getTransferable();
    try {
        selection->select(avant);
    } catch (const uno::Exception&) {
        // The document's view selection is not its content.
    }
    return r;
}

// The office's copy pasted over the range.
void Coller(const uno::Reference<lang::XComponent>& doc, const uno::Reference<text::XTextCursor>& plage,
            const uno::Reference<datatransfer::XTransferable>& copie)
{
    const uno::Reference<frame::XController> vue =
        uno::Reference<frame::XModel>(doc, uno::UNO_QUERY_THROW)->getCurrentController();
    // insertTransferable works on the view's selection, so the range is selected first and gets
    // replaced; an empty cursor simply marks the place.
    uno::Reference<view::XSelectionSupplier>(vue, uno::UNO_QUERY_THROW)
        ->select(uno::Any(uno::Reference<text::XTextRange>(plage, uno::UNO_QUERY_THROW)));
    uno::Reference<datatransfer::XTransferableSupplier>(vue, uno::UNO_QUERY_THROW)->insertTransferable(copie);
}

} // namespace

// Builds a new document with one copy of the active one per record, each copy's merge fields
// filled from its record. CreerSourceDonnees must have written the source before. Until the whole
// result is ready the active document stays the same, so an error leaves it in place.
void TWinWord::Fusionner()
{
    if (!fDocument.is())
        throw EOOoErreur(QStringLiteral("aucun document actif"));
    const QString source = SourceDonnees();
    if (!QFileInfo(source).isFile())
        throw EOOoErreur(QStringLiteral("source de données introuvable : ") + source);
    QList<QStringList> lignes;
    {
        // The source is read in full and closed again before the merge begins.
        const uno::Reference<lang::XComponent> d = ChargerCache(source, false);
        try {
            lignes = LireTableau(d, source);
        } catch (...) {
            Fermer(d);
            throw;
        }
        Fermer(d);
    }
    // The first row holds the names, so at least one more is needed for a record.
    if (lignes.size() < 2)
        throw EOOoErreur(QStringLiteral("la source de données n'a aucun enregistrement : ") + source);
    QStringList noms;
    for (const QString& n : lignes.first())
        noms << n.trimmed();

    // The new document starts as a copy of the active one through a file (its page styles, headers
    // and properties); its text, and each further copy on a new page, comes from the office's own
    // copy of the active document's text: a file would lose the merge fields Word's import makes
    // (they name no database, and the office's format then keeps only their text).
    const QString copie =
        QDir(DossierTemp())
            .filePath(QStringLiteral("fusion-") + KQZR::Utils::NouveauGuidTexte().remove(u'{').remove(u'}') +
                      QStringLiteral(".odt"));
    uno::Reference<lang::XComponent> nouveau;
    try {
        EcrireDocument(fDocument, copie);
        const uno::Reference<datatransfer::XTransferable> texteActif =
            AppelUno([&] { return CopierTexte(fDocument); });
        // Loaded as a template, the new document is untitled and keeps no tie to the temporary
        // file, which can be deleted.
        nouveau = ChargerCache(copie, true);
        AppelUno([&] {
            const uno::Reference<text::XText> t =
                uno::Reference<text::XTextDocument>(nouveau, uno::UNO_QUERY_THROW)->getText();
            {
                // The text that came through the file is replaced by the office's copy, which
                // still has its merge fields.
                const uno::Reference<text::XTextCursor> tout = t->createTextCursor();
                tout->gotoStart(false);
                tout->gotoEnd(true);
                Coller(nouveau, tout, texteActif);
            }
            // The first record fills the copy already there; the loop adds one copy for each
            // record from the second on.
            RemplacerChamps(nouveau, noms, lignes[1]);
            for (qsizetype r = 2; r < lignes.size(); ++r) {
                // The copy's first paragraph or table, which starts the new page, is the one after
                // those already there.
                const qint32 debut = qint32(Paragraphes(t).size());
                const uno::Reference<text::XTextCursor> c = t->createTextCursor();
                c->gotoEnd(false);
                t->insertControlCharacter(c.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
                c->gotoEnd(false);
                Coller(nouveau, c, texteActif);
                const auto apres = Paragraphes(t);
                if (debut < qint32(apres.size()))
                    uno::Reference<beans::XPropertySet>(apres[std::size_t(debut)], uno::UNO_QUERY_THROW)
                        ->setPropertyValue(rtl::OUString("BreakType"),
                                           uno::Any(style::BreakType_PAGE_BEFORE));
                // The earlier copies have no merge fields left, so a pass over the whole document
                // fills only the copy just pasted.
                RemplacerChamps(nouveau, noms, lignes[r]);
            }
        });
    } catch (...) {
        // The unfinished document may still be null here, which Fermer accepts.
        Fermer(nouveau);
        QFile::remove(copie);
        throw;
    }
    QFile::remove(copie);
    // As in Word, the main document stays open beside the new one, which becomes the active one.
    fLaisses.push_back(fDocument);
    // From here on the editing methods work on the result, starting at its beginning.
    fDocument = nouveau;
    AppelUno([&] { AttacherDocument(); });
    // The result was loaded with macros off, so RunMacro_ must not try any. It also has no file
    // until SaveAs gives it one.
    fMacros = false;
    fFichier.clear();
    fPlageCellules = {};
}

} // namespace UWinWord
