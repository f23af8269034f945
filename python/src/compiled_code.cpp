// A compiled format code and its options; see compiled_code.h.
#include "python/src/compiled_code.h"

#include <cstdlib>
#include <vector>

#include "cli/args.h"
#include "notation/notation.h"
#include "python/src/settings.h"
#include "qtxch_store.h"
#include "qtxut_host.h"

namespace qtx::python {

namespace {

// FMTFormatNumber writes at most 255 characters and a terminator.
constexpr uint32_t kNumberRoom = 256;

// The text store grows by one text item per value; after this many values it
// starts afresh, as the command does.
constexpr std::size_t kValuesPerTextStore = 65536;

// Takes the offset in quarter hours and splits its magnitude, so the sign is written once: -14
// gives 14 / 4 = 3 hours and 2 * 15 = 30 minutes, "-03:30". Zero gives "+00:00".
std::string zoneText(int32_t quarters) {
    const char sign = quarters < 0 ? '-' : '+';
    const int32_t magnitude = quarters < 0 ? -quarters : quarters;
    const int32_t hours = magnitude / 4;
    const int32_t minutes = (magnitude % 4) * 15;
    std::string text(1, sign);
    text += static_cast<char>('0' + hours / 10);
    text += static_cast<char>('0' + hours % 10);
    text += ':';
    text += static_cast<char>('0' + minutes / 10);
    text += static_cast<char>('0' + minutes % 10);
    return text;
}

// Appends 16-bit text as UTF-8; ASCII, the usual case, a byte a unit.
void appendUtf8Of(const FMTWCHAR *text, uint32_t length, std::string &out) {
    // The leading ASCII run is counted first so that the string grows once for it; the converter
    // gets only what starts at the first other unit.
    uint32_t ascii = 0;
    while (ascii < length && text[ascii] < 0x80) ++ascii;
    const std::size_t start = out.size();
    out.resize(start + ascii);
    char *to = &out[start];
    for (uint32_t k = 0; k < ascii; ++k) to[k] = static_cast<char>(text[k]);
    if (ascii < length) notation::utf16ToUtf8(text + ascii, length - ascii, out);
}

}  // namespace

// The zone is read on the first call and kept for the life of the process, so that call has to
// come before anything sets another zone.
const std::string &zoneAtStart() {
    static const std::string zone = zoneText(UTGetTimezone());
    return zone;
}

CompiledCode::CompiledCode(std::string code, CodeOptions options)
    : code_(std::move(code)), options_(std::move(options)) {
    const std::string &zone = options_.zone.empty() ? zoneAtStart() : options_.zone;
    settingsKey_ = options_.locale + '\n' + zone;
    {
        ExclusiveSettings settings;
        configure(session_);
        settings.settled(settingsKey_);
    }
    const auto rules = notation::rulesNamed(options_.rules);
    if (!rules) throw OptionError("unknown rules '" + options_.rules + "' (display, library)");
    rules_.rules = *rules;
    session_.useDisplayRules(rules_);
    store_ = CHStoreCreate();
    cache_ = UTCacheCreate();
    const auto compiled = notation::compileNotation(store_, code_, rules_);
    if (!compiled.ok) {
        UTCacheDestroy(cache_);
        CHStoreDestroy(store_);
        throw CodeError(compiled.error);
    }
    compiled_ = compiled.format;
    // A code that names its locale ([$-407]) shows that locale's month and
    // day names: its words are this code's process settings from now on.
    if (!compiled_.localeTag.empty() && compiled_.localeTag != options_.locale) {
        formatLocale_ = std::string(compiled_.localeTag);
        settingsKey_ = formatLocale_ + '\n' + zone;
        ExclusiveSettings settings;
        configure(session_);
        settings.settled(settingsKey_);
    }
}

// textStore_ is still null if no text was ever formatted.
CompiledCode::~CompiledCode() {
    CHStoreDestroy(textStore_);
    UTCacheDestroy(cache_);
    CHStoreDestroy(store_);
}

// The command's own option handling, so locale, date system, zone and ISO
// mean here what they mean on its command line.
void CompiledCode::configure(cli::Session &session) const {
    std::vector<std::string> argv = {
        "--locale",      options_.locale,
        "--date-system", options_.dateSystem,
        "--tz",          options_.zone.empty() ? zoneAtStart() : options_.zone};
    if (options_.iso) argv.push_back("--iso");
    cli::Arguments args;
    std::string error;
    if (!args.parse(argv, {QTX_CLI_SESSION_OPTIONS}, error) || !session.configure(args, error))
        throw OptionError(error);
    if (options_.rules != "library") session.useDayPeriods();
    if (!formatLocale_.empty()) session.useFormatLocale(formatLocale_);
}

// Rewrites session_, which appendNumber and serialOf read, so no other thread may be using this
// object meanwhile.
void CompiledCode::applyProcessSettings() { configure(session_); }

// Declared with the settings, which know a code only by name.
SettingsScope::SettingsScope(CompiledCode &code)
    : SettingsScope(code.settingsKey(), [&code] { code.applyProcessSettings(); }) {}

// Both buffers are on the stack, so concurrent calls share only what they read and the cache.
void CompiledCode::appendNumber(double value, std::string &out, uint32_t &attribute) const {
    FMTWCHAR text[kNumberRoom];
    FMTWCHAR work[kNumberRoom];
    uint32_t userValue = 0;
    attribute = 0;
    const cli::DateSystem &dates = session_.dates();
    const notation::FormatInput in = notation::formatInputFor(compiled_, value);
    const uint32_t length = FMTFormatNumber(
        nullptr, store_, text, kNumberRoom, in.formatId, in.value, dates.base, dates.flags,
        compiled_.numberFlags, &attribute, &userValue, cache_, work, 0, session_.options());
    // Caps the length at 255 units, leaving out the terminator's place.
    appendUtf8Of(text, length < kNumberRoom ? length : kNumberRoom - 1, out);
}

void CompiledCode::prepareTextStore() {
    CHStoreDestroy(textStore_);
    textStore_ = CHStoreCreate();
    textValues_ = 0;
    // The code compiled once already, so it compiles again.
    textTag_ = notation::compileNotation(textStore_, code_, rules_).format.textTag;
}

// Decoding happens before the lock, so invalid input returns false with out and the store
// untouched.
bool CompiledCode::appendText(std::string_view utf8, std::string &out) {
    std::u32string chars;
    std::size_t bad = 0;
    if (!notation::decodeUtf8(utf8, chars, bad)) return false;
    std::u16string units;
    for (char32_t c : chars) notation::appendUtf16(units, c);
    // The limit counts UTF-16 units, so a character beyond U+FFFF uses two.
    if (units.size() > FMTTEXT_ROOM) units.resize(FMTTEXT_ROOM);
    const auto count = static_cast<uint32_t>(units.size());

    std::lock_guard<std::mutex> lock(textMutex_);
    // Value 65537 is the first to go into a fresh store.
    if (!textStore_ || textValues_ == kValuesPerTextStore) prepareTextStore();
    ++textValues_;
    const uint32_t first =
        CHStoreAddText(textStore_, reinterpret_cast<const FMTWCHAR *>(units.data()), count);
    const FMTItem item{FMTITEM_TEXT, first, count, 0};
    const uint32_t valueId = CHStoreAddItem(textStore_, &item, FMT_NO_ITEM);
    std::vector<FMTWCHAR> result(FMTTEXT_ROOM);
    // Without a text section, tag and flags are both 0 and the value passes through unformatted.
    const bool apply = textTag_ != FMT_NO_ITEM;
    uint32_t length = FMTFormatText(nullptr, textStore_, result.data(), 0, apply ? textTag_ : 0,
                                    valueId, apply ? FMTTEXT_FORMAT : 0);
    // Keeps the read below within result, whatever length is reported.
    if (length > FMTTEXT_ROOM) length = FMTTEXT_ROOM;
    appendUtf8Of(result.data(), length, out);
    return true;
}

std::string CompiledCode::describe() const {
    return notation::describeRun(store_, compiled_.formatId);
}

}  // namespace qtx::python
