/*
 * Implements a printer plug-in that gives each job its own time-stamped folder, hands out PNG
 * paths inside it and records the calls of a job in a job.txt there. StartJob sets the folder and
 * opens the list, and the page calls in between depend on both until EndJob closes the list and
 * clears the folder. The pictures themselves are not written here: the caller gets a path and
 * later reports whether it wrote the file. The object counts its references and deletes itself on
 * the last Release.
 */
#include "FolderPlugIn.h"
#include "FolderPlugInFactory.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace {

QString OutputFolder()
{
    // Read anew for every job, so a changed variable counts from the next StartJob.
    const QString configured = qEnvironmentVariable("QUILLMARK_FOLDER_PLUGIN_OUTPUT");
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("Quillmark"));
}

// A name that is safe as one path component.
QString Component(QString text)
{
    // Separators, colons and control characters become underscores: "a/b:c" turns into "a_b_c".
    for (QChar& c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    // "." and ".." would name the folder itself or its parent.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        text = QStringLiteral("job");
    return text;
}

} // namespace

IUnknown* FolderPlugInFactory::CreateInstance()
{
    // The same base that QueryInterface returns for IUnknown, so both ways lead to one identity
    // pointer.
    return static_cast<IPrinterPlugIn*>(new FolderPlugIn());
}

FolderPlugIn::FolderPlugIn() = default;
FolderPlugIn::~FolderPlugIn() = default;

HRESULT FolderPlugIn::QueryInterface(const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IUnknown::kIid || iid == IPrinterPlugIn::kIid)
        *object = static_cast<IPrinterPlugIn*>(this);
    else if (iid == IPlugInSettings::kIid)
        *object = static_cast<IPlugInSettings*>(this);
    else
        return E_NOINTERFACE;
    // The pointer handed out carries its own reference, which the caller has to release.
    AddRef();
    return S_OK;
}

ULONG FolderPlugIn::AddRef()
{
    return ++m_refs;
}

ULONG FolderPlugIn::Release()
{
    // Kept in a local, because m_refs no longer exists after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FolderPlugIn::Note(const QString& line)
{
    // Outside a job there is no list, and the line is dropped without an error.
    if (!m_list.isOpen())
        return S_OK;
    m_list.write(line.toUtf8() + '\n');
    m_list.flush();
    return S_OK;
}

HRESULT FolderPlugIn::GetFileFormat(PlugInFileFormat* format)
{
    if (!format)
        return E_POINTER;
    *format = PlugInFileFormat{75, 300, 0};
    return S_OK;
}

HRESULT FolderPlugIn::StartJob(const CString& applicationTitle, const CString& jobName)
{
    // Milliseconds in the stamp help keep quick jobs of the same name apart.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QDir root(OutputFolder());
    const QString name = stamp + QLatin1Char(' ') + Component(jobName.isEmpty() ? QStringLiteral("job") : jobName);
    if (!root.mkpath(name))
        return E_ACCESSDENIED;
    m_jobFolder = root.filePath(name);
    m_list.setFileName(QDir(m_jobFolder).filePath(QStringLiteral("job.txt")));
    if (!m_list.open(QIODevice::WriteOnly | QIODevice::Text))
        return E_ACCESSDENIED;
    return Note(QStringLiteral("StartJob %1, %2").arg(applicationTitle, jobName));
}

HRESULT FolderPlugIn::StartPage(const CString& pageName, int files)
{
    return Note(QStringLiteral("StartPage %1, %2").arg(pageName).arg(files));
}

HRESULT FolderPlugIn::GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString&,
                                      float widthInches, float heightInches, int copies, CString* path)
{
    // The folder is empty before StartJob and after EndJob, so paths are given out during a job
    // only.
    if (!path || m_jobFolder.isEmpty())
        return E_UNEXPECTED;
    *path = QDir(m_jobFolder).filePath(Component(fileTitle) + QStringLiteral(".png"));
    return Note(QStringLiteral("File %1, %2, %3 x %4 in, %5 copies")
                    .arg(pageName, QDir(m_jobFolder).relativeFilePath(*path))
                    .arg(widthInches)
                    .arg(heightInches)
                    .arg(copies));
}

HRESULT FolderPlugIn::PageFileDone(const CString& path, int written)
{
    return Note(QStringLiteral("%1 %2").arg(written ? QStringLiteral("Written") : QStringLiteral("Not written"),
                                            QDir(m_jobFolder).relativeFilePath(path)));
}

HRESULT FolderPlugIn::EndPage(int ok)
{
    return Note(QStringLiteral("EndPage %1").arg(ok));
}

HRESULT FolderPlugIn::EndJob(int ok)
{
    // Noted before the close, since Note drops lines once the list is closed.
    Note(QStringLiteral("EndJob %1").arg(ok));
    m_list.close();
    m_jobFolder.clear();
    return S_OK;
}

HRESULT FolderPlugIn::ShowProperties(QWidget*)
{
    // A success code that is not S_OK: no dialog was shown.
    return S_FALSE;
}

HRESULT FolderPlugIn::GetOutputProfile(CString* path)
{
    if (!path)
        return E_POINTER;
    *path = m_profile;
    return S_OK;
}

HRESULT FolderPlugIn::SetOutputProfile(const CString& path)
{
    m_profile = path;
    return S_OK;
}

HRESULT FolderPlugIn::GetLut(Variant*)
{
    // Succeeds without touching the argument, so the caller's variant keeps what it held.
    return S_OK;
}

HRESULT FolderPlugIn::GetSharpen(PlugInSharpen* sharpen)
{
    if (!sharpen)
        return E_POINTER;
    *sharpen = PlugInSharpen{0, 3, 100};
    return S_OK;
}
