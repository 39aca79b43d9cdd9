// The array family's fast paths against the general steps through the table: a user's
// descendant that overrides the slots a fast path skips sees every one of them called, and
// a descendant that overrides nothing, which takes the general steps, ends with the same
// elements, the same error flag and the same heap figures as the toolbox's own type, at every
// free room from none to plenty.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// Every slot an array-family fast path may do itself, counted, then done as Base does it.
template <class Base>
class Counting : public Base {
 public:
  mutable std::map<std::string, int> Calls;

  bool CanModify() const override { return Count("CanModify"), Base::CanModify(); }
  bool IsReady() const override { return Count("IsReady"), Base::IsReady(); }
  bool IsOccupied(Word I) const override { return Count("IsOccupied"), Base::IsOccupied(I); }
  bool IsValidIndex(Word I) const override { return Count("IsValidIndex"), Base::IsValidIndex(I); }
  Word GetSize(Word I) const override { return Count("GetSize"), Base::GetSize(I); }
  void* GetPointer(Word I) const override { return Count("GetPointer"), Base::GetPointer(I); }
  Word Count() const override { return Count("Count"), Base::Count(); }
  ShortInt Compare(Word I, Word J) const override { return Count("Compare"), Base::Compare(I, J); }
  void PutItem(Word I, const void* D) override {
    Count("PutItem");
    Base::PutItem(I, D);
  }
  void Exchange(Word I, Word J) override {
    Count("Exchange");
    Base::Exchange(I, J);
  }
  void MergeSort(Word F, Word T, Byte O) override {
    Count("MergeSort");
    Base::MergeSort(F, T, O);
  }
  void QuickSort(Word F, Word T, Byte O) override {
    Count("QuickSort");
    Base::QuickSort(F, T, O);
  }
  void Merge(Word F, Word M, Word T, Byte O) override {
    Count("Merge");
    Base::Merge(F, M, T, O);
  }
  void Partition(Word F, Word T, Word& P, Byte O) override {
    Count("Partition");
    Base::Partition(F, T, P, O);
  }
  void AdjustCapacity() override {
    Count("AdjustCapacity");
    Base::AdjustCapacity();
  }

 private:
  void Count(const char* Slot) const { ++Calls[Slot]; }
};

// A user's descendant that changes nothing: the general steps, for comparison.
template <class Base>
class Plain : public Base {};

std::vector<std::uint64_t> Keys(std::size_t N, unsigned Seed) {
  std::mt19937_64 Random(Seed);
  std::vector<std::uint64_t> V(N);
  for (auto& K : V) K = Random() % 1000;  // repeats among them, for the sorts' ties
  return V;
}

// The slots that each fast path skips, which a descendant's overrides must all see called.
const std::set<std::string> ArraySlots = {
    "CanModify", "IsReady", "IsOccupied", "IsValidIndex", "GetSize",   "GetPointer", "Count",
    "Compare",   "PutItem", "Exchange",   "MergeSort",    "QuickSort", "Merge",      "Partition"};
const std::set<std::string> PointerSlots = {"CanModify",  "IsReady",    "AdjustCapacity",
                                            "IsOccupied", "GetPointer", "PutItem"};
const std::set<std::string> HashSlots = {"CanModify", "IsReady", "GetPointer", "PutItem"};

template <class L>
std::vector<std::uint64_t> Elements(L& List) {
  std::vector<std::uint64_t> V;
  for (Word I = 1; I <= List.Count(); ++I) {
    std::uint64_t X = 0;
    List.GetItem(I, &X);
    V.push_back(X);
  }
  return V;
}

// Add, GetItem and both sorts, as every array list answers them.
template <class L>
void AddGetSort(L& List) {
  const auto Input = Keys(40, 1);
  for (const std::uint64_t K : Input) List.Add(&K);
  auto Expected = Input;
  std::sort(Expected.begin(), Expected.end(),
            [](std::uint64_t A, std::uint64_t B) { return std::memcmp(&A, &B, 8) < 0; });
  List.Sort(OrderAscending, SortByMerge);
  EXPECT_EQ(Elements(List), Expected);
  std::reverse(Expected.begin(), Expected.end());
  List.Sort(OrderDescending, SortByQuick);
  EXPECT_EQ(Elements(List), Expected);
}

void ExpectCalled(const std::map<std::string, int>& Calls, const std::set<std::string>& Slots) {
  for (const std::string& S : Slots) EXPECT_GT(Calls.count(S) ? Calls.at(S) : 0, 0) << S;
}

using ArrayFastPathTest = OnMachine;

