#pragma once
// StructureFixture: a machine for structure tests, with the containers' flags reset, and
// helpers that build structures from text and read them back by walking their nodes.
//
// Elements of one byte are written as the characters of a string ("abc"); longer ones as
// hexadecimal words separated by spaces ("0901 0102"). Reading walks the chain from the
// first node, so a case states the whole outcome as one string.
//
//   StructureObjectType S;
//   Build(S, "cab");
//   S.Sort(OrderAscending, SortByQuick);
//   Text(S);   // "abc"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "containers/CollectionObjectType.h"
#include "containers/MemoryNodeObjectType.h"
#include "containers/NodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "tests/OnMachine.h"

using namespace toolbox;

class StructureFixture : public OnMachine {
 protected:
  void LeaveFree(std::size_t Bytes) { PC.Heap().SetLimit(PC.Heap().Used() + Bytes); }
  void Unlimited() { PC.Heap().SetLimit(platform::Heap::DefaultLimit); }

  // An Init'ed structure of one-byte elements, one per character of Text, added with Add.
  static void Build(StructureObjectType& S, std::string_view Text) {
    ASSERT_TRUE(S.Init(1));
    Append(S, Text);
  }
  static void Append(StructureObjectType& S, std::string_view Text) {
    for (const char C : Text) S.Add(&C);
  }

  // Every element's bytes, first element first, each element's own size.
  static std::vector<std::vector<Byte>> Elements(const StructureObjectType& S) {
    std::vector<std::vector<Byte>> All;
    std::size_t Steps = 0;
    for (NodeObjectType* N = S.FirstNode(); S.IsElementNode(N) && Steps < 70000;
         N = N->GetNext(), ++Steps) {
      const auto* P = static_cast<const Byte*>(N->GetPointer(0));
      All.emplace_back(P, P + (P == nullptr ? 0 : N->GetSize()));
    }
    return All;
  }

  // One-byte elements as characters; an element of another size shows as '?'.
  static std::string Text(const StructureObjectType& S) {
    std::string T;
    for (const auto& E : Elements(S)) T += E.size() == 1 ? static_cast<char>(E[0]) : '?';
    return T;
  }

  // Elements as hexadecimal, separated by spaces.
  static std::string Hex(const StructureObjectType& S) {
    std::string T;
    for (const auto& E : Elements(S)) {
      if (!T.empty()) T += ' ';
      for (const Byte B : E) {
        char Digits[3];
        std::snprintf(Digits, sizeof Digits, "%02X", B);
        T += Digits;
      }
    }
    return T;
  }

  // Adds elements of two bytes each, given as "0901 0102".
  static void AddHex(StructureObjectType& S, std::string_view Words) {
    for (std::size_t I = 0; I + 4 <= Words.size(); I += 5) {
      const Byte E[2] = {
          static_cast<Byte>(std::stoi(std::string(Words.substr(I, 2)), nullptr, 16)),
          static_cast<Byte>(std::stoi(std::string(Words.substr(I + 2, 2)), nullptr, 16))};
      S.Add(E);
    }
  }

  // A free-standing memory node holding Bytes, on the heap, for handing to a structure.
  static MemoryNodeObjectType* NewNode(std::string_view Bytes) {
    return New<MemoryNodeObjectType>([Bytes](MemoryNodeObjectType& N) {
      return N.InitWith(Bytes.data(), static_cast<Word>(Bytes.size()));
    });
  }
};
