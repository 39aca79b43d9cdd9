#include "fuzz/FuzzSupport.h"

#include "app/UnitStartUp.h"
#include "containers/CollectionObjectType.h"
#include "core/RegisterObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"
#include "screen/ScreenSettings.h"

void ResetUnitSettings() {
  MouseVideoMode = 3;
  MousePresent = true;
  MouseVisible = false;
  MouseHideAreaOn = false;
  MouseSpeed = 7;
  MouseDoubleSpeed = 56;
  EnhancedKeyboard = false;
  NoRetraceWait = false;
  ScreenErrorsOff = false;
  ScreenError = false;
  MemoryBlockErrorsOff = false;
  MemoryBlockError = false;
  ContainerErrorsOff = false;
  ContainerError = false;
  StreamCopyBufferSize = 16384;
}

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
