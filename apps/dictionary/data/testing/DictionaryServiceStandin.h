// A stand-in of the maker's dictionary web service on 127.0.0.1 (a free
// port), for the tests of the web-service client and of the dictionary
// program. Under the base path "/ptvr_dictionary" it answers:
//   "ping"     {"status": "ok"}
//   "lookup"   {"success": true, "results": {<dictionary>: [{"word",
//              "definition", "source"}, ...]}} for the query's "word" (ASCII
//              letters case-insensitively) and, when given, "source"
//   "sorkuvai" {"success": true, "results": {"Sorkuvai": [<entries>]}}
//   "wordlist" {"words": [<every word>]}
// Requests without the service key in both "api_key" and "X-Api-Key" get
// 401; other paths 404. An override may answer any request instead (a
// silent server, a huge or broken answer).
#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/http_standin.h"

namespace velmor::dictdata::testing {

using velmor::testing::StandinRequest;
using velmor::testing::StandinResponse;

class DictionaryServiceStandin {
 public:
  using Override = std::function<std::optional<StandinResponse>(const StandinRequest&)>;

  explicit DictionaryServiceStandin(std::string apiKey = "velbinGlossaryArc4827PlumeTok");

  // "http://127.0.0.1:<port>/ptvr_dictionary"
  std::string BaseUrl() const;
  const std::string& ApiKey() const { return m_apiKey; }

  // An entry the look-up answers, under the dictionary's name.
  void AddEntry(const std::string& dictionary, const std::string& word, const std::string& definition, int source);
  // A lexicon entry (one element of "Sorkuvai") for the word.
  void AddSorkuvai(const std::string& word, nlohmann::json entry);
  // Answers every request for which it returns a response.
  void SetOverride(Override answer);

  std::vector<StandinRequest> Requests() const { return m_server.Requests(); }

 private:
  struct Entry {
    std::string dictionary, word, definition;
    int source;
  };
  StandinResponse Answer(const StandinRequest& request);

  std::string m_apiKey;
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  std::vector<std::pair<std::string, nlohmann::json>> m_sorkuvai;
  Override m_override;
  velmor::testing::HttpStandin m_server;  // last: it stops before the data goes
};

}  // namespace velmor::dictdata::testing
