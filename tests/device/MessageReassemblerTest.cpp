/*
 * Feeds raw MIDI byte streams into MessageReassembler and checks that only whole F0…F7 system
 * exclusive messages come out, with counters for the bytes and messages dropped. Push takes any
 * span of bytes, and HasMessage with TakeMessage drains finished messages in order. The state
 * between pushes (inside a message, the part so far, messages begun) can be read at any time.
 * Results must be the same whether a stream arrives at once, byte by byte, or in 100-byte pieces.
 */
#include "device/MessageReassembler.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Drains every finished message in arrival order, so the reassembler holds none ready afterward.
std::vector<Bytes> TakeAll(device::MessageReassembler& reassembler) {
    std::vector<Bytes> messages;
    while (reassembler.HasMessage())
        messages.push_back(reassembler.TakeMessage());
    return messages;
}

const Bytes kReply{0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x77, 0x00, 0x15, 0xF7};
const Bytes kHeartbeat{0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7};

// Real-time bytes F8 to FF are skipped wherever they fall and count as nothing. Bytes outside a
// message count as stray, like the three of a note-on or a lone F7. A new F0 or any other status
// byte inside a message breaks it, counted once as broken. A status byte and its data bytes then
// count as stray, giving 2 stray and 1 broken in status_byte_interrupts.
TEST(MessageReassembler, KeepsWholeMessagesAndDropsTheRest) {
    struct StreamCase {
        const char* name;
        Bytes stream;
        std::vector<Bytes> messages;
        size_t stray;
        size_t broken;
    };
    // clang-format off
    const StreamCase cases[] = {
        {"one_reply",             kReply,                                                   {kReply},             0, 0},
        {"clock_inside",          {0xF0, 0x00, 0x01, 0xF8, 0x74, 0x03, 0x10, 0xF7},          {kHeartbeat},         0, 0},
        {"every_real_time_byte",  {0xF8, 0xF0, 0xF9, 0x00, 0xFA, 0x01, 0xFB, 0x74, 0xFC, 0x03, 0xFD, 0x10, 0xFE, 0xF7, 0xFF},
                                                                                            {kHeartbeat},         0, 0},
        {"note_on_before",        {0x90, 0x40, 0x7F, 0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7}, {kHeartbeat},      3, 0},
        {"F7_alone",              {0xF7},                                                   {},                   1, 0},
        {"new_F0_interrupts",     {0xF0, 0x00, 0x01, 0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7}, {kHeartbeat},      0, 1},
        {"status_byte_interrupts",{0xF0, 0x00, 0x01, 0x90, 0x40, 0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7},
                                                                                            {kHeartbeat},         2, 1},
        {"two_back_to_back",      {0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7, 0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7},
                                                                                            {kHeartbeat, kHeartbeat}, 0, 0},
    };
    // clang-format on
    for (const StreamCase& row : cases) {
        SCOPED_TRACE(row.name);
        device::MessageReassembler whole;
        whole.Push(row.stream);
        EXPECT_EQ(TakeAll(whole), row.messages);
        EXPECT_EQ(whole.StrayBytes(), row.stray);
        EXPECT_EQ(whole.BrokenMessages(), row.broken);

        // Byte by byte, as a slow port gives them, the same messages come.
        device::MessageReassembler piecewise;
        std::vector<Bytes> messages;
        for (const uint8_t byte : row.stream) {
            piecewise.Push({&byte, 1});
            for (Bytes& message : TakeAll(piecewise))
                messages.push_back(std::move(message));
        }
        EXPECT_EQ(messages, row.messages);
    }
}

// InsideMessage stays true from F0 until F7 even across pushes, and no message is ready in
// between.
TEST(MessageReassembler, SaysWhenAMessageIsUnderWay) {
    device::MessageReassembler reassembler;
    reassembler.Push(Bytes{0xF0, 0x00, 0x01});
    EXPECT_TRUE(reassembler.InsideMessage());
    EXPECT_FALSE(reassembler.HasMessage());
    reassembler.Push(Bytes{0x74, 0x03, 0x10, 0xF7});
    EXPECT_FALSE(reassembler.InsideMessage());
    EXPECT_EQ(reassembler.TakeMessage(), kHeartbeat);
}

