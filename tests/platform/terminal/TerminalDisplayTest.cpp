/*
 * Checks the bytes TerminalDisplay sends for a frame by replaying them on a ScreenModel and
 * comparing the model's cells, colours and cursor with the frame. Both sides keep state: the
 * display sends just the difference from what it drew before, so a model has to be fed the output
 * of successive Render calls in their order. The Display and AsciiDisplay fixtures pair one
 * display with one model for this, for UTF-8 and for seven-bit terminals. The Pointer tests start
 * a step earlier, with TerminalFrame::Of taking the frame from a Machine. Other tests build their
 * own pairs to vary colour mode, size and program name.
 */
#include "platform/terminal/TerminalDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "platform/Cp437.h"
#include "tests/HeapGivenBack.h"
#include "tests/platform/terminal/ScreenModel.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::Machine;
using platform::TerminalDisplay;
using platform::TerminalFrame;

namespace {

// The 256-colour palette entries the display is expected to use for the PC colours.
const char* const Palette[16] = {"5;16",  "5;19",  "5;34",  "5;37", "5;124", "5;127",
                                 "5;130", "5;248", "5;240", "5;63", "5;83",  "5;87",
                                 "5;203", "5;207", "5;227", "5;231"};

// The text on the model's rows, rows joined by a blank, trailing blanks dropped.
std::string Words(ScreenModel& M) {
  std::string Text;
  for (int Row = 0; Row < M.Rows; ++Row) {
    std::string Line = M.RowText(Row);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
    // erased and the row is left out below.
    Line.erase(Line.find_last_not_of(' ') + 1);
    if (!Line.empty()) Text += (Text.empty() ? "" : " ") + Line;
  }
  return Text;
}

// A cell holds the attribute in its high byte and the character in its low byte: 0x0720 is a
// blank, 20h, in attribute 07h.
TerminalFrame Blank(Word Cell = 0x0720) {
  TerminalFrame F;
  F.Cells.fill(Cell);
  return F;
}

class Display : public testing::Test {
 protected:
  // Renders F, replays the bytes on the model; answers the bytes.
  std::string Show(const TerminalFrame& F) {
    // A fresh string for each frame, so the answer holds the bytes of this frame alone and tests
    // can compare it exactly.
    std::string Out;
    D.Render(F, Out);
    Model.Feed(Out);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Model.Unexpected.empty()) << Model.Unexpected.front();
    return Out;
  }

  // The model shows F's cells with their glyphs and colours.
  void ExpectShows(const TerminalFrame& F) {
    for (int Row = 0; Row < TerminalFrame::Rows; ++Row)
      for (int Column = 0; Column < TerminalFrame::Columns; ++Column) {
        // The character is the low byte, the foreground bits 8 to 11 and the background bits 12 to
        // 15. 0x1F41 is thus 'A' in colour 15 on colour 1, "5;231" on "5;19". An ASSERT that fails
        // here leaves only this helper, so a caller that loops has to ask HasFatalFailure itself.
        const Word W = F.Cells[static_cast<std::size_t>(Row * TerminalFrame::Columns + Column)];
        const auto& C = Model.At(Column, Row);
        ASSERT_EQ(C.Glyph, platform::Cp437ToUnicode(static_cast<Byte>(W & 0xFF)))
            << "cell " << Column << "," << Row;
        ASSERT_EQ(C.Foreground, Palette[(W >> 8) & 0x0F]) << "cell " << Column << "," << Row;
        ASSERT_EQ(C.Background, Palette[W >> 12]) << "cell " << Column << "," << Row;
      }
  }

  TerminalDisplay D;
  ScreenModel Model;
};

}  // namespace

TEST_F(Display, the_first_frame_clears_and_draws_every_cell) {
  TerminalFrame F = Blank();
  F.At(0, 0) = 0x1F41;
  F.At(79, 24) = 0x4E5A;
  Show(F);
  EXPECT_TRUE(Model.Cleared);
  // 2000 writes for 2000 cells: blanks are written too, not left to the clearing.
  EXPECT_EQ(Model.TotalWrites(), 80 * 25);
  ExpectShows(F);
}

TEST_F(Display, an_unchanged_frame_sends_nothing) {
  const TerminalFrame F = Blank();
  Show(F);
  std::string Out;
  // Calls Render directly, because Show does not pass on its result: false means that there was
  // nothing to send.
  EXPECT_FALSE(D.Render(F, Out));
  EXPECT_TRUE(Out.empty());
}

TEST_F(Display, only_the_changed_cells_are_sent) {
  TerminalFrame F = Blank();
  Show(F);
  // Forgets the 2000 writes of the first frame, so that the counts below belong to the second
  // alone.
  Model.ClearWriteCounts();
  F.At(5, 2) = 0x0741;
  F.At(6, 2) = 0x0742;
  F.At(79, 24) = 0x2F43;
  F.At(0, 10) = 0x0744;
  Show(F);
  EXPECT_EQ(Model.TotalWrites(), 4);
  for (auto [Column, Row] : {std::pair{5, 2}, {6, 2}, {79, 24}, {0, 10}})
    EXPECT_EQ(Model.At(Column, Row).Writes, 1) << Column << "," << Row;
  ExpectShows(F);
}

