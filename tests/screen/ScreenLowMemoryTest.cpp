// The screen's and windows' allocating operations stepped through every free room from
// nothing up to what they need: windows made, captured, reshaped, merged and swapped, the
// screen scrolled, and formatted lines printed. Each run is either the whole result or the
// outcome a short heap has by their rules, cells compared, with every heap block accounted
// for.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "tests/LowMemory.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

using Outcome = LowMemoryOutcome;

constexpr Word Blank = 0x0700;  // character 0 in light grey on black

// Every screen cell different: the character names the column, the attribute the row.
Word Pattern(int Column, int Row) {
  return CellWord(static_cast<Byte>(0x20 + Column), static_cast<Byte>(Row));
}

struct Rect {
  int X1, Y1, X2, Y2;
  bool Holds(int X, int Y) const { return X >= X1 && X <= X2 && Y >= Y1 && Y <= Y2; }
  bool operator==(const Rect&) const = default;
};

using Cells = std::vector<Word>;

Word ScreenCell(int X, int Y) { return CellWord(Pc().CharAt(X, Y), Pc().AttrAt(X, Y)); }

void SetScreenCell(int X, int Y, Word W) {
  Byte* P = Pc().VideoMemory() + ((Y - 1) * 80 + (X - 1)) * 2;
  P[0] = static_cast<Byte>(W & 0xFF);
  P[1] = static_cast<Byte>(W >> 8);
}

void PaintPattern() {
  for (int Y = 1; Y <= 25; ++Y)
    for (int X = 1; X <= 80; ++X) SetScreenCell(X, Y, Pattern(X, Y));
}

// The screen as cells, row after row.
Cells Screen() {
  Cells C;
  for (int Y = 1; Y <= 25; ++Y)
    for (int X = 1; X <= 80; ++X) C.push_back(ScreenCell(X, Y));
  return C;
}

// The screen as Want(X, Y) says it must be.
bool ScreenIs(const std::function<Word(int, int)>& Want) {
  for (int Y = 1; Y <= 25; ++Y)
    for (int X = 1; X <= 80; ++X)
      if (ScreenCell(X, Y) != Want(X, Y)) return false;
  return true;
}

Rect BoundsOf(const WindowObjectType& W) {
  Byte X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  W.GetBounds(X1, Y1, X2, Y2);
  return {X1, Y1, X2, Y2};
}

// A window's buffer as Want(X, Y) says it must be, in its own bounds.
bool WindowIs(WindowObjectType& W, Rect R, const std::function<Word(int, int)>& Want) {
  if (!W.HasBuffer() || !(BoundsOf(W) == R)) return false;
  for (int Y = R.Y1; Y <= R.Y2; ++Y)
    for (int X = R.X1; X <= R.X2; ++X) {
      const auto BX = static_cast<Byte>(X), BY = static_cast<Byte>(Y);
      if (CellWord(W.CharAt(BX, BY), W.AttrAt(BX, BY)) != Want(X, Y)) return false;
    }
  return true;
}

// A window without a buffer that kept the rectangle it was given, as a short heap leaves it.
bool BoundsWithoutBuffer(const WindowObjectType& W, Rect R) {
  return ObjectType::IsValid(&W) && !W.HasBuffer() && BoundsOf(W) == R && ScreenError;
}

// Two windows and the screen as the operation found them.
struct Windows {
  WindowObjectType W;
  WindowObjectType Other;
  Cells Before;
  std::vector<Byte> BufferBefore;
  Rect BoundsBefore{};
  ~Windows() {
    for (WindowObjectType* P : {&W, &Other})
      if (ObjectType::IsValid(P) && P->HasBuffer()) P->Done();
  }
  void Mark() {
    Before = Screen();
    BoundsBefore = BoundsOf(W);
    BufferBefore.clear();
    if (W.HasBuffer()) {
      const Byte* B =
          W.CharAddress(static_cast<Byte>(BoundsBefore.X1), static_cast<Byte>(BoundsBefore.Y1));
      BufferBefore.assign(B, B + W.BufferSize());
    }
    ScreenError = false;
  }
  // The window and the screen exactly as marked, and the refusal reported.
  bool Unchanged() {
    if (!ScreenError || Screen() != Before || !(BoundsOf(W) == BoundsBefore)) return false;
    if (!W.HasBuffer()) return BufferBefore.empty();
    const Byte* B =
        W.CharAddress(static_cast<Byte>(BoundsBefore.X1), static_cast<Byte>(BoundsBefore.Y1));
    return std::vector<Byte>(B, B + W.BufferSize()) == BufferBefore;
  }
};

std::unique_ptr<Windows> Captured(Rect R) {
  auto O = std::make_unique<Windows>();
  O->W.InitCapture(static_cast<Byte>(R.X1), static_cast<Byte>(R.Y1), static_cast<Byte>(R.X2),
                   static_cast<Byte>(R.Y2));
  return O;
}

class ScreenLowMemoryTest : public OnMachine {
 protected:
  ScreenLowMemoryTest() { PaintPattern(); }

