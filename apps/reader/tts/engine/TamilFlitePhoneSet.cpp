/*
 * Converts the Tamil phone table into the pointer-based structure flite expects. BuildTables first
 * fills the owning strings, then the pointer lists and index rows that refer to them, and finally
 * the cst_phoneset that points at those lists. TamilFlitePhoneSet builds this on the first call
 * and returns the same object from then on.
 */
#include "apps/reader/tts/engine/TamilFlitePhoneSet.h"

#include <memory>
#include <string>
#include <vector>

#include "apps/reader/tts/TamilPhoneSet.h"

namespace velmor::tts {

namespace {

// The tables a cst_phoneset points into: NULL-terminated name lists, the
// distinct feature values, and each phone's row of value indexes.
struct PhoneSetTables {
  std::vector<std::string> nameStorage;
  std::vector<const char*> featNames;
  std::vector<const char*> phoneNames;
  std::vector<std::string> valueTexts;
  std::vector<const cst_val*> featVals;
  std::vector<std::vector<int>> rows;
  std::vector<const int*> fvTable;
  std::string name{kTamilPhoneSetName};
  std::string silence{kTamilSilencePhone};
  std::unique_ptr<cst_phoneset> phoneSet;
};

// Returns the index of a value, adding it when it is new, so equal texts share one index across
// all features. Starting from an empty table, "+", "-", "+" give 0, 1, 0.
int ValueIndex(PhoneSetTables& t, std::string_view value) {
  for (size_t i = 0; i < t.valueTexts.size(); ++i)
    if (t.valueTexts[i] == value) return static_cast<int>(i);
  t.valueTexts.emplace_back(value);
  return static_cast<int>(t.valueTexts.size() - 1);
}

PhoneSetTables* BuildTables() {
  auto* t = new PhoneSetTables;
  t->nameStorage.reserve(kTamilPhoneFeatureCount + kTamilPhoneCount);
  for (std::string_view feature : kTamilPhoneFeatureNames) t->nameStorage.emplace_back(feature);
  // Features go in before phones, so phone i sits at kTamilPhoneFeatureCount + i; the loops below
  // rely on this order.
  for (const TamilPhone& phone : kTamilPhones) t->nameStorage.emplace_back(phone.name);
  for (size_t i = 0; i < kTamilPhoneFeatureCount; ++i) t->featNames.push_back(t->nameStorage[i].c_str());
  t->featNames.push_back(nullptr);
  for (size_t i = 0; i < kTamilPhoneCount; ++i)
    t->phoneNames.push_back(t->nameStorage[kTamilPhoneFeatureCount + i].c_str());
  t->phoneNames.push_back(nullptr);

  for (const TamilPhone& phone : kTamilPhones) {
    std::vector<int> row;
    for (std::string_view value : phone.features) row.push_back(ValueIndex(*t, value));
    // The -1 ends the row, since 0 is a valid value index.
    row.push_back(-1);
    t->rows.push_back(std::move(row));
  }
  for (const auto& row : t->rows) t->fvTable.push_back(row.data());
  t->fvTable.push_back(nullptr);
  // Runs after all rows are built, when the list of distinct values is complete; keeping its order
  // makes the indexes in the rows fit featVals.
  for (const std::string& text : t->valueTexts) t->featVals.push_back(string_val(text.c_str()));
  t->featVals.push_back(nullptr);

  t->phoneSet.reset(new cst_phoneset{t->name.c_str(), t->featNames.data(), t->featVals.data(), t->phoneNames.data(),
                                     t->silence.c_str(), static_cast<int>(kTamilPhoneCount), t->fvTable.data(), 0});
  return t;
}

}  // namespace

// The function-local static is initialised once, even when several threads make the first call
// together.
const cst_phoneset* TamilFlitePhoneSet() {
  static const PhoneSetTables* tables = BuildTables();
  return tables->phoneSet.get();
}

}  // namespace velmor::tts
