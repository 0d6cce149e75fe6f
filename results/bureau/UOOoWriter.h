#pragma once

#include "results/bureau/UOOoTools.h"

#include <QString>

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <memory>

// (name chosen) The Writer layer TOOoWriter: a document of an office reached through the kit,
// loaded hidden, written at a text cursor (text, paragraphs, page breaks, pictures), its bookmarks
// and user-defined properties filled, stored as a document or as PDF.
//
// Failures: the office's errors and the kit's are raised as UOOoTools::EOOoErreur; saving,
// exporting and closing do nothing without a loaded document.
namespace UOOoWriter {

// "file:///" followed by the path, every "\" made "/" (a leading "/" not doubled; characters
// outside a URL's set percent-encoded).
QString UrlFichier(const QString& chemin);

class TOOoWriter
{
public:
    // Connects through the kit (its errors go to the caller).
    TOOoWriter();
    // Disconnects; the office ends with the last holder of its connection.
    ~TOOoWriter();
    TOOoWriter(const TOOoWriter&) = delete;
    TOOoWriter& operator=(const TOOoWriter&) = delete;

    bool OpenDocument(const QString& Filename);
    void InsertDocument(const QString& PF);
    void SaveDocument();
    void SaveDocumentAs(const QString& PF);
    void SaveToPDF(const QString& PF);
    void CloseDocument();
    // A name the document does not define is ignored.
    void EcrirePropriete(const QString& nom, const QString& valeur);
    bool ExisteSignet(const QString& nom);
    // GD < 0 moves the new cursor -GD characters left, GD > 0 GD right.
    bool GotoSignet(const QString& nomS, qint32 GD, bool msg);
    void MAJSignet(const QString& nomS, const QString& valS, bool msg);
    void TypeText(const QString& txt);
    void InsererTextePara(const QString& txt, const QString& style);
    void AddPara();
    void SautPage();
    // Sizes and positions in millimetres; a negative position keeps the default placement.
    void InsererImage(const QString& PF, const QString& nomimg, double Wmm, double Hmm, double HZmm,
                      double VEmm);

    bool DocumentOuvert() const { return fDocumentOpened; }
    const QString& CheminDocument() const { return fDocumentPath; }
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> Document() const { return fDocument; }

private:
    std::shared_ptr<UOOoTools::TConnexion> fConnexion;
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> fDocument;
    com::sun::star::uno::Reference<com::sun::star::text::XText> fText;
    com::sun::star::uno::Reference<com::sun::star::text::XTextCursor> fCurseur;
    bool fDocumentOpened = false;
    QString fDocumentPath;
};

} // namespace UOOoWriter
