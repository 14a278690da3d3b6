/*
 * Answers prediction requests from tables filled by the test and logs engine calls as text in the
 * order they arrive. Logged operations pass through record, which writes the entry first and then
 * throws if a failure is set, so a failed call still shows in the log. One mutex guards the log,
 * the failures and the lookup tables. It is not recursive, so record has to release it before a
 * prediction method locks it again for its lookup.
 */
#include "ime/controller/tests/fake_prediction_engine.h"

#include "shared/text/StringConvert.h"

namespace velmor::ime::testing {
namespace {

std::string U8(std::u16string_view text) { return text::utf16ToUtf8Lenient(text); }

}  // namespace

Prediction P(const std::string& word, float score, bool userWord, bool emoji, const std::string& annotation) {
  Prediction result;
  result.word = text::utf8ToUtf16(word);
  result.annotation = text::utf8ToUtf16(annotation);
  result.finalScore = score;
  result.userWord = userWord;
  result.isEmoji = emoji;
  return result;
}

void FakePredictionEngine::record(const std::string& call, const std::string& operation) {
  std::lock_guard lock(m_mutex);
  m_calls.push_back(call);
  // A lasting failure is tested first, so while it is set the counted failures of the same
  // operation are not used up.
  if (m_failing.count(operation)) throw PredictorError(PredictorError::Kind::InternalError);
  const auto next = m_failingNext.find(operation);
  if (next != m_failingNext.end() && next->second.first > 0) {
    // The pair holds the calls left to fail and the error kind. With times = 2 the first two calls
    // throw, the count reaches 0 and the third passes.
    --next->second.first;
    throw PredictorError(next->second.second);
  }
}

void FakePredictionEngine::failNext(const std::string& operation, int times, PredictorError::Kind kind) {
  std::lock_guard lock(m_mutex);
  // Replaces what is left of an earlier count instead of adding to it.
  m_failingNext[operation] = {times, kind};
}

void FakePredictionEngine::initialize(const std::string& triePath) {
  record("initialize(" + triePath + ")", "initialize");
}
void FakePredictionEngine::setUserDictionary(const std::string& path) {
  record("setUserDictionary(" + path + ")", "setUserDictionary");
}
void FakePredictionEngine::maintainDatabase() { record("maintainDatabase", "maintainDatabase"); }

std::vector<Prediction> FakePredictionEngine::getWordPredictions(std::u16string_view prefix, TargetScript targetScript,
                                                                 AnnotationDataType annotationType, int maxResults) {
  // The operation name for failOn and failNext is "word", not the method's name. A request for க்
  // with a nonzero target script is logged as "word(க்,brahmi)".
  record("word(" + U8(prefix) + (targetScript ? ",brahmi" : "") +
             (annotationType ? ",annotation=" + std::to_string(annotationType) : "") + ")",
         "word");
  std::lock_guard lock(m_mutex);
  const auto found = m_words.find(std::u16string(prefix));
  // A table entry wins over the dictionary even when it is an empty list, and it is returned
  // whole, without regard to maxResults.
  if (found != m_words.end()) return found->second;
  std::vector<Prediction> completions;
  for (const std::u16string& word : m_dictionary) {
    // Tested before adding, so a limit of 0 gives no completions. An empty prefix matches every
    // word, up to the limit.
    if (static_cast<int>(completions.size()) >= maxResults) break;
    if (word.starts_with(prefix)) completions.push_back(P(U8(word)));
  }
  return completions;
}

void FakePredictionEngine::setDictionary(const std::vector<std::string>& words) {
  std::lock_guard lock(m_mutex);
  m_dictionary.clear();
  for (const std::string& w : words) m_dictionary.push_back(text::utf8ToUtf16(w));
}

std::vector<Prediction> FakePredictionEngine::getNgramPredictions(std::u16string_view baseWord,
                                                                  std::u16string_view secondWord,
                                                                  std::u16string_view prefix, TargetScript,
                                                                  AnnotationDataType, int) {
  record("ngram(" + U8(baseWord) + "|" + U8(secondWord) + "|" + U8(prefix) + ")", "ngram");
  std::lock_guard lock(m_mutex);
  // All three parts must match exactly; there is no fallback from triples to pairs here. A pair
  // request has an empty second word, logged as "ngram(வணக்கம்||அ)".
  const auto found = m_ngrams.find({std::u16string(baseWord), std::u16string(secondWord), std::u16string(prefix)});
  return found == m_ngrams.end() ? std::vector<Prediction>{} : found->second;
}

// Gives one kind per candidate, in the candidates' order, so the caller can match them by index.
// The call is not logged, and only failOn("classify") makes it throw; failNext has no effect on
// it.
std::vector<Replacement> FakePredictionEngine::classifyReplacements(std::u16string_view typed,
                                                                    const std::vector<std::u16string>& candidates) {
  std::lock_guard lock(m_mutex);
  if (m_failing.count("classify")) throw PredictorError(PredictorError::Kind::InternalError);
  const std::u16string word(typed);
  std::vector<Replacement> kinds;
  for (const std::u16string& candidate : candidates) {
    // The order of the tests below decides the kind. If the typed word is known, a longer
    // candidate that begins with it gives Nothing rather than Completion, while its shortcut word
    // still gives Shortcut.
    const auto shortcut = m_shortcuts.find(word);
    if (candidate == word) {
      kinds.push_back(Replacement::Same);
    } else if (shortcut != m_shortcuts.end() && shortcut->second == candidate) {
      kinds.push_back(Replacement::Shortcut);
    } else if (m_known.count(word)) {
      kinds.push_back(Replacement::Nothing);
    } else if (candidate.starts_with(word) && candidate.find(u' ') == std::u16string::npos) {
      // A candidate with a space is no completion even if it begins with the typed word; it can
      // still count as a correction.
      kinds.push_back(Replacement::Completion);
    } else if (m_corrections.count({word, candidate})) {
      kinds.push_back(Replacement::Correction);
    } else {
      kinds.push_back(Replacement::Nothing);
    }
  }
  return kinds;
}

void FakePredictionEngine::setKnown(const std::string& word) {
  std::lock_guard lock(m_mutex);
  m_known.insert(text::utf8ToUtf16(word));
}

void FakePredictionEngine::setShortcut(const std::string& shortcut, const std::string& word) {
  std::lock_guard lock(m_mutex);
  m_shortcuts[text::utf8ToUtf16(shortcut)] = text::utf8ToUtf16(word);
}

void FakePredictionEngine::setCorrection(const std::string& typed, const std::string& word) {
  std::lock_guard lock(m_mutex);
  m_corrections.insert({text::utf8ToUtf16(typed), text::utf8ToUtf16(word)});
}

void FakePredictionEngine::addWord(std::u16string_view word, std::int32_t keep) {
  record("addWord(" + U8(word) + "," + std::to_string(keep) + ")", "addWord");
}
void FakePredictionEngine::addBigram(std::u16string_view w1, std::u16string_view w2) {
  record("addBigram(" + U8(w1) + "," + U8(w2) + ")", "addBigram");
}
void FakePredictionEngine::addTrigram(std::u16string_view w1, std::u16string_view w2, std::u16string_view w3) {
  record("addTrigram(" + U8(w1) + "," + U8(w2) + "," + U8(w3) + ")", "addTrigram");
}
LearnedParts FakePredictionEngine::learn(std::u16string_view word, std::int32_t keep, std::u16string_view lastWord,
                                         std::u16string_view earlierWord) {
  // Turns a refused part into false so that the next part still runs. StoreUnavailable is passed
  // on instead, which leaves learn at once; parts already logged stay in the log.
  const auto part = [](const auto& call) {
    try {
      call();
      return true;
    } catch (const PredictorError& error) {
      if (error.kind() == PredictorError::Kind::StoreUnavailable) throw;
      return false;
    }
  };
  LearnedParts parts;
  parts.word = part([&] { addWord(word, keep); });
  // With no last word there is neither a pair nor a triple, even if an earlier word is given;
  // those fields then keep their defaults.
  if (!lastWord.empty()) parts.pair = part([&] { addBigram(lastWord, word); });
  // The words go in the order they were typed: earlier காலை, last வணக்கம் and new நன்றி are logged
  // as "addTrigram(காலை,வணக்கம்,நன்றி)".
  if (!lastWord.empty() && !earlierWord.empty()) parts.triple = part([&] { addTrigram(earlierWord, lastWord, word); });
  return parts;
}
std::int64_t FakePredictionEngine::getAnnotationsCount() {
  record("getAnnotationsCount", "getAnnotationsCount");
  return m_annotations;
}
std::int64_t FakePredictionEngine::importAnnotations(const std::string& f) {
  record("importAnnotations(" + f + ")", "importAnnotations");
  // The three imports read no file and return different fixed counts, 2, 3 and 4, so a result
  // shows which one ran.
  return 2;
}
std::int64_t FakePredictionEngine::importShortcuts(const std::string& f) {
  record("importShortcuts(" + f + ")", "importShortcuts");
  return 3;
}
std::int64_t FakePredictionEngine::importBlacklist(const std::string& f) {
  record("importBlacklist(" + f + ")", "importBlacklist");
  return 4;
}
std::int64_t FakePredictionEngine::remove(std::u16string_view word) {
  record("remove(" + U8(word) + ")", "remove");
  // The answer is whatever setRemoveResult stored, 0 by default; no table loses the word.
  return m_removeResult;
}

void FakePredictionEngine::setWords(const std::string& prefix, std::vector<Prediction> results) {
  std::lock_guard lock(m_mutex);
  m_words[text::utf8ToUtf16(prefix)] = std::move(results);
}

void FakePredictionEngine::setNgrams(const std::string& base, const std::string& second, const std::string& prefix,
                                     std::vector<Prediction> results) {
  std::lock_guard lock(m_mutex);
  m_ngrams[{text::utf8ToUtf16(base), text::utf8ToUtf16(second), text::utf8ToUtf16(prefix)}] = std::move(results);
}

void FakePredictionEngine::failOn(const std::string& operation) {
  std::lock_guard lock(m_mutex);
  // Lasts as long as the fake does, since nothing takes a name out of the set again.
  m_failing.insert(operation);
}

std::vector<std::string> FakePredictionEngine::calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

std::vector<std::string> FakePredictionEngine::callsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  // calls() locks and returns a copy, so this method must not hold the mutex itself, and the loop
  // is unaffected by calls logged meanwhile.
  for (const std::string& call : calls())
    if (call.rfind(prefix, 0) == 0) matching.push_back(call);
  return matching;
}

void FakePredictionEngine::clearCalls() {
  std::lock_guard lock(m_mutex);
  // Empties only the log; tables and pending failures stay, so a test can clear the setup calls
  // and keep its answers.
  m_calls.clear();
}

}  // namespace velmor::ime::testing
