/*
 * Tests a block that holds one heap buffer with a 16-bit size, on a simulated heap whose free room
 * can be set and whose use can be counted. Trouble shows in two places: a constructor can answer
 * true and still have no buffer, which HasData tells, while a refused transfer sets the global
 * MemoryBlockError. Tests clear that flag by hand before a new case. A buffer goes back through
 * Done or Release and not when the block leaves scope, so many tests end by checking that the heap
 * has no blocks left.
 */
#include "io/MemoryBlockObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// Helpers for setting the heap's room and comparing bytes. LeaveFree counts from what is in use at
// that moment, so it has to come after the allocations that should succeed.
class MemoryBlockTest : public OnMachine {
 protected:
  // The heap's largest free block becomes exactly Bytes.
  void LeaveFree(std::size_t Bytes) { PC.Heap().SetLimit(PC.Heap().Used() + Bytes); }

  // The block's bytes through GetData, or empty when it has none.
  static std::vector<Byte> Contents(MemoryBlockObjectType& B) {
    // An empty block is not asked for bytes, since a GetData it must refuse would set
    // MemoryBlockError and upset the checks that follow.
    std::vector<Byte> Bytes(B.GetSize());
    if (!Bytes.empty()) B.GetData(Bytes.data(), B.GetSize(), 0);
    return Bytes;
  }

  // Bytes count up from First and wrap after 255. Starting at 1 keeps zeros out of the short
  // patterns used here, so copied bytes cannot be mistaken for a fresh buffer's.
  static std::vector<Byte> Pattern(std::size_t N, Byte First = 1) {
    std::vector<Byte> Bytes(N);
    for (std::size_t I = 0; I < N; ++I) Bytes[I] = static_cast<Byte>(First + I);
    return Bytes;
  }
};

}  // namespace

TEST_F(MemoryBlockTest, init_sized_gives_a_block_of_that_size_and_zero_fill_clears_it) {
  MemoryBlockObjectType B;
  ASSERT_TRUE(B.InitSized(100));
  EXPECT_TRUE(B.HasData());
  EXPECT_EQ(B.GetSize(), 100);
  // 100 bytes take 13 granules of 8, which is 104.
  EXPECT_EQ(PC.Heap().Used(), 104u) << "in whole 8-byte granules";
  const auto Bytes = Pattern(100);
  B.PutData(Bytes.data(), 100, 0);
  EXPECT_EQ(Contents(B), Bytes);
  B.ZeroFill();
  EXPECT_EQ(Contents(B), std::vector<Byte>(100, 0));
  EXPECT_FALSE(MemoryBlockError);
  B.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryBlockTest, init_gives_an_empty_block) {
  MemoryBlockObjectType B;
  ASSERT_TRUE(B.Init());
  EXPECT_FALSE(B.HasData());
  EXPECT_EQ(B.GetSize(), 0);
  EXPECT_EQ(B.GetPointer(0), nullptr);
  EXPECT_EQ(B.TypeName(), ShortString("ObjectType"));
  B.Done();
  // GetPointer(0) on the empty block gave null without setting the flag, unlike an offset past the
  // end of a real buffer.
  EXPECT_FALSE(MemoryBlockError);
}

TEST_F(MemoryBlockTest, can_allocate_needs_the_size_rounded_up_past_the_next_multiple_of_8) {
  struct Case {
    Word Size;
    std::size_t Needed;
  };
  // The room asked for is (Size / 8 + 1) * 8. An exact multiple therefore wants a whole granule
  // more: 7 needs 8, but 8 needs 16.
  const Case Cases[] = {{0, 8},   {1, 8},   {7, 8},     {8, 16},
                        {10, 16}, {16, 24}, {100, 104}, {65535, 65536}};
  for (const auto& C : Cases) {
    LeaveFree(C.Needed);
    EXPECT_TRUE(MemoryBlockObjectType::CanAllocate(C.Size)) << C.Size;
    // One byte less than needed must be refused, which pins the limit exactly.
    LeaveFree(C.Needed - 1);
    EXPECT_FALSE(MemoryBlockObjectType::CanAllocate(C.Size)) << C.Size;
  }
}

