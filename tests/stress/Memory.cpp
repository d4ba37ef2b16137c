/*
 * Reads the process's resident memory from /proc/self/status after trimming the heap, and checks
 * the event loop with one queued call.
 */
#include "Memory.h"

#include <QCoreApplication>

#include <malloc.h>

#include <fstream>
#include <string>

namespace stress {

int64_t ResidentKiB() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  // VmRSS gives kB after its six-character label; -1 when no such line is found.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stoll(line.substr(6));
  return -1;
}

bool DeliversPostedEvent() {
  bool delivered = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  return delivered;
}

} // namespace stress
