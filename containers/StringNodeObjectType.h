#pragma once
// StringNodeObjectType: a node whose element is one short string, kept on the heap in
// exactly its length + 1 bytes (length byte, then the characters).
//
// It adds to NodeObjectType the string and replaces the element's byte comparisons by string
// comparisons (unsigned characters, a proper prefix first). The empty string is not kept:
// it means no data. The heap is not asked first: a string it cannot hold stops the program
// with run-time error 203. Bytes taken from another kind of element are read as a short
// string cut at what that element holds.
//
//   StringNodeObjectType N;
//   N.InitWith(&S, 0);   // S a ShortString; the size is not used
//   N.GetData(&Copy);
//   N.Done();

#include "containers/NodeObjectType.h"

namespace toolbox {

class StringNodeObjectType : public NodeObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Constructors: unlinked, without a string; InitWith then SetData(Data, Size).
  bool Init();
  bool InitWith(const void* Data, Word Size);

  // Slots 6 to 14.
  // The short string at Data (null counts as the empty one); Size is not used. A string of
  // the length already held is written over the old one.
  void SetData(const void* Data, Word Size) override;
  // The string, length byte first, to Dest; the empty string without data.
  void GetData(void* Dest) const override;
  void FreeData() override;
  // The stored string against the other element's bytes read as a string.
  ShortInt Compare(const ElementObjectType* Other) const override;
  // Up to Count characters from character position Offset (below 1 counts as 1) against the
  // first Count characters of the short string at Data.
  ShortInt CompareData(const void* Data, Word Count, Word Offset) const override;
  // Exchanges the strings; with another kind of element, its bytes read as a string for
  // this node and this node's string, length byte first, for it.
  void Swap(ElementObjectType* Other) override;
  // Byte Offset of the stored string (0 the length byte), up to GetSize (the end); null
  // without data or past the end.
  void* GetPointer(Word Offset) const override;
  // Length + 1, from 1 to 256; 0 without data.
  Word GetSize() const override;
  bool HasData() const override;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  union alignas(AddressRoom) {
    Byte* Text = nullptr;
  };
};

}  // namespace toolbox
