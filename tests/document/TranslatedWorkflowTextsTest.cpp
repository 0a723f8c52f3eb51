// What the workflows show and ask went through the translator: under a pseudo translation that
// marks every text of the translation template, each status text, question and warning of the
// document is marked but for its data (paths, file and preset names, counts, the system's reasons).
#include "WorkflowTest.h"
#include "device/DeviceMessages.h"
#include "support/MarkingTranslator.h"
#include "unit/DeviceFaultTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <functional>

namespace {

// The faces' advice, which this test takes as data: each face's words are checked in its own
// translated run; these are the text layer's, around the advice.
QString Advice() {
    return QStringLiteral("advice");
}
const DeviceFaultTexts::FaceAdvice kAdvice{Advice, Advice, [](const QString&) { return Advice(); },
                                           Advice, Advice};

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

// Every sentence made of the device layer's faults, of every kind, went through the translator:
// only the port listing and the system's own words of an error stand outside the marks.
TEST_F(TranslatedWorkflowTextsTest, EveryFaultOfTheUnitComesMarked) {
    QStringList texts;
    for (int kind = 0; kind <= static_cast<int>(device::SendStop::GoneDraining); ++kind) {
        device::t_send_outcome outcome;
        outcome.stop = static_cast<device::SendStop>(kind);
        outcome.presetsSent = 1;
        outcome.presetTotal = 3;
        outcome.slot = 1;
        outcome.messageIndex = 5;
        outcome.messageCount = 34;
        outcome.lastMessage.errorCode = 0x05;
        outcome.pace = device::Milliseconds(10);
        outcome.layoutFault.kind = device::LayoutFault::NotWhole;
        texts << DeviceFaultTexts::SendOutcome(outcome);
    }
    device::t_send_outcome ended;
    ended.presetsSent = 1;
    ended.presetTotal = 3;
    ended.slot = 1;
    ended.messageIndex = 5;
    ended.messageCount = 34;
    ended.lastMessage.errorCode = 0x05;
    // Each end of the model query, for a send and a receive, and each end of a message.
    for (int end = 0; end <= static_cast<int>(device::AskEnd::Cancelled); ++end) {
        ended.stop = device::SendStop::ModelQuery;
        ended.modelQuery = static_cast<device::AskEnd>(end);
        texts << DeviceFaultTexts::SendOutcome(ended);
        device::t_receive_outcome receive;
        receive.stop = device::ReceiveStop::ModelQuery;
        receive.modelQuery = ended.modelQuery;
        texts << DeviceFaultTexts::ReceiveOutcome(receive);
    }
    for (int end = 0; end <= static_cast<int>(device::MessageEnd::CancelledPacing); ++end) {
        ended.stop = device::SendStop::Message;
        ended.lastMessage.end = static_cast<device::MessageEnd>(end);
        texts << DeviceFaultTexts::SendOutcome(ended);
    }
    for (int kind = 0; kind <= static_cast<int>(device::ReceiveStop::SystemCutOff); ++kind) {
        device::t_receive_outcome outcome;
        outcome.stop = static_cast<device::ReceiveStop>(kind);
        outcome.bank = 0;
        outcome.slot = 3;
        outcome.unitModel = 0x12;
        outcome.otherFunctions = {0x23};
        outcome.layoutFault.kind = device::LayoutFault::NoFooter;
        outcome.layoutFault.slot = device::kEditBufferNumber;
        texts << DeviceFaultTexts::ReceiveOutcome(outcome);
    }
    for (int kind = 0; kind <= static_cast<int>(device::LayoutFault::NoPreset); ++kind) {
        device::t_layout_fault fault;
        fault.kind = static_cast<device::LayoutFault>(kind);
        texts << DeviceFaultTexts::LayoutFault(fault);
    }
    QStringList data{Advice()};
    for (int kind = 0; kind <= static_cast<int>(device::OpenFault::SequencerNotConnected); ++kind) {
        device::t_open_fault fault;
        fault.kind = static_cast<device::OpenFault>(kind);
        fault.port = "/dev/snd/midiC1D0";
        fault.systemError = EACCES;
        texts << DeviceFaultTexts::OpenFault(fault, kAdvice);
        fault.rawName = "hw:1,0";
        fault.holder = device::t_port_holder{1234, "pipewire"};
        texts << DeviceFaultTexts::OpenFault(fault, kAdvice);
    }
    data << qt_error_string(EACCES);
    device::t_port_choice choice;
    choice.listing = {"\thw:2,0\tKeystation: Keystation MIDI 1"};
    data << QStringLiteral("\thw:2,0\tKeystation: Keystation MIDI 1");
    for (const auto fault :
         {device::ChoiceFault::NotAName, device::ChoiceFault::NoPort,
          device::ChoiceFault::NoUnitPort, device::ChoiceFault::SeveralUnitPorts}) {
        choice.fault = fault;
        choice.noneListed = fault == device::ChoiceFault::NoPort;
        texts << DeviceFaultTexts::NoUsablePort(choice, true, kAdvice)
              << DeviceFaultTexts::NoUsablePort(choice, false, kAdvice);
    }
    texts << DeviceFaultTexts::NoPortFound(false) << DeviceFaultTexts::NoPortFound(true);
    device::t_port_list failed;
    failed.cardListError = -EACCES;
    texts << DeviceFaultTexts::NoUnitPort(failed, false, kAdvice);
    texts.removeAll(QString());
    QStringList escaped;
    for (const QString& text : texts) {
        if (MarkingTranslator::HasLetter(MarkingTranslator::Unmarked(text, data)))
            escaped << text;
    }
    EXPECT_EQ(escaped, QStringList());
}

} // namespace
