// The typed face against the raw operations, on each of the ten kinds: the same steps taken
// through a typed view (a text's through its lines) and through the raw operations leave the
// same elements, the same stored bytes, the same flags and the same heap, and every answer of
// the face is what the flag says; with room on the heap and with little of it.

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "containers/face/TextLines.h"
#include "containers/face/TypedView.h"
#include "tests/containers/CollectionMakers.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// How a kind's elements are given to the typed face: 8-byte arrays, or a text's lines of the
// same eight characters.
template <class T>
struct Face {
  static auto Of(T& C) { return ViewOf<Element8>(C); }
  static Element8 Value(std::uint64_t V) { return E8(V); }
  static std::vector<Byte> Raw(std::uint64_t V) {
    const Element8 E = E8(V);
    return {E.begin(), E.end()};
  }
  static std::uint64_t Read(const Element8& E) { return ValueOf(E.data()); }
  static std::uint64_t ReadRaw(const void* P) { return ValueOf(P); }
};
template <>
struct Face<TextObjectType> {
  static auto Of(TextObjectType& C) { return LinesOf(C); }
  static std::string Value(std::uint64_t V) {
    const auto E = Raw(V);
    return {E.begin() + 1, E.begin() + 9};
  }
  static std::vector<Byte> Raw(std::uint64_t V) {
    return CollectionMaker<TextObjectType>::ElementOf(V);
  }
  static std::uint64_t Read(std::string_view L) {
    std::uint64_t V = 0;
    for (const char C : L) V = (V << 8) | static_cast<Byte>(C);
    return V;
  }
  static std::uint64_t ReadRaw(const void* P) {
    return CollectionMaker<TextObjectType>::ValueIn(P);
  }
};

enum class Op { Add, Insert, Put, Delete, Sort, Clear };

// Kinds with an order of their own take their elements through their own operations (Add
// stands for Push and Enqueue there) and offer no placing, positional removal or sorting; a
// hash table offers no positional operation. A step a kind's face does not offer is taken
// by neither side.
template <class T>
constexpr bool OwnOrder = std::is_same_v<T, PriorityQueueListObjectType> ||
                          std::is_same_v<T, StackObjectType> || std::is_same_v<T, QueueObjectType>;
template <class T>
constexpr bool Keyed = std::is_same_v<T, HashTableObjectType>;
template <class T>
constexpr bool Offered(Op What) {
  if (What == Op::Add || What == Op::Clear) return true;
  return !OwnOrder<T> && !Keyed<T>;
}
struct Step {
  Op What;
  std::uint64_t Value;
  Word Index;
};

// What one step left behind.
struct Trace {
  bool Refused;
  bool Flag;
  std::size_t Used;
  std::vector<Byte> Stored;
  std::vector<std::uint64_t> Walked;
  bool operator==(const Trace&) const = default;
};

template <class T>
class TypedFaceConformance : public ContainerTest {
 protected:
  using Maker = CollectionMaker<T>;

  std::vector<std::uint64_t> Walk(T& C) {
    std::vector<std::uint64_t> V;
    if (C.IsEmpty()) return V;
    C.ForEach([&](void* P, bool&) { V.push_back(Face<T>::ReadRaw(P)); });
    return V;
  }

  // The steps through the raw operations, or through the face, on a fresh collection with
  // Free bytes of heap left once it is made.
  std::vector<Trace> Run(const std::vector<Step>& Steps, bool Typed, std::size_t Free) {
    T C;
    EXPECT_TRUE(Maker::Make(C, 16, 8));
    if (Free != 0) LeaveFree(Free);
    std::vector<Trace> Out;
    for (const Step& S : Steps) {
      if (!Offered<T>(S.What)) continue;
      ContainerError = false;
      bool Answer = true;
      if (Typed) {
        auto View = Face<T>::Of(C);
        const auto V = Face<T>::Value(S.Value);
        switch (S.What) {
          case Op::Add:
            if constexpr (std::is_same_v<T, QueueObjectType>) {
              Answer = View.Enqueue(V);
            } else if constexpr (OwnOrder<T>) {
              Answer = View.Push(V);
            } else {
              Answer = View.Add(V);
            }
            break;
          case Op::Insert:
            if constexpr (Offered<T>(Op::Insert)) Answer = View.Insert(V, S.Index);
            break;
          case Op::Put:
            if constexpr (Offered<T>(Op::Put)) Answer = View.Put(S.Index, V);
            break;
          case Op::Delete:
            if constexpr (Offered<T>(Op::Delete)) Answer = View.Delete(S.Index);
            break;
          case Op::Sort:
            if constexpr (Offered<T>(Op::Sort)) Answer = View.Sort(OrderAscending, SortByMerge);
            break;
          case Op::Clear:
            Answer = View.Clear();
            break;
        }
        // The face's own walk meets what the raw walk meets.
        std::vector<std::uint64_t> Seen;
        for (const auto& E : View) Seen.push_back(Face<T>::Read(E));
        EXPECT_EQ(Seen, Walk(C));
        // And reading by index gives what the raw read gives, and nothing past the elements.
        for (Word I = 1; I <= C.Count() && !Keyed<T>; ++I) {
          const auto Got = [&] {
            if constexpr (Keyed<T>) {
              return std::optional<Element8>();
            } else {
              return View.Get(I);
            }
          }();
          const bool Was = ContainerError;
          std::vector<Byte> Raw(C.GetSize(0));
          C.GetItem(I, Raw.data());
          // A hash table's free positions hold no element to read.
          if (C.GetPointer(I) != nullptr) {
            EXPECT_TRUE(Got.has_value()) << I;
            if (Got) {
              EXPECT_EQ(Face<T>::Read(*Got), Face<T>::ReadRaw(Raw.data()));
            }
          }
          ContainerError = Was;
        }
      } else {
        const auto V = Face<T>::Raw(S.Value);
        switch (S.What) {
          case Op::Add:
            if constexpr (std::is_same_v<T, QueueObjectType>) {
              C.Enqueue(V.data());
            } else if constexpr (std::is_same_v<T, PriorityQueueListObjectType>) {
              C.Push(V.data());
            } else {
              C.Add(V.data());
            }
            break;
          case Op::Insert:
            C.Insert(V.data(), S.Index);
            break;
          case Op::Put:
            C.PutItem(S.Index, V.data());
            break;
          case Op::Delete:
            C.Delete(S.Index);
            break;
          case Op::Sort:
            C.Sort(OrderAscending, SortByMerge);
            break;
          case Op::Clear:
            C.Clear();
            break;
        }
        Answer = !ContainerError;
      }
      const bool Flag = ContainerError;
      Out.push_back({!Answer, Flag, Heap().Used(), ContainerTest::Stored(C), Walk(C)});
      ContainerError = false;
    }
    Heap().SetLimit(platform::Heap::DefaultLimit);
    C.Done();
    return Out;
  }
};

