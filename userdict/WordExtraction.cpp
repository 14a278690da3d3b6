// Mining text, UTF-8 text files and Word documents for Tamil words: every
// word, with the pairs and triples of neighbours, is learned (keep 0).
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "shared/text/StringConvert.h"
#include "userdict/DocxText.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/StoreMessages.h"
#include "userdict/TextFileLines.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

using velmor::userdict::readWholeFile;

namespace {

// Words of a group written in one transaction. Batches keep an import fast
// (one commit per batch rather than per row) while the write lock, and the
// store's mutex, are free between them for the input method and the editor's
// other threads.
constexpr size_t kWordsPerBatch = 64;

}  // namespace

int QuorinUserDictionary::extractWordsAndNGramsFromText(const std::wstring& text) {
  std::unordered_set<std::wstring> distinct;
  std::vector<std::wstring> group;  // neighbouring words separated only by white space
  std::wstring word;

  auto endWord = [&] {
    if (word.empty()) return;
    distinct.insert(word);
    group.push_back(std::move(word));
    word.clear();
  };
  // Learns the group's words, pairs and triples. Refusals of single words are
  // ignored; a database failure is raised (after the open batch is rolled
  // back).
  auto flushGroup = [&] {
    for (size_t start = 0; start < group.size(); start += kWordsPerBatch) {
      auto guard = lock();
      // Without the transaction (the lock is held too long by the other
      // program) every write commits by itself.
      velmor::userdict::WriteTransaction batch(m_db);
      const size_t end = std::min(group.size(), start + kWordsPerBatch);
      for (size_t k = start; k < end; ++k) {
        addWord(group[k], std::nullopt, kKeepLearned, 0, std::nullopt, 0);
        // Mined pairs and triples are learned rows: no word limit applies.
        if (k + 1 < group.size()) addBigram(group[k], group[k + 1], kKeepLearned, 0);
        if (k + 2 < group.size()) addTrigram(group[k], group[k + 1], group[k + 2], kKeepLearned, 0);
      }
      if (batch.began() && !batch.commit()) {
        throw std::runtime_error("SQL error while committing extracted words: " + batch.error());
      }
    }
    group.clear();
  };

  for (wchar_t c : text) {
    if (isTamilCharacter(c)) {
      word.push_back(c);
    } else if (isSpaceCharacter(c)) {
      endWord();
    } else {
      // Punctuation, digits, other scripts and emoji end the word and break
      // the pairs and triples.
      endWord();
      flushGroup();
    }
  }
  endWord();
  flushGroup();
  return static_cast<int>(distinct.size());
}

int QuorinUserDictionary::extractTextFromDocxFile(const std::string& path) {
  const std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) {
    log::Error(kStoreLog, "Failed to read the file");
    return 0;
  }
  std::string error;
  const std::optional<std::wstring> text = velmor::userdict::docxDocumentText(*bytes, &error);
  if (!text) {
    log::Error(kStoreLog, error);
    return 0;
  }
  return extractWordsAndNGramsFromText(*text);
}

int QuorinUserDictionary::extractTextFromTxtFile(const std::string& path) {
  const std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) {
    log::Error(kStoreLog, "Error: Unable to open file " + path);
    return 0;
  }
  if (bytes->empty()) {
    log::Info(kStoreLog, "The file is empty or could not be read correctly.");
    return 0;
  }
  return extractWordsAndNGramsFromText(text::utf8ToWstring(*bytes, text::Utf8Decoding::ByLeadByte));
}

}  // namespace velmor::userdict
