// Every container stored to the toolbox's own streams and loaded back from them: through a
// host file, written and read again, and through a stream of heap memory; and a store to a
// full disk, which is the file stream's error.

#include <unistd.h>

#include <cerrno>
#include <string>

#include "containers/ContainersUnit.h"
#include "io/FileStreamObjectType.h"
#include "io/MemoryStreamObjectType.h"
#include "tests/containers/CollectionMakers.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

namespace {

// Runs each test below once for every type in Kinds. SetUp fills C with three elements, a test
// stores it to a stream, and ExpectLoadsBack reads it into a fresh T. CollectionMaker hides how
// the kinds differ in setting up, loading and element form.
template <class T>
class StreamRoundTrip : public ContainerTest {
 protected:
  using Maker = CollectionMaker<T>;

  void SetUp() override {
    ASSERT_TRUE(Maker::Make(C, 16, 8));
    for (const std::uint64_t V : {30u, 10u, 20u}) {
      const auto E = ElementOf(V);
      C.Add(E.data());
    }
    ASSERT_EQ(C.Count(), 3);
    // The process id keeps test processes that run side by side from writing to the same file.
    Path = testing::TempDir() + "stream_round_trip_" + std::to_string(getpid()) + ".bin";
  }
  void TearDown() override {
    C.Done();
    // Tests that never create the file come here too; unlink then just fails, and its result is
    // ignored.
    unlink(Path.c_str());
  }

  static std::vector<Byte> ElementOf(std::uint64_t V) {
    // A maker with its own ElementOf decides the element's bytes; the other kinds get the eight
    // bytes of E8. The choice is made at compile time, so a maker without that member still
    // compiles.
    if constexpr (requires { Maker::ElementOf(V); }) {
      return Maker::ElementOf(V);
    } else {
      const Element8 E = E8(V);
      return {E.begin(), E.end()};
    }
  }
  // Loads a T from S and checks it against C, bytes and equality.
  void ExpectLoadsBack(StreamObjectType& S) {
    T Back;
    ASSERT_TRUE(Maker::Load(Back, &S));
    EXPECT_TRUE(Back.IsEqual(&C));
    EXPECT_EQ(Stored(Back), Stored(C));
    Back.Done();
  }

  T C;
  std::string Path;
};

using Kinds =
    testing::Types<ArrayListObjectType, VirtualListObjectType, PointerListObjectType,
                   PriorityQueueListObjectType, HashTableObjectType, StructureObjectType,
                   LinkedListObjectType, TextObjectType, StackObjectType, QueueObjectType>;
TYPED_TEST_SUITE(StreamRoundTrip, Kinds);

TYPED_TEST(StreamRoundTrip, stored_to_a_file_and_loaded_from_it_is_equal) {
  FileStreamObjectType Out;
  // The fixture is a base that depends on the type parameter, so its members are found only
  // through this-> or a qualified name.
  ASSERT_TRUE(Out.InitFile(this->Path.c_str(), StreamObjectType::WriteOnlyMode));
  this->C.Store(&Out);
  Out.Close();
  EXPECT_EQ(Out.ErrorCode(), 0);
  // The size must still be readable after Close, and it is compared with what the same container
  // stores in memory.
  const Long Written = Out.GetSize();
  Out.Done();
  EXPECT_EQ(static_cast<std::size_t>(Written), ContainerTest::Stored(this->C).size());

  FileStreamObjectType In;
  ASSERT_TRUE(In.InitFile(this->Path.c_str(), StreamObjectType::ReadOnlyMode));
  this->ExpectLoadsBack(In);
  EXPECT_EQ(In.ErrorCode(), 0);
  In.Done();
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(StreamRoundTrip, stored_to_a_file_read_and_written_and_loaded_from_it_is_equal) {
  FileStreamObjectType Both;
  ASSERT_TRUE(Both.InitFile(this->Path.c_str(), StreamObjectType::ReadWriteMode));
  this->C.Store(&Both);
  // Storing leaves the position at the end, so without going back the load would find nothing to
  // read.
  Both.Seek(0);
  this->ExpectLoadsBack(Both);
  EXPECT_EQ(Both.ErrorCode(), 0);
  Both.Done();
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(StreamRoundTrip, stored_to_memory_and_loaded_from_it_is_equal) {
  MemoryStreamObjectType S;
  ASSERT_TRUE(S.Init());
  this->C.Store(&S);
  EXPECT_EQ(S.ErrorCode(), 0);
  const std::vector<Byte> Bytes = ContainerTest::Stored(this->C);
  // The sizes have to agree before the bytes are compared as a range.
  ASSERT_EQ(static_cast<std::size_t>(S.GetSize()), Bytes.size());
  EXPECT_EQ(std::vector<Byte>(S.Bytes(), S.Bytes() + S.GetSize()), Bytes);
  S.Seek(0);
  this->ExpectLoadsBack(S);
  S.Done();
  EXPECT_FALSE(ContainerError);
}

TYPED_TEST(StreamRoundTrip, stored_to_a_full_disk_is_the_streams_error) {
  FileStreamObjectType Full;
  // On Linux this device opens normally and answers every write with ENOSPC, so the failure comes
  // from storing and not from InitFile.
  ASSERT_TRUE(Full.InitFile("/dev/full", StreamObjectType::WriteOnlyMode));
  this->C.Store(&Full);
  EXPECT_EQ(Full.ErrorCode(), ENOSPC);
  // The error sticks: after the failed store the stream no longer counts as writable.
  EXPECT_FALSE(Full.CanWrite());
  Full.Done();
}

}  // namespace
