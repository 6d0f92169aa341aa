// An archive of any content, read the way the system's documents read
// theirs: a graph of objects that refer to each other, strings, the
// collections, times. The archive may refuse the data only by throwing.
#include <afx.h>
#include <afxcoll.h>

#include <set>

#include "FuzzMachine.h"

namespace {

// An object of the graph. Objects read before a refusal may be referred to
// from anywhere in the graph, so every node is owned by one list and deleted
// from there once the input is done.
class CFuzzNode : public CObject {
    DECLARE_SERIAL(CFuzzNode)
public:
    CFuzzNode() { Live().insert(this); }
    ~CFuzzNode() override { Live().erase(this); }

    static std::set<CFuzzNode*>& Live()
    {
        static std::set<CFuzzNode*> live;
        return live;
    }

    static void DeleteAll()
    {
        while (!Live().empty()) delete *Live().begin();
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) return;
        ar >> m_value >> m_pNext >> m_name >> m_time >> m_span;
        m_strings.Serialize(ar);
    }

private:
    int m_value = 0;
    CFuzzNode* m_pNext = nullptr;
    CString m_name;
    CTime m_time;
    CTimeSpan m_span;
    CStringArray m_strings;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

void ReadEverything(CArchive& ar)
{
    CFuzzNode* pRoot = nullptr;
    ar >> pRoot;
    CByteArray bytes;
    bytes.Serialize(ar);
    CWordArray words;
    words.Serialize(ar);
    CDWordArray dwords;
    dwords.Serialize(ar);
    CStringList strings;
    strings.Serialize(ar);
    double real;
    LONGLONG wide;
    ar >> real >> wide;
    ar.ReadCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr const char* kPath = "C:\\fuzz.archive";
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);
    CFile input;
    if (!input.Open(kPath, CFile::modeRead | CFile::typeBinary)) return 0;
    {
        CArchive ar(&input, CArchive::load);
        try {
            ReadEverything(ar);
        } catch (CException* e) {
            e->Delete();
        }
    }
    CFuzzNode::DeleteAll();
    return 0;
}
