// The cab workflows against the fake unit with cabs: a cab of the XL sent to an XL+, a cab the
// unit gives back for the current cab slot kept renumbered, a cab the unit holds already left
// alone, a cab file that is no whole cab refused before the port; and the sentences of the cab
// stops.
#include "unit/UnitCabs.h"
#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "sysex/CabDump.h"
#include "unit/CabFaultTexts.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <optional>

namespace {

using fixtures::Bytes;
using PlaceKind = sysex::t_cab_place::Kind;
using namespace std::chrono_literals;

class Quiet : public WorkProgress {
public:
    void ReportProgress(const ProgressReport&) override {}
    bool CancelRequested() override { return false; }
};

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

struct CabSendCase : ::testing::Test {
    fixtures::TempDir dir;
    fixtures::ScopedDataHome dataHome{dir.Path() / "data"};
    Quiet quiet;

    DeviceOutcome Send(fake::FakeUnit& unit, const Bytes& cab,
                       std::optional<sysex::t_cab_place> place, bool sendAll = false,
                       bool convert = false) {
        fixtures::WriteFile(dir.Path() / "cab.syx", cab);
        CabSendRequest request;
        request.file = Q(dir.Path() / "cab.syx");
        request.reach.port = QString::fromStdString(unit.PortPath());
        request.place = place;
        request.sendAll = sendAll;
        request.convertModel = convert;
        request.keepFolder = Q(dir.Path() / "kept");
        request.reach.timeout = std::chrono::milliseconds(500);
        request.reach.silence = std::chrono::milliseconds(500);
        return UnitCabs(quiet, fixtures::MarkedAdvice()).SendCab(request);
    }
};

// The unit is modelled 0x07 and holds 200 cabs of that model; with cabAnswerForCurrentSlot set,
// the cab it gives back comes numbered for the current cab slot, so keeping it under its own
// number needs renumbering. `before` is taken from the behaviour before the fake is built, as the
// bytes the kept file must match.
TEST_F(CabSendCase, AnXlCabGoesToAnXlPlusWithItsModelAndItsOldCabKeptRenumbered) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.model = 0x07;
    behaviour.cabs = fake::HeldCabs(200, 0x07);
    behaviour.cabAnswerForCurrentSlot = true;
    const Bytes before = behaviour.cabs->at(134);
    fake::FakeUnit unit(behaviour);
    const Bytes xlCab = fixtures::MakeCabDumpAt("Hall", {0x7F, 0x00}, 0x06, 9);
    const DeviceOutcome outcome =
        Send(unit, xlCab, sysex::t_cab_place{PlaceKind::UserCab, 134}, false, true);
    // ASSERT rather than EXPECT, so the held cab is not indexed after a failed send; the outcome's
    // message is streamed to explain the failure.
    ASSERT_TRUE(outcome.Succeeded()) << outcome.message.toStdString();
    // All 66 messages of the cab count as converted, the message count the cut-off sentence below
    // also gives a whole cab.
    EXPECT_EQ(outcome.messagesConverted, 66);
    // The fake is stopped before its cabs are read, here and in every test below.
    unit.Stop();
    const Bytes held = unit.Cabs().at(134);
    // Byte 4 now carries the unit's model 0x07 instead of the file's 0x06, and bytes 6 and 7 are
    // 0x01 and 0x05, that is 1*128+5 = 133, one below user cab 134.
    EXPECT_EQ(held[4], 0x07);
    EXPECT_EQ(held[6], 0x01);
    EXPECT_EQ(held[7], 0x05);
    // CheckCab finds no fault, so the check bytes were rewritten along with the model and the
    // number.
    EXPECT_EQ(sysex::CheckCab(held).fault, sysex::CabFault::None);
    // The kept cab is what the unit held, numbered for its slot, not for the current cab slot.
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept" / "cabs" / "cab-134.syx"), before);
    EXPECT_EQ(outcome.keptIn, Q(dir.Path() / "kept"));
}

