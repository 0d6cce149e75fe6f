#pragma once

#include <QString>

#include <map>
#include <optional>

// Which commands of the main window are enabled, as a function of the window's state alone.
namespace UEtatActions {

struct TEtatFenetre
{
    bool PageCalcul = false; // the calculation page is shown
    bool ModeTests = false;
    bool Document = false; // a document is open
    bool Selection = false;
    bool PeutColler = false;
    bool ChgFich = false; // from the undo state
    bool CanUndo = false;
    bool CanRedo = false;
    QString CheminDocument;
    bool ErreurConnue = false; // the last error text is not empty
    int NbGenerateurs = 0;
    bool BipAvant = false;
    bool BipApres = false;
    bool GraphDataVide = true;
};

// The commands by caption (the bip buttons "bip précédent" and "bip suivant", the bookmark list
// "CmBxRech"); empty while the calculation page is shown or in test mode (nothing changes then).
std::optional<std::map<QString, bool>> MajActions(const TEtatFenetre& e);

// The captions that need only an open document.
const QStringList& CommandesDocument();

} // namespace UEtatActions
