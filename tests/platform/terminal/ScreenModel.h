/*
 * Replays a byte stream into a grid of cells that a test can inspect. Feed joins new bytes to an
 * unfinished rest, cuts the stream into escape sequences and characters, and hands them to Csi, or
 * to Put by way of the active character set. Csi moves the cursor, clears the screen or passes
 * colours to Sgr; the resulting colours and bold are current state that Put copies into each cell
 * it writes. Output may therefore arrive in pieces of any size, but must be fed in order.
 */
#pragma once
// ScreenModel: just enough of an xterm to replay what the terminal front end sends and
// look at the result: cursor moves, colours (256-colour, 24-bit, the eight and sixteen
// basic ones with bold), clearing, cursor visibility, UTF-8 text and
// the DEC line-drawing set switched in and out (ESC ( 0, ESC ( B), with autowrap off. Anything else
// it is sent is recorded as unexpected, so a test sees a stray sequence instead of a silently wrong
// screen.

#include <string>
#include <string_view>
#include <vector>

using namespace toolbox;

struct ScreenModel {
  struct Cell {
    char32_t Glyph = U' ';
    std::string Foreground = "default";  // "5;231", "2;170;85;0" or "default"
    std::string Background = "default";
    int Writes = 0;  // glyphs written into the cell
    bool Bold = false;
  };

  ScreenModel(int Width = 80, int Height = 25)
      : Columns(Width), Rows(Height), Cells(static_cast<std::size_t>(Width * Height)) {}

  // Cells lie row by row: with 80 columns, column 3 of row 2 is cell 163. The position isn't
  // checked here; Put checks it before calling.
  Cell& At(int Column0, int Row0) {
    return Cells[static_cast<std::size_t>(Row0 * Columns + Column0)];
  }

  // The row's glyphs as UTF-8.
  std::string RowText(int Row0) {
    std::string S;
    for (int C = 0; C < Columns; ++C) Append(S, At(C, Row0).Glyph);
    return S;
  }

  // After ClearWriteCounts this tells how many glyphs an update sent, which shows whether
  // unchanged cells were drawn again.
  int TotalWrites() const {
    int N = 0;
    for (const Cell& C : Cells) N += C.Writes;
    return N;
  }
  void ClearWriteCounts() {
    for (Cell& C : Cells) C.Writes = 0;
  }

  void Feed(std::string_view Bytes) {
    Pending += Bytes;
    std::size_t I = 0;
    while (I < Pending.size()) {
      const auto B = static_cast<unsigned char>(Pending[I]);
      if (B == 0x1B) {
        if (I + 1 >= Pending.size()) break;
        if (Pending[I + 1] == '(') {
          if (I + 2 >= Pending.size()) break;
          const char Set = Pending[I + 2];
          if (Set == '0' || Set == 'B')
            LineDrawing = Set == '0';
          else
            Unexpected.push_back(Pending.substr(I, 3));
          // Counts each switch received, even to the set already active or to one that isn't
          // known.
          ++Designations;
          I += 3;
          continue;
        }
        if (Pending[I + 1] != '[') {
          Unexpected.push_back(Pending.substr(I, 2));
          I += 2;
          continue;
        }
        // Parameters run up to the first byte from 0x40 to 0x7E, which names the command: ESC [
        // 5;10H calls Csi with "5;10" and 'H', moving to row 4, column 9 counted from 0.
        std::size_t J = I + 2;
        while (J < Pending.size() && !(Pending[J] >= 0x40 && Pending[J] <= 0x7E)) ++J;
        if (J >= Pending.size()) break;
        Csi(Pending.substr(I + 2, J - I - 2), Pending[J]);
        I = J + 1;
        continue;
      }
      std::size_t Length = B < 0x80 ? 1 : B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
      if (I + Length > Pending.size()) break;
      char32_t Code = Length == 1   ? B
                      : Length == 2 ? (B & 0x1F)
                      : Length == 3 ? (B & 0x0F)
                                    : (B & 0x07);
      for (std::size_t K = 1; K < Length; ++K)
        Code = (Code << 6) | (static_cast<unsigned char>(Pending[I + K]) & 0x3F);
      Put(LineDrawing ? DecGraphic(Code) : Code);
      I += Length;
    }
    // Drops what was consumed in one go. Text left in Pending after the last Feed means that the
    // stream stopped in the middle of a sequence or character.
    Pending.erase(0, I);
  }

  int Columns;
  int Rows;
  std::vector<Cell> Cells;
  int CursorRow = 0;
  int CursorColumn = 0;
  bool CursorVisible = true;
  // Set by a full clear and never reset here; a test that waits for another clear has to reset it.
  bool Cleared = false;
  std::string Foreground = "default";
  std::string Background = "default";
  bool Bold = false;
  bool LineDrawing = false;  // the DEC special graphics set is switched in
  int Designations = 0;      // character set switches received
  std::vector<std::string> Unexpected;
  std::string Pending;

