/*
 * Covers the machine's screen, cursor, ports and speaker, the choice of the current machine, and
 * the scripted user of the headless front end. That user has no thread of its own: its actions run
 * while the program makes interrupt calls, and keyboard status calls are what it counts as passes.
 */
#include "platform/Machine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/headless/HeadlessFrontEnd.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::Machine;
using platform::Registers;

TEST(Machine, starts_with_a_blank_screen_and_the_default_cursor) {
  Machine M;
  // 80 columns by 25 rows with a character and an attribute byte each: 4000.
  EXPECT_EQ(M.Display().size(), 4000u);
  EXPECT_EQ(M.CharAt(1, 1), ' ');
  EXPECT_EQ(M.AttrAt(80, 25), 0x07);
  EXPECT_EQ(M.CursorShape(), 0x0607);
  EXPECT_TRUE(M.CursorVisible());
}

TEST(Machine, cells_off_the_screen_read_as_zero) {
  Machine M;
  // Columns and rows count from 1, so these lie one step outside each of the four edges.
  for (auto [Column, Row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    EXPECT_EQ(M.CharAt(Column, Row), 0);
    EXPECT_EQ(M.AttrAt(Column, Row), 0);
  }
  EXPECT_EQ(M.RowText(26), "");
  // Five cells are asked for from column 79, but only 79 and 80 exist, so two blanks come back.
  EXPECT_EQ(M.RowText(1, 79, 5), "  ");
}

TEST(Machine, video_service_sets_and_reads_the_cursor) {
  Machine M;
  Registers R;
  R.AX = 0x0100;
  R.CX = 0x2000;
  M.Interrupt(0x10, R);
  EXPECT_FALSE(M.CursorVisible());
  M.Console().GotoXY(34, 12);
  R = {};
  R.AX = 0x0300;
  M.Interrupt(0x10, R);
  EXPECT_EQ(R.CX, 0x2000);
  EXPECT_EQ(R.DX, (11 << 8) | 33) << "row and column, 0-based";
}

TEST(Machine, status_port_passes_through_both_retraces) {
  Machine M;
  bool SawDisplay = false, SawHorizontal = false, SawVertical = false;
  for (int I = 0; I < 32; ++I) {
    // Each read advances the status, so repeated reads are enough to see the display, the
    // horizontal retrace (bit 0 alone) and the vertical one (bit 3).
    const Byte S = M.ReadPort(Machine::StatusPort);
    SawDisplay |= (S & 0x01) == 0;
    SawHorizontal |= (S & 0x09) == 0x01;
    SawVertical |= (S & 0x08) != 0;
  }
  EXPECT_TRUE(SawDisplay && SawHorizontal && SawVertical);
}

TEST(Machine, speaker_tone_starts_and_stops) {
  Machine M;
  M.Sound(440);
  EXPECT_EQ(M.Tone(), 440);
  M.NoSound();
  EXPECT_EQ(M.Tone(), 0);
}

TEST(Machine, current_machine_is_the_one_made_current_last) {
  Machine A;
  Machine B;
  {
    platform::UseMachine UseA(A);
    EXPECT_EQ(&Pc(), &A);
    {
      platform::UseMachine UseB(B);
      EXPECT_EQ(&Pc(), &B);
    }
    EXPECT_EQ(&Pc(), &A);
  }
}

TEST(HeadlessFrontEnd, actions_happen_after_their_passes_in_written_order) {
  Machine M;
  platform::HeadlessFrontEnd User(M);
  std::vector<int> Seen;
  User.After(2).Do([&](Machine&) { Seen.push_back(2); });
  User.After(0).Do([&](Machine&) { Seen.push_back(0); }).Do([&](Machine&) { Seen.push_back(1); });
  Registers R;
  R.AX = 0x0003;
  // A mouse call runs the actions already due but is not a pass: Passes is 2 at the end, from the
  // two keyboard calls below.
  M.Interrupt(0x33, R);
  EXPECT_EQ(Seen, (std::vector<int>{0, 1}));
  for (int Pass = 0; Pass < 2; ++Pass) {
    R.AX = 0x0100;
    M.Interrupt(0x16, R);
  }
  EXPECT_EQ(Seen.size(), 2u) << "due after two passes: seen by the third";
  R.AX = 0x0003;
  M.Interrupt(0x33, R);
  EXPECT_EQ(Seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(User.Passes(), 2);
  EXPECT_EQ(User.Pending(), 0u);
}

TEST(HeadlessFrontEnd, types_escape_when_the_program_runs_too_long) {
  Machine M;
  // The limit is three passes. The third one gives up and leaves a key in the buffer, so a program
  // waiting for input can end.
  platform::HeadlessFrontEnd User(M, 3);
  Registers R;
  for (int Pass = 0; Pass < 3; ++Pass) {
    R.AX = 0x0100;
    M.Interrupt(0x16, R);
  }
  EXPECT_TRUE(User.GaveUp());
  EXPECT_TRUE(M.Keyboard().HasKey());
}
