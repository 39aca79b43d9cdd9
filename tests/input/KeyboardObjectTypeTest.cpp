/*
 * Polls the keyboard object on a simulated machine and reads the machine's per-function call
 * counts to learn which status function each poll went through.
 */
#include "input/KeyboardObjectType.h"

#include <gtest/gtest.h>

#include "tests/OnMachine.h"

using namespace toolbox;

using KeyboardObjectTypeTest = OnMachine;

TEST_F(KeyboardObjectTypeTest, key_pressed_leaves_the_key_waiting) {
  KeyboardObjectType K;
  K.Init();
  EXPECT_FALSE(K.KeyPressed());
  PC.Keyboard().Type(platform::Keys::Enter);
  EXPECT_TRUE(K.KeyPressed());
  EXPECT_TRUE(K.KeyPressed());
  EXPECT_EQ(PC.Keyboard().Count(), 1);
  // Three polls make three status calls, so no answer is cached, and the typed key is still queued
  // because asking does not take it.
  EXPECT_EQ(PC.Keyboard().Calls(0x01), 3);
  K.Done();
}

TEST_F(KeyboardObjectTypeTest, enhanced_keyboard_uses_status_function_11h) {
  EnhancedKeyboard = true;
  KeyboardObjectType K;
  K.Init();
  EXPECT_FALSE(K.KeyPressed());
  PC.Keyboard().Type(platform::Keys::Escape);
  EXPECT_TRUE(K.KeyPressed());
  EXPECT_EQ(PC.Keyboard().Calls(0x11), 2);
  EXPECT_EQ(PC.Keyboard().Calls(0x01), 0);
  EXPECT_EQ(PC.Keyboard().Count(), 1);
}

TEST_F(KeyboardObjectTypeTest, start_up_constructs_the_global_keyboard) {
  StartKeyboardUnit();
  EXPECT_TRUE(ObjectType::IsValid(&Keyboard));
}
