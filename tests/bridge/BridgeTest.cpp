/*
 * Drives the bridge's COM object through registration, creation, late binding and the exchange of
 * one document with a child program. Tests get their object through Bridge(), which looks the
 * class up in the test's own registry file, and most exchanges go through Exchange(), one Execute
 * followed by one Transfer. The results are compared with what the child programs echo, with the
 * registry file's sections and with the report programs' logs. The order matters: the fixture
 * registers the module before an object can be created, and rewriting the registry file drops that
 * registration again. The unload test bypasses the COM runtime and calls the module's exports
 * through MvModule.
 */
#include "BridgeTestSupport.h"
#include "MvRegistryFile.h"

#include <QElapsedTimer>
#include <QStandardPaths>

#include <csignal>
#include <dlfcn.h>
#include <memory>

namespace {

// Returns the header lines of a registry file as they stand, brackets included and in file order.
// Repeated headers are kept, so a key written twice shows up in a count.
QStringList Sections(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty list as a file without sections; the counts and
    // comparisons in the tests then fail.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sections;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('['))
            sections << QString::fromUtf8(line);
    }
    return sections;
}

// A BSTR that is freed when it goes.
struct MvOwnedBstr
{
    // Allocates the string it owns. The default constructor starts from null instead, so that
    // &value can be handed to a call that fills it in; freeing a null BSTR does nothing.
    explicit MvOwnedBstr(const QString& text)
        : value(QStringToBstr(text))
    {
    }
    MvOwnedBstr() = default;
    ~MvOwnedBstr() { SysFreeString(value); }
    // A copy would hold the same pointer, and the second destructor would free it again.
    MvOwnedBstr(const MvOwnedBstr&) = delete;
    MvOwnedBstr& operator=(const MvOwnedBstr&) = delete;
    BSTR value = nullptr;
};

// Escapes text the way the echoing child does, so that an expected answer can be built from what
// was sent.
QString Escape(QString text)
{
    // The ampersand has to go first. Replaced later, it would hit the entities made by the other
    // steps: "<" would become "&lt;" and then "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

// These three start with the bracket of a section line but leave out the closing one, so they
// match as prefixes both the key itself and the keys below it.
const QString ClassKey = QStringLiteral("[HKEY_CLASSES_ROOT\\CLSID\\{AF5A4191-10BA-4016-9CD5-063C02E05CC2}");
const QString TypeLibKey = QStringLiteral("[HKEY_CLASSES_ROOT\\TypeLib\\{86F93BE9-C00E-498A-B0F9-BE74FA39AFC1}\\1.0");
const QString InterfaceKey = QStringLiteral("[HKEY_CLASSES_ROOT\\Interface\\{66D9E52D-7151-442B-8169-5C353ED2936D}");

class BridgeTest : public BridgeFixture
{
protected:
    // The base class writes the registry file and runs the registration program; COM starts after
    // that. S_OK is asked for exactly, because S_FALSE would mean that an earlier test had left
    // COM initialised.
    void SetUp() override
    {
        BridgeFixture::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        // The object goes before COM does, since its Release runs code in the module that COM
        // loaded. A test that never called Bridge() has nothing to release.
        if (m_pBridge)
            m_pBridge->Release();
        CoUninitialize();
        BridgeFixture::TearDown();
    }

    // Creates the object on the first call and returns the same one afterwards. The fixture keeps
    // the reference, so a caller releases only what it added itself. The first call needs the
    // class's keys in the registry file: a test that replaces the file must call this before, or
    // register again. If creation fails the result is null and the next call tries again.
    IMvBridge* Bridge()
    {
        if (!m_pBridge) {
            CLSID clsid;
            EXPECT_EQ(CLSIDFromProgID(MvBridgeProgId, &clsid), S_OK);
            EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMvBridge,
                                       reinterpret_cast<void**>(&m_pBridge)),
                      S_OK);
        }
        return m_pBridge;
    }

    // Execute and one Transfer; the answer, or "<null>" for a null one.
    QString Exchange(const QString& program, const QString& argument, const QString& data, HRESULT& result)
    {
        // The strings live until the function returns, so they outlast both calls.
        MvOwnedBstr application(program), cmdLine(argument), inData(data);
        EXPECT_EQ(Bridge()->Execute(application.value, cmdLine.value), S_OK);
        MvOwnedBstr answer;
        // A null QString is sent as a null pointer, which is the case of no document at all. The
        // answer keeps its initial null when Transfer leaves it alone, and the marker "<null>"
        // tells that apart from an empty answer.
        result = Bridge()->Transfer(&answer.value, data.isNull() ? nullptr : inData.value);
        return answer.value ? BstrToQString(answer.value) : QStringLiteral("<null>");
    }

    IMvBridge* m_pBridge = nullptr;
};

