// Construction, wiring and small helpers of the engine.
#include "ime/engine/EnhancedVectorPredictor.h"

#include <stdexcept>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/StoreError.h"

namespace velmor::engine::predictor {

// Clamps before narrowing, since a bare cast would wrap: 7 uses at the shortcut scale of 10000
// make 70000, stored as 65535 rather than 4464.
uint16_t saturatedFrequency(int64_t value) {
  if (value <= 0) return 0;
  return value >= 65535 ? uint16_t{65535} : static_cast<uint16_t>(value);
}

EnhancedVectorPredictor::EnhancedVectorPredictor(bool debug) : VectorBasedPredictor(debug) {}

// Defined here because the header only forward-declares QuorinUserDictionary, and destroying the
// unique_ptr needs the complete type.
EnhancedVectorPredictor::~EnhancedVectorPredictor() = default;

int EnhancedVectorPredictor::setUserDictionaryFile(const std::string& path) {
  // The store held so far is closed first: the engine reads one file only.
  m_userDictionary.reset();
  // Kept local until it has opened, so a failed open leaves m_userDictionary null and predictions
  // come from the model alone.
  auto store = std::make_unique<userdict::QuorinUserDictionary>();
  m_userDictionaryOutOfSpace = false;
  if (!store->initialize(path)) {
    // Read now, because the local store is destroyed on return.
    m_userDictionaryOutOfSpace = store->openFailedForSpace();
    return 0;
  }
  // Every keystroke queries the store: give it the indexes that keep short
  // prefixes fast. Without them the answers are the same, only slower.
  store->ensureCompletionIndexes();
  m_userDictionary = std::move(store);
  return 1;
}

bool EnhancedVectorPredictor::hasUserDictionary() const { return openStore() != nullptr; }

// Looked up afresh by each operation that needs the store; callers must handle null or go through
// requireStore.
userdict::QuorinUserDictionary* EnhancedVectorPredictor::openStore() const {
  return m_userDictionary && m_userDictionary->isDbInitialized() ? m_userDictionary.get() : nullptr;
}

userdict::QuorinUserDictionary& EnhancedVectorPredictor::requireStore() const {
  userdict::QuorinUserDictionary* store = openStore();
  if (store == nullptr) throw userdict::StoreError(userdict::kStoreNotOpen, "No user dictionary is open");
  return *store;
}

// The new enhancer receives neither the earlier scoring configuration nor the trace flag, so
// configureScoringSystem and setDebugMode take effect on it only when called afterwards.
void EnhancedVectorPredictor::setLanguageEnhancer(std::unique_ptr<LanguageEnhancer> enhancer) {
  m_languageEnhancer = std::move(enhancer);
}

void EnhancedVectorPredictor::configureScoringSystem(const ScoringConfig& config) {
  if (m_languageEnhancer) m_languageEnhancer->configure(config);
}

void EnhancedVectorPredictor::setDebugMode(bool enabled) {
  debugMode = enabled;
  if (m_languageEnhancer) m_languageEnhancer->setDebugMode(enabled);
}

std::vector<EnhancedPrediction> EnhancedVectorPredictor::wrapBasicPredictions(
    const std::vector<PredictionResult>& rows) const {
  std::vector<EnhancedPrediction> wrapped;
  wrapped.reserve(rows.size());
  for (const PredictionResult& row : rows) {
    EnhancedPrediction candidate;
    candidate.word = row.word;
    candidate.frequency = row.frequency;
    candidate.wordId = row.wordId.value();
    candidate.similarity = 1.0f;
    // The raw frequency, 0 to 65535, serves as the score; rows keep the model's order.
    candidate.score = static_cast<float>(row.frequency);
    wrapped.push_back(std::move(candidate));
  }
  return wrapped;
}

bool EnhancedVectorPredictor::isValidCandidate(const EnhancedPrediction& candidate) const {
  // The user flag is tested first because a learned word may have no model id.
  return candidate.isUserWord || getWordId(candidate.word) != 0;
}

}  // namespace velmor::engine::predictor
