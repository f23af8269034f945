// A deflated ZIP member read through the archive: its stream inflated, its
// size and CRC-32 held to the central directory's, and every fault of the
// raw stream an error that stays. The ZIP files are one member each, built
// here around hand-made deflate streams.
#include "sheet/archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using qtx::sheet::Archive;
using qtx::sheet::WorkbookError;

uint32_t crc32(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(std::string &out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string &out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A deflate stored block of `text` (`last`: the stream's final block).
std::string storedBlock(const std::string &text, bool last) {
    std::string block(1, last ? '\1' : '\0');
    put16(block, static_cast<uint32_t>(text.size()));
    put16(block, static_cast<uint32_t>(~text.size() & 0xFFFF));
    return block + text;
}

// What a member's central directory entry says of it.
struct Declared {
    uint32_t size;
    uint32_t crc;
};

// A ZIP file of one deflated member "part.xml" whose raw bytes are `raw`.
std::string zipOf(const std::string &raw, Declared declared) {
    const std::string name = "part.xml";
    auto fields = [&](std::string &out) {
        put16(out, 20);  // version needed
        put16(out, 0);   // flags
        put16(out, 8);   // deflated
        put32(out, 0);   // time and date
        put32(out, declared.crc);
        put32(out, static_cast<uint32_t>(raw.size()));
        put32(out, declared.size);
        put16(out, static_cast<uint32_t>(name.size()));
        put16(out, 0);  // extra field
    };
    std::string zip;
    put32(zip, 0x04034b50);
    fields(zip);
    zip += name + raw;
    const std::size_t directory = zip.size();
    put32(zip, 0x02014b50);
    put16(zip, 20);  // version made by
    fields(zip);
    put16(zip, 0);  // comment
    put16(zip, 0);  // disk
    put16(zip, 0);  // internal attributes
    put32(zip, 0);  // external attributes
    put32(zip, 0);  // local header offset
    zip += name;
    const std::size_t directorySize = zip.size() - directory;
    put32(zip, 0x06054b50);
    put32(zip, 0);  // disks
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, static_cast<uint32_t>(directorySize));
    put32(zip, static_cast<uint32_t>(directory));
    put16(zip, 0);  // comment
    return zip;
}

// The member's bytes, read `room` at a time, or "error: MESSAGE" after what
// was read; a second read after the fault must fail the same way.
std::string readMember(const std::string &zip, std::size_t room) {
    auto archive = Archive::openBytes(zip, qtx::sheet::Limits{});
    auto member = archive->open("part.xml", UINT64_MAX);
    std::string out;
    std::string piece(room, '\0');
    try {
        while (std::size_t got = member->read(&piece[0], room)) out.append(piece, 0, got);
    } catch (const WorkbookError &error) {
        std::string again;
        try {
            member->read(&piece[0], room);
        } catch (const WorkbookError &later) {
            again = later.message();
        }
        EXPECT_EQ(again, error.message()) << "a later read after: " << error.message();
        EXPECT_EQ(error.part(), "part.xml");
        return out + "error: " + error.message();
    }
    return out;
}

TEST(Archive, ADeflatedMemberIsHeldToItsStreamAndItsCentralDirectory) {
    const std::string text = "<sheet>one two three</sheet>";
    const uint32_t size = static_cast<uint32_t>(text.size());
    const std::string whole =
        storedBlock(text.substr(0, 10), false) + storedBlock(text.substr(10), true);
    const struct {
        const char *what;
        std::string raw;
        Declared declared;
        std::string expected;
    } cases[] = {
        {"whole", whole, {size, crc32(text)}, text},
        {"a CRC that does not match",
         whole,
         {size, crc32(text) ^ 1},
         text + "error: damaged ZIP member: CRC error"},
        {"a stream cut before its last block",
         storedBlock(text, false),
         {size, crc32(text)},
         text + "error: damaged ZIP member: the compressed data ends early"},
        {"a stream cut inside a block",
         whole.substr(0, whole.size() - 4),
         {size, crc32(text)},
         text.substr(0, size - 4) + "error: damaged ZIP member: the compressed data ends early"},
        {"a stream past its declared size",
         whole,
         {size - 1, crc32(text)},
         text + "error: damaged ZIP member: expands past its declared size of " +
             std::to_string(size - 1) + " bytes"},
        {"a stream short of its declared size",
         whole,
         {size + 1, crc32(text)},
         text + "error: damaged ZIP member: expands to " + std::to_string(size) +
             " bytes, not its declared " + std::to_string(size + 1)},
        {"a block of the reserved type",
         std::string("\x07\x00\x00", 3),
         {size, crc32(text)},
         "error: damaged ZIP member: compressed data invalid"},
    };
    for (const auto &c : cases) {
        for (std::size_t room : {std::size_t{3}, std::size_t{64} << 10}) {
            std::string got = readMember(zipOf(c.raw, c.declared), room);
            // A read that fails gives none of its piece: what came before it stays.
            const std::size_t cut = got.find("error: ");
            const std::size_t expectedCut = c.expected.find("error: ");
            if (cut != std::string::npos && expectedCut != std::string::npos) {
                EXPECT_EQ(got.substr(cut), c.expected.substr(expectedCut))
                    << c.what << ", " << room;
                EXPECT_EQ(c.expected.compare(0, cut, got, 0, cut), 0) << c.what << ", " << room;
            } else {
                EXPECT_EQ(got, c.expected) << c.what << ", " << room;
            }
        }
    }
}

}  // namespace