// The module opened directly, for its four exports.
class MvModule
{
public:
    // RTLD_NOW makes a module with unresolved symbols fail here and not at a later call. A failed
    // load leaves a null handle, which Get() turns into null functions for the test to assert on.
    MvModule()
        : m_Handle(dlopen(QFile::encodeName(BuildPath(QStringLiteral("lib/MvBridgeCom.so"))).constData(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    // Interfaces obtained from the module have to be released before this runs, as their code may
    // be unmapped with it.
    ~MvModule()
    {
        if (m_Handle)
            dlclose(m_Handle);
    }
    // The caller names the function pointer type, and nothing checks it against the export. Gives
    // null when the module did not load or has no such symbol.
    template <typename F>
    F Get(const char* name) const
    {
        return m_Handle ? reinterpret_cast<F>(dlsym(m_Handle, name)) : nullptr;
    }

private:
    void* m_Handle;
};

} // namespace

TEST_F(BridgeTest, RegistrationWritesAndRemovesExactlyItsKeys)
{
    const QString progId = QStringLiteral("HKEY_CLASSES_ROOT\\MvBridgeCom.MvBridge");
    const QString clsid = QStringLiteral("{AF5A4191-10BA-4016-9CD5-063C02E05CC2}");
    const QString classKey = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid;
    // An entry without a name checks the key's default value. The keys carry no brackets here,
    // unlike the section prefixes above.
    const struct
    {
        QString key;
        QString name;
        QString value;
    } entries[] = {
        {progId + QStringLiteral(".1"), {}, QStringLiteral("MvBridge Class")},
        {progId + QStringLiteral(".1\\CLSID"), {}, clsid},
        {progId, {}, QStringLiteral("MvBridge Class")},
        {progId + QStringLiteral("\\CLSID"), {}, clsid},
        {progId + QStringLiteral("\\CurVer"), {}, QStringLiteral("MvBridgeCom.MvBridge.1")},
        {classKey, {}, QStringLiteral("MvBridge Class")},
        {classKey + QStringLiteral("\\ProgID"), {}, QStringLiteral("MvBridgeCom.MvBridge.1")},
        {classKey + QStringLiteral("\\VersionIndependentProgID"), {}, QStringLiteral("MvBridgeCom.MvBridge")},
        {classKey + QStringLiteral("\\InprocServer32"), {}, QFileInfo(Module()).canonicalFilePath()},
        {classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"), QStringLiteral("Free")},
        {classKey + QStringLiteral("\\TypeLib"), {}, QStringLiteral("{86F93BE9-C00E-498A-B0F9-BE74FA39AFC1}")},
    };
    for (const auto& entry : entries) {
        QString value;
        EXPECT_TRUE(MvRegistryFile::ReadString(m_Registry, entry.key, entry.name, value)) << entry.key.toStdString();
        EXPECT_EQ(value, entry.value) << entry.key.toStdString();
    }
    // These two keys are looked up by their section lines because the table above can only check
    // keys that hold a value.
    const QStringList registered = Sections(m_Registry);
    EXPECT_TRUE(registered.contains(ClassKey + QStringLiteral("\\Programmable]")));
    EXPECT_TRUE(registered.contains(QStringLiteral("[HKEY_CLASSES_ROOT\\CLSID]")));
    // The class's keys and those of its type library; nothing else.
    for (const QString& section : registered) {
        EXPECT_TRUE(section.startsWith(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN"))
                    || section.startsWith(QStringLiteral("[HKEY_CLASSES_ROOT\\MvBridgeCom.MvBridge"))
                    || section == QStringLiteral("[HKEY_CLASSES_ROOT\\CLSID]") || section.startsWith(ClassKey)
                    || section.startsWith(TypeLibKey) || section.startsWith(InterfaceKey))
            << section.toStdString();
    }
    // The terms follow the prefixes above: the product key, five program id keys, the CLSID key,
    // six for the class (itself and five below it), then four and two for the type library and the
    // interface, 19 in all. The prefixes alone would not notice a missing or doubled section.
    EXPECT_EQ(registered.size(), 1 + 5 + 1 + 6 + 4 + 2);

    // Registering again changes nothing; unregistering leaves the product key,
    // the "CLSID" key and another program's class alone.
    QFile file(m_Registry);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}]\n@=\"Someone else\"\n");
    // Closing writes the buffered text out before the registration program, another process, reads
    // the file.
    file.close();
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    // The one section more is the foreign class appended above, so 19 becomes 20; a second
    // registration that appended its keys again would give far more.
    EXPECT_EQ(Sections(m_Registry).size(), registered.size() + 1);
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {QStringLiteral("-u"), Module()}).exitCode, 0);
    // The lists are compared in order, so the surviving sections must also keep their places in
    // the file.
    EXPECT_EQ(Sections(m_Registry),
              (QStringList{QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]"),
                           QStringLiteral("[HKEY_CLASSES_ROOT\\CLSID]"),
                           QStringLiteral("[HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}]")}));
    QString installDir;
    // The section line alone would not show that the values below it survived.
    EXPECT_TRUE(MvRegistryFile::ReadString(
        m_Registry, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000"),
        QStringLiteral("installdir"), installDir));
    CLSID clsidRead;
    EXPECT_EQ(CLSIDFromProgID(MvBridgeProgId, &clsidRead), CO_E_CLASSSTRING);
}

