#pragma once
// MemoryBlockObjectType: one buffer of heap storage of up to 65535 bytes, with bounds-tested
// copying in and out, zero-filling, and reading or writing the whole buffer from or to a
// stream.
//
// Every allocation is preceded by a free-memory test (CanAllocate), so a block that cannot
// get its storage is left empty instead of stopping the program. Refused operations set the
// unit-wide MemoryBlockError instead of answering an error.
//
//   MemoryBlockObjectType B;
//   B.InitSized(100);
//   B.PutData(Text, 5, 0);
//   B.Done();

#include "core/ObjectType.h"

namespace toolbox {

class StreamObjectType;

// Set by a memory block's Error; for the application, nothing in the toolbox reads it.
extern bool MemoryBlockError;
// When true, a memory block's Error does nothing.
extern bool MemoryBlockErrorsOff;

class MemoryBlockObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Constructors. InitLike, InitCopy and InitAlias give up when Other is not a constructed
  // block.
  bool Init();
  bool InitSized(Word NewSize);
  // A block of Other's size; the contents are not copied.
  bool InitLike(MemoryBlockObjectType* Other);
  // A buffer of its own holding a copy of Other's bytes.
  bool InitCopy(MemoryBlockObjectType* Other);
  // Other's buffer itself: both blocks refer to it, and the caller decides which one gives
  // it back (the other is abandoned without Done).
  bool InitAlias(MemoryBlockObjectType* Other);
  // InitSized, then Count bytes from Buf at offset 0, in one pass: the copied bytes are not
  // zeroed first. Count is at most NewSize.
  bool InitHolding(const void* Buf, Word Count, Word NewSize);

  // Gives the buffer back.
  void Done() override;
  // A new buffer of NewSize zero bytes when CanAllocate(NewSize); Size becomes NewSize in
  // every case. A buffer already held is given back first.
  virtual void Allocate(Word NewSize);
  virtual void Release();
  virtual void ZeroFill();
  // Count bytes from Buf to byte Offset; an empty block first gets a buffer of Count bytes.
  virtual void PutData(const void* Buf, Word Count, Word Offset);
  // Count bytes from byte Offset to Buf.
  virtual void GetData(void* Buf, Word Count, Word Offset) const;
  // The whole buffer from S, which must be readable.
  virtual void ReadFrom(StreamObjectType* S);
  // The whole buffer to S, which must be writable.
  virtual void WriteTo(StreamObjectType* S);
  // Byte Offset of the buffer, Offset up to Size (the end); null for an empty block.
  virtual Byte* GetPointer(Word Offset) const;
  virtual Word GetSize() const;
  virtual void Error();

  bool HasData() const { return Data != nullptr && Size > 0; }
  // GetSize and GetPointer(0) without the call through the table, for the hot paths of the
  // containers that keep their elements in a block.
  Word HeldSize() const { return HasData() ? Size : Word{0}; }
  Byte* HeldData() const { return HasData() ? Data : nullptr; }
  // The heap's largest free block takes NewSize bytes rounded up to the next multiple of 8
  // above it: 0 needs 8, 10 needs 16, 16 needs 24.
  static bool CanAllocate(Word NewSize);
  // PutData on Dest with this block's bytes at offset 0.
  void CopyTo(MemoryBlockObjectType* Dest);
  // Create, then what PutData(Buf, Count, 0) does to the empty block, for the containers'
  // hot paths: the same buffer from the heap when CanAllocate(Count), but filled by the copy
  // alone, never zero-filled first. False, with Size Count and no buffer (as Allocate leaves
  // it), when the heap cannot give it or Count is 0; the caller reports the refusal. Only on
  // storage whose fields are null, as a new block's are.
  bool CreateHolding(const void* Buf, Word Count);

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  union alignas(AddressRoom) {
    Byte* Data = nullptr;
  };
  Word Size = 0;
};

}  // namespace toolbox
