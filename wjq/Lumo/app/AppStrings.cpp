/*
 * Looks texts up by number in a fixed table built at compile time, scanning it from the first
 * entry and decoding the match from UTF-8.
 */
#include "Lumo/app/AppStrings.h"

namespace
{
struct Entry
{
    UINT id;
    const char* text;
};

constexpr Entry kStrings[] = {
    {IDS_PRODUCT_NAME, "Quillmark"},
    {IDS_ALREADY_RUNNING, "Already running. Cannot run more than one copy."},
    {IDS_STOP_BATCH, "Do you want to stop printing the batch?"},
    {IDS_TAB_MANUAL, "Manual"},
    {IDS_TAB_AUTOMATIC, "Automatic Settings"},
    {IDS_TAB_UNPRINTED, "Unprinted"},
    {IDS_TAB_PRINTED, "Printed"},
    {IDS_JOB_FILES, "Job Files"},
    {IDS_BITMAP_FILES, "Bitmap Files"},
    {IDS_BROWSE_TITLE, "Path to read image files from"},
    {IDS_NO_COPIES, "Unable to make copies of files."},
    {IDS_NO_DELETE, "Unable to delete when finished."},
    {IDS_NONE, "[none]"},
    {IDS_COPY_STATUS, "File %1!d! of %2!d!"},
    {IDS_SAME_SIZE, "same size"},
    {IDS_ALL_PACKS, "All Packs"},
    {IDS_BATCH, "Batch"},
    {IDS_APP_TITLE, "Quillmark"},
};
} // namespace

CString LoadAppString(UINT id)
{
    // The numbers are sparse, from 512 up to 57344, so the table is searched rather than indexed;
    // if a number stood in it twice, the first entry would win.
    for (const Entry& entry : kStrings)
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    return CString();
}
