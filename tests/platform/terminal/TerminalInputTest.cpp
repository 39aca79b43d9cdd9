/*
 * Raw byte strings go through a TerminalInput here, and the events that come out are compared with
 * exact lists. Most input is held in tables whose rows each get a new parser; the tests of split
 * input and of timeouts keep one parser across several calls, because the unfinished bytes live in
 * it. Time is an argument of Feed and Expire, so a timeout is tested by passing a later instant
 * and nothing sleeps. Mouse buttons are expected in the driver's numbering and keys as BIOS words,
 * whatever form the terminal used.
 */
#include "platform/terminal/TerminalInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

using platform::TerminalEvent;
using platform::TerminalInput;
using namespace std::chrono_literals;
using Type = TerminalEvent::Type;

namespace {

// The instant itself has no meaning. Every time passed to a parser here is this one or an offset
// from it, which keeps the timeout checks exact to the millisecond.
const TerminalInput::Clock::time_point T0{std::chrono::seconds(1000)};

// Kind and the mouse fields keep their defaults, so a comparison also fails if the parser leaves
// mouse data in a key event.
TerminalEvent Key(Word K) {
  TerminalEvent E;
  E.Key = K;
  return E;
}

// Button uses the driver's numbers: 0 left, 1 right, 2 middle, and -1 where none is held or the
// report names none. Column and Row count from 1.
TerminalEvent Mouse(Type Kind, int Button, int Column, int Row) {
  TerminalEvent E;
  E.Kind = Kind;
  E.Button = Button;
  E.Column = Column;
  E.Row = Row;
  return E;
}

// The caller owns the parser, so a sequence left unfinished by one call goes on in the next. The
// result holds only the events of this call.
std::vector<TerminalEvent> Parse(TerminalInput& In, std::string_view Bytes,
                                 TerminalInput::Clock::time_point Now = T0) {
  std::vector<TerminalEvent> Out;
  In.Feed(Bytes, Now, Out);
  return Out;
}

// A new parser for each call keeps a held button or half a sequence from reaching the next input.
std::vector<TerminalEvent> Parse(std::string_view Bytes) {
  TerminalInput In;
  return Parse(In, Bytes);
}

// A legacy report: ESC [ M and three bytes, each value + 32.
std::string Legacy(int Code, int Column, int Row) {
  // Legacy(0, 5, 3) ends in the bytes 32, 37 and 35, which are a space, a percent sign and a hash.
  // Column 200 becomes 232, which is negative where char is signed, so the parser has to read
  // these bytes as unsigned. The largest value a byte can carry this way is 223.
  return std::string("\x1b[M") + static_cast<char>(Code + 32) + static_cast<char>(Column + 32) +
         static_cast<char>(Row + 32);
}

// Text for failure messages only. Kind appears as its number in the enumeration.
std::string Describe(const std::vector<TerminalEvent>& Events) {
  std::string S;
  for (const auto& E : Events)
    S += "{kind " + std::to_string(static_cast<int>(E.Kind)) + " key " + std::to_string(E.Key) +
         " button " + std::to_string(E.Button) + " at " + std::to_string(E.Column) + "," +
         std::to_string(E.Row) + "} ";
  return S;
}

// One row of a table: the bytes of a single read and the complete list of events they must give.
// An empty Expected means that the bytes are swallowed without any event.
struct Case {
  const char* Name;
  std::string Bytes;
  std::vector<TerminalEvent> Expected;
};

void ExpectCases(const std::vector<Case>& Cases) {
  for (const auto& C : Cases) {
    const auto Got = Parse(C.Bytes);
    // EXPECT rather than ASSERT, so that a failing row is reported by its name and the remaining
    // rows still run.
    EXPECT_EQ(Got, C.Expected) << C.Name << ": got " << Describe(Got);
  }
}

}  // namespace

