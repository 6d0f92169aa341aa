// The ACM wrapper's wrapper: found for the class id it shares with the DivX
// decoder, it finds, reads and sets the output's sound format through the
// stream configuration downstream, without which it is not added.
#include <gmock/gmock.h>

#include "AcmFilterWrapper.h"
#include "RecordingWrapperTestSupport.h"
#include "mtype.h"

namespace graph_test {
namespace {

class AcmFilterWrapperTest : public RecordingWrapperTest {};

TEST_F(AcmFilterWrapperTest, TheOutputFormatIsFoundReadAndSet)
{
    auto* acm = Add<CAcmFilterWrapper>(CLSID_ACMWrapper, "Acm Wrapper Filter");
    ASSERT_NE(acm, nullptr);

    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_TRUE(acm->FindOutputType(&type, 44100, 16));
    const auto* found = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
    EXPECT_EQ(found->nSamplesPerSec, 44100u);
    EXPECT_EQ(found->wBitsPerSample, 16);
    DeleteMediaType(type);

    WAVEFORMATEX format{};
    ASSERT_TRUE(acm->GetOutputFormat(&format, 22050, 8));
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.nAvgBytesPerSec, 22050u * format.nChannels);

    // Once chosen, the output offers that format alone.
    ASSERT_TRUE(acm->SetOutputFormat(22050, 8));
    type = reinterpret_cast<AM_MEDIA_TYPE*>(1);
    EXPECT_FALSE(acm->FindOutputType(&type, 44100, 16));
    EXPECT_EQ(type, nullptr);
    EXPECT_FALSE(acm->GetOutputFormat(&format, 44100, 16));
    EXPECT_FALSE(acm->SetOutputFormat(44100, 16));
    EXPECT_FALSE(acm->FindOutputType(nullptr, 22050, 8));
}

TEST_F(AcmFilterWrapperTest, WithoutAStreamConfigurationDownstreamItIsNotAdded)
{
    PreparedClass prepared(CLSID_ACMWrapper,
                           [](Filter& acm) { acm.PinNamed("Output")->Faults().Hide(IID_IAMStreamConfig); });
    EXPECT_EQ(m_graph->AddByClsid(&CLSID_ACMWrapper, "Acm Wrapper Filter"), nullptr);
    EXPECT_FALSE(GraphHolds("Acm Wrapper Filter"));
}

}  // namespace
}  // namespace graph_test
