/*
 * Runs the store's imports and hands back outcome values that carry either counts or an error
 * text, then turns such an outcome into the message and flags for the window. The three counting
 * jobs pass their store call to one wrapper, which turns an exception into text, so none of the
 * store's errors leaves a job; the data import does the same with its own handlers. CompletionOf
 * works from the outcome alone and never touches the store, so it can run after the job has ended.
 */
#include "apps/wordbench/model/ImportJobs.h"

#include <exception>
#include <vector>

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
  // The last dot of the whole path counts, folders included: "/a.b/list" gives "b/list", which
  // matches no extension tested here.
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
    // The comparison is case-sensitive, so "DOCX" falls through to 0, which CompletionOf reports
    // as "No data was extracted".
    if (extension == "docx") return store.extractTextFromDocxFile(path);
    if (extension == "txt") return store.extractTextFromTxtFile(path);
    return 0;
  });
}

CountOutcome RunAnnotationsImport(userdict::QuorinUserDictionary& store, const std::string& path) {
  return Counted("annotations added", [&] { return store.importAnnotationsFromTextFile(path); });
}

CountOutcome RunWordListImport(userdict::QuorinUserDictionary& store, const std::string& path) {
  // Declared outside the lambda because its fields are read after Counted has returned.
  userdict::QuorinUserDictionary::CsvImportReport report;
  CountOutcome outcome = Counted("words added", [&] {
    const int added = store.importWordsFromCSVFile(path, &report);
    // A negative answer is kept as the count; CompletionOf mentions only counts above zero, so it
    // adds no "words added" part.
    return added < 0 ? added : report.newWords;
  });
  // With 10 rows added of which 7 were new words, count is 7 and alreadyStored is 3.
  outcome.alreadyStored = report.added - report.newWords;
  outcome.refused = report.dropped;
  outcome.notImported = report.notImported;
  outcome.stopReason = report.stopReason;
  return outcome;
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
  // An error takes precedence: the counts are not looked at, and the message holds only the error
  // text.
  if (!outcome.error.empty()) {
    completion.message = L"Import failed: " + text::utf8ToWstring(outcome.error, text::Utf8Decoding::Replacing);
    completion.failed = true;
    // Entries stored before the error are in the list.
    completion.refresh = true;
    return completion;
  }
  // Each part is said only when it is not zero; no row goes unmentioned.
  std::vector<std::wstring> parts;
  if (outcome.count > 0)
    parts.push_back(std::to_wstring(outcome.count) + L" " +
                    text::utf8ToWstring(outcome.noun, text::Utf8Decoding::Replacing));
  if (outcome.alreadyStored > 0) parts.push_back(std::to_wstring(outcome.alreadyStored) + L" already in the list");
  if (outcome.refused > 0) parts.push_back(std::to_wstring(outcome.refused) + L" rows could not be added");
  if (outcome.notImported > 0) {
    parts.push_back(std::to_wstring(outcome.notImported) + L" rows not imported: " +
                    text::utf8ToWstring(outcome.stopReason, text::Utf8Decoding::Replacing));
    // The failure flags do not rule out a refresh, which is decided separately below from what was
    // stored before the stop.
    completion.failed = completion.alert = true;
  }
  if (parts.empty()) {
    completion.message = L"No data was extracted";
    return completion;
  }
  // Counts of 7 new and 3 known words give "7 words added, 3 already in the list".
  for (const std::wstring& part : parts) completion.message += (completion.message.empty() ? L"" : L", ") + part;
  // Refused or untried rows alone changed nothing, so they do not cause a refresh.
  completion.refresh = outcome.count > 0 || outcome.alreadyStored > 0;
  return completion;
}

Completion CompletionOf(const DataImportOutcome& outcome) {
  Completion completion;
  const std::wstring name = text::utf8ToWstring(outcome.fileName, text::Utf8Decoding::Replacing);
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
