/*
 * Runs a CUPS scheduler of its own out of a temporary directory that holds its configuration,
 * spool, logs and socket. Start must succeed before queues are added; each queue prints into a
 * file in that directory, and WaitForJobs tells when those files can be read. The client tools get
 * an environment that points them at the private socket, so the system's printers are not
 * involved. Failures pass through Fail, which keeps the reason together with the end of the
 * scheduler's log.
 */
#include "MvPrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

const char* const kPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// The administration tools often sit in sbin directories that an ordinary user's PATH leaves out,
// so those are searched second.
QString FindTool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    return path;
}

// Unix socket paths are short; keep the directory in /tmp when TMPDIR is long.
QString DirTemplate()
{
    // Linux allows about 107 bytes for a socket path. A template of at most 79 characters plus the
    // 10 of "/cups.sock" gives 89, which leaves some room.
    const QString inTemp = QDir::tempPath() + "/paginor-cups-XXXXXX";
    return inTemp.size() < 80 ? inTemp : QStringLiteral("/tmp/paginor-cups-XXXXXX");
}

// A short write counts as failure too, so the scheduler is not started on a cut-off configuration.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}  // namespace

MvPrivateCups::MvPrivateCups() : m_Dir(DirTemplate()) {}

MvPrivateCups::~MvPrivateCups() { Stop(); }

bool MvPrivateCups::Available() { return Missing().isEmpty(); }

QString MvPrivateCups::Missing()
{
    QStringList missing;
    for (const char* tool : {"cupsd", "lpadmin", "lpstat"})
        if (FindTool(tool).isEmpty())
            missing << tool;
    if (missing.isEmpty())
        return QString();
    return "CUPS is not installed (missing " + missing.join(", ")
           + "); scripts/setup installs cups, cups-client and cups-bsd";
}

bool MvPrivateCups::Start()
{
    if (!m_Dir.isValid())
        return Fail("cannot create a temporary directory: " + m_Dir.errorString());
    // QTemporaryDir creates the directory for its owner alone, hence the wider permissions set
    // next.
    const QString root = m_Dir.path();
    // The filters run as the lp user and must reach the queue's driver file.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "home"})
        if (!QDir().mkpath(root + "/" + sub))
            return Fail(QString("cannot create %1/%2").arg(root, sub));

    // The socket is the only thing listened on, so no network port is taken and several instances
    // can run at once. The policy lets every operation through without a password, which lpadmin
    // needs here. A log size of 0 turns rotation off, so Fail finds the whole log in one file.
    const QByteArray cupsd = "Listen " + Socket().toUtf8() + "\n"
                             "LogLevel info\n"
                             "MaxLogSize 0\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                             "    Allow all\n  </Limit>\n</Policy>\n";
    const QByteArray r = root.toUtf8();
    const QByteArray files = "ServerRoot " + r + "\n"
                             "RequestRoot " + r + "/spool\n"
                             "TempDir " + r + "/spool/tmp\n"
                             "CacheDir " + r + "/cache\n"
                             "StateDir " + r + "/state\n"
                             "ErrorLog " + r + "/log/error_log\n"
                             "AccessLog " + r + "/log/access_log\n"
                             "PageLog " + r + "/log/page_log\n"
                             "FileDevice Yes\n";
    if (!WriteText(root + "/cupsd.conf", cupsd) || !WriteText(root + "/cups-files.conf", files))
        return Fail("cannot write the scheduler configuration into " + root);

    const QString program = FindTool("cupsd");
    if (program.isEmpty())
        return Fail(Missing());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables of the caller's own CUPS setup would otherwise reach the scheduler. The loop runs
    // over a copy of the names, so removing entries meanwhile is fine.
    for (const QString& name : env.keys())
        if (name.startsWith("CUPS_"))
            env.remove(name);
    m_Cupsd = std::make_unique<QProcess>();
    m_Cupsd->setProcessEnvironment(env);
    m_Cupsd->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_Cupsd->setStandardOutputFile(QProcess::nullDevice());
    // cupsd must not outlive a test process that dies.
    m_Cupsd->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f the scheduler stays in the foreground, so the process held here is the server itself
    // and Stop can end it.
    m_Cupsd->start(program, {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    if (!m_Cupsd->waitForStarted(10000))
        return Fail("cannot start " + program + ": " + m_Cupsd->errorString());

    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_Cupsd->state() != QProcess::Running)
            return Fail(QString("cupsd ended with exit code %1").arg(m_Cupsd->exitCode()));
        QString output;
        // The socket is checked first to spare a client run that is bound to fail. The text is
        // checked as well as the exit code, as "is not running" must not pass for an answer.
        if (QFileInfo::exists(Socket()) && RunClient("lpstat", {"-r"}, &output)
            && output.contains("is running"))
            return true;
        QThread::msleep(100);
    }
    return Fail("cupsd did not answer on " + Socket());
}

