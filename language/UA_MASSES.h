#pragma once

#include "numeric/UMatriceFortran2.h"

#include <QtGlobal>

#include <vector>

class TMatMasses;

// The MASSES block of a dynamic or seismic study: each MATMASSES line defines a set of masses (a
// TMatMasses of the registry) from a combination of load cases, with the direction whose masses
// are taken and the number of modes it contributes; MI and IGNORE lines add imposed masses on
// nodes or leave a direction out. The lines are kept as text until the whole study is read (the
// load cases come after the block), then FinaliserMasses turns them into combinations and imposed-
// mass records.
//
// Failures: numbered analysis errors (Uerr) at the line they concern, the MATMASSES or MI line for
// the errors of the finalisation; a combination holding a case that cannot carry masses stops with
// the analysis error text (Uerr::LeverErreurAnalyse).
namespace UA_MASSES {

// The sets in order: a vector of record pointers "VecMatMasses", room for 10, grown by 10; the
// sets themselves belong to the registry.
extern TVector MatricesMasses;
extern qint32 NbMatricesMasses;
extern TMatMasses* MatMassesCourante;
// The modes extracted over all the sets.
extern qint32 NbVPExtraitsTotal;

// Analysis start: the empty vector, no set.
void InitialiserMasses();
// Analysis end: the vector freed (after the registry has freed the sets).
void LibererMasses();
// One line of the block (the reader at its first word).
void LireCommandeMasses();
// After a reading without error and the organisation of the load cases.
void FinaliserMasses();
// The i-th set, from 1; nil outside 1 .. NbMatricesMasses.
TMatMasses* MatMassesNum(qint32 i);
// The set of that number, nil when none.
TMatMasses* MatMassesDeNumero(qint32 n);
// Every set in order.
std::vector<TMatMasses*> ListeMatricesMasses();

// Fills the reader's slots (mvoANA): the block's line reader, the finalisation and the analysis
// start and end steps. After mvoANA's start.
void DemarrerModule();
void ArreterModule();

} // namespace UA_MASSES
