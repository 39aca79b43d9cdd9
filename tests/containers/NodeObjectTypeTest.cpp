/*
 * Checks how doubly linked nodes are inserted, moved as whole chains and unlinked, and how they
 * report on their neighbours. Most tests build nodes from a string, perform an operation and
 * compare the string read back, so a misplaced link shows up as different text. Some write the raw
 * links through Links, to reach states the normal operations refuse to create. The last tests
 * cover a plain node's answers about data: most such calls end the program, a few need no data and
 * return.
 */
#include "containers/NodeObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "containers/MemoryNodeObjectType.h"
#include "tests/OnMachine.h"
#include "tests/containers/Chains.h"

using namespace toolbox;

namespace {

class NodeObjectTypeTest : public OnMachine {};

using LinkOperation = void (NodeObjectType::*)(NodeObjectType*);

// In Before and After each word is one chain and each letter a node. Chains are listed by the
// letter of their first node: putting G before A in "ABC DEF G" gives "DEF GABC", since that chain
// now starts with G.
struct LinkCase {
  const char* Name;
  const char* Before;
  char Target;
  char Node;  // 0: a null node, '-': a node that was never constructed
  const char* After;
};

// Each case gets fresh chains, so it inherits no links from the one before. Bare has had no Init
// and is therefore not a valid object.
void RunLinkCases(LinkOperation Operation, std::initializer_list<LinkCase> Cases) {
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Chains Nodes;
    Nodes.Build(C.Before);
    NodeObjectType Bare;
    NodeObjectType* Node = C.Node == 0 ? nullptr : C.Node == '-' ? &Bare : Nodes(C.Node);
    (Nodes[C.Target].*Operation)(Node);
    EXPECT_EQ(Nodes.Read(), C.After);
  }
}

}  // namespace

TEST_F(NodeObjectTypeTest, init_makes_a_node_that_is_alone) {
  NodeObjectType N;
  ASSERT_TRUE(N.Init());
  EXPECT_TRUE(ObjectType::IsValid(&N));
  EXPECT_EQ(N.GetNext(), nullptr);
  EXPECT_EQ(N.GetPrev(), nullptr);
  EXPECT_FALSE(N.IsLinked());
  // A plain node stores no bytes yet reports that it has data. LinksIntact depends on this answer,
  // as it fails a node that reports none.
  EXPECT_TRUE(N.HasData());
  EXPECT_TRUE(N.LinksIntact());
  EXPECT_EQ(N.TypeName(), ShortString("ObjectType"));
  N.Done();
}

TEST_F(NodeObjectTypeTest, insert_after_links_the_node_right_after_the_target_wherever_both_are) {
  // The node first leaves its old place and the gap there closes: E after B turns "ABC DEF G" into
  // "ABEC DF G". The same holds within one chain, where A after C gives BCA. The target itself, a
  // null node or an invalid one changes nothing.
  RunLinkCases(&NodeObjectType::InsertAfter,
               {
                   {"a lone node after the first", "ABC DEF G", 'A', 'G', "AGBC DEF"},
                   {"a lone node after the middle", "ABC DEF G", 'B', 'G', "ABGC DEF"},
                   {"a lone node after the last", "ABC DEF G", 'C', 'G', "ABCG DEF"},
                   {"the first of a chain after a lone node", "ABC DEF G", 'G', 'A', "BC DEF GA"},
                   {"the first of another chain", "ABC DEF G", 'B', 'D', "ABDC EF G"},
                   {"the middle of another chain", "ABC DEF G", 'B', 'E', "ABEC DF G"},
                   {"the last of another chain", "ABC DEF G", 'B', 'F', "ABFC DE G"},
                   {"the last of the same chain after its first", "ABC", 'A', 'C', "ACB"},
                   {"the first of the same chain after its last", "ABC", 'C', 'A', "BCA"},
                   {"the node already after the target", "ABC", 'A', 'B', "ABC"},
                   {"the node before the target", "ABC", 'B', 'A', "BAC"},
                   {"the target itself", "ABC", 'B', 'B', "ABC"},
                   {"a null node", "ABC", 'B', 0, "ABC"},
                   {"a node never constructed", "ABC", 'B', '-', "ABC"},
               });
}

