#include "CKestruneDoc.h"

#include "BankAssembler.h"
#include "WorkflowTexts.h"
#include "files/DumpFile.h"
#include "files/DumpFileReader.h"
#include "files/FileIdentity.h"
#include "files/FileSystemPath.h"
#include "files/FolderScan.h"
#include "files/PathEntry.h"
#include "files/RegularFileReader.h"
#include "files/SaveTarget.h"
#include "files/WholeFileWriter.h"
#include "sysex/EmptyPreset.h"
#include "sysex/ModelConversion.h"
#include "sysex/PresetCheck.h"
#include "sysex/SystemDump.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

namespace {

using Kind = WorkflowOutcome::Kind;

// A shorter file has no whole header message to renumber: its check byte is byte 10.
constexpr qint64 kShortestPreset = 11;
// Longer than any single preset of a handled model.
constexpr qint64 kLargestPreset = 0x4000;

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

// What the file is when it is a dump of another kind (a cab, a first-generation bank): the
// reason an extraction gives; empty for anything else. The leading bytes tell, however large the
// file.
QString OtherDumpOf(const DumpFileReader& file) {
    return dumpfile::OtherDumpDescription(sysex::RecogniseOtherDump(file.Held()));
}

// A single preset by its leading bytes, of a length that may hold one whole preset.
bool MayBeOneWholePreset(const DumpFileReader& file) {
    return file.Kind() == sysex::kPresetKindSingle && file.Length() >= kShortestPreset &&
           file.Length() <= kLargestPreset;
}

// A file held whole that holds one whole preset and nothing else.
bool IsOneWholePreset(const DumpFileReader& file) {
    const std::span<const uint8_t> content = file.Held();
    return file.HoldsWholeFile() && content.size() >= kShortestPreset &&
           sysex::IsWholePreset(content, content[sysex::kModelByteOffset]);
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
    const PathEntry entry = PathEntry::At(path);
    if (path.isEmpty() || !entry.resolves)
        return WorkflowOutcome::Of(
            Kind::NothingToDo, path,
            QCoreApplication::translate("CKestruneDoc", "No such file or directory"));
    WorkflowOutcome outcome;
    // A dropped .syx file is opened and read once: its kind and what other dump it is from the
    // leading bytes, a bank's rest only to cut it.
    std::optional<DumpFileReader> file;
    if (!entry.folder && EndsWithSyx(path)) {
        file.emplace(path, m_io);
        if (file->IsOpen() && !file->ReadLead())
            return WorkflowOutcome::Of(Kind::CouldNotRead, path, file->Reason());
    }
    const int32_t kind = file ? file->Kind() : sysex::kPresetKindUnknown;
    if (entry.folder) {
        outcome = RunBuildBankWorkflow(path);
    } else if (kind == sysex::kPresetKindBank) {
        outcome = ExtractHeldBank(path, *file);
    } else if (kind == sysex::kPresetKindSingle) {
        m_services.SetStatusText(WorkflowTexts::SinglePresetDropped(QFileInfo(path).fileName()));
        outcome = WorkflowOutcome::Told(Kind::NotABank, path);
    } else if (const QString other = file ? OtherDumpOf(*file) : QString(); !other.isEmpty()) {
        m_services.SetStatusText(
            WorkflowTexts::OtherDumpDropped(QFileInfo(path).fileName(), other));
        outcome = WorkflowOutcome::Told(Kind::NotABank, path, other);
    } else {
        m_services.SetStatusText(WorkflowTexts::DefaultPrompt());
        outcome = WorkflowOutcome::Told(Kind::NotABank, path);
    }
    if (outcome.Succeeded())
        m_currentPath = path;
    return outcome;
}

void CKestruneDoc::ClearPresetList() {
    m_chosenPaths.reset();
    m_scanned.clear();
    m_skipped.clear();
}

qsizetype CKestruneDoc::PresetCount() const {
    return m_chosenPaths ? m_chosenPaths->size() : static_cast<qsizetype>(m_scanned.size());
}

QStringList CKestruneDoc::PresetPaths() const {
    if (m_chosenPaths)
        return *m_chosenPaths;
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(m_scanned.size()));
    for (size_t row = 0; row < m_scanned.size(); ++row)
        paths.append(m_scanned.Path(row));
    return paths;
}

