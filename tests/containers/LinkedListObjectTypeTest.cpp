/*
 * Checks a linked list that remembers the index and node it found last, so that the next search by
 * index can start there or at the head. One helper reads the list twice, along the links and by
 * index, and demands the same elements; another demands that the remembered pair still agrees with
 * the links. The tests set the cache, edit the chain, store it, load it or limit the heap, and
 * then apply those helpers. The cache has to be examined before the elements are read by index,
 * because such reading moves it.
 */
#include "containers/LinkedListObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "containers/MemoryNodeObjectType.h"
#include "core/RegistrationRecordType.h"
#include "tests/containers/LinkedFixture.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// A list that records where each walk of FindNode starts and how far it goes.
class RecordingList : public LinkedListObjectType {
 public:
  struct WalkTaken {
    NodeObjectType* From;
    Long Steps;
  };
  // The entry is written before the inherited call, because Node is passed by reference and would
  // by then name the end of the walk instead of its start.
  bool MoveNode(NodeObjectType*& Node, Long Steps) const override {
    Walks.push_back({Node, Steps});
    return LinkedListObjectType::MoveNode(Node, Steps);
  }
  // Mutable because MoveNode is const and still has to add to it.
  mutable std::vector<WalkTaken> Walks;
};

class LinkedListTest : public LinkedFixture {
 protected:
  // The cache names the node at its index, or nothing.
  static bool CacheIsTrue(const LinkedListObjectType& L) {
    // Index 0 means nothing is remembered, and then the node must be null too; a node left behind
    // with index 0 counts as a false cache.
    if (L.GetCachedIndex() == 0) return L.GetCachedNode() == nullptr;
    // Walk counts links from the head and does not ask the cache, so it is an independent witness.
    // The element check rejects a cache that has come to rest on a marker at the end of the chain.
    return L.GetCachedNode() == Walk(L, L.GetCachedIndex()) && L.IsElementNode(L.GetCachedNode());
  }

  // Every index reaches the node that the links put there, in any order of access.
  static void ExpectIndexesTrue(LinkedListObjectType& L) {
    // Read along the links only, so this string is the truth that the indexed reads below are
    // measured against.
    const std::string Along = Letters(L);
    EXPECT_EQ(LettersByIndex(L), Along) << "forwards";
    const Word N = L.Count();
    std::string Back;
    for (Word I = N; I >= 1; --I) {
      const auto* P = static_cast<const char*>(L.GetPointer(I));
      Back.insert(Back.begin(), P == nullptr ? '-' : *P);
    }
    EXPECT_EQ(Back, Along) << "backwards";
    // Strides of three make the cache jump instead of moving to a neighbour: six elements are
    // visited at 1 and 4.
    for (Word I = 1; I <= N; I = static_cast<Word>(I + 3)) EXPECT_EQ(L.NodeAt(I), Walk(L, I)) << I;
    // One past the last element, which is index 1 on an empty list, must give no node.
    EXPECT_EQ(L.NodeAt(static_cast<Word>(N + 1)), nullptr);
    // Asked again at the end, since the accesses above, the failed one included, have used the
    // cache.
    EXPECT_TRUE(CacheIsTrue(L));
  }
};

}  // namespace

TEST_F(LinkedListTest, a_new_list_is_an_empty_structure_with_nothing_remembered) {
  LinkedListObjectType L;
  ASSERT_TRUE(L.Init(4));
  EXPECT_EQ(L.TypeName(), ShortString("LinkedListObjectType"));
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.GetSize(0), 4);
  EXPECT_TRUE(L.IsConsistent());
  EXPECT_EQ(L.GetCachedIndex(), 0);
  EXPECT_EQ(L.GetCachedNode(), nullptr);
  EXPECT_EQ(SettingsBytes(L), "00 01 01 01 00 04 00 01 02"_hex) << "the structure's defaults";
  L.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
  EXPECT_FALSE(ContainerError);
}

