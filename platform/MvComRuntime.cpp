/*
 * Turns a ProgID into a class ID and a class ID into a server path through the registry file,
 * keeps one loaded library per path, and has the server's own class factory create the object. A
 * thread must have called CoInitialize before CoCreateInstance. Initialisations are counted per
 * thread and for the process; when the process count returns to 0, servers that agree are
 * unloaded. The marshaler class serves objects that aggregate it, with separate reference counts
 * for the inner unknown and the outer object.
 */
#include "MvComRuntime.h"

#include "MvRegistryFile.h"

#include <QFile>

#include <atomic>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <new>

namespace {

using GetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);
using CanUnloadNowFunction = HRESULT (*)();

// Open initialisations of this thread; g_ProcessInitCount rises and falls along with it, for all
// threads together.
thread_local int t_InitCount = 0;
std::atomic<int> g_ProcessInitCount = 0;

std::mutex g_LibrariesLock;
std::map<QString, void*> g_Libraries;

bool ReadClassesRoot(const QString& key, QString& value)
{
    return MvRegistryFile::ReadString(ComRegistryFile(), QStringLiteral("HKEY_CLASSES_ROOT\\") + key, QString(),
                                      value);
}

void* LoadServer(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_LibrariesLock);
    const auto found = g_Libraries.find(path);
    if (found != g_Libraries.end())
        return found->second;
    // RTLD_NOW makes an unresolved function fail here instead of at a later call; RTLD_LOCAL keeps
    // a server's symbols out of the lookup for libraries loaded later. A failed load is not
    // stored, so the next request tries again.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle)
        g_Libraries.emplace(path, handle);
    return handle;
}

// IMarshal's slots; the stream type does not exist here.
class IStream;
class IMarshal : public IUnknown
{
public:
    virtual HRESULT GetUnmarshalClass(const IID& iid, void* object, std::uint32_t destContext, void* reserved,
                                      std::uint32_t flags, CLSID* clsid) = 0;
    virtual HRESULT GetMarshalSizeMax(const IID& iid, void* object, std::uint32_t destContext, void* reserved,
                                      std::uint32_t flags, std::uint32_t* size) = 0;
    virtual HRESULT MarshalInterface(IStream* stream, const IID& iid, void* object, std::uint32_t destContext,
                                     void* reserved, std::uint32_t flags) = 0;
    virtual HRESULT UnmarshalInterface(IStream* stream, const IID& iid, void** object) = 0;
    virtual HRESULT ReleaseMarshalData(IStream* stream) = 0;
    virtual HRESULT DisconnectObject(std::uint32_t reserved) = 0;

protected:
    ~IMarshal() = default;
};

