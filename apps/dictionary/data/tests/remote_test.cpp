// The dictionary web-service client against the service's stand-in.
#include <chrono>
#include <cstdlib>

#include "apps/dictionary/data/DictionaryManagerRemote.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/testing/DictionaryServiceStandin.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "platform/app_group_container.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/captured_log.h"

namespace velmor::dictdata::testing {
namespace {

using std::chrono::system_clock;
using velmor::testing::Reply;

class RemoteTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // The local "river" belongs to source 1, while the service offers it under sources 7 and 8. No
    // dictionary name is shared, so "Glossary" in a result can only have come from the local
    // store.
    makeDictionary({{1, "Glossary"}}, {{"river", "ஆறு", 1}, {"தமிழ்", "Tamil", 1}});
    // The bookmark and the fixed viewing time exist only in the local row.
    // ServiceEntriesMergeWithLocalRows finds them again on an entry the service sent.
    raw().exec("UPDATE dictionary SET bookmark = 1, viewed = '2025-02-03 04:05:06' WHERE word = 'river'");
    m_service.AddEntry("Service Glossary", "river", "நதி", 7);
    m_service.AddEntry("Online", "river", "a stream of water", 8);
    m_service.AddEntry("Online", "cloud", "மேகம்", 8);
    m_service.AddSorkuvai("தமிழ்", {{"tamilWord", "தமிழ்"},
                                   {"transliteration", "tamil"},
                                   {"partOfSpeech", "noun"},
                                   {"definitions", {{{"tamilText", "ஒரு மொழி"}, {"englishText", "a language"}}}}});
  }
  // The client is made on the first call and kept, so a url counts only then. Later calls return
  // the same client whatever they pass, until a test resets m_client.
  DictionaryManagerRemote& client(const std::string& url = "") {
    if (!m_client) {
      m_client = std::make_unique<DictionaryManagerRemote>(m_path, url.empty() ? m_service.BaseUrl() : url,
                                                           m_service.ApiKey());
    }
    return *m_client;
  }
  // The request targets the service received.
  std::vector<std::string> targets() {
    std::vector<std::string> all;
    for (const auto& request : m_service.Requests()) all.push_back(request.target);
    return all;
  }

  // Members are destroyed in reverse order of declaration, so the client goes before the service
  // it talks to. Keep m_service above m_client.
  DictionaryServiceStandin m_service;
  std::unique_ptr<DictionaryManagerRemote> m_client;
};

TEST_F(RemoteTest, RequestsCarryTheKeyAndTheUserId) {
  // The id holds a space and an "&" on purpose. Both must be escaped, as %20 and %26, since a bare
  // "&" would end the user_id parameter and begin another one.
  support::KivraUserDefaults(velmor::platform::kAppGroupId).SetUserDefaultString(support::kKeyUserId, "user 42&x");
  // The order of these two calls fixes the indexes below: the availability check gives
  // requests[0], the ping, and the sync gives requests[1], the word list.
  EXPECT_TRUE(client().IsServerAvailable());
  EXPECT_TRUE(client().SyncWithServer());
  const auto requests = m_service.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/ptvr_dictionary/ping?api_key=velbinGlossaryArc4827PlumeTok&user_id=user%2042%26x");
  EXPECT_EQ(requests[0].headers.at("x-api-key"), "velbinGlossaryArc4827PlumeTok");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(requests[1].path, "/ptvr_dictionary/wordlist");
}

TEST_F(RemoteTest, LookUpPathsEncodeTheWordAndAddTheSource) {
  // A base path ending in "/" gets no second one. Without a user id the
  // first request makes one, and every request is sent with it.
  client(m_service.BaseUrl() + "/").LookupWord(L"தமிழ்", kAllDictionaries);
  // A single dictionary adds "&source=3" to the query, while kAllDictionaries above sends no
  // source at all.
  client().LookupWord(L"a b", 3);
  client().LookupWordInSorkuvai(L"தமிழ்");
  // Read only after the look-ups, because the id does not exist until the first request has stored
  // it in the user defaults.
  const std::string id =
      support::KivraUserDefaults(velmor::platform::kAppGroupId).GetUserDefaultString(support::kKeyUserId, "");
  EXPECT_EQ(id.size(), 36u);
  // The targets are compared as whole strings, so the order of the parameters and the lower-case
  // hex digits count too. The Tamil word has five code points of three UTF-8 bytes each, which
  // makes fifteen escapes.
  EXPECT_EQ(targets(),
            (std::vector<std::string>{
                "/ptvr_dictionary/lookup?word=%e0%ae%a4%e0%ae%ae%e0%ae%bf%e0%ae%b4%e0%af%8d"
                "&api_key=velbinGlossaryArc4827PlumeTok&user_id=" +
                    id,
                "/ptvr_dictionary/lookup?word=a%20b&source=3&api_key=velbinGlossaryArc4827PlumeTok&user_id=" + id,
                "/ptvr_dictionary/sorkuvai?word=%e0%ae%a4%e0%ae%ae%e0%ae%bf%e0%ae%b4%e0%af%8d"
                "&api_key=velbinGlossaryArc4827PlumeTok&user_id=" +
                    id,
            }));
}

