#pragma once
// ExactType: whether an object's exact type, by typeid, is one of some types: not a
// descendant of one, not an ancestor. The run-time half of every fast path's decision
// (the containers' internal FastPath adds the compile-time half, that the type keeps the
// slots the path skips).
//
// One type_info object is one type, so the same address settles it, in one comparison for
// each type; where a platform keeps copies of a type's type_info (across shared libraries)
// the full comparison decides, and only where no address matched.
//
//   if (IsExactly<ArrayListObjectType>(*this)) { ...the list's own steps... }
//   if (IsOneOf<MemoryNodeObjectType, StringNodeObjectType>(*N)) ...

#include <typeinfo>

namespace toolbox {

namespace detail {

// The full comparison, for a type_info object whose address none of Types has: kept out of
// line, so a fast path's test stays small enough to inline where it is asked.
template <class... Types>
[[gnu::noinline]] bool HasTypeNamed(const std::type_info& Exact) {
  return ((Exact == typeid(Types)) || ...);
}

}  // namespace detail

template <class... Types, class Object>
bool IsOneOf(const Object& O) {
  const std::type_info& Exact = typeid(O);
  if (((&Exact == &typeid(Types)) || ...)) return true;
  return detail::HasTypeNamed<Types...>(Exact);
}

// The same for the object P points to; typeid checks P itself (std::bad_typeid for null).
template <class... Types, class Object>
bool IsOneOf(const Object* P) {
  const std::type_info& Exact = typeid(*P);
  if (((&Exact == &typeid(Types)) || ...)) return true;
  return ((Exact == typeid(Types)) || ...);
}

template <class T, class Object>
bool IsExactly(const Object& O) {
  const std::type_info& Exact = typeid(O);
  return &Exact == &typeid(T) || Exact == typeid(T);
}

// As IsExactly, where the object is most often one of Others, the toolbox's own neighbours
// of T: their type_info objects answer no by address, so only a type of someone else's pays
// for the full comparison.
template <class T, class... Others, class Object>
[[gnu::always_inline]] inline bool IsExactlyAmong(const Object* P) {
  const std::type_info& Exact = typeid(*P);
  if (&Exact == &typeid(T)) return true;
  if (((&Exact == &typeid(Others)) || ...)) return false;
  return detail::HasTypeNamed<T>(Exact);
}

// The exact type of O is T by its type_info object's address alone: no answers no where a
// platform keeps copies of type_info, for a path that may always take the general way.
template <class T, class Object>
[[gnu::always_inline]] inline bool HasTypeInfoOf(const Object& O) {
  return &typeid(O) == &typeid(T);
}
template <class T, class Object>
[[gnu::always_inline]] inline bool HasTypeInfoOf(const Object* P) {
  return &typeid(*P) == &typeid(T);
}

// A list of types named once, for a fast path written inline in a header where the types
// are only declared: the path asks Holds, and the file that defines the path checks, with
// every type complete, that each keeps the slots the path skips.
template <class... Types>
struct ExactTypes {
  template <class Object>
  static bool Holds(const Object& O) {
    return IsOneOf<Types...>(O);
  }
};

}  // namespace toolbox