// The low two bits of the code name the button: 0 left, 1 middle, 2 right, 3 none. Adding 4, 8 or
// 16 marks a modifier and 32 marks motion. So 34 is 32 + 2, a drag with the right button, which
// the driver calls 1, and 28 is 4 + 8 + 16 with button 0 left over. The final letter tells a
// press, M, from a release, m.
TEST(TerminalInput, sgr_reports_become_presses_motions_and_releases) {
  ExpectCases({
      {"left press", "\x1b[<0;5;3M", {Mouse(Type::Press, 0, 5, 3)}},
      {"middle press is driver button 2", "\x1b[<1;5;3M", {Mouse(Type::Press, 2, 5, 3)}},
      {"right press is driver button 1", "\x1b[<2;5;3M", {Mouse(Type::Press, 1, 5, 3)}},
      {"left release", "\x1b[<0;7;9m", {Mouse(Type::Release, 0, 7, 9)}},
      {"right release", "\x1b[<2;7;9m", {Mouse(Type::Release, 1, 7, 9)}},
      {"drag with left", "\x1b[<32;10;4M", {Mouse(Type::Move, 0, 10, 4)}},
      {"drag with right", "\x1b[<34;10;4M", {Mouse(Type::Move, 1, 10, 4)}},
      {"motion, no button", "\x1b[<35;10;4M", {Mouse(Type::Move, -1, 10, 4)}},
      {"shift, meta, control are dropped", "\x1b[<28;5;3M", {Mouse(Type::Press, 0, 5, 3)}},
      {"press of no button is motion with none held",
       "\x1b[<3;5;3M",
       {Mouse(Type::Move, -1, 5, 3)}},
      {"two reports in one read",
       "\x1b[<0;1;2M\x1b[<0;3;4m",
       {Mouse(Type::Press, 0, 1, 2), Mouse(Type::Release, 0, 3, 4)}},
  });
}

// The codes are those of the SGR form, but there is no separate final letter for a release. Code 3
// without the motion bit stands for it and names no button, hence the -1; with the motion bit, 35,
// it is plain motion.
TEST(TerminalInput, legacy_reports_carry_each_value_plus_32) {
  ExpectCases({
      {"left press", Legacy(0, 5, 3), {Mouse(Type::Press, 0, 5, 3)}},
      {"middle press", Legacy(1, 5, 3), {Mouse(Type::Press, 2, 5, 3)}},
      {"right press", Legacy(2, 5, 3), {Mouse(Type::Press, 1, 5, 3)}},
      {"release says not which", Legacy(3, 6, 4), {Mouse(Type::Release, -1, 6, 4)}},
      {"drag with left", Legacy(32, 8, 2), {Mouse(Type::Move, 0, 8, 2)}},
      {"motion, no button", Legacy(35, 8, 2), {Mouse(Type::Move, -1, 8, 2)}},
      {"control held", Legacy(16, 5, 3), {Mouse(Type::Press, 0, 5, 3)}},
  });
}

// Codes from 64 up are wheel steps and extra buttons, which must never look like a press of button
// 0 to 2: 65 has the same low bits as the middle button. They still carry a position, so they
// become a Move. The x after a report shows that the parser consumed exactly the report and takes
// the next byte as a key. In the drag rows the parser has to remember the earlier press, since the
// wheel code does not say what is held.
TEST(TerminalInput, wheel_and_extra_buttons_move_the_pointer_and_leave_the_buttons) {
  ExpectCases({
      {"sgr wheel up", "\x1b[<64;5;3Mx", {Mouse(Type::Move, -1, 5, 3), Key(0x2D78)}},
      {"sgr wheel down", "\x1b[<65;5;3Mx", {Mouse(Type::Move, -1, 5, 3), Key(0x2D78)}},
      {"sgr wheel with motion bit", "\x1b[<96;5;3Mx", {Mouse(Type::Move, -1, 5, 3), Key(0x2D78)}},
      {"sgr button 8", "\x1b[<128;5;3Mx", {Mouse(Type::Move, -1, 5, 3), Key(0x2D78)}},
      {"sgr button 8 released", "\x1b[<128;5;3mx", {Mouse(Type::Move, -1, 5, 3), Key(0x2D78)}},
      {"legacy wheel", Legacy(64, 5, 3) + "x", {Mouse(Type::Move, -1, 5, 3), Key(0x2D78)}},
      // A wheel turned while a button is held keeps it held: the move names it.
      {"wheel during a left drag",
       "\x1b[<0;5;3M\x1b[<65;6;3M",
       {Mouse(Type::Press, 0, 5, 3), Mouse(Type::Move, 0, 6, 3)}},
      {"wheel during a right drag",
       "\x1b[<2;5;3M\x1b[<64;6;4M",
       {Mouse(Type::Press, 1, 5, 3), Mouse(Type::Move, 1, 6, 4)}},
      {"wheel after the release",
       "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<65;6;3M",
       {Mouse(Type::Press, 0, 5, 3), Mouse(Type::Release, 0, 5, 3), Mouse(Type::Move, -1, 6, 3)}},
      {"wheel after a legacy release of every button",
       Legacy(0, 5, 3) + Legacy(3, 5, 3) + Legacy(65, 7, 3),
       {Mouse(Type::Press, 0, 5, 3), Mouse(Type::Release, -1, 5, 3), Mouse(Type::Move, -1, 7, 3)}},
  });
}

