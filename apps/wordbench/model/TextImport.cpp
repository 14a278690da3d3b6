/*
 * Carries pasted text to the store's file importers by way of a temporary file. RunTextImport
 * saves the text, puts the file under a guard that deletes it, and calls the importer of the
 * chosen page. The result's status tells whether an import ran at all, and its count then selects
 * the wording, which comes from a table indexed by the page.
 */
#include "apps/wordbench/model/TextImport.h"

#include <fstream>
#include <system_error>

#include "platform/private_dir.h"
#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

namespace {

// Removes the file when the import is over, whichever way it ends.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(std::filesystem::path path) : m_path(std::move(path)) {}
  ~RemovedAtEnd() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

 private:
  std::filesystem::path m_path;
};

struct PageTexts {
  const wchar_t* none;
  const wchar_t* one;
  const wchar_t* many;  // the count goes before it
  const wchar_t* caption;
};

// The rows stand in the order of the ImporterPage values, because TextsOf uses the value as the
// index; a new page needs its row here and a wider bound there.
constexpr PageTexts kPageTexts[] = {
    {L"NO supported words found. None were imported!", L"Only one word was imported!", L" words were imported!",
     L"Import Words"},
    {L"NO supported annotations found. None were imported!", L"One annotation was imported!",
     L" annotations were imported!", L"Import Annotations"},
    {L"NO supported words found. None were added!", L"One blacklist word was added!", L" blacklist words were added!",
     L"Add Blacklist"},
};

const PageTexts& TextsOf(ImporterPage page) {
  const int index = static_cast<int>(page);
  // A value outside the table gets the texts of the first page instead of reading past the end.
  return kPageTexts[index >= 0 && index < 3 ? index : 0];
}

}  // namespace

bool SaveTextToPrivateTempFile(const std::wstring& text, std::filesystem::path& path) {
  std::filesystem::path made;
  std::string bytes;
  try {
    // Converted before the file is made, so a failed conversion leaves no file behind.
    bytes = text::wstring_to_string(text);
    made = velmor::platform::CreatePrivateFile(velmor::platform::PrivateRuntimeDir(), "prefix", ".txt");
  } catch (const std::exception&) {
    return false;
  }
  std::ofstream out(made, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, which flushes the buffer, so a late write error is seen too; a failed open
  // also shows here because the stream stays in its failed state.
  if (!out) {
    std::error_code ignored;
    std::filesystem::remove(made, ignored);
    return false;
  }
  // The caller's path is set only on success, and from then on the caller has to remove the file.
  path = made;
  return true;
}

TextImportResult RunTextImport(userdict::QuorinUserDictionary& store, ImporterPage page, const std::wstring& text) {
  TextImportResult result;
  // Pasted annotations need not bring the marker: it is put before them as a line of its own,
  // ahead of the isAnnotationFile test below.
  const std::wstring fileText =
      page == ImporterPage::AddAnnotations ? std::wstring(kAnnotationsMarker) + L"\n" + text : text;
  std::filesystem::path file;
  if (!SaveTextToPrivateTempFile(fileText, file)) {
    result.status = TextImportResult::Status::NotSaved;
    return result;
  }
  // Made only once the file exists, and alive until the function ends, so the early return and the
  // store's exceptions also remove it.
  RemovedAtEnd removed(file);
  const std::string path = file.string();
  switch (page) {
    case ImporterPage::ExtractWords:
      result.count = store.extractTextFromTxtFile(path);
      break;
    case ImporterPage::AddAnnotations:
      if (!userdict::QuorinUserDictionary::isAnnotationFile(path)) {
        result.status = TextImportResult::Status::NotAnnotations;
        return result;
      }
      result.count = store.importAnnotationsFromTextFile(path);
      break;
    case ImporterPage::AddBlacklist:
      // Counts only the entries the store took.
      result.count = store.importBlacklistFromTextFile(path);
      break;
  }
  return result;
}

std::wstring TextImportMessage(ImporterPage page, int count) {
  const PageTexts& texts = TextsOf(page);
  if (count == 0) return texts.none;
  if (count == 1) return texts.one;
  return std::to_wstring(count) + texts.many;
}

std::wstring TextImportCaption(ImporterPage page) { return TextsOf(page).caption; }

}  // namespace velmor::wordbench