bool MvPrivateCups::AddPdfQueue(const QString& name, bool makeDefault)
{
    // Checked up front so that the error names the missing package instead of lpadmin's complaint.
    if (!QFileInfo::exists(kPdfDriver))
        return Fail(QString("the PDF printer driver %1 is missing (package cups-filters)")
                        .arg(kPdfDriver));
    return AddQueue(name, {"-P", kPdfDriver}, makeDefault);
}

bool MvPrivateCups::AddRawQueue(const QString& name, bool makeDefault)
{
    // Without a driver no -P is passed, so the queue has no PPD to convert jobs with.
    return AddQueue(name, {}, makeDefault);
}

bool MvPrivateCups::AddQueue(const QString& name, const QStringList& driver, bool makeDefault)
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // lpadmin would read it as a request for encryption.
    if (!RunClient("lpadmin",
                   QStringList{"-p", name, "-E", "-v", "file://" + OutputFile(name)} + driver))
        return false;
    // When only this second step fails, the queue exists all the same.
    return !makeDefault || RunClient("lpadmin", {"-d", name});
}

// The count is the total of jobs ended since the scheduler started, not since the last call: after
// waiting for 1 job and printing another, pass 2. Cancelled and aborted jobs count as ended too. A
// failing lpstat gives up at once, and a time-out of 0 still checks once.
bool MvPrivateCups::WaitForJobs(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QString ended;
    QString pending;
    do {
        if (!RunClient("lpstat", {"-W", "completed", "-o"}, &ended)
            || !RunClient("lpstat", {"-o"}, &pending))
            return false;
        // Both conditions are needed: an empty pending list alone would also be true before the
        // first job arrived. A job that ends between the two queries is in neither list, so the
        // count falls short and the next round finds it.
        if (pending.trimmed().isEmpty()
            && ended.split('\n', Qt::SkipEmptyParts).size() >= count)
            return true;
        QThread::msleep(200);
    } while (!deadline.hasExpired());
    // Both lists are put in by one call, so a percent sign with a digit in the first is not taken
    // for a placeholder.
    return Fail(QString("expected %1 ended jobs, ended:\n%2pending:\n%3")
                    .arg(count)
                    .arg(ended, pending));
}

QString MvPrivateCups::OutputFile(const QString& queue) const
{
    return m_Dir.path() + "/" + queue + ".out";
}

QString MvPrivateCups::Socket() const { return m_Dir.path() + "/cups.sock"; }

// For the client tools and for programs under test. LPDEST and PRINTER are dropped because they
// would override the default queue set with lpadmin.
QProcessEnvironment MvPrivateCups::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LPDEST", "PRINTER", "PAGINOR_PRINT_TO_PDF"})
        env.remove(name);
    env.insert("CUPS_SERVER", Socket());
    // Keeps /etc/cups/client.conf, /etc/cups/lpoptions and ~/.cups out.
    env.insert("CUPS_SERVERROOT", m_Dir.path());
    env.insert("HOME", m_Dir.path() + "/home");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Runs one client tool to its end and blocks for up to 30 seconds. The output holds stdout and
// stderr together and is handed over even when the tool reports failure.
bool MvPrivateCups::RunClient(const QString& program, const QStringList& arguments,
                              QString* output)
{
    const QString path = FindTool(program);
    if (path.isEmpty())
        return Fail(program + " is not installed");
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed process, so that it is reaped before the QProcess is destroyed.
        process.waitForFinished();
        return Fail(program + " " + arguments.join(' ') + " did not finish");
    }
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Fail(QString("%1 %2 failed (%3): %4")
                        .arg(program, arguments.join(' '))
                        .arg(process.exitCode())
                        .arg(text));
    return true;
}

// Returns false in every case, so callers can record the reason and leave in one statement. At
// most the last 4000 bytes of the log are added, and none if it does not exist yet. Success does
// not clear the text, so read it only after a call has failed.
bool MvPrivateCups::Fail(const QString& what)
{
    m_Error = what;
    QFile log(m_Dir.path() + "/log/error_log");
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        m_Error += "\n--- end of cupsd's error log ---\n" + QString::fromLocal8Bit(text.right(4000));
    }
    return false;
}

// Does nothing before Start or once the scheduler has ended, so it may be called repeatedly. The
// destructor calls it while the directory still exists, since members are destroyed after its
// body. The scheduler gets 10 seconds to end by itself before it is killed.
void MvPrivateCups::Stop()
{
    if (!m_Cupsd || m_Cupsd->state() == QProcess::NotRunning)
        return;
    m_Cupsd->terminate();
    if (!m_Cupsd->waitForFinished(10000)) {
        m_Cupsd->kill();
        m_Cupsd->waitForFinished(5000);
    }
}
