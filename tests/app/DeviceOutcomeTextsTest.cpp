// The words of a send's or backup's ending: a hint for every failure and none for a success, and
// how a stop is told.
#include "app/DeviceOutcomeTexts.h"

#include <gtest/gtest.h>

namespace {

// Hint only promises non-empty text here; the exact words of some of these hints are checked in
// the next test.
TEST(DeviceOutcomeTextsTest, EveryFailureHasAHintAndNoSuccessHasOne) {
    using Kind = DeviceOutcome::Kind;
    // Each listed failure kind must give a non-empty hint; streaming the kind as an int names the
    // kind that fails in the test output.
    for (const Kind kind :
         {Kind::NoPort, Kind::PortBusy, Kind::PortGone, Kind::NoAnswer, Kind::ModelMismatch,
          Kind::UnitError, Kind::Timeout, Kind::BrokenDump, Kind::ShortDump, Kind::NotADump,
          Kind::BankNotOfModel, Kind::CouldNotRead, Kind::CouldNotWrite, Kind::TargetExists}) {
        EXPECT_FALSE(DeviceOutcomeTexts::Hint(kind).isEmpty()) << static_cast<int>(kind);
    }
    // Cancelled is grouped with the two successes: a stop gets no hint.
    for (const Kind kind : {Kind::Done, Kind::DoneUnconfirmed, Kind::Cancelled}) {
        EXPECT_TRUE(DeviceOutcomeTexts::Hint(kind).isEmpty()) << static_cast<int>(kind);
    }
    // Cancelled reads presetsDone and presetTotal; true asks for the send's wording. With a total
    // of 1 the word stays "preset".
    DeviceOutcome outcome;
    outcome.kind = Kind::Cancelled;
    outcome.presetsDone = 1;
    outcome.presetTotal = 1;
    EXPECT_EQ(DeviceOutcomeTexts::Cancelled(outcome, true),
              "Sending stopped: 1 of 1 preset went to the unit.");
    // A non-empty keptIn adds one sentence naming that folder after the count.
    outcome.keptIn = "/home/me/.local/share/kestrune/backups/2026-12-17-101500";
    EXPECT_EQ(DeviceOutcomeTexts::Cancelled(outcome, true),
              "Sending stopped: 1 of 1 preset went to the unit. What the unit held before is kept "
              "in /home/me/.local/share/kestrune/backups/2026-12-17-101500.");
    // keptIn is cleared so the backup case shows no kept sentence; false gives the backup's
    // wording, and with 0 done the word becomes "presets".
    outcome.keptIn.clear();
    outcome.presetsDone = 0;
    EXPECT_EQ(DeviceOutcomeTexts::Cancelled(outcome, false),
              "Backup stopped after 0 presets; nothing was written.");
}

// What to try, word for word, as the end of the warning the app shows for each failure.
TEST(DeviceOutcomeTextsTest, EachHintSaysWhatToTry) {
    using Kind = DeviceOutcome::Kind;
    // Pairs a kind with the exact hint expected for it.
    struct HintCase {
        Kind kind;
        const char* hint;
    };
    // NoAnswer and Timeout share this text, as BrokenDump and ShortDump share the next one.
    const char* const noAnswer = "Check that the unit is switched on, that the port in Device > "
                                 "Ports... is the unit's, and that the cable carries both ways, "
                                 "then try again.";
    const char* const brokenDump = "Nothing was written. Try the backup again, and keep other MIDI "
                                   "programs off the port while it runs.";
    const HintCase cases[] = {
        {Kind::NoPort, "Connect the Axe-Fx II by USB and switch it on, then try again, or choose "
                       "its port in Device > Ports..."},
        {Kind::PortGone, "Once its port shows again in Device > Ports..., try again; presets that "
                         "went through before it stopped are on the unit."},
        {Kind::NoAnswer, noAnswer},
        {Kind::Timeout, noAnswer},
        {Kind::ModelMismatch,
         "Send a file made for the unit's model, or connect the unit the file was made for."},
        {Kind::UnitError, "Leave any edit page on the unit and try again; if the unit still "
                          "refuses it, the file may not suit its firmware."},
        {Kind::BrokenDump, brokenDump},
        {Kind::ShortDump, brokenDump},
    };
    // Each row checks the hint alone, then that Warning is the outcome's message, a blank line,
    // and that same hint.
    for (const HintCase& row : cases) {
        EXPECT_EQ(DeviceOutcomeTexts::Hint(row.kind), row.hint) << static_cast<int>(row.kind);
        DeviceOutcome outcome;
        outcome.kind = row.kind;
        outcome.message = QStringLiteral("Bank A could not be read.");
        EXPECT_EQ(DeviceOutcomeTexts::Warning(outcome),
                  QStringLiteral("Bank A could not be read.\n\n") + row.hint);
    }
}

} // namespace
