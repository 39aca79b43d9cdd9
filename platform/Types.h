#pragma once
// The PC's integer vocabulary: byte, word, integer and long as the machine knows them. The
// toolbox speaks the same words (core/Types.h takes them from here).

#include <cstdint>

namespace toolbox::platform {

using Byte = std::uint8_t;     // unsigned 8-bit
using Word = std::uint16_t;    // unsigned 16-bit
using Integer = std::int16_t;  // signed 16-bit
using Long = std::int32_t;     // signed 32-bit
using ShortInt = std::int8_t;  // signed 8-bit

}  // namespace toolbox::platform
