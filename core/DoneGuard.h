#pragma once
// DoneGuard: runs Done once, when its scope ends, for a toolbox object in the caller's own
// storage (on the stack, static, or embedded in another object).
//
// Done runs only when the object is constructed at that point, so the guard may be set up
// before the constructor runs, and a constructor that gives up leaves nothing to end. The
// object is not ended by hand as well: Dismiss hands it on instead. Heap objects have Owned.
//
//   ArrayListObjectType List;
//   const DoneGuard Ending(List);
//   if (!List.Init(100, sizeof(Long))) return;
//   List.Add(&Value);                       // List.Done() when the scope ends, however it ends

#include "core/ObjectType.h"

namespace toolbox {

class DoneGuard {
 public:
  explicit DoneGuard(ObjectType& O) : Object(&O) {}
  DoneGuard(const DoneGuard&) = delete;
  DoneGuard& operator=(const DoneGuard&) = delete;
  ~DoneGuard() {
    if (ObjectType::IsValid(Object)) Object->Done();
  }

  // The guard ends nothing: the object is the caller's to end.
  void Dismiss() { Object = nullptr; }

 private:
  ObjectType* Object;
};

}  // namespace toolbox
