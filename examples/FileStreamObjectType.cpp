#include "examples/FileStreamObjectType.h"
#include "toolbox/Program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

const TypeDescriptor FileStreamObjectType::Descriptor = MakeTypeDescriptor<FileStreamObjectType>();

namespace {

// The stream's positions are 32-bit: a larger file is read up to there.
constexpr Long MaxSize = std::numeric_limits<Long>::max();

}  // namespace

bool FileStreamObjectType::InitDescriptor(int Open) {
  StreamObjectType::Init();
  struct stat Info {};
  if (Open < 0 || fstat(Open, &Info) != 0) return GiveUp();
  File = Open;
  Size = static_cast<Long>(std::clamp<off_t>(Info.st_size, 0, MaxSize));
  // A file that reports no size may still hold bytes (those of /proc do): its end is where
  // reading finds it.
  SizeKnown = Size > 0;
  Position = 0;
  Mode = ReadOnlyMode;
  Moved = 0;
  return true;
}

void FileStreamObjectType::Read(void* Buf, Word Count) {
  Moved = 0;
  if (!CanRead() || Buf == nullptr || Position < 0) return;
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

void FileStreamObjectType::Write(const void* /*Buf*/, Word /*Count*/) {}

void FileStreamObjectType::Close() {
  if (File >= 0) close(File);
  File = -1;
}

void FileStreamObjectType::Seek(Long Pos) { Position = std::clamp<Long>(Pos, 0, Size); }

Long FileStreamObjectType::GetSize() const { return Size; }

bool FileStreamObjectType::IsEOF() const { return SizeKnown && Position >= Size; }

Word FileStreamObjectType::LastCount() const { return Moved; }

bool FileStreamObjectType::CanRead() const { return File >= 0; }

bool FileStreamObjectType::CanWrite() const { return false; }

void FileStreamObjectType::Fields(FieldVisitor& V) {
  StreamObjectType::Fields(V);
  V(File)(Size)(Moved)(SizeKnown);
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
