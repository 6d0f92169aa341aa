// How a card's capture and crossbar classes are declared. A card is a class
// on CCaptureCard (capture) or CCrossbarCard (crossbar), with its descriptor
// and only the operations in which it differs:
//
//     class CFooCapture : public CCaptureCard<CFooCapture> {
//     public:
//         using CCaptureCard::CCaptureCard;
//         void SetDefaults() override { m_strName = "Foo"; m_byTypeOffset = 40; }
//         static FilterDescriptor s_descriptor;
//     };
//     CAPTURE_CARD(CFooCapture, 301, "Foo Capture");
//
//     class CFooCrossbar : public CCrossbarCard<CFooCrossbar> {
//     public:
//         using CCrossbarCard::CCrossbarCard;
//         int MapInputPins() override;  // the card's six inputs
//         static FilterDescriptor s_descriptor;
//     };
//     CROSSBAR_CARD(CFooCrossbar, 302, "Foo Crossbar");
//
// A card derived from an intermediate class names it as the second argument
// (CCaptureCard<CBarCapture, CPciTvCardDevice>). The creator binds the device
// by name (or CLSID) as the descriptor matched, runs the card's SetDefaults
// and then its Init; a failed Init leaves the wrapper invalid, so the graph
// refuses it. The creator makes the card as a CCardInstance, whose destructor
// closes the device before any member of the card class goes, so that the
// key thread never reads through a half-destroyed card.
#pragma once

#include <new>

#include <dshow.h>
#include <ksproxy.h>

#include "CaptureDevice.h"
#include "Crossbar.h"
#include "FilterDescriptor.h"

// A capture card as the creator makes it: the most derived class, so that
// its destructor runs first.
template <class Card>
class CCardInstance final : public Card {
public:
    using Card::Card;
    ~CCardInstance() override { this->Close(); }
};

template <class Card, class Made = Card>
CFilterWrapper* CreateCardWrapper(CRootGraph* graph, int mode)
{
    FilterDescriptor& record = Card::s_descriptor;
    Made* card = record.m_bByName
                     ? new (std::nothrow) Made(graph, record.m_pCategory, record.m_szRequestedName, mode)
                     : new (std::nothrow) Made(graph, record.m_pClsid);
    if (!card) return nullptr;
    card->SetDefaults();
    if (!card->Init()) card->m_bValid = 0;
    return card;
}

template <class Card, class Base = CCaptureDevice>
class CCaptureCard : public Base {
public:
    using Base::Base;

    static CFilterWrapper* Create(CRootGraph* graph, int mode)
    {
        return CreateCardWrapper<Card, CCardInstance<Card>>(graph, mode);
    }

    // Slots kept free for the card; they do nothing.
    virtual int ReservedOp1(int, int, int) { return 0; }
    virtual int ReservedOp2(int, int, int) { return 0; }
};

// A card's further filter (crossbar, TV audio, plain capture): made by the
// same creator, with nothing to close.
template <class Card, class Base>
class CFilterCard : public Base {
public:
    using Base::Base;

    static CFilterWrapper* Create(CRootGraph* graph, int mode) { return CreateCardWrapper<Card>(graph, mode); }

    virtual int ReservedOp1(int, int, int) { return 0; }
    virtual int ReservedOp2(int, int, int) { return 0; }
};

template <class Card, class Base = CCrossbarBase>
class CCrossbarCard : public CFilterCard<Card, Base> {
public:
    using CFilterCard<Card, Base>::CFilterCard;
};

#define CAPTURE_CARD(Card, rank, friendlyName)                                                                  \
    FilterDescriptor Card::s_descriptor { (rank), nullptr, &CLSID_VideoInputDeviceCategory, (friendlyName),    \
                                          Card::Create }
#define FILTER_CARD(Card, rank, category, friendlyName)                                                         \
    FilterDescriptor Card::s_descriptor { (rank), nullptr, &(category), (friendlyName), Card::Create }
#define CROSSBAR_CARD(Card, rank, friendlyName)                                                                 \
    FilterDescriptor Card::s_descriptor { (rank), nullptr, &AM_KSCATEGORY_CROSSBAR, (friendlyName),             \
                                          Card::Create }
