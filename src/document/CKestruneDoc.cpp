#include "CKestruneDoc.h"

#include "FileSystemPath.h"
#include "NaturalNameOrder.h"
#include "RegularFileReader.h"
#include "WholeFileWriter.h"
#include "WorkflowTexts.h"
#include "sysex/EmptyPreset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace {

constexpr size_t kBankSlots = 128;
// A shorter file has no whole header message to renumber: its check byte is byte 10.
constexpr qint64 kShortestPreset = 11;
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

// The path that a chain of links ends at (the path itself when it is no link), or "" for a loop.
QString FollowLinks(QString path) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        const QFileInfo entry(path);
        if (!entry.isSymLink())
            return path;
        path = entry.symLinkTarget();
    }
    return {};
}

int32_t PresetKindOf(const QString& path) {
    return sysex::ClassifyDumpFile(FileSystemPath(path));
}

// A copy of the empty preset at the end of the bank, renumbered there; the empty preset itself
// stays as it is.
void AppendEmptyPreset(size_t slot, std::vector<uint8_t>& bank) {
    const auto empty = sysex::EmptyPreset();
    const size_t start = bank.size();
    bank.insert(bank.end(), empty.begin(), empty.end());
    sysex::RenumberPreset(std::span(bank).subspan(start), static_cast<uint8_t>(slot));
}

} // namespace

CKestruneDoc::CKestruneDoc(UiServices& services) : m_services(services), m_io(m_plainIo) {}

CKestruneDoc::CKestruneDoc(UiServices& services, FileContentIo& io)
    : m_services(services), m_io(io) {}

bool CKestruneDoc::BeginNewDocument() {
    m_currentPath.clear();
    return true;
}

bool CKestruneDoc::OpenPath(const QString& path) {
    const QFileInfo entry(path);
    if (path.isEmpty() || !entry.exists())
        return false;
    bool succeeded = false;
    if (entry.isDir()) {
        succeeded = RunBuildBankWorkflow(path);
    } else if (EndsWithSyx(path) && PresetKindOf(path) == sysex::kPresetKindBank) {
        succeeded = ExtractBank(path);
    } else {
        m_services.SetStatusText(WorkflowTexts::DefaultPrompt());
    }
    if (succeeded)
        m_currentPath = path;
    return succeeded;
}

bool CKestruneDoc::RunBuildBankWorkflow(const QString& folder) {
    m_presetPaths.clear();
    m_services.SetStatusText(WorkflowTexts::ParsingFolder());
    ScanFolder(folder);
    const QString countText = WorkflowTexts::PresetCount(m_presetPaths.size());
    m_services.SetStatusText(countText);
    if (static_cast<size_t>(m_presetPaths.size()) > kBankSlots && !AskToKeepFirst128(countText))
        return false;

    std::vector<uint8_t> bank;
    if (!BuildBank(bank))
        return false;
    SaveFileRequest request;
    request.initialFolder = folder;
    const std::optional<QString> target = m_services.ChooseSaveFile(request);
    if (!target || target->isEmpty() || !SaveBank(*target, bank))
        return false;
    std::vector<uint8_t>().swap(bank);

    if (m_services.AskYesNo(WorkflowTexts::AskOpenSavedBank(*target)))
        m_services.OpenWithAssociatedProgram(*target);
    m_presetPaths.clear();
    m_services.SetStatusText(WorkflowTexts::DefaultPrompt());
    return true;
}

bool CKestruneDoc::AskToKeepFirst128(const QString& countText) {
    if (m_services.AskYesNo(WorkflowTexts::AskFirst128(countText)))
        return true;
    m_presetPaths.clear();
    m_services.SetStatusText(WorkflowTexts::FolderPrompt());
    return false;
}

// A regular file, or a name not yet taken, is replaced only by a complete bank. A device or FIFO
// chosen as the target is written as it is; a link is followed and stays a link. A target that
// cannot be created fails without a word, as the save dialog's choice simply did not work; a
// failed write is told, since the user would otherwise believe the bank saved.
bool CKestruneDoc::SaveBank(const QString& path, std::span<const uint8_t> bank) {
    const QString target = FollowLinks(path);
    if (target.isEmpty())
        return false;
    const QFileInfo entry(target);
    if (entry.isDir())
        return false;
    const WholeFileWriter writer(m_io);
    const FileWriteResult result = (!entry.exists() || entry.isFile())
                                       ? writer.ReplaceAtomically(target, bank)
                                       : writer.WriteIntoDevice(target, bank);
    if (result.outcome == FileWriteResult::Outcome::Failed)
        m_services.Tell(WorkflowTexts::CouldNotWriteBank(path, result.reason));
    return result.IsWritten();
}

