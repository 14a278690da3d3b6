/*
 * Ties a temporary folder to one object's lifetime: made in the constructor, deleted in the
 * destructor.
 */
#include "apps/reader/tts/engine/ScratchFolder.h"

#include <system_error>

#include "platform/private_dir.h"

namespace velmor::tts {

ScratchFolder::ScratchFolder(const std::string& stem) : m_path(velmor::platform::MakePrivateTempDir(stem)) {}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace velmor::tts