TEST_F(MemoryBlockTest, a_refused_allocation_leaves_the_block_empty_and_records_no_error) {
  LeaveFree(104 - 1);
  MemoryBlockObjectType B;
  // True although the buffer was refused: the result says that the object is constructed, not that
  // it has memory. Callers have to ask HasData, as no error is recorded either.
  ASSERT_TRUE(B.InitSized(100));
  EXPECT_FALSE(B.HasData());
  EXPECT_EQ(B.GetSize(), 0);
  EXPECT_EQ(B.GetPointer(0), nullptr);
  EXPECT_FALSE(MemoryBlockError);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  B.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryBlockTest, a_new_buffer_reads_as_zeros) {
  MemoryBlockObjectType Old;
  Old.InitSized(64);
  const auto Bytes = Pattern(64);
  // Leaves non-zero bytes in memory that the heap may hand to the next block, so the zeros read
  // below must come from clearing the new buffer.
  Old.PutData(Bytes.data(), 64, 0);
  Old.Done();
  MemoryBlockObjectType B;
  B.InitSized(64);
  EXPECT_EQ(Contents(B), std::vector<Byte>(64, 0));
  B.Done();
}

TEST_F(MemoryBlockTest, put_data_copies_within_the_block_and_refuses_past_its_end) {
  struct Case {
    const char* Name;
    Word Size;  // 0: an empty block
    Word Count, Offset;
    bool Error;
    Word SizeAfter;
    bool Copied;
  };
  // An empty block first gets a buffer of Count bytes and the range is checked afterwards. Ten
  // bytes at offset 5 thus fail, since 5 + 10 is past 10, yet the block keeps ten zero bytes. In
  // the wrapping case 65535 + 2 is 1 in 16 bits, which would look as if it fitted into 20.
  const Case Cases[] = {
      {"into an empty block", 0, 10, 0, false, 10, true},
      {"into an empty block at an offset", 0, 10, 5, true, 10, false},
      {"nothing into an empty block", 0, 0, 0, true, 0, false},
      {"the whole block", 20, 20, 0, false, 20, true},
      {"up to the last byte", 20, 10, 10, false, 20, true},
      {"one byte past the end", 20, 10, 11, true, 20, false},
      {"nothing at the end", 20, 0, 20, false, 20, true},
      {"one byte at the end", 20, 1, 20, true, 20, false},
      {"an offset and count that wrap 16 bits", 20, 2, 65535, true, 20, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryBlockError = false;
    MemoryBlockObjectType B;
    B.InitSized(C.Size);
    const auto Source = Pattern(C.Count + 1u, 0x41);  // never a null address
    B.PutData(Source.data(), C.Count, C.Offset);
    EXPECT_EQ(MemoryBlockError, C.Error);
    EXPECT_EQ(B.GetSize(), C.SizeAfter);
    // A refused PutData copies nothing, not even the part that would fit, so the block still reads
    // as zeros.
    auto Expected = std::vector<Byte>(C.SizeAfter, 0);
    if (C.Copied) std::copy(Source.begin(), Source.begin() + C.Count, Expected.begin() + C.Offset);
    EXPECT_EQ(Contents(B), Expected);
    B.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(MemoryBlockTest, put_data_from_null_records_an_error_and_allocates_nothing) {
  MemoryBlockObjectType B;
  B.Init();
  // The source is checked before a buffer is made; otherwise the empty block would end up with ten
  // bytes nobody supplied.
  B.PutData(nullptr, 10, 0);
  EXPECT_TRUE(MemoryBlockError);
  EXPECT_FALSE(B.HasData());
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  B.Done();
}

TEST_F(MemoryBlockTest, put_data_into_an_empty_block_the_heap_cannot_serve_records_an_error) {
  // Ten bytes need 16 free, so this is one short. InitSized passes over such a refusal in silence,
  // but here the caller's bytes have nowhere to go and the flag is set.
  LeaveFree(15);
  MemoryBlockObjectType B;
  B.Init();
  const auto Source = Pattern(10);
  B.PutData(Source.data(), 10, 0);
  EXPECT_TRUE(MemoryBlockError);
  EXPECT_FALSE(B.HasData());
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  B.Done();
}

TEST_F(MemoryBlockTest, get_data_copies_within_the_block_and_otherwise_leaves_the_buffer_alone) {
  struct Case {
    const char* Name;
    Word Size;
    Word Count, Offset;
    bool Error;
  };
  const Case Cases[] = {
      {"from an empty block", 0, 4, 0, true},
      {"the whole block", 20, 20, 0, false},
      {"up to the last byte", 20, 5, 15, false},
      {"one byte past the end", 20, 5, 16, true},
      {"an offset and count that wrap 16 bits", 20, 2, 65535, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryBlockError = false;
    MemoryBlockObjectType B;
    B.Init();
    const auto Source = Pattern(C.Size, 0x61);
    if (C.Size > 0) B.PutData(Source.data(), C.Size, 0);
    // The filler 0xEE does not occur in the source pattern, so even a partial copy by a refused
    // GetData would show.
    std::vector<Byte> Buf(C.Count, 0xEE);
    B.GetData(Buf.data(), C.Count, C.Offset);
    EXPECT_EQ(MemoryBlockError, C.Error);
    if (C.Error)
      EXPECT_EQ(Buf, std::vector<Byte>(C.Count, 0xEE));
    else
      EXPECT_EQ(Buf,
                std::vector<Byte>(Source.begin() + C.Offset, Source.begin() + C.Offset + C.Count));
    B.Done();
  }
  MemoryBlockError = false;
  MemoryBlockObjectType B;
  B.InitSized(4);
  B.GetData(nullptr, 4, 0);
  EXPECT_TRUE(MemoryBlockError);
  B.Done();
}

TEST_F(MemoryBlockTest, get_pointer_reaches_the_end_of_the_buffer_and_no_further) {
  MemoryBlockObjectType B;
  B.InitSized(16);
  Byte* First = B.GetPointer(0);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(B.GetPointer(15), First + 15);
  // The offset just past the last byte is allowed, as an end pointer to compare with but not to
  // read through. Offset 17 is the first one refused.
  EXPECT_EQ(B.GetPointer(16), First + 16);
  EXPECT_FALSE(MemoryBlockError);
  EXPECT_EQ(B.GetPointer(17), nullptr);
  EXPECT_TRUE(MemoryBlockError);
  B.Done();
}

TEST_F(MemoryBlockTest, init_copy_gives_a_buffer_of_its_own_with_the_same_bytes) {
  MemoryBlockObjectType Original;
  Original.Init();
  const auto Bytes = Pattern(30);
  Original.PutData(Bytes.data(), 30, 0);
  MemoryBlockObjectType Copy;
  ASSERT_TRUE(Copy.InitCopy(&Original));
  EXPECT_EQ(Copy.GetSize(), 30);
  EXPECT_EQ(Contents(Copy), Bytes);
  EXPECT_NE(Copy.GetPointer(0), Original.GetPointer(0));
  // IsEqual compares the buffer address and the size, not the contents.
  EXPECT_FALSE(Copy.IsEqual(&Original)) << "equal bytes in different buffers";
  EXPECT_FALSE(MemoryBlockError);
  Copy.Done();
  Original.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryBlockTest, init_copy_of_a_block_without_data_is_empty_and_records_an_error) {
  struct Case {
    const char* Name;
    Word Size;
    std::size_t LeaveFreeAfterOriginal;
  };
  // The copy of 30 bytes needs 32 free, so 31 is one short.
  const Case Cases[] = {
      {"an empty original", 0, 1000},
      {"no room for the copy", 30, 31},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryBlockError = false;
    // The case before lowered the limit, and the original has to be allocated before room is made
    // scarce.
    PC.Heap().SetLimit(platform::Heap::DefaultLimit);
    MemoryBlockObjectType Original;
    Original.InitSized(C.Size);
    LeaveFree(C.LeaveFreeAfterOriginal);
    MemoryBlockObjectType Copy;
    // InitCopy still answers true; the missing data shows in HasData and the flag.
    ASSERT_TRUE(Copy.InitCopy(&Original));
    EXPECT_FALSE(Copy.HasData());
    EXPECT_TRUE(MemoryBlockError);
    EXPECT_EQ(Original.GetSize(), C.Size);
    Copy.Done();
    Original.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u);
  }
}

TEST_F(MemoryBlockTest, init_like_gives_the_size_without_the_contents) {
  MemoryBlockObjectType Original;
  Original.Init();
  const auto Bytes = Pattern(12);
  Original.PutData(Bytes.data(), 12, 0);
  MemoryBlockObjectType Like;
  ASSERT_TRUE(Like.InitLike(&Original));
  EXPECT_EQ(Like.GetSize(), 12);
  // The size is taken over but not the bytes: the new buffer holds zeros although the original
  // holds 1 to 12.
  EXPECT_EQ(Contents(Like), std::vector<Byte>(12, 0));
  EXPECT_NE(Like.GetPointer(0), Original.GetPointer(0));
  Like.Done();

  MemoryBlockObjectType Empty;
  Empty.Init();
  // Like was finished by Done and is constructed anew here. An empty original is no error for
  // InitLike, whereas InitCopy sets the flag because it has no bytes to copy.
  ASSERT_TRUE(Like.InitLike(&Empty));
  EXPECT_FALSE(Like.HasData());
  EXPECT_FALSE(MemoryBlockError);
  Like.Done();
  Empty.Done();
  Original.Done();
}

TEST_F(MemoryBlockTest, constructors_from_another_block_give_up_on_one_not_constructed) {
  using Constructor = bool (MemoryBlockObjectType::*)(MemoryBlockObjectType*);
  struct Case {
    const char* Name;
    Constructor Construct;
  };
  const Case Cases[] = {{"InitLike", &MemoryBlockObjectType::InitLike},
                        {"InitCopy", &MemoryBlockObjectType::InitCopy},
                        {"InitAlias", &MemoryBlockObjectType::InitAlias}};
  // Declared but never given an Init, so it does not count as a valid object. The constructors
  // must turn it down just as they do null.
  MemoryBlockObjectType Bare;
  const auto Before = PC.Heap().MemAvail();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (MemoryBlockObjectType* Other : {static_cast<MemoryBlockObjectType*>(nullptr), &Bare}) {
      MemoryBlockObjectType B;
      EXPECT_FALSE((B.*C.Construct)(Other));
      EXPECT_FALSE(ObjectType::IsValid(&B));
      auto* P = New<MemoryBlockObjectType>(
          [&](MemoryBlockObjectType& M) { return (M.*C.Construct)(Other); });
      EXPECT_EQ(P, nullptr);
      // New had taken room for the object before its constructor refused, and that room must be
      // returned along with the null result.
      EXPECT_EQ(PC.Heap().MemAvail(), Before);
    }
  }
  EXPECT_FALSE(MemoryBlockError);
}

TEST_F(MemoryBlockTest, an_alias_shares_the_buffer_and_one_of_the_two_gives_it_back) {
  // A container's load: a temporary block is filled, its buffer moved into the block the
  // container keeps, and the temporary abandoned without Done.
  MemoryBlockObjectType Kept;
  {
    MemoryBlockObjectType Temporary;
    Temporary.InitSized(40);
    const auto Bytes = Pattern(40);
    Temporary.PutData(Bytes.data(), 40, 0);
    // Both blocks now hold the same address and no count of users is kept, so exactly one of them
    // may give it back.
    ASSERT_TRUE(Kept.InitAlias(&Temporary));
    EXPECT_EQ(Kept.GetPointer(0), Temporary.GetPointer(0));
    EXPECT_EQ(Kept.GetSize(), 40);
    EXPECT_TRUE(Kept.IsEqual(&Temporary)) << "the same buffer and size";
    EXPECT_EQ(Contents(Kept), Bytes);
  }
  // The one block left is the shared buffer: Temporary went out of scope without freeing it. Had
  // it done so, Kept would point to memory already returned.
  EXPECT_EQ(PC.Heap().Blocks(), 1u);
  Kept.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  EXPECT_EQ(PC.Heap().Used(), 0u);
}

TEST_F(MemoryBlockTest, an_alias_of_an_empty_block_is_empty) {
  MemoryBlockObjectType Empty;
  Empty.Init();
  MemoryBlockObjectType Alias;
  ASSERT_TRUE(Alias.InitAlias(&Empty));
  EXPECT_FALSE(Alias.HasData());
  Alias.Done();
  Empty.Done();
  EXPECT_FALSE(MemoryBlockError);
}

TEST_F(MemoryBlockTest, giving_a_shared_buffer_back_twice_is_run_time_error_204) {
  // Runs in a child process, since the error ends the program. A.Done returns the buffer, B still
  // holds its address, and B.Done returns it a second time.
  EXPECT_EXIT(
      {
        MemoryBlockObjectType A;
        A.InitSized(8);
        MemoryBlockObjectType B;
        B.InitAlias(&A);
        A.Done();
        B.Done();
      },
      testing::ExitedWithCode(204), "Runtime error 204");
}

TEST_F(MemoryBlockTest, release_empties_the_block_and_allocate_gives_a_held_buffer_back_first) {
  MemoryBlockObjectType B;
  B.InitSized(50);
  B.Release();
  EXPECT_FALSE(B.HasData());
  EXPECT_EQ(PC.Heap().Used(), 0u);
  // Releasing an empty block does nothing and is not an error.
  B.Release();
  EXPECT_FALSE(MemoryBlockError);

  B.Allocate(50);
  B.Allocate(70);
  EXPECT_EQ(B.GetSize(), 70);
  // 70 bytes round up to 72. Had the first buffer stayed, its 56 would be counted too, making 128.
  EXPECT_EQ(PC.Heap().Used(), 72u) << "the 50 bytes went back";
  EXPECT_EQ(PC.Heap().Blocks(), 1u);
  B.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(MemoryBlockTest, copy_to_puts_the_bytes_into_the_other_block) {
  MemoryBlockObjectType Source;
  Source.Init();
  const auto Bytes = Pattern(6);
  Source.PutData(Bytes.data(), 6, 0);
  MemoryBlockObjectType Larger;
  Larger.InitSized(10);
  Source.CopyTo(&Larger);
  auto Expected = Bytes;
  // Six bytes land at the start of the larger block, and its last four keep their zeros.
  Expected.resize(10, 0);
  EXPECT_EQ(Contents(Larger), Expected);
  EXPECT_FALSE(MemoryBlockError);

  MemoryBlockObjectType Smaller;
  Smaller.InitSized(5);
  // Six bytes do not fit into five, and the copy is refused whole: the target stays all zeros and
  // is not enlarged.
  Source.CopyTo(&Smaller);
  EXPECT_TRUE(MemoryBlockError);
  EXPECT_EQ(Contents(Smaller), std::vector<Byte>(5, 0));

  MemoryBlockError = false;
  Source.CopyTo(nullptr);
  EXPECT_TRUE(MemoryBlockError);
  Smaller.Done();
  Larger.Done();
  Source.Done();
}

TEST_F(MemoryBlockTest, read_from_and_write_to_need_data_and_a_stream_that_allows_it) {
  struct Case {
    const char* Name;
    Byte Mode;
    bool Failing;
    bool Reads, Writes;
  };
  const Case Cases[] = {
      {"read-write", MemoryStream::ReadWriteMode, false, true, true},
      {"read-only", StreamObjectType::ReadOnlyMode, false, true, false},
      {"write-only", StreamObjectType::WriteOnlyMode, false, false, true},
      {"failing", MemoryStream::ReadWriteMode, true, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryBlockObjectType B;
    B.InitSized(4);
    MemoryStream S;
    S.InitWith("wxyz", C.Mode);
    S.SetFailing(C.Failing);

    MemoryBlockError = false;
    B.ReadFrom(&S);
    EXPECT_EQ(MemoryBlockError, !C.Reads);
    // One read for the whole block when allowed. When refused, the stream is not asked at all, so
    // its position and state are left alone.
    EXPECT_EQ(S.ReadCounts, C.Reads ? std::vector<Word>{4} : std::vector<Word>{});
    const auto Read = Contents(B);
    EXPECT_EQ(std::string(Read.begin(), Read.end()), C.Reads ? "wxyz" : std::string(4, '\0'));

    MemoryBlockError = false;
    // The read moved the stream to 4; without going back, ABCD would be written after wxyz and not
    // over it.
    S.Rewind();
    B.PutData("ABCD", 4, 0);
    B.WriteTo(&S);
    EXPECT_EQ(MemoryBlockError, !C.Writes);
    EXPECT_EQ(S.WriteCounts, C.Writes ? std::vector<Word>{4} : std::vector<Word>{});
    EXPECT_EQ(S.Text(), C.Writes ? "ABCD" : "wxyz");
    B.Done();
    S.Done();
  }
}

TEST_F(MemoryBlockTest, read_from_and_write_to_without_data_or_stream_record_an_error) {
  MemoryBlockObjectType Empty;
  Empty.Init();
  MemoryStream S;
  S.InitWith("data");
  for (auto Operation : {&MemoryBlockObjectType::ReadFrom, &MemoryBlockObjectType::WriteTo}) {
    MemoryBlockError = false;
    (Empty.*Operation)(&S);
    EXPECT_TRUE(MemoryBlockError);
    EXPECT_FALSE(S.Touched()) << "no stream operation for an empty block";
  }
  MemoryBlockObjectType B;
  B.InitSized(4);
  // Never given an Init, so it stands for a stream that is not constructed. Both operations must
  // notice before calling anything on it.
  MemoryStream Bare;
  for (StreamObjectType* Invalid :
       {static_cast<StreamObjectType*>(nullptr), static_cast<StreamObjectType*>(&Bare)}) {
    for (auto Operation : {&MemoryBlockObjectType::ReadFrom, &MemoryBlockObjectType::WriteTo}) {
      MemoryBlockError = false;
      (B.*Operation)(Invalid);
      EXPECT_TRUE(MemoryBlockError);
    }
  }
  EXPECT_FALSE(Bare.Touched());
  B.Done();
  Empty.Done();
  S.Done();
}

TEST_F(MemoryBlockTest, with_errors_off_no_failure_sets_the_flag) {
  MemoryBlockObjectType Empty;
  Empty.Init();
  MemoryBlockObjectType Small;
  Small.InitSized(4);
  // Twice the size of Small, so asking for 8 bytes runs past the block while staying within this
  // array.
  Byte Buf[8] = {};
  MemoryStream S;
  S.Init();
  // GetPointer gets 5 because offset 4, the end of the small block, would be accepted.
  const std::pair<const char*, std::function<void()>> Failures[] = {
      {"ZeroFill of an empty block", [&] { Empty.ZeroFill(); }},
      {"PutData from null", [&] { Small.PutData(nullptr, 1, 0); }},
      {"PutData past the end", [&] { Small.PutData(Buf, 8, 0); }},
      {"GetData past the end", [&] { Small.GetData(Buf, 8, 0); }},
      {"GetData from an empty block", [&] { Empty.GetData(Buf, 1, 0); }},
      {"GetPointer past the end", [&] { Small.GetPointer(5); }},
      {"ReadFrom into an empty block", [&] { Empty.ReadFrom(&S); }},
      {"WriteTo from an empty block", [&] { Empty.WriteTo(&S); }},
      {"CopyTo null", [&] { Small.CopyTo(nullptr); }},
  };
  for (const auto& [Name, Fail] : Failures) {
    SCOPED_TRACE(Name);
    MemoryBlockError = false;
    // Each operation runs twice. With errors off the flag must stay clear; with them on it must be
    // set, which proves that the operation really fails and that the first check was not passed by
    // a success.
    MemoryBlockErrorsOff = true;
    Fail();
    EXPECT_FALSE(MemoryBlockError);
    MemoryBlockErrorsOff = false;
    Fail();
    EXPECT_TRUE(MemoryBlockError);
  }
  Small.Done();
  Empty.Done();
  S.Done();
}
