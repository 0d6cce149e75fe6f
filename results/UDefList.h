#pragma once

#include "foundation/UPtrArray.h"
#include "model/UBaseDo.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TGroupe;

// The objects chosen for a listing: every caller tests the answer with ListeAffVide and lists
// nothing when it is empty. The table belongs to the record's holder.
struct TListeAff
{
    bool tout = false; // "Tout lister"
    std::unique_ptr<TTblOXQ> objets;
};

// The choice of the objects to list (nodes, supported nodes, bars, beams, bar types or load
// cases) that every listing asks before it writes. The window TFDefList (gui/UDefListGui) shows
// the offer and gives the user's choice to the answer builders of this module; the listings ask
// through DemanderListe2 / DemanderListe3, whose window the application wires.
//
// Failures: a list text that names an unknown group (or a bad sequence) shows the model's error
// through the message handler and gives an empty answer; an unknown kind letter is a fault of
// use (Exception).
namespace UDefList {

// Record operations.
// tout false, a new table holding the object when one is given.
TListeAff ListeAffUnObjet(TObjXQ* objet);
void TrierListeAff(TListeAff& liste, const TPATrieCompare& compare);
// "(tout)" when tout, else the compact text of the objects' numbers.
QString TexteListeAff(const TListeAff& liste);
// True when the table is empty, whatever tout says.
bool ListeAffVide(const TListeAff& liste);
void ViderListeAff(TListeAff& liste);

// A request: NBACTP the kind ('A' supported nodes, 'B' bars, 'C' load cases, 'N' nodes of the
// current table, 'P' beams, 'T' bar types); tit the window's caption; UnSeul one object at most;
// selSup 0 no lower panel, 1 the working frame, 2 the macro-bar note; GrpSeul the object list
// left out; liste the initial list text.
struct TDemandeListe
{
    QChar NBACTP;
    QString tit;
    bool UnSeul = false;
    quint8 selSup = 0;
    bool GrpSeul = false;
    QString liste;
};

// The request of the arguments of executer2.
TDemandeListe DemandeListe(QChar NBACTP, const QString& tit, bool UnSeul, quint8 selSup, bool GrpSeul,
                           const QString& liste);

// One object offered: its item text and the object.
struct TObjetOffert
{
    QString Texte;
    TObjXQ* Objet = nullptr;
};

// The kind of groups and list texts of a kind letter (typgrp): 1 nodes, 2 elements, 0 none.
qint32 TypeGroupeListe(QChar NBACTP);
// The groups are offered (grpvis): not with UnSeul, never for the load cases.
bool GroupesVisibles(const TDemandeListe& demande);
// The objects of the kind, in the order of their table; the number and the name joined by two
// blanks (beams: the number; bar types: the type's name).
std::vector<TObjetOffert> ObjetsOfferts(QChar NBACTP);
// The groups offered: "name (count)" of each group of the kind; none unless GroupesVisibles.
std::vector<std::pair<QString, TGroupe*>> GroupesOfferts(const TDemandeListe& demande);
// The frames offered: "général", then the working frames' names; and the current one's name
// ("général" when the general frame is current).
QStringList ReperesOfferts();
QString RepereActuel();

// OK: the ticked objects, the objects of the ticked groups (groups only for 'N', 'B', 'A' and
// when visible), then those of the list text (trimmed, in capitals, expanded into objects of the
// kind's group type), each object once. Then the common end (below). A group or a list text that
// the model refuses: its error through the message handler, an empty answer, and erreur set.
TListeAff ReponseOK(const TDemandeListe& demande, const std::vector<TObjXQ*>& coches,
                    const std::vector<TGroupe*>& groupes, const QString& texte, const QString& repere,
                    bool* erreur = nullptr);
// "Tout lister": tout and every object offered; then the common end.
TListeAff ReponseToutLister(const TDemandeListe& demande, const std::vector<TObjXQ*>& offerts,
                            const QString& repere);
// The common end: with UnSeul more than one object empties the table; a non-empty answer with
// selSup 1 makes the chosen frame current (the general frame for "général").
void TerminerReponse(const TDemandeListe& demande, TListeAff& reponse, const QString& repere);

// The choice, through the window. The headless default answers "Tout lister".
TListeAff DemanderListe2(QChar NBACTP, const QString& tit, bool UnSeul, quint8 selSup, bool GrpSeul,
                         const QString& liste);
TListeAff DemanderListe3(QChar NBACTP, const QString& tit, const QString& liste, bool UnSeul, quint8 selSup,
                         bool GrpSeul);
using TProcDemanderListe = std::function<TListeAff(const TDemandeListe& demande)>;
TProcDemanderListe FixerProcDemanderListe(TProcDemanderListe proc);
// The headless answer: ReponseToutLister over every object offered, the frame unchanged.
TListeAff ReponseParDefaut(const TDemandeListe& demande);

// Module start and end: the headless chooser.
void Initialiser();
void Liberer();

} // namespace UDefList
