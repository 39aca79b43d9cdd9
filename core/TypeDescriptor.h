#pragma once
// TypeDescriptor: the static record every object type has, and every instance links to.
//
// It holds the instance size and its negation as a check word, which is what IsValid tests.
// The type's virtual operations are ordinary C++ virtual functions beside it; the slot
// order of a type's table is the declaration order of its virtual functions.

#include "core/Types.h"

namespace toolbox {

struct TypeDescriptor {
  Integer InstanceSize;  // bytes of an instance, type link included
  Integer SizeCheck;     // always -InstanceSize
};

// The descriptor of type T, sized by the C++ object itself.
template <class T>
constexpr TypeDescriptor MakeTypeDescriptor() {
  static_assert(sizeof(T) <= 0x7FFF, "an instance must fit a signed 16-bit size");
  return {static_cast<Integer>(sizeof(T)), static_cast<Integer>(-static_cast<int>(sizeof(T)))};
}

}  // namespace toolbox
