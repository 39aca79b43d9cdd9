#pragma once
// Machine: the emulated PC that the toolbox runs on.
//
// One inspectable object holds the services a DOS program reaches: colour text video memory
// (80 x 25 cells of character and attribute), the BIOS video and keyboard services, the
// mouse driver, the console runtime, the heap, the speaker tone, the colour adapter's status
// port and the run-time error exit. The toolbox reaches the current machine only through the
// calls of platform/Pc.h; tests and front ends see it whole through Pc(). Tests build a
// machine of their own and make it current with UseMachine. A front end (headless for
// tests, the terminal for users) attaches to show it and feed it input.
//
//   platform::Machine M;
//   platform::UseMachine Current(M);
//   platform::Registers R;
//   R.AX = 0x0000;
//   Pc().Interrupt(0x33, R);   // mouse reset: R.AX == 0xFFFF

#include <array>
#include <span>
#include <string>

#include "platform/Console.h"
#include "platform/FrontEnd.h"
#include "platform/Heap.h"
#include "platform/KeyboardBuffer.h"
#include "platform/MouseDriver.h"
#include "platform/Pc.h"
#include "platform/Registers.h"
#include "platform/Types.h"

namespace toolbox::platform {

class Machine {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;
  static constexpr std::size_t VideoBytes = Columns * Rows * 2;
  static constexpr Word DefaultCursorShape = 0x0607;
  static constexpr Word StatusPort = 0x3DA;

  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Software interrupts 10h (video), 16h (keyboard) and 33h (mouse). Others do nothing.
  void Interrupt(Byte Number, Registers& R);
  // I/O port read; the status port 3DAh advances through its retrace cycle as it is read.
  Byte ReadPort(Word Port);
  // Interrupt flag: the retrace-synchronised write clears it around each store.
  void DisableInterrupts() { InterruptsOn = false; }
  void EnableInterrupts() { InterruptsOn = true; }
  bool InterruptsEnabled() const { return InterruptsOn; }

  // Video memory at B800:0000, row after row, character then attribute.
  Byte* VideoMemory() { return Video.data(); }
  std::span<const Byte, VideoBytes> Display() const { return Video; }
  // A 1-based cell's character and attribute; 0 for a cell off the screen.
  Byte CharAt(int Column, int Row) const;
  Byte AttrAt(int Column, int Row) const;
  // The characters of a row from Column on, Count of them, as far as the screen goes.
  std::string RowText(int Row, int Column = 1, int Count = Columns) const;

  // BIOS cursor: shape (2000h hides it) and position, 0-based as the BIOS keeps it.
  Word CursorShape() const { return Shape; }
  bool CursorVisible() const { return (Shape & 0x2000) == 0; }
  int CursorRow() const { return CursorRow0; }
  int CursorColumn() const { return CursorColumn0; }
  // Moves the cursor; a position off the screen is ignored.
  void SetCursorPosition(int Row0, int Column0);

  // Speaker tone: Hz > 0 starts a continuous tone, Sound(0) or NoSound stops it. The front
  // end hears of every change.
  void Sound(Word Hz);
  void NoSound() { Sound(0); }
  Word Tone() const { return ToneHz; }

  KeyboardBuffer& Keyboard() { return Keys; }
  MouseDriver& Mouse() { return Driver; }
  platform::Console& Console() { return Con; }
  platform::Heap& Heap() { return Storage; }

  void Attach(FrontEnd* F) { Front = F; }
  FrontEnd* AttachedFrontEnd() const { return Front; }
  // Lets the attached front end see that the program is about to use Kind.
  void Notify(Service Kind) {
    if (Front != nullptr) Front->OnService(Kind);
  }
  // The program ends now: the front end puts the host back.
  void Exit();

 private:
  void VideoService(Registers& R);

  std::array<Byte, VideoBytes> Video{};
  Word Shape = DefaultCursorShape;
  int CursorRow0 = 0;
  int CursorColumn0 = 0;
  Word ToneHz = 0;
  unsigned RetracePhase = 0;
  bool InterruptsOn = true;
  KeyboardBuffer Keys;
  MouseDriver Driver;
  platform::Console Con{*this};
  platform::Heap Storage;
  FrontEnd* Front = nullptr;
};

// The machine made current last; null when none is.
extern Machine* CurrentMachine;
// A machine of its own with no front end, made current when none was.
Machine& FallbackMachine();

// The machine the toolbox runs on: the one made current last, or a machine of its own
// with no front end when none is. Inline, since every allocation asks.
inline Machine& Current() {
  return CurrentMachine != nullptr ? *CurrentMachine : FallbackMachine();
}

// Makes a machine current for its lifetime, then restores the one before.
class UseMachine {
 public:
  explicit UseMachine(Machine& M);
  ~UseMachine();
  UseMachine(const UseMachine&) = delete;
  UseMachine& operator=(const UseMachine&) = delete;

 private:
  Machine* Previous;
};

}  // namespace toolbox::platform

namespace toolbox {

// The short name for the current machine, for tests and front ends.
inline platform::Machine& Pc() { return platform::Current(); }

}  // namespace toolbox
