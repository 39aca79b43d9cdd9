#pragma once
// MemoryNodeObjectType: a node whose element is any number of bytes, kept in an embedded
// memory block.
//
// It adds to NodeObjectType the block and the data operations on it; comparison and printing
// are the element's. An empty block means no data. New data of the size already held is
// written over the old bytes, so a fixed-size element is replaced without allocating; data
// of another size goes into a new buffer, and the old one is given back only once the new
// one holds the bytes, so a refusal of the heap leaves the old data (MemoryBlockError).
//
//   MemoryNodeObjectType N;
//   N.InitWith(&Value, sizeof Value);
//   N.GetData(&Copy);
//   N.Done();

#include "containers/NodeObjectType.h"
#include "io/MemoryBlockObjectType.h"

namespace toolbox {

class MemoryNodeObjectType : public NodeObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Constructors: unlinked, with an empty block; InitWith then SetData(Data, Size).
  bool Init();
  bool InitWith(const void* Data, Word Size);

  // For the containers' hot paths: what New<MemoryNodeObjectType> with InitWith(Data, Size)
  // makes, made directly, the node's storage and then its buffer taken from the heap as
  // those take them. Without its bytes (Size 0, or a buffer the heap cannot give) the node
  // is given back, MemoryBlockError is set as SetData sets it, and the answer is null.
  static MemoryNodeObjectType* MakeHolding(const void* Data, Word Size);
  // Free for a node of exactly this type, done directly: out of its chain, the buffer given
  // back, then the node's storage, in the order Free gives them back.
  void FreeExactly();
  // The bytes without the calls through the table: GetSize and GetPointer(0).
  Word HeldSize() const { return Block.HeldSize(); }
  Byte* HeldData() const { return Block.HeldData(); }

  // Slots 6 to 14.
  // Size bytes from Data. Refused, with MemoryBlockError and the old data kept, for a Size
  // of 0 or a buffer the heap cannot give. A null Data leaves the node without data, with
  // MemoryBlockError.
  void SetData(const void* Data, Word Size) override;
  // All the bytes to Dest; nothing written without data.
  void GetData(void* Dest) const override;
  void FreeData() override;
  // Between memory nodes the two buffers change hands, which never needs the heap; with
  // another kind of element, that element's exchange.
  void Swap(ElementObjectType* Other) override;
  // Byte Offset, up to GetSize (the end); null without data.
  void* GetPointer(Word Offset) const override;
  Word GetSize() const override;
  bool HasData() const override;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  MemoryBlockObjectType Block;
};

}  // namespace toolbox
