#pragma once
// The unit-wide settings and error flags that a program can change, put back to the values
// they have at program start, for the tests and the fuzz harnesses alike.

#include "containers/CollectionObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"
#include "screen/ScreenSettings.h"

using namespace toolbox;

inline void ResetUnitSettings() {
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
