/*
 * Supplies the Win32 vocabulary as fixed-width aliases, constexpr numbers and small helpers, with
 * no state and nothing to initialise. Two families of result run through it: DWORD error codes,
 * where 0 is success, and signed HRESULTs, where the top bit marks failure. HRESULT_FROM_WIN32
 * leads from the first family to the second. The errno mapping returns codes from the first, and
 * the thread priority code relies on the numeric order of the THREAD_PRIORITY_* values.
 */
#pragma once
// The scalar types and result codes that the system's records and interfaces are written in.
// Records are little-endian on disk whatever the type names suggest; these only fix the widths.

#include <cstdint>
#include <QString>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using VARTYPE = std::uint16_t;
using SCODE = std::int32_t;
using HRESULT = std::int32_t;
// What a window's message handler answers.
using LRESULT = std::intptr_t;
using DATE = double;

// Text in memory is UTF-16, as the system's own string type was.
using CString = QString;

#ifndef TRUE
// BOOL is an int, so test it for non-zero; comparing with TRUE misses true values other than 1.
// The guards let a definition from another header stand.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Only the sign counts, so S_FALSE (1) is a success too. A raw Win32 code must be converted first:
// SUCCEEDED(5) is true although 5 is ERROR_ACCESS_DENIED.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Packs severity into bit 31, facility from bit 16 and code into the low 16 bits: MAKE_HRESULT(1,
// 7, 5) is 0x80070005, the same as E_ACCESSDENIED. The parts are not masked, so a code above
// 0xFFFF would spill into the facility.
constexpr HRESULT MAKE_HRESULT(unsigned sev, unsigned fac, unsigned code)
{
    return static_cast<HRESULT>((static_cast<std::uint32_t>(sev) << 31) | (static_cast<std::uint32_t>(fac) << 16) |
                                static_cast<std::uint32_t>(code));
}
// Goes through an unsigned type so that the shift brings in zeros instead of copies of the sign
// bit. For 0x80070005 the shift gives 0x8007, and the mask drops the severity bit and leaves 7.
constexpr unsigned HRESULT_FACILITY(HRESULT hr) { return (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFF; }
// Yields the original Win32 code only when the facility is FACILITY_WIN32; 0x80020005 also gives
// 5, but there it means a type mismatch.
constexpr unsigned HRESULT_CODE(HRESULT hr) { return static_cast<std::uint32_t>(hr) & 0xFFFF; }

// The facility says which table the low 16 bits belong to, so the same code under two facilities
// can mean different things.
constexpr unsigned FACILITY_NULL = 0;
constexpr unsigned FACILITY_RPC = 1;
constexpr unsigned FACILITY_DISPATCH = 2;
constexpr unsigned FACILITY_STORAGE = 3;
constexpr unsigned FACILITY_ITF = 4;
constexpr unsigned FACILITY_WIN32 = 7;

// A Win32 error code as an HRESULT: 0 or less unchanged, else 0x80070000 | (code & 0xFFFF).
constexpr HRESULT HRESULT_FROM_WIN32(long x)
{
    // For example 2 becomes 0x80070002, while 0 stays S_OK. A failing HRESULT passed as a signed
    // value is negative and comes back as it was, so converting twice does no harm.
    return x <= 0 ? static_cast<HRESULT>(x)
                  : static_cast<HRESULT>((static_cast<std::uint32_t>(x) & 0x0000FFFFu) | (FACILITY_WIN32 << 16) | 0x80000000u);
}

constexpr HRESULT S_OK = 0;
// A success that differs from S_OK. Code that compares with S_OK treats it apart, while SUCCEEDED
// accepts both.
constexpr HRESULT S_FALSE = 1;
// The literals from here on are unsigned because they don't fit a signed 32-bit type; the cast
// makes them negative, which is what FAILED tests.
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// The 0x8007 values wrap Win32 codes: 0x05 is ERROR_ACCESS_DENIED, 0x06 ERROR_INVALID_HANDLE and
// 0x57 is 87, ERROR_INVALID_PARAMETER.
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
// The code is 0x0E, or 14, which is ERROR_OUTOFMEMORY. ENOMEM maps to ERROR_NOT_ENOUGH_MEMORY (8),
// which converts to 0x80070008, so a comparison with E_OUTOFMEMORY alone doesn't catch it.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
// Storage failures use facility 3. Many low codes repeat the Win32 number, such as 2 for a missing
// file and 0x50 (80) for an existing one, yet the whole value differs from the 0x8007 form, so the
// two don't compare equal.
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
// HRESULT_FROM_WIN32(ERROR_INVALID_USER_BUFFER): a read from a memory archive that has no buffer yet.
constexpr HRESULT HRESULT_INVALID_USER_BUFFER = static_cast<HRESULT>(0x800706F8u);

// Win32 error codes and further HRESULTs, for the last-error layer (platform/Win32Error.h), the
// system message table (platform/SystemMessage.h), the file layer and the error texts.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
// The errno mapping gives this code for ENOMEM, not ERROR_OUTOFMEMORY.
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_INVALID_DRIVE = 15;
constexpr DWORD ERROR_CURRENT_DIRECTORY = 16;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_CRC = 23;
constexpr DWORD ERROR_SEEK = 25;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
// The errno mapping falls back to this code, so it says only that something failed.
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_BAD_NETPATH = 53;
// EEXIST maps to this one; ERROR_ALREADY_EXISTS (183) is a separate code that the errno mapping
// doesn't return.
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_CANNOT_MAKE = 82;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_OPEN_FAILED = 110;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
// ENOSPC, EDQUOT and EFBIG all arrive as this code, not as ERROR_HANDLE_DISK_FULL (39).
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_PIPE_BUSY = 231;
constexpr DWORD ERROR_NO_DATA = 232;
constexpr DWORD ERROR_PIPE_NOT_CONNECTED = 233;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
// ECANCELED and EINTR map to this; ERROR_CANCELLED (1223) is a different value.
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_NOACCESS = 998;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_IO_DEVICE = 1117;
constexpr DWORD ERROR_NOT_FOUND = 1168;
constexpr DWORD ERROR_CANCELLED = 1223;
constexpr DWORD ERROR_REQUEST_ABORTED = 1235;
constexpr DWORD ERROR_PRIVILEGE_NOT_HELD = 1314;
constexpr DWORD ERROR_INTERNAL_ERROR = 1359;
constexpr DWORD ERROR_FILE_CORRUPT = 1392;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_NO_SYSTEM_RESOURCES = 1450;
// ETIMEDOUT maps to this. It differs from WAIT_TIMEOUT (0x102, or 258), which is a wait result.
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD RPC_S_OK = ERROR_SUCCESS;
// These RPC_S_* and RPC_X_* values are plain Win32 codes, not HRESULTs: 1722 is 0x6BA and becomes
// 0x800706BA through HRESULT_FROM_WIN32.
constexpr DWORD RPC_S_ALREADY_LISTENING = 1713;
constexpr DWORD RPC_S_NOT_LISTENING = 1715;
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr DWORD RPC_S_CALL_FAILED = 1726;
constexpr DWORD RPC_S_PROTOCOL_ERROR = 1728;
constexpr DWORD RPC_S_PROCNUM_OUT_OF_RANGE = 1745;
constexpr DWORD RPC_S_CANT_CREATE_ENDPOINT = 1750;
constexpr DWORD RPC_X_SS_IN_NULL_CONTEXT = 1775;
constexpr DWORD RPC_X_BAD_STUB_DATA = 1783;
// A context handle that the server does not know on this connection.
constexpr DWORD RPC_X_SS_CONTEXT_MISMATCH = ERROR_INVALID_HANDLE;
constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;
constexpr DWORD ERROR_UNKNOWN_PRINTER_DRIVER = 1797;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_PRINTER_ALREADY_EXISTS = 1802;
constexpr DWORD ERROR_INVALID_DATATYPE = 1804;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_PRINTER_DELETED = 1905;
constexpr DWORD ERROR_INVALID_PRINTER_STATE = 1906;
constexpr DWORD ERROR_CANT_ACCESS_FILE = 1920;
constexpr DWORD ERROR_INVALID_PROFILE = 2011;
constexpr DWORD ERROR_PROFILE_NOT_FOUND = 2016;

constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
// Automation failures use facility 2, with codes numbered independently of the Win32 ones.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_DIVBYZERO = static_cast<HRESULT>(0x80020012u);
// More facility 3 values; here too low codes often match Win32, as 0x20 (32) is a sharing
// violation and 0x70 (112) a full disk.
constexpr HRESULT STG_E_TOOMANYOPENFILES = static_cast<HRESULT>(0x80030004u);
constexpr HRESULT STG_E_INVALIDHANDLE = static_cast<HRESULT>(0x80030006u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_NOMOREFILES = static_cast<HRESULT>(0x80030012u);
constexpr HRESULT STG_E_DISKISWRITEPROTECTED = static_cast<HRESULT>(0x80030013u);
constexpr HRESULT STG_E_SEEKERROR = static_cast<HRESULT>(0x80030019u);
constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020u);
constexpr HRESULT STG_E_LOCKVIOLATION = static_cast<HRESULT>(0x80030021u);
constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
constexpr HRESULT STG_E_ABNORMALAPIEXIT = static_cast<HRESULT>(0x800300FAu);
constexpr HRESULT STG_E_UNKNOWN = static_cast<HRESULT>(0x800300FDu);
constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = static_cast<HRESULT>(0x800300FEu);
constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu);
constexpr HRESULT STG_E_INUSE = static_cast<HRESULT>(0x80030100u);
constexpr HRESULT STG_E_NOTCURRENT = static_cast<HRESULT>(0x80030101u);
constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);
constexpr HRESULT STG_E_CANTSAVE = static_cast<HRESULT>(0x80030103u);
constexpr HRESULT STG_E_OLDFORMAT = static_cast<HRESULT>(0x80030104u);
constexpr HRESULT STG_E_OLDDLL = static_cast<HRESULT>(0x80030105u);
constexpr HRESULT STG_E_SHAREREQUIRED = static_cast<HRESULT>(0x80030106u);
constexpr HRESULT STG_E_NOTFILEBASEDSTORAGE = static_cast<HRESULT>(0x80030107u);
constexpr HRESULT STG_E_EXTANTMARSHALLINGS = static_cast<HRESULT>(0x80030108u);
constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);
constexpr HRESULT STG_E_BADBASEADDRESS = static_cast<HRESULT>(0x80030110u);
constexpr HRESULT STG_E_DOCFILETOOLARGE = static_cast<HRESULT>(0x80030111u);
constexpr HRESULT STG_E_INCOMPLETE = static_cast<HRESULT>(0x80030201u);
constexpr HRESULT STG_E_TERMINATED = static_cast<HRESULT>(0x80030202u);
// Facility 4 is shared by interfaces that define their own codes, so compare the whole HRESULT and
// not just its code.
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_NOTLICENSED = static_cast<HRESULT>(0x80040112u);
constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151u);
constexpr HRESULT MK_E_SYNTAX = static_cast<HRESULT>(0x800401E4u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
// Facility 1 values are HRESULTs, unlike the RPC_S_* numbers above.
constexpr HRESULT RPC_E_CALL_REJECTED = static_cast<HRESULT>(0x80010001u);
constexpr HRESULT RPC_E_SERVERFAULT = static_cast<HRESULT>(0x80010105u);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
constexpr HRESULT RPC_E_WRONG_THREAD = static_cast<HRESULT>(0x8001010Eu);

// Archive and value types: the failures that archives, variants and arrays report.
constexpr HRESULT HRESULT_HANDLE_EOF = static_cast<HRESULT>(0x80070026u);    // ERROR_HANDLE_EOF
// 0x0D is 13; the constant equals HRESULT_FROM_WIN32(ERROR_INVALID_DATA) and can be compared with
// converted errors.
constexpr HRESULT HRESULT_INVALID_DATA = static_cast<HRESULT>(0x8007000Du);  // ERROR_INVALID_DATA
constexpr HRESULT HRESULT_NEGATIVE_SEEK = static_cast<HRESULT>(0x80070083u); // ERROR_NEGATIVE_SEEK
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);

