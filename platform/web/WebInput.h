#pragma once
// WebInput: turns a browser's pointer and keyboard events into the PC's input events, as
// the terminal's reports are turned (see InputEvent), so the mouse driver ends in the same
// state from either host.
//
// A pointer position is in the page's pixels from the screen's top left corner, with the
// screen's size on the page beside it; the cell is found through that same scale, and a
// position off the screen (a button held while the pointer is dragged outside) is taken
// as the nearest cell on it. Buttons come numbered as the browser numbers them (0 left,
// 1 middle, 2 right; the held ones as a mask, 1 left, 2 right, 4 middle); the driver
// numbers them 0 left, 1 right, 2 middle. A button pressed or released while another is
// held comes as a move naming it, as the browser sends it. It remembers which buttons it
// has reported down, so a release the page did not see (the button let go outside the
// window) is reported at the next move, and when the pointer leaves the screen it stays
// on the cell at the edge where it left.
//
//   WebInput In;
//   std::vector<InputEvent> Events;
//   In.Pointer({WebPointer::Type::Down, 0, 1, 36.0, 40.0, 640.0, 400.0}, Events);
//   // Events: Press of button 0 at column 5, row 3
//   Word K = WebInput::Key("ArrowUp", {});   // 4800h

#include <string_view>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/PcKeys.h"
#include "platform/Types.h"

namespace toolbox::platform {

struct WebPointer {
  enum class Type {
    Move,    // pointermove
    Down,    // pointerdown of Button
    Up,      // pointerup of Button
    Leave,   // the pointer left the screen
    Cancel,  // the page lost the pointer (pointercancel, the window lost focus): all up
  };
  Type Kind = Type::Move;
  int Button = -1;  // the browser's number of the button that changed; -1 none
  int Buttons = 0;  // the browser's mask of the buttons held
  double X = 0;     // from the screen's left edge, page pixels
  double Y = 0;
  double Width = 0;  // the screen's size on the page
  double Height = 0;
};

class WebInput {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;

  // The 1-based cell at X, Y on a screen of Width x Height, clamped to the screen.
  static InputEvent CellAt(double X, double Y, double Width, double Height);
  // The driver's number of the browser's button B; -1 for a button the PC has not.
  static int DriverButton(int B);

  // Appends what P means to the PC to Out. A move that stays in its cell with the same
  // buttons held gives nothing.
  void Pointer(const WebPointer& P, std::vector<InputEvent>& Out);

  // The key word of a browser key: Name is KeyboardEvent.key in UTF-8, a character ("a",
  // "é") or a key's name ("ArrowUp", "Escape"), so the keypad's keys and other layouts
  // give what they are marked with. 0 for a key the PC has no word for (a modifier alone,
  // a dead key, a character outside code page 437).
  static Word Key(std::string_view Name, PcKeys::Modifiers Held);

 private:
  // Driver buttons reported down.
  bool Down[3] = {false, false, false};
  int LastColumn = 0;
  int LastRow = 0;
};

}  // namespace toolbox::platform
