// LoadItems and LoadItemList from arbitrary bytes into a list of the array family.
//
// Input: the kind (byte mod 3: array list, virtual list, pointer list), the element size
// (1 to 16), the capacity (0 to 63), the grow step of the virtual and pointer lists (0 to
// 7), how many elements are there before (up to the capacity), then the call: byte mod 2 is
// LoadItems with the count in the next byte, or LoadItemList; the rest is the stream.
//
// Whatever the bytes, the elements there before are kept, the new ones are whole elements
// of the stream in order and no more than asked for, loading stops short only where the list
// cannot take another, and the stream is left right after the last element taken (or at its
// end, when it ended inside the next one).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "fuzz/FuzzSupport.h"
#include "tests/io/MemoryStream.h"

namespace {

// The elements in the order the list's walks meet them: positions 1..Count, or for the
// pointer list every position holding an item.
std::vector<std::string> Elements(const CollectionObjectType& C, bool Scattered) {
  std::vector<std::string> E;
  const Word Last = Scattered ? C.Capacity() : C.Count();
  for (Word I = 1; I <= Last && I != 0; ++I) {
    if (const void* P = C.GetPointer(I)) E.emplace_back(static_cast<const char*>(P), C.GetSize(I));
  }
  return E;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzMachine Machine;
  FuzzInput In(Data, Size);
  const int Kind = In.TakeByte() % 3;
  const auto ElementSize = static_cast<Word>(1 + In.TakeByte() % 16);
  const auto Room = static_cast<Word>(In.TakeByte() % 64);
  const auto Step = static_cast<Word>(In.TakeByte() % 8);
  const Word Before = In.TakeByte();
  const bool ListForm = In.TakeByte() % 2 == 1;
  const Word Asked = ListForm ? 0 : In.TakeByte();

  ArrayListObjectType Array;
  VirtualListObjectType Virtual;
  PointerListObjectType Pointers;
  CollectionObjectType* C = nullptr;
  if (Kind == 0) {
    Require(Array.Init(Room, ElementSize), "a small array list is made");
    C = &Array;
  } else if (Kind == 1) {
    Require(Virtual.Init(Room, Step, ElementSize), "a small virtual list is made");
    C = &Virtual;
  } else {
    Require(Pointers.Init(Room, Step, ElementSize), "a small pointer list is made");
    C = &Pointers;
  }
  const bool Scattered = Kind == 2;
  std::string Filler(ElementSize, '\0');
  for (Word I = 0; I < Before && C->CanAdd(); ++I) {
    Filler[0] = static_cast<char>(I);
    C->Add(Filler.data());
  }
  const std::vector<std::string> Old = Elements(*C, Scattered);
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

  const std::vector<std::string> New = Elements(*C, Scattered);
  Require(New.size() >= Old.size() && std::equal(Old.begin(), Old.end(), New.begin()),
          "the elements there before are kept, in their order");
  const std::size_t Taken = New.size() - Old.size();
  Require(Taken <= N, "no more elements than asked for");
  Require(Ready || (Taken == 0 && ContainerError), "a list that is not ready takes nothing");
  for (std::size_t K = 0; K < Taken; ++K)
    Require(New[Old.size() + K] == Bytes.substr(Start + K * ElementSize, ElementSize),
            "each new element is the stream's next whole element");
  const std::size_t Whole = (Bytes.size() - Start) / ElementSize;
  if (Ready && Taken < N && Taken < Whole)
    Require(!C->CanAdd(), "loading stops short only where the list cannot take another");
  const std::size_t After = Start + Taken * ElementSize;
  Require(!Ready || static_cast<std::size_t>(S.GetPos()) == After ||
              (S.IsEOF() && Bytes.size() - After < ElementSize),
          "the stream stands right after the last element taken");
  Require(C->Count() == New.size(), "Count is the number of elements");

  S.Done();
  C->Done();
  return 0;
}
