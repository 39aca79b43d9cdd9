// A typed view of an element that is not trivially copyable: its bytes could not be copied in
// and out of a collection.
#include <string>

#include "containers/ArrayListObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

void Use(ArrayListObjectType& List) {
#ifdef TOOLBOX_REFUSED
  auto Strings = ViewOf<std::string>(List);
#else
  auto Strings = ViewOf<Long>(List);
#endif
  (void)Strings;
}
