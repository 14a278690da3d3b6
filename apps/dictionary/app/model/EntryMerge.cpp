/*
 * Joins the service's entry groups with the local store's and turns the result into the definition
 * texts that a page is built from. An empty service lookup, which is also what a failed request
 * leaves, yields the local groups alone.
 */
#include "apps/dictionary/app/model/EntryMerge.h"

#include "shared/text/StringConvert.h"

namespace velmor::dictapp {
namespace {

std::vector<dictdata::DictionaryEntry> WithDefinition(const std::vector<dictdata::DictionaryEntry>& entries) {
  std::vector<dictdata::DictionaryEntry> kept;
  for (const dictdata::DictionaryEntry& entry : entries) {
    if (!entry.definition.empty()) kept.push_back(entry);
  }
  return kept;
}

}  // namespace

dictdata::DictionaryLookup MergeLocalAndRemoteEntries(dictdata::DictionaryLookup service,
                                                      const dictdata::DictionaryLookup& local) {
  if (service.empty()) {
    dictdata::DictionaryLookup merged;
    for (const auto& [name, entries] : local) {
      std::vector<dictdata::DictionaryEntry> kept = WithDefinition(entries);
      if (!kept.empty()) merged.emplace(name, std::move(kept));
    }
    return merged;
  }
  for (const auto& [name, entries] : local) {
    const std::vector<dictdata::DictionaryEntry> kept = WithDefinition(entries);
    // Tested before service[name], which would otherwise create an empty group and so a section
    // without definitions.
    if (kept.empty()) continue;
    std::vector<dictdata::DictionaryEntry>& group = service[name];
    group.insert(group.end(), kept.begin(), kept.end());
  }
  return service;
}

DefinitionsMap DefinitionsOf(const dictdata::DictionaryLookup& groups) {
  DefinitionsMap definitions;
  for (const auto& [name, entries] : groups) {
    // Names that decode to the same wide text share one list, and a group without entries still
    // keeps its name.
    std::vector<std::wstring>& texts = definitions[text::utf8ToWstring(name, text::Utf8Decoding::Replacing)];
    for (const dictdata::DictionaryEntry& entry : entries) texts.push_back(entry.definition);
  }
  return definitions;
}

}  // namespace velmor::dictapp