  template <class Setup, class Operation, class Judge>
  void Step(Setup S, Operation O, Judge J, LowMemoryOptions Options = {}) {
    ExpectEveryRoomSound(PC.Heap(), S, O, J, Options);
  }
};

const Rect Small{10, 5, 30, 8};
// What the screen shows in Small when a window swaps its copy of the pattern there.
constexpr Word SwapMark = CellWord('X', 0x4F);

TEST_F(ScreenLowMemoryTest, init_rect_without_room_keeps_its_rectangle_without_a_buffer) {
  Step(
      [] {
        auto O = std::make_unique<Windows>();
        O->Mark();
        return O;
      },
      [](Windows& O) { O.W.InitRect(10, 5, 30, 8); },
      [](Windows& O) {
        if (Screen() != O.Before) return Outcome::Wrong;
        if (WindowIs(O.W, Small, [](int, int) { return Blank; })) return Outcome::Full;
        return BoundsWithoutBuffer(O.W, Small) ? Outcome::Stopped : Outcome::Wrong;
      });
}

TEST_F(ScreenLowMemoryTest, init_capture_without_room_keeps_its_rectangle_without_a_buffer) {
  Step(
      [] {
        auto O = std::make_unique<Windows>();
        O->Mark();
        return O;
      },
      [](Windows& O) { O.W.InitCapture(10, 5, 30, 8); },
      [](Windows& O) {
        if (Screen() != O.Before) return Outcome::Wrong;
        if (WindowIs(O.W, Small, Pattern)) return Outcome::Full;
        return BoundsWithoutBuffer(O.W, Small) ? Outcome::Stopped : Outcome::Wrong;
      });
}

// Capture tests the room for the new rectangle clipped to the old one first and then
// refuses with nothing changed; a test that passes but a buffer that still cannot be had
// leaves the new rectangle without a buffer.
TEST_F(ScreenLowMemoryTest, capture_without_room_changes_nothing_or_keeps_the_new_rectangle) {
  const Rect New{20, 6, 40, 10};
  Step(
      [] {
        auto O = Captured(Small);
        O->Mark();
        return O;
      },
      [](Windows& O) { O.W.Capture(20, 6, 40, 10); },
      [New](Windows& O) {
        if (Screen() != O.Before) return Outcome::Wrong;
        if (WindowIs(O.W, New, Pattern)) return Outcome::Full;
        if (O.Unchanged()) return Outcome::Refused;
        return BoundsWithoutBuffer(O.W, New) ? Outcome::Stopped : Outcome::Wrong;
      });
}

TEST_F(ScreenLowMemoryTest, reshape_without_room_keeps_the_window_or_its_new_rectangle) {
  const Rect New{20, 6, 40, 10};
  Step(
      [] {
        auto O = Captured(Small);
        O->Mark();
        return O;
      },
      [](Windows& O) { O.W.Reshape(20, 6, 40, 10); },
      [New](Windows& O) {
        if (WindowIs(O.W, New,
                     [](int X, int Y) { return Small.Holds(X, Y) ? Pattern(X, Y) : Blank; }))
          return Outcome::Full;
        if (O.Unchanged()) return Outcome::Refused;
        return BoundsWithoutBuffer(O.W, New) ? Outcome::Stopped : Outcome::Wrong;
      });
}

TEST_F(ScreenLowMemoryTest, merge_without_room_keeps_the_window_or_its_new_rectangle) {
  const Rect First{1, 1, 10, 5};
  const Rect Second{5, 3, 20, 12};
  const Rect Union{1, 1, 20, 12};
  Step(
      [First, Second] {
        auto O = Captured(First);
        O->Other.InitCapture(static_cast<Byte>(Second.X1), static_cast<Byte>(Second.Y1),
                             static_cast<Byte>(Second.X2), static_cast<Byte>(Second.Y2));
        O->Mark();
        return O;
      },
      [](Windows& O) { O.W.MergeWindow(&O.Other); },
      [First, Second, Union](Windows& O) {
        if (!WindowIs(O.Other, Second, Pattern)) return Outcome::Wrong;
        if (WindowIs(O.W, Union, [First, Second](int X, int Y) {
              return First.Holds(X, Y) || Second.Holds(X, Y) ? Pattern(X, Y) : Blank;
            }))
          return Outcome::Full;
        if (O.Unchanged()) return Outcome::Refused;
        return BoundsWithoutBuffer(O.W, Union) ? Outcome::Stopped : Outcome::Wrong;
      });
}

TEST_F(ScreenLowMemoryTest, swap_region_without_room_for_the_copy_changes_nothing) {
  Step(
      [] {
        // Each run starts from the pattern: a swap of the run before left its mark there.
        PaintPattern();
        auto O = Captured(Small);
        for (int Y = Small.Y1; Y <= Small.Y2; ++Y)
          for (int X = Small.X1; X <= Small.X2; ++X) SetScreenCell(X, Y, SwapMark);
        O->Mark();
        return O;
      },
      [](Windows& O) { O.W.SwapRegion(10, 5, 30, 8, 40, 15); },
      [](Windows& O) {
        const Rect To{40, 15, 60, 18};
        const bool Swapped =
            ScreenIs([&O, To](int X, int Y) {
              return To.Holds(X, Y) ? Pattern(X - 30, Y - 10)
                                    : O.Before[static_cast<std::size_t>((Y - 1) * 80 + X - 1)];
            }) &&
            WindowIs(O.W, Small, [](int, int) { return SwapMark; });
        if (Swapped && !ScreenError) return Outcome::Full;
        return O.Unchanged() ? Outcome::Refused : Outcome::Wrong;
      });
}

