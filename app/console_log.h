#pragma once
// ConsoleLog: where log messages show on the terminal during a run. In a window run every
// message shows (debug lines on standard output, errors on standard error). Headless, standard
// output belongs to the result lines alone: errors go to standard error, and debug lines too in
// a development run, otherwise only to log.txt.
//
// Use (app/game_run.cpp):
//   app::ConsoleLog console(options.headless, options.dev);
//   console.SetHeadless(mode.headless);   // a window run that fell back to headless (RunMode)

#include "platform/core/log.h"

namespace skewer::app {

class ConsoleLog {
  public:
    ConsoleLog(bool headless, bool dev);
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    /// Switches between the window run's terminal and the headless one.
    void SetHeadless(bool headless);

  private:
    bool dev_;
    int sink_ = 0;  // the headless sink while it is added
};

}  // namespace skewer::app
