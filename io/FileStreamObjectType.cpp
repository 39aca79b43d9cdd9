#include "io/FileStreamObjectType.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace toolbox {

const TypeDescriptor FileStreamObjectType::Descriptor = MakeTypeDescriptor<FileStreamObjectType>();

namespace {

// The stream's positions are 32-bit: a larger file is read up to there.
constexpr Long MaxSize = std::numeric_limits<Long>::max();

int OpenFlags(Byte Mode) {
  constexpr int Always = O_CLOEXEC | O_NOCTTY;
  switch (Mode) {
    case StreamObjectType::ReadOnlyMode:
      return O_RDONLY | Always;
    case StreamObjectType::WriteOnlyMode:
      return O_WRONLY | O_CREAT | O_TRUNC | Always;
    default:
      return O_RDWR | O_CREAT | Always;
  }
}

}  // namespace

bool FileStreamObjectType::InitFile(const char* Path, Byte NewMode) {
  StreamObjectType::Init();
  File = -1;
  Size = 0;
  Moved = 0;
  SizeKnown = false;
  Failure = 0;
  Position = 0;
  Mode = NewMode;
  if (Path == nullptr || *Path == '\0') {
    Fail(ENOENT);  // what open says of an empty name
    return false;
  }
  const int Open = open(Path, OpenFlags(NewMode), 0666);
  if (Open < 0) {
    Fail(errno);
    return false;
  }
  struct stat Info {};
  if (fstat(Open, &Info) != 0 || S_ISDIR(Info.st_mode)) {
    // A directory opens for reading, but it is no stream of bytes.
    Fail(S_ISDIR(Info.st_mode) ? EISDIR : errno);
    close(Open);
    return false;
  }
  File = Open;
  Size = static_cast<Long>(std::clamp<off_t>(Info.st_size, 0, MaxSize));
  // A file just emptied holds nothing; one that reports no size may still hold bytes.
  SizeKnown = Size > 0 || NewMode == WriteOnlyMode;
  return true;
}

bool FileStreamObjectType::InitDescriptor(int Open, Byte NewMode) {
  StreamObjectType::Init();
  struct stat Info {};
  if (Open < 0 || fstat(Open, &Info) != 0) return GiveUp();
  File = Open;
  Size = static_cast<Long>(std::clamp<off_t>(Info.st_size, 0, MaxSize));
  // A file that reports no size may still hold bytes (those of /proc do): its end is where
  // reading finds it.
  SizeKnown = Size > 0;
  Position = 0;
  Mode = NewMode;
  Moved = 0;
  Failure = 0;
  return true;
}

void FileStreamObjectType::Read(void* Buf, Word Count) {
  Moved = 0;
  if (!CanRead() || Count == 0 || Position < 0) return;
  if (Buf == nullptr) {
    Fail(EINVAL);
    return;
  }
  // Whatever size the file reported, reading goes on to its end, up to the last position
  // a stream can have.
  const auto Want = static_cast<std::size_t>(std::min<Long>(Count, MaxSize - Position));
  auto* Into = static_cast<char*>(Buf);
  std::size_t Got = 0;
  bool Ended = Want == 0 && Position == MaxSize;
  // A read may be cut short (a signal, a slow file system): it goes on until the count is
  // met, the file ends or it fails.
  while (Got < Want) {
    const ssize_t N =
        pread(File, Into + Got, Want - Got, static_cast<off_t>(Position) + static_cast<off_t>(Got));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Fail(errno);
    Ended = N == 0;
    if (N <= 0) break;
    Got += static_cast<std::size_t>(N);
  }
  Moved = static_cast<Word>(Got);
  Position += Moved;
  // What was read is the file's as far as known; where it ended, its size is exact.
  if (Ended) {
    Size = Position;
    SizeKnown = true;
  } else {
    Size = std::max(Size, Position);
  }
}

void FileStreamObjectType::Write(const void* Buf, Word Count) {
  if (!CanWrite() || Count == 0 || Position < 0) return;
  if (Buf == nullptr) {
    Fail(EINVAL);
    return;
  }
  // Bytes written to a file that has been removed reach nothing anyone can open.
  struct stat Info {};
  if (fstat(File, &Info) != 0 || Info.st_nlink == 0) {
    Fail(Info.st_nlink == 0 ? ENOENT : errno);
    return;
  }
  const auto Want = static_cast<std::size_t>(std::min<Long>(Count, MaxSize - Position));
  const auto* From = static_cast<const char*>(Buf);
  std::size_t Put = 0;
  while (Put < Want) {
    const ssize_t N = pwrite(File, From + Put, Want - Put,
                             static_cast<off_t>(Position) + static_cast<off_t>(Put));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      // A write that moves nothing without saying why is the disk's being full.
      Fail(N < 0 ? errno : ENOSPC);
      break;
    }
    Put += static_cast<std::size_t>(N);
  }
  // The position stands after what reached the file, so a short write shows in it too.
  Position += static_cast<Long>(Put);
  Size = std::max(Size, Position);
  if (Put > 0) SizeKnown = true;
  if (Put == Want && Want < Count) Fail(EFBIG);
}

void FileStreamObjectType::Close() {
  if (File < 0) return;
  if (Mode != ReadOnlyMode) {
    struct stat Info {};
    if (fstat(File, &Info) == 0 && Info.st_nlink == 0) Fail(ENOENT);
  }
  // Closing may be where the host reports a write it could not finish; after EINTR the
  // descriptor is gone all the same.
  if (close(File) != 0 && errno != EINTR) Fail(errno);
  File = -1;
}

void FileStreamObjectType::Seek(Long Pos) { Position = std::clamp<Long>(Pos, 0, Size); }

Long FileStreamObjectType::GetSize() const { return Size; }

bool FileStreamObjectType::IsEOF() const { return SizeKnown && Position >= Size; }

Word FileStreamObjectType::LastCount() const { return Moved; }

bool FileStreamObjectType::CanRead() const {
  return File >= 0 && Failure == 0 && Mode != WriteOnlyMode;
}

bool FileStreamObjectType::CanWrite() const {
  return File >= 0 && Failure == 0 && Mode != ReadOnlyMode;
}

void FileStreamObjectType::Error() { Fail(EINVAL); }

void FileStreamObjectType::Fail(int Code) {
  if (Failure == 0) Failure = Code != 0 ? Code : EIO;
}

void FileStreamObjectType::Fields(FieldVisitor& V) {
  StreamObjectType::Fields(V);
  V(File)(Size)(Moved)(SizeKnown)(Failure);
}

int OpenForReading(const char* Path, std::string& Problem) {
  if (Path == nullptr || *Path == '\0') {
    Problem = std::strerror(ENOENT);  // what open says of an empty name
    return -1;
  }
  // Non-blocking, so that opening a pipe with no writer cannot hang before it is refused.
  const int File = open(Path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (File < 0) {
    Problem = std::strerror(errno);
    return -1;
  }
  struct stat Info {};
  if (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    // The system's wording: strerror's for a directory, in its style for the rest.
    Problem = S_ISDIR(Info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
    close(File);
    return -1;
  }
  const int Flags = fcntl(File, F_GETFL);
  if (Flags >= 0) fcntl(File, F_SETFL, Flags & ~O_NONBLOCK);
  return File;
}

}  // namespace toolbox
