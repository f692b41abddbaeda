/*
 * Names the page files of a print job inside one configured folder and keeps the settings behind
 * that. StartJob makes the folder, GetPageFilePath hands out a free path and remembers it as
 * pending, and PageFileDone takes it off again, deleting the file if writing failed. The pending
 * set is what ties these calls together, and it is emptied at both ends of a job. Settings come in
 * through Load or the properties dialog and go out through Save.
 */
#include "FolderDumpPlugIn.h"

#include "FolderDumpDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

HRESULT FolderDumpPlugIn::QueryInterface(const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown is answered through the same base that the factory returns, so comparing IUnknown
    // pointers identifies the object.
    if (iid == IUnknown::kIid || iid == IPrinterPlugIn::kIid)
        *object = static_cast<IPrinterPlugIn*>(this);
    else if (iid == IPlugInSettings::kIid)
        *object = static_cast<IPlugInSettings*>(this);
    else if (iid == IPersistPropertyBag::kIid)
        *object = static_cast<IPersistPropertyBag*>(this);
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
}

ULONG FolderDumpPlugIn::AddRef()
{
    return ++m_refs;
}

ULONG FolderDumpPlugIn::Release()
{
    // The count is kept in a local because m_refs is gone once the object has deleted itself.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

CString FolderDumpPlugIn::Extension() const
{
    switch (m_format)
    {
    case 3: return QStringLiteral(".tif");
    case 4: return QStringLiteral(".tga");
    case 6: return QStringLiteral(".bmp");
    case 75: return QStringLiteral(".png");
    default: return QStringLiteral(".jpg");
    }
}

HRESULT FolderDumpPlugIn::GetFileFormat(PlugInFileFormat* format)
{
    if (!format)
        return E_POINTER;
    format->format = static_cast<WORD>(m_format);
    format->dpi = static_cast<WORD>(m_dpi);
    format->quality = static_cast<WORD>(m_quality);
    return S_OK;
}

HRESULT FolderDumpPlugIn::StartJob(const CString&, const CString&)
{
    // Drops paths left over from a job that never reached EndJob.
    m_pending.clear();
    if (m_folder.isEmpty())
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    // mkpath also succeeds when the folder exists already, and it creates missing parents.
    if (!QDir().mkpath(m_folder))
        return HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE);
    return S_OK;
}

HRESULT FolderDumpPlugIn::StartPage(const CString&, int files)
{
    return files < 0 ? E_INVALIDARG : S_OK;
}

CString FolderDumpPlugIn::PlainFileName(const CString& title)
{
    // Both separators count on every platform. Without one, cut is -1 and mid(0) keeps the whole
    // title; "C:\scans\a:b.jpg" becomes "a_b.jpg".
    const int cut = std::max(title.lastIndexOf(QLatin1Char('/')), title.lastIndexOf(QLatin1Char('\\')));
    CString name = title.mid(cut + 1);
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('_') &&
            c != QLatin1Char('-'))
            c = QLatin1Char('_');
    // Keeps names from being hidden or pointing to a parent folder: ".." ends up empty and becomes
    // "page".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(100).trimmed();
    return name.isEmpty() ? QStringLiteral("page") : name;
}

HRESULT FolderDumpPlugIn::GetPageFilePath(const CString& pageName, const CString& fileTitle, const CString&, float,
                                          float, int, CString* path)
{
    if (!path)
        return E_POINTER;
    if (m_folder.isEmpty())
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    const QDir folder(m_folder);
    CString base = PlainFileName(fileTitle.isEmpty() ? pageName : fileTitle);
    // A picture's own extension gives way to the one of the page file.
    static const QStringList kPictureSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
                                                 QStringLiteral("tiff"), QStringLiteral("png"), QStringLiteral("bmp"),
                                                 QStringLiteral("tga")};
    // Only known picture suffixes are cut: "photo.JPG" becomes "photo", while "scan.v2" stays
    // whole.
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && kPictureSuffixes.contains(base.mid(dot + 1).toLower()))
        base.truncate(dot);
    CString candidate = folder.filePath(base + Extension());
    // A path handed out may have no file on disk yet, so both places are checked. With photo.jpg
    // on disk and photo-2.jpg pending, the result is photo-3.jpg.
    for (int n = 2; QFileInfo::exists(candidate) || m_pending.contains(candidate); ++n)
        candidate = folder.filePath(base + QStringLiteral("-%1").arg(n) + Extension());
    m_pending.insert(candidate);
    *path = candidate;
    return S_OK;
}