// Message-box styles and answers, for the message box facade (platform/MessageBox.h) and the
// dialogs that answer IDOK and IDCANCEL.
constexpr UINT MB_OK = 0x0000;
// A style is an OR of one choice from each group: buttons in the lowest hex digit, icon in the
// next, default button in the third. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
// Mask, then compare for equality. The button sets are numbers and not flags: MB_YESNOCANCEL (3)
// contains the bits of both 1 and 2.
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x0020;
// 0x30 holds the bits of the error and question icons together, so testing a single bit would
// mistake a warning for either.
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0x00F0;
// Zero, like MB_OK and MB_APPLMODAL, so it can't be found with a bit test; it is what remains when
// the masked group is 0.
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
// Answers start at 1, which leaves 0 free from any button.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// ---- Registry, synchronisation and threads (platform/Registry, platform/Event, fyx::thread) ----
// Registry error codes beyond the ones above, value types as the registry stores them, and the
// wait results, time-outs and thread priorities of the synchronisation layer.
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
// The type decides how the stored bytes are read: this one is a 32-bit number in little-endian
// order, the next the same in big-endian order.
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
// Several zero-terminated strings in a row, closed by an empty one.
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights as callers pass them when they open keys (our keys check none of them).
using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM READ_CONTROL = 0x00020000;
// READ_CONTROL with query (0x1), enumerate (0x8) and notify (0x10), which adds up to 0x20019.
constexpr REGSAM KEY_READ = 0x00020019;
// READ_CONTROL with set value (0x2) and create subkey (0x4). It shares the READ_CONTROL bit with
// KEY_READ, so a non-zero AND with KEY_WRITE doesn't prove write access.
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Same bits as WAIT_FAILED; this one is a time-out passed in, the other a result handed back.
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
// Equal to ERROR_NO_MORE_ITEMS (259). A thread that ends with exit code 259 can't be told from a
// running one by this value.
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x4;

// The steps must stay in ascending order, because NiceOffset compares with <= and <. Values
// between the named ones are accepted: -10 falls under LOWEST.
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
// ---- end of registry, synchronisation and threads ----

// --- Colours as GDI passes them (device contexts, thumbnails, grids): 0x00BBGGRR ---
using COLORREF = DWORD;
// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. Qt's QRgb has red and blue the
// other way round, so convert by component. Each part keeps only its low 8 bits, so 256 becomes 0.
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b)
{
    return static_cast<COLORREF>((r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFFu); }
// With 0x00563412 the shift gives 0x5634 and the mask leaves 0x34.
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFFu); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFFu); }
