#include "app/balance_run.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/balance_report.h"
#include "app/standard_streams.h"
#include "app/stop_signals.h"
#include "content/level_file.h"
#include "content/level_forecast.h"
#include "platform/core/printable.h"
#include "platform/files/temp_folder.h"
#include "platform/files/whole_file.h"

extern char** environ;

namespace skewer::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSelf = "/proc/self/exe";  // this executable, even if rebuilt meanwhile
constexpr float kDefaultJitter = 1;              // an average new player
constexpr auto kPollEvery = std::chrono::milliseconds(5);

// One run of one level.
struct Run {
    size_t slot = 0;   // index into the levels played, from 0
    size_t level = 0;  // index into the levels, from 0
    int run = 0;       // from 0
    uint64_t seed = 0;
    fs::path folder;  // its own folder: out.txt, err.txt and the data folder
    pid_t pid = -1;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `run` as a process of this executable; returns why it cannot, or "".
std::string Start(Run& run, const Options& options, float jitter) {
    std::error_code ec;
    fs::create_directories(run.folder / "data", ec);
    if (ec) return fmt::format("cannot make {}: {}", run.folder.string(), ec.message());
    std::vector<std::string> args = {"skewer",
                                     "--headless",
                                     "--autoplay",
                                     "--no-screens",
                                     "--game-time",
                                     "--autoplay-jitter",
                                     fmt::format("{}", jitter),
                                     "--levels",
                                     "1",
                                     "--level",
                                     std::to_string(run.level + 1),
                                     "--seed",
                                     std::to_string(run.seed),
                                     "--max-frames",
                                     std::to_string(kBalanceRunFrames),
                                     "--data-dir",
                                     (run.folder / "data").string()};
    if (!options.content.empty()) {
        args.push_back("--content");
        args.push_back(options.content.string());
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string out = (run.folder / "out.txt").string();
    const std::string err = (run.folder / "err.txt").string();
    // Everything the child needs is made before the fork: after it, the child may only make
    // calls that are safe there.
    const int files[3] = {open("/dev/null", O_RDONLY | O_CLOEXEC),
                          open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    int report[2] = {-1, -1};  // the child's errno when it cannot start the run
    const bool ready =
        files[0] >= 0 && files[1] >= 0 && files[2] >= 0 && pipe2(report, O_CLOEXEC) == 0;
    const int setUpError = errno;
    const pid_t parent = getpid();
    run.pid = ready ? fork() : -1;
    if (run.pid == 0) {
        // The run ends with this process, however this one ends: a kill too.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
        for (int fd = 0; fd < 3; ++fd) dup2(files[fd], fd);
        signal(SIGPIPE, SIG_DFL);  // the stop signals' handlers ignore it here
        execve(kSelf, argv.data(), environ);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    const int forkError = errno;
    for (const int fd : files)
        if (fd >= 0) close(fd);
    if (report[1] >= 0) close(report[1]);
    int childError = 0;
    if (run.pid > 0 && read(report[0], &childError, sizeof childError) != sizeof childError)
        childError = 0;  // the pipe closed on exec: the run started
    if (report[0] >= 0) close(report[0]);
    if (!ready || run.pid < 0 || childError != 0) {
        const int error = !ready ? setUpError : run.pid < 0 ? forkError : childError;
        if (run.pid > 0) waitpid(run.pid, nullptr, 0);
        run.pid = -1;
        return fmt::format("cannot start {}: {}", kSelf, std::strerror(error));
    }
    return {};
}

// Returns how `run` ended, once it has; nothing while it goes on.
std::optional<ProcessEnd> Poll(const Run& run) {
    int status = 0;
    const pid_t done = waitpid(run.pid, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) return std::nullopt;
    if (done < 0) return ProcessEnd{.code = 127};  // lost: counts as a failed run
    if (WIFSIGNALED(status)) return ProcessEnd{.signal = WTERMSIG(status)};
    return ProcessEnd{.code = WIFEXITED(status) ? WEXITSTATUS(status) : 127};
}

// Stops every run still going and waits for each.
void StopAll(std::vector<Run>& running) {
    for (const Run& run : running) kill(run.pid, SIGTERM);
    for (const Run& run : running) {
        int status = 0;
        while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running.clear();
}

}  // namespace

int RunBalance(const Options& options, const fs::path& levels, std::ostream& progress,
               std::ostream& summary) {
    const auto began = std::chrono::steady_clock::now();
    const StopSignals signals;

    // 1. The levels, checked as each run will check them; faulty ones are left out there too.
    const fs::path& folder = levels;
    const content::LevelFolderResult loaded = content::LoadLevelFolder(folder);
    for (const content::LevelFault& fault : loaded.faults)
        progress << "skewer: " << content::FormatFault(fault) << " (not played)\n";
    if (loaded.levels.empty()) {
        progress << "skewer: no playable level in " << Printable(folder.string())
                 << " (skewer --check-levels lists the faults)\n";
        return content::kCheckLevelsFailed;
    }
    const size_t levelCount = loaded.levels.size();
    // The levels to play, as indices into loaded.levels: all, or the one --level names.
    std::vector<size_t> played;
    if (options.level) {
        if (*options.level < 1 || static_cast<size_t>(*options.level) > levelCount) {
            progress << fmt::format("skewer: --level {}: {} has {} playable levels\n",
                                    *options.level, Printable(folder.string()), levelCount);
            return 2;
        }
        played.push_back(static_cast<size_t>(*options.level) - 1);
    } else {
        for (size_t i = 0; i < levelCount; ++i) played.push_back(i);
    }

    // 2. Where the report goes, checked before the runs rather than after.
    const fs::path outDir = options.out.empty() ? fs::path(".") : options.out;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec || !fs::is_directory(outDir)) {
        progress << "skewer: cannot make the folder " << outDir.string() << ": "
                 << (ec ? ec.message() : "not a folder") << "\n";
        return 1;
    }
    // The files themselves, so that a folder that may not be written is known now, with the
    // reason, rather than after every run has played.
    std::optional<WholeFileWriter> svgFile, mdFile;
    for (auto [file, name] :
         {std::pair{&svgFile, "balance.svg"}, std::pair{&mdFile, "balance.md"}}) {
        std::string why;
        std::optional<WholeFileWriter> opened = WholeFileWriter::Open(outDir / name, why);
        if (!opened) {
            progress << "skewer: " << why << "\n";
            return 1;
        }
        file->emplace(std::move(*opened));
    }
    const TempFolder temp("skewer-balance");
    if (temp.path().empty()) {
        progress << "skewer: cannot make a temporary folder: " << temp.error() << "\n";
        return 1;
    }

    // 3. The runs, `jobs` at once, in level order; each level's line once all its runs ended.
    const float jitter = options.autoplayJitter.value_or(kDefaultJitter);
    const int runs = options.runs;
    const size_t total = played.size() * static_cast<size_t>(runs);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t jobs = std::min<size_t>(options.jobs > 0 ? options.jobs : cores, total);
    std::vector<std::vector<RunResult>> results(played.size());  // by place in `played`
    std::vector<LevelSummary> summaries;
    std::vector<Run> running;
    size_t next = 0;
    std::string failure;
    while ((next < total || !running.empty()) && failure.empty() && !signals.received()) {
        while (next < total && running.size() < jobs && failure.empty()) {
            Run run;
            run.slot = next / runs;
            run.level = played[run.slot];
            run.run = static_cast<int>(next % runs);
            run.seed = RunSeed(options.seed, loaded.levels[run.level].file, run.run);
            run.folder = temp.path() / fmt::format("{}-{}", run.level + 1, run.run);
            if (std::string why = Start(run, options, jitter); !why.empty())
                failure = why;
            else
                running.push_back(run);
            ++next;
        }
        bool ended = false;
        for (size_t i = 0; i < running.size() && failure.empty();) {
            const std::optional<ProcessEnd> end = Poll(running[i]);
            if (!end) {
                ++i;
                continue;
            }
            const Run run = running[i];
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            ended = true;
            if (signals.received()) break;  // a stopped run is no fault of the level
            const RunOutcome outcome =
                ReadRunOutcome(static_cast<int>(run.level) + 1, *end,
                               ReadText(run.folder / "out.txt"), ReadText(run.folder / "err.txt"));
            fs::remove_all(run.folder, ec);
            if (!outcome.result) {
                failure = fmt::format("level {}, run {} of {} (seed {}): {}", run.level + 1,
                                      run.run + 1, runs, run.seed, outcome.error);
                break;
            }
            results[run.slot].push_back(*outcome.result);
        }
        while (summaries.size() < played.size() &&
               results[summaries.size()].size() == static_cast<size_t>(runs)) {
            const size_t slot = summaries.size();
            const content::LevelDesc& level = loaded.levels[played[slot]];
            LevelSummary row =
                Summarize(static_cast<int>(played[slot]) + 1, fs::path(level.file).stem().string(),
                          results[slot], kHeadlessFrameTime);
            row.firstSeed = LevelSeed(options.seed, level.file);
            row.mostBodies = content::ForecastLevel(level).mostBodies();
            summaries.push_back(std::move(row));
            progress << FormatProgress(summaries.back(), static_cast<int>(levelCount)) << "\n"
                     << std::flush;
        }
        if (!ended) std::this_thread::sleep_for(kPollEvery);
    }
    StopAll(running);
    if (signals.received()) {
        progress << "skewer: stopped; no report written\n";
        return signals.ExitStatus(1);
    }
    if (!failure.empty()) {
        progress << "skewer: " << failure << "; no report written\n";
        return 1;
    }

    // 4. The report: a row for each level file in file-name order, those not played too.
    if (!options.level) {
        for (const content::LevelFault& fault : loaded.faults) {
            if (fault.file == folder.string()) continue;  // a fault of the folder, not a level
            const std::string name = fs::path(fault.file).stem().string();
            const bool listed = std::any_of(summaries.begin(), summaries.end(),
                                            [&](const LevelSummary& l) { return l.name == name; });
            if (listed) continue;  // its first fault is in already
            LevelSummary row;
            row.name = name;
            row.notPlayed = content::FormatFault(fault);
            summaries.push_back(std::move(row));
        }
        std::stable_sort(
            summaries.begin(), summaries.end(),
            [](const LevelSummary& a, const LevelSummary& b) { return a.name < b.name; });
    }
    const ReportHeader header{.runs = runs,
                              .jitter = jitter,
                              .seed = options.seed,
                              .content = options.content.string(),
                              .frameTime = kHeadlessFrameTime,
                              .onlyLevel = options.level};
    for (const auto& [file, text] : {std::pair{&svgFile, FormatSvg(header, summaries)},
                                     std::pair{&mdFile, FormatMarkdown(header, summaries)}}) {
        if (std::string why = (*file)->Commit(text); !why.empty()) {
            progress << "skewer: " << why << "\n";
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    summary << fmt::format("Balancing report: {} levels × {} runs in {:.1f} s; wrote {} and {}\n",
                           played.size(), runs, seconds, (outDir / "balance.md").string(),
                           (outDir / "balance.svg").string());
    if (std::string why = StreamError(summary); !why.empty()) {
        progress << "skewer: cannot write the summary to standard output: " << why << "\n";
        return kOutputNotWritten;
    }
    return 0;
}

int RunBalance(const Options& options, const fs::path& levels) {
    return RunBalance(options, levels, std::cerr, std::cout);
}

}  // namespace skewer::app
