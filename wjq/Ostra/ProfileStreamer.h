#pragma once
// Writes a profile into a new temporary file ("ICM" and four hex digits in the system's temporary
// folder). The name is taken at once, exclusively; the bytes go to a file beside it that replaces
// it when Commit succeeds, so the name never holds half a profile. A streamer destroyed before
// Commit deletes what it made.

#include "Ostra/ColorProfile.h"
#include "platform/WinTypes.h"

#include <QString>
#include <memory>

class QSaveFile;

class ProfileStreamer : public ColorProfile::ProfileStream
{
public:
    // Takes a temporary name and opens the file beside it. Raises CMyException with the system's
    // error (source IcmBase) when either fails.
    ProfileStreamer();
    ~ProfileStreamer();
    ProfileStreamer(const ProfileStreamer&) = delete;
    ProfileStreamer& operator=(const ProfileStreamer&) = delete;

    // Appends bytes; raises CMyException with the system's error when they cannot be written.
    void Write(const void* bytes, std::size_t count) override;
    // Puts the written file in place under the temporary name and hands the path over: the
    // caller deletes the file from then on. Raises CMyException when it cannot be put in place.
    QString Commit();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};
