/*
 * Holds the print settings in two process-wide records, one being edited and one for printing, and
 * moves the edited one to and from the registry. Whole records are copied through CopyPrintConfig
 * under one shared lock, so a copy does not mix with another copy in progress. Loading fills a
 * local record and installs it in one step; saving works from a copy. ToWhat selects the
 * destination (0 printer, 1 bitmap files, 2 plug-in), and the destination getters and the profile
 * setter branch on it.
 */
#include "Lumo/print/PrintConfig.h"

#include "platform/CriticalSection.h"
#include "platform/Registry.h"
#include "platform/SingleLock.h"

namespace {

const QString kPrint = QStringLiteral("Print");
const QString kPrinterSection = QStringLiteral("Print\\Printer");
const QString kPlugInSection = QStringLiteral("Print\\BmpDump");
const QString kCurrent = QStringLiteral("Current");

// Flags are stored as integers, and any value other than 0 reads as true.
bool ReadBool(const Registry& r, const QString& entry, bool current)
{
    return r.GetProfileInt(kPrint, entry, current ? 1 : 0) != 0;
}

int ReadInt(const Registry& r, const QString& entry, int current)
{
    return r.GetProfileInt(kPrint, entry, current);
}

QString ReadString(const Registry& r, const QString& entry, const QString& current)
{
    return r.GetProfileString(kPrint, entry, current);
}

// A stored value of limit or more (compared unsigned, so negative ones too) reads as 0.
int Below(int value, unsigned limit)
{
    // With a limit of 3, a stored 2 stays 2, while 3 and -1 become 0.
    return static_cast<unsigned>(value) >= limit ? 0 : value;
}

} // namespace

// Kept outside PrintConfig, so copying a configuration neither copies nor resets the number. Being
// atomic, it can be read and changed without PrintConfigLock.
std::atomic<int> FilenameNextNo{1};

CriticalSection& PrintConfigLock()
{
    // Made on first use, so the lock exists even when a configuration is copied while other
    // statics are still being set up.
    static CriticalSection lock;
    return lock;
}

PrintConfig::PrintConfig() = default;

// Starts from the defaults and then takes the fields under the lock. A member-wise copy would read
// the source without it.
PrintConfig::PrintConfig(const PrintConfig& other) : PrintConfig()
{
    CopyPrintConfig(*this, other);
}

PrintConfig& PrintConfig::operator=(const PrintConfig& other)
{
    CopyPrintConfig(*this, other);
    return *this;
}

// Copies field by field, so a field added to PrintConfig must be added here too, or copies keep
// the target's value. It takes no lock itself; CopyPrintConfig holds it around the call.
void PrintConfig::CopyFields(const PrintConfig& s)
{
    ToWhat = s.ToWhat;
    Printer = s.Printer;
    PlugIn = s.PlugIn;
    IcmProfileBitmap = s.IcmProfileBitmap;
    PickBestSize = s.PickBestSize;
    UseCustomSizesOnly = s.UseCustomSizesOnly;
    SendSeparatePages = s.SendSeparatePages;
    BreakupJob = s.BreakupJob;
    BreakupJobInto = s.BreakupJobInto;
    AlignBitmap = s.AlignBitmap;
    AlignScript = s.AlignScript;
    IndexLineOnBitmap = s.IndexLineOnBitmap;
    IndexLineOnScript = s.IndexLineOnScript;
    CutMarksOn = s.CutMarksOn;
    ToFile = s.ToFile;
    FilenamePathPrinter = s.FilenamePathPrinter;
    FilenamePathBitmap = s.FilenamePathBitmap;
    ToFileCopies = s.ToFileCopies;
    FilenamePre = s.FilenamePre;
    FilenameUse = s.FilenameUse;
    FilenamePost = s.FilenamePost;
    FilenameExt = s.FilenameExt;
    LUT = s.LUT;
    BitmapDPI = s.BitmapDPI;
    BitmapFormat = s.BitmapFormat;
    BitmapQuality = s.BitmapQuality;
    BitmapRotate = s.BitmapRotate;
    Sharpen = s.Sharpen;
    RIPPath = s.RIPPath;
    PrinterIcmProfile = s.PrinterIcmProfile;
    PlugInIcmProfile = s.PlugInIcmProfile;
}

