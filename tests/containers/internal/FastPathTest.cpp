// The fast-path decision: which slots each toolbox type keeps from its family's root, read
// off the declarations, and the exact-type test that keeps a user's descendant on the
// general path.

#include "containers/internal/FastPath.h"

#include <gtest/gtest.h>

#include "containers/ArrayListObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/VirtualListObjectType.h"

using namespace toolbox;

namespace {

using ElementSlots = KeepsSlots<ArrayListObjectType, slot::GetPointer, slot::PutItem>;
using WalkSlots = KeepsSlots<PointerListObjectType, slot::FirstElementIndex>;
using NodeSlots = KeepsSlots<StructureObjectType, slot::FindNode, slot::ChainChanged>;

// A user's list that changes one slot an algorithm of the root might skip.
class OwnPutItem : public ArrayListObjectType {
 public:
  void PutItem(Word Index, const void* Data) override { ArrayListObjectType::PutItem(Index, Data); }
};
// A user's list that changes nothing: still not one of the toolbox's own types.
class Unchanged : public ArrayListObjectType {};

static_assert(ElementSlots::In<ArrayListObjectType>);
static_assert(ElementSlots::In<VirtualListObjectType>, "the virtual list keeps both");
static_assert(!ElementSlots::In<PointerListObjectType>, "the pointer list overrides both");
static_assert(!ElementSlots::In<OwnPutItem>);
static_assert(WalkSlots::In<PointerListObjectType>, "protected slots are read as well");
static_assert(!WalkSlots::In<HashTableObjectType>);
static_assert(NodeSlots::In<StructureObjectType>);
static_assert(!NodeSlots::In<LinkedListObjectType>, "the linked list finds nodes its own way");
static_assert(!ElementSlots::In<StructureObjectType>, "another family is never a candidate");

TEST(FastPathTest, only_the_exact_toolbox_types_that_keep_the_slots_take_it) {
  ArrayListObjectType Array;
  VirtualListObjectType Virtual;
  PointerListObjectType Pointers;
  OwnPutItem Overriding;
  Unchanged Plain;
  // Naming the pointer list among them, which overrides the slots, does not compile
  // (tests/compile-fail/FastPathCandidateThatOverrides.cpp).
  const auto Fast = [](const ArrayListObjectType& L) {
    return ElementSlots::Among<ArrayListObjectType, VirtualListObjectType>(L);
  };
  EXPECT_TRUE(Fast(Array));
  EXPECT_TRUE(Fast(Virtual));
  EXPECT_FALSE(Fast(Pointers)) << "not named: another type of the family";
  EXPECT_FALSE(Fast(Overriding));
  EXPECT_FALSE(Fast(Plain)) << "a descendant the list does not know takes the general path";
  EXPECT_TRUE(IsExactly<ArrayListObjectType>(Array));
  EXPECT_FALSE(IsExactly<ArrayListObjectType>(Virtual));
}

}  // namespace
