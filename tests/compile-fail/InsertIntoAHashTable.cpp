// A hash table places its keys by their hash: none is inserted at a position.
#include "containers/HashTableObjectType.h"
#include "containers/face/TypedView.h"

using namespace toolbox;

bool Use(HashTableObjectType& C) {
  auto Keys = ViewOf<Long>(C);
#ifdef TOOLBOX_REFUSED
  return Keys.Insert(Long{1}, 1);
#else
  return Keys.Add(Long{1});
#endif
}
