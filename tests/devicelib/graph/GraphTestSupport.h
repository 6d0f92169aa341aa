// What the media-graph core's tests share: a machine, a leak check at the
// end, stand-in filter classes to create by CLSID, and devices to bind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "dshow.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dshow.h"

namespace graph_test {

using platform::dshow::Filter;
using platform::dshow::MediaType;
using platform::dshow::PinDescription;
using platform::dshow::PlainFilter;

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F5001} and on.
DEFINE_GUID(CLSID_TestSource, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x01);
DEFINE_GUID(CLSID_TestTee, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x02);
DEFINE_GUID(CLSID_TestSink, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x03);
DEFINE_GUID(CLSID_TestUnknown, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x04);
// A device category of the tests' own, so that no wrapper class of the
// library answers for it.
DEFINE_GUID(kTestCategory, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x10);

inline MediaType Sound() { return MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_None); }

inline std::vector<PinDescription> SourcePins() { return {{PINDIR_OUTPUT, "Out", {Sound()}}}; }
inline std::vector<PinDescription> TeePins() { return {{PINDIR_INPUT, "Input"}, {PINDIR_OUTPUT, "Output", {Sound()}}}; }
inline std::vector<PinDescription> SinkPins() { return {{PINDIR_INPUT, "In"}}; }

inline platform::com::ClassRegistrar s_sourceClass{
    {.clsid = CLSID_TestSource, .name = "Test Source", .create = PlainFilter::Factory(CLSID_TestSource, "Source", SourcePins())}};
inline platform::com::ClassRegistrar s_teeClass{
    {.clsid = CLSID_TestTee, .name = "Test Tee", .create = PlainFilter::Factory(CLSID_TestTee, "Tee", TeePins(), true)}};
inline platform::com::ClassRegistrar s_sinkClass{
    {.clsid = CLSID_TestSink, .name = "Test Sink", .create = PlainFilter::Factory(CLSID_TestSink, "Sink", SinkPins())}};

// A device of the test category whose filter's class name is its friendly
// name; `binds` counts the filters made.
inline platform::dshow::Device TestDevice(std::string name, int* binds = nullptr,
                                          const GUID& category = kTestCategory)
{
    auto make = PlainFilter::Factory(CLSID_TestSource, name, SourcePins());
    return {.category = category, .friendlyName = name, .bind = [make, binds](REFIID iid, void** object) {
                if (binds) ++*binds;
                return make(iid, object);
            }};
}

// The stand-in filter behind a wrapper's filter.
inline Filter* StandIn(IBaseFilter* filter) { return Filter::From(filter); }

class GraphTest : public testing_support::MachineTest {
protected:
    void TearDown() override { EXPECT_EQ(m_leaks.Leaks(), ""); }

private:
    platform::com::LeakCheck m_leaks;
};

}  // namespace graph_test
