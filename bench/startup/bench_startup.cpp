// From process start to the login form shown, as a user waits for it: the
// installed program, run under the headless GUI with a script that quits
// once the login form is up, timed from just before the spawn to the GUI's
// line that the first frame shows the form ("guikit: ok frame = FrameLogin").
// Reference: spawning a program that prints one line, and reading it (the
// floor of starting any process and hearing from it). The start is measured
// on the machine as it is and with 500 more processes running (idle
// children of this one): the start must not grow with the process count.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char kShownLine[] = "guikit: ok frame = FrameLogin";

std::string tempFolder() {
    char tmpl[] = "/tmp/lumeno-bench-startup-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? dir : "/tmp";
}

// A started child whose standard output this process reads.
struct Child {
    pid_t pid = -1;
    int out = -1;

    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args, envp;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fds[0];
    }
    // Reads until a line starting with `prefix`; false at the end of the output.
    bool waitLine(const char* prefix) {
        std::string line;
        char c;
        while (read(out, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.compare(0, std::strlen(prefix), prefix) == 0)
                return true;
            line.clear();
        }
        return false;
    }
    ~Child() {
        if (out >= 0) {
            char buf[4096];
            while (read(out, buf, sizeof buf) > 0) {
            }
            close(out);
        }
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
};

void timeToLine(benchmark::State& state, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const char* line) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        bool seen;
        {
            Child child(argv, env);
            seen = child.pid > 0 && child.waitLine(line);
            const auto t1 = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }  // the child ends (its script quits) before the next start
        if (!seen) {
            state.SkipWithError("the line never came");
            return;
        }
    }
}

// `count` idle processes, ended when it goes.
struct IdleProcesses {
    std::vector<pid_t> pids;
    explicit IdleProcesses(int count) {
        char sleep[] = "/bin/sleep", forever[] = "infinity";
        char* argv[] = {sleep, forever, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t pid = -1;
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0)
                pids.push_back(pid);
        }
    }
    ~IdleProcesses() {
        for (pid_t pid : pids)
            kill(pid, SIGKILL);
        for (pid_t pid : pids)
            waitpid(pid, nullptr, 0);
    }
};

// Argument: how many more processes run meanwhile.
void BM_StartToLoginForm(benchmark::State& state) {
    IdleProcesses idle(static_cast<int>(state.range(0)));
    if (idle.pids.size() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the idle processes did not start");
        return;
    }
    const std::string run = tempFolder();
    const std::string script = run + "/login.gui";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("fast\nexpect frame = FrameLogin within 300\nquit\nend\n", f);
        std::fclose(f);
    }
    // A run-time folder of its own, so that the single-instance lock of
    // another running copy (a test's) does not refuse this start.
    std::vector<std::string> env = {"GUIKIT_SCRIPT=" + script, "XDG_RUNTIME_DIR=" + run, "HOME=" + run,
                                    "PATH=/usr/bin:/bin", "TZ=UTC0"};
    timeToLine(state, {LUMENO_DIST_PROGRAM}, env, kShownLine);
    std::string cmd = "rm -rf '" + run + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", run.c_str());
}
BENCHMARK(BM_StartToLoginForm)->Arg(0)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RefStartToOneLine(benchmark::State& state) {
    timeToLine(state, {"/bin/echo", kShownLine}, {"PATH=/usr/bin:/bin"}, kShownLine);
}
BENCHMARK(BM_RefStartToOneLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