// What rxvt-unicode 9.30 sends with any-motion tracking in SGR form: before the first press
// its plain motion carries button code 31 (no button, every modifier bit, no motion bit);
// after one, motion carries 35, or 32 plus the button held.
TEST(TerminalInput, rxvt_unicode_motion_moves_the_pointer_before_and_after_a_press) {
  // Without its modifier bits 31 is 3, no button. In the SGR form a release has its own final
  // letter, so 3 with M can only be motion. In the legacy form the same 3 is the release code.
  ExpectCases({
      {"motion before any press", "\x1b[<31;19;6M", {Mouse(Type::Move, -1, 19, 6)}},
      {"a run of it",
       "\x1b[<31;19;6M\x1b[<31;20;6M\x1b[<31;21;7M",
       {Mouse(Type::Move, -1, 19, 6), Mouse(Type::Move, -1, 20, 6), Mouse(Type::Move, -1, 21, 7)}},
      {"then a click and motion again",
       "\x1b[<31;19;6M\x1b[<0;20;6M\x1b[<32;21;6M\x1b[<0;21;6m\x1b[<35;22;7M",
       {Mouse(Type::Move, -1, 19, 6), Mouse(Type::Press, 0, 20, 6), Mouse(Type::Move, 0, 21, 6),
        Mouse(Type::Release, 0, 21, 6), Mouse(Type::Move, -1, 22, 7)}},
      // The legacy form cannot tell it from a release: every button goes up, none was down.
      {"the same in the legacy form", Legacy(31, 19, 6), {Mouse(Type::Release, -1, 19, 6)}},
      {"beyond the screen", "\x1b[<31;100;30M", {Mouse(Type::Move, -1, 80, 25)}},
  });
  // Split across reads as a slow link delivers it.
  TerminalInput In;
  // The cut falls inside the column number: the 1 of this read and the 9 of the next must join to
  // make 19.
  EXPECT_TRUE(Parse(In, "\x1b[<31;1").empty());
  EXPECT_EQ(Parse(In, "9;6M"), (std::vector<TerminalEvent>{Mouse(Type::Move, -1, 19, 6)}));
}

// Columns are held to 1 to 80 and rows to 1 to 25, at both ends and in both forms. A report off
// the screen is moved to the nearest cell and not dropped, so a press or release there still
// counts.
TEST(TerminalInput, positions_are_clamped_to_the_pc_screen) {
  ExpectCases({
      {"beyond the right and bottom", "\x1b[<35;100;30M", {Mouse(Type::Move, -1, 80, 25)}},
      {"far beyond", "\x1b[<0;99999;99999M", {Mouse(Type::Press, 0, 80, 25)}},
      {"zero", "\x1b[<35;0;0M", {Mouse(Type::Move, -1, 1, 1)}},
      {"last cell", "\x1b[<35;80;25M", {Mouse(Type::Move, -1, 80, 25)}},
      {"legacy beyond", Legacy(35, 200, 90), {Mouse(Type::Move, -1, 80, 25)}},
      {"legacy zero", Legacy(35, 0, 0), {Mouse(Type::Move, -1, 1, 1)}},
  });
  // The size given to the constructor replaces 80 by 25 as the limit, so 50, 20 ends at 40, 10.
  TerminalInput Small(40, 10);
  EXPECT_EQ(Parse(Small, "\x1b[<35;50;20M"),
            (std::vector<TerminalEvent>{Mouse(Type::Move, -1, 40, 10)}));
}

