/*
 * Turns an engine status into a typed exception: FromStatus picks the case, and the constructor
 * has Describe write the message, which is then fixed for the life of the error.
 */
#include "ime/controller/PredictorError.h"

namespace velmor::ime {
namespace {

std::string Describe(PredictorError::Kind kind, std::int32_t code) {
  switch (kind) {
    case PredictorError::Kind::InitializationFailed:
      return "PredictorError.initializationFailed";
    case PredictorError::Kind::InvalidArgument:
      return "PredictorError.invalidArgument";
    case PredictorError::Kind::OutOfMemory:
      return "PredictorError.outOfMemory";
    case PredictorError::Kind::InternalError:
      return "PredictorError.internalError";
    case PredictorError::Kind::StoreUnavailable:
      return "PredictorError.storeUnavailable";
    case PredictorError::Kind::DiskFull:
      return "PredictorError.diskFull";
    // Leaves the switch for the text below, the one message that carries a number.
    case PredictorError::Kind::Unknown:
      break;
  }
  return "PredictorError.unknown(code: " + std::to_string(code) + ")";
}

}  // namespace

// A code given with a case other than Unknown is dropped from message and field alike: (DiskFull,
// 7) has code() 0, (Unknown, 7) keeps 7.
PredictorError::PredictorError(Kind kind, std::int32_t code)
    : std::runtime_error(Describe(kind, kind == Kind::Unknown ? code : 0)),
      m_kind(kind),
      m_code(kind == Kind::Unknown ? code : 0) {}

PredictorError PredictorError::FromStatus(std::int32_t status) {
  switch (status) {
    case -1:
      return PredictorError(Kind::InvalidArgument);
    case -2:
      return PredictorError(Kind::OutOfMemory);
    case -3:
      return PredictorError(Kind::InitializationFailed);
    case -4:
      return PredictorError(Kind::InternalError);
    case -5:
      return PredictorError(Kind::StoreUnavailable);
    case -6:
      return PredictorError(Kind::DiskFull);
    // A status of 0 would land here too, as Unknown with code 0, so callers test for success
    // first.
    default:
      return PredictorError(Kind::Unknown, status);
  }
}

}  // namespace velmor::ime
