// Completion of a prefix, word search, node text, word ids and shortcuts.
#include <algorithm>

#include "ime/engine/BoundedRows.h"
#include "ime/engine/ModelFormat.h"
#include "ime/engine/SubtreeSearch.h"
#include "ime/engine/TraceText.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace velmor::engine {

namespace fmt = model_format;

std::vector<PredictionResult> VectorBasedPredictor::getWordPredictions(const std::u16string& prefix,
                                                                       size_t maxResults) {
  if (debugMode) trace([&] { return "Getting predictions for prefix: " + traceText(prefix); });
  if (nodes.empty()) return {};
  return getWordPredictions(rootIndex, std::u16string(), prefix, maxResults);
}

// Two steps. First the nodes whose text is shorter than the prefix are
// walked (with an explicit stack, so a damaged or deep trie cannot exhaust
// the call stack); a node whose text disagrees with the prefix ends its
// branch. Every node whose text reaches the prefix length and begins with the
// prefix heads a subtree of completions, searched best first.
std::vector<PredictionResult> VectorBasedPredictor::getWordPredictions(uint32_t nodeIndex,
                                                                       const std::u16string& textSoFar,
                                                                       const std::u16string& prefix,
                                                                       size_t maxResults) {
  BoundedRows found(maxResults);
  if (nodeIndex >= nodes.size()) return found.take();

  struct NoState {};
  SubtreeSearch<NoState> search(*this, found);
  struct Frame {
    uint32_t node;
    uint32_t textLength;  // length of the text above this node
    uint32_t checked;     // text positions already known to agree with the prefix
  };
  std::u16string text = textSoFar;
  std::vector<Frame> stack;
  stack.push_back({nodeIndex, static_cast<uint32_t>(text.size()), 0});
  while (!stack.empty()) {
    const Frame frame = stack.back();
    stack.pop_back();
    const VectorNode& node = nodes[frame.node];
    text.resize(frame.textLength);
    text += nodeLabel(node);
    const size_t common = std::min(text.size(), prefix.size());
    bool agrees = true;
    for (size_t i = frame.checked; i < common && agrees; ++i) agrees = text[i] == prefix[i];
    if (!agrees) continue;
    if (text.size() >= prefix.size()) {
      search.start(frame.node, text, {});
      continue;
    }
    for (const uint32_t* child = childrenEnd(node); child != childrenBegin(node);) {
      --child;
      stack.push_back({*child, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(common)});
    }
  }
  // Below a start every text begins with the prefix.
  search.run([](NoState, uint32_t) { return std::optional<NoState>(NoState{}); }, [](NoState) { return true; });

  if (nodeIndex == rootIndex && debugMode) {
    trace([&] { return "Prefix: " + traceText(prefix) + ", Found words: " + std::to_string(found.size()); });
    const VectorNode& root = nodes[rootIndex];
    for (const uint32_t* child = childrenBegin(root); child != childrenEnd(root); ++child) {
      const std::u16string& label = nodeLabel(nodes[*child]);
      if (label.size() >= prefix.size() && label.compare(0, prefix.size(), prefix) == 0) {
        trace([&] { return "Found matching child: " + traceText(label); });
      }
    }
  }
  return found.take();
}

std::optional<uint32_t> VectorBasedPredictor::findWordNodeIndex(const std::u16string& word) const {
  if (nodes.empty()) return std::nullopt;
  uint32_t current = rootIndex;
  size_t gathered = 0;
  // Each step moves to a later node, so the walk ends within the node count.
  for (size_t steps = 0; steps <= nodes.size(); ++steps) {
    const VectorNode& node = nodes[current];
    gathered += nodeLabel(node).size();
    if (gathered == word.size()) {
      if (node.flags & fmt::kFlagWordEnd) return current;
      return std::nullopt;
    }
    if (gathered > word.size()) return std::nullopt;
    const uint32_t* next = nullptr;
    for (const uint32_t* child = childrenBegin(node); child != childrenEnd(node); ++child) {
      const std::u16string& label = nodeLabel(nodes[*child]);
      if (label.size() <= word.size() - gathered && word.compare(gathered, label.size(), label) == 0) {
        next = child;
        break;
      }
    }
    if (!next) return std::nullopt;
    current = *next;
  }
  return std::nullopt;
}

std::u16string VectorBasedPredictor::getCompleteNodeString(uint32_t nodeIndex) const {
  if (nodeIndex >= nodes.size()) {
    trace([&] { return "Invalid node index in getCompleteNodeString: " + std::to_string(nodeIndex); });
    return {};
  }
  std::vector<const std::u16string*> labels;
  uint32_t current = nodeIndex;
  // Bounded by the node count, so a parent chain that never reaches the root ends.
  for (size_t steps = 0; current != rootIndex && steps < nodes.size(); ++steps) {
    const VectorNode& node = nodes[current];
    labels.push_back(&nodeLabel(node));
    if (node.parent >= nodes.size()) {
      trace([&] {
        return "Invalid parent index: " + std::to_string(node.parent) + " for node: " + std::to_string(current);
      });
      break;
    }
    current = node.parent;
  }
  std::u16string text;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) text += **it;
  return text;
}

uint32_t VectorBasedPredictor::getWordId(const std::u16string& word) const {
  const auto index = findWordNodeIndex(word);
  return index ? nodes[*index].wordId.value() : 0;
}

std::optional<std::u16string> VectorBasedPredictor::getShortcutExpansion(const std::u16string& word) {
  const auto index = findWordNodeIndex(word);
  if (!index || !(nodes[*index].flags & fmt::kFlagIsShortcut)) return std::nullopt;
  const uint32_t id = nodes[*index].wordId;
  auto row = std::lower_bound(shortcuts.begin(), shortcuts.end(), id,
                              [](const ShortcutEntry& entry, uint32_t key) { return entry.shortcutId.value() < key; });
  if (row == shortcuts.end() || row->shortcutId.value() != id) return std::nullopt;
  const auto expansion = wordIdIndex.find(row->expansionId);
  if (expansion == wordIdIndex.end()) return std::nullopt;
  return getCompleteNodeString(expansion->second);
}

}  // namespace velmor::engine
