#pragma once

#include "MvComBase.h"

#include <QString>

// The module's state: the lock count that DllCanUnloadNow reads (live
// objects and factory locks) and the module's own file.
namespace MvBridgeModule {

void Lock();
void Unlock();
long LockCount();

// Full path of the loaded module.
QString ModulePath();

// Writes (or removes) the type library's registry keys.
HRESULT UpdateTypeLibraryRegistry(bool registering);
// True when the type library is registered, which late binding needs.
bool TypeLibraryRegistered();

} // namespace MvBridgeModule
