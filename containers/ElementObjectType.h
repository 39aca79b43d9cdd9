#pragma once
// ElementObjectType: the data interface of a container's element, with no data of its own.
//
// It adds to ObjectType the operations every element answers: setting, reading and releasing
// its bytes, comparing them with another element or with caller data, exchanging them and
// printing them. The comparisons, the exchange and printing are built here on GetPointer,
// GetSize and HasData, which a descendant supplies; the data operations it must supply are
// run-time error 211 here. Nothing here ever reads past the GetSize bytes of an element.

#include "core/ObjectType.h"

namespace toolbox {

class ElementObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Constructor: every field after the type link cleared.
  bool Init();

  // Slots 0 and 4: Done releases the data (FreeData) before ObjectType's Done.
  void Done() override;
  // Other is an element, valid, of the same GetSize.
  bool IsSameType(const ObjectType* Other) const override;

  // Slots 6 to 15.
  virtual void SetData(const void* Data, Word Size);
  virtual void GetData(void* Dest) const;
  // Returns the element to having no data; nothing here.
  virtual void FreeData();
  // -1, 0 or 1: the bytes of both elements by CompareBytes. An element without data orders
  // below any element with data; two without are equal; nothing valid counts as no data.
  virtual ShortInt Compare(const ElementObjectType* Other) const;
  // -1, 0 or 1: the element's bytes from Offset, at most Count of them, by CompareBytes
  // against Count bytes at Data. Count 0 answers 1 with data and 0 without; without data
  // any Count above 0 answers -1. Bytes the element does not hold count as absent.
  virtual ShortInt CompareData(const void* Data, Word Count, Word Offset) const;
  // Exchanges the contents, sizes included, through SetData(Data, Size) on both sides, so it
  // suits elements that take Size bytes. An invalid Other is left alone; when the heap
  // refuses a step, both keep their own bytes.
  virtual void Swap(ElementObjectType* Other);
  virtual void* GetPointer(Word Offset) const;
  virtual Word GetSize() const;
  virtual bool HasData() const;
  // The data as a short string (length byte first, cut at what the element holds), then a
  // line end, on the console's standard output; nothing without data.
  virtual void Print();

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};

}  // namespace toolbox
