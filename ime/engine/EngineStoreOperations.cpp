// The engine's pass-throughs to the user dictionary store: learning, removal,
// blacklist loading, imports, counts and maintenance.
#include <optional>

#include "ime/engine/EnhancedVectorPredictor.h"
#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::engine::predictor {

void EnhancedVectorPredictor::load_blacklist() {
  userdict::BlacklistSet entries;
  if (userdict::QuorinUserDictionary* store = openStore())
    entries = store->getBlacklistedWordsAsOrderedSet(kBlacklistLoadLimit);
  log::Debug(kEngineLog, [&] { return "Loaded " + std::to_string(entries.size()) + " blacklisted words"; });
  // The in-memory list mirrors the store: an entry the user took out of the
  // blacklist is offered again, and reloading does not pile up entries.
  m_blacklistPatterns.clear();
  for (const std::u16string& entry : entries) m_blacklistPatterns.addPattern(entry);
}

int EnhancedVectorPredictor::addWord(const std::wstring& word, int keep) {
  return requireStore().addWord(word, std::nullopt, keep, 0, std::nullopt, 0);
}

int EnhancedVectorPredictor::addBigram(const std::wstring& first, const std::wstring& second) {
  return requireStore().addBigram(first, second, userdict::kKeepLearned, 0);
}

int EnhancedVectorPredictor::addTrigram(const std::wstring& first, const std::wstring& second,
                                        const std::wstring& third) {
  return requireStore().addTrigram(first, second, third, userdict::kKeepLearned, 0);
}

void EnhancedVectorPredictor::learnTogether(const std::function<void()>& writes) {
  requireStore().writeTogether(writes);
}

bool EnhancedVectorPredictor::learnInOneWrite(const std::wstring& word, int keep, const std::wstring& lastWord,
                                              const std::wstring& earlierWord) {
  return requireStore().learnInOneWrite(word, keep, lastWord, earlierWord);
}

int EnhancedVectorPredictor::removeWord(const std::wstring& word) {
  int answer = userdict::kBlacklistStored;
  if (!word.empty()) {
    userdict::QuorinUserDictionary& store = requireStore();
    store.deleteWord(word);
    // A word of the model would come back from the model: it is hidden by
    // the blacklist instead.
    if (getWordId(text::wstringToU16string(word)) != 0) answer = store.addToBlacklist(word);
  }
  load_blacklist();
  return answer;
}

void EnhancedVectorPredictor::maintainDatabase() {
  // Without a store there is nothing to prune.
  if (userdict::QuorinUserDictionary* store = openStore())
    store->maintainDatabase(kMaxUserWords, kMaxUserPairs, kMaxUserTriples);
}

int EnhancedVectorPredictor::getAnnotationsCount() { return requireStore().getAnnotationCount(); }

int EnhancedVectorPredictor::importAnnotationsFromTextFile(const std::string& path) {
  return requireStore().importAnnotationsFromTextFile(path);
}

int EnhancedVectorPredictor::importShortcutsFromTextFile(const std::string& path) {
  return requireStore().importShortcutsFromTextFile(path);
}

int EnhancedVectorPredictor::importBlacklistFromTextFile(const std::string& path) {
  userdict::QuorinUserDictionary& store = requireStore();
  int imported = 0;
  try {
    imported = store.importBlacklistFromTextFile(path);
  } catch (...) {
    // Entries stored before a bad line take effect all the same.
    load_blacklist();
    throw;
  }
  load_blacklist();
  return imported;
}

}  // namespace velmor::engine::predictor
