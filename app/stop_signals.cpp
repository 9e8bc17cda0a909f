#include "app/stop_signals.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace skewer::app {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kConsole[] = {STDOUT_FILENO, STDERR_FILENO};

volatile std::sig_atomic_t stopSignal = 0;       // the first one received; 0: none
volatile std::sig_atomic_t madeNonBlocking = 0;  // bit i: kConsole[i] was made non-blocking

// Makes the standard output and error non-blocking where a write can wait for a reader (a
// pipe, a FIFO, a socket): the write under way gives up when the interrupted call is restarted,
// and every later one at once, instead of holding the run until the reader reads. Only
// async-signal-safe calls.
void StopWaitingForReaders() {
    for (int i = 0; i < 2; ++i) {
        struct stat st {};
        if (fstat(kConsole[i], &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
            continue;
        const int flags = fcntl(kConsole[i], F_GETFL);
        if (flags < 0 || (flags & O_NONBLOCK) != 0) continue;
        if (fcntl(kConsole[i], F_SETFL, flags | O_NONBLOCK) == 0)
            madeNonBlocking = madeNonBlocking | (1 << i);
    }
}

extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    if (stopSignal == 0) stopSignal = signal;
    StopWaitingForReaders();
    errno = savedErrno;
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
    // The console blocks again as it did before; what its reader never took is dropped, so
    // that the exit does not wait for it.
    std::FILE* streams[] = {stdout, stderr};
    for (int i = 0; i < 2; ++i) {
        if ((madeNonBlocking & (1 << i)) == 0) continue;
        std::fflush(streams[i]);
        __fpurge(streams[i]);
        const int flags = fcntl(kConsole[i], F_GETFL);
        if (flags >= 0) fcntl(kConsole[i], F_SETFL, flags & ~O_NONBLOCK);
    }
    madeNonBlocking = 0;
}

int StopSignals::received() const {
    return stopSignal;
}

int StopSignals::ExitStatus(int status) const {
    const int signal = received();
    return signal != 0 ? 128 + signal : status;
}

}  // namespace skewer::app
