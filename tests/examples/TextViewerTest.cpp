// The text viewer end to end on the headless machine: a file's lines read through the
// example's file stream, sorted, and scrolled with the keys and with the mouse on the
// scroll bar; and the way it refuses files it cannot show.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/UnitStartUp.h"
#include "examples/LineTextObjectType.h"
#include "examples/TextViewer.h"
#include "io/FileStreamObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "tests/OnMachine.h"

using namespace toolbox;

// Drives the viewer with a scripted user. A test first queues keys, mouse moves and looks at the
// screen by pass number, then calls Run, which returns when the viewer ends; the assertions come
// after that. While the viewer runs, a callback of the fixture notes each change of the first text
// row and the status row in Views, and Tops reduces these to the first lines shown. Other tests
// leave the viewer out and check the file stream, the line reader and the sort directly, and one
// starts the built program as a child process, which is given this environment.
extern char** environ;

namespace {

// Keys without a character carry their scan code in the high byte and 0 in the low byte, as the
// PC's BIOS reports them; with Ctrl the scan code is a different one, so Ctrl+Left is a constant
// of its own.
constexpr Word Up = 0x4800;
constexpr Word Down = 0x5000;
constexpr Word PageUp = 0x4900;
constexpr Word PageDown = 0x5100;
constexpr Word Home = 0x4700;
constexpr Word End = 0x4F00;
constexpr Word Left = 0x4B00;
constexpr Word Right = 0x4D00;
constexpr Word CtrlLeft = 0x7300;
constexpr Word CtrlRight = 0x7400;
constexpr Word CtrlHome = 0x7700;
constexpr Word CtrlEnd = 0x7500;
constexpr Word CtrlPageUp = 0x8400;
constexpr Word CtrlPageDown = 0x7600;

// For a string of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
// whole string is erased. Only spaces go: a NUL cell at the end of a row stays.
std::string Trimmed(std::string S) {
  S.erase(S.find_last_not_of(' ') + 1);
  return S;
}

// A name in the temporary folder that no other test process uses at the same time.
std::string TempPath(const std::string& Name) {
  // The process number keeps test processes that run side by side apart. Within one process the
  // same Name gives the same path.
  return testing::TempDir() + "textviewer-" + std::to_string(getpid()) + "-" + Name;
}

// A file of its own in the test's temporary folder, removed at the end.
class TempFile {
 public:
  // The name is the same for each TempFile of the process, so two of them must not be alive at
  // once: the second would overwrite the first, and the first to go would remove the file of both.
  explicit TempFile(const std::string& Content) : Path(TempPath("lines.txt")) {
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before a test opens the path. Binary mode leaves CR, LF and NUL bytes as given.
    std::ofstream(Path, std::ios::binary) << Content;
  }
  ~TempFile() { std::remove(Path.c_str()); }
  // A copy would remove the file when it goes, while the original still names it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string Path;
};

// "line 001" .. "line N", shuffled, half with CR LF and half with LF.
std::string Numbered(int N) {
  std::vector<int> Order(static_cast<std::size_t>(N));
  // Steps of 17 modulo N reach each number once as long as N is no multiple of 17; the tests use
  // 100, 30 and 5. With N = 100 the order begins 6, 23, 40, 57. A multiple of 17 would repeat some
  // numbers and leave others out.
  for (int I = 0; I < N; ++I) Order[static_cast<std::size_t>(I)] = (I * 17 + 5) % N + 1;
  std::string Text;
  for (const int I : Order) {
    char Line[16];
    // Three digits with leading zeros make the order of the text the order of the numbers up to
    // 999, which the sorted views and the comparison of strings in the mouse test rely on.
    std::snprintf(Line, sizeof Line, "line %03d", I);
    Text += Line;
    // Odd numbers end in CR LF, even ones in LF, so a CR left in a line would show in the rows
    // compared.
    Text += I % 2 ? "\r\n" : "\n";
  }
  return Text;
}

// Queue the user's actions before Run, because Run does not return until the viewer has ended, and
// call ExpectEndedClean after it, because it compares the heap with the figure Run took.
class TextViewerTest : public OnMachine {
 protected:
  TextViewerTest() {
    User.OnPass([this](long) {
      // Row 2 is the first row of text and row 25 the status. Column 80 belongs to the scroll bar
      // and is left out of the text.
      const std::string View = Trimmed(PC.RowText(2, 1, 79)) + " | " + Trimmed(PC.RowText(25));
      // A view equal to the last one is dropped, so Views grows by changes and not by passes: a
      // key that moves nothing leaves no trace, and a test can tell this from the number of
      // entries.
      if (Views.empty() || Views.back() != View) Views.push_back(View);
    });
  }

  int Run(const std::string& Path, TextViewerTiming Timing = {}, const char* Name = "viewer.txt") {
    std::string Problem;
    const int File = OpenForReading(Path.c_str(), Problem);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns an int.
    EXPECT_GE(File, 0) << Problem;
    StartUnits();
    // Taken after the units have started, so that whatever they hold on the heap by then is part
    // of the baseline and does not count as left behind by the viewer.
    Used = PC.Heap().Used();
    return TextViewerProgram(File, Name, Timing);
  }

  // The title row, and the scroll bar's track (rows 3 to 23 of column 80), as they first
  // show; then Escape.
  void LookThenEnd() {
    // The look comes one pass before the Escape, while the viewer's screen is still there. It
    // appends to SeenTrack, so a test calls this once.
    User.After(3).Do([this](platform::Machine& M) {
      SeenTitle = Trimmed(M.RowText(1));
      // Rows 2 and 24 of the column are the arrows, which leaves 21 cells of track.
      for (int Row = 3; Row <= 23; ++Row) SeenTrack += static_cast<char>(M.CharAt(80, Row));
    });
    User.After(4).Type(platform::Keys::Escape);
  }

