/*
 * Replays input events on a fresh machine through Deliver, then reads the mouse driver and the
 * keyboard buffer to see what arrived. Each mouse case lists its events and the state expected
 * after the last one. Events give cells counted from 1, while the driver's release record is in
 * points of 8 per cell counted from 0, so a release in cell (7, 4) is recorded at (48, 24).
 */
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Machine.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::InputEvent;
using platform::Machine;
using platform::MouseDriver;
using Type = InputEvent::Type;

namespace {

struct DeliverCase {
  const char* Name;
  std::vector<InputEvent> Events;
  // One bit per button: 2 means that button 1 alone is held.
  Word Buttons;                    // held afterwards
  MouseDriver::Point Cell;         // the pointer's cell afterwards
  Word Presses[3], Releases[3];    // counts by driver button
  MouseDriver::Point LastRelease;  // of the left button, in driver points
};

TEST(InputEventDeliver, DrivesTheMouseDriversHardwareSide) {
  // The third value of an event is the button, with -1 for none. In the missed-release case the
  // move with -1 releases both held buttons, and the record shows the move's cell (5, 6) as (32,
  // 40).
  const DeliverCase Cases[] = {
      {"a move", {{Type::Move, 0, -1, 10, 5}}, 0, {10, 5}, {}, {}, {}},
      {"a press and its release elsewhere",
       {{Type::Press, 0, 0, 3, 4}, {Type::Move, 0, 0, 6, 4}, {Type::Release, 0, 0, 7, 4}},
       0,
       {7, 4},
       {1, 0, 0},
       {1, 0, 0},
       {48, 24}},
      {"a release that names no button lets every one go",
       {{Type::Press, 0, 0, 2, 2}, {Type::Press, 0, 2, 2, 2}, {Type::Release, 0, -1, 9, 9}},
       0,
       {9, 9},
       {1, 0, 1},
       {1, 0, 1},
       {64, 64}},
      {"a move with none held: a missed release has happened, at the move",
       {{Type::Press, 0, 1, 2, 2}, {Type::Press, 0, 0, 2, 2}, {Type::Move, 0, -1, 5, 6}},
       0,
       {5, 6},
       {1, 1, 0},
       {1, 1, 0},
       {32, 40}},
      {"a move with one held keeps it down",
       {{Type::Press, 0, 1, 2, 2}, {Type::Move, 0, 1, 5, 6}},
       2,
       {5, 6},
       {0, 1, 0},
       {},
       {}},
  };
  for (const DeliverCase& C : Cases) {
    Machine M;
    for (const InputEvent& E : C.Events) Deliver(M, E);
    const MouseDriver& D = M.Mouse();
    EXPECT_EQ(D.ButtonState(), C.Buttons) << C.Name;
    EXPECT_EQ(D.PointerCell(), C.Cell) << C.Name;
    for (int B = 0; B < 3; ++B) {
      EXPECT_EQ(D.PressRecord(B).Count, C.Presses[B]) << C.Name << " button " << B;
      EXPECT_EQ(D.ReleaseRecord(B).Count, C.Releases[B]) << C.Name << " button " << B;
    }
    EXPECT_EQ(D.ReleaseRecord(0).Last, C.LastRelease) << C.Name;
  }
}

TEST(InputEventDeliver, KeysGoToTheBufferUntilItIsFull) {
  Machine M;
  for (int I = 0; I < 20; ++I) Deliver(M, {Type::Key, static_cast<Word>(0x1E61 + I)});
  EXPECT_EQ(M.Keyboard().Count(), platform::KeyboardBuffer::Capacity);
  // The first key is still in front: keys that arrive at a full buffer are dropped and do not push
  // out older ones.
  EXPECT_EQ(M.Keyboard().Peek(), 0x1E61);
}

}  // namespace
