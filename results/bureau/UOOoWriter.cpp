/*
 * Drives a hidden Writer document over UNO, from loading through filling to saving and closing.
 * The constructor takes a shared office connection, and OpenDocument sets the document, text and
 * cursor that the writing methods share. Text, breaks and pictures go into fText at fCurseur, and
 * GotoSignet replaces both members to move the writing elsewhere. A document must be open before
 * anything is written, since text and cursor are null until then and again after CloseDocument.
 * Office calls run inside AppelUno, so UNO exceptions reach the caller as EOOoErreur.
 */
#include "results/bureau/UOOoWriter.h"

#include "foundation/KQZR.Utils.h"
#include "study/UGlobAnalyse.h"

#include <QUrl>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>

namespace UOOoWriter {

using namespace com::sun::star;
using UOOoTools::AppelUno;
using UOOoTools::ProprietesValeurs;
using UOOoTools::Uno;
namespace uno = com::sun::star::uno;

namespace {

// The unqualified name is this namespace's own UrlFichier, which gives a QString; the kit's
// function of the same name is not among the using declarations.
rtl::OUString Url(const QString& chemin)
{
    return Uno(UrlFichier(chemin));
}

QString DossierTemp()
{
    if (!UGlobAnalyse::DossierTemporaireEtude.isEmpty())
        return UGlobAnalyse::DossierTemporaireEtude;
    return KQZR::Utils::RepertoireTemp();
}

} // namespace

QString UrlFichier(const QString& chemin)
{
    QString p = chemin;
    p.replace(u'\\', u'/');
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return QStringLiteral("file:///") + QString::fromLatin1(QUrl::toPercentEncoding(p, "/:"));
}

TOOoWriter::TOOoWriter() : fConnexion(UOOoTools::Connecter(DossierTemp())) {}

// The document is closed before the connection is released, because closing still goes through it.
// An exception leaving a destructor would end the program, so a failed close is dropped here.
TOOoWriter::~TOOoWriter()
{
    try {
        CloseDocument();
    } catch (const Exception&) {
        // The office may be gone already.
    }
    fConnexion.reset();
}

bool TOOoWriter::OpenDocument(const QString& Filename)
{
    // The service itself is not kept: the call serves as a check, raising the kit's error before
    // any load is tried.
    fConnexion->CreerService(QStringLiteral("com.sun.star.frame.Frame"));
    return AppelUno([&] {
        fDocument = fConnexion->Desktop->loadComponentFromURL(
            Url(Filename), rtl::OUString("_blank"), 0,
            ProprietesValeurs({uno::Any(rtl::OUString("Hidden")), uno::Any(true)}));
        fDocumentOpened = fDocument.is();
        // A null component without an exception gives false and leaves the path, text and cursor
        // as they were.
        if (!fDocumentOpened)
            return false;
        fText = uno::Reference<text::XTextDocument>(fDocument, uno::UNO_QUERY_THROW)->getText();
        fCurseur = fText->createTextCursor();
        fDocumentPath = Filename;
        return true;
    });
}

void TOOoWriter::InsertDocument(const QString& PF)
{
    AppelUno([&] {
        uno::Reference<document::XDocumentInsertable>(fCurseur, uno::UNO_QUERY_THROW)
            ->insertDocumentFromURL(Url(PF),
                                    ProprietesValeurs({uno::Any(rtl::OUString("Hidden")), uno::Any(true)}));
        // Puts the cursor behind the inserted content, so that the next text follows it.
        fCurseur->collapseToEnd();
    });
}

void TOOoWriter::SaveDocument()
{
    if (!fDocumentOpened)
        return;
    AppelUno([&] { uno::Reference<frame::XStorable>(fDocument, uno::UNO_QUERY_THROW)->store(); });
}

void TOOoWriter::SaveDocumentAs(const QString& PF)
{
    if (!fDocumentOpened || PF.isEmpty())
        return;
    fDocumentPath = PF;
    AppelUno([&] {
        // storeAsURL also makes PF the document's location, so a later SaveDocument writes there.
        uno::Reference<frame::XStorable>(fDocument, uno::UNO_QUERY_THROW)
            ->storeAsURL(Url(PF), ProprietesValeurs({uno::Any(rtl::OUString("Overwrite")), uno::Any(true)}));
    });
}

void TOOoWriter::SaveToPDF(const QString& PF)
{
    if (!fDocumentOpened)
        return;
    AppelUno([&] {
        // storeToURL writes a copy: the document keeps its own location, which is why
        // fDocumentPath is left alone.
        uno::Reference<frame::XStorable>(fDocument, uno::UNO_QUERY_THROW)
            ->storeToURL(
                Url(PF),
                ProprietesValeurs({uno::Any(rtl::OUString("FilterName")),
                                   uno::Any(rtl::OUString("writer_pdf_Export")),
                                   uno::Any(rtl::OUString("CompressionMode")), uno::Any(rtl::OUString("1")),
                                   uno::Any(rtl::OUString("Pages")), uno::Any(rtl::OUString("All")),
                                   uno::Any(rtl::OUString("Overwrite")), uno::Any(true)}));
    });
}

void TOOoWriter::CloseDocument()
{
    if (!fDocumentOpened)
        return;
    // The state is cleared before the office is called, with a local reference keeping the
    // document for the close. If close raises, for example on a veto, a second call such as the
    // destructor's returns at the test above.
    fDocumentOpened = false;
    const uno::Reference<lang::XComponent> d = fDocument;
    fDocument.clear();
    fText.clear();
    fCurseur.clear();
    AppelUno([&] { uno::Reference<util::XCloseable>(d, uno::UNO_QUERY_THROW)->close(false); });
}

void TOOoWriter::EcrirePropriete(const QString& nom, const QString& valeur)
{
    AppelUno([&] {
        uno::Reference<document::XDocumentPropertiesSupplier> s(fDocument, uno::UNO_QUERY_THROW);
        uno::Reference<beans::XPropertySet> p(s->getDocumentProperties()->getUserDefinedProperties(),
                                              uno::UNO_QUERY_THROW);
        // Setting an unknown name would raise an UnknownPropertyException, hence the test first.
        if (p->getPropertySetInfo()->hasPropertyByName(Uno(nom)))
            p->setPropertyValue(Uno(nom), uno::Any(Uno(valeur)));
    });
}

bool TOOoWriter::ExisteSignet(const QString& nom)
{
    return AppelUno([&] {
        return uno::Reference<text::XBookmarksSupplier>(fDocument, uno::UNO_QUERY_THROW)
            ->getBookmarks()
            ->hasByName(Uno(nom));
    });
}

bool TOOoWriter::GotoSignet(const QString& nomS, qint32 GD, bool msg)
{
    if (!ExisteSignet(nomS)) {
        if (msg)
            KQZR::Utils::MessageSouris(nomS + QStringLiteral(" : signet introuvable"));
        return false;
    }
    AppelUno([&] {
        uno::Reference<text::XTextContent> s(
            uno::Reference<text::XBookmarksSupplier>(fDocument, uno::UNO_QUERY_THROW)
                ->getBookmarks()
                ->getByName(Uno(nomS)),
            uno::UNO_QUERY_THROW);
        // A bookmark may stand in a table cell or a frame, which has a text of its own. fText must
        // therefore come from the anchor, as a cursor can only be used with the text it belongs
        // to.
        const uno::Reference<text::XTextRange> ancre = s->getAnchor();
        fText = ancre->getText();
        fCurseur = fText->createTextCursorByRange(ancre);
        // goLeft and goRight take a 16-bit count, so larger moves are capped: GD = -40000 goes
        // 32767 characters left. With 0 the cursor keeps covering the bookmark's range.
        if (GD < 0)
            fCurseur->goLeft(sal_Int16(qMin(-GD, 32767)), false);
        else if (GD > 0)
            fCurseur->goRight(sal_Int16(qMin(GD, 32767)), false);
    });
    return true;
}

void TOOoWriter::MAJSignet(const QString& nomS, const QString& valS, bool msg)
{
    if (GotoSignet(nomS, 0, msg))
        TypeText(valS);
}

void TOOoWriter::TypeText(const QString& txt)
{
    // The last argument, false, means that whatever the cursor covers is not replaced by the new
    // text.
    AppelUno([&] { fText->insertString(fCurseur.get(), Uno(txt), false); });
}

void TOOoWriter::InsererTextePara(const QString& txt, const QString& style)
{
    TypeText(txt);
    // The style belongs to the paragraph holding the cursor, so it is set before AddPara opens the
    // next one. An empty style leaves the paragraph's own.
    AppelUno([&] {
        if (!style.isEmpty())
            uno::Reference<beans::XPropertySet>(fCurseur, uno::UNO_QUERY_THROW)
                ->setPropertyValue(rtl::OUString("ParaStyleName"), uno::Any(Uno(style)));
        fCurseur->collapseToEnd();
    });
    AddPara();
}

void TOOoWriter::AddPara()
{
    AppelUno([&] {
        fText->insertControlCharacter(fCurseur.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void TOOoWriter::SautPage()
{
    // No character is inserted: the break is a property of the cursor's paragraph and takes effect
    // after it.
    AppelUno([&] {
        uno::Reference<beans::XPropertySet>(fCurseur, uno::UNO_QUERY_THROW)
            ->setPropertyValue(rtl::OUString("BreakType"), uno::Any(style::BreakType_PAGE_AFTER));
    });
}

void TOOoWriter::InsererImage(const QString& PF, const QString& nomimg, double Wmm, double Hmm, double HZmm,
                              double VEmm)
{
    const uno::Reference<uno::XInterface> service =
        fConnexion->CreerService(QStringLiteral("com.sun.star.graphic.GraphicProvider"));
    AppelUno([&] {
        uno::Reference<graphic::XGraphicProvider> fournisseur(service, uno::UNO_QUERY_THROW);
        uno::Reference<text::XTextContent> objet(
            uno::Reference<lang::XMultiServiceFactory>(fDocument, uno::UNO_QUERY_THROW)
                ->createInstance(rtl::OUString("com.sun.star.text.TextGraphicObject")),
            uno::UNO_QUERY_THROW);
        // Here the last argument is true: the picture takes the place of anything the cursor
        // covers.
        fText->insertTextContent(fCurseur.get(), objet, true);
        uno::Reference<beans::XPropertySet> p(objet, uno::UNO_QUERY_THROW);
        p->setPropertyValue(rtl::OUString("AnchorType"), uno::Any(text::TextContentAnchorType_AT_PARAGRAPH));
        p->setPropertyValue(rtl::OUString("Graphic"),
                            uno::Any(fournisseur->queryGraphic(
                                ProprietesValeurs({uno::Any(rtl::OUString("URL")), uno::Any(Url(PF))}))));
        // Hundredths of a millimetre.
        const auto centiemes = [](double mm) { return sal_Int32(qRound(mm * 100)); };
        // Zero is a real position and is applied; only negative values skip the pair. 12.5 mm is
        // written as 1250.
        if (HZmm >= 0) {
            p->setPropertyValue(rtl::OUString("HoriOrient"), uno::Any(sal_Int16(0)));
            p->setPropertyValue(rtl::OUString("HoriOrientPosition"), uno::Any(centiemes(HZmm)));
        }
        if (VEmm >= 0) {
            p->setPropertyValue(rtl::OUString("VertOrient"), uno::Any(sal_Int16(0)));
            p->setPropertyValue(rtl::OUString("VertOrientPosition"), uno::Any(centiemes(VEmm)));
        }
        // The relative sizes are zeroed so that the absolute ones count; a Wmm of 80 gives a Width
        // of 8000.
        p->setPropertyValue(rtl::OUString("RelativeWidth"), uno::Any(sal_Int16(0)));
        p->setPropertyValue(rtl::OUString("Width"), uno::Any(centiemes(Wmm)));
        p->setPropertyValue(rtl::OUString("RelativeHeight"), uno::Any(sal_Int16(0)));
        p->setPropertyValue(rtl::OUString("Height"), uno::Any(centiemes(Hmm)));
        // Name is the object's XNamed side (a property for late-bound callers).
        uno::Reference<container::XNamed>(objet, uno::UNO_QUERY_THROW)->setName(Uno(nomimg));
    });
}

} // namespace UOOoWriter
