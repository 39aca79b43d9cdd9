#pragma once
// MemoryStream: a concrete stream for tests that keeps its bytes in memory.
//
// It is read-write, read-only or write-only by its Mode, and can be made to fail, when it
// answers false to CanRead and CanWrite and moves nothing. It records the Count of every
// Read and Write, the bytes each Read moved, and its Error and Close calls, so tests can see
// how the toolbox drives a stream.
//
//   MemoryStream S;
//   S.InitWith("ab\r\ncd\r\n");
//   S.ReadLine();   // "ab"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "io/StreamObjectType.h"

using namespace toolbox;

class MemoryStream : public StreamObjectType {
 public:
  static const TypeDescriptor Descriptor;
  static constexpr Byte ReadWriteMode = 2;

  // An empty stream at position 0, with nothing recorded.
  bool Init(Byte NewMode = ReadWriteMode) {
    StreamObjectType::Init();
    Position = 0;
    Mode = NewMode;
    Content.clear();
    Moved = 0;
    Failing = false;
    ReadCounts.clear();
    MovedCounts.clear();
    WriteCounts.clear();
    Errors = 0;
    Closes = 0;
    return true;
  }
  // A stream holding Text, at position 0.
  bool InitWith(std::string_view Text, Byte NewMode = ReadWriteMode) {
    Init(NewMode);
    Content.assign(Text.begin(), Text.end());
    return true;
  }

  void Read(void* Buf, Word Count) override {
    ReadCounts.push_back(Count);
    Moved = 0;
    if (CanRead() && Position >= 0 && Position < GetSize())
      Moved = static_cast<Word>(std::min<Long>(Count, GetSize() - Position));
    if (Moved > 0) std::memcpy(Buf, Content.data() + Position, Moved);
    Position += Moved;
    MovedCounts.push_back(Moved);
  }
  void Write(const void* Buf, Word Count) override {
    WriteCounts.push_back(Count);
    if (!CanWrite() || Count == 0 || Position < 0) return;
    const auto End = static_cast<std::size_t>(Position) + Count;
    if (End > Content.size()) Content.resize(End);
    std::memcpy(Content.data() + Position, Buf, Count);
    Position += Count;
  }
  void Close() override { ++Closes; }
  // Positions outside the stream are taken as its nearer end.
  void Seek(Long Pos) override { Position = std::clamp<Long>(Pos, 0, GetSize()); }
  Long GetSize() const override { return static_cast<Long>(Content.size()); }
  Word LastCount() const override { return Moved; }
  bool CanRead() const override { return !Failing && Mode != WriteOnlyMode; }
  bool CanWrite() const override { return !Failing && Mode != ReadOnlyMode; }
  void Error() override { ++Errors; }

  void SetFailing(bool F) { Failing = F; }
  // Sets Position as it stands, for tests of the base type's position tests.
  void SetPosition(Long Pos) { Position = Pos; }
  std::string Text() const { return {Content.begin(), Content.end()}; }
  const std::vector<Byte>& Bytes() const { return Content; }
  bool Touched() const { return !ReadCounts.empty() || !WriteCounts.empty(); }

  std::vector<Word> ReadCounts;   // Count of each Read
  std::vector<Word> MovedCounts;  // bytes each Read moved
  std::vector<Word> WriteCounts;  // Count of each Write
  int Errors = 0;
  int Closes = 0;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }

 private:
  std::vector<Byte> Content;
  Word Moved = 0;
  bool Failing = false;
};

inline const TypeDescriptor MemoryStream::Descriptor = MakeTypeDescriptor<MemoryStream>();
