// Best-first search for the most frequent words below some nodes of the
// trie. Nodes are taken in descending order of the highest frequency below
// them, so the search stops as soon as nothing left can enter the results:
// it returns the same rows as a full walk (up to the order of equal
// frequencies) while visiting a small part of a large subtree.
#pragma once

#include <cstdint>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "ime/engine/BoundedRows.h"
#include "ime/engine/ModelFormat.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace velmor::engine {

// `State` is what a search carries from a node to its children (nothing for
// completion, the pattern match for the consonant search).
template <typename State>
class SubtreeSearch {
 public:
  SubtreeSearch(const VectorBasedPredictor& model, BoundedRows& found) : m_model(model), m_found(found) {}

  // A node to search below, with its whole text (its own label included) and
  // its state.
  void start(uint32_t node, std::u16string text, State state) {
    const auto origin = static_cast<uint32_t>(m_origins.size());
    m_origins.push_back(std::move(text));
    push(node, kNone, origin, std::move(state));
  }

  // `enter(parentState, childNode)` gives the child's state, or no value to
  // leave the child and its subtree out. `accepts(state)` tells whether a
  // word end in that state is a result.
  template <typename Enter, typename Accepts>
  void run(Enter&& enter, Accepts&& accepts) {
    const auto& nodes = m_model.getNodes();
    while (!m_queue.empty()) {
      const Entry entry = m_queue.top();
      m_queue.pop();
      if (!m_found.wants(entry.potential)) break;  // nothing left can do better
      const Step step = m_steps[entry.step];
      const VectorNode& node = nodes[step.node];
      if ((node.flags & model_format::kFlagWordEnd) && accepts(step.state) && m_found.wants(node.frequency)) {
        PredictionResult row;
        row.word = textOf(entry.step);
        row.frequency = node.frequency;
        row.wordId = node.wordId;
        m_found.offer(std::move(row));
      }
      for (const uint32_t* child = m_model.childrenBegin(node); child != m_model.childrenEnd(node); ++child) {
        if (!m_found.wants(nodes[*child].subtreeMaxFrequency)) continue;
        std::optional<State> state = enter(step.state, *child);
        if (state) push(*child, entry.step, step.origin, std::move(*state));
      }
    }
  }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  // One visited node: the step above it (kNone for a start node) and the
  // start it descends from, so that its text can be rebuilt.
  struct Step {
    uint32_t node;
    uint32_t up;
    uint32_t origin;
    State state;
  };
  struct Entry {
    uint16_t potential;
    uint32_t step;
    bool operator<(const Entry& other) const { return potential < other.potential; }
  };

  void push(uint32_t node, uint32_t up, uint32_t origin, State state) {
    m_steps.push_back({node, up, origin, std::move(state)});
    m_queue.push({m_model.getNodes()[node].subtreeMaxFrequency, static_cast<uint32_t>(m_steps.size() - 1)});
  }

  std::u16string textOf(uint32_t stepIndex) const {
    std::vector<const std::u16string*> labels;
    uint32_t at = stepIndex;
    while (m_steps[at].up != kNone) {
      labels.push_back(&m_model.nodeLabel(m_model.getNodes()[m_steps[at].node]));
      at = m_steps[at].up;
    }
    std::u16string text = m_origins[m_steps[at].origin];
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) text += **it;
    return text;
  }

  const VectorBasedPredictor& m_model;
  BoundedRows& m_found;
  std::vector<std::u16string> m_origins;
  std::vector<Step> m_steps;
  std::priority_queue<Entry> m_queue;
};

}  // namespace velmor::engine