namespace {

// Why presets of the Axe-Fx II take no part in a conversion between the XL and the XL+.
QString NotConvertible(const QString& example, uint8_t target) {
    //: %1 is the path of a preset, %2 the model asked for ("XL" or "XL+").
    return QCoreApplication::translate(
               "CKestruneDoc",
               "Presets of the Axe-Fx II, such as %1, cannot be converted for the %2: they hold "
               "32 data blocks, the XL's and the XL+'s 64. No bank was written.")
        .arg(example, ModelNameOf(target));
}

// How many presets a build rewrote for the bank's model.
QString ConvertedNote(size_t presets, size_t messages, uint8_t model) {
    const int count = static_cast<int>(presets);
    //: %n counts presets, %1 messages; %2 is the bank's model ("XL" or "XL+").
    return QCoreApplication::translate("CKestruneDoc",
                                       "%n presets were converted for the %2 (%1 messages "
                                       "rewritten: their model byte and check byte).",
                                       nullptr, count)
        .arg(QString::number(messages), ModelNameOf(model));
}

// The paths of the bank's slots in the answer's order: the first 128, each made only here.
QStringList ChosenPaths(const ReorderAnswer& answer, const ScannedPresets& presets) {
    if (answer.rows.empty())
        return answer.order.mid(0, CKestruneDoc::kBankSlots);
    QStringList paths;
    for (const uint32_t row : answer.rows) {
        if (paths.size() == CKestruneDoc::kBankSlots)
            break;
        if (row < presets.size())
            paths.append(presets.Path(row));
    }
    return paths;
}

} // namespace

// Presets of the XL and the XL+ mixed are what a conversion is for; any other model among them
// is refused, saying why.
std::optional<WorkflowOutcome> CKestruneDoc::RefuseUnconvertible(const QString& folder) {
    size_t unconvertible = 0;
    while (unconvertible < m_scanned.size() &&
           (m_scanned.ModelByte(unconvertible) == *m_convertTo ||
            sysex::AreConvertibleModels(m_scanned.ModelByte(unconvertible), *m_convertTo)))
        ++unconvertible;
    if (unconvertible == m_scanned.size())
        return std::nullopt;
    m_services.Tell(NotConvertible(m_scanned.Path(unconvertible), *m_convertTo));
    ClearPresetList();
    return WorkflowOutcome::Told(Kind::MixedModels, folder);
}

