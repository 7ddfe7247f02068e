#pragma once
// How many requests of every HttpClient wait for their answer right now. Whoever tears down the services
// that await those answers (a test fixture, say) waits for zero first, so that no answer resumes code
// whose objects are gone.
#include <QtGlobal>

namespace vantora {

qsizetype httpRequestsInFlight();

}  // namespace vantora
