#include "MvRunDriver.h"

#include "MvCommunication.h"
#include "MvExeAttr.h"
#include "MvHelpers.h"
#include "MvRaport.h"
#include "MvRunChannels.h"
#include "MvRunDiagnostics.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"
#include "MvXMLDataHandler.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString DecodeUtf8(QIODevice& device)
{
    QTextStream stream(&device);
    stream.setEncoding(QStringConverter::Utf8);
    return stream.readAll();
}

// Creates the file only when nothing, not even a link, is there yet.
// Result: 0 on success, EEXIST when something was there, or the error.
int CreateExclusive(const QString& path, const QByteArray& content)
{
    const QByteArray name = QFile::encodeName(path);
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

} // namespace

MvRunDriver::MvRunDriver(MvRaport& report) : m_oReport(report) {}

QString MvRunDriver::ScriptFilePath(const QString& reportPath, const MvExeAttr& attributes)
{
    const QFileInfo info(reportPath);
    const QString base = info.baseName();
    return info.path() + QStringLiteral("//") + (attributes.ScrInSub.value ? base + QStringLiteral("//") : QString())
           + base + QLatin1Char('.') + attributes.ScrExt.value;
}

QString MvRunDriver::DataFilePath(const QString& reportPath, const MvExeAttr& attributes)
{
    const QFileInfo info(reportPath);
    const QString base = info.baseName();
    const QString name = attributes.DataFile.value.isEmpty() ? base : attributes.DataFile.value;
    return info.path() + QLatin1Char('/') + (attributes.ScrInSub.value ? base + QLatin1Char('/') : QString()) + name
           + QStringLiteral(".xml");
}

QString MvRunDriver::InterpreterProgram(const MvExeAttr& attributes)
{
    QString program = attributes.ExeSrcFile.value;
    if (program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        program.chop(4);
    return program;
}

void MvRunDriver::WriteScriptFileIfMissing(const QString& path)
{
    const int error = CreateExclusive(path, m_oReport.GetExeAttr().ScriptBefore.value.toUtf8());
    // An existing script file is never rewritten.
    if (error == 0 || error == EEXIST)
        return;
    FailRun(ReportRunContext(&m_oReport), ScriptFileError(path));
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
        const QString path = ScriptFilePath(m_oReport.GetReportPath(), attributes);
        // An ending that names another folder is refused, not followed.
        if (!IsPlainNamePart(attributes.ScrExt.value))
            FailRun(run, ScriptFileError(path));
        WriteScriptFileIfMissing(path);
        channels.script = std::make_unique<MvCommunication>(1, InterpreterProgram(attributes), path);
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
    QByteArray bytes;
    channel->Read(bytes);
    const QString received = QString::fromUtf8(bytes);
    if (!channel->GetError().isEmpty())
        FailRun(run, ChannelReadError(*channel, received));

    QByteArray document = received.toUtf8();
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    MvXMLDataHandler handler(&m_oReport, append,
                             channel->IsChildSide() ? MvScript::SourceClient : MvScript::SourceScriptReply);
    handler.Parse(DecodeUtf8(buffer));
    if (!handler.GetError().isEmpty())
        FailRun(run, ChannelParseError(*channel, handler.GetError()));
    return true;
}

bool MvRunDriver::ReadDataFile()
{
    const MvRunContext run = ReportRunContext(&m_oReport);
    const QString path = DataFilePath(m_oReport.GetReportPath(), m_oReport.GetExeAttr());
    MvXMLDataHandler handler(&m_oReport, false, MvScript::SourceDataFile);
    QFile file(path);
    // A data file name that names another folder is never opened.
    if (!IsPlainNamePart(m_oReport.GetExeAttr().DataFile.value) || !file.open(QIODevice::ReadOnly))
        FailRun(run, DataFileOpenError(path));
    handler.Parse(DecodeUtf8(file));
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
