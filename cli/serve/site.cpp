// The server of `qtxfmt serve`; see site.h.
#include "cli/serve/site.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>

#include "cli/output.h"
#include "cli/serve/page_files.h"

namespace qtx::cli::serve {

namespace {

constexpr const char *kJson = "application/json";

// Every response: no sniffing, no framing, nothing but the page's own files.
const httplib::Headers kSafetyHeaders = {
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
     "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
};

// Every JSON answer passes through here, errors included, so none of them is kept by a cache.
void sendJson(httplib::Response &res, const Reply &reply) {
    res.status = reply.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.body, kJson);
}

// Wraps the message with errorBody, so a failure has the same {"error": ...} shape on every route,
// page paths included.
void sendError(httplib::Response &res, int status, const std::string &message) {
    sendJson(res, {status, errorBody(message)});
}

// The shift drops any fraction: 67108864 bytes read "64 MiB", and a bound that is not a whole
// number of MiB is shown rounded down.
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The message of a status that httplib set itself (a route that does not
// exist, a request it could not read).
std::string messageOf(const httplib::Request &req, int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "no such page or API: " + req.method + " " + req.path;
        case 408:
            return "the request took too long to arrive";
        case 413:
            return "the request body is too large";
        case 414:
            return "the request line is too long (at most 8 KiB, about 8,000 characters of "
                   "code and values)";
        default:
            return "request failed with status " + std::to_string(status);
    }
}

// Leaves query.rules at its default, because rulesOf reads that parameter and can fail. An absent
// locale or date system keeps the default of FormatQuery; one that is present is passed on as
// sent, for formatReply to judge.
FormatQuery formatQueryOf(const httplib::Request &req) {
    FormatQuery query;
    query.code = req.get_param_value("code");
    // The parameter may be repeated, and its order becomes the order of the results. The number is
    // not limited here: formatReply refuses more than kMaxValues.
    for (std::size_t i = 0; i < req.get_param_value_count("value"); ++i)
        query.values.push_back(req.get_param_value("value", i));
    if (req.has_param("locale")) query.locale = req.get_param_value("locale");
    if (req.has_param("date-system")) query.dateSystem = req.get_param_value("date-system");
    return query;
}

// The rules a request asks for (the default: display); false with the
// command's message when it names none of them.
bool rulesOf(const httplib::Request &req, Rules &rules, std::string &error) {
    // Without the parameter, rules is left untouched, so the caller's default holds.
    if (!req.has_param("rules")) return true;
    const std::string name = req.get_param_value("rules");
    const auto named = notation::rulesNamed(name);
    if (!named) {
        error = "unknown rules " + inQuotes(name) + " (display, library)";
        return false;
    }
    rules = *named;
    return true;
}

// The value of a Content-Length header; nullopt when there is none or it is
// not a number.
std::optional<unsigned long long> contentLength(const httplib::Request &req) {
    if (!req.has_header("Content-Length")) return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    // Only digits go on to strtoull, which would otherwise accept a sign and turn "-1" into a huge
    // number. A digit string too long for the type yields its largest value, and so still compares
    // as too large.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The host of a Host header ("localhost:8080" -> "localhost", "[::1]:80" ->
// "::1") and its port (0 when it names none).
void splitHostHeader(const std::string &header, std::string &host, int &port) {
    // The port ends as 0 when the header names none and as -1 when what follows the host is not a
    // port; -1 can never equal a bound port, so hostAllowed refuses it.
    port = 0;
    std::string rest;
    if (!header.empty() && header.front() == '[') {
        const std::size_t close = header.find(']');
        if (close == std::string::npos) {
            host = header;
            return;
        }
        host = header.substr(1, close - 1);
        rest = header.substr(close + 1);
    } else {
        // The last colon starts the port, so an IPv6 address is understood only in brackets: a
        // bare "::1" would split into host ":" and port 1.
        const std::size_t colon = header.rfind(':');
        host = header.substr(0, colon);
        if (colon != std::string::npos) rest = header.substr(colon);
    }
    // At most six characters means a colon and five digits, which keeps atoi within int. A lone
    // ":" or other text after the host falls through to -1.
    if (rest.size() > 1 && rest.size() <= 6 && rest.front() == ':' &&
        rest.find_first_not_of("0123456789", 1) == std::string::npos)
        port = std::atoi(rest.c_str() + 1);
    else if (!rest.empty())
        port = -1;
}

// The casts to unsigned char are needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
bool equalsIgnoringCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool isLoopbackHost(const std::string &host) {
    if (equalsIgnoringCase(host, "localhost")) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// The handlers that addRoutes installs capture this, so the object has to stay at its address
// while the server can run.
Site::Site(SiteLimits limits) : limits_(limits), server_(std::make_unique<httplib::Server>()) {
    server_->set_default_headers(kSafetyHeaders);
    // Bodies of other requests (the API's GETs take none) stay within the
    // bound too; an upload is read through its own bounded receiver.
    server_->set_payload_max_length(2 * limits_.maxUploadBytes);
    // These bound a single read or write, not a whole request; a client that keeps sending slowly
    // is held by uploadDeadline in the upload route.
    server_->set_read_timeout(limits_.readTimeoutSeconds, 0);
    server_->set_write_timeout(limits_.readTimeoutSeconds, 0);
    addRoutes();
}

// Asks the server to stop but does not wait for a thread still inside serve(). The owner joins
// that thread first, as runServe does.
Site::~Site() { stop(); }

// Must succeed before serve(), which listens on the socket bound here. It also sets host_,
// loopback_ and port_, on which address() and hostAllowed() depend.
bool Site::bind(const std::string &host, int port, std::string &error) {
    host_ = host;
    loopback_ = isLoopbackHost(host);
    // With port 0 the system picks the port, and the number returned is stored so that address()
    // shows the real one. A failure returns a negative number, hence the test for more than 0.
    if (port == 0) {
        port_ = server_->bind_to_any_port(host);
        if (port_ > 0) return true;
    } else if (server_->bind_to_port(host, port)) {
        port_ = port;
        return true;
    }
    error = "cannot listen on " + host + (port == 0 ? "" : ":" + std::to_string(port)) +
            " (the address is not this machine's, or the port is taken)";
    return false;
}

std::string Site::address() const {
    const bool v6 = host_.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_) + "/";
}

// Blocks the calling thread until the server ends, which is why runServe calls it on a thread of
// its own.
bool Site::serve() { return server_->listen_after_bind(); }

bool Site::running() const { return server_->is_running(); }

// Does nothing when the server is not running, so the destructor's call after an explicit stop()
// has no effect.
void Site::stop() {
    if (server_->is_running()) server_->stop();
}

bool Site::hostAllowed(const std::string &header) const {
    if (!loopback_) return true;
    std::string host;
    int port = 0;
    splitHostHeader(header, host, port);
    // Clients leave the port out of Host when it is HTTP's default, so a missing port (0) is
    // accepted only on port 80.
    if (port != port_ && !(port == 0 && port_ == 80)) return false;
    return isLoopbackHost(host) || equalsIgnoringCase(host, host_);
}

void Site::addRoutes() {
    httplib::Server &server = *server_;
    // Runs before any route is chosen, so the check covers the page and the API alike. A request
    // without a Host header passes.
    server.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        // Requests from a browser always name the host; one that names
        // another than this loopback server came through a foreign name.
        if (req.has_header("Host") && !hostAllowed(req.get_header_value("Host"))) {
            // The body may not have been read yet, and on a kept connection its bytes would be
            // taken for the next request.
            res.set_header("Connection", "close");
            sendError(res, 403,
                      "this server answers only requests for " + address() +
                          " (it listens on a loopback address)");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Statuses that httplib set itself come without a body: given one here.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request &req, httplib::Response &res) {
            // A body already there is a route's own message and is kept; the general text of
            // messageOf only fills empty ones.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            sendError(res, res.status, messageOf(req, res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // Turns whatever a route throws into a 500 with a JSON body. An exception_ptr can only be
    // examined by rethrowing it, and bad_alloc has to be caught before std::exception, its base
    // class, to get its own text.
    server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr failure) {
            std::string what = "unknown failure";
            try {
                if (failure) std::rethrow_exception(failure);
            } catch (const std::bad_alloc &) {
                what = "out of memory";
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            sendError(res, 500, "internal error: " + what);
        });
    // Installed once and checked at each request, so logRequests can be switched after
    // construction. req.path has no query string, so codes and values stay out of the log.
    server.set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        if (logRequests_)
            std::fprintf(stderr, "qtxfmt serve: %s %s %d\n", req.method.c_str(), req.path.c_str(),
                         res.status);
    });

