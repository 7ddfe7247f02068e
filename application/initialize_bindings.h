#pragma once

namespace vantora {

class Dependencies;

// Registers the app-wide services (permanent: they outlive every route) that bindings require. A service
// registered already stays, so a test that replaced one keeps its fake.
void initializeBindings(Dependencies& dependencies);

}  // namespace vantora
