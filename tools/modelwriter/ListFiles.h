// The model writer's list files: UTF-8 text, one entry a line, fields
// separated by blanks or tabs. Empty lines and lines beginning with '#' are
// skipped.
//   words:     word [frequency]
//   pairs:     first second [frequency]
//   triples:   first second third [frequency]
//   shortcuts: shortcut expansion [priority]
// A missing frequency counts as `defaultFrequency` (1 for pairs and triples,
// 0 for shortcut priorities).
#pragma once

#include <string>

#include "tools/modelwriter/ModelContent.h"

namespace velmor::modelwriter {

// Each throws std::runtime_error naming the line for a malformed entry.
void ReadWordList(const std::string& text, uint64_t defaultFrequency, ModelContent& content);
void ReadPairList(const std::string& text, ModelContent& content);
void ReadTripleList(const std::string& text, ModelContent& content);
void ReadShortcutList(const std::string& text, ModelContent& content);

}  // namespace velmor::modelwriter
