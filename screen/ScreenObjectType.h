#pragma once
// ScreenObjectType: the colour text screen as an object.
//
// It has a cursor position, a current attribute and a cursor shape of its own. Detached,
// it keeps them to itself; attached (the global Screen after start-up), text output applies
// them to the console. Windows descend from it and override its primitives, so every
// operation calls the others through the table.

#include "core/ObjectType.h"
#include "screen/ScreenSettings.h"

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
  virtual void Error();

  void Detach() { Detached = true; }
  void Attach();
  void SetCursorShape(Word Shape);
  void HideCursor() { SetCursorShape(HiddenCursor); }
  Word ReadCursorShape() const;
  void SetColors(Byte Fg, Byte Bg) { Attr = MakeAttribute(Fg, Bg); }
  void SetColorWord(ColorWord C) { Attr = ColorWordAttribute(C); }
  Word GetCursorShape() const { return CursorShape; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  Byte X = 0;
  Byte Y = 0;
  Byte Attr = 0;
  Word CursorShape = 0;
  bool Detached = false;
};

// The screen, attached to the console by the screen unit's start-up.
extern ScreenObjectType Screen;

// The screen unit's start-up: constructs Screen and attaches it to the console.
void StartScreenUnit();
