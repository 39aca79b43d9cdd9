// The string object's allocations stepped through every free room: its delimiter set, taken
// when it is made, and an owned text, taken when it is set, are both unchecked, so a heap
// without them ends the program with run-time error 203 and any room with them gives the
// whole result. Each run is forked.

#include <gtest/gtest.h>

#include <memory>

#include "strings/StringObjectType.h"
#include "tests/LowMemory.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

using Outcome = LowMemoryOutcome;

// A descendant that owns its text, as SetText needs.
class OwnedText : public StringObjectType {
 public:
  void InitOwned() {
    Init(nullptr);
    Borrowed = false;
  }
};

struct Objects {
  ShortString Line{"@R@text"};
  OwnedText S;
  bool Made = false;
  ~Objects() {
    if (Made) S.Done();
  }
};

class StringLowMemoryTest : public OnMachine {
 protected:
  // Every room gives the whole result or run-time error 203, and the latter is seen exactly
  // when the operation takes a block.
  template <class Setup, class Operation, class Judge>
  void Step(Setup S, Operation O, Judge J, bool Allocates = true) {
    LowMemoryOptions Forked;
    Forked.Forked = true;
    Forked.RunError203Allowed = true;
    const LowMemoryReport R = StepFreeRoom(PC.Heap(), S, O, J, Forked);
    EXPECT_TRUE(R.Faults.empty()) << R;
    EXPECT_TRUE(R.Reached) << R;
    EXPECT_EQ(R.RunErrors > 0, Allocates) << R;
  }
};

TEST_F(StringLowMemoryTest, init_without_room_for_the_delimiters_is_error_203) {
  Step([] { return std::make_unique<Objects>(); },
       [](Objects& O) {
         O.S.Init(&O.Line);
         O.Made = true;
       },
       [](Objects& O) {
         return O.S.HasText() && O.S.GetAlignment() != 0 &&
                        O.S.GetPlainText() == ShortString("text")
                    ? Outcome::Full
                    : Outcome::Wrong;
       });
}

TEST_F(StringLowMemoryTest, setting_an_owned_text_without_room_for_it_is_error_203) {
  // Shorter, as long and longer than the text held: the same length is copied over, and a
  // shorter text fits where the old one is given back, so only the longer one can fail.
  for (const char* Next : {"ab", "0123456789", "a much longer text than before"}) {
    SCOPED_TRACE(Next);
    const bool Longer = ShortString(Next).Length() > 10;
    Step(
        [] {
          auto O = std::make_unique<Objects>();
          O->S.InitOwned();
          O->Made = true;
          O->S.SetText("held text!");
          return O;
        },
        [Next](Objects& O) { O.S.SetText(ShortString(Next)); },
        [Next](Objects& O) {
          return O.S.GetPlainText() == ShortString(Next) ? Outcome::Full : Outcome::Wrong;
        },
        Longer);
  }
}

}  // namespace
