#pragma once
// Placeholder: the injectable clock lands with the framework.
