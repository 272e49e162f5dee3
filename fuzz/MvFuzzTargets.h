#pragma once

// The readers of outside input, each driven with one input the way the
// programs drive it: a report file read for display and for execution, a
// data document, and a script's answer. libFuzzer runs them in one process;
// the replay program runs one input per process.

#include <QString>

#include <cstddef>
#include <cstdint>

class MvExeAttr;

// Once per process, before the first input: a headless GUI application for
// fonts and painting, the type registry, a run that logs nowhere, and
// standard input and output on /dev/null, where the starting program's pipe
// would be.
void InitFuzzEnvironment(const char* program);

// Each reads one input and returns 0. An input that the reader refuses is a
// clean result; only a crash, a hang or a sanitizer report is a finding.
int FuzzReportForDisplay(const uint8_t* data, size_t size);
int FuzzReportForExecution(const uint8_t* data, size_t size);
int FuzzDataDocument(const uint8_t* data, size_t size);
int FuzzScriptAnswer(const uint8_t* data, size_t size);

using MvFuzzTarget = int (*)(const uint8_t* data, size_t size);
// "report_display", "report_execution", "data_document", "script_answer";
// null for any other name.
MvFuzzTarget FuzzTargetByName(const QString& name);

// The report parameters that the seeds carry and that the received
// document fills: a colour, a text, numbers of every kind and a flag.
void AddFuzzParameters(MvExeAttr& attributes);

// The data document that the execution target's exchange receives: one
// value for each parameter of FuzzParameterNames, and a table.
extern const char* const FuzzReceivedDocument;
