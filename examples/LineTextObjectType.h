#pragma once
// LineTextObjectType: a text of a file's lines in which a line longer than an element holds
// is a run of pieces, an element each, that sorting keeps whole: lines sort by all their
// characters, and each piece stays right after the one it continues.
//
// Each piece knows its line's first piece and its next one, so a comparison reads the whole
// line wherever the sort has moved the nodes. Sorting always merges, which moves nodes with
// their data; the quick sort exchanges data between nodes and would part a piece from its
// line. The pieces are for reading and sorting: an element put, exchanged or deleted leaves
// the other pieces of its line linked to what it held.
//
//   LineTextObjectType T;
//   T.Init();
//   T.AddGoingOn(&First255);   // a line that goes on in the element added next
//   T.Add(&Rest);              // its last piece
//   T.Sort(OrderAscending, SortByMerge);
//   T.Done();

#include "containers/TextObjectType.h"
#include "toolbox/Program.h"

class LineTextObjectType : public TextObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // The short string at Data as a line of its own, or as the last piece of the line the last
  // element goes on from.
  void Add(const void* Data) override;
  // The short string at Data as a piece of a line that goes on in the element added next:
  // the first piece of a new line, or the next piece of the last element's line.
  void AddGoingOn(const void* Data);

  // Whole lines, character by character across their pieces (a line that ends first is
  // below); lines of the same characters by where their first pieces are; the pieces of one
  // line in their order, whichever order the sort is in.
  ShortInt CompareNodes(NodeObjectType* A, NodeObjectType* B) const override;
  // By merging, whatever Method says.
  void Sort(Byte Order, Byte Method) override;
  bool IsSorted(Byte Order) const override;

  // For reading a line across its pieces, on one of the text's element nodes: whether Node
  // starts a line (a line of one element, or a line's first piece), and the piece after
  // Node in its line, null after the last.
  static bool StartsLine(NodeObjectType* Node);
  static NodeObjectType* NextPiece(NodeObjectType* Node);

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }

 private:
  void AddPiece(const void* Data, bool GoesOn);
  // The order being sorted or tested in: a line's pieces keep theirs in either. Kept out of
  // the fields, as it is no part of the text's state.
  mutable Byte Sorting = OrderAscending;
};