const CLSID CLSID_InProcFreeMarshaler = {0x0000033A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The inner object of an aggregate: its own IUnknown counts its own
// references; IMarshal delegates reference counting to the outer object.
class MvFreeThreadedMarshaler final : public IMarshal
{
public:
    // outer is kept without AddRef: it is meant to own the marshaler through the inner unknown,
    // and a counted reference back would form a cycle that keeps both alive.
    explicit MvFreeThreadedMarshaler(IUnknown* outer)
        : m_Inner(this)
        , m_pOuter(outer)
    {
    }

    IUnknown* Inner() { return &m_Inner; }

    // Delegated so that a client holding IMarshal sees the outer object's identity and can ask for
    // its other interfaces from here.
    HRESULT QueryInterface(const IID& iid, void** object) override { return m_pOuter->QueryInterface(iid, object); }
    std::uint32_t AddRef() override { return m_pOuter->AddRef(); }
    std::uint32_t Release() override { return m_pOuter->Release(); }

    HRESULT GetUnmarshalClass(const IID&, void*, std::uint32_t, void*, std::uint32_t, CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_InProcFreeMarshaler;
        return S_OK;
    }
    HRESULT GetMarshalSizeMax(const IID&, void*, std::uint32_t, void*, std::uint32_t, std::uint32_t* size) override
    {
        if (!size)
            return E_POINTER;
        *size = sizeof(void*);
        return S_OK;
    }
    // No apartment boundary exists to marshal across.
    HRESULT MarshalInterface(IStream*, const IID&, void*, std::uint32_t, void*, std::uint32_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT UnmarshalInterface(IStream*, const IID&, void**) override { return E_NOTIMPL; }
    HRESULT ReleaseMarshalData(IStream*) override { return E_NOTIMPL; }
    HRESULT DisconnectObject(std::uint32_t) override { return S_OK; }

private:
    class InnerUnknown final : public IUnknown
    {
    public:
        explicit InnerUnknown(MvFreeThreadedMarshaler* owner)
            : m_pOwner(owner)
        {
        }
        HRESULT QueryInterface(const IID& iid, void** object) override
        {
            if (!object)
                return E_POINTER;
            // The one interface answered with the inner object itself; through it the outer object
            // holds on to the marshaler.
            if (iid == IID_IUnknown) {
                *object = this;
            } else if (iid == IID_IMarshal) {
                *object = static_cast<IMarshal*>(m_pOwner);
            } else {
                *object = nullptr;
                return E_NOINTERFACE;
            }
            // The count that rises depends on the pointer chosen: this object's own for IUnknown,
            // the outer object's for IMarshal, whose AddRef delegates.
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        std::uint32_t AddRef() override { return ++m_RefCount; }
        std::uint32_t Release() override
        {
            const std::uint32_t left = --m_RefCount;
            // Deleting the owner destroys this object too, as it is the owner's member, so only
            // the local copy left may be used afterwards.
            if (left == 0)
                delete m_pOwner;
            return left;
        }

    private:
        MvFreeThreadedMarshaler* m_pOwner;
        // Starts at 1 for the reference that CoCreateFreeThreadedMarshaler hands to its caller.
        std::atomic<std::uint32_t> m_RefCount = 1;
    };

    InnerUnknown m_Inner;
    IUnknown* m_pOuter;
};

} // namespace

QString ComRegistryFile()
{
    return MvRegistryFile::Locate();
}

HRESULT CoInitialize(void*)
{
    ++g_ProcessInitCount;
    return t_InitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // A call without a matching CoInitialize on this thread changes nothing, so it cannot use up
    // another thread's share of the process count.
    if (t_InitCount == 0)
        return;
    --t_InitCount;
    if (--g_ProcessInitCount == 0)
        CoFreeUnusedLibraries();
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    const QString name = QString::fromUtf16(progId);
    QString value;
    // A backslash would make the name reach into a deeper key. The tests run left to right, so
    // clsid is written only once a value was read and parsed.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || !ReadClassesRoot(name + QStringLiteral("\\CLSID"), value)
        || !GuidFromString(value, *clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (t_InitCount == 0)
        return CO_E_NOTINITIALIZED;
    QString path;
    if (!(context & CLSCTX_INPROC_SERVER)
        || !ReadClassesRoot(QStringLiteral("CLSID\\") + GuidToString(clsid) + QStringLiteral("\\InprocServer32"), path)
        || path.isEmpty())
        return REGDB_E_CLASSNOTREG;
    void* library = LoadServer(path);
    if (!library)
        return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    IClassFactory* factory = nullptr;
    HRESULT result = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (!Succeeded(result))
        return result;
    if (!factory)
        return E_UNEXPECTED;
    // A created object carries its own reference, so the factory is released whether or not
    // creation succeeded.
    result = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return result;
}

void CoFreeUnusedLibraries()
{
    std::lock_guard<std::mutex> lock(g_LibrariesLock);
    std::erase_if(g_Libraries, [](const auto& entry) {
        auto canUnload = reinterpret_cast<CanUnloadNowFunction>(dlsym(entry.second, "DllCanUnloadNow"));
        // A server without DllCanUnloadNow stays loaded. For the others dlclose and the removal
        // from the map go together under the lock, so that LoadServer finds no closed handle.
        if (!canUnload || canUnload() != S_OK)
            return false;
        dlclose(entry.second);
        return true;
    });
}

HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler)
{
    if (!marshaler)
        return E_POINTER;
    *marshaler = nullptr;
    if (!outer)
        return E_INVALIDARG;
    auto* created = new (std::nothrow) MvFreeThreadedMarshaler(outer);
    if (!created)
        return E_OUTOFMEMORY;
    *marshaler = created->Inner();
    return S_OK;
}
