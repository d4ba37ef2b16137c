// Qt back end: the local event loops of TopWindow::Run and the callbacks run
// from inside them.
#include "Peer.h"

#include "../gui/Backend.h"

#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace loom::qt {

namespace {
std::vector<QEventLoop *> running_loops;
} // namespace

void Invoke(const Event &event) {
  if (!backend::CallKeepingException(event))
    for (QEventLoop *loop : running_loops)
      loop->exit();
}

void RunLoop(QEventLoop &loop) {
  running_loops.push_back(&loop);
  loop.exec();
  running_loops.erase(std::find(running_loops.begin(), running_loops.end(), &loop));
}

} // namespace loom::qt
