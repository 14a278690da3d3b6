// Shared set-up of the word-list editor's tests: a store on a fresh file in
// the test's folder, distinct Tamil words, and files written by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench::testing {

// `count` distinct two-syllable Tamil words (consonant and vowel sign), in
// the order the store lists them.
std::vector<std::wstring> TamilWords(int count);

// Adds the words at the user's keep level in one batch (no shortcut, no
// annotation); a refusal fails the test.
void AddWords(userdict::QuorinUserDictionary& store, const std::vector<std::wstring>& words);

// A path in the test's folder; the same after writing the bytes there.
std::string TestPath(const std::string& name);
std::string WriteTestFile(const std::string& name, const std::string& bytes);
std::string ReadTestFile(const std::string& path);

// UTF-8 <-> wide, for fixtures.
std::string U8(const std::wstring& text);
std::wstring W(const std::string& utf8);

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::string m_path;
  userdict::QuorinUserDictionary m_store;
};

}  // namespace velmor::wordbench::testing
