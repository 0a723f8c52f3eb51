// The sentences of the unit's faults went through the translator: under a pseudo translation that
// marks every text of the translation template, each is marked but for its data.
#include "device/DeviceMessages.h"
#include "support/MarkingTranslator.h"
#include "support/TranslationTemplate.h"
#include "unit/DeviceFaultTexts.h"

#include <QCoreApplication>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The faces' advice, which this test takes as data: each face's words are checked in its own
// translated run; these are the text layer's, around the advice.
QString Advice() {
    return QStringLiteral("advice");
}
const DeviceFaultTexts::FaceAdvice kAdvice{Advice, Advice, [](const QString&) { return Advice(); },
                                           Advice, Advice};

class TranslatedUnitTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_template.error.isEmpty()) << m_template.error.toStdString();
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    int m_argc = 1;
    char m_name[16] = "kestrune-test";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    TranslationTemplate m_template = ReadBuiltTranslationTemplate();
    MarkingTranslator m_translator{MarkingTranslator::TemplateAndQtOwn(m_template)};
};

// Every sentence made of the device layer's faults, of every kind, went through the translator:
// only the port listing and the system's own words of an error stand outside the marks.
TEST_F(TranslatedUnitTextsTest, EveryFaultOfTheUnitComesMarked) {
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
