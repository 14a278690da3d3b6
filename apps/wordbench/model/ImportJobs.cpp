#include "apps/wordbench/model/ImportJobs.h"

#include <exception>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

namespace {

template <typename Body>
CountOutcome Counted(const char* noun, Body body) {
  CountOutcome outcome;
  outcome.noun = noun;
  try {
    outcome.count = body();
  } catch (const std::exception& error) {
    outcome.count = 0;
    outcome.error = error.what();
  } catch (...) {
    outcome.count = 0;
    outcome.error = "unknown error";
  }
  return outcome;
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

CountOutcome RunWordExtraction(userdict::QuorinUserDictionary& store, const std::string& path) {
  return Counted("words extracted", [&] {
    const std::string extension = ExtensionOf(path);
    if (extension == "docx") return store.extractTextFromDocxFile(path);
    if (extension == "txt") return store.extractTextFromTxtFile(path);
    return 0;
  });
}

CountOutcome RunAnnotationsImport(userdict::QuorinUserDictionary& store, const std::string& path) {
  return Counted("annotations added", [&] { return store.importAnnotationsFromTextFile(path); });
}

CountOutcome RunWordListImport(userdict::QuorinUserDictionary& store, const std::string& path) {
  return Counted("words added", [&] { return store.importWordsFromCSVFile(path); });
}

DataImportOutcome RunDataImport(userdict::QuorinUserDictionary& store, const std::string& path, bool merge) {
  DataImportOutcome outcome;
  outcome.fileName = FileNameOf(path);
  try {
    // A replace empties the store inside the import's own transaction.
    outcome.imported = store.importDatabaseFromJson(path, merge, ExtensionOf(path) != "json");
  } catch (const std::exception& error) {
    outcome.error = error.what();
  } catch (...) {
    outcome.error = "unknown error";
  }
  return outcome;
}

Completion CompletionOf(const CountOutcome& outcome) {
  Completion completion;
  if (!outcome.error.empty()) {
    completion.message = L"Import failed: " + text::utf8ToWstringLenient(outcome.error);
    completion.failed = true;
    // Entries stored before the error are in the list.
    completion.refresh = true;
  } else if (outcome.count > 0) {
    completion.message = std::to_wstring(outcome.count) + L" " + text::utf8ToWstringLenient(outcome.noun);
    completion.refresh = true;
  } else {
    completion.message = L"No data was extracted";
  }
  return completion;
}

Completion CompletionOf(const DataImportOutcome& outcome) {
  Completion completion;
  const std::wstring name = text::utf8ToWstringLenient(outcome.fileName);
  if (outcome.imported) {
    completion.message = L"Dictionary data successfully imported from " + name;
    completion.refresh = true;
  } else {
    completion.message = L"Dictionary data could not be imported from " + name + L". Your words were left unchanged.";
    completion.failed = true;
  }
  return completion;
}

}  // namespace velmor::wordbench
