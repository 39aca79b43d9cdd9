/*
 * Checks what the base stream type builds on a concrete stream's Read, Write and Seek: lines,
 * characters, copies, position tests and mode tests. An in-memory stream stands underneath and
 * records the calls it gets, so the tests compare the sizes of transfers as well as the resulting
 * bytes. In most tests one stream is the source and another the destination, and each must be
 * initialised before use, which also empties its records. The last tests use the base type alone,
 * where transfers end the program with a run-time error.
 */
#include "io/StreamObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// In and Out are ended by the destructor after each test, so the tests do not call Done on them. A
// test that looks at Done itself uses a stream of its own.
class StreamTest : public OnMachine {
 protected:
  ~StreamTest() override {
    In.Done();
    Out.Done();
  }

  MemoryStream In;
  MemoryStream Out;
};

// A stream that claims to have moved more than it was asked for.
class BoastfulStream : public MemoryStream {
 public:
  // Read still moves and records the true number of bytes; just the reported count is false.
  Word LastCount() const override { return 1000; }
};

// Builds a string from byte values, so that the expected line end is spelled as 0x0D, 0x0A and not
// by the same escapes as the code.
std::string Bytes(std::initializer_list<int> Values) {
  std::string S;
  for (int V : Values) S += static_cast<char>(V);
  return S;
}

}  // namespace

TEST_F(StreamTest, write_line_writes_the_characters_and_cr_lf) {
  struct Case {
    std::string Line;
    std::string Written;
  };
  const Case Cases[] = {
      {"abc", Bytes({0x61, 0x62, 0x63, 0x0D, 0x0A})},
      {"", Bytes({0x0D, 0x0A})},
      {std::string(255, 'x'), std::string(255, 'x') + "\r\n"},
  };
  for (const auto& C : Cases) {
    Out.Init();
    Out.WriteLine(ShortString(C.Line));
    EXPECT_EQ(Out.Text(), C.Written);
  }
}

TEST_F(StreamTest, read_line_reads_lines_of_up_to_253_characters) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
    Long PositionAfter;
  };
  const std::string Long253(253, 'a');
  const std::string Long254(254, 'b');
  // ReadLine looks for CR LF within a window of 255 bytes. 253 characters and their line end just
  // fill it, and "next" with its line end then takes the position from 255 to 261. With 254
  // characters the LF falls outside, so no line end is found: the line reads as empty and the
  // position goes on by 2 from its start. Without a line end, the window's bytes are the line if
  // the stream ends there, as with 255 characters but not with 256.
  const Case Cases[] = {
      {"two lines", "ab\r\ncd\r\n", {"ab", "cd"}, 8},
      {"a last line without its line end", "ab", {"ab"}, 2},
      {"an empty stream", "", {""}, 0},
      {"empty lines", "\r\n\r\nz", {"", "", "z"}, 5},
      {"a lone CR stays in the line", "a\rb\r\n", {"a\rb"}, 5},
      {"253 characters", Long253 + "\r\n" + "next\r\n", {Long253, "next"}, 261},
      {"254 characters read as an empty line", Long254 + "\r\n", {""}, 2},
      {"255 characters that end the stream", std::string(255, 'c'), {std::string(255, 'c')}, 255},
      {"256 characters that end the stream", std::string(256, 'c'), {""}, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    In.InitWith(C.Text);
    for (const auto& Line : C.Lines) EXPECT_EQ(In.ReadLine().Str(), Line);
    EXPECT_EQ(In.GetPos(), C.PositionAfter);
  }
  // After the last line end there is nothing left, so the stream is at its end without a further
  // read.
  In.InitWith("ab\r\ncd\r\n");
  In.ReadLine();
  In.ReadLine();
  EXPECT_TRUE(In.IsEOF());
}

