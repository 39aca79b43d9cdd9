/*
 * Covers a registry that strings records of storable types into a singly linked list from
 * FirstRecord. A record carries an id, a type link, a Load and a Store, and the link to the next
 * record. Registering appends a new id and puts a record with a known id in the old one's place.
 * The list runs through the caller's own records, so they must stay at their addresses while
 * registered. Counter and its two descendants differ in loader and Store, which shows whose
 * functions a record picked.
 */
#include "core/RegisterObjectType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/KeyboardObjectType.h"
#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// A stored type: its stream form is its 16-bit value.
class Counter : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  bool Init(Word V) {
    // The root Init clears the fields, so it has to run before Value is set.
    ObjectType::Init();
    Value = V;
    return true;
  }
  // Gives up when the stream cannot deliver the value.
  bool Load(StreamObjectType* S) {
    ObjectType::Init();
    // The validity test comes first, so a null or unconstructed stream is never asked whether it
    // can read.
    if (!IsValid(S) || !S->CanRead()) return GiveUp();
    S->Read(&Value, sizeof Value);
    // A short read is found by its count: a stream holding one byte delivers 1 of the 2 wanted,
    // and the loader gives up.
    return S->LastCount() == sizeof Value || GiveUp();
  }
  // Writes the value as it lies in memory, low byte first on a little-endian machine: 0x1234 goes
  // out as 34 12.
  void Store(StreamObjectType* S) override { S->Write(&Value, sizeof Value); }

  Word Value = 0;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override {
    ObjectType::Fields(V);
    V(Value);
  }
};
const TypeDescriptor Counter::Descriptor = MakeTypeDescriptor<Counter>();

// A descendant with a loader of its own that keeps its ancestor's Store, and a Store
// override of its own that a record of the ancestor must not use.
class LabelledCounter : public Counter {
 public:
  static const TypeDescriptor Descriptor;

  bool Load(StreamObjectType* S) {
    // Counter's loader has already given up at this point, so the failure is just passed on.
    if (!Counter::Load(S)) return false;
    Label = S->ReadChar();
    return true;
  }

  char Label = 0;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override {
    Counter::Fields(V);
    V(Label);
  }
};
const TypeDescriptor LabelledCounter::Descriptor = MakeTypeDescriptor<LabelledCounter>();

class LoudCounter : public Counter {
 public:
  static const TypeDescriptor Descriptor;
  void Store(StreamObjectType* S) override {
    Counter::Store(S);
    S->WriteLine("loud");
  }

 protected:
  // No Fields override is needed, since this class adds no field to Counter's.
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};
const TypeDescriptor LoudCounter::Descriptor = MakeTypeDescriptor<LoudCounter>();

class RegisterObjectTypeTest : public OnMachine {
 protected:
  // The list from FirstRecord, as indexes into Records; stops at a loop.
  std::vector<int> List() const {
    std::vector<int> Order;
    // The size test allows one entry more than there are records. With three records a looping
    // list stops at four entries, so the comparison fails instead of the test hanging.
    for (const RegistrationRecordType* R = TypeRegistry.FirstRecord;
         R != nullptr && Order.size() <= Records.size(); R = R->NextRecord)
      Order.push_back(static_cast<int>(R - Records.data()));
    return Order;
  }

  // Size this before registering: the registry keeps pointers to the elements, and growing the
  // vector could move them.
  std::vector<RegistrationRecordType> Records;
};

}  // namespace

TEST_F(RegisterObjectTypeTest, init_gives_an_empty_registry) {
  RegisterObjectType R;
  EXPECT_TRUE(R.Init());
  EXPECT_TRUE(ObjectType::IsValid(&R));
  EXPECT_EQ(R.FirstRecord, nullptr);
  EXPECT_EQ(R.TypeName(), ShortString("RegisterObjectType"));
}