TEST_F(ArrayFastPathTest, a_descendant_of_each_array_list_sees_its_overrides_called) {
  Counting<ArrayListObjectType> Array;
  Array.Init(40, 8);
  AddGetSort(Array);
  ExpectCalled(Array.Calls, ArraySlots);
  Array.Done();

  Counting<VirtualListObjectType> Virtual;
  Virtual.Init(0, 8, 8);
  AddGetSort(Virtual);
  ExpectCalled(Virtual.Calls, ArraySlots);
  EXPECT_GT(Virtual.Calls["AdjustCapacity"], 0);
  Virtual.Done();

  Counting<PriorityQueueListObjectType> Queue;
  Queue.Init(40, 8);
  AddGetSort(Queue);
  ExpectCalled(Queue.Calls, ArraySlots);
  Queue.Done();
}

TEST_F(ArrayFastPathTest,
       a_descendant_of_the_pointer_list_and_hash_table_sees_its_overrides_called) {
  Counting<PointerListObjectType> Pointers;
  Pointers.Init(8, 8, 8);
  AddGetSort(Pointers);
  Pointers.Clear();
  EXPECT_EQ(Pointers.Count(), 0);
  ExpectCalled(Pointers.Calls, PointerSlots);
  Pointers.Done();

  Counting<HashTableObjectType> Table;
  Table.Init(61, 0, 8);
  const auto Input = Keys(40, 2);
  for (const std::uint64_t K : Input) Table.Add(&K);
  for (const std::uint64_t K : Input) EXPECT_NE(Table.IndexOf(&K), 0);
  Table.Calls.clear();
  Table.Clear();
  EXPECT_GT(Table.Calls["IsReady"], 0);
  EXPECT_GT(Table.Calls["GetPointer"], 0);
  const std::uint64_t K = 7;
  Table.Add(&K);
  ExpectCalled(Table.Calls, HashSlots);
  Table.Done();
}

// What a step of a scenario leaves: every position's bytes, the count, the error flag and the
// heap's figures.
struct Seen {
  std::vector<std::vector<Byte>> Positions;
  Word Count = 0;
  bool Error = false;
  std::size_t MaxAvail = 0;
  std::size_t MemAvail = 0;
  std::size_t Blocks = 0;
  bool operator==(const Seen&) const = default;
};

template <class L>
Seen Look(const L& List, const platform::Heap& H) {
  Seen S;
  const Word N = List.Capacity();
  for (Word I = 1; I <= N && I != 0; ++I) {
    const auto* P = static_cast<const Byte*>(List.GetPointer(I));
    S.Positions.emplace_back();
    if (P != nullptr) S.Positions.back().assign(P, P + List.GetSize(I));
  }
  S.Count = List.Count();
  S.Error = ContainerError;
  ContainerError = false;
  S.MaxAvail = H.MaxAvail();
  S.MemAvail = H.MemAvail();
  S.Blocks = H.Blocks();
  return S;
}

// Make builds the list with the heap's full room; then only Free bytes are left free and
// Operate runs its steps, calling Record after each.
template <class L, class Make, class Operate>
std::vector<Seen> RunWith(platform::Heap& H, std::size_t Free, const Make& MakeList,
                          const Operate& Steps) {
  ContainerError = false;
  L List;
  MakeList(List);
  const std::size_t Limit = H.Limit();
  H.SetLimit(Limit - H.MemAvail() + Free);
  std::vector<Seen> Record;
  Steps(List, [&] { Record.push_back(Look(List, H)); });
  H.SetLimit(Limit);
  List.Done();
  return Record;
}

// The toolbox's own type and a plain descendant of it, step by step at each free room.
template <class L, class Make, class Operate>
void ExpectSameAsGeneral(platform::Heap& H, std::size_t MostFree, std::size_t Stride,
                         const Make& MakeList, const Operate& Steps) {
  for (std::size_t Free = 0; Free <= MostFree; Free += Stride) {
    const auto Fast = RunWith<L>(H, Free, MakeList, Steps);
    const auto General = RunWith<Plain<L>>(H, Free, MakeList, Steps);
    ASSERT_EQ(Fast.size(), General.size());
    for (std::size_t S = 0; S < Fast.size(); ++S) {
      ASSERT_TRUE(Fast[S] == General[S])
          << "step " << S << " with " << Free << " bytes free: error " << Fast[S].Error << "/"
          << General[S].Error << ", count " << Fast[S].Count << "/" << General[S].Count
          << ", MaxAvail " << Fast[S].MaxAvail << "/" << General[S].MaxAvail << ", blocks "
          << Fast[S].Blocks << "/" << General[S].Blocks;
    }
  }
}

std::vector<Byte> Bytes(std::size_t N, std::size_t Size, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::vector<Byte> V(N * Size);
  // Few distinct bytes, so that equal elements and long common starts are common.
  for (Byte& B : V) B = static_cast<Byte>(Random() % 3);
  return V;
}

