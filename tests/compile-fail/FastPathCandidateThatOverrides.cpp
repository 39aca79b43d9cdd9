// A fast path that names a candidate overriding one of the slots it skips: the pointer list
// has its own GetPointer and PutItem, so it cannot be among the array list's element path.
#include "containers/ArrayListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "containers/internal/FastPath.h"

using namespace toolbox;

using ElementSlots = KeepsSlots<ArrayListObjectType, slot::GetPointer, slot::PutItem>;

bool Fast(const ArrayListObjectType& L) {
#ifdef TOOLBOX_REFUSED
  return ElementSlots::Among<ArrayListObjectType, VirtualListObjectType, PointerListObjectType>(L);
#else
  return ElementSlots::Among<ArrayListObjectType, VirtualListObjectType>(L);
#endif
}
