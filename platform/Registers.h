#pragma once
// The register set that software interrupts take and give, as the PC's services see it.

#include "platform/Types.h"

namespace toolbox::platform {

struct Registers {
  Word AX = 0;
  Word BX = 0;
  Word CX = 0;
  Word DX = 0;
  Word SI = 0;
  Word DI = 0;
  bool ZeroFlag = false;

  Byte AH() const { return static_cast<Byte>(AX >> 8); }
  Byte AL() const { return static_cast<Byte>(AX & 0xFF); }
  Byte BH() const { return static_cast<Byte>(BX >> 8); }
  void SetAH(Byte V) { AX = static_cast<Word>((AX & 0x00FF) | (V << 8)); }
};

}  // namespace toolbox::platform