std::optional<WorkflowOutcome> CKestruneDoc::RefuseMixedModels(const QString& folder) {
    if (m_convertTo)
        return RefuseUnconvertible(folder);
    std::vector<WorkflowTexts::ModelCount> models;
    std::vector<uint8_t> modelBytes;
    for (size_t row = 0; row < m_scanned.size(); ++row) {
        const uint8_t modelByte = m_scanned.ModelByte(row);
        const auto known = std::find(modelBytes.begin(), modelBytes.end(), modelByte);
        if (known != modelBytes.end()) {
            ++models[static_cast<size_t>(known - modelBytes.begin())].count;
            continue;
        }
        modelBytes.push_back(modelByte);
        models.push_back({ModelNameOf(modelByte), 1, m_scanned.Path(row)});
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
    m_services.SetStatusText(WorkflowTexts::PresetCount(PresetCount()));
    if (!m_skipped.empty())
        m_services.TellSkippedEntries(m_skipped);
    if (PresetCount() == 0 && m_services.AskBuildEmptyBank() != EmptyBank::Build) {
        ClearPresetList();
        m_services.SetStatusText(WorkflowTexts::FolderPrompt());
        return WorkflowOutcome::Told(Kind::Cancelled, folder);
    }
    if (std::optional<WorkflowOutcome> refused = RefuseMixedModels(folder))
        return *refused;
    if (PresetCount() > kBankSlots &&
        m_services.AskKeepFirst128(PresetCount()) != KeepFirst128::Keep) {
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
    if (m_convertTo)
        status += u'\n' + ConvertedNote(m_presetsConverted, m_messagesConverted, m_builtModel);
    m_services.SetStatusText(status);
    saved.told = true;
    saved.saved = SavedBank{path, m_builtModel, m_builtBankIndex, m_partialForModel};
}

// Saved as SaveTarget says for every path the user chose; every failure is told with the
// system's reason: nothing was written.
WorkflowOutcome CKestruneDoc::SaveBank(const SaveFileChoice& choice,
                                       std::span<const uint8_t> bank) {
    const QString& path = choice.path;
    const SaveTarget target = SaveTarget::LookAt(path, choice.replaceConfirmed);
    // A cancel (Ctrl+C on the command line) that comes during the save gives it up.
    const FileWriteResult result =
        SaveWhole(target, bank, m_io, [this] { return m_progress.CancelRequested(); });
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
    for (size_t row = known; m_chosenPaths && row < m_scanned.size(); ++row)
        m_chosenPaths->append(m_scanned.Path(row));
    return finished;
}

bool CKestruneDoc::BuildBank(std::vector<uint8_t>& bank) {
    // The scanned presets' model; without a scan, that of the first preset taken.
    std::optional<uint8_t> scannedModel;
    if (!m_scanned.empty())
        scannedModel = m_scanned.front().modelByte;
    if (m_convertTo)
        scannedModel = m_convertTo;
    const uint8_t askedModel = scannedModel.value_or(sysex::kModelAxeFx2);
    const int bankCount = sysex::BankCount(askedModel);
    // The request shares the scan's store: at tens of thousands of presets a copy would be the
    // build's largest allocation.
    const ReorderRequest request{m_scanned, askedModel, bankCount,
                                 sysex::CarriesEmptyPreset(askedModel)};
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
    m_chosenPaths = ChosenPaths(*answer, m_scanned);
    BankPlan plan{*m_chosenPaths, static_cast<uint8_t>(answer->bankIndex), answer->fillFreeSlots,
                  scannedModel, answer->names};
    plan.convertOtherModel = m_convertTo.has_value();
    // Built apart and handed over whole, so that a read error leaves the caller's bank as it was.
    AssembledBank built = AssembleBank(plan, m_io, &m_progress);
    TellLeftOut(built.leftOut);
    switch (built.ending) {
    case AssembledBank::Ending::Cancelled:
        m_buildFailure = WorkflowOutcome::Of(Kind::Cancelled);
        return false;
    case AssembledBank::Ending::ReadFailed:
        m_services.Tell(WorkflowTexts::CouldNotRead(built.failedPath, built.failedReason));
        m_buildFailure =
            WorkflowOutcome::Told(Kind::CouldNotRead, built.failedPath, built.failedReason);
        return false;
    case AssembledBank::Ending::NoPresets:
        m_services.Tell(WorkflowTexts::NoPresetToBuild());
        m_buildFailure = WorkflowOutcome::Told(Kind::NoPresets);
        return false;
    case AssembledBank::Ending::Assembled:
        break;
    }
    m_builtBankIndex = answer->bankIndex;
    m_builtModel = built.model;
    m_partialForModel.reset();
    m_presetsConverted = built.presetsConverted;
    m_messagesConverted = built.messagesConverted;
    if (!sysex::CarriesEmptyPreset(built.model))
        m_partialForModel = static_cast<qsizetype>(built.presetsTaken);
    bank = std::move(built.bytes);
    return true;
}

// Each preset the bank left out is told, in the order met.
void CKestruneDoc::TellLeftOut(const std::vector<LeftOutPreset>& leftOut) {
    for (const LeftOutPreset& preset : leftOut) {
        if (preset.why == LeftOutPreset::Why::CouldNotOpen) {
            m_services.Tell(WorkflowTexts::CouldNotOpen(preset.path));
            continue;
        }
        if (preset.why == LeftOutPreset::Why::NotRenamed) {
            m_services.Tell(WorkflowTexts::NotRenamed(preset.path));
            continue;
        }
        const QString faultText =
            preset.fault == sysex::PresetFault::OtherBlockCount && preset.bankBlocks
                ? WorkflowTexts::OtherBlockCount(preset.presetBlocks, *preset.bankBlocks)
                : WorkflowTexts::PresetFaultText(preset.fault);
        m_services.Tell(WorkflowTexts::NotAWholePreset(preset.path, faultText));
    }
}

WorkflowOutcome CKestruneDoc::ExtractPresetsOf(const QString& path) {
    const PathEntry entry = PathEntry::At(path);
    if (path.isEmpty() || !entry.resolves)
        return WorkflowOutcome::Of(
            Kind::NothingToDo, path,
            QCoreApplication::translate("CKestruneDoc", "No such file or directory"));
    if (entry.folder || !EndsWithSyx(path))
        return WorkflowOutcome::Of(Kind::NotABank, path);
    DumpFileReader file(path, m_io);
    if (file.IsOpen() && !file.ReadLead())
        return WorkflowOutcome::Of(Kind::CouldNotRead, path, file.Reason());
    if (file.Kind() == sysex::kPresetKindBank)
        return ExtractHeldBank(path, file);
    if (MayBeOneWholePreset(file)) {
        if (!file.ReadWhole())
            return WorkflowOutcome::Of(Kind::CouldNotRead, path, file.Reason());
        if (IsOneWholePreset(file))
            return ExtractHeldBank(path, file);
    }
    return WorkflowOutcome::Of(Kind::NotABank, path, OtherDumpOf(file));
}

WorkflowOutcome CKestruneDoc::ExtractBank(const QString& path) {
    DumpFileReader file(path, m_io);
    return ExtractHeldBank(path, file);
}

// The file's bytes are read here where they are not yet held whole, each byte once.
WorkflowOutcome CKestruneDoc::ExtractHeldBank(const QString& path, DumpFileReader& file) {
    if (!file.IsOpen())
        return WorkflowOutcome::Of(Kind::CouldNotRead, path, file.Reason());
    if (!file.ReadWhole())
        return WorkflowOutcome::Of(Kind::CouldNotRead, path, file.Reason());
    // The unit's system data holds its global settings, not presets: cut into preset files, its
    // slots could be built into a bank as if they were presets.
    if (sysex::IsSystemDump(file.Held())) {
        const QString other = OtherDumpOf(file);
        m_services.SetStatusText(
            WorkflowTexts::OtherDumpDropped(QFileInfo(path).fileName(), other));
        return WorkflowOutcome::Told(Kind::NotABank, path, other);
    }
    const std::vector<sysex::t_preset> presets = sysex::CutBank(file.Held());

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