TEST_F(Display, a_run_of_changed_cells_needs_one_cursor_move) {
  TerminalFrame F = Blank();
  Show(F);
  for (int Column = 10; Column < 15; ++Column) F.At(Column, 3) = 0x0730;
  const std::string Out = Show(F);
  // Frame positions count from 0 and the terminal's from 1, so column 10 of row 3 is addressed as
  // 4;11. The cursor advances by itself after each character, and attribute 07h is still in force
  // from the blank frame, so no colour code appears.
  EXPECT_EQ(Out, "\x1b[4;11H00000");
}

TEST_F(Display, a_colour_is_sent_only_where_it_changes) {
  TerminalFrame F = Blank();
  Show(F);
  F.At(0, 0) = 0x1741;  // background changes only
  F.At(1, 0) = 0x1E42;  // then foreground only
  F.At(2, 0) = 0x1E43;  // nothing
  // The blank frame left colour 7 on colour 0. 17h changes just the background, to entry 19; 1Eh
  // keeps it and changes the foreground to entry 227; the third cell has the same attribute and
  // adds only its letter.
  EXPECT_EQ(Show(F), "\x1b[1;1H\x1b[48;5;19mA\x1b[38;5;227mBC");
}

TEST_F(Display, every_frame_of_a_random_sequence_is_shown_exactly) {
  // The fixed seed repeats the same frames in each run, so a failure can be reproduced.
  std::mt19937 Random(437);
  TerminalFrame F = Blank();
  for (int Step = 0; Step < 200; ++Step) {
    // Between 0 and 59 cells change per step, and F is carried over. A cell the display wrongly
    // left unsent would stay wrong on the model and be noticed, as the whole screen is compared
    // each time.
    const int Changes = static_cast<int>(Random() % 60);
    for (int I = 0; I < Changes; ++I)
      F.Cells[Random() % F.Cells.size()] = static_cast<Word>(Random());
    Show(F);
    ExpectShows(F);
    // Stops at the first wrong frame; without this the loop would go on after a failure in
    // ExpectShows.
    if (HasFatalFailure()) return;
  }
}

TEST_F(Display, the_pc_colours_map_to_fixed_palette_entries) {
  TerminalFrame F = Blank();
  // One cell for each attribute, at the index equal to its value: attribute 06h is in column 6 of
  // row 0, and F0h, 240, in column 0 of row 3.
  for (int Attr = 0; Attr < 256; ++Attr)
    F.Cells[static_cast<std::size_t>(Attr)] = static_cast<Word>(Attr << 8 | 'x');
  Show(F);
  ExpectShows(F);
  EXPECT_EQ(Model.At(6, 0).Foreground, "5;130") << "brown is dark yellow";
  // Bit 7 is a bright background, never blink.
  EXPECT_EQ(Model.At(0xF0 % 80, 0xF0 / 80).Background, "5;231");
}

TEST(DisplayTrueColour, sends_the_pc_palette_as_24_bit_colours) {
  TerminalDisplay D(TerminalDisplay::Colours::TrueColour);
  ScreenModel Model;
  // 6Eh is foreground 14 on background 6, expected as 255,255,85 on 170,85,0. 90h at the next cell
  // is foreground 0 on background 9, so the high bit selects a bright background here as well.
  TerminalFrame F = Blank(0x6E41);  // yellow on brown
  F.At(1, 0) = 0x9041;              // black on light blue
  std::string Out;
  D.Render(F, Out);
  Model.Feed(Out);
  EXPECT_TRUE(Model.Unexpected.empty());
  EXPECT_EQ(Model.At(0, 0).Foreground, "2;255;255;85");
  EXPECT_EQ(Model.At(0, 0).Background, "2;170;85;0");
  EXPECT_EQ(Model.At(1, 0).Foreground, "2;0;0;0");
  EXPECT_EQ(Model.At(1, 0).Background, "2;85;85;255");
}