  // The first line shown, after each change of the screen.
  std::vector<std::string> Tops() const {
    std::vector<std::string> T;
    for (const auto& V : Views) {
      const std::string Top = V.substr(0, V.find(" | "));
      if (T.empty() || T.back() != Top) T.push_back(Top);
    }
    return T;
  }

  void ExpectEndedClean() {
    EXPECT_FALSE(User.GaveUp());
    // An action still waiting means that the viewer ended before the script did, and the test
    // would have checked less than it says.
    EXPECT_EQ(User.Pending(), 0u);
    EXPECT_FALSE(ScreenError);
    EXPECT_EQ(PC.Heap().Used(), Used) << "the text, its lines and the window were given back";
    for (int Row = 1; Row <= TextRows; ++Row)
      for (int Column = 1; Column <= TextColumns; ++Column) {
        // The screen must be left with character 0, not a blank, and attribute 0x07, light grey on
        // black. ASSERT stops at the first wrong cell instead of reporting the rest of the screen;
        // it leaves this method, not the test that called it.
        ASSERT_EQ(PC.CharAt(Column, Row), 0) << Column << "," << Row;
        ASSERT_EQ(PC.AttrAt(Column, Row), 0x07) << Column << "," << Row;
      }
  }

  platform::HeadlessFrontEnd User{PC, 20000};
  // Entries have the form "first text row | status row", in the order they appeared; the tests
  // take the first as the picture before any key.
  std::vector<std::string> Views;
  std::size_t Used = 0;
  std::string SeenTitle;
  std::string SeenTrack;
};

// The lines of T in order.
std::vector<std::string> LinesOf(LineTextObjectType& T) {
  // Items count from 1. An item is a piece of at most 255 characters, so a longer line comes out
  // as several strings in a row, and an empty text gives an empty vector.
  std::vector<std::string> Got;
  for (Word I = 1; I <= T.Count(); ++I) {
    ShortString L;
    T.GetItem(I, &L);
    Got.push_back(L.Str());
  }
  return Got;
}

// These are char and not Byte so that they compare equal to the cells in SeenTrack, which are cast
// to char as well; where char is signed, both sides are negative.
constexpr char TrackCell = '\xB1';
constexpr char GoesOn = '\xAF';
constexpr char ThumbCell = '\xDB';

}  // namespace

TEST_F(TextViewerTest, the_keys_scroll_the_sorted_lines) {
  const TempFile F(Numbered(100));
  // The first key comes at pass 10 and the others 5 passes apart, up to 60 for the eleventh, with
  // Escape at 65. The gaps let each key's view be drawn and noted before the next key; keys in one
  // pass could merge into one view.
  long Pass = 5;
  for (const Word Key :
       {Down, Down, PageDown, CtrlEnd, Down, PageUp, Up, CtrlHome, Up, CtrlPageDown, CtrlPageUp})
    User.After(Pass += 5).Type(Key);
  User.After(Pass + 5).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(F.Path), 0);
  // Down twice, a page, the last line (78 on top, with 23 lines a page), no further down, a
  // page back, one up, the first line, no further up; the last and the first again.
  EXPECT_EQ(Tops(),
            (std::vector<std::string>{"line 001", "line 002", "line 003", "line 026", "line 078",
                                      "line 055", "line 054", "line 001", "line 078", "line 001"}));
  // The eleven keys give ten tops: the one at the start and nine changes, as Down at the end and
  // Up at the start move nothing.
  ASSERT_GE(Views.size(), 2u);
  EXPECT_NE(Views[0].find("Lines 1-23 of 100"), std::string::npos) << Views[0];
  ExpectEndedClean();
}

TEST_F(TextViewerTest, the_title_and_status_say_what_is_shown) {
  const TempFile F(Numbered(30));
  std::string Title;
  std::string Bottom;
  // Looks before the Ctrl+End of the next pass, so the bottom row is that of the first page: rows
  // 2 to 24 hold 23 lines.
  User.After(3).Do([&](platform::Machine& M) {
    Title = Trimmed(M.RowText(1));
    Bottom = Trimmed(M.RowText(24, 1, 79));
  });
  User.After(4).Type(CtrlEnd);
  User.After(8).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(F.Path), 0);
  EXPECT_EQ(Title, " viewer.txt - 30 lines, sorted");
  EXPECT_EQ(Bottom, "line 023");
  ASSERT_FALSE(Views.empty());
  // The last page starts at 30 - 23 + 1 = 8, so the window stays full and does not run past the
  // last line.
  EXPECT_NE(Views.back().find("Lines 8-30 of 30"), std::string::npos) << Views.back();
  ExpectEndedClean();
}

