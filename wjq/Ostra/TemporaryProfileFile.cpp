/*
 * Ties a temporary profile file to an object's lifetime: construction writes and commits it,
 * destruction deletes it.
 */
#include "Ostra/TemporaryProfileFile.h"

#include "Ostra/ProfileStreamer.h"
#include "platform/FileOps.h"

TemporaryProfileFile::TemporaryProfileFile(const QByteArray& bytes)
{
    ProfileStreamer streamer;
    streamer.Write(bytes.constData(), std::size_t(bytes.size()));
    m_path = streamer.Commit();
}

TemporaryProfileFile::~TemporaryProfileFile()
{
    FileOps::Delete(m_path);
}
