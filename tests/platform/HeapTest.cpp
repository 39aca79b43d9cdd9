/*
 * Exercises a machine's heap from outside: where blocks land, how much is free, how far references
 * map to addresses and what a bad release does. The first tests use small layouts whose numbers
 * can be worked out by hand. The later ones feed long pseudo-random sequences both to the heap and
 * to a simple model of first fit by address, and compare the two as they go. A block has to go
 * back with the size it was requested with, so sizes travel with pointers throughout. Fatal
 * requests run as exit tests in a child process, which leaves the parent's heap unchanged.
 */
#include "platform/Heap.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/HeapGivenBack.h"
#include "tests/OnMachine.h"

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

namespace {

using platform::Heap;
using HeapTest = OnMachine;

// An address's distance from another in bytes.
std::ptrdiff_t Distance(const void* From, const void* To) {
  // The result is signed: it is negative when To lies below From.
  return static_cast<const std::byte*>(To) - static_cast<const std::byte*>(From);
}

}  // namespace

TEST_F(HeapTest, a_fresh_heap_is_one_free_block_of_its_limit) {
  auto& H = PC.Heap();
  EXPECT_EQ(H.Limit(), 655360u);
  EXPECT_EQ(H.MaxAvail(), 655360u);
  EXPECT_EQ(H.MemAvail(), 655360u);
  void* P = H.Allocate(1);
  // One byte takes a whole granule of 8, so 655360 - 8 = 655352 remain. The release has to join
  // that granule to the rest again, or MaxAvail would stay at 655352.
  EXPECT_EQ(H.MemAvail(), 655352u);
  EXPECT_EQ(H.MaxAvail(), 655352u);
  H.Release(P, 1);
  EXPECT_EQ(H.MaxAvail(), 655360u);
}

TEST_F(HeapTest, answers_free_storage_against_its_limit) {
  auto& H = PC.Heap();
  H.SetLimit(1000);
  EXPECT_EQ(H.MaxAvail(), 1000u);
  void* A = H.Allocate(300);
  void* B = H.Allocate(200);
  // 300 rounds up to 38 granules, which is 304 bytes, and 200 is 25 granules exactly: 1000 - 304 -
  // 200 = 496.
  EXPECT_EQ(H.MemAvail(), 496u) << "300 bytes take 304";
  EXPECT_EQ(H.MaxAvail(), 496u);
  H.Release(A, 300);
  // 496 + 304 = 800 in total, but B lies between the two free parts, so MaxAvail does not grow
  // until B goes back too.
  EXPECT_EQ(H.MemAvail(), 800u);
  EXPECT_EQ(H.MaxAvail(), 496u) << "the 304 bytes below B are a block of their own";
  H.Release(B, 200);
  EXPECT_EQ(H.MemAvail(), 1000u);
  EXPECT_EQ(H.MaxAvail(), 1000u);
  EXPECT_EQ(H.Blocks(), 0u);
}

TEST_F(HeapTest, blocks_take_whole_granules_of_8_bytes) {
  struct Case {
    std::size_t Size;
    std::size_t Taken;
  };
  // Taken is Size rounded up to a multiple of 8, with values on both sides of each boundary: 8
  // stays 8, while 9 becomes 16.
  const Case Cases[] = {{1, 8}, {7, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}, {100, 104}};
  auto& H = PC.Heap();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Size);
    void* P = H.Allocate(C.Size);
    void* Next = H.Allocate(1);
    // The extra 8 bytes are the granule of the one-byte block Next, which is there to show where
    // P's storage ends.
    EXPECT_EQ(H.Used(), C.Taken + 8);
    EXPECT_EQ(H.MemAvail(), Heap::DefaultLimit - C.Taken - 8);
    EXPECT_EQ(Distance(P, Next), static_cast<std::ptrdiff_t>(C.Taken)) << "the next block follows";
    // Both blocks go back within the case, so the next one starts from an empty heap and the sums
    // above hold again.
    H.Release(Next, 1);
    H.Release(P, C.Size);
    EXPECT_EQ(H.Used(), 0u);
  }
}

TEST_F(HeapTest, serves_a_block_exactly_the_size_of_what_is_free) {
  auto& H = PC.Heap();
  H.SetLimit(64);
  // 64 bytes are the eight granules of the limit. A search that wanted a free block larger than
  // the request would refuse this one.
  void* P = H.Allocate(64);
  EXPECT_NE(P, nullptr);
  EXPECT_EQ(H.MaxAvail(), 0u);
  H.Release(P, 64);
}

TEST_F(HeapTest, size_zero_takes_nothing) {
  auto& H = PC.Heap();
  const auto Before = H.MemAvail();
  // A request for nothing answers null, and null with size 0 is accepted back, so a caller can
  // pair the two calls without a special case. Null with any other size is an error, as a later
  // test shows.
  EXPECT_EQ(H.Allocate(0), nullptr);
  H.Release(nullptr, 0);
  EXPECT_EQ(H.MemAvail(), Before);
  EXPECT_EQ(H.Blocks(), 0u);
}

