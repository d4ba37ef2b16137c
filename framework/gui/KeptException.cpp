// Exceptions that callbacks raise inside the window system's event dispatch,
// kept until a local event loop of ours can rethrow them.
#include "Backend.h"

#include <exception>
#include <utility>

namespace loom::backend {

namespace {
std::exception_ptr pending;
} // namespace

bool CallKeepingException(const Event &event) {
  try {
    event();
    return true;
  } catch (...) {
    if (!pending)
      pending = std::current_exception();
    return false;
  }
}

bool HasPendingException() { return pending != nullptr; }

void RethrowPendingException() {
  if (std::exception_ptr e = std::exchange(pending, nullptr))
    std::rethrow_exception(e);
}

} // namespace loom::backend
