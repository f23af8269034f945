// compileNotation: text -> tokens -> section plans -> items written to the store.
#include "notation/notation.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "notation/lexer.h"
#include "notation/locale_ids.h"
#include "notation/sections.h"
#include "qtxch_store.h"

namespace qtx::notation {

namespace {

// A code without output: an empty section of a sectioned format shows
// nothing, instead of falling back to General as an empty run would.
constexpr uint32_t kBlankCode = 0x10E;

constexpr std::size_t kOperandBytes = 8;

// Bit 1 of the numberFlags of FMTFormatNumber: an exponent of one placeholder shows one digit.
constexpr uint32_t kShortExponentFlag = 0x2;

FMTItem itemOf(uint32_t type, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
    return FMTItem{type, a, b, c};
}

// The text a value shows when a format's sections all have conditions and
// none holds: what a spreadsheet shows in a cell too narrow for its text.
constexpr std::u16string_view kOverflowText = u"######";

// Collects the run in order, then writes it back to front so that each item
// can name the id of the one after it.
class RunWriter {
  public:
    explicit RunWriter(CHHANDLE store) : store_(store) {}

    bool condition(const ConditionPlan &plan) {
        uint8_t bytes[kOperandBytes];
        uint64_t bits = 0;
        std::memcpy(&bits, &plan.operand, sizeof bits);
        for (std::size_t k = 0; k < kOperandBytes; ++k)
            bytes[k] = static_cast<uint8_t>(bits >> (8 * k));  // little-endian
        const uint32_t dataId = CHStoreAddValueData(store_, bytes, kOperandBytes);
        if (dataId == FMT_NO_ITEM) return false;
        const uint32_t op = static_cast<uint32_t>(plan.comparison) | FMTCOND_INSTREAM;
        chain_.push_back(itemOf(FMTITEM_CONDITION, op, plan.keepSign ? FMTCOND_KEEPSIGN : 0,
                                sectionKey(plan.target)));
        chain_.push_back(itemOf(FMTITEM_VALUE, dataId, 0, FMTVAL_DOUBLE));
        return true;
    }

    void sectionStart(std::size_t body) {
        marks_.push_back({body, chain_.size()});
        chain_.push_back(itemOf(FMTITEM_SECTION, FMT_SECTION_KIND, sectionKey(body)));
    }

    // The items of one body and its end item: a section of the plan (after
    // its guard), a section after a minus sign, General or the overflow text.
    bool body(const FormatPlan &plan, std::size_t index) {
        if (index == kGeneralBody) {
            chain_.push_back(itemOf(FMTITEM_CODE, FC_GENERAL));
        } else if (index == kOverflowBody) {
            text(kOverflowText);
        } else if (index >= kMinusBody) {
            text(u"-");
            sectionItems(plan, index - kMinusBody);
        } else {
            if (const auto guard = sectionGuard(plan, index))
                if (!condition(*guard)) return false;
            sectionItems(plan, index);
        }
        chain_.push_back(itemOf(FMTITEM_END));
        return true;
    }

    // Writes the chain; ids_[k] is then the id of item k. False when the store refused an item.
    bool write() {
        ids_.assign(chain_.size(), FMT_NO_ITEM);
        uint32_t next = FMT_NO_ITEM;
        for (std::size_t k = chain_.size(); k-- > 0;) {
            next = CHStoreAddItem(store_, &chain_[k], next);
            if (next == FMT_NO_ITEM) return false;
            ids_[k] = next;
        }
        return true;
    }

    uint32_t firstId() const { return ids_.front(); }
    // The id of the section item that starts body index's own run.
    uint32_t sectionId(std::size_t body) const {
        for (const auto &mark : marks_)
            if (mark.body == body) return ids_[mark.chainIndex];
        return FMT_NO_ITEM;
    }