namespace {

// How a terminal with the colours a description offers shows each PC colour.
struct ShownColour {
  const char* Foreground;
  bool Bold;
  const char* Background;
};
// Colour is indexed by the PC colour number, 0 to 15, for foregrounds and backgrounds alike; Bold
// matters for the foreground only.
struct ColourMode {
  const char* Name;
  TerminalDisplay::Colours Mode;
  ShownColour Colour[16];
};
// The PC counts blue as 1 and red as 4, the terminal the other way round, so entry 1 is "34" and
// entry 4 is "31". Colour 9, light blue, is "34" in bold on 8 colours and "94" on 16; as a
// background it is "44", the same as dark blue, and "104".
const ColourMode ColourModes[] = {
    {"8 colours: the eight, bright foregrounds bold, bright backgrounds dark",
     TerminalDisplay::Colours::Basic8,
     {{"30", false, "40"},
      {"34", false, "44"},
      {"32", false, "42"},
      {"36", false, "46"},
      {"31", false, "41"},
      {"35", false, "45"},
      {"33", false, "43"},
      {"37", false, "47"},
      {"30", true, "40"},
      {"34", true, "44"},
      {"32", true, "42"},
      {"36", true, "46"},
      {"31", true, "41"},
      {"35", true, "45"},
      {"33", true, "43"},
      {"37", true, "47"}}},
    {"16 colours: the bright codes",
     TerminalDisplay::Colours::Bright16,
     {{"30", false, "40"},
      {"34", false, "44"},
      {"32", false, "42"},
      {"36", false, "46"},
      {"31", false, "41"},
      {"35", false, "45"},
      {"33", false, "43"},
      {"37", false, "47"},
      {"90", false, "100"},
      {"94", false, "104"},
      {"92", false, "102"},
      {"96", false, "106"},
      {"91", false, "101"},
      {"95", false, "105"},
      {"93", false, "103"},
      {"97", false, "107"}}},
    {"256 colours: fixed palette entries",
     TerminalDisplay::Colours::Palette256,
     {{"5;16", false, "5;16"},
      {"5;19", false, "5;19"},
      {"5;34", false, "5;34"},
      {"5;37", false, "5;37"},
      {"5;124", false, "5;124"},
      {"5;127", false, "5;127"},
      {"5;130", false, "5;130"},
      {"5;248", false, "5;248"},
      {"5;240", false, "5;240"},
      {"5;63", false, "5;63"},
      {"5;83", false, "5;83"},
      {"5;87", false, "5;87"},
      {"5;203", false, "5;203"},
      {"5;207", false, "5;207"},
      {"5;227", false, "5;227"},
      {"5;231", false, "5;231"}}},
};

}  // namespace

TEST(DisplayColours, each_attribute_shows_in_the_colours_the_terminal_offers) {
  for (const ColourMode& M : ColourModes) {
    SCOPED_TRACE(M.Name);
    TerminalDisplay D(M.Mode);
    ScreenModel Model;
    // Every attribute, then frames that change them at random: the bold state and the
    // colours must follow however the attributes succeed each other.
    TerminalFrame F = Blank();
    for (int Attr = 0; Attr < 256; ++Attr)
      F.Cells[static_cast<std::size_t>(Attr)] = static_cast<Word>(Attr << 8 | 'x');
    // Seeded anew for each mode, so that all of them go through the same frames.
    std::mt19937 Random(16);
    for (int Step = 0; Step < 60; ++Step) {
      std::string Out;
      // The frame is drawn before it is changed, so step 0 shows the complete set of attributes.
      D.Render(F, Out);
      Model.Feed(Out);
      ASSERT_TRUE(Model.Unexpected.empty()) << Model.Unexpected.front();
      for (std::size_t I = 0; I < F.Cells.size(); ++I) {
        // The model has the display's default size, and its cells are in the same row by row order
        // as the frame's, so one index serves both.
        const auto& C = Model.Cells[I];
        const ShownColour& Fg = M.Colour[(F.Cells[I] >> 8) & 0x0F];
        const ShownColour& Bg = M.Colour[F.Cells[I] >> 12];
        ASSERT_EQ(C.Foreground, Fg.Foreground) << "cell " << I << " step " << Step;
        // On 8 colours attributes 07h and 0Fh both use "37" and differ in bold alone. A display
        // that compared only the colour codes would leave bold on after a bright cell.
        ASSERT_EQ(C.Bold, Fg.Bold) << "cell " << I << " step " << Step;
        ASSERT_EQ(C.Background, Bg.Background) << "cell " << I << " step " << Step;
      }
      for (int Change = 0; Change < 40; ++Change)
        F.Cells[Random() % F.Cells.size()] = static_cast<Word>(Random());
    }
  }
}

TEST(DisplayColours, no_256_colour_codes_reach_a_terminal_of_8_or_16) {
  for (const auto Mode : {TerminalDisplay::Colours::Basic8, TerminalDisplay::Colours::Bright16}) {
    TerminalDisplay D(Mode);
    TerminalFrame F = Blank(0x6E41);  // yellow on brown
    F.At(1, 0) = 0x0707;
    F.At(2, 0) = 0x1F41;
    std::string Out;
    D.Render(F, Out);
    // "38;" and "48;" open both the 256-colour and the 24-bit forms. A cursor move cannot be
    // mistaken for them, since rows end at 25 and the column is followed by H.
    EXPECT_EQ(Out.find("38;"), std::string::npos);
    EXPECT_EQ(Out.find("48;"), std::string::npos);
  }
}

TEST_F(Display, characters_show_as_their_code_page_437_glyphs) {
  struct Case {
    Byte Ch;
    const char* Glyph;
  };
  const Case Cases[] = {{0x00, " "}, {0x01, "☺"}, {0x1F, "▼"}, {0x41, "A"},
                        {0x7F, "⌂"}, {0xB1, "▒"}, {0xC9, "╔"}, {0x86, "å"},
                        {0x84, "ä"}, {0x94, "ö"}, {0xDB, "█"}, {0xFF, "\u00A0"}};
  TerminalFrame F = Blank();
  // Lays the cases side by side in row 0, so the row read back is the glyphs in the order of the
  // table.
  for (std::size_t I = 0; I < std::size(Cases); ++I)
    F.At(static_cast<int>(I), 0) = static_cast<Word>(0x0700 | Cases[I].Ch);
  Show(F);
  const std::string Row = Model.RowText(0);
  std::string Expected;
  for (const auto& C : Cases) Expected += C.Glyph;
  // The lengths are bytes of UTF-8, not columns: "☺" takes three bytes and "å" two. Building
  // Expected first gives the right length to cut from the row.
  EXPECT_EQ(Row.substr(0, Expected.size()), Expected);
}

