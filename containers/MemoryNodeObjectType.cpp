#include "containers/MemoryNodeObjectType.h"

#include "containers/internal/FastPath.h"

namespace toolbox {

// The direct making and freeing stand for these, as this type inherits them.
static_assert(KeepsSlots<NodeObjectType, slot::Done, slot::Free, slot::Unlink, slot::GetNext,
                         slot::GetPrev>::In<MemoryNodeObjectType>);

const TypeDescriptor MemoryNodeObjectType::Descriptor = MakeTypeDescriptor<MemoryNodeObjectType>();

bool MemoryNodeObjectType::Init() {
  // The node's Init has cleared every field, the block's among them: the block needs only
  // its type link.
  NodeObjectType::Init();
  Block.Create();
  return true;
}

bool MemoryNodeObjectType::InitWith(const void* Data, Word Size) {
  Init();
  SetData(Data, Size);
  return true;
}

MemoryNodeObjectType* MemoryNodeObjectType::MakeHolding(const void* Data, Word Size) {
  void* Storage = platform::PcHeap().Allocate(sizeof(MemoryNodeObjectType));
  // Every field starts null or 0, as Init clears them; the links are the two types' own.
  auto* N = ::new (Storage) MemoryNodeObjectType;
  N->SetTypeLink(&Descriptor);
  if (Data == nullptr || !N->Block.CreateHolding(Data, Size)) {
    N->Block.Error();
    N->MemoryNodeObjectType::~MemoryNodeObjectType();
    platform::PcHeap().Release(Storage, sizeof(MemoryNodeObjectType));
    return nullptr;
  }
  return N;
}

void MemoryNodeObjectType::FreeExactly() {
  UnlinkByLinks();
  // Unlinking has moved the chains' stamp for the release too. The bytes and then the node
  // go back to the heap, in one step when the bytes lie right after the node, as they do
  // when the two were taken one after the other.
  Byte* const Data = Block.HeldData();
  const Word Size = Block.HeldSize();
  this->MemoryNodeObjectType::~MemoryNodeObjectType();
  platform::PcHeap().ReleasePair(this, sizeof(MemoryNodeObjectType), Data, Size);
}

void MemoryNodeObjectType::SetData(const void* Data, Word Size) {
  if (Data == nullptr) {
    // Nothing to copy from: the node is left without data, and the block reports it.
    FreeData();
    Block.Error();
    return;
  }
  if (Block.HasData() && Block.GetSize() == Size) {
    Block.PutData(Data, Size, 0);
    return;
  }
  // The new bytes go into a buffer of their own first: Data may lie in the old buffer, and
  // a refusal must not cost the old bytes.
  // A new block starts without a buffer and with size 0, the fields Init would clear.
  MemoryBlockObjectType Fresh;
  Fresh.Create();
  Fresh.PutData(Data, Size, 0);
  if (!Fresh.HasData()) {
    Fresh.Done();
    return;
  }
  if (Block.HasData()) Block.Done();
  // The block takes over the fresh buffer; Fresh is left without Done.
  Block.InitAlias(&Fresh);
}

void MemoryNodeObjectType::GetData(void* Dest) const {
  if (Block.HasData()) Block.GetData(Dest, Block.GetSize(), 0);
}

void MemoryNodeObjectType::FreeData() {
  if (Block.HasData()) Block.Done();
}

void MemoryNodeObjectType::Swap(ElementObjectType* Other) {
  if (!IsValid(Other) || Other == this) return;
  auto* Node = dynamic_cast<MemoryNodeObjectType*>(Other);
  if (Node == nullptr) {
    // The other kind knows how it takes bytes; the exchange is the same from either side.
    Other->Swap(this);
    return;
  }
  MemoryBlockObjectType Mine;
  Mine.InitAlias(&Block);
  Block.InitAlias(&Node->Block);
  Node->Block.InitAlias(&Mine);
}

void* MemoryNodeObjectType::GetPointer(Word Offset) const { return Block.GetPointer(Offset); }

Word MemoryNodeObjectType::GetSize() const { return Block.GetSize(); }

bool MemoryNodeObjectType::HasData() const { return Block.HasData(); }

void MemoryNodeObjectType::Fields(FieldVisitor& V) {
  NodeObjectType::Fields(V);
  V(Block);
}

}  // namespace toolbox
