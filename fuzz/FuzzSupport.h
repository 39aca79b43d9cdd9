#pragma once
// What every fuzz harness shares: a fresh emulated PC for each input with the units started
// as the program starts them, a reader that takes the input apart, and the check that stops
// the run on a broken rule.
//
// Each input runs on a machine of its own, so no input sees what another left behind, and
// when it is done every heap block the input took must have been given back: the heap's
// blocks live in the machine's own arena, where LeakSanitizer does not look, so the block
// count is the leak check.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
//     FuzzMachine Machine;
//     FuzzInput In(Data, Size);
//     Require(In.TakeByte() < 0x100, "a byte is a byte");
//     return 0;
//   }

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/Machine.h"
#include "tests/UnitSettings.h"

using namespace toolbox;

// Stops the run, which libFuzzer reports with the input that did it, when Rule is broken.
inline void Require(bool Holds, const char* Rule) {
  if (Holds) return;
  std::fprintf(stderr, "broken rule: %s\n", Rule);
  std::abort();
}

class FuzzMachine {
 public:
  // The units started in the program's order on a fresh machine, with the types the registry
  // harness loads registered.
  FuzzMachine();
  // Aborts when the input left heap blocks behind.
  ~FuzzMachine();
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;

  platform::Machine PC;

 private:
  platform::UseMachine Current{PC};
  std::size_t StartBlocks = 0;
};

// The input taken from the front: bytes, little-endian words, runs of bytes, the rest. Past
// the end every byte reads as 0.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* Data, std::size_t Size)
      : Bytes(reinterpret_cast<const char*>(Data), Size) {}

  std::uint8_t TakeByte() {
    if (Bytes.empty()) return 0;
    const auto B = static_cast<std::uint8_t>(Bytes.front());
    Bytes.remove_prefix(1);
    return B;
  }
  std::uint16_t TakeWord() {
    const std::uint8_t Low = TakeByte();
    return static_cast<std::uint16_t>(Low | (TakeByte() << 8));
  }
  // Up to N bytes.
  std::string_view Take(std::size_t N) {
    const std::string_view Part = Bytes.substr(0, N);
    Bytes.remove_prefix(Part.size());
    return Part;
  }
  std::string_view Rest() {
    const std::string_view Part = Bytes;
    Bytes = {};
    return Part;
  }
  bool Empty() const { return Bytes.empty(); }
  std::size_t Left() const { return Bytes.size(); }

 private:
  std::string_view Bytes;
};
