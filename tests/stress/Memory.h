// What the stress tests measure: the process's resident memory, and whether
// the event loop still gets to a freshly posted event.
#pragma once

#include <cstdint>

namespace stress {

// Resident memory in KiB from /proc/self/status, after free heap pages have
// been handed back, so that only memory still in use counts.
int64_t ResidentKiB();

// Posts an event and processes events once: true when it was delivered.
bool DeliversPostedEvent();

// AddressSanitizer keeps freed blocks in quarantine, so resident memory says
// nothing about leaks there (LeakSanitizer checks those instead).
constexpr bool kMemoryIsMeasurable =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

// Why a test ends as skipped there, once all else it checks has passed.
inline constexpr const char *kMemoryNotMeasured =
    "resident memory not checked: AddressSanitizer keeps freed blocks in quarantine "
    "(LeakSanitizer looks for leaks instead); everything else in this test was checked";

} // namespace stress
