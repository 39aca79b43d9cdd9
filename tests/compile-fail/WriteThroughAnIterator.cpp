// An element written through an iterator would skip the collection's own placing.
#include "containers/LinkedListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

void Use(LinkedListObjectType& List) {
  for (auto& X : ViewOf<Long>(List)) {
#ifdef TOOLBOX_REFUSED
    X = 5;
#else
    (void)X;
#endif
  }
}
