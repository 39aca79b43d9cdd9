#pragma once
// WindowObjectType: a rectangle of the text screen with a cell buffer of its own.
//
// It takes a copy of the screen's cells in its rectangle (Capture), puts all or part of it
// back anywhere on the screen (PutRegion, PutBack), exchanges it with the screen, changes
// its rectangle keeping the cells that stay inside, moves blocks within itself, copies
// itself into another window and absorbs another. It overrides the screen's primitives (cell
// addresses, the raw write, fills, range and extent), so the screen's drawing and text
// output, inherited unchanged, draw into the buffer. Coordinates are screen coordinates:
// the window's cell (X, Y) is the screen cell (X, Y), and only cells of its rectangle exist.
//
//   WindowObjectType Saved;
//   Saved.InitCapture(10, 5, 30, 8);   // a copy of what the screen shows there
//   Screen.FillRect(10, 5, 30, 8, ' ', 0x1F);
//   Saved.Dismiss();                   // the screen as it was

#include "io/MemoryBlockObjectType.h"
#include "screen/ScreenObjectType.h"

namespace toolbox {

class WindowObjectType : public ScreenObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // A detached window without a rectangle or a buffer.
  bool Init();
  // A buffer for the rectangle, cleared to character 0 in light grey on black.
  bool InitRect(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2);
  // InitRect, then a copy of the screen's cells in the rectangle.
  bool InitCapture(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2);

  // Gives the buffer back; a window without one is an error.
  void Done() override;
  // IsSameType, and the two buffers hold the same cells.
  bool IsEqual(const ObjectType* Other) const override;
  // Windows of the same type, both with buffers, of the same width and height.
  bool IsSameType(const ObjectType* Other) const override;

  // FillRect over the window's rectangle.
  void FillScreen(Byte Ch, Byte A) override;
  // The corners are ordered; a corner outside the window, or no buffer, is an error and
  // fills nothing. The mouse pointer is not involved.
  void FillRect(Byte FromX, Byte FromY, Byte ToX, Byte ToY, Byte Ch, Byte A) override;
  // Inside the rectangle, with a buffer.
  bool InRange(Byte AtX, Byte AtY) const override;
  Byte Width() const override;
  Byte Height() const override;
  // A cell's bytes in the buffer; null for a cell the buffer does not hold.
  Byte* CharAddress(Byte AtX, Byte AtY) override;
  Byte* AttrAddress(Byte AtX, Byte AtY) override;
  // The characters of S in consecutive cells of the buffer from (X, Y) on, going on at the
  // window's left edge on the next row. A start outside the window is an error and writes
  // nothing; characters past the buffer's last cell are dropped, and that is an error too.
  void PutText(Byte AtX, Byte AtY, const ShortString& S, Byte A) override;
  void Error() override;

  // Puts the cells back on the screen, then Done.
  virtual void Dismiss();
  // A copy of the screen's cells in the rectangle, which becomes the window's (ordered and
  // brought onto the screen). A buffer of the rectangle's size is kept; a buffer of another
  // size is refused when the heap cannot hold it, and the window stays as it was.
  virtual void Capture(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2);
  // The cells SX1..SX2 x SY1..SY2 of the buffer (clipped to the window) onto the screen
  // with their upper-left cell at (DX, DY): back at their own place when (DX, DY) is off
  // the screen, cut at the screen's edges.
  virtual void PutRegion(Byte SX1, Byte SY1, Byte SX2, Byte SY2, Byte DX, Byte DY);
  // PutRegion, with the window becoming a copy of what the screen showed in SX1..SY2
  // before. Nothing changes when the heap cannot hold that copy.
  virtual void SwapRegion(Byte SX1, Byte SY1, Byte SX2, Byte SY2, Byte DX, Byte DY);
  // A new rectangle, keeping the cells of the old one that lie in it at their screen
  // positions; the others are character 0 in light grey on black, and Attr and the cursor
  // field are reset as by ClearScreen. Refused when the heap cannot hold the new buffer
  // beside the old one: the window stays as it was.
  virtual void Reshape(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2);
  // Copies a block of the buffer within the buffer; both must lie inside the window. The
  // result is that of a copy through a separate buffer, however the two overlap.
  virtual void MoveBlock(Byte SX1, Byte SY1, Byte SX2, Byte SY2, Byte DX, Byte DY);
  // Target gets this window's rectangle and a copy of its cells; its cursor, attribute and
  // cursor shape stay. When the heap cannot hold the copy, Target stays as it was.
  virtual void CopyTo(WindowObjectType* Target);
  // Reshapes to the smallest rectangle holding both windows, then lays Other's cells over
  // this window's at their screen positions. When the heap is too short for the reshape,
  // nothing changes.
  virtual void MergeWindow(WindowObjectType* Other);
  // Orders the corners and brings them into the window's rectangle.
  virtual void ClipToBounds(Byte& FromX, Byte& FromY, Byte& ToX, Byte& ToY);
  // The heap can hold the cells of the rectangle clipped to the window.
  virtual bool FitsInMemory(Byte FromX, Byte FromY, Byte ToX, Byte ToY);
  // The rectangle, ordered and brought onto the screen; the buffer is not touched.
  virtual void SetBounds(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2);
  // The rectangle with a new, zeroed buffer for it; the old cells are lost. When the heap
  // cannot hold it, an error: the window keeps the new rectangle without a buffer.
  virtual void SetArea(Byte NewX1, Byte NewY1, Byte NewX2, Byte NewY2);
  // Gives the buffer back; a window without one is an error.
  virtual void FreeBuffer();
  // ((Y - Y1) x Width + (X - X1)) x 2, in 16 bits.
  virtual Word BufferOffset(Byte AtX, Byte AtY) const;

  bool HasBuffer() const { return Buffer.HasData(); }
  // PutRegion of the whole window to its own place; a window over the whole screen in one
  // move.
  void PutBack();
  // The rectangle: left column, top row, right column, bottom row.
  void GetBounds(Byte& Left, Byte& Top, Byte& Right, Byte& Bottom) const {
    Left = X1;
    Top = Y1;
    Right = X2;
    Bottom = Y2;
  }
  Word BufferSize() const { return Buffer.GetSize(); }

  // Copies the cells SX1..SX2 x SY1..SY2 of the array Src (SrcColumns cells per row,
  // SrcRows rows) into the array Dst with the block's upper-left cell at (DX, DY), row by
  // row. Cells are counted from 1; only cells inside both arrays are copied, and the same
  // array may be source and destination, overlapping or not.
  static void CopyBlock(const Byte* Src, Word SX1, Word SY1, Word SX2, Word SY2, Word SrcColumns,
                        Word SrcRows, Byte* Dst, Word DX, Word DY, Word DstColumns, Word DstRows);

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

 private:
  // The buffer's address, and the whole rows of Width cells it holds (Height, unless
  // SetBounds alone changed the rectangle).
  Byte* Cells() { return Buffer.GetPointer(0); }
  Word BufferRows() const;

  MemoryBlockObjectType Buffer;
  Byte X1 = 0;
  Byte Y1 = 0;
  Byte X2 = 0;
  Byte Y2 = 0;
};

// The screen unit's registrations: ids 500 (screen) and 501 (window), in that order, each
// stored as nothing and loaded as a zeroed object of its type.
void RegisterScreenTypes();

}  // namespace toolbox
