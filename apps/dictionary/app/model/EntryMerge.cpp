#include "apps/dictionary/app/model/EntryMerge.h"

#include "shared/text/StringConvert.h"

namespace velmor::dictapp {
namespace {

std::vector<DictionaryEntry> WithDefinition(const std::vector<DictionaryEntry>& entries) {
  std::vector<DictionaryEntry> kept;
  for (const DictionaryEntry& entry : entries) {
    if (!entry.definition.empty()) kept.push_back(entry);
  }
  return kept;
}

}  // namespace

DictionaryLookup MergeLocalAndRemoteEntries(DictionaryLookup service, const DictionaryLookup& local) {
  if (service.empty()) {
    DictionaryLookup merged;
    for (const auto& [name, entries] : local) {
      std::vector<DictionaryEntry> kept = WithDefinition(entries);
      if (!kept.empty()) merged.emplace(name, std::move(kept));
    }
    return merged;
  }
  for (const auto& [name, entries] : local) {
    const std::vector<DictionaryEntry> kept = WithDefinition(entries);
    if (kept.empty()) continue;
    std::vector<DictionaryEntry>& group = service[name];
    group.insert(group.end(), kept.begin(), kept.end());
  }
  return service;
}

DefinitionsMap DefinitionsOf(const DictionaryLookup& groups) {
  DefinitionsMap definitions;
  for (const auto& [name, entries] : groups) {
    std::vector<std::wstring>& texts = definitions[utf8ToWstringLenient(name)];
    for (const DictionaryEntry& entry : entries) texts.push_back(entry.definition);
  }
  return definitions;
}

}  // namespace velmor::dictapp
