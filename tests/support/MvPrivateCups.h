#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A CUPS scheduler of the test's own: cupsd runs as a child on a private
// configuration and Unix socket in a temporary directory, never touching the
// machine's own service. Queues write their jobs into files of that
// directory. Children started with Environment() see this scheduler, and
// only it: its default printer is their default printer.
//
//   MvPrivateCups cups;
//   if (!MvPrivateCups::Available()) GTEST_SKIP() << MvPrivateCups::Missing();
//   ASSERT_TRUE(cups.Start()) << cups.Error();
//   ASSERT_TRUE(cups.AddPdfQueue("paginor", true)) << cups.Error();
//   ... start a child with cups.Environment() that prints ...
//   ASSERT_TRUE(cups.WaitForJobs(1)) << cups.Error();
//   read cups.OutputFile("paginor") (a PDF) with pdfinfo/pdftotext
//
// The destructor stops cupsd; cupsd also ends when the test process dies.
class MvPrivateCups
{
public:
    MvPrivateCups();
    ~MvPrivateCups();
    MvPrivateCups(const MvPrivateCups&) = delete;
    MvPrivateCups& operator=(const MvPrivateCups&) = delete;

    // Whether cupsd and the client tools are installed; Missing() says what is not.
    static bool Available();
    static QString Missing();

    // Writes the configuration and starts cupsd; true once it answers.
    bool Start();
    // A queue with a PDF printer driver: jobs arrive as PDF, copies as
    // repeated pages. A raw queue passes the job through unchanged and lists
    // no page sizes.
    bool AddPdfQueue(const QString& name, bool makeDefault);
    bool AddRawQueue(const QString& name, bool makeDefault);
    // Waits until count jobs have ended and none is pending.
    bool WaitForJobs(int count, int timeoutMs = 60000);

    QString OutputFile(const QString& queue) const;
    QString Socket() const;
    // For children: CUPS_SERVER at this scheduler, no user or system
    // defaults that could pick another printer, headless Qt.
    QProcessEnvironment Environment() const;
    // What went wrong last, with the end of cupsd's error log.
    QString Error() const { return m_Error; }

private:
    bool AddQueue(const QString& name, const QStringList& driver, bool makeDefault);
    bool RunClient(const QString& program, const QStringList& arguments, QString* output = nullptr);
    bool Fail(const QString& what);
    void Stop();

    QTemporaryDir m_Dir;
    std::unique_ptr<QProcess> m_Cupsd;
    QString m_Error;
};
