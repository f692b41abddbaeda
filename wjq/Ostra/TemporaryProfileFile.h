#pragma once
// A profile the program made for itself (the linear profile, the monitor's, the default sRGB one),
// kept as a temporary file for the rest of the process and deleted when its holder goes, at exit
// for the process-wide ones.

#include "platform/WinTypes.h"

#include <QByteArray>

class TemporaryProfileFile
{
public:
    // Writes bytes into a new temporary profile file. Raises CMyException (source IcmBase) when the
    // file cannot be made; nothing is left behind then.
    explicit TemporaryProfileFile(const QByteArray& bytes);
    ~TemporaryProfileFile();
    TemporaryProfileFile(const TemporaryProfileFile&) = delete;
    TemporaryProfileFile& operator=(const TemporaryProfileFile&) = delete;

    const CString& Path() const { return m_path; }

private:
    CString m_path;
};
