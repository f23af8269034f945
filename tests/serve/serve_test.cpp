// qtxfmt serve's JSON API, asked through cpp-httplib's client of a server
// started in the test on a free loopback port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/serve/page_files.h"
#include "cli/serve/replies.h"
#include "cli/serve/site.h"

namespace {

using Json = nlohmann::json;
using qtx::cli::serve::Site;
using qtx::cli::serve::SiteLimits;

// Reads a committed workbook byte for byte; binary mode keeps the ZIP data unchanged. The stream
// is not checked, so a name that cannot be opened gives an empty string, which the server then
// answers as an empty request body.
std::string workbook(const std::string &name) {
    std::ifstream in(std::string(QTXFMT_SHEET_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Small bounds, so that the tests pass them quickly.
SiteLimits testLimits() {
    SiteLimits limits;
    // 1,048,576 bytes, the "1 MiB" that OversizedUploadsAreRefused looks for in the refusal, so
    // the two change together.
    limits.maxUploadBytes = std::size_t{1} << 20;
    // The deadline covers a whole upload, the read timeout below a single wait for bytes. With
    // both at one second, a body sent a byte every 200 ms keeps within the second and still breaks
    // the first.
    limits.uploadDeadline = std::chrono::seconds(1);
    limits.readTimeoutSeconds = 1;
    return limits;
}

// One server serves the whole suite: it is started before the first test and stopped after the
// last, so a test must leave it able to answer the next. The helpers open a client for each
// request, check the status and hand back the parsed body.
class Serve : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The tests
        // ask site_->port() for the number after bind() has succeeded.
        site_ = new Site(testLimits());
        std::string error;
        ASSERT_TRUE(site_->bind("127.0.0.1", 0, error)) << error;
        // serve() keeps its thread busy until stop() is called, so it gets one of its own and the
        // tests run on the main thread.
        listener_ = new std::thread([] { site_->serve(); });
        // The new thread needs a moment before it accepts requests. This waits in steps of 10 ms,
        // at most 500 of them, so about 5 seconds before the assertion below gives up.
        for (int i = 0; i < 500 && !site_->running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(site_->running());
    }
    static void TearDownTestSuite() {
        // The order matters: join() would wait for as long as serve() runs, so stop() comes first,
        // and the Site is deleted last because the thread uses it until it ends.
        site_->stop();
        listener_->join();
        delete listener_;
        delete site_;
    }

    // Gives a client of its own to each caller, so no connection is shared between tests or
    // threads. Its 10 second read timeout is well above the server's one second bounds, so the
    // server's answer comes before the client gives up.
    static httplib::Client client() {
        httplib::Client client("127.0.0.1", site_->port());
        client.set_read_timeout(10, 0);
        return client;
    }

    // GET /api/format with the query; the status and the parsed body.
    static Json format(const httplib::Params &query, int expectedStatus) {
        // Params is a multimap that keeps equal keys in the order they were added, so several
        // "value" entries reach the server in order and results[i] belongs to the i-th value.
        auto reply = client().Get("/api/format", query, httplib::Headers{});
        // ASSERT macros only work in functions that return void, so a missing reply is recorded
        // with EXPECT and a null Json is returned instead of reading through an empty result.
        EXPECT_TRUE(reply) << httplib::to_string(reply.error());
        if (!reply) return Json();
        EXPECT_EQ(reply->status, expectedStatus) << reply->body;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json");
        return Json::parse(reply->body);
    }

    // Posts the bytes as the raw request body, with no form encoding and no query, so the default
    // rules apply. As in format(), a missing reply is recorded and gives a null Json.
    static Json sheet(const std::string &body, int expectedStatus) {
        auto reply = client().Post("/api/sheet", body, "application/octet-stream");
        EXPECT_TRUE(reply) << httplib::to_string(reply.error());
        if (!reply) return Json();
        EXPECT_EQ(reply->status, expectedStatus) << reply->body;
        return Json::parse(reply->body);
    }

    // Static because SetUpTestSuite runs without a fixture object, while gtest builds a new
    // fixture for each test; the server has to outlive them all.
    static Site *site_;
    static std::thread *listener_;
};

Site *Serve::site_ = nullptr;
std::thread *Serve::listener_ = nullptr;

// In each case texts and colours run parallel to the "value" entries of the query. A nullptr
// colour is JSON null, which the reply gives when the section used names no colour.
TEST_F(Serve, FormatsValuesAsTheNumberCommandDoes) {
    struct Case {
        httplib::Params query;
        std::vector<std::string> texts;
        std::vector<Json> colours;
    };
    // Two of the numbers can be worked out by hand. 45352.5 is 2024-03-01 plus half a day, hence
    // 12:00. The same date counted from 1904 is 1462 days less: 45352 - 1462 = 43890.
    const Case cases[] = {
        {{{"code", "#,##0.00;[Red](#,##0.00)"}, {"value", "-1234.5"}, {"value", "1234.5"}},
         {"(1,234.50)", "1,234.50"},
         {"Red", nullptr}},
        {{{"code", "yyyy-mm-dd hh:mm"}, {"value", "2024-03-01T13:30"}, {"value", "45352.5"}},
         {"2024-03-01 13:30", "2024-03-01 12:00"},
         {nullptr, nullptr}},
        // Dates counted from 1904 give other serial values.
        {{{"code", "0"}, {"value", "2024-03-01"}, {"date-system", "1904"}}, {"43890"}, {nullptr}},
        {{{"code", "#,##0.00"}, {"value", "1234.5"}, {"locale", "de-DE"}}, {"1.234,50"}, {nullptr}},
        // Text goes through the code's text section.
        {{{"code", "0;-0;0;\"<\"@\">\""}, {"value", "abc"}}, {"<abc>"}, {nullptr}},
        {{{"code", "0;-0;0;[Magenta]@"}, {"value", "abc"}, {"value", "1"}},
         {"abc", "1"},
         {"Magenta", nullptr}},
        {{{"code", "[Blue]0;[Color10]-0"}, {"value", "1"}, {"value", "-1"}},
         {"1", "-1"},
         {"Blue", "Color10"}},
        // Display rules by default; the library's stored-format rules on request.
        {{{"code", "General"}, {"value", "123456700000"}}, {"1.23457E+11"}, {nullptr}},
        {{{"code", "General"}, {"value", "123456700000"}, {"rules", "library"}},
         {"123456700000"},
         {nullptr}},
        {{{"code", "s"}, {"value", "00:00:06"}}, {"6"}, {nullptr}},
        {{{"code", "s"}, {"value", "00:00:06"}, {"rules", "library"}}, {"06"}, {nullptr}},
    };
    for (const auto &c : cases) {
        const Json body = format(c.query, 200);
        // Asserted, not just expected, so that the loop below never indexes past the results.
        ASSERT_EQ(body["results"].size(), c.texts.size()) << body;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(body["results"][i]["text"], c.texts[i]) << body;
            EXPECT_EQ(body["results"][i]["colour"], c.colours[i]) << body;
        }
    }
    // Beside the colour's name the reply carries its value as "rgb", which the table above does
    // not look at.
    EXPECT_EQ(format({{"code", "[Red]0"}, {"value", "5"}}, 200)["results"][0]["rgb"], "#FF0000");
}

// A code that cannot be parsed fails the whole request with 400, and the reply gives the place as
// a position counted from 1.
TEST_F(Serve, BadCodesNameTheirPositionInCharacters) {
    struct Case {
        const char *code;
        const char *message;
        int position;
    };
    // In "0;0;0;0;0" the fourth semicolon, which opens a fifth section, is character 8. In
    // "#,##0.00;[Blu](0)" the first section takes 8 characters and the semicolon is the ninth, so
    // the bracket is at 10.
    const Case cases[] = {
        {"\"abc", "unclosed quote", 1},
        {"0;0;0;0;0", "too many sections", 8},
        {"#,##0.00;[Blu](0)", "unknown code [Blu]", 10},
        {"\xE2\x82\xAC[", "unclosed '['", 2},  // "€[": two characters, four bytes
    };
    for (const auto &c : cases) {
        const Json body = format({{"code", c.code}, {"value", "1"}}, 400);
        // Only a part of the message is looked for, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(body["error"].get<std::string>().find(c.message), std::string::npos) << body;
        EXPECT_EQ(body["position"], c.position) << c.code;
        EXPECT_FALSE(body.contains("results"));
    }
}

TEST_F(Serve, BadValuesAreReportedInTheirRowAndTheOthersStillShown) {
    // The status is 200 although two of the three values are bad: the code itself is good, and
    // each fault is told in its own row. 2023 is no leap year, so its 29 February does not exist.
    const Json body = format(
        {{"code", "0.0"}, {"value", "2023-02-29"}, {"value", "\xFF\xFE"}, {"value", "1.25"}}, 200);
    const Json &rows = body["results"];
    ASSERT_EQ(rows.size(), 3u);
    // A failed row keeps its place with a null text, so row numbers still match the values as
    // sent.
    EXPECT_EQ(rows[0]["text"], nullptr);
    EXPECT_EQ(rows[0]["error"], "no such date: '2023-02-29'");
    EXPECT_EQ(rows[1]["text"], nullptr);
    EXPECT_NE(rows[1]["error"].get<std::string>().find("not UTF-8"), std::string::npos);
    // The value as sent is not UTF-8: it is echoed with replacement characters.
    EXPECT_EQ(rows[1]["value"], "\xEF\xBF\xBD\xEF\xBF\xBD");
    // 1.25 is exact in binary, so this is a true halfway case, and it goes up to 1.3 where
    // rounding to even would give 1.2.
    EXPECT_EQ(rows[2]["text"], "1.3");
}

TEST_F(Serve, TextWithQuotesControlsAndNonAsciiComesBackAsSent) {
    // Holds what JSON must escape (quote, backslash, control characters) and what it may leave
    // alone (an accented letter, U+2028, a closing script tag). The space after \x01 also ends
    // that escape: c, a and f are hex digits and would otherwise be read into it.
    const std::string value = "say \"hi\"\\ \n\t\x01 caf\xC3\xA9 \xE2\x80\xA8 </script>";
    // Asked through the client directly because the raw body is examined before it is parsed, and
    // format() returns only the parsed one.
    auto reply = client().Get("/api/format", httplib::Params{{"code", "@"}, {"value", value}}, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Escaped JSON: no raw control character in the body.
    for (char c : reply->body) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << reply->body;
    const Json body = Json::parse(reply->body);
    EXPECT_EQ(body["results"][0]["value"], value);
    EXPECT_EQ(body["results"][0]["text"], value);
}

TEST_F(Serve, BadRequestsAreJsonMessages) {
    struct Case {
        httplib::Params query;
        const char *message;
    };
    const Case cases[] = {
        {{{"value", "1"}}, "missing code"},
        {{{"code", "0"}, {"rules", "excel"}}, "unknown rules 'excel' (display, library)"},
        {{{"code", "0"}, {"locale", "xx-bogus"}}, "unknown locale 'xx-bogus'"},
        {{{"code", "0"}, {"date-system", "1999"}}, "unknown date system '1999'"},
    };
    for (const auto &c : cases) {
        const Json body = format(c.query, 400);
        EXPECT_NE(body["error"].get<std::string>().find(c.message), std::string::npos) << body;
    }
    // One value more than the bound allows. It goes straight to formatReply(), so the limit on the
    // length of a URL, tested below, does not come into it.
    std::vector<std::string> many(qtx::cli::serve::kMaxValues + 1, "1");
    qtx::cli::serve::FormatQuery query;
    query.code = "0";
    query.values = many;
    const auto reply = qtx::cli::serve::formatReply(query);
    EXPECT_EQ(reply.status, 400);
    EXPECT_NE(reply.body.find("too many values"), std::string::npos);

    struct Route {
        std::string path;
        int status;
        const char *message;
    };
    // These two do not reach the format handler's own checks: one path has no route and the other
    // is over the length bound. Both must still answer with the same JSON "error" field as the
    // API.
    const Route routes[] = {
        {"/no/such/page", 404, "no such page"},
        {"/api/format?code=" + std::string(9000, '0'), 414, "too long"},
    };
    for (const auto &route : routes) {
        auto got = client().Get(route.path.c_str());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, route.status);
        EXPECT_NE(Json::parse(got->body)["error"].get<std::string>().find(route.message),
                  std::string::npos)
            << got->body;
    }
}

// The Host header must be one of the loopback names with the server's own port; other requests get
// 403, even though they arrived over loopback.
TEST_F(Serve, AnswersOnlyForItsOwnLoopbackNames) {
    const std::string port = std::to_string(site_->port());
    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, 200},    {"localhost:" + port, 200},
        {"LOCALHOST:" + port, 200},    {"[::1]:" + port, 200},
        {"evil.example:" + port, 403}, {"evil.example", 403},
        {"127.0.0.1:1" + port, 403},   {"127.0.0.1.evil.example:" + port, 403},
    };
    for (const auto &c : cases) {
        auto got = client().Get("/api/limits", {{"Host", c.host}});
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, c.status) << c.host;
        if (c.status != 200) {
            EXPECT_TRUE(Json::parse(got->body).contains("error"));
        }
    }
}

