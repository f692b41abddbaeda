#pragma once
// The decision's questions answered from a render device and the source space of the drawing;
// made on the stack for one draw or render call.

#include "Lumo/colour/IcmTransform.h"

class IcmSourceSpace;
class RenderDevice;

class LumoIcmTransform final : public IcmTransform
{
public:
    LumoIcmTransform(RenderDevice& device, IcmSourceSpace& source) : m_device(device), m_source(source) {}

    bool IsPrinter() override;
    bool SourceMatchesDevice(const Item* image) override;
    HCOLORSPACE GetSourceColorSpace(const Item* image) override;
    CString GetDeviceProfilePath() override;
    CString GetProofProfilePath() override;
    HCOLORSPACE GetProofColorSpace() override;

private:
    RenderDevice& m_device;
    IcmSourceSpace& m_source;
};
