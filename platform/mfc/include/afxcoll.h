// The framework's named collections, each one instance of the templates of
// afxtempl.h with its own run-time class. The serialisable ones store a count
// (CArchive::WriteCount) and then their elements.
#ifndef AFX_H
#include "afx.h"  // which includes this header at its place
#elif !defined(AFX_COLL_H)
#define AFX_COLL_H

#define AFX_DECLARE_COLLECTION(class_name, declare, ...) \
    class class_name : public __VA_ARGS__ { \
        declare(class_name) \
        using AfxBase = __VA_ARGS__; \
        using AfxBase::AfxBase; \
    };

AFX_DECLARE_COLLECTION(CByteArray, DECLARE_SERIAL, CArray<BYTE, BYTE>)
AFX_DECLARE_COLLECTION(CWordArray, DECLARE_SERIAL, CArray<WORD, WORD>)
AFX_DECLARE_COLLECTION(CDWordArray, DECLARE_SERIAL, CArray<DWORD, DWORD>)
AFX_DECLARE_COLLECTION(CUIntArray, DECLARE_DYNAMIC, CArray<UINT, UINT>)
AFX_DECLARE_COLLECTION(CPtrArray, DECLARE_DYNAMIC, CArray<void*, void*>)
AFX_DECLARE_COLLECTION(CStringArray, DECLARE_SERIAL, CArray<CString, LPCTSTR>)

AFX_DECLARE_COLLECTION(CPtrList, DECLARE_DYNAMIC, CList<void*, void*>)
AFX_DECLARE_COLLECTION(CStringList, DECLARE_SERIAL, CList<CString, LPCTSTR>)

AFX_DECLARE_COLLECTION(CMapPtrToPtr, DECLARE_DYNAMIC, CMap<void*, void*, void*, void*>)
AFX_DECLARE_COLLECTION(CMapWordToPtr, DECLARE_DYNAMIC, CMap<WORD, WORD, void*, void*>)
AFX_DECLARE_COLLECTION(CMapStringToPtr, DECLARE_DYNAMIC, CMap<CString, LPCTSTR, void*, void*>)
AFX_DECLARE_COLLECTION(CMapStringToOb, DECLARE_DYNAMIC, CMap<CString, LPCTSTR, CObject*, CObject*>)
AFX_DECLARE_COLLECTION(CMapStringToString, DECLARE_DYNAMIC, CMap<CString, LPCTSTR, CString, LPCTSTR>)

#undef AFX_DECLARE_COLLECTION

// Arrays and lists of objects own nothing, as with the framework, except
// after a load that breaks off: the objects that load made are deleted and
// taken out again, since the caller cannot tell them from the others and
// would leak them. The exception is then passed on.
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
    using AfxBase = CArray<CObject*, CObject*>;
    using AfxBase::AfxBase;
    void Serialize(CArchive& ar) override;
};

class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
    using AfxBase = CList<CObject*, CObject*>;
    using AfxBase::AfxBase;
    void Serialize(CArchive& ar) override;
};

#endif
