// Path and file helpers the desktop programs share.
#pragma once

#include <string>

namespace velmor::text {

// The dictionary database's file name.
inline constexpr char kDictionaryFileName[] = "dict_collection.data";

// The dictionary database: "<shared container>/Library/Application Support/
// dict_collection.data" (the folder is created). Empty, with a line in the
// system log, when the shared container cannot be reached: never a path at
// the root of the file system.
std::string GetDictionaryPath();

// $TMPDIR when set (unchanged), else "/tmp".
std::string GetTempPath();

// Full path of a file (name with its extension) among the program's
// resources. Throws std::runtime_error "Resource not found: <name>" when
// missing, "Failed to get resource path: <name>" when the path does not fit
// the 1023 bytes the callers expect.
std::string GetResourcePath(const std::string& resourceName);

// Folder of the running executable, or empty.
std::string GetExecutablePath();

// True when the path (following links) names an existing regular file.
bool FileExistsAtPath(const std::string& path);

// Writes the bytes to the path (created or truncated). Throws
// std::runtime_error "Unable to open file: <path>" or "Failed to write to
// file: <path>" (also when the final flush or close fails).
void SaveStringToFile(std::string content, std::string path);

// Writes the debug line "<label> (hex): " then each code unit as at least
// four lower-case hexadecimal digits followed by a blank (the units may be
// typed text: only while debugging).
void DebugPrintUnicode(const std::wstring& text, const char* label);
void DebugPrintUnicode(const std::u16string& text, const char* label);

}  // namespace velmor::text