TEST_F(RegisterObjectTypeTest, registering_appends_new_ids_and_replaces_known_ones_in_place) {
  struct Case {
    const char* Name;
    std::vector<Word> Ids;       // one record each, registered in this order
    std::vector<int> Expected;   // the list, as indexes of those records
    std::vector<int> OutOfList;  // replaced records, which link to nothing
  };
  // In 100, 110, 111, 110 the fourth record has a known id, so record 3 takes the place of record
  // 1 between 0 and 2, and record 1 ends up linked to nothing.
  const Case Cases[] = {
      {"first record of an empty registry", {100}, {0}, {}},
      {"new ids in turn", {100, 110, 111}, {0, 1, 2}, {}},
      {"ids keep registration order, not value", {500, 100, 222, 201}, {0, 1, 2, 3}, {}},
      {"replacement in the middle", {100, 110, 111, 110}, {0, 3, 2}, {1}},
      {"replacement at the end", {100, 110, 111, 111}, {0, 1, 3}, {2}},
      {"replacement at the start", {100, 110, 111, 100}, {3, 1, 2}, {0}},
      {"replacement of the only record", {100, 100}, {1}, {0}},
      {"replaced twice", {100, 110, 110, 110}, {0, 3}, {1, 2}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Emptied before Records is refilled, because the list still points at the previous case's
    // records.
    TypeRegistry.Init();
    Records.assign(C.Ids.size(), {});
    for (std::size_t I = 0; I < C.Ids.size(); ++I) Records[I].Id = C.Ids[I];
    for (auto& R : Records) TypeRegistry.Register(&R);
    EXPECT_EQ(List(), C.Expected);
    // The last record must end the list. This matters most when a replacement lands at the end and
    // must not bring along a link of its own.
    EXPECT_EQ(Records[static_cast<std::size_t>(C.Expected.back())].NextRecord, nullptr);
    for (int I : C.OutOfList) EXPECT_EQ(Records[static_cast<std::size_t>(I)].NextRecord, nullptr);
  }
}

TEST_F(RegisterObjectTypeTest, registering_a_record_already_in_the_list_changes_nothing) {
  Records.assign(3, {});
  Records[0].Id = 100;
  Records[1].Id = 110;
  Records[2].Id = 111;
  for (auto& R : Records) TypeRegistry.Register(&R);
  for (std::size_t Again : {0u, 1u, 2u}) {
    // The id found is the record's own. Treating that as a replacement and clearing the old
    // record's link would cut off whatever follows it.
    TypeRegistry.Register(&Records[Again]);
    EXPECT_EQ(List(), (std::vector<int>{0, 1, 2})) << "record " << Again << " again";
  }
  TypeRegistry.Register(nullptr);
  EXPECT_EQ(List(), (std::vector<int>{0, 1, 2}));
}

TEST_F(RegisterObjectTypeTest, a_new_registry_forgets_the_old_list_and_its_links) {
  Records.assign(3, {});
  Records[0].Id = 100;
  Records[1].Id = 110;
  Records[2].Id = 111;
  for (auto& R : Records) TypeRegistry.Register(&R);
  // Init resets the registry but does not visit the records, so record 0 still points to 1, and 1
  // to 2.
  TypeRegistry.Init();
  EXPECT_TRUE(List().empty());
  // The records still link as the old registry left them.
  TypeRegistry.Register(&Records[0]);
  // Appending has to clear the stale link; otherwise registering record 0 alone would bring back
  // 0, 1, 2.
  EXPECT_EQ(List(), (std::vector<int>{0}));
  TypeRegistry.Register(&Records[2]);
  EXPECT_EQ(List(), (std::vector<int>{0, 2}));
}

TEST_F(RegisterObjectTypeTest, the_object_core_start_up_constructs_an_empty_registry) {
  Records.assign(1, {});
  TypeRegistry.Register(&Records[0]);
  // Start-up must construct the global registry afresh even though a record was registered a
  // moment ago.
  StartObjectCoreUnit();
  EXPECT_TRUE(ObjectType::IsValid(&TypeRegistry));
  EXPECT_EQ(TypeRegistry.FirstRecord, nullptr);
}

TEST_F(RegisterObjectTypeTest, a_record_names_its_type_and_starts_unlinked) {
  const RegistrationRecordType R = MakeRegistrationRecord<Counter>(100);
  EXPECT_EQ(R.Id, 100);
  EXPECT_EQ(R.TypeLink, &Counter::Descriptor);
  EXPECT_NE(R.Load, nullptr);
  EXPECT_NE(R.Store, nullptr);
  EXPECT_EQ(R.NextRecord, nullptr);
}

TEST_F(RegisterObjectTypeTest, a_records_store_writes_the_stream_form_and_its_load_reads_it_back) {
  RegistrationRecordType Record = MakeRegistrationRecord<Counter>(100);
  TypeRegistry.Register(&Record);
  Counter C;
  C.Init(0x1234);
  MemoryStream S;
  S.Init();
  TypeRegistry.FirstRecord->Store(&C, &S);
  EXPECT_EQ(S.Text(), "\x34\x12");

  // Goes back to the start so that Load reads the two bytes just written.
  S.Rewind();
  // Taken after the stream was set up and written, so the difference below is the loaded object
  // alone.
  const auto Before = PC.Heap().MemAvail();
  ObjectType* Loaded = TypeRegistry.FirstRecord->Load(&S);
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->TypeLink(), Record.TypeLink);
  EXPECT_TRUE(Loaded->IsEqual(&C));
  EXPECT_EQ(PC.Heap().MemAvail(), Before - sizeof(Counter)) << "on the heap";
  Loaded->Free();
  S.Done();
}

