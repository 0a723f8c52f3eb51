/*
 * Builds the byte dumps that tests feed to the document, plus whole-file and temporary-folder
 * helpers. Every message is DumpHeader's six bytes (F0, three maker bytes, model, function), then
 * its own bytes, then CloseMessage's check byte and F7. Presets and cab dumps are lists of
 * messages joined by Concat. Each footer is computed from data messages already built, so those
 * are built first.
 */
#include "support/Fixtures.h"

#include "sysex/EmptyPreset.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace fixtures {

namespace {

constexpr size_t kBlockPayload = 192; // 64 groups of three bytes
constexpr size_t kNameFirstValue = 2; // values 0 and 1 are a format version and a flag word
constexpr size_t kNameLength = 31;
constexpr uint8_t kEnd = 0xF7;

Bytes DumpHeader(uint8_t model, uint8_t function) {
    return {0xF0, 0x00, 0x01, 0x74, model, function};
}

// The check byte is taken over the message before F7 is pushed, so the two pushes must keep this
// order.
void CloseMessage(Bytes& message) {
    message.push_back(sysex::CheckByte(message));
    message.push_back(kEnd);
}

Bytes HeaderMessage(const PresetShape& shape) {
    Bytes message = DumpHeader(shape.modelByte, sysex::kFunctionHeader);
    message.insert(message.end(), {shape.bankIndex, shape.presetNumber, 0x00, shape.headerTail});
    CloseMessage(message);
    return message;
}

Bytes DataBlock(const PresetShape& shape, bool first) {
    Bytes message = DumpHeader(shape.modelByte, sysex::kFunctionDataBlock);
    message.insert(message.end(), {0x40, 0x00});
    // The six header bytes and the two above put the payload at offset 8, which FooterMessage
    // assumes; with the check byte and F7, a block comes to 202 bytes.
    const size_t payloadAt = message.size();
    message.resize(payloadAt + kBlockPayload, 0);
    if (first) {
        message[payloadAt] = 0x0F; // format version 0x20F
        message[payloadAt + 1] = 0x04;
        // Character i goes in the low septet of value 2+i, at payload offset 3*(2+i): the first at
        // 6, the 31st at 96. Longer names are cut and shorter ones are padded with spaces.
        for (size_t i = 0; i < kNameLength; ++i) {
            const uint8_t character =
                i < shape.name.size() ? static_cast<uint8_t>(shape.name[i]) : uint8_t{' '};
            message[payloadAt + 3 * (kNameFirstValue + i)] = character;
        }
    }
    CloseMessage(message);
    return message;
}

// The footer as the unit writes it: the XOR of every value of the data blocks, in 3 septets.
Bytes FooterMessage(const PresetShape& shape, const std::vector<Bytes>& blocks) {
    uint32_t sum = 0;
    for (const Bytes& block : blocks) {
        // Each value is three septets, low first: bytes 05 01 00 give 5 | 1<<7 = 133.
        for (size_t at = 8; at < 8 + kBlockPayload; at += 3)
            sum ^= static_cast<uint32_t>(block[at] | block[at + 1] << 7 | block[at + 2] << 14);
    }
    Bytes message = DumpHeader(shape.modelByte, sysex::kFunctionFooter);
    message.insert(message.end(),
                   {static_cast<uint8_t>(sum & 0x7F), static_cast<uint8_t>((sum >> 7) & 0x7F),
                    static_cast<uint8_t>((sum >> 14) & 0x7F)});
    CloseMessage(message);
    return message;
}

// A 32-bit word in 5 septets, low first.
void AppendWord(Bytes& message, uint32_t word) {
    // Five septets carry 35 bits, so all 32 fit: 0x80 becomes 00 01 00 00 00.
    for (int septet = 0; septet < 5; ++septet)
        message.push_back(static_cast<uint8_t>((word >> (7 * septet)) & 0x7F));
}

} // namespace

Bytes MakeCabDump(const std::string& name, uint8_t slot, uint8_t modelByte) {
    // The XL and XL+ take a bank and a slot byte, so `slot` goes first and 00 after it; other
    // models take one byte.
    if (modelByte == sysex::kModelXl || modelByte == sysex::kModelXlPlus)
        return MakeCabDumpAt(name, {slot, 0x00}, modelByte);
    return MakeCabDumpAt(name, {slot}, modelByte);
}

