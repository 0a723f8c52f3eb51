// The words of a send's or backup's ending: a hint for every failure and none for a success, and
// how a stop is told.
#include "app/DeviceOutcomeTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceOutcomeTextsTest, EveryFailureHasAHintAndNoSuccessHasOne) {
    using Kind = DeviceOutcome::Kind;
    for (const Kind kind :
         {Kind::NoPort, Kind::PortBusy, Kind::PortGone, Kind::NoAnswer, Kind::ModelMismatch,
          Kind::UnitError, Kind::Timeout, Kind::BrokenDump, Kind::ShortDump, Kind::NotADump,
          Kind::BankNotOfModel, Kind::CouldNotRead, Kind::CouldNotWrite, Kind::TargetExists}) {
        EXPECT_FALSE(DeviceOutcomeTexts::Hint(kind).isEmpty()) << static_cast<int>(kind);
    }
    for (const Kind kind : {Kind::Done, Kind::DoneUnconfirmed, Kind::Cancelled}) {
        EXPECT_TRUE(DeviceOutcomeTexts::Hint(kind).isEmpty()) << static_cast<int>(kind);
    }
    DeviceOutcome outcome;
    outcome.kind = Kind::Cancelled;
    outcome.presetsDone = 1;
    outcome.presetTotal = 1;
    EXPECT_EQ(DeviceOutcomeTexts::Cancelled(outcome, true),
              "Sending stopped: 1 of 1 preset went to the unit.");
    outcome.keptIn = "/home/me/.local/share/kestrune/backups/2026-12-17-101500";
    EXPECT_EQ(DeviceOutcomeTexts::Cancelled(outcome, true),
              "Sending stopped: 1 of 1 preset went to the unit. What the unit held before is kept "
              "in /home/me/.local/share/kestrune/backups/2026-12-17-101500.");
    outcome.keptIn.clear();
    outcome.presetsDone = 0;
    EXPECT_EQ(DeviceOutcomeTexts::Cancelled(outcome, false),
              "Backup stopped after 0 presets; nothing was written.");
}

} // namespace
