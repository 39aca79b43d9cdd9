// Every operation that takes an element's address, handed the address of one of the
// collection's own elements: it must read the bytes as they were when it was called, as
// though they had been copied out first, whatever it moves, grows or frees on the way.
//
// Each case runs twice, on two collections made alike: once with the element's own address
// and once with a copy of its bytes held outside the collection. The two must end equal:
// same count, same elements in the same places, same error flag.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "containers/ContainersUnit.h"
#include "tests/LowMemory.h"
#include "tests/containers/CollectionMakers.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// What a case does with the element's address P, on collection C of kind T.
template <class T>
using Taking = std::function<void(T& C, const void* P)>;

template <class T>
struct TakingCase {
  std::string Name;
  Taking<T> Take;
};

// The operations every kind has: Add, Insert after the front marker, after the first and
// after the last element, and PutItem over the first, the middle and the last element.
template <class T>
std::vector<TakingCase<T>> SharedCases(Word N) {
  const auto Mid = static_cast<Word>((N + 1) / 2);
  return {
      {"Add", [](T& C, const void* P) { C.Add(P); }},
      {"Insert at 0", [](T& C, const void* P) { C.Insert(P, 0); }},
      {"Insert after 1", [](T& C, const void* P) { C.Insert(P, 1); }},
      {"Insert after the last", [N](T& C, const void* P) { C.Insert(P, N); }},
      {"PutItem 1", [](T& C, const void* P) { C.PutItem(1, P); }},
      {"PutItem in the middle", [Mid](T& C, const void* P) { C.PutItem(Mid, P); }},
      {"PutItem last", [N](T& C, const void* P) { C.PutItem(N, P); }},
  };
}

// Each kind's own taking operations besides.
template <class T>
std::vector<TakingCase<T>> OwnCases() {
  if constexpr (std::is_same_v<T, PriorityQueueListObjectType>) {
    return {{"Push", [](T& C, const void* P) { C.Push(P); }}};
  } else if constexpr (std::is_same_v<T, QueueObjectType>) {
    return {{"Enqueue", [](T& C, const void* P) { C.Enqueue(P); }}};
  } else {
    return {};
  }
}

template <class T>
class OwnElementTest : public ContainerTest {
 protected:
  using Maker = CollectionMaker<T>;

  static std::vector<Byte> ElementOf(std::uint64_t V) {
    if constexpr (requires { Maker::ElementOf(V); }) {
      return Maker::ElementOf(V);
    } else {
      const Element8 E = E8(V);
      return {E.begin(), E.end()};
    }
  }
  static std::uint64_t ValueIn(const void* P) {
    if constexpr (requires { Maker::ValueIn(P); }) {
      return Maker::ValueIn(P);
    } else {
      return ValueOf(P);
    }
  }

  // A collection of this kind with room for Room elements, holding 1..N (N ≤ Room).
  static std::unique_ptr<T> Made(Word Room, Word N) {
    auto C = std::make_unique<T>();
    EXPECT_TRUE(Maker::Make(*C, Room, 8));
    for (Word V = 1; V <= N; ++V) {
      const auto E = ElementOf(V * 11u);
      C->Add(E.data());
    }
    return C;
  }
  static void End(std::unique_ptr<T>& C) {
    if (C && ObjectType::IsValid(C.get())) C->Done();
  }

  // The values as the walks meet them, with the count, the capacity of a block (a
  // structure's is the heap's room, which the two collections share) and the error flag.
  static std::vector<std::uint64_t> Seen(const T& C) {
    std::vector<std::uint64_t> V{C.Count()};
    if constexpr (std::is_base_of_v<ArrayListObjectType, T>) V.push_back(C.Capacity());
    for (Word I = C.FirstWalkIndex(), K = 0; I != 0 && K < C.Count(); I = C.NextWalkIndex(I), ++K) {
      const void* P = C.GetPointer(I);
      V.push_back(P == nullptr ? ~std::uint64_t{0} : ValueIn(P));
    }
    V.push_back(ContainerError ? 1 : 0);
    return V;
  }

  // The bytes of C's element at walk position K (1-based), padded with zeros to the size a
  // new element takes.
  static std::vector<Byte> CopyOf(const T& C, Word Index) {
    const Word Own = C.GetSize(Index);
    std::vector<Byte> B(std::max(Own, C.GetSize(0)), 0);
    std::memcpy(B.data(), C.GetPointer(Index), Own);
    return B;
  }

  static Word WalkIndex(const T& C, Word K) {
    Word I = C.FirstWalkIndex();
    for (Word Step = 1; Step < K && I != 0; ++Step) I = C.NextWalkIndex(I);
    return I;
  }

