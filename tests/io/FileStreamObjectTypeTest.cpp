// The stream over a host file: how each mode opens, what each mode refuses, reading and
// writing at the position, and each host error as the stream's error: an open refused, a full
// disk, a read that fails, a file removed or cut short underneath, a refused copy.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "io/FileStreamObjectType.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// Gives each test one scratch path, named after the process id so that test processes running side
// by side do not share it. Tests look at the file through plain host calls, apart from the stream,
// to see what really reached the disk.
class FileStreamObjectTypeTest : public OnMachine {
 protected:
  void SetUp() override {
    Path = testing::TempDir() + "file_stream_" + std::to_string(getpid()) + ".txt";
    // A file left behind by an aborted run would spoil the tests that need it missing.
    unlink(Path.c_str());
  }
  void TearDown() override { unlink(Path.c_str()); }

  // Returns void because ASSERT_GE leaves the function with a plain return. A failed open
  // therefore ends Put, not the test that called it.
  void Put(const std::string& Text) const {
    const int F = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(F, 0);
    EXPECT_EQ(write(F, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
    close(F);
  }
  // A missing file gives the same empty text as an empty one; Exists tells them apart.
  std::string Held() const {
    std::string Text;
    const int F = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (F < 0) return Text;
    char Buffer[256];
    ssize_t N = 0;
    while ((N = read(F, Buffer, sizeof Buffer)) > 0)
      Text.append(Buffer, static_cast<std::size_t>(N));
    close(F);
    return Text;
  }
  bool Exists() const { return access(Path.c_str(), F_OK) == 0; }
  // The next Count bytes of S as text.
  static std::string ReadOf(FileStreamObjectType& S, Word Count) {
    // The string is cut to LastCount after the read, so a short read gives a shorter text and a
    // refused one an empty text, never the padding.
    std::string Got(Count, '\0');
    S.Read(Got.data(), Count);
    Got.resize(S.LastCount());
    return Got;
  }

  std::string Path;
};

TEST_F(FileStreamObjectTypeTest, each_mode_opens_a_missing_and_a_present_file_as_it_says) {
  struct Case {
    const char* Name;
    Byte Mode;
    bool Present;  // the file holds "abc" before
    bool Opens;
    Long Size;          // GetSize after opening
    const char* After;  // the file's bytes after opening; null: no file
    bool CanRead;
    bool CanWrite;
  };
  // Write-only empties a present file as it opens, read-write keeps its bytes, and both create a
  // missing one. Read-only creates nothing, which makes its missing file the single case that
  // fails.
  const Case Cases[] = {
      {"read-only, missing", StreamObjectType::ReadOnlyMode, false, false, 0, nullptr, false,
       false},
      {"read-only, present", StreamObjectType::ReadOnlyMode, true, true, 3, "abc", true, false},
      {"write-only, missing", StreamObjectType::WriteOnlyMode, false, true, 0, "", false, true},
      {"write-only, present", StreamObjectType::WriteOnlyMode, true, true, 0, "", false, true},
      {"read-write, missing", StreamObjectType::ReadWriteMode, false, true, 0, "", true, true},
      {"read-write, present", StreamObjectType::ReadWriteMode, true, true, 3, "abc", true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    unlink(Path.c_str());
    if (C.Present) Put("abc");
    FileStreamObjectType S;
    EXPECT_EQ(S.InitFile(Path.c_str(), C.Mode), C.Opens);
    EXPECT_EQ(S.ErrorCode(), C.Opens ? 0 : ENOENT);
    EXPECT_EQ(S.GetSize(), C.Size);
    EXPECT_EQ(S.GetPos(), 0);
    EXPECT_EQ(S.CanRead(), C.CanRead);
    EXPECT_EQ(S.CanWrite(), C.CanWrite);
    EXPECT_EQ(S.IsReadOnly(), C.Mode == StreamObjectType::ReadOnlyMode);
    EXPECT_EQ(S.IsWriteOnly(), C.Mode == StreamObjectType::WriteOnlyMode);
    S.Done();
    // Checked after Done, so the bytes compared are those the closed stream leaves. The null case
    // needs Exists because Held would return an empty text either way.
    if (C.After == nullptr) {
      EXPECT_FALSE(Exists());
    } else {
      EXPECT_EQ(Held(), C.After);
    }
  }
}

TEST_F(FileStreamObjectTypeTest, an_open_the_host_refuses_is_the_streams_error_in_its_words) {
  const std::string Directory = testing::TempDir();
  // The parent directory does not exist, so even a mode that creates files cannot open this one.
  const std::string Under = Path + ".missing/file";
  struct Case {
    const char* Name;
    const char* Path;
    Byte Mode;
    int Code;
  };
  // The host alone would let a directory be opened for reading, so EISDIR in that case comes from
  // a check within InitFile. A null name gets the same code as an empty one.
  const Case Cases[] = {
      {"no name", nullptr, StreamObjectType::ReadOnlyMode, ENOENT},
      {"an empty name", "", StreamObjectType::WriteOnlyMode, ENOENT},
      {"a directory to read", Directory.c_str(), StreamObjectType::ReadOnlyMode, EISDIR},
      {"a directory to write", Directory.c_str(), StreamObjectType::WriteOnlyMode, EISDIR},
      {"in a missing directory", Under.c_str(), StreamObjectType::WriteOnlyMode, ENOENT},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    FileStreamObjectType S;
    EXPECT_FALSE(S.InitFile(C.Path, C.Mode));
    EXPECT_EQ(S.ErrorCode(), C.Code);
    EXPECT_FALSE(S.CanRead());
    EXPECT_FALSE(S.CanWrite());
    // A marker byte: a Read on the failed stream must leave the caller's buffer as it was, not
    // merely report a count of 0.
    char B = 'x';
    S.Read(&B, 1);
    EXPECT_EQ(S.LastCount(), 0);
    EXPECT_EQ(B, 'x');
    S.Write("a", 1);
    EXPECT_EQ(S.GetPos(), 0);
    S.Done();
  }
}

TEST_F(FileStreamObjectTypeTest, written_bytes_are_read_back_where_they_were_put) {
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::ReadWriteMode));
  S.WriteLine(ShortString("first"));
  S.WriteLine(ShortString("second"));
  // Each line is followed by CR and LF: 5 + 2 for the first and 6 + 2 for the second make 15.
  EXPECT_EQ(S.GetPos(), 15);
  EXPECT_EQ(S.GetSize(), 15);
  EXPECT_TRUE(S.IsEOF());
  // Position 2 holds the r of "first", counted from 0. The later Rewind is needed because the
  // write leaves the position at 3.
  S.Seek(2);
  S.Write("R", 1);  // over a byte: the size stays
  EXPECT_EQ(S.GetSize(), 15);
  S.Rewind();
  EXPECT_EQ(S.ReadLine(), ShortString("fiRst"));
  EXPECT_EQ(S.ReadLine(), ShortString("second"));
  EXPECT_TRUE(S.IsEOF());
  EXPECT_EQ(ReadOf(S, 10), "");
  S.Done();
  EXPECT_EQ(Held(), "fiRst\r\nsecond\r\n");
}

TEST_F(FileStreamObjectTypeTest, each_mode_refuses_the_other_direction_and_changes_nothing) {
  Put("abc");
  FileStreamObjectType In;
  ASSERT_TRUE(In.InitFile(Path.c_str(), StreamObjectType::ReadOnlyMode));
  In.Write("xyz", 3);
  EXPECT_EQ(In.GetPos(), 0);
  // A call against the mode is ignored without an error, so the stream stays usable and the read
  // below still works. Null pointers are treated differently: they set EINVAL.
  EXPECT_EQ(In.ErrorCode(), 0);
  EXPECT_EQ(ReadOf(In, 3), "abc");
  In.Done();
  EXPECT_EQ(Held(), "abc");

  FileStreamObjectType Out;
  ASSERT_TRUE(Out.InitFile(Path.c_str(), StreamObjectType::WriteOnlyMode));
  Out.Write("xyz", 3);
  // Back to the start, so that the empty read is due to the mode and not to standing at the end.
  Out.Seek(0);
  EXPECT_EQ(ReadOf(Out, 3), "");
  EXPECT_EQ(Out.GetPos(), 0);
  EXPECT_EQ(Out.ErrorCode(), 0);
  Out.Done();
  EXPECT_EQ(Held(), "xyz");
}

TEST_F(FileStreamObjectTypeTest, positions_outside_the_file_are_its_nearer_end) {
  Put("abcdef");
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::ReadOnlyMode));
  S.Seek(-5);
  EXPECT_EQ(S.GetPos(), 0);
  S.Seek(100);
  EXPECT_EQ(S.GetPos(), 6);
  EXPECT_TRUE(S.IsEOF());
  S.Seek(4);
  // Ten bytes are asked for at position 4 of 6, so two arrive and LastCount is 2.
  EXPECT_EQ(ReadOf(S, 10), "ef");
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_full_disk_is_the_streams_error_and_stops_it_until_cleared) {
  FileStreamObjectType S;
  // On Linux this device opens normally and refuses writes with ENOSPC, a full disk without having
  // to fill one.
  ASSERT_TRUE(S.InitFile("/dev/full", StreamObjectType::WriteOnlyMode));
  EXPECT_TRUE(S.CanWrite());
  S.Write("abc", 3);
  // The error is there as soon as Write returns, so the bytes are handed to the host at once and
  // do not wait in a buffer for Close.
  EXPECT_EQ(S.ErrorCode(), ENOSPC);
  EXPECT_EQ(S.GetPos(), 0);  // nothing reached the disk
  EXPECT_FALSE(S.CanWrite());
  S.WriteLine(ShortString("more"));  // moves nothing: the first error stays
  EXPECT_EQ(S.ErrorCode(), ENOSPC);
  EXPECT_EQ(S.GetPos(), 0);
  S.ClearError();
  EXPECT_TRUE(S.CanWrite());
  // ClearError lifts the stop but cures nothing: this write reaches the device again and fails
  // afresh.
  S.WriteChar('x');
  EXPECT_EQ(S.ErrorCode(), ENOSPC);
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_file_removed_while_open_for_writing_is_the_streams_error) {
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::WriteOnlyMode));
  S.Write("abc", 3);
  ASSERT_EQ(unlink(Path.c_str()), 0);
  // The host would accept a write to a file whose name is gone, so ENOENT has to come from the
  // stream's own look at the file. The position stays at 3, counting the first write and not this
  // one.
  S.Write("def", 3);
  EXPECT_EQ(S.ErrorCode(), ENOENT);
  EXPECT_EQ(S.GetPos(), 3);
  EXPECT_FALSE(S.CanWrite());
  S.Done();
  EXPECT_FALSE(Exists());
}

