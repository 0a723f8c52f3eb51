// Every text kestrune-cli writes for a person goes through the translator: under a translation that
// marks each text, no word is left outside the marks but the paths the test gave. info's record
// lines are data for scripts and come out exactly as without a translator.
#include "cli/CliMain.h"
#include "cli/CliServices.h"
#include "cli/CommandLineAdvice.h"
#include "cli/PortsCommand.h"
#include "support/CliRun.h"
#include "support/Fixtures.h"
#include "support/MarkingTranslator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The lines of a stream that hold words which did not go through the translator. A marked text
// may span lines (a help text), so the marks are taken off the whole stream first. Every message
// line starts with the program's name, which is not translated; neither are the paths in `data`.
std::vector<QString> UnmarkedLines(const std::string& stream, const QStringList& data) {
    QString text = QString::fromStdString(stream);
    // A progress line is redrawn in place: each drawing counts as a line.
    text.replace(QStringLiteral("\r\033[K"), QStringLiteral("\n"));
    static const QRegularExpression programName(QStringLiteral("^kestrune-cli: "),
                                                QRegularExpression::MultilineOption);
    text.remove(programName);
    std::vector<QString> left;
    for (const QString& line : MarkingTranslator::Unmarked(text, data).split(u'\n')) {
        if (MarkingTranslator::HasLetter(line))
            left.push_back(line);
    }
    return left;
}

// A QCoreApplication for the whole suite (translators are installed on it) and the marking
// translator for each case.
class CliTranslationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "cli_translation_tests";
        static char* argv[] = {name, nullptr};
        s_application = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { s_application.reset(); }

    void SetUp() override { QCoreApplication::installTranslator(&m_translator); }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    std::string At(const std::string& relative) const {
        return (m_temp.Path() / relative).string();
    }
    // "@" in an argument stands for the temporary folder.
    std::vector<std::string> Args(const std::vector<std::string>& words) const {
        std::vector<std::string> args;
        for (std::string word : words) {
            if (const size_t at = word.find('@'); at != std::string::npos)
                word.replace(at, 1, m_temp.Path().string());
            args.push_back(word);
        }
        return args;
    }
    QStringList Data() const { return {QString::fromStdString(m_temp.Path().string())}; }

    // A folder of one preset, a preset file of its own, a file that is no dump and a dangling
    // link.
    void PutFiles() {
        fs::create_directories(m_temp.Path() / "folder");
        fixtures::WriteFile(m_temp.Path() / "folder" / "one.syx",
                            fixtures::MakePreset({.name = "Clean"}));
        fixtures::WriteFile(m_temp.Path() / "preset.syx", fixtures::MakePreset({.name = "Lead"}));
        fixtures::WriteFile(m_temp.Path() / "text.txt", fixtures::Bytes{'h', 'i', '\n'});
        fs::create_symlink(m_temp.Path() / "gone.syx", m_temp.Path() / "dangling.syx");
    }

    static inline std::unique_ptr<QCoreApplication> s_application;
    MarkingTranslator m_translator{
        MarkingTranslator::TemplateAndQtOwn(ReadBuiltTranslationTemplate())};
    fixtures::TempDir m_temp;
};

struct MessageCase {
    const char* name;
    std::vector<std::string> args; // "@" is the temporary folder
    ExitCode code;
};

void PrintTo(const MessageCase& row, std::ostream* stream) {
    *stream << row.name;
}

