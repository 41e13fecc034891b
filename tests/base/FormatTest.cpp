/*
 * Pins the exact text Format makes from its specifiers, and the EConvertError it raises when
 * arguments and specifiers disagree.
 */
#include <gtest/gtest.h>

#include "Errors.h"
#include "Format.h"

TEST(Format, DelphiSpecifiers) {
  EXPECT_EQ(Format("List index out of bounds (%d)", 7), "List index out of bounds (7)");
  EXPECT_EQ(Format("Item%.3d", 4), "Item004");
  // The precision is a minimum digit count: 4 is padded to 004, while 1234 keeps all four digits.
  EXPECT_EQ(Format("Item%.3d", 1234), "Item1234");
  EXPECT_EQ(Format("%s attacks %s: %d%s", "Imp", "Orc", 17, " (critical)"), "Imp attacks Orc: 17 (critical)");
  EXPECT_EQ(Format("%5d|%-5d|", 42, 42), "   42|42   |");
  EXPECT_EQ(Format("%x %.4x", 255, 10), "FF 000A");
  EXPECT_EQ(Format("%.2f %f", 3.14159, 2.0), "3.14 2.00");
  EXPECT_EQ(Format("%n", 1234567.5), "1,234,567.50");
  EXPECT_EQ(Format("%d%%", -5), "-5%");
  EXPECT_EQ(Format("%1:s %0:s", "a", "b"), "b a");
  EXPECT_EQ(Format("%*d", 4, 7), "   7");
  // INT64_MIN has no positive counterpart in 64 bits, so negating it before taking its digits
  // would overflow.
  EXPECT_EQ(Format("%d", INT64_MIN), "-9223372036854775808");
}

TEST(Format, MismatchedArgumentsRaiseConvertError) {
  EXPECT_THROW(Format("%d", "text"), EConvertError);
  EXPECT_THROW(Format("%s", 3), EConvertError);
  EXPECT_THROW(Format("%d %d", 3), EConvertError);
  EXPECT_THROW(Format("trailing %"), EConvertError);
}
