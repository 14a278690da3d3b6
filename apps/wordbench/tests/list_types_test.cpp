/*
 * Pins the small calculations behind the list window: dialog titles, column widths, the rows
 * field, page counts and default file names for saving. They are plain functions checked on fixed
 * values, most of them at the edges of their range, with no window or store involved.
 */
#include <gtest/gtest.h>

#include <climits>

#include "apps/wordbench/model/FileNames.h"
#include "apps/wordbench/model/ListTypes.h"

namespace velmor::wordbench {

namespace {

using namespace velmor::wordbench;

TEST(ListTypes, TitlesOfTheDialog) {
  // The verb is used for types 0 to 2; the blacklist has one fixed title. A type outside 0 to 3
  // gives an empty title.
  EXPECT_EQ(titleForListType(0, L"Add"), L"Add Word");
  EXPECT_EQ(titleForListType(1, L"Edit"), L"Edit Annotation");
  EXPECT_EQ(titleForListType(2, L"Edit"), L"Edit Emoji");
  EXPECT_EQ(titleForListType(3, L"Add"), L"Add to Blacklist");
  EXPECT_EQ(titleForListType(-1, L"Add"), L"");
  EXPECT_EQ(titleForListType(4, L"Add"), L"");
}

TEST(ListTypes, ColumnWidthsPerType) {
  const struct {
    int type, width;
    ColumnWidths widths;
  } cases[] = {
      {0, 403, {201, 100, 102}},  // halves and quarters toward zero, the rest to the shortcuts
      {1, 403, {201, 201, 0}},   {2, 403, {201, 0, 201}},
      {3, 403, {403, 0, 0}},     {-1, 400, {200, 100, 100}},  // no type: the words list's proportions
  };
  // For 403 the half is 201 and the quarter 100, which leaves 403 - 201 - 100 = 102 for the last
  // column. Types 1 and 2 use two halves, so one pixel stays free.
  for (const auto& c : cases) EXPECT_EQ(ColumnWidthsFor(c.type, c.width), c.widths) << c.type;
  EXPECT_EQ(WordsProportions(403), (ColumnWidths{201, 100, 102}));
}

TEST(ListTypes, RowsFieldCleaning) {
  const struct {
    const wchar_t* typed;
    const wchar_t* kept;
  } cases[] = {
      {L"0012a", L"12"}, {L"abc", L"0"}, {L"007", L"7"},     {L"00", L"0"},
      {L"0", L"0"},      {L"", L""},     {L"1 0 0", L"100"}, {L"௧௨", L"0"},  // Tamil digits are no digits here
  };
  // Other characters are dropped first and leading zeros next. Text with nothing left becomes "0",
  // but an empty field stays empty so that the user can clear it.
  for (const auto& c : cases) EXPECT_EQ(CleanRowCount(c.typed), c.kept) << c.typed;
}

TEST(ListTypes, RowsPerPageIsAtLeastOne) {
  const struct {
    const wchar_t* field;
    int rows;
  } cases[] = {
      {L"100", 100}, {L"", 1}, {L"0", 1}, {L"-5", 1}, {L"12abc", 12}, {L" 7", 7}, {L"99999999999999999999", INT_MAX},
  };
  // Reading skips leading spaces and stops at the first character that is no digit. Values below 1
  // become 1, and one too large for an int is held at INT_MAX.
  for (const auto& c : cases) EXPECT_EQ(RowsPerPageFrom(c.field), c.rows) << c.field;
}

TEST(ListTypes, PageCount) {
  EXPECT_EQ(PageCountFor(0, 100), 1);
  EXPECT_EQ(PageCountFor(100, 100), 1);
  EXPECT_EQ(PageCountFor(101, 100), 2);
  EXPECT_EQ(PageCountFor(5, 0), 5);  // a page size below 1 counts as 1
  // Rounding up by adding the page size first would overflow an int here.
  EXPECT_EQ(PageCountFor(INT_MAX, INT_MAX), 1);
}

TEST(FileNames, SaveNameCarriesDateTimeAndFirstExtension) {
  // Fixes the time zone, so that the instant below reads 22:13:20 on any machine; tzset makes the
  // C library take it up.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(DefaultSaveName("KivraWordllist", {"txt"}, when), "KivraWordllist-20231114-221320.txt");
  EXPECT_EQ(DefaultSaveName("KivraWordlistData", {"data", "json"}, when), "KivraWordlistData-20231114-221320.data");
  EXPECT_EQ(DefaultSaveName("Base", {}, when), "Base-20231114-221320");
  // An empty base name gives an empty result, without date or extension.
  EXPECT_EQ(DefaultSaveName("", {"txt"}, when), "");
}

}  // namespace

}  // namespace velmor::wordbench
