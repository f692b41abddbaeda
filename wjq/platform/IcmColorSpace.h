#pragma once
// An image colour space as a device context holds it (HCOLORSPACE): a LittleCMS profile with the
// rendering intent to convert it with. It is made from a description in the manner of a logical
// colour space: either calibrated RGB (primaries in 2.30 fixed point, gammas in 16.16) or the
// path of a profile file. Intents are numbered as ICC and LittleCMS number them: 0 perceptual,
// 1 relative colorimetric, 2 saturation, 3 absolute colorimetric.
//
// The profile is opened once and only read afterwards, so one space may serve transforms on
// several threads.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A logical colour space. endpoints are the XYZ values (D50) of the red, green and blue primaries,
// by columns, each times 2^30; gammas the red, green and blue gammas times 2^16. With a file name
// the numbers are not used.
struct LogColorSpace
{
    int intent = 0;
    LONG endpoints[9] = {};
    DWORD gammas[3] = {};
    QString fileName;
};

class IcmColorSpace
{
public:
    // A calibrated space, or the profile file of space.fileName (read and checked now). Null with
    // the last error set: ERROR_FILE_NOT_FOUND (or the file's own error) when the file cannot be
    // read, ERROR_INVALID_PROFILE when it is no profile LittleCMS can use, ERROR_INVALID_PARAMETER
    // for an intent outside 0 to 3.
    static std::unique_ptr<IcmColorSpace> Create(const LogColorSpace& space);
    ~IcmColorSpace();
    IcmColorSpace(const IcmColorSpace&) = delete;
    IcmColorSpace& operator=(const IcmColorSpace&) = delete;

    int Intent() const { return m_intent; }
    // The profile file, empty for a calibrated space.
    const QString& FileName() const { return m_fileName; }
    // The LittleCMS profile (cmsHPROFILE), for the transforms of the colour-management layer.
    void* Profile() const { return m_profile; }
    // A number no other space of this process has, so transforms made from this space can be
    // kept after it is gone without being mistaken for another's.
    unsigned long long Serial() const { return m_serial; }

private:
    IcmColorSpace(void* profile, int intent, QString fileName);

    void* m_profile;
    int m_intent;
    QString m_fileName;
    unsigned long long m_serial;
};

// The bytes of a version-2 display profile of a calibrated space (its file name is not used):
// the primaries, a white point of D50, one gamma curve per channel and the description. False
// with ERROR_INVALID_PARAMETER when LittleCMS cannot make it.
bool CreateProfileFromLogColorSpace(const LogColorSpace& space, const QString& description, QByteArray& bytes);