const MessageCase kMessageCases[] = {
    {"NoCommand", {}, ExitCode::Usage},
    {"Help", {"--help"}, ExitCode::Success},
    {"UnknownCommand", {"frobnicate"}, ExitCode::Usage},
    {"BuildHelp", {"build", "--help"}, ExitCode::Success},
    {"ExtractHelp", {"extract", "-h"}, ExitCode::Success},
    {"InfoHelp", {"info", "--help"}, ExitCode::Success},
    {"ListHelp", {"list", "--help"}, ExitCode::Success},
    {"PortsHelp", {"ports", "--help"}, ExitCode::Success},
    {"SendHelp", {"send", "--help"}, ExitCode::Success},
    {"ReceiveHelp", {"receive", "--help"}, ExitCode::Success},
    {"UnknownOption", {"build", "@/folder", "--frob"}, ExitCode::Usage},
    {"EmptyValue", {"build", "@/folder", "-o", ""}, ExitCode::Usage},
    {"ValueMissing", {"build", "@/folder", "-o"}, ExitCode::Usage},
    {"ValueToAFlag", {"build", "@/folder", "--force=yes"}, ExitCode::Usage},
    {"OptionTwice", {"build", "@/folder", "--force", "--force"}, ExitCode::Usage},
    {"BuildNoFolder", {"build"}, ExitCode::Usage},
    {"BuildFromAFile", {"build", "@/preset.syx"}, ExitCode::Usage},
    {"BuildBadBank", {"build", "@/folder", "--bank", "Q"}, ExitCode::Usage},
    {"BuildOrderMissing", {"build", "@/folder", "--order", "@/none.txt"}, ExitCode::Failure},
    {"BuildOntoAFolder", {"build", "@/folder", "-o", "@/folder"}, ExitCode::Failure},
    {"ListNoFolder", {"list"}, ExitCode::Usage},
    {"ExtractNoBank", {"extract"}, ExitCode::Usage},
    {"ExtractNoOutput", {"extract", "@/preset.syx"}, ExitCode::Usage},
    {"ExtractAFolder", {"extract", "@/folder", "-o", "@/out"}, ExitCode::Usage},
    {"ExtractDanglingLink", {"extract", "@/dangling.syx", "-o", "@/out"}, ExitCode::Failure},
    {"ExtractMissing", {"extract", "@/none.syx", "-o", "@/out"}, ExitCode::Failure},
    {"InfoNoFile", {"info"}, ExitCode::Usage},
    {"InfoUnreadable", {"info", "@/none.syx", "@/folder", "@/dangling.syx"}, ExitCode::Failure},
    {"PortsOperand", {"ports", "x"}, ExitCode::Usage},
    {"SendNoFile", {"send"}, ExitCode::Usage},
    {"SendBadBank", {"send", "@/preset.syx", "--bank", "Z"}, ExitCode::Usage},
    {"SendBadPace", {"send", "@/preset.syx", "--pace", "fast"}, ExitCode::Usage},
    {"SendBadTimeout", {"send", "@/preset.syx", "--timeout", "0"}, ExitCode::Usage},
    {"ReceiveOperand", {"receive", "x"}, ExitCode::Usage},
    {"ReceiveNeitherBankNorSystem", {"receive", "-o", "@/b.syx"}, ExitCode::Usage},
    {"ReceiveNoOutput", {"receive", "--system"}, ExitCode::Usage},
    {"ReceiveBadBank", {"receive", "--bank", "Z", "-o", "@/b.syx"}, ExitCode::Usage},
    {"ReceiveBadSilence",
     {"receive", "--system", "-o", "@/b.syx", "--silence", "0"},
     ExitCode::Usage},
    {"CompareHelp", {"compare", "--help"}, ExitCode::Success},
    {"CompareNoFile", {"compare"}, ExitCode::Usage},
    {"CompareBadSilence", {"compare", "@/preset.syx", "--silence", "x"}, ExitCode::Usage},
    {"ComparePortWithOther",
     {"compare", "@/preset.syx", "@/preset.syx", "--port", "16:0"},
     ExitCode::Usage},
    {"CompareMissing", {"compare", "@/none.syx", "@/preset.syx"}, ExitCode::Failure},
    {"CompareNoDump", {"compare", "@/preset.syx", "@/text.txt"}, ExitCode::Failure},
};

