/*
 * Pins the built-in empty preset three ways: its size and SHA-256 digest against the device's
 * bytes, the framing and check byte of each of its 34 messages, and how the dump classifier, the
 * name reader and the file-content classifier see it, including after a round trip through a file.
 */
#include "sysex/EmptyPreset.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// A preset is one 12-byte header message, 32 data blocks of 202 bytes and an 11-byte footer, so 12
// + 32 × 202 + 11 = 6487, the size asserted below.
constexpr size_t kHeaderSize = 12;
constexpr size_t kBlockSize = 202;
constexpr size_t kBlockCount = 32;
constexpr size_t kFooterSize = 11;

TEST(EmptyPreset, HoldsExactlyTheDeviceBytes) {
    const auto preset = sysex::EmptyPreset();
    ASSERT_EQ(preset.size(), 6487u);
    const QByteArray bytes(reinterpret_cast<const char*>(preset.data()),
                           static_cast<qsizetype>(preset.size()));
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              "91609fee285496f80d0fca5c75446db103e07ee28a6e3615215d6d94d5e5d819");
}

TEST(EmptyPreset, EveryCheckByteFollowsTheXorRule) {
    const auto preset = sysex::EmptyPreset();
    // Each pair is a message's start offset and length; the header starts at 0, block n at 12 +
    // 202n, and the footer at 12 + 202 × 32 = 6476.
    std::vector<std::pair<size_t, size_t>> messages = {{0, kHeaderSize}};
    for (size_t block = 0; block < kBlockCount; ++block)
        messages.emplace_back(kHeaderSize + kBlockSize * block, kBlockSize);
    messages.emplace_back(kHeaderSize + kBlockSize * kBlockCount, kFooterSize);
    // Ties the table to the real size, so the layout constants and the preset cannot drift apart
    // unnoticed.
    ASSERT_EQ(messages.back().first + messages.back().second, preset.size());
    for (const auto& [start, size] : messages) {
        SCOPED_TRACE(start);
        const auto message = preset.subspan(start, size);
        EXPECT_EQ(message.front(), 0xF0);
        EXPECT_EQ(message.back(), 0xF7);
        // The check byte sits just before the closing F7 and covers every byte before it, the
        // leading F0 included.
        EXPECT_EQ(message[size - 2], sysex::CheckByte(message.first(size - 2)));
    }
}

TEST(EmptyPreset, IsASinglePresetWithAnEmptyName) {
    const auto preset = sysex::EmptyPreset();
    const sysex::t_dump_info info = sysex::ClassifyDump(preset);
    EXPECT_EQ(info.modelByte, 3);
    EXPECT_EQ(info.presetKind, sysex::kPresetKindSingle);

    sysex::DumpHeader signature{};
    // The signature is the preset's own leading bytes, so ReadPresetName matches on model 3 and
    // still finds no name.
    std::copy_n(preset.begin(), signature.size(), signature.begin());
    EXPECT_EQ(sysex::ReadPresetName(signature, preset), "");

    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "empty.syx", fixtures::Bytes(preset.begin(), preset.end()));
    EXPECT_EQ(sysex::ClassifyDumpContent(fixtures::ReadFile(dir.Path() / "empty.syx")),
              sysex::kPresetKindSingle);
}

} // namespace