void CopyPrintConfig(PrintConfig& target, const PrintConfig& source)
{
    if (&target == &source)
        return;
    // One lock serves all records, so two threads copying in opposite directions cannot block each
    // other for good.
    SingleLock lock(&PrintConfigLock(), true);
    target.CopyFields(source);
}

PrintConfig& EditedPrintConfig()
{
    static PrintConfig edited;
    return edited;
}

void SetEditedPrintConfig(const PrintConfig& config)
{
    CopyPrintConfig(EditedPrintConfig(), config);
}

PrintConfig& PrintingPrintConfig()
{
    static PrintConfig printing;
    return printing;
}

void SetPrintingPrintConfig(const PrintConfig& config)
{
    // The printing record is separate from the edited one: later edits do not reach it until it is
    // set again.
    CopyPrintConfig(PrintingPrintConfig(), config);
}

CString GetPlugInSettingsSection()
{
    return kPlugInSection;
}

CString PrintConfig::GetDestinationName(bool unc) const
{
    switch (ToWhat)
    {
    case 1: {
        // A format code without a case leaves this empty and gives "Bitmap ()"; PNG gives "Bitmap
        // (PNG)".
        const char* format = "";
        switch (BitmapFormat)
        {
        case kBitmapFormatTiff: format = "TIFF"; break;
        case kBitmapFormatTarga: format = "TGA"; break;
        case kBitmapFormatBmp: format = "BMP"; break;
        case kBitmapFormatJpeg: format = "JPEG"; break;
        case kBitmapFormatPng: format = "PNG"; break;
        default: break;
        }
        return QStringLiteral("Bitmap (") + QLatin1String(format) + QLatin1Char(')');
    }
    case 2:
        // A component without a name is shown by its ProgID.
        return PlugIn.name.isEmpty() ? PlugIn.progId : PlugIn.name;
    default:
        return unc ? MakeUncPrinterName(Printer.name) : Printer.name;
    }
}

CString PrintConfig::GetOutputPath() const
{
    switch (ToWhat)
    {
    case 0: return FilenamePathPrinter;
    case 1: return FilenamePathBitmap;
    // A plug-in has no output path here, since it supplies the path of each page file itself
    // through IPrinterPlugIn::GetPageFilePath.
    default: return CString();
    }
}

CString PrintConfig::GetOutputIcmProfile() const
{
    switch (ToWhat)
    {
    case 0: return PrinterIcmProfile;
    case 1: return IcmProfileBitmap;
    case 2: return PlugInIcmProfile;
    default: return CString();
    }
}

void PrintConfig::SetOutputIcmProfile(const CString& profile)
{
    // Carries the plug-in out of the locked block. Only case 2 gets past that block; the other
    // cases return inside it.
    ComponentInfo plugIn;
    {
        // Client threads copy the edited configuration at any time.
        SingleLock lock(&PrintConfigLock(), true);
        switch (ToWhat)
        {
        case 0:
            PrinterIcmProfile = profile;
            // The record and the field are set together, because SetPrinter and LoadPrintConfig
            // fill the field from the record.
            Printer.SetIcmProfile(profile);
            return;
        case 1:
            IcmProfileBitmap = profile;
            return;
        case 2:
            PlugInIcmProfile = profile;
            plugIn = PlugIn;
            break;
        default:
            return;
        }
    }
    // The plug-in is made and saves its settings outside the lock.
    plugIn.SetIcmProfile(profile);
}

void PrintConfig::SetPrinter(const PrinterRecord& printer)
{
    Printer = printer;
    // Read from the record just stored, so the profile follows the change of printer.
    PrinterIcmProfile = Printer.GetIcmProfile();
}

