#include "containers/HashTableObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "core/RegistrationRecordType.h"
#include "tests/ByteOrder.h"
#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

using Bytes = std::vector<Byte>;

Bytes Text(const char* S) { return Bytes(S, S + std::strlen(S)); }

// The container error flags are globals that outlive a test, so they are cleared on both sides: an
// error provoked on purpose in one test must not fail the next one.
class HashTableTest : public OnMachine {
 protected:
  HashTableTest() {
    ContainerError = false;
    ContainerErrorsOff = false;
  }
  ~HashTableTest() override {
    ContainerError = false;
    ContainerErrorsOff = false;
  }

  // The limit counts from what is in use at the moment of the call, so Room is what the following
  // allocations can take on top of it. It stays in force until NoLimit, which therefore has to
  // come before any check or clean-up that may allocate.
  void LeaveFree(std::size_t Room) { PC.Heap().SetLimit(PC.Heap().Used() + Room); }
  void NoLimit() { PC.Heap().SetLimit(platform::Heap::DefaultLimit); }

  // What each position holds: 0 free, 1 a key, 2 the marker.
  static std::vector<int> Layout(const HashTableObjectType& T) {
    std::vector<int> Out;
    // A position is asked for a key first and for the marker second; one that answers no to both
    // counts as free.
    for (Word I = 1; I <= T.Capacity(); ++I)
      Out.push_back(T.IsOccupied(I) ? 1 : (T.IsRemoved(I) ? 2 : 0));
    return Out;
  }

  // The key at every position (empty for none).
  static std::vector<Bytes> Keys(const HashTableObjectType& T) {
    std::vector<Bytes> Out;
    for (Word I = 1; I <= T.Capacity(); ++I) {
      // GetPointer gives null for a marker as well as for a free position, so two equal results of
      // Keys say nothing about markers. Tests that care ask IsRemoved or Layout too.
      const auto* P = static_cast<const Byte*>(T.GetPointer(I));
      Out.push_back(P == nullptr ? Bytes{} : Bytes(P, P + T.GetSize(I)));
    }
    return Out;
  }

  // Keys of Size bytes whose home position in T is Home, in counting order.
  static std::vector<Bytes> KeysHomedAt(const HashTableObjectType& T, Word Home, std::size_t N,
                                        Word Size = 3) {
    std::vector<Bytes> Out;
    Bytes K(Size, 0);
    // Candidates are tried from 0 upwards, so the same table shape gives the same keys and a
    // larger N only extends the list. The loop ends only once N keys are found: T must be ready,
    // Home must lie in 1 to its capacity, and Size must leave enough different keys.
    for (std::uint32_t V = 0; Out.size() < N; ++V) {
      // The counter goes in with its lowest byte last: at Size 3 the value 0x102 gives 00 01 02.
      // It has only four bytes, so in longer keys the leading bytes stay 0.
      for (Word B = 0; B < Size && B < 4; ++B)
        K[static_cast<std::size_t>(Size - 1 - B)] = static_cast<Byte>(V >> (8 * B));
      if (T.Hash(K.data()) == Home) Out.push_back(K);
    }
    return Out;
  }

  // The probe sequence P(0)..P(Steps) from Start.
  static std::vector<Word> Sequence(const HashTableObjectType& T, Word Start, Word Steps) {
    // The start counts as P(0), so the result has Steps + 1 entries.
    std::vector<Word> Out{Start};
    Word P = Start;
    for (Word K = 0; K < Steps; ++K) {
      P = T.NextProbe(P, K);
      if (P > T.Capacity()) P = 1;
      Out.push_back(P);
    }
    return Out;
  }

  // Into a table of 11 positions, keys homed at 9, 3, 9, 1 and 9 added in that order: they
  // lie at 9, 3, 1, 2 and 6. Placed again in position order, the last of them finds its
  // whole sequence taken unless a key moves.
  static std::vector<Bytes> AddKeysNeedingAMove(HashTableObjectType& T) {
    // T must be empty, with 11 positions and 3-byte keys, for the positions above to come out. The
    // key homed at 1 finds 1 taken by the second nine and goes to (1 + 0) % 9 + 1 = 2; the third
    // nine passes 9, 1 and 3 and lands at 6. The keys are returned in the order they were added,
    // not by position.
    const auto Nines = KeysHomedAt(T, 9, 3);
    const std::vector<Bytes> All = {Nines[0], KeysHomedAt(T, 3, 1)[0], Nines[1],
                                    KeysHomedAt(T, 1, 1)[0], Nines[2]};
    for (const auto& K : All) T.Add(K.data());
    return All;
  }

  // Into a table of 3 positions, three keys homed at 3: two by Add (at 3, then 1) and one
  // put at 2 by position, off its own sequence (3, 1, 1, ...).
  static void PutAKeyOffItsSequence(HashTableObjectType& T) {
    // Add could not place the third key, because the sequence from 3 holds only 3 and 1. PutItem
    // takes a position without probing, which is how the table becomes full with a key that its
    // own sequence never reaches.
    const auto Threes = KeysHomedAt(T, 3, 3);
    T.Add(Threes[0].data());
    T.Add(Threes[1].data());
    T.PutItem(2, Threes[2].data());
  }

  // The generator is seeded, so the same arguments give the same keys on every run. The set drops
  // repeats, which Add would refuse as duplicates. N must not exceed the number of different keys
  // of that size, 256 for one byte, or the loop does not end.
  static std::vector<Bytes> RandomKeys(std::size_t N, Word Size, unsigned Seed) {
    std::mt19937 Gen(Seed);
    std::set<Bytes, BytesLess> Seen;
    std::vector<Bytes> Out;
    while (Out.size() < N) {
      Bytes K(Size);
      for (auto& B : K) B = static_cast<Byte>(Gen());
      if (Seen.insert(K).second) Out.push_back(K);
    }
    return Out;
  }

  // Two upper-case digits a byte with single spaces between them, so 4, 0, 44 reads "04 00 2C"; no
  // bytes give an empty string.
  static std::string Hex(const std::vector<Byte>& B) {
    std::string S;
    static const char* Digits = "0123456789ABCDEF";
    for (Byte X : B) {
      if (!S.empty()) S += ' ';
      S += Digits[X >> 4];
      S += Digits[X & 15];
    }
    return S;
  }

