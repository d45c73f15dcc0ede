#pragma once
// The phases an import reports to its progress, and the reporter that skips them without one.

#include "engine/import_callbacks.h"

enum ImportPhase : int32 {
    kImportPhaseBegin = 0,
    kImportPhaseParse = 1,
    kImportPhaseDump = 2,
    kImportPhaseChooseFile = 3,
    kImportPhaseOpenFile = 4,
    kImportPhaseRecords = 5,
    kImportPhaseSkipping = 6,
    kImportPhaseImporting = 7,
    kImportPhaseAfterRecords = 8,
};

class ImportPhases {
public:
    explicit ImportPhases(IDataImportProgress* progress) : fProgress(progress) {}
    void Set(ImportPhase phase) const {
        if (fProgress)
            fProgress->SetPhase(phase);
    }

private:
    IDataImportProgress* fProgress;
};
