#pragma once
// The containers unit's start-up: the error flag cleared and the ten container types that
// store themselves registered, so that a stream's objects can be loaded by their ids.

#include "core/Types.h"

namespace toolbox {

// Registration ids of the container types.
inline constexpr Word StructureId = 100;
inline constexpr Word LinkedListId = 110;
inline constexpr Word TextId = 111;
inline constexpr Word StackId = 120;
inline constexpr Word QueueId = 130;
inline constexpr Word ArrayListId = 200;
inline constexpr Word VirtualListId = 210;
inline constexpr Word PointerListId = 220;
inline constexpr Word PriorityQueueListId = 201;
inline constexpr Word HashTableId = 222;

// Runs after the object core's start-up, which makes the registry, and before the mouse's.
void StartContainersUnit();

}  // namespace toolbox
