// The PC's heap arithmetic of every toolbox object type: each instance takes the bytes its
// figure in toolbox/InstanceSizes.h says (the figure every build, the web page's 32-bit one too,
// checks at compile time), its descriptor says the same, and the heap's free room after
// building one on a fresh machine is the number written here, whatever the host.

#include "toolbox/InstanceSizes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

constexpr std::size_t FreshHeap = 640 * 1024;

// One toolbox type: its figures, how to build one on the heap, and the heap after that.
struct Row {
  std::string Type;
  std::size_t Figure;      // InstanceSizeOf<T>
  std::size_t Size;        // sizeof(T) on this host
  std::size_t Descriptor;  // T::Descriptor.InstanceSize
  std::function<ObjectType*()> Make;
  std::size_t MemAvail;  // and MaxAvail: a fresh heap is filled from its bottom, no gap
};

template <class T>
Row RowOf(const char* Name, std::size_t MemAvail, std::function<bool(T&)> Construct) {
  return {Name,
          InstanceSizeOf<T>,
          sizeof(T),
          static_cast<std::size_t>(T::Descriptor.InstanceSize),
          [Construct] { return New<T>(Construct); },
          MemAvail};
}

template <class T>
Row RowOf(const char* Name, std::size_t MemAvail) {
  return RowOf<T>(Name, MemAvail, [](T& P) { return P.Init(); });
}

const ShortString Hello("hello");

// Each type with its plainest constructor; the heap after it is 640 KiB less the instance
// and what the instance owns, in 8-byte granules.
std::vector<Row> Rows() {
  return {
      RowOf<ObjectType>("ObjectType", 655344),
      RowOf<RegisterObjectType>("RegisterObjectType", 655336),
      RowOf<KeyboardObjectType>("KeyboardObjectType", 655344),
      RowOf<MouseObjectType>("MouseObjectType", 655344),
      RowOf<MemoryBlockObjectType>("MemoryBlockObjectType", 655328),
      // and 100 bytes of buffer, in 13 granules
      RowOf<MemoryBlockObjectType>("MemoryBlockObjectType sized", 655224,
                                   [](auto& P) { return P.InitSized(100); }),
      RowOf<StreamObjectType>("StreamObjectType", 655336),
      RowOf<SpeakerObjectType>("SpeakerObjectType", 655344,
                               [](auto& P) { return P.ObjectType::Init(); }),
      RowOf<ScreenObjectType>("ScreenObjectType", 655336),
      // and 10 by 5 cells of two bytes
      RowOf<WindowObjectType>("WindowObjectType", 655192,
                              [](auto& P) { return P.InitRect(1, 1, 10, 5); }),
      // and its set of 256 delimiter bits
      RowOf<StringObjectType>("StringObjectType", 655288, [](auto& P) { return P.Init(&Hello); }),
      RowOf<ElementObjectType>("ElementObjectType", 655344),
      RowOf<NodeObjectType>("NodeObjectType", 655328),
      RowOf<MemoryNodeObjectType>("MemoryNodeObjectType", 655296),
      RowOf<StringNodeObjectType>("StringNodeObjectType", 655320),
      // each structure, the 9 bytes of its settings record in 2 granules and its two marker
      // nodes
      RowOf<StructureObjectType>("StructureObjectType", 655216, [](auto& P) { return P.Init(4); }),
      RowOf<LinkedListObjectType>("LinkedListObjectType", 655208,
                                  [](auto& P) { return P.Init(4); }),
      RowOf<TextObjectType>("TextObjectType", 655208),
      RowOf<StackObjectType>("StackObjectType", 655216, [](auto& P) { return P.Init(4); }),
      RowOf<QueueObjectType>("QueueObjectType", 655216, [](auto& P) { return P.Init(4); }),
      // each array list and its room for 10 elements of 4 bytes
      RowOf<ArrayListObjectType>("ArrayListObjectType", 655256,
                                 [](auto& P) { return P.Init(10, 4); }),
      RowOf<VirtualListObjectType>("VirtualListObjectType", 655256,
                                   [](auto& P) { return P.Init(10, 10, 4); }),
      // 10 far references of 4 bytes, whatever the host's addresses
      RowOf<PointerListObjectType>("PointerListObjectType", 655248,
                                   [](auto& P) { return P.Init(10, 10, 6); }),
      RowOf<PriorityQueueListObjectType>("PriorityQueueListObjectType", 655248,
                                         [](auto& P) { return P.Init(10, 4); }),
      RowOf<HashTableObjectType>("HashTableObjectType", 655248,
                                 [](auto& P) { return P.Init(10, 10, 6); }),
  };
}

class InstanceSizesTest : public OnMachine {};

}  // namespace

TEST_F(InstanceSizesTest, every_type_takes_its_figure_and_leaves_the_same_heap_on_every_host) {
  for (const Row& R : Rows()) {
    SCOPED_TRACE(R.Type);
    ASSERT_EQ(PC.Heap().MemAvail(), FreshHeap);
    EXPECT_EQ(R.Size, R.Figure);
    EXPECT_EQ(R.Descriptor, R.Figure);
    ObjectType* P = R.Make();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->TypeLink()->InstanceSize, static_cast<Integer>(R.Figure));
    EXPECT_EQ(PC.Heap().MemAvail(), R.MemAvail);
    EXPECT_EQ(PC.Heap().MaxAvail(), R.MemAvail);
    EXPECT_GE(FreshHeap - R.MemAvail, R.Figure) << "the instance itself is on the heap";
    P->Free();
    EXPECT_EQ(PC.Heap().MemAvail(), FreshHeap);
  }
}

TEST_F(InstanceSizesTest, an_iterator_takes_its_figure_beside_its_collection) {
  auto* List = New<ArrayListObjectType>([](auto& L) { return L.Init(10, 4); });
  ASSERT_NE(List, nullptr);
  auto* It = New<IteratorObjectType>([List](auto& I) { return I.Init(List); });
  ASSERT_NE(It, nullptr);
  EXPECT_EQ(PC.Heap().MemAvail(), 655224u);
  EXPECT_EQ(PC.Heap().MemAvail(), 655256 - InstanceSizeOf<IteratorObjectType>);
  It->Free();
  List->Free();
}

// The figures of the start of every object: the table pointer and the type link, 8 bytes each.
static_assert(InstanceSizeOf<ObjectType> == 2 * AddressRoom);
static_assert(InstanceSizeOf<CollectionObjectType> == InstanceSizeOf<ObjectType>);
