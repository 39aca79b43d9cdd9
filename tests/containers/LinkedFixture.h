#pragma once
// LinkedFixture: the container fixture with helpers for the linked list, text, stack and
// queue tests: one-byte elements written as the characters of a string, chains read back by
// walking their nodes, a text's lines, and stream bytes written as hexadecimal.
//
//   LinkedListObjectType L;
//   L.Init(1);
//   Append(L, "abc");
//   Letters(L);          // "abc", read along the links
//   "03 00"_hex;         // the bytes 03h 00h

#include <string>
#include <string_view>
#include <vector>

#include "containers/NodeObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "core/ShortString.h"
#include "tests/containers/ContainerTest.h"

using namespace toolbox;

inline std::vector<Byte> operator""_hex(const char* Text, std::size_t N) {
  std::vector<Byte> Bytes;
  for (std::size_t I = 0; I + 2 <= N; I += 3)
    Bytes.push_back(static_cast<Byte>(std::stoi(std::string(Text + I, 2), nullptr, 16)));
  return Bytes;
}

// One one-byte element per character, each added with Add.
inline void Append(StructureObjectType& S, std::string_view Letters) {
  for (const char C : Letters) S.Add(&C);
}

// The one-byte elements along the links, first to last; any other element shows as '?'.
inline std::string Letters(const StructureObjectType& S) {
  std::string T;
  for (NodeObjectType* N = S.FirstNode(); S.IsElementNode(N) && T.size() < 70000; N = N->GetNext())
    T += N->HasData() && N->GetSize() == 1 ? *static_cast<const char*>(N->GetPointer(0)) : '?';
  return T;
}

// One line per string, each added to the text with Add.
inline void AddLines(TextObjectType& T, const std::vector<std::string>& Lines) {
  for (const auto& L : Lines) {
    const ShortString S(L);
    T.Add(&S);
  }
}

// A text's strings along the links.
inline std::vector<std::string> Lines(const TextObjectType& T) {
  std::vector<std::string> All;
  for (NodeObjectType* N = T.FirstNode(); T.IsElementNode(N) && All.size() < 70000;
       N = N->GetNext()) {
    const auto* P = static_cast<const char*>(N->GetPointer(0));
    All.emplace_back(P == nullptr ? std::string() : std::string(P + 1, Byte(P[0])));
  }
  return All;
}

class LinkedFixture : public ContainerTest {
 protected:
  void Unlimited() { Heap().SetLimit(platform::Heap::DefaultLimit); }

  // The node Index links after Head, reached along the links (0 is Head itself).
  static NodeObjectType* Walk(const StructureObjectType& S, long Index) {
    NodeObjectType* N = S.GetHead();
    for (long I = 0; I < Index && N != nullptr; ++I) N = N->GetNext();
    return N;
  }

  // The same elements reached by index, 1 to Count, through GetItem.
  static std::string LettersByIndex(StructureObjectType& S) {
    std::string T;
    const Word N = S.Count();
    for (Word I = 1; I <= N && I != 0; ++I) {
      char C = 0;
      S.GetItem(I, &C);
      T += C;
    }
    return T;
  }

  static std::string_view View(const std::vector<Byte>& Bytes) {
    return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()};
  }

  static std::vector<Byte> SettingsBytes(const StructureObjectType& S) {
    const auto* P = reinterpret_cast<const Byte*>(S.GetSettings());
    return {P, P + sizeof(StructureSettings)};
  }
};