TEST_F(ArrayFastPathTest, both_sorts_on_the_bytes_end_as_the_general_ones_at_every_free_room) {
  struct Case {
    Word Count;
    Word Size;
    bool DeleteFirst;  // a live run that starts after position 1
  };
  for (const Case C : {Case{40, 8, false}, Case{50, 3, false}, Case{33, 1, false},
                       Case{24, 2, false}, Case{20, 4, true}, Case{9, 300, false}}) {
    const auto Input = Bytes(C.Count, C.Size, C.Count);
    const auto Make = [&](auto& List) {
      List.Init(C.Count, C.Size);
      for (Word I = 0; I < C.Count; ++I) List.Add(Input.data() + std::size_t{I} * C.Size);
      if (C.DeleteFirst) List.Delete(1);
    };
    const auto Steps = [](auto& List, const auto& Record) {
      for (const Byte Order : {OrderAscending, OrderDescending, Byte{2}}) {
        for (const Byte Method : {SortByMerge, SortByQuick, Byte{5}}) {
          List.Sort(Order, Method);
          Record();
        }
      }
    };
    SCOPED_TRACE(testing::Message() << C.Count << " elements of " << C.Size << " bytes");
    const std::size_t Most = std::size_t{C.Count} * C.Size + 48;
    ExpectSameAsGeneral<ArrayListObjectType>(PC.Heap(), Most, C.Size >= 8 ? 8 : 4, Make, Steps);
    ExpectSameAsGeneral<VirtualListObjectType>(
        PC.Heap(), 64, 8,
        [&](auto& List) {
          List.Init(0, 16, C.Size);
          for (Word I = 0; I < C.Count; ++I) List.Add(Input.data() + std::size_t{I} * C.Size);
        },
        Steps);
  }
}

TEST_F(ArrayFastPathTest, add_and_get_item_answer_as_the_general_ones_even_when_refused) {
  const auto Input = Bytes(12, 8, 3);
  const auto Steps = [&](auto& List, const auto& Record) {
    for (Word I = 0; I < 12; ++I) {
      List.Add(Input.data() + std::size_t{I} * 8);
      Record();
    }
    List.Add(nullptr);
    Record();
    std::array<Byte, 8> Out{};
    for (const Word I : {Word{0}, Word{1}, Word{5}, Word{6}, Word{12}, Word{0xFFFF}}) {
      Out.fill(0xAA);
      List.GetItem(I, Out.data());
      Record();
      // GetItem writes only Out, so its bytes go into the record as a position of their own.
      List.Add(Out.data());
      Record();
    }
    List.GetItem(1, nullptr);
    Record();
    List.Delete(1);
    List.Add(Input.data());
    Record();
  };
  ExpectSameAsGeneral<ArrayListObjectType>(
      PC.Heap(), 0, 1, [](auto& List) { List.Init(6, 8); }, Steps);
  ExpectSameAsGeneral<VirtualListObjectType>(
      PC.Heap(), 200, 4, [](auto& List) { List.Init(0, 4, 8); }, Steps);
  // A list that is not ready: no block to hold its positions.
  ExpectSameAsGeneral<ArrayListObjectType>(
      PC.Heap(), 0, 1, [](auto& List) { List.Init(0, 8); }, Steps);
}

TEST_F(ArrayFastPathTest, pointer_list_add_get_and_clear_answer_as_the_general_ones) {
  const auto Input = Bytes(14, 16, 4);
  const auto Steps = [&](auto& List, const auto& Record) {
    for (Word I = 0; I < 14; ++I) {
      List.Add(Input.data() + std::size_t{I} * 16);
      Record();
    }
    List.Delete(2);
    List.Add(Input.data());
    Record();
    std::array<Byte, 16> Out{};
    for (const Word I : {Word{0}, Word{1}, Word{2}, Word{9}, Word{40}}) {
      Out.fill(0xAA);
      List.GetItem(I, Out.data());
      Record();
    }
    List.Add(nullptr);
    Record();
    List.Clear();
    Record();
    List.Add(Input.data());
    Record();
  };
  ExpectSameAsGeneral<PointerListObjectType>(
      PC.Heap(), 400, 4, [](auto& List) { List.Init(4, 4, 16); }, Steps);
  ExpectSameAsGeneral<PointerListObjectType>(
      PC.Heap(), 240, 8, [](auto& List) { List.Init(10, 0, 16); }, Steps);
}

TEST_F(ArrayFastPathTest, hash_table_add_and_clear_answer_as_the_general_ones) {
  const auto Input = Bytes(24, 8, 5);
  const auto Steps = [&](auto& List, const auto& Record) {
    for (Word I = 0; I < 24; ++I) {
      List.Add(Input.data() + std::size_t{I} * 8);
      Record();
    }
    List.Remove(Input.data() + 8);
    List.Add(Input.data() + 8);
    Record();
    List.Add(nullptr);
    Record();
    List.Clear();
    Record();
    List.Add(Input.data());
    Record();
  };
  ExpectSameAsGeneral<HashTableObjectType>(
      PC.Heap(), 320, 4, [](auto& List) { List.Init(13, 0, 8); }, Steps);
  ExpectSameAsGeneral<HashTableObjectType>(
      PC.Heap(), 160, 8, [](auto& List) { List.Init(7, 7, 8); }, Steps);
}

}  // namespace
