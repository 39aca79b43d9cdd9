#pragma once
// The toolbox's integer vocabulary: byte, word, integer and long as the PC knows them.

#include <cstddef>

#include "platform/Types.h"

namespace toolbox {

using platform::Byte;      // unsigned 8-bit
using platform::Integer;   // signed 16-bit
using platform::Long;      // signed 32-bit
using platform::ShortInt;  // signed 8-bit
using platform::Word;      // unsigned 16-bit

// The room an address takes in an object: 8 bytes, 8-aligned, on every host. Each address an
// object type holds is declared in an anonymous union of this alignment,
//
//   union alignas(AddressRoom) {
//     NodeObjectType* NextNode = nullptr;
//   };
//
// an ordinary member to the code, so that an instance takes the same bytes of the PC's heap
// whether the host's addresses are 8 bytes wide or 4 (WebAssembly).
inline constexpr std::size_t AddressRoom = 8;

}  // namespace toolbox
