#pragma once
// The colour text screen's geometry, which the mouse's limits and the screen's cells both
// stand on: 80 columns of 25 rows, cells counted from 1.

#include "core/Types.h"

namespace toolbox {

inline constexpr Byte TextColumns = 80;
inline constexpr Byte TextRows = 25;

}  // namespace toolbox