TEST_F(BridgeTest, ProgIdsLeadToTheClass)
{
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(MvBridgeProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_MvBridge);
    ASSERT_EQ(CLSIDFromProgID(MvBridgeVersionedProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_MvBridge);
    // CurVer leads from the version-independent name to the versioned one, which was just shown to
    // give the same class.
    QString current;
    ASSERT_TRUE(MvRegistryFile::ReadString(m_Registry, QStringLiteral("HKEY_CLASSES_ROOT\\MvBridgeCom.MvBridge\\CurVer"),
                                           QString(), current));
    EXPECT_EQ(current, QString::fromUtf16(MvBridgeVersionedProgId));
}

TEST_F(BridgeTest, ModuleFollowsLiveObjectsAndFactoryLocks)
{
    MvModule module;
    // DllCanUnloadNow answers S_OK for an idle module and S_FALSE for one in use. S_FALSE is 1 and
    // counts as success for SUCCEEDED, so the checks compare exact values.
    auto canUnloadNow = module.Get<HRESULT (*)()>("DllCanUnloadNow");
    auto getClassObject = module.Get<HRESULT (*)(const CLSID&, const IID&, void**)>("DllGetClassObject");
    ASSERT_TRUE(canUnloadNow && getClassObject);
    EXPECT_EQ(canUnloadNow(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(CLSID_MvBridge, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // A pointer that is not null but never followed: finding null afterwards proves that the
    // failing call cleared the out value. The id asked for is an interface's, not that of a class
    // the module offers.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    // The outer object is refused for being there at all, so a pointer to the factory does well
    // enough.
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    // The refused call left no object counted. The factory is still held here, so holding one does
    // not by itself keep the module in use.
    EXPECT_EQ(canUnloadNow(), S_OK);

    IMvBridge* first = nullptr;
    IMvBridge* second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMvBridge, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMvBridge, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    // The count of this object runs 1, 2, 1, 0, and it is gone after the third call. The module
    // still answers S_FALSE because of the second object: what it follows is live objects, not
    // single references.
    first->AddRef();
    first->Release();
    first->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    second->Release();
    EXPECT_EQ(canUnloadNow(), S_OK);

    // A lock keeps the module in use with no object alive, and undoing it has to bring the count
    // back to zero.
    factory->LockServer(true);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(canUnloadNow(), S_OK);
    factory->Release();

    object = reinterpret_cast<void*>(1);
    ASSERT_EQ(getClassObject(CLSID_MvBridge, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The factory can make the object but not deliver this interface. The S_OK below shows that
    // nothing stayed behind from the attempt.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(canUnloadNow(), S_OK);
    factory->Release();
}

TEST_F(BridgeTest, InterfacesOfTheObject)
{
    IMvBridge* bridge = Bridge();
    ASSERT_NE(bridge, nullptr);
    // The three interfaces share one pointer, so the reference that QueryInterface adds can be
    // given back through the bridge itself.
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_IMvBridge}) {
        void* object = nullptr;
        ASSERT_EQ(bridge->QueryInterface(*iid, &object), S_OK);
        EXPECT_EQ(object, static_cast<void*>(bridge));
        bridge->Release();
    }
    // IMarshal comes from the aggregated marshaler, whose unknown is the bridge's.
    IUnknown* marshal = nullptr;
    // Held as IUnknown, since every COM interface begins with those three methods and the test
    // calls no others.
    ASSERT_EQ(bridge->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshal)), S_OK);
    ASSERT_NE(marshal, nullptr);
    EXPECT_NE(static_cast<void*>(marshal), static_cast<void*>(bridge));
    // The way back from the marshaler must end at the very same bridge pointer; the reference it
    // adds is released through the bridge.
    void* back = nullptr;
    ASSERT_EQ(marshal->QueryInterface(IID_IMvBridge, &back), S_OK);
    EXPECT_EQ(back, static_cast<void*>(bridge));
    bridge->Release();
    marshal->Release();

    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(bridge->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(BridgeTest, LateBindingNeedsTheRegisteredTypeLibrary)
{
    IMvBridge* bridge = Bridge();
    ASSERT_NE(bridge, nullptr);
    const IID none = {};
    // Arrays and not literals, because the names are passed as pointers to writable characters.
    OLECHAR transfer[] = u"transfer";
    OLECHAR inData[] = u"InData";
    OLECHAR* names[] = {transfer, inData};
    std::int32_t ids[2] = {};
    // The first name is the method, found although its case differs; the second is one of its
    // parameters. Ids of parameters count from 0, so 1 is the second parameter of Transfer.
    ASSERT_EQ(bridge->GetIDsOfNames(none, names, 2, 0x409, ids), S_OK);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 1);

    MvOwnedBstr installDir;
    VARIANT argument;
    // An [out] string travels as the address of a BSTR, and the callee's string then belongs to
    // installDir.
    argument.vt = VT_BSTR | VT_BYREF;
    argument.pbstrVal = &installDir.value;
    // The parameters point at the variant, so the changes made to it below take effect in the
    // later calls without rebuilding this.
    DISPPARAMS params{&argument, nullptr, 1, 0};
    ASSERT_EQ(bridge->Invoke(5, none, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(BstrToQString(installDir.value), m_Dir.path() + QLatin1Char('/'));

    // An [in] string where an [out] one belongs, and a wrong count.
    argument.vt = VT_BSTR;
    // This member shares its storage with pbstrVal and replaces that address in the variant;
    // installDir still owns and frees its string.
    argument.bstrVal = nullptr;
    // Starts at a value that cannot be an index here, so the 0 below must have been written by the
    // call: it is the position of the offending argument.
    std::uint32_t argError = 99;
    EXPECT_EQ(bridge->Invoke(5, none, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    // One argument is passed, but member 1 takes a different number; 6 in the next call is no
    // member at all.
    EXPECT_EQ(bridge->Invoke(1, none, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(bridge->Invoke(6, none, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);

    // The object stays alive while its registration goes. That the same calls now fail shows that
    // the type library is looked up in the registry again and not kept from the successful calls
    // above.
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {QStringLiteral("-u"), Module()}).exitCode, 0);
    EXPECT_EQ(bridge->GetIDsOfNames(none, names, 1, 0x409, ids), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(bridge->Invoke(5, none, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              TYPE_E_LIBNOTREGISTERED);
}

TEST_F(BridgeTest, TransferWithoutAChildGivesFalseAndLeavesTheOutValue)
{
    // A made-up address that must be neither read nor freed. It is held in a plain BSTR because
    // the destructor of MvOwnedBstr would pass it to SysFreeString.
    BSTR untouched = reinterpret_cast<BSTR>(0x1234);
    EXPECT_EQ(Bridge()->Transfer(&untouched, nullptr), S_FALSE);
    EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1234));

    // ExecuteView without installdir starts nothing: Transfer again finds no
    // channel and answers at once.
    WriteRegistry(QString());
    // The rewritten file no longer has the class's keys either; the calls below work because the
    // object was created by the first one above.
    MvOwnedBstr report(QStringLiteral("report.mvr"));
    EXPECT_EQ(Bridge()->ExecuteView(report.value), S_FALSE);
    EXPECT_EQ(Bridge()->ExecuteExe(report.value), S_FALSE);
    EXPECT_EQ(Bridge()->Transfer(&untouched, nullptr), S_FALSE);
    EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1234));
    EXPECT_EQ(Bridge()->GetInstallDir(&untouched), S_FALSE);
    EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1234));
}

TEST_F(BridgeTest, OneExchangePerChild)
{
    const QString payload = QStringLiteral("<o><MvData><AppTxt><string>Zürich & 100%</string></AppTxt></MvData></o>");
    HRESULT result = E_FAIL;
    // The payload has no declaration of its own, yet the echo contains one: it is put before the
    // document on the way to the child. The "ü" takes two bytes in UTF-8, so the text also checks
    // the conversion both ways.
    EXPECT_EQ(Exchange(ChannelChild(), QStringLiteral("echo"), payload, result),
              Declaration + QStringLiteral("<echo>") + Escape(Declaration + payload) + QStringLiteral("</echo>"));
    EXPECT_EQ(result, S_OK);

    // The second Transfer finds both pipes closed: nothing sent, nothing read.
    BSTR second = nullptr;
    MvOwnedBstr more(QStringLiteral("<o/>"));
    // A finished exchange still answers S_OK with an empty string, unlike the S_FALSE and
    // untouched value when there never was a child.
    ASSERT_EQ(Bridge()->Transfer(&second, more.value), S_OK);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SysStringLen(second), 0u);
    SysFreeString(second);

    // A new Execute starts a new exchange; a null document is the declaration alone.
    EXPECT_EQ(Exchange(ChannelChild(), QStringLiteral("echo"), QString(), result),
              Declaration + QStringLiteral("<echo>") + Escape(Declaration) + QStringLiteral("</echo>"));
    EXPECT_EQ(result, S_OK);
    // An exchange can succeed with three blanks for an answer, which is not the null of a failed
    // one.
    EXPECT_EQ(Exchange(ChannelChild(), QStringLiteral("silent"), payload, result), QStringLiteral("   "));
    EXPECT_EQ(result, S_OK);
}

TEST_F(BridgeTest, ExecuteExeAndExecuteViewStartTheInstalledPrograms)
{
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::link(StandIn(), m_Dir.filePath(QStringLiteral("bin/mvexe"))));
    ASSERT_TRUE(QFile::link(StandIn(), m_Dir.filePath(QStringLiteral("bin/mvview"))));
    // The blank in the name checks that the path reaches the program as one argument.
    const QString report = m_Dir.filePath(QStringLiteral("my report.mvr"));
    for (auto execute : {&IMvBridge::ExecuteExe, &IMvBridge::ExecuteView}) {
        MvOwnedBstr cmdLine(report), inData(QStringLiteral("<o/>"));
        ASSERT_EQ((Bridge()->*execute)(cmdLine.value), S_OK);
        MvOwnedBstr answer;
        ASSERT_EQ(Bridge()->Transfer(&answer.value, inData.value), S_OK);
        EXPECT_EQ(BstrToQString(answer.value), Declaration + QStringLiteral("<arg>") + report + QStringLiteral("</arg>"));
    }
    MvOwnedBstr installDir;
    ASSERT_EQ(Bridge()->GetInstallDir(&installDir.value), S_OK);
    EXPECT_EQ(BstrToQString(installDir.value), m_Dir.path() + QLatin1Char('/'));
}

TEST_F(BridgeTest, ExecuteViewRunsTheInstalledViewer)
{
    // The build tree is the installation: the real viewer runs the example
    // that takes its text from the starting program, answers, and shows it.
    const QString mvview = BuildPath(QStringLiteral("bin/mvview"));
    const QString report = BuildPath(QStringLiteral("examples/applications/pushdemo/reports/pushdemo.mvr"));
    if (!QFileInfo(mvview).isExecutable() || !QFileInfo::exists(report))
        GTEST_SKIP() << "bin/mvview or the example report is not built";
    // The fixture's registration pointed at the temporary directory. The rewrite replaces the
    // whole file, so the module has to be registered again before Bridge() is first called.
    WriteRegistry(BuildPath(QString()));
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    MvOwnedBstr cmdLine(report), answer;
    MvOwnedBstr inData(QStringLiteral("<o><MvData><text><string>From the bridge</string></text></MvData></o>"));
    ASSERT_EQ(Bridge()->ExecuteView(cmdLine.value), S_OK);
    // The result is kept and asserted further down: a failing ASSERT here would leave the test
    // with the viewer still running. The children are listed before they are ended so that their
    // number can be checked.
    const HRESULT transferred = Bridge()->Transfer(&answer.value, inData.value);
    const std::vector<pid_t> viewers = ChildrenRunning(mvview);
    for (const pid_t pid : viewers)
        EXPECT_TRUE(EndChild(pid)) << pid;
    ASSERT_EQ(transferred, S_OK);
    EXPECT_EQ(BstrToQString(answer.value), QStringLiteral("   "));
    // The viewer was still up with its window when the answer came.
    EXPECT_EQ(viewers.size(), 1u);
    EXPECT_FALSE(QFile::exists(m_Dir.filePath(QStringLiteral("log/logfile.txt"))));
}

// A report program whose run fails ends with 1 right after its answer; the
// bridge waits for that exit code, so the failure never passes for a
// success, whichever program runs and however the run fails.
TEST_F(BridgeTest, FailingRunIsNeverReportedAsSuccess)
{
    const QString report = BuildPath(QStringLiteral("examples/applications/pushdemo/reports/pushdemo.mvr"));
    if (!QFileInfo::exists(report))
        GTEST_SKIP() << "the example reports are not built";
    const QString events = m_Dir.filePath(QStringLiteral("events.log"));
    // Set in this process so that the programs started through the bridge inherit them.
    qputenv("PAGINOR_EVENTLOG_FILE", events.toUtf8());
    qputenv("PAGINOR_PRINT_TO_PDF", m_Dir.filePath(QStringLiteral("out.pdf")).toUtf8());
    const struct
    {
        const char* what;
        QString report;
        QString data;
        QString event;
    } failures[] = {
        {"a received value of the wrong type", report,
         QStringLiteral("<o><MvData><text><int>5</int></text></MvData></o>"),
         QStringLiteral("Incorrect types. Please check report log file for details.")},
        {"an interpreter that exits with 1", ReportWithFailingScript(QStringLiteral("roundtripdemo")),
         QStringLiteral("<o><MvData><AppTxt><string>x</string></AppTxt><o><MvScript><o><string>to the script</string>"
                        "</o></MvScript></o></MvData></o>"),
         QString()},
    };
    // Runs across all rounds and programs, as the log and the event file keep growing: with both
    // programs built it ends at 2 x 2 x 3 = 12.
    int records = 0;
    for (const char* program : {"bin/mvexe", "bin/mvview"}) {
        if (!QFileInfo(BuildPath(QLatin1String(program))).isExecutable())
            continue;
        for (const auto& failure : failures) {
            // Whether the exit code is seen in time depends on how the two processes are
            // scheduled, so a single good round would prove little.
            for (int round = 0; round < 3; ++round) {
                HRESULT result = S_OK;
                EXPECT_EQ(Exchange(BuildPath(QLatin1String(program)), failure.report, failure.data, result),
                          QStringLiteral("<null>"))
                    << program << ": " << failure.what;
                EXPECT_EQ(result, S_FALSE) << program << ": " << failure.what;
                // The record and the event were written before the answer ended.
                EXPECT_EQ(LogRecords(), ++records) << program << ": " << failure.what;
                QFile eventLog(events);
                ASSERT_TRUE(eventLog.open(QIODevice::ReadOnly));
                // Without trimming, the final line break would add an empty entry and the count
                // would be one too high.
                const QList<QByteArray> lines = eventLog.readAll().trimmed().split('\n');
                EXPECT_EQ(lines.size(), records) << program << ": " << failure.what;
                // Where no text is given, the number of events is still checked, but not the
                // wording of the last one.
                if (!failure.event.isEmpty())
                    EXPECT_TRUE(lines.back().endsWith(failure.event.toUtf8())) << lines.back().toStdString();
            }
        }
    }
    // Later tests run in this same process, and their children would inherit the settings.
    qunsetenv("PAGINOR_EVENTLOG_FILE");
    qunsetenv("PAGINOR_PRINT_TO_PDF");
    EXPECT_FALSE(QFile::exists(m_Dir.filePath(QStringLiteral("out.pdf"))));
}

TEST_F(BridgeTest, InstallDirIsGluedToTheProgramPath)
{
    // Without its trailing separator the directory runs into "bin/mvexe".
    ASSERT_NE(Bridge(), nullptr);
    // This drops the class's keys, which is why the object is created first. The value ends in
    // "inst", and "bin/mvexe" put straight after it gives "instbin/mvexe", where the link below is
    // placed.
    WriteRegistry(m_Dir.filePath(QStringLiteral("inst")));
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("instbin")));
    ASSERT_TRUE(QFile::link(StandIn(), m_Dir.filePath(QStringLiteral("instbin/mvexe"))));
    MvOwnedBstr cmdLine(QStringLiteral("r.mvr")), answer;
    ASSERT_EQ(Bridge()->ExecuteExe(cmdLine.value), S_OK);
    EXPECT_EQ(Bridge()->Transfer(&answer.value, nullptr), S_OK);
    EXPECT_EQ(BstrToQString(answer.value), Declaration + QStringLiteral("<arg>r.mvr</arg>"));
}

