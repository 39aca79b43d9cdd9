#pragma once
// A fresh emulated PC for each test, made current for the toolbox, with the unit-wide
// settings that tests change put back to their initial values and the strings unit's case
// tables built, as the start-ups after the strings unit find them. When the test ends, every
// heap block it made must have been given back.

#include <gtest/gtest.h>

#include "core/RegisterObjectType.h"
#include "platform/Machine.h"
#include "strings/StringFunctions.h"
#include "tests/HeapGivenBack.h"
#include "tests/UnitSettings.h"

using namespace toolbox;

class OnMachine : public testing::Test {
 protected:
  OnMachine() {
    ResetSettings();
    StartStringsUnit();
  }
  ~OnMachine() override { ResetSettings(); }

  static void ResetSettings() {
    ResetUnitSettings();
    // A registry of its own for each test: records registered by another test are gone.
    TypeRegistry.Init();
  }

  platform::Machine PC;
  platform::UseMachine Current{PC};
  HeapGivenBack HeapCheck{PC.Heap()};
};
