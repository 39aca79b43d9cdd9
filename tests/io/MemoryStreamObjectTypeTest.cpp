// The stream over heap memory of its own: bytes written, read back and overwritten where the
// position stands, growth beyond a memory block's 64 KiB, what each mode refuses, each error
// as the stream's own, and a heap too full to grow it stepped through every free room.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "io/MemoryStreamObjectType.h"
#include "tests/LowMemory.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// The helpers look at a stream from two sides: Text takes the stored bytes directly, while ReadOf
// goes through Read and so is subject to mode, position and a pending error.
class MemoryStreamObjectTypeTest : public OnMachine {
 protected:
  // Reads the storage through Bytes, so it neither moves the position nor depends on the mode; a
  // write-only or stopped stream can still be checked with it. A stream that has taken no heap has
  // null Bytes and gives an empty string.
  static std::string Text(const MemoryStreamObjectType& S) {
    if (S.Bytes() == nullptr) return {};
    return {reinterpret_cast<const char*>(S.Bytes()), static_cast<std::size_t>(S.GetSize())};
  }
  // The string is filled to Count first to give Read its room, then cut to LastCount, so a short
  // or refused read shows as a shorter string: asking an empty stream for 4 gives "".
  static std::string ReadOf(MemoryStreamObjectType& S, Word Count) {
    std::string Got(Count, '\0');
    S.Read(Got.data(), Count);
    Got.resize(S.LastCount());
    return Got;
  }
};

TEST_F(MemoryStreamObjectTypeTest, a_new_stream_is_empty_and_takes_no_heap) {
  // The block count is compared with its own earlier value, so blocks already on the heap do not
  // matter.
  const std::size_t Before = PC.Heap().Blocks();
  MemoryStreamObjectType S;
  ASSERT_TRUE(S.Init());
  EXPECT_EQ(S.GetSize(), 0);
  EXPECT_EQ(S.GetPos(), 0);
  EXPECT_EQ(S.Bytes(), nullptr);
  EXPECT_TRUE(S.IsEOF());
  EXPECT_TRUE(S.CanRead());
  EXPECT_TRUE(S.CanWrite());
  EXPECT_EQ(PC.Heap().Blocks(), Before);
  EXPECT_EQ(ReadOf(S, 4), "");
  S.Done();
}

TEST_F(MemoryStreamObjectTypeTest, written_bytes_are_read_back_and_overwritten_in_place) {
  MemoryStreamObjectType S;
  ASSERT_TRUE(S.Init());
  S.WriteLine("ab");
  S.WriteLine("cd");
  EXPECT_EQ(Text(S), "ab\r\ncd\r\n");
  EXPECT_EQ(S.GetPos(), 8);
  // Position 1 is the 'b', so the two bytes replace 'b' and the CR after it. The LF stays, and the
  // size stays 8 because the write ends inside the stream.
  S.Seek(1);
  S.Write("XY", 2);
  EXPECT_EQ(Text(S), "aXY\ncd\r\n");
  EXPECT_EQ(S.GetSize(), 8);
  // Offset 4 is the 'c' of the second line; its two characters and CR LF bring the position to 8,
  // the end.
  S.Seek(4);
  EXPECT_EQ(S.ReadLine(), ShortString("cd"));
  EXPECT_TRUE(S.IsEOF());
  // A seek outside the stream goes to its nearer end: -3 gives 0 and 99 gives the size, 8.
  S.Seek(-3);
  EXPECT_EQ(S.GetPos(), 0);
  S.Seek(99);
  EXPECT_EQ(S.GetPos(), 8);
  S.Done();
}

TEST_F(MemoryStreamObjectTypeTest, it_grows_past_a_memory_blocks_largest_size) {
  MemoryStreamObjectType S;
  ASSERT_TRUE(S.Init());
  std::vector<Byte> Chunk(50000);
  for (std::size_t I = 0; I < Chunk.size(); ++I) Chunk[I] = static_cast<Byte>(I * 7);
  // Four passes of 50000 make 200000 bytes, well over 65536, while each single count still fits in
  // a Word.
  for (int Pass = 0; Pass < 4; ++Pass) S.Write(Chunk.data(), static_cast<Word>(Chunk.size()));
  EXPECT_EQ(S.GetSize(), 200000);
  EXPECT_EQ(S.ErrorCode(), 0);
  EXPECT_GE(S.Capacity(), S.GetSize());
  // 150000 is where the fourth pass began, so the bytes read back must equal the whole chunk.
  S.Seek(150000);
  std::vector<Byte> Back(50000);
  S.Read(Back.data(), static_cast<Word>(Back.size()));
  EXPECT_EQ(S.LastCount(), 50000);
  EXPECT_EQ(Back, Chunk);
  S.Done();
}

TEST_F(MemoryStreamObjectTypeTest, holding_a_copy_reads_it_in_its_mode) {
  const char Given[] = "line\r\n";
  MemoryStreamObjectType S;
  ASSERT_TRUE(S.InitHolding(Given, 6, StreamObjectType::ReadOnlyMode));
  // The stream must own a copy; if it kept the caller's pointer, its bytes would change or vanish
  // with the caller's buffer.
  EXPECT_NE(S.Bytes(), reinterpret_cast<const Byte*>(Given));
  EXPECT_EQ(S.ReadLine(), ShortString("line"));
  S.Seek(0);
  S.Write("x", 1);  // read-only: moves nothing, no error
  EXPECT_EQ(Text(S), "line\r\n");
  EXPECT_EQ(S.GetPos(), 0);
  EXPECT_EQ(S.ErrorCode(), 0);
  S.Done();

  MemoryStreamObjectType Empty;
  // Null is accepted when there are 0 bytes to copy, but refused below with a count of 4.
  ASSERT_TRUE(Empty.InitHolding(nullptr, 0));
  EXPECT_EQ(Empty.GetSize(), 0);
  Empty.Done();
  MemoryStreamObjectType Refused;
  // A refused InitHolding leaves the object unconstructed, which is why no Done follows and the
  // same object can be tried again with a negative size.
  EXPECT_FALSE(Refused.InitHolding(nullptr, 4));
  EXPECT_FALSE(ObjectType::IsValid(&Refused));
  EXPECT_FALSE(Refused.InitHolding(Given, -1));
  EXPECT_FALSE(ObjectType::IsValid(&Refused));
}

