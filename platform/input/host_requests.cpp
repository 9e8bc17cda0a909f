/*
 * Keeps the requests as flags in one process-wide record, so repeated raises before a take count
 * as one.
 */
#include "platform/input/host_requests.h"

namespace skewer::HostRequests {
namespace {

struct Raised {
    bool back = false;
    bool pause = false;
    bool quit = false;
    bool quitOffered = false;
};
Raised raised;

bool Take(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
}

}  // namespace

void RaiseBack() {
    raised.back = true;
}
bool TakeBack() {
    return Take(raised.back);
}
void RaisePause() {
    raised.pause = true;
}
bool TakePause() {
    return Take(raised.pause);
}
// Without an offer the request is dropped, and a later SetQuitOffered(true) does not bring it
// back.
void RaiseQuit() {
    if (raised.quitOffered) raised.quit = true;
}
// Reading does not clear the flag, unlike the takes: it stays set until ResetForTests.
bool quitRaised() {
    return raised.quit;
}
void SetQuitOffered(bool offered) {
    raised.quitOffered = offered;
}
bool quitOffered() {
    return raised.quitOffered;
}
void ResetForTests() {
    raised = {};
}

}  // namespace skewer::HostRequests
