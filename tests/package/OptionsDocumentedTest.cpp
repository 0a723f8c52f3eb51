// Every option a command declares is in the manual page, in that command's section, and in the
// bash completion, in that command's list; the completion offers no option the command does not
// take. The commands' declarations are what --help is made of, so help, manual and completion
// cannot drift apart unseen.
#include "cli/CliMain.h"
#include "cli/Command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "-o" or "--no-backup", as typed.
std::vector<std::string> Spellings(const CommandOption& declared) {
    std::vector<std::string> spelled;
    for (const QString& name : declared.option.names())
        spelled.push_back((name.size() == 1 ? "-" : "--") + name.toStdString());
    return spelled;
}

// The manual's section of `command`: from its ".SS command" line to the next section.
std::string ManualSection(const std::string& manual, const std::string& command) {
    const std::string heading = "\n.SS " + command;
    const size_t start = manual.find(heading + ' ') != std::string::npos
                             ? manual.find(heading + ' ')
                             : manual.find(heading + '\n');
    if (start == std::string::npos)
        return {};
    const size_t next =
        std::min(manual.find("\n.SS ", start + 1), manual.find("\n.SH ", start + 1));
    return manual.substr(start, next - start);
}

// `option` as roff writes it (every dash escaped: \-\-no\-backup), standing as a word of its own:
// "\-o" is not found inside "\-\-order", nor "\-\-convert" inside "\-\-convert\-to".
bool ManualNames(const std::string& section, const std::string& option) {
    std::string roff;
    for (const char c : option)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    for (size_t at = section.find(roff); at != std::string::npos; at = section.find(roff, at + 1)) {
        const bool startsWord = at == 0 || section[at - 1] != '-';
        const size_t end = at + roff.size();
        const bool endsWord =
            end >= section.size() || (!std::isalnum(static_cast<unsigned char>(section[end])) &&
                                      section.compare(end, 2, "\\-") != 0);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The completion's options of each command: [send]="--port --bank ...".
std::map<std::string, std::set<std::string>> CompletionOptions(const std::string& completion) {
    std::map<std::string, std::set<std::string>> options;
    static const std::regex entry("\\[([a-z]+)\\]=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(completion.begin(), completion.end(), entry);
         it != std::sregex_iterator(); ++it) {
        std::istringstream words((*it)[2].str());
        for (std::string word; words >> word;)
            options[(*it)[1].str()].insert(word);
    }
    return options;
}

TEST(OptionsDocumented, TheWordMatchIsExact) {
    const std::string section = ".TP\n.BI \\-\\-order \" FILE\"\n.B \\-\\-convert\\-to\n";
    EXPECT_TRUE(ManualNames(section, "--order"));
    EXPECT_FALSE(ManualNames(section, "-o")) << "inside --order";
    EXPECT_FALSE(ManualNames(section, "--convert")) << "inside --convert-to";
    EXPECT_TRUE(ManualNames(section, "--convert-to"));
    EXPECT_TRUE(ManualNames("[\\fB\\-o\\fR \\fIFOLDER\\fR]", "-o"));
}

TEST(OptionsDocumented, EveryDeclaredOptionIsInTheManualAndTheCompletion) {
    const std::string manual = ReadText(KESTRUNE_MANUAL_PAGE);
    const std::map<std::string, std::set<std::string>> completion =
        CompletionOptions(ReadText(KESTRUNE_BASH_COMPLETION));
    const auto commands = AllCommands();
    ASSERT_FALSE(commands.empty());
    for (const auto& command : commands) {
        const std::string name = command->Name().toStdString();
        const std::string section = ManualSection(manual, name);
        EXPECT_FALSE(section.empty()) << "the manual has no section for " << name;
        ASSERT_TRUE(completion.contains(name)) << "the completion has no options for " << name;
        std::set<std::string> declared{"-h", "--help"};
        for (const CommandOption& option : command->Options()) {
            for (const std::string& spelled : Spellings(option)) {
                declared.insert(spelled);
                EXPECT_TRUE(ManualNames(section, spelled))
                    << "the manual's section of " << name << " does not name " << spelled;
                EXPECT_TRUE(completion.at(name).contains(spelled))
                    << "the completion of " << name << " does not offer " << spelled;
            }
        }
        for (const std::string& offered : completion.at(name))
            EXPECT_TRUE(declared.contains(offered)) << "the completion of " << name << " offers "
                                                    << offered << ", which it does not take";
    }
    for (const auto& [name, options] : completion)
        EXPECT_TRUE(
            std::any_of(commands.begin(), commands.end(),
                        [&name](const auto& each) { return each->Name().toStdString() == name; }))
            << "the completion knows a command " << name << " that does not exist";
}

} // namespace
