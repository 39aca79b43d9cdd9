#pragma once
// The streams unit's start-up: constructs the global Speaker. It runs after the strings
// unit's and before the object core's.

namespace toolbox {

void StartStreamsUnit();

}  // namespace toolbox