TEST_F(StreamTest, read_line_reads_at_most_its_window_whatever_the_stream_claims) {
  BoastfulStream S;
  S.InitWith(std::string(300, 'x'));
  EXPECT_EQ(S.ReadLine().Str(), "");
  // One Read of 255 bytes is made, however long the line; a claimed count of 1000 must not lead
  // ReadLine past those bytes.
  EXPECT_EQ(S.ReadCounts, std::vector<Word>{255});
  // Here 6 bytes arrive while 1000 are claimed, and the line end among the real ones is still
  // found.
  S.InitWith("ab\r\ncd");
  EXPECT_EQ(S.ReadLine().Str(), "ab");
  S.Done();
}

TEST_F(StreamTest, written_lines_read_back) {
  Out.Init();
  // 253 characters is the longest line that reads back whole; a longer one could be written but
  // would not return as one line.
  const std::vector<std::string> Lines = {"first", "", std::string(253, 'z'), "last"};
  for (const auto& L : Lines) Out.WriteLine(ShortString(L));
  // Writing leaves the position at the end, so reading has to start over from 0.
  Out.Rewind();
  for (const auto& L : Lines) EXPECT_EQ(Out.ReadLine().Str(), L);
  EXPECT_TRUE(Out.IsEOF());
}

TEST_F(StreamTest, characters_are_single_bytes_and_none_past_the_end_reads_as_0) {
  Out.Init();
  Out.WriteChar('x');
  Out.WriteChar('\xFF');
  EXPECT_EQ(Out.Text(), "x\xFF");
  Out.Rewind();
  EXPECT_EQ(Out.ReadChar(), 'x');
  EXPECT_EQ(Out.ReadChar(), '\xFF');
  // A character past the end reads as 0, just as a stored zero byte would; LastCount being 0 tells
  // the two apart.
  EXPECT_EQ(Out.ReadChar(), '\0');
  EXPECT_EQ(Out.LastCount(), 0);
}

