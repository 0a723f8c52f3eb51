// A dump file compared, slot by slot, with what the unit holds (a fresh read of the banks the
// file writes into; nothing is written to the unit) or with another file. The bytes decide,
// never the names. It takes only progress and cancel (WorkProgress), so the app may run it on a
// worker thread; it returns facts and rows, and the words of the rows are the face's.
#pragma once

#include "DeviceWorkflows.h"
#include "SlotComparison.h"
#include "files/WorkProgress.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct CompareRequest {
    QString file;
    // The file's bytes when the caller has read them already (SendRequest::fileBytes); none: the
    // file is read here.
    std::shared_ptr<const std::vector<uint8_t>> fileBytes;
    std::optional<QString> other; // none: the unit
    // A bank file's presets as a send into this bank would number them; none: as they are.
    std::optional<int> bankIndex;
    // A single preset as a send to this number would place it (SendRequest::presetNumber).
    std::optional<int> presetNumber;
    UnitReach reach;
};

struct CompareOutcome {
    // Why nothing could be compared: the file (or the other) unreadable or no dump, a file of
    // nothing but the edit buffer, no unit, a bank that did not come whole, another model.
    std::optional<DeviceOutcome> failure;
    // One row a preset of the file, in the file's order, the edit buffer's left out.
    std::vector<SlotComparison> rows;
    // The place in the file (from 0) of the preset for the edit buffer, which nothing reads back.
    std::optional<size_t> editBufferLeftOut;
    std::vector<int> banksRead;       // the banks asked of the unit, in order
    std::optional<uint8_t> unitModel; // as the unit answered, when it did
};

class UnitCompare {
public:
    // What the user may do next is said in the face's words (`advice`, which outlives this).
    UnitCompare(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice)
        : m_progress(progress), m_advice(advice) {}

    // Rows for every preset of the file but the edit buffer's, or the failure. With the unit,
    // only the banks the file writes into are read, one after another, through the port.
    CompareOutcome Compare(const CompareRequest& request);

private:
    CompareOutcome WithUnit(const CompareRequest& request, const device::t_send_plan& plan);
    CompareOutcome WithFile(const QString& path, const QString& other,
                            const device::t_send_plan& plan);

    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
};