Bytes MakeCabDumpAt(const std::string& name, const Bytes& slotBytes, uint8_t modelByte,
                    uint32_t seed) {
    constexpr size_t kMessages = 64;
    constexpr size_t kWords = 32;
    constexpr size_t kNameWords = 8;
    Bytes header = DumpHeader(modelByte, 0x7A);
    header.insert(header.end(), slotBytes.begin(), slotBytes.end());
    header.insert(header.end(), {0x00, 0x10});
    CloseMessage(header);
    std::vector<Bytes> messages{header};
    uint32_t sum = 0;
    for (size_t index = 0; index < kMessages; ++index) {
        Bytes data = DumpHeader(modelByte, 0x7B);
        data.insert(data.end(), {0x20, 0x00});
        for (size_t w = 0; w < kWords; ++w) {
            // Made-up sample: the sum is cut to 32 bits before the multiply, which wraps, so one
            // index, word and seed always give one value.
            uint32_t word = static_cast<uint32_t>(index * 977 + w * 131 + seed) * 2654435761u;
            // Only the first message's first 8 words hold the name, NUL padded, with byte c of
            // word w being character 4w+c: "Cab" gives word 0 = 'C' | 'a'<<8 | 'b'<<16.
            if (index == 0 && w < kNameWords) {
                word = 0;
                for (size_t c = 0; c < 4; ++c) {
                    const size_t at = w * 4 + c;
                    const auto character =
                        at < name.size() ? static_cast<uint8_t>(name[at]) : uint8_t{0};
                    word |= static_cast<uint32_t>(character) << (8 * c);
                }
            }
            // The XOR is taken after the name replaces the sample, so the footer covers the name
            // words.
            sum ^= word;
            AppendWord(data, word);
        }
        CloseMessage(data);
        messages.push_back(data);
    }
    Bytes footer = DumpHeader(modelByte, 0x7C);
    AppendWord(footer, sum);
    CloseMessage(footer);
    messages.push_back(footer);
    return Concat(messages);
}

Bytes FirstGenerationBank(size_t payload) {
    Bytes message = {0xF0, 0x00, 0x00, 0x7D, 0x00, 0x04};
    for (size_t at = 0; at < payload; ++at)
        message.push_back(static_cast<uint8_t>((at * 7) & 0x7F));
    message.push_back(0x0D); // not the Axe-Fx II's check byte: the first generation sums
    message.push_back(kEnd);
    return message;
}

PresetShape XlPreset(std::string name, uint8_t modelByte) {
    return {.name = std::move(name),
            .modelByte = modelByte,
            .dataBlocks = kXlDataBlocks,
            .headerTail = modelByte == sysex::kModelXlPlus ? uint8_t{0x20} : uint8_t{0x10}};
}

Bytes MakePreset(const PresetShape& shape) {
    // With dataBlocks 0 or less there are no blocks, and the footer's three value bytes are all 0.
    std::vector<Bytes> blocks;
    for (int block = 0; block < shape.dataBlocks; ++block)
        blocks.push_back(DataBlock(shape, block == 0));
    std::vector<Bytes> messages{HeaderMessage(shape)};
    messages.insert(messages.end(), blocks.begin(), blocks.end());
    messages.push_back(FooterMessage(shape, blocks));
    return Concat(messages);
}

Bytes StartingWith(const Bytes& head, size_t length) {
    Bytes bytes(length, 0);
    std::copy_n(head.begin(), std::min(head.size(), length), bytes.begin());
    return bytes;
}

Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes BuiltBank(const std::vector<Bytes>& presets) {
    constexpr size_t kSlots = 128;
    if (presets.size() > kSlots)
        throw std::invalid_argument("a bank holds at most 128 presets");
    const auto empty = sysex::EmptyPreset();
    // This is a copy, so the callers' presets keep their numbers. Each slot, given or filled, is
    // renumbered to its index: with 3 presets, slots 3 to 127 hold empty presets numbered 3 to
    // 127.
    std::vector<Bytes> pieces = presets;
    pieces.resize(kSlots, Bytes(empty.begin(), empty.end()));
    for (size_t slot = 0; slot < kSlots; ++slot)
        sysex::RenumberPreset(pieces[slot], static_cast<uint8_t>(slot));
    return Concat(pieces);
}

std::optional<std::filesystem::path> RealDataDir() {
    const std::filesystem::path dir = KESTRUNE_REALDATA_DIR;
    std::error_code error;
    // The error_code overload turns a missing or unreadable folder into none instead of an
    // exception.
    if (!std::filesystem::is_directory(dir, error))
        return std::nullopt;
    return dir;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a write that fails there shows only in the state checked after it.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrune-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in the string's own buffer, so pattern then names the folder it
    // made. On failure the constructor throws, and no destructor runs.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, error);
}

} // namespace fixtures
