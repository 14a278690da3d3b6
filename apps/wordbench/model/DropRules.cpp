/*
 * Picks a drop's kind from its extension, looking inside the file only for "txt", and words the
 * messages shown to the user.
 */
#include "apps/wordbench/model/DropRules.h"

#include "apps/wordbench/model/ImportJobs.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

DropKind ClassifyDrop(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (extension == "txt") {
    // Annotations and ordinary text share this extension, so only the content can tell them apart.
    return userdict::QuorinUserDictionary::isAnnotationFile(path) ? DropKind::Annotations : DropKind::WordDocument;
  }
  if (extension == "docx") return DropKind::WordDocument;
  if (extension == "json" || extension == "data") return DropKind::DictionaryData;
  return DropKind::Unsupported;
}

std::wstring AnnotationsDropMessage(int count, const std::wstring& fileName) {
  // With 3 and "a.txt" this gives "3 annotations were imported from a.txt!"; 0 gets the other
  // sentence.
  if (count != 0) return std::to_wstring(count) + L" annotations were imported from " + fileName + L"!";
  return L"NO supported annotations found in " + fileName + L". None were imported!";
}

std::wstring UnsupportedFileMessage(const std::wstring& fileName) {
  return L"Unsupported file type: " + fileName +
         L". Only Word documents (.docx), Text files (.txt) and Kivra Dictionary Data files (.data) are supported.";
}

}  // namespace velmor::wordbench
