#include <afx.h>

#include <unordered_set>
#include <vector>

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)

namespace {

template <class T>
void SerializeEach(CArchive& ar, T* pElements, int nCount)
{
    for (int i = 0; i < nCount; i++) {
        if (ar.IsStoring()) {
            ar << pElements[i];
        } else {
            ar >> pElements[i];
        }
    }
}

// Deletes the objects of `elements` that the archive made since its loaded
// count was `nLoadedBefore`, each once.
void DeleteObjectsLoadedSince(CArchive& ar, DWORD nLoadedBefore, const std::vector<CObject*>& elements)
{
    std::unordered_set<CObject*> made = ar.ForgetObjectsLoadedSince(nLoadedBefore);
    for (CObject* pOb : elements)
        if (made.erase(pOb) != 0) delete pOb;
}

}  // namespace

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        AfxBase::Serialize(ar);
        return;
    }
    DWORD nLoadedBefore = ar.GetLoadedCount();
    try {
        AfxBase::Serialize(ar);
    } catch (...) {
        DeleteObjectsLoadedSince(ar, nLoadedBefore, std::vector<CObject*>(GetData(), GetData() + GetSize()));
        RemoveAll();
        throw;
    }
}

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        AfxBase::Serialize(ar);
        return;
    }
    DWORD nLoadedBefore = ar.GetLoadedCount();
    int nCountBefore = GetCount();
    try {
        AfxBase::Serialize(ar);
    } catch (...) {
        std::vector<CObject*> added;
        while (GetCount() > nCountBefore) added.push_back(RemoveTail());
        DeleteObjectsLoadedSince(ar, nLoadedBefore, added);
        throw;
    }
}

void AFXAPI SerializeElements(CArchive& ar, CString* pElements, int nCount) { SerializeEach(ar, pElements, nCount); }

void AFXAPI SerializeElements(CArchive& ar, CObject** pElements, int nCount) { SerializeEach(ar, pElements, nCount); }

UINT AFXAPI HashKey(LPCSTR key)
{
    UINT nHash = 0;
    for (; key && *key; key++) nHash = (nHash << 5) + nHash + static_cast<unsigned char>(*key);
    return nHash;
}
