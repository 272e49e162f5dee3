#include "MvRunDriver.h"

#include "MvCommandWords.h"
#include "MvCommunication.h"
#include "MvExeAttr.h"
#include "MvHelpers.h"
#include "MvRaport.h"
#include "MvRegularFile.h"
#include "MvRunChannels.h"
#include "MvRunDiagnostics.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"
#include "MvXMLDataHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Enough bytes of a document for the characters a log record quotes of it.
constexpr qsizetype LogQuoteBytes = 4 * (LogValueLength + 1);

// Creates the file only when nothing, not even a link, is there yet.
// Result: 0 on success, EEXIST when something was there, or the error.
int CreateExclusive(const QByteArray& name, const QByteArray& content)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, std::size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            // A cut script would never be written again.
            ::unlink(name.constData());
            return error;
        }
        written += n;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        return error;
    }
    return 0;
}

// A program as it is started here: without a Windows ".exe" ending of any
// case, and in lower case when only that name is found.
QString InterpreterProgram(const QString& named)
{
    if (!named.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return named;
    const QString program = named.chopped(4);
    // A Windows name carries no case: "PERL.EXE" is the perl found here
    // when nothing is found under the name as written.
    const qsizetype folder = program.lastIndexOf(QLatin1Char('/')) + 1;
    const QString lower = program.left(folder) + program.mid(folder).toLower();
    const auto found = [](const QString& name) {
        return name.contains(QLatin1Char('/')) ? QFileInfo(name).isExecutable()
                                               : !QStandardPaths::findExecutable(name).isEmpty();
    };
    return lower != program && !found(program) && found(lower) ? lower : program;
}

// The folder and the base name (up to the first point) of a report's file
// name, as QFileInfo's path() and baseName() give them, on the name's own
// bytes, so that a folder whose name is no UTF-8 is kept as it is.
struct ReportFileParts
{
    QByteArray folder;
    QByteArray base;
};

ReportFileParts SplitReportFileName(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray file = name.mid(slash + 1);
    return {slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash),
            file.left(file.indexOf('.') < 0 ? file.size() : file.indexOf('.'))};
}

} // namespace

MvRunDriver::MvRunDriver(MvRaport& report) : m_oReport(report) {}

QByteArray MvRunDriver::ScriptFilePath(const QByteArray& reportFile, const MvExeAttr& attributes)
{
    const ReportFileParts report = SplitReportFileName(reportFile);
    return report.folder + "//" + (attributes.ScrInSub.value ? report.base + "//" : QByteArray()) + report.base + '.'
           + QFile::encodeName(attributes.ScrExt.value);
}

QByteArray MvRunDriver::DataFilePath(const QByteArray& reportFile, const MvExeAttr& attributes)
{
    const ReportFileParts report = SplitReportFileName(reportFile);
    const QByteArray name = attributes.DataFile.value.isEmpty() ? report.base : QFile::encodeName(attributes.DataFile.value);
    return report.folder + '/' + (attributes.ScrInSub.value ? report.base + '/' : QByteArray()) + name + ".xml";
}

QString MvRunDriver::ScriptEndingRefusal(const QString& ending)
{
    if (ending.contains(QChar(0)))
        return QStringLiteral("The script file's ending (ScrExt) holds a NUL character.");
    if (!IsPlainNamePart(ending))
        return QStringLiteral("The script file's ending (ScrExt) holds a path separator, which would lead to "
                              "another folder.");
    return QString();
}

QString MvRunDriver::DataFileNameRefusal(const QString& name)
{
    if (name.contains(QChar(0)))
        return QStringLiteral("The data file's name (DataFile) holds a NUL character.");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("The data file's name (DataFile) is an absolute path; only a file inside the report's "
                              "folder is read.");
    if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("The data file's name (DataFile) leads out of the report's folder with \"..\"; only a "
                              "file inside the report's folder is read.");
    return QString();
}

QStringList MvRunDriver::InterpreterCommand(const MvExeAttr& attributes, QString* refusal)
{
    QStringList words;
    QString reason;
    switch (MvCommandWords::Split(attributes.ExeSrcFile.value, words)) {
    case MvCommandWords::SplitError::UnclosedQuote:
        reason = QStringLiteral("The interpreter's command line (ExeSrcFile) has a quote that is not closed.\n");
        break;
    case MvCommandWords::SplitError::TrailingBackslash:
        reason = QStringLiteral("The interpreter's command line (ExeSrcFile) ends with a backslash.\n");
        break;
    case MvCommandWords::SplitError::None:
        if (words.isEmpty())
            reason = QStringLiteral("The interpreter's command line (ExeSrcFile) names no program.\n");
        break;
    }
    if (refusal)
        *refusal = reason;
    if (!reason.isEmpty())
        return QStringList();
    words.front() = InterpreterProgram(words.front());
    return words;
}

void MvRunDriver::WriteScriptFileIfMissing(const QByteArray& path)
{
    const int error = CreateExclusive(path, m_oReport.GetExeAttr().ScriptBefore.value.toUtf8());
    // An existing script file is never rewritten.
    if (error == 0 || error == EEXIST)
        return;
    FailRun(ReportRunContext(&m_oReport), ScriptFileError(QFile::decodeName(path)));
}

