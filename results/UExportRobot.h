#pragma once

#include <QString>

class TBarre;
class TChrgt;
class TElCharBPM;

// The model of the last analysis written as a ROBOT97 input text (".str"): nodes, bars, their
// sections by material, supports, load cases and combinations; no results. Lengths in metres,
// forces in daN (the values held in newtons divided by 10), moments in daN·m, distributed loads in
// daN/m, as the file's units block declares.
//
// Failures: ExporterStr raises EErreurFichier when the file cannot be written (the old file stays
// whole); nothing else raises.
namespace UExportRobot {

// Builds the whole text and writes it, replacing the file.
void ExporterStr(const QString& fichier);
// (name chosen) The whole text, every line ended by CR LF.
QString TexteExportStr();
// The text of one load case or combination; empty for another kind.
QString TexteCasRobot(TChrgt* cas);
// The text of one bar load; the bar gives the length of fractional abscissas and the rigid
// lengths of abscissas measured on the flexible part (nil: the abscissas as they stand).
QString ChargeBarreRobot(TBarre* barre, TElCharBPM* charge);
// A compact list ("1A10,12", "2A8I2") in the export's form ("1 A 10 12", "2 A 8 P 2").
QString ListeRobot(const QString& listeCompacte);

// The caches of the lists of all nodes and all bars, emptied.
void DemarrerModule();
void ArreterModule();

} // namespace UExportRobot