TEST_F(Serve, ServesThePageFromTheCommandWithASafetyPolicy) {
    auto page = client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    for (const char *id : {"id=\"code\"", "id=\"values\"", "id=\"output\"", "id=\"workbook\""})
        EXPECT_NE(page->body.find(id), std::string::npos) << id;
    // With default-src 'none' a browser loads no kind of resource that the policy does not name,
    // so a page that starts using a new kind needs its directive added.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
    // Nothing from another host: no URL with a scheme in the page's files.
    for (std::size_t i = 0; i < qtx::cli::serve::kPageFileCount; ++i) {
        const auto &file = qtx::cli::serve::kPageFiles[i];
        // A plain search for "http" finds both schemes, but also the word in a comment or text of
        // the page's files, which therefore has to stay out of them.
        EXPECT_EQ(file.bytes.find("http"), std::string_view::npos) << file.path;
        auto got = client().Get(std::string(file.path).c_str());
        ASSERT_TRUE(got);
        // What is served must equal the built-in bytes exactly, with nothing rewritten on the way.
        EXPECT_EQ(got->body, file.bytes);
    }
}

TEST_F(Serve, RequestsOnManyThreadsKeepTheirOwnLocale) {
    const char *locales[] = {"en-US", "de-DE", "fr-CH", "sv-SE"};
    std::vector<std::thread> threads;
    // Each thread appends to its own vector only, so no lock is needed, and the main thread reads
    // them after the joins.
    std::vector<std::string> seen[4];
    // Four threads send 25 requests each with a locale of their own. The lambda takes t by value,
    // because the loop goes on changing t while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const httplib::Params query = {
                    {"code", "#,##0.00"}, {"value", "1234.5"}, {"locale", locales[t]}};
                auto got = client().Get("/api/format", query, httplib::Headers{});
                // A request without a reply is stored as an empty string, which then differs from
                // the expected text and fails the test from the main thread.
                seen[t].push_back(got ? Json::parse(got->body)["results"][0]["text"] : "");
            }
        });
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) {
        // The expected text comes from the same request sent alone, so the test does not fix each
        // locale's separators, only that other threads have no effect on them.
        const Json alone =
            format({{"code", "#,##0.00"}, {"value", "1234.5"}, {"locale", locales[t]}}, 200);
        for (const auto &text : seen[t]) EXPECT_EQ(text, alone["results"][0]["text"]) << locales[t];
    }
}

