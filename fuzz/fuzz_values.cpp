// Stored values and foreign number encodings: FMTDataVal on a random store,
// FMTDataValFromUnion on any bytes, kind and scale code, the BCD, extended
// and compact converters, and FMTecvt with any buffer size and digit count.
// Checked: results 0/1 where documented, nothing past the bytes a kind reads
// or past a digit buffer written, the digit text's length and terminator, and
// the same result twice (bit for bit, NaNs included).
#include <cstring>
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/host.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

constexpr std::size_t kUnionBytes = 16;   // the value data record's most
constexpr std::size_t kLongestKind = 10;  // bytes the extended kinds read

// The value is kept as its bit pattern because a NaN compares unequal to itself as a double. The
// bytes are those left after the call, so in-place changes must repeat as well.
struct UnionResult {
    int32_t result;
    uint64_t value;
    std::vector<uint8_t> bytes;
};

// Each call decodes a fresh guarded copy, so a kind that alters its bytes can't affect the next
// decode. The caller must supply at least kUnionBytes bytes, as the copy takes that many.
UnionResult decodeUnion(const std::vector<uint8_t> &bytes, uint32_t scale, uint32_t kind) {
    Guarded<uint8_t> buffer(kUnionBytes);
    std::memcpy(buffer.data(), bytes.data(), kUnionBytes);
    double value = 0.0;
    const int32_t result = FMTDataValFromUnion(buffer.data(), scale, kind, &value);
    QTX_FUZZ_EXPECT(result == 0 || result == 1, "FMTDataValFromUnion returns 0 or 1");
    QTX_FUZZ_EXPECT(buffer.guardIntact(), "nothing written past the value bytes");
    // Compares bytes 10 to 15 with the input; the guard alone would miss a write there, since they
    // lie inside the buffer.
    QTX_FUZZ_EXPECT(std::memcmp(buffer.data() + kLongestKind, bytes.data() + kLongestKind,
                                kUnionBytes - kLongestKind) == 0,
                    "no kind touches bytes past the ten it may read");
    if (result == 0) QTX_FUZZ_EXPECT(value == 0.0, "no value reads as 0.0");
    return {result, bitsOf(value), buffer.prefix(kUnionBytes)};
}

void checkUnion(Input &in) {
    const std::vector<uint8_t> bytes = in.bytes(kUnionBytes);
    const uint8_t scaleSelector = in.u8();
    // The common case covers the sixteen codes 0x13E to 0x14D; selector 0x25 is 37, 37 % 16 is 5,
    // giving 0x143.
    const uint32_t scale = scaleSelector < 0xC0 ? 0x13E + scaleSelector % 16 : in.u32();
    const uint8_t kindSelector = in.u8();
    // Kinds 0 to 23 come up for most selectors, and the rest try any 32-bit kind.
    const uint32_t kind = kindSelector < 0xC0 ? kindSelector % 24u : in.u32();
    const UnionResult first = decodeUnion(bytes, scale, kind);
    const UnionResult second = decodeUnion(bytes, scale, kind);
    QTX_FUZZ_EXPECT(
        first.result == second.result && first.value == second.value && first.bytes == second.bytes,
        "the same union decodes the same twice");
}

void checkDataVal(Input &in) {
    FuzzStore store(in);
    const uint32_t valueId = store.pickItemId(in);
    // Both outputs start at 1.5, not 0.0, so a call that returns 0 without storing anything fails
    // the last check here.
    double first = 1.5, second = 1.5;
    const int32_t r1 = FMTDataVal(store.handle(), valueId, &first);
    const int32_t r2 = FMTDataVal(store.handle(), valueId, &second);
    QTX_FUZZ_EXPECT(r1 == 0 || r1 == 1, "FMTDataVal returns 0 or 1");
    QTX_FUZZ_EXPECT(r1 == r2 && bitsOf(first) == bitsOf(second), "FMTDataVal is repeatable");
    if (r1 == 0) QTX_FUZZ_EXPECT(first == 0.0, "a missing value item reads as 0.0");
}