TEST_F(StreamTest, copy_from_moves_the_count_in_passes_of_the_buffer_size_and_a_last_empty_pass) {
  struct Case {
    const char* Name;
    Word BufferSize;
    std::size_t SourceBytes;
    Long Count;
    std::vector<Word> Passes;   // Count of each Read and Write
    std::vector<Word> Written;  // what each Write was handed
  };
  // Each pass asks for the smaller of the buffer size and what is left of the count, and a pass of
  // 0 closes the copy: 25 bytes through a buffer of 10 go as 10, 10, 5, 0. A count of 0 or less
  // makes just that closing pass. When the source has 40 of 100 bytes, the write gets 40 and the
  // next Read asks for 0, not for the missing 60.
  const Case Cases[] = {
      {"twice the buffer and 100",
       16384,
       2 * 16384 + 100,
       2 * 16384 + 100,
       {16384, 16384, 100, 0},
       {16384, 16384, 100, 0}},
      {"a count of 0", 16384, 10, 0, {0}, {0}},
      {"a negative count", 16384, 10, -5, {0}, {0}},
      {"a small buffer", 10, 30, 25, {10, 10, 5, 0}, {10, 10, 5, 0}},
      {"a source that runs short", 16384, 40, 100, {100, 0}, {40, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The buffer size is a global that CopyFrom uses, so every case sets it before copying.
    StreamCopyBufferSize = C.BufferSize;
    std::string Source(C.SourceBytes, '\0');
    // I * 7 alone repeats every 256 bytes, and 16384 is a multiple of 256, so swapped or repeated
    // passes would look right. The I / 256 term sets them apart: byte 0 is 0 and byte 16384 is 64.
    for (std::size_t I = 0; I < Source.size(); ++I) Source[I] = static_cast<char>(I * 7 + I / 256);
    In.InitWith(Source);
    Out.Init();
    Out.CopyFrom(&In, C.Count);
    EXPECT_EQ(In.ReadCounts, C.Passes);
    EXPECT_EQ(Out.WriteCounts, C.Written);
    // A negative count is taken as 0 before the conversion; -5 as a size_t would be huge and make
    // the minimum the whole source.
    const auto Moved = std::min<std::size_t>(C.SourceBytes, C.Count < 0 ? 0 : std::size_t(C.Count));
    EXPECT_EQ(Out.Text(), Source.substr(0, Moved));
    EXPECT_EQ(Out.Errors, 0);
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << "the buffer is given back";
  }
}

TEST_F(StreamTest, copy_from_a_write_only_stream_or_into_a_read_only_one_moves_nothing) {
  struct Case {
    const char* Name;
    Byte SourceMode, DestMode;
  };
  const Case Cases[] = {
      {"from a write-only stream", StreamObjectType::WriteOnlyMode, MemoryStream::ReadWriteMode},
      {"into a read-only stream", MemoryStream::ReadWriteMode, StreamObjectType::ReadOnlyMode},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    In.InitWith("data", C.SourceMode);
    Out.InitWith("", C.DestMode);
    Out.CopyFrom(&In, 4);
    EXPECT_FALSE(In.Touched());
    EXPECT_FALSE(Out.Touched());
    EXPECT_EQ(Out.Errors, 0) << "silently";
  }
  // Bare is never initialised: a copy from it, like one from null, is dropped without an error.
  MemoryStream Bare;
  Out.Init();
  Out.CopyFrom(nullptr, 4);
  Out.CopyFrom(&Bare, 4);
  EXPECT_FALSE(Out.Touched());
  EXPECT_FALSE(Bare.Touched());
  EXPECT_EQ(Out.Errors, 0);
}

TEST_F(StreamTest, copy_from_without_room_for_its_buffer_moves_nothing_and_reports_it) {
  // The limit leaves too little room for the copy's buffer. Since the buffer is taken before the
  // first transfer, the refusal leaves both streams untouched, and the destination gets the one
  // Error call.
  PC.Heap().SetLimit(16384);
  In.InitWith("data");
  Out.Init();
  Out.CopyFrom(&In, 4);
  EXPECT_FALSE(In.Touched());
  EXPECT_FALSE(Out.Touched());
  EXPECT_EQ(Out.Errors, 1);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
  EXPECT_FALSE(MemoryBlockError) << "a refused allocation is silent";
}

TEST_F(StreamTest, copy_to_is_the_destinations_copy_from_and_reports_what_it_refuses) {
  In.InitWith("payload");
  Out.Init();
  // The copy is asked of the source but done by the destination, so it follows the same passes as
  // CopyFrom.
  In.CopyTo(&Out, 7);
  EXPECT_EQ(Out.Text(), "payload");
  EXPECT_EQ(In.Errors, 0);

  struct Case {
    const char* Name;
    Byte SourceMode, DestMode;
    bool NullDest;
  };
  const Case Cases[] = {
      {"into a read-only stream", MemoryStream::ReadWriteMode, StreamObjectType::ReadOnlyMode,
       false},
      {"from a write-only stream", StreamObjectType::WriteOnlyMode, MemoryStream::ReadWriteMode,
       false},
      {"into null", MemoryStream::ReadWriteMode, MemoryStream::ReadWriteMode, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    In.InitWith("payload", C.SourceMode);
    In.Errors = 0;
    Out.InitWith("", C.DestMode);
    // Unlike CopyFrom, which drops such a copy silently, CopyTo calls Error once, and on the
    // source, as a null destination could not take it.
    In.CopyTo(C.NullDest ? nullptr : &Out, 7);
    EXPECT_EQ(In.Errors, 1);
    EXPECT_FALSE(In.Touched());
    EXPECT_FALSE(Out.Touched());
  }
}

TEST_F(StreamTest, positions_are_valid_from_0_to_the_size_and_the_end_is_eof) {
  In.InitWith("12345");
  struct Case {
    Long Pos;
    bool Valid;
  };
  // In a stream of 5 bytes, 5 is a valid position although no byte stands there: it is where the
  // next write would append.
  const Case Cases[] = {{-1, false}, {0, true}, {3, true}, {5, true}, {6, false}};
  for (const auto& C : Cases) EXPECT_EQ(In.IsValidPos(C.Pos), C.Valid) << C.Pos;
  for (Long Pos : {0, 4}) {
    // SetPosition is used because Seek would pull 6 back to 5, and the end test must also hold
    // beyond the size.
    In.SetPosition(Pos);
    EXPECT_FALSE(In.IsEOF()) << Pos;
  }
  for (Long Pos : {5, 6}) {
    In.SetPosition(Pos);
    EXPECT_TRUE(In.IsEOF()) << Pos;
  }
  In.Rewind();
  EXPECT_EQ(In.GetPos(), 0);
}

TEST_F(StreamTest, the_mode_says_read_only_write_only_or_both) {
  struct Case {
    Byte Mode;
    bool ReadOnly, WriteOnly;
  };
  // 0 and 1 are the two restricted modes; other values, even an unknown one such as 255, restrict
  // neither direction.
  const Case Cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {255, false, false}};
  for (const auto& C : Cases) {
    In.Init(C.Mode);
    EXPECT_EQ(In.IsReadOnly(), C.ReadOnly) << int(C.Mode);
    EXPECT_EQ(In.IsWriteOnly(), C.WriteOnly) << int(C.Mode);
  }
}

TEST_F(StreamTest, done_closes_the_stream_once) {
  // A local stream is used so that its Closes count can be read right after Done, before any
  // teardown.
  MemoryStream S;
  S.Init();
  S.Done();
  EXPECT_EQ(S.Closes, 1);
}

TEST_F(StreamTest, the_base_type_installs_its_link_only_and_has_no_size_or_count) {
  // Bytes of a stream that a concrete constructor has not set yet survive Init.
  StreamObjectType S;
  S.Init();
  EXPECT_TRUE(ObjectType::IsValid(&S));
  // The link is the stream type's own descriptor, although the type name it gives is "ObjectType".
  EXPECT_EQ(S.TypeLink(), &StreamObjectType::Descriptor);
  EXPECT_EQ(S.TypeName(), ShortString("ObjectType"));
  EXPECT_EQ(S.GetSize(), 0);
  EXPECT_EQ(S.LastCount(), 0);
  // The base Seek moves nothing, so the position stays 0, and with a size of 0 that is also the
  // end.
  S.Seek(10);
  EXPECT_EQ(S.GetPos(), 0);
  EXPECT_TRUE(S.IsEOF());
  S.Error();
  S.Done();

  MemoryStream M;
  M.InitWith("abc");
  M.SetPosition(2);
  // The qualified call runs the base Init on a stream already in use. Since it does not touch
  // Position, a concrete type's own Init has to set it.
  M.StreamObjectType::Init();
  EXPECT_EQ(M.GetPos(), 2) << "Init leaves Position to the concrete stream";
  M.Done();
}

// The base type has no transfers of its own, so a concrete stream must override them. ReadLine
// fails in the same way, because it gets its bytes through Read.
TEST(StreamObjectTypeDeathTest,
     the_base_types_transfers_and_readiness_tests_are_run_time_error_211) {
  const std::pair<const char*, std::function<void(StreamObjectType&)>> Abstracts[] = {
      {"Read",
       [](StreamObjectType& S) {
         Byte B;
         S.Read(&B, 1);
       }},
      {"Write", [](StreamObjectType& S) { S.Write("x", 1); }},
      {"CanRead", [](StreamObjectType& S) { (void)S.CanRead(); }},
      {"CanWrite", [](StreamObjectType& S) { (void)S.CanWrite(); }},
      {"Reserved", [](StreamObjectType& S) { S.Reserved(); }},
      {"ReadLine through Read", [](StreamObjectType& S) { (void)S.ReadLine(); }},
  };
  for (const auto& [Name, Call] : Abstracts) {
    SCOPED_TRACE(Name);
    StreamObjectType S;
    S.Init();
    // EXPECT_EXIT makes the call in a child process, so the exit ends that process and the loop
    // goes on; both the exit code and the message on stderr are checked.
    EXPECT_EXIT(Call(S), testing::ExitedWithCode(211), "Runtime error 211");
  }
}
