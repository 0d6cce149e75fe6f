#pragma once

#include <QtGlobal>

// The OPTIONS lines CALDYN and CALSIS: the number of modes, the damping and, for the seismic
// study, the site and spectrum parameters, into the study options (UOptionsEtude).
//
// Failures: numbered analysis errors (Uerr) at the line: 106 for a missing or wrong keyword or
// value, 2 for a name outside its list.
namespace mvoANA_Dynamique {

// code: CALDYN 901 or CALSIS 902; the reader after the word.
void LireOptionsDynamiques(qint32 code);

// Fills mvoANA::LireOptionsDynamiques; after mvoANA's start.
void DemarrerModule();
void ArreterModule();

} // namespace mvoANA_Dynamique
