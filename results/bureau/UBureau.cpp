#include "results/bureau/UBureau.h"

#include "results/UDocumentsBureau.h"

#ifdef TRAMVIK_UNO
#include "results/bureau/UOOoTools.h"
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
#endif
}

} // namespace UBureau
