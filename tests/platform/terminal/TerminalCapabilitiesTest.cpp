/*
 * Checks how terminal descriptions are found and read, and how a terminal unfit for the PC screen
 * is refused. Description builds the bytes of a compiled entry in memory, and the Capabilities
 * fixture writes them into a directory tree of its own below /tmp, removed when the test ends.
 * Read or TerminalCanShowThePc is then given those directories, so the results do not depend on
 * what the machine has installed. The last two tests work without the fixture: one reads the
 * system's own entries, the other sets environment variables and checks the order of the
 * directories that follow from them.
 */
#include "platform/terminal/TerminalCapabilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace toolbox;

using platform::TerminalCanShowThePc;
using platform::TerminalCapabilities;

namespace {

// A compiled description as the terminfo compiler writes it: header, names, booleans,
// numbers (16 or 32 bits), string offsets and the string table. Colours -1 and Cup -1 leave
// the capability out, -2 cancels it.
struct Description {
  std::string Names = "test|a terminal for tests";
  int Colours = 256;
  int Cup = 1;
  bool Wide = false;  // 32-bit numbers
  std::size_t Booleans = 3;

  // The order of the Put and append calls is the layout of the entry, so none of them can move.
  // With the default values a 12-byte header, 26 bytes of names with their NUL and 3 booleans make
  // 41 bytes; one padding byte then brings the numbers to offset 42.
  std::string Bytes() const {
    std::string B;
    // Writes the low byte first. Negative values go through uint32_t, so -2 in two bytes becomes
    // FE FF, and 0x1000000 in four bytes becomes 00 00 00 01.
    auto Put = [&B](long V, std::size_t Width) {
      for (std::size_t I = 0; I < Width; ++I)
        B += static_cast<char>((static_cast<std::uint32_t>(V) >> (8 * I)) & 0xFF);
    };
    const std::string Table = "\x1b[%i%p1%d;%p2%dH";
    const std::size_t Numbers = 15;
    const std::size_t Strings = 12;
    const std::size_t Width = Wide ? 4 : 2;
    // The first number tells the reader how wide the numbers are: 01036 for 32 bits, 0432 for 16.
    // The string offsets stay at 16 bits in both layouts.
    Put(Wide ? 01036 : 0432, 2);
    Put(static_cast<long>(Names.size() + 1), 2);
    Put(static_cast<long>(Booleans), 2);
    Put(static_cast<long>(Numbers), 2);
    Put(static_cast<long>(Strings), 2);
    Put(static_cast<long>(Table.size() + 1), 2);
    B += Names;
    B += '\0';
    B.append(Booleans, '\1');
    // The numbers have to start at an even offset. The case "even" reaches 12 + 39 + 1 = 52 bytes
    // here and so gets no padding, while the default description does.
    if (B.size() % 2) B += '\0';
    // The colour count has to stand at index 13; the other numbers but the first are -1, absent.
    for (std::size_t I = 0; I < Numbers; ++I) Put(I == 13 ? Colours : (I == 0 ? 80 : -1), Width);
    // Cursor addressing is string 10. Offsets count from the start of the string table, so Cup 1
    // becomes offset 0, where Table begins; -1 and -2 are written as they are.
    for (std::size_t I = 0; I < Strings; ++I) Put(I == 10 ? (Cup == 1 ? 0 : Cup) : -1, 2);
    B += Table;
    B += '\0';
    return B;
  }
};

class Capabilities : public testing::Test {
 protected:
  Capabilities() {
    // mkdtemp replaces the Xs in place, so this has to be a writable array and not a pointer to a
    // literal.
    char Template[] = "/tmp/terminfo-test-XXXXXX";
    Root = ::mkdtemp(Template);
  }
  ~Capabilities() override { std::filesystem::remove_all(Root); }

