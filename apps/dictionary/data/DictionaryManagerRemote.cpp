// The web-service client's look-ups: entries merged with the local store,
// the lexicon answer and the service checks.
#include "apps/dictionary/data/DictionaryManagerRemote.h"

#include <chrono>
#include <map>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "shared/text/StringConvert.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::dictdata {

namespace {}  // namespace

// The base class opens the database first, so its errors leave before the address and key are
// stored. No request is made here.
DictionaryManagerRemote::DictionaryManagerRemote(const std::string& databasePath, const std::string& serverUrl,
                                                 const std::string& apiKey)
    : DictionaryManager(databasePath), m_serverUrl(serverUrl), m_apiKey(apiKey) {}

DictionaryManagerRemote::~DictionaryManagerRemote() = default;

// The fallback also catches a failure of the local read inside LookupWordFromService; the local
// look-up is then tried again, and a second failure reaches the caller.
DictionaryLookup DictionaryManagerRemote::LookupWord(const std::wstring& word, int source) {
  if (!hasData()) return {};
  try {
    return LookupWordFromService(word, source);
  } catch (const std::exception& failure) {
    log::Error(kDictionaryLog, std::string("Failed to lookup word from server: ") + failure.what());
    return DictionaryManager::LookupWord(word, source);
  }
}

DictionaryLookup DictionaryManagerRemote::LookupWordFromService(const std::wstring& word, int source) {
  // Text that no word can be is not sent: nothing is found.
  if (!hasData() || !velmor::dictdata::asUtf16(word)) return {};
  // The local rows by word; a later row of the same word replaces an
  // earlier one.
  std::map<std::wstring, DictionaryEntry> local;
  // The class name in the call is needed: a plain LookupWord would reach the override, which calls
  // this method again without end.
  for (const auto& [name, entries] : DictionaryManager::LookupWord(word, source)) {
    // The map compares exact spelling although the local search ignores ASCII case. With "Tree"
    // and "tree" stored both are kept, and a service entry "tree" takes only the id, view time and
    // bookmark of the "tree" row.
    for (const DictionaryEntry& entry : entries) local[entry.word] = entry;
  }
  // Encoding keeps a space or "&" in the word from changing the query.
  std::string endpoint = "lookup?word=" + text::urlEncode(text::wstring_to_string(word));
  if (source != kAllDictionaries) endpoint += "&source=" + std::to_string(source);
  const nlohmann::json answer = MakeApiRequest(endpoint, nullptr);

  DictionaryLookup found;
  // An answer without a "results" object counts as nothing found, not as a failure, so LookupWord
  // does not fall back to the local rows. The contains test must come before the const [] access,
  // which requires the key to exist.
  if (!answer.is_object() || !answer.contains("results") || !answer["results"].is_object()) return found;
  const auto now = std::chrono::system_clock::now();
  for (const auto& [name, elements] : answer["results"].items()) {
    if (!elements.is_array()) continue;
    for (const nlohmann::json& element : elements) {
      // A missing or mistyped member throws and ends the whole look-up, dropping the entries
      // gathered so far.
      const std::wstring serverWord = text::utf8ToWstring(element.at("word").get<std::string>());
      DictionaryEntry entry;
      if (const auto known = local.find(serverWord); known != local.end()) {
        entry = known->second;
      } else {
        // The id stays 0, which marks an entry without a local row.
        entry.word = serverWord;
        entry.viewed = now;
      }
      // Definition and source come from the service even for a known word, replacing the local
      // row's values.
      entry.definition = text::utf8ToWstring(element.at("definition").get<std::string>());
      entry.source = JsonInt(element, "source");
      found[name].push_back(entry);
      // Stamps the local row, while the returned entry keeps the view time read before. A failed
      // stamp does not stop the look-up.
      if (entry.id > 0) updateViewedTimestamp(entry.id);
    }
  }
  return found;
}

nlohmann::json DictionaryManagerRemote::LookupWordInSorkuvai(const std::wstring& word) {
  // The literal becomes a JSON string, not null, so callers tell failure from an answer by its
  // type or content.
  if (!hasData() || !velmor::dictdata::asUtf16(word)) return "";
  try {
    return MakeApiRequest("sorkuvai?word=" + text::urlEncode(text::wstring_to_string(word)), nullptr);
  } catch (const std::exception& failure) {
    log::Error(kDictionaryLog, std::string("Failed to lookup word from Sorkuvai server: ") + failure.what());
    return "";
  }
}

bool DictionaryManagerRemote::IsServerAvailable() {
  try {
    const nlohmann::json answer = MakeApiRequest("ping", nullptr);
    // A "status" of another type compares unequal and gives false without a log line; only a
    // thrown failure is logged.
    return answer.is_object() && answer.contains("status") && answer["status"] == "ok";
  } catch (const std::exception& failure) {
    log::Error(kDictionaryLog, std::string("Failed to connect to dictionary server: ") + failure.what());
    return false;
  }
}

bool DictionaryManagerRemote::SyncWithServer() {
  try {
    const nlohmann::json answer = MakeApiRequest("wordlist", nullptr);
    // Only the answer's shape is tested; the words are not stored and the local rows stay as they
    // were.
    return answer.is_object() && answer.contains("words") && answer["words"].is_array();
  } catch (const std::exception& failure) {
    log::Error(kDictionaryLog, std::string("Failed to sync with server: ") + failure.what());
    return false;
  }
}

}  // namespace velmor::dictdata
