#pragma once
// FileStreamObjectType: a stream over a file of the host, to read, to write or both.
//
// It reads and writes at its position with pread and pwrite, unbuffered, so Seek costs
// nothing and a host failure is known at the call that met it. A file may hold more or
// less than its size says (a /proc file says 0): Read goes on to where the file ends,
// GetSize is the size as far as known (the larger of the one reported and what was read or
// written, the exact one once a read has found the end), and IsEOF holds only where the size
// is known to be the file's.
//
// A host error (a full disk, a failed read, a file removed while open for writing, an open
// the host refused) is the stream's error: ErrorCode answers the host's errno of the first
// one, and from then on CanRead and CanWrite are false and Read and Write move nothing,
// until ClearError. Error, the failure hook of CopyFrom and CopyTo, makes a refused copy the
// stream's error too (EINVAL where none came before). Close (and so Done) closes the
// descriptor once; what closing reports, and a file open for writing that has been removed
// by then, is recorded as well, so ErrorCode after Close says whether the bytes reached it.
//
//   FileStreamObjectType File;
//   File.InitFile("scores.dat", StreamObjectType::WriteOnlyMode);   // created or emptied
//   List.Store(&File);
//   File.Close();
//   if (File.ErrorCode() != 0) std::fprintf(stderr, "%s\n", std::strerror(File.ErrorCode()));
//   File.Done();

#include <string>

#include "io/StreamObjectType.h"

namespace toolbox {

class FileStreamObjectType : public StreamObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Opens the host file at Path at position 0: ReadOnlyMode an existing file to read,
  // WriteOnlyMode to write, created where missing and emptied where not, ReadWriteMode both
  // ways, created where missing and kept as it is. Answers whether the host opened it; the
  // stream is constructed either way (ended with Done), and one the host refused has its
  // reason in ErrorCode and can be neither read nor written.
  bool InitFile(const char* Path, Byte NewMode);
  // Takes Open, a descriptor open in the way NewMode says, as its own, at position 0. Gives
  // up on a negative one or one that names no file it can measure.
  bool InitDescriptor(int Open, Byte NewMode = ReadOnlyMode);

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
  void Error() override;

  // The host's errno of the stream's first error; 0 while it has none.
  int ErrorCode() const { return Failure; }
  // Forgets the error, so that an open stream can be read and written again.
  void ClearError() { Failure = 0; }

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

 private:
  void Fail(int Code);

  int File = -1;
  Long Size = 0;
  Word Moved = 0;
  bool SizeKnown = false;  // Size is the file's: reported as more than 0, or read to the end
  int Failure = 0;
};

// Opens Path for reading: no shell, no terminal taken over, and only a regular file (a
// directory, a device or a pipe is refused before anything is read from it). The
// descriptor, for InitDescriptor, or -1 with Problem saying why in the system's words.
int OpenForReading(const char* Path, std::string& Problem);

}  // namespace toolbox
