#include "examples/LineTextObjectType.h"

#include <functional>

#include "containers/StringNodeObjectType.h"
#include "platform/Pc.h"
#include "toolbox/Program.h"

namespace {

// A piece of a long line: a string node that also knows its line's first piece, the next
// piece, and its place in the line.
class PieceNodeObjectType : public StringNodeObjectType {
 public:
  static const TypeDescriptor Descriptor;

  union alignas(AddressRoom) {
    PieceNodeObjectType* First = nullptr;  // this one for the first piece
  };
  union alignas(AddressRoom) {
    PieceNodeObjectType* Next = nullptr;  // null for the last piece so far
  };
  Word Place = 0;       // 0 for the first piece
  bool GoesOn = false;  // a further piece of its line is still to come

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override {
    StringNodeObjectType::Fields(V);
    V(First)(Next)(Place)(GoesOn);
  }
};

const TypeDescriptor PieceNodeObjectType::Descriptor = MakeTypeDescriptor<PieceNodeObjectType>();

// The heap a piece takes: its node, and its string rounded to the heap's granules.
constexpr std::size_t PieceRoom =
    sizeof(PieceNodeObjectType) + TextObjectType::LineSize + platform::Heap::Granule;

PieceNodeObjectType* PieceOf(NodeObjectType* N) { return dynamic_cast<PieceNodeObjectType*>(N); }

NodeObjectType* FirstPieceOf(NodeObjectType* N) {
  PieceNodeObjectType* P = PieceOf(N);
  return P != nullptr ? P->First : N;
}

NodeObjectType* NextPieceOf(NodeObjectType* N) {
  PieceNodeObjectType* P = PieceOf(N);
  return P != nullptr ? P->Next : nullptr;
}

}  // namespace

const TypeDescriptor LineTextObjectType::Descriptor = MakeTypeDescriptor<LineTextObjectType>();

namespace {

// The last element when it is a piece whose line goes on.
PieceNodeObjectType* OpenPiece(const LineTextObjectType& T) {
  PieceNodeObjectType* P = PieceOf(T.LastNode());
  return P != nullptr && P->GoesOn ? P : nullptr;
}

}  // namespace

void LineTextObjectType::Add(const void* Data) {
  if (OpenPiece(*this) == nullptr) {
    TextObjectType::Add(Data);
    return;
  }
  AddPiece(Data, false);
}

void LineTextObjectType::AddGoingOn(const void* Data) { AddPiece(Data, true); }

void LineTextObjectType::AddPiece(const void* Data, bool GoesOn) {
  // What a text's Add makes sure of, and the room of a piece, which is larger than a line's.
  if (!CanModify() || !CanAdd() || Data == nullptr || !HasRoomFor(1) ||
      platform::PcHeap().MaxAvail() < PieceRoom) {
    Error();
    return;
  }
  PieceNodeObjectType* Before = OpenPiece(*this);
  auto* Node = New<PieceNodeObjectType>(
      [Data](PieceNodeObjectType& N) { return N.InitWith(Data, LineSize); });
  if (Node == nullptr) {
    Error();
    return;
  }
  LinkNewNode(Node, nullptr);
  if (!Node->IsLinked()) {
    Node->Free();
    return;
  }
  Node->First = Before != nullptr ? Before->First : Node;
  Node->Place = Before != nullptr ? static_cast<Word>(Before->Place + 1) : Word{0};
  Node->GoesOn = GoesOn;
  if (Before != nullptr) {
    Before->Next = Node;
    Before->GoesOn = false;
  }
}

ShortInt LineTextObjectType::CompareNodes(NodeObjectType* A, NodeObjectType* B) const {
  PieceNodeObjectType* PieceA = PieceOf(A);
  PieceNodeObjectType* PieceB = PieceOf(B);
  if (PieceA == nullptr && PieceB == nullptr) return TextObjectType::CompareNodes(A, B);
  NodeObjectType* LineA = FirstPieceOf(A);
  NodeObjectType* LineB = FirstPieceOf(B);
  if (LineA == LineB && PieceA != nullptr && PieceB != nullptr) {
    // Two pieces of one line: in their place, also in a descending sort.
    const bool Before = PieceA->Place < PieceB->Place;
    if (PieceA->Place == PieceB->Place) return 0;
    return static_cast<ShortInt>(Before == (Sorting != OrderDescending) ? -1 : 1);
  }
  for (NodeObjectType *X = LineA, *Y = LineB; X != nullptr || Y != nullptr;
       X = NextPieceOf(X), Y = NextPieceOf(Y)) {
    // All the characters of the line that ends first are those of the other's start.
    if (X == nullptr || Y == nullptr) return X == nullptr ? -1 : 1;
    if (const ShortInt C = TextObjectType::CompareNodes(X, Y); C != 0) return C;
  }
  // Lines of the same characters, each kept whole.
  return std::less<NodeObjectType*>{}(LineA, LineB) ? -1 : 1;
}

void LineTextObjectType::Sort(Byte Order, Byte /*Method*/) {
  Sorting = Order;
  TextObjectType::Sort(Order, SortByMerge);
  Sorting = OrderAscending;
}

bool LineTextObjectType::StartsLine(NodeObjectType* Node) {
  PieceNodeObjectType* P = PieceOf(Node);
  return P == nullptr || P->First == P;
}

NodeObjectType* LineTextObjectType::NextPiece(NodeObjectType* Node) { return NextPieceOf(Node); }

bool LineTextObjectType::IsSorted(Byte Order) const {
  Sorting = Order;
  const bool Sorted = TextObjectType::IsSorted(Order);
  Sorting = OrderAscending;
  return Sorted;
}
