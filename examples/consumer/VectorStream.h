#pragma once
// VectorStream: a stream of the consumer's own, keeping its bytes in memory (the toolbox has
// no concrete stream; a program derives its own from the abstract one). It names the
// toolbox's types as toolbox:: does, so it stands in any program.

#include <toolbox/io/StreamObjectType.h>

#include <algorithm>
#include <cstring>
#include <vector>

class VectorStream : public toolbox::StreamObjectType {
  using Byte = toolbox::Byte;
  using Long = toolbox::Long;
  using Word = toolbox::Word;

 public:
  static const toolbox::TypeDescriptor Descriptor;

  bool Init() {
    StreamObjectType::Init();
    Position = 0;
    Mode = 2;  // read and write
    return true;
  }
  void Read(void* Buf, Word Count) override {
    Moved = 0;
    if (Position < GetSize())
      Moved = static_cast<Word>(std::min<Long>(Count, GetSize() - Position));
    std::memcpy(Buf, Bytes.data() + Position, Moved);
    Position += Moved;
  }
  void Write(const void* Buf, Word Count) override {
    const auto End = static_cast<std::size_t>(Position) + Count;
    if (End > Bytes.size()) Bytes.resize(End);
    std::memcpy(Bytes.data() + Position, Buf, Count);
    Position += Count;
  }
  void Seek(Long Pos) override { Position = std::clamp<Long>(Pos, 0, GetSize()); }
  Long GetSize() const override { return static_cast<Long>(Bytes.size()); }
  Word LastCount() const override { return Moved; }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }

 protected:
  const toolbox::TypeDescriptor& OwnDescriptor() const override { return Descriptor; }

 private:
  std::vector<Byte> Bytes;
  Word Moved = 0;
};

inline const toolbox::TypeDescriptor VectorStream::Descriptor =
    toolbox::MakeTypeDescriptor<VectorStream>();