TEST_F(BridgeTest, ChildThatNeverSignalsGivesFalseAfterTheWait)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    const struct
    {
        QString program;
        QString argument;
    } cases[] = {
        {sleep, QStringLiteral("8")},                           // runs, never reads its input
        {m_Dir.filePath(QStringLiteral("missing")), QString()}, // never starts
    };
    // Execute answers S_OK in both cases, which Exchange() checks, even for the program that does
    // not exist. The failure first shows in Transfer, after its wait.
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        HRESULT result = S_OK;
        EXPECT_EQ(Exchange(c.program, c.argument, QStringLiteral("<o/>"), result), QStringLiteral("<null>"));
        EXPECT_EQ(result, S_FALSE);
        // The lower bound shows that the bridge did wait; the sleeping child runs for 8 seconds
        // and so is still alive at that point.
        EXPECT_GE(timer.elapsed(), 4500) << c.program.toStdString();
    }
}

TEST_F(BridgeTest, HostSignalHandlingIsLeftAsItWas)
{
    struct sigaction before{};
    sigaction(SIGPIPE, nullptr, &before);
    sigset_t maskBefore;
    // With a null set the first argument is ignored and the call just reads the mask, as sigaction
    // above reads the handler.
    pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);

    // The child signals and ends without reading: our large write meets a
    // closed pipe, which must not end or change this process.
    HRESULT result = E_FAIL;
    // 1 << 20 is 1,048,576 characters, far more than the 64 KiB a Linux pipe holds by default, so
    // the write cannot finish into the buffer unnoticed.
    const QString large = QStringLiteral("<o><MvData><text><string>") + QString(1 << 20, QLatin1Char('x'))
        + QStringLiteral("</string></text></MvData></o>");
    // An empty answer and not "<null>": the child signalled and ended properly, so the exchange
    // counts as a success although the document was not read.
    EXPECT_EQ(Exchange(StandIn(), QStringLiteral("quit"), large, result), QString());
    EXPECT_EQ(result, S_OK);

    struct sigaction after{};
    sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    sigset_t maskAfter, pending;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
    EXPECT_EQ(sigismember(&maskAfter, SIGPIPE), sigismember(&maskBefore, SIGPIPE));
    // A SIGPIPE that was blocked during the write and left pending would strike later, when the
    // host unblocks it.
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}
