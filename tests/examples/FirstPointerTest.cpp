// Where each program shows the pointer first: where the driver's reset puts it, the cell
// of the screen's centre (driver point 320, 100), whatever the units' start-up did before.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include "app/MouseTest.h"
#include "app/UnitStartUp.h"
#include "examples/ScreenDemo.h"
#include "examples/TextViewer.h"
#include "io/FileStreamObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

int ViewSomeLines() {
  const std::string Path = testing::TempDir() + "first-pointer-" + std::to_string(getpid());
  std::ofstream(Path) << "beta\nalpha\n";
  std::string Problem;
  const int File = OpenForReading(Path.c_str(), Problem);
  std::remove(Path.c_str());
  return TextViewerProgram(File, "lines.txt");
}

struct Program {
  const char* Name;
  int (*Run)();
};

const Program Programs[] = {
    {"mousetest", [] { return MouseTestProgram(); }},
    {"screendemo", [] { return ScreenDemoProgram(std::chrono::milliseconds(0)); }},
    {"textviewer", ViewSomeLines},
};

void PrintTo(const Program& P, std::ostream* Out) { *Out << P.Name; }

class FirstPointerTest : public OnMachine, public testing::WithParamInterface<Program> {};

}  // namespace

TEST_P(FirstPointerTest, the_pointer_starts_where_the_drivers_reset_puts_it) {
  platform::HeadlessFrontEnd User{PC, 20000};
  bool Seen = false;
  platform::MouseDriver::Point First{};
  // The first pass in which the pointer shows, before any move of the user's.
  User.OnPass([&](long) {
    if (Seen || !PC.Mouse().PointerVisible()) return;
    Seen = true;
    First = PC.Mouse().PointerCell();
  });
  User.After(50).Type(platform::Keys::Escape);
  StartUnits();
  EXPECT_EQ(GetParam().Run(), 0);
  EXPECT_TRUE(Seen) << "the pointer was shown";
  EXPECT_EQ(First, (platform::MouseDriver::Point{41, 13})) << "the centre's cell";
  EXPECT_EQ(PC.Mouse().Position(), (platform::MouseDriver::Point{320, 100}));
}

INSTANTIATE_TEST_SUITE_P(EachProgram, FirstPointerTest, testing::ValuesIn(Programs),
                         [](const testing::TestParamInfo<Program>& I) { return I.param.Name; });
