#include "app/stop_signals.h"

namespace skewer::app {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stopSignal = 0;  // the first one received; 0: none

extern "C" void OnStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted calls (the frame goes on); reset to the default after the first.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &action, &old_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &oldPipe_);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &old_[i], nullptr);
    sigaction(SIGPIPE, &oldPipe_, nullptr);
}

int StopSignals::received() const {
    return stopSignal;
}

int StopSignals::ExitStatus(int status) const {
    const int signal = received();
    return signal != 0 ? 128 + signal : status;
}

}  // namespace skewer::app