HRESULT FolderDumpPlugIn::PageFileDone(const CString& path, int written)
{
    // Only paths that this plug-in handed out are its to remove.
    if (!m_pending.remove(path))
        return E_INVALIDARG;
    // The result of the removal is ignored, as a failed write may have left no file at all.
    if (!written)
        QFile::remove(path);
    return S_OK;
}

HRESULT FolderDumpPlugIn::EndPage(int)
{
    return S_OK;
}

HRESULT FolderDumpPlugIn::EndJob(int)
{
    m_pending.clear();
    return S_OK;
}

HRESULT FolderDumpPlugIn::ShowProperties(QWidget* owner)
{
    FolderDumpDialog dialog(owner);
    dialog.SetValues(m_folder, m_format, m_dpi);
    // On Cancel the settings and the dirty flag stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return S_FALSE;
    m_folder = dialog.Folder();
    m_format = dialog.Format();
    m_dpi = dialog.Dpi();
    m_dirty = true;
    return S_OK;
}

HRESULT FolderDumpPlugIn::GetOutputProfile(CString* path)
{
    if (!path)
        return E_POINTER;
    *path = m_outputProfile;
    return S_OK;
}

HRESULT FolderDumpPlugIn::SetOutputProfile(const CString& path)
{
    m_outputProfile = path;
    m_dirty = true;
    return S_OK;
}

HRESULT FolderDumpPlugIn::GetLut(Variant* lut)
{
    if (!lut)
        return E_POINTER;
    lut->Clear();
    return S_OK;
}

HRESULT FolderDumpPlugIn::GetSharpen(PlugInSharpen* sharpen)
{
    if (!sharpen)
        return E_POINTER;
    *sharpen = PlugInSharpen{0, 3, 50};
    return S_OK;
}

HRESULT FolderDumpPlugIn::GetClassID(Guid* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kClsid;
    return S_OK;
}

HRESULT FolderDumpPlugIn::InitNew()
{
    return S_OK;
}

HRESULT FolderDumpPlugIn::Load(IPropertyBag* bag, IErrorLog* log)
{
    if (!bag)
        return E_POINTER;
    // A value that is missing or of another kind keeps its default.
    const auto readText = [&](const char* name, CString& into) {
        // The variant starts with the wanted type, and the target is assigned only after a
        // successful read.
        Variant value{CString()};
        if (SUCCEEDED(bag->Read(QLatin1String(name), value, log)))
            into = value.BstrValue().ToString();
    };
    const auto readNumber = [&](const char* name, LONG& into) {
        Variant value{LONG(0)};
        if (SUCCEEDED(bag->Read(QLatin1String(name), value, log)))
            into = value.Int32();
    };
    readText("Folder", m_folder);
    readNumber("Format", m_format);
    readNumber("DPI", m_dpi);
    readNumber("Quality", m_quality);
    readText("OutputProfile", m_outputProfile);
    // GetFileFormat narrows this to a WORD, so 70000 would come out as 4464; values outside 1 to
    // 65535 become 300 instead.
    if (m_dpi <= 0 || m_dpi > 0xFFFF)
        m_dpi = 300;
    m_dirty = false;
    return S_OK;
}

HRESULT FolderDumpPlugIn::Save(IPropertyBag* bag, BOOL clearDirty, BOOL)
{
    if (!bag)
        return E_POINTER;
    // These names must match the ones Load reads. The first failed write ends the loop, leaving
    // earlier values written and the dirty flag set.
    for (const auto& [name, value] :
         {std::pair{"Folder", Variant(m_folder)}, std::pair{"Format", Variant(m_format)}, std::pair{"DPI", Variant(m_dpi)},
          std::pair{"Quality", Variant(m_quality)}, std::pair{"OutputProfile", Variant(m_outputProfile)}})
    {
        if (const HRESULT hr = bag->Write(QLatin1String(name), value); FAILED(hr))
            return hr;
    }
    if (clearDirty)
        m_dirty = false;
    return S_OK;
}
