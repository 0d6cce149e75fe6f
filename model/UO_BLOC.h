#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class TElt;
class TElements;
class TGroupes;
class TNoeud;
class TNoeuds;

// Blocks: pieces of structure (nodes, elements, groups) described once and inserted many
// times with shifted numbers and coordinates. While a block is described it is current: new
// nodes, elements and groups go into its own tables.
class TBloc : public TObjXQ
{
public:
    TBloc();
    ~TBloc() override;

    // Kind 1024, the name set, the three tables empty.
    static TBloc* Create(const QString& nom);
    TObjXQ* NouvelObjetNu() const override;

    std::unique_ptr<TNoeuds> NdsBlc;    // owned table: its nodes
    std::unique_ptr<TElements> EltsBlc; // its elements
    std::unique_ptr<TGroupes> GrpsBlc;  // its groups
};

namespace UO_BLOC {

// The blocks by name (prefix "bloc_").
extern TTblONmXQ* Blocs;
// The block being described; nil outside blocks. Every new model object records it.
extern TBloc* BlocCourant;

// The bar definition of the command language (DefinirBarre: number, end nodes, local frame and
// length checks, registration among the elements), which the insertion calls for each copied
// bar with the flag false. The bar module installs UO_Barre::DefinirBarre when it starts.
using TProcDefinirBarre = std::function<void(TElt* barre, qint32 numero, TNoeud* n1, TNoeud* n2, bool flag)>;
extern TProcDefinirBarre ProcDefinirBarre;
// The point of the working frame in the global axes (the language's UA_Repere::CooRepTravEnGen),
// through which the copied nodes are placed; the language folder's start installs it.
extern std::function<TV3R(const TV3R& point)> ProcCooRepTravEnGen;

// Start of the module: the table Blocs, no current block, no bar definition (the bar module's
// start installs it). End: no current block, the table freed (the blocks belong to the registry).
void DemarrerModule();
void ArreterModule();

// Start of an analysis: no current block, Blocs emptied.
void InitialiserBlocs();
// End of an analysis: no current block (the model's tables current again), Blocs emptied; the
// registry frees the blocks.
void ViderBlocs();
// Case-insensitive; nil when none.
TBloc* TrouverBloc(const QString& nom);
TBloc* CreerBloc(const QString& nom, bool rendreCourant);
// The current node, element and group tables become the block's.
void ActiverBloc(TBloc* bloc);
// No current block; the model's tables current again.
void DesactiverBloc();
// A copy of the block: node numbers + incNoeuds at the block's coordinates + translation
// (from the current working frame to global axes), bars numbered + incBarres between the new
// nodes, their numbers added to the copied groups (prefix + group name, or the block's groups
// themselves without prefix). Errors 160, 7 and 8.
void InsererBloc(const QString& nomBloc, const QString& prefixeGroupes, qint32 incNoeuds,
                 const TV3R& translation, qint32 incBarres);

} // namespace UO_BLOC
