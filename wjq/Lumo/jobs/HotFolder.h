#pragma once
// A hot folder: a watched directory with its own rules for the files that turn up in it. The
// record is copied whole (the Automatic Settings tab edits the process-wide list, the hot-folder
// task copies it for every pass) and kept in the registry section "Hot" as one archived record
// per folder.

#include "Ostra/Corrections.h"
#include "Ostra/CropScale.h"
#include "Ostra/ObjectID.h"
#include "platform/WinTypes.h"

#include <cstdint>

class Archive;
class Registry;

class HotFolder
{
public:
    // What happens to a file once one of its pages has printed.
    enum Action : std::int32_t
    {
        ActionDelete = 1,
        ActionRename = 2, // prefix the name with `prefix`
        ActionMove = 3,   // move into `subDirectory` beside the file
        // any other value: leave the file alone
    };

    // The order of the pages of a closed batch.
    enum SortMode : std::int32_t
    {
        SortByName = 1,
        SortByTime = 2,
    };

    // The defaults, with a new identity.
    HotFolder();

    // Reads the record from the section "Hot" of the application's settings. A record that is
    // missing or cannot be read whole leaves this one as it was (a default record has no path, so
    // the scanner skips it): a damaged value never lends half its fields to a folder. Returns
    // whether the record was read.
    bool LoadFromProfile(const CString& valueName);
    bool LoadFromProfile(Registry& registry, const CString& valueName);
    // Stores the record as a binary value of "Hot"; false when it could not be made or stored.
    bool SaveToProfile(const CString& valueName) const;
    bool SaveToProfile(Registry& registry, const CString& valueName) const;

    ObjectID id;
    CString description;
    CString path;                  // empty: the folder is ignored
    bool subDirectories = false;   // scan every sub-directory too, recursively
    bool enabled = true;
    bool batchPrinting = true;     // collect loose files into one batch
    bool closeAfterInactivity = true;
    std::int16_t minutes = 1;      // quiet time that closes a batch
    bool closeOnTrigger = false;
    CString triggerPattern;        // wildcard pattern of trigger names, relative to the folder
    std::int32_t sortMode = SortByName;
    bool sortNumerically = false;
    bool sortReverse = false;
    ObjectID packId;               // empty or unknown: the same-size pack
    CropScale crop;
    Corrections corrections;
    std::int16_t copies = 1;       // of each bitmap page; 0 counts as 1
    bool copiesFromName = true;    // "card (3).jpg" prints 3 copies
    std::int32_t action = ActionDelete;
    CString prefix = QStringLiteral("~");
    CString subDirectory;
};

// The archive form of a record: schema 0x0100 and the fields back to back. A major other than 1
// raises Archive::BadSchema (named "Hot", line 61), a short record Archive::EndOfFile. Fields are
// read straight into folder, so after a failure the fields read so far hold their new values.
void ReadHotFolder(Archive& ar, HotFolder& folder);
void WriteHotFolder(Archive& ar, const HotFolder& folder);
