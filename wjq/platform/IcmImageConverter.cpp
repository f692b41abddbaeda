#include "platform/IcmImageConverter.h"

#include "platform/IcmColorSpace.h"
#include "platform/ParallelRows.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <lcms2.h>

#include <list>
#include <memory>
#include <mutex>
#include <tuple>

namespace
{

// Enough for a printer and a monitor with a few source spaces each; a print run uses one or two.
constexpr std::size_t kKeptTransforms = 16;

// A profile file as a transform saw it: a file rewritten under the same name makes a new key.
struct FileStamp
{
    QString path;
    qint64 size = -1;
    qint64 modified = 0;

    static FileStamp Of(const QString& path)
    {
        FileStamp stamp;
        stamp.path = path;
        if (path.isEmpty())
            return stamp;
        const QFileInfo info(path);
        stamp.size = info.exists() ? info.size() : -1;
        stamp.modified = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
        return stamp;
    }
    bool operator==(const FileStamp& o) const
    {
        return path == o.path && size == o.size && modified == o.modified;
    }
};

struct TransformKey
{
    unsigned long long source = 0; // serial of the source space, 0 for sRGB
    int intent = 0;
    FileStamp target;
    FileStamp proof;

    bool operator==(const TransformKey& o) const
    {
        return source == o.source && intent == o.intent && target == o.target && proof == o.proof;
    }
};

using TransformPtr = std::shared_ptr<void>;

struct ProfileCloser
{
    void operator()(void* p) const
    {
        if (p)
            cmsCloseProfile(static_cast<cmsHPROFILE>(p));
    }
};
using OwnedProfile = std::unique_ptr<void, ProfileCloser>;

// A profile of a file, or sRGB for no file; null when the file is no profile.
OwnedProfile OpenProfile(const QString& path)
{
    if (path.isEmpty())
        return OwnedProfile(cmsCreate_sRGBProfile());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Profiles are small; one read keeps LittleCMS away from the file system.
    constexpr qint64 kMaxProfile = 64LL << 20;
    if (file.size() <= 0 || file.size() > kMaxProfile)
        return nullptr;
    const QByteArray bytes = file.readAll();
    return OwnedProfile(cmsOpenProfileFromMem(bytes.constData(), static_cast<cmsUInt32Number>(bytes.size())));
}

TransformPtr MakeTransform(HCOLORSPACE source, int intent, const QString& target, const QString& proof)
{
    OwnedProfile ownSource;
    cmsHPROFILE in = source ? static_cast<cmsHPROFILE>(source->Profile()) : nullptr;
    if (!in) {
        ownSource = OpenProfile(QString());
        in = ownSource.get();
    }
    const OwnedProfile out = OpenProfile(target);
    if (!in || !out)
        return nullptr;
    // Whole pictures gain nothing from the one-pixel cache, and without it a transform may be
    // used by several threads at once.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE;
    cmsHTRANSFORM t = nullptr;
    if (proof.isEmpty()) {
        t = cmsCreateTransform(in, TYPE_RGB_8, out.get(), TYPE_RGB_8, cmsUInt32Number(intent), flags);
    } else {
        const OwnedProfile proofProfile = OpenProfile(proof);
        if (!proofProfile)
            return nullptr;
        // The picture goes to the printer with the chosen intent; what the printer makes of it
        // is shown as exactly as the monitor can.
        t = cmsCreateProofingTransform(in, TYPE_RGB_8, out.get(), TYPE_RGB_8, proofProfile.get(),
                                       cmsUInt32Number(intent), INTENT_RELATIVE_COLORIMETRIC,
                                       flags | cmsFLAGS_SOFTPROOFING);
    }
    if (!t)
        return nullptr;
    return TransformPtr(t, [](void* p) { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(p)); });
}

class TransformCache
{
public:
    TransformPtr Get(HCOLORSPACE source, const QString& target, const QString& proof)
    {
        TransformKey key;
        key.source = source ? source->Serial() : 0;
        key.intent = source ? source->Intent() : INTENT_PERCEPTUAL;
        key.target = FileStamp::Of(target);
        key.proof = FileStamp::Of(proof);
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == key) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().second;
            }
        }
        // Made under the lock: the source profile is read while the space is certainly alive
        // (the caller's context holds it), and two threads never make the same transform twice.
        TransformPtr t = MakeTransform(source, key.intent, target, proof);
        if (!t)
            return nullptr;
        m_entries.emplace_front(key, t);
        if (m_entries.size() > kKeptTransforms)
            m_entries.pop_back();
        return t;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.clear();
    }

private:
    std::mutex m_lock;
    std::list<std::pair<TransformKey, TransformPtr>> m_entries;
};

TransformCache& Cache()
{
    static TransformCache cache;
    return cache;
}

} // namespace

bool ConvertManagedImage(const IcmState& state, const QImage& in, QImage& out)
{
    out = QImage();
    if (in.isNull())
        return false;
    const QString proof = state.proofContext ? state.proofContext->GetICMProfile() : QString();
    const TransformPtr t = Cache().Get(state.sourceSpace, state.targetProfile, proof);
    if (!t)
        return false;
    QImage converted;
    const QImage* source = &in;
    if (in.format() != QImage::Format_RGB888) {
        converted = in.convertToFormat(QImage::Format_RGB888);
        source = &converted;
    }
    QImage result(in.size(), QImage::Format_RGB888);
    if (result.isNull())
        return false;
    result.setDotsPerMeterX(in.dotsPerMeterX());
    result.setDotsPerMeterY(in.dotsPerMeterY());
    const int width = in.width();
    const uchar* from = source->constBits();
    const qsizetype fromStride = source->bytesPerLine();
    uchar* to = result.bits();
    const qsizetype toStride = result.bytesPerLine();
    const bool done = ParallelRows(in.height(), width, [&](int y0, int y1) {
        cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(t.get()), from + y0 * fromStride, to + y0 * toStride,
                                 cmsUInt32Number(width), cmsUInt32Number(y1 - y0), cmsUInt32Number(fromStride),
                                 cmsUInt32Number(toStride), 0, 0);
    });
    if (!done)
        return false;
    out = std::move(result);
    return true;
}

void ClearManagedImageTransforms()
{
    Cache().Clear();
}
