#pragma once
// FileStreamObjectType: a read-only stream over a file of the host, the concrete stream an
// application derives from the toolbox's abstract one.
//
// It reads at its position with pread, so Seek costs nothing, and owns the descriptor it is
// given: Close (and so Done) closes it once. A file may hold more or less than its size
// says (a /proc file says 0): Read goes on to where the file ends, GetSize is the size as
// far as known (the larger of the one reported and what was read, the exact one once a read
// has found the end), and IsEOF holds only where the size is known to be the file's. Writing is
// refused: CanWrite is false and Write moves nothing.
//
//   std::string Problem;
//   const int File = OpenForReading("notes.txt", Problem);
//   FileStreamObjectType S;
//   S.InitDescriptor(File);
//   S.Read(Buffer, sizeof Buffer);
//   S.Done();

#include <string>

#include "io/StreamObjectType.h"
#include "toolbox/Program.h"

class FileStreamObjectType : public StreamObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Takes Open, a descriptor open for reading, as its own, at position 0. Gives up on a
  // negative one or one that names no file it can measure.
  bool InitDescriptor(int Open);

  void Read(void* Buf, Word Count) override;
  void Write(const void* Buf, Word Count) override;
  void Close() override;
  // Positions outside the file are taken as its nearer end.
  void Seek(Long Pos) override;
  Long GetSize() const override;
  Word LastCount() const override;
  bool CanRead() const override;
  bool IsEOF() const override;
  bool CanWrite() const override;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

 private:
  int File = -1;
  Long Size = 0;
  Word Moved = 0;
  bool SizeKnown = false;  // Size is the file's: reported as more than 0, or read to the end
};

// Opens Path for reading: no shell, no terminal taken over, and only a regular file (a
// directory, a device or a pipe is refused before anything is read from it). The
// descriptor, or -1 with Problem saying why.
int OpenForReading(const char* Path, std::string& Problem);