  // Writes Bytes as the description of Name in directory Sub of the root, under its first
  // letter (or that letter in hexadecimal).
  std::string Install(const std::string& Sub, const std::string& Name, const std::string& Bytes,
                      bool HexLetter = false) {
    const std::string Directory = Root + "/" + Sub;
    // Room for two digits and the NUL: 'h' gives "68". The cast to unsigned char keeps a character
    // above 7Fh from being widened to a negative number with more digits.
    char Letter[3];
    std::snprintf(Letter, sizeof Letter, "%02x", static_cast<unsigned char>(Name[0]));
    const std::string Folder =
        Directory + "/" + (HexLetter ? std::string(Letter) : Name.substr(0, 1));
    std::filesystem::create_directories(Folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test reads it.
    std::ofstream(Folder + "/" + Name, std::ios::binary) << Bytes;
    // The answer is the directory to search, without the letter: Install("a", "full", ...) writes
    // Root/a/f/full and returns Root/a.
    return Directory;
  }

  std::string Root;
};

}  // namespace

TEST_F(Capabilities, reads_cursor_addressing_and_colours_from_both_layouts) {
  // "wide" needs the 32-bit layout, since 0x1000000 does not fit in 16 bits. Colours left out and
  // colours cancelled are both expected to read as 0.
  struct Case {
    const char* Name;
    Description D;
    bool Cup;
    int Colours;
  };
  const Case Cases[] = {
      {"full", {}, true, 256},
      {"wide", {.Colours = 0x1000000, .Wide = true}, true, 0x1000000},
      {"mono", {.Colours = -1}, true, 0},
      {"nocup", {.Colours = 8, .Cup = -1}, false, 8},
      {"cancelled", {.Colours = -2, .Cup = -2}, false, 0},
      {"even", {.Names = "even|names and booleans of even length", .Booleans = 1}, true, 256},
  };
  std::vector<std::string> Directories;
  for (const Case& C : Cases) Directories = {Install("a", C.Name, C.D.Bytes())};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Read = TerminalCapabilities::Read(C.Name, Directories);
    // Has to be an ASSERT, because the next lines dereference the result.
    ASSERT_TRUE(Read.has_value());
    EXPECT_EQ(Read->CursorAddressing, C.Cup);
    EXPECT_EQ(Read->Colours, C.Colours);
  }
}

// Two entries of the same name differ in their colours, 0 in the first directory and 256 in the
// second, so the count read tells which file was taken. An empty directory name and a missing
// directory ahead of them are passed over.
TEST_F(Capabilities, the_first_directory_holding_a_description_decides) {
  const std::string First = Install("first", "term", Description{.Colours = -1}.Bytes());
  const std::string Second = Install("second", "term", Description{}.Bytes());
  // Written only below hex/68, with no folder "h", so it is found only if the hexadecimal form is
  // tried too.
  const std::string Hex = Install("hex", "hexterm", Description{}.Bytes(), true);
  EXPECT_EQ(TerminalCapabilities::Read("term", {"", Root + "/none", First, Second})->Colours, 0);
  EXPECT_EQ(TerminalCapabilities::Read("term", {Second, First})->Colours, 256);
  EXPECT_TRUE(TerminalCapabilities::Read("hexterm", {Hex}).has_value()) << "letter in hexadecimal";
  EXPECT_FALSE(TerminalCapabilities::Read("other", {First, Second}).has_value());
}

TEST_F(Capabilities, what_is_no_description_is_not_read) {
  // The bad cases are cut or altered from an entry that reads well. "short" ends inside the
  // 12-byte header; "cut" lacks the last 3 bytes, so the header promises a longer string table
  // than there is; "negative" overwrites the boolean count, which stands at offsets 4 and 5.
  const std::string Good = Description{}.Bytes();
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case Cases[] = {
      {"empty", ""},
      {"short", Good.substr(0, 7)},
      {"cut", Good.substr(0, Good.size() - 3)},
      {"text", "xterm|not compiled, cup=\\E[%i%p1%d;%p2%dH,"},
      {"negative",
       [&] {
         std::string B = Good;
         B[4] = '\xFF';  // boolean count -1 (and more)
         B[5] = '\xFF';
         return B;
       }()},
  };
  std::vector<std::string> Directories;
  for (const Case& C : Cases) Directories = {Install("bad", C.Name, C.Bytes)};
  for (const Case& C : Cases)
    EXPECT_FALSE(TerminalCapabilities::Read(C.Name, Directories).has_value()) << C.Name;
  // A name with a slash would be looked up outside the directories.
  Install("bad", "x", Good);
  EXPECT_FALSE(TerminalCapabilities::Read("../bad/x/x", {Root + "/bad/x"}).has_value());
  EXPECT_FALSE(TerminalCapabilities::Read("", Directories).has_value());
}

