#pragma once
// Pc: what the toolbox asks of the emulated PC, and nothing more: the software interrupts
// with their registers, the status port and the interrupt flag, video memory, the console
// runtime, the heap, the speaker tone, the run-time error exit and the runtime's number
// reader. Each call goes to the current machine (Machine.h), which the toolbox never sees
// itself; a front end plugs into the machine, never into the toolbox.
//
//   platform::Registers R;
//   R.AX = 0x0000;
//   platform::Interrupt(0x33, R);   // mouse reset: R.AX == 0xFFFF
//   void* P = platform::PcHeap().Allocate(16);

#include "platform/Console.h"
#include "platform/Heap.h"
#include "platform/Registers.h"
#include "platform/Types.h"
#include "platform/Val.h"

namespace toolbox::platform {

// Software interrupts 10h (video), 16h (keyboard) and 33h (mouse). Others do nothing.
void Interrupt(Byte Number, Registers& R);
// I/O port read: the colour adapter's status port 3DAh.
Byte ReadPort(Word Port);
// The interrupt flag, cleared around a store timed to the retrace.
void DisableInterrupts();
void EnableInterrupts();
// Colour text video memory at B800:0000, row after row, character then attribute.
Byte* VideoMemory();
// The console runtime: cursor, text attribute, snow checking, writes.
Console& PcConsole();
// The heap that every object and buffer of the toolbox comes from.
Heap& PcHeap();
// Speaker tone: Hz > 0 starts a continuous tone, 0 stops it.
void Sound(Word Hz);
// Run-time error: the front end puts the host back, "Runtime error N" goes to standard
// error, and the program ends with exit code N (201 range check, 203 heap overflow, 204
// invalid pointer operation, 211 call of an abstract method).
[[noreturn]] void RunError(int Code);

}  // namespace toolbox::platform
