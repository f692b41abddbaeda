/*
 * Turns an error code into the system's English text by binary search in two constant tables, one
 * keyed by plain Win32 codes and one by whole HRESULTs. LookupSystemMessage picks the table from
 * the shape of the code, strips the HRESULT wrapper from a wrapped Win32 code, and lets
 * findMessage do the search. The search relies on strictly ascending codes, which isSorted proves
 * for both tables while compiling. There is no state to change, so lookups need no lock and no
 * set-up call; a new message is one more row at its place in the right table.
 */
#include "platform/SystemMessage.h"

#include <algorithm>
#include <iterator>

namespace
{

// One row of a table. Both members are plain constants, so the tables can be constexpr: they need
// no start-up code, and the sort checks below can read them while compiling. The text points to a
// string literal, which lives as long as the program and must not be freed.
struct MessageEntry
{
    // The search key, compared as an unsigned number. In kWin32Messages it is the bare code, such
    // as 5 for ERROR_ACCESS_DENIED; in kHresultMessages it is the full 32 bits, such as 0x80004005
    // for E_FAIL. The HRESULT rows cast their constants because braces do not allow an implicit
    // conversion of a negative value to an unsigned type.
    DWORD code;
    const char* text;
};

// Texts of Win32 error codes, sorted by code. The words are the system's, so operators see the
// messages they know; "%1" inserts stand as the system leaves them when no arguments are given.
constexpr MessageEntry kWin32Messages[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified.\r\n"},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed.\r\n"},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, "The media is write protected.\r\n"},
    {ERROR_NOT_READY, "The device is not ready.\r\n"},
    {ERROR_CRC, "Data error (cyclic redundancy check).\r\n"},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk.\r\n"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERROR_HANDLE_DISK_FULL, "The disk is full.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, "The network path was not found.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_CANNOT_MAKE, "The directory or file cannot be created.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_BROKEN_PIPE, "The pipe has been ended.\r\n"},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified.\r\n"},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found.\r\n"},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
    {ERROR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
    {ERROR_BUSY, "The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERROR_PIPE_BUSY, "All pipe instances are busy.\r\n"},
    {ERROR_NO_DATA, "The pipe is being closed.\r\n"},
    {ERROR_PIPE_NOT_CONNECTED, "No process is on the other end of the pipe.\r\n"},
    {ERROR_MORE_DATA, "More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
    {ERROR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {ERROR_NOACCESS, "Invalid access to memory location.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_BADKEY, "The configuration registry key is invalid.\r\n"},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened.\r\n"},
    {ERROR_CANTREAD, "The configuration registry key could not be read.\r\n"},
    {ERROR_CANTWRITE, "The configuration registry key could not be written.\r\n"},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error.\r\n"},
    {ERROR_NOT_FOUND, "Element not found.\r\n"},
    {ERROR_CANCELLED, "The operation was canceled by the user.\r\n"},
    {ERROR_REQUEST_ABORTED, "The request was aborted.\r\n"},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client.\r\n"},
    {ERROR_INTERNAL_ERROR, "An internal error occurred.\r\n"},
    {ERROR_FILE_CORRUPT, "The file or directory is corrupted and unreadable.\r\n"},
    {ERROR_INVALID_INDEX, "Invalid index.\r\n"},
    {ERROR_NO_SYSTEM_RESOURCES, "Insufficient system resources exist to complete the requested service.\r\n"},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    {RPC_S_ALREADY_LISTENING, "The RPC server is already listening.\r\n"},
    {RPC_S_NOT_LISTENING, "The RPC server is not listening.\r\n"},
    {RPC_S_SERVER_UNAVAILABLE, "The RPC server is unavailable.\r\n"},
    {RPC_S_CALL_FAILED, "The remote procedure call failed.\r\n"},
    {RPC_S_PROTOCOL_ERROR, "A remote procedure call (RPC) protocol error occurred.\r\n"},
    {RPC_S_PROCNUM_OUT_OF_RANGE, "The procedure number is out of range.\r\n"},
    {RPC_S_CANT_CREATE_ENDPOINT, "The endpoint cannot be created.\r\n"},
    {RPC_X_SS_IN_NULL_CONTEXT, "A null context handle was passed from the client to the host during a remote procedure call.\r\n"},
    {RPC_X_BAD_STUB_DATA, "The stub received bad data.\r\n"},
    {ERROR_INVALID_USER_BUFFER, "The supplied user buffer is not valid for the requested operation.\r\n"},
    {ERROR_UNKNOWN_PRINTER_DRIVER, "The printer driver is unknown.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, "The printer name is invalid.\r\n"},
    {ERROR_PRINTER_ALREADY_EXISTS, "The printer already exists.\r\n"},
    {ERROR_INVALID_DATATYPE, "The specified datatype is invalid.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file.\r\n"},
    {ERROR_PRINTER_DELETED, "The specified printer has been deleted.\r\n"},
    {ERROR_INVALID_PRINTER_STATE, "The state of the printer is invalid.\r\n"},
    {ERROR_CANT_ACCESS_FILE, "The file cannot be accessed by the system.\r\n"},
    {ERROR_INVALID_PROFILE, "The specified color profile is invalid.\r\n"},
    {ERROR_PROFILE_NOT_FOUND, "The specified color profile was not found.\r\n"},
};

// Texts of HRESULTs outside FACILITY_WIN32, sorted by code as unsigned values.
constexpr MessageEntry kHresultMessages[] = {
    {static_cast<DWORD>(E_PENDING), "The data necessary to complete this operation is not yet available.\r\n"},
    {static_cast<DWORD>(E_NOTIMPL), "Not implemented\r\n"},
    {static_cast<DWORD>(E_NOINTERFACE), "No such interface supported\r\n"},
    {static_cast<DWORD>(E_POINTER), "Invalid pointer\r\n"},
    {static_cast<DWORD>(E_ABORT), "Operation aborted\r\n"},
    {static_cast<DWORD>(E_FAIL), "Unspecified error\r\n"},
    {static_cast<DWORD>(E_UNEXPECTED), "Catastrophic failure\r\n"},
    {static_cast<DWORD>(RPC_E_CALL_REJECTED), "Call was rejected by callee.\r\n"},
    {static_cast<DWORD>(RPC_E_SERVERFAULT), "The server threw an exception.\r\n"},
    {static_cast<DWORD>(RPC_E_CHANGED_MODE), "Cannot change thread mode after it is set.\r\n"},
    {static_cast<DWORD>(RPC_E_WRONG_THREAD),
     "The application called an interface that was marshalled for a different thread.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNINTERFACE), "Unknown interface.\r\n"},
    {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), "Member not found.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), "Parameter not found.\r\n"},
    {static_cast<DWORD>(DISP_E_TYPEMISMATCH), "Type mismatch.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNNAME), "Unknown name.\r\n"},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), "Bad variable type.\r\n"},
    {static_cast<DWORD>(DISP_E_EXCEPTION), "Exception occurred.\r\n"},
    {static_cast<DWORD>(DISP_E_OVERFLOW), "Out of present range.\r\n"},
    {static_cast<DWORD>(DISP_E_BADINDEX), "Invalid index.\r\n"},
    {static_cast<DWORD>(DISP_E_BADPARAMCOUNT), "Invalid number of parameters.\r\n"},
    {static_cast<DWORD>(DISP_E_DIVBYZERO), "Division by zero.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDFUNCTION), "Unable to perform requested operation.\r\n"},
    {static_cast<DWORD>(STG_E_FILENOTFOUND), "%1 could not be found.\r\n"},
    {static_cast<DWORD>(STG_E_PATHNOTFOUND), "The path %1 could not be found.\r\n"},
    {static_cast<DWORD>(STG_E_TOOMANYOPENFILES), "There are insufficient resources to open another file.\r\n"},
    {static_cast<DWORD>(STG_E_ACCESSDENIED), "Access Denied.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDHANDLE), "Attempted an operation on an invalid object.\r\n"},
    {static_cast<DWORD>(STG_E_INSUFFICIENTMEMORY), "There is insufficient memory available to complete operation.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDPOINTER), "Invalid pointer error.\r\n"},
    {static_cast<DWORD>(STG_E_NOMOREFILES), "There are no more entries to return.\r\n"},
    {static_cast<DWORD>(STG_E_DISKISWRITEPROTECTED), "Disk is write-protected.\r\n"},
    {static_cast<DWORD>(STG_E_SEEKERROR), "An error occurred during a seek operation.\r\n"},
    {static_cast<DWORD>(STG_E_WRITEFAULT), "A disk error occurred during a write operation.\r\n"},
    {static_cast<DWORD>(STG_E_READFAULT), "A disk error occurred during a read operation.\r\n"},
    {static_cast<DWORD>(STG_E_SHAREVIOLATION), "A share violation has occurred.\r\n"},
    {static_cast<DWORD>(STG_E_LOCKVIOLATION), "A lock violation has occurred.\r\n"},
    {static_cast<DWORD>(STG_E_FILEALREADYEXISTS), "%1 already exists.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDPARAMETER), "Invalid parameter error.\r\n"},
    {static_cast<DWORD>(STG_E_MEDIUMFULL), "There is insufficient disk space to complete operation.\r\n"},
    {static_cast<DWORD>(STG_E_ABNORMALAPIEXIT), "An API call exited abnormally.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDHEADER), "The file %1 is not a valid compound file.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDNAME), "The name %1 is not valid.\r\n"},
    {static_cast<DWORD>(STG_E_UNKNOWN), "An unexpected error occurred.\r\n"},
    {static_cast<DWORD>(STG_E_UNIMPLEMENTEDFUNCTION), "That function is not implemented.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDFLAG), "Invalid flag error.\r\n"},
    {static_cast<DWORD>(STG_E_INUSE), "Attempted to use an object that is busy.\r\n"},
    {static_cast<DWORD>(STG_E_NOTCURRENT), "The storage has been changed since the last commit.\r\n"},
    {static_cast<DWORD>(STG_E_REVERTED), "Attempted to use an object that has ceased to exist.\r\n"},
    {static_cast<DWORD>(STG_E_CANTSAVE), "Can't save.\r\n"},
    {static_cast<DWORD>(STG_E_OLDFORMAT),
     "The compound file %1 was produced with an incompatible version of storage.\r\n"},
    {static_cast<DWORD>(STG_E_OLDDLL), "The compound file %1 was produced with a newer version of storage.\r\n"},
    {static_cast<DWORD>(STG_E_SHAREREQUIRED), "Share.exe or equivalent is required for operation.\r\n"},
    {static_cast<DWORD>(STG_E_NOTFILEBASEDSTORAGE), "Illegal operation called on non-file based storage.\r\n"},
    {static_cast<DWORD>(STG_E_EXTANTMARSHALLINGS), "Illegal operation called on object with extant marshallings.\r\n"},
    {static_cast<DWORD>(STG_E_DOCFILECORRUPT), "The docfile has been corrupted.\r\n"},
    {static_cast<DWORD>(STG_E_BADBASEADDRESS), "OLE32.DLL has been loaded at the wrong address.\r\n"},
    {static_cast<DWORD>(STG_E_DOCFILETOOLARGE), "The compound file is too large for the current implementation\r\n"},
    {static_cast<DWORD>(STG_E_INCOMPLETE), "The file download was aborted abnormally.  The file is incomplete.\r\n"},
    {static_cast<DWORD>(STG_E_TERMINATED), "The file download has been terminated.\r\n"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), "Class does not support aggregation (or class object is remote)\r\n"},
    {static_cast<DWORD>(CLASS_E_CLASSNOTAVAILABLE), "ClassFactory cannot supply requested class\r\n"},
    {static_cast<DWORD>(CLASS_E_NOTLICENSED), "Class is not licensed for use\r\n"},
    {static_cast<DWORD>(REGDB_E_READREGDB), "Could not read key from registry\r\n"},
    {static_cast<DWORD>(REGDB_E_WRITEREGDB), "Could not write key to registry\r\n"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), "Class not registered\r\n"},
    {static_cast<DWORD>(MK_E_SYNTAX), "Invalid syntax\r\n"},
    {static_cast<DWORD>(CO_E_NOTINITIALIZED), "CoInitialize has not been called.\r\n"},
    {static_cast<DWORD>(CO_E_CLASSSTRING), "Invalid class string\r\n"},
};

// Finds the row with exactly this code and returns its text, or nullptr when the table has none. N
// is deduced from the array reference, so the length follows the table as rows are added and the
// caller passes no count. The result points into constant data and stays valid for the whole run,
// but it belongs to the table, so LookupSystemMessage copies it before handing it out.
template <std::size_t N>
const char* findMessage(const MessageEntry (&table)[N], DWORD code)
{
    const auto* end = table + N;
    // lower_bound gives the first row whose code is not less than the one sought, which need not
    // be a match, so the return line compares the codes again. Code 9, say, has no row: the search
    // passes 8 (ERROR_NOT_ENOUGH_MEMORY) and stops at 13 (ERROR_INVALID_DATA), and 13 is not 9, so
    // the result is nullptr. A code above the last row stops at end, which must not be
    // dereferenced; that is why the test for end comes first.
    const auto* it = std::lower_bound(table, end, code,
                                      [](const MessageEntry& entry, DWORD value) { return entry.code < value; });
    return it != end && it->code == code ? it->text : nullptr;
}

// The tables are searched by halves, so an entry out of order would silently hide others.
template <std::size_t N>
constexpr bool isSorted(const MessageEntry (&table)[N])
{
    // Starts at 1 because each row is compared with the one before it; a table of one row passes
    // without a comparison. The test asks for strictly less, so a code entered twice fails as
    // well. With a duplicate, lower_bound would stop at the first of the two and the second text
    // could never be returned.
    for (std::size_t i = 1; i < N; ++i)
        if (!(table[i - 1].code < table[i].code))
            return false;
    return true;
}
// Evaluated by the compiler, so a row in the wrong place stops the build instead of failing at run
// time. It checks the numeric values, not the names: ERROR_OUTOFMEMORY (14) belongs between
// ERROR_INVALID_DATA (13) and ERROR_INVALID_DRIVE (15).
static_assert(isSorted(kWin32Messages), "Win32 message table must be sorted by code");
// The order is that of unsigned values, so E_PENDING (0x8000000A) comes before E_NOTIMPL
// (0x80004001), and the RPC_E_, DISP_E_ and STG_E_ groups follow by facility: 0x8001, 0x8002 and
// 0x8003 in the upper half.
static_assert(isSorted(kHresultMessages), "HRESULT message table must be sorted by code");

} // namespace

// Chooses a table by the form of code, searches it and copies the text out. text is written only
// on success, so a caller can put a fallback there beforehand and ignore the result. Success codes
// are looked up like others: 0 gives the text for ERROR_SUCCESS. Inserts such as %1 are copied as
// they stand; replacing them is left to the caller, and so is removing the line end where it is
// not wanted.
bool LookupSystemMessage(DWORD code, QByteArray& text)
{
    const char* found = nullptr;
    // The upper 16 bits decide. 0x80070005 is a Win32 code wrapped in an HRESULT, so the mask
    // leaves 5 and the text is that of ERROR_ACCESS_DENIED. A plain 5 takes the second branch to
    // the same row. 0x80040154 (REGDB_E_CLASSNOTREG) is FACILITY_ITF, but its low part 0x154 is
    // under 0x200, so it goes on to kHresultMessages. 0x80040200 does not, and has no text; a row
    // added to that table for such a code would never be found. The first test includes the
    // severity bit, so 0x00070005 is not taken for a wrapped code.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        found = findMessage(kWin32Messages, code & 0xFFFFu);
    else if (code <= 0xFFFFu)
        found = findMessage(kWin32Messages, code);
    else if (HRESULT_FACILITY(static_cast<HRESULT>(code)) == FACILITY_ITF && HRESULT_CODE(static_cast<HRESULT>(code)) >= 0x200)
        found = nullptr; // interface-defined: only the interface knows what the code means
    else
        found = findMessage(kHresultMessages, code);
    // Covers both ways to have no text: a code the table lacks and the interface-defined codes
    // turned away above. text has not been touched yet, which keeps the promise to leave it
    // unchanged.
    if (!found)
        return false;
    // QByteArray copies the characters up to the terminating null, so the caller owns the bytes
    // and may edit them without touching the table. An earlier value of text is replaced, not
    // appended to.
    text = QByteArray(found);
    return true;
}
