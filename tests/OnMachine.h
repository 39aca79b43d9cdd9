#pragma once
// A fresh emulated PC for each test, made current for the toolbox, with the unit-wide
// settings that tests change put back to their initial values and the strings unit's case
// tables built, as the start-ups after the strings unit find them. When the test ends, every
// heap block it made must have been given back.

#include <gtest/gtest.h>

#include "core/RegisterObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"
#include "platform/Machine.h"
#include "screen/ScreenSettings.h"
#include "strings/StringFunctions.h"
#include "tests/HeapGivenBack.h"

class OnMachine : public testing::Test {
 protected:
  OnMachine() {
    ResetSettings();
    StartStringsUnit();
  }
  ~OnMachine() override { ResetSettings(); }

  static void ResetSettings() {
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
    StreamCopyBufferSize = 16384;
    // A registry of its own for each test: records registered by another test are gone.
    TypeRegistry.Init();
  }

  platform::Machine PC;
  platform::UseMachine Current{PC};
  HeapGivenBack HeapCheck{PC.Heap()};
};
