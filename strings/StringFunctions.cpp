/*
 * Searches, trims, pads and upper-cases short strings, each layout routine building on simpler
 * ones: centring and justifying trim first, and padding comes from repeating a space. Apart from
 * the in-place strippers and upper-casing, the functions return new strings and leave their
 * arguments alone. The two case tables are the only shared state; they hold zeros until
 * StartStringsUnit fills them, so it must run before anything is upper-cased.
 */
#include "strings/StringFunctions.h"

namespace toolbox {

std::array<Byte, 256> UpperTable{};
std::array<Byte, 256> LowerTable{};

namespace {

constexpr Byte Ch(char C) { return static_cast<Byte>(C); }

// Sub occurs in S exactly at position I.
bool OccursAt(const ShortString& Sub, const ShortString& S, std::size_t I) {
  // The length test comes first so that substr never starts past the end of S.
  return I + Sub.Length() <= S.Length() + 1u && S.View().substr(I - 1, Sub.Length()) == Sub.View();
}

bool HasSpace(const ShortString& S) { return S.View().find(' ') != std::string_view::npos; }

}  // namespace

Byte PosFrom(const ShortString& Sub, const ShortString& S, Byte Start) {
  if (Start == 0) Start = 1;
  if (Sub.IsEmpty() || Start > S.Length()) return 0;
  const std::size_t Found = S.View().find(Sub.View(), Start - 1u);
  return Found == std::string_view::npos ? 0 : static_cast<Byte>(Found + 1);
}

Byte CountOf(const ShortString& Sub, const ShortString& S) {
  // The search position is kept wider than a byte: after a hit at 255 the next start would
  // wrap to 0, which counts as 1, and the count would never end.
  unsigned Count = 0;
  for (std::size_t P = 0; P < S.Length();) {
    // Searching on from one past the last hit counts overlaps: "aa" in "aaa" is found at 1 and 2,
    // giving 2.
    P = PosFrom(Sub, S, static_cast<Byte>(P + 1));
    if (P == 0) break;
    ++Count;
  }
  return static_cast<Byte>(Count);
}

ShortString ReplaceAll(const ShortString& S, const ShortString& Old, const ShortString& New) {
  if (Old.IsEmpty()) return S;
  ShortString R;
  for (std::size_t I = 1; I <= S.Length();) {
    if (OccursAt(Old, S, I)) {
      R += New;
      I += Old.Length();
    } else {
      R += static_cast<char>(S[I]);
      ++I;
    }
  }
  return R;
}

ShortString Replicate(Byte Count, const ShortString& S) {
  ShortString R;
  if (S.Length() == 1) {
    // The fill also overwrites the length byte, so SetLength must follow it.
    R.Bytes().fill(S[1]);
    R.SetLength(Count);
    return R;
  }
  for (unsigned I = 0; I < Count && R.Length() < ShortString::MaxLength && !S.IsEmpty(); ++I)
    R += S;
  return R;
}

ShortString Spaces(Byte Count) { return Replicate(Count, " "); }

void StripLeading(ShortString& S, char C) {
  // Counts first and deletes once; three blanks give N = 2 and leave one.
  std::size_t N = 0;
  while (S.Length() - N > 1 && S[N + 1] == Ch(C)) ++N;
  S.Delete(1, N);
}

void StripTrailing(ShortString& S, char C) {
  while (S.Length() > 1 && S[S.Length()] == Ch(C)) S.SetLength(S.Length() - 1u);
}

ShortString Trim(const ShortString& S) {
  ShortString T = S;
  StripLeading(T, ' ');
  StripTrailing(T, ' ');
  return T;
}

ShortString Centre(const ShortString& S) {
  const ShortString T = Trim(S);
  const std::size_t N = S.Length();
  const ShortString Pad = Spaces(static_cast<Byte>((N - T.Length()) / 2));
  ShortString R = Pad + T + Pad;
  // Halving drops an odd blank: N = 7 with a text of 2 gives pads of 2 and a length of 6, so one
  // more goes in front.
  if (R.Length() < N) R.Insert(" ", 1);
  return R;
}

ShortString AlignLeft(const ShortString& S, Byte Width) {
  ShortString R = S.Copy(1, Width);
  while (R.Length() < Width) R += ' ';
  return R;
}

ShortString AlignRight(const ShortString& S, Byte Width) {
  if (Width < S.Length()) return AlignLeft(S, Width);
  return Spaces(static_cast<Byte>(Width - S.Length())) + S;
}

// The cut comes before the trim, so leading spaces in S use up part of Width.
ShortString AlignCentre(const ShortString& S, Byte Width) { return Centre(AlignLeft(S, Width)); }

ShortString Justify(const ShortString& S, Byte Width) {
  ShortString T = Trim(S);
  if (!T.IsEmpty() && T.Length() == Width) return T;

  // Widening only adds characters, so a text at or past Width is left as it is; the loop
  // then always ends, since every round over the text adds a blank after each of its spaces.
  if (HasSpace(T) && T.Length() < Width) {
    std::size_t K = PosFrom(".", T, 1);
    if (K == 0 || K == T.Length()) K = 1;
    const ShortString Placeholder(std::string_view(&JustifyPlaceholder, 1));
    while (T.Length() < Width) {
      // The marker lands at K + 1, where the next step passes over it, so each space gains one
      // blank per round. "a b c" to 8 gains them after the first, second and first space: "a   b
      // c".
      if (T[K] == ' ') T.Insert(Placeholder, K + 1);
      K = K % T.Length() + 1;
    }
  }
  for (std::size_t I = 1; I <= T.Length(); ++I)
    if (T[I] == Ch(JustifyPlaceholder)) T[I] = Ch(' ');
  return T;
}

ShortString UpperCase(const ShortString& S) {
  ShortString R = S;
  UpperCaseInPlace(R);
  return R;
}

void UpperCaseInPlace(ShortString& S) {
  for (std::size_t I = 1; I <= S.Length(); ++I) S[I] = UpperTable[S[I]];
}

void BuildCaseTables() {
  for (unsigned C = 0; C < 256; ++C) {
    const auto Code = static_cast<Byte>(C);
    Byte Upper = Code;
    Byte Lower = Code;
    if (Code >= 'a' && Code <= 'z') Upper = static_cast<Byte>(Code - 32);
    if (Code >= 'A' && Code <= 'Z') Lower = static_cast<Byte>(Code + 32);
    // Each step takes one pair: P = 1 maps 0x86 up to 0x8F and 0x8F down to 0x86.
    for (std::size_t P = 1; P < NationalLetters.Length(); P += 2) {
      if (NationalLetters[P] == Code) Upper = NationalLetters[P + 1];
      if (NationalLetters[P + 1] == Code) Lower = NationalLetters[P];
    }
    UpperTable[C] = Upper;
    LowerTable[C] = Lower;
  }
}

ShortString BoolToStr(bool B) { return B ? "TRUE" : "FALSE"; }

void StartStringsUnit() { BuildCaseTables(); }

}  // namespace toolbox
