// The filter and pin bases: pin lists and their enumeration, pins that come
// and go, media types offered and accepted, property pages, fault switches.
#include <gmock/gmock.h>

#include "DShowTestSupport.h"
#include "mtype.h"

namespace dshow_test {
namespace {

using ::testing::ElementsAre;

// Exercises the filter and pin bases with small filters, mostly through the COM interfaces a graph
// would use. EnumeratedPins walks a filter's enumerator to its end and returns the names in order,
// so a test can compare the list after a pin has come or gone. The media type tests compare what a
// pin names with what it is offered, and check who owns a copied type. References and memory
// handed out must be given back in each test, since the fixture's TearDown checks for leaks.
std::vector<std::string> EnumeratedPins(IBaseFilter* filter)
{
    std::vector<std::string> names;
    Ref<IEnumPins> pins;
    EXPECT_EQ(filter->EnumPins(pins.Put()), S_OK);
    pins->Reset();
    Ref<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        // QueryPinInfo hands out a counted reference to the filter; without this release the
        // filter would stay alive and count as a leak.
        info.pFilter->Release();
        // The name is a fixed array ending in a zero, so its length is measured first and each
        // unit is then cut to one char.
        names.push_back(std::string(info.achName, info.achName + std::char_traits<char16_t>::length(info.achName)));
    }
    return names;
}

class FilterBaseTest : public DShowTest {};

TEST_F(FilterBaseTest, PinsAreEnumeratedInOrderAndFoundById)
{
    auto filter = Make<PlainFilter>(CLSID_TestPlain, "Mux",
                                    std::vector<PinDescription>{{PINDIR_INPUT, "Video"}, {PINDIR_INPUT, "Audio"},
                                                         {PINDIR_OUTPUT, "Out", {Pcm8k()}}});
    EXPECT_THAT(EnumeratedPins(filter.Get()), ElementsAre("Video", "Audio", "Out"));
    Ref<IPin> pin;
    ASSERT_EQ(filter->FindPin(u"Audio", pin.Put()), S_OK);
    // Starts at the opposite value, so a call that writes nothing fails the check below.
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    EXPECT_EQ(pin->QueryDirection(&direction), S_OK);
    EXPECT_EQ(direction, PINDIR_INPUT);
    LPWSTR id = nullptr;
    ASSERT_EQ(pin->QueryId(&id), S_OK);
    EXPECT_EQ(std::u16string(id), u"Audio");
    // The id is a copy in COM task memory that the caller has to free.
    CoTaskMemFree(id);
    // Ids are compared with case: "Audio" was found above, "audio" is not.
    EXPECT_EQ(filter->FindPin(u"audio", pin.Put()), VFW_E_NOT_FOUND);
}

TEST_F(FilterBaseTest, AnEnumeratorSeesPinsAddedAfterItsReset)
{
    // The last argument, true, lets the tee grow: connecting Output adds a free "Output 2".
    auto tee = Make<PlainFilter>(
        CLSID_TestPlain, "Tee", std::vector<PinDescription>{{PINDIR_INPUT, "Input"}, {PINDIR_OUTPUT, "Output", {Pcm8k()}}},
        true);
    auto sink = Make<ByteSink>();
    Ref<IEnumPins> pins;
    ASSERT_EQ(tee->EnumPins(pins.Put()), S_OK);
    ASSERT_EQ(PinOf(tee, "Output")->Connect(PinOf(sink, "In"), nullptr), S_OK);
    // The enumerator was opened while there were two pins. It steps over those two and then ends,
    // although the connection has added a third; Reset makes it take up the new list.
    EXPECT_EQ(pins->Skip(2), S_OK);
    EXPECT_EQ(pins->Skip(1), S_FALSE);
    pins->Reset();
    EXPECT_EQ(pins->Skip(3), S_OK);
    EXPECT_THAT(EnumeratedPins(tee.Get()), ElementsAre("Input", "Output", "Output 2"));
    // Disconnect acts on one side, so both pins are told. A pin left connected could keep its peer
    // alive past the leak check.
    PinOf(sink, "In")->Disconnect();
    PinOf(tee, "Output")->Disconnect();
}

// Lets a test add and remove outputs while the filter is in use, as a demultiplexer does when its
// stream changes.
class Demultiplexer final : public Filter {
public:
    Demultiplexer() : Filter(CLSID_TestPlain, "Demultiplexer") { AddInput("MPEG-2 Stream"); }
    Pin& Create(const char* name) { return AddOutput(name, {Pcm8k()}); }
    void Delete(Pin& pin) { RemovePin(pin); }
};

TEST_F(FilterBaseTest, ARemovedPinLetsGoOfItsPeerAndRefusesFurtherWork)
{
    auto demux = Make<Demultiplexer>();
    auto sink = Make<ByteSink>();
    Pin& audio = demux->Create("Audio");
    ASSERT_EQ(audio.Connect(PinOf(sink, "In"), nullptr), S_OK);
    // Shares ownership, so the pin can still be called once the filter has dropped it.
    Ref<IPin> held = Ref<IPin>::Share(&audio);

    demux->Delete(audio);
    EXPECT_FALSE(sink->PinNamed("In")->IsConnected());
    EXPECT_THAT(EnumeratedPins(demux.Get()), ElementsAre("MPEG-2 Stream"));
    // The sink's input is free again, so the refusal comes from the removed pin itself.
    EXPECT_EQ(held->Connect(PinOf(sink, "In"), nullptr), E_UNEXPECTED);
}

TEST_F(FilterBaseTest, TypesAreOfferedAsCopiesAndAcceptedByWhatThePinNames)
{
    auto sink = Make<ByteSink>();
    IPin* input = PinOf(sink, "In");
    MediaType pcm = Pcm8k();
    AM_MEDIA_TYPE sound = pcm.View();
    MediaType yuy2 = Yuy2Video();
    AM_MEDIA_TYPE picture = yuy2.View();
    // The sink names just the major type and leaves the rest GUID_NULL, so any sound fits. Video
    // is refused with S_FALSE, which a plain success check would take for a yes.
    EXPECT_EQ(input->QueryAccept(&sound), S_OK);
    EXPECT_EQ(input->QueryAccept(&picture), S_FALSE);

    Ref<IEnumMediaTypes> types;
    ASSERT_EQ(input->EnumMediaTypes(types.Put()), S_OK);
    AM_MEDIA_TYPE* offered = nullptr;
    ASSERT_EQ(types->Next(1, &offered, nullptr), S_OK);
    EXPECT_EQ(offered->majortype, MEDIATYPE_Audio);
    EXPECT_EQ(offered->subtype, GUID_NULL);
    // An offered type is the caller's own copy; this frees its format block along with the
    // structure.
    DeleteMediaType(offered);
    EXPECT_EQ(types->Next(1, &offered, nullptr), S_FALSE);
}

TEST_F(FilterBaseTest, AFormatBlockMustMatchWhenThePinNamesOne)
{
    MediaType wanted = Pcm8k();
    WAVEFORMATEX other = *wanted.FormatAs<WAVEFORMATEX>();
    // Just the sample rate differs, 22050 against 8000. The three GUIDs stay equal, so the format
    // block alone must decide.
    other.nSamplesPerSec = 22050;
    MediaType copy = Pcm8k();
    AM_MEDIA_TYPE same = copy.View();
    MediaType different = MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, other);
    AM_MEDIA_TYPE differentView = different.View();
    EXPECT_TRUE(wanted.Accepts(same));
    EXPECT_FALSE(wanted.Accepts(differentView));
    EXPECT_TRUE(MediaType(MEDIATYPE_Audio, GUID_NULL, GUID_NULL).Accepts(differentView));
    EXPECT_TRUE(MediaType(MEDIATYPE_Audio, GUID_NULL, GUID_NULL).IsPartial());
}

