// What the tests of the writer, multiplexer, codec, deinterlace, switch,
// demultiplexer and time-shift wrappers share: a graph on the virtual
// clock, the vendor's modules registered, the calls a filter's private
// interface received, and classes served by one instance prepared in advance.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "PictureAndSoundSources.h"
#include "RootGraph.h"
#include "TestClock.h"

namespace graph_test {

using namespace graph_test::sources;

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F5080}
DEFINE_GUID(CLSID_TestProgramSource, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x80);

// A filter with one output of program-stream type and nothing to send.
inline platform::com::ClassRegistrar s_programSourceClass{
    {.clsid = CLSID_TestProgramSource,
     .name = "Test Program Source",
     .create = PlainFilter::Factory(
         CLSID_TestProgramSource, "Program Source",
         {{PINDIR_OUTPUT, "Out", {MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None)}}})}};

class RecordingWrapperTest : public GraphTest {
protected:
    void TearDown() override
    {
        m_graph.reset();
        EXPECT_EQ(platform::com::ComInitDepth(), 0);
        GraphTest::TearDown();
    }

    // The wrapper the graph makes for the class, as the class the test expects.
    template <typename Wrapper>
    Wrapper* Add(REFCLSID clsid, const char* name)
    {
        CFilterWrapper* added = m_graph->AddByClsid(&clsid, name);
        auto* wrapper = dynamic_cast<Wrapper*>(added);
        EXPECT_TRUE(added == nullptr || wrapper != nullptr) << name << " made the wrong wrapper class";
        return wrapper;
    }

    // What the vendor's installer does for its filter modules.
    static void RegisterModules(std::initializer_list<const char*> files)
    {
        for (const char* file : files) {
            std::string path = std::string("C:\\Program Files\\Orvane\\Filters\\") + file;
            ASSERT_EQ(platform::com::RegisterModuleServer(path.c_str()), S_OK) << file;
        }
    }

    // The entries of the filter's log that name `interfaceName`, in order
    // ("IMCMuxSettings[8](2)").
    static std::vector<std::string> CallsTo(CFilterWrapper* wrapper, const std::string& interfaceName)
    {
        std::vector<std::string> calls;
        for (const std::string& entry : Filter::From(wrapper->m_pFilter)->Log().Entries()) {
            if (entry.rfind(interfaceName + "[", 0) == 0) calls.push_back(entry);
        }
        return calls;
    }

    bool GraphHolds(const char* name) { return m_graph->FindByName(name) != nullptr; }

    testing_support::VirtualClock m_clock;
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

// Serves the class, while it lives, with one instance made beforehand and
// prepared by the test (an interface hidden, a call made to fail), so that
// a wrapper meets the filter as prepared from its first call.
class PreparedClass {
public:
    PreparedClass(REFCLSID clsid, const std::function<void(Filter&)>& prepare)
    {
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_filter.Put())), S_OK);
        if (!m_filter) return;
        prepare(*Filter::From(m_filter.Get()));
        platform::com::Ref<IBaseFilter> filter = m_filter;
        m_class.emplace(platform::com::ClassInfo{
            .clsid = clsid, .name = "Prepared", .create = [filter](REFIID iid, void** object) {
                return filter->QueryInterface(iid, object);
            }});
    }

    Filter& Instance() { return *Filter::From(m_filter.Get()); }

private:
    platform::com::Ref<IBaseFilter> m_filter;
    std::optional<platform::com::ClassRegistrar> m_class;
};

}  // namespace graph_test
