#include "fuzz/FuzzSupport.h"

#include "app/UnitStartUp.h"
#include "core/RegisterObjectType.h"

using namespace toolbox;

FuzzMachine::FuzzMachine() {
  ResetUnitSettings();
  // The unit start-ups register every type that stores itself: the ten containers and the
  // screen's two.
  StartUnits();
  StartBlocks = PC.Heap().Blocks();
}

FuzzMachine::~FuzzMachine() {
  if (PC.Heap().Blocks() != StartBlocks) {
    std::fprintf(stderr, "broken rule: the input left %zu heap blocks behind\n",
                 PC.Heap().Blocks() - StartBlocks);
    std::abort();
  }
  ResetUnitSettings();
}
