/*
 * Turns a print configuration and the colour settings into one block of consecutive fields.
 * WritePrintSettings sets the order: it makes the plug-in if one is the destination, settles
 * whether the output is sharpened, and then writes field after field. Some fields are present only
 * for certain earlier values (colour mode, source space, sharpening), so a value and the fields
 * that depend on it must change together. Errors leave as thrown exceptions, and nothing already
 * written is taken back.
 */
#include "Lumo/engine/BuildPrintSettings.h"

#include "Lumo/engine/PrintSettings.h"
#include "Lumo/foundation/COleException.h"
#include "Lumo/foundation/ComPtr.h"
#include "Lumo/foundation/ComponentSettings.h"
#include "Lumo/print/IPlugInRotation.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ProfilePaths.h"
#include "platform/FileOpen.h"
#include "platform/Win32Error.h"

#include <new>

namespace {

// Format numbers of field 1: what kind of output the block describes.
constexpr DWORD kFormatPrinter = 2451939;
// This number tells a reader that kernel and strength end the destination block, so it has to
// follow the same flag that WriteDestinationBlock gets.
constexpr DWORD kFormatFilesSharpened = 2454730;
constexpr DWORD kFormatFiles = 2452674;

// Field 6.
constexpr BYTE kDestinationPrinter = 1;
// Bitmap files and plug-ins share this code.
constexpr BYTE kDestinationFiles = 2;

// The values that PrintConfig::ToWhat is compared with.
constexpr int kToPrinter = 0;
constexpr int kToBitmapFiles = 1;
constexpr int kToPlugIn = 2;

// Throws a pointer, so a handler has to catch a pointer type; one that catches by reference would
// miss it.
[[noreturn]] void RaiseOle(HRESULT hr)
{
    throw new COleException(hr);
}

void Check(HRESULT hr)
{
    if (FAILED(hr))
        RaiseOle(hr);
}

// The plug-in of the configuration, made once per block with its saved settings.
struct PlugIn
{
    // Null unless the destination is a plug-in; MakePlugIn never returns with it null.
    ComPtr<IPrinterPlugIn> plugIn;
    ComPtr<IPlugInSettings> settings; // null when it has none
    ComPtr<IPlugInRotation> rotation; // null when it has none
};

PlugIn MakePlugIn(const PrintConfig& config, PrintSettingsServices& services)
{
    IUnknown* made = nullptr;
    const HRESULT created = services.plugIns.CreateInstance(config.PlugIn.clsid, &made);
    // A success code without an object counts as a failure too.
    if (FAILED(created) || !made)
        RaiseOle(FAILED(created) ? created : E_UNEXPECTED);
    // Takes over the reference in made, so it is released even when a later step throws.
    const auto unknown = ComPtr<IUnknown>::Attach(made);
    PlugIn result;
    HRESULT hr = S_OK;
    result.plugIn = ComPtr<IPrinterPlugIn>::QueryFrom(unknown.Get(), &hr);
    if (!result.plugIn)
        RaiseOle(FAILED(hr) ? hr : E_NOINTERFACE);
    // The saved settings are loaded before the plug-in is asked for its file format, sharpening or
    // rotation.
    LoadComponentSettings(services.registry, GetPlugInSettingsSection(), result.plugIn.Get());
    // These two interfaces are optional: a failed query leaves a null pointer and raises nothing.
    result.settings = ComPtr<IPlugInSettings>::QueryFrom(result.plugIn.Get());
    result.rotation = ComPtr<IPlugInRotation>::QueryFrom(result.plugIn.Get());
    return result;
}

// Whether the output is sharpened: never for a printer, the configuration's switch for bitmap
// files, the plug-in's own switch for a plug-in (any failure counts as not sharpened).
bool IsOutputSharpened(const PrintConfig& config, const PlugIn* plugIn)
{
    if (config.ToWhat == kToBitmapFiles)
        return config.Sharpen.On;
    if (config.ToWhat != kToPlugIn || !plugIn || !plugIn->settings)
        return false;
    PlugInSharpen sharpen;
    return SUCCEEDED(plugIn->settings->GetSharpen(&sharpen)) && sharpen.on != 0;
}

// The 32-bit length comes first, so empty data is still a field, made of a zero length alone.
void WriteBytes(PrintSettings& block, const QByteArray& bytes)
{
    block.WriteInt32(DWORD(bytes.size()));
    if (!bytes.isEmpty())
        block.Write(bytes.constData(), unsigned(bytes.size()));
}

// 255 stands for any mode other than 1 and 2. Mode 1 with a direction set gives 0x11, mode 2
// without one gives 0x00.
BYTE RotationFlags(const PlugInRotation& rotation)
{
    if (rotation.mode != 1 && rotation.mode != 2)
        return 255;
    BYTE flags = rotation.mode == 1 ? 0x01 : 0x00;
    if (rotation.direction != 0)
        flags |= 0x10;
    return flags;
}

// For a plug-in destination, plugIn must point to a filled PlugIn, as it is used there without a
// test.
void WriteDestinationBlock(PrintSettings& block, const PrintConfig& config, const PlugIn* plugIn, bool sharpened)
{
    if (config.ToWhat == kToBitmapFiles)
    {
        block.WriteInt16(WORD(config.BitmapDPI));
        block.WriteInt16(WORD(config.BitmapFormat));
        block.WriteInt16(WORD(config.BitmapQuality));
        block.WriteByte(BYTE(config.BitmapRotate));
        // Bitmap files write the same fields in the same widths as the plug-in branch, so both can
        // go under one format number. Here the threshold is 0 and the flags are the 255 that
        // RotationFlags gives for other modes.
        block.WriteInt32(DWORD(0));
        block.WriteByte(255);
        if (sharpened)
        {
            block.WriteInt16(WORD(config.Sharpen.Kernel));
            block.WriteInt16(WORD(config.Sharpen.Strength));
        }
        return;
    }
    if (config.ToWhat == kToPlugIn)
    {
        PlugInFileFormat format;
        Check(plugIn->plugIn->GetFileFormat(&format));
        PlugInRotation rotation;
        // Without the rotation interface the default values of PlugInRotation are written, so the
        // layout stays the same.
        if (plugIn->rotation)
            Check(plugIn->rotation->GetRotation(&rotation));
        block.WriteInt16(format.dpi);
        block.WriteInt16(format.format);
        block.WriteInt16(format.quality);
        block.WriteByte(0);
        block.WriteInt32(rotation.threshold);
        block.WriteByte(RotationFlags(rotation));
        if (sharpened)
        {
            PlugInSharpen sharpen;
            // A failure raises here, although IsOutputSharpened takes one as "not sharpened": the
            // format number already written announces these two fields.
            if (plugIn->settings)
                Check(plugIn->settings->GetSharpen(&sharpen));
            block.WriteInt16(sharpen.kernel);
            block.WriteInt16(sharpen.strength);
        }
        return;
    }
    // The printer's DevMode goes in whole, behind its length.
    WriteBytes(block, config.Printer.GetDevMode());
}

// PickBestSize 1 gives 1, or 2 when only custom sizes are allowed; PickBestSize 2 gives 3;
// anything else gives 0.
BYTE PaperCode(const PrintConfig& config)
{
    if (config.PickBestSize == 1)
        return config.UseCustomSizesOnly ? 2 : 1;
    return config.PickBestSize == 2 ? 3 : 0;
}

// Uses 0 and 1 move up by one, which leaves 0 for any other value.
BYTE NameUseCode(int use)
{
    return use == 0 ? 1 : use == 1 ? 2 : 0;
}

// Intents 0 to 3 become 1 to 4, and 0 marks one outside that range.
BYTE IntentCode(int intent)
{
    return intent >= 0 && intent <= 3 ? BYTE(intent + 1) : 0;
}

} // namespace

