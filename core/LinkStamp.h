#pragma once
// LinkStamp: one counter that moves with every change that can make a walk along a chain of
// nodes see something else: every write of a node's links, every change of an object's type
// link and every release of an object's storage.
//
// Nothing in the toolbox writes links or type links but the few operations that move it, so
// while the counter stands where it stood when a walk was made, that walk would find what it
// found then. A cache of a walk's findings (host memory, never the PC's heap) is good exactly
// as long as the counter has not moved; the program cannot see the counter.
//
//   const auto Seen = LinkStamp::Now();
//   ...walk and note what was found...
//   if (LinkStamp::Now() == Seen) { ...what was noted still holds... }

#include <cstdint>

namespace toolbox {

class LinkStamp {
 public:
  static std::uint64_t Now() { return Value; }
  static void Move() { ++Value; }

 private:
  static inline std::uint64_t Value = 0;
};

}  // namespace toolbox
