// A stack takes its elements on top through Push: the Add of the positional kinds is not on its
// view.
#include "containers/StackObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(StackObjectType& C) {
  auto Top = ViewOf<Long>(C);
#ifdef TOOLBOX_REFUSED
  return Top.Add(Long{1});
#else
  return Top.Push(Long{1});
#endif
}
