#pragma once
// TextObjectType: a linked list of short strings whose stream form is plain text lines.
//
// Each element is a string node holding one string of up to 255 characters, so an element
// takes its length + 1 bytes rather than GetSize(0) = 256; the empty string is an element
// without data. Add and Insert take the address of a short string. The items are stored as
// lines ended by CR LF, and every line a text stores, 255 characters included, is read
// back whole. A string that itself holds CR LF is stored as two lines and comes back as
// two elements; TextLines refuses such a line, and StoreWhole a text that holds one.
//
//   TextObjectType T;
//   T.Init();
//   const ShortString Line = "first line";
//   T.Add(&Line);
//   T.Sort(OrderAscending, SortByMerge);
//   T.Done();

#include "containers/LinkedListObjectType.h"

namespace toolbox {

class TextObjectType : public LinkedListObjectType {
 public:
  static const TypeDescriptor Descriptor;
  // A length byte and up to 255 characters.
  static constexpr Word LineSize = 256;

  // The linked list of element size 256.
  bool Init();
  // The stored element size is passed over; the settings record, then the count and the
  // lines. Gives up on a stream that cannot be read.
  bool Load(StreamObjectType* S);

  // Slots 5, 7 and 8. Store is the structure's: element size, settings, count, lines.
  ShortString TypeName() const override;
  // A new string node holding the short string at Data, placed by the settings.
  void Add(const void* Data) override;
  // A new string node right after element Index; Index 0 is refused.
  void Insert(const void* Data, Word Index) override;

  // Slot 15: the structure's search, and the empty string finds an empty line, which is an
  // element without data.
  Word IndexOf(const void* Data) const override;

  // Slots 20 to 23.
  // Each element of Other read as a short string cut at that element's own bytes.
  // From this very text: the lines it holds now, each once, copied out first into a text of
  // its own on the heap; refused, nothing added, without the room for those copies.
  void AddAllFrom(CollectionObjectType* Other) override;
  // Each string handed on padded to GetSize(0) bytes, which Other's Add takes whole.
  void AddAllTo(CollectionObjectType* Other) override;
  // Up to Count lines, each added as a string. A line longer than 255 characters goes on in
  // the next element; reading stops when the stream delivers nothing. A stream that ends
  // after a line's CR LF ends the load; fewer lines than Count for want of room, or a last
  // line without its CR LF at the end of the stream, records Error. The lines read stay.
  void LoadItems(StreamObjectType* S, Word Count) override;
  // Every element as one line, an element without a string as an empty one.
  void StoreItems(StreamObjectType* S) override;

  // The key of a line is its characters from position KeyFirst - 1 (the length
  // byte, position 0, counts as the first character) to KeyLast - 1. A string node compares
  // itself against a short string, so the other line's key characters are handed to it as
  // one; a node holding none of the key is below one holding some.
  ShortInt CompareNodes(NodeObjectType* A, NodeObjectType* B) const override;

  // Whether a line holds CR LF, which its stored form would split into two lines.
  bool HoldsLineEnd() const;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }

 private:
  // The element size is fixed: Init(Word) is not a text's constructor.
  using LinkedListObjectType::Init;
  NodeObjectType* MakeLine(const void* Data);
};

// The next line of S, at most 255 characters, without its CR LF: the reading of lines that
// a text stores. A line without CR LF before the end of the stream is the rest of it; a
// longer one gives its first 255 characters and leaves the others for the next line.
// Delivered is false when the stream moved no byte; Cut is true when the line runs into the
// end of the stream without its CR LF, as no line a text stores does. A stream that ends on
// a CR after at most 255 characters was cut between a line end's CR and LF: that CR is not
// part of the line.
ShortString ReadTextLine(StreamObjectType* S, bool& Delivered, bool& Cut);

}  // namespace toolbox
