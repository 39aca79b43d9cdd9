// Add of a value of another type than the view's, and of an address: a 2-byte short is not a
// 4-byte element, and converting it would hide the mistake.
#include "containers/ArrayListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(ArrayListObjectType& List) {
  auto Longs = ViewOf<Long>(List);
  short Small = 5;
#ifdef TOOLBOX_REFUSED
  return Longs.Add(Small);
#else
  return Longs.Add(Long{Small});
#endif
}
