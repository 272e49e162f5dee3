/*
 * Gives COM callers a way to start a program as a child and exchange text with it. A caller uses
 * the interface directly or by late binding, where GetIDsOfNames and Invoke work from one method
 * table and end in the same methods. The Execute methods come together in Start, which replaces
 * m_pChannel, and Transfer talks over that channel, so a start has to come before it. Standard
 * exceptions from the channel and the registry are caught here and do not reach the COM caller.
 */
#include "MvBridge.h"

#include "MvBridgeModule.h"
#include "MvComRuntime.h"
#include "MvCommunication.h"
#include "MvRegistry.h"

#include <exception>
#include <new>

namespace {

// The interface's methods as late binding sees them.
struct MvBridgeMethod
{
    const char* name;
    std::int32_t dispId;
    // In declared order, since the index is also the parameter's id and its place in Invoke; an
    // unused slot is null and lies beyond parameterCount.
    const char* parameters[2];
    // Per parameter: [out] BSTR* rather than [in] BSTR.
    bool out[2];
    std::uint32_t parameterCount;
};

// The ids have to agree with the switch in Invoke: its default runs GetInstallDir, so a new entry
// without a case of its own would land there.
constexpr MvBridgeMethod Methods[] = {
    {"Execute", 1, {"Application", "CmdLine"}, {false, false}, 2},
    {"Transfer", 2, {"OutData", "InData"}, {true, false}, 2},
    {"ExecuteView", 3, {"CmdLine", nullptr}, {false, false}, 1},
    {"ExecuteExe", 4, {"CmdLine", nullptr}, {false, false}, 1},
    {"GetInstallDir", 5, {"InstallDir", nullptr}, {true, false}, 1},
};

constexpr GUID IID_NULL = {};

bool ReadInstallDir(QString& installDir)
{
    try {
        return ReadRegistryString(ProductRegistryKey, QStringLiteral("installdir"), installDir);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

HRESULT MvBridge::CreateInstance(const IID& iid, void** object)
{
    *object = nullptr;
    auto* bridge = new (std::nothrow) MvBridge();
    if (!bridge)
        return E_OUTOFMEMORY;
    // From here the bridge is counted: if the marshaler or QueryInterface fails, the Release below
    // drops the last reference and deletes it.
    bridge->AddRef();
    HRESULT result = CoCreateFreeThreadedMarshaler(bridge, &bridge->m_pUnkMarshaler);
    if (Succeeded(result))
        result = bridge->QueryInterface(iid, object);
    // The creation reference goes; the object lives on only through *object.
    bridge->Release();
    return result;
}

MvBridge::MvBridge()
{
    MvBridgeModule::Lock();
}

MvBridge::~MvBridge()
{
    if (m_pUnkMarshaler)
        m_pUnkMarshaler->Release();
    // Drops the pipes only: the child goes on by itself.
    m_pChannel.reset();
    MvBridgeModule::Unlock();
}

HRESULT MvBridge::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMvBridge || iid == IID_IDispatch) {
        *object = static_cast<IMvBridge*>(this);
        AddRef();
        return S_OK;
    }
    // The marshaler was created with the bridge as its outer object, so a reference it hands out
    // counts on the bridge.
    if (iid == IID_IMarshal && m_pUnkMarshaler)
        return m_pUnkMarshaler->QueryInterface(iid, object);
    *object = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t MvBridge::AddRef()
{
    return ++m_RefCount;
}

std::uint32_t MvBridge::Release()
{
    // Kept in a local, because the member is gone once delete has run.
    const std::uint32_t left = --m_RefCount;
    if (left == 0)
        delete this;
    return left;
}

HRESULT MvBridge::GetTypeInfoCount(std::uint32_t* count)
{
    if (!count)
        return E_POINTER;
    // Names and calls are served below; no type information object exists here.
    *count = 0;
    return S_OK;
}

HRESULT MvBridge::GetTypeInfo(std::uint32_t, std::uint32_t, ITypeInfo** typeInfo)
{
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = nullptr;
    return MvBridgeModule::TypeLibraryRegistered() ? E_NOTIMPL : TYPE_E_LIBNOTREGISTERED;
}

HRESULT MvBridge::GetIDsOfNames(const IID& iid, OLECHAR** names, std::uint32_t nameCount, std::uint32_t,
                                std::int32_t* dispIds)
{
    if (!(iid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!names || !dispIds || nameCount == 0)
        return E_INVALIDARG;
    if (!MvBridgeModule::TypeLibraryRegistered())
        return TYPE_E_LIBNOTREGISTERED;
    for (std::uint32_t i = 0; i < nameCount; ++i)
        dispIds[i] = -1;
    const QString methodName = names[0] ? QString::fromUtf16(names[0]) : QString();
    for (const MvBridgeMethod& method : Methods) {
        if (methodName.compare(QLatin1String(method.name), Qt::CaseInsensitive) != 0)
            continue;
        dispIds[0] = method.dispId;
        HRESULT result = S_OK;
        // Names after the first are parameters, and their ids are their positions: "transfer" with
        // "INDATA" gives 2 and 1. An unknown one keeps -1 and changes the result, but the others
        // are still resolved.
        for (std::uint32_t i = 1; i < nameCount; ++i) {
            const QString parameter = names[i] ? QString::fromUtf16(names[i]) : QString();
            for (std::uint32_t p = 0; p < method.parameterCount; ++p) {
                if (parameter.compare(QLatin1String(method.parameters[p]), Qt::CaseInsensitive) == 0)
                    dispIds[i] = static_cast<std::int32_t>(p);
            }
            if (dispIds[i] < 0)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT MvBridge::Invoke(std::int32_t dispId, const IID& iid, std::uint32_t, std::uint16_t flags,
                         DISPPARAMS* params, VARIANT* result, EXCEPINFO*, std::uint32_t* argError)
{
    if (!(iid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!MvBridgeModule::TypeLibraryRegistered())
        return TYPE_E_LIBNOTREGISTERED;
    const MvBridgeMethod* method = nullptr;
    for (const MvBridgeMethod& candidate : Methods) {
        if (candidate.dispId == dispId)
            method = &candidate;
    }
    if (!method || !(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    // Arguments go by position only and none may be left out, so each slot the switch passes on
    // has been filled.
    if (!params || params->cNamedArgs != 0 || params->cArgs != method->parameterCount
        || (params->cArgs && !params->rgvarg))
        return DISP_E_BADPARAMCOUNT;

    // The arguments come last first.
    BSTR inputs[2] = {nullptr, nullptr};
    BSTR* outputs[2] = {nullptr, nullptr};
    for (std::uint32_t p = 0; p < method->parameterCount; ++p) {
        VARIANT& argument = params->rgvarg[method->parameterCount - 1 - p];
        const bool byRef = argument.vt == (VT_BSTR | VT_BYREF);
        // An out parameter must be a BSTR by reference; an in parameter may have either form. The
        // null check is made only with byRef, since pbstrVal shares its storage with the values of
        // other variant types.
        if ((method->out[p] && !byRef) || (!method->out[p] && !byRef && argument.vt != VT_BSTR)
            || (byRef && !argument.pbstrVal)) {
            if (argError)
                *argError = method->parameterCount - 1 - p;
            return DISP_E_TYPEMISMATCH;
        }
        if (method->out[p])
            outputs[p] = argument.pbstrVal;
        else
            inputs[p] = byRef ? *argument.pbstrVal : argument.bstrVal;
    }
    if (result)
        result->vt = VT_EMPTY;
    switch (dispId) {
    case 1: return Execute(inputs[0], inputs[1]);
    case 2: return Transfer(outputs[0], inputs[1]);
    case 3: return ExecuteView(inputs[0]);
    case 4: return ExecuteExe(inputs[0]);
    // Only id 5 gets here, as ids outside the table were refused above.
    default: return GetInstallDir(outputs[0]);
    }
}

HRESULT MvBridge::Start(const QString& application, const QString& cmdLine)
{
    try {
        // The old child keeps running; only our pipes to it go.
        m_pChannel.reset();
        m_pChannel = std::make_unique<MvCommunication>(application, cmdLine, true, true);
    } catch (const std::exception&) {
        // Without a channel the next Transfer reports the failure.
        m_pChannel.reset();
    }
    return S_OK;
}

HRESULT MvBridge::Execute(BSTR Application, BSTR CmdLine)
{
    return Start(BstrToQString(Application), BstrToQString(CmdLine));
}

HRESULT MvBridge::ExecuteInstalled(const QString& program, BSTR cmdLine)
{
    QString installDir;
    // Without an install directory nothing is started and the current channel stays.
    if (!ReadInstallDir(installDir))
        return S_FALSE;
    // The parts are joined as they are, so the registry value has to end with a separator:
    // "/opt/app/" gives "/opt/app/bin/mvview".
    return Start(installDir + program, BstrToQString(cmdLine));
}

HRESULT MvBridge::ExecuteView(BSTR CmdLine)
{
    return ExecuteInstalled(QStringLiteral("bin/mvview"), CmdLine);
}

HRESULT MvBridge::ExecuteExe(BSTR CmdLine)
{
    return ExecuteInstalled(QStringLiteral("bin/mvexe"), CmdLine);
}

HRESULT MvBridge::Transfer(BSTR* OutData, BSTR InData)
{
    // S_FALSE passes as success in COM's usual test, so callers have to compare with S_OK.
    if (!m_pChannel || !OutData)
        return S_FALSE;
    try {
        QByteArray answer;
        m_pChannel->Write(BstrToQString(InData));
        // The request has to leave the buffer before the read, or both sides could wait for each
        // other. Errors of the three calls are looked up once, after the read.
        m_pChannel->Flush();
        m_pChannel->Read(answer);
        if (!m_pChannel->GetError().isEmpty()) {
            *OutData = nullptr;
            return S_FALSE;
        }
        // The string goes to the caller, who frees it by COM's rule for out parameters; the same
        // holds in GetInstallDir.
        BSTR text = QStringToBstr(QString::fromUtf8(answer));
        if (!text) {
            *OutData = nullptr;
            return S_FALSE;
        }
        *OutData = text;
        return S_OK;
    } catch (const std::exception&) {
        *OutData = nullptr;
        return S_FALSE;
    }
}

HRESULT MvBridge::GetInstallDir(BSTR* InstallDir)
{
    QString installDir;
    if (!InstallDir || !ReadInstallDir(installDir))
        return S_FALSE;
    BSTR text = QStringToBstr(installDir);
    if (!text)
        return S_FALSE;
    *InstallDir = text;
    return S_OK;
}
