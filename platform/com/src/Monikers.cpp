/*
 * Builds monikers that live in memory, and enumerators over lists of them. Binding a moniker to an
 * object hands the request to its binder callback, while binding it to storage wraps its
 * properties in a new property bag. The moniker and its bags share one mutex-guarded store, so a
 * value written through one bag is read through the others, and the store lasts as long as its
 * last user. Enumerators share an unchanging list and differ only in their position. The two
 * Create functions return a Ref that takes over the new object's first reference.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com.h"

namespace platform::com {
namespace {

// Only A to Z are folded; other letters must match exactly. `b` must not be null, which the
// property bag checks before it passes a name on.
bool SameNameIgnoringCase(const std::u16string& a, LPCOLESTR b)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    // Both names must end together: "Ab" and "Abc" agree in two characters, but the second still
    // has one left.
    return i == a.size() && !b[i];
}

// The properties of one moniker, shared with every bag bound from it.
class PropertyStore {
public:
    explicit PropertyStore(std::vector<Property> properties) : m_properties(std::move(properties)) {}

    // A copy of the stored value; nothing when the bag lacks the name.
    bool Read(LPCOLESTR name, Variant& value)
    {
        // The value is copied under the lock, so a Write on another thread cannot free the string
        // while it is being duplicated.
        std::lock_guard lock(m_mutex);
        const Property* found = Find(name);
        if (found) value = found->value;
        return found != nullptr;
    }

    void Write(LPCOLESTR name, Variant value)
    {
        std::lock_guard lock(m_mutex);
        if (Property* found = Find(name)) {
            // The entry keeps the spelling of its first name, and the old value is freed by the
            // assignment.
            found->value = std::move(value);
        } else {
            m_properties.push_back({std::u16string(name), std::move(value)});
        }
    }

private:
    // The caller must hold m_mutex, and the pointer is good only until it lets go, since adding a
    // property may move the others.
    Property* Find(LPCOLESTR name)
    {
        for (Property& property : m_properties) {
            if (SameNameIgnoringCase(property.name, name)) return &property;
        }
        return nullptr;
    }

    std::mutex m_mutex;
    std::vector<Property> m_properties;
};

void LogError(IErrorLog* log, LPCOLESTR name, HRESULT error)
{
    // The log is optional. Only the code is filled in, and the answer of the log does not change
    // what Read returns.
    if (!log) return;
    EXCEPINFO info{};
    info.scode = error;
    log->AddError(name, &info);
}

class PropertyBag final : public Object<IPropertyBag> {
public:
    explicit PropertyBag(std::shared_ptr<PropertyStore> store) : m_store(std::move(store)) {}

    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override
    {
        if (!name || !value) return E_POINTER;
        // A private copy, so the conversion and the call into the caller's log run without the
        // store's lock.
        Variant stored;
        if (!m_store->Read(name, stored)) {
            LogError(log, name, E_INVALIDARG);
            return E_INVALIDARG;
        }
        // The caller's VARIANT holds only the type it asks for: nothing in it
        // is freed, and it is written only on success.
        VARIANT result;
        // Both functions below clear their destination first, which needs a valid VARIANT; all
        // zero bytes mean VT_EMPTY.
        std::memset(&result, 0, sizeof result);
        // The incoming type is a request: VT_EMPTY takes the value as stored, another type
        // converts it. A stored VT_I4 of 5 read as VT_BSTR becomes the string "5", which the
        // caller then owns.
        HRESULT conversion = value->vt == VT_EMPTY ? VariantCopy(&result, &stored.Get())
                                                   : VariantChangeType(&result, &stored.Get(), 0, value->vt);
        if (FAILED(conversion)) {
            // The log receives the exact conversion error, the caller only E_FAIL.
            LogError(log, name, conversion);
            return E_FAIL;
        }
        *value = result;
        return S_OK;
    }

    HRESULT Write(LPCOLESTR name, VARIANT* value) override
    {
        if (!name || !value) return E_POINTER;
        Variant copy;
        // The store gets its own copy and the caller keeps `value`. A type that cannot be copied
        // fails here, before the store is touched.
        if (HRESULT result = VariantCopy(copy.Receive(), value); FAILED(result)) return result;
        m_store->Write(name, std::move(copy));
        return S_OK;
    }

private:
    std::shared_ptr<PropertyStore> m_store;
};

class PropertyMoniker final : public Object<IMoniker> {
public:
    PropertyMoniker(std::vector<Property> properties, ObjectBinder binder, std::u16string displayName)
        : m_store(std::make_shared<PropertyStore>(std::move(properties))),
          m_binder(std::move(binder)),
          m_displayName(std::move(displayName))
    {
    }

    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // A moniker may be made without a binder; its properties can still be read through
        // BindToStorage.
        if (!m_binder) return MK_E_NOOBJECT;
        HRESULT result = m_binder(iid, object);
        if (FAILED(result)) *object = nullptr;
        return result;
    }

    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        auto* bag = new PropertyBag(m_store);
        HRESULT result = bag->QueryInterface(iid, object);
        // Drops the reference from creation. After a successful query the caller's reference keeps
        // the bag alive; after a failed one this destroys it.
        bag->Release();
        return result;
    }

    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override
    {
        if (!name) return E_POINTER;
        // Includes the terminator, which the copy below takes along. The caller frees the text
        // with CoTaskMemFree.
        size_t bytes = (m_displayName.size() + 1) * sizeof(OLECHAR);
        *name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!*name) return E_OUTOFMEMORY;
        std::memcpy(*name, m_displayName.c_str(), bytes);
        return S_OK;
    }

    // A device moniker is not persisted, composed or compared.
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override { return E_NOTIMPL; }
    HRESULT ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }
    HRESULT Enum(BOOL, IEnumMoniker**) override { return E_NOTIMPL; }
    // Identity only: two monikers with the same properties and display name are still different.
    HRESULT IsEqual(IMoniker* other) override { return other == this ? S_OK : S_FALSE; }
    HRESULT Hash(DWORD*) override { return E_NOTIMPL; }
    HRESULT IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return E_NOTIMPL; }
    HRESULT GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
    HRESULT Inverse(IMoniker**) override { return E_NOTIMPL; }
    HRESULT CommonPrefixWith(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    HRESULT RelativePathTo(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    HRESULT ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
    HRESULT IsSystemMoniker(DWORD*) override { return E_NOTIMPL; }

private:
    std::shared_ptr<PropertyStore> m_store;
    ObjectBinder m_binder;
    std::u16string m_displayName;
};

using MonikerList = std::vector<Ref<IMoniker>>;

class MonikerEnumerator final : public Object<IEnumMoniker> {
public:
    MonikerEnumerator(std::shared_ptr<const MonikerList> monikers, size_t position)
        : m_monikers(std::move(monikers)), m_position(position)
    {
    }

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override
    {
        if (!monikers) return E_POINTER;
        // Without `fetched` a caller could not learn how many entries it got, so it may be left
        // out only for a count of 1, where the result code tells.
        if (count != 1 && !fetched) return E_INVALIDARG;
        ULONG given = 0;
        for (; given < count && m_position < m_monikers->size(); ++given, ++m_position) {
            // The caller gets a reference of its own to release; the list keeps the one it has.
            // With 3 monikers, position 2 and a count of 2, one is given and S_FALSE returned.
            monikers[given] = (*m_monikers)[m_position].Get();
            if (monikers[given]) monikers[given]->AddRef();
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }

    HRESULT Skip(ULONG count) override
    {
        // Cannot wrap, because Next and Skip stop at the end of the list and a clone starts from a
        // position that obeys the same limit.
        size_t left = m_monikers->size() - m_position;
        m_position += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    HRESULT Clone(IEnumMoniker** copy) override
    {
        if (!copy) return E_POINTER;
        *copy = new MonikerEnumerator(m_monikers, m_position);
        return S_OK;
    }

private:
    std::shared_ptr<const MonikerList> m_monikers;
    size_t m_position;
};

}  // namespace

Ref<IMoniker> CreatePropertyMoniker(std::vector<Property> properties, ObjectBinder binder,
                                    std::u16string displayName)
{
    return Ref<IMoniker>::Adopt(new PropertyMoniker(std::move(properties), std::move(binder), std::move(displayName)));
}

Ref<IEnumMoniker> CreateMonikerEnumerator(std::vector<Ref<IMoniker>> monikers)
{
    return Ref<IEnumMoniker>::Adopt(
        new MonikerEnumerator(std::make_shared<const MonikerList>(std::move(monikers)), 0));
}

}  // namespace platform::com
