#include "platform/Heap.h"

#include <gtest/gtest.h>

#include "tests/OnMachine.h"

using HeapTest = OnMachine;

TEST_F(HeapTest, answers_free_storage_against_its_limit) {
  auto& H = PC.Heap();
  H.SetLimit(1000);
  EXPECT_EQ(H.MaxAvail(), 1000u);
  void* A = H.Allocate(300);
  void* B = H.Allocate(200);
  EXPECT_EQ(H.MemAvail(), 500u);
  EXPECT_EQ(H.MaxAvail(), 500u);
  H.Release(A, 300);
  EXPECT_EQ(H.MemAvail(), 800u);
  H.Release(B, 200);
  EXPECT_EQ(H.MemAvail(), 1000u);
  EXPECT_EQ(H.Blocks(), 0u);
}

TEST_F(HeapTest, serves_a_block_exactly_the_size_of_what_is_free) {
  auto& H = PC.Heap();
  H.SetLimit(64);
  void* P = H.Allocate(64);
  EXPECT_NE(P, nullptr);
  EXPECT_EQ(H.MaxAvail(), 0u);
  H.Release(P, 64);
}

TEST_F(HeapTest, size_zero_takes_nothing) {
  auto& H = PC.Heap();
  const auto Before = H.MemAvail();
  EXPECT_EQ(H.Allocate(0), nullptr);
  H.Release(nullptr, 0);
  EXPECT_EQ(H.MemAvail(), Before);
}

TEST_F(HeapTest, a_lower_limit_keeps_storage_in_use) {
  auto& H = PC.Heap();
  void* P = H.Allocate(100);
  H.SetLimit(50);
  EXPECT_EQ(H.MaxAvail(), 0u);
  H.Release(P, 100);
  EXPECT_EQ(H.MaxAvail(), 50u);
}

TEST_F(HeapTest, exhaustion_is_run_time_error_203) {
  PC.Heap().SetLimit(10);
  EXPECT_EXIT(PC.Heap().Allocate(11), testing::ExitedWithCode(203), "^Runtime error 203\n$");
}

TEST_F(HeapTest, release_with_a_wrong_size_or_twice_is_run_time_error_204) {
  auto& H = PC.Heap();
  void* P = H.Allocate(16);
  EXPECT_EXIT(H.Release(P, 8), testing::ExitedWithCode(204), "Runtime error 204");
  int NotFromTheHeap = 0;
  EXPECT_EXIT(H.Release(&NotFromTheHeap, 4), testing::ExitedWithCode(204), "Runtime error 204");
  H.Release(P, 16);
  EXPECT_EXIT(H.Release(P, 16), testing::ExitedWithCode(204), "Runtime error 204");
}