BYTE MapAlignCode(int align)
{
    return align >= 1 && align <= 9 ? BYTE(align) : 0;
}

BYTE MapSpaceCode(int space)
{
    if (space >= 1 && space <= 9)
        return BYTE(space);
    // The 255 also makes WritePrintSettings add the profile's bytes as the next field.
    return space == -2 ? 255 : 0;
}

QByteArray ReadFileBytes(const CString& path)
{
    if (path.isEmpty())
        return QByteArray();
    const FileDescriptor file = OpenExistingFileForReading(path);
    if (file == INVALID_FILE_DESCRIPTOR)
        RaiseOle(HRESULT_FROM_WIN32(GetLastError()));
    // Closes the file on every way out. The error code of a failed call is read before the throw
    // unwinds to here, so closing cannot change it.
    struct Closer
    {
        FileDescriptor file;
        ~Closer() { CloseFile(file); }
    } closer{file};
    try
    {
        LONGLONG size = 0;
        if (!GetFileSizeEx(file, &size))
            RaiseOle(HRESULT_FROM_WIN32(GetLastError()));
        // A block holds no more than a memory archive does.
        if (size < 0 || size > LONGLONG(ArchiveMemory::MaxSize))
            RaiseOle(HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY));
        QByteArray bytes(int(size), Qt::Uninitialized);
        DWORD total = 0;
        // One read may bring fewer bytes than asked for, so each pass asks for the rest. Bytes
        // added to the file after its size was taken are not read.
        while (total < DWORD(size))
        {
            DWORD read = 0;
            if (!ReadFile(file, bytes.data() + total, DWORD(size) - total, &read))
                RaiseOle(HRESULT_FROM_WIN32(GetLastError()));
            if (read == 0)
                break; // cut short while we read: what is there is the file
            total += read;
        }
        // Drops the uninitialised tail that remains when the file ended early.
        bytes.truncate(int(total));
        return bytes;
    }
    catch (CException*)
    {
        // Errors raised above keep their code; without this handler catch (...) would turn them
        // into E_UNEXPECTED.
        throw;
    }
    catch (const std::bad_alloc&)
    {
        RaiseOle(HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY));
    }
    catch (...)
    {
        RaiseOle(E_UNEXPECTED);
    }
}

