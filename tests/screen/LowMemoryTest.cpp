// The screen and window operations that take heap memory, run with the heap leaving every
// byte count free from none up to a little past what the operation needs: each run ends in
// the operation's full result, or in Error with the screen and the windows as they were
// (cells compared), never in a part done and reported as done; no heap block is left over.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "io/MemoryBlockObjectType.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "tests/OnMachine.h"
#include "tests/screen/PointerCheck.h"

using namespace toolbox;

namespace {

using screen_test::ImageOf;
using screen_test::VideoImage;

// Every screen cell different: the character names the column, the attribute the row.
Word Pattern(int Column, int Row) {
  return CellWord(static_cast<Byte>(0x20 + Column), static_cast<Byte>(Row));
}
// Another picture, so that a capture taken after it is painted can be told from one before.
Word Stripes(int Column, int Row) {
  return CellWord(static_cast<Byte>('a' + (Column + Row) % 26), static_cast<Byte>(0x40 + Column));
}

struct Rect {
  int X1, Y1, X2, Y2;
};

// What a window shows from outside: rectangle, buffer and cells, and the screen state it
// carries (cursor field and attribute).
struct WindowState {
  Byte X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool HasBuffer = false;
  std::vector<Byte> Cells;
  Byte X = 0, Y = 0, Attr = 0;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

std::ostream& operator<<(std::ostream& Out, const WindowState& W) {
  Out << "(" << int{W.X1} << "," << int{W.Y1} << ")-(" << int{W.X2} << "," << int{W.Y2} << ") ";
  if (!W.HasBuffer) return Out << "without a buffer";
  Out << W.Cells.size() << " bytes, first cells";
  for (std::size_t I = 0; I < W.Cells.size() && I < 8; I += 2)
    Out << " " << int{W.Cells[I]} << "/" << int{W.Cells[I + 1]};
  return Out;
}

WindowState WindowStateOf(WindowObjectType& W) {
  WindowState S;
  W.GetBounds(S.X1, S.Y1, S.X2, S.Y2);
  S.HasBuffer = W.HasBuffer();
  if (S.HasBuffer) {
    const Byte* First = W.CharAddress(S.X1, S.Y1);
    S.Cells.assign(First, First + W.BufferSize());
  }
  S.X = W.GetX();
  S.Y = W.GetY();
  S.Attr = W.GetAttr();
  return S;
}

// The objects an operation works on; which of them are constructed is up to the case.
struct Objects {
  ScreenObjectType Screen;
  WindowObjectType W;
  WindowObjectType Other;
  bool HasW = false;
  bool HasOther = false;
};

struct State {
  VideoImage Video{};
  WindowState W, Other;
  Byte X = 0, Y = 0, Attr = 0;  // the screen object's
  std::size_t Blocks = 0;
};

// How much memory a case's operation is sure to succeed with: none at all, one block of a
// number of bytes (the toolbox's own test), or not said (more than one block).
constexpr int Always = 0;
constexpr int Unsaid = -1;

struct Case {
  const char* Rule;
  std::function<void(Objects&)> Setup;
  std::function<void(Objects&)> Run;
  int Needs;
  // The state a refusal leaves, from the one before; unchanged unless said.
  std::function<void(State&)> Refused = nullptr;
};

class LowMemoryTest : public OnMachine {
 protected:
  void Paint(Word (*Picture)(int, int)) {
    for (int Row = 1; Row <= 25; ++Row)
      for (int Column = 1; Column <= 80; ++Column) {
        Byte* P = PC.VideoMemory() + screen_test::ByteOf({Column, Row});
        P[0] = static_cast<Byte>(Picture(Column, Row) & 0xFF);
        P[1] = static_cast<Byte>(Picture(Column, Row) >> 8);
      }
  }

  State StateOf(Objects& O) {
    State S;
    S.Video = ImageOf(PC);
    if (O.HasW) S.W = WindowStateOf(O.W);
    if (O.HasOther) S.Other = WindowStateOf(O.Other);
    S.X = O.Screen.GetX();
    S.Y = O.Screen.GetY();
    S.Attr = O.Screen.GetAttr();
    S.Blocks = PC.Heap().Blocks();
    return S;
  }

  static void Finish(Objects& O) {
    if (O.HasW) O.W.Done();
    if (O.HasOther) O.Other.Done();
    O.Screen.Done();
  }

  // The objects of the case on the patterned screen, with memory enough.
  void Prepare(const Case& C, Objects& O) {
    Paint(Pattern);
    O.Screen.Init();
    C.Setup(O);
  }

  // Leaves Free bytes of the heap free.
  void LeaveFree(std::size_t Free) {
    PC.Heap().SetLimit(PC.Heap().Limit() - PC.Heap().MemAvail() + Free);
  }

