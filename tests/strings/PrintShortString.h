#pragma once
// Shows a short string in test failures as its text, with codes above 7Eh in hexadecimal.

#include <cstdio>
#include <ostream>

#include "core/ShortString.h"

using namespace toolbox;

// Beside the type, where the test library looks for it.
namespace toolbox {

inline void PrintTo(const ShortString& S, std::ostream* Out) {
  *Out << '\'';
  for (const char C : S.View()) {
    const auto Code = static_cast<unsigned char>(C);
    if (Code >= 0x20 && Code < 0x7F) {
      *Out << C;
    } else {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", Code);
      *Out << Hex;
    }
  }
  *Out << "' (" << int(S.Length()) << ")";
}

}  // namespace toolbox
