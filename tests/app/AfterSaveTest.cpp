// What the app offers once a build has saved its bank: the unit when one is connected, else the
// desktop's program, each as the user answers; nothing else is offered, and the document's
// status still says where the bank went.
#include "app/AfterSave.h"
#include "ScriptedSavedBankDesk.h"
#include "document/CKestruneDoc.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using fixtures::ToQString;
using Shown = ScriptedUiServices::Shown;

class AfterSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test builds from the folder "in", which holds one preset file, 0.syx, named P0.
        std::filesystem::create_directories(m_temp.Path() / "in");
        fixtures::WriteFile(m_temp.Path() / "in" / "0.syx", fixtures::MakePreset({.name = "P0"}));
    }

    QString PathOf(const std::string& relative) const {
        return ToQString(m_temp.Path() / relative);
    }

    // Builds the folder "in" into the target and makes the offers the app makes after a save.
    void BuildAndOffer(const QString& target, int bankIndex = 0) {
        // Answers are queued before OpenPath asks: Reorder accepted as shown with bankIndex as the
        // bank, then the save dialog answered with the target. With bankIndex 1 the unit's
        // question says "(bank B)".
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.reorderBankIndex = bankIndex;
        m_ui.saveAnswers.push_back(target);
        const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));
        ASSERT_TRUE(outcome.Succeeded());
        // saved is set only when the build wrote its bank; only then can the offers be made.
        ASSERT_TRUE(outcome.saved);
        OfferSavedBank(*outcome.saved, m_desk);
    }

    fixtures::TempDir m_temp;
    ScriptedUiServices m_ui;
    // m_doc and m_desk are declared after m_ui because they are built on it.
    CKestruneDoc m_doc{m_ui, m_ui};
    ScriptedSavedBankDesk m_desk{m_ui};
};

TEST_F(AfterSaveTest, TheSavedBankGoesToTheUnitOrTheDesktopsProgram) {
    // UnitYes has both a port and a program, yet only the unit is offered, so a connected unit
    // takes the place of the program.
    const struct {
        const char* name;
        std::optional<QString> port;
        std::optional<QString> program;
        bool yes;
        std::vector<Shown> after; // what follows the save dialog
        QString question;
    } kCases[] = {
        {"UnitYes",
         "hw:1,0",
         "Kate",
         true,
         {Shown::StatusText, Shown::Question, Shown::SendToUnit},
         " successfully written.\nSend it to the Axe-Fx II (bank B) now?"},
        {"UnitNo",
         "hw:1,0",
         std::nullopt,
         false,
         {Shown::StatusText, Shown::Question},
         " successfully written.\nSend it to the Axe-Fx II (bank B) now?"},
        {"ProgramYes",
         std::nullopt,
         "Kate",
         true,
         {Shown::StatusText, Shown::Question, Shown::OpenWithProgram},
         " successfully written.\nWould you like to open the bank with Kate ?"},
        {"Neither", std::nullopt, std::nullopt, true, {Shown::StatusText}, {}},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        m_ui.events.clear();
        m_desk.unitPort = row.port;
        m_desk.associatedProgram = row.program;
        // Each row saves to its own file, so no row's target is one an earlier row wrote.
        const QString target = PathOf(std::string(row.name) + ".syx");
        // An answer is queued only where a question comes: to the unit's question when there is a
        // port, else to the program's; Neither queues none. The checks at the end show each queued
        // answer was taken.
        if (!row.question.isEmpty() && row.port)
            m_desk.sendAnswers.push_back(row.yes ? SendToUnit::Send : SendToUnit::DontSend);
        else if (!row.question.isEmpty())
            m_desk.openAnswers.push_back(row.yes ? OpenWithProgram::Open
                                                 : OpenWithProgram::DontOpen);

        BuildAndOffer(target, 1);

        std::vector<Shown> kinds = m_ui.Kinds();
        // The first four events come from the build (two status texts, Reorder, the save dialog);
        // what is left is the offer alone.
        kinds.erase(kinds.begin(), kinds.begin() + 4); // two status texts, Reorder, save dialog
        EXPECT_EQ(kinds, row.after);
        if (!row.question.isEmpty()) {
            // The question is the target followed by the row's tail, e.g. ".../UnitYes.syx
            // successfully written.\nSend it to the Axe-Fx II (bank B) now?".
            EXPECT_EQ(m_ui.Texts(Shown::Question), QStringList(target + row.question));
        }
        if (row.port && row.yes) {
            // A send names the target, a space and the port, e.g. ".../UnitYes.syx hw:1,0".
            EXPECT_EQ(m_ui.Texts(Shown::SendToUnit), QStringList(target + " " + *row.port));
        }
        // Whatever was offered or answered, the last status text still names where the bank went.
        EXPECT_EQ(m_ui.LastStatusText(), "Bank saved to " + target);
        EXPECT_TRUE(m_desk.sendAnswers.empty());
        EXPECT_TRUE(m_desk.openAnswers.empty());
    }
}

// With neither unitPort nor associatedProgram set by the test, the program is offered and the
// question names Palvisto.
TEST_F(AfterSaveTest, AnswerYesOpensTheSavedBankWithItsProgram) {
    m_desk.openAnswers.push_back(OpenWithProgram::Open);

    BuildAndOffer(PathOf("out.syx"));

    EXPECT_EQ(m_ui.Texts(Shown::Question),
              QStringList(PathOf("out.syx") +
                          " successfully written.\nWould you like to open the bank with "
                          "Palvisto ?"));
    EXPECT_EQ(m_ui.Texts(Shown::OpenWithProgram), QStringList(PathOf("out.syx")));
    EXPECT_EQ(m_ui.LastStatusText(), "Bank saved to " + PathOf("out.syx"));
}

TEST_F(AfterSaveTest, AnswerNoStillSucceedsAndOpensNothing) {
    m_desk.openAnswers.push_back(OpenWithProgram::DontOpen);

    BuildAndOffer(PathOf("out.syx"));

    // No was answered: the one question came and nothing was opened, yet the status still names
    // the saved bank.
    EXPECT_EQ(m_ui.Count(Shown::Question), 1);
    EXPECT_EQ(m_ui.Count(Shown::OpenWithProgram), 0);
    EXPECT_EQ(m_ui.LastStatusText(), "Bank saved to " + PathOf("out.syx"));
}

} // namespace
