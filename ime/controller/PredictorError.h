// The error every throwing operation of PredictionEngine raises: the engine's status
// as a case.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmor::ime {

class PredictorError : public std::runtime_error {
 public:
  // StoreUnavailable: a learning call could not write the user dictionary
  // (locked by another program, disk full, file damaged or not open); the
  // same call may succeed later. DiskFull: the user dictionary could not be
  // opened for want of space on its disk.
  enum class Kind {
    Unknown,
    InitializationFailed,
    InvalidArgument,
    OutOfMemory,
    InternalError,
    StoreUnavailable,
    DiskFull
  };

  explicit PredictorError(Kind kind, std::int32_t code = 0);

  // The error for a non-zero status: -1 to -6 give their cases,
  // every other value Unknown carrying it.
  static PredictorError FromStatus(std::int32_t status);

  Kind kind() const { return m_kind; }
  // The status of an Unknown error (0 for the other cases).
  std::int32_t code() const { return m_code; }

 private:
  Kind m_kind;
  std::int32_t m_code;
};

}  // namespace velmor::ime
