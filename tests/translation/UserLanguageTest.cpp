// A translation compiled the way the build compiles one (lrelease) is found for the user's
// locale, and then speaks for the document's texts and for those it makes of the device layer's
// faults.
#include "document/UserLanguage.h"
#include "document/WorkflowTexts.h"
#include "support/MarkedAdvice.h"
#include "unit/DeviceFaultTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh QCoreApplication built from the fixture's own argc and argv. Members are
// initialised in declaration order, so m_argc and m_argv must stay declared above m_application,
// and they must outlive it.
class UserLanguageTest : public ::testing::Test {
protected:
    int m_argc = 1;
    // The name sits in a writable array because argv needs char*, not a string literal.
    char m_name[16] = "kestrune-test";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    const QString m_folder = QStringLiteral(KESTRUNE_TEST_TRANSLATIONS);
};

TEST_F(UserLanguageTest, ALanguageWithATranslationSpeaksIt) {
    // Loading for de_AT from the test folder succeeds. After that, the workflow texts and the
    // device fault texts both come out in German, with the path filled in.
    ASSERT_TRUE(LoadKestruneTranslation(m_application, QLocale(QStringLiteral("de_AT")), m_folder));
    EXPECT_EQ(WorkflowTexts::BankSaved(QStringLiteral("/b.syx")),
              QStringLiteral("Bank gespeichert unter /b.syx"));
    device::t_open_fault absent;
    // NoNode together with the port is enough for the fault text; the port is placed into the
    // sentence.
    absent.kind = device::OpenFault::NoNode;
    absent.port = "/dev/snd/midiC1D0";
    EXPECT_EQ(DeviceFaultTexts::OpenFault(absent, fixtures::MarkedAdvice()),
              QStringLiteral("Unter /dev/snd/midiC1D0 gibt es keinen MIDI-Anschluss."));
    // A text the translation lacks stays English.
    EXPECT_EQ(WorkflowTexts::FolderPrompt(),
              QStringLiteral("Drag && drop a folder containing your presets here !"));
}

TEST_F(UserLanguageTest, ALanguageWithoutOneStaysEnglish) {
    // Loading fails both for a locale with no translation and for a folder that holds none. Either
    // way false comes back and the texts below stay in their English source form.
    EXPECT_FALSE(
        LoadKestruneTranslation(m_application, QLocale(QStringLiteral("fr_FR")), m_folder));
    EXPECT_FALSE(LoadKestruneTranslation(m_application, QLocale(QStringLiteral("de_DE")),
                                         m_folder + QStringLiteral("/none")));
    EXPECT_EQ(WorkflowTexts::BankSaved(QStringLiteral("/b.syx")),
              QStringLiteral("Bank saved to /b.syx"));
    device::t_open_fault absent;
    absent.kind = device::OpenFault::NoNode;
    absent.port = "/dev/snd/midiC1D0";
    EXPECT_EQ(DeviceFaultTexts::OpenFault(absent, fixtures::MarkedAdvice()),
              QStringLiteral("There is no MIDI port at /dev/snd/midiC1D0."));
}

// The English translation the build makes gives the texts written with %n their English plural.
TEST_F(UserLanguageTest, EnglishCountsOnePresetAsOne) {
    // The built English translation supplies the singular form for texts that take a count through
    // %n.
    ASSERT_TRUE(LoadKestruneTranslation(m_application, QLocale(QLocale::English),
                                        QStringLiteral(KESTRUNE_BUILT_TRANSLATIONS)));
    // clang-format off
    const struct { qsizetype count; const char* text; } kCases[] = {
        {0, "The folder and its subfolders contain 0 presets"},
        {1, "The folder and its subfolders contain 1 preset"},
        {2, "The folder and its subfolders contain 2 presets"},
        {129, "The folder and its subfolders contain 129 presets"},
    };
    // clang-format on
    for (const auto& row : kCases)
        EXPECT_EQ(WorkflowTexts::PresetCount(row.count), QString::fromUtf8(row.text)) << row.count;
}

// Every text written with %n reads right in English for one and for more than one.
TEST_F(UserLanguageTest, EnglishGivesEachCountedTextItsSingular) {
    ASSERT_TRUE(LoadKestruneTranslation(m_application, QLocale(QLocale::English),
                                        QStringLiteral(KESTRUNE_BUILT_TRANSLATIONS)));
    // The model name and folder are shared by several rows. MixedModels puts each model on its own
    // line, and each line counts its presets with its own plural.
    const QString xl = QStringLiteral("XL");
    const QString dir = QStringLiteral("/p");
    // clang-format off
    const struct { const char* name; QString text; const char* english; } kCases[] = {
        {"partial_1",  WorkflowTexts::PartialBankNote(xl, 1),     "No empty preset is carried for the XL: the bank holds just its 1 preset."},
        {"partial_5",  WorkflowTexts::PartialBankNote(xl, 5),     "No empty preset is carried for the XL: the bank holds just its 5 presets."},
        {"wrote_1",    WorkflowTexts::ExtractionDone(1, dir),     "Successfully wrote 1 preset to /p"},
        {"wrote_3",    WorkflowTexts::ExtractionDone(3, dir),     "Successfully wrote 3 presets to /p"},
        {"blocks_1",   WorkflowTexts::OtherBlockCount(1, 32),     "it has 1 data block where 32 belong"},
        {"blocks_31",  WorkflowTexts::OtherBlockCount(31, 32),    "it has 31 data blocks where 32 belong"},
        {"models",     WorkflowTexts::MixedModels({{xl, 1, QStringLiteral("/p/a.syx")},
                                                   {QStringLiteral("XL+"), 2, QStringLiteral("/p/b.syx")}}),
                       "The presets are of more than one model, and a bank holds presets of one model only:\n"
                       "1 XL preset, such as /p/a.syx\n2 XL+ presets, such as /p/b.syx"},
    };
    // clang-format on
    for (const auto& row : kCases)
        EXPECT_EQ(row.text, QString::fromUtf8(row.english)) << row.name;
}

} // namespace