// Each report is cut at every possible place and must give the same event as when it comes whole.
TEST(TerminalInput, a_report_split_across_reads_is_one_report) {
  const std::string Reports[] = {"\x1b[<0;12;7M", "\x1b[<35;80;25M", "\x1b[<2;1;1m",
                                 Legacy(0, 12, 7)};
  for (const auto& Report : Reports) {
    const auto Whole = Parse(Report);
    // Without exactly one event in the reference, the comparisons below could agree on a wrong
    // result.
    ASSERT_EQ(Whole.size(), 1u);
    // Both parts hold at least one byte. The cut after the first byte leaves a lone ESC, which
    // must stay pending and not come out as the Escape key.
    for (std::size_t Split = 1; Split < Report.size(); ++Split) {
      TerminalInput In;
      auto First = Parse(In, Report.substr(0, Split));
      EXPECT_TRUE(First.empty()) << "split at " << Split << ": " << Describe(First);
      EXPECT_TRUE(In.Waiting());
      EXPECT_EQ(Parse(In, Report.substr(Split), T0 + 5ms), Whole) << "split at " << Split;
      EXPECT_FALSE(In.Waiting());
    }
    // One byte a read.
    TerminalInput In;
    std::vector<TerminalEvent> All;
    // Here the parser has to hold its state over as many calls as the report has bytes, not just
    // over one cut.
    for (char C : Report) In.Feed(std::string_view(&C, 1), T0, All);
    EXPECT_EQ(All, Whole);
  }
}

// A sequence the parser does not understand is swallowed up to its end, so that its digits and
// letters do not turn up as typed text. One cut short by a new ESC is dropped and the new one is
// read normally.
TEST(TerminalInput, incomplete_and_broken_sequences_never_become_keys) {
  ExpectCases({
      {"unknown final byte", "\x1b[<0;5;3X", {}},
      {"too few numbers", "\x1b[<0;5M", {}},
      {"too many numbers", "\x1b[<0;5;3;4M", {}},
      {"colons among the numbers", "\x1b[<0:5:3M", {}},
      {"device attributes answer", "\x1b[?62;22c", {}},
      {"focus in and out", "\x1b[I\x1b[O", {}},
      {"unknown tilde key", "\x1b[99~", {}},
      {"overlong parameter list", "\x1b[" + std::string(200, '1') + ";2M", {}},
      {"sequence broken off by a new one", "\x1b[<0;5\x1b[<0;6;7M", {Mouse(Type::Press, 0, 6, 7)}},
      {"unknown SS3",
       "\x1b"
       "Ox",
       {}},
      {"invalid UTF-8 lead byte", "\xff\xfe", {}},
  });
  // Still waiting: nothing comes out until the rest arrives or the timeout passes.
  for (std::string_view Start : {"\x1b[", "\x1b[<", "\x1b[<0;5", "\x1b[M", "\x1b[M !", "\xc3"}) {
    TerminalInput In;
    // The first byte is left out of the message, since it is a control byte or half a character.
    EXPECT_TRUE(Parse(In, Start).empty()) << Start.substr(1);
    EXPECT_TRUE(In.Waiting());
    std::vector<TerminalEvent> Out;
    // The timeout counts as passed at exactly this instant, not only after it.
    In.Expire(T0 + TerminalInput::SequenceTimeout, Out);
    EXPECT_TRUE(Out.empty()) << "given up silently";
    EXPECT_FALSE(In.Waiting());
    // The x must be read as a typed key; had any of the old sequence stayed behind, it would be
    // taken as part of that.
    EXPECT_EQ(Parse(In, "x"), (std::vector<TerminalEvent>{Key(0x2D78)})) << "fresh start";
  }
}

