/*
 * Makes a plug-in whose first reference belongs to the caller, or returns null when memory runs
 * out.
 */
#include "FolderDumpFactory.h"

#include "FolderDumpPlugIn.h"

#include <new>

IUnknown* FolderDumpFactory::CreateInstance()
{
    auto* plugIn = new (std::nothrow) FolderDumpPlugIn;
    return plugIn ? static_cast<IPrinterPlugIn*>(plugIn) : nullptr;
}
