#include "Lumo/engine/CreatePrintDestination.h"

#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/engine/CPrintToPrinterIndividual.h"
#include "Lumo/engine/CPrintToPrinterOne.h"
#include "Lumo/engine/DestinationSettings.h"
#include "Lumo/print/PrintConfig.h"

std::unique_ptr<CPrintTo> CreatePrintDestination(const PrintConfig& config, const DestinationSettings& settings)
{
    switch (config.ToWhat) {
    case 1:
        return std::make_unique<CPrintToBitmap>(settings);
    case 2:
        return std::make_unique<CPrintToBmpDump>(settings);
    default:
        if (config.ToFile || IsZDriver(config.Printer.name))
            return std::make_unique<CPrintToPrinterIndividual>(settings, true);
        if (config.SendSeparatePages)
            return std::make_unique<CPrintToPrinterIndividual>(settings, false);
        return std::make_unique<CPrintToPrinterOne>(settings);
    }
}

DestinationSettings MakeDestinationSettings(const PrintConfig& config)
{
    DestinationSettings settings;
    settings.OutputPath = config.GetOutputPath();
    settings.FilenamePre = config.FilenamePre;
    settings.FilenamePost = config.FilenamePost;
    settings.FilenameExt = config.FilenameExt;
    settings.FilenameUse = config.FilenameUse;
    settings.ToFileCopies = config.ToFileCopies;
    settings.CutMarksOn = config.CutMarksOn;
    settings.BitmapDPI = config.BitmapDPI;
    settings.BitmapFormat = config.BitmapFormat;
    settings.BitmapQuality = config.BitmapQuality;
    settings.BitmapRotate = config.BitmapRotate;
    settings.Sharpen = config.Sharpen;
    // The look of the index line beyond these switches and the table of config.LUT come from
    // their own settings records, which the program does not keep yet: the defaults stand.
    settings.IndexLineBitmap.On = config.IndexLineOnBitmap;
    settings.IndexLineBitmap.Align = config.AlignBitmap;
    settings.IndexLineScript.On = config.IndexLineOnScript;
    settings.IndexLineScript.Align = config.AlignScript;
    settings.Printer = config.Printer;
    settings.PickBestSize = config.PickBestSize;
    settings.UseCustomSizesOnly = config.UseCustomSizesOnly;
    settings.PlugInClass = config.PlugIn.clsid;
    settings.FilenameNextNo = &FilenameNextNo;
    return settings;
}
