// Dictionary-data documents for the import's memory test and benchmark: the
// export of a store at its limits, and a crafted document that packs far more
// JSON than its file's size.
#pragma once

#include <cstddef>
#include <string>

#include "userdict/DataFileCodec.h"

namespace velmor::userdict::testing {

inline std::string Scrambled(std::string text) {
  scrambleWithKey(text, dataFileKey());
  return *zlibCompress(text);
}

// A distinct Tamil word for each number: one consonant with a sign per digit
// in base 12, after a leading consonant.
inline std::string WordFor(std::size_t number, std::string* consonants) {
  static const char* const kConsonants[] = {"க", "ச", "ட", "த", "ப", "ம", "ய", "ர", "ல", "வ", "ழ", "ள"};
  static const char* const kSigns[] = {"", "ா", "ி", "ீ", "ு", "ூ", "ெ", "ே", "ை", "ொ", "ோ", "்"};
  std::string word = "ந";
  *consonants = "ந";
  for (std::size_t n = number, i = 0; n > 0 || i == 0; n /= 12, ++i) {
    word += kConsonants[(n + i) % 12];
    *consonants += kConsonants[(n + i) % 12];
    word += kSigns[n % 12];
  }
  return word;
}

// The document an export of a store at its limits writes: 150,000 words,
// pairs and triples (keys in byte order).
inline std::string FullStoreDocument() {
  constexpr std::size_t kRows = 150000;
  std::string words, pairs, triples;
  for (std::size_t i = 1; i <= kRows; ++i) {
    std::string consonants;
    const std::string word = WordFor(i, &consonants);
    const std::string id = std::to_string(i);
    const std::string used = std::to_string(1700000000 + i);
    words += (i > 1 ? ",{" : "{") + std::string(R"("consonants":")") + consonants + R"(","emoji":0,"frequency":)" +
             std::to_string(1 + i % 20) + R"(,"id":)" + id + R"(,"keep":)" + std::to_string(i % 4 == 0) +
             R"(,"last_used":)" + used + R"(,"shortcut":null,"word":")" + word + R"("})";
    const std::string second = std::to_string(1 + (i * 7919) % kRows);
    const std::string third = std::to_string(1 + (i * 104729) % kRows);
    pairs += (i > 1 ? ",{" : "{") + std::string(R"("frequency":3,"id":)") + id + R"(,"last_used":)" + used +
             R"(,"word1_id":)" + id + R"(,"word2_id":)" + second + "}";
    triples += (i > 1 ? ",{" : "{") + std::string(R"("frequency":2,"id":)") + id + R"(,"last_used":)" + used +
               R"(,"word1_id":)" + id + R"(,"word2_id":)" + second + R"(,"word3_id":)" + third + "}";
  }
  return R"({"data":{"annotations":[],"bigrams":[)" + pairs + R"(],"blacklist":[],"metadata":[)" +
         R"({"key":"schema_version","value":"1"}],"trigrams":[)" + triples + R"(],"word_representations":[],)" +
         R"("words":[)" + words + "]}}";
}

// Tens of millions of empty arrays under a key the import does not read,
// then one word: the document packs to a few hundred kilobytes.
inline std::string EmptyArraysDocument(std::size_t bytes) {
  std::string doc = R"({"data":{"junk":[)";
  doc.reserve(bytes + 200);
  while (doc.size() < bytes) doc += "[],";
  return doc + R"([]],"words":[{"consonants":"மமம","frequency":1,"id":1,"last_used":0,"word":"அம்மம்மா"}]}})";
}

}  // namespace velmor::userdict::testing
