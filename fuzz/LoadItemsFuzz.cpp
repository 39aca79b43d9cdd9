// LoadItems and LoadItemList from arbitrary bytes into a container of every kind.
//
// Input: the kind (byte mod 10: array list, virtual list, pointer list, structure, linked
// list, stack, queue, text, priority queue, hash table), the element size (1 to 16; a text's
// is its own), the capacity (0 to 63) of the array family, the priority queue and the hash
// table, the grow step of the virtual and pointer lists and the hash table (0 to 7), how many
// elements are there before (up to the capacity), the structure's order (byte mod 4: in
// stream order, reversed, ascending by key, descending by key; a stack and a queue keep
// their own), then the call: byte mod 2 is LoadItems with the count in the next byte, or
// LoadItemList; the rest is the stream.
//
// Whatever the bytes, the elements there before are kept, the new ones are whole elements
// of the stream (a text's, its lines) no more than asked for, placed as the container
// places them (in order, at the front, by key, or, for the hash table, each key once),
// loading stops short only where the container cannot take another or the stream ends, the
// error flag is set exactly when it took fewer elements than the count (for LoadItems, only
// where the stream did not end between two elements), the stream ended inside the count, or
// a text's last line taken ran into the end of the stream without its line end (a line end
// cut after its CR is no part of the line; a hash table may also refuse a key read twice),
// the stream is left right after the last element taken (or at its end, when it ended inside
// the next one), and every linked structure is consistent.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "fuzz/FuzzSupport.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

enum Kind { Array, Virtual, Pointers, Structure, Linked, Stack, Queue, Text, Priority, Hash };

// The elements in the order the container's walks meet them: positions 1..Count, for the
// pointer list and the hash table every position holding an item, for the linked ones the
// chain from the front; a text's as the strings they hold.
std::vector<std::string> Elements(const CollectionObjectType& C, int K) {
  std::vector<std::string> E;
  if (K >= Structure && K <= Text) {
    const auto& L = static_cast<const StructureObjectType&>(C);
    if (!L.IsReady()) return E;
    for (NodeObjectType* N = L.FirstNode(); L.IsElementNode(N) && E.size() < 0x10000;
         N = N->GetNext()) {
      const auto* P = static_cast<const char*>(N->GetPointer(0));
      const Word Size = N->HasData() ? N->GetSize() : Word{0};
      if (K == Text) {
        // A length byte, then the characters.
        const std::size_t Length = P == nullptr || Size == 0
                                       ? 0
                                       : std::min<std::size_t>(static_cast<Byte>(P[0]), Size - 1u);
        E.emplace_back(Length == 0 ? "" : std::string(P + 1, Length));
      } else {
        E.emplace_back(P == nullptr ? "" : std::string(P, Size));
      }
    }
    return E;
  }
  const bool Scattered = K == Pointers || K == Hash;
  const Word Last = Scattered ? C.Capacity() : C.Count();
  for (Word I = 1; I <= Last && I != 0; ++I) {
    if (const void* P = C.GetPointer(I)) E.emplace_back(static_cast<const char*>(P), C.GetSize(I));
  }
  return E;
}

// The lines a text reads from Bytes at From on: each up to its CR LF, which it passes over,
// or, with no CR LF in the next 257 bytes, the next 255 bytes (or the rest, when shorter).
// End[i] is where line i leaves the stream; Cut[i] whether it ran into the end of the
// stream without its CR LF.
std::vector<std::string> TextLines(const std::string& Bytes, std::size_t From,
                                   std::vector<std::size_t>& End, std::vector<bool>& Cut) {
  std::vector<std::string> L;
  std::size_t P = From;
  while (P < Bytes.size()) {
    const std::string Window = Bytes.substr(P, 257);
    const std::size_t CR = Window.find("\r\n");
    if (CR != std::string::npos) {
      L.push_back(Window.substr(0, CR));
      P += CR + 2;
      Cut.push_back(false);
    } else if (P + Window.size() == Bytes.size() && Window.size() <= 256 && Window.back() == '\r') {
      // The stream ends on a CR after at most 255 characters: a line end cut before its LF.
      L.push_back(Window.substr(0, Window.size() - 1));
      P = Bytes.size();
      Cut.push_back(true);
    } else {
      L.push_back(Window.substr(0, 255));
      P += L.back().size();
      Cut.push_back(P == Bytes.size());
    }
    End.push_back(P);
  }
  return L;
}

