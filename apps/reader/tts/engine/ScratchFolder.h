// A private folder (mode 0700, in the user's private runtime folder) for the
// temporary files of one piece of work, removed with everything in it when
// the object goes, on every way out.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::tts {

class ScratchFolder {
 public:
  // Throws std::runtime_error when the folder cannot be made.
  explicit ScratchFolder(const std::string& stem);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // A path inside the folder.
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

}  // namespace velmor::tts
