/*
 * Checks how QuietWait::For picks a wait from the quiet and the gap: 600 ms of quiet gives 100 ms,
 * the part beyond 500 ms, held between IdleWait and LongestWait, while a gap of 51 us gives
 * IdleWait even after 10 s.
 */
#include "platform/QuietWait.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace toolbox;

using platform::QuietWait;
using namespace std::chrono_literals;

namespace {

struct WaitCase {
  const char* Name;
  QuietWait::Clock::duration QuietFor, Gap, Want;
};

TEST(QuietWait, ShortWhileTheQuietIsYoungOrAfterComputingLongerTheLongerItLasts) {
  const WaitCase Cases[] = {
      {"a young quiet", 100ms, 1us, QuietWait::IdleWait},
      {"just before the quiet is long", 499ms, 1us, QuietWait::IdleWait},
      {"just after: no shorter than the idle wait", 501ms, 1us, QuietWait::IdleWait},
      {"the quiet beyond the long one", 600ms, 1us, 100ms},
      {"at most the longest wait", 10s, 1us, QuietWait::LongestWait},
      {"after computing, however long the quiet", 10s, 51us, QuietWait::IdleWait},
  };
  for (const WaitCase& C : Cases) EXPECT_EQ(QuietWait::For(C.QuietFor, C.Gap), C.Want) << C.Name;
}

}  // namespace
