// Results of reading the profiles file, checking its entries and building the
// combination list. The numbers are shared with the driver's own tools.
#pragma once

enum ProfileResult : int {
    kProfileOk = 0,
    kProfileFileNotExist = 1,
    kProfileFileCorrupted = 2,
    kProfileTooMuchEntry = 5,
    kProfileInvalidCapabilities = 24,
    kProfileUnknownStreamKey = 26,
    kProfileUnknownBitrateKey = 27,
    kProfileUnknownResolutionKey = 28,
    kProfileUnknownFrameRateKey = 29,
    kProfileTooManyEntries = 37,
    kProfileInvalidName = 38,
    kProfileDuplicateName = 39,
    kProfileInvalidStandard = 41,
    kProfileStreamKeyMissing = 42,
    kProfileInvalidCompressMode = 43,
    kProfileInvalidSequenceMode = 44,
    kProfileInvalidMpeg4Mode = 45,
    kProfileInvalidDeinterlaceMode = 47,
    kProfileInvalidSearchRange = 48,
    kProfileInvalidAspectRatio = 49,
    kProfileFrameRateKeyMissing = 50,
    kProfileBitrateKeyMissing = 51,
    kProfileInvalidPeakBitrate = 53,
    kProfileInvalidConvergeSpeed = 54,
    kProfileInvalidLambda = 55,
    kProfileInvalidQuantisers = 56,
    kProfileResolutionKeyMissing = 57,
    kProfileInvalidScaleAndOffset = 59,
    kProfileOutOfMemory = 60,
    kProfileOtherError = 61,
    kProfileUnknownError = 62,
};

// The text of a result; "unknown error" for a number outside the table.
const char* ProfileResultText(int result);