// Each row gives the start and length of the one walk expected. From 10 to 8 the distance 2 is
// less than 8, so the walk is -2 from the cache; from 10 to 5 the distance 5 is not less than 5,
// so it is 5 from the head. With nothing remembered the cached index is 0, the distance equals the
// index, and the same rule picks the head.
TEST_F(LinkedListTest, find_node_walks_from_the_cache_only_when_it_is_strictly_nearer) {
  struct Case {
    const char* Name;
    Long Primed;  // index found first, 0 for none
    Long Index;
    bool Found;
    bool FromCache;
    Long Steps;
    Long CachedAfter;
  };
  // Twenty elements; the edge cases of the rule |Index - CachedIndex| < Index.
  const Case Cases[] = {
      {"nothing remembered", 0, 7, true, false, 7, 7},
      {"10 then 8: two links back", 10, 8, true, true, -2, 8},
      {"10 then 3: from the head", 10, 3, true, false, 3, 3},
      {"10 then 5: a tie walks from the head", 10, 5, true, false, 5, 5},
      {"10 then 6: four back", 10, 6, true, true, -4, 6},
      {"10 then 10: no step", 10, 10, true, true, 0, 10},
      {"10 then 15", 10, 15, true, true, 5, 15},
      {"10 then the last", 10, 20, true, true, 10, 20},
      {"10 then 1", 10, 1, true, false, 1, 1},
      {"past the end keeps the cache", 10, 25, false, true, 15, 10},
      {"far past the end keeps the cache", 10, 40000, false, true, 39990, 10},
      {"index 0", 10, 0, false, false, 0, 10},
      {"a negative index", 10, -3, false, false, -3, 10},
      {"past the end with nothing remembered", 0, 21, false, false, 21, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    RecordingList L;
    ASSERT_TRUE(L.Init(1));
    Append(L, "abcdefghijklmnopqrst");
    NodeObjectType* N = nullptr;
    if (C.Primed != 0) {
      ASSERT_TRUE(L.FindNode(N, C.Primed));
    }
    // Priming the cache took a walk of its own, which must not be counted with the one under test.
    L.Walks.clear();
    N = nullptr;
    EXPECT_EQ(L.FindNode(N, C.Index), C.Found);
    // Even index 0 and negative indexes make one walk: they are handed to MoveNode from the head,
    // and it is MoveNode that refuses them.
    ASSERT_EQ(L.Walks.size(), 1u);
    EXPECT_EQ(L.Walks[0].From, C.FromCache ? Walk(L, C.Primed) : L.GetHead());
    EXPECT_EQ(L.Walks[0].Steps, C.Steps);
    if (C.Found) {
      EXPECT_EQ(N, Walk(L, C.Index));
    }
    // A failed search must leave the earlier pair in place: after 10 and then 25, the cache still
    // holds 10.
    EXPECT_EQ(L.GetCachedIndex(), C.CachedAfter);
    EXPECT_TRUE(CacheIsTrue(L));
    EXPECT_FALSE(ContainerError);
    L.Done();
  }
}

// Going up, index 1 takes one link from the head and every later index is one link past the cache,
// so 26 elements cost 26 links in all. Counting from the head each time would cost 351.
TEST_F(LinkedListTest, indexes_in_turn_take_one_link_each_either_way) {
  RecordingList L;
  ASSERT_TRUE(L.Init(1));
  Append(L, "abcdefghijklmnopqrstuvwxyz");
  const Word N = L.Count();
  L.Walks.clear();
  for (Word I = 1; I <= N; ++I) {
    NodeObjectType* Node = nullptr;
    ASSERT_TRUE(L.FindNode(Node, I));
    EXPECT_EQ(Node, Walk(L, I));
  }
  ASSERT_EQ(L.Walks.size(), N);
  long Total = 0;
  for (const auto& W : L.Walks) Total += W.Steps < 0 ? -W.Steps : W.Steps;
  EXPECT_EQ(Total, N) << "one link per index forwards";

  L.Walks.clear();
  for (Word I = N; I >= 1; --I) {
    NodeObjectType* Node = nullptr;
    ASSERT_TRUE(L.FindNode(Node, I));
    EXPECT_EQ(Node, Walk(L, I));
  }
  // N is where the cache is: no step; then one back each, and index 1 from the head (a tie).
  ASSERT_EQ(L.Walks.size(), N);
  EXPECT_EQ(L.Walks.front().Steps, 0);
  // The first and last walks are left out because they differ: the first stays where it is and the
  // last starts at the head.
  for (std::size_t I = 1; I + 1 < L.Walks.size(); ++I) EXPECT_EQ(L.Walks[I].Steps, -1) << I;
  EXPECT_EQ(L.Walks.back().From, L.GetHead());
  EXPECT_EQ(L.Walks.back().Steps, 1);

  // GetItem and GetPointer in turn go through the same cache.
  EXPECT_EQ(LettersByIndex(L), "abcdefghijklmnopqrstuvwxyz");
  L.Done();
}

TEST_F(LinkedListTest, past_the_end_the_last_element_is_still_found) {
  LinkedListObjectType L;
  ASSERT_TRUE(L.Init(1));
  Append(L, "abcde");
  NodeObjectType* N = nullptr;
  ASSERT_TRUE(L.FindNode(N, 4));
  // The cache is at 4 and the distance 6 is less than 10, so this walk starts at the cache and
  // runs off the end. The next search, for 5, shows that the failure did no harm to the cache.
  EXPECT_FALSE(L.FindNode(N, 5 + 5));
  EXPECT_EQ(L.GetCachedIndex(), 4);
  ASSERT_TRUE(L.FindNode(N, 5));
  EXPECT_EQ(N, L.LastNode());
  // Starts as a visible character, so that a 0 afterwards proves GetItem wrote to it.
  char D = '?';
  L.GetItem(9, &D);
  EXPECT_EQ(D, 0) << "the lazy index check lets 9 through, and there is nothing there";
  EXPECT_EQ(L.GetPointer(9), nullptr);
  L.Done();
}

TEST_F(LinkedListTest, find_node_on_a_list_that_is_not_ready_records_an_error) {
  LinkedListObjectType Bare;
  // A recognisable non-null value, only compared and never followed, shows whether the failed
  // search touched Node.
  NodeObjectType* N = reinterpret_cast<NodeObjectType*>(&Bare);
  EXPECT_FALSE(Bare.FindNode(N, 1));
  EXPECT_EQ(N, reinterpret_cast<NodeObjectType*>(&Bare)) << "Node left as it was";
  EXPECT_TRUE(ContainerError);
}

// Every operation that links, unlinks, moves or frees nodes, each after the cache was set at
// an index the operation disturbs; then every index access must still find the node the
// links put there. Under the sanitizers a walk from a freed node would be caught here.
TEST_F(LinkedListTest, no_change_of_the_chain_leaves_the_cache_naming_a_stale_node) {
  const char X = 'x';
  struct Case {
    const char* Name;
    std::function<void(LinkedListObjectType&)> Do;
    std::string_view After;
  };
  // After is what abcdef must become. Merge with 1, 3, 6 takes the runs abc and def; in descending
  // order d, e and f each go before a, which gives defabc.
  const Case Cases[] = {
      {"add", [&](auto& L) { L.Add(&X); }, "abcdefx"},
      {"add at the front",
       [&](auto& L) {
         L.GetSettings()->AddAtEnd = 0;
         L.Add(&X);
       },
       "xabcdef"},
      {"ordered add",
       [](auto& L) {
         // The elements are already ascending when the order is switched on, so the new c has a
         // proper place, next to the equal one.
         L.GetSettings()->OrderMode = OrderAscending;
         L.Add("c");
       },
       "abccdef"},
      {"insert after 0", [&](auto& L) { L.Insert(&X, 0); }, "xabcdef"},
      {"insert after the cached one", [&](auto& L) { L.Insert(&X, 4); }, "abcdxef"},
      {"delete the cached one", [](auto& L) { L.Delete(4); }, "abcef"},
      {"delete before it", [](auto& L) { L.Delete(1); }, "bcdef"},
      {"delete the last", [](auto& L) { L.Delete(6); }, "abcde"},
      {"clear", [](auto& L) { L.Clear(); }, ""},
      {"clear, then add",
       [&](auto& L) {
         L.Clear();
         L.Add(&X);
       },
       "x"},
      {"remove first", [](auto& L) { L.RemoveFirst(); }, "bcdef"},
      {"remove last", [](auto& L) { L.RemoveLast(); }, "abcde"},
      {"reverse", [](auto& L) { L.Reverse(); }, "fedcba"},
      {"move last to front", [](auto& L) { L.MoveLastToFront(); }, "fabcde"},
      {"ordered put item moves the node",
       [](auto& L) {
         // With an order set, changing d to z means the element can't stay fourth; it has to go to
         // the end.
         L.GetSettings()->OrderMode = OrderAscending;
         L.PutItem(4, "z");
       },
       "abcefz"},
      {"put item in place", [](auto& L) { L.PutItem(4, "z"); }, "abczef"},
      {"exchange", [](auto& L) { L.Exchange(4, 1); }, "dbcaef"},
      {"merge sort", [](auto& L) { L.Sort(OrderDescending, SortByMerge); }, "fedcba"},
      {"quick sort", [](auto& L) { L.Sort(OrderDescending, SortByQuick); }, "fedcba"},
      {"merge of two runs", [](auto& L) { L.Merge(1, 3, 6, OrderDescending); }, "defabc"},
      {"add node",
       [](auto& L) {
         // The list takes over the node itself, so nothing here frees it; the block count after
         // Done shows that the list did.
         auto* N = New<MemoryNodeObjectType>([](auto& M) { return M.InitWith("y", 1); });
         L.AddNode(N);
       },
       "abcdefy"},
      {"insert node after the cached one",
       [](auto& L) {
         auto* N = New<MemoryNodeObjectType>([](auto& M) { return M.InitWith("y", 1); });
         L.InsertNode(N, L.NodeAt(4));
       },
       "abcdyef"},
      {"add chain",
       [](auto& L) {
         auto* A = New<MemoryNodeObjectType>([](auto& M) { return M.InitWith("y", 1); });
         auto* B = New<MemoryNodeObjectType>([](auto& M) { return M.InitWith("z", 1); });
         // Links z behind y before the pair is handed over. The chain goes in at the front, even
         // though Add would append.
         A->InsertAfter(B);
         L.AddChain(A);
       },
       "yzabcdef"},
      {"add all from another list",
       [](auto& L) {
         LinkedListObjectType Other;
         Other.Init(1);
         Append(Other, "gh");
         L.AddAllFrom(&Other);
         // Other is gone before L is read, so gh can only appear if the elements were copied.
         Other.Done();
       },
       "abcdefgh"},
      {"add all to itself", [](auto& L) { L.AddAllTo(&L); }, "abcdefabcdef"},
      {"load items",
       [](auto& L) {
         MemoryStream S;
         S.InitWith("gh");
         L.LoadItems(&S, 2);
         S.Done();
       },
       "abcdefgh"},
  };
  for (const auto& C : Cases) {
    // First, middle and last: the edits strike at, before and after the remembered node, depending
    // on where it is.
    for (const Word Cached : {Word{1}, Word{4}, Word{6}}) {
      SCOPED_TRACE(std::string(C.Name) + ", cached at " + std::to_string(Cached));
      ContainerError = false;
      LinkedListObjectType L;
      ASSERT_TRUE(L.Init(1));
      Append(L, "abcdef");
      char D = 0;
      L.GetItem(Cached, &D);
      // Without this the case could pass with nothing remembered, and so prove nothing.
      ASSERT_EQ(L.GetCachedIndex(), Cached);
      C.Do(L);
      EXPECT_FALSE(ContainerError);
      // Must come before ExpectIndexesTrue, whose reads move the cache and could hide a stale
      // node.
      EXPECT_TRUE(CacheIsTrue(L));
      EXPECT_EQ(Letters(L), C.After);
      ExpectIndexesTrue(L);
      EXPECT_TRUE(L.IsConsistent());
      L.Done();
      EXPECT_EQ(Heap().Blocks(), 0u);
    }
  }
}

TEST_F(LinkedListTest, stored_as_the_structure_and_loaded_back_with_nothing_remembered) {
  LinkedListObjectType L;
  ASSERT_TRUE(L.Init(2));
  L.Add("\x01\x02");
  L.Add("\x03\x04");
  char D[2];
  // Sets the cache at 2, so that the 0 expected of the loaded list is a real result.
  L.GetItem(2, D);
  MemoryStream S;
  S.Init();
  L.Store(&S);
  EXPECT_EQ(S.Bytes(), "02 00 00 01 01 01 00 02 00 01 02 02 00 01 02 03 04"_hex);

  // Through the record the containers' start-up will register, without registering it.
  RegistrationRecordType Record = MakeRegistrationRecord<LinkedListObjectType>(110);
  EXPECT_EQ(Record.TypeLink, &LinkedListObjectType::Descriptor);
  // Storing left the position at the end, so it goes back for reading.
  S.Seek(0);
  ObjectType* Loaded = Record.Load(&S);
  ASSERT_NE(Loaded, nullptr);
  auto* Back = dynamic_cast<LinkedListObjectType*>(Loaded);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->TypeName(), ShortString("LinkedListObjectType"));
  EXPECT_EQ(Back->GetCachedIndex(), 0);
  EXPECT_TRUE(Back->IsEqual(&L));
  EXPECT_TRUE(Back->IsConsistent());
  MemoryStream Again;
  Again.Init();
  Record.Store(Back, &Again);
  EXPECT_EQ(Again.Bytes(), S.Bytes());
  Loaded->Free();
  Again.Done();
  S.Done();
  L.Done();
  // Making and using the record must not have put it in the registry.
  EXPECT_EQ(TypeRegistry.FirstRecord, nullptr);
  EXPECT_EQ(Heap().Blocks(), 0u);
  EXPECT_FALSE(ContainerError);
}

