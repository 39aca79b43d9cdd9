/*
 * Forwards each call to whichever machine is current at that moment, so a pointer or reference
 * obtained here still belongs to the earlier machine after a switch.
 */
#include "platform/Pc.h"

#include "platform/Machine.h"

namespace toolbox::platform {

void Interrupt(Byte Number, Registers& R) { Current().Interrupt(Number, R); }
Byte ReadPort(Word Port) { return Current().ReadPort(Port); }
void DisableInterrupts() { Current().DisableInterrupts(); }
void EnableInterrupts() { Current().EnableInterrupts(); }
Byte* VideoMemory() { return Current().VideoMemory(); }
Console& PcConsole() { return Current().Console(); }
Heap& PcHeap() { return Current().Heap(); }
void Sound(Word Hz) { Current().Sound(Hz); }

}  // namespace toolbox::platform
