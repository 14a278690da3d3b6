// The Dictionaries page's entries: the service's groups with the local
// store's, and the definition texts of each group.
#pragma once

#include "apps/dictionary/app/model/DictionaryPages.h"
#include "apps/dictionary/data/DictionaryManager.h"

namespace velmor::dictapp {

// With at least one service group: the service's groups, each followed by
// the local entries with a definition of the group of the same name (local
// groups the service lacks are added). Without service groups: the local
// groups reduced to their entries with a definition, empty groups dropped.
// Service entries are never filtered.
dictdata::DictionaryLookup MergeLocalAndRemoteEntries(dictdata::DictionaryLookup service,
                                                      const dictdata::DictionaryLookup& local);

// Each group's name (from UTF-8) and its entries' definitions, in order.
DefinitionsMap DefinitionsOf(const dictdata::DictionaryLookup& groups);

}  // namespace velmor::dictapp