TEST_F(MemoryStreamObjectTypeTest, a_write_only_stream_reads_nothing) {
  MemoryStreamObjectType S;
  ASSERT_TRUE(S.Init(StreamObjectType::WriteOnlyMode));
  S.Write("abc", 3);
  // The position goes back to the start so that there are 3 bytes ahead; the empty read then comes
  // from the mode and not from the end of the stream.
  S.Seek(0);
  EXPECT_FALSE(S.CanRead());
  EXPECT_EQ(ReadOf(S, 3), "");
  EXPECT_EQ(S.GetPos(), 0);
  EXPECT_EQ(Text(S), "abc");
  S.Done();
}

TEST_F(MemoryStreamObjectTypeTest, each_error_is_the_streams_and_stops_it_until_cleared) {
  struct Case {
    const char* Name;
    void (*Fail)(MemoryStreamObjectType&);
    int Code;
  };
  // Lambdas that capture nothing convert to the plain function pointers of Case.
  const Case Cases[] = {
      {"a write from nowhere", [](MemoryStreamObjectType& S) { S.Write(nullptr, 3); }, EINVAL},
      {"a read to nowhere", [](MemoryStreamObjectType& S) { S.Read(nullptr, 3); }, EINVAL},
      {"a refused copy", [](MemoryStreamObjectType& S) { S.CopyTo(nullptr, 3); }, EINVAL},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    MemoryStreamObjectType S;
    ASSERT_TRUE(S.Init());
    S.Write("abc", 3);
    // Position 1 is neither the start nor the end, so a failing call that moved it would show.
    S.Seek(1);
    C.Fail(S);
    EXPECT_EQ(S.ErrorCode(), C.Code);
    EXPECT_EQ(Text(S), "abc");
    EXPECT_EQ(S.GetPos(), 1);
    EXPECT_FALSE(S.CanRead());
    EXPECT_FALSE(S.CanWrite());
    // While the error stands, transfers in both directions move nothing, and the first error's
    // effect on the bytes and position is unchanged.
    S.Write("z", 1);
    EXPECT_EQ(ReadOf(S, 1), "");
    EXPECT_EQ(Text(S), "abc");
    // Clearing the error is enough to go on: the next read continues at position 1 and gets the
    // 'b'.
    S.ClearError();
    EXPECT_EQ(ReadOf(S, 1), "b");
    S.Done();
  }
}

TEST_F(MemoryStreamObjectTypeTest, a_write_the_heap_cannot_hold_changes_nothing) {
  struct Objects {
    MemoryStreamObjectType S;
    // Each trial makes its own stream, so its heap must be given back when the trial's objects go.
    ~Objects() { S.Done(); }
  };
  const std::string Start(100, 'a');  // past the first block, so that the write must grow it
  const std::string More(300, 'b');
  ExpectEveryRoomSound(
      PC.Heap(),
      [&Start] {
        auto O = std::make_unique<Objects>();
        O->S.InitHolding(Start.data(), static_cast<Long>(Start.size()));
        O->S.Seek(50);
        return O;
      },
      [&More](Objects& O) { O.S.Write(More.data(), static_cast<Word>(More.size())); },
      [&](Objects& O) {
        // The write starts at 50 and puts down 300 bytes, so it ends at 350 and covers the old
        // bytes from 50 to 99.
        if (O.S.ErrorCode() == 0 && Text(O.S) == Start.substr(0, 50) + More && O.S.GetPos() == 350)
          return LowMemoryOutcome::Full;
        // A refused growth must leave all 100 old bytes and the position at 50, with ENOMEM as the
        // stream's error. A partly done write matches neither case and counts as wrong.
        if (O.S.ErrorCode() == ENOMEM && Text(O.S) == Start && O.S.GetPos() == 50)
          return LowMemoryOutcome::Refused;
        return LowMemoryOutcome::Wrong;
      });
}

TEST_F(MemoryStreamObjectTypeTest, a_copy_the_heap_cannot_hold_is_given_up) {
  struct Objects {
    MemoryStreamObjectType S;
    ~Objects() {
      // Here construction itself is what may be refused, so Done is called just for a stream that
      // was constructed.
      if (ObjectType::IsValid(&S)) S.Done();
    }
  };
  const std::string Given(1000, 'g');
  ExpectEveryRoomSound(
      PC.Heap(), [] { return std::make_unique<Objects>(); },
      [&Given](Objects& O) { O.S.InitHolding(Given.data(), static_cast<Long>(Given.size())); },
      [&](Objects& O) {
        // Validity is asked before the bytes are looked at, since a refused stream has no contents
        // to compare.
        if (!ObjectType::IsValid(&O.S)) return LowMemoryOutcome::Refused;
        return Text(O.S) == Given ? LowMemoryOutcome::Full : LowMemoryOutcome::Wrong;
      });
}

}  // namespace
