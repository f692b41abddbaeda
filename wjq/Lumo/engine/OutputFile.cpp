/*
 * Writes output files through a temporary file in the target's folder, and copies page spool data
 * into such files. WriteSpoolDataFile opens the data, then lets WriteOutputFile create, fill and
 * rename the file, with CopySpoolData doing the filling. Failures travel inward to outward as the
 * thread's last error, which only WriteSpoolDataFile turns into text, so clean-up steps must not
 * overwrite it.
 */
#include "Lumo/engine/OutputFile.h"

#include "Lumo/foundation/CaughtException.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CPage.h"
#include "Ostra/Archive.h"
#include "platform/FileOpen.h"
#include "platform/FileOps.h"
#include "platform/Win32Error.h"

#include <memory>
#include <vector>

bool WriteOutputFile(const CString& target, bool replace, const std::function<bool(const CString& temporary)>& write)
{
    if (!replace && FileOps::Exists(target)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    CString folder = GetPathFolder(target);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    CString temporary;
    // A hidden name, so that hot folders and listings do not take it for an output.
    if (!FileOps::MakeTempFile(folder, QStringLiteral(".qm"), 0, temporary))
        return false;
    bool written = false;
    try {
        // The callback may throw as well as return false. Both ways delete the temporary file, but
        // an exception goes on to the caller unchanged.
        written = write(temporary);
    } catch (...) {
        FileOps::Delete(temporary);
        throw;
    }
    // The replace flag is passed on because the target may have appeared while write was running,
    // after the check at the top.
    if (written && FileOps::Rename(temporary, target, replace))
        return true;
    // Deleting may change the last error, so the one that explains the failure is saved and put
    // back.
    const DWORD error = GetLastError();
    FileOps::Delete(temporary);
    SetLastError(error);
    return false;
}

namespace {

constexpr int kChunk = 1 << 20;

// The data's bytes into the open file; the last error tells what failed.
bool CopySpoolData(Archive& data, int length, FileDescriptor file)
{
    if (length <= 0) {
        // Nothing to print is no output.
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(std::min(length, kChunk)));
    // 2.5 MiB of data goes through as pieces of 1, 1 and 0.5 MiB; a short read fails at once.
    int remaining = length;
    while (remaining > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min(remaining, kChunk));
        if (data.Read(buffer.data(), chunk) != chunk) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        DWORD written = 0;
        if (!WriteFile(file, buffer.data(), chunk, &written))
            return false;
        remaining -= static_cast<int>(chunk);
    }
    return true;
}

} // namespace

bool WriteSpoolDataFile(CPage& page, const CString& target, int part, bool replace, CString& error)
{
    Archive* data = nullptr;
    bool ok = false;
    try {
        int length = 0;
        data = page.OpenSpoolData(&length, part);
        if (!data) {
            SetErrorTextFromLastError(error);
            return false;
        }
        ok = WriteOutputFile(target, replace, [&](const CString& temporary) {
            const FileDescriptor file = OpenExistingFileForWriting(temporary);
            if (file == INVALID_FILE_DESCRIPTOR)
                return false;
            bool copied = CopySpoolData(*data, length, file);
            const DWORD copyError = GetLastError();
            // A failed close counts as a failed write and keeps its own error. Otherwise the
            // copy's error is restored, since closing may have changed it.
            if (!CloseFile(file))
                return false;
            SetLastError(copyError);
            return copied;
        });
        if (!ok)
            SetErrorTextFromLastError(error);
    } catch (...) {
        SetErrorText(error, CaughtException::HandledText());
        ok = false;
    }
    // Reached after success, failure and exceptions alike. The pointer is still null if opening
    // threw, and then there is nothing to close.
    if (data)
        page.CloseSpoolData(data);
    return ok;
}
