#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TChrgt;

// The OPTIONS lines CALDYN and CALSIS: the number of modes, the damping and, for the seismic
// study, the site and spectrum parameters, into the study options (UOptionsEtude).
//
// Failures: numbered analysis errors (Uerr) at the line: 106 for a missing or wrong keyword or
// value, 2 for a name outside its list.
namespace mvoANA_Dynamique {

// code: CALDYN 901 or CALSIS 902; the reader after the word.
void LireOptionsDynamiques(qint32 code);

// One line of the DYNAMIQUE case (TEMPSCAL, TEMPSCOMBI, then one exciter a line): errors 109,
// 110 (the line's text as suffix), 177, and the two stops of the accelerograms.
void LireExcitationDynamique(TChrgt* ch);
// The one line of a SISMIQUE case: MATMASSES n DIR axis Q q MASSEMODMIN r (107 with the part
// that is missing or wrong, 108 for a second line).
void LireLigneMatMasses(TChrgt* ch);

// The "time value" pairs of an accelerogram table: its step and values, or the 1-based line
// that cannot be read (0 when the table is read).
struct TAccelerogramme
{
    double Pas = 0;
    std::vector<double> Valeurs;
    qint32 LigneIllisible = 0;
};
TAccelerogramme LireAccelerogramme(const QString& texte);

// Fills mvoANA::LireOptionsDynamiques; after mvoANA's start.
void DemarrerModule();
void ArreterModule();

} // namespace mvoANA_Dynamique
