// Writes a "ZKWR" version-2 language-model file, or a deliberately damaged
// one for the loader's tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/modelwriter/ModelInput.h"

namespace velmor::modelwriter {

// Ways to damage a written file. Each names what the loader must notice.
enum class Breakage {
  None,
  ReversedMagic,           // "RWKZ"
  Version3,                // version field 3
  ShortHeader,             // the file is cut to 20 bytes
  BadCharIndex,            // a label byte equal to the character count
  HugeStringCount,         // string count 0xFFFFFFFF
  HugeNodeCount,           // node count 0xFFFFFFFF
  LabelOutsideStrings,     // a node's label index equal to the string count
  ChildIntoRecord,         // the root's first child offset points one byte into a record
  ChildOutsideNodes,       // the root's first child offset points past the node section
  ChildLoop,               // a node lists itself as its child
  ParentIntoRecord,        // a node's parent offset points one byte into a record
  DuplicateWordId,         // the last word node takes the id of the first
  TruncatedNodes,          // the file ends in the middle of the node section
  HugeNgramCounts,         // bigram count 0x7FFFFFFF
  MissingShortcutCount,    // the file ends where the shortcut section begins
  ShortcutCountOverLimit,  // shortcut count 10001
  TruncatedShortcuts,      // the file ends inside the last shortcut row
  ExceedShortcutLimit,     // more than 10,000 shortcut rows are written as given
};

// The name used on the command line ("reversed-magic", ...), and back.
std::string_view BreakageName(Breakage breakage);
std::optional<Breakage> BreakageFromName(std::string_view name);

struct WriteOptions {
  Breakage breakage = Breakage::None;
};

// The bytes of the model file for `input`. Throws ModelWriteError when the
// input cannot be written as a sound file (or cannot carry the breakage).
std::string WriteModel(const ModelInput& input, const WriteOptions& options = {});

// Writes the bytes to `path` through a temporary file, so that a reader never
// sees half a model. Throws ModelWriteError on failure.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace velmor::modelwriter
