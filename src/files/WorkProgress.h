// How long work tells how far it has come and learns that the user asked to stop. The folder
// scan, the build and the unit's sessions take only this, so they run the same under the app's
// progress dialog, the command line and the tests.
#pragma once

#include <QString>
#include <QtGlobal>

// How far a long piece of work has come: done of total units (total 0 when not known).
struct ProgressReport {
    qint64 done = 0;
    qint64 total = 0;
    QString text;
};

class WorkProgress {
public:
    virtual ~WorkProgress() = default;

    // Long work says how far it has come; may be called often, so it must be cheap.
    virtual void ReportProgress(const ProgressReport& progress) = 0;
    // Whether the user asked to stop; checked between two units of work (two files).
    virtual bool CancelRequested() = 0;
};
