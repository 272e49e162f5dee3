#pragma once

#include <QByteArray>

class MvExeAttr;

// The data document of a report run with a table of rows x 5 values, UTF-8
// with its declaration, as a starting program or a data file supplies it.
QByteArray BenchDataDocument(int rows);

// The report parameters that bind the five values of a row.
void AddBenchParameters(MvExeAttr& attributes);
