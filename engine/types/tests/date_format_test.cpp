#include "engine/types/date_format.h"

#include <gtest/gtest.h>

#include "engine/types/spelling.h"

namespace engine::types {
namespace {

Date date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  Date out;
  EXPECT_EQ(Date::fromParts({y, mo, d, h, mi, s, 0}, out), 0);
  return out;
}

TEST(DateFormat, ToCharElements) {
  const Date d = date(2024, 8, 7, 14, 5, 9);  // a Wednesday
  struct Case {
    const char* model;
    const char* expected;
  } cases[] = {
      {"DD-MON-RR", "07-AUG-24"},
      {"YYYY-MM-DD HH24:MI:SS", "2024-08-07 14:05:09"},
      {"DD/MM/YYYY HH:MI:SS AM", "07/08/2024 02:05:09 PM"},
      {"Month", "August   "},
      {"FMMonth", "August"},
      {"month dy Day", "august    wed Wednesday"},
      {"FMDay, DDth Month YYYY", "Wednesday, 7th August 2024"},
      {"Mon", "Aug"},
      {"DDD D J Q WW IW W", "220 4 2460530 3 32 32 1"},
      {"YYY YY Y Y,YYY RRRR SYYYY", "024 24 4 2,024 2024  2024"},
      {"CC SSSSS", "21 50709"},
      {"a.m. P.M. AD b.c.", "p.m. P.M. AD a.d."},
      {"RM rm", "VIII viii"},
      {"\"Quarter\" Q, \"week\" IW", "Quarter 3, week 32"},
      {"HH12", "02"},
      {"FMHH12:MI", "2:5"},
      {"FMHH12:FMMI", "2:05"},
      {"DDSP ddspth Ddthsp", "SEVEN seventh Seventh"},
      {"Jsp", "Two Million Four Hundred Sixty Thousand Five Hundred Thirty"},
      {"YEAR", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    ErrorCode e = toCharDate(d, c.model, out);
    if (std::string_view(c.expected).empty()) {
      EXPECT_EQ(e, ora::kDateFormatNotRecognized) << c.model;
      continue;
    }
    ASSERT_EQ(e, 0) << c.model;
    EXPECT_EQ(out, c.expected) << c.model;
  }
  std::string out;
  ASSERT_EQ(toCharDate(date(2000, 1, 1), "DDTH ddth \"of\" MM", out), 0);
  EXPECT_EQ(out, "01ST 01st of 01");
  ASSERT_EQ(toCharDate(date(-44, 3, 15), "SYYYY BC", out), 0);
  EXPECT_EQ(out, "-0044 BC");
  ASSERT_EQ(toCharTimestamp(Timestamp(date(2024, 1, 2, 3, 4, 5), 123456789), "HH24:MI:SS.FF3 FF X FF9", out), 0);
  EXPECT_EQ(out, "03:04:05.123 123456 . 123456789");
  EXPECT_EQ(toCharDate(d, "YYYY-MM-DD HH24:MI:SS QQQ", out), 0);
  EXPECT_EQ(toCharDate(d, "YYYY-BOGUS", out), ora::kDateFormatNotRecognized);
}

TEST(DateFormat, SpellsNumbersInWords) {
  struct Case {
    int64_t n;
    bool ordinal;
    const char* words;
  } cases[] = {
      {0, false, "ZERO"},
      {21, true, "TWENTY-FIRST"},
      {12, true, "TWELFTH"},
      {40, true, "FORTIETH"},
      {100, false, "ONE HUNDRED"},
      {1234, false, "ONE THOUSAND TWO HUNDRED THIRTY-FOUR"},
      {5373484, true, "FIVE MILLION THREE HUNDRED SEVENTY-THREE THOUSAND FOUR HUNDRED EIGHTY-FOURTH"},
  };
  for (const Case& c : cases) EXPECT_EQ(spellNumber(c.n, c.ordinal), c.words) << c.n;
}

TEST(DateFormat, ToDateReadsLeniently) {
  const Date today = date(2024, 8, 7);
  struct Case {
    const char* text;
    const char* model;
    const char* expected;  // YYYY-MM-DD HH24:MI:SS or an ORA code
  } cases[] = {
      {"07-06-2012", "dd-MM-yyyy", "2012-06-07 00:00:00"},
      {"7/6/2012", "DD-MM-YYYY", "2012-06-07 00:00:00"},
      {"20120607", "YYYY-MM-DD", "2012-06-07 00:00:00"},
      {"01-jan-24", "DD-MON-RR", "2024-01-01 00:00:00"},
      {"01-JANUARY-75", "DD-MON-RR", "1975-01-01 00:00:00"},
      {"01-Jan-49", "DD-MON-RR", "2049-01-01 00:00:00"},
      {"01-Jan-99", "DD-MON-YY", "2099-01-01 00:00:00"},
      {"01-Jan-2012", "DD-MON-RR", "2012-01-01 00:00:00"},
      {"2012", "YYYY", "2012-08-01 00:00:00"},
      {"2012", "RRRR", "2012-08-01 00:00:00"},
      {"  15:30", "HH24:MI", "2024-08-01 15:30:00"},
      {"12:30 AM", "HH:MI AM", "2024-08-01 00:30:00"},
      {"1:30 p.m.", "HH:MI A.M.", "2024-08-01 13:30:00"},
      {"2451545", "J", "2000-01-01 00:00:00"},
      {"2024 060", "YYYY DDD", "2024-02-29 00:00:00"},
      {"86399", "SSSSS", "2024-08-01 23:59:59"},
      {"01-01-2024", "DD-MM-YYYY HH24:MI:SS", "2024-01-01 00:00:00"},
      {"Wednesday 07 Aug 2024", "DAY DD MON YYYY", "2024-08-07 00:00:00"},
      {"01-XYZ-2024", "DD-MON-YYYY", "ORA-01843"},
      {"01-13-2024", "DD-MM-YYYY", "ORA-01843"},
      {"31-04-2024", "DD-MM-YYYY", "ORA-01839"},  // a day the month lacks
      {"32-01-2024", "DD-MM-YYYY", "ORA-01847"},
      {"29-02-2023", "DD-MM-YYYY", "ORA-01839"},
      {"01-01-2024 extra", "DD-MM-YYYY", "ORA-01830"},
      {"at 2024", "\"on\" YYYY", "ORA-01861"},
      {"2024-01-01", "FXYYYY/MM/DD", "ORA-01861"},
      {"24-1-1", "FXYYYY-MM-DD", "ORA-01862"},
      {"ab-01-2024", "DD-MM-YYYY", "ORA-01858"},
      {"25:00", "HH24:MI", "ORA-01850"},
      {"13:00", "HH:MI", "ORA-01849"},
      {"10:61", "HH24:MI", "ORA-01851"},
      {"0000", "YYYY", "ORA-01841"},
      {"1 XM", "HH AM", "ORA-01855"},
      {"2024 Q3", "YYYY \"Q\"Q", "ORA-01820"},
  };
  for (const Case& c : cases) {
    Date out;
    ErrorCode e = toDate(c.text, c.model, today, out);
    std::string got;
    if (e) {
      got = errorText(e).substr(0, 9);
    } else {
      ASSERT_EQ(toCharDate(out, "YYYY-MM-DD HH24:MI:SS", got), 0);
    }
    EXPECT_EQ(got, c.expected) << "TO_DATE('" << c.text << "', '" << c.model << "')";
  }
  EXPECT_EQ(errorText(ora::kLiteralMismatch), "ORA-01861: literal does not match format string");
  EXPECT_EQ(errorText(ora::kNotValidMonth), "ORA-01843: not a valid month");
}

TEST(DateFormat, RrFollowsTheCurrentCentury) {
  Date out;
  ASSERT_EQ(toDate("10", "RR", date(2060, 1, 1), out), 0);
  EXPECT_EQ(out.parts().year, 2110);
  ASSERT_EQ(toDate("70", "RR", date(2060, 1, 1), out), 0);
  EXPECT_EQ(out.parts().year, 2070);
  ASSERT_EQ(toDate("70", "RR", date(2024, 1, 1), out), 0);
  EXPECT_EQ(out.parts().year, 1970);
}

TEST(DateFormat, ToTimestampReadsFractions) {
  Timestamp ts;
  ASSERT_EQ(toTimestamp("2024-01-02 03:04:05.5", "YYYY-MM-DD HH24:MI:SS.FF", date(2024, 1, 1), ts), 0);
  EXPECT_EQ(ts.nanosecond(), 500000000);
  std::string out;
  ASSERT_EQ(toCharTimestamp(ts, "DD-MON-RR HH.MI.SSXFF AM", out), 0);
  EXPECT_EQ(out, "02-JAN-24 03.04.05.500000 AM");
}

}  // namespace
}  // namespace engine::types
