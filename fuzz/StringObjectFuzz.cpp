// The string object's operations, and the string functions it lays lines out with, over
// arbitrary lines.
//
// Input: a width, a byte choosing the delimiters (0: the default "@"; n > 0: the next
// n mod 4 + 1 bytes), then the line (at most 255 characters). The field walk and the plain
// text are compared with a model written from their rules; the other answers must agree
// with one another: the codes with the fields they come from, the layouts with their width,
// and a borrowed text must stay untouched.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "strings/StringFunctions.h"
#include "strings/StringObjectType.h"

using namespace toolbox;

namespace {

// FieldStart as a walk counting delimiter events: a delimiter outside a field opens one; one
// inside closes it, except one after a delimiter and before another (or the end), which is
// passed over together with the next position.
unsigned ModelFieldStart(std::string_view T, const CharacterSet& D, unsigned N) {
  if (N == 0) return 0;
  const std::size_t L = T.size();
  const auto Delim = [&](std::size_t I) { return InSet(D, static_cast<Byte>(T[I - 1])); };
  unsigned K = 0;
  std::size_t I = 1;
  while (I <= L) {
    if (N == (K + 1) / 2) return static_cast<unsigned>(I);
    if (!Delim(I)) {
      ++I;
    } else if (K % 2 == 1 && (I == L || Delim(I + 1)) && I > 1 && Delim(I - 1)) {
      I += 2;  // a doubled delimiter inside a field
    } else {
      ++K;  // opens a field outside one, closes it inside
      ++I;
    }
  }
  return 0;
}

// Up to the next occurrence of the opening delimiter; 256 - start for a field never closed.
unsigned ModelFieldLength(std::string_view T, const CharacterSet& D, unsigned N) {
  const unsigned S = ModelFieldStart(T, D, N);
  if (S == 0) return 0;
  const char Opening = T[S - 2];
  const std::size_t P = T.find(Opening, S - 1);
  return P == std::string_view::npos ? 256 - S : static_cast<unsigned>(P + 1 - S);
}

// Every "@" field removed with its delimiters, then each doubled "@" made single.
std::string ModelPlainText(std::string_view T) {
  const CharacterSet At = MakeCharacterSet("@");
  std::string W(T);
  for (unsigned S = ModelFieldStart(W, At, 1); S != 0; S = ModelFieldStart(W, At, 1)) {
    const unsigned N = ModelFieldLength(W, At, 1);
    W.erase(S - 2, N + 2);
  }
  const std::size_t L = W.size();
  for (std::size_t I = 1; I < L; ++I)
    if (I + 1 <= W.size() && W[I - 1] == '@' && W[I] == '@') W.erase(I - 1, 1);
  return W;
}

// S with every blank Justify marks for itself turned into a space, as Justify gives it back.
ShortString Unmarked(ShortString S) {
  for (std::size_t I = 1; I <= S.Length(); ++I)
    if (S[I] == static_cast<Byte>(JustifyPlaceholder)) S[I] = ' ';
  return S;
}

void CheckObject(const ShortString& Line, const CharacterSet& Delims, Byte Width) {
  const ShortString Original = Line;
  StringObjectType S;
  Require(S.InitDelimited(&Line, Delims), "a string object is made over any line");
  const std::string_view T = Line.View();

  Require(S.HasText() && S.IsBorrowed() && S.GetLength() == Line.Length(),
          "the object borrows the line");
  for (unsigned I = 1; I <= T.size(); ++I)
    Require(S.IsDelimiterAt(static_cast<Byte>(I)) == InSet(Delims, static_cast<Byte>(T[I - 1])),
            "IsDelimiterAt tests the character against the delimiters");
  const Byte Count = S.FieldCount();
  for (unsigned N = 0; N <= Count + 2u && N <= 255; ++N) {
    const auto B = static_cast<Byte>(N);
    Require(S.FieldStart(B) == ModelFieldStart(T, Delims, N), "FieldStart follows the walk");
    Require(S.FieldLength(B) == static_cast<Byte>(ModelFieldLength(T, Delims, N)),
            "FieldLength reaches the next opening delimiter");
    Require(S.FieldExists(B) == (S.FieldStart(B) != 0), "a field exists where it starts");
    if (N >= 1 && N <= Count)
      Require(S.GetField(B) == Line.Copy(S.FieldStart(B), S.FieldLength(B)),
              "GetField is the field's characters");
  }
  Require(!S.FieldExists(static_cast<Byte>(Count + 1u)) || Count == 255,
          "FieldCount counts every field there is");

  const ShortString Plain = S.GetPlainText();
  Require(Plain.Str() == ModelPlainText(T), "the plain text is the line without its fields");
  Require(S.PlainLength() == Plain.Length(), "PlainLength is the plain text's length");

  // The first colour and alignment fields, as the codes must find them.
  bool Colour = false;
  bool Alignment = false;
  bool Code = false;
  Byte WantColour = StringObjectType::NoColour;
  Byte WantAlignment = StringObjectType::AlignedLeft;
  for (unsigned N = 1; N <= Count; ++N) {
    const ShortString F = S.GetField(static_cast<Byte>(N));
    const Integer Pair = S.ParseColourPair(F);
    Require(Pair >= -1 && Pair <= 255, "a colour pair is an attribute or -1");
    Require(S.IsColourSpec(F) == (Pair != -1), "a colour field is one whose pair parses");
    if (!Colour && Pair != -1) {
      Colour = true;
      WantColour = static_cast<Byte>(Pair);
    }
    if (!Alignment && S.IsAlignmentCode(F)) {
      Alignment = true;
      WantAlignment = S.AlignmentOf(F);
    }
    Code = Code || S.IsCode(F);
  }
  Require(S.HasColour() == Colour && S.GetColour() == WantColour,
          "the colour is the first colour field's");
  Require(S.GetAlignment() == WantAlignment, "the alignment is the first alignment field's");
  Require(S.HasCode() == Code, "HasCode finds a code field when there is one");

  const ShortString Aligned = S.GetAligned(Width);
  if (WantAlignment != StringObjectType::AlignedJustified)
    Require(Aligned.Length() == Width, "a line aligned left, right or centred fills its width");
  else
    Require(Aligned.Length() >= Width || Aligned == Unmarked(Trim(Plain)) || Plain.IsEmpty(),
            "a justified line fills its width or comes back trimmed");

  bool Marker = false;
  for (std::size_t I = 2; I < T.size(); ++I)
    Marker = Marker || (T[I - 1] == '~' && T[I - 2] != '~' && T[I] != '~');
  Require(S.HasHotKey() == Marker && (S.HotKeyPos() != 0) == Marker,
          "a hot key is found exactly where a single marker stands inside the line");
  Require(S.ParseColour(Line) >= -1 && S.ParseColour(Line) <= 15, "a colour is 0 to 15 or -1");

  S.SetText("replaced");
  Require(Line == Original && S.GetTextPtr() == &Line, "a borrowed line is never touched");
  S.Done();
}

void CheckFunctions(const ShortString& Line, Byte Width) {
  Require(AlignLeft(Line, Width).Length() == Width, "AlignLeft gives the width");
  Require(AlignRight(Line, Width).Length() == Width, "AlignRight gives the width");
  Require(AlignCentre(Line, Width).Length() == Width, "AlignCentre gives the width");
  Require(UpperCase(Line).Length() == Line.Length(), "UpperCase keeps the length");
  const ShortString Trimmed = Trim(Line);
  Require(Trimmed.Length() <= Line.Length(), "Trim never lengthens");
  Require(Line.IsEmpty() || Trimmed.Length() >= 1, "Trim keeps one character");
  Require(Trim(Trimmed) == Trimmed, "a trimmed text trims to itself");
  Require(Centre(Line).Length() == Line.Length() || Line.IsEmpty(), "Centre keeps the length");
  if (Line.Length() >= 2) {
    // A piece of the line is found where it was taken, or before.
    const std::size_t From = 1 + Width % Line.Length();
    const ShortString Piece = Line.Copy(From, 1 + Width % 5);
    const Byte At = PosFrom(Piece, Line, 1);
    Require(At >= 1 && At <= From, "PosFrom finds a piece of the line no later than it is");
    Require(CountOf(Piece, Line) >= 1, "CountOf counts a piece of the line");
    Require(ReplaceAll(Line, Piece, Piece) == Line, "replacing a piece by itself changes nothing");
  }
  (void)Justify(Line, Width);
  (void)Replicate(static_cast<Byte>(Width % 8), Line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzMachine Machine;
  FuzzInput In(Data, Size);
  const Byte Width = In.TakeByte();
  const Byte Choice = In.TakeByte();
  CharacterSet Delims = MakeCharacterSet("@");
  if (Choice != 0) Delims = MakeCharacterSet(In.Take(Choice % 4u + 1u));
  const ShortString Line(In.Take(255));
  CheckObject(Line, Delims, Width);
  CheckFunctions(Line, Width);
  return 0;
}
