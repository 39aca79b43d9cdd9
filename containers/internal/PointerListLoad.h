#pragma once
// The pointer list's stored form read back, shared by the pointer list and the hash table,
// whose Loads differ only in the type they make: each key or item read is added as that
// type adds it.

#include "containers/PointerListObjectType.h"
#include "containers/internal/StreamWords.h"
#include "io/StreamObjectType.h"

namespace toolbox {

// The stored form read into List, made by its own type's Init with the stored capacity:
// element size (4), storage size, then the count and that many items, each added.
template <class Self>
bool PointerListObjectType::LoadStored(Self& List, StreamObjectType* S, Word NewItemDataSize) {
  if (!IsValid(S) || !S->CanRead() || S->IsWriteOnly()) return List.GiveUp();
  bool Whole = true;
  const Word StoredElementSize = ReadWord(S, 0, Whole);
  const Word StorageSize = ReadWord(S, 0, Whole);
  // A header the stream ends inside is a stored form cut short.
  if (!Whole) List.Error();
  if (StoredElementSize != ReferenceSize) return List.GiveUp();
  if (!List.Init(static_cast<Word>(StorageSize / ReferenceSize), 0, NewItemDataSize)) return false;
  if (List.IsReady() && List.ItemDataSize > 0) {
    List.LoadItemList(S);
  } else {
    // Nothing can be read into a list without storage or items: the count is still read,
    // and items it counts that cannot be taken are reported as LoadItems reports them.
    if (ReadWord(S, 0, Whole) > 0 || !Whole) List.Error();
  }
  return true;
}

template <class Self>
bool PointerListObjectType::LoadSized(Self& List, StreamObjectType* S) {
  Word Size = 0;
  bool Whole = true;
  const bool Sized = StoredItemSize(S, Size, Whole);
  // A stream cut short is reported whether or not a list can be made of what it holds.
  if (!Whole) List.Error();
  if (!Sized) return List.GiveUp();
  return List.Load(S, Size);
}

}  // namespace toolbox
