#pragma once
// CheckedStream: a stream put in front of another, passing every call on to it and noting
// whether what was asked for came and went whole.
//
// A store or load through it works on the stream behind it exactly as it would directly;
// afterwards the notes say whether a Read delivered fewer bytes than asked, whether the end
// of the stream was found while reading, whether a Read delivered nothing at all, and
// whether a Write was refused (the stream could not be written, or its position did not move
// on by the bytes written). Closing it closes nothing: the stream behind it is the caller's.
//
//   CheckedStream Checked;
//   Checked.Init(&File);
//   List.Store(&Checked);
//   if (Checked.WriteRefused()) ...

#include "io/StreamObjectType.h"

namespace toolbox {

class CheckedStream : public StreamObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // In front of Target, which must be a constructed stream; the notes start clear.
  bool Init(StreamObjectType* Target) {
    if (!IsValid(Target)) return GiveUp();
    StreamObjectType::Init();
    Behind = Target;
    Position = Target->GetPos();
    Short = Empty = EndFound = Refused = false;
    return true;
  }

  void Read(void* Buf, Word Count) override {
    Behind->Read(Buf, Count);
    const Word Moved = Behind->LastCount();
    if (Moved < Count) Short = true;
    if (Moved == 0 && Count > 0) Empty = true;
    Position = Behind->GetPos();
  }
  void Write(const void* Buf, Word Count) override {
    const Long Before = Behind->GetPos();
    if (!Behind->CanWrite()) Refused = true;
    Behind->Write(Buf, Count);
    Position = Behind->GetPos();
    if (Position != Before + Count) Refused = true;
  }
  // The stream behind stays open.
  void Close() override {}
  void Seek(Long Pos) override {
    Behind->Seek(Pos);
    Position = Behind->GetPos();
  }
  Long GetSize() const override { return Behind->GetSize(); }
  Long GetPos() const override { return Behind->GetPos(); }
  Word LastCount() const override { return Behind->LastCount(); }
  bool CanRead() const override { return Behind->CanRead(); }
  bool CanWrite() const override { return Behind->CanWrite(); }
  bool IsEOF() const override {
    const bool AtEnd = Behind->IsEOF();
    if (AtEnd) EndFound = true;
    return AtEnd;
  }
  bool IsValidPos(Long Pos) const override { return Behind->IsValidPos(Pos); }
  bool IsReadOnly() const override { return Behind->IsReadOnly(); }
  bool IsWriteOnly() const override { return Behind->IsWriteOnly(); }
  void Error() override { Behind->Error(); }

  // A Read delivered fewer bytes than it asked for.
  bool ReadShort() const { return Short; }
  // A Read delivered no byte at all.
  bool ReadNothing() const { return Empty; }
  // IsEOF answered true.
  bool EndSeen() const { return EndFound; }
  bool WriteRefused() const { return Refused; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }

 private:
  union alignas(AddressRoom) {
    StreamObjectType* Behind = nullptr;
  };
  bool Short = false;
  bool Empty = false;
  // Noted by a query: a reader asking where the end is changes nothing else.
  mutable bool EndFound = false;
  bool Refused = false;
};

inline const TypeDescriptor CheckedStream::Descriptor = MakeTypeDescriptor<CheckedStream>();

}  // namespace toolbox