void PrintConfig::SetPlugIn(const ComponentInfo& plugIn)
{
    // Only these four members are taken over; anything else PlugIn holds stays as it was.
    PlugIn.valid = plugIn.valid;
    PlugIn.clsid = plugIn.clsid;
    PlugIn.name = plugIn.name;
    PlugIn.progId = plugIn.progId;
    // Comes last, since PlugIn must already name the new component when its profile is asked for.
    PlugInIcmProfile = PlugIn.GetIcmProfile();
}

void LoadPrintConfig(Registry& r)
{
    // Works on a copy, so other threads do not see a half-loaded record. It also supplies the
    // present values that serve as fallbacks below, such as c.BitmapDPI.
    PrintConfig c = EditedPrintConfig();

    c.Printer.Load(r, kPrinterSection);

    // Cleared first, so a missing or unreadable class id means no plug-in rather than the previous
    // one.
    c.PlugIn = ComponentInfo();
    Guid clsid;
    if (Guid::Parse(r.GetProfileString(kPlugInSection, kCurrent, CString()), clsid))
        c.PlugIn = ComponentInfo(clsid);

    c.ToWhat = Below(ReadInt(r, QStringLiteral("ToWhat"), 0), 3);

    // IcmProfile is the fallback while IcmProfileBitmap is missing. SavePrintConfig deletes it, so
    // it counts only until the first save.
    const CString legacyProfile = ReadString(r, QStringLiteral("IcmProfile"), CString());
    c.IcmProfileBitmap = ReadString(r, QStringLiteral("IcmProfileBitmap"), legacyProfile);

    c.RIPPath = ReadString(r, QStringLiteral("RIPPath"), CString());
    c.PickBestSize = ReadInt(r, QStringLiteral("PickBestSize"), 0);
    c.UseCustomSizesOnly = ReadBool(r, QStringLiteral("UseCustomSizesOnly"), false);
    c.SendSeparatePages = ReadBool(r, QStringLiteral("SendSeparatePages"), false);
    c.BreakupJob = ReadBool(r, QStringLiteral("BreakupJob"), false);
    c.BreakupJobInto = ReadInt(r, QStringLiteral("BreakupJobInto"), 0);
    // A fixed fallback, unlike those that pass c's own value: a missing entry sets this to 1,
    // whatever the edited record held.
    c.AlignBitmap = ReadInt(r, QStringLiteral("AlignBitmap"), 1);
    c.IndexLineOnBitmap = ReadBool(r, QStringLiteral("IndexLineOnBitmap"), true);
    c.CutMarksOn = ReadBool(r, QStringLiteral("CutMarksOn"), true);
    c.AlignScript = ReadInt(r, QStringLiteral("AlignScript"), 0);
    c.ToFile = ReadBool(r, QStringLiteral("ToFile"), false);
    c.ToFileCopies = ReadBool(r, QStringLiteral("ToFileCopies"), c.ToFileCopies);
    c.FilenameUse = Below(ReadInt(r, QStringLiteral("FilenameUse"), 1), 2);

    // One shared path fills in for either missing entry. With FilenamePath "/out" and only
    // FilenamePathBitmap "/bmp" stored, printer files go to "/out" and bitmaps to "/bmp".
    const CString legacyPath = ReadString(r, QStringLiteral("FilenamePath"), CString());
    c.FilenamePathPrinter = ReadString(r, QStringLiteral("FilenamePathPrinter"), legacyPath);
    c.FilenamePathBitmap = ReadString(r, QStringLiteral("FilenamePathBitmap"), legacyPath);

    c.FilenamePre = ReadString(r, QStringLiteral("FilenamePre"), CString());
    c.FilenamePost = ReadString(r, QStringLiteral("FilenamePost"), CString());
    c.LUT = ReadString(r, QStringLiteral("LUT"), CString());
    c.FilenameExt = ReadString(r, QStringLiteral("FilenameExt"), c.FilenameExt);

    // Goes straight to the process-wide counter, so it takes effect before the record is installed
    // below.
    FilenameNextNo = ReadInt(r, QStringLiteral("FilenameNextNo"), 1);

    c.BitmapDPI = ReadInt(r, QStringLiteral("BitmapDPI"), c.BitmapDPI);
    c.BitmapFormat = ReadInt(r, QStringLiteral("BitmapFormat"), c.BitmapFormat);
    c.BitmapQuality = ReadInt(r, QStringLiteral("BitmapQuality"), c.BitmapQuality);
    // Keeps the two lowest bits, so the result is 0 to 3: a stored 5 gives 1 and -1 gives 3.
    c.BitmapRotate = ReadInt(r, QStringLiteral("BitmapRotate"), c.BitmapRotate) & 3;

    LoadSharpenValues(r, kPrint, c.Sharpen);

    // Needs the printer and plug-in loaded above: both profiles come from them, not from entries
    // of the "Print" section.
    c.PrinterIcmProfile = c.Printer.GetIcmProfile();
    c.PlugInIcmProfile = c.PlugIn.valid ? c.PlugIn.GetIcmProfile(r) : CString();

    SetEditedPrintConfig(c);
}

