// The framework's collection templates: CArray (a growable array), CList (a
// doubly linked list walked by POSITION) and CMap (a hash map walked by
// POSITION, in an order nothing may rely on).
//
// As in the framework, indexes and positions are the caller's to get right:
// a bad one is caught by ASSERT in debug builds only.
#ifndef AFX_H
#include "afx.h"  // which includes this header at its place
#elif !defined(AFX_TEMPL_H)
#define AFX_TEMPL_H

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// How the templates store elements in an archive. Plain data goes as raw
// bytes, as the framework's default does; strings and object pointers have
// their own forms; any other type needs an overload of its own.
template <class TYPE>
void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, int nCount)
{
    if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
        UINT nBytes = static_cast<UINT>(nCount) * static_cast<UINT>(sizeof(TYPE));
        if (ar.IsStoring()) {
            ar.Write(pElements, nBytes);
        } else if (ar.Read(pElements, nBytes) != nBytes) {
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    } else {
        AfxThrowArchiveException(CArchiveException::generic);
    }
}

void AFXAPI SerializeElements(CArchive& ar, CString* pElements, int nCount);
void AFXAPI SerializeElements(CArchive& ar, CObject** pElements, int nCount);

// Hash of a map key: integers and pointers by value, text by its characters.
template <class ARG_KEY>
UINT AFXAPI HashKey(ARG_KEY key)
{
    return static_cast<UINT>(static_cast<ULONG_PTR>(key) >> 4);
}
UINT AFXAPI HashKey(LPCSTR key);
inline UINT AFXAPI HashKey(const CString& key) { return HashKey(static_cast<LPCSTR>(key)); }
template <class T>
UINT AFXAPI HashKey(T* key)
{
    return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(key) >> 4);
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    ~CArray() override { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // nGrowBy -1 keeps the growth step; 0 or less otherwise picks one from the size.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    TYPE GetAt(int nIndex) const
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        m_pData[nIndex] = newElement;
    }
    TYPE& ElementAt(int nIndex)
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const TYPE& ElementAt(int nIndex) const
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement)
    {
        int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Append(const CArray& src);
    void Copy(const CArray& src);
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

    // Loading reads element by element, so a count the data does not back
    // ends in CArchiveException(endOfFile), not in a huge allocation.
    void Serialize(CArchive& ar) override;

private:
    void Reserve(int nCapacity);

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reserve(int nCapacity)
{
    if (nCapacity <= m_nMaxSize) return;
    TYPE* pNewData = static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(nCapacity)));
    for (int i = 0; i < m_nSize; i++) {
        new (&pNewData[i]) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
    }
    ::operator delete(m_pData);
    m_pData = pNewData;
    m_nMaxSize = nCapacity;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    ASSERT(nNewSize >= 0);
    if (nNewSize < 0) nNewSize = 0;
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize > m_nMaxSize) {
        int nGrow = m_nGrowBy > 0 ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
        Reserve(std::max(nNewSize, m_nMaxSize + nGrow));
    }
    for (int i = m_nSize; i < nNewSize; i++) new (&m_pData[i]) TYPE();
    for (int i = nNewSize; i < m_nSize; i++) m_pData[i].~TYPE();
    m_nSize = nNewSize;
    if (m_nSize == 0) {
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nMaxSize = 0;
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize) return;
    int nSize = m_nSize;
    TYPE* pOld = m_pData;
    m_pData = nullptr;
    m_nMaxSize = 0;
    m_nSize = 0;
    if (nSize > 0) {
        Reserve(nSize);
        for (int i = 0; i < nSize; i++) {
            new (&m_pData[i]) TYPE(std::move(pOld[i]));
            pOld[i].~TYPE();
        }
        m_nSize = nSize;
    }
    ::operator delete(pOld);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    ASSERT(nIndex >= 0);
    if (nIndex < 0) return;
    // The element may live in this array: copy it before the array moves.
    TYPE copy(newElement);
    if (nIndex >= m_nSize) SetSize(nIndex + 1);
    m_pData[nIndex] = std::move(copy);
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    ASSERT(this != &src);
    int nOldSize = m_nSize;
    int nCount = src.m_nSize;
    SetSize(m_nSize + nCount);
    for (int i = 0; i < nCount; i++) m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src) return;
    SetSize(src.m_nSize);
    for (int i = 0; i < m_nSize; i++) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    ASSERT(nIndex >= 0 && nCount > 0);
    if (nIndex < 0 || nCount <= 0) return;
    TYPE copy(newElement);
    int nOldSize = m_nSize;
    if (nIndex >= nOldSize) {
        SetSize(nIndex + nCount);
    } else {
        SetSize(nOldSize + nCount);
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    for (int i = 0; i < nCount; i++) m_pData[nIndex + i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const CArray* pNewArray)
{
    ASSERT(pNewArray != nullptr && pNewArray != this && nStartIndex >= 0);
    if (pNewArray == nullptr || pNewArray == this || nStartIndex < 0 || pNewArray->m_nSize == 0) return;
    InsertAt(nStartIndex, pNewArray->m_pData[0], pNewArray->m_nSize);
    for (int i = 1; i < pNewArray->m_nSize; i++) m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize) return;
    nCount = std::min(nCount, m_nSize - nIndex);
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    SetSize(m_nSize - nCount);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_nSize));
        SerializeElements(ar, m_pData, m_nSize);
        return;
    }
    DWORD nCount = ar.ReadCount();
    RemoveAll();
    for (DWORD i = 0; i < nCount; i++) {
        SetSize(m_nSize + 1);
        try {
            SerializeElements(ar, &m_pData[m_nSize - 1], 1);
        } catch (...) {
            SetSize(m_nSize - 1);  // keep only whole elements
            throw;
        }
    }
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(int nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead()
    {
        ASSERT(m_pNodeHead != nullptr);
        return m_pNodeHead->data;
    }
    const TYPE& GetHead() const
    {
        ASSERT(m_pNodeHead != nullptr);
        return m_pNodeHead->data;
    }
    TYPE& GetTail()
    {
        ASSERT(m_pNodeTail != nullptr);
        return m_pNodeTail->data;
    }
    const TYPE& GetTail() const
    {
        ASSERT(m_pNodeTail != nullptr);
        return m_pNodeTail->data;
    }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pNodeHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pNodeTail, nullptr, newElement); }
    void AddHead(const CList* pNewList);
    void AddTail(const CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pNodeHead); }
    POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pPrev);
        return pNode->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position);
    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The first match after startAfter (from the head when null).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    // Null when nIndex is negative or not below the count.
    POSITION FindIndex(int nIndex) const;

    void Serialize(CArchive& ar) override;