// Three neighbours A, B and C below a guard block, given back in every order: each release
// merges with whichever neighbours are already free, and the three end as one block.
TEST_F(HeapTest, neighbours_merge_in_every_order) {
  struct Case {
    const char* Order;       // the blocks in the order they go back
    std::size_t Largest[3];  // MaxAvail after each release
  };
  // In "ACB", A leaves 16 free, C then leaves 32 because B still separates them, and B joins both
  // sides into 16 + 24 + 32 = 72. In "BAC", A already touches the free B, so the second step gives
  // 40.
  const Case Cases[] = {
      {"ABC", {16, 40, 72}}, {"ACB", {16, 32, 72}}, {"BAC", {24, 40, 72}},
      {"BCA", {24, 56, 72}}, {"CAB", {32, 32, 72}}, {"CBA", {32, 56, 72}},
  };
  auto& H = PC.Heap();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Order);
    H.SetLimit(Heap::DefaultLimit);
    const std::size_t Sizes[3] = {16, 24, 32};
    void* Blocks[3];
    for (int I = 0; I < 3; ++I) Blocks[I] = H.Allocate(Sizes[I]);
    // The guard keeps C from merging with the free storage above, which would otherwise hide the
    // sizes being measured.
    void* Guard = H.Allocate(8);
    // Used is 72 + 8 = 80 here, so the limit becomes 88. The 8 bytes left on top are smaller than
    // each of the three blocks and cannot be mistaken for the largest.
    H.SetLimit(H.Used() + 8);  // 8 bytes free above the guard
    for (int Step = 0; Step < 3; ++Step) {
      // The letter gives the index: 'A' is 0, 'B' is 1 and 'C' is 2.
      const int I = C.Order[Step] - 'A';
      H.Release(Blocks[I], Sizes[I]);
      EXPECT_EQ(H.MaxAvail(), C.Largest[Step]) << "after " << C.Order[Step];
    }
    // The merged 72 bytes plus the 8 above the guard.
    EXPECT_EQ(H.MemAvail(), 80u);
    // No other free block holds 72 bytes, so this succeeds only if the three were really joined
    // and not merely counted together.
    void* Whole = H.Allocate(72);
    EXPECT_EQ(Whole, Blocks[0]) << "one block where the three were";
    H.Release(Whole, 72);
    H.Release(Guard, 8);
  }
}

TEST_F(HeapTest, a_block_given_back_below_the_free_top_merges_with_it) {
  auto& H = PC.Heap();
  void* A = H.Allocate(16);
  void* B = H.Allocate(24);
  void* C = H.Allocate(32);
  H.Release(B, 24);
  // A, B and C took 16 + 24 + 32 = 72 bytes. B's hole of 24 is free but separate, so the largest
  // block is still the untouched top.
  EXPECT_EQ(H.MaxAvail(), Heap::DefaultLimit - 72);
  // C has free storage on both sides, so this one release has to merge downwards with B and
  // upwards with the top.
  H.Release(C, 32);
  EXPECT_EQ(H.MaxAvail(), Heap::DefaultLimit - 16) << "B, C and the top are one block";
  // First fit puts the 40 bytes at the start of the joined block, which is B's old address. That
  // is why B is the pointer released next.
  EXPECT_EQ(H.Allocate(40), B);
  H.Release(B, 40);
  H.Release(A, 16);
  EXPECT_EQ(H.MaxAvail(), Heap::DefaultLimit);
}

// Eight blocks of 120 bytes in a 1024-byte heap, every other one given back: 544 bytes are free
// but no block of more than 120.
class HolesTest : public HeapTest {
 protected:
  HolesTest() {
    // Eight blocks take 960 bytes and leave 64 above the last one. Blocks 0, 2, 4 and 6 become
    // holes, and their odd neighbours keep the holes apart.
    PC.Heap().SetLimit(1024);
    for (auto& B : Blocks) B = PC.Heap().Allocate(120);
    for (std::size_t I = 0; I < 8; I += 2) PC.Heap().Release(Blocks[I], 120);
  }
  // Gives back the odd blocks, which the tests leave alone. A test that fills a hole has to empty
  // it itself. This runs before the base fixture's destructor, so the blocks are back before the
  // base is torn down.
  ~HolesTest() override {
    for (std::size_t I = 1; I < 8; I += 2) PC.Heap().Release(Blocks[I], 120);
  }
  void* Blocks[8];
};

TEST_F(HolesTest, the_largest_block_is_less_than_all_that_is_free) {
  // Four holes of 120 and the 64 bytes on top: 544.
  EXPECT_EQ(PC.Heap().MemAvail(), 4 * 120 + 64u);
  EXPECT_EQ(PC.Heap().MaxAvail(), 120u);
  EXPECT_EQ(PC.Heap().Used(), 4 * 120u);
}