  // Runs Take with the address of the element at walk position K and with a copy of its
  // bytes, each on a collection made by Made(Room, N), and compares the outcomes.
  void ExpectAsFromACopy(const TakingCase<T>& Case, Word Room, Word N, Word K) {
    SCOPED_TRACE(Case.Name + ", room " + std::to_string(Room) + ", " + std::to_string(N) +
                 " elements, element " + std::to_string(K));
    auto Own = Made(Room, N);
    auto Twin = Made(Room, N);
    const Word I = WalkIndex(*Own, K);
    ASSERT_NE(I, 0);
    ASSERT_NE(Own->GetPointer(I), nullptr);
    const std::vector<Byte> Bytes = CopyOf(*Twin, WalkIndex(*Twin, K));
    ContainerError = false;
    Case.Take(*Twin, Bytes.data());
    const auto Expected = Seen(*Twin);
    ContainerError = false;
    Case.Take(*Own, Own->GetPointer(I));
    EXPECT_EQ(Seen(*Own), Expected);
    EXPECT_EQ(Own->IsEqual(Twin.get()), Twin->IsEqual(Twin.get()));
    End(Own);
    End(Twin);
  }
};

using Kinds =
    testing::Types<ArrayListObjectType, VirtualListObjectType, PointerListObjectType,
                   PriorityQueueListObjectType, HashTableObjectType, StructureObjectType,
                   LinkedListObjectType, TextObjectType, StackObjectType, QueueObjectType>;
TYPED_TEST_SUITE(OwnElementTest, Kinds);

// Room for the elements exactly (a virtual or pointer list grows on the next Add), room to
// spare, and each element: the first, one in the middle, the last.
TYPED_TEST(OwnElementTest, every_taking_operation_reads_the_bytes_as_they_were) {
  auto Cases = SharedCases<TypeParam>(4);
  for (auto& Own : OwnCases<TypeParam>()) Cases.push_back(Own);
  for (const auto& Case : Cases)
    for (const Word Room : {Word{4}, Word{8}})
      for (const Word K : {Word{1}, Word{2}, Word{4}}) this->ExpectAsFromACopy(Case, Room, 4, K);
}

// Adding every element of the collection to itself adds exactly those it had when called,
// each once, as adding them from an equal collection does.
TYPED_TEST(OwnElementTest, adding_all_from_itself_adds_what_it_held_once) {
  for (const Word Room : {Word{4}, Word{8}, Word{16}}) {
    SCOPED_TRACE(Room);
    auto Own = this->Made(Room, 4);
    auto Twin = this->Made(Room, 4);
    auto Source = this->Made(Room, 4);
    ContainerError = false;
    Twin->AddAllFrom(Source.get());
    const auto Expected = this->Seen(*Twin);
    ContainerError = false;
    Own->AddAllFrom(Own.get());
    EXPECT_EQ(this->Seen(*Own), Expected);
    this->End(Own);
    this->End(Twin);
    this->End(Source);
  }
}

class OwnElementCases : public ContainerTest {
 protected:
  // Adds all of C to itself, and all of an equal collection to Twin, and compares them.
  template <class T>
  void ExpectSelfAddAsFromAnother(T& C, T& Twin, T& Source) {
    ContainerError = false;
    Twin.AddAllFrom(&Source);
    const auto Expected = Values(Twin);
    const bool Refused = ContainerError;
    ContainerError = false;
    C.AddAllFrom(&C);
    EXPECT_EQ(Values(C), Expected);
    EXPECT_EQ(ContainerError, Refused);
    EXPECT_TRUE(C.IsEqual(&Twin));
  }
};

// A pointer list whose next Add goes to a free position between its items: the copies land
// where the walk has not yet been, and must not be walked into.
TEST_F(OwnElementCases, a_pointer_list_adds_all_of_itself_across_free_positions) {
  PointerListObjectType L[3];
  for (auto& P : L) {
    ASSERT_TRUE(P.Init(4, 0, 8));
    for (const std::uint64_t V : std::initializer_list<std::uint64_t>{1, 2, 3, 4}) {
      const Element8 E = E8(V);
      P.Add(E.data());
    }
    P.Delete(2);
    P.Delete(3);
  }
  ExpectSelfAddAsFromAnother(L[0], L[1], L[2]);
  EXPECT_EQ(Values(L[0]), (std::vector<std::uint64_t>{1, 1, 4, 4}));
  for (auto& P : L) P.Done();
}

