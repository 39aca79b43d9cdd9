#pragma once
// The 16-bit words of the containers' stream forms, little-endian.

#include <array>

#include "io/StreamObjectType.h"

namespace toolbox {

// A word read from S; bytes the stream does not deliver are those of Otherwise.
inline Word ReadWord(StreamObjectType* S, Word Otherwise = 0) {
  std::array<Byte, 2> Raw{static_cast<Byte>(Otherwise & 0xFF), static_cast<Byte>(Otherwise >> 8)};
  S->Read(Raw.data(), 2);
  return static_cast<Word>(Raw[0] | (Raw[1] << 8));
}

// As above; Whole becomes false when the stream delivers fewer than the word's two bytes, and
// is left as it was otherwise, so one flag can follow several reads.
inline Word ReadWord(StreamObjectType* S, Word Otherwise, bool& Whole) {
  const Word W = ReadWord(S, Otherwise);
  if (S->LastCount() != 2) Whole = false;
  return W;
}

inline void WriteWord(StreamObjectType* S, Word W) {
  const std::array<Byte, 2> Raw{static_cast<Byte>(W & 0xFF), static_cast<Byte>(W >> 8)};
  S->Write(Raw.data(), 2);
}

}  // namespace toolbox
