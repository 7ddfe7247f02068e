/*
 * Turns a ResultStatus into a short fixed text; a value outside the enumerators leaves the switch
 * and gives "unknown".
 */
#include "app/core/result.h"

namespace vantora {

const char* resultStatusName(ResultStatus status) {
  switch (status) {
    case ResultStatus::Ok: return "ok";
    case ResultStatus::NoAnswer: return "no answer";
    case ResultStatus::HttpStatus: return "error status";
    case ResultStatus::BadBody: return "bad body";
  }
  return "unknown";
}

}  // namespace vantora
