#pragma once
// QuietWait: how long a front end lets a program sleep at a keyboard test that found
// nothing new (no input, the same screen), the program being then only waiting. Input
// ends the sleep at once in every front end; the wait bounds how late a change on screen
// that no input caused is seen.
//
// The wait is short while the quiet is young (a program waiting for the clock, as an
// animation does, keeps its pace) and after a test that followed computing; it grows the
// longer nothing happens, so an idle program wakes a few times a second.
//
//   Sleep(QuietWait::For(Now - QuietSince, Now - LastTest));

#include <algorithm>
#include <chrono>

namespace toolbox::platform {

struct QuietWait {
  using Clock = std::chrono::steady_clock;
  // The longest a quiet test waits while the quiet is younger than LongQuiet, or when the
  // program computed for longer than ComputeGap since its last test.
  static constexpr Clock::duration IdleWait = std::chrono::milliseconds(8);
  static constexpr Clock::duration LongQuiet = std::chrono::milliseconds(500);
  static constexpr Clock::duration ComputeGap = std::chrono::microseconds(50);
  // Beyond LongQuiet the wait is as long as the quiet has lasted beyond it, up to this.
  static constexpr Clock::duration LongestWait = std::chrono::milliseconds(250);

  // The wait after QuietFor of quiet tests, the program having spent Gap since its last.
  static constexpr Clock::duration For(Clock::duration QuietFor, Clock::duration Gap) {
    if (Gap > ComputeGap || QuietFor < LongQuiet) return IdleWait;
    return std::clamp<Clock::duration>(QuietFor - LongQuiet, IdleWait, LongestWait);
  }
};

}  // namespace toolbox::platform
