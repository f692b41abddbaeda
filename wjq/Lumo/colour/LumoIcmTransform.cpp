/*
 * Answers the questions of the colour decision by passing them to the render device, together with
 * the source space where an image is concerned; it holds both by reference, so they must outlive
 * it.
 */
#include "Lumo/colour/LumoIcmTransform.h"

#include "Lumo/colour/IcmSourceSpace.h"
#include "Lumo/colour/RenderDevice.h"

bool LumoIcmTransform::IsPrinter()
{
    return m_device.IsPrinter();
}

bool LumoIcmTransform::SourceMatchesDevice(const Item* image)
{
    return m_device.SourceMatchesDevice(m_source, image);
}

HCOLORSPACE LumoIcmTransform::GetSourceColorSpace(const Item* image)
{
    return m_source.GetColorSpaceHandle(m_device.GetSettings(), image);
}

CString LumoIcmTransform::GetDeviceProfilePath()
{
    return m_device.GetDeviceProfilePath();
}

CString LumoIcmTransform::GetProofProfilePath()
{
    return m_device.GetProofProfile()->GetPath();
}

HCOLORSPACE LumoIcmTransform::GetProofColorSpace()
{
    return m_device.GetProofColorSpace();
}
