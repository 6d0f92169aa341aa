// How the InterVideo wrappers move a settings record through a filter's
// numbered properties: the interface is queried at each call and must answer
// S_OK; every property of the record's table is then written (or read) in
// the table's order, whatever each call answers, and the operation gives 1.
// It gives 0 without the interface or without a record (having queried and
// released the interface).
#pragma once

#include <initializer_list>
#include <utility>

#include <dshow.h>

#include "InterfaceCall.h"

template <typename Record>
struct IVPropertyField {
    LONG id;
    LONG Record::*member;
};

template <typename Face>
Face* QueryExactly(IBaseFilter* filter)
{
    Face* face = nullptr;
    if (!filter) return nullptr;
    if (filter->QueryInterface(IID_PPV_ARGS(&face)) != S_OK) ReleaseInterface(face);
    return face;
}

// `then`: properties written after the record's, with fixed values.
template <typename Face, typename Record, size_t N>
BOOL WriteIVProperties(IBaseFilter* filter, const Record* record, const IVPropertyField<Record> (&fields)[N],
                       std::initializer_list<std::pair<LONG, LONG>> then = {})
{
    Face* face = QueryExactly<Face>(filter);
    if (!face) return 0;
    if (record) {
        for (const IVPropertyField<Record>& field : fields) face->SetProperty(field.id, record->*field.member);
        for (const auto& [id, value] : then) face->SetProperty(id, value);
    }
    face->Release();
    return record ? 1 : 0;
}

template <typename Face, typename Record, size_t N>
BOOL ReadIVProperties(IBaseFilter* filter, Record* record, const IVPropertyField<Record> (&fields)[N])
{
    Face* face = QueryExactly<Face>(filter);
    if (!face) return 0;
    if (record) {
        for (const IVPropertyField<Record>& field : fields) face->GetProperty(field.id, &(record->*field.member));
    }
    face->Release();
    return record ? 1 : 0;
}