// Text that no word can be (an unpaired surrogate, a value above U+10FFFF)
// finds nothing and is never sent.
TEST_F(RemoteTest, TextThatNoWordCanBeFindsNothing) {
  // 0xDC00 is the second half of a surrogate pair with no first half before it, and 0x110000 is
  // one past the last code point. The latter needs a wchar_t wider than 16 bits.
  for (const std::wstring& text : {std::wstring(L"riv") + wchar_t(0xDC00), std::wstring(1, wchar_t(0x110000))}) {
    velmor::testing::CapturedLog log;
    // LookupWordFromService throws when a request fails, so an empty result here means that such
    // text counts as a word not found, not as an error.
    EXPECT_TRUE(client().LookupWordFromService(text, kAllDictionaries).empty());
    EXPECT_TRUE(client().LookupWord(text, kAllDictionaries).empty());
    EXPECT_EQ(client().LookupWordInSorkuvai(text), "");
    EXPECT_EQ(log.Problems(), "");
  }
  EXPECT_TRUE(targets().empty());
}

TEST_F(RemoteTest, ServiceEntriesMergeWithLocalRows) {
  // Taken before the first look-up, so that it is a lower bound for the time given to "cloud"
  // further down.
  const auto before = system_clock::now();
  const DictionaryLookup found = client().LookupWord(L"river", kAllDictionaries);
  // The service's dictionaries only, in name order.
  ASSERT_EQ(found.size(), 2u);
  const DictionaryEntry& glossary = found.at("Service Glossary").at(0);
  // The id is read from the row itself. The match goes by word, not by dictionary: the local row
  // has source 1, yet its id, bookmark and viewing time appear on the service's entry of source 7,
  // which keeps its own definition and source.
  const int localId = static_cast<int>(raw().integer("SELECT id FROM dictionary WHERE word = 'river'"));
  EXPECT_EQ(glossary.id, localId);
  EXPECT_TRUE(glossary.bookmark);
  // The entry carries the earlier viewing time, although the same look-up stamps the row with a
  // new one. The old value must therefore be read before the stamp is written.
  EXPECT_EQ(system_clock::to_time_t(glossary.viewed), 1738555506);  // 2025-02-03 04:05:06 UTC
  EXPECT_EQ(glossary.definition, L"நதி");
  EXPECT_EQ(glossary.source, 7);
  EXPECT_EQ(found.at("Online").at(0).definition, L"a stream of water");
  // The local row is stamped as viewed.
  EXPECT_NE(raw().text("SELECT viewed FROM dictionary WHERE word = 'river'"), "2025-02-03 04:05:06");

  // A word only the service knows: no local row, viewed now, not stamped.
  const DictionaryEntry cloud = client().LookupWord(L"cloud", kAllDictionaries).at("Online").at(0);
  EXPECT_EQ(cloud.id, 0);
  EXPECT_FALSE(cloud.bookmark);
  // The second of slack lets a time cut to whole seconds pass: with before at 10.7 s, a viewing
  // time of 10 s is still accepted.
  EXPECT_GE(cloud.viewed, before - std::chrono::seconds(1));
  EXPECT_EQ(cloud.word, L"cloud");
}

TEST_F(RemoteTest, AnswersWithoutAResultsObjectGiveNothing) {
  std::string body;
  // The lambda captures body by reference, so each assignment in the loop changes the next answer
  // without setting the override again.
  m_service.SetOverride([&](const auto&) { return std::optional(Reply(200, body)); });
  for (const char* answer : {R"({"results": []})", R"({"success": true})", R"([1, 2])"}) {
    body = answer;
    // "river" is in the local store, so an empty result also shows that there was no fallback.
    // Valid JSON without a results object counts as an answer with no matches, not as a failure.
    EXPECT_TRUE(client().LookupWord(L"river", kAllDictionaries).empty()) << answer;
  }
}

