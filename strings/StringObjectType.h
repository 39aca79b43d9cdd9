#pragma once
// StringObjectType: a view onto a caller's short string that carries layout and colour
// codes for one line of screen text, written as fields between delimiters ("@C@",
// "@Yellow:Blue@", "@14:1@"). It finds the fields, strips them to give the plain text, and
// lays that out in a width with the alignment and text attribute the codes ask for.
//
//   ShortString Line("@R@@14:1@Total");
//   StringObjectType S;
//   S.Init(&Line);
//   S.GetAligned(8);   // "   Total"
//   S.GetColour();     // 1Eh, yellow on blue
//   S.Done();
//
// The object reads the text in place, only its length byte and its characters, so the
// caller's string must stay where it is and unchanged until Done.

#include <array>
#include <string_view>

#include "core/ObjectType.h"

namespace toolbox {

// A set of characters: character C is in it when bit C mod 8 of byte C div 8 is set.
using CharacterSet = std::array<Byte, 32>;

// The set of the characters of Chars.
constexpr CharacterSet MakeCharacterSet(std::string_view Chars) {
  CharacterSet Set{};
  for (const char C : Chars) {
    const auto Code = static_cast<Byte>(C);
    Set[Code / 8u] = static_cast<Byte>(Set[Code / 8u] | (1u << (Code % 8u)));
  }
  return Set;
}

constexpr bool InSet(const CharacterSet& Set, Byte C) {
  return ((static_cast<unsigned>(Set[C / 8u]) >> (C % 8u)) & 1u) != 0;
}

// The default delimiter, then the code letters of alignment, hot key and colour.
inline constexpr std::string_view CodeChars = "@LRJCH+";
// The 16 PC colours by number.
inline constexpr std::array<std::string_view, 16> ColourNames = {
    "Black",    "Blue",         "Green",    "Cyan",      "Red",        "Magenta",
    "Brown",    "LightGray",    "DarkGray", "LightBlue", "LightGreen", "LightCyan",
    "LightRed", "LightMagenta", "Yellow",   "White"};
// Marks the character after it as the line's hot key.
inline constexpr char HotKeyMarker = '~';

class StringObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // Alignments as GetAlignment answers them.
  static constexpr Byte AlignedLeft = 0;
  static constexpr Byte AlignedRight = 1;
  static constexpr Byte AlignedJustified = 2;
  static constexpr Byte AlignedCentred = 3;
  // GetColour's answer for a line without a colour field.
  static constexpr Byte NoColour = 0xFF;

  // A borrowed view onto P (null: no text), with delimiters of its own copied from Delims.
  bool InitDelimited(const ShortString* P, const CharacterSet& Delims);
  // The same with "@" as the only delimiter.
  bool Init(const ShortString* P);

  // Releases the delimiters, and the text when the object owns it.
  void Done() override;

  // The text without its "@" fields and their delimiters, whatever this object's own
  // delimiters are.
  virtual ShortString GetPlainText() const;
  // The text, or null; an owned text is held in just its length byte and characters.
  virtual const ShortString* GetTextPtr() const;
  // Replaces an owned text; a borrowed one is never touched.
  virtual void SetText(const ShortString& S);
  virtual bool HasText() const;
  virtual bool IsBorrowed() const;
  virtual Byte GetLength() const;
  virtual ShortString GetField(Byte N) const;
  // The largest N such that fields 1 to N all exist.
  virtual Byte FieldCount() const;
  // Position of field N's first character, just after its opening delimiter; 0 for none.
  virtual Byte FieldStart(Byte N) const;
  // Characters up to the next occurrence of the opening delimiter; an unclosed field runs
  // to the end of the text (256 - FieldStart, always past it).
  virtual Byte FieldLength(Byte N) const;
  virtual bool FieldExists(Byte N) const;
  // False for an I outside 1 to GetLength.
  virtual bool IsDelimiterAt(Byte I) const;
  virtual Byte PlainLength() const;
  // The plain text in Width: right, justified, centred or left as the first alignment
  // field asks; never longer than Width (a justified line may be shorter).
  virtual ShortString GetAligned(Byte Width) const;
  // The text attribute of the first colour field, or NoColour.
  virtual Byte GetColour() const;
  virtual Byte GetAlignment() const;
  // Position of the hot-key letter, the one after a single "~" that is neither the first
  // nor the last character; 0 without one.
  virtual Byte HotKeyPos() const;
  virtual bool HasCode() const;
  virtual bool HasColour() const;
  virtual bool HasHotKey() const;
  // Foreground + 16 x background of "Fg:Bg" (numbers or colour names), or -1.
  virtual Integer ParseColourPair(const ShortString& S) const;
  // 1, 2, 3 for a first character R, J, C in either case; otherwise 0.
  virtual Byte AlignmentOf(const ShortString& S) const;
  // A colour number 0 to 15 or a colour name in any case gives the colour; otherwise -1.
  virtual Integer ParseColour(const ShortString& S) const;
  // A run of the code letters "LRJCH+" (case matters), or a colour field such as "Yellow:Blue".
  virtual bool IsCode(const ShortString& S) const;
  virtual bool IsColourSpec(const ShortString& S) const;
  // Exactly one of L, R, C, J in either case.
  virtual bool IsAlignmentCode(const ShortString& S) const;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
  void Fields(FieldVisitor& V) override;

  // The text's characters, read from its length byte on and never past its length.
  std::string_view TextView() const;
  // The first field, in order, that passes Test (through the table); false when none does.
  using FieldTest = bool (StringObjectType::*)(const ShortString&) const;
  bool FindField(FieldTest Test, ShortString& Field) const;

  union alignas(AddressRoom) {
    const ShortString* Text = nullptr;
  };
  bool Borrowed = false;
  union alignas(AddressRoom) {
    CharacterSet* Delimiters = nullptr;
  };
};

}  // namespace toolbox