TEST_F(TextViewerTest, the_mouse_scrolls_with_the_arrows_the_track_and_the_thumb) {
  const TempFile F(Numbered(100));
  // 100 lines, 23 a page: the thumb is 4 cells of the 21-cell track, at rows 3 to 6.
  User.After(5).MoveToCell(80, 24).Click(0);  // down arrow: line 02
  // The pointer has not moved since pass 5, so the button goes down on the down arrow again.
  User.After(10).Press(0);                    // held: repeats at once
  User.After(14).Release(0);
  User.After(20).MoveToCell(80, 2).Click(0);   // up arrow: one line up
  // Both clicks must count although they come in the same pass. The screen may change just once
  // for them, which is why the check below expects a single new top two lines further up.
  User.After(25).Click(0).Click(0);            // two clicks in one pass
  User.After(30).MoveToCell(80, 20).Click(0);  // the track below the thumb: a page
  User.After(35).MoveToCell(40, 10).Click(0);  // the text: nothing
  User.After(40).MoveToCell(80, 8).Press(0);   // the thumb, now at rows 7 to 10
  User.After(45).MoveToCell(80, 23);           // dragged to the bottom
  User.After(50).Release(0);
  User.After(55).MoveToCell(80, 3).Click(0);  // the track above the thumb
  User.After(60).Type(platform::Keys::Escape);
  // With both times at 0 the held arrow repeats from pass to pass and does not wait on a clock, so
  // the speed of the host does not decide how far it scrolls.
  EXPECT_EQ(Run(F.Path, {std::chrono::milliseconds(0), std::chrono::milliseconds(0)}), 0);
  const std::vector<std::string> T = Tops();
  ASSERT_GE(T.size(), 6u);
  EXPECT_EQ(T[0], "line 001");
  EXPECT_EQ(T[1], "line 002");
  // Held on the down arrow, it went on a line a pass until released.
  std::size_t I = 2;
  int Repeated = 0;
  // Counts the tops that still go up and stops at the first that goes down, the one from the up
  // arrow. How many repeats fit between the press and the release is left open, so the checks that
  // follow are relative to Held, the last top of the climb.
  for (; I < T.size() && T[I] > T[I - 1]; ++I) ++Repeated;
  EXPECT_GE(Repeated, 2);
  const std::string Held = T[I - 1];
  ASSERT_LT(I + 3, T.size());
  const auto LineNumber = [](const std::string& S) { return std::stoi(S.substr(5)); };
  EXPECT_EQ(LineNumber(T[I]), LineNumber(Held) - 1) << "up arrow";
  EXPECT_EQ(LineNumber(T[I + 1]), LineNumber(Held) - 3) << "two clicks";
  EXPECT_EQ(LineNumber(T[I + 2]), LineNumber(Held) - 3 + 23) << "a page down";
  EXPECT_EQ(T[I + 3], "line 078") << "the thumb dragged to the bottom shows the last page";
  EXPECT_EQ(LineNumber(T[I + 4]), 78 - 23) << "a page up";
  ExpectEndedClean();
}

TEST_F(TextViewerTest, a_file_larger_than_the_memory_shows_what_fit) {
  std::string Big;
  // 20000 lines of 71 bytes are 1,420,000 bytes, more than twice the 655,360 bytes of a 640 KiB
  // PC.
  for (int I = 0; I < 20000; ++I) Big += std::string(70, static_cast<char>('a' + I % 26)) + "\n";
  const TempFile F(Big);
  std::string Title;
  User.After(3).Do([&](platform::Machine& M) { Title = Trimmed(M.RowText(1)); });
  User.After(4).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(F.Path), 0);
  EXPECT_NE(Title.find("(the rest did not fit in memory)"), std::string::npos) << Title;
  // Running out of memory must end as tidily as any other run: what was read before the heap was
  // full is given back too.
  ExpectEndedClean();
}

TEST_F(TextViewerTest, a_file_of_long_lines_larger_than_the_memory_shows_what_fit) {
  // Every line three pieces: the heap runs out at each of them in turn somewhere.
  std::string Big;
  // 600 characters are pieces of 255, 255 and 90, and 2000 such lines with their line ends are
  // 1,202,000 bytes. Reading can thus stop in the middle of a line, and the heap check at the end
  // would show a piece of it left behind.
  for (int I = 0; I < 2000; ++I) Big += std::string(600, static_cast<char>('a' + I % 26)) + "\n";
  const TempFile F(Big);
  LookThenEnd();
  EXPECT_EQ(Run(F.Path), 0);
  EXPECT_NE(SeenTitle.find("(the rest did not fit in memory)"), std::string::npos) << SeenTitle;
  ExpectEndedClean();
}

TEST_F(TextViewerTest, an_empty_file_shows_no_lines_and_no_thumb) {
  const TempFile F("");
  // LookThenEnd is of no use here: its Escape comes at pass 4, before the keys and the click that
  // must have no effect.
  User.After(3).Do([this](platform::Machine& M) {
    for (int Row = 3; Row <= 23; ++Row) SeenTrack += static_cast<char>(M.CharAt(80, Row));
  });
  User.After(4).Type(PageDown).Type(End);
  User.After(5).MoveToCell(80, 10).Click(0);  // the track: nothing to scroll
  User.After(8).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(F.Path), 0);
  ASSERT_FALSE(Views.empty());
  EXPECT_NE(Views.front().find("Lines 0 of 0"), std::string::npos) << Views.front();
  // The row and the status are noted on each change, so a single entry shows that Page Down, End
  // and the click left both as they were.
  EXPECT_EQ(Views.size(), 1u) << "nothing moved";
  EXPECT_EQ(SeenTrack, std::string(21, TrackCell)) << "the track alone";
  ExpectEndedClean();
}

TEST_F(TextViewerTest, a_file_of_one_page_has_a_thumb_over_the_whole_track) {
  const TempFile F(Numbered(5));
  LookThenEnd();
  EXPECT_EQ(Run(F.Path), 0);
  // Five lines fit in the 23 rows, so the thumb fills the track; with no lines at all there is no
  // thumb, as the test of the empty file shows.
  EXPECT_EQ(SeenTrack, std::string(21, ThumbCell));
  ExpectEndedClean();
}

