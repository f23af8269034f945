// compileNotation: text -> tokens -> section plans -> items written to the store.
#include "notation.h"

#include <cstring>

#include "lexer.h"
#include "qtxch_store.h"
#include "sections.h"
#include "unicode.h"

namespace qtx::notation {

namespace {

// A code without output: an empty section of a sectioned format shows
// nothing, instead of falling back to General as an empty run would.
constexpr uint32_t kBlankCode = 0x10E;

constexpr std::size_t kOperandBytes = 8;

FMTItem itemOf(uint32_t type, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) { return FMTItem{type, a, b, c}; }

// Collects the run in order, then writes it back to front so that each item
// can name the id of the one after it.
class RunWriter {
public:
    explicit RunWriter(CHHANDLE store) : store_(store) {}

    bool condition(const ConditionPlan &plan) {
        uint8_t bytes[kOperandBytes];
        uint64_t bits = 0;
        std::memcpy(&bits, &plan.operand, sizeof bits);
        // Shifting fixes the byte order whatever the host's: 1.0 (0x3FF0000000000000) is stored as
        // six zero bytes, then F0 3F.
        for (std::size_t k = 0; k < kOperandBytes; ++k) bytes[k] = static_cast<uint8_t>(bits >> (8 * k)); // little-endian
        const uint32_t dataId = CHStoreAddValueData(store_, bytes, kOperandBytes);
        if (dataId == FMT_NO_ITEM) return false;
        const uint32_t op = static_cast<uint32_t>(plan.comparison) | FMTCOND_INSTREAM;
        chain_.push_back(itemOf(FMTITEM_CONDITION, op, plan.keepSign ? FMTCOND_KEEPSIGN : 0, plan.key));
        // The operand's value item must directly follow its condition item, so the two are pushed
        // as a pair.
        chain_.push_back(itemOf(FMTITEM_VALUE, dataId, 0, FMTVAL_DOUBLE));
        return true;
    }

    void sectionStart(uint32_t key) {
        // Ids exist only after write(), so the section item's place in the chain is remembered
        // instead.
        marks_.push_back(chain_.size());
        chain_.push_back(itemOf(FMTITEM_SECTION, FMT_SECTION_KIND, key));
    }

    void body(const SectionPlan &section, bool blankWhenEmpty) {
        for (const PlannedItem &item : section.items) {
            switch (item.kind) {
            case PlannedKind::Text: {
                const auto *chars = reinterpret_cast<const FMTWCHAR *>(item.text.data());
                const auto count = static_cast<uint32_t>(item.text.size());
                chain_.push_back(itemOf(FMTITEM_TEXT, CHStoreAddText(store_, chars, count), count));
                break;
            }
            case PlannedKind::Code: chain_.push_back(itemOf(FMTITEM_CODE, item.value)); break;
            case PlannedKind::Attribute: chain_.push_back(itemOf(FMTITEM_ATTRIBUTE, 0, item.value)); break;
            }
        }
        if (blankWhenEmpty && !section.hasBody()) chain_.push_back(itemOf(FMTITEM_CODE, kBlankCode));
        chain_.push_back(itemOf(FMTITEM_END));
    }

    // Writes the chain; ids_[k] is then the id of item k. False when the store refused an item.
    bool write() {
        ids_.assign(chain_.size(), FMT_NO_ITEM);
        uint32_t next = FMT_NO_ITEM;
        // With three items, item 2 is written first with no successor, item 1 then names item 2's
        // id, and item 0 names item 1's. The test decrements k after comparing, so the unsigned
        // index stops cleanly after 0.
        for (std::size_t k = chain_.size(); k-- > 0;) {
            next = CHStoreAddItem(store_, &chain_[k], next);
            // Going on would pass FMT_NO_ITEM as the successor and cut the chain here.
            if (next == FMT_NO_ITEM) return false;
            ids_[k] = next;
        }
        return true;
    }

    // Valid only after write() succeeded. The chain then holds at least the end item that body()
    // adds.
    uint32_t firstId() const { return ids_.front(); }
    // Needs at least one sectionStart() before write(); the last mark is the text section only
    // because writePlan lays that section out last.
    uint32_t lastSectionId() const { return ids_[marks_.back()]; }

private:
    CHHANDLE store_;
    std::vector<FMTItem> chain_;
    std::vector<std::size_t> marks_; // chain indices of the section items
    std::vector<uint32_t> ids_;
};

NotationResult failure(std::size_t position, std::string message) {
    NotationResult result;
    result.error = NotationError{position, std::move(message)};
    return result;
}

NotationResult writePlan(CHHANDLE store, const FormatPlan &plan) {
    RunWriter writer(store);
    const bool sectioned = plan.sections.size() > 1;
    for (const ConditionPlan &condition : plan.conditions)
        if (!writer.condition(condition)) return failure(0, "the chunk store refused a condition operand");
    // The fallback body gets no section item: it sits right behind the conditions, or at the head
    // of the run when there are none.
    writer.body(plan.sections[plan.fallback], sectioned);
    for (std::size_t index : plan.targets) {
        // The same sectionKey() produced the key in the condition, which ties the two together.
        // For "0;-0" the condition carries key 2, and section index 1 gets a section item with key
        // 2.
        writer.sectionStart(sectionKey(index));
        writer.body(plan.sections[index], sectioned);
    }
    if (plan.text) {
        writer.sectionStart(sectionKey(*plan.text));
        // An empty text section gets only its end item, without the blank code.
        writer.body(plan.sections[*plan.text], false);
    }
    if (!writer.write()) return failure(0, "the chunk store refused an item");

    NotationResult result;
    result.ok = true;
    result.format.formatId = writer.firstId();
    if (plan.text || plan.headIsText) {
        // With four sections the tag under formatId points to the section item with key 4. For a
        // sole "@" there is no such item, so the tag points to the head of the run, which is
        // formatId itself.
        const uint32_t textRun = plan.text ? writer.lastSectionId() : writer.firstId();
        CHStoreAddTag(store, textRun, FMT_CHANGE_FORMAT, result.format.formatId);
        result.format.textTag = result.format.formatId;
    }
    return result;
}

} // namespace

double valueForFormat(const CompiledFormat &format, double value) {
    (void)format;
    return value;
}

std::string NotationError::describe() const {
    // Position 0 means the error belongs to no character, as when the store is missing or refuses
    // an item.
    if (position == 0) return message;
    return message + " at " + std::to_string(position);
}

NotationResult compileNotation(CHHANDLE store, std::string_view utf8) {
    if (!store) return failure(0, "no chunk store");
    std::u32string text;
    std::size_t badIndex = 0;
    // badIndex counts from 0 and reported positions from 1, so a bad first character is reported
    // at 1 and not mistaken for "no position".
    if (!decodeUtf8(utf8, text, badIndex)) return failure(badIndex + 1, "invalid UTF-8");
    LexResult lexed = tokenize(text);
    if (lexed.error) return failure(lexed.error->position, lexed.error->message);
    FormatPlan plan;
    if (auto error = planFormat(lexed.tokens, plan)) return failure(error->position, error->message);
    // The store is first touched here, after decoding, tokenizing and planning have all succeeded,
    // so an error in the text leaves it unchanged.
    return writePlan(store, plan);
}

} // namespace qtx::notation
