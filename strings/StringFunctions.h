#pragma once
// String functions of the strings unit: searching, counting and replacing, repeating,
// trimming, laying a text out in a width, and upper-casing through a table that knows the
// national letters of code page 437. Every result is a short string, cut at 255 characters;
// positions are 1-based and 0 means none.
//
//   Trim("  a b ");          // "a b"
//   AlignRight("ab", 5);     // "   ab"
//   Justify("a b c", 9);     // "a   b   c"

#include <array>

#include "core/ShortString.h"
#include "strings/StringsUnit.h"

namespace toolbox {

// The upper-case and lower-case form of every character code; filled by BuildCaseTables at
// the strings unit's start-up, only read after it.
extern std::array<Byte, 256> UpperTable;
extern std::array<Byte, 256> LowerTable;

// å Å ä Ä ö Ö in code page 437: each lower-case letter (odd position) before its upper case.
inline constexpr ShortString NationalLetters("\x86\x8F\x84\x8E\x94\x99");

// Marks the blanks Justify inserts, so that a pass over the text can tell them from spaces.
inline constexpr char JustifyPlaceholder = '\xFF';

// Position of the first Sub in S that begins at Start or later (a Start of 0 counts as 1);
// 0 for an empty Sub or a Start past the end.
Byte PosFrom(const ShortString& Sub, const ShortString& S, Byte Start);
// Occurrences of Sub in S, overlapping ones included; 0 for an empty Sub.
Byte CountOf(const ShortString& Sub, const ShortString& S);
// S with every Old, left to right and without overlap, replaced by New. An empty Old
// leaves S as it is.
ShortString ReplaceAll(const ShortString& S, const ShortString& Old, const ShortString& New);
// S repeated Count times.
ShortString Replicate(Byte Count, const ShortString& S);
// Count spaces.
ShortString Spaces(Byte Count);
// Remove leading (trailing) C characters, but never the last remaining character.
void StripLeading(ShortString& S, char C);
void StripTrailing(ShortString& S, char C);
// S without leading and trailing spaces; a text of spaces only trims to one space.
ShortString Trim(const ShortString& S);
// The trimmed text centred within S's own length; an odd blank goes in front.
ShortString Centre(const ShortString& S);
// S cut or padded with spaces on the right to exactly Width.
ShortString AlignLeft(const ShortString& S, Byte Width);
// S padded with spaces on the left to Width; a longer S keeps its left part, cut to Width.
ShortString AlignRight(const ShortString& S, Byte Width);
// S cut or padded to Width, its text centred in it.
ShortString AlignCentre(const ShortString& S, Byte Width);
// The trimmed text widened to Width by blanks added after its spaces, a round at a time,
// starting after the first sentence's full stop. Blanks are only ever added: a text
// without spaces, or one already longer than Width, comes back trimmed and otherwise as it
// is (any JustifyPlaceholder in it turned into a space).
ShortString Justify(const ShortString& S, Byte Width);
// Every character mapped through UpperTable.
ShortString UpperCase(const ShortString& S);
void UpperCaseInPlace(ShortString& S);
// Fills UpperTable and LowerTable: ASCII letters and the national letters.
void BuildCaseTables();

// "TRUE" or "FALSE".
ShortString BoolToStr(bool B);

}  // namespace toolbox
