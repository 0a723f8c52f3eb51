/*
 * Checks the text layer: FillText's placeholder filling, and that each message shown to the user
 * goes through the process-wide translator set by SetTextTranslator. The translator Marked wraps
 * every text in [[ ]] and records the context it was asked for. OutsideMarks and WhollyMarked then
 * check that no letter is left outside the marks apart from named data such as port lines.
 * TranslatorGuard installs Marked for the length of a test and then sets the translator back to
 * none, which the later tests rely on.
 */
#include "device/UserText.h"
#include "device/DeviceMessages.h"
#include "device/MidiPort.h"
#include "device/MidiTransport.h"
#include "device/PresetLayout.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "device/UnitDiscovery.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/SessionRun.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;
using namespace std::chrono_literals;

// Placeholders are %1 to %9, one digit each, and each value is put in once and never scanned
// again: "%1 then %2" with values {"%2", "x"} gives "%2 then x". A placeholder with no value, %0,
// and a lone % stay as written.
TEST(FillText, PutsEachValueInItsPlaceOnce) {
    struct FillCase {
        const char* name;
        const char* text;
        std::vector<std::string> values;
        const char* filled;
    };
    // clang-format off
    const FillCase cases[] = {
        {"no_placeholder",      "Nothing to fill.",   {"a"},            "Nothing to fill."},
        {"empty_text",          "",                   {"a"},            ""},
        {"in_order",            "%1 of %2",           {"A001", "bank"}, "A001 of bank"},
        {"out_of_order",        "%2 before %1",       {"a", "b"},       "b before a"},
        {"repeated",            "%1, %1 again",       {"a"},            "a, a again"},
        {"value_holds_%1",      "%1 then %2",         {"%2", "x"},      "%2 then x"},
        {"value_holds_itself",  "<%1>",               {"%1"},           "<%1>"},
        {"value_missing",       "%1 and %3",          {"a", "b"},       "a and %3"},
        {"no_values",           "%1 stays",           {},               "%1 stays"},
        {"ninth_value",         "%9-%1",              {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "9-1"},
        {"one_digit_only",      "%10",                {"a"},            "a0"},
        {"percent_percent",     "%%1",                {"a"},            "%a"},
        {"percent_zero",        "%0 %a",              {"a"},            "%0 %a"},
        {"percent_at_end",      "100%",               {"a"},            "100%"},
        {"empty_value",         "[%1]",               {""},             "[]"},
    };
    // clang-format on
    for (const FillCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The views point into row.values, which outlives each call.
        std::vector<std::string_view> views(row.values.begin(), row.values.end());
        std::string filled;
        // Rows hold 0, 1, 2 or 9 values, and the default branch reads exactly nine views, so a row
        // with three to eight values would not fit this switch.
        switch (views.size()) {
        case 0:
            filled = device::FillText(row.text, {});
            break;
        case 1:
            filled = device::FillText(row.text, {views[0]});
            break;
        case 2:
            filled = device::FillText(row.text, {views[0], views[1]});
            break;
        default:
            filled = device::FillText(row.text, {views[0], views[1], views[2], views[3], views[4],
                                                 views[5], views[6], views[7], views[8]});
            break;
        }
        EXPECT_EQ(filled, row.filled);
    }
}

// Every text wrapped in [[ ]], the contexts asked for recorded.
std::mutex g_contextsLock;
// Every read and write takes g_contextsLock.
std::set<std::string> g_contexts;

// A text translated inside another text shows up as nested marks, e.g. "[[Data block 3 of [[preset
// A001]] ...]]".
std::string Marked(const char* context, const char* sourceText) {
    {
        // The lock is held only while inserting, not while the returned string is built.
        const std::lock_guard<std::mutex> lock(g_contextsLock);
        g_contexts.insert(context);
    }
    return "[[" + std::string(sourceText) + "]]";
}

// Installs a translator for one test and restores English as written, whatever the test does.
class TranslatorGuard {
public:
    explicit TranslatorGuard(device::TextTranslator translator) {
        device::SetTextTranslator(translator);
    }
    TranslatorGuard(const TranslatorGuard&) = delete;
    TranslatorGuard& operator=(const TranslatorGuard&) = delete;
    // Clearing the translator on every exit makes UserText give the source text again, as the end
    // of IsTheSourceAsWrittenWithoutATranslator checks.
    ~TranslatorGuard() { device::SetTextTranslator(nullptr); }
};

// What lies outside every [[ ]] span, spans inside spans included; "unbalanced" when the marks
// do not pair up.
std::string OutsideMarks(const std::string& text) {
    std::string outside;
    // Counts the open marks. "[[a]] b" leaves " b"; "a]]" closes below zero and gives "unbalanced"
    // at once, and "[[a" stays open and gives it at the end.
    int depth = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "[[") == 0) {
            ++depth;
            // Skips the mark's second bracket so "[[[" is not counted twice.
            ++at;
        } else if (text.compare(at, 2, "]]") == 0) {
            if (--depth < 0)
                return "unbalanced";
            ++at;
        } else if (depth == 0) {
            outside += text[at];
        }
    }
    return depth == 0 ? outside : "unbalanced";
}