// Without convert set, the mismatch is reported with 0x07 as the model the cab could be converted
// to, and no keep folder is named.
TEST_F(CabSendCase, AnXlCabIsRefusedByAnXlPlusUnlessItIsToBeConverted) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.model = 0x07;
    behaviour.cabs = fake::HeldCabs(200, 0x07);
    fake::FakeUnit unit(behaviour);
    const Bytes xlCab = fixtures::MakeCabDumpAt("Hall", {0x00, 0x05}, 0x06, 9);
    const DeviceOutcome outcome = Send(unit, xlCab, std::nullopt);
    EXPECT_EQ(outcome.kind, DeviceOutcome::Kind::ModelMismatch);
    EXPECT_EQ(outcome.convertibleTo, std::optional<uint8_t>(0x07));
    EXPECT_TRUE(outcome.keptIn.isEmpty());
    unit.Stop();
    // The model query only: nothing was read back, kept or sent.
    EXPECT_EQ(unit.Received().size(), 1u);
    EXPECT_EQ(unit.Cabs(), *behaviour.cabs);
    // The keep folder is never even created when the model check stops the send.
    EXPECT_FALSE(QDir(Q(dir.Path() / "kept")).exists());
}

// Sending the exact bytes the unit holds at cab 5 ends as Done with one preset counted as already
// there, and a sentence saying so.
TEST_F(CabSendCase, ACabTheUnitHoldsAlreadyIsNotSentAgain) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.cabs = fake::HeldCabs(10);
    const Bytes cab5 = behaviour.cabs->at(5);
    fake::FakeUnit unit(behaviour);
    const DeviceOutcome outcome = Send(unit, cab5, std::nullopt);
    EXPECT_EQ(outcome.kind, DeviceOutcome::Kind::Done);
    EXPECT_EQ(outcome.presetsAlreadyThere, 1);
    EXPECT_EQ(outcome.message.toStdString(),
              "The unit holds this cab in user cab 5 already; nothing was sent.");
    unit.Stop();
    // The model query and the request: no cab message went.
    EXPECT_EQ(unit.Received().size(), 2u);
    // Nothing was replaced, so no keep folder exists.
    EXPECT_FALSE(QDir(Q(dir.Path() / "kept")).exists());
}

// The sentence of a cab sent names the cab and its place, and the folder the cab it replaced is
// kept in; a scratchpad stores nothing, so nothing is kept.
TEST_F(CabSendCase, TheCabSentIsToldByNameWithItsPlaceAndTheKeptFolder) {
    // Both sends go to the same fake, and each Send rewrites cab.syx, here with the same cab.
    fake::FakeUnitBehaviour behaviour;
    behaviour.cabs = fake::HeldCabs(10);
    fake::FakeUnit unit(behaviour);
    const Bytes cab = fixtures::MakeCabDumpAt("Hall", {0x7F}, sysex::kModelAxeFx2, 9);
    const DeviceOutcome toUserCab = Send(unit, cab, sysex::t_cab_place{PlaceKind::UserCab, 6});
    ASSERT_EQ(toUserCab.kind, DeviceOutcome::Kind::Done) << toUserCab.message.toStdString();
    // The sentence names the cab, the user cab number and the keep folder's path as given in the
    // request.
    EXPECT_EQ(toUserCab.message.toStdString(),
              "The cab \"Hall\" was sent to user cab 6. What the unit held before is kept in " +
                  (dir.Path() / "kept").string() + ".");
    const DeviceOutcome toScratchpad =
        Send(unit, cab, sysex::t_cab_place{PlaceKind::Scratchpad, 2});
    ASSERT_EQ(toScratchpad.kind, DeviceOutcome::Kind::Done) << toScratchpad.message.toStdString();
    // For the scratchpad the sentence ends after the place, and keptIn stays empty.
    EXPECT_EQ(toScratchpad.message.toStdString(), "The cab \"Hall\" was sent to scratchpad 2.");
    EXPECT_TRUE(toScratchpad.keptIn.isEmpty());
    unit.Stop();
    // What each place holds must equal the file's cab as PlaceCab lays it out for that place; the
    // optional is dereferenced, so PlaceCab must succeed for both places.
    EXPECT_EQ(unit.Cabs().at(6), *sysex::PlaceCab(cab, {PlaceKind::UserCab, 6}));
    EXPECT_EQ(unit.ScratchpadCab(2), *sysex::PlaceCab(cab, {PlaceKind::Scratchpad, 2}));
    // Kept cab files are named by a three-digit number, cab-006 here as cab-134 above.
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept" / "cabs" / "cab-006.syx"),
              behaviour.cabs->at(6));
}

