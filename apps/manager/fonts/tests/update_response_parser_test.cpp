// Reading the service's answer: a table of answers and what they give.
#include <gtest/gtest.h>

#include "apps/manager/fonts/AddOnFontPackManager.h"

namespace velmor::fonts {

namespace {

// Calls the parser directly, with no manager or server. The text is decoded as UTF-8, which the
// Tamil description relies on; answered may be left null.
UpdateResponse Parse(const char* reply, bool* answered = nullptr) {
  return AddOnFontPackManager::ParseUpdateResponse(wxString::FromUTF8(reply), answered);
}

bool StartsWithParseFailure(const UpdateResponse& r) {
  // The prefix is 31 characters long, so a longer text means that the reason for the failure
  // follows it.
  return r.error.StartsWith("Failed to parse JSON response: ") && r.error.length() > 31;
}

TEST(UpdateResponseParser, AFullAnswer) {
  bool answered = false;
  // Has every field the tests read, along with keys the parser does not know, which must not
  // disturb it. The total size of 5000000000 does not fit in 32 bits. The second pack has only an
  // id, to show what the other fields fall back to.
  const UpdateResponse r = Parse(R"({
    "success": true, "has_updates": true, "client_version": "12.1.10", "platform": "Linux",
    "total_packs_available": 2, "total_download_size": 5000000000, "total_download_size_mb": 4768.37,
    "unknown_key": [1, 2],
    "packs": [
      {"pack_id": "kivra-extra", "description": "தமிழ் எழுத்துருக்கள்", "download_url": "https://h/p.fpk2",
       "file_size": 1572864, "version_introduced": "12.1", "version_bundled_from": "13.0",
       "platform": "Linux", "status": "active", "extra": null},
      {"pack_id": "plain"}
    ]})",
                                 &answered);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(r.success);
  EXPECT_TRUE(r.has_updates);
  EXPECT_EQ(r.client_version, "12.1.10");
  EXPECT_EQ(r.platform, "Linux");
  EXPECT_EQ(r.total_packs_available, 2);
  EXPECT_EQ(r.total_download_size, 5000000000);
  EXPECT_DOUBLE_EQ(r.total_download_size_mb, 4768.37);
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.packs.size(), 2u);
  const AddOnFontPackInfo& p = r.packs[0];
  EXPECT_EQ(p.pack_id, "kivra-extra");
  EXPECT_EQ(p.description, wxString::FromUTF8("தமிழ் எழுத்துருக்கள்"));
  EXPECT_EQ(p.download_url, "https://h/p.fpk2");
  EXPECT_EQ(p.file_size, 1572864);
  EXPECT_EQ(p.version_introduced, "12.1");
  EXPECT_EQ(p.version_bundled_from, "13.0");
  EXPECT_EQ(p.platform, "Linux");
  EXPECT_EQ(p.status, "active");
  EXPECT_EQ(r.packs[1].pack_id, "plain");
  EXPECT_EQ(r.packs[1].description, "");
  EXPECT_EQ(r.packs[1].file_size, 0);
}

TEST(UpdateResponseParser, Table) {
  struct Case {
    const char* reply;
    bool success;
    const char* error;  // nullptr: a parse failure
    const char* errorCode;
    std::size_t packs;
    bool answered;
  };
  // An "error" key wins over "success": true and over the packs. A top level that is an array or a
  // string gives an empty response without an error text, and counts as not answered. Null is
  // accepted for a description but not for a download_url, and one bad pack discards the whole
  // list, even the good pack before it. 3000000000 is above the largest 32-bit int, 2147483647, so
  // that count is refused and not wrapped.
  const Case cases[] = {
      {"", false, "Empty response from server", "", 0, false},
      {R"({"error": "x", "success": true})", false, "x", "", 0, true},
      {R"({"error": "Unknown client", "error_code": "E42", "packs": [{}]})", false, "Unknown client", "E42", 0, true},
      {"[1, 2]", false, "", "", 0, false},
      {"\"text\"", false, "", "", 0, false},
      {R"({"success": true, "packs": [7, "x", null]})", true, "", "", 3, true},
      {R"({"success": true, "packs": {"pack_id": "a"}})", true, "", "", 0, true},
      {R"({"success": true, "packs": [{"pack_id": "a", "description": null}]})", true, "", "", 1, true},
      // Malformed or of the wrong type: a failure, with no part of the list.
      {R"({"success": true, "packs": [{"pack_id": "a"}, {"download_url": null}]})", false, nullptr, "", 0, false},
      {R"({"success": true, "packs": [{"pack_id": "a"}, {"pack_id": 5}]})", false, nullptr, "", 0, false},
      {R"({"success": 1})", false, nullptr, "", 0, false},
      {R"({"has_updates": null})", false, nullptr, "", 0, false},
      {R"({"platform": 3})", false, nullptr, "", 0, false},
      {R"({"total_packs_available": "2"})", false, nullptr, "", 0, false},
      {R"({"total_packs_available": 3000000000})", false, nullptr, "", 0, false},
      {R"({"error": 5})", false, nullptr, "", 0, false},
      {"{", false, nullptr, "", 0, false},
      {"{} x", false, nullptr, "", 0, false},
      {"{/* c */}", false, nullptr, "", 0, false},
      {"not json", false, nullptr, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // Starts as the opposite of what is expected, so a parser that leaves the flag untouched fails
    // the row.
    bool answered = !c.answered;
    const UpdateResponse r = Parse(c.reply, &answered);
    EXPECT_EQ(r.success, c.success);
    if (c.error) {
      EXPECT_EQ(r.error, c.error);
    } else {
      EXPECT_TRUE(StartsWithParseFailure(r)) << r.error;
    }
    EXPECT_EQ(r.error_code, c.errorCode);
    EXPECT_EQ(r.packs.size(), c.packs);
    EXPECT_EQ(answered, c.answered);
    // A failure must not leave a half-filled response that still announces updates.
    if (!c.error) {
      EXPECT_FALSE(r.has_updates);
    }
  }
}

// Numeric fields take any JSON number or boolean: fractions are cut off, not rounded, so 3.9 gives
// 3 and 12.7 gives 12, while true gives 1 and false 0. A number in quotes is a parse failure, as
// the table shows.
TEST(UpdateResponseParser, NumbersAndBooleans) {
  const UpdateResponse r = Parse(R"({"total_packs_available": 3.9, "total_download_size": true,
      "total_download_size_mb": 2, "packs": [{"file_size": 12.7}, {"file_size": false}]})");
  EXPECT_EQ(r.total_packs_available, 3);
  EXPECT_EQ(r.total_download_size, 1);
  EXPECT_DOUBLE_EQ(r.total_download_size_mb, 2.0);
  ASSERT_EQ(r.packs.size(), 2u);
  EXPECT_EQ(r.packs[0].file_size, 12);
  EXPECT_EQ(r.packs[1].file_size, 0);
}

// The element is kept as a blank record and not skipped, so the list stays as long as the one the
// service sent. Code that uses the packs must therefore expect an empty pack_id.
TEST(UpdateResponseParser, AnElementThatIsNoObjectIsAnEmptyRecord) {
  const UpdateResponse r = Parse(R"({"packs": [42]})");
  ASSERT_EQ(r.packs.size(), 1u);
  const AddOnFontPackInfo& p = r.packs[0];
  EXPECT_TRUE(p.pack_id.empty() && p.description.empty() && p.download_url.empty() && p.file_size == 0 &&
              p.version_introduced.empty() && p.version_bundled_from.empty() && p.platform.empty() && p.status.empty());
}

}  // namespace

}  // namespace velmor::fonts