void CKestruneDoc::ScanFolder(const QString& folder) {
    QStringList foldersBeingWalked;
    ScanFolderTree(folder, foldersBeingWalked);
}

// Depth-first: a subfolder's presets stand where the subfolder is met among its siblings. A
// folder that is already being walked (a link back into a parent) is not entered again.
void CKestruneDoc::ScanFolderTree(const QString& folder, QStringList& foldersBeingWalked) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || foldersBeingWalked.contains(canonical))
        return;
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return NaturalNameLess(a.fileName(), b.fileName());
    });
    foldersBeingWalked.append(canonical);
    for (const QFileInfo& entry : std::as_const(entries))
        ScanEntry(folder, entry, foldersBeingWalked);
    foldersBeingWalked.removeLast();
}

// Paths are built from the folder path as it was received, so every entry starts with it.
void CKestruneDoc::ScanEntry(const QString& folder, const QFileInfo& entry,
                             QStringList& foldersBeingWalked) {
    const QString path = JoinPath(folder, entry.fileName());
    if (entry.isDir()) {
        ScanFolderTree(path, foldersBeingWalked);
        return;
    }
    if (EndsWithSyx(entry.fileName()) && PresetKindOf(path) == sysex::kPresetKindSingle)
        m_presetPaths.append(path);
}

bool CKestruneDoc::BuildBank(std::vector<uint8_t>& bank) {
    if (!m_services.RunReorderDialog(m_presetPaths))
        return false;
    // Built apart and handed over whole, so that a read error leaves the caller's bank as it was.
    // Each preset is read straight into its place; presets are mostly of the empty preset's
    // length, so the bank is rarely moved as it grows.
    std::vector<uint8_t> built;
    built.reserve(kBankSlots * sysex::kEmptyPresetSize);
    size_t slot = 0;
    const QStringList paths = m_presetPaths;
    for (const QString& path : paths) {
        if (slot >= kBankSlots)
            break;
        const PresetSlot outcome = AppendPresetSlot(path, slot, built);
        if (outcome == PresetSlot::ReadFailed)
            return false;
        if (outcome == PresetSlot::Taken)
            ++slot;
    }
    for (; slot < kBankSlots; ++slot)
        AppendEmptyPreset(slot, built);
    bank = std::move(built);
    return true;
}

// Appends the preset file to the bank as the given slot. A file that cannot be opened, or is too
// short to carry a header message, is told and takes no slot; a file that opened but cannot be
// read whole is told and ends the build.
CKestruneDoc::PresetSlot CKestruneDoc::AppendPresetSlot(const QString& path, size_t slot,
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
        return PresetSlot::ReadFailed;
    }
    sysex::RenumberPreset(preset, static_cast<uint8_t>(slot));
    return PresetSlot::Taken;
}

bool CKestruneDoc::ExtractBank(const QString& path) {
    RegularFileReader file(path);
    if (!file.IsOpen())
        return false;
    std::vector<uint8_t> content(static_cast<size_t>(file.Size()));
    QString reason;
    if (!m_io.ReadAll(file.File(), content, reason))
        return false;
    if (content.size() >= sysex::kDumpHeaderSize)
        std::copy_n(content.begin(), sysex::kDumpHeaderSize, m_bankSignature.begin());
    const std::vector<sysex::t_preset> presets = sysex::CutBank(content);

    const std::optional<QString> folder =
        m_services.BrowseForFolder(WorkflowTexts::ExtractFolderTitle());
    if (!folder || folder->isEmpty())
        return false;
    return WritePresetFiles(presets, *folder, path);
}

// One file a preset, numbered by its position in the bank. A file that fails does not stop the
// others; the status text names the last one that failed.
bool CKestruneDoc::WritePresetFiles(const std::vector<sysex::t_preset>& presets,
                                    const QString& folder, const QString& bankPath) {
    const WholeFileWriter writer(m_io);
    const FileIdentity bank = FileIdentity::Of(bankPath);
    bool allWritten = true;
    int index = 0;
    for (const sysex::t_preset& preset : presets) {
        const QString fileName = PresetFileName(index++, preset.presetName);
        const QString target = JoinPath(folder, fileName);
        if (!IsPlainFileName(fileName) ||
            !writer.WriteNewFile(target, preset.Bytes(), bank).IsWritten()) {
            m_services.SetStatusText(WorkflowTexts::CouldNotWrite(target));
            allWritten = false;
        }
    }
    if (allWritten) {
        m_services.SetStatusText(
            WorkflowTexts::ExtractionDone(static_cast<qsizetype>(presets.size()), folder));
    }
    return allWritten;
}
