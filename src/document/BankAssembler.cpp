#include "BankAssembler.h"

#include "sysex/PresetRename.h"

#include "files/RegularFileReader.h"
#include "sysex/DumpFormat.h"
#include "sysex/EmptyPreset.h"
#include "sysex/ModelConversion.h"

#include <memory>
#include <span>

namespace {

// A shorter file has no whole header message to renumber: its check byte is byte 10.
constexpr qint64 kShortestPreset = 11;

constexpr size_t kSlots = static_cast<size_t>(sysex::kBankSlots);

// What the bank's presets have in common, set by the first preset taken.
struct BankShape {
    std::optional<uint8_t> model;
    std::optional<int> dataBlocks;
};

// A copy of the empty preset at the end of the bank, renumbered there; the empty preset itself
// stays as it is.
void AppendEmptyPreset(size_t slot, uint8_t bankIndex, std::vector<uint8_t>& bank) {
    const auto empty = sysex::EmptyPreset();
    const size_t start = bank.size();
    bank.insert(bank.end(), empty.begin(), empty.end());
    sysex::RenumberPreset(std::span(bank).subspan(start), static_cast<uint8_t>(slot), bankIndex);
}

class Assembly {
public:
    Assembly(const BankPlan& plan, FileContentIo& io) : m_plan(plan), m_io(io) {
        m_shape.model = plan.model;
        // Presets are mostly of the empty preset's length, so the bank is rarely moved as it
        // grows.
        m_result.bytes.reserve(kSlots * sysex::kEmptyPresetSize);
    }

    // False when the preset opened but could not be read whole: the bank cannot be built.
    bool Take(const QString& path) {
        RegularFileReader file(path);
        if (!file.IsOpen() || file.Size() < kShortestPreset) {
            LeftOutPreset left;
            left.path = path;
            m_result.leftOut.push_back(left);
            return true;
        }
        const std::span<uint8_t> preset = ReadBuffer(static_cast<size_t>(file.Size()));
        QString reason;
        if (!m_io.ReadAll(file.File(), preset, reason)) {
            m_result.ending = AssembledBank::Ending::ReadFailed;
            m_result.failedPath = path;
            m_result.failedReason = reason;
            return false;
        }
        const bool converted = ConvertForBank(preset);
        const uint8_t presetModel = preset[sysex::kModelByteOffset];
        const uint8_t bankModel = m_shape.model.value_or(presetModel);
        sysex::PresetFault fault = sysex::CheckBankPreset(preset, bankModel, m_shape.dataBlocks);
        // One that could not be rewritten is told by its own fault where it has one.
        if (fault == sysex::PresetFault::OtherModel && m_plan.convertOtherModel &&
            sysex::AreConvertibleModels(presetModel, bankModel)) {
            const sysex::PresetFault own =
                sysex::CheckBankPreset(preset, presetModel, m_shape.dataBlocks);
            if (own != sysex::PresetFault::None)
                fault = own;
        }
        if (fault != sysex::PresetFault::None) {
            LeftOutPreset left;
            left.path = path;
            left.why = LeftOutPreset::Why::NotWhole;
            left.fault = fault;
            if (fault == sysex::PresetFault::OtherBlockCount) {
                left.presetBlocks = sysex::DataBlockCount(preset);
                left.bankBlocks = sysex::BankDataBlockCount(bankModel, m_shape.dataBlocks);
            }
            m_result.leftOut.push_back(left);
            return true;
        }
        if (const auto name = m_plan.names.constFind(path);
            name != m_plan.names.constEnd() && sysex::RenamePreset(preset, name->toStdString()) ==
                                                   sysex::RenameResult::FooterMismatch) {
            LeftOutPreset left;
            left.path = path;
            left.why = LeftOutPreset::Why::NotRenamed;
            m_result.leftOut.push_back(left);
            return true;
        }
        m_shape.model = presetModel;
        m_shape.dataBlocks = sysex::DataBlockCount(preset);
        sysex::RenumberPreset(preset, static_cast<uint8_t>(m_result.presetsTaken),
                              m_plan.bankIndex);
        m_result.bytes.insert(m_result.bytes.end(), preset.begin(), preset.end());
        ++m_result.presetsTaken;
        if (converted)
            ++m_result.presetsConverted;
        return true;
    }

    // A preset of the other of the XL and the XL+, rewritten for the bank's model when the plan
    // says so; a preset no rewrite makes whole stays as it was read.
    bool ConvertForBank(std::span<uint8_t> preset) {
        const uint8_t presetModel = preset[sysex::kModelByteOffset];
        if (!m_plan.convertOtherModel || !m_shape.model ||
            !sysex::AreConvertibleModels(presetModel, *m_shape.model))
            return false;
        const sysex::t_model_conversion conversion =
            sysex::ConvertDumpModel(preset, *m_shape.model);
        if (conversion.fault != sysex::t_model_conversion::Fault::None)
            return false;
        m_result.messagesConverted += conversion.messagesConverted;
        return true;
    }

    AssembledBank Finish() {
        m_result.model = m_shape.model.value_or(sysex::kModelAxeFx2);
        if (m_plan.fillFreeSlots && sysex::CarriesEmptyPreset(m_result.model)) {
            for (size_t slot = m_result.presetsTaken; slot < kSlots; ++slot)
                AppendEmptyPreset(slot, m_plan.bankIndex, m_result.bytes);
        }
        if (m_result.bytes.empty())
            m_result.ending = AssembledBank::Ending::NoPresets;
        return std::move(m_result);
    }

    AssembledBank Stop(AssembledBank::Ending ending) {
        m_result.ending = ending;
        m_result.bytes.clear();
        return std::move(m_result);
    }

private:
    // Room for one preset as read, reused from preset to preset and never zeroed: the read
    // fills it at once.
    std::span<uint8_t> ReadBuffer(size_t size) {
        if (size > m_readBufferSize) {
            m_readBuffer.reset(new uint8_t[size]);
            m_readBufferSize = size;
        }
        return {m_readBuffer.get(), size};
    }

    const BankPlan& m_plan;
    FileContentIo& m_io;
    BankShape m_shape;
    AssembledBank m_result;
    std::unique_ptr<uint8_t[]> m_readBuffer;
    size_t m_readBufferSize = 0;
};

} // namespace

AssembledBank AssembleBank(const BankPlan& plan, FileContentIo& io, WorkProgress* progress) {
    Assembly assembly(plan, io);
    const QStringList paths = plan.paths.mid(0, sysex::kBankSlots);
    qint64 done = 0;
    for (const QString& path : paths) {
        if (progress && progress->CancelRequested())
            return assembly.Stop(AssembledBank::Ending::Cancelled);
        if (progress)
            progress->ReportProgress({done++, paths.size(), path});
        if (!assembly.Take(path))
            return assembly.Stop(AssembledBank::Ending::ReadFailed);
    }
    if (progress)
        progress->ReportProgress({done, paths.size(), {}});
    return assembly.Finish();
}
