// The text viewer on a file larger than the PC's memory, on the headless machine: how many of
// its lines fit, the screen they give and the heap left are figures of the PC, not of the host.
// The browser test loads the same file into the page (tests/platform/web/same-file.cjs) and must
// show the same title and rows: both hold the figure SameFileLines.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/UnitStartUp.h"
#include "examples/TextViewer.h"
#include "io/FileStreamObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// The file: 30000 distinct lines of 62 characters in an order of their own (7919 is prime to
// 30011), 1.9 MB; tests/platform/web/same-file.cjs makes the same one.
constexpr int FileLines = 30000;
std::string SameFileLine(int I) {
  char Line[80];
  std::snprintf(Line, sizeof Line, "%05d the same file gives the same lines on every front %05d",
                (I * 7919) % 30011, I);
  return Line;
}

// The lines that fit the 640 KiB PC, as every front end must count them.
constexpr int SameFileLines = 6262;

std::string Trimmed(std::string S) {
  S.erase(S.find_last_not_of(' ') + 1);
  return S;
}

class TextViewerSameFileTest : public OnMachine {
 protected:
  TextViewerSameFileTest() : Path(testing::TempDir() + "same-file-" + std::to_string(getpid())) {
    std::ofstream Out(Path, std::ios::binary);
    for (int I = 0; I < FileLines; ++I) Out << SameFileLine(I) << '\n';
  }
  ~TextViewerSameFileTest() override { std::remove(Path.c_str()); }

  const std::string Path;
  platform::HeadlessFrontEnd User{PC, 20000};
};

}  // namespace

TEST_F(TextViewerSameFileTest, a_file_larger_than_the_memory_gives_the_pcs_own_figures) {
  std::vector<std::string> Rows;
  std::size_t MemAvail = 0;
  std::size_t MaxAvail = 0;
  User.After(3).Do([&](platform::Machine& M) {
    for (int Row = 1; Row <= 24; ++Row) Rows.push_back(Trimmed(M.RowText(Row, 1, 79)));
    MemAvail = M.Heap().MemAvail();
    MaxAvail = M.Heap().MaxAvail();
  });
  User.After(4).Type(platform::Keys::Escape);
  std::string Problem;
  const int File = OpenForReading(Path.c_str(), Problem);
  ASSERT_GE(File, 0) << Problem;
  StartUnits();
  EXPECT_EQ(TextViewerProgram(File, "same.txt"), 0);

  ASSERT_EQ(Rows.size(), 24u);
  EXPECT_EQ(Rows[0], " same.txt - " + std::to_string(SameFileLines) +
                         " lines, sorted (the rest did not fit in memory)");
  // The smallest of the lines that fit, in order.
  std::vector<std::string> Fit;
  for (int I = 0; I < SameFileLines; ++I) Fit.push_back(SameFileLine(I));
  std::sort(Fit.begin(), Fit.end());
  for (std::size_t Row = 2; Row <= 24; ++Row) EXPECT_EQ(Rows[Row - 1], Fit[Row - 2]) << Row;
  // What the lines left of the heap: too little for another line.
  EXPECT_EQ(MemAvail, 392u);
  EXPECT_EQ(MaxAvail, 392u);
}