  private:
    void sectionItems(const FormatPlan &plan, std::size_t index) {
        const SectionPlan &section = plan.sections[index];
        for (const PlannedItem &item : section.items) {
            switch (item.kind) {
                case PlannedKind::Text:
                    text(item.text);
                    break;
                case PlannedKind::Code:
                    chain_.push_back(itemOf(FMTITEM_CODE, item.value));
                    break;
                case PlannedKind::Attribute:
                    chain_.push_back(itemOf(FMTITEM_ATTRIBUTE, 0, item.value));
                    break;
            }
        }
        // An empty section of a sectioned format shows nothing, where an empty run shows General.
        const bool sectioned = plan.sections.size() > 1 && !(plan.text && index == *plan.text);
        if (sectioned && !section.hasBody()) chain_.push_back(itemOf(FMTITEM_CODE, kBlankCode));
    }

    struct Mark {
        std::size_t body;
        std::size_t chainIndex;
    };

    void text(std::u16string_view chars) {
        const auto count = static_cast<uint32_t>(chars.size());
        const uint32_t first =
            CHStoreAddText(store_, reinterpret_cast<const FMTWCHAR *>(chars.data()), count);
        chain_.push_back(itemOf(FMTITEM_TEXT, first, count));
    }

    CHHANDLE store_;
    std::vector<FMTItem> chain_;
    std::vector<Mark> marks_;
    std::vector<uint32_t> ids_;
};

NotationResult failure(std::size_t position, std::string message) {
    NotationResult result;
    result.error = NotationError{position, std::move(message)};
    return result;
}

uint8_t routeSection(std::size_t body) {
    return body < kMaxSections ? static_cast<uint8_t>(body) : kNoSection;
}

// What the caller needs beside the run: flags, scales and the routes that
// formatIdForValue and valueForFormat follow as the run does.
void describeFormat(const FormatPlan &plan, const RunWriter &writer, CompiledFormat &format) {
    for (std::size_t i = 0; i < plan.numberSections; ++i) {
        const SectionPlan &section = plan.sections[i];
        if (section.shortExponent) format.numberFlags |= kShortExponentFlag;
        if (section.notationCodes) format.numberFlags |= FMTNUM_NOTATION_CODES;
        format.sectionScale[i] = static_cast<uint8_t>(section.scale);
        if (section.scale != 0) format.sectionFormatId[i] = writer.sectionId(i);
    }
    // At most four sections with a condition and one route for the values left over.
    assert(plan.conditions.size() <= kMaxRoutes);
    for (const ConditionPlan &condition : plan.conditions) {
        if (format.routeCount == kMaxRoutes) break;
        SectionRoute &route = format.routes[format.routeCount++];
        route.comparison = static_cast<uint32_t>(condition.comparison);
        route.operand = condition.operand;
        route.section = routeSection(condition.target);
        route.keepSign = condition.keepSign;
    }
    format.fallbackSection = routeSection(plan.fallback);
    for (const SectionPlan &section : plan.sections) {
        if (section.rules != Rules::Display || section.localeId == 0) continue;
        format.localeTag = tagOfLocaleId(section.localeId);
        break;
    }
}

NotationResult writePlan(CHHANDLE store, const FormatPlan &plan) {
    RunWriter writer(store);
    bool stored = true;
    for (const ConditionPlan &condition : plan.conditions)
        stored = stored && writer.condition(condition);
    stored = stored && writer.body(plan, plan.fallback);
    for (std::size_t index : plan.targets) {
        writer.sectionStart(index);
        stored = stored && writer.body(plan, index);
    }
    if (plan.text) {
        writer.sectionStart(*plan.text);
        stored = stored && writer.body(plan, *plan.text);
    }
    if (!stored) return failure(0, "the chunk store refused a condition operand");
    if (!writer.write()) return failure(0, "the chunk store refused an item");

    NotationResult result;
    result.ok = true;
    result.format.formatId = writer.firstId();
    describeFormat(plan, writer, result.format);
    if (plan.text) {
        CHStoreAddTag(store, writer.sectionId(*plan.text), FMT_CHANGE_FORMAT,
                      result.format.formatId);
        result.format.textTag = result.format.formatId;
        for (const PlannedItem &item : plan.sections[*plan.text].items)
            if (item.kind == PlannedKind::Attribute) result.format.textAttribute = item.value;
    }
    return result;
}

// The comparison of a condition item, as the library makes it.
bool holds(uint32_t comparison, double value, double operand) {
    switch (comparison) {
        case FMTCOND_LT:
            return value < operand;
        case FMTCOND_GT:
            return value > operand;
        case FMTCOND_EQ:
            return value == operand;
        case FMTCOND_LE:
            return value <= operand;
        case FMTCOND_GE:
            return value >= operand;
        case FMTCOND_NE:
            return !(value == operand);
        default:
            return false;
    }
}

struct Destination {
    uint8_t section = kNoSection;
    double value = 0.0;  // what the section receives
};

Destination destinationOf(const CompiledFormat &format, double value) {
    for (uint8_t k = 0; k < format.routeCount && k < kMaxRoutes; ++k) {
        const SectionRoute &route = format.routes[k];
        if (!holds(route.comparison, value, route.operand)) continue;
        return {route.section, route.keepSign || !(value < 0.0) ? value : -value};
    }
    return {format.fallbackSection, value};
}

// value / 1000^thousands, computed on its 15 significant decimal digits.
double scaledDown(double value, unsigned thousands) {
    if (thousands == 0 || !std::isfinite(value) || value == 0.0) return value;
    char text[48];
    const auto printed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    if (printed.ec != std::errc()) return value / std::pow(1000.0, thousands);
    char *e = std::find(text, printed.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), printed.ptr, exponent);
    exponent -= 3 * static_cast<int>(thousands);
    if (exponent < -400) return std::copysign(0.0, value);
    const auto rewritten = std::to_chars(e + 1, text + sizeof text, exponent);
    double result = 0.0;
    const auto parsed = std::from_chars(text, rewritten.ptr, result);
    if (parsed.ec != std::errc()) return value / std::pow(1000.0, thousands);
    return result;
}

}  // namespace

