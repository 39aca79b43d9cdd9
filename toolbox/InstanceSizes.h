#pragma once
// InstanceSizes: the bytes of the PC's heap an instance of each toolbox object type takes,
// the same on every host, and the check of each at compile time wherever this header is
// compiled. The start-up includes it, so every program's build checks them, the web page's
// (32-bit addresses) as well as the terminal's (64-bit).
//
//   static_assert(sizeof(WindowObjectType) == InstanceSizeOf<WindowObjectType>);
//
// A figure changes only with a type's fields; a host's address width never changes one,
// since every address in an object takes AddressRoom bytes (core/Types.h).

#include <cstddef>

#include "containers/ArrayListObjectType.h"
#include "containers/CollectionObjectType.h"
#include "containers/ElementObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/IteratorObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StringNodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "core/ObjectType.h"
#include "core/RegisterObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/MemoryBlockObjectType.h"
#include "io/SpeakerObjectType.h"
#include "io/StreamObjectType.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "strings/StringObjectType.h"

namespace toolbox {

// Zero for a type that is not the toolbox's own.
template <class T>
inline constexpr std::size_t InstanceSizeOf = 0;

template <>
inline constexpr std::size_t InstanceSizeOf<ObjectType> = 16;
template <>
inline constexpr std::size_t InstanceSizeOf<RegisterObjectType> = 24;
template <>
inline constexpr std::size_t InstanceSizeOf<KeyboardObjectType> = 16;
template <>
inline constexpr std::size_t InstanceSizeOf<MouseObjectType> = 16;
template <>
inline constexpr std::size_t InstanceSizeOf<MemoryBlockObjectType> = 32;
template <>
inline constexpr std::size_t InstanceSizeOf<StreamObjectType> = 24;
template <>
inline constexpr std::size_t InstanceSizeOf<SpeakerObjectType> = 16;
template <>
inline constexpr std::size_t InstanceSizeOf<ScreenObjectType> = 24;
template <>
inline constexpr std::size_t InstanceSizeOf<WindowObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<StringObjectType> = 40;
template <>
inline constexpr std::size_t InstanceSizeOf<CollectionObjectType> = 16;
template <>
inline constexpr std::size_t InstanceSizeOf<ElementObjectType> = 16;
template <>
inline constexpr std::size_t InstanceSizeOf<NodeObjectType> = 32;
template <>
inline constexpr std::size_t InstanceSizeOf<MemoryNodeObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<StringNodeObjectType> = 40;
template <>
inline constexpr std::size_t InstanceSizeOf<StructureObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<LinkedListObjectType> = 72;
template <>
inline constexpr std::size_t InstanceSizeOf<TextObjectType> = 72;
template <>
inline constexpr std::size_t InstanceSizeOf<StackObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<QueueObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<ArrayListObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<VirtualListObjectType> = 64;
template <>
inline constexpr std::size_t InstanceSizeOf<PointerListObjectType> = 72;
template <>
inline constexpr std::size_t InstanceSizeOf<PriorityQueueListObjectType> = 72;
template <>
inline constexpr std::size_t InstanceSizeOf<HashTableObjectType> = 72;
template <>
inline constexpr std::size_t InstanceSizeOf<IteratorObjectType> = 32;

// The size of T is its figure, and T's descriptor records that size.
template <class T>
constexpr bool HasItsInstanceSize() {
  return InstanceSizeOf<T> != 0 && sizeof(T) == InstanceSizeOf<T> &&
         static_cast<std::size_t>(MakeTypeDescriptor<T>().InstanceSize) == InstanceSizeOf<T>;
}

static_assert(HasItsInstanceSize<ObjectType>());
static_assert(HasItsInstanceSize<RegisterObjectType>());
static_assert(HasItsInstanceSize<KeyboardObjectType>());
static_assert(HasItsInstanceSize<MouseObjectType>());
static_assert(HasItsInstanceSize<MemoryBlockObjectType>());
static_assert(HasItsInstanceSize<StreamObjectType>());
static_assert(HasItsInstanceSize<SpeakerObjectType>());
static_assert(HasItsInstanceSize<ScreenObjectType>());
static_assert(HasItsInstanceSize<WindowObjectType>());
static_assert(HasItsInstanceSize<StringObjectType>());
static_assert(HasItsInstanceSize<CollectionObjectType>());
static_assert(HasItsInstanceSize<ElementObjectType>());
static_assert(HasItsInstanceSize<NodeObjectType>());
static_assert(HasItsInstanceSize<MemoryNodeObjectType>());
static_assert(HasItsInstanceSize<StringNodeObjectType>());
static_assert(HasItsInstanceSize<StructureObjectType>());
static_assert(HasItsInstanceSize<LinkedListObjectType>());
static_assert(HasItsInstanceSize<TextObjectType>());
static_assert(HasItsInstanceSize<StackObjectType>());
static_assert(HasItsInstanceSize<QueueObjectType>());
static_assert(HasItsInstanceSize<ArrayListObjectType>());
static_assert(HasItsInstanceSize<VirtualListObjectType>());
static_assert(HasItsInstanceSize<PointerListObjectType>());
static_assert(HasItsInstanceSize<PriorityQueueListObjectType>());
static_assert(HasItsInstanceSize<HashTableObjectType>());
static_assert(HasItsInstanceSize<IteratorObjectType>());

}  // namespace toolbox