TEST_F(RemoteTest, FailuresFallBackToTheLocalEntries) {
  // The expected entry comes from the plain local manager on the same database, which gives the
  // look-up without any service.
  const DictionaryLookup local = DictionaryManager(m_path).LookupWord(L"river", kAllDictionaries);
  // Does one look-up under the current override, checks that only the local entry came back and
  // that the failure was logged, and returns the log so that the caller can look for the
  // particular cause.
  const auto expectLocal = [&](const std::string& why) -> std::string {
    velmor::testing::CapturedLog err(true);
    const DictionaryLookup found = client().LookupWord(L"river", kAllDictionaries);
    const std::string logged = err.Text();
    EXPECT_EQ(found.size(), 1u) << why;
    EXPECT_EQ(found.count("Glossary"), 1u) << why;
    // at() would throw on a missing key and end the test before the log is checked by the caller,
    // so the lambda returns early.
    if (found.count("Glossary") == 0) return logged;
    EXPECT_EQ(found.at("Glossary").at(0).definition, local.at("Glossary").at(0).definition) << why;
    EXPECT_NE(logged.find("Failed to lookup word from server: "), std::string::npos) << why << logged;
    return logged;
  };
  std::string body;
  int status = 200;
  // Status and body are both captured by reference; the cases below only assign to them before
  // calling expectLocal.
  m_service.SetOverride([&](const auto&) { return std::optional(Reply(status, body)); });
  body = "<html>not json</html>";
  EXPECT_NE(expectLocal("not JSON").find("Failed to parse server response as JSON"), std::string::npos);
  body = R"({"results": {"Online": [{"word": "river", "definition": 5, "source": 1}]}})";
  expectLocal("a number as definition");
  body = R"({"results": {"Online": [{"word": "river", "source": 1}]}})";
  expectLocal("no definition");
  // A source no int holds, or one that is no number, is as damaged as a
  // missing one.
  for (const char* source : {"1e30", "-1e30", "4294967296", "-2147483649", "1.5", "\"1\"", "true", "false"}) {
    // Each value would become a plausible int if it were simply converted: 4294967296 is 2^32 and
    // keeps only zero bits in 32, 1.5 would be cut to 1, and true would turn into 1. The look-up
    // must reject them instead of inventing a source.
    body = std::string(R"({"results": {"Online": [{"word": "river", "definition": "d", "source": )") + source + "}]}}";
    expectLocal(std::string("source ") + source);
  }
  // The body is valid JSON, and with status 200 an object without results would give an empty
  // answer. The status alone must cause the fallback here.
  status = 500;
  body = "{}";
  EXPECT_NE(expectLocal("server error").find("Failed to get response from server"), std::string::npos);

  // A port nobody listens on.
  m_client.reset();
  // The client was reset just before, so this call makes a new one with the given address, and
  // expectLocal then gets that one from its own client() call.
  client("http://127.0.0.1:1/ptvr_dictionary");
  EXPECT_NE(expectLocal("unreachable").find("Failed to connect to server: 127.0.0.1:1"), std::string::npos);
}

TEST_F(RemoteTest, TheLookUpWithoutFallBackThrowsTheFailure) {
  EXPECT_EQ(client().LookupWordFromService(L"river", kAllDictionaries).at("Service Glossary").at(0).definition, L"நதி");
  m_service.SetOverride([](const auto&) { return std::optional(Reply(500, "{}")); });
  EXPECT_THROW(client().LookupWordFromService(L"river", kAllDictionaries), std::runtime_error);
  m_service.SetOverride([](const auto&) { return std::optional(Reply(200, R"({"results": {"A": [{"word": 1}]}})")); });
  // The expected type is wider than for the status error because nlohmann's JSON exceptions derive
  // from std::exception, not from std::runtime_error.
  EXPECT_THROW(client().LookupWordFromService(L"river", kAllDictionaries), std::exception);
}

TEST_F(RemoteTest, SilentAndHugeAnswersAreCutOff) {
  DictionaryManagerRemote::RequestLimits limits;
  // Half a second keeps the test short, as each of the two look-ups below waits until its limit
  // runs out.
  limits.totalTimeoutMs = 500;
  client().SetRequestLimits(limits);

  m_service.SetOverride([](const auto&) {
    velmor::testing::StandinResponse silent;
    silent.silent = true;
    return std::optional(silent);
  });
  // The service never answers: the look-ups return once their time is up.
  velmor::testing::CapturedLog err(true);
  // The one entry is the local "Glossary"; the service would have given two dictionaries.
  EXPECT_EQ(client().LookupWord(L"river", kAllDictionaries).size(), 1u);
  EXPECT_EQ(client().LookupWordInSorkuvai(L"தமிழ்"), nlohmann::json(""));
  const std::string logged = err.Text();
  EXPECT_NE(logged.find("Failed to lookup word from Sorkuvai server: "), std::string::npos);

  // An answer above the default cap of 4 MiB is refused.
  client().SetRequestLimits({});
  // The definition alone is 5 MiB, or 5242880 bytes, against a cap of 4194304. The answer is
  // otherwise well formed, so its size is the only reason to refuse it.
  const std::string huge = R"({"results": {"Online": [{"word": "river", "definition": ")" + std::string(5u << 20, 'x') +
                           R"(", "source": 1}]}})";
  m_service.SetOverride([&](const auto&) { return std::optional(Reply(200, huge)); });
  const DictionaryLookup found = client().LookupWord(L"river", kAllDictionaries);
  // The local definition shows that a refused answer takes the same fallback as a failed request.
  EXPECT_EQ(found.at("Glossary").at(0).definition, L"ஆறு");
}

