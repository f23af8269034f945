// Running a built program through the shell in a test: its exit status and
// what it wrote on standard output and standard error.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qtx::test {

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// arg in single quotes for the shell, its own quotes escaped.
inline std::string shellQuoted(const std::string &arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The whole content of the file at path (empty when it cannot be read).
inline std::string slurp(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A fresh folder under /tmp, removed with its files at the end of the scope.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char name[] = "/tmp/qtxfmt_test_XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~ScratchFolder() {
        if (!path.empty()) std::system(("rm -rf " + shellQuoted(path)).c_str());
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
};

// Runs the shell command line `command` with its standard output and error
// caught in files of `scratch`; `redirections` (such as ">/dev/full") come
// after those and replace them.
inline CommandRun runShell(const std::string &command, const ScratchFolder &scratch,
                           const std::string &redirections = "") {
    const std::string line =
        command + " >" + scratch.path + "/out 2>" + scratch.path + "/err " + redirections;
    CommandRun run;
    const int raw = std::system(line.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(scratch.path + "/out");
    run.err = slurp(scratch.path + "/err");
    return run;
}

}  // namespace qtx::test
