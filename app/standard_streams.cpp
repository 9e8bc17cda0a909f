/*
 * Guards standard output at both ends of a run: closed descriptors are filled at the start, and a
 * failed write is turned into a message and exit status at the end.
 */
#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "platform/files/errno_text.h"

namespace skewer::app {

void KeepStandardStreamsOpen() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is `fd`: those below it are open by now.
        (void)open("/dev/null", O_RDONLY);
    }
}

std::string StreamError(std::ostream& out) {
    out.flush();
    if (out) return {};
    return errno != 0 ? ErrnoText(errno) : "a write failed";
}

int AfterStandardOutput(int status) {
    std::string why = StreamError(std::cout);
    // C stdio has its own buffer and error flag; ferror also catches a write that failed before
    // this flush.
    if (why.empty() && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        why = errno != 0 ? ErrnoText(errno) : "a write failed";
    if (why.empty()) return status;
    std::fprintf(stderr, "skewer: cannot write to standard output: %s\n", why.c_str());
    // A run that already failed keeps its own status.
    return status == 0 ? kOutputNotWritten : status;
}

}  // namespace skewer::app
