// A queue takes its elements as the newest through Enqueue: nothing is put at an index of it.
#include "containers/QueueObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(QueueObjectType& C) {
  auto Line = ViewOf<Long>(C);
#ifdef TOOLBOX_REFUSED
  return Line.Put(1, Long{1});
#else
  return Line.Enqueue(Long{1});
#endif
}