    // Lets a client learn the bounds this server was built with. It reads only limits_ and so does
    // not wait for work_.
    server.Get("/api/limits", [this](const httplib::Request &, httplib::Response &res) {
        const nlohmann::json limits = {
            {"maxUploadBytes", limits_.maxUploadBytes},
            {"uploadDeadlineSeconds", limits_.uploadDeadline.count()},
            {"maxSheetRows", limits_.maxSheetRows},
            {"maxSheetTextBytes", limits_.maxSheetTextBytes},
            {"maxValues", kMaxValues},
        };
        sendJson(res, {200, limits.dump()});
    });

    server.Get("/api/format", [this](const httplib::Request &req, httplib::Response &res) {
        if (!req.has_param("code")) return sendError(res, 400, "missing code (?code=...)");
        FormatQuery query = formatQueryOf(req);
        std::string error;
        if (!rulesOf(req, query.rules, error)) return sendError(res, 400, error);
        // Taken after the parameters are checked, so a bad request is answered without waiting its
        // turn. The upload route shares this lock because both replies change process-wide state.
        // The answer goes out after the handler returns, so a slow client does not hold it.
        const std::lock_guard<std::mutex> turn(work_);
        sendJson(res, formatReply(query));
    });

    // Takes the body through a reader, so the parameters, the form check and the declared length
    // can refuse a request before any of it is read. Only then is the body collected, and last of
    // all handed to sheetReply.
    server.Post("/api/sheet", [this](const httplib::Request &req, httplib::Response &res,
                                     const httplib::ContentReader &read) {
        const std::string tooLarge = "the workbook is larger than " +
                                     mebibytes(limits_.maxUploadBytes) +
                                     " (the most a request may send)";
        SheetQuery query;
        query.maxRows = limits_.maxSheetRows;
        query.maxTextBytes = limits_.maxSheetTextBytes;
        if (req.has_param("locale")) query.locale = req.get_param_value("locale");
        // Refused before the body is read; the client is asked to close.
        const auto refuse = [&](int status, const std::string &message) {
            res.set_header("Connection", "close");
            sendError(res, status, message);
        };
        std::string error;
        if (!rulesOf(req, query.rules, error)) return refuse(400, error);
        // A form wraps the file in boundaries and part headers, so its body would not be the bytes
        // of a workbook.
        if (req.is_multipart_form_data())
            return refuse(415, "send the workbook itself as the request body, not as a form");
        const auto length = contentLength(req);
        // A body of exactly the bound is allowed. Without a usable length the request goes on, and
        // the receiver below counts the bytes instead.
        if (length && *length > limits_.maxUploadBytes) return refuse(413, tooLarge);

        std::string bytes;
        std::size_t passedOver = 0;  // bytes past the bound, read and dropped
        // Stopping the receiver makes read return false, just as a broken connection does; this
        // flag tells the two apart.
        bool late = false;
        const auto start = std::chrono::steady_clock::now();
        const bool received = read([&](const char *data, std::size_t size) {
            // Checked only when data arrives, so a client that falls silent is ended by the read
            // timeout instead. The steady clock is unaffected by changes to the system time.
            if (std::chrono::steady_clock::now() - start > limits_.uploadDeadline) {
                late = true;
                return false;
            }
            // A body without a length that passes the bound is read on (up
            // to as much again) and dropped, so that the client, still
            // sending, gets the answer rather than a broken connection.
            if (passedOver != 0 || size > limits_.maxUploadBytes - bytes.size()) {
                // Once this is not 0, every later chunk comes here too, although bytes is empty
                // again and would seem to have room. With a bound of 64 MiB and 64 MiB held, one
                // more byte sets it to 1 and drops what was held.
                passedOver += size;
                bytes.clear();
                // clear() alone keeps the capacity; this asks for the memory back while the rest
                // of the body is passed over.
                bytes.shrink_to_fit();
                // At most the bound is held and as much again passed over, which matches the
                // payload limit of twice maxUploadBytes set in the constructor.
                return passedOver <= limits_.maxUploadBytes;
            }
            bytes.append(data, size);
            return true;
        });
        const bool large = passedOver != 0;
        // The order of these checks picks the message: a body over the bound or a late one can
        // also leave received false, so the general 400 comes last.
        if (large) return refuse(413, tooLarge);
        if (late && !large)
            return refuse(408, "the workbook did not arrive within " +
                                   std::to_string(limits_.uploadDeadline.count()) + " s");
        if (!received) return refuse(400, "the request body could not be read");
        // Taken only once the whole upload is in, so a slow sender does not keep other requests
        // waiting.
        const std::lock_guard<std::mutex> turn(work_);
        sendJson(res, sheetReply(std::move(bytes), query));
    });

    // Registered last because routes are tried in the order they were added: placed earlier, this
    // pattern would catch the GET requests of the API as well.
    server.Get(".*", [](const httplib::Request &req, httplib::Response &res) {
        const PageFile *file = pageFile(req.path);
        if (!file) return sendError(res, 404, messageOf(req, 404));
        // A browser may keep the file but has to ask again before using it, so a newer build's
        // page is not hidden by an old copy.
        res.set_header("Cache-Control", "no-cache");
        res.set_content(file->bytes.data(), file->bytes.size(), std::string(file->type));
    });
}

// Paths must match exactly, apart from "/index.html", which stands for "/". The result points into
// the built-in table, so the caller does not own it.
const PageFile *pageFile(std::string_view path) {
    if (path == "/index.html") path = "/";
    for (std::size_t i = 0; i < kPageFileCount; ++i)
        if (kPageFiles[i].path == path) return &kPageFiles[i];
    return nullptr;
}

}  // namespace qtx::cli::serve
