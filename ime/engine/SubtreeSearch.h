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
  SubtreeSearch(const VectorBasedPredictor& model, BoundedRows& found) : model_(model), found_(found) {}

  // A node to search below, with its whole text (its own label included) and
  // its state.
  void start(uint32_t node, std::u16string text, State state) {
    const auto origin = static_cast<uint32_t>(origins_.size());
    origins_.push_back(std::move(text));
    push(node, kNone, origin, std::move(state));
  }

  // `enter(parentState, childNode)` gives the child's state, or no value to
  // leave the child and its subtree out. `accepts(state)` tells whether a
  // word end in that state is a result.
  template <typename Enter, typename Accepts>
  void run(Enter&& enter, Accepts&& accepts) {
    const auto& nodes = model_.getNodes();
    while (!queue_.empty()) {
      const Entry entry = queue_.top();
      queue_.pop();
      if (!found_.wants(entry.potential)) break;  // nothing left can do better
      const Step step = steps_[entry.step];
      const VectorNode& node = nodes[step.node];
      if ((node.flags & model_format::kFlagWordEnd) && accepts(step.state) && found_.wants(node.frequency)) {
        PredictionResult row;
        row.word = textOf(entry.step);
        row.frequency = node.frequency;
        row.wordId = node.wordId;
        found_.offer(std::move(row));
      }
      for (const uint32_t* child = model_.childrenBegin(node); child != model_.childrenEnd(node); ++child) {
        if (!found_.wants(nodes[*child].subtreeMaxFrequency)) continue;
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
    steps_.push_back({node, up, origin, std::move(state)});
    queue_.push({model_.getNodes()[node].subtreeMaxFrequency, static_cast<uint32_t>(steps_.size() - 1)});
  }

  std::u16string textOf(uint32_t stepIndex) const {
    std::vector<const std::u16string*> labels;
    uint32_t at = stepIndex;
    while (steps_[at].up != kNone) {
      labels.push_back(&model_.nodeLabel(model_.getNodes()[steps_[at].node]));
      at = steps_[at].up;
    }
    std::u16string text = origins_[steps_[at].origin];
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) text += **it;
    return text;
  }

  const VectorBasedPredictor& model_;
  BoundedRows& found_;
  std::vector<std::u16string> origins_;
  std::vector<Step> steps_;
  std::priority_queue<Entry> queue_;
};

}  // namespace velmor::engine
