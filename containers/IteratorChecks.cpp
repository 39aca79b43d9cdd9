#include "containers/IteratorChecks.h"

#if TOOLBOX_CHECKED_ITERATORS

#include <unordered_map>

namespace toolbox {

namespace {

// Collections by address; a collection made again at the same address counts on.
std::unordered_map<const CollectionObjectType*, std::uint32_t>& Changes() {
  static std::unordered_map<const CollectionObjectType*, std::uint32_t> Record;
  return Record;
}

}  // namespace

std::uint32_t ElementChanges(const CollectionObjectType* Collection) {
  const auto& Record = Changes();
  const auto Found = Record.find(Collection);
  return Found != Record.end() ? Found->second : 0;
}

void NoteElementsChanged(const CollectionObjectType* Collection) { ++Changes()[Collection]; }

}  // namespace toolbox

#endif