  // Loads T's stored form through the record once for every free-byte count from the object
  // alone to Beyond bytes past it: whatever loads holds only keys of All, each found where it
  // lies, gives back all it took when freed, and some room loads every key.
  void LoadStepped(HashTableObjectType& T, const std::vector<Bytes>& All, std::size_t Beyond) {
    MemoryStream S;
    S.Init();
    T.Store(&S);
    // Taken once, before the first load, so a block left behind in any round, even one that gave
    // no object, shows in the count after the next table is freed.
    const std::size_t Held = PC.Heap().Blocks();
    const std::size_t Object = sizeof(HashTableObjectType);
    const Word Size = T.GetItemDataSize();
    bool SawWhole = false;
    for (std::size_t Room = Object; Room <= Object + Beyond; ++Room) {
      S.Seek(0);
      LeaveFree(Room);
      ContainerError = false;
      ObjectType* Loaded = Record.Load(&S);
      // Lifted straight after the load, so the checks and the release below are not held to the
      // narrow room.
      NoLimit();
      if (Loaded == nullptr) continue;
      auto* L = dynamic_cast<HashTableObjectType*>(Loaded);
      ASSERT_NE(L, nullptr);
      for (Word I = 1; I <= L->Capacity(); ++I) {
        if (!L->IsOccupied(I)) continue;
        const auto* P = static_cast<const Byte*>(L->GetPointer(I));
        const Bytes K(P, P + Size);
        EXPECT_NE(std::find(All.begin(), All.end(), K), All.end()) << Room;
        // Finding the key at the very position it was read from shows that it lies on its own
        // sequence and that no second copy comes earlier.
        EXPECT_EQ(L->IndexOf(K.data()), I) << Room;
      }
      // A load counts as whole by its number of keys, so All must be exactly what T holds: a
      // caller that had removed a key would never see a whole load.
      if (L->Count() == static_cast<Word>(All.size())) {
        SawWhole = true;
        EXPECT_FALSE(ContainerError) << Room;
      } else {
        EXPECT_TRUE(ContainerError) << Room << ": a key not placed is reported";
      }
      // Tables made by the record's Load are given back with Free, which must release the object
      // as well as its contents; tables declared in a test end with Done.
      L->Free();
      EXPECT_EQ(PC.Heap().Blocks(), Held) << Room;
    }
    EXPECT_TRUE(SawWhole);
    S.Done();
  }

  // Stores and loads through ObjectType pointers, so loaded tables are cast back before use.
  const RegistrationRecordType Record = MakeRegistrationRecord<HashTableObjectType>(222);
};

}  // namespace

TEST_F(HashTableTest, hash_is_the_14_bit_shift_and_fold_taken_to_a_position) {
  struct Case {
    const char* Key;
    Word Capacity;
    Word Home;
  };
  // At 16383 positions the home position is the folded value plus one.
  const Case Cases[] = {
      {"abc", 11, 9},      {"abc", 16383, 2044},
      {"abcdefgh", 11, 6}, {"abcdefgh", 16383, 13217},
      {"\x01", 3, 2},      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16383, 1276},
  };
  // The 16383 rows show the folded value and the 11 rows what becomes of it: "abc" folds to 2043,
  // and 2043 % 11 + 1 = 9; "abcdefgh" folds to 13216, and 13216 % 11 + 1 = 6.
  for (const auto& C : Cases) {
    const Bytes K = Text(C.Key);
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(C.Capacity, 0, static_cast<Word>(K.size())));
    EXPECT_EQ(T.Hash(K.data()), C.Home) << C.Key << " at " << C.Capacity;
    T.Done();
  }
  // Every byte of the key counts, the last as much as the first.
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(16383, 0, 4));
  const Bytes A{0, 0, 0, 1};
  const Bytes B{0, 0, 0, 2};
  EXPECT_NE(T.Hash(A.data()), T.Hash(B.data()));
  T.Done();
}

// The step from P at probe K is (P + K) % (Capacity - 2) + 1. With 11 positions, from 9: 9 % 9 + 1
// = 1, then (1 + 1) % 9 + 1 = 3, then (3 + 2) % 9 + 1 = 6, then back to 1. For the largest
// arguments the sum 131070 gives 4, while a sum cut to 16 bits, 65534, would give 6.
TEST_F(HashTableTest, the_probe_sequence_is_as_given_and_never_reaches_the_last_two_positions) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  EXPECT_EQ(Sequence(T, 9, 10), (std::vector<Word>{9, 1, 3, 6, 1, 6, 3, 1, 9, 9, 1}));
  // Starts at 10 and 11 are tried as well, since a home may be any position; from there too the
  // next probe falls in 1 to 9. The last two positions can be reached by Add only as homes.
  for (Word P = 1; P <= 11; ++P)
    for (Word K = 0; K < 200; ++K) {
      const Word N = T.NextProbe(P, K);
      EXPECT_GE(N, 1);
      EXPECT_LE(N, 9);
    }
  // Sums beyond 16 bits do not wrap.
  EXPECT_EQ(T.NextProbe(65535, 65535), (65535 + 65535) % 9 + 1);
  T.Done();
}

TEST_F(HashTableTest, add_places_keys_along_their_sequence_and_fails_with_free_positions_left) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  // Five keys are one more than the sequence from 9 can hold, because it keeps returning to the
  // four positions 9, 1, 3 and 6.
  const auto Keys9 = KeysHomedAt(T, 9, 5);
  for (std::size_t I = 0; I < 4; ++I) T.Add(Keys9[I].data());
  EXPECT_FALSE(ContainerError);
  // 9, then 1, 3 and 6 along the sequence.
  for (std::size_t I = 0; I < 4; ++I)
    EXPECT_EQ(T.IndexOf(Keys9[I].data()), (std::vector<Word>{9, 1, 3, 6})[I]);
  EXPECT_EQ(Layout(T), (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}));
  // The fifth finds every position of its sequence taken, with seven free.
  T.Add(Keys9[4].data());
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(T.Count(), 4);
  EXPECT_EQ(T.IndexOf(Keys9[4].data()), 0);
  // CanAdd speaks of free positions, not of a particular key: it stays true here although the last
  // Add failed. A caller has to look at ContainerError after Add.
  EXPECT_TRUE(T.CanAdd());
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, the_first_key_lands_at_its_home_position) {
  struct Case {
    const char* Key;
    Word Capacity;
    Word At;
  };
  // With 3 positions "abc" goes to 2043 % 3 + 1 = 1, as 2043 is a multiple of 3.
  const Case Cases[] = {{"abc", 11, 9}, {"abcdefgh", 11, 6}, {"abc", 3, 2043 % 3 + 1}};
  for (const auto& C : Cases) {
    const Bytes K = Text(C.Key);
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(C.Capacity, 0, static_cast<Word>(K.size())));
    T.Add(K.data());
    EXPECT_EQ(T.IndexOf(K.data()), C.At) << C.Key;
    EXPECT_TRUE(T.IsOccupied(C.At)) << C.Key;
    EXPECT_EQ(T.Count(), 1) << C.Key;
    T.Done();
  }
}

