/*
 * Exercises a stack built on a linked structure, where item 1 is the top: under the default
 * settings Add puts an element there and Drop takes it off. Most tests fill a stack through
 * Append, read it back top first through Letters, and watch ContainerError and the heap's block
 * count for refusals and leftovers. The stream tests rely on the stored order being the order of
 * the links, so a stream that ends early, or a heap that runs short, costs elements from the
 * bottom and not the top. Locking is tested both on a live stack and on a stored one.
 */
#include "containers/StackObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/RegistrationRecordType.h"
#include "tests/containers/LinkedFixture.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class StackTest : public LinkedFixture {};

}  // namespace

TEST_F(StackTest, a_new_stack_adds_at_the_front_and_checks_indexes_strictly) {
  StackObjectType S;
  ASSERT_TRUE(S.Init(4));
  EXPECT_EQ(S.TypeName(), ShortString("StackObjectType"));
  EXPECT_FALSE(S.CanSort());
  EXPECT_EQ(SettingsBytes(S), "00 00 00 01 00 04 00 01 02"_hex);
  EXPECT_TRUE(S.IsConsistent());
  // Two settings are spoiled first, so that the same nine bytes afterwards prove SetDefaults wrote
  // them. KeyLast returns to 4, the size given to Init.
  S.GetSettings()->AddAtEnd = 1;
  S.GetSettings()->KeyLast = 2;
  S.SetDefaults();
  EXPECT_EQ(SettingsBytes(S), "00 00 00 01 00 04 00 01 02"_hex) << "SetDefaults is the stack's";
  S.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(StackTest, the_last_element_added_is_on_top_and_drop_takes_it_off) {
  StackObjectType S;
  ASSERT_TRUE(S.Init(1));
  Append(S, "ABC");
  char Top = 0;
  // Items are numbered from 1 at the top, so after adding A, B and C item 1 is C.
  S.GetItem(1, &Top);
  EXPECT_EQ(Top, 'C');
  S.Drop();
  S.GetItem(1, &Top);
  EXPECT_EQ(Top, 'B');
  EXPECT_EQ(Letters(S), "BA");
  S.Drop();
  // The third Drop takes the last element. Emptying the stack is no error; only a further Drop
  // would be one.
  S.Drop();
  EXPECT_TRUE(S.IsEmpty());
  EXPECT_FALSE(ContainerError);
  EXPECT_TRUE(S.IsConsistent());
  S.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(StackTest, an_index_past_the_top_is_not_valid_on_a_stack) {
  StackObjectType S;
  ASSERT_TRUE(S.Init(1));
  // A plain structure serves as the contrast: with two elements it accepts index 3, one past the
  // end, where the stack stops at 2.
  StructureObjectType Plain;
  ASSERT_TRUE(Plain.Init(1));
  Append(S, "ab");
  Append(Plain, "ab");
  EXPECT_TRUE(S.IsValidIndex(2));
  EXPECT_FALSE(S.IsValidIndex(3));
  EXPECT_TRUE(Plain.IsValidIndex(3));
  EXPECT_FALSE(S.IsValidIndex(0));
  S.Done();
  Plain.Done();
}

TEST_F(StackTest, drop_on_an_empty_or_locked_stack_is_refused) {
  struct Case {
    const char* Name;
    std::string_view Elements;
    bool Locked;
  };
  // Each reason to refuse is tried alone and then both together.
  const Case Cases[] = {
      {"empty", "", false}, {"locked", "ab", true}, {"empty and locked", "", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    StackObjectType S;
    ASSERT_TRUE(S.Init(1));
    Append(S, C.Elements);
    S.GetSettings()->Locked = C.Locked ? 1 : 0;
    // Counted after the stack is filled, so that a Drop which frees a node and then reports an
    // error would still be caught.
    const auto Blocks = Heap().Blocks();
    S.Drop();
    EXPECT_TRUE(ContainerError);
    EXPECT_EQ(Heap().Blocks(), Blocks);
    EXPECT_EQ(Letters(S), std::string(C.Elements.rbegin(), C.Elements.rend()));
    EXPECT_TRUE(S.IsConsistent()) << "the markers stay";
    S.GetSettings()->Locked = 0;
    S.Done();
  }
  // A stack that never had an Init has nothing to take off either, and Drop must report that as an
  // error.
  StackObjectType Bare;
  ContainerError = false;
  Bare.Drop();
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Heap().Blocks(), 0u);
}

// The stored bytes are the structure's; loading gives the stack in the order it was stored,
// top first, whatever the stored settings place where.
TEST_F(StackTest, a_stored_stack_loads_back_as_it_was) {
  struct Case {
    const char* Name;
    std::function<void(StructureSettings&)> Set;
    std::string_view Pushed;  // in the order of Add
    std::vector<Byte> Bytes;
    std::string_view Loaded;
  };
  // Loading must not place elements the way Add does. Reading 43 42 41 and putting each in front
  // would leave ABC, so the expected CBA shows that the stored order is kept. In the ascending row
  // CAB is sorted as it is added and stored as 41 42 43.
  const Case Cases[] = {
      {"defaults", [](auto&) {}, "ABC", "01 00 00 00 00 01 00 01 00 01 02 03 00 43 42 41"_hex,
       "CBA"},
      {"added at the end", [](auto& S) { S.AddAtEnd = 1; }, "ABC",
       "01 00 00 01 00 01 00 01 00 01 02 03 00 41 42 43"_hex, "ABC"},
      {"in ascending order", [](auto& S) { S.OrderMode = OrderAscending; }, "CAB",
       "01 00 00 00 00 01 00 01 00 01 00 03 00 41 42 43"_hex, "ABC"},
      {"empty", [](auto&) {}, "", "01 00 00 00 00 01 00 01 00 01 02 00 00"_hex, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    StackObjectType S;
    ASSERT_TRUE(S.Init(1));
    C.Set(*S.GetSettings());
    Append(S, C.Pushed);
    const std::vector<Byte> Bytes = Stored(S);
    EXPECT_EQ(Bytes, C.Bytes);
    MemoryStream M;
    Fill(M, Bytes);
    StackObjectType Back;
    ASSERT_TRUE(Back.Load(&M));
    EXPECT_EQ(Letters(Back), C.Loaded);
    EXPECT_TRUE(Back.IsEqual(&S));
    // Catches a load that reverses the elements or changes a setting, since either would alter the
    // bytes of a second store.
    EXPECT_EQ(Stored(Back), Bytes) << "stored again, the same bytes";
    EXPECT_EQ(SettingsBytes(Back), SettingsBytes(S));
    EXPECT_TRUE(Back.IsConsistent());
    EXPECT_FALSE(ContainerError);
    Back.Done();
    M.Done();
    S.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

TEST_F(StackTest, a_stream_that_ends_early_gives_the_top_of_the_stack) {
  StackObjectType S;
  ASSERT_TRUE(S.Init(1));
  Append(S, "ABCD");
  std::vector<Byte> Bytes = Stored(S);
  // The elements come last in the stream, as DCBA, so cutting two bytes removes B and A while the
  // stored count still says four. Load must succeed with what is there.
  Bytes.resize(Bytes.size() - 2);
  MemoryStream M;
  Fill(M, Bytes);
  StackObjectType Back;
  ASSERT_TRUE(Back.Load(&M));
  EXPECT_EQ(Letters(Back), "DC");
  Back.Done();
  M.Done();
  S.Done();
}

TEST_F(StackTest, a_locked_stored_stack_loads_empty) {
  StackObjectType S;
  ASSERT_TRUE(S.Init(1));
  Append(S, "AB");
  // Locked only after the elements are in, since a locked stack would refuse them. The lock is
  // stored with the other settings and is in force again before the elements are added on loading.
  S.GetSettings()->Locked = 1;
  MemoryStream M;
  Fill(M, Stored(S));
  StackObjectType Back;
  // Load still returns true here; the refusals show only in ContainerError, so a caller has to
  // look at both.
  ASSERT_TRUE(Back.Load(&M));
  EXPECT_TRUE(Back.IsEmpty());
  EXPECT_TRUE(ContainerError) << "each element read and refused";
  Back.GetSettings()->Locked = 0;
  S.GetSettings()->Locked = 0;
  Back.Done();
  M.Done();
  S.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(StackTest, loaded_through_its_registration_record) {
  StackObjectType S;
  ASSERT_TRUE(S.Init(2));
  // Elements are two bytes long after Init(2), so only the two letters are taken.
  S.Add("ab");
  S.Add("cd");
  MemoryStream M;
  Fill(M, Stored(S));
  // The record's own functions do the loading and storing, and the registry stays empty
  // throughout.
  RegistrationRecordType Record = MakeRegistrationRecord<StackObjectType>(120);
  ObjectType* Loaded = Record.Load(&M);
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->TypeName(), ShortString("StackObjectType"));
  EXPECT_TRUE(Loaded->IsEqual(&S));
  MemoryStream Again;
  Again.Init();
  Record.Store(Loaded, &Again);
  EXPECT_EQ(Again.Bytes(), Stored(S));
  // Free also gives back the storage of the object itself, which the record's Load took from the
  // heap.
  Loaded->Free();
  Again.Done();
  M.Done();
  S.Done();
  EXPECT_EQ(TypeRegistry.FirstRecord, nullptr);
  EXPECT_EQ(Heap().Blocks(), 0u);

  MemoryStream Bad;
  Bad.Init(StreamObjectType::WriteOnlyMode);
  // The record has to give back the storage it took for the object when the load fails, so null
  // comes with a block count of zero.
  EXPECT_EQ(Record.Load(&Bad), nullptr);
  Bad.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(StackTest, short_of_heap_a_push_is_done_or_refused_whole) {
  bool Refused = false;
  bool Done = false;
  for (std::size_t Free = 0; Free <= 400; ++Free) {
    SCOPED_TRACE(Free);
    Unlimited();
    ContainerError = false;
    StackObjectType S;
    ASSERT_TRUE(S.Init(1));
    Append(S, "ab");
    const auto Blocks = Heap().Blocks();
    // The limit is set only after a and b are in, so the shortage can hit nothing but the push of
    // c.
    LeaveFree(Free);
    S.Add("c");
    Unlimited();
    if (Letters(S) == "cba") {
      Done = true;
      // A pushed element takes two heap blocks, and a refused push must leave neither of them
      // behind.
      EXPECT_EQ(Heap().Blocks(), Blocks + 2);
    } else {
      Refused = true;
      // The free amount only rises, so a refusal after a success would mean that more room gave a
      // worse result.
      EXPECT_FALSE(Done);
      EXPECT_EQ(Letters(S), "ba");
      EXPECT_TRUE(ContainerError);
      EXPECT_EQ(Heap().Blocks(), Blocks);
    }
    EXPECT_TRUE(S.IsConsistent());
    S.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
  EXPECT_TRUE(Refused);
  EXPECT_TRUE(Done);
}

TEST_F(StackTest, short_of_heap_load_gives_up_or_gives_the_top_that_had_room) {
  StackObjectType Owner;
  ASSERT_TRUE(Owner.Init(1));
  Append(Owner, "abc");
  const std::vector<Byte> Bytes = Stored(Owner);
  bool GaveUp = false;
  bool Whole = false;
  for (std::size_t Free = 0; Free <= 800; ++Free) {
    SCOPED_TRACE(Free);
    // Owner's blocks are part of this count, which the end of the round must match whether the
    // load failed, was cut short or was whole.
    const auto Blocks = Heap().Blocks();
    LeaveFree(Free);
    MemoryStream M;
    Fill(M, Bytes);
    StackObjectType S;
    const bool Ok = S.Load(&M);
    Unlimited();
    if (Ok) {
      const std::string T = Letters(S);
      // Any leading part of cba is accepted, from nothing at all to the whole, but never a gap or
      // another order.
      EXPECT_EQ(std::string_view("cba").substr(0, T.size()), T) << "the top first";
      Whole = Whole || T == "cba";
      EXPECT_TRUE(S.IsConsistent());
      S.Done();
    } else {
      GaveUp = true;
      // After a failed load S is not valid and gets no Done, so Load itself must have released
      // whatever it took.
      EXPECT_FALSE(ObjectType::IsValid(&S));
    }
    M.Done();
    EXPECT_EQ(Heap().Blocks(), Blocks);
  }
  // Both outcomes must turn up, or the range of sizes would have missed one of the branches.
  EXPECT_TRUE(GaveUp);
  EXPECT_TRUE(Whole);
  Owner.Done();
}
