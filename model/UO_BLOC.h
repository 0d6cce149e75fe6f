#pragma once

class TBloc;

// Blocks: pieces of structure described once and inserted many times.
namespace UO_BLOC {

// The block being described; nil outside blocks. Every new model object records it.
extern TBloc* BlocCourant;

} // namespace UO_BLOC