// An ordered structure places each copy beside its equals, among the elements still to be
// walked; a stack places each copy in front.
TEST_F(OwnElementCases, an_ordered_structure_adds_all_of_itself_each_once) {
  for (const Byte Order : {OrderAscending, OrderDescending}) {
    SCOPED_TRACE(static_cast<int>(Order));
    StructureObjectType S[3];
    for (auto& One : S) {
      ASSERT_TRUE(One.Init(8));
      One.GetSettings()->OrderMode = Order;
      for (const std::uint64_t V : std::initializer_list<std::uint64_t>{2, 1, 1, 3}) {
        const Element8 E = E8(V);
        One.Add(E.data());
      }
    }
    ExpectSelfAddAsFromAnother(S[0], S[1], S[2]);
    EXPECT_EQ(S[0].Count(), 8);
    for (auto& One : S) One.Done();
  }
}

// The two faults as they were first seen: a full virtual list adding its own first element
// read the block it had just given back; an array list inserting its own first element in
// front read the gap it had just zeroed.
TEST_F(OwnElementCases, a_full_virtual_list_adds_its_own_element) {
  VirtualListObjectType L;
  ASSERT_TRUE(L.Init(1, 1, 8));
  const Element8 Seven = E8(7);
  L.Add(Seven.data());
  for (int I = 0; I < 3; ++I) L.Add(L.GetPointer(1));
  EXPECT_EQ(Values(L), (std::vector<std::uint64_t>{7, 7, 7, 7}));
  EXPECT_FALSE(ContainerError);
  L.Done();
}

TEST_F(OwnElementCases, an_array_list_inserts_its_own_element_in_front) {
  ArrayListObjectType L;
  ASSERT_TRUE(L.Init(8, 8));
  for (const std::uint64_t V : std::initializer_list<std::uint64_t>{1, 2, 3}) {
    const Element8 E = E8(V);
    L.Add(E.data());
  }
  L.Insert(L.GetPointer(1), 0);
  EXPECT_EQ(Values(L), (std::vector<std::uint64_t>{1, 1, 2, 3}));
  // An element the gap moves up, inserted in front of itself.
  L.Insert(L.GetPointer(3), 0);
  EXPECT_EQ(Values(L), (std::vector<std::uint64_t>{2, 1, 1, 2, 3}));
  // A free position, which the shift fills with the last element: its zeros go in.
  L.Insert(L.GetPointer(6), 2);
  EXPECT_EQ(Values(L), (std::vector<std::uint64_t>{2, 1, 0, 1, 2, 3}));
  EXPECT_FALSE(ContainerError);
  L.Done();
}

// An ordered text places each line beside its equals too.
TEST_F(OwnElementCases, an_ordered_text_adds_all_of_itself_each_once) {
  TextObjectType T[3];
  for (auto& One : T) {
    ASSERT_TRUE(One.Init());
    One.GetSettings()->OrderMode = OrderAscending;
    for (const char* Line : {"b", "a", "a", "c"}) {
      const ShortString S(Line);
      One.Add(&S);
    }
  }
  ContainerError = false;
  T[1].AddAllFrom(&T[2]);
  T[0].AddAllFrom(&T[0]);
  EXPECT_FALSE(ContainerError);
  EXPECT_TRUE(T[0].IsEqual(&T[1]));
  EXPECT_EQ(T[0].Count(), 8);
  for (auto& One : T) One.Done();
}

// Adding all of itself at every free room: the whole result; a refusal with nothing added,
// when the copies cannot all be made; or, as adding from another collection does, the copies
// added in order until the heap runs out.
template <class T>
struct SelfAdded {
  T C;
  std::vector<std::uint64_t> Before;
  ~SelfAdded() {
    if (ObjectType::IsValid(&C)) C.Done();
  }
  // The values in the order of the walks.
  std::vector<std::uint64_t> Walked() const {
    std::vector<std::uint64_t> V;
    for (Word I = C.FirstWalkIndex(), K = 0; I != 0 && K < C.Count(); I = C.NextWalkIndex(I), ++K)
      V.push_back(ValueOf(C.GetPointer(I)));
    return V;
  }
  LowMemoryOutcome Judged() const {
    const std::vector<std::uint64_t> Now = Walked();
    std::vector<std::uint64_t> Whole = Before;
    Whole.insert(Whole.end(), Before.begin(), Before.end());
    if (!ContainerError && Now == Whole) return LowMemoryOutcome::Full;
    if (!ContainerError) return LowMemoryOutcome::Wrong;
    if (Now == Before) return LowMemoryOutcome::Refused;
    const bool Prefix = Now.size() > Before.size() && Now.size() < Whole.size() &&
                        std::equal(Now.begin(), Now.end(), Whole.begin());
    return Prefix ? LowMemoryOutcome::Stopped : LowMemoryOutcome::Wrong;
  }
};

