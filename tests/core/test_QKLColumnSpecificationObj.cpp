/*
 * Covers the list of column records, its lookups by zero-based index and the queries that sum up
 * all records. Records enter through Add or are taken over from another list by Assign. Lookups
 * report an index outside the list through their result and through default values, not through an
 * error.
 */
#include "core/QKLColumnSpecificationObj.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

TEST(ColumnSpecification, AddReturnsIndexAndKeepsAllFourValues) {
  TColumnSpecificationObj spec;
  EXPECT_EQ(spec.Add(csDataStr, csWidthDynamic, 0, csAlignLeft), 0);
  EXPECT_EQ(spec.Add(csDataNumber, csWidthFixed, 2.5, csAlignRight), 1);
  ASSERT_EQ(spec.Count(), 2);
  const TCSColumnRec& r = spec.Columns()[1];
  EXPECT_EQ(r.DataType, csDataNumber);
  EXPECT_EQ(r.WidthType, csWidthFixed);
  EXPECT_DOUBLE_EQ(r.Width, 2.5);
  EXPECT_EQ(r.Alignment, csAlignRight);

  TColumnSpecificationObj copy;
  copy.Add(csDataDate, csWidthDefault, 0, csAlignDefault);
  // The date column added before must disappear: Assign replaces the records, so the count is 2
  // and not 3.
  copy.Assign(spec);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Columns()[0].Alignment, csAlignLeft);
  EXPECT_EQ(copy.Columns()[1].Width, 2.5);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
}

TEST(ColumnSpecification, LookupsOutsideTheRecordsGiveDefaults) {
  TColumnSpecificationObj spec;
  spec.Add(csDataStr, csWidthFixed, 3, csAlignCenter);
  // These start values differ from all results expected below, which shows that GetWidth writes
  // both outputs, also when it returns false.
  TCSWidthType type = csWidthDynamic;
  double width = -1;
  EXPECT_TRUE(spec.GetWidth(0, type, width));
  EXPECT_EQ(type, csWidthFixed);
  EXPECT_EQ(width, 3);
  EXPECT_FALSE(spec.GetWidth(spec.Count(), type, width));
  EXPECT_EQ(type, csWidthDefault);
  EXPECT_EQ(width, 0.0);
  EXPECT_FALSE(spec.GetWidth(-1, type, width));
  EXPECT_EQ(spec.GetAlignment(0, csAlignRight), csAlignCenter);
  EXPECT_EQ(spec.GetAlignment(spec.Count(), csAlignRight), csAlignRight);
}

TEST(ColumnSpecification, FlagQuestions) {
  struct Case {
    TCSDataType Data;
    TCSWidthType Width;
    TCSAlignment Align;
    bool HasWidths, HasAlignments, NeedsStyles;
  };
  // A width alone does not call for styles, but a date or percentage type does, even with default
  // width and alignment.
  const Case cases[] = {
      {csDataStr, csWidthDefault, csAlignDefault, false, false, false},
      {csDataDate, csWidthDefault, csAlignDefault, false, false, true},
      {csDataPercentage, csWidthDefault, csAlignDefault, false, false, true},
      {csDataStr, csWidthFixed, csAlignDefault, true, false, false},
      {csDataStr, csWidthDynamic, csAlignDefault, true, false, false},
      {csDataBoolean, csWidthDefault, csAlignJustify, false, true, true},
  };
  for (const Case& c : cases) {
    TColumnSpecificationObj spec;
    // The plain record comes first, so a query that looked only at index 0 would answer false for
    // every case.
    spec.Add(csDataStr, csWidthDefault, 0, csAlignDefault);
    spec.Add(c.Data, c.Width, 1, c.Align);
    SCOPED_TRACE(testing::Message() << c.Data << "/" << c.Width << "/" << c.Align);
    EXPECT_EQ(spec.HasWidths(), c.HasWidths);
    EXPECT_EQ(spec.HasAlignments(), c.HasAlignments);
    EXPECT_EQ(spec.NeedsStyles(), c.NeedsStyles);
  }
  TColumnSpecificationObj empty;
  EXPECT_FALSE(empty.HasWidths() || empty.HasAlignments() || empty.NeedsStyles());
}

TEST(ColumnSpecification, AlignmentConversionKeepsOrdinals) {
  EXPECT_EQ(AlignmentToCSAlignment(taLeftJustify), csAlignLeft);
  EXPECT_EQ(AlignmentToCSAlignment(taRightJustify), csAlignRight);
  // The number itself is pinned, so reordering the enum fails here even though the names still
  // match.
  EXPECT_EQ(static_cast<int>(AlignmentToCSAlignment(taRightJustify)), 3);
  EXPECT_EQ(AlignmentToCSAlignment(taCenter), csAlignCenter);
  EXPECT_EQ(AlignmentToCSAlignment(static_cast<TAlignment>(3)), csAlignDefault);
}

}  // namespace
}  // namespace tally