TEST(TerminalInput, an_unfinished_sequence_waits_for_its_timeout) {
  TerminalInput In;
  Parse(In, "\x1b[<0;5");
  std::vector<TerminalEvent> Out;
  // One millisecond before the limit the partial report must still be kept, and the read below
  // completes it at that same instant.
  In.Expire(T0 + TerminalInput::SequenceTimeout - 1ms, Out);
  EXPECT_TRUE(In.Waiting());
  EXPECT_EQ(Parse(In, ";3M", T0 + TerminalInput::SequenceTimeout - 1ms),
            (std::vector<TerminalEvent>{Mouse(Type::Press, 0, 5, 3)}));
}

// An ESC byte is both the Escape key and the start of every sequence, so the parser can tell them
// apart only by waiting. It has a timeout of its own, EscapeTimeout, and unlike a longer
// unfinished sequence it yields a key when given up.
TEST(TerminalInput, a_lone_escape_is_the_escape_key_after_its_timeout) {
  TerminalInput In;
  EXPECT_TRUE(Parse(In, "\x1b").empty());
  // The deadline runs from the time passed with the ESC byte.
  EXPECT_EQ(In.Deadline(), T0 + TerminalInput::EscapeTimeout);
  std::vector<TerminalEvent> Out;
  In.Expire(T0 + TerminalInput::EscapeTimeout - 1ms, Out);
  EXPECT_TRUE(Out.empty());
  In.Expire(T0 + TerminalInput::EscapeTimeout, Out);
  EXPECT_EQ(Out, (std::vector<TerminalEvent>{Key(0x011B)}));
  EXPECT_FALSE(In.Waiting());
  // Emptied so that the last check sees only what the later Expire adds.
  Out.clear();
  In.Expire(T0 + 10s, Out);
  EXPECT_TRUE(Out.empty()) << "given once";
}

TEST(TerminalInput, an_escape_followed_in_time_by_a_report_is_the_report) {
  TerminalInput In;
  Parse(In, "\x1b");
  // No Expire comes between the two reads, so the ESC is still pending and the bracket continues
  // it.
  EXPECT_EQ(Parse(In, "[<0;1;1M", T0 + 50ms),
            (std::vector<TerminalEvent>{Mouse(Type::Press, 0, 1, 1)}));
}

// A BIOS word has the scan code in its high byte and the character in its low byte: a is 1E61h and
// A is 1E41h, the same key with another character. Control replaces the character, 1E01h for
// ctrl-a, and alt leaves it zero. With two ESC bytes in a row the first is known to be the Escape
// key at once, without a timeout. The literal for alt-1 is in two pieces because a hex escape
// would take in the digit that follows.
TEST(TerminalInput, typed_characters_become_bios_keys) {
  ExpectCases({
      {"lower case", "a", {Key(0x1E61)}},
      {"upper case", "A", {Key(0x1E41)}},
      {"digit", "1", {Key(0x0231)}},
      {"zero", "0", {Key(0x0B30)}},
      {"space", " ", {Key(0x3920)}},
      {"punctuation", ",./;'", {Key(0x332C), Key(0x342E), Key(0x352F), Key(0x273B), Key(0x2827)}},
      {"shifted punctuation", "!@~?", {Key(0x0221), Key(0x0340), Key(0x297E), Key(0x353F)}},
      {"enter", "\r", {Key(0x1C0D)}},
      {"ctrl-enter", "\n", {Key(0x1C0A)}},
      {"tab", "\t", {Key(0x0F09)}},
      {"backspace as DEL", "\x7f", {Key(0x0E08)}},
      {"backspace as BS", "\b", {Key(0x0E08)}},
      {"ctrl-a", "\x01", {Key(0x1E01)}},
      {"ctrl-z", "\x1a", {Key(0x2C1A)}},
      {"escape then another escape", "\x1b\x1b[A", {Key(0x011B), Key(0x4800)}},
      {"alt-x", "\x1bx", {Key(0x2D00)}},
      {"alt-1",
       "\x1b"
       "1",
       {Key(0x7800)}},
  });
}

