#pragma once
// The array family's fast paths written inline in the installed headers (the array list's
// and the virtual list's Add, the array list's GetItem, a typed view's Get): the slots each
// skips, and the proof, with every type complete, that each type it names keeps them. A type
// that gains an override of one of them stops the build here.

#include "containers/ArrayListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/internal/FastPath.h"

namespace toolbox {

// What Add skips: it appends the bytes itself when the block has room.
using ArrayListAddSlots = KeepsSlots<ArrayListObjectType, slot::CanModify, slot::IsReady>;
// What GetItem and a typed view's Get skip: they copy a live element's bytes themselves.
using ArrayListGetSlots =
    KeepsSlots<ArrayListObjectType, slot::IsReady, slot::IsOccupied, slot::GetSize>;

static_assert(ArrayListAddSlots::AllIn<ExactTypes<ArrayListObjectType, VirtualListObjectType>>,
              "the array list's and the virtual list's Add append the bytes themselves");
static_assert(ArrayListGetSlots::AllIn<ExactTypes<ArrayListObjectType>>,
              "the array list's GetItem copies the bytes itself");
static_assert(ArrayListGetSlots::AllIn<ArrayListGetTypes>,
              "a typed view's Get copies the bytes of these lists itself");

}  // namespace toolbox
