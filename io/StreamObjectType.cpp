#include "io/StreamObjectType.h"

#include <algorithm>

#include "io/MemoryBlockObjectType.h"

namespace toolbox {

Word StreamCopyBufferSize = 16384;

const TypeDescriptor StreamObjectType::Descriptor = MakeTypeDescriptor<StreamObjectType>();

void StreamObjectType::Done() {
  Close();
  ObjectType::Done();
}

void StreamObjectType::Read(void* /*Buf*/, Word /*Count*/) { Abstract(); }

void StreamObjectType::Write(const void* /*Buf*/, Word /*Count*/) { Abstract(); }

ShortString StreamObjectType::ReadLine() {
  constexpr Word Window = ShortString::MaxLength;
  ShortString Line;
  Byte* Buffer = &Line.Bytes()[1];
  Read(Buffer, Window);
  // A stream that claims more than was asked for still gives at most the window.
  const Word Got = std::min(LastCount(), Window);
  Word Length = 0;
  bool Found = false;
  for (Word P = 0; P + 1 < Got; ++P) {
    if (Buffer[P] == LineEnd[0] && Buffer[P + 1] == LineEnd[1]) {
      Length = P;
      Found = true;
      break;
    }
  }
  // Without a line end a window that ends the stream is the line; any other is a line too
  // long to read, which counts as an empty line and its line end.
  if (!Found) Length = IsEOF() ? Got : 0;
  if (Length + 2 < Got) Seek(GetPos() - (Got - (Length + 2)));
  Line.SetLength(Length);
  return Line;
}

void StreamObjectType::WriteLine(const ShortString& S) {
  Write(&S.Bytes()[1], S.Length());
  Write(LineEnd.data(), static_cast<Word>(LineEnd.size()));
}

void StreamObjectType::WriteChar(char C) { Write(&C, 1); }

char StreamObjectType::ReadChar() {
  char C = 0;
  Read(&C, 1);
  return C;
}

void StreamObjectType::CopyFrom(StreamObjectType* Src, Long Count) {
  if (!IsValid(Src) || Src->IsWriteOnly() || IsReadOnly()) return;
  MemoryBlockObjectType Buffer;
  Buffer.InitSized(StreamCopyBufferSize);
  if (!Buffer.HasData()) {
    // Copying through a buffer that is not there would hand both streams a null address.
    Buffer.Done();
    Error();
    return;
  }
  Byte* Bytes = Buffer.GetPointer(0);
  Word Pass = 0;
  do {
    Pass = Count <= 0 ? 0 : static_cast<Word>(std::min<Long>(StreamCopyBufferSize, Count));
    Src->Read(Bytes, Pass);
    // Only what the source moved is passed on: a source that ran short leaves the rest of
    // the buffer as the pass before left it.
    Write(Bytes, std::min(Src->LastCount(), Pass));
    Count -= Pass;
  } while (Pass != 0);
  Buffer.Done();
}

void StreamObjectType::CopyTo(StreamObjectType* Dest, Long Count) {
  if (!IsValid(Dest) || Dest->IsReadOnly() || IsWriteOnly()) {
    Error();
    return;
  }
  Dest->CopyFrom(this, Count);
}

void StreamObjectType::Rewind() { Seek(0); }

void StreamObjectType::Close() {}

void StreamObjectType::Reserved() { Abstract(); }

void StreamObjectType::Seek(Long /*Pos*/) {}

Long StreamObjectType::GetSize() const { return 0; }

Long StreamObjectType::GetPos() const { return Position; }

Word StreamObjectType::LastCount() const { return 0; }

bool StreamObjectType::CanRead() const { Abstract(); }

bool StreamObjectType::IsEOF() const { return GetSize() <= Position; }

bool StreamObjectType::CanWrite() const { Abstract(); }

bool StreamObjectType::IsValidPos(Long Pos) const { return Pos >= 0 && Pos <= GetSize(); }

bool StreamObjectType::IsReadOnly() const { return Mode == ReadOnlyMode; }

bool StreamObjectType::IsWriteOnly() const { return Mode == WriteOnlyMode; }

void StreamObjectType::Error() {}

void StreamObjectType::Fields(FieldVisitor& V) {
  ObjectType::Fields(V);
  V(Position)(Mode);
}

}  // namespace toolbox
