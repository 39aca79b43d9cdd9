/*
 * Exercises the root of an object hierarchy on the test machine. An object counts as constructed
 * once it links to a sound type descriptor; Init sets that link and clears the fields, equality
 * compares field values, and Free gives heap storage back. Sample and Derived pass Init, Done and
 * Fields up one level at a time, so counters and field values show whether the whole chain ran. A
 * C++ object that was merely declared is not yet valid, so tests call Init, Create or Load before
 * relying on its link.
 */
#include "core/ObjectType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "screen/ScreenObjectType.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// A descendant with fields of different widths, so C++ puts padding between them.
class Sample : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;
  static int DoneCalls;

  bool Init() { return ObjectType::Init(); }
  void Done() override {
    ++DoneCalls;
    ObjectType::Done();
  }

  Byte Small = 0;
  Long Wide = 0;
  const void* Reference = nullptr;

 protected:
  // Each descendant returns its own static descriptor here. The tests expect the link set through
  // the shared root Init to be the most derived class's, so a class that forgot this override
  // would answer with its ancestor's descriptor.
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  // Hands the fields to the visitor, the ancestor's first. A field left out of this chain never
  // reaches a visitor, so a new field must be added here as well as declared.
  void Fields(FieldVisitor& V) override {
    ObjectType::Fields(V);
    V(Small)(Wide)(Reference);
  }
};
const TypeDescriptor Sample::Descriptor = MakeTypeDescriptor<Sample>();
int Sample::DoneCalls = 0;

// A descendant of the descendant: its own Done and one more field, and an embedded object.
class Derived : public Sample {
 public:
  static const TypeDescriptor Descriptor;
  static int DoneCalls;

  bool Init() { return Sample::Init(); }
  // Gives up when handed an invalid object, as the toolbox's constructors do.
  bool InitWith(const ObjectType* Partner) {
    // Init comes before the check so that Done, on the way out, ends an object that is already
    // constructed.
    Sample::Init();
    if (!IsValid(Partner)) {
      Done();
      return GiveUp();
    }
    Extra = 1;
    return true;
  }
  void Done() override {
    ++DoneCalls;
    Sample::Done();
  }

  Word Extra = 0;
  KeyboardObjectType Inner;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override {
    Sample::Fields(V);
    V(Extra)(Inner);
  }
};
const TypeDescriptor Derived::Descriptor = MakeTypeDescriptor<Derived>();
int Derived::DoneCalls = 0;

// An object that links to whatever descriptor a test gives it.
class Forged : public ObjectType {
 public:
  void LinkTo(const TypeDescriptor* D) { SetTypeLink(D); }
};

class ObjectTypeTest : public OnMachine {
 protected:
  // The counters are static and outlive a single test, so they start from zero here; otherwise an
  // exact count of 1 would depend on which tests ran before.
  ObjectTypeTest() { Sample::DoneCalls = Derived::DoneCalls = 0; }
};

}  // namespace

TEST_F(ObjectTypeTest, is_valid_only_for_constructed_objects) {
  EXPECT_FALSE(ObjectType::IsValid(nullptr));
  // Declared but not constructed: the C++ constructor alone leaves the object invalid until Init
  // runs.
  ObjectType Bare;
  EXPECT_FALSE(ObjectType::IsValid(&Bare));
  Bare.Init();
  EXPECT_TRUE(ObjectType::IsValid(&Bare));

  ScreenObjectType S;
  MouseObjectType M;
  KeyboardObjectType K;
  S.Init();
  M.Init();
  K.Init();
  EXPECT_TRUE(ObjectType::IsValid(&S));
  EXPECT_TRUE(ObjectType::IsValid(&M));
  EXPECT_TRUE(ObjectType::IsValid(&K));
}

