#pragma once

#include <QString>

class TFileHeader;

// File properties of a study: the window-free part (the placeholders of the command text). The
// properties window comes with the main window's dialogs.
namespace UPropEdit {

// The text with every "{#$#" + name + "}" replaced by the value of the header's property of that
// name; an unknown name stays as it is, or is dropped when supprimerInconnus is set. A "{#$#"
// without a closing "}" is kept with the rest of the text.
QString DevelopperProprietes(const QString& texte, const TFileHeader& FH, bool supprimerInconnus);

} // namespace UPropEdit