FormatInput formatInputFor(const CompiledFormat &format, double value) {
    const Destination to = destinationOf(format, value);
    if (to.section >= kMaxSections || format.sectionScale[to.section] == 0)
        return {format.formatId, value};
    return {format.sectionFormatId[to.section],
            scaledDown(to.value, format.sectionScale[to.section])};
}

uint32_t formatIdForValue(const CompiledFormat &format, double value) {
    return formatInputFor(format, value).formatId;
}

double valueForFormat(const CompiledFormat &format, double value) {
    return formatInputFor(format, value).value;
}

std::optional<Rules> rulesNamed(std::string_view name) {
    if (name == "display") return Rules::Display;
    if (name == "library") return Rules::Library;
    return std::nullopt;
}

const char *nameOfRules(Rules rules) { return rules == Rules::Display ? "display" : "library"; }

uint32_t generalNumberFlags(const NotationOptions &options) {
    if (options.rules != Rules::Display) return 0;
    return FMTNUM_DISPLAY_RULES | (options.general == GeneralWidth::Full ? FMTNUM_GENERAL_FULL : 0);
}

NotationResult compileNotation(CHHANDLE store, std::string_view utf8,
                               const NotationOptions &options) {
    if (!store) return failure(0, "no chunk store");
    const auto tooLong = [] {
        return failure(
            kMaxCodeCharacters + 1,
            "format code too long (at most " + std::to_string(kMaxCodeCharacters) + " characters)");
    };
    // A text of more bytes holds more characters (a UTF-8 character takes
    // at most four bytes): it is refused before it is decoded.
    if (utf8.size() > 4 * kMaxCodeCharacters) return tooLong();
    std::u32string text;
    std::size_t badIndex = 0;
    if (!decodeUtf8(utf8, text, badIndex)) return failure(badIndex + 1, "invalid UTF-8");
    if (text.size() > kMaxCodeCharacters) return tooLong();
    LexResult lexed = tokenize(text);
    if (lexed.error) return failure(lexed.error->position, lexed.error->message);
    FormatPlan plan;
    if (auto error = planFormat(lexed.tokens, options, plan))
        return failure(error->position, error->message);
    NotationResult result = writePlan(store, plan);
    if (result.ok) result.format.numberFlags |= generalNumberFlags(options);
    return result;
}

}  // namespace qtx::notation
