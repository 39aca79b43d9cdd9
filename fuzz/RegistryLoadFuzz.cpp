// Loads one registered type by id through its registration record from arbitrary bytes.
//
// The first two bytes (little-endian) pick the record: the one with that id when there is
// one, else the record at that index (modulo their number) in the registry's order. The
// rest is the stream. An object that loads is stored; unless its Store refuses it (and then
// writes nothing), the stored bytes must load back, be read to their end, give an object
// equal to the first through the table (for an object equal to itself) and store again as
// the same bytes. A hash table comes back with the same keys, which may sit at other
// positions of their probe sequences, so it stores again the same sizes and as many bytes,
// the keys perhaps in another order. The stored bytes cut short at a sample of lengths load
// as no object or with the error flag set, unless what is left still gives the whole object
// (a text's 255-character last line without its LF), or, for a pointer list or hash table,
// which take their item size from the length of the rest, smaller items of an equal count.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "containers/CollectionObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/PointerListObjectType.h"
#include "core/RegisterObjectType.h"
#include "fuzz/FuzzSupport.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

RegistrationRecordType* PickRecord(std::uint16_t Pick) {
  std::size_t Records = 0;
  for (RegistrationRecordType* R = TypeRegistry.FirstRecord; R != nullptr; R = R->NextRecord) {
    if (R->Id == Pick) return R;
    ++Records;
  }
  if (Records == 0) return nullptr;
  RegistrationRecordType* R = TypeRegistry.FirstRecord;
  for (std::size_t I = Pick % Records; I > 0 && R != nullptr; --I) R = R->NextRecord;
  return R;
}

std::vector<Byte> Stored(const RegistrationRecordType& Rec, ObjectType* P, bool& Refused) {
  ContainerError = false;
  MemoryStream Out;
  Out.Init();
  Rec.Store(P, &Out);
  Refused = ContainerError;
  std::vector<Byte> Bytes = Out.Bytes();
  Out.Done();
  return Bytes;
}

// Loads each of a sample of the proper prefixes of the stored form First of P.
void CutShort(const RegistrationRecordType& Rec, ObjectType* P, const std::vector<Byte>& First) {
  if (P == nullptr) return;
  const bool SizedByLength = dynamic_cast<PointerListObjectType*>(P) != nullptr;
  const std::size_t Count =
      First.size() >= 6 ? std::size_t{First[4]} | std::size_t{First[5]} << 8 : 0;
  std::vector<std::size_t> Cuts;
  for (std::size_t L = 0; L < First.size() && L < 40; ++L) Cuts.push_back(L);
  for (std::size_t Back = 1; Back <= 3 && Back <= First.size(); ++Back)
    Cuts.push_back(First.size() - Back);
  Cuts.push_back(First.size() / 2);
  for (const std::size_t L : Cuts) {
    if (L >= First.size()) continue;
    MemoryStream Cut;
    Cut.InitWith(std::string_view(reinterpret_cast<const char*>(First.data()), L));
    ContainerError = false;
    ObjectType* Q = Rec.Load(&Cut);
    const bool Reported = ContainerError;
    const bool Divides = SizedByLength && L >= 6 && Count > 0 && (L - 6) % Count == 0;
    Require(Q == nullptr || Reported || Divides || (P->IsEqual(P) && Q->IsEqual(P)),
            "a stored form cut short loads as no object or reports it");
    if (Q != nullptr) Q->Free();
    Cut.Done();
  }
}

void RoundTrip(const RegistrationRecordType& Rec, ObjectType* P) {
  if (auto* C = dynamic_cast<CollectionObjectType*>(P); C != nullptr && C->IsReady())
    Require(P->IsEqual(P), "a ready collection equals itself");
  bool Refused = false;
  const std::vector<Byte> First = Stored(Rec, P, Refused);
  if (Refused) {
    Require(First.empty(), "a refused Store writes nothing");
    return;
  }
  MemoryStream Again;
  Again.InitWith(std::string_view(reinterpret_cast<const char*>(First.data()), First.size()));
  ContainerError = false;
  ObjectType* Q = Rec.Load(&Again);
  const bool LoadError = ContainerError;
  Require(Q != nullptr, "what was stored loads back");
  Require(Again.IsEOF(), "loading reads the stored form to its end");
  Require(Q->TypeLink() == Rec.TypeLink, "the object loaded back is of the record's type");
  auto* const T = dynamic_cast<HashTableObjectType*>(P);
  if (T != nullptr && T->IsReady()) {
    // A table places each key loaded by its hash in the order the stored form lists them,
    // so a key may come back at another position of its probe sequence: the same set of
    // keys is what comes back.
    auto* U = dynamic_cast<HashTableObjectType*>(Q);
    Require(U != nullptr && U->IsReady() && U->Capacity() == T->Capacity(),
            "the table loaded back has the capacity stored");
    // Every key of a loaded table lies on its own probe sequence, so every key comes back:
    // a key whose sequence is full when it is read takes a position by moving others.
    Require(U->Count() == T->Count() && !LoadError, "the table loaded back has the count stored");
    for (Word I = 1; I <= U->Capacity() && I != 0; ++I)
      if (const void* K = U->GetPointer(I))
        Require(T->IndexOf(K) != 0, "no key comes back that was not stored");
    for (Word I = 1; I <= T->Capacity() && I != 0; ++I)
      if (const void* K = T->GetPointer(I)) Require(U->IndexOf(K) != 0, "every key comes back");
  } else if (P->IsEqual(P)) {
    Require(P->IsEqual(Q), "the object loaded back equals the one stored");
    Require(Q->IsEqual(P), "equality holds both ways");
  }
  bool RefusedAgain = false;
  const std::vector<Byte> Second = Stored(Rec, Q, RefusedAgain);
  if (T != nullptr)
    Require(!RefusedAgain && Second.size() == First.size() &&
                std::equal(First.begin(),
                           First.begin() + std::min<std::ptrdiff_t>(
                                               4, static_cast<std::ptrdiff_t>(First.size())),
                           Second.begin()),
            "the table loaded back stores the same sizes and as many bytes");
  else
    Require(!RefusedAgain && Second == First, "the object loaded back stores the same bytes");
  Q->Free();
  Again.Done();
  CutShort(Rec, P, First);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzMachine Machine;
  FuzzInput In(Data, Size);
  RegistrationRecordType* Rec = PickRecord(In.TakeWord());
  Require(Rec != nullptr && Rec->Load != nullptr && Rec->Store != nullptr,
          "the registry holds records with a loader and a Store");
  MemoryStream S;
  S.InitWith(In.Rest());
  if (ObjectType* P = Rec->Load(&S)) {
    Require(ObjectType::IsValid(P), "a loaded object is constructed");
    Require(P->TypeLink() == Rec->TypeLink, "a loaded object is of the record's type");
    Require(S.GetPos() <= S.GetSize(), "loading stays inside the stream");
    RoundTrip(*Rec, P);
    P->Free();
  }
  S.Done();
  return 0;
}