TEST_F(Display, the_cursor_follows_the_bios_cursor) {
  TerminalFrame F = Blank();
  // Row and column count from 0, so row 4 and column 10 are sent as 5;11 below.
  F.CursorVisible = true;
  F.CursorRow = 4;
  F.CursorColumn = 9;
  Show(F);
  EXPECT_TRUE(Model.CursorVisible);
  EXPECT_EQ(Model.CursorRow, 4);
  EXPECT_EQ(Model.CursorColumn, 9);

  F.CursorColumn = 10;
  EXPECT_EQ(Show(F), "\x1b[5;11H") << "a move alone sends a move alone";

  // Drawing this cell moves the terminal's cursor to the top left, though the frame's cursor has
  // not moved. The display has to send the position again after the text.
  F.At(0, 0) = 0x0758;
  Show(F);
  EXPECT_EQ(Model.CursorRow, 4) << "put back after drawing";
  EXPECT_EQ(Model.CursorColumn, 10);

  F.CursorVisible = false;
  EXPECT_EQ(Show(F), "\x1b[?25l");
  EXPECT_FALSE(Model.CursorVisible);
  // The frame does differ from the one before, but nobody can see it; the output has to be empty.
  F.CursorRow = 20;
  EXPECT_EQ(Show(F), "") << "a hidden cursor's moves are not sent";
}

