// The user dictionary's schema script: seven tables, eleven indexes and the
// schema version, every statement idempotent so that it runs on every open.
#pragma once

namespace velmor::userdict {

extern const char kSchemaScript[];
extern const char kCompletionIndexScript[];

}  // namespace velmor::userdict