TEST_F(NodeObjectTypeTest, insert_before_links_the_node_right_before_the_target_wherever_both_are) {
  // Only the given node moves, not the rest of its chain: C before the lone G leaves AB behind and
  // makes CG.
  RunLinkCases(&NodeObjectType::InsertBefore,
               {
                   {"a lone node before the first", "ABC DEF G", 'A', 'G', "DEF GABC"},
                   {"a lone node before the middle", "ABC DEF G", 'B', 'G', "AGBC DEF"},
                   {"a lone node before the last", "ABC DEF G", 'C', 'G', "ABGC DEF"},
                   {"the last of a chain before a lone node", "ABC DEF G", 'G', 'C', "AB CG DEF"},
                   {"the first of another chain", "ABC DEF G", 'B', 'D', "ADBC EF G"},
                   {"the middle of another chain", "ABC DEF G", 'B', 'E', "AEBC DF G"},
                   {"the last of another chain", "ABC DEF G", 'B', 'F', "AFBC DE G"},
                   {"the last of the same chain before its first", "ABC", 'A', 'C', "CAB"},
                   {"the first of the same chain before its last", "ABC", 'C', 'A', "BAC"},
                   {"the node already before the target", "ABC", 'B', 'A', "ABC"},
                   {"the node after the target", "ABC", 'A', 'B', "BAC"},
                   {"the target itself", "ABC", 'B', 'B', "ABC"},
                   {"a null node", "ABC", 'B', 0, "ABC"},
                   {"a node never constructed", "ABC", 'B', '-', "ABC"},
               });
}

TEST_F(NodeObjectTypeTest, insert_chain_after_moves_the_whole_chain_in_its_order) {
  // Any member stands for its chain: A, B or C after G gives GABC, so the method must find both
  // ends itself. What followed the target is joined on behind, as in DEABCF. If the target is
  // already on that chain nothing moves, whichever side of it the given node is on.
  RunLinkCases(
      &NodeObjectType::InsertChainAfter,
      {
          {"given its first node, after a lone node", "ABC DEF G", 'G', 'A', "DEF GABC"},
          {"given its middle node", "ABC DEF G", 'G', 'B', "DEF GABC"},
          {"given its last node", "ABC DEF G", 'G', 'C', "DEF GABC"},
          {"after the first of a chain", "ABC DEF G", 'D', 'B', "DABCEF G"},
          {"after the middle of a chain", "ABC DEF G", 'E', 'B', "DEABCF G"},
          {"after the last of a chain", "ABC DEF G", 'F', 'B', "DEFABC G"},
          {"a lone node", "ABC DEF G", 'B', 'G', "ABGC DEF"},
          {"a chain of two", "ABC DE", 'A', 'E', "ADEBC"},
          {"its own chain", "ABC DEF", 'B', 'C', "ABC DEF"},
          {"its own chain, given a node before the target", "ABC DEF", 'C', 'A', "ABC DEF"},
          {"the target itself", "ABC", 'B', 'B', "ABC"},
          {"a null node", "ABC", 'B', 0, "ABC"},
          {"a node never constructed", "ABC", 'B', '-', "ABC"},
      });
}

TEST_F(NodeObjectTypeTest, unlink_and_done_take_the_node_out_and_close_the_gap) {
  struct Case {
    const char* Name;
    char Node;
    const char* After;
  };
  const Case Cases[] = {
      {"the first", 'A', "A BCD E"},
      {"a middle one", 'B', "ACD B E"},
      {"the last", 'D', "ABC D E"},
      {"a lone node", 'E', "ABCD E"},
  };
  // Done has to unlink as well, so both ways share the cases. Taking B out of ABCD joins A to C
  // and leaves B alone.
  const std::pair<const char*, std::function<void(NodeObjectType&)>> Ways[] = {
      {"Unlink", [](NodeObjectType& N) { N.Unlink(); }},
      {"Done", [](NodeObjectType& N) { N.Done(); }},
  };
  for (const auto& [Way, Call] : Ways) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(Way) + " of " + C.Name);
      Chains Nodes;
      Nodes.Build("ABCD E");
      Call(Nodes[C.Node]);
      EXPECT_EQ(Nodes.Read(), C.After);
      EXPECT_FALSE(Nodes[C.Node].IsLinked());
    }
  }
}