TEST_F(TextViewerTest, a_nul_byte_in_the_first_block_is_what_makes_a_file_not_text) {
  struct Case {
    const char* Name;
    std::string Content;
    bool Text;
  };
  // Fills the tested block exactly, so a NUL appended to it is the first byte that is not looked
  // at.
  std::string Late(TextTestBytes, 'x');
  Late[100] = '\n';
  // Content with a NUL inside is built with its length, since a string made from the literal alone
  // would end at the NUL. The literal is split after \x7F because the E that follows is a
  // hexadecimal digit and would be taken into the escape.
  const Case Cases[] = {
      {"a NUL in the first line",
       std::string("\x7F"
                   "ELF\0\x01\nrest\n",
                   11),
       false},
      {"a NUL as the last byte looked at", std::string(TextTestBytes - 1, 'a') + '\0', false},
      {"a NUL past the first block", Late + '\0' + "\n", true},
      {"bytes above 127 without a NUL", "caf\xE9\n\xFF\xFE\n", true},
      {"nothing", "", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TempFile F(C.Content);
    std::string Problem;
    FileStreamObjectType S;
    ASSERT_TRUE(S.InitDescriptor(OpenForReading(F.Path.c_str(), Problem)));
    // Moves away from the start first, so that the test must look at the first block and return
    // there by itself. In the empty file the position stays 0.
    S.Seek(5);
    EXPECT_EQ(LooksLikeText(S), C.Text);
    EXPECT_EQ(S.GetPos(), 0) << "left at the start, for the lines to be read";
    S.Done();
  }
}

TEST_F(TextViewerTest, a_file_that_is_not_text_says_so_in_the_title_and_is_shown) {
  const TempFile F(
      std::string("\x7F"
                  "ELF\0\x02\nsecond\n",
                  14));
  LookThenEnd();
  EXPECT_EQ(Run(F.Path), 0);
  EXPECT_EQ(SeenTitle, " viewer.txt - 2 lines, sorted; not a text file, shown as it is");
  ASSERT_FALSE(Views.empty());
  // The small s (0x73) sorts before the byte 0x7F that starts the other line, so the second line
  // of the file comes first.
  EXPECT_EQ(Views.front().substr(0, 9), "second | ") << "its lines shown, sorted";
  EXPECT_NE(Views.front().find("Lines 1-2 of 2"), std::string::npos) << Views.front();
  ExpectEndedClean();
}

TEST_F(TextViewerTest, a_long_name_gives_up_its_start_so_that_the_title_says_all) {
  const TempFile F(std::string("\0\n", 2));
  // The name is 20 + 60 + 9 = 89 characters, wider than the 80 columns before the rest of the
  // title is added.
  const std::string Name = "/a/very/deep/folder/" + std::string(60, 'd') + "/file.bin";
  LookThenEnd();
  EXPECT_EQ(Run(F.Path, {}, Name.c_str()), 0);
  // The row is full to its last column: the name is shortened by no more than needed, and the text
  // after it is kept whole.
  EXPECT_EQ(SeenTitle.size(), 80u) << SeenTitle;
  EXPECT_EQ(SeenTitle.substr(0, 4), " ...") << SeenTitle;
  EXPECT_NE(SeenTitle.find("/file.bin - 1 line, sorted; not a text file, shown as it is"),
            std::string::npos)
      << SeenTitle;
  ExpectEndedClean();
}

TEST_F(TextViewerTest, a_long_line_is_sorted_whole_and_its_pieces_stay_together) {
  const std::string M255(255, 'm');
  const std::string Long3 = std::string(255, 'c') + std::string(255, 'c') + "end";
  // Lines that share their first 255 characters sort by what follows; one that ends there
  // comes first.
  const std::string Content = M255 + "zz\n" + "a\n" + M255 + "bb\n" + M255 + "\n" + Long3 + "\n" +
                              "zzz\n" + M255 + "zz\n" + "\t" + M255 + "\n";
  // Eight lines give these fourteen pieces. The tab becomes 8 blanks, so its line is 263
  // characters, cut into 255 and 8, and comes first because a blank sorts before the letters. The
  // line of 255 m comes before those that go on with "bb" and "zz".
  const std::vector<std::string> Sorted = {
      std::string(8, ' ') + std::string(247, 'm'),  // the tab's line, its 8 columns first
      std::string(8, 'm'),
      "a",
      std::string(255, 'c'),
      std::string(255, 'c'),
      "end",
      M255,
      M255,
      "bb",
      M255,
      "zz",
      M255,
      "zz",
      "zzz",
  };
  const TempFile F(Content);
  // The file is read anew for each method, so the second sort starts from the order of the file
  // and not from the result of the first.
  for (const Byte Method : {SortByMerge, SortByQuick}) {
    SCOPED_TRACE(Method);
    std::string Problem;
    FileStreamObjectType S;
    ASSERT_TRUE(S.InitDescriptor(OpenForReading(F.Path.c_str(), Problem)));
    LineTextObjectType T;
    ASSERT_TRUE(T.Init());
    ASSERT_TRUE(ReadFileLines(S, T));
    // The text holds its lines itself, so the stream can go before they are sorted.
    S.Done();
    T.Sort(OrderAscending, Method);
    EXPECT_EQ(LinesOf(T), Sorted);
    EXPECT_TRUE(T.IsSorted(OrderAscending));
    EXPECT_FALSE(T.IsSorted(OrderDescending));
    // Descending, the lines turn round and each keeps its pieces in their order.
    T.Sort(OrderDescending, Method);
    // This is not the list above read backwards: that would put "zz" before the 255 characters it
    // continues. Whole lines change places, their pieces do not.
    const std::vector<std::string> Descending = {"zzz",
                                                 M255,
                                                 "zz",
                                                 M255,
                                                 "zz",
                                                 M255,
                                                 "bb",
                                                 M255,
                                                 std::string(255, 'c'),
                                                 std::string(255, 'c'),
                                                 "end",
                                                 "a",
                                                 std::string(8, ' ') + std::string(247, 'm'),
                                                 std::string(8, 'm')};
    EXPECT_EQ(LinesOf(T), Descending);
    EXPECT_TRUE(T.IsSorted(OrderDescending));
    T.Done();
    // The units are not started in this test, so the heap must be quite empty here, not just back
    // to a baseline.
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << "every piece given back";
  }
}

TEST_F(TextViewerTest, a_long_line_is_one_row_and_one_line_marked_where_it_goes_on) {
  const TempFile F("b\n" + std::string(255, 'a') + "tail\n" + "c\n");
  LookThenEnd();
  std::vector<std::string> Rows;
  Byte MarkAttr = 0;
  Byte TextAttr = 0;
  // Runs in the same pass as the look of LookThenEnd, before its Escape.
  User.After(3).Do([&](platform::Machine& M) {
    for (int Row = 2; Row <= 5; ++Row) Rows.push_back(Trimmed(M.RowText(Row, 1, 79)));
    // AttrAt takes the column first and then the row, the other way round from RowText. The line
    // of a's sorts first and is in row 2, its mark in column 79 and its last shown character in
    // column 78.
    MarkAttr = M.AttrAt(79, 2);
    TextAttr = M.AttrAt(78, 2);
  });
  EXPECT_EQ(Run(F.Path), 0);
  // The text holds four pieces, but the piece "tail" has no row of its own: "b" follows directly,
  // and the fourth row is empty.
  EXPECT_EQ(Rows, (std::vector<std::string>{std::string(78, 'a') + GoesOn, "b", "c", ""}));
  EXPECT_NE(MarkAttr, TextAttr) << "the mark in a colour of its own";
  EXPECT_EQ(SeenTitle, " viewer.txt - 3 lines, sorted") << "the file's lines";
  ExpectEndedClean();
}

TEST_F(TextViewerTest, file_lines_are_read_whatever_their_line_ends) {
  struct Case {
    const char* Name;
    std::string Content;
    std::vector<std::string> Lines;
  };
  const std::string Wide(300, 'x');
  // In "ab\tc" the tab stands in the third column and gives 6 blanks, up to the next multiple of
  // 8. After 255 characters the CR of a CR LF must neither be stored nor start another piece. A CR
  // at the end of the file has no LF after it and is kept.
  const Case Cases[] = {
      {"CR LF and LF", "a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"no line end at the end", "a\nlast", {"a", "last"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a lone CR is kept", "a\rb\nc\r", {"a\rb", "c\r"}},
      {"tabs to columns of 8", "\tx\nab\tc\n", {"        x", "ab      c"}},
      {"longer than 255 goes on", Wide + "\n", {std::string(255, 'x'), std::string(45, 'x')}},
      {"255 and CR LF", std::string(255, 'y') + "\r\nz", {std::string(255, 'y'), "z"}},
      {"nothing", "", {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TempFile F(C.Content);
    std::string Problem;
    FileStreamObjectType S;
    ASSERT_TRUE(S.InitDescriptor(OpenForReading(F.Path.c_str(), Problem)));
    // The size is that of the bytes in the file, line ends and unexpanded tabs included, not that
    // of the lines read from it.
    EXPECT_EQ(S.GetSize(), static_cast<Long>(C.Content.size()));
    LineTextObjectType T;
    ASSERT_TRUE(T.Init());
    EXPECT_TRUE(ReadFileLines(S, T));
    std::vector<std::string> Got;
    for (Word I = 1; I <= T.Count(); ++I) {
      ShortString L;
      T.GetItem(I, &L);
      Got.push_back(L.Str());
    }
    EXPECT_EQ(Got, C.Lines);
    T.Done();
    S.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(TextViewerTest, the_file_stream_reads_seeks_and_refuses_to_write) {
  const TempFile F("0123456789");
  std::string Problem;
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitDescriptor(OpenForReading(F.Path.c_str(), Problem)));
  EXPECT_TRUE(S.CanRead());
  EXPECT_FALSE(S.CanWrite());
  EXPECT_TRUE(S.IsReadOnly());
  char Buf[8] = {};
  // From position 6 of 10 there are 4 bytes left, so a read of 8 gives 4 and LastCount tells how
  // many of the buffer count.
  S.Seek(6);
  S.Read(Buf, 8);
  EXPECT_EQ(S.LastCount(), 4);
  EXPECT_EQ(std::string(Buf, 4), "6789");
  EXPECT_TRUE(S.IsEOF());
  // Positions outside the file are brought back to its nearest end: -5 to 0, and 99 to 10.
  S.Seek(-5);
  EXPECT_EQ(S.GetPos(), 0);
  S.Seek(99);
  EXPECT_EQ(S.GetPos(), 10);
  // The write must change nothing and must not stop the stream from reading, as the read after
  // Rewind shows.
  S.Write("x", 1);
  S.Rewind();
  S.Read(Buf, 1);
  EXPECT_EQ(Buf[0], '0');
  S.Done();
  EXPECT_FALSE(S.CanRead()) << "closed";
  FileStreamObjectType None;
  // OpenForReading gives -1 when it fails, so its result can go straight into InitDescriptor,
  // which then returns false.
  EXPECT_FALSE(None.InitDescriptor(-1));
}

// A file of /proc reports a size of 0 and holds lines all the same: the whole of it, read as
// a stream of the standard library reads it.
TEST_F(TextViewerTest, a_file_that_reports_no_size_is_read_to_its_end) {
  const char* const Path = "/proc/self/mountinfo";
  std::string Expected;
  if (std::FILE* In = std::fopen(Path, "rb")) {
    char Buf[4096];
    // Reads until nothing comes, without asking for a size. The mounts have to stay the same until
    // the stream has read them too, or the two texts differ.
    for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, In)) > 0;) Expected.append(Buf, N);
    std::fclose(In);
  } else {
    GTEST_SKIP() << "no " << Path;
  }
  ASSERT_GT(Expected.size(), 100u) << "more than one read";
  std::string Problem;
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitDescriptor(OpenForReading(Path, Problem))) << Problem;
  EXPECT_EQ(S.GetSize(), 0) << "what the file reports";
  // Position and reported size are both 0 here, so the end cannot be told by comparing them; it is
  // known once a read gives nothing.
  EXPECT_FALSE(S.IsEOF()) << "its end not yet found";
  std::string Got;
  char Buf[100];
  for (;;) {
    S.Read(Buf, sizeof Buf);
    // A short read is not the end: files of /proc may give less than was asked for while more
    // follows.
    if (S.LastCount() == 0) break;
    Got.append(Buf, S.LastCount());
    EXPECT_EQ(S.GetSize(), S.GetPos()) << "as much as was read";
  }
  EXPECT_EQ(Got, Expected);
  EXPECT_TRUE(S.IsEOF());
  // Once the end is found, the size is the number of bytes read and no longer the 0 the file
  // reports, and a seek into that range works as in an ordinary file.
  EXPECT_EQ(S.GetSize(), static_cast<Long>(Expected.size()));
  S.Seek(3);
  S.Read(Buf, 4);
  EXPECT_EQ(std::string(Buf, S.LastCount()), Expected.substr(3, 4)) << "read again from within";
  S.Done();
}

