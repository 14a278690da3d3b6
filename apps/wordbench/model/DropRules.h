// What the word list does with a file dropped on it, by the file name's
// extension (exact and case-sensitive).
#pragma once

#include <string>

namespace velmor::wordbench {

enum class DropKind {
  Annotations,     // a ".txt" annotations file: imported at once
  WordDocument,    // another ".txt" file or a ".docx" document: words extracted
  DictionaryData,  // ".data" (scrambled) or ".json" (plain)
  Unsupported,
};

// Reads the first line of a ".txt" file to tell an annotations file.
DropKind ClassifyDrop(const std::string& path);

// The message after an annotations file was dropped and imported.
std::wstring AnnotationsDropMessage(int count, const std::wstring& fileName);
std::wstring UnsupportedFileMessage(const std::wstring& fileName);

}  // namespace velmor::wordbench
