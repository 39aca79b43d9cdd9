#pragma once
// MemoryStreamObjectType: a stream over bytes of its own, which grow as it is written.
//
// Its bytes are one block of the PC's heap, like every other object's storage, so a program
// sees the stream take its memory and a heap too full to grow it is a refusal, never the end
// of the program: a Write that does not fit moves nothing, leaves the stream exactly as it
// was and is the stream's error (ErrorCode ENOMEM). The block grows by doubling, so writing
// a stream byte by byte copies each byte a few times at most; while it grows, the old and the
// new block are held together. Beyond the heap's largest free block it cannot grow.
//
// From an error on, CanRead and CanWrite are false and Read and Write move nothing, until
// ClearError; Error, the failure hook of CopyFrom and CopyTo, makes a refused copy the
// stream's error too (EINVAL). Close keeps the bytes; Done gives them back.
//
//   MemoryStreamObjectType S;
//   S.Init();                     // empty, to read and write
//   List.Store(&S);
//   S.Seek(0);
//   auto* Back = TypeRegistry.Load(&S);
//   S.Done();

#include "io/StreamObjectType.h"

namespace toolbox {

class MemoryStreamObjectType : public StreamObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // An empty stream at position 0, read and written as NewMode says.
  bool Init(Byte NewMode = ReadWriteMode);
  // A stream holding a copy of the Count bytes at Buf, at position 0. Gives up, holding
  // nothing, when Buf is null with a Count or the heap cannot take them.
  bool InitHolding(const void* Buf, Long Count, Byte NewMode = ReadWriteMode);

  // Gives the bytes back, then StreamObjectType's Done.
  void Done() override;
  void Read(void* Buf, Word Count) override;
  void Write(const void* Buf, Word Count) override;
  // Positions outside the stream are taken as its nearer end.
  void Seek(Long Pos) override;
  Long GetSize() const override;
  Word LastCount() const override;
  bool CanRead() const override;
  bool CanWrite() const override;
  void Error() override;

  // The stream's bytes, GetSize of them; null while it holds none.
  const Byte* Bytes() const { return Size > 0 ? Data : nullptr; }
  // The heap bytes its block takes.
  Long Capacity() const { return Room; }
  // The errno of the stream's first error (ENOMEM, EINVAL); 0 while it has none.
  int ErrorCode() const { return Failure; }
  // Forgets the error, so that the stream can be read and written again.
  void ClearError() { Failure = 0; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

 private:
  // Room for at least Needed bytes, the bytes held kept; false, with nothing changed, when
  // the heap cannot give it.
  bool Reserve(Long Needed);
  void Fail(int Code);

  union alignas(AddressRoom) {
    Byte* Data = nullptr;
  };
  Long Size = 0;
  Long Room = 0;
  Word Moved = 0;
  int Failure = 0;
};

}  // namespace toolbox
