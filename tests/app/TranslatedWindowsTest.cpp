// What the user reads in the app's windows went through the translator: under a pseudo
// translation that marks every text of the translation template, nothing on screen is left
// unmarked but data (paths, preset names, slot labels, the program's name and version).
#include "KestruneVersion.h"
#include "QtPrinters.h"
#include "ScriptedSavedBankDesk.h"
#include "app/AfterSave.h"
#include "app/AppAdvice.h"
#include "app/CAboutDlg.h"
#include "app/CKestruneApp.h"
#include "app/CMainFrame.h"
#include "app/DeviceOutcomeTexts.h"
#include "app/DeviceProgressDlg.h"
#include "document/UserLanguage.h"
#include "reorder/CBankReorderDlg.h"
#include "reorder/ReorderItemDelegate.h"
#include "support/Fixtures.h"
#include "support/MarkingTranslator.h"
#include "support/ScriptedUiServices.h"
#include "support/TranslationTemplate.h"
#include "unit/DeviceWorkflows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Rich text shows its words, not its tags.
QString PlainOf(QString text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.remove(tag);
}

// Each text the user can read in the window: titles, labels, buttons, menus and their entries,
// list rows, tooltips.
QStringList VisibleTexts(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << PlainOf(label->text()) << label->toolTip();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QComboBox* box : window.findChildren<QComboBox*>()) {
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    }
    for (const QListView* list : window.findChildren<QListView*>()) {
        const QAbstractItemModel& model = *list->model();
        for (int i = 0; i < model.rowCount(); ++i)
            texts << model.index(i, 0).data().toString()
                  << PlainOf(model.index(i, 0).data(Qt::ToolTipRole).toString());
    }
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        texts << menu->title();
        for (const QAction* action : menu->actions())
            texts << action->text();
    }
    texts.removeAll(QString());
    return texts;
}

class TranslatedWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_template.error.isEmpty()) << m_template.error.toStdString();
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // Every text that still holds a word after the marked spans and `data` are taken off.
    static QStringList Escaped(const QStringList& texts, const QStringList& data) {
        QStringList escaped;
        for (const QString& text : texts) {
            if (MarkingTranslator::HasLetter(MarkingTranslator::Unmarked(text, data)))
                escaped << text;
        }
        return escaped;
    }

    TranslationTemplate m_template = ReadBuiltTranslationTemplate();
    MarkingTranslator m_translator{MarkingTranslator::TemplateAndQtOwn(m_template)};
};

TEST_F(TranslatedWindowsTest, TheMainWindowItsMenusAndTheAboutBox) {
    CKestruneApp app;
    ASSERT_TRUE(app.StartUp());
    CMainFrame* frame = app.MainFrame();
    QStringList texts = VisibleTexts(*frame);
    CAboutDlg about(frame);
    texts << VisibleTexts(about);

    EXPECT_TRUE(texts.contains(QStringLiteral("⟦&File⟧")));
    EXPECT_TRUE(texts.contains(QStringLiteral("⟦&Send File to Unit...⟧")));
    const QStringList data{QStringLiteral("Kestrune"), QStringLiteral(KESTRUNE_VERSION),
                           QStringLiteral(KESTRUNE_VERSION_SUFFIX)};
    EXPECT_EQ(Escaped(texts, data), QStringList()) << texts.join(u'|').toStdString();
}

