// Storing and loading with an answer: whether the whole collection went to the stream and
// came back from it, for the binary forms and for a text's lines.

#include <string>

#include "containers/ArrayListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/face/TextLines.h"
#include "containers/face/TypedView.h"
#include "containers/face/WholeStream.h"
#include "core/DoneGuard.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// Stores a list and a text to memory streams, loads them back into fresh objects, and checks the
// answer that each direction gives. SetUp fills both collections before each test and TearDown
// releases them, so a test releases just its own streams and loaded objects. The failing cases
// come from a stream that refuses writes, stored bytes shortened by Cut, and a heap with little
// room left.
class WholeStreamTest : public ContainerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(List.Init(8, 4));
    auto Longs = TypedView<Long, ArrayListObjectType>::Of(List);
    for (const Long V : {3, 1, 2}) ASSERT_TRUE(Longs.Add(V));
    ASSERT_TRUE(Text.Init());
    auto Lines = TextLines<>::Of(Text);
    for (const char* L : {"one", "two", "three"}) ASSERT_TRUE(Lines.Add(L));
  }
  void TearDown() override {
    List.Done();
    Text.Done();
  }
  // The stored bytes of C cut to their first Keep bytes, in a stream at position 0.
  static void Cut(MemoryStream& S, CollectionObjectType& C, std::size_t Keep) {
    std::vector<Byte> Bytes = Stored(C);
    // Taking the smaller length matters because resize would otherwise append zero bytes: six
    // bytes with a Keep of 10 stay six.
    Bytes.resize(std::min(Keep, Bytes.size()));
    Fill(S, Bytes);
  }

  ArrayListObjectType List;
  TextObjectType Text;
};

TEST_F(WholeStreamTest, a_whole_store_and_load_answer_true_with_the_raw_bytes) {
  for (CollectionObjectType* C : std::initializer_list<CollectionObjectType*>{&List, &Text}) {
    MemoryStream S;
    S.Init();
    ASSERT_TRUE(StoreWhole(*C, S));
    EXPECT_EQ(S.Bytes(), Stored(*C));
    // The store leaves the position behind the last byte written, so the load has to start from
    // the front again.
    S.Seek(0);
    bool Whole = false;
    if (C == &List) {
      ArrayListObjectType Back;
      Whole = LoadWhole(Back, S);
      EXPECT_TRUE(Back.IsEqual(&List));
      Back.Done();
    } else {
      TextObjectType Back;
      Whole = LoadWhole(Back, S);
      EXPECT_TRUE(Back.IsEqual(&Text));
      Back.Done();
    }
    EXPECT_TRUE(Whole);
    S.Done();
  }
  EXPECT_FALSE(ContainerError);
}

TEST_F(WholeStreamTest, a_stream_that_refuses_writes_answers_false) {
  MemoryStream S;
  S.Init(StreamObjectType::ReadOnlyMode);
  EXPECT_FALSE(StoreWhole(List, S));
  // A fresh Init without the read-only mode makes the stream writable, so the next refusals come
  // from SetFailing.
  S.Init();
  S.SetFailing(true);
  EXPECT_FALSE(StoreWhole(Text, S));
  EXPECT_FALSE(ViewOf<Long>(List).Store(S));
  S.Done();
}

// Every length short of the whole stored form is found, wherever the stream ends.
TEST_F(WholeStreamTest, a_stream_that_ends_early_answers_false_at_every_length) {
  const std::size_t ListBytes = Stored(List).size();
  // Keep stops one byte short of the full size, since the uncut form would load whole.
  for (std::size_t Keep = 0; Keep < ListBytes; ++Keep) {
    MemoryStream S;
    Cut(S, List, Keep);
    ArrayListObjectType Back;
    EXPECT_FALSE(LoadWhole(Back, S)) << Keep;
    // A failed load may or may not leave a live object behind, so Done is called just when IsValid
    // finds one.
    if (ObjectType::IsValid(&Back)) Back.Done();
    S.Done();
  }
  const std::size_t TextBytes = Stored(Text).size();
  for (std::size_t Keep = 0; Keep < TextBytes; ++Keep) {
    MemoryStream S;
    Cut(S, Text, Keep);
    TextObjectType Back;
    EXPECT_FALSE(LoadWhole(Back, S)) << Keep;
    if (ObjectType::IsValid(&Back)) Back.Done();
    S.Done();
  }
  ContainerError = false;
}

TEST_F(WholeStreamTest, a_load_stopped_for_want_of_room_answers_false) {
  MemoryStream S;
  Fill(S, Stored(List));
  PointerListObjectType Pointers;
  ASSERT_TRUE(Pointers.Init(8, 0, 4));
  for (Long V = 0; V < 8; ++V) Pointers.Add(&V);
  MemoryStream P;
  Fill(P, Stored(Pointers));
  Pointers.Done();
  PointerListObjectType Back;
  LeaveFree(64);
  // P holds the complete stored form, so want of memory is what stops this load.
  EXPECT_FALSE(LoadWhole(Back, P, Word{4}));
  Heap().SetLimit(platform::Heap::DefaultLimit);
  if (ObjectType::IsValid(&Back)) Back.Done();
  P.Done();
  S.Done();
  ContainerError = false;
}

}  // namespace