#ifdef QTXFMT_WITH_SHEET

TEST_F(Serve, ShowsTheRowsOfEverySheet) {
    const Json body = sheet(workbook("formats.xlsx"), 200);
    ASSERT_EQ(body["sheets"].size(), 2u);
    EXPECT_EQ(body["sheets"][0]["name"], "Formats");
    EXPECT_EQ(body["sheets"][1]["name"], "Builtins");
    const Json &rows = body["sheets"][0]["rows"];
    EXPECT_EQ(rows[0][0], "code");
    EXPECT_EQ(rows[3][0], "0.00");
    EXPECT_EQ(rows[3][1], "1234.57");
    EXPECT_EQ(body["sheets"][0]["truncated"], false);

    // Day 0 of the 1900 calendar as spreadsheets show it, and as the
    // library's rules do.
    EXPECT_EQ(rows[22][0], "[$-409]m/d/yyyy");
    EXPECT_EQ(rows[22][3], "1/0/1900");
    auto library = client().Post("/api/sheet?rules=library", workbook("formats.xlsx"),
                                 "application/octet-stream");
    ASSERT_TRUE(library);
    EXPECT_EQ(Json::parse(library->body)["sheets"][0]["rows"][22][3], "12/31/1899");
    // Asked again after the request with library rules, the default must give the same body as at
    // first: the rules belong to one request and do not stick to the server.
    EXPECT_EQ(sheet(workbook("formats.xlsx"), 200), body);

    // Whatever kind the reader reads, known by its first bytes.
    EXPECT_EQ(sheet(workbook("kinds/formats.ods"), 200)["sheets"][0]["rows"][3], rows[3]);

    // At most maxRows rows of a sheet.
    qtx::cli::serve::SheetQuery query;
    // The row and text bounds are set on a SheetQuery and tried on sheetReply() directly, without
    // the server.
    query.maxRows = 2;
    const Json cut = Json::parse(qtx::cli::serve::sheetReply(workbook("formats.xlsx"), query).body);
    EXPECT_EQ(cut["sheets"][0]["rows"].size(), 2u);
    EXPECT_EQ(cut["sheets"][0]["truncated"], true);
    // The row bound is raised again so that only the 64 bytes of text can cut the sheet. It stops
    // before the fourth row, and the same "truncated" flag tells of it.
    query.maxRows = 1000;
    query.maxTextBytes = 64;
    const Json small =
        Json::parse(qtx::cli::serve::sheetReply(workbook("formats.xlsx"), query).body);
    EXPECT_EQ(small["sheets"][0]["truncated"], true);
    EXPECT_LT(small["sheets"][0]["rows"].size(), 4u);
}