void checkEncodings(Input &in) {
    Guarded<uint8_t> bcd(8);
    for (int i = 0; i < 8; ++i) bcd[i] = in.u8();
    // Saved before the conversion, which is expected to clear the sign bit in the caller's buffer:
    // 0xC1 becomes 0x41.
    const uint8_t byte0 = bcd[0];
    const double bcdValue = FMTConvertBCDToDouble(bcd.data());
    QTX_FUZZ_EXPECT(bcd.guardIntact(), "BCD conversion stays within its 8 bytes");
    QTX_FUZZ_EXPECT(bcd[0] == (byte0 & 0x7F), "BCD conversion leaves the magnitude");
    // The buffer now lacks its sign bit, so this call must give the magnitude: -12.5 first, then
    // 12.5. Inputs whose first byte was 0 or 0x80 are exempt from that comparison.
    const double again = FMTConvertBCDToDouble(bcd.data());
    QTX_FUZZ_EXPECT(byte0 == 0 || byte0 == 0x80 || again == (bcdValue < 0 ? -bcdValue : bcdValue),
                    "second BCD conversion gives the magnitude");

    Guarded<uint8_t> extended(10);
    for (int i = 0; i < 10; ++i) extended[i] = in.u8();
    const double e1 = FMTSFloat10to8(extended.data());
    QTX_FUZZ_EXPECT(extended.guardIntact(), "extended conversion writes nothing");
    // Compared as bits, so that a NaN result still counts as equal to itself.
    QTX_FUZZ_EXPECT(bitsOf(e1) == bitsOf(FMTSFloat10to8(extended.data())), "extended repeatable");

    const uint32_t word = in.u32();
    QTX_FUZZ_EXPECT(
        bitsOf(FMTConvertCompactToDouble(word)) == bitsOf(FMTConvertCompactToDouble(word)),
        "compact repeatable");
}

void checkEcvt(Input &in) {
    const uint8_t sizeSelector = in.u8();
    // The usual sizes run from -2 to 297, which includes the negative, zero and one-byte cases;
    // the others come from edgyInt.
    const int32_t size =
        sizeSelector < 0xF0 ? static_cast<int32_t>(in.u16() % 300) - 2 : in.edgyInt();
    const int32_t count = in.edgyInt();
    const double value = in.value();
    // A size of zero or less leaves room at 0, and the call then gets a null buffer together with
    // the unchanged size.
    const std::size_t room = size > 0 && size <= 4096 ? static_cast<std::size_t>(size) : 0;
    if (size > 4096) return;  // the buffer must really have `size` bytes
    Guarded<char> buffer(room);
    // The pattern marks both outputs as unwritten, so the failure branch can tell whether the call
    // stored anything in them.
    int32_t decpt = 0x5A5A5A5A, sign = 0x5A5A5A5A;
    const int32_t rc = FMTecvt(room ? buffer.data() : nullptr, size, value, count, &decpt, &sign);
    QTX_FUZZ_EXPECT(buffer.guardIntact(), "FMTecvt writes within size bytes");
    if (rc != 0) {
        QTX_FUZZ_EXPECT(decpt == 0x5A5A5A5A && sign == 0x5A5A5A5A,
                        "a failed FMTecvt touches neither decpt nor sign");
        // After a failure the buffer's text is not examined; the checks below hold for success
        // only.
        return;
    }
    // Testing room > 0 first keeps room - 1 from wrapping around. Size 5 must give four digits
    // whatever count was asked for, and size 1 an empty text.
    QTX_FUZZ_EXPECT(room > 0 && buffer[room - 1] == '\0' && std::strlen(buffer.data()) == room - 1,
                    "FMTecvt text is size - 1 characters and a terminator");
    // Writing the bound as i + 1 < room stops before the terminator without subtracting from an
    // unsigned value.
    for (std::size_t i = 0; i + 1 < room; ++i)
        QTX_FUZZ_EXPECT(buffer[i] >= '0' && buffer[i] <= '9', "FMTecvt text is digits");
}

}  // namespace

// One draw selects the group to run, and each group decodes its own arguments from what is left of
// the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    switch (in.below(4)) {
        case 0:
            checkUnion(in);
            break;
        case 1:
            checkDataVal(in);
            break;
        case 2:
            checkEncodings(in);
            break;
        default:
            checkEcvt(in);
            break;
    }
    return 0;
}
