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
  explicit BoundedRows(size_t limit) : m_limit(limit) { m_rows.reserve(std::min<size_t>(limit, 1024) + 1); }

  // Whether a row of this frequency would be kept; lets a search build the
  // row's text only when it is needed.
  bool wants(uint16_t frequency) const {
    return m_rows.size() < m_limit || (m_limit > 0 && frequency > m_rows.front().frequency);
  }

  void offer(PredictionResult row) {
    if (!wants(row.frequency)) return;
    if (m_rows.size() == m_limit) {
      std::pop_heap(m_rows.begin(), m_rows.end(), Greater);
      m_rows.pop_back();
    }
    m_rows.push_back(std::move(row));
    std::push_heap(m_rows.begin(), m_rows.end(), Greater);
  }

  size_t size() const { return m_rows.size(); }

  // The rows, highest frequency first.
  std::vector<PredictionResult> take() {
    std::sort_heap(m_rows.begin(), m_rows.end(), Greater);  // ascending by Greater: highest first
    return std::move(m_rows);
  }

 private:
  static bool Greater(const PredictionResult& a, const PredictionResult& b) { return a.frequency > b.frequency; }

  size_t m_limit;
  std::vector<PredictionResult> m_rows;
};

}  // namespace velmor::engine
