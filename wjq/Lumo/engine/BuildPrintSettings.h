#pragma once
// Writes the print-settings block that clients fetch: one little-endian block, written with the
// archive's primitives, field by field in the order of the table in docs/formats.md. Clients
// parse it, so its order, widths and codes never change.

#include "Lumo/colour/CColorManagement.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <functional>

class PlugInLoader;
class PrintConfig;
class PrintSettings;
class Registry;

// Where the block's outside parts come from: plug-ins (made by the loader, their saved settings
// read from the registry) and the files of named colour profiles.
struct PrintSettingsServices
{
    PlugInLoader& plugIns;
    Registry& registry;
    // The full path of a profile named in the configuration (relative to the colour folders, or
    // a full path). Empty: ResolveProfileName.
    std::function<CString(const CString&)> resolveProfile;
};

// The file of a profile name: a full path as it is, a name relative to the colour folders (the
// user's first). Raises a COleException* of HRESULT_FROM_WIN32(ERROR_INVALID_NAME) for a name that
// names no file here.
CString ResolveProfileName(const CString& name);

// Empties the block, then writes fields 1 to 23 from the copies. Raises a COleException* (thrown
// with new) when a profile file cannot be read or the plug-in cannot be made or fails a call, an
// Archive::Exception when the block cannot grow; the block holds what was written up to there.
void WritePrintSettings(PrintSettings& block, const PrintConfig& config, const CColorManagement::Settings& colour,
                        PrintSettingsServices& services);

// The whole file, read from start to end; an empty path gives no bytes. Failures raise a
// COleException* of HRESULT_FROM_WIN32 of the error (a file too large to hold gives
// ERROR_OUTOFMEMORY, any unforeseen failure E_UNEXPECTED).
QByteArray ReadFileBytes(const CString& path);

// Alignment codes 1 to 9 as they are, anything else 0.
BYTE MapAlignCode(int align);
// Built-in source spaces 1 to 9 as they are, the ICC-profile choice (-2) as 255, anything else 0.
BYTE MapSpaceCode(int space);
