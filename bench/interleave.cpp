// Whole-process timings as interleaved runs: the commands take turns, one run each per round
// with the starting command rotating from round to round, so a spell of noise on a shared
// machine falls on all of them alike rather than on whichever happened to be running. Each
// command's figure is compared with the first command's (the yardstick) round by round, so
// the ratio is the median of per-round ratios, not a ratio of two medians taken at
// different moments.
//
// usage: interleave ROUNDS WARMUP OUT.tsv NAME COMMAND [ARGS...] [-- NAME COMMAND [ARGS...]]...
//
// Every run's standard output and error go to /dev/null; a run that fails stops everything
// (exit status 1). Measured per run: wall-clock time from fork() to the end of wait4(), the
// processor time (user + system) and the peak resident memory wait4() reports for that child
// alone. On a busy machine the wall-clock time stretches with every other process's demand,
// the processor time far less, so the two are read together. WARMUP rounds run first and
// are not counted. A run that stamps the moment of its first frame (SKIFTORA_FIRST_FRAME_FD,
// see app/firstframe.h: each run gets the write end of a pipe as descriptor 3) also gives
// the time from fork() to that frame, without tearing the window and the process down; the
// measure "frame" is reported for a command whose every run stamped one.
//
// OUT.tsv gets one line per command and measure, tab-separated:
//   name  measure(ms|frame|cpu|kib)  median  p10  p90  ratio_median  ratio_p10  ratio_p90  runs
// (ratios against the first command; 1 for the first command itself). The same is printed
// readably on standard output.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string name;
    std::vector<char*> argv; // null-terminated
    std::vector<double> ms;
    std::vector<double> frame; // NaN for a run that stamped no frame
    std::vector<double> cpu;
    std::vector<double> kib;
};

struct Sample {
    double ms = 0;
    double frame = std::nan("");
    double cpu = 0;
    double kib = 0;
};

double Milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kFrameFd = 3;

// The first-frame stamp a run wrote to the pipe (nanoseconds, decimal text) in milliseconds;
// NaN when it wrote none.
double ReadStamp(int fd) {
    char text[32] = {};
    std::size_t length = 0;
    while (length < sizeof text - 1) {
        const ssize_t got = read(fd, text + length, sizeof text - 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    if (length == 0)
        return std::nan("");
    return static_cast<double>(std::strtoll(text, nullptr, 10)) / 1e6;
}

bool RunOnce(const Command& command, Sample& sample) {
    int stamp[2];
    if (pipe(stamp) != 0) {
        std::perror("pipe");
        return false;
    }
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        dup2(stamp[1], kFrameFd);
        setenv("SKIFTORA_FIRST_FRAME_FD", "3", 1);
        execvp(command.argv[0], command.argv.data());
        _exit(127);
    }
    close(stamp[1]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return false;
        }
    }
    sample.ms = Now() - start;
    sample.frame = ReadStamp(stamp[0]) - start;
    close(stamp[0]);
    sample.cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    sample.kib = static_cast<double>(usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", command.name.c_str(), status);
        return false;
    }
    return true;
}

// Nearest-rank percentile of unsorted values.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void Report(std::FILE* out, std::FILE* shown, const Command& command, const Command& yardstick,
            const char* measure, std::vector<double> Command::*series) {
    const std::vector<double>& values = command.*series;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < values.size(); ++i)
        ratios.push_back(values[i] / (yardstick.*series)[i]);
    const double median = Percentile(values, 0.5);
    const double low = Percentile(values, 0.1);
    const double high = Percentile(values, 0.9);
    const double ratio = Percentile(ratios, 0.5);
    const double ratioLow = Percentile(ratios, 0.1);
    const double ratioHigh = Percentile(ratios, 0.9);
    std::fprintf(out, "%s\t%s\t%.3f\t%.3f\t%.3f\t%.4f\t%.4f\t%.4f\t%zu\n", command.name.c_str(),
                 measure, median, low, high, ratio, ratioLow, ratioHigh, values.size());
    std::fprintf(shown, "  %-26s %-3s median %9.2f [p10 %9.2f, p90 %9.2f]", command.name.c_str(),
                 measure, median, low, high);
    if (&command != &yardstick)
        std::fprintf(shown, "  %.2fx [%.2f-%.2f] of %s", ratio, ratioLow, ratioHigh,
                     yardstick.name.c_str());
    std::fprintf(shown, "\n");
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: %s ROUNDS WARMUP OUT.tsv NAME COMMAND [ARGS...] "
                     "[-- NAME COMMAND [ARGS...]]...\n",
                     argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    const char* outPath = argv[3];
    std::vector<Command> commands;
    for (int i = 4; i < argc;) {
        Command command;
        command.name = argv[i++];
        while (i < argc && std::strcmp(argv[i], "--") != 0)
            command.argv.push_back(argv[i++]);
        ++i; // past "--"
        if (command.argv.empty()) {
            std::fprintf(stderr, "%s has no command\n", command.name.c_str());
            return 2;
        }
        command.argv.push_back(nullptr);
        commands.push_back(std::move(command));
    }
    if (rounds < 1 || warmup < 0) {
        std::fprintf(stderr, "ROUNDS must be at least 1, WARMUP at least 0\n");
        return 2;
    }

    const std::size_t n = commands.size();
    for (int round = 0; round < warmup + rounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            Command& command = commands[(static_cast<std::size_t>(round) + k) % n];
            Sample sample;
            if (!RunOnce(command, sample))
                return 1;
            if (round >= warmup) {
                command.ms.push_back(sample.ms);
                command.frame.push_back(sample.frame);
                command.cpu.push_back(sample.cpu);
                command.kib.push_back(sample.kib);
            }
        }
    }

    std::FILE* out = std::fopen(outPath, "w");
    if (!out) {
        std::perror(outPath);
        return 1;
    }
    for (const Command& command : commands)
        Report(out, stdout, command, commands.front(), "ms", &Command::ms);
    const auto stamped = [](const Command& command) {
        return std::none_of(command.frame.begin(), command.frame.end(),
                            [](double ms) { return std::isnan(ms); });
    };
    for (const Command& command : commands)
        if (stamped(command) && stamped(commands.front()))
            Report(out, stdout, command, commands.front(), "frame", &Command::frame);
    for (const Command& command : commands)
        Report(out, stdout, command, commands.front(), "cpu", &Command::cpu);
    for (const Command& command : commands)
        Report(out, stdout, command, commands.front(), "kib", &Command::kib);
    return std::fclose(out) == 0 ? 0 : 1;
}
