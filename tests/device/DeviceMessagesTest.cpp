/*
 * Checks the pure message helpers of the device layer against fixed byte sequences, with no port
 * or unit involved. Each table-driven test builds or parses a message, and SCOPED_TRACE tags every
 * row so a failing comparison names its case. Requests are compared whole, replies are parsed for
 * version numbers or sorted into kinds, and slot numbers are turned into labels and checked
 * against the bank range.
 */
#include "device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using device::IncomingKind;

// Every row is compared byte for byte, check byte and closing F7 included. A bank request carries
// the bank index right after 1C (0, 2 and 5 here). The system request for model 0x03 comes out the
// same as a bank request for index 3, while model 0x06 gets a shorter form. The zeros flag puts 00
// 00 after function 08.
TEST(DeviceRequests, AreByteExact) {
    struct RequestCase {
        const char* name;
        Bytes request;
        Bytes expected;
    };
    // clang-format off
    const RequestCase cases[] = {
        {"model_query",       Bytes(device::kModelQuery.begin(), device::kModelQuery.end()),
                              {0xF0, 0x00, 0x01, 0x74, 0x7F, 0x00, 0x7A, 0xF7}},
        {"bank_A_axe_fx_2",   device::BankDumpRequest(0x03, 0), {0xF0, 0x00, 0x01, 0x74, 0x03, 0x1C, 0x00, 0x1A, 0xF7}},
        {"bank_C_axe_fx_2",   device::BankDumpRequest(0x03, 2), {0xF0, 0x00, 0x01, 0x74, 0x03, 0x1C, 0x02, 0x18, 0xF7}},
        {"bank_F_xl_plus",    device::BankDumpRequest(0x07, 5), {0xF0, 0x00, 0x01, 0x74, 0x07, 0x1C, 0x05, 0x1B, 0xF7}},
        {"system_axe_fx_2",   device::SystemDataRequest(0x03),  {0xF0, 0x00, 0x01, 0x74, 0x03, 0x1C, 0x03, 0x19, 0xF7}},
        {"system_xl",         device::SystemDataRequest(0x06),  {0xF0, 0x00, 0x01, 0x74, 0x06, 0x43, 0x40, 0xF7}},
        {"firmware_axe_fx_2", device::FirmwareVersionRequest(0x03), {0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x0E, 0xF7}},
        {"firmware_zeros",    device::FirmwareVersionRequest(0x03, true), {0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x00, 0x00, 0x0E, 0xF7}},
        {"firmware_xl",       device::FirmwareVersionRequest(0x06), {0xF0, 0x00, 0x01, 0x74, 0x06, 0x08, 0x0B, 0xF7}},
    };
    // clang-format on
    for (const RequestCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.request, row.expected);
    }
}

// The version comes from the bytes at index 6 and 7, after the header and function 08: 0x0A 0x04
// reads as 10.4 and 0x12 0x00 as 18.0. Extra bytes before F7 are accepted, and so is a missing
// check byte. No version comes from a 64 reply that only echoes 08, a message with a single
// version byte, another maker's header, or no closing F7.
TEST(ParseFirmwareVersion, ReadsBytesSixAndSevenOfAFunction08Message) {
    struct VersionCase {
        const char* name;
        Bytes message;
        bool found;
        int major, minor;
    };
    // clang-format off
    const VersionCase cases[] = {
        {"ten_oh_four",        {0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x0A, 0x04, 0x04, 0xF7}, true,  10, 4},
        {"more_bytes_after",   {0xF0, 0x00, 0x01, 0x74, 0x06, 0x08, 0x12, 0x00, 0x01, 0x02, 0x6B, 0xF7}, true, 18, 0},
        {"no_check_byte",      {0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x02, 0x05, 0xF7}, true, 2, 5},
        {"a_reply_to_08",      {0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x08, 0x0C, 0x00, 0xF7}, false, 0, 0},
        {"too_short",          {0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x0A, 0xF7}, false, 0, 0},
        {"another_maker",      {0xF0, 0x00, 0x00, 0x7D, 0x03, 0x08, 0x0A, 0x04, 0x00, 0xF7}, false, 0, 0},
        {"not_ended",          {0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x0A, 0x04, 0x04}, false, 0, 0},
    };
    // clang-format on
    for (const VersionCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto version = device::ParseFirmwareVersion(row.message);
        // ASSERT ends the whole test on a presence mismatch, so the optional is never read when it
        // is empty.
        ASSERT_EQ(version.has_value(), row.found);
        if (version) {
            EXPECT_EQ(version->major, row.major);
            EXPECT_EQ(version->minor, row.minor);
        }
    }
}

