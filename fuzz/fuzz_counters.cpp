// List counters: every numeral function with any value, counter kind and
// flags. Each must stay within FMTCTR_ROOM characters, write nothing past the
// count it returns, and give the same text twice.
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

enum Function : uint8_t {
    kCounterNumber,
    kDecimal,
    kArabian,
    kLetter,
    kRoman,
    kHangul,
    kRoman1To9,
    kFunctionCount,
};

struct Call {
    uint8_t function;
    int32_t value;
    uint32_t counterWord;
    FMTWCHAR bullet;
    int32_t arabic;
    uint32_t digit;
    char letters[3];
};

Call decodeCall(Input &in) {
    Call call{};
    call.function = static_cast<uint8_t>(in.below(kFunctionCount));
    call.value = in.edgyInt();
    const uint8_t kind = in.u8();
    const uint8_t flags = in.u8();
    // Kinds 0 to 31 most of the time (every kind and a few beyond), any 16 bits else.
    call.counterWord = (kind < 0xE0 ? kind % 32u : in.u16()) | ((flags & 1) ? FMTCTR_LOWER : 0) |
                       ((flags & 2) ? FMTCTR_ALT : 0) | ((flags & 4) ? FMTCTR_LEADZERO : 0) |
                       ((flags & 8) ? (static_cast<uint32_t>(in.u16()) << 16) : 0);
    call.bullet = in.u16();
    call.arabic = in.flag();
    call.digit = in.u8() < 0xF0 ? in.below(12) : in.u32();
    for (char &c : call.letters) c = static_cast<char>(in.u8());
    return call;
}

// Runs the call into a fresh guarded buffer and returns the characters
// written; checks the room and the count on the way.
std::vector<FMTWCHAR> run(const Call &call) {
    Guarded<FMTWCHAR> out(FMTCTR_ROOM);
    uint32_t count = 0;
    switch (call.function) {
        case kCounterNumber: {
            FMTCounterInfo info{};
            info.bulletChar = call.bullet;
            info.counterWord = call.counterWord;
            count = FMTGenerateCounterNumber(&info, out.data(), call.value, call.arabic);
            break;
        }
        case kDecimal:
            count = FMTGenerateDecimalNumeral(out.data(), call.value);
            break;
        case kArabian:
            count = FMTGenerateArabianNumeral(out.data(), call.value);
            break;
        case kLetter:
            count = FMTGenerateLetterNumeral(out.data(), call.value);
            break;
        case kRoman:
            count = FMTGenerateRomanNumeral(out.data(), call.value);
            break;
        case kHangul:
            count = FMTGenerateHangulNumeral(out.data(), call.counterWord, call.value);
            QTX_FUZZ_EXPECT(count <= 1, "FMTGenerateHangulNumeral writes at most one character");
            break;
        case kRoman1To9: {
            FMTWCHAR *end = FMTGetRoman1To9(out.data(), call.digit, call.letters[0],
                                            call.letters[1], call.letters[2]);
            QTX_FUZZ_EXPECT(end >= out.data() && end <= out.data() + 4,
                            "FMTGetRoman1To9 writes at most four letters");
            count = static_cast<uint32_t>(end - out.data());
            break;
        }
        default:
            break;
    }
    QTX_FUZZ_EXPECT(count <= FMTCTR_ROOM, "counter text within FMTCTR_ROOM");
    QTX_FUZZ_EXPECT(out.guardIntact(), "nothing written past FMTCTR_ROOM");
    QTX_FUZZ_EXPECT(out.untouchedFrom(count), "nothing written past the returned count");
    return out.prefix(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const Call call = decodeCall(in);
    const std::vector<FMTWCHAR> first = run(call);
    QTX_FUZZ_EXPECT(run(call) == first, "the same counter gives the same text");
    return 0;
}