TEST_F(HashTableTest, a_duplicate_is_refused_and_nil_keys_are_errors) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const Bytes K = Text("abc");
  T.Add(K.data());
  EXPECT_FALSE(ContainerError);
  T.Add(K.data());
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(T.Count(), 1);
  struct Case {
    const char* Name;
    std::function<void()> Act;
  };
  const Case Cases[] = {
      {"add", [&] { T.Add(nullptr); }},
      {"remove", [&] { T.Remove(nullptr); }},
  };
  for (const auto& C : Cases) {
    // Cleared before each call, so the check reads the error of that call and not the one the
    // duplicate left.
    ContainerError = false;
    C.Act();
    EXPECT_TRUE(ContainerError) << C.Name;
    EXPECT_EQ(T.Count(), 1) << C.Name;
  }
  // Positions start at 1, so 0 can stand for "nowhere" from both IndexOf and Hash.
  EXPECT_EQ(T.IndexOf(nullptr), 0);
  EXPECT_EQ(T.Hash(nullptr), 0);
  T.Done();
}

TEST_F(HashTableTest, a_removal_marker_hides_no_key_placed_beyond_it) {
  // Four keys homed at 9 lie at 9, 1, 3, 6; one of them is removed, then every other is
  // looked for, added again (a duplicate) and the removed one added back.
  struct Case {
    const char* Name;
    std::size_t Removed;
    Word ReusedAt;
  };
  const Case Cases[] = {
      {"the first of the chain", 0, 9},
      {"one in the middle", 1, 1},
      {"the last", 3, 6},
  };
  for (const auto& C : Cases) {
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(11, 0, 3));
    const auto Chain = KeysHomedAt(T, 9, 4);
    for (const auto& K : Chain) T.Add(K.data());
    const Word Where[] = {9, 1, 3, 6};
    T.Remove(Chain[C.Removed].data());
    EXPECT_FALSE(ContainerError) << C.Name;
    EXPECT_EQ(T.Count(), 3) << C.Name;
    EXPECT_TRUE(T.IsRemoved(Where[C.Removed])) << C.Name;
    EXPECT_FALSE(T.IsOccupied(Where[C.Removed])) << C.Name;
    EXPECT_EQ(T.IndexOf(Chain[C.Removed].data()), 0) << C.Name;
    for (std::size_t I = 0; I < 4; ++I) {
      if (I == C.Removed) continue;
      EXPECT_EQ(T.IndexOf(Chain[I].data()), Where[I]) << C.Name << " key " << I;
      ContainerError = false;
      // Add may not settle for the first marker it passes. With the marker at 9 and this key at 1,
      // stopping at 9 would store the key twice, so the search has to go on until the key or a
      // free position turns up.
      T.Add(Chain[I].data());
      EXPECT_TRUE(ContainerError) << C.Name << " key " << I << " added twice";
      EXPECT_EQ(T.Count(), 3) << C.Name;
    }
    // Absent again: it takes the first marked position it passes.
    ContainerError = false;
    // For the middle key, 9 holds a key and 1 is marked; 3 and 6 hold other keys and nothing is
    // free, so the key goes back to the remembered position 1.
    T.Add(Chain[C.Removed].data());
    EXPECT_FALSE(ContainerError) << C.Name;
    EXPECT_EQ(T.IndexOf(Chain[C.Removed].data()), C.ReusedAt) << C.Name;
    EXPECT_FALSE(T.IsRemoved(C.ReusedAt)) << C.Name;
    EXPECT_EQ(T.Count(), 4) << C.Name;
    T.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << C.Name;
  }
}

TEST_F(HashTableTest, an_absent_key_takes_the_first_marker_before_the_free_position) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const auto Chain = KeysHomedAt(T, 9, 5);
  for (std::size_t I = 0; I < 3; ++I) T.Add(Chain[I].data());  // 9, 1, 3
  T.Remove(Chain[1].data());
  T.Remove(Chain[0].data());
  // 9 and 1 are marked, 3 holds a key, 6 is free: the new key goes to 9.
  T.Add(Chain[3].data());
  EXPECT_EQ(T.IndexOf(Chain[3].data()), 9);
  // 9 holds a key again by now, so the first marker on the way is the one at 1.
  T.Add(Chain[4].data());
  EXPECT_EQ(T.IndexOf(Chain[4].data()), 1);
  EXPECT_EQ(T.IndexOf(Chain[2].data()), 3);
  EXPECT_FALSE(ContainerError);
  T.Done();
}

TEST_F(HashTableTest, a_search_ends_after_capacity_plus_one_positions_when_nothing_is_free) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const auto Chain = KeysHomedAt(T, 9, 5);
  for (std::size_t I = 0; I < 4; ++I) T.Add(Chain[I].data());
  // 9, 1, 3 and 6 marked or holding keys: nothing free along the sequence.
  T.Remove(Chain[1].data());
  T.Remove(Chain[2].data());
  // The absent key meets keys at 9 and 6 and markers at 1 and 3, over and over. No free position
  // ends the search, so the bound on its length has to.
  EXPECT_EQ(T.IndexOf(Chain[4].data()), 0);
  EXPECT_EQ(T.IndexOf(Chain[3].data()), 6);
  T.Add(Chain[4].data());
  // The search that ran to its bound still remembered the marker at 1, so the key is added there
  // although nothing on its sequence is free.
  EXPECT_EQ(T.IndexOf(Chain[4].data()), 1);
  EXPECT_FALSE(ContainerError);
  T.Done();
}