TEST_F(NodeObjectTypeTest, free_of_a_heap_node_in_a_chain_leaves_its_neighbours_linked) {
  Chains Nodes;
  Nodes.Build("AB");
  auto* Middle = New<NodeObjectType>();
  ASSERT_NE(Middle, nullptr);
  Nodes['A'].InsertAfter(Middle);
  EXPECT_EQ(Nodes['A'].GetNext(), Middle);
  // Free must unlink the node before giving back its storage, or A and B would still point at
  // freed memory.
  Middle->Free();
  EXPECT_EQ(Nodes.Read(), "AB");
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(NodeObjectTypeTest, neighbours_are_only_valid_objects) {
  struct Case {
    const char* Name;
    char Node;
    char Next, Prev;  // 0: none
    bool Linked;
  };
  const Case Cases[] = {
      {"the first", 'A', 'B', 0, true},
      {"a middle one", 'B', 'C', 'A', true},
      {"the last", 'C', 0, 'B', true},
      {"a lone node", 'D', 0, 0, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Chains Nodes;
    Nodes.Build("ABC D");
    EXPECT_EQ(Nodes[C.Node].GetNext(), C.Next == 0 ? nullptr : Nodes(C.Next));
    EXPECT_EQ(Nodes[C.Node].GetPrev(), C.Prev == 0 ? nullptr : Nodes(C.Prev));
    EXPECT_EQ(Nodes[C.Node].IsLinked(), C.Linked);
  }

  // Links to storage that holds no object count as no neighbour, and Unlink leaves it alone.
  Chains Nodes;
  Nodes.Build("A");
  NodeObjectType Bare;
  // Written directly because InsertAfter ignores an invalid node. The getters then return null
  // although the fields are set, and LinksIntact holds because such a link counts as none.
  Links::Next(Nodes['A']) = &Bare;
  Links::Prev(Nodes['A']) = &Bare;
  EXPECT_EQ(Nodes['A'].GetNext(), nullptr);
  EXPECT_EQ(Nodes['A'].GetPrev(), nullptr);
  EXPECT_FALSE(Nodes['A'].IsLinked());
  EXPECT_TRUE(Nodes['A'].LinksIntact());
  // Clears A's own links without writing through them. Joining the two neighbours as usual would
  // store &Bare in Bare's own links, which the null checks below would catch.
  Nodes['A'].Unlink();
  EXPECT_EQ(Links::Next(Bare), nullptr);
  EXPECT_EQ(Links::Prev(Bare), nullptr);
  EXPECT_EQ(Links::Next(Nodes['A']), nullptr);
  EXPECT_EQ(Links::Prev(Nodes['A']), nullptr);
}

TEST_F(NodeObjectTypeTest, links_intact_needs_each_valid_neighbour_to_link_back) {
  struct Case {
    const char* Name;
    std::function<void(Chains&)> Break;
    const char* Intact;  // the nodes A, B, C whose links are intact
  };
  // Each node judges only its own two links. With B's previous link cleared, A fails because its
  // next does not point back, while B and C still agree and pass. In the last case A and C agree
  // with each other, and B, still pointing at both, fails.
  const Case Cases[] = {
      {"a whole chain", [](Chains&) {}, "ABC"},
      {"a next that does not link back", [](Chains& N) { Links::Prev(N['B']) = nullptr; }, "BC"},
      {"a previous that does not link back", [](Chains& N) { Links::Next(N['B']) = nullptr; },
       "AB"},
      {"a next that links back to another node", [](Chains& N) { Links::Prev(N['C']) = N('A'); },
       "A"},
      {"a middle node skipped by both neighbours",
       [](Chains& N) {
         Links::Next(N['A']) = N('C');
         Links::Prev(N['C']) = N('A');
       },
       "AC"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Chains Nodes;
    Nodes.Build("ABC");
    C.Break(Nodes);
    std::string Intact;
    for (const char Name : std::string("ABC"))
      if (Nodes[Name].LinksIntact()) Intact += Name;
    EXPECT_EQ(Intact, C.Intact);
  }
}

TEST_F(NodeObjectTypeTest, links_intact_is_false_for_a_data_node_without_data) {
  MemoryNodeObjectType A;
  MemoryNodeObjectType B;
  A.Init();
  const Byte Bytes[] = {1, 2};
  B.InitWith(Bytes, 2);
  A.InsertAfter(&B);
  // A fails for lack of data although its links are right. B passes, so a neighbour without data
  // does not count against it.
  EXPECT_FALSE(A.LinksIntact());
  EXPECT_TRUE(B.LinksIntact());
  A.SetData(Bytes, 2);
  EXPECT_TRUE(A.LinksIntact());
  A.Done();
  B.Done();
  EXPECT_EQ(PC.Heap().Blocks(), 0u);
}

TEST_F(NodeObjectTypeTest, is_equal_compares_the_links) {
  Chains Nodes;
  Nodes.Build("AB C D");
  // Lone nodes are equal because their links are all null. Once D follows C, C has a next and D a
  // previous, so they differ.
  EXPECT_TRUE(Nodes['C'].IsEqual(Nodes('D'))) << "two lone nodes";
  EXPECT_FALSE(Nodes['A'].IsEqual(Nodes('C')));
  EXPECT_TRUE(Nodes['A'].IsEqual(Nodes('A')));
  Nodes['C'].InsertAfter(Nodes('D'));
  EXPECT_FALSE(Nodes['C'].IsEqual(Nodes('D')));
}

TEST(NodeObjectTypeDeathTest, a_plain_node_has_no_data_operations_they_are_run_time_error_211) {
  // Compare and Swap are tried from both sides: the plain node must stop the program whether it is
  // the object called or the argument.
  const std::pair<const char*, std::function<void(NodeObjectType&, MemoryNodeObjectType&)>>
      Calls[] = {
          {"SetData", [](NodeObjectType& N, auto&) { N.SetData("x", 1); }},
          {"GetData",
           [](NodeObjectType& N, auto&) {
             Byte B[256];
             N.GetData(B);
           }},
          {"GetPointer", [](NodeObjectType& N, auto&) { (void)N.GetPointer(0); }},
          {"GetSize", [](NodeObjectType& N, auto&) { (void)N.GetSize(); }},
          {"Compare", [](NodeObjectType& N, auto& M) { (void)N.Compare(&M); }},
          {"Compare by another node", [](NodeObjectType& N, auto& M) { (void)M.Compare(&N); }},
          {"CompareData", [](NodeObjectType& N, auto&) { (void)N.CompareData("x", 1, 0); }},
          {"Swap", [](NodeObjectType& N, auto& M) { N.Swap(&M); }},
          {"Swap by another node", [](NodeObjectType& N, auto& M) { M.Swap(&N); }},
          {"Print", [](NodeObjectType& N, auto&) { N.Print(); }},
          {"IsSameType", [](NodeObjectType& N, auto& M) { (void)N.IsSameType(&M); }},
      };
  for (const auto& [Name, Call] : Calls) {
    SCOPED_TRACE(Name);
    // There is no fixture here to supply a machine, so each pass makes its own current. Both are
    // declared before the nodes and so outlast them.
    platform::Machine PC;
    platform::UseMachine Current(PC);
    NodeObjectType N;
    N.Init();
    MemoryNodeObjectType M;
    M.InitWith("ab", 2);
    // The call runs in a child process, so in this one M still has its bytes to release.
    EXPECT_EXIT(Call(N, M), testing::ExitedWithCode(211), "Runtime error 211");
    M.Done();
  }
}

TEST_F(NodeObjectTypeTest, a_plain_node_answers_the_questions_that_need_no_data) {
  NodeObjectType N;
  N.Init();
  // With a count of 0 CompareData returns before it needs any data, whereas a count of 1 ends the
  // program with error 211.
  EXPECT_EQ(N.CompareData("x", 0, 0), 1) << "nothing to compare, and a node counts as data";
  N.FreeData();
  N.Done();
}
