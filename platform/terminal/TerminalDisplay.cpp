#include "platform/terminal/TerminalDisplay.h"

#include <charconv>
#include <sstream>
#include <utility>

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

std::string TerminalDisplay::TooSmallMessage() const {
  std::ostringstream S;
  S << Program << " needs a terminal of at least " << TerminalFrame::Columns << " x "
    << TerminalFrame::Rows << "; this one is " << Width << " x " << Height
    << ". Make it larger, or press a key to end.";
  return S.str();
}

bool TerminalDisplay::Render(const TerminalFrame& F, std::string& Out) {
  const std::size_t Start = Out.size();
  if (TooSmall()) {
    if (!MessageShown) DrawMessage(Out);
    return Out.size() != Start;
  }
  const bool All = !ShownValid;
  if (All) {
    // Clear to the terminal's own colours: a terminal larger than the PC screen shows
    // nothing but the screen, at its top left.
    Out += "\x1b[0m\x1b[H\x1b[2J";
    Pen = -1;
  }
  DrawCells(F, All, Out);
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
  // Word-wrapped to the terminal's width; the terminal does not wrap (autowrap is off).
  const std::string Text = TooSmallMessage();
  std::string Line;
  int Row = 0;
  auto Emit = [&] {
    if (Row < Height && !Line.empty()) {
      MoveTo(Row, 0, Out);
      Out += Line;
    }
    ++Row;
    Line.clear();
  };
  std::istringstream Words(Text);
  std::string Piece;
  while (Words >> Piece) {
    const std::size_t Limit = static_cast<std::size_t>(Width);
    if (!Line.empty() && Line.size() + 1 + Piece.size() > Limit) Emit();
    if (!Line.empty()) Line += ' ';
    Line += Piece.substr(0, Limit);
  }
  Emit();
  MessageShown = true;
  ShownValid = false;
  Pen = -1;
  CursorShown = 0;
}

}  // namespace toolbox::platform
