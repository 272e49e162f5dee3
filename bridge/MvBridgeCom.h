#pragma once

// The interface of the MvBridgeCom component, for the component itself and
// for the applications that use it.

#include "MvComBase.h"
#include "MvComString.h"

inline constexpr CLSID CLSID_MvBridge = {0xAF5A4191, 0x10BA, 0x4016, {0x9C, 0xD5, 0x06, 0x3C, 0x02, 0xE0, 0x5C, 0xC2}};
inline constexpr IID IID_IMvBridge = {0x66D9E52D, 0x7151, 0x442B, {0x81, 0x69, 0x5C, 0x35, 0x3E, 0xD2, 0x93, 0x6D}};
inline constexpr GUID LIBID_MVBRIDGECOMLib = {0x86F93BE9, 0xC00E, 0x498A, {0xB0, 0xF9, 0xBE, 0x74, 0xFA, 0x39, 0xAF, 0xC1}};

inline constexpr const char16_t* MvBridgeProgId = u"MvBridgeCom.MvBridge";
inline constexpr const char16_t* MvBridgeVersionedProgId = u"MvBridgeCom.MvBridge.1";

// Dual interface; its methods give S_OK or S_FALSE only.
class IMvBridge : public IDispatch
{
public:
    // dispid 1: starts Application with CmdLine (in double quotes) on pipes.
    virtual HRESULT Execute(BSTR Application, BSTR CmdLine) = 0;
    // dispid 2: sends InData to the started program and returns its answer.
    virtual HRESULT Transfer(BSTR* OutData, BSTR InData) = 0;
    // dispid 3: Execute with the installation's mvview.
    virtual HRESULT ExecuteView(BSTR CmdLine) = 0;
    // dispid 4: Execute with the installation's mvexe.
    virtual HRESULT ExecuteExe(BSTR CmdLine) = 0;
    // dispid 5: the installation directory.
    virtual HRESULT GetInstallDir(BSTR* InstallDir) = 0;

protected:
    ~IMvBridge() = default;
};

// The component's exports.
extern "C" {
HRESULT DllCanUnloadNow();
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
