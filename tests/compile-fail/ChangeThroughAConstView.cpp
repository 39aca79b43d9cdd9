// A change through the view of a const collection.
#include <utility>

#include "containers/ArrayListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(ArrayListObjectType& List) {
  auto Reading = ViewOf<Long>(std::as_const(List));
#ifdef TOOLBOX_REFUSED
  return Reading.Add(Long{5});
#else
  return Reading.Contains(Long{5});
#endif
}
