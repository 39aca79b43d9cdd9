#pragma once
// StreamObjectType: the abstract byte stream through which objects are stored and loaded
// and memory blocks and collections move raw data.
//
// It builds text lines ending in CR LF, single characters, stream-to-stream copying and the
// position tests on the operations a concrete stream supplies: Read, Write, Seek, GetSize,
// LastCount, CanRead and CanWrite. Two concrete streams come with the toolbox,
// FileStreamObjectType over a host file and MemoryStreamObjectType over bytes of its own; an
// application may derive others. The base type's Read, Write, CanRead, CanWrite and Reserved are
// run-time error 211.
//
// What every concrete stream does: Read moves up to Count bytes from Position into Buf,
// advances Position by the number moved and reports it through LastCount; Write puts Count
// bytes at Position and advances it; Seek sets Position; GetSize is the length in bytes.

#include <array>

#include "core/ObjectType.h"

namespace toolbox {

// The two bytes that end every text line.
inline constexpr std::array<Byte, 2> LineEnd{0x0D, 0x0A};
// The size of the buffer CopyFrom moves bytes through.
extern Word StreamCopyBufferSize;

class StreamObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;
  // The Mode values. Whatever is neither read-only nor write-only allows both directions;
  // ReadWriteMode is the one the toolbox's own streams use for it.
  static constexpr Byte ReadOnlyMode = 0;
  static constexpr Byte WriteOnlyMode = 1;
  static constexpr Byte ReadWriteMode = 2;

  // Installs the type link only; the concrete stream sets Position and Mode.
  bool Init() { return Create(); }

  // Close, then ObjectType's Done.
  void Done() override;
  virtual void Read(void* Buf, Word Count);
  virtual void Write(const void* Buf, Word Count);
  // One line of at most 253 characters, without its CR LF. A longer line reads as an empty
  // one and the stream moves on by 2 bytes.
  virtual ShortString ReadLine();
  // The characters of S, then LineEnd.
  virtual void WriteLine(const ShortString& S);
  virtual void WriteChar(char C);
  // The next byte; 0 when there is none.
  virtual char ReadChar();
  // Count bytes from Src to this stream, through a temporary block of StreamCopyBufferSize
  // bytes. Nothing when Src is not a stream that can be read or this one is read-only.
  virtual void CopyFrom(StreamObjectType* Src, Long Count);
  // Dest's CopyFrom of this stream; Error when Dest is not a stream that can be written or
  // this one is write-only.
  virtual void CopyTo(StreamObjectType* Dest, Long Count);
  virtual void Rewind();
  virtual void Close();
  // Kept free for concrete streams; no toolbox code calls it.
  virtual void Reserved();
  virtual void Seek(Long Pos);
  // The stream's length in bytes; 0 in the base type.
  virtual Long GetSize() const;
  virtual Long GetPos() const;
  // The number of bytes the latest Read moved; 0 in the base type.
  virtual Word LastCount() const;
  virtual bool CanRead() const;
  virtual bool IsEOF() const;
  virtual bool CanWrite() const;
  virtual bool IsValidPos(Long Pos) const;
  virtual bool IsReadOnly() const;
  virtual bool IsWriteOnly() const;
  // The failure hook of CopyTo and CopyFrom; nothing in the base type.
  virtual void Error();

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  Long Position = 0;
  Byte Mode = 0;
};

}  // namespace toolbox