// True when `text` is marked through and through: it begins as a translated text, and once the
// spans and the known data are gone no letter is left.
::testing::AssertionResult WhollyMarked(const std::string& text,
                                        const std::vector<std::string>& data = {}) {
    // Both conditions are needed: the text must start with "[[", and no letter may remain once the
    // data is removed. So a text that opens with a port line fails even when the rest is marked.
    std::string outside = OutsideMarks(text);
    for (const std::string& value : data) {
        // Searches from the start again after each erase, so an occurrence formed by joining the
        // pieces is removed too: erasing "ab" from "aabb" leaves "ab", which is erased next.
        for (size_t at = outside.find(value); at != std::string::npos; at = outside.find(value))
            outside.erase(at, value.size());
    }
    // The char is passed as unsigned char, because std::isalpha is undefined for negative values
    // other than EOF.
    const bool letters = std::any_of(outside.begin(), outside.end(),
                                     [](unsigned char c) { return std::isalpha(c) != 0; });
    if (!text.starts_with("[[") || letters)
        return ::testing::AssertionFailure() << "not wholly marked: \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

TEST(UserText, IsTheSourceAsWrittenWithoutATranslator) {
    device::SetTextTranslator(nullptr);
    EXPECT_EQ(device::UserText("SendSession", "The unit answered %1 to %2."),
              "The unit answered %1 to %2.");
    EXPECT_EQ(device::DescribeErrorCode(0x01), "error 01 (refused)");
    {
        const TranslatorGuard guard(Marked);
        EXPECT_EQ(device::UserText("SendSession", "Stopped on request."),
                  "[[Stopped on request.]]");
    }
    EXPECT_EQ(device::UserText("SendSession", "Stopped on request."), "Stopped on request.");
}

// Every name, label and note below, including the port reasons given for an empty port list, must
// come back wholly inside the marks.
TEST(UserText, NamesAndNotesComeOutTranslated) {
    const TranslatorGuard guard(Marked);
    const std::string names[] = {
        device::DescribeErrorCode(0x05),
        device::DescribeErrorCode(0x2A),
        device::ModelName(0x12),
        device::BankName(2),
        device::PresetLabel(3),
        device::PresetLabel(1000),
        device::SlotName(device::kEditBufferNumber),
        device::MessageName(0, 34),
        device::MessageName(5, 34),
        device::MessageName(33, 34),
        device::NoPortNote(true),
        device::NoPortNote(false),
        device::ResolvePort("nowhere", {}).reason,
        device::ChooseUnitPort({}).reason,
        device::UnitWithoutFirmwareNote(),
        device::BusyPortMessage("/dev/pts/3", "/nonexistent"),
    };
    for (const std::string& name : names)
        EXPECT_TRUE(WhollyMarked(name));
    // The unit's model name and a slot label are data, not words to translate.
    EXPECT_EQ(device::ModelName(device::kModelXl), "Axe-Fx II XL");
    // 131 = 128 + 3, so the slot is number 3 of the second bank; like A003 for PresetLabel(3), the
    // label itself is never marked.
    EXPECT_EQ(device::SlotName(131), "B003");
    // Only the phrase around the label is marked; the A003 inside it stays data.
    EXPECT_EQ(device::PresetLabel(3), "[[preset A003]]");
    EXPECT_EQ(device::PresetLabel(device::kEditBufferNumber), "[[the edit buffer]]");

    device::t_midi_port port;
    port.name = "hw:1,0";
    port.cardName = "AXE-FX II";
    port.portName = "AXE-FX II MIDI 1";
    device::t_midi_port other = port;
    other.name = "hw:2,0";
    // Two ports with the same card and port names give a reason that lists both. Their PortLine
    // texts are the only unmarked letters allowed.
    const std::string several = device::ChooseUnitPort({port, other}).reason;
    EXPECT_TRUE(WhollyMarked(several, {device::PortLine(port), device::PortLine(other)}));
    // A port with other names still gets a reason that is marked throughout, apart from its own
    // line.
    port.cardName = port.portName = "Keyboard";
    EXPECT_TRUE(WhollyMarked(device::ChooseUnitPort({port}).reason, {device::PortLine(port)}));
}

TEST(UserText, DeviceFailuresComeOutWhollyTranslated) {
    {
        // The set is emptied first, so the counts at the end show contexts asked for in this test
        // alone.
        const std::lock_guard<std::mutex> lock(g_contextsLock);
        g_contexts.clear();
    }
    const TranslatorGuard guard(Marked);
    const fixtures::TempDir folder;

    const device::t_port_open absent = device::OpenMidiPort(folder.Path() / "midiC9D9");
    EXPECT_EQ(absent.error, device::PortOpenError::NotFound);
    EXPECT_TRUE(WhollyMarked(absent.reason));
    // The reason is translated, yet it still carries the path it could not open.
    EXPECT_NE(absent.reason.find((folder.Path() / "midiC9D9").string()), std::string::npos);
    EXPECT_TRUE(WhollyMarked(device::OpenMidiPort(folder.Path()).reason));

    // Presets of 6487 bytes: header 12, data blocks 202 with the check byte before F7, footer 11.
    Bytes broken = fake::NumberedBank(0, 3);
    // 6487 skips the first preset, 12 skips its header, 2 × 202 skips two data blocks, and 200
    // reaches the next block's check byte: byte 7103. The expected error nests the marked preset
    // label inside the marked sentence.
    broken[6487 + 12 + 2 * 202 + 200] ^= 0x01; // the check byte of data block 3 of A001
    EXPECT_EQ(device::LayOutPresets(broken).error,
              "[[Data block 3 of [[preset A001]] has a wrong check byte.]]");
    const Bytes single = fake::NumberedPreset("one", device::kEditBufferNumber);
    // The single preset loses its last 11 bytes, the footer's size given above.
    EXPECT_TRUE(
        WhollyMarked(device::LayOutPresets(Bytes(single.begin(), single.end() - 11)).error));
    EXPECT_TRUE(WhollyMarked(device::LayOutPresets(Bytes{}).error));
    EXPECT_TRUE(WhollyMarked(device::LayOutPresets(Bytes{0xF0, 0x00}).error));

    // A send the unit refuses part-way, and a receive it refuses outright.
    fake::FakeUnitBehaviour refusing;
    // The refusal comes part-way through the send, so the outcome's reason is built after some
    // messages were confirmed.
    refusing.errorAtMessage = 5;
    const auto sent = fake::RunSession<device::t_send_outcome>(
        refusing, std::nullopt,
        [](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            device::t_send_options options;
            options.timeout = 300ms;
            return device::SendSession(port, options, hooks).Send(fake::NumberedBank(0, 3));
        });
    EXPECT_EQ(sent.outcome.kind, device::SendResult::UnitError);
    EXPECT_TRUE(WhollyMarked(sent.outcome.reason)) << sent.outcome.reason;

    fake::FakeUnitBehaviour refusingRequests;
    // The unit refuses the bank request itself, so the receive fails before any preset arrives.
    refusingRequests.requestError = 0x01;
    const auto received = fake::RunSession<device::t_receive_outcome>(
        refusingRequests, std::nullopt,
        [](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            device::t_receive_options options;
            options.timeout = 300ms;
            options.silence = 300ms;
            return device::ReceiveSession(port, options, hooks).ReceiveBank(0);
        });
    EXPECT_EQ(received.outcome.kind, device::ReceiveResult::UnitError);
    EXPECT_TRUE(WhollyMarked(received.outcome.reason)) << received.outcome.reason;

    const std::lock_guard<std::mutex> lock(g_contextsLock);
    // Each of these contexts must have asked the translator at least once during this test.
    for (const char* context :
         {"MidiTransport", "PresetLayout", "DeviceMessages", "SendSession", "ReceiveSession"})
        EXPECT_EQ(g_contexts.count(context), 1u) << context;
}

} // namespace
