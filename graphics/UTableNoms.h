#pragma once

#include "foundation/KQZR.UtilsVect.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TCustomObjXQ;
class TNoeud;

// The picking names of the drawing: name = table number shl 24 or the 1-based index of the object
// in its table; 0 names nothing. No routine raises: a name outside the tables gives no object.
class TTableNoms
{
public:
    explicit TTableNoms(quint32 numero) : numTbl(numero) {}

    quint32 numTbl;
    std::vector<TCustomObjXQ*> TblNamesObj; // grows by 1024 entries when full
    quint32 NbNamesObj = 0;

    void InitTableNoms();
    // Appends the object and loads its name (0 once the table holds 16,777,215 objects).
    quint32 AjouterObj(TCustomObjXQ* objet);
    // The object of index 1..NbNamesObj, none for 0 or past the count.
    TCustomObjXQ* TrouverObj(quint32 index) const;
};

namespace UTableNoms {

constexpr quint32 IndexMaxi = 0xFFFFFF;

// The object found by the last picking pass and its name.
extern TCustomObjXQ* ObjetFrole;
extern quint32 NomObjetFrole;
// Loads the name as the current OpenGL name: the view's side installs it (glLoadName, or the
// recorded scene); empty without a view.
extern std::function<void(quint32 nom)> ProcChargerNom;

// Creates the three tables if needed, makes table n (1 to 3) current and empties it.
void ChoisirTableNoms(quint32 n);
// Makes table n current without emptying it.
void ActiverTableNoms(quint32 n);
TTableNoms* TableCourante();
// AjouterObj on the current table (name 0 before any table was chosen).
quint32 NommerObjet(TCustomObjXQ* objet);
// Loads name 0 before pieces that must not be picked.
void NommerRien();
TCustomObjXQ* ObjetDuNom(quint32 nom);

// The picking modes of the view: 2 the object under the mouse, 3 a node.
constexpr qint32 ModeObjet = 2;
constexpr qint32 ModeNoeud = 3;
// In node mode a node ranks 2 and anything else is dropped (-1); otherwise a drawing object
// ranks 1 and a model object 0.
qint32 RangObjet(qint32 mode, const TCustomObjXQ* objet);
// The choice among n hit records of a selection buffer of `taille` words: ObjetFrole and
// NomObjetFrole (none for n <= 0 or records past the buffer). Returns ObjetFrole.
TCustomObjXQ* ChoisirObjetTouche(const quint32* buffer, qint32 taille, qint32 n, qint32 mode);

// The counts of a rectangle selection.
struct TComptesSelection
{
    qint32 Noeuds = 0;
    qint32 Barres = 0;
    qint32 ElementsFinis = 0;
    qint32 Maillages = 0;
    // "sélection : %d noeuds, %d barres/poutres, %d élts finis, %d maillages"
    QString Texte() const;
};
// The window position of a node (OpenGL window coordinates, y upwards); false when the
// projection fails.
using TProjectionNoeud = std::function<bool(const TNoeud* noeud, TV2R& fenetre)>;
// The rectangle selection: `fenetre` (dragged left to right) takes what lies wholly inside,
// otherwise what crosses; `valeur` the selection given (false deselects). `modeSelection` holds
// the kinds that may be taken: 1 nodes, 2 or 32 bars and beams, 512 finite elements, 16 meshes.
// Every node's position is stored in its dessN.xyogl. Exceptions are swallowed.
TComptesSelection SelectionnerDansRectangle(bool fenetre, bool valeur, double xmin, double xmax, double ymin,
                                            double ymax, qint32 modeSelection,
                                            const TProjectionNoeud& projeter);

// Start: no table, nothing picked, the tag counter at 3. End: the tables freed.
void DemarrerModule();
void ArreterModule();

} // namespace UTableNoms
