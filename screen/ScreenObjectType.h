#pragma once
// ScreenObjectType: the colour text screen as an object.
//
// It has a cursor position, a current attribute and a cursor shape of its own. Detached,
// it keeps them to itself; attached (the global Screen after start-up), text output applies
// them to the console. It writes straight into video memory, hiding the mouse pointer
// around each access. Windows descend from it and override its primitives (cell addresses,
// the raw write, fills, range and extent), so every operation calls the others through the
// table.
//
//   Screen.PrintAt(10, 5, "Hello");        // at a cell, in the current attribute
//   Screen.FillRect(1, 1, 80, 1, ' ', 0x1F);
//   Screen.Print("next");                  // at the cursor, which moves past the text

#include "core/ObjectType.h"
#include "screen/ScreenSettings.h"
#include "screen/ScreenUnit.h"

namespace toolbox {

// Bg x 16 + Fg, each above 15 taken as 15.
Byte MakeAttribute(Byte Fg, Byte Bg);
// The attribute of a colour pair.
Byte ColorWordAttribute(ColorWord C);

class ScreenObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;
  static constexpr Word HiddenCursor = 0x2000;

  // A detached object with the console's cursor position, attribute and cursor shape.
  bool Init();

  void Done() override;
  // Applies the object's state to the console, then Done.
  virtual void Finish();
  virtual void SetCursor(Byte NewX, Byte NewY);
  // Character 0 in light grey on black everywhere; Attr becomes light grey on black and
  // the cursor field (1, 1). The console is not updated.
  virtual void ClearScreen();
  // The desktop pattern; Attr becomes light grey on black, the cursor field (1, 1).
  virtual void ClearDesktop();

  // Text at the cursor, cut at the last column. The cursor moves past the text, to the
  // start of the next row when the text reached the last column (no scrolling). Attached,
  // the console follows.
  virtual void Print(const ShortString& S);
  // Print, then NewLine.
  virtual void PrintLine(const ShortString& S);
  virtual void PrintColors(const ShortString& S, Byte Fg, Byte Bg);
  virtual void PrintAttr(const ShortString& S, Byte A);

  // Text at a cell, cut at the last column; dropped when the cell is off the screen. The
  // cursor does not move.
  virtual void PrintAt(Byte AtX, Byte AtY, const ShortString& S);
  virtual void PrintAtColors(Byte AtX, Byte AtY, const ShortString& S, Byte Fg, Byte Bg);
  virtual void PrintAtAttr(Byte AtX, Byte AtY, const ShortString& S, Byte A);
  // A line with layout and colour codes, laid out in the columns from the cursor's to the
  // last but one and written in its colour (FFh without a colour code), at the cursor.
  virtual void PrintFormatted(const ShortString& S);
  // The same at a cell; nothing at or after the last column.
  virtual void PrintFormattedAt(Byte AtX, Byte AtY, const ShortString& S);

  // The cursor to the start of the next row; on the last row (or below it) the screen
  // scrolls up one row and the cursor stays on the last row. Attached, the console follows.
  virtual void NewLine();
  // Moves the cells of the rectangle N rows or columns (Direction 0 up, 1 down, 2 left,
  // 3 right; any other does nothing) and fills the uncovered strip with character 0 in
  // attribute A. The rectangle is ordered and brought onto the screen first; N at least its
  // extent fills all of it. The move goes to the screen; the fill goes through FillRect.
  virtual void Scroll(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte N, Byte A, Byte Direction);

  // Every cell of the screen, whatever the object is.
  virtual void FillScreen(Byte Ch, Byte A);
  // The cells X1..X2 of the rows Y1..Y2; nothing when a corner is out of range or the
  // corners are reversed.
  virtual void FillRect(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Ch, Byte A);
  // A straight line, ordered and brought onto the screen, or a diagonal point by point.
  virtual void DrawLine(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Ch, Byte A);

  // Single cells; the caller keeps them within the object. Cells outside video memory are
  // not written and read as 0.
  virtual void PutChar(Byte AtX, Byte AtY, Byte Ch);
  virtual void PutAttr(Byte AtX, Byte AtY, Byte A);
  virtual Byte CharAt(Byte AtX, Byte AtY);
  virtual Byte AttrAt(Byte AtX, Byte AtY);

  virtual void SaveState();
  virtual void ApplyState();
  virtual void CopyStateTo(ScreenObjectType* Target);
  virtual void CopyStateFrom(ScreenObjectType* Source);
  virtual void NormalizeRect(Byte& X1, Byte& Y1, Byte& X2, Byte& Y2);
  virtual bool IsDetached() const;
  virtual bool InRange(Byte AtX, Byte AtY) const;
  virtual bool RectInRange(ScreenPoint LowerRight, ScreenPoint UpperLeft) const;
  virtual Byte GetX() const;
  virtual Byte GetY() const;
  virtual Byte Width() const;
  virtual Byte Height() const;
  virtual Byte Columns() const;
  virtual Byte Rows() const;
  virtual Byte GetAttr() const;
  // A cell's character and attribute byte in video memory; null for a cell whose offset
  // lies past the end of video memory.
  virtual Byte* CharAddress(Byte AtX, Byte AtY);
  virtual Byte* AttrAddress(Byte AtX, Byte AtY);
  // ((Y - 1) x Columns + (X - 1)) x 2, in 16 bits.
  virtual Word CellOffset(Byte AtX, Byte AtY) const;
  // The raw write: the characters of S in consecutive cells from (X, Y) on, each with
  // attribute A, waiting for the retrace per character when the console asks to avoid
  // snow. The caller positions and cuts the text; cells past video memory are dropped.
  virtual void PutText(Byte AtX, Byte AtY, const ShortString& S, Byte A);
  // Returns at the start of a vertical retrace.
  virtual void WaitRetrace();
  virtual void Error();

  void Detach() { Detached = true; }
  void Attach();
  void SetCursorShape(Word Shape);
  void HideCursor() { SetCursorShape(HiddenCursor); }
  Word ReadCursorShape() const;
  void SetColors(Byte Fg, Byte Bg) { Attr = MakeAttribute(Fg, Bg); }
  void SetColorWord(ColorWord C) { Attr = ColorWordAttribute(C); }
  Word GetCursorShape() const { return CursorShape; }
  // Scroll over the whole screen.
  void ScrollScreen(Byte N, Byte A, Byte Direction);

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  // A line with layout and colour codes laid out in the columns from FromX to the last but
  // one, and the attribute its colour code gives.
  struct LaidOut {
    ShortString Text;
    Byte Attribute;
  };
  LaidOut LayOut(const ShortString& S, Byte FromX) const;

  Byte X = 0;
  Byte Y = 0;
  Byte Attr = 0;
  Word CursorShape = 0;
  bool Detached = false;
};

// The screen, attached to the console by the screen unit's start-up.
extern ScreenObjectType Screen;

}  // namespace toolbox
