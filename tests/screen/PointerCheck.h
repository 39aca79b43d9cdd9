#pragma once
// The screen's image, and a check that an operation touching video memory hides the mouse
// pointer first and shows it again after, so the display never keeps a pointer cell that
// video memory has lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/Machine.h"
#include "platform/terminal/TerminalDisplay.h"

using namespace toolbox;

namespace screen_test {

using Cell = std::pair<int, int>;  // column, row
using VideoImage = std::array<Byte, platform::Machine::VideoBytes>;

inline VideoImage ImageOf(const platform::Machine& M) {
  VideoImage V{};
  std::copy(M.Display().begin(), M.Display().end(), V.begin());
  return V;
}

inline std::size_t ByteOf(Cell C) {
  return static_cast<std::size_t>(((C.second - 1) * 80 + C.first - 1) * 2);
}

// What the program showed at each mouse driver call, seen before the driver answers.
class PointerRecorder final : public platform::FrontEnd {
 public:
  struct Moment {
    bool PointerVisible;
    VideoImage Video;
  };

  explicit PointerRecorder(platform::Machine& Watched) : M(Watched) { M.Attach(this); }
  ~PointerRecorder() override { M.Attach(nullptr); }
  PointerRecorder(const PointerRecorder&) = delete;
  PointerRecorder& operator=(const PointerRecorder&) = delete;

  void OnService(platform::Service Kind) override {
    if (Kind == platform::Service::Mouse)
      Moments.push_back({M.Mouse().PointerVisible(), ImageOf(M)});
  }

  std::vector<Moment> Moments;

 private:
  platform::Machine& M;
};

// Runs Access with the pointer shown over Pointer. Access must call the driver; when
// ChangesScreen, it must change video memory, all of it between the first driver call and
// the last, and the cell under the pointer only while the pointer is hidden. Every hide is
// matched by a show, and the display composes the pointer onto the cell as written.
inline void ExpectNoStalePointer(platform::Machine& PC, Cell Pointer,
                                 const std::function<void()>& Access, bool ChangesScreen = true) {
  ASSERT_TRUE(PC.Mouse().PointerVisible());
  const VideoImage Before = ImageOf(PC);
  const int Hides = PC.Mouse().Calls(0x02) + PC.Mouse().Calls(0x10);
  const int Shows = PC.Mouse().Calls(0x01);
  PointerRecorder Record(PC);
  Access();
  const VideoImage After = ImageOf(PC);
  if (ChangesScreen) {
    ASSERT_NE(Before, After) << "the write changes the screen";
  } else {
    EXPECT_EQ(Before, After) << "the access leaves the screen alone";
  }

  const std::size_t Under = ByteOf(Pointer);
  ASSERT_FALSE(Record.Moments.empty());
  EXPECT_EQ(Record.Moments.front().Video, Before);
  EXPECT_EQ(Record.Moments.back().Video, After);
  for (std::size_t I = 1; I < Record.Moments.size(); ++I) {
    const auto& Was = Record.Moments[I - 1].Video;
    const auto& Now = Record.Moments[I].Video;
    if (Was[Under] != Now[Under] || Was[Under + 1] != Now[Under + 1]) {
      EXPECT_FALSE(Record.Moments[I].PointerVisible) << "moment " << I;
    }
  }
  const int HidesNow = PC.Mouse().Calls(0x02) + PC.Mouse().Calls(0x10);
  EXPECT_GT(HidesNow, Hides) << "the pointer is hidden around the access";
  EXPECT_EQ(HidesNow - Hides, PC.Mouse().Calls(0x01) - Shows);

  EXPECT_EQ(PC.Mouse().ShowCounter(), 0);
  EXPECT_TRUE(PC.Mouse().PointerVisible());
  const auto Frame = platform::TerminalFrame::Of(PC);
  for (int Row = 1; Row <= 25; ++Row)
    for (int Column = 1; Column <= 80; ++Column) {
      const std::size_t At = ByteOf({Column, Row});
      const auto Written = static_cast<Word>(After[At] | After[At + 1] << 8);
      const bool IsPointer = Column == Pointer.first && Row == Pointer.second;
      EXPECT_EQ(Frame.At(Column - 1, Row - 1),
                IsPointer ? static_cast<Word>((Written & 0x77FF) ^ 0x7700) : Written)
          << "cell " << Column << "," << Row;
    }
}

// The mouse driver calls an access makes: hides of the whole pointer (function 02h), hides
// from an area (10h) and shows (01h), with the last area set, in cells.
struct PointerCalls {
  int Hides = 0;
  int Areas = 0;
  int Shows = 0;
  platform::MouseDriver::Rect Area;
  friend bool operator==(const PointerCalls&, const PointerCalls&) = default;
};

inline std::ostream& operator<<(std::ostream& Out, const PointerCalls& C) {
  return Out << "hides " << C.Hides << ", areas " << C.Areas << " (last " << C.Area.X1 << ","
             << C.Area.Y1 << " to " << C.Area.X2 << "," << C.Area.Y2 << "), shows " << C.Shows;
}

// Runs Access and answers the driver calls it made; the area is in cells, (0, 0, 0, 0)
// when it set none. Cells are 8 driver points wide and high.
inline PointerCalls PointerCallsOf(platform::Machine& PC, const std::function<void()>& Access) {
  const platform::MouseDriver& Driver = PC.Mouse();
  const int Hides = Driver.Calls(0x02);
  const int Areas = Driver.Calls(0x10);
  const int Shows = Driver.Calls(0x01);
  Access();
  PointerCalls C{
      Driver.Calls(0x02) - Hides, Driver.Calls(0x10) - Areas, Driver.Calls(0x01) - Shows, {}};
  if (C.Areas > 0) {
    const auto A = Driver.ExclusionArea();
    C.Area = {A.X1 / 8 + 1, A.Y1 / 8 + 1, A.X2 / 8 + 1, A.Y2 / 8 + 1};
  }
  return C;
}

}  // namespace screen_test
