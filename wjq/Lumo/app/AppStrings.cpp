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
    {IDS_BATCH, "Batch"},
    {IDS_APP_TITLE, "Quillmark"},
};
} // namespace

CString LoadAppString(UINT id)
{
    for (const Entry& entry : kStrings)
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    return CString();
}
