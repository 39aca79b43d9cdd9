// Random sequences of screen and window operations with coordinates anywhere in a byte,
// edges and corners favoured, some of them with the heap nearly full. Under the sanitizers
// this shows that nothing reads or writes outside video memory, a buffer or an object;
// afterwards every window gives its storage back.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>

#include "input/MouseObjectType.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

class ScreenFuzzTest : public OnMachine {
 protected:
  ScreenFuzzTest() {
    Baseline = PC.Heap().Used();
    Mouse.Init();
    Mouse.Show();
    S.Init();
    for (auto& W : Windows) W.InitCapture(Coordinate(), Coordinate(), Coordinate(), Coordinate());
  }
  ~ScreenFuzzTest() override {
    for (auto& W : Windows) W.Done();
    S.Done();
    Mouse.Done();
  }

  // Mostly the edges of the screen and just past them, else anything a byte holds.
  Byte Coordinate() {
    static constexpr std::array<Byte, 10> Edges = {0, 1, 2, 24, 25, 26, 79, 80, 81, 255};
    switch (Random() % 4) {
      case 0:
        return Edges[Random() % Edges.size()];
      case 1:
        return static_cast<Byte>(Random() % 256);
      default:
        return static_cast<Byte>(1 + Random() % 80);
    }
  }
  Byte Any() { return static_cast<Byte>(Random() % 256); }
  ShortString Text() {
    static constexpr std::array<const char*, 6> Lines = {
        "", "x", "@R@@14:1@Total", "@C@@Yellow:Blue@centred line", "a@@b", "@bad:colour@z"};
    if (Random() % 3 == 0) return ShortString(std::string(Random() % 256, 'w'));
    return ShortString(Lines[Random() % Lines.size()]);
  }
  WindowObjectType& AnyWindow() { return Windows[Random() % Windows.size()]; }

  // One operation picked at random on the screen object or one of the windows.
  void Step() {
    WindowObjectType& W = AnyWindow();
    ScreenObjectType& T = Random() % 3 == 0 ? S : static_cast<ScreenObjectType&>(W);
    switch (Random() % 24) {
      case 0:
        W.Capture(Coordinate(), Coordinate(), Coordinate(), Coordinate());
        break;
      case 1:
        W.PutRegion(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Coordinate(),
                    Coordinate());
        break;
      case 2:
        W.SwapRegion(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Coordinate(),
                     Coordinate());
        break;
      case 3:
        W.Reshape(Coordinate(), Coordinate(), Coordinate(), Coordinate());
        break;
      case 4:
        W.MoveBlock(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Coordinate(),
                    Coordinate());
        break;
      case 5:
        W.CopyTo(&AnyWindow());
        break;
      case 6:
        W.MergeWindow(&AnyWindow());
        break;
      case 7:
        W.SetBounds(Coordinate(), Coordinate(), Coordinate(), Coordinate());
        break;
      case 8:
        W.SetArea(Coordinate(), Coordinate(), Coordinate(), Coordinate());
        break;
      case 9:
        W.FreeBuffer();
        break;
      case 10:
        W.PutBack();
        break;
      case 11:
        W.Done();
        W.InitRect(Coordinate(), Coordinate(), Coordinate(), Coordinate());
        break;
      case 12:
        T.FillRect(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Any(), Any());
        break;
      case 13:
        T.FillScreen(Any(), Any());
        break;
      case 14:
        T.DrawLine(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Any(), Any());
        break;
      case 15:
        T.PrintAt(Coordinate(), Coordinate(), Text());
        break;
      case 16:
        T.SetCursor(Coordinate(), Coordinate());
        T.Print(Text());
        break;
      // A string object takes its delimiters from the heap unchecked, as any plain
      // allocation does, so formatted lines are left out while the heap is kept full.
      case 17:
        if (!Tight) T.PrintFormattedAt(Coordinate(), Coordinate(), Text());
        break;
      case 18:
        if (!Tight) T.PrintFormatted(Text());
        break;
      case 19:
        T.PutText(Coordinate(), Coordinate(), Text(), Any());
        break;
      case 20:
        T.PutChar(Coordinate(), Coordinate(), Any());
        T.PutAttr(Coordinate(), Coordinate(), Any());
        T.CharAt(Coordinate(), Coordinate());
        T.AttrAt(Coordinate(), Coordinate());
        break;
      case 21:
        T.Scroll(Coordinate(), Coordinate(), Coordinate(), Coordinate(), Any() % 30, Any(),
                 Any() % 5);
        break;
      case 22:
        T.PrintLine(Text());
        break;
      default:
        T.ClearScreen();
        break;
    }
  }

  std::size_t Baseline = 0;
  bool Tight = false;
  std::mt19937 Random{20261222};
  ScreenObjectType S;
  std::array<WindowObjectType, 3> Windows;
};

}  // namespace

TEST_F(ScreenFuzzTest, any_sequence_stays_inside_memory_and_gives_back_what_it_took) {
  const std::size_t Limit = PC.Heap().Limit();
  for (int Round = 0; Round < 20; ++Round) {
    // Every other round runs with the heap nearly full, so buffers are refused at random.
    Tight = Round % 2 == 1;
    if (Tight) PC.Heap().SetLimit(PC.Heap().Used() + Random() % 6000);
    for (int I = 0; I < 200; ++I) Step();
    PC.Heap().SetLimit(Limit);
  }
  for (auto& W : Windows) W.Done();
  for (auto& W : Windows) W.Init();
  EXPECT_EQ(PC.Heap().Used(), Baseline) << "every buffer was given back";
  EXPECT_TRUE(PC.Mouse().PointerVisible()) << "every hide was followed by a show";
}