// Keys without a character have a zero low byte. A modifier parameter is 1 plus 1 for shift, 2 for
// alt and 4 for control, so 5 means control. Function keys F1 to F10 run on from a base for each
// modifier: 3Bh plain, 54h with shift, 5Eh with control, 68h with alt. Ctrl-F5 is thus 5Eh + 4 =
// 62h, and alt-F10 is 68h + 9 = 71h. The tilde numbers have gaps, such as 15 for F5 but 17 for F6.
TEST(TerminalInput, cursor_and_function_keys_get_their_scan_codes) {
  ExpectCases({
      {"up", "\x1b[A", {Key(0x4800)}},
      {"down", "\x1b[B", {Key(0x5000)}},
      {"right", "\x1b[C", {Key(0x4D00)}},
      {"left", "\x1b[D", {Key(0x4B00)}},
      {"home", "\x1b[H", {Key(0x4700)}},
      {"end", "\x1b[F", {Key(0x4F00)}},
      {"application up", "\x1bOA", {Key(0x4800)}},
      {"keypad enter", "\x1bOM", {Key(0x1C0D)}},
      {"insert", "\x1b[2~", {Key(0x5200)}},
      {"delete", "\x1b[3~", {Key(0x5300)}},
      {"page up", "\x1b[5~", {Key(0x4900)}},
      {"page down", "\x1b[6~", {Key(0x5100)}},
      {"home, VT220", "\x1b[1~", {Key(0x4700)}},
      {"F1", "\x1bOP", {Key(0x3B00)}},
      {"F4", "\x1bOS", {Key(0x3E00)}},
      {"F1, VT220", "\x1b[11~", {Key(0x3B00)}},
      {"F5", "\x1b[15~", {Key(0x3F00)}},
      {"F6", "\x1b[17~", {Key(0x4000)}},
      {"F10", "\x1b[21~", {Key(0x4400)}},
      {"F11", "\x1b[23~", {Key(0x8500)}},
      {"F12", "\x1b[24~", {Key(0x8600)}},
      {"F1, Linux console", "\x1b[[A", {Key(0x3B00)}},
      {"shift-F1", "\x1b[1;2P", {Key(0x5400)}},
      {"ctrl-F5", "\x1b[15;5~", {Key(0x6200)}},
      {"alt-F10", "\x1b[21;3~", {Key(0x7100)}},
      {"ctrl-left", "\x1b[1;5D", {Key(0x7300)}},
      {"ctrl-right", "\x1b[1;5C", {Key(0x7400)}},
      {"shift-up has no code of its own", "\x1b[1;2A", {Key(0x4800)}},
      {"ctrl-F1 in SS3 form", "\x1bO5P", {Key(0x5E00)}},
      {"back tab", "\x1b[Z", {Key(0x0F00)}},
  });
}

// The bytes are joined into a character, which is then looked up in the code page; the word
// carries that code with scan code zero. A character the code page lacks gives no key at all. If
// ASCII breaks off a character, the partial one is lost but the ASCII byte is kept.
TEST(TerminalInput, utf8_text_goes_back_into_code_page_437) {
  ExpectCases({
      {"a with ring", "\xc3\xa5", {Key(0x0086)}},
      {"a with diaeresis", "\xc3\xa4", {Key(0x0084)}},
      {"o with diaeresis", "\xc3\xb6", {Key(0x0094)}},
      {"box corner", "\xe2\x95\x94", {Key(0x00C9)}},
      {"euro sign: not in the set", "\xe2\x82\xac", {}},
      {"emoji: not in the set", "\xf0\x9f\x98\x80", {}},
      {"broken off by ASCII", "\xc3x", {Key(0x2D78)}},
  });
  // Split inside a character.
  TerminalInput In;
  EXPECT_TRUE(Parse(In, "\xe2\x95").empty());
  EXPECT_EQ(Parse(In, "\x94"), (std::vector<TerminalEvent>{Key(0x00C9)}));
}

// The events must keep the order of the bytes, and the c right after a report must not be
// swallowed with it.
TEST(TerminalInput, keys_and_reports_mix_in_one_read) {
  EXPECT_EQ(Parse("ab\x1b[<0;1;1Mc\x1b[A"),
            (std::vector<TerminalEvent>{Key(0x1E61), Key(0x3062), Mouse(Type::Press, 0, 1, 1),
                                        Key(0x2E63), Key(0x4800)}));
}
