#pragma once

#include <QtGlobal>

// Whether the reader's real numbers may be infinite or NaN. Elsewhere a value that is not finite
// is no number (TAnalFic::LireNbr answers false and the caller reports its error at the line);
// the readers of coordinates and frames refuse such points with their own errors, so they let
// them through while they read.
namespace UNonFinisAdmis {

// Above 0 while such a reader works; balanced by TGarde.
inline qint32 Niveau = 0;

class TGarde
{
public:
    TGarde() { ++Niveau; }
    ~TGarde() { --Niveau; }
    TGarde(const TGarde&) = delete;
    TGarde& operator=(const TGarde&) = delete;
};

} // namespace UNonFinisAdmis
