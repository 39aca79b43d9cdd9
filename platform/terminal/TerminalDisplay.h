#pragma once
// TerminalDisplay: draws the PC's text screen in an xterm-compatible terminal, sending
// only what changed since the last frame it sent.
//
// A TerminalFrame is what the PC shows at one moment: video memory with the mouse pointer
// composed onto its cell, and the text cursor. The display keeps a copy of the frame it
// last sent and renders the next one as the escape sequences and UTF-8 glyphs that bring
// the terminal from one to the other: a cursor move to each changed cell not right after
// the one before, a colour change where the attribute differs, the glyph. Glyphs go out in
// UTF-8, or for a terminal that is not UTF-8 in seven bits: lines, boxes and shades from
// the terminal's DEC line-drawing set, the closest ASCII for the rest. It never writes
// to the terminal itself: the caller sends the bytes, so tests read them from a string.
// A terminal larger than the PC screen shows it at its top left, the rest painted in the
// PC's border colour (black). A terminal smaller than the PC screen gets a message saying what size
// is needed instead, and a full drawing again once it is large enough.
//
//   TerminalDisplay Display;
//   std::string Bytes;
//   if (Display.Render(TerminalFrame::Of(PC), Bytes)) write(1, Bytes.data(), Bytes.size());

#include <array>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "platform/ScreenFrame.h"
#include "platform/Types.h"

namespace toolbox::platform {

// The frame a terminal shows, as every front end composes it.
using TerminalFrame = ScreenFrame;

class TerminalDisplay {
 public:
  // How colours are sent, as the terminal's description offers them: the eight basic
  // colours, the PC's bright foregrounds as bold (bright backgrounds as their dark
  // colours); the eight and their bright codes (90-97, 100-107); indices of the 256-colour
  // palette, which tmux passes on unchanged; or 24-bit colour where the terminal says it
  // takes it.
  enum class Colours { Basic8, Bright16, Palette256, TrueColour };
  // How glyphs are sent: in UTF-8, or in ASCII with the DEC special graphics set switched
  // in (ESC ( 0) for shades, lines and boxes and out again (ESC ( B) for the rest.
  enum class Glyphs { Utf8, Ascii };

  explicit TerminalDisplay(Colours Mode = Colours::Palette256, std::string Program = "mousetest",
                           Glyphs Set = Glyphs::Utf8);

  // The terminal's size in cells; 0 for either means unknown and taken as large enough.
  // A change of size draws everything again.
  void Resize(int Columns, int Rows);
  // Forgets what the terminal shows, so the next Render draws everything (after the
  // terminal was resized, or left and taken over again).
  void Invalidate();
  bool TooSmall() const;
  int Columns() const { return Width; }
  int Rows() const { return Height; }

  // Appends to Out the bytes that bring the terminal from the frame sent last to F, and
  // keeps F as the frame sent. False, with nothing appended, when nothing had to be sent.
  bool Render(const TerminalFrame& F, std::string& Out);

  // The message shown in a terminal smaller than the PC screen, its lines joined by blanks:
  // the fullest wording that fits the terminal, broken between words, each size on one line.
  std::string TooSmallMessage() const;

 private:
  // The colour adapter's border: black.
  static constexpr Byte BorderAttribute = 0x00;

  void DrawCells(const TerminalFrame& F, bool All, std::string& Out);
  // Paints the cells of a larger terminal right of and below the PC screen as its border.
  void DrawBorder(std::string& Out);
  void DrawMessage(std::string& Out);
  // The too-small message as the lines it is shown in.
  std::vector<std::string> MessageLines() const;
  void PutGlyph(Byte Ch, std::string& Out);
  // Switches the terminal's character set to line drawing or back to ASCII, if it is not.
  void SelectLineDrawing(bool On, std::string& Out);
  void SetAttribute(Byte Attr, std::string& Out);
  void Colour(bool Background, int Pc, std::string& Out) const;

  Colours Mode;
  std::string Program;
  Glyphs Set;
  int Width = 0;
  int Height = 0;
  TerminalFrame Shown;
  bool ShownValid = false;    // Shown is what the terminal has
  bool MessageShown = false;  // the too-small message is on the terminal
  int Pen = -1;               // attribute the terminal draws with; -1 unknown
  int CursorShown = -1;       // text cursor visibility on the terminal; -1 unknown
  int LineDrawing = -1;       // the terminal's character set: 1 line drawing, 0 ASCII, -1 unknown
};

}  // namespace toolbox::platform