TEST_F(TextViewerTest, the_viewer_shows_every_line_of_a_file_that_reports_no_size) {
  // One line of a known text, whatever the kernel's version says.
  const char* const Path = "/proc/sys/kernel/ostype";
  if (::access(Path, R_OK) != 0) GTEST_SKIP() << "no " << Path;
  LookThenEnd();
  // The name for the title is passed separately from the path that is opened, so the title shows
  // "ostype" without its folders.
  EXPECT_EQ(Run(Path, {}, "ostype"), 0);
  EXPECT_EQ(SeenTitle, " ostype - 1 line, sorted");
  ASSERT_FALSE(Views.empty());
  EXPECT_EQ(Views.front().substr(0, 8), "Linux | ") << Views.front();
  ExpectEndedClean();
}

TEST_F(TextViewerTest, only_a_regular_file_is_opened) {
  std::string Problem;
  EXPECT_EQ(OpenForReading(TempPath("no-such-file").c_str(), Problem), -1);
  EXPECT_EQ(Problem, "No such file or directory");
  EXPECT_EQ(OpenForReading(testing::TempDir().c_str(), Problem), -1);
  EXPECT_EQ(Problem, "Is a directory");
  // An empty name is refused like a missing file, with the same text.
  EXPECT_EQ(OpenForReading("", Problem), -1);
  EXPECT_EQ(Problem, "No such file or directory");
  const std::string Fifo = TempPath("fifo");
  // Opening a FIFO to read normally blocks until a writer comes. None does here, so an opening
  // that waits would hang the test.
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenForReading(Fifo.c_str(), Problem), -1) << "refused, without waiting for a writer";
  EXPECT_EQ(Problem, "Not a regular file");
  std::remove(Fifo.c_str());
}

