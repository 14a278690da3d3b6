/*
 * Builds a compressed prefix tree by sorting the words and splitting ranges of that order, using
 * an explicit stack instead of recursion. Nodes refer to one another by index, with the root at 0.
 * PreorderOf lists the finished nodes, each parent ahead of its children.
 */
#include "tools/modelwriter/RadixTrie.h"

#include <algorithm>
#include <numeric>

namespace velmor::modelwriter {

// The words must be distinct, since a node holds a single word index.
std::vector<TrieNode> BuildRadixTrie(const std::vector<std::u16string>& words) {
  std::vector<uint32_t> order(words.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return words[a] < words[b]; });

  std::vector<TrieNode> trie(1);
  // A task: the sorted words [begin, end) share their first `depth` units,
  // which spell the text of node `node`.
  struct Task {
    uint32_t node;
    size_t begin;
    size_t end;
    size_t depth;
  };
  std::vector<Task> tasks{{0, 0, order.size(), 0}};
  while (!tasks.empty()) {
    Task task = tasks.back();
    tasks.pop_back();
    if (task.begin < task.end && words[order[task.begin]].size() == task.depth) {
      trie[task.node].word = order[task.begin++];  // the shortest word sorts first
    }
    std::vector<Task> children;
    // Each pass makes one child from the words that share the next unit. For "ab", "abc" and "ad"
    // the root gets "a", which gets "b" (the word "ab", with child "c") and "d".
    for (size_t a = task.begin; a < task.end;) {
      const std::u16string& first = words[order[a]];
      const char16_t unit = first[task.depth];
      size_t b = a + 1;
      while (b < task.end && words[order[b]][task.depth] == unit) ++b;
      // Sorted, so the group's common prefix is that of its first and last words.
      const std::u16string& last = words[order[b - 1]];
      size_t common = task.depth + 1;
      while (common < first.size() && common < last.size() && first[common] == last[common]) ++common;
      const auto child = static_cast<uint32_t>(trie.size());
      TrieNode node;
      node.label = first.substr(task.depth, common - task.depth);
      node.parent = task.node;
      trie.push_back(std::move(node));
      // Reached by index because the push_back above may have moved the nodes.
      trie[task.node].children.push_back(child);
      children.push_back({child, a, b, common});
      a = b;
    }
    tasks.insert(tasks.end(), children.rbegin(), children.rend());
  }
  return trie;
}

std::vector<uint32_t> PreorderOf(const std::vector<TrieNode>& trie) {
  std::vector<uint32_t> order;
  order.reserve(trie.size());
  std::vector<uint32_t> stack{0};
  while (!stack.empty()) {
    const uint32_t node = stack.back();
    stack.pop_back();
    order.push_back(node);
    const auto& children = trie[node].children;
    // Pushed in reverse so that the first child is popped first.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return order;
}

}  // namespace velmor::modelwriter
