// The raw face's habit, an address, given to the typed face.
#include "containers/ArrayListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(ArrayListObjectType& List) {
  auto Longs = ViewOf<Long>(List);
  const Long Value = 5;
#ifdef TOOLBOX_REFUSED
  return Longs.Add(&Value);
#else
  return Longs.Add(Value);
#endif
}
