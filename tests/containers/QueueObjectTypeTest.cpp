/*
 * Exercises a queue built on a linked structure, where elements go in at the front of the links
 * and are handed out from the far end. The fixture's helpers feed single bytes through Enqueue and
 * collect them through Dequeue, while Letters shows what is left along the links. The tests share
 * the ContainerError flag, which they clear by hand where a check needs a fresh value, and the
 * toolbox heap, whose block count shows whether anything was left behind. Later tests take a queue
 * through a stream and a registration record, then repeat adding and loading with a growing amount
 * of free heap.
 */
#include "containers/QueueObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/RegistrationRecordType.h"
#include "tests/containers/LinkedFixture.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

class QueueTest : public LinkedFixture {
 protected:
  // Each call gets the address of a one-byte loop variable, so the queue must have been set up
  // with Init(1) and has to copy the byte before the variable goes.
  static void EnqueueAll(QueueObjectType& Q, std::string_view Letters) {
    for (const char C : Letters) Q.Enqueue(&C);
  }
  // Count Dequeues, each handed-out byte in turn.
  static std::string DequeueTimes(QueueObjectType& Q, int Count) {
    std::string Out;
    for (int I = 0; I < Count; ++I) {
      // A refused Dequeue leaves the dash in place, so four calls on a queue of ABC read as ABC-.
      char C = '-';
      Q.Dequeue(&C);
      Out += C;
    }
    return Out;
  }
};

}  // namespace