TEST_F(HashTableTest, a_removed_position_reads_as_no_element_everywhere) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const Bytes A = Text("abc");
  const Bytes B = Text("xyz");
  T.Add(A.data());
  T.Add(B.data());
  const Word P = T.IndexOf(A.data());
  const Word Q = T.IndexOf(B.data());
  T.Remove(A.data());
  EXPECT_EQ(T.GetPointer(P), nullptr);
  // Filled with ones so that the zeros GetItem writes for a position without an element can be
  // told from an untouched buffer.
  Bytes Dest{1, 1, 1};
  T.GetItem(P, Dest.data());
  EXPECT_EQ(Dest, Bytes(3, 0));
  EXPECT_EQ(T.Count(), 1);
  // The walks meet only the key that is left.
  std::vector<Bytes> Seen;
  T.ForEach([&](void* D, bool&) {
    const auto* K = static_cast<const Byte*>(D);
    Seen.emplace_back(K, K + 3);
  });
  EXPECT_EQ(Seen, std::vector<Bytes>{B});
  // The callback would stop the walk at the first item it is given; the null result shows that the
  // marked position was not handed to it.
  EXPECT_EQ(T.ForEachInRange(
                P, P, +[](void*, bool& Go) { Go = false; }),
            nullptr);
  // Deleting the marked position leaves it as it is.
  T.Delete(P);
  EXPECT_TRUE(T.IsRemoved(P));
  EXPECT_FALSE(ContainerError);
  // Removing an absent key does nothing and is no error.
  T.Remove(A.data());
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(T.Count(), 1);
  EXPECT_EQ(T.IndexOf(B.data()), Q);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, put_item_on_a_marked_position_gives_it_a_new_item) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const Bytes A = Text("abc");
  T.Add(A.data());
  T.Remove(A.data());
  // "abc" has its home at 9 in a table of 11, so an item put there by position lies on its own
  // sequence and IndexOf can find it.
  T.PutItem(9, A.data());
  EXPECT_TRUE(T.IsOccupied(9));
  EXPECT_FALSE(T.IsRemoved(9));
  EXPECT_EQ(T.Count(), 1);
  EXPECT_EQ(T.IndexOf(A.data()), 9);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, delete_of_a_key_leaves_the_marker_so_keys_beyond_it_stay_found) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const auto Chain = KeysHomedAt(T, 9, 3);
  for (const auto& K : Chain) T.Add(K.data());  // 9, 1, 3
  T.Delete(1);
  EXPECT_TRUE(T.IsRemoved(1));
  EXPECT_EQ(T.Count(), 2);
  EXPECT_EQ(T.IndexOf(Chain[2].data()), 3);
  // The duplicate lies at 3, behind the marker at 1. If Delete had left position 1 free, the
  // search would end there and a second copy would go in.
  T.Add(Chain[2].data());
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(T.Count(), 2);
  T.Done();
}

TEST_F(HashTableTest, exchange_swaps_markers_like_any_reference) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const Bytes A = Text("abc");
  T.Add(A.data());
  T.Remove(A.data());
  // The marker moves to 2 and 9 takes over the free state of 2. Neither state counts as a key, so
  // the count stays 0.
  T.Exchange(9, 2);
  EXPECT_FALSE(T.IsRemoved(9));
  EXPECT_TRUE(T.IsRemoved(2));
  EXPECT_EQ(T.Count(), 0);
  T.Done();
}

TEST_F(HashTableTest, rehash_places_every_key_again_and_leaves_no_marker) {
  struct Case {
    const char* Name;
    Word Capacity;
    Word Keys, Removed;
  };
  const Case Cases[] = {
      {"a chain with markers", 11, 4, 2},
      {"half full, many removed", 101, 50, 30},
      {"only markers", 11, 3, 3},
      {"nothing removed", 31, 10, 0},
      {"empty", 7, 0, 0},
  };
  for (const auto& C : Cases) {
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(C.Capacity, 0, 3));
    // Tables of 11 get keys that all share home 9, so they form one chain; the others get random
    // keys, with the capacity as seed.
    const auto All =
        C.Capacity == 11 ? KeysHomedAt(T, 9, C.Keys) : RandomKeys(C.Keys, 3, C.Capacity);
    for (const auto& K : All) T.Add(K.data());
    for (std::size_t I = 0; I < C.Removed; ++I) T.Remove(All[I].data());
    ASSERT_FALSE(ContainerError) << C.Name;
    // What Add in position order gives an empty table.
    HashTableObjectType Expected;
    ASSERT_TRUE(Expected.Init(C.Capacity, 0, 3));
    // Built before Rehash, while T still shows the old order. In the first case the keys left at 3
    // and 6 are added in that order to an empty table and land at 9 and 1.
    for (const auto& K : Keys(T))
      if (!K.empty()) Expected.Add(K.data());
    T.Rehash();
    EXPECT_FALSE(ContainerError) << C.Name;
    for (Word I = 1; I <= T.Capacity(); ++I) EXPECT_FALSE(T.IsRemoved(I)) << C.Name << " " << I;
    // Keys shows a marker as empty, so this comparison needs the loop above it to prove that the
    // two layouts are the same.
    EXPECT_EQ(Keys(T), Keys(Expected)) << C.Name;
    EXPECT_EQ(T.Count(), C.Keys - C.Removed) << C.Name;
    for (std::size_t I = C.Removed; I < C.Keys; ++I)
      EXPECT_NE(T.IndexOf(All[I].data()), 0) << C.Name;
    Expected.Done();
    T.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << C.Name;
  }
}

TEST_F(HashTableTest, rehash_takes_keys_back_towards_their_homes) {
  // At 3 positions every sequence is home, 1, 1, ...
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(3, 0, 3));
  const auto Twos = KeysHomedAt(T, 2, 2);
  T.Add(Twos[0].data());  // 2
  T.Add(Twos[1].data());  // 1
  // Leaves the marker at 2, the home of the remaining key, which still lies at 1; Rehash should
  // bring it home.
  T.Remove(Twos[0].data());
  T.Rehash();
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(Layout(T), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(T.IndexOf(Twos[1].data()), 2);
  T.Done();
}

