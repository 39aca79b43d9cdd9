// A change through a view that is itself const.
#include "containers/ArrayListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(ArrayListObjectType& List) {
  const auto Longs = ViewOf<Long>(List);
#ifdef TOOLBOX_REFUSED
  return Longs.Put(1, Long{5});
#else
  return Longs.Get(1).has_value();
#endif
}
