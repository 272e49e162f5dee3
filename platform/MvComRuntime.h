#pragma once

#include "MvComBase.h"

// Creating components: classes are found through the HKEY_CLASSES_ROOT keys
// of the registry file and their in-process servers loaded with dlopen.

// Per thread: S_OK on the first call, S_FALSE on every further one; each
// call is matched by one CoUninitialize. The argument is reserved.
HRESULT CoInitialize(void* reserved);
// When the last initialisation of the process ends, libraries whose
// DllCanUnloadNow allows it are unloaded.
void CoUninitialize();

// The class GUID of a ProgID: the default value of its "CLSID" subkey.
// CO_E_CLASSSTRING when the ProgID is unknown or its value no GUID.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);

// Only in-process servers exist here: other contexts are ignored, and a class
// without CLSCTX_INPROC_SERVER in context gives REGDB_E_CLASSNOTREG.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context, const IID& iid, void** object);

// Calls DllCanUnloadNow of every loaded server and unloads those that agree.
void CoFreeUnusedLibraries();

// The aggregated free-threaded marshaler: every caller in this runtime calls
// objects directly, so it answers IMarshal without ever needing to marshal.
// The returned inner unknown belongs to outer's owner and is released by it.
HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler);

// The registry file the runtime reads and registration writes.
QString ComRegistryFile();
