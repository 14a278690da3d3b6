/*
 * Answers HTTP requests the way the dictionary service would, from entries the tests put in
 * beforehand. The server member passes each request to Answer, which tries the override, then the
 * key, then the path, and builds a JSON reply. One mutex guards the entries, the lexicon list and
 * the override, so a test can change them between or during requests.
 */
#include "apps/dictionary/data/testing/DictionaryServiceStandin.h"

#include <cctype>

namespace velmor::dictdata::testing {
namespace {

constexpr char kBasePath[] = "/ptvr_dictionary";

// The casts keep UTF-8 bytes above 0x7F from reaching std::tolower as negative values, which would
// be undefined behaviour.
bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

StandinResponse json(int status, const nlohmann::json& body) { return velmor::testing::Reply(status, body.dump()); }

}  // namespace

// m_server is the last member, so the mutex and data that Answer uses exist before the server
// receives the handler.
DictionaryServiceStandin::DictionaryServiceStandin(std::string apiKey)
    : m_apiKey(std::move(apiKey)), m_server([this](const StandinRequest& request) { return Answer(request); }) {}

std::string DictionaryServiceStandin::BaseUrl() const { return m_server.BaseUrl() + kBasePath; }

void DictionaryServiceStandin::AddEntry(const std::string& dictionary, const std::string& word,
                                        const std::string& definition, int source) {
  std::lock_guard lock(m_mutex);
  m_entries.push_back({dictionary, word, definition, source});
}

void DictionaryServiceStandin::AddSorkuvai(const std::string& word, nlohmann::json entry) {
  std::lock_guard lock(m_mutex);
  m_sorkuvai.emplace_back(word, std::move(entry));
}

void DictionaryServiceStandin::SetOverride(Override answer) {
  std::lock_guard lock(m_mutex);
  m_override = std::move(answer);
}

StandinResponse DictionaryServiceStandin::Answer(const StandinRequest& request) {
  // Held for the whole answer, the override's run included, so an override must not call AddEntry,
  // AddSorkuvai or SetOverride: the mutex is not recursive.
  std::lock_guard lock(m_mutex);
  if (m_override) {
    // Runs before the key check, so it also sees requests without a key; nullopt falls through to
    // the normal answers.
    if (std::optional<StandinResponse> answer = m_override(request)) return *answer;
  }
  const auto query = request.QueryValues();
  const auto key = query.find("api_key");
  const auto header = request.headers.find("x-api-key");
  if (key == query.end() || key->second != m_apiKey || header == request.headers.end() || header->second != m_apiKey) {
    return json(401, {{"error", "invalid api key"}});
  }
  const std::string prefix = std::string(kBasePath) + "/";
  // rfind from position 0 is a starts-with test; the base path without a trailing slash gets 404.
  if (request.path.rfind(prefix, 0) != 0) return json(404, {{"error", "not found"}});
  const std::string endpoint = request.path.substr(prefix.size());
  const auto value = [&](const char* name) {
    const auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
  };

  if (endpoint == "ping") return json(200, {{"status", "ok"}});
  if (endpoint == "lookup") {
    const std::string word = value("word");
    const std::string source = value("source");
    // Starts as an object so that a word without matches gives {} and not null.
    nlohmann::json results = nlohmann::json::object();
    for (const Entry& entry : m_entries) {
      if (!sameNoCase(entry.word, word)) continue;
      // Compared as text: "1" matches source 1, "01" does not.
      if (!source.empty() && std::to_string(entry.source) != source) continue;
      results[entry.dictionary].push_back(
          {{"word", entry.word}, {"definition", entry.definition}, {"source", entry.source}});
    }
    return json(200, {{"success", true}, {"results", results}});
  }
  if (endpoint == "sorkuvai") {
    nlohmann::json found = nlohmann::json::array();
    for (const auto& [word, entry] : m_sorkuvai) {
      // Unlike "lookup", this match is case-sensitive.
      if (word == value("word")) found.push_back(entry);
    }
    return json(200, {{"success", true}, {"results", {{"Sorkuvai", found}}}});
  }
  if (endpoint == "wordlist") {
    nlohmann::json words = nlohmann::json::array();
    for (const Entry& entry : m_entries) words.push_back(entry.word);
    return json(200, {{"words", words}});
  }
  return json(404, {{"error", "unknown endpoint"}});
}

}  // namespace velmor::dictdata::testing
