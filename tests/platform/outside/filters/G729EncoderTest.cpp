// The G.729 encoder: a 10-byte frame for every 10 ms of sound, and the bit
// rate of its settings interface kept.
#include <gmock/gmock.h>

#include "OutsideFilterTestSupport.h"
#include "platform/outside/G729Encoder.h"

namespace outside_test {
namespace {

class G729EncoderTest : public OutsideFilterTest {};

TEST_F(G729EncoderTest, EveryTenMillisecondsOfSoundGiveOneFrame)
{
    ByteSource& microphone = Add(Make<ByteSource>(), u"Microphone");
    Filter& encoder = Add(CLSID_G729AudioEncoder, u"Encoder");
    KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
    ASSERT_EQ(Connect(microphone, "Out", encoder, "Input"), S_OK);
    ASSERT_EQ(Connect(encoder, "Output", sink, "In"), S_OK);
    RunFor(1000);
    m_control->Stop();
    EXPECT_EQ(sink.Bytes().size(), 100u * 10);
}

TEST_F(G729EncoderTest, TheBitRateReadsBack)
{
    Filter& encoder = Add(CLSID_G729AudioEncoder, u"Encoder");
    Ref<IG729EncoderSettings> settings;
    ASSERT_EQ(encoder.QueryInterface(IID_PPV_ARGS(settings.Put())), S_OK);
    int rate = 0;
    ASSERT_EQ(settings->GetBitRate(&rate), S_OK);
    EXPECT_EQ(rate, 8000);
    ASSERT_EQ(settings->SetBitRate(6400), S_OK);
    EXPECT_EQ(settings->SetBitRate(0), E_INVALIDARG);
    ASSERT_EQ(settings->GetBitRate(&rate), S_OK);
    EXPECT_EQ(rate, 6400);
}

}  // namespace
}  // namespace outside_test
