// The face's answers mean what they say: a false has changed nothing (bytes, count and heap
// as they were, at every free room), a true has made the whole change; a text line its
// stored form cannot keep is refused, and the empty line is found by the empty string.

#include <memory>
#include <string>
#include <vector>

#include "containers/LinkedListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/face/TextLines.h"
#include "containers/face/TypedView.h"
#include "containers/face/WholeStream.h"
#include "core/DoneGuard.h"
#include "tests/LowMemory.h"
#include "tests/containers/ContainerTest.h"

namespace {

using Outcome = LowMemoryOutcome;
using LineList = std::vector<std::string>;

// The bytes C stores.
std::vector<Byte> StoredBytes(CollectionObjectType& C) {
  MemoryStream S;
  S.Init();
  C.Store(&S);
  std::vector<Byte> B = S.Bytes();
  S.Done();
  return B;
}

class FaceAnswersTest : public ContainerTest {
 protected:
  static LineList Walked(const TextObjectType& T) {
    LineList L;
    for (const std::string_view Line : TextLines<const TextObjectType>::Of(T)) L.emplace_back(Line);
    return L;
  }
};

// A collection, what it was before the operation, and the face's answer.
template <class Kind>
struct Subject {
  Kind C;
  std::vector<Byte> Bytes;
  Word Count = 0;
  std::size_t Used = 0;
  std::size_t Blocks = 0;
  bool Answer = false;
  ~Subject() {
    if (ObjectType::IsValid(&C)) C.Done();
  }
  void Mark(platform::Heap& H) {
    Bytes = StoredBytes(C);
    Count = C.Count();
    Used = H.Used();
    Blocks = H.Blocks();
    ContainerError = false;
  }
};

enum class Op { Add, Insert, Put, PutEmpty, Delete, Clear };

const char* NameOf(Op O) {
  switch (O) {
    case Op::Add:
      return "add";
    case Op::Insert:
      return "insert";
    case Op::Put:
      return "put";
    case Op::PutEmpty:
      return "put the empty line";
    case Op::Delete:
      return "delete";
    case Op::Clear:
      return "clear";
  }
  return "";
}

// One operation through the face: TextLines for a text, a view of 8-byte elements otherwise.
template <class Kind>
bool Apply(Kind& C, Op O) {
  if constexpr (std::derived_from<Kind, TextObjectType>) {
    auto Lines = LinesOf(C);
    const std::string Long(200, 'q');
    switch (O) {
      case Op::Add:
        return Lines.Add(Long);
      case Op::Insert:
        return Lines.Insert(Long, 1);
      case Op::Put:
        return Lines.Put(2, Long);
      case Op::PutEmpty:
        return Lines.Put(2, "");
      case Op::Delete:
        return Lines.Delete(2);
      case Op::Clear:
        return Lines.Clear();
    }
  } else {
    auto View = ViewOf<Element8>(C);
    const Element8 V = E8(77);
    switch (O) {
      case Op::Add:
        return View.Add(V);
      case Op::Insert:
        return View.Insert(V, 1);
      case Op::Put:
      case Op::PutEmpty:
        return View.Put(2, V);
      case Op::Delete:
        return View.Delete(2);
      case Op::Clear:
        return View.Clear();
    }
  }
  return false;
}

// Every free room from none up to the operation's need, on fresh objects: a false leaves the
// stored bytes, the count and the heap as they were and sets the flag; a true leaves the
// elements the operation makes with all the room, and no flag. A list of the array family
// that keeps a larger block than the step rule's, for want of a smaller one, has made the
// change all the same.
template <class Kind, class Make>
void ExpectAnswersHold(platform::Heap& H, Make MakeIt, Op O) {
  SCOPED_TRACE(NameOf(O));
  const auto Setup = [&] {
    auto S = std::make_unique<Subject<Kind>>();
    EXPECT_TRUE(MakeIt(S->C));
    S->Mark(H);
    return S;
  };
  // The whole change, made with the heap's room.
  const auto Reference = Setup();
  if (!Apply(Reference->C, O)) {
    // Refused with all the room (an Insert into a full list): refused as it was.
    EXPECT_TRUE(ContainerError);
    EXPECT_EQ(StoredBytes(Reference->C), Reference->Bytes);
    EXPECT_EQ(H.Used(), Reference->Used);
    ContainerError = false;
    return;
  }
  const std::vector<Byte> Full = StoredBytes(Reference->C);
  ContainerError = false;

  const LowMemoryReport R = StepFreeRoom(
      H, Setup, [O](Subject<Kind>& S) { S.Answer = Apply(S.C, O); },
      [&](Subject<Kind>& S) {
        const std::vector<Byte> Now = StoredBytes(S.C);
        if (!S.Answer) {
          const bool Unchanged = ContainerError && Now == S.Bytes && S.C.Count() == S.Count &&
                                 H.Used() == S.Used && H.Blocks() == S.Blocks;
          return Unchanged ? Outcome::Refused : Outcome::Wrong;
        }
        if (ContainerError) return Outcome::Wrong;
        if (Now == Full) return Outcome::Full;
        // The same elements in a block of another size: the array family's stored form
        // begins with its element size and block size, four bytes.
        if constexpr (std::derived_from<Kind, ArrayListObjectType>) {
          if (Now.size() == Full.size() && std::equal(Now.begin() + 4, Now.end(), Full.begin() + 4))
            return Outcome::Stopped;
        }
        return Outcome::Wrong;
      });
  EXPECT_TRUE(R.Faults.empty()) << R;
  EXPECT_TRUE(R.Reached) << R;
}

Element8 Value(std::uint64_t V) { return E8(V); }

template <class Kind>
bool FourValues(Kind& C) {
  auto View = ViewOf<Element8>(C);
  for (const std::uint64_t V : {1u, 2u, 3u, 4u})
    if (!View.Add(Value(V))) return false;
  return true;
}

TEST_F(FaceAnswersTest, every_answer_of_the_face_is_what_the_collection_shows_at_every_room) {
  const Op All[] = {Op::Add, Op::Insert, Op::Put, Op::PutEmpty, Op::Delete, Op::Clear};
  for (const Op O : All) {
    {
      SCOPED_TRACE("array list");
      ExpectAnswersHold<ArrayListObjectType>(
          Heap(), [](auto& C) { return C.Init(8, 8) && FourValues(C); }, O);
    }
    {
      // Full: an Add grows the block.
      SCOPED_TRACE("virtual list, full");
      ExpectAnswersHold<VirtualListObjectType>(
          Heap(), [](auto& C) { return C.Init(0, 4, 8) && FourValues(C); }, O);
    }
    {
      // Twice the step rule's block: a Delete or Clear shrinks it.
      SCOPED_TRACE("virtual list, roomy");
      ExpectAnswersHold<VirtualListObjectType>(
          Heap(), [](auto& C) { return C.Init(8, 4, 8) && FourValues(C); }, O);
    }
    {
      SCOPED_TRACE("pointer list");
      ExpectAnswersHold<PointerListObjectType>(
          Heap(), [](auto& C) { return C.Init(8, 4, 8) && FourValues(C); }, O);
    }
    {
      SCOPED_TRACE("structure");
      ExpectAnswersHold<StructureObjectType>(
          Heap(), [](auto& C) { return C.Init(8) && FourValues(C); }, O);
    }
    {
      SCOPED_TRACE("linked list");
      ExpectAnswersHold<LinkedListObjectType>(
          Heap(), [](auto& C) { return C.Init(8) && FourValues(C); }, O);
    }
    for (const Byte Mode : {Byte{2}, OrderAscending}) {
      SCOPED_TRACE(Mode == 2 ? "text" : "ordered text");
      ExpectAnswersHold<TextObjectType>(
          Heap(),
          [Mode](auto& C) {
            if (!C.Init()) return false;
            C.GetSettings()->OrderMode = Mode;
            auto Lines = LinesOf(C);
            return Lines.Add("a") && Lines.Add("bb") && Lines.Add("ccc") && Lines.Add("d");
          },
          O);
    }
  }
}

// A Delete that the step rule follows with a smaller block the heap cannot give is made and
// answers true: a caller who took false for a refusal and tried again would delete another.
TEST_F(FaceAnswersTest, a_delete_answers_true_once_and_a_retry_is_not_needed) {
  VirtualListObjectType L;
  const DoneGuard Ending(L);
  ASSERT_TRUE(L.Init(8, 2, 8));
  auto View = ViewOf<Element8>(L);
  for (const std::uint64_t V : {1u, 2u, 3u, 4u, 5u, 6u}) ASSERT_TRUE(View.Add(Value(V)));
  LeaveFree(0);
  EXPECT_TRUE(View.Delete(1));
  EXPECT_TRUE(View.Delete(1));
  EXPECT_TRUE(View.Delete(1));
  Heap().SetLimit(platform::Heap::DefaultLimit);
  EXPECT_EQ(Values(L), (std::vector<std::uint64_t>{4, 5, 6}));
  EXPECT_EQ(L.Capacity(), 8) << "the larger block kept";
  EXPECT_TRUE(View.Clear());
  EXPECT_EQ(L.Count(), 0);
  EXPECT_FALSE(ContainerError);
}

TEST_F(FaceAnswersTest, a_line_holding_crlf_is_refused_and_the_text_is_unchanged) {
  TextObjectType T;
  const DoneGuard Ending(T);
  ASSERT_TRUE(T.Init());
  auto Lines = LinesOf(T);
  for (const char* L : {"one", "two"}) ASSERT_TRUE(Lines.Add(L));
  const std::vector<Byte> Before = Stored(T);
  const std::size_t Used = Heap().Used();
  struct Case {
    const char* Name;
    bool (*Change)(TextLines<>&, std::string_view);
  };
  const Case Cases[] = {
      {"add", [](TextLines<>& L, std::string_view S) { return L.Add(S); }},
      {"insert", [](TextLines<>& L, std::string_view S) { return L.Insert(S, 1); }},
      {"put", [](TextLines<>& L, std::string_view S) { return L.Put(1, S); }},
  };
  for (const Case& C : Cases) {
    for (const std::string_view Line : {"first\r\nsecond", "\r\n", "ends\r\n", "\r\nbegins"}) {
      SCOPED_TRACE(testing::Message() << C.Name << " " << testing::PrintToString(Line));
      ContainerError = false;
      EXPECT_FALSE(C.Change(Lines, Line));
      EXPECT_TRUE(ContainerError);
      EXPECT_EQ(Stored(T), Before);
      EXPECT_EQ(Heap().Used(), Used);
    }
  }
  // A lone CR or LF, or LF CR, is kept by the stored form and taken.
  ContainerError = false;
  const LineList Kept{"a\rb", "a\nb", "\n\r", "ends\r", "\nbegins"};
  for (const std::string& L : Kept) ASSERT_TRUE(Lines.Add(L));
  MemoryStream S;
  S.Init();
  ASSERT_TRUE(Lines.Store(S));
  S.Seek(0);
  TextObjectType Back;
  const DoneGuard EndingBack(Back);
  ASSERT_TRUE(LoadWhole(Back, S));
  EXPECT_EQ(Walked(Back), Walked(T));
  EXPECT_FALSE(ContainerError);
  S.Done();
}

// The raw text still takes such a line and its own Store writes it as two lines; StoreWhole
// writes nothing and answers false, since what it would write comes back as another text.
TEST_F(FaceAnswersTest, a_text_holding_a_crlf_line_is_not_stored_whole) {
  TextObjectType T;
  const DoneGuard Ending(T);
  ASSERT_TRUE(T.Init());
  ASSERT_TRUE(LinesOf(T).Add("before"));
  const ShortString Split("first\r\nsecond");
  T.Add(&Split);
  ASSERT_TRUE(LinesOf(T).Add("after"));
  ASSERT_FALSE(ContainerError);
  MemoryStream S;
  S.Init();
  EXPECT_FALSE(StoreWhole(T, S));
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(S.GetSize(), 0) << "nothing written";
  ContainerError = false;
  EXPECT_FALSE(LinesOf(T).Store(S));
  EXPECT_FALSE(StoreWhole(static_cast<CollectionObjectType&>(T), S));
  EXPECT_EQ(S.GetSize(), 0);
  ContainerError = false;
  T.Store(&S);
  EXPECT_FALSE(ContainerError) << "the raw Store writes the lines as they are";
  EXPECT_GT(S.GetSize(), 0);
  S.Done();
  // Without that line the text is stored whole again.
  ASSERT_TRUE(LinesOf(T).Delete(2));
  MemoryStream Again;
  Again.Init();
  EXPECT_TRUE(StoreWhole(T, Again));
  Again.Done();
}

TEST_F(FaceAnswersTest, the_empty_string_finds_an_empty_line) {
  struct Case {
    const char* Name;
    LineList Lines;
    Word Found;
  };
  const Case Cases[] = {
      {"in the middle", {"a", "", "b", ""}, 2},
      {"first", {"", "a"}, 1},
      {"last", {"a", "b", ""}, 3},
      {"none", {"a", "b"}, 0},
      {"an empty text", {}, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TextObjectType T;
    const DoneGuard Ending(T);
    ASSERT_TRUE(T.Init());
    auto Lines = LinesOf(T);
    for (const std::string& L : C.Lines) ASSERT_TRUE(Lines.Add(L));
    EXPECT_EQ(Lines.IndexOf(""), C.Found);
    EXPECT_EQ(Lines.Contains(""), C.Found != 0);
    const ShortString Empty;
    EXPECT_EQ(T.IndexOf(&Empty), C.Found);
    // Every other line is found where it is, as before.
    for (std::size_t I = 0; I < C.Lines.size(); ++I)
      if (!C.Lines[I].empty()) {
        EXPECT_EQ(Lines.IndexOf(C.Lines[I]), I + 1) << C.Lines[I];
      }
    EXPECT_EQ(Lines.IndexOf("c"), 0);
    EXPECT_FALSE(ContainerError);
  }
}

// Putting the empty string makes the element Add("") makes, and answers true.
TEST_F(FaceAnswersTest, putting_the_empty_line_empties_it_and_answers_true) {
  for (const Byte Mode : {Byte{2}, OrderAscending}) {
    SCOPED_TRACE(Mode == 2 ? "unordered" : "ordered");
    TextObjectType T;
    const DoneGuard Ending(T);
    ASSERT_TRUE(T.Init());
    T.GetSettings()->OrderMode = Mode;
    auto Lines = LinesOf(T);
    for (const char* L : {"a", "b", "c"}) ASSERT_TRUE(Lines.Add(L));
    EXPECT_TRUE(Lines.Put(2, ""));
    EXPECT_FALSE(ContainerError);
    EXPECT_EQ(Walked(T), Mode == 2 ? (LineList{"a", "", "c"}) : (LineList{"", "a", "c"}));
    EXPECT_EQ(Lines.IndexOf(""), Mode == 2 ? 2 : 1);
    // The raw PutItem likewise.
    const ShortString Empty;
    T.PutItem(3, &Empty);
    EXPECT_FALSE(ContainerError);
    EXPECT_EQ(Walked(T), Mode == 2 ? (LineList{"a", "", ""}) : (LineList{"", "", "a"}));
    EXPECT_TRUE(T.IsConsistent());
  }
  EXPECT_EQ(Heap().Blocks(), 0u);
}

}  // namespace
