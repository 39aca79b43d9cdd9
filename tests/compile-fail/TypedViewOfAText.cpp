// A typed view of a text: its elements are strings of their own length, not 256 bytes.
#include "containers/TextObjectType.h"
#include "containers/face/TextLines.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

void Use(TextObjectType& Text) {
#ifdef TOOLBOX_REFUSED
  auto Lines = ViewOf<ShortString>(Text);
#else
  auto Lines = LinesOf(Text);
#endif
  (void)Lines;
}