TEST_F(TranslatedWindowsTest, TheReorderDialogWithPresetsPastTheBank) {
    std::vector<ReorderEntry> entries;
    QStringList data;
    for (int i = 0; i < 130; ++i) {
        const QString path = QStringLiteral("/presets/Lead %1.syx").arg(i);
        entries.push_back({path, QStringLiteral("Lead %1").arg(i), QStringLiteral("XL")});
        data << path << QStringLiteral("Lead %1").arg(i);
    }
    ReorderSetup setup;
    setup.bankCount = 6;
    setup.fillAvailable = false;
    setup.fill = false;
    CBankReorderDlg dialog(entries, setup);
    const QStringList texts = VisibleTexts(dialog);

    ASSERT_GT(texts.size(), 130 * 2);
    // Slot labels (A000) and the bank choice's letters are data.
    static const QRegularExpression slotLabel(QStringLiteral("^[A-F]$|\\b[A-F][0-9]{3}\\b"));
    QStringList withoutSlots;
    for (const QString& text : texts)
        withoutSlots << QString(text).remove(slotLabel);
    data << QStringLiteral("XL") << QStringLiteral("Lead");
    EXPECT_EQ(Escaped(withoutSlots, data), QStringList());
    // Painted by the list's delegate between the bank and the presets past it.
    EXPECT_EQ(Escaped({ReorderItemDelegate::DividerText()}, {}), QStringList());
}

// The offers after a save are the app's: the send to a connected unit, then the desktop's program.
TEST_F(TranslatedWindowsTest, TheOffersAfterASave) {
    ScriptedUiServices record{ScriptedUiServices::StandingAnswers{}};
    ScriptedSavedBankDesk desk(record);
    const SavedBank saved{QStringLiteral("/banks/live.syx"), 0x03, 1, std::nullopt};
    desk.unitPort = QStringLiteral("hw:1,0");
    OfferSavedBank(saved, desk);
    desk.unitPort.reset();
    desk.associatedProgram = QStringLiteral("Kate");
    OfferSavedBank(saved, desk);

    const QStringList questions = record.Questions();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(Escaped(questions, {saved.path, QStringLiteral("Axe-Fx II"), QStringLiteral("B"),
                                  QStringLiteral("Kate")}),
              QStringList())
        << questions.join(u'|').toStdString();
}

// The unit's messages are made from the device layer's faults by the document's text maker, through
// the translator, and the app's advice is added to them.
TEST_F(TranslatedWindowsTest, WhatTheAppSaysWhenTheUnitCannotBeReached) {
    QTemporaryDir folder;
    const QString preset = folder.filePath(QStringLiteral("Clean.syx"));
    fixtures::WriteFile(preset.toStdString(), fixtures::MakePreset({.name = "Clean"}));
    const QString notAPort = folder.filePath(QStringLiteral("not-a-port"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("not-a-port")));
    const QString ports[] = {folder.filePath(QStringLiteral("gone")), notAPort, preset};

    ScriptedUiServices services{ScriptedUiServices::StandingAnswers{}};
    DeviceWorkflows workflows(services, AppAdvice());
    for (const QString& port : ports) {
        SendRequest request;
        request.file = preset;
        request.reach.port = port;
        const DeviceOutcome outcome = workflows.SendFile(request);
        ASSERT_FALSE(outcome.Succeeded()) << port.toStdString();
        EXPECT_EQ(Escaped({DeviceOutcomeTexts::Warning(outcome)}, {port, preset}), QStringList())
            << port.toStdString();
    }
    DeviceOutcome stopped;
    stopped.kind = DeviceOutcome::Kind::Cancelled;
    stopped.presetsDone = 1;
    stopped.presetTotal = 3;
    EXPECT_EQ(Escaped({DeviceOutcomeTexts::Cancelled(stopped, true),
                       DeviceOutcomeTexts::Cancelled(stopped, false)},
                      {}),
              QStringList());
}

TEST_F(TranslatedWindowsTest, TheProgressDialogOfASend) {
    DeviceProgressDlg dialog(
        QCoreApplication::translate("DeviceCommands", "Sending to the Unit"),
        QCoreApplication::translate("DeviceCommands", "Sending %1"), [] {}, nullptr);
    const QStringList waiting = VisibleTexts(dialog);
    QTest::qWait(20);
    dialog.ShowProgress({3, 128, QStringLiteral("A003 Clean")});
    EXPECT_EQ(Escaped(waiting + VisibleTexts(dialog), {QStringLiteral("A003 Clean")}),
              QStringList());
}

} // namespace
