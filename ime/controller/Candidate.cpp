/*
 * Converts raw integers to candidate sources and hashes candidates consistently with their
 * equality.
 */
#include "ime/controller/Candidate.h"

#include <functional>

namespace velmor::ime {

// A new enumerator needs its own case here, or its raw value gives nullopt.
std::optional<CandidateSource> CandidateSourceFromRaw(int raw) {
  switch (raw) {
    case 5:
      return CandidateSource::userdb;
    case 1:
      return CandidateSource::bundled;
    case 6:
      return CandidateSource::userSys;
    case 0:
      return CandidateSource::other;
    default:
      return std::nullopt;
  }
}

std::size_t CandidateHash::operator()(const Candidate& c) const {
  // 0.0 and -0.0 compare equal, so they must hash alike.
  const float score = c.score == 0 ? 0.0f : c.score;
  // Multiplying between fields makes their order count, so swapping text and annotation normally
  // changes the hash.
  std::size_t h = std::hash<std::u16string>()(c.text);
  h = h * 31 + std::hash<std::u16string>()(c.annotation);
  h = h * 31 + std::hash<int>()(static_cast<int>(c.source));
  return h * 31 + std::hash<float>()(score);
}

}  // namespace velmor::ime
