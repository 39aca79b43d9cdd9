#include "platform/Machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace toolbox::platform {

Machine* CurrentMachine = nullptr;

Machine::Machine() {
  // A freshly booted colour text screen: blanks in light grey on black.
  for (std::size_t I = 0; I < VideoBytes; I += 2) {
    Video[I] = ' ';
    Video[I + 1] = 0x07;
  }
}

void Machine::Interrupt(Byte Number, Registers& R) {
  switch (Number) {
    case 0x10:
      Notify(Service::Video);
      VideoService(R);
      break;
    case 0x16:
      Notify(Service::Keyboard);
      Keys.Call(R);
      break;
    case 0x33:
      Notify(Service::Mouse);
      Driver.Call(R);
      break;
    default:
      break;
  }
}

void Machine::VideoService(Registers& R) {
  switch (R.AH()) {
    case 0x01:
      Shape = R.CX;
      break;
    case 0x02:
      SetCursorPosition(R.DX >> 8, R.DX & 0xFF);
      break;
    case 0x03:
      // One display page is kept; every page answers with it.
      R.CX = Shape;
      // Row in the high byte, both zero-based: row 5, column 10 gives 050Ah.
      R.DX = static_cast<Word>((CursorRow0 << 8) | CursorColumn0);
      break;
    default:
      break;
  }
}

Byte Machine::ReadPort(Word Port) {
  Notify(Service::Port);
  if (Port != StatusPort) return 0xFF;
  // A short retrace cycle: display, horizontal retraces, then the vertical retrace
  // (bits 0 and 3 together). Every read moves one step, so a program waiting for a bit
  // to change always sees it change.
  static constexpr Byte Cycle[] = {0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x09, 0x09};
  const Byte Status = Cycle[RetracePhase];
  RetracePhase = (RetracePhase + 1) % std::size(Cycle);
  return Status;
}

namespace {
bool OnScreen(int Column, int Row) {
  return Column >= 1 && Column <= Machine::Columns && Row >= 1 && Row <= Machine::Rows;
}
// Two bytes a cell, the attribute after the character: column 3 of row 1 starts at byte 4.
std::size_t CellByte(int Column, int Row) {
  return static_cast<std::size_t>(((Row - 1) * Machine::Columns + (Column - 1)) * 2);
}
}  // namespace

Byte Machine::CharAt(int Column, int Row) const {
  return OnScreen(Column, Row) ? Video[CellByte(Column, Row)] : 0;
}

Byte Machine::AttrAt(int Column, int Row) const {
  return OnScreen(Column, Row) ? Video[CellByte(Column, Row) + 1] : 0;
}

std::string Machine::RowText(int Row, int Column, int Count) const {
  std::string Text;
  if (Row < 1 || Row > Rows) return Text;
  // Clipped at both edges without shifting: Column -1 with Count 4 yields columns 1 and 2 only.
  for (int X = std::max(Column, 1); X < Column + Count && X <= Columns; ++X)
    Text += static_cast<char>(CharAt(X, Row));
  return Text;
}

void Machine::Sound(Word Hz) {
  if (Hz == ToneHz) return;
  ToneHz = Hz;
  if (Front != nullptr) Front->OnTone(Hz);
}

void Machine::SetCursorPosition(int Row0, int Column0) {
  // An off-screen position leaves the cursor where it was.
  if (!OnScreen(Column0 + 1, Row0 + 1)) return;
  CursorRow0 = Row0;
  CursorColumn0 = Column0;
}

void Machine::Exit() {
  if (Front != nullptr) Front->OnExit();
}

Machine& FallbackMachine() {
  if (CurrentMachine == nullptr) {
    static Machine Fallback;
    CurrentMachine = &Fallback;
  }
  return *CurrentMachine;
}

// What the toolbox asks of the PC (Pc.h), here beside Current so each is one call.
void Interrupt(Byte Number, Registers& R) { Current().Interrupt(Number, R); }
Byte ReadPort(Word Port) { return Current().ReadPort(Port); }
void DisableInterrupts() { Current().DisableInterrupts(); }
void EnableInterrupts() { Current().EnableInterrupts(); }
Byte* VideoMemory() { return Current().VideoMemory(); }
Console& PcConsole() { return Current().Console(); }
Heap& PcHeap() { return Current().Heap(); }
void Sound(Word Hz) { Current().Sound(Hz); }

// Nested scopes must end in reverse order, since each puts back the pointer it found, which may be
// null.
UseMachine::UseMachine(Machine& M) : Previous(CurrentMachine) { CurrentMachine = &M; }

UseMachine::~UseMachine() { CurrentMachine = Previous; }

void RunError(int Code) {
  // _Exit runs no destructors and need not flush streams, so the front end restores the host and
  // pending output is written first.
  Current().Exit();
  std::fflush(stdout);
  std::fprintf(stderr, "Runtime error %d\n", Code);
  std::fflush(stderr);
  std::_Exit(Code);
}

}  // namespace toolbox::platform
