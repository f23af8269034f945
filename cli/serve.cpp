// qtxfmt serve: a page to try format codes and workbooks in a browser, and
// its JSON API, on a loopback address by default.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/parse.h"
#include "cli/serve/site.h"

namespace qtx::cli {

namespace {

constexpr const char *kHelp =
    "usage: qtxfmt serve [--port N] [--host ADDR]\n"
    "\n"
    "Serves a page to try format codes and workbooks: type a code and values\n"
    "(numbers, ISO dates, text) and see them shown as the code shows them,\n"
    "with their colour; drop a workbook to see its first 1,000 rows, sheet by\n"
    "sheet. The page and its JSON API (GET /api/format, POST /api/sheet) are\n"
    "built into the command: nothing is fetched and nothing is written to\n"
    "disk. Prints its address; Ctrl-C stops it.\n"
    "\n"
    "options:\n"
    "  --port N            the port (default 8080; 0: any free port)\n"
    "  --host ADDR         the address to listen on (default 127.0.0.1, this machine\n"
    "                      only); any other lets every machine that reaches it in\n"
    "\n"
    "A workbook upload is at most 64 MiB and must arrive within 60 s; any one\n"
    "read of a request waits at most 5 s.\n";

void printHelp() { std::printf("%s", kHelp); }

// Blocks the signals that stop the server in this thread and so in every
// thread it starts, to be taken by the sigwait of runServe alone.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

}  // namespace

int runServe(const Args &argv) {
    Arguments args;
    if (const auto status =
            startCommand("serve", argv, {{"port", true}, {"host", true}}, printHelp, args))
        return *status;
    if (!args.positionals().empty()) {
        reportError("serve", "unexpected argument " + inQuotes(args.positionals().front()) +
                                 " (see qtxfmt serve --help)");
        return kExitBadInput;
    }
    int64_t port = 8080;
    if (const auto text = args.value("port"); text && !parseInteger(*text, 0, 65535, port)) {
        reportError("serve", "bad --port " + inQuotes(*text) + " (0 to 65535)");
        return kExitBadInput;
    }
    const std::string host = args.value("host").value_or("127.0.0.1");

    // A peer that goes away mid-answer is an error of that write, not the end.
    signal(SIGPIPE, SIG_IGN);
    const sigset_t signals = stopSignals();
    serve::Site site;
    std::string error;
    if (!site.bind(host, static_cast<int>(port), error)) {
        reportError("serve", error);
        return kExitBadInput;
    }
    site.logRequests(true);
    std::printf("qtxfmt serve: %s (Ctrl-C stops)\n", site.address().c_str());
    std::fflush(stdout);
    if (!site.loopback())
        reportError("serve", "listening on " + host +
                                 ", not a loopback address: every machine that reaches it can "
                                 "use it");

    bool served = true;
    std::thread listener([&] {
        served = site.serve();
        // Wakes the sigwait below when the server ends by itself.
        if (!served) kill(getpid(), SIGTERM);
    });
    int signal = 0;
    sigwait(&signals, &signal);
    site.stop();
    listener.join();
    if (!served) {
        reportError("serve", "the server stopped: it could not accept connections");
        return kExitBadInput;
    }
    std::fprintf(stderr, "qtxfmt serve: stopped\n");
    return kExitOk;
}

}  // namespace qtx::cli
