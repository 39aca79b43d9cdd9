#pragma once
// The toolbox's integer vocabulary: byte, word, integer and long as the PC knows them.

#include "platform/Types.h"

namespace toolbox {

using platform::Byte;      // unsigned 8-bit
using platform::Word;      // unsigned 16-bit
using platform::Integer;   // signed 16-bit
using platform::Long;      // signed 32-bit
using platform::ShortInt;  // signed 8-bit

}  // namespace toolbox
