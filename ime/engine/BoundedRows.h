// Collects the `limit` most frequent rows of a search: a binary heap whose
// top is the least frequent row kept. Rows compare by frequency alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ime/engine/PredictionResult.h"

namespace velmor::engine {

class BoundedRows {
 public:
  explicit BoundedRows(size_t limit) : limit_(limit) { rows_.reserve(std::min<size_t>(limit, 1024) + 1); }

  // Whether a row of this frequency would be kept; lets a search build the
  // row's text only when it is needed.
  bool wants(uint16_t frequency) const {
    return rows_.size() < limit_ || (limit_ > 0 && frequency > rows_.front().frequency);
  }

  void offer(PredictionResult row) {
    if (!wants(row.frequency)) return;
    if (rows_.size() == limit_) {
      std::pop_heap(rows_.begin(), rows_.end(), Greater);
      rows_.pop_back();
    }
    rows_.push_back(std::move(row));
    std::push_heap(rows_.begin(), rows_.end(), Greater);
  }

  size_t size() const { return rows_.size(); }

  // The rows, highest frequency first.
  std::vector<PredictionResult> take() {
    std::sort_heap(rows_.begin(), rows_.end(), Greater);  // ascending by Greater: highest first
    return std::move(rows_);
  }

 private:
  static bool Greater(const PredictionResult& a, const PredictionResult& b) { return a.frequency > b.frequency; }

  size_t limit_;
  std::vector<PredictionResult> rows_;
};

}  // namespace velmor::engine