// What of an unfinished message has come, so that a caller can tell whether it is still flowing.
TEST(MessageReassembler, ShowsTheMessageBegunAndItsGrowth) {
    // CurrentMessage holds the bytes of the unfinished message without real-time bytes.
    // MessagesBegun counts every F0 seen, including the one started right after the heartbeat. A
    // status byte such as 80 empties the current message.
    device::MessageReassembler reassembler;
    EXPECT_TRUE(reassembler.CurrentMessage().empty());
    reassembler.Push(Bytes{0xF0, 0x00, 0xF8, 0x01});
    EXPECT_EQ(Bytes(reassembler.CurrentMessage().begin(), reassembler.CurrentMessage().end()),
              (Bytes{0xF0, 0x00, 0x01}))
        << "real-time bytes are no part of it";
    EXPECT_EQ(reassembler.MessagesBegun(), 1u);
    reassembler.Push(Bytes{0x74, 0x03, 0x10, 0xF7, 0xF0, 0x00});
    EXPECT_EQ(reassembler.MessagesBegun(), 2u);
    EXPECT_EQ(reassembler.CurrentMessage().size(), 2u);
    reassembler.Push(Bytes{0x80});
    EXPECT_TRUE(reassembler.CurrentMessage().empty()) << "a message cut off is gone";
}

// BrokenBeforeLastTaken counts the messages dropped between the previous taken message and this
// one. The three bytes cut off by the next F0 are counted against the reply, not against the
// heartbeat after it.
TEST(MessageReassembler, SaysWhereAMessageWasDropped) {
    device::MessageReassembler reassembler;
    Bytes stream = kHeartbeat;
    stream.insert(stream.end(), {0xF0, 0x00, 0x01}); // cut off by the next F0
    stream.insert(stream.end(), kReply.begin(), kReply.end());
    stream.insert(stream.end(), kHeartbeat.begin(), kHeartbeat.end());
    reassembler.Push(stream);
    std::vector<size_t> brokenBefore;
    while (reassembler.HasMessage()) {
        reassembler.TakeMessage();
        brokenBefore.push_back(reassembler.BrokenBeforeLastTaken());
    }
    EXPECT_EQ(brokenBefore, (std::vector<size_t>{0, 1, 0}));
}

// With a limit of 64 bytes, the thousand data bytes after F0 break the message once, not once per
// excess byte. The reassembler then leaves the message, and a later heartbeat still comes through
// whole.
TEST(MessageReassembler, AMessageWithoutEndCannotGrowPastTheLimit) {
    device::MessageReassembler reassembler(64);
    reassembler.Push(Bytes{0xF0});
    reassembler.Push(Bytes(1000, 0x11));
    EXPECT_FALSE(reassembler.InsideMessage());
    EXPECT_EQ(reassembler.BrokenMessages(), 1u);
    reassembler.Push(kHeartbeat);
    EXPECT_EQ(TakeAll(reassembler), std::vector<Bytes>{kHeartbeat});
}

// NumberedBank(1, 3) gives three presets of 34 messages each. Pushing in 100-byte pieces splits
// messages across pushes, and joining what comes out must rebuild the bank exactly.
TEST(MessageReassembler, GivesABankBackMessageByMessage) {
    const Bytes bank = fake::NumberedBank(1, 3);
    device::MessageReassembler reassembler;
    for (size_t start = 0; start < bank.size(); start += 100)
        reassembler.Push(std::span<const uint8_t>(bank).subspan(
            start, std::min<size_t>(100, bank.size() - start)));
    Bytes joined;
    size_t count = 0;
    for (const Bytes& message : TakeAll(reassembler)) {
        joined.insert(joined.end(), message.begin(), message.end());
        ++count;
    }
    EXPECT_EQ(count, 3u * 34u);
    EXPECT_EQ(joined, bank);
}

} // namespace
