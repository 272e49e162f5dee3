#pragma once

#include <QByteArray>

class MvExeAttr;

// The workloads of the report runs: five words a row, or six values of
// one to six words (BenchLayout.h).
enum class BenchWorkload { Words, Values };

// The data document of a report run with a table of the workload's rows,
// UTF-8 with its declaration, as a starting program or a data file supplies it.
QByteArray BenchDataDocument(int rows, BenchWorkload workload = BenchWorkload::Words);

// The report parameters that bind the values of a row.
void AddBenchParameters(MvExeAttr& attributes, BenchWorkload workload = BenchWorkload::Words);