TEST_F(HashTableTest, rehash_that_would_leave_a_key_without_a_position_changes_nothing) {
  // Placed again in position order, the keys from 1 and 2 take 3 and 1, and the key from 3
  // would find no position, nor would moving the others along their sequences give it one:
  // the table stays as it was.
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(3, 0, 3));
  PutAKeyOffItsSequence(T);
  ASSERT_EQ(T.Count(), 3);
  const auto Before = Keys(T);
  T.Rehash();
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(Keys(T), Before);
  // One block of references and three items. A second block of references left over from the
  // refused attempt would make it five.
  EXPECT_EQ(PC.Heap().Blocks(), 4u);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, resize_places_every_key_again_or_changes_nothing) {
  struct Case {
    const char* Name;
    Word From, Keys, To;
    bool Done;
  };
  const Case Cases[] = {
      {"larger", 11, 6, 101, true},
      {"smaller, with room", 101, 20, 53, true},
      {"to the same capacity", 11, 4, 11, true},
      {"below 3 positions", 11, 2, 2, false},
      {"to 0", 11, 2, 0, false},
      {"too few positions for the keys", 31, 10, 7, false},
      {"beyond one block", 11, 2, 16384, false},
  };
  // The refusals have different grounds: fewer than 3 positions, nine remaining keys for 7
  // positions, and 16384 references of 4 bytes, which make 65536 bytes, one more than a Word can
  // count.
  for (const auto& C : Cases) {
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(C.From, 0, 4));
    const auto All = RandomKeys(C.Keys, 4, C.From);
    for (const auto& K : All) T.Add(K.data());
    ASSERT_EQ(T.Count(), C.Keys) << C.Name;
    // Leaves a marker behind, so a resize has to carry over the keys without taking the marker for
    // one of them.
    if (C.Keys > 1) T.Remove(All[0].data());
    const auto Before = Keys(T);
    ContainerError = false;
    T.Resize(C.To);
    EXPECT_EQ(ContainerError, !C.Done) << C.Name;
    if (C.Done) {
      EXPECT_EQ(T.Capacity(), C.To) << C.Name;
      EXPECT_EQ(T.Count(), C.Keys > 1 ? C.Keys - 1 : C.Keys) << C.Name;
      for (std::size_t I = C.Keys > 1 ? 1 : 0; I < C.Keys; ++I) {
        const Word P = T.IndexOf(All[I].data());
        EXPECT_NE(P, 0) << C.Name;
        EXPECT_LE(P, C.To) << C.Name;
      }
      // Resizing to the present capacity is left out: there the test requires the keys to be
      // found, but makes no demand on the markers.
      if (C.To != C.From) {
        for (Word I = 1; I <= T.Capacity(); ++I) EXPECT_FALSE(T.IsRemoved(I)) << C.Name;
      }
    } else {
      EXPECT_EQ(T.Capacity(), C.From) << C.Name;
      EXPECT_EQ(Keys(T), Before) << C.Name;
    }
    T.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << C.Name;
  }
}

TEST_F(HashTableTest, a_capacity_below_3_is_refused_at_construction) {
  struct Case {
    Word Initial, Step;
    bool Made;
    Word Capacity;
  };
  const Case Cases[] = {{0, 0, false, 0}, {1, 0, false, 0}, {2, 0, false, 0}, {3, 0, true, 3},
                        {0, 2, false, 0}, {0, 3, true, 3},  {2, 8, false, 0}, {11, 0, true, 11}};
  // An initial capacity of 0 takes the step instead, so {0, 3} gives 3 positions and {0, 2} is
  // refused. The step replaces nothing but 0: {2, 8} is refused although the step alone would do.
  for (const auto& C : Cases) {
    HashTableObjectType T;
    EXPECT_EQ(T.Init(C.Initial, C.Step, 4), C.Made) << C.Initial << " " << C.Step;
    EXPECT_EQ(ObjectType::IsValid(&T), C.Made);
    if (C.Made) {
      EXPECT_EQ(T.Capacity(), C.Capacity);
      T.Done();
    }
  }
  // A refused Init reports through its result and the invalid object, not through ContainerError.
  EXPECT_FALSE(ContainerError);
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, the_step_rule_never_takes_the_table_below_3_positions) {
  struct Case {
    Word Step;
    std::size_t Keys;
    Word After;  // capacity once all keys are removed
  };
  const Case Cases[] = {{1, 2, 3}, {2, 2, 3}, {4, 3, 4}, {10, 6, 10}};
  // With all keys gone the table shrinks to one step, here 4 or 10, but steps of 1 and 2 stop at
  // 3, because NextProbe divides by the capacity less 2.
  for (const auto& C : Cases) {
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(40, C.Step, 2));
    const auto All = RandomKeys(C.Keys, 2, C.Step);
    for (const auto& K : All) T.Add(K.data());
    EXPECT_EQ(T.Capacity(), 40) << "Add never changes the capacity";
    for (std::size_t I = 0; I < All.size(); ++I) {
      // Remove may change the capacity, and with it the home of every remaining key, so each of
      // them is looked up again after every removal.
      T.Remove(All[I].data());
      // Every key still in the table is found at every step.
      for (std::size_t J = I + 1; J < All.size(); ++J)
        EXPECT_NE(T.IndexOf(All[J].data()), 0) << C.Step;
    }
    EXPECT_EQ(T.Capacity(), C.After) << C.Step;
    EXPECT_EQ(T.Count(), 0);
    EXPECT_FALSE(ContainerError) << C.Step;
    T.Done();
  }
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, a_table_that_is_not_ready_answers_without_dividing) {
  // Room for the pointer list's test of the 48 bytes of references, not for the memory
  // block's rounding past them.
  LeaveFree(12 * 4);
  HashTableObjectType T;
  // Init succeeds although there is no storage for the references: the object is valid but not
  // ready, with capacity 0. Success of Init alone does not mean that keys can be added.
  ASSERT_TRUE(T.Init(12, 0, 3));
  NoLimit();
  ASSERT_FALSE(T.IsReady());
  // The pointer list's Clear inside Init has recorded the missing storage.
  ContainerError = false;
  const Bytes K = Text("abc");
  // Hash divides by the capacity and NextProbe by the capacity less 2, so a capacity of 0 has to
  // be caught first; 0 is the answer because it is no position.
  EXPECT_EQ(T.Hash(K.data()), 0);
  EXPECT_EQ(T.NextProbe(1, 0), 0);
  EXPECT_EQ(T.IndexOf(K.data()), 0);
  EXPECT_EQ(T.Count(), 0);
  EXPECT_FALSE(T.IsOccupied(1));
  EXPECT_FALSE(T.IsRemoved(1));
  EXPECT_FALSE(ContainerError);
  struct Case {
    const char* Name;
    std::function<void()> Act;
  };
  const Case Cases[] = {
      {"add", [&] { T.Add(K.data()); }},
      {"rehash", [&] { T.Rehash(); }},
      {"resize", [&] { T.Resize(20); }},
  };
  for (const auto& C : Cases) {
    ContainerError = false;
    C.Act();
    EXPECT_TRUE(ContainerError) << C.Name;
    EXPECT_EQ(T.Capacity(), 0) << C.Name;
  }
  ContainerError = false;
  // As in a ready table, removing a key that is not there is no error, even with no storage at
  // all.
  T.Remove(K.data());
  EXPECT_FALSE(ContainerError);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, sort_is_refused_and_moves_nothing) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(31, 0, 2));
  for (const auto& K : RandomKeys(10, 2, 3)) T.Add(K.data());
  const auto Before = Keys(T);
  // A key's position follows from its hash. Sorted keys would lie off their sequences, and IndexOf
  // would no longer find them.
  EXPECT_FALSE(T.CanSort());
  struct Case {
    Byte Order, Method;
    bool Error;
  };
  const Case Cases[] = {{OrderAscending, SortByMerge, true},
                        {OrderDescending, SortByQuick, true},
                        {OrderAscending, 7, false}};
  for (const auto& C : Cases) {
    ContainerError = false;
    T.Sort(C.Order, C.Method);
    EXPECT_EQ(ContainerError, C.Error) << int{C.Method};
    EXPECT_EQ(Keys(T), Before) << int{C.Method};
  }
  T.Done();
}