  // The glyph xterm draws for a character of the DEC special graphics set.
  static char32_t DecGraphic(char32_t Ch) {
    static constexpr char32_t Set[32] = {
        U'\u00A0', U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
        U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
        U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
        U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};
    // The table starts at 0x5F: 'q' is 0x71, so entry 18, the horizontal line U+2500. Characters
    // outside the range are the same in both sets.
    return Ch >= 0x5F && Ch <= 0x7E ? Set[Ch - 0x5F] : Ch;
  }

 private:
  static void Append(std::string& S, char32_t C) {
    if (C < 0x80) {
      S += static_cast<char>(C);
    } else if (C < 0x800) {
      S += static_cast<char>(0xC0 | (C >> 6));
      S += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      // U+2500 becomes E2 94 80: the top four bits give 2, the middle six 0x14, the last six 0.
      S += static_cast<char>(0xE0 | (C >> 12));
      S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      S += static_cast<char>(0x80 | (C & 0x3F));
    }
  }

  static std::vector<int> Numbers(std::string_view P) {
    // Starting with one 0 means there is always a first number, and an omitted one counts as 0: ""
    // gives {0}, "5;" gives {5, 0}.
    std::vector<int> V(1, 0);
    for (char C : P) {
      if (C == ';')
        V.push_back(0);
      else
        V.back() = V.back() * 10 + (C - '0');
    }
    return V;
  }

  void Put(char32_t Code) {
    // A glyph in the last column leaves the cursor at Columns, so one more without a cursor move
    // is recorded here and changes no cell.
    if (CursorColumn >= Columns || CursorRow >= Rows) {
      Unexpected.push_back("glyph outside the screen");
      return;
    }
    Cell& C = At(CursorColumn, CursorRow);
    C.Glyph = Code;
    C.Foreground = Foreground;
    C.Background = Background;
    C.Bold = Bold;
    ++C.Writes;
    // Autowrap is off: the last column keeps being overwritten.
    if (CursorColumn < Columns - 1)
      ++CursorColumn;
    else
      CursorColumn = Columns;
  }

  void Csi(std::string_view P, char Final) {
    if (Final == 'H') {
      const auto V = Numbers(P);
      // Positions count from 1 on the wire and from 0 here; a missing or zero value means 1, so a
      // bare H goes to the top left corner.
      CursorRow = (V[0] > 0 ? V[0] : 1) - 1;
      CursorColumn = (V.size() > 1 && V[1] > 0 ? V[1] : 1) - 1;
    } else if (Final == 'J' && P == "2") {
      // The blank cells take the current colours, as a colour set before the clear fills the
      // screen. Their write counts restart at 0, and the cursor stays where it is.
      for (Cell& C : Cells) C = Cell{' ', Foreground, Background, 0};
      Cleared = true;
    } else if ((Final == 'h' || Final == 'l') && P == "?25") {
      CursorVisible = Final == 'h';
    } else if (Final == 'm') {
      Sgr(P);
    } else {
      Unexpected.push_back(std::string(P) + Final);
    }
  }

  void Sgr(std::string_view P) {
    // An empty parameter text becomes a single 0, so ESC [ m resets everything.
    const auto V = Numbers(P);
    for (std::size_t I = 0; I < V.size(); ++I) {
      const int N = V[I];
      if (N == 0) {
        Foreground = Background = "default";
        Bold = false;
      } else if (N == 1 || N == 22) {
        Bold = N == 1;
      } else if ((N >= 30 && N <= 37) || (N >= 90 && N <= 97)) {
        // Basic colours are kept as their bare number, so "31" stays distinct from entry 31 of the
        // 256 colours, "5;31".
        Foreground = std::to_string(N);
      } else if ((N >= 40 && N <= 47) || (N >= 100 && N <= 107)) {
        Background = std::to_string(N);
      } else if ((V[I] == 38 || V[I] == 48) && I + 2 < V.size() && V[I + 1] == 5) {
        (V[I] == 38 ? Foreground : Background) = "5;" + std::to_string(V[I + 2]);
        // Steps over the arguments, or they would be taken for attributes of their own. In
        // 38;5;231;48;2;170;85;0 the foreground becomes "5;231", and reading goes on at 48.
        I += 2;
      } else if ((V[I] == 38 || V[I] == 48) && I + 4 < V.size() && V[I + 1] == 2) {
        (V[I] == 38 ? Foreground : Background) = "2;" + std::to_string(V[I + 2]) + ";" +
                                                 std::to_string(V[I + 3]) + ";" +
                                                 std::to_string(V[I + 4]);
        I += 4;
      } else {
        // A 38 or 48 with too few numbers behind it also ends up here, and those numbers are then
        // read one by one.
        Unexpected.push_back("SGR " + std::to_string(V[I]));
      }
    }
  }
};