TEST_F(RegisterObjectTypeTest, a_loader_that_gives_up_answers_null_and_keeps_no_storage) {
  const RegistrationRecordType Record = MakeRegistrationRecord<Counter>(100);
  const auto Before = PC.Heap().MemAvail();
  MemoryStream Short;
  // One byte where Counter needs two. The null stream below fails earlier, at the validity test;
  // both must return the block taken for the object.
  Short.InitWith("\x01");
  EXPECT_EQ(Record.Load(&Short), nullptr);
  EXPECT_EQ(Record.Load(nullptr), nullptr);
  EXPECT_EQ(PC.Heap().MemAvail(), Before);
  Short.Done();
}

TEST_F(RegisterObjectTypeTest, a_descendants_record_loads_with_its_own_loader_and_ancestors_store) {
  const RegistrationRecordType Record = MakeRegistrationRecord<LabelledCounter>(110);
  MemoryStream S;
  // The length is given because the text contains a zero byte, which would end a plain C string
  // after one character. 07 00 is the value 7, and L is the label.
  S.InitWith(std::string_view("\x07\x00L", 3));
  ObjectType* Loaded = Record.Load(&S);
  ASSERT_NE(Loaded, nullptr);
  // The link alone would not prove the C++ class; the cast shows that a real LabelledCounter was
  // built.
  auto* L = dynamic_cast<LabelledCounter*>(Loaded);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->TypeLink(), &LabelledCounter::Descriptor);
  EXPECT_EQ(L->Value, 7);
  EXPECT_EQ(L->Label, 'L');

  MemoryStream Out;
  Out.Init();
  // The label is not written, because LabelledCounter inherits Counter's Store: two bytes come out
  // where three were read.
  Record.Store(L, &Out);
  EXPECT_EQ(Out.Text(), std::string("\x07\x00", 2)) << "the ancestor's form";
  Loaded->Free();
  S.Done();
  Out.Done();
}

TEST_F(RegisterObjectTypeTest, a_records_store_is_its_types_own_whatever_the_object_overrides) {
  const RegistrationRecordType Record = MakeRegistrationRecord<Counter>(100);
  LoudCounter Loud;
  Loud.Init(9);
  MemoryStream Out;
  Out.Init();
  // The record calls Counter's Store directly and not through the virtual call, so the extra line
  // is missing. An object of a descendant type is still accepted.
  Record.Store(&Loud, &Out);
  EXPECT_EQ(Out.Text(), std::string("\x09\x00", 2));
  Out.Done();
}

TEST_F(RegisterObjectTypeTest, a_records_store_writes_nothing_for_an_object_of_another_type) {
  const RegistrationRecordType Record = MakeRegistrationRecord<Counter>(100);
  KeyboardObjectType Other;
  Other.Init();
  Counter Bare;
  MemoryStream Out;
  Out.Init();
  // Three refusals: a constructed object of an unrelated type, a Counter that never had Init, and
  // null. In each case the stream must not even be touched.
  Record.Store(&Other, &Out);
  Record.Store(&Bare, &Out);
  Record.Store(nullptr, &Out);
  EXPECT_FALSE(Out.Touched());
  Out.Done();
}

TEST_F(RegisterObjectTypeTest, a_type_without_a_stream_form_stores_nothing_and_loads_zeroed) {
  // As the screen and window types are registered.
  const RegistrationRecordType Record = MakeRegistrationRecord<KeyboardObjectType>(500);
  KeyboardObjectType K;
  K.Init();
  MemoryStream S;
  S.InitWith("unread");
  Record.Store(&K, &S);
  EXPECT_FALSE(S.Touched());
  // Loading still builds a constructed object with the right link, although the type takes nothing
  // from the stream.
  ObjectType* Loaded = Record.Load(&S);
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->TypeLink(), &KeyboardObjectType::Descriptor);
  EXPECT_FALSE(S.Touched()) << "the stream is not read";
  Loaded->Free();
  S.Done();
}
