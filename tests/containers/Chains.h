#pragma once
// Chains: named nodes for tests of linking, built and read without the operations under test.
//
// Nodes are named by letters. Build lays chains down from a text such as "ABC DE F" by
// setting the links directly; Read gives the chains of those nodes back in the same form,
// every chain checked in both directions (a link that does not lead back shows as '!'),
// sorted, so a case states the whole outcome as one string.
//
//   Chains C;
//   C.Build("ABC D");
//   C['B'].InsertAfter(&C['D']);
//   C.Read();   // "ABDC"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "containers/NodeObjectType.h"

using namespace toolbox;

// Reaches a node's links as they stand, for tests that break them on purpose.
struct Links : NodeObjectType {
  static NodeObjectType*& Next(NodeObjectType& N) { return N.*(&Links::NextNode); }
  static NodeObjectType*& Prev(NodeObjectType& N) { return N.*(&Links::PrevNode); }
};

class Chains {
 public:
  static constexpr std::size_t Count = 8;  // nodes A to H

  Chains() {
    for (auto& N : Nodes) N.Init();
  }
  ~Chains() {
    for (auto& N : Nodes) N.Done();
  }
  Chains(const Chains&) = delete;
  Chains& operator=(const Chains&) = delete;

  NodeObjectType& operator[](char Name) { return Nodes[static_cast<std::size_t>(Name - 'A')]; }
  NodeObjectType* operator()(char Name) { return &(*this)[Name]; }

  void Build(std::string_view Text) {
    Built = Text;
    NodeObjectType* Prev = nullptr;
    for (const char C : Text) {
      if (C == ' ') {
        Prev = nullptr;
        continue;
      }
      NodeObjectType* N = (*this)(C);
      Links::Prev(*N) = Prev;
      Links::Next(*N) = nullptr;
      if (Prev != nullptr) Links::Next(*Prev) = N;
      Prev = N;
    }
  }

  // The chains that hold the nodes Build named.
  std::string Read() {
    std::vector<std::string> Found;
    std::array<bool, Count> Seen{};
    for (std::size_t I = 0; I < Count; ++I) {
      const char Name = static_cast<char>('A' + I);
      if (Seen[I] || Built.find(Name) == std::string::npos) continue;
      // Back to the first node, then forward to the last; each step checks the way back.
      NodeObjectType* First = &Nodes[I];
      for (std::size_t Steps = 0; First->GetPrev() != nullptr && Steps < 2 * Count; ++Steps)
        First = First->GetPrev();
      std::string Chain;
      for (NodeObjectType* N = First; N != nullptr && Chain.size() < 2 * Count; N = N->GetNext()) {
        Chain += NameOf(N);
        if (const auto Index = IndexOf(N); Index < Count) Seen[Index] = true;
        if (N->GetNext() != nullptr && N->GetNext()->GetPrev() != N) Chain += '!';
      }
      Found.push_back(Chain);
    }
    std::sort(Found.begin(), Found.end());
    std::string All;
    for (const auto& Chain : Found) All += (All.empty() ? "" : " ") + Chain;
    return All;
  }

 private:
  std::size_t IndexOf(const NodeObjectType* N) const {
    return static_cast<std::size_t>(
        std::find_if(Nodes.begin(), Nodes.end(), [N](const auto& M) { return &M == N; }) -
        Nodes.begin());
  }
  char NameOf(const NodeObjectType* N) const {
    const auto Index = IndexOf(N);
    return Index < Count ? static_cast<char>('A' + Index) : '?';
  }

  std::array<NodeObjectType, Count> Nodes;
  std::string Built;
};