TEST_F(HolesTest, a_request_goes_to_the_lowest_hole_that_holds_it) {
  // The 64 is the telling size: the free top is exactly 64 bytes, so a best-fit search would go
  // there, while first fit takes the lower hole of 120. 65 takes 72 bytes and fits in a hole but
  // not in the top.
  const std::size_t Sizes[] = {120, 8, 64, 65};
  for (const auto Size : Sizes) {
    SCOPED_TRACE(Size);
    void* P = PC.Heap().Allocate(Size);
    EXPECT_EQ(P, Blocks[0]);
    PC.Heap().Release(P, Size);
  }
  // With the first hole partly taken, the rest of it still serves what fits there.
  void* A = PC.Heap().Allocate(64);
  void* B = PC.Heap().Allocate(56);
  // A and B fill the first hole, 64 + 56 = 120, so D moves on to the next hole in address order,
  // again passing over the exact fit on top.
  void* D = PC.Heap().Allocate(64);
  EXPECT_EQ(Distance(Blocks[0], A), 0);
  EXPECT_EQ(Distance(Blocks[0], B), 64);
  EXPECT_EQ(D, Blocks[2]);
  EXPECT_EQ(PC.Heap().MaxAvail(), 120u);
  // 184 is 64 + 56 + 64, what A, B and D take. The holes at blocks 4 and 6 are untouched, so the
  // largest block is still 120.
  EXPECT_EQ(PC.Heap().MemAvail(), 4 * 120 + 64u - 184);
  PC.Heap().Release(A, 64);
  PC.Heap().Release(B, 56);
  PC.Heap().Release(D, 64);
}

TEST_F(HolesTest, a_request_that_fits_the_total_but_no_block_is_run_time_error_203) {
  // 121 bytes need 128, more than a hole holds, and 544 is the whole free total. The anchored
  // pattern requires the message to be all that the child writes to stderr.
  EXPECT_EXIT(PC.Heap().Allocate(121), testing::ExitedWithCode(203), "^Runtime error 203\n$");
  EXPECT_EXIT(PC.Heap().Allocate(544), testing::ExitedWithCode(203), "^Runtime error 203\n$");
}

TEST_F(HeapTest, exhaustion_is_run_time_error_203) {
  PC.Heap().SetLimit(10);
  EXPECT_EXIT(PC.Heap().Allocate(11), testing::ExitedWithCode(203), "^Runtime error 203\n$");
  // 10 / 8 leaves one usable granule. 9 is below the limit in bytes but needs two granules, so it
  // fails just as 11 does.
  EXPECT_EXIT(PC.Heap().Allocate(9), testing::ExitedWithCode(203), "^Runtime error 203\n$")
      << "a limit of 10 bytes holds one granule";
}

TEST_F(HeapTest, a_lower_limit_keeps_storage_in_use) {
  auto& H = PC.Heap();
  void* P = H.Allocate(100);
  // The limit drops below the 104 bytes in use. The block stays valid, and the free measures
  // answer 0 where an unsigned 50 - 104 would wrap to a huge number.
  H.SetLimit(50);
  EXPECT_EQ(H.MaxAvail(), 0u);
  EXPECT_EQ(H.MemAvail(), 0u);
  EXPECT_EQ(H.Used(), 104u);
  H.Release(P, 100);
  // 50 / 8 is 6 granules, so 48 bytes; the odd 2 bytes cannot be used.
  EXPECT_EQ(H.MaxAvail(), 48u) << "the limit in whole granules";
  EXPECT_EQ(H.MemAvail(), 48u);
}

TEST_F(HeapTest, free_storage_above_the_limit_comes_back_when_the_limit_rises) {
  auto& H = PC.Heap();
  void* A = H.Allocate(64);
  void* B = H.Allocate(64);
  void* C = H.Allocate(64);
  H.Release(B, 64);
  // A covers bytes 0 to 63, B 64 to 127 and C 128 to 191. A limit of 96 leaves 96 - 64 = 32 bytes
  // of B's block usable.
  H.SetLimit(96);  // the middle of B's free block
  EXPECT_EQ(H.MaxAvail(), 32u) << "only the part below the limit counts";
  EXPECT_EQ(H.MemAvail(), 32u);
  EXPECT_EQ(H.Allocate(32), B);
  EXPECT_EQ(H.MaxAvail(), 0u);
  H.Release(B, 32);
  // C lies wholly above the limit now, and its release must still be accepted and remembered,
  // although it adds nothing to what is free.
  H.Release(C, 64);
  EXPECT_EQ(H.MaxAvail(), 32u) << "C's storage is above the limit";
  H.SetLimit(Heap::DefaultLimit);
  // Only A's 64 bytes are in use. The storage hidden by the lower limit is back and joined into
  // one block without being released again.
  EXPECT_EQ(H.MaxAvail(), Heap::DefaultLimit - 64);
  EXPECT_EQ(H.Allocate(128), B) << "B and C's storage are one block again";
  H.Release(B, 128);
  H.Release(A, 64);
}

