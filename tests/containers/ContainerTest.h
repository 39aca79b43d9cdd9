#pragma once
// The fixture of the container tests: a fresh machine with the containers' error state
// cleared, elements written from numbers so that their byte order is their numeric order,
// and the heap's room set from what it holds now.

#include <array>
#include <cstring>
#include <vector>

#include "containers/CollectionObjectType.h"
#include "platform/Machine.h"
#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

// An 8-byte element, most significant byte first, so CompareBytes orders it as the number.
using Element8 = std::array<Byte, 8>;

inline Element8 E8(std::uint64_t V) {
  Element8 E;
  for (int I = 7; I >= 0; --I) {
    E[static_cast<std::size_t>(I)] = static_cast<Byte>(V & 0xFF);
    V >>= 8;
  }
  return E;
}

inline std::uint64_t ValueOf(const void* P) {
  std::uint64_t V = 0;
  const auto* B = static_cast<const Byte*>(P);
  for (int I = 0; I < 8; ++I) V = (V << 8) | B[I];
  return V;
}

class ContainerTest : public OnMachine {
 protected:
  platform::Heap& Heap() { return PC.Heap(); }
  // Leaves exactly Bytes of the heap free from now on (in one block, while nothing is freed).
  void LeaveFree(std::size_t Bytes) { Heap().SetLimit(Heap().Limit() - Heap().MemAvail() + Bytes); }

  // The element values of C, index 1..Count, as 8-byte numbers.
  static std::vector<std::uint64_t> Values(const CollectionObjectType& C) {
    std::vector<std::uint64_t> V;
    for (Word I = 1; I <= C.Count() && I != 0; ++I) {
      const void* P = C.GetPointer(I);
      V.push_back(P == nullptr ? ~std::uint64_t{0} : ValueOf(P));
    }
    return V;
  }

  // The bytes C stores.
  static std::vector<Byte> Stored(CollectionObjectType& C) {
    MemoryStream S;
    S.Init();
    C.Store(&S);
    std::vector<Byte> B = S.Bytes();
    S.Done();
    return B;
  }

  static void Fill(MemoryStream& S, const std::vector<Byte>& Bytes) {
    S.InitWith(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
  }
};