// The program itself: a file it cannot open is one line on the standard error and exit code
// 1; a command line it cannot take, one line and exit code 2.
TEST(TextViewerProgram, a_file_it_cannot_open_or_a_wrong_command_line_is_a_one_line_error) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    int Code;
    std::string Error;
  };
  const std::string Missing = TempPath("no-such-file");
  const std::string Try = "; try 'textviewer --help'\n";
  const std::string StandardInput =
      "textviewer: standard input is not read; name a file (./- for a file named '-')\n";
  // After "--" a name that starts with a dash is a file and no option, so a missing one gives code
  // 1 and not 2. A single "-" is refused as standard input even there.
  const Case Cases[] = {
      {"missing", {Missing}, 1, "textviewer: " + Missing + ": No such file or directory\n"},
      {"a directory",
       {testing::TempDir()},
       1,
       "textviewer: " + testing::TempDir() + ": Is a directory\n"},
      {"a device", {"/dev/null"}, 1, "textviewer: /dev/null: Not a regular file\n"},
      {"no argument", {}, 2, "textviewer: missing FILE" + Try},
      {"two arguments", {"a", "b"}, 2, "textviewer: unexpected argument 'b'" + Try},
      {"an option", {"-x", "a"}, 2, "textviewer: unknown option '-x'" + Try},
      {"standard input", {"-"}, 2, StandardInput},
      {"standard input after two dashes", {"--", "-"}, 2, StandardInput},
      {"a missing file after two dashes",
       {"--", "-" + Missing},
       1,
       "textviewer: -" + Missing + ": No such file or directory\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string ErrorPath = TempPath("stderr");
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Descriptor 2 of the child goes to a file and not to a pipe, so the child cannot block on a
    // full pipe while the test waits for it to end.
    posix_spawn_file_actions_addopen(&Actions, 2, ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> Args = {TEXTVIEWER_PATH};
    Args.insert(Args.end(), C.Arguments.begin(), C.Arguments.end());
    std::vector<char*> Argv;
    // The pointers lead into the strings of Args, so Args must not change from here until the
    // child has been started.
    for (auto& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    pid_t Child = 0;
    // posix_spawn returns the error number itself and does not give -1 with errno, so 0 is the one
    // result that means success.
    ASSERT_EQ(posix_spawn(&Child, TEXTVIEWER_PATH, &Actions, nullptr, Argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&Actions);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    // A child ended by a signal has no exit code; WEXITSTATUS has a meaning only after this check.
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), C.Code);
    std::string Said;
    if (std::FILE* Err = std::fopen(ErrorPath.c_str(), "rb")) {
      char Buf[512];
      for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, Err)) > 0;) Said.append(Buf, N);
      std::fclose(Err);
    }
    // The whole text is compared, so a second line or a missing line end fails as well.
    EXPECT_EQ(Said, C.Error);
    std::remove(ErrorPath.c_str());
  }
}

