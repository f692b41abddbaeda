/*
 * Turns a print configuration into what a run needs: a flat settings record for the destinations,
 * and the destination object that ToWhat picks. The record has to exist first, because the
 * destination is constructed over it. Neither function keeps state of its own.
 */
#include "Lumo/engine/CreatePrintDestination.h"

#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/engine/DestinationSettings.h"
#include "Lumo/colour/LutCollection.h"
#include "Lumo/print/IndexLineSettings.h"
#include "Lumo/print/PrintConfig.h"

std::unique_ptr<CPrintTo> CreatePrintDestination(const PrintConfig& config, const DestinationSettings& settings)
{
    // Callers must check for null: any value besides 1 and 2 gives no destination.
    switch (config.ToWhat) {
    case 1:
        return std::make_unique<CPrintToBitmap>(settings);
    case 2:
        return std::make_unique<CPrintToBmpDump>(settings);
    default:
        // Printers print through destinations of their own, which this build does not have yet.
        return nullptr;
    }
}

namespace
{
// Joins the on flag and align code, which the configuration holds, with the measurements of the
// line's own settings, so that the size calculation can read one record.
IndexLineRoom IndexLineRoomOf(bool on, int align, const IndexLineSettings& line)
{
    IndexLineRoom room;
    room.On = on;
    room.Align = align;
    room.Height = line.Height;
    room.Gap = line.Gap;
    room.Position = line.Position;
    return room;
}
} // namespace

DestinationSettings MakeDestinationSettings(const PrintConfig& config)
{
    // Fields that are not assigned below, such as Printer and PickBestSize, keep the defaults of
    // DestinationSettings.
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
    // The table that config.LUT names in the print list; empty when it names none.
    if (!config.LUT.isEmpty())
        LutCollection::Instance().Print().FindById(config.LUT).GetTable(settings.LutTable);
    settings.IndexLineBitmap = IndexLineRoomOf(config.IndexLineOnBitmap, config.AlignBitmap, BitmapIndexLine());
    settings.IndexLineScript = IndexLineRoomOf(config.IndexLineOnScript, config.AlignScript, ScriptIndexLine());
    settings.PlugInClass = config.PlugIn.clsid;
    // A pointer to the shared counter, not its present value: a number used up by one destination
    // is seen by the others.
    settings.FilenameNextNo = &FilenameNextNo;
    return settings;
}