TEST_F(HeapTest, a_limit_above_the_default_makes_a_larger_heap) {
  auto& H = PC.Heap();
  void* Low = H.Allocate(1000);
  // The heap grows while Low is in use, so growing must neither move nor lose existing blocks.
  H.SetLimit(64 * 1024 * 1024);
  EXPECT_EQ(H.MaxAvail(), 64u * 1024 * 1024 - 1000);
  void* Big = H.Allocate(40 * 1024 * 1024);
  auto* Bytes = static_cast<unsigned char*>(Big);
  // Writing the first and last byte shows that the larger heap has real storage behind it, not
  // just a larger count.
  Bytes[0] = 1;
  Bytes[40 * 1024 * 1024 - 1] = 2;
  // The big block follows Low directly: the new storage continues the old heap and is not a
  // separate region.
  EXPECT_EQ(Distance(Low, Big), 1000);
  H.Release(Low, 1000);
  // 64 - 40 = 24 MiB lie outside Big. Low's 1000 bytes are a hole below it, so they count in
  // MemAvail but not in the largest block.
  EXPECT_EQ(H.MaxAvail(), 24u * 1024 * 1024 - 1000) << "the free top";
  EXPECT_EQ(H.MemAvail(), 24u * 1024 * 1024);
  // A limit above MaxLimit is taken as MaxLimit, which the last check confirms once the heap is
  // empty.
  H.SetLimit(Heap::MaxLimit + 1);
  EXPECT_EQ(H.MaxAvail(), Heap::MaxLimit - 40u * 1024 * 1024 - 1000)
      << "no more than the most a machine can have";
  H.Release(Big, 40 * 1024 * 1024);
  EXPECT_EQ(H.MaxAvail(), Heap::MaxLimit);
}

TEST_F(HeapTest, far_references_name_blocks_in_32_bits_and_lead_back_to_them) {
  auto& H = PC.Heap();
  EXPECT_EQ(H.FarReference(nullptr), 0u);
  EXPECT_EQ(H.FromFarReference(0), nullptr);
  // The sizes mix exact and rounded ones. 65535 pushes the following block more than 64 KiB up, so
  // its reference cannot be told from the others by its low 16 bits alone.
  const std::size_t Sizes[] = {1, 8, 9, 24, 65535, 16};
  std::vector<void*> Blocks;
  std::uint32_t Previous = 0;
  for (const auto Size : Sizes) {
    void* P = H.Allocate(Size);
    const std::uint32_t R = H.FarReference(P);
    SCOPED_TRACE(R);
    EXPECT_GT(R, Previous) << "in address order, never nil";
    EXPECT_NE(R, 0xFFFFFFFFu);
    EXPECT_EQ(R % 8, 0u);
    EXPECT_EQ(H.FromFarReference(R), P);
    // The last byte of the block; for a size of 1 this is P itself. References must work for
    // interior addresses in both directions.
    auto* Inside = static_cast<std::byte*>(P) + Size - 1;
    EXPECT_EQ(H.FarReference(Inside), R + Size - 1) << "a byte inside the block";
    EXPECT_EQ(H.FromFarReference(R + static_cast<std::uint32_t>(Size) - 1), Inside);
    Previous = R;
    Blocks.push_back(P);
  }
  // References start at 8 and not at 0, which leaves 0 free to stand for null.
  EXPECT_EQ(H.FarReference(Blocks[0]), 8u) << "the heap's first block";
  for (std::size_t I = 0; I < Blocks.size(); ++I) H.Release(Blocks[I], Sizes[I]);
}

TEST_F(HeapTest, a_far_reference_to_storage_outside_the_heap_is_run_time_error_204) {
  // A local variable gives a valid address that the heap did not hand out.
  int NotFromTheHeap = 0;
  EXPECT_EXIT(PC.Heap().FarReference(&NotFromTheHeap), testing::ExitedWithCode(204),
              "^Runtime error 204\n$");
}

TEST_F(HeapTest, a_value_that_names_nothing_in_the_heap_leads_nowhere) {
  // Two values below the first block's 8, the largest 32-bit value and one past the largest
  // possible heap. This direction answers null, whereas FarReference ends the program for an
  // address it does not know.
  const std::uint32_t Values[] = {1, 7, 0xFFFFFFFFu,
                                  static_cast<std::uint32_t>(Heap::MaxLimit + 2 * Heap::Granule)};
  for (const auto R : Values) EXPECT_EQ(PC.Heap().FromFarReference(R), nullptr) << R;
}

TEST_F(HeapTest, release_with_a_wrong_size_or_twice_is_run_time_error_204) {
  auto& H = PC.Heap();
  void* P = H.Allocate(16);
  // The failing release happens in the child, so P is still in use here and the correct release
  // further down succeeds.
  EXPECT_EXIT(H.Release(P, 8), testing::ExitedWithCode(204), "Runtime error 204");
  int NotFromTheHeap = 0;
  EXPECT_EXIT(H.Release(&NotFromTheHeap, 4), testing::ExitedWithCode(204), "Runtime error 204");
  H.Release(P, 16);
  EXPECT_EXIT(H.Release(P, 16), testing::ExitedWithCode(204), "Runtime error 204");
}