void SavePrintConfig(Registry& r)
{
    // A whole copy under the lock: the save reads one consistent record.
    const PrintConfig c = EditedPrintConfig();

    SavePrinterRecord(r, c.Printer, kPrinterSection);

    // Without a valid plug-in the entry is removed, so the next load finds no class id and leaves
    // the plug-in unset.
    if (c.PlugIn.valid)
        r.WriteProfileString(kPlugInSection, kCurrent, c.PlugIn.clsid.ToString());
    else
        r.DeleteProfileValue(kPlugInSection, kCurrent);

    // The entry names passed to these helpers must match those LoadPrintConfig reads.
    const auto writeInt = [&r](const char* entry, int value) { r.WriteProfileInt(kPrint, QLatin1String(entry), value); };
    const auto writeBool = [&r](const char* entry, bool value) { r.WriteProfileInt(kPrint, QLatin1String(entry), value ? 1 : 0); };
    const auto writeString = [&r](const char* entry, const CString& value) {
        r.WriteProfileString(kPrint, QLatin1String(entry), value);
    };

    writeInt("ToWhat", c.ToWhat);
    // Loading has already carried this value into IcmProfileBitmap, so the shared entry is dropped
    // and cannot act as a fallback again.
    r.DeleteProfileValue(kPrint, QStringLiteral("IcmProfile"));
    writeString("IcmProfileBitmap", c.IcmProfileBitmap);
    writeString("RIPPath", c.RIPPath);
    writeInt("PickBestSize", c.PickBestSize);
    writeBool("UseCustomSizesOnly", c.UseCustomSizesOnly);
    writeBool("SendSeparatePages", c.SendSeparatePages);
    writeInt("AlignBitmap", c.AlignBitmap);
    writeBool("IndexLineOnBitmap", c.IndexLineOnBitmap);
    writeInt("AlignScript", c.AlignScript);
    writeBool("CutMarksOn", c.CutMarksOn);
    writeBool("ToFile", c.ToFile);
    writeBool("ToFileCopies", c.ToFileCopies);
    writeInt("FilenameUse", c.FilenameUse);
    // Dropped for the same reason: the two separate paths below replace it.
    r.DeleteProfileValue(kPrint, QStringLiteral("FilenamePath"));
    writeString("FilenamePathPrinter", c.FilenamePathPrinter);
    writeString("FilenamePathBitmap", c.FilenamePathBitmap);
    writeString("FilenamePre", c.FilenamePre);
    writeString("FilenamePost", c.FilenamePost);
    writeString("FilenameExt", c.FilenameExt);
    writeString("LUT", c.LUT);
    // Taken from the live counter, not from c, so it may be newer than the copied record.
    writeInt("FilenameNextNo", FilenameNextNo);
    writeInt("BitmapDPI", c.BitmapDPI);
    writeInt("BitmapFormat", c.BitmapFormat);
    writeInt("BitmapRotate", c.BitmapRotate);

    // Uses the same section as LoadSharpenValues in LoadPrintConfig; the two must stay paired.
    SaveSharpenValues(r, kPrint, c.Sharpen);
}
