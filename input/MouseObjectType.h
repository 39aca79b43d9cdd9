#pragma once
// MouseObjectType: the mouse driver for a text screen, in text cells.
//
// It detects and resets the driver, shows, hides and confines the pointer, and reports its
// cell, its buttons and where buttons were last pressed and released. Cells count from 1;
// buttons are masks (1 left, 2 right, 4 middle). All mouse state lives in the driver and in
// the unit-wide settings below; an instance holds only its type link.

#include "core/ObjectType.h"
#include "input/InputUnits.h"

namespace toolbox {

// Selects the size of a text cell in driver points: 16 when at most 1, otherwise 8.
extern ShortInt MouseVideoMode;
// A driver answered the last Reset (true until the first one).
extern bool MousePresent;
// The toolbox has shown the pointer.
extern bool MouseVisible;
// HideArea uses the driver's exclusion area instead of hiding the pointer.
extern bool MouseHideAreaOn;
// Horizontal mickeys per 8 points given at Init; vertical is twice this.
extern Word MouseSpeed;
// Double-speed threshold in mickeys per second given at Init.
extern Word MouseDoubleSpeed;

inline constexpr Word LeftButton = 1;
inline constexpr Word RightButton = 2;
inline constexpr Word MiddleButton = 4;

class MouseObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // With a driver: reset it, set speeds and threshold, confine it to the screen and put it
  // in the top left cell.
  bool Init();
  // Hides the pointer when a driver answers.
  void Done() override;

  bool DetectDriver() const;
  void Reset();
  void Show();
  void Hide();
  void SetPosition(Word Column, Word Row);
  Word GetColumn() const;
  Word GetRow() const;
  bool LeftPressed() const;
  bool RightPressed() const;
  Word PressColumn(Word Button) const;
  Word PressRow(Word Button) const;
  Word ReleaseColumn(Word Button) const;
  Word ReleaseRow(Word Button) const;
  void SetSpeed(Word Horizontal, Word Vertical);
  void SetDoubleSpeed(Word Threshold);
  // Hides the pointer, or with MouseHideAreaOn keeps it out of the cells X1..X2, Y1..Y2.
  void HideArea(Word X1, Word Y1, Word X2, Word Y2);
  // Confines the pointer to the cells X1..X2, Y1..Y2.
  void SetLimits(Byte X1, Byte Y1, Byte X2, Byte Y2);

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};

extern MouseObjectType Mouse;

}  // namespace toolbox
