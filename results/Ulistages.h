#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class TAppui;
class TChrgt;
class TElCharBPM;
class TMateriau;
class TRepTrav;
class TTraVecPro;
class TTypeBarre;

// The data listings of the model as read from the command text: options, groups, nodes, bars,
// materials, bar types, supports, walls, meshes, declared finite elements, the load cases with
// their load elements, the combinations and rules, and the dynamic and seismic data. Each listing
// makes its units section current, writes on ListeurCourant and is shown at once.
//
// Failures: the stop request raises EListageInterrompu ("interrompu") at the next object, the
// lines of the listing under way cleared (what was shown stays); a section picture that cannot be
// written raises Exception naming its file; nothing else raises.
namespace Ulistages {

// The six labels of a 6-bit mask (bit 0 TX); tabulated: each component a TAB and its label when
// set; else a set bit a blank and its label, a clear one three blanks; the first character removed.
QString TexteMasqueDDL(qint32 masque);
// Per component: a blank and the label when free, ".." when blocked or elastic.
QString TexteBlocagesAppui(const TAppui* appui);
// Per elastic component: label "=" stiffness (3 decimals) and two blanks; trimmed.
QString TexteRessortsAppui(const TAppui* appui);
// Text 30 for the general frame (or none), else the frame's name.
QString NomRepereListage(const TRepTrav* repere);
// Six TAB-led values (FormatIngenieur), the first three divided by f1, the others by f2; a
// component the structure kind does not use gives its TAB alone.
QString TexteComposantes(const TV6R& v, qint32 decimales, double f1, double f2);
QString TexteComposantesForce(const TV6R& v, double f1, double f2);
QString TexteComposantesDepl(const TV6R& v, double f1, double f2);

// Draws a section outline (with the first nbFibres fibres of fibres, in m, when given) on a white
// square bitmap of side cote pixels and saves it in the file named; false when it cannot be
// saved. Filled by results/gui; empty headless: no picture.
using TProcDessinerSection = std::function<bool(const TTraVecPro& contour, const TV8x2R* fibres,
                                                qint32 nbFibres, qint32 cote, const QString& fichier)>;
extern TProcDessinerSection ProcDessinerSection;
// The folder of the section pictures (empty: the document's temporary folder, else the system's)
// and the text their links begin with, followed by the file name (empty: the file's full path).
extern QString DossierImagesSections;
extern QString LienImagesSections;
// The picture of a bar type's origin (true) or end section: a new "<GUID>.bmp" of the pictures'
// folder, as its link. Empty without a drawing, without an outline (the end of a constant section
// has none of its own). A file that cannot be written stops the listing with a message naming it.
QString ImageSectionType(TTypeBarre* type, bool origine);

// "all": the listing alone was asked (an empty table is still listed); false (everything) skips
// the listing when the model has no such object.
void ListerOptions();
void ListerGroupes();
void ListerNoeuds();
void ListerBarres(bool tout);
void ListerMateriaux();
void ListerUnMateriau(TMateriau* materiau);
void ListerTypesBarres(bool tout);
void ListerUnTypeBarre(TTypeBarre* type);
void ListerLiaisons();
void ListerParois(bool tout);
void ListerMaillages(bool tout);
void ListerElementsFinisDeclares(bool tout);

void ListerCharges(bool engendrees);
void ListerCombinaison(TChrgt* cas);
void ListerElementsCharge(TChrgt* cas, bool engendrees);
void ListerChargeBarre(TElCharBPM* element, bool direct);
void ListerChargeElFi(TElCharBPM* element);
void ListerCasDynamique(TChrgt* cas);
void ListerCasSismique(TChrgt* cas);
void ListerReglesCombi();
void ListerDonneesDynamiques();

// "To&ut": every data listing in its order, the lists that may be empty skipped when empty.
void ListerToutesDonnees(bool engendrees);

void DemarrerModule();
void ArreterModule();

} // namespace Ulistages
