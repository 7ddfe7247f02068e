// Cold start of vantora_store: from the process start to the first frame its window swaps (the sign-in
// screen, with a local simulator answering the start-up checks), and the time a second start needs to
// hand over to the running copy and end. Beside it, in pairs A B A B, the plain-Qt anchor: a bare Qt Quick
// Material window of the same size (bench_anchor_bare_window): spawn to first frame, and memory (peak
// resident, resident and proportional set after 3 s idle). Goals: first frame <= 1.2x, peak <= 1.1x the
// anchor's, as medians of the pairs' ratios. The program reports its first frame on
// standard output (VANTORA_HOST_TRACE). Needs an X server: without DISPLAY the bench runs itself again
// under xvfb-run, and skips when there is none to be had.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A private home for the program: its crash log, settings and single-instance lock stay out of the
// user's.
const std::string& sandbox() {
  static const std::string root = [] {
    char pattern[] = "/tmp/vantora-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "");
  }();
  return root;
}

std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=",
                             "QT_QPA_PLATFORM=", "VANTORA_HOST_TRACE="})
      replaced = replaced || entry.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::string dir = sandbox() + "/" + name;
    mkdir(dir.c_str(), 0700);
    env.push_back(std::string(name) + "=" + dir);
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("VANTORA_HOST_TRACE=1");
  return env;
}

