#pragma once
// What the per-image decision of a render device asks while one picture is prepared for drawing:
// the device's side (printer or monitor, its own profile, the proof profile) and the picture's
// side (its source space and whether it already is in the device's space).

#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

class Item;

class IcmTransform
{
public:
    // The device is not the monitor.
    virtual bool IsPrinter() = 0;
    // The image's source space is the device's own space.
    virtual bool SourceMatchesDevice(const Item* image) = 0;
    // The image's source space for the settings' intent; null for none.
    virtual HCOLORSPACE GetSourceColorSpace(const Item* image) = 0;
    // The profile the context converts into.
    virtual CString GetDeviceProfilePath() = 0;
    // The printer profile that a soft proof goes through.
    virtual CString GetProofProfilePath() = 0;
    // The printer profile's space for the settings' intent.
    virtual HCOLORSPACE GetProofColorSpace() = 0;

protected:
    ~IcmTransform() = default;
};
