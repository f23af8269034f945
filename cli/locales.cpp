// qtxfmt locales [PREFIX...]: the locale tags --locale takes, each with a
// sample of its number and date formatting.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxut_host.h"

namespace qtx::cli {

namespace {

// Prints one line of samples for each wanted locale tag. The sample formats are compiled once into
// a store, and the same store, cache and options then serve every line: the options and the
// current language are switched to the tag before anything is formatted. Tags are taken by index
// and filtered by the prefixes; when none matches, the command reports bad input.
constexpr const char *kHelp =
    "usage: qtxfmt locales [PREFIX...]\n"
    "\n"
    "Lists the locale tags that --locale takes (every locale ICU has CLDR data\n"
    "for), or those that begin with one of the PREFIXes (de, zh-Hant), one per\n"
    "line with samples: #,##0.00 of 1234.5, the short date and the long date\n"
    "(dddd d mmmm yyyy) of 2024-03-01; then the locale's name in English.\n";

void printHelp() { std::printf("%s", kHelp); }

// The samples' formats and values (45352 is 2024-03-01 in the 1900 system).
constexpr const char *kSampleFormats[] = {"#,##0.00", "[ShortDate]", "dddd d mmmm yyyy"};
// Paired by index with kSampleFormats; both date formats show the same day.
constexpr double kSampleValues[] = {1234.5, 45352, 45352};
constexpr uint32_t kTextRoom = 256;
constexpr size_t kColumnWidth = 14;
constexpr size_t kNameColumn = 28;  // the long dates are of any width

// A prefix has to end where a subtag ends: "de" takes "de" and "de-AT" but not "del". The
// comparison respects case. A tag shorter than the prefix fails compare(), so the index after it
// stays in range.
bool wanted(const std::string &tag, const std::vector<std::string> &prefixes) {
    if (prefixes.empty()) return true;
    for (const auto &prefix : prefixes)
        if (tag.compare(0, prefix.size(), prefix) == 0 &&
            (tag.size() == prefix.size() || tag[prefix.size()] == '-'))
            return true;
    return false;
}

struct Samples {
    CHHANDLE store = CHStoreCreate();
    UTCACHE cache = UTCacheCreate();
    DAHANDLE options = DAOptionsCreate();
    std::vector<uint32_t> formats;

    ~Samples() {
        DAOptionsDestroy(options);
        UTCacheDestroy(cache);
        CHStoreDestroy(store);
    }

    // Keeps the format ids in the order of kSampleFormats, which writeLine relies on to pick each
    // value, and stops at the first code that does not compile.
    bool compile() {
        for (const char *code : kSampleFormats) {
            const auto compiled = notation::compileNotation(store, code);
            if (!compiled.ok) return false;
            formats.push_back(compiled.format.formatId);
        }
        return true;
    }

    // One line: the tag and its samples in columns.
    void writeLine(const std::string &tag, Output &out) {
        // Both are switched before anything is written, so a tag that either call refuses leaves
        // no partial line.
        if (DAOptionsSetLocale(options, tag.c_str()) != 0 || UTSetLanguage(tag.c_str()) != 0)
            return;
        out.write(tag);
        size_t width = tag.size();
        for (size_t i = 0; i < formats.size(); ++i) {
            // Pads the column before: after "de" come 12 spaces to reach 14, then the 2 that
            // separate columns even when a text is wider.
            for (; width < kColumnWidth; ++width) out.write(" ");
            out.write("  ");
            FMTWCHAR text[kTextRoom];
            FMTWCHAR work[kTextRoom];
            uint32_t attribute = 0;
            uint32_t userValue = 0;
            uint32_t length =
                FMTFormatNumber(nullptr, store, text, kTextRoom, formats[i], kSampleValues[i],
                                2415020, 1, 0, &attribute, &userValue, cache, work, 0, options);
            // Keeps the count within text when the result fills the room.
            if (length >= kTextRoom) length = kTextRoom - 1;
            out.writeUtf16(text, length);
            // Counted in UTF-16 units, not in terminal columns.
            width = length;
        }
        char name[256];
        if (DALocaleDisplayName(tag.c_str(), name, sizeof name) == 0) {
            for (; width < kNameColumn; ++width) out.write(" ");
            out.write("  ");
            out.write(name);
        }
        out.endLine();
    }
};

}  // namespace

int runLocales(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("locales", argv, {}, printHelp, args)) return *status;
    Samples samples;
    // The handles are tested first, so compile() runs only with a store.
    if (!samples.store || !samples.cache || !samples.options || !samples.compile()) {
        reportError("locales", "cannot set up the samples");
        return kExitOutputFailed;
    }
    Output out;
    const uint32_t count = DALocaleCount();
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        char tag[128];
        if (DALocaleTag(i, tag, sizeof tag) != 0 || !wanted(tag, args.positionals())) continue;
        samples.writeLine(tag, out);
        any = true;
    }
    // The loop leaves the language at the last tag listed, so it is put back to English.
    UTSetLanguage("en");
    if (!any) {
        reportError("locales", "no locale begins with the given prefixes");
        return out.finish(kExitBadInput);
    }
    return out.finish(kExitOk);
}

}  // namespace qtx::cli
