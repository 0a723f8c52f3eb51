// What the workflows show and ask went through the translator: under a pseudo translation that
// marks every text of the translation template, each status text, question and warning of the
// document is marked but for its data (paths, file and preset names, counts, the system's reasons).
#include "WorkflowTest.h"
#include "support/MarkingTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <functional>

namespace {

class TranslatedWorkflowTextsTest : public WorkflowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_template.error.isEmpty()) << m_template.error.toStdString();
        QCoreApplication::installTranslator(&m_translator);
        m_ui.whenUnscripted = ScriptedUiServices::Unscripted::GetsStanding;
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // Every text shown to the user that still holds a word once the marked spans, the temporary
    // folder's path and the given data are taken off.
    QStringList Escaped(const WorkflowOutcome& outcome, QStringList data) const {
        data << PathOf("") << QDir(PathOf("")).canonicalPath();
        // The system's own reasons come in the C library's words, which it translates itself.
        for (const int error : {EISDIR, ENOTDIR, EEXIST, EACCES})
            data << qt_error_string(error);
        QStringList shown{outcome.reason};
        for (const ScriptedUiServices::Event& event : m_ui.events) {
            if (event.kind == Shown::StatusText || event.kind == Shown::Question ||
                event.kind == Shown::Warning || event.kind == Shown::SkippedList ||
                event.kind == Shown::FolderBrowser)
                shown << event.text;
        }
        QStringList escaped;
        for (const QString& text : shown) {
            if (MarkingTranslator::HasLetter(MarkingTranslator::Unmarked(text, data)))
                escaped << text;
        }
        return escaped;
    }

    int m_argc = 1;
    char m_name[16] = "kestrune-test";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    TranslationTemplate m_template = ReadBuiltTranslationTemplate();
    MarkingTranslator m_translator{MarkingTranslator::TemplateAndQtOwn(m_template)};
};

struct WorkflowCase {
    const char* name;
    // Makes the files and sets the answers; gives the path handed over and the data shown.
    std::function<QString(TranslatedWorkflowTextsTest&, ScriptedUiServices&, QStringList&)> make;
};

void PrintTo(const WorkflowCase& row, std::ostream* stream) {
    *stream << row.name;
}

class WorkflowWordsTest : public TranslatedWorkflowTextsTest,
                          public ::testing::WithParamInterface<WorkflowCase> {
public:
    using TranslatedWorkflowTextsTest::PathOf;
    using TranslatedWorkflowTextsTest::Put;
    using TranslatedWorkflowTextsTest::PutPresets;
};

TEST_P(WorkflowWordsTest, EveryWordComesMarked) {
    QStringList data;
    const QString path = GetParam().make(*this, m_ui, data);
    const WorkflowOutcome outcome = m_doc.OpenPath(path);
    EXPECT_FALSE(m_ui.events.empty());
    EXPECT_EQ(Escaped(outcome, data), QStringList());
}

// clang-format off
const WorkflowCase kWorkflowCases[] = {
    {"MoreThan128Declined", [](auto& t, auto&, auto&) {
        t.PutPresets("many", 130);
        return t.PathOf("many");
    }},
    {"BuiltAndSaved", [](auto& t, auto& ui, auto&) {
        t.PutPresets("two", 2);
        ui.standing.saveFile = t.PathOf("bank.syx");
        return t.PathOf("two");
    }},
    {"SavedOntoAFolder", [](auto& t, auto& ui, auto&) {
        t.PutPresets("two", 2);
        ui.standing.saveFile = t.MakeFolder("taken");
        return t.PathOf("two");
    }},
    {"EmptyFolder", [](auto& t, auto& ui, auto&) {
        ui.standing.buildEmptyBank = true;
        ui.standing.saveFile = t.PathOf("bank.syx");
        return t.MakeFolder("empty");
    }},
    {"NotAWholePreset", [](auto& t, auto& ui, auto&) {
        t.PutPresets("two", 2);
        Bytes broken = WorkflowTest::Preset("Broken");
        broken[broken.size() - 2] ^= 0x01; // the footer's check byte
        t.Put("two/2.syx", broken);
        ui.standing.saveFile = t.PathOf("bank.syx");
        return t.PathOf("two");
    }},
    {"MixedModels", [](auto& t, auto&, auto& data) {
        t.Put("mixed/a.syx", WorkflowTest::Preset("A"));
        t.Put("mixed/b.syx", fixtures::MakePreset(fixtures::XlPreset("B")));
        data << "XL" << "Axe-Fx II";
        return t.PathOf("mixed");
    }},
    {"SinglePreset", [](auto& t, auto&, auto& data) {
        data << "one.syx";
        return t.Put("one.syx", WorkflowTest::Preset("One"));
    }},
    {"BankExtracted", [](auto& t, auto& ui, auto&) {
        ui.standing.folder = t.MakeFolder("out");
        return t.Put("bank.syx", fixtures::BuiltBank({WorkflowTest::Preset("A")}));
    }},
    {"ExtractedOntoAFile", [](auto& t, auto& ui, auto&) {
        ui.standing.folder = t.Put("not-a-folder", {1});
        return t.Put("bank.syx", fixtures::BuiltBank({WorkflowTest::Preset("A")}));
    }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Workflows, WorkflowWordsTest, ::testing::ValuesIn(kWorkflowCases),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
