#include "CKestruneDoc.h"

#include "WorkflowTexts.h"
#include "files/DumpFile.h"
#include "files/FileIdentity.h"
#include "files/FileSystemPath.h"
#include "files/FolderScan.h"
#include "files/RegularFileReader.h"
#include "files/WholeFileWriter.h"
#include "sysex/EmptyPreset.h"
#include "sysex/PresetCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

using Kind = WorkflowOutcome::Kind;

constexpr size_t kSlots = static_cast<size_t>(CKestruneDoc::kBankSlots);
// A shorter file has no whole header message to renumber: its check byte is byte 10.
constexpr qint64 kShortestPreset = 11;
// Longer than any single preset of a handled model.
constexpr qint64 kLargestPreset = 0x4000;
// A save target behind more links than this is taken for a loop of links.
constexpr int kMostLinksFollowed = 40;

// The last four characters are ".syx", with only the letters A-Z taken without case.
bool EndsWithSyx(const QString& name) {
    static constexpr char16_t kSuffix[] = u".syx";
    if (name.size() < 4)
        return false;
    const QStringView tail = QStringView(name).right(4);
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t c = tail[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kSuffix[i])
            return false;
    }
    return true;
}

QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The characters that may not stand in a file name on the desktop where banks are shared.
bool IsRemovedFromFileNames(char c) {
    static constexpr std::string_view kRemoved = "<>/\\:'\"|?*";
    return kRemoved.find(c) != std::string_view::npos;
}

QString CleanedPresetName(const std::string& presetName) {
    QString cleaned;
    cleaned.reserve(static_cast<qsizetype>(presetName.size()));
    for (const char c : presetName) {
        if (!IsRemovedFromFileNames(c))
            cleaned += QLatin1Char(c);
    }
    return cleaned;
}

// "%03d - %s.syx": the position in the bank counted from 0, then the cleaned name.
QString PresetFileName(int index, const std::string& presetName) {
    return QStringLiteral("%1 - %2.syx")
        .arg(index, 3, 10, QLatin1Char('0'))
        .arg(CleanedPresetName(presetName));
}

// A name that stays inside the folder it is joined to.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

// What the link holds, as written: relative links stay relative.
QString LinkContent(const QString& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length <= 0 ? QString() : QFile::decodeName(QByteArray(target, length));
}

// The path that a chain of links ends at (the path itself when it is no link), or "" for a loop.
// A relative link is read from the link's own folder, as the kernel reads it.
QString FollowLinks(QString path) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        const QFileInfo entry(path);
        if (!entry.isSymLink())
            return path;
        const QString target = LinkContent(path);
        if (QFileInfo(target).isAbsolute()) {
            path = target;
        } else {
            const qsizetype slash = path.lastIndexOf(u'/');
            path = (slash < 0 ? QString() : path.left(slash + 1)) + target;
        }
    }
    return {};
}

int32_t PresetKindOf(const QString& path) {
    return dumpfile::ClassifyDumpFile(FileSystemPath(path));
}

// A copy of the empty preset at the end of the bank, renumbered there; the empty preset itself
// stays as it is.
void AppendEmptyPreset(size_t slot, uint8_t bankIndex, std::vector<uint8_t>& bank) {
    const auto empty = sysex::EmptyPreset();
    const size_t start = bank.size();
    bank.insert(bank.end(), empty.begin(), empty.end());
    sysex::RenumberPreset(std::span(bank).subspan(start), static_cast<uint8_t>(slot), bankIndex);
}

// Why a whole preset does not fit the bank's data blocks, with the counts when there are two.
QString OtherBlockCountText(std::span<const uint8_t> preset, uint8_t bankModel,
                            std::optional<int> blocksOfFirst) {
    const std::optional<int> belonging = sysex::BankDataBlockCount(bankModel, blocksOfFirst);
    if (!belonging)
        return WorkflowTexts::PresetFaultText(sysex::PresetFault::OtherBlockCount);
    return WorkflowTexts::OtherBlockCount(sysex::DataBlockCount(preset), *belonging);
}