TEST_F(LinkedListTest, load_gives_up_on_a_stream_it_cannot_read) {
  for (const Byte Mode : {StreamObjectType::WriteOnlyMode, MemoryStream::ReadWriteMode}) {
    MemoryStream S;
    S.InitWith("\x01\x00", Mode);
    // The write-only pass fails by its mode; the read-write pass needs failure switched on.
    S.SetFailing(Mode == MemoryStream::ReadWriteMode);
    LinkedListObjectType L;
    EXPECT_FALSE(L.Load(&S));
    // A list that failed to load is not a valid object, so Done is not called on it.
    EXPECT_FALSE(ObjectType::IsValid(&L));
    S.Done();
  }
  LinkedListObjectType L;
  EXPECT_FALSE(L.Load(nullptr));
  EXPECT_EQ(Heap().Blocks(), 0u);
}

// The heap's free room stepped byte by byte through each allocating operation, with the
// cache set first: done or refused whole, nothing left over, the chain sound and the cache
// true whichever way it went.
TEST_F(LinkedListTest, short_of_heap_each_edit_is_done_or_refused_whole) {
  const char X = 'x';
  struct Case {
    const char* Name;
    std::function<void(LinkedListObjectType&)> Do;
    std::string_view Done;
  };
  const Case Cases[] = {
      {"add", [&](auto& L) { L.Add(&X); }, "bdfx"},
      {"insert", [&](auto& L) { L.Insert(&X, 2); }, "bdxf"},
      {"load items",
       [](auto& L) {
         MemoryStream S;
         S.InitWith("x");
         L.LoadItems(&S, 1);
         S.Done();
       },
       "bdfx"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Refused = false;
    bool Done = false;
    for (std::size_t Free = 0; Free <= 256; ++Free) {
      SCOPED_TRACE(Free);
      Unlimited();
      ContainerError = false;
      LinkedListObjectType L;
      ASSERT_TRUE(L.Init(1));
      Append(L, "bdf");
      char D;
      L.GetItem(2, &D);
      const auto Blocks = Heap().Blocks();
      // The limit comes after the list is built and its blocks are counted, so only the edit can
      // run short.
      LeaveFree(Free);
      C.Do(L);
      Unlimited();
      if (Letters(L) == C.Done) {
        Done = true;
        EXPECT_EQ(Heap().Blocks(), Blocks + 2) << "a node and its bytes";
      } else {
        Refused = true;
        // Done stays set for the rest of the rising steps, so one refusal after a success fails
        // the test.
        EXPECT_FALSE(Done) << "more room never refuses what less allowed";
        EXPECT_EQ(Letters(L), "bdf");
        EXPECT_EQ(Heap().Blocks(), Blocks);
      }
      EXPECT_TRUE(L.IsConsistent());
      ExpectIndexesTrue(L);
      L.Done();
      EXPECT_EQ(Heap().Blocks(), 0u);
    }
    // Both outcomes must have occurred; otherwise the range of free room missed the point where
    // refusal turns into success.
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Done);
  }
}