TEST_F(ObjectTypeTest, is_valid_rejects_bad_descriptors) {
  struct Case {
    TypeDescriptor D;
    bool Valid;
  };
  // A descriptor passes when its size is positive and the check value is its exact negation. 0/0
  // and -4/4 both add up to zero yet fail on the size; 8/8 and 8/-7 fail on the sum.
  const Case Cases[] = {
      {{0, 0}, false},  {{-4, 4}, false}, {{8, 8}, false},
      {{8, -7}, false}, {{8, -8}, true},  {{0x7FFF, -0x7FFF}, true},
  };
  for (const auto& C : Cases) {
    Forged F;
    F.LinkTo(&C.D);
    EXPECT_EQ(ObjectType::IsValid(&F), C.Valid) << C.D.InstanceSize << "/" << C.D.SizeCheck;
  }
}

TEST_F(ObjectTypeTest, descriptor_holds_instance_size_and_its_negation) {
  Derived D;
  D.Init();
  EXPECT_EQ(D.TypeLink(), &Derived::Descriptor);
  EXPECT_EQ(D.TypeLink()->InstanceSize, static_cast<Integer>(sizeof(Derived)));
  EXPECT_EQ(D.TypeLink()->SizeCheck, -D.TypeLink()->InstanceSize);
}

TEST_F(ObjectTypeTest, two_plain_objects_are_equal_but_not_an_ancestor_and_a_descendant) {
  ObjectType A;
  ObjectType B;
  Sample S;
  A.Init();
  B.Init();
  S.Init();
  EXPECT_TRUE(A.IsEqual(&B));
  EXPECT_TRUE(A.IsSameType(&B));
  // Compared from both sides, because Sample has fields that the plain object lacks and the answer
  // must not depend on which one is asked.
  EXPECT_FALSE(A.IsEqual(&S));
  EXPECT_FALSE(S.IsEqual(&A));
  EXPECT_FALSE(A.IsSameType(&S));
  EXPECT_FALSE(A.IsEqual(nullptr));
}

TEST_F(ObjectTypeTest, equality_compares_field_values_not_padding) {
  // Storage filled with different bytes, so padding between the fields differs.
  alignas(Sample) Byte StorageA[sizeof(Sample)];
  alignas(Sample) Byte StorageB[sizeof(Sample)];
  // Filled before construction: the member initialisers set the fields but need not touch the
  // padding, which may then hold 0x00 in one object and 0xFF in the other.
  std::memset(StorageA, 0x00, sizeof StorageA);
  std::memset(StorageB, 0xFF, sizeof StorageB);
  Sample* A = ::new (StorageA) Sample;
  Sample* B = ::new (StorageB) Sample;
  A->Init();
  B->Init();
  A->Small = B->Small = 9;
  A->Wide = B->Wide = -70000;
  EXPECT_TRUE(A->IsEqual(B));
  B->Wide = 70000;
  EXPECT_FALSE(A->IsEqual(B));
  B->Wide = -70000;
  int Target = 0;
  // Target's value plays no part: one reference now holds an address while the other is still
  // null.
  B->Reference = &Target;
  EXPECT_FALSE(A->IsEqual(B)) << "references compare as references";
  // Placement new has no matching delete here, so the destructors are called by hand; the arrays
  // themselves go with the scope.
  A->~Sample();
  B->~Sample();
}

TEST_F(ObjectTypeTest, embedded_objects_count_with_their_link) {
  Derived A;
  Derived B;
  A.Init();
  B.Init();
  EXPECT_TRUE(A.IsEqual(&B));
  // After the outer Init both inner objects are unconstructed and equal. Constructing one gives it
  // a link, which is enough to make the outer objects differ.
  A.Inner.Init();
  EXPECT_FALSE(A.IsEqual(&B)) << "one inner object constructed, the other cleared";
  B.Inner.Init();
  EXPECT_TRUE(A.IsEqual(&B));
}

