#pragma once
// String functions of the strings unit.

#include "core/ShortString.h"

// "TRUE" or "FALSE".
ShortString BoolToStr(bool B);
