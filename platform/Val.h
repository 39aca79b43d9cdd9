#pragma once
// Val: the runtime's integer parsing, as a program reads a number out of a text.
//
// Leading blanks, then an optional + or -, then decimal digits or "$" and hexadecimal digits
// (either case); nothing may follow, not even a blank. The answer is 0 with the value, or the
// 1-based position of the first character that does not fit (one past the end when the text
// ends too early) with the value 0.
//
//   Long V;
//   platform::Val(" -$1F", V);   // 0, V == -31
//   platform::Val("12 ", V);     // 3

#include <string_view>

#include "platform/Types.h"

namespace toolbox::platform {

// Decimal values outside the signed 32-bit range fail at the digit that leaves it. Up to
// eight hexadecimal digits are taken as a 32-bit pattern, so "$FFFFFFFF" is -1; a ninth
// significant digit fails.
Word Val(std::string_view Text, Long& Value);

}  // namespace toolbox::platform
