// consumer: a program outside the toolbox's tree, built against the installed package. On
// the headless machine it starts the units, sorts a typed list made by a function that hands
// it over owned, stores it to a file through the toolbox's file stream and loads it back
// whole, shows it in a box
// over a window's copy of the screen, puts the screen back, and follows the scripted user's
// mouse. It says what it found and answers 0 when all of it held.

#include <toolbox/Program.h>
#include <toolbox/containers/VirtualListObjectType.h>
#include <toolbox/containers/face/TypedView.h>
#include <toolbox/containers/face/WholeStream.h>
#include <toolbox/core/DoneGuard.h>
#include <toolbox/core/Owned.h>
#include <toolbox/input/KeyboardObjectType.h>
#include <toolbox/input/MouseObjectType.h>
#include <toolbox/io/FileStreamObjectType.h>
#include <toolbox/platform/Machine.h>
#include <toolbox/platform/headless/HeadlessFrontEnd.h>
#include <toolbox/screen/ScreenObjectType.h>
#include <toolbox/screen/WindowObjectType.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

int Failures = 0;

void Check(bool Held, const char* What) {
  std::printf("%s %s\n", Held ? "ok  " : "FAIL", What);
  if (!Held) ++Failures;
}

// A list of the values on the heap, handed to the caller to own; empty when it could not be made.
Owned<VirtualListObjectType> ListOf(std::initializer_list<Long> Values) {
  auto List = Owned<VirtualListObjectType>::Make(Word{0}, Word{4}, Word{sizeof(Long)});
  if (!List) return List;
  auto Longs = ViewOf<Long>(*List);
  for (const Long Value : Values)
    if (!Longs.Add(Value)) return {};
  return List;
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

  std::string Text = "Sorted:";
  {
    Owned<VirtualListObjectType> List = ListOf({30, 10, 20});
    Check(static_cast<bool>(List), "a typed list made by a function and handed over");
    if (!List) return 1;
    auto Longs = ViewOf<Long>(*List);
    Check(Longs.Sort(), "the list sorted");

    // A file of its own in the temporary folder, read and written, removed when it is done.
    const char* Folder = std::getenv("TMPDIR");
    const std::string Path = std::string(Folder != nullptr && *Folder != '\0' ? Folder : "/tmp") +
                             "/consumer-" + std::to_string(getpid()) + ".list";
    FileStreamObjectType S;
    Check(S.InitFile(Path.c_str(), StreamObjectType::ReadWriteMode), "a file opened to store to");
    const DoneGuard EndStream(S);
    Check(Longs.Store(S), "the whole list stored");
    S.Seek(0);
    VirtualListObjectType Loaded;
    const DoneGuard EndLoaded(Loaded);
    Check(LoadWhole(Loaded, S) && Loaded.IsEqual(List.Get()), "the whole list loaded back");

    for (const Long Value : ViewOf<Long>(std::as_const(Loaded))) {
      Text += ' ';
      Text += std::to_string(Value);
    }
    S.Close();
    Check(S.ErrorCode() == 0, "no error from the file stream");
    std::remove(Path.c_str());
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

  Check(PC.Heap().Used() == Used, "every block given back to the heap");
  Check(!ScreenError && !ContainerError, "no screen or container error");

  std::printf("%s\n", Failures == 0 ? "consumer: all well" : "consumer: failed");
  return Failures == 0 ? 0 : 1;
}