TEST_F(LinkedListTest, short_of_heap_load_gives_up_or_gives_the_elements_that_had_room) {
  LinkedListObjectType Owner;
  ASSERT_TRUE(Owner.Init(1));
  Append(Owner, "abc");
  const std::vector<Byte> Bytes = Stored(Owner);
  bool GaveUp = false;
  bool Whole = false;
  for (std::size_t Free = 0; Free <= 640; ++Free) {
    SCOPED_TRACE(Free);
    // Owner stays alive throughout, so each round is compared with this count and not with zero.
    const auto Blocks = Heap().Blocks();
    LeaveFree(Free);
    MemoryStream S;
    Fill(S, Bytes);
    LinkedListObjectType L;
    const bool Ok = L.Load(&S);
    Unlimited();
    if (Ok) {
      const std::string T = Letters(L);
      // What was loaded must be the beginning of abc: ab passes, while b or abcd does not.
      EXPECT_EQ(std::string_view("abc").substr(0, T.size()), T);
      Whole = Whole || T == "abc";
      EXPECT_TRUE(L.IsConsistent());
      ExpectIndexesTrue(L);
      L.Done();
    } else {
      GaveUp = true;
      EXPECT_FALSE(ObjectType::IsValid(&L));
    }
    S.Done();
    EXPECT_EQ(Heap().Blocks(), Blocks);
  }
  EXPECT_TRUE(GaveUp);
  EXPECT_TRUE(Whole);
  Owner.Done();
}
