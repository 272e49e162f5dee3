// An application driving a report through MvBridgeCom. Built three times:
// MV_CLIENT_PUSHSCRIPT (pushscriptdemo) sends a colour, MV_CLIENT_PUSH
// (pushdemo) a long text, MV_CLIENT_ROUNDTRIP (roundtripdemo) a text and a
// part for the report's script, and prints what the script sends back.
#include "MvBridgeCom.h"
#include "MvComRuntime.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <string_view>

namespace {

#if defined(MV_CLIENT_PUSHSCRIPT)
const char* const ExampleName = "pushscriptdemo";
const char* const DefaultsLine = "PushScriptDemo.mvr as a report template\n";
QString Payload()
{
    // The parts come in the order blue, green, red, so this is pure blue. AppColor is also the
    // name of the parameter that WritePushScriptDemoReport binds to its rectangle.
    return QStringLiteral("<o><MvData><AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g>"
                          "<r><int>0</int></r></MvQColor></AppColor></MvData></o>");
}
#elif defined(MV_CLIENT_PUSH)
const char* const ExampleName = "pushdemo";
const char* const DefaultsLine = "PushDemo.mvr as a report template\n";
constexpr std::string_view SampleParagraph =
    "Paginor lays out banded reports: a header, a body and a footer on each page. "
    "This sample paragraph is sent by the push demo 100 times over, so the report "
    "receives one long text of 30500 characters; the text grows, pushes the objects below it "
    "and runs on over the next few pages till all of it is printed. ";
// 305 characters times 100 copies make the 30500 that the paragraph itself quotes; changing its
// length stops the build until the figures are looked at again.
static_assert(SampleParagraph.size() == 305);
QString Payload()
{
    // The paragraph is put into the XML unescaped, so its wording must stay free of ampersands and
    // less-than signs.
    QString payload = QStringLiteral("<o><MvData><text><string>");
    const QString paragraph = QString::fromLatin1(SampleParagraph.data(), SampleParagraph.size());
    for (int i = 0; i < 100; ++i)
        payload += paragraph;
    return payload + QStringLiteral("</string></text></MvData></o>");
}
#elif defined(MV_CLIENT_ROUNDTRIP)
const char* const ExampleName = "roundtripdemo";
const char* const DefaultsLine = "PushDemo.mvr as a report template\n";
QString Payload()
{
    // AppTxt is the parameter that WriteRoundTripDemoReport declares; the MvScript part has no
    // parameter there.
    return QStringLiteral("<o><MvData><AppTxt><string> something form application</string></AppTxt>"
                          "<o><MvScript><o><string>Hello from application!</string></o></MvScript></o></MvData></o>");
}
#else
#error "Choose the client: MV_CLIENT_PUSHSCRIPT, MV_CLIENT_PUSH or MV_CLIENT_ROUNDTRIP"
#endif

void Print(const char* text)
{
    std::fputs(text, stdout);
}

// The text goes out as it is: a reply is never a format string.
void Print(const QString& text)
{
    // The length is counted in UTF-8 bytes, not in characters, since the two differ once the reply
    // leaves ASCII.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// A BSTR argument that is freed when it goes.
class MvBstr
{
public:
    explicit MvBstr(const QString& text)
        : m_Text(QStringToBstr(text))
    {
    }
    MvBstr() = default;
    // Two copies would free the same string twice, so the object cannot be copied.
    MvBstr(const MvBstr&) = delete;
    MvBstr& operator=(const MvBstr&) = delete;
    // SysFreeString accepts null, so an object that was never filled needs no check.
    ~MvBstr() { SysFreeString(m_Text); }
    BSTR Get() const { return m_Text; }
    // For a call that stores a new string here. The old pointer is overwritten without being
    // freed, so use it on an empty object.
    BSTR* Out() { return &m_Text; }

private:
    BSTR m_Text = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QString program;
    QString report;
    // Any other number of arguments is no error: the usage is shown, both paths stay empty and are
    // filled in once the bridge can tell its install directory.
    if (argc == 3) {
        program = QFile::decodeName(argv[1]);
        report = QFile::decodeName(argv[2]);
    } else {
        Print("\nUsage:\nParameters:\n1. Mvview or mvexe with path\n2. PushDemo.mvr example with path\n");
        Print("\nNow we will use default parameters for this example:\n");
        Print("mvview.exe as a report engine\n");
        Print(DefaultsLine);
    }

    // Nothing but S_OK goes on, so the CoUninitialize below pairs with a start that worked.
    if (CoInitialize(nullptr) != S_OK)
        return 1;

    IMvBridge* bridge = nullptr;
    CLSID clsid;
    // A failure here is kept in result: the creation is skipped, bridge stays null and the check
    // at the end reports it.
    HRESULT result = CLSIDFromProgID(MvBridgeProgId, &clsid);
    if (Succeeded(result))
        result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                  IID_IMvBridge, reinterpret_cast<void**>(&bridge));
    if (Succeeded(result) && bridge) {
        if (program.isEmpty() || report.isEmpty()) {
            MvBstr installDirText;
            bridge->GetInstallDir(installDirText.Out());
            const QString installDir = BstrToQString(installDirText.Get());
            const QString name = QString::fromLatin1(ExampleName);
            // The pieces are joined without a separator, so the install directory has to end in a
            // slash. For pushdemo the report becomes
            // examples/applications/pushdemo/reports/pushdemo.mvr below it. One empty path is
            // enough for both to be replaced.
            program = installDir + QStringLiteral("bin/mvview");
            report = installDir + QStringLiteral("examples/applications/") + name + QStringLiteral("/reports/") + name
                + QStringLiteral(".mvr");
        }
        // These strings live to the end of this block, so they outlast both calls and are freed
        // before COM is shut down.
        const MvBstr application(program);
        const MvBstr cmdLine(report);
        result = bridge->Execute(application.Get(), cmdLine.Get());
        if (result == S_OK) {
            const MvBstr inData(Payload());
            MvBstr outData;
            // Data is exchanged only after Execute has returned S_OK; the payload goes in and the
            // reply comes back in the same call.
            result = bridge->Transfer(outData.Out(), inData.Get());
            if (result == S_OK) {
#if defined(MV_CLIENT_ROUNDTRIP)
                Print("Retrieving from script engine:\n");
#endif
                Print(BstrToQString(outData.Get()));
            }
        }
    }

    // Only an object that was created is released.
    if (bridge)
        bridge->Release();
    CoUninitialize();

    if (result != S_OK) {
        Print("Error ocured. Please check event viewer\n");
        return 1;
    }
    return 0;
}
