// The dictionary's client of the maker's dictionary web service: a
// DictionaryManager with its own connection to the local database that also
// asks the service, merging the service's entries for a word with what the
// local store knows of it, and asks the lexicon "Sorkuvai" for a word.
//
// Requests run on the calling thread and block it; each has its own HTTP
// transfer (platform/http_request.h) with the URL's own scheme (HTTPS with
// verified certificates), a connect and an overall time-out and a cap on the
// answer's size. The service key is sent in the "X-Api-Key" header and the
// query, and never logged.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryManager.h"

namespace velmor::dictdata {

// One lexicon entry of the service's "Sorkuvai" answer.
struct SorkuvaiEntry {
  struct Definition {
    std::wstring tamilText;
    std::wstring englishText;
    std::wstring example;
    std::wstring exampleSource;
  };
  std::wstring tamilWord;
  std::wstring transliteration;
  std::wstring partOfSpeech;
  std::vector<Definition> definitions;
};

class DictionaryManagerRemote : public DictionaryManager {
 public:
  // Limits of every request.
  struct RequestLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 15000;
    std::size_t maxAnswerBytes = 4u << 20;
  };

  // Opens the local database at `databasePath` as DictionaryManager does
  // (same errors), and keeps the service's base address ("https://", host,
  // "/ptvr_dictionary"; see dictionaryServiceUrl()) and key.
  DictionaryManagerRemote(const std::string& databasePath, const std::string& serverUrl, const std::string& apiKey);
  ~DictionaryManagerRemote() override;

  void SetRequestLimits(const RequestLimits& limits) { m_limits = limits; }

  // One request: `endpoint` ("ping", "lookup?word=..." with its query already
  // percent-encoded) under the base address's path, with "api_key" (without
  // a body) and "user_id" added to the query. A null, empty-object or
  // empty-array body makes a GET; another body is POSTed as compact JSON.
  // Returns the parsed answer. Throws std::runtime_error "Failed to connect
  // to server: <host>", "Failed to get response from server" or "Failed to
  // parse server response as JSON".
  nlohmann::json MakeApiRequest(const std::string& endpoint, const nlohmann::json& body);

  // The service's entries for the word ("results": dictionary name -> array
  // of {"word", "definition", "source"}); a word the local store also has
  // keeps that row's id, view time and bookmark, and the row is stamped as
  // viewed. Empty without local data (no request). When the request or the
  // answer fails, logs "Failed to lookup word from server: ..." and returns
  // the local store's result instead.
  DictionaryLookup LookupWord(const std::wstring& word, int source) override;
  // The same look-up without the fallback: the service's entries, or the
  // request's or the answer's failure thrown as a standard exception, so
  // that a caller can tell a genuine answer from the local result.
  DictionaryLookup LookupWordFromService(const std::wstring& word, int source);

  // The service's lexicon answer for the word, passed back whole; the JSON
  // string "" without local data or when the request fails.
  nlohmann::json LookupWordInSorkuvai(const std::wstring& word);

  // One entry per element that is an object with a non-empty string
  // "tamilWord". Never throws.
  static std::vector<SorkuvaiEntry> ParseSorkuvaiJson(const nlohmann::json& array);

  // "ping" answers {"status": "ok"}.
  bool IsServerAvailable();
  // "wordlist" answers an object with a "words" array.
  bool SyncWithServer();

  // An entry from {"id", "word", "definition", "viewed", "bookmark",
  // "source"}; "viewed" is local time "%Y-%m-%d %H:%M:%S" (the current time
  // when absent, null or unreadable). Throws the JSON library's error for a
  // missing or mistyped member, or a number no int holds.
  static DictionaryEntry JsonToDictionaryEntry(const nlohmann::json& object);

  // The member `key` of an answer's object as an int: a whole number that an
  // int holds (7 or 7.0). Throws the JSON library's error when the member is
  // missing, not a number, a fraction or out of range (1e30): a damaged
  // answer.
  static int JsonInt(const nlohmann::json& object, const char* key);

 private:
  std::string m_serverUrl;
  std::string m_apiKey;
  RequestLimits m_limits;
};

}  // namespace velmor::dictdata
