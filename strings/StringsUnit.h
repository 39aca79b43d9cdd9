#pragma once
// The strings unit's start-up, the first of the toolbox's: builds the case tables.

namespace toolbox {

void StartStringsUnit();

}  // namespace toolbox
