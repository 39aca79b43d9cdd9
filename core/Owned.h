#pragma once
// Owned: the owning handle of one toolbox object on the machine's heap.
//
// The handle is made by one of the type's constructors with its arguments, and is empty when
// that constructor gives up or the heap cannot hold the object (never run-time error 203).
// When the handle ends, the object is ended with Free: Done through the table, then its
// storage given back. It moves and does not copy, so an object can be returned from a
// function and kept in a standard container of handles. For an object in the caller's own
// storage, DoneGuard is the scope guard.
//
//   Owned<ArrayListObjectType> MakeList() {
//     return Owned<ArrayListObjectType>::Make(100, sizeof(Long));   // its Init(100, 4)
//   }
//   auto List = MakeList();
//   if (List) List->Add(&Value);
//   auto S = Owned<StructureObjectType>::With([&](auto& S) { return S.Load(&Stream); });

#include <concepts>
#include <cstddef>
#include <utility>

#include "core/ObjectType.h"

namespace toolbox {

template <class T>
requires std::derived_from<T, ObjectType>
class Owned {
 public:
  Owned() = default;
  Owned(std::nullptr_t) {}
  // Takes over P, a constructed object on the heap (New<T>), or null.
  explicit Owned(T* P) : Object(P) {}
  Owned(Owned&& Other) noexcept : Object(Other.Release()) {}
  // A handle of a descendant becomes a handle of its ancestor.
  template <std::derived_from<T> U>
  Owned(Owned<U>&& Other) noexcept : Object(Other.Release()) {}
  Owned& operator=(Owned&& Other) noexcept {
    if (this != &Other) Reset(Other.Release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Reset(); }

  // A T made by its Init with Args; empty when Init gives up.
  template <class... Args>
  requires requires(T& X, Args&&... A) {
    { X.Init(std::forward<Args>(A)...) } -> std::same_as<bool>;
  }
  static Owned Make(Args&&... A) {
    return With([&](T& X) { return X.Init(std::forward<Args>(A)...); });
  }
  // A T made by Construct(T&) -> bool, any of its constructors; empty when it answers false.
  template <class Constructor>
  requires std::predicate<Constructor&, T&>
  static Owned With(Constructor&& Construct) {
    if (platform::PcHeap().MaxAvail() < sizeof(T)) return {};
    return Owned(New<T>(std::forward<Constructor>(Construct)));
  }

  T* Get() const { return Object; }
  T* operator->() const { return Object; }
  T& operator*() const { return *Object; }
  explicit operator bool() const { return Object != nullptr; }

  // Hands the object over; the handle is left empty and the caller ends the object.
  [[nodiscard]] T* Release() { return std::exchange(Object, nullptr); }
  // Ends the object held, if any, and holds P instead.
  void Reset(T* P = nullptr) {
    if (T* Old = std::exchange(Object, P)) Old->Free();
  }

 private:
  T* Object = nullptr;
};

}  // namespace toolbox