template <class T, class Make>
void ExpectSelfAddSoundAtEveryRoom(platform::Heap& H, Make MakeIt) {
  ExpectEveryRoomSound(
      H,
      [MakeIt] {
        auto O = std::make_unique<SelfAdded<T>>();
        MakeIt(O->C);
        for (const std::uint64_t V : std::initializer_list<std::uint64_t>{1, 2, 3, 4, 5}) {
          const Element8 E = E8(V);
          O->C.Add(E.data());
        }
        O->Before = O->Walked();
        ContainerError = false;
        return O;
      },
      [](SelfAdded<T>& O) { O.C.AddAllFrom(&O.C); },
      [](const SelfAdded<T>& O) { return O.Judged(); });
}

TEST_F(OwnElementCases, adding_all_of_itself_short_of_heap_adds_nothing_or_in_order) {
  {
    SCOPED_TRACE("virtual list");
    ExpectSelfAddSoundAtEveryRoom<VirtualListObjectType>(
        Heap(), [](VirtualListObjectType& C) { C.Init(5, 5, 8); });
  }
  {
    SCOPED_TRACE("pointer list");
    ExpectSelfAddSoundAtEveryRoom<PointerListObjectType>(
        Heap(), [](PointerListObjectType& C) { C.Init(5, 5, 8); });
  }
  {
    SCOPED_TRACE("structure");
    ExpectSelfAddSoundAtEveryRoom<StructureObjectType>(Heap(),
                                                       [](StructureObjectType& C) { C.Init(8); });
  }
}

// Bytes of a free position that the shift overwrites are read out first; for an element
// larger than a scratch of its own, into a heap block, without which nothing changes.
TEST_F(OwnElementCases, an_insert_short_of_heap_for_its_copy_changes_nothing) {
  struct Objects {
    ArrayListObjectType L;
    std::vector<std::uint64_t> Before;
    ~Objects() {
      if (ObjectType::IsValid(&L)) L.Done();
    }
  };
  ExpectEveryRoomSound(
      Heap(),
      [] {
        auto O = std::make_unique<Objects>();
        O->L.Init(4, 300);
        for (const std::uint64_t V : std::initializer_list<std::uint64_t>{1, 2}) {
          std::vector<Byte> E(300, 0);
          const Element8 Eight = E8(V);
          std::copy(Eight.begin(), Eight.end(), E.begin());
          O->L.Add(E.data());
        }
        O->Before = Values(O->L);
        ContainerError = false;
        return O;
      },
      [](Objects& O) { O.L.Insert(O.L.GetPointer(3), 0); },
      [](Objects& O) {
        if (!ContainerError && Values(O.L) == std::vector<std::uint64_t>{0, 1, 2})
          return LowMemoryOutcome::Full;
        return ContainerError && Values(O.L) == O.Before ? LowMemoryOutcome::Refused
                                                         : LowMemoryOutcome::Wrong;
      });
}

// A full virtual list adding its own element at every free room: the whole result, or a
// refusal that left it exactly as it was.
TEST_F(OwnElementCases, a_full_virtual_list_short_of_heap_refuses_its_own_element_whole) {
  struct Objects {
    VirtualListObjectType L;
    std::vector<std::uint64_t> Before;
    ~Objects() {
      if (ObjectType::IsValid(&L)) L.Done();
    }
  };
  for (const Word K : {Word{1}, Word{3}, Word{4}}) {
    SCOPED_TRACE(K);
    ExpectEveryRoomSound(
        Heap(),
        [] {
          auto O = std::make_unique<Objects>();
          O->L.Init(4, 4, 8);
          for (const std::uint64_t V : std::initializer_list<std::uint64_t>{1, 2, 3, 4}) {
            const Element8 E = E8(V);
            O->L.Add(E.data());
          }
          O->Before = Values(O->L);
          ContainerError = false;
          return O;
        },
        [K](Objects& O) { O.L.Add(O.L.GetPointer(K)); },
        [K](Objects& O) {
          std::vector<std::uint64_t> After = O.Before;
          After.push_back(K);
          if (!ContainerError && Values(O.L) == After && O.L.Capacity() == 8)
            return LowMemoryOutcome::Full;
          return ContainerError && Values(O.L) == O.Before && O.L.Capacity() == 4
                     ? LowMemoryOutcome::Refused
                     : LowMemoryOutcome::Wrong;
        });
  }
}

}  // namespace
