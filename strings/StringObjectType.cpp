#include "strings/StringObjectType.h"

#include <cstring>

#include "platform/Pc.h"
#include "strings/StringFunctions.h"

namespace toolbox {

const TypeDescriptor StringObjectType::Descriptor = MakeTypeDescriptor<StringObjectType>();

namespace {

constexpr CharacterSet DefaultDelimiters = MakeCharacterSet(CodeChars.substr(0, 1));
constexpr std::string_view CodeLetters = CodeChars.substr(1);

Byte Ch(char C) { return static_cast<Byte>(C); }

bool IsDelimiter(std::string_view Text, const CharacterSet& Delims, std::size_t I) {
  return InSet(Delims, Ch(Text[I - 1]));
}

// The walk that finds field N of Text: delimiters open and close fields in turn, and a
// delimiter inside a field that follows a delimiter and comes before another one (or the
// end) is skipped together with the next position.
Byte FieldStartIn(std::string_view Text, const CharacterSet& Delims, Byte N) {
  if (N == 0) return 0;
  const std::size_t L = Text.size();
  unsigned Events = 0;
  for (std::size_t I = 1; I <= L;) {
    if (N == (Events + 1) / 2) return static_cast<Byte>(I);
    if (IsDelimiter(Text, Delims, I)) {
      // Inside a field I > 1, since a delimiter before it opened the field.
      const bool Inside = Events % 2 == 1;
      if (Inside && (I == L || IsDelimiter(Text, Delims, I + 1)) &&
          IsDelimiter(Text, Delims, I - 1)) {
        I += 2;
        continue;
      }
      ++Events;
    }
    ++I;
  }
  return 0;
}

// The length of the field that starts at Start: up to the next occurrence of the character
// before Start, its opening delimiter; 256 - Start when there is none. A Start past the text
// finds none, and before position 1 stands the length byte, as in the text's memory form.
Byte FieldLengthFrom(std::string_view Text, Byte Start) {
  if (Start == 0) return 0;
  if (Start > Text.size()) return static_cast<Byte>(256u - Start);
  const char Opening = Start == 1 ? static_cast<char>(Text.size()) : Text[Start - 2u];
  const std::size_t Close = Text.find(Opening, Start - 1u);
  return static_cast<Byte>(Close == std::string_view::npos ? 256u - Start : Close + 1u - Start);
}

}  // namespace

bool StringObjectType::InitDelimited(const ShortString* P, const CharacterSet& Delims) {
  ObjectType::Init();
  Text = P;
  Borrowed = true;
  void* Storage = platform::PcHeap().Allocate(sizeof(CharacterSet));
  Delimiters = ::new (Storage) CharacterSet(Delims);
  return true;
}

bool StringObjectType::Init(const ShortString* P) { return InitDelimited(P, DefaultDelimiters); }

void StringObjectType::Done() {
  if (Delimiters != nullptr) {
    platform::PcHeap().Release(Delimiters, sizeof(CharacterSet));
    Delimiters = nullptr;
  }
  if (Text != nullptr && !Borrowed) {
    platform::PcHeap().Release(const_cast<ShortString*>(Text), TextView().size() + 1);
  }
  Text = nullptr;
  ObjectType::Done();
}

void StringObjectType::Fields(FieldVisitor& V) {
  ObjectType::Fields(V);
  V(Text)(Borrowed)(Delimiters);
}

std::string_view StringObjectType::TextView() const {
  if (Text == nullptr) return {};
  // Through bytes, so that a text held in fewer than 256 bytes is never read past its end.
  const auto* Raw = reinterpret_cast<const Byte*>(Text);
  return {reinterpret_cast<const char*>(Raw + 1), Raw[0]};
}

ShortString StringObjectType::GetPlainText() const {
  if (!HasText()) return {};
  ShortString W(TextView());
  // Remove every field with its delimiters, reading with "@" whatever this object's own
  // delimiters are.
  for (Byte S = FieldStartIn(W.View(), DefaultDelimiters, 1); S != 0;
       S = FieldStartIn(W.View(), DefaultDelimiters, 1)) {
    W.Delete(S - 1u, FieldLengthFrom(W.View(), S) + 2u);
  }
  const std::size_t L = W.Length();
  for (std::size_t I = 1; I < L; ++I) {
    if (I + 1 <= W.Length() && W[I] == Ch('@') && W[I + 1] == Ch('@')) W.Delete(I, 1);
  }
  return W;
}

const ShortString* StringObjectType::GetTextPtr() const { return HasText() ? Text : nullptr; }

void StringObjectType::SetText(const ShortString& S) {
  if (Borrowed) return;
  const std::size_t Size = S.Length() + 1u;
  if (Text != nullptr && TextView().size() == S.Length()) {
    // An owned text is this object's own heap storage; S may be that text itself.
    std::memmove(const_cast<ShortString*>(Text), S.Bytes().data(), Size);
    return;
  }
  if (Text != nullptr)
    platform::PcHeap().Release(const_cast<ShortString*>(Text), TextView().size() + 1);
  Text = nullptr;
  if (S.IsEmpty()) return;
  void* Storage = platform::PcHeap().Allocate(Size);
  std::memcpy(Storage, S.Bytes().data(), Size);
  Text = static_cast<const ShortString*>(Storage);
}

bool StringObjectType::HasText() const { return Text != nullptr && Delimiters != nullptr; }

bool StringObjectType::IsBorrowed() const { return Borrowed; }

Byte StringObjectType::GetLength() const {
  return HasText() ? static_cast<Byte>(TextView().size()) : 0;
}

ShortString StringObjectType::GetField(Byte N) const {
  if (!HasText() || !FieldExists(N)) return {};
  return ShortString(TextView()).Copy(FieldStart(N), FieldLength(N));
}

Byte StringObjectType::FieldCount() const {
  if (!HasText()) return 0;
  Byte N = 0;
  while (N < 255 && FieldExists(static_cast<Byte>(N + 1))) ++N;
  return N;
}

Byte StringObjectType::FieldStart(Byte N) const {
  return HasText() ? FieldStartIn(TextView(), *Delimiters, N) : 0;
}

Byte StringObjectType::FieldLength(Byte N) const {
  // Measured from FieldStart through the table, so that a descendant's fields keep their
  // lengths.
  const Byte Start = FieldStart(N);
  return HasText() ? FieldLengthFrom(TextView(), Start) : 0;
}

bool StringObjectType::FieldExists(Byte N) const { return FieldStart(N) != 0; }

bool StringObjectType::IsDelimiterAt(Byte I) const {
  const std::string_view T = TextView();
  return Delimiters != nullptr && I >= 1 && I <= T.size() && IsDelimiter(T, *Delimiters, I);
}

Byte StringObjectType::PlainLength() const { return GetPlainText().Length(); }

ShortString StringObjectType::GetAligned(Byte Width) const {
  const Byte A = GetAlignment();
  const ShortString P = GetPlainText();
  switch (A) {
    case AlignedRight:
      return AlignRight(P, Width);
    case AlignedJustified:
      // Justify hands a text longer than Width back whole; the line is cut to Width like
      // the other alignments.
      return Justify(P, Width).Copy(1, Width);
    case AlignedCentred:
      return AlignCentre(P, Width);
    default:
      return AlignLeft(P, Width);
  }
}

Byte StringObjectType::GetColour() const {
  ShortString F;
  return FindField(&StringObjectType::IsColourSpec, F) ? static_cast<Byte>(ParseColourPair(F))
                                                       : NoColour;
}

Byte StringObjectType::GetAlignment() const {
  ShortString F;
  return FindField(&StringObjectType::IsAlignmentCode, F) ? AlignmentOf(F) : AlignedLeft;
}

Byte StringObjectType::HotKeyPos() const {
  if (!HasText()) return 0;
  const std::string_view T = TextView();
  for (std::size_t I = 2; I < T.size(); ++I) {
    if (T[I - 1] == HotKeyMarker && T[I - 2] != HotKeyMarker && T[I] != HotKeyMarker)
      return static_cast<Byte>(I + 1);
  }
  return 0;
}

bool StringObjectType::HasCode() const {
  ShortString F;
  return FindField(&StringObjectType::IsCode, F);
}

bool StringObjectType::HasColour() const {
  ShortString F;
  return FindField(&StringObjectType::IsColourSpec, F);
}

bool StringObjectType::HasHotKey() const { return HotKeyPos() != 0; }

Integer StringObjectType::ParseColourPair(const ShortString& S) const {
  const ShortString T = Trim(S);
  const Byte Colon = PosFrom(":", T, 1);
  if (CountOf(":", T) != 1 || Colon == 1) return -1;
  const Integer Fg = ParseColour(T.Copy(1, Colon - 1u));
  const Integer Bg = ParseColour(T.Copy(Colon + 1u, T.Length()));
  if (Fg == -1 || Bg == -1) return -1;
  return static_cast<Integer>(Fg + 16 * Bg);
}

Byte StringObjectType::AlignmentOf(const ShortString& S) const {
  if (S.IsEmpty()) return AlignedLeft;
  switch (UpperTable[S[1]]) {
    case 'R':
      return AlignedRight;
    case 'J':
      return AlignedJustified;
    case 'C':
      return AlignedCentred;
    default:
      return AlignedLeft;
  }
}

Integer StringObjectType::ParseColour(const ShortString& S) const {
  Long Value = 0;
  if (PosFrom(":", S, 1) == 0 && platform::Val(S.View(), Value) == 0 && Value >= 0 && Value <= 15)
    return static_cast<Integer>(Value);
  const ShortString Name = UpperCase(S);
  for (std::size_t C = 0; C < ColourNames.size(); ++C)
    if (Name == UpperCase(ShortString(ColourNames[C]))) return static_cast<Integer>(C);
  return -1;
}

bool StringObjectType::IsCode(const ShortString& S) const {
  const ShortString T = Trim(S);
  return (!T.IsEmpty() && CodeLetters.find(T.View()) != std::string_view::npos) || IsColourSpec(T);
}

bool StringObjectType::IsColourSpec(const ShortString& S) const { return ParseColourPair(S) != -1; }

bool StringObjectType::FindField(FieldTest Test, ShortString& Field) const {
  const Byte Count = FieldCount();
  for (unsigned N = 1; N <= Count; ++N) {
    Field = GetField(static_cast<Byte>(N));
    if ((this->*Test)(Field)) return true;
  }
  return false;
}

bool StringObjectType::IsAlignmentCode(const ShortString& S) const {
  const ShortString U = UpperCase(S);
  return U == ShortString("L") || U == ShortString("R") || U == ShortString("C") ||
         U == ShortString("J");
}

}  // namespace toolbox