// A 64 reply carries the answered function and an error code. It stays kind Reply even when its
// check byte is wrong, with only checkRight turning false, but one byte short it falls to Other. A
// single function byte picks Heartbeat, Tuner, PresetNotice, NameNotice or Dump, and the heartbeat
// reports checkRight true with no check byte at all. An unlisted function is Other. Another
// header, too few bytes or no F7 makes a message Foreign with checkRight false.
TEST(ClassifyIncoming, SortsWhatTheUnitSends) {
    struct IncomingCase {
        const char* name;
        Bytes message;
        IncomingKind kind;
        bool checkRight;
        uint8_t answered;
        uint8_t error;
    };
    // clang-format off
    const IncomingCase cases[] = {
        {"reply_done",         {0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x77, 0x00, 0x15, 0xF7}, IncomingKind::Reply,        true,  0x77, 0x00},
        {"reply_error_05",     {0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x78, 0x05, 0x1F, 0xF7}, IncomingKind::Reply,        true,  0x78, 0x05},
        {"reply_bad_check",    {0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x78, 0x05, 0x00, 0xF7}, IncomingKind::Reply,        false, 0x78, 0x05},
        {"reply_too_short",    {0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x78, 0x1A, 0xF7},       IncomingKind::Other,        true,  0x00, 0x00},
        {"heartbeat",          {0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7},                   IncomingKind::Heartbeat,    true,  0x00, 0x00},
        {"tuner",              {0xF0, 0x00, 0x01, 0x74, 0x03, 0x0D, 0x21, 0x40, 0x6A, 0xF7}, IncomingKind::Tuner,        true,  0x00, 0x00},
        {"preset_notice",      {0xF0, 0x00, 0x01, 0x74, 0x03, 0x14, 0x00, 0x05, 0x17, 0xF7}, IncomingKind::PresetNotice, true,  0x00, 0x00},
        {"name_notice",        {0xF0, 0x00, 0x01, 0x74, 0x03, 0x0F, 0x41, 0x48, 0xF7},       IncomingKind::NameNotice,   true,  0x00, 0x00},
        {"preset_header",      {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x00, 0x00, 0x10, 0x61, 0xF7}, IncomingKind::Dump, true, 0x00, 0x00},
        {"other_function",     {0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x00, 0x7C, 0xF7},       IncomingKind::Other,        true,  0x00, 0x00},
        {"another_maker",      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},       IncomingKind::Foreign,      false, 0x00, 0x00},
        {"too_short",          {0xF0, 0x00, 0x01, 0x74, 0xF7},                               IncomingKind::Foreign,      false, 0x00, 0x00},
        {"no_F7",              {0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0x00},                   IncomingKind::Foreign,      false, 0x00, 0x00},
    };
    // clang-format on
    for (const IncomingCase& row : cases) {
        SCOPED_TRACE(row.name);
        const device::t_incoming incoming = device::ClassifyIncoming(row.message);
        EXPECT_EQ(incoming.kind, row.kind);
        EXPECT_EQ(incoming.checkRight, row.checkRight);
        EXPECT_EQ(incoming.answeredFunction, row.answered);
        EXPECT_EQ(incoming.errorCode, row.error);
    }
}

// Slots run 128 to a bank, so 131 is bank B slot 3, and 767, the last of six banks, is F127.
// Neither 768 nor the edit buffer number has a slot, though IsEditBuffer accepts the latter.
// HexByte gives two uppercase digits, and BankCountOfModel returns 0 for a model it does not know.
TEST(DeviceNames, SlotsAndModels) {
    EXPECT_EQ(device::SlotLabelOf(0), "A000");
    EXPECT_EQ(device::SlotLabelOf(131), "B003");
    EXPECT_EQ(device::SlotLabelOf(767), "F127");
    EXPECT_TRUE(device::HasSlot(767));
    EXPECT_FALSE(device::HasSlot(768));
    EXPECT_FALSE(device::HasSlot(device::kEditBufferNumber));
    EXPECT_TRUE(device::IsEditBuffer(device::kEditBufferNumber));
    EXPECT_EQ(device::HexByte(0x0C), "0C");
    EXPECT_EQ(device::BankCountOfModel(0x03), 3);
    EXPECT_EQ(device::BankCountOfModel(0x06), 6);
    EXPECT_EQ(device::BankCountOfModel(0x01), 0);
}

} // namespace
