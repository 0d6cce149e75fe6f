#pragma once

#include <QtGlobal>

#include <vector>

// The dynamic arrays of KQZR.Utils, on their own so that the containers' and the model's headers
// need nothing else of it.
namespace KQZR::Utils {

using ArrayOfPointer = std::vector<void*>;
using ArrayOfInteger = std::vector<qint32>;
using ArrayOfDouble = std::vector<double>;
using ArrayOfByte = std::vector<quint8>;

} // namespace KQZR::Utils