TEST_F(Serve, DamagedWorkbooksAreJsonMessages) {
    struct Case {
        std::string body;
        const char *message;
    };
    // A ZIP file's directory stands at its end, so the first half alone has lost it and is refused
    // as no workbook at all, not as one with a damaged part.
    std::string truncated = workbook("formats.xlsx");
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"", "request body is empty"},
        {workbook("notzip.xlsx"), "not a workbook"},
        {truncated, "not a workbook"},
        {workbook("truncated-xml.xlsx"), "malformed XML"},
        {workbook("bomb.xlsx"), "compression ratio"},
        {std::string(1000, '\0'), "not a workbook"},
    };
    for (const auto &c : cases) {
        const Json body = sheet(c.body, 400);
        EXPECT_NE(body["error"].get<std::string>().find(c.message), std::string::npos) << body;
    }
    // After all these refusals the same server still reads a good workbook.
    EXPECT_NE(sheet(workbook("formats.xlsx"), 200)["sheets"].size(), 0u);
}

#endif

// A raw connection that sends a request a piece at a time.
class Trickle {
  public:
    // Connects at once. A constructor returns nothing, so the outcome is kept for connected().
    explicit Trickle(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address go into the structure in network byte order, hence htons and htonl.
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            ::connect(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Trickle() { ::close(socket_); }
    bool connected() const { return connected_; }
    bool send(const std::string &bytes) {
        // True only when the whole piece was taken. MSG_NOSIGNAL turns a connection closed by the
        // server into a failed send; without it SIGPIPE would end the test program.
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // True once the server has sent something or closed the connection.
    bool answered() {
        // The timeout of 0 makes this a look, not a wait. A closed connection also counts as
        // readable, so the sending loop ends in that case too.
        pollfd ready{socket_, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 1;
    }
    // The server's answer: its head and as many bytes as its Content-Length
    // says (or what came until the server closed the connection).
    std::string answer() {
        std::string got;
        char piece[4096];
        ssize_t n = 0;
        while ((n = ::recv(socket_, piece, sizeof piece, 0)) > 0) {
            got.append(piece, static_cast<std::size_t>(n));
            // Searched in all that has come so far, because the head may be split between two
            // reads. With the blank line at offset 100 and "Content-Length: 20", the answer is
            // complete at 100 + 4 + 20 = 124 bytes. The 16 is the length of "Content-Length: ",
            // and length < head keeps a match in the body from counting.
            const std::size_t head = got.find("\r\n\r\n");
            const std::size_t length = got.find("Content-Length: ");
            if (head != std::string::npos && length != std::string::npos && length < head &&
                got.size() >= head + 4 + std::stoul(got.substr(length + 16)))
                break;
        }
        return got;
    }

  private:
    int socket_;
    bool connected_ = false;
};

TEST_F(Serve, OversizedUploadsAreRefused) {
    const std::size_t limit = testLimits().maxUploadBytes;
    const std::string host = "Host: 127.0.0.1:" + std::to_string(site_->port()) + "\r\n";
    // With a length: refused before the body is read.
    Trickle declared(site_->port());
    // Declares 1,048,577 bytes and sends none of them, so a 413 can only come from the declared
    // length.
    ASSERT_TRUE(declared.send("POST /api/sheet HTTP/1.1\r\n" + host +
                              "Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n"));
    const std::string answer = declared.answer();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find("larger than 1 MiB"), std::string::npos) << answer;
    // Without one (chunked): refused once the bytes pass the bound.
    std::size_t sent = 0;
    auto chunked = client().Post(
        "/api/sheet",
        [&](std::size_t, httplib::DataSink &sink) {
            const std::string piece(64 * 1024, 'x');
            // Stops after one and a half times the bound: 24 pieces of 64 KiB. The sixteenth
            // reaches the bound exactly and the seventeenth passes it, so the server has had too
            // much before the sender is done.
            if (sent >= limit + limit / 2) {
                sink.done();
                return true;
            }
            sent += piece.size();
            return sink.write(piece.data(), piece.size());
        },
        "application/octet-stream");
    ASSERT_TRUE(chunked) << httplib::to_string(chunked.error());
    EXPECT_EQ(chunked->status, 413);
    EXPECT_NE(Json::parse(chunked->body)["error"].get<std::string>().find("larger than"),
              std::string::npos);
    // The server goes on answering.
    EXPECT_EQ(format({{"code", "0"}, {"value", "1"}}, 200)["results"][0]["text"], "1");
}

TEST_F(Serve, UploadsThatTakeTooLongAreCutOff) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(site_->port()) + "\r\n";
    Trickle slow(site_->port());
    ASSERT_TRUE(slow.connected());
    // Promises 1000 bytes. At five a second they would take 200 seconds, far past the deadline,
    // while the loop below gives up after 50 bytes, about 10 seconds.
    ASSERT_TRUE(slow.send("POST /api/sheet HTTP/1.1\r\n" + host + "Content-Length: 1000\r\n\r\n"));
    // A byte every 200 ms: each read is in time, the whole body is not.
    for (int i = 0; i < 50 && !slow.answered() && slow.send("x"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string answer = slow.answer();
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
    EXPECT_NE(answer.find("did not arrive within 1 s"), std::string::npos) << answer;

    // A body that stops arriving is cut by the read timeout.
    Trickle stalled(site_->port());
    // Two bytes and then silence. The answer is 400 where the slow upload got 408, so the two ways
    // of being late can be told apart.
    ASSERT_TRUE(
        stalled.send("POST /api/sheet HTTP/1.1\r\n" + host + "Content-Length: 1000\r\n\r\nxx"));
    const std::string cut = stalled.answer();
    EXPECT_EQ(cut.rfind("HTTP/1.1 400", 0), 0u) << cut;
}

TEST(ServeAddresses, LoopbackHostsAreKnown) {
    for (const char *host : {"127.0.0.1", "127.8.9.10", "::1", "localhost", "LocalHost"})
        EXPECT_TRUE(qtx::cli::serve::isLoopbackHost(host)) << host;
    for (const char *host : {"0.0.0.0", "10.0.0.1", "::", "128.0.0.1", "localhost.example", ""})
        EXPECT_FALSE(qtx::cli::serve::isLoopbackHost(host)) << host;
}

}  // namespace
