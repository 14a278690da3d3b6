/*
 * Finds the paths the desktop programs work with and writes files and debug lines for them.
 * Failures are reported in two ways: the resource lookup and the file writer throw, while the
 * dictionary and executable paths come back empty, so callers must check those.
 */
#include "shared/text/PathHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/app_group_container.h"
#include "platform/executable.h"
#include "platform/resources_dir.h"
#include "shared/text/TextLog.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::text {

std::string GetDictionaryPath() {
  const std::string folder = AppGroupApplicationSupportDirectory(std::string(velmor::platform::kAppGroupId));
  if (folder.empty()) return {};
  return folder + "/" + kDictionaryFileName;
}

std::string GetTempPath() {
  const char* tmp = getenv("TMPDIR");
  return tmp ? std::string(tmp) : std::string("/tmp");
}

std::string GetResourcePath(const std::string& resourceName) {
  const auto path = velmor::platform::FindResource(resourceName);
  if (path.empty()) throw std::runtime_error("Resource not found: " + resourceName);
  const std::string text = path.string();
  // The extra 1 counts a closing zero byte: 1023 characters pass, 1024 throw.
  if (text.size() + 1 > 1024) throw std::runtime_error("Failed to get resource path: " + resourceName);
  return text;
}

std::string GetExecutablePath() {
  const std::string exe = velmor::platform::ExecutableFilePath().string();
  if (exe.size() + 1 > 1024) return {};
  const auto slash = exe.rfind('/');
  // Cuts off the last slash and the name: "/opt/app/tool" gives "/opt/app".
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool FileExistsAtPath(const std::string& path) {
  // With the error_code form, a path that is missing or cannot be examined gives false instead of
  // an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void SaveStringToFile(std::string content, std::string path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("Unable to open file: " + path);
  // The three results are gathered before any is tested, so the file is closed even after a failed
  // write. Buffered bytes may fail only at the flush or close.
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  const bool flushed = std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  if (!written || !flushed || !closed) throw std::runtime_error("Failed to write to file: " + path);
}

namespace {
// Serves both string types. The cast to the unsigned type of the same width keeps a negative
// wchar_t from being widened with leading f digits; U+0B85 prints as "0b85 ".
template <typename Text>
void PrintUnits(const Text& text, const char* label) {
  log::Debug(kTextLog, [&] {
    std::string line = std::string(label) + " (hex): ";
    char buf[16];
    for (auto unit : text) {
      std::snprintf(buf, sizeof buf, "%04lx ",
                    static_cast<unsigned long>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit)));
      line += buf;
    }
    return line;
  });
}
}  // namespace

void DebugPrintUnicode(const std::wstring& text, const char* label) { PrintUnits(text, label); }
void DebugPrintUnicode(const std::u16string& text, const char* label) { PrintUnits(text, label); }

}  // namespace velmor::text
