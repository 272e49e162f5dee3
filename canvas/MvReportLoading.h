#pragma once

#include <QString>

class MvPageContext;
class MvPaginorView;
class QIODevice;
class QPainter;

// How reading a report into the canvas ended.
enum class MvLoadOutcome {
    Loaded,
    WrongFormat,  // cannot be opened, or not a report file
    Incomplete,   // a report file that does not read whole, or an object in no band
};

// The two loads of the canvas. Both empty the canvas and its undo history
// first and leave it empty unless the whole report was read; on success the
// current paper and executable attributes are the report's.
//
// The viewer's: read for execution, so the report's data exchange runs inside
// the read (a failing exchange ends the program), then laid out on the
// canvas's device (repeating containers filled, texts grown), paginated on
// the first paint; the executed mark is set in the current attributes, so a
// report saved afterwards is a snapshot that does not run again.
MvLoadOutcome LoadReportForViewer(MvPaginorView& view, const QString& reportPath,
                                  const QString& programPath);
// The designer's: no exchange, no layout, every object at its stored place.
MvLoadOutcome LoadReportForEditor(MvPaginorView& view, const QString& reportPath,
                                  const QString& programPath);

// Writes the canvas's report, with the current paper and executable
// attributes, to a device: the header, then the report. False when anything
// could not be written.
bool WriteCanvasReport(MvPaginorView& view, QIODevice& device, const QString& reportPath,
                       const QString& programPath);
// Saves the canvas's report as the whole contents of the file at reportPath
// (SaveFileContents: replaced only by a whole report where it can be, else
// written into, keeping its owner, group, mode and links). False when it
// was not written whole.
bool SaveCanvasReport(MvPaginorView& view, const QString& reportPath, const QString& programPath);

// Prints the canvas's report as mvexe prints the file it would be saved as:
// that file read back in memory, measured with the printer's painter (the
// screen's font metrics break lines elsewhere), repetitions that a page break
// would cut moved to the next page, then paginated through the context, whose
// device and new-page callback are the printer's. The canvas is left as it
// is. False when nothing or not everything could be printed.
bool PrintCanvasReport(MvPaginorView& view, QPainter& painter, MvPageContext& context);
