/*
 * Moves the encoder's settings record through a single table used for both writing and reading, so
 * the two cannot drift apart.
 */
#include "IVVideoEncoderWrapper.h"

#include "IVProperties.h"

FilterDescriptor CIVVideoEncoderWrapper::s_descriptor{64, &CLSID_IVVideoEncoder, nullptr,
                                                      "InterVideo Video Encoder for Orvane",
                                                      CreateFilterWrapper<CIVVideoEncoderWrapper>};

namespace {

using Video = IVVideoSettings;
// The rows fix the order of the calls, which is not the record's order. `spare` has no row, so a
// read leaves it untouched.
constexpr IVPropertyField<Video> kVideoFields[] = {
    {5, &Video::property5},   {7, &Video::lineStandard}, {8, &Video::property8},   {13, &Video::property13},
    {14, &Video::property14}, {11, &Video::property11},  {12, &Video::property12}, {9, &Video::bitRate},
    {6, &Video::property6},   {18, &Video::property18},  {3, &Video::width},       {4, &Video::height},
    {10, &Video::property10}, {16, &Video::property16},  {17, &Video::property17}, {19, &Video::property19},
};

}  // namespace

BOOL CIVVideoEncoderWrapper::SetVideoSettings(const IVVideoSettings* settings)
{
    // The apply write goes last, after all sixteen settings. A refused setting neither prevents it
    // nor changes the result.
    return WriteIVProperties<IIVVideoParams>(m_pFilter, settings, kVideoFields, {{IV_VIDEO_APPLY, 1}});
}

BOOL CIVVideoEncoderWrapper::GetVideoSettings(IVVideoSettings* settings)
{
    return ReadIVProperties<IIVVideoParams>(m_pFilter, settings, kVideoFields);
}
