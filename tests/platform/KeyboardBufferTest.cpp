/*
 * Checks the keyboard buffer both through its own methods and through Call, where the function
 * number arrives in the high byte of AX and the answer comes back in the registers. Functions 1
 * and 0x11 leave the key in the buffer, and function 0 removes it.
 */
#include "platform/KeyboardBuffer.h"

#include <gtest/gtest.h>

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::KeyboardBuffer;
using platform::Registers;

TEST(KeyboardBuffer, holds_fifteen_keys_and_drops_the_sixteenth) {
  KeyboardBuffer K;
  for (Word I = 0; I < 15; ++I) EXPECT_TRUE(K.Type(static_cast<Word>(0x1E61 + I)));
  EXPECT_FALSE(K.Type(0x2071));
  EXPECT_EQ(K.Count(), 15);
  EXPECT_EQ(K.Take(), 0x1E61);
  EXPECT_TRUE(K.Type(0x2071)) << "a slot is free again";
  Word Last = 0;
  while (K.HasKey()) Last = K.Take();
  EXPECT_EQ(Last, 0x2071) << "the order is kept across the ring's wrap";
}

TEST(KeyboardBuffer, status_functions_report_without_consuming) {
  for (Word Function : {Word{0x0100}, Word{0x1100}}) {
    KeyboardBuffer K;
    Registers R;
    R.AX = Function;
    K.Call(R);
    EXPECT_TRUE(R.ZeroFlag) << "empty";
    K.Type(platform::Keys::Escape);
    for (int Twice = 0; Twice < 2; ++Twice) {
      // Cleared so that the AX and flag checked below can only come from this call.
      R = {};
      R.AX = Function;
      K.Call(R);
      EXPECT_FALSE(R.ZeroFlag);
      EXPECT_EQ(R.AX, platform::Keys::Escape);
    }
    EXPECT_EQ(K.Count(), 1);
    // One call on the empty buffer and two with a key waiting.
    EXPECT_EQ(K.Calls(static_cast<Byte>(Function >> 8)), 3);
  }
}

TEST(KeyboardBuffer, read_function_takes_the_key) {
  KeyboardBuffer K;
  K.Type(platform::Keys::Enter);
  Registers R;
  R.AX = 0x0000;
  K.Call(R);
  EXPECT_EQ(R.AX, platform::Keys::Enter);
  EXPECT_FALSE(K.HasKey());
}