TEST_F(QueueTest, a_new_queue_adds_at_the_front_checks_indexes_strictly_and_is_not_circular) {
  QueueObjectType Q;
  ASSERT_TRUE(Q.Init(4));
  EXPECT_EQ(Q.TypeName(), ShortString("QueueObjectType"));
  EXPECT_FALSE(Q.CanSort());
  EXPECT_FALSE(Q.Circular);
  // The size given to Init shows up as 04 00, low byte first.
  EXPECT_EQ(SettingsBytes(Q), "00 00 00 01 00 04 00 01 02"_hex);
  // Both fields are moved off their defaults first, so that the checks after SetDefaults show the
  // queue's own flag being reset along with the structure's settings.
  Q.Circular = true;
  Q.GetSettings()->LazyIndexCheck = 1;
  Q.SetDefaults();
  EXPECT_FALSE(Q.Circular) << "SetDefaults is the queue's";
  EXPECT_EQ(SettingsBytes(Q), "00 00 00 01 00 04 00 01 02"_hex);
  Q.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(QueueTest, dequeue_hands_out_the_oldest_first) {
  struct Case {
    const char* Name;
    bool Circular;
    std::string_view Queued;
    int Dequeues;
    std::string_view Out;
    std::string_view Left;  // along the links, newest first
    bool Error;
  };
  // A circular queue puts what it hands out back at the front. From links CBA the five calls give
  // ACB, BAC, CBA, ACB and BAC, hence ABCAB handed out and BAC left. With nothing queued there is
  // nothing to put back, so the call is an error, circular or not.
  const Case Cases[] = {
      {"in turn until empty", false, "ABC", 3, "ABC", "", false},
      {"a fourth from an empty queue", false, "ABC", 4, "ABC-", "", true},
      {"from an empty queue", false, "", 1, "-", "", true},
      {"circular keeps them", true, "ABC", 5, "ABCAB", "BAC", false},
      {"circular with one", true, "A", 3, "AAA", "A", false},
      {"circular and empty", true, "", 1, "-", "", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    QueueObjectType Q;
    ASSERT_TRUE(Q.Init(1));
    Q.Circular = C.Circular;
    EnqueueAll(Q, C.Queued);
    EXPECT_EQ(Letters(Q), std::string(C.Queued.rbegin(), C.Queued.rend())) << "newest first";
    EXPECT_EQ(DequeueTimes(Q, C.Dequeues), C.Out);
    EXPECT_EQ(Letters(Q), C.Left);
    EXPECT_EQ(ContainerError, C.Error);
    EXPECT_TRUE(Q.IsConsistent());
    Q.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

TEST_F(QueueTest, a_locked_queue_refuses_enqueue_and_still_hands_out) {
  QueueObjectType Q;
  ASSERT_TRUE(Q.Init(1));
  EnqueueAll(Q, "AB");
  // The lock keeps elements from coming in but not from going out, so a locked queue can still
  // shrink.
  Q.GetSettings()->Locked = 1;
  const char C = 'C';
  Q.Enqueue(&C);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Letters(Q), "BA");
  // The refused Enqueue set the flag, and the next check is about Dequeue alone.
  ContainerError = false;
  EXPECT_EQ(DequeueTimes(Q, 1), "A");
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(Letters(Q), "B");
  Q.GetSettings()->Locked = 0;
  Q.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(QueueTest, enqueue_and_dequeue_refuse_what_they_cannot_use) {
  QueueObjectType Q;
  ASSERT_TRUE(Q.Init(1));
  // A null source has to be refused before anything is linked in, hence the check that the queue
  // is still empty.
  Q.Enqueue(nullptr);
  EXPECT_TRUE(ContainerError);
  EXPECT_TRUE(Q.IsEmpty());
  EnqueueAll(Q, "A");
  ContainerError = false;
  // A null destination has to be refused before the oldest element is taken off, or that element
  // would be lost.
  Q.Dequeue(nullptr);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Q.Count(), 1);
  Q.Done();

  // This queue never gets an Init. Enqueue and Dequeue report that as an error, while DropLast
  // just does nothing.
  QueueObjectType Bare;
  ContainerError = false;
  Bare.Enqueue("x");
  EXPECT_TRUE(ContainerError);
  ContainerError = false;
  char D = '-';
  Bare.Dequeue(&D);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(D, '-');
  ContainerError = false;
  Bare.DropLast();
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(QueueTest, drop_last_frees_the_oldest_and_is_quiet_when_empty) {
  QueueObjectType Q;
  ASSERT_TRUE(Q.Init(1));
  EnqueueAll(Q, "AB");
  Q.DropLast();
  EXPECT_EQ(Letters(Q), "B");
  Q.DropLast();
  EXPECT_TRUE(Q.IsEmpty());
  // On an empty queue the two calls differ: DropLast returns quietly and RemoveLast sets
  // ContainerError, so one cannot replace the other where the flag is read.
  Q.DropLast();
  EXPECT_FALSE(ContainerError) << "unlike RemoveLast";
  Q.RemoveLast();
  EXPECT_TRUE(ContainerError);
  EXPECT_TRUE(Q.IsConsistent());
  Q.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

// The stored form is the Circular byte and the structure's; loading gives the queue in the
// order it was stored, so it hands out the same elements in the same order.
TEST_F(QueueTest, a_stored_queue_loads_back_as_it_was) {
  struct Case {
    const char* Name;
    bool Circular;
    std::function<void(StructureSettings&)> Set;
    std::string_view Queued;
    std::vector<Byte> Bytes;
    std::string_view Loaded;
  };
  // In the first row the leading 00 is Circular, 03 00 is the count with its low byte first, and
  // 43 42 41 are the elements along the links. With AddAtEnd set the links run the other way, so A
  // and B are stored as 41 42.
  const Case Cases[] = {
      {"defaults", false, [](auto&) {}, "ABC",
       "00 01 00 00 00 00 01 00 01 00 01 02 03 00 43 42 41"_hex, "CBA"},
      {"circular", true, [](auto&) {}, "AB", "01 01 00 00 00 00 01 00 01 00 01 02 02 00 42 41"_hex,
       "BA"},
      {"added at the end", false, [](auto& S) { S.AddAtEnd = 1; }, "AB",
       "00 01 00 00 01 00 01 00 01 00 01 02 02 00 41 42"_hex, "AB"},
      {"empty", false, [](auto&) {}, "", "00 01 00 00 00 00 01 00 01 00 01 02 00 00"_hex, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    QueueObjectType Q;
    ASSERT_TRUE(Q.Init(1));
    Q.Circular = C.Circular;
    C.Set(*Q.GetSettings());
    for (const char Ch : C.Queued) Q.Add(&Ch);
    const std::vector<Byte> Bytes = Stored(Q);
    EXPECT_EQ(Bytes, C.Bytes);
    MemoryStream M;
    Fill(M, Bytes);
    QueueObjectType Back;
    // Load sets the queue up from the stream, so Back gets no Init of its own.
    ASSERT_TRUE(Back.Load(&M));
    EXPECT_EQ(Back.Circular, C.Circular);
    EXPECT_EQ(Letters(Back), C.Loaded);
    EXPECT_TRUE(Back.IsEqual(&Q));
    EXPECT_EQ(Stored(Back), Bytes);
    const auto N = static_cast<int>(C.Queued.size());
    // Dequeuing empties the queues that are not circular, so this has to follow the IsEqual and
    // Stored checks.
    EXPECT_EQ(DequeueTimes(Back, N), DequeueTimes(Q, N)) << "handed out in the same order";
    EXPECT_FALSE(ContainerError);
    Back.Done();
    M.Done();
    Q.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

TEST_F(QueueTest, load_gives_up_on_a_stream_it_cannot_read) {
  for (const Byte Mode : {StreamObjectType::WriteOnlyMode, MemoryStream::ReadWriteMode}) {
    MemoryStream M;
    // The explicit length keeps the trailing zero byte, which a plain C string would drop.
    M.InitWith(std::string("\x01\x01\x00", 3), Mode);
    // Each round fails for its own reason: the write-only stream because of its mode, the
    // read-write one because it is told to fail.
    M.SetFailing(Mode == MemoryStream::ReadWriteMode);
    QueueObjectType Q;
    EXPECT_FALSE(Q.Load(&M));
    // A failed Load leaves no valid queue, so Q gets no Done here.
    EXPECT_FALSE(ObjectType::IsValid(&Q));
    // On a write-only stream Load must not even try to read. The failing stream may be touched, as
    // its failure shows only in use.
    EXPECT_FALSE(M.Touched() && Mode == StreamObjectType::WriteOnlyMode);
    M.Done();
  }
  QueueObjectType Q;
  EXPECT_FALSE(Q.Load(nullptr));
  ContainerError = false;
  MemoryStream ReadOnly;
  ReadOnly.Init(StreamObjectType::ReadOnlyMode);
  QueueObjectType Ready;
  ASSERT_TRUE(Ready.Init(1));
  // The Circular byte goes ahead of the structure's data, so the stream has to be checked before
  // that byte is written.
  Ready.Store(&ReadOnly);
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(ReadOnly.GetSize(), 0) << "not even the flag byte";
  Ready.Done();
  ReadOnly.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(QueueTest, loaded_through_its_registration_record) {
  QueueObjectType Q;
  ASSERT_TRUE(Q.Init(2));
  Q.Circular = true;
  // Init(2) makes an element two bytes long, so the terminating zero of the literal is not part of
  // it.
  Q.Enqueue("ab");
  Q.Enqueue("cd");
  MemoryStream M;
  Fill(M, Stored(Q));
  // The record is used directly and does not enter the registry, which the check on FirstRecord
  // confirms.
  RegistrationRecordType Record = MakeRegistrationRecord<QueueObjectType>(130);
  ObjectType* Loaded = Record.Load(&M);
  ASSERT_NE(Loaded, nullptr);
  auto* Back = dynamic_cast<QueueObjectType*>(Loaded);
  ASSERT_NE(Back, nullptr);
  EXPECT_TRUE(Back->Circular);
  EXPECT_TRUE(Back->IsEqual(&Q));
  MemoryStream Again;
  Again.Init();
  Record.Store(Loaded, &Again);
  EXPECT_EQ(Again.Bytes(), Stored(Q));
  // The record's Load made this object on the heap, so it needs Free; Done is for the objects
  // declared in the test.
  Loaded->Free();
  Again.Done();
  M.Done();
  Q.Done();
  EXPECT_EQ(TypeRegistry.FirstRecord, nullptr);
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(QueueTest, short_of_heap_enqueue_is_done_or_refused_whole) {
  bool Refused = false;
  bool Done = false;
  // Trying every amount from 0 to 400 bytes lets the shortage strike at each allocation Enqueue
  // makes.
  for (std::size_t Free = 0; Free <= 400; ++Free) {
    SCOPED_TRACE(Free);
    Unlimited();
    ContainerError = false;
    QueueObjectType Q;
    ASSERT_TRUE(Q.Init(1));
    EnqueueAll(Q, "ab");
    const auto Blocks = Heap().Blocks();
    LeaveFree(Free);
    EnqueueAll(Q, "c");
    Unlimited();
    if (Letters(Q) == "cba") {
      Done = true;
      // A new element costs two heap blocks. If only the first can be had it must be given back,
      // which the unchanged count in the other branch checks.
      EXPECT_EQ(Heap().Blocks(), Blocks + 2);
    } else {
      Refused = true;
      // Free only grows, so after one success no later round may be refused.
      EXPECT_FALSE(Done);
      EXPECT_EQ(Letters(Q), "ba");
      EXPECT_TRUE(ContainerError);
      EXPECT_EQ(Heap().Blocks(), Blocks);
    }
    EXPECT_TRUE(Q.IsConsistent());
    EXPECT_EQ(DequeueTimes(Q, 1), "a") << "the oldest is still first out";
    Q.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
  EXPECT_TRUE(Refused);
  EXPECT_TRUE(Done);
}

TEST_F(QueueTest, short_of_heap_load_gives_up_or_gives_the_newest_that_had_room) {
  QueueObjectType Owner;
  ASSERT_TRUE(Owner.Init(1));
  EnqueueAll(Owner, "abc");
  Owner.Circular = true;
  const std::vector<Byte> Bytes = Stored(Owner);
  bool GaveUp = false;
  bool Whole = false;
  for (std::size_t Free = 0; Free <= 800; ++Free) {
    SCOPED_TRACE(Free);
    // Owner stays alive through the loop, so each round is measured against this count and not
    // against zero.
    const auto Blocks = Heap().Blocks();
    LeaveFree(Free);
    MemoryStream M;
    Fill(M, Bytes);
    QueueObjectType Q;
    const bool Ok = Q.Load(&M);
    Unlimited();
    if (Ok) {
      const std::string T = Letters(Q);
      // A load cut short keeps the elements read so far, the first ones along the links: cb
      // passes, ba does not, and an empty queue passes too.
      EXPECT_EQ(std::string_view("cba").substr(0, T.size()), T);
      // The flag is stored first, so it must be right even when elements are missing.
      EXPECT_TRUE(Q.Circular);
      Whole = Whole || T == "cba";
      EXPECT_TRUE(Q.IsConsistent());
      Q.Done();
    } else {
      GaveUp = true;
      EXPECT_FALSE(ObjectType::IsValid(&Q));
    }
    M.Done();
    EXPECT_EQ(Heap().Blocks(), Blocks);
  }
  EXPECT_TRUE(GaveUp);
  EXPECT_TRUE(Whole);
  Owner.Done();
}
