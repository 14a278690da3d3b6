// One entry of the candidate list, and where it came from.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ime/controller/PreferenceKeys.h"

namespace velmor::ime {

enum class CandidateSource : int { userdb = 5, bundled = 1, userSys = 6, other = 0 };

// The source with that raw value; none for any other integer.
std::optional<CandidateSource> CandidateSourceFromRaw(int raw);

struct Candidate {
  std::u16string text;        // committed when chosen
  std::u16string annotation;  // shown beside it; may be empty
  CandidateSource source = CandidateSource::other;
  float score = 0;  // the engine's final score

  // All four fields equal, the scores compared as floats.
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct CandidateHash {
  std::size_t operator()(const Candidate& candidate) const;
};

// What the candidate list view shows: one page, its selection and the page
// flags, in a theme.
struct CandidatePageView {
  AppTheme theme = AppTheme::System;
  std::vector<Candidate> candidates;
  int selection = -1;  // position on the page, -1 for none
  bool hasPrev = false;
  bool hasNext = false;
  friend bool operator==(const CandidatePageView&, const CandidatePageView&) = default;
};

}  // namespace velmor::ime
