#pragma once
// WholeStream: storing and loading a collection with an answer that says whether the whole
// of it went to the stream or came from it.
//
// A text holding a line with CR LF in it, which its stream form cannot keep, is not stored:
// StoreWhole answers false, records the text's Error and writes nothing.
//
// Both run the collection's own Store or Load constructor, through a CheckedStream in front
// of the caller's stream, so the bytes are exactly those of the raw operations and the error
// flags are as those leave them. StoreWhole is true when no write was refused and the
// collection raised no Error. LoadWhole is true when the constructor made the object, it
// raised no Error (loading that stops for want of room does), and the stream did not end
// early: a binary element list ends early when a read comes back short or the end is found
// while elements are still owed; a text, which reads its lines through a window that may
// run past the last one, when a read delivers nothing, the end is found while lines are
// owed, or the last line read lacks its CR LF. Extra arguments go to the Load constructor
// (a pointer list's item size).
//
//   if (!StoreWhole(List, File)) ...   // the file refused a write
//   File.Seek(0);
//   ArrayListObjectType Back;
//   if (!LoadWhole(Back, File)) ...    // the file ended early; Back may still be constructed

#include <array>
#include <concepts>

#include "containers/TextObjectType.h"
#include "containers/face/ContainerOutcome.h"
#include "io/CheckedStream.h"

namespace toolbox {

template <class C>
requires std::derived_from<C, CollectionObjectType>
[[nodiscard]] bool StoreWhole(C& Collection, StreamObjectType& S) {
  // A text line holding CR LF would come back as two lines: nothing is written, and the
  // refusal is the text's Error.
  if (const auto* Text = dynamic_cast<const TextObjectType*>(&Collection);
      Text != nullptr && Text->HoldsLineEnd()) {
    Collection.Error();
    return false;
  }
  CheckedStream Checked;
  if (!Checked.Init(&S)) return false;
  const bool Clean = Succeeded([&] { Collection.Store(&Checked); });
  const bool Whole = Clean && !Checked.WriteRefused();
  Checked.Done();
  return Whole;
}

template <class C, class... Extra>
requires std::derived_from<C, CollectionObjectType>
[[nodiscard]] bool LoadWhole(C& Collection, StreamObjectType& S, Extra... More) {
  CheckedStream Checked;
  if (!Checked.Init(&S)) return false;
  bool Made = false;
  const bool Clean = Succeeded([&] { Made = Collection.Load(&Checked, More...); });
  bool Whole = Made && Clean && !Checked.EndSeen();
  if constexpr (std::derived_from<C, TextObjectType>) {
    Whole = Whole && !Checked.ReadNothing();
    // Every stored line ends with CR LF, the last one too.
    if (Whole && Collection.Count() > 0) {
      const Long End = S.GetPos();
      std::array<Byte, 2> Last{};
      S.Seek(End - 2);
      S.Read(Last.data(), 2);
      Whole = S.LastCount() == 2 && Last == LineEnd;
      S.Seek(End);
    }
  } else {
    Whole = Whole && !Checked.ReadShort();
  }
  Checked.Done();
  return Whole;
}

}  // namespace toolbox