TEST_F(ObjectTypeTest, init_clears_every_field_of_the_descendant_and_create_none) {
  Derived D;
  D.Inner.Init();
  D.Small = 1;
  D.Wide = 2;
  D.Extra = 3;
  // D itself has not been through Init, so Create supplies its link and must leave the values set
  // above, and the constructed inner object, as they are.
  D.Create();
  EXPECT_EQ(D.TypeLink(), &Derived::Descriptor);
  EXPECT_EQ(D.Small, 1);
  EXPECT_EQ(D.Extra, 3);
  EXPECT_TRUE(ObjectType::IsValid(&D.Inner));

  D.Init();
  EXPECT_EQ(D.Small, 0);
  EXPECT_EQ(D.Wide, 0);
  EXPECT_EQ(D.Extra, 0);
  EXPECT_FALSE(ObjectType::IsValid(&D.Inner)) << "an embedded object is cleared, link and all";
}

TEST_F(ObjectTypeTest, load_keeps_the_descendant_link_and_clears_its_fields) {
  Derived D;
  D.Init();
  D.Extra = 5;
  D.Wide = 6;
  // Neither Derived nor Sample declares a Load, so the inherited one runs. It has to cope with a
  // null stream and still clear fields that the root does not know.
  D.Load(nullptr);
  EXPECT_EQ(D.TypeLink(), &Derived::Descriptor);
  EXPECT_EQ(D.Extra, 0);
  EXPECT_EQ(D.Wide, 0);
}

TEST_F(ObjectTypeTest, free_runs_the_most_derived_done_once_and_releases_its_size) {
  const auto Before = PC.Heap().MemAvail();
  // Held through a root pointer on purpose: Free must find Derived's Done and Derived's size by
  // itself. Sample's count also reaches 1 because Derived::Done calls it.
  ObjectType* P = New<Derived>();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(PC.Heap().MemAvail(), Before - sizeof(Derived));
  P->Free();
  EXPECT_EQ(Derived::DoneCalls, 1);
  EXPECT_EQ(Sample::DoneCalls, 1);
  EXPECT_EQ(PC.Heap().MemAvail(), Before);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(ObjectTypeTest, a_constructor_that_gives_up_hands_back_null_and_its_storage) {
  const auto Before = PC.Heap().MemAvail();
  ObjectType Bare;
  // Bare never had Init, so InitWith gives up after the storage was taken; New must then return
  // null with the heap back at its old level.
  Derived* P = New<Derived>([&](Derived& D) { return D.InitWith(&Bare); });
  EXPECT_EQ(P, nullptr);
  EXPECT_EQ(PC.Heap().MemAvail(), Before);

  ObjectType Partner;
  Partner.Init();
  P = New<Derived>([&](Derived& D) { return D.InitWith(&Partner); });
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Extra, 1);
  P->Free();
  EXPECT_EQ(PC.Heap().MemAvail(), Before);
}

TEST_F(ObjectTypeTest, a_constructor_that_gives_up_on_caller_storage_leaves_it_unconstructed) {
  Derived D;
  // The same failure on a local object: there is no heap block to return, just a false result and
  // an object that is no longer valid.
  EXPECT_FALSE(D.InitWith(nullptr));
  EXPECT_FALSE(ObjectType::IsValid(&D));
}

TEST_F(ObjectTypeTest, type_name_of_toolbox_types_is_the_root_name) {
  ObjectType O;
  ScreenObjectType S;
  MouseObjectType M;
  KeyboardObjectType K;
  O.Init();
  S.Init();
  M.Init();
  K.Init();
  for (const ObjectType* P : {static_cast<ObjectType*>(&O), static_cast<ObjectType*>(&S),
                              static_cast<ObjectType*>(&M), static_cast<ObjectType*>(&K)})
    EXPECT_EQ(P->TypeName(), ShortString("ObjectType"));
}

TEST_F(ObjectTypeTest, heap_exhaustion_during_construction_is_run_time_error_203) {
  // One byte short of the object. The exit happens in the child process that EXPECT_EXIT starts,
  // so the test run itself goes on.
  PC.Heap().SetLimit(sizeof(Derived) - 1);
  EXPECT_EXIT(New<Derived>(), testing::ExitedWithCode(203), "Runtime error 203");
}

TEST(ObjectTypeDeathTest, abstract_call_is_run_time_error_211) {
  EXPECT_EXIT(Abstract(), testing::ExitedWithCode(211), "Runtime error 211");
}
