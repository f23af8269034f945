/*
 * The HTTP server of `qtxfmt serve` (cpp-httplib): the page from the files
 * built into the command, and its JSON API.
 *
 *   GET  /                the page (/app.js, /style.css beside it)
 *   GET  /api/format      ?code=C&value=V[&value=...][&locale=L][&rules=R][&date-system=S]
 *   POST /api/sheet       a workbook as the body [?locale=L][&rules=R]
 *   GET  /api/limits      the bounds below, for the page
 *
 * Safe by default: a request body is capped and must arrive within a
 * deadline, nothing is written to disk, and every error is a JSON message
 * ({"error": "..."}), never a crash. Bound to a loopback address, it answers
 * only requests whose Host names a loopback address or localhost, so a page
 * of another site cannot reach it through a name that resolves here.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "cli/serve/replies.h"

namespace httplib {
class Server;
}

namespace qtx::cli::serve {

struct SiteLimits {
    std::size_t maxUploadBytes = std::size_t{64} << 20;  // a workbook's bytes
    std::chrono::seconds uploadDeadline{60};             // to receive one body
    int readTimeoutSeconds = 5;                          // any one read of a request
    std::size_t maxSheetRows = 1000;                     // shown of each sheet
    std::size_t maxSheetTextBytes = std::size_t{32} << 20;
};

class Site {
  public:
    explicit Site(SiteLimits limits = {});
    ~Site();
    Site(const Site &) = delete;
    Site &operator=(const Site &) = delete;

    // Binds host:port (port 0: any free port); false with a message.
    bool bind(const std::string &host, int port, std::string &error);
    int port() const { return port_; }
    // "http://127.0.0.1:8080/"
    std::string address() const;
    // True when bound to a loopback address (127.0.0.0/8, ::1, localhost).
    bool loopback() const { return loopback_; }

    // Answers requests until stop(); false when it could not listen.
    bool serve();
    // True once serve() is answering requests.
    bool running() const;
    // Ends serve() (from any thread).
    void stop();

    // One line on standard error per request: method, path, status.
    void logRequests(bool on) { logRequests_ = on; }

  private:
    void addRoutes();
    bool hostAllowed(const std::string &hostHeader) const;

    SiteLimits limits_;
    std::unique_ptr<httplib::Server> server_;
    std::string host_;
    int port_ = 0;
    bool loopback_ = true;
    std::atomic<bool> logRequests_{false};
    // The replies set the process-wide locale and time zone: one at a time.
    std::mutex work_;
};

// True for a loopback address: 127.0.0.0/8, ::1, "localhost".
bool isLoopbackHost(const std::string &host);

}  // namespace qtx::cli::serve
