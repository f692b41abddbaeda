#pragma once
// Everything that "Printing setup" edits: where output goes, the printer with its options and
// colour profile, the plug-in, paper choice, alignment, index-line and cut-mark switches, output
// file naming and the bitmap format. Two process-wide instances: the edited one (loaded at
// start-up, saved at shut-down, changed by the dialogs) and the printing snapshot that the print
// thread reads. Every whole-record copy into either runs under the print-configuration lock, so a
// client thread that copies the edited configuration never sees half a change.
//
// Settings (section "Print" unless said otherwise):
//   "ToWhat" 0 printer, 1 bitmap files, 2 printer plug-in (3 or more reads as 0)
//   "Print\Printer": the printer record (PrinterRecord.h)
//   "Print\BmpDump" "Current": the plug-in's class id; each plug-in's own settings lie in a
//   sub-key of "Print\BmpDump" named by its class id
//   "Sharpen\Print": the sharpen values of bitmap output
//   and one value per field below, of the field's name. Legacy values "IcmProfile" and
//   "FilenamePath" are the defaults of their successors and are deleted at the next save.

#include "Lumo/print/ComponentInfo.h"
#include "Lumo/print/PrinterRecord.h"
#include "Ostra/SharpenValues.h"

#include <atomic>

class CriticalSection;
class Registry;

// Format codes of BitmapFormat (the bitmap writer's).
constexpr int kBitmapFormatTiff = 3;
constexpr int kBitmapFormatTarga = 4;
constexpr int kBitmapFormatBmp = 6;
constexpr int kBitmapFormatJpeg = 10;
constexpr int kBitmapFormatPng = 75;

class PrintConfig
{
public:
    PrintConfig();
    // A default record, then a copy of other under the print-configuration lock.
    PrintConfig(const PrintConfig& other);
    PrintConfig& operator=(const PrintConfig& other);

    int ToWhat = 0; // 0 printer, 1 bitmap files, 2 printer plug-in
    PrinterRecord Printer;
    ComponentInfo PlugIn;
    CString IcmProfileBitmap;
    int PickBestSize = 0; // 0 the default size, 1 the best of the defined sizes, 2 cut to size
    bool UseCustomSizesOnly = false;
    bool SendSeparatePages = false;
    bool BreakupJob = false;  // only the registry sets it
    int BreakupJobInto = 20;  // pages per part; only the registry sets it
    int AlignBitmap = 1;      // align codes 0-9 (codes outside 1-9 mean 0)
    int AlignScript = 0;
    bool IndexLineOnBitmap = true;
    bool IndexLineOnScript = false; // not stored
    bool CutMarksOn = true;
    bool ToFile = false;
    CString FilenamePathPrinter;
    CString FilenamePathBitmap;
    bool ToFileCopies = false;
    CString FilenamePre;
    int FilenameUse = 1; // 0 the original file or job reference, 1 a sequential number
    CString FilenamePost;
    CString FilenameExt = QStringLiteral("jpg");
    CString LUT;
    int BitmapDPI = 300;
    int BitmapFormat = kBitmapFormatJpeg;
    int BitmapQuality = 2; // only the registry sets it
    int BitmapRotate = 0;  // quarter turns 0-3
    SharpenValues Sharpen{false, 3, 100};
    CString RIPPath; // kept as it was stored; read by nothing
    // Worked out at every load and by SetPrinter / SetPlugIn; never stored.
    CString PrinterIcmProfile;
    CString PlugInIcmProfile;

    // By ToWhat: "Bitmap (" + the format's name + ")" (nothing between the brackets for an unknown
    // format), the plug-in's name (else its ProgID), or the printer name, in its network form when
    // unc is set.
    CString GetDestinationName(bool unc) const;
    // FilenamePathPrinter (printer), FilenamePathBitmap (bitmap files), else empty.
    CString GetOutputPath() const;
    // PrinterIcmProfile, IcmProfileBitmap or PlugInIcmProfile by ToWhat, else empty.
    CString GetOutputIcmProfile() const;
    // Sets the output profile of the destination, under the print-configuration lock: the
    // printer's (the cached one and the record's own), the bitmap files', or the plug-in's, which
    // the plug-in is handed and saves in its own settings at once.
    void SetOutputIcmProfile(const CString& profile);
    // Takes the printer record; PrinterIcmProfile becomes its own profile or the printer's default.
    void SetPrinter(const PrinterRecord& printer);
    // Takes the plug-in's identity; PlugInIcmProfile becomes the profile that the plug-in keeps.
    void SetPlugIn(const ComponentInfo& plugIn);

private:
    void CopyFields(const PrintConfig& source);
    friend void CopyPrintConfig(PrintConfig& target, const PrintConfig& source);
};

// The print-configuration lock.
CriticalSection& PrintConfigLock();

PrintConfig& EditedPrintConfig();
void SetEditedPrintConfig(const PrintConfig& config);
PrintConfig& PrintingPrintConfig();
void SetPrintingPrintConfig(const PrintConfig& config);
// Copies every field under the lock; nothing when both are the same object.
void CopyPrintConfig(PrintConfig& target, const PrintConfig& source);

// The next sequential number for output file names ("Print" "FilenameNextNo"). Not part of the
// record: the print thread advances the one value.
extern std::atomic<int> FilenameNextNo;

// Fills the edited configuration from the settings, and works out the two cached profiles.
void LoadPrintConfig(Registry& registry);
// Writes the edited configuration.
void SavePrintConfig(Registry& registry);

// "Print\BmpDump": the section below which printer plug-ins keep their own settings.
CString GetPlugInSettingsSection();
