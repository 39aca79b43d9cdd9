#pragma once
// The object core's start-up: constructs the global TypeRegistry, before any unit registers
// a type.

namespace toolbox {

void StartObjectCoreUnit();

}  // namespace toolbox
