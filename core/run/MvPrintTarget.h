#pragma once

#include "MvRunDiagnostics.h"

#include <QString>

class QPrinter;

// Where a print run's pages go, and whether they all got there. A PDF file
// is written under a temporary name beside its target and takes the
// target's name only once it is whole, so a failed run leaves no PDF there
// (an earlier file of that name stays as it was). A target that exists but
// is no regular file (a device such as /dev/null) gets the whole file
// copied into it instead. A printer must exist; its job must start and end.
// The temporary file goes also when SIGTERM, SIGINT or SIGHUP ends the
// process during the print.
class MvPrintTarget
{
public:
    // The printer as the page set-up left it: a PDF file to write, or the
    // system's printer.
    explicit MvPrintTarget(QPrinter* printer);
    MvPrintTarget(const MvPrintTarget&) = delete;
    MvPrintTarget& operator=(const MvPrintTarget&) = delete;
    // Removes the temporary file unless the print was finished, and gives
    // the printer its target's name again.
    ~MvPrintTarget();

    // Before the painter starts: a PDF target gets its temporary file, which
    // the printer then writes. False with Error() set when nothing can be
    // printed there.
    bool Prepare();
    // The painter could not start on the printer.
    void PaintingFailed();
    // After the painter has ended (painted: what QPainter::end gave): checks
    // that the PDF is whole and gives it its name. False with Error() set.
    bool Finish(bool painted);

    const MvRunError& Error() const { return m_oError; }

private:
    bool Fail(const MvRunError& error);
    bool FailFile(int error);
    void Discard();

    QPrinter* m_pPrinter;
    // The PDF file asked for; empty for a printer.
    QString m_oTarget;
    // The file that the finished PDF replaces (a link's target).
    QString m_oReplaced;
    // Where the printer writes it meanwhile.
    QString m_oTemporary;
    // The target is no regular file: the finished file is copied into it.
    bool m_bCopyInto = false;
    MvRunError m_oError;
};

// Removes the temporary file of the print under way, if any; safe in a
// signal handler and when memory has run out.
void RemovePendingPrintFile();

// The run errors of printing.
MvRunError PrinterMissingError();
MvRunError PrinterError(const QString& printer);
MvRunError PrintFileError(const QString& path, const QString& reason);

// True when the file is a PDF document written to its end: it begins with
// the PDF header, ends with "%%EOF", and its last "startxref" gives the
// offset at which its cross-reference table begins. A file cut short, or
// one that lost bytes on the way, fails.
bool IsWholePdf(const QString& path);