TEST_F(FilterBaseTest, CopiedTypesOwnTheirFormatAndReference)
{
    auto filter = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});
    MediaType pcm = Pcm8k();
    AM_MEDIA_TYPE source = pcm.View();
    // Stored without adding a reference: source merely borrows the filter, and CreateMediaType has
    // to add one for the copy.
    source.pUnk = filter->Unknown();
    AM_MEDIA_TYPE* copy = CreateMediaType(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->pbFormat, source.pbFormat);
    EXPECT_EQ(std::memcmp(copy->pbFormat, source.pbFormat, sizeof(WAVEFORMATEX)), 0);
    filter.Reset();  // the copy's reference keeps the object
    // The count is 2, the copy's reference and this new one, which also shows that the Reset above
    // let go of its own.
    EXPECT_EQ(copy->pUnk->AddRef(), 2u);
    copy->pUnk->Release();
    // Gives back the last reference, and the filter goes with it.
    DeleteMediaType(copy);
}

TEST_F(FilterBaseTest, PropertyPagesAreOfferedOnlyWhenTheFilterHasSome)
{
    auto filter = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});
    Ref<ISpecifyPropertyPages> pages;
    // Has to be asked before the pages are set, as the answer depends on whether there are some.
    EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(pages.Put())), E_NOINTERFACE);
    filter->SetPropertyPages({CLSID_TestSource, CLSID_TestSink});
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(pages.Put())), S_OK);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    EXPECT_EQ(list.cElems, 2u);
    // The array of page ids is allocated for the caller, who frees it.
    CoTaskMemFree(list.pElems);
}

TEST_F(FilterBaseTest, ASwitchedFailureLastsAsManyCallsAsAsked)
{
    auto filter = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});
    // Two failures are ordered, so the third Pause goes through and leaves the filter paused,
    // which gives the Stop below a state to change.
    filter->Faults().Fail("Pause", VFW_E_NOT_STOPPED, 2);
    EXPECT_EQ(filter->Pause(), VFW_E_NOT_STOPPED);
    EXPECT_EQ(filter->Pause(), VFW_E_NOT_STOPPED);
    EXPECT_EQ(filter->Pause(), S_OK);
    // Stop always takes effect, also when it reports a failure.
    filter->Faults().Fail("Stop", E_FAIL);
    EXPECT_EQ(filter->Stop(), E_FAIL);
    EXPECT_EQ(filter->State(), State_Stopped);
    // Three calls to Pause leave one entry: the failed ones are not logged. The failing Stop is,
    // since it took effect.
    EXPECT_THAT(filter->Log().Entries(), ElementsAre("Pause", "Stop"));
}

}  // namespace
}  // namespace dshow_test