// Blocks A (13 bytes), B (16) and C (24) side by side, C given back, and a free top above.
TEST_F(HeapTest, every_bad_release_is_run_time_error_204) {
  auto& H = PC.Heap();
  auto* A = static_cast<std::byte*>(H.Allocate(13));
  auto* B = static_cast<std::byte*>(H.Allocate(16));
  auto* C = static_cast<std::byte*>(H.Allocate(24));
  // Without the guard, C would merge with the free top and the cases about C's storage would no
  // longer test a hole between blocks.
  void* Guard = H.Allocate(8);
  H.Release(C, 24);
  int NotFromTheHeap = 0;
  // The address is computed as an integer because pointer arithmetic far beyond an object is
  // undefined.
  void* Beyond = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(A) + Heap::MaxLimit);
  struct Case {
    const char* Rule;
    void* P;
    std::size_t Size;
  };
  // A's 13 bytes fill two granules, so releasing 16 or 12 covers the same granules and is still
  // refused: the exact size must match. 29 bytes from A make four granules, exactly A and B
  // together. B + 8 with 8 ends where B ends, and A + 1 with 12 ends at A's last byte, so a
  // matching end is not enough either.
  const Case Cases[] = {
      {"another size in the same granules", A, 16},
      {"another size in the same granules, smaller", A, 12},
      {"fewer granules", B, 8},
      {"more granules, reaching into the next block", A, 29},
      {"more granules, reaching into free storage", B, 24},
      {"given back already", C, 24},
      {"inside a block", B + 8, 8},
      {"not granule-aligned", A + 1, 12},
      {"not from the heap", &NotFromTheHeap, sizeof NotFromTheHeap},
      {"null with a size", nullptr, 8},
      {"a block with size 0", B, 0},
      {"the free top", static_cast<std::byte*>(Guard) + 8, 8},
      {"past the end of the heap", Beyond, 8},
      {"a size larger than the heap", A, Heap::MaxLimit + 8},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Rule);
    EXPECT_EXIT(H.Release(K.P, K.Size), testing::ExitedWithCode(204), "^Runtime error 204\n$");
  }
  // The right sizes are still accepted, since the failed attempts took place in children.
  H.Release(A, 13);
  H.Release(B, 16);
  H.Release(Guard, 8);
}

TEST_F(HeapTest, a_heap_that_goes_away_with_blocks_in_use_ends_quietly) {
  // A machine of its own, destroyed at the end of the test with its block still held. The
  // destructor must neither report a failure nor end the process.
  platform::Machine M;
  auto* P = static_cast<unsigned char*>(M.Heap().Allocate(10));
  P[9] = 1;
  EXPECT_EQ(M.Heap().Blocks(), 1u);
}

