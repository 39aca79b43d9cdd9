#include "platform/terminal/TerminalInput.h"

#include <algorithm>
#include <array>

#include "platform/Cp437.h"
#include "platform/KeyboardBuffer.h"
#include "platform/PcKeys.h"

namespace toolbox::platform {

namespace {

constexpr char Esc = '\x1b';
// Longer parameter lists than this are no sequence a terminal sends: garbage.
constexpr std::size_t LongestSequence = 40;

// The PC's key words, the extended keys by name.
using namespace PcKeys;

TerminalEvent KeyEvent(Word Key) {
  TerminalEvent E;
  E.Key = Key;
  return E;
}

// Modifier parameter of an xterm key sequence: 1 + Shift 1 + Alt 2 + Ctrl 4.
Word ExtendedKey(const Extended& K, int Modifier) {
  const int Bits = Modifier > 1 ? Modifier - 1 : 0;
  return PcKeys::ExtendedKey(K, {(Bits & 1) != 0, (Bits & 4) != 0, (Bits & 2) != 0});
}

// The key of ESC [ n ~ (VT220 style); null when n is none.
const Extended* TildeKey(int N, Extended& Function) {
  switch (N) {
    case 1:
    case 7:
      return &Home;
    case 2:
      return &Insert;
    case 3:
      return &Delete;
    case 4:
    case 8:
      return &End;
    case 5:
      return &PageUp;
    case 6:
      return &PageDown;
    default:
      break;
  }
  // 11-15 F1-F5, 17-21 F6-F10, 23 F11, 24 F12.
  int F = 0;
  if (N >= 11 && N <= 15)
    F = N - 10;
  else if (N >= 17 && N <= 21)
    F = N - 11;
  else if (N == 23 || N == 24)
    F = N - 12;
  if (F == 0) return nullptr;
  Function = FunctionKey(F);
  return &Function;
}

// The key of a final letter after ESC [ or ESC O; null when none.
const Extended* LetterKey(char Final, Extended& Function) {
  switch (Final) {
    case 'A':
      return &Up;
    case 'B':
      return &Down;
    case 'C':
      return &Right;
    case 'D':
      return &Left;
    case 'H':
      return &Home;
    case 'F':
      return &End;
    case 'Z':
      return &BackTab;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      Function = FunctionKey(Final - 'P' + 1);
      return &Function;
    default:
      return nullptr;
  }
}

// The numbers of a parameter list "12;3;45"; a missing number counts as 0. False when
// something else than digits and ';' is in it.
bool Numbers(std::string_view P, std::vector<int>& Values) {
  Values.assign(1, 0);
  for (char C : P) {
    if (C == ';') {
      Values.push_back(0);
    } else if (C >= '0' && C <= '9') {
      int& V = Values.back();
      if (V < 100000) V = V * 10 + (C - '0');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void TerminalInput::Feed(std::string_view Bytes, Clock::time_point Now,
                         std::vector<TerminalEvent>& Out) {
  if (Bytes.empty()) return;
  Held.append(Bytes);
  LastByte = Now;
  std::size_t At = 0;
  while (At < Held.size()) {
    const Step S = ParseOne(std::string_view(Held).substr(At), Out);
    if (S.NeedMore) break;
    At += S.Length;
  }
  Held.erase(0, At);
}

TerminalInput::Clock::time_point TerminalInput::Deadline() const {
  return LastByte + (Held.size() == 1 && Held[0] == Esc ? EscapeTimeout : SequenceTimeout);
}

void TerminalInput::Expire(Clock::time_point Now, std::vector<TerminalEvent>& Out) {
  if (!Waiting() || Now < Deadline()) return;
  // A lone ESC was the Escape key; anything longer is an unfinished sequence or character
  // and is dropped: no part of it may turn into keys.
  if (Held.size() == 1 && Held[0] == Esc) Out.push_back(KeyEvent(Keys::Escape));
  Held.clear();
  Discarding = false;
}

TerminalInput::Step TerminalInput::ParseOne(std::string_view S, std::vector<TerminalEvent>& Out) {
  const auto Lead = static_cast<unsigned char>(S[0]);
  if (Discarding) {
    if (Lead >= 0x20 && Lead <= 0x3F) return {false, 1};
    Discarding = false;
    if (Lead >= 0x40 && Lead <= 0x7E) return {false, 1};
  }
  if (Lead == Esc) return ParseEscape(S, Out);
  if (Lead >= 0x80) return ParseUtf8(S, Out);
  Out.push_back(KeyEvent(PlainKey(Lead)));
  return {false, 1};
}

TerminalInput::Step TerminalInput::ParseEscape(std::string_view S,
                                               std::vector<TerminalEvent>& Out) {
  if (S.size() < 2) return {true, 0};
  const auto Next = static_cast<unsigned char>(S[1]);
  if (Next == '[') return ParseCsi(S, Out);
  if (Next == 'O') {
    // SS3: cursor keys in application mode, F1-F4 (some terminals put a modifier
    // before the final letter), keypad Enter.
    std::size_t I = 2;
    while (I < S.size() && I < LongestSequence && ((S[I] >= '0' && S[I] <= '9') || S[I] == ';'))
      ++I;
    if (I == S.size()) return {true, 0};
    std::vector<int> Values;
    Numbers(S.substr(2, I - 2), Values);
    Extended Function{};
    if (S[I] == 'M') {
      Out.push_back(KeyEvent(Keys::Enter));
    } else if (const Extended* K = LetterKey(S[I], Function)) {
      Out.push_back(KeyEvent(ExtendedKey(*K, Values.back())));
    }
    return {false, I + 1};
  }
  if (Next >= 0x20 && Next < 0x7F) {
    Out.push_back(KeyEvent(AltKey(Next)));
    return {false, 2};
  }
  // ESC before a control character, another ESC or a non-ASCII byte: the Escape key, and
  // the byte after it starts afresh.
  Out.push_back(KeyEvent(Keys::Escape));
  return {false, 1};
}

TerminalInput::Step TerminalInput::ParseCsi(std::string_view S, std::vector<TerminalEvent>& Out) {
  if (S.size() < 3) return {true, 0};
  if (S[2] == 'M') {
    // Legacy mouse report: three bytes follow, each its value + 32, whatever they are.
    if (S.size() < 6) return {true, 0};
    const auto Byte3 = static_cast<unsigned char>(S[3]);
    const auto Byte4 = static_cast<unsigned char>(S[4]);
    const auto Byte5 = static_cast<unsigned char>(S[5]);
    const int Code = Byte3 - 32;
    // Legacy reports say "release" without saying which button.
    Mouse(Code, Byte4 - 32, Byte5 - 32, (Code & 3) == 3 && !(Code & 32), Out);
    return {false, 6};
  }
  if (S[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (S.size() < 4) return {true, 0};
    if (S[3] >= 'A' && S[3] <= 'E')
      Out.push_back(KeyEvent(ExtendedKey(FunctionKey(S[3] - 'A' + 1), 1)));
    return {false, 4};
  }
  // ESC [ parameters (30h-3Fh), intermediates (20h-2Fh), final (40h-7Eh).
  std::size_t I = 2;
  while (I < S.size()) {
    const auto C = static_cast<unsigned char>(S[I]);
    if (C >= 0x40 && C <= 0x7E) break;
    if (C < 0x20 || C > 0x3F) return {false, I};  // broken off: the byte starts afresh
    if (I >= LongestSequence) {
      Discarding = true;
      return {false, I};
    }
    ++I;
  }
  if (I == S.size()) return {true, 0};
  const char Final = S[I];
  const std::string_view Parameters = S.substr(2, I - 2);
  const Step Done{false, I + 1};

  std::vector<int> Values;
  if (!Parameters.empty() && Parameters[0] == '<') {
    if ((Final == 'M' || Final == 'm') && Numbers(Parameters.substr(1), Values) &&
        Values.size() == 3)
      Mouse(Values[0], Values[1], Values[2], Final == 'm', Out);
    return Done;
  }
  if (!Numbers(Parameters, Values)) return Done;  // private or unknown: not a key
  Extended Function{};
  const Extended* K = nullptr;
  int Modifier = Values.size() > 1 ? Values[1] : 1;
  if (Final == '~') {
    K = TildeKey(Values[0], Function);
  } else {
    K = LetterKey(Final, Function);
  }
  if (K != nullptr) Out.push_back(KeyEvent(ExtendedKey(*K, Modifier)));
  return Done;
}

TerminalInput::Step TerminalInput::ParseUtf8(std::string_view S,
                                             std::vector<TerminalEvent>& Out) const {
  const Utf8Character C = ReadUtf8(S);
  // Not the start of a character, or broken off: dropped, the next byte starting afresh.
  if (C.Is == Utf8Character::Kind::Broken) return {false, C.Length};
  if (C.Is == Utf8Character::Kind::Short) return {true, 0};
  // The character goes in as the PC has it, with no scan code; one it lacks is dropped.
  const int Ch = Cp437FromUnicode(C.Code);
  if (Ch > 0) Out.push_back(KeyEvent(KeyWord(0, Ch)));
  return {false, C.Length};
}

void TerminalInput::Mouse(int Code, int X, int Y, bool Released, std::vector<TerminalEvent>& Out) {
  if (Code < 0) return;
  TerminalEvent E;
  E.Column = std::clamp(X, 1, Columns);
  E.Row = std::clamp(Y, 1, Rows);
  // The terminal counts left, middle, right; the driver left, right, middle.
  static constexpr int DriverButton[4] = {0, 2, 1, -1};
  const int Button = DriverButton[Code & 3];
  if (Code & (64 | 128)) {
    // The wheel and buttons the PC has not: the pointer is still where the report says,
    // and the buttons stay as they are.
    E.Kind = TerminalEvent::Type::Move;
    E.Button = FirstDown();
  } else if (Released) {
    E.Kind = TerminalEvent::Type::Release;
    E.Button = Button;
  } else if ((Code & 32) || Button < 0) {
    // Motion; a press of no button is motion too (rxvt-unicode reports plain motion so
    // until a button has gone down once).
    E.Kind = TerminalEvent::Type::Move;
    E.Button = Button;
  } else {
    E.Kind = TerminalEvent::Type::Press;
    E.Button = Button;
  }
  Follow(E);
  Out.push_back(E);
}

void TerminalInput::Follow(const TerminalEvent& E) {
  const bool Press = E.Kind == TerminalEvent::Type::Press;
  const bool Drag = E.Kind == TerminalEvent::Type::Move && E.Button >= 0;
  if (Press || Drag) {
    Down |= 1U << E.Button;
  } else if (E.Button < 0) {
    Down = 0;  // a release that says not which, or motion with none held: all are up
  } else {
    Down &= ~(1U << E.Button);
  }
}

int TerminalInput::FirstDown() const {
  for (int B = 0; B < 3; ++B)
    if (Down & (1U << B)) return B;
  return -1;
}

}  // namespace toolbox::platform