// The keys that scroll sideways, on a file whose widest line is 145 characters: each key's
// first column shown, and what shows of that line then.
TEST_F(TextViewerTest, left_right_home_and_end_scroll_sideways_across_the_widest_line) {
  std::string Wide = "A";
  // Each character after the A is the last digit of its column, so a row that starts a column off
  // does not match. The A sorts before the small s of the other lines and keeps this line on top.
  for (int Column = 2; Column <= 145; ++Column) Wide += static_cast<char>('0' + Column % 10);
  std::string Content = Wide + "\n";
  for (int I = 0; I < 30; ++I) Content += "short " + std::to_string(10 + I) + "\n";
  const TempFile F(Content);
  struct Step {
    const char* Name;
    Word Key;
    long Left;  // the columns before the first shown
  };
  // The window shows 79 columns, so the furthest start is 145 - 79 = 66. Ctrl+Right moves by 40:
  // 0, 40, then 66 instead of 80; Ctrl+Left goes from 66 to 26. End looks at the lines shown, so
  // on the last page, where they are short, it goes back to 0.
  const Step Steps[] = {
      {"as it starts", 0, 0},
      {"right a column", Right, 1},
      {"left a column", Left, 0},
      {"not left of the first column", Left, 0},
      {"Ctrl right: half the window", CtrlRight, 40},
      {"Ctrl right: no further than the widest line's end", CtrlRight, 66},
      {"not right of it", Right, 66},
      {"home", Home, 0},
      {"end of the widest line shown", End, 66},
      {"Ctrl left", CtrlLeft, 26},
      {"down a line: the same columns", Down, 26},
      {"the last lines: still the same columns", CtrlEnd, 26},
      {"end, no line shown wider than the window", End, 0},
  };
  struct Seen {
    std::string Row;
    std::string Status;
  };
  std::vector<Seen> Got;
  long Pass = 3;
  for (const Step& S : Steps) {
    // Key 0 stands for no key: the first step looks at the view as it starts.
    if (S.Key != 0) User.After(Pass).Type(S.Key);
    // The look comes 4 passes after the key and 4 before the next one, so it sees the result of
    // one key. It writes to Got while Run is going on, so Got has to outlive that call.
    User.After(Pass + 4).Do([&Got](platform::Machine& M) {
      Got.push_back({M.RowText(2, 1, 79), Trimmed(M.RowText(25))});
    });
    Pass += 8;
  }
  User.After(Pass).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(F.Path), 0);
  ASSERT_EQ(Got.size(), std::size(Steps));
  for (std::size_t I = 0; I < Got.size(); ++I) {
    const Step& S = Steps[I];
    SCOPED_TRACE(S.Name);
    const std::string Columns = "columns " + std::to_string(S.Left + 1) + "-" +
                                std::to_string(std::min<long>(S.Left + 79, 145)) + " of 145";
    EXPECT_NE(Got[I].Status.find(Columns), std::string::npos) << Got[I].Status;
    if (Got[I].Status.find("Lines 1-") == std::string::npos) continue;
    const auto From = static_cast<std::size_t>(S.Left);
    // The line's cells from there; the last column the mark while it goes on past it.
    const std::string Expected =
        S.Left + 79 < 145 ? Wide.substr(From, 78) + GoesOn : Wide.substr(From, 79);
    EXPECT_EQ(Got[I].Row, Expected);
  }
  ExpectEndedClean();
}

