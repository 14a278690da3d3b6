// The text importer's three pages: pasted text mined for words, read as
// annotation lines, or read as blacklist entries, through the store's file
// importers and a private temporary file that is removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::userdict {
class QuorinUserDictionary;
}

namespace velmor::wordbench {

enum class ImporterPage : int { ExtractWords = 0, AddAnnotations = 1, AddBlacklist = 2 };

// The marker line an annotations file begins with.
inline constexpr wchar_t kAnnotationsMarker[] = L"#annotations";

struct TextImportResult {
  enum class Status { Imported, NotSaved, NotAnnotations };
  Status status = Status::Imported;
  int count = 0;  // distinct words found, annotations stored, blacklist entries stored
};

// Writes the text as UTF-8 (no byte-order mark) into a new file of the
// user's private temporary folder; false when it cannot be made or written.
bool SaveTextToPrivateTempFile(const std::wstring& text, std::filesystem::path& path);

// Runs the page's import of the text. Raises the store's errors (the
// temporary file is removed in every case).
TextImportResult RunTextImport(userdict::QuorinUserDictionary& store, ImporterPage page, const std::wstring& text);

// The message for the page's count, and its caption.
std::wstring TextImportMessage(ImporterPage page, int count);
std::wstring TextImportCaption(ImporterPage page);

}  // namespace velmor::wordbench
