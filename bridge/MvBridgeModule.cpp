/*
 * Provides the component's COM entry points and keeps its registry entries. A client's path runs
 * from DllGetClassObject through one static factory to MvBridge::CreateInstance. Factory locks
 * feed an atomic counter, and DllCanUnloadNow permits unloading when it reads zero. Registration
 * runs in two steps, the class keys and then the type library keys; each loads the registry file
 * into its own editor, deletes the old keys, writes new ones if registering, and saves. Both take
 * the module's path from the loader, so the entries point at the copy that is loaded.
 */
#include "MvBridgeModule.h"

#include "MvBridge.h"
#include "MvComRuntime.h"
#include "MvRegistryEditor.h"
#include "MvRegistryFile.h"

#include <QFileInfo>

#include <atomic>
#include <dlfcn.h>

#define MV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Atomic because locks and unlocks may come from different threads. Each Unlock must pair with an
// earlier Lock: DllCanUnloadNow compares with exactly zero, so one surplus Unlock leaves -1 and
// the answer is S_FALSE.
std::atomic<long> g_LockCount = 0;

const QString ClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");

QString TypeLibraryKey()
{
    return ClassesRoot + QStringLiteral("TypeLib\\") + GuidToString(LIBID_MVBRIDGECOMLib);
}

QString InterfaceKey()
{
    return ClassesRoot + QStringLiteral("Interface\\") + GuidToString(IID_IMvBridge);
}

// The one class factory; it lives as long as the module, so its own
// references do not keep the module loaded, only LockServer does.
class MvBridgeFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // No AddRef is needed before handing out the pointer, since the factory keeps no count.
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed values, not a tally: Release never reports 0 and destroys nothing, however often a
    // client calls it.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return MvBridge::CreateInstance(iid, object);
    }
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            MvBridgeModule::Lock();
        else
            MvBridgeModule::Unlock();
        return S_OK;
    }
};

MvBridgeFactory g_Factory;

} // namespace

void MvBridgeModule::Lock()
{
    ++g_LockCount;
}

void MvBridgeModule::Unlock()
{
    --g_LockCount;
}

long MvBridgeModule::LockCount()
{
    return g_LockCount;
}

QString MvBridgeModule::ModulePath()
{
    Dl_info info{};
    // dladdr names the file that holds the given address, so passing a function of this module
    // finds the module and not the host program.
    if (!dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname)
        return QString();
    const QString path = QFile::decodeName(info.dli_fname);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath resolves symbolic links but is empty when the file no longer exists under
    // that name; the absolute path then stands in.
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

HRESULT MvBridgeModule::UpdateTypeLibraryRegistry(bool registering)
{
    const QString registryFile = ComRegistryFile();
    const QString modulePath = ModulePath();
    MvRegistryEditor registry;
    // An unknown registry file, an unknown module path or a failed load returns before any key is
    // changed, when unregistering too.
    if (registryFile.isEmpty() || modulePath.isEmpty() || !registry.Load(registryFile))
        return SELFREG_E_TYPELIB;
    const QString version = TypeLibraryKey() + QStringLiteral("\\1.0");
    // Deleting first keeps values of an earlier registration from surviving into the new one; with
    // registering false this is the whole edit.
    registry.DeleteTree(version);
    registry.DeleteTree(InterfaceKey());
    if (registering) {
        registry.SetString(version, QString(), QStringLiteral("MvBridgeCom 1.0 Type Library"));
        registry.SetString(version + QStringLiteral("\\409\\linux"), QString(), modulePath);
        registry.SetString(version + QStringLiteral("\\FLAGS"), QString(), QStringLiteral("0"));
        registry.SetString(version + QStringLiteral("\\HELPDIR"), QString(), QFileInfo(modulePath).absolutePath());
        registry.SetString(InterfaceKey(), QString(), QStringLiteral("IMvBridge"));
        registry.SetString(InterfaceKey() + QStringLiteral("\\TypeLib"), QString(), GuidToString(LIBID_MVBRIDGECOMLib));
        registry.SetString(InterfaceKey() + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), QStringLiteral("1.0"));
    }
    return registry.Save() ? S_OK : SELFREG_E_TYPELIB;
}

bool MvBridgeModule::TypeLibraryRegistered()
{
    QString name;
    // Looks for the 1.0 key alone; the IMvBridge interface key written beside it is not checked.
    return MvRegistryFile::ReadString(ComRegistryFile(), TypeLibraryKey() + QStringLiteral("\\1.0"), QString(), name);
}

HRESULT MvBridge::UpdateRegistry(bool registering)
{
    const QString registryFile = ComRegistryFile();
    const QString modulePath = MvBridgeModule::ModulePath();
    MvRegistryEditor registry;
    if (registryFile.isEmpty() || modulePath.isEmpty() || !registry.Load(registryFile))
        return SELFREG_E_CLASS;
    const QString className = QStringLiteral("MvBridge Class");
    const QString clsid = GuidToString(CLSID_MvBridge);
    const QString versioned = QString::fromUtf16(MvBridgeVersionedProgId);
    const QString independent = QString::fromUtf16(MvBridgeProgId);
    const QString classKey = ClassesRoot + QStringLiteral("CLSID\\") + clsid;
    // Both ProgIDs and the class key go in either direction, so registering twice gives the same
    // keys as registering once.
    registry.DeleteTree(ClassesRoot + versioned);
    registry.DeleteTree(ClassesRoot + independent);
    registry.DeleteTree(classKey);
    if (registering) {
        registry.SetString(ClassesRoot + versioned, QString(), className);
        registry.SetString(ClassesRoot + versioned + QStringLiteral("\\CLSID"), QString(), clsid);
        registry.SetString(ClassesRoot + independent, QString(), className);
        registry.SetString(ClassesRoot + independent + QStringLiteral("\\CLSID"), QString(), clsid);
        // CurVer leads from the version-independent ProgID to the versioned one, here from
        // MvBridgeCom.MvBridge to MvBridgeCom.MvBridge.1.
        registry.SetString(ClassesRoot + independent + QStringLiteral("\\CurVer"), QString(), versioned);
        registry.CreateKey(ClassesRoot + QStringLiteral("CLSID"));
        registry.SetString(classKey, QString(), className);
        registry.SetString(classKey + QStringLiteral("\\ProgID"), QString(), versioned);
        registry.SetString(classKey + QStringLiteral("\\VersionIndependentProgID"), QString(), independent);
        registry.CreateKey(classKey + QStringLiteral("\\Programmable"));
        registry.SetString(classKey + QStringLiteral("\\InprocServer32"), QString(), modulePath);
        registry.SetString(classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                           QStringLiteral("Free"));
        registry.SetString(classKey + QStringLiteral("\\TypeLib"), QString(), GuidToString(LIBID_MVBRIDGECOMLib));
    }
    return registry.Save() ? S_OK : SELFREG_E_CLASS;
}

MV_EXPORT HRESULT DllCanUnloadNow()
{
    return MvBridgeModule::LockCount() == 0 ? S_OK : S_FALSE;
}

MV_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_MvBridge))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_Factory.QueryInterface(iid, object);
}

MV_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT result = MvBridge::UpdateRegistry(true);
    // The type library step runs only after the class keys are saved; otherwise the class error is
    // returned unchanged.
    return Succeeded(result) ? MvBridgeModule::UpdateTypeLibraryRegistry(true) : result;
}

MV_EXPORT HRESULT DllUnregisterServer()
{
    const HRESULT result = MvBridge::UpdateRegistry(false);
    return Succeeded(result) ? MvBridgeModule::UpdateTypeLibraryRegistry(false) : result;
}
