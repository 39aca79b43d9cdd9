// The rules every container shares, run on each kind: a container joins by adding its maker
// to CollectionMakers.h and its type to the list below.

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "containers/ContainersUnit.h"
#include "containers/IteratorObjectType.h"
#include "core/RegisterObjectType.h"
#include "tests/containers/CollectionMakers.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

template <class T>
class CollectionConformance : public ContainerTest {
 protected:
  using Maker = CollectionMaker<T>;
  static constexpr Word Room = 64;

  void SetUp() override {
    ASSERT_TRUE(Maker::Make(C, Room, 8));
    Start = Heap().Blocks();
  }
  void TearDown() override {
    if (ObjectType::IsValid(&C)) C.Done();
  }

  // An element holding V as this kind takes it, and the value an element holds: eight
  // bytes, most significant first, unless the maker codes values its own way.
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
  // The values at indexes 1..Count.
  std::vector<std::uint64_t> Values() const {
    std::vector<std::uint64_t> V;
    for (Word I = 1; I <= C.Count() && I != 0; ++I) {
      const void* P = C.GetPointer(I);
      V.push_back(P == nullptr ? ~std::uint64_t{0} : ValueIn(P));
    }
    return V;
  }

  void AddValues(const std::vector<std::uint64_t>& Vs) {
    for (const auto V : Vs) {
      const auto E = ElementOf(V);
      C.Add(E.data());
    }
  }
  // The record the containers unit registers for this kind, null when there is none.
  static const RegistrationRecordType* RecordOfKind() {
    StartContainersUnit();
    const RegistrationRecordType* Record = nullptr;
    for (const RegistrationRecordType* R = TypeRegistry.FirstRecord; R != nullptr;
         R = R->NextRecord)
      if (R->TypeLink == &T::Descriptor) Record = R;
    return Record;
  }
  // The values as the walks meet them, sorted: what the collection holds, in any order.
  std::multiset<std::uint64_t> Held() {
    std::multiset<std::uint64_t> H;
    C.ForEach([&](void* P, bool&) { H.insert(ValueIn(P)); });
    return H;
  }

  T C;
  std::size_t Start = 0;
};

using Kinds =
    testing::Types<ArrayListObjectType, VirtualListObjectType, PointerListObjectType,
                   PriorityQueueListObjectType, HashTableObjectType, StructureObjectType,
                   LinkedListObjectType, TextObjectType, StackObjectType, QueueObjectType>;
TYPED_TEST_SUITE(CollectionConformance, Kinds);