// A regular file that holds one whole preset and nothing else.
bool IsOneWholePreset(const QString& path) {
    RegularFileReader file(path);
    if (!file.IsOpen() || file.Size() < kShortestPreset || file.Size() > kLargestPreset)
        return false;
    std::vector<uint8_t> content(static_cast<size_t>(file.Size()));
    QString reason;
    FileContentIo io;
    if (!io.ReadAll(file.File(), content, reason))
        return false;
    return sysex::IsWholePreset(content, content[sysex::kModelByteOffset]);
}

QString ModelNameOf(uint8_t modelByte) {
    const std::string_view name = sysex::ModelName(modelByte);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

CKestruneDoc::CKestruneDoc(UiServices& services, WorkProgress& progress)
    : m_services(services), m_progress(progress), m_io(m_plainIo) {}

CKestruneDoc::CKestruneDoc(UiServices& services, WorkProgress& progress, FileContentIo& io)
    : m_services(services), m_progress(progress), m_io(io) {}

bool CKestruneDoc::BeginNewDocument() {
    m_currentPath.clear();
    return true;
}

WorkflowOutcome CKestruneDoc::OpenPath(const QString& path) {
    const QFileInfo entry(path);
    if (path.isEmpty() || !entry.exists())
        return WorkflowOutcome::Of(
            Kind::NothingToDo, path,
            QCoreApplication::translate("CKestruneDoc", "No such file or directory"));
    WorkflowOutcome outcome;
    if (entry.isDir()) {
        outcome = RunBuildBankWorkflow(path);
    } else if (EndsWithSyx(path) && PresetKindOf(path) == sysex::kPresetKindBank) {
        outcome = ExtractBank(path);
    } else if (EndsWithSyx(path) && PresetKindOf(path) == sysex::kPresetKindSingle) {
        m_services.SetStatusText(WorkflowTexts::SinglePresetDropped(entry.fileName()));
        outcome = WorkflowOutcome::Told(Kind::NotABank, path);
    } else {
        m_services.SetStatusText(WorkflowTexts::DefaultPrompt());
        outcome = WorkflowOutcome::Told(Kind::NotABank, path);
    }
    if (outcome.Succeeded())
        m_currentPath = path;
    return outcome;
}

void CKestruneDoc::ClearPresetList() {
    m_presetPaths.clear();
    m_scanned.clear();
    m_skipped.clear();
}

std::optional<WorkflowOutcome> CKestruneDoc::RefuseMixedModels(const QString& folder) {
    std::vector<WorkflowTexts::ModelCount> models;
    std::vector<uint8_t> modelBytes;
    for (const ReorderPreset& preset : m_scanned) {
        const auto known = std::find(modelBytes.begin(), modelBytes.end(), preset.modelByte);
        if (known != modelBytes.end()) {
            ++models[static_cast<size_t>(known - modelBytes.begin())].count;
            continue;
        }
        modelBytes.push_back(preset.modelByte);
        models.push_back({ModelNameOf(preset.modelByte), 1, preset.path});
    }
    if (models.size() < 2)
        return std::nullopt;
    m_services.Tell(WorkflowTexts::MixedModels(models));
    ClearPresetList();
    return WorkflowOutcome::Told(Kind::MixedModels, folder);
}

WorkflowOutcome CKestruneDoc::RunBuildBankWorkflow(const QString& folder) {
    ClearPresetList();
    m_services.SetStatusText(WorkflowTexts::ParsingFolder());
    if (!ScanFolder(folder))
        return WorkflowOutcome::Of(Kind::Cancelled, folder);
    m_services.SetStatusText(WorkflowTexts::PresetCount(m_presetPaths.size()));
    if (!m_skipped.empty())
        m_services.TellSkippedEntries(m_skipped);
    if (m_presetPaths.isEmpty() && m_services.AskBuildEmptyBank() != EmptyBank::Build) {
        ClearPresetList();
        m_services.SetStatusText(WorkflowTexts::FolderPrompt());
        return WorkflowOutcome::Told(Kind::Cancelled, folder);
    }
    if (std::optional<WorkflowOutcome> refused = RefuseMixedModels(folder))
        return *refused;
    if (m_presetPaths.size() > kBankSlots &&
        m_services.AskKeepFirst128(m_presetPaths.size()) != KeepFirst128::Keep) {
        ClearPresetList();
        m_services.SetStatusText(WorkflowTexts::FolderPrompt());
        return WorkflowOutcome::Told(Kind::Cancelled, folder);
    }

    std::vector<uint8_t> bank;
    if (!BuildBank(bank)) {
        if (m_buildFailure.kind == Kind::BankNotOfModel || m_buildFailure.kind == Kind::NoPresets)
            m_buildFailure.path = folder;
        return m_buildFailure;
    }
    SaveFileRequest request;
    request.initialFolder = folder;
    request.fileName = WorkflowTexts::BankFileName(m_builtBankIndex);
    const std::optional<SaveFileChoice> choice = m_services.ChooseSaveFile(request);
    if (!choice || choice->path.isEmpty())
        return WorkflowOutcome::Told(Kind::Cancelled, folder);
    WorkflowOutcome saved = SaveBank(*choice, bank);
    if (!saved.Succeeded())
        return saved;
    std::vector<uint8_t>().swap(bank);
    AfterSave(choice->path, saved);
    return saved;
}

// The status says where the bank went, until the next drop. What may follow (a send to the
// unit, the desktop's program) is the face's choice, made from the outcome.
void CKestruneDoc::AfterSave(const QString& path, WorkflowOutcome& saved) {
    ClearPresetList();
    QString status = WorkflowTexts::BankSaved(path);
    if (m_partialForModel)
        status +=
            u'\n' + WorkflowTexts::PartialBankNote(ModelNameOf(m_builtModel), *m_partialForModel);
    m_services.SetStatusText(status);
    saved.told = true;
    saved.saved = SavedBank{path, m_builtModel, m_builtBankIndex, m_partialForModel};
}

// A regular file, or a name not yet taken, is replaced only by a complete bank, and a name that
// was free when chosen is never taken from a file that appeared there meanwhile: whatever took
// it (a file, a link, a FIFO) is neither written through nor replaced. A device or FIFO chosen as
// the target is written as it is; a link is followed and stays a link. Every failure is told with
// the system's reason: nothing was written.
WorkflowOutcome CKestruneDoc::SaveBank(const SaveFileChoice& choice,
                                       std::span<const uint8_t> bank) {
    const QString& path = choice.path;
    const QString target = choice.replaceConfirmed ? FollowLinks(path) : path;
    // A cancel (Ctrl+C on the command line) that comes during the save gives it up.
    const WholeFileWriter writer(m_io, [this] { return m_progress.CancelRequested(); });
    FileWriteResult result;
    if (!choice.replaceConfirmed) {
        result = writer.ReplaceAtomically(path, bank, WholeFileWriter::Existing::NeverReplace);
    } else if (target.isEmpty()) {
        result.reason = qt_error_string(ELOOP);
    } else if (QFileInfo(target).isDir()) {
        result.reason = qt_error_string(EISDIR);
    } else {
        const QFileInfo entry(target);
        result = (!entry.exists() || entry.isFile())
                     ? writer.ReplaceAtomically(target, bank, WholeFileWriter::Existing::Replace)
                     : writer.WriteIntoDevice(target, bank);
    }
    if (result.IsWritten())
        return WorkflowOutcome::Of(Kind::Done, path);
    if (result.outcome == FileWriteResult::Outcome::Stopped)
        return WorkflowOutcome::Of(Kind::Cancelled, path, result.reason);
    m_services.Tell(WorkflowTexts::CouldNotWriteBank(path, result.reason));
    return WorkflowOutcome::Told(Kind::CouldNotWrite, path, result.reason);
}

bool CKestruneDoc::ScanFolder(const QString& folder) {
    FolderScan scan(m_progress);
    const size_t known = m_scanned.size();
    const bool finished = scan.Run(folder, m_scanned, m_skipped);
    for (size_t i = known; i < m_scanned.size(); ++i)
        m_presetPaths.append(m_scanned[i].path);
    return finished;
}

bool CKestruneDoc::BuildBank(std::vector<uint8_t>& bank) {
    // The scanned presets' model; without a scan, that of the first preset taken.
    BankShape shape;
    if (!m_scanned.empty())
        shape.model = m_scanned.front().modelByte;
    const uint8_t askedModel = shape.model.value_or(sysex::kModelAxeFx2);
    const int bankCount = sysex::BankCount(askedModel);
    ReorderRequest request{m_scanned, askedModel, bankCount, sysex::CarriesEmptyPreset(askedModel)};
    const std::optional<ReorderAnswer> answer = m_services.RunReorderDialog(request);
    if (!answer) {
        m_buildFailure = WorkflowOutcome::Told(Kind::Cancelled);
        return false;
    }
    if (answer->bankIndex < 0 || answer->bankIndex >= bankCount) {
        m_buildFailure = WorkflowOutcome::Of(
            Kind::BankNotOfModel, {},
            WorkflowTexts::BankNotOfModel(answer->bankIndex, ModelNameOf(askedModel), bankCount));
        return false;
    }
    m_presetPaths = answer->order;
    if (m_presetPaths.size() > kBankSlots)
        m_presetPaths.resize(kBankSlots);
    const auto bankIndex = static_cast<uint8_t>(answer->bankIndex);
    // Built apart and handed over whole, so that a read error leaves the caller's bank as it was.
    // Each preset is read straight into its place; presets are mostly of the empty preset's
    // length, so the bank is rarely moved as it grows.
    std::vector<uint8_t> built;
    built.reserve(kSlots * sysex::kEmptyPresetSize);
    size_t slot = 0;
    const QStringList paths = m_presetPaths;
    qint64 done = 0;
    for (const QString& path : paths) {
        if (m_progress.CancelRequested()) {
            m_buildFailure = WorkflowOutcome::Of(Kind::Cancelled);
            return false;
        }
        m_progress.ReportProgress({done++, paths.size(), path});
        const PresetSlot outcome = AppendPresetSlot(path, slot, shape, bankIndex, built);
        if (outcome == PresetSlot::ReadFailed)
            return false;
        if (outcome == PresetSlot::Taken)
            ++slot;
    }
    m_progress.ReportProgress({done, paths.size(), {}});
    const uint8_t bankModel = shape.model.value_or(askedModel);
    if (answer->fillFreeSlots && sysex::CarriesEmptyPreset(bankModel)) {
        for (; slot < kSlots; ++slot)
            AppendEmptyPreset(slot, bankIndex, built);
    }
    // A file of no bytes is no bank, and saved over an old bank it would lose that bank.
    if (built.empty()) {
        m_services.Tell(WorkflowTexts::NoPresetToBuild());
        m_buildFailure = WorkflowOutcome::Told(Kind::NoPresets);
        return false;
    }
    m_builtBankIndex = answer->bankIndex;
    m_builtModel = bankModel;
    m_partialForModel.reset();
    if (!sysex::CarriesEmptyPreset(bankModel))
        m_partialForModel = static_cast<qsizetype>(slot);
    bank = std::move(built);
    return true;
}

// Appends the preset file to the bank as the given slot. A file that cannot be opened, or is too
// short to carry a header message, is told and takes no slot, and so is one whose bytes as read
// are no whole single preset of the bank's model; a file that opened but cannot be read whole is
// told and ends the build.
CKestruneDoc::PresetSlot CKestruneDoc::AppendPresetSlot(const QString& path, size_t slot,
                                                        BankShape& shape, uint8_t bankIndex,
                                                        std::vector<uint8_t>& bank) {
    RegularFileReader file(path);
    if (!file.IsOpen() || file.Size() < kShortestPreset) {
        file.File().close();
        m_services.Tell(WorkflowTexts::CouldNotOpen(path));
        return PresetSlot::Skipped;
    }
    const size_t start = bank.size();
    bank.resize(start + static_cast<size_t>(file.Size()));
    const std::span<uint8_t> preset = std::span(bank).subspan(start);
    QString reason;
    if (!m_io.ReadAll(file.File(), preset, reason)) {
        file.File().close();
        m_services.Tell(WorkflowTexts::CouldNotRead(path, reason));
        m_buildFailure = WorkflowOutcome::Told(Kind::CouldNotRead, path, reason);
        return PresetSlot::ReadFailed;
    }
    const uint8_t presetModel = preset[sysex::kModelByteOffset];
    const uint8_t bankModel = shape.model.value_or(presetModel);
    const sysex::PresetFault fault = sysex::CheckBankPreset(preset, bankModel, shape.dataBlocks);
    if (fault != sysex::PresetFault::None) {
        const QString faultText = fault == sysex::PresetFault::OtherBlockCount
                                      ? OtherBlockCountText(preset, bankModel, shape.dataBlocks)
                                      : WorkflowTexts::PresetFaultText(fault);
        bank.resize(start);
        m_services.Tell(WorkflowTexts::NotAWholePreset(path, faultText));
        return PresetSlot::Skipped;
    }
    shape.model = presetModel;
    shape.dataBlocks = sysex::DataBlockCount(preset);
    sysex::RenumberPreset(preset, static_cast<uint8_t>(slot), bankIndex);
    return PresetSlot::Taken;
}

WorkflowOutcome CKestruneDoc::ExtractPresetsOf(const QString& path) {
    const QFileInfo entry(path);
    if (path.isEmpty() || !entry.exists())
        return WorkflowOutcome::Of(
            Kind::NothingToDo, path,
            QCoreApplication::translate("CKestruneDoc", "No such file or directory"));
    if (entry.isDir() || !EndsWithSyx(path))
        return WorkflowOutcome::Of(Kind::NotABank, path);
    const int32_t kind = PresetKindOf(path);
    if (kind == sysex::kPresetKindBank ||
        (kind == sysex::kPresetKindSingle && IsOneWholePreset(path)))
        return ExtractBank(path);
    return WorkflowOutcome::Of(Kind::NotABank, path);
}

WorkflowOutcome CKestruneDoc::ExtractBank(const QString& path) {
    RegularFileReader file(path);
    if (!file.IsOpen())
        return WorkflowOutcome::Of(Kind::CouldNotRead, path, file.Reason());
    std::vector<uint8_t> content(static_cast<size_t>(file.Size()));
    QString reason;
    if (!m_io.ReadAll(file.File(), content, reason))
        return WorkflowOutcome::Of(Kind::CouldNotRead, path, reason);
    const std::vector<sysex::t_preset> presets = sysex::CutBank(content);

    const std::optional<QString> folder =
        m_services.BrowseForFolder(WorkflowTexts::ExtractFolderTitle());
    if (!folder || folder->isEmpty())
        return WorkflowOutcome::Told(Kind::Cancelled, path);
    return WritePresetFiles(presets, *folder, path);
}

// One file a preset, numbered by its position in the bank. A file that fails does not stop the
// others; the status text names the last one that failed, and so does the outcome.
WorkflowOutcome CKestruneDoc::WritePresetFiles(const std::vector<sysex::t_preset>& presets,
                                               const QString& folder, const QString& bankPath) {
    const WholeFileWriter writer(m_io);
    const FileIdentity bank = FileIdentity::Of(bankPath);
    WorkflowOutcome outcome = WorkflowOutcome::Told(Kind::Done, folder);
    int index = 0;
    for (const sysex::t_preset& preset : presets) {
        const QString fileName = PresetFileName(index++, preset.presetName);
        const QString target = JoinPath(folder, fileName);
        const FileWriteResult written =
            IsPlainFileName(fileName)
                ? writer.WriteNewFile(target, preset.Bytes(), bank)
                : FileWriteResult{FileWriteResult::Outcome::NotCreated, qt_error_string(EINVAL)};
        if (!written.IsWritten()) {
            m_services.SetStatusText(WorkflowTexts::CouldNotWrite(target));
            outcome = WorkflowOutcome::Of(Kind::CouldNotWrite, target, written.reason);
        }
    }
    if (outcome.Succeeded()) {
        m_services.SetStatusText(
            WorkflowTexts::ExtractionDone(static_cast<qsizetype>(presets.size()), folder));
    }
    return outcome;
}