using Kinds =
    testing::Types<ArrayListObjectType, VirtualListObjectType, PointerListObjectType,
                   PriorityQueueListObjectType, HashTableObjectType, StructureObjectType,
                   LinkedListObjectType, TextObjectType, StackObjectType, QueueObjectType>;
TYPED_TEST_SUITE(TypedFaceConformance, Kinds);

TYPED_TEST(TypedFaceConformance, the_same_steps_leave_the_same_collection_flags_and_heap) {
  const std::vector<Step> Steps = {
      {Op::Add, 5, 0},    {Op::Add, 3, 0},    {Op::Add, 5, 0},     {Op::Add, 9, 0},
      {Op::Insert, 7, 1}, {Op::Insert, 8, 0}, {Op::Insert, 6, 40}, {Op::Put, 4, 2},
      {Op::Put, 1, 50},   {Op::Delete, 0, 1}, {Op::Delete, 0, 60}, {Op::Sort, 0, 0},
      {Op::Add, 300, 0},  {Op::Put, 2, 1},    {Op::Delete, 0, 2},  {Op::Clear, 0, 0},
      {Op::Add, 11, 0},   {Op::Delete, 0, 1}, {Op::Delete, 0, 1},
  };
  // With the heap's room, then with room for only some of the elements and then for none.
  for (const std::size_t Free :
       {std::size_t{0}, std::size_t{96}, std::size_t{40}, std::size_t{8}}) {
    const std::vector<Trace> Raw = this->Run(Steps, false, Free);
    const std::vector<Trace> Typed = this->Run(Steps, true, Free);
    ASSERT_EQ(Raw.size(), Typed.size());
    for (std::size_t I = 0; I < Raw.size(); ++I) {
      EXPECT_EQ(Typed[I].Refused, Raw[I].Refused) << "step " << I << ", free " << Free;
      EXPECT_EQ(Typed[I].Flag, Raw[I].Flag) << "step " << I << ", free " << Free;
      EXPECT_EQ(Typed[I].Used, Raw[I].Used) << "step " << I << ", free " << Free;
      EXPECT_EQ(Typed[I].Stored, Raw[I].Stored) << "step " << I << ", free " << Free;
      EXPECT_EQ(Typed[I].Walked, Raw[I].Walked) << "step " << I << ", free " << Free;
    }
  }
}

// The face answers what the toolbox's own search answers.
TYPED_TEST(TypedFaceConformance, index_of_and_contains_answer_as_the_raw_search) {
  TypeParam C;
  ASSERT_TRUE(TestFixture::Maker::Make(C, 16, 8));
  auto View = Face<TypeParam>::Of(C);
  for (const std::uint64_t V : {4u, 8u, 15u}) {
    const auto E = Face<TypeParam>::Value(V);
    if constexpr (std::is_same_v<TypeParam, QueueObjectType>) {
      ASSERT_TRUE(View.Enqueue(E));
    } else if constexpr (OwnOrder<TypeParam>) {
      ASSERT_TRUE(View.Push(E));
    } else {
      ASSERT_TRUE(View.Add(E));
    }
  }
  for (const std::uint64_t V : {4u, 8u, 15u, 16u}) {
    const auto Raw = Face<TypeParam>::Raw(V);
    if constexpr (Keyed<TypeParam>) {
      // A key is found, not placed: Find hands out the stored key.
      const auto Found = View.Find(Face<TypeParam>::Value(V));
      EXPECT_EQ(Found.has_value(), C.IndexOf(Raw.data()) != 0) << V;
      if (Found) {
        EXPECT_EQ(Face<TypeParam>::Read(*Found), V);
      }
    } else {
      EXPECT_EQ(View.IndexOf(Face<TypeParam>::Value(V)), C.IndexOf(Raw.data())) << V;
    }
    EXPECT_EQ(View.Contains(Face<TypeParam>::Value(V)), V != 16) << V;
  }
  EXPECT_EQ(View.Count(), C.Count());
  EXPECT_FALSE(View.empty());
  EXPECT_FALSE(ContainerError);
  C.Done();
}

}  // namespace