TEST_F(HeapTest, the_test_fixtures_name_the_sizes_of_blocks_left_over) {
  EXPECT_NONFATAL_FAILURE(
      {
        platform::Machine M;
        M.Heap().Allocate(5);  // there before the check
        const HeapGivenBack Check(M.Heap());
        void* A = M.Heap().Allocate(24);
        M.Heap().Allocate(7);
        M.Heap().Release(A, 24);
      },
      "1 heap block left over: 7 bytes");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature. The latter is
// tested in an #if of its own because a compiler without it could not parse the call.
#define TOOLBOX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOOLBOX_TEST_ASAN 1
#endif
#endif

#ifdef TOOLBOX_TEST_ASAN
namespace {
// The volatile access makes the compiler perform the read even though its value is dropped.
void Read(volatile unsigned char* P) { static_cast<void>(*P); }
}  // namespace

// The arena's free storage and the slack after each block are poisoned for AddressSanitizer.
TEST_F(HeapTest, reads_past_a_block_or_after_its_release_are_reported) {
  auto& H = PC.Heap();
  auto* Slack = static_cast<volatile unsigned char*>(H.Allocate(13));
  auto* Top = static_cast<volatile unsigned char*>(H.Allocate(16));
  // The last bytes of both blocks must stay readable. With 13 bytes the boundary falls inside a
  // granule, at offset 13 of 16.
  Read(Slack + 12);
  Read(Top + 15);
  EXPECT_DEATH(Read(Slack + 13), "ERROR: AddressSanitizer") << "the slack after 13 bytes";
  EXPECT_DEATH(Read(Top + 16), "ERROR: AddressSanitizer") << "the free storage above";
  H.Release(const_cast<unsigned char*>(Slack), 13);
  EXPECT_DEATH(Read(Slack), "ERROR: AddressSanitizer") << "a block given back";
  H.Release(const_cast<unsigned char*>(Top), 16);
  EXPECT_DEATH(Read(Top), "ERROR: AddressSanitizer") << "merged into the free top";
}
#endif

namespace {

// The heap's rule written plainly: granules in a flat array, first fit by address.
class PlainHeap {
 public:
  explicit PlainHeap(std::size_t Granules) : InUse(Granules, 0) {}

  // The first granule of the lowest free run of N below the limit, or -1.
  long Find(std::size_t N) const {
    std::size_t Run = 0;
    for (std::size_t G = 0; G < Limit; ++G) {
      Run = InUse[G] ? 0 : Run + 1;
      if (Run == N) return static_cast<long>(G + 1 - N);
    }
    return -1;
  }
  // Limit is not consulted, because blocks above a lowered limit can still be given back.
  void Mark(std::size_t G, std::size_t N, bool Value) {
    for (std::size_t I = G; I < G + N; ++I) InUse[I] = Value ? 1 : 0;
  }
  std::size_t Largest() const {
    std::size_t Run = 0, Best = 0;
    for (std::size_t G = 0; G < Limit; ++G) Best = std::max(Best, Run = InUse[G] ? 0 : Run + 1);
    return Best;
  }
  std::size_t Free() const {
    return static_cast<std::size_t>(
        std::count(InUse.begin(), InUse.begin() + static_cast<long>(Limit), 0));
  }

  // In granules, not bytes, and at most the number of granules given to the constructor, since the
  // scans index up to it.
  std::size_t Limit = 0;

 private:
  std::vector<unsigned char> InUse;
};

}  // namespace

// Random allocations, releases and limits, with every placement and both measures compared
// against the plain rule.
TEST_F(HeapTest, places_and_measures_as_plain_first_fit_does) {
  auto& H = PC.Heap();
  struct Case {
    const char* Rule;
    std::size_t MaxLimit;
    std::size_t MaxSize;
    unsigned Seed;
    int Steps;
  };
  const Case Cases[] = {
      {"small blocks in a small heap", 2048, 64, 1, 4000},
      {"mixed sizes", 16384, 700, 2, 4000},
      {"blocks spanning many words", 65536, 6000, 3, 4000},
      {"a limit moving under blocks in use", 65536, 300, 4, 4000},
      {"the whole heap", Heap::DefaultLimit, 60000, 5, 400},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // A fixed seed with plain remainders gives the same sequence on every platform, so a reported
    // step number can be reproduced.
    std::mt19937 Random(C.Seed);
    PlainHeap Plain(Heap::DefaultLimit / Heap::Granule);
    std::map<void*, std::size_t> Live;
    H.SetLimit(C.MaxLimit);
    Plain.Limit = C.MaxLimit / Heap::Granule;
    // Reference 8 names the heap's first byte, from which the model's granule numbers are counted.
    auto* Base = static_cast<std::byte*>(H.FromFarReference(8));
    for (int Step = 0; Step < C.Steps; ++Step) {
      // About 3 in 100 steps move the limit, 52 allocate and 45 release, so the heap slowly fills.
      // With nothing live, a release turns into an allocation.
      const auto Dice = Random() % 100;
      if (Dice < 3) {
        const std::size_t Limit = Random() % (C.MaxLimit + 1);
        H.SetLimit(Limit);
        Plain.Limit = Limit / Heap::Granule;
      } else if (Dice < 55 || Live.empty()) {
        const std::size_t Size = 1 + Random() % C.MaxSize;
        const std::size_t N = (Size + 7) / 8;
        const long G = Plain.Find(N);
        if (G < 0) {
          // An allocation that does not fit would end the process, so a refusal is checked through
          // MaxAvail instead of being attempted.
          ASSERT_LT(H.MaxAvail(), Size) << "step " << Step;
          continue;
        }
        void* P = H.Allocate(Size);
        ASSERT_EQ(Distance(Base, P), G * 8) << "step " << Step << ", " << Size << " bytes";
        Plain.Mark(static_cast<std::size_t>(G), N, true);
        Live[P] = Size;
      } else {
        auto It = std::next(Live.begin(), static_cast<long>(Random() % Live.size()));
        H.Release(It->first, It->second);
        Plain.Mark(static_cast<std::size_t>(Distance(Base, It->first) / 8), (It->second + 7) / 8,
                   false);
        Live.erase(It);
      }
      ASSERT_EQ(H.MaxAvail(), Plain.Largest() * 8) << "step " << Step;
      ASSERT_EQ(H.MemAvail(), Plain.Free() * 8) << "step " << Step;
      ASSERT_EQ(H.Blocks(), Live.size());
      if (Step % 500 == 0) {
        // The heap knows exactly the blocks in use, with their sizes: nothing it let go of
        // still counts as a block.
        std::vector<std::pair<std::uint32_t, std::size_t>> Expected, Found;
        // The map is ordered by address and references rise with addresses, so both lists can be
        // compared element by element.
        for (const auto& [P, Size] : Live) Expected.emplace_back(H.FarReference(P), Size);
        for (const auto& B : H.LiveBlocks()) Found.emplace_back(B.Reference, B.Size);
        ASSERT_EQ(Found, Expected) << "step " << Step;
      }
    }
    for (const auto& [P, Size] : Live) H.Release(P, Size);
    EXPECT_EQ(H.Used(), 0u);
  }
}

namespace {

// First fit kept as the free ranges themselves, in address order, merged with their
// neighbours when storage comes back: the heap's rule with nothing but a list.
class FreeRanges {
 public:
  // The whole heap starts as a single range, from 0 up to but not including Granules.
  explicit FreeRanges(std::size_t Granules) { Ranges[0] = Granules; }

  // The first granule of N taken from the lowest range that holds them below the limit,
  // or -1 when none does.
  long Take(std::size_t N) {
    for (auto It = Ranges.begin(); It != Ranges.end(); ++It) {
      if (Usable(*It) < N) continue;
      // The bounds are copied before the erase, which invalidates It. Taking 3 from the range 4 to
      // 10 returns 4 and puts 7 to 10 back.
      const auto [Start, End] = *It;
      Ranges.erase(It);
      if (Start + N < End) Ranges[Start + N] = End;
      return static_cast<long>(Start);
    }
    return -1;
  }
  // The range must have come from Take; nothing here checks it. With 0 to 2 and 5 to 9 free,
  // Give(2, 3) first absorbs the range starting at 5, which moves End to 9, then extends the one
  // ending at 2, leaving 0 to 9.
  void Give(std::size_t Start, std::size_t N) {
    std::size_t End = Start + N;
    auto After = Ranges.find(End);
    if (After != Ranges.end()) {
      End = After->second;
      Ranges.erase(After);
    }
    auto Next = Ranges.lower_bound(Start);
    if (Next != Ranges.begin() && std::prev(Next)->second == Start) {
      std::prev(Next)->second = End;
      return;
    }
    Ranges[Start] = End;
  }
  std::size_t Largest() const {
    std::size_t Best = 0;
    for (const auto& R : Ranges) Best = std::max(Best, Usable(R));
    return Best;
  }
  std::size_t Free() const {
    std::size_t Total = 0;
    for (const auto& R : Ranges) Total += Usable(R);
    return Total;
  }

  std::size_t Limit = 0;

 private:
  // The part of a range below the limit: with Limit 10, 8 to 20 yields 2. Ranges above it must be
  // caught first, as the unsigned subtraction would wrap. They stay in the list, so raising Limit
  // brings them back.
  std::size_t Usable(const std::pair<const std::size_t, std::size_t>& R) const {
    return R.first >= Limit ? 0 : std::min(R.second, Limit) - R.first;
  }

  std::map<std::size_t, std::size_t> Ranges;  // first granule -> the granule after the last
};

enum class GivenBack { AtRandom, OldestFirst, NewestFirst };

}  // namespace

// Sequences shaped as the containers make them, each step checked against the list of free
// ranges: the address of every block, the largest block and the free total after every
// step, and every request that the list cannot serve refused by the heap as well.
TEST_F(HeapTest, every_step_places_and_measures_as_a_list_of_free_ranges_does) {
  auto& H = PC.Heap();
  struct Case {
    const char* Rule;
    std::size_t Limit;
    std::size_t MinSize, MaxSize;
    std::size_t Population;  // blocks kept live about this many
    GivenBack Order;
    bool RunsOut;
    unsigned Seed;
    int Steps;
  };
  const Case Cases[] = {
      {"nodes and items churning at a steady count", 65536, 16, 24, 400, GivenBack::AtRandom, false,
       11, 20000},
      {"small blocks given back in the order taken", 65536, 1, 40, 300, GivenBack::OldestFirst,
       false, 12, 8000},
      {"small blocks given back newest first", 65536, 1, 40, 300, GivenBack::NewestFirst, false, 13,
       8000},
      {"mixed sizes around exhaustion", 8192, 1, 400, 1000, GivenBack::AtRandom, true, 14, 8000},
      {"one-granule blocks in a full heap", 2048, 1, 8, 1000, GivenBack::AtRandom, true, 15, 8000},
      {"blocks across many words", 1 << 20, 8, 20000, 150, GivenBack::AtRandom, true, 16, 4000},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    std::mt19937 Random(C.Seed);
    H.SetLimit(C.Limit);
    // Sized for MaxLimit and not the default, because one case sets a limit of 1 << 20, which is
    // above 655360.
    FreeRanges List(Heap::MaxLimit / Heap::Granule);
    List.Limit = C.Limit / Heap::Granule;
    auto* Base = static_cast<std::byte*>(H.FromFarReference(8));
    std::vector<std::pair<void*, std::size_t>> Live;  // in the order taken
    int Refused = 0;
    for (int Step = 0; Step < C.Steps; ++Step) {
      // Below the population three steps in four take a block, at or above it one in four, which
      // keeps the count hovering around that number.
      const bool Take =
          Live.empty() || (Live.size() < C.Population ? Random() % 4 != 0 : Random() % 4 == 0);
      if (Take) {
        const std::size_t Size = C.MinSize + Random() % (C.MaxSize - C.MinSize + 1);
        const long G = List.Take((Size + Heap::Granule - 1) / Heap::Granule);
        if (G < 0) {
          ASSERT_LT(H.MaxAvail(), Size) << "step " << Step << ": " << Size << " bytes";
          ++Refused;
        } else {
          void* P = H.Allocate(Size);
          ASSERT_EQ(Distance(Base, P), G * 8) << "step " << Step << ": " << Size << " bytes";
          Live.emplace_back(P, Size);
        }
      } else {
        const std::size_t I = C.Order == GivenBack::OldestFirst   ? 0
                              : C.Order == GivenBack::NewestFirst ? Live.size() - 1
                                                                  : Random() % Live.size();
        // Copied out before the erase, which would shift or destroy the element.
        const auto [P, Size] = Live[I];
        Live.erase(Live.begin() + static_cast<long>(I));
        H.Release(P, Size);
        List.Give(static_cast<std::size_t>(Distance(Base, P)) / Heap::Granule,
                  (Size + Heap::Granule - 1) / Heap::Granule);
      }
      ASSERT_EQ(H.MaxAvail(), List.Largest() * Heap::Granule) << "step " << Step;
      ASSERT_EQ(H.MemAvail(), List.Free() * Heap::Granule) << "step " << Step;
      ASSERT_EQ(H.Blocks(), Live.size()) << "step " << Step;
    }
    // The patterns made to run into the limit are refused there again and again.
    if (C.RunsOut) {
      // Guards the cases themselves: a change of sizes or seeds that no longer exhausted the heap
      // would otherwise pass without testing refusals.
      EXPECT_GT(Refused, 100);
    } else {
      EXPECT_EQ(Refused, 0);
    }
    for (const auto& [P, Size] : Live) H.Release(P, Size);
    EXPECT_EQ(H.Used(), 0u);
    EXPECT_EQ(H.MaxAvail(), C.Limit / Heap::Granule * Heap::Granule);
  }
}

TEST_F(HeapTest, a_pair_given_back_at_once_leaves_the_heap_as_two_releases_do) {
  auto& H = PC.Heap();
  struct Case {
    const char* Rule;
    std::size_t Limit;
    std::size_t MaxData;
    std::size_t Population;  // pairs kept live about this many
    unsigned Seed;
  };
  const Case Cases[] = {
      {"nodes and their items churning", 65536, 24, 300, 21},
      {"pairs around exhaustion", 8192, 200, 400, 22},
      {"pairs across many words", 1 << 20, 4000, 150, 23},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    std::mt19937 Random(C.Seed);
    H.SetLimit(C.Limit);
    FreeRanges List(Heap::MaxLimit / Heap::Granule);
    List.Limit = C.Limit / Heap::Granule;
    auto* Base = static_cast<std::byte*>(H.FromFarReference(8));
    struct Pair {
      void* Node;
      std::size_t NodeSize;
      void* Data;
      std::size_t DataSize;
    };
    std::vector<Pair> Live;
    int Joined = 0;
    for (int Step = 0; Step < 6000; ++Step) {
      const bool Take =
          Live.empty() || (Live.size() < C.Population ? Random() % 4 != 0 : Random() % 4 == 0);
      if (Take) {
        // A node, then its data, as a structure makes them.
        const std::size_t NodeSize = 64;
        const std::size_t DataSize = 1 + Random() % C.MaxData;
        // Room is checked before each allocation because a failed one ends the process. Nothing
        // has changed yet, so the step can simply be skipped.
        if (H.MaxAvail() < NodeSize) continue;
        const long G = List.Take(NodeSize / Heap::Granule);
        void* Node = H.Allocate(NodeSize);
        ASSERT_EQ(Distance(Base, Node), G * 8) << "step " << Step;
        // The node is already taken when its data does not fit, so it goes back in both the heap
        // and the list to keep them equal.
        if (H.MaxAvail() < DataSize) {
          H.Release(Node, NodeSize);
          List.Give(static_cast<std::size_t>(G), NodeSize / Heap::Granule);
          continue;
        }
        const long D = List.Take((DataSize + Heap::Granule - 1) / Heap::Granule);
        void* Data = H.Allocate(DataSize);
        ASSERT_EQ(Distance(Base, Data), D * 8) << "step " << Step;
        Live.push_back({Node, NodeSize, Data, DataSize});
      } else {
        const std::size_t I = Random() % Live.size();
        const Pair P = Live[I];
        Live.erase(Live.begin() + static_cast<long>(I));
        // Counts the pairs whose data starts right where the node ends. The check after the loop
        // makes sure this adjacent case was really met.
        Joined += Distance(P.Node, P.Data) == static_cast<std::ptrdiff_t>(P.NodeSize);
        H.ReleasePair(P.Node, P.NodeSize, P.Data, P.DataSize);
        // The model gives the two blocks back separately. Their order does not matter, as the
        // ranges merge to the same result either way.
        List.Give(static_cast<std::size_t>(Distance(Base, P.Data)) / Heap::Granule,
                  (P.DataSize + Heap::Granule - 1) / Heap::Granule);
        List.Give(static_cast<std::size_t>(Distance(Base, P.Node)) / Heap::Granule,
                  P.NodeSize / Heap::Granule);
      }
      ASSERT_EQ(H.MaxAvail(), List.Largest() * Heap::Granule) << "step " << Step;
      ASSERT_EQ(H.MemAvail(), List.Free() * Heap::Granule) << "step " << Step;
      ASSERT_EQ(H.Blocks(), 2 * Live.size()) << "step " << Step;
    }
    EXPECT_GT(Joined, 10) << "pairs that lie end to end";
    for (const auto& P : Live) H.ReleasePair(P.Node, P.NodeSize, P.Data, P.DataSize);
    EXPECT_EQ(H.Used(), 0u);
    EXPECT_EQ(H.MaxAvail(), C.Limit / Heap::Granule * Heap::Granule);
  }
}

TEST_F(HeapTest, a_pair_with_a_block_it_did_not_hand_out_is_refused) {
  auto& H = PC.Heap();
  void* Node = H.Allocate(64);
  void* Data = H.Allocate(8);
  // The node is right but the data's size is not, so one good half does not make the pair
  // acceptable.
  EXPECT_EXIT(H.ReleasePair(Node, 64, Data, 16), testing::ExitedWithCode(204), "Runtime error 204");
  // 56 + 8 bytes end to end cover exactly the node's 64, yet they are not two blocks. Checking
  // only the combined extent would let this through.
  EXPECT_EXIT(H.ReleasePair(Node, 56, static_cast<std::byte*>(Node) + 56, 8),
              testing::ExitedWithCode(204), "Runtime error 204");
  H.ReleasePair(Node, 64, Data, 8);
  EXPECT_EQ(H.Used(), 0u);
}