TEST_F(HashTableTest, clear_frees_every_position_and_item_keeping_the_capacity) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const auto Chain = KeysHomedAt(T, 9, 4);
  for (const auto& K : Chain) T.Add(K.data());
  T.Remove(Chain[1].data());
  T.Remove(Chain[2].data());
  T.Clear();
  // Clear takes the markers away too, which Remove and Delete may not do: with no key left, there
  // is none beyond a marker to lose.
  EXPECT_EQ(Layout(T), std::vector<int>(11, 0));
  EXPECT_EQ(T.Count(), 0);
  EXPECT_EQ(T.Capacity(), 11);
  EXPECT_EQ(PC.Heap().Blocks(), 1u);  // the references' block
  EXPECT_FALSE(ContainerError);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, done_with_markers_releases_only_items) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(101, 0, 5));
  const auto All = RandomKeys(60, 5, 9);
  for (const auto& K : All) T.Add(K.data());
  for (std::size_t I = 0; I < All.size(); I += 2) T.Remove(All[I].data());
  EXPECT_EQ(T.Count(), 30);
  // 30 items and the block of references. The 30 markers take no block of their own, and Done must
  // not try to release them as items.
  EXPECT_EQ(PC.Heap().Blocks(), 31u);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, the_collection_walks_meet_every_key_wherever_it_lies) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(53, 0, 4));
  const auto All = RandomKeys(20, 4, 5);
  for (const auto& K : All) T.Add(K.data());
  T.Remove(All[0].data());
  T.Remove(All[7].data());
  // Starting at the second key leaves out All[0]; All[7] is erased below, which gives the 18 keys
  // both walks must deliver.
  const std::set<Bytes, BytesLess> Left(All.begin() + 1, All.end());
  std::set<Bytes, BytesLess> Expected = Left;
  Expected.erase(All[7]);

  ArrayListObjectType List;
  ASSERT_TRUE(List.Init(30, 4));
  T.AddAllTo(&List);
  std::set<Bytes, BytesLess> Copied;
  for (Word I = 1; I <= List.Count(); ++I) {
    const auto* P = static_cast<const Byte*>(List.GetPointer(I));
    Copied.emplace(P, P + 4);
  }
  EXPECT_EQ(List.Count(), 18);
  // The set hides repeats and the count does not, so the two checks together show that each key
  // came over once.
  EXPECT_EQ(Copied, Expected);
  for (const auto& K : Expected) EXPECT_NE(T.IndexOf(K.data()), 0);

  // Another table takes every key from it, by its own hash.
  HashTableObjectType U;
  ASSERT_TRUE(U.Init(101, 0, 4));
  // With 101 positions instead of 53 the homes differ, so the keys have to be placed by U's own
  // hash and not at the positions they had in T.
  U.AddAllFrom(&T);
  EXPECT_EQ(U.Count(), 18);
  for (const auto& K : Expected) EXPECT_NE(U.IndexOf(K.data()), 0);
  EXPECT_FALSE(ContainerError);
  List.Done();
  U.Done();
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, store_writes_every_key_in_position_order_and_never_a_marker) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const Bytes A = Text("abc");  // 9
  const auto Chain = KeysHomedAt(T, 9, 2);
  T.Add(A.data());
  T.Add(Chain[0].data());  // 1
  T.Add(Chain[1].data());  // 3
  T.Remove(Chain[0].data());
  MemoryStream S;
  S.Init();
  T.Store(&S);
  // 04 00 is the element size 4 and 2C 00 the 44 bytes of 11 references, both low byte first; 02
  // 00 matches the two keys left. The key at 3 comes before "abc" at 9 although it was added
  // later, and the marker at 1 leaves no trace.
  EXPECT_EQ(Hex(S.Bytes()), "04 00 2C 00 02 00 " + Hex(Chain[1]) + " 61 62 63");
  MemoryStream R;
  R.Init();
  Record.Store(&T, &R);
  EXPECT_EQ(R.Bytes(), S.Bytes());
  EXPECT_FALSE(ContainerError);
  T.Done();
}

TEST_F(HashTableTest, a_stored_table_reloads_through_its_record_with_every_key_found) {
  struct Case {
    const char* Name;
    Word Capacity, Size, Keys, Removed;
  };
  const Case Cases[] = {
      {"small", 11, 3, 3, 1},         {"half load of 8-byte keys", 1021, 8, 510, 100},
      {"one key", 3, 1, 1, 0},        {"full table", 7, 2, 0, 0},
      {"large keys", 31, 300, 12, 3},
  };
  for (const auto& C : Cases) {
    HashTableObjectType T;
    ASSERT_TRUE(T.Init(C.Capacity, 0, C.Size));
    std::vector<Bytes> All = RandomKeys(C.Keys, C.Size, C.Capacity);
    // Keys of 0 asks for a full table. Random keys could run out of probe positions, so one key is
    // made for each home and none has to probe.
    if (C.Keys == 0) {
      // Every position holding a key: homes found one per position.
      for (Word H = 1; H <= C.Capacity; ++H) All.push_back(KeysHomedAt(T, H, 1, C.Size)[0]);
    }
    for (const auto& K : All) T.Add(K.data());
    for (std::size_t I = 0; I < C.Removed; ++I) T.Remove(All[I].data());
    ASSERT_FALSE(ContainerError) << C.Name;
    MemoryStream S;
    S.Init();
    Record.Store(&T, &S);
    // Store leaves the stream behind the last key, so it is taken back to the start before each
    // load.
    S.Seek(0);
    ObjectType* Loaded = Record.Load(&S);
    ASSERT_NE(Loaded, nullptr) << C.Name;
    auto* L = dynamic_cast<HashTableObjectType*>(Loaded);
    ASSERT_NE(L, nullptr) << C.Name;
    EXPECT_EQ(L->TypeName(), ShortString("HashTableObjectType"));
    EXPECT_EQ(L->Capacity(), C.Capacity) << C.Name;
    EXPECT_EQ(L->GetItemDataSize(), C.Size) << C.Name;
    EXPECT_EQ(L->Count(), T.Count()) << C.Name;
    for (std::size_t I = C.Removed; I < All.size(); ++I)
      EXPECT_NE(L->IndexOf(All[I].data()), 0) << C.Name << " key " << I;
    for (std::size_t I = 0; I < C.Removed; ++I) EXPECT_EQ(L->IndexOf(All[I].data()), 0);
    for (Word I = 1; I <= L->Capacity(); ++I) EXPECT_FALSE(L->IsRemoved(I)) << C.Name;
    EXPECT_FALSE(ContainerError) << C.Name;

    // Told the key size, the loader reads the same table.
    S.Seek(0);
    HashTableObjectType Told;
    ASSERT_TRUE(Told.Load(&S, C.Size));
    EXPECT_EQ(Keys(Told), Keys(*L)) << C.Name;
    Told.Done();
    L->Free();
    T.Done();
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << C.Name;
  }
}