class MessageTest : public CliTranslationTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTest, EveryWordComesMarked) {
    const MessageCase& row = GetParam();
    PutFiles();
    const CliRun run = RunCommand(Args(row.args));
    EXPECT_EQ(run.code, row.code);
    EXPECT_FALSE(run.out.empty() && run.err.empty()) << "nothing was said";
    for (const std::string* stream : {&run.out, &run.err}) {
        for (const QString& line : UnmarkedLines(*stream, Data()))
            ADD_FAILURE() << "not through the translator: " << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, MessageTest, ::testing::ValuesIn(kMessageCases),
                         [](const auto& each) { return std::string(each.param.name); });

// The check itself finds a word that is not marked, and takes nested marks apart.
TEST_F(CliTranslationTest, UnmarkedFindsWhatWasNotTranslated) {
    const QString open = MarkingTranslator::Marked({}).left(1);
    EXPECT_EQ(MarkingTranslator::Unmarked(
                  MarkingTranslator::Marked(QStringLiteral("a ") +
                                            MarkingTranslator::Marked(QStringLiteral("b"))) +
                      QStringLiteral(" /tmp/x: c"),
                  {QStringLiteral("/tmp/x")}),
              QStringLiteral(" : c"));
    EXPECT_FALSE(MarkingTranslator::HasLetter(QStringLiteral(" : 12 -- \"\"")));
    EXPECT_TRUE(MarkingTranslator::HasLetter(MarkingTranslator::Unmarked(open + "x", {})))
        << "an open mark alone covers nothing";
    EXPECT_EQ(QCoreApplication::translate("CliMain", "Try 'kestrune-cli --help'."),
              MarkingTranslator::Marked(QStringLiteral("Try 'kestrune-cli --help'.")));
    EXPECT_EQ(QCoreApplication::translate("CliMain", "a text no tr() call holds"),
              QStringLiteral("a text no tr() call holds"))
        << "a text of ours that is not in the template stays unmarked";
    EXPECT_EQ(QCoreApplication::translate("QCommandLineParser", "Displays version information."),
              MarkingTranslator::Marked(QStringLiteral("Displays version information.")))
        << "Qt's own texts are translated by Qt's catalogue";
}

// info's record lines are read by scripts: the same under any translation.
TEST_F(CliTranslationTest, InfoRecordLinesAreNotTranslated) {
    PutFiles();
    const CliRun marked = RunCommand(Args({"info", "@/preset.syx", "@/text.txt"}));
    QCoreApplication::removeTranslator(&m_translator);
    const CliRun plain = RunCommand(Args({"info", "@/preset.syx", "@/text.txt"}));
    EXPECT_EQ(marked.code, ExitCode::Success);
    EXPECT_EQ(marked.out, plain.out);
    EXPECT_NE(marked.out.find(": single preset, model "), std::string::npos) << marked.out;
    EXPECT_NE(marked.out.find(": not a preset dump, "), std::string::npos) << marked.out;
}

// compare's record lines are read by scripts: the same under any translation; its summary is
// for a person.
TEST_F(CliTranslationTest, CompareRecordLinesAreNotTranslated) {
    PutFiles();
    const CliRun marked = RunCommand(Args({"compare", "@/preset.syx", "@/preset.syx"}));
    QCoreApplication::removeTranslator(&m_translator);
    const CliRun plain = RunCommand(Args({"compare", "@/preset.syx", "@/preset.syx"}));
    EXPECT_EQ(marked.code, ExitCode::Success);
    EXPECT_EQ(marked.out, plain.out);
    EXPECT_EQ(marked.out, "A000\tsame\t\"Lead\"\t\"Lead\"\n");
    EXPECT_TRUE(UnmarkedLines(marked.err, Data()).empty()) << marked.err;
}

// The English is what it was: the texts as written when no translator is installed.
TEST_F(CliTranslationTest, WithoutTranslatorTheEnglishIsAsWritten) {
    QCoreApplication::removeTranslator(&m_translator);
    PutFiles();
    const CliRun unknown = RunCommand(Args({"build", "@/folder", "--frob"}));
    EXPECT_EQ(unknown.err, "kestrune-cli: build: unknown option '--frob'\n"
                           "Try 'kestrune-cli build --help'.\n");
    const CliRun unreadable = RunCommand(Args({"info", "@/none.syx"}));
    EXPECT_EQ(unreadable.err, "kestrune-cli: " + At("none.syx") + ": no such file\n");
}

TEST_F(CliTranslationTest, NoPortFoundComesMarked) {
    PortsCommand ports([] { return device::t_port_list{}; }, m_temp.Path());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ports.Run({}, out, err), ExitCode::Success);
    EXPECT_NE(err.str(), "");
    for (const QString& line : UnmarkedLines(err.str(), Data()))
        ADD_FAILURE() << "not through the translator: " << line.toStdString();
}

// The command line's own advice, which follows the text layer's sentences about the unit.
TEST_F(CliTranslationTest, TheAdviceComesMarked) {
    const DeviceFaultTexts::FaceAdvice& advice = CommandLineAdvice();
    const QString given = QStringLiteral("nowhere");
    for (const QString& text :
         {advice.noReply(), advice.besideRawHolder(), advice.portNotFound(given),
          advice.noUnitPortNamed(), advice.severalUnitPortsNamed()}) {
        EXPECT_FALSE(MarkingTranslator::HasLetter(MarkingTranslator::Unmarked(text, {given})))
            << "not through the translator: " << text.toStdString();
    }
}

// Each form of the progress line: with and without the preset, with and without the rate.
TEST_F(CliTranslationTest, ProgressLineComesMarked) {
    std::ostringstream out;
    std::ostringstream err;
    CliServices services({}, out, err);
    services.SetProgressShown(true);
    services.ReportProgress({0, 3, "A000 Clean %1"});
    services.ReportProgress({0, 3, {}});
    std::this_thread::sleep_for(20ms);
    services.ReportProgress({1, 3, "A001 Lead %1"});
    services.ReportProgress({2, 3, {}});
    services.ReportProgress({3, 3, "A002 End"});
    const QStringList names{QStringLiteral("A000 Clean %1"), QStringLiteral("A001 Lead %1")};
    for (const QString& line : UnmarkedLines(err.str(), names))
        ADD_FAILURE() << "not through the translator: " << line.toStdString();
    EXPECT_NE(err.str().find("A001 Lead %1, "), std::string::npos)
        << "a preset's name is not filled in again: " << err.str();
}

} // namespace