TEST_F(RemoteTest, TheKeyNeverGoesOutInTheClearForAnHttpsAddress) {
  // The stand-in speaks plain HTTP; an HTTPS address (its scheme in any case)
  // makes a TLS handshake, which fails before any request is sent.
  for (const std::string scheme : {"https://", "HTTPS://"}) {
    SCOPED_TRACE(scheme);
    velmor::testing::CapturedLog err(true);
    const std::string address = scheme + m_service.BaseUrl().substr(std::string("http://").size());
    // A client of its own for each round, since client() would keep the address of the first one.
    DictionaryManagerRemote remote(m_path, address, m_service.ApiKey());
    DictionaryManagerRemote::RequestLimits limits;
    limits.totalTimeoutMs = 1000;
    remote.SetRequestLimits(limits);
    EXPECT_FALSE(remote.IsServerAvailable());
    const std::string logged = err.Text();
    // The loop checks what reached the service, and it also passes when nothing was recorded.
    for (const auto& request : m_service.Requests()) {
      EXPECT_EQ(request.target.find("api_key"), std::string::npos) << request.target;
    }
    // The debug line shows the path, never the key.
    EXPECT_NE(logged.find("Parsed server: 127.0.0.1:"), std::string::npos) << logged;
    EXPECT_NE(logged.find("path: /ptvr_dictionary/ping?api_key=(hidden)&user_id="), std::string::npos) << logged;
    EXPECT_EQ(logged.find(m_service.ApiKey()), std::string::npos) << logged;
  }
}

TEST_F(RemoteTest, LexiconAnswersAreParsed) {
  const nlohmann::json answer = client().LookupWordInSorkuvai(L"தமிழ்");
  // Indexing a const json by key needs an object that holds the key, so the type is checked before
  // the lines below reach into it.
  ASSERT_TRUE(answer.is_object());
  EXPECT_EQ(answer["success"], true);
  // The parser takes the array of entries found under results and "Sorkuvai", not the whole
  // answer.
  const std::vector<SorkuvaiEntry> entries = DictionaryManagerRemote::ParseSorkuvaiJson(answer["results"]["Sorkuvai"]);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].tamilWord, L"தமிழ்");
  EXPECT_EQ(entries[0].transliteration, L"tamil");
  EXPECT_EQ(entries[0].partOfSpeech, L"noun");
  ASSERT_EQ(entries[0].definitions.size(), 1u);
  EXPECT_EQ(entries[0].definitions[0].tamilText, L"ஒரு மொழி");
  EXPECT_EQ(entries[0].definitions[0].englishText, L"a language");
  EXPECT_EQ(entries[0].definitions[0].example, L"");

  // Only the last of the four elements yields an entry: the first lacks tamilWord, the second has
  // it empty, and the third is no object.
  const nlohmann::json mixed = nlohmann::json::parse(R"([
      {"transliteration": "no word"},
      {"tamilWord": ""},
      "text",
      {"tamilWord": "சொல்", "partOfSpeech": 3, "definitions": [5, {"example": "ex", "exampleSource": "src"}]}
  ])");
  const std::vector<SorkuvaiEntry> parsed = DictionaryManagerRemote::ParseSorkuvaiJson(mixed);
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].partOfSpeech, L"");
  // Definitions are treated more leniently than entries: the number 5 is not dropped but becomes a
  // definition with empty fields, so the real one is at index 1.
  ASSERT_EQ(parsed[0].definitions.size(), 2u);
  EXPECT_EQ(parsed[0].definitions[0].tamilText, L"");
  EXPECT_EQ(parsed[0].definitions[1].exampleSource, L"src");
  // Anything but an array, here an object, gives an empty list instead of an exception.
  EXPECT_TRUE(DictionaryManagerRemote::ParseSorkuvaiJson(nlohmann::json::object()).empty());
}