CString ResolveProfileName(const CString& name)
{
    // ProfileNameToPath replaces the name by the path in place, hence the copy.
    CString path = name;
    if (!ProfileNameToPath(path))
        RaiseOle(HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
    return path;
}

void WritePrintSettings(PrintSettings& block, const PrintConfig& config, const CColorManagement::Settings& colour,
                        PrintSettingsServices& services)
{
    // The position goes back along with the size, so that field 1 starts at offset 0.
    block.SetSize(0);
    block.Seek(0, 0);

    PlugIn plugIn;
    if (config.ToWhat == kToPlugIn)
        plugIn = MakePlugIn(config, services);
    // Settled before the first write, because field 1 depends on it. A plug-in that cannot be made
    // therefore leaves the block empty.
    const bool sharpened = IsOutputSharpened(config, config.ToWhat == kToPlugIn ? &plugIn : nullptr);

    // 1
    if (config.ToWhat == kToPrinter)
        block.WriteInt32(kFormatPrinter);
    else
        block.WriteInt32(sharpened ? kFormatFilesSharpened : kFormatFiles);
    // 2 to 5
    const BYTE mode = !colour.Enabled ? 0 : colour.SoftProofing ? 2 : 1;
    // With mode 0, fields 3 to 5 and 9 are left out altogether, not written as zeros.
    block.WriteByte(mode);
    if (mode != 0)
    {
        block.WriteByte(IntentCode(colour.Intent));
        const BYTE space = MapSpaceCode(colour.BitmapSpace);
        block.WriteByte(space);
        // Only the ICC choice has this field; after the codes 0 to 9 the destination follows
        // directly.
        if (space == 255)
            WriteBytes(block, ReadFileBytes(colour.BitmapSpaceIccFile));
    }
    // 6 to 8
    block.WriteByte(config.ToWhat == kToPrinter ? kDestinationPrinter : kDestinationFiles);
    block.WriteString(config.GetDestinationName(false));
    // plugIn is passed for every destination, but only the plug-in branch reads it.
    WriteDestinationBlock(block, config, &plugIn, sharpened);
    // 9
    if (mode != 0)
    {
        const CString profile = config.GetOutputIcmProfile();
        // A non-zero mode announces this field, so a missing profile is written as length 0, and
        // the empty name never reaches the resolver.
        if (profile.isEmpty())
            WriteBytes(block, QByteArray());
        else
            WriteBytes(block, ReadFileBytes(services.resolveProfile ? services.resolveProfile(profile)
                                                                    : ResolveProfileName(profile)));
    }
    // 10 to 23
    block.WriteByte(PaperCode(config));
    block.WriteByte(config.SendSeparatePages ? 1 : 0);
    block.WriteByte(MapAlignCode(config.AlignBitmap));
    block.WriteByte(MapAlignCode(config.AlignScript));
    block.WriteByte(config.IndexLineOnBitmap ? 1 : 0);
    block.WriteByte(config.IndexLineOnScript ? 1 : 0);
    block.WriteByte(config.CutMarksOn ? 3 : 0);
    block.WriteByte(config.ToFile ? 1 : 0);
    // The path is written whether or not ToFile is set: fields 10 to 23 are there for every
    // destination and colour mode.
    block.WriteString(config.GetOutputPath());
    block.WriteString(config.FilenamePre);
    block.WriteByte(NameUseCode(config.FilenameUse));
    block.WriteString(config.FilenamePost);
    block.WriteString(config.FilenameExt);
    block.WriteString(config.LUT);
}
