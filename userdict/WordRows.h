// Reading the rows the store's prediction queries return.
#pragma once

#include <vector>

#include "userdict/SqliteStatement.h"
#include "userdict/WordPredictionTypes.h"

namespace velmor::userdict {

// Steps through rows of (word, frequency, last use in Unix seconds); a row
// whose word reads empty is left out.
std::vector<UserWordData> readWordFrequencyRows(Statement& select);

}  // namespace velmor::userdict
