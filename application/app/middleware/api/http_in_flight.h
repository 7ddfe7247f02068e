#pragma once
// How many requests of every HttpClient wait for their answer right now. Whoever tears down the services
// that await those answers (a test fixture, say) waits for zero first, so that no answer resumes code
// whose objects are gone.
#include <QStringList>
#include <QtGlobal>

namespace vantora {

qsizetype httpRequestsInFlight();

// Aborts every request still waiting (each fails as cancelled, so that its caller resumes now); their
// addresses, without query or credentials, for the log of whoever gave up on them.
QStringList abortHttpRequestsInFlight();

}  // namespace vantora
