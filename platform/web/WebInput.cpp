#include "platform/web/WebInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Cp437.h"
#include "platform/KeyboardBuffer.h"

namespace toolbox::platform {

namespace {

// The browser's mask bit of each driver button: left, right, middle.
constexpr int MaskOf[3] = {1, 2, 4};

int CellOf(double V, double Size, int Cells) {
  if (!(Size > 0)) return 1;
  const double Cell = std::floor(V * Cells / Size);
  if (!(Cell >= 0)) return 1;  // NaN as well as left of the screen
  return static_cast<int>(std::min<double>(Cell, Cells - 1)) + 1;
}

InputEvent Mouse(InputEvent::Type Kind, int Button, const InputEvent& Cell) {
  InputEvent E = Cell;
  E.Kind = Kind;
  E.Button = Button;
  return E;
}

// The extended key of a KeyboardEvent.key name, null for none.
const PcKeys::Extended* Navigation(std::string_view Name) {
  struct Named {
    std::string_view Name;
    const PcKeys::Extended* Key;
  };
  static constexpr Named Table[] = {
      {"ArrowUp", &PcKeys::Up},       {"ArrowDown", &PcKeys::Down},    {"ArrowLeft", &PcKeys::Left},
      {"ArrowRight", &PcKeys::Right}, {"Home", &PcKeys::Home},         {"End", &PcKeys::End},
      {"PageUp", &PcKeys::PageUp},    {"PageDown", &PcKeys::PageDown}, {"Insert", &PcKeys::Insert},
      {"Delete", &PcKeys::Delete},
  };
  for (const Named& N : Table)
    if (N.Name == Name) return N.Key;
  return nullptr;
}

// 1 to 12 for "F1" to "F12", else 0.
int FunctionNumber(std::string_view Name) {
  if (Name.size() < 2 || Name.size() > 3 || Name[0] != 'F') return 0;
  int N = 0;
  for (const char C : Name.substr(1)) {
    if (C < '0' || C > '9') return 0;
    N = N * 10 + (C - '0');
  }
  return N >= 1 && N <= 12 ? N : 0;
}

// The code point of Name when it is one character in UTF-8, else 0 (a key's name).
char32_t OneCharacter(std::string_view Name) {
  if (Name.empty()) return 0;
  const Utf8Character C = ReadUtf8(Name);
  return C.Is == Utf8Character::Kind::Whole && C.Length == Name.size() ? C.Code : 0;
}

}  // namespace

InputEvent WebInput::CellAt(double X, double Y, double Width, double Height) {
  InputEvent E;
  E.Kind = InputEvent::Type::Move;
  E.Column = CellOf(X, Width, Columns);
  E.Row = CellOf(Y, Height, Rows);
  return E;
}

int WebInput::DriverButton(int B) {
  switch (B) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return -1;
  }
}

void WebInput::Pointer(const WebPointer& P, std::vector<InputEvent>& Out) {
  const InputEvent Cell = CellAt(P.X, P.Y, P.Width, P.Height);
  const auto Moved = [&] { return Cell.Column != LastColumn || Cell.Row != LastRow; };
  // A press or release has moved the pointer to the cell already.
  bool Placed = false;
  // Releases the page did not see: the mask says up what was reported down.
  const auto Reconcile = [&] {
    for (int B = 0; B < 3; ++B) {
      if (Down[B] && (P.Buttons & MaskOf[B]) == 0) {
        Down[B] = false;
        Out.push_back(Mouse(InputEvent::Type::Release, B, Cell));
        Placed = true;
      }
    }
  };
  const auto Held = [&] {
    for (int B = 0; B < 3; ++B)
      if (Down[B]) return B;
    return -1;
  };
  switch (P.Kind) {
    case WebPointer::Type::Move:
    case WebPointer::Type::Leave: {
      // A button pressed while another is held comes as a move that names it.
      const int B = DriverButton(P.Button);
      if (B >= 0 && !Down[B] && (P.Buttons & MaskOf[B]) != 0) {
        Down[B] = true;
        Out.push_back(Mouse(InputEvent::Type::Press, B, Cell));
        Placed = true;
      }
      Reconcile();
      if (Moved() && !Placed) Out.push_back(Mouse(InputEvent::Type::Move, Held(), Cell));
      break;
    }
    case WebPointer::Type::Down: {
      const int B = DriverButton(P.Button);
      if (B < 0) return;
      if (Down[B]) return;  // already down: the page saw its press
      Down[B] = true;
      Out.push_back(Mouse(InputEvent::Type::Press, B, Cell));
      break;
    }
    case WebPointer::Type::Up: {
      const int B = DriverButton(P.Button);
      if (B < 0 || !Down[B]) return;
      Down[B] = false;
      Out.push_back(Mouse(InputEvent::Type::Release, B, Cell));
      break;
    }
    case WebPointer::Type::Cancel:
      for (int B = 0; B < 3; ++B) {
        if (!Down[B]) continue;
        Down[B] = false;
        // Where the pointer was last: a lost pointer has no position of its own.
        InputEvent Last = Cell;
        Last.Column = LastColumn > 0 ? LastColumn : Cell.Column;
        Last.Row = LastRow > 0 ? LastRow : Cell.Row;
        Out.push_back(Mouse(InputEvent::Type::Release, B, Last));
      }
      return;
  }
  LastColumn = Cell.Column;
  LastRow = Cell.Row;
}

Word WebInput::Key(std::string_view Name, PcKeys::Modifiers Held) {
  const char32_t Character = OneCharacter(Name);
  if (Character == 0) {
    if (Name == "Escape") return Keys::Escape;
    if (Name == "Enter") return Held.Ctrl ? Word{0x1C0A} : Keys::Enter;
    if (Name == "Backspace") return PcKeys::PlainKey(0x08);
    if (Name == "Tab") return Held.Shift ? PcKeys::ExtendedKey(PcKeys::BackTab, {}) : Word{0x0F09};
    // The keypad's keys with NumLock off have these names too.
    if (const PcKeys::Extended* K = Navigation(Name)) return PcKeys::ExtendedKey(*K, Held);
    if (const int F = FunctionNumber(Name))
      return PcKeys::ExtendedKey(PcKeys::FunctionKey(F), Held);
    return 0;
  }
  if (Character < 0x80) {
    const auto Ch = static_cast<unsigned char>(Character);
    if (Ch < 0x20 || Ch == 0x7F) return 0;
    if (Held.Ctrl && !Held.Alt) {
      // Ctrl with a letter or one of @[\]^_ gives its control character.
      const unsigned char Upper =
          Ch >= 'a' && Ch <= 'z' ? static_cast<unsigned char>(Ch - 0x20) : Ch;
      if (Upper >= 0x40 && Upper <= 0x5F)
        return PcKeys::PlainKey(static_cast<unsigned char>(Upper - 0x40));
      return 0;
    }
    if (Held.Alt && !Held.Ctrl) return PcKeys::AltKey(Ch);
    return PcKeys::PlainKey(Ch);
  }
  // A character of another script goes in as the PC has it, with no scan code.
  const int Ch = Cp437FromUnicode(Character);
  return Ch > 0 ? PcKeys::KeyWord(0, Ch) : Word{0};
}

}  // namespace toolbox::platform
