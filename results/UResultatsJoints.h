#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class TJoint;

// The forces of the joints per load case and their maxima over the MAXI combinations, listed;
// the texts handed to the joint and welded-tube post-processors.
//
// Failures: the stop request raises EListageInterrompu ("interrompu"); no joint gives the message
// "aucun joint dans le modèle" and an empty text; no MAXI command an empty joint-forces text (and
// MaxiDefini's message). Nothing else raises.
namespace UResultatsJoints {

// static: one torsor per result slot (IxResul1 - 1); dynamic: one per time step of the dynamic
// case, empty without one. The sum of the end forces of the joint's bars, in the first bar's local
// axes, without any change of sign between origins and ends.
void EffortsJoint(std::vector<TV6R>& statiques, std::vector<TV6R>& dynamiques, const TJoint* joint);
// One column row per listable solved case that is not the dynamic one; the prefix leads the first.
void ListerEffortsJointCas(const QString& prefixe, const std::vector<TV6R>& statiques);
// The listing "dans les Joints" (layout 25), shown.
void ListerEffortsJoints();
// The joint MAXI listing (layout 23), shown.
void ListerMaxiJoints();
// The MAXI lines of one joint (kN, kN·m), labelled "(O12.7) " by its first end.
QString TexteMaxiJoint(const TJoint* joint);
// The joint-forces text of the joints of that type for its post-processor.
QString DonneesJointsPostProcesseur(const QString& type);
// The text of every welded assembly for the welded-tube post-processor.
QString DonneesAssemblagesSoudes();
// "%.1f" of 1000 x.
QString FormatMillimetres(double x);

} // namespace UResultatsJoints