TEST(DisplayBorder, a_larger_terminal_shows_the_screen_at_the_top_left_in_a_black_border) {
  // Black is the background code the border must have in the given mode: the mode's own code for
  // PC colour 0.
  struct Case {
    const char* Name;
    TerminalDisplay::Colours Mode;
    TerminalDisplay::Glyphs Glyphs;
    int Width, Height;
    const char* Black;
  };
  const Case Cases[] = {
      {"wider and taller", TerminalDisplay::Colours::Palette256, TerminalDisplay::Glyphs::Utf8, 100,
       30, "5;16"},
      {"wider only", TerminalDisplay::Colours::Palette256, TerminalDisplay::Glyphs::Utf8, 81, 25,
       "5;16"},
      {"taller only", TerminalDisplay::Colours::Palette256, TerminalDisplay::Glyphs::Utf8, 80, 26,
       "5;16"},
      {"24-bit colour", TerminalDisplay::Colours::TrueColour, TerminalDisplay::Glyphs::Utf8, 90, 27,
       "2;0;0;0"},
      {"8 colours", TerminalDisplay::Colours::Basic8, TerminalDisplay::Glyphs::Utf8, 90, 27, "40"},
      {"16 colours", TerminalDisplay::Colours::Bright16, TerminalDisplay::Glyphs::Utf8, 90, 27,
       "40"},
      {"seven bits", TerminalDisplay::Colours::Palette256, TerminalDisplay::Glyphs::Ascii, 90, 27,
       "5;16"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TerminalDisplay D(C.Mode, "mousetest", C.Glyphs);
    // The size has to be known before the first Render, which draws the border along with the
    // screen.
    D.Resize(C.Width, C.Height);
    ScreenModel Large(C.Width, C.Height);
    // The screen is filled with '#' on blue, so a border cell, blank on black, cannot be confused
    // with a cell of the screen.
    TerminalFrame F = Blank(0x1F23);
    F.At(79, 24) = 0x1FB0;  // a shade last: in seven bits the border follows line drawing
    std::string Out;
    D.Render(F, Out);
    Large.Feed(Out);
    ASSERT_TRUE(Large.Unexpected.empty()) << Large.Unexpected.front();
    for (int Row = 0; Row < C.Height; ++Row)
      for (int Column = 0; Column < C.Width; ++Column) {
        const bool Inside = Row < 25 && Column < 80;
        const auto& Cell = Large.At(Column, Row);
        // One write per cell over the whole terminal: none is left out, and screen and border do
        // not overlap.
        ASSERT_EQ(Cell.Writes, 1) << Column << "," << Row;
        // The corner holds the shade, whose glyph depends on the character set; just its write
        // count is checked.
        if (Inside && Column == 79 && Row == 24) continue;
        ASSERT_EQ(Cell.Glyph, Inside ? U'#' : U' ') << Column << "," << Row;
        if (!Inside) {
          ASSERT_EQ(Cell.Background, C.Black) << Column << "," << Row;
        }
      }
    // Only what changes afterwards: the border is not sent again.
    F.At(0, 0) = 0x1F41;
    // The second frame's bytes are wanted alone, and the model's counts are cleared before they
    // are fed, so the total of 1 is the changed cell and nothing of the border.
    Out.clear();
    D.Render(F, Out);
    Large.ClearWriteCounts();
    Large.Feed(Out);
    EXPECT_EQ(Large.TotalWrites(), 1);
    EXPECT_EQ(Large.At(1, 0).Glyph, U'#') << "the cell after it untouched";
  }
}

TEST(DisplayBorder, a_terminal_of_the_screens_size_or_of_unknown_size_has_none) {
  // 0 x 0 stands for a size that is not known. It must not count as too small: the screen is drawn
  // in full, 2000 writes, as on a terminal of exactly 80 x 25.
  for (const auto& [Width, Height] : {std::pair{80, 25}, {0, 0}}) {
    TerminalDisplay D;
    D.Resize(Width, Height);
    ScreenModel Exact;
    std::string Out;
    D.Render(Blank(), Out);
    Exact.Feed(Out);
    EXPECT_TRUE(Exact.Unexpected.empty())
        << Width << " x " << Height << ": nothing beyond the screen";
    EXPECT_EQ(Exact.TotalWrites(), 80 * 25);
  }
}

TEST_F(Display, a_terminal_too_small_gets_a_message_then_a_full_drawing_when_resized) {
  D.Resize(60, 20);
  EXPECT_TRUE(D.TooSmall());
  // The message goes to a model of the small size. The fixture's own Model stays unfed until the
  // terminal has grown.
  ScreenModel Small(60, 20);
  TerminalFrame F = Blank(0x1F23);
  std::string Out;
  EXPECT_TRUE(D.Render(F, Out));
  Small.Feed(Out);
  EXPECT_TRUE(Small.Unexpected.empty());
  EXPECT_FALSE(Small.CursorVisible);
  const std::string Text = Words(Small);
  EXPECT_NE(Text.find("mousetest needs a terminal of at least 80 x 25; this one is 60 x 20"),
            std::string::npos)
      << Text;
  EXPECT_EQ(Text.find('#'), std::string::npos) << "no part of the screen";

  Out.clear();
  F.At(3, 3) = 0x0741;
  // The frame has changed, but what the terminal shows has not, so Render reports nothing to send.
  EXPECT_FALSE(D.Render(F, Out)) << "the message stays while the size does";

  D.Resize(80, 25);
  // Model has received nothing so far, so it can match F only if the resize led to a complete
  // drawing, including the cell that changed while the message was up.
  Show(F);
  EXPECT_TRUE(Model.Cleared);
  ExpectShows(F);
}

TEST_F(Display, the_message_is_wrapped_to_a_narrow_terminal) {
  D.Resize(24, 10);
  ScreenModel Narrow(24, 10);
  std::string Out;
  D.Render(Blank(), Out);
  Narrow.Feed(Out);
  EXPECT_TRUE(Narrow.Unexpected.empty()) << Narrow.Unexpected.front();
  // Words joins the rows with single blanks, so the texts are equal only if lines were broken at
  // blanks and nothing was lost or repeated.
  EXPECT_EQ(Words(Narrow), D.TooSmallMessage());
}

TEST(DisplayMessage, in_every_terminal_down_to_20_x_5_the_sizes_stay_readable_and_words_whole) {
  // Covers 3 programs, 60 widths and 20 heights, 3600 terminals, each with a display and a model
  // of its own because the message depends on all three values.
  for (const std::string Program : {"mousetest", "textviewer", "screendemo"})
    for (int Width = 20; Width < 80; ++Width)
      for (int Height = 5; Height < 25; ++Height) {
        SCOPED_TRACE(Program + " in " + std::to_string(Width) + " x " + std::to_string(Height));
        TerminalDisplay D(TerminalDisplay::Colours::Palette256, Program);
        D.Resize(Width, Height);
        ScreenModel Small(Width, Height);
        std::string Out;
        D.Render(Blank(), Out);
        Small.Feed(Out);
        ASSERT_TRUE(Small.Unexpected.empty()) << Small.Unexpected.front();
        const std::string Found = std::to_string(Width) + " x " + std::to_string(Height);
        // The words that the long and the short wordings may use, with their punctuation. A word
        // split at the edge of the terminal, such as "termi", is not in the list and fails below.
        const std::string Words[] = {Program,
                                     "needs",
                                     "Needs",
                                     "a",
                                     "terminal",
                                     "of",
                                     "at",
                                     "least",
                                     "80",
                                     "x",
                                     "25;",
                                     "this",
                                     "one",
                                     "is",
                                     std::to_string(Width),
                                     std::to_string(Height) + ".",
                                     "Make",
                                     "it",
                                     "larger,",
                                     "Enlarge",
                                     "or",
                                     "press",
                                     "key",
                                     "to",
                                     "end."};
        bool NeededOnALine = false, FoundOnALine = false;
        std::string Text;
        for (int Row = 0; Row < Height; ++Row) {
          const std::string Line = Small.RowText(Row);
          // Each size has to stand on one line. Joined rows would hide a break such as "80 x" at
          // the end of one and "25;" at the start of the next.
          NeededOnALine |= Line.find("80 x 25;") != std::string::npos;
          // The size found must begin the line or follow a blank, so that the end of a longer
          // number does not match: "20 x 5." is also part of "120 x 5.". The rfind with position 0
          // tests the start of the line only.
          FoundOnALine |=
              Line.find(" " + Found + ".") != std::string::npos || Line.rfind(Found + ".", 0) == 0;
          // Reading by words drops the blanks that pad the row to the width of the terminal.
          std::istringstream In(Line);
          for (std::string Shown; In >> Shown;) {
            ASSERT_NE(std::find(std::begin(Words), std::end(Words), Shown), std::end(Words))
                << "a word broken or unknown: '" << Shown << "' in '" << Line << "'";
            Text += (Text.empty() ? "" : " ") + Shown;
          }
        }
        ASSERT_TRUE(NeededOnALine);
        ASSERT_TRUE(FoundOnALine);
        // The words collected from all rows must give the complete message, so a last line lost
        // below the bottom edge is noticed.
        ASSERT_EQ(Text, D.TooSmallMessage()) << "nothing of the message cut off";
        ASSERT_NE(Text.find("press a key"), std::string::npos) << "how to end is said";
      }
}

TEST(DisplayMessage, a_terminal_of_20_x_5_reads_line_by_line) {
  TerminalDisplay D;
  D.Resize(20, 5);
  ScreenModel Small(20, 5);
  std::string Out;
  D.Render(Blank(), Out);
  Small.Feed(Out);
  // The shorter wording, without "a terminal of". The longest of these lines have 19 characters,
  // so each fits the 20 columns, and the five lines fill the height.
  const std::string Expected[] = {"mousetest needs at", "least 80 x 25; this",
                                  "terminal is 20 x 5.", "Make it larger, or",
                                  "press a key to end."};
  for (int Row = 0; Row < 5; ++Row) {
    std::string Line = Small.RowText(Row);
    Line.erase(Line.find_last_not_of(' ') + 1);
    EXPECT_EQ(Line, Expected[Row]);
  }
}

TEST(DisplayMessage, below_20_x_5_the_shortest_wording_is_cut_and_nothing_is_drawn_outside) {
  // At these sizes the message need not be complete. What is required is that nothing is written
  // outside the terminal and that the first row is not blank, even with a single cell.
  for (const auto& [Width, Height] : {std::pair{19, 5}, {12, 3}, {8, 2}, {3, 1}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(Width) + " x " + std::to_string(Height));
    TerminalDisplay D;
    D.Resize(Width, Height);
    ScreenModel Tiny(Width, Height);
    std::string Out;
    D.Render(Blank(), Out);
    Tiny.Feed(Out);
    EXPECT_TRUE(Tiny.Unexpected.empty()) << Tiny.Unexpected.front();
    EXPECT_NE(Tiny.RowText(0).find_first_not_of(' '), std::string::npos) << "something said";
  }
}

TEST_F(Display, invalidate_draws_everything_again) {
  const TerminalFrame F = Blank();
  Show(F);
  // The frame is the same as before, so without this call the second Show would send nothing; with
  // it all 2000 cells are written once more.
  D.Invalidate();
  Model.ClearWriteCounts();
  Show(F);
  EXPECT_EQ(Model.TotalWrites(), 80 * 25);
}

// A machine with its mouse pointer shown and its video memory filled with 'x' in attribute 1Fh. A
// cell without the pointer is therefore 0x1F78 in the frame.
class Pointer : public testing::Test {
 protected:
  Pointer() {
    // Show the pointer: reset, then one show brings the counter to 0.
    platform::Registers R;
    R.AX = 0x0000;
    PC.Mouse().Call(R);
    R.AX = 0x0001;
    PC.Mouse().Call(R);
    // White on blue everywhere.
    Byte* V = PC.VideoMemory();
    // Video memory alternates character and attribute bytes, so the step is 2 and the attribute is
    // at the odd offset.
    for (std::size_t I = 0; I < Machine::VideoBytes; I += 2) {
      V[I] = 'x';
      V[I + 1] = 0x1F;
    }
  }
  Machine PC;
  // Has to be declared after PC: it is built from PC's heap and, as members are destroyed in
  // reverse order, goes before the machine does.
  HeapGivenBack HeapCheck{PC.Heap()};
};

TEST_F(Pointer, the_pointer_cell_is_inverted_and_keeps_its_character) {
  // MoveToCell and AttrAt count cells from 1 and the frame from 0, so cell 10,5 of the mouse is
  // At(9, 4).
  PC.Mouse().MoveToCell(10, 5);
  const TerminalFrame F = TerminalFrame::Of(PC);
  EXPECT_EQ(F.At(9, 4), 0x6078) << "attribute 1Fh shows as 60h";
  EXPECT_EQ(F.At(10, 4), 0x1F78);
  EXPECT_EQ(PC.AttrAt(10, 5), 0x1F) << "video memory is left alone";
}

TEST_F(Pointer, the_pointer_formula_clears_blink_and_intensity) {
  struct Case {
    Byte Attr, Shown;
  };
  // The expected values follow from clearing bits 3 and 7 and inverting the other six, (attribute
  // AND 77h) XOR 77h. For 4Eh that is 46h, then 31h; 07h and 8Fh both become 07h and then 70h.
  for (const Case C :
       {Case{0x07, 0x70}, Case{0x70, 0x07}, Case{0x8F, 0x70}, Case{0x4E, 0x31}, Case{0x00, 0x77}}) {
    // Offset 1 is the attribute byte of the top left cell, where the pointer is put next.
    PC.VideoMemory()[1] = C.Attr;
    PC.Mouse().MoveToCell(1, 1);
    EXPECT_EQ(TerminalFrame::Of(PC).At(0, 0) >> 8, C.Shown) << int(C.Attr);
  }
}

TEST_F(Pointer, the_pointer_leaves_no_trace_when_it_moves_or_hides) {
  TerminalDisplay D;
  ScreenModel Model;
  std::string Out;
  PC.Mouse().MoveToCell(10, 5);
  // Two frames are rendered before the model is fed once, so it ends in the state after the move.
  // The second frame has to restore the old cell, since the first has already coloured it.
  D.Render(TerminalFrame::Of(PC), Out);
  PC.Mouse().MoveToCell(11, 5);
  D.Render(TerminalFrame::Of(PC), Out);
  Model.Feed(Out);
  EXPECT_EQ(Model.At(9, 4).Background, Palette[1]) << "old cell put back";
  // 1Fh under the pointer shows as 60h, so the background is colour 6 at the pointer and colour 1
  // elsewhere.
  EXPECT_EQ(Model.At(10, 4).Background, Palette[6]);

  platform::Registers R;
  R.AX = 0x0002;  // hide
  PC.Mouse().Call(R);
  Out.clear();
  D.Render(TerminalFrame::Of(PC), Out);
  Model.Feed(Out);
  EXPECT_EQ(Model.At(10, 4).Background, Palette[1]) << "gone when hidden";
}

TEST_F(Pointer, the_pointer_is_hidden_inside_the_exclusion_area) {
  platform::Registers R;
  // Function 10h takes the corners in mouse units, 8 to a character cell: CX,DX the upper left and
  // SI,DI the lower right. Cell 2,2 starts at 8,8, well inside 0,0 to 80,80, so its attribute
  // stays 1Fh.
  R.AX = 0x0010;
  R.CX = 0;
  R.DX = 0;
  R.SI = 80;
  R.DI = 80;
  PC.Mouse().Call(R);
  PC.Mouse().MoveToCell(2, 2);
  EXPECT_EQ(TerminalFrame::Of(PC).At(1, 1), 0x1F78);
}

namespace {

// The display of a terminal that is not UTF-8, replayed on the model.
class AsciiDisplay : public testing::Test {
 protected:
  std::string Show(const TerminalFrame& F) {
    std::string Out;
    D.Render(F, Out);
    Model.Feed(Out);
    EXPECT_TRUE(Model.Unexpected.empty()) << Model.Unexpected.front();
    // Without the cast a byte from 80h up would be negative where char is signed, and the
    // comparison would pass.
    for (const char C : Out) EXPECT_LT(static_cast<unsigned char>(C), 0x80) << "seven bits only";
    return Out;
  }

  static std::size_t Count(const std::string& S, std::string_view Part) {
    std::size_t N = 0;
    // Moves on by one character after each match and ends when find gives npos.
    for (auto At = S.find(Part); At != std::string::npos; At = S.find(Part, At + 1)) ++N;
    return N;
  }

  // What the terminal shows for code Ch: its line-drawing glyph, or its ASCII character.
  static char32_t Shown(Byte Ch) {
    // In the line-drawing set Ch is a letter that stands for a line, so it has to be translated:
    // C4h is sent as 'q' and shows as ─.
    const platform::AsciiGlyph G = platform::Cp437Ascii(Ch);
    return G.LineDrawing ? ScreenModel::DecGraphic(static_cast<unsigned char>(G.Ch))
                         : static_cast<char32_t>(G.Ch);
  }

  TerminalDisplay D{TerminalDisplay::Colours::Palette256, "mousetest",
                    TerminalDisplay::Glyphs::Ascii};
  ScreenModel Model;
};

}  // namespace

TEST_F(AsciiDisplay, boxes_lines_and_shades_use_the_line_drawing_set_and_the_rest_ascii) {
  // Double lines are shown as single ones, so C9h gives the corner ┌, and C5h and CEh share ┼. The
  // plain letters q, x and l are there on purpose: in the line-drawing set they would show as ─, │
  // and ┌, so they come out right only if the display switches back to ASCII before them.
  struct Case {
    Byte Ch;
    const char* Glyph;
  };
  // A frame, the letters inside it, shades, and letters the terminal has no glyph for.
  const Case Cases[] = {{0xC9, "┌"}, {0xCD, "─"}, {0xBB, "┐"}, {0xBA, "│"}, {'A', "A"},
                        {'q', "q"},  {0xB3, "│"}, {'x', "x"},  {0xC8, "└"}, {0xBC, "┘"},
                        {0xC5, "┼"}, {0xCE, "┼"}, {0xC3, "├"}, {0xB9, "┤"}, {0xCA, "┴"},
                        {0xD1, "┬"}, {0xB0, "▒"}, {0xB1, "▒"}, {0xB2, "▒"}, {0x84, "a"},
                        {0x82, "e"}, {0x99, "O"}, {0xA4, "n"}, {0xDB, "#"}, {0x00, " "},
                        {0xFF, " "}, {0x1A, ">"}, {0xF1, "+"}, {'l', "l"}};
  TerminalFrame F = Blank();
  for (std::size_t I = 0; I < std::size(Cases); ++I)
    F.At(static_cast<int>(I), 0) = static_cast<Word>(0x0700 | Cases[I].Ch);
  Show(F);
  std::string Expected;
  for (const auto& C : Cases) Expected += C.Glyph;
  const std::string Row = Model.RowText(0);
  EXPECT_EQ(Row.substr(0, Expected.size()), Expected);
}

TEST_F(AsciiDisplay, the_set_is_switched_once_for_each_run_of_line_drawing) {
  TerminalFrame F = Blank();
  Show(F);
  for (int Column = 0; Column < 10; ++Column) F.At(Column, 2) = 0x07C4;  // ──────────
  for (int Column = 10; Column < 20; ++Column) F.At(Column, 2) = 0x0741;  // AAAAAAAAAA
  const std::string Out = Show(F);
  // One designation into the line-drawing set before the ten lines and one back to ASCII before
  // the ten letters, not one per cell.
  EXPECT_EQ(Count(Out, "\x1b(0"), 1u);
  EXPECT_EQ(Count(Out, "\x1b(B"), 1u);
  // Counted in bytes: ten lines of three bytes each and ten letters make 40.
  EXPECT_EQ(Model.RowText(2).substr(0, 40), "──────────AAAAAAAAAA");
  EXPECT_EQ(Show(F), "") << "nothing changed, nothing sent";
}

TEST_F(AsciiDisplay, after_invalidate_the_set_is_chosen_again_whatever_it_was) {
  // The terminal may have been given back and reset meanwhile: its set is not known.
  for (const Word First : {Word{0x07C4}, Word{0x0741}}) {
    SCOPED_TRACE(First);
    TerminalFrame F = Blank();
    F.At(0, 0) = 0x07C4;
    F.At(1, 0) = First;
    Show(F);
    // From here on the display may not rely on the set it chose last. It has to name one even if
    // the set in force would already suit the first cell, which is why both a line and a letter
    // are tried.
    D.Invalidate();
    F.At(0, 0) = First;
    const std::string Out = Show(F);
    const std::string Designation = First == 0x07C4 ? "\x1b(0" : "\x1b(B";
    EXPECT_NE(Out.find(Designation), std::string::npos);
    // The first cell is sent as 'q' for the line or as 'A' for the letter; a designation after it
    // would come too late for that cell.
    EXPECT_LT(Out.find(Designation), Out.find(First == 0x07C4 ? 'q' : 'A'))
        << "before the first glyph";
  }
}

TEST_F(AsciiDisplay, every_frame_of_a_random_sequence_is_shown_exactly) {
  std::mt19937 Random(850);
  TerminalFrame F = Blank();
  for (int Step = 0; Step < 200; ++Step) {
    const int Changes = static_cast<int>(Random() % 60);
    for (int I = 0; I < Changes; ++I)
      F.Cells[Random() % F.Cells.size()] = static_cast<Word>(Random());
    // Happens at steps 49, 99, 149 and 199, so complete drawings with a newly chosen set are mixed
    // with the partial ones.
    if (Step % 50 == 49) D.Invalidate();
    Show(F);
    for (int Row = 0; Row < TerminalFrame::Rows; ++Row)
      for (int Column = 0; Column < TerminalFrame::Columns; ++Column)
        ASSERT_EQ(Model.At(Column, Row).Glyph, Shown(static_cast<Byte>(F.At(Column, Row) & 0xFF)))
            << "step " << Step << ", cell " << Column << "," << Row;
  }
}

TEST_F(AsciiDisplay, the_too_small_message_is_in_ascii_after_line_drawing) {
  TerminalFrame F = Blank(0x07C4);
  Show(F);
  // The premise of this test: a screen full of lines leaves the terminal in the line-drawing set.
  ASSERT_TRUE(Model.LineDrawing);
  D.Resize(60, 20);
  // A second model stands for the same terminal after it was made smaller, so it has to start in
  // the set the first one was left in. If the message did not switch to ASCII first, its letters
  // would show as line graphics.
  ScreenModel Small(60, 20);
  Small.LineDrawing = true;  // as the terminal was left
  std::string Out;
  D.Render(F, Out);
  Small.Feed(Out);
  EXPECT_FALSE(Small.LineDrawing);
  EXPECT_NE(
      Words(Small).find("mousetest needs a terminal of at least 80 x 25; this one is 60 x 20"),
      std::string::npos)
      << Words(Small);
}

TEST_F(Display, utf8_never_switches_the_character_set) {
  TerminalFrame F = Blank();
  // Covers all 256 codes, so the boxes and shades that make a seven-bit display switch are among
  // them; here they are sent as UTF-8.
  for (int Ch = 0; Ch < 256; ++Ch)
    F.Cells[static_cast<std::size_t>(Ch)] = static_cast<Word>(0x0700 | Ch);
  const std::string Out = Show(F);
  EXPECT_EQ(Out.find("\x1b("), std::string::npos);
  EXPECT_EQ(Model.Designations, 0);
}
