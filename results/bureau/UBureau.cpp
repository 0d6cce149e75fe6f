#include "results/bureau/UBureau.h"

#include "results/UDocumentsBureau.h"

#ifdef TRAMVIK_UNO
#include "results/bureau/UOOoTools.h"
#include "results/bureau/UOOoWriter.h"
#include "results/bureau/UWinWordOOo.h"
#endif

namespace UBureau {

bool OfficeDisponible()
{
#ifdef TRAMVIK_UNO
    return !UOOoTools::ProgrammeOffice().isEmpty();
#else
    return false;
#endif
}

void Installer()
{
#ifdef TRAMVIK_UNO
    if (!OfficeDisponible())
        return;
    UDocumentsBureau::ProcCreerWinWord = [] { return std::make_unique<UWinWord::TWinWord>(); };
    // The properties go to the document of the layer alive.
    UDocumentsBureau::ProcEcrirePropsPersoTexte = [](const QString& texte, qint32 cible) {
        UWinWord::TWinWord* w = UWinWord::TWinWord::Actif();
        if (!w)
            throw UOOoTools::EOOoErreur(QStringLiteral("Connexion OpenOffice impossible"));
        w->EcrirePropsPersoCible(texte, cible);
    };
    // The writer lives with the routine: putting the stand-ins back ends it and its office. A new
    // document replaces the one it held.
    UDocumentsBureau::ProcOuvrirDocumentWriter =
        [writer = std::shared_ptr<UOOoWriter::TOOoWriter>()](const QString& fichier) mutable {
            if (!writer)
                writer = std::make_shared<UOOoWriter::TOOoWriter>();
            writer->CloseDocument();
            return writer->OpenDocument(fichier);
        };
#endif
}

} // namespace UBureau