TEST_F(Capabilities,
       terminals_unknown_or_without_cursor_addressing_or_colours_are_refused_in_one_line) {
  const std::string Directory = Install("t", "full", Description{}.Bytes());
  Install("t", "mono", Description{.Colours = -1}.Bytes());
  Install("t", "nocup", Description{.Cup = -1}.Bytes());
  Install("t", "dumb", Description{.Colours = -1, .Cup = -1}.Bytes());
  Install("t", "broken", "garbage");
  struct Case {
    const char* Term;
    std::vector<std::string> Directories;
    const char* Problem;  // null when it can
  };
  const char* const Needed =
      "; needed: an xterm-compatible terminal with cursor addressing and colours";
  // "../t/f/full" would lead back to the entry installed for "full" if it were joined to the
  // directory, so the refusal shows that such a name is not looked up. "dumb" lacks both
  // capabilities and is told of the cursor, which is therefore judged before the colours; it gets
  // the same answer where no description exists.
  const Case Cases[] = {
      {"full", {Directory}, nullptr},
      // Found, in a form not read here: a terminal the system knows.
      {"broken", {Directory}, nullptr},
      {"nosuchterm", {Directory}, "the terminal (TERM=nosuchterm) has no terminfo description"},
      {"full", {Root + "/none"}, "the terminal (TERM=full) has no terminfo description"},
      {"", {Directory}, "the terminal's type is not given (TERM is unset or empty)"},
      {"../t/f/full", {Directory}, "the terminal (TERM=../t/f/full) has no terminfo description"},
      {"mono", {Directory}, "the terminal (TERM=mono) has no colours"},
      {"nocup", {Directory}, "the terminal (TERM=nocup) cannot move its cursor"},
      {"dumb", {Directory}, "the terminal (TERM=dumb) cannot move its cursor"},
      {"dumb", {Root + "/none"}, "the terminal (TERM=dumb) cannot move its cursor"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Term);
    std::string Problem;
    EXPECT_EQ(TerminalCanShowThePc(C.Term, C.Directories, Problem), C.Problem == nullptr);
    // Problem has to stay empty when the terminal is accepted.
    EXPECT_EQ(Problem, C.Problem == nullptr ? "" : std::string(C.Problem) + Needed);
    EXPECT_EQ(Problem.find('\n'), std::string::npos);
  }
}

TEST(TerminalCapabilitiesOfTheSystem, the_installed_descriptions_read_as_they_are) {
  const auto Directories = platform::TerminfoDirectories();
  const auto Xterm = TerminalCapabilities::Read("xterm-256color", Directories);
  const auto Dumb = TerminalCapabilities::Read("dumb", Directories);
  // Which descriptions are installed depends on the system, so a missing one skips the test
  // instead of failing it.
  if (!Xterm || !Dumb) GTEST_SKIP() << "no xterm-256color or dumb description installed";
  EXPECT_TRUE(Xterm->CursorAddressing);
  EXPECT_EQ(Xterm->Colours, 256);
  EXPECT_FALSE(Dumb->CursorAddressing);
  EXPECT_EQ(Dumb->Colours, 0);
}

TEST(TerminfoDirectories, follow_the_environment_then_the_system) {
  // Copies the value, since the setenv calls below may invalidate what getenv returned, and keeps
  // a variable that is unset apart from one that is set but empty.
  const auto Saved = [](const char* Name) -> std::optional<std::string> {
    const char* V = std::getenv(Name);
    return V != nullptr ? std::optional<std::string>(V) : std::nullopt;
  };
  const auto Terminfo = Saved("TERMINFO"), Home = Saved("HOME"), Dirs = Saved("TERMINFO_DIRS");
  ::setenv("TERMINFO", "/own", 1);
  ::setenv("HOME", "/home/user", 1);
  ::setenv("TERMINFO_DIRS", "/one::/two", 1);
  // Expected order: TERMINFO itself, .terminfo in the home directory, then the entries of
  // TERMINFO_DIRS. "/one::/two" has three entries, the middle one empty, and the system's
  // directories take its place, starting at D[3].
  const auto D = platform::TerminfoDirectories();
  ASSERT_GE(D.size(), 5u);
  EXPECT_EQ(D[0], "/own");
  EXPECT_EQ(D[1], "/home/user/.terminfo");
  EXPECT_EQ(D[2], "/one");
  EXPECT_EQ(D[3], "/etc/terminfo") << "the empty entry stands for the system's";
  EXPECT_NE(std::find(D.begin(), D.end(), "/two"), D.end());
  EXPECT_EQ(D.back(), "/usr/lib/terminfo");
  // Later tests in this process see the same environment, so the old values go back; a variable
  // that was unset has to be removed, not set to an empty string.
  for (const auto& [Name, Value] :
       {std::pair{"TERMINFO", Terminfo}, {"HOME", Home}, {"TERMINFO_DIRS", Dirs}}) {
    if (Value)
      ::setenv(Name, Value->c_str(), 1);
    else
      ::unsetenv(Name);
  }
}