// The key of an element of a structure ordered by its whole bytes, as the container
// compares them: byte by byte, a shorter element first among equal bytes.
bool KeyLess(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    return static_cast<Byte>(X) < static_cast<Byte>(Y);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzMachine Machine;
  FuzzInput In(Data, Size);
  const int K = In.TakeByte() % 10;
  const auto SizeByte = static_cast<Word>(1 + In.TakeByte() % 16);
  const auto Room = static_cast<Word>(In.TakeByte() % 64);
  const auto Step = static_cast<Word>(In.TakeByte() % 8);
  const Word Before = In.TakeByte();
  const int Order = In.TakeByte() % 4;
  const bool ListForm = In.TakeByte() % 2 == 1;
  const Word Asked = ListForm ? 0 : In.TakeByte();

  ArrayListObjectType ArrayC;
  VirtualListObjectType VirtualC;
  PointerListObjectType PointersC;
  StructureObjectType StructureC;
  LinkedListObjectType LinkedC;
  StackObjectType StackC;
  QueueObjectType QueueC;
  TextObjectType TextC;
  PriorityQueueListObjectType PriorityC;
  HashTableObjectType HashC;
  CollectionObjectType* C = nullptr;
  StructureObjectType* Chain = nullptr;
  switch (K) {
    case Array:
      Require(ArrayC.Init(Room, SizeByte), "a small array list is made");
      C = &ArrayC;
      break;
    case Virtual:
      Require(VirtualC.Init(Room, Step, SizeByte), "a small virtual list is made");
      C = &VirtualC;
      break;
    case Pointers:
      Require(PointersC.Init(Room, Step, SizeByte), "a small pointer list is made");
      C = &PointersC;
      break;
    case Structure:
      Require(StructureC.Init(SizeByte), "a structure is made");
      Chain = &StructureC;
      break;
    case Linked:
      Require(LinkedC.Init(SizeByte), "a linked list is made");
      Chain = &LinkedC;
      break;
    case Stack:
      Require(StackC.Init(SizeByte), "a stack is made");
      Chain = &StackC;
      break;
    case Queue:
      Require(QueueC.Init(SizeByte), "a queue is made");
      Chain = &QueueC;
      break;
    case Text:
      Require(TextC.Init(), "a text is made");
      Chain = &TextC;
      break;
    case Priority:
      Require(PriorityC.Init(Room, SizeByte), "a small priority queue is made");
      C = &PriorityC;
      break;
    default:
      // Below 3 positions (the grow step's, for capacity 0) the table gives up and stays not
      // ready.
      Require(HashC.Init(Room, Step, SizeByte) ==
                  ((Room == 0 ? Step : Room) >= HashTableObjectType::MinimumCapacity),
              "a hash table of 3 positions or more is made");
      C = &HashC;
      break;
  }
  if (Chain != nullptr) {
    C = Chain;
    if (K == Structure || K == Linked) {
      StructureSettings& Set = *Chain->GetSettings();
      Set.AddAtEnd = Order == 0 ? 1 : 0;
      Set.OrderMode = Order < 2 ? StructureObjectType::Unordered
                                : static_cast<Byte>(Order == 2 ? OrderAscending : OrderDescending);
      Set.HalvingInsert = static_cast<Byte>(Step % 2);
    }
  }
  const Word ElementSize = K == Text ? TextObjectType::LineSize : SizeByte;
  const bool Ordered =
      Chain != nullptr && Chain->GetSettings()->OrderMode != StructureObjectType::Unordered;
  const bool AtFront = Chain != nullptr && !Ordered && Chain->GetSettings()->AddAtEnd == 0;

  std::string Filler(ElementSize, '\0');
  for (Word I = 0; I < Before && C->CanAdd(); ++I) {
    if (K == Text) {
      const ShortString Line(std::string(1 + I % 7, static_cast<char>('a' + I % 26)));
      C->Add(&Line);
    } else {
      Filler[0] = static_cast<char>(I);
      C->Add(Filler.data());
    }
  }
  const std::vector<std::string> Old = Elements(*C, K);
  const bool Ready = C->IsReady();

  const std::string Bytes(In.Rest());
  MemoryStream S;
  S.InitWith(Bytes);
  ContainerError = false;
  // The count LoadItemList reads: bytes the stream does not deliver keep the current count's.
  std::size_t Start = 0;
  Word N = Asked;
  if (ListForm) {
    const Word Current = C->Count();
    const auto Low = static_cast<Byte>(Bytes.size() > 0 ? Bytes[0] : (Current & 0xFF));
    const auto High = static_cast<Byte>(Bytes.size() > 1 ? Bytes[1] : (Current >> 8));
    N = static_cast<Word>(Low | High << 8);
    Start = std::min<std::size_t>(2, Bytes.size());
    C->LoadItemList(&S);
  } else {
    C->LoadItems(&S, N);
  }
  if (Chain != nullptr) Require(Chain->IsConsistent(), "the chain is consistent after loading");

  // What the stream offers, element by element, and where each one leaves it.
  std::vector<std::string> Offered;
  std::vector<std::size_t> EndOf;
  std::vector<bool> CutOff;
  if (K == Text) {
    Offered = TextLines(Bytes, Start, EndOf, CutOff);
  } else {
    for (std::size_t P = Start; P + ElementSize <= Bytes.size(); P += ElementSize) {
      Offered.push_back(Bytes.substr(P, ElementSize));
      EndOf.push_back(P + ElementSize);
    }
  }
  const auto Pos = static_cast<std::size_t>(S.GetPos());
  // How many elements the load read from the stream.
  const std::size_t Read =
      static_cast<std::size_t>(std::upper_bound(EndOf.begin(), EndOf.end(), Pos) - EndOf.begin());
  const std::vector<std::string> Taken(Offered.begin(),
                                       Offered.begin() + static_cast<std::ptrdiff_t>(Read));

  const std::vector<std::string> New = Elements(*C, K);
  Require(C->Count() == New.size(), "Count is the number of elements");
  Require(Read <= N, "no more elements than asked for");
  Require(Ready || (New.empty() && ContainerError), "a container that is not ready takes nothing");
  Require(
      !Ready || Pos == (Read == 0 ? Start : EndOf[Read - 1]) ||
          (S.IsEOF() && K != Text && Bytes.size() - Pos < ElementSize && Read == Offered.size()),
      "the stream stands right after the last element taken");
  if (K == Hash) {
    // Each key once: the old ones kept, each new one a key read, a key already there not again.
    std::set<std::string> Keys(New.begin(), New.end());
    Require(Keys.size() == New.size(), "no key twice");
    for (const auto& E : Old) Require(Keys.count(E) == 1, "the keys there before are kept");
    std::set<std::string> Allowed(Old.begin(), Old.end());
    Allowed.insert(Taken.begin(), Taken.end());
    for (const auto& E : New) Require(Allowed.count(E) == 1, "each new key is one read");
  } else {
    std::vector<std::string> Expected;
    if (AtFront) {
      Expected = Taken;
      std::reverse(Expected.begin(), Expected.end());
      Expected.insert(Expected.end(), Old.begin(), Old.end());
    } else {
      Expected = Old;
      Expected.insert(Expected.end(), Taken.begin(), Taken.end());
    }
    if (Ordered) {
      const bool Descending = Chain->GetSettings()->OrderMode == OrderDescending;
      for (std::size_t I = 1; I < New.size(); ++I)
        Require(Descending ? !KeyLess(New[I - 1], New[I]) : !KeyLess(New[I], New[I - 1]),
                "an ordered structure keeps its key order");
      std::vector<std::string> A = New;
      std::sort(A.begin(), A.end());
      std::sort(Expected.begin(), Expected.end());
      Require(A == Expected, "the elements before and the ones read, each once");
    } else {
      Require(New == Expected, "the elements before, and the ones read where they go, in order");
    }
  }
  if (Ready && Read < N && Read < Offered.size()) {
    Require(!C->CanAdd() || K == Hash,
            "loading stops short only where the container cannot take another");
  }
  if (Ready) {
    // A load short of its count, for want of room or of stream, or one whose stream ended
    // inside the count or inside the last line taken, must never pass for a whole one; a
    // load of up to the caller's count may end where the stream ends between elements.
    const bool CountCut = ListForm && Bytes.size() < 2;
    const bool LineCut = K == Text && Read > 0 && CutOff[Read - 1];
    const bool EndedBetween = !ListForm && (Read == 0 ? Start : EndOf[Read - 1]) == Bytes.size();
    const bool Short = (Read < N && !EndedBetween) || CountCut || LineCut;
    Require(!Short || ContainerError, "a load that ends short of the stored form reports it");
    Require(Short || !ContainerError || K == Hash, "a whole load reports nothing");
  }

  S.Done();
  C->Done();
  return 0;
}
