#pragma once

#include "UnitCommand.h"

#include <optional>
#include <string>

struct CompareOutcome;
struct SlotComparison;

// `compare FILE [OTHER]`: each preset of FILE against the one the unit holds at its slot, or the
// one OTHER holds there, by their bytes. One record line a preset on stdout, a summary on stderr.
class CompareCommand : public UnitCommand {
    Q_DECLARE_TR_FUNCTIONS(CompareCommand)

public:
    CompareCommand();

    // SLOT, same or differs, the held name and the file's name, quoted, tab-separated: the same
    // in every language, for scripts.
    static std::string Record(const SlotComparison& row);
    // "3 of 128 presets differ from the unit's." or "... from those in OTHER."
    static QString Summary(const CompareOutcome& outcome, const std::optional<QString>& other);

protected:
    ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                           std::ostream& out, std::ostream& err) override;
};