TYPED_TEST(CollectionConformance, added_elements_are_counted_and_found_where_index_of_says) {
  this->AddValues({5, 3, 9, 1, 7});
  EXPECT_EQ(this->C.Count(), 5);
  EXPECT_FALSE(this->C.IsEmpty());
  for (const std::uint64_t V : std::vector<std::uint64_t>{5, 3, 9, 1, 7}) {
    const auto E = this->ElementOf(V);
    const Word I = this->C.IndexOf(E.data());
    ASSERT_NE(I, 0) << V;
    EXPECT_EQ(this->ValueIn(this->C.GetPointer(I)), V);
    EXPECT_EQ(this->C.CompareWith(I, E.data()), 0);
  }
  const auto Absent = this->ElementOf(4);
  EXPECT_EQ(this->C.IndexOf(Absent.data()), 0);
  EXPECT_EQ(this->C.IndexOf(nullptr), 0);
  if (TestFixture::Maker::KeepsAddOrder) {
    EXPECT_EQ(this->Values(), (std::vector<std::uint64_t>{5, 3, 9, 1, 7}));
  }
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(CollectionConformance, for_each_meets_every_element_once) {
  this->AddValues({4, 4, 2, 8});
  if (TestFixture::Maker::KeepsDuplicates) {
    EXPECT_EQ(this->Held(), (std::multiset<std::uint64_t>{2, 4, 4, 8}));
  } else {
    // The second 4 was refused.
    EXPECT_TRUE(ContainerError);
    EXPECT_EQ(this->Held(), (std::multiset<std::uint64_t>{2, 4, 8}));
  }
}

TYPED_TEST(CollectionConformance, for_each_on_an_empty_collection_records_an_error) {
  int Calls = 0;
  this->C.ForEach([&](void*, bool&) { ++Calls; });
  EXPECT_EQ(Calls, 0);
  EXPECT_TRUE(ContainerError);
}

TYPED_TEST(CollectionConformance, an_action_that_stops_ends_the_walk) {
  this->AddValues({1, 2, 3, 4});
  int Calls = 0;
  this->C.ForEach([&](void*, bool& Continue) { Continue = ++Calls < 2; });
  EXPECT_EQ(Calls, 2);
}

// A walk whose ends are equal is a descending one: an action that stops it at once answers
// the element before (none before the first), whatever lies after.
TYPED_TEST(CollectionConformance, a_walk_from_an_index_to_itself_stopped_answers_the_one_before) {
  std::vector<std::uint64_t> Vs(40);
  std::iota(Vs.begin(), Vs.end(), 1);
  this->AddValues(Vs);
  int Told = 0;
  for (Word K = 1; K <= TestFixture::Room; ++K) {
    if (!this->C.IsValidIndex(K) || this->C.GetPointer(K) == nullptr) continue;
    SCOPED_TRACE(K);
    std::vector<void*> Met;
    void* Result = this->C.ForEachInRange(K, K, [&](void* P, bool& Go) {
      Met.push_back(P);
      Go = false;
    });
    EXPECT_EQ(Met, std::vector<void*>{this->C.GetPointer(K)});
    void* const Before = K == 1 ? nullptr : this->C.GetPointer(static_cast<Word>(K - 1));
    EXPECT_EQ(Result, Before);
    if (Before != this->C.GetPointer(static_cast<Word>(K + 1))) ++Told;
    // A walk that is not stopped answers nil.
    EXPECT_EQ(this->C.ForEachInRange(K, K, [](void*, bool&) {}), nullptr);
  }
  EXPECT_GT(Told, 0) << "no index where the element before and after differ";
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(CollectionConformance, stored_and_loaded_back_is_equal_and_stores_the_same_bytes) {
  this->AddValues({10, 20, 30});
  const std::vector<Byte> Bytes = ContainerTest::Stored(this->C);
  MemoryStream S;
  ContainerTest::Fill(S, Bytes);
  TypeParam Loaded;
  ASSERT_TRUE(TestFixture::Maker::Load(Loaded, &S));
  EXPECT_TRUE(Loaded.IsEqual(&this->C));
  EXPECT_TRUE(this->C.IsEqual(&Loaded));
  EXPECT_EQ(ContainerTest::Stored(Loaded), Bytes);
  Loaded.Done();
  S.Done();
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(CollectionConformance, an_empty_collection_round_trips_too) {
  const std::vector<Byte> Bytes = ContainerTest::Stored(this->C);
  MemoryStream S;
  ContainerTest::Fill(S, Bytes);
  TypeParam Loaded;
  ASSERT_TRUE(TestFixture::Maker::Load(Loaded, &S));
  EXPECT_EQ(Loaded.Count(), 0);
  EXPECT_EQ(ContainerTest::Stored(Loaded), Bytes);
  Loaded.Done();
  S.Done();
}

TYPED_TEST(CollectionConformance, equality_needs_the_same_elements_and_element_size) {
  this->AddValues({1, 2});
  TypeParam Other;
  ASSERT_TRUE(TestFixture::Maker::Make(Other, 8, 8));
  const auto A = this->ElementOf(1), B = this->ElementOf(3);
  Other.Add(A.data());
  Other.Add(B.data());
  EXPECT_FALSE(this->C.IsEqual(&Other));
  EXPECT_TRUE(this->C.IsSameType(&Other));
  Other.Done();

  ArrayListObjectType Narrow;
  ASSERT_TRUE(Narrow.Init(4, 4));
  EXPECT_FALSE(this->C.IsSameType(&Narrow));
  EXPECT_FALSE(this->C.IsEqual(&Narrow));
  Narrow.Done();
  ArrayListObjectType Wide;
  ASSERT_TRUE(Wide.Init(4, this->C.GetSize(0)));
  // Kinds are not compared: an array list of the same element size is of the same type.
  EXPECT_TRUE(this->C.IsSameType(&Wide));
  Wide.Done();
  EXPECT_FALSE(this->C.IsSameType(nullptr));
  EXPECT_FALSE(this->C.IsEqual(nullptr));
}

TYPED_TEST(CollectionConformance, clear_empties_and_the_collection_stays_usable) {
  this->AddValues({1, 2, 3});
  this->C.Clear();
  EXPECT_EQ(this->C.Count(), 0);
  EXPECT_TRUE(this->C.IsEmpty());
  this->AddValues({7});
  EXPECT_EQ(this->Held(), (std::multiset<std::uint64_t>{7}));
}

TYPED_TEST(CollectionConformance, sorting_by_either_method_matches_std_sort) {
  if (!this->C.CanSort()) GTEST_SKIP() << "this kind keeps an order of its own";
  std::mt19937 Random(7);
  std::vector<std::uint64_t> Vs(40);
  for (auto& V : Vs) V = Random() % 25;
  for (const Byte Method : {SortByMerge, SortByQuick}) {
    for (const Byte Order : {OrderAscending, OrderDescending}) {
      this->C.Clear();
      this->AddValues(Vs);
      this->C.Sort(Order, Method);
      std::vector<std::uint64_t> Want = Vs;
      std::sort(Want.begin(), Want.end());
      if (Order == OrderDescending) std::reverse(Want.begin(), Want.end());
      EXPECT_EQ(this->Values(), Want) << int(Method) << int(Order);
      EXPECT_TRUE(this->C.IsSorted(Order));
    }
  }
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(CollectionConformance, one_element_is_sorted_and_none_as_the_kind_says) {
  if (!TestFixture::Maker::HoldsIndexes1ToCount) GTEST_SKIP() << "its indexes are not its order";
  EXPECT_EQ(this->C.IsSorted(OrderAscending), TestFixture::Maker::EmptyIsSorted);
  this->AddValues({3});
  EXPECT_TRUE(this->C.IsSorted(OrderAscending));
  EXPECT_TRUE(this->C.IsSorted(OrderDescending));
  this->AddValues({5});
  // 3 then 5, or 5 then 3 where the kind adds at the front.
  const bool Up =
      TestFixture::Maker::KeepsAddOrder || this->Values().front() < this->Values().back();
  EXPECT_EQ(this->C.IsSorted(OrderAscending), Up);
  EXPECT_EQ(this->C.IsSorted(OrderDescending), !Up);
  EXPECT_FALSE(this->C.IsSorted(2)) << "no pair is in an unknown order";
}

TYPED_TEST(CollectionConformance, a_walk_to_an_index_past_the_room_as_the_index_check_says) {
  this->AddValues({1, 2, 3});
  const auto Far = static_cast<Word>(TestFixture::Room + 100);
  EXPECT_EQ(this->C.IsValidIndex(Far), TestFixture::Maker::AnyIndexValid);
  EXPECT_EQ(this->C.GetPointer(Far), nullptr);
  std::multiset<std::uint64_t> Met;
  this->C.ForEachInRange(1, Far, [&](void* P, bool&) { Met.insert(this->ValueIn(P)); });
  if (TestFixture::Maker::AnyIndexValid) {
    // Past the last element there is nothing to visit.
    EXPECT_EQ(Met, (std::multiset<std::uint64_t>{1, 2, 3}));
    EXPECT_FALSE(ContainerError);
  } else {
    EXPECT_TRUE(Met.empty());
    EXPECT_TRUE(ContainerError);
  }
}

TYPED_TEST(CollectionConformance, compare_orders_elements_as_their_bytes) {
  if (!TestFixture::Maker::HoldsIndexes1ToCount || !TestFixture::Maker::KeepsDuplicates)
    GTEST_SKIP() << "the elements are not at indexes 1..3";
  this->AddValues({300, 7, 300});
  EXPECT_EQ(this->C.Compare(1, 2), 1);
  EXPECT_EQ(this->C.Compare(2, 1), -1);
  EXPECT_EQ(this->C.Compare(1, 3), 0);
  this->C.Exchange(1, 2);
  EXPECT_EQ(this->Values(), (std::vector<std::uint64_t>{7, 300, 300}));
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(CollectionConformance, an_unknown_sort_method_changes_nothing) {
  this->AddValues({3, 1, 2});
  const auto Before = this->Values();
  this->C.Sort(OrderAscending, 7);
  EXPECT_EQ(this->Values(), Before);
}

TYPED_TEST(CollectionConformance, an_iterator_walks_indexes_1_to_count) {
  this->AddValues({6, 5, 4});
  IteratorObjectType* It = this->C.CreateIterator();
  ASSERT_NE(It, nullptr);
  std::multiset<std::uint64_t> Met;
  for (; !It->AtEnd(); It->Next())
    if (const void* P = It->Current()) Met.insert(this->ValueIn(P));
  EXPECT_EQ(It->GetPosition(), 4);
  if (TestFixture::Maker::HoldsIndexes1ToCount) {
    EXPECT_EQ(Met, (std::multiset<std::uint64_t>{4, 5, 6}));
  } else {
    // Indexes 1..Count hold whichever elements lie there, if any.
    for (const auto V : Met) EXPECT_TRUE(V >= 4 && V <= 6) << V;
  }
  It->Free();
  EXPECT_EQ(this->C.Count(), 3);
}

TYPED_TEST(CollectionConformance, copies_all_elements_to_and_from_another_collection) {
  this->AddValues({2, 4, 6});
  ArrayListObjectType Copy;
  ASSERT_TRUE(Copy.Init(8, this->C.GetSize(0)));
  this->C.AddAllTo(&Copy);
  EXPECT_EQ(Copy.Count(), 3);
  this->C.Clear();
  this->C.AddAllFrom(&Copy);
  EXPECT_EQ(this->Held(), (std::multiset<std::uint64_t>{2, 4, 6}));
  Copy.Done();
  this->C.AddAllFrom(nullptr);
  EXPECT_TRUE(ContainerError);
}

// Each Add either takes the element whole or is refused and changes nothing, however little
// room the heap has left; and whatever was taken is given back by Done.
TYPED_TEST(CollectionConformance, adding_under_a_short_heap_takes_or_refuses_whole_elements) {
  for (std::size_t Free = 0; Free <= 96; Free += 4) {
    this->C.Clear();
    this->LeaveFree(Free);
    std::vector<std::uint64_t> Taken;
    for (std::uint64_t V = 1; V <= 80; ++V) {
      ContainerError = false;
      const Word Before = this->C.Count();
      const auto E = this->ElementOf(V);
      this->C.Add(E.data());
      if (ContainerError) {
        EXPECT_EQ(this->C.Count(), Before);
      } else {
        ASSERT_EQ(this->C.Count(), Before + 1);
        Taken.push_back(V);
      }
    }
    EXPECT_EQ(this->Held(), std::multiset<std::uint64_t>(Taken.begin(), Taken.end())) << Free;
    this->Heap().SetLimit(platform::Heap::DefaultLimit);
  }
}

// The containers unit registers every kind: the record with this kind's descriptor stores it
// and loads it back as an object of this very kind, equal to it.
TYPED_TEST(CollectionConformance, round_trips_through_its_registration_record) {
  const RegistrationRecordType* Record = TestFixture::RecordOfKind();
  ASSERT_NE(Record, nullptr);
  this->AddValues({12, 7, 30});
  MemoryStream S;
  S.Init();
  Record->Store(&this->C, &S);
  const std::vector<Byte> Bytes = S.Bytes();
  EXPECT_EQ(Bytes, ContainerTest::Stored(this->C));
  S.Rewind();
  ObjectType* Loaded = Record->Load(&S);
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->TypeLink(), &TypeParam::Descriptor);
  EXPECT_EQ(Loaded->TypeName(), this->C.TypeName());
  EXPECT_TRUE(Loaded->IsEqual(&this->C));
  EXPECT_EQ(ContainerTest::Stored(*static_cast<TypeParam*>(Loaded)), Bytes);
  Loaded->Free();
  S.Done();
  EXPECT_FALSE(ContainerError);
}

// A stored form that the stream ends inside, wherever that is (the header, the stored count,
// an element, before an element), loads through the kind's registration record as no
// object or as the elements it held whole (a text keeps a line cut short too), and either
// way records the error: a form cut short never passes for a whole one.
TYPED_TEST(CollectionConformance, a_stored_form_cut_short_loads_what_it_held_and_records_it) {
  const RegistrationRecordType* Record = TestFixture::RecordOfKind();
  ASSERT_NE(Record, nullptr);
  // The stored form of an empty collection ends with the count.
  const std::size_t CountAt = ContainerTest::Stored(this->C).size() - 2;
  constexpr std::size_t Stored = 3;
  this->AddValues({11, 22, 33});
  const std::vector<std::uint64_t> Values = this->Values();
  const std::vector<Byte> Form = ContainerTest::Stored(this->C);
  const std::size_t ItemsAt = CountAt + 2;
  const std::size_t Each = (Form.size() - ItemsAt) / Stored;
  ASSERT_EQ(ItemsAt + Stored * Each, Form.size()) << "elements of one stored length";
  // The pointer list and the hash table take their item size from the length of what follows
  // the count, which the form does not hold otherwise.
  constexpr bool SizedByLength = std::is_base_of_v<PointerListObjectType, TypeParam>;
  constexpr bool KeepsCutLine = std::is_same_v<TypeParam, TextObjectType>;
  const std::size_t Blocks = this->Heap().Blocks();
  for (std::size_t Length = 0; Length <= Form.size(); ++Length) {
    const std::size_t Past = Length < ItemsAt ? 0 : Length - ItemsAt;
    const std::size_t Whole = Past / Each;
    SCOPED_TRACE(testing::Message()
                 << "the first " << Length << " of " << Form.size() << " bytes: "
                 << (Length < CountAt   ? "inside the header"
                     : Length < ItemsAt ? "inside the stored count"
                     : Past % Each == 0 ? "before element " + std::to_string(Whole + 1)
                                        : "inside element " + std::to_string(Whole + 1)));
    const bool Cut = Length < Form.size();
    MemoryStream S;
    ContainerTest::Fill(S,
                        std::vector<Byte>(Form.begin(), Form.begin() + static_cast<long>(Length)));
    ContainerError = false;
    ObjectType* Loaded = Record->Load(&S);
    S.Done();
    auto* L = static_cast<TypeParam*>(Loaded);
    if (SizedByLength && Cut && !ContainerError && Length >= ItemsAt &&
        (Length - ItemsAt) % Stored == 0) {
      // What is left divides into as many smaller items: the one cut that can pass unseen.
      ASSERT_NE(L, nullptr);
      EXPECT_EQ(L->Count(), Stored);
      EXPECT_EQ(L->GetSize(0), (Length - ItemsAt) / Stored);
    } else {
      EXPECT_EQ(ContainerError, Cut);
      if (L != nullptr) {
        EXPECT_EQ(Loaded->TypeLink(), &TypeParam::Descriptor);
        if (!SizedByLength) {
          std::vector<std::uint64_t> Got;
          for (Word I = 1; I <= L->Count(); ++I) Got.push_back(this->ValueIn(L->GetPointer(I)));
          const std::size_t Partial = KeepsCutLine && Past % Each != 0 ? 1 : 0;
          ASSERT_EQ(Got.size(), std::min(Stored, Whole + Partial));
          for (std::size_t I = 0; I < std::min(Whole, Stored); ++I) EXPECT_EQ(Got[I], Values[I]);
        }
      } else {
        EXPECT_TRUE(Cut) << "the whole form loads";
      }
    }
    if (L != nullptr) {
      if (!Cut) {
        EXPECT_TRUE(Loaded->IsEqual(&this->C));
      }
      Loaded->Free();
    }
    EXPECT_EQ(this->Heap().Blocks(), Blocks) << "a cut load gives back what it took";
  }
}

}  // namespace