TEST_F(RemoteTest, JsonEntriesAndStoresWithoutData) {
  const auto before = system_clock::now();
  const DictionaryEntry entry = DictionaryManagerRemote::JsonToDictionaryEntry(
      {{"id", 4}, {"word", "நீர்"}, {"definition", "water"}, {"viewed", nullptr}, {"bookmark", true}, {"source", 2}});
  EXPECT_EQ(entry.id, 4);
  EXPECT_EQ(entry.word, L"நீர்");
  EXPECT_TRUE(entry.bookmark);
  EXPECT_GE(entry.viewed, before);  // none given: now
  EXPECT_THROW(DictionaryManagerRemote::JsonToDictionaryEntry({{"id", "4"}}), nlohmann::json::exception);
  // Numbers: whole ones an int holds, also written with a point.
  const nlohmann::json numbers = nlohmann::json::parse(R"({"a": 7.0, "b": -2147483648, "c": 2147483647,
      "big": 1e30, "small": -1e30, "wide": 2147483648, "half": 0.5, "nan": null, "yes": true, "no": false})");
  // 7.0 is stored as a floating-point number but has no fraction, so it is accepted. The next two
  // are the limits of a 32-bit int, and "wide" is one above the upper limit.
  EXPECT_EQ(DictionaryManagerRemote::JsonInt(numbers, "a"), 7);
  EXPECT_EQ(DictionaryManagerRemote::JsonInt(numbers, "b"), -2147483648);
  EXPECT_EQ(DictionaryManagerRemote::JsonInt(numbers, "c"), 2147483647);
  for (const char* key : {"big", "small", "wide", "half", "nan", "yes", "no", "absent"})
    EXPECT_THROW(DictionaryManagerRemote::JsonInt(numbers, key), nlohmann::json::exception) << key;
  // nlohmann's own conversion to int accepts booleans and turns true into 1, so an entry's id has
  // to go through the stricter check of JsonInt's kind.
  for (const nlohmann::json& id : {nlohmann::json(1e30), nlohmann::json(true), nlohmann::json(false)})
    EXPECT_THROW(DictionaryManagerRemote::JsonToDictionaryEntry(
                     {{"id", id}, {"word", "நீர்"}, {"definition", "water"}, {"bookmark", true}, {"source", 2}}),
                 nlohmann::json::exception)
        << id;
  // The same rule holds for the source, here with an id that is valid.
  EXPECT_THROW(DictionaryManagerRemote::JsonToDictionaryEntry(
                   {{"id", 4}, {"word", "நீர்"}, {"definition", "water"}, {"bookmark", true}, {"source", true}}),
               nlohmann::json::exception);

  // A store without data asks nothing.
  DictionaryTest::SetUp();
  // The base SetUp was called by its qualified name, so the rows that this fixture adds are not
  // stored again.
  DictionaryManagerRemote empty(m_path, m_service.BaseUrl(), m_service.ApiKey());
  // The service still has "river", so the empty result comes from the store being empty, and the
  // request list below confirms that nothing was sent.
  EXPECT_TRUE(empty.LookupWord(L"river", kAllDictionaries).empty());
  EXPECT_EQ(empty.LookupWordInSorkuvai(L"தமிழ்"), nlohmann::json(""));
  EXPECT_TRUE(m_service.Requests().empty());
}

TEST(ServiceSettings, BuiltInValuesAndOverrides) {
  // Both variables are removed first, because a value set in the environment running the tests
  // would hide the built-in ones.
  unsetenv("VELMOR_DICTIONARY_SERVICE_URL");
  unsetenv("VELMOR_DICTIONARY_SERVICE_KEY");
  EXPECT_EQ(dictionaryServiceKey(), "velbinGlossaryArc4827PlumeTok");
  const std::string url = dictionaryServiceUrl();
  // rfind with position 0 can match only at the start, so a result of 0 means that the address
  // begins with the scheme.
  EXPECT_EQ(url.rfind("https://", 0), 0u);
  EXPECT_EQ(url.substr(url.size() - std::string("/ptvr_dictionary").size()), "/ptvr_dictionary");
  // The address was already read once above, so seeing the new value also shows that it is looked
  // up on each call and not kept from the first.
  setenv("VELMOR_DICTIONARY_SERVICE_URL", "http://127.0.0.1:9/ptvr_dictionary", 1);
  EXPECT_EQ(dictionaryServiceUrl(), "http://127.0.0.1:9/ptvr_dictionary");
}

}  // namespace
}  // namespace velmor::dictdata::testing
