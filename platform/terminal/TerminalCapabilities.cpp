/*
 * Finds the compiled terminfo description of a terminal type on disk and reads two facts from it:
 * the number of colours and whether the cursor can be addressed. TerminfoDirectories gives the
 * search order, TerminfoEntry fetches the raw bytes and Parse decodes them. TerminalCanShowThePc
 * turns the result into a yes or a one-line reason, keeping a missing description apart from one
 * that Parse does not accept.
 */
#include "platform/terminal/TerminalCapabilities.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace toolbox::platform {

namespace {

// The two layouts of a compiled description: 16-bit numbers, and 32-bit numbers.
constexpr int LegacyMagic = 0432;
constexpr int WideMagic = 01036;
// Positions of the two capabilities in the numbers and strings of a description.
constexpr std::size_t ColoursNumber = 13;
// Both positions count from 0 in the fixed order of terminfo's capabilities, so they hold for each
// description.
constexpr std::size_t CursorAddressString = 10;
// Far more than any description takes; a larger file is no description.
constexpr std::size_t LargestEntry = 1 << 20;

std::optional<std::string> ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return std::nullopt;
  std::string Bytes;
  char Chunk[4096];
  // The last, short chunk makes read fail but still leaves its bytes in gcount. A file of 5000
  // bytes comes as 4096 and then 904, and the next read gets none and ends the loop.
  while (In.read(Chunk, sizeof Chunk) || In.gcount() > 0) {
    Bytes.append(Chunk, static_cast<std::size_t>(In.gcount()));
    if (Bytes.size() > LargestEntry) return std::nullopt;
  }
  if (In.bad()) return std::nullopt;  // a directory, say
  return Bytes;
}

// Little-endian signed numbers of 2 or 4 bytes at At; nothing past the end.
std::optional<long> Number(std::string_view Bytes, std::size_t At, std::size_t Width) {
  if (At + Width > Bytes.size()) return std::nullopt;
  std::uint32_t V = 0;
  // Goes from the highest byte down. The bytes 1A 01 give 011Ah, which is octal 432, the legacy
  // magic.
  for (std::size_t I = Width; I-- > 0;) V = (V << 8) | static_cast<unsigned char>(Bytes[At + I]);
  // Narrowing to 16 bits first brings the sign back: FFFFh becomes -1, not 65535.
  if (Width == 2) return static_cast<std::int16_t>(V);
  return static_cast<std::int32_t>(V);
}

std::optional<TerminalCapabilities> Parse(std::string_view Bytes) {
  long Header[6];
  for (std::size_t I = 0; I < 6; ++I) {
    const auto V = Number(Bytes, 2 * I, 2);
    // The five sizes must not be negative, as the casts to size_t below would make them huge. The
    // first number is exempt because it is compared with the magics.
    if (!V || (I > 0 && *V < 0)) return std::nullopt;
    Header[I] = *V;
  }
  if (Header[0] != LegacyMagic && Header[0] != WideMagic) return std::nullopt;
  const std::size_t Width = Header[0] == WideMagic ? 4 : 2;
  const auto Names = static_cast<std::size_t>(Header[1]);
  const auto Booleans = static_cast<std::size_t>(Header[2]);
  const auto Numbers = static_cast<std::size_t>(Header[3]);
  const auto Strings = static_cast<std::size_t>(Header[4]);
  const auto TableSize = static_cast<std::size_t>(Header[5]);

  std::size_t At = 12 + Names + Booleans;
  // With 10 bytes of names and 5 booleans the numbers would start at 27, so they start at 28.
  At += At % 2;  // numbers start on an even byte
  const std::size_t NumbersAt = At;
  const std::size_t OffsetsAt = NumbersAt + Numbers * Width;
  // String offsets take 2 bytes in both layouts; only the numbers widen. Once this test has
  // passed, the two reads below lie within Bytes, which is why their results are used without a
  // check.
  if (OffsetsAt + Strings * 2 + TableSize > Bytes.size()) return std::nullopt;  // cut short

  TerminalCapabilities C;
  // Absent (-1) and cancelled (-2) capabilities are negative.
  if (Numbers > ColoursNumber) {
    const long Colours = *Number(Bytes, NumbersAt + ColoursNumber * Width, Width);
    // A negative count, meaning absent or cancelled, becomes 0, so callers need to test for 0
    // only.
    C.Colours = Colours > 0 ? static_cast<int>(Colours) : 0;
  }
  if (Strings > CursorAddressString) {
    const long Offset = *Number(Bytes, OffsetsAt + CursorAddressString * 2, 2);
    // Only the offset is looked at, not the string it leads to.
    C.CursorAddressing = Offset >= 0 && static_cast<std::size_t>(Offset) < TableSize;
  }
  return C;
}

}  // namespace

