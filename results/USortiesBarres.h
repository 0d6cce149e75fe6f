#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "results/UDefList.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class TBarre;
class TElt;
struct TChrgtList;

// The listings of the forces or of the fibre stresses at both ends of every chosen bar, for every
// entry of the list of load cases and time steps to list, and the heading and dispatch of the
// in-span listing (whose bar blocks Usorttrv writes).
//
// Failures: the stop request raises EListageInterrompu ("interrompu"), the lines being cleared and
// the progress closed; an empty bar choice or results that are not there write nothing; a
// cancelled progress ends the loop and shows the rows written so far.
namespace USortiesBarres {

// The flags of the last listing (read by Usorttrv).
extern bool EnTravee;
extern bool ListeContraintes;
extern bool TraveeDepl;
extern bool TraveeEfforts;
extern bool TraveeContraintes;
extern bool TraveeDeplGeneral;
extern bool ListeChoisie;
// Bar results turned into the working frame (flag of the listings window).
extern bool ProjeterSurRepereActif;

// The progress of a long listing: the window of the application plugs in through
// FixerProgression; the headless one shows nothing and is never cancelled.
class TProgressionListage
{
public:
    virtual ~TProgressionListage() = default;
    virtual void Ouvrir(const QString& titre, qint32 maximum) = 0;
    // The position reached; false when the user cancelled (the listing then stops with "interrompu").
    virtual bool Avancer(qint32 position) = 0;
    virtual void Fermer() = 0;
};
// Installs a progress (nil: the headless one); returns the previous one.
std::shared_ptr<TProgressionListage> FixerProgression(std::shared_ptr<TProgressionListage> p);
// The installed progress, or the headless one; shared with the element listings.
TProgressionListage& ProgressionCourante();

// The label of an entry: static forces of the case's slot or the forces of the entry's time step;
// zero when the section or the slot does not exist.
TV6R EffortsEntree(const TBarre& barre, qint32 section, const TChrgtList& entree);
TV6R DeplacementsEntree(const TBarre& barre, qint32 section, const TChrgtList& entree);
// The entry's case is listable and has results.
bool EntreeListable(const TChrgtList& entree);

void ListerResultatsBarres(TListeAff& liste, bool enTravee, bool traveeDepl, bool contraintes,
                           bool traveeDeplGeneral, bool traveeEfforts, bool traveeContraintes);
void ListerResultatsUneBarre(TBarre& barre);
void ListerEffortsSection(TElt& element, const QString& prefixe, qint32 section);
void ListerContraintesSection(const QString& prefixe, qint32 section, double position, TBarre& barre);
void ListerEffortsSectionBarre(TBarre& barre, qint32 section);

// The units lines and the title lines shared with the in-span blocks.
QString LigneUnitesContraintes(const QString& prefixe);
// Text 55 and, when projecting, text 333 with the frame's name, in the given line style.
void LignesConvention(qint32 style);

void DemarrerModule();
void ArreterModule();

} // namespace USortiesBarres
