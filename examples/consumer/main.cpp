// consumer: a program outside the toolbox's tree, built against the installed package. On
// the headless machine it starts the units, stores a sorted list to a stream of its own and
// loads it back, shows it in a box over a window's copy of the screen, puts the screen back,
// and follows the scripted user's mouse. It says what it found and answers 0 when all of it held.

#include <toolbox/containers/VirtualListObjectType.h>
#include <toolbox/core/StartToolbox.h>
#include <toolbox/input/KeyboardObjectType.h>
#include <toolbox/input/MouseObjectType.h>
#include <toolbox/platform/Machine.h>
#include <toolbox/platform/headless/HeadlessFrontEnd.h>
#include <toolbox/screen/ScreenObjectType.h>
#include <toolbox/screen/WindowObjectType.h>

#include <cstdio>
#include <string>

#include "VectorStream.h"

namespace {

int Failures = 0;

void Check(bool Held, const char* What) {
  std::printf("%s %s\n", Held ? "ok  " : "FAIL", What);
  if (!Held) ++Failures;
}

}  // namespace

int main() {
  platform::Machine PC;
  platform::UseMachine Current(PC);
  platform::HeadlessFrontEnd User(PC);
  // The user moves the mouse once the program has tested the keyboard a first time.
  User.After(1).MoveToCell(20, 6);

  // Every layer is linked: the one start-up with no argument starts them all, once.
  StartToolbox();
  const std::size_t Used = PC.Heap().Used();

  VirtualListObjectType List;
  List.Init(0, 4, sizeof(Long));
  for (const Long Value : {30, 10, 20}) List.Add(&Value);
  List.Sort(OrderAscending, SortByMerge);

  VectorStream S;
  S.Init();
  List.Store(&S);
  S.Seek(0);
  VirtualListObjectType Loaded;
  Check(Loaded.Load(&S) && Loaded.IsEqual(&List), "a sorted list stored and loaded back");

  std::string Text = "Sorted:";
  for (Word I = 1; I <= Loaded.Count(); ++I) {
    Long Value = 0;
    Loaded.GetItem(I, &Value);
    Text += ' ';
    Text += std::to_string(Value);
  }

  Screen.ClearDesktop();
  const std::string Before = PC.RowText(6);
  WindowObjectType Saved;
  Check(Saved.InitCapture(10, 5, 40, 7), "a window holding a copy of the screen");
  Screen.FillRect(10, 5, 40, 7, ' ', 0x1F);
  Screen.PrintAt(12, 6, Text.c_str());
  Check(PC.RowText(6, 12, 16) == "Sorted: 10 20 30", "the list shown on the screen");
  Saved.Dismiss();
  Check(PC.RowText(6) == Before, "the screen put back from the window");

  Check(!Keyboard.KeyPressed(), "no key waiting");
  Check(Mouse.GetColumn() == 20 && Mouse.GetRow() == 6, "the pointer where the user put it");

  List.Done();
  Loaded.Done();
  S.Done();
  Check(PC.Heap().Used() == Used, "every block given back to the heap");
  Check(!ScreenError && !ContainerError, "no screen or container error");

  std::printf("%s\n", Failures == 0 ? "consumer: all well" : "consumer: failed");
  return Failures == 0 ? 0 : 1;
}