std::optional<std::string> TerminfoEntry(std::string_view Term,
                                         const std::vector<std::string>& Directories) {
  // A name with a slash would reach outside the directories.
  if (Term.empty() || Term.find('/') != std::string_view::npos) return std::nullopt;
  const auto First = static_cast<unsigned char>(Term[0]);
  static constexpr char Hex[] = "0123456789abcdef";
  const std::string Letter(1, Term[0]);
  // For "xterm" the letter is "x" and its hexadecimal form "78".
  const std::string HexLetter{Hex[First >> 4], Hex[First & 0x0F]};
  for (const std::string& Directory : Directories) {
    if (Directory.empty()) continue;
    // Both layouts are tried in one directory before the next is looked at, so directory order
    // counts for more than layout. A file that ReadFile gives up on is passed over like a missing
    // one.
    for (const std::string* Sub : {&Letter, &HexLetter})
      if (auto Bytes = ReadFile(Directory + "/" + *Sub + "/" + std::string(Term))) return Bytes;
  }
  return std::nullopt;
}

std::optional<TerminalCapabilities> TerminalCapabilities::Read(
    std::string_view Term, const std::vector<std::string>& Directories) {
  // The first description found is the terminal's, readable or not.
  const auto Bytes = TerminfoEntry(Term, Directories);
  // Nothing comes back both for no description and for one that Parse refuses.
  // TerminalCanShowThePc must tell these apart, so it takes the two steps itself.
  if (!Bytes) return std::nullopt;
  return Parse(*Bytes);
}

std::vector<std::string> TerminfoDirectories() {
  static const char* const System[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                       "/usr/lib/terminfo"};
  std::vector<std::string> Directories;
  if (const char* Own = std::getenv("TERMINFO"); Own != nullptr && *Own != '\0')
    Directories.emplace_back(Own);
  if (const char* Home = std::getenv("HOME"); Home != nullptr && *Home != '\0')
    Directories.push_back(std::string(Home) + "/.terminfo");
  if (const char* List = std::getenv("TERMINFO_DIRS"); List != nullptr && *List != '\0') {
    std::string_view Rest = List;
    for (;;) {
      const auto Colon = Rest.find(':');
      const std::string_view Entry = Rest.substr(0, Colon);
      // "a::b" gives a, the four system directories, then b; a colon at the end also leaves an
      // empty entry. The system's directories may thus be listed twice, which only repeats a
      // failed look.
      if (Entry.empty())
        Directories.insert(Directories.end(), std::begin(System), std::end(System));
      else
        Directories.emplace_back(Entry);
      if (Colon == std::string_view::npos) break;
      Rest.remove_prefix(Colon + 1);
    }
  }
  Directories.insert(Directories.end(), std::begin(System), std::end(System));
  return Directories;
}

bool TerminalCanShowThePc(std::string_view Term, const std::vector<std::string>& Directories,
                          std::string& Problem) {
  constexpr std::string_view Needed =
      "; needed: an xterm-compatible terminal with cursor addressing and colours";
  const std::string Named = "the terminal (TERM=" + std::string(Term) + ") ";
  if (Term.empty()) {
    Problem = "the terminal's type is not given (TERM is unset or empty)" + std::string(Needed);
    return false;
  }
  const auto Bytes = TerminfoEntry(Term, Directories);
  TerminalCapabilities Known;
  // Tested before the missing description, so "dumb" is refused for its cursor whether or not a
  // description exists.
  if (Term == "dumb") {
    // What its name says, whatever a description of that name holds.
    Known = TerminalCapabilities{};
  } else if (!Bytes) {
    Problem = Named + "has no terminfo description" + std::string(Needed);
    return false;
  } else if (const auto C = Parse(*Bytes)) {
    Known = *C;
  } else {
    // Problem is left as the caller passed it, here and in the other case that returns true.
    return true;  // a description in a form not read here: the terminal is a known one
  }
  // The cursor comes first: a terminal lacking both is reported for its cursor alone.
  const char* Lacks = !Known.CursorAddressing ? "cannot move its cursor"
                      : Known.Colours == 0    ? "has no colours"
                                              : nullptr;
  if (Lacks == nullptr) return true;
  Problem = Named + Lacks + std::string(Needed);
  return false;
}

}  // namespace toolbox::platform