  static void ExpectSame(const State& Got, const State& Wanted, const char* What) {
    EXPECT_TRUE(Got.Video == Wanted.Video) << What << ": the screen's cells";
    EXPECT_EQ(Got.W, Wanted.W) << What << ": the window";
    EXPECT_EQ(Got.Other, Wanted.Other) << What << ": the other window";
    EXPECT_EQ(Got.X, Wanted.X) << What;
    EXPECT_EQ(Got.Y, Wanted.Y) << What;
    EXPECT_EQ(Got.Attr, Wanted.Attr) << What;
    EXPECT_EQ(Got.Blocks, Wanted.Blocks) << What << ": heap blocks";
  }

  // Steps the free memory from none up until the operation succeeds and 64 bytes on; every
  // run ends as the one with plenty of memory, or refused with nothing changed.
  void Step(const Case& C) {
    SCOPED_TRACE(C.Rule);
    const std::size_t Plenty = PC.Heap().Limit();
    const std::size_t BlocksAtStart = PC.Heap().Blocks();
    // A case stops at its first failing run; the next case still runs.
    const auto Failures = [] {
      return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    const int FailuresAtStart = Failures();

    State Full;
    {
      Objects O;
      Prepare(C, O);
      ScreenError = false;
      C.Run(O);
      ASSERT_FALSE(ScreenError) << "with memory enough the operation succeeds";
      Full = StateOf(O);
      Finish(O);
    }

    std::size_t FirstSuccess = 0;
    bool Succeeded = false;
    int Refusals = 0;
    for (std::size_t Free = 0; !Succeeded || Free <= FirstSuccess + 64; ++Free) {
      SCOPED_TRACE("bytes free: " + std::to_string(Free));
      ASSERT_LT(Free, 10000u) << "the operation never succeeded";
      Objects O;
      Prepare(C, O);
      const State Before = StateOf(O);
      ScreenError = false;
      LeaveFree(Free);
      const bool Sure =
          C.Needs == Always ||
          (C.Needs > 0 && MemoryBlockObjectType::CanAllocate(static_cast<Word>(C.Needs)));
      C.Run(O);
      PC.Heap().SetLimit(Plenty);
      const State After = StateOf(O);
      if (ScreenError) {
        ++Refusals;
        EXPECT_FALSE(Sure) << "refused although the heap could hold what it needs";
        EXPECT_FALSE(Succeeded) << "refused with more memory than a run that succeeded";
        State Wanted = Before;
        if (C.Refused) C.Refused(Wanted);
        ExpectSame(After, Wanted, "refused");
      } else {
        if (!Succeeded) FirstSuccess = Free;
        Succeeded = true;
        ExpectSame(After, Full, "done");
      }
      Finish(O);
      EXPECT_EQ(PC.Heap().Blocks(), BlocksAtStart) << "every block given back";
      if (Failures() > FailuresAtStart) return;
    }
    EXPECT_EQ(Refusals > 0, C.Needs != Always) << "refused when there is no memory at all";
  }
};

void CaptureAt(WindowObjectType& W, Rect R) {
  W.InitCapture(static_cast<Byte>(R.X1), static_cast<Byte>(R.Y1), static_cast<Byte>(R.X2),
                static_cast<Byte>(R.Y2));
}

// The strip a scroll of Area by N in Direction uncovers, filled with character 0 in A.
std::function<void(State&)> FillsStrip(Rect Area, int N, Byte Direction, Byte A) {
  Rect Strip = Area;
  switch (Direction) {
    case 0:
      Strip.Y1 = Area.Y2 - N + 1;
      break;
    case 1:
      Strip.Y2 = Area.Y1 + N - 1;
      break;
    case 2:
      Strip.X1 = Area.X2 - N + 1;
      break;
    default:
      Strip.X2 = Area.X1 + N - 1;
      break;
  }
  return [=](State& S) {
    for (int Row = Strip.Y1; Row <= Strip.Y2; ++Row)
      for (int Column = Strip.X1; Column <= Strip.X2; ++Column) {
        const std::size_t At = screen_test::ByteOf({Column, Row});
        S.Video[At] = 0;
        S.Video[At + 1] = A;
      }
  };
}

}  // namespace

TEST_F(LowMemoryTest, window_operations_end_done_or_refused_with_nothing_changed) {
  // A window over the 10 x 4 cells (10, 5)-(19, 8), taken from the patterned screen, and
  // the screen then painted with stripes.
  const auto Small = [this](Objects& O) {
    CaptureAt(O.W, {10, 5, 19, 8});
    O.HasW = true;
    Paint(Stripes);
  };
  const auto None = [](Objects&) {};
  const Case Cases[] = {
      {"init capture of 21 x 4 cells", None,
       [](Objects& O) {
         CaptureAt(O.W, {10, 5, 30, 8});
         O.HasW = true;
       },
       21 * 4 * 2,
       // The window is made, without a buffer.
       [](State& S) { S.W = {10, 5, 30, 8, false, {}, 1, 1, 0x07}; }},
      {"init capture of the whole screen", None,
       [](Objects& O) {
         CaptureAt(O.W, {1, 1, 80, 25});
         O.HasW = true;
       },
       80 * 25 * 2, [](State& S) { S.W = {1, 1, 80, 25, false, {}, 1, 1, 0x07}; }},
      {"capture of the same rectangle takes no memory", Small,
       [](Objects& O) { O.W.Capture(10, 5, 19, 8); }, Always},
      {"capture of a rectangle of the same size elsewhere takes no memory", Small,
       [](Objects& O) { O.W.Capture(50, 15, 59, 18); }, Always},
      {"capture growing to the whole screen", Small, [](Objects& O) { O.W.Capture(1, 1, 80, 25); },
       80 * 25 * 2},
      {"capture growing to an overlapping rectangle", Small,
       [](Objects& O) { O.W.Capture(15, 6, 40, 12); }, 26 * 7 * 2},
      {"capture shrinking", Small, [](Objects& O) { O.W.Capture(12, 6, 15, 7); }, 4 * 2 * 2},
      {"reshape growing to 36 x 10", Small, [](Objects& O) { O.W.Reshape(5, 3, 40, 12); },
       36 * 10 * 2},
      {"reshape shrinking", Small, [](Objects& O) { O.W.Reshape(12, 6, 15, 7); }, 4 * 2 * 2},
      {"reshape to a rectangle apart", Small, [](Objects& O) { O.W.Reshape(50, 15, 60, 20); },
       11 * 6 * 2},
      {"reshape of a window without a buffer",
       [](Objects& O) {
         O.W.Init();
         O.HasW = true;
       },
       [](Objects& O) { O.W.Reshape(5, 5, 8, 6); }, 4 * 2 * 2},
      {"merge with a window reaching past it",
       [](Objects& O) {
         CaptureAt(O.W, {1, 1, 10, 5});
         O.Other.InitRect(5, 3, 20, 12);
         O.Other.FillScreen('m', 0x6E);
         O.HasW = O.HasOther = true;
       },
       [](Objects& O) { O.W.MergeWindow(&O.Other); }, 20 * 12 * 2},
      {"swap region in place",
       [](Objects& O) {
         CaptureAt(O.W, {10, 5, 20, 8});
         O.W.FillScreen('w', 0x5E);
         O.HasW = true;
       },
       [](Objects& O) { O.W.SwapRegion(10, 5, 20, 8, 10, 5); }, 11 * 4 * 2},
      {"swap region to another place",
       [](Objects& O) {
         CaptureAt(O.W, {10, 5, 20, 8});
         O.W.FillScreen('w', 0x5E);
         O.HasW = true;
       },
       [](Objects& O) { O.W.SwapRegion(10, 5, 20, 8, 40, 15); }, 11 * 4 * 2},
      {"copy to a window of another size",
       [](Objects& O) {
         CaptureAt(O.W, {10, 5, 30, 8});
         CaptureAt(O.Other, {1, 1, 5, 5});
         O.HasW = O.HasOther = true;
       },
       [](Objects& O) { O.W.CopyTo(&O.Other); }, 21 * 4 * 2},
      {"copy to a window of the same size takes no memory",
       [](Objects& O) {
         CaptureAt(O.W, {10, 5, 30, 8});
         CaptureAt(O.Other, {50, 15, 70, 18});
         O.HasW = O.HasOther = true;
       },
       [](Objects& O) { O.W.CopyTo(&O.Other); }, Always},
  };
  for (const auto& C : Cases) Step(C);
}

TEST_F(LowMemoryTest, scrolls_end_done_or_refused_with_only_the_strip_filled) {
  const auto None = [](Objects&) {};
  const Rect Area{10, 5, 30, 15};
  const Rect Whole{1, 1, 80, 25};
  const Case Cases[] = {
      {"scroll up", None, [](Objects& O) { O.Screen.Scroll(10, 5, 30, 15, 3, 0x5B, 0); }, Unsaid,
       FillsStrip(Area, 3, 0, 0x5B)},
      {"scroll down", None, [](Objects& O) { O.Screen.Scroll(10, 5, 30, 15, 3, 0x5B, 1); }, Unsaid,
       FillsStrip(Area, 3, 1, 0x5B)},
      {"scroll left", None, [](Objects& O) { O.Screen.Scroll(10, 5, 30, 15, 4, 0x5B, 2); }, Unsaid,
       FillsStrip(Area, 4, 2, 0x5B)},
      {"scroll right", None, [](Objects& O) { O.Screen.Scroll(10, 5, 30, 15, 4, 0x5B, 3); }, Unsaid,
       FillsStrip(Area, 4, 3, 0x5B)},
      {"scroll screen up one row", None, [](Objects& O) { O.Screen.ScrollScreen(1, 0x07, 0); },
       Unsaid, FillsStrip(Whole, 1, 0, 0x07)},
      {"scroll screen down one row", None, [](Objects& O) { O.Screen.ScrollScreen(1, 0x07, 1); },
       Unsaid, FillsStrip(Whole, 1, 1, 0x07)},
  };
  for (const auto& C : Cases) Step(C);
}