class Child {
 public:
  bool start(const std::string& program, std::vector<std::string> arguments = {}) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = childEnvironment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int result = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (result != 0) pid_ = -1;
    return result == 0;
  }
  // The first output line holding `text`, or none when the child ends or `timeoutMs` pass.
  std::optional<std::string> waitForLine(const char* text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }
  pid_t pid() const { return pid_; }
  int wait() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
  }
  ~Child() {
    stop();
    if (out_ >= 0) close(out_);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

const char* program() { return VANTORA_STORE_PROGRAM; }

// The platform simulator on 127.0.0.1 for the whole run, and the app's setting that points at it, so that
// the session, consent and version checks of the start are answered as in a shop.
bool startSimulator() {
  static Child simulator;
  static const bool started = [] {
    const std::string data = sandbox() + "/sim.sqlite";
    if (!simulator.start(VANTORA_SIM_PROGRAM, {"--port", "0", "--data", data})) return false;
    const auto base = simulator.waitForLine("http://127.0.0.1:", 30000);
    if (!base) return false;
    Child settings;
    if (!settings.start(VANTORA_SETTINGS_PROGRAM, {"set", "apiBaseUrl", *base})) return false;
    return settings.wait() == 0;
  }();
  return started;
}

bool canRun(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
    state.SkipWithError("no X server (install xvfb)");
    return false;
  }
  if (access(program(), X_OK) != 0 || sandbox().empty()) {
    state.SkipWithError("vantora_store is not built");
    return false;
  }
  if (!startSimulator()) {
    state.SkipWithError("the platform simulator did not start");
    return false;
  }
  return true;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  if (!canRun(state)) return;
  double hostReported = 0;
  for (auto _ : state) {
    Child host;
    const auto started = Clock::now();
    if (!host.start(program())) {
      state.SkipWithError("cannot start vantora_store");
      return;
    }
    const auto line = host.waitForLine("first-frame ms=", 60000);
    const auto elapsed = Clock::now() - started;
    if (!line) {
      state.SkipWithError("vantora_store drew no frame");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    hostReported += std::atof(line->c_str() + line->find("ms=") + 3);
    host.stop();
  }
  // What the program itself measures from its entry routine (without the loader's share).
  state.counters["host_ms"] = benchmark::Counter(hostReported, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SecondStartHandsOver(benchmark::State& state) {
  if (!canRun(state)) return;
  Child first;
  if (!first.start(program()) || !first.waitForLine("first-frame ms=", 60000)) {
    state.SkipWithError("the first copy drew no frame");
    return;
  }
  for (auto _ : state) {
    Child second;
    const auto started = Clock::now();
    second.start(program());
    const int code = second.wait();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    if (code != 0) {
      state.SkipWithError("the second start did not end with 0");
      return;
    }
  }
}
BENCHMARK(BM_SecondStartHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Spawn to the first swapped frame of `program`, in ms; none when it draws none within a minute.
std::optional<double> firstFrameMs(Child& child, const std::string& program) {
  const auto started = Clock::now();
  if (!child.start(program)) return std::nullopt;
  if (!child.waitForLine("first-frame ms=", 60000)) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Peak resident (VmHWM), resident (VmRSS) and proportional (Pss) set of a running process, in MB.
struct MemoryReading {
  double peakMb = 0;
  double residentMb = 0;
  double proportionalMb = 0;
};
double kilobytesOf(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size());
  return 0;
}
MemoryReading memoryOf(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  return {kilobytesOf(proc + "/status", "VmHWM:") / 1024, kilobytesOf(proc + "/status", "VmRSS:") / 1024,
          kilobytesOf(proc + "/smaps_rollup", "Pss:") / 1024};
}

bool canRunAnchor(benchmark::State& state) {
  if (!canRun(state)) return false;
  if (access(VANTORA_BARE_WINDOW_PROGRAM, X_OK) != 0) {
    state.SkipWithError("bench_anchor_bare_window is not built");
    return false;
  }
  return true;
}

// A second build of the program to read in the same turns (VANTORA_BENCH_BESIDE=/its/vantora_store, a
// copy of the program and its data folder), so that a change is judged beside the build without it.
const char* besideProgram() {
  const char* other = std::getenv("VANTORA_BENCH_BESIDE");
  return other && *other && access(other, X_OK) == 0 ? other : nullptr;
}

// Each turn one pair: the app, then the bare window (with VANTORA_BENCH_BESIDE, the other build between
// them). The reported time is the app's median.
void BM_FirstFrameBesideABareWindow(benchmark::State& state) {
  if (!canRunAnchor(state)) return;
  std::vector<double> app, bare, ratio, other, otherRatio;
  for (auto _ : state) {
    Child a;
    const auto appMs = firstFrameMs(a, program());
    a.stop();
    std::optional<double> otherMs;
    if (besideProgram()) {
      Child o;
      otherMs = firstFrameMs(o, besideProgram());
      o.stop();
    }
    Child b;
    const auto bareMs = firstFrameMs(b, VANTORA_BARE_WINDOW_PROGRAM);
    b.stop();
    if (!appMs || !bareMs) {
      state.SkipWithError(appMs ? "the bare window drew no frame" : "vantora_store drew no frame");
      return;
    }
    app.push_back(*appMs);
    bare.push_back(*bareMs);
    ratio.push_back(*appMs / *bareMs);
    if (otherMs) {
      other.push_back(*otherMs);
      otherRatio.push_back(*otherMs / *bareMs);
    }
    state.SetIterationTime(*appMs / 1000);
  }
  state.counters["pairs"] = static_cast<double>(ratio.size());
  state.counters["app_ms"] = medianOf(app);
  state.counters["bare_ms"] = medianOf(bare);
  state.counters["ratio"] = medianOf(ratio);
  if (!other.empty()) {
    state.counters["beside_ms"] = medianOf(other);
    state.counters["beside_ratio"] = medianOf(otherRatio);
  }
}
BENCHMARK(BM_FirstFrameBesideABareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Each turn one pair: the app at its sign-in screen, then the bare window, each read after its first
// frame and 3 s of idling.
void BM_IdleMemoryBesideABareWindow(benchmark::State& state) {
  if (!canRunAnchor(state)) return;
  std::vector<double> appPeak, barePeak, peakRatio, appRss, bareRss, rssRatio, appPss, barePss, pssRatio, otherPeak,
      otherPeakRatio, otherPss;
  const auto idleReading = [](const std::string& which) -> std::optional<MemoryReading> {
    Child child;
    if (!firstFrameMs(child, which)) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const MemoryReading m = memoryOf(child.pid());
    child.stop();
    return m;
  };
  for (auto _ : state) {
    const auto app = idleReading(program());
    const auto other = besideProgram() ? idleReading(besideProgram()) : std::nullopt;
    const auto bare = idleReading(VANTORA_BARE_WINDOW_PROGRAM);
    if (!app || !bare || bare->peakMb <= 0 || bare->residentMb <= 0) {
      state.SkipWithError("a program drew no frame or its memory could not be read");
      return;
    }
    appPeak.push_back(app->peakMb);
    barePeak.push_back(bare->peakMb);
    peakRatio.push_back(app->peakMb / bare->peakMb);
    appRss.push_back(app->residentMb);
    bareRss.push_back(bare->residentMb);
    rssRatio.push_back(app->residentMb / bare->residentMb);
    appPss.push_back(app->proportionalMb);
    barePss.push_back(bare->proportionalMb);
    pssRatio.push_back(bare->proportionalMb > 0 ? app->proportionalMb / bare->proportionalMb : 0);
    if (other) {
      otherPeak.push_back(other->peakMb);
      otherPeakRatio.push_back(other->peakMb / bare->peakMb);
      otherPss.push_back(other->proportionalMb);
    }
  }
  state.counters["pairs"] = static_cast<double>(peakRatio.size());
  state.counters["app_peak_mb"] = medianOf(appPeak);
  state.counters["bare_peak_mb"] = medianOf(barePeak);
  state.counters["peak_ratio"] = medianOf(peakRatio);
  state.counters["app_idle_rss_mb"] = medianOf(appRss);
  state.counters["bare_idle_rss_mb"] = medianOf(bareRss);
  state.counters["idle_rss_ratio"] = medianOf(rssRatio);
  state.counters["app_idle_pss_mb"] = medianOf(appPss);
  state.counters["bare_idle_pss_mb"] = medianOf(barePss);
  state.counters["idle_pss_ratio"] = medianOf(pssRatio);
  if (!otherPeak.empty()) {
    state.counters["beside_peak_mb"] = medianOf(otherPeak);
    state.counters["beside_peak_ratio"] = medianOf(otherPeakRatio);
    state.counters["beside_idle_pss_mb"] = medianOf(otherPss);
  }
}
BENCHMARK(BM_IdleMemoryBesideABareWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if ((display == nullptr || *display == '\0') && std::getenv("VANTORA_BENCH_UNDER_XVFB") == nullptr &&
      access("/usr/bin/xvfb-run", X_OK) == 0) {
    setenv("VANTORA_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1920x1080x24"), const_cast<char*>("/proc/self/exe")};
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n > 0) {
      self.resize(static_cast<std::size_t>(n));
      args[4] = self.data();
      for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
      args.push_back(nullptr);
      execv("/usr/bin/xvfb-run", args.data());
    }
    // exec failed: run without a display and skip
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!sandbox().empty()) {
    const std::string command = "rm -rf '" + sandbox() + "'";
    if (std::system(command.c_str()) != 0) return 0;
  }
  return 0;
}
