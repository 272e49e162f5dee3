#pragma once

#include <QString>

// A run that cannot get the memory it needs fails like any other run: its
// log record and event are written and the program ends with exit code 1.
// Both are made ready when the run starts, since once memory has run out
// nothing more may be allocated to write them.

// Makes the record and the event ready for the run of this report. mvexe
// calls it once; the viewer on every load for execution.
void PrepareOutOfMemoryRun(const QString& reportPath, const QString& programPath);
// From here on an allocation that fails (operator new, or a std::bad_alloc
// that reaches std::terminate) ends the prepared run. Without a prepared
// run, allocation failures are what they were. Once per program.
void InstallOutOfMemoryHandler();
bool OutOfMemoryRunPrepared();
// Writes the prepared record and event and ends the program with exit code
// 1; to be called only with a prepared run.
[[noreturn]] void FailRunOutOfMemory();

// The texts of that failure.
extern const char OutOfMemoryLogText[];
extern const char OutOfMemoryEventText[];
