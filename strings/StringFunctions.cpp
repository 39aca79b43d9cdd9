#include "strings/StringFunctions.h"

ShortString BoolToStr(bool B) { return B ? "TRUE" : "FALSE"; }
