// The field loop's rules that come from one value: tax periods.
#include <gtest/gtest.h>

#include "transfer/FieldValueRules.h"

using rtl::EncodeDate;

namespace {

TEST(FieldValueRules, VatPeriodChangesItsCalendarIn2010) {
  const std::pair<rtl::TDateTime, const char*> cases[] = {
      {EncodeDate(2009, 12, 31) + 0.99, "12/2552"}, {EncodeDate(2010, 1, 1), "01/2010"},
      {EncodeDate(1999, 7, 4), "07/2542"},          {EncodeDate(2024, 11, 30), "11/2024"},
      {0, "12/2442"}};
  for (const auto& [date, period] : cases) EXPECT_EQ(VatPeriod(date), period) << date;
}

}  // namespace
