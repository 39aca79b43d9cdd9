// A priority queue keeps its heap: it pushes, never sorts.
#include "containers/PriorityQueueListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(PriorityQueueListObjectType& C) {
  auto Jobs = ViewOf<Long>(C);
#ifdef TOOLBOX_REFUSED
  return Jobs.Sort();
#else
  return Jobs.Push(Long{1});
#endif
}
