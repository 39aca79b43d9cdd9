// The linked containers' allocating operations that their own tests do not step, stepped
// through every free room from nothing up to what they need: the constructors of the
// structure's descendants, copying every element into another container, loading items into
// each kind of chain, and iterators. Each run is the whole result, the refusal (objects as
// they were) or, where elements go in one by one, the elements that had room, each whole;
// every chain is consistent after every run and every heap block is accounted for.

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/IteratorObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "tests/LowMemory.h"
#include "tests/containers/LinkedFixture.h"

using namespace toolbox;

namespace {

using Outcome = LowMemoryOutcome;

// A structure that exists, and whose chain holds together.
bool Sound(const StructureObjectType& S) { return ObjectType::IsValid(&S) && S.IsConsistent(); }

void End(ObjectType& O) {
  if (ObjectType::IsValid(&O)) O.Done();
}

// What copying element by element leaves in a target that held Before: all of Added after
// it, nothing (a refusal, the error recorded) or the first few, each whole, as the heap
// stopped the copying. Sorted, for an ordered target, which places each by its key.
template <class Sequence>
Outcome OneByOne(const Sequence& Now, const Sequence& Before, const Sequence& Added,
                 bool Ordered = false) {
  for (std::size_t K = Added.size() + 1; K-- > 0;) {
    Sequence Expected = Before;
    Expected.insert(Expected.end(), Added.begin(), Added.begin() + static_cast<std::ptrdiff_t>(K));
    if (Ordered) std::sort(Expected.begin(), Expected.end());
    if (Now != Expected) continue;
    if (K == Added.size()) return ContainerError ? Outcome::Wrong : Outcome::Full;
    if (!ContainerError) return Outcome::Wrong;
    return K == 0 ? Outcome::Refused : Outcome::Stopped;
  }
  return Outcome::Wrong;
}

class LinkedLowMemoryTest : public ContainerTest {
 protected:
  template <class Setup, class Operation, class Judge>
  void Step(Setup S, Operation O, Judge J, LowMemoryOptions Options = {}) {
    ExpectEveryRoomSound(Heap(), S, O, J, Options);
  }
};

// The descendants' own constructors: each gives up having given back whatever it took, or
// is an empty, sound container with its own defaults.
template <class Chain>
struct Constructed {
  Chain C;
  StructureObjectType Owner;
  ~Constructed() {
    End(C);
    End(Owner);
  }
};

template <class Chain>
Outcome Made(Constructed<Chain>& O, Byte AddAtEnd) {
  if (!ObjectType::IsValid(&O.C)) return Outcome::Refused;
  return O.C.IsReady() && O.C.IsConsistent() && O.C.Count() == 0 &&
                 O.C.GetSettings()->AddAtEnd == AddAtEnd
             ? Outcome::Full
             : Outcome::Wrong;
}

TEST_F(LinkedLowMemoryTest, the_descendants_constructors_give_up_whole_or_are_made_whole) {
  const auto Make = [] { return std::make_unique<Constructed<LinkedListObjectType>>(); };
  Step(
      Make, [](auto& O) { O.C.Init(4); }, [](auto& O) { return Made(O, 1); });
  Step([] { return std::make_unique<Constructed<StackObjectType>>(); },
       [](auto& O) { O.C.Init(4); }, [](auto& O) { return Made(O, 0); });
  // A queue, like a stack, takes each new element at the front.
  Step([] { return std::make_unique<Constructed<QueueObjectType>>(); },
       [](auto& O) { O.C.Init(4); }, [](auto& O) { return Made(O, 0); });
  Step([] { return std::make_unique<Constructed<TextObjectType>>(); }, [](auto& O) { O.C.Init(); },
       [](auto& O) {
         if (!ObjectType::IsValid(&O.C)) return Outcome::Refused;
         return Sound(O.C) && O.C.GetSize(0) == TextObjectType::LineSize ? Outcome::Full
                                                                         : Outcome::Wrong;
       });
  // A linked list on another's settings: only its markers are its own.
  Step(
      [] {
        auto O = std::make_unique<Constructed<LinkedListObjectType>>();
        O->Owner.Init(4);
        O->Owner.GetSettings()->AddAtEnd = 0;
        return O;
      },
      [](auto& O) { O.C.InitShared(&O.Owner); },
      [](auto& O) {
        if (!ObjectType::IsValid(&O.C)) return Outcome::Refused;
        return Sound(O.C) && O.C.SharesSettings() && O.C.GetSettings() == O.Owner.GetSettings()
                   ? Outcome::Full
                   : Outcome::Wrong;
      });
}

// Two containers, the source and the target of a copy, with what each held before.
template <class From, class To>
struct Copy {
  From Source;
  To Target;
  ~Copy() {
    End(Source);
    End(Target);
  }
};

TEST_F(LinkedLowMemoryTest, add_all_to_another_structure_copies_each_element_whole) {
  struct Case {
    const char* Name;
    Byte Order;
    std::string Source;
  };
  const Case Cases[] = {{"in order", StructureObjectType::Unordered, "abc"},
                        {"by key", OrderAscending, "dbca"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Step(
        [&] {
          auto O = std::make_unique<Copy<StructureObjectType, StructureObjectType>>();
          O->Source.Init(1);
          Append(O->Source, C.Source);
          O->Target.Init(1);
          O->Target.GetSettings()->OrderMode = C.Order;
          Append(O->Target, "xy");
          ContainerError = false;
          return O;
        },
        [](auto& O) { O.Source.AddAllTo(&O.Target); },
        [&](auto& O) {
          if (!Sound(O.Source) || !Sound(O.Target) || Letters(O.Source) != C.Source)
            return Outcome::Wrong;
          return OneByOne(Letters(O.Target), std::string("xy"), C.Source,
                          C.Order == OrderAscending);
        });
  }
}

TEST_F(LinkedLowMemoryTest, add_all_from_an_array_list_adds_each_element_whole) {
  Step(
      [] {
        auto O = std::make_unique<Copy<ArrayListObjectType, LinkedListObjectType>>();
        O->Source.Init(8, 1);
        for (const char Ch : std::string("pqrs")) O->Source.Add(&Ch);
        O->Target.Init(1);
        Append(O->Target, "a");
        ContainerError = false;
        return O;
      },
      [](auto& O) { O.Target.AddAllFrom(&O.Source); },
      [](auto& O) {
        if (!Sound(O.Target) || O.Source.Count() != 4) return Outcome::Wrong;
        return OneByOne(Letters(O.Target), std::string("a"), std::string("pqrs"));
      });
}

// The pointer list takes a block for each item it is given.
TEST_F(LinkedLowMemoryTest, a_pointer_list_adding_all_of_a_structure_takes_each_element_whole) {
  Step(
      [] {
        auto O = std::make_unique<Copy<StructureObjectType, PointerListObjectType>>();
        O->Source.Init(1);
        Append(O->Source, "klm");
        O->Target.Init(8, 0, 1);
        ContainerError = false;
        return O;
      },
      [](auto& O) { O.Target.AddAllFrom(&O.Source); },
      [](auto& O) {
        if (!Sound(O.Source) || Letters(O.Source) != "klm") return Outcome::Wrong;
        std::string Items;
        for (Word I = 1; I <= O.Target.Capacity(); ++I)
          if (const void* P = O.Target.GetPointer(I)) Items += *static_cast<const char*>(P);
        return OneByOne(Items, std::string(), std::string("klm"));
      });
}

TEST_F(LinkedLowMemoryTest, a_text_copied_into_another_text_gives_each_line_whole) {
  const std::vector<std::string> Source{"one", std::string(200, 't'), "", "three"};
  Step(
      [&] {
        auto O = std::make_unique<Copy<TextObjectType, TextObjectType>>();
        O->Source.Init();
        AddLines(O->Source, Source);
        O->Target.Init();
        AddLines(O->Target, {"x"});
        ContainerError = false;
        return O;
      },
      [](auto& O) { O.Source.AddAllTo(&O.Target); },
      [&](auto& O) {
        if (!Sound(O.Source) || !Sound(O.Target) || Lines(O.Source) != Source)
          return Outcome::Wrong;
        return OneByOne(Lines(O.Target), std::vector<std::string>{"x"}, Source);
      });
}

// A text reads each element of another container as a short string.
TEST_F(LinkedLowMemoryTest, a_text_adding_all_of_a_structure_gives_each_string_whole) {
  Step(
      [] {
        auto O = std::make_unique<Copy<StructureObjectType, TextObjectType>>();
        O->Source.Init(4);
        O->Source.Add("\x02hi\x00");
        O->Source.Add(
            "\x03"
            "abc");
        O->Source.Add("\x00zzz");
        O->Target.Init();
        ContainerError = false;
        return O;
      },
      [](auto& O) { O.Target.AddAllFrom(&O.Source); },
      [](auto& O) {
        if (!Sound(O.Source) || !Sound(O.Target) || O.Source.Count() != 3) return Outcome::Wrong;
        return OneByOne(Lines(O.Target), std::vector<std::string>{},
                        std::vector<std::string>{"hi", "abc", ""});
      });
}

// A chain loading items and its stream.
template <class Chain>
struct Loading {
  Chain C;
  MemoryStream S;
  std::string Before;
  ~Loading() {
    End(C);
    S.Done();
  }
};

// Loading keeps what had room: the elements read are there, each whole, placed as the
// settings place them, and the stream stands right after the last one; a chain stops only
// where it cannot take another, and reports the elements it left.
template <class Chain>
Outcome LoadedLetters(Loading<Chain>& O, const std::string& Stream, std::size_t Asked) {
  if (!Sound(O.C)) return Outcome::Wrong;
  const auto Read = static_cast<std::size_t>(O.S.GetPos());
  if (Read > Asked || Read > Stream.size()) return Outcome::Wrong;
  const StructureSettings& Set = *O.C.GetSettings();
  std::string Expected;
  const std::string Taken = Stream.substr(0, Read);
  if (Set.OrderMode != StructureObjectType::Unordered) {
    Expected = O.Before + Taken;
    std::sort(Expected.begin(), Expected.end());
    if (Set.OrderMode == OrderDescending) std::reverse(Expected.begin(), Expected.end());
  } else if (Set.AddAtEnd != 0) {
    Expected = O.Before + Taken;
  } else {
    Expected = std::string(Taken.rbegin(), Taken.rend()) + O.Before;
  }
  if (Letters(O.C) != Expected) return Outcome::Wrong;
  if (Read == Asked) return Outcome::Full;
  if (O.C.CanAdd() || !ContainerError) return Outcome::Wrong;
  return Read == 0 ? Outcome::Refused : Outcome::Stopped;
}

TEST_F(LinkedLowMemoryTest, load_items_into_each_kind_of_chain_keeps_what_had_room) {
  const std::string Stream = "dbeca";
  const auto Load = [&](auto& O) { O.C.LoadItems(&O.S, 5); };
  const auto Judge = [&](auto& O) { return LoadedLetters(O, Stream, 5); };
  const auto Prepare = [&](auto& O) {
    Append(O->C, "m");
    O->Before = Letters(O->C);
    O->S.InitWith(Stream);
    ContainerError = false;
  };
  for (const Byte Order : {OrderAscending, OrderDescending}) {
    SCOPED_TRACE(static_cast<int>(Order));
    Step(
        [&] {
          auto O = std::make_unique<Loading<StructureObjectType>>();
          O->C.Init(1);
          O->C.GetSettings()->OrderMode = Order;
          Prepare(O);
          return O;
        },
        Load, Judge);
  }
  const auto StepUnordered = [&](auto Kind) {
    using Chain = typename decltype(Kind)::type;
    Step(
        [&] {
          auto O = std::make_unique<Loading<Chain>>();
          O->C.Init(1);
          Prepare(O);
          return O;
        },
        Load, Judge);
  };
  StepUnordered(std::type_identity<StackObjectType>{});
  StepUnordered(std::type_identity<QueueObjectType>{});
}

TEST_F(LinkedLowMemoryTest, load_item_list_into_a_text_keeps_the_lines_that_had_room) {
  const std::vector<std::string> All{"one", std::string(255, 'w'), "", "three"};
  std::string Stream = "\x04";
  Stream += '\0';
  for (const auto& L : All) Stream += L + "\r\n";
  Step(
      [&] {
        auto O = std::make_unique<Loading<TextObjectType>>();
        O->C.Init();
        AddLines(O->C, {"x"});
        O->S.InitWith(Stream);
        ContainerError = false;
        return O;
      },
      [](auto& O) { O.C.LoadItemList(&O.S); },
      [&](auto& O) {
        if (!Sound(O.C)) return Outcome::Wrong;
        const std::vector<std::string> Now = Lines(O.C);
        if (Now.empty() || Now.front() != "x" || Now.size() > All.size() + 1) return Outcome::Wrong;
        const std::size_t Taken = Now.size() - 1;
        std::size_t Pos = 2;
        for (std::size_t K = 0; K < Taken; ++K) {
          if (Now[K + 1] != All[K]) return Outcome::Wrong;
          Pos += All[K].size() + 2;
        }
        if (static_cast<std::size_t>(O.S.GetPos()) != Pos) return Outcome::Wrong;
        if (Taken == All.size()) return Outcome::Full;
        return O.C.CanAdd() || !ContainerError ? Outcome::Wrong : Outcome::Stopped;
      });
}

// A stored ordered structure comes back with its elements placed by key again: short of
// heap it gives up whole, or holds the elements read so far, in key order.
TEST_F(LinkedLowMemoryTest, loading_an_ordered_structure_keeps_the_key_order_of_what_it_read) {
  std::string Stored;
  {
    StructureObjectType Owner;
    ASSERT_TRUE(Owner.Init(1));
    Owner.GetSettings()->OrderMode = OrderDescending;
    Owner.GetSettings()->HalvingInsert = 0;
    Append(Owner, "cadbe");
    ASSERT_EQ(Letters(Owner), "edcba");
    MemoryStream S;
    S.Init();
    Owner.Store(&S);
    Stored = S.Text();
    S.Done();
    Owner.Done();
  }
  Step(
      [&] {
        auto O = std::make_unique<Loading<LinkedListObjectType>>();
        O->S.InitWith(Stored);
        return O;
      },
      [](auto& O) { O.C.Load(&O.S); },
      [](auto& O) {
        if (!ObjectType::IsValid(&O.C)) return Outcome::Refused;
        if (!Sound(O.C) || O.C.GetSettings()->OrderMode != OrderDescending) return Outcome::Wrong;
        const std::string Now = Letters(O.C);
        if (Now == "edcba") return Outcome::Full;
        // Some of the stored elements, in descending order.
        if (!std::is_sorted(Now.rbegin(), Now.rend())) return Outcome::Wrong;
        const std::string All = "abcde";
        return std::includes(All.begin(), All.end(), Now.rbegin(), Now.rend()) ? Outcome::Stopped
                                                                               : Outcome::Wrong;
      });
}

// Without room for the iterator, none: the error recorded, the structure as it was.
TEST_F(LinkedLowMemoryTest, create_iterator_on_a_chain_without_room_answers_null) {
  struct WithIterator {
    LinkedListObjectType L;
    IteratorObjectType* I = nullptr;
    ~WithIterator() {
      if (I != nullptr) I->Free();
      End(L);
    }
  };
  Step(
      [] {
        auto O = std::make_unique<WithIterator>();
        O->L.Init(1);
        Append(O->L, "ab");
        ContainerError = false;
        return O;
      },
      [](WithIterator& O) { O.I = O.L.CreateIterator(); },
      [](WithIterator& O) {
        if (!Sound(O.L) || Letters(O.L) != "ab") return Outcome::Wrong;
        if (O.I != nullptr) return ContainerError ? Outcome::Wrong : Outcome::Full;
        return ContainerError ? Outcome::Refused : Outcome::Wrong;
      });
}

}  // namespace
