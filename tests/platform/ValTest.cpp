#include "platform/Val.h"

#include <gtest/gtest.h>

#include <string>

using namespace toolbox;

// The PC's integer vocabulary.
using platform::Byte;
using platform::Integer;
using platform::Long;
using platform::Word;

TEST(Val, parses_decimal_and_hexadecimal_integers) {
  struct Case {
    const char* Text;
    Long Value;
  };
  const Case Cases[] = {
      {"0", 0},
      {"15", 15},
      {"   15", 15},
      {"+7", 7},
      {"-12", -12},
      {"007", 7},
      {"$F", 15},
      {"$f", 15},
      {"$0e", 14},
      {"-$10", -16},
      {" +$1F", 31},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$0000000000F", 15},
  };
  for (const auto& C : Cases) {
    Long V = 99;
    EXPECT_EQ(platform::Val(C.Text, V), 0) << C.Text;
    EXPECT_EQ(V, C.Value) << C.Text;
  }
}

TEST(Val, failure_names_the_first_character_that_does_not_fit) {
  struct Case {
    const char* Text;
    Word Position;
  };
  const Case Cases[] = {
      {"", 1},             // nothing to parse
      {"   ", 4},          // blanks only: the text ends where a digit should be
      {"-", 2},            // a sign alone
      {"$", 2},            // a hexadecimal mark alone
      {"+-1", 2},          // one sign at most
      {"12 ", 3},          // trailing blanks are not allowed
      {"1a", 2},           // a letter after decimal digits
      {"$1G", 3},          // not a hexadecimal digit
      {"1$F", 2},          // the mark comes before the digits only
      {"\t1", 1},          // a tab is not a blank
      {"1:2", 2},          // a colour pair is not a number
      {"2147483648", 10},  // one past the largest value
      {"-2147483649", 11},
      {"$100000000", 10},  // a ninth significant hexadecimal digit
      {"99999999999999999999", 10},
  };
  for (const auto& C : Cases) {
    Long V = 99;
    EXPECT_EQ(platform::Val(C.Text, V), C.Position) << '"' << C.Text << '"';
    EXPECT_EQ(V, 0) << C.Text;
  }
}

TEST(Val, reads_only_the_text_it_is_given) {
  // A view into a longer buffer: the digits after its end must not count.
  const std::string Buffer = "1234";
  Long V = 0;
  EXPECT_EQ(platform::Val(std::string_view(Buffer).substr(0, 2), V), 0);
  EXPECT_EQ(V, 12);
}
