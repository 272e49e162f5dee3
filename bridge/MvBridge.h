#pragma once

#include "MvBridgeCom.h"

#include <atomic>
#include <memory>
#include <mutex>

class MvCommunication;

// Starts mvview, mvexe or any other program as a child on pipes and
// exchanges one document each way with it. Free-threaded: the methods take
// no lock, and one object serves one thread at a time.
class MvBridge final : public IMvBridge
{
public:
    // The class factory's creation: the new object's interface iid, or an
    // error with *object null.
    static HRESULT CreateInstance(const IID& iid, void** object);
    // Writes (or removes) the class's registry keys.
    static HRESULT UpdateRegistry(bool registering);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, std::uint32_t locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(const IID& iid, OLECHAR** names, std::uint32_t nameCount, std::uint32_t locale,
                          std::int32_t* dispIds) override;
    HRESULT Invoke(std::int32_t dispId, const IID& iid, std::uint32_t locale, std::uint16_t flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError) override;

    HRESULT Execute(BSTR Application, BSTR CmdLine) override;
    HRESULT Transfer(BSTR* OutData, BSTR InData) override;
    HRESULT ExecuteView(BSTR CmdLine) override;
    HRESULT ExecuteExe(BSTR CmdLine) override;
    HRESULT GetInstallDir(BSTR* InstallDir) override;

private:
    MvBridge();
    ~MvBridge();
    HRESULT Start(const QString& application, const QString& cmdLine);
    HRESULT ExecuteInstalled(const QString& program, BSTR cmdLine);

    std::atomic<std::uint32_t> m_RefCount = 0;
    // The object's lock in the free-threaded model; no method takes it.
    std::mutex m_CriticalSection;
    IUnknown* m_pUnkMarshaler = nullptr;
    std::unique_ptr<MvCommunication> m_pChannel;
};
