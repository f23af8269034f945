// Cell values to the text they show; see cell_text.h.
#include "sheet/cell_text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxut_host.h"
#include "sheet/builtin_formats.h"

namespace qtx::sheet {

namespace {

// FMTFormatNumber writes at most 255 characters and a terminator.
constexpr uint32_t kNumberRoom = 256;

// A text section's store gains a text and an item per value; it starts
// afresh every this many values.
constexpr std::size_t kValuesPerTextStore = 65536;

// A length of zero or less from UTGetWordString gives an empty string, so a word that cannot be
// fetched never reads the unset buffer.
std::string word(uint32_t id) {
    FMTWCHAR text[64];
    const int32_t length = UTGetWordString(id, text, 64, 0);
    std::string out;
    notation::utf16ToUtf8(text, length > 0 ? static_cast<std::size_t>(length) : 0, out);
    return out;
}

// "unsupported: fractional seconds at 9" -> "fractional seconds".
std::string reasonOf(const notation::NotationError &error) {
    constexpr std::string_view kUnsupported = "unsupported: ";
    // Only the prefix is cut, and message is used rather than describe(). An error without the
    // prefix keeps its whole description.
    if (error.message.compare(0, kUnsupported.size(), kUnsupported) == 0)
        return error.message.substr(kUnsupported.size());
    return error.describe();
}

// UTF-16 to UTF-8, with ASCII (the most of number texts) narrowed in one
// pass and appended at once. Requires length <= kNumberRoom.
void appendUtf8(const FMTWCHAR *text, uint32_t length, std::string &out) {
    // narrow holds kNumberRoom characters, so a longer run would write past it; appendNumber
    // clamps its length to 255 before calling.
    assert(length <= kNumberRoom);
    char narrow[kNumberRoom];
    uint32_t ascii = 0;
    // Stops at the first unit outside ASCII: for "12 €" three characters are narrowed here and the
    // one remaining unit goes through utf16ToUtf8 below.
    for (; ascii < length && text[ascii] < 0x80; ++ascii)
        narrow[ascii] = static_cast<char>(text[ascii]);
    out.append(narrow, ascii);
    if (ascii < length) notation::utf16ToUtf8(text + ascii, length - ascii, out);
}

}  // namespace

// The text section of one format code in a store of its own, where each
// value becomes a text item that FMTFormatText reads.
class TextSection {
  public:
    // store_ is still null here, so the first restart() creates a store without destroying one.
    explicit TextSection(std::string code) : code_(std::move(code)) { restart(); }
    ~TextSection() { CHStoreDestroy(store_); }
    TextSection(const TextSection &) = delete;
    TextSection &operator=(const TextSection &) = delete;

    // False when the code did not compile or has no text section; TextScratch::text then shows the
    // value unchanged.
    bool ready() const { return tag_ != FMT_NO_ITEM; }

    void apply(std::string_view utf8, std::string &out) {
        // Dropping the whole store is possible because no result refers to it: each call copies
        // its text into out before returning.
        if (used_ == kValuesPerTextStore) restart();
        ++used_;
        units_.clear();
        std::u32string chars;
        std::size_t bad = 0;
        if (!notation::decodeUtf8(utf8, chars, bad)) {
            out.assign(utf8);  // expat hands out UTF-8 only; kept as it is
            return;
        }
        for (char32_t c : chars) notation::appendUtf16(units_, c);
        // Longer text is cut to FMTTEXT_ROOM UTF-16 units, the same room result_ has for the
        // formatted text.
        if (units_.size() > FMTTEXT_ROOM) units_.resize(FMTTEXT_ROOM);
        const auto count = static_cast<uint32_t>(units_.size());
        // The characters go in first because the item below names them by their start and count in
        // the store.
        const uint32_t first =
            CHStoreAddText(store_, reinterpret_cast<const FMTWCHAR *>(units_.data()), count);
        const FMTItem item{FMTITEM_TEXT, first, count, 0};
        const uint32_t valueId = CHStoreAddItem(store_, &item, FMT_NO_ITEM);
        uint32_t length = FMTFormatText(nullptr, store_, result_, 0, tag_, valueId, FMTTEXT_FORMAT);
        // Keeps the conversion below within result_ should the reported length exceed its room.
        if (length > FMTTEXT_ROOM) length = FMTTEXT_ROOM;
        out.clear();
        notation::utf16ToUtf8(result_, length, out);
    }