private:
    static CNode* Node(POSITION position)
    {
        ASSERT(position != nullptr);
        return reinterpret_cast<CNode*>(position);
    }
    POSITION InsertNode(CNode* pPrev, CNode* pNext, ARG_TYPE newElement);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
};

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertNode(CNode* pPrev, CNode* pNext, ARG_TYPE newElement)
{
    CNode* pNode = new CNode{pNext, pPrev, TYPE(newElement)};
    (pPrev ? pPrev->pNext : m_pNodeHead) = pNode;
    (pNext ? pNext->pPrev : m_pNodeTail) = pNode;
    m_nCount++;
    return reinterpret_cast<POSITION>(pNode);
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    ASSERT(m_pNodeHead != nullptr);
    TYPE value = std::move(m_pNodeHead->data);
    RemoveAt(GetHeadPosition());
    return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    ASSERT(m_pNodeTail != nullptr);
    TYPE value = std::move(m_pNodeTail->data);
    RemoveAt(GetTailPosition());
    return value;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList)
{
    // Walking backwards keeps the new list's order at the front.
    for (CNode* pNode = pNewList->m_pNodeTail; pNode; pNode = pNode->pPrev) AddHead(pNode->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList)
{
    for (CNode* pNode = pNewList->m_pNodeHead; pNode; pNode = pNode->pNext) AddTail(pNode->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    while (m_pNodeHead) {
        CNode* pNext = m_pNodeHead->pNext;
        delete m_pNodeHead;
        m_pNodeHead = pNext;
    }
    m_pNodeTail = nullptr;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pNode = Node(position);
    (pNode->pPrev ? pNode->pPrev->pNext : m_pNodeHead) = pNode->pNext;
    (pNode->pNext ? pNode->pNext->pPrev : m_pNodeTail) = pNode->pPrev;
    delete pNode;
    m_nCount--;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == nullptr) return AddHead(newElement);
    CNode* pNext = Node(position);
    return InsertNode(pNext->pPrev, pNext, newElement);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == nullptr) return AddTail(newElement);
    CNode* pPrev = Node(position);
    return InsertNode(pPrev, pPrev->pNext, newElement);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    CNode* pNode = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; pNode; pNode = pNode->pNext) {
        if (pNode->data == searchValue) return reinterpret_cast<POSITION>(pNode);
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* pNode = m_pNodeHead;
    while (nIndex--) pNode = pNode->pNext;
    return reinterpret_cast<POSITION>(pNode);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_nCount));
        for (CNode* pNode = m_pNodeHead; pNode; pNode = pNode->pNext) SerializeElements(ar, &pNode->data, 1);
        return;
    }
    DWORD nCount = ar.ReadCount();
    for (DWORD i = 0; i < nCount; i++) {
        TYPE newData{};
        SerializeElements(ar, &newData, 1);
        AddTail(newData);
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const CAssoc* pAssoc = Find(key);
        if (pAssoc == nullptr) return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    // A missing key is added with a default-constructed value.
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Takes effect while the map is empty. Unlike the framework's, the table
    // also grows by itself once it holds twice as many entries as buckets,
    // so that a map filled from a large file stays fast to fill and search.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

private:
    static UINT Hash(ARG_KEY key) { return HashKey(key); }
    CAssoc* Find(ARG_KEY key) const;
    const CAssoc* FirstFrom(UINT nBucket) const;
    void Rehash(UINT nHashSize);

    std::vector<CAssoc*> m_table;  // allocated on the first insertion
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Find(ARG_KEY key) const
{
    if (m_table.empty()) return nullptr;
    UINT nHash = Hash(key);
    for (CAssoc* pAssoc = m_table[nHash % m_nHashTableSize]; pAssoc; pAssoc = pAssoc->pNext) {
        if (pAssoc->nHashValue == nHash && pAssoc->key == key) return pAssoc;
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    if (CAssoc* pAssoc = Find(key)) return pAssoc->value;
    if (m_table.empty()) m_table.assign(m_nHashTableSize, nullptr);
    UINT nHash = Hash(key);
    CAssoc*& rBucket = m_table[nHash % m_nHashTableSize];
    CAssoc* pAssoc = new CAssoc{rBucket, nHash, KEY(key), VALUE()};
    rBucket = pAssoc;
    m_nCount++;
    if (static_cast<UINT>(m_nCount) > 2 * m_nHashTableSize) Rehash(2 * m_nHashTableSize + 1);
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT nHashSize)
{
    std::vector<CAssoc*> table(nHashSize, nullptr);
    for (CAssoc* pAssoc : m_table) {
        while (pAssoc) {
            CAssoc* pNext = pAssoc->pNext;
            CAssoc*& rBucket = table[pAssoc->nHashValue % nHashSize];
            pAssoc->pNext = rBucket;
            rBucket = pAssoc;
            pAssoc = pNext;
        }
    }
    m_table.swap(table);
    m_nHashTableSize = nHashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_table.empty()) return FALSE;
    UINT nHash = Hash(key);
    for (CAssoc** ppAssoc = &m_table[nHash % m_nHashTableSize]; *ppAssoc; ppAssoc = &(*ppAssoc)->pNext) {
        CAssoc* pAssoc = *ppAssoc;
        if (pAssoc->nHashValue == nHash && pAssoc->key == key) {
            *ppAssoc = pAssoc->pNext;
            delete pAssoc;
            m_nCount--;
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    for (CAssoc* pAssoc : m_table) {
        while (pAssoc) {
            CAssoc* pNext = pAssoc->pNext;
            delete pAssoc;
            pAssoc = pNext;
        }
    }
    m_table.clear();
    m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstFrom(
    UINT nBucket) const
{
    for (; nBucket < m_table.size(); nBucket++) {
        if (m_table[nBucket]) return m_table[nBucket];
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    ASSERT(rNextPosition != nullptr);
    const CAssoc* pAssoc = rNextPosition == BEFORE_START_POSITION ? FirstFrom(0)
                                                                   : reinterpret_cast<const CAssoc*>(rNextPosition);
    if (pAssoc == nullptr) {
        rNextPosition = nullptr;
        return;
    }
    rKey = pAssoc->key;
    rValue = pAssoc->value;
    const CAssoc* pNext = pAssoc->pNext ? pAssoc->pNext : FirstFrom(pAssoc->nHashValue % m_nHashTableSize + 1);
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(pNext));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    ASSERT(m_nCount == 0 && hashSize > 0);
    if (m_nCount != 0 || hashSize == 0) return;
    m_table.clear();
    m_nHashTableSize = hashSize;
    if (bAllocNow) m_table.assign(m_nHashTableSize, nullptr);
}

// Arrays and lists of pointers that hand out the element type.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(int nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    TYPE& ElementAt(int nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(int nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(int nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
};

#endif
