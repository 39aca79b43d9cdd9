#include "platform/terminal/TerminalDisplay.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/Cp437.h"

namespace toolbox::platform {

namespace {

struct Rgb {
  int R, G, B;
};

// The colour adapter's sixteen colours, brown (6) being dark yellow with half its green.
constexpr Rgb PcRgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// The nearest entries of the 256-colour palette: its 6 x 6 x 6 cube (levels 0, 95, 135,
// 175, 215, 255) for the colours, its grey ramp for the two greys. The first sixteen
// entries are left alone: terminal themes redefine them.
constexpr int Pc256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// The terminal's eight colours (black, red, green, yellow, blue, magenta, cyan, white)
// in the PC's order (black, blue, green, cyan, red, magenta, brown, grey).
constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void Number(int V, std::string& Out) {
  char Digits[12];
  const auto R = std::to_chars(Digits, Digits + sizeof Digits, V);
  Out.append(Digits, R.ptr);
}

void MoveTo(int Row0, int Column0, std::string& Out) {
  Out += "\x1b[";
  Number(Row0 + 1, Out);
  Out += ';';
  Number(Column0 + 1, Out);
  Out += 'H';
}

}  // namespace

TerminalDisplay::TerminalDisplay(Colours ColourMode, std::string ProgramName, Glyphs GlyphSet)
    : Mode(ColourMode), Program(std::move(ProgramName)), Set(GlyphSet) {}

void TerminalDisplay::Resize(int Columns, int Rows) {
  if (Columns == Width && Rows == Height) return;
  Width = Columns;
  Height = Rows;
  Invalidate();
}

void TerminalDisplay::Invalidate() {
  ShownValid = false;
  MessageShown = false;
  Pen = -1;
  CursorShown = -1;
  LineDrawing = -1;
}

bool TerminalDisplay::TooSmall() const {
  const bool Known = Width > 0 && Height > 0;
  return Known && (Width < TerminalFrame::Columns || Height < TerminalFrame::Rows);
}

namespace {

// Inside a size ("80 x 25"): a blank the message is not broken at.
constexpr char Joined = '\x01';

// Text broken between words into lines of at most Width characters. A size stays on one
// line where the width allows; a word longer than a line is cut.
std::vector<std::string> Wrapped(const std::string& Text, int Width) {
  const auto Limit = static_cast<std::size_t>(std::max(Width, 1));
  std::vector<std::string> Words;
  std::istringstream In(Text);
  for (std::string Unit; In >> Unit;) {
    if (Unit.size() <= Limit) {
      Words.push_back(Unit);
      continue;
    }
    std::istringstream Parts(Unit);
    for (std::string Part; std::getline(Parts, Part, Joined);)
      if (!Part.empty()) Words.push_back(Part.substr(0, Limit));
  }
  std::vector<std::string> Lines;
  std::string Line;
  for (const std::string& Next : Words) {
    if (!Line.empty() && Line.size() + 1 + Next.size() > Limit) {
      Lines.push_back(Line);
      Line.clear();
    }
    if (!Line.empty()) Line += ' ';
    Line += Next;
  }
  if (!Line.empty()) Lines.push_back(Line);
  for (std::string& L : Lines) std::replace(L.begin(), L.end(), Joined, ' ');
  return Lines;
}

std::string Size(int Columns, int Rows) {
  return std::to_string(Columns) + Joined + 'x' + Joined + std::to_string(Rows);
}

}  // namespace

std::vector<std::string> TerminalDisplay::MessageLines() const {
  const std::string Needed = Size(TerminalFrame::Columns, TerminalFrame::Rows);
  const std::string Found = Size(Width, Height);
  // From the fullest to the shortest: the first that fits the terminal is shown, so the
  // sizes needed and found stay whole down to the smallest terminals.
  const std::string Texts[] = {
      Program + " needs a terminal of at least " + Needed + "; this one is " + Found +
          ". Make it larger, or press a key to end.",
      Program + " needs at least " + Needed + "; this terminal is " + Found +
          ". Make it larger, or press a key to end.",
      Program + " needs " + Needed + "; this is " + Found + ". Enlarge it, or press a key.",
      Program + " needs " + Needed + "; this is " + Found + ".",
      "Needs " + Needed + "; this is " + Found + ".",
  };
  for (const std::string& Text : Texts) {
    auto Lines = Wrapped(Text, Width);
    if (Lines.size() <= static_cast<std::size_t>(std::max(Height, 1))) return Lines;
  }
  return Wrapped(Texts[std::size(Texts) - 1], Width);
}

std::string TerminalDisplay::TooSmallMessage() const {
  std::string Text;
  for (const std::string& Line : MessageLines()) Text += (Text.empty() ? "" : " ") + Line;
  return Text;
}

bool TerminalDisplay::Render(const TerminalFrame& F, std::string& Out) {
  const std::size_t Start = Out.size();
  if (TooSmall()) {
    if (!MessageShown) DrawMessage(Out);
    return Out.size() != Start;
  }
  const bool All = !ShownValid;
  if (All) {
    Out += "\x1b[0m\x1b[H\x1b[2J";
    Pen = -1;
  }
  DrawCells(F, All, Out);
  if (All) DrawBorder(Out);
  const bool Drew = Out.size() != Start;

  // The terminal's cursor is where the last glyph left it: put it back where the BIOS has
  // it whenever it shows.
  if (F.CursorVisible && (Drew || CursorShown != 1 || F.CursorRow != Shown.CursorRow ||
                          F.CursorColumn != Shown.CursorColumn))
    MoveTo(F.CursorRow, F.CursorColumn, Out);
  const int Visible = F.CursorVisible ? 1 : 0;
  if (CursorShown != Visible) Out += F.CursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  CursorShown = Visible;

  Shown = F;
  ShownValid = true;
  return Out.size() != Start;
}

void TerminalDisplay::DrawCells(const TerminalFrame& F, bool All, std::string& Out) {
  for (int Row = 0; Row < TerminalFrame::Rows; ++Row) {
    int Next = -1;  // column the terminal's cursor is at in this row, -1 elsewhere
    for (int Column = 0; Column < TerminalFrame::Columns; ++Column) {
      const std::size_t I = TerminalFrame::Index(Column, Row);
      const Word W = F.Cells[I];
      if (!All && W == Shown.Cells[I]) continue;
      if (Column != Next) MoveTo(Row, Column, Out);
      SetAttribute(static_cast<Byte>(W >> 8), Out);
      PutGlyph(static_cast<Byte>(W & 0xFF), Out);
      Next = Column + 1;
    }
  }
}

void TerminalDisplay::DrawBorder(std::string& Out) {
  // Blanks, not an erase in the border's colour: a terminal without background colour
  // erase (GNU screen by default) would erase in its own.
  const int Right = Width - TerminalFrame::Columns;
  if (Right <= 0 && Height <= TerminalFrame::Rows) return;
  // A blank is a blank in either character set.
  SetAttribute(BorderAttribute, Out);
  for (int Row = 0; Row < Height; ++Row) {
    const int From = Row < TerminalFrame::Rows ? TerminalFrame::Columns : 0;
    if (From >= Width) continue;
    MoveTo(Row, From, Out);
    Out.append(static_cast<std::size_t>(Width - From), ' ');
  }
}

void TerminalDisplay::PutGlyph(Byte Ch, std::string& Out) {
  if (Set == Glyphs::Utf8) {
    Out += Cp437Utf8(Ch);
    return;
  }
  const AsciiGlyph G = Cp437Ascii(Ch);
  SelectLineDrawing(G.LineDrawing, Out);
  Out += G.Ch;
}

void TerminalDisplay::SelectLineDrawing(bool On, std::string& Out) {
  if (LineDrawing == (On ? 1 : 0)) return;
  Out += On ? "\x1b(0" : "\x1b(B";
  LineDrawing = On ? 1 : 0;
}

void TerminalDisplay::SetAttribute(Byte Attr, std::string& Out) {
  if (Pen == Attr) return;
  // Foreground in the low nibble, background in the high one: bit 7 is a bright
  // background here, never blink.
  const bool NewForeground = Pen < 0 || ((Pen ^ Attr) & 0x0F) != 0;
  const bool NewBackground = Pen < 0 || ((Pen ^ Attr) & 0xF0) != 0;
  Out += "\x1b[";
  if (NewForeground) Colour(false, Attr & 0x0F, Out);
  if (NewForeground && NewBackground) Out += ';';
  if (NewBackground) Colour(true, Attr >> 4, Out);
  Out += 'm';
  Pen = Attr;
}

void TerminalDisplay::Colour(bool Background, int Pc, std::string& Out) const {
  const bool Bright = (Pc & 8) != 0;
  if (Mode == Colours::Basic8) {
    // Bold is what makes an eight-colour terminal's foreground bright.
    if (!Background) Out += Bright ? "1;" : "22;";
    Number((Background ? 40 : 30) + Ansi[Pc & 7], Out);
    return;
  }
  if (Mode == Colours::Bright16) {
    Number((Background ? 40 : 30) + (Bright ? 60 : 0) + Ansi[Pc & 7], Out);
    return;
  }
  Out += Background ? "48;" : "38;";
  if (Mode == Colours::Palette256) {
    Out += "5;";
    Number(Pc256[Pc], Out);
    return;
  }
  const Rgb& C = PcRgb[Pc];
  Out += "2;";
  Number(C.R, Out);
  Out += ';';
  Number(C.G, Out);
  Out += ';';
  Number(C.B, Out);
}

void TerminalDisplay::DrawMessage(std::string& Out) {
  Out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  if (Set == Glyphs::Ascii) SelectLineDrawing(false, Out);
  // Broken into lines by the message itself: the terminal does not wrap (autowrap is off).
  int Row = 0;
  for (const std::string& Line : MessageLines()) {
    if (Row >= Height) break;
    MoveTo(Row++, 0, Out);
    Out += Line;
  }
  MessageShown = true;
  ShownValid = false;
  Pen = -1;
  CursorShown = 0;
}

}  // namespace toolbox::platform