bool MvRunDriver::RunDataExchange()
{
    MvExeAttr& attributes = m_oReport.GetExeAttr();
    MvRunChannels& channels = MvRunChannels::Of(m_oReport);
    const MvRunContext run = ReportRunContext(&m_oReport);
    const int mode = attributes.FromFile.value;
    const bool script = attributes.Script.value;

    if (mode != TransferModeFile && mode != TransferModeExportedFun && mode != TransferModeNothing
        && !channels.client) {
        channels.client = std::make_unique<MvCommunication>(true);
        CheckChannelCreated(run, *channels.client);
    }

    if (script && !channels.script) {
        const QByteArray path = ScriptFilePath(m_oReport.GetReportFileName(), attributes);
        // An ending that names another folder is refused, not followed.
        if (const QString refusal = ScriptEndingRefusal(attributes.ScrExt.value); !refusal.isEmpty())
            FailRun(run, ScriptFileError(QFile::decodeName(path), refusal));
        WriteScriptFileIfMissing(path);
        QString refusal;
        const QStringList command = InterpreterCommand(attributes, &refusal);
        if (!refusal.isEmpty())
            FailRun(run, InterpreterLineError(attributes.ExeSrcFile.value + QStringLiteral(" \"")
                                                  + QFile::decodeName(path) + QLatin1Char('"'),
                                              refusal));
        channels.script = std::make_unique<MvCommunication>(1, command, path);
        CheckChannelCreated(run, *channels.script);
    }

    if (mode == TransferModePipe)
        ReadChannelData(channels.client.get(), false);
    else if (mode == TransferModeFile)
        ReadDataFile();
    // The interpreter gets the parts forwarded to it, or three spaces.
    if (channels.script) {
        channels.script->Flush();
        CheckChannelClosed(run, *channels.script);
    }

    if (script) {
        if (!channels.script)
            return false;
        ReadChannelData(channels.script.get(), true);
        if (channels.client) {
            channels.client->Flush();
            CheckChannelClosed(run, *channels.client);
        }
    }

    m_oReport.CloseChannels();
    return true;
}

bool MvRunDriver::ReadChannelData(MvCommunication* channel, bool append)
{
    const MvRunContext run = ReportRunContext(&m_oReport);
    if (!channel)
        return false;
    CheckChannelCreated(run, *channel);
    MvXMLDataHandler handler(&m_oReport, append,
                             channel->IsChildSide() ? MvScript::SourceClient : MvScript::SourceScriptReply);
    // The document is parsed as it arrives, in pieces of some size, and the
    // read stops where it can no longer be a document. Only its start is
    // kept for the log, which quotes no more than that.
    QByteArray head;
    QByteArray pending;
    pending.reserve(MvXMLDataHandler::PieceBytes);
    bool parsing = true;
    channel->Read([&](QByteArrayView piece) {
        if (head.size() < LogQuoteBytes)
            head.append(piece.first(std::min<qsizetype>(piece.size(), LogQuoteBytes - head.size())));
        pending.append(piece);
        if (pending.size() >= MvXMLDataHandler::PieceBytes) {
            parsing = handler.Feed(pending);
            pending.resize(0);
        }
        return parsing;
    });
    if (!channel->GetError().isEmpty())
        FailRun(run, ChannelReadError(*channel, QString::fromUtf8(head)));
    if (parsing && handler.Feed(pending))
        handler.Finish();
    if (!handler.GetError().isEmpty())
        FailRun(run, ChannelParseError(*channel, handler.GetError()));
    return true;
}

bool MvRunDriver::ReadDataFile()
{
    const MvRunContext run = ReportRunContext(&m_oReport);
    const QByteArray path = DataFilePath(m_oReport.GetReportFileName(), m_oReport.GetExeAttr());
    MvXMLDataHandler handler(&m_oReport, false, MvScript::SourceDataFile);
    QFile file;
    // A data file name that leads out of the report's folder is never
    // opened, nor is a FIFO or a device, which would keep the run waiting or
    // reading for ever.
    if (const QString refusal = DataFileNameRefusal(m_oReport.GetExeAttr().DataFile.value); !refusal.isEmpty())
        FailRun(run, DataFileOpenError(QFile::decodeName(path), refusal));
    if (!OpenRegularFile(file, path))
        FailRun(run, DataFileOpenError(QFile::decodeName(path)));
    handler.ParseDevice(file);
    if (!handler.GetError().isEmpty())
        FailRun(run, DataFileParseError(handler.GetError()));
    return true;
}

bool RunReportDataExchange(MvRaport& report)
{
    return MvRunDriver(report).RunDataExchange();
}

void InstallReportRun()
{
    MvRaport::SetDataExchange(RunReportDataExchange);
    MvRaport::SetTypeMismatchReport([](MvRaport& report, MvObject* object, MvObject* item, int id) {
        ReportTypeMismatch(&report, object, item, id);
    });
    InstallTypeFactory(TypeCodeScript, [] { return static_cast<MvObject*>(new MvScript); });
}
