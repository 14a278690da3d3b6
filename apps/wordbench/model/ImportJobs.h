// The bodies of the editor's four long imports, which run on worker threads,
// and what the window tells the user when one has ended. Each body catches
// every error of the store and hands it back in its outcome.
#pragma once

#include <string>

namespace velmor::userdict {
class QuorinUserDictionary;
}

namespace velmor::wordbench {

// The text after the path's last dot (the whole path when it has none),
// compared exactly by the callers.
std::string ExtensionOf(const std::string& path);
// The file's name with its extension, without the folder.
std::string FileNameOf(const std::string& path);

// The outcome of a job that counts what it stored.
struct CountOutcome {
  int count = 0;
  std::string noun{};   // "words extracted", "annotations added", "words added"
  std::string error{};  // the store's error, when it raised one
  // The word-list import only: rows that met a word already stored, rows the
  // store refused (a word or shortcut it does not take, the word limit), and
  // rows not tried because a write failed, with the library's reason.
  int alreadyStored = 0;
  int refused = 0;
  int notImported = 0;
  std::string stopReason{};
};

// The outcome of a dictionary-data import.
struct DataImportOutcome {
  std::string fileName;
  bool imported = false;
  std::string error;
};

// Words, pairs and triples of a Word document ("docx") or text file ("txt");
// any other extension stores nothing.
CountOutcome RunWordExtraction(userdict::QuorinUserDictionary& store, const std::string& path);
CountOutcome RunAnnotationsImport(userdict::QuorinUserDictionary& store, const std::string& path);
// Counts the words that were new to the store (rows that met a stored word
// are told apart), and what was refused or not imported.
CountOutcome RunWordListImport(userdict::QuorinUserDictionary& store, const std::string& path);
// Merges the file into the store, or replaces the store's contents with it
// in one transaction (a file that cannot be read leaves the words as they
// were). "json" files are plain, every other extension scrambled.
DataImportOutcome RunDataImport(userdict::QuorinUserDictionary& store, const std::string& path, bool merge);

// What the window shows when a job has ended.
struct Completion {
  std::wstring message{};
  bool refresh = false;  // the list changed
  bool failed = false;   // shown as an error
  bool alert = false;    // rows were not imported: shown in a box the user closes
};
Completion CompletionOf(const CountOutcome& outcome);
Completion CompletionOf(const DataImportOutcome& outcome);

}  // namespace velmor::wordbench
