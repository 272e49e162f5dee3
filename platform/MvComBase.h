/*
 * Declares the binary contract between components and their callers: 32-bit result codes whose
 * sign tells success from failure, 16-byte GUIDs, and interfaces made of pure virtual methods. The
 * order of those methods fixes the vtable slots, so separately built servers and clients depend on
 * it. IClassFactory and IDispatch extend IUnknown, whose three slots therefore come first in both.
 * VARIANT and DISPPARAMS carry the arguments of IDispatch::Invoke.
 */
#pragma once

#include <QString>

#include <cstdint>

// The small component object runtime the COM bridge and its clients share:
// result codes, GUIDs and the three standard interfaces with their slots in
// the standard order.

using HRESULT = std::int32_t;
using OLECHAR = char16_t;

// Codes from 0x80000000 up turn negative: 0x80004005 becomes -2147467259.
constexpr HRESULT MakeHResult(std::uint32_t code)
{
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9u);
constexpr HRESULT SELFREG_E_TYPELIB = MakeHResult(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801Du);

// S_FALSE is 1 and so counts as success; code that needs S_OK itself must compare with it.
constexpr bool Succeeded(HRESULT result)
{
    return result >= 0;
}

// Class contexts of CoCreateInstance.
constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr std::uint32_t CLSCTX_INPROC_HANDLER = 0x2;
constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 0x4;

// The members take 4 + 2 + 2 + 8 bytes without padding, and a default-constructed GUID is all
// zero.
struct GUID
{
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case, the registry's form.
QString GuidToString(const GUID& guid);
// Reads that form (either case, braces required); false and guid untouched
// when the text is not one.
bool GuidFromString(const QString& text, GUID& guid);

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;
extern const IID IID_IMarshal;

class IUnknown
{
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    // Protected and not virtual: a virtual destructor would add to the vtable, and callers must
    // end their use with Release, not delete.
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    // Slot 3 of the vtable, counted from 0, right after the three of IUnknown.
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Type information objects do not exist in this runtime; the slot keeps its type.
class ITypeInfo;
struct EXCEPINFO;

using VARTYPE = std::uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_BSTR = 8;
// A flag combined with a base type: VT_BSTR | VT_BYREF is 0x4008 and selects pbstrVal instead of
// bstrVal.
constexpr VARTYPE VT_BYREF = 0x4000;

using BSTR = OLECHAR*;

struct VARIANT
{
    VARTYPE vt = VT_EMPTY;
    // Fills bytes 2 to 7, so that the 8-byte union starts at offset 8.
    std::uint16_t reserved[3] = {};
    union {
        BSTR bstrVal;
        BSTR* pbstrVal;
        void* byref;
        std::int64_t llVal;
    };
    // Zeroing the 64-bit member also clears the pointers that share its storage.
    VARIANT()
        : llVal(0)
    {
    }
};

// Arguments of IDispatch::Invoke, the last argument first.
struct DISPPARAMS
{
    // For f(a, b, c) cArgs is 3, rgvarg[0] holds c and rgvarg[2] holds a; argument i, counted from
    // 0, is at cArgs - 1 - i.
    VARIANT* rgvarg = nullptr;
    std::int32_t* rgdispidNamedArgs = nullptr;
    std::uint32_t cArgs = 0;
    std::uint32_t cNamedArgs = 0;
};

constexpr std::uint16_t DISPATCH_METHOD = 0x1;

class IDispatch : public IUnknown
{
public:
    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(std::uint32_t index, std::uint32_t locale, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetIDsOfNames(const IID& iid, OLECHAR** names, std::uint32_t nameCount, std::uint32_t locale,
                                  std::int32_t* dispIds) = 0;
    virtual HRESULT Invoke(std::int32_t dispId, const IID& iid, std::uint32_t locale, std::uint16_t flags,
                           DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError) = 0;

protected:
    ~IDispatch() = default;
};