// What a user cab holds is read by name and nothing sent; a unit that answers its model but
// gives no cab back is told apart from one that answers nothing.
TEST_F(CabSendCase, TheCabAUserCabHoldsIsReadByNameWithNothingSent) {
    // `model` empty makes a fake that answers nothing; cabRequestsIgnored makes one that answers
    // its model but gives no cab back. Both end in NoAnswer and are told apart only by
    // unitAnswered.
    struct Case {
        const char* name;
        std::optional<uint8_t> model;
        bool cabRequestsIgnored;
        QString heldName;
        bool unitAnswered;
        std::optional<DeviceOutcome::Kind> failure;
    };
    const Case cases[] = {
        {"a cab held", 0x03, false, "Unit cab 6", true, std::nullopt},
        {"no cab given back", 0x03, true, "", true, DeviceOutcome::Kind::NoAnswer},
        {"no answer at all", std::nullopt, false, "", false, DeviceOutcome::Kind::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeUnitBehaviour behaviour;
        behaviour.model = c.model;
        // The fake holds only cab 6, built for model 0x03 like the unit of the first two cases, so
        // a read of cab 6 can find it.
        behaviour.cabs = std::map<int, Bytes>{
            {6, *sysex::PlaceCab(fixtures::MakeCabDumpAt("Unit cab 6", {0x7F}, 0x03, 4),
                                 {PlaceKind::UserCab, 6})}};
        behaviour.cabRequestsIgnored = c.cabRequestsIgnored;
        fake::FakeUnit unit(behaviour);
        // ReadHeldCab takes the cab number and a reach of the port and two 300 ms waits.
        const HeldCab held =
            UnitCabs(quiet, fixtures::MarkedAdvice())
                .ReadHeldCab(6, {QString::fromStdString(unit.PortPath()),
                                 std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
        EXPECT_EQ(held.name, c.heldName);
        EXPECT_EQ(held.unitAnswered, c.unitAnswered);
        // ASSERT, so that `failure` is only dereferenced when both sides agree it is there.
        ASSERT_EQ(held.failure.has_value(), c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(held.failure->kind, *c.failure);
        }
        unit.Stop();
        EXPECT_EQ(unit.Cabs(), *behaviour.cabs);
        // Byte 5 of each message received must lie outside 0x7A to 0x7C, the range this test
        // treats as cab messages; the size check keeps the index in range.
        for (const Bytes& message : unit.Received()) {
            ASSERT_GT(message.size(), 5u);
            EXPECT_TRUE(message[5] < 0x7A || message[5] > 0x7C) << "no cab message went";
        }
    }
}

// The first file fails its own checks before any port is opened; the second is whole but names
// user cab 101, which the default Axe-Fx II model does not have.
TEST_F(CabSendCase, AFileThatIsNoWholeCabIsRefusedBeforeThePort) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.cabs = fake::HeldCabs(10);
    fake::FakeUnit unit(behaviour);
    Bytes broken = fixtures::MakeCabDump("Room", 0x04);
    // Byte 19 lies in the name of the first data message, so that message's check byte no longer
    // matches and the refusal names data message 1.
    broken[11 + 8] ^= 0x01; // a name character; its check byte left as it was
    const DeviceOutcome outcome = Send(unit, broken, std::nullopt);
    EXPECT_EQ(outcome.kind, DeviceOutcome::Kind::NotADump);
    EXPECT_NE(outcome.message.indexOf(QStringLiteral("The check byte of data message 1 is wrong.")),
              -1)
        << outcome.message.toStdString();
    const DeviceOutcome tooFar =
        Send(unit, fixtures::MakeCabDump("Room"), sysex::t_cab_place{PlaceKind::UserCab, 101});
    // BankNotOfModel is needed to learn the unit's model, hence the single model query counted
    // below.
    EXPECT_EQ(tooFar.kind, DeviceOutcome::Kind::BankNotOfModel);
    EXPECT_EQ(tooFar.message.toStdString(),
              "The unit (Axe-Fx II) has no user cab 101: its user cabs are 1 to 100.");
    unit.Stop();
    // Only the second asked the unit anything: its model.
    EXPECT_EQ(unit.Received().size(), 1u);
    EXPECT_EQ(unit.Cabs(), *behaviour.cabs);
}

// Each row starts from the same base outcome: cab 6, model 0x03, a 3000 ms silence and a 2000 ms
// timeout; the silence shows up in the nothing-came sentence and the timeout in the unconfirmed
// one.
TEST(CabFaultTexts, SayWhatHappened) {
    device::t_cab_outcome outcome;
    outcome.cab = 6;
    outcome.unitModel = 0x03;
    outcome.silence = 3000ms;
    outcome.timeout = 2000ms;
    // `with` copies the base, sets the stop and lets the row's lambda change the copy, so no row's
    // change leaks into another; `same` changes nothing.
    const auto with = [&outcome](device::CabStop stop, auto change) {
        device::t_cab_outcome changed = outcome;
        changed.stop = stop;
        change(changed);
        return changed;
    };
    const auto same = [](device::t_cab_outcome&) {};
    struct TextCase {
        const char* what;
        QString text;
        const char* expected;
    };
    // clang-format off
    const TextCase cases[] = {
        {"nothing came",  CabFaultTexts::ReceiveStop(with(device::CabStop::NothingCame, same)),
                          "The unit sent nothing of user cab 6 within 3000 ms of the request (function 19): it may not give its cabs back."},
        {"wrong place",   CabFaultTexts::ReceiveStop(with(device::CabStop::WrongPlace, [](auto& o) { o.answeredPlace = {PlaceKind::UserCab, 7}; })),
                          "The unit answered the request for user cab 6 with a cab for user cab 7."},
        {"refused",       CabFaultTexts::ReceiveStop(with(device::CabStop::RequestRefused, [](auto& o) { o.errorCode = 0x05; })),
                          "The unit refused the request for user cab 6 with error 05 (understood but not done)."},
        {"cut off",       CabFaultTexts::ReceiveStop(with(device::CabStop::CutOff, [](auto& o) { o.messageIndex = 40; })),
                          "The unit's answer for user cab 6 was cut off after 40 of its 66 messages."},
        {"other family",  CabFaultTexts::SendStop(with(device::CabStop::OtherFamily, [](auto& o) { o.cabModel = 0x07; })),
                          "The cab is for Axe-Fx II XL+, but the unit is Axe-Fx II, whose cabs are laid out otherwise. Nothing was sent."},
        {"unit error",    CabFaultTexts::SendStop(with(device::CabStop::Message, [](auto& o) { o.messageIndex = 65; o.lastMessage = {device::MessageEnd::UnitError, 0x01, {}}; })),
                          "The unit answered the footer of the cab with error 01 (refused). The unit did not take the cab whole."},
        {"unconfirmed",   CabFaultTexts::SendStop(with(device::CabStop::Message, [](auto& o) { o.messageIndex = 3; o.lastMessage.end = device::MessageEnd::Unreplied; })),
                          "The unit did not confirm data message 3 of the cab within 2000 ms. The unit did not take the cab whole."},
    };
    // clang-format on
    for (const TextCase& row : cases) {
        // SCOPED_TRACE labels any mismatch with the row's name, since all rows share one EXPECT.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.text.toStdString(), row.expected);
    }
}

} // namespace
