// An English-Tamil glossary made from message catalogs: each translated
// message is an English term (the message) with its Tamil rendering (the
// translation). Only short terms that come out clean are kept.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictpack/MoPairs.h"

namespace velmor::dictpack {

// The text without markup tags and the usual entities, keyboard accelerators
// ("_Open", "திற (_O)"), a trailing ellipsis or colon, and runs of blanks.
// Absent when something is left that a dictionary entry cannot hold: a
// format specifier, a character of code or markup, a digit, a line break.
std::optional<std::string> CleanMessage(const std::string& text);

// A cleaned English term of at most 4 words of ASCII letters (with blanks,
// hyphens, apostrophes and commas), not a sentence; lower-cased unless
// `keepCase` (words written in capitals, such as "URL", keep them).
std::optional<std::string> CleanEnglishTerm(const std::string& text, bool keepCase);

// A cleaned Tamil term of at most 5 words of Tamil letters (with blanks,
// hyphens, commas and the zero-width joiners).
std::optional<std::string> CleanTamilTerm(const std::string& text);

// The (English, Tamil) pairs of the catalogs' messages whose both sides are
// clean terms, each pair once, in byte order.
std::set<std::pair<std::string, std::string>> MakeGlossary(const std::vector<MoPair>& messages, bool keepCase);

// One CSV record "word,definition" (fields holding a comma are quoted).
std::string CsvRecord(const std::string& word, const std::string& definition);

}  // namespace velmor::dictpack