TEST_F(FileStreamObjectTypeTest, a_file_removed_after_the_last_write_is_told_by_close) {
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::ReadWriteMode));
  S.Write("abc", 3);
  EXPECT_EQ(S.ErrorCode(), 0);
  ASSERT_EQ(unlink(Path.c_str()), 0);
  // Nothing is written after the removal, so Close is the first call that can notice it. Without a
  // check there the written bytes would vanish with no error.
  S.Close();
  EXPECT_EQ(S.ErrorCode(), ENOENT);
  EXPECT_FALSE(S.CanRead());
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_file_removed_while_open_for_reading_reads_on_as_it_was) {
  // The host keeps a removed file's bytes for whoever holds it open: nothing is lost.
  Put("ab\r\ncd\r\n");
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::ReadOnlyMode));
  ASSERT_EQ(unlink(Path.c_str()), 0);
  EXPECT_EQ(S.ReadLine(), ShortString("ab"));
  EXPECT_EQ(S.ReadLine(), ShortString("cd"));
  EXPECT_TRUE(S.IsEOF());
  // No error here, unlike the read-write stream above: this one wrote nothing that could be lost.
  S.Close();
  EXPECT_EQ(S.ErrorCode(), 0);
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_file_cut_short_underneath_ends_where_it_now_ends) {
  Put("abcdefgh");
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::ReadOnlyMode));
  EXPECT_EQ(ReadOf(S, 2), "ab");
  ASSERT_EQ(truncate(Path.c_str(), 4), 0);
  // The stream stands at 2 and the file now ends at 4, so two of the ten bytes arrive. GetSize
  // then follows the file and no longer gives the 8 it had on opening.
  EXPECT_EQ(ReadOf(S, 10), "cd");
  EXPECT_EQ(S.GetSize(), 4);
  EXPECT_TRUE(S.IsEOF());
  EXPECT_EQ(S.ErrorCode(), 0);
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_read_the_host_refuses_is_the_streams_error) {
  // A directory opens for reading, but reading it fails.
  const int Directory = open(testing::TempDir().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Directory, 0);
  FileStreamObjectType S;
  // InitFile turns a directory away, so a descriptor opened beforehand is the way to a stream that
  // opens and then fails to read.
  ASSERT_TRUE(S.InitDescriptor(Directory));
  EXPECT_EQ(ReadOf(S, 4), "");
  EXPECT_EQ(S.ErrorCode(), EISDIR);
  EXPECT_FALSE(S.CanRead());
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_file_that_reports_no_size_is_read_to_its_end) {
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitFile("/proc/self/status", StreamObjectType::ReadOnlyMode));
  EXPECT_EQ(S.GetSize(), 0);
  // The host reports size 0 for this file though it has text. Comparing position with size would
  // call it finished at once, so the end counts as reached only after a read has found nothing.
  EXPECT_FALSE(S.IsEOF());
  std::string All;
  // An empty part ends the loop, not one under 100 bytes, since a short read need not be the last.
  // The size grows with what was read and finally equals it.
  for (std::string Part = ReadOf(S, 100); !Part.empty(); Part = ReadOf(S, 100)) All += Part;
  EXPECT_NE(All.find("Name:"), std::string::npos);
  EXPECT_TRUE(S.IsEOF());
  EXPECT_EQ(S.GetSize(), static_cast<Long>(All.size()));
  EXPECT_EQ(S.ErrorCode(), 0);
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, a_refused_call_is_the_streams_error_and_changes_nothing) {
  struct Case {
    const char* Name;
    void (*Refused)(FileStreamObjectType&);
  };
  const Case Cases[] = {
      {"a copy to no stream", [](FileStreamObjectType& S) { S.CopyTo(nullptr, 10); }},
      {"a read to nowhere", [](FileStreamObjectType& S) { S.Read(nullptr, 3); }},
      {"a write from nowhere", [](FileStreamObjectType& S) { S.Write(nullptr, 3); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Put("abcdef");
    FileStreamObjectType S;
    ASSERT_TRUE(S.InitFile(Path.c_str(), StreamObjectType::ReadWriteMode));
    // Away from 0, so that a position wrongly reset by the refused call would be seen.
    S.Seek(2);
    C.Refused(S);
    EXPECT_EQ(S.ErrorCode(), EINVAL);
    EXPECT_EQ(S.GetPos(), 2);
    // One bad argument stops both directions until ClearError, after which reading goes on from
    // the same place.
    EXPECT_FALSE(S.CanRead());
    EXPECT_FALSE(S.CanWrite());
    S.ClearError();
    EXPECT_EQ(ReadOf(S, 2), "cd");
    S.Done();
    EXPECT_EQ(Held(), "abcdef");
  }
}

TEST_F(FileStreamObjectTypeTest, a_descriptor_is_taken_as_given_and_closed_once) {
  FileStreamObjectType Refused;
  EXPECT_FALSE(Refused.InitDescriptor(-1));
  // A refused descriptor leaves no constructed object, so Refused gets no Done.
  EXPECT_FALSE(ObjectType::IsValid(&Refused));

  Put("abc");
  const int Open = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Open, 0);
  FileStreamObjectType S;
  ASSERT_TRUE(S.InitDescriptor(Open));
  EXPECT_EQ(ReadOf(S, 3), "abc");
  S.Close();
  EXPECT_FALSE(S.CanRead());
  EXPECT_EQ(fcntl(Open, F_GETFD), -1);  // closed by the stream
  // This matters because the host may by now have given the same number to another file, which a
  // repeated close would shut.
  S.Close();                            // a second Close does nothing
  EXPECT_EQ(S.ErrorCode(), 0);
  S.Done();
}

TEST_F(FileStreamObjectTypeTest, open_for_reading_takes_only_a_regular_file) {
  Put("abc");
  std::string Problem;
  // On success the descriptor belongs to the caller, who has to close it; on failure the result is
  // -1 and Problem holds the reason.
  const int File = OpenForReading(Path.c_str(), Problem);
  ASSERT_GE(File, 0);
  close(File);
  struct Case {
    const char* Name;
    // A std::string and not a pointer, because some paths are built as temporaries that would be
    // gone before the loop reads them.
    std::string Path;
    const char* Problem;
  };
  const Case Cases[] = {
      {"empty", "", "No such file or directory"},
      {"missing", Path + ".missing", "No such file or directory"},
      {"a directory", testing::TempDir(), "Is a directory"},
      {"a device", "/dev/null", "Not a regular file"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cleared so that the text of the case before cannot pass for this one's.
    Problem.clear();
    EXPECT_EQ(OpenForReading(C.Path.c_str(), Problem), -1);
    EXPECT_EQ(Problem, C.Problem);
  }
}

}  // namespace