TEST_F(HashTableTest, keys_whose_sequences_fill_up_in_stored_order_come_back_by_moving_others) {
  // Added again in position order, the keys from 1, 2, 3 and 6 take 9, 1, 3 and 6, the whole
  // sequence 9, 1, 3, 6 of the key from 9: it finds room only when the key now at 1 (homed
  // at 1) moves on to 2.
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const auto All = AddKeysNeedingAMove(T);
  ASSERT_FALSE(ContainerError);
  // Positions 1, 2, 3, 6 and 9, the order in which the keys are stored and met again.
  ASSERT_EQ(Layout(T), (std::vector<int>{1, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}));
  {
    // Shows that plain adding in stored order loses the fifth key. Without this check the test
    // could pass on keys that never need a move.
    HashTableObjectType InOrder;
    ASSERT_TRUE(InOrder.Init(11, 0, 3));
    for (const auto& K : Keys(T))
      if (!K.empty()) InOrder.Add(K.data());
    EXPECT_TRUE(ContainerError) << "the fixture needs a key moved";
    EXPECT_EQ(InOrder.Count(), 4);
    InOrder.Done();
    // The error above was expected; left set, it would fail the first check of EveryKeyFound.
    ContainerError = false;
  }
  auto EveryKeyFound = [&](const HashTableObjectType& L, const char* Name) {
    EXPECT_FALSE(ContainerError) << Name;
    EXPECT_EQ(L.Count(), 5) << Name;
    for (const auto& K : All) {
      const Word At = L.IndexOf(K.data());
      EXPECT_NE(At, 0) << Name;
      // Capacity steps give Capacity + 1 positions, as many as a search visits, so a moved key
      // must still lie where a search from its home would come by.
      const auto Own = Sequence(L, L.Hash(K.data()), L.Capacity());
      EXPECT_NE(std::find(Own.begin(), Own.end(), At), Own.end()) << Name;
    }
    for (Word I = 1; I <= L.Capacity(); ++I) EXPECT_FALSE(L.IsRemoved(I)) << Name;
  };
  MemoryStream S;
  S.Init();
  Record.Store(&T, &S);
  S.Seek(0);
  ObjectType* Loaded = Record.Load(&S);
  ASSERT_NE(Loaded, nullptr);
  EveryKeyFound(*dynamic_cast<HashTableObjectType*>(Loaded), "through the record");
  Loaded->Free();
  S.Seek(0);
  HashTableObjectType Told;
  ASSERT_TRUE(Told.Load(&S, 3));
  EveryKeyFound(Told, "told the size");
  Told.Done();
  // Rehash meets the keys in the same order and moves the same key.
  T.Rehash();
  // T itself is the table rehashed, so its five keys are now checked in their new places and not
  // as stored.
  EveryKeyFound(T, "rehash");
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, a_key_put_off_its_sequence_loads_short_and_says_so) {
  // At 3 positions every sequence is home, 1, 1, ...: three keys homed at 3 fit only with one
  // put at 2 by position, and no moving gives that one a place again.
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(3, 0, 3));
  PutAKeyOffItsSequence(T);
  ASSERT_FALSE(ContainerError);
  MemoryStream S;
  S.Init();
  T.Store(&S);
  S.Seek(0);
  HashTableObjectType L;
  // Load returns true although a key is lost; only ContainerError tells of it, so a caller has to
  // look at both. The keys from 1 and 2 take 3 and 1, and the key from 3 is the one left out.
  ASSERT_TRUE(L.Load(&S, 3));
  EXPECT_TRUE(ContainerError);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(Layout(L), (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(S.IsEOF()) << "the key not placed is still read";
  L.Done();
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, streams_that_cannot_give_a_table_load_none) {
  struct Case {
    const char* Name;
    std::string Content;
    Byte Mode;
    bool Told;  // also refused when the key size is given
  };
  // The length is given with each string because the contents hold zero bytes, at which a plain
  // literal would end. The second word is the size of the references in bytes, so 08 00 with
  // elements of 4 means two positions, one too few.
  const Case Cases[] = {
      {"two positions", std::string("\x04\x00\x08\x00\x00\x00", 6), MemoryStream::ReadWriteMode,
       true},
      {"no positions", std::string("\x04\x00\x00\x00\x00\x00", 6), MemoryStream::ReadWriteMode,
       true},
      {"an element size other than 4", std::string("\x08\x00\x40\x00\x00\x00", 6),
       MemoryStream::ReadWriteMode, true},
      // Told the key size, the loader reads the header as the pointer list's does.
      {"cut inside the header", std::string("\x04\x00\x2C", 3), MemoryStream::ReadWriteMode, false},
      {"write-only", std::string("\x04\x00\x2C\x00\x00\x00", 6), StreamObjectType::WriteOnlyMode,
       true},
  };
  for (const auto& C : Cases) {
    MemoryStream S;
    S.InitWith(C.Content, C.Mode);
    EXPECT_EQ(Record.Load(&S), nullptr) << C.Name;
    if (!C.Told) continue;
    // The load through the record has already read from the stream, so the second attempt starts
    // over.
    S.Seek(0);
    HashTableObjectType T;
    EXPECT_FALSE(T.Load(&S, 4)) << C.Name;
    EXPECT_FALSE(ObjectType::IsValid(&T)) << C.Name;
  }
  // Nothing was released by hand, so the loader itself has to give back whatever it took before it
  // refused.
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, init_with_the_heap_stepped_gives_no_table_one_not_ready_or_a_whole_one) {
  bool SawNone = false, SawNotReady = false, SawReady = false;
  // 32 positions: the heap's largest block can hold the 128 bytes of references while a memory
  // block's own test, which asks one granule more, still refuses them.
  for (std::size_t Room = 0; Room <= 32 * 4 + 64; ++Room) {
    LeaveFree(Room);
    ContainerError = false;
    HashTableObjectType T;
    const bool Made = T.Init(32, 0, 4);
    NoLimit();
    if (!Made) {
      SawNone = true;
      EXPECT_FALSE(ObjectType::IsValid(&T)) << Room;
    } else if (!T.IsReady()) {
      SawNotReady = true;
      EXPECT_EQ(T.Capacity(), 0) << Room;
      EXPECT_TRUE(ContainerError) << Room;
      // A table that is not ready was still made and needs its Done; one that Init refused gets
      // none.
      T.Done();
    } else {
      SawReady = true;
      EXPECT_EQ(T.Capacity(), 32) << Room;
      EXPECT_EQ(T.Count(), 0) << Room;
      EXPECT_FALSE(ContainerError) << Room;
      const Bytes K = Text("abcd");
      T.Add(K.data());
      // The first key in an empty table has nothing to avoid, so it must lie at its home.
      EXPECT_EQ(T.IndexOf(K.data()), T.Hash(K.data())) << Room;
      T.Done();
    }
    EXPECT_EQ(PC.Heap().Blocks(), 0u) << Room;
  }
  // Guards the sweep itself: if heap sizes changed so that one of the three outcomes no longer
  // occurred in the range, the test would say so.
  EXPECT_TRUE(SawNone && SawNotReady && SawReady);
}

TEST_F(HashTableTest, add_with_the_heap_stepped_through_the_item_block_adds_whole_or_not_at_all) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 24));
  const auto All = RandomKeys(2, 24, 4);
  T.Add(All[0].data());
  const auto Before = Keys(T);
  for (std::size_t Room = 0; Room <= 24; ++Room) {
    LeaveFree(Room);
    ContainerError = false;
    T.Add(All[1].data());
    NoLimit();
    if (T.Count() == 2) {
      EXPECT_FALSE(ContainerError) << Room;
      EXPECT_NE(T.IndexOf(All[1].data()), 0) << Room;
      // The item takes 24 bytes, so with less room the Add has to fail and leave the table as it
      // was; the last round is the one in which it may succeed.
      EXPECT_EQ(Room, 24u);
    } else {
      EXPECT_TRUE(ContainerError) << Room;
      EXPECT_EQ(Keys(T), Before) << Room;
    }
  }
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, resize_rehash_and_the_step_rule_with_the_heap_stepped_lose_nothing) {
  const auto All = RandomKeys(12, 4, 8);
  struct Case {
    const char* Name;
    Word Capacity, Step;
    std::function<void(HashTableObjectType&)> Act;
    Word CapacityAfter;
  };
  // Key 0 is removed before the heap is narrowed, leaving a marker; the step rule grows
  // the table behind the Remove of key 1.
  const Case Cases[] = {
      {"resize", 31, 0, [](HashTableObjectType& T) { T.Resize(61); }, 61},
      {"rehash", 31, 0, [](HashTableObjectType& T) { T.Rehash(); }, 31},
      {"remove with the step rule", 20, 40,
       [&](HashTableObjectType& T) { T.Remove(All[1].data()); }, 40},
  };
  for (const auto& C : Cases) {
    bool SawDone = false;
    for (std::size_t Room = 0; Room <= 260; ++Room) {
      HashTableObjectType T;
      ASSERT_TRUE(T.Init(C.Capacity, 0, 4));
      for (const auto& K : All) T.Add(K.data());
      T.Remove(All[0].data());
      T.SetGrowStep(C.Step);
      auto Expected = Keys(T);
      if (C.Step != 0)
        for (auto& K : Expected)
          if (K == All[1]) K.clear();
      LeaveFree(Room);
      ContainerError = false;
      C.Act(T);
      NoLimit();
      const std::string At = std::string(C.Name) + " with room " + std::to_string(Room);
      // The removal is made in every room, so it answers no error: the step rule's table
      // behind it is taken when the heap can give it, and otherwise the table keeps its own.
      const bool Kept = C.Step != 0 && T.Capacity() == C.Capacity;
      if (C.Step != 0) {
        EXPECT_FALSE(ContainerError) << At;
      }
      if (Kept) {
        EXPECT_FALSE(SawDone) << At << ": a larger room kept the old table";
        EXPECT_EQ(Keys(T), Expected) << At;
      } else if (!ContainerError) {
        SawDone = true;
        EXPECT_EQ(T.Capacity(), C.CapacityAfter) << At;
        for (std::size_t I = 0; I < All.size(); ++I)
          EXPECT_EQ(T.IndexOf(All[I].data()) == 0, I == 0 || (C.Step != 0 && I == 1)) << At;
        for (Word I = 1; I <= T.Capacity(); ++I) EXPECT_FALSE(T.IsRemoved(I)) << At;
      } else {
        // The resize or rehash is refused as a whole.
        EXPECT_EQ(T.Capacity(), C.Capacity) << At;
        EXPECT_EQ(Keys(T), Expected) << At;
      }
      T.Done();
      EXPECT_EQ(PC.Heap().Blocks(), 0u) << At;
    }
    EXPECT_TRUE(SawDone) << C.Name;
  }
}

TEST_F(HashTableTest, load_with_the_heap_stepped_holds_only_stored_keys_each_found) {
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(13, 0, 6));
  const auto All = RandomKeys(6, 6, 12);
  // All six keys have to find a place and none may be removed, because LoadStepped takes a load as
  // whole only when its count equals the size of All.
  for (const auto& K : All) T.Add(K.data());
  // Up to well past the object, the 52 bytes of references with their rounding and six
  // 6-byte items, however the heap rounds them.
  LoadStepped(T, All, 64 + 6 * 16 + 64);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(HashTableTest, load_that_moves_keys_with_the_heap_stepped_holds_only_stored_keys) {
  // The moving fixture above: the last key read needs the search's bookkeeping as well as
  // its item, and without it is dropped with the error, the others found.
  HashTableObjectType T;
  ASSERT_TRUE(T.Init(11, 0, 3));
  const auto All = AddKeysNeedingAMove(T);
  // 200 bytes beyond the object: the references take 11 * 4 = 44 and the five keys 3 bytes each,
  // which leaves room for the bookkeeping of the move, so the sweep reaches a load with all five
  // keys.
  LoadStepped(T, All, 48 + 5 * 8 + 48 + 64);
  T.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}
