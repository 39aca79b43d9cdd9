// A priority queue keeps its heap: it pushes, never sorts.
#include "containers/PriorityQueueListObjectType.h"
#include "containers/TypedView.h"

bool Use(PriorityQueueListObjectType& C) {
  auto Jobs = ViewOf<Long>(C);
#ifdef TOOLBOX_REFUSED
  return Jobs.Sort();
#else
  return Jobs.Push(Long{1});
#endif
}
