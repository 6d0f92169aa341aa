// Run-time classes, the class registry used when loading objects, the
// exception classes and the diagnostic output.
#include <afx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Filled by the static initialisers of IMPLEMENT_SERIAL before main and
// before any archive exists; read-only afterwards.
std::vector<const CRuntimeClass*>& SerialClasses()
{
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

CString Text(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return text;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

void CObject::Dump(CDumpContext& dc) const
{
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << "\n";
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* pClass = this; pClass; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass) return TRUE;
    }
    return FALSE;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = static_cast<WORD>(strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema & ~VERSIONABLE_SCHEMA) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    char szClassName[64];
    if (nLen >= sizeof szClassName) {
        // No class has so long a name: skip it so the error is a bad class.
        std::vector<char> ignored(nLen);
        if (ar.Read(ignored.data(), nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
        return nullptr;
    }
    if (ar.Read(szClassName, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
    szClassName[nLen] = '\0';
    if (pwSchemaNum) *pwSchemaNum = wSchema;
    return FromName(szClassName);
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    for (const CRuntimeClass* pClass : SerialClasses()) {
        if (strcmp(pClass->m_lpszClassName, lpszClassName) == 0) return pClass;
    }
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) { SerialClasses().push_back(pNewClass); }

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void CException::Delete()
{
    if (m_bAutoDelete) delete this;
}

int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    struct Mapping {
        LONG osError;
        int cause;
    };
    static const Mapping kMappings[] = {
        {ERROR_FILE_NOT_FOUND, fileNotFound},
        {ERROR_PATH_NOT_FOUND, badPath},
        {ERROR_TOO_MANY_OPEN_FILES, tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, accessDenied},
        {ERROR_INVALID_HANDLE, invalidFile},
        {ERROR_INVALID_DRIVE, badPath},
        {ERROR_NO_MORE_FILES, fileNotFound},
        {ERROR_NOT_READY, hardIO},
        {ERROR_WRITE_FAULT, accessDenied},
        {ERROR_READ_FAULT, badSeek},
        {ERROR_SHARING_VIOLATION, sharingViolation},
        {ERROR_HANDLE_EOF, endOfFile},
        {ERROR_HANDLE_DISK_FULL, diskFull},
        {ERROR_FILE_EXISTS, accessDenied},
        {ERROR_DISK_FULL, diskFull},
        {ERROR_INVALID_NAME, badPath},
        {ERROR_NEGATIVE_SEEK, badSeek},
        {ERROR_DIR_NOT_EMPTY, removeCurrentDir},
        {ERROR_BAD_PATHNAME, badPath},
        {ERROR_ALREADY_EXISTS, accessDenied},
        {ERROR_FILENAME_EXCED_RANGE, badPath},
        {ERROR_DIRECTORY, badPath},
    };
    for (const Mapping& mapping : kMappings) {
        if (mapping.osError == lOsError) return mapping.cause;
    }
    return generic;
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AFXAPI AfxAssertFailedLine(LPCSTR file, int line)
{
    fprintf(stderr, "assertion failed: %s(%d)\n", file, line);
    abort();
}

void AFX_CDECL AfxTrace(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    fputs(text, stderr);
}

CDumpContext afxDump;

void CDumpContext::Flush()
{
    if (m_pFile) {
        m_pFile->Flush();
    } else {
        fflush(stderr);
    }
}

CDumpContext& CDumpContext::operator<<(LPCTSTR lpsz)
{
    if (lpsz == nullptr) lpsz = "(NULL)";
    if (m_pFile) {
        m_pFile->Write(lpsz, static_cast<UINT>(strlen(lpsz)));
    } else {
        fputs(lpsz, stderr);
    }
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* lp) { return *this << Text("$%p", lp); }

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (pOb == nullptr) return *this << "NULL";
    pOb->Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(int n) { return *this << Text("%d", n); }
CDumpContext& CDumpContext::operator<<(unsigned u) { return *this << Text("%u", u); }
CDumpContext& CDumpContext::operator<<(LONGLONG n) { return *this << Text("%I64d", n); }
CDumpContext& CDumpContext::operator<<(ULONGLONG n) { return *this << Text("%I64u", n); }
CDumpContext& CDumpContext::operator<<(double d) { return *this << Text("%f", d); }
