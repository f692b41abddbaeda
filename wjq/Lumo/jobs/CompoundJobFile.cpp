/*
 * Opens a compound file as a job file, accepting it only when its header stream begins with the
 * opening expected for the kind. Open either sets file, root, header and schema together or leaves
 * them all cleared.
 */
#include "Lumo/jobs/CompoundJobFile.h"

#include "Lumo/jobs/JobFileOpening.h"
#include "Ostra/ArchiveStream.h"
#include "platform/CompoundFile.h"
#include "platform/Storage.h"

namespace
{

const QLatin1String kHeaderStream("@Header");

} // namespace

CompoundJobFile::CompoundJobFile() = default;

CompoundJobFile::~CompoundJobFile() = default;

void CompoundJobFile::Close()
{
    // Released in reverse order of opening, the header's stream before the storage and file it
    // came from.
    m_header.reset();
    m_root.reset();
    m_file.reset();
    m_schema = 0;
}

bool CompoundJobFile::Open(const CString& path, const CString& kind)
{
    // A file opened earlier is dropped even if this call fails.
    Close();
    if (FAILED(CompoundFile::Open(path, m_file)))
        return false;
    m_root = m_file->Root();
    StreamPtr stream;
    if (FAILED(m_root->OpenStream(kHeaderStream, stream)))
    {
        Close();
        return false;
    }
    try
    {
        m_header = std::make_unique<ArchiveStream>(stream);
        if (ReadJobFileOpening(*m_header, kind, m_schema))
            return true;
    }
    catch (const std::exception&)
    {
        // A header too short for the opening, or a kind that is no string: not a job file.
    }
    Close();
    return false;
}

Archive& CompoundJobFile::Header()
{
    // Valid only between a successful Open and the next Close; otherwise m_header is null.
    return *m_header;
}
