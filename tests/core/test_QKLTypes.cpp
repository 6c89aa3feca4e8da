/*
 * Pins the numeric values of the alignment enumerators, so reordering them fails here.
 */
#include "core/QKLTypes.h"

#include <gtest/gtest.h>

using namespace tally;

TEST(QKLTypes, OrdinalsAreStable) {
  EXPECT_EQ(0, ovTop);
  EXPECT_EQ(2, ovBottom);
  EXPECT_EQ(1, ohCenter);
  EXPECT_EQ(2, ohRight);
}
