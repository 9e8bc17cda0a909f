#pragma once
// HostRequests: what the host (the window, a phone's runtime) asks of the game besides the
// pointer, and what the game asks of the host. The window raises them from its events; the
// game's screen flow takes them once per frame.
//
// Use:
//   HostRequests::RaiseBack();                      // the window: Escape (a phone: Back)
//   HostRequests::RaisePause();                     // the window lost the focus
//   if (HostRequests::TakeBack()) { /* pause or resume */ }   // the game, each frame
//   HostRequests::SetQuitOffered(true);             // a desktop host, at its start
//   HostRequests::RaiseQuit();                      // the game's Quit button
//   if (HostRequests::quitRaised()) { /* end the run */ }     // the host's frame loop
//
// Each Take returns whether the request was raised since the last Take, and clears it. The
// requests belong to the process (one host, one game); main thread only.

namespace skewer::HostRequests {

/// The player asks to go back: Escape on a desktop, the Back button on a phone.
void RaiseBack();
[[nodiscard]] bool TakeBack();
/// The host lost the focus (another window, a call on a phone): the game should pause.
void RaisePause();
[[nodiscard]] bool TakePause();
/// The game asks the host to end the run; only a host that offers it (a desktop's window, not
/// a browser's page) does.
void RaiseQuit();
[[nodiscard]] bool quitRaised();
/// The host says whether it can end the run on the game's asking (off until it says so).
void SetQuitOffered(bool offered);
[[nodiscard]] bool quitOffered();
/// Clears every request: each test starts as a fresh process would.
void ResetForTests();

}  // namespace skewer::HostRequests