  private:
    // tag_ is an item of the store it was compiled into, so a new store always needs the code
    // compiled again before apply() can use it.
    void restart() {
        if (store_) CHStoreDestroy(store_);
        store_ = CHStoreCreate();
        used_ = 0;
        const auto compiled = notation::compileNotation(store_, code_);
        tag_ = compiled.ok ? compiled.format.textTag : FMT_NO_ITEM;
    }

    std::string code_;
    CHHANDLE store_ = nullptr;
    uint32_t tag_ = FMT_NO_ITEM;
    std::size_t used_ = 0;
    std::u16string units_;
    FMTWCHAR result_[FMTTEXT_ROOM];
};

// Constructor and destructor are defined here because the map's unique_ptrs need the complete
// TextSection, which the header only declares.
TextScratch::TextScratch() = default;
TextScratch::~TextScratch() = default;

void TextScratch::text(const CellFormat &format, std::string_view utf8, std::string &out) {
    if (!format.hasTextSection) {
        out.assign(utf8);
        return;
    }
    // Sections are keyed by the format's address, so a scratch must be used only while the
    // CellText owning its formats lives: another workbook's format at a reused address would find
    // the old section.
    auto &section = sections_[&format];
    // A section that turns out not ready stays in the map too, so its code is not compiled again
    // for each cell.
    if (!section) section = std::make_unique<TextSection>(format.code);
    if (section->ready())
        section->apply(utf8, out);
    else
        out.assign(utf8);
}

void TextScratch::appendText(const CellFormat &format, std::string_view utf8, std::string &out) {
    if (!format.hasTextSection) {
        out += utf8;
        return;
    }
    // text() replaces its output, so it writes to shown_ first and what out already holds is kept.
    text(format, utf8, shown_);
    out += shown_;
}

CellText::CellText(Styles styles, const WorkbookOptions &options, DateBase dates)
    : dates_(dates),
      store_(CHStoreCreate()),
      cache_(UTCacheCreate()),
      options_(DAOptionsCreate()),
      notation_{
          options.libraryRules ? notation::Rules::Library : notation::Rules::Display,
          options.shortGeneral ? notation::GeneralWidth::Cell : notation::GeneralWidth::Full} {
    // The destructor does not run when a constructor throws, so the three handles made above are
    // released by hand before the throw.
    if (DAOptionsSetLocale(options_, options.locale.c_str()) != 0 ||
        UTSetLanguage(options.locale.c_str()) != 0) {
        DAOptionsDestroy(options_);
        UTCacheDestroy(cache_);
        CHStoreDestroy(store_);
        throw WorkbookError("", "unknown locale '" + options.locale + "'");
    }
    // This must come before the formats are compiled, since ids 14 and 22 take shortDate_. If the
    // locale's code cannot be had, "m/d/yyyy" stays.
    char shortDate[32];
    if (DALocaleShortDateCode(options.locale.c_str(), shortDate, sizeof shortDate) == 0)
        shortDate_ = shortDate;
    if (notation_.rules == notation::Rules::Display) {
        // AM/PM in the locale's day periods, and its long date and time for [$-F800], [$-F400].
        DAOptionsSetLocaleWithDayPeriods(options_, options.locale.c_str());
        char code[128];
        if (DALocaleLongDateCode(options.locale.c_str(), code, sizeof code) == 0)
            notation_.longDateCode = code;
        if (DALocaleLongTimeCode(options.locale.c_str(), code, sizeof code) == 0)
            notation_.longTimeCode = code;
    }
    if (options.iso) DAOptionsSetU32(options_, FMTOPT_ISO8601, 1);
    if (options.timezoneQuarters) UTSetTimezone(*options.timezoneQuarters);
    // A workbook without cell formats gets one of id 0, so style 0 can still be looked up.
    if (styles.cellFormats.empty()) styles.cellFormats.push_back(0);
    // Every format is compiled now, so that formatting only reads the store.
    styleFormats_.reserve(styles.cellFormats.size());
    // Styles with the same numFmtId share one CellFormat: ids 0, 14, 14 give three pointers to two
    // formats.
    for (uint32_t numFmtId : styles.cellFormats)
        styleFormats_.push_back(&compile(numFmtId, styles));
    // The words are fetched after UTSetLanguage has set the locale's language.
    trueWord_ = word(FMTWORD_TRUE);
    falseWord_ = word(FMTWORD_FALSE);
}

CellText::~CellText() {
    DAOptionsDestroy(options_);
    UTCacheDestroy(cache_);
    CHStoreDestroy(store_);
}

const CellFormat &CellText::compile(uint32_t numFmtId, const Styles &styles) {
    // The map owns each format through a unique_ptr, so the addresses kept in styleFormats_,
    // reported_ and TextScratch stay valid as it grows.
    auto &format = formats_[numFmtId];
    if (format) return *format;
    format = std::make_unique<CellFormat>();
    // A code from the workbook wins over the built-in one, even for a built-in id.
    const auto custom = styles.codes.find(numFmtId);
    format->code = custom != styles.codes.end()
                       ? custom->second
                       : localBuiltinFormatCode(numFmtId, shortDate_,
                                                notation_.rules == notation::Rules::Display);
    // General, and a refused code shown as General, carry the rules too.
    format->compiled.numberFlags = notation::generalNumberFlags(notation_);
    if (format->code != "General") {
        const auto result = notation::compileNotation(store_, format->code, notation_);
        if (result.ok) {
            // Replaces the whole compiled format, including the General number flags set above.
            format->compiled = result.format;
            format->hasTextSection = result.format.textTag != FMT_NO_ITEM;

        } else {
            // compiled keeps its General defaults, while code keeps the refused text for the
            // notice.
            format->refusal = reasonOf(result.error);
        }
    }
    return *format;
}

// Changes reported_ and sheetsWithValueNotice_ without a lock, so unlike number() it must not run
// on several threads at once.
void CellText::report(const FormatUse &use, const std::string &sheet) {
    if (!use.format) {
        for (const auto &done : sheetsWithValueNotice_)
            if (done == sheet) return;
        // Recorded even when no handler is set, so a handler installed later does not hear of this
        // sheet.
        sheetsWithValueNotice_.push_back(sheet);
        if (valueNotice_) valueNotice_({sheet, cellName(use.row, use.column), use.value});
        return;
    }
    // Compared by address: two ids with the same refused code are two formats and are reported
    // separately.
    for (const CellFormat *done : reported_)
        if (done == use.format) return;
    reported_.push_back(use.format);
    if (notice_)
        notice_({sheet, cellName(use.row, use.column), use.format->code, use.format->refusal});
}

bool parseStoredNumber(std::string_view text, double &value) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // std::from_chars takes no leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12abc" stops after two characters and is refused.
    if (at != text.data() + text.size()) return false;
    if (error == std::errc()) return true;
    if (error != std::errc::result_out_of_range) return false;
    // Which way it left the range: strtod says (its HUGE_VAL or a tiny value).
    const std::string copy(text);
    // strtod needs the terminated copy, as a string_view has no end mark. For "1e400" it gives
    // HUGE_VAL, for "1e-400" zero or a tiny value.
    char *end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // strtod follows the C locale's decimal point and may stop early at a '.'; the sign then picks
    // the infinity.
    if (end != copy.c_str() + copy.size()) value = copy.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
}

void CellText::appendNumber(const CellFormat &format, double value, std::string &out) const {
    if (!std::isfinite(value)) {
        out += kNotFiniteText;
        return;
    }
    // Both buffers are local to the call, so concurrent calls do not share them.
    FMTWCHAR result[kNumberRoom];
    FMTWCHAR work[kNumberRoom];
    uint32_t attribute = 0;
    uint32_t userValue = 0;
    // A scaled section chosen by a condition has a run of its own (see formatInputFor).
    const notation::FormatInput in = notation::formatInputFor(format.compiled, value);
    uint32_t length = FMTFormatNumber(nullptr, store_, result, kNumberRoom, in.formatId, in.value,
                                      dates_.base, dates_.flags, format.compiled.numberFlags,
                                      &attribute, &userValue, cache_, work, 0, options_);
    // Leaves at most 255 units, which keeps appendUtf8 within result and its own buffer.
    if (length >= kNumberRoom) length = kNumberRoom - 1;
    appendUtf8(result, length, out);
}

}  // namespace qtx::sheet
