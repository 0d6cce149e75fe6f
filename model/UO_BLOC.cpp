#include "model/UO_BLOC.h"

namespace UO_BLOC {

TBloc* BlocCourant = nullptr;

} // namespace UO_BLOC