// The screen as Scroll leaves it: moved by N in Direction inside R, the strip filled; or,
// when the move could not be had, only the strip filled.
Word Scrolled(int X, int Y, Rect R, int N, int Direction, Byte A, bool Moved) {
  if (!R.Holds(X, Y)) return Pattern(X, Y);
  const Word Fill = CellWord(0, A);
  switch (Direction) {
    case 0:
      if (Y > R.Y2 - N) return Fill;
      return Moved ? Pattern(X, Y + N) : Pattern(X, Y);
    case 1:
      if (Y < R.Y1 + N) return Fill;
      return Moved ? Pattern(X, Y - N) : Pattern(X, Y);
    case 2:
      if (X > R.X2 - N) return Fill;
      return Moved ? Pattern(X + N, Y) : Pattern(X, Y);
    default:
      if (X < R.X1 + N) return Fill;
      return Moved ? Pattern(X - N, Y) : Pattern(X, Y);
  }
}

// Scroll moves through a temporary window on the heap: without it nothing moves, the strip
// is still filled and the refusal is reported.
TEST_F(ScreenLowMemoryTest, scroll_without_room_fills_the_strip_and_moves_nothing) {
  struct Detached {
    ScreenObjectType S;
    ~Detached() { S.Done(); }
  };
  struct Case {
    Rect R;
    Byte N;
    Byte Direction;
  };
  for (const Case C :
       {Case{{5, 5, 20, 10}, 2, 0}, Case{{5, 5, 20, 10}, 1, 1}, Case{{5, 5, 20, 10}, 3, 2},
        Case{{60, 20, 80, 25}, 2, 3}, Case{{1, 1, 80, 25}, 1, 0}}) {
    SCOPED_TRACE(C.Direction);
    Step(
        [] {
          PaintPattern();
          auto O = std::make_unique<Detached>();
          O->S.Init();
          ScreenError = false;
          return O;
        },
        [C](Detached& O) {
          if (C.R == Rect{1, 1, 80, 25})
            O.S.ScrollScreen(C.N, 0x1F, C.Direction);
          else
            O.S.Scroll(static_cast<Byte>(C.R.X1), static_cast<Byte>(C.R.Y1),
                       static_cast<Byte>(C.R.X2), static_cast<Byte>(C.R.Y2), C.N, 0x1F,
                       C.Direction);
        },
        [C](Detached&) {
          if (!ScreenError && ScreenIs([C](int X, int Y) {
                return Scrolled(X, Y, C.R, C.N, C.Direction, 0x1F, true);
              }))
            return Outcome::Full;
          return ScreenError && ScreenIs([C](int X, int Y) {
                   return Scrolled(X, Y, C.R, C.N, C.Direction, 0x1F, false);
                 })
                     ? Outcome::Stopped
                     : Outcome::Wrong;
        });
  }
}

// A formatted line is laid out by a string object, whose 32 bytes of delimiters are taken
// unchecked: a heap without them ends the program with run-time error 203.
TEST_F(ScreenLowMemoryTest, a_formatted_line_without_room_for_its_string_object_is_error_203) {
  struct Targets {
    ScreenObjectType S;
    WindowObjectType W;
    ~Targets() {
      S.Done();
      W.Done();
    }
  };
  LowMemoryOptions Forked;
  Forked.Forked = true;
  Forked.RunError203Allowed = true;
  for (const bool InWindow : {false, true}) {
    SCOPED_TRACE(InWindow ? "window" : "screen");
    Step(
        [] {
          auto O = std::make_unique<Targets>();
          O->S.Init();
          O->W.InitRect(1, 1, 40, 3);
          return O;
        },
        [InWindow](Targets& O) {
          ScreenObjectType& T = InWindow ? O.W : O.S;
          T.PrintFormattedAt(5, 2, "@R@@14:1@Total");
        },
        [InWindow](Targets& O) {
          // Laid out right-aligned in the 75 columns from 5 to the last but one; in the window
          // of 40 columns the line goes on at its left edge, so it ends on row 3.
          const bool Written = InWindow ? O.W.CharAt(35, 3) == 'T' && O.W.CharAt(39, 3) == 'l' &&
                                              O.W.AttrAt(39, 3) == 0x1E
                                        : O.S.CharAt(75, 2) == 'T' && O.S.CharAt(79, 2) == 'l' &&
                                              O.S.AttrAt(79, 2) == 0x1E;
          return Written ? Outcome::Full : Outcome::Wrong;
        },
        Forked);
  }
}

}  // namespace