// What shows of a file's bytes: UTF-8 a character a cell, in the code page's glyph or the
// replacement; any other file byte by byte. The lines are sorted by their bytes.
namespace {

// One file and the screen it must give: Content is in bytes as in the file, Title and Rows are in
// the cells of the code page.
struct ShownCase {
  const char* Name;
  std::string Content;
  std::string Title;
  std::vector<std::string> Rows;  // rows 2 on, trailing blanks dropped
  bool AtEnd = false;             // after End
};

// googletest finds this by the type of its argument and prints the name of a failing case instead
// of its raw bytes. It must stay in the namespace of ShownCase to be found.
void PrintTo(const ShownCase& C, std::ostream* Out) { *Out << C.Name; }

std::vector<ShownCase> ShownCases() {
  const std::string Square(1, static_cast<char>(ReplacementGlyph));
  std::string Accents;
  // 100 characters of two bytes each: 200 bytes but 100 columns, so counting bytes would put the
  // end of the line in the wrong place.
  for (int I = 0; I < 100; ++I) Accents += "\xC3\xA9";
  // One wrong byte turns the whole file to bytes, so in the Latin-1 case the valid three-byte
  // character of the second line takes three cells. After 254 a's the two bytes of the accent fall
  // into different pieces and must still give one cell; the line is 256 columns, and End shows the
  // last 79 of them. In the last case 103 columns end in 76 accents and "END".
  return {
      {"accents, lines, shades, CJK, sorted by bytes",
       "zebra\ncaf\xC3\xA9 cr\xC3\xA8me\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"
       "\xE2\x94\x80\xE2\x94\x82\xE2\x96\x91\neclair\n",
       " viewer.txt - 5 lines, sorted, UTF-8",
       {"caf\x82 cr\x8Ame", "eclair", "zebra", "\xC4\xB3\xB0", Square + Square + Square}},
      {"a character of four bytes, one replacement",
       "\xF0\x9F\x98\x80!\n",
       " viewer.txt - 1 line, sorted, UTF-8",
       {Square + "!"}},
      {"Latin-1",
       "caf\xE9\n\xE2\x94\x80\n",
       " viewer.txt - 2 lines, sorted; not UTF-8, shown byte by byte",
       {"caf\xE9", "\xE2\x94\x80"}},
      {"valid until its last byte",
       "\xC3\xA9\ncaf\xC3",
       " viewer.txt - 2 lines, sorted; not UTF-8, shown byte by byte",
       {"caf\xC3", "\xC3\xA9"}},
      {"a NUL with UTF-8",
       std::string("\0\xC3\xA9\n", 4),
       " viewer.txt - 1 line, sorted; not a text file, shown as UTF-8",
       {std::string("\0\x82", 2)}},
      {"a character across two pieces, at the line's end",
       std::string(254, 'a') + "\xC3\xA9z\n",
       " viewer.txt - 1 line, sorted, UTF-8",
       {std::string(77, 'a') + "\x82z"},
       true},
      {"100 wide characters to their end",
       Accents + "END\n",
       " viewer.txt - 1 line, sorted, UTF-8",
       {std::string(76, '\x82') + "END"},
       true},
  };
}

class TextViewerShows : public TextViewerTest, public testing::WithParamInterface<ShownCase> {};

}  // namespace

TEST_P(TextViewerShows, the_cells_of_each_character) {
  const ShownCase& C = GetParam();
  const TempFile F(C.Content);
  std::vector<std::string> Rows;
  // End comes three passes before the look, so the view has moved by the time the rows are read.
  if (C.AtEnd) User.After(2).Type(End);
  User.After(5).Do([&](platform::Machine& M) {
    SeenTitle = Trimmed(M.RowText(1));
    for (std::size_t Row = 0; Row < C.Rows.size(); ++Row)
      Rows.push_back(Trimmed(M.RowText(static_cast<int>(Row) + 2, 1, 79)));
  });
  User.After(6).Type(platform::Keys::Escape);
  EXPECT_EQ(Run(F.Path), 0);
  EXPECT_EQ(SeenTitle, C.Title);
  EXPECT_EQ(Rows, C.Rows);
  ExpectEndedClean();
}

// Makes a separate test of each case, run on a fixture of its own.
INSTANTIATE_TEST_SUITE_P(Utf8OrBytes, TextViewerShows, testing::ValuesIn(ShownCases()));

TEST_F(TextViewerTest, the_lines_read_say_whether_they_are_utf8_and_tabs_count_its_characters) {
  struct Case {
    const char* Name;
    std::string Content;
    std::vector<std::string> Lines;
    LineCharacters Found;
  };
  // A tab fills up to the next multiple of 8 in characters for UTF-8 and in bytes otherwise. After
  // the two bytes of one accent that is 7 blanks or 6. When a wrong byte turns up later, the lines
  // already read have the wrong number of blanks, which is why the file is read again. An overlong
  // form and a surrogate have the shape of UTF-8 but are not valid in it.
  const Case Cases[] = {
      {"ASCII", "a\tb\n", {"a       b"}, LineCharacters::Ascii},
      {"nothing", "", {}, LineCharacters::Ascii},
      {"a tab after a character of two bytes",
       "\xC3\xA9\tx\n",
       {"\xC3\xA9       x"},
       LineCharacters::Utf8},
      {"the same, the file not UTF-8 further on: read again in bytes",
       "\xC3\xA9\tx\n\xFF\n",
       {"\xC3\xA9      x", "\xFF"},
       LineCharacters::Bytes},
      {"not UTF-8 before the tab",
       "\xFF\xC3\xA9\tx\n",
       {"\xFF\xC3\xA9     x"},
       LineCharacters::Bytes},
      {"Latin-1", "caf\xE9\n", {"caf\xE9"}, LineCharacters::Bytes},
      {"cut by the file's end", "caf\xC3", {"caf\xC3"}, LineCharacters::Bytes},
      {"cut by a line end", "\xC3\nx\n", {"\xC3", "x"}, LineCharacters::Bytes},
      {"an overlong form", "\xE0\x80\xAF\n", {"\xE0\x80\xAF"}, LineCharacters::Bytes},
      {"a surrogate", "\xED\xA0\x80\n", {"\xED\xA0\x80"}, LineCharacters::Bytes},
      {"a character across two pieces",
       std::string(254, 'a') + "\xC3\xA9\n",
       {std::string(254, 'a') + "\xC3", "\xA9"},
       LineCharacters::Utf8},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TempFile F(C.Content);
    std::string Problem;
    FileStreamObjectType S;
    ASSERT_TRUE(S.InitDescriptor(OpenForReading(F.Path.c_str(), Problem)));
    LineTextObjectType T;
    ASSERT_TRUE(T.Init());
    LineCharacters Found = LineCharacters::Ascii;
    // The third argument takes what the characters were found to be; tests that do not need this
    // leave it out.
    EXPECT_TRUE(ReadFileLines(S, T, &Found));
    EXPECT_EQ(LinesOf(T), C.Lines);
    EXPECT_EQ(Found, C.Found);
    T.Done();
    S.Done();
    // Holds for the file that is read twice as well: the lines of the first reading must not stay
    // on the heap.
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}
